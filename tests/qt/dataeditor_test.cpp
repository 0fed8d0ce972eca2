// The Data Editor with the real interpreter: `edit` and `browse` opening one
// window with their columns, rows and labels, the mode request, the refresh
// after commands, busy and ready with the error box, the main window's
// buttons, and the grid's keys and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "tests/qt/panes_fixture.h"
#include "kernel/interp/exec.h"
#include "tests/qt/queued_lines.h"

namespace {

class DataEditor : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        saved_hooks_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        qt_data_editor_install();
    }
    void TearDown() override
    {
        if (qt_data_editor* w = gui_find_data_editor()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        settle();
        g_gui_hooks = saved_hooks_;
        g_gui_tools = saved_tools_;
        PaneTest::TearDown();
    }
    void data(std::initializer_list<const char*> lines)
    {
        for (const char* l : lines) ASSERT_EQ(run(l), 0) << l;
        settle();
    }
    static std::string columns(qt_data_editor* w)
    {
        std::string s;
        for (const std::string& n : w->columns()->shown) s += (s.empty() ? "" : " ") + n;
        return s;
    }

    gui_hooks saved_hooks_{};
    gui_tool_windows saved_tools_{};
};

TEST_F(DataEditor, EditOpensOneWindowWithItsColumnsRowsAndLabels)
{
    data({"set obs 30", "generate x = _n", "generate y = -_n", "generate z = 0"});
    EXPECT_EQ(run("edit nosuch"), 111);
    settle();
    EXPECT_EQ(gui_find_data_editor(), nullptr);  // a failing varlist leaves no window

    ASSERT_EQ(run("edit x y if x > 4 in 1/20, nolabel"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Data Editor (Edit)");
    EXPECT_EQ(columns(w), "x y");
    EXPECT_EQ(w->grid()->rows_shown, 16);
    EXPECT_EQ(w->grid()->show_labels, 0);
    EXPECT_EQ(w->vars_text(), "Vars: 2 of 3  Order: Dataset ");
    EXPECT_EQ(w->obs_text(), "Obs: 16 of 30");
    EXPECT_EQ(w->filter_text(), "Filter: On");
    EXPECT_EQ(w->mode_text(), "Mode: Edit");

    // browse on an edit window asks, and applies its varlist either way.
    reply() = GUI_ID_NO;
    ASSERT_EQ(run("browse z"), 0);
    settle();
    EXPECT_EQ(gui_find_data_editor(), w);
    EXPECT_EQ(w->windowTitle(), "Data Editor (Edit)");
    EXPECT_EQ(columns(w), "z");
    EXPECT_NE(asked().find("You are currently in edit mode. Do you want to change to browse mode?"), std::string::npos);
    EXPECT_NE(titles().find("Request to Change Mode"), std::string::npos);
    reply() = GUI_ID_YES;
    ASSERT_EQ(run("browse c z x"), 111);
    ASSERT_EQ(run("browse z x z"), 0);
    settle();
    EXPECT_EQ(w->windowTitle(), "Data Editor (Browse)");
    EXPECT_EQ(columns(w), "z x");
    EXPECT_EQ(w->grid()->editable, 0);
    EXPECT_EQ(w->grid()->rows_shown, 30);  // no qualifiers: the filter goes
}

TEST_F(DataEditor, RefreshFollowsCommandsAndANewDatasetResetsTheGrid)
{
    data({"set obs 5", "generate a = 1", "generate b = 2"});
    ASSERT_EQ(run("edit b a if a == 1"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->grid()->cur_row = 4;
    w->grid()->cur_col = 2;
    data({"generate c = 3"});
    EXPECT_EQ(columns(w), "b a c");  // a user order: the new variable comes last
    EXPECT_EQ(w->vars_text(), "Vars: 3  Order: Modified");
    data({"replace a = 2 in 1/2"});
    EXPECT_EQ(w->grid()->filter_text, "if a == 1 ");
    EXPECT_EQ(w->grid()->rows_shown, 3);  // the filter is live
    data({"clear", "set obs 8", "generate q = _n", "generate p = 1"});
    EXPECT_EQ(columns(w), "q p");
    EXPECT_EQ(w->grid()->rows_shown, 8);
    EXPECT_EQ(w->grid()->cur_row, 1);
    EXPECT_EQ(w->grid()->cur_col, 1);
    EXPECT_EQ(w->filter_text(), "Filter: Off");
}

TEST_F(DataEditor, BusyStateAndTheErrorBoxForItsOwnCommandsOnly)
{
    data({"set obs 2", "generate x = 1"});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    gui_data_editor_set_busy(1);
    EXPECT_EQ(w->message_text(), "Busy [Editor Not Accessible]");
    EXPECT_TRUE(w->spinner()->running());
    EXPECT_FALSE(w->isEnabled());
    const int frame = w->spinner()->frame();
    QTest::qWait(200);
    EXPECT_NE(w->spinner()->frame(), frame);  // the spinner turns
    // A failing typed command shows no box.
    kern_last_rc = run("nosuchcommand");  // as the interpreter's loop keeps it
    EXPECT_NE(kern_last_rc, 0);
    gui_data_editor_set_busy(0);
    EXPECT_EQ(w->message_text(), "Ready");
    EXPECT_FALSE(w->spinner()->running());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(asked(), "");
    // A failing command from the editor shows it once.
    grid_send_command(w->grid(), "replace nosuch = 1");
    EXPECT_EQ(queued_take(), std::vector<std::string>{"replace nosuch = 1"});  // echoed
    gui_data_editor_set_busy(1);
    kern_last_rc = run("replace nosuch = 1");
    EXPECT_NE(kern_last_rc, 0);
    gui_data_editor_set_busy(0);
    EXPECT_EQ(asked(),
              "An error occurred while processing a command from the Data Editor. See the Results window for details.|");
    EXPECT_EQ(titles(), "Data Editor Error|");
    gui_data_editor_set_busy(1);
    gui_data_editor_set_busy(0);
    EXPECT_EQ(titles(), "Data Editor Error|");
}

TEST_F(DataEditor, MainWindowButtonsQueueHiddenThenRaise)
{
    data({"set obs 1", "generate x = 1"});
    ASSERT_NE(g_gui_tools.data_editor_open, nullptr);
    ASSERT_NE(g_gui_tools.data_editor_repaint, nullptr);
    g_gui_tools.data_editor_open(1);
    EXPECT_EQ(queued_take(), std::vector<std::string>{"~browse"});
    ASSERT_EQ(run("browse"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Data Editor (Browse)");
    reply() = GUI_ID_YES;
    g_gui_tools.data_editor_open(0);
    EXPECT_TRUE(queued_take().empty());
    EXPECT_EQ(w->windowTitle(), "Data Editor (Edit)");
    g_gui_tools.data_editor_repaint();  // after the preferences changed
}

TEST_F(DataEditor, GridKeysScrollAndPaintOnlyWhatIsVisible)
{
    data({"set obs 1000", "generate x = _n", "generate str8 s = \"abcdefgh\"", "format s %4s"});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->resize(600, 400);
    settle();
    qt_grid_view* v = w->view();
    grid_state* g = w->grid();
    ASSERT_GT(g->visible_rows, 3);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_PageDown);
    EXPECT_EQ(g->top_row, g->visible_rows);
    EXPECT_EQ(g->cur_row, g->visible_rows);
    QTest::keyClick(v, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g->sel_mode, GRID_SEL_BLOCK);
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->cur_row, 1000);
    EXPECT_EQ(g->sel_mode, GRID_SEL_NONE);
    EXPECT_EQ(v->verticalScrollBar()->value(), grid_vthumb(g));
    QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g->top_row, 1);

    // The string column paints its first four characters and "..." in the
    // string colour.
    const QImage img = v->viewport()->grab().toImage();
    int hits = 0;
    const int y0 = grid_row_top(g, 1), y1 = grid_row_top(g, 2);
    for (int x = grid_col_left(g, 2); x < grid_col_right(g, 2); x++)
        for (int y = y0; y < y1; y++) {
            const QColor c = img.pixelColor(x, y);
            hits += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    EXPECT_GT(hits, 10);
    // Beyond the data the cells are white.
    int dark = 0;
    for (int x = grid_col_left(g, 3) + 2; x < grid_col_right(g, 3) - 2; x++)
        for (int y = y0 + 2; y < y1 - 2; y++) dark += img.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(dark, 0);
}

}  // namespace
