// zattool's commands. Each command lives in its own file,
// <name>_command.cpp, and adds itself to the tool with its Add function:
// the subcommand, its options and what it runs. ZattoolCommands() is the
// one list of them: the tool, its help, its completion (completion.h), the
// manual page's test and the fuzzer all take the commands from it.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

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

// How the fuzzer runs a command on a movie of arbitrary bytes: not at all
// (a command that plays or publishes, too slow for it), as a report, which
// only reads the movie, or as a repair, which may write beside it.
enum class FuzzFamily { NONE, REPORTS, REPAIRS };

// One form in which the fuzzer runs a command: "zattool COMMAND
// <arguments> fuzz.zat", and for a command that writes a copy of the movie,
// that copy after it, which check must then find whole.
struct FuzzRun {
    std::vector<std::string> arguments;
    bool jsonLines = false;  // its standard output is JSON Lines
    bool writesCopy = false;
};

struct ZattoolCommand {
    void (*add)(CLI::App& app);
    FuzzFamily fuzzFamily = FuzzFamily::NONE;
    std::vector<FuzzRun> fuzzRuns;
};

// Every command, in the order the tool's help lists them.
const std::vector<ZattoolCommand>& ZattoolCommands();

// Every command above, for the program and for whatever runs the tool in-process.
void AddZattoolCommands(CLI::App& app);
