// The checkbox and radio-button controls on the headless back end: the state
// taken at creation and its actions, seton and setoff with and without a
// window, the group-box form, and radio groups with their keys.
#include <string>

#include "dlg_ctl_fixture.h"

namespace {

std::string logging(const std::string& name)
{
    return "SCRIPT " + name + "_on\nBEGIN\n  log.append \"" + name + "+\"\nEND\n" + "SCRIPT " + name +
           "_off\nBEGIN\n  log.append \"" + name + "-\"\nEND\n";
}

std::string actions(const std::string& name)
{
    return " onclickon(script " + name + "_on) onclickoff(script " + name + "_off)";
}

}  // namespace

TEST_F(DlgCtlTest, CheckboxTakesItsStateAtCreationAndRunsOneAction)
{
    open("  CHECKBOX a 10 10 100 20, label(A)" + actions("a") + "\n" +
             "  CHECKBOX b 10 40 100 20, label(B) default(1)" + actions("b") + "\n",
         logging("a") + logging("b"));
    EXPECT_EQ(number("a"), 0);
    EXPECT_EQ(number("b"), 1);
    EXPECT_EQ(dlgw_check(win("a")), DLGW_CHECK_OFF);
    EXPECT_EQ(dlgw_check(win("b")), DLGW_CHECK_ON);
    EXPECT_EQ(log(), "a-b+");
    // Clicks toggle from the state before the click.
    dlgw_click(win("a"));
    dlgw_click(win("b"));
    EXPECT_EQ(number("a"), 1);
    EXPECT_EQ(number("b"), 0);
    EXPECT_EQ(log(), "a-b+a+b-");
    // seton and setoff on a shown box check the window and run the action.
    ASSERT_EQ(call("b", "seton"), 0);
    ASSERT_EQ(call("a", "setoff"), 0);
    EXPECT_EQ(dlgw_check(win("b")), DLGW_CHECK_ON);
    EXPECT_EQ(log(), "a-b+a+b-b+a-");
}

TEST_F(DlgCtlTest, SetonWithoutAWindowSetsTheValueAlone)
{
    open("  CHECKBOX a 10 10 100 20, label(A)" + actions("a") + "\n", logging("a"), false);
    ASSERT_EQ(call("a", "seton"), 0);
    EXPECT_EQ(number("a"), 1);
    EXPECT_EQ(log(), "<none>");  // no window, no action (nor the log the box makes)
    // Shown, the creation runs the action for the value set.
    ASSERT_EQ(dlg_show("t_dlg", 0, nullptr, 0), 0);
    EXPECT_EQ(dlgw_check(win("a")), DLGW_CHECK_ON);
    EXPECT_EQ(log(), "a+");
}

TEST_F(DlgCtlTest, CheckboxWidthLabelAndGroupBoxForm)
{
    open("  CHECKBOX s 10 10 40 20, label(A long label for the box)\n"
         "  CHECKBOX g 10 40 200 100, label(Group) groupbox\n");
    // The plain form is as wide as its text plus 22 pixels, at most the given width.
    EXPECT_EQ(dlgw_rect_of(win("s")).w, 40);
    ASSERT_EQ(call("s", "setlabel", "\"Hi\""), 0);
    int tw = 0, th = 0;
    dlgw_text_extent(win("s"), "Hi", &tw, &th);
    EXPECT_EQ(dlgw_rect_of(win("s")).w, tw + 22);
    // The group-box form: the frame at the position, the box on its top edge.
    dlgw_handle frame = win("g", "cwnd2");
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(dlgw_rect_of(frame).x, 10);
    EXPECT_EQ(dlgw_rect_of(frame).h, 100);
    EXPECT_EQ(dlgw_rect_of(win("g")).x, 20);
    EXPECT_EQ(dlgw_rect_of(win("g")).y, 37);
    // Hiding hides the frame too; disabling leaves the frame alone.
    ASSERT_EQ(call("g", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(win("g")));
    EXPECT_TRUE(dlgw_is_enabled(frame));
    ASSERT_EQ(call("g", "hide"), 0);
    EXPECT_FALSE(dlgw_is_visible(frame));
    ASSERT_EQ(call("g", "setposition", "50 60 . ."), 0);
    EXPECT_EQ(dlgw_rect_of(frame).x, 50);
    EXPECT_EQ(dlgw_rect_of(win("g")).y, 57);
}

TEST_F(DlgCtlTest, RadioGroupStartsOnItsFirstButtonAndClicksMoveTheChoice)
{
    std::string rows;
    const char* locs[] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        std::string n(1, (char)('a' + i));
        rows += "  RADIO " + n + " 10 " + std::to_string(10 + 25 * i) + " 100 20, " + locs[i] + " label(" + n +
                ")" + actions(n) + "\n";
    }
    open(rows + "  EDIT after 10 100 100 20\n", logging("a") + logging("b") + logging("c"));
    EXPECT_EQ(number("a"), 1);
    EXPECT_EQ(number("b"), 0);
    EXPECT_EQ(number("c"), 0);
    EXPECT_EQ(log(), "a+b-c-");
    dlgw_click(win("c"));
    EXPECT_EQ(log(), "a+b-c-a-b-c+");
    EXPECT_EQ(number("a"), 0);
    EXPECT_EQ(number("b"), 0);
    EXPECT_EQ(number("c"), 1);
    EXPECT_EQ(dlgw_check(win("c")), DLGW_CHECK_ON);
    EXPECT_EQ(dlgw_check(win("a")), DLGW_CHECK_OFF);
    // seton as a program: the second button is chosen.
    ASSERT_EQ(call("b", "seton"), 0);
    EXPECT_EQ(number("b"), 1);
    EXPECT_EQ(number("c"), 0);
    // Down moves within the group and stays on its last button.
    dlgw_set_focus(win("b"));
    dlgw_type_key(win("b"), DLGW_VK_DOWN, 0);
    EXPECT_EQ(dlgw_focus(), win("c"));
    dlgw_type_key(win("c"), DLGW_VK_DOWN, 0);
    EXPECT_EQ(dlgw_focus(), win("c"));
    dlgw_type_key(win("c"), DLGW_VK_UP, 0);
    EXPECT_EQ(dlgw_focus(), win("b"));
    // The space bar chooses the focused button.
    dlgw_type_key(win("a"), DLGW_VK_SPACE, 0);
    EXPECT_EQ(number("a"), 1);
    EXPECT_EQ(number("b"), 0);
}

TEST_F(DlgCtlTest, RadioValueOneLaterInTheGroupWinsAndBadGroupsFail)
{
    open("  RADIO a 10 10 100 20, first label(a)\n"
         "  RADIO b 10 30 100 20, last label(b) default(1)\n"
         "  RADIO p 10 60 100 40, first label(p) panebutton\n"
         "  RADIO q 10 100 100 40, last label(q)\n");
    EXPECT_EQ(number("a"), 0);
    EXPECT_EQ(number("b"), 1);
    // Radio circles are 16 units high and 2 pixels below their y; pane
    // buttons keep their size and are painted by the dialog.
    EXPECT_EQ(dlgw_rect_of(win("a")).h, 16);
    EXPECT_EQ(dlgw_rect_of(win("a")).y, 12);
    EXPECT_EQ(dlgw_rect_of(win("p")).h, 40);
    EXPECT_TRUE(dlgw_flags(win("p")) & DLGW_F_OWNERDRAW);
    dlgw_click(win("q"));
    EXPECT_EQ(number("p"), 0);
    EXPECT_EQ(number("q"), 1);
    // A group that never closes fails the next group's first button.
    dlgw_reset();
    write("u.dlg", "VERSION 12\nPOSITION . . 400 300\nOK ok1\nDIALOG main\nBEGIN\n"
                   "  RADIO a 10 10 100 20, first label(a)\n  RADIO b 10 30 100 20, middle label(b)\n"
                   "  RADIO c 10 60 100 20, first label(c)\n  RADIO d 10 90 100 20, last label(d)\nEND\n");
    ASSERT_EQ(load("u", "u_dlg"), 0);
    dlg_show("u_dlg", 0, nullptr, 0);
    EXPECT_EQ(dlg_blob_handle("cwnd", obj("u_dlg.main.c")), 0u);
}
