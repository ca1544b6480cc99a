// The browser side of web_page_bridge.h.
mergeInto(LibraryManager.library, {
  WebPageShowView: function (turn, turns, paused, step, steps, mapTurn, viewX, viewY, viewScale) {
    if (Module['onPlayerView'])
      Module['onPlayerView']({
        turn: turn,
        turns: turns,
        paused: paused !== 0,
        step: step,
        steps: steps,
        mapTurn: mapTurn,
        viewX: viewX,
        viewY: viewY,
        viewScale: viewScale,
      });
  },
});
