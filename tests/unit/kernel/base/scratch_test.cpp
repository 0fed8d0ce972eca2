// Scratch stack: sizes from maxvar, taking and giving back, exhaustion.
#include <gtest/gtest.h>

#include "kernel/base/scratch.h"
#include "tests/unit/support/print_fixture.h"

namespace {

class ScratchTest : public PrintFixture {
protected:
    void TearDown() override
    {
        mem_scratch_free();
        PrintFixture::TearDown();
    }
};

TEST_F(ScratchTest, SizesFollowMaxvar)
{
    struct Case {
        int maxvar;
        long bytes;
        int macro_limit;
    } cases[] = {
        {5000, 660864, 165200},  // four blocks of the line length 165,216
        {2048, 271200, 67784},   // the minimum size
        {32767, 4326108, 1081511},
    };
    for (const Case& c : cases) {
        g_set.maxvar = c.maxvar;
        ASSERT_EQ(mem_scratch_init(), 0);
        EXPECT_EQ(g_scratch.end - g_scratch.base, c.bytes) << c.maxvar;
        EXPECT_EQ(mem_macro_limit(), c.macro_limit) << c.maxvar;
        EXPECT_EQ(g_scratch.line_limit, c.macro_limit + 16) << c.maxvar;
    }
}

TEST_F(ScratchTest, FourBlocksThenOutOfMemory)
{
    g_set.maxvar = 5000;
    ASSERT_EQ(mem_scratch_init(), 0);
    char* mark = mem_scratch_mark();
    char* blocks[4];
    for (char*& b : blocks) {
        b = mem_scratch_take();
        ASSERT_NE(b, nullptr);
    }
    EXPECT_EQ(blocks[1] - blocks[0], g_scratch.block);
    EXPECT_EQ(mem_scratch_take(), nullptr);
    EXPECT_EQ(take(), "unexpectedly out of memory");
    // Giving back to the mark makes every block available again.
    mem_scratch_release(mark);
    EXPECT_EQ(mem_scratch_take(), blocks[0]);
    mem_scratch_release(mark);
}

TEST_F(ScratchTest, LaidOutOnFirstUse)
{
    mem_scratch_free();
    g_set.maxvar = 2048;
    char* b = mem_scratch_take();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g_scratch.macro_limit, 67784);
    mem_scratch_release(b);
}

}  // namespace
