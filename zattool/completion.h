// zattool's completion, asked by the shell's completion script
// (packaging/zattool.bash-completion), so that the commands, their options
// and the names an option takes come from the commands themselves:
//
//   zattool --complete WORD... CURRENT
//
// WORD... are the words after "zattool" before the one being typed,
// CURRENT that one (empty when nothing is typed yet). The answer on
// standard output is a line that says what to complete, then its lines:
//   words        and the words that begin with CURRENT, one a line
//   files EXT... names of files that end in .EXT (any case), and folders
//   folders      names of folders
//   nothing      (a number, or text of the user's own)
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

// The option that asks for a completion, as the first argument.
constexpr char COMPLETE_OPTION[] = "--complete";

// The answer for the words (the last is CURRENT) on the commands of app.
void WriteCompletion(CLI::App& app, const std::vector<std::string>& words, std::ostream& out);
