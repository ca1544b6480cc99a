// The movie's name, as the player opens, shows and edits it: the start-up
// sets it from the command line, the start dialog from what the user types,
// and the name label shows it.
#pragma once

#include <string>
#include <string_view>

#include "short_string.h"

constexpr std::string_view DEFAULT_MOVIE_NAME = "Zatreel.zat";

// The movie's name is opened whole, up to the system's own limit; where it
// is shown or typed in a fixed space it is held cut to 50 characters.
constexpr int MOVIE_NAME_CAPACITY = 50;
extern std::string movieFileName;  // the whole name as the user gives it: opened, and the window's title
extern ShortString movieName;      // its first 50 characters: the name label's and the start dialog's

// Both names, from the whole one.
void SetMovieName(std::string_view name);
