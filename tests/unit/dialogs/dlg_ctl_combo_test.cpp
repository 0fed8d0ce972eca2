// The combo box control on the headless back end: the three forms, values
// lists, append mode, onselchangelist, the item programs and their bounds,
// and repopulate.
#include <string>

#include "dlg_ctl_fixture.h"

namespace {

const char LISTS[] =
    "LIST lc\nBEGIN\n  Alpha\n  Beta\n  Gamma\nEND\n"
    "LIST lv\nBEGIN\n  a\n  b\n  g\nEND\n"
    "LIST acts\nBEGIN\n  script one\n  script two\nEND\n"
    "SCRIPT one\nBEGIN\n  log.append \"1\"\nEND\n"
    "SCRIPT two\nBEGIN\n  log.append \"2\"\nEND\n"
    "SCRIPT sel\nBEGIN\n  log.append \"s\"\nEND\n";

}  // namespace

TEST_F(DlgCtlTest, DropDownListSelectsTheFirstItemForAnUnknownValue)
{
    open("  COMBOBOX cb 10 10 100 ., dropdownlist contents(lc) values(lv) default(zzz)\n", LISTS);
    dlgw_handle h = win("cb");
    EXPECT_EQ(dlgw_item_count(h), 3);
    EXPECT_EQ(dlgw_item_cursel(h), 0);
    EXPECT_EQ(value("cb"), "a");
    EXPECT_EQ(win("cb", "cwnd2"), 0u);  // no edit field
    EXPECT_EQ(dlgw_rect_of(h).h, 100);
    // Choosing a row stores its value; setvalue with a value selects its row.
    dlgw_combo_pick(h, 2);
    EXPECT_EQ(value("cb"), "g");
    ASSERT_EQ(call("cb", "setvalue", "b"), 0);
    EXPECT_EQ(dlgw_item_cursel(h), 1);
    EXPECT_EQ(value("cb"), "b");
    // append on a drop-down list does nothing.
    ASSERT_EQ(call("cb", "append", "more"), 0);
    EXPECT_EQ(value("cb"), "b");
}

TEST_F(DlgCtlTest, AppendModeBuildsAListOfWords)
{
    open("  COMBOBOX plain 10 10 100 ., contents(lc) append\n"
         "  COMBOBOX vals 10 40 100 ., contents(lc) values(lv) append\n",
         LISTS);
    dlgw_combo_pick(win("plain"), 0);
    dlgw_combo_pick(win("plain"), 1);
    EXPECT_STREQ(dlgw_text(win("plain", "cwnd2")), "Alpha Beta");
    EXPECT_EQ(value("plain"), "Alpha Beta");
    // With a values list the values are appended.
    dlgw_combo_pick(win("vals"), 0);
    dlgw_combo_pick(win("vals"), 2);
    EXPECT_EQ(value("vals"), "a g");
    // setvalue replaces the text instead of appending to it; the next pick
    // adds its word after a blank.
    ASSERT_EQ(call("plain", "setvalue", "\"x y\""), 0);
    EXPECT_EQ(value("plain").substr(0, 3), "x y");
    dlgw_combo_pick(win("plain"), 2);
    EXPECT_EQ(value("plain"), "x y Gamma");
    ASSERT_EQ(call("plain", "append", "\" z\""), 0);
    EXPECT_EQ(value("plain"), "x y Gamma z");
    EXPECT_STREQ(dlgw_text(win("plain", "cwnd2")), "x y Gamma z");
}

TEST_F(DlgCtlTest, SelectionActionsAndTypedText)
{
    open("  COMBOBOX dl 10 10 100 ., dropdownlist contents(lc) onselchangelist(acts)\n"
         "  COMBOBOX dd 10 40 100 ., dropdown contents(lc) values(lv) onselchange(script sel)\n",
         LISTS);
    std::string start = log();
    // An action list shorter than the items runs its last action beyond its end.
    dlgw_combo_pick(win("dl"), 0);
    dlgw_combo_pick(win("dl"), 2);
    EXPECT_EQ(log(), start + "12");
    // Typing in a drop-down combo box sets the value and runs onselchange.
    dlgw_handle edit = win("dd", "cwnd2");
    dlgw_set_selection(edit, 0, -1);
    type(edit, "Beta");
    EXPECT_EQ(value("dd"), "b");  // the typed item stands for its value
    type(edit, "x");
    EXPECT_EQ(value("dd"), "Betax");
    EXPECT_EQ(log(), start + "12sssss");
    // repopulate keeps the typed text.
    ASSERT_EQ(call("dd", "repopulate"), 0);
    EXPECT_STREQ(dlgw_text(edit), "Betax");
    EXPECT_EQ(value("dd"), "Betax");
    EXPECT_EQ(dlgw_item_count(win("dd")), 3);
}

TEST_F(DlgCtlTest, ComboItemProgramsAndTheirWindows)
{
    open("  COMBOBOX cb 10 10 100 ., dropdown contents(lc)\n", LISTS, false);
    // Without a window: additem fails, setvalue changes nothing.
    EXPECT_EQ(call("cb", "additem", "x"), 111);
    ASSERT_EQ(call("cb", "setvalue", "Beta"), 0);
    EXPECT_EQ(value("cb"), "");
    ASSERT_EQ(dlg_show("t_dlg", 0, nullptr, 0), 0);
    dlgw_handle h = win("cb");
    ASSERT_EQ(call("cb", "additem", "\"Delta force\""), 0);
    EXPECT_EQ(dlgw_item_count(h), 4);
    // delitem finds its item by a prefix, letter case ignored.
    ASSERT_EQ(call("cb", "delitem", "del"), 0);
    EXPECT_EQ(dlgw_item_count(h), 3);
    EXPECT_EQ(call("cb", "delitem", "zzz"), 111);
    ASSERT_EQ(call("cb", "setvalue", "Gamma"), 0);
    EXPECT_EQ(dlgw_item_cursel(h), 2);
    ASSERT_EQ(call("cb", "clearlist"), 0);
    EXPECT_EQ(dlgw_item_count(h), 0);
    EXPECT_EQ(value("cb"), "");
    ASSERT_EQ(call("cb", "setcontentslist", "lv"), 0);
    EXPECT_EQ(str(path("cb.contents_spec")), "lv");
    ASSERT_EQ(call("cb", "repopulate"), 0);
    EXPECT_STREQ(dlgw_item_text(h, 0), "a");
    ASSERT_EQ(call("cb", "setlabel", "\"Pick\""), 0);
    EXPECT_EQ(str(path("cb.label")), "Pick");
}

TEST_F(DlgCtlTest, ComboTextsStopAtTheirBounds)
{
    open("  COMBOBOX cb 10 10 100 ., contents(lc)\n", LISTS);
    // setvalue keeps 2,063 characters; append may reach 2,064.
    std::string t(3000, 'k');
    ASSERT_EQ(call("cb", "setvalue", ("\"" + t + "\"").c_str()), 0);
    EXPECT_EQ(value("cb").size(), 2063u);
    ASSERT_EQ(call("cb", "append", "xyz"), 0);
    EXPECT_EQ(value("cb").size(), 2064u);
    EXPECT_EQ(value("cb").back(), 'x');
    // An item of 5,399 characters is kept whole.
    std::string item(5399, 'i');
    ASSERT_EQ(call("cb", "additem", ("\"" + item + "\"").c_str()), 0);
    EXPECT_EQ(std::string(dlgw_item_text(win("cb"), 3)).size(), 5399u);
}

namespace {

int g_ok_commands;
dlgw_proc g_box_proc;

intptr_t count_ok(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_COMMAND && (a & 0xFFFF) == DLGW_ID_OK) ++g_ok_commands;
    return g_box_proc(h, msg, a, b);
}

}  // namespace

TEST_F(DlgCtlTest, EnterThatClosesAnOpenListDoesNotPressOk)
{
    open("  COMBOBOX dl 10 10 100 ., dropdownlist contents(lc)\n"
         "  COMBOBOX dd 10 40 100 ., dropdown contents(lc)\n",
         LISTS);
    g_ok_commands = 0;
    g_box_proc = dlgw_subclass(dlg_blob_handle("_dlg_hwnd", obj("t_dlg")), count_ok);
    for (const char* name : {"dl", "dd"}) {
        dlgw_handle h = win(name), target = win(name, "cwnd2") ? win(name, "cwnd2") : h;
        dlgw_combo_drop(h, true);
        dlgw_type_key(target, DLGW_VK_RETURN, 0);
        EXPECT_FALSE(dlgw_combo_dropped(h)) << name;
        EXPECT_EQ(g_ok_commands, 0) << name;
    }
    // With the list closed Enter presses OK.
    dlgw_type_key(win("dd", "cwnd2"), DLGW_VK_RETURN, 0);
    EXPECT_EQ(g_ok_commands, 1);
}
