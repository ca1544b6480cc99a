/*
 * Prepares what the end-to-end tests play and the picture they expect. The sample movie is
 * recorded turn by turn by running two outside programs, the shared keys are laid out on the
 * headless clock, and the headless screen is turned into RGB. The picture reads the screen and
 * palette as they stand at the call, so the scripted keys must have run before it.
 */
#include "recorded_session.h"

#include <algorithm>
#include <cstdlib>

#include "headless_backend.h"
#include "map_view.h"

namespace {
bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}
}  // namespace

bool RecordSampleMovie(const std::string& samplegamePath, const std::string& zatPath) {
    for (int turn = 1; turn <= RECORDED_TURNS; ++turn) {
        if (!Succeeds(samplegamePath + " --seed 1 --turn " + std::to_string(turn) + " host")) return false;
        if (!Succeeds(zatPath + " /Whost sample")) return false;
    }
    return true;
}

const SessionKey SESSION_KEYS[8] = {{"Return", "Enter", 13, 500}, {"s", "s", 's', 600},    {"b", "b", 'b', 300},
                                    {"f", "f", 'f', 100},         {"f", "f", 'f', 100},    {"f", "f", 'f', 100},
                                    {"e", "e", 'e', 300},         {"plus", "+", '+', 1500}};

std::uint32_t ScriptSessionKeys(std::uint32_t atMs) {
    for (const SessionKey& key : SESSION_KEYS) {
        // Starting from 0 the keys fall at 0, 500, 1100, 1400 and so on, and 3500 is returned.
        HeadlessKey(atMs, key.character);
        atMs += static_cast<std::uint32_t>(key.pauseAfterMs);
    }
    return atMs;
}

std::vector<std::uint8_t> HeadlessRgbPicture(int blinkHalf) {
    constexpr int PIXELS = 320 * 200;
    std::uint8_t palette[256 * 3];
    std::copy(HeadlessPalette(), HeadlessPalette() + sizeof palette, palette);
    for (int i = 16; i < 32; ++i) {
        const PaletteColour& colour = basePalette[i - 16 + blinkHalf];
        palette[i * 3] = colour.red;
        palette[i * 3 + 1] = colour.green;
        palette[i * 3 + 2] = colour.blue;
    }
    std::vector<std::uint8_t> rgb(PIXELS * 3);
    for (int i = 0; i < PIXELS; ++i) {
        const std::uint8_t* entry = palette + HeadlessScreen()[i] * 3;
        // Adding 31 before dividing by 63 rounds to the nearest value: 32 gives 8191 / 63 = 130,
        // and 63 gives 255.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<std::uint8_t>((entry[c] * 255 + 31) / 63);
    }
    return rgb;
}
