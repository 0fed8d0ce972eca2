// Data signatures: see datasig.h. The `_datasignature` command is in
// datasig_cmd.cpp.
#include "kernel/data/datasig.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

enum { PERM_UNITS = 65536 };

// Where each input bit b of a 16-bit unit goes: (7 b + 3) mod 16, a fixed
// permutation (7 is odd, so every position is hit once). Kept forever: a
// signature stored earlier must compare with one computed now.
int perm_target(int b)
{
    // The mask is the mod 16: bit 0 goes to 3, bit 1 to 10, and bit 2 to 17 & 15 = 1.
    return (7 * b + 3) & 15;
}

// Assembling the word byte by byte gives the same value on any host byte order and at any
// alignment of p.
uint32_t load_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void store_le32(uint8_t* p, uint32_t w)
{
    p[0] = (uint8_t)w;
    p[1] = (uint8_t)(w >> 8);
    p[2] = (uint8_t)(w >> 16);
    p[3] = (uint8_t)(w >> 24);
}

// Pads buf from len with the pad byte to a multiple of 8; the new length.
size_t pad8(std::vector<uint8_t>& buf, size_t len)
{
    // Rounds up: 9 becomes 16, 8 stays 8, and 0 stays 0, so empty input yields no words.
    size_t padded = (len + 7) & ~(size_t)7;
    if (buf.size() < padded) buf.resize(padded);
    // Needed for each record, since mixing the previous one overwrote the pad bytes in the shared
    // buffer.
    if (padded > len) std::memset(buf.data() + len, DATASIG_PAD, padded - len);
    return padded;
}

// Folds the four bytes of a sum into each other (each step uses the bytes
// already updated, modulo 256).
uint32_t fold(uint32_t s)
{
    // With s = 1 the bytes, lowest first, go from 1,0,0,0 to 1,1,1,1 on the way up and to 4,3,2,1
    // on the way down, giving 0x01020304.
    uint8_t r[4] = {(uint8_t)s, (uint8_t)(s >> 8), (uint8_t)(s >> 16), (uint8_t)(s >> 24)};
    r[1] = (uint8_t)(r[1] + r[0]);
    r[2] = (uint8_t)(r[2] + r[1]);
    r[3] = (uint8_t)(r[3] + r[2]);
    r[2] = (uint8_t)(r[2] + r[3]);
    r[1] = (uint8_t)(r[1] + r[2]);
    r[0] = (uint8_t)(r[0] + r[1]);
    return (uint32_t)r[0] | (uint32_t)r[1] << 8 | (uint32_t)r[2] << 16 | (uint32_t)r[3] << 24;
}

}  // namespace

uint16_t datasig_permute(uint16_t unit)
{
    uint16_t out = 0;
    for (int b = 0; b < 16; b++)
        if (unit & (1u << b)) out = (uint16_t)(out | (1u << perm_target(b)));
    return out;
}

// Rotates the whole buffer right by s bits as one ring of little-endian words, permutes both
// halves of each word, and returns the sum modulo 2^32. The result replaces buf, so a second call
// continues from the first one's output. s must be 1 to 31, because both shifts depend on it.
uint32_t datasig_mix(int s, uint8_t* buf, int64_t nwords, const uint16_t* table)
{
    if (nwords <= 0) return 0;
    uint32_t carry = load_le32(buf + 4 * (nwords - 1));  // word 0 takes the last word's low bits
    uint32_t sum = 0;
    const uint32_t low_mask = (1u << s) - 1;
    for (int64_t i = 0; i < nwords; i++) {
        uint8_t* p = buf + 4 * i;
        const uint32_t w = load_le32(p);
        uint32_t r = (w >> s) | ((carry & low_mask) << (32 - s));
        // Keeps the word as it was before mixing; the next word takes its top s bits from here.
        carry = w;
        r = (uint32_t)table[r & 0xFFFF] | (uint32_t)table[r >> 16] << 16;
        store_le32(p, r);
        sum += r;
    }
    return sum;
}

// Each record is mixed on its own and the results are added, so the order of the observations does
// not affect the sums, while the order of vars does. Both first and last are included.
int datasig_compute(const int32_t* vars, int nvars, int64_t first, int64_t last, int marker,
                    int fast, int names, char* out)
{
    dataset* ds = ds_current;
    uint16_t* table = (uint16_t*)mem_alloc(sizeof(uint16_t) * PERM_UNITS);
    if (!table) return rc_message(RC_OS_MEMORY);
    for (int u = 0; u < PERM_UNITS; u++) table[u] = datasig_permute((uint16_t)u);

    size_t width = 0;
    for (int i = 0; i < nvars; i++) width += (size_t)var_type_width(ds->types[vars[i] - 1]);
    // The slack lets pad8 work without resizing: a width of 13 gives 16 + 8 = 24 bytes.
    std::vector<uint8_t> rec(((width + 7) & ~(size_t)7) + 8);

    uint32_t sum1 = 0, sum2 = 0;
    int64_t count = 0;
    for (int64_t o = first; o <= last; o++) {
        // Tests the raw byte, so a marker holding a missing code counts as selected.
        if (marker > 0 && ds_cell_addr(ds, o, marker)[0] == 0) continue;
        count++;
        if (nvars == 0) continue;
        size_t at = 0;
        for (int i = 0; i < nvars; i++) {
            const int v = vars[i];
            const int type = ds->types[v - 1];
            const int w = var_type_width(type);
            const uint8_t* cell = ds_cell_addr(ds, o, v);
            std::memcpy(rec.data() + at, cell, (size_t)w);
            if (type >= 1 && type <= ST_STR_MAX) {
                const void* nul = std::memchr(rec.data() + at, 0, (size_t)w);
                if (nul) {
                    uint8_t* z = (uint8_t*)nul;
                    // ds_put_str writes no further than the NUL, so leftovers of a longer string
                    // may follow it; zeroing them makes equal strings sign alike. A string filling
                    // its cell has no NUL and needs nothing.
                    std::memset(z, 0, (size_t)(rec.data() + at + w - z));
                }
            }
            at += (size_t)w;
        }
        const size_t len = pad8(rec, at);
        const uint32_t m1 = datasig_mix(DATASIG_ROTATE_1, rec.data(), (int64_t)(len / 4), table);
        sum1 += m1;
        if (!fast) {
            // Must follow the first pass, whose output in rec is its input.
            sum2 += datasig_mix(DATASIG_ROTATE_2, rec.data(), (int64_t)(len / 4), table);
        } else {
            const uint32_t b0 = m1 & 0xFF, b1 = (m1 >> 8) & 0xFF, b2 = (m1 >> 16) & 0xFF,
                           b3 = m1 >> 24;
            // Derives the second sum from m1 without another pass: 0x04030201 adds (256 + 4) +
            // (768 + 2) = 1030.
            sum2 += (b0 * 256 + b3) + (b2 * 256 + b1);
        }
    }
    if (nvars > 0) {
        sum1 = fold(sum1);
        sum2 = fold(sum2);
    }
    if (names) {
        std::vector<uint8_t> nb;
        for (int i = 0; i < nvars; i++) {
            const char* n = ds->names[vars[i] - 1];
            nb.insert(nb.end(), n, n + std::strlen(n));
        }
        const size_t len = pad8(nb, nb.size());
        const uint32_t a = datasig_mix(DATASIG_ROTATE_1, nb.data(), (int64_t)(len / 4), table);
        // Adds the two halves, so 0x00020003 becomes 5; without variables it is 0.
        const uint32_t namesum = (a & 0xFFFF) + (a >> 16);
        std::snprintf(out, DATASIG_TEXT_BYTES, "%lld:%d(%u):%u:%u", (long long)count, nvars,
                      namesum, sum1, sum2);
    } else {
        std::snprintf(out, DATASIG_TEXT_BYTES, "%lld:%d:%u:%u", (long long)count, nvars, sum1,
                      sum2);
    }
    mem_free(table);
    return 0;
}
