// The short copy of loop texts: every length it treats apart, at offsets
// that are not word-aligned, writes exactly its bytes.
#include "kernel/base/short_copy.h"

#include <gtest/gtest.h>

TEST(ShortCopy, WritesExactlyTheBytesAtEveryLength)
{
    char src[64];
    for (int i = 0; i < 64; i++) src[i] = (char)('A' + i % 26);
    for (size_t n = 0; n <= 40; n++) {
        for (size_t at = 0; at < 3; at++) {
            SCOPED_TRACE(testing::Message() << "n " << n << " at " << at);
            char dest[64];
            memset(dest, '#', sizeof dest);
            short_copy(dest + at, src + 1 + at, n);
            for (size_t i = 0; i < sizeof dest; i++) {
                const char want = i >= at && i < at + n ? src[1 + i] : '#';
                ASSERT_EQ(dest[i], want) << "byte " << i;
            }
        }
    }
}
