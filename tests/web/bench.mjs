// The web build's budgets, measured on the page in Debian's Chromium from a local server (not a
// test: it prints figures). Download: every file of the page gzip'ed. First frame and main menu:
// from the navigation's start, cold (a new profile) and warm (the service worker's cache). A
// running level: the game's own frame times (kwafe.frameStats()) over story level 1, and the
// browser's animation-frame intervals beside them.
//   node tests/web/bench.mjs [--seconds 10] [--dpr 3] [--json FILE]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { PAGE_DIR, PHONE, launch, open, runningLevel, serve } from './support.mjs';

const args = process.argv.slice(2);
const seconds = Number(args[args.indexOf('--seconds') + 1]) || 10;
const jsonOut = args.includes('--json') ? args[args.indexOf('--json') + 1] : null;
// The level's device pixel ratio (the phone's 3 by default): the canvas is drawn at it.
const dpr = Number(args[args.indexOf('--dpr') + 1]) || PHONE.deviceScaleFactor;

const files = ['index.html', 'kwafe.js', 'kwafe.wasm', 'kwafe.data', 'sw.js', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];
const download = {};
for (const f of files) {
  const bytes = fs.readFileSync(path.join(PAGE_DIR, f));
  download[f] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}
const total = Object.values(download).reduce((a, b) => ({ bytes: a.bytes + b.bytes, gzip: a.gzip + b.gzip }));

// performance.now() (from the navigation's start) when the dump first shows the main menu.
const mainMenuAt = (page) => page.evaluate(() => new Promise((resolve) => {
  const look = () => {
    const d = window.kwafe && window.kwafe.ready() && window.kwafe.dump();
    if (d && d.top === 'MainMenu') resolve(performance.now());
    else requestAnimationFrame(look);
  };
  look();
}));

const server = await serve();
const browser = await launch();
const startup = {};
const context = await browser.newContext(PHONE);
for (const visit of ['cold', 'warm']) {
  const page = await context.newPage();
  await open(page, server.url);
  await page.waitForFunction(() => window.kwafe.firstFrameAt() !== null);
  startup[visit] = { first_frame_ms: await page.evaluate(() => window.kwafe.firstFrameAt()), main_menu_ms: await mainMenuAt(page) };
  if (visit === 'cold') await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
}
await context.close();

const levelContext = await browser.newContext({ ...PHONE, deviceScaleFactor: dpr });
const page = await levelContext.newPage();
await open(page, server.url + '?level=story:1&seed=3&unhurt');
await runningLevel(page);
await page.evaluate(() => {
  window.kwafe.resetFrameStats();
  window.rafGaps = [];
  let last = performance.now();
  const tick = (t) => { window.rafGaps.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
});
await page.waitForTimeout(seconds * 1000);
const level = await page.evaluate(() => {
  const gaps = window.rafGaps.slice(1).sort((a, b) => a - b);
  const pick = (p) => gaps[Math.min(gaps.length - 1, Math.floor(gaps.length * p))];
  return { game: window.kwafe.frameStats(), raf: { frames: gaps.length, p50_ms: pick(0.5), p99_ms: pick(0.99), max_ms: gaps[gaps.length - 1] },
    state: window.kwafe.dump().level.state };
});
await browser.close();
server.stop();

const result = { download, total, startup, level, level_seconds: seconds, level_dpr: dpr };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log('download: ' + mb(total.bytes) + ', gzip ' + mb(total.gzip) + ' (budget 5 MB gzip)');
for (const [f, d] of Object.entries(download)) console.log('  ' + f + ': ' + mb(d.bytes) + ', gzip ' + mb(d.gzip));
for (const [v, s] of Object.entries(startup))
  console.log(v + ' start: first frame ' + s.first_frame_ms.toFixed(0) + ' ms (budget 1000), main menu ' + s.main_menu_ms.toFixed(0) + ' ms (budget 4000)');
const g = level.game;
console.log('story level 1, ' + seconds + ' s at ' + PHONE.viewport.width + 'x' + PHONE.viewport.height + ' x' + dpr + ': game frame times over ' + g.frames + ' frames: p50 ' + g.p50_ms.toFixed(2) +
  ' ms, p99 ' + g.p99_ms.toFixed(2) + ' ms (budget 16.7), max ' + g.max_ms.toFixed(2) + ' ms, over 16.7 ms: ' + g.over_16_7_ms);
console.log('  animation frames: ' + level.raf.frames + ', interval p50 ' + level.raf.p50_ms.toFixed(2) + ' ms, p99 ' +
  level.raf.p99_ms.toFixed(2) + ' ms, max ' + level.raf.max_ms.toFixed(2) + ' ms');
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(result, null, 2) + '\n');
