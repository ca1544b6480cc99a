// Ending the program, as DOS programs do: an exit code, and the one-line
// run-time error report for failures of file operations and memory.
#pragma once

#include <functional>
#include <string_view>

#include "exit_codes.h"

// Ends the program with the exit code. Output written through the console
// is flushed first. Tests install a hook that throws instead, so that a
// whole program run can be driven in-process.
[[noreturn]] void ExitProgram(int code);

using ExitHook = void (*)(int code);
void SetExitHook(ExitHook hook);  // nullptr restores the real exit

// The program's last words, whatever ends it: called once, with the exit
// code, before the console is flushed (the recorder's brief line).
using ExitReport = std::function<void(int code)>;
void SetExitReport(ExitReport report);  // nullptr: none

// Work that must happen before a run-time error is reported, such as
// closing the player's window so that the report can be read.
using RuntimeErrorCleanup = void (*)();
void SetRuntimeErrorCleanup(RuntimeErrorCleanup cleanup);

// Writes "Runtime error <number> at <place>." and a line end on standard
// output, then ends the program with <number> as exit code.
[[noreturn]] void RuntimeError(int number, std::string_view place);

// Writes the line and a line end on standard output, after the same
// cleanup as a run-time error, then ends the program with the exit code:
// for stops that the program detects itself, such as a file that is no
// regular file.
[[noreturn]] void StopProgram(std::string_view line, int code);
