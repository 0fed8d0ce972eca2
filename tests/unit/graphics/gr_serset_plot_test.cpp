// Serset plots, contour and area plots, and the TIFF writer: which records a
// plot expands to, the markers stamped from cached masks against markers
// drawn one by one, and the TIFF layout read back field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_contour.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_tiff.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/missing.h"
#include "kernel/output/datefmt.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "tests/unit/graphics/picture_file.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Marks a missing cell in the columns below. What a missing cell does depends on the plot: a line
// breaks or bridges it, a marker is left out, and an area closes before it or runs on past it.
const double M = MISSING_DOT;

// A serset of double columns (all the same length); its id.
int make_serset(const std::vector<std::vector<double>>& cols)
{
    // Variables have to be declared between the reset and ser_new, before the first row is
    // appended. The row count comes from cols[0], so there must be at least one column and no
    // later one may be shorter. The new serset stays current on return, and a failed ser_new gives
    // -1.
    ser_reset();
    for (size_t j = 0; j < cols.size(); j++) ser_add_var(("v" + std::to_string(j)).c_str(), 255, "%9.0g");
    if (ser_new()) return -1;
    for (size_t i = 0; i < cols[0].size(); i++) {
        unsigned char* row = ser_append_row();
        for (size_t j = 0; j < cols.size(); j++) ser_put(row, (int)j, cols[j][i]);
    }
    // Runs once all rows are in, because the point cloud scales its points by the minimum and
    // maximum of each column.
    ser_finish_minmax();
    return ser_current_id();
}

// What a device was asked to draw, one line per operation.
struct op_log {
    std::vector<std::string> ops;
    // The third number is the marker size, which lets a test check weights and symbol sizes as
    // well as positions.
    static void marker(void* d, int x, int y, int z) { add(d, "m " + num(x) + " " + num(y) + " " + num(z)); }
    static void moveto(void* d, int x, int y) { add(d, "M " + num(x) + " " + num(y)); }
    static void lineto(void* d, int x, int y) { add(d, "L " + num(x) + " " + num(y)); }
    static void text(void* d, int x, int y, const char* t, bool ext)
    {
        add(d, std::string(ext ? "X " : "T ") + num(x) + " " + num(y) + " " + t);
    }
    static void add(void* d, const std::string& s) { ((op_log*)d)->ops.push_back(s); }
    static std::string num(int v) { return std::to_string(v); }
    // The table carries a pointer to this log, so the log must stay in place for as long as the
    // table is used. Clearing ops between two walks is fine, and the same table then fills it
    // again.
    gr_serset_ops table() { return {this, marker, moveto, lineto, text}; }
};

// A recorder device: the records the drawing operations applied.
struct record_log {
    std::vector<std::string> recs;
    // The callback data is the context itself, and the log is reached through its default_data.
    // Records outside the cases below are dropped, so the expected lists hold only moves, lines,
    // polygon marks, the two colours and the line width.
    static bool cb(void* data, int code)
    {
        auto* c = (graph_device_context*)data;
        auto* self = (record_log*)c->default_data;
        const gr_record& r = c->rec;
        char b[96];
        switch (code) {
        // A move keeps its point in x1 and y1, while a line is logged by its end point in x2 and
        // y2.
        case GR_MOVETO: std::snprintf(b, sizeof b, "M %d %d", r.x1, r.y1); break;
        case GR_LINETO: std::snprintf(b, sizeof b, "L %d %d", r.x2, r.y2); break;
        case GR_POLYBEGIN: std::snprintf(b, sizeof b, "poly"); break;
        case GR_POLYEND: std::snprintf(b, sizeof b, "end"); break;
        case GR_STATE:
            if (r.subop == GS_LINERGB) std::snprintf(b, sizeof b, "line %d %d %d", r.r, r.g, r.b);
            else if (r.subop == GS_SHADERGB) std::snprintf(b, sizeof b, "shade %d %d %d", r.r, r.g, r.b);
            else if (r.subop == GS_LINEWIDTH) std::snprintf(b, sizeof b, "width %g", r.value);
            else return false;
            break;
        default: return false;
        }
        self->recs.push_back(b);
        return false;
    }
};

// A context without a window whose device is a record_log.
struct log_context {
    graph_device_context c{};
    record_log log;
    log_context()
    {
        std::memset((void*)&c, 0, sizeof c);
        gr_context_init(&c);
        c.st.no_record = 1;  // nothing is kept: only the device sees the records
        c.callback = record_log::cb;
        // Both pointers aim into this same object. A copied or moved log_context would still point
        // at the old one, so each test builds its own and uses it in place.
        c.callback_data = &c;
        c.default_data = &log;
    }
};

// Empties the serset store before and after each test, so no ids or columns carry over. The base
// fixture is set up first and torn down last, which keeps it alive around the store resets and the
// closing of graph windows.
class SersetPlot : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ser_store_reset();
    }
    void TearDown() override
    {
        gr_close_graph("_all");  // graph windows a test opened with gdi init
        ser_store_reset();
        SyntaxTest::TearDown();
    }
    // A context with the identity transform whose current record is a serset plot.
    static void plot_record(graph_device_context* c, int opcode, int id, int xv, int yv)
    {
        // Wipes the whole context, so tests set jitter, symbol size, connect type and the like
        // after this call. The record is filled in by hand, which lets gr_serset_walk run without
        // a recorded graph.
        std::memset((void*)c, 0, sizeof *c);
        gr_context_init(c);
        c->rec.opcode = opcode;
        c->rec.serset = id;
        c->rec.xvar = xv;
        c->rec.yvar = yv;
    }
};

}  // namespace

TEST_F(SersetPlot, RecordsKeepTheirLayout)
{
    // Records the same opening with and without the four plots. The shorter run gives the length
    // of the prefix to cut off, so the expected bytes need not spell out what gr_begin_graph
    // writes.
    auto recorded = [](bool plots) {
        graph_device_context c{};
        std::memset((void*)&c, 0, sizeof c);
        gr_context_init(&c);
        gr_begin_graph(&c, 255, 255, 255, 0, 2, 6, 4, 0);
        if (plots) {
            gr_scatter(&c, 3, 0, 1);
            gr_scattervalue(&c, 3, 0, 1, 2, "%9.2f", true);
            gr_scatterlabel(&c, 3, 0, 1, 2, 7, false);
            gr_scatterweight(&c, 3, 0, 1, 2, 0.5);
        }
        std::vector<int> bytes;
        EXPECT_FALSE(gr_list_rewind(&c.list));
        for (;;) {
            const int b = gr_list_read_byte(&c.list);
            // The status is tested before the byte is kept, so the value returned by the read that
            // runs off the end never enters the result.
            if (c.list.status != GL_OK) break;
            bytes.push_back(b);
        }
        gr_list_close(&c.list);
        return bytes;
    };
    std::vector<int> bytes = recorded(true);
    const size_t before = recorded(false).size();
    ASSERT_GT(bytes.size(), before);
    bytes.erase(bytes.begin(), bytes.begin() + (long)before);
    // Each row is an opcode byte followed by its operands, low byte first: 3, 0 is serset 3. In
    // the second row 6, 0 is the length of the format, the five characters of %9.2f and their
    // closing zero.
    std::vector<int> want = {147, 3, 0, 0, 0, 1, 0,                    // serset, x, y as shorts
                             157, 3, 0, 0, 0, 1, 0, 2, 0, 6, 0, '%', '9', '.', '2', 'f', 0,
                             153, 3, 0, 0, 0, 1, 0, 2, 0, 7, 0, 0, 0,  // label object as int32
                             154, 3, 0, 0, 0, 1, 0, 2, 0};
    // The weight scale follows the last record as the eight raw bytes of a double, copied here in
    // the byte order of the machine running the test.
    double half = 0.5;
    unsigned char d[8];
    std::memcpy(d, &half, 8);
    for (unsigned char x : d) want.push_back(x);
    EXPECT_EQ(bytes, want);
}

TEST_F(SersetPlot, LineConnectTypesAndMissingValues)
{
    const int id = make_serset({{0, 10, 20, 5, 15}, {0, 5, M, 3, 4}});
    ASSERT_GE(id, 0);
    struct line_case {
        int type, missing;
        std::vector<std::string> want;
    };
    // The points are (0,0), (10,5), a gap, (5,3) and (15,4). With missing 0 the gap starts a new
    // piece with a move, and with 1 the line runs across it. Type 1 joins directly, type 2 goes
    // across and then up (10 0, 10 5), and type 3 goes up and then across (0 5, 10 5). Type 4 also
    // starts anew where x falls, even though missing is 1.
    const std::vector<line_case> cases = {
        {1, 0, {"M 0 0", "L 10 5", "M 5 3", "L 15 4"}},
        {1, 1, {"M 0 0", "L 10 5", "L 5 3", "L 15 4"}},
        {2, 0, {"M 0 0", "L 10 0", "L 10 5", "M 5 3", "L 15 3", "L 15 4"}},
        {3, 0, {"M 0 0", "L 0 5", "L 10 5", "M 5 3", "L 5 4", "L 15 4"}},
        {4, 1, {"M 0 0", "L 10 5", "M 5 3", "L 15 4"}},  // x falls from 10 to 5
    };
    for (const line_case& lc : cases) {
        graph_device_context c;
        plot_record(&c, GR_SCATTERLINE, id, 0, 1);
        c.st.connect_type = (uint8_t)lc.type;
        c.st.connect_missing = (uint8_t)lc.missing;
        op_log log;
        const gr_serset_ops ops = log.table();
        EXPECT_TRUE(gr_serset_walk(&c, &ops));
        EXPECT_EQ(log.ops, lc.want) << "type " << lc.type << " missing " << lc.missing;
    }
}

TEST_F(SersetPlot, MarkersSkipMissingAndWeightsSizeThem)
{
    // Row 2 lacks x and is skipped in both plots. Rows 3 and 4 have a negative and a missing
    // weight, so the plain scatter draws them and the weighted one does not.
    const int id = make_serset({{1, M, 3, 4, 5}, {1, 2, 3, 4, 5}, {4, 4, -1, M, 0.25}});
    graph_device_context c;
    plot_record(&c, GR_SCATTER, id, 0, 1);
    c.st.symbolsize = 166;
    op_log log;
    gr_serset_ops ops = log.table();
    gr_serset_walk(&c, &ops);
    EXPECT_EQ(log.ops, (std::vector<std::string>{"m 1 1 166", "m 3 3 166", "m 4 4 166", "m 5 5 166"}));
    log.ops.clear();
    c.rec.opcode = GR_SCATTERWEIGHT;
    // The size grows with the square root of the weight, so the marker's area follows the weight:
    // 166 x sqrt(4) = 332 and 166 x sqrt(0.25) = 83.
    c.rec.weightvar = 2;
    c.rec.weight_scale = 1;
    gr_serset_walk(&c, &ops);
    // weight 4 doubles the size; negative and missing weights draw nothing
    EXPECT_EQ(log.ops, (std::vector<std::string>{"m 1 1 332", "m 5 5 83"}));
}

TEST_F(SersetPlot, JitterRepeatsFromItsSeedAndStaysInBounds)
{
    const int id = make_serset({{10, 20, 30}, {10, 20, 30}});
    graph_device_context c;
    plot_record(&c, GR_SCATTER, id, 0, 1);
    c.st.jitter = 8;
    c.st.jitterseed = 12345;
    // The upper x bound of 25 lies below the third point's x of 30, so that marker has to be
    // clipped.
    c.st.xlo = 0, c.st.xhi = 25, c.st.ylo = 0, c.st.yhi = 100;
    op_log a, b;
    gr_serset_ops oa = a.table(), ob = b.table();
    gr_serset_walk(&c, &oa);
    EXPECT_EQ(c.st.jitterseed, 12345);  // the walk leaves the register alone
    // Starts from the same unchanged seed, so it must give the same places as the first walk.
    gr_serset_walk(&c, &ob);
    EXPECT_EQ(a.ops, b.ops);
    ASSERT_EQ(a.ops.size(), 3u);
    EXPECT_NE(a.ops[0], "m 10 10 166");
    EXPECT_EQ(a.ops[2].substr(0, 5), "m 25 ");  // x clipped to the bound
    // the seed register moves on by two steps a point, as gdi(jitterseed) shows
    int32_t s = 12345;
    // One call per point with the same jitter of 8 moves the local seed s just as the plot's three
    // points should. The result must equal what gr_serset_advance_seed leaves in the register,
    // since the walk itself does not store it.
    for (int i = 0; i < 3; i++) {
        double x = 0, y = 0;
        gr_jitter(&y, 0, 0, 0, 0, 8, &s, &x);
    }
    gr_serset_advance_seed(&c);
    EXPECT_EQ(c.st.jitterseed, s);
}

// Every export replays a jittered scatter through the same generator once:
// the graph's jitter seed ends where drawing left it, whatever the format
// (the PDF device once stepped it a second time), so a later scatter of the
// graph lands in the same places in every file.
TEST_F(SersetPlot, ExportsLeaveTheJitterSeedWhereDrawingLeftIt)
{
    const int id = make_serset({{1, 2, 3, 2}, {1, 2, 3, 4}});
    ASSERT_GE(id, 0);
    ser_close();
    const std::string scatter = "gdi scatter " + std::to_string(id) + " 2 1";
    // With bounds 0 to 6 and 5333.333333 units per step, x spans 32,000 units. The jitter and its
    // seed have to be set before the first scatter so that both scatters use them.
    for (const char* l : {"gdi init 6 4 255 255 255", "gdi xbeta = 5333.333333",
                          "gdi ybeta = 5333.333333", "gdi xbounds = 0 6", "gdi ybounds = 0 4",
                          "gdi gm_jitter = 3", "gdi jitterseed = 12345", "gdi symbol = circle"})
        ASSERT_EQ(run_line(l), 0) << l;
    ASSERT_EQ(run_line(scatter), 0);
    // A second scatter moves the seed on from where the first one left it, so the final value
    // depends on both having been counted once.
    ASSERT_EQ(run_line(scatter), 0);
    graph_device_context* c = gr_current_context;
    ASSERT_NE(c, nullptr);
    const double drawn = c->st.jitterseed;
    // Without this check, a seed that never moved would make the comparisons below say nothing
    // about the generator.
    ASSERT_NE(drawn, 12345);
    ASSERT_EQ(run_line("gdi end"), 0);
    char tmpl[] = "/tmp/orvex_jitter_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (const char* ext : {"png", "eps", "pdf", "ps", "tif"}) {
        const std::string file = dir + "/g." + ext;
        // Clearing the register first means the value found afterwards must come from the export's
        // own replay and cannot be left over from drawing or from the previous format.
        c->st.jitterseed = 0;
        EXPECT_EQ(run_line("translate @Graph " + file), 0) << ext;
        EXPECT_EQ(c->st.jitterseed, drawn) << ext;
        // The directory must be empty for the rmdir after the loop to succeed.
        std::remove(file.c_str());
    }
    rmdir(dir.c_str());
}

TEST_F(SersetPlot, PointCloudMapsOntoItsRectangleAndCentresConstants)
{
    const int id = make_serset({{0, 5, 10}, {7, 7, 7}});
    graph_device_context c;
    plot_record(&c, GR_POINTCLOUD, id, 0, 1);
    // The rectangle's corners are (100, 200) and (300, 400). An x of 5, halfway between 0 and 10,
    // lands on 200; the constant y of 7 gives (200 + 400) / 2 = 300.
    c.rec.x1 = 100, c.rec.y1 = 200, c.rec.x2 = 300, c.rec.y2 = 400;
    c.st.symbolsize = 50;
    op_log log;
    gr_serset_ops ops = log.table();
    gr_serset_walk(&c, &ops);
    // y has min = max: its points sit at the middle of their bounds
    EXPECT_EQ(log.ops, (std::vector<std::string>{"m 100 300 50", "m 200 300 50", "m 300 300 50"}));
}

TEST_F(SersetPlot, ValuesLabelsAndTheSersetCurrentBefore)
{
    const int first = make_serset({{1}, {2}});
    const int id = make_serset({{1, 2}, {3, 4}, {1.5, -2}});
    // Makes another serset current before the walk, so the later id check shows that the walk
    // opens its own and then switches back.
    ser_switch(first);
    graph_device_context c;
    plot_record(&c, GR_EXTSCATTERVALUE, id, 0, 1);
    c.rec.labelvar = 2;
    // The doubled percent sign leaves %9.2f in the record. That format is nine characters wide,
    // yet the text drawn is 1.50, without the leading blanks.
    std::snprintf(c.rec.format, sizeof c.rec.format, "%%9.2f");
    op_log log;
    gr_serset_ops ops = log.table();
    EXPECT_TRUE(gr_serset_walk(&c, &ops));
    EXPECT_EQ(log.ops, (std::vector<std::string>{"X 1 3 1.50", "X 2 4 -2.00"}));
    EXPECT_EQ(ser_current_id(), first);
    // a serset that cannot be opened draws nothing and keeps the current one
    log.ops.clear();
    c.rec.serset = 1500;
    EXPECT_FALSE(gr_serset_walk(&c, &ops));
    EXPECT_TRUE(log.ops.empty());
    EXPECT_EQ(ser_current_id(), first);

    struct key_case {
        double v;
        const char* key;
    };
    // Whole numbers are used as they are, a minus sign becomes N, and fractions are cut off, so
    // 2.7 gives 2. Missing values get M and their name; the last case is the missing value .a, one
    // 4096th above the plain one.
    for (const key_case& k : {key_case{5, "__D_5"}, key_case{-3, "__D_N3"}, key_case{2.7, "__D_2"},
                              key_case{M, "__D_M."}, key_case{MISSING_DOT * (1.0 + 1.0 / 4096.0), "__D_M.a"}}) {
        char key[32];
        gr_label_key(k.v, key);
        EXPECT_STREQ(key, k.key) << k.v;
    }
    char out[DATEFMT_DEST_BYTES];
    // String values keep the padding of their format on either side, while the number below loses
    // it: 12 in %10.0g comes out as two characters.
    gr_value_text(0, "ab", true, "%-5s", out);
    EXPECT_STREQ(out, "ab   ");
    gr_value_text(0, "ab", true, "%5s", out);
    EXPECT_STREQ(out, "   ab");
    gr_value_text(12, "", false, "%10.0g", out);
    EXPECT_STREQ(out, "12");
}

TEST_F(SersetPlot, StampedMarkersMatchMarkersDrawnOneByOne)
{
    std::vector<double> xs, ys;
    // 37 and 11 share no factor with 40, so each coordinate takes 40 different values, 0.0225
    // apart, from 0.05 to 0.9275. This scatters the markers over the picture without a random
    // generator.
    for (int i = 0; i < 40; i++) {
        xs.push_back(0.05 + 0.9 * ((i * 37) % 40) / 40.0);
        ys.push_back(0.05 + 0.9 * ((i * 11) % 40) / 40.0);
    }
    xs[3] = 0.0;  // markers that the edge cuts
    ys[4] = 1.0;
    // Even i repeats a centre exactly. Odd i shifts it by 0.001, which is 0.24 of a pixel at a
    // width of 240, so the stamped path also meets centres that nearly coincide.
    for (int i = 0; i < 6; i++) {  // markers on centres already stamped
        xs.push_back(xs[(size_t)i] + (i % 2) * 0.001);
        ys.push_back(ys[(size_t)i]);
    }
    const int id = make_serset({xs, ys});
    // brushes: hollow, solid in another colour than the pen, solid in the
    // pen's colour, a pattern (drawn marker by marker)
    struct brush_case {
        int pattern;
        int r, g, b;
    } brushes[] = {{99, 0, 0, 0}, {9, 0, 0, 220}, {9, 200, 0, 0}, {3, 0, 0, 220}};
    for (const brush_case& br : brushes) {
        for (int sym : {1, 2, 3, 5, 6, 7, 9, 11}) {
            gr_raster pics[2];
            // Way 0 draws the whole serset with one scatter and way 1 draws each point by itself.
            // Everything else is set up alike, so a difference between the pictures comes from how
            // the markers were drawn.
            for (int way = 0; way < 2; way++) {
                graph_device_context* c = gr_context_new(2);
                ASSERT_NE(c, nullptr);
                gr_current_context = c;
                c->callback = c->default_callback;
                c->callback_data = c->default_data;
                gr_begin_graph(c, 255, 255, 255, 0, 2, 4, 3, 0);
                // The betas map data from 0 to 1 onto 32,000 by 24,000 units. The loop that draws
                // single points multiplies by the same numbers, so the two have to change
                // together.
                gr_set_double(c, GS_XBETA, 32000);
                gr_set_double(c, GS_YBETA, 24000);
                gr_set_rgb(c, GS_LINERGB, 200, 0, 0);
                gr_set_double(c, GS_LINEWIDTH, 300);
                gr_pen_change(c);
                gr_set_rgb(c, GS_SHADERGB, br.r, br.g, br.b);
                gr_set_byte(c, GS_SHADEPATTERN, br.pattern);
                gr_shade_change(c);
                gr_set_byte(c, GS_SYMBOL, sym);
                gr_set_symbolsize(c, 400);
                if (way == 0) {
                    gr_scatter(c, id, 0, 1);
                } else {
                    for (size_t i = 0; i < xs.size(); i++)
                        gr_point(c, (int)(xs[i] * 32000), (int)(ys[i] * 24000));
                }
                gr_end(c);
                ASSERT_EQ(gr_render_to_raster(c, 240, 180, true, &pics[way]), 0);
                // Cleared before the context is freed, so the global never points at released
                // memory.
                gr_current_context = nullptr;
                gr_context_free(c);
            }
            int outline = 0, inside = 0;
            for (int y = 0; y < 180; y++)
                for (int x = 0; x < 240; x++) {
                    // Only pixels of exactly the pen or brush colour count. Counting in the first
                    // picture is enough, as the second is compared with it pixel by pixel.
                    outline += gr_raster_get(&pics[0], x, y) == gr_rgb_pack(200, 0, 0);
                    inside += gr_raster_get(&pics[0], x, y) == gr_rgb_pack(0, 0, 220);
                }
            // Symbols 6, 7 and 11 have no inside to fill, so a solid brush must leave no brush
            // colour in them.
            const bool closed = sym != 6 && sym != 7 && sym != 11;
            // Keeps two empty pictures from passing as equal.
            EXPECT_GT(outline, 40) << "symbol " << sym << " pattern " << br.pattern;
            // a solid brush of another colour fills closed symbols; hollow ones are not filled
            if (br.pattern == 9 && br.b) {
                EXPECT_EQ(inside > 0, closed) << "symbol " << sym;
            }
            if (br.pattern == 99) {
                EXPECT_EQ(inside, 0) << "symbol " << sym;
            }
            EXPECT_TRUE(pics[0].px == pics[1].px) << "symbol " << sym << " pattern " << br.pattern;
        }
    }
}

TEST_F(SersetPlot, FilledContourOnePolygonPerRunOfLevels)
{
    // Neighbouring rows with the same level form one polygon: three rows at 3, two at 7 and one at
    // 600. The row at (4, M) is dropped, which leaves level 7 with the single point (3, 1), a move
    // and a line to the same place.
    const int id = make_serset({{0, 1, 2, 3, 4, 5}, {0, 1, 0, 1, M, 9}, {3, 3, 3, 7, 7, 600}});
    log_context lc;
    graph_device_context* c = &lc.c;
    c->cshades[3] = {10, 20, 30, -1, 0, 1};
    c->cshades[7] = {70, 80, 90, -1, 0, 1};
    // These are the colours in force before the plot, and they must come back as its last two
    // records.
    gr_set_rgb(c, GS_LINERGB, 1, 1, 1);
    gr_set_rgb(c, GS_SHADERGB, 2, 2, 2);
    // Drops the records made by the setup calls, so the comparison starts at the plot itself.
    lc.log.recs.clear();
    gr_filled_contour(c, id, 0, 1, 2);
    const std::vector<std::string> want = {
        "line 10 20 30", "shade 10 20 30", "poly", "M 0 0", "L 0 0", "L 1 1", "L 2 0", "end",
        "line 70 80 90", "shade 70 80 90", "poly", "M 3 1", "L 3 1", "end",
        "poly", "M 5 9", "L 5 9", "end",  // level 600 keeps the colours in force
        "line 1 1 1", "shade 2 2 2"};
    EXPECT_EQ(lc.log.recs, want);
}

TEST_F(SersetPlot, LineContourPensWidthsAndKeptColours)
{
    const int id = make_serset({{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 1, 2, 2}});
    log_context lc;
    graph_device_context* c = &lc.c;
    // The first number is the width and the next three the colour, with -1 meaning keep. Level 1
    // changes only the colour. Level 2 changes only the width, so the colour set before the plot,
    // 5 6 7, returns for it. At the end just the width still has to go back to 7.
    c->cpens[1] = {-1, 128, 128, 128, -1, -1};
    c->cpens[2] = {50, -1, 0, 0, -1, -1};
    gr_set_double(c, GS_LINEWIDTH, 7);
    gr_set_rgb(c, GS_LINERGB, 5, 6, 7);
    lc.log.recs.clear();
    gr_line_contour(c, id, 0, 1, 2, true);
    const std::vector<std::string> want = {"line 128 128 128", "M 0 0", "L 0 0", "L 1 1",
                                           "width 50", "line 5 6 7", "M 2 2", "L 2 2", "L 3 3",
                                           "width 7"};
    EXPECT_EQ(lc.log.recs, want);
}

TEST_F(SersetPlot, AreasCloseAtGapsOnTheBaseLine)
{
    const int id = make_serset({{1, 2, 3, 4, 5}, {10, 20, M, 40, 50}});
    struct area_case {
        bool close;
        std::vector<std::string> want;
    };
    // With close set, the missing third row ends the first area: from (2, 20) it drops to the base
    // at 0, runs back to x = 1 and returns to (1, 10). A second area then starts at x = 4. Without
    // it, the outline goes straight from (2, 20) to (4, 40) and closes once, after the last row.
    const std::vector<area_case> cases = {
        {true, {"M 1 10", "poly", "L 1 10", "L 2 20", "L 2 0", "L 1 0", "L 1 10", "end",
                "M 4 40", "poly", "L 4 40", "L 4 40", "L 5 50", "L 5 0", "L 4 0", "L 4 40", "end"}},
        {false, {"M 1 10", "poly", "L 1 10", "L 2 20", "L 4 40", "L 5 50", "L 5 0", "L 1 0", "L 1 10",
                 "end"}},
    };
    for (const area_case& ac : cases) {
        log_context lc;
        // The row range ends at 99, far past the five rows there are, and drawing simply stops at
        // the last one.
        gr_areas(&lc.c, id, 0, 99, 0, 1, true, ac.close, true, false, 0);
        EXPECT_EQ(lc.log.recs, ac.want) << "close " << ac.close;
    }
    const int gaps = make_serset({{1, 2}, {M, M}});
    log_context lc;
    gr_areas(&lc.c, gaps, 0, 1, 0, 1, true, true, true, false, 0);
    // With every y missing not even the polygon marks appear.
    EXPECT_TRUE(lc.log.recs.empty());
}

namespace {

std::vector<unsigned char> write_tiff(const gr_raster& r) { return picture_bytes(r, gr_tiff_write, ".tif"); }

// Reads n bytes with the highest first, so the bytes 0, 42 give 42. At most four fit the result,
// and at + n must lie within the file, as nothing here checks it.
uint32_t be(const std::vector<unsigned char>& f, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v = v << 8 | f[at + (size_t)i];
    return v;
}

struct tiff_entry {
    uint32_t type, count, value;  // a SHORT value read from the first two bytes
};

// The directory's position is stored at byte 4 of the file. It holds a two-byte count and then
// twelve bytes per entry: tag, type, count and value. Entries are returned in file order, so tests
// can pick them by index.
std::vector<std::pair<uint32_t, tiff_entry>> read_ifd(const std::vector<unsigned char>& f)
{
    std::vector<std::pair<uint32_t, tiff_entry>> out;
    const uint32_t d = be(f, 4, 4);
    const uint32_t n = be(f, d, 2);
    for (uint32_t i = 0; i < n; i++) {
        const size_t e = d + 2 + 12 * i;
        tiff_entry t{be(f, e + 2, 2), be(f, e + 4, 4), 0};
        // A single SHORT sits in the first two bytes of the four-byte field. Read as four bytes, a
        // width of 100 would come out as 100 x 65,536.
        t.value = t.type == 3 && t.count == 1 ? be(f, e + 8, 2) : be(f, e + 8, 4);
        out.push_back({be(f, e, 2), t});
    }
    return out;
}

}  // namespace

TEST(GrTiff, RowsPerStrip)
{
    struct strip_case {
        int w, h, rows;
    };
    // The first two cases both come to 48,000 bytes a strip, 800 x 3 x 20 and 100 x 3 x 160. The
    // low picture of 100 rows gets a third of its height, 33. The rest show the floor of one row,
    // for rows of 60,000 bytes as well as for tiny pictures.
    for (const strip_case& s : {strip_case{800, 600, 20}, strip_case{100, 10000, 160},
                                strip_case{100, 100, 33}, strip_case{20000, 50, 1},
                                strip_case{10, 2, 1}, strip_case{1, 1, 1}}) {
        EXPECT_EQ(gr_tiff_rows_per_strip(s.w, s.h), s.rows) << s.w << " x " << s.h;
    }
}

TEST(GrTiff, LayoutStripsAndDirectory)
{
    gr_raster r;
    gr_raster_init(&r, 100, 100, 255, 255, 255);
    gr_raster_set(&r, 3, 99, gr_rgb_pack(255, 0, 0));
    const std::vector<unsigned char> f = write_tiff(r);
    // The pixels alone take 100 x 100 x 3 = 30,000 bytes. Stopping here on a short file keeps the
    // fixed offsets below from reading past its end.
    ASSERT_GT(f.size(), 30000u);
    EXPECT_EQ(f[0], 'M');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(be(f, 2, 2), 42u);
    const uint32_t d = be(f, 4, 4);
    EXPECT_EQ(d, 8u + 30000u);
    const auto ifd = read_ifd(f);
    ASSERT_EQ(ifd.size(), 14u);
    // TIFF wants the tags in ascending order, and the checks below rely on these places: 0 is the
    // width, 5 the strip offsets, 8 the rows per strip, 9 the strip byte counts and 13 the colour
    // map.
    const uint32_t tags[14] = {256, 257, 258, 259, 262, 273, 274, 277, 278, 279, 280, 281, 284, 320};
    for (int i = 0; i < 14; i++) EXPECT_EQ(ifd[(size_t)i].first, tags[i]);
    EXPECT_EQ(ifd[0].second.value, 100u);
    EXPECT_EQ(ifd[8].second.value, 33u);  // 4 strips: 33, 33, 33 and 1 rows
    EXPECT_EQ(ifd[5].second.count, 4u);
    EXPECT_EQ(ifd[5].second.value, d + 192);
    EXPECT_EQ(ifd[9].second.value, d + 192 + 16);
    EXPECT_EQ(ifd[13].second.count, 768u);
    EXPECT_EQ(ifd[13].second.value, d + 192 + 32);
    // A full strip is 33 rows x 300 bytes = 9,900, and the last holds the one remaining row of
    // 300. The first starts at 8, right after the header.
    const uint32_t offsets[4] = {8, 8 + 9900, 8 + 19800, 8 + 29700};
    const uint32_t counts[4] = {9900, 9900, 9900, 300};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(be(f, d + 192 + 4 * (size_t)i, 4), offsets[i]);
        EXPECT_EQ(be(f, d + 208 + 4 * (size_t)i, 4), counts[i]);
    }
    // Behind the directory come four offsets and four counts of 4 bytes each, 32 in all, and then
    // 768 colour map entries of 2 bytes, 1,536, which end the file.
    EXPECT_EQ(f.size(), d + 192 + 32 + 1536u);
    // the red pixel of the last row in RGB order
    const size_t at = 8 + 99 * 300 + 3 * 3;
    // The position works out as 8 + 29,700 + 9 = 29,717, since rows are stored from the top down
    // with three bytes a pixel.
    EXPECT_EQ(f[at], 255);
    EXPECT_EQ(f[at + 1], 0);
    EXPECT_EQ(f[at + 2], 0);
}

TEST(GrTiff, WidePicturesGetLongDimensionsAndOneRowStrips)
{
    gr_raster r;
    // A width of 70,000 does not fit in 16 bits, and one row takes 210,000 bytes, so each of the
    // two rows becomes its own strip.
    gr_raster_init(&r, 70000, 2, 0, 0, 0);
    const std::vector<unsigned char> f = write_tiff(r);
    const auto ifd = read_ifd(f);
    ASSERT_EQ(ifd.size(), 14u);
    EXPECT_EQ(ifd[0].second.type, 4u);  // LONG from 65,536 pixels on
    EXPECT_EQ(ifd[0].second.value, 70000u);
    // The height is stored as LONG too, although 2 would fit a SHORT.
    EXPECT_EQ(ifd[1].second.type, 4u);
    EXPECT_EQ(ifd[1].second.value, 2u);
    EXPECT_EQ(ifd[8].second.value, 1u);
    EXPECT_EQ(ifd[5].second.count, 2u);
}
