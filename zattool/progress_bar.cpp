#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int PROGRESS_BAR_WIDTH = 30;
}

void ProgressStart(ProgressBar& bar) {
    bar = ProgressBar();
    bar.shown = isatty(STDERR_FILENO) != 0;
}

void ProgressShow(ProgressBar& bar, double fraction, const std::string& text) {
    if (!bar.shown) return;
    const int permille = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000);
    if (permille == bar.lastPermille) return;
    bar.lastPermille = permille;
    const int filled = permille * PROGRESS_BAR_WIDTH / 1000;
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(PROGRESS_BAR_WIDTH - filled), '.') + "] ";
    std::fprintf(stderr, "%s%3d%%  %s\x1b[K", line.c_str(), permille / 10, text.c_str());
    std::fflush(stderr);
}

void ProgressEnd(ProgressBar& bar) {
    if (bar.shown && bar.lastPermille >= 0) std::fputc('\n', stderr);
    bar.shown = false;
}
