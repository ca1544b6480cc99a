#include "program_help.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console.h"
#include "program_exit.h"
#include "zat_version.h"

void AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& program) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") {
            ConsoleWrite(program.usage);
        } else if (argument == "--version") {
            ConsoleWrite(program.name);
            ConsoleWrite(" " ZAT_VERSION "\n");
        } else {
            continue;
        }
        // Asked for, the text is the program's whole work: a text that did
        // not arrive (a full disk, a closed descriptor) is a failure.
        if (!ConsoleDelivered()) {
            std::fprintf(stderr, "%s: standard output: %s\n", program.name,
                         errno != 0 ? std::strerror(errno) : "a write failed");
            ExitProgram(RUNTIME_WRITE_ERROR);
        }
        ExitProgram(EXIT_OK);
    }
}
