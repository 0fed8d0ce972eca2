// Copying and comparing the short texts a loop's line handles on every pass
// (a value, a piece of a line, a name): two overlapping words copy one sooner
// than a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies the n bytes at src to dest, which do not overlap.
[[gnu::always_inline]] inline void short_copy(char* dest, const char* src, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        memcpy(&a, src, 8);
        memcpy(&b, src + n - 8, 8);
        memcpy(dest, &a, 8);
        memcpy(dest + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        memcpy(&a, src, 4);
        memcpy(&b, src + n - 4, 4);
        memcpy(dest, &a, 4);
        memcpy(dest + n - 4, &b, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; i++) dest[i] = src[i];
    } else {
        memcpy(dest, src, n);
    }
}

// Whether the first n bytes (n >= 8) of a and b agree, eight at a time (the
// last eight read again over the ones before when n is not a multiple of 8).
inline bool short_same_words(const char* a, const char* b, size_t n)
{
    uint64_t x, y;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    memcpy(&x, a + n - 8, 8);
    memcpy(&y, b + n - 8, 8);
    return x == y;
}
