// zattool: the command-line companion for ZAT movies.
//
//   zattool COMMAND [options] MOVIE [OUT]
#include "commands.h"
#include "tool_app.h"

int main(int argc, char** argv) {
    CLI::App app;
    SetUpZattool(app);
    AddInfoCommand(app);
    AddCheckCommand(app);
    AddSalvageCommand(app);
    AddRestoreStateCommand(app);
    AddDumpCommand(app);
    AddEventsCommand(app);
    AddStatsCommand(app);
    AddFrameCommand(app);
    AddExportCommand(app);
    return RunZattool(app, argc, argv);
}
