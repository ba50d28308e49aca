// What the page costs, for the notes: time from opening the page to the
// title's first frame, frames a second, and the CPU of the whole browser
// (every process it started) on the title and in a cave.
//   node tests/web/measure.mjs SITE_FOLDER [RUNS] [SECONDS]
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [site, runsArg = '3', secondsArg = '5'] = process.argv.slice(2);
const runs = Number(runsArg);
const seconds = Number(secondsArg);
const here = dirname(fileURLToPath(import.meta.url));
const TICK = 100;  // clock ticks a second in /proc/PID/stat

function tree(root) {
  const parent = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const out = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of parent) if (out.has(ppid) && !out.has(pid)) { out.add(pid); grew = true; }
  }
  return [...out];
}
function cpuSeconds(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(f[11]) + Number(f[12])) / TICK;
    } catch { /* gone */ }
  }
  return total;
}

const port = 8800 + (process.pid % 1000);
const server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), resolve(site), String(port)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((ok) => server.stdout.once('data', ok));
const chromiumPath = process.env.QZ_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
// Every process under this one but the server: the browser's.
const browserPids = () => tree(process.pid).filter((p) => p !== process.pid && p !== server.pid);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const results = { first: [], fps: [], title: [], cave: [], yard: [] };
// The yardstick: the least a page showing such a picture does, a 320x240
// canvas scaled as ours is and painted anew every animation frame.
const YARDSTICK = `<canvas id=c width=320 height=240 style="width:640px;height:480px;image-rendering:pixelated"></canvas>
<script>const x = c.getContext('2d', { alpha: false }), im = x.createImageData(320, 240); let n = 0;
(function f() { new Uint32Array(im.data.buffer).fill(0xff000000 | (n++ & 255)); x.putImageData(im, 0, 0); requestAnimationFrame(f); })();</script>`;
try {
  for (let run = 0; run < runs; ++run) {
    const browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const page = await browser.newPage({ viewport: { width: 1100, height: 860 } });
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => window.quarvel?.firstFrameAt > 0, null, { timeout: 20000 });
    results.first.push(await page.evaluate(() => window.quarvel.firstFrameAt));
    await page.waitForTimeout(1000);
    const pids = browserPids();
    const share = async () => {
      const c0 = cpuSeconds(pids);
      const f0 = await page.evaluate(() => window.quarvel.ctl[0]);
      const t0 = Date.now();
      await page.waitForTimeout(seconds * 1000);
      const dt = (Date.now() - t0) / 1000;
      const frames = (await page.evaluate(() => window.quarvel.ctl[0])) - f0;
      return { cpu: ((cpuSeconds(pids) - c0) / dt) * 100, fps: frames / dt };
    };
    const title = await share();
    results.title.push(title.cpu);
    results.fps.push(title.fps);
    await page.keyboard.press('Space');
    await page.waitForTimeout(8000);  // the uncovering, and the hero comes in
    results.cave.push((await share()).cpu);
    await page.close();
    const yard = await browser.newPage({ viewport: { width: 1100, height: 860 } });
    await yard.setContent(YARDSTICK);
    await yard.waitForTimeout(1000);
    const yardPids = browserPids();
    const y0 = cpuSeconds(yardPids);
    const t0 = Date.now();
    await yard.waitForTimeout(seconds * 1000);
    results.yard.push(((cpuSeconds(yardPids) - y0) / ((Date.now() - t0) / 1000)) * 100);
    await browser.close();
  }
} finally {
  server.kill();
}
const show = (v, unit) => `median ${median(v).toFixed(1)} ${unit} (runs: ${v.map((x) => x.toFixed(1)).join(', ')})`;
console.log(`first frame after opening the page: ${show(results.first, 'ms')}`);
console.log(`frames presented a second: ${show(results.fps, '/s')}`);
console.log(`browser CPU on the title: ${show(results.title, '% of a core')}`);
console.log(`browser CPU in a cave: ${show(results.cave, '% of a core')}`);
console.log(`browser CPU of the yardstick page: ${show(results.yard, '% of a core')}`);
