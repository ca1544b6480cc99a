#include "tool_app.h"

#include "tool_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

void SetUpZattool(CLI::App& app) {
    app.description(
        "zattool: checks, salvages, restores, inspects, charts and exports ZAT movies.\n"
        "MOVIE is the movie file (game1.ZAT), found whatever the case of its name.");
    app.name("zattool");
    app.set_version_flag("--version", ZATTOOL_VERSION);
    app.require_subcommand(1, 1);
}

namespace {

int RunCommand(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
        return TOOL_DONE;
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a command that failed has said why
    } catch (const CLI::ParseError& e) {
        std::cerr << "zattool: " << e.what() << "\n"
                  << "Run with --help for more information.\n";
        return TOOL_USAGE;
    } catch (const ToolFailure& e) {
        std::cerr << e.what() << "\n";  // already "zattool: <file>: <what>"
        return e.code;
    } catch (const std::exception& e) {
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
