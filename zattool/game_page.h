// The two files publish writes for each game beside its movie: game1.json,
// the game's description that the index's readers and the page read
// (its files, its whole turns, its bytes), and game1.html, the game's own
// page: what a chat shows of a link to it (its title and turn, the poster),
// and a forward to zatplay's page on the movie, with every parameter of
// its own address (turn=, view=, ...) and game= naming it, so that the
// links the player copies are made on it again.
#pragma once

#include <string>

#include "site_index.h"

// One JSON object, a line end after it: format_version first, then name,
// movie, packed, poster, page, turns, bytes, packed_bytes, recorded, races.
std::string GameDescriptionJson(const PublishedGame& game);
std::string GameDescriptionFile(const PublishedGame& game);  // "game1.json"

std::string GamePageHtml(const PublishedGame& game, const SiteAddress& site);
