// The pointer and touch steps of drive_page.mjs: the wheel, one finger, a
// pinch, the module's zoom, and the canvas's style changes (the pointer's
// show and hide) over a while. Positions are picture pixels; a touch goes
// to whole page pixels inside the pixel, as the browser reports touches.
//   {"wheel": [column, row], "deltas": [-100, ...]}   one wheel event a delta (pixels, +: towards the user);
//        a column below 0 is left of the picture; result.wheels: whether the page kept each from the browser
//   {"touch": [[column, row], ...], "stepMs": 50, "holdMs": 0}
//        one finger down on the first pixel, moved through the others, held, lifted
//   {"pinch": [column, row], "from": 40, "to": 50, "moves": 3}
//        two fingers side by side around the pixel, from one distance (page pixels) to the other
//   {"zoom": -1}                                        the module's zoom, as the page's buttons call it
//   {"styleChanges": "name", "ms": 1000, "moves": [[column, row], ...]}
//        result.styleChanges.name: the canvas's style changes over the time, the mouse moved
//        through the pixels meanwhile

// Before the page loads: the wheel events' fate, the canvas's style
// changes, and the module the page makes.
export async function prepareInputSteps(page) {
  await page.evaluateOnNewDocument(() => {
    window.drivenWheels = [];
    window.addEventListener(
      'wheel',
      (event) => {
        setTimeout(() => window.drivenWheels.push(event.defaultPrevented), 0);
      },
      { capture: true, passive: true },
    );
    window.drivenStyleChanges = 0;
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.target.id === 'screen') window.drivenStyleChanges += 1;
      }
    }).observe(document, { attributes: true, attributeFilter: ['style'], subtree: true });
    let create;
    Object.defineProperty(window, 'createZatplay', {
      configurable: true,
      get: () => (module) => {
        window.drivenModule = module;
        return create(module);
      },
      set: (value) => {
        create = value;
      },
    });
  });
}

function canvasRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// A page pixel inside the picture pixel: its centre, or for touches the
// first whole page pixel in it.
function pagePoint(rect, [column, row], whole) {
  const x = rect.left + (column * rect.width) / 320;
  const y = rect.top + (row * rect.height) / 200;
  if (whole) return { x: Math.ceil(x + 0.05), y: Math.ceil(y + 0.05) };
  return { x: x + (0.5 * rect.width) / 320, y: y + (0.5 * rect.height) / 200 };
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs the step if it is one of these; returns whether it was.
export async function runInputStep(page, step, result) {
  if (step.wheel !== undefined) {
    const point = pagePoint(await canvasRect(page), step.wheel, false);
    await page.mouse.move(point.x, point.y);
    for (const deltaY of step.deltas) await page.mouse.wheel({ deltaY });
    await pause(100);
    result.wheels = await page.evaluate(() => window.drivenWheels);
  } else if (step.touch !== undefined) {
    const rect = await canvasRect(page);
    const client = await page.createCDPSession();
    const touch = (type, pixel) =>
      client.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: pixel ? [{ ...pagePoint(rect, pixel, true), id: 1 }] : [],
      });
    await touch('touchStart', step.touch[0]);
    for (const pixel of step.touch.slice(1)) {
      await pause(step.stepMs ?? 50);
      await touch('touchMove', pixel);
    }
    await pause(step.holdMs ?? 0);
    await touch('touchEnd', null);
    await client.detach();
  } else if (step.pinch !== undefined) {
    const centre = pagePoint(await canvasRect(page), step.pinch, true);
    const client = await page.createCDPSession();
    const fingers = (distance) => [
      { x: centre.x - distance / 2, y: centre.y, id: 1 },
      { x: centre.x + distance / 2, y: centre.y, id: 2 },
    ];
    await client.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: fingers(step.from),
    });
    for (let i = 1; i <= step.moves; ++i) {
      await pause(50);
      const distance = step.from + ((step.to - step.from) * i) / step.moves;
      await client.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: fingers(distance),
      });
    }
    await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await client.detach();
  } else if (step.zoom !== undefined) {
    await page.evaluate((steps) => window.drivenModule.zoom(steps), step.zoom);
  } else if (step.styleChanges !== undefined) {
    const rect = await canvasRect(page);
    const before = await page.evaluate(() => window.drivenStyleChanges);
    const moves = step.moves || [];
    for (const pixel of moves) {
      const point = pagePoint(rect, pixel, false);
      await page.mouse.move(point.x, point.y, { steps: 5 });
      await pause(step.ms / Math.max(moves.length, 1));
    }
    if (moves.length === 0) await pause(step.ms);
    result.styleChanges = result.styleChanges || {};
    result.styleChanges[step.styleChanges] =
      (await page.evaluate(() => window.drivenStyleChanges)) - before;
  } else {
    return false;
  }
  return true;
}
