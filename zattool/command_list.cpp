/*
 * Fills the CLI app with the tool's commands and builds texts from what is registered there. The
 * names are read back from the app, so AddZattoolCommands has to run before either text function.
 */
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
    AddPublishCommand(app);
    AddHelpCommand(app);
    // Without a filter CLI11 returns just the subcommands already parsed.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Commands");
}

std::string CommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& name) {
    return "'" + name + "' is not a zattool command; the commands: " + CommandNames(app);
}
