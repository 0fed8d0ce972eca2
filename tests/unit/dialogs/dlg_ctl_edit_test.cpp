// The edit and button controls on the headless back end: limits, digits-only
// typing, password display, the change, click and Enter actions, setvalue's
// bounds, and the push of buttons.
#include <string>

#include "dlg_ctl_fixture.h"

namespace {

const char SCRIPTS[] =
    "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n"
    "SCRIPT entered\nBEGIN\n  log.append \"r\"\nEND\n"
    "SCRIPT clicked\nBEGIN\n  log.append \"k\"\nEND\n"
    "SCRIPT pushed\nBEGIN\n  log.append \"p\"\nEND\n";

}  // namespace

TEST_F(DlgCtlTest, EditMaxCutsTheRememberedValueAndStopsTyping)
{
    open("  EDIT ed 10 10 100 20, max(5) default(abcdefgh)\n");
    dlgw_handle h = win("ed");
    EXPECT_STREQ(dlgw_text(h), "abcde");
    EXPECT_EQ(dlgw_text_limit(h), 5);
    int beeps = dlgw_beep_count();
    type(h, "z");
    EXPECT_STREQ(dlgw_text(h), "abcde");
    EXPECT_EQ(dlgw_beep_count(), beeps + 1);
    // After a backspace at the end there is room for one character again.
    dlgw_set_selection(h, 5, 5);
    dlgw_type_key(h, DLGW_VK_BACK, 0, DLGW_VK_BACK);
    type(h, "yx");
    EXPECT_STREQ(dlgw_text(h), "abcdy");
    EXPECT_EQ(value("ed"), "abcdy");
}

TEST_F(DlgCtlTest, NumonlyRefusesLettersAndPasswordShowsStars)
{
    open("  EDIT num 10 10 100 20, numonly\n"
         "  EDIT pw 10 40 100 20, password\n");
    dlgw_handle num = win("num");
    EXPECT_TRUE(dlgw_flags(num) & DLGW_F_NUMONLY);
    int beeps = dlgw_beep_count();
    type(num, "a");
    EXPECT_EQ(dlgw_beep_count(), beeps + 1);
    EXPECT_STREQ(dlgw_text(num), "");
    type(num, "-12.5");
    EXPECT_EQ(value("num"), "-12.5");
    EXPECT_EQ(dlgw_beep_count(), beeps + 1);
    dlgw_handle pw = win("pw");
    type(pw, "secret");
    EXPECT_EQ(value("pw"), "secret");
    // The screen shows a password field's characters as stars.
    EXPECT_TRUE(dlgw_flags(pw) & DLGW_F_PASSWORD);
    EXPECT_FALSE(dlgw_flags(num) & DLGW_F_PASSWORD);
}

TEST_F(DlgCtlTest, EditActionsOnChangeClickAndEnter)
{
    open("  EDIT ed 10 10 100 20, onchange(script changed) onreturnkey(script entered) onclick(script clicked)\n"
         "  EDIT plain 10 40 100 20\n",
         SCRIPTS);
    dlgw_handle h = win("ed");
    type(h, "x");
    dlgw_type_key(h, DLGW_VK_RETURN, 0);
    dlgw_click(h);
    EXPECT_EQ(log(), "crk");
    // setvalue on a shown edit runs onchange once.
    ASSERT_EQ(call("ed", "setvalue", "\"new text\""), 0);
    EXPECT_EQ(log(), "crkc");
    EXPECT_STREQ(dlgw_text(h), "new text");
    EXPECT_EQ(value("ed"), "new text");
    // Without onreturnkey Enter presses OK: the box reacts, no action runs.
    dlgw_type_key(win("plain"), DLGW_VK_RETURN, 0);
    EXPECT_EQ(log(), "crkc");
}

TEST_F(DlgCtlTest, SetvalueKeeps512AndTheChangeHandler511)
{
    std::string long_text(600, 'q');
    // Not shown: setvalue alone, 512 characters.
    open("  EDIT ed 10 10 100 20\n", "", false);
    ASSERT_EQ(call("ed", "setvalue", ("\"" + long_text + "\"").c_str()), 0);
    EXPECT_EQ(value("ed").size(), 512u);
    // Shown: the field holds 512, the change handler takes 511.
    ASSERT_EQ(dlg_show("t_dlg", 0, nullptr, 0), 0);
    ASSERT_EQ(call("ed", "setvalue", ("\"" + long_text + "\"").c_str()), 0);
    EXPECT_EQ(std::string(dlgw_text(win("ed"))).size(), 512u);
    EXPECT_EQ(value("ed").size(), 511u);
    // Typing is not limited by the control.
    dlgw_handle h = win("ed");
    type(h, "zz");
    EXPECT_EQ(std::string(dlgw_text(h)).size(), 514u);
    EXPECT_EQ(value("ed").size(), 511u);
}

TEST_F(DlgCtlTest, EditProgramsAndTheirMissingMembers)
{
    open("  EDIT ed 10 10 100 20, label(Name)\n");
    ASSERT_EQ(call("ed", "setvalue", "abc"), 0);
    ASSERT_EQ(call("ed", "append", "def"), 0);
    ASSERT_EQ(call("ed", "prepend", "\"0 \""), 0);
    EXPECT_EQ(value("ed"), "0 abcdef");
    EXPECT_STREQ(dlgw_text(win("ed")), "0 abcdef");
    // setlabel changes only the member.
    ASSERT_EQ(call("ed", "setlabel", "\"Other\""), 0);
    EXPECT_EQ(str(path("ed.label")), "Other");
    EXPECT_STREQ(dlgw_text(win("ed")), "0 abcdef");
    ASSERT_EQ(call("ed", "setposition", ". . 200 ."), 0);
    EXPECT_EQ(dlgw_rect_of(win("ed")).w, 200);
    EXPECT_EQ(call("ed", "setposition", ". . 300"), 198);
    EXPECT_EQ(dlgw_rect_of(win("ed")).w, 200);
    EXPECT_EQ(call("ed", "setposition", "1 2 x"), 198);
    EXPECT_EQ(call("ed", "setposition", "1 2 3 4 5"), 101);
    ASSERT_EQ(call("ed", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(win("ed")));
    ASSERT_EQ(call("ed", "hide"), 0);
    EXPECT_FALSE(dlgw_is_visible(win("ed")));
    // Programs of d_control are still found through the class's table.
    ASSERT_EQ(call("ed", "setoption", "opt"), 0);
}

TEST_F(DlgCtlTest, ButtonsPushAndTakeTheirSizeAndLabel)
{
    open("  BUTTON bt 10 10 . ., label(Go) onpush(script pushed)\n"
         "  BUTTON quiet 10 40 60 20, label(Nothing)\n",
         SCRIPTS);
    dlgw_rect r = dlgw_rect_of(win("bt"));
    EXPECT_EQ(r.w, 80);
    EXPECT_EQ(r.h, 20);
    dlgw_click(win("bt"));
    EXPECT_EQ(log(), "p");
    // A button without onpush does nothing.
    dlgw_click(win("quiet"));
    EXPECT_EQ(log(), "p");
    ASSERT_EQ(call("bt", "setlabel", "\"Run now\""), 0);
    EXPECT_STREQ(dlgw_text(win("bt")), "Run now");
    EXPECT_EQ(str(path("bt.label")), "Run now");
    // A disabled button takes no click.
    ASSERT_EQ(call("bt", "disable"), 0);
    dlgw_click(win("bt"));
    EXPECT_EQ(log(), "p");
}
