// The main window's Variables pane over the dataset in memory: the refresh
// after each command, header clicks, pasting names by the spacing rules,
// keep and drop with their questions, reordering by dragging, copying.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/shell/main_frame.h"
#include "tests/qt/panes_fixture.h"

namespace {

// Drives a real variables pane over a live dataset and checks it from outside: commands go through
// run(), settle() lets the pending refresh reach the list, and the results are read from the table
// model, the paste target, or the text and questions the base fixture records. SetUp builds a
// fresh pane and a plain edit for each test, and the edit is registered as the paste target. That
// registration is shared outside the fixture, so TearDown has to undo it. Tests address rows by
// their position on screen, which sorting, filtering and dragging change.
class VariablesPane : public PaneTest {
protected:
    // The base set-up runs first. The pane must be exposed before a test starts, because the tests
    // click at coordinates taken from its laid-out header and rows.
    void SetUp() override
    {
        PaneTest::SetUp();
        pane = new qt_variables_pane;
        pane->resize(400, 300);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
        // Has no parent and is never shown, so the fixture frees it. The callback's cast to
        // QPlainTextEdit holds because this same edit is registered as its widget.
        edit = new QPlainTextEdit;
        // A plain edit standing for the Command window: the text goes in at its caret.
        var_paste_target_set(
            "Command Window",
            [](const char* text, QWidget* w) { static_cast<QPlainTextEdit*>(w)->insertPlainText(QString::fromUtf8(text)); },
            edit);
    }
    void TearDown() override
    {
        // Unregisters the target before the edit is deleted; otherwise the paste target would keep
        // a pointer to a freed widget. The base class is torn down last, once the pane is gone.
        var_paste_target_set("", nullptr, nullptr);
        delete edit;
        delete pane;
        PaneTest::TearDown();
    }
    // Variables of the names, one observation; the pane refreshed as after a command.
    void make(std::initializer_list<const char*> names)
    {
        // A failed assertion here leaves only make(), not the calling test, so a bad command shows
        // up again as wrong names further on. Existing data is not cleared: a test that wants a
        // new dataset runs "clear" first.
        ASSERT_EQ(run("set obs 1"), 0);
        for (const char* n : names) ASSERT_EQ(run(std::string("generate byte ") + n + " = 1"), 0);
        settle();
    }
    // Joins the names in the order the table shows them, after sorting and filtering, with one
    // space between. An empty list gives "", which the filter tests rely on.
    std::string shown() const
    {
        std::string s;
        for (int r = 0; r < pane->table()->rowCount(); r++)
            s += (s.empty() ? "" : " ") +
                 pane->table()->data(pane->table()->index(r, VV_COL_NAME), Qt::DisplayRole).toString().toStdString();
        return s;
    }
    // Replaces the selection, adding whole rows one at a time in the order given. That order
    // matters to callers: {2, 0} over a, b, c is copied as "c a".
    void select(std::initializer_list<int> rows)
    {
        pane->view()->clearSelection();
        for (int r : rows)
            pane->view()->selectionModel()->select(pane->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void click_header(int column)
    {
        // The click goes to the header's viewport, where a scroll area takes its mouse input, 5
        // pixels inside the section's left edge and at half height.
        QHeaderView* h = pane->view()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }
    void caret_at(int pos)
    {
        // textCursor() returns a copy, so moving it has no effect on the edit until it is set
        // back.
        QTextCursor c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
    }
    qt_variables_pane* pane = nullptr;
    QPlainTextEdit* edit = nullptr;
};

// The selection is kept by position, not by name. Rows 1 and 2 are b and c at first; once a is
// dropped the same positions hold c and d. A cleared and rebuilt dataset starts with nothing
// selected.
TEST_F(VariablesPane, RefreshedAfterEveryCommandKeepingPositionsButNoneAfterANewDataset)
{
    make({"a", "b", "c", "d"});
    EXPECT_EQ(shown(), "a b c d");
    select({1, 2});
    ASSERT_EQ(run("drop a"), 0);
    // The command only marks the pane for a refresh; the list is read again in settle(), so
    // shown() must not be checked before it.
    EXPECT_TRUE(pane->refresh_pending());
    settle();
    EXPECT_EQ(shown(), "b c d");
    EXPECT_EQ(pane->selected_positions(), (std::vector<int>{1, 2}));
    // Adding observations alone leaves the list and its selection.
    ASSERT_EQ(run("set obs 3"), 0);
    settle();
    EXPECT_EQ(pane->selected_positions(), (std::vector<int>{1, 2}));
    ASSERT_EQ(run("clear"), 0);
    make({"x", "y", "z"});
    EXPECT_EQ(shown(), "x y z");
    EXPECT_TRUE(pane->selected_positions().empty());
}

// From the dataset order m z a, the clicks give a m z, then m z a with no sort indicator, then z m
// a, then a m z again. The unsorted step sits between ascending and descending.
TEST_F(VariablesPane, HeaderClicksCycleAscendingDatasetOrderDescending)
{
    make({"m", "z", "a"});
    click_header(VV_COL_NAME);
    EXPECT_EQ(shown(), "a m z");
    click_header(VV_COL_NAME);
    EXPECT_EQ(shown(), "m z a");
    // Qt reports section -1 when no column carries the sort indicator.
    EXPECT_EQ(pane->view()->horizontalHeader()->sortIndicatorSection(), -1);
    click_header(VV_COL_NAME);
    EXPECT_EQ(shown(), "z m a");
    click_header(VV_COL_NAME);
    EXPECT_EQ(shown(), "a m z");
    // A sort survives a command that keeps the dataset, not a new dataset.
    ASSERT_EQ(run("generate byte b = 1"), 0);
    // The new variable b is last in the dataset but shows between a and m, because the ascending
    // sort is still in force.
    settle();
    EXPECT_EQ(shown(), "a b m z");
    ASSERT_EQ(run("clear"), 0);
    make({"m", "a"});
    EXPECT_EQ(shown(), "m a");
}

// A space is added only where a name would touch a word: before it after "summarize", after it
// when the caret is at 0. None is added after "l." or next to an existing blank. In "list  in 1"
// the caret at 5 lies between two blanks, so neither side gets one, and the names follow the
// selection order, mpg before price.
TEST_F(VariablesPane, PastedNamesFollowTheSpacingRules)
{
    make({"price", "mpg", "weight"});
    struct {
        const char* text;  // the Command window before
        int caret;         // its caret
        std::vector<int> rows;
        const char* want;
    } cases[] = {
        {"", 0, {0, 1, 2}, "price mpg weight"},
        {"summarize", 9, {0}, "summarize price"},
        {"l.", 2, {1}, "l.mpg"},
        {"summarize ", 10, {2}, "summarize weight"},
        {"summarize", 0, {0}, "price summarize"},
        {"list  in 1", 5, {1, 0}, "list mpg price in 1"},
    };
    for (const auto& c : cases) {
        // Setting the text puts the caret back at the start, so the caret is placed afterwards.
        edit->setPlainText(c.text);
        caret_at(c.caret);
        // Does by hand what select() does, since that takes an initializer list and the rows here
        // are a vector.
        pane->view()->clearSelection();
        for (int r : c.rows)
            pane->view()->selectionModel()->select(pane->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        pane->paste_selected();
        EXPECT_EQ(edit->toPlainText().toStdString(), c.want) << c.text << " caret " << c.caret;
    }
}

TEST_F(VariablesPane, ClicksAndSpaceSendTheNamesAndADoubleClickOnThePasteCellPastesOnce)
{
    make({"price", "mpg"});
    pane->view()->setFocus();
    edit->setPlainText("summarize");
    caret_at(9);
    // Positions come from visualRect in viewport coordinates, so the clicks are sent to the
    // viewport rather than to the view.
    const QPoint paste = pane->view()->visualRect(pane->table()->index(1, VV_COL_PASTE)).center();
    QTest::mouseClick(pane->view()->viewport(), Qt::LeftButton, {}, paste);
    EXPECT_EQ(edit->toPlainText(), "summarize mpg");
    // A click elsewhere in the row only selects it; Space pastes.
    const QPoint name = pane->view()->visualRect(pane->table()->index(0, VV_COL_NAME)).center();
    QTest::mouseClick(pane->view()->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(edit->toPlainText(), "summarize mpg");
    QTest::keyClick(pane->view(), Qt::Key_Space);
    EXPECT_EQ(edit->toPlainText(), "summarize mpg price");
    edit->setPlainText("");
    // A double click also contains a first press; if both presses pasted, the edit would hold "mpg
    // mpg".
    double_click(pane->view()->viewport(), paste);
    EXPECT_EQ(edit->toPlainText(), "mpg");
}

TEST_F(VariablesPane, KeepAndDropAskThenQueueTheWholeCommand)
{
    make({"a", "b", "c", "d"});
    select({0, 1, 2});
    pane->keep_selected();
    EXPECT_EQ(asked(), "Are you sure you want to keep only these 3 variables?\n\nAll other variables will be dropped.|");
    EXPECT_EQ(titles(), "Keep Variables|");
    // The command is only queued, not run, so the dataset still has its four variables and row 3
    // is still d for the next question. Text is compared exactly, including the blank before \r
    // after several names and its absence after one.
    EXPECT_EQ(queued(), "keep a b c \r");
    EXPECT_TRUE(pane->selected_positions().empty());
    // The recorded questions accumulate, each ended by "|", so they are cleared before the next
    // one is checked.
    asked().clear();
    select({3});
    pane->keep_selected();
    EXPECT_EQ(asked(), "Are you sure you want to keep only variable 'd'?\n\nAll other variables will be dropped.|");
    EXPECT_EQ(queued(), "keep d\r");
    asked().clear();
    // Answering No queues nothing, yet the selection is still cleared, just as after Yes.
    reply() = GUI_ID_NO;
    select({1, 3});
    pane->drop_selected();
    EXPECT_EQ(asked(), "Are you sure you want to drop these 2 variables?|");
    EXPECT_EQ(queued(), "");
    EXPECT_TRUE(pane->selected_positions().empty());
    // Nothing selected: no question.
    asked().clear();
    pane->drop_selected();
    EXPECT_EQ(asked(), "");
}

TEST_F(VariablesPane, DraggingRowsRunsAnOrderOfTheMovedVariables)
{
    make({"v1", "v2", "v3", "v4", "v5"});
    // v4 dropped on v2: after it.
    select({3});
    // The caller owns the returned data, hence the delete after the drop. Its text starts with a
    // blank.
    QMimeData* md = pane->table()->mimeData({pane->table()->index(3, VV_COL_NAME)});
    EXPECT_EQ(md->text(), " v4");
    // Row and column -1 with a valid parent are Qt's form for a drop on an item, here v2.
    pane->table()->dropMimeData(md, Qt::MoveAction, -1, -1, pane->table()->index(1, 0));
    delete md;
    // The list takes the new order at once, before the command has run. The command names the
    // moved v4 and the v3 it jumped over, anchored after v2; v5 keeps its place and is left out.
    EXPECT_EQ(shown(), "v1 v2 v4 v3 v5");
    EXPECT_EQ(titles(), "Order Variables|");
    EXPECT_EQ(queued(), "order v4 v3, after(v2)\r");
    // The dataset takes that order; the pane shows it.
    ASSERT_EQ(run("_order v1 v2 v4 v3"), 0);
    settle();
    EXPECT_EQ(shown(), "v1 v2 v4 v3 v5");
    // v2 above v1: no anchor.
    select({1});
    // The index list is empty, yet v2 moves: the rows to move come from the selection. Row 0 with
    // an invalid parent means above the first row, so there is no variable to anchor after, and
    // the command carries no after().
    md = pane->table()->mimeData({});
    pane->table()->dropMimeData(md, Qt::MoveAction, 0, 0, QModelIndex());
    delete md;
    EXPECT_EQ(queued(), "order v2 v1\r");
}

TEST_F(VariablesPane, ACheckBoxClickInASelectionMarksTheWholeSelection)
{
    make({"a", "b", "c", "d", "e", "f"});
    // The check column is hidden by default and has to be shown before its cells have a rectangle
    // to click.
    pane->toggle_column(VV_COL_CHECKED);
    varlist_model* m = pane->model();
    select({0, 1, 2, 3, 4});
    const QPoint box = pane->view()->visualRect(pane->table()->index(2, VV_COL_CHECKED)).center();
    QTest::mouseClick(pane->view()->viewport(), Qt::LeftButton, {}, box);
    // Variables start checked, so one click on row 2 unchecks rows 0 to 4. Row 5, outside the
    // selection, stays at 1, and the five rows remain selected although an ordinary click would
    // reduce the selection to one.
    for (int r = 0; r < 5; r++) EXPECT_EQ(m->ops.vl_checked(m, r), 0) << r;
    EXPECT_EQ(m->ops.vl_checked(m, 5), 1);
    EXPECT_EQ(pane->selected_positions().size(), 5u);
    const QPoint other = pane->view()->visualRect(pane->table()->index(5, VV_COL_CHECKED)).center();
    // Row 5 is not part of the selection, so only its own mark flips; row 0 keeps the 0 from the
    // previous click.
    QTest::mouseClick(pane->view()->viewport(), Qt::LeftButton, {}, other);
    EXPECT_EQ(m->ops.vl_checked(m, 5), 0);
    EXPECT_EQ(m->ops.vl_checked(m, 0), 0);
}

TEST_F(VariablesPane, TheRowUnderTheMouseShowsThePasteArrow)
{
    make({"a", "b"});
    const QPoint name = pane->view()->visualRect(pane->table()->index(1, VV_COL_NAME)).center();
    QTest::mouseMove(pane->view()->viewport(), name);
    // Sent directly so that the pane has handled the move by the time sendEvent returns. Only the
    // row under the mouse, row 1, then has a background and text in its paste cell.
    QMouseEvent move(QEvent::MouseMove, name, pane->view()->viewport()->mapToGlobal(name), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane->view()->viewport(), &move);
    auto at = [this](int r, int c, int role) { return pane->table()->data(pane->table()->index(r, c), role); };
    EXPECT_TRUE(at(1, VV_COL_NAME, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(at(0, VV_COL_NAME, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(at(1, VV_COL_PASTE, Qt::DisplayRole).toString().isEmpty());
    EXPECT_TRUE(at(0, VV_COL_PASTE, Qt::DisplayRole).toString().isEmpty());
}

TEST_F(VariablesPane, AltF4ClosesTheFloatingPaneAloneAndIsLeftAloneWhenDocked)
{
    qt_main_frame frame;
    // A second pane, docked in a frame of its own; the fixture's pane has no dock to float or
    // close.
    auto* own = new qt_variables_pane;
    frame.set_pane_part(QT_PANE_VARIABLES, own);
    QDockWidget* dock = frame.pane(QT_PANE_VARIABLES);
    frame.show();
    QKeyEvent alt_f4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(own->view(), &alt_f4);
    EXPECT_TRUE(dock->isVisible());
    dock->setFloating(true);
    // A fresh event, so the accepted state left by the first delivery does not carry over.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(own->view(), &again);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(VariablesPane, CopyPutsTheNamesSeparatedByOneSpace)
{
    make({"a", "b", "c"});
    select({2, 0});
    pane->view()->setFocus();
    QTest::keyClick(pane->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "c a");
}

TEST_F(VariablesPane, HiddenColumnsLeaveTheSearchAndTheSettingsComeBack)
{
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("generate byte a = 1"), 0);
    ASSERT_EQ(run("generate byte b = 1"), 0);
    ASSERT_EQ(run("_label variable b \"price of the car\""), 0);
    settle();
    pane->show_filter_bar(true);
    pane->filter_edit()->setText("price");
    // The typed filter reaches the list from the filter timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "b"; }, 5000)) << shown();
    // "price" matches b only through its label, so hiding the label column leaves no match and the
    // list empties.
    pane->toggle_column(VV_COL_LABEL);
    EXPECT_EQ(shown(), "");
    pane->toggle_column(VV_COL_TYPE);
    pane->save_state("OrvexWindow");
    // A second pane reads the state just saved, so what it shows comes from the preferences.
    // Column choices and the filter bar come back; the typed filter text does not.
    qt_variables_pane other;
    other.load_state("OrvexWindow");
    EXPECT_TRUE(other.filter_bar_shown());
    EXPECT_FALSE(other.column_shown(VV_COL_LABEL));
    EXPECT_TRUE(other.column_shown(VV_COL_TYPE));
    EXPECT_TRUE(other.view()->isColumnHidden(VV_COL_LABEL));
    EXPECT_TRUE(other.filter_edit()->text().isEmpty());
    // The defaults are the columns the main window's pane starts with.
    other.restore_column_defaults();
    EXPECT_TRUE(other.column_shown(VV_COL_PASTE));
    EXPECT_TRUE(other.column_shown(VV_COL_LABEL));
    EXPECT_FALSE(other.column_shown(VV_COL_CHECKED));
    EXPECT_FALSE(other.column_shown(VV_COL_TYPE));
}

// A preference set's font becomes the list's; a set without one gives the
// list back the font it was built with.
TEST_F(VariablesPane, ASetWithoutAFontGivesTheBuiltInFontBack)
{
    const QFont built = pane->view()->font();
    QFont big = built;
    // pointSize() is -1 for a font sized in pixels, hence the fixed 19. Otherwise 7 is added, 9
    // becoming 16, so the saved size cannot equal the built-in one.
    big.setPointSize(built.pointSize() > 0 ? built.pointSize() + 7 : 19);
    pane->view()->setFont(big);
    pane->save_state("OrvexWindow");
    qt_variables_pane other;
    other.load_state("OrvexWindow");
    EXPECT_EQ(other.view()->font().pointSize(), big.pointSize());
    EXPECT_EQ(other.view()->horizontalHeader()->font().pointSize(), big.pointSize());
    // No state is saved under this name here, so the big font loaded before must give way to the
    // built-in one, in the list and its header alike.
    other.load_state("VarPaneNoFont");
    EXPECT_EQ(other.view()->font(), built);
    EXPECT_EQ(other.view()->horizontalHeader()->font().pointSize(), built.pointSize());
}

TEST_F(VariablesPane, ALabelOrRenameRepaintsItsRowOnlyAndKeepsTheSelection)
{
    make({"a", "b", "c", "d"});
    select({0, 3});
    // The spies are attached after make() and select(), so the resets and changes of the set-up
    // are not counted.
    QSignalSpy resets(pane->table(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(pane->table(), &QAbstractItemModel::dataChanged);
    ASSERT_EQ(run("_label variable b \"Bee\""), 0);
    ASSERT_EQ(run("_rename c cee"), 0);
    settle();
    EXPECT_EQ(shown(), "a b cee d");
    EXPECT_EQ(pane->table()->data(pane->table()->index(1, VV_COL_LABEL), Qt::DisplayRole).toString(), "Bee");
    EXPECT_EQ(resets.count(), 0);
    ASSERT_FALSE(changed.isEmpty());
    // The arguments are the top-left and bottom-right indexes of the changed block. b is row 1 and
    // c row 2, so a repaint reaching row 0 or 3 fails. The check above for a non-empty list keeps
    // this loop from passing with nothing to look at.
    for (const QList<QVariant>& c : changed) {
        EXPECT_GE(c[0].toModelIndex().row(), 1);
        EXPECT_LE(c[1].toModelIndex().row(), 2);
    }
    EXPECT_EQ(pane->selected_positions(), (std::vector<int>{0, 3}));
    // A new variable reads the list again.
    ASSERT_EQ(run("generate byte e = 1"), 0);
    settle();
    EXPECT_EQ(shown(), "a b cee d e");
    EXPECT_GT(resets.count(), 0);
}

// The Configure menu's matching entries are the pane's four types, Ends
// With among them, the one in force checked, and each entry changes what the
// filter does.
TEST_F(VariablesPane, TheFilterMatchingMenuOffersItsTypesAndSetsThem)
{
    // Chosen so that "ke" separates the types: make and kernel contain it, only make ends with it,
    // only kernel starts with it, and price lacks it.
    make({"price", "make", "kernel"});
    pane->show_filter_bar(true);
    pane->filter_edit()->setText("ke");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "make kernel"; }, 5000)) << shown();
    QMenu* match = pane_match_submenu(pane->toolbar());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(pane_menu_entries(match), QStringList({"[x] Contains", "Starts With", "Whole Words", "Ends With", "-",
                                                     "Match Case", "Match All"}));
    pane_menu_entry(match, "Ends With")->trigger();
    EXPECT_EQ(pane->model()->match_type, VL_MATCH_ENDS);
    // Unlike typed text, which waits for the filter timer, a change of matching type shows in the
    // list at once.
    EXPECT_EQ(shown(), "make");
    pane_menu_entry(match, "Starts With")->trigger();
    EXPECT_EQ(shown(), "kernel");
    pane_menu_entry(match, "Match Case")->trigger();
    pane_menu_entry(match, "Match All")->trigger();
    EXPECT_EQ(pane->model()->match_case, 1);
    EXPECT_EQ(pane->model()->match_all, 1);
    // Taken from the toolbar again so that the marks read are those of the settings now in force:
    // the type moved to Starts With and both switches on.
    match = pane_match_submenu(pane->toolbar());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(pane_menu_entries(match), QStringList({"Contains", "[x] Starts With", "Whole Words", "Ends With", "-",
                                                     "[x] Match Case", "[x] Match All"}));
}

}  // namespace
