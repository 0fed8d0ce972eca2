// The Data Editor driven as a user drives it: keys typed into the grid, a
// click on another cell, and the menu bar's items chosen, with what the user
// sees checked: the question the click asks and which window owns it, the
// line queued, the cell the editor and the value box then show, and the
// title after the mode changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>

#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/de_toolbar.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "tests/qt/panes_fixture.h"

namespace {

// The boxes the windows showed: title, text and owner, and the answer given.
struct box_seen {
    std::string title, text;
    void* owner = nullptr;
};
std::vector<box_seen> g_boxes;
int g_answer = GUI_ID_YES;
int record_box(gui_task* t)
{
    g_boxes.push_back({t->title ? t->title : "", t->content ? t->content : "", t->owner});
    return g_answer;
}

class DriveDataEditor : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        saved_hooks_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        qt_data_editor_install();
        fe_ = *gui_frontend_current();
        before_ = gui_frontend_current();
        fe_.task_dialog = record_box;
        gui_frontend_install(&fe_);
        g_boxes.clear();
        g_answer = GUI_ID_YES;
        for (const char* l : {"set obs 5", "generate x = _n", "generate y = 10 * _n", "edit"})
            ASSERT_EQ(run(l), 0) << l;
        settle();
        w_ = gui_find_data_editor();
        ASSERT_NE(w_, nullptr);
        w_->resize(900, 500);
        w_->show();
        settle();
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_frontend_install(before_);
        if (qt_data_editor* w = gui_find_data_editor()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        settle();
        g_gui_hooks = saved_hooks_;
        g_gui_tools = saved_tools_;
        PaneTest::TearDown();
    }
    // The middle of the cell of shown column col and row (both from 1).
    QPoint cell(int col, int row) const
    {
        const grid_state* g = w_->grid();
        return {(grid_col_left(g, col) + grid_col_right(g, col)) / 2,
                g->row_h + (row - 1) * g->row_pitch + g->row_pitch / 2};
    }
    // Chooses the menu bar's item as a user does: the menu opened (its
    // items' rules taken), then the item.
    void choose(const QString& menu, const QString& item)
    {
        for (QAction* m : w_->menuBar()->actions()) {
            if (m->text().remove('&') != menu || !m->menu()) continue;
            emit m->menu()->aboutToShow();
            for (QAction* a : m->menu()->actions())
                if (a->text().section('\t', 0, 0).remove('&') == item) {
                    ASSERT_TRUE(a->isEnabled()) << item.toStdString();
                    a->trigger();
                    settle();
                    return;
                }
        }
        FAIL() << "no item " << item.toStdString() << " in " << menu.toStdString();
    }

    qt_data_editor* w_ = nullptr;
    gui_frontend fe_{};
    const gui_frontend* before_ = nullptr;
    gui_hooks saved_hooks_{};
    gui_tool_windows saved_tools_{};
};

// "77" typed into x[1] and not applied, then a click on y[3]: the user is
// asked, in a box over the Data Editor, whether to apply it to x[1]. Yes
// queues its replace; No drops it; closing the box stops the click. The
// typed text never follows the click into y[3] (it did: y[3]'s editor and
// the value box showed 77, and Enter would have written it there).
TEST_F(DriveDataEditor, AClickAwayFromATypedCellAsksWhetherToApplyIt)
{
    struct {
        int answer;
        const char* queued;
        int col, row;
        const char* value_box;
    } cases[] = {
        {GUI_ID_YES, "replace x = 77 in 1\r", 2, 3, "30"},
        {GUI_ID_NO, "", 2, 3, "30"},
        {GUI_ID_CANCEL, "", 1, 1, "77"},
    };
    qt_grid_view* v = w_->view();
    for (const auto& c : cases) {
        grid_state* g = w_->grid();
        g->cur_col = 1;
        g->cur_row = 1;
        grid_read_current_cell(g);
        v->setFocus();
        QTest::keyClicks(v, "77");
        settle();
        ASSERT_STREQ(g->edit_text, "77");
        g_boxes.clear();
        g_answer = c.answer;
        gui_queue_clear();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell(2, 3));
        settle();
        ASSERT_EQ(g_boxes.size(), 1u) << c.answer;
        EXPECT_EQ(g_boxes[0].title, "Warning (Cell Change)");
        EXPECT_EQ(g_boxes[0].text, "Changes to the previous cell have not been applied. Do you want to apply them now?");
        EXPECT_EQ(g_boxes[0].owner, static_cast<void*>(w_));
        EXPECT_EQ(queued(), c.queued) << c.answer;
        EXPECT_EQ(g->cur_col, c.col) << c.answer;
        EXPECT_EQ(g->cur_row, c.row) << c.answer;
        EXPECT_EQ(w_->toolbar_boxes()->value_box()->text().toStdString(), c.value_box) << c.answer;
    }
    // Closed, the box left the typed text where it was: the next click asks
    // again; answered No, a click after it asks nothing.
    g_boxes.clear();
    g_answer = GUI_ID_NO;
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell(1, 2));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell(1, 3));
    settle();
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(w_->grid()->cur_row, 3);
    EXPECT_EQ(w_->toolbar_boxes()->value_box()->text().toStdString(), "3");
}

// Tools > Change Mode twice: to browse at once, back to edit after the
// question, which belongs to the Data Editor (owned by the main window, it
// raised the main window over the editor).
TEST_F(DriveDataEditor, ChangeModeAsksOverTheEditor)
{
    EXPECT_EQ(w_->windowTitle(), "Data Editor (Edit)");
    choose("Tools", "Change Mode to Browse");
    EXPECT_EQ(w_->windowTitle(), "Data Editor (Browse)");
    EXPECT_TRUE(g_boxes.empty());
    g_answer = GUI_ID_NO;
    choose("Tools", "Change Mode to Edit");
    EXPECT_EQ(w_->windowTitle(), "Data Editor (Browse)");
    g_answer = GUI_ID_YES;
    choose("Tools", "Change Mode to Edit");
    EXPECT_EQ(w_->windowTitle(), "Data Editor (Edit)");
    ASSERT_EQ(g_boxes.size(), 2u);
    for (const box_seen& b : g_boxes) {
        EXPECT_EQ(b.title, "Orvex");
        EXPECT_EQ(b.text, "You are about to leave browse mode. Are you sure that you wish to continue?");
        EXPECT_EQ(b.owner, static_cast<void*>(w_));
    }
}

// The editor opens with the keyboard in its grid (it opened with no focus
// widget: typed keys went nowhere, and after the menu bar's first use the
// keyboard stayed in the menu bar). `browse` typed while it is in edit mode
// asks over the editor (the question was the main window's, which it raised).
TEST_F(DriveDataEditor, ItOpensWithTheKeyboardInTheGridAndAsksTheModeRequestOverItself)
{
    EXPECT_EQ(w_->focusWidget(), static_cast<QWidget*>(w_->view()));
    g_answer = GUI_ID_NO;
    ASSERT_EQ(run("browse y"), 0);
    settle();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, "Request to Change Mode");
    EXPECT_EQ(g_boxes[0].text, "You are currently in edit mode. Do you want to change to browse mode?");
    EXPECT_EQ(g_boxes[0].owner, static_cast<void*>(w_));
    EXPECT_EQ(w_->windowTitle(), "Data Editor (Edit)");
}

}  // namespace
