// The page around zatplay: which movie to play (index.html?movie=URL, the
// file picker, or a file dropped on the page), a fresh player for every
// play, and what the page says when it has ended.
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
    showPanel('Loading the movie ' + url.href + ' \u2026', [], false);
    let bytes;
    try {
      const response = await fetch(url.href);
      if (!response.ok) {
        waitForMovie('Cannot load the movie ' + url.href + ': HTTP ' + response.status +
                     (response.statusText ? ' ' + response.statusText : ''));
        return;
      }
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      waitForMovie('Cannot load the movie ' + url.href + ': ' + error.message);
      return;
    }
    play(name, bytes);
  }

  async function playFile(file) {
    if (!file || body.dataset.state === 'running' || body.dataset.state === 'loading') return;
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
