// The Properties pane's edits: each changed value becomes commands queued
// echoed, in selection order; refused edits show the value as before; the
// in-place editors and the Format item's "..." builder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItem>
#include <QTableView>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/varmanager/format_dialogs.h"
#include "gui/qt/varmanager/notes_dialog.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "kernel/base/busy.h"
#include "kernel/data/chars.h"
#include "tests/qt/panes_fixture.h"

namespace {

// Each case edits the value column of a Properties pane linked to a Variables pane over a small
// dataset. It then compares the command text taken from the queue and the messages shown with
// exact strings. An edit is thus judged by the commands it asks for, each ended by \r, and not by
// a change in the data.
class PropertiesEdit : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // Both panes are made without a parent, so TearDown deletes them, before the base fixture
        // is taken down. GoogleTest runs TearDown even when an assertion in SetUp fails; the null
        // initial values keep the deletes harmless if that happens before this point.
        vars = new qt_variables_pane;
        props = new qt_properties_pane(true);
        vars->set_properties(props);
        props->set_variables_pane(vars);
        vars->show();
        props->show();
        // The lock is a toggle, so it is tested first: an unconditional call would lock a pane
        // that starts unlocked.
        if (props->locked()) props->toggle_lock();
        ASSERT_EQ(run("set obs 1"), 0);
        // The order of creation gives the rows used by select(): a is 0, b is 1, c is 2. Only a
        // and b get the value label below, which leaves c as the case with none.
        for (const char* v : {"a", "b", "c"}) ASSERT_EQ(run(std::string("generate float ") + v + " = 1.5"), 0);
        ASSERT_EQ(run("generate str5 s = \"x\""), 0);
        ASSERT_EQ(run("_label define yes 1 \"Yes\""), 0);
        ASSERT_EQ(run("_label values a yes"), 0);
        ASSERT_EQ(run("_label values b yes"), 0);
        settle();
    }
    void TearDown() override
    {
        delete vars;
        delete props;
        PaneTest::TearDown();
    }
    // Replaces the selection with whole rows and passes it on explicitly, so the Properties items
    // describe these variables when the call returns.
    void select(std::initializer_list<int> rows)
    {
        vars->view()->clearSelection();
        for (int r : rows)
            vars->view()->selectionModel()->select(vars->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        vars->send_selection_to_properties();
    }
    QStandardItem* item(const char* cat, const char* field) { return props->value_item(cat, field); }
    qt_variables_pane* vars = nullptr;
    qt_properties_pane* props = nullptr;
};

TEST_F(PropertiesEdit, ValuesBecomeCommandsInSelectionOrder)
{
    select({0, 1, 2});
    item("Variables", "Label")->setText("Unit cost");
    // queued() hands back only what has come in since it was last read, so each check covers just
    // the edit before it. A label takes one command per variable, while the format below names all
    // three in one.
    EXPECT_EQ(queued(), "label variable a \"Unit cost\"\rlabel variable b \"Unit cost\"\rlabel variable c "
                        "\"Unit cost\"\r");
    item("Variables", "Format")->setText("%8.2f");
    EXPECT_EQ(queued(), "format %8.2f a b c\r");

    select({0, 1});
    EXPECT_EQ(item("Variables", "Value Label")->text(), "yes");
    item("Variables", "Value Label")->setText("<None>");
    EXPECT_EQ(queued(), "label values a b .\r");

    // Choosing what is shown puts the shown value back and queues nothing.
    select({2});
    // c has no value label and shows an empty text, so "<None>" differs from the text shown but
    // not from the value. The item must go back to empty rather than keep "<None>".
    item("Variables", "Value Label")->setText("<None>");
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(item("Variables", "Value Label")->text(), "");

    item("Variables", "Name")->setText("c");
    EXPECT_EQ(queued(), "");
    item("Variables", "Name")->setText("z");
    EXPECT_EQ(queued(), "rename c z\r");
    EXPECT_EQ(asked(), "");
}

TEST_F(PropertiesEdit, RefusedEditsShowTheValueAgain)
{
    select({0});
    // b is taken by another variable, so the rename is refused with a message and the item returns
    // to a.
    item("Variables", "Name")->setText("b");
    EXPECT_EQ(asked(), "Invalid variable name specified. Variable name already exists.|");
    EXPECT_EQ(item("Variables", "Name")->text(), "a");
    // A string format does not fit the float a, nor does a string type; both items fall back to
    // what they showed.
    item("Variables", "Format")->setText("%10s");
    EXPECT_EQ(item("Variables", "Format")->text(), "%9.0g");
    item("Variables", "Type")->setText("str5");
    EXPECT_EQ(item("Variables", "Type")->text(), "float");
    EXPECT_EQ(queued(), "");
}

TEST_F(PropertiesEdit, DataLabelAndNotes)
{
    ASSERT_EQ(run("_label data \"Survey\""), 0);
    // note0 holds the number of notes, here 2, and the texts follow in note1 and note2.
    ASSERT_EQ(char_set("a", "note0", "2"), 0);
    ASSERT_EQ(char_set("a", "note1", "one"), 0);
    ASSERT_EQ(char_set("a", "note2", "two"), 0);
    settle();
    props->refresh_data_node();
    item("Data", "Label")->setText("Survey");
    EXPECT_EQ(queued(), "");
    item("Data", "Label")->setText("Survey $5");
    // The dollar sign must reach the command with a backslash, so that $5 is not expanded as a
    // macro; the text goes in compound quotes.
    EXPECT_EQ(queued(), "label data `\"Survey \\$5\"'\r");

    select({0});
    QStandardItem* notes = props->notes_item("Variables");
    // Two notes give three rows: the last one is blank and takes a new note.
    ASSERT_EQ(notes->rowCount(), 3);
    // Row 1 is the second note, since rows count from 0 and notes from 1; emptying it drops note
    // 2.
    notes->child(1, 1)->setText("");
    EXPECT_EQ(queued(), "notes drop a in 2\r");
    // The drop above is only queued, so the blank row is still at index 2, and text typed there
    // adds a note.
    notes->child(2, 1)->setText("three");
    EXPECT_EQ(queued(), "notes a : three\r");
}

TEST_F(PropertiesEdit, InPlaceEditorsAndTheFormatBuilder)
{
    select({0});
    // Type through its drop-down editor.
    const QModelIndex type = item("Variables", "Type")->index();
    props->view()->setCurrentIndex(type);
    props->view()->edit(type);
    auto* combo = props->view()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_GE(combo->findText("double"), 0);
    // With the old text selected, the typed keys replace "float" instead of adding to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "double");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(queued(), "recast double a\r");

    // Format's "..." opens the numeric builder on the current format; OK
    // makes the format command.
    const QModelIndex format = item("Variables", "Format")->index();
    props->view()->setCurrentIndex(format);
    props->view()->edit(format);
    QToolButton* dots = nullptr;
    for (QToolButton* b : props->view()->findChildren<QToolButton*>())
        if (b->text() == "...") dots = b;
    ASSERT_NE(dots, nullptr);
    std::string opened_on;
    // The timer is set before the click because the modal dialog holds up the click until it
    // closes; the callback runs in the dialog's own event loop. If no dialog opens, opened_on
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&opened_on] {
        auto* d = qobject_cast<qt_varprop_format_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        opened_on = d->field()->text().toStdString();
        d->decimals_spin()->setValue(2);
        d->accept();
    });
    dots->click();
    settle();
    EXPECT_EQ(opened_on, "%9.0g");
    // Only the decimals were changed, from 0 to 2, so %9.0g keeps its width and its g and becomes
    // %9.2g.
    EXPECT_EQ(queued(), "format %9.2g a\r");

    // Without an editor too, and Cancel changes nothing.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    props->edit_format();
    EXPECT_EQ(queued(), "");
}

}  // namespace

namespace {

TEST_F(PropertiesEdit, TheValueLabelManagerIsRefusedWhileBusy)
{
    // The flag is global, so it is set just for the call and cleared before the checks, leaving
    // later cases unaffected.
    g_busy.busy = 1;
    props->open_value_label_manager();
    g_busy.busy = 0;
    EXPECT_EQ(asked(), "The dialog you have requested cannot be used while Orvex is busy.\n"
                       "Please try again when Orvex has finished processing the current command.|");
}

}  // namespace

namespace {

// The Notes items' "..." (from their in-place editors): the notes dialog of
// the selected variable, again for another one, of the data for the Data
// category's Notes; refused while a command runs; no button for several
// variables, whose notes cannot be edited.
TEST_F(PropertiesEdit, NotesButtonOpensTheNotesDialogOfTheSelection)
{
    qt_varmanager_install();
    // Opens the in-place editor, clicks its button if there is one, then closes the editor and
    // clears the current index so that the next call starts afresh. Returns whether a button was
    // found; hidden ones are passed over, as a closed editor may not be deleted yet.
    auto press_dots = [this](const char* category) {
        const QModelIndex at = props->value_item(category, "Notes")->index();
        props->view()->setCurrentIndex(at);
        props->view()->edit(at);
        QToolButton* dots = nullptr;
        for (QToolButton* b : props->view()->findChildren<QToolButton*>())
            if (b->text() == "..." && b->isVisible()) dots = b;
        if (dots) dots->click();
        settle();
        props->view()->closePersistentEditor(at);
        props->view()->setCurrentIndex({});
        settle();
        return dots != nullptr;
    };
    // Joins the titles of all visible notes dialogs, so a match with a single title also proves
    // that no second dialog is open.
    auto shown_notes = [] {
        std::string owners;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<qt_notes_dialog*>(w); d && d->isVisible())
                owners += d->windowTitle().toStdString() + "|";
        return owners;
    };
    select({0});
    ASSERT_TRUE(press_dots("Variables"));
    EXPECT_EQ(shown_notes(), "Notes for a|");
    select({1});
    ASSERT_TRUE(press_dots("Variables"));
    EXPECT_EQ(shown_notes(), "Notes for b|");
    ASSERT_TRUE(press_dots("Data"));
    EXPECT_EQ(shown_notes(), "Notes for Data|");
    EXPECT_EQ(asked(), "");

    select({0, 1});
    EXPECT_FALSE(press_dots("Variables"));
    // The dialog for the data is still open from before, so its unchanged title shows that nothing
    // new was opened.
    EXPECT_EQ(shown_notes(), "Notes for Data|");

    // The open dialog is closed first; otherwise the empty result expected below could not show
    // that the request was refused.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<qt_notes_dialog*>(w)) w->close();
    select({2});
    g_busy.busy = 1;  // a command started after the pane was filled
    props->open_notes_dialog(false);
    // Pending events are handled while the flag is still set, so an opening put off to the event
    // loop would meet it too.
    settle();
    g_busy.busy = 0;
    EXPECT_EQ(shown_notes(), "");
    EXPECT_EQ(asked(), "The dialog you have requested cannot be used while Orvex is busy.\n"
                       "Please try again when Orvex has finished processing the current command.|");
}

}  // namespace
