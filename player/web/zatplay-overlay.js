// The marks beside the picture for the race a player follows: a ring round
// each of its planets and a box round each of its ships, where the player
// draws them at the turn, the moment of the motion and the view shown, and
// a larger ring round the object a tap in the story centred the map on.
// They are drawn on an SVG of the page's own laid over the canvas, in the
// picture's pixels (viewBox 320 x 200, stretched as the canvas is, taking
// no pointer events): the picture itself stays exactly as the player draws
// it.
//
// The player's code tells where the objects fall (ZatRaceObjects and
// ZatObjectPlace in page_objects_exports.cpp, through map_view's one
// map-to-screen transform); this file asks it whenever the page is told
// of a new turn, moment or view. While play runs the page is told only of
// each turn, and the ships' marks hide: moving marks over the picture
// while it plays cost the browser about a third of the player's own
// drawing, however seldom they moved; marks that stay cost nothing.
'use strict';

/* exported zatplayOverlay */
const zatplayOverlay = (function () {
  const overlay = document.getElementById('overlay');
  // The marks count in the picture's pixels, whatever its size.
  const screen = document.getElementById('screen');
  overlay.setAttribute('viewBox', '0 0 ' + screen.width + ' ' + screen.height);
  const SVG = 'http://www.w3.org/2000/svg';
  const KINDS = { planet: 1, ship: 2 };
  const KIND_NAMES = { 1: 'planet', 2: 'ship' };
  // ZatRaceObjects's numbers: a header, then so many numbers an object.
  const HEADER = 6;
  const OBJECT_NUMBERS = 6;

  let module = null;
  let race = 0;
  let focus = null; // {kind, number, turn, centred}
  let drawn = null; // the numbers the marks were drawn for
  let drawnFocus = '';
  let mapShown = false; // the page has been told of the map: not the revision screen
  document.body.dataset.focus = '';

  // ZatRaceObjects's numbers, where the player keeps them until its next call.
  function raceNumbers() {
    const at = module._ZatRaceObjects(race);
    const count = new Int32Array(module.HEAPU8.buffer, at, HEADER)[5];
    return new Int32Array(module.HEAPU8.buffer, at, HEADER + count * OBJECT_NUMBERS);
  }

  function objectsIn(numbers) {
    const objects = [];
    for (let o = HEADER; o < numbers.length; o += OBJECT_NUMBERS) {
      objects.push({
        kind: KIND_NAMES[numbers[o]],
        number: numbers[o + 1],
        column: numbers[o + 4],
        row: numbers[o + 5],
      });
    }
    return objects;
  }

  // The same marks at the same pixels, whatever the moment of the motion
  // (numbers[1]), which changes at every picture of play.
  function sameMarks(numbers, before) {
    if (before === null || numbers.length !== before.length) return false;
    for (let i = 0; i < numbers.length; ++i) {
      if (i !== 1 && numbers[i] !== before[i]) return false;
    }
    return true;
  }

  // A planet or ship now: its place (quarter map units) and its pixel in
  // the view shown, or null.
  function placeOf(kind, number) {
    const at = module._ZatObjectPlace(KINDS[kind], number);
    const [known, x, y, column, row, inside] = new Int32Array(module.HEAPU8.buffer, at, 6);
    return known === 1 ? { kind, number, x, y, column, row, inside: inside === 1 } : null;
  }

  // A mark's shape, centred on (0, 0): a ring round a planet, a box round
  // a ship, a larger ring round the object in focus.
  function newMark(kind, focused) {
    const shape = document.createElementNS(SVG, kind === 'ship' && !focused ? 'rect' : 'ellipse');
    const size = focused ? 8 : kind === 'ship' ? 4.5 : 3.5;
    if (shape.tagName === 'rect') {
      for (const [name, value] of [
        ['x', -size],
        ['y', -size],
        ['width', 2 * size],
        ['height', 2 * size],
      ])
        shape.setAttribute(name, String(value));
    } else {
      for (const name of ['rx', 'ry']) shape.setAttribute(name, String(size));
    }
    shape.classList.add(focused ? 'focus' : kind);
    shape.dataset.kind = kind;
    return shape;
  }

  // The marks drawn, by "kind number" (the focus as "focus"): kept from
  // one picture to the next, so that a moving ship moves its mark by one
  // attribute.
  let marks = new Map();

  // The mark of the object at its pixel's centre.
  function placeMark(object, focused, kept) {
    const name = focused ? 'focus' : object.kind + ' ' + object.number;
    let shape = marks.get(name);
    if (shape === undefined || shape.dataset.kind !== object.kind)
      shape = newMark(object.kind, focused);
    const at = object.column + ',' + object.row;
    if (shape.dataset.at !== at || shape.dataset.number !== String(object.number)) {
      shape.dataset.at = at;
      shape.dataset.number = String(object.number);
      shape.dataset.column = String(object.column);
      shape.dataset.row = String(object.row);
      shape.setAttribute(
        'transform',
        'translate(' + (object.column + 0.5) + ' ' + (object.row + 0.5) + ')',
      );
    }
    kept.set(name, shape);
  }

  // The focused object, when its pixel lies inside the map area.
  function focusedObject() {
    const object = placeOf(focus.kind, focus.number);
    return object !== null && object.inside ? object : null;
  }

  function redraw() {
    if (module === null || !mapShown) return;
    if (race === 0 && focus === null) {
      // Nothing to mark: the player is not asked at all.
      if (marks.size > 0) overlay.replaceChildren();
      marks = new Map();
      drawn = null;
      return;
    }
    const numbers = raceNumbers();
    if (focus !== null && !focus.centred && numbers[0] === focus.turn) centre(numbers[4]);
    const focused = focus === null ? null : focusedObject();
    const focusKey =
      focus === null ? '' : [focus.kind, focus.number, focused?.column, focused?.row].join();
    // Most pictures of play move no mark by a pixel: then nothing is touched.
    if (focusKey === drawnFocus && sameMarks(numbers, drawn)) return;
    drawn = numbers.slice();
    drawnFocus = focusKey;
    const kept = new Map();
    for (const object of objectsIn(numbers)) placeMark(object, false, kept);
    if (focused !== null) placeMark(focused, true, kept);
    for (const [name, shape] of marks) if (kept.get(name) !== shape) shape.remove();
    // New marks go in; the focus stays on top.
    for (const shape of kept.values()) if (shape.parentNode !== overlay) overlay.appendChild(shape);
    const focusMark = kept.get('focus');
    if (focusMark !== undefined && focusMark !== overlay.lastChild) overlay.appendChild(focusMark);
    marks = kept;
  }

  // The map centred on the focused object, at the scale shown, once its
  // turn is shown (a ship's place is that turn's).
  function centre(scale) {
    focus.centred = true;
    const place = placeOf(focus.kind, focus.number);
    if (place === null) return;
    module._ZatPageView(place.x, place.y, scale);
    document.body.dataset.focus = focus.kind + ' ' + focus.number;
  }

  // ---- What the page and the story call ----

  function attach(playerModule) {
    module = playerModule;
    drawn = null;
    mapShown = false;
    overlay.classList.remove('playing');
    focus = null;
    document.body.dataset.focus = '';
  }

  // The page was told of a new turn, moment of the motion or view.
  function update(view) {
    mapShown = true;
    overlay.classList.toggle('playing', !view.paused);
    redraw();
  }

  function setRace(chosen) {
    race = chosen;
    redraw();
  }

  // A tap on an object in the story: the map centres on it once its turn
  // is shown, and it is marked until another takes its place.
  function focusOn(kind, number, turn) {
    focus = { kind, number, turn, centred: false };
    document.body.dataset.focus = '';
    redraw();
  }

  function clear() {
    module = null;
    focus = null;
    drawn = null;
    marks = new Map();
    mapShown = false;
    overlay.replaceChildren();
    document.body.dataset.focus = '';
  }

  return { attach, update, setRace, focusOn, clear };
})();
