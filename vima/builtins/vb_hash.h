// The one-at-a-time hash: hash1() over Vima values, and the byte-string form
// that stamps compiled class definitions.
#pragma once

#include <cstdint>

// Feeds n bytes into the running hash h (no final mixing).
uint32_t vb_hash_feed(uint32_t h, const void* bytes, int64_t n);
// The final mixing of h, then: n <= 0 gives the mixed hash; n > 0 maps it
// onto 0 .. n-1.
uint32_t vb_hash_finish(uint32_t h, int64_t n);
// The full hash (initial value 0, final mixing) of one byte string.
uint32_t vb_hash_bytes(int64_t n, const void* bytes);

// hash1(x [, n [, byteorder]]).
void vb_hash1(int nargs);
