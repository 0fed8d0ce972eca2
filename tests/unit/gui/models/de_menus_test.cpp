// The Data Editor grid's context menus: the items and when they are
// enabled, the value-label submenus read from the dataset, and what their
// choices stand for; and the frame's menu bar with its rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_menus.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Builds menus from a de_menu_context and compares them mostly as flat strings, so that text, id,
// order, graying and check marks are tested together. SetUp makes a small dataset from which the
// label submenus are read; ctx gives a context that a test then changes in a field or two; shape
// and find make the returned items easy to compare. The cases go from the grid's menu and its
// label submenus to the edit box's menu and the menu bar.
class DeMenus : public SyntaxTest {
protected:
    // x carries yesno, s is a string and y is numeric without a label, one variable for each case
    // of the label submenus. No variable uses other, so the attach list has an unchecked label to
    // show.
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_var("s", 8);
        add_var("y", ST_INT);
        add_obs(3);
        // x reads 2, 1, 3, so observation 2 holds 1, which yesno calls yes; the check mark in the
        // assign submenu rests on this.
        put(1, {2, 1, 3});
        ASSERT_EQ(run_line("_label define yesno 1 \"yes\" 2 \"no\" .a \"n/a\""), 0);
        ASSERT_EQ(run_line("_label define other 5 \"five\""), 0);
        ASSERT_EQ(run_line("_label values x yesno"), 0);
    }
    // Edit mode, text on the clipboard, one column, and no selection because the mode stays zero.
    // var and obs count from 1: var 0 is an empty column, and with three observations obs 4 is the
    // row just past the data.
    static de_menu_context ctx(int var, int64_t obs)
    {
        de_menu_context c{};
        c.sel.editable = 1;
        c.sel.nvars = 3;
        c.sel.rows_shown = c.sel.nobs = 3;
        c.sel.within_cols = c.sel.within_rows = true;
        // Stays x for variables 2 and 3 as well. The attach title for variable 3 is still expected
        // to name y, so it has to come from var and not from this field.
        c.sel.current_var = var ? "x" : "";
        c.clipboard_text = true;
        c.one_column = true;
        c.var = var;
        c.obs = obs;
        return c;
    }
    // The first item whose text begins with text_start wins, so the shortcut after the tab can be
    // left out. The result refers into m, so a caller that keeps it must keep the vector alive
    // too, as the tests do with a local.
    static const de_menu_item& find(const std::vector<de_menu_item>& m, const std::string& text_start)
    {
        for (const de_menu_item& i : m)
            if (i.text.compare(0, text_start.size(), text_start) == 0) return i;
        static de_menu_item none{-1, "(missing)", false, false, false, {}};
        ADD_FAILURE() << "no item " << text_start;
        return none;
    }
    // "text[id]" of each item; "-" a separator, "!" before a grayed item,
    // "*" before a checked one.
    static std::string shape(const std::vector<de_menu_item>& m)
    {
        std::string s;
        for (const de_menu_item& i : m) {
            if (!s.empty()) s += " | ";
            // A submenu's title has id 0 as well, so the submenu flag and the text are needed to
            // tell it from a separator. Submenus are not descended into; a test passes their sub
            // to shape itself.
            if (!i.submenu && i.id == 0 && i.text.empty()) {
                s += "-";
                continue;
            }
            s += std::string(i.enabled ? "" : "!") + (i.checked ? "*" : "") + i.text;
            if (i.id) s += "[" + std::to_string(i.id) + "]";
        }
        return s;
    }
};

TEST_F(DeMenus, GridMenuItemsInOrder)
{
    const std::vector<de_menu_item> m = de_grid_menu(ctx(1, 2));
    EXPECT_EQ(shape(m),
              "&Copy\tCtrl+C[147] | &Paste\tCtrl+V[148] | Paste &Special...\tCtrl+Alt+V[57639] | - | "
              "Select &All\tCtrl+A[102] | - | Add Variable at End of Dataset...[33175] | "
              "Replace Contents of Variable...[33176] | Sort Data...[33177] | Value Labels | - | "
              "!Keep Only Selected Data[33217] | !Drop Selected Data[33218] | - | "
              "!Hide Selected Variables[33192] | !Show Only Selected Variables[33193] | "
              "!Show Entire Dataset[33171] | - | P&references...[63488] | &Font...[61952]");
    const de_menu_item& labels = find(m, "Value Labels");
    ASSERT_TRUE(labels.submenu);
    EXPECT_EQ(shape(labels.sub), "Assign Value from Value Label 'yesno' | Attach Value Label to Variable 'x' | "
                                 "Manage Value Labels...[33179] | Hide All Value Labels[33178]");
}

TEST_F(DeMenus, PasteNeedsEditModeNoSelectionAndText)
{
    struct row {
        int editable, mode;
        bool clip, paste;
    };
    // The first row meets all three conditions and each later one breaks a single condition:
    // browse mode, a selection, no text on the clipboard.
    const row rows[] = {{1, 0, true, true}, {0, 0, true, false}, {1, 1, true, false}, {1, 0, false, false}};
    for (const row& r : rows) {
        de_menu_context c = ctx(1, 2);
        c.sel.editable = r.editable;
        c.sel.mode = r.mode;
        c.clipboard_text = r.clip;
        const std::vector<de_menu_item> m = de_grid_menu(c);
        EXPECT_EQ(find(m, "&Paste").enabled, r.paste) << r.editable << r.mode << r.clip;
        EXPECT_EQ(find(m, "Paste &Special").enabled, r.paste);
    }
    de_menu_context c = ctx(1, 2);
    c.sel.editable = 0;
    // Hide All keeps its check in browse mode while Manage grays here. The menu bar's Tools menu
    // differs: there Manage stays enabled in browse mode.
    c.labels_hidden = true;
    const std::vector<de_menu_item> m = de_grid_menu(c);
    const de_menu_item& labels = find(m, "Value Labels");
    EXPECT_FALSE(find(labels.sub, "Manage").enabled);
    EXPECT_TRUE(find(labels.sub, "Hide All").checked);
}

TEST_F(DeMenus, AssignListsTheLabelWithTheCellsValueChecked)
{
    const std::vector<de_menu_item> m = de_grid_menu(ctx(1, 2));
    const de_menu_item& assign = find(m, "Value Labels").sub[0];
    EXPECT_TRUE(assign.submenu);
    EXPECT_TRUE(assign.enabled);
    // Ids run up from 9000 in the label's order, and the extended missing value comes after the
    // numbers.
    EXPECT_EQ(shape(assign.sub), "*yes (1)[9000] | no (2)[9001] | n/a (.a)[9002]");
    // The value is read back from the item's text, out of its last parentheses: "a (b) (12)" gives
    // 12, so parentheses inside a label do no harm. Text without them gives an empty string.
    EXPECT_EQ(de_menu_assign_value(assign.sub[0].text), "1");
    EXPECT_EQ(de_menu_assign_value(assign.sub[2].text), ".a");
    EXPECT_EQ(de_menu_assign_value("a (b) (12)"), "12");
    EXPECT_EQ(de_menu_assign_value("none"), "");

    // A selection keeps the title but grays it.
    de_menu_context c = ctx(1, 2);
    c.sel.mode = 1;
    EXPECT_FALSE(find(de_grid_menu(c), "Value Labels").sub[0].enabled);

    // More than 100 entries: one grayed item.
    std::string define = "_label define many";
    // 101 pairs, one past the limit. The cell's value 1 does have an entry, yet the whole list is
    // given up and not cut at 100.
    for (int i = 1; i <= 101; i++) define += " " + std::to_string(i) + " \"v" + std::to_string(i) + "\"";
    ASSERT_EQ(run_line(define), 0);
    ASSERT_EQ(run_line("_label values x many"), 0);
    EXPECT_EQ(shape(find(de_grid_menu(ctx(1, 2)), "Value Labels").sub[0].sub), "!<Unable to display all the values>");
}

TEST_F(DeMenus, ValueLabelSubmenusGrayedOutsideALabelledNumericCell)
{
    struct row {
        const char* what;
        de_menu_context c;
        bool assign, attach;
    };
    de_menu_context browse = ctx(1, 2);
    browse.sel.editable = 0;
    de_menu_context two_cols = ctx(1, 2);
    two_cols.one_column = false;
    // Attach needs a numeric variable, a real observation, edit mode and a single column; assign
    // needs an attached label on top of that. Unlabelled y is the row that tells the two apart.
    const row rows[] = {
        {"labelled numeric", ctx(1, 2), true, true},
        {"string variable", ctx(2, 2), false, false},
        {"unlabelled numeric", ctx(3, 2), false, true},
        {"observation N + 1", ctx(1, 4), false, false},
        {"empty column", ctx(0, 2), false, false},
        {"browse mode", browse, false, false},
        {"two columns", two_cols, false, false},
    };
    for (const row& r : rows) {
        const std::vector<de_menu_item> m = de_grid_menu(r.c);
        const de_menu_item& labels = find(m, "Value Labels");
        EXPECT_EQ(labels.sub[0].enabled, r.assign) << r.what;
        EXPECT_EQ(labels.sub[1].enabled, r.attach) << r.what;
        EXPECT_TRUE(labels.sub[0].submenu && labels.sub[1].submenu) << r.what;
        if (!r.attach) EXPECT_TRUE(labels.sub[1].sub.empty()) << r.what;
    }
}

TEST_F(DeMenus, AttachListsNoneAndTheDefinedLabels)
{
    const std::vector<de_menu_item> m = de_grid_menu(ctx(1, 2));
    const de_menu_item& attach = find(m, "Value Labels").sub[1];
    // In the named-object store's order, which lists the newest label first.
    EXPECT_EQ(shape(attach.sub), "<None>[9101] | other[9102] | *yesno[9103]");
    const std::vector<de_menu_item> m3 = de_grid_menu(ctx(3, 2));
    const de_menu_item& bare = find(m3, "Value Labels").sub[1];
    EXPECT_EQ(bare.text, "Attach Value Label to Variable 'y'");
    EXPECT_EQ(shape(bare.sub), "*<None>[9101] | other[9102] | yesno[9103]");
    EXPECT_EQ(de_attach_label_line("y", "other"), "label values y other");
    // An empty name leaves the line ending in a blank; running such a line for x takes its label
    // off, so its entry in vlnames is empty.
    EXPECT_EQ(de_attach_label_line("y", ""), "label values y ");
    EXPECT_EQ(run_line("_" + de_attach_label_line("x", "")), 0);  // detaches (label is the wrapper of _label)
    EXPECT_STREQ(ds_current->vlnames[0], "");
}

TEST_F(DeMenus, EditBoxMenu)
{
    // The first argument says whether the box has selected text, the second whether the clipboard
    // holds any. Cut, Copy and Clear follow the first, Paste the second, and Select All neither.
    EXPECT_EQ(shape(de_edit_box_menu(false, true)),
              "!Cu&t\tCtrl+X[183] | !&Copy\tCtrl+C[147] | &Paste\tCtrl+V[148] | !Cle&ar\tDel[103] | - | "
              "Select A&ll\tCtrl+A[102]");
    EXPECT_EQ(shape(de_edit_box_menu(true, false)),
              "Cu&t\tCtrl+X[183] | &Copy\tCtrl+C[147] | !&Paste\tCtrl+V[148] | Cle&ar\tDel[103] | - | "
              "Select A&ll\tCtrl+A[102]");
}

TEST_F(DeMenus, MenuBarItemsInOrderWithTheirRules)
{
    de_menu_context c = ctx(1, 2);
    EXPECT_EQ(shape(de_menubar_menu(DE_BAR_FILE, c)),
              "&New[33173] | &Open\tCtrl+O[57601] | &Save\tCtrl+S[57603] | Save &As...\tCtrl+Shift+S[57604] | - | "
              "Recent Datasets[8100] | - | E&xit[33214]");
    // Copy and Paste have other ids here than in the grid's menu, 57634 and 57637 against 147 and
    // 148, while Paste Special has 57639 in both.
    EXPECT_EQ(shape(de_menubar_menu(DE_BAR_EDIT, c)),
              "&Copy\tCtrl+C[57634] | &Paste\tCtrl+V[57637] | Paste &Special...\tCtrl+Shift+V[57639] | - | "
              "Select  &All\tCtrl+A[33213] | - | Pre&ferences...[32839]");
    EXPECT_EQ(shape(de_menubar_menu(DE_BAR_VIEW, c)), "Variables[60041] | Properties[60042] | Snapshots[60040]");
    const std::vector<de_menu_item> tools = de_menubar_menu(DE_BAR_TOOLS, c);
    EXPECT_EQ(shape(tools),
              "Change Mode to Browse[33202] | - | Variables Manager...[33187] | Value Labels | - | "
              "Add Variable at End of Dataset...[33175] | Replace Contents of Variable...[33176] | "
              "Sort Data ...[33177] | - | Filter Observations...[33215] | !Show Entire Dataset[33171]");
    EXPECT_EQ(shape(find(tools, "Value Labels").sub), "Manage Value Labels...[33179] | Hide All Value Labels[33178]");

    // Browse mode with no variables, labels hidden, a filter on: what needs
    // edit mode or K > 0 greys; the mode's text and the check follow.
    c.sel.editable = 0;
    c.sel.nvars = 0;
    c.labels_hidden = true;
    c.filter_or_hidden = true;
    EXPECT_EQ(shape(de_menubar_menu(DE_BAR_FILE, c)),
              "!&New[33173] | &Open\tCtrl+O[57601] | !&Save\tCtrl+S[57603] | !Save &As...\tCtrl+Shift+S[57604] | - | "
              "Recent Datasets[8100] | - | E&xit[33214]");
    EXPECT_EQ(shape(de_menubar_menu(DE_BAR_EDIT, c)),
              "&Copy\tCtrl+C[57634] | !&Paste\tCtrl+V[57637] | !Paste &Special...\tCtrl+Shift+V[57639] | - | "
              "Select  &All\tCtrl+A[33213] | - | Pre&ferences...[32839]");
    const std::vector<de_menu_item> browse = de_menubar_menu(DE_BAR_TOOLS, c);
    EXPECT_EQ(shape(browse),
              "Change Mode to Edit[33202] | - | Variables Manager...[33187] | Value Labels | - | "
              "!Add Variable at End of Dataset...[33175] | !Replace Contents of Variable...[33176] | "
              "!Sort Data ...[33177] | - | !Filter Observations...[33215] | Show Entire Dataset[33171]");
    EXPECT_EQ(shape(find(browse, "Value Labels").sub), "Manage Value Labels...[33179] | *Hide All Value Labels[33178]");
}

TEST_F(DeMenus, MenuBarPasteAndTheEnableTestOfAnId)
{
    de_menu_context c = ctx(1, 2);
    // Paste needs text on the clipboard; Paste Special also the grid's focus.
    struct {
        bool text, focus;
        bool paste, special;
    } cases[] = {{true, false, true, true}, {true, true, true, false}, {false, false, false, false}};
    for (const auto& k : cases) {
        c.clipboard_text = k.text;
        c.editor_focus = k.focus;
        EXPECT_EQ(de_menubar_enabled(DE_ID_BAR_PASTE, c), k.paste) << k.text << k.focus;
        EXPECT_EQ(de_menubar_enabled(DE_ID_PASTE_SPECIAL, c), k.special) << k.text << k.focus;
    }
    // A submenu's item is found; the grid menu's own ids are not the bar's.
    EXPECT_TRUE(de_menubar_enabled(DE_ID_HIDE_LABELS, c));
    // Keep and Font are items of the grid's menu, so false here means that the bar has no such id,
    // not that the item is gray.
    EXPECT_FALSE(de_menubar_enabled(DE_ID_KEEP, c));
    EXPECT_FALSE(de_menubar_enabled(DE_ID_FONT, c));
    // Whole observations selected: Replace and Sort grey, as in the grid's menu.
    c.sel.mode = 3;
    EXPECT_FALSE(de_menubar_enabled(DE_ID_REPLACE, c));
    EXPECT_FALSE(de_menubar_enabled(DE_ID_SORT, c));
    EXPECT_TRUE(de_menubar_enabled(DE_ID_GENERATE, c));
}

}  // namespace
