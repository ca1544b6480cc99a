// The browser side of web_page_bridge.h.
mergeInto(LibraryManager.library, {
  WebPageShowView: function (turn, turns, paused) {
    if (Module['onPlayerView'])
      Module['onPlayerView']({ turn: turn, turns: turns, paused: paused !== 0 });
  },
});
