// zattool help [COMMAND]: the tool's help, or a command's, as --help shows
// them.
#include <iostream>

#include "command_names.h"
#include "commands.h"

void AddHelpCommand(CLI::App& app) {
    auto name = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("help", "Shows this help, or with COMMAND that command's");
    command->add_option("COMMAND", *name, "A command of zattool");
    CLI::App* tool = &app;
    command->callback([tool, name] {
        // The formatter itself: the tool's own help() would show that of
        // the command being run, this one.
        const auto formatter = tool->get_formatter();
        if (name->empty()) {
            std::cout << formatter->make_help(tool, tool->get_name(), CLI::AppFormatMode::Normal);
            return;
        }
        for (CLI::App* each : tool->get_subcommands([](CLI::App*) { return true; })) {
            if (each->get_name() == *name) {
                std::cout << formatter->make_help(each, tool->get_name() + " " + each->get_name(),
                                                  CLI::AppFormatMode::Normal);
                return;
            }
        }
        throw CLI::ValidationError("help", UnknownCommandText(*tool, *name));
    });
}
