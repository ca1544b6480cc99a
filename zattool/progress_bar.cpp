/*
 * Draws a one-line bar that each call rewrites in place. ProgressStartOn decides whether and how
 * to draw; the other calls go by the stream and last line kept in the bar.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int PROGRESS_BAR_WIDTH = 30;
}

void ProgressStart(ProgressBar& bar) {
    ProgressStartOn(bar, stderr, isatty(STDERR_FILENO) != 0, std::getenv("TERM"));
}

void ProgressStartOn(ProgressBar& bar, std::FILE* to, bool terminal, const char* term) {
    bar = ProgressBar();
    // The stream stays null, which turns ProgressShow and ProgressEnd into no-ops.
    if (!terminal) return;
    bar.to = to;
    bar.plain = term != nullptr && std::strcmp(term, "dumb") == 0;
}

void ProgressShow(ProgressBar& bar, double fraction, const std::string& text) {
    if (bar.to == nullptr) return;
    // The cast cuts off, so 100% appears only at a fraction of 1: 0.999 gives 99% and 29 of the 30
    // marks.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * PROGRESS_BAR_WIDTH);
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(PROGRESS_BAR_WIDTH - filled), '.') + "] " + number + "  " +
                       text;
    if (line == bar.lastLine) return;
    std::string shown = "\r" + line;
    if (!bar.plain) {
        shown += "\x1b[K";  // the rest of the line cleared
    } else if (line.size() < bar.lastLine.size()) {
        // What the longer line before showed past this one blanked, and the cursor back after it.
        const std::size_t rest = bar.lastLine.size() - line.size();
        // After a line of 50 characters, one of 47 gets 3 spaces and 3 backspaces.
        shown += std::string(rest, ' ') + std::string(rest, '\b');
    }
    std::fputs(shown.c_str(), bar.to);
    std::fflush(bar.to);
    bar.lastLine = line;
}

void ProgressEnd(ProgressBar& bar) {
    // No newline when nothing was drawn.
    if (bar.to != nullptr && !bar.lastLine.empty()) std::fputc('\n', bar.to);
    bar.to = nullptr;
}
