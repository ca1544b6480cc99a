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
// (Pixel 5, Slow 4G, 4x CPU).
//
// Then the CPU that the browser's processes take, each for the given
// seconds (10 unless told; the idle ones three times as long): with a
// blank page; with the player paused on the first turn and while it plays;
// and with two bare pages that show the player's canvas and nothing else,
// at the size and scaling the player's page gives it, one idle and one
// that puts on it, at 70 Hz moments, the very rectangles of the pictures
// the player put there while it played (recorded first, for as long as
// play is measured), from an image over WebAssembly memory as the player's
// is: what any page must spend to show those pictures. The machine may be
// shared: the four are measured in rounds (3 unless ZAT_BENCHMARK_ROUNDS
// says), each in a tab of its own and the bare page next to the player,
// and each figure is the median of the rounds, with their range. For
// comparison with older figures, once, the former bare page: the whole
// picture put 70 times a second (setInterval) on a canvas over the whole
// viewport.
//
// Beside these: the player's cost against the bare pages (paused against
// the idle one, playing against the drawing one); the timers, messages and
// canvas style changes a second while paused; the player's passes a second
// while it plays; the pictures the page draws a second (each second's
// count, so that a steady rate shows as one): fewer than the passes, as a
// pass that leaves the picture as it was draws nothing; and, paused, how
// long a key takes to reach the canvas (from the key's event to the first
// picture put on the canvas after it, over 30 zoom keys a round); and how
// long the story of the turn takes to work out of the movie (ZatStory, the
// median of five) and how much memory it holds.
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
const rounds = Math.max(1, Number(process.env.ZAT_BENCHMARK_ROUNDS || 3));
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

// The processor time (user + system, in ticks) of a process and each of its
// descendants, by process id, from /proc.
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
  const tree = new Map();
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    tree.set(pid, ticks.get(pid) || 0);
    pending.push(...(children.get(pid) || []));
  }
  return tree;
}

// Percent of one core that the browser took over the given seconds: the
// processes there at the end, each from its time at the start (or from
// none); a process that ended meanwhile (a tab closed just before) counts
// nothing, rather than taking its whole life off the sum.
async function browserCpu(browser, durationSeconds) {
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, durationSeconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  let ticks = 0;
  for (const [child, now] of treeTicks(pid)) ticks += now - (before.get(child) ?? 0);
  return (ticks / clockTicks / elapsed) * 100;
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

// The bare pages, served beside the player's page (the same origin and
// server), once their canvas box and pictures are known: /bare-idle.html
// and /bare-drawing.html; /bare-whole.html is the former bare page.
const bare = { box: [960, 720], frames: [] };
function barePage(kind) {
  const [width, height] = kind === 'whole' ? [960, 720] : bare.box;
  const script =
    kind === 'drawing'
      ? `const frames = ${JSON.stringify(bare.frames)};
      const memory = new WebAssembly.Memory({ initial: 16 });
      const image = new ImageData(new Uint8ClampedArray(memory.buffer, 65536, 320 * 200 * 4), 320, 200);
      const period = frames.length === 0 ? 1 : frames[frames.length - 1][0] + 1;
      const bySlot = new Map(frames.map(([slot, ...rect]) => [slot, rect]));
      const start = performance.now();
      let slot = 0;
      function tick() {
        const rect = bySlot.get(slot % period);
        if (rect !== undefined) {
          image.data[(rect[1] * 320 + rect[0]) * 4 + (slot % 3)] ^= 255;
          context.putImageData(image, 0, 0, ...rect);
        }
        slot += 1;
        setTimeout(tick, Math.max(0, start + (slot * 1000) / 70 - performance.now()));
      }
      tick();`
      : kind === 'whole'
        ? `const image = new ImageData(320, 200);
      let frame = 0;
      setInterval(() => {
        image.data[(frame++ % 64000) * 4] ^= 255;
        context.putImageData(image, 0, 0);
      }, 1000 / 70);`
        : '';
  return `<!DOCTYPE html><body style="margin:0;background:#000">
    <canvas id="screen" width="320" height="200" style="width:${width}px;height:${height}px;image-rendering:pixelated"></canvas>
    <script>
      const context = document.getElementById('screen').getContext('2d', {alpha: false});
      ${script}
    </script></body>`;
}

const server = await servePage(
  [path.resolve(pageFolder), path.resolve(path.dirname(moviePath))],
  (request, response, pathname) => {
    const kind = /^\/bare-(idle|drawing|whole)\.html$/.exec(pathname)?.[1];
    if (kind === undefined) return false;
    response.writeHead(200, {
      'Content-Type': 'text/html; charset=utf-8',
      'Cache-Control': 'no-store',
    });
    response.end(barePage(kind));
    return true;
  },
);
const browser = await launchBrowser();
const movieAddress = `${server.url}/?movie=${encodeURIComponent(path.basename(moviePath))}`;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A tab of its own at the desktop's size, the only one open; closed, it is
// given a second to be gone before the next is measured.
async function freshTab() {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 720 });
  return page;
}

async function closeTab(page) {
  await page.close();
  await pause(1000);
}

// The player in a fresh tab, past the revision screen (the first turn,
// paused), with the page's pictures, timers, messages, canvas style
// changes and keys counted. Every picture the page draws is one
// putImageData on the canvas (its rectangle noted too); the program's
// passes are its retrace waits, which the module counts (the module is the
// object the page hands to createZatplay).
async function openPlayer() {
  const page = await freshTab();
  await page.evaluateOnNewDocument(() => {
    window.zatplayFrames = [];
    window.zatplayRectangles = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.zatplayFrames.push(performance.now());
      window.zatplayRectangles.push(
        args.length >= 7 ? args.slice(3, 7) : [0, 0, args[0].width, args[0].height],
      );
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
  await page.goto(movieAddress + linkParameters);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 30000 });
  await pause(1000);
  await page.keyboard.press('Enter'); // the revision screen: the first turn, paused
  await pause(2000);
  return page;
}

// Play from the first turn: the pictures put on the canvas from then on.
async function play(page) {
  await page.keyboard.press('s');
  await pause(500);
  return page.evaluate(() => ({ from: performance.now(), first: window.zatplayFrames.length }));
}

async function playedPictures(page, since) {
  return page.evaluate(
    (first) => ({
      times: window.zatplayFrames.slice(first),
      rectangles: window.zatplayRectangles.slice(first),
    }),
    since.first,
  );
}

// A key's way to the picture, paused: zoom in and out in turn, a quarter
// second apart, 30 keys.
async function keyLatencies(page) {
  const latencies = [];
  for (let i = 0; i < 30; ++i) {
    const since = await page.evaluate(() => performance.now());
    await page.keyboard.press(i % 2 === 0 ? '+' : '-');
    await pause(250);
    latencies.push(
      await page.evaluate((start) => {
        const key = window.zatplayKeys.find((t) => t >= start);
        const picture = window.zatplayFrames.find((t) => t >= key);
        return picture === undefined ? Infinity : picture - key;
      }, since),
    );
  }
  return latencies;
}

async function storyFigures(page) {
  return page.evaluate(async (name) => {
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
}

// A bare page is measured as long after its load as the player is after
// its own (the browser's bookkeeping of a page's load goes on a while).
async function bareCpu(kind, duration) {
  const page = await freshTab();
  await page.goto(`${server.url}/bare-${kind}.html`);
  await pause(3000);
  const cpu = await browserCpu(browser, duration);
  await closeTab(page);
  return cpu;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) =>
  `${Math.min(...values).toFixed(2)}\u2013${Math.max(...values).toFixed(2)}`;

try {
  for (const [where, phone] of [
    ['desktop', false],
    ['phone (Pixel 5, Slow 4G, 4x CPU)', true],
  ]) {
    const opened = await timeToPictures(browser, movieAddress, 0, phone);
    // The last turn: a link there replays the whole movie before its picture.
    const last = Number((await timeToPictures(browser, movieAddress, 1, phone)).turns);
    const linked = await timeToPictures(browser, movieAddress, last, phone);
    console.log(
      `first picture, ${where}: ${opened.first.toFixed(0)} ms (the revision screen); ` +
        `a link to turn ${last}: its picture ${linked.linked.toFixed(0)} ms ` +
        `(the first: ${linked.first === linked.linked ? 'yes' : 'no'})`,
    );
  }

  const blank = await freshTab();
  await blank.goto('about:blank');
  await pause(2000);
  console.log(`CPU, blank page: ${(await browserCpu(browser, seconds)).toFixed(2)}% of a core`);
  await closeTab(blank);

  // The pictures of play, for the bare drawing page: each one's 70 Hz
  // moment since the first, and its rectangle.
  {
    const page = await openPlayer();
    bare.box = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return [box.width, box.height];
    });
    const since = await play(page);
    await pause(seconds * 1000);
    const played = await playedPictures(page, since);
    await closeTab(page);
    bare.frames = played.times.map((at, i) => [
      Math.round(((at - played.times[0]) * 70) / 1000),
      ...played.rectangles[i],
    ]);
    const area = played.rectangles.reduce((sum, [, , w, h]) => sum + w * h, 0);
    console.log(
      `the bare pages: a canvas of ${bare.box.map((n) => n.toFixed(1)).join(' x ')} CSS pixels, ` +
        `the player's ${bare.frames.length} pictures of ${seconds} s of play, ` +
        `${((area / Math.max(1, bare.frames.length) / 64000) * 100).toFixed(1)}% of the picture each on average`,
    );
  }

  const whole = await bareCpu('whole', seconds);
  console.log(
    `CPU, the former bare page (whole pictures, setInterval, 960 x 720): ${whole.toFixed(2)}% of a core`,
  );

  // An idle page takes little: measured three times as long, the clock's
  // ticks (10 ms each) tell it.
  const idleSeconds = 3 * seconds;
  const figures = { bareIdle: [], paused: [], bareDrawing: [], playing: [] };
  let latencies = [];
  let perSecondPaused = null;
  let story = null;
  let lastPlay = null;
  for (let round = 0; round < rounds; ++round) {
    figures.bareIdle.push(await bareCpu('idle', idleSeconds));
    figures.bareDrawing.push(await bareCpu('drawing', seconds));

    const page = await openPlayer();
    const countsBefore = await page.evaluate(() => ({ ...window.zatplayCounts }));
    figures.paused.push(await browserCpu(browser, idleSeconds));
    const countsAfter = await page.evaluate(() => ({ ...window.zatplayCounts }));
    if (perSecondPaused === null) {
      perSecondPaused = (name) =>
        ((countsAfter[name] - countsBefore[name]) / idleSeconds).toFixed(1);
    }
    latencies = latencies.concat(await keyLatencies(page));
    if (story === null) story = await storyFigures(page);

    const since = await play(page);
    const passesBefore = await page.evaluate(() => window.zatplayModule.retraceWaits);
    const styleChangesBefore = await page.evaluate(() => window.zatplayCounts.cursorWrites);
    figures.playing.push(await browserCpu(browser, seconds));
    lastPlay = {
      since,
      styleChanges:
        (await page.evaluate(() => window.zatplayCounts.cursorWrites)) - styleChangesBefore,
      passes: (await page.evaluate(() => window.zatplayModule.retraceWaits)) - passesBefore,
      until: await page.evaluate(() => performance.now()),
      frames: (await playedPictures(page, since)).times,
      state: await page.evaluate(() => document.body.dataset.state),
    };
    await closeTab(page);
  }

  const told = (name) =>
    `${median(figures[name]).toFixed(2)}% of a core (rounds: ${spread(figures[name])})`;
  const ratios = (name, base) => figures[name].map((value, i) => value / figures[base][i]);
  console.log(`CPU, bare page, idle: ${told('bareIdle')}`);
  console.log(`CPU, bare page drawing the player's pictures at 70 Hz: ${told('bareDrawing')}`);
  console.log(
    `CPU, paused: ${told('paused')}, ` +
      `${(median(figures.paused) / median(figures.bareIdle)).toFixed(2)} times the bare idle page ` +
      `(each round: ${ratios('paused', 'bareIdle')
        .map((r) => r.toFixed(2))
        .join(' ')})`,
  );
  console.log(
    `a second while paused: ${perSecondPaused('timers')} timers, ${perSecondPaused('messages')} messages, ` +
      `${perSecondPaused('cursorWrites')} canvas style changes`,
  );
  latencies.sort((a, b) => a - b);
  console.log(
    `key to picture, paused: median ${median(latencies).toFixed(1)} ms ` +
      `(fastest ${latencies[0].toFixed(1)}, slowest ${latencies[latencies.length - 1].toFixed(1)}; ` +
      `${latencies.length} keys)`,
  );
  console.log(
    `story: ${story.turns} turns, ${story.events} events told, ${(story.bytesHeld / 1024).toFixed(1)} KB, ` +
      `worked out in ${story.median.toFixed(1)} ms`,
  );
  console.log(
    `CPU, playing: ${told('playing')}, ` +
      `${(median(figures.playing) / median(figures.bareDrawing)).toFixed(2)} times the bare drawing page ` +
      `(each round: ${ratios('playing', 'bareDrawing')
        .map((r) => r.toFixed(2))
        .join(' ')}); ` +
      `${(median(figures.playing) / whole).toFixed(2)} times the former bare page`,
  );

  // The last round's play, picture by picture.
  const { since, styleChanges, passes, until, frames, state } = lastPlay;
  const perSecond = [];
  for (let s = 0; s < Math.floor(seconds); ++s) {
    perSecond.push(
      frames.filter((t) => t >= since.from + s * 1000 && t < since.from + (s + 1) * 1000).length,
    );
  }
  const gaps = new Map();
  for (let i = 1; i < frames.length; ++i) {
    const frameCount = Math.round(((frames[i] - frames[i - 1]) * 70) / 1000);
    gaps.set(frameCount, (gaps.get(frameCount) || 0) + 1);
  }
  console.log(
    `canvas style changes a second while playing: ${(styleChanges / seconds).toFixed(1)}`,
  );
  console.log(
    `passes a second while playing (retrace waits): ${((passes * 1000) / (until - since.from)).toFixed(1)}`,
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
