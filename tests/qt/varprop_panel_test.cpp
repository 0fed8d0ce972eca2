// The variable properties panel and the "Create Format" dialogs with the
// real interpreter: what the panel shows for a selection, the commands Apply
// queues (echoed, in order), the recast's loss-of-data question, refusals,
// Enter and Escape, and the format dialogs' start states and composing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "gui/qt/varmanager/format_dialogs.h"
#include "gui/qt/varmanager/varprop_panel.h"
#include "kernel/base/convert.h"
#include "kernel/data/chars.h"
#include "gui/models/panes/varlist_model.h"
#include "kernel/data/vartab.h"
#include "kernel/output/fmt_parse.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/varmanager_buttons.h"

namespace {

// The list's selection as the panel reads it, from the Variables model of
// the dataset in memory.
class dataset_source : public varprop_source {
public:
    // The model is made when the fixture object is constructed, before SetUp runs, so it starts
    // without the test variables. The source owns it and gives it back through the model's own ops
    // table.
    dataset_source() : m(vl_create()) {}
    ~dataset_source() override { m->ops.vl_destroy(&m); }
    // Rows are handed out in the order of these names, not in dataset order, and a name the model
    // does not hold yields no row.
    std::vector<std::string> selected;
    // Net sum of the deltas received, so Next and Previous clicks cancel out.
    int steps = 0;
    std::vector<varprop_row> varprop_selected_rows() const override
    {
        // Commands run since the last call may have added or changed variables, so the model is
        // refreshed before any row is read. The method can be const because only the object behind
        // the pointer changes.
        m->ops.vl_refresh(m);
        std::vector<varprop_row> rows;
        for (const std::string& n : selected)
            for (int r = 0; r < m->ops.vl_row_count(m); r++) {
                if (n != m->ops.vl_name(m, r)) continue;
                int len = 0;
                // The characteristic note0 holds the number of notes as text. A missing or empty
                // one counts as 0, which the panel shows as "No notes".
                const char* notes = char_find(n.c_str(), "note0", &len);
                rows.push_back({false, n, m->ops.vl_label(m, r), m->ops.vl_type(m, r), m->ops.vl_format(m, r),
                                m->ops.vl_value_label(m, r), notes && *notes ? atoi(notes) : 0});
            }
        return rows;
    }
    void varprop_step(int delta) override { steps += delta; }
    // The interface demands these two, but the tests here never depend on what they open, so they
    // do nothing.
    void varprop_manage_value_labels() override {}
    void varprop_manage_notes(const std::string&) override {}
    varlist_model* m;
};

class VarpropPanelWindow : public PaneTest {
protected:
    // Leaves one variable of each kind the tests need: price, a labelled float; cost, a double
    // with whole values; and make, a str12. A failed ASSERT returns early and gtest then skips the
    // test body.
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_EQ(run("set obs 2"), 0);
        ASSERT_EQ(run("generate float price = 1.5"), 0);
        ASSERT_EQ(run("generate double cost = 2"), 0);
        ASSERT_EQ(run("generate str12 make = \"a\""), 0);
        ASSERT_EQ(run("_label variable price \"Price\""), 0);
        panel = new qt_varprop_panel;
        panel->show();
    }
    void TearDown() override
    {
        // The panel was handed a pointer to src. It goes here, while src, a member of the fixture,
        // is still alive.
        delete panel;
        PaneTest::TearDown();
    }
    // Filling again also discards edits not yet applied, so a test can call this to start over on
    // the same variable.
    void select(std::vector<std::string> names)
    {
        src.selected = std::move(names);
        panel->fill(&src);
    }
    bool on(int c)
    {
        // Controls that are not buttons have accessors of their own; any other id is looked up as
        // a button. The casts give the branches one common type. isEnabled() is also false when a
        // parent is disabled.
        QWidget* w = c == VARPROP_C_NAME     ? (QWidget*)panel->name_edit()
                     : c == VARPROP_C_LABEL  ? (QWidget*)panel->label_edit()
                     : c == VARPROP_C_TYPE   ? (QWidget*)panel->type_combo()
                     : c == VARPROP_C_FORMAT ? (QWidget*)panel->format_edit()
                     : c == VARPROP_C_VLABEL ? (QWidget*)panel->vlabel_combo()
                     : c == VARPROP_C_NOTES  ? (QWidget*)panel->notes_edit()
                                             : (QWidget*)panel_button(panel, c);
        return w->isEnabled();
    }
    static void type_into(QLineEdit* e, const char* text)
    {
        // With everything selected, the first key replaces the old text. Real key events are used
        // because setText() would not emit textEdited and so would not pass for a user's edit.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void type_into(QComboBox* c, const char* text)
    {
        // lineEdit() is null unless the combo box is editable, so this overload suits only the
        // editable ones.
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), text);
    }
    // Stays null if SetUp stops early; TearDown still runs then, and deleting null does nothing.
    qt_varprop_panel* panel = nullptr;
    dataset_source src;
};

TEST_F(VarpropPanelWindow, FillShowsTheSelectionAndEnablesByKind)
{
    select({});
    // With no row to show, every control is off. The id is printed so that a failure tells which
    // one was left on.
    for (int c = 0; c < VARPROP_C_COUNT; c++) EXPECT_FALSE(on(c)) << c;

    select({"price"});
    EXPECT_EQ(panel->name_edit()->text(), "price");
    EXPECT_EQ(panel->label_edit()->text(), "Price");
    EXPECT_EQ(panel->type_combo()->currentText(), "float");
    EXPECT_EQ(panel->notes_edit()->text(), "No notes");
    EXPECT_TRUE(on(VARPROP_C_NAME) && on(VARPROP_C_CREATE) && on(VARPROP_C_VLABEL));
    // A false "or" checks that both are off: filling the panel must not count as an edit.
    EXPECT_FALSE(on(VARPROP_C_APPLY) || on(VARPROP_C_RESET));
    EXPECT_EQ(panel->name_edit()->maxLength(), 32);
    EXPECT_EQ(panel->label_edit()->maxLength(), 80);
    EXPECT_EQ(panel_button(panel, VARPROP_C_CREATE)->toolTip(), "Create Format");

    // An edit enables Apply and Reset; Reset refills.
    type_into(panel->label_edit(), "Unit price");
    EXPECT_TRUE(on(VARPROP_C_APPLY) && on(VARPROP_C_RESET));
    QTest::mouseClick(panel_button(panel, VARPROP_C_RESET), Qt::LeftButton);
    EXPECT_EQ(panel->label_edit()->text(), "Price");
    EXPECT_FALSE(on(VARPROP_C_APPLY));

    // One numeric and one string variable: whatever belongs to a single variable is off, and the
    // name box shows the count instead of a name.
    select({"price", "make"});
    EXPECT_EQ(panel->name_edit()->text(), "<2 variables selected>");
    EXPECT_FALSE(on(VARPROP_C_NAME) || on(VARPROP_C_TYPE) || on(VARPROP_C_FORMAT) || on(VARPROP_C_CREATE));
    EXPECT_FALSE(on(VARPROP_C_VLABEL) || on(VARPROP_C_VLABEL_MANAGE));

    // Busy: everything off, the texts kept.
    select({"price"});
    panel->set_enabled(false);
    for (int c = 0; c < VARPROP_C_COUNT; c++) EXPECT_FALSE(on(c)) << c;
    EXPECT_EQ(panel->name_edit()->text(), "price");
    // Leaving the busy state brings the controls back without another fill.
    panel->set_enabled(true);
    EXPECT_TRUE(on(VARPROP_C_NAME));
}

TEST_F(VarpropPanelWindow, ApplyQueuesTheCommandsEchoedInOrder)
{
    select({"price"});
    // The name is typed first on purpose: the queue's order must come from the panel and not from
    // the order of the edits.
    type_into(panel->name_edit(), "unitcost");
    type_into(panel->label_edit(), "Cost $5");
    type_into(panel->type_combo(), "double");
    type_into(panel->format_edit(), "%9.2f");
    QTest::mouseClick(panel_button(panel, VARPROP_C_APPLY), Qt::LeftButton);
    // The rename comes last because the lines before it still address the variable as price. The
    // dollar sign is queued with a backslash so that $5 is not expanded as a macro, and each
    // command ends in a carriage return.
    EXPECT_EQ(queued(),
              "label variable price `\"Cost \\$5\"'\rrecast double price\rformat %9.2f price\rrename price unitcost\r");
    EXPECT_EQ(asked(), "");

    // Nothing changed: nothing queued.
    select({"cost"});
    // True means "not refused", even with nothing to do. The empty queue below also shows that
    // queued() takes out what it returns; otherwise the first four commands would still be there.
    EXPECT_TRUE(panel->apply());
    EXPECT_EQ(queued(), "");
}

TEST_F(VarpropPanelWindow, TheQueuedLinesRunAndStoreWhatWasTyped)
{
    select({"price"});
    type_into(panel->label_edit(), "Cost $5 `x'");
    ASSERT_TRUE(panel->apply());
    std::string line = queued();
    ASSERT_FALSE(line.empty());
    // Drops the closing carriage return, which stands for the Enter key and is not part of the
    // command. The check above matters, since pop_back() on an empty string is undefined.
    line.pop_back();
    // Starts at a value that is not success, so a call that never sets it fails the check.
    int rc = -1;
    ASSERT_TRUE(kern_run_command_now(line.c_str(), &rc, 0));
    ASSERT_EQ(rc, 0);
    char buf[VAR_LABEL_MAX + 1];
    // Both $5 and `x' are macro references to the interpreter. Getting them back unchanged shows
    // that the quoting survives a real run, not only that the line looks right.
    EXPECT_STREQ(var_label_get(var_find_exact("price"), buf), "Cost $5 `x'");
}

TEST_F(VarpropPanelWindow, ARecastIsQueuedAfterItsDryRun)
{
    // Every value of cost fits a byte: the dry run of the shipped recast
    // answers 0, the command stands as built and nothing is asked (the
    // question itself is tested with the unit tests).
    select({"cost"});
    type_into(panel->type_combo(), "byte");
    EXPECT_TRUE(panel->apply());
    EXPECT_EQ(asked(), "");
    EXPECT_EQ(queued(), "recast byte cost\r");
}

TEST_F(VarpropPanelWindow, RefusalsQueueNothingAndKeepTheEdits)
{
    select({"price"});
    type_into(panel->name_edit(), "cost");
    type_into(panel->label_edit(), "New");
    // One bad field refuses the whole set: the new label is valid, yet it is not queued either.
    EXPECT_FALSE(panel->apply());
    EXPECT_EQ(asked(), "Invalid variable name specified. Variable name already exists.|");
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(panel->name_edit()->text(), "cost");

    // Messages pile up in asked(), each closed by a bar, until a test clears them.
    asked().clear();
    select({"price"});
    // The same text, str0, is refused for both kinds; the variable's present type decides the
    // message, numeric for price and string for make.
    type_into(panel->type_combo(), "str0");
    EXPECT_FALSE(panel->apply());
    EXPECT_EQ(asked(), "Invalid numeric type.|");

    asked().clear();
    select({"make"});
    type_into(panel->type_combo(), "str0");
    EXPECT_FALSE(panel->apply());
    EXPECT_EQ(asked(), "Invalid string type.|");
}

TEST_F(VarpropPanelWindow, EnterAppliesAndEscapeChangesNothing)
{
    select({"price"});
    type_into(panel->format_edit(), "%8.3f");
    // The key goes to the panel itself, not to the edit box. The typed format stays pending, which
    // is why Return can still apply it.
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(panel->format_edit()->text(), "%8.3f");
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(queued(), "format %8.3f price\r");
}

TEST_F(VarpropPanelWindow, StepsAndCreateFormat)
{
    select({"price"});
    QTest::mouseClick(panel_button(panel, VARPROP_C_NEXT), Qt::LeftButton);
    QTest::mouseClick(panel_button(panel, VARPROP_C_NEXT), Qt::LeftButton);
    QTest::mouseClick(panel_button(panel, VARPROP_C_PREV), Qt::LeftButton);
    // Two steps forward and one back: 1 + 1 - 1 = 1.
    EXPECT_EQ(src.steps, 1);

    // Create... opens the numeric builder on the current format; OK puts
    // its text into Format, not yet applied.
    std::string seen;
    // The timer must be set before the click, because the click does not return until the modal
    // dialog closes; the lambda runs inside the dialog's own event loop. If another window is
    // active, seen stays empty.
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<qt_varprop_format_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = d->field()->text().toStdString();
        d->radio(FMTB_FIXED)->click();
        d->accept();
    });
    QTest::mouseClick(panel_button(panel, VARPROP_C_CREATE), Qt::LeftButton);
    EXPECT_EQ(seen, "%9.0g");
    // Only the letter changes, from g to f; width 9 and 0 decimals come from the format the dialog
    // opened on.
    EXPECT_EQ(panel->format_edit()->text(), "%9.0f");
    EXPECT_TRUE(on(VARPROP_C_APPLY));
    EXPECT_EQ(queued(), "");

    // For strings, the string builder.
    select({"make"});
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<qt_varprop_format_str_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        d->justification()->setCurrentIndex(1);
        d->accept();
    });
    QTest::mouseClick(panel_button(panel, VARPROP_C_CREATE), Qt::LeftButton);
    EXPECT_EQ(panel->format_edit()->text(), "%12s");
}

// ---- the format dialogs ----

class FormatDialogs : public PaneTest {};

TEST_F(FormatDialogs, NumericDialogOpensOnTheCurrentFormat)
{
    // The last argument is the capacity of the result, which may hold one character less: 79 here.
    qt_varprop_format_dlg g(fmt_kind("%9.0g"), "%9.0g", 80);
    EXPECT_EQ(g.type_list()->currentRow(), FMTB_NUMERIC);
    EXPECT_TRUE(g.radio(FMTB_GENERAL)->isChecked());
    EXPECT_EQ(g.width_spin()->value(), 9);
    EXPECT_EQ(g.decimals_spin()->value(), 0);
    EXPECT_EQ(g.justification()->currentText(), "Right-justified");
    EXPECT_EQ(g.field()->text(), "%9.0g");
    EXPECT_FALSE(g.field()->isEnabled());

    // Each part sets one control: "-" left-justifies, 12 is the width, 3 the decimals, f picks
    // Fixed and the final c turns on commas.
    qt_varprop_format_dlg f(fmt_kind("%-12.3fc"), "%-12.3fc", 80);
    EXPECT_TRUE(f.radio(FMTB_FIXED)->isChecked());
    EXPECT_EQ(f.width_spin()->value(), 12);
    EXPECT_EQ(f.decimals_spin()->value(), 3);
    EXPECT_TRUE(f.commas_box()->isChecked());
    EXPECT_EQ(f.justification()->currentText(), "Left-justified");

    // A date format with a layout of its own opens customized, with the text kept as given.
    qt_varprop_format_dlg d(fmt_kind("%tdCCYY/NN/DD"), "%tdCCYY/NN/DD", 80);
    EXPECT_EQ(d.type_list()->currentItem()->text(), "Daily");
    EXPECT_TRUE(d.customize_box()->isChecked());
    EXPECT_TRUE(d.field()->isEnabled());
    EXPECT_EQ(d.field()->text(), "%tdCCYY/NN/DD");

    // What follows %tb is the calendar's name. With no colon and layout after it, the first sample
    // is selected.
    qt_varprop_format_dlg b(fmt_kind("%tbmycal"), "%tbmycal", 80);
    EXPECT_EQ(b.type_list()->currentItem()->text(), "Business date");
    EXPECT_EQ(b.calendar()->currentText(), "mycal");
    EXPECT_EQ(b.sample_list()->currentRow(), 0);
    EXPECT_EQ(b.field()->text(), "%tbmycal");
}

TEST_F(FormatDialogs, ControlsComposeTheField)
{
    qt_varprop_format_dlg d(fmt_kind("%9.0g"), "%9.0g", 80);
    // Needed for the isVisible() checks: a child of a window that is not shown never counts as
    // visible.
    d.show();
    d.radio(FMTB_FIXED)->click();
    d.zeros_box()->setChecked(true);
    d.commas_box()->setChecked(true);
    // The zero option goes in front of the width and the comma option to the very end, giving
    // %09.0fc.
    EXPECT_EQ(d.field()->text(), "%09.0fc");
    // Exponential drops the comma and zero options.
    d.radio(FMTB_EXPONENTIAL)->click();
    EXPECT_FALSE(d.commas_box()->isVisible() || d.commas_box()->isEnabled());
    EXPECT_FALSE(d.zeros_box()->isVisible() || d.zeros_box()->isEnabled());
    EXPECT_EQ(d.field()->text(), "%9.0e");
    // Decimals at the width raise the width.
    d.decimals_spin()->setValue(9);
    EXPECT_EQ(d.width_spin()->value(), 10);
    EXPECT_EQ(d.field()->text(), "%10.9e");

    // Dates: the samples list replaces the numeric group; Business date hides
    // Justification and never composes a "-".
    d.justification()->setCurrentIndex(0);
    d.type_list()->setCurrentRow(FMTB_DAILY);
    EXPECT_TRUE(d.sample_list()->isVisible());
    EXPECT_FALSE(d.radio(FMTB_GENERAL)->isVisible());
    EXPECT_EQ(d.field()->text(), "%-td");
    d.sample_list()->setCurrentRow(4);
    EXPECT_EQ(d.field()->text(), "%-tdMonth_dd,_CCYY");
    d.type_list()->setCurrentRow(FMTB_BUSINESS);
    EXPECT_FALSE(d.justification()->isVisible());
    EXPECT_TRUE(d.calendar()->isVisible());
    d.calendar()->setEditText("mycal");
    d.sample_list()->setCurrentRow(7);
    // The name, a colon and the sample's layout. The "-" is left out although Justification, now
    // hidden, still holds index 0.
    EXPECT_EQ(d.field()->text(), "%tbmycal:CCYY-NN-DD");
    d.type_list()->setCurrentRow(FMTB_CLOCK);
    EXPECT_TRUE(d.leap_box()->isVisible());
    d.leap_box()->setChecked(true);
    // The "-" returns with a type that allows it, the business layout is gone, and the leap second
    // box turns the small c into a capital.
    EXPECT_EQ(d.field()->text(), "%-tC");

    // Customize opens the field; OK hands back what it holds.
    d.customize_box()->setChecked(true);
    EXPECT_TRUE(d.field()->isEnabled());
    d.field()->clear();
    QTest::keyClicks(d.field(), "%tcHH:MM");
    d.accept();
    // The typed text wins over the controls: the leap second box is still checked, yet the small c
    // stays.
    EXPECT_EQ(d.result(), "%tcHH:MM");
}

TEST_F(FormatDialogs, StringDialog)
{
    qt_varprop_format_str_dlg s("%~10s", 80);
    EXPECT_EQ(s.justification()->currentText(), "Left-justified");
    EXPECT_EQ(s.width_spin()->value(), 10);
    // The dialog opens left-justified for the centring mark "~", so the composed text already
    // differs from the format passed in.
    EXPECT_EQ(s.field()->text(), "%-10s");
    EXPECT_FALSE(s.field()->isEnabled());
    s.justification()->setCurrentIndex(1);
    s.width_spin()->setValue(20);
    EXPECT_EQ(s.field()->text(), "%20s");

    // The result holds at most capacity - 1 characters.
    qt_varprop_format_str_dlg small("%20s", 4);
    // A capacity of 4 leaves 3 characters, so %20s is cut to %20 and not refused.
    small.accept();
    EXPECT_EQ(small.result(), "%20");
}

}  // namespace
