// A progress bar on standard error, drawn only when standard error is a
// terminal: "[#####.....]  50%  turn 12 of 24", rewritten in place.
#pragma once

#include <string>

struct ProgressBar {
    bool shown = false;
    int lastPermille = -1;
};

void ProgressStart(ProgressBar& bar);
// fraction from 0 to 1; the text follows the bar.
void ProgressShow(ProgressBar& bar, double fraction, const std::string& text);
// Ends the bar's line.
void ProgressEnd(ProgressBar& bar);
