// A toolkit on the scripted headless backend, with a fresh state of its
// own, and helpers to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "controls.h"
#include "event_loop.h"
#include "fonts.h"
#include "headless_backend.h"
#include "heap.h"
#include "input.h"
#include "screen.h"
#include "toolkit_start.h"
#include "toolkit_state.h"

// The toolkit back at its program start, on the scripted backend.
inline void ResetToolkitState() {
    UseHeadlessBackend();
    Toolkit() = ToolkitState();
}

class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest() : toolkitBefore_(UseToolkit(&toolkit_)) {}
    ~ToolkitTest() override { UseToolkit(toolkitBefore_); }

    void SetUp() override {
        ResetToolkitState();
        heapMark_ = HeapMarkNow();
        HeadlessSetIdleLimit(2000);
    }
    void TearDown() override {
        HeapRelease(heapMark_);
        SelectRomFont();
    }

    // Toolkit started straight on the screen, pointer shown.
    void Start(std::uint16_t idle = 0, std::uint16_t poll = 0, bool backBuffer = false) {
        ToolkitStart(idle, poll, backBuffer, true);
    }
    // The look of the player's panel: small font, one bevel ring.
    void UsePanelLook() {
        const std::uint8_t colours[4] = {7, 8, 9, 11};
        std::copy(colours, colours + 4, Toolkit().controlColours);
        Toolkit().bevelDepth = 1;
        SelectSmallFont();
        Toolkit().controlFont = Toolkit().currentFont;
    }

    static std::uint8_t ScreenAt(int x, int y) { return HeadlessScreen()[y * SCREEN_WIDTH + x]; }
    // Columns x .. x+w-1, rows y .. y+h-1 of the visible screen, one character
    // per pixel from the legend (colour to character), '.' for 0 and '?' for
    // colours not in it; rows joined by '|'.
    static std::string Screen(int x, int y, int w, int h, const std::map<int, char>& legend) {
        std::string text;
        for (int row = y; row < y + h; ++row) {
            if (row != y) text += '|';
            for (int column = x; column < x + w; ++column) {
                const int v = ScreenAt(column, row);
                const auto found = legend.find(v);
                text += found != legend.end() ? found->second : v == 0 ? '.' : '?';
            }
        }
        return text;
    }
    static int CountNonZero() {
        int n = 0;
        for (int i = 0; i < SCREEN_BYTES; ++i) n += HeadlessScreen()[i] != 0;
        return n;
    }

private:
    ToolkitState toolkit_;
    ToolkitState* toolkitBefore_ = nullptr;
    HeapMark heapMark_ = 0;
};

// Colours of the panel look: light, dark, face, content.
inline const std::map<int, char> PANEL_LEGEND = {{7, 'L'}, {8, 'D'}, {9, 'f'}, {11, 'c'}};
