// Themed standard buttons: the guarded theme calls without a visual-styles
// library, the look of each state with and without a theme, and the Help,
// Reset and Copy buttons a box makes with visual styles and without them.
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_theme.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "dlg_fixture.h"

namespace {

const char SMALL_BUTTONS[] =
    "VERSION 12\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\nHELP hlp\nRESET rst\nCOPY cpy\n"
    "DIALOG main, label(\"Small\")\nBEGIN\n  EDIT e 10 10 100 20\nEND\n";

const dlgw_rect ITEM = {0, 0, 20, 20};

// What a back end could tell of each window at the moment it was shown.
std::vector<std::pair<dlgw_handle, int>> g_shown_as;

void record_shown(dlgw_handle h, int what)
{
    bool themed = false;
    if ((what & DLGW_C_VISIBLE) && dlgw_get(h)->visible) g_shown_as.emplace_back(h, dlg_small_button_id(h, &themed));
}

int shown_as(dlgw_handle h)
{
    for (const auto& s : g_shown_as)
        if (s.first == h) return s.second;
    return -1;
}

class DlgThemeTest : public DlgTest {
protected:
    void SetUp() override
    {
        DlgTest::SetUp();
        dlgw_reset();
        dlg_box_reset_positions();
        g_shown_as.clear();
        g_dlgw_hooks.changed = record_shown;
    }
    void TearDown() override
    {
        g_dlgw_hooks.changed = nullptr;
        g_dlgw_hooks.visual_styles = nullptr;
        dlgw_reset();
        DlgTest::TearDown();
    }
    dlgw_handle show_box()
    {
        write("small.dlg", SMALL_BUTTONS);
        EXPECT_EQ(load("small", "small_dlg"), 0);
        EXPECT_EQ(dlg_show("small_dlg", 0, nullptr, 0), 0);
        return dlg_blob_handle("_dlg_hwnd", obj("small_dlg"));
    }
    static dlgw_handle button(const char* member) { return dlg_blob_handle("cwnd", obj(std::string("small_dlg.") + member)); }
    // The look the window back end paints the button with, from the
    // properties the record holds.
    static dlg_button_look draw(dlgw_handle h, bool selected, bool focused)
    {
        bool found = false;
        const int btnid = (int)dlgw_prop(h, "btnid", &found);
        EXPECT_TRUE(found);
        return dlg_button_look_of(btnid, dlgw_prop(h, "xptheme") != 0, selected, dlgw_prop(h, "ismouseover") != 0,
                                  focused, ITEM);
    }
};

}  // namespace

TEST(DlgTheme, CallsAnswer50WithoutTheFunctions)
{
    EXPECT_EQ(dlg_theme_open(0, "Button"), 0u);
    EXPECT_EQ(dlg_theme_close(0), DLG_THEME_NOT_LOADED);
    EXPECT_EQ(dlg_theme_close(0x1234), 50);
}

TEST(DlgTheme, PicturesOfEachButton)
{
    struct { int btnid; int themed, classic, size; } cases[] = {
        {DLG_BTNID_RESET, 115, 111, 16}, {DLG_BTNID_HELP, 114, 161, 16}, {DLG_BTNID_COPY, 116, 159, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(dlg_button_bitmap(c.btnid, true), c.themed) << c.btnid;
        EXPECT_EQ(dlg_button_bitmap(c.btnid, false), c.classic) << c.btnid;
        for (int bmp : {c.themed, c.classic}) {
            int w = -1, h = -1;
            dlg_button_bitmap_size(bmp, &w, &h);
            EXPECT_EQ(w, c.size) << bmp;
            EXPECT_EQ(h, c.size) << bmp;
        }
    }
    EXPECT_EQ(dlg_button_bitmap(7, true), 0);
}

// With a theme the state is the first that holds of pressed, hot, focused.
TEST(DlgTheme, ThemedStateChoice)
{
    struct { bool selected, over, focused; int state; } cases[] = {
        {false, false, false, DLG_PBS_NORMAL},  {false, false, true, DLG_PBS_DEFAULTED},
        {false, true, false, DLG_PBS_HOT},      {false, true, true, DLG_PBS_HOT},
        {true, false, false, DLG_PBS_PRESSED},  {true, true, true, DLG_PBS_PRESSED},
    };
    for (const auto& c : cases) {
        dlg_button_look k = dlg_button_look_of(DLG_BTNID_HELP, true, c.selected, c.over, c.focused, {3, 4, 20, 20});
        EXPECT_EQ(k.themed, 1);
        EXPECT_EQ(k.state, c.state) << c.selected << c.over << c.focused;
        EXPECT_EQ(k.bitmap, DLG_BMP_HELP_THEMED);
        EXPECT_EQ(k.pic_x, 5);
        EXPECT_EQ(k.pic_y, 6);
        // The theme draws the frame: none of the classic drawing is asked for.
        EXPECT_EQ(k.black_frame + k.frame + k.focus_rect, 0);
    }
}

TEST(DlgTheme, ClassicFramesAndFocusRectangle)
{
    // Focused: the black frame, the face one pixel inside it, a push-button
    // frame and the focus rectangle 3 pixels inside the item rectangle.
    dlg_button_look k = dlg_button_look_of(DLG_BTNID_COPY, false, false, false, true, {10, 10, 20, 20});
    EXPECT_EQ(k.themed, 0);
    EXPECT_EQ(k.bitmap, DLG_BMP_COPY);
    EXPECT_EQ(k.black_frame, 1);
    EXPECT_EQ(k.face.x, 11);
    EXPECT_EQ(k.face.w, 18);
    EXPECT_EQ(k.frame, DLG_FRAME_PUSH);
    EXPECT_EQ(k.frame_hot, 0);
    EXPECT_EQ(k.focus_rect, 1);
    EXPECT_EQ(k.focus.x, 13);
    EXPECT_EQ(k.focus.y, 13);
    EXPECT_EQ(k.focus.w, 14);
    EXPECT_EQ(k.focus.h, 14);
    EXPECT_EQ(k.pic_x, 12);
    // Pressed: the shadow frame over the whole rectangle, never hot.
    k = dlg_button_look_of(DLG_BTNID_COPY, false, true, true, false, ITEM);
    EXPECT_EQ(k.black_frame, 0);
    EXPECT_EQ(k.face.w, 20);
    EXPECT_EQ(k.frame, DLG_FRAME_SHADOW);
    EXPECT_EQ(k.frame_hot, 0);
    EXPECT_EQ(k.focus_rect, 0);
    // Under the mouse: the push-button frame drawn hot.
    k = dlg_button_look_of(DLG_BTNID_COPY, false, false, true, false, ITEM);
    EXPECT_EQ(k.frame, DLG_FRAME_PUSH);
    EXPECT_EQ(k.frame_hot, 1);
}

TEST_F(DlgThemeTest, WithoutVisualStylesTheButtonsAreBitmapButtons)
{
    ASSERT_TRUE(dlgw_exists(show_box()));
    struct { const char* member; int bitmap; } cases[] = {{"hlp", 161}, {"rst", 111}, {"cpy", 159}};
    for (const auto& c : cases) {
        dlgw_handle h = button(c.member);
        ASSERT_TRUE(dlgw_exists(h)) << c.member;
        EXPECT_EQ(dlgw_get(h)->kind, DLGW_BUTTON);
        EXPECT_EQ(dlgw_prop(h, "bitmap"), c.bitmap) << c.member;
        EXPECT_FALSE(dlgw_flags(h) & DLGW_F_OWNERDRAW);
        bool found = true;
        dlgw_prop(h, "btnid", &found);
        EXPECT_FALSE(found) << c.member;
        // Not a themed button: the mouse leaves no mark on it.
        dlgw_send(h, DLGW_M_MOUSEMOVE, 2, 2);
        dlgw_prop(h, "ismouseover", &found);
        EXPECT_FALSE(found);
    }
    // A back end tells the buttons from their records.
    bool themed = true;
    EXPECT_EQ(dlg_small_button_id(button("rst"), &themed), DLG_BTNID_RESET);
    EXPECT_FALSE(themed);
    EXPECT_EQ(shown_as(button("rst")), DLG_BTNID_RESET);
    EXPECT_EQ(dlg_small_button_id(button("ok1"), &themed), 0);
}

TEST_F(DlgThemeTest, VisualStylesMakeOwnerDrawnButtonsThatFollowTheMouse)
{
    g_dlgw_hooks.visual_styles = [] { return true; };
    ASSERT_TRUE(dlgw_exists(show_box()));
    struct { const char* member; int btnid; } cases[] = {{"hlp", 5}, {"rst", 4}, {"cpy", 6}};
    for (const auto& c : cases) {
        dlgw_handle h = button(c.member);
        ASSERT_TRUE(dlgw_exists(h)) << c.member;
        EXPECT_TRUE(dlgw_flags(h) & DLGW_F_OWNERDRAW);
        EXPECT_EQ(dlgw_prop(h, "btnid"), c.btnid);
        bool found = false;
        EXPECT_EQ(dlgw_prop(h, "xptheme", &found), 0);  // no theme functions: no handle
        EXPECT_TRUE(found);
        EXPECT_EQ(dlgw_prop(h, "ismouseover", &found), 0);
        EXPECT_TRUE(found);
        dlgw_prop(h, "bitmap", &found);
        EXPECT_FALSE(found);
        bool themed = false;
        EXPECT_EQ(dlg_small_button_id(h, &themed), c.btnid);
        EXPECT_TRUE(themed);
        EXPECT_EQ(shown_as(h), c.btnid);  // marked before it was shown
    }
    // The mouse over the button and away from it again.
    dlgw_handle rst = button("rst");
    dlgw_send(rst, DLGW_M_MOUSEMOVE, 3, 3);
    EXPECT_EQ(dlgw_prop(rst, "ismouseover"), 1);
    dlgw_send(rst, DLGW_M_MOUSEMOVE, 4, 3);
    EXPECT_EQ(dlgw_prop(rst, "ismouseover"), 1);
    dlgw_send(rst, DLGW_M_MOUSELEAVE);
    EXPECT_EQ(dlgw_prop(rst, "ismouseover"), 0);
    // Without a theme handle the look is the classic one: the Reset
    // button shows 111 in a push-button frame, hot while the mouse is over it.
    dlg_button_look k = draw(rst, false, false);
    EXPECT_EQ(k.themed, 0);
    EXPECT_EQ(k.bitmap, DLG_BMP_RESET);
    EXPECT_EQ(k.frame, DLG_FRAME_PUSH);
    EXPECT_EQ(k.frame_hot, 0);
    dlgw_send(rst, DLGW_M_MOUSEMOVE, 3, 3);
    EXPECT_EQ(draw(rst, false, false).frame_hot, 1);
    // A focused one gets the black frame and the focus rectangle.
    k = draw(button("cpy"), false, true);
    EXPECT_EQ(k.black_frame, 1);
    EXPECT_EQ(k.focus_rect, 1);
    EXPECT_EQ(k.focus.x, 3);
    EXPECT_EQ(k.focus.w, 14);
}

TEST_F(DlgThemeTest, ThemedHelpButtonUnderTheMouseIsHot)
{
    g_dlgw_hooks.visual_styles = [] { return true; };
    ASSERT_TRUE(dlgw_exists(show_box()));
    dlgw_handle hlp = button("hlp");
    // A theme handle as a loaded visual-styles library would give one.
    dlgw_set_prop(hlp, "xptheme", 0x5eed);
    dlgw_send(hlp, DLGW_M_MOUSEMOVE, 5, 5);
    dlg_button_look k = draw(hlp, false, false);
    EXPECT_EQ(k.themed, 1);
    EXPECT_EQ(k.state, DLG_PBS_HOT);
    EXPECT_EQ(k.bitmap, DLG_BMP_HELP_THEMED);
    EXPECT_EQ(draw(hlp, true, true).state, DLG_PBS_PRESSED);
    dlgw_send(hlp, DLGW_M_MOUSELEAVE);
    EXPECT_EQ(draw(hlp, false, true).state, DLG_PBS_DEFAULTED);
    EXPECT_EQ(draw(hlp, false, false).state, DLG_PBS_NORMAL);
    // The button closes its theme as it goes.
    dlgw_send(hlp, DLGW_M_DESTROY);
    EXPECT_EQ(dlgw_prop(hlp, "xptheme"), 0);
}
