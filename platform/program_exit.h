// Ending the program, as DOS programs do: an exit code, and the one-line
// run-time error report for failures of file operations and memory.
#pragma once

#include <functional>
#include <string>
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

// A failure's line on standard error, in the system's words, besides the
// console's report, which hosts' scripts read byte for byte: a program that
// sets a prefix ("zat: game1.ZAT: ") ends every failure (any exit code but
// 0) with one line there, so that a run whose standard output goes away
// still says why it failed. A run-time error's line is "<prefix>cannot
// <place>: <why>"; a stop's is the prefix and the console's text since its
// last mark (ConsoleMarkMessage), its lines joined. Empty, as at the start:
// no line (the player, zat --brief, which writes a line of its own).
void SetReportPrefix(std::string prefix);

// Words that the failure's line on standard error ends with, after the
// console's message: the fix for what stopped the program, where the
// console's own text names none. Kept until the program ends.
void SetStopAdvice(std::string advice);
const std::string& StopAdvice();

// A message's lines (CR LF or LF ended, blank ones among them) as one line.
std::string MessageAsOneLine(std::string_view text);

// Writes "Runtime error <number> at <place>." and a line end on standard
// output, then ends the program with <number> as exit code. cause: the
// system's error number behind a failure whose number is the program's own
// (101 for a failed write), for the words on standard error; 0 when the
// system gave none (a write that stored fewer bytes, and no error).
[[noreturn]] void RuntimeError(int number, std::string_view place, int cause = 0);

// The words for a run-time error: the system's for cause, else for number
// (its own for 100, 101 without a cause, 203).
std::string RuntimeErrorWords(int number, int cause);

// Writes the line and a line end on standard output, after the same
// cleanup as a run-time error, then ends the program with the exit code:
// for stops that the program detects itself, such as a file that is no
// regular file.
[[noreturn]] void StopProgram(std::string_view line, int code);
