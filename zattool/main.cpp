// zattool: check, salvage, restore, inspect, chart and export ZAT movies.
#include <cstdio>

#include "commands.h"
#include "tool_error.h"

int main(int argc, char** argv) {
    CLI::App app{"zattool: check, salvage, restore, inspect, chart and export ZAT movies"};
    app.set_version_flag("--version", "zattool 1.0");
    app.require_subcommand(1);
    AddFrameCommand(app);
    AddExportCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? TOOL_EXIT_DONE : TOOL_EXIT_USAGE;
    } catch (const ToolFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return e.code;
    }
    return TOOL_EXIT_DONE;
}
