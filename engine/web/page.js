// The web backend's page side, run before the program (emcc --pre-js): the host's options from
// the URL, the saves folder in IndexedDB, the phone's screen (portrait, full screen, the back
// gesture, a hidden page) and the functions a test reads the game through (window.kwafe).
/* global Module, FS, IDBFS, addRunDependency, removeRunDependency, UTF8ToString */

// ?level=story:1&seed=3&unhurt -> --level story:1 --seed 3 --unhurt
Module.arguments = (function () {
  const args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z-]*$/.test(key)) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// The page's own words follow the game's language: Chinese unless the URL asks for English.
const kwafeTexts = (function () {
  const english = new URLSearchParams(location.search).get('language') === 'english';
  return english ? {
    turn: 'Turn your phone sideways to play.',
    closed: 'The game has closed. Tap here to play again.',
    noStorage: 'This browser keeps no storage for this page (private mode?): your progress will not be kept.',
  } : {
    turn: '请把手机横过来玩。',
    closed: '游戏已关闭。点击这里重新开始。',
    noStorage: '这个浏览器不为本页保存数据（隐私模式？）：你的进度不会被保存。',
  };
})();

Module.kwafePage = (function () {
  const page = {
    storageKept: false,
    syncing: false,
    again: false,
    commits: 0,      // syncs finished
    stored: 0,       // saves stored at once (putNow), and how long the last one took
    storeMs: 0,
    paused: { hidden: document.hidden, portrait: false },
  };

  // The game's first frame is drawn: the loading cover goes.
  page.firstFrameAt = null;
  page.firstFrame = function () {
    page.firstFrameAt = performance.now();
    const cover = document.getElementById('loading');
    if (cover) cover.hidden = true;
  };

  // The game closed itself (as an app quits): a tap on the message starts it again.
  page.ended = function () {
    page.message(kwafeTexts.closed);
    const box = document.getElementById('message');
    if (box) box.onclick = function () { location.reload(); };
  };

  page.message = function (text) {
    const box = document.getElementById('message');
    if (!box) return;
    box.textContent = text;
    box.hidden = !text;
  };

  // A save must outlive the page closing right after it, but IndexedDB writes finish only later
  // and a closing page abandons them. So each saved file also goes to a journal in localStorage,
  // which is written before the call returns; its entry is dropped once IndexedDB has the file,
  // and entries still there at the next start are put back (when newer than IndexedDB's copy).
  const JOURNAL = 'kwafe-journal:';
  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  function journal(path, bytes, time) {
    try {
      localStorage.setItem(JOURNAL + path, JSON.stringify({ time: time, data: toBase64(bytes) }));
      return true;
    } catch (e) {
      return false;  // no room or no localStorage: IndexedDB alone
    }
  }
  function replayJournal() {
    let keys = [];
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const k = localStorage.key(i);
        if (k && k.startsWith(JOURNAL)) keys.push(k);
      }
    } catch (e) {
      return;
    }
    keys.forEach(function (key) {
      const path = key.slice(JOURNAL.length);
      try {
        const entry = JSON.parse(localStorage.getItem(key));
        let have = null;
        try { have = FS.stat(path).mtime.getTime(); } catch (e) { /* not in IndexedDB */ }
        if (path.startsWith('/data/') && (have === null || have < entry.time)) {
          FS.writeFile(path, fromBase64(entry.data));
          FS.utime(path, entry.time, entry.time);
          console.log('kwafe: ' + path + ' restored from the save journal');
          page.commit(path);
        } else {
          localStorage.removeItem(key);
        }
      } catch (e) {
        console.warn('kwafe: save journal entry ' + path + ' unreadable (' + e + '); dropped');
        localStorage.removeItem(key);
      }
    });
  }

  // The file just saved goes into IndexedDB in a transaction of its own, committed at once (the
  // same entry IDBFS makes, so its syncs and reads agree with it).
  function putNow(path) {
    const db = IDBFS.dbs && IDBFS.dbs['/data'];
    try {
      const stat = FS.stat(path);
      const bytes = FS.readFile(path);
      const time = stat.mtime.getTime();
      const journaled = journal(path, bytes, time);
      if (!db) return;
      const tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      tx.objectStore(IDBFS.DB_STORE_NAME).put({ timestamp: stat.mtime, mode: stat.mode, contents: bytes }, path);
      const started = performance.now();
      tx.oncomplete = function () {
        page.stored++;
        page.storeMs = performance.now() - started;
        if (!journaled) return;
        try {
          const entry = JSON.parse(localStorage.getItem(JOURNAL + path) || 'null');
          if (entry && entry.time === time) localStorage.removeItem(JOURNAL + path);
        } catch (e) { /* kept for the next start */ }
      };
      if (tx.commit) tx.commit();
    } catch (e) {
      console.warn('kwafe: could not store ' + path + ' at once (' + e + '); the next sync will');
    }
  }

  // Then a whole sync (the backup, removed files), one at a time: saves made while one runs start
  // another when it ends, so IndexedDB ends with the last of them.
  page.commit = function (path) {
    if (!page.storageKept) return;
    if (path) putNow(path);
    if (page.syncing) {
      page.again = true;
      return;
    }
    page.syncing = true;
    FS.syncfs(false, function (err) {
      page.syncing = false;
      page.commits++;
      if (err) console.error('kwafe: saving to IndexedDB failed: ' + err);
      if (page.again) {
        page.again = false;
        page.commit();
      }
    });
  };
  page.idle = function () { return !page.syncing && !page.again; };

  // The saves folder is read from IndexedDB before main() runs. A browser that refuses storage
  // (private mode) plays on from memory, saying so.
  function mountStorage() {
    FS.mkdir('/data');
    let failed = function (why) {
      console.warn('kwafe: no IndexedDB (' + why + '): progress will not be kept');
      try { FS.unmount('/data'); } catch (e) { /* not mounted */ }
      page.storageKept = false;
      page.message(kwafeTexts.noStorage);
      removeRunDependency('kwafe-storage');
    };
    addRunDependency('kwafe-storage');
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('indexedDB is not available');
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) return failed(err && err.message ? err.message : err);
        page.storageKept = true;
        replayJournal();
        removeRunDependency('kwafe-storage');
      });
    } catch (e) {
      failed(e && e.message ? e.message : e);
    }
  }
  Module.preRun = (Module.preRun || []).concat([mountStorage]);

  // --- the screen --------------------------------------------------------------------------
  function call(name, arg) {
    if (Module.calledRun && Module['_' + name]) Module['_' + name](arg);
  }
  function audio(on) {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (on && ctx.state === 'suspended') ctx.resume();
    if (!on && ctx.state === 'running') ctx.suspend();
  }
  page.applyPause = function () {
    const off = page.paused.hidden || page.paused.portrait;
    call('kwafe_set_background', off ? 1 : 0);
    audio(!off);
  };
  function checkOrientation() {
    const portrait = window.innerHeight > window.innerWidth;
    const turn = document.getElementById('turn');
    if (turn) turn.hidden = !portrait;
    const words = document.getElementById('turn-text');
    if (words) words.textContent = kwafeTexts.turn;
    if (portrait !== page.paused.portrait) {
      page.paused.portrait = portrait;
      page.applyPause();
    }
  }
  window.addEventListener('resize', checkOrientation);
  window.addEventListener('orientationchange', checkOrientation);
  document.addEventListener('visibilitychange', function () {
    page.paused.hidden = document.hidden;
    page.applyPause();
  });
  // The first touch asks for the whole screen, turned sideways, where the browser allows it.
  let askedFullscreen = false;
  function askFullscreen() {
    if (askedFullscreen) return;
    askedFullscreen = true;
    const root = document.documentElement;
    const done = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (root.requestFullscreen && !document.fullscreenElement) root.requestFullscreen({ navigationUI: 'hide' }).then(done, function () {});
    else done();
  }
  window.addEventListener('pointerup', askFullscreen, { capture: true });
  window.addEventListener('touchend', askFullscreen, { capture: true });
  // The browser's back (button or gesture) is the game's back key: one history entry is kept
  // for it to use up, and put back each time.
  // Chrome skips entries pushed without a user's gesture when going back, so the entry is put
  // back on the next touch after each use.
  let armed = false;
  function armBack() {
    if (armed) return;
    armed = true;
    history.pushState({ kwafe: true }, '');
  }
  window.addEventListener('popstate', function () {
    armed = false;
    call('kwafe_back', 0);
  });
  window.addEventListener('pointerup', armBack, { capture: true });
  window.addEventListener('touchend', armBack, { capture: true });
  Module.postRun = (Module.postRun || []).concat([function () {
    checkOrientation();
    page.applyPause();
  }]);

  // --- what a test (or a curious player) reads -----------------------------------------------
  function json(fn) {
    if (!Module.calledRun) return null;
    return JSON.parse(UTF8ToString(Module['_' + fn]()));
  }
  window.kwafe = {
    ready: function () { return !!Module.calledRun; },
    firstFrameAt: function () { return page.firstFrameAt; },
    ended: function () { return !!Module.calledRun && Module._kwafe_ended(0) === 1; },
    dump: function () { return json('kwafe_state_dump'); },
    frameStats: function () { return json('kwafe_frame_stats'); },
    resetFrameStats: function () { call('kwafe_reset_frame_stats', 0); },
    storageKept: function () { return page.storageKept; },
    storageIdle: page.idle,
    commits: function () { return page.commits; },
    stored: function () { return { count: page.stored, ms: page.storeMs }; },
  };
  return page;
})();
