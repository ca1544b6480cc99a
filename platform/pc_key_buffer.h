// The BIOS keyboard type-ahead buffer: a ring of 16 words that holds at most
// 15 keys (scan code high byte, character low byte). A key typed into a full
// buffer is lost, as the BIOS drops it with a beep.
#pragma once

#include <cstdint>

constexpr int KEY_BUFFER_SLOTS = 16;

struct PcKeyBuffer {
    std::uint16_t slots[KEY_BUFFER_SLOTS] = {};
    int head = 0;  // next key to read
    int tail = 0;  // next free slot
};

inline int KeyBufferCount(const PcKeyBuffer& buffer) {
    return (buffer.tail - buffer.head + KEY_BUFFER_SLOTS) % KEY_BUFFER_SLOTS;
}

inline bool KeyBufferPut(PcKeyBuffer& buffer, std::uint16_t key) {
    int next = (buffer.tail + 1) % KEY_BUFFER_SLOTS;
    if (next == buffer.head) return false;
    buffer.slots[buffer.tail] = key;
    buffer.tail = next;
    return true;
}

// Requires a key in the buffer.
inline std::uint16_t KeyBufferTake(PcKeyBuffer& buffer) {
    std::uint16_t key = buffer.slots[buffer.head];
    buffer.head = (buffer.head + 1) % KEY_BUFFER_SLOTS;
    return key;
}
