// The buffers sized by maxvar: each is in the tracking list that `debug`
// prints, by name, at the block its owner uses, with its size for the maxvar
// in force, and the list follows `set maxvar`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "kernel/base/frontend/ring.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/by_prefix.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/startup_env.h"
#include "kernel/system/settings/settings.h"

namespace {

// The sizes are worked out here from the limits' definitions (33 x maxvar +
// 216 for the command line, 33 x maxvar + 200 for macros), not from the code.
void expect_tracked_for(int maxvar)
{
    const size_t lists = (size_t)maxvar + 1;
    const size_t line = 33 * (size_t)maxvar + 216, macro = 33 * (size_t)maxvar + 200;
    const size_t scratch = std::max({macro + 2 * line, 4 * std::max(line, macro), (size_t)271200});
    struct { const char* name; const void* block; size_t size; } want[] = {
        {"vl_vr", g_parse.vars, 4 * lists},
        {"by", g_by.vars, 2 * lists},
        {"vl_rcp", g_parse.ts_slots, sizeof(parse_ts_slot) * lists},
        {"console", kern_line_buf, line},
        {"revbuf", kern_review_block(), line + 1},
        {"achar", g_scratch.base, scratch},
        {"keyio", g_ring.buffer, line + 1},
    };
    ASSERT_EQ(g_mem_track.count, (int)(sizeof want / sizeof want[0]));
    int64_t total = 0;
    for (int i = 0; i < g_mem_track.count; i++) {
        const mem_track_entry& e = g_mem_track.track[i];
        EXPECT_STREQ(e.name, want[i].name) << i;
        EXPECT_NE(e.block, nullptr) << want[i].name;
        EXPECT_EQ(e.block, want[i].block) << want[i].name;
        EXPECT_EQ(e.size, want[i].size) << want[i].name;
        total += (int64_t)e.size;
    }
    EXPECT_EQ(mem_maxvar_bytes(), total);
    EXPECT_EQ(g_parse.list_cap, (int)lists);
    EXPECT_EQ(g_by.cap, (int)lists);
}

TEST(MaxvarBuffers, TrackedAtTheirBlocksAndLaidOutAgainBySetMaxvar)
{
    const int start = g_set.maxvar;
    expect_tracked_for(start);
    ASSERT_EQ(set_maxvar_relayout(start + 1000), 0);
    expect_tracked_for(start + 1000);
    ASSERT_EQ(set_maxvar_relayout(start), 0);
    expect_tracked_for(start);
}

}  // namespace
