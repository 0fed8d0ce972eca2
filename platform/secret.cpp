// Secrets sealed for the preference store. The key comes from this machine's
// identity (the system's machine id) and the user's id: the store's file is
// readable by its user alone (mode 0600), and a copy of it is no use on
// another machine or to another user. Each seal draws its nonce from the
// secret under the key (HMAC-SHA-256, so that the same secret seals the same
// way and different ones never share a nonce), enciphers with ChaCha20 and
// ends with a check (HMAC-SHA-256), so that a changed or foreign value is
// refused instead of read as a password.
#include "platform/secret.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// ---- SHA-256 (FIPS 180-4) ----

struct sha256 {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block[64];
    size_t used = 0;
    uint64_t total = 0;

    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void compress(const uint8_t* p)
    {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; i++)
            w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 |
                   (uint32_t)p[4 * i + 2] << 8 | (uint32_t)p[4 * i + 3];
        for (int i = 16; i < 64; i++) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; i++) {
            const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                                k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }

    void add(const void* data, size_t n)
    {
        const uint8_t* p = (const uint8_t*)data;
        total += n;
        while (n > 0) {
            const size_t take = n < 64 - used ? n : 64 - used;
            memcpy(block + used, p, take);
            used += take;
            p += take;
            n -= take;
            if (used == 64) {
                compress(block);
                used = 0;
            }
        }
    }

    void finish(uint8_t out[32])
    {
        const uint64_t bits = total * 8;
        const uint8_t one = 0x80, zero = 0;
        add(&one, 1);
        while (used != 56) add(&zero, 1);
        uint8_t len[8];
        for (int i = 0; i < 8; i++) len[i] = (uint8_t)(bits >> (56 - 8 * i));
        add(len, 8);
        for (int i = 0; i < 8; i++)
            for (int j = 0; j < 4; j++) out[4 * i + j] = (uint8_t)(h[i] >> (24 - 8 * j));
    }
};

// HMAC-SHA-256 (RFC 2104) of data under a 32-byte key.
void hmac_sha256(const uint8_t key[32], const void* data, size_t n, uint8_t out[32])
{
    uint8_t pad[64];
    sha256 inner, outer;
    memset(pad, 0x36, sizeof pad);
    for (int i = 0; i < 32; i++) pad[i] ^= key[i];
    inner.add(pad, 64);
    inner.add(data, n);
    uint8_t mid[32];
    inner.finish(mid);
    memset(pad, 0x5c, sizeof pad);
    for (int i = 0; i < 32; i++) pad[i] ^= key[i];
    outer.add(pad, 64);
    outer.add(mid, 32);
    outer.finish(out);
}

// ---- ChaCha20 (RFC 8439) ----

uint32_t load32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void quarter(uint32_t* s, int a, int b, int c, int d)
{
    s[a] += s[b], s[d] ^= s[a], s[d] = rotl(s[d], 16);
    s[c] += s[d], s[b] ^= s[c], s[b] = rotl(s[b], 12);
    s[a] += s[b], s[d] ^= s[a], s[d] = rotl(s[d], 8);
    s[c] += s[d], s[b] ^= s[c], s[b] = rotl(s[b], 7);
}

// One 64-byte block of key stream.
void chacha_block(const uint8_t key[32], uint32_t counter, const uint8_t nonce[12], uint8_t out[64])
{
    uint32_t s[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    for (int i = 0; i < 8; i++) s[4 + i] = load32(key + 4 * i);
    s[12] = counter;
    for (int i = 0; i < 3; i++) s[13 + i] = load32(nonce + 4 * i);
    uint32_t x[16];
    memcpy(x, s, sizeof x);
    for (int r = 0; r < 10; r++) {
        quarter(x, 0, 4, 8, 12), quarter(x, 1, 5, 9, 13), quarter(x, 2, 6, 10, 14), quarter(x, 3, 7, 11, 15);
        quarter(x, 0, 5, 10, 15), quarter(x, 1, 6, 11, 12), quarter(x, 2, 7, 8, 13), quarter(x, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; i++) {
        const uint32_t v = x[i] + s[i];
        for (int j = 0; j < 4; j++) out[4 * i + j] = (uint8_t)(v >> (8 * j));
    }
}

void chacha_xor(const uint8_t key[32], const uint8_t nonce[12], std::string* bytes)
{
    uint8_t stream[64];
    for (size_t at = 0; at < bytes->size(); at += 64) {
        chacha_block(key, (uint32_t)(1 + at / 64), nonce, stream);
        for (size_t i = 0; i < 64 && at + i < bytes->size(); i++) (*bytes)[at + i] ^= (char)stream[i];
    }
}

// The cipher and check keys drawn from one sealing key.
void split_key(const uint8_t key[32], uint8_t cipher_key[32], uint8_t check_key[32])
{
    hmac_sha256(key, "cipher", 6, cipher_key);
    hmac_sha256(key, "check", 5, check_key);
}

// The nonce of a secret under a sealing key.
void synthetic_nonce(const uint8_t key[32], const std::string& plain, uint8_t nonce[PLAT_SECRET_NONCE_BYTES])
{
    uint8_t nonce_key[32], mac[32];
    hmac_sha256(key, "nonce", 5, nonce_key);
    hmac_sha256(nonce_key, plain.data(), plain.size(), mac);
    memcpy(nonce, mac, PLAT_SECRET_NONCE_BYTES);
}

// The check of a seal: the first tag bytes of the HMAC over nonce and cipher text.
std::string seal_check(const uint8_t check_key[32], const std::string& nonce_and_text)
{
    uint8_t mac[32];
    hmac_sha256(check_key, nonce_and_text.data(), nonce_and_text.size(), mac);
    return std::string((const char*)mac, PLAT_SECRET_TAG_BYTES);
}

// The first line of a small system file, without its line end ("" when unreadable).
std::string first_line(const char* path)
{
    std::string line;
    if (FILE* f = fopen(path, "re")) {
        char buf[256];
        if (fgets(buf, sizeof buf, f)) line = buf;
        fclose(f);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The key of this user on this machine.
void user_key(uint8_t key[32])
{
    std::string machine = first_line("/etc/machine-id");
    if (machine.empty()) machine = first_line("/var/lib/dbus/machine-id");
    char uid[32];
    snprintf(uid, sizeof uid, ":%lu", (unsigned long)getuid());
    sha256 h;
    const char label[] = "orvex preference secret 1:";
    h.add(label, sizeof label - 1);
    h.add(machine.data(), machine.size());
    h.add(uid, strlen(uid));
    h.finish(key);
}

bool equal_in_constant_time(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (size_t i = 0; i < a.size(); i++) diff |= (unsigned char)(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::string plat_seal_with(const uint8_t key[PLAT_SECRET_KEY_BYTES],
                           const uint8_t nonce[PLAT_SECRET_NONCE_BYTES], const std::string& plain)
{
    uint8_t cipher_key[32], check_key[32];
    split_key(key, cipher_key, check_key);
    std::string text = plain;
    chacha_xor(cipher_key, nonce, &text);
    std::string sealed = std::string((const char*)nonce, PLAT_SECRET_NONCE_BYTES) + text;
    return sealed + seal_check(check_key, sealed);
}

std::string plat_protect_secret(const std::string& plain)
{
    uint8_t key[PLAT_SECRET_KEY_BYTES], nonce[PLAT_SECRET_NONCE_BYTES];
    user_key(key);
    synthetic_nonce(key, plain, nonce);
    return plat_seal_with(key, nonce, plain);
}

bool plat_unprotect_secret(const std::string& sealed, std::string* plain)
{
    plain->clear();
    if (sealed.size() < PLAT_SECRET_NONCE_BYTES + PLAT_SECRET_TAG_BYTES) return false;
    uint8_t key[PLAT_SECRET_KEY_BYTES], cipher_key[32], check_key[32];
    user_key(key);
    split_key(key, cipher_key, check_key);
    const std::string body = sealed.substr(0, sealed.size() - PLAT_SECRET_TAG_BYTES);
    if (!equal_in_constant_time(seal_check(check_key, body), sealed.substr(body.size()))) return false;
    uint8_t nonce[PLAT_SECRET_NONCE_BYTES];
    memcpy(nonce, body.data(), sizeof nonce);
    std::string text = body.substr(PLAT_SECRET_NONCE_BYTES);
    chacha_xor(cipher_key, nonce, &text);
    uint8_t own[PLAT_SECRET_NONCE_BYTES];
    synthetic_nonce(key, text, own);
    if (memcmp(own, nonce, sizeof own) != 0) return false;
    *plain = text;
    return true;
}
