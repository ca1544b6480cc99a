#include "commands.h"

void AddZattoolCommands(CLI::App& app) {
    AddInfoCommand(app);
    AddCheckCommand(app);
    AddSalvageCommand(app);
    AddRestoreStateCommand(app);
    AddDumpCommand(app);
    AddEventsCommand(app);
    AddStatsCommand(app);
    AddFrameCommand(app);
    AddExportCommand(app);
}
