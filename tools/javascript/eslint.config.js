// The lint of the web player's JavaScript and of its browser tests, run by
// tools/check-javascript.sh from the top of the tree: ESLint's recommended
// rules, with each file's own globals.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    // The page's scripts: plain scripts in the browser.
    files: ['player/web/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  {
    // zatplay-story.js gives zatplayStory to zatplay-page.js; the player's
    // script (zatplay.js, built by emscripten) gives createZatplay.
    files: ['player/web/zatplay-page.js'],
    languageOptions: { globals: { createZatplay: 'readonly', zatplayStory: 'readonly' } },
  },
  {
    // zatplay-overlay.js gives zatplayOverlay to the story and the page.
    files: ['player/web/zatplay-page.js', 'player/web/zatplay-story.js'],
    languageOptions: { globals: { zatplayOverlay: 'readonly' } },
  },
  {
    // The player's side of the page: libraries that emscripten links into
    // the player's script, beside its Module, heaps and runtime helpers;
    // a library's own $names stand there without their $.
    files: ['platform/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Module: 'readonly',
        HEAPU8: 'readonly',
        HEAP32: 'readonly',
        UTF8ToString: 'readonly',
        Asyncify: 'readonly',
        FS: 'readonly',
        callUserCallback: 'readonly',
        runtimeKeepalivePush: 'readonly',
        runtimeKeepalivePop: 'readonly',
        webSleep: 'readonly',
        webPicture: 'readonly',
      },
    },
  },
  {
    // The browser tests: node modules, whose page functions run in the page.
    files: ['tests/player/browser/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
