// Short strings: a length byte followed by up to 255 characters of the DOS
// character set. All texts, file names and captions are held this way.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct ShortString {
    std::uint8_t length = 0;
    char text[255] = {};

    ShortString() = default;
    // Cut to 255 characters.
    ShortString(std::string_view s) {  // NOLINT: implicit on purpose, texts are written as literals
        length = static_cast<std::uint8_t>(s.size() > 255 ? 255 : s.size());
        std::memcpy(text, s.data(), length);
    }
    ShortString(const char* s) : ShortString(std::string_view(s)) {}

    std::string_view view() const { return std::string_view(text, length); }
    // The record as raw bytes: the length byte first, then the characters.
    std::uint8_t* bytes() { return &length; }
    const std::uint8_t* bytes() const { return &length; }
};
static_assert(sizeof(ShortString) == 256);
