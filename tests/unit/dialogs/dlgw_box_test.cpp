// Dialog boxes on the headless back end: creation and layout, the screen
// scale, placement and cascading, keys and focus traversal, tabs, tooltips
// and the notifications of control windows.
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_member.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_manager.h"
#include "kernel/base/rc.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "dlg_fixture.h"
#include "gui/models/menus/menu_dispatch.h"

namespace {

const char ONE_PAGE[] =
    "VERSION 12\nPOSITION . . 400 300\nOK ok1\nCANCEL can1\n"
    "DIALOG main, label(\"Title\")\nBEGIN\n"
    "  EDIT   e1 10 20 100 20, tooltip(first)\n"
    "  TEXT   t1 10 40 100 20, label(Note)\n"
    "  EDIT   e2 10 60 100 20\n"
    "  EDIT   e3 10 80 100 20\n"
    "  BROWSE b1 10 100 300 20, label(Browse)\n"
    "END\n";

const char TWO_PAGES[] =
    "VERSION 12\nPOSITION . . 400 300\nOK ok1\nSUBMIT sub1\nCANCEL can1\nHELP hlp\nRESET rst\nCOPY cpy\n"
    "DIALOG main, tabtitle(\"Main\")\nBEGIN\n  EDIT e 10 10 100 20\nEND\n"
    "DIALOG opt, tabtitle(\"Options\")\nBEGIN\n  CHECKBOX c 10 10 100 20, label(C)\nEND\n"
    "DIALOG last, tabtitle(\"Last\")\nBEGIN\n  EDIT x 10 10 100 20\nEND\n";

bool g_clipboard_text = false;  // what the stand-in clipboard holds
bool clipboard_has_text() { return g_clipboard_text; }
void menu_target() {}

std::vector<std::pair<int, dlgw_handle>> g_commands;  // COMMAND ids and senders the box saw
dlgw_proc g_box_proc;

intptr_t box_recorder(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_COMMAND) {
        g_commands.emplace_back((int)(a & 0xFFFF), (dlgw_handle)b);
        return 1;
    }
    return g_box_proc(h, msg, a, b);
}

class DlgBoxTest : public DlgTest {
protected:
    void SetUp() override
    {
        DlgTest::SetUp();
        dlgw_reset();
        dlg_box_reset_positions();
        g_commands.clear();
    }
    void TearDown() override
    {
        dlgw_reset();
        g_set.dlgcert = 0;
        DlgTest::TearDown();
    }
    // Loads text as name.dlg into name_dlg and shows it: the box window.
    dlgw_handle show(const std::string& name, const std::string& text)
    {
        write(name + ".dlg", text);
        EXPECT_EQ(load(name, name + "_dlg"), 0);
        EXPECT_EQ(dlg_show((name + "_dlg").c_str(), 0, nullptr, 0), 0);
        return dlg_blob_handle("_dlg_hwnd", obj(name + "_dlg"));
    }
    static dlgw_handle cwnd(const std::string& path, const char* m = "cwnd") { return dlg_blob_handle(m, obj(path)); }
    static void record_commands(dlgw_handle box) { g_box_proc = dlgw_subclass(box, box_recorder); }
};

}  // namespace

TEST_F(DlgBoxTest, OnePageBoxLayoutAndItsButtons)
{
    dlgw_handle box = show("one", ONE_PAGE);
    ASSERT_TRUE(dlgw_exists(box));
    EXPECT_TRUE(dlg_has_window("one_dlg"));
    EXPECT_STREQ(dlgw_text(box), "Title");
    EXPECT_EQ(dlg_window_object(box), obj("one_dlg"));
    EXPECT_EQ(dbl("one_dlg._dlg_tabcount"), 1);
    EXPECT_EQ(dbl("one_dlg._dlg_activetab"), 0);
    EXPECT_EQ(str("one_dlg._dlg_tablist[1]"), "main");
    // The tab control has no tabs; the page starts 8 pixels from the top.
    dlgw_handle tab = dlg_blob_handle("_dlg_thwnd", obj("one_dlg"));
    EXPECT_EQ(dlgw_id(tab), DLGW_ID_TAB);
    EXPECT_TRUE(dlgw_get(tab)->tabs.empty());
    dlgw_handle page = dlg_blob_handle("_dlg_dwnd", obj("one_dlg.main"));
    EXPECT_EQ(dlgw_rect_of(page).x, 8);
    EXPECT_EQ(dlgw_rect_of(page).y, 8);
    EXPECT_TRUE(dlgw_is_visible(page));
    // Controls: identifiers from 100 in member order, the object in the
    // user-data word, the browse control's edit field in cwnd2.
    const char* controls[] = {"e1", "t1", "e2", "e3", "b1"};
    for (int i = 0; i < 5; ++i) {
        dlgw_handle h = cwnd(std::string("one_dlg.main.") + controls[i]);
        EXPECT_EQ(dlgw_id(h), 100 + i) << controls[i];
        EXPECT_EQ(dlgw_parent(h), page);
        EXPECT_EQ(dlg_window_object(h), obj(std::string("one_dlg.main.") + controls[i]));
    }
    EXPECT_NE(cwnd("one_dlg.main.b1", "cwnd2"), 0u);
    EXPECT_STREQ(dlgw_text(cwnd("one_dlg.main.t1")), "Note");
    // OK and Cancel: Cancel 4 pixels from the right edge, OK 5 pixels to its left.
    dlgw_rect client = dlgw_client_rect(box);
    dlgw_handle ok = cwnd("one_dlg.ok1"), cancel = cwnd("one_dlg.can1");
    EXPECT_EQ(dlgw_id(ok), DLGW_ID_OK);
    EXPECT_EQ(dlgw_id(cancel), DLGW_ID_CANCEL);
    dlgw_rect o = dlgw_rect_of(ok), c = dlgw_rect_of(cancel);
    EXPECT_EQ(c.x + c.w, client.w - 4);
    EXPECT_EQ(o.x + o.w, c.x - 5);
    EXPECT_EQ(o.w, 80);
    EXPECT_EQ(o.h, 20);
    EXPECT_TRUE(dlgw_get(ok)->style & DLGW_S_DEFPUSH);
    // The window's size from the box's pos: 400 + 2 * (2 * border + 8) + 1.
    EXPECT_EQ(dlgw_rect_of(box).w, 400 + 2 * (2 * dlgw_border() + 8) + 1);
    // Showing it again brings the same box forward.
    int windows = dlgw_count();
    EXPECT_EQ(dlg_show("one_dlg", 0, nullptr, 0), 0);
    EXPECT_EQ(dlg_blob_handle("_dlg_hwnd", obj("one_dlg")), box);
    EXPECT_EQ(dlgw_count(), windows);
    // Closing as Cancel would: the windows go and the box has none.
    dlg_cancel_close(nullptr, obj("one_dlg"));
    EXPECT_FALSE(dlgw_exists(box));
    EXPECT_FALSE(dlgw_exists(page));
    EXPECT_FALSE(dlg_has_window("one_dlg"));
    EXPECT_EQ(str("one_dlg._dlg_CLSTODO"), "_dlg_btncancel");
}

TEST_F(DlgBoxTest, PagesBecomeTabsAndSmallButtonsSitLeft)
{
    dlgw_handle box = show("two", TWO_PAGES);
    dlgw_handle tab = dlg_blob_handle("_dlg_thwnd", obj("two_dlg"));
    ASSERT_EQ(dlgw_get(tab)->tabs.size(), 3u);
    EXPECT_EQ(dlgw_get(tab)->tabs[0].text, "Main");
    EXPECT_EQ(dlgw_get(tab)->tabs[1].text, "Options");
    EXPECT_EQ(dlgw_get(tab)->tabs[1].data, dlg_blob_handle("_dlg_dwnd", obj("two_dlg.opt")));
    EXPECT_EQ(dbl("two_dlg.opt.tabindex"), 1);
    EXPECT_EQ(dlgw_rect_of(dlg_blob_handle("_dlg_dwnd", obj("two_dlg.opt"))).y, 16 + dlgw_font_height());
    // Help, Reset and Copy at 5, 30 and 55, with their tooltips.
    const char* small[] = {"hlp", "rst", "cpy"};
    const char* tips[] = {"Help", "Reset", "Copy Command to Clipboard"};
    for (int i = 0; i < 3; ++i) {
        dlgw_handle h = cwnd(std::string("two_dlg.") + small[i]);
        EXPECT_EQ(dlgw_rect_of(h).x, 5 + 25 * i);
        EXPECT_EQ(dlgw_id(h), DLGW_ID_TAB);
        bool found = false;
        for (dlgw_handle z : dlgw_zorder())
            if (dlgw_get(z)->kind == DLGW_TOOLTIP && dlgw_prop(z, "tool") == (int64_t)h) {
                EXPECT_STREQ(dlgw_text(z), tips[i]);
                found = true;
            }
        EXPECT_TRUE(found) << small[i];
    }
    // OK, Cancel, Submit right-aligned in that order.
    dlgw_rect ok = dlgw_rect_of(cwnd("two_dlg.ok1")), cancel = dlgw_rect_of(cwnd("two_dlg.can1")),
              submit = dlgw_rect_of(cwnd("two_dlg.sub1"));
    EXPECT_EQ(submit.x + submit.w, dlgw_client_rect(box).w - 4);
    EXPECT_EQ(cancel.x + cancel.w + 5, submit.x);
    EXPECT_EQ(ok.x + ok.w + 5, cancel.x);
    // A click on a tab puts its page on top and records it.
    dlg_tab_user_select(tab, 2);
    EXPECT_EQ(dbl("two_dlg._dlg_activetab"), 2);
    EXPECT_EQ(dlgw_get(box)->children.front(), dlg_blob_handle("_dlg_dwnd", obj("two_dlg.last")));
}

TEST_F(DlgBoxTest, ScreenScaleAndSetposition)
{
    dlgw_headless_screen(144, 144, {0, 0, 1280, 1024});
    show("one", ONE_PAGE);
    dlgw_rect r = dlgw_rect_of(cwnd("one_dlg.main.e1"));
    EXPECT_EQ(r.x, 15);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.w, 150);
    EXPECT_EQ(r.h, 30);
    EXPECT_EQ(dlgw_rect_of(cwnd("one_dlg.ok1")).w, 120);
    // setposition moves the window to the scaled place.
    EXPECT_EQ(cls_call_member("setposition", obj("one_dlg.main.e2"), "20 . 50 ."), 0);
    r = dlgw_rect_of(cwnd("one_dlg.main.e2"));
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 90);
    EXPECT_EQ(r.w, 75);
    // The argument reader of the button classes: three numbers are refused.
    int32_t pos[4] = {10, 20, 100, 20};
    int x, y, w, h;
    struct { const char* args; int rc; int32_t x, w; } cases[] = {
        {"1 2 3", RC_SYNTAX, 10, 100}, {". 5", 0, 10, 100}, {"-4 5 60 .", 0, -4, 60},
        {"1 2 3 4 5", RC_NOT_ALLOWED, -4, 60}, {"a 1", RC_SYNTAX, -4, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(dlg_setposition_args(c.args, pos, &x, &y, &w, &h), c.rc);
        EXPECT_EQ(pos[0], c.x);
        EXPECT_EQ(pos[2], c.w);
    }
}

TEST_F(DlgBoxTest, SecondBoxCascadesAndJumpsNearTheCorner)
{
    dlgw_rect first = dlgw_rect_of(show("a", ONE_PAGE));
    dlgw_rect second = dlgw_rect_of(show("b", ONE_PAGE));
    EXPECT_EQ(second.x, first.x + 25);
    EXPECT_EQ(second.y, first.y + 25);
    // Near the bottom-right of the work area it goes to the top-left corner.
    g_dlg_remembered.last_x = 1000;
    g_dlg_remembered.last_y = 800;
    dlgw_rect third = dlgw_rect_of(show("c", ONE_PAGE));
    EXPECT_EQ(third.x, 0);
    EXPECT_EQ(third.y, 0);
    // A box shown again opens where it was.
    dlg_cancel_close(nullptr, obj("b_dlg"));
    EXPECT_EQ(dlg_show("b_dlg", 0, nullptr, 0), 0);
    EXPECT_EQ(dlgw_rect_of(dlg_blob_handle("_dlg_hwnd", obj("b_dlg"))).x, second.x);
    // Boxes of a Graph Editor window: centred on it the first time.
    dlgw_handle ge = dlgw_create(DLGW_BOX, "ge", "", 0, {100, 100, 800, 600}, 0, 0, nullptr, nullptr);
    dlgw_set_prop(ge, "grapheditor", 1);
    write("d.dlg", ONE_PAGE);
    ASSERT_EQ(load("d", "d_dlg"), 0);
    ASSERT_EQ(dlg_show("d_dlg", 0, (void*)(uintptr_t)ge, 0), 0);
    dlgw_rect d = dlgw_rect_of(dlg_blob_handle("_dlg_hwnd", obj("d_dlg")));
    EXPECT_EQ(d.x, 100 + (800 - d.w) / 2);
    EXPECT_EQ(g_dlg_remembered.ge_x, d.x);
}

TEST_F(DlgBoxTest, DlgcertOpensBoxesMinimized)
{
    g_set.dlgcert = 1;
    EXPECT_TRUE(dlgw_get(show("one", ONE_PAGE))->style & DLGW_S_MINIMIZED);
    g_set.dlgcert = 0;
    EXPECT_FALSE(dlgw_get(show("two", ONE_PAGE))->style & DLGW_S_MINIMIZED);
}

TEST_F(DlgBoxTest, TabCyclesThroughTabStopsAndButtons)
{
    show("one", ONE_PAGE);
    ASSERT_EQ(cls_call_member("disable", obj("one_dlg.main.e2"), ""), 0);
    ASSERT_EQ(cls_call_member("hide", obj("one_dlg.main.e3"), ""), 0);
    EXPECT_FALSE(dlgw_is_enabled(cwnd("one_dlg.main.e2")));
    EXPECT_FALSE(dlgw_is_visible(cwnd("one_dlg.main.e3")));
    // The page took the focus on its first tab stop.
    dlgw_handle e1 = cwnd("one_dlg.main.e1");
    EXPECT_EQ(dlgw_focus(), e1);
    // The browse control's field and button follow each other in both directions.
    const dlgw_handle forward[] = {cwnd("one_dlg.main.b1", "cwnd2"), cwnd("one_dlg.main.b1"), cwnd("one_dlg.ok1"),
                                   cwnd("one_dlg.can1"), e1};
    for (dlgw_handle want : forward) {
        dlgw_type_key(dlgw_focus(), DLGW_VK_TAB, 0);
        EXPECT_EQ(dlgw_focus(), want);
    }
    // Backward: the browse control is entered on its button.
    const dlgw_handle backward[] = {cwnd("one_dlg.can1"), cwnd("one_dlg.ok1"), cwnd("one_dlg.main.b1"),
                                    cwnd("one_dlg.main.b1", "cwnd2"), e1};
    for (dlgw_handle want : backward) {
        dlgw_type_key(dlgw_focus(), DLGW_VK_TAB, DLGW_MOD_SHIFT);
        EXPECT_EQ(dlgw_focus(), want);
    }
    // The page remembers its last focused control.
    EXPECT_EQ(dlg_blob_handle("_dlg_lastfocused", obj("one_dlg.main")), e1);
    // setfocus gives a control the focus.
    EXPECT_EQ(cls_call_member("setfocus", obj("one_dlg.main.b1"), ""), 0);
    EXPECT_EQ(dlgw_focus(), cwnd("one_dlg.main.b1"));
}

TEST_F(DlgBoxTest, CtrlTabWrapsAroundTheTabs)
{
    show("two", TWO_PAGES);
    dlgw_handle e = cwnd("two_dlg.main.e");
    struct { int mods; double tab; } steps[] = {
        {DLGW_MOD_CTRL | DLGW_MOD_SHIFT, 2}, {DLGW_MOD_CTRL, 0}, {DLGW_MOD_CTRL, 1}, {DLGW_MOD_CTRL, 2},
        {DLGW_MOD_CTRL, 0}};
    dlgw_set_focus(e);
    for (const auto& s : steps) {
        dlgw_type_key(dlgw_focus(), DLGW_VK_TAB, s.mods);
        EXPECT_EQ(dbl("two_dlg._dlg_activetab"), s.tab);
    }
    // Ctrl+Page Down is the next tab too; the new page has the focus.
    dlgw_type_key(dlgw_focus(), DLGW_VK_NEXT, DLGW_MOD_CTRL);
    EXPECT_EQ(dbl("two_dlg._dlg_activetab"), 1);
    EXPECT_EQ(dlgw_focus(), cwnd("two_dlg.opt.c"));
    // One page: both keep tab 0.
    show("one", ONE_PAGE);
    dlgw_type_key(cwnd("one_dlg.main.e1"), DLGW_VK_TAB, DLGW_MOD_CTRL);
    EXPECT_EQ(dbl("one_dlg._dlg_activetab"), 0);
    dlgw_type_key(cwnd("one_dlg.main.e1"), DLGW_VK_TAB, DLGW_MOD_CTRL | DLGW_MOD_SHIFT);
    EXPECT_EQ(dbl("one_dlg._dlg_activetab"), 0);
}

TEST_F(DlgBoxTest, EnterEscapeAndShiftEnterPressTheirButtons)
{
    dlgw_handle two = show("two", TWO_PAGES);
    record_commands(two);
    dlgw_handle e = cwnd("two_dlg.main.e");
    dlgw_type_key(e, DLGW_VK_RETURN, 0);
    dlgw_type_key(e, DLGW_VK_RETURN, DLGW_MOD_SHIFT);
    dlgw_type_key(e, DLGW_VK_ESCAPE, 0);
    dlgw_type_key(cwnd("two_dlg.can1"), DLGW_VK_RETURN, 0);  // typed on a standard button
    ASSERT_EQ(g_commands.size(), 4u);
    EXPECT_EQ(g_commands[0], std::make_pair((int)DLGW_ID_OK, cwnd("two_dlg.ok1")));
    EXPECT_EQ(g_commands[1], std::make_pair((int)DLGW_ID_SUBMIT, cwnd("two_dlg.sub1")));
    EXPECT_EQ(g_commands[2], std::make_pair((int)DLGW_ID_CANCEL, cwnd("two_dlg.can1")));
    EXPECT_EQ(g_commands[3].first, (int)DLGW_ID_OK);
    // Without a Submit button Shift+Enter presses nothing and the key goes on.
    dlgw_handle one = show("one", ONE_PAGE);
    record_commands(one);
    g_commands.clear();
    dlgw_type_key(cwnd("one_dlg.main.e1"), DLGW_VK_RETURN, DLGW_MOD_SHIFT);
    EXPECT_TRUE(g_commands.empty());
    // A click on a standard button reaches the box as its command.
    dlgw_click(cwnd("one_dlg.can1"));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].first, (int)DLGW_ID_CANCEL);
}

TEST_F(DlgBoxTest, TooltipSetTwiceKeepsItsFirstWindow)
{
    show("one", ONE_PAGE);
    cls_node* e1 = obj("one_dlg.main.e1");
    dlgw_handle first = dlg_blob_handle("_TOOLHWND", e1);
    ASSERT_TRUE(dlgw_exists(first));
    EXPECT_STREQ(dlgw_text(first), "first");
    ASSERT_EQ(cls_call_member("settooltip", e1, "second"), 0);
    ASSERT_EQ(cls_call_member("settooltip", e1, "third"), 0);
    EXPECT_EQ(dlg_blob_handle("_TOOLHWND", e1), first);
    EXPECT_EQ(dlgw_prop(first, "tool"), 0);  // its tool was removed
    // The controls without a tooltip have no tooltip window; the long text is cut.
    EXPECT_EQ(cls_member_node(obj("one_dlg.main.e2"), "_TOOLHWND"), nullptr);
    std::string long_tip(2000, 'x');
    dlg_tooltip_set(long_tip.c_str(), cwnd("one_dlg.main.e2"), obj("one_dlg.main.e2"));
    EXPECT_EQ(strlen(dlgw_text(dlg_blob_handle("_TOOLHWND", obj("one_dlg.main.e2")))), (size_t)DLG_TOOLTIP_MAX);
}

TEST_F(DlgBoxTest, TypingChangesTheValueAProgramsChangeIsNotEchoed)
{
    show("one", ONE_PAGE);
    dlgw_handle e1 = cwnd("one_dlg.main.e1");
    dlgw_type_key(e1, 'A', DLGW_MOD_SHIFT, 'a');
    dlgw_type_key(e1, 'B', DLGW_MOD_SHIFT, 'b');
    EXPECT_EQ(str("one_dlg.main.e1.value"), "ab");
    // A program writes the window text with the echo flag set: the value is not
    // taken back from the window and the flag is spent.
    g_dlg_change_echo = 1;
    dlgw_set_text(e1, "xyz");
    EXPECT_EQ(str("one_dlg.main.e1.value"), "ab");
    EXPECT_EQ(g_dlg_change_echo, 0);
    dlgw_set_text(e1, "typed");
    EXPECT_EQ(str("one_dlg.main.e1.value"), "typed");
}

TEST_F(DlgBoxTest, ABoxWithoutPagesOrPosGetsNoWindow)
{
    write("nopage.dlg", "VERSION 12\nPOSITION . . 100 100\nOK ok1\n");
    ASSERT_EQ(load("nopage", "nopage_dlg"), 0);
    EXPECT_EQ(dlg_show("nopage_dlg", 0, nullptr, 0), 0);
    EXPECT_FALSE(dlg_has_window("nopage_dlg"));
    EXPECT_EQ(dlgw_count(), 0);
}

TEST_F(DlgBoxTest, ClicksReachTheControlsThroughTheirPage)
{
    show("two", TWO_PAGES);
    dlgw_handle c = cwnd("two_dlg.opt.c");
    double before = dbl("two_dlg.opt.c.value");
    dlgw_click(c);
    EXPECT_EQ(dbl("two_dlg.opt.c.value"), before == 1 ? 0 : 1);
    dlgw_click(c);
    EXPECT_EQ(dbl("two_dlg.opt.c.value"), before == 1 ? 1 : 0);
    // A disabled control takes no click.
    ASSERT_EQ(cls_call_member("disable", obj("two_dlg.opt.c"), ""), 0);
    dlgw_click(c);
    EXPECT_EQ(dbl("two_dlg.opt.c.value"), before == 1 ? 1 : 0);
    // The clicked control's box comes to the top.
    dlgw_handle one = show("one", ONE_PAGE);
    EXPECT_EQ(dlgw_top_window(), one);
    dlgw_click(cwnd("two_dlg.main.e"));
    EXPECT_EQ(dlgw_top_window(), dlg_blob_handle("_dlg_hwnd", obj("two_dlg")));
    EXPECT_EQ(dlgw_focus(), cwnd("two_dlg.main.e"));
}

TEST_F(DlgBoxTest, ClearingTheClassSystemForgetsTheWindows)
{
    show("one", ONE_PAGE);
    ASSERT_GT(dlgw_count(), 0);
    cls_clear_all();
    EXPECT_EQ(dlgw_count(), 0);
    EXPECT_EQ(dlgw_focus(), 0u);
    // Boxes open again afterwards.
    EXPECT_TRUE(dlgw_exists(show("one", ONE_PAGE)));
}

TEST_F(DlgBoxTest, ControlEventsRunTheirActions)
{
    show("ev", "VERSION 12\nPOSITION . . 300 200\nOK ok1\n"
               "DIALOG main\nBEGIN\n"
               "  EDIT     ed 10 10 100 20, onchange(script typed)\n"
               "  CHECKBOX ck 10 40 100 20, label(C) onclickon(script on) onclickoff(script off)\n"
               "  BUTTON   bt 10 70 80 20, label(Go) onpush(script pushed)\n"
               "END\n"
               "SCRIPT PREINIT\nBEGIN\n  create STRING log\nEND\n"
               "SCRIPT typed\nBEGIN\n  log.append \"t\"\nEND\n"
               "SCRIPT on\nBEGIN\n  log.append \"1\"\nEND\n"
               "SCRIPT off\nBEGIN\n  log.append \"0\"\nEND\n"
               "SCRIPT pushed\nBEGIN\n  log.append \"p\"\nEND\n");
    dlgw_type_key(cwnd("ev_dlg.main.ed"), 'X', DLGW_MOD_SHIFT, 'x');
    // A program's change of the field (echo flag set) fires nothing.
    g_dlg_change_echo = 1;
    dlgw_set_text(cwnd("ev_dlg.main.ed"), "set by a program");
    dlgw_click(cwnd("ev_dlg.main.ck"));
    dlgw_click(cwnd("ev_dlg.main.ck"));
    dlgw_click(cwnd("ev_dlg.main.bt"));
    // The check box without a value is unchecked when its window is made, and
    // its onclickoff runs then.
    EXPECT_EQ(str("ev_dlg.log.value"), "0t10p");
}

TEST_F(DlgBoxTest, ABoxWithoutAnOwnerBelongsToTheMainWindow)
{
    // Without a main window the box has no owner; a back end's main window owns it.
    show("one", ONE_PAGE);
    EXPECT_EQ(dlg_blob_handle("_dlg_parenthwnd", obj("one_dlg")), 0u);
    static dlgw_handle main;
    main = dlgw_create(DLGW_BOX, "main", "", 0, {0, 0, 1000, 800}, 0, 0, nullptr, nullptr);
    g_dlgw_hooks.main_window = [] { return main; };
    dlgw_handle box = show("two", ONE_PAGE);
    g_dlgw_hooks.main_window = nullptr;
    EXPECT_EQ(dlg_blob_handle("_dlg_parenthwnd", obj("two_dlg")), main);
    EXPECT_EQ(dlgw_get(box)->parent, main);
}

// Over a focused dialog edit the main window's Edit menu enables Copy only
// with a selection in the field and Paste only with text on the clipboard,
// whatever the menu's own targets are.
TEST_F(DlgBoxTest, EditMenuFollowsTheFocusedDialogEdit)
{
    const gui_menu_targets saved = g_menu_targets;
    g_menu_targets.copy = menu_target;
    g_menu_targets.paste = menu_target;
    g_dlgw_hooks.clipboard_has_text = clipboard_has_text;
    g_clipboard_text = false;
    show("one", ONE_PAGE);
    const dlgw_handle e1 = cwnd("one_dlg.main.e1");
    ASSERT_EQ(dlgw_focus(), e1);
    EXPECT_EQ(dlg_edit_menu_target(), e1);
    dlgw_set_text(e1, "price weight", 0);
    dlgw_set_selection(e1, 3, 3);
    dlg_menu_items items;
    items.main_edit = true;
    dlg_edit_menu_init(e1, &items);
    EXPECT_FALSE(items.copy);
    EXPECT_FALSE(items.paste);
    EXPECT_FALSE(mdsp_enabled(MID_COPY));
    EXPECT_FALSE(mdsp_enabled(MID_PASTE));
    dlgw_set_selection(e1, 0, 5);
    g_clipboard_text = true;
    dlg_edit_menu_init(e1, &items);
    EXPECT_TRUE(items.copy);
    EXPECT_TRUE(items.paste);
    EXPECT_TRUE(mdsp_enabled(MID_COPY));
    EXPECT_TRUE(mdsp_enabled(MID_PASTE));
    // Another menu is left as it is.
    dlg_menu_items other;
    dlg_edit_menu_init(e1, &other);
    EXPECT_FALSE(other.copy);
    EXPECT_FALSE(other.paste);
    // Off the edit (a button has the focus) the menu's own targets decide
    // (Copy with the Results selection).
    dlgw_set_focus(cwnd("one_dlg.ok1"));
    EXPECT_EQ(dlg_edit_menu_target(), 0u);
    g_clipboard_text = false;
    g_menu_targets.has_selection = [] { return true; };
    EXPECT_TRUE(mdsp_enabled(MID_COPY));
    EXPECT_TRUE(mdsp_enabled(MID_PASTE));
    g_dlgw_hooks.clipboard_has_text = nullptr;
    g_menu_targets = saved;
}
