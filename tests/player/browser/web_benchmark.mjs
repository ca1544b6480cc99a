// The web player's benchmark (run by hand, not by ctest):
//
//   node tests/player/browser/web_benchmark.mjs <page folder> <movie> [seconds]
//
// for example after tools/run-sample.sh:
//   node tests/player/browser/web_benchmark.mjs build-web/web sample/game1.ZAT
//
// It prints the size of the page's files (raw and with brotli), then opens the movie in
// Debian's chromium (headless) and measures the time to the first picture
// (the revision screen, opened without a turn) and to the picture of a
// link to the last turn (which the page shows past the revision screen),
// each in a fresh browser context, on a desktop and on an emulated phone
// (Pixel 5, Slow 4G, 4x CPU); then, each for the given seconds
// (10 unless told; the idle ones three times as long): the CPU that the browser's processes take with a blank
// page, with two bare pages of its own (one that only shows a 320 x 200
// canvas, one that puts a 320 x 200 picture on it 70 times a second), with
// the player paused on the first turn, and while it plays; the player's
// cost against the bare pages (paused against the idle one, playing against
// the drawing one); the timers, messages and canvas style changes a second
// while paused; the player's passes a second while it plays; the pictures
// the page draws a second (each second's count, so that a steady rate shows
// as one): fewer than the passes, as a pass that leaves the picture as it
// was draws nothing; and, paused, how long a key takes to reach the canvas
// (from the key's event to the first picture put on the canvas after it,
// over 30 zoom keys); and how long the story of the turn takes to work out
// of the movie (ZatStory, the median of five) and how much memory it holds.
import fs from 'node:fs';
import zlib from 'node:zlib';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { emulateSlowPhone, launchBrowser, servePage } from './page_support.mjs';

const [pageFolder, moviePath, secondsText] = process.argv.slice(2);
if (!pageFolder || !moviePath) {
  console.error('usage: node web_benchmark.mjs <page folder> <movie> [seconds]');
  process.exit(2);
}
const seconds = Number(secondsText || 10);
// More of the page's link parameters for the movie's address, as
// ZAT_BENCHMARK_LINK="&race=10" (the cost of a race's marks).
const linkParameters = process.env.ZAT_BENCHMARK_LINK ?? '';
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// The page's files as they are, and as a server sends them with brotli.
let raw = 0;
let brotli = 0;
for (const file of fs.readdirSync(pageFolder)) {
  const bytes = fs.readFileSync(path.join(pageFolder, file));
  raw += bytes.length;
  brotli += zlib.brotliCompressSync(bytes).length;
}
console.log(
  `size: the page's files ${(raw / 1024).toFixed(1)} KB, ${(brotli / 1024).toFixed(1)} KB with brotli` +
    ' (aim: at most 350 KB and 120 KB)',
);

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
    } catch {
      continue; // ended meanwhile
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
  return ((treeTicks(pid) - before) / clockTicks / elapsed) * 100;
}

// From the page's start to the first picture put on the canvas that is not
// all black (the screen as the player clears it comes before), and to the
// first one of the turn asked for (0: none), in a context of its own.
async function timeToPictures(browser, address, turn, phone) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    if (phone) {
      await emulateSlowPhone(page);
    } else {
      await page.setViewport({ width: 960, height: 720 });
    }
    await page.evaluateOnNewDocument(() => {
      window.zatplayPictures = [];
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        const at = performance.now();
        const pixels = args[0].data;
        let black = true;
        for (let i = 0; i < pixels.length && black; i += 4) {
          black = (pixels[i] | pixels[i + 1] | pixels[i + 2]) === 0;
        }
        if (!black) window.zatplayPictures.push({ at, turn: document.body.dataset.turn });
        return put.apply(this, args);
      };
    });
    await page.goto(address + (turn > 0 ? '&turn=' + turn : ''));
    await page.waitForFunction(
      (turn) =>
        turn > 0
          ? window.zatplayPictures.some((picture) => picture.turn === String(turn))
          : window.zatplayPictures.length > 0,
      { timeout: 120000, polling: 20 },
      turn,
    );
    return page.evaluate((turn) => {
      const pictures = window.zatplayPictures;
      const linked = pictures.find((picture) => picture.turn === String(turn));
      return {
        first: pictures[0].at,
        linked: linked?.at ?? null,
        turns: document.body.dataset.turns ?? null,
      };
    }, turn);
  } finally {
    await context.close();
  }
}

const server = await servePage([path.resolve(pageFolder), path.resolve(path.dirname(moviePath))]);
const browser = await launchBrowser();
try {
  const address = `${server.url}/?movie=${encodeURIComponent(path.basename(moviePath))}`;
  for (const [where, phone] of [
    ['desktop', false],
    ['phone (Pixel 5, Slow 4G, 4x CPU)', true],
  ]) {
    const opened = await timeToPictures(browser, address, 0, phone);
    // The last turn: a link there replays the whole movie before its picture.
    const last = Number((await timeToPictures(browser, address, 1, phone)).turns);
    const linked = await timeToPictures(browser, address, last, phone);
    console.log(
      `first picture, ${where}: ${opened.first.toFixed(0)} ms (the revision screen); ` +
        `a link to turn ${last}: its picture ${linked.linked.toFixed(0)} ms ` +
        `(the first: ${linked.first === linked.linked ? 'yes' : 'no'})`,
    );
  }

  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 720 });
  await page.goto('about:blank');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  console.log(`CPU, blank page: ${(await browserCpu(browser, seconds)).toFixed(2)}% of a core`);

  // The bare pages: the player's canvas as its page shows it, 4:3 over the
  // whole viewport, idle, or given a 320 x 200 picture 70 times a second.
  const barePage = (draws) => `<!DOCTYPE html><body style="margin:0;background:#000">
    <canvas id="screen" width="320" height="200" style="width:960px;height:720px;image-rendering:pixelated"></canvas>
    <script>
      if (${draws}) {
        const context = document.getElementById('screen').getContext('2d', {alpha: false});
        const image = new ImageData(320, 200);
        let frame = 0;
        setInterval(() => {
          image.data[(frame++ % 64000) * 4] ^= 255;
          context.putImageData(image, 0, 0);
        }, 1000 / 70);
      }
    </script></body>`;
  await page.setContent(barePage(false));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  // An idle page takes little: measured three times as long, the clock's
  // ticks (10 ms each) tell it.
  const idleSeconds = 3 * seconds;
  const bareIdle = await browserCpu(browser, idleSeconds);
  console.log(`CPU, bare page, idle: ${bareIdle.toFixed(2)}% of a core`);
  await page.setContent(barePage(true));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const bareDrawing = await browserCpu(browser, seconds);
  console.log(`CPU, bare page drawing 70 pictures a second: ${bareDrawing.toFixed(2)}% of a core`);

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
    // The page's timers, messages and the canvas's style changes (the
    // pointer's show and hide), and each key's moment.
    window.zatplayCounts = { timers: 0, messages: 0, cursorWrites: 0 };
    const setTimer = window.setTimeout;
    window.setTimeout = function (...args) {
      window.zatplayCounts.timers += 1;
      return setTimer.apply(this, args);
    };
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
      window.zatplayCounts.messages += 1;
      return post.apply(this, args);
    };
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.target.id === 'screen') window.zatplayCounts.cursorWrites += 1;
      }
    }).observe(document, { attributes: true, attributeFilter: ['style'], subtree: true });
    window.zatplayKeys = [];
    window.addEventListener('keydown', (event) => window.zatplayKeys.push(event.timeStamp), true);
    let create;
    Object.defineProperty(window, 'createZatplay', {
      configurable: true,
      get: () => (module) => {
        window.zatplayModule = module;
        return create(module);
      },
      set: (value) => {
        create = value;
      },
    });
  });
  await page.goto(
    `${server.url}/?movie=${encodeURIComponent(path.basename(moviePath))}${linkParameters}`,
  );
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 30000 });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.keyboard.press('Enter'); // the revision screen: the first turn, paused
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const countsBefore = await page.evaluate(() => ({ ...window.zatplayCounts }));
  const paused = await browserCpu(browser, idleSeconds);
  const countsAfter = await page.evaluate(() => ({ ...window.zatplayCounts }));
  console.log(
    `CPU, paused: ${paused.toFixed(2)}% of a core, ${(paused / bareIdle).toFixed(2)} times the bare idle page`,
  );
  const perSecondPaused = (name) =>
    ((countsAfter[name] - countsBefore[name]) / idleSeconds).toFixed(1);
  console.log(
    `a second while paused: ${perSecondPaused('timers')} timers, ${perSecondPaused('messages')} messages, ` +
      `${perSecondPaused('cursorWrites')} canvas style changes`,
  );

  // A key's way to the picture: zoom in and out in turn, a quarter second apart.
  const latencies = [];
  for (let i = 0; i < 30; ++i) {
    const since = await page.evaluate(() => performance.now());
    await page.keyboard.press(i % 2 === 0 ? '+' : '-');
    await new Promise((resolve) => setTimeout(resolve, 250));
    latencies.push(
      await page.evaluate((start) => {
        const key = window.zatplayKeys.find((t) => t >= start);
        const picture = window.zatplayFrames.find((t) => t >= key);
        return picture === undefined ? Infinity : picture - key;
      }, since),
    );
  }
  latencies.sort((a, b) => a - b);
  console.log(
    `key to picture, paused: median ${latencies[15].toFixed(1)} ms ` +
      `(fastest ${latencies[0].toFixed(1)}, slowest ${latencies[29].toFixed(1)})`,
  );

  const story = await page.evaluate(async (name) => {
    const bytes = new Uint8Array(await (await fetch(name)).arrayBuffer());
    const module = window.zatplayModule;
    const times = [];
    let header;
    for (let i = 0; i < 5; ++i) {
      const start = performance.now();
      const at = module._malloc(bytes.length);
      module.HEAPU8.set(bytes, at);
      header = [...new Uint32Array(module.HEAPU8.buffer, module._ZatStory(at, bytes.length), 11)];
      module._free(at);
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    // turns, events, ..., texts' length, an event's numbers, a race's values
    const [turns, events, , , , , , , textsLength, fields, values] = header;
    const bytesHeld =
      events * fields * 2 +
      (turns + 1) * 4 +
      turns * 11 * 4 +
      turns * 16 * 2 * 2 +
      turns * 11 * values * 8 +
      textsLength;
    return { turns, events, bytesHeld, median: times[2] };
  }, path.basename(moviePath));
  console.log(
    `story: ${story.turns} turns, ${story.events} events told, ${(story.bytesHeld / 1024).toFixed(1)} KB, ` +
      `worked out in ${story.median.toFixed(1)} ms`,
  );

  await page.keyboard.press('s');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const from = await page.evaluate(() => performance.now());
  const passesBefore = await page.evaluate(() => window.zatplayModule.retraceWaits);
  const styleChangesBefore = await page.evaluate(() => window.zatplayCounts.cursorWrites);
  const playing = await browserCpu(browser, seconds);
  const styleChanges =
    (await page.evaluate(() => window.zatplayCounts.cursorWrites)) - styleChangesBefore;
  const passes = (await page.evaluate(() => window.zatplayModule.retraceWaits)) - passesBefore;
  const until = await page.evaluate(() => performance.now());
  const frames = await page.evaluate(
    (start) => window.zatplayFrames.filter((t) => t >= start),
    from,
  );
  const perSecond = [];
  for (let s = 0; s < Math.floor(seconds); ++s) {
    perSecond.push(frames.filter((t) => t >= from + s * 1000 && t < from + (s + 1) * 1000).length);
  }
  const gaps = new Map();
  for (let i = 1; i < frames.length; ++i) {
    const frameCount = Math.round(((frames[i] - frames[i - 1]) * 70) / 1000);
    gaps.set(frameCount, (gaps.get(frameCount) || 0) + 1);
  }
  const state = await page.evaluate(() => document.body.dataset.state);
  console.log(
    `CPU, playing: ${playing.toFixed(2)}% of a core, ` +
      `${(playing / bareDrawing).toFixed(2)} times the bare drawing page`,
  );
  console.log(
    `canvas style changes a second while playing: ${(styleChanges / seconds).toFixed(1)}`,
  );
  console.log(
    `passes a second while playing (retrace waits): ${((passes * 1000) / (until - from)).toFixed(1)}`,
  );
  console.log(
    `pictures a second while playing: ${(frames.length / seconds).toFixed(1)} ` +
      `(each second: ${perSecond.join(' ')}; the page is ${state})`,
  );
  console.log(
    'time between pictures, in 70 Hz frames: ' +
      [...gaps.entries()]
        .sort((a, b) => a[0] - b[0])
        .map(([n, count]) => `${n}: ${count}`)
        .join(', '),
  );
} finally {
  await browser.close();
  server.close();
}
