// zattool info: revision, size, turns, largest turn, race names and what the movie names.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct InfoRequest {
    std::string movie;
};

void RunInfo(const InfoRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    auto request = std::make_shared<InfoRequest>();
    CLI::App* command = app.add_subcommand("info", "Revision, size, turns, largest turn, race names and what the movie names");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunInfo(*request); });
}
