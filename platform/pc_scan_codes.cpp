/*
 * Finds a character's key by its place in a string: the keys of a row have consecutive scan codes,
 * so the row's first code plus the offset gives the answer.
 */
#include "pc_scan_codes.h"

#include <cstring>
#include <initializer_list>

namespace {
// Each row of the US keyboard in scan-code order, unshifted and shifted.
struct KeyRow {
    std::uint8_t firstScanCode;
    const char* plain;
    const char* shifted;
};

constexpr KeyRow KEY_ROWS[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};
}  // namespace

std::uint8_t ScanCodeForCharacter(std::uint8_t character) {
    switch (character) {
        case KEY_ENTER: return 0x1C;
        case KEY_ESCAPE: return 0x01;
        case KEY_BACKSPACE: return 0x0E;
        case KEY_TAB: return 0x0F;
        case ' ': return 0x39;
        default: break;
    }
    // Zero must not reach the search, where strchr would match the string's terminating NUL.
    if (character == 0 || character > 127) return 0;
    for (const KeyRow& row : KEY_ROWS) {
        for (const char* keys : {row.plain, row.shifted}) {
            const char* found = std::strchr(keys, static_cast<char>(character));
            // For 'e' or 'E' the offset is 2 in the row from 0x10, giving 0x12.
            if (found != nullptr) return static_cast<std::uint8_t>(row.firstScanCode + (found - keys));
        }
    }
    return 0;
}
