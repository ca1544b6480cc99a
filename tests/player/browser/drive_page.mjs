// Drives zatplay's web page in Debian's chromium, for the player's browser
// tests: serves the page and the test's files on 127.0.0.1, opens the page,
// runs a script of steps and prints what it saw as one JSON object.
//
//   node drive_page.mjs <script.json>
//
// The script: {"roots": [folders served, first match wins],
//              "viewport": [width, height], "steps": [...]} with the steps
//   {"open": "/?movie=x.ZAT"}                       the page, on the server
//   {"waitState": "running", "timeoutMs": 30000}    document.body.dataset.state
//   {"pause": 500}                                  milliseconds
//   {"key": "Enter"} {"keyDown": "Escape"}          puppeteer's key names
//   {"chord": ["Alt", "Enter"]}                     held down in order, let go
//   {"click": [column, row], "button": "left"}      a picture pixel's centre
//   {"matchPicture": ["a.rgb", ...], "timeoutMs": 10000}
//        until the canvas (320 x 200 RGB) equals one of the files, or time is up;
//        with "saveAs": "shown.rgb" the canvas as it was last seen is written too
//   {"clickElement": "#again"}                      an element of the page
//   {"upload": "movie.ZAT"}                         a file given to the file picker
//   {"notePanel": "name"}                           the panel's text now, as notes.name
//   {"screenshot": "page.png"}                      for a person to look at
// The result: {"state", "exitCode", "title", "panel", "canvas" (its place
// on the page), "viewport", "fullScreen", "keys" (each key that reached the
// page, and whether the page kept it from the browser), "differences" (of
// the last matchPicture, one count of differing pixels per file),
// "matched", "notes", "errors"}.
import fs from 'node:fs';
import {launchBrowser, servePage} from './page_support.mjs';

const script = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const result = {errors: []};
const server = await servePage(script.roots);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  const [width, height] = script.viewport || [960, 720];
  await page.setViewport({width, height});
  page.on('pageerror', (error) => result.errors.push(String(error)));
  // Every key that reached the page, and whether the page kept it from the
  // browser (read once the event's dispatch is over).
  await page.evaluateOnNewDocument(() => {
    window.drivenKeys = [];
    window.addEventListener('keydown', (event) => {
      setTimeout(() => window.drivenKeys.push({key: event.key, prevented: event.defaultPrevented}), 0);
    });
  });
  for (const step of script.steps) await runStep(page, step);
  Object.assign(result, await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return {
      state: document.body.dataset.state,
      exitCode: document.body.dataset.exitCode ?? null,
      title: document.title,
      panel: document.getElementById('panel').hidden ? '' : document.getElementById('panel').innerText,
      canvas: {left: rect.left, top: rect.top, width: rect.width, height: rect.height},
      viewport: [window.innerWidth, window.innerHeight],
      fullScreen: document.fullscreenElement !== null,
      keys: window.drivenKeys,
    };
  }));
} catch (error) {
  result.errors.push(String(error && error.stack || error));
} finally {
  await browser.close();
  server.close();
}
process.stdout.write(JSON.stringify(result) + '\n');

async function runStep(page, step) {
  if (step.open !== undefined) {
    await page.goto(server.url + step.open);
  } else if (step.waitState !== undefined) {
    await page.waitForFunction((state) => document.body.dataset.state === state,
                               {timeout: step.timeoutMs || 30000, polling: 50}, step.waitState);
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
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    const [column, row] = step.click;
    await page.mouse.click(rect.left + (column + 0.5) * rect.width / 320,
                           rect.top + (row + 0.5) * rect.height / 200, {button: step.button || 'left'});
  } else if (step.clickElement !== undefined) {
    await page.click(step.clickElement);
  } else if (step.upload !== undefined) {
    const picker = await page.$('#picker');
    await picker.uploadFile(step.upload);
  } else if (step.notePanel !== undefined) {
    result.notes = result.notes || {};
    result.notes[step.notePanel] = await page.evaluate(() => document.getElementById('panel').innerText);
  } else if (step.screenshot !== undefined) {
    await page.screenshot({path: step.screenshot});
  } else if (step.matchPicture !== undefined) {
    const shown = await matchPicture(page, step.matchPicture.map((file) => fs.readFileSync(file)),
                                     step.timeoutMs || 10000);
    if (step.saveAs) fs.writeFileSync(step.saveAs, shown);
  } else {
    throw new Error('unknown step ' + JSON.stringify(step));
  }
}

async function matchPicture(page, wanted, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  result.matched = false;
  for (;;) {
    const shown = Buffer.from(await page.evaluate(canvasRgb), 'base64');
    result.differences = wanted.map((picture) => differingPixels(shown, picture));
    result.matched = result.differences.includes(0);
    if (result.matched || Date.now() > deadline) return shown;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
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

function differingPixels(a, b) {
  if (a.length !== b.length) return a.length / 3;
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}
