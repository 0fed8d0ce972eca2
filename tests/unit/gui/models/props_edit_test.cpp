// The Properties pane's edits: the commands each field's edit becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/panes/props_model.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

int g_props_boxes = 0;
int props_edit_task(gui_task*)
{
    g_props_boxes++;
    return GUI_ID_OK;
}

// The front end table lives in the fixture object itself, so it stays valid from the install in
// SetUp until TearDown has uninstalled it.
class PropsEdit : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // Start from an empty table, so the message box is the one hook set.
        fe_ = gui_frontend{};
        fe_.task_dialog = props_edit_task;
        gui_frontend_install(&fe_);
        g_props_boxes = 0;
        for (const char* n : {"a", "b", "c"}) add_var(n, ST_FLOAT);
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        SyntaxTest::TearDown();
    }
    std::vector<std::string> edit(int field, std::vector<std::string> names, const char* shown, const char* text,
                                  int item = 0, int want = 0)
    {
        props_edit e{field, std::move(names), shown, text, false, item};
        // The seeded line proves that the model clears the list itself: a refusal that left it
        // alone would return "stale" instead of nothing.
        std::vector<std::string> lines{"stale"};
        EXPECT_EQ(props_edit_commands(e, &lines), want) << text;
        return lines;
    }
    gui_frontend fe_{};
};

using lines = std::vector<std::string>;

TEST_F(PropsEdit, EachFieldBecomesItsCommands)
{
    // Labels: one command per variable, in selection order.
    EXPECT_EQ(edit(PROPS_EDIT_LABEL, {"c", "a", "b"}, "<different values>", "Unit cost"),
              (lines{"label variable c \"Unit cost\"", "label variable a \"Unit cost\"",
                     "label variable b \"Unit cost\""}));
    // "<None>" stands for no value label and is written as a dot. Where no label was shown to
    // begin with, as in the next case, it is no change and gives no command.
    EXPECT_EQ(edit(PROPS_EDIT_VLABEL, {"a", "b"}, "lab", "<None>"), (lines{"label values a b ."}));
    EXPECT_EQ(edit(PROPS_EDIT_VLABEL, {"a", "b"}, "", "<None>"), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_VLABEL, {"a"}, "", "origin"), (lines{"label values a origin"}));
    EXPECT_EQ(edit(PROPS_EDIT_NAME, {"a"}, "a", "a"), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_NAME, {"a"}, "a", "z"), (lines{"rename a z"}));
    EXPECT_EQ(edit(PROPS_EDIT_FORMAT, {"a", "b"}, "%9.0g", "%8.2f"), (lines{"format %8.2f a b"}));
    EXPECT_EQ(edit(PROPS_EDIT_DATA_LABEL, {}, "Survey", "Survey"), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_DATA_LABEL, {}, "Survey", "Cost $5"), (lines{"label data `\"Cost \\$5\"'"}));
    EXPECT_EQ(g_props_boxes, 0);
}

TEST_F(PropsEdit, NoteRowsBecomeNotesCommands)
{
    // The item number carries the note number as an offset from its base, so base + 2 is note 2.
    // Emptying an existing note drops it, while an empty text in the add row does nothing.
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {"a"}, "", "", PROPS_NOTE_ITEM_VAR + 2), (lines{"notes drop a in 2"}));
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {"a"}, "", "checked", PROPS_NOTE_ITEM_VAR + 1),
              (lines{"notes replace a in 1: checked"}));
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {"a"}, "", "new one", PROPS_ADD_ITEM_VAR), (lines{"notes a : new one"}));
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {"a"}, "", "", PROPS_ADD_ITEM_VAR), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {}, "", "", PROPS_NOTE_ITEM_DATA + 3), (lines{"notes drop _dta in 3"}));
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {}, "", "x", PROPS_NOTE_ITEM_DATA + 1), (lines{"notes replace _dta in 1: x"}));
    // A line break cannot end the line, and macros are not expanded.
    EXPECT_EQ(edit(PROPS_EDIT_NOTE, {}, "", "costs $5\ndrop _all", PROPS_ADD_ITEM_DATA),
              (lines{"notes _dta : costs \\$5 drop _all"}));
}

TEST_F(PropsEdit, RefusalsQueueNothing)
{
    // The four refusals are a string format on a numeric variable, a name already taken, a text
    // holding the quote pair that would close the compound quotes, and a string type for a float.
    // Each raises one box.
    EXPECT_EQ(edit(PROPS_EDIT_FORMAT, {"a"}, "%9.0g", "%10s", 0, 1), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_NAME, {"a"}, "a", "b", 0, 1), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_LABEL, {"a", "b"}, "", "x\"'y", 0, 1), lines{});
    EXPECT_EQ(edit(PROPS_EDIT_TYPE, {"a"}, "float", "str5", 0, 1), lines{});
    EXPECT_EQ(g_props_boxes, 4);
}

}  // namespace
