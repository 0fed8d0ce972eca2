// Data signatures: a short text computed from chosen variables over chosen
// observations (and optionally their names) that tells whether the data
// changed. The checksums are sums over observations, so the order of the
// observations does not matter.
#pragma once

#include <cstdint>

enum {
    DATASIG_TEXT_BYTES = 80,  // room for the longest signature text
    DATASIG_ROTATE_1 = 11,    // rotation of the first checksum's mix
    DATASIG_ROTATE_2 = 6,     // rotation of the second checksum's mix
    DATASIG_PAD = 10          // byte that pads records and names to 8-byte multiples
};

// The signature of variables vars[0..nvars-1] of the current dataset over
// observations first..last; with a marker variable (> 0) only where its byte
// cell is nonzero. fast: the cheap second checksum; names: include the name
// checksum. Writes the text into out (DATASIG_TEXT_BYTES). 0 or 909.
int datasig_compute(const int32_t* vars, int nvars, int64_t first, int64_t last, int marker,
                    int fast, int names, char* out);
// The bit permutation of a 16-bit unit that the mix applies.
uint16_t datasig_permute(uint16_t unit);
// The mix M(s, buffer) over n 32-bit little-endian words of buf; the buffer
// keeps the rotated and permuted contents. table: datasig_permute of every unit.
uint32_t datasig_mix(int s, uint8_t* buf, int64_t nwords, const uint16_t* table);
