// zattool's commands. Each command lives in its own file,
// <name>_command.cpp, and adds itself to the tool with its Add function:
// the subcommand, its options and what it runs. AddZattoolCommands adds
// them all, in the order the tool's help lists them.
#pragma once

#include <CLI/CLI.hpp>

void AddInfoCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddSalvageCommand(CLI::App& app);
void AddRestoreStateCommand(CLI::App& app);
void AddDumpCommand(CLI::App& app);
void AddEventsCommand(CLI::App& app);
void AddStatsCommand(CLI::App& app);
void AddFrameCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddPublishCommand(CLI::App& app);
void AddHelpCommand(CLI::App& app);

// Every command above, for the program and for whatever runs the tool in-process.
void AddZattoolCommands(CLI::App& app);

// "info, check, ..., help": the commands that app has, in its order.
std::string CommandNames(const CLI::App& app);
// "'bogus' is not a zattool command; the commands: info, check, ..."
std::string UnknownCommandText(const CLI::App& app, const std::string& name);
