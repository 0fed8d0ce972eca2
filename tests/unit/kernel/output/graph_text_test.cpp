// Graph text: entity names and codes under both character sets, the conversion of
// texts, and widths from the tables and from rendered runs.
#include <gtest/gtest.h>

#include <string>

#include "kernel/output/graph_text.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

struct CharsetGuard {
    int saved = out_charset();
    uint8_t saved_ext = g_set.graphexttext;
    ~CharsetGuard()
    {
        out_set_charset(saved);
        g_set.graphexttext = saved_ext;
    }
};

std::string convert(const std::string& text)
{
    char buf[GT_BUF_BYTES];
    out_qmrk_to_graph_text(text.c_str(), buf);
    return buf;
}

TEST(GraphText, CodesOfNamesUnderBothCharsets)
{
    CharsetGuard guard;
    struct row { const char* name; int latin1; int mac; };
    const row rows[] = {
        {"e'", 233, 142},   {"A:", 196, 128},  {"ss", 223, 167}, {"Y'", 221, 'Y'},
        {"y'", 253, 'y'},   {"C=", 128, 'E'},  {"L-", 163, 163}, {"r?", 191, 192},
        {"0x41", 'A', 'A'}, {"0xfF", 255, 255}, {"65", 'A', 'A'}, {"255", 255, 255},
        {"TT", '-', '-'},   {"BT", '-', '-'},  {"LT", '|', '|'}, {"RT", '|', '|'},
        {"TLC", '+', '+'},  {"BRC", '+', '+'}, {"'g", '`', '`'}, {"-(", '{', '{'},
        {")-", '}', '}'},   {"$|", '$', '$'},  {"S|", '$', '$'},
        // no entity
        {"0x4", 0, 0},      {"0x041", 0, 0},   {"256", 0, 0},    {"0", 0, 0},
        {"0x00", 0, 0},     {"E'G", 0, 0},     {"tt", 0, 0},     {"", 0, 0},
    };
    for (const row& r : rows) {
        out_set_charset(0);
        EXPECT_EQ(out_graph_char_code(r.name), r.latin1) << r.name << " latin1";
        out_set_charset(1);
        EXPECT_EQ(out_graph_char_code(r.name), r.mac) << r.name << " mac";
    }
}

TEST(GraphText, ConversionReplacesOnlyWholeEntities)
{
    CharsetGuard guard;
    out_set_charset(0);
    struct row { const char* in; const char* out; };
    const row rows[] = {
        {"caf{c e'}", "caf\xe9"},
        {"{c TT}{c TT} {c |}", "-- |"},
        {"{c   e'  }x", "\xe9x"},            // blanks around the name are dropped
        {"{c }", "{c }"},                     // empty name
        {"{c    }", "{c    }"},
        {"{c e'", "{c e'"},                   // no closing brace
        {"{c {c e'}}", "{c \xe9}"},           // a brace inside the name
        {"{c abcdefghijkl}", "{c abcdefghijkl}"},  // 12 characters
        {"{c nosuch}", "{c nosuch}"},
        {"{C e'}", "{C e'}"},
        {"{c 0x41}{c 0x4}", "A{c 0x4}"},
    };
    for (const row& r : rows) EXPECT_EQ(convert(r.in), r.out) << r.in;

    unsigned char c = 0;
    const char* text = "{c e'}rest";
    EXPECT_EQ(out_graph_char_entity(text, &c), text + 5);
    EXPECT_EQ(c, 233);
    EXPECT_EQ(out_graph_char_entity("{c}", &c), nullptr);
}

TEST(GraphText, ConversionStopsAt504Characters)
{
    std::string long_text(600, 'x');
    EXPECT_EQ(convert(long_text).size(), (size_t)GT_TEXT_MAX);
    // An entity that would be the 505th character is not taken.
    std::string edge = std::string(GT_TEXT_MAX, 'y') + "{c e'}";
    EXPECT_EQ(convert(edge), std::string(GT_TEXT_MAX, 'y'));
}

TEST(GraphText, TableWidths)
{
    CharsetGuard guard;
    g_set.graphexttext = 0;
    out_set_charset(0);
    struct row { const char* text; double width; };
    const row rows[] = {
        {"ii", 46}, {" ", 29}, {"0123456789", 540}, {"A", 65}, {"M", 80}, {"W", 95},
        {"r", 33},  {".", 29}, {"", 0},
        // an entity counts as the one character it stands for
        {"{c e'}", 56}, {"{c TT}", 33},
    };
    for (const row& r : rows) EXPECT_DOUBLE_EQ(out_graph_text_width(r.text), r.width) << r.text;
    EXPECT_EQ(out_graph_char_width(0), 0);
    EXPECT_EQ(out_graph_char_width(1), GT_NO_GLYPH);
    EXPECT_EQ(out_graph_char_width(129), GT_NO_GLYPH);  // no glyph in Windows-1252
    out_set_charset(1);
    EXPECT_EQ(out_graph_char_width(142), out_graph_char_width('e'));  // e' in Mac OS Roman
    EXPECT_EQ(out_graph_char_width(129), out_graph_char_width('A'));  // A ring
}

TEST(GraphText, RenderedWidthFollowsRuns)
{
    CharsetGuard guard;
    out_set_charset(0);
    g_set.graphexttext = 1;
    // Plain text measures as the tables do; directives take no room.
    EXPECT_DOUBLE_EQ(out_graph_text_width("ii"), 46);
    EXPECT_DOUBLE_EQ(out_graph_text_width("{bf:ii}"), 46);
    // Superscripts and subscripts are drawn at 0.583 of the height.
    EXPECT_NEAR(out_graph_text_width("i{sup:ii}"), 23 + 46 * 0.583, 1e-9);
    EXPECT_NEAR(out_graph_text_width("{sub:M}"), 80 * 0.583, 1e-9);
    // Line-drawing characters are measured as their ASCII stand-ins.
    EXPECT_DOUBLE_EQ(out_graph_text_width("{c TT}{c LT}"),
                     out_graph_char_width('-') + out_graph_char_width('|'));
}

}  // namespace
