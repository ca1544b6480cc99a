// The movie's name, as the player opens, shows and edits it: the start-up
// sets it from the command line, the start dialog from what the user types,
// and the name label shows it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "movie_file_names.h"
#include "short_string.h"

// The movie opened when none is given: the recorder's default movie name
// with the extension written in lower case, as the player has always shown
// it.
constexpr std::string_view DEFAULT_MOVIE_EXTENSION = ".zat";
constexpr std::array<char, DEFAULT_MOVIE_NAME.size() + DEFAULT_MOVIE_EXTENSION.size()> DEFAULT_MOVIE_FILE_CHARS = [] {
    std::array<char, DEFAULT_MOVIE_NAME.size() + DEFAULT_MOVIE_EXTENSION.size()> chars{};
    std::size_t at = 0;
    for (char c : DEFAULT_MOVIE_NAME) chars[at++] = c;
    for (char c : DEFAULT_MOVIE_EXTENSION) chars[at++] = c;
    return chars;
}();
constexpr std::string_view DEFAULT_MOVIE_FILE_NAME{DEFAULT_MOVIE_FILE_CHARS.data(), DEFAULT_MOVIE_FILE_CHARS.size()};

// The movie's name is opened whole, up to the system's own limit; where it
// is shown or typed in a fixed space it is held cut to 50 characters.
constexpr int MOVIE_NAME_CAPACITY = 50;
struct MovieNameState {
    std::string movieFileName{
        DEFAULT_MOVIE_FILE_NAME};  // the whole name as the user gives it: opened, and the window's title
    ShortString movieName =
        DEFAULT_MOVIE_FILE_NAME;  // its first 50 characters: the name label's and the start dialog's
};

// Both names, from the whole one.
void SetMovieName(std::string_view name);
