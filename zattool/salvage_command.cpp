// zattool salvage: writes a copy of the movie cut after its last whole turn.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct SalvageRequest {
    std::string movie;
};

void RunSalvage(const SalvageRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddSalvageCommand(CLI::App& app) {
    auto request = std::make_shared<SalvageRequest>();
    CLI::App* command = app.add_subcommand("salvage", "Writes a copy of the movie cut after its last whole turn");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunSalvage(*request); });
}
