// zattool restore-state: rebuilds the recorder's state file <name>.TMP from the movie.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct RestoreStateRequest {
    std::string movie;
};

void RunRestoreState(const RestoreStateRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddRestoreStateCommand(CLI::App& app) {
    auto request = std::make_shared<RestoreStateRequest>();
    CLI::App* command = app.add_subcommand("restore-state", "Rebuilds the recorder's state file <name>.TMP from the movie");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunRestoreState(*request); });
}
