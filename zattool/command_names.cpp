/*
 * Reads command names from the app itself, so a refusal lists whatever has been registered by
 * then.
 */
#include "command_names.h"

std::vector<std::string> CommandNameList(const CLI::App& app) {
    std::vector<std::string> names;
    // The always-true filter matters: without one, CLI11 returns just the subcommands already
    // parsed.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(command->get_name());
    }
    return names;
}

std::string CommandNames(const CLI::App& app) {
    std::string names;
    for (const std::string& name : CommandNameList(app)) names += (names.empty() ? "" : ", ") + name;
    return names;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& name) {
    return "'" + name + "' is not a zattool command; the commands: " + CommandNames(app);
}
