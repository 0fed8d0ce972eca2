// Sealed secrets: the seal under a fixed key and nonce agrees with an
// independent ChaCha20 and HMAC-SHA-256 (secret_table.py); a seal of this
// user on this machine opens again, holds no plain byte run of the secret,
// is the same for the same secret and differs for another, and a changed or
// foreign seal is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/secret.h"

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

TEST(Secret, SealAgreesWithTheIndependentCipher)
{
    struct row {
        const char* plain;
        const char* sealed;
    };
    static const row rows[] = {
#include "tests/unit/platform/secret_table.inc"
    };
    uint8_t key[PLAT_SECRET_KEY_BYTES];
    for (int i = 0; i < PLAT_SECRET_KEY_BYTES; i++) key[i] = (uint8_t)i;
    const uint8_t nonce[PLAT_SECRET_NONCE_BYTES] = {0, 0, 0, 9, 0, 0, 0, 0x4a, 0, 0, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.plain);
        EXPECT_EQ(hex(plat_seal_with(key, nonce, r.plain)), r.sealed);
    }
}

TEST(Secret, ASealOpensAgainAndAChangedOneIsRefused)
{
    const std::string pw = "s3cr3t password";
    const std::string a = plat_protect_secret(pw), b = plat_protect_secret(pw + "!");
    ASSERT_EQ(a.size(), PLAT_SECRET_NONCE_BYTES + pw.size() + PLAT_SECRET_TAG_BYTES);
    EXPECT_EQ(plat_protect_secret(pw), a);
    EXPECT_NE(a.substr(0, PLAT_SECRET_NONCE_BYTES), b.substr(0, PLAT_SECRET_NONCE_BYTES));
    EXPECT_EQ(a.find("s3cr3t"), std::string::npos);
    std::string plain;
    ASSERT_TRUE(plat_unprotect_secret(a, &plain));
    EXPECT_EQ(plain, pw);
    ASSERT_TRUE(plat_unprotect_secret(b, &plain));
    EXPECT_EQ(plain, pw + "!");
    // A byte changed anywhere, a cut seal, or a seal under another key gives nothing.
    for (size_t i = 0; i < a.size(); i++) {
        std::string changed = a;
        changed[i] ^= 1;
        EXPECT_FALSE(plat_unprotect_secret(changed, &plain)) << i;
        EXPECT_EQ(plain, "");
    }
    EXPECT_FALSE(plat_unprotect_secret(a.substr(0, a.size() - 1), &plain));
    EXPECT_FALSE(plat_unprotect_secret("", &plain));
    uint8_t other[PLAT_SECRET_KEY_BYTES] = {7};
    const uint8_t nonce[PLAT_SECRET_NONCE_BYTES] = {1};
    EXPECT_FALSE(plat_unprotect_secret(plat_seal_with(other, nonce, pw), &plain));
}
