// The main window's toolkit-free state: modal disable counts, placements and
// their clamping, pane fonts, layouts and preference sets, the preference
// managers and the recent-file lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/shell/placement.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/models/shell/recent_list.h"
#include "gui/shell/open_file.h"
#include "gui/shell/startup_windows.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"
#include "tests/unit/support/private_prefs.h"

namespace {

// A private preference file for each test.
class FramePrefsTest : public PrivatePrefsTest {};

// Windows of a fake window layer: enabled flags by id, and destroyed ones.
struct modal_fake_windows {
    std::map<uint64_t, bool> enabled;
    std::map<uint64_t, bool> destroyed;
    int touched_destroyed = 0;
    bool idle = true;
};

modal_ops modal_fake_ops(modal_fake_windows* w)
{
    modal_ops ops{};
    ops.user = w;
    ops.alive = [](void* u, uint64_t id) { return !static_cast<modal_fake_windows*>(u)->destroyed[id]; };
    ops.is_enabled = [](void* u, uint64_t id) { return static_cast<modal_fake_windows*>(u)->enabled[id]; };
    ops.set_enabled = [](void* u, uint64_t id, bool on) {
        auto* f = static_cast<modal_fake_windows*>(u);
        if (f->destroyed[id]) f->touched_destroyed++;
        f->enabled[id] = on;
    };
    ops.interp_idle = [](void* u) { return static_cast<modal_fake_windows*>(u)->idle; };
    return ops;
}

enum { W_FRAME = 1, W_REVIEW = 2, W_VIEWER = 3, W_GRAPH = 4, W_DATAED = 5, W_DIALOG = 10, W_BOX = 11 };

}  // namespace

TEST(ModalState, NestedModalWindowsRestoreExactlyAndSkipDestroyedWindows)
{
    modal_fake_windows w;
    for (uint64_t id : {W_FRAME, W_REVIEW, W_VIEWER, W_GRAPH, W_DATAED, W_DIALOG, W_BOX}) w.enabled[id] = true;
    w.enabled[W_DATAED] = false;  // disabled by its own logic before the modal state
    modal_ops ops = modal_fake_ops(&w);
    modal_state st;
    modal_reset(&st);
    modal_rebuild(&st, {{W_FRAME, MODAL_KIND_MAIN_FRAME, false, 0}, {W_REVIEW, MODAL_KIND_PANE, false, 0},
                        {W_VIEWER, MODAL_KIND_VIEWER, false, 0}, {W_GRAPH, MODAL_KIND_OTHER, false, 0},
                        {W_DATAED, MODAL_KIND_DATA_EDITOR, false, 0}, {W_FRAME, MODAL_KIND_MAIN_FRAME, false, 0}},
                  &ops);
    ASSERT_EQ(st.tracked.size(), 5u);  // no window twice
    int dockable = 1;
    modal_begin(&st, W_DIALOG, true, false, false, &dockable, &ops);
    EXPECT_FALSE(w.enabled[W_FRAME]);
    EXPECT_TRUE(w.enabled[W_REVIEW]);   // panes stay: the frame holds them
    EXPECT_TRUE(w.enabled[W_VIEWER]);   // no Viewers flag
    EXPECT_FALSE(w.enabled[W_GRAPH]);
    EXPECT_EQ(dockable, 0);
    EXPECT_TRUE(st.active);
    // A box over the dialog disables the dialog alone.
    modal_begin(&st, W_BOX, true, false, false, &dockable, &ops);
    EXPECT_FALSE(w.enabled[W_DIALOG]);
    EXPECT_TRUE(w.enabled[W_BOX]);
    // The graph window is destroyed while the box is up.
    w.destroyed[W_GRAPH] = true;
    modal_end(&st, W_BOX, true, false, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_DIALOG]);
    EXPECT_FALSE(w.enabled[W_FRAME]);
    // A box of the main frame over the dialog (the frame's own close
    // refused while the dialog is up): the frame takes the input for the box
    // and is disabled again after it.
    modal_begin(&st, W_FRAME, true, false, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_FRAME]);
    EXPECT_FALSE(w.enabled[W_DIALOG]);
    modal_end(&st, W_FRAME, true, false, false, &dockable, &ops);
    EXPECT_FALSE(w.enabled[W_FRAME]) << "the frame stays enabled under the dialog";
    EXPECT_TRUE(w.enabled[W_DIALOG]);
    modal_end(&st, W_DIALOG, true, false, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_FRAME]);
    EXPECT_FALSE(w.enabled[W_DATAED]);  // stays as its own logic left it
    EXPECT_EQ(dockable, 1);
    EXPECT_FALSE(st.active);
    EXPECT_EQ(w.touched_destroyed, 0);
}

TEST(ModalState, ABoxOfADialogsOwnDialogLeavesThatDialogUsable)
{
    // As the toolkit does: disabling a window disables the windows it owns
    // (the Import Excel dialog owns its cell-range dialog), and enabling it
    // enables them again unless they were disabled themselves.
    struct owned_windows : modal_fake_windows {
        std::map<uint64_t, bool> forced_off;
    } w;
    for (uint64_t id : {W_FRAME, W_DIALOG, W_BOX}) w.enabled[id] = true;
    modal_ops ops = modal_fake_ops(&w);
    ops.set_enabled = [](void* u, uint64_t id, bool on) {
        auto* f = static_cast<owned_windows*>(u);
        f->enabled[id] = on;
        f->forced_off[id] = !on;
        if (id == W_DIALOG) f->enabled[W_BOX] = on && !f->forced_off[W_BOX];
    };
    modal_state st;
    modal_reset(&st);
    modal_rebuild(&st, {{W_FRAME, MODAL_KIND_MAIN_FRAME, false, 0}}, &ops);
    int dockable = 1;
    modal_begin(&st, W_DIALOG, true, false, false, &dockable, &ops);
    // The owned dialog (W_BOX here) asks a box of its own: its owner loses
    // the input meanwhile, the owned dialog keeps it.
    modal_begin(&st, W_BOX, true, false, false, &dockable, &ops);
    EXPECT_FALSE(w.enabled[W_DIALOG]);
    EXPECT_TRUE(w.enabled[W_BOX]);
    modal_end(&st, W_BOX, true, false, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_BOX]) << "the dialog that asked the box is left disabled";
    EXPECT_TRUE(w.enabled[W_DIALOG]);
    modal_end(&st, W_DIALOG, true, false, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_FRAME]);
}

TEST(ModalState, PaneModalStateDisablesPanesAndKeepsTheFrame)
{
    modal_fake_windows w;
    for (uint64_t id : {W_FRAME, W_REVIEW, W_VIEWER, W_DIALOG}) w.enabled[id] = true;
    modal_ops ops = modal_fake_ops(&w);
    modal_state st;
    modal_reset(&st);
    modal_rebuild(&st, {{W_FRAME, MODAL_KIND_MAIN_FRAME, false, 0}, {W_REVIEW, MODAL_KIND_PANE, false, 0},
                        {W_VIEWER, MODAL_KIND_VIEWER, false, 0}},
                  &ops);
    int dockable = 1;
    modal_begin(&st, W_DIALOG, false, true, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_FRAME]);
    EXPECT_FALSE(w.enabled[W_REVIEW]);
    EXPECT_FALSE(w.enabled[W_VIEWER]);
    modal_end(&st, W_DIALOG, false, true, false, &dockable, &ops);
    EXPECT_TRUE(w.enabled[W_REVIEW]);
    EXPECT_TRUE(w.enabled[W_VIEWER]);
    // DisableParentWindow counts as well; an untracked window is refused.
    EXPECT_TRUE(modal_disable_window(&st, W_REVIEW, true, &ops));
    EXPECT_FALSE(w.enabled[W_REVIEW]);
    EXPECT_FALSE(modal_disable_window(&st, 99, true, &ops));
}

TEST(Placement, ClampingKeepsWindowsOnTheScreens)
{
    // Two screens side by side make one virtual screen.
    gui_rect vs = gui_virtual_screen({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}});
    EXPECT_EQ(vs.right, 2560);
    struct {
        gui_placement in;
        gui_rect screen;
        int x, y;
    } cases[] = {
        {{1, 5000, 10, 495, 63}, {0, 0, 1280, 1024}, 785, 10},
        {{1, -40, -5, 300, 200}, {0, 0, 1280, 1024}, 0, 0},
        {{1, 2000, 900, 495, 200}, vs, 2000, 824},
        {{1, 100, 100, 300, 200}, vs, 100, 100},
    };
    for (auto& c : cases) {
        gui_placement p = c.in;
        gui_placement_clamp(&p, c.screen);
        EXPECT_EQ(p.x, c.x) << c.in.x;
        EXPECT_EQ(p.y, c.y) << c.in.y;
    }
    // A 44-byte placement left of the screen moves to 0 keeping its width.
    gui_window_placement wp{};
    wp.left = -300;
    wp.right = 200;
    wp.top = 10;
    wp.bottom = 110;
    gui_clamp_to_work_area(&wp, {0, 0, 1280, 1024});
    EXPECT_EQ(wp.left, 0);
    EXPECT_EQ(wp.right, 500);
}

// Placements come from the preference file and may hold any integer: the
// edges at INT_MIN and INT_MAX still give a rectangle on the screen, worked
// out without overflow.
TEST(Placement, ExtremePlacementsEndOnTheScreen)
{
    const gui_rect screen{0, 0, 1024, 768};
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const int32_t edges[][4] = {{lo, lo, hi, hi}, {hi, hi, lo, lo}, {lo, 5, -5, hi}, {-5, -5, lo, lo},
                                {hi - 1, 0, hi, 10}, {lo, lo, lo + 1, lo + 1}};
    for (const auto& e : edges) {
        SCOPED_TRACE(std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) + "," +
                     std::to_string(e[3]));
        gui_window_placement wp{};
        wp.left = e[0], wp.top = e[1], wp.right = e[2], wp.bottom = e[3];
        gui_clamp_to_work_area(&wp, screen);
        EXPECT_LE(wp.right, screen.right);
        EXPECT_LE(wp.bottom, screen.bottom);
        // A rectangle that reached past the screen is on it now.
        if (e[2] > screen.right) {
            EXPECT_GE(wp.left, 0);
            EXPECT_LE(wp.left, wp.right);
        }
        if (e[3] > screen.bottom) {
            EXPECT_LE(wp.top, wp.bottom);
        }
    }
    const gui_placement ps[] = {{1, hi, hi, hi, hi}, {1, lo, lo, hi, hi}, {1, hi - 10, 0, hi, 100}, {1, 0, 0, lo, lo}};
    for (const gui_placement& in : ps) {
        gui_placement p = in;
        gui_placement_clamp(&p, screen);
        EXPECT_GE(p.x, 0) << in.x << "," << in.width;
        EXPECT_LE(p.x, screen.right) << in.x << "," << in.width;
        EXPECT_GE(p.y, 0) << in.y << "," << in.height;
        EXPECT_LE(p.y, screen.bottom) << in.y << "," << in.height;
    }
}

TEST(Placement, FontPresetsGiveTheirPointSizesByScreen)
{
    struct {
        int preset;
        bool large;
        int points;
    } cases[] = {{0, true, 10}, {0, false, 8}, {1, true, 12}, {1, false, 11},
                 {2, true, 15}, {2, false, 12}, {7, true, 10}, {-1, false, 8}};
    for (const auto& c : cases) EXPECT_EQ(gui_pane_font_preset_points(c.preset, c.large), c.points) << c.preset;
}

TEST_F(FramePrefsTest, PlacementsReadBackClampedAndAutomationKeepsGraphFramesAway)
{
    g_gui_win = {};
    g_gui_win.screens = {0, 0, 1280, 1024};
    gui_placement_defaults(600, 400, 1280, 1024);
    EXPECT_TRUE(g_gui_win.large_screen);
    // The default Results size stays for the Results frame's built-in placement.
    EXPECT_EQ(g_gui_win.results_width, 600);
    EXPECT_EQ(g_gui_win.results_height, 400);
    EXPECT_EQ(g_gui_win.main_rect.right - g_gui_win.main_rect.left, 600 + 481);
    ASSERT_EQ(gui_pref_set("1,5000,314,495,63", "Orvex", "CmdWin"), 0);
    ASSERT_EQ(gui_pref_set("1,2,3", "Orvex", "GphWin"), 0);  // short: the default stays
    ASSERT_EQ(gui_pref_set("10,20,800,600,1", "Orvex", "OrvexWin"), 0);
    gui_placements_load();
    EXPECT_EQ(gui_placement_get(GUI_PLACE_CMD).x, 785);
    EXPECT_EQ(gui_placement_get(GUI_PLACE_GPH).width, 800);
    EXPECT_EQ(g_gui_win.main_rect.left, 10);
    EXPECT_EQ(g_gui_win.main_maximised, 1);
    // Values past an int are read as the nearest int, the main window's
    // corners worked out without overflow.
    ASSERT_EQ(gui_pref_set("99999999999999999999,-99999999999999999999,2147483647,2147483647,0", "Orvex",
                           "OrvexWin"), 0);
    ASSERT_EQ(gui_pref_set("1,2147483647,2147483647,2147483647,2147483647", "Orvex", "DoeWin"), 0);
    gui_placements_load();
    EXPECT_GE(g_gui_win.main_rect.left, 0);
    EXPECT_LE(g_gui_win.main_rect.left, g_gui_win.main_rect.right);
    EXPECT_GE(gui_placement_get(GUI_PLACE_DOE).x, 0);
    EXPECT_LE(gui_placement_get(GUI_PLACE_DOE).x, 1280);
    ASSERT_EQ(gui_pref_set("10,20,800,600,1", "Orvex", "OrvexWin"), 0);
    gui_placements_load();
    g_gui_win.automation = 1;
    EXPECT_EQ(gui_placement_get(GUI_PLACE_GPHBRO).x, -700);
    ASSERT_EQ(gui_pref_set("1,145,0,500,466", "Orvex", "GphBroWin"), 0);
    g_gui_win.table[GUI_PLACE_GPHBRO].x = 77;
    gui_placements_save();  // not written for an automation run
    char buf[64];
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "GphBroWin", "", buf), "1,145,0,500,466");
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "OrvexWin", "", buf), "10,20,800,600,1");
    g_gui_win = {};
}

TEST_F(FramePrefsTest, FontsAndSwitchesKeepTheirKeys)
{
    gui_font_record f = gui_font_default();
    EXPECT_EQ(gui_font_load("Command", &f), 1);  // no "Exists": nothing loaded
    f.facename = "DejaVu Sans Mono";
    f.height = -16;
    ASSERT_EQ(gui_font_save("Command", f), 0);
    gui_font_record g = gui_font_default();
    EXPECT_EQ(gui_font_load("Command", &g), 0);
    EXPECT_EQ(g.facename, "DejaVu Sans Mono");
    EXPECT_EQ(g.height, -16);
    EXPECT_EQ(gui_font_face_for_system("Courier New"), "Liberation Mono");

    gui_switches_reset();
    g_gui_switches.doublebuffer = 0;
    ASSERT_EQ(gui_pref_set("junk", "set_w", "pinnable"), 0);
    ASSERT_EQ(gui_pref_set("0", "set_w", "dockable"), 0);
    gui_switches_load();
    EXPECT_EQ(g_gui_switches.doublebuffer, 1);  // missing: 1
    EXPECT_EQ(g_gui_switches.pinnable, 1);      // not an integer: kept
    EXPECT_EQ(g_gui_switches.dockable, 0);
    g_gui_switches.floatresults = 1;
    gui_switches_reset();
    EXPECT_EQ(g_gui_switches.floatresults, 0);
    EXPECT_EQ(g_gui_switches.dockingguides, 1);
    EXPECT_EQ(g_gui_switches.dock_undockable, 0);
}

TEST_F(FramePrefsTest, PreferenceSetsAreListedCheckedAndDeletedWhole)
{
    gui_layout l{{1, 2, 3}, 4, {1, 0, 1}};
    for (const char* name : {"NormalLayout", "DefaultLayout", "CompactLayout", "_GraphEditorLayouts",
                             "__OrvexWindow", "Mine", "Talk"})
        ASSERT_EQ(gui_layout_save(name, l), 0);
    EXPECT_EQ(gui_pref_set_names(), (std::vector<std::string>{"Mine", "Talk"}));
    gui_layout back;
    ASSERT_TRUE(gui_layout_load("Mine", &back));
    EXPECT_EQ(back.state, l.state);
    EXPECT_EQ(back.bars, l.bars);
    EXPECT_FALSE(gui_layout_load("Nothing", &back));

    std::string name, m1, m2;
    struct {
        std::string typed;
        int answer;
        const char* msg;
    } cases[] = {
        {"", GUI_NEWSET_EMPTY, ""},
        {"NormalLayout", GUI_NEWSET_RESERVED, "Name is reserved."},
        {"_GraphEditorLayout2", GUI_NEWSET_RESERVED, "Name is reserved."},
        {"Mine", GUI_NEWSET_IN_USE, "Name already in use"},
        {std::string(33, 'a'), GUI_NEWSET_TOO_LONG, "Name is too long."},
        {std::string(32, 'a'), GUI_NEWSET_OK, ""},
        // a slash would nest the set's sections in another name's
        {"Work/Home", GUI_NEWSET_BAD_NAME, "Name is not valid."},
    };
    for (auto& c : cases) {
        EXPECT_EQ(gui_new_set_check(c.typed, gui_pref_set_names(), &name, &m1, &m2), c.answer) << c.typed;
        EXPECT_EQ(m1, c.msg) << c.typed;
    }

    // A set with two numbered toolbar keys and a section of its own.
    gui_pref_set_active("Mine");
    ASSERT_EQ(gui_pref_set("1", "OrvexWindow", "x"), 0);
    gui_pref_set_active(nullptr);
    static std::string notes;
    notes.clear();
    gui_pref_set_delete("Mine", [](const char* t) { notes += t; });
    EXPECT_EQ(notes, "");
    EXPECT_EQ(gui_pref_set_names(), (std::vector<std::string>{"Talk"}));
    for (const std::string& s : pref_sections()) EXPECT_EQ(s.find("Mine"), std::string::npos) << s;
    gui_pref_set_delete("Mine", [](const char* t) { notes += t; });
    EXPECT_EQ(notes, "Key not found.\nKey not found.\n");

    auto load = gui_load_set_menu({"Talk"});
    ASSERT_EQ(load.size(), 7u);
    EXPECT_EQ(load[0].text, "&Widescreen Layout (default)");
    EXPECT_EQ(load[6].id, 7000);
    EXPECT_TRUE(load[6].group);
    auto del = gui_delete_set_menu({});
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(del[0].text, "None");
    EXPECT_FALSE(del[0].enabled);
    EXPECT_EQ(gui_layout_choice("NormalLayout", 2), GUI_APPLY_ENSURE_PANES);
    EXPECT_EQ(gui_layout_choice("NormalLayout", 3), GUI_APPLY_LAYOUT);
    EXPECT_EQ(gui_layout_choice("Talk", 1), GUI_APPLY_LAYOUT);
}

namespace {
struct viewer_pref_manager : CPrefManager {
    viewer_pref_manager() : CPrefManager("Viewer") {}
    void GetDefaultPlacement(gui_window_placement*) override {}
    void LoadPrefs() override {}
    void SavePrefs() override {}
    void ResetPrefs() override {}
};
}  // namespace

TEST_F(FramePrefsTest, PreferenceManagerSeparatesSetAndBaseAndCopiesBetweenThem)
{
    viewer_pref_manager m;
    EXPECT_EQ(m.GetLayoutName(), "__Viewer");
    // Without a set copying does nothing.
    ASSERT_EQ(m.WriteInt("a", 1), 0);
    m.CopySectionToSet();
    EXPECT_EQ(m.GetInt("a", 0), 1);
    gui_pref_set_active("Talk");
    EXPECT_EQ(m.GetInt("a", 0), 0);
    m.CopySectionToSet();
    EXPECT_EQ(m.GetInt("a", 0), 1);
    ASSERT_EQ(m.WriteInt("a", 5), 0);
    EXPECT_EQ(m.GetIntBase("a", 0), 1);
    m.CopySectionFromSet();
    EXPECT_EQ(m.GetIntBase("a", 0), 5);

    // A stored placement of 40 bytes is ignored; the default is clamped.
    std::vector<uint8_t> short_block(40, 0);
    ASSERT_EQ(m.WriteBinary("WinPlacement", short_block.data(), short_block.size()), 0);
    gui_window_placement def{44, 0, 1, 0, 0, 0, 0, -100, 10, 300, 210}, out{};
    m.LoadWindowPlacement(def, &out, {0, 0, 1280, 1024});
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, 400);
}

TEST(RecentList, AddKeepsOneEntryAndSkipsTemporaryFiles)
{
    gui_recent_list l = {8100, "Recent_Dataset", 16, {}};
    gui_recent_add(&l, "/data/a.dta");
    gui_recent_add(&l, "/data/COPY.TMP");
    gui_recent_add(&l, "http://example.invalid/x.dta");
    gui_recent_add(&l, "/data/a.dta");
    gui_recent_add(&l, "http://example.invalid/x.dta");
    ASSERT_EQ(l.files.size(), 2u);
    EXPECT_EQ(l.files[0], "http://example.invalid/x.dta");
    gui_recent_list m = {8100, "Recent_Dataset", 16, {}};
    for (int i = 12; i >= 1; i--) gui_recent_add(&m, "/w/f" + std::to_string(i) + (i == 1 ? "&b" : ""));
    auto items = gui_recent_menu(m, "/w");
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0].text, "&1 f1&&b");
    EXPECT_EQ(items[9].text, "1&0 f10");
    EXPECT_EQ(items[10].text, "11 f11");
    EXPECT_EQ(items[11].id, 8111);
    gui_recent_list empty = {8100, "Recent_Dataset", 16, {}};
    EXPECT_EQ(gui_recent_menu(empty, "/w")[0].text, "None");
}

TEST(OpenFile, KindsByExtensionAndQuotedCommands)
{
    struct {
        const char* path;
        int kind;
    } kinds[] = {{"a.DTA", 1}, {"x.ado", 0}, {"y.txt", 1}, {"dir.v/noext", 1}, {"h.qvhlp", 3},
                 {"m.qmrk", 3}, {"g.gph", 2}, {"p.qvsem", 4}, {"v.Vima", 0}};
    for (auto& k : kinds) EXPECT_EQ(gui_open_kind(k.path), k.kind) << k.path;
    std::string line, msg;
    ASSERT_TRUE(gui_open_command(1, "/d/my file.dta", &line, &msg));
    EXPECT_EQ(line, "use \"/d/my file.dta\", clear");
    // a graph file replaces a graph of the same name, as the graph frame's Open does
    ASSERT_TRUE(gui_open_command(2, "/d/my fig.gph", &line, &msg));
    EXPECT_EQ(line, "graph use \"/d/my fig.gph\", replace");
    // A name with $ keeps its dollar: the command is not changed by it.
    ASSERT_TRUE(gui_open_command(1, "/d/x$y.dta", &line, &msg));
    EXPECT_NE(line.find("x\\$y.dta"), std::string::npos) << line;
    EXPECT_FALSE(gui_open_command(0, "/d/a\"'b.do", &line, &msg));
    EXPECT_NE(msg.find("cannot be given to a command"), std::string::npos);
    EXPECT_TRUE(line.empty());
}

namespace {
std::vector<int> g_startup_steps_taken;
int g_startup_shown = -1;
}  // namespace

TEST(StartupWindows, StepsRunInTheApplicationsOrderThenTheWindowShows)
{
    const gui_frontend* saved = gui_frontend_current();
    gui_frontend fe = {};
    fe.startup_step = [](int step) {
        g_startup_steps_taken.push_back(step);
        return 0;
    };
    fe.show_main = [](int how) { g_startup_shown = how; };
    gui_frontend_install(&fe);
    g_startup_steps_taken.clear();
    EXPECT_EQ(gui_startup_windows(1), 0);
    EXPECT_EQ(g_startup_steps_taken, (std::vector<int>{GUI_STEP_RECENT_FILES, GUI_STEP_DOC_KINDS, GUI_STEP_MAIN_FRAME,
                                               GUI_STEP_LAYOUT, GUI_STEP_LOAD_PREFS}));
    EXPECT_EQ(g_startup_shown, GUI_SHOW_NORMAL);
    EXPECT_EQ(g_gui_win.automation, 1);
    // Without windows (the console's answer) nothing is shown.
    fe.startup_step = [](int) { return (int)GUI_NO_WINDOW; };
    g_startup_shown = -1;
    EXPECT_EQ(gui_startup_windows(0), GUI_NO_WINDOW);
    EXPECT_EQ(g_startup_shown, -1);
    gui_frontend_install(saved);
    g_gui_win = {};
}
