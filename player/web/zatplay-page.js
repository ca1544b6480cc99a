// The page around zatplay: which movie to play (index.html?movie=URL and
// the link's picture, see "Links" below; the file picker, or a file dropped
// on the page), a fresh player for every play, the timeline under the
// picture with its speed, the address that follows the picture shown, the
// page's own keys, and what the page says when the player has ended. The
// story of the turn beside the picture is zatplay-story.js's.
//
// A movie from an address is read as it arrives, with its progress on the
// page, while the player's code gets ready; a movie larger than
// MOVIE_SIZE_LIMIT is refused before the browser holds it, from an address
// or from a file alike (a .gz movie is unpacked as it arrives and its
// unpacked bytes count). A movie cut off inside a turn plays its whole turns.
// With the game's description beside it (NAME.json) the player starts on the
// movie's first bytes and reads on as the rest arrives.
//
// document.body.dataset tells outside tools where the page is: state is
// "loading" (fetching the movie or the player), "running", "ended" (with
// dataset.exitCode), or "idle" (waiting for a movie to be chosen, after a
// failed fetch too); while the player shows its map, turn is the turn the
// timeline shows (1 to turns, zattool's numbering) and turns the movie's
// whole turns.
'use strict';

(function () {
  const body = document.body;
  const playerBox = document.getElementById('player');
  const canvas = document.getElementById('screen');
  const panel = document.getElementById('panel');
  const message = document.getElementById('message');
  const progress = document.getElementById('progress');
  const output = document.getElementById('output');
  const again = document.getElementById('again');
  const continueButton = document.getElementById('continue');
  const actions = document.getElementById('actions');
  const hint = document.getElementById('hint');
  const picker = document.getElementById('picker');
  const timeline = document.getElementById('timeline');
  const scrubber = document.getElementById('scrubber');
  const turnText = document.getElementById('turn-text');
  const playButton = document.getElementById('play');
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const copyLink = document.getElementById('copy-link');
  const help = document.getElementById('help');
  const speed = document.getElementById('speed');

  // The largest movie the page plays, 64 MiB. A turn takes at most 11,010
  // bytes of a movie, so this holds more than 6,000 turns of the largest
  // kind, while the movies of the longest real games (about 1,000 turns)
  // are near 11 MB. Without a limit a huge file, or a response that never
  // ends, would take the browser's memory until the browser gave up.
  const MOVIE_SIZE_LIMIT = 64 * 1024 * 1024;
  // The most turns the player counts (turn_stepper.h's PLAYER_TURNS_COUNTED):
  // a description or a link that says more is not of a movie it plays.
  const PLAYER_TURNS_COUNTED = 65533;
  // Sizes as the page tells them: a kilobyte of 1,024 bytes and a megabyte
  // of 1,048,576, the units the limit is a whole number of.
  const KB = { name: 'KB', bytes: 1024, digits: 0 };
  const MB = { name: 'MB', bytes: 1024 * 1024, digits: 1 };
  const LIMIT_TEXT = MOVIE_SIZE_LIMIT / MB.bytes + ' MB';

  document.getElementById('size-limit').textContent = LIMIT_TEXT;

  // The player being shown, if any: {module, name, source, view, ...};
  // source is the movie's address, or null for a chosen or dropped file.
  let player = null;
  let lastMovie = null; // {name, bytes, source, notice}: what "Play again" plays
  let nextPlayer = null; // an instance made ready ahead, not yet started
  let lastExit = Promise.resolve(); // the end of the last player started

  // The player's code (zatplay.js, the WebAssembly inside it), fetched from
  // the start beside the movie rather than before it.
  const playerCode = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'zatplay.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error('zatplay.js could not be loaded'));
    document.head.appendChild(script);
  });

  function setState(state) {
    body.dataset.state = state;
  }

  // Full screen holds the picture with its timeline and story, so that
  // its controls stay at hand.
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      playerBox.requestFullscreen().catch(() => {});
    }
  }

  // ---- The panel over the page ----

  // A message, the player's own output if any, and the ways to go on.
  function showPanel(text, lines, offerChoices = true) {
    canvas.style.visibility = 'hidden';
    message.textContent = text;
    progress.hidden = true;
    output.textContent = lines.join('\n');
    output.hidden = lines.length === 0;
    again.hidden = lastMovie === null;
    continueButton.hidden = true;
    actions.hidden = !offerChoices;
    hint.hidden = !offerChoices;
    panel.hidden = false;
    timeline.hidden = true;
  }

  function waitForMovie(text) {
    delete body.dataset.exitCode;
    document.title = 'zatplay';
    showPanel(text, []);
    setState('idle');
  }

  // Esc: the player stays where it is, paused, under the panel; the panel
  // offers to go on there or to open another movie. Nothing ends until
  // another movie is chosen.
  function showLeavePanel() {
    if (player === null || player.ended || !panel.hidden) return;
    if (player.view && !player.view.paused) player.module._ZatPagePlay(0);
    message.textContent = player.name;
    progress.hidden = true;
    output.hidden = true;
    again.hidden = true;
    continueButton.textContent = player.view ? 'Continue at turn ' + player.view.turn : 'Continue';
    continueButton.hidden = false;
    actions.hidden = false;
    hint.hidden = false;
    panel.hidden = false;
    panel.classList.add('over-player');
    continueButton.focus();
  }

  function hideLeavePanel() {
    panel.hidden = true;
    panel.classList.remove('over-player');
    document.activeElement?.blur?.();
  }

  // ---- Names ----

  // The movie's name for the player: the last part of the URL's path.
  function nameFromUrl(url) {
    const last = url.pathname.split('/').pop();
    let name = last;
    try {
      name = decodeURIComponent(last);
    } catch {
      // A malformed escape: the name as it stands.
    }
    return name === '' ? 'Zatreel.zat' : name;
  }

  // The movie is one file in the player's own folder: characters outside
  // plain ASCII and the path separators become "_" (so that a name is never
  // a path or an option), and the name is kept to a file name's 255 bytes.
  function playerName(name) {
    return name.replace(/[^\x20-\x7e]|[/\\]/g, '_').slice(0, 255);
  }

  const isPacked = (name) => /\.gz$/i.test(name);
  const unpackedName = (name) => name.replace(/\.gz$/i, '');

  // "<movie>-turn<N>.png", as the player's F12 names its pictures.
  function pictureName(name, turn) {
    const dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '-turn' + turn + '.png';
  }

  function tooLargeText(name) {
    return (
      name +
      ' is larger than ' +
      LIMIT_TEXT +
      ', the most this page plays: ' +
      'play it with zatplay on your computer.'
    );
  }

  // ---- Loading ----

  // "Loading game1.ZAT: 3.2 of 11.0 MB", or without "of" when the size is
  // not known; both numbers in the unit that suits the larger. The bar
  // shows the same, or moves to and fro while the size is not known.
  function showProgress(name, received, expected) {
    const unit = (expected ?? received) < MB.bytes ? KB : MB;
    const amount = (bytes) => (bytes / unit.bytes).toFixed(unit.digits);
    message.textContent =
      'Loading ' +
      name +
      ': ' +
      amount(received) +
      (expected === null ? '' : ' of ' + amount(expected)) +
      ' ' +
      unit.name;
    progress.hidden = false;
    if (expected === null) {
      progress.removeAttribute('value');
    } else {
      progress.max = expected;
      progress.value = received;
    }
    // A movie that plays while it arrives tells it under the picture.
    if (panel.hidden && player?.arrival && !player.arrival.settled) {
      notice.textContent = message.textContent;
      notice.hidden = false;
    }
  }

  // The bytes of a stream, or null once they pass the limit (the stream is
  // then cancelled, so that the browser neither keeps nor fetches more).
  // counted(bytes) hears of every piece, and heard(piece) gets it.
  async function readLimited(stream, counted, heard = () => {}) {
    const reader = stream.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      received += value.length;
      if (received > MOVIE_SIZE_LIMIT) {
        reader.cancel().catch(() => {});
        return null;
      }
      chunks.push(value);
      counted(received);
      heard(value);
    }
    const bytes = new Uint8Array(received);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  // A stream that hands its bytes on and tells their count as they pass.
  function counting(counted) {
    let count = 0;
    return new TransformStream({
      transform(chunk, controller) {
        count += chunk.length;
        counted(count);
        controller.enqueue(chunk);
      },
    });
  }

  // The response's bytes, read as they arrive (unpacked when packed, each
  // piece to heard as it comes), or null when the movie is larger than the
  // limit: refused at once when Content-Length says so, else as soon as the
  // bytes counted pass it.
  async function readMovie(response, name, packed, heard) {
    const length = response.headers.get('Content-Length');
    const expected = length !== null && /^\d+$/.test(length) ? Number(length) : null;
    if (response.body === null) return new Uint8Array(0);
    if (expected !== null && expected > MOVIE_SIZE_LIMIT) {
      response.body.cancel().catch(() => {});
      return null;
    }
    // A compressed response's Content-Length counts the compressed bytes:
    // past it, the page tells only what has come.
    const told = (received) =>
      showProgress(name, received, expected !== null && received <= expected ? expected : null);
    showProgress(name, 0, expected);
    if (!packed) return readLimited(response.body, told, heard);
    // A server that labels a .gz file Content-Encoding gzip has the browser
    // unpack it: then the bytes begin with the movie's own revision, not
    // with gzip's 1f 8b, and are the movie itself.
    const reader = response.body.getReader();
    const first = await reader.read();
    const start = first.done ? new Uint8Array(0) : first.value;
    const revision = 'ZAT 2.1';
    const unpacked =
      start.length > 0 &&
      start[0] !== 0x1f &&
      [...start.subarray(0, revision.length)].every((byte, i) => byte === revision.charCodeAt(i));
    const body = new ReadableStream({
      start(controller) {
        if (start.length > 0) controller.enqueue(start);
        if (first.done) controller.close();
      },
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) controller.close();
        else controller.enqueue(value);
      },
      cancel: (reason) => reader.cancel(reason),
    });
    if (unpacked) return readLimited(body, told, heard);
    return readLimited(
      body.pipeThrough(counting(told)).pipeThrough(new DecompressionStream('gzip')),
      () => {},
      heard,
    );
  }

  // ---- A movie that plays while it arrives ----

  // The game's description beside its movie (zattool publish writes
  // NAME.json beside NAME.ZAT and NAME.ZAT.gz): {turns, bytes}, the movie's
  // whole turns and the bytes they take, or null when there is none, it
  // cannot be read, or it says what no movie of this page can be.
  async function fetchDescription(url, signal) {
    if (!/\.zat(\.gz)?$/i.test(url.pathname)) return null;
    const address = new URL(url.href);
    address.pathname = url.pathname.replace(/\.zat(\.gz)?$/i, '.json');
    try {
      const response = await fetch(address.href, { cache: 'no-cache', signal });
      if (!response.ok) return null;
      const { turns, bytes } = await response.json();
      if (!Number.isInteger(turns) || turns < 1 || turns > PLAYER_TURNS_COUNTED) return null;
      if (!Number.isInteger(bytes) || bytes < 1 || bytes > MOVIE_SIZE_LIMIT) return null;
      return { turns, bytes };
    } catch {
      return null;
    }
  }

  // The bytes of a movie from an address as they come, its description once
  // it is known to have one, and the player's file that they go on into
  // once a player reads it. The player's reads past the file's end wait
  // (web_file.js) until more has come, or the file is whole.
  function arrivingMovie() {
    return {
      described: null,
      pieces: [],
      received: 0,
      file: null,
      waits: [],
      ended: false,
      cancel: () => {}, // stops the download
      unused: false,
      settled: false, // the whole movie came and was found as described, or not
    };
  }

  function wakeReaders(arrival, more) {
    const waits = arrival.waits;
    arrival.waits = [];
    for (const wake of waits) wake(more);
  }

  // A piece of the movie came: onto the player's file, up to the bytes the
  // description counts (what comes past them is new turns, offered later).
  function movieArrived(arrival, piece) {
    if (arrival.unused) return;
    arrival.pieces.push(piece);
    arrival.received += piece.length;
    if (arrival.file !== null) writeArrived(arrival.file, piece);
    wakeReaders(arrival, true);
  }

  function writeArrived(file, piece) {
    const part = piece.subarray(0, Math.max(0, file.limit - file.length));
    if (part.length === 0) return;
    file.module.FS.write(file.stream, part, 0, part.length, file.length);
    file.length += part.length;
  }

  // The player's file, with what has come so far.
  function openArriving(arrival, module, name) {
    module.FS.writeFile(name, new Uint8Array(0));
    arrival.file = {
      module,
      node: module.FS.lookupPath(name).node,
      stream: module.FS.open(name, 'r+'),
      length: 0,
      limit: arrival.described.bytes,
    };
    for (const piece of arrival.pieces) writeArrived(arrival.file, piece);
  }

  // For web_file.js: a promise for the player's read at the end of the
  // arriving file (true once more came, false once nothing more will);
  // null for any other file, or once the file has all its bytes.
  function fileArrival(arrival, node) {
    const file = arrival.file;
    if (file === null || node !== file.node || arrival.ended || file.length >= file.limit) {
      return null;
    }
    return new Promise((resolve) => arrival.waits.push(resolve));
  }

  // Nothing more comes: the player's waiting reads go on with what is there.
  function endArrival(arrival) {
    arrival.ended = true;
    wakeReaders(arrival, false);
  }

  // movie: the address as the page's own address gives it (relative to it).
  // With the game's description the player starts on the first bytes, its
  // turn slider from the description's turns, and reads on as the rest
  // comes; without one, or when the movie turns out other than described,
  // it plays once the whole movie is there. start: the link's picture
  // (readLink).
  async function fetchAndPlay(movie, start) {
    endPlayer();
    const url = new URL(movie, location.href);
    setState('loading');
    const name = nameFromUrl(url);
    document.title = name;
    showPanel('Loading ' + name + ' \u2026', [], false);
    prepareNextPlayer(); // the player's code gets ready while the movie comes
    const cancel = new AbortController();
    const description = fetchDescription(url, cancel.signal);
    const arrival = arrivingMovie();
    arrival.cancel = () => cancel.abort();
    let me = null; // the player that plays the movie as it arrives
    let bytes;
    const failed = (text) => {
      cancel.abort();
      if (me !== null) endPlayer();
      endArrival(arrival);
      waitForMovie(text);
    };
    try {
      // Asked again each time (a 304 when it has not changed), also where
      // the server says nothing of caching and the browser would guess.
      const response = await fetch(url.href, { cache: 'no-cache', signal: cancel.signal });
      if (!response.ok) {
        cancel.abort();
        waitForMovie(
          'Cannot load the movie ' +
            url.href +
            ': HTTP ' +
            response.status +
            (response.statusText ? ' ' + response.statusText : ''),
        );
        return;
      }
      const reading = readMovie(response, name, isPacked(name), (piece) =>
        movieArrived(arrival, piece),
      );
      // A movie too large is refused before anything plays.
      const described = await Promise.race([description, reading.then(() => null)]);
      if (described !== null && body.dataset.state === 'loading' && player === null) {
        arrival.described = described;
        me = play(unpackedName(name), null, movie, start, arrival);
      } else {
        arrival.unused = true; // the whole movie plays: its pieces need not wait here too
        arrival.pieces = [];
      }
      bytes = await reading;
    } catch (error) {
      if (me !== null && me !== player) return; // another movie meanwhile
      failed('Cannot load the movie ' + url.href + ': ' + error.message);
      return;
    }
    if (me !== null && me !== player) return;
    if (bytes === null) {
      failed(tooLargeText(name));
      return;
    }
    if (me === null) {
      cancel.abort(); // the description, if it still comes
      play(unpackedName(name), bytes, movie, start);
      return;
    }
    movieWhole(me, arrival, bytes);
  }

  // The whole movie has come to a player that started on its first bytes:
  // it goes on if the movie is what its description said (those bytes its
  // whole turns, each read as the whole movie gives it); else it ends, and
  // the movie plays as one without a description, at the turn shown.
  async function movieWhole(me, arrival, bytes) {
    const described = arrival.described;
    // Not between the revision screen and the map: the page's calls into
    // the player's instance then can hold its next waking back. (A movie
    // shorter than described may hold the player's read for ever: at once.)
    if (bytes.length >= described.bytes) await me.mapShown;
    let found = null;
    try {
      // The player's own instance while it runs (a spare one would be made
      // on the page's thread just as the first picture is due).
      let module = me.module;
      if (module === null || me.ended) {
        prepareNextPlayer();
        module = await nextPlayer.ready;
      }
      if (bytes.length >= described.bytes)
        found = wholeTurns(module, bytes.subarray(0, described.bytes));
    } catch {
      // No player's code: the movie plays anew below, and says why.
    }
    if (me !== player) return;
    arrival.settled = true;
    const fits = found !== null && found.whole && found.turns === described.turns;
    if (!fits || me.endedEarly) {
      const ended = me.endedEarly;
      if (fits) {
        showEnd(me, ended.code, ended.reason);
        return;
      }
      const view = me.view;
      endPlayer();
      endArrival(arrival);
      play(me.name, bytes, me.source, view ? pictureOf(view) : me.start);
      return;
    }
    endArrival(arrival);
    notice.hidden = true;
    lastMovie.bytes = bytes;
    storyFromSpare(me, bytes.subarray(0, described.bytes));
    watchForTurns(me, bytes);
    if (bytes.length > described.bytes && me.view)
      offerTurns(me, wholeTurns(me.module, bytes).turns);
  }

  // A file's size is known before it is read: one too large is never read.
  async function playFile(file) {
    if (!file || body.dataset.state === 'loading') return;
    if (!isPacked(file.name) && file.size > MOVIE_SIZE_LIMIT) {
      endPlayer();
      waitForMovie(tooLargeText(file.name));
      return;
    }
    let bytes;
    try {
      bytes = isPacked(file.name)
        ? await readLimited(file.stream().pipeThrough(new DecompressionStream('gzip')), () => {})
        : new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      endPlayer();
      waitForMovie('Cannot read the movie ' + file.name + ': ' + error.message);
      return;
    }
    endPlayer();
    if (bytes === null) {
      waitForMovie(tooLargeText(file.name));
      return;
    }
    play(unpackedName(file.name), bytes, null, NO_LINK);
  }

  // ---- The player ----

  // A player instance, compiled and waiting to be started, with callbacks
  // that reach whichever play it serves.
  function makePlayer() {
    const session = { lines: [], serve: null };
    session.ready = playerCode.then(() =>
      createZatplay({
        canvas,
        toggleFullScreen,
        print: (line) => session.lines.push(line.replace(/\r$/, '')),
        printErr: (line) => {
          session.lines.push(line.replace(/\r$/, ''));
          console.warn(line);
        },
        onPlayerView: (view) => session.serve?.onView(view),
        fileArrival: (node) => session.serve?.fileArrival(node) ?? null,
        onExit: (code) => session.serve?.end(code, null),
        onAbort: (reason) => session.serve?.end(null, String(reason)),
      }),
    );
    return session;
  }

  function prepareNextPlayer() {
    if (nextPlayer === null) nextPlayer = makePlayer();
  }

  // Asks the player shown to end (it goes on ending by itself) and
  // forgets it.
  function endPlayer() {
    if (player === null) return;
    const old = player;
    player = null;
    old.forgotten = true;
    // A read that waits for the movie's bytes ends (and the player with
    // it), and the rest of the movie is not fetched for nothing.
    if (old.arrival && !old.arrival.settled) {
      old.arrival.cancel();
      endArrival(old.arrival);
    }
    if (!old.ended && old.module) {
      old.module._ZatPageEnd();
    } else if (!old.ended) {
      old.end(null, 'forgotten'); // never started
    }
    timeline.hidden = true;
    zatplayStory.clear();
    delete body.dataset.turn;
    delete body.dataset.turns;
  }

  // The whole turns of a movie that the player can play, as the project's
  // decoder finds them: {turns, end, whole}.
  function wholeTurns(module, bytes) {
    const at = module._malloc(bytes.length + 12);
    module.HEAPU8.set(bytes, at);
    const result = at + bytes.length + ((4 - (bytes.length % 4)) % 4);
    module._ZatFindWholeTurns(at, bytes.length, result);
    const [turns, end, whole] = new Uint32Array(module.HEAPU8.buffer, result, 3);
    module._free(at);
    return { turns, end, whole: whole !== 0 };
  }

  function cutNotice(found) {
    const shown =
      found.turns === 0
        ? 'showing no turns'
        : found.turns === 1
          ? 'showing turn 1'
          : 'showing turns 1\u2013' + found.turns;
    return 'This movie ends inside turn ' + (found.turns + 1) + '; ' + shown + '.';
  }

  // The story of a movie that came while its player ran, read by a spare
  // instance of the player's code once the map shows: read by the running
  // player while it slept, a key's picture came up to a second late.
  async function storyFromSpare(me, bytes) {
    await me.mapShown;
    prepareNextPlayer();
    let spare;
    try {
      spare = await nextPlayer.ready;
    } catch {
      return; // no story
    }
    if (me !== player) return;
    loadStory(me, spare, bytes);
    if (me.view) zatplayStory.show(me.view.turn);
  }

  // The player's end, told on the panel.
  function showEnd(me, code, reason) {
    player = null;
    zatplayStory.clear();
    delete body.dataset.turn;
    delete body.dataset.turns;
    if (code === null) {
      showPanel('The player stopped: ' + reason, me.lines);
    } else {
      showPanel('The player ended with exit code ' + code + '.', me.lines);
      body.dataset.exitCode = String(code);
    }
    setState('ended');
  }

  // The story beside the picture, from the movie's whole turns.
  function loadStory(me, module, bytes) {
    zatplayStory.load(
      module,
      bytes,
      (turn) => jumpTo(turn),
      me.source === null ? me.name : new URL(me.source, location.href).href,
      () => me.view && setAddress(me, me.view, false),
    );
  }

  // start: the picture a link asks for (readLink). With its turn that
  // picture is the player's first; without one the revision screen is, as
  // in a window. arrival: the movie is still arriving (givenBytes null),
  // see arrivingMovie; the player is returned at once, before it starts.
  function play(givenName, givenBytes, source, start, arrival = null) {
    const name = playerName(givenName);
    prepareNextPlayer();
    const session = nextPlayer;
    nextPlayer = null;
    const me = {
      name,
      source,
      view: null,
      start,
      quietTurn: null,
      addressTimer: 0,
      stopRevisionWatch: null,
      scrubbing: false,
      ended: false,
      forgotten: false,
      module: null,
      arrival,
      endedEarly: null,
      lines: session.lines,
      mapShown: null, // settles with the first view, or the end
      showsMap: null,
    };
    me.mapShown = new Promise((resolve) => {
      me.showsMap = resolve;
    });
    startPlay(me, session, givenBytes);
    return me;
  }

  async function startPlay(me, session, givenBytes) {
    const { name, source, start, arrival } = me;
    const previousExit = lastExit;
    let exited;
    lastExit = new Promise((resolve) => {
      exited = resolve;
    });
    // A movie from an address keeps it; a chosen or dropped one gets its
    // own history entry, without the address of the movie before.
    setAddress(me, null, source === null && history.state !== null);
    player = me;
    lastMovie = { name, bytes: givenBytes, source };
    panel.hidden = true;
    panel.classList.remove('over-player');
    delete body.dataset.exitCode;
    setState('loading');
    document.title = name;
    // A movie that plays while it arrives tells under the picture how much
    // has come (showProgress goes on telling).
    notice.textContent = message.textContent;
    notice.hidden = arrival === null;
    me.end = (code, reason) => {
      if (me.ended) return;
      me.ended = true;
      me.showsMap(); // nothing waits for a map that will not come
      exited();
      if (me.forgotten) return;
      // Before the whole movie has come the end may be the movie's (other
      // than described): told once that is known.
      if (arrival !== null && !arrival.settled) {
        me.endedEarly = { code, reason };
        return;
      }
      showEnd(me, code, reason);
    };
    me.onView = (view) => showView(me, view);
    me.fileArrival = (node) => (arrival === null ? null : fileArrival(arrival, node));
    session.serve = me;
    let module;
    try {
      module = await session.ready;
    } catch (error) {
      me.end(null, String(error));
      return;
    }
    me.module = module;
    // Two players never share the canvas: the one before ends first.
    await previousExit;
    if (me.forgotten) {
      exited();
      return;
    }
    module.FS.mkdir('/movie');
    module.FS.chdir('/movie');
    if (arrival === null) {
      let bytes = givenBytes;
      const found = wholeTurns(module, bytes);
      if (!found.whole) {
        bytes = bytes.subarray(0, found.end);
        notice.textContent = cutNotice(found);
        notice.hidden = false;
      }
      loadStory(me, module, bytes);
      module.FS.writeFile(name, bytes);
    } else {
      module._ZatPageKnowTurns(arrival.described.turns);
      openArriving(arrival, module, name);
    }
    setState('running');
    // Asked before the player starts, the link's picture is its first
    // screen, in place of the revision screen.
    if (start.turn > 0) showLink(me, start, true);
    try {
      module.callMain([name]);
    } catch {
      // The player's end, or its stop, comes by onExit and onAbort.
    }
    if (!me.ended && start.turn <= 0) watchRevision(me);
    if (arrival === null) watchForTurns(me, givenBytes);
  }

  // ---- Turns published since ----

  // A hosted game goes on: zattool publish puts each new turn on the server
  // after the host's run, and a movie only grows at its end. While the tab
  // is shown, the page asks every POLL_SECONDS (60, or ?poll=S) for the
  // bytes past those it has, with a range request on the movie itself (for
  // a .gz movie the same address without .gz, which publish writes beside
  // it), and offers the whole turns that came. The player stays where it
  // is until the offer is taken. A movie opened from a file is not asked
  // after; nor one whose address has no such movie (404).
  const POLL_SECONDS = Math.max(1, Number(new URLSearchParams(location.search).get('poll')) || 60);
  const newTurns = document.getElementById('new-turns');

  function rawMovieUrl(source) {
    const url = new URL(source, location.href);
    url.pathname = url.pathname.replace(/\.gz$/i, '');
    return url;
  }

  function watchForTurns(me, bytes) {
    newTurns.hidden = true;
    if (me.source === null || me.ended) return;
    me.growing = { bytes, due: false, timer: 0 };
    me.growing.timer = setTimeout(() => askForTurns(me), POLL_SECONDS * 1000);
  }

  function joinBytes(first, second) {
    const bytes = new Uint8Array(first.length + second.length);
    bytes.set(first, 0);
    bytes.set(second, first.length);
    return bytes;
  }

  function beginsWith(bytes, start) {
    if (bytes.length < start.length) return false;
    for (let i = 0; i < start.length; ++i) {
      if (bytes[i] !== start[i]) return false;
    }
    return true;
  }

  // The movie as the server has it now, given the bytes the page has: the
  // same bytes when nothing came (416, an empty 206, an error to try again
  // after), longer ones when it grew, null when there is no longer this
  // movie to ask after (none there, another one, or one past the limit).
  async function grownMovie(url, bytes) {
    const response = await fetch(url.href, {
      headers: { Range: 'bytes=' + bytes.length + '-' },
      cache: 'no-store',
    });
    if (response.status === 404 || response.status === 410) return null;
    if (response.status !== 200 && response.status !== 206) {
      response.body?.cancel().catch(() => {});
      return bytes;
    }
    if (response.status === 206) {
      const range = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
      if (range === null || Number(range[1]) !== bytes.length) {
        response.body?.cancel().catch(() => {});
        return bytes;
      }
    }
    const received =
      response.body === null ? new Uint8Array(0) : await readLimited(response.body, () => {});
    if (received === null) return null;
    if (response.status === 200) return beginsWith(received, bytes) ? received : null; // a server without ranges
    return bytes.length + received.length > MOVIE_SIZE_LIMIT ? null : joinBytes(bytes, received);
  }

  async function askForTurns(me) {
    if (me !== player || me.ended) return;
    if (document.visibilityState !== 'visible') {
      me.growing.due = true; // asked when the tab is shown again
      return;
    }
    let grown = me.growing.bytes;
    try {
      grown = await grownMovie(rawMovieUrl(me.source), me.growing.bytes);
    } catch {
      // The network failed: asked again next time.
    }
    if (me !== player || me.ended || grown === null) return;
    if (grown.length > me.growing.bytes.length && me.module && me.view) {
      me.growing.bytes = grown;
      offerTurns(me, wholeTurns(me.module, grown).turns);
    }
    me.growing.timer = setTimeout(() => askForTurns(me), POLL_SECONDS * 1000);
  }

  // "Turn 31 was published — show it": the first new turn, paused.
  function offerTurns(me, turns) {
    const first = me.view.turns + 1;
    if (turns < first) return;
    newTurns.textContent =
      turns === first
        ? 'Turn ' + first + ' was published \u2014 show it'
        : 'Turns ' + first + '\u2013' + turns + ' were published \u2014 show them';
    newTurns.hidden = false;
    newTurns.onclick = () => {
      newTurns.hidden = true;
      newTurns.blur();
      if (me !== player) return;
      endPlayer();
      const view = me.view;
      play(me.name, me.growing.bytes, me.source, {
        ...NO_LINK,
        turn: first,
        steps: view.steps,
        view: [view.viewX, view.viewY, view.viewScale],
      });
    };
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible' || !player?.growing?.due) return;
    player.growing.due = false;
    askForTurns(player);
  });

  // ---- Links ----

  // A link names the picture to open beside the movie (README's page
  // section): turn=N (zattool's numbering, 1 the starting state), step=K
  // (the moment of the motion into that turn, 0 to the steps; without it
  // the ships have arrived), steps=S (the player's steps per turn),
  // view=X,Y,SCALE (the view's centre and scale in quarter map units, as
  // zattool export --view). A value out of its range counts as not given.
  // On a site's game page (game=, its address relative to this page) the
  // copied links are made on the game page's address, whose tags show the
  // game where the link is pasted.
  const MAX_MOTION_STEPS = 84; // the steps slider's most (turn_stepper.h's)
  const FIRST_VIEW = '8000,8000,40'; // the view the player starts with
  const LINK_KEYS = ['movie', 'game', 'turn', 'step', 'steps', 'view', 'race'];
  const NO_LINK = { turn: 0, step: null, steps: null, view: null };

  function wholeNumber(text, least, most) {
    if (text === null || !/^\d+$/.test(text)) return null;
    const number = Number(text);
    return number >= least && number <= most ? number : null;
  }

  function readLink(search) {
    const parameters = new URLSearchParams(search);
    const view = /^(-?\d+),(-?\d+),(\d+)$/.exec(parameters.get('view') || '');
    const word = (text) => Number(text) >= -32768 && Number(text) <= 32767;
    return {
      turn: wholeNumber(parameters.get('turn'), 1, PLAYER_TURNS_COUNTED) ?? 0,
      step: wholeNumber(parameters.get('step'), 0, 65534),
      steps: wholeNumber(parameters.get('steps'), 1, MAX_MOTION_STEPS),
      view:
        view !== null && word(view[1]) && word(view[2]) && wholeNumber(view[3], 1, 65535) !== null
          ? [Number(view[1]), Number(view[2]), Number(view[3])]
          : null,
    };
  }

  // The link's parameters for a picture: the step only while paused before
  // the ships have arrived, the view only when it is not the first.
  function pictureParameters(picture) {
    const parameters = new URLSearchParams();
    if (picture.turn > 0) parameters.set('turn', String(picture.turn));
    if (picture.step !== null) parameters.set('step', String(picture.step));
    if (picture.steps !== null) parameters.set('steps', String(picture.steps));
    if (picture.view !== null && picture.view.join(',') !== FIRST_VIEW) {
      parameters.set('view', picture.view.join(','));
    }
    return parameters;
  }

  function pictureOf(view) {
    return {
      turn: view.turn,
      step: view.paused && view.step < view.steps ? view.step : null,
      steps: view.steps,
      view: [view.viewX, view.viewY, view.viewScale],
    };
  }

  // Parameters the page's address has beside the link's (race=, poll=, ...).
  function otherParameters() {
    return [...new URLSearchParams(location.search)].filter(([key]) => !LINK_KEYS.includes(key));
  }

  // A site's game page that the page was opened from, on this site only.
  function gamePage() {
    const game = new URLSearchParams(location.search).get('game');
    if (game === null) return null;
    try {
      const url = new URL(game, location.href);
      return url.origin === location.origin ? url : null;
    } catch {
      return null;
    }
  }

  // The address: the movie's parameters, the picture's, then the others.
  function withParameters(url, first, picture) {
    const parameters = new URLSearchParams(first);
    for (const [key, value] of pictureParameters(picture)) parameters.set(key, value);
    if (body.dataset.race) parameters.set('race', body.dataset.race);
    for (const [key, value] of otherParameters()) parameters.append(key, value);
    url.search = parameters.toString();
    url.hash = '';
    return url.href;
  }

  // The page's own address for the picture (before the player shows one,
  // the picture the page was opened for).
  function addressFor(me, view) {
    const first = new URLSearchParams();
    if (me.source !== null) first.set('movie', me.source);
    const game = new URLSearchParams(location.search).get('game');
    if (game !== null && me.source !== null) first.set('game', game);
    return withParameters(
      new URL(location.href),
      first,
      view === null ? me.start : pictureOf(view),
    );
  }

  // The link that Copy link gives: on the game page when there is one.
  function linkFor(me, view) {
    const game = gamePage();
    if (game === null) return addressFor(me, view);
    return withParameters(game, new URLSearchParams(), pictureOf(view));
  }

  // What a link asks of the player: its steps (without them, at the start,
  // the fewest where the reader asks for reduced motion), its view, and
  // its turn at its moment (paused). Requests wait for the player's next
  // pass; made before the player starts, they are its first picture.
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  function showLink(me, link, starting) {
    const steps = link.steps ?? (starting && reducedMotion.matches ? 1 : null);
    if (steps !== null) me.module._ZatPageSteps(steps);
    if (link.view !== null) me.module._ZatPageView(link.view[0], link.view[1], link.view[2]);
    if (link.turn <= 0) return;
    if (link.step === null) {
      me.module._ZatPageJump(link.turn);
    } else {
      me.module._ZatPageJumpStep(link.turn, link.step);
    }
  }

  // The revision screen, the player's first screen when no turn is asked
  // for, goes on a press or a tap anywhere on the page as on any key. A
  // press on the picture goes no further: in the player it would work the
  // map that the revision screen gives way to.
  function watchRevision(me) {
    const leave = (event) => {
      if (me !== player || me.view !== null || me.ended) {
        stop();
        return;
      }
      if (event.target === canvas) {
        event.stopPropagation();
        if (event.cancelable) event.preventDefault();
      }
      me.module._ZatPageWake();
    };
    const stop = () => {
      window.removeEventListener('mousedown', leave, true);
      window.removeEventListener('touchstart', leave, true);
    };
    window.addEventListener('mousedown', leave, true);
    window.addEventListener('touchstart', leave, { capture: true, passive: false });
    me.stopRevisionWatch = stop;
  }

  // ---- The timeline and the address ----

  const PLAY_TEXT = '\u25B6';
  const PAUSE_TEXT = '\u275A\u275A';
  // Browsers hold back a page that changes its address many times a
  // second: while the picture changes on its own (play, a drag) the address
  // follows at most this often.
  const ADDRESS_MS = 250;

  function setAddress(me, view, push) {
    clearTimeout(me.addressTimer);
    me.addressTimer = 0;
    const state = {
      movie: me.source,
      name: me.name,
      turn: view === null ? me.start.turn : view.turn,
    };
    try {
      if (push) {
        history.pushState(state, '', addressFor(me, view));
      } else {
        history.replaceState(state, '', addressFor(me, view));
      }
    } catch {
      // A page opened from a folder on disk may keep its address as it is.
    }
  }

  // A page hidden while play runs keeps the picture it was at: a reload,
  // a restored tab or a bookmark opens there.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden' || !player?.view || player.view.paused) return;
    if (!player.scrubbing) setAddress(player, player.view, false);
  });

  function setAddressSoon(me) {
    if (me.addressTimer !== 0) return;
    me.addressTimer = setTimeout(() => {
      me.addressTimer = 0;
      if (me === player && me.view !== null) setAddress(me, me.view, false);
    }, ADDRESS_MS);
  }

  // "Turn 30 of 30 \u00b7 the map shows 31, the turn to come": the
  // player's counter on the map shows the turn after the one reached once
  // the ships have arrived at their places of it. While playing that lasts
  // a pass a turn: the words stay for a paused picture, and the timeline's
  // width stays as it is while the turns go by.
  function turnWords(view) {
    const words = 'Turn ' + view.turn + ' of ' + view.turns;
    if (!view.paused || view.mapTurn === view.turn) return words;
    return words + ' \u00b7 the map shows ' + view.mapTurn + ', the turn to come';
  }

  // The speed shows the player's steps per turn; steps set with the slider
  // in the picture get an entry of their own.
  function showSpeed(steps) {
    const value = String(steps);
    if (speed.value === value) return;
    for (const option of [...speed.options]) {
      if (option.dataset.own !== undefined) option.remove();
    }
    if (![...speed.options].some((option) => option.value === value)) {
      const option = new Option(steps + ' steps', value);
      option.dataset.own = '';
      const after = [...speed.options].find((other) => Number(other.value) < steps);
      speed.insertBefore(option, after ?? null);
    }
    speed.value = value;
  }

  function samePicture(a, b) {
    return (
      a.step === b.step &&
      a.steps === b.steps &&
      a.paused === b.paused &&
      a.viewX === b.viewX &&
      a.viewY === b.viewY &&
      a.viewScale === b.viewScale
    );
  }

  // The address follows the picture shown: a new history entry for each
  // jump to another turn while paused (the page's or the player's own),
  // the entry replaced for the moment, the steps and the view, once play
  // has stopped, and for the jumps that Back, Forward and a link ask for
  // (quietTurn); while the scrubber is dragged it waits for the end.
  function showView(me, view) {
    if (me !== player) return;
    const previous = me.view;
    me.view = view;
    if (previous === null) {
      me.stopRevisionWatch?.();
      me.showsMap();
      timeline.hidden = false;
      copyLink.disabled = me.source === null;
      copyLink.title =
        me.source === null
          ? 'A movie opened from this computer has no address to link to'
          : 'Copy the address of this picture';
      // Past the revision screen: what a link without a turn asks for.
      if (me.start.turn <= 0) showLink(me, me.start, true);
    }
    showTimeline(me, view, previous);
    // The story and the picture's words follow the turn while play is
    // paused; while it runs they rest, and catch up once it stops: made
    // anew at each turn of play they took the browser about 20 ms of CPU a
    // turn, more than the player's own drawing of it.
    if (!view.paused) {
      zatplayStory.passed(view.turn);
    } else if (previous === null || view.turn !== previous.turn || !previous.paused) {
      zatplayStory.show(view.turn);
    }
    zatplayOverlay.update(view);
    if (me.scrubbing) return;
    if (previous === null) {
      setAddress(me, view, false);
      return;
    }
    // While play runs the address rests, as a video's does: each change
    // costs the browser's own process a same-document navigation and a
    // history entry's update. It follows once play stops (the entry play
    // began on then holds where play got to), and when the page is hidden.
    if (!view.paused) return;
    if (!previous.paused) {
      if (view.turn === previous.turn) {
        setAddressSoon(me);
        return;
      }
      setAddress(me, previous, false); // a jump stopped it: a new entry follows
    }
    if (view.turn === previous.turn) {
      if (!samePicture(view, previous)) setAddressSoon(me);
      return;
    }
    const quiet = me.quietTurn !== null;
    if (me.quietTurn === view.turn) me.quietTurn = null;
    if (quiet) {
      setAddressSoon(me);
    } else {
      setAddress(me, view, true);
    }
  }

  // The timeline's words, numbers and play button for the view; only what
  // changed is written, as every write costs the browser style, layout or
  // paint work while play runs.
  function showTimeline(me, view, previous) {
    body.dataset.turn = String(view.turn);
    if (previous === null || view.turns !== previous.turns) {
      body.dataset.turns = String(view.turns);
      scrubber.max = String(Math.max(view.turns, 1));
      scrubber.disabled = view.turns < 2;
    }
    if (!me.scrubbing && scrubber.value !== String(view.turn)) scrubber.value = String(view.turn);
    sayScrubberTurn(view.turn, view.turns);
    showTurnField(view.turn, view.turns, view.paused);
    const words = turnWords(view);
    if (turnText.textContent !== words) turnText.textContent = words;
    showSpeed(view.steps);
    if (previous === null || view.paused !== previous.paused) {
      playButton.textContent = view.paused ? PLAY_TEXT : PAUSE_TEXT;
      playButton.title = view.paused ? 'Play (Space)' : 'Pause (Space)';
      playButton.setAttribute('aria-label', view.paused ? 'Play' : 'Pause');
    }
  }

  // What the page's controls and keys ask of the player shown.
  function jumpTo(turn, fromHistory = false) {
    if (!player || !player.view || !player.module) return;
    const turns = player.view.turns;
    turn = Math.max(1, Math.min(turns, turn));
    if (turn === player.view.turn && player.view.paused) return;
    player.quietTurn = fromHistory ? turn : null;
    player.module._ZatPageJump(turn);
  }

  // Back and Forward: the picture of that entry, its turn quietly.
  function showHistoryLink(link) {
    if (!player?.view || !player.module) return;
    const turn = Math.max(1, Math.min(player.view.turns, link.turn || 1));
    if (turn !== player.view.turn) player.quietTurn = turn;
    showLink(player, { ...link, turn }, false);
  }

  function stepBy(turns) {
    if (player?.view) jumpTo(player.view.turn + turns);
  }

  // Ten turns at a time, for long games.
  const LEAP_TURNS = 10;

  // The scrubber tells its value in words, as the timeline does.
  function sayScrubberTurn(turn, turns) {
    const words = 'turn ' + turn + ' of ' + turns;
    if (scrubber.getAttribute('aria-valuetext') !== words)
      scrubber.setAttribute('aria-valuetext', words);
  }

  // The turn field's range, and the turn shown as its hint; while play
  // runs no hint, as each change of it costs the browser a layout of the
  // field, two milliseconds a turn.
  function showTurnField(turn, turns, paused) {
    const most = String(Math.max(turns, 1));
    if (turnField.max !== most) turnField.max = most;
    const hint = paused ? String(turn) : '';
    if (turnField.placeholder !== hint) turnField.placeholder = hint;
  }

  // The turn typed goes there on Enter (a phone's Go), kept within the
  // movie's turns; the field then shows the turn it went to.
  const turnForm = document.getElementById('turn-form');
  const turnField = document.getElementById('turn-field');
  turnForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = Number(turnField.value);
    if (turnField.value.trim() === '' || !Number.isFinite(typed) || !player?.view) return;
    const turn = Math.max(1, Math.min(player.view.turns, Math.round(typed)));
    turnField.value = String(turn);
    jumpTo(turn);
    turnField.select();
  });

  function togglePlay() {
    if (!player?.view || !player.module) return;
    if (player.view.paused && player.view.turn >= player.view.turns && player.view.turns > 1) {
      // Play at the last turn starts the movie again.
      player.module._ZatPageJump(1);
    }
    player.module._ZatPagePlay(player.view.paused ? 1 : 0);
  }

  function zoomBy(steps) {
    if (player?.view && player.module) player.module.zoom(steps);
  }

  function savePicture() {
    if (!player?.view) return;
    const name = pictureName(player.name, player.view.turn);
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      tell('Saved ' + name);
    }, 'image/png');
  }

  let statusTimer = 0;
  function tell(text) {
    status.textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => {
      status.textContent = '';
    }, 4000);
  }

  async function copyTurnLink() {
    if (!player?.view || player.source === null) return;
    const link = linkFor(player, player.view);
    try {
      await navigator.clipboard.writeText(link);
      tell('Link copied');
    } catch {
      // No clipboard here: the link to copy by hand.
      window.prompt('The link to this picture:', link);
    }
  }

  window.addEventListener('popstate', (event) => {
    const movie = new URLSearchParams(location.search).get('movie');
    const link = readLink(location.search);
    const source = movie || null;
    if (
      player &&
      (player.source === source || (source === null && event.state?.name === player.name))
    ) {
      showHistoryLink(link);
    } else if (source !== null) {
      fetchAndPlay(source, link);
    } else {
      endPlayer();
      waitForMovie('Choose a movie to play.');
    }
  });

  // ---- Help ----

  // Every key and mouse action, the player's and the page's.
  const HELP = [
    ['Space', 'play or pause (page)'],
    ['\u2190 \u2192', 'one turn back or on (page)'],
    ['Home, End', 'first or last turn (page)'],
    ['Page Up, Page Down; Shift+\u2190 \u2192', 'ten turns back or on (page)'],
    ['Tab, Shift+Tab', "move between the page's controls; Enter or Space works the one in focus"],
    ['Esc', 'pause, with the choice to go on or open another movie (page)'],
    ['?', 'this help (page)'],
    ['Alt+Enter', 'full screen'],
    ['F, R (held: again)', 'one step forward or back; play then goes that way'],
    ['S, Del', 'play or pause'],
    ['P, \u2193 / O', 'play forward / in reverse'],
    ['B, F8 / E', 'first / last turn'],
    ['8 2 4 6', 'move the map up, down, left, right'],
    ['5', 'centre the map'],
    ['+ / -', 'zoom in / out'],
    ['\u2212 + buttons', 'zoom out / in, as the keys (page)'],
    ['Events, marks over the timeline', 'go to their turn (page)'],
    ['Go to turn', 'type a turn and press Enter (page)'],
    ['Speed', "the player's steps per turn: fewer play faster, as its own slider (page)"],
    ['L', "show or hide the movie's name"],
    ['Enter', 'leave the revision screen'],
    ['Left click on the map', 'centre the map there'],
    ['Right button held on the map', 'move the map towards the pointer'],
    ['Mouse wheel on the map', 'zoom'],
    [
      'Panel buttons and sliders',
      'as their keys; the turn slider jumps to a turn, the lower one sets the speed',
    ],
  ];
  const helpKeys = document.getElementById('help-keys');
  for (const [keys, action] of HELP) {
    const row = helpKeys.insertRow();
    const key = document.createElement('th');
    key.textContent = keys;
    row.appendChild(key);
    row.insertCell().textContent = action;
  }

  // The focus goes back where it was when the help opened (the Keys\u2026
  // button, the picture or nothing).
  let focusBeforeHelp = null;
  function updateCover() {
    playerBox.inert = !help.hidden || !panel.hidden;
  }
  function showHelp(shown) {
    if (shown && help.hidden) focusBeforeHelp = document.activeElement;
    help.hidden = !shown;
    updateCover();
    if (shown) {
      document.getElementById('help-close').focus({ preventScroll: true });
      document.getElementById('help-box').scrollTop = 0;
    } else {
      document.activeElement?.blur?.();
      if (focusBeforeHelp instanceof HTMLElement && focusBeforeHelp !== document.body)
        focusBeforeHelp.focus({ preventScroll: true });
      focusBeforeHelp = null;
    }
  }

  // ---- Keys ----

  // The page's keys, before the player hears them; the player keeps all
  // others. While the help or the panel covers the player, keys are the
  // page's alone (Tab and Enter then work its buttons).
  // PageUp and PageDown (and Shift with an arrow) leap ten turns: the
  // player's own table has nothing on them.
  const PAGE_KEYS = {
    ' ': togglePlay,
    ArrowLeft: () => stepBy(-1),
    ArrowRight: () => stepBy(1),
    Home: () => jumpTo(1),
    End: () => jumpTo(player?.view?.turns ?? 1),
    PageUp: () => stepBy(-LEAP_TURNS),
    PageDown: () => stepBy(LEAP_TURNS),
  };
  const SHIFTED_PAGE_KEYS = {
    ArrowLeft: () => stepBy(-LEAP_TURNS),
    ArrowRight: () => stepBy(LEAP_TURNS),
  };

  // Keys that the focused element works itself, as on any web page: Tab
  // always (the player has no use for it); a field for text or numbers
  // every key; a slider its arrows and paging keys; a button or a link its
  // Enter and Space. Neither the page's keys nor the player hear them.
  // Focus on the picture or on nothing leaves every key to the page and the
  // player; so does any other key on a button (a letter, +, -).
  const SLIDER_KEYS = new Set([
    'ArrowLeft',
    'ArrowRight',
    'ArrowUp',
    'ArrowDown',
    'Home',
    'End',
    'PageUp',
    'PageDown',
  ]);
  // With Ctrl, Alt or Meta a key is a shortcut (Alt+Enter: full screen),
  // wherever the focus is.
  function keyOfTheFocus(event) {
    if (event.key === 'Tab') return true;
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    const element = event.target;
    if (!(element instanceof Element) || element === canvas) return false;
    if (element.isContentEditable) return true;
    const tag = element.tagName;
    if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
    if (tag === 'INPUT') {
      if (element.type === 'range') return SLIDER_KEYS.has(event.key);
      if (element.type === 'button' || element.type === 'submit' || element.type === 'file')
        return event.key === 'Enter' || event.key === ' ';
      return event.key !== 'Escape';
    }
    if (tag === 'BUTTON' || tag === 'A' || tag === 'SUMMARY')
      return event.key === 'Enter' || event.key === ' ' || movesInToolbar(element, event);
    return false;
  }
  // A toolbar's buttons (the timeline's marks) go from one to the next on
  // the arrows, Home and End, as a toolbar does on any web page.
  const TOOLBAR_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End']);
  function movesInToolbar(element, event) {
    return (
      TOOLBAR_KEYS.has(event.key) &&
      !event.shiftKey &&
      element.parentElement?.getAttribute('role') === 'toolbar'
    );
  }
  // After the focused element has had such a key, the player (listening on
  // the window) does not: the element's default action goes on.
  document.addEventListener('keydown', (event) => {
    if (keyOfTheFocus(event)) event.stopPropagation();
  });

  window.addEventListener(
    'keydown',
    (event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (keyOfTheFocus(event)) return;
      const covered = !help.hidden || !panel.hidden;
      const pageKey = (event.shiftKey ? SHIFTED_PAGE_KEYS : PAGE_KEYS)[event.key];
      if (event.key === '?') {
        showHelp(help.hidden);
      } else if (event.key === 'Escape') {
        if (!help.hidden) showHelp(false);
        else if (panel.classList.contains('over-player') && !panel.hidden) hideLeavePanel();
        else showLeavePanel();
      } else if (covered) {
        event.stopImmediatePropagation();
        return;
      } else if (pageKey && player?.view) {
        pageKey();
      } else {
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
    },
    true,
  );

  // ---- The page's controls ----

  // A control used with the mouse or a finger gives the keys back to the
  // player; one used with keys (a click without a pointer, detail 0) keeps
  // the focus, so that Tab goes on from there.
  function onClick(id, action) {
    document.getElementById(id).addEventListener('click', (event) => {
      if (event.detail > 0) event.currentTarget.blur();
      action();
    });
  }

  onClick('fullscreen', toggleFullScreen);
  onClick('first', () => jumpTo(1));
  onClick('previous', () => stepBy(-1));
  onClick('play', togglePlay);
  onClick('next', () => stepBy(1));
  onClick('back-ten', () => stepBy(-LEAP_TURNS));
  onClick('on-ten', () => stepBy(LEAP_TURNS));
  onClick('last', () => jumpTo(player?.view?.turns ?? 1));
  onClick('zoom-in', () => zoomBy(1));
  onClick('zoom-out', () => zoomBy(-1));
  onClick('save-picture', savePicture);
  onClick('copy-link', copyTurnLink);
  onClick('help-button', () => showHelp(true));
  onClick('help-close', () => showHelp(false));
  onClick('leave', showLeavePanel);
  onClick('continue', hideLeavePanel);
  help.addEventListener('click', (event) => {
    if (event.target === help) showHelp(false);
  });
  // Dragging the scrubber shows each turn it passes; letting go makes one
  // history entry, now or with the view of that turn.
  scrubber.addEventListener('input', () => {
    if (!player?.view) return;
    player.scrubbing = true;
    player.module._ZatPageJump(Number(scrubber.value));
    turnText.textContent = 'Turn ' + scrubber.value + ' of ' + player.view.turns;
    sayScrubberTurn(Number(scrubber.value), player.view.turns);
    showTurnField(Number(scrubber.value), player.view.turns, true);
  });
  scrubber.addEventListener('change', () => {
    if (!player?.view) return;
    player.scrubbing = false;
    const turn = Number(scrubber.value);
    if (player.view.turn === turn) setAddress(player, player.view, true);
    if (!scrubber.matches(':focus-visible')) scrubber.blur(); // keys keep it
  });

  // A movie that never came whole comes again.
  again.addEventListener('click', () =>
    lastMovie.bytes === null
      ? fetchAndPlay(lastMovie.source, NO_LINK)
      : play(lastMovie.name, lastMovie.bytes, lastMovie.source, NO_LINK),
  );
  // The speed drives the player's own steps per turn, as its slider does.
  speed.addEventListener('change', () => {
    if (player?.view && player.module) player.module._ZatPageSteps(Number(speed.value));
    if (!speed.matches(':focus-visible')) speed.blur(); // keys keep it
  });
  picker.addEventListener('change', () => {
    playFile(picker.files[0]);
    picker.value = '';
  });
  // While the help or the panel covers the player, the controls beneath
  // take neither the focus nor a click.
  const coverWatch = new MutationObserver(updateCover);
  coverWatch.observe(help, { attributes: true, attributeFilter: ['hidden'] });
  coverWatch.observe(panel, { attributes: true, attributeFilter: ['hidden'] });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    playFile(event.dataTransfer.files[0]);
  });

  const parameters = new URLSearchParams(location.search);
  const movie = parameters.get('movie');
  if (movie) {
    fetchAndPlay(movie, readLink(location.search));
  } else {
    prepareNextPlayer();
    waitForMovie('Choose a movie to play.');
  }
})();
