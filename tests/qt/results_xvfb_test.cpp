// The Results window on a real X display (run by ctest under xvfb-run with
// the xcb platform; skipped elsewhere): a table with box drawing compared
// with the committed picture, and the HTML copy read back by xclip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <string>

#include "gui/qt/results/results_view.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"

namespace {

// Each test gets its own view, while the kernel's main output context is shared by the whole
// process, so SetUp points that context's sink at the new pane before anything is printed.
class XvfbResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body is not run. TearDown still runs,
        // and deleting the null view_ does nothing.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
        // Only the first test opens the kernel; later ones find out_main_ctx set and reuse it.
        if (!out_main_ctx) {
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
        view_ = qt_results_make(nullptr);
        pane_ = view_->pane();
        // The pane's present ring is destroyed while pane_->ring still points to it, before the
        // pane is set up with another.
        out_sb_destroy(pane_->ring);
        gui_pane_init_results(pane_, out_sb_create(200000));
        view_->set_pane_font(view_->fonts().variant[0]);
        out_main_ctx->sink = qt_results_sink;
        out_main_ctx->sink_data = pane_;
        out_current_ctx = out_main_ctx;
        view_->resize(480, 200);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_));
    }
    void TearDown() override { delete view_; }
    void print(const char* qmrk)
    {
        out_print_qmrk(qmrk);
        out_ctx_flush(out_main_ctx);
    }
    qt_results_view* view_ = nullptr;
    text_pane* pane_ = nullptr;
};

TEST_F(XvfbResults, TableScreenshotMatchesTheCommittedPicture)
{
    print("{c TLC}{hline 10}{c TT}{hline 10}{c TRC}\n");
    print("{c |}{res}   name   {txt}{c |}{res}   mean   {txt}{c |}\n");
    print("{c LT}{hline 10}{c +}{hline 10}{c RT}\n");
    print("{c |}{txt}  price   {c |}{res}  6165.3  {txt}{c |}\n");
    print("{c BLC}{hline 10}{c BT}{hline 10}{c BRC}\n");
    print("{err}variable nosuch not found\n");
    view_->flush_paint();
    QApplication::processEvents();
    const QImage shot = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString expected_path = QString::fromUtf8(ORVEX_QT_EXPECTED_DIR) + "/results_table.png";
    // Saved ahead of the checks below, so a run with a missing or differing picture still leaves
    // its shot to look at.
    if (const char* out = std::getenv("ORVEX_QT_SHOTS")) shot.save(QString::fromUtf8(out) + "/results_table.png");
    QImage expected(expected_path);
    ASSERT_FALSE(expected.isNull()) << expected_path.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The loop reads both pictures at the same coordinates, so unequal sizes must end the test
    // here.
    ASSERT_EQ(shot.size(), expected.size());
    // Pixels may differ a little (antialiasing); few may differ much.
    int far = 0;
    for (int y = 0; y < shot.height(); y++)
        for (int x = 0; x < shot.width(); x++) {
            const QColor a = shot.pixelColor(x, y), b = expected.pixelColor(x, y);
            // The sum runs from 0 to 765. Greys of 200 and 170 give 90 and are let pass; 200 and
            // 167 give 99 and count.
            const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            if (d > 96) far++;
        }
    // Fewer than one pixel in 200 may be far off: a 480 by 200 picture allows 479, and 480 fails.
    EXPECT_LT(far, shot.width() * shot.height() / 200) << far << " pixels differ";
}

TEST_F(XvfbResults, HtmlCopyReadsBackThroughXclip)
{
    print("    name |  mean\n x<y & z |   1.5\n");
    qt_results_select_all();
    qt_results_copy(PANE_COPY_HTML);
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", "text/html"});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    // The clipboard is served by this process's event loop while xclip reads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        << "xclip did not finish reading the clipboard";
    ASSERT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(xclip.readAllStandardOutput());
    EXPECT_TRUE(html.contains("<TABLE BORDER>")) << html.toStdString();
    // The blanks around each cell are gone, and < and & from the printed row must arrive escaped,
    // or they would be read as markup.
    EXPECT_TRUE(html.contains("<td>x&lt;y &amp; z</td><td>1.5</td>")) << html.toStdString();
}

}  // namespace
