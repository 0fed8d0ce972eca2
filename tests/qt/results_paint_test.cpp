// What the Results window leaves on the screen while output arrives with
// fast scrolling: after every burst the viewport's pixels must be those of
// a full repaint of the same ring, top line and size. The screen's pixels
// are read back from the window's backing store (on the offscreen platform
// as on X), the full repaint is the viewport rendered afresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <string>

#include "gui/qt/results/results_view.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"

namespace {

class ResultsPaintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!out_main_ctx) {
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
    }
    void SetUp() override
    {
        saved_fast_ = g_set.fastscroll;
        saved_buffer_ = g_set.doublebuffer;
        saved_pollrate_ = g_set.pollrate;
        saved_more_ = g_set.more;
        g_set.fastscroll = 1;
        // No events are handled while lines arrive (the sink would let the
        // windows answer every pollrate lines): the tests decide when the
        // deferred scroll and the paints take place.
        g_set.pollrate = 1 << 30;
        g_set.more = 1;
        out_main_ctx->more_on = 0;
        view_ = qt_results_make(nullptr);
        pane_ = view_->pane();
        empty_ring();
        out_main_ctx->sink = qt_results_sink;
        out_main_ctx->sink_data = pane_;
        out_current_ctx = out_main_ctx;
        // Twelve whole rows and half a row below them: the viewport's
        // height is not a multiple of the line height, as a window's seldom is.
        const int lh = pane_->line_height;
        ASSERT_GT(lh, 3);
        view_->resize(480, 240);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_));
        const int frame_h = view_->height() - view_->viewport()->height();
        view_->resize(480, frame_h + pane_->top_margin + 12 * lh + lh / 2);
        QApplication::processEvents();
        ASSERT_EQ(pane_->rows, 12);
        ASSERT_NE((view_->viewport()->height() - pane_->top_margin) % lh, 0);
    }
    void TearDown() override
    {
        delete view_;
        g_set.fastscroll = saved_fast_;
        g_set.doublebuffer = saved_buffer_;
        g_set.pollrate = saved_pollrate_;
        g_set.more = saved_more_;
    }
    // A fresh ring for the pane, shown empty.
    void empty_ring()
    {
        out_sb_destroy(pane_->ring);
        gui_pane_init_results(pane_, out_sb_create(200000));
        view_->set_pane_font(view_->fonts().variant[0]);
        QApplication::processEvents();
    }
    void lines(int from, int to)
    {
        for (int i = from; i <= to; i++) {
            const std::string s = "{res}line " + std::to_string(i) + " {txt}" + std::string(20, 'W') + "\n";
            out_print_qmrk(s.c_str());
            out_ctx_flush(out_main_ctx);
        }
    }
    // Lets the deferred scroll run and the paints it asks for take place.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!view_->scroll_pending(), 5000);
        for (int i = 0; i < 3; i++) QApplication::processEvents();
    }
    // The viewport's pixels as the window shows them.
    QImage on_screen()
    {
        QWidget* vp = view_->viewport();
        const QPoint at = vp->mapTo(view_->window(), QPoint(0, 0));
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(view_->window()->winId(), at.x(), at.y(), vp->width(), vp->height());
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The viewport painted whole from the ring.
    QImage repainted() { return view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Empty when the screen shows the full repaint, else the first pixel row
    // that differs and the text row it lies in.
    std::string difference()
    {
        const QImage shown = on_screen(), fresh = repainted();
        if (shown.size() != fresh.size()) return "the grab has another size";
        for (int y = 0; y < shown.height(); y++)
            for (int x = 0; x < shown.width(); x++)
                if (shown.pixel(x, y) != fresh.pixel(x, y))
                    return "pixel row " + std::to_string(y) + " (text row " +
                           std::to_string((y - pane_->top_margin) / pane_->line_height) + ") differs";
        return "";
    }
    qt_results_view* view_ = nullptr;
    text_pane* pane_ = nullptr;
    uint8_t saved_fast_ = 0, saved_buffer_ = 0;
    int saved_pollrate_ = 0, saved_more_ = 0;
};

TEST_F(ResultsPaintTest, ABurstRepaintsEveryRowItUncoversUpToTheBottomEdge)
{
    for (int fast : {1, 0})
        for (int buffered : {1, 0}) {
            SCOPED_TRACE(fast ? "fast scrolling" : "scrolling line by line");
            SCOPED_TRACE(buffered ? "through the back buffer" : "straight to the viewport");
            g_set.fastscroll = (uint8_t)fast;
            g_set.doublebuffer = (uint8_t)buffered;
            // From an empty window: lines fill the rows (each asks for its
            // row), then move the text before those rows are painted.
            empty_ring();
            lines(1, 20);
            settle();
            EXPECT_EQ(difference(), "");
            // From a whole paint, two and then five lines in one tick each:
            // the pixels move by more than one row, and the half row below
            // the last whole one moves up into a row that must be painted
            // whole.
            view_->flush_paint();
            for (int burst : {2, 5}) {
                SCOPED_TRACE(burst);
                const int next = pane_->line_count + 1;
                lines(next, next + burst - 1);
                if (fast) {
                    ASSERT_TRUE(view_->scroll_pending());
                }
                settle();
                EXPECT_EQ(difference(), "");
            }
        }
}

TEST_F(ResultsPaintTest, APaintWhileTheScrollWaitsKeepsThePixelsInStep)
{
    for (int buffered : {1, 0}) {
        SCOPED_TRACE(buffered ? "through the back buffer" : "straight to the viewport");
        g_set.doublebuffer = (uint8_t)buffered;
        empty_ring();
        lines(1, 8);
        settle();
        ASSERT_EQ(difference(), "");
        // Four lines fill the rows without moving the text, three more move
        // it; before the tick, part of the viewport is painted (an uncovered
        // window, the updates the first four asked for), in a band that
        // starts inside a row.
        lines(9, 15);
        ASSERT_TRUE(view_->scroll_pending());
        const int h = view_->viewport()->height();
        view_->viewport()->repaint(0, h / 3, view_->viewport()->width(), h - h / 3);
        ASSERT_TRUE(view_->scroll_pending());
        settle();
        EXPECT_EQ(difference(), "");
        // The same once the text follows the output at the bottom.
        lines(16, 17);
        view_->viewport()->repaint(0, h / 2, view_->viewport()->width(), h - h / 2);
        settle();
        EXPECT_EQ(difference(), "");
    }
}

}  // namespace
