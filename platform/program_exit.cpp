/*
 * Ends the program with an exit code and says why it failed. StopProgram and RuntimeError run the
 * registered cleanup, write their text to the console and pass on to ExitProgram, which calls the
 * exit report, flushes the console, writes the standard error line and then calls the hook or
 * exits. The settings live in file-level variables, so they must be set before the program ends.
 */
#include "program_exit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console.h"

namespace {

ExitHook exitHook = nullptr;
ExitReport exitReport;
RuntimeErrorCleanup runtimeErrorCleanup = nullptr;
std::string reportPrefix;
std::string failureLine;  // a run-time error's line for standard error, once the console is flushed
std::string stopAdvice;

void CleanUpBeforeReport() {
    if (runtimeErrorCleanup != nullptr) {
        RuntimeErrorCleanup cleanup = runtimeErrorCleanup;
        runtimeErrorCleanup = nullptr;  // a failure while cleaning up must not loop
        cleanup();
    }
}

// After the console's own report (flushed first, so that both keep their
// order in one log): the failure's line on standard error.
void WriteReportLine(int code) {
    // Taken and cleared even when nothing is printed: a hook that throws keeps the process alive,
    // and a later exit must not show this run's failure.
    std::string line = std::move(failureLine);
    failureLine.clear();
    if (code == EXIT_OK || reportPrefix.empty()) return;
    // Empty unless RuntimeError set it, so a StopProgram line is picked up here from the console's
    // message.
    if (line.empty()) {
        std::string message = MessageAsOneLine(ConsoleMessage());
        line = message.empty() ? "stopped with exit status " + std::to_string(code) : message;
    }
    if (!stopAdvice.empty()) line += " " + stopAdvice;
    line = reportPrefix + line + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

void SetReportPrefix(std::string prefix) {
    reportPrefix = std::move(prefix);
}

void SetStopAdvice(std::string advice) {
    stopAdvice = std::move(advice);
}

const std::string& StopAdvice() {
    return stopAdvice;
}

std::string MessageAsOneLine(std::string_view text) {
    std::string joined;
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Skips the newline too, but never past the end: for "ab" without one, end is 2 and min(3,
        // 2) removes 2.
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}

std::string RuntimeErrorWords(int number, int cause) {
    if (cause != 0) return std::strerror(cause);
    switch (number) {
        case RUNTIME_READ_ERROR: return "the file ends before the bytes that were to be read";
        case RUNTIME_WRITE_ERROR: return "the write stored fewer bytes than asked";
        case RUNTIME_OUT_OF_MEMORY: return std::strerror(ENOMEM);
        // Any other number is taken as a system error number.
        default: return std::strerror(number);
    }
}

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
        // Moved to a local so that the callable outlives the reset of the variable while it runs.
        ExitReport report = std::move(exitReport);
        exitReport = nullptr;  // a report that ends the program ends it once
        report(code);
    }
    ConsoleFlush();
    WriteReportLine(code);
    if (exitHook != nullptr) {
        // A hook that returns does not stop the exit below.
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

void RuntimeError(int number, std::string_view place, int cause) {
    CleanUpBeforeReport();
    // Set after the cleanup and before ExitProgram, whose WriteReportLine consumes it.
    failureLine = "cannot " + std::string(place) + ": " + RuntimeErrorWords(number, cause);
    ConsoleWrite("Runtime error ");
    ConsoleWriteNumber(number);
    ConsoleWrite(" at ");
    ConsoleWrite(place);
    ConsoleWrite(".");
    ConsoleEndLine();
    ExitProgram(number);
}
