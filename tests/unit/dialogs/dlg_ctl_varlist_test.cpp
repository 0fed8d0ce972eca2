// The variable-list control on the headless back end: its windows with and
// without the "..." button, the text operations and their limit, typing,
// the variable popup from the keyboard and the insertion target.
#include <string>

#include "dialogs/window/dlg_varpopup.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "dlg_ctl_fixture.h"
#include "test_paths.h"

namespace {

// The text of the tooltip window whose tool is h, "" when there is none.
std::string tip_of(dlgw_handle h)
{
    if (!h) return "";
    for (dlgw_handle t : dlgw_zorder())
        if (dlgw_get(t)->kind == DLGW_TOOLTIP && dlgw_prop(t, "tool") == (int64_t)h) return dlgw_text(t);
    return "";
}

class DlgVarlistTest : public DlgCtlTest {
protected:
    void TearDown() override
    {
        dlg_varpopup_reset();
        g_dlg_insert_target = {};
        DlgCtlTest::TearDown();
    }
};

}  // namespace

TEST_F(DlgVarlistTest, TheButtonComesWithTheFlagsAndItsTooltip)
{
    // The internal variable-list dialogs are found beside the test's own.
    ASSERT_EQ(macro_set("S_ADO", (dir_ + ";" ORVEX_TEST_SOURCE_DIR "tests/dialogs").c_str()), 0);
    open("  VARLIST both 10 10 200 ., fv ts\n"
         "  VARLIST plain 10 40 200 .\n"
         "  VARLIST fvonly 10 70 200 ., fv\n"
         "  VARNAME tsname 10 100 200 ., ts\n");
    dlgw_handle button = win("both", "cwnd3");
    ASSERT_NE(button, 0u);
    EXPECT_STREQ(dlgw_text(button), "...");
    EXPECT_EQ(tip_of(button), "Create varlist with factor or time-series variables");
    EXPECT_EQ(tip_of(win("fvonly", "cwnd3")), "Create varlist with factor variables");
    EXPECT_EQ(tip_of(win("tsname", "cwnd3")), "Create time-series variable");
    EXPECT_EQ(dlgw_rect_of(button).x, 10 + 200 - 20);
    // Without a flag: no button, and the edit and the frame are 22 units wider.
    EXPECT_EQ(win("plain", "cwnd3"), 0u);
    EXPECT_EQ(dlgw_rect_of(win("plain", "cwnd2")).w - dlgw_rect_of(win("both", "cwnd2")).w, 22);
    EXPECT_EQ(dlgw_rect_of(win("plain")).w, 200);
    EXPECT_EQ(dlgw_rect_of(win("both")).w, 178);
    // The height is always 20.
    EXPECT_EQ(dlgw_rect_of(win("plain")).h, 20);
    // A click opens the internal variable-list dialog the flags choose.
    dlgw_click(button);
    EXPECT_EQ(str("t_dlg.main_vc0._dlg_rsrcname").empty(), false);
    EXPECT_EQ(str(str("t_dlg.main_vc0._dlg_rsrcname") + "._dlg_rsrcfname"), "_vl_fvts_internal");
    // The button follows disable and hide.
    ASSERT_EQ(call("both", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(button));
    EXPECT_FALSE(dlgw_is_enabled(win("both", "cwnd2")));
    ASSERT_EQ(call("both", "hide"), 0);
    EXPECT_FALSE(dlgw_is_visible(button));
    ASSERT_EQ(call("both", "setposition", "20 . 300"), 0);
    EXPECT_EQ(dlgw_rect_of(button).x, 20 + 300 - 20);
    EXPECT_EQ(dlgw_rect_of(win("both")).w, 278);
}

TEST_F(DlgVarlistTest, InsertAndSmartinsertAtTheSavedSelection)
{
    open("  VARLIST vl 10 10 200 .\n"
         "  EDIT other 10 40 100 20\n");
    dlgw_handle edit = win("vl", "cwnd2");
    ASSERT_EQ(call("vl", "setvalue", "\"price mpg\""), 0);
    EXPECT_STREQ(dlgw_text(edit), "price mpg");
    // The caret right after "price" when the field lost the focus.
    dlgw_set_focus(edit);
    dlgw_set_selection(edit, 5, 5);
    dlgw_set_focus(win("other"));
    ASSERT_EQ(call("vl", "insert", "\"weight\""), 0);
    EXPECT_EQ(value("vl"), "priceweight mpg");
    // The insertion moved the saved selection after the inserted text.
    EXPECT_EQ(dbl(path("vl.iStart")), 11);
    ASSERT_EQ(call("vl", "setvalue", "\"price mpg\""), 0);
    dlgw_set_focus(edit);
    dlgw_set_selection(edit, 5, 5);
    dlgw_set_focus(win("other"));
    ASSERT_EQ(call("vl", "smartinsert", "\"weight\""), 0);
    EXPECT_EQ(value("vl"), "price weight mpg");
    ASSERT_EQ(call("vl", "append", "\" rep78\""), 0);
    ASSERT_EQ(call("vl", "prepend", "\"i.\""), 0);
    EXPECT_EQ(value("vl"), "i.price weight mpg rep78");
    // Typing stores the text.
    int end = (int)value("vl").size();
    dlgw_set_selection(edit, end, end);
    type(edit, " x");
    EXPECT_EQ(value("vl"), "i.price weight mpg rep78 x");
    ASSERT_EQ(call("vl", "setlabel", "\"Variables\""), 0);
    EXPECT_EQ(str(path("vl.label")), "Variables");
}

TEST_F(DlgVarlistTest, TextIsCutAt2048)
{
    open("  VARLIST vl 10 10 200 .\n");
    std::string long_text(3000, 'v');
    ASSERT_EQ(call("vl", "setvalue", ("\"" + long_text + "\"").c_str()), 0);
    EXPECT_EQ(value("vl").size(), 2048u);
    EXPECT_EQ(std::string(dlgw_text(win("vl", "cwnd2"))).size(), 2048u);
    ASSERT_EQ(call("vl", "append", "\"more\""), 0);
    EXPECT_EQ(value("vl").size(), 2048u);
}

TEST_F(DlgVarlistTest, TheFocusedFieldTakesNamesFromTheMainWindow)
{
    open("  VARNAME one 10 10 200 .\n"
         "  VARLIST many 10 40 200 .\n");
    ASSERT_EQ(call("one", "setvalue", "\"price\""), 0);
    dlgw_set_focus(win("one", "cwnd2"));
    dlg_insert_varname("mpg");
    EXPECT_EQ(value("one"), "mpg");
    ASSERT_EQ(call("many", "setvalue", "\"price\""), 0);
    dlgw_set_focus(win("many", "cwnd2"));
    dlgw_set_selection(win("many", "cwnd2"), 5, 5);
    dlg_insert_varname(" mpg");
    EXPECT_EQ(value("many"), "price mpg");
}

TEST_F(DlgVarlistTest, DownOpensThePopupAndEscapeClosesOnlyIt)
{
    ds_clear(1);
    ASSERT_EQ(var_add("price", ST_DOUBLE), 0);
    ASSERT_EQ(var_add("mpg", ST_DOUBLE), 0);
    open("  VARLIST vl 10 10 200 .\n");
    dlgw_handle edit = win("vl", "cwnd2");
    dlgw_set_focus(edit);
    dlgw_type_key(edit, DLGW_VK_DOWN, 0);
    ASSERT_NE(dlg_varpopup_frame(), 0u);
    EXPECT_TRUE(dlgw_is_visible(dlg_varpopup_frame()));
    dlgw_handle box = dlg_blob_handle("_dlg_hwnd", obj("t_dlg"));
    dlgw_type_key(edit, DLGW_VK_ESCAPE, 0, DLGW_VK_ESCAPE);
    EXPECT_FALSE(dlgw_is_visible(dlg_varpopup_frame()));
    EXPECT_TRUE(dlgw_exists(edit));
    EXPECT_TRUE(dlgw_exists(box));
    ds_clear(1);
}
