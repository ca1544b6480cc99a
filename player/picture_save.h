// F12 in the player: the picture being shown saved beside the movie.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "<movie>-turn<N>.png": the movie's name without its extension, in the
// movie's folder.
std::string PictureNameForTurn(std::string_view movie, std::uint16_t turn);

// Saves the visible screen as PictureNameForTurn(movieName, targetTurn) and
// says so on standard output; a file that cannot be written is reported
// there too, and play goes on.
void SaveShownPicture();
