// The dialog window layer on its own: records, messages, focus, z-order,
// owned windows and timers, through the headless back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"

namespace {

std::vector<std::string> g_log;  // messages the recording procedure saw

intptr_t recorder(dlgw_handle h, int msg, intptr_t a, intptr_t)
{
    const char* name = dlgw_text(h);
    switch (msg) {
    case DLGW_M_CREATE: g_log.push_back(std::string("create ") + name); break;
    case DLGW_M_DESTROY: g_log.push_back(std::string("destroy ") + name); break;
    case DLGW_M_SETFOCUS: g_log.push_back(std::string("focus ") + name); break;
    case DLGW_M_KILLFOCUS: g_log.push_back(std::string("kill ") + name); break;
    case DLGW_M_TIMER: g_log.push_back(std::string("timer ") + name + " " + std::to_string(a)); break;
    case DLGW_M_CLOSE: dlgw_destroy(h); break;
    }
    return 0;
}

intptr_t refuse_create(dlgw_handle, int msg, intptr_t, intptr_t) { return msg == DLGW_M_CREATE ? -1 : 0; }

class DlgwTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlgw_reset();
        g_log.clear();
    }
    void TearDown() override { dlgw_reset(); }
    static dlgw_handle top(const char* name, dlgw_handle owner = 0, int style = 0)
    {
        return dlgw_create(DLGW_BOX, "t", name, style, {0, 0, 100, 100}, owner, 0, recorder, nullptr);
    }
    static dlgw_handle child(const char* name, dlgw_handle parent, int id = 0)
    {
        return dlgw_create(DLGW_CONTROL, "t", name, DLGW_S_CHILD, {1, 2, 10, 10}, parent, id, recorder, nullptr);
    }
};

}  // namespace

TEST_F(DlgwTest, DestroyingAWindowTakesItsChildrenAndOwnedWindows)
{
    dlgw_handle box = top("box");
    dlgw_handle a = child("a", box, 100), b = child("b", box, 101);
    dlgw_handle tip = dlgw_create(DLGW_TOOLTIP, "t", "tip", DLGW_S_TOPMOST, {0, 0, 0, 0}, a, 0, recorder, nullptr);
    ASSERT_TRUE(box && a && b && tip);
    EXPECT_EQ(dlgw_child_by_id(box, 101), b);
    EXPECT_EQ(dlgw_parent(a), box);
    EXPECT_EQ(dlgw_parent(tip), 0u);  // owned, not a child
    dlgw_set_focus(a);
    g_log.clear();
    dlgw_destroy(box);
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy box", "destroy a", "destroy tip", "destroy b"}));
    EXPECT_EQ(dlgw_count(), 0);
    EXPECT_EQ(dlgw_focus(), 0u);
    // A stale handle names nothing, and a new window never reuses it.
    EXPECT_FALSE(dlgw_exists(a));
    EXPECT_NE(top("again"), box);
    // A child needs a parent; a refused creation leaves no record.
    EXPECT_EQ(child("orphan", box), 0u);
    int before = dlgw_count();
    EXPECT_EQ(dlgw_create(DLGW_BOX, "t", "x", 0, {}, 0, 0, refuse_create, nullptr), 0u);
    EXPECT_EQ(dlgw_count(), before);
}

TEST_F(DlgwTest, FocusZOrderAndGeometry)
{
    dlgw_handle one = top("one"), two = top("two");
    dlgw_handle tm = top("topmost", 0, DLGW_S_TOPMOST);
    EXPECT_EQ(dlgw_zorder(), (std::vector<dlgw_handle>{tm, two, one}));
    dlgw_bring_to_top(one);
    EXPECT_EQ(dlgw_zorder(), (std::vector<dlgw_handle>{tm, one, two}));
    EXPECT_EQ(dlgw_window_below(one), two);
    // Bringing a child forward raises it among its siblings and its box.
    dlgw_handle a = child("a", two), b = child("b", two);
    dlgw_bring_to_top(b);
    EXPECT_EQ(dlgw_get(two)->children.front(), b);
    EXPECT_EQ(dlgw_zorder()[1], two);
    g_log.clear();
    dlgw_set_focus(a);
    dlgw_set_focus(b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"focus a", "kill a", "focus b"}));
    // A captioned window's client area and the screen place of its children.
    dlgw_handle cap = dlgw_create(DLGW_BOX, "t", "cap", DLGW_S_CAPTION, {100, 50, 200, 150}, 0, 0, nullptr, nullptr);
    dlgw_handle c = dlgw_create(DLGW_CONTROL, "t", "c", DLGW_S_CHILD, {10, 20, 5, 5}, cap, 0, nullptr, nullptr);
    const int frame = 3;  // a captioned window's frame, each side
    dlgw_rect cr = dlgw_client_rect(cap);
    EXPECT_EQ(cr.w, 200 - 2 * frame);
    EXPECT_EQ(cr.h, 150 - dlgw_caption() - 2 * frame);
    dlgw_rect sr = dlgw_screen_rect(c);
    EXPECT_EQ(sr.x, 100 + frame + 10);
    EXPECT_EQ(sr.y, 50 + frame + dlgw_caption() + 20);
    // Visible only with every ancestor.
    dlgw_show(c, true);
    EXPECT_FALSE(dlgw_is_visible(c));
    dlgw_show(cap, true);
    EXPECT_TRUE(dlgw_is_visible(c));
}

TEST_F(DlgwTest, TimersFireOnTheLayerClockInOrder)
{
    dlgw_handle a = top("a"), b = top("b");
    dlgw_set_timer(a, 2, 100);
    dlgw_set_timer(b, 6, 250);
    dlgw_advance_clock(99);
    EXPECT_TRUE(g_log.size() == 2u);  // the two creations
    g_log.clear();
    dlgw_advance_clock(401);  // clock 500
    // Ties go in the order the windows were made.
    EXPECT_EQ(g_log, (std::vector<std::string>{"timer a 2", "timer a 2", "timer b 6", "timer a 2",
                                               "timer a 2", "timer a 2", "timer b 6"}));
    dlgw_kill_timer(a, 2);
    EXPECT_FALSE(dlgw_has_timer(a, 2));
    EXPECT_TRUE(dlgw_has_timer(b, 6));
    // A destroyed window's timers go with it.
    dlgw_destroy(b);
    g_log.clear();
    dlgw_advance_clock(1000);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(DlgwTest, PostedMessagesWaitForThePump)
{
    dlgw_handle a = top("a");
    dlgw_post(a, DLGW_M_CLOSE);
    EXPECT_TRUE(dlgw_exists(a));
    dlgw_pump();
    EXPECT_FALSE(dlgw_exists(a));
}

TEST_F(DlgwTest, EditFieldsNotifyTheirParentOfEveryChange)
{
    static int changes;
    changes = 0;
    auto parent_proc = [](dlgw_handle h, int msg, intptr_t a, intptr_t b) -> intptr_t {
        if (msg == DLGW_M_COMMAND && ((uintptr_t)a >> 16) == DLGW_N_CHANGE && (a & 0xFFFF) == 100) ++changes;
        return dlgw_default_proc(h, msg, a, b);
    };
    dlgw_handle page = dlgw_create(DLGW_PAGE, "t", "", 0, {}, 0, 0, parent_proc, nullptr);
    dlgw_handle e = dlgw_create(DLGW_EDIT, "Edit", "ac", DLGW_S_CHILD, {}, page, 100, dlgw_edit_proc, nullptr);
    dlgw_set_selection(e, 1, 1);
    dlgw_type_key(e, 'B', DLGW_MOD_SHIFT, 'b');
    EXPECT_STREQ(dlgw_text(e), "abc");
    dlgw_type_key(e, DLGW_VK_RETURN, 0);  // Enter is no text
    EXPECT_STREQ(dlgw_text(e), "abc");
    dlgw_set_text(e, "xyz");
    EXPECT_EQ(changes, 2);
    // Text limits cut, never overrun.
    dlgw_set_text(e, "abcdef", 3);
    EXPECT_STREQ(dlgw_text(e), "abc");
}

TEST_F(DlgwTest, TheHeadlessScreenAndABackEndThatReplacesIt)
{
    EXPECT_EQ(dlgw_dpi_x(), 96);
    dlgw_rect w = dlgw_work_area({0, 0, 1, 1});
    EXPECT_EQ(w.w, 1280);
    EXPECT_EQ(w.h, 1024);
    dlgw_headless_screen(144, 120, {0, 0, 800, 600});
    EXPECT_EQ(dlgw_dpi_x(), 144);
    EXPECT_EQ(dlgw_dpi_y(), 120);
    int beeps = dlgw_beep_count();
    dlgw_beep();
    EXPECT_EQ(dlgw_beep_count(), beeps + 1);
    // A back end answers for the screen and hears of every window.
    static int created, destroyed;
    created = destroyed = 0;
    g_dlgw_hooks.screen_dpi = [](int* x, int* y) { *x = *y = 192; };
    g_dlgw_hooks.created = [](dlgw_handle) { ++created; };
    g_dlgw_hooks.destroyed = [](dlgw_handle) { ++destroyed; };
    EXPECT_EQ(dlgw_dpi_x(), 192);
    dlgw_destroy(top("x"));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
    g_dlgw_hooks = dlgw_hooks{};
}
