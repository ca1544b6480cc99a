// The progress bar: drawn only on a terminal, again only when what it
// shows changes, and without escape codes on a dumb one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "progress_bar.h"

namespace {

// What the bar writes for a run of many small steps through a few turns.
std::string Drawn(bool terminal, const char* term) {
    std::FILE* file = std::tmpfile();
    ProgressBar bar;
    ProgressStartOn(bar, file, terminal, term);
    constexpr int TURNS = 30;
    constexpr int STEPS = 42;
    for (int turn = 1; turn <= TURNS; ++turn) {
        for (int step = 0; step <= STEPS; ++step) {
            ProgressShow(bar, (turn - 1 + static_cast<double>(step) / STEPS) / TURNS,
                         "turn " + std::to_string(turn) + " of " + std::to_string(TURNS));
        }
    }
    ProgressShow(bar, 1.0, "turn 9 of 30");  // a shorter text than the line before it
    ProgressEnd(bar);
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

TEST(ProgressBarTest, RedrawnOnlyWhenItChangesAndPlainOnADumbTerminal) {
    EXPECT_EQ(Drawn(false, "xterm"), "") << "not a terminal";

    const std::string shown = Drawn(true, "xterm");
    // Every redraw starts with a carriage return: one for each new percent,
    // bar length or turn, not one for each of the 1290 steps.
    const long redraws = std::count(shown.begin(), shown.end(), '\r');
    EXPECT_GE(redraws, 100);
    EXPECT_LE(redraws, 160);
    EXPECT_NE(shown.find("\r[##############################] 100%  turn 30 of 30\x1b[K"), std::string::npos);
    EXPECT_EQ(shown.back(), '\n');

    const std::string plain = Drawn(true, "dumb");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\r'), redraws);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos) << "no escape codes";
    // The shorter last line blanks what the one before showed past it.
    EXPECT_NE(plain.find("100%  turn 9 of 30 \b\n"), std::string::npos);
}

}  // namespace
