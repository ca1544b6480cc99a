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
// script: the revision screen, play, the first turn (which pauses), three
// steps, the last turn, a zoom. Their picture does not hang on when each key
// comes: where play had got to, the first turn rewinds away, and paused
// steps do not wait for the clock. (A jump taken in the middle of a motion
// keeps the ships where that motion had brought them, so keys that left
// play running would show a picture of their timing.)
struct SessionKey {
    const char* xdotoolName;
    const char* browserName;
    std::uint8_t character;
    int pauseAfterMs;
};
extern const SessionKey SESSION_KEYS[8];

// Puts the keys into the headless script from the given moment on and
// returns the moment after the last one's pause.
std::uint32_t ScriptSessionKeys(std::uint32_t atMs);

// The headless screen through its palette as RGB (the window's rule
// (v * 255 + 31) / 63), with the blinking entries 16 to 31 in the given
// half of the player's colours (0: bright, 16: their own).
std::vector<std::uint8_t> HeadlessRgbPicture(int blinkHalf);
