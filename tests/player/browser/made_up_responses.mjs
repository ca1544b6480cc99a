// Responses made up for the page's loading tests, served beside the files:
//   /zeros/length/<bytes>/<name>  zeros, said by Content-Length to be <bytes>
//   /zeros/endless/<name>         zeros, chunked, without end
//   /halves/<file>                a served file in two halves 300 ms apart,
//   /halves-unsized/<file>        with Content-Length, and chunked without
//   /no-ranges/<file>             a served file whole, whatever range is asked
//                                 (a server that does not do ranges)
//   /held/<bytes>/<file>          a served file's first <bytes> at once, with
//                                 Content-Length, the rest once release(path)
//                                 is called; other files under it (a movie's
//                                 description) come whole
// The zeros are never a movie: the page must refuse them before it looks.
// They are written only as fast as the browser takes them, so that a
// response the browser stops reading costs nothing more here.
import fs from 'node:fs';

const ZEROS = Buffer.alloc(64 * 1024);
const HALVES_PAUSE_MS = 300;

// A handler for servePage: answers the made-up paths and notes in `served`,
// by path, each response's {sent: bytes written, cut: whether the browser
// closed it before its end}; other paths it leaves alone (false).
export function madeUpResponses(findFile) {
  const served = {};
  const open = new Set();
  const held = new Map(); // path: what sends the rest
  const handle = (request, response, pathname) => {
    let match;
    let file;
    if ((match = /^\/zeros\/length\/(\d+)\/[^/]+$/.exec(pathname))) {
      const length = Number(match[1]);
      response.writeHead(200, {
        'Content-Type': 'application/octet-stream',
        'Content-Length': length,
      });
      writeZeros(response, length, track(pathname, response));
    } else if (/^\/zeros\/endless\/[^/]+$/.test(pathname)) {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      writeZeros(response, Infinity, track(pathname, response));
    } else if (
      (match = /^\/halves(-unsized)?(\/.+)$/.exec(pathname)) &&
      (file = findFile(match[2])) !== null
    ) {
      const bytes = fs.readFileSync(file);
      const headers = { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' };
      if (!match[1]) headers['Content-Length'] = bytes.length;
      response.writeHead(200, headers);
      const note = track(pathname, response);
      const half = bytes.length >> 1;
      response.write(bytes.subarray(0, half));
      note.sent = half;
      setTimeout(() => {
        response.end(bytes.subarray(half));
        note.sent = bytes.length;
      }, HALVES_PAUSE_MS);
    } else if (
      (match = /^\/held\/(\d+)(\/.+)$/.exec(pathname)) &&
      (file = findFile(match[2])) !== null
    ) {
      const bytes = fs.readFileSync(file);
      const headers = { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' };
      if (!/\.zat(\.gz)?$/i.test(file)) {
        response.writeHead(200, headers);
        response.end(bytes);
        return true;
      }
      response.writeHead(200, { ...headers, 'Content-Length': bytes.length });
      const note = track(pathname, response);
      const first = Math.min(Number(match[1]), bytes.length);
      response.write(bytes.subarray(0, first));
      note.sent = first;
      held.set(pathname, () => {
        response.end(bytes.subarray(first));
        note.sent = bytes.length;
      });
    } else if (
      (match = /^\/no-ranges(\/.+)$/.exec(pathname)) &&
      (file = findFile(match[1])) !== null
    ) {
      const bytes = fs.readFileSync(file);
      response.writeHead(200, {
        'Content-Type': 'application/octet-stream',
        'Cache-Control': 'no-store',
        'Content-Length': bytes.length,
      });
      const note = track(pathname, response);
      response.end(bytes);
      note.sent = bytes.length;
    } else {
      return false;
    }
    return true;
  };
  const track = (pathname, response) => {
    const note = { sent: 0, cut: false };
    served[pathname] = note;
    open.add(response);
    response.on('close', () => {
      note.cut = !response.writableFinished;
      open.delete(response);
    });
    return note;
  };
  // Resolves once every made-up response has ended or been closed, or
  // after timeoutMs: a browser that stopped reading may close it late.
  const settled = async (timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    while (open.size > 0 && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 50));
  };
  // Sends the rest of a held response; false when none waits at that path.
  const release = (pathname) => {
    const rest = held.get(pathname);
    held.delete(pathname);
    rest?.();
    return rest !== undefined;
  };
  return { handle, served, settled, release };
}

function writeZeros(response, length, note) {
  const more = () => {
    while (!response.destroyed && note.sent < length) {
      const chunk = ZEROS.subarray(0, Math.min(ZEROS.length, length - note.sent));
      note.sent += chunk.length;
      if (!response.write(chunk)) {
        response.once('drain', more);
        return;
      }
    }
    if (note.sent >= length) response.end();
  };
  more();
}
