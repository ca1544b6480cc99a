// PC keyboard scan codes (set 1, as the BIOS reports them in the high byte
// of a key word, pc_machine.h) for the characters of a US keyboard, and for
// the extended keys that the BIOS gives with character code 0. The character
// codes of the keys that programs wait for are pc_machine.h's.
#pragma once

#include <cstdint>

#include "pc_machine.h"

// The scan code of the key that types an ASCII character (control
// characters: Enter, Esc, Backspace, Tab); 0 for others.
std::uint8_t ScanCodeForCharacter(std::uint8_t character);

constexpr std::uint8_t SCAN_F1 = 0x3B;  // F1 to F10 are 3Bh to 44h
constexpr std::uint8_t SCAN_F11 = 0x85;
constexpr std::uint8_t SCAN_F12 = 0x86;
constexpr std::uint8_t SCAN_HOME = 0x47;
constexpr std::uint8_t SCAN_UP = 0x48;
constexpr std::uint8_t SCAN_PAGE_UP = 0x49;
constexpr std::uint8_t SCAN_LEFT = 0x4B;
constexpr std::uint8_t SCAN_RIGHT = 0x4D;
constexpr std::uint8_t SCAN_END = 0x4F;
constexpr std::uint8_t SCAN_DOWN = 0x50;
constexpr std::uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr std::uint8_t SCAN_INSERT = 0x52;
constexpr std::uint8_t SCAN_DELETE = 0x53;
