// zattool check: whether each movie is whole. A whole movie prints its
// turn count; a damaged one the byte offset and kind of its first damage
// and the whole turns before it. A file that does not begin with a movie's
// revision field is no movie at all. Exit code 1 when any movie is not
// whole.
#include <iostream>

#include "commands.h"
#include "committed_turns.h"
#include "json_lines.h"
#include "movie_list.h"
#include "tool_movie.h"

namespace {

struct CheckRequest {
    std::vector<std::string> movies;
    bool json = false;
};

bool CheckOne(const std::string& name, bool json) {
    ToolMovie movie = OpenToolMovie(name);
    TurnsOnlySink sink;
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    if (json) {
        nlohmann::ordered_json line = {{"movie", movie.name}, {"whole", decoding.Whole()}};
        if (decoding.Whole()) {
            line["turns"] = decoding.wholeTurns;
        } else {
            line["damage"] = DamageJson(decoding);
        }
        if (movie.unfinishedBytes > 0) line["unfinished_bytes"] = movie.unfinishedBytes;
        std::cout << JsonLine(line);
    } else if (decoding.Whole()) {
        std::cout << movie.name << ": whole, " << decoding.wholeTurns
                  << (decoding.wholeTurns == 1 ? " turn" : " turns");
        const std::string unfinished = UnfinishedBytesReport(movie, decoding.wholeTurns);
        if (!unfinished.empty()) std::cout << "; " << unfinished << ", which are no turn";
        std::cout << "\n";
    } else {
        std::cout << movie.name << ": " << DamageReport(decoding) << "\n";
    }
    return decoding.Whole();
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    auto request = std::make_shared<CheckRequest>();
    CLI::App* command = app.add_subcommand(
        "check",
        "Tells whether each movie is whole: its turn count, or the byte offset and kind of its first damage and "
        "the whole turns before it (exit code 1 when any is not whole)");
    AddMoviesArgument(*command, request->movies);
    command->add_flag("--json", request->json,
                      "JSON Lines: one object per movie with movie, whole, and turns or damage");
    command->callback([request] {
        ForEachMovie(request->movies, request->json,
                     [&](const std::string& name) { return CheckOne(name, request->json); });
    });
}
