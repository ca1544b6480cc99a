// The web player's benchmark (run by hand, not by ctest):
//
//   node tests/player/browser/web_benchmark.mjs <page folder> <movie> [seconds]
//
// for example after tools/run-sample.sh:
//   node tests/player/browser/web_benchmark.mjs build-web/web sample/game1.ZAT
//
// It prints the size of the page's files (raw and with brotli), then opens the movie in
// Debian's chromium (headless) and measures, each for the given seconds
// (10 unless told): the CPU that the browser's processes take with a blank
// page, with the player paused on the first turn, and while it plays; the
// player's passes a second while it plays; and the pictures the page draws
// a second (each second's count, so that a steady rate shows as one): fewer
// than the passes, as a pass that leaves the picture as it was draws nothing.
import fs from 'node:fs';
import zlib from 'node:zlib';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {launchBrowser, servePage} from './page_support.mjs';

const [pageFolder, moviePath, secondsText] = process.argv.slice(2);
if (!pageFolder || !moviePath) {
  console.error('usage: node web_benchmark.mjs <page folder> <movie> [seconds]');
  process.exit(2);
}
const seconds = Number(secondsText || 10);
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));

// The page's files as they are, and as a server sends them with brotli.
let raw = 0;
let brotli = 0;
for (const file of fs.readdirSync(pageFolder)) {
  const bytes = fs.readFileSync(path.join(pageFolder, file));
  raw += bytes.length;
  brotli += zlib.brotliCompressSync(bytes).length;
}
console.log(`size: the page's files ${(raw / 1024).toFixed(1)} KB, ${(brotli / 1024).toFixed(1)} KB with brotli`);

// The processor time (user + system, in ticks) of a process and all its
// descendants, from /proc.
function treeTicks(rootPid) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (error) {
      continue;  // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    total += ticks.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// Percent of one core that the browser took over the given seconds.
async function browserCpu(browser, durationSeconds) {
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, durationSeconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  return (treeTicks(pid) - before) / clockTicks / elapsed * 100;
}

const server = await servePage([path.resolve(pageFolder), path.resolve(path.dirname(moviePath))]);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 720});
  await page.goto('about:blank');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  console.log(`CPU, blank page: ${(await browserCpu(browser, seconds)).toFixed(2)}% of a core`);

  // Every picture the page draws is one putImageData on the canvas; the
  // program's passes are its retrace waits, which the module counts (the
  // module is the object the page hands to createZatplay).
  await page.evaluateOnNewDocument(() => {
    window.zatplayFrames = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.zatplayFrames.push(performance.now());
      return put.apply(this, args);
    };
    let create;
    Object.defineProperty(window, 'createZatplay', {
      configurable: true,
      get: () => (module) => {
        window.zatplayModule = module;
        return create(module);
      },
      set: (value) => { create = value; },
    });
  });
  await page.goto(`${server.url}/?movie=${encodeURIComponent(path.basename(moviePath))}`);
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 30000});
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.keyboard.press('Enter');  // the revision screen: the first turn, paused
  await new Promise((resolve) => setTimeout(resolve, 2000));
  console.log(`CPU, paused: ${(await browserCpu(browser, seconds)).toFixed(2)}% of a core`);

  await page.keyboard.press('s');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const from = await page.evaluate(() => performance.now());
  const passesBefore = await page.evaluate(() => window.zatplayModule.retraceWaits);
  const playing = await browserCpu(browser, seconds);
  const passes = await page.evaluate(() => window.zatplayModule.retraceWaits) - passesBefore;
  const until = await page.evaluate(() => performance.now());
  const frames = await page.evaluate((start) => window.zatplayFrames.filter((t) => t >= start), from);
  const perSecond = [];
  for (let s = 0; s < Math.floor(seconds); ++s) {
    perSecond.push(frames.filter((t) => t >= from + s * 1000 && t < from + (s + 1) * 1000).length);
  }
  const gaps = new Map();
  for (let i = 1; i < frames.length; ++i) {
    const frameCount = Math.round((frames[i] - frames[i - 1]) * 70 / 1000);
    gaps.set(frameCount, (gaps.get(frameCount) || 0) + 1);
  }
  const state = await page.evaluate(() => document.body.dataset.state);
  console.log(`CPU, playing: ${playing.toFixed(2)}% of a core`);
  console.log(`passes a second while playing (retrace waits): ${(passes * 1000 / (until - from)).toFixed(1)}`);
  console.log(`pictures a second while playing: ${(frames.length / seconds).toFixed(1)} ` +
              `(each second: ${perSecond.join(' ')}; the page is ${state})`);
  console.log('time between pictures, in 70 Hz frames: ' +
              [...gaps.entries()].sort((a, b) => a[0] - b[0]).map(([n, count]) => `${n}: ${count}`).join(', '));
} finally {
  await browser.close();
  server.close();
}
