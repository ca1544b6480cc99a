/*
 * Builds the one table of commands on first use and registers its rows with a CLI app.
 * AddZattoolCommands calls each row's add function in table order, then puts the subcommands under
 * one help heading.
 */
#include "commands.h"

const std::vector<ZattoolCommand>& ZattoolCommands() {
    // {{{}}} is one fuzz run without extra arguments, whereas {} is no run at all.
    static const std::vector<ZattoolCommand> commands = {
        {AddInfoCommand, FuzzFamily::REPORTS, {{{}}}},
        {AddCheckCommand, FuzzFamily::REPAIRS, {{{}}}},
        {AddSalvageCommand, FuzzFamily::REPAIRS, {{{}, false, true}}},
        {AddRestoreStateCommand, FuzzFamily::REPAIRS, {{{"--force"}}}},
        {AddDumpCommand, FuzzFamily::REPORTS, {{{}}, {{"--json"}, true}}},
        {AddEventsCommand, FuzzFamily::REPORTS, {{{}}, {{"--json"}, true}, {{"--turn", "2"}}}},
        {AddStatsCommand, FuzzFamily::REPORTS, {{{}}, {{"--csv"}}, {{"--json", "--chart", "chart.svg"}, true}}},
        {AddFrameCommand, FuzzFamily::NONE, {}},
        {AddExportCommand, FuzzFamily::NONE, {}},
        {AddPublishCommand, FuzzFamily::NONE, {}},
        {AddHelpCommand, FuzzFamily::NONE, {}},
    };
    return commands;
}

void AddZattoolCommands(CLI::App& app) {
    for (const ZattoolCommand& command : ZattoolCommands()) command.add(app);
    // The group is set last, once the subcommands exist.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Commands");
}
