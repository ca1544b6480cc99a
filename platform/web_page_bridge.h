// The player's news for the web page around it (web_page_bridge.js): the
// page learns what the player shows without asking it on every frame.
#pragma once

extern "C" {
// The turn shown, the movie's whole turns, and whether play is paused, as
// Module.onPlayerView({turn, turns, paused}) when the page gives it.
void WebPageShowView(int turn, int turns, int paused);
}
