// The Data Editor on a real X display (run by ctest under xvfb-run with the
// xcb platform; skipped elsewhere): a labelled dataset in the grid, with a
// string column, a value-labelled column, a cut string and a selection,
// compared with the committed picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>

#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "picture_match.h"

namespace {

TEST(DataEditorXvfb, LabelledDatasetMatchesTheCommittedPicture)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    if (!out_main_ctx) {
        set_reset_defaults();
        kern_open_options opts{2048, 0};
        ASSERT_EQ(kern_open(&opts), 0);
    }
    qt_data_editor_install();
    const char* lines[] = {
        "clear",
        "set obs 12",
        "generate str10 make = \"car \" + string(_n)",
        "replace make = \"a long name\" in 3",
        "format make %6s",
        "generate price = 1000 * _n + 0.5",
        "format price %9.1f",
        "generate byte foreign = mod(_n, 2)",
        "label define origin 0 \"Domestic\" 1 \"Foreign\"",
        "label values foreign origin",
        "generate averyverylongname = _n / 3",
        "edit",
    };
    for (const char* l : lines) ASSERT_EQ(kern_exec_text(l), 0) << l;
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->resize(900, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    qt_grid_view* v = w->view();
    // The picture is the grid's: the window is sized so that the grid has
    // the committed picture's size whatever the toolbars above it take.
    const QString expected = QString::fromUtf8(ORVEX_QT_EXPECTED_DIR) + "/dataeditor_grid.png";
    const QSize want = QImage(expected).size();
    w->resize(w->width() + want.width() - v->viewport()->width(), w->height() + want.height() - v->viewport()->height());
    QTest::qWait(50);
    QApplication::processEvents();
    grid_state* g = w->grid();
    // Rows 2 to 3 of price and foreign selected, the cursor at (2, 2).
    g->cur_col = 2;
    g->cur_row = 2;
    grid_key(g, GRID_KEY_DOWN, 1, 0);
    grid_key(g, GRID_KEY_RIGHT, 1, 0);
    QTest::qWait(50);
    QApplication::processEvents();
    // The X server tells each size the window was given in turn, and a late
    // report of the first one takes the window back to it for a while: take
    // the picture once the grid has the size the window was last given.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->viewport()->size() == want; }, 5000))
        << "the grid is " << v->viewport()->width() << "x" << v->viewport()->height();
    const QImage shot = v->viewport()->grab().toImage();
    if (const char* out = std::getenv("ORVEX_QT_SHOTS")) shot.save(QString::fromUtf8(out) + "/dataeditor_grid.png");
    EXPECT_TRUE(pictures_match(shot, expected));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace
