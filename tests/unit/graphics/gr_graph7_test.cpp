// The old-graph drawing interface (grid transform, pens, text, boxes,
// markers, arcs), the graph box arithmetic of the old-graph drawers, and the
// embedded replay of old-format .gph files into a rectangle of an open
// old-style graph (both readers, the mapping, damaged files).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_region.h"
#include "graphics/render/oldgraph/g7_boxmarks.h"
#include "graphics/render/oldgraph/g7_textplot.h"
#include "kernel/base/missing.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/stream/gph_list.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/numfmt.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/system/results.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// An old-style graph of w x h inches, ended and its window closed at the end.
class Graph7Test : public PrintFixture {
protected:
    // The base SetUp runs first because ctx_ belongs to it. The reset clears the global old-graph
    // state, so a pen or text size set by an earlier test does not carry over.
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;  // messages naming scratch paths stay on one line
        gr_graph7_reset();
    }
    // The order matters: an open graph is ended while its window still exists, then the windows
    // are closed, and only then is the global state reset. The base fixture, set up first, is torn
    // down last.
    void TearDown() override
    {
        if (g_graph7.open) gr_graph_end();
        gr_close_graph("_all");
        gr_graph7_reset();
        for (const std::string& f : files_) unlink(f.c_str());
        PrintFixture::TearDown();
    }
    // Opens an old-style graph and returns the current context. A helper that returns a value
    // cannot use ASSERT, so callers that need a context check the result for null themselves.
    graph_device_context* begin(double w, double h)
    {
        EXPECT_EQ(gr_graph7_begin(w, h), 0);
        EXPECT_EQ(g_graph7.open, 1);
        return gr_current_context;
    }
    // A scratch file holding bytes; its name.
    std::string file_of(const std::vector<int>& bytes)
    {
        // An unset or empty ORVEX_TEST_TMP falls back to /tmp.
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string name = std::string(base && *base ? base : "/tmp") + "/g7XXXXXX";
        const int fd = mkstemp(name.data());
        EXPECT_GE(fd, 0);
        std::vector<unsigned char> raw(bytes.begin(), bytes.end());
        EXPECT_EQ(write(fd, raw.data(), raw.size()), (ssize_t)raw.size());
        close(fd);
        // mkstemp needs the X's at the very end of the name, so the .gph suffix is added by
        // renaming afterwards. The final name goes into files_, from which TearDown unlinks it.
        std::string gph = name + ".gph";
        rename(name.c_str(), gph.c_str());
        files_.push_back(gph);
        return gph;
    }
    std::vector<std::string> files_;
};

// Appends the low n bytes of x, lowest byte first unless big is set. For example, 1000 in two
// bytes gives 232, 3, and with big 3, 232. Masking each byte keeps the two's complement pattern of
// a negative value.
void put(std::vector<int>& v, long long x, int n, bool big = false)
{
    for (int i = 0; i < n; i++) {
        const int shift = 8 * (big ? n - 1 - i : i);
        v.push_back((int)((x >> shift) & 0xFF));
    }
}

// Copies the bit pattern into an integer and lets put order the bytes by shifting, so the result
// does not depend on the byte order of the machine running the test.
void put_double(std::vector<int>& v, double d, bool big = false)
{
    long long u;
    std::memcpy(&u, &d, 8);
    put(v, u, 8, big);
}

// A newer-format begin record: extents (columns first), 6 x 4 inches, white.
void put_begin(std::vector<int>& v, int ec, int er, bool big = false)
{
    v.push_back(0);
    put(v, ec, 2, big);
    put(v, er, 2, big);
    put_double(v, 6, big);
    put_double(v, 4, big);
    v.insert(v.end(), {255, 255, 255});
}

// Rounds to the nearest device unit with halves going up: 2.5 gives 3 and -2.5 gives -2. Expected
// coordinates are rounded this way throughout the tests below.
int dev(double v) { return (int)std::floor(v + 0.5); }

}  // namespace

TEST(Graph7Arith, GridTransformTextSizeAnglesAndShades)
{
    double xa, xb, ya, yb;
    // Grid rows count downward while device y counts upward, so row 0 maps to 21121.782 and row
    // 23063 to 0, which makes yb negative. Columns keep a margin of 313.725 on both sides: 32000 -
    // 31686.275 = 313.725.
    gr_graph7_transform(32000, 21333, &xa, &xb, &ya, &yb);
    struct {
        double y, x, dx, dy;
    } points[] = {{0, 0, 313.725, 21121.782}, {23063, 32000, 31686.275, 0}, {0, 32000, 31686.275, 21121.782}};
    for (const auto& p : points) {
        EXPECT_NEAR(xa + xb * p.x, p.dx, 1e-3) << p.x;
        EXPECT_NEAR(ya + yb * p.y, p.dy, 1e-3) << p.y;
    }
    // The size is proportional to the grid height of the text: 570 and 290 rows both come to about
    // 0.014985 points a row on a graph 4 inches high.
    EXPECT_NEAR(gr_graph7_text_points(570, 4), 8.54147, 1e-5);
    EXPECT_NEAR(gr_graph7_text_points(290, 4), 4.34566, 1e-5);
    struct {
        int angle;
        double degrees;
    } angles[] = {{0, 450}, {32767, 90}, {16383, 270.011}, {8192, 359.99}};
    // Old angles run from 0 to 32767 for a full turn and fall as they grow, from 450 degrees down
    // to 90. A quarter of the range, 8192, therefore lands just under 360.
    for (const auto& a : angles) EXPECT_NEAR(gr_graph7_degrees(a.angle), a.degrees, 0.01) << a.angle;
    const int patterns[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 8}, {4, 9}, {5, -1}, {-1, -1}};
    // Shades 0 to 4 have a pattern; a number on either side of that range gives -1.
    for (const auto& p : patterns) EXPECT_EQ(gr_graph7_shade_pattern(p[0]), p[1]) << p[0];
}

TEST(Graph7Arith, EmbeddedMappingRoundsInIntegers)
{
    // round(v x l / e) = (2 v l / e + 1) / 2, divisions toward zero
    const long long scale[][4] = {{500, 10000, 1000, 5000}, {1, 3, 2, 2}, {1, 1, 3, 0}, {-5, 1, 2, -2},
                                  {32000, 32000, 32000, 32000}, {7, 5, 0, 0}};
    // Traced: 1 x 3 / 2 is (6 / 2 + 1) / 2 = 2, and -5 x 1 / 2 is (-10 / 2 + 1) / 2 = -2, so a
    // negative half moves toward zero. A zero divisor gives 0 instead of a division fault.
    for (const auto& s : scale) EXPECT_EQ(gph_scale(s[0], s[1], s[2]), s[3]) << s[0] << "*" << s[1] << "/" << s[2];
    gph_play_ctx p{};
    // ec and er are the file's own extents in columns and rows. r0, c0, h and w give the target
    // rectangle on the 23063 x 32000 grid, here all of it.
    p.ec = 32000;
    p.er = 21333;
    p.r0 = 0;
    p.c0 = 0;
    p.h = 23063;
    p.w = 32000;
    struct {
        int x, y, dx, dy, ox, oy;
    } cases[] = {
        {0, 0, 32000, 21333, 0, 1},              // the file's bottom row lands on the rectangle's bottom
        {0, 21333, 32000, 21333, 0, 21333},      // its top row on the top
        {32000, 10666, 32000, 21333, 32000, 10667},
        {16000, 0, 16000, 32000, 8000, 1},
    };
    // A point goes from file units to a grid row and column, then to device units of extent dx by
    // dy. File y 0 becomes row 23063, and 21333 + (-42666 + 1) / 2 = 1, because the division drops
    // the half toward zero. That is why the bottom row lands on 1 and not 0. In the last case
    // column 16000 is half of the file's 32000, so it maps to half of 16000.
    for (const auto& k : cases) {
        int32_t ox, oy;
        gph_map_point(&p, k.dx, k.dy, k.x, k.y, &ox, &oy);
        EXPECT_EQ(ox, k.ox) << k.x << "," << k.y;
        EXPECT_EQ(oy, k.oy) << k.x << "," << k.y;
    }
    // the lower right quarter of the grid
    p.r0 = 11532;
    p.c0 = 16000;
    p.h = 11531;
    p.w = 16000;
    int32_t ox, oy;
    gph_map_point(&p, 32000, 21333, 0, 21333, &ox, &oy);
    EXPECT_EQ(ox, 16000);
    // The file's top row falls on grid row 11532, the top of the rectangle. The expression repeats
    // the integer rounding of gph_scale on the negated row and comes to 21333 - 10666 = 10667.
    EXPECT_EQ(oy, 21333 + (2 * -11532LL * 21333 / 23063 + 1) / 2);
}

TEST(Graph7Arith, PointsOfACraftedFileFarOffThePictureStayOnTheirSide)
{
    // The target's left column plus a file column near the 32-bit limit
    // passed that limit; such points now stay at the limit on their side
    // instead of wrapping onto the other one.
    gph_play_ctx p{};
    // With w equal to ec the scaling leaves a column as it is, so the added c0 alone passes the
    // limit: 2147483520 + 2000 is 1873 more than INT32_MAX.
    p.ec = p.w = 32000;
    p.er = p.h = 21333;
    p.c0 = 2000;
    int32_t ox, oy;
    gph_map_point(&p, 32000, 21333, INT32_MAX - 127, 0, &ox, &oy);
    EXPECT_EQ(ox, INT32_MAX);
    // Far off on the left: each of the two roundings moves a negative value
    // one toward zero, as for any point left of the picture.
    gph_map_point(&p, 32000, 21333, INT32_MIN, 0, &ox, &oy);
    EXPECT_EQ(ox, INT32_MIN + 2000 + 2);
    // These products fit in 64 bits but the results do not fit in 32, so gph_scale itself has to
    // clamp, whatever gph_map_point does afterwards.
    EXPECT_EQ(gph_scale(INT32_MAX, 32000, 1), INT32_MAX);
    EXPECT_EQ(gph_scale(INT32_MIN, 32000, 1), INT32_MIN);
}

TEST(Graph7Arith, GraphBoxSplitsOffTheNoteStrip)
{
    // v holds r0, c0, r1, c1, two text sizes and the vertical flag. The expected strips are 0.0298
    // of the box height, whatever the text sizes: 23063 rows give 687 and 23063 - 687 = 22376,
    // while 10000 rows give 298 and 11000 - 298 = 10702. An empty box is accepted. Refused with
    // 198 are negative or reversed edges, edges off the grid, a zero or too large text size, and a
    // flag other than 0 or 1.
    struct {
        double v[7];
        int rc, r1, note_r0;
    } cases[] = {
        {{0, 0, 23063, 32000, 570, 290, 0}, 0, 22376, 22376},
        {{1000, 0, 11000, 16000, 923, 444, 1}, 0, 10702, 10702},
        {{0.9, 0, 23063.7, 32000, 570, 290, 0}, 0, 22376, 22376},  // truncated
        {{0, 0, 0, 0, 1, 1, 0}, 0, 0, 0},
        {{-1, 0, 23063, 32000, 570, 290, 0}, 198, 0, 0},
        {{0, 0, 24000, 32000, 570, 290, 0}, 198, 0, 0},             // s = 23285
        {{5000, 0, 100, 32000, 570, 290, 0}, 198, 0, 0},
        {{0, 10, 23063, 5, 570, 290, 0}, 198, 0, 0},
        {{0, 0, 23063, 32001, 570, 290, 0}, 198, 0, 0},
        {{0, 0, 23063, 32000, 0, 290, 0}, 198, 0, 0},
        {{0, 0, 23063, 32000, 570, 32001, 0}, 198, 0, 0},
        {{0, 0, 23063, 32000, 570, 290, 2}, 198, 0, 0},
    };
    for (const auto& k : cases) {
        g7_region region{}, note{};
        EXPECT_EQ(g7_bbox_split(k.v, &region, &note), k.rc) << k.v[0] << " " << k.v[2];
        // A refused box promises nothing about the two regions, so they are compared only on
        // success.
        if (k.rc) continue;
        EXPECT_EQ(region.r1, k.r1);
        EXPECT_EQ(note.r0, k.note_r0);
        // The note strip ends where the whole box ended, so the region and the strip together
        // cover the box without a gap.
        EXPECT_EQ(note.r1, (int)k.v[2]);
        EXPECT_EQ(region.r0, (int)k.v[0]);
        EXPECT_EQ(region.th, (int)k.v[4]);
        EXPECT_EQ(note.vertical, (int)k.v[6]);
    }
}

TEST_F(Graph7Test, GraphBoxOptionAndResults)
{
    struct {
        const char* line;
        int rc, given;
        const char* text;  // the region as gbox leaves it
    } cases[] = {
        {", bbox(0,0,23063,32000,570,290,0)", 0, 1, "0,0,22376,32000,570,290,0"},
        {", bbox(1,2,3)", 198, 0, nullptr},
        {", bbox(0,0,23063,32000,570,290,3)", 198, 0, nullptr},
        {", bbox", 0, 0, nullptr},
        {", nobbox", 0, 0, nullptr},
        {"", 0, 0, nullptr},
    };
    for (const auto& k : cases) {
        std::string line = k.line;
        ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line.c_str()), 0) << k.line;
        g7_region region{}, note{};
        // Starting from -1 shows that g7_bbox_option sets given itself in each case, including
        // when the option is absent or refused.
        int given = -1;
        EXPECT_EQ(g7_bbox_option(&region, &note, &given), k.rc) << k.line;
        EXPECT_EQ(given, k.given) << k.line;
        if (!k.text) continue;
        EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 0);
        // gbox receives the part left for the graph and dbox the strip below it. Each is written
        // both as a result and as a global macro, and the two texts must agree.
        EXPECT_EQ(g7_set_gbox(&region), 0);
        EXPECT_EQ(g7_set_dbox(&note), 0);
        EXPECT_STREQ(r_macro_text("gbox"), k.text);
        EXPECT_STREQ(r_macro_text("dbox"), "22376,0,23063,32000,570,290,0");
        char buf[100];
        EXPECT_STREQ(macro_get_n("S_G1", buf, sizeof buf), k.text);
        EXPECT_STREQ(macro_get_n("S_G2", buf, sizeof buf), "22376,0,23063,32000,570,290,0");
    }
    std::string bad = ", bbox(1,a)";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, bad.c_str()), 0);
    g7_region region{}, note{};
    int given = -1;
    // A return of 0 does not mean that the option was read: given and the later unused check have
    // to be looked at too.
    EXPECT_EQ(g7_bbox_option(&region, &note, &given), 0);  // malformed: reported by the unused check
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);
    take();
    // Global macros outlive the test, so both are emptied here to keep later tests from picking up
    // these regions.
    macro_set("S_G1", "");
    macro_set("S_G2", "");
}

TEST_F(Graph7Test, BeginWritesAnOldStreamWithTheGridTransform)
{
    graph_device_context* c = begin(6, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rec.version, 8);
    EXPECT_EQ(c->st.oldpens, 1);
    EXPECT_EQ(c->st.xextent, 32000);
    EXPECT_EQ(c->st.yextent, 21333);
    EXPECT_NEAR(gr_user_to_device_x(0, c), 313.725, 1e-3);
    EXPECT_NEAR(gr_user_to_device_y(0, c), 21121.782, 1e-3);
    EXPECT_NEAR(gr_user_to_device_x(32000, c), 31686.275, 1e-3);
    EXPECT_NEAR(gr_user_to_device_y(23063, c), 0, 1e-9);
    EXPECT_EQ(c->st.shadelevel, 100);
    EXPECT_EQ(c->st.background.r, gph_pen_table[0].r);
    // line: the (y, x) pairs in device units
    gr_graph7_line(0, 0, 23063, 32000);
    EXPECT_EQ(c->rec.opcode, GR_LINE);
    // The record holds whole device units: 313.725 rounds to 314, 21121.782 to 21122 and 31686.275
    // to 31686.
    EXPECT_EQ(c->rec.x1, 314);
    EXPECT_EQ(c->rec.y1, 21122);
    EXPECT_EQ(c->rec.x2, 31686);
    EXPECT_EQ(c->rec.y2, 0);
    EXPECT_EQ(gr_graph_end(), 0);
    EXPECT_EQ(g_graph7.open, 0);
}

TEST_F(Graph7Test, PensTextMarkersBoxesAndArcs)
{
    graph_device_context* c = begin(6, 4);
    ASSERT_NE(c, nullptr);
    gr_graph7_pen(3);
    EXPECT_EQ(c->st.pen, 3);
    // One old pen sets the line, shade and text colours together, so all three must equal the same
    // table entry.
    const gr_rgb p3 = gph_pen_table[3];
    for (const gr_rgb& got : {c->st.linergb, c->st.shadergb, c->st.textrgb}) {
        EXPECT_EQ(got.r, p3.r);
        EXPECT_EQ(got.g, p3.g);
        EXPECT_EQ(got.b, p3.b);
    }
    EXPECT_EQ(c->st.line_pending, 0);
    EXPECT_EQ(c->st.text_pending, 0);
    // the erase box draws in pen 0 and gives the pen back
    gr_graph7_erase_box(100, 100, 200, 300);
    EXPECT_EQ(g_graph7.pen, 3);
    EXPECT_EQ(c->st.pen, 3);
    // Only the pen is given back. The shade pattern stays at the erase box's 100 until a later
    // call sets its own.
    EXPECT_EQ(c->st.shadepattern, 100);
    // text: baseline, alignment by align, size by orientation; entities converted
    struct {
        int align, orient, halign, angle, grid;
    } texts[] = {{-1, 0, 0, 0, 570}, {0, 1, 1, 900, 290}, {1, 0, 2, 0, 570}};
    // Alignments -1, 0 and 1 are stored as 0, 1 and 2. Orientation 1 turns the text to angle 900
    // and takes its size from 290 grid units in place of 570.
    for (const auto& t : texts) {
        gr_graph7_text(t.align, "a{c -}b", 1000, 2000, t.orient);
        EXPECT_EQ(c->rec.opcode, GR_TEXT);
        EXPECT_STREQ(c->rec.text, "a-b");
        EXPECT_EQ(c->st.textvalign, 2);
        EXPECT_EQ(c->st.texthalign, t.halign);
        EXPECT_EQ(c->st.textangle, t.angle);
        EXPECT_NEAR(c->st.textsize, gr_graph7_text_points(t.grid, 4), 1e-9);
    }
    gr_graph7_text(5, "x", 1000, 2000, 7);  // other values keep alignment, angle and size
    // The values kept are those of the last row of the table: alignment 2 and the size for 570.
    EXPECT_EQ(c->st.texthalign, 2);
    EXPECT_NEAR(c->st.textsize, gr_graph7_text_points(570, 4), 1e-9);
    gr_graph7_marker(1000, 2000, 400, 1);
    EXPECT_EQ(c->rec.opcode, GR_POINT);
    EXPECT_EQ(c->st.symbol, 1);
    // A marker's size is given in columns and scaled by xbeta, the column factor: 400 columns at
    // about 0.98 come to 392 device units.
    EXPECT_EQ(c->st.symbolsize, dev(400 * c->st.xbeta));
    EXPECT_EQ(c->st.shadepattern, 99);
    gr_graph7_arc(3, 1000, 2000, 500, 0, 32767);
    EXPECT_EQ(c->rec.opcode, GR_PIESLICE);
    // The ends change places because old angles fall as they grow: the end 32767 becomes the first
    // angle, 90, and the start 0 becomes the second, 450.
    EXPECT_DOUBLE_EQ(c->rec.angle1, 90);
    EXPECT_DOUBLE_EQ(c->rec.angle2, 450);
    EXPECT_EQ(c->rec.size, dev(500 * c->st.xbeta));
    EXPECT_EQ(c->st.shadepattern, 8);
    // a box with two corners on one row or column writes its pattern, no rectangle
    gr_graph7_box(4, 10, 10, 10, 500);
    EXPECT_EQ(c->rec.opcode, GR_STATE);
    EXPECT_EQ(c->rec.subop, GS_SHADECHANGE);
    EXPECT_EQ(c->st.shadepattern, 9);
    // Here the columns are equal instead of the rows. The last record is again a state change, so
    // no rectangle was written.
    gr_graph7_box(1, 10, 10, 20, 10);
    EXPECT_EQ(c->rec.opcode, GR_STATE);
    gr_graph7_box(2, 10, 10, 20, 500);
    EXPECT_EQ(c->rec.opcode, GR_RECTANGLE);
    EXPECT_EQ(c->st.shadepattern, 2);
}

TEST_F(Graph7Test, VersionOneFileReplaysIntoItsRectangle)
{
    // The third byte is the version and the fourth the byte order, where 2 means low byte first,
    // as put writes by default. A version-1 file then gives rows before columns, the reverse of
    // put_begin.
    std::vector<int> f = {129, 132, 1, 2, 0};
    put(f, 1000, 2);  // rows
    put(f, 2000, 2);  // columns
    f.push_back(48);  // line (row 500, col 0) - (row 1000, col 2000)
    put(f, 500, 2);
    put(f, 0, 2);
    put(f, 1000, 2);
    put(f, 2000, 2);
    f.push_back(0);
    f.insert(f.end(), {112, 3});  // pen 3
    f.push_back(65);              // character sizes
    put(f, 100, 2);
    put(f, 50, 2);
    f.push_back(81);  // marker of symbol 1, size 100 columns
    put(f, 0, 2);
    put(f, 1000, 2);
    put(f, 100, 2);
    f.push_back(15);
    gph_play_ctx p{};
    // A successful check leaves the file open in p.fd for gph_play to read from. The caller fills
    // in the target rectangle between the two calls and closes the descriptor after playing.
    ASSERT_EQ(gph_check_old_file(file_of(f).c_str(), &p), 0);
    EXPECT_EQ(p.version, 1);
    graph_device_context* c = begin(6, 4);
    p.r0 = 1000;
    p.c0 = 2000;
    p.h = 10000;
    p.w = 16000;
    EXPECT_EQ(gph_play(&p), 0);
    close(p.fd);
    EXPECT_EQ(p.er, 1000);
    EXPECT_EQ(p.ec, 2000);
    EXPECT_EQ(g_graph7.pen, 3);
    EXPECT_EQ(g_graph7.text_height, 1000);  // 100 rows of 1000 in 10000
    EXPECT_EQ(g_graph7.text_width, 400);    // 50 columns of 2000 in 16000
    // the marker at row 1000 + 0, column 2000 + 8000, size 800 columns
    EXPECT_EQ(c->rec.opcode, GR_POINT);
    // File column 1000 of 2000 is half of the 16000 wide rectangle, so it lands on 2000 + 8000 =
    // 10000. The size scales the same way: 100 x 16000 / 2000 = 800.
    EXPECT_EQ(c->rec.x1, dev(gr_user_to_device_x(10000, c)));
    EXPECT_EQ(c->rec.y1, dev(gr_user_to_device_y(1000, c)));
    EXPECT_EQ(c->st.symbol, 1);
    EXPECT_EQ(c->st.symbolsize, dev(800 * c->st.xbeta));
    // an unknown version-1 record stops the reader with 1
    std::vector<int> bad = {129, 132, 1, 2, 0, 0, 10, 0, 10, 200, 15};
    gph_play_ctx q{};
    ASSERT_EQ(gph_check_old_file(file_of(bad).c_str(), &q), 0);
    // This replay draws into the graph still open from above. The result 1 is the reader's own
    // stop value, unlike the 610, 692 and 120 that other refused files give.
    EXPECT_EQ(gph_play(&q), 1);
    close(q.fd);
}

TEST_F(Graph7Test, RecordFileReplaysMappedInBothByteOrders)
{
    // Both passes build the same file and differ only in the order byte and the order of the
    // multi-byte fields, so the expected results are shared.
    for (bool big : {false, true}) {
        std::vector<int> f = {129, 132, 8, big ? 1 : 2};
        put_begin(f, 32000, 21333, big);
        f.push_back(48);  // a line from the bottom left to the top right of the file
        put(f, 0, 2, big);
        put(f, 0, 2, big);
        put(f, 32000, 2, big);
        put(f, 21333, 2, big);
        f.insert(f.end(), {148, 3, 4});  // pen 4, through the old-graph pens
        f.insert(f.end(), {148, 17});    // a transform coefficient: not applied when embedded
        put_double(f, 5.0, big);
        f.push_back(15);
        gph_play_ctx p{};
        ASSERT_EQ(gph_check_old_file(file_of(f).c_str(), &p), 0);
        EXPECT_EQ(p.byte_order, big ? 1 : 2);
        graph_device_context* c = begin(6, 4);
        // Taken before the replay so that the check below can show that the file's own coefficient
        // of 5 left the open graph's transform alone.
        const double xbeta = c->st.xbeta;
        p.r0 = 0;
        p.c0 = 16000;
        p.h = 11531;
        p.w = 16000;
        ASSERT_EQ(gph_play(&p), 0);
        close(p.fd);
        EXPECT_EQ(p.ec, 32000);
        EXPECT_EQ(p.er, 21333);
        EXPECT_EQ(g_graph7.pen, 4);
        EXPECT_EQ(c->st.pen, 4);
        EXPECT_EQ(c->st.xbeta, xbeta);
        // the rectangle is the upper right quarter of the grid
        int32_t x1, y1, x2, y2;
        gph_map_point(&p, 32000, 21333, 0, 0, &x1, &y1);
        gph_map_point(&p, 32000, 21333, 32000, 21333, &x2, &y2);
        EXPECT_EQ(x1, 16000);
        EXPECT_EQ(x2, 32000);
        EXPECT_EQ(y2, 21333);
        // The file's bottom row falls on grid row 11531, the lower edge of the quarter, and comes
        // to 21333 - 10665 = 10668. The top edge, row 0, keeps the full 21333.
        EXPECT_EQ(y1, 21333 + (2 * -11531LL * 21333 / 23063 + 1) / 2);
        // The graph has to be ended inside the loop, since the next pass begins a new one.
        gr_graph_end();
    }
}

TEST_F(Graph7Test, DamagedFilesStopWithoutDrawingMore)
{
    // Counts are stored low byte first, so 0x58, 0x02 is a text length of 600. Each of the last
    // three cases announces a length or count beyond what the reader can hold and has to be
    // stopped on that number alone.
    struct {
        const char* what;
        std::vector<int> tail;  // after the header and the begin record
    } cases[] = {
        {"ends before its end record", {48, 1, 0, 1, 0}},
        {"text longer than the buffer", {150, 0, 0, 0, 0, 0x58, 0x02}},
        {"dash count beyond the pattern", {148, 20, 20, 0}},
        {"format longer than the buffer", {152, 0, 0, 0, 0, 0, 0, 0, 0, 60, 0}},
    };
    for (const auto& k : cases) {
        std::vector<int> f = {129, 132, 8, 2};
        put_begin(f, 32000, 21333);
        f.insert(f.end(), k.tail.begin(), k.tail.end());
        f.insert(f.end(), {48, 7, 0, 7, 0, 7, 0, 7, 0, 15});  // never reached when damaged
        // This removes the ten bytes just appended, so the file really ends inside the line
        // record: four coordinate bytes are there where eight are needed.
        if (std::string(k.what) == "ends before its end record") f.resize(f.size() - 10);
        gph_play_ctx p{};
        ASSERT_EQ(gph_check_old_file(file_of(f).c_str(), &p), 0);
        graph_device_context* c = begin(6, 4);
        const int32_t before = c->list.abs_position;
        EXPECT_EQ(gph_play(&p), 692) << k.what;
        close(p.fd);
        EXPECT_EQ(take(), "error reading gph file") << k.what;
        // The intact line record after the damage would have left GR_LINE here, so another opcode
        // shows that replay stopped before it.
        EXPECT_NE(c->rec.opcode, GR_LINE) << k.what;
        // Only the first case's name begins with e. For the others, an unchanged position shows
        // that nothing at all was added to the graph's record list.
        if (k.what[0] != 'e') EXPECT_EQ(c->list.abs_position, before) << k.what;
        gr_graph_end();
    }
}

TEST_F(Graph7Test, FilesThatDrawBeforeTheirBeginOrHoldBadFormatsAreRefused)
{
    std::vector<int> fmt872;  // a begin record and a value label of format %872f
    put_begin(fmt872, 32000, 21333);
    // The length 6 counts the five characters of %872f and the closing zero byte.
    fmt872.insert(fmt872.end(), {152, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, '%', '8', '7', '2', 'f', 0});
    struct {
        const char* what;
        int version;
        bool full;               // replayed whole as an as-is file
        std::vector<int> body;   // after the header
        int rc;
        const char* said;
    } cases[] = {
        {"a line first", 8, false, {48, 0, 0, 0, 0, 1, 0, 1, 0, 15}, 610, "not Orvex format"},
        {"a point after a state record", 8, false, {148, 32, 1, 55, 15}, 610, "not Orvex format"},
        {"a path first, whole", 34, true, {144, 145, 15}, 610, "not Orvex format"},
        {"a text first, whole", 34, true, {156, 2, 0, 'a', 0, 15}, 610, "not Orvex format"},
        {"a version-1 line first", 1, false, {48, 0, 0, 0, 0, 1, 0, 1, 0, 0, 15}, 610,
         "not Orvex format"},
        {"an unknown version-1 record first", 1, false, {200, 15}, 1, ""},
        {"a format wider than any", 8, false, fmt872, 120, "invalid %format"},
        {"a format wider than any, whole", 34, true, fmt872, 120, "invalid %format"},
    };
    // Each file goes through one of two readers: asis_use replays it whole as a graph of its own,
    // while gph_play draws it into a graph that is already open. Both must refuse a drawing record
    // that comes before the begin record.
    for (const auto& k : cases) {
        std::vector<int> f = {129, 132, k.version, 2};
        f.insert(f.end(), k.body.begin(), k.body.end());
        f.insert(f.end(), {48, 7, 0, 7, 0, 7, 0, 7, 0, 15});  // never reached
        const std::string name = file_of(f);
        if (k.full) {
            EXPECT_EQ(asis_use(name.c_str()), k.rc) << k.what;
            EXPECT_EQ(gr_current_context, nullptr) << k.what;  // no graph left open
        } else {
            gph_play_ctx p{};
            ASSERT_EQ(gph_check_old_file(name.c_str(), &p), 0) << k.what;
            EXPECT_EQ(p.name, name) << k.what;
            graph_device_context* c = begin(6, 4);
            // r0 and c0 stay zero from the initializer, so the target is the whole grid.
            p.h = 23063;
            p.w = 32000;
            EXPECT_EQ(gph_play(&p), k.rc) << k.what;
            close(p.fd);
            EXPECT_NE(c->rec.opcode, GR_LINE) << k.what;
            gr_graph_end();
        }
        const std::string said = take();
        EXPECT_NE(said.find(k.said), std::string::npos) << k.what << ": " << said;
        // The format refusals concern a value label and not the file as such, so only result 610
        // is expected to name the file.
        if (k.rc == 610) {
            EXPECT_NE(said.find(name), std::string::npos) << k.what << ": " << said;
        }
    }
}

TEST_F(Graph7Test, OldFileCheckRefusesOtherVersions)
{
    // Versions 4 and 8 pass, while 6 is refused although it lies between them, so the check is not
    // a plain range. Version 34 belongs to the whole-file reader, and 40 and 200 each get their
    // own message about newer releases. A file of two bytes is too short to hold a version.
    struct {
        std::vector<int> bytes;
        int rc;
        const char* message;  // after the file name
    } cases[] = {
        {{129, 132, 8, 2, 15}, 0, ""},
        {{129, 132, 4, 2, 15}, 0, ""},
        {{129, 132, 34, 2, 15}, 610, " is an as-is file; use -graph use- to open it"},
        {{129, 132, 40, 2}, 610,
         " is from an updated version of Orvex 12; type update all to obtain the latest updates"},
        {{129, 132, 200, 2}, 610, " is from a newer release of Orvex"},
        {{129, 132, 6, 2}, 610, "not Orvex format"},
        {{129, 132}, 610, "not Orvex format"},
        {{1, 2, 3, 4}, 610, "not Orvex format"},
    };
    for (const auto& k : cases) {
        const std::string name = file_of(k.bytes);
        gph_play_ctx p{};
        EXPECT_EQ(gph_check_old_file(name.c_str(), &p), k.rc) << k.bytes.size();
        const std::string said = take();
        if (k.rc == 0) {
            // Only an accepted file hands over an open descriptor, and the caller has to close it.
            close(p.fd);
            EXPECT_EQ(said, "");
        } else if (std::string(k.message) == "not Orvex format") {
            EXPECT_NE(said.find("not Orvex format"), std::string::npos) << said;
        } else {
            // The whole message is compared here, so nothing may come before the file name or
            // after the text.
            EXPECT_EQ(said, name + k.message);
        }
    }
}

TEST_F(Graph7Test, RecordingThatCannotBeWrittenGives693AndKeepsTheOldFile)
{
    // file_of is used for its unique name and for the cleanup in TearDown. The contents are then
    // replaced by the three bytes "old", which the test looks for at the end.
    const std::string name = file_of({0});
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old", f);
    std::fclose(f);
    // Recording is opened before the graph begins, so the graph's stream goes to the file from its
    // first record.
    ASSERT_EQ(gr_rec_open_file(name.c_str(), 1, 0), 0);
    begin(6, 4);
    // From here on writes find no room. The 200 lines make a buffer fill up while drawing, yet the
    // error is only reported by gr_graph_end, as 693.
    plat_fault_device_room(0);
    for (int i = 0; i < 200; i++) gr_graph7_line(i, i, 2 * i, 3 * i);  // beyond one buffer
    EXPECT_EQ(gr_graph_end(), 693);
    plat_fault_clear();
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // Three bytes means that the old contents are still in place, neither cut short nor partly
    // overwritten by the failed recording.
    EXPECT_EQ(st.st_size, 3);
    // A failed recording must also let go of its file, or the next one would find the record still
    // open.
    EXPECT_EQ(gph_record_file.open, 0);
    EXPECT_EQ(gph_record_file.fd, -1);
}

TEST(Graph7TextPlot, EncodeCountsAndLetters)
{
    // the character of one cell after k points with encode
    const struct {
        int k;
        char shown;
    } counts[] = {{1, '*'}, {2, '2'}, {9, '9'}, {10, '0'}, {11, 'A'}, {35, 'Y'}, {36, 'Z'}, {50, 'Z'}};
    static g7_text_grid g;
    // The count runs through *, 2 to 9, 0 for ten, then letters from A for eleven. Z stands for 36
    // and stays for larger counts, so 50 also shows Z.
    for (const auto& c : counts) {
        g7_text_grid_init(&g, 30, 13, 1, true);
        for (int i = 0; i < c.k; i++) g7_text_plot_mark(&g, 3, 4, 0);
        EXPECT_EQ(g.rows[3][4], c.shown) << c.k;
    }
    g7_text_grid_init(&g, 30, 13, 1, false);
    for (int i = 0; i < 5; i++) g7_text_plot_mark(&g, 3, 4, 0);
    // Without encode, repeated points leave the cell at * however many fall there.
    EXPECT_EQ(g.rows[3][4], '*');
    g7_text_grid_init(&g, 30, 13, 3, false);
    g7_text_plot_mark(&g, 0, 0, 2);
    g7_text_plot_mark(&g, 0, 0, 2);
    // With several variables a cell shows the letter of its variable, C for index 2, and repeats
    // keep it. A point of a different variable turns the cell into *, and no later point turns it
    // back.
    EXPECT_EQ(g.rows[0][0], 'C');
    g7_text_plot_mark(&g, 0, 0, 0);
    EXPECT_EQ(g.rows[0][0], '*');
    g7_text_plot_mark(&g, 0, 0, 1);
    EXPECT_EQ(g.rows[0][0], '*');
    // outside the data area: the top row and the columns past columns - 11
    g7_text_plot_mark(&g, 10, 0, 0);
    g7_text_plot_mark(&g, 0, 20, 0);
    g7_text_plot_mark(&g, -1, 0, 0);
    EXPECT_EQ(g.rows[10][0], ' ');
    EXPECT_EQ(g.rows[0][20], ' ');
    char text[G7_TP_MAX_COLUMNS + 1];
    g7_text_row_text(&g, 5, text);
    // A row without points still gives one space and not an empty string.
    EXPECT_STREQ(text, " ");
}

TEST(Graph7TextPlot, RangesFixedAndShared)
{
    // A variable without values has lo missing and hi the negated missing value. g7_fix_ranges
    // turns such a pair into -1 to 1 and widens a single value by one on each side, so 5 to 5
    // becomes 4 to 6. g7_common_range pools the variables first, skipping those without values,
    // and widens afterwards: 3 to 3 becomes 2 to 4 for all three.
    struct {
        double lo[3], hi[3];      // as seen
        double flo[3], fhi[3];    // after g7_fix_ranges
        double clo, chi;          // after g7_common_range
    } cases[] = {
        {{2, 5, 1}, {4, 5, 9}, {2, 4, 1}, {4, 6, 9}, 1, 9},
        {{MISSING_DOT, 3, 3}, {-MISSING_DOT, 3, 3}, {-1, 2, 2}, {1, 4, 4}, 2, 4},
        {{MISSING_DOT, MISSING_DOT, MISSING_DOT}, {-MISSING_DOT, -MISSING_DOT, -MISSING_DOT},
         {-1, -1, -1}, {1, 1, 1}, -1, 1},
    };
    for (const auto& k : cases) {
        double lo[3], hi[3];
        std::memcpy(lo, k.lo, sizeof lo);
        std::memcpy(hi, k.hi, sizeof hi);
        g7_fix_ranges(lo, hi, 3);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(lo[i], k.flo[i]) << i;
            EXPECT_EQ(hi[i], k.fhi[i]) << i;
        }
        // Both functions change the arrays in place, so the ranges as seen are copied again before
        // the second one.
        std::memcpy(lo, k.lo, sizeof lo);
        std::memcpy(hi, k.hi, sizeof hi);
        g7_common_range(lo, hi, 3);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(lo[i], k.clo) << i;
            EXPECT_EQ(hi[i], k.chi) << i;
        }
    }
    double slope, intercept;
    // Maps 2 to 0 and 12 to 19: the slope is 19 / 10 = 1.9 and the intercept -3.8. The target's
    // upper end is passed before its lower end.
    g7_linear_map(2, 12, 19, 0, &slope, &intercept);
    EXPECT_DOUBLE_EQ(slope, 1.9);
    EXPECT_NEAR(intercept + slope * 2, 0, 1e-12);
    EXPECT_DOUBLE_EQ(intercept + slope * 12, 19);
}

namespace {

// Collects the lines a graph writes. c must be the context whose callback is set, since the
// coordinates are read from its current record.
struct seen_lines {
    graph_device_context* c;
    std::vector<std::vector<int>> lines;  // device x1, y1, x2, y2
};

bool record_lines(void* data, int code)
{
    auto* s = (seen_lines*)data;
    // The context has a single current record that the next one overwrites, so the coordinates are
    // copied out at once.
    if (code == GR_LINE) s->lines.push_back({s->c->rec.x1, s->c->rec.y1, s->c->rec.x2, s->c->rec.y2});
    return code == GR_END;
}

// Lines given as (column, row) pairs on the grid, in device units.
std::vector<std::vector<int>> grid_lines(graph_device_context* c, const std::vector<std::vector<int>>& cr)
{
    std::vector<std::vector<int>> out;
    // Uses the same transform and rounding as the drawing, so the lists can be compared exactly,
    // including the order of the lines and the direction of each.
    for (const auto& l : cr)
        out.push_back({dev(gr_user_to_device_x(l[0], c)), dev(gr_user_to_device_y(l[1], c)),
                       dev(gr_user_to_device_x(l[2], c)), dev(gr_user_to_device_y(l[3], c))});
    return out;
}

}  // namespace

TEST_F(Graph7Test, BoxPlotMarksOnTheGrid)
{
    graph_device_context* c = begin(6, 4);
    seen_lines seen{c, {}};
    // Set after begin, so the list starts with the box plot's own records.
    c->callback = record_lines;
    c->callback_data = &seen;
    g7_plot p{};
    p.region = {1000, 2000, 11000, 12000, 570, 290, 0};
    p.ymin = 0;
    p.ymax = 10;
    p.xmin = 0;
    p.xmax = 100;
    // Five values in rising order: whisker end, box edge, middle line, box edge, whisker end. The
    // region is 10000 units each way, so y 1 lies at row 11000 - 1000 = 10000 and x 10 at column
    // 2000 + 1000 = 3000.
    const double ys[5] = {1, 3, 5, 7, 9}, xs[5] = {10, 30, 50, 70, 90};
    // the y box: rows 10000 ... 2000, caps half the strip wide around its middle
    g7_draw_axis_boxplot(&p, 0, ys);
    EXPECT_EQ(seen.lines, grid_lines(c, {{4500, 10000, 9500, 10000}, {7000, 10000, 7000, 8000},
                                         {12000, 8000, 12000, 4000}, {12000, 4000, 2000, 4000},
                                         {2000, 4000, 2000, 8000}, {2000, 8000, 12000, 8000},
                                         {2000, 6000, 12000, 6000}, {7000, 4000, 7000, 2000},
                                         {4500, 2000, 9500, 2000}}));
    // the x box: columns 3000 ... 11000 across the rows
    seen.lines.clear();
    g7_draw_axis_boxplot(&p, 1, xs);
    EXPECT_EQ(seen.lines, grid_lines(c, {{3000, 8500, 3000, 3500}, {3000, 6000, 5000, 6000},
                                         {5000, 1000, 9000, 1000}, {9000, 1000, 9000, 11000},
                                         {9000, 11000, 5000, 11000}, {5000, 11000, 5000, 1000},
                                         {7000, 11000, 7000, 1000}, {9000, 6000, 11000, 6000},
                                         {11000, 8500, 11000, 3500}}));
    seen.lines.clear();
    g7_draw_cross_boxplot(&p, ys, xs);
    // Here each line lies at a value of one axis and spans the box of the other. The y middle 5
    // gives row 6000, drawn from column 5000 to 9000, which are x 30 and 70.
    EXPECT_EQ(seen.lines, grid_lines(c, {{5000, 6000, 9000, 6000}, {7000, 8000, 7000, 4000},
                                         {5000, 2000, 9000, 2000}, {11000, 8000, 11000, 4000},
                                         {5000, 10000, 9000, 10000}, {3000, 8000, 3000, 4000}}));
    // a log axis: the same rows for the exponentials; a value that is not
    // positive has no place and its lines are left out
    p.y_log = 1;
    p.ymin = 1;
    p.ymax = std::exp(10.0);
    const double ey[5] = {0, std::exp(3.0), std::exp(5.0), std::exp(7.0), std::exp(9.0)};
    seen.lines.clear();
    g7_draw_axis_boxplot(&p, 0, ey);
    // A full box has nine lines. The value 0 has no logarithm, so the lower cap and the whisker
    // joining it to the box are missing, which leaves seven and makes a box side the first.
    EXPECT_EQ(seen.lines.size(), 7u);
    EXPECT_EQ(seen.lines.front(), grid_lines(c, {{12000, 8000, 12000, 4000}})[0]);
    double lo, hi;
    // On a log axis the range comes back as logarithms: an end that is not positive becomes
    // missing, and exp(2) becomes 2.
    g7_axis_range(-1, true, std::exp(2.0), &lo, &hi);
    EXPECT_TRUE(is_missing(lo));
    EXPECT_NEAR(hi, 2, 1e-12);
    // seen is local and gone by the time TearDown ends the graph, so the default callback has to
    // be put back before the test returns.
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
}

TEST_F(Graph7Test, AnyEndOfTheGraphClosesTheOldGraph)
{
    begin(6, 4);
    // Ends the graph without going through gr_graph_end, so the old-graph state has to be closed
    // from this side as well.
    gdi_end_graph();  // as gdi end, discard and exit end it
    EXPECT_EQ(g_graph7.open, 0);
    EXPECT_EQ(gr_current_context, nullptr);
    gr_graph7_line(0, 0, 1, 1);  // nothing to draw into: no effect
}

namespace {

struct seen_texts {
    graph_device_context* c;
    std::vector<std::vector<int>> at;  // device x, y, horizontal alignment, angle
    std::vector<std::string> text;
};

bool record_texts(void* data, int code)
{
    auto* s = (seen_texts*)data;
    if (code == GR_TEXT) {
        // Alignment and angle are not part of the text record. They are read from the drawing
        // state, which still holds this text's values while the callback runs.
        s->at.push_back({s->c->rec.x1, s->c->rec.y1, s->c->st.texthalign, s->c->st.textangle});
        s->text.push_back(s->c->rec.text);
    }
    return code == GR_END;
}

}  // namespace

TEST_F(Graph7Test, TitlesTickLabelsAndRulesOfTheLayout)
{
    graph_device_context* c = begin(6, 4);
    seen_texts seen{c, {}, {}};
    c->callback = record_texts;
    c->callback_data = &seen;
    // Expected entry for a text at a grid column and row. The alignment is given as -1, 0 or 1 and
    // stored one higher.
    auto at = [c](int col, int row, int align, int angle) {
        return std::vector<int>{dev(gr_user_to_device_x(col, c)), dev(gr_user_to_device_y(row, c)),
                                align + 1, angle};
    };
    // baseline 0.215 text heights above r1: round(1000 * .43) / 2 = 215
    const g7_region h = {1000, 2000, 5000, 12001, 1000, 400, 0};
    gph_g7_place_title(&h, "left", -1);
    gph_g7_place_title(&h, "centre", 0);
    gph_g7_place_title(&h, "right", 1);
    const g7_region v = {1000, 2000, 5001, 3000, 1000, 400, 1};
    gph_g7_place_title(&v, "up", -1);
    gph_g7_place_title(&v, "mid", 0);
    gph_g7_place_title(&v, "down", 1);
    EXPECT_EQ(seen.at[0], at(2000, 4785, -1, 0));
    EXPECT_EQ(seen.at[1], at(1000 + 6000, 4785, 0, 0));  // each half truncated: 1000 + 6000
    EXPECT_EQ(seen.at[2], at(12001, 4785, 1, 0));
    // In a vertical region the text reads upward along the right edge: the baseline is column 3000
    // - 215 = 2785, and left-aligned text starts at the bottom row, 5001.
    EXPECT_EQ(seen.at[3], at(2785, 5001, -1, 900));
    EXPECT_EQ(seen.at[4], at(2785, 500 + 2500, 0, 900));
    EXPECT_EQ(seen.at[5], at(2785, 1000, 1, 900));
    EXPECT_EQ(seen.text[1], "centre");
    // tick labels: the shared number text, trimmed
    seen.at.clear();
    seen.text.clear();
    // gph_g7_tick_label takes its text from this shared buffer and not from an argument, so the
    // buffer has to be filled before the calls. All four calls use the same number.
    std::snprintf(fmt_result_buffer, FMT_RESULT_BYTES, "  12.5 ");
    gph_g7_tick_label(&h, 3000, -1);
    gph_g7_tick_label(&h, 3000, 1);
    gph_g7_tick_label(&h, 6000, 0);
    gph_g7_tick_label(&h, 12000, 0);  // half the text would pass c1: right-aligned there
    EXPECT_EQ(seen.text[0], "12.5");
    // A label at the side takes a row, and its baseline is half a text height below it: 3000 + 500
    // = 3500. A label of alignment 0 takes a column and sits on the title baseline, 4785.
    EXPECT_EQ(seen.at[0], at(2000, 3500, -1, 0));
    EXPECT_EQ(seen.at[1], at(12001, 3500, 1, 0));
    EXPECT_EQ(seen.at[2], at(6000, 4785, 0, 0));
    // Four characters of width 400 make 1600, and half of that added to 12000 passes the right
    // edge at 12001. The label at 6000 has room and stays centred.
    EXPECT_EQ(seen.at[3], at(12001, 4785, 1, 0));
    c->callback = c->default_callback;
    c->callback_data = c->default_data;

    // rules: across the region on a row, or down it on a column
    seen_lines lines{c, {}};
    c->callback = record_lines;
    c->callback_data = &lines;
    gph_g7_rule(&h, -1, 3000);
    gph_g7_rule(&h, 0, 7000);
    gph_g7_rule(nullptr, 0, 7000);
    // Two lines from three calls: a null region draws nothing. The first rule follows row 3000
    // from the right edge to the left, the second column 7000 from the top row to the bottom.
    EXPECT_EQ(lines.lines, grid_lines(c, {{12001, 3000, 2000, 3000}, {7000, 1000, 7000, 5000}}));
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
}
