// What the browser test and the page benchmark share: the server, Debian's Chromium, a phone-sized
// context, the page's state dump, and touches at design points through the page's letterbox fit.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const PAGE_DIR = process.env.KWAFE_WEB_DIR || path.join(ROOT, 'build-web');
export const SHOTS = process.env.KWAFE_WEB_SHOTS || path.join(PAGE_DIR, 'web-test');

// scripts/web-serve on a free port; resolves to { url, stop }.
export function serve() {
  return new Promise((resolve, reject) => {
    // It ends when this process does (its standard input closes), however this one ends.
    const server = spawn(path.join(ROOT, 'scripts/web-serve'), ['--dir', PAGE_DIR, '--port', '0', '--exit-with-stdin'],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /at (http:\/\/[^ ]+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('web-serve ended (' + code + '): ' + out)));
  });
}

// Debian's chromium from PATH, or KWAFE_CHROMIUM.
export function chromiumPath() {
  if (process.env.KWAFE_CHROMIUM) return process.env.KWAFE_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (scripts/install-deps installs it; or set KWAFE_CHROMIUM)');
  }
}

export async function launch() {
  const args = ['--headless', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // WebGL in software where there is no GPU (a CI machine); a phone has its own.
    '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  // KWAFE_GPU=swiftshader: the GPU process on SwiftShader (compositing there too) instead of none.
  if (process.env.KWAFE_GPU === 'swiftshader') args.push('--use-gl=angle', '--use-angle=swiftshader');
  else args.push('--disable-gpu');
  // Chromium refuses to start as root with its sandbox on; nobody else needs it off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args, chromiumSandbox: process.getuid?.() !== 0 });
}

// A phone held sideways: 844 x 390 CSS pixels at three device pixels each, with touch.
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Every page error and console error of a page (a missing glyph is logged as one).
export function watch(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + (e.stack || e.message)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
  });
  return errors;
}

export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.kwafe && window.kwafe.ready(), null, { timeout: 30000 });
}

export const dump = (page) => page.evaluate(() => window.kwafe.dump());

// Polls the dump until `test` holds for it; the dump that did.
export async function until(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && test(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error('timed out waiting for ' + what + '; last dump: top=' + (last && last.top) +
    ' overlays=' + JSON.stringify(last && last.overlays) + ' level=' + JSON.stringify(last && last.level && last.level.state));
}

// Design points (800 x 480, origin bottom-left) to the page's CSS pixels, through the same fit
// the game draws with: as large as fits, centred.
export async function toPage(page, x, y) {
  const { width, height } = page.viewportSize();
  const s = Math.min(width / 800, height / 480);
  return { x: (width - 800 * s) / 2 + x * s, y: (height - 480 * s) / 2 + (480 - y) * s };
}

export async function tapAt(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// The centre of the first visible, enabled button whose image contains `image`.
export function button(d, image) {
  const b = d.ui.find((u) => u.enabled && u.image && u.image.includes(image));
  return b && { x: b.rect[0] + b.rect[2] / 2, y: b.rect[1] + b.rect[3] / 2 };
}

// `screen`: the top screen it must be on, or null for any.
export async function tapButton(page, image, screen) {
  const d = await until(page, (screen || 'a screen') + ' with ' + image,
    (s) => (!screen || s.top === screen) && !!button(s, image));
  const b = button(d, image);
  await tapAt(page, b.x, b.y);
}

// A finger down at `from`, moved in steps to `to` a frame or so apart, and lifted.
export async function swipe(page, from, to, steps = 8) {
  const cdp = await page.context().newCDPSession(page);
  const at = async (x, y) => {
    const p = await toPage(page, x, y);
    return [{ x: p.x, y: p.y, id: 7 }];
  };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await at(from.x, from.y) });
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(17);
    const t = i / steps;
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: await at(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// From the main menu through the story selection into the store.
export async function menuToStore(page) {
  await tapButton(page, 'story01', 'MainMenu');
  await until(page, 'the story selection', (d) => d.top === 'LevelSelectLayer');
  await page.waitForTimeout(600);  // the carousel settles
  await tapAt(page, 400, 230);     // the card in the middle: the level to play next
  await until(page, 'the store', (d) => d.top === 'StoreScene' && !!button(d, 'start0'));
  await page.waitForTimeout(500);  // its fade-in: taps during a transition go nowhere
}

export function shot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  // At CSS pixels: the page as laid out (the game itself draws at the device's pixels).
  return page.screenshot({ path: path.join(SHOTS, name), scale: 'css' });
}

// Taps away the tip on the screen, if any (it takes taps after a second); the dump without one.
export async function dismissTips(page) {
  let d = await dump(page);
  for (let tries = 0; d.level && d.level.tip != null && tries < 20; ++tries) {
    await page.waitForTimeout(500);
    await tapAt(page, 400, 240);
    await page.waitForTimeout(200);
    d = await dump(page);
  }
  return d;
}

// Waits for the level to run, tapping through the tips the first levels show (a tap anywhere
// goes on); the dump that runs with no tip up.
export async function runningLevel(page, timeout = 40000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (d.level && d.level.state === 'running' && d.level.tip == null) return d;
    if (Date.now() > end) throw new Error('no running level; last: ' + JSON.stringify(d.level && { state: d.level.state, tip: d.level.tip }));
    if (d.level && d.level.tip != null) {
      await page.waitForTimeout(600);
      await tapAt(page, 400, 240);
    }
    await page.waitForTimeout(100);
  }
}
