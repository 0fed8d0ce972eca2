// The Data Editor's in-cell editor, the grid's context menus and the
// toolbar boxes with the real interpreter: typing with QTest into the
// editor over a grid, the lines queued and run, Escape, in-place editing,
// browse mode, the menus' items and choices, the location and value boxes
// and the input-mask lists.
#include <gtest/gtest.h>

// The dataset's header uses "slots" as a field name, which Qt's keyword
// macro would swallow.
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/dataeditor/cell_editor.h"
#include "gui/qt/dataeditor/de_drop.h"
#include "gui/qt/dataeditor/de_toolbar.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "gui/qt/dataeditor/grid_menus.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"
#include "kernel/base/busy.h"
#include "kernel/data/vartab.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/queued_lines.h"

namespace {

int g_deedit_beeps = 0;

class DeCellEditor : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        fe_ = *gui_frontend_current();
        prev_ = gui_frontend_current();
        fe_.beep = [] { g_deedit_beeps++; };
        gui_frontend_install(&fe_);
        g_deedit_beeps = 0;
        de_toolbar_reset();
        ASSERT_EQ(run("set obs 4"), 0);
        ASSERT_EQ(run("generate x = _n"), 0);
        ASSERT_EQ(run("generate str8 s = \"a\""), 0);
        viewport_ = std::make_unique<QWidget>();
        viewport_->resize(800, 600);
        viewport_->setFocusPolicy(Qt::StrongFocus);
        cm_ = dcm_create();
        g_ = std::make_unique<grid_state>();
        g_->char_h = 14;
        g_->char_w = 8;
        g_->client_w = 800;
        g_->client_h = 600;
        grid_init(g_.get(), cm_, 1);
        grid_layout(g_.get());
        editor_ = new qt_de_cell_editor(g_.get(), viewport_.get());
        ops_ = grid_window_ops{};
        ops_.set_editing = [](grid_state* g, int on) { editor_of(g)->show_editing(on != 0); };
        ops_.place_edit_box = [](grid_state* g) { editor_of(g)->place(); };
        // As the Data Editor's own: the current cell's text, then the editor.
        ops_.load_edit_box = [](grid_state* g) {
            if (!g->editing) grid_read_current_cell(g);
            editor_of(g)->load();
        };
        g_->win = &ops_;
        g_->window = editor_;
        viewport_->show();
        settle();
    }
    void TearDown() override
    {
        viewport_.reset();
        g_.reset();
        dcm_destroy(&cm_);
        de_toolbar_reset();
        gui_frontend_install(prev_);
        PaneTest::TearDown();
    }
    static qt_de_cell_editor* editor_of(grid_state* g) { return static_cast<qt_de_cell_editor*>(g->window); }
    void at(int col, int64_t row)
    {
        g_->cur_col = col;
        g_->cur_row = row;
        g_->win->load_edit_box(g_.get());
    }
    // The queued lines, CRs as " | ", run by the interpreter.
    std::string run_queued()
    {
        std::string all;
        for (const std::string& l : queued_take()) {
            all += (all.empty() ? "" : " | ") + l;
            EXPECT_EQ(queued_run(l), 0) << l;
        }
        settle();
        return all;
    }
    std::string str(int64_t obs)
    {
        char buf[300];
        return ds_get_str(obs, ds_current, buf, var_find_exact("s"));
    }

    std::unique_ptr<QWidget> viewport_;
    std::unique_ptr<grid_state> g_;
    de_column_model* cm_ = nullptr;
    qt_de_cell_editor* editor_ = nullptr;
    grid_window_ops ops_{};
    gui_frontend fe_{};
    const gui_frontend* prev_ = nullptr;
};

TEST_F(DeCellEditor, TypingAndEnterQueueTheReplaceAndMoveAfterIt)
{
    at(1, 3);
    ASSERT_TRUE(editor_->start_typing("5"));
    EXPECT_TRUE(editor_->isVisible());
    EXPECT_EQ(editor_->text(), "5");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(g_->editing, 0);
    EXPECT_EQ(g_->cur_row, 3);  // waits for the command
    EXPECT_EQ(run_queued(), "replace x = 5 in 3");
    EXPECT_EQ(ds_get_num(3, ds_current, 1), 5);
    grid_run_pending_moves(g_.get());
    EXPECT_EQ(g_->cur_row, 4);
}

TEST_F(DeCellEditor, TextsReachTheDatasetAsTyped)
{
    const char* texts[] = {"$5", "a`b'", "say \"hi\"", "${HOME}"};
    for (const char* typed : texts) {
        at(2, 2);
        const QString t = QString::fromUtf8(typed);
        ASSERT_TRUE(editor_->start_typing(t.left(1)));
        QTest::keyClicks(editor_, t.mid(1));
        EXPECT_STREQ(g_->edit_text, typed);
        EXPECT_EQ(g_de_toolbar.value, typed);  // mirrored into the value box
        QTest::keyClick(editor_, Qt::Key_Tab);
        run_queued();
        EXPECT_EQ(str(2), typed);
        g_->pending_top = -1;
    }
    // Row N + 1 first adds the observation.
    at(2, 5);
    editor_->start_typing("z");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_EQ(run_queued(), "set obs 5 | replace s = \"z\" in 5");
    EXPECT_EQ(str(5), "z");
}

TEST_F(DeCellEditor, EscapeRestoresAndInPlaceKeepsTheArrows)
{
    at(1, 2);  // x is 2 there
    ASSERT_TRUE(editor_->start_in_place());
    EXPECT_EQ(editor_->text(), "2");
    EXPECT_EQ(g_->in_place, 1);
    QTest::keyClick(editor_, Qt::Key_Left);  // moves the caret, not the cell
    QTest::keyClicks(editor_, "9");
    EXPECT_EQ(editor_->text(), "92");
    EXPECT_TRUE(editor_->isVisible());
    QTest::keyClick(editor_, Qt::Key_Escape);
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_STREQ(g_->edit_text, "2");
    EXPECT_EQ(queued_take().size(), 0u);

    // Outside in-place editing an arrow commits and moves.
    at(1, 2);
    editor_->start_typing("7");
    QTest::keyClick(editor_, Qt::Key_Down);
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(run_queued(), "replace x = 7 in 2");
}

TEST_F(DeCellEditor, BrowseModeBeepsAndRefusals)
{
    g_->editable = 0;
    at(1, 1);
    EXPECT_FALSE(editor_->start_typing("5"));
    EXPECT_FALSE(editor_->start_in_place());
    EXPECT_FALSE(editor_->start_empty());
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(g_deedit_beeps, 3);

    // Backspace with cells selected beeps in edit mode too.
    g_->editable = 1;
    g_->sel_mode = GRID_SEL_BLOCK;
    EXPECT_FALSE(editor_->start_empty());
    EXPECT_EQ(g_deedit_beeps, 4);
    g_->sel_mode = GRID_SEL_NONE;
    ASSERT_TRUE(editor_->start_empty());
    EXPECT_EQ(editor_->text(), "");

    // A word into numbers: the message, nothing queued.
    editor_->insert("word");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_EQ(queued_take().size(), 0u);
    EXPECT_NE(asked().find("Type mismatch. x is a numeric variable."), std::string::npos);
}

TEST_F(DeCellEditor, EditorAcceptsAtMost246Characters)
{
    at(2, 1);
    editor_->start_typing("a");
    QTest::keyClicks(editor_, QString(260, 'b'));
    EXPECT_EQ(editor_->text().size(), DE_EDIT_BOX_LIMIT);
    EXPECT_EQ(std::string(g_->edit_text).size(), (size_t)DE_EDIT_TEXT_MAX);
}

// Chooses, in the open popup, the item whose text starts with path[step],
// opening submenus on the way as the keyboard does; a missing item closes
// the menu, so the test cannot hang.
void deedit_choose_later(std::vector<QString> path, size_t step = 0)
{
    QTimer::singleShot(50, [path, step] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (!a->text().startsWith(path[step])) continue;
            menu->setActiveAction(a);
            if (step + 1 < path.size()) {
                QTest::keyClick(menu, Qt::Key_Right);
                deedit_choose_later(path, step + 1);
            } else {
                QTest::keyClick(menu, Qt::Key_Return);
            }
            return;
        }
        ADD_FAILURE() << "no item " << path[step].toStdString();
        while (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
    });
}

TEST_F(DeCellEditor, MenusShowTheItemsAndCarryOutChoices)
{
    QMenu menu;
    qt_de_fill_menu(&menu, de_edit_box_menu(false, true));
    const QList<QAction*> acts = menu.actions();
    ASSERT_EQ(acts.size(), 6);
    EXPECT_EQ(acts[0]->text(), "Cu&t\tCtrl+X");
    EXPECT_FALSE(acts[0]->isEnabled());
    EXPECT_EQ(qt_de_action_id(acts[2]), DE_ID_PASTE);
    EXPECT_TRUE(acts[2]->isEnabled());
    EXPECT_TRUE(acts[4]->isSeparator());

    // Drop of whole observations 2 to 3 from the grid's menu.
    g_->sel_mode = GRID_SEL_OBS;
    g_->sel_c1 = 1;
    g_->sel_c2 = grid_max_col(g_.get());
    g_->sel_r1 = 2;
    g_->sel_r2 = 3;
    const QRect cell(grid_col_left(g_.get(), 1) + 2, grid_row_top(g_.get(), 2) + 2, 4, 4);
    deedit_choose_later({"Drop Selected Data"});
    EXPECT_EQ(qt_de_grid_menu(g_.get(), cell.topLeft(), viewport_.get()), 0);
    EXPECT_NE(asked().find("Are you sure you want to drop 2 observations?"), std::string::npos);
    EXPECT_EQ(run_queued(), "drop in 2/3");

    // A value from the value label, through the submenus.
    ASSERT_EQ(run("_label define yn 1 \"yes\" 2 \"no\""), 0);
    ASSERT_EQ(run("_label values x yn"), 0);
    grid_clear_selection(g_.get());
    at(1, 1);
    const QPoint first(grid_col_left(g_.get(), 1) + 2, grid_row_top(g_.get(), 1) + 2);
    deedit_choose_later({"Value Labels", "Assign Value from Value Label 'yn'", "no (2)"});
    EXPECT_EQ(qt_de_grid_menu(g_.get(), first, viewport_.get()), 0);
    EXPECT_EQ(run_queued(), "replace x = 2 in 1");

    // Choices the window routes come back.
    deedit_choose_later({"Select &All"});
    EXPECT_EQ(qt_de_grid_menu(g_.get(), first, viewport_.get()), DE_ID_SELECT_ALL);
}

TEST_F(DeCellEditor, ToolbarBoxesFollowTheGridAndAct)
{
    ASSERT_EQ(run("generate d = 0"), 0);
    ASSERT_EQ(run("format d %td"), 0);
    dcm_refresh(cm_);
    grid_refresh(g_.get(), GRID_REFRESH_ALL);
    qt_de_toolbar_boxes boxes;
    boxes.set_grid(g_.get());
    boxes.show();
    g_->cur_col = 3;
    g_->cur_row = 1;
    grid_read_current_cell(g_.get());  // d is 0 there
    EXPECT_EQ(boxes.value_box()->text(), "01jan1960");
    for (int list = 1; list <= DE_MASK_LISTS; list++) EXPECT_EQ(boxes.mask_list(list)->isVisible(), list == 2) << list;
    EXPECT_EQ(boxes.mask_list(2)->count(), 3);
    boxes.mask_list(2)->setCurrentIndex(2);
    emit boxes.mask_list(2)->activated(2);

    // Typing into the value box shows the editor with the same text; Enter
    // applies it with the chosen mask.
    boxes.value_box()->setFocus();
    boxes.value_box()->clear();
    QTest::keyClicks(boxes.value_box(), "2012-01-01");
    EXPECT_TRUE(editor_->isVisible());
    EXPECT_EQ(editor_->text(), "2012-01-01");
    QTest::keyClick(boxes.value_box(), Qt::Key_Return);
    EXPECT_EQ(run_queued(), "replace d = date(\"2012-01-01\",\"YMD\") in 1");

    // The location box.
    gui_de_set_location_box("x[2]");
    EXPECT_EQ(boxes.location_box()->text(), "x[2]");
    boxes.location_box()->setText("s 4");
    QTest::keyClick(boxes.location_box(), Qt::Key_Return);
    EXPECT_EQ(g_->cur_col, 2);
    EXPECT_EQ(g_->cur_row, 4);
    EXPECT_EQ(boxes.location_box()->maxLength(), DE_LOCATION_BOX_LIMIT);

    // Longer than 246 characters: cut with a beep.
    boxes.value_box()->clear();
    g_deedit_beeps = 0;
    QTest::keyClicks(boxes.value_box(), QString(247, 'q'));
    EXPECT_EQ(boxes.value_box()->text().size(), DE_VALUE_BOX_LIMIT);
    EXPECT_GE(g_deedit_beeps, 1);
}

}  // namespace

namespace {

TEST_F(DeCellEditor, DroppedDatasetsAreUsedInOrder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/d/a.DTA"), QUrl::fromLocalFile("/d/b.txt"),
                  QUrl::fromLocalFile("/d/c d.dta")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(qt_de_drop(&drop));
    EXPECT_EQ(queued(), "use \"/d/a.DTA\"\ruse \"/d/c d.dta\"\r");
    QMimeData text;
    text.setText("x");
    QDropEvent none(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(qt_de_drop(&none));
    EXPECT_EQ(queued(), "");
}

TEST_F(DeCellEditor, HeaderDoubleClickOfAnEmptyColumnBeepsInBrowseMode)
{
    EXPECT_TRUE(grid_header_double_click(g_.get(), 1, nullptr));
    g_->editable = 0;
    g_deedit_beeps = 0;
    EXPECT_FALSE(grid_header_double_click(g_.get(), 3, nullptr));
    EXPECT_EQ(g_deedit_beeps, 1);
}

}  // namespace

namespace {

TEST_F(DeCellEditor, ValueLabelManagerOpensOncePerFrameAndNotWhileBusy)
{
    QWidget frame;
    frame.resize(400, 300);
    g_busy.busy = 1;
    gui_de_open_value_label_manager(&frame);
    g_busy.busy = 0;
    EXPECT_NE(asked().find("cannot be used while Orvex is busy"), std::string::npos);
    EXPECT_EQ(frame.findChildren<qt_vlabel_manager*>().size(), 0);
    EXPECT_TRUE(qt_de_run_command(g_.get(), DE_ID_MANAGE_LABELS, &frame));
    gui_de_open_value_label_manager(&frame);
    ASSERT_EQ(frame.findChildren<qt_vlabel_manager*>().size(), 1);
    EXPECT_TRUE(frame.findChildren<qt_vlabel_manager*>()[0]->isVisible());
}

}  // namespace

namespace {

// Cell editing attached to the Data Editor's real grid view.
class DeGridEditing : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        de_toolbar_reset();
        ASSERT_EQ(run("set obs 3"), 0);
        ASSERT_EQ(run("generate x = _n"), 0);
        ASSERT_EQ(run("generate str4 s = \"a\""), 0);
        cm_ = dcm_create();
        g_ = std::make_unique<grid_state>();
        grid_init(g_.get(), cm_, 1);
        view_ = std::make_unique<qt_grid_view>(g_.get());
        view_->resize(700, 400);
        editor_ = qt_de_attach_editing(view_.get(), [this](int id) { routed_.push_back(id); });
        view_->show();
        view_->relayout();
        view_->setFocus();
        settle();
    }
    void TearDown() override
    {
        view_.reset();
        g_.reset();
        dcm_destroy(&cm_);
        de_toolbar_reset();
        PaneTest::TearDown();
    }
    std::unique_ptr<grid_state> g_;
    std::unique_ptr<qt_grid_view> view_;
    de_column_model* cm_ = nullptr;
    qt_de_cell_editor* editor_ = nullptr;
    std::vector<int> routed_;
};

TEST_F(DeGridEditing, TypingOnTheGridOpensTheEditorOverTheCell)
{
    // A move loads the new cell into the editor and both boxes.
    QTest::keyClick(view_.get(), Qt::Key_Down);
    ASSERT_EQ(g_->cur_row, 2);
    EXPECT_EQ(g_de_toolbar.location, "x[2]");
    EXPECT_STREQ(g_->edit_text, "2");
    EXPECT_EQ(g_de_toolbar.value, "2");
    EXPECT_EQ(editor_->text(), "2");
    QTest::keyClicks(view_.get(), "42");
    ASSERT_TRUE(editor_->isVisible());
    EXPECT_EQ(editor_->text(), "42");
    const QRect cell = view_->current_cell_rect();
    EXPECT_TRUE(cell.contains(editor_->geometry().center())) << "editor over the current cell";
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(queued(), "replace x = 42 in 2\r");

    // Browse mode: typing beeps and opens nothing.
    g_->editable = 0;
    QTest::keyClicks(view_.get(), "7");
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(queued(), "");
}

// Enter on a text equal to the cell's queues nothing and moves at once; the
// boxes then show the new cell's value, not the text typed into the old one.
TEST_F(DeGridEditing, AnUnchangedEntryMovesAndTheBoxesShowTheNewCell)
{
    QTest::keyClicks(view_.get(), "1");
    ASSERT_TRUE(editor_->isVisible());
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_EQ(queued(), "");
    ASSERT_EQ(g_->cur_row, 2);
    EXPECT_EQ(g_de_toolbar.location, "x[2]");
    EXPECT_EQ(g_de_toolbar.value, "2");
    EXPECT_STREQ(g_->edit_text, "2");
    EXPECT_EQ(editor_->text(), "2");
}

// The Menu key opens the context menu of the selection as it stands, at the
// current cell: nothing is clicked, so the selection and the current cell
// stay and Keep stays enabled.
TEST_F(DeGridEditing, TheMenuKeyOpensTheSelectionsMenuAtTheCurrentCell)
{
    QTest::keyClick(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
    const grid_state before = *g_;
    ASSERT_NE(before.sel_mode, GRID_SEL_NONE);
    ASSERT_NE(before.sel_c1, before.sel_c2);
    const QRect cell = view_->current_cell_rect();
    ASSERT_FALSE(cell.isEmpty());
    bool keep_enabled = false, seen = false;
    QPoint shown_at;
    QTimer::singleShot(50, [&] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        seen = true;
        shown_at = menu->pos();
        for (QAction* a : menu->actions()) {
            if (a->text().startsWith("Keep Only Selected Data")) keep_enabled = a->isEnabled();
        }
        menu->close();
    });
    // Qt gives a keyboard menu the middle of the widget, far from the cell.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, view_->rect().center(),
                        view_->mapToGlobal(view_->rect().center()));
    QApplication::sendEvent(view_.get(), &e);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(keep_enabled);
    EXPECT_EQ(shown_at, view_->viewport()->mapToGlobal(cell.bottomLeft()));
    EXPECT_EQ(g_->cur_col, before.cur_col);
    EXPECT_EQ(g_->cur_row, before.cur_row);
    EXPECT_EQ(g_->sel_mode, before.sel_mode);
    EXPECT_EQ(g_->sel_c1, before.sel_c1);
    EXPECT_EQ(g_->sel_c2, before.sel_c2);
    EXPECT_EQ(g_->sel_r1, before.sel_r1);
    EXPECT_EQ(g_->sel_r2, before.sel_r2);
    EXPECT_TRUE(routed_.empty());
}

TEST_F(DeGridEditing, RightClickRoutesWhatTheGridDoesNotHandle)
{
    const QRect cell = view_->current_cell_rect();
    QTimer::singleShot(50, [] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("&Copy")) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), view_->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view_->viewport(), &e);
    EXPECT_EQ(routed_, (std::vector<int>{DE_ID_COPY}));
}

}  // namespace
