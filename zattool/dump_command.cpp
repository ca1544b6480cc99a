// zattool dump: every turn's records, in words or as JSON Lines.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct DumpRequest {
    std::string movie;
};

void RunDump(const DumpRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddDumpCommand(CLI::App& app) {
    auto request = std::make_shared<DumpRequest>();
    CLI::App* command = app.add_subcommand("dump", "Every turn's records, in words or as JSON Lines");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunDump(*request); });
}
