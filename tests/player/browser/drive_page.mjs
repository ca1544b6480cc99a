// Drives zatplay's web page in Debian's chromium, for the player's browser
// tests: serves the page and the test's files on 127.0.0.1, opens the page,
// runs a script of steps and prints what it saw as one JSON object. Beside
// the files it serves the made-up responses of made_up_responses.mjs. The
// files come from Debian's nginx where it is installed, as a host's site
// serves them (nginx_front.mjs), the made-up responses through it from the
// node server; without nginx the node server serves all (and in CI, where
// the environment has CI set, that is an error).
//
//   node drive_page.mjs <script.json>
//
// The script: {"roots": [folders served, first match wins],
//              "viewport": [width, height], "reducedMotion": true (the
//              reader asks for reduced motion), "steps": [...]} with the steps
//              ("origin": "http://127.0.0.1:8080" opens pages on that server
//              instead; "device": "Pixel 7" emulates one of puppeteer's
//              KnownDevices instead of the viewport)
//   {"open": "/?movie=x.ZAT"}                       the page, on the server
//   {"transfers": "name"}                           notes.name: every response since the last
//                                                   such step: {path, status, bytes (on the wire),
//                                                   cached (no request went out), cacheControl,
//                                                   contentType, contentEncoding}
//   {"targets": "name"}                             notes.name: {"text", "links": each link's and button's
//                                                   {text, width, height}, "times": each time
//                                                   element's {text, lines}}
//   {"openFile": "index.html"}                      a file of the first root (or a whole path), from the disk
//   {"waitTurn": 5, "timeoutMs": 10000}             document.body.dataset.turn
//   {"history": -1}                                 Back (-1) or Forward (1)
//   {"scrub": 7}                                    the timeline's scrubber dragged to a turn and let go
//   {"savedPicture": "saved.rgb", "timeoutMs": 5000}
//        the picture the page last saved, as 320 x 200 RGB (its name in downloads)
//   {"waitState": "running", "timeoutMs": 30000}    document.body.dataset.state
//   {"pause": 500}                                  milliseconds
//   {"waitPanel": "text", "timeoutMs": 10000}       until the panel shows the text
//   {"waitCut": "/zeros/endless/x.ZAT", "timeoutMs": 5000}
//        until the browser has closed that made-up response before its end
//   {"release": "/held/100/x.ZAT"}                  the rest of that held made-up response
//   {"canvasPictures": ["a.rgb", "b.rgb"]}
//        the canvas (320 x 200 RGB) now, and after a key that the player does
//        nothing with ("nudge", x unless given): in both phases of its
//        palette's blink, or twice the same where nothing shown blinks
//   {"key": "Enter"} {"keyDown": "Escape"}          puppeteer's key names
//   {"chord": ["Alt", "Enter"]}                     held down in order, let go
//   {"click": [column, row], "button": "left"}      a picture pixel's centre
//   {"matchPicture": ["a.rgb", ...], "timeoutMs": 10000}
//        until the canvas (320 x 200 RGB) equals one of the files, or time is up;
//        with "saveAs": "shown.rgb" the canvas as it was last seen is written too;
//        with "onScreen": true the picture is read from a screenshot of the page
//   {"clickElement": "#again"}                      an element of the page
//   {"select": ["#speed", "10"]}                    a select's option chosen, as a user does
//   {"tapPage": [x, y]}                             a finger's tap on the page at CSS pixel (x, y)
//   {"select": ["#race", "3"]}                      a choice of a select element
//   {"canvas": "shown.rgb"}                         the canvas now, as 320 x 200 RGB
//   {"waitImage": "img[src='a.png']", "timeoutMs": 10000}  until that picture has loaded
//   {"waitText": ["#new-turns", "text"], "timeoutMs": 10000}
//        until the element shows and its text holds the text
//   {"waitAddress": "&step=3", "timeoutMs": 10000}  until the page's address holds the text
//   {"run": ["program", "argument", ...]}            a program run to its end (no shell), in
//                                                   the driver's folder; a failure fails the step
//   {"upload": "movie.ZAT"}                         a file given to the file picker
//   {"drop": "/movie.ZAT"}                          a file from the server dropped on the page
//   {"note": "name"}                                notes.name: {"state", "panel", "fullScreen", "messages",
//                                                   "turn", "turns", "address", "notice", "newTurns", "help",
//                                                   "images" (src, natural width), "layout", "story",
//                                                   "turnText", "speed", "copied" (the last text the page
//                                                   put on the clipboard), "race", "focus", "since", "overlay"} now;
//                                                   story: {"turn", "events", "untold", "holdings", "marks"},
//                                                   each event, count of events not shown, race row and mark
//                                                   its data attributes and text (null off the player's page);
//                                                   overlay: each mark's data attributes, class and centre
//                                                   on the page (x, y)
//   {"screenshot": "page.png"}                      for a person to look at
//   and the pointer and touch steps of input_steps.mjs, the keyboard, axe
//   and phone steps of access_steps.mjs.
// The result: {"state", "exitCode", "title", "panel", "canvas" (its place
// on the page), "viewport", "fullScreen", "keys" (each key that reached the
// page, and whether the page kept it from the browser), "differences" (of
// the last matchPicture, one count of differing pixels per file),
// "downloads" (the names of the files the page saved),
// "matched" (every matchPicture found its picture), "messages" (every text
// that the page's message showed, in order, since the page was opened),
// "served" (the made-up responses' notes, once the browser has closed them
// or five seconds have passed), "server" (what served the pages: "nginx",
// "node", or "origin" when the script names one), "notes", "errors"}.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import zlib from 'node:zlib';
import { runAccessStep } from './access_steps.mjs';
import { prepareInputSteps, runInputStep } from './input_steps.mjs';
import { madeUpResponses } from './made_up_responses.mjs';
import { KnownDevices } from 'puppeteer-core';
import { NGINX, frontLines, nginxInstalled, startNginx } from './nginx_front.mjs';
import { findFile, launchBrowser, servePage, watchTransfers } from './page_support.mjs';

const script = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const result = { errors: [] };
// Phones that this puppeteer's KnownDevices does not know yet.
const MORE_DEVICES = {
  'Pixel 7': {
    userAgent:
      'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/116.0.0.0 Mobile Safari/537.36',
    viewport: {
      width: 412,
      height: 915,
      deviceScaleFactor: 2.625,
      isMobile: true,
      hasTouch: true,
      isLandscape: false,
    },
  },
};
// Every response the page got, as the browser's network layer tells it.
const transfers = [];
const madeUp = madeUpResponses((pathname) => findFile(script.roots, pathname));
const backend = await servePage(script.roots, madeUp.handle);
let server = backend;
result.server = 'node';
if (script.origin) {
  result.server = 'origin';
} else if (nginxInstalled()) {
  server = await startNginx(frontLines(script.roots, backend.url));
  result.server = 'nginx';
} else if (process.env.CI) {
  result.errors.push('no nginx at ' + NGINX + ': tools/install-browser-tests.sh installs it');
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  const [width, height] = script.viewport || [960, 720];
  // "mobile": a phone's screen, touch and all.
  if (script.device) await page.emulate(KnownDevices[script.device] || MORE_DEVICES[script.device]);
  else
    await page.setViewport({ width, height, isMobile: !!script.mobile, hasTouch: !!script.mobile });
  if (script.reducedMotion) {
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  }
  await watchTransfers(page, transfers);
  page.on('pageerror', (error) => result.errors.push(String(error)));
  await prepareInputSteps(page);
  // Every key that reached the page, and whether the page kept it from the
  // browser (read once the event's dispatch is over).
  await page.evaluateOnNewDocument(() => {
    window.drivenKeys = [];
    // Heard first (before the page's own listeners, which may stop the event).
    window.addEventListener(
      'keydown',
      (event) => {
        setTimeout(
          () => window.drivenKeys.push({ key: event.key, prevented: event.defaultPrevented }),
          0,
        );
      },
      true,
    );
    // Every file the page saves, by name, with its bytes as base64.
    window.drivenDownloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      const saved = { name: this.download, base64: null };
      window.drivenDownloads.push(saved);
      fetch(this.href)
        .then((response) => response.arrayBuffer())
        .then((buffer) => {
          let text = '';
          for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
          saved.base64 = btoa(text);
        });
    };
    // Every text the page puts on the clipboard.
    window.drivenClipboard = [];
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: async (text) => window.drivenClipboard.push(text) },
    });
    // Every text the message shows, also one that the next replaces at once.
    window.drivenMessages = [];
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.target.id !== 'message') continue;
        for (const node of record.addedNodes) window.drivenMessages.push(node.textContent);
      }
    }).observe(document, { childList: true, subtree: true });
  });
  for (const step of script.steps) {
    try {
      await runStep(page, step);
    } catch (error) {
      error.message = 'step ' + JSON.stringify(step) + ': ' + error.message;
      throw error;
    }
  }
  result.downloads = await page.evaluate(() => window.drivenDownloads.map((saved) => saved.name));
  Object.assign(result, await page.evaluate(pageNow));
  Object.assign(
    result,
    await page.evaluate(() => {
      const screen = document.getElementById('screen');
      const rect = screen ? screen.getBoundingClientRect() : {};
      return {
        state: document.body.dataset.state,
        exitCode: document.body.dataset.exitCode ?? null,
        title: document.title,
        panel:
          document.getElementById('panel')?.hidden !== false
            ? ''
            : document.getElementById('panel').innerText,
        canvas: { left: rect.left, top: rect.top, width: rect.width, height: rect.height },
        viewport: [window.innerWidth, window.innerHeight],
        fullScreen: document.fullscreenElement !== null,
        keys: window.drivenKeys,
        messages: window.drivenMessages,
      };
    }),
  );
} catch (error) {
  result.errors.push(String((error && error.stack) || error));
} finally {
  await madeUp.settled(5000);
  result.served = madeUp.served;
  await browser.close();
  if (server !== backend) await server.close();
  backend.close();
}
process.stdout.write(JSON.stringify(result) + '\n');

async function runStep(page, step) {
  if ((await runInputStep(page, step, result)) || (await runAccessStep(page, step, result))) {
    // a pointer, touch, keyboard, axe or phone step
  } else if (step.open !== undefined) {
    await page.goto((script.origin || server.url) + step.open);
  } else if (step.transfers !== undefined) {
    result.notes = result.notes || {};
    result.notes[step.transfers] = transfers.splice(0).filter((transfer) => transfer.done);
  } else if (step.targets !== undefined) {
    result.notes = result.notes || {};
    result.notes[step.targets] = await page.evaluate(() => ({
      text: document.body.innerText,
      links: [...document.querySelectorAll('a, button')].map((element) => {
        const r = element.getBoundingClientRect();
        return { text: element.textContent.trim(), width: r.width, height: r.height };
      }),
      times: [...document.querySelectorAll('time')].map((element) => ({
        text: element.textContent,
        lines: new Set([...element.getClientRects()].map((r) => Math.round(r.top))).size,
      })),
    }));
  } else if (step.openFile !== undefined) {
    const file = step.openFile.startsWith('/')
      ? step.openFile
      : script.roots[0] + '/' + step.openFile;
    await page.goto('file://' + file);
  } else if (step.waitTurn !== undefined) {
    await page.waitForFunction(
      (turn) => document.body.dataset.turn === turn,
      { timeout: step.timeoutMs || 10000, polling: 50 },
      String(step.waitTurn),
    );
  } else if (step.history !== undefined) {
    await page.evaluate((delta) => history.go(delta), step.history);
  } else if (step.scrub !== undefined) {
    await page.evaluate((turn) => {
      const scrubber = document.getElementById('scrubber');
      scrubber.value = String(turn);
      scrubber.dispatchEvent(new Event('input', { bubbles: true }));
      scrubber.dispatchEvent(new Event('change', { bubbles: true }));
    }, step.scrub);
  } else if (step.savedPicture !== undefined) {
    await page.waitForFunction(() => window.drivenDownloads.at(-1)?.base64 != null, {
      timeout: step.timeoutMs || 5000,
      polling: 50,
    });
    const png = Buffer.from(
      await page.evaluate(() => window.drivenDownloads.at(-1).base64),
      'base64',
    );
    const picture = decodePng(png);
    const rgb = Buffer.alloc(picture.width * picture.height * 3);
    for (let i = 0; i < picture.width * picture.height; ++i)
      picture.rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
    fs.writeFileSync(step.savedPicture, rgb);
  } else if (step.waitState !== undefined) {
    await page.waitForFunction(
      (state) => document.body.dataset.state === state,
      { timeout: step.timeoutMs || 30000, polling: 50 },
      step.waitState,
    );
  } else if (step.waitPanel !== undefined) {
    await page.waitForFunction(
      (text) =>
        !document.getElementById('panel').hidden &&
        document.getElementById('panel').innerText.includes(text),
      { timeout: step.timeoutMs || 10000, polling: 50 },
      step.waitPanel,
    );
  } else if (step.waitCut !== undefined) {
    const deadline = Date.now() + (step.timeoutMs || 5000);
    while (!madeUp.served[step.waitCut]?.cut) {
      if (Date.now() > deadline) throw new Error('the browser did not close ' + step.waitCut);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  } else if (step.release !== undefined) {
    if (!madeUp.release(step.release)) throw new Error('nothing held at ' + step.release);
  } else if (step.canvasPictures !== undefined) {
    // A paused player's palette blinks only with its passes: the key
    // (one the player does nothing with) makes one.
    const read = async () => Buffer.from(await page.evaluate(canvasRgb), 'base64');
    fs.writeFileSync(step.canvasPictures[0], await read());
    await page.keyboard.press(step.nudge || 'x');
    await new Promise((resolve) => setTimeout(resolve, 250));
    fs.writeFileSync(step.canvasPictures[1], await read());
  } else if (step.pause !== undefined) {
    await new Promise((resolve) => setTimeout(resolve, step.pause));
  } else if (step.key !== undefined) {
    await page.keyboard.press(step.key);
  } else if (step.keyDown !== undefined) {
    await page.keyboard.down(step.keyDown);
  } else if (step.chord !== undefined) {
    for (const key of step.chord) await page.keyboard.down(key);
    for (const key of [...step.chord].reverse()) await page.keyboard.up(key);
  } else if (step.click !== undefined) {
    const rect = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const [column, row] = step.click;
    await page.mouse.click(
      rect.left + ((column + 0.5) * rect.width) / 320,
      rect.top + ((row + 0.5) * rect.height) / 200,
      { button: step.button || 'left' },
    );
  } else if (step.clickElement !== undefined) {
    await page.click(step.clickElement);
  } else if (step.select !== undefined) {
    await page.select(step.select[0], step.select[1]);
  } else if (step.tapPage !== undefined) {
    await page.touchscreen.tap(step.tapPage[0], step.tapPage[1]);
  } else if (step.canvas !== undefined) {
    fs.writeFileSync(step.canvas, Buffer.from(await page.evaluate(canvasRgb), 'base64'));
  } else if (step.waitImage !== undefined) {
    await page.waitForFunction(
      (selector) => {
        const image = document.querySelector(selector);
        return image !== null && image.complete && image.naturalWidth > 0;
      },
      { timeout: step.timeoutMs || 10000, polling: 50 },
      step.waitImage,
    );
  } else if (step.waitText !== undefined) {
    const [selector, text] = step.waitText;
    await page.waitForFunction(
      (selector, text) => {
        const element = document.querySelector(selector);
        return element !== null && !element.hidden && element.textContent.includes(text);
      },
      { timeout: step.timeoutMs || 10000, polling: 50 },
      selector,
      text,
    );
  } else if (step.waitAddress !== undefined) {
    await page.waitForFunction(
      (text) => location.href.includes(text),
      {
        timeout: step.timeoutMs || 10000,
        polling: 50,
      },
      step.waitAddress,
    );
  } else if (step.run !== undefined) {
    execFileSync(step.run[0], step.run.slice(1), { stdio: ['ignore', 'ignore', 'inherit'] });
  } else if (step.drop !== undefined) {
    // A file dropped on the page: the bytes from the server, as a file of that name.
    await page.evaluate(async (address) => {
      const bytes = await (await fetch(address)).arrayBuffer();
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], address.split('/').pop()));
      document.body.dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }),
      );
    }, step.drop);
  } else if (step.upload !== undefined) {
    const picker = await page.$('#picker');
    await picker.uploadFile(step.upload);
  } else if (step.note !== undefined) {
    result.notes = result.notes || {};
    result.notes[step.note] = await page.evaluate(pageNow);
  } else if (step.screenshot !== undefined) {
    await page.screenshot({ path: step.screenshot });
  } else if (step.matchPicture !== undefined) {
    const wanted = step.matchPicture.map((file) => fs.readFileSync(file));
    const read = step.onScreen
      ? () => pictureOnScreen(page)
      : async () => Buffer.from(await page.evaluate(canvasRgb), 'base64');
    const shown = await matchPicture(read, wanted, step.timeoutMs || 10000);
    if (step.saveAs) fs.writeFileSync(step.saveAs, shown);
  } else {
    throw new Error('unknown step ' + JSON.stringify(step));
  }
}

// Sets result.matched when this and every earlier match found its picture.
async function matchPicture(read, wanted, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const shown = await read();
    result.differences = wanted.map((picture) => differingPixels(shown, picture));
    const matched = result.differences.includes(0);
    if (matched || Date.now() > deadline) {
      result.matched = (result.matched ?? true) && matched;
      return shown;
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// In the page: where it stands, for a note and for the result (on a page
// without the player's elements, such as a site's index, those are empty).
function pageNow() {
  const box = (element) => {
    if (element === null) return null;
    const r = element.getBoundingClientRect();
    return { id: element.id, left: r.left, top: r.top, width: r.width, height: r.height };
  };
  const shown = (element) => element.getClientRects().length > 0;
  // The element's text while it shows, else ''.
  const shownText = (id, property = 'textContent') => {
    const element = document.getElementById(id);
    return element === null || element.hidden ? '' : element[property];
  };
  return {
    state: document.body.dataset.state,
    title: document.title,
    panel: shownText('panel', 'innerText'),
    fullScreen: document.fullscreenElement !== null,
    messages: window.drivenMessages,
    turn: document.body.dataset.turn ?? null,
    turns: document.body.dataset.turns ?? null,
    address: location.href,
    notice: shownText('notice'),
    newTurns: shownText('new-turns'),
    images: [...document.images].map((image) => ({
      src: image.getAttribute('src'),
      width: image.naturalWidth,
    })),
    help: shownText('help', 'innerText'),
    turnText: shownText('turn-text'),
    speed: document.getElementById('speed')?.value ?? null,
    copied: window.drivenClipboard.at(-1) ?? null,
    race: document.body.dataset.race ?? null,
    focus: document.body.dataset.focus ?? null,
    since: shownText('since'),
    overlay: [...document.querySelectorAll('#overlay > *')].map((mark) => {
      const r = mark.getBoundingClientRect();
      return {
        ...mark.dataset,
        className: mark.getAttribute('class'),
        x: r.left + r.width / 2,
        y: r.top + r.height / 2,
      };
    }),
    // The story beside the picture, as the data its elements carry.
    story:
      document.getElementById('story') === null
        ? null
        : {
            turn: document.getElementById('story').dataset.turn ?? null,
            events: [...document.querySelectorAll('#events button.event')].map((e) => ({
              ...e.dataset,
              text: e.textContent,
            })),
            untold: [...document.querySelectorAll('#events li[data-more]')].map((e) => ({
              ...e.dataset,
            })),
            holdings: [...document.querySelectorAll('#holdings-body tr')].map((e) => ({
              ...e.dataset,
              text: e.innerText,
            })),
            marks: [...document.querySelectorAll('#marks .mark')].map((e) => ({
              ...e.dataset,
              text: e.title,
            })),
          },
    // The picture and every control of the page that shows.
    layout: {
      canvas: box(document.getElementById('screen')),
      stage: box(document.getElementById('stage')),
      story: box(document.getElementById('story')),
      timeline: box(document.getElementById('timeline')),
      // The timeline's marks are stops for keys; a finger's target is their
      // strip, where a tap goes to the nearest mark.
      controls: [...document.querySelectorAll('button, input, label')]
        .filter((element) => shown(element) && !element.matches('#marks .mark'))
        .map(box),
    },
  };
}

// In the page: the canvas's 320 x 200 pixels as RGB, base64.
function canvasRgb() {
  const canvas = document.getElementById('screen');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < rgba.length; i += 4) {
    text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
  }
  return btoa(text);
}

// The picture as the page shows it, taken back to 320 x 200 RGB: in a
// screenshot of the page, the colour at the centre of each picture pixel's
// area of the canvas's place on the page.
async function pictureOnScreen(page) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const shot = decodePng(await page.screenshot({ type: 'png' }));
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const sx = Math.floor(rect.left + ((x + 0.5) * rect.width) / 320);
      const sy = Math.floor(rect.top + ((y + 0.5) * rect.height) / 200);
      const from = (sy * shot.width + sx) * 4;
      rgb.set(shot.rgba.subarray(from, from + 3), (y * 320 + x) * 3);
    }
  }
  return rgb;
}

// The 8-bit RGB or RGBA PNG files that chromium's screenshots are, as RGBA.
function decodePng(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('unexpected PNG');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + i] = value & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgba, i * 4, i * channels, i * channels + 3);
  return { width, height, rgba };
}

function differingPixels(a, b) {
  if (a.length !== b.length) return a.length / 3;
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}
