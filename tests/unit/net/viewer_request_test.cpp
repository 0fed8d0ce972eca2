// Viewer requests through the window output channel into a headless text
// pane: the channel's width, where output goes, what the request kinds
// return, and the interpreter state put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "net/commands.h"
#include "net/viewer/text_pane.h"
#include "tests/unit/support/print_fixture.h"

namespace {

class ViewerRequestTest : public PrintFixture {
protected:
    std::string pane_text(const text_pane& p)
    {
        std::string all;
        for (const std::string& l : p.lines) all += l + "\n";
        return all;
    }
};

TEST_F(ViewerRequestTest, ChannelWidthAndRestoredState)
{
    for (int asked : {30, 120, 300}) {
        text_pane pane;
        output_context* before = out_current_ctx;
        out_msg_class = OUT_RESULT;
        out_threshold = 3;
        g_break.allowed = 1;
        ASSERT_FALSE(viewer_channel_open(&pane, asked));
        EXPECT_NE(out_current_ctx, before);
        EXPECT_EQ(out_current_ctx->width, asked < 40 ? 40 : asked > 255 ? 255 : asked);
        EXPECT_EQ(out_threshold, 0);
        EXPECT_EQ(g_break.allowed, 0);
        out_print_text("into the pane\n");
        viewer_channel_close();
        EXPECT_EQ(out_current_ctx, before);
        EXPECT_EQ(out_msg_class, OUT_RESULT);
        EXPECT_EQ(out_threshold, 3);
        EXPECT_EQ(g_break.allowed, 1);
        EXPECT_EQ(pane_text(pane), "into the pane\n");
        EXPECT_EQ(take(), "");
    }
    viewer_channel_close();  // closing a closed channel does nothing
}

TEST_F(ViewerRequestTest, RequestKinds)
{
    g_busy.busy = 0;
    g_break.pending = 0;
    text_pane pane;
    pane.columns = 81;

    std::string req = "nosuch_topic_anywhere";
    EXPECT_EQ(help_viewer_request(&pane, &req, 12, 0), 0);
    EXPECT_NE(pane_text(pane).find("nosuch_topic_anywhere"), std::string::npos);

    // A news link runs the net request "news": without a news address there is none.
    pane = text_pane{};
    req = "anything";
    EXPECT_EQ(help_viewer_request(&pane, &req, 20, 0), 1);
    EXPECT_EQ(req, "news");
    EXPECT_NE(pane_text(pane).find("(no news)"), std::string::npos);

    // The update report in a Viewer: framed, with Viewer links only.
    pane = text_pane{};
    req = "";
    EXPECT_EQ(help_viewer_request(&pane, &req, 17, 0), 1);
    const std::string shown = pane_text(pane);
    EXPECT_NE(shown.find("Update status"), std::string::npos);
    EXPECT_NE(shown.find("click here to return to the previous screen"), std::string::npos);

    pane = text_pane{};
    req = "frob";
    EXPECT_EQ(help_viewer_request(&pane, &req, 17, 0), 1);
    EXPECT_NE(pane_text(pane).find("r(198);"), std::string::npos);

    pane = text_pane{};
    req = "dir";
    EXPECT_EQ(help_viewer_request(&pane, &req, 16, 0), 1);
    EXPECT_NE(pane_text(pane).find("directory of installed user-written packages"), std::string::npos);

    EXPECT_EQ(help_viewer_request(&pane, &req, 99, 0), 0);
    // Nothing reached the Results context, and the busy flag is as before.
    EXPECT_EQ(take(), "");
    EXPECT_EQ(g_busy.busy, 0);
}

TEST_F(ViewerRequestTest, BreakPendingBeforeARequestIsPutBack)
{
    text_pane pane;
    g_break.pending = 1;
    std::string req = "";
    help_viewer_request(&pane, &req, 17, 0);
    EXPECT_EQ(g_break.pending, 1);
    g_break.pending = 0;
}

TEST(TextPane, SinkStoresLinesAndLinks)
{
    text_pane pane;
    pane.rows = 2;
    alignas(line_record) char entry[] = "Label\0target text";
    text_pane_sink(&pane, reinterpret_cast<const line_record*>(entry), OUT_EV_VIEWER_JUMPTO);
    EXPECT_EQ(pane.links[1].size(), 1u);
    EXPECT_EQ(pane.links[1][0].target, "target text");
    for (int i = 0; i < 40; i++) text_pane_sink(&pane, reinterpret_cast<const line_record*>(entry), OUT_EV_VIEWER_DIALOG);
    EXPECT_EQ(pane.links[0].size(), (size_t)PANE_LINKS_MAX);
    EXPECT_EQ(text_pane_sink(&pane, nullptr, OUT_EV_MORE), ' ');
    pane.kind = PANE_RESULTS;
    text_pane_sink(&pane, reinterpret_cast<const line_record*>(entry), OUT_EV_VIEWER_ALSOSEE);
    EXPECT_TRUE(pane.links[2].empty());
}

}  // namespace
