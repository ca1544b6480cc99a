// zattool check: whether the movie is whole. A whole movie prints its turn
// count (exit code 0); a damaged one the byte offset and kind of its first
// damage and the whole turns before it (exit code 1). A file that does not
// begin with a movie's revision field is no movie at all (exit code 1).
#include <iostream>

#include "commands.h"
#include "tool_app.h"
#include "tool_movie.h"

namespace {

void RunCheck(const std::string& movieName) {
    ToolMovie movie = OpenToolMovie(movieName);
    FailUnlessZatMovie(movie);
    TurnsOnlySink sink;
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    if (decoding.Whole()) {
        std::cout << movie.name << ": whole, " << decoding.wholeTurns << (decoding.wholeTurns == 1 ? " turn" : " turns")
                  << "\n";
        return;
    }
    std::cout << movie.name << ": " << DamageReport(decoding) << "\n";
    ToolExit(TOOL_FAILED);
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    auto movie = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "check",
        "Tells whether the movie is whole: its turn count (exit code 0), or the byte offset and kind of its first "
        "damage and the whole turns before it (exit code 1)");
    AddMovieArgument(*command, *movie);
    command->callback([movie] { RunCheck(*movie); });
}
