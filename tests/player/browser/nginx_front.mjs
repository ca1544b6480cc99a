// Debian's nginx, run as the test's user with a prefix and a port of its
// own (nginx.conf.in, which the site's C++ tests fill in too): it serves
// the test's folders as files, with nginx's own headers (Last-Modified,
// ETag, ranges, no Cache-Control), and hands every path that names no file
// to the node server behind it, unbuffered, so that a made-up response
// comes as the node server times it.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

export const NGINX = '/usr/sbin/nginx';

export function nginxInstalled() {
  return fs.existsSync(NGINX);
}

// The configuration: nginx.conf.in with its blanks filled.
export function nginxConfig(prefix, port, serverLines) {
  const template = fs.readFileSync(new URL('./nginx.conf.in', import.meta.url), 'utf8');
  return template
    .replaceAll('@PREFIX@', prefix)
    .replaceAll('@USER@', process.getuid?.() === 0 ? 'user root;' : '') // its workers read the test's folders
    .replaceAll('@PORT@', String(port))
    .replaceAll('@SERVER@', serverLines);
}

// The server block: each folder in turn (the first that has the file
// wins; a path ending in / is its index.html), then the node server.
export function frontLines(roots, backendUrl) {
  const lines = [];
  roots.forEach((root, i) => {
    const next = i + 1 < roots.length ? '@root' + (i + 1) : '@backend';
    lines.push(
      (i === 0 ? 'location / {' : 'location @root' + i + ' {') +
        ' root ' +
        path.resolve(root) +
        '; try_files $uri ${uri}index.html ' +
        next +
        '; }',
    );
  });
  lines.push(
    'location @backend { proxy_pass ' +
      backendUrl +
      '; proxy_http_version 1.1; proxy_buffering off; }',
  );
  return lines.join('\n');
}

// A port of 127.0.0.1 that nothing listens on now: nginx takes no port 0.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts nginx with the server block's lines; resolves to {url, close()}.
// Another program may take the free port first: then it tries another.
export async function startNginx(serverLines) {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'zat-nginx-'));
  const config = path.join(prefix, 'nginx.conf');
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    fs.writeFileSync(config, nginxConfig(prefix, port, serverLines));
    try {
      execFileSync(NGINX, ['-p', prefix, '-e', path.join(prefix, 'error.log'), '-c', config], {
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      return { url: 'http://127.0.0.1:' + port, close: () => stopNginx(prefix) };
    } catch (error) {
      const told = String(error.stderr || error.message);
      if (attempt < 5 && /in use/.test(told)) continue;
      fs.rmSync(prefix, { recursive: true, force: true });
      throw new Error('nginx did not start: ' + told);
    }
  }
}

// Stops it at once (TERM, as its connections are the test's own) and
// resolves once its master has gone, which removes its pid file.
async function stopNginx(prefix) {
  const pidFile = path.join(prefix, 'nginx.pid');
  try {
    process.kill(Number(fs.readFileSync(pidFile, 'utf8')), 'SIGTERM');
    const deadline = Date.now() + 5000;
    while (fs.existsSync(pidFile) && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 5));
  } finally {
    fs.rmSync(prefix, { recursive: true, force: true });
  }
}
