// Line records: the byte layout of built records and the readers of stored ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/output/line_record.h"
#include "kernel/output/output.h"

namespace {

// Keeps a copy of the last finished record.
int32_t keep_last(void* data, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE) memcpy(data, rec, rec->total_length);
    return 0;
}

struct Records : ::testing::Test {
    output_context* ctx = nullptr;
    line_record rec;
    void SetUp() override
    {
        ctx = out_ctx_create(0);
        ctx->sink = keep_last;
        ctx->sink_data = &rec;
        memset(&rec, 0xAB, sizeof rec);
    }
    void TearDown() override { out_ctx_close(ctx); }
    void w(const std::string& s) { out_ctx_write_qmrk(ctx, s.data(), (int)s.size()); }
    int u16(int off) const { return out_u16_at((const uint8_t*)&rec + off); }
};

TEST_F(Records, EmptyLineLayout)
{
    w("\n");
    EXPECT_EQ(u16(2), 15);
    EXPECT_EQ(u16(4), 16);
    EXPECT_EQ(u16(6), 17);
    EXPECT_EQ(u16(8), 24);
    EXPECT_EQ(rec.total_length, 33);
    const uint8_t* b = (const uint8_t*)&rec;
    EXPECT_EQ(b[12], 0);  // no links
    EXPECT_EQ(b[13], 0);
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[15], 0);  // empty marker list
    EXPECT_EQ(b[16], 0);  // empty face list
    EXPECT_EQ(b[17], 0);  // the text's NUL
    EXPECT_EQ(u16(24), 0);  // one run
    EXPECT_EQ(u16(26), 0);
    EXPECT_EQ(u16(28), OUT_COL_TEXT);
    EXPECT_EQ(u16(30), 0);  // end column
    EXPECT_EQ(out_rec_length(&rec), 0);
}

TEST_F(Records, LinkRunsAndTextOffsets)
{
    w("ab{help xy:cd}{res}e\n");
    // Link list: count 1, entry (2, 4, 12, 3, "xy\0"), two zeros = 10 bytes.
    EXPECT_EQ(u16(2), 22);
    EXPECT_EQ(u16(6), 24);
    EXPECT_EQ(u16(8), 32);  // (24 + 5) rounded down to 8, plus 8
    EXPECT_EQ(rec.total_length, 32 + 4 * 2 + 9);
    EXPECT_EQ(std::string(out_rec_text(&rec)), "abcde");
    int idx;
    const uint8_t* e = out_line_link_at(out_rec_links(&rec), &idx, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(e[2], 12);
    EXPECT_STREQ((const char*)e + 4, "xy");
    EXPECT_EQ(out_line_link_at(out_rec_links(&rec), &idx, 4), nullptr);
    EXPECT_EQ(idx, -1);
    uint16_t st;
    EXPECT_EQ(out_line_style_at(&st, out_rec_runs(&rec), 0), 2);
    EXPECT_EQ(st, OUT_COL_TEXT);
    EXPECT_EQ(out_line_style_at(&st, out_rec_runs(&rec), 2), 4);
    EXPECT_EQ(st, OUT_COL_LINK);
    EXPECT_EQ(out_line_style_at(&st, out_rec_runs(&rec), 4), 5);
    EXPECT_EQ(st, OUT_COL_RESULT);
    EXPECT_EQ(out_line_style_at(&st, out_rec_runs(&rec), 5), 0);  // the end column
    EXPECT_EQ(st, 0);
}

TEST_F(Records, LongLineStoresZeroLengthByte)
{
    ctx->width = 255;
    w(std::string(255, 'z') + "\n");
    EXPECT_EQ(((const uint8_t*)&rec)[11], 0);
    EXPECT_EQ(out_rec_length(&rec), 255);
}

// Columns count characters: runs, links and the length byte of a line of UTF-8
// letters count each letter once, the text holds its bytes, and a long line
// wraps after the width's characters, never inside one.
TEST_F(Records, Utf8LettersTakeOneColumnEach)
{
    const std::string e = "\xC3\xA9";
    w(e + "{res}" + e + "{help z:" + e + "}x\n");
    EXPECT_EQ(out_rec_length(&rec), 4);
    EXPECT_EQ(out_rec_bytes(&rec), 7);
    EXPECT_EQ(std::string(out_rec_text(&rec)), e + e + e + "x");
    uint16_t st;
    EXPECT_EQ(out_line_style_at(&st, out_rec_runs(&rec), 1), 2);
    EXPECT_EQ(st, OUT_COL_RESULT);
    int idx;
    const uint8_t* link = out_line_link_at(out_rec_links(&rec), &idx, 2);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link[0], 2);
    EXPECT_EQ(link[1], 3);
    const out_byte_span span = out_rec_span(&rec, 1, 3);
    EXPECT_EQ(span.at, 2);
    EXPECT_EQ(span.n, 4);

    ctx->width = 255;
    std::string line;
    for (int i = 0; i < 255; i++) line += e;
    w(line + "\n");
    EXPECT_EQ(((const uint8_t*)&rec)[11], 0);
    EXPECT_EQ(out_rec_length(&rec), 255);
    EXPECT_EQ(out_rec_bytes(&rec), 510);

    ctx->width = 10;
    w(std::string("\xE2\x82\xAC") + line.substr(0, 2 * 11));  // 12 letters: 10 and "> " 2
    w("\n");
    EXPECT_EQ(out_rec_length(&rec), 4);
    EXPECT_EQ(std::string(out_rec_text(&rec)), "> " + e + e);
}

TEST_F(Records, DrawingRunsTurnIntoAscii)
{
    w("x{c TLC}{c -}{c TRC}{c LT}{c +}{c |}y\n");
    EXPECT_TRUE(out_line_has_drawing(out_rec_runs(&rec)));
    char text[16];
    strcpy(text, out_rec_text(&rec));
    out_line_ascii_glyphs(out_rec_runs(&rec), text, (int)strlen(text));
    EXPECT_STREQ(text, "x+-+|+|y");
    w("\x01 plain\n");  // codes outside a drawing run stay
    EXPECT_FALSE(out_line_has_drawing(out_rec_runs(&rec)));
}

TEST(RecordLists, NamesAndNextName)
{
    const char list[] = "intro\0\f\0\0";
    EXPECT_TRUE(out_str_in_list(list, "intro"));
    EXPECT_FALSE(out_str_in_list(list, "intr"));
    EXPECT_FALSE(out_str_in_list(list, ""));
    EXPECT_TRUE(out_markers_has_newpage(list));
    EXPECT_FALSE(out_markers_has_newpage("x\0"));
    char name[16];
    const char* p = out_list_next(list, name);
    EXPECT_STREQ(name, "intro");
    p = out_list_next(p, name);
    EXPECT_STREQ(name, "\f");
    const char* end = out_list_next(p, name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(end, p);
}

}  // namespace
