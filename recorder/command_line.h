// The recorder's command line: options, work directory and movie name.
#pragma once

#include <string>

#include "movie_file_names.h"
#include "program_help.h"
#include "recorder_options.h"

// What zat --help and --version print.
extern const ProgramHelp ZAT_HELP;

struct RecorderSettings {
    std::string movieName{DEFAULT_MOVIE_NAME};
    std::string workDirectory;  // empty: the current folder; else ends in ":", "\" or "/"
    RecorderOptions options;
    bool optionsGiven = false;  // /P, /S or /M: the options replace the stored block
    bool brief = false;         // --brief: one line for the run instead of the report
};

// The one Linux-style argument of a run, taken only as this exact word.
constexpr char BRIEF_ARGUMENT[] = "--brief";
bool BriefAsked(int argc, char** argv);

// Handles the arguments one by one, first to last, printing a line for
// each. Options begin with "/" (DosArgumentIsOption tells absolute paths
// apart); BRIEF_ARGUMENT, taken before, prints nothing; any other argument
// is the movie name, kept whole, as is the work directory. Help ends the
// program (99), without the usage text in a brief run.
void HandleArguments(int argc, char** argv, RecorderSettings& settings);

// Prints the usage text and ends the program with exit code 99; a brief run
// ends without it, the text being for a person at the console.
[[noreturn]] void PrintUsage(const RecorderSettings& settings);
