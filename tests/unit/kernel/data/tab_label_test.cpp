/*
 * Checks how a label text is cut into pieces of limited width. The same cutting is reached three
 * ways: fetching the nth piece into a buffer, walking the pieces with a cursor, and counting them.
 * Two helpers turn the first two into plain strings, so each table of cases can compare whole
 * results at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/tab_label.h"

namespace {

std::string piece(const char* text, int n, int width)
{
    char buf[128];
    int len = tab_label_piece(buf, (int)sizeof buf, text, n, width);
    return len < 0 ? "<none>" : std::string(buf, (size_t)len);
}

TEST(TabLabelPiece, BreaksAtBlanksWithinWidth)
{
    struct Case {
        const char* text;
        int n, width;
        const char* want;
    } cases[] = {
        {"Census data of the year 1980", 1, 12, "Census data"},
        {"Census data of the year 1980", 2, 12, "of the year"},
        {"Census data of the year 1980", 3, 12, "1980"},
        {"Census data of the year 1980", 4, 12, "<none>"},
        {"  leading   blanks  ", 1, 20, "leading   blanks"},
        {"averyveryverylongword tail", 1, 8, "averyver"},
        {"averyveryverylongword tail", 2, 8, "yverylon"},
        {"", 1, 10, "<none>"},
        {"exact", 1, 5, "exact"},
        {"a b c", 0, 10, "<none>"},
        // Widths count characters: a UTF-8 letter is one, and is never split.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 ab", 1, 6, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2, 5, "\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(piece(c.text, c.n, c.width), c.want) << c.text << " " << c.n;
}

// All pieces of a text by tab_label_next, joined by '|'.
std::string pieces(const char* text, int w, int hard)
{
    // The cursor starts at offset 0 and a length of 0 ends the walk. Its start field is a byte
    // offset into the original text, so the pieces are read from there and not from a copy.
    tab_label_cursor cur = {text, 0, 0};
    std::string out;
    while (int len = tab_label_next(w, &cur, hard)) {
        if (!out.empty()) out += '|';
        out.append(text + cur.start, (size_t)len);
    }
    return out;
}

TEST(TabLabelNext, PiecesWithAndWithoutHardCuts)
{
    struct Case {
        const char* text;
        int w, hard;
        const char* want;
    } cases[] = {
        {"a b c", 10, 1, "a b c"},
        {"abcdefghijklmno", 10, 1, "abcdefghij|klmno"},
        {"abcdefghijklmno", 10, 0, "abcdefghijklmno"},
        {"abcdefghijklmno xy", 10, 0, "abcdefghijklmno|xy"},
        // The blank exactly at offset w ends the piece before it.
        {"abcde fghij klm", 5, 1, "abcde|fghij|klm"},
        // The rest of the text fits: it is the piece, trailing blanks kept.
        {"ab  ", 10, 1, "ab  "},
        {"one two   three", 9, 1, "one two|three"},
        {"", 5, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pieces(c.text, c.w, c.hard), c.want) << c.text;
}

TEST(TabLabelPiece, PieceLongerThanTheBufferEndsAtAWholeCharacter)
{
    // Five bytes fit beside the terminator. Two letters take 4 and a third would need 6, so 4 is
    // returned although the width allowed four letters.
    char buf[6];
    EXPECT_EQ(tab_label_piece(buf, (int)sizeof buf, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 1, 4), 4);
    EXPECT_STREQ(buf, "\xc3\xa9\xc3\xa9");
}

TEST(TabLabelCount, CountsPiecesAndOneForEmpty)
{
    // Eight two-byte letters at width 5 make pieces of 5 and 3. The empty text counts as one,
    // although asking for its first piece finds none.
    EXPECT_EQ(tab_label_count("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5), 2);
    EXPECT_EQ(tab_label_count("", 10), 1);
    EXPECT_EQ(tab_label_count("a b c", 10), 1);
    EXPECT_EQ(tab_label_count("abcdefghijklmno", 10), 2);
    EXPECT_EQ(tab_label_count("Census data of the year 1980", 12), 3);
}

}  // namespace
