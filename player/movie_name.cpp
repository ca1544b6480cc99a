/*
 * Keeps the full name and its 50-character cut in step.
 */
#include "movie_name.h"
#include "player_state.h"

void SetMovieName(std::string_view name) {
    MovieNames().movieFileName = name;
    MovieNames().movieName = name.substr(0, MOVIE_NAME_CAPACITY);
}
