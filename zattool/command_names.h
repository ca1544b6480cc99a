// The names of the commands that a tool's app has, as its refusals give
// them: for the help command, which is one of the commands, and for the
// tool's run, without either depending on the list of commands.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The commands that app has, in its order.
std::vector<std::string> CommandNameList(const CLI::App& app);
// "info, check, ..., help"
std::string CommandNames(const CLI::App& app);
// "'bogus' is not a zattool command; the commands: info, check, ..."
std::string UnknownCommandText(const CLI::App& app, const std::string& name);
