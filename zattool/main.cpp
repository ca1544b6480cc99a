// zattool: the command-line companion for ZAT movies.
//
//   zattool COMMAND [options] MOVIE [OUT]
#include "commands.h"
#include "tool_app.h"

int main(int argc, char** argv) {
    CLI::App app;
    SetUpZattool(app);
    AddZattoolCommands(app);
    return RunZattool(app, argc, argv);
}
