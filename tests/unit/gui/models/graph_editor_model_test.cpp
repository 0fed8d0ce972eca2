// The Graph Editor's window side without a toolkit: the lines sent to a
// graph's object and their length limit, the mouse and keyboard interaction
// in edit mode, the busy watchdog, the selection overlay's geometry, the
// recorder's paths, questions and play list, and the frame's own commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/models/graph/editor_mouse.h"
#include "gui/models/graph/overlay_geometry.h"
#include "gui/models/graph/recorder_model.h"
#include "kernel/base/missing.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/scratch_files.h"
#include "tests/unit/support/syntax_fixture.h"
#include "classes/cls_node.h"

namespace {

// What reached the interpreter: queued lines (with their visibility) and
// lines run at once; the message boxes shown.
struct Sent {
    // cap_type fills queued and cap_run fills ran, so a test can tell from the vector alone which
    // route a line took. For boxes just the first text line is kept.
    std::vector<std::string> queued, ran, boxes;
    // Runs parallel to queued: cap_type appends to both, so visible[i] is the echo flag that came
    // with queued[i].
    std::vector<int> visible;
    bool busy = false;     // run-at-once refuses
    int run_rc = 0;        // the code a line run at once returns
};
// The callbacks are plain function pointers and have no fixture to reach, so what they capture
// lives in this global. SetUp replaces it, and tests assign a fresh Sent in the middle to look at
// one step alone.
Sent g_sent;

void cap_type(const char* line, int visible)
{
    g_sent.queued.push_back(line);
    g_sent.visible.push_back(visible);
}
// Two outcomes stay apart here: the return value says whether the line was accepted, and rc
// carries the code it ended with. A refused line is not recorded and leaves rc untouched, so ran
// holds accepted lines alone.
bool cap_run(const char* line, int* rc, int)
{
    if (g_sent.busy) return false;
    g_sent.ran.push_back(line);
    *rc = g_sent.run_rc;
    return true;
}
int cap_box(int, const char* l1, const char*, const char*, const char*)
{
    g_sent.boxes.push_back(l1);
    return 0;
}

// A graph window g1 whose client area is 401 x 301 pixels over device
// extents 400 x 300: device x is pixel x, and pixel y is 301 - device y.
class GraphEditorModel : public ::testing::Test {
protected:
    // Runs before each test. The state it resets or overwrites is process-wide, so whatever is
    // changed here needs its counterpart in TearDown.
    void SetUp() override
    {
        g_sent = Sent{};
        ge_globals_reset();
        g_gedi_io = {cap_type, cap_run, cap_box, nullptr};
        // g_set outlives the test, so the old maxvar is kept and put back in TearDown; otherwise
        // the 5000 would leak into tests that run later in the same process.
        saved_maxvar_ = g_set.maxvar;
        g_set.maxvar = 5000;
        w = gr_context_new(2);
        ASSERT_NE(w, nullptr);
        std::snprintf(w->name, sizeof w->name, "%s", "g1");
        w->rect_l = 0, w->rect_t = 0, w->rect_r = 401, w->rect_b = 301;
        // The device extents are one less than the client size, which is why the expected lines in
        // the tests say 401 301 while the extents say 400 300.
        w->st.xextent = 400, w->st.yextent = 300;
        ge_view_reset(&v);
    }
    void TearDown() override
    {
        gr_context_free(w);
        gedi_io_reset();
        ov_data_reset();
        ge_globals_reset();
        g_set.maxvar = saved_maxvar_;
    }
    // A selection box from pixel (l, t) to (r, b).
    void select_box(int l, int t, int r, int b, int code = 20, int dragable = 1)
    {
        w->ge_extent[0] = l, w->ge_extent[1] = 301 - b;
        w->ge_extent[2] = r, w->ge_extent[3] = 301 - t;
        w->ge_extent_valid = 1;
        w->ge_extent_code = code;
        w->ge_dragable = dragable;
    }
    graph_device_context* w = nullptr;
    // The interaction state that ge_mouse_down, ge_mouse_move, ge_mouse_up and the key calls pass
    // along between them. A test that replays several gestures must reset it, and w->ge_dragging
    // too, or the next gesture starts from the last one's leftovers.
    ge_view_state v{};
    int saved_maxvar_ = 0;
};

TEST_F(GraphEditorModel, LinesToTheGraphObject)
{
    // The blanks at the ends count: LeftClick ends in one, while ButtonUp and RightClick do not.
    // Selecting "." leaves the argument empty but keeps the blank after BrowserSelect, and an
    // empty graph name gives an empty line instead of one that starts with two dots.
    struct row {
        std::string line, expected;
    } rows[] = {
        {gedi_line_left_click("g1", 10, 20, 400, 300), ".g1.LeftClick 10 20 400 300 "},
        {gedi_line_button_up("g1", 1, 2, 3, 4), ".g1.ButtonUp 1 2 3 4"},
        {gedi_line_right_click("g1", 5, 6, 7, 8), ".g1.RightClick 5 6 7 8"},
        {gedi_line_browser_right_click("g1", "g1.xaxis1"), ".g1.RightClick g1.xaxis1"},
        {gedi_line_browser_select("g1", "g1.legend"), ".g1.BrowserSelect g1.legend"},
        {gedi_line_browser_select("g1", "."), ".g1.BrowserSelect "},
        {gedi_line_dimensions("g1", 640, 480), ".g1.Dimensions 640 480"},
        {gedi_line_object_dialog("g1.title"), "gr_ed_db g1.title"},
        {gedi_line_member("g1", "DoubleClick"), ".g1.DoubleClick"},
        {gedi_line_member("", "DoubleClick"), ""},
    };
    for (const row& r : rows) EXPECT_EQ(r.line, r.expected);
}

TEST_F(GraphEditorModel, ReportsUseTheClientSizeAndQueueOrRunAtOnce)
{
    // The last argument of the button-up call picks the route: 0 queues the line and 1 runs it at
    // once. The left click and the browser's right click ran at once here, while the ordinary
    // right click, the double click and the browser's opening were queued.
    gedi_send_left_click(w, 10, 20);
    gedi_send_button_up(w, 30, 40, 0);
    gedi_send_button_up(w, 31, 41, 1);
    gedi_send_right_click(w, 5, 6);
    gedi_send_double_click(w);
    gedi_send_browser_open(w);
    gedi_browser_right_click(w, "g1.plotregion1", 0);
    // One of the reports above leaves this mark on the window's record, beside the lines it sends.
    EXPECT_EQ(w->ge_pending, 1);
    EXPECT_EQ(g_sent.ran, (std::vector<std::string>{".g1.LeftClick 10 20 401 301 ",
                                                    ".g1.ButtonUp 31 41 401 301",
                                                    ".g1.RightClick g1.plotregion1"}));
    EXPECT_EQ(g_sent.queued, (std::vector<std::string>{".g1.ButtonUp 30 40 401 301",
                                                       ".g1.RightClick 5 6 401 301",
                                                       ".g1.DoubleClick", ".g1.BrowserOpen"}));
    // hidden below debug level 3, echoed from it
    EXPECT_EQ(g_sent.visible[0], 0);
    // The echo flag follows the debug level at the time of sending, so the same double click that
    // was hidden before is now visible.
    g_ge.debug = 3;
    gedi_send_double_click(w);
    EXPECT_EQ(g_sent.visible.back(), 1);
    // a record without a graph name sends nothing
    g_sent = Sent{};
    // The name is the object that the line would address. With it cleared both routes must stay
    // silent, so queued and ran are checked together.
    w->name[0] = 0;
    gedi_send_left_click(w, 1, 1);
    gedi_send_double_click(w);
    gedi_browser_select(w, "x", 0);
    EXPECT_TRUE(g_sent.queued.empty() && g_sent.ran.empty());
}

TEST_F(GraphEditorModel, ALineOverTheCommandLineLimitIsNotSent)
{
    const int limit = gedi_line_limit();
    // An ASSERT, because the lengths below are computed as limit - head.size() in unsigned
    // arithmetic. A limit smaller than the head would wrap round to a huge string.
    ASSERT_GT(limit, 1000);
    const std::string head = ".g1.BrowserSelect ";
    // The head is 18 characters long, so limit - 18 letters make a line of exactly the limit,
    // which still goes out. One letter more in the next string must be dropped whole, not cut
    // short.
    const std::string fits(limit - head.size(), 'p');
    const std::string over(limit - head.size() + 1, 'p');
    gedi_browser_select(w, fits.c_str(), 0);
    ASSERT_EQ(g_sent.queued.size(), 1u);
    EXPECT_EQ((int)g_sent.queued[0].size(), limit);
    gedi_browser_select(w, over.c_str(), 0);
    // Here the name alone already has the limit's length, so whatever prefix the two calls add
    // takes the line over it. The count of queued lines has to stay at the one that fitted.
    gedi_browser_right_click(w, std::string(limit, 'p').c_str(), 0);
    gedi_object_dialog(std::string(limit, 'q').c_str(), 0);
    EXPECT_EQ(g_sent.queued.size(), 1u);
    EXPECT_TRUE(g_sent.ran.empty());
}

TEST_F(GraphEditorModel, OpenEditorRunsAtOnceQueuesOrRefusesWhenBusy)
{
    // The result tells whether the caller may go on, not whether a line was sent: it is true when
    // the line ran or was queued, and also below for a graph without a name, where nothing is
    // sent. False comes with the busy message box.
    EXPECT_TRUE(gedi_open_editor(w, 0));
    EXPECT_EQ(g_sent.ran, std::vector<std::string>{".g1.OpenEditor"});
    g_sent.busy = true;
    EXPECT_FALSE(gedi_open_editor(w, 0));
    ASSERT_EQ(g_sent.boxes.size(), 1u);
    EXPECT_EQ(g_sent.boxes[0],
              "The Graph Editor cannot be started at this time because Orvex is busy.");
    g_ge.debug = 1;  // above 0 the line is queued, never refused
    EXPECT_TRUE(gedi_open_editor(w, 0));
    EXPECT_EQ(g_sent.queued, std::vector<std::string>{".g1.OpenEditor"});
    w->name[0] = 0;
    EXPECT_TRUE(gedi_open_editor(w, 0));
    EXPECT_EQ(g_sent.queued.size(), 1u);
}

TEST_F(GraphEditorModel, ClickInsideTheSelectionIsReportedAtTheRelease)
{
    select_box(100, 100, 200, 200);
    // A press inside the selection may be the start of a drag, so nothing is sent yet. The click
    // is held until either the release or the start of a drag settles what it was.
    ge_mouse_down(&v, w, 1, {150, 150}, 0);
    EXPECT_TRUE(g_sent.ran.empty());
    ge_mouse_move(&v, w, 1, {154, 154}, 0);  // 5.7 pixels: no drag
    // The counter is read before the release so that the later check proves a repaint caused by
    // the release itself and not by the press or the move.
    const int repaints = v.repaints;
    ge_mouse_up(&v, w, 1, {154, 154}, 0);
    // The reported point is the press at 150, 150, not the release at 154, 154. No ButtonUp
    // follows, because no drag took place.
    EXPECT_EQ(g_sent.ran, std::vector<std::string>{".g1.LeftClick 150 150 401 301 "});
    EXPECT_TRUE(g_sent.queued.empty());
    EXPECT_GT(v.repaints, repaints);
    // outside the selection the click goes at the press, the release queued
    g_sent = Sent{};
    ge_mouse_down(&v, w, 1, {20, 30}, 0);
    EXPECT_EQ(g_sent.ran, std::vector<std::string>{".g1.LeftClick 20 30 401 301 "});
    ge_mouse_up(&v, w, 1, {20, 30}, 0);
    EXPECT_EQ(g_sent.queued, std::vector<std::string>{".g1.ButtonUp 20 30 401 301"});
    // outside edit mode nothing
    g_sent = Sent{};
    ge_mouse_down(&v, w, 0, {20, 30}, 0);
    EXPECT_TRUE(g_sent.ran.empty());
}

// The threshold is a straight-line distance, not a limit on each axis: (4, 5) is about 6.4 pixels
// and stays a click, while (5, 5) is about 7.07 and drags. A negative offset counts like a
// positive one.
TEST_F(GraphEditorModel, DragStartsAtSevenPixels)
{
    struct row {
        int dx, dy;
        bool drags;
    } rows[] = {{6, 0, false}, {7, 0, true}, {0, 6, false}, {0, -7, true}, {4, 5, false}, {5, 5, true}};
    for (const row& r : rows) {
        // Each row must begin as a new gesture. The captured lines, the window's dragging flag and
        // the view state are three separate stores, and leaving out one would carry the previous
        // row's drag over.
        g_sent = Sent{};
        w->ge_dragging = 0;
        ge_view_reset(&v);
        select_box(100, 100, 200, 200);
        ge_mouse_down(&v, w, 1, {150, 150}, 0);
        ge_mouse_move(&v, w, 1, {150 + r.dx, 150 + r.dy}, 0);
        EXPECT_EQ(w->ge_dragging != 0, r.drags) << r.dx << "," << r.dy;
        // the drag's start reports the click at the press point
        EXPECT_EQ(g_sent.ran.size(), r.drags ? 1u : 0u);
        // The second move goes twice as far, so the release point differs from the point where the
        // drag began. In the rows marked false this move is itself past seven pixels, for example
        // 12 for (6, 0), so the queue is checked only for rows that dragged at once.
        ge_mouse_move(&v, w, 1, {150 + 2 * r.dx, 150 + 2 * r.dy}, 0);
        ge_mouse_up(&v, w, 1, {150 + 2 * r.dx, 150 + 2 * r.dy}, 0);
        if (r.drags) {
            const std::string up = ".g1.ButtonUp " + std::to_string(150 + 2 * r.dx) + " " +
                                   std::to_string(150 + 2 * r.dy) + " 401 301";
            EXPECT_EQ(g_sent.queued, std::vector<std::string>{up});
        }
    }
}

// Without the diagonals the smaller of the two offsets is dropped. With them, an offset under a
// quarter of the other is dropped, and otherwise both take the larger size and keep their own
// signs: (140, 70) from (100, 100) has offsets 40 and -30, which become 40 and -40 and give (140,
// 60).
TEST_F(GraphEditorModel, ShiftConstraints)
{
    struct row {
        ge_point p;
        bool eight;
        ge_point expected;
    } rows[] = {
        {{130, 110}, false, {130, 100}},  // mostly horizontal
        {{110, 130}, false, {100, 130}},  // mostly vertical
        {{140, 105}, true, {140, 100}},   // |dy| < |dx| / 4: horizontal
        {{103, 140}, true, {100, 140}},   // |dx| < |dy| / 4: vertical
        {{140, 130}, true, {140, 140}},   // diagonal down-right
        {{140, 70}, true, {140, 60}},     // diagonal up-right
        {{70, 135}, true, {65, 135}},     // diagonal down-left, |dy| > |dx|
    };
    for (const row& r : rows) {
        // ge_constrain changes the point in place, so it works on a copy and the row's own point
        // stays readable for the failure message.
        ge_point p = r.p;
        ge_constrain(&p, {100, 100}, r.eight);
        EXPECT_EQ(p.x, r.expected.x) << r.p.x << "," << r.p.y;
        EXPECT_EQ(p.y, r.expected.y) << r.p.x << "," << r.p.y;
    }
    // an added line drawn with Shift snaps; the line preview shows it
    w->ge_mode = 3;
    // The last argument is the Shift state. With the line tool the diagonals are allowed, so the
    // offset (40, 30) from the press becomes (40, 40) and the preview ends at 140, 140.
    ge_mouse_down(&v, w, 1, {100, 100}, 1);
    ge_mouse_move(&v, w, 1, {140, 130}, 1);
    EXPECT_EQ(v.overlay, GE_OVERLAY_LINE);
    EXPECT_EQ(v.drag.x, 140);
    EXPECT_EQ(v.drag.y, 140);
}

// Pressing or letting go of Shift moves no mouse, so no move event would refresh the preview. The
// press arms a timer, and its tick compares the Shift state with the last one and recomputes the
// point when it has changed.
TEST_F(GraphEditorModel, ShiftChangeDuringADragMovesThePreviewOnTheTimer)
{
    select_box(100, 100, 200, 200);
    ge_mouse_down(&v, w, 1, {150, 150}, 0);
    EXPECT_EQ(v.drag_timer, GE_DRAG_TIMER_ID);
    // The first move covers about 22 pixels and starts the drag; the second is the one whose point
    // the preview is checked against.
    ge_mouse_move(&v, w, 1, {170, 160}, 0);
    ge_mouse_move(&v, w, 1, {180, 160}, 0);
    EXPECT_EQ(v.drag.y, 160);
    // Neither the pointer nor Shift has changed since the last move, so the tick reports that
    // there is nothing to redraw.
    EXPECT_FALSE(ge_drag_timer_tick(&v, w, 1, {180, 160}, 0));
    // The offset from the press is (30, 10), so Shift keeps the horizontal part and y falls back
    // to 150. The later tick without Shift gets 160 again, because it starts from the real pointer
    // position and not from the constrained one.
    EXPECT_TRUE(ge_drag_timer_tick(&v, w, 1, {180, 160}, 1));
    EXPECT_EQ(v.drag.x, 180);
    EXPECT_EQ(v.drag.y, 150);  // select mode: one axis only
    EXPECT_TRUE(ge_drag_timer_tick(&v, w, 1, {180, 160}, 0));
    EXPECT_EQ(v.drag.y, 160);
}

TEST_F(GraphEditorModel, DragKeepsTheMovedSelectionInsideTheWindow)
{
    select_box(100, 100, 200, 200);
    ge_mouse_down(&v, w, 1, {150, 150}, 0);
    ge_mouse_move(&v, w, 1, {160, 150}, 0);  // starts the drag
    // The pointer asks for an offset of (350, -140). The box ends at 200 in a window 401 wide and
    // begins 100 below the top, so the offset is held to (201, -100). Only the drag point is
    // limited; the pointer may be far outside.
    ge_mouse_move(&v, w, 1, {500, 10}, 0);
    // the box may move right by 201 at most and up by 100
    EXPECT_EQ(v.drag.x, 150 + 201);
    EXPECT_EQ(v.drag.y, 150 - 100);
}

// Arrow keys imitate a mouse drag: the first key reports a click at the middle of the selection,
// later keys shift the current point, and letting go sends the button-up.
TEST_F(GraphEditorModel, ArrowKeysMoveTheSelection)
{
    // The box spans 100 to 201 vertically, so its middle is 150.5 and the reported whole number is
    // 150.
    select_box(100, 100, 200, 201);
    EXPECT_TRUE(ge_key_move(&v, w, GE_KEY_RIGHT, 0));
    EXPECT_EQ(g_sent.ran, std::vector<std::string>{".g1.LeftClick 150 150 401 301 "});
    // The last argument selects the large step. Together the two keys moved the point from 150,
    // 150 to 152, 160: 2 pixels for the plain key and 10 for this one.
    EXPECT_TRUE(ge_key_move(&v, w, GE_KEY_DOWN, 1));
    EXPECT_EQ(v.current.x, 152);
    EXPECT_EQ(v.current.y, 160);
    g_sent = Sent{};
    EXPECT_TRUE(ge_key_release(&v, w));
    // Unlike the release of a mouse drag in the tests above, this button-up runs at once, so it
    // appears in ran and not in queued.
    EXPECT_EQ(g_sent.ran, std::vector<std::string>{".g1.ButtonUp 152 160 401 301"});
    EXPECT_EQ(w->ge_dragging, 0);
    // a selection that cannot be dragged does not move
    w->ge_dragable = 0;
    EXPECT_FALSE(ge_key_move(&v, w, GE_KEY_LEFT, 0));
}

// What counts as a hit depends on the kind of object. A line needs the pointer on the line itself,
// so 2 pixels off gives the arrow, while a text box answers anywhere inside. The legend keeps the
// arrow even though its dragable value is 1.
TEST_F(GraphEditorModel, HoverCursorFollowsTheSelectionKind)
{
    struct row {
        int code, dragable;
        ge_point p;
        int shape;
    } rows[] = {
        {1, 1, {150, 150}, GE_SHAPE_MOVE},    // on a line
        {1, 1, {150, 152}, GE_SHAPE_ARROW},   // beside it
        {8, 1, {120, 180}, GE_SHAPE_MOVE},    // inside a text box
        {17, 2, {150, 150}, GE_SHAPE_WE},     // reference line, horizontal only
        {17, 3, {150, 150}, GE_SHAPE_NS},
        {14, 1, {150, 150}, GE_SHAPE_ARROW},  // legend
    };
    for (const row& r : rows) {
        select_box(100, 100, 200, 200, r.code, r.dragable);
        // No shape is expected to be -1, so a move that forgets to set the cursor fails instead of
        // passing on the previous row's shape.
        v.cursor = -1;
        ge_mouse_move(&v, w, 1, r.p, 0);
        EXPECT_EQ(v.cursor, r.shape) << r.code;
    }
    // The first argument is the tool's mode number and the second tells whether edit mode is on.
    // Outside edit mode even the text tool, 4, shows the plain arrow.
    EXPECT_EQ(ge_tool_cursor(3, 1), GE_SHAPE_CROSS);
    EXPECT_EQ(ge_tool_cursor(6, 1), GE_SHAPE_CROSS);
    EXPECT_EQ(ge_tool_cursor(4, 1), GE_SHAPE_IBEAM);
    EXPECT_EQ(ge_tool_cursor(2, 1), GE_SHAPE_ARROW);
    EXPECT_EQ(ge_tool_cursor(4, 0), GE_SHAPE_ARROW);
}

// The hit test has no tolerance and respects the ends: (11, 3) lies on the line through (0, 3) and
// (10, 3) but past its end. On the segment to (3, 9) the slope is 3, so (2, 6) is on it, while (3,
// 6) is inside its bounding box and still misses.
TEST_F(GraphEditorModel, OnTheSegment)
{
    struct row {
        ge_point p, a, b;
        bool hit;
    } rows[] = {
        {{5, 3}, {0, 3}, {10, 3}, true},    {{5, 4}, {0, 3}, {10, 3}, false},
        {{2, 5}, {2, 0}, {2, 9}, true},     {{11, 3}, {0, 3}, {10, 3}, false},
        {{5, 5}, {0, 0}, {10, 10}, true},   {{5, 6}, {0, 0}, {10, 10}, false},
        {{2, 6}, {0, 0}, {3, 9}, true},     {{3, 6}, {0, 0}, {3, 9}, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(ge_on_segment(r.p, r.a, r.b), r.hit) << r.p.x << "," << r.p.y;
}

TEST_F(GraphEditorModel, WatchdogReleasesABusyObjectAfterFourIdleTicks)
{
    // Marks the window busy; the watchdog's work is to undo this when no command is running any
    // more.
    gedi_set_cursor(1, w);
    EXPECT_FALSE(gedi_watchdog_tick(w, 0));
    EXPECT_FALSE(gedi_watchdog_tick(w, 0));
    // The second argument says that a command is running. Two idle ticks came before it, so
    // without the restart the count would reach four at the second of the next ticks, two calls
    // too early.
    EXPECT_FALSE(gedi_watchdog_tick(w, 1));  // a running command starts the count again
    EXPECT_FALSE(gedi_watchdog_tick(w, 0));
    EXPECT_FALSE(gedi_watchdog_tick(w, 0));
    EXPECT_FALSE(gedi_watchdog_tick(w, 0));
    EXPECT_TRUE(g_sent.boxes.empty());
    // The fourth idle tick in a row: it clears the busy mark, shows the error box and returns
    // true.
    EXPECT_TRUE(gedi_watchdog_tick(w, 0));
    EXPECT_EQ(w->ge_busy, 0);
    ASSERT_EQ(g_sent.boxes.size(), 1u);
    EXPECT_EQ(g_sent.boxes[0], "An internal error has occurred (error #w1210).");
}

// A plot's observations for the overlay: x = i, y = i / 10, missing at 7.
int g_nobs = 1000;
// Only id 3 opens. OverlayTest puts the same number into ge_plot_serset, and the two must agree
// for the overlay to get any data.
bool fake_open(int id) { return id == 3; }
int fake_nobs() { return g_nobs; }
// Observation 7 is missing in every variable. Variable 0 serves as x and wraps at 400, variable 1
// serves as y and wraps at 300, so the points stay inside the device extents; variable 2 runs
// through 0 to 12.
double fake_value(int64_t i, int j)
{
    if (i == 7) return MISSING_DOT;
    if (j == 2) return (double)(i % 13);  // clock positions
    return j == 0 ? (double)(i % 400) : (double)(i % 300);
}

class OverlayTest : public GraphEditorModel {
protected:
    // The base SetUp goes first because it creates w, which the lines below fill in. No TearDown
    // is needed here: the base one already calls ov_data_reset.
    void SetUp() override
    {
        GraphEditorModel::SetUp();
        g_ov_data = {fake_open, fake_nobs, fake_value};
        g_nobs = 1000;
        w->ge_plot_serset = 3;
        // -1 selects the plot as a whole; a test that wants a single observation stores its number
        // here.
        w->ge_plot_obs = -1;
        w->ge_plot_xvar = 0, w->ge_plot_yvar = 1;
        w->ge_plot_xvar2 = -1, w->ge_plot_yvar2 = -1;
        // Scale 1 and offset 0 make a data value equal to its device coordinate. The expected
        // pixels can then be written down directly: x is the value itself and y is 301 minus the
        // value.
        w->ge_plot_xscale = 1, w->ge_plot_yscale = 1;
        w->ge_plot_xoffset = 0, w->ge_plot_yoffset = 0;
        w->ge_plot_marker_size = 0;
        w->ge_mode = 1;
        w->ge_extent_valid = 1;
    }
    int rects(const ov_paint& p)
    {
        int n = 0;
        // The comparison adds 0 or 1, so the sum is the number of rectangles among the shapes
        // drawn.
        for (const ov_prim& q : p.prims) n += q.kind == OV_RECT;
        return n;
    }
};

TEST_F(OverlayTest, PlotHighlightMarksEveryStepthObservation)
{
    w->ge_extent_code = 2;  // scatter
    ov_grid g;
    ov_paint p;
    ov_selection(w, &g, &p);
    // step 4; observations 0, 4, 8, ... with a rectangle around them
    ASSERT_EQ(p.marked.size(), 250u);
    // With 1000 observations and step 4 the last mark is 996. The missing observation 7 is not a
    // multiple of 4, so it leaves no gap in this list.
    for (size_t k = 0; k < p.marked.size(); k++) EXPECT_EQ(p.marked[k], (int64_t)(4 * k));
    EXPECT_EQ(rects(p), 1);
    // Two strokes for each cross and one shape for the rectangle: 2 * 250 + 1 = 501.
    EXPECT_EQ(p.prims.size(), 2 * 250u + 1);
    // a bar plot gets the marks alone
    w->ge_extent_code = 5;
    ov_paint bar;
    ov_selection(w, &g, &bar);
    EXPECT_EQ(bar.marked.size(), 250u);
    EXPECT_EQ(rects(bar), 0);
    // a single observation: one cross, no rectangle; a missing one none
    w->ge_extent_code = 2;
    w->ge_plot_obs = 12;
    ov_paint one;
    ov_selection(w, &g, &one);
    EXPECT_EQ(one.marked, std::vector<int64_t>{12});
    EXPECT_EQ(one.prims.size(), 2u);
    w->ge_plot_obs = 7;
    ov_paint none;
    ov_selection(w, &g, &none);
    EXPECT_TRUE(none.prims.empty());
    // while dragging, no highlight
    w->ge_plot_obs = -1;
    w->ge_dragging = 1;
    ov_paint dragging;
    ov_selection(w, &g, &dragging);
    EXPECT_TRUE(dragging.prims.empty());
}

TEST_F(OverlayTest, MarkerLabelCrossFollowsTheClockPosition)
{
    w->ge_extent_code = 7;
    // Variable 2 is the one fake_value computes as i % 13, so the choice of observation also
    // chooses the clock position.
    w->ge_mlabel_posvar = 2;
    w->ge_mlabel_size1 = 20;
    struct row {
        int obs;  // its clock position is obs % 13
        int dx, dy;
    } rows[] = {{3, 20, 0}, {12, 0, -20}, {6, 0, 20}, {9, -20, 0}, {13, 0, 0}};
    for (const row& r : rows) {
        w->ge_plot_obs = r.obs;
        ov_grid g;
        ov_paint p;
        ov_selection(w, &g, &p);
        ASSERT_EQ(p.prims.size(), 2u) << r.obs;
        // Observation 3 lies at pixel (3, 298), so its cross is centred at (23, 298). The checks
        // allow one pixel either way for rounding.
        const int X = r.obs % 400, Y = 301 - r.obs % 300;
        // the horizontal stroke's middle is the cross's centre
        EXPECT_NEAR((p.prims[0].x0 + p.prims[0].x1) / 2, X + r.dx, 1) << r.obs;
        EXPECT_NEAR(p.prims[0].y0, Y + r.dy, 1) << r.obs;
    }
}

TEST_F(OverlayTest, SelectionShapesByKind)
{
    struct row {
        int code;
        // How many line and rectangle shapes the selection is drawn with. Kinds 10 and 17 take a
        // line and two rectangles, kind 22 a bare line, and kinds 14 and 12 a single rectangle.
        int lines, rects;
    } rows[] = {{10, 1, 2}, {17, 1, 2}, {22, 1, 0}, {14, 0, 1}, {12, 0, 1}};
    for (const row& r : rows) {
        select_box(100, 100, 200, 200, r.code);
        ov_grid g;
        ov_paint p;
        ov_selection(w, &g, &p);
        int lines = 0;
        for (const ov_prim& q : p.prims) lines += q.kind == OV_LINE;
        EXPECT_EQ(lines, r.lines) << r.code;
        EXPECT_EQ(rects(p), r.rects) << r.code;
    }
    w->ge_mode = 3;  // other tools draw no selection
    ov_grid g;
    ov_paint p;
    ov_selection(w, &g, &p);
    EXPECT_TRUE(p.prims.empty());
}

// The edge zone is a quarter of the cell, measured separately for each direction. These cells are
// 100 wide and 80 high, so the zones are 25 and 20 pixels: (110, 120) is 10 from the left line and
// picks that edge. A point exactly on a shared line belongs to the cell that begins there.
TEST_F(OverlayTest, GridCellWholeNearTheCentreEdgeWithinAQuarter)
{
    ov_grid g;
    g.cols = {0, 100, 200};
    g.rows = {0, 80, 160};
    struct row {
        ge_point p;
        int part, left, top;
    } rows[] = {
        {{150, 120}, OV_CELL_WHOLE, 100, 80},
        {{150, 150}, OV_CELL_BOTTOM, 100, 80},
        {{150, 85}, OV_CELL_TOP, 100, 80},
        {{110, 120}, OV_CELL_LEFT, 100, 80},
        {{195, 120}, OV_CELL_RIGHT, 100, 80},
        {{100, 120}, OV_CELL_LEFT, 100, 80},   // on a column line
        {{150, 130}, OV_CELL_WHOLE, 100, 80},  // 30 from the bottom: not within 20
    };
    for (const row& r : rows) {
        ov_cell c;
        // An ASSERT, because c has no values of its own to compare when no cell was found.
        ASSERT_TRUE(ov_grid_cell(&g, r.p, &c));
        EXPECT_EQ(c.part, r.part) << r.p.x << "," << r.p.y;
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(c.top, r.top);
    }
    ov_grid empty;
    ov_cell c;
    // Without any lines there are no cells, so the answer is false instead of a cell built from
    // nothing.
    EXPECT_FALSE(ov_grid_cell(&empty, {1, 1}, &c));
}

TEST_F(OverlayTest, ReferenceLineDraggedHorizontallyOnlyPreviewsHorizontally)
{
    // A vertical line at x 100 is a box without width. The dragable value 2 allows sideways
    // movement only.
    select_box(100, 100, 100, 200, 17, 2);
    ge_mouse_down(&v, w, 1, {100, 150}, 0);
    ge_mouse_move(&v, w, 1, {125, 170}, 0);  // starts the drag, reporting the click
    // The pointer is now (30, 30) away from the press. The vertical part is ignored, so the
    // preview keeps y from 100 to 200 and moves to x 130.
    ge_mouse_move(&v, w, 1, {130, 180}, 0);
    ASSERT_EQ(v.overlay, GE_OVERLAY_DRAG);
    ov_grid g;
    ov_paint p;
    ov_compose(w, &v, 1, &g, &p);
    ASSERT_FALSE(p.prims.empty());
    const ov_prim& line = p.prims[0];
    EXPECT_EQ(line.kind, OV_LINE);
    EXPECT_EQ(line.x0, 130);
    EXPECT_EQ(line.x1, 130);
    // The order of the two ends is left open, so the test compares the smaller and the larger y.
    EXPECT_EQ(std::min(line.y0, line.y1), 100);
    EXPECT_EQ(std::max(line.y0, line.y1), 200);
    ov_paint off;
    // The same drag is still under way, but the third argument says that edit mode is off, and
    // then nothing is composed.
    ov_compose(w, &v, 0, &g, &off);
    EXPECT_TRUE(off.prims.empty());
}

// The recorder over a PERSONAL directory of its own.
class RecorderTest : public GraphEditorModel {
protected:
    void SetUp() override
    {
        GraphEditorModel::SetUp();
        ASSERT_FALSE(home_.path.empty());
        // The lookup may give a null pointer, which a std::string must not be built from, so null
        // becomes an empty string.
        saved_personal_ = path_sysdir_get("PERSONAL") ? path_sysdir_get("PERSONAL") : "";
        ASSERT_TRUE(path_sysdir_set("PERSONAL", (home_.path + "/personal/").c_str()));
        // The folder is derived from PERSONAL, so it can be read only after the directory has been
        // redirected; earlier it would name the real one.
        folder_ = rec_folder();
        g_rec_last = rec_last{};
        g_rec_list = rec_list{};
        g_rec_ui = {ask_name, ask_yes_no, error, has_recording};
        // The answers and logs are static and survive from one test to the next, unlike ordinary
        // fixture members, so every one of them is reset here.
        answers_.clear();
        typed_ = "";
        recorded_ = true;
        questions_.clear();
        errors_.clear();
    }
    void TearDown() override
    {
        rec_ui_reset();
        path_sysdir_set("PERSONAL", saved_personal_.c_str());
        GraphEditorModel::TearDown();
    }
    // The title is logged even when the answer is a cancel. The typed text "<cancel>" stands for
    // the Cancel button, so it cannot be used as a file name in these tests.
    static bool ask_name(const std::string& title, std::string* name)
    {
        questions_.push_back(title);
        *name = typed_;
        return typed_ != "<cancel>";
    }
    // Answers are used up from the front, one for each question. When none is left the reply is
    // No, so a question that a test did not expect takes the path that discards or replaces
    // nothing.
    static bool ask_yes_no(const char* l1, const char*, const char*, const char*)
    {
        questions_.push_back(l1);
        bool yes = !answers_.empty() && answers_.front();
        if (!answers_.empty()) answers_.erase(answers_.begin());
        return yes;
    }
    static void error(const char*, const std::string& text) { errors_.push_back(text); }
    static bool has_recording(const char*) { return recorded_; }
    void touch(const std::string& name) { ScratchFiles::write_file(folder_ + "/" + name, "x"); }

    // Built as a fixture member, so each test has a folder of its own and finds no recordings from
    // another.
    ScratchDir home_{"grec"};
    std::string saved_personal_, folder_;
    static inline std::vector<bool> answers_;
    static inline std::string typed_;
    static inline bool recorded_ = true;
    static inline std::vector<std::string> questions_, errors_;
};

// A file in the recordings folder is remembered by its short name with index 0, and one elsewhere
// by its whole path with index -1. An extension already typed is recognised in either case and
// kept as it is. The last row shows that the folder must match as a whole: F + "X" begins with F
// and is still another directory.
TEST_F(RecorderTest, WhereATypedNameIsSaved)
{
    const std::string F = folder_;
    struct row {
        std::string typed, path, last;
        int index;
    } rows[] = {
        {"tidy", F + "/tidy.grec", "tidy", 0},
        {"tidy.GREC", F + "/tidy.GREC", "tidy", 0},
        {"/elsewhere/x", "/elsewhere/x.grec", "/elsewhere/x.grec", -1},
        {F + "/in", F + "/in.grec", "in", 0},
        {F + "X/in", F + "X/in.grec", F + "X/in.grec", -1},  // case and name count
    };
    for (const row& r : rows) {
        const rec_target t = rec_resolve_name(r.typed, F);
        EXPECT_EQ(t.path, r.path) << r.typed;
        EXPECT_EQ(t.last.name, r.last) << r.typed;
        EXPECT_EQ(t.last.index, r.index) << r.typed;
    }
    // PERSONAL was set with a slash at its end, and the joined path has a single slash there.
    EXPECT_EQ(F, home_.path + "/personal/grec");
}

TEST_F(RecorderTest, PlayListFromTheFolder)
{
    std::vector<rec_entry> e = rec_play_entries(folder_, &g_rec_list, &g_rec_last);
    ASSERT_EQ(e.size(), 1u);  // no folder: Browse alone
    EXPECT_EQ(e[0].caption, "Browse...");
    ASSERT_EQ(file_mkdir_all(folder_.c_str(), 0), 0);
    // ".old.grec" and "notes.txt" must stay out of the list. "B.GREC" shows that the extension's
    // case does not matter, "x.y.grec" that only the last part is cut off, and the file named just
    // "grec" is listed under its full name.
    for (const char* n : {"a.grec", "B.GREC", "x.y.grec", ".old.grec", "notes.txt", "grec"}) touch(n);
    e = rec_play_entries(folder_, &g_rec_list, &g_rec_last);
    std::set<std::string> names;
    // Starts at 1 because Browse is entry 0. Entry i then belongs to paths[i - 1] and has the
    // command REC_CMD_FIRST + i - 1; this pairing is what lets rec_command find the file from the
    // command number alone.
    for (size_t i = 1; i < e.size(); i++) {
        names.insert(e[i].caption);
        EXPECT_EQ(e[i].command, REC_CMD_FIRST + (int)(i - 1));
        EXPECT_EQ(e[i].tooltip, g_rec_list.paths[i - 1]);
    }
    // Compared as sets, so the test does not depend on the order in which the folder is read.
    EXPECT_EQ(names, (std::set<std::string>{"a", "B", "x.y", "grec"}));
    // play a, then it is the last recording until its file goes
    int a = -1;
    // The place of "a" in the list is looked up for the same reason: the folder's order is not
    // known beforehand.
    for (size_t i = 0; i < g_rec_list.names.size(); i++)
        if (g_rec_list.names[i] == "a") a = (int)i;
    ASSERT_GE(a, 0);
    rec_command(w, 1, REC_CMD_FIRST + a);
    EXPECT_EQ(g_sent.queued.back(), ".g1.RecorderPlay \"" + folder_ + "/a.grec\"");
    e = rec_play_entries(folder_, &g_rec_list, &g_rec_last);
    EXPECT_EQ(e[1].caption, "Last Recording (a)");
    EXPECT_EQ(e[1].command, REC_CMD_PLAY_LAST);
    std::remove((folder_ + "/a.grec").c_str());
    e = rec_play_entries(folder_, &g_rec_list, &g_rec_last);
    // The file is gone, so the Last Recording entry must go too. rec_play_last makes the same
    // check by itself, and returns false without queuing a line.
    for (const rec_entry& x : e) EXPECT_NE(x.command, REC_CMD_PLAY_LAST);
    const size_t before = g_sent.queued.size();
    EXPECT_FALSE(rec_play_last(w));
    EXPECT_EQ(g_sent.queued.size(), before);
}

TEST_F(RecorderTest, PlayingQuotesThePathAndABrowsedFileStays)
{
    EXPECT_TRUE(rec_play_path(w, "/tmp/my $dir/r.grec"));
    // A dollar sign would be expanded as a macro in the command, so it is escaped and the path
    // goes into compound quotes. An ordinary path, as in the test above, gets plain quotes.
    EXPECT_EQ(g_sent.queued.back(), ".g1.RecorderPlay `\"/tmp/my \\$dir/r.grec\"'");
    EXPECT_TRUE(rec_play_last(w));  // index -1: kept whatever the folder holds
    EXPECT_EQ(g_sent.queued.size(), 2u);
    // The characters "' inside the name would close the compound quotes early. Such a path cannot
    // be written into a command, so it is refused and nothing is queued.
    EXPECT_FALSE(rec_play_path(w, "/tmp/bad\"'name.grec"));
    EXPECT_EQ(g_sent.queued.size(), 2u);
}

TEST_F(RecorderTest, EndingARecording)
{
    // nothing recorded: ended without a question
    w->ge_recording = 1;
    recorded_ = false;
    // The result 1 means that the recording has ended and the caller may go on; 0 means that it is
    // still running. ge_recording has to agree with the result each time.
    EXPECT_EQ(rec_save_recording(w), 1);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(g_sent.queued, std::vector<std::string>{".g1.RecorderEnd"});
    EXPECT_EQ(w->ge_recording, 0);
    // saved under a typed name
    recorded_ = true;
    w->ge_recording = 1;
    w->ge_recording_paused = 1;
    typed_ = "tidy";
    EXPECT_EQ(rec_save_recording(w), 1);
    EXPECT_EQ(questions_.front(), "Save Graph Recording (g1)");
    // With a file name the end command runs at once, since its return code decides whether the
    // recording is over. The bare end command carries nothing to save and is only queued.
    EXPECT_EQ(g_sent.ran.back(), ".g1.RecorderEnd \"" + folder_ + "/tidy.grec\"");
    EXPECT_EQ(w->ge_recording, 0);
    EXPECT_EQ(w->ge_recording_paused, 0);
    EXPECT_EQ(g_rec_last.name, "tidy");
    // the file exists: No keeps the recording going, Yes replaces
    touch("tidy.grec");
    w->ge_recording = 1;
    questions_.clear();
    answers_ = {false};
    // Counting before the call shows that after No no command was run at all, not merely that the
    // flag stayed set.
    const size_t ran = g_sent.ran.size();
    EXPECT_EQ(rec_save_recording(w), 0);
    EXPECT_EQ(questions_.back(), "\"tidy\" already exists.");
    EXPECT_EQ(g_sent.ran.size(), ran);
    EXPECT_EQ(w->ge_recording, 1);
    answers_ = {true};
    EXPECT_EQ(rec_save_recording(w), 1);
    EXPECT_EQ(g_sent.ran.size(), ran + 1);
    // Cancel: No goes on recording, Yes discards
    w->ge_recording = 1;
    typed_ = "<cancel>";
    answers_ = {false};
    // Cancelling the name is followed by a second question, and the No prepared above answers it.
    // The answer decides whether the recording is dropped, so Cancel alone loses nothing.
    EXPECT_EQ(rec_save_recording(w), 0);
    EXPECT_EQ(w->ge_recording, 1);
    answers_ = {true};
    EXPECT_EQ(rec_save_recording(w), 1);
    EXPECT_EQ(g_sent.queued.back(), ".g1.RecorderEnd");
    // the end command fails: message, recording stays
    w->ge_recording = 1;
    typed_ = "other";
    // The line is accepted but ends with code 603. The name "other" matches no file, so no
    // question about replacing comes first.
    g_sent.run_rc = 603;
    EXPECT_EQ(rec_save_recording(w), 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Error: 603"), std::string::npos);
    EXPECT_EQ(w->ge_recording, 1);
    // a busy interpreter counts as a failure
    g_sent.run_rc = 0;
    g_sent.busy = true;
    EXPECT_EQ(rec_save_recording(w), 0);
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(RecorderTest, RecorderCommandsAndTheirStates)
{
    EXPECT_FALSE(rec_update(w, 0, REC_CMD_TOGGLE).enabled);
    rec_command(w, 0, REC_CMD_BEGIN);
    // Outside edit mode the command is ignored even when called directly, not just greyed out by
    // rec_update.
    EXPECT_EQ(w->ge_recording, 0);  // only in edit mode
    rec_command(w, 1, REC_CMD_BEGIN);
    EXPECT_EQ(w->ge_recording, 1);
    EXPECT_STREQ(rec_update(w, 1, REC_CMD_TOGGLE).tip, "End Recording");
    EXPECT_TRUE(rec_update(w, 1, REC_CMD_PAUSE).enabled);
    // Playing is shut off while a recording runs, and Pause becomes available in its place.
    EXPECT_FALSE(rec_update(w, 1, REC_CMD_PLAY).enabled);
    rec_command(w, 1, REC_CMD_PAUSE);
    EXPECT_EQ(w->ge_recording_paused, 1);
    EXPECT_TRUE(rec_update(w, 1, REC_CMD_PAUSE_TOGGLE).checked);
    EXPECT_TRUE(rec_update(w, 1, REC_CMD_UNPAUSE).enabled);
    rec_command(w, 1, REC_CMD_UNPAUSE);
    EXPECT_EQ(w->ge_recording_paused, 0);
}

TEST_F(GraphEditorModel, OpenedFilesQueueGraphUse)
{
    // One command for each file, in the order given. The path is always quoted, so the blank in "c
    // d.gph" does not split it.
    EXPECT_EQ(gec_open_lines({"/d/a.gph", "/d/b.gph", "/d/c d.gph"}),
              (std::vector<std::string>{"graph use \"/d/a.gph\"", "graph use \"/d/b.gph\"",
                                        "graph use \"/d/c d.gph\""}));
    // A path that cannot be quoted is left out, so the result holds no line for it.
    EXPECT_TRUE(gec_open_lines({"/x/bad\"'.gph"}).empty());
}

TEST_F(GraphEditorModel, UndoTextAndUpdateRules)
{
    EXPECT_EQ(gec_undo_text(w, false), "&Undo\tCtrl-Z");
    EXPECT_EQ(gec_undo_tip(w, false), "Undo");
    std::snprintf(w->ge_undo_text, sizeof w->ge_undo_text, "%s", "Move title");
    EXPECT_EQ(gec_undo_text(w, false), "&Undo - Move title\tCtrl-Z");
    // Only the undo description was filled in, so the redo entry keeps its plain text; the two
    // descriptions are separate.
    EXPECT_EQ(gec_undo_text(w, true), "&Redo\tCtrl-Y");
    w->ge_undo_ok = 1;
    EXPECT_TRUE(gec_enabled(w, 1, GEC_UNDO));
    EXPECT_FALSE(gec_enabled(w, 0, GEC_UNDO));
    w->ge_recording = 1;
    // Undo was available a moment ago with the same ge_undo_ok; the recording is the only thing
    // that changed.
    EXPECT_FALSE(gec_enabled(w, 1, GEC_UNDO));
    EXPECT_TRUE(gec_enabled(w, 0, GEC_SCHEME));
    EXPECT_FALSE(gec_enabled(w, 1, GEC_SCHEME));
    EXPECT_TRUE(gec_enabled(w, 1, GEC_RENAME));
    for (int id : {GEC_TOOL_SELECT, GEC_TOOL_LINE, GEC_TOOL_TEXT, GEC_TOOL_GRID, GEC_TOOL_MARKER})
        EXPECT_FALSE(gec_enabled(w, 0, id)) << id;
}

// Every tool choice tells the graph object, the toggling tools as well as
// Select; a graph without a name is told nothing.
TEST_F(GraphEditorModel, ChoosingAToolTwiceReturnsToSelectAndEachChoiceIsSent)
{
    // The result is the mode now in force. Choosing the line tool gives 3, and choosing it again
    // goes back to Select, 1. Changing from text to marker goes straight from 4 to 6, since only
    // the same tool twice switches off.
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_LINE), 3);
    EXPECT_TRUE(gec_checked(w, 1, GEC_TOOL_LINE));
    EXPECT_EQ(ge_tool_cursor(w->ge_mode, 1), GE_SHAPE_CROSS);
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_LINE), 1);
    EXPECT_EQ(ge_tool_cursor(w->ge_mode, 1), GE_SHAPE_ARROW);
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_TEXT), 4);
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_MARKER), 6);
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_SELECT), 1);
    // Five choices were made up to here, and the one that fell back to Select counts too.
    EXPECT_EQ(g_sent.queued, std::vector<std::string>(5, ".g1.ModeChange"));
    g_sent.queued.clear();
    w->name[0] = 0;
    // The mode still changes without a graph name; only the message is left out.
    EXPECT_EQ(gec_set_tool(w, GEC_TOOL_GRID), 2);
    EXPECT_TRUE(g_sent.queued.empty());
}

}  // namespace

namespace {

// The menu rules that read the graph object: graphs of project-written
// classes (a pie chart, a by-graph of pie charts, a twoway graph with a
// legend and a plot region).
class EditorMenuRules : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ge_globals_reset();
        ASSERT_FALSE(dir_.path.empty());
        // The class files are found through this search path, so it is pointed at the scratch
        // folder and put back in TearDown.
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        // Writes one class definition into the scratch folder. The file's name has to match the
        // class it defines, since that is how .new finds it.
        auto put = [&](const char* name, const char* text) {
            ScratchFiles::write_file(dir_.path + "/" + name, text);
        };
        put("piegraph_g.class", "class piegraph_g {\n    string _dialog\n}\n");
        put("bygraph_g.class", "class bygraph_g {\n    string _dialog\n    array graphs\n}\n");
        put("yesno.class", "class yesno {\n    double istrue\n}\n");
        put("leg.class", "class leg {\n    yesno draw_view\n}\n");
        put("plotregion.class", "class plotregion {\n    string dialog\n}\n");
        put("twoway_g.class",
            "class twoway_g {\n    string _dialog\n    leg legend\n    plotregion plotregion1\n}\n");
        ASSERT_EQ(macro_set("S_ADO", dir_.path.c_str()), 0);
        w = gr_context_new(2);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        gr_context_free(w);
        // The objects made by the tests are global to the interpreter and would outlive this
        // fixture, so they are dropped by name. A new test that creates another graph must add its
        // name here.
        for (const char* g : {"pie", "byg", "tw"}) cls_drop_global(g, 0);
        macro_set("S_ADO", saved_ado_.c_str());
        gedi_io_reset();
        ge_globals_reset();
        SyntaxTest::TearDown();
    }
    // The menu rules look up the object by the window's name, so renaming the one window is enough
    // to switch between the graphs.
    void on(const char* graph) { std::snprintf(w->name, sizeof w->name, "%s", graph); }
    ScratchDir dir_{"gemenu"};
    std::string saved_ado_;
    graph_device_context* w = nullptr;
};

TEST_F(EditorMenuRules, AspectLegendPlotRegionAndOrganization)
{
    ASSERT_EQ(run_line(".pie = .piegraph_g.new"), 0);
    ASSERT_EQ(run_line(".byg = .bygraph_g.new"), 0);
    ASSERT_EQ(run_line(".byg._dialog = \"bygraph\""), 0);
    // A by-graph whose member is a pie chart. The aspect rule looks into the member graphs, so
    // this one is refused like the pie itself.
    ASSERT_EQ(run_line(".byg.graphs[1] = .piegraph_g.new"), 0);
    ASSERT_EQ(run_line(".tw = .twoway_g.new"), 0);
    ASSERT_EQ(run_line(".tw._dialog = \"twoway\""), 0);
    ASSERT_EQ(run_line(".tw.plotregion1.dialog = \"plotregion\""), 0);
    struct row {
        const char* graph;
        int id;
        bool enabled;
    } rows[] = {
        {"pie", GEC_ASPECT, false},       {"byg", GEC_ASPECT, false},
        {"tw", GEC_ASPECT, true},         {"tw", GEC_LEGEND, false},
        {"byg", GEC_ORGANIZATION, true},  {"tw", GEC_ORGANIZATION, false},
        {"tw", GEC_PLOTREGION, true},     {"pie", GEC_PLOTREGION, false},
        {"tw", GEC_XAXIS, false},
    };
    for (const row& r : rows) {
        on(r.graph);
        EXPECT_EQ(gec_enabled(w, 1, r.id), r.enabled) << r.graph << " " << r.id;
        // Outside edit mode none of these commands is offered, including those that the row
        // expects to be enabled.
        EXPECT_FALSE(gec_enabled(w, 0, r.id)) << r.graph << " " << r.id;
    }
    // The legend object existed all along; what the rule reads is its draw_view. Setting that to 1
    // turns the entry on.
    ASSERT_EQ(run_line(".tw.legend.draw_view.istrue = 1"), 0);
    on("tw");
    EXPECT_TRUE(gec_enabled(w, 1, GEC_LEGEND));
    // the plot region's dialog is named by its own member; the selection is queued
    std::vector<std::string> queued;
    // A lambda that is to become a plain function pointer cannot capture anything, but it may use
    // a static variable. The pointer is set to the local vector just below.
    static std::vector<std::string>* sink;
    sink = &queued;
    g_gedi_io.type_command = [](const char* line, int) { sink->push_back(line); };
    // The dialog's name is gr_ed_ followed by the object's own dialog text, here "plotregion", and
    // the argument names the object and the mode. For the titles the graph's _dialog, "twoway", is
    // used in the same way.
    const gec_dialog d = gec_run(w, 1, GEC_REFLINES);
    EXPECT_EQ(d.name, "gr_ed_plotregion");
    EXPECT_EQ(d.arg, "tw.plotregion1 MODE(refline)");
    EXPECT_EQ(queued, std::vector<std::string>{".tw.BrowserSelect tw.plotregion1"});
    const gec_dialog t = gec_run(w, 1, GEC_TITLES);
    EXPECT_EQ(t.name, "gr_ed_twoway");
    EXPECT_EQ(t.arg, "tw MODE(title)");
    EXPECT_EQ(queued.back(), ".tw.BrowserSelect tw");
}

}  // namespace

namespace {

TEST_F(GraphEditorModel, RightMenuItemsStandForObjectCommands)
{
    ge_menu_click(w, 5, 5);
    ge_menu_add(w, 1, "Delete", "CMD", ".g1.DeleteSelected");
    ge_menu_add(w, 12, "Other", "CMD", ".g1.Other");
    // Item numbers need not follow the order of adding: this one is number 0 and sits at position
    // 2. Its kind is "DLG", unlike the two before it.
    ge_menu_add(w, 0, "Hide", "DLG", ".g1.Hide");
    ge_menu_show(w);
    ASSERT_EQ(w->frame->popped.size(), 3u);
    std::string label;
    // Command ids are 33087 plus the item's number, and the result is the position in the list:
    // 33088 is number 1 at position 0, and 33087 is number 0 at position 2. Id 33124 would be
    // number 37, which was not added, so it gives -1.
    EXPECT_EQ(gec_object_item(w, 33088, &label), 0);
    EXPECT_EQ(label, "Delete");
    EXPECT_EQ(gec_object_item(w, 33087, nullptr), 2);
    EXPECT_EQ(gec_object_item(w, 33124, nullptr), -1);
    EXPECT_EQ(gec_menu_command_of(12), -1);
    // an item of another kind does nothing; either way the list is emptied
    gec_run_menu_item(w, 2);
    EXPECT_TRUE(g_sent.queued.empty());
    EXPECT_TRUE(w->frame->menu.empty());
    // The list has to be built again, because running any item empties it.
    ge_menu_click(w, 5, 5);
    ge_menu_add(w, 1, "Delete", "CMD", ".g1.DeleteSelected");
    ge_menu_show(w);
    gec_run_menu_item(w, 0);
    EXPECT_EQ(g_sent.queued, std::vector<std::string>{".g1.DeleteSelected"});
    EXPECT_EQ(g_sent.visible, std::vector<int>{0});
}

}  // namespace

#include "gui/models/graph/editor_layouts.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

namespace {

class EditorLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.path.empty());
        // The variable must be set before pref_reload, since the reload is what makes the
        // preferences come from the scratch folder. TearDown goes the same way round, or later
        // tests would keep the values read here.
        setenv("XDG_CONFIG_HOME", dir_.path.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
    }
    ScratchDir dir_{"gelayout"};
};

TEST_F(EditorLayouts, FirstEditShowsTheBrowserRightAndEachModeKeepsItsOwn)
{
    // The argument selects the mode: false for the ordinary window, true for editing. The two
    // layouts are stored apart, and saving the edit layout below leaves this one hidden.
    const gel_layout normal = gel_load(false);
    EXPECT_FALSE(normal.shown);
    gel_layout edit = gel_load(true);
    EXPECT_TRUE(edit.shown);
    EXPECT_EQ(edit.side, GEL_RIGHT);
    EXPECT_EQ(edit.width, 130);
    char buf[128];
    EXPECT_STRNE(gui_pref_get((int)sizeof buf, kGelSection, kGelEdit, "", buf), "");  // stored at once
    // the user closes it in edit mode: the next start keeps it closed
    edit.shown = false;
    edit.side = GEL_LEFT;
    edit.width = 200;
    gel_save(true, edit);
    const gel_layout again = gel_load(true);
    EXPECT_FALSE(again.shown);
    EXPECT_EQ(again.side, GEL_LEFT);
    EXPECT_EQ(again.width, 200);
    EXPECT_FALSE(gel_load(false).shown);
    // A stored layout is accepted as a whole or not at all. The strings fail for an empty text, a
    // second number of 3, a width of 0, something after the last number, and no numbers at all.
    for (const char* bad : {"", "1 3 0 0 0 10 10", "1 1 0 0 0 0 10", "1 1 0 0 0 10 10 x", "junk"})
        EXPECT_FALSE(gel_parse(bad).stored) << bad;
}

// The command bars kept by a closed frame come back as they were (names
// with blanks, the hidden flag); broken pieces are passed over.
TEST_F(EditorLayouts, CommandBarsKeptAndReadBack)
{
    EXPECT_TRUE(gel_bars_load().empty());
    // The semicolon separates the bars in the stored text, so the name "bad;name" cannot be kept
    // and that bar is lost while the other two come back.
    gel_bars_save({{"Standard", 8, true}, {"Tool Modes", 1, false}, {"bad;name", 4, false}});
    const std::vector<gel_bar> back = gel_bars_load();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "Standard");
    EXPECT_EQ(back[0].area, 8);
    EXPECT_TRUE(back[0].hidden);
    EXPECT_EQ(back[1].name, "Tool Modes");
    EXPECT_EQ(back[1].area, 1);
    EXPECT_FALSE(back[1].hidden);
    // A piece consists of the area, the hidden flag as 0 or 1, and the name, which is the rest and
    // may contain blanks. A missing name, an area that is no number or a flag of 2 drops that
    // piece alone, and empty pieces between semicolons are skipped.
    const struct {
        const char* text;
        size_t bars;
    } cases[] = {{"", 0}, {"4 0", 0}, {"x 0 Standard", 0}, {"4 2 Standard", 0}, {";;4 0 Standard;", 1},
                 {"4 0 Object properties;junk;2 1 Standard", 2}};
    for (const auto& c : cases) EXPECT_EQ(gel_bars_parse(c.text).size(), c.bars) << c.text;
}

}  // namespace

#include "gui/models/shell/placement.h"

namespace {

TEST_F(EditorLayouts, PlacementOfTheModeAndTheLastRecording)
{
    // The window table is global, so a copy is kept and restored at the end. The checks in between
    // are all EXPECT, which do not leave the test early, so the last line is reached.
    const gui_window_state saved = g_gui_win;
    // The five numbers are state, x, y, width and height. They differ from one another and from
    // the values saved below, so a field that should stay untouched can be recognised.
    g_gui_win.table[GUI_PLACE_GPH] = {0, 1, 2, 3, 4};
    g_gui_win.table[GUI_PLACE_GPHBRO] = {0, 5, 6, 7, 8};
    g_rec_last = rec_last{};
    gedi_save_editor_placement(40, 50, 800, 600, 0);
    // References into the table and not copies, so they also show what the later calls write.
    const gui_placement& gph = g_gui_win.table[GUI_PLACE_GPH];
    const gui_placement& bro = g_gui_win.table[GUI_PLACE_GPHBRO];
    // browse mode: the size goes to GphBroWin alone, x and y to both
    EXPECT_EQ(bro.state, 1);
    EXPECT_EQ(bro.width, 800);
    EXPECT_EQ(gph.width, 3);
    EXPECT_EQ(gph.x, 40);
    EXPECT_EQ(gph.y, 50);
    char buf[64];
    // No recording has been played or saved yet, so the first call must not leave an entry for
    // one.
    EXPECT_STREQ(gui_pref_get((int)sizeof buf, "set_w", "last_recording", "", buf), "");
    gedi_save_editor_placement(41, 51, 900, 70000, 1);
    EXPECT_EQ(gph.width, 900);
    // 70000 does not fit into 16 bits and wraps to 70000 - 65536 = 4464, which the cast works out
    // in the same way.
    EXPECT_EQ(gph.height, (int16_t)70000);  // a 16-bit number
    g_rec_last = rec_last{"tidy", 2};
    gedi_save_editor_placement(41, 51, 900, 700, 1);
    // Cleared in memory first, so that the values checked next can only have come from the stored
    // preference.
    g_rec_last = rec_last{};
    rec_load_last();
    EXPECT_EQ(g_rec_last.name, "tidy");
    EXPECT_EQ(g_rec_last.index, 2);
    g_gui_win = saved;
}

}  // namespace
