// zattool: the command-line companion for ZAT movies.
//
//   zattool COMMAND [options] MOVIE [OUT]
#include <exception>
#include <iostream>

#include "commands.h"
#include "tool_app.h"

int main(int argc, char** argv) {
    // The run catches what a command throws; what is left (memory that ran
    // out while the commands were added, or while the run said why it
    // failed) still ends in a line and the exit code of a failed command,
    // never in std::terminate's abort.
    try {
        CLI::App app;
        SetUpZattool(app);
        AddZattoolCommands(app);
        return RunZattool(app, argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zattool: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "zattool: an unknown failure\n";
    }
    return TOOL_FAILED;
}
