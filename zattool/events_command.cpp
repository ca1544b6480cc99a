// zattool events: what happened, turn by turn, in a player's words.
#include "commands.h"
#include "tool_movie.h"

namespace {

struct EventsRequest {
    std::string movie;
};

void RunEvents(const EventsRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    ToolFail(movie.name, "not built yet");
}

}  // namespace

void AddEventsCommand(CLI::App& app) {
    auto request = std::make_shared<EventsRequest>();
    CLI::App* command = app.add_subcommand("events", "What happened, turn by turn, in a player's words");
    AddMovieArgument(*command, request->movie);
    command->callback([request] { RunEvents(*request); });
}
