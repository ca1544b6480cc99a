// The page around zatplay: which movie to play (index.html?movie=URL, the
// file picker, or a file dropped on the page), a fresh player for every
// play, and what the page says when it has ended.
//
// A movie from an address is read as it arrives, with its progress on the
// page; a movie larger than MOVIE_SIZE_LIMIT is refused before the browser
// holds it, from an address or from a file alike.
//
// document.body.dataset.state tells outside tools where the page is:
// "loading" (fetching the movie or the player), "running", "ended" (with
// dataset.exitCode), or "idle" (waiting for a movie to be chosen, after a
// failed fetch too).
'use strict';

(function () {
  const body = document.body;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const panel = document.getElementById('panel');
  const message = document.getElementById('message');
  const output = document.getElementById('output');
  const again = document.getElementById('again');
  const actions = document.getElementById('actions');
  const hint = document.getElementById('hint');
  const picker = document.getElementById('picker');
  let lastMovie = null;  // {name, bytes}: what "Play again" plays

  // The largest movie the page plays, 64 MiB. A turn takes at most 11,010
  // bytes of a movie, so this holds more than 6,000 turns of the largest
  // kind, while the movies of the longest real games (about 1,000 turns)
  // are near 11 MB. Without a limit a huge file, or a response that never
  // ends, would take the browser's memory until the browser gave up.
  const MOVIE_SIZE_LIMIT = 64 * 1024 * 1024;
  // Sizes as the page tells them: a kilobyte of 1,024 bytes and a megabyte
  // of 1,048,576, the units the limit is a whole number of.
  const KB = {name: 'KB', bytes: 1024, digits: 0};
  const MB = {name: 'MB', bytes: 1024 * 1024, digits: 1};
  const LIMIT_TEXT = MOVIE_SIZE_LIMIT / MB.bytes + ' MB';

  document.getElementById('size-limit').textContent = LIMIT_TEXT;

  function setState(state) {
    body.dataset.state = state;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // The panel over the page: a message, the player's own output if any,
  // and the ways to go on.
  function showPanel(text, lines, offerChoices = true) {
    canvas.style.visibility = 'hidden';
    message.textContent = text;
    output.textContent = lines.join('\n');
    output.hidden = lines.length === 0;
    again.hidden = lastMovie === null;
    actions.hidden = !offerChoices;
    hint.hidden = !offerChoices;
    panel.hidden = false;
  }

  function waitForMovie(text) {
    delete body.dataset.exitCode;
    document.title = 'zatplay';
    showPanel(text, []);
    setState('idle');
  }

  // The movie's name for the player: the last part of the URL's path.
  function nameFromUrl(url) {
    const last = url.pathname.split('/').pop();
    let name = last;
    try {
      name = decodeURIComponent(last);
    } catch (error) {
      // A malformed escape: the name as it stands.
    }
    return name === '' ? 'Zatreel.zat' : name;
  }

  // The movie is one file in the player's own folder: characters outside
  // plain ASCII and the path separators become "_" (so that a name is never
  // a path or an option), and the name is kept to a file name's 255 bytes.
  function playerName(name) {
    return name.replace(/[^\x20-\x7e]|[\/\\]/g, '_').slice(0, 255);
  }

  function tooLargeText(name) {
    return name + ' is larger than ' + LIMIT_TEXT + ', the most this page plays: ' +
           'play it with zatplay on your computer.';
  }

  // "Loading game1.ZAT: 3.2 of 11.0 MB", or without "of" when the size is
  // not known; both numbers in the unit that suits the larger.
  function showProgress(name, received, expected) {
    const unit = (expected ?? received) < MB.bytes ? KB : MB;
    const amount = (bytes) => (bytes / unit.bytes).toFixed(unit.digits);
    message.textContent = 'Loading ' + name + ': ' + amount(received) +
                          (expected === null ? '' : ' of ' + amount(expected)) + ' ' + unit.name;
  }

  // The response's bytes, read as they arrive, or null when the movie is
  // larger than the limit: refused at once when Content-Length says so, else
  // as soon as the bytes counted pass it. A refused response is cancelled,
  // so that the browser neither keeps it nor goes on fetching it.
  async function readMovie(response, name) {
    const length = response.headers.get('Content-Length');
    const expected = length !== null && /^\d+$/.test(length) ? Number(length) : null;
    if (response.body === null) return new Uint8Array(0);
    if (expected !== null && expected > MOVIE_SIZE_LIMIT) {
      response.body.cancel().catch(() => {});
      return null;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    showProgress(name, received, expected);
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      received += value.length;
      if (received > MOVIE_SIZE_LIMIT) {
        reader.cancel().catch(() => {});
        return null;
      }
      chunks.push(value);
      // A compressed response's Content-Length counts the compressed bytes:
      // past it, the page tells only what has come.
      showProgress(name, received, expected !== null && received <= expected ? expected : null);
    }
    const bytes = new Uint8Array(received);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  function play(givenName, bytes) {
    const name = playerName(givenName);
    lastMovie = {name, bytes};
    panel.hidden = true;
    delete body.dataset.exitCode;
    setState('loading');
    document.title = name;
    const lines = [];
    let ended = false;
    const end = (code, reason) => {
      if (ended) return;
      ended = true;
      if (code === null) {
        showPanel('The player stopped: ' + reason, lines);
      } else {
        showPanel('The player ended with exit code ' + code + '.', lines);
        body.dataset.exitCode = String(code);
      }
      setState('ended');
    };
    createZatplay({
      canvas,
      arguments: [name],
      toggleFullScreen,
      print: (line) => lines.push(line.replace(/\r$/, '')),
      printErr: (line) => {
        lines.push(line.replace(/\r$/, ''));
        console.warn(line);
      },
      preRun: [(module) => {
        module.FS.mkdir('/movie');
        module.FS.chdir('/movie');
        module.FS.writeFile(name, bytes);
      }],
      onRuntimeInitialized: () => setState('running'),
      onExit: (code) => end(code, null),
      onAbort: (reason) => end(null, String(reason)),
    }).catch((error) => end(null, String(error)));
  }

  async function fetchAndPlay(url) {
    setState('loading');
    const name = nameFromUrl(url);
    document.title = name;
    showPanel('Loading ' + name + ' \u2026', [], false);
    let bytes;
    try {
      const response = await fetch(url.href);
      if (!response.ok) {
        waitForMovie('Cannot load the movie ' + url.href + ': HTTP ' + response.status +
                     (response.statusText ? ' ' + response.statusText : ''));
        return;
      }
      bytes = await readMovie(response, name);
    } catch (error) {
      waitForMovie('Cannot load the movie ' + url.href + ': ' + error.message);
      return;
    }
    if (bytes === null) {
      waitForMovie(tooLargeText(name));
      return;
    }
    play(name, bytes);
  }

  // A file's size is known before it is read: one too large is never read.
  async function playFile(file) {
    if (!file || body.dataset.state === 'running' || body.dataset.state === 'loading') return;
    if (file.size > MOVIE_SIZE_LIMIT) {
      waitForMovie(tooLargeText(file.name));
      return;
    }
    play(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  document.getElementById('fullscreen').addEventListener('click', (event) => {
    // Keys typed afterwards are the player's, not the button's.
    event.currentTarget.blur();
    toggleFullScreen();
  });
  again.addEventListener('click', () => play(lastMovie.name, lastMovie.bytes));
  picker.addEventListener('change', () => {
    playFile(picker.files[0]);
    picker.value = '';
  });
  // The full-screen button shows for two seconds after the pointer moved,
  // and while the pointer is on it.
  const bar = document.getElementById('bar');
  let barTimer = 0;
  const hideBarLater = () => {
    clearTimeout(barTimer);
    barTimer = setTimeout(() => {
      if (bar.matches(':hover')) {
        hideBarLater();
      } else {
        body.classList.remove('pointer-moved');
      }
    }, 2000);
  };
  document.addEventListener('mousemove', () => {
    body.classList.add('pointer-moved');
    hideBarLater();
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    playFile(event.dataTransfer.files[0]);
  });

  const movie = new URLSearchParams(location.search).get('movie');
  if (movie) {
    fetchAndPlay(new URL(movie, location.href));
  } else {
    waitForMovie('Choose a movie to play.');
  }
})();
