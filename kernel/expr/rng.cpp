// The process-wide random-number generator and its state text.
//
// One step advances a multiply-with-carry pair, a linear congruential
// generator and an xorshift generator and sums them into one 32-bit output.
// The state text is "X", the four words as 8 lowercase hexadecimal digits
// each, the version code as 4 digits and a 4-digit checksum; the older
// 37-byte form has no version code.
#include "kernel/expr/rng.h"

#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/version.h"

namespace {

constexpr uint32_t XSH_START = 0x1f123bb5u, MWC1_START = 0x159a55e5u, MWC2_START = 0x00228657u;
constexpr int WARM_UP_DRAWS = 100;
constexpr uint32_t CHECKSUM_MOD = 20009u;
constexpr int CODE_LAST = 4;

// The version code of a version setting, and back.
constexpr int code_of_version(int v)
{
    return v <= 1110 ? 1 : v == 1120 ? 2 : v == 1200 ? 3 : 4;
}
constexpr int version_of_code(int code)
{
    return code == 1 ? 1110 : code == 2 ? 1120 : code == 3 ? 1200 : 1210;
}

const char HEX[] = "0123456789abcdef";

void put_hex(char* out, uint32_t v, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = HEX[v & 0xfu];
        v >>= 4;
    }
}

// The digits at text[0..digits) as a number; the caller has checked them.
uint32_t get_hex(const char* text, int digits)
{
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        char c = text[i];
        v = v * 16u + (uint32_t)(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
}

// The checksum of the first n bytes of text.
uint32_t checksum(const char* text, int n)
{
    char buf[RNG_STATE_LEN + 1];
    memcpy(buf, text, (size_t)n);
    buf[n] = '\0';
    return nobj_hash(buf) % CHECKSUM_MOD;
}

}  // namespace

rng_state g_rng = {(uint32_t)RNG_DEFAULT_SEED, XSH_START, MWC1_START, MWC2_START,
                   (uint16_t)code_of_version(VERSION_DEFAULT)};

void rng_reset()
{
    rng_set_seed(RNG_DEFAULT_SEED);
}

void rng_set_seed(int seed)
{
    // |seed| in 64 bits: the negative of the smallest int does not fit in an int.
    int64_t wide = seed;
    uint32_t mag = (uint32_t)(wide < 0 ? -wide : wide);
    g_rng.lcg = mag;
    g_rng.xsh = XSH_START;
    g_rng.mwc1 = MWC1_START;
    g_rng.mwc2 = MWC2_START;
    if (mag != (uint32_t)RNG_DEFAULT_SEED)
        for (int i = 0; i < WARM_UP_DRAWS; ++i) rng_uint32();
    g_rng.version = (uint16_t)rng_version_code();
}

void rng_state_string(char* out)
{
    out[0] = 'X';
    put_hex(out + 1, g_rng.lcg, 8);
    put_hex(out + 9, g_rng.xsh, 8);
    put_hex(out + 17, g_rng.mwc1, 8);
    put_hex(out + 25, g_rng.mwc2, 8);
    put_hex(out + 33, g_rng.version, 4);
    put_hex(out + 37, checksum(out, 37), 4);
    out[RNG_STATE_LEN] = '\0';
}

bool rng_parse_state(const char* text)
{
    size_t n = strlen(text);
    if ((n != RNG_STATE_LEN && n != RNG_STATE_OLD_LEN) || text[0] != 'X') return true;
    for (size_t i = 1; i < n; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return true;
    int at = (int)n - 4;  // offset of the checksum
    if (checksum(text, at) != get_hex(text + at, 4)) return true;
    uint32_t code = 1;
    if (n == RNG_STATE_LEN) {
        code = get_hex(text + 33, 4);
        if (code < 1 || code > CODE_LAST) return true;
    }
    g_rng.lcg = get_hex(text + 1, 8);
    g_rng.xsh = get_hex(text + 9, 8);
    g_rng.mwc1 = get_hex(text + 17, 8);
    g_rng.mwc2 = get_hex(text + 25, 8);
    g_rng.version = (uint16_t)code;
    return false;
}

int rng_version_code()
{
    return code_of_version(kern_version);
}

int rng_version_of_code()
{
    return version_of_code(g_rng.version);
}

int rng_version()
{
    return rng_version_of_code();
}
