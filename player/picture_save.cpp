/*
 * Copies the visible screen and its palette, builds a file name from the movie's name and the
 * target turn, writes the PNG and prints a line either way, so a failed write does not stop the
 * player.
 */
#include "picture_save.h"

#include <memory>

#include "console.h"
#include "dos_file.h"
#include "movie_name.h"
#include "player_state.h"
#include "screen_picture.h"
#include "turn_stepper.h"

std::string PictureNameForTurn(std::string_view movie, std::uint16_t turn) {
    const std::size_t folderEnd = movie.find_last_of("/\\");
    const std::size_t nameStart = folderEnd == std::string_view::npos ? 0 : folderEnd + 1;
    std::size_t dot = movie.rfind('.');
    // A dot in a folder name is no extension: in "a.b/movie" the dot at 1 lies before nameStart,
    // 4, so the whole name is kept and turn 7 gives "a.b/movie-turn7.png".
    if (dot == std::string_view::npos || dot < nameStart) dot = movie.size();
    return std::string(movie.substr(0, dot)) + "-turn" + std::to_string(turn) + ".png";
}

void SaveShownPicture() {
    const auto pictureHeld = std::make_unique<ScreenPicture>();  // 65 kB: kept off the stack, and each call's own
    ScreenPicture& picture = *pictureHeld;
    CaptureShownPicture(picture);
    const std::string name = PictureNameForTurn(MovieNames().movieName.view(), Stepper().targetTurn);
    std::string error;
    if (WritePicturePng(DosHostPath(name), picture, 0, error)) {
        ConsoleWriteLine("Picture saved as " + name);
    } else {
        ConsoleWriteLine("Picture not saved as " + name + ": " + error);
    }
    ConsoleFlush();  // the player runs on; the line is wanted now
}
