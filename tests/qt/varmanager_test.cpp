// The Variables Manager with the real interpreter: the varmanage command and
// the window it opens, the list refreshed after commands, sorting, the
// filter, the list's commands, the busy refusal, closing with unapplied
// edits; the notes dialog and the value-label dialogs with the commands
// they queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDockWidget>
#include <QLabel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "gui/models/varmanager/ve_prefs.h"
#include "gui/qt/varmanager/notes_dialog.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"
#include "gui/qt/varmanager/vm_columns.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/varmanager_buttons.h"
#include "tests/qt/menu_mark_check.h"

namespace {

// The open Variables Manager: the top-level window of its kind on the screen.
qt_varmanager_window* vm_window()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* vm = qobject_cast<qt_varmanager_window*>(w); vm && vm->isVisible()) return vm;
    return nullptr;
}


class VarManager : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        fe_ = *gui_frontend_current();
        fe_.cmdwin_insert_text = [](const char* t) { inserted() += t; };
        gui_frontend_install(&fe_);
        inserted().clear();
        saved_hooks_ = g_gui_hooks;
        qt_varmanager_install();
    }
    void TearDown() override
    {
        g_busy.busy = 0;
        if (qt_varmanager_window* w = vm_window()) {
            reply() = GUI_ID_NO;
            w->close();
            settle();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<qt_notes_dialog*>(w) || qobject_cast<qt_vlabel_manager*>(w)) w->close();
        settle();
        g_gui_hooks = saved_hooks_;
        PaneTest::TearDown();
    }
    // Variables of the names and types, one observation.
    void make(std::initializer_list<std::pair<const char*, const char*>> vars)
    {
        ASSERT_EQ(run("set obs 1"), 0);
        for (const auto& v : vars) ASSERT_EQ(run(std::string("generate ") + v.second + " " + v.first + " = " +
                                                 (std::string(v.second).rfind("str", 0) == 0 ? "\"a\"" : "1")),
                                             0);
        settle();
    }
    qt_varmanager_window* open()
    {
        EXPECT_EQ(run("varmanage"), 0);
        settle();
        return vm_window();
    }
    static std::string names(qt_varmanager_window* w)
    {
        std::string s;
        for (int r = 0; r < w->model()->rowCount(); r++)
            s += (r ? " " : "") + w->model()->index(r, VML_COL_NAME).data().toString().toStdString();
        return s;
    }
    static void select(qt_varmanager_window* w, std::initializer_list<int> rows)
    {
        w->view()->clearSelection();
        for (int r : rows)
            w->view()->selectionModel()->select(w->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QWidget* top_level(const char* title)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) return w;
        return nullptr;
    }
    static std::string& inserted() { static std::string s; return s; }

    gui_frontend fe_{};
    gui_hooks saved_hooks_{};
};

// Escape from a menu gives the keyboard back; Alt alone leaves it in the window's bar, its title marked.
TEST_F(VarManager, EscapeFromAMenuGivesTheKeyboardBackAndAltMarksTheBar)
{
    expect_menu_bar_keyboard(open());
}

TEST_F(VarManager, CommandOpensOneWindowAndRefusesArguments)
{
    make({{"price", "float"}});
    EXPECT_EQ(run("varmanage price"), 101);
    EXPECT_EQ(run("varmanage if price"), 101);
    settle();
    EXPECT_EQ(vm_window(), nullptr);
    qt_varmanager_window* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Variables Manager");
    w->filter_box()->setText("pri");
    EXPECT_EQ(open(), w);  // the same window, its filter kept
    EXPECT_EQ(w->filter_box()->text(), "pri");
    EXPECT_EQ(w->panel_dock()->windowTitle(), "Variable Properties");
}

TEST_F(VarManager, ListFollowsCommandsAndCountsVariables)
{
    make({{"make", "str18"}, {"price", "int"}, {"mpg", "int"}});
    qt_varmanager_window* w = open();
    EXPECT_EQ(names(w), "make price mpg");
    EXPECT_EQ(w->vars_label()->text(), "Vars: 3");
    EXPECT_EQ(w->busy_label()->text(), "Ready");
    select(w, {1});
    ASSERT_EQ(run("_label variable price \"Price in USD\""), 0);
    ASSERT_EQ(run("generate weight = 2"), 0);
    settle();
    EXPECT_EQ(names(w), "make price mpg weight");
    EXPECT_EQ(w->model()->index(1, VML_COL_LABEL).data().toString(), "Price in USD");
    EXPECT_TRUE(w->view()->selectionModel()->isRowSelected(1, {}));  // kept by position
    ASSERT_EQ(run("drop make mpg"), 0);
    settle();
    EXPECT_EQ(names(w), "price weight");
    EXPECT_EQ(w->vars_label()->text(), "Vars: 2");
    ASSERT_EQ(run("char define price[note0] 1"), 0);
    ASSERT_EQ(run("char define price[note1] checked"), 0);
    settle();
    EXPECT_EQ(w->model()->index(0, VML_COL_NOTES).data().toString(), "Yes");
    // While busy the count is frozen and the status says so.
    w->set_busy(true);
    EXPECT_EQ(w->busy_label()->text(), "Busy [Browse Only]");
    ASSERT_EQ(run("generate z = 1"), 0);
    settle();
    EXPECT_EQ(w->vars_label()->text(), "Vars: 2");
    w->set_busy(false);
    EXPECT_EQ(w->vars_label()->text(), "Vars: 3");
}

TEST_F(VarManager, HeaderSortsAndFilterNeedsEveryWord)
{
    make({{"s10", "str10"}, {"s2", "str2"}, {"n", "byte"}, {"s5", "str5"}});
    qt_varmanager_window* w = open();
    QHeaderView* h = w->view()->horizontalHeader();
    auto click = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
        settle();
    };
    click(VML_COL_TYPE);
    EXPECT_EQ(names(w), "n s2 s5 s10");
    click(VML_COL_TYPE);
    EXPECT_EQ(names(w), "s10 s5 s2 n");
    click(VML_COL_MARK);  // "#": dataset order
    EXPECT_EQ(names(w), "s10 s2 n s5");
    ASSERT_EQ(run("_label variable s2 \"Second Text\""), 0);
    ASSERT_EQ(run("_label variable s5 \"text five\""), 0);
    settle();
    w->filter_box()->setText("TEXT str5");
    EXPECT_EQ(names(w), "s10 s2 n s5");  // not before the timer
    w->apply_filter_now();
    EXPECT_EQ(names(w), "s5");
    w->filter_box()->setText("text");
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(w) == "s2 s5"; }, 5000)) << names(w);  // from the timer
}

TEST_F(VarManager, KeepDropCopyAndSend)
{
    make({{"a", "byte"}, {"b", "byte"}, {"c", "byte"}});
    qt_varmanager_window* w = open();
    select(w, {0});
    w->keep_or_drop(1);
    EXPECT_EQ(asked(), "Are you sure you want to keep only variable 'a'?\n\nAll other variables will be dropped.|");
    EXPECT_EQ(queued(), "keep a\r");
    select(w, {2, 0});
    reply() = GUI_ID_YES;
    w->keep_or_drop(0);
    EXPECT_EQ(queued(), "drop c a \r");  // selection order, a blank after each name
    reply() = GUI_ID_NO;
    w->keep_or_drop(0);
    EXPECT_EQ(queued(), "");
    // After the question the next refresh starts without a selection.
    ASSERT_EQ(run("generate d = 1"), 0);
    settle();
    EXPECT_TRUE(w->view()->selectionModel()->selectedRows().isEmpty());
    select(w, {0, 1, 2});
    w->copy_varlist();
    EXPECT_EQ(QApplication::clipboard()->text(), "a b c");
    w->send_varlist();
    EXPECT_EQ(inserted(), " a b c");
    // Ctrl+C in the list copies the names.
    select(w, {1});
    QTest::keyClick(w->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "b");
    // The busy window greys the commands that change data.
    w->set_busy(true);
    QMenu* m = w->build_row_menu();
    for (QAction* a : m->actions())
        if (a->text().startsWith("Drop") || a->text().startsWith("Keep")) EXPECT_FALSE(a->isEnabled());
    delete m;
}

// Select All after a row was clicked: every row is selected, and Copy
// Varlist, Ctrl+Shift+C and Send Varlist take all of them, also when a
// header click has sorted the rows in between (the clicked row first).
TEST_F(VarManager, SelectAllAfterAClickTakesEveryRow)
{
    make({{"c", "byte"}, {"a", "byte"}, {"b", "byte"}});
    qt_varmanager_window* w = open();
    const QRect first = w->view()->visualRect(w->model()->index(0, VML_COL_NAME));
    QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(w->view()->selectionModel()->selectedRows().size(), 1);
    QHeaderView* h = w->view()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(VML_COL_NAME) + 5, 5));
    ASSERT_EQ(names(w), "a b c");
    // The selection stays on the clicked variable as the rows move.
    const QModelIndexList sel = w->view()->selectionModel()->selectedRows();
    ASSERT_EQ(sel.size(), 1);
    EXPECT_EQ(sel[0].row(), 2);
    w->select_all();
    w->copy_varlist();
    EXPECT_EQ(QApplication::clipboard()->text(), "c a b");
    w->send_varlist();
    EXPECT_EQ(inserted(), " c a b");
    QTest::keyClick(w->view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+C: the rows as text, a line each, the shown cells separated by tabs.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << QApplication::clipboard()->text().toStdString();
    for (int r = 0; r < 3; r++) {
        const QStringList cells = lines[r].split('\t');
        ASSERT_GE(cells.size(), 3);
        EXPECT_EQ(cells[0], QString("abc")[r]);  // in the rows' order
        EXPECT_TRUE(cells.contains("byte")) << lines[r].toStdString();
    }
}

TEST_F(VarManager, DialogsRefuseWhileBusy)
{
    make({{"x", "float"}});
    qt_varmanager_window* w = open();
    g_busy.busy = 1;
    w->open_notes_dialog("x");
    w->open_value_label_manager();
    g_busy.busy = 0;
    const std::string busy = "The dialog you have requested cannot be used while Orvex is busy.\n"
                             "Please try again when Orvex has finished processing the current command.|";
    EXPECT_EQ(asked(), busy + busy);
    EXPECT_EQ(w->notes_dialog(), nullptr);
    EXPECT_EQ(w->value_label_manager(), nullptr);
    w->open_notes_dialog("x");
    ASSERT_NE(w->notes_dialog(), nullptr);
    EXPECT_EQ(w->notes_dialog()->windowTitle(), "Notes for x");
    w->open_notes_dialog("other");  // an open dialog keeps its variable
    EXPECT_EQ(w->notes_dialog()->owner_name(), "x");
}

TEST_F(VarManager, ClosingWithUnappliedEditsAsks)
{
    make({{"x", "float"}});
    qt_varmanager_window* w = open();
    select(w, {0});
    settle();
    ASSERT_EQ(w->panel()->name_edit()->text(), "x");
    w->panel()->name_edit()->setText("y");
    ASSERT_TRUE(w->panel()->has_changes());
    reply() = GUI_ID_CANCEL;
    EXPECT_FALSE(w->close());
    settle();
    EXPECT_EQ(vm_window(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(titles(), "Warning (Closing Variable Manager)|");
    // The panel's Manage... buttons ask too; Cancel opens nothing.
    w->varprop_manage_notes("x");
    EXPECT_EQ(w->notes_dialog(), nullptr);
    EXPECT_EQ(titles(), "Warning (Closing Variable Manager)|Warning (Manage Notes)|");
    // Changing the selection asks too; Cancel keeps it.
    asked().clear();
    select(w, {});
    EXPECT_TRUE(w->view()->selectionModel()->isRowSelected(0, {}));
    EXPECT_NE(asked().find("properties for the selected variable(s)"), std::string::npos);
    // Yes applies the edits, then closes.
    reply() = GUI_ID_YES;
    EXPECT_TRUE(w->close());
    settle();
    EXPECT_EQ(queued(), "rename x y\r");
    EXPECT_EQ(vm_window(), nullptr);
}

// While a command runs the panel is disabled and Qt passes the keyboard on
// (to the list's filter box); when the command ends the panel has it again:
// the field that had it, or the first field when that was the Apply button,
// which stays disabled with nothing left to apply (so too after a command too
// quick to make the window busy). A keyboard the user put elsewhere meanwhile
// stays there.
TEST_F(VarManager, ThePanelHasTheKeyboardAgainWhenTheCommandEnds)
{
    make({{"x", "float"}});
    qt_varmanager_window* w = open();
    select(w, {0});
    settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    qt_varprop_panel* panel = w->panel();
    panel->label_edit()->setFocus();
    ASSERT_EQ(w->focusWidget(), panel->label_edit());
    qt_varmanage_set_busy(true);
    EXPECT_FALSE(panel->isAncestorOf(w->focusWidget()));  // passed on while disabled
    qt_varmanage_set_busy(false);
    EXPECT_EQ(w->focusWidget(), panel->label_edit());

    panel->label_edit()->setText("Weight");
    QPushButton* apply = panel_button(panel, VARPROP_C_APPLY);
    ASSERT_TRUE(apply->isEnabled());
    apply->setFocus();  // a click on Apply gives it the keyboard
    ASSERT_TRUE(panel->apply());
    qt_varmanage_set_busy(true);
    ASSERT_EQ(run("label variable x \"Weight\""), 0);
    settle();
    qt_varmanage_set_busy(false);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(w->focusWidget(), panel->name_edit());

    // A command quick enough that the window is never told it is busy: the
    // refill disables Apply, which had the keyboard.
    panel->label_edit()->setText("Miles");
    apply->setFocus();
    ASSERT_TRUE(panel->apply());
    ASSERT_EQ(run("label variable x \"Miles\""), 0);
    settle();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(w->focusWidget(), panel->name_edit());

    panel->label_edit()->setFocus();
    qt_varmanage_set_busy(true);
    w->view()->setFocus();  // the user's own choice during the command
    qt_varmanage_set_busy(false);
    EXPECT_EQ(w->focusWidget(), w->view());
}

// The saved column state holds the list's sorting: preferences loaded while
// the window is open (a preference set) sort the list as it was saved, while
// a new opening shows the variables in dataset order, whatever the saved
// state's sorting.
TEST_F(VarManager, SavedSortingComesBackWithThePreferencesNotWithANewOpening)
{
    make({{"b", "byte"}, {"c", "byte"}, {"a", "byte"}});
    qt_varmanager_window* w = open();
    QHeaderView* h = w->view()->horizontalHeader();
    auto click = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
        settle();
    };
    click(VML_COL_NAME);
    ASSERT_EQ(names(w), "a b c");
    gui_ve_pref_manager()->SavePrefs();
    click(VML_COL_MARK);
    ASSERT_EQ(names(w), "b c a");
    gui_ve_pref_manager()->LoadPrefs();
    settle();
    EXPECT_EQ(names(w), "a b c");
    EXPECT_EQ(h->sortIndicatorSection(), VML_COL_NAME);
    reply() = GUI_ID_NO;
    ASSERT_TRUE(w->close());
    settle();
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(names(w), "b c a");
    EXPECT_EQ(w->view()->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(VarManager, PlacementComesBackAndAFilterTakenBackAppliesNothing)
{
    make({{"alpha", "byte"}, {"beta", "byte"}});
    qt_varmanager_window* w = open();
    w->setGeometry(150, 120, 500, 300);  // inside the offscreen screen
    settle();
    reply() = GUI_ID_NO;
    ASSERT_TRUE(w->close());
    settle();
    ASSERT_EQ(vm_window(), nullptr);
    EXPECT_EQ(gui_ve_pref_manager()->current().left, 150);
    EXPECT_EQ(gui_ve_pref_manager()->current().right, 650);
    w = open();
    EXPECT_EQ(w->geometry().left(), 150);
    EXPECT_EQ(w->geometry().width(), 500);
    // Typed and taken back before the timer fires: the list stays as it was.
    w->filter_box()->setText("al");
    w->filter_box()->setText("");
    select(w, {1});
    w->apply_filter_now();
    EXPECT_EQ(names(w), "alpha beta");
    EXPECT_TRUE(w->view()->selectionModel()->isRowSelected(1, {}));
}

TEST_F(VarManager, StoredPlacementOfAnotherSizeIsIgnored)
{
    const uint8_t short_record[40] = {44};
    ASSERT_EQ(gui_ve_pref_manager()->WriteBinary("WinPlacement", short_record, sizeof short_record), 0);
    qt_varmanager_window* w = open();
    // The default for this screen, kept inside its work area.
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    gui_window_placement want;
    gui_ve_pref_manager()->GetDefaultPlacement(&want);
    gui_clamp_to_work_area(&want, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    const gui_window_placement& got = gui_ve_pref_manager()->current();
    EXPECT_EQ(got.length, 44);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
    EXPECT_EQ(w->geometry().width(), want.right - want.left);
    // More than one row selected: the notes item for one variable is greyed.
    make({{"a", "byte"}, {"b", "byte"}});
    select(w, {0, 1});
    QMenu* m = w->build_row_menu();
    for (QAction* a : m->actions())
        if (a->text().startsWith("Manage Notes for Selected")) EXPECT_FALSE(a->isEnabled());
        else if (a->text().startsWith("Manage Notes for Dataset")) EXPECT_TRUE(a->isEnabled());
    delete m;
}

TEST_F(VarManager, PrintsTheShownList)
{
    make({{"alpha", "byte"}, {"beta", "str4"}});
    ASSERT_EQ(run("_label variable beta \"B & <b>\""), 0);
    qt_varmanager_window* w = open();
    const QString html = w->print_html();
    EXPECT_TRUE(html.contains("<th>Variable</th>"));
    EXPECT_FALSE(html.contains("<th>Order</th>"));  // a hidden column is not printed
    EXPECT_TRUE(html.contains("<td>beta</td><td>B &amp; &lt;b&gt;</td><td>str4</td>"));
    const std::string pdf = std::filesystem::temp_directory_path() / ("orvex-varmanage-" + std::to_string(getpid()) + ".pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    w->print_to(&printer);
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
    std::filesystem::remove(pdf);
}

// ---- the notes dialog ----

TEST_F(VarManager, NotesListRenumberAndDelete)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("char define x[note0] 3"), 0);
    ASSERT_EQ(run("char define x[note1] first"), 0);
    ASSERT_EQ(run("char define x[note3] third"), 0);
    qt_notes_dialog d(nullptr, "x", 0);
    ASSERT_EQ(d.list()->rowCount(), 2);
    EXPECT_EQ(d.list()->item(0, 0)->text(), "1");
    EXPECT_EQ(d.list()->item(1, 0)->text(), "3");
    EXPECT_TRUE(d.renumber_button()->isEnabled());
    d.renumber_button()->click();
    EXPECT_EQ(queued(), "notes renumber x\r");

    ASSERT_EQ(run("char define x[note2] second"), 0);
    d.refresh_notes();
    EXPECT_FALSE(d.renumber_button()->isEnabled());
    auto pick = [&](std::initializer_list<int> rows) {
        d.list()->clearSelection();
        for (int r : rows)
            d.list()->selectionModel()->select(d.list()->model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    pick({0, 2});
    EXPECT_FALSE(d.delete_button()->isEnabled());  // notes 1 and 3: not one run
    pick({1, 2});
    EXPECT_TRUE(d.delete_button()->isEnabled());
    d.delete_button()->click();
    EXPECT_EQ(asked(), "You are about to remove 2 notes. Do you wish to proceed?|");
    EXPECT_EQ(queued(), "notes drop x in 2/3\r");
    pick({0});
    EXPECT_EQ(d.note_box()->toPlainText(), "first");
    d.note_box()->setPlainText("  first ");
    EXPECT_FALSE(d.submit_button()->isEnabled());
    d.note_box()->setPlainText("changed");
    d.on_submit();
    EXPECT_EQ(queued(), "notes replace x in 1: changed\r");
}

TEST_F(VarManager, NotesAddQuotesTextsAsTyped)
{
    make({{"x", "float"}});
    qt_notes_dialog d(nullptr, "", 0);
    EXPECT_EQ(d.windowTitle(), "Notes for Data");
    d.on_add();
    d.on_add();
    ASSERT_EQ(d.list()->rowCount(), 1);  // one new-note row
    EXPECT_EQ(d.list()->item(0, 1)->text(), "<enter new note below>");
    EXPECT_FALSE(d.add_button()->isEnabled());
    d.note_box()->setPlainText("costs $5\nfor `x'");
    d.on_submit();
    EXPECT_EQ(queued(), "notes _dta: `\"costs \\$5 for \\`x'\"'\r");
    d.note_box()->setPlainText("a \"b\"' c");
    d.on_submit();
    EXPECT_EQ(queued(), "");
    EXPECT_NE(asked().find("double quote directly followed by an apostrophe"), std::string::npos);
    // Deleting only the new-note row queues nothing and removes it.
    d.on_delete();
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(d.list()->rowCount(), 0);
}

// Enter in the note box presses Submit, the box's default button; with
// Ctrl held it starts a new line of the note instead.
TEST_F(VarManager, NotesEnterInTheBoxSubmits)
{
    make({{"x", "float"}});
    qt_notes_dialog d(nullptr, "x", -1);
    QTest::keyClicks(d.note_box(), "one");
    QTest::keyClick(d.note_box(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(d.note_box(), "two");
    EXPECT_EQ(queued(), "");
    QTest::keyClick(d.note_box(), Qt::Key_Return);
    EXPECT_EQ(queued(), "notes x: one two\r");
    EXPECT_EQ(d.note_box()->toPlainText(), "one\ntwo");
    // With Submit greyed (the text as shown) Enter adds nothing to the box.
    ASSERT_EQ(run("char define x[note0] 1"), 0);
    ASSERT_EQ(run("char define x[note1] one"), 0);
    qt_notes_dialog shown(nullptr, "x", 0);
    ASSERT_FALSE(shown.submit_button()->isEnabled());
    QTest::keyClick(shown.note_box(), Qt::Key_Enter);
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(shown.note_box()->toPlainText(), "one");
}

TEST_F(VarManager, NotesDialogFromTheCommandFollowsTheNotes)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("char define x[note0] 1"), 0);
    ASSERT_EQ(run("char define x[note1] He paid"), 0);
    ASSERT_EQ(run("notes_dlg x"), 0);
    settle();
    auto* d = qobject_cast<qt_notes_dialog*>(top_level("Notes for x"));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->list()->rowCount(), 1);
    EXPECT_EQ(d->list()->item(0, 1)->text(), "He paid");
    ASSERT_EQ(run("char define x[note0] 2"), 0);
    ASSERT_EQ(run("char define x[note2] second"), 0);
    settle();
    EXPECT_EQ(d->list()->rowCount(), 2);
}

// ---- the value-label dialogs ----

TEST_F(VarManager, ManagerTreeAndRemovals)
{
    make({{"x", "float"}});
    qt_vlabel_manager empty(nullptr);
    EXPECT_EQ(empty.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(button_of(empty, "Create Label")->isEnabled());
    for (const char* b : {"Edit Label", "Drop Label", "Add Value", "Edit Value", "Remove Value"})
        EXPECT_FALSE(button_of(empty, b)->isEnabled()) << b;

    ASSERT_EQ(run("_label define yn 1 \"yes\" 2 \"no\" .a \"refused\""), 0);
    qt_vlabel_manager m(nullptr);
    ASSERT_EQ(m.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* yn = m.tree()->topLevelItem(0);
    ASSERT_EQ(yn->childCount(), 3);
    EXPECT_EQ(yn->child(0)->text(0), "1 -- yes");
    EXPECT_EQ(yn->child(2)->text(0), ".a -- refused");
    m.tree()->setCurrentItem(yn->child(2));
    EXPECT_TRUE(button_of(m, "Remove Value")->isEnabled());
    EXPECT_FALSE(button_of(m, "Drop Label")->isEnabled());
    m.on_remove();
    EXPECT_EQ(asked(), "Are you sure you want to remove the label for value '.a'?|");
    EXPECT_EQ(queued(), "label define yn .a \"\", modify\r");
    // Expanded labels stay expanded after a rebuild.
    yn->setExpanded(true);
    ASSERT_EQ(run("_label define yn 3 \"maybe\", add"), 0);
    m.refresh_labels();
    EXPECT_TRUE(m.tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(m.tree()->topLevelItem(0)->childCount(), 4);
    m.tree()->setCurrentItem(m.tree()->topLevelItem(0));
    m.on_remove();
    EXPECT_EQ(queued(), "label drop yn\r");
}

// The Label boxes of the value editor and the label editor, and the note
// box, are boxes of a dialog: Tab leaves them and Enter presses the default
// button, neither leaving a character in the text; Ctrl+Enter is a line break.
TEST_F(VarManager, TabAndEnterInTheLabelBoxesPutNothingIntoTheLabel)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("_label define yn 1 \"yes\""), 0);
    {
        qt_vlabel_value_dialog d("yn", "", "", nullptr);
        d.value_box()->setText("3");
        QTest::keyClicks(d.label_box(), "three");
        QTest::keyClick(d.label_box(), Qt::Key_Tab);
        EXPECT_EQ(d.label_box()->toPlainText(), "three");
        EXPECT_EQ(queued(), "");
        QTest::keyClick(d.label_box(), Qt::Key_Return);
        EXPECT_EQ(queued(), "label define yn 3 \"three\", add\r");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        qt_vlabel_value_dialog d("yn", "1", "yes", nullptr);
        QTest::keyClick(d.label_box(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(d.label_box(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(d.label_box(), "sir");
        EXPECT_EQ(d.label_box()->toPlainText(), "yes\nsir");
        EXPECT_EQ(queued(), "");
    }
    {
        qt_vlabel_values_dialog d(false, "", nullptr);
        d.name_box()->setText("ab");
        d.value_box()->setText("4");
        QTest::keyClicks(d.label_box(), "four");
        QTest::keyClick(d.label_box(), Qt::Key_Tab);
        QTest::keyClick(d.label_box(), Qt::Key_Return);
        ASSERT_GE(d.list()->topLevelItemCount(), 1);
        EXPECT_EQ(d.list()->topLevelItem(0)->text(0), "4");
        EXPECT_EQ(d.list()->topLevelItem(0)->text(1), "four");
    }
    qt_notes_dialog n(nullptr, "x", -1);
    QTest::keyClicks(n.note_box(), "one");
    QTest::keyClick(n.note_box(), Qt::Key_Tab);
    EXPECT_EQ(n.note_box()->toPlainText(), "one");
}

TEST_F(VarManager, ValueEditorChecksAndQuotes)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("_label define yn 1 \"yes\""), 0);
    const struct { const char* value; bool queued; } cases[] = {
        {".", false}, {"abc", false}, {".b", true}, {"-4", true}, {"", false},
    };
    for (const auto& c : cases) {
        qt_vlabel_value_dialog d("yn", "", "", nullptr);
        ASSERT_TRUE(d.adding());
        d.value_box()->setText(c.value);
        d.label_box()->setPlainText("t");
        asked().clear();
        EXPECT_EQ(d.on_ok(), c.queued) << c.value;
        EXPECT_EQ(queued().empty(), !c.queued) << c.value;
        if (!c.queued) EXPECT_EQ(titles().substr(titles().rfind('|', titles().size() - 2) + 1), "Invalid value|");
    }
    qt_vlabel_value_dialog add("yn", "", "", nullptr);
    EXPECT_EQ(add.value_box()->maxLength(), 31);
    add.value_box()->setText("3");
    add.label_box()->setPlainText("He said \"no\"");
    EXPECT_TRUE(add.on_ok());
    EXPECT_EQ(queued(), "label define yn 3 `\"He said \"no\"\"', add\r");
    // An existing value asks and, on Yes, modifies it.
    qt_vlabel_value_dialog again("yn", "", "", nullptr);
    again.value_box()->setText("1");
    again.label_box()->setPlainText("sure");
    EXPECT_TRUE(again.on_ok());
    EXPECT_EQ(queued(), "label define yn 1 \"sure\", modify\r");
    qt_vlabel_value_dialog edit("yn", "1", "yes", nullptr);
    EXPECT_EQ(edit.windowTitle(), "Edit Value");
    EXPECT_TRUE(edit.value_box()->isReadOnly());
}

TEST_F(VarManager, LabelEditorDefinesTheWholeLabel)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("_label define yn 10 \"ten\" 2 \"two\""), 0);
    {
        qt_vlabel_values_dialog d(true, "yn", nullptr);
        ASSERT_EQ(d.list()->topLevelItemCount(), 2);
        EXPECT_EQ(d.list()->topLevelItem(0)->text(0), "2");  // numeric order
        EXPECT_TRUE(d.on_ok());
        EXPECT_EQ(queued(), "label define yn 2 \"two\" 10 \"ten\", replace\r");
    }
    {
        qt_vlabel_values_dialog d(true, "yn", nullptr);
        while (d.list()->topLevelItemCount()) {
            d.list()->setCurrentItem(d.list()->topLevelItem(0));
            d.on_delete();
        }
        EXPECT_FALSE(d.on_ok());
        EXPECT_EQ(asked(), "At least one value label must be defined.|");
        EXPECT_EQ(queued(), "");
    }
    {
        qt_vlabel_values_dialog d(false, "", nullptr);
        EXPECT_EQ(d.windowTitle(), "Create Label");
        d.name_box()->setText("yn");
        d.value_box()->setText("5");
        d.label_box()->setPlainText("five $");
        ASSERT_TRUE(d.apply_entry());
        asked().clear();
        reply() = GUI_ID_YES;
        EXPECT_TRUE(d.on_ok());
        EXPECT_EQ(asked(), "The \"Label name\" you have specified is already defined.\n\nDo you want to replace "
                           "the existing label?|");
        EXPECT_EQ(queued(), "label define yn 5 `\"five \\$\"', replace\r");
    }
    {
        qt_vlabel_values_dialog d(false, "", nullptr);
        asked().clear();
        EXPECT_FALSE(d.on_ok());
        EXPECT_EQ(titles().substr(titles().size() - 13), "Missing name|");
        d.name_box()->setText("bad name");
        EXPECT_FALSE(d.on_ok());
        EXPECT_NE(titles().find("Invalid name"), std::string::npos);
    }
}

TEST_F(VarManager, LabelEditorReplacesADuplicateValueAndRefusesTooLongLines)
{
    make({{"x", "float"}});
    qt_vlabel_values_dialog d(false, "", nullptr);
    d.name_box()->setText("fresh");
    d.value_box()->setText("1");
    d.label_box()->setPlainText("one");
    ASSERT_TRUE(d.apply_entry());
    d.on_new();
    d.value_box()->setText("1");
    d.label_box()->setPlainText("uno");
    reply() = GUI_ID_YES;
    ASSERT_TRUE(d.apply_entry());
    EXPECT_EQ(titles(), "Value Already Exists|");
    ASSERT_EQ(d.list()->topLevelItemCount(), 1);
    EXPECT_EQ(d.list()->topLevelItem(0)->text(1), "uno");
    // Three long texts make a line the interpreter cannot take.
    const std::string long_text(30000, 'w');
    for (const char* v : {"2", "3", "4"}) {
        d.on_new();
        d.value_box()->setText(v);
        d.label_box()->setPlainText(QString::fromStdString(long_text));
        ASSERT_TRUE(d.apply_entry());
    }
    asked().clear();
    EXPECT_FALSE(d.on_ok());
    EXPECT_EQ(asked().substr(0, 50), "The command needed to apply this change is too lon");
    EXPECT_EQ(queued(), "");
}

TEST_F(VarManager, DoubleClickOpensTheEditorOfTheRow)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("_label define yn 1 \"yes\""), 0);
    qt_vlabel_manager m(nullptr);
    QTreeWidgetItem* yn = m.tree()->topLevelItem(0);
    std::string seen;
    auto double_click_and_read = [&](QTreeWidgetItem* row) {
        m.tree()->setCurrentItem(row);
        QTimer::singleShot(0, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                seen += d->windowTitle().toStdString() + "|";
                d->close();
            }
        });
        emit m.tree()->itemDoubleClicked(row, 0);
    };
    double_click_and_read(yn);
    yn->setExpanded(true);
    double_click_and_read(yn->child(0));
    EXPECT_EQ(seen, "Edit Label|Edit Value|");
}

TEST_F(VarManager, LabeldefineDialogOpensTheManagerUnlessBusy)
{
    make({{"x", "float"}});
    ASSERT_EQ(run("labeldefine_dlg"), 0);
    settle();
    QWidget* m = top_level("Manage Value Labels");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isModal());
    m->close();
    settle();
    asked().clear();
    ASSERT_EQ(run("labeldefine_dlg"), 0);
    g_busy.busy = 1;  // a command runs when the window would open
    settle();
    g_busy.busy = 0;
    EXPECT_EQ(top_level("Manage Value Labels"), nullptr);
    EXPECT_EQ(asked().substr(0, 39), "The dialog you have requested cannot be");
}

}  // namespace

namespace {

// Sends a column dragged from the header ('h') or the group box ('g') onto w.
void drop_column(QWidget* w, char source, int col)
{
    QMimeData mime;
    mime.setData(kVmColumnMime, QByteArray(1, source) + ":" + QByteArray::number(col));
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

}  // namespace

// A column dropped on the group box groups the list: a group row (spanning
// the list, not selectable) before the variables of each group; the list's
// commands take the variables only. A removable column dragged off the
// header leaves the list and the filter; "Restore Column Defaults" brings
// it back and gives the grouping up.
TEST_F(VarManager, ColumnsGroupTheListAndComeOffIt)
{
    make({{"price", "float"}, {"make", "str10"}, {"mpg", "float"}, {"model", "str5"}});
    ASSERT_EQ(run("label variable mpg \"Mileage\""), 0);
    qt_varmanager_window* w = open();
    vm_group_box* box = w->group_box();
    ASSERT_NE(box, nullptr);
    drop_column(box, 'h', VML_COL_TYPE);
    ASSERT_EQ(w->model()->rowCount(), 6);
    EXPECT_EQ(w->model()->index(0, VML_COL_MARK).data().toString(), "Type: float");
    EXPECT_EQ(names(w), " price mpg  make model");
    EXPECT_EQ(w->view()->columnSpan(0, VML_COL_MARK), VML_COLUMNS);
    EXPECT_EQ(w->view()->columnSpan(1, VML_COL_MARK), 1);
    EXPECT_FALSE(w->model()->flags(w->model()->index(3, VML_COL_NAME)) & Qt::ItemIsSelectable);
    auto* button = box->findChild<QToolButton*>("GroupColumn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(box));
    EXPECT_EQ(button->text(), "Type");
    w->select_all();
    EXPECT_EQ(w->view()->selectionModel()->selectedRows().size(), 4);
    EXPECT_EQ(w->selected_names(), (std::vector<std::string>{"price", "mpg", "make", "model"}));
    w->copy_varlist();
    EXPECT_EQ(QApplication::clipboard()->text(), "price mpg make model");
    // the group box's column dropped back on it changes nothing; dragged off it, the grouping goes
    drop_column(box, 'g', VML_COL_TYPE);
    EXPECT_EQ(w->model()->rowCount(), 6);
    box->ungroup();
    EXPECT_EQ(names(w), "price make mpg model");
    EXPECT_FALSE(button->isVisibleTo(box));
    // Label dragged off the header: gone, and no longer searched.
    auto* header = dynamic_cast<vm_header*>(w->view()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    header->dropped_off(VML_COL_LABEL);
    EXPECT_TRUE(w->view()->isColumnHidden(VML_COL_LABEL));
    w->filter_box()->setText("mileage");
    w->apply_filter_now();
    EXPECT_EQ(w->model()->rowCount(), 0);
    header->dropped_off(VML_COL_NAME);  // "Variable" stays
    EXPECT_FALSE(w->view()->isColumnHidden(VML_COL_NAME));
    // A header section dropped back on the header stays where it is.
    drop_column(header, 'h', VML_COL_FORMAT);
    EXPECT_FALSE(w->view()->isColumnHidden(VML_COL_FORMAT));
    // Restore Column Defaults: Label back (and searched), no grouping.
    w->group_by(VML_COL_TYPE);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), header->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(header->viewport(), &e);
    QMenu* menu = nullptr;
    for (QMenu* m : w->findChildren<QMenu*>())
        if (m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text() == "Restore Column Defaults") a->trigger();
    menu->close();
    EXPECT_FALSE(w->view()->isColumnHidden(VML_COL_LABEL));
    EXPECT_EQ(w->model()->list()->group_col, -1);
    EXPECT_EQ(names(w), "mpg");
}
