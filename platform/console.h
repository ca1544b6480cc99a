// Standard output as the programs use it: plain text, CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void ConsoleWrite(std::string_view text);
void ConsoleWriteNumber(std::int64_t value);   // decimal, only the digits it needs
void ConsoleEndLine();                         // CR LF
void ConsoleWriteLine(std::string_view text);  // text, then CR LF
void ConsoleFlush();
// Flushes, and tells whether everything written so far reached standard
// output (or the capture); errno says why not.
bool ConsoleDelivered();

// The text written from a mark on, kept beside wherever it went: what a
// program that stops with a message said last, for a copy of that message
// elsewhere (standard error). Nothing is kept before the first mark.
void ConsoleMarkMessage();
// The message is complete: what follows (a usage text after it) is no part.
void ConsoleEndMessage();
const std::string& ConsoleMessage();

// Tests collect the output in a string instead of standard output; nullptr
// sends it to standard output again. A program may hold its text back the
// same way, and give the console back to where it went before.
void SetConsoleCapture(std::string* sink);
std::string* ConsoleCapture();
