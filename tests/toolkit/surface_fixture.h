// A drawing surface of our own for the primitive and glyph tests: 64000
// bytes with guard bytes on both sides, so that a test sees any store
// outside the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen.h"
#include "toolkit_state.h"

class SurfaceTest : public ::testing::Test {
protected:
    static constexpr int GUARD = 4096;
    static constexpr std::uint8_t GUARD_BYTE = 0xA5;

    void SetUp() override {
        memory_.assign(SCREEN_BYTES + 2 * GUARD, GUARD_BYTE);
        std::fill(memory_.begin() + GUARD, memory_.begin() + GUARD + SCREEN_BYTES, 0);
        toolkitBefore_ = UseToolkit(&toolkit_);
        Toolkit().drawSurface = memory_.data() + GUARD;
    }
    void TearDown() override {
        EXPECT_TRUE(GuardsIntact()) << "a store landed outside the surface";
        UseToolkit(toolkitBefore_);
    }

    bool GuardsIntact() const {
        for (int i = 0; i < GUARD; ++i) {
            if (memory_[i] != GUARD_BYTE || memory_[GUARD + SCREEN_BYTES + i] != GUARD_BYTE) return false;
        }
        return true;
    }
    std::uint8_t At(int x, int y) const { return Toolkit().drawSurface[y * SCREEN_WIDTH + x]; }
    int CountSet() const {
        int n = 0;
        for (int i = 0; i < SCREEN_BYTES; ++i) n += Toolkit().drawSurface[i] != 0;
        return n;
    }
    // The pixels of columns x .. x+w-1, rows y .. y+h-1 as text: '#' for
    // colour c, '.' for 0, '?' for anything else; rows joined by '|'.
    std::string Picture(int x, int y, int w, int h, std::uint8_t c = 15) const {
        std::string text;
        for (int row = y; row < y + h; ++row) {
            if (row != y) text += '|';
            for (int column = x; column < x + w; ++column) {
                const std::uint8_t v = At(column, row);
                text += v == c ? '#' : v == 0 ? '.' : '?';
            }
        }
        return text;
    }
    void Clear() { std::fill(Toolkit().drawSurface, Toolkit().drawSurface + SCREEN_BYTES, 0); }

private:
    std::vector<std::uint8_t> memory_;
    ToolkitState toolkit_;  // the surface's: a fresh toolkit drawing on it
    ToolkitState* toolkitBefore_ = nullptr;
};
