// The list box and the static controls on the headless back end: selection
// values, multi-selection, onselchangelist, the item programs; frames, group
// boxes, texts, text boxes and hyperlinks with their labels and positions.
#include <string>

#include "dialogs/window/dlgw_hooks.h"
#include "dlg_ctl_fixture.h"

namespace {

const char LISTS[] =
    "LIST lc\nBEGIN\n  Alpha\n  Beta\n  Gamma\n  Delta\nEND\n"
    "LIST lv\nBEGIN\n  a\n  b\n  g\nEND\n"
    "LIST acts\nBEGIN\n  script one\n  script two\nEND\n"
    "SCRIPT one\nBEGIN\n  log.append \"1\"\nEND\n"
    "SCRIPT two\nBEGIN\n  log.append \"2\"\nEND\n"
    "SCRIPT pushed\nBEGIN\n  log.append \"p\"\nEND\n"
    "SCRIPT twice\nBEGIN\n  log.append \"d\"\nEND\n";

}  // namespace

TEST_F(DlgCtlTest, ListBoxValuesFollowTheSelection)
{
    open("  LISTBOX one 10 10 100 ., contents(lc) values(lv) default(nothing)\n"
         "  LISTBOX many 10 120 100 80, contents(lc) values(lv) multiselect\n",
         LISTS);
    dlgw_handle h = win("one");
    EXPECT_EQ(dlgw_rect_of(h).h, 100);
    EXPECT_EQ(dlgw_item_count(h), 4);
    // A value that matches nothing selects the first line.
    EXPECT_EQ(dlgw_item_cursel(h), 0);
    EXPECT_EQ(value("one"), "a");
    dlgw_list_click(h, 1);
    EXPECT_EQ(value("one"), "b");
    // A row past the values stands for its contents element.
    dlgw_list_click(h, 3);
    EXPECT_EQ(value("one"), "Delta");
    ASSERT_EQ(call("one", "setvalue", "g"), 0);
    EXPECT_EQ(dlgw_item_cursel(h), 2);
    EXPECT_EQ(value("one"), "g");
    // Multi-selection: each click toggles its row.
    dlgw_handle m = win("many");
    EXPECT_TRUE(dlgw_flags(m) & DLGW_F_MULTISEL);
    EXPECT_EQ(value("many"), "");
    dlgw_list_click(m, 0);
    dlgw_list_click(m, 2);
    EXPECT_EQ(value("many"), "a g");
    dlgw_list_click(m, 0);
    EXPECT_EQ(value("many"), "g");
}

TEST_F(DlgCtlTest, ListBoxActionsAndItemPrograms)
{
    open("  LISTBOX lb 10 10 100 ., contents(lc) onselchangelist(acts) ondblclick(script twice)\n"
         "  LISTBOX empty 10 120 100 .\n",
         LISTS);
    std::string start = log();
    dlgw_list_click(win("lb"), 1);
    dlgw_list_click(win("lb"), 3);  // beyond the programs: the last one
    dlgw_list_click(win("lb"), 0);
    dlgw_list_dblclick(win("lb"));
    EXPECT_EQ(log(), start + "221d");
    // additem selects a first row; delitem finds exact lines, letter case ignored.
    dlgw_handle e = win("empty");
    ASSERT_EQ(call("empty", "additem", "\"First one\""), 0);
    ASSERT_EQ(call("empty", "additem", "Second"), 0);
    EXPECT_EQ(dlgw_item_cursel(e), 0);
    EXPECT_EQ(value("empty"), "First one");
    ASSERT_EQ(call("empty", "delitem", "second"), 0);
    EXPECT_EQ(dlgw_item_count(e), 1);
    ASSERT_EQ(call("empty", "delitem", "Sec"), 0);  // no such line: still 0
    EXPECT_EQ(dlgw_item_count(e), 1);
    ASSERT_EQ(call("empty", "clearlist"), 0);
    EXPECT_EQ(dlgw_item_count(e), 0);
    std::string item(5399, 'w');
    ASSERT_EQ(call("empty", "additem", ("\"" + item + "\"").c_str()), 0);
    EXPECT_EQ(std::string(dlgw_item_text(e, 0)).size(), 5399u);
    ASSERT_EQ(call("lb", "repopulate"), 0);
    EXPECT_EQ(dlgw_item_count(win("lb")), 4);
    ASSERT_EQ(call("lb", "setlabel", "\"Rows\""), 0);
    EXPECT_STREQ(dlgw_text(win("lb")), "Rows");
    EXPECT_EQ(call("empty", "setposition", "1 2 3 4 5"), 101);
}

TEST_F(DlgCtlTest, ListProgramsWithoutAWindow)
{
    open("  LISTBOX lb 10 10 100 ., contents(lc)\n", LISTS, false);
    EXPECT_EQ(call("lb", "additem", "x"), 0);
    EXPECT_EQ(call("lb", "delitem", "x"), 0);
    EXPECT_EQ(call("lb", "clearlist"), 0);
    EXPECT_EQ(call("lb", "repopulate"), 111);
}

TEST_F(DlgCtlTest, StaticControlsShowTheirLabels)
{
    open("  FRAME    fr 10 10 200 100\n"
         "  GROUPBOX gb 10 120 200 100, label(Group)\n"
         "  TEXT     tx 10 230 100 40, label(Note)\n"
         "  TEXTBOX  tb 10 260 200 ., label(Read only)\n"
         "  HLINK    hl 10 300 200 ., label(Link) right onpush(script pushed)\n",
         LISTS);
    EXPECT_STREQ(dlgw_text(win("fr")), "");
    EXPECT_STREQ(dlgw_text(win("gb")), "Group");
    // A text is 15 units high, three below its y, whatever its statement says.
    dlgw_rect t = dlgw_rect_of(win("tx"));
    EXPECT_EQ(t.y, 233);
    EXPECT_EQ(t.h, 15);
    EXPECT_EQ(((const int32_t*)dlg_member_blob("pos", ctl("tx")))[3], 15);
    EXPECT_EQ(dlgw_rect_of(win("tb")).h, 30);
    EXPECT_TRUE(dlgw_flags(win("tb")) & DLGW_F_READONLY);
    // setlabel: the reader form, an empty pair of quotes, the text-box form.
    ASSERT_EQ(call("tx", "setlabel", "\"Two words\""), 0);
    EXPECT_STREQ(dlgw_text(win("tx")), "Two words");
    ASSERT_EQ(call("tx", "setlabel", "\"\""), 0);
    EXPECT_STREQ(dlgw_text(win("tx")), "");
    EXPECT_EQ(str(path("tx.label")), "");
    ASSERT_EQ(call("tb", "setlabel", "\"Longer text here\""), 0);
    EXPECT_STREQ(dlgw_text(win("tb")), "Longer text here");
    ASSERT_EQ(call("gb", "setlabel", "\"Other\""), 0);
    EXPECT_STREQ(dlgw_text(win("gb")), "Other");
    ASSERT_EQ(call("gb", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(win("gb")));
}

TEST_F(DlgCtlTest, HyperlinksKeepTheirRectangleUntilSetposition)
{
    open("  HLINK hl 10 300 200 ., label(Link) right onpush(script pushed)\n", LISTS);
    dlgw_handle h = win("hl");
    int tw = 0, th = 0;
    dlgw_text_extent(h, "Link", &tw, &th);
    dlgw_rect r = dlgw_rect_of(h);
    EXPECT_EQ(r.x + r.w, 210);
    EXPECT_EQ(r.w, tw);
    EXPECT_EQ(r.y, 303);
    dlgw_click(h);
    EXPECT_EQ(log(), "p");
    // Hovering underlines it until the pointer leaves.
    int64_t plain = dlgw_prop(h, "font");
    dlgw_send(h, DLGW_M_MOUSEMOVE, 2, 2);
    EXPECT_EQ(dlgw_capture(), h);
    EXPECT_NE(dlgw_prop(h, "font"), plain);
    dlgw_send(h, DLGW_M_MOUSEMOVE, 3, 2);
    EXPECT_EQ(dlgw_capture(), h);
    dlgw_send(h, DLGW_M_MOUSEMOVE, r.w + 5, 2);
    EXPECT_EQ(dlgw_capture(), 0u);
    EXPECT_EQ(dlgw_prop(h, "font"), plain);
    ASSERT_EQ(call("hl", "setlabel", "\"A much longer link\""), 0);
    EXPECT_EQ(dlgw_rect_of(h).x, r.x);
    EXPECT_EQ(dlgw_rect_of(h).w, r.w);
    ASSERT_EQ(call("hl", "setposition", ". . . ."), 0);
    dlgw_text_extent(h, "A much longer link", &tw, &th);
    EXPECT_EQ(dlgw_rect_of(h).w, tw);
    EXPECT_EQ(dlgw_rect_of(h).x + dlgw_rect_of(h).w, 210);
}

TEST_F(DlgCtlTest, UnderVisualStylesAGroupBoxCaptionIsAWindowOfItsOwn)
{
    g_dlgw_hooks.visual_styles = [] { return true; };
    open("  GROUPBOX gb 10 120 200 100, label(Group)\n");
    g_dlgw_hooks.visual_styles = nullptr;
    dlgw_handle box = win("gb");
    EXPECT_STREQ(dlgw_text(box), "");
    dlgw_handle caption = (dlgw_handle)dlgw_prop(box, "cwnd2");
    ASSERT_TRUE(dlgw_exists(caption));
    EXPECT_STREQ(dlgw_text(caption), "Group");
    int tw = 0, th = 0;
    dlgw_text_extent(caption, "Group", &tw, &th);
    EXPECT_EQ(dlgw_rect_of(caption).x, 17);
    EXPECT_EQ(dlgw_rect_of(caption).w, tw + 4);
    // Disabling and hiding the group box take its caption along.
    ASSERT_EQ(call("gb", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(caption));
    ASSERT_EQ(call("gb", "hide"), 0);
    EXPECT_FALSE(dlgw_is_visible(caption));
    ASSERT_EQ(call("gb", "setlabel", "\"Longer caption\""), 0);
    dlgw_text_extent(caption, "Longer caption", &tw, &th);
    EXPECT_EQ(dlgw_rect_of(caption).w, tw + 4);
    ASSERT_EQ(call("gb", "setposition", "40 50 . ."), 0);
    EXPECT_EQ(dlgw_rect_of(caption).x, 47);
    EXPECT_EQ(dlgw_rect_of(caption).y, 50);
}
