/*
 * Both error stops run the cleanup, write their line and end in ExitProgram, which calls the
 * report, flushes the console, then calls the hook or exits.
 */
#include "program_exit.h"

#include <cstdlib>
#include <utility>

#include "console.h"

namespace {

ExitHook exitHook = nullptr;
ExitReport exitReport;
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

void SetExitReport(ExitReport report) {
    exitReport = std::move(report);
}

void ExitProgram(int code) {
    if (exitReport) {
        ExitReport report = std::move(exitReport);
        // The explicit clear is needed because a moved-from std::function is left in an
        // unspecified state, and a nested ExitProgram tests it again.
        exitReport = nullptr;  // a report that ends the program ends it once
        report(code);
    }
    ConsoleFlush();
    if (exitHook != nullptr) {
        // A hook that throws leaves here; one that returns falls through to std::exit, so the
        // function never returns.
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
