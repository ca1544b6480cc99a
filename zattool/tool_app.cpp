#include "tool_app.h"

#include "command_names.h"
#include "completion.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

void SetUpZattool(CLI::App& app) {
    app.description(
        "zattool: checks, salvages, restores, inspects, charts and exports ZAT movies.\n"
        "MOVIE is the movie file (game1.ZAT), found whatever the case of its name, or - for standard input.");
    app.name("zattool");
    app.footer("Run 'zattool help COMMAND' for a command's options.");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.set_version_flag("--version", ZATTOOL_VERSION);
    app.require_subcommand(1, 1);
}

namespace {

// A command line whose first word is no command, or that has none: said
// as git says it, with the commands there are; true when it was.
bool RefusedAsNoCommand(const CLI::App& app, int argc, char** argv) {
    if (argc >= 2 && argv[1][0] == '-') return false;  // --help, --version, or an option CLI11 refuses
    if (argc >= 2 && !app.get_subcommands([&](const CLI::App* c) { return c->get_name() == argv[1]; }).empty()) {
        return false;
    }
    if (argc < 2) {
        std::cerr << "zattool: a command is needed: " << CommandNames(app) << "\n";
    } else {
        std::cerr << "zattool: " << UnknownCommandText(app, argv[1]) << "\n";
    }
    std::cerr << "Run 'zattool help' for what each does.\n";
    return true;
}

// The command that the first argument names, or nullptr.
CLI::App* CommandNamed(CLI::App& app, const std::string& name) {
    for (CLI::App* command : app.get_subcommands([&](const CLI::App* c) { return c->get_name() == name; })) {
        return command;
    }
    return nullptr;
}

// Why a word that begins with - is none of the command's options, in the
// words of what it likely is; empty when it is one. CLI11 would take the
// word as unknown only after it has missed the movie, or take the value
// after it as the movie ("MOVIE is required", "not expected: game1.ZAT").
std::string NotAnOption(CLI::App& command, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    const std::string what = name + ": not an option of " + command.get_name();
    if (name == "--version") return what + "; 'zattool --version' shows the version";
    if (name.rfind("--", 0) != 0 || name.find('.') != std::string::npos) {
        return what + "; a movie whose name begins with - goes after --: zattool " + command.get_name() + " -- " + word;
    }
    std::vector<std::string> alike;
    for (const CLI::Option* option :
         command.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
        for (const std::string& longName : option->get_lnames()) {
            if (("--" + longName).rfind(name, 0) == 0) alike.push_back("--" + longName);
        }
    }
    return alike.size() == 1 ? what + "; did you mean " + alike.front() + "?" : what;
}

// The first word before -- that begins with - and is none of the
// command's options, said as NotAnOption says it; the values of options
// that take one are passed over (--chart -).
std::string UnknownOption(CLI::App& command, int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word == "-" || word[0] != '-') continue;
        const std::string name = word.substr(0, word.rfind("--", 0) == 0 ? word.find('=') : 2);
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option == nullptr) return NotAnOption(command, word);
        if (option->get_items_expected_max() > 0 && word.find('=') == std::string::npos && word.size() == name.size())
            ++i;
    }
    return "";
}

// "Run 'zattool help frame' for its options."
std::string HelpHint(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* c) { return c->parsed(); })) {
        if (command->get_name() != "help") return "Run 'zattool help " + command->get_name() + "' for its options.";
    }
    return "Run 'zattool help' for the commands and their options.";
}

int RunCommand(CLI::App& app, int argc, char** argv) {
    try {
        if (argc >= 2 && std::strcmp(argv[1], COMPLETE_OPTION) == 0) {
            WriteCompletion(app, std::vector<std::string>(argv + 2, argv + argc), std::cout);
            return TOOL_DONE;
        }
        if (RefusedAsNoCommand(app, argc, argv)) return TOOL_USAGE;
        if (CLI::App* command = argc >= 2 ? CommandNamed(app, argv[1]) : nullptr) {
            const std::string unknown = UnknownOption(*command, argc, argv);
            if (!unknown.empty()) {
                std::cerr << "zattool: " << unknown << "\nRun 'zattool help " << command->get_name()
                          << "' for its options.\n";
                return TOOL_USAGE;
            }
        }
        app.parse(argc, argv);
        return TOOL_DONE;
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        std::cerr << "zattool: " << e.what() << "\n" << HelpHint(app) << "\n";
        return TOOL_USAGE;
    } catch (const ToolFailure& e) {
        ReportToolFailure(e);
        return e.code;
    } catch (const std::exception& e) {
        FlushStandardOutput();
        std::cerr << "zattool: " << e.what() << "\n";
        return TOOL_FAILED;
    }
}

// What a failed flush of standard output said, kept for the end of the run:
// a stream that failed once discards what it held, and a later flush has
// nothing left to fail on.
struct OutputFailure {
    bool failed = false;
    int number = 0;  // 0: the system's reason is not known
};
OutputFailure outputFailure;

// What the command wrote to standard output must have arrived: a write that
// failed (a full disk, a closed descriptor) is the command's failure, never
// a cut output with exit code 0. Tested once, after the command, as
// coreutils does when a program ends: the buffers flushed, the stream's
// error state, and the close, where some file systems report a write that
// failed. Standard output stays open for whatever runs the tool in-process:
// a duplicate of it is closed instead, which reports the same.
int FinishStandardOutput(int code) {
    FlushStandardOutput();
    if (!outputFailure.failed) {
        const int copy = dup(STDOUT_FILENO);
        if (copy >= 0 && close(copy) != 0) outputFailure = {true, errno};
    }
    if (!outputFailure.failed) return code;
    int number = outputFailure.number;
    // A failure whose reason went with an earlier flush (std::endl): an empty
    // write asks the descriptor again, which some, such as a full device or
    // a closed descriptor, answer.
    if (number == 0 && write(STDOUT_FILENO, "", 0) < 0) number = errno;
    std::cerr << "zattool: standard output: " << (number != 0 ? std::strerror(number) : "a write failed") << "\n";
    std::clearerr(stdout);
    std::cout.clear();
    outputFailure = OutputFailure();
    return code == TOOL_DONE ? TOOL_FAILED : code;
}

}  // namespace

void FlushStandardOutput() {
    errno = 0;
    std::cout.flush();  // in step with stdio: stdout is flushed with it
    int number = errno;
    if (std::fflush(stdout) != 0) number = errno;
    if ((std::ferror(stdout) || !std::cout) && !outputFailure.failed) outputFailure = {true, number};
}

int RunZattool(CLI::App& app, int argc, char** argv) {
    outputFailure = OutputFailure();
    return FinishStandardOutput(RunCommand(app, argc, argv));
}
