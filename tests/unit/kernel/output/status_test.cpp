// Status-bar texts: printed only with netdebug or debug on and a low output level.
#include <gtest/gtest.h>

#include "tests/unit/support/capture.h"

#include "kernel/system/settings/settings.h"

namespace {

TEST(StatusText, PrintedOnlyUnderNetdebugAndBelowLevelThree)
{
    output_context* saved = out_current_ctx;
    output_context* ctx = out_ctx_create(0);
    Lines lines;
    ctx->sink = capture_sink;
    ctx->sink_data = &lines;
    out_current_ctx = ctx;
    settings saved_set = g_set;
    out_threshold = 0;

    g_set.netdebug = 0;
    g_set.debug = 0;
    out_status_text("connecting");
    EXPECT_TRUE(lines.empty());

    g_set.netdebug = 1;
    out_status_text("connecting");
    out_status_percent();
    out_status_piece("...done");
    out_status_end();
    out_status_text("");  // clears the bar, prints nothing
    out_threshold = 3;    // quietly
    out_status_text("hidden");
    out_threshold = 0;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "connecting");
    EXPECT_EQ(lines[1], "Percent complete: 0...done");

    g_set = saved_set;
    out_ctx_close(ctx);
    out_current_ctx = saved;
}

}  // namespace
