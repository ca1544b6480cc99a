// The player's news for the web page around it (web_page_bridge.js): the
// page learns what the player shows without asking it on every frame.
#pragma once

extern "C" {
// What the player shows, as Module.onPlayerView({turn, turns, paused, step,
// steps, mapTurn, viewX, viewY, viewScale}) when the page gives it: the
// turn, the movie's whole turns, whether play is paused, the moment of the
// motion into the turn of its steps per turn, the number on the map's turn
// counter, and the view's centre and scale in quarter map units.
void WebPageShowView(int turn, int turns, int paused, int step, int steps, int mapTurn, int viewX, int viewY,
                     int viewScale);
}
