// What the browser test and the browser benchmark share: a static file
// server on 127.0.0.1 and Debian's chromium, headless, under puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer, { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// The file that a path names in the first of the folders that has it, or null.
export function findFile(roots, pathname) {
  const relative = pathname.endsWith('/') ? pathname + 'index.html' : pathname;
  for (const root of roots) {
    const file = path.join(root, path.normalize(relative));
    if (!file.startsWith(path.resolve(root) + path.sep)) continue;
    if (fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  }
  return null;
}

// Serves the files of the folders (the first that has a path wins) on a
// free port of 127.0.0.1; anything else is a 404. A request for the bytes
// from an offset on (Range: bytes=N-, as the page asks a growing movie)
// gets them as a 206, or a 416 when the file holds no byte N, as a static
// web server answers it. Before the files, a
// request goes to answerFirst(request, response, pathname) if given, which
// returns whether it answered. Resolves to {url, close()}.
export function servePage(roots, answerFirst = () => false) {
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (answerFirst(request, response, pathname)) return;
    const file = findFile(roots, pathname);
    if (file !== null) {
      const type = CONTENT_TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
      const headers = {
        'Content-Type': type,
        'Cache-Control': 'no-store',
        'Accept-Ranges': 'bytes',
      };
      const range = /^bytes=(\d+)-$/.exec(request.headers.range || '');
      const size = fs.statSync(file).size;
      if (range === null) {
        response.writeHead(200, headers);
        fs.createReadStream(file).pipe(response);
      } else if (Number(range[1]) >= size) {
        response.writeHead(416, { ...headers, 'Content-Range': 'bytes */' + size });
        response.end();
      } else {
        const start = Number(range[1]);
        response.writeHead(206, {
          ...headers,
          'Content-Range': 'bytes ' + start + '-' + (size - 1) + '/' + size,
          'Content-Length': size - start,
        });
        fs.createReadStream(file, { start }).pipe(response);
      }
      return;
    }
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found\n');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: 'http://127.0.0.1:' + server.address().port, close: () => server.close() });
    });
  });
}

// The browser: ZAT_CHROMIUM, else chromium on PATH, else Debian's.
export function chromiumPath() {
  if (process.env.ZAT_CHROMIUM) return process.env.ZAT_CHROMIUM;
  try {
    return (
      execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() ||
      '/usr/bin/chromium'
    );
  } catch {
    return '/usr/bin/chromium';
  }
}

export function launchBrowser() {
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  // Chromium's sandbox refuses to start as root; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Every response the page gets from now on, pushed onto transfers as it
// comes: {path, status, bytes (on the wire, 0 from the cache), cached,
// cacheControl, contentType, contentEncoding, done (all of it came)}.
export async function watchTransfers(page, transfers) {
  const network = await page.createCDPSession();
  await network.send('Network.enable');
  const byId = new Map();
  const fromCache = new Set();
  network.on('Network.requestServedFromCache', ({ requestId }) => fromCache.add(requestId));
  network.on('Network.responseReceived', ({ requestId, response }) => {
    // The WebAssembly inside zatplay.js comes as a data: address, from no server.
    if (!response.url.startsWith('http')) return;
    const header = (name) => {
      const key = Object.keys(response.headers).find((k) => k.toLowerCase() === name);
      return key === undefined ? null : response.headers[key];
    };
    const transfer = {
      path: new URL(response.url).pathname,
      status: response.status,
      bytes: 0,
      cached: fromCache.has(requestId) || !!response.fromDiskCache,
      cacheControl: header('cache-control'),
      contentType: header('content-type'),
      contentEncoding: header('content-encoding'),
      done: false,
    };
    byId.set(requestId, transfer);
    transfers.push(transfer);
  });
  network.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
    const transfer = byId.get(requestId);
    if (!transfer) return;
    transfer.cached ||= fromCache.has(requestId);
    transfer.bytes = transfer.cached ? 0 : encodedDataLength;
    transfer.done = true;
  });
}

// A phone as the page's aims have it: Pixel 5 (puppeteer knows no Pixel 7),
// Slow 4G, four times slower CPU.
export async function emulateSlowPhone(page) {
  await page.emulate(KnownDevices['Pixel 5']);
  await page.emulateNetworkConditions(PredefinedNetworkConditions['Slow 4G']);
  await page.emulateCPUThrottling(4);
}
