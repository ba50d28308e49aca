// The page in headless Chromium, served as a player's browser would get it:
// the title's frame is the golden one, Space starts a cave whose time falls
// at the real pace, an editor save survives a reload, a dropped recording
// plays, and a recording made in the page plays back alike in the native
// tool (QZ_TOOL).
//   QZ_TOOL=build/quarvel-tool node tests/web/page-test.mjs SITE_FOLDER GOLDEN_HASHES FILE.rec [SHOTS_DIR]
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [site, hashesFile, recFile, shotsDir = ''] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const golden = Object.fromEntries(readFileSync(hashesFile, 'utf8').split('\n')
  .filter((l) => l && !l.startsWith('#')).map((l) => l.split(/\s+/)));
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
};
const shot = async (page, name) => {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: join(shotsDir, name + '.png') });
};

// Our own server, on a port of its own.
const port = 8800 + (process.pid % 1000);
const server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), resolve(site), String(port)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((ok) => server.stdout.once('data', ok));
const url = `http://127.0.0.1:${port}/`;

const chromiumPath = process.env.QZ_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
});

// In the page: the frames shown over `ms`, each distinct one once, with
// the FNV-1a hash the golden frames are kept by; and, for the region
// given, when it changed.
async function watchFrames(page, ms, region = null) {
  return page.evaluate(async ({ ms, region }) => {
    const game = window.quarvel;
    const cheap = (px) => { let h = 2166136261; for (let i = 0; i < px.length; ++i) h = Math.imul(h ^ px[i], 16777619); return h >>> 0; };
    const fnv = (px) => {
      let h = 0xcbf29ce484222325n;
      for (const p of px) for (const b of [p & 0xff, p >> 8]) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
      return h.toString(16).padStart(16, '0');
    };
    const frames = new Map();
    const changes = [];
    const ring = new Float32Array(game.audio);
    let loudest = 0;
    let last = null;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      await new Promise(requestAnimationFrame);
      const px = new Uint16Array(game.pixels);
      const k = cheap(px);
      if (!frames.has(k)) frames.set(k, px);
      for (let i = 0; i < ring.length; i += 4) loudest = Math.max(loudest, Math.abs(ring[i]));
      if (region) {
        const part = [];
        for (let y = region.y; y < region.y + region.h; ++y)
          for (let x = region.x; x < region.x + region.w; ++x) part.push(px[y * 320 + x]);
        const r = cheap(part);
        if (r !== last) { changes.push(performance.now()); last = r; }
      }
    }
    return { hashes: [...frames.values()].slice(0, 400).map(fnv), changes, loudest };
  }, { ms, region });
}

const pressKeys = async (page, keys) => { for (const k of keys) { await page.keyboard.press(k); await page.waitForTimeout(150); } };

try {
  const context = await browser.newContext({ viewport: { width: 1100, height: 860 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  const opened = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.quarvel?.shown > 0, null, { timeout: 20000 });
  console.log(`first frame ${Date.now() - opened} ms after opening the page`);
  check(await page.evaluate(() => crossOriginIsolated), 'the page is cross-origin isolated');

  // The title, every frame of a few seconds: one of them is the golden one
  // (the title's sparkles and blinks come and go at random).
  const title = await watchFrames(page, 4000);
  check(title.hashes.includes(golden.title), `the title frame is the golden one (${title.hashes.length} frames seen)`);
  await shot(page, 'title');

  // Space: a cave. Its time (three digits at x 152) falls once a second of
  // the game, 1.2 s of real time, from the moment the hero is in (the
  // first two changes: the status line's words, then the counters).
  await page.keyboard.press('Space');
  const cave = await watchFrames(page, 14000, { x: 152, y: 0, w: 48, h: 16 });
  const ticks = cave.changes.slice(2);
  const pace = ticks.length >= 4 ? (ticks[ticks.length - 1] - ticks[0]) / (ticks.length - 1) : 0;
  check(Math.abs(pace - 1200) <= 120, `the cave's time falls every ${pace.toFixed(0)} ms (1200 expected, within 10 %)`);
  await shot(page, 'cave');

  // Space was the first key: the sound runs, from the game's own mixer (the
  // cave's opening sounds), as fast as the worklet plays it.
  const sound = await page.evaluate(async () => {
    const g = window.quarvel;
    const read = Atomics.load(g.ctl, 5);
    await new Promise((ok) => setTimeout(ok, 1000));
    return { rate: Atomics.load(g.ctl, 6), played: Atomics.load(g.ctl, 5) - read };
  });
  check(sound.rate > 0 && Math.abs(sound.played - sound.rate) < sound.rate * 0.2 && cave.loudest > 0.01,
        `sound plays after the first key (${sound.played} samples in 1 s at ${sound.rate} Hz, loudest ${cave.loudest.toFixed(3)})`);

  // A hidden tab is a lost display: the cave stands still, its time too.
  await page.evaluate(() => window.quarvel.send(6, 0));
  const hidden = await watchFrames(page, 3000, { x: 152, y: 0, w: 48, h: 16 });
  await page.evaluate(() => window.quarvel.send(6, 1));
  const back = await watchFrames(page, 2600, { x: 152, y: 0, w: 48, h: 16 });
  check(hidden.changes.length === 1 && back.changes.length >= 2,
        `a hidden tab holds the cave (${hidden.changes.length - 1} changes of its time hidden, ${back.changes.length - 1} after)`);

  // The page losing the keyboard is the desktop window losing the focus: the
  // cave pauses, and stays paused when it comes back, until P. The status
  // line says so (it keeps the words up for over two seconds at a time).
  await page.evaluate(() => window.quarvel.send(13, 0));
  await page.waitForTimeout(300);
  await page.evaluate(() => window.quarvel.send(13, 1));
  const paused = await watchFrames(page, 1800, { x: 0, y: 0, w: 320, h: 16 });
  await page.keyboard.press('p');
  const resumed = await watchFrames(page, 2600, { x: 152, y: 0, w: 48, h: 16 });
  check(paused.changes.length === 1 && resumed.changes.length >= 2,
        `losing the focus pauses the cave until P (${paused.changes.length - 1} changes paused, ${resumed.changes.length - 1} after P)`);

  // The run ends (F11, yes): its recording, made in the browser, plays back
  // in the desktop game's tool as it ended here.
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(700);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('ArrowDown');
  await page.waitForTimeout(900);
  await page.keyboard.up('ArrowDown');
  await pressKeys(page, ['F11', 'y']);
  await page.waitForFunction(() => window.quarvel.files.has('/data/Recordings/last-001.rec'), null, { timeout: 5000 }).catch(() => {});
  const run = await page.evaluate(() => Array.from(window.quarvel.files.get('/data/Recordings/last-001.rec') ?? []));
  if (process.env.QZ_TOOL) {
    const file = join(tmpdir(), `qz-page-${process.pid}.rec`);
    writeFileSync(file, Buffer.from(run));
    let replay = '';
    try {
      replay = execFileSync(process.env.QZ_TOOL, ['replay', file], { encoding: 'utf8' });
    } catch (e) {
      replay = String(e.stdout || e.message);
    }
    rmSync(file, { force: true });
    check(run.length > 0 && /"matches": true/.test(replay),
          `the page's recording of a cave (${run.length} bytes) plays back alike in the desktop game's tool`);
  } else {
    check(run.length > 0, `the page kept a recording of the cave (${run.length} bytes)`);
  }

  // The editor's save, kept by the browser over a reload.
  await page.reload();
  await page.waitForFunction(() => window.quarvel?.shown > 0, null, { timeout: 20000 });
  await page.waitForTimeout(500);
  // The game's keys are the game's: F5 (the browser's reload; the game's
  // episode browser, left with Esc) and Backspace (the browser's back) do
  // nothing to the page.
  await page.evaluate(() => { window.stillHere = true; });
  await pressKeys(page, ['F5', 'Escape', 'Backspace']);
  await page.waitForTimeout(500);
  check(await page.evaluate(() => window.stillHere === true), 'F5 and Backspace go to the game, not the browser');

  await pressKeys(page, ['F12', 'F4', 'F1', 'W', 'E', 'B', 'Enter']);
  await page.waitForFunction(() => window.quarvel.files.has('/data/WEB.LEV'), null, { timeout: 5000 }).catch(() => {});
  await shot(page, 'editor-saved');
  const saved = await page.evaluate(() => window.quarvel.files.get('/data/WEB.LEV')?.length ?? 0);
  check(saved > 0, `the editor saved WEB.LEV (${saved} bytes)`);
  await page.reload();
  await page.waitForFunction(() => window.quarvel?.shown > 0, null, { timeout: 20000 });
  const kept = await page.evaluate(() => window.quarvel.files.get('/data/WEB.LEV')?.length ?? 0);
  check(kept === saved && kept > 0, 'WEB.LEV is still there after a reload');
  check(await page.evaluate(() => [...document.querySelectorAll('#files a')].some((a) => a.textContent === 'WEB.LEV')),
        'the page offers WEB.LEV for download');

  // A recording dropped on the page plays at once.
  await page.waitForTimeout(500);
  const rec = readFileSync(recFile).toString('base64');
  await page.evaluate((b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'dropped.rec'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, rec);
  const during = await watchFrames(page, 5000, { x: 0, y: 16, w: 320, h: 224 });
  // The title's picture stands nearly still; a cave played back does not.
  check(during.changes.length > 20, `the dropped recording plays (${during.changes.length} changes of the picture)`);
  await shot(page, 'dropped-recording');
  await context.close();

  // A gamepad: its A button on the title starts a game, as Space does.
  const padContext = await browser.newContext();
  await padContext.addInitScript(() => {
    const pad = { index: 0, id: 'test pad', mapping: 'standard', connected: true,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const padPage = await padContext.newPage();
  await padPage.goto(url);
  await padPage.waitForFunction(() => window.quarvel?.shown > 0, null, { timeout: 20000 });
  await padPage.waitForTimeout(800);
  await padPage.evaluate(() => { window.testPad.buttons[0].pressed = true; });
  await padPage.waitForTimeout(200);
  await padPage.evaluate(() => { window.testPad.buttons[0].pressed = false; });
  const padCave = await watchFrames(padPage, 3000, { x: 0, y: 16, w: 320, h: 224 });
  check(padCave.changes.length > 20, `a pad's A button starts a cave (${padCave.changes.length} changes of the picture)`);
  await shot(padPage, 'pad-cave');
  await padContext.close();

  // A host that sends no isolation headers: our service worker adds them.
  const plain = spawn(process.execPath, [join(here, '../../web/serve.mjs'), resolve(site), String(port + 1)],
                      { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, QZ_SERVE_PLAIN: '1' } });
  await new Promise((ok) => plain.stdout.once('data', ok));
  try {
    const swContext = await browser.newContext();
    const swPage = await swContext.newPage();
    await swPage.goto(`http://127.0.0.1:${port + 1}/`);
    const ran = await swPage.waitForFunction(() => window.quarvel?.shown > 0, null, { timeout: 20000 }).then(() => true, () => false);
    check(ran && await swPage.evaluate(() => crossOriginIsolated), 'without the headers, the service worker supplies them and the game runs');
    await swContext.close();
    // And with no service worker either: a clear word instead of a game.
    const bareContext = await browser.newContext({ serviceWorkers: 'block' });
    const barePage = await bareContext.newPage();
    await barePage.goto(`http://127.0.0.1:${port + 1}/`);
    await barePage.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 10000 }).catch(() => {});
    const text = await barePage.evaluate(() => document.getElementById('message').textContent);
    check(text.includes('SharedArrayBuffer'), `without isolation the page says why: "${text.slice(0, 60)}…"`);
    await shot(barePage, 'no-isolation');
    await bareContext.close();
  } finally {
    plain.kill();
  }
} finally {
  await browser.close();
  server.kill();
}
console.log(failures ? `page tests: ${failures} failed` : 'page tests: all passed');
process.exitCode = failures ? 1 : 0;
