// The Data Editor with the real interpreter: `edit` and `browse` opening one
// window with their columns, rows and labels, the mode request, the refresh
// after commands, busy and ready with the error box, the main window's
// buttons, and the grid's keys and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QStandardItem>
#include <QTimer>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "dialogs/window/dlgw_hooks.h"
#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/dataeditor/paste.h"
#include "gui/models/panes/varlist_model.h"
#include "gui/qt/dataeditor/de_props_pane.h"
#include "gui/qt/dataeditor/de_varpane.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "gui/qt/dataeditor/snapshots_pane.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "tests/qt/panes_fixture.h"
#include "kernel/interp/exec.h"
#include "tests/qt/queued_lines.h"
#include "tests/qt/de_pane_lookup.h"

namespace {

// A pane of the Data Editor's status bar, by the label's name.
QString status_label(qt_data_editor* w, const char* name)
{
    auto* l = w->statusBar()->findChild<QLabel*>(name);
    return l ? l->text() : QString("(no ") + name + ")";
}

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
    // Runs the line that opens the editor and gives the window (null when none).
    static qt_data_editor* open_editor(const char* line = "edit")
    {
        if (run(line) != 0) return nullptr;
        settle();
        return gui_find_data_editor();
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
    EXPECT_EQ(status_label(w, "vars"), "Vars: 2 of 3  Order: Dataset ");
    EXPECT_EQ(status_label(w, "obs"), "Obs: 16 of 30");
    EXPECT_EQ(status_label(w, "filter"), "Filter: On");
    EXPECT_EQ(status_label(w, "mode"), "Mode: Edit");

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

TEST_F(DataEditor, WhileItIsOpenTheDialogsVariablesListStaysShut)
{
    data({"set obs 3", "generate x = _n"});
    ASSERT_NE(g_dlgw_hooks.data_editor_open, nullptr);
    EXPECT_FALSE(g_dlgw_hooks.data_editor_open());
    ASSERT_EQ(run("edit"), 0);
    settle();
    ASSERT_NE(gui_find_data_editor(), nullptr);
    EXPECT_TRUE(g_dlgw_hooks.data_editor_open());
    gui_find_data_editor()->close();
    EXPECT_FALSE(g_dlgw_hooks.data_editor_open());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g_dlgw_hooks.data_editor_open());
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
    EXPECT_EQ(status_label(w, "vars"), "Vars: 3  Order: Modified");
    data({"rename a alpha"});
    EXPECT_EQ(columns(w), "b alpha c");  // a renamed variable keeps its column
    data({"rename alpha a"});
    data({"replace a = 2 in 1/2"});
    EXPECT_EQ(w->grid()->filter_text, "if a == 1 ");
    EXPECT_EQ(w->grid()->rows_shown, 3);  // the filter is live
    data({"clear", "set obs 8", "generate q = _n", "generate p = 1"});
    EXPECT_EQ(columns(w), "q p");
    EXPECT_EQ(w->grid()->rows_shown, 8);
    EXPECT_EQ(w->grid()->cur_row, 1);
    EXPECT_EQ(w->grid()->cur_col, 1);
    EXPECT_EQ(status_label(w, "filter"), "Filter: Off");
}

TEST_F(DataEditor, BusyStateAndTheErrorBoxForItsOwnCommandsOnly)
{
    data({"set obs 2", "generate x = 1"});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    gui_data_editor_set_busy(1);
    EXPECT_EQ(status_label(w, "message"), "Busy [Editor Not Accessible]");
    EXPECT_TRUE(w->spinner()->running());
    EXPECT_FALSE(w->isEnabled());
    const int frame = w->spinner()->frame();
    // The spinner turns on its own timer; wait for a step rather than a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->spinner()->frame() != frame; }, 5000)) << "the spinner does not turn";
    // A failing typed command shows no box.
    kern_last_rc = run("nosuchcommand");  // as the interpreter's loop keeps it
    EXPECT_NE(kern_last_rc, 0);
    gui_data_editor_set_busy(0);
    EXPECT_EQ(status_label(w, "message"), "Ready");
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

    // The menu bar's order; Tools > Change Mode toggles.
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus.join(","), "&File,&Edit,&View,&Data,&Tools");
    w->findChild<QAction*>("33202")->trigger();
    EXPECT_EQ(status_label(w, "mode"), "Mode: Browse");
    w->findChild<QAction*>("33202")->trigger();  // edit mode again, after Yes
    EXPECT_EQ(status_label(w, "mode"), "Mode: Edit");

    // The mode pane switches modes (entering edit mode asks first), the
    // filter pane opens the Filter dialog.
    QTest::mouseClick(w->mode_pane(), Qt::LeftButton);
    EXPECT_EQ(status_label(w, "mode"), "Mode: Browse");
    reply() = GUI_ID_NO;
    QTest::mouseClick(w->mode_pane(), Qt::LeftButton);
    EXPECT_EQ(status_label(w, "mode"), "Mode: Browse");
    QTest::mouseClick(w->filter_pane(), Qt::LeftButton);
    ASSERT_NE(w->filter_dialog(), nullptr);
    EXPECT_TRUE(w->filter_dialog()->isVisible());
    w->filter_dialog()->hide();

    // Closed and opened again, the window comes back where it was, its
    // panes as they were.
    w->setGeometry(60, 40, 500, 400);
    w->findChild<QDockWidget*>("60041")->hide();
    const QRect was = w->geometry();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gui_find_data_editor(), nullptr);
    ASSERT_EQ(run("edit"), 0);
    settle();
    ASSERT_NE(gui_find_data_editor(), nullptr);
    EXPECT_EQ(gui_find_data_editor()->geometry(), was);
    EXPECT_FALSE(gui_find_data_editor()->findChild<QDockWidget*>("60041")->isVisibleTo(gui_find_data_editor()));
    EXPECT_TRUE(gui_find_data_editor()->findChild<QDockWidget*>("60042")->isVisibleTo(gui_find_data_editor()));
    gui_find_data_editor()->findChild<QDockWidget*>("60041")->show();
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
    // Tab and Shift+Tab move the current cell and leave the keyboard in the
    // grid (not in the location box above it).
    QTest::keyClick(v, Qt::Key_Tab);
    EXPECT_EQ(g->cur_col, 2);
    EXPECT_EQ(QApplication::focusWidget(), v);
    QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->cur_col, 1);
    EXPECT_EQ(QApplication::focusWidget(), v);

    // Dragging far below the grid scrolls a row every 10 ms: the timer's
    // rate is read, and its ticks are waited for (each scrolls one row).
    const QPoint cell(grid_col_left(g, 1) + 5, grid_row_top(g, 2) + 3);
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, cell);
    QMouseEvent move(QEvent::MouseMove, QPointF(cell.x(), g->client_h + 40), v->viewport()->mapToGlobal(QPointF(cell.x(), g->client_h + 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move);
    const QTimer* scroll = v->findChild<QTimer*>("gridAutoScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isActive());
    EXPECT_EQ(scroll->interval(), 10);
    EXPECT_TRUE(QTest::qWaitFor([g] { return g->top_row >= 5; }));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(scroll->isActive());
    EXPECT_GE(g->top_row, 5);
    EXPECT_EQ(g->sel_mode, GRID_SEL_BLOCK);
    EXPECT_GT(std::max(g->sel_r1, g->sel_r2), g->visible_rows);
    QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);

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

// A string holding letters outside ASCII paints as those letters, whether it
// was typed in UTF-8 or came as 8-bit bytes: the two cells of "Zoë çà" look
// the same (the UTF-8 bytes are not shown as Windows-1252 letters, nor padded
// as if each byte took a column).
TEST_F(DataEditor, LettersOutsideAsciiPaintTheSameWhateverTheirBytes)
{
    data({"set obs 3", "generate str12 name = \"abc\"", "replace name = \"Zo\xC3\xAB \xC3\xA7\xC3\xA0\" in 2",
          "replace name = \"Zo\" + char(235) + \" \" + char(231) + char(224) in 3"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    w->resize(600, 400);
    settle();
    qt_grid_view* v = w->view();
    grid_state* g = w->grid();
    const QImage img = v->viewport()->grab().toImage();
    const int left = grid_col_left(g, 1) + 2, width = grid_col_right(g, 1) - left - 1;
    const int h = grid_row_top(g, 3) - grid_row_top(g, 2) - 2;
    const QImage utf8 = img.copy(left, grid_row_top(g, 2) + 1, width, h);
    const QImage bits8 = img.copy(left, grid_row_top(g, 3) + 1, width, h);
    EXPECT_EQ(utf8, bits8);
    int ink = 0;
    for (int x = 0; x < utf8.width(); x++)
        for (int y = 0; y < utf8.height(); y++) ink += utf8.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(ink, 20);
}

// Apply Filter and Remove Filter show in the status bar at once, without a
// click in the grid, also when the current cell stays where it was (x[1]).
TEST_F(DataEditor, TheStatusBarFollowsTheFilterDialog)
{
    data({"set obs 10", "generate x = _n"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(status_label(w, "filter"), "Filter: Off");
    w->open_filter_dialog();
    qt_filter_dialog* d = w->filter_dialog();
    ASSERT_NE(d, nullptr);
    d->expression_edit()->setText("x<5");
    d->update_states();  // the dialog timer's step enables Apply
    QTest::mouseClick(d->apply_button(), Qt::LeftButton);
    EXPECT_EQ(w->grid()->rows_shown, 4);
    EXPECT_EQ(status_label(w, "filter"), "Filter: On");
    EXPECT_EQ(status_label(w, "obs"), "Obs: 4 of 10");
    d->update_states();
    QTest::mouseClick(d->remove_button(), Qt::LeftButton);
    EXPECT_EQ(status_label(w, "filter"), "Filter: Off");
    EXPECT_EQ(status_label(w, "obs"), "Obs: 10");
}

TEST_F(DataEditor, PanesClipboardAndFilterReachTheGrid)
{
    data({"set obs 3", "generate x = _n", "generate str3 s = \"ab\""});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    grid_state* g = w->grid();
    ASSERT_NE(de_pane<qt_de_varpane>(w, DE_ID_VIEW_VARIABLES), nullptr);
    ASSERT_NE(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES), nullptr);
    ASSERT_NE(de_pane<qt_snapshots_pane>(w, DE_ID_VIEW_SNAPSHOTS), nullptr);

    // Copy: the selection as text with names, and the program's own block.
    grid_select_all(g);
    ASSERT_TRUE(w->copy());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->text().startsWith("x\ts\r\n1\tab\r\n"));
    EXPECT_TRUE(mime->hasFormat("application/x-orvex-databinaryclip-v1"));

    // Paste: text into the first empty column makes a new variable, named
    // by the first row when the question is answered so.
    grid_clear_selection(g);
    g->cur_col = 3;
    g->cur_row = 1;
    QApplication::clipboard()->setText("newv\n7\n8\n");
    QTimer::singleShot(50, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "Treat first row as variable names") b->click();
    });
    EXPECT_EQ(w->paste(), PASTE_DONE);
    settle();
    EXPECT_EQ(columns(w), "x s newv");
    EXPECT_EQ(queued_run("assert newv == 6 + _n in 1/2"), 0);

    // Unchecking a row of the Variables pane hides the column only.
    varlist_model* l = w->columns()->list;
    l->ops.vl_set_checked(l, 0, 0);
    de_pane<qt_de_varpane>(w, DE_ID_VIEW_VARIABLES)->grid_follows();
    EXPECT_EQ(columns(w), "s newv");
    EXPECT_EQ(g->vars_hidden, 1);

    // The filter dialog opens over the grid and applies to it.
    w->open_filter_dialog();
    ASSERT_NE(w->filter_dialog(), nullptr);
    EXPECT_TRUE(w->filter_dialog()->isVisible());
    w->filter_dialog()->expression_edit()->setText("newv > 7 | x == 3");
    w->filter_dialog()->apply();
    EXPECT_EQ(g->rows_shown, 2);
    EXPECT_EQ(status_label(w, "obs"), "Obs: 2 of 3");
}

TEST_F(DataEditor, TypingIntoTheGridQueuesItsCommandAndMovesDown)
{
    data({"set obs 4", "generate x = _n"});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->resize(600, 400);
    settle();
    qt_grid_view* v = w->view();
    grid_state* g = w->grid();
    g->cur_row = 3;
    grid_scroll_to_current(g);
    v->setFocus();
    QTest::keyClicks(v, "5");
    ASSERT_TRUE(g->editing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(queued_take(), std::vector<std::string>{"replace x = 5 in 3"});
    EXPECT_EQ(g->command_pending, 1);
    queued_run("replace x = 5 in 3");
    grid_refresh(g, GRID_REFRESH_CONTENTS);  // the deferred move runs after the command
    EXPECT_EQ(g->cur_row, 4);
    // Browse mode refuses typing.
    w->set_mode(0, 0);
    v->setFocus();
    QTest::keyClicks(v, "7");
    EXPECT_FALSE(g->editing);
    EXPECT_TRUE(queued_take().empty());
}

// The toolbars' places and visibility are saved under "CommandBars" when
// the window closes and come back from that key when it opens again.
TEST_F(DataEditor, ToolbarStateIsSavedOnCloseAndRestoredOnOpen)
{
    data({"set obs 2", "generate x = 1"});
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    QToolBar* standard = w->findChild<QToolBar*>("Standard");
    QToolBar* bar = w->findChild<QToolBar*>("Data");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w->toolBarArea(standard), Qt::TopToolBarArea);
    w->addToolBar(Qt::LeftToolBarArea, standard);
    bar->hide();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    ASSERT_EQ(gui_find_data_editor(), nullptr);

    CDePrefManager* prefs = gui_de_pref_manager();
    std::vector<uint8_t> saved;
    ASSERT_TRUE(prefs->GetBinary("CommandBars", &saved));
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "Standard 1 0\nData 4 1\n");
    // Without a pane layout the toolbars still come back from their own key.
    prefs->SaveLayout({});

    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    standard = w->findChild<QToolBar*>("Standard");
    bar = w->findChild<QToolBar*>("Data");
    EXPECT_EQ(w->toolBarArea(standard), Qt::LeftToolBarArea);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(standard->isHidden());

    // A damaged entry leaves the toolbars as built.
    const std::string bad = "Standard 99 0\nNoSuchBar 1 1\ngarbage\n";
    prefs->WriteBinary("CommandBars", (const uint8_t*)bad.data(), bad.size());
    prefs->SaveLayout({});
    w->addToolBar(Qt::TopToolBarArea, standard);
    bar->show();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    prefs->WriteBinary("CommandBars", (const uint8_t*)bad.data(), bad.size());
    prefs->SaveLayout({});
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->toolBarArea(w->findChild<QToolBar*>("Standard")), Qt::TopToolBarArea);
    EXPECT_FALSE(w->findChild<QToolBar*>("Data")->isHidden());
}

}  // namespace

namespace {

// Records the region of each paint the watched widget receives.
struct PaintRegions : QObject {
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

TEST_F(DataEditor, OneChangedValueRepaintsItsCellAndANewObservationTheGrid)
{
    data({"set obs 50", "generate x = _n", "generate y = 0"});
    ASSERT_EQ(run("edit"), 0);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->resize(600, 400);
    settle();
    grid_state* g = w->grid();
    PaintRegions painted;
    w->view()->viewport()->installEventFilter(&painted);
    data({"replace y = 7 in 3"});
    settle();
    ASSERT_FALSE(painted.rects.empty());
    const QRect cell(QPoint(grid_col_left(g, 2), grid_row_top(g, 3)),
                     QPoint(grid_col_right(g, 2), grid_row_top(g, 3) + g->row_pitch));
    for (const QRect& r : painted.rects) EXPECT_TRUE(cell.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    painted.rects.clear();
    data({"set obs 51"});
    settle();
    ASSERT_FALSE(painted.rects.empty());
    EXPECT_EQ(painted.rects.back(), w->view()->viewport()->rect());
    w->view()->viewport()->removeEventFilter(&painted);
}

}  // namespace

namespace {

// The Properties pane filled while `edit` ran (its notes shut while a
// command runs) opens its notes again once the command has ended, in the
// window the command opened and in the one it found open.
TEST_F(DataEditor, ThePropertiesNotesCanBeEditedAfterTheEditCommand)
{
    data({"set obs 2", "generate a = 1", "notes a: first"});
    for (const char* line : {"edit a", "edit a if a == 1"}) {
        // The line in hand, as the interpreter's loop marks it.
        g_busy.executing = 1;
        const int rc = run(line);
        g_busy.executing = 0;
        ASSERT_EQ(rc, 0) << line;
        qt_data_editor* w = gui_find_data_editor();
        ASSERT_NE(w, nullptr) << line;
        qt_de_props_pane* props = de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES);
        ASSERT_EQ(props->value_item("Variables", "Name")->text(), "a") << line;
        QStandardItem* notes = props->notes_item("Variables");
        EXPECT_TRUE(QTest::qWaitFor([&] { return notes->isEnabled() && props->notes_item("Data")->isEnabled(); }, 5000))
            << line;
        ASSERT_EQ(notes->rowCount(), 2) << line;
        EXPECT_EQ(notes->child(0, 1)->text(), "first") << line;
        EXPECT_EQ(notes->child(1, 1)->text(), "<Add note>") << line;
        EXPECT_TRUE(notes->child(1, 1)->isEditable()) << line;
    }
}

// A label set from the Command window reaches the editor's panes, which
// keep showing the current variable; the grid itself is not painted again.
TEST_F(DataEditor, ALabelReachesThePanesAndThePropertiesKeepTheCurrentVariable)
{
    data({"set obs 4", "generate a = 1", "generate b = 2"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    w->grid()->cur_col = 2;
    de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->follow_grid();
    ASSERT_EQ(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->value_item("Variables", "Name")->text(), "b");
    data({"label variable b \"Unit cost\"", "label define yn 2 \"two\"", "label values b yn"});
    settle();
    qt_varlist_table* rows = de_pane<qt_de_varpane>(w, DE_ID_VIEW_VARIABLES)->table();
    EXPECT_EQ(rows->data(rows->index(1, VV_COL_LABEL), Qt::DisplayRole).toString(), "Unit cost");
    EXPECT_EQ(rows->data(rows->index(1, VV_COL_VLABEL), Qt::DisplayRole).toString(), "yn");
    EXPECT_EQ(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->value_item("Variables", "Name")->text(), "b");
    EXPECT_EQ(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->value_item("Variables", "Label")->text(), "Unit cost");
    data({"replace a = 5 in 3"});
    settle();
    EXPECT_EQ(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->value_item("Variables", "Name")->text(), "b");
}

}  // namespace

namespace {

// At the size a first opening gives the window, the "Data" toolbar has a
// row of its own: every button of "Standard" shows, and the value box is
// wide enough for a long value instead of showing its last digits only.
TEST_F(DataEditor, TheValueBoxShowsTheWholeValueAndNoButtonIsHidden)
{
    data({"set obs 2", "generate double price = 1234567.25"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    w->resize(750, 600);
    settle();
    QToolBar* standard = w->findChild<QToolBar*>("Standard");
    QToolBar* bar = w->findChild<QToolBar*>("Data");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(w->toolBarBreak(bar));
    for (QAction* a : standard->actions())
        if (!a->isSeparator()) EXPECT_TRUE(standard->widgetForAction(a)->isVisible()) << a->text().toStdString();
    QLineEdit* value = w->findChild<QLineEdit*>("de_value_box");
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->text(), "1234567.25");
    EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()) + 8);

    // Put back from the saved state, the two toolbars keep their rows.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    w = open_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->toolBarBreak(w->findChild<QToolBar*>("Data")));
}

}  // namespace

namespace {

void* g_box_owner = nullptr;
void* g_modal_for = nullptr;
std::string g_box_text;

// A word typed into a column of numbers is refused with a box that belongs
// to the Data Editor, so that it shows over the editor and the keyboard
// goes back there (owned by the main window, it raised the main window
// over the editor and kept the keyboard).
TEST_F(DataEditor, TheGridsErrorBoxBelongsToTheEditor)
{
    data({"set obs 3", "generate x = _n"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* before = gui_frontend_current();
    fe.task_dialog = [](gui_task* t) -> int {
        g_box_owner = t->owner;
        g_box_text = t->content ? t->content : "";
        return GUI_ID_OK;
    };
    // The modal state is taken for the editor, which keeps its input.
    fe.frame_set_modal = [](void* window, int on) {
        if (on) g_modal_for = window;
    };
    gui_frontend_install(&fe);
    g_box_owner = g_modal_for = nullptr;
    w->findChild<QLineEdit*>("de_location_box")->setFocus();
    EXPECT_FALSE(grid_commit(w->grid(), "word"));
    EXPECT_EQ(w->focusWidget(), w->view());  // the keyboard is the grid's again
    gui_frontend_install(before);
    EXPECT_EQ(g_box_text, "Type mismatch. x is a numeric variable.");
    EXPECT_EQ(g_box_owner, static_cast<void*>(w));
    EXPECT_EQ(g_modal_for, static_cast<void*>(w));
}

}  // namespace

namespace {

// The grid's Font... chooser, answered OK without a change, keeps the font
// the cells are painted in: its face, size, weight and slant.
TEST_F(DataEditor, FontChooserOkWithoutAChangeKeepsTheGridsFont)
{
    data({"set obs 2", "generate a = 1"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    const QFont before = w->view()->grid_font();
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFontDialog*>(top); d && d->isVisible()) {
                seen = true;
                d->accept();
            }
    });
    w->route(DE_ID_FONT);
    ASSERT_TRUE(seen);
    const QFont after = w->view()->grid_font();
    EXPECT_EQ(QFontInfo(after).family(), QFontInfo(before).family());
    EXPECT_EQ(QFontInfo(after).pixelSize(), QFontInfo(before).pixelSize());
    EXPECT_EQ(after.italic(), before.italic());
    EXPECT_EQ(after.bold(), before.bold());
}

// A double click on a variable's column header shows its properties instead
// of editing a cell in place; a double click on a data cell edits in place.
TEST_F(DataEditor, HeaderDoubleClickShowsTheVariablesProperties)
{
    data({"set obs 3", "generate a = 1", "generate b = 2"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QDockWidget* props = w->findChild<QDockWidget*>("60042");
    ASSERT_NE(props, nullptr);
    props->hide();
    grid_state* g = w->grid();
    qt_grid_view* v = w->view();
    const QPoint header(grid_col_left(g, 2) + 5, grid_row_top(g, 0) + 3);
    int hc = 0;
    int64_t hr = -1;
    ASSERT_TRUE(grid_hit_test(g, header.x(), header.y(), 0, &hc, &hr));
    ASSERT_EQ(hc, 2);
    ASSERT_EQ(hr, 0);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, header);
    settle();
    EXPECT_TRUE(props->isVisible());
    EXPECT_EQ(g->in_place, 0);
    EXPECT_EQ(g->editing, 0);
    EXPECT_EQ(de_pane<qt_de_props_pane>(w, DE_ID_VIEW_PROPERTIES)->value_item("Variables", "Name")->text(), "b");

    const QPoint cell(grid_col_left(g, 1) + 5, grid_row_top(g, 1) + 3);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(g->in_place, 1);
}

}  // namespace

namespace {

// The main window's Data Editor item raises the editor as it is, without the
// mode question; with no editor open it opens one in edit mode.
TEST_F(DataEditor, TheDataEditorItemRaisesTheEditorInItsMode)
{
    data({"set obs 1", "generate x = 1"});
    mdsp_command(MID_DATA_EDITOR);
    settle();
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Data Editor (Edit)");
    EXPECT_TRUE(queued_take().empty());
    ASSERT_EQ(run("browse"), 0);
    settle();
    ASSERT_EQ(w->windowTitle(), "Data Editor (Browse)");
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    reply() = GUI_ID_YES;  // were the mode question asked, edit mode would follow
    mdsp_command(MID_DATA_EDITOR);
    settle();
    EXPECT_EQ(gui_find_data_editor(), w);
    EXPECT_EQ(w->windowTitle(), "Data Editor (Browse)");
    EXPECT_EQ(QApplication::activeWindow(), w);
}

}  // namespace

#include "tests/qt/cust_sheet_check.h"

namespace {

// Customize from the Standard bar's context menu: Cancel changes nothing,
// OK puts Tools > Variables Manager... first; either way the menu bar is
// loaded again with the main window's Data menu in its place.
TEST_F(DataEditor, CustomizeArrangesTheBarAndLoadsTheMenuBarAgain)
{
    cust_check::forget("DataEditor");
    data({"set obs 2", "generate x = _n"});
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QPointer<QMenu> old_file = w->menuBar()->actions().first()->menu();
    const int id = cust_check::menu_id(w, "Variables Manager...");
    ASSERT_GT(id, 0);
    cust_check::check_frame(w->findChild<QToolBar*>("Standard"), "DataEditor", "Tools", "Variables Manager...", id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old_file.isNull());
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Data", "&Tools"}));
    EXPECT_EQ(cust_check::menu_id(w, "Variables Manager..."), id);
    cust_check::forget("DataEditor");
}

}  // namespace
