// The Properties pane: a selection of variables through the Variables
// pane, fields that differ, read-only fields, notes, the dataset's size,
// locking and stepping through the variables.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QStandardItem>
#include <QTableView>
#include <QTreeView>

#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/data/chars.h"
#include "tests/qt/panes_fixture.h"

namespace {

// Checks the pane through its item model, reading field text and enabled flags rather than pixels.
// Each test gets a fresh pair of panes that point at each other, starting unlocked. Commands or
// characteristics change the dataset, settle() runs before the panes are read, and a selection
// made in the variables view then reaches the properties pane, whose items the helpers look up by
// category and field name. The last two tests go through the preference store instead, where a
// second pane object must pick up what was stored.
class PropertiesPane : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        vars = new qt_variables_pane;
        props = new qt_properties_pane(true);
        vars->set_properties(props);
        props->set_variables_pane(vars);
        vars->show();
        props->show();
        // There is only a toggle, so the state is checked first; an unconditional call would lock
        // a pane that starts unlocked.
        if (props->locked()) props->toggle_lock();
    }
    void TearDown() override
    {
        // The panes hold pointers to each other, so both go together, with no event processing
        // between, and before the base fixture is torn down.
        delete vars;
        delete props;
        PaneTest::TearDown();
    }
    void select(std::initializer_list<int> rows)
    {
        // The loop below adds rows with Select, so rows left from an earlier call would otherwise
        // stay in. An empty list leaves nothing selected, and that empty selection is still sent.
        vars->view()->clearSelection();
        for (int r : rows)
            vars->view()->selectionModel()->select(vars->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        vars->send_selection_to_properties();
    }
    // The category and field must exist, because the returned item is used directly.
    QString value(const char* cat, const char* field) { return props->value_item(cat, field)->text(); }
    bool editable(const char* cat, const char* field) { return props->value_item(cat, field)->isEnabled(); }
    std::vector<std::string> notes(const char* cat)
    {
        std::vector<std::string> v;
        QStandardItem* n = props->notes_item(cat);
        // Column 0 holds the note's number and column 1 its text, so note 4 reads "4=fourth".
        for (int r = 0; r < n->rowCount(); r++)
            v.push_back((n->child(r, 0)->text() + "=" + n->child(r, 1)->text()).toStdString());
        return v;
    }
    qt_variables_pane* vars = nullptr;
    qt_properties_pane* props = nullptr;
};

TEST_F(PropertiesPane, SeveralVariablesShowTheirCountAndWhereTheyDiffer)
{
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("generate byte a = 1"), 0);
    ASSERT_EQ(run("generate byte b = 1"), 0);
    ASSERT_EQ(run("generate double c = 1"), 0);
    ASSERT_EQ(run("generate str5 s = \"x\""), 0);
    settle();
    select({0});
    EXPECT_EQ(value("Variables", "Name"), "a");
    EXPECT_EQ(value("Variables", "Type"), "byte");
    EXPECT_TRUE(editable("Variables", "Type"));
    // Rows 0 to 2 are byte, byte and double: one odd type is enough for the "different" text,
    // while the labels agree on being empty and show as empty.
    select({0, 1, 2});
    EXPECT_EQ(value("Variables", "Name"), "<3 selected>");
    EXPECT_FALSE(editable("Variables", "Name"));
    EXPECT_EQ(value("Variables", "Type"), "<different values>");
    EXPECT_EQ(value("Variables", "Format"), "<different values>");
    EXPECT_EQ(value("Variables", "Label"), "");
    // Differing numeric types can still be edited together; mixing in a string, as below, is what
    // makes the field read-only.
    EXPECT_TRUE(editable("Variables", "Type"));
    // A string and a numeric variable: Type, Format and Value Label are read-only.
    select({0, 3});
    EXPECT_FALSE(editable("Variables", "Type"));
    EXPECT_FALSE(editable("Variables", "Format"));
    EXPECT_FALSE(editable("Variables", "Value Label"));
    EXPECT_TRUE(editable("Variables", "Label"));
    select({});
    EXPECT_EQ(value("Variables", "Name"), "");
    EXPECT_FALSE(editable("Variables", "Label"));
}

TEST_F(PropertiesPane, NotesShowTheirNumbersAndAnAddRowUnlessLocked)
{
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("generate byte a = 1"), 0);
    // note0 holds the highest note number, not a note. Notes 2 and 3 are absent, so the list must
    // show stored numbers rather than row positions.
    ASSERT_EQ(char_set("a", "note0", "4"), 0);
    ASSERT_EQ(char_set("a", "note1", "first"), 0);
    ASSERT_EQ(char_set("a", "note4", "fourth"), 0);
    ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
    ASSERT_EQ(char_set("_dta", "note1", "about the data"), 0);
    settle();
    select({0});
    // The add row has no number, hence nothing before its "=".
    EXPECT_EQ(notes("Variables"), (std::vector<std::string>{"1=first", "4=fourth", "=<Add note>"}));
    props->refresh_data_node();
    EXPECT_EQ(notes("Data"), (std::vector<std::string>{"1=about the data", "=<Add note>"}));
    props->toggle_lock();
    // Read without selecting again: the lock itself must remove the add row.
    EXPECT_EQ(notes("Variables"), (std::vector<std::string>{"1=first", "4=fourth"}));
    EXPECT_FALSE(props->notes_item("Variables")->isEnabled());
}

TEST_F(PropertiesPane, TheDataCategoryShowsCountsAndSize)
{
    props->refresh_data_node();
    EXPECT_EQ(value("Data", "Size"), "");
    EXPECT_EQ(value("Data", "Filename"), "");
    // 10,000 observations of 2,400 bytes.
    ASSERT_EQ(run("set obs 10000"), 0);
    for (int i = 1; i <= 10; i++) ASSERT_EQ(run("generate str240 s" + std::to_string(i) + " = \"\""), 0);
    settle();
    // 10 variables x 240 bytes x 10,000 observations = 24,000,000 bytes; divided by 1,048,576 that
    // is 22.89.
    EXPECT_EQ(value("Data", "Size"), "22.89M");
    EXPECT_EQ(value("Data", "Variables"), "10");
    EXPECT_EQ(value("Data", "Observations"), "10,000");
    // the comma decimal setting: a comma before the decimals, points between groups
    ASSERT_EQ(run("set dp comma"), 0);
    props->refresh_data_node();
    EXPECT_EQ(value("Data", "Size"), "22,89M");
    EXPECT_EQ(value("Data", "Observations"), "10.000");
    ASSERT_EQ(run("set dp period"), 0);
    ASSERT_EQ(run("clear"), 0);
    ASSERT_EQ(run("set obs 7"), 0);
    for (int i = 1; i <= 100; i++) ASSERT_EQ(run("generate byte b" + std::to_string(i) + " = 1"), 0);
    settle();
    // 100 one-byte variables x 7 observations = 700 bytes, small enough to show without a unit.
    EXPECT_EQ(value("Data", "Size"), "700");
}

TEST_F(PropertiesPane, LockingGreysEveryFieldAndPreviousAndNextStep)
{
    ASSERT_EQ(run("set obs 1"), 0);
    for (const char* v : {"a", "b", "c"}) ASSERT_EQ(run(std::string("generate byte ") + v + " = 1"), 0);
    settle();
    // Unlike select(), this sends nothing by hand: moving the current row must update the
    // properties by itself.
    vars->view()->selectionModel()->setCurrentIndex(vars->table()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(value("Variables", "Name"), "a");
    EXPECT_FALSE(props->previous_action()->isEnabled());
    EXPECT_TRUE(props->next_action()->isEnabled());
    // Two steps go from a through b to c, the last variable, where Next has to switch off.
    props->next_action()->trigger();
    props->next_action()->trigger();
    EXPECT_EQ(value("Variables", "Name"), "c");
    EXPECT_FALSE(props->next_action()->isEnabled());
    EXPECT_TRUE(props->previous_action()->isEnabled());
    props->previous_action()->trigger();
    EXPECT_EQ(value("Variables", "Name"), "b");
    for (const char* f : {"Name", "Label", "Type", "Format", "Value Label"}) EXPECT_TRUE(editable("Variables", f)) << f;
    EXPECT_TRUE(editable("Data", "Label"));
    props->toggle_lock();
    for (const char* f : {"Name", "Label", "Type", "Format", "Value Label"}) EXPECT_FALSE(editable("Variables", f)) << f;
    EXPECT_FALSE(editable("Data", "Label"));
    EXPECT_FALSE(props->notes_item("Data")->isEnabled());
}

TEST_F(PropertiesPane, ExpandedNodesComeBackFromThePreferences)
{
    QTreeView* v = props->view();
    const QModelIndex notes = props->notes_item("Variables")->index();
    // Row 1 at the top level is the Data category.
    const QModelIndex data = props->items()->index(1, 0);
    EXPECT_TRUE(v->isExpanded(data));
    EXPECT_FALSE(v->isExpanded(notes));
    // Both nodes are flipped from their starting state, so a pane that merely opens with its
    // defaults cannot pass.
    v->setExpanded(notes, true);
    v->setExpanded(data, false);
    props->save_expand_state("OrvexWindow");
    qt_properties_pane other(true);
    other.load_expand_state("OrvexWindow");
    EXPECT_TRUE(other.view()->isExpanded(other.notes_item("Variables")->index()));
    EXPECT_FALSE(other.view()->isExpanded(other.items()->index(1, 0)));
}

TEST_F(PropertiesPane, AStoredDividerHoldsFromTheLoadOnBeforeThePaneIsShown)
{
    // The stored divider is the names column's share of the width in percent.
    ASSERT_EQ(gui_profile_set_int("OrvexWindow", "PROPPANE_DividerPosition", 30), 0);
    qt_properties_pane hidden(true);
    hidden.load_expand_state("OrvexWindow");
    EXPECT_EQ(hidden.divider(), 30);
    // Saved before the pane was ever shown (an exit with the pane closed),
    // the divider is written as it was read.
    ASSERT_EQ(gui_profile_set_int("OrvexWindow", "PROPPANE_DividerPosition", 77), 0);
    hidden.save_expand_state("OrvexWindow");
    // 77 was planted after the load, so finding 30 proves that the save wrote the loaded value.
    EXPECT_EQ(gui_profile_get_int("OrvexWindow", "PROPPANE_DividerPosition", 0), 30);
    // Shown, and sized again, the names column keeps its share of the width.
    for (int w : {400, 640}) {
        hidden.resize(w, 300);
        hidden.show();
        // The show and resize events must be handled before the viewport has its real width.
        QApplication::processEvents();
        const int width = hidden.view()->viewport()->width();
        ASSERT_GT(width, 0);
        // Whole-number division drops the fraction: a 395 pixel viewport gives 118.
        EXPECT_EQ(hidden.view()->header()->sectionSize(0), width * 30 / 100) << w;
    }
    // A divider the user drags is what the next save keeps.
    hidden.view()->header()->resizeSection(0, hidden.view()->viewport()->width() / 2);
    EXPECT_EQ(hidden.divider(), 50);
    hidden.save_expand_state("OrvexWindow");
    EXPECT_EQ(gui_profile_get_int("OrvexWindow", "PROPPANE_DividerPosition", 0), 50);
}

}  // namespace
