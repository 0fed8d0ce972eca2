// The SEM Builder view's toolkit-free models: the signal lines and their
// escaping, the zoom steps, fit, grid and scrolling, the hit tests over a
// drawn diagram, the mouse and arrow-key handling, and the Context Bar's
// name and setting checks.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "graphics/editor/ge_state.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_interact.h"
#include "gui/models/sem/sem_names.h"
#include "tests/unit/gui/models/sem_view_fixture.h"

namespace {

// Exercises the diagram view's models without a toolkit, mostly on the small diagram of the
// fixture, whose objects have known numbers and places. Mouse and key calls go in as window
// pixels; what comes out is a list of signal lines, each with its argument between compound
// quotes. The small parsers here take that argument and its numbers back out, so tests can compare
// them with pixel positions converted by the canvas. The line list is shared and goes on growing
// within a test, so tests either clear it or count on from the previous size.
std::string line_of(const char* id, const char* name, const char* args, const char* undo)
{
    std::string out;
    sem_signal_line(id, name, args, undo, &out);
    return out;
}

// The argument text of a sent line: what stands between `" and "'.
std::string arg_of(const std::string& line)
{
    // The closing pair is searched from the end because the argument may hold quotes of its own:
    // `"cns "a""' gives cns "a". A line without the pairs gives "?", which cannot be mistaken for
    // an empty argument.
    const size_t b = line.find("`\""), e = line.rfind("\"'");
    return b == std::string::npos || e == std::string::npos ? "?" : line.substr(b + 2, e - b - 2);
}

// Reads numbers until the first text that is not one, so an argument that starts with a word gives
// an empty list.
std::vector<double> numbers_of(const std::string& text)
{
    std::vector<double> out;
    const char* p = text.c_str();
    char* end;
    for (;;) {
        while (*p == ' ') p++;
        const double v = std::strtod(p, &end);
        // No progress means the end of the text or something that is no number; without this check
        // the loop would not end.
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
    return out;
}

}  // namespace

// ---- signal lines ----

TEST(SemSignal, LinesFollowTheFixedFormat)
{
    struct row {
        const char *id, *name, *args, *undo, *line;
    };
    // The outer blanks of the argument are trimmed, and one made only of blanks becomes empty.
    // Inner double quotes stay as they are, since the compound quotes around them can hold them.
    const row rows[] = {
        {"d1", "Selected", "", "select objects", "vima: sg__global.signal(\"d1\", \"Selected\", `\"\"', \"select objects\")"},
        {"", "New", "", "", "vima: sg__global.signal(\"\", \"New\", `\"\"', \"\")"},
        {"d1", "Selected", "   ", "select objects", "vima: sg__global.signal(\"d1\", \"Selected\", `\"\"', \"select objects\")"},
        {"d1", "Selected", "  1 3 ", "select objects", "vima: sg__global.signal(\"d1\", \"Selected\", `\"1 3\"', \"select objects\")"},
        {"d1", "SetSelected", "cns \"a\"", "set constraint", "vima: sg__global.signal(\"d1\", \"SetSelected\", `\"cns \"a\"\"', \"set constraint\")"},
        // the interpreter would expand $ and ` in the line: they are escaped
        {"d1", "AddText", "1 2 \"cost $x `y'\"", "add text", "vima: sg__global.signal(\"d1\", \"AddText\", `\"1 2 \"cost \\$x \\`y'\"\"', \"add text\")"},
    };
    for (const row& r : rows) EXPECT_EQ(line_of(r.id, r.name, r.args, r.undo), r.line) << r.args;
}

TEST(SemSignal, DroppedAndRefusedSignalsSendNothing)
{
    sem_test_diagram d;
    // The id "d1" and the name "Selected" make up the 10 in the lengths below. With the 100 extra,
    // the longest argument adds up to limit - 1 and is sent; one character more reaches the limit
    // and is refused.
    const int limit = sem_line_limit();
    // the identifier, the name and the argument with 100 more stay below the limit
    const std::string longest(limit - 100 - 10 - 1, 'x'), too_long(limit - 100 - 10, 'x');
    struct row {
        std::string args;
        int rc;
        bool alert;
    };
    const std::vector<row> rows = {
        {"<multiple>", SEM_SIG_MULTIPLE, false},
        {"cns \"<multiple>\"", SEM_SIG_MULTIPLE, false},
        {"a \"b\"' run this", SEM_SIG_QUOTE, true},  // would end the compound quote
        {"a\\$b", SEM_SIG_QUOTE, true},               // a backslash before $ cannot survive
        {too_long, SEM_SIG_TOO_LONG, false},
    };
    for (const row& r : rows) {
        // Alerts pile up in the fixture, so they are emptied to count those of one row. Of these
        // refusals only the quoting ones alert the user; the others return their code silently.
        d.alerts.clear();
        EXPECT_EQ(gui_sem_signal("d1", "Selected", r.args.c_str(), "select objects"), r.rc) << r.args.substr(0, 20);
        EXPECT_EQ(d.alerts.size(), r.alert ? 1u : 0u);
    }
    EXPECT_TRUE(sem_sent_lines().empty());
    EXPECT_EQ(gui_sem_signal("d1", "Selected", longest.c_str(), "select objects"), SEM_SIG_OK);
    EXPECT_EQ(sem_sent_lines().size(), 1u);
}

TEST(SemSignal, EchoedFromDebugLevelThree)
{
    sem_test_diagram d;
    std::vector<int> seen;
    // The sink is a plain function pointer, so its lambda cannot capture; the static pointer gives
    // it access to the local list.
    static std::vector<int>* out;
    out = &seen;
    // Replaces the sink set by the fixture. No restoring is needed here, because the fixture's
    // destructor puts back the one it found at the start.
    g_sem_hooks.signal_sink = [](const char*, int visible) { out->push_back(visible); };
    const int saved = g_ge.sem_debug;
    for (int level : {0, 2, 3, 4}) {
        g_ge.sem_debug = level;
        gui_sem_signal("d1", "Undo", "", "");
    }
    g_ge.sem_debug = saved;
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1}));
}

TEST(SemSignal, SaveThatBuildsNoLineReportsFailure)
{
    sem_test_diagram d;
    EXPECT_NE(gui_sem_save(nullptr, "/tmp/x.qvsem"), 0);
    // A path as long as the limit leaves no room for the rest of the line.
    const std::string path(sem_line_limit(), 'p');
    EXPECT_NE(gui_sem_save(d.v->rec, path.c_str()), 0);
    // One alert in total: the call without a record raised none. A save that is too long does
    // alert, unlike the too long signal tested above, since the user would otherwise believe the
    // file was written.
    ASSERT_EQ(d.alerts.size(), 1u);
    EXPECT_NE(d.alerts[0].find("(d1) was not saved"), std::string::npos);
    EXPECT_NE(gui_sem_save(d.v->rec, "/tmp/a\"'b.qvsem"), 0);
    EXPECT_EQ(d.alerts.size(), 2u);
}

// The tools' "ModeChange" names are sent by the tool commands (their table,
// tested with the commands); the composite words are the view's own.
TEST(SemSignal, CompositeWords)
{
    EXPECT_STREQ(sem_composite_word(SEM_TOOL_MEASUREMENT), "measurement");
    EXPECT_STREQ(sem_composite_word(SEM_TOOL_MVREG), "mvreg");
    // A tool without a composite word gives an empty string, not null.
    EXPECT_STREQ(sem_composite_word(SEM_TOOL_LATENT), "");
}

// ---- zoom, grid and scrolling ----

TEST(SemZoom, StepsAndLimits)
{
    struct row {
        int current, request, zoom;
    };
    // Zooming in or out goes to the next step, 110 to 125 or 100. A plain percentage is taken as
    // it is, such as 130, but held between 50 and 800. A negative number that is no known request
    // leaves the zoom alone, and 30, below the range, steps up to 50.
    const row rows[] = {{110, SEM_ZOOM_IN, 125},  {110, SEM_ZOOM_OUT, 100}, {800, SEM_ZOOM_IN, 800},
                        {50, SEM_ZOOM_OUT, 50},   {100, 1000, 800},         {100, 20, 50},
                        {100, 130, 130},          {150, -7, 150},           {30, SEM_ZOOM_IN, 50}};
    for (const row& r : rows) EXPECT_EQ(sem_zoom_step(r.current, r.request), r.zoom) << r.current << " " << r.request;
}

TEST(SemZoom, SetZoomRemembersTheCentreAndReportsNoChange)
{
    sem_canvas c;
    // Six by four inches with 6000 by 4000 device units, so 1000 units make an inch.
    sem_canvas_init(&c, 6, 4, 6000, 4000);
    sem_canvas_layout(&c, 600, 400);  // fits: 100 percent at 96 pixels an inch is 576 x 384
    // 600 / 576 and 400 / 384 are both 1.04, hence 104 percent.
    EXPECT_EQ(c.zoom, 104);
    // The result is true only when the zoom already had this value, so false here means that it
    // changed.
    EXPECT_FALSE(gui_sem_set_zoom(&c, 200));
    EXPECT_TRUE(c.has_centre);
    sem_canvas_layout(&c, 600, 400);
    // 576 pixels at 100 percent, doubled.
    EXPECT_EQ(c.rect.r - c.rect.l, 1152);
    // the middle of the canvas stays in the middle of the window
    EXPECT_NEAR(sem_px_to_dev_x(c, 300), 3000, 10);
    // The tolerance of 10 covers the rounding to pixels: at this zoom one pixel is 6000 / 1152,
    // about 5.2 device units.
    EXPECT_NEAR(sem_px_to_dev_y(c, 200), 2000, 10);
    EXPECT_TRUE(gui_sem_set_zoom(&c, 200));
    // a canvas twice as wide as high in a square client: scaled by width
    sem_canvas w;
    sem_canvas_init(&w, 8, 4, 8000, 4000);
    w.zoom = 100;
    sem_canvas_layout(&w, 400, 400);
    // The canvas is 768 x 384 pixels at 100 percent, so the width allows 52 percent and the height
    // 104. The smaller one has to win for the whole canvas to show.
    EXPECT_EQ(sem_zoom_fit(w), 100 * 400 / 768);
}

TEST(SemZoom, MinorGridGoneBelowThirtyFourPercent)
{
    sem_canvas c;
    sem_canvas_init(&c, 6, 4, 6000, 4000);
    sem_grid_lines g;
    // The two values on either side of the limit: the minor lines appear at 34, while the major
    // ones are there at both.
    for (int zoom : {33, 34}) {
        c.zoom = zoom;
        sem_canvas_layout(&c, 800, 600);
        sem_grid_compute(c, &g);
        EXPECT_EQ(g.minor_x.empty(), zoom == 33) << zoom;
        EXPECT_FALSE(g.major_x.empty());
        EXPECT_FALSE(g.major_y.empty());
    }
    // lines run from one pixel left of the canvas by whole spacings
    c.zoom = 100;
    sem_canvas_layout(&c, 800, 600);
    sem_grid_compute(c, &g);
    ASSERT_GE(g.minor_x.size(), 3u);
    // Minor lines are 12 pixels apart at 100 percent and major ones 96, each counted from pixel
    // -1: -1 + 12 = 11, then 23, and -1 + 96 = 95.
    EXPECT_EQ(g.minor_x[0], 11);
    EXPECT_EQ(g.minor_x[1], 23);
    EXPECT_EQ(g.major_x[0], 95);
    c.show_grid = false;
    sem_grid_compute(c, &g);
    EXPECT_TRUE(g.major_x.empty());
}

TEST(SemZoom, ScrollRequestsAndWheel)
{
    sem_canvas c;
    sem_canvas_init(&c, 6, 4, 6000, 4000);
    c.zoom = 200;
    sem_canvas_layout(&c, 400, 300);  // 1152 x 768
    struct row {
        int request, track, pos;
    };
    // The rows build on each other, each starting from the position the one before left. A line is
    // 24 pixels and a page is the client width, so 24 + 400 = 424. The end request marks the end
    // of a scroll action and moves nothing. The far end is 1152 - 400 = 752.
    const row rows[] = {{SEM_SCROLL_LINE_DOWN, 0, 24}, {SEM_SCROLL_LINE_DOWN, 0, 48},
                        {SEM_SCROLL_LINE_UP, 0, 24},   {SEM_SCROLL_PAGE_DOWN, 0, 424},
                        {SEM_SCROLL_END, 0, 424},      {SEM_SCROLL_THUMB_TRACK, 100, 100},
                        {SEM_SCROLL_BOTTOM, 0, 752},   {SEM_SCROLL_TOP, 0, 0},
                        {SEM_SCROLL_LINE_UP, 0, 0}};
    for (const row& r : rows) {
        gui_sem_scroll(&c, SEM_BAR_HORZ, r.request, r.track);
        EXPECT_EQ(c.pos[SEM_BAR_HORZ], r.pos) << r.request;
        // Scrolling shifts the canvas rectangle against the position and must leave its size
        // alone.
        EXPECT_EQ(c.rect.l, -r.pos);
        EXPECT_EQ(c.rect.r - c.rect.l, 1152);
    }
    gui_sem_scroll(&c, SEM_BAR_VERT, SEM_SCROLL_THUMB_POSITION, 96);
    EXPECT_FALSE(sem_wheel_scroll(&c, 119));  // less than a notch
    // A notch is 120 and moves 24 pixels, so 240 takes the position from 96 to 48.
    EXPECT_TRUE(sem_wheel_scroll(&c, 240));   // two notches up
    EXPECT_EQ(c.pos[SEM_BAR_VERT], 48);
    EXPECT_EQ(c.rect.t, -48);
}

// ---- hit tests ----

TEST(SemHit, PathsNodesAndTexts)
{
    sem_test_diagram d;
    ASSERT_EQ(d.v->objects.size(), 5u);
    // A point on the thin path, which runs at height 0.7 from 0.3 to 0.55, away from both nodes.
    const int ly = d.py(0.7), lx = d.px(0.45);
    EXPECT_EQ(gui_sem_object_at(d.v, lx, ly), SEM_FX_PATH);
    EXPECT_EQ(gui_sem_object_at(d.v, lx, ly - 1), SEM_FX_PATH);  // within a pixel
    EXPECT_EQ(gui_sem_object_at(d.v, lx, ly + 1), SEM_FX_PATH);
    EXPECT_EQ(gui_sem_object_at(d.v, lx, ly - 3), -1);
    EXPECT_EQ(gui_sem_object_at(d.v, d.px(0.15), d.py(0.65)), SEM_FX_NODE_A);  // inside, filled
    EXPECT_EQ(gui_sem_object_at(d.v, d.px(0.7), d.py(0.7)), SEM_FX_OVAL_B);
    // Inside the oval's box but not its outline: measured from the centre in radii the point is at
    // about (-0.9, -0.9), and 0.81 + 0.81 is more than 1.
    EXPECT_EQ(gui_sem_object_at(d.v, d.px(0.61), d.py(0.61)), -1);  // the oval's empty corner
    // where A and C overlap the later one wins
    EXPECT_EQ(gui_sem_object_at(d.v, d.px(0.28), d.py(0.78)), SEM_FX_NODE_C);
    const gr_sem_object* t = gui_sem_object(d.v, SEM_FX_TEXT);
    ASSERT_NE(t, nullptr);
    // The box is asked for rather than computed, because the extent of a text depends on its font.
    const sem_rect tb = sem_object_box(d.v, t);
    EXPECT_EQ(gui_sem_object_at(d.v, (tb.l + tb.r) / 2, (tb.t + tb.b) / 2), SEM_FX_TEXT);
    EXPECT_EQ(gui_sem_object_at(d.v, tb.l - 5, tb.t - 5), -1);
}

TEST(SemHit, RubberBandSelectsWholeBoxesAndCrossedObjects)
{
    sem_test_diagram d;
    const sem_rect a = sem_object_box(d.v, gui_sem_object(d.v, SEM_FX_NODE_A));
    // around A alone: A is inside, C and the path are crossed by pixels
    std::set<int> hits = gui_sem_objects_in_rect(d.v, {a.l - 2, a.t - 2, a.r + 2, a.b + 2});
    // The path begins on A's right edge and C covers A's top right corner, so both have pixels
    // inside the band although their boxes reach beyond it.
    EXPECT_EQ(hits, (std::set<int>{SEM_FX_NODE_A, SEM_FX_PATH, SEM_FX_NODE_C}));
    // a band over empty canvas hits nothing
    hits = gui_sem_objects_in_rect(d.v, {d.px(0.05), d.py(0.5), d.px(0.2), d.py(0.45)});
    EXPECT_TRUE(hits.empty());
}

TEST(SemHit, HandleSquares)
{
    // Right and bottom are exclusive, so the last pixels are 200 and 150 and the handles are
    // centred on those.
    const sem_rect box{100, 50, 201, 151};
    struct row {
        int x, y, handle;
    };
    // Handles are numbered row by row from the top left, skipping the middle. A square reaches two
    // pixels to each side of its centre: 98 and 202 still hit, while 203 misses.
    const row rows[] = {{98, 48, 1},   {102, 52, 1}, {150, 50, 2}, {198, 48, 3}, {202, 52, 3},
                        {100, 100, 4}, {200, 100, 5}, {100, 150, 6}, {150, 149, 7}, {201, 151, 8},
                        {203, 151, 0}, {150, 100, 0}};
    for (const row& r : rows) EXPECT_EQ(sem_handle_at(box, r.x, r.y), r.handle) << r.x << "," << r.y;
    // An empty box has no handles, even at its own corner.
    EXPECT_EQ(sem_handle_at({0, 0, 0, 0}, 0, 0), 0);
}

// ---- interaction ----

namespace {

// Press and release at one point without a move in between.
void click(sem_view_model* v, int x, int y, bool shift = false)
{
    gui_sem_press(v, x, y, shift, false);
    gui_sem_release(v, x, y, shift, false);
}

// One move covers the whole distance at once. Control is passed with the move and the release but
// not with the press.
void drag(sem_view_model* v, int x0, int y0, int x1, int y1, bool shift = false, bool control = false)
{
    gui_sem_press(v, x0, y0, shift, false);
    gui_sem_move(v, x1, y1, shift, control, true);
    gui_sem_release(v, x1, y1, shift, control);
}

}  // namespace

TEST(SemInteract, PointerSelection)
{
    sem_test_diagram d;
    // A reference to the shared list, so its size follows each signal as it is sent.
    auto& sent = sem_sent_lines();
    const int ax = d.px(0.15), ay = d.py(0.65);
    click(d.v, ax, ay);  // an unselected node: "Selected" once, at the press
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(arg_of(sent[0]), "0");
    EXPECT_EQ(d.v->selection, (std::set<int>{SEM_FX_NODE_A}));
    click(d.v, ax, ay);  // a click on the selection keeps it and says nothing
    EXPECT_EQ(sent.size(), 1u);
    // a press on empty canvas deselects and tells the model; the band from
    // there selects what it encloses, told at the release
    const sem_rect b = sem_object_box(d.v, gui_sem_object(d.v, SEM_FX_OVAL_B));
    drag(d.v, b.l - 5, b.t - 5, b.r + 5, b.b + 5);
    // Two more lines: the press on empty canvas reports an empty selection, and the release
    // reports B.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(arg_of(sent[1]), "");
    EXPECT_EQ(arg_of(sent[2]), "1");
    // a Shift band around the only selected object removes it: an empty "Selected"
    drag(d.v, b.l - 5, b.t - 5, b.r + 5, b.b + 5, true);
    // Only one line this time, since a press with Shift keeps the selection and sends nothing by
    // itself.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3], "vima: sg__global.signal(\"d1\", \"Selected\", `\"\"', \"select objects\")");
    EXPECT_TRUE(d.v->selection.empty());
    // a click on empty canvas with nothing selected sends nothing
    click(d.v, d.px(0.05), d.py(0.3));
    EXPECT_EQ(sent.size(), 4u);
    gui_sem_double_click(d.v);
    EXPECT_NE(sent.back().find("\"SelectionsDlg\""), std::string::npos);
    d.v->tool = SEM_TOOL_OBSERVED;
    gui_sem_double_click(d.v);
    // With another tool than the pointer a double click sends nothing, so the count stays at 5.
    EXPECT_EQ(sent.size(), 5u);
}

TEST(SemInteract, DragsMoveFromEightPixels)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    const int ax = d.px(0.15), ay = d.py(0.65);
    click(d.v, ax, ay);
    sent.clear();
    // Seven pixels is one short of a drag and still counts as a click.
    drag(d.v, ax, ay, ax + 7, ay);
    EXPECT_TRUE(sent.empty());  // a click on the selection
    drag(d.v, ax, ay, ax + 8, ay + 8);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"MovedBy\""), std::string::npos);
    const std::vector<double> n = numbers_of(arg_of(sent[0]));
    ASSERT_EQ(n.size(), 2u);
    EXPECT_NEAR(n[0], sem_px_to_dev_len(d.v->canvas, 8), 1e-6);
    // The pointer went down the window, which is a negative step in device units.
    EXPECT_NEAR(n[1], -sem_px_to_dev_len(d.v->canvas, 8), 1e-6);  // y grows upward
    // a selection of paths only does not move
    sent.clear();
    const int lx = d.px(0.45), ly = d.py(0.7);
    click(d.v, lx, ly);
    // The click replaces the selection with the path, which takes one signal. The loop below
    // allows other signals from the drag and only rules out a move.
    ASSERT_EQ(sent.size(), 1u);
    drag(d.v, lx, ly, lx + 30, ly + 30);
    for (const std::string& l : sent) EXPECT_EQ(l.find("MovedBy"), std::string::npos);
}

TEST(SemInteract, ArrowKeysMoveTheSelection)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    // False tells the caller that the key was not used.
    EXPECT_FALSE(gui_sem_key(d.v, SEM_KEY_LEFT, false, false));  // nothing selected
    click(d.v, d.px(0.7), d.py(0.7));
    sent.clear();
    // Shift makes the step ten pixels instead of one. Up gives a positive y, opposite to the pixel
    // direction.
    ASSERT_TRUE(gui_sem_key(d.v, SEM_KEY_RIGHT, true, false));
    ASSERT_TRUE(gui_sem_key(d.v, SEM_KEY_UP, false, false));
    ASSERT_EQ(sent.size(), 2u);
    const double px = sem_px_to_dev_len(d.v->canvas, 1);
    std::vector<double> n = numbers_of(arg_of(sent[0]));
    EXPECT_NEAR(n[0], 10 * px, 1e-6);
    EXPECT_NEAR(n[1], 0, 1e-6);
    n = numbers_of(arg_of(sent[1]));
    EXPECT_NEAR(n[0], 0, 1e-6);
    EXPECT_NEAR(n[1], px, 1e-6);
}

TEST(SemInteract, ObservedVariableToolPlacesNodes)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    d.v->tool = SEM_TOOL_OBSERVED;
    const sem_canvas& c = d.v->canvas;
    const int x = d.px(0.5), y = d.py(0.5);
    struct row {
        int dx, dy;
        int x1, y1, x2, y2;  // expected points, pixels
    };
    // The signal carries the release point first and the press point second. A drag that is too
    // small, such as 10 by 5, is treated as a click and gives the press point twice, but with no
    // height at all the two points are sent as they are.
    const row rows[] = {{10, 10, x + 10, y + 10, x, y},  // the rectangle drawn
                        {10, 5, x, y, x, y},             // the press point twice
                        {10, 0, x + 10, y, x, y}};       // differ only in x
    for (const row& r : rows) {
        sent.clear();
        drag(d.v, x, y, x + r.dx, y + r.dy);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find("\"AddObserved\""), std::string::npos);
        EXPECT_NE(sent[0].find("\"Add observed variable\""), std::string::npos);
        const std::vector<double> n = numbers_of(arg_of(sent[0]));
        ASSERT_EQ(n.size(), 4u);
        EXPECT_NEAR(n[0], sem_px_to_dev_x(c, r.x1), 1e-6) << r.dx << "x" << r.dy;
        EXPECT_NEAR(n[1], sem_px_to_dev_y(c, r.y1), 1e-6);
        EXPECT_NEAR(n[2], sem_px_to_dev_x(c, r.x2), 1e-6);
        EXPECT_NEAR(n[3], sem_px_to_dev_y(c, r.y2), 1e-6);
    }
    // a click at the canvas's top left corner is fitted to keep the node on it
    sent.clear();
    click(d.v, 0, 0);
    // Using at() makes the test stop with an exception if the click sent nothing, where plain
    // indexing would read past the end.
    const std::vector<double> n = numbers_of(arg_of(sent.at(0)));
    const int h = sem_dev_to_px_len(c, (int)d.v->rec->sem_observed_height);
    // A node placed at pixel 0 would stick out over the top edge, so its point is moved down by
    // the node's height h. The click still gives two points of equal height.
    EXPECT_NEAR(n[1], sem_px_to_dev_y(c, h), 1e-6);
    EXPECT_EQ(n[1], n[3]);
}

TEST(SemInteract, PathsNeedTwoNodes)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    d.v->tool = SEM_TOOL_PATH;
    const int ax = d.px(0.15), ay = d.py(0.65), bx = d.px(0.7), by = d.py(0.7);
    // None of these three gestures joins two different nodes, so none of them may send a path.
    drag(d.v, ax, ay, ax + 3, ay + 2);              // released on the start node
    drag(d.v, ax, ay, d.px(0.5), d.py(0.3) + 30);   // released on empty canvas
    drag(d.v, d.px(0.5), d.py(0.4), bx, by);        // pressed on empty canvas
    EXPECT_TRUE(sent.empty());
    const sem_canvas& c = d.v->canvas;
    // Without Shift the path runs from the press point to the release point.
    drag(d.v, ax, ay, bx, by);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"AddPath\""), std::string::npos);
    std::vector<double> n = numbers_of(arg_of(sent[0]));
    ASSERT_EQ(n.size(), 6u);
    // The end of the path comes first and its start second, while the object numbers that follow
    // are in the other order, start node and then end node.
    EXPECT_NEAR(n[0], sem_px_to_dev_x(c, bx), 1e-6);
    EXPECT_NEAR(n[1], sem_px_to_dev_y(c, by), 1e-6);
    EXPECT_NEAR(n[2], sem_px_to_dev_x(c, ax), 1e-6);
    EXPECT_NEAR(n[3], sem_px_to_dev_y(c, ay), 1e-6);
    EXPECT_EQ(n[4], SEM_FX_NODE_A);
    EXPECT_EQ(n[5], SEM_FX_OVAL_B);
    // With Shift it is made horizontal and its ends lie on the outlines of
    // A and B.
    sent.clear();
    drag(d.v, ax, ay, bx, by, true);
    ASSERT_EQ(sent.size(), 1u);
    n = numbers_of(arg_of(sent[0]));
    ASSERT_EQ(n.size(), 6u);
    const sem_rect a = sem_object_box(d.v, gui_sem_object(d.v, SEM_FX_NODE_A));
    const sem_rect b = sem_object_box(d.v, gui_sem_object(d.v, SEM_FX_OVAL_B));
    // The path leaves A on its right side, whose last pixel is one less than the exclusive edge.
    EXPECT_NEAR(sem_dev_to_px_x(c, n[2]), a.r - 1, 1);
    const double cx = (b.l + b.r) / 2.0, rx = (b.r - b.l) / 2.0, cy = (b.t + b.b) / 2.0, ry = (b.b - b.t) / 2.0;
    // The press height measured from B's centre in radii. A is pressed at 0.65 and B spans 0.6 to
    // 0.8, so this is about 0.5, and the left outline lies 0.87 of the radius from the centre. B's
    // box edge would be the wrong answer, since the oval curves away from it.
    const double dy = (ay - cy) / ry;
    EXPECT_NEAR(sem_dev_to_px_x(c, n[0]), cx - rx * std::sqrt(1 - dy * dy), 1.5);
    // Both ends take the height of the press point, not that of the release.
    EXPECT_NEAR(n[1], sem_px_to_dev_y(c, ay), 1e-6);
    EXPECT_NEAR(n[3], sem_px_to_dev_y(c, ay), 1e-6);
}

TEST(SemInteract, HandlesScaleAboutTheirAnchors)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    d.v->rec->sem_resize = 1;
    click(d.v, d.px(0.7), d.py(0.7));
    // Indexed by handle number; handles start at 1, so the first entry is only a filler. Each
    // anchor is the side or corner opposite the handle, which stays in place: handle 1 at the top
    // left scales about "se".
    const char* const anchors[] = {"", "se", "s", "sw", "e", "w", "ne", "n", "nw"};
    for (int h = 1; h <= 8; h++) {
        // The sink only stores the lines, so no signal changes the diagram. Computing the
        // rectangle again makes each handle start from the same box.
        sem_update_selection_rect(d.v);
        const sem_rect box = d.v->sel_rect;
        const sem_rect sq = sem_handle_square(box, h);
        // Two pixels in from its corner is the centre of the square.
        const int x = sq.l + 2, y = sq.t + 2;
        sent.clear();
        drag(d.v, x, y, x + 10, y + 10);
        ASSERT_EQ(sent.size(), 1u) << h;
        // Only the first word, the anchor, is checked here.
        EXPECT_EQ(arg_of(sent[0]).substr(0, arg_of(sent[0]).find(' ')), anchors[h]) << h;
    }
    sem_update_selection_rect(d.v);
    const sem_rect sq = sem_handle_square(d.v->sel_rect, 1);
    sent.clear();
    // Control scales about the centre instead of the opposite corner.
    drag(d.v, sq.l + 2, sq.t + 2, sq.l - 8, sq.t - 8, false, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(arg_of(sent[0]).substr(0, 7), "center ");
}

TEST(SemInteract, CurveControlPointEditsTheCurvature)
{
    sem_test_diagram d(true);
    ASSERT_EQ(d.v->objects.size(), 6u);
    auto& sent = sem_sent_lines();
    // Set directly rather than by a click, so that no signal comes before the one under test.
    d.v->selection = {SEM_FX_CURVE};
    int xs[4], ys[4];
    // The curve's start, its two control points and its end, in that order.
    ASSERT_EQ(sem_connection_points(d.v, gui_sem_object(d.v, SEM_FX_CURVE), xs, ys), 4);
    EXPECT_EQ(xs[1], d.px(0.3));
    EXPECT_EQ(ys[2], d.py(0.45));
    // The start can be grabbed three pixels off its exact place.
    EXPECT_EQ(sem_connection_point_at(d.v, xs[0] + 3, ys[0] - 3), 0);
    EXPECT_EQ(sem_connection_point_at(d.v, xs[1], ys[1]), 1);
    EXPECT_EQ(sem_connection_point_at(d.v, xs[2], ys[2]), -1);  // no handle
    EXPECT_EQ(sem_connection_point_at(d.v, xs[3], ys[3]), 3);
    // the control point dragged straight up from the start: the arm stands
    // at 90 degrees to the chord, so its projection is 0
    drag(d.v, xs[1], ys[1], xs[0], ys[0] - 20);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"EditBezier\""), std::string::npos);
    EXPECT_NE(sent[0].find("\"change covariance curvature\""), std::string::npos);
    const std::vector<double> n = numbers_of(arg_of(sent[0]));
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0], 1);
    EXPECT_NEAR(n[1], 0, 1e-6);
    // The chord between the curve's ends is horizontal, so an arm pointing straight up makes a
    // right angle with it.
    EXPECT_NEAR(n[2], 90, 1e-6);
}

TEST(SemInteract, AShiftClickAddsASecondNode)
{
    sem_test_diagram d;
    click(d.v, d.px(0.7), d.py(0.7));
    EXPECT_FALSE(gui_sem_many_nodes_selected(d.v));
    // Without Shift this click would replace B by A and leave one node selected.
    click(d.v, d.px(0.15), d.py(0.65), true);
    EXPECT_TRUE(gui_sem_many_nodes_selected(d.v));
}

TEST(SemInteract, ScaledRectangles)
{
    const sem_rect r{100, 100, 200, 150};  // 100 x 50
    struct row {
        int handle, dx, dy;
        bool shift;
        sem_rect want;
    };
    // Handle 1 moves the left and top edges, handle 8 the right and bottom, and handle 7 ignores
    // the sideways part. Handle 0 scales about the centre with half the change on each side: 20
    // becomes 10 left and 10 right. Shift keeps the proportions, so 100 to 120 in width takes 50
    // to 60 in height.
    const row rows[] = {
        {1, -10, -20, false, {90, 80, 200, 150}},
        {8, 10, 20, false, {100, 100, 210, 170}},
        {7, 5, 10, false, {100, 100, 200, 160}},
        {0, 20, 10, false, {90, 95, 210, 155}},
        {8, 20, 0, true, {100, 100, 220, 160}},   // height follows the width
        {2, 0, -10, true, {90, 90, 210, 150}},    // width follows the height, centred
    };
    for (const row& w : rows) {
        const sem_rect n = sem_scaled_rect(r, w.dx, w.dy, w.handle, w.shift);
        EXPECT_EQ(n.l, w.want.l) << w.handle;
        EXPECT_EQ(n.t, w.want.t) << w.handle;
        EXPECT_EQ(n.r, w.want.r) << w.handle;
        EXPECT_EQ(n.b, w.want.b) << w.handle;
    }
}

// ---- Context Bar setters and the text dialog ----

TEST(SemNames, NamesFollowTheInterpretersRules)
{
    struct row {
        const char* name;
        bool ok;
    };
    const row rows[] = {{"_a1", true},   {"x", true},    {"1x", false},  {"a b", false},
                        {"a.b", false},  {"a-b", false}, {"a$", false},  {"Ab_9", true}};
    for (const row& r : rows) EXPECT_EQ(sem_name_valid(r.name), r.ok) << r.name;
    // 32 characters is the longest name accepted.
    EXPECT_TRUE(sem_name_valid(std::string(32, 'a').c_str()));
    EXPECT_FALSE(sem_name_valid(std::string(33, 'a').c_str()));
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    EXPECT_EQ(gui_sem_set_variable(d.v->rec, "1x"), 198);
    EXPECT_EQ(gui_sem_set_name(d.v->rec, std::string(33, 'a').c_str()), 198);
    EXPECT_TRUE(sent.empty());
    // An empty variable name is valid and is sent on with an empty argument.
    EXPECT_EQ(gui_sem_set_variable(d.v->rec, ""), 0);
    EXPECT_EQ(gui_sem_set_name(d.v->rec, "_a1"), 0);
    // The placeholder for a mixed selection is no valid name, so it is refused like any other and
    // does not reach the model.
    EXPECT_EQ(gui_sem_set_variable(d.v->rec, "<multiple>"), 198);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "vima: sg__global.signal(\"d1\", \"SetVariable\", `\"\"', \"set observed variable\")");
    EXPECT_EQ(sent[1], "vima: sg__global.signal(\"d1\", \"SetName\", `\"_a1\"', \"set latent variable name\")");
}

TEST(SemNames, SettingsUpTo492Characters)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    // One character over the limit, and the placeholder after it: both are dropped without a
    // signal.
    gui_sem_set_cns(std::string(493, 'b').c_str(), d.v->rec);
    gui_sem_set_errlabel("<multiple>", d.v->rec);
    EXPECT_TRUE(sent.empty());
    gui_sem_set_cns_mean(std::string(492, 'b').c_str(), d.v->rec);
    gui_sem_set_text_size("12", d.v->rec);
    // Each accepted setting sends two lines, the setting itself and then a "Draw", whose undo text
    // is empty.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(arg_of(sent[0]), "cns_mean \"" + std::string(492, 'b') + "\"");
    EXPECT_NE(sent[0].find("\"set constraint\")"), std::string::npos);
    EXPECT_EQ(sent[1], "vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")");
    EXPECT_EQ(sent[2], "vima: sg__global.signal(\"d1\", \"SetStyleSelected\", `\"textstyle.size \"12\"\"', \"set font size\")");
}

TEST(SemNames, TextDialogTexts)
{
    sem_test_diagram d;
    auto& sent = sem_sent_lines();
    // With false a new text is added and the position is sent before the quoted text; with true
    // the selected text is replaced and the text goes alone, without a position.
    EXPECT_TRUE(gui_sem_text_ok(d.v->rec, false, 12, 34, "a\r\nb"));
    EXPECT_TRUE(gui_sem_text_ok(d.v->rec, false, 1, 2, ""));
    EXPECT_TRUE(gui_sem_text_ok(d.v->rec, true, 0, 0, "x\ny"));
    EXPECT_FALSE(gui_sem_text_ok(d.v->rec, true, 0, 0, "say \"no\"' more"));
    // Two lines for each of the three accepted texts. The last text holds the quote pair that
    // would close the argument, so it is refused and adds none.
    ASSERT_EQ(sent.size(), 6u);
    // A line break, also the two character form, becomes one \x1A character, which keeps the
    // signal on one line. The literal is split because the b would otherwise be read as part of
    // the hex escape.
    EXPECT_EQ(arg_of(sent[0]), std::string("12 34 \"a\x1A" "b\""));
    EXPECT_EQ(arg_of(sent[1]), "text");
    EXPECT_EQ(arg_of(sent[2]), "1 2 \"\"");
    EXPECT_EQ(arg_of(sent[4]), std::string("x\x1Ay"));
    EXPECT_EQ(sem_text_from_model("a\x1A" "b"), "a\nb");
}

TEST(SemHit, LargeDiagramsReadBackFromTheSpillFile)
{
    // a display list past its memory buffer spills into a file: the objects
    // drawn alone for the hit test are read back from there
    uint8_t graphics = g_set.graphics;
    g_set.graphics = 1;
    // The hook has to be in place before anything is drawn, because the view receives its objects
    // while the renderer works.
    g_gr_hooks.gui_sem_add_object = gui_sem_add_object;
    {
        gr_test_graph g(6, 4, 3);
        sem_view_model* v = gui_sem_model_new(g.c);
        const int X = g.c->st.xextent, Y = g.c->st.yextent;
        gr_set_rgb(g.c, GS_SHADERGB, 100, 100, 100);
        gr_set_byte(g.c, GS_SHADEPATTERN, 9);
        gr_shade_change(g.c);
        for (int i = 0; i < 40; i++)
            for (int j = 0; j < 40; j++) {
                // Objects are numbered in drawing order, so cell (i, j) is object 40 * i + j;
                // number 799 is i = 19, j = 39.
                gr_object_begin(g.c, 3, -1, -1);
                // Each cell is drawn 20 device units smaller on all sides, so neighbours do not
                // touch and each centre belongs to one object.
                gr_rectangle(g.c, X * i / 40 + 20, Y * j / 40 + 20, X * (i + 1) / 40 - 20, Y * (j + 1) / 40 - 20);
                gr_object_end(g.c);
            }
        gr_end(g.c);
        // Without a spill the objects would come from memory and the hits below would prove
        // nothing about the file.
        ASSERT_GT(g.c->list.spilled, 0);
        ASSERT_EQ(v->objects.size(), 1600u);
        // No layout is run here, so the rectangle and extents that turn pixels into device units
        // are filled in by hand.
        v->canvas.rect = {0, 0, g.c->rect_r, g.c->rect_b};
        v->canvas.xextent = X;
        v->canvas.yextent = Y;
        for (int n : {0, 799, 1599}) {
            const sem_rect b = sem_object_box(v, gui_sem_object(v, n));
            EXPECT_EQ(gui_sem_object_at(v, (b.l + b.r) / 2, (b.t + b.b) / 2), n);
        }
        // The view model was made for this graph, so it is freed before the graph goes out of
        // scope.
        gui_sem_model_free(v);
    }
    g_gr_hooks.gui_sem_add_object = nullptr;
    g_set.graphics = graphics;
}
