// The keyboard, assistive-technology and phone steps of drive_page.mjs:
//   {"emulate": "iPhone 13 landscape"}            one of puppeteer's KnownDevices, before "open"
//   {"axe": "name"}                               result.axe.name: axe-core's violations on the page
//                                                 now, each {id, impact, targets}; with the check that
//                                                 a visible label is in the accessible name, which axe
//                                                 leaves off by default
//   {"tabTo": "#copy-link", "max": 80, "shift": false}
//        Tab (or Shift+Tab) until that element has the focus, or the step fails;
//        result.tabs: the presses it took, one entry a step
//   {"tabWalk": "name", "max": 120}               result.walks.name: the focused element after each
//                                                 Tab until the focus comes back to the first
//   {"tap": "#selector"}                          a finger's tap on the element's centre
//   {"evaluate": "name", "expression": "..."}     result.evaluated.name: the expression's value in the page
//   {"grantClipboard": true}                      the page's origin may write the clipboard
//   {"answerDialogs": true}                       from now on every dialog (a prompt) is
//                                                 dismissed, its message in result.dialogs
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { KnownDevices } from 'puppeteer-core';

const require = createRequire(import.meta.url);

// Phones that puppeteer's list lacks, as Chrome's device toolbar has them.
const PIXEL_7_AGENT =
  'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 ' +
  '(KHTML, like Gecko) Chrome/116.0.0.0 Mobile Safari/537.36';
const PHONE = { deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const MORE_DEVICES = {
  'Pixel 7': {
    userAgent: PIXEL_7_AGENT,
    viewport: { ...PHONE, width: 412, height: 915, isLandscape: false },
  },
  'Pixel 7 landscape': {
    userAgent: PIXEL_7_AGENT,
    viewport: { ...PHONE, width: 915, height: 412, isLandscape: true },
  },
};
const axeSource = () => fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// What tells a focused element in a walk: its id, else its tag and text.
function focusedNow() {
  const element = document.activeElement;
  if (element === null || element === document.body) return 'body';
  if (element.id) return '#' + element.id;
  const text = (element.getAttribute('aria-label') || element.textContent || '').trim();
  return (
    element.tagName.toLowerCase() + (element.className ? '.' + element.className : '') + ' ' + text
  );
}

// Returns whether the step was one of these.
export async function runAccessStep(page, step, result) {
  if (step.emulate !== undefined) {
    const device = KnownDevices[step.emulate] || MORE_DEVICES[step.emulate];
    if (!device) throw new Error('no such device ' + step.emulate);
    await page.emulate(device);
  } else if (step.axe !== undefined) {
    await page.evaluate(axeSource());
    const violations = await page.evaluate(async () => {
      const found = await window.axe.run(document, {
        resultTypes: ['violations'],
        rules: { 'label-content-name-mismatch': { enabled: true } },
      });
      return found.violations.map((v) => ({
        id: v.id,
        impact: v.impact,
        targets: v.nodes.map((node) => node.target.join(' ')),
      }));
    });
    result.axe = result.axe || {};
    result.axe[step.axe] = violations;
  } else if (step.tabTo !== undefined) {
    const max = step.max || 80;
    let presses = 0;
    for (;;) {
      const there = await page.evaluate(
        (selector) => document.activeElement?.matches(selector) ?? false,
        step.tabTo,
      );
      if (there) break;
      if (presses === max) throw new Error('Tab did not reach ' + step.tabTo);
      if (step.shift) await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      if (step.shift) await page.keyboard.up('Shift');
      presses += 1;
    }
    result.tabs = result.tabs || [];
    result.tabs.push(presses);
  } else if (step.tabWalk !== undefined) {
    const walk = [];
    for (let i = 0; i < (step.max || 120); ++i) {
      await page.keyboard.press('Tab');
      const now = await page.evaluate(focusedNow);
      if (walk.length > 0 && now === walk[0]) break;
      walk.push(now);
    }
    result.walks = result.walks || {};
    result.walks[step.tabWalk] = walk;
  } else if (step.tap !== undefined) {
    await page.tap(step.tap);
  } else if (step.grantClipboard !== undefined) {
    await page
      .browserContext()
      .overridePermissions(new URL(page.url()).origin, ['clipboard-read', 'clipboard-write']);
  } else if (step.answerDialogs !== undefined) {
    result.dialogs = result.dialogs || [];
    page.on('dialog', (dialog) => {
      result.dialogs.push(dialog.message());
      dialog.dismiss().catch(() => {});
    });
  } else if (step.evaluate !== undefined) {
    result.evaluated = result.evaluated || {};
    result.evaluated[step.evaluate] = await page.evaluate(step.expression);
  } else {
    return false;
  }
  return true;
}
