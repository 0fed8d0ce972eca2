// The gdi command seen through the graph it draws: the registers a
// subcommand leaves in the current graph's context and the records it adds
// to the display list (state records written once per change unless forced,
// text records by the graphexttext setting, abbreviations of the plots).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_windows.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class GdiCommand : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ser_store_reset();
    }
    void TearDown() override
    {
        run_line("gdi end");
        gr_close_graph("_all");
        ser_store_reset();
        SyntaxTest::TearDown();
    }
    static graph_device_context* graph()
    {
        EXPECT_NE(gr_current_context, nullptr);
        return gr_current_context;
    }
    // The display list's bytes added by one command line (the list is
    // started afresh before it).
    static std::vector<int> bytes_of(const std::string& line)
    {
        graph_device_context* c = graph();
        gr_list_begin(&c->list);
        EXPECT_EQ(run_line(line), 0) << line;
        std::vector<int> out;
        EXPECT_FALSE(gr_list_rewind(&c->list));
        for (;;) {
            const int b = gr_list_read_byte(&c->list);
            if (c->list.status != GL_OK) break;
            out.push_back(b);
        }
        return out;
    }
    // The records of a byte run, decoded in a context of their own: the
    // record kind and, for state records (148), the sub-operation.
    static std::vector<std::pair<int, int>> records(const std::vector<int>& b)
    {
        std::unique_ptr<graph_device_context> holder(new graph_device_context);
        graph_device_context& s = *holder;
        std::memset((void*)&s, 0, sizeof s);
        gr_context_init(&s);
        gr_list_begin(&s.list);
        for (int v : b) gr_list_put_byte(&s.list, v);
        std::vector<std::pair<int, int>> out;
        EXPECT_FALSE(gr_list_rewind(&s.list));
        for (;;) {
            const int op = gr_list_read_byte(&s.list);
            if (s.list.status != GL_OK) break;
            const int rc = gr_decode_record(op, &s.list, &s);
            EXPECT_EQ(rc, 0) << "record " << op;
            if (rc) break;
            out.push_back({op, op == GR_STATE ? s.rec.subop : -1});
        }
        gr_list_close(&s.list);
        return out;
    }
    // The first record of kind op in a byte run, decoded; opcode -1 when none.
    static gr_record first_record(const std::vector<int>& b, int op)
    {
        std::unique_ptr<graph_device_context> holder(new graph_device_context);
        graph_device_context& s = *holder;
        std::memset((void*)&s, 0, sizeof s);
        gr_context_init(&s);
        s.rec.begun = 1;  // the run comes from inside a graph
        gr_list_begin(&s.list);
        for (int v : b) gr_list_put_byte(&s.list, v);
        gr_record found{};
        found.opcode = -1;
        EXPECT_FALSE(gr_list_rewind(&s.list));
        for (;;) {
            const int k = gr_list_read_byte(&s.list);
            if (s.list.status != GL_OK || gr_decode_record(k, &s.list, &s)) break;
            if (k == op) {
                found = s.rec;
                break;
            }
        }
        gr_list_close(&s.list);
        return found;
    }
    static int state_records(const std::vector<int>& b, int subop)
    {
        int n = 0;
        for (const auto& r : records(b)) n += r.first == GR_STATE && r.second == subop;
        return n;
    }
};

}  // namespace

TEST_F(GdiCommand, InitSetsTheExtentsAndTheMarkerSize)
{
    ASSERT_EQ(run_line("gdi init 5 4 255 255 255"), 0);
    graph_device_context* c = graph();
    EXPECT_EQ(c->st.xextent, 32000);
    EXPECT_EQ(c->st.yextent, 25600);
    EXPECT_EQ(c->st.width, 5);
    EXPECT_EQ(c->st.height, 4);
    EXPECT_EQ(c->st.symbolsize, 167);
    // the angle is kept in tenths of a degree; a refused one leaves it
    ASSERT_EQ(run_line("gdi textangle = 45"), 0);
    EXPECT_EQ(c->st.textangle, 450);
    EXPECT_EQ(run_line("capture gdi textangle = 400"), 0);
    EXPECT_EQ(c->st.textangle, 450);
    ASSERT_EQ(run_line("gdi textangle = -12.34"), 0);
    EXPECT_EQ(c->st.textangle, -123);
}

TEST_F(GdiCommand, LineDashIsScaledToTheLongerSide)
{
    ASSERT_EQ(run_line("gdi init 6 4 255 255 255"), 0);
    graph_device_context* c = graph();
    ASSERT_EQ(c->st.xextent, 32000);
    const std::vector<int> b = bytes_of("gdi linedash = 100 50");
    EXPECT_EQ(c->st.linedash.count, 3);
    EXPECT_EQ(std::vector<int>(c->st.linedash.v, c->st.linedash.v + 4), (std::vector<int>{0, 203, 305, 0}));
    // record 148/20: the count as a short, then count + 1 int32 values
    EXPECT_EQ(b, (std::vector<int>{148, 20, 3, 0, 0, 0, 0, 0, 203, 0, 0, 0, 49, 1, 0, 0, 0, 0, 0, 0}));
    // nothing after the sign: solid
    bytes_of("gdi linedash =");
    EXPECT_EQ(c->st.linedash.count, 0);
}

TEST_F(GdiCommand, UnchangedRegistersWriteNoRecordUntilResetregs)
{
    ASSERT_EQ(run_line("gdi init 6 4 255 255 255"), 0);
    // the same colour twice: one record, and a commit each time
    std::vector<int> b = bytes_of("gdi linergb = 10 20 30");
    EXPECT_EQ(b, (std::vector<int>{148, 4, 10, 20, 30}));
    EXPECT_TRUE(bytes_of("gdi linergb = 10 20 30").empty());
    EXPECT_TRUE(bytes_of("gdi symbolsize = 167").empty());
    // resetregs forces every register record, changed or not
    b = bytes_of("gdi resetregs");
    for (int op : {GS_XALPHA, GS_XBETA, GS_YALPHA, GS_YBETA, GS_GBETA, GS_XTRANSFORM, GS_YTRANSFORM,
                   GS_JITTER, GS_JITTERSEED, GS_XBOUNDS, GS_YBOUNDS, GS_SYMBOL, GS_SYMBOLSIZE, GS_PEN,
                   GS_LINERGB, GS_LINEWIDTH, GS_PENCHANGE, GS_CONNECT_TYPE, GS_CONNECT_MISSING,
                   GS_TEXTRGB, GS_TEXTSIZE, GS_TEXTANGLE, GS_TEXTHALIGN, GS_TEXTVALIGN, GS_TEXTFONT,
                   GS_TEXTCHANGE, GS_SHADERGB, GS_SHADELEVEL, GS_SHADEPATTERN, GS_SHADECHANGE})
        EXPECT_EQ(state_records(b, op), 1) << "state record " << op;
    EXPECT_EQ(graph()->st.linergb.r, 255);
    // and after it, unchanged values are skipped again
    EXPECT_TRUE(bytes_of("gdi linergb = 255 255 255").empty());
}

TEST_F(GdiCommand, TextRecordFollowsGraphexttextAndPlotsTakeTheirAbbreviations)
{
    ASSERT_EQ(run_line("set obs 3"), 0);
    ASSERT_EQ(run_line("generate x = _n"), 0);
    ASSERT_EQ(run_line("serset create x x"), 0);
    ASSERT_EQ(run_line("gdi init 6 4 255 255 255"), 0);
    struct {
        const char* setting;
        int record;
    } cases[] = {{"set graphexttext off", GR_TEXT}, {"set graphexttext on", GR_EXTTEXT}};
    for (const auto& k : cases) {
        ASSERT_EQ(run_line(k.setting), 0);
        const std::vector<int> b = bytes_of("gdi exttext 1 1 a");
        ASSERT_FALSE(b.empty()) << k.setting;
        EXPECT_EQ(b[0], k.record) << k.setting;
    }
    std::vector<int> b = bytes_of("gdi scatterl 0 1 1");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0], GR_SCATTERLINE);
    EXPECT_EQ(run_line("capture gdi scatterla 0 1 1"), 0);
    EXPECT_EQ(run_line("assert _rc == 199"), 0);
    // a line with a missing end draws nothing and succeeds
    EXPECT_TRUE(bytes_of("gdi line 0 . 1 1").empty());
    EXPECT_TRUE(bytes_of("gdi rectangle 1 1 1 5").empty());
}

// The control points of a Bezier built from lengths and angles: a quarter
// turn puts the point straight above or below its end (cosine 0), where the
// tangent of the radian angle would throw it to the edge of the integer range.
TEST_F(GdiCommand, BezierControlPointsOfQuarterTurnsLieOverTheEnds)
{
    ASSERT_EQ(run_line("gdi init 5 4 255 255 255"), 0);
    struct {
        const char* line;
        int32_t points[8];
    } cases[] = {
        {"gdi bezier 0 0 1000 0 100 90 100 90", {0, 0, 0, 100, 1000, 100, 1000, 0}},
        {"gdi bezier 0 0 1000 0 100 -90 100 270", {0, 0, 0, -100, 1000, -100, 1000, 0}},
        {"gdi bezier 0 0 1000 0 100 450 100 -270", {0, 0, 0, 100, 1000, 100, 1000, 0}},
        {"gdi bezier 0 0 1000 0 100 0 100 0", {0, 0, 100, 0, 900, 0, 1000, 0}},
        {"gdi bezierwitharrow 0 0 1000 0 100 90 100 90", {0, 0, 0, 100, 1000, 100, 1000, 0}},
        // the chord turned onto the vertical: the points turn with it
        {"gdi beziertrans 0 0 1000 0 100 90 100 90 0 0 0 1000", {0, 0, -100, 0, -100, 1000, 0, 1000}},
    };
    for (const auto& k : cases) {
        const gr_record r = first_record(bytes_of(k.line), GR_BEZIER);
        ASSERT_EQ(r.opcode, GR_BEZIER) << k.line;
        const int32_t got[8] = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4};
        EXPECT_EQ(std::vector<int32_t>(got, got + 8), std::vector<int32_t>(k.points, k.points + 8))
            << k.line;
    }
}

// objectbgn takes its two integers with a sign, as every gdi integer does.
TEST_F(GdiCommand, ObjectBeginTakesSignedIntegers)
{
    ASSERT_EQ(run_line("gdi init 5 4 255 255 255"), 0);
    struct {
        const char* line;
        int kind, first, second;
    } cases[] = {
        {"gdi objectbgn line -3 4", 1, -3, 4},
        {"gdi objectbgn curve 3 -4", 2, 3, -4},
        {"gdi objectbgn line +3 4", 1, 3, 4},
        {"gdi objectbgn line 3 4", 1, 3, 4},
        {"gdi objectbgn curve", 2, -1, -1},
    };
    for (const auto& k : cases) {
        const gr_record r = first_record(bytes_of(k.line), GR_OBJECTBGN);
        ASSERT_EQ(r.opcode, GR_OBJECTBGN) << k.line;
        EXPECT_EQ(r.object_kind, k.kind) << k.line;
        EXPECT_EQ(r.object_first, k.first) << k.line;
        EXPECT_EQ(r.object_second, k.second) << k.line;
        ASSERT_EQ(run_line("gdi objectend"), 0);
    }
    // one integer alone, or a word where the second belongs: malformed
    for (const char* line : {"gdi objectbgn line -3", "gdi objectbgn line 3 x"}) {
        EXPECT_EQ(run_line(std::string("capture ") + line), 0);
        EXPECT_EQ(run_line("assert _rc == 198"), 0) << line;
    }
}
