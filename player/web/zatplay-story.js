// The story of the turn beside the picture: the events of the turn shown
// and of the turns just before it, each a button that jumps to its turn;
// every race's planets, starbases, ships and minefields at that turn, with
// a chart of one of them over the whole movie; and marks on the timeline
// where planets were captured and starbases destroyed.
//
// A player may follow one race (the story's choice, or &race=N in the
// address): its events come first, its row is marked, and its planets and
// ships are marked beside the picture (zatplay-overlay.js); a tap on an
// event centres the map on its planet or ship. What a player follows and
// the last turn they saw are remembered per game on the device
// (localStorage, by the movie's address or name), so that a later visit
// offers the turns since, with their events.
//
// The player's own code works the story out of the movie (ZatStory, in
// page_story_exports.cpp), with the names and colours of the races as the
// player shows them; this file only lays it out. The page hands it the
// movie once it has it (load, again when the movie has grown), the turn
// whenever the turn shown while paused changes (show), and each turn that
// play passes (passed), which only notes it as seen: play costs the story
// nothing, and it catches up once play stops. Race names are outside text,
// and reach the page only as textContent.
'use strict';

/* exported zatplayStory */
const zatplayStory = (function () {
  const storyBox = document.getElementById('story');
  const eventsTitle = document.getElementById('events-title');
  const eventList = document.getElementById('events');
  const holdingsBody = document.getElementById('holdings-body');
  const valueButtons = [...document.querySelectorAll('#holdings button[data-value]')];
  const chart = document.getElementById('chart');
  const marks = document.getElementById('marks');
  const pictureText = document.getElementById('picture-text');
  const stage = document.getElementById('stage');
  const raceChoice = document.getElementById('race');
  const sinceOffer = document.getElementById('since');
  const SVG = 'http://www.w3.org/2000/svg';

  // The recent events: the turn shown and the turns before it, newest
  // first, up to so many events (a busy game has a hundred a turn, and the
  // story's box shows a few dozen at most; the rest would only cost time
  // at every turn); a race's resized minefields of a turn make one line.
  const RECENT_TURNS = 5;
  const EVENTS_SHOWN = 40;
  // The turns since the last visit tell more of their events.
  const SINCE_EVENTS_SHOWN = 100;
  const STORAGE_PREFIX = 'zatplay.game:';
  const OWNERS = 16;
  // The events that the timeline marks.
  const MARKED_KINDS = ['planet_captured', 'starbase_destroyed'];
  // The chart's drawing area in its own units; it is stretched to its box.
  const CHART_WIDTH = 300;
  const CHART_HEIGHT = 100;
  // The holdings' places in the story's numbers.
  const MINEFIELDS = 3;
  const MINE_UNITS = 4;
  const PLANETS = 0;
  const SHIPS = 2;
  // Marks closer than this many pixels on the timeline make one mark that
  // counts them: a long game's marks would merge into a bar.
  const MARK_SPACING = 6;

  let story = null; // what ZatStory gave, read out of the player's memory
  let jump = () => {};
  let chartValue = 0; // the holding the chart shows: planets
  let shownTurn = 0;
  let expanded = new Set(); // the turns whose events are all told
  let anchor = null; // the event tapped, where it was: {key, top, until}
  let refocus = null; // the key of the event that had the focus when it was used
  let followed = 0; // the race followed, 0 for none
  let game = null; // the key the game is remembered by
  let seen = 0; // the last turn seen on this visit and those before
  let unsaved = false; // seen has not been remembered since it changed
  let seenBefore = 0; // as the last visit left it
  let sinceFrom = 0; // the first turn since the last visit, while those are told
  // The race the page's address asked for (&race=N), for the first movie
  // it plays: the page's address follows the turn from then on.
  let linkedRace = new URLSearchParams(location.search).get('race');
  document.body.dataset.race = '';

  // ---- Reading the story ----

  // The story of the movie's bytes, copied out of the player's memory
  // (which the next call may move or overwrite).
  function readStory(module, bytes) {
    const at = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, at);
    const headerAt = module._ZatStory(at, bytes.length);
    module._free(at);
    const buffer = module.HEAPU8.buffer;
    const [
      turns,
      eventCount,
      eventsAt,
      startsAt,
      kindCountsAt,
      resizedAt,
      holdingsAt,
      textsAt,
      textsLength,
      fields,
      values,
    ] = new Uint32Array(buffer, headerAt, 11);
    const texts = JSON.parse(
      new TextDecoder().decode(new Uint8Array(buffer, textsAt, textsLength)),
    );
    return {
      turns,
      fields,
      values,
      races: texts.races,
      kinds: texts.kinds,
      valueNames: texts.values,
      events: new Uint16Array(buffer, eventsAt, eventCount * fields).slice(),
      starts: new Uint32Array(buffer, startsAt, turns + 1).slice(),
      kindCounts: new Uint32Array(buffer, kindCountsAt, turns * texts.kinds.length).slice(),
      resized: new Uint16Array(buffer, resizedAt, turns * OWNERS * 2).slice(),
      holdings: new Float64Array(buffer, holdingsAt, turns * 11 * values).slice(),
      raceCount: 11,
    };
  }

  // Event i of the story as a record of its numbers.
  function eventAt(i) {
    const at = i * story.fields;
    const e = story.events;
    return {
      kind: story.kinds[e[at]],
      number: e[at + 1],
      race: e[at + 2],
      fromRace: e[at + 3],
      radius: e[at + 4],
      fromRadius: e[at + 5],
      web: e[at + 6] === 1,
    };
  }

  // How many events of the kind the turn had.
  function kindCount(turn, kind) {
    return story.kindCounts[(turn - 1) * story.kinds.length + story.kinds.indexOf(kind)];
  }

  function holding(turn, race, value) {
    return story.holdings[((turn - 1) * story.raceCount + (race - 1)) * story.values + value];
  }

  // ---- Words ----

  // The relative luminance of a colour "#rrggbb", and the ink (black or
  // white) that stands out more on it: at least 4.58 to 1 on any colour.
  function luminance(hex) {
    const channel = (at) => {
      const c = parseInt(hex.slice(at, at + 2), 16) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
  }
  function inkOn(hex) {
    const l = luminance(hex);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? '#000000' : '#ffffff';
  }

  // A race's name on its colour, as the player's race list shows it.
  function raceChip(race) {
    const chip = document.createElement('span');
    const shown = story.races[race & 15];
    chip.className = 'race';
    chip.textContent = shown.name;
    chip.style.backgroundColor = shown.colour;
    chip.style.color = inkOn(shown.colour);
    return chip;
  }

  // What each kind of event says: texts, and R (the race) and F (the race
  // before) where the races' names go.
  const R = { race: 'race' };
  const F = { race: 'fromRace' };
  const WORDS = {
    planet_colonised: (e) => ['planet ' + e.number + ' colonised by ', R],
    planet_captured: (e) => ['planet ' + e.number + ' captured by ', R, ' from ', F],
    planet_abandoned: (e) => ['planet ' + e.number + ' abandoned by ', R],
    starbase_built: (e) => ['starbase built at planet ' + e.number + ' by ', R],
    starbase_destroyed: (e) => ['starbase at planet ' + e.number + ' of ', R, ' destroyed'],
    ship_appeared: (e) => ['ship ' + e.number + ' of ', R, ' appeared'],
    ship_changed_owner: (e) => ['ship ' + e.number + ' went from ', F, ' to ', R],
    ship_destroyed: (e) => ['ship ' + e.number + ' of ', R, ' destroyed'],
    minefield_laid: (e) => [
      (e.web ? 'web minefield ' : 'minefield ') + e.number + ' laid by ',
      R,
      ', radius ' + e.radius,
    ],
    minefield_swept: (e) => ['minefield ' + e.number + ' of ', R, ' swept away'],
  };

  function say(parts, e, into) {
    for (const part of parts) {
      into.appendChild(
        typeof part === 'string' ? document.createTextNode(part) : raceChip(e[part.race]),
      );
    }
  }

  // ---- The events ----

  function eventButton(turn, fill, data) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'event';
    button.dataset.turn = String(turn);
    Object.assign(button.dataset, data);
    const when = document.createElement('span');
    when.className = 'when';
    when.textContent = String(turn);
    button.appendChild(when);
    const what = document.createElement('span');
    what.className = 'what';
    fill(what);
    button.appendChild(what);
    button.title = 'Turn ' + turn;
    item.appendChild(button);
    return item;
  }

  function note(text) {
    const item = document.createElement('li');
    item.className = 'note';
    item.textContent = text;
    return item;
  }

  // The items of a turn's events, at most room of them one by one (the
  // others counted in a note), then a line for each race's resized
  // minefields.
  function turnItems(turn, room) {
    const items = [];
    const first = story.starts[turn - 1];
    const told = Math.min(expanded.has(turn) ? Infinity : room, story.starts[turn] - first);
    for (let i = first; i < first + told; ++i) {
      const e = eventAt(i);
      const data = { kind: e.kind, number: String(e.number), race: String(e.race) };
      if (e.kind === 'planet_captured' || e.kind === 'ship_changed_owner')
        data.fromRace = String(e.fromRace);
      const item = eventButton(turn, (what) => say(WORDS[e.kind](e), e, what), data);
      if (MARKED_KINDS.includes(e.kind)) item.classList.add('big');
      items.push(item);
    }
    const all = story.kinds.reduce(
      (sum, kind) => sum + (kind === 'minefield_resized' ? 0 : kindCount(turn, kind)),
      0,
    );
    if (all > told) {
      // A button that tells them all.
      const more = document.createElement('li');
      more.className = 'note';
      more.dataset.turn = String(turn);
      more.dataset.more = String(all - told);
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'more';
      button.textContent = '\u2026 and ' + (all - told) + ' more in turn ' + turn;
      more.appendChild(button);
      items.push(more);
    }
    for (let race = 0; race < OWNERS; ++race) {
      const at = ((turn - 1) * OWNERS + race) * 2;
      const grew = story.resized[at];
      const shrank = story.resized[at + 1];
      if (grew + shrank === 0) continue;
      const words = [grew > 0 ? grew + ' grew' : '', shrank > 0 ? shrank + ' shrank' : ''].filter(
        Boolean,
      );
      items.push(
        eventButton(
          turn,
          (what) => {
            what.appendChild(
              document.createTextNode(
                (grew + shrank === 1 ? 'a minefield' : 'minefields') + ' of ',
              ),
            );
            what.appendChild(raceChip(race));
            what.appendChild(document.createTextNode(' ' + words.join(', ')));
          },
          {
            kind: 'minefield_resized',
            race: String(race),
            grew: String(grew),
            shrank: String(shrank),
          },
        ),
      );
    }
    return { items, told };
  }

  // An event of the race followed: its own, or taken from it.
  function isOfRace(item) {
    const data = item.firstChild?.dataset;
    return (
      followed !== 0 &&
      data !== undefined &&
      (data.race === String(followed) || data.fromRace === String(followed))
    );
  }

  function showEvents(turn) {
    const items = [];
    let heading = [];
    if (sinceFrom > 0) {
      // The turns since the last visit, in their order.
      heading = [note(sinceText('Since your last visit: ', ''))];
      heading[0].classList.add('since');
      let room = SINCE_EVENTS_SHOWN;
      for (let t = sinceFrom; t <= story.turns && room > 0; ++t) {
        const these = turnItems(t, room);
        room -= these.told;
        if (t === turn) for (const item of these.items) item.classList.add('now');
        items.push(...these.items);
      }
    } else {
      let room = EVENTS_SHOWN;
      for (let t = turn; t >= 1 && t > turn - RECENT_TURNS && room > 0; --t) {
        const these = turnItems(t, room);
        room -= these.told;
        if (t === turn) {
          for (const item of these.items) item.classList.add('now');
          if (these.items.length === 0) items.push(note('Nothing happened in turn ' + turn + '.'));
        }
        items.push(...these.items);
      }
    }
    const hadFocus = eventList.contains(document.activeElement);
    // The race's events first, each part in its order.
    const ofRace = items.filter(isOfRace);
    for (const item of ofRace) item.classList.add('of-race');
    const others = items.filter((item) => !isOfRace(item));
    eventList.replaceChildren(...heading, ...ofRace, ...others);
    keepAnchor();
    if (refocus !== null && hadFocus) {
      const key = refocus;
      refocus = null;
      const again = [...eventList.querySelectorAll('button.event')].find(
        (button) => eventKey(button) === key,
      );
      again?.focus({ preventScroll: true });
    }
  }

  // What tells one event from another in the list, for finding it again
  // after the list is made anew.
  function eventKey(button) {
    const d = button.dataset;
    return [d.turn, d.kind, d.number, d.race, d.fromRace, d.grew, d.shrank].join(' ');
  }

  // The event tapped stays where the finger was, though the list above it
  // changed with the turn; the page (or the story's box) scrolls by the
  // difference.
  function keepAnchor() {
    if (anchor === null) return;
    const held = anchor;
    if (performance.now() > held.until) {
      anchor = null;
      return;
    }
    const again = [...eventList.querySelectorAll('button.event')].find(
      (button) => eventKey(button) === held.key,
    );
    if (!again) return;
    anchor = null;
    let off = again.getBoundingClientRect().top - held.top;
    if (off === 0) return;
    const before = storyBox.scrollTop;
    storyBox.scrollTop += off;
    off -= storyBox.scrollTop - before;
    if (off !== 0) window.scrollBy(0, off);
  }

  // ---- The holdings ----

  function showHoldings(turn) {
    const rows = [];
    for (let race = 1; race <= story.raceCount; ++race) {
      const row = document.createElement('tr');
      row.dataset.race = String(race);
      const name = row.insertCell();
      name.appendChild(raceChip(race));
      let any = false;
      for (let value = 0; value < story.values; ++value) {
        const amount = holding(turn, race, value);
        any = any || amount > 0;
        row.dataset[story.valueNames[value]] = String(amount);
        if (value === MINE_UNITS) continue; // in the minefields' tip
        const cell = row.insertCell();
        cell.textContent = String(amount);
        if (value === MINEFIELDS) cell.title = holding(turn, race, MINE_UNITS) + ' mine units';
      }
      if (!any) row.classList.add('gone');
      if (race === followed) {
        row.classList.add('chosen');
        row.dataset.chosen = 'true';
        row.title = 'The race you follow';
      }
      rows.push(row);
    }
    holdingsBody.replaceChildren(...rows);
  }

  // ---- The chart ----

  // One line per race of the chosen holding over all turns, the largest
  // value at the top; the current turn's line is placed by showTurnLine.
  function drawChart() {
    const turns = story.turns;
    let largest = 1;
    for (let turn = 1; turn <= turns; ++turn) {
      for (let race = 1; race <= story.raceCount; ++race)
        largest = Math.max(largest, holding(turn, race, chartValue));
    }
    const x = (turn) => (turns < 2 ? CHART_WIDTH / 2 : ((turn - 1) * CHART_WIDTH) / (turns - 1));
    const y = (amount) => CHART_HEIGHT - 2 - (amount * (CHART_HEIGHT - 4)) / largest;
    const shapes = [];
    const turnLine = document.createElementNS(SVG, 'line');
    turnLine.id = 'chart-turn';
    turnLine.setAttribute('y1', '0');
    turnLine.setAttribute('y2', String(CHART_HEIGHT));
    shapes.push(turnLine);
    for (let race = 1; race <= story.raceCount; ++race) {
      const points = [];
      for (let turn = 1; turn <= turns; ++turn) {
        points.push(x(turn).toFixed(1) + ',' + y(holding(turn, race, chartValue)).toFixed(1));
      }
      const line = document.createElementNS(SVG, 'polyline');
      line.setAttribute('points', points.join(' '));
      line.setAttribute('stroke', story.races[race].colour);
      shapes.push(line);
    }
    chart.replaceChildren(...shapes);
    chart.setAttribute('aria-label', story.valueNames[chartValue] + ' of each race, turn by turn');
    for (const button of valueButtons) {
      button.setAttribute('aria-pressed', String(Number(button.dataset.value) === chartValue));
    }
    showTurnLine();
  }

  function showTurnLine() {
    const line = document.getElementById('chart-turn');
    if (!line || !story) return;
    const at =
      story.turns < 2 ? CHART_WIDTH / 2 : ((shownTurn - 1) * CHART_WIDTH) / (story.turns - 1);
    line.setAttribute('x1', String(at));
    line.setAttribute('x2', String(at));
  }

  // ---- The timeline's marks ----

  // "3 planets captured, 1 starbase destroyed"
  function markWords(captured, destroyed) {
    return [
      captured === 0 ? '' : captured + (captured === 1 ? ' planet' : ' planets') + ' captured',
      destroyed === 0
        ? ''
        : destroyed + (destroyed === 1 ? ' starbase' : ' starbases') + ' destroyed',
    ]
      .filter(Boolean)
      .join(', ');
  }

  // The turns that mark, gathered into groups of the turns that would
  // stand closer than MARK_SPACING pixels on a strip so wide: each group
  // {first, last, captured, destroyed}.
  function markGroups(width) {
    const turns = story.turns;
    const places = Math.max(1, Math.floor(width / MARK_SPACING));
    const groups = [];
    for (let turn = 1; turn <= turns; ++turn) {
      const captured = kindCount(turn, 'planet_captured');
      const destroyed = kindCount(turn, 'starbase_destroyed');
      if (captured + destroyed === 0) continue;
      const place = turns < 2 ? 0 : Math.round(((turn - 1) * (places - 1)) / (turns - 1));
      const last = groups.at(-1);
      if (last && last.place === place) {
        last.last = turn;
        last.captured += captured;
        last.destroyed += destroyed;
      } else {
        groups.push({ place, first: turn, last: turn, captured, destroyed });
      }
    }
    return groups;
  }

  // The marks for the strip's width now (none while it is not shown); a
  // group stands at its first turn, which a click goes to.
  //
  // Each mark is a button, and the strip is one stop of Tab (a toolbar):
  // the arrows, Home and End go from mark to mark, Enter and Space go to
  // the turn. A long game has hundreds of marks; a stop for each would put
  // them all between the scrubber and the tools. The stop is the mark last
  // focused (at first the first), kept by its turn when the marks are made
  // anew.
  let marksWidth = -1;
  let markTurnFocused = 0;
  function drawMarks() {
    const width = Math.max(0, marks.clientWidth - 16); // less the scrubber's knob
    marksWidth = width;
    const hadFocus = marks.contains(document.activeElement);
    if (!story || width === 0) {
      marks.replaceChildren();
      return;
    }
    const turns = story.turns;
    const shown = markGroups(width).map((group) => {
      const mark = document.createElement('button');
      mark.type = 'button';
      mark.className = 'mark';
      mark.tabIndex = -1;
      mark.dataset.turn = String(group.first);
      mark.dataset.captured = String(group.captured);
      mark.dataset.destroyed = String(group.destroyed);
      const words = markWords(group.captured, group.destroyed);
      let text = 'Turn ' + group.first + ': ' + words;
      if (group.last > group.first) {
        mark.dataset.last = String(group.last);
        mark.classList.add('group');
        text = words + ' in turns ' + group.first + '\u2013' + group.last;
      }
      mark.title = text;
      mark.setAttribute('aria-label', text);
      // Where the scrubber's knob stands at that turn: its centre goes from
      // half a knob in at the first turn to half a knob in at the last.
      mark.style.setProperty('--at', String(turns < 2 ? 0.5 : (group.first - 1) / (turns - 1)));
      return mark;
    });
    const stop = shown.findLast((mark) => Number(mark.dataset.turn) <= markTurnFocused) ?? shown[0];
    if (stop !== undefined) stop.tabIndex = 0;
    marks.replaceChildren(...shown);
    if (hadFocus) stop?.focus({ preventScroll: true });
  }

  // The strip's one stop moves with the focus, from mark to mark.
  function focusMark(mark) {
    for (const other of marks.children) other.tabIndex = other === mark ? 0 : -1;
    markTurnFocused = Number(mark.dataset.turn);
    mark.focus();
  }
  const MARK_MOVES = {
    ArrowLeft: (at, all) => all[Math.max(0, at - 1)],
    ArrowRight: (at, all) => all[Math.min(all.length - 1, at + 1)],
    Home: (at, all) => all[0],
    End: (at, all) => all.at(-1),
  };
  marks.addEventListener('keydown', (event) => {
    const move = MARK_MOVES[event.key];
    if (!move || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    const all = [...marks.children];
    const at = all.indexOf(event.target);
    if (at < 0) return;
    event.preventDefault();
    focusMark(move(at, all));
  });

  // Grouped anew when the strip's width changes (a window resized, the
  // timeline shown at last).
  new ResizeObserver(() => {
    if (story && Math.max(0, marks.clientWidth - 16) !== marksWidth) drawMarks();
  }).observe(marks);

  // A click on the strip of marks goes to the nearest mark, if it is near:
  // a finger hits the strip more easily than a mark. A mark's own click
  // (Enter or Space on it) goes to its turn, the focus staying there; the
  // mouse's and a finger's give the keys back to the player.
  marks.addEventListener('click', (event) => {
    const own = event.target.closest('.mark');
    if (own !== null && event.detail === 0) {
      focusMark(own);
      jump(Number(own.dataset.turn));
      return;
    }
    if (event.detail > 0) document.activeElement?.blur?.();
    let nearest = null;
    let distance = Infinity;
    for (const mark of marks.children) {
      const box = mark.getBoundingClientRect();
      const d = Math.abs(box.left + box.width / 2 - event.clientX);
      if (d < distance) {
        nearest = mark;
        distance = d;
      }
    }
    if (nearest !== null && distance <= 24) jump(Number(nearest.dataset.turn));
  });

  // The object an event is about, for the map to centre on.
  function objectOf(kind) {
    if (kind.startsWith('planet_') || kind.startsWith('starbase_')) return 'planet';
    if (kind.startsWith('ship_')) return 'ship';
    return null;
  }

  // An event goes to its turn with the picture in view; keys keep their
  // focus on it (a click without a pointer: detail 0). "… and 5 more" tells
  // all of its turn's events, the focus on the first that was not told.
  eventList.addEventListener('click', (event) => {
    const more = event.target.closest('button.more');
    if (more) {
      const item = more.parentElement;
      const turn = Number(item.dataset.turn);
      const before = eventList.querySelectorAll('button.event[data-turn="' + turn + '"]').length;
      expanded.add(turn);
      showEvents(shownTurn);
      const shownNow = eventList.querySelectorAll('button.event[data-turn="' + turn + '"]');
      shownNow[Math.min(before, shownNow.length - 1)]?.focus({ preventScroll: true });
      return;
    }
    const button = event.target.closest('button.event');
    if (!button) return;
    const key = eventKey(button);
    if (event.detail > 0) button.blur();
    anchor = { key, top: button.getBoundingClientRect().top, until: performance.now() + 3000 };
    const box = stage.getBoundingClientRect();
    if (box.bottom <= 0 || box.top >= window.innerHeight) stage.scrollIntoView({ block: 'start' });
    // With keys, the focus follows the event into the list made anew.
    refocus = event.detail === 0 ? key : null;
    const turn = Number(button.dataset.turn);
    const object = objectOf(button.dataset.kind);
    if (object !== null) zatplayOverlay.focusOn(object, Number(button.dataset.number), turn);
    jump(turn);
  });

  // ---- The race followed, and the last visit ----

  function remembered() {
    try {
      return JSON.parse(localStorage.getItem(STORAGE_PREFIX + game) || '{}') || {};
    } catch {
      return {}; // no storage here (a private window, a page from disk)
    }
  }

  function remember() {
    unsaved = false;
    try {
      localStorage.setItem(STORAGE_PREFIX + game, JSON.stringify({ race: followed, seen }));
    } catch {
      // Not remembered: the page works on without.
    }
  }

  function fillRaceChoice() {
    const options = [new Option('none', '0')];
    for (let r = 1; r <= story.raceCount; ++r)
      options.push(new Option(story.races[r].name, String(r)));
    raceChoice.replaceChildren(...options);
  }

  function setRace(chosen) {
    followed = chosen;
    raceChoice.value = String(chosen);
    document.body.dataset.race = chosen === 0 ? '' : String(chosen);
    zatplayOverlay.setRace(chosen);
    if (shownTurn >= 1) {
      showEvents(shownTurn);
      showHoldings(shownTurn);
    }
  }

  raceChoice.addEventListener('change', () => {
    raceChoice.blur();
    setRace(Number(raceChoice.value));
    remember();
    onRace(followed);
  });

  // "turns 31–33" of the turns since the last visit, between the words.
  function sinceText(before, after) {
    const first = seenBefore + 1;
    const turns =
      first === story.turns ? 'turn ' + first : 'turns ' + first + '\u2013' + story.turns;
    return before + turns + after;
  }

  function offerSince() {
    const count = story.turns - seenBefore;
    sinceOffer.hidden = seenBefore === 0 || count <= 0 || sinceFrom > 0;
    if (sinceOffer.hidden) return;
    sinceOffer.textContent =
      count +
      (count === 1 ? ' turn' : ' turns') +
      ' since your last visit (' +
      sinceText('', '') +
      ') \u2014 show ' +
      (count === 1 ? 'it' : 'them');
  }

  sinceOffer.addEventListener('click', () => {
    sinceOffer.blur();
    sinceFrom = seenBefore + 1;
    offerSince();
    if (shownTurn === sinceFrom) showEvents(shownTurn);
    jump(sinceFrom);
  });

  for (const button of valueButtons) {
    button.addEventListener('click', (event) => {
      if (event.detail > 0) button.blur();
      chartValue = Number(button.dataset.value);
      if (story) drawChart();
    });
  }

  // ---- What the page calls ----

  let onRace = () => {};

  // The movie's story, from its bytes (the whole turns the player plays);
  // goTo(turn) is the page's jump; the game is remembered by key (the
  // movie's address or name), and raceChanged(race) hears of each choice.
  function load(module, bytes, goTo, key, raceChanged = () => {}) {
    story = readStory(module, bytes);
    jump = goTo;
    onRace = raceChanged;
    if (game !== key) {
      if (unsaved) remember(); // the game before
      game = key;
      seen = Number(remembered().seen) || 0;
      seenBefore = seen;
      sinceFrom = 0;
    }
    const before = remembered();
    fillRaceChoice();
    zatplayOverlay.attach(module);
    // A race the address names wins over the one remembered, and is
    // remembered in its place; a number that names no race is ignored.
    const valid = (race) => Number.isInteger(race) && race >= 0 && race <= story.raceCount;
    const given = linkedRace === null || !/^\d+$/.test(linkedRace) ? null : Number(linkedRace);
    linkedRace = null;
    const kept = Number(before.race);
    setRace(valid(given) ? given : valid(kept) ? kept : 0);
    if (valid(given)) remember();
    drawChart();
    drawMarks();
    offerSince();
    if (shownTurn >= 1 && shownTurn <= story.turns) show(shownTurn);
  }

  // The turn shown (1 to the movie's turns).
  function show(turn) {
    if (!story || turn < 1 || turn > story.turns) return;
    shownTurn = turn;
    if (turn < sinceFrom) sinceFrom = 0;
    rest(false);
    noteSeen(turn);
    if (unsaved) remember();
    storyBox.hidden = false;
    storyBox.dataset.turn = String(turn);
    showEvents(turn);
    showHoldings(turn);
    showTurnLine();
    describePicture(turn);
  }

  // The picture's words for assistive technology, told when they change:
  // "Turn 20 of 30: 11 races, 230 planets, 140 ships".
  function describePicture(turn) {
    let races = 0;
    let planets = 0;
    let ships = 0;
    for (let race = 1; race <= story.raceCount; ++race) {
      let any = false;
      for (let value = 0; value < story.values; ++value)
        any = any || holding(turn, race, value) > 0;
      races += any ? 1 : 0;
      planets += holding(turn, race, PLANETS);
      ships += holding(turn, race, SHIPS);
    }
    const count = (n, one, many) => n + ' ' + (n === 1 ? one : many);
    pictureText.textContent =
      'Turn ' +
      turn +
      ' of ' +
      story.turns +
      ': ' +
      [
        count(races, 'race', 'races'),
        count(planets, 'planet', 'planets'),
        count(ships, 'ship', 'ships'),
      ].join(', ');
  }

  // A turn that play passed, while the story rests: seen, and remembered
  // once play stops or the page is hidden.
  function passed(turn) {
    rest(true);
    noteSeen(turn);
  }

  function noteSeen(turn) {
    if (!story || turn > story.turns || turn <= seen) return;
    seen = turn;
    unsaved = true;
  }

  // While the story rests its heading says so, so that a list of turn 5
  // beside a map playing turn 9 is not taken for the map's.
  function rest(resting) {
    if (storyBox.classList.contains('resting') === resting) return;
    storyBox.classList.toggle('resting', resting);
    eventsTitle.textContent = resting
      ? 'Events of turn ' + shownTurn + ' \u00b7 the story follows once play stops'
      : 'Events';
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && unsaved) remember();
  });

  function clear() {
    story = null;
    shownTurn = 0;
    expanded = new Set();
    anchor = null;
    pictureText.textContent = "The game's map";
    rest(false);
    storyBox.hidden = true;
    delete storyBox.dataset.turn;
    eventList.replaceChildren();
    holdingsBody.replaceChildren();
    chart.replaceChildren();
    marks.replaceChildren();
    raceChoice.replaceChildren();
    sinceOffer.hidden = true;
    followed = 0;
    document.body.dataset.race = '';
    zatplayOverlay.clear();
  }

  return { load, show, passed, clear };
})();
