// zattool stats: per race and turn: planets, starbases, ships, minefields and mine units.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct StatsRequest {
    std::string movie;
};

void RunStats(const StatsRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddStatsCommand(CLI::App& app) {
    auto request = std::make_shared<StatsRequest>();
    CLI::App* command = app.add_subcommand("stats", "Per race and turn: planets, starbases, ships, minefields and mine units");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunStats(*request); });
}
