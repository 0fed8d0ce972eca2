// The spinner control on the headless back end: what typing stores, the
// clamping to the range, the arrows, and setvalue, setrange and setdefault
// with their refusals.
#include <string>

#include "dlg_ctl_fixture.h"

namespace {

const char CHANGED[] = "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n";
const char SPIN[] = "  SPINNER sp 10 10 60 ., min(0) max(20) default(4) onchange(script changed)\n";

}  // namespace

TEST_F(DlgCtlTest, SpinnerTextWithAPointRestoresTheLastValue)
{
    open(SPIN, CHANGED);
    dlgw_handle field = win("sp");
    EXPECT_STREQ(dlgw_text(field), "4");
    EXPECT_EQ(number("sp"), 4);
    std::string before = log();
    // A pasted 1.5: the point is not allowed, the text goes back to the value.
    dlgw_set_text(field, "1.5");
    EXPECT_STREQ(dlgw_text(field), "4");
    EXPECT_EQ(number("sp"), 4);
    EXPECT_EQ(log(), before + "c");
    // A number above max stores max; the field keeps what was typed.
    dlgw_set_text(field, "35");
    EXPECT_EQ(number("sp"), 20);
    EXPECT_STREQ(dlgw_text(field), "35");
    dlgw_set_text(field, "-3");
    EXPECT_EQ(number("sp"), 0);
    dlgw_set_text(field, "");
    EXPECT_EQ(number("sp"), 0);
}

TEST_F(DlgCtlTest, SpinnerArrowsStepWithinTheRange)
{
    open("  SPINNER sp 10 10 60 ., min(1) max(3) default(2) onchange(script changed)\n", CHANGED);
    dlgw_handle field = win("sp"), arrows = win("sp", "cwnd2");
    ASSERT_NE(arrows, 0u);
    // The arrows sit at the field's right edge.
    EXPECT_EQ(dlgw_rect_of(arrows).x, dlgw_rect_of(field).x + dlgw_rect_of(field).w);
    dlgw_send(arrows, DLGW_M_VSCROLL, DLGW_SB_LINEUP);
    EXPECT_EQ(number("sp"), 3);
    dlgw_send(arrows, DLGW_M_VSCROLL, DLGW_SB_LINEUP);
    EXPECT_EQ(number("sp"), 3);
    dlgw_type_key(field, DLGW_VK_DOWN, 0);
    dlgw_type_key(field, DLGW_VK_DOWN, 0);
    dlgw_type_key(field, DLGW_VK_DOWN, 0);
    EXPECT_EQ(number("sp"), 1);
    EXPECT_STREQ(dlgw_text(field), "1");
}

TEST_F(DlgCtlTest, SpinnerSetrangeMovesAValueOutsideToTheMinimum)
{
    struct Case {
        const char* start;  // setvalue before the change of range
        const char* range;
        double value, min, max;
        bool fired;  // onchange ran
    };
    const Case cases[] = {
        {"3", "5 .", 5, 5, 20, true},
        {"12", "1 10", 1, 1, 10, true},
        {"4", "10 1", 10, 10, 10, true},
        {"4", "2 8", 4, 2, 8, false},
        {"4", ". 7", 4, 0, 7, false},
        {"4", "\"-3 \"5", 4, -3, 5, false},
    };
    std::string controls;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        controls += "  SPINNER s" + std::to_string(i) + " 10 " + std::to_string(10 + 25 * i) +
                    " 60 ., min(0) max(20) onchange(script changed)\n";
    open(controls, CHANGED);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& k = cases[i];
        std::string sp = "s" + std::to_string(i);
        SCOPED_TRACE(k.range);
        ASSERT_EQ(call(sp, "setvalue", k.start), 0);
        std::string before = log();
        ASSERT_EQ(call(sp, "setrange", k.range), 0);
        EXPECT_EQ(number(sp), k.value);
        EXPECT_EQ(dbl(path(sp + ".min")), k.min);
        EXPECT_EQ(dbl(path(sp + ".max")), k.max);
        EXPECT_EQ(log() != before, k.fired);
        EXPECT_EQ(std::stod(dlgw_text(win(sp))), k.value);
    }
    EXPECT_EQ(call("s0", "setrange", "1 2 3"), 101);
    EXPECT_EQ(call("s0", "setrange", "abc ."), 109);
}

TEST_F(DlgCtlTest, SpinnerSetvalueAndSetdefaultRefuseBadNumbers)
{
    open(SPIN, CHANGED);
    std::string before = log();
    EXPECT_EQ(call("sp", "setvalue", "25"), 198);
    EXPECT_EQ(call("sp", "setvalue", "-1"), 198);
    EXPECT_EQ(call("sp", "setvalue", "abc"), 109);
    EXPECT_EQ(number("sp"), 4);
    EXPECT_EQ(log(), before);
    // In range: the field shows it and onchange runs once.
    ASSERT_EQ(call("sp", "setvalue", "7"), 0);
    EXPECT_EQ(number("sp"), 7);
    EXPECT_STREQ(dlgw_text(win("sp")), "7");
    EXPECT_EQ(log(), before + "c");
    ASSERT_EQ(call("sp", "setvalue", "\"9\""), 0);
    EXPECT_EQ(number("sp"), 9);
    // A number with a fraction is taken, then the field's check restores the value.
    ASSERT_EQ(call("sp", "setvalue", "2.5"), 0);
    EXPECT_STREQ(dlgw_text(win("sp")), "2");
    ASSERT_EQ(call("sp", "setdefault", "6"), 0);
    EXPECT_EQ(dbl(path("sp.defaultval")), 6);
    EXPECT_EQ(call("sp", "setdefault", "\"6\""), 109);
    EXPECT_EQ(call("sp", "setdefault", "30"), 198);
}

TEST_F(DlgCtlTest, SpinnerWithoutWindowsKeepsOnlyItsMembers)
{
    open(SPIN, CHANGED, false);
    ASSERT_EQ(call("sp", "setvalue", "11"), 0);
    EXPECT_EQ(number("sp"), 11);
    ASSERT_EQ(call("sp", "setrange", "12 15"), 0);
    EXPECT_EQ(number("sp"), 12);
    EXPECT_EQ(log().find('c'), std::string::npos);
    // Shown, the field starts from the value.
    ASSERT_EQ(dlg_show("t_dlg", 0, nullptr, 0), 0);
    EXPECT_STREQ(dlgw_text(win("sp")), "12");
    ASSERT_EQ(call("sp", "setposition", ". . 100"), 0);
    dlgw_rect f = dlgw_rect_of(win("sp")), a = dlgw_rect_of(win("sp", "cwnd2"));
    EXPECT_EQ(f.w + a.w, 100);
    EXPECT_EQ(a.x, f.x + f.w);
    ASSERT_EQ(call("sp", "hide"), 0);
    EXPECT_FALSE(dlgw_is_visible(win("sp", "cwnd2")));
    ASSERT_EQ(call("sp", "setposition", "20 ."), 0);
    EXPECT_FALSE(dlgw_is_visible(win("sp", "cwnd2")));
}
