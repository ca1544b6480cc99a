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

// Tests collect the output in a string instead of standard output; nullptr
// sends it to standard output again. A program may hold its text back the
// same way, and give the console back to where it went before.
void SetConsoleCapture(std::string* sink);
std::string* ConsoleCapture();
