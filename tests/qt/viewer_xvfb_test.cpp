// A help page in a Viewer window on a real X display (run by ctest under
// xvfb-run with the xcb platform; skipped elsewhere), found text marked by
// the find bar, compared with the committed picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/viewer/viewer_window.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"
#include "picture_match.h"
#include "tests/qt/viewer_frames.h"

namespace {

TEST(XvfbViewer, HelpPageWithFindHighlightMatchesTheCommittedPicture)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    ASSERT_EQ(kern_open(&opts), 0);
    qt_viewer_create();
    char tmpl[] = "/tmp/orvex-viewershot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    macro_set("S_ADO", dir.c_str());
    std::ofstream(dir + "/shown.qvhlp")
        << "{qmrk}\n{title:Shown topic}\n\n{p}\n{cmd:shown} {it:varlist} [{cmd:,} {it:options}]\n\n"
           "{title:Description}\n\n{pstd}\nThe {cmd:shown} command lists what is shown, and shown\n"
           "again, with a {help other:link} to another page.\n\n"
           "{c TLC}{hline 12}{c TRC}\n{c |} shown here {c |}\n{c BLC}{hline 12}{c BRC}\n";
    viewer_pane* p = gui_viewer_new_pane();
    ASSERT_TRUE(gui_viewer_request(&p, "help shown", VLK_PARSE_HELP));
    qt_viewer_frame* f = viewer_frames().first();
    // The help page is laid out again for the window's width once it
    // settles, from a timer; that pass writes the pane's columns to the line
    // width preference. Wait for the write (from a value no width gives).
    set_pref_put_int(-1, "Viewer", "linewidth");
    f->setGeometry(50, 50, 640, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const auto laid_out = [f] {
        const viewer_pane* shown = f->current_pane();
        return shown && set_pref_get_int("linewidth", "Viewer", 0) == shown->pane.columns;
    };
    ASSERT_TRUE(QTest::qWaitFor(laid_out, 5000)) << "the page is not laid out again for the window's width";
    qt_viewer_view* v = f->current_view();
    v->content()->setFocus();
    f->run(57636);
    QTest::keyClicks(v->find_bar()->field(), "shown");
    QTest::keyClick(v->find_bar()->field(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(v->pane()->pane.has_selection);
    const QImage shot = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* out = std::getenv("ORVEX_QT_SHOTS")) shot.save(QString::fromUtf8(out) + "/viewer_find.png");
    EXPECT_TRUE(pictures_match(shot, QString::fromUtf8(ORVEX_QT_EXPECTED_DIR) + "/viewer_find.png"));
    qt_close_all_viewers();
    macro_drop("S_ADO");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
