// Value-label store: sorted insertion, labelable values, limits, deletion,
// lookups, ranges, next free value, listing and writing, damaged blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vlab_entries.h"
#include "kernel/data/vlab.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class VlabTest : public DataTest {
protected:
    // Adds (x, text) the way callers do: check, search, insert at the point.
    vlab_block* define(const char* name, double x, const char* text)
    {
        vlab_block* b = vlab_find(name);
        if (!b) b = vlab_new_block(name, 0, 0);
        EXPECT_EQ(vlab_check_value(1, x), 0);
        int r = vlab_find_value(b, nullptr, 0, x);
        EXPECT_LT(r, 0);
        return vlab_insert(b, -r - 1, text, x);
    }

    // Gives the values in stored order, decoded from their integer codes. An unknown label yields
    // an empty list.
    std::vector<double> values(const char* name)
    {
        std::vector<double> out;
        vlab_block* b = vlab_find(name);
        for (int i = 0; b && i < b->n; i++) out.push_back(vlab_value_of_code(vlab_values(b)[i]));
        return out;
    }

    // Copies by length, because the area holds several texts with a zero byte after each. The
    // label must exist, since the block is used without a check.
    std::string text_area(const char* name)
    {
        vlab_block* b = vlab_find(name);
        return std::string(vlab_text_area(b), (size_t)b->textlen);
    }
};

TEST_F(VlabTest, InsertionKeepsValuesSortedAndTextsInInsertionOrder)
{
    // The order of insertion differs from the sorted order on purpose. Missing values have codes
    // above those of the ordinary integers, so .b sorts last although it is added before 2.
    define("lab", 3, "three");
    define("lab", 1, "one");
    define("lab", missing_ext('b'), "bee");
    ChangeLog log;
    vlab_block* b = define("lab", 2, "two");
    EXPECT_EQ(log.heard(), chg_bits({CHG_VALUE_LABELS}));
    EXPECT_STREQ(log.last[CHG_VALUE_LABELS].name, "lab");
    EXPECT_EQ(vlab_error, 0);
    EXPECT_EQ(values("lab"), (std::vector<double>{1, 2, 3, missing_ext('b')}));
    EXPECT_EQ(text_area("lab"), std::string("three\0one\0bee\0two\0", 18));
    // 8 bytes of header, then an offset and a value of 4 bytes each for four entries, then 18
    // bytes of text: 58 in all. The text is 6 + 4 + 4 + 4 with the terminators.
    EXPECT_EQ(nobj_head(b)->size, 8 + 8 * 4 + 18);
    EXPECT_EQ(nobj_head(b)->value, 8 + 8 * 4 + 18);
    char buf[64];
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 2), 1);
    EXPECT_STREQ(buf, "two");
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, missing_ext('b')), 3);
    EXPECT_STREQ(buf, "bee");
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 2.5), 1);  // the search truncates
    // 4 belongs before .b at position 3, hence -4. An absent block answers -1, as if the first
    // entry were to go in at position 0.
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 4), -4);
    EXPECT_EQ(vlab_find_value(b, nullptr, 0, 0), -1);
    EXPECT_EQ(vlab_find_value(b, nullptr, 0, 10), -4);
    EXPECT_EQ(vlab_find_value(nullptr, nullptr, 0, 1), -1);
    EXPECT_EQ(vlab_entries("lab"), 4);
    // An unknown label gives -1, which keeps it apart from a label that exists with no entries and
    // gives 0.
    EXPECT_EQ(vlab_entries("nolabel"), -1);
    EXPECT_EQ(vlab_entries(""), -1);
}

TEST_F(VlabTest, OnlyIntegersInRangeAndExtendedMissingValuesAreLabelable)
{
    // The accepted limits are tried together with their first refused neighbours: -2147483647
    // against -2147483648, and 2147483620 against 2147483621. The codes above that range are
    // needed for missing values.
    struct { double x; int rc; const char* msg; } cases[] = {
        {-2147483647.0, 0, nullptr},
        {2147483620.0, 0, nullptr},
        {missing_ext('a'), 0, nullptr},
        {missing_ext('z'), 0, nullptr},
        {0, 0, nullptr},
        {MISSING_DOT, 198, "may not label ."},
        {0.5, 198, "may not label .5"},
        {-2147483648.0, 198, "may not label -2147483648"},
        {2147483621.0, 198, "may not label 2147483621"},
        {-1.25, 198, "may not label -1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(vlab_check_value(1, c.x), c.rc);
        EXPECT_EQ(take(), c.msg ? Lines{c.msg} : Lines{});
        // With the first argument 0 the verdict is the same but nothing is printed.
        EXPECT_EQ(vlab_check_value(0, c.x), c.rc);
        EXPECT_EQ(take(), Lines{});
    }
    // The letters .a to .z take consecutive codes ending at 2147483647, which puts .c at
    // 2147483624. The conversion itself refuses nothing: it cuts -3.7 to -3 and turns a number too
    // large into the code of the plain missing value, so vlab_check_value has to be asked first.
    EXPECT_EQ(vlab_code_of(missing_ext('c')), 2147483624);
    EXPECT_EQ(vlab_code_of(-3.7), -3);
    EXPECT_EQ(vlab_code_of(3e9), VLAB_CODE_DOT);
    EXPECT_EQ(vlab_value_of_code(2147483647), missing_ext('z'));
}

TEST_F(VlabTest, AFullLabelRefusesAnotherEntryAndStaysUnchanged)
{
    // Built in one piece: 65,536 entries of one-character texts.
    const int n = VLAB_MAX_ENTRIES;
    // The last argument is the size of the text area: each text is one letter and a terminator, so
    // entry i begins at byte 2 * i. Filling the arrays directly avoids 65,536 separate insertions.
    vlab_block* b = vlab_new_block("big", n, 2 * n);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < n; i++) {
        vlab_offsets(b)[i] = 2 * i;
        vlab_values(b)[i] = i;
        vlab_text_area(b)[2 * i] = 'x';
        vlab_text_area(b)[2 * i + 1] = '\0';
    }
    ASSERT_TRUE(vlab_valid(b));
    // Position and value would both be right for an append, so the number of entries is the one
    // reason for the refusal. The name still leads to the same block afterwards, and its count is
    // unchanged.
    EXPECT_EQ(vlab_insert(b, n, "more", n), nullptr);
    EXPECT_EQ(vlab_error, 134);
    EXPECT_EQ(vlab_find("big"), b);
    EXPECT_EQ(vlab_entries("big"), n);
    EXPECT_EQ(vlab_last_error(), 134);
    EXPECT_EQ(take(), Lines{"too many values"});
    // An insertion into no block fails with a code of its own, so callers can tell it from a full
    // label.
    EXPECT_EQ(vlab_insert(nullptr, 0, "x", 1), nullptr);
    EXPECT_EQ(vlab_error, 9270);
}

TEST_F(VlabTest, DeletingKeepsOtherTextsReachable)
{
    define("d", 1, "first");
    define("d", 2, "middle text");
    define("d", 3, "last");
    vlab_block* b = vlab_find("d");
    const int before = b->textlen;
    // The second argument is a position, not a value: 1 is the entry for the value 2. The text
    // area closes up from 23 to 11 bytes, so the offset of "last" has to drop from 18 to 6 for its
    // text to be found below.
    b = vlab_delete(b, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->textlen, before - (int)strlen("middle text") - 1);
    char buf[32];
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 3), 1);
    EXPECT_STREQ(buf, "last");
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 1), 0);
    EXPECT_STREQ(buf, "first");
    EXPECT_TRUE(vlab_valid(b));
    // The remaining entries move down after each deletion, so position 0 is deleted twice.
    b = vlab_delete(b, 0);
    b = vlab_delete(b, 0);
    ASSERT_NE(b, nullptr);
    // Removing the last entry leaves an empty label, not an absent one. A search in it gives -1,
    // the insertion point 0.
    EXPECT_EQ(b->n, 0);
    EXPECT_EQ(vlab_entries("d"), 0);
    EXPECT_EQ(vlab_find_value(b, nullptr, 0, 3), -1);
}

TEST_F(VlabTest, TextCopiesFollowTheDestinationLength)
{
    std::string long_text(40000, 't');
    define("t", 1, long_text.c_str());
    define("t", 2, "short");
    vlab_block* b = vlab_find("t");
    // A length of 1 has room for the terminator alone, so the old byte must be replaced by zero.
    char tiny[1] = {'z'};
    EXPECT_EQ(vlab_find_value(b, tiny, 1, 2), 1);
    EXPECT_EQ(tiny[0], '\0');
    // Four bytes hold three characters and the terminator; the entry is still found when its text
    // is cut.
    char four[4];
    vlab_find_value(b, four, 4, 2);
    EXPECT_STREQ(four, "sho");
    std::vector<char> whole(40001, 'x');
    EXPECT_EQ(vlab_find_value(b, whole.data(), 32001, 1), 0);
    EXPECT_EQ(std::string(whole.data()), long_text);
    EXPECT_EQ(vlab_max_len(b), 40000);
    char out[VLAB_LOOKUP_TEXT + 1];
    EXPECT_TRUE(vlab_has_value("t", 1, out, (int)sizeof out));
    EXPECT_EQ(strlen(out), (size_t)VLAB_LOOKUP_TEXT);
    EXPECT_FALSE(vlab_has_value("t", 0.5, out, (int)sizeof out));
    EXPECT_FALSE(vlab_has_value("none", 2, out, (int)sizeof out));
    // A failed lookup empties the destination, so the text of an earlier successful call cannot be
    // taken for its answer.
    EXPECT_STREQ(out, "");
    char small[16];
    EXPECT_TRUE(vlab_has_value("t", 2, small, sizeof small));
    EXPECT_STREQ(small, "short");
    EXPECT_FALSE(vlab_has_value("t", 3, small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST_F(VlabTest, RangesNextFreeValuesAndTextSearch)
{
    // A label with missing values alone has no numeric range, so both ends come back as missing,
    // while the count still includes its two entries.
    define("m", missing_ext('a'), "A");
    define("m", missing_ext('c'), "C");
    double lo, hi;
    int n;
    bool miss;
    vlab_range(vlab_find("m"), &lo, &n, &miss, &hi);
    EXPECT_EQ(lo, MISSING_DOT);
    EXPECT_EQ(hi, MISSING_DOT);
    EXPECT_TRUE(miss);
    EXPECT_EQ(n, 2);

    define("r", -4, "a");
    define("r", 7, "b");
    define("r", missing_ext('z'), "c");
    // The .z entry sets the missing flag but does not stretch the range, which ends at 7.
    vlab_range(vlab_find("r"), &lo, &n, &miss, &hi);
    EXPECT_EQ(lo, -4);
    EXPECT_EQ(hi, 7);
    EXPECT_TRUE(miss);
    vlab_range(nullptr, &lo, &n, &miss, &hi);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(miss);

    // The new value is one above the largest number in use, and at least 1: an absent label is
    // created with 1, -5 is followed by 1, and 7 by 8 even when .a is present. The result 0 means
    // that no entry was added.
    EXPECT_EQ(vlab_next_free("fresh", "one"), 1);
    EXPECT_EQ(values("fresh"), std::vector<double>{1});
    define("neg", -5, "x");
    EXPECT_EQ(vlab_next_free("neg", "y"), 1);
    define("s", 7, "seven");
    define("s", missing_ext('a'), "dot a");
    EXPECT_EQ(vlab_next_free("s", "eight"), 8);
    EXPECT_EQ(values("s"), (std::vector<double>{7, 8, missing_ext('a')}));
    EXPECT_EQ(vlab_next_free("", "x"), 0);
    // The largest labelable value is taken, and one above it could not be labeled, so the call
    // answers 0 and the label keeps its single entry.
    define("top", 2147483620.0, "top");
    EXPECT_EQ(vlab_next_free("top", "over"), 0);
    EXPECT_EQ(vlab_entries("top"), 1);

    // The same text is given to 5 first and then to 2. The search goes by the sorted values and
    // not by insertion, so it answers 2. Letter case counts: neither "Same" nor "SAME" matches
    // "same".
    define("dup", 5, "same");
    define("dup", 2, "same");
    define("dup", 3, "Same");
    double v = 0;
    EXPECT_TRUE(vlab_value_of_text(vlab_find("dup"), "same", &v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(vlab_value_of_text(vlab_find("dup"), "SAME", &v));
}

TEST_F(VlabTest, ListingAndWritingDefineCommands)
{
    define("w", 1, "one");
    define("w", missing_ext('b'), "it's `q` \"x\"");
    // Clears the output so far, so that the next check sees the listing alone. In the listing,
    // values are right-aligned in 12 columns.
    take();
    EXPECT_EQ(vlab_print_entries(vlab_find("w")), 0);
    EXPECT_EQ(take(), (Lines{"           1 one", "          .b it's `q` \"x\""}));

    // The writer works on a file descriptor and the result is read back through the stream, so the
    // stream is rewound first. The string is then cut to the bytes actually read. The version set
    // here stays in force after the call.
    auto written = [&](int version) {
        kern_version = version;
        FILE* f = tmpfile();
        EXPECT_EQ(vlab_write_defines(fileno(f), vlab_find("w")), 0);
        std::string out(4096, '\0');
        rewind(f);
        out.resize(fread(&out[0], 1, out.size(), f));
        fclose(f);
        return out;
    };
    // The compound quotes let the inner double quotes stand as they are, but backquotes still need
    // a backslash.
    EXPECT_EQ(written(1210), "label define w 1 `\"one\"', modify\n"
                             "label define w .b `\"it's \\`q\\` \"x\"\"', modify\n");
    define("w", 2, "longer than eight");
    define("w", 3, "a\"b\"c");
    // The old form keeps 8 characters, double quotes as bars, backquotes
    // (and $) escaped.
    EXPECT_EQ(written(500), "label define w 1 \"one\", modify\n"
                            "label define w 2 \"longer t\", modify\n"
                            "label define w 3 \"a|b|c\", modify\n"
                            "label define w .b \"it's \\`q\\`\", modify\n");
}

TEST_F(VlabTest, DamagedBlocksGiveEmptyTextsAndSwapRoundTrips)
{
    define("bad", 1, "one");
    define("bad", 2, "two");
    vlab_block* b = vlab_find("bad");
    // The offset now points far beyond the text area. The search goes by values, so it still finds
    // position 1, but hands out an empty text. The buffer starts as "junk" to prove that it is
    // overwritten.
    vlab_offsets(b)[1] = 1000000;
    EXPECT_FALSE(vlab_valid(b));
    char buf[16] = "junk";
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 2), 1);
    EXPECT_STREQ(buf, "");
    int32_t code;
    const char* t;
    vlab_entry(b, &code, &t, 1);
    EXPECT_STREQ(t, "");
    // Position 7 does not exist in a block of two entries. It gives an empty text here, and a
    // missing value from the checked form below.
    vlab_entry(b, &code, &t, 7);
    EXPECT_STREQ(t, "");
    double value = 0;
    vlab_entry_checked(b, buf, &value, 5);
    EXPECT_EQ(value, MISSING_DOT);
    // A negative offset is passed over when the longest text is sought, so the 3 comes from "one".
    vlab_offsets(b)[1] = -3;
    EXPECT_EQ(vlab_max_len(b), 3);
    // Restores the true offset: "one" and its terminator take 4 bytes. The block has to be whole
    // again, because it later serves as the reference for the swapped copy.
    vlab_offsets(b)[1] = 4;

    // An unterminated final text is refused too.
    vlab_text_area(b)[b->textlen - 1] = 'x';
    EXPECT_FALSE(vlab_valid(b));
    EXPECT_EQ(vlab_find_value(b, buf, sizeof buf, 2), 1);
    EXPECT_STREQ(buf, "");
    vlab_text_area(b)[b->textlen - 1] = '\0';
    EXPECT_TRUE(vlab_valid(b));

    // A block in the other byte order (as a file of the other order holds it)
    // is turned into this machine's order.
    const size_t size = (size_t)nobj_head(b)->size;
    std::vector<unsigned char> foreign((const unsigned char*)b, (const unsigned char*)b + size);
    // The 8-byte header and the 8 bytes of each entry are 32-bit numbers, so the first 24 bytes
    // are reversed in groups of four. The texts after them are single bytes and have no byte
    // order.
    for (size_t i = 0; i < 8 + 8 * (size_t)b->n; i += 4) {
        std::swap(foreign[i], foreign[i + 3]);
        std::swap(foreign[i + 1], foreign[i + 2]);
    }
    // 0 means swapped and 1 refused. The result must equal the original byte for byte, texts
    // included.
    EXPECT_EQ(vlab_swap_bytes((vlab_block*)foreign.data(), size), 0);
    EXPECT_EQ(memcmp(foreign.data(), b, size), 0);

    // A count that claims more entries than the block holds is refused
    // without touching memory past the block.
    std::vector<unsigned char> lying(16, 0);
    lying[0] = 0x7f;  // n = 0x7f000000 in the other byte order
    EXPECT_EQ(vlab_swap_bytes((vlab_block*)lying.data(), lying.size()), 1);
    lying.assign(16, 0);
    lying[3] = 2;  // n = 2: 8 + 16 bytes do not fit in 16
    EXPECT_EQ(vlab_swap_bytes((vlab_block*)lying.data(), lying.size()), 1);
}

TEST_F(VlabTest, OldFormatTablesKeepTheFirstTextOfAValue)
{
    // The texts stand in fixed fields of 8 characters without terminators: "threeabc", "minusone",
    // "3 again " and "twohundr". The value 3 occurs twice, and its second text is dropped. The
    // entries come out sorted although the table is not.
    const int16_t vals[] = {3, -1, 3, 200};
    const char texts[] = "threeabcminusone3 again twohundr";
    ASSERT_EQ(vlab_from_old_format("old", 4, vals, texts), 0);
    EXPECT_EQ(values("old"), (std::vector<double>{-1, 3, 200}));
    char buf[16];
    vlab_find_value(vlab_find("old"), buf, sizeof buf, 3);
    EXPECT_STREQ(buf, "threeabc");
    vlab_find_value(vlab_find("old"), buf, sizeof buf, 200);
    EXPECT_STREQ(buf, "twohundr");
}

}  // namespace
