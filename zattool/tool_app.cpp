#include "tool_app.h"

#include "tool_error.h"

#include <exception>
#include <iostream>

void SetUpZattool(CLI::App& app) {
    app.description(
        "zattool: checks, salvages, restores, inspects, charts and exports ZAT movies.\n"
        "MOVIE is the movie file (game1.ZAT), found whatever the case of its name.");
    app.name("zattool");
    app.set_version_flag("--version", ZATTOOL_VERSION);
    app.require_subcommand(1, 1);
}

int RunZattool(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
        return TOOL_DONE;
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a command that failed has said why
    } catch (const CLI::ParseError& e) {
        std::cerr << "zattool: " << e.what() << "\n"
                  << "Run with --help for more information.\n";
        return TOOL_USAGE;
    } catch (const ToolFailure& e) {
        std::cerr << e.what() << "\n";  // already "zattool: <file>: <what>"
        return e.code;
    } catch (const std::exception& e) {
        std::cerr << "zattool: " << e.what() << "\n";
        return TOOL_FAILED;
    }
}
