// A counter's digits moved on by one as words: at every length, for every
// run of trailing nines, the digits are those of the number plus one, the
// bytes after them are kept, and a number of nines alone is left for the
// caller to lengthen.
#include "kernel/base/digit_words.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

// A number of len digits ending in k nines, its other digits varied by seed
// (the first never 0, the one before the nines never 9).
uint64_t number_with_nines(int len, int k, int seed)
{
    uint64_t n = 0;
    for (int i = 0; i < len; i++) {
        int d;
        if (i >= len - k) d = 9;
        else if (i == len - k - 1) d = (seed + i) % 9;
        else d = (seed * 7 + i * 3) % 10;
        if (i == 0 && d == 0 && len > 1) d = 1;
        n = n * 10 + (uint64_t)d;
    }
    return n;
}

}  // namespace

TEST(DigitWords, AddsOneAtEveryLengthAndRunOfNines)
{
    for (int len = 1; len <= 15; len++) {
        for (int k = 0; k < len; k++) {
            for (int seed = 0; seed < 4; seed++) {
                const uint64_t n = number_with_nines(len, k, seed);
                const std::string text = std::to_string(n);
                if ((int)text.size() != len) continue;
                SCOPED_TRACE(testing::Message() << "n " << n);
                char block[24];
                memset(block, '#', sizeof block);
                memcpy(block, text.c_str(), text.size() + 1);
                ASSERT_TRUE(digits_add_one(block, len));
                EXPECT_EQ(std::string(block), std::to_string(n + 1));
                for (int i = len + 1; i < (int)sizeof block; i++) ASSERT_EQ(block[i], '#') << "byte " << i;
            }
        }
    }
}

TEST(DigitWords, LeavesNinesAloneUnchanged)
{
    for (int len = 1; len <= 15; len++) {
        SCOPED_TRACE(testing::Message() << "len " << len);
        char block[16];
        memset(block, '#', sizeof block);
        memset(block, '9', (size_t)len);
        block[len] = '\0';
        char before[16];
        memcpy(before, block, sizeof block);
        EXPECT_FALSE(digits_add_one(block, len));
        EXPECT_EQ(memcmp(block, before, sizeof block), 0);
    }
}
