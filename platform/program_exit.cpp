#include "program_exit.h"

#include <cstdlib>

#include "console.h"

namespace {

ExitHook exitHook = nullptr;
RuntimeErrorCleanup runtimeErrorCleanup = nullptr;

void CleanUpBeforeReport() {
    if (runtimeErrorCleanup != nullptr) {
        RuntimeErrorCleanup cleanup = runtimeErrorCleanup;
        runtimeErrorCleanup = nullptr;  // a failure while cleaning up must not loop
        cleanup();
    }
}

}  // namespace

void SetExitHook(ExitHook hook) {
    exitHook = hook;
}

void SetRuntimeErrorCleanup(RuntimeErrorCleanup cleanup) {
    runtimeErrorCleanup = cleanup;
}

void ExitProgram(int code) {
    ConsoleFlush();
    if (exitHook != nullptr) {
        exitHook(code);
    }
    std::exit(code);
}

void StopProgram(std::string_view line, int code) {
    CleanUpBeforeReport();
    ConsoleWrite(line);
    ConsoleEndLine();
    ExitProgram(code);
}

void RuntimeError(int number, std::string_view place) {
    CleanUpBeforeReport();
    ConsoleWrite("Runtime error ");
    ConsoleWriteNumber(number);
    ConsoleWrite(" at ");
    ConsoleWrite(place);
    ConsoleWrite(".");
    ConsoleEndLine();
    ExitProgram(number);
}
