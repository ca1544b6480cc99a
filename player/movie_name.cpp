#include "movie_name.h"

std::string movieFileName(DEFAULT_MOVIE_FILE_NAME);
ShortString movieName = DEFAULT_MOVIE_FILE_NAME;

void SetMovieName(std::string_view name) {
    movieFileName = name;
    movieName = name.substr(0, MOVIE_NAME_CAPACITY);
}
