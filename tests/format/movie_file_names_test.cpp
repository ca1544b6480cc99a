// The movie name of a movie file found by its path: the files zat keeps
// beside the movie are named from it, whatever the movie's own extension.
#include <gtest/gtest.h>

#include "movie_file_names.h"

namespace {

TEST(MovieFileNamesTest, TheMovieNameIsThePathWithoutItsExtension) {
    struct Case {
        const char* moviePath;
        const char* stateFile;
    };
    const Case cases[] = {
        {"game1.ZAT", "game1.TMP"},
        {"game1.zat", "game1.TMP"},                        // the state file as zat spells it
        {"games/v1.2/game1.ZAT", "games/v1.2/game1.TMP"},  // a dot in a folder is no extension
        {"games/v1.2/game1", "games/v1.2/game1.TMP"},
        {"game1.old.ZAT", "game1.old.TMP"},  // only the last extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moviePath);
        EXPECT_EQ(StateFileName(RecorderMovieName(c.moviePath)), c.stateFile);
    }
}

}  // namespace
