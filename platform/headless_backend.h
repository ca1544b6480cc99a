// The scripted headless backend for the tests: a virtual clock (nothing
// really waits), input given as a script of timed events, and the screen
// memory and palette readable at any moment. A program that waits for input
// after the script has run out ends the test with HeadlessScriptExhausted
// instead of hanging.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

struct HeadlessScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes the headless backend the current one and resets it: clock at 0, text
// mode, screen and palette zero, no script, pointer at (0, 0) with no button
// held and hidden, driver present, empty keyboard buffer.
void UseHeadlessBackend();

// Whether MouseDriverReset finds a driver (default: yes).
void HeadlessSetMousePresent(bool present);

// Script events, at a virtual time in milliseconds since UseHeadlessBackend.
// Events take effect in time order once the clock reaches them.
void HeadlessKey(std::uint32_t atMs, std::uint8_t character, std::uint8_t scanCode = 0);
void HeadlessExtendedKey(std::uint32_t atMs, std::uint8_t scanCode);  // character 0
void HeadlessType(std::uint32_t atMs, std::string_view text);          // one key per character, 1 ms apart
void HeadlessMouseMove(std::uint32_t atMs, int column, int row);       // picture pixels 0..319, 0..199
void HeadlessMousePress(std::uint32_t atMs, int button);               // 0 left, 1 right, 2 middle
void HeadlessMouseRelease(std::uint32_t atMs, int button);

// How long (virtual ms) the program may poll without anything left in the
// script before HeadlessScriptExhausted is thrown (default 60000).
void HeadlessSetIdleLimit(std::uint32_t ms);

std::uint32_t HeadlessNowMs();
void HeadlessAdvance(std::uint32_t ms);  // moves the clock on, applying due events
std::uint8_t HeadlessVideoMode();
const std::uint8_t* HeadlessScreen();    // 64000 bytes
const std::uint8_t* HeadlessPalette();   // 256 x (red, green, blue), 6-bit
int HeadlessPointerShown();              // the driver's show counter: 0 shown, below 0 hidden
bool HeadlessHandlerInstalled();         // a handler other than none is in place
