// zat: the movie recorder, run once per game turn.
#include <new>

#include "program_exit.h"
#include "recorder_run.h"

int main(int argc, char** argv) {
    try {
        RunRecorder(argc, argv);
    } catch (const std::bad_alloc&) {
        RuntimeError(RUNTIME_OUT_OF_MEMORY, "allocate memory");
    }
}
