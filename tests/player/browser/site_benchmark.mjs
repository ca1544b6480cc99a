// The published site's benchmark (run by hand, not by ctest): the bytes a
// browser transfers on a first visit to a game and on a second visit after
// one new turn, on Debian's nginx with its own settings and with the
// settings zattool publish writes.
//
//   node tests/player/browser/site_benchmark.mjs <build folder> <page folder> [turns]
//
// for example: node tests/player/browser/site_benchmark.mjs build build-web/web 30
//
// It records the sample game's turns with zat into a folder of its own,
// publishes it, ages the site's files by three hours (a returning player
// comes some time after the last turn), serves it with nginx as this user
// on a free port, and visits the index and the game (to its first map).
// Then it records and publishes one more turn and visits again in the same
// browser. Each visit prints its bytes on the wire, its requests and the
// responses the browser's cache gave without asking.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { startNginx } from './nginx_front.mjs';
import { launchBrowser, watchTransfers } from './page_support.mjs';

const [buildFolder, pageFolder, turnsText] = process.argv.slice(2);
if (!buildFolder || !pageFolder) {
  console.error('usage: node site_benchmark.mjs <build folder> <page folder> [turns]');
  process.exit(2);
}
const turns = Number(turnsText || 30);
const program = (name) => path.resolve(buildFolder, name);
const zat = program('recorder/zat');
const samplegame = program('tools/zat-samplegame');
const zattool = program('zattool/zattool');
const page = path.resolve(pageFolder);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zat-site-benchmark-'));
const run = (file, args) =>
  execFileSync(file, args, { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
const recordTurn = (turn) => {
  run(samplegame, ['--seed', '1', '--turn', String(turn), 'host']);
  run(zat, ['/Whost', 'game1']);
};
const publish = () =>
  run(zattool, ['publish', '--page-dir', page, '--server-config', 'nginx', 'site', 'game1.ZAT']);

async function visit(browserPage, origin, transfers) {
  transfers.length = 0;
  await browserPage.goto(origin + '/');
  await browserPage.waitForSelector("a[href='game1.html'] img");
  await browserPage.click("a[href='game1.html'] img");
  await browserPage.waitForFunction(() => document.body?.dataset.state === 'running', {
    timeout: 30000,
    polling: 50,
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const done = transfers.filter((transfer) => transfer.done);
  return {
    bytes: done.reduce((sum, transfer) => sum + transfer.bytes, 0),
    requests: done.filter((transfer) => !transfer.cached).length,
    cached: done.filter((transfer) => transfer.cached).length,
  };
}

async function measure(what, serverLines) {
  fs.rmSync(path.join(work, 'site'), { recursive: true, force: true });
  for (const file of ['game1.ZAT', 'game1.TMP', 'game1.LCK'])
    fs.rmSync(path.join(work, file), { force: true });
  for (let turn = 1; turn <= turns; ++turn) recordTurn(turn);
  publish();
  run('find', ['site', '-type', 'f', '-exec', 'touch', '-d', '-3 hours', '{}', '+']);
  // nginx as the browser tests run it, serving the site at /.
  const server = await startNginx(`root ${work}/site;\n${serverLines}`);
  const browser = await launchBrowser();
  try {
    const browserPage = await browser.newPage();
    const transfers = [];
    await watchTransfers(browserPage, transfers);
    const first = await visit(browserPage, server.url, transfers);
    recordTurn(turns + 1);
    publish();
    const second = await visit(browserPage, server.url, transfers);
    const movie = fs.statSync(path.join(work, 'site', 'game1.ZAT.gz')).size;
    for (const [name, figures] of [
      ['first visit', first],
      [`second visit, after turn ${turns + 1}`, second],
    ]) {
      console.log(
        `${what}, ${name}: ${(figures.bytes / 1024).toFixed(1)} KB on the wire, ` +
          `${figures.requests} requests, ${figures.cached} from the cache`,
      );
    }
    console.log(
      `${what}: the packed movie of ${turns + 1} turns is ${(movie / 1024).toFixed(1)} KB`,
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

try {
  await measure("nginx's own settings", '');
  await measure('the settings publish writes', `include ${work}/site/zat-site.nginx.conf;`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
