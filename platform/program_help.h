// --help and --version, which Linux users and scripts ask of any program.
// They are taken only as these exact arguments, so that the DOS-style
// options (/? and the rest) and every file name mean what they always meant.
#pragma once

struct ProgramHelp {
    const char* name;   // the program's name, as the version line gives it: "zat"
    const char* usage;  // what --help prints: lines ended with "\n"
};

// When an argument is "--help" or "--version" (the first of them counts),
// writes the usage text or the line "<name> <version>" to standard output
// and ends the program: EXIT_OK when it was written, RUNTIME_WRITE_ERROR,
// told on standard error, when it could not be. Returns otherwise.
void AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& program);
