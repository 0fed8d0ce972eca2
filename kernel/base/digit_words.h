// The digits of a counter's text moved on by one, read and written as whole
// words.
//
// A loop that counts writes the next value's digits into the same block on
// every pass and copies them on at once. Digits changed one byte at a time
// and then read as a word stall the processor until the byte stores reach
// the cache (a store cannot be forwarded to a wider load), which cost a
// counting pass about a fifth of its time; the words are worked out in
// registers instead and stored whole, so that the copies read what a store
// of their own width left.
#pragma once

#include <cstdint>
#include <cstring>

// Adds 1 to the whole number spelt by the len decimal digits (1 to 15) at
// the start of text, a block of at least 16 bytes, in place: the block's
// first 16 bytes are read as two words and the words that change written
// back whole (bytes past the digits as they were). False, with nothing changed, when every digit is a
// 9 (the number needs one digit more).
inline bool digits_add_one(char* text, int len)
{
    uint64_t lo, hi;
    memcpy(&lo, text, 8);
    memcpy(&hi, text + 8, 8);
    const int last = len - 1;
    // The last digit's byte in its word, kept in registers.
    if (last < 8) [[likely]] {
        const int shift = last * 8;
        if (((lo >> shift) & 0xff) != '9') [[likely]] {
            lo += (uint64_t)1 << shift;
            memcpy(text, &lo, 8);
            return true;
        }
    } else {
        const int shift = (last - 8) * 8;
        if (((hi >> shift) & 0xff) != '9') [[likely]] {
            hi += (uint64_t)1 << shift;
            memcpy(text + 8, &hi, 8);
            return true;
        }
    }
    // The trailing nines become zeros and the digit before them grows by
    // one: each byte that is a '9' is found exactly (no borrow crosses a
    // byte), then the last byte of the digits that is not.
    using u128 = unsigned __int128;
    const u128 x = (u128)hi << 64 | lo;
    const uint64_t ones64 = 0x0101010101010101ull;
    const u128 ones = (u128)ones64 << 64 | ones64;
    const u128 lows = ones * 0x7f, highs = ones * 0x80;
    const u128 y = x ^ (ones * '9');
    const u128 nine = ~(((y & lows) + lows) | y) & highs;
    const u128 digits = ((u128)1 << (8 * len)) - 1;
    const u128 other = ~nine & highs & digits;
    if (!other) return false;
    const uint64_t top = (uint64_t)(other >> 64);
    const int at = top ? 64 + 63 - __builtin_clzll(top) : 63 - __builtin_clzll((uint64_t)other);
    const int j = at >> 3;
    // Bytes j + 1 to len - 1 hold '9': less 9 each is '0'.
    const u128 tail = digits & ~(((u128)1 << (8 * (j + 1))) - 1);
    const u128 r = x + ((u128)1 << (8 * j)) - (tail & ones) * 9;
    lo = (uint64_t)r;
    hi = (uint64_t)(r >> 64);
    memcpy(text, &lo, 8);
    memcpy(text + 8, &hi, 8);
    return true;
}
