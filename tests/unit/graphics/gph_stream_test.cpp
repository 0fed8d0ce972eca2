// The graph record stream: record bytes against their layouts, the display
// list's spill file, decoding (both byte orders, versions, damaged streams)
// and the shared transform, dash, jitter and colour arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_transform.h"
#include "tests/unit/support/fault.h"

namespace {

// Owns one context for the length of a test. The zeroing has to come before gr_context_init,
// because it would wipe whatever the init sets up. The destructor body closes the list while the
// unique_ptr still holds the context; the memory is released after that.
struct ctx_holder {
    std::unique_ptr<graph_device_context> c{new graph_device_context};
    ctx_holder()
    {
        std::memset((void*)c.get(), 0, sizeof *c);
        gr_context_init(c.get());
    }
    ~ctx_holder() { gr_list_close(&c->list); }
};

// The bytes of the list, read back by a replay.
std::vector<int> list_bytes(graph_device_context* c)
{
    std::vector<int> out;
    // gr_list_rewind returns true on failure. Reading leaves the list at its end, so tests that go
    // on to record more call gr_list_begin first.
    EXPECT_FALSE(gr_list_rewind(&c->list));
    for (;;) {
        const int b = gr_list_read_byte(&c->list);
        // The status is tested between the read and the push: the read past the last byte is the
        // one that changes it, and its -1 must not land in the result.
        if (c->list.status != GL_OK) break;
        out.push_back(b);
    }
    return out;
}

void push_le(std::vector<int>& v, uint64_t x, int n)
{
    for (int i = 0; i < n; i++) v.push_back((int)((x >> (8 * i)) & 0xFF));
}

// The bit pattern of a double, so that push_le and push_be can lay it out byte by byte in a chosen
// order. The memcpy avoids the aliasing trouble of a pointer cast.
uint64_t dbits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

// Records the begin of a w x h graph and returns the bytes after it.
std::vector<int> begin_bytes(graph_device_context* c, double w, double h)
{
    gr_begin_graph(c, 10, 20, 30, 1, 2, w, h, 0);
    return list_bytes(c);
}

}  // namespace

TEST(GphStream, BeginRecordLayoutAndExtents)
{
    // The longer side gets 32000 units and the other is scaled and truncated: for 6 x 4, 32000 * 4
    // / 6 = 21333.3 gives 21333; for 5 x 4 it is 25600. Equal sides both get 32000.
    struct {
        double w, h;
        int xext, yext;
    } cases[] = {{6, 4, 32000, 21333}, {4, 6, 21333, 32000}, {5, 5, 32000, 32000}, {5, 4, 32000, 25600}};
    for (const auto& k : cases) {
        ctx_holder h;
        const std::vector<int> got = begin_bytes(h.c.get(), k.w, k.h);
        // Four header bytes (the third is the version, the fourth the byte order, 2 for
        // little-endian), then two state records of code 148, a sub-op and one value, then 0, the
        // code of the begin record whose fields follow.
        std::vector<int> want = {129, 132, 34, 2, 148, 32, 0, 148, 33, 1, 0};
        push_le(want, (uint16_t)k.xext, 2);
        push_le(want, (uint16_t)k.yext, 2);
        push_le(want, dbits(k.w), 8);
        push_le(want, dbits(k.h), 8);
        want.insert(want.end(), {10, 20, 30});
        EXPECT_EQ(got, want) << k.w << "x" << k.h;
        EXPECT_EQ(h.c->st.xextent, k.xext);
        EXPECT_EQ(h.c->st.yextent, k.yext);
    }
}

TEST(GphStream, StateRecordsSkipUnchangedValuesUnlessForced)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    gr_begin_graph(c, 0, 0, 0, 0, 0, 6, 4, 0);
    const size_t start = list_bytes(c).size();
    gr_list_begin(&c->list);  // fresh list: count only what follows
    gr_set_rgb(c, GS_LINERGB, 1, 2, 3);
    // This repeat must add nothing to the list, as the value already stands in the state; the same
    // goes for the second gr_pen_change.
    gr_set_rgb(c, GS_LINERGB, 1, 2, 3);
    gr_pen_change(c);
    gr_pen_change(c);
    EXPECT_EQ(list_bytes(c), (std::vector<int>{148, 4, 1, 2, 3, 148, 5}));
    gr_list_begin(&c->list);
    // With force set, the same colour is written again although it has not changed. gr_list_begin
    // is given only the list, so the colour set above is still the current one here.
    c->st.force = 1;
    gr_set_rgb(c, GS_LINERGB, 1, 2, 3);
    c->st.force = 0;
    EXPECT_EQ(list_bytes(c), (std::vector<int>{148, 4, 1, 2, 3}));
    // The begin takes 34 bytes: 4 of header, two 3-byte state records, the code, two 2-byte
    // extents, two doubles and 3 colour bytes.
    EXPECT_EQ(start, 4u + 6u + 1u + 2 + 2 + 8 + 8 + 3);
    // paired brackets write once
    gr_list_begin(&c->list);
    gr_poly_begin(c);
    gr_poly_begin(c);
    gr_poly_end(c);
    gr_poly_end(c);
    EXPECT_EQ(list_bytes(c), (std::vector<int>{59, 60}));
}

TEST(GphStream, TextDashAndFontFields)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    gr_begin_graph(c, 0, 0, 0, 0, 2, 6, 4, 0);
    gr_list_begin(&c->list);
    gr_ctext(c, "0123456789", false);
    // The length is a two-byte field that counts the closing zero, so ten characters give 11, 0.
    std::vector<int> want = {56, 11, 0};
    for (char ch : std::string("0123456789")) want.push_back(ch);
    want.push_back(0);
    EXPECT_EQ(list_bytes(c), want);

    gr_list_begin(&c->list);
    gr_dash solid{};
    // An all-zero dash is still written in full: after 148, 20 come the two bytes of the count and
    // four more zero bytes.
    gr_set_linedash(c, &solid);
    EXPECT_EQ(list_bytes(c), (std::vector<int>{148, 20, 0, 0, 0, 0, 0, 0}));

    // a font name longer than the field is cut at 127 characters when written
    gr_list_begin(&c->list);
    const std::string longname(503, 'f');
    gr_set_textfont(c, longname.c_str());
    const std::vector<int> fb = list_bytes(c);
    // Two bytes of code and sub-op, two of length, then 127 characters and the closing zero. The
    // length field says 128, not the 504 bytes of the uncut name, so a reader takes exactly what
    // was written.
    ASSERT_EQ(fb.size(), 2u + 2 + 128);
    EXPECT_EQ(fb[2] | (fb[3] << 8), 128);
    EXPECT_EQ(std::strlen(c->st.textfont), 127u);
}

TEST(GphStream, CoordinatesReadBackOverTheirRange)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    gr_begin_graph(c, 0, 0, 0, 0, 2, 6, 4, 0);
    gr_list_begin(&c->list);
    // Sixteen bits carry a range that runs from below zero to above 32767, so the reader has to
    // pick the sign. 0xC17F reads as 49535, while -16000 is stored as 0xC180 (65536 - 16000 =
    // 49536) and comes back negative; the switch lies between those two words.
    gr_list_put_short(&c->list, 40000);
    gr_list_put_short(&c->list, -16000);
    gr_list_put_short(&c->list, 0xC17F);
    gr_list_put_short(&c->list, 0xC000);
    ASSERT_FALSE(gr_list_rewind(&c->list));
    EXPECT_EQ(gr_list_read_coord(&c->list), 40000);
    EXPECT_EQ(gr_list_read_coord(&c->list), -16000);
    EXPECT_EQ(gr_list_read_coord(&c->list), 49535);
    EXPECT_EQ(gr_list_read_coord(&c->list), 49152);
    EXPECT_EQ(gr_list_read_byte(&c->list), -1);
    EXPECT_EQ(c->list.status, GL_END);
}

TEST(GphStream, SpilledListReplaysWhole)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    gr_begin_graph(c, 0, 0, 0, 0, 2, 6, 4, 0);
    // The bytes the begin has put in the list so far. The replay below skips this many to reach
    // the first line record.
    const int first = c->list.abs_position;
    // 3000 records of 9 bytes make 27,000 bytes, enough to force a spill. Every record has
    // different coordinates, so a lost, doubled or shifted byte at the border between file and
    // memory shows up in the replay.
    for (int i = 0; i < 3000; i++) gr_line(c, i, i + 1, i + 2, i + 3);  // 9 bytes each
    gr_end(c);
    EXPECT_GT(c->list.spilled, 0);
    ASSERT_FALSE(gr_list_rewind(&c->list));
    for (int i = 0; i < first; i++) gr_list_read_byte(&c->list);
    for (int i = 0; i < 3000; i++) {
        ASSERT_EQ(gr_list_read_byte(&c->list), GR_LINE);
        ASSERT_EQ(gr_list_read_coord(&c->list), i);
        ASSERT_EQ(gr_list_read_coord(&c->list), i + 1);
        ASSERT_EQ(gr_list_read_coord(&c->list), i + 2);
        ASSERT_EQ(gr_list_read_coord(&c->list), i + 3);
    }
    EXPECT_EQ(gr_list_read_byte(&c->list), GR_END);
    // an int appended at length 16,380 spills the 16,380 bytes first
    gr_list_begin(&c->list);
    for (int i = 0; i < 16380; i++) gr_list_put_byte(&c->list, 1);
    // The int is kept whole: the earlier bytes all go to the file and the four new ones are all in
    // memory, so length restarts at 4.
    gr_list_put_int(&c->list, 7);
    EXPECT_EQ(c->list.spilled, 16380);
    EXPECT_EQ(c->list.length, 4);
}

namespace {

// A recorded stream decoded into a second context through a counting callback.
struct counter {
    std::vector<int> codes;
};
// Notes every code it is called with and returns true only for the end record.
bool count_cb(void* data, int code)
{
    static_cast<counter*>(data)->codes.push_back(code);
    return code == GR_END;
}

// Decodes raw stream bytes (attached as the list's memory) into a context.
int decode_bytes(const std::vector<int>& bytes, graph_device_context* into, counter* k)
{
    gr_display_list& l = into->list;
    gr_list_begin(&l);
    for (int b : bytes) gr_list_put_byte(&l, b);
    into->callback = count_cb;
    into->callback_data = k;
    into->st.call_device = 1;
    if (gr_list_rewind(&l)) return -1;
    int rc;
    // Only the code is read here; gr_decode_record takes the rest of the record from the same
    // list. If the bytes run out without an end record, the read gives -1 and the decoder has to
    // turn that into a nonzero result, or this loop would not stop.
    do {
        rc = gr_decode_record(gr_list_read_byte(&l), &l, into);
    } while (rc == 0);
    return rc;
}

}  // namespace

TEST(GphStream, DecodesBothByteOrdersAlike)
{
    // header with byte order 1, then begin, a line, a double state and end, big-endian
    std::vector<int> big = {129, 132, 34, 1, 0, 0x7D, 0x00, 0x53, 0x55};
    auto push_be = [&](uint64_t x, int n) {
        for (int i = n - 1; i >= 0; i--) big.push_back((int)((x >> (8 * i)) & 0xFF));
    };
    push_be(dbits(6.0), 8);
    push_be(dbits(4.0), 8);
    big.insert(big.end(), {1, 2, 3, 48});
    push_be(100, 2);
    push_be(200, 2);
    push_be(40000, 2);
    // The big-endian form of -16000, while 40000 above stays positive: the sign rule for
    // coordinates is the same in both byte orders.
    push_be(0xC180, 2);
    big.insert(big.end(), {148, 17});
    push_be(dbits(2.5), 8);
    big.push_back(15);
    ctx_holder h;
    counter k;
    EXPECT_EQ(decode_bytes(big, h.c.get(), &k), 1);
    EXPECT_EQ(h.c->st.xextent, 32000);
    EXPECT_EQ(h.c->st.yextent, 21333);
    EXPECT_EQ(h.c->st.width, 6.0);
    EXPECT_EQ(h.c->st.background.b, 3);
    EXPECT_EQ(h.c->rec.x2, 40000);
    EXPECT_EQ(h.c->rec.y2, -16000);
    EXPECT_EQ(h.c->st.xbeta, 2.5);
    // One call for each record, in stream order: header, begin, line, state, end.
    EXPECT_EQ(k.codes, (std::vector<int>{129, 0, 48, 148, 15}));
}

TEST(GphStream, VersionsAndDamagedStreams)
{
    // the header and the begin record of a 6 x 4 graph, little-endian
    std::vector<int> head = {129, 132, 34, 2, 0, 0, 125, 85, 83};
    push_le(head, dbits(6.0), 8);
    push_le(head, dbits(4.0), 8);
    head.insert(head.end(), {1, 2, 3});
    const std::vector<int> cut = {129, 132, 34, 2};
    // The expected result sorts the failures: 691 for data that ends early or a count too large
    // for its field, GR_ERR_NOT_GPH for a code that may not stand at that place, 120 for a bad
    // value format, and 1 for a stream that reaches its end record.
    struct {
        // A reference and not a copy, because the loop below compares addresses to tell which
        // start a case uses. With copies that comparison would always be false and the check on
        // the callback codes would be skipped.
        const std::vector<int>& start;
        // Text lengths in these bytes are little-endian and count the closing zero: 0xF9, 0x01 is
        // 505, and the six of '%', '9', '.', '2', 'f', 0 are announced as 6, 0.
        std::vector<int> rest;
        int rc;
        const char* what;
    } cases[] = {
        {cut, {}, 691, "no end record"},
        {head, {15}, 1, "an empty graph"},
        {head, {20}, GR_ERR_NOT_GPH, "an unused opcode"},
        {head, {48, 1}, 691, "cut short inside a record"},
        {head, {56, 0xF9, 0x01}, 691, "a text longer than its field"},
        {head, {148, 20, 30, 0}, 691, "a dash count beyond its values"},
        {head, {148, 31, 0xFF, 0x00}, 691, "a font longer than its field"},
        {head, {148, 34, 148, 99, 15}, 1, "reserved and unknown sub-ops"},
        // records that draw before the begin record: no graph stream
        {cut, {48, 0, 0, 0, 0, 1, 0, 1, 0, 15}, GR_ERR_NOT_GPH, "a line before the begin"},
        {cut, {148, 32, 1, 55, 15}, GR_ERR_NOT_GPH, "a point after a state record"},
        {cut, {255, 68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15},
         GR_ERR_NOT_GPH, "a curve after a byte of no record kind"},
        {cut, {144, 145, 15}, GR_ERR_NOT_GPH, "a path bracket"},
        {cut, {148, 32, 1, 53, 0, 0, 0, 0, 54, 15}, 1, "state, sleep and update records"},
        // value formats are checked as the language checks them
        {head, {152, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, '%', '8', '7', '2', 'f', 0, 15}, 120,
         "a format wider than any"},
        {head, {152, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, '%', 'q', 0, 15}, 120, "no format"},
        {head, {152, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, '%', '9', '.', '2', 'f', 0, 15}, 1,
         "a valid format"},
        {head, {152, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, '%', 's', 0, 15}, 1,
         "the format gdi gives a string variable by default"},
    };
    for (const auto& k : cases) {
        ctx_holder h;
        counter cnt;
        std::vector<int> bytes = k.start;
        bytes.insert(bytes.end(), k.rest.begin(), k.rest.end());
        EXPECT_EQ(decode_bytes(bytes, h.c.get(), &cnt), k.rc) << k.what;
        if (k.rc == GR_ERR_NOT_GPH && &k.start == &cut) {  // nothing reached the renderer
            // Header and state codes are let through by name; any other code from GR_LINE to
            // GR_EXTSCATTERLABEL would mean that drawing was passed on before a begin record.
            for (int code : cnt.codes)
                EXPECT_TRUE(code < GR_LINE || code > GR_EXTSCATTERLABEL || code == GR_HEADER ||
                            code == GR_STATE)
                    << k.what << ": " << code;
        }
    }
    // The third byte is the version and alone decides among the old, updated and newer errors; 33
    // and 0 are accepted. A wrong second byte is refused although the version is a good one.
    struct {
        std::vector<int> bytes;
        int rc;
    } headers[] = {
        {{129, 132, 33, 2, 15}, 1},
        {{129, 132, 0, 2, 15}, 1},
        {{129, 132, 9, 2, 15}, GR_ERR_OLD},
        {{129, 132, 40, 2, 15}, GR_ERR_UPDATED},
        {{129, 132, 200, 2, 15}, GR_ERR_NEWER},
        {{129, 131, 34, 2, 15}, GR_ERR_NOT_GPH},
    };
    for (const auto& k : headers) {
        ctx_holder h;
        counter cnt;
        EXPECT_EQ(decode_bytes(k.bytes, h.c.get(), &cnt), k.rc) << k.bytes[2];
    }
    // The messages go to standard output, so the capture has to start before the first call and be
    // collected after the last. The return value is mapped as well: 691 becomes 692, the newer and
    // not-gph errors both become 610, and 120 stays as it is.
    testing::internal::CaptureStdout();
    EXPECT_EQ(gr_gph_error(nullptr, 691), 692);
    EXPECT_EQ(gr_gph_error(nullptr, GR_ERR_NEWER), 610);
    EXPECT_EQ(gr_gph_error(nullptr, GR_ERR_NOT_GPH), 610);
    EXPECT_EQ(gr_gph_error(nullptr, 120), 120);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("graph not Orvex gph as-is format"), std::string::npos) << said;
    EXPECT_NE(said.find("invalid %format"), std::string::npos) << said;
}

TEST(GphStream, ReplayThroughAnotherRendererMatchesLiveDrawing)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    counter live;
    // The callback is installed before the begin, so the live run sees the codes from the header
    // on, just as the replay will.
    c->callback = count_cb;
    c->callback_data = &live;
    gr_begin_graph(c, 0, 0, 0, 0, 2, 6, 4, 0);
    const int32_t pts[6] = {1, 2, 3, 4, 5, 6};
    gr_moveto(c, 10, 10);
    gr_curveto(c, pts, false);
    gr_curveto(c, pts, true);
    gr_set_double(c, GS_TEXTSIZE, 9);
    gr_text_change(c);
    gr_end(c);
    counter again;
    EXPECT_EQ(gr_replay(c, count_cb, &again), 0);
    ASSERT_GE(again.codes.size(), 2u);
    EXPECT_EQ(again.codes.front(), GR_CODE_START);
    EXPECT_EQ(again.codes.back(), GR_CODE_FINISH);
    // The replay wraps the recorded codes in a start and a finish code that live drawing does not
    // send. Both are cut off before comparing, which is why the size must be at least 2.
    std::vector<int> inner(again.codes.begin() + 1, again.codes.end() - 1);
    EXPECT_EQ(inner, live.codes);
    // The fifth value of pts, still in the record fields after the replay has decoded the curves
    // again.
    EXPECT_EQ(c->rec.x4, 5);
    EXPECT_EQ(c->st.textsize, 9);
}

TEST(GrTransform, LogarithmsAndDistances)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    // Transform 2 takes the natural logarithm, so e maps to 1.
    c->st.xtransform = 2;
    EXPECT_NEAR(gr_user_to_device_x(std::exp(1.0), c), 1.0, 1e-12);
    // Zero and negative values have no logarithm; they give this fixed number instead of an
    // infinity or NaN.
    EXPECT_EQ(gr_user_to_device_x(0, c), -749.5);
    EXPECT_EQ(gr_user_to_device_x(-5, c), -749.5);
    c->st.ytransform = 1;
    c->st.yalpha = 10;
    c->st.ybeta = 2;
    // Transform 1 is linear, with alpha as the offset and beta as the factor: 10 + 2 * 3 = 16.
    EXPECT_EQ(gr_user_to_device_y(3, c), 16);
}

TEST(GrTransform, DashPatternsFromLineStrings)
{
    // The values are running positions, not lengths. "-" draws from 0 to 900 and leaves a gap up
    // to 1300; the closing 0 is v[count]. In "-." the dash ends at 900, the dot runs from 1275 to
    // 1425 and the pattern repeats at 1800. A count of 0 means no pattern, which is also the
    // result when one character of the string is unknown.
    struct {
        const char* text;
        std::vector<int> values;  // count, then the values
    } cases[] = {
        {"-", {3, 0, 900, 1300, 0}},
        {"_", {3, 0, 2400, 3000, 0}},
        {".", {3, 0, 150, 500, 0}},
        {"-.", {5, 0, 900, 1275, 1425, 1800, 0}},
        {"l-", {5, 0, 3000, 3200, 4100, 4300, 0}},
        {"-#", {3, 0, 900, 1600, 0}},
        {"l", {0, 0}},
        {"", {0, 0}},
        {"-?", {0, 0}},
    };
    for (const auto& k : cases) {
        gr_dash d;
        gr_dash_pattern(&d, k.text);
        std::vector<int> got = {d.count};
        // The loop includes v[count], so the closing 0 is compared too.
        for (int i = 0; i <= std::max(d.count, 0) && i < GR_DASH_VALUES; i++) got.push_back(d.v[i]);
        if (d.count == 0) got.resize(2);
        EXPECT_EQ(got, k.values) << k.text;
    }
    gr_dash many;
    gr_dash_pattern(&many, "..........");
    // Strictly below, so that v[count] still lies inside the array however long the string is.
    EXPECT_LT(many.count, GR_DASH_VALUES);
}

namespace {
// Global because piece_cb ignores its data pointer; a test has to clear it before drawing.
std::vector<std::vector<int>> g_pieces;
void piece_cb(void*, int x1, int y1, int x2, int y2) { g_pieces.push_back({x1, y1, x2, y2}); }
void noop_cb(void*, int, int) {}
}  // namespace

TEST(GrTransform, DashedLineKeepsItsPlaceInThePattern)
{
    gr_dash d;
    gr_dash_pattern(&d, "-");
    gr_dash_state st;
    gr_dash_setup(&st, 65000, &d, 0, 65000);  // grid scale 1
    st.line = piece_cb;
    st.move = st.draw = noop_cb;
    g_pieces.clear();
    // The first call only sets the starting point and yields no piece.
    gr_dashed_line_to(&st, 0, 0);       // (y, x)
    gr_dashed_line_to(&st, 0, 1300);
    ASSERT_EQ(g_pieces.size(), 1u);
    EXPECT_EQ(g_pieces[0], (std::vector<int>{0, 0, 900, 0}));
    // The first segment used up one whole period of 1300, so a new dash starts at x = 1300 and
    // ends at 2200. The remaining 300 units fall in the gap and draw nothing. Restarting the
    // pattern per segment would give the same picture here only because the joint lies on a period
    // border.
    gr_dashed_line_to(&st, 0, 2500);
    ASSERT_EQ(g_pieces.size(), 2u);
    EXPECT_EQ(g_pieces[1], (std::vector<int>{1300, 0, 2200, 0}));
}

TEST(GrTransform, JitterSeedsAndColourModes)
{
    int32_t state = 12345;
    double x = 100, y = 100;
    // An amount of 0 must leave the seed alone as well as the point. The y pointer comes first in
    // the argument list and x last.
    gr_jitter(&y, 0, 1000, 0, 1000, 0, &state, &x);
    EXPECT_EQ(state, 12345);
    EXPECT_EQ(x, 100);
    gr_jitter(&y, 1000, 0, 1000, 0, 50, &state, &x);  // bounds high-to-low
    EXPECT_NE(state, 12345);
    // The amount is a diameter: 50 moves the point at most 25 in any direction. The small margin
    // absorbs rounding.
    EXPECT_LE(std::hypot(x - 100, y - 100), 25.0 + 1e-9);
    // The point enters far outside these bounds and the amount is much larger than them, yet the
    // result has to lie within 0 to 10.
    gr_jitter(&y, 0, 10, 0, 10, 5000, &state, &x);
    EXPECT_TRUE(x >= 0 && x <= 10 && y >= 0 && y <= 10);

    gr_random_pattern_reset();
    const int a = gr_random_pattern(), b = gr_random_pattern();
    EXPECT_NE(a, b);
    for (int v : {a, b}) {
        EXPECT_EQ(v % 2, 1);
        EXPECT_GE(v, 10001);
        EXPECT_LE(v, 999999);
    }

    ctx_holder h;
    int r = 255, g = 0, b2 = 0;
    gr_colour_mode(3, h.c.get(), &r, &g, &b2);
    // Mode 3 turns colour to grey by weight: pure red at 255 comes out at 76, about 0.3 of it.
    EXPECT_EQ(r, 76);
    r = 10, g = 200, b2 = 30;
    gr_colour_mode(4, h.c.get(), &r, &g, &b2);
    EXPECT_EQ(g, 200);
    h.c->st.naturally_white = 2;
    r = 10, g = 200, b2 = 30;
    gr_colour_mode(4, h.c.get(), &r, &g, &b2);
    // With naturally_white at 2 the same input is inverted: 255 - 200 = 55, taken from green, the
    // largest component, and stored in blue too. The three variables are both input and output, so
    // they are set again before each call.
    EXPECT_EQ(b2, 55);
    r = 10, g = 200, b2 = 30;
    gr_colour_mode(1, h.c.get(), &r, &g, &b2);
    EXPECT_EQ(r, 10);
}

TEST(GrPrims, ArrowWithCoincidentEndsPointsDown)
{
    ctx_holder h;
    graph_device_context* c = h.c.get();
    gr_begin_graph(c, 0, 0, 0, 0, 2, 6, 4, 0);
    c->st.arrowfill = 0;
    c->st.arrowline = 2;
    gr_list_begin(&c->list);
    // Start and end are the same point, so the line gives no direction for the head and a fixed
    // one has to be used.
    gr_line_arrow(c, 1000, 1000, 1000, 1000);
    const std::vector<int> b = list_bytes(c);
    // move, line, then the head: move tip, wing (tip.x - W/4, tip.y - L), back, wing, close
    auto coord = [&](size_t at) { return (int16_t)(b[at] | (b[at + 1] << 8)); };
    // Seven records of one code byte and two coordinates each. The first two are the line itself,
    // so the head starts at offset 10 and its first wing at 15.
    ASSERT_GE(b.size(), 5u * 7);
    EXPECT_EQ(b[10], GR_MOVETO);
    EXPECT_EQ(coord(11), 1000);
    EXPECT_EQ(coord(13), 1000);
    EXPECT_EQ(b[15], GR_LINETO);
    EXPECT_EQ(coord(16), 1000 - 50);
    EXPECT_EQ(coord(18), 1000 - 800);
}

// The recording file of an old-style graph: the bytes written reach it, and
// a write that fails drops the new file, keeps the one it was to replace and
// gives 693 at the end.
TEST(GphRecording, WritesReachTheFileAndAFailedWriteKeepsTheOldFile)
{
    // A writable array, since mkdtemp fills in the X characters in place.
    char tmpl[] = "/tmp/orvex_gphrec_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string good = dir + "/good.gph", bad = dir + "/bad.gph";
    struct {
        const std::string* name;
        bool fail;  // every write fails
        int rc;
    } cases[] = {{&good, false, 0}, {&bad, true, 693}};
    for (const auto& k : cases) {
        const int made = open(k.name->c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(made, 0);
        ASSERT_EQ(write(made, "old", 3), 3);
        close(made);
        ASSERT_EQ(gr_rec_open_file(k.name->c_str(), 1, 0), 0);
        ASSERT_GE(gph_record_file.fd, 0);
        // Armed only after the open has succeeded, so the fault hits the recorded bytes and not
        // the opening.
        if (k.fail) plat_fault_arm(PLAT_FAULT_WRITE, 1, 1);
        gr_rec_start();
        gr_rec_byte(129);
        gr_rec_short(0x1234);
        gr_rec_int(7);
        gr_rec_double(1.5);
        gr_rec_flush();
        // The fault is gone before the close, so 693 can only come from a failure remembered from
        // the earlier writes.
        plat_fault_clear();
        EXPECT_EQ(gr_rec_close_file(), k.rc) << *k.name;
        EXPECT_EQ(gph_record_file.fd, -1);
        EXPECT_EQ(gph_record_file.open, 0);
        struct stat st;
        ASSERT_EQ(stat(k.name->c_str(), &st), 0) << *k.name;
        // On success the file holds the 15 recorded bytes in place of "old"; after the failure it
        // still has its 3 old bytes.
        EXPECT_EQ(st.st_size, k.rc == 0 ? 1 + 2 + 4 + 8 : 3) << *k.name;
        std::remove(k.name->c_str());
    }
    EXPECT_EQ(rmdir(dir.c_str()), 0);  // no temporary file is left
}
