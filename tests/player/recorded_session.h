// What the end-to-end tests of zatplay in a window and in the browser
// share: a movie that zat records from the sample game, the keys they
// play it with, and the picture the headless backend shows after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char RECORDED_MOVIE[] = "sample.ZAT";
constexpr int RECORDED_TURNS = 12;

// The sample game's first turns in the current folder, recorded by zat as a
// host would run it, with the two programs at the given paths.
bool RecordSampleMovie(const std::string& samplegamePath, const std::string& zatPath);

// The keys of the tests, for xdotool, for the browser and for the headless
// script: the revision screen, play, three steps, the last turn (which
// pauses), a zoom.
struct SessionKey {
    const char* xdotoolName;
    const char* browserName;
    std::uint8_t character;
    int pauseAfterMs;
};
extern const SessionKey SESSION_KEYS[7];

// Puts the keys into the headless script from the given moment on and
// returns the moment after the last one's pause.
std::uint32_t ScriptSessionKeys(std::uint32_t atMs);

// The headless screen through its palette as RGB (the window's rule
// (v * 255 + 31) / 63), with the blinking entries 16 to 31 in the given
// half of the player's colours (0: bright, 16: their own).
std::vector<std::uint8_t> HeadlessRgbPicture(int blinkHalf);
