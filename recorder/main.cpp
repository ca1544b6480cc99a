// zat: the movie recorder, run once per game turn.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <new>

#include "command_line.h"
#include "program_exit.h"
#include "recorder_run.h"

namespace {

// A host's batch may start zat with standard output closed, or piped into a
// program that stops reading. Neither may turn a recorded turn into a
// failure: a closed pipe makes writes fail instead of killing the run, and
// a closed standard descriptor is reopened on /dev/null, so that no file
// the run opens can take its number and receive the console text.
void KeepConsoleHarmless() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0) continue;
        int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Their text is all that they do: a standard output that cannot take it
    // fails them, and is not made harmless first.
    AnswerHelpOrVersion(argc, argv, ZAT_HELP);
    KeepConsoleHarmless();
    try {
        RunRecorder(argc, argv);
    } catch (const std::bad_alloc&) {
        RuntimeError(RUNTIME_OUT_OF_MEMORY, "allocate memory");
    }
}
