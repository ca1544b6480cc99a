// The option checks zattool's commands share, each with its refusal in a
// person's words: whole numbers in a range, a name from a list, and the
// format of an output that no extension names.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A whole number from low to high: "0 is not a whole number from 1 to 65535".
CLI::Validator WholeNumber(std::int64_t low, std::int64_t high);

// One of the names, in any case: "'lines' is none of planets, starbases, ...".
CLI::Validator OneOfNames(const std::vector<std::string>& names);
// The check, which takes the names (and maybe more): so named that the
// tool's completion offers them for the option's value (ValueNames).
CLI::Validator CheckNamed(const std::function<std::string(const std::string&)>& check,
                          const std::vector<std::string>& names);
// The names that the option's check says it takes; none for an option that
// takes any number or name.
std::vector<std::string> ValueNames(CLI::Option& option);
// The name in lower case, as the list holds it.
std::string LowerCase(std::string text);

// "a, b or c"
std::string NamesInWords(const std::vector<std::string>& names, const char* lastJoin = " or ");

// An option under a name given up for another, still taken but not shown in
// the help: it fills the same value (given both, the later one counts).
template <typename T>
CLI::Option* AddOldName(CLI::App& command, const std::string& oldName, T& value) {
    return command.add_option(oldName, value)->group("");
}
