// zattool check: is the movie whole? Its turn count, or the first damage and the whole turns before it.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct CheckRequest {
    std::string movie;
};

void RunCheck(const CheckRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    auto request = std::make_shared<CheckRequest>();
    CLI::App* command = app.add_subcommand("check", "Is the movie whole? Its turn count, or the first damage and the whole turns before it");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunCheck(*request); });
}
