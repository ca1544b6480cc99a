// A progress bar on standard error, drawn only when standard error is a
// terminal: "[#####.....]  50%  turn 12 of 24", rewritten in place, and
// only when what it shows changes. On a terminal that TERM names "dumb" it
// writes no escape codes: the line is rewritten after a carriage return and
// blanked to the length of the one before.
#pragma once

#include <cstdio>
#include <string>

struct ProgressBar {
    std::FILE* to = nullptr;  // none: not shown
    bool plain = false;       // no escape codes
    std::string lastLine;     // what it shows now
};

void ProgressStart(ProgressBar& bar);
// The same onto a stream of the caller's (for tests): shown when terminal,
// in the way the terminal type allows (term: TERM's value, or none).
void ProgressStartOn(ProgressBar& bar, std::FILE* to, bool terminal, const char* term);
// fraction from 0 to 1; the text follows the bar.
void ProgressShow(ProgressBar& bar, double fraction, const std::string& text);
// Ends the bar's line.
void ProgressEnd(ProgressBar& bar);
