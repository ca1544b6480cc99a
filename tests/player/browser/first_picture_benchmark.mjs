// How soon the web page shows a movie's map (run by hand, not by ctest):
//
//   node tests/player/browser/first_picture_benchmark.mjs <page folder> <movie.ZAT>... [--runs N] [--only desktop|phone] [--plain]
//
// for example after tools/run-sample.sh:
//   node tests/player/browser/first_picture_benchmark.mjs build-web/web sample/game1.ZAT
//
// Each movie is served as a published site serves it: NAME.ZAT, NAME.ZAT.gz
// beside it, and the game's description NAME.json (its whole turns and
// bytes, from zattool's numbering) unless the movie's folder has one. For the
// packed and the raw movie, on a desktop (no throttling) and on an emulated
// Pixel 5 (puppeteer knows no Pixel 7; Slow 4G, 4x CPU), it opens the page with the movie, presses
// Enter once the revision screen shows, and prints, from the start of the
// navigation, the median of the runs (3 unless told) of:
//   revision   the revision screen on the canvas
//   count      the timeline's first "Turn 1 of N" (document.body.dataset.turn)
//   map        the first picture on the canvas with the map drawn: after
//              the count, something other than black on the map (left of the side panel)
//   whole      the movie's last byte arrived (its resource timing's end)
// and the movie's bytes on the wire.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { emulateSlowPhone, launchBrowser, servePage } from './page_support.mjs';

const args = process.argv.slice(2);
let runs = 3;
const runsAt = args.indexOf('--runs');
if (runsAt >= 0) {
  runs = Number(args[runsAt + 1]);
  args.splice(runsAt, 2);
}
// The page's files go out gzip-compressed, as a host's server sends them
// when set up as README says; --plain sends them as they are.
let compressPage = true;
const plainAt = args.indexOf('--plain');
if (plainAt >= 0) {
  compressPage = false;
  args.splice(plainAt, 1);
}
let devices = [false, true];
const onlyAt = args.indexOf('--only');
if (onlyAt >= 0) {
  devices = [args[onlyAt + 1] === 'phone'];
  args.splice(onlyAt, 2);
}
const [pageFolder, ...movies] = args;
if (!pageFolder || movies.length === 0) {
  console.error(
    'usage: node first_picture_benchmark.mjs <page folder> <movie.ZAT>... [--runs N] [--only desktop|phone] [--plain]',
  );
  process.exit(2);
}

// The movie, packed, and its description in the served folder: the
// movie's own description beside it if it has one, else one with the whole
// turns that zattool check counts (ZATTOOL, else build/zattool/zattool).
function describe(movie, folder) {
  const name = path.basename(movie).replace(/\.zat$/i, '');
  const own = path.join(path.dirname(movie), name + '.json');
  const bytes = fs.readFileSync(movie);
  fs.writeFileSync(path.join(folder, name + '.ZAT'), bytes);
  const packed = zlib.gzipSync(bytes, { level: 9 });
  fs.writeFileSync(path.join(folder, name + '.ZAT.gz'), packed);
  if (fs.existsSync(own)) {
    fs.copyFileSync(own, path.join(folder, name + '.json'));
    return { name, bytes: bytes.length, packedBytes: packed.length };
  }
  const zattool = process.env.ZATTOOL || 'build/zattool/zattool';
  const said = execFileSync(zattool, ['check', movie], { encoding: 'utf8' });
  const turns = Number(/whole, (\d+) turns?/.exec(said)?.[1]);
  if (!turns) throw new Error(movie + ' is not whole: ' + said);
  const description = {
    format_version: 1,
    name,
    movie: name + '.ZAT',
    packed: name + '.ZAT.gz',
    poster: name + '.png',
    page: name + '.html',
    turns,
    bytes: bytes.length,
    packed_bytes: packed.length,
  };
  fs.writeFileSync(path.join(folder, name + '.json'), JSON.stringify(description));
  return { name, bytes: bytes.length, packedBytes: packed.length };
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zat-first-picture-'));
const described = movies.map((movie) => describe(movie, folder));

// In the page, from its first moment: the moments (since the navigation's
// start) the canvas first showed the revision screen and the map.
function watchCanvas() {
  window.firstPicture = { revision: null, count: null, map: null };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let looking = false;
  const look = (context) => {
    looking = false;
    const seen = window.firstPicture;
    if (seen.map !== null) return;
    const now = performance.now();
    const pixels = context.getImageData(0, 0, 256, 200).data;
    let lit = false;
    for (let i = 0; i < pixels.length && !lit; i += 4) {
      lit = pixels[i] !== 0 || pixels[i + 1] !== 0 || pixels[i + 2] !== 0;
    }
    if (!lit) return;
    if (document.body.dataset.turn === undefined) {
      if (seen.revision === null) seen.revision = now;
    } else {
      seen.map = now;
    }
  };
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    if (!looking && window.firstPicture.map === null) {
      looking = true;
      queueMicrotask(() => look(this));
    }
    return result;
  };
  const counted = setInterval(() => {
    if (document.body?.dataset.turn === undefined) return;
    window.firstPicture.count = performance.now();
    clearInterval(counted);
  }, 10);
}

async function measure(browser, server, file, phone) {
  const url = `${server.url}/?movie=${file}`;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (phone) {
    await emulateSlowPhone(page);
  } else {
    await page.setViewport({ width: 1280, height: 800 });
  }
  await page.evaluateOnNewDocument(watchCanvas);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const timeout = 240000;
  await page.waitForFunction(() => (window.firstPicture?.revision ?? null) !== null, {
    timeout,
    polling: 20,
  });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.firstPicture.map !== null, { timeout, polling: 50 });
  const seen = await page.evaluate(() => window.firstPicture);
  // The movie's response ended: its resource timing's end.
  seen.arrived = await page.evaluate(async (movie) => {
    for (;;) {
      const entry = performance
        .getEntriesByType('resource')
        .find((e) => new URL(e.name).pathname.endsWith('/' + movie));
      if (entry) return entry.responseEnd;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }, file);
  const state = await page.evaluate(() => document.body.dataset.state);
  // What came over the network: the page, its files and the movie.
  const bytes = await page.evaluate(() =>
    [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .map((e) => e.transferSize)
      .reduce((a, b) => a + b, 0),
  );
  await new Promise((resolve) => setTimeout(resolve, 500));
  await context.close();
  return { ...seen, bytes, state };
}

const median = (values) => {
  const known = values.filter((v) => v !== null).sort((a, b) => a - b);
  return known.length === 0 ? null : known[known.length >> 1];
};
const seconds = (ms) => (ms === null ? '   -  ' : (ms / 1000).toFixed(2).padStart(6) + ' s');

const pageFiles = new Map(
  fs
    .readdirSync(pageFolder)
    .map((file) => [
      '/' + file,
      zlib.gzipSync(fs.readFileSync(path.join(pageFolder, file)), { level: 9 }),
    ]),
);
pageFiles.set('/', pageFiles.get('/index.html'));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
const compressed = (request, response, pathname) => {
  const packed = pageFiles.get(pathname);
  if (!compressPage || packed === undefined) return false;
  response.writeHead(200, {
    'Content-Type': (TYPES[path.extname(pathname)] || 'text/html') + '; charset=utf-8',
    'Content-Encoding': 'gzip',
    'Content-Length': packed.length,
    'Cache-Control': 'no-store',
  });
  response.end(packed);
  return true;
};
const server = await servePage([path.resolve(pageFolder), folder], compressed);
const browser = await launchBrowser();
try {
  for (const movie of described) {
    for (const [form, file] of [
      ['packed', movie.name + '.ZAT.gz'],
      ['raw', movie.name + '.ZAT'],
    ]) {
      for (const phone of devices) {
        const results = [];
        for (let run = 0; run < runs; ++run) {
          results.push(await measure(browser, server, file, phone));
        }
        const pick = (key) => median(results.map((r) => r[key]));
        console.log(
          `${movie.name} (${(movie.bytes / 1048576).toFixed(2)} MB, packed ` +
            `${(movie.packedBytes / 1048576).toFixed(2)} MB) ${form.padEnd(6)} ` +
            `${phone ? 'Pixel 5, Slow 4G, 4x CPU' : 'desktop                 '}: ` +
            `revision ${seconds(pick('revision'))}, count ${seconds(pick('count'))}, ` +
            `map ${seconds(pick('map'))}, whole ${seconds(pick('arrived'))}, ` +
            `${(pick('bytes') / 1048576).toFixed(2)} MB on the wire`,
        );
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
