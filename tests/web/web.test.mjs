// The web build in Debian's Chromium: a phone-sized landscape page played by touch, read through
// the page's state dump (window.kwafe.dump(), the same JSON as --dump). Every test has a context
// of its own (its own storage), and any page error or console error fails it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PHONE, button, dismissTips, dump, launch, menuToStore, open, runningLevel, serve, shot, swipe, tapAt, tapButton, until,
  watch }
  from './support.mjs';

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

async function phone(options = {}) {
  const context = await browser.newContext({ ...PHONE, ...options });
  const page = await context.newPage();
  return { context, page, errors: watch(page) };
}

const noErrors = (errors) => assert.deepEqual(errors, [], errors.join('\n'));

test('taps lead from the logo to a level where a jump, a cut and a hidden page act', async () => {
  const { context, page, errors } = await phone();
  await open(page, server.url + '?seed=3&unhurt');
  assert.equal((await dump(page)).top, 'LogoLayer');
  await until(page, 'the main menu', (d) => d.top === 'MainMenu');
  await shot(page, 'menu-844x390.png');
  await menuToStore(page);

  await tapButton(page, 'start0', 'StoreScene');
  let d = await runningLevel(page);
  assert.equal(d.level.mode, 'story');
  assert.equal(d.level.level, 0);

  // The jump button (lower left) lifts the hero. Level 0 teaches with tips that hold the screen:
  // they are tapped away first.
  const ground = d.level.hero.y;
  let jumped = false;
  for (let tries = 0; tries < 10 && !jumped; ++tries) {
    await dismissTips(page);
    await tapAt(page, 63, 70);
    jumped = await until(page, 'a jump', (s) => s.level.hero.jump_count > 0 && s.level.hero.y > ground + 5, 1500)
      .then(() => true, () => false);
  }
  assert.ok(jumped, 'the hero did not jump');

  // A swipe across a monster cuts it: the run's kill counter rises.
  d = await dump(page);
  const killed = d.level.counters.killed;
  for (let tries = 0; tries < 60 && (await dump(page)).level.counters.killed <= killed; ++tries) {
    d = await dismissTips(page);
    const m = d.level.monsters.find((s) => !s.dead && s.collision && s.x > 300 && s.x < 760);
    if (!m) {
      await page.waitForTimeout(150);
      continue;
    }
    await swipe(page, { x: m.x - 70, y: m.y + 40 }, { x: m.x + 30, y: m.y - 20 }, 6);
  }
  d = await dump(page);
  assert.ok(d.level.counters.killed > killed, 'no monster was cut: ' + JSON.stringify(d.level.counters));
  await shot(page, 'level-844x390.png');

  // Hiding the page (another app, a locked screen) pauses the level and stops the sound; it
  // stays paused when the page shows again.
  const visibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  d = await until(page, 'the level paused', (s) => s.level.state === 'paused');
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  if (audio) assert.notEqual(audio, 'running');
  await visibility(false);
  await page.waitForTimeout(300);
  assert.equal((await dump(page)).level.state, 'paused');
  await tapButton(page, 'p_continue', null);
  await until(page, 'the level running again', (s) => s.level && s.level.state === 'running', 10000);

  // The browser's back button is the game's back key, which in a level closes the game as it
  // closes the app on a phone: the page says so and a tap on it starts again.
  await page.goBack();
  await page.waitForFunction(() => window.kwafe.ended(), null, { timeout: 5000 });
  const message = page.locator('#message');
  assert.match(await message.textContent(), /已关闭/);
  await message.tap();
  await page.waitForFunction(() => window.kwafe && window.kwafe.ready() && !window.kwafe.ended(), null, { timeout: 30000 });
  await until(page, 'the logo again', (s) => s.top === 'LogoLayer' || s.top === 'MainMenu');
  noErrors(errors);
  await context.close();
});

test('a purchase is kept when the page closes right after it, and over a reload', async () => {
  const { context, page, errors } = await phone();
  await open(page, server.url + '?seed=1');
  await until(page, 'the main menu', (d) => d.top === 'MainMenu');
  await menuToStore(page);
  const before = (await dump(page)).profile;
  await tapButton(page, 'buy0', 'StoreScene');
  const bought = (await until(page, 'the purchase', (d) => d.profile.coinTotal < before.coinTotal)).profile;
  await page.close();  // straight away: nothing waits for the save

  const again = await context.newPage();
  const moreErrors = watch(again);
  await open(again, server.url);
  assert.deepEqual((await dump(again)).profile, bought);
  await again.reload();
  await again.waitForFunction(() => window.kwafe && window.kwafe.ready());
  assert.deepEqual((await dump(again)).profile, bought);
  noErrors([...errors, ...moreErrors]);
  await context.close();
});

test('a browser that refuses storage plays on and says progress will not be kept', async () => {
  const { context, page, errors } = await phone();
  await page.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => { throw new Error('denied'); } });
  });
  await open(page, server.url);
  await until(page, 'the main menu', (d) => d.top === 'MainMenu');
  assert.equal(await page.evaluate(() => window.kwafe.storageKept()), false);
  const message = page.locator('#message');
  assert.equal(await message.isVisible(), true);
  assert.match(await message.textContent(), /进度不会被保存/);
  noErrors(errors);
  await context.close();
});

test('only a page asked for English fetches the English art, and then draws it', async () => {
  for (const english of [false, true]) {
    const { context, page, errors } = await phone();
    const fetched = [];
    page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
    await open(page, server.url + (english ? '?language=english' : ''));
    const d = await until(page, 'the main menu', (s) => s.top === 'MainMenu');
    assert.equal(fetched.some((p) => p.endsWith('/english.data')), english, fetched.join(' '));
    assert.equal(d.images.some((i) => i.startsWith('english/')), english, d.images.join(' '));
    if (english) assert.equal(await page.locator('#turn-text').textContent(), 'Turn your phone sideways to play.');
    noErrors(errors);
    await context.close();
  }
});

test('a second visit starts from the cache with no network', async () => {
  const { context, page, errors } = await phone();
  await open(page, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();  // now under the service worker's control
  await page.waitForFunction(() => window.kwafe && window.kwafe.ready());
  await context.setOffline(true);
  const response = await page.reload();
  assert.ok(response.fromServiceWorker(), 'the page did not come from the cache');
  await page.waitForFunction(() => window.kwafe && window.kwafe.ready(), null, { timeout: 30000 });
  await until(page, 'the main menu offline', (d) => d.top === 'MainMenu');
  noErrors(errors);
  await context.close();
});

test('the design area fits any screen, and a phone held upright pauses the level', async () => {
  const { context, page, errors } = await phone({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  await open(page, server.url + '?level=story:1&seed=3');
  let d = await runningLevel(page);
  assert.equal(d.level.level, 1);
  // The canvas is drawn at the device's pixels, the page's size times its pixel ratio.
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(canvas, [1280, 720]);
  await shot(page, 'level-1280x720.png');

  await page.setViewportSize({ width: 390, height: 844 });
  d = await until(page, 'the level paused upright', (s) => s.level.state === 'paused');
  assert.equal(await page.locator('#turn').isVisible(), true);
  await shot(page, 'portrait-390x844.png');

  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  assert.equal(await page.locator('#turn').isVisible(), false);
  // A tap lands where the fit puts it: the pause overlay's continue button.
  d = await dump(page);
  const b = button(d, 'p_continue');
  assert.ok(b, 'no continue button');
  await tapAt(page, b.x, b.y);
  await until(page, 'the level running again', (s) => ['running', 'countdown'].includes(s.level.state));
  noErrors(errors);
  await context.close();
});
