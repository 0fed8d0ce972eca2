// The kind-specific state of the dialog window layer: rows of list and combo
// windows with their search and selections, check states, text limits and
// the password display, and what a back end is told about them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"

namespace {

// Entries take three forms: "n" and a code for a notification, "op:index" for a row operation, and
// "sel" for a tree selection change. Tests compare the whole vector, so a repeated, missing or
// reordered entry fails them.
std::vector<std::string> g_seen;  // notifications and item operations observed

// Stands in for the box's procedure and logs only command messages, so creating windows or moving
// the focus leaves no entry.
intptr_t parent_proc(dlgw_handle, int msg, intptr_t a, intptr_t)
{
    // The notification code sits above the low 16 bits of a, which hold the child id. Code 1 from
    // id 100 is 65636, and shifting right by 16 gives 1, logged as "n1". The cast makes the shift
    // unsigned.
    if (msg == DLGW_M_COMMAND) g_seen.push_back("n" + std::to_string((uintptr_t)a >> 16));
    return 0;
}

class DlgwItemsTest : public ::testing::Test {
protected:
    dlgw_handle box_ = 0;
    void SetUp() override
    {
        dlgw_reset();
        g_seen.clear();
        box_ = dlgw_create(DLGW_BOX, "t", "box", 0, {0, 0, 300, 300}, 0, 0, parent_proc, nullptr);
    }
    void TearDown() override
    {
        // The hook is global and outlives the test, so it is dropped before the reset; nothing the
        // reset does can then reach a test's lambda.
        g_dlgw_hooks.item_changed = nullptr;
        dlgw_reset();
    }
    // Makes a list in box_ with rows 0 Apple, 1 apricot, 2 Banana and 3 APPLE. The mixed case and
    // the repeated word are what the search test relies on. Flags are set before the rows are
    // added.
    dlgw_handle list(int flags = 0)
    {
        dlgw_handle h = dlgw_create(DLGW_LIST, "ListBox", "", DLGW_S_CHILD, {0, 0, 100, 100}, box_, 100,
                                    dlgw_list_proc, nullptr);
        dlgw_set_flags(h, flags);
        for (const char* t : {"Apple", "apricot", "Banana", "APPLE"}) dlgw_item_add(h, t);
        return h;
    }
};

}  // namespace

TEST_F(DlgwItemsTest, SearchIsByPrefixOrWholeTextFromAfterTheStartWrapping)
{
    dlgw_handle h = list();
    // start is the row before the first one examined, so -1 begins at the top. From 1, "ap" passes
    // Banana and matches APPLE at 3, since case is ignored; from 3 it wraps to 0. "Ban" is no
    // whole row, so the exact search gives -1. Empty text matches the first row, and a start of 99
    // still searches the list.
    struct row {
        int start;
        const char* text;
        bool exact;
        int found;
    } rows[] = {
        {-1, "ap", false, 0},    {0, "ap", false, 1},     {1, "ap", false, 3},
        {3, "ap", false, 0},     {0, "apple", true, 3},   {3, "apple", true, 0},
        {-1, "banana", true, 2}, {-1, "Ban", true, -1},   {-1, "cherry", false, -1},
        {-1, "", false, 0},      {99, "b", false, 2},
    };
    for (const row& r : rows) EXPECT_EQ(dlgw_item_find(h, r.start, r.text, r.exact), r.found) << r.text << " " << r.start;
    // Handle 0 names no window and gives the same -1 as a search without a match.
    EXPECT_EQ(dlgw_item_find(0, -1, "a", false), -1);
}

TEST_F(DlgwItemsTest, SelectionsOfSingleAndMultiSelectionLists)
{
    dlgw_handle one = list();
    EXPECT_EQ(dlgw_item_cursel(one), -1);
    EXPECT_TRUE(dlgw_item_select(one, 2));
    // The list has rows 0 to 3, so 4 is refused, and the earlier selection of row 2 must survive
    // the refusal.
    EXPECT_FALSE(dlgw_item_select(one, 4));
    EXPECT_EQ(dlgw_item_selection(one), std::vector<int>{2});
    // Deleting a row before the selection moves it up; deleting it clears it.
    EXPECT_TRUE(dlgw_item_delete(one, 0));
    EXPECT_EQ(dlgw_item_cursel(one), 1);
    EXPECT_STREQ(dlgw_item_text(one, 1), "Banana");
    // Banana is now both row 1 and the selection, so nothing stays selected, and the selection
    // does not pass to a neighbour.
    EXPECT_TRUE(dlgw_item_delete(one, 1));
    EXPECT_EQ(dlgw_item_cursel(one), -1);
    EXPECT_FALSE(dlgw_item_delete(one, 7));
    // A multi-selection list toggles rows on clicks and tells its parent.
    dlgw_handle many = list(DLGW_F_MULTISEL);
    dlgw_list_click(many, 0);
    dlgw_list_click(many, 2);
    dlgw_list_click(many, 0);
    dlgw_list_click(many, 3);
    // The second click on row 0 takes it out again: {0}, {0, 2}, {2}, then {2, 3}.
    EXPECT_EQ(dlgw_item_selection(many), (std::vector<int>{2, 3}));
    // One entry per click, including the click that deselects. The selections and deletions made
    // by call on the first list add nothing, so only clicks notify.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"n1", "n1", "n1", "n1"}));
    // Selecting by call replaces the whole set even in a multi-selection list: {2, 3} becomes {1},
    // not {1, 2, 3}.
    dlgw_item_select(many, 1);
    EXPECT_EQ(dlgw_item_selection(many), std::vector<int>{1});
    // A disabled list takes no click.
    dlgw_enable(many, false);
    dlgw_list_click(many, 0);
    EXPECT_EQ(dlgw_item_selection(many), std::vector<int>{1});
}

TEST_F(DlgwItemsTest, TheBackEndIsToldOfEveryRowChange)
{
    static std::vector<std::string>* seen;
    seen = &g_seen;
    g_dlgw_hooks.item_changed = [](dlgw_handle, int op, int index) {
        seen->push_back(std::to_string(op) + ":" + std::to_string(index));
    };
    // The hook is already in place here, so the four additions made by list() are logged too.
    dlgw_handle h = list();
    dlgw_item_delete(h, 1);
    dlgw_item_clear(h);
    // Clearing is reported as one operation 3 with index -1, not as a deletion for each of the
    // three rows still there.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"1:0", "1:1", "1:2", "1:3", "2:1", "3:-1"}));
    EXPECT_EQ(dlgw_item_count(h), 0);
}

TEST_F(DlgwItemsTest, ComboPicksShowTheRowInTheEditFieldWithoutAnEditChange)
{
    dlgw_handle combo = dlgw_create(DLGW_CONTROL, "ComboBox", "", DLGW_S_CHILD, {0, 0, 100, 100}, box_, 101,
                                    dlgw_combo_proc, nullptr);
    dlgw_handle edit = dlgw_create(DLGW_EDIT, "Edit", "", DLGW_S_CHILD, {0, 0, 100, 20}, combo, 101,
                                   dlgw_edit_proc, nullptr);
    // The combo box finds its edit field through this property; being its child is not enough, as
    // the end of the test shows by setting it to 0.
    dlgw_set_prop(combo, "edit", (int64_t)edit);
    dlgw_item_add(combo, "one");
    dlgw_item_add(combo, "two");
    dlgw_combo_pick(combo, 1);
    EXPECT_EQ(dlgw_combo_text(combo), "two");
    EXPECT_EQ(g_seen, std::vector<std::string>{"n1"});
    // Typing is an edit change of the combo box.
    dlgw_set_focus(edit);
    dlgw_type_key(edit, 'X', 0, 'x');
    EXPECT_EQ(dlgw_combo_text(combo), "twox");
    // The edit field notifies its parent, the combo box, yet the entry is logged by the box's
    // procedure, so the combo box passes the change on as its own code 5.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"n1", "n5"}));
    dlgw_combo_set_text(combo, "set");
    EXPECT_EQ(g_seen.size(), 2u);
    // Without an edit field the text is the selected row's.
    dlgw_set_prop(combo, "edit", 0);
    // Row 1 is still selected: neither typing "twox" nor setting "set" changed the selection.
    EXPECT_EQ(dlgw_combo_text(combo), "two");
}

TEST_F(DlgwItemsTest, EditLimitsBackspaceAndPasswordDisplay)
{
    dlgw_handle e = dlgw_create(DLGW_EDIT, "Edit", "", DLGW_S_CHILD, {0, 0, 100, 20}, box_, 102, dlgw_edit_proc,
                                nullptr);
    dlgw_set_text_limit(e, 3);
    // The first three characters fill the limit; "d" is dropped with a single beep.
    for (char c : std::string("abcd")) dlgw_type_key(e, c, 0, c);
    EXPECT_STREQ(dlgw_text(e), "abc");
    EXPECT_EQ(dlgw_beep_count(), 1);
    // A program's text is not cut by the limit; backspace deletes before the caret.
    dlgw_set_text(e, "longer");
    dlgw_type_key(e, DLGW_VK_BACK, 0, DLGW_VK_BACK);
    EXPECT_STREQ(dlgw_text(e), "longe");
    // The end of the range is exclusive: 1 to 3 in "longe" covers "on", and backspace removes just
    // that, leaving "lge".
    dlgw_set_selection(e, 1, 3);
    dlgw_type_key(e, DLGW_VK_BACK, 0, DLGW_VK_BACK);
    EXPECT_STREQ(dlgw_text(e), "lge");
    dlgw_set_flags(e, DLGW_F_READONLY);
    dlgw_type_key(e, 'z', 0, 'z');
    EXPECT_STREQ(dlgw_text(e), "lge");
}

TEST_F(DlgwItemsTest, CheckStatesGoThroughTheProcedure)
{
    static int checks;
    // The static counter keeps its value if the test is repeated in one process, so it is zeroed
    // here.
    checks = 0;
    dlgw_handle b = dlgw_create(DLGW_BUTTON, "Button", "", DLGW_S_CHILD, {0, 0, 10, 10}, box_, 103,
                                [](dlgw_handle h, int msg, intptr_t a, intptr_t x) -> intptr_t {
                                    // Counts the message and then hands it to the button
                                    // procedure, so the test sees both that the setter sends a
                                    // message and that the state is stored.
                                    if (msg == DLGW_M_SETCHECK) ++checks;
                                    return dlgw_button_proc(h, msg, a, x);
                                },
                                nullptr);
    dlgw_set_check(b, DLGW_CHECK_ON);
    EXPECT_EQ(dlgw_check(b), DLGW_CHECK_ON);
    dlgw_set_check(b, DLGW_CHECK_MIXED);
    EXPECT_EQ(dlgw_check(b), DLGW_CHECK_MIXED);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(dlgw_check(0), DLGW_CHECK_OFF);
}

TEST_F(DlgwItemsTest, TreeRowsKeepDisplayOrderParentsAndData)
{
    static std::vector<std::string>* seen;
    seen = &g_seen;
    g_dlgw_hooks.item_changed = [](dlgw_handle, int op, int index) {
        seen->push_back(std::to_string(op) + ":" + std::to_string(index));
    };
    auto tree_parent = [](dlgw_handle, int msg, intptr_t a, intptr_t) -> intptr_t {
        if (msg == DLGW_M_NOTIFY && a == DLGW_N_TREE_SELCHANGED) seen->push_back("sel");
        return 0;
    };
    // Replaces parent_proc on the box, because a tree reports through notify messages rather than
    // the command messages parent_proc logs.
    dlgw_subclass(box_, tree_parent);
    dlgw_handle t = dlgw_create(DLGW_TREE, "SysTreeView32", "", DLGW_S_CHILD, {0, 0, 100, 100}, box_, 10018,
                                nullptr, nullptr);
    // Arguments are the parent's row (-1 for a root), the text and the data value. The result is
    // the row's position at that moment, not a lasting id: later insertions above it shift it.
    int ops = dlgw_tree_insert(t, -1, "Operators", 1);
    int funcs = dlgw_tree_insert(t, -1, "Functions", 6);
    int arith = dlgw_tree_insert(t, ops, "Arithmetic", 2);
    // A child of the first root row goes after its subtree, before the next root row.
    int logic = dlgw_tree_insert(t, ops, "Logical", 3);
    // Row 9 does not exist, so the insertion is refused and the count stays at four.
    EXPECT_EQ(dlgw_tree_insert(t, 9, "x", 0), DLGW_ITEM_ERR);
    ASSERT_EQ(dlgw_item_count(t), 4);
    const char* order[] = {"Operators", "Arithmetic", "Logical", "Functions"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(dlgw_item_text(t, i), order[i]);
    EXPECT_EQ(ops, 0);
    EXPECT_EQ(arith, 1);
    EXPECT_EQ(logic, 2);
    EXPECT_EQ(funcs, 1);  // its index when it was added; it has moved down since
    EXPECT_EQ(dlgw_tree_parent(t, 2), 0);
    EXPECT_EQ(dlgw_tree_parent(t, 3), -1);
    // The data value 6 travelled with Functions from row 1 to row 3.
    EXPECT_EQ(dlgw_tree_data(t, 3), 6);
    EXPECT_EQ(dlgw_tree_data(t, 2), 3);
    // Selecting notifies the parent once per change; deleting a row lifts its children.
    g_seen.clear();
    EXPECT_TRUE(dlgw_tree_select(t, 2));
    EXPECT_TRUE(dlgw_tree_select(t, 2));
    EXPECT_FALSE(dlgw_tree_select(t, 7));
    // The second selection of row 2 succeeds without a notification, and the refused row 7 sends
    // none either.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"sel"}));
    EXPECT_TRUE(dlgw_item_delete(t, 0));
    EXPECT_EQ(dlgw_tree_parent(t, 0), -1);
    EXPECT_EQ(dlgw_tree_parent(t, 1), -1);
    // With Operators gone, Logical moves from row 2 to row 1 and the selection follows it.
    EXPECT_EQ(dlgw_item_cursel(t), 1);
    dlgw_item_clear(t);
    // Queries for a row that is gone answer -1 for the parent and 0 for the data.
    EXPECT_EQ(dlgw_tree_parent(t, 0), -1);
    EXPECT_EQ(dlgw_tree_data(t, 0), 0);
}
