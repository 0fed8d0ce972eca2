// Summary and storage listings of a factor-variable varlist.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/base/scratch.h"
#include "kernel/fv/fv.h"
#include "kernel/interp/exec.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Checks the two printed views of a factor-variable list, the summary and the storage listing,
// over four observations. A test parses a line and usually scans its levels, expands the columns
// where it needs them, prints a listing and then reads the captured output. The list lives in the
// global g_parse, so its levels are cleared after a test. Some expected texts come from the
// library's own formatters, so those checks show that the listing agrees with them.
class FvListingTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("g", ST_BYTE);
        add_var("a", ST_BYTE);
        add_var("x", ST_DOUBLE);
        add_obs(4);
        // The repeated 1 gives level 1 twice the weight of the others, so listed means and weights
        // can be told apart by column.
        put(var("g"), {1, 2, 3, 1});
        put(var("a"), {0, 1, 0, 1});
        put(var("x"), {1.5, 2, 3, 4});
        take();
    }
    void TearDown() override
    {
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        DataCmdTest::TearDown();
    }
    int parse(const std::string& line)
    {
        set_line(line);
        g_parse.fv_elem = 1;
        g_parse.ts_elem = ELEM_OPTIONAL;
        return parse_command_line(&g_parse, &g_tok);
    }
    // Parses and computes the levels over all observations (state 4).
    int levels(const std::string& line)
    {
        const int rc = parse(line);
        // Returns a parse error without scanning. On success the list stops short of expansion, so
        // it has levels but no columns.
        return rc ? rc : fv_levels_from_sample(0, g_parse.fv, &g_parse, 0);
    }
    fv_varlist* list() { return g_parse.fv; }
    std::string term_text(int i)
    {
        std::vector<char> buf((size_t)kern_line_len + 8);
        EXPECT_EQ(fv_term_text(list()->terms[i], buf.data(), (int)buf.size()), 0);
        return buf.data();
    }
    std::string column_text(int j)
    {
        std::vector<char> buf((size_t)kern_line_len + 8);
        EXPECT_EQ(fv_column_text(j, list(), buf.data(), (int)buf.size(), 1), 0);
        return buf.data();
    }
};

// A printf format with one open slot, the number of implied variables: 0 before expansion and 4
// after it. The bars stand for line breaks in the text that out() returns.
const char COUNTS_4[] =
    "No. of observations       =         4|"
    "Sum of weights            =         4|"
    "No. of terms              =         2|"
    "No. of variables          =         1|"
    "No. of factor variables   =         1|"
    "No. of interaction terms  =         0|"
    "No. of implied variables  =         %d|"
    "No. of bound lists        =         0";

TEST_F(FvListingTest, SummaryBeforeExpansionHasNoColumnBlocks)
{
    ASSERT_EQ(levels("i.g x"), 0);
    ASSERT_EQ(list()->state, FV_STATE_LEVELS);
    ASSERT_EQ(fv_varlist_summary(list()), 0);
    char counts[512];
    std::snprintf(counts, sizeof counts, COUNTS_4, 0);
    const std::string expect = std::string(counts) + "|Term 1:|  spec     = " + term_text(0) +
                               "|Term 2:|  spec     = x";
    // Comparing the whole output, not a part of it, also proves that no column block follows the
    // terms.
    EXPECT_EQ(out(), expect);
}

TEST_F(FvListingTest, SummaryOfExpandedColumns)
{
    ASSERT_EQ(levels("i.g x"), 0);
    ASSERT_EQ(fv_terms_expand(list()), 0);
    ASSERT_EQ(list()->ncols, 4);
    ASSERT_EQ(fv_varlist_summary(list()), 0);
    const std::string all = out();
    char counts[512];
    std::snprintf(counts, sizeof counts, COUNTS_4, 4);
    // Position 0 means the counts open the listing. The text is passed to snprintf first, so the
    // open slot is already filled with 4.
    ASSERT_EQ(all.find(counts), 0u) << all;
    // g takes the values 1, 2, 3, 1: shares 2/4, 1/4, 1/4 with sums of
    // weights 2, 1, 1; x has mean (1.5 + 2 + 3 + 4) / 4 and no sumw line.
    const std::string cols =
        "|IVar 1:|  omit     = " + std::string(list()->cols[0]->omitted ? "yes" : "no") +
        "|  id       = " + column_text(0) +
        "|  mean     =        .5|  sumw     =         2"
        "|IVar 2:|  omit     = no|  id       = 2.g|  mean     =       .25|  sumw     =         1"
        "|IVar 3:|  omit     = no|  id       = 3.g|  mean     =       .25|  sumw     =         1"
        "|IVar 4:|  omit     = no|  id       = x|  mean     =     2.625";
    // The column blocks must follow the last term directly, and the next check makes sure nothing
    // comes after them.
    EXPECT_NE(all.find("|Term 2:|  spec     = x" + cols), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - cols.size()), cols);
}

TEST_F(FvListingTest, StorageListingRowsAndTotals)
{
    ASSERT_EQ(levels("i.g x"), 0);
    const int total = fv_varlist_storage(list());
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> v;
        for (const std::string& l : take()) v.push_back(l);
        return v;
    }();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 12), "fvname      ");
    std::vector<std::string> labels;
    long sum = 0;
    int rows = 0;
    // Starts after the two heading lines. The blank and total lines are skipped below, which
    // leaves the labelled rows.
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l.rfind("Total", 0) == 0 || l.rfind("Old", 0) == 0) continue;
        std::string label = l.substr(0, 12);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        labels.push_back(label);
        // The label is padded to 12 characters and followed by a space, so a row of 13 or fewer is
        // a label with no record behind it.
        if (l.size() > 13) {
            // "#", addr, type, user, len, name after the label.
            int n = 0, kind = 0, value = 0;
            unsigned addr = 0;
            long len = 0;
            char name[64] = "";
            ASSERT_EQ(std::sscanf(l.c_str() + 13, "%d %x %d %d %ld %63s", &n, &addr, &kind, &value,
                                  &len, name),
                      6)
                << l;
            // Numbers run over rows that have a record; a row with a label alone does not use one
            // up.
            EXPECT_EQ(n, ++rows);
            EXPECT_GE(kind, FV_KIND_VARLIST);
            EXPECT_LT(kind, FV_KIND_IVAR + FV_LEVELS);
            sum += len;
        }
    }
    const std::vector<std::string> expect = {
        "toc",      "svar",      "  svar1",  "fvar",  "  fvar1", "    level", "    mean",
        "    sumw", "    omit",  "    ignore", "iterm", "term",   "  term1",   "  term2",
        "slash",    "ivar"};
    EXPECT_EQ(labels, expect);
    // The returned total must equal the sum of the lengths printed, so a record left out of either
    // one shows up here.
    EXPECT_EQ(sum, total);
    char tail[64];
    std::snprintf(tail, sizeof tail, "Total size:      %6d bytes", total);
    EXPECT_EQ(lines[lines.size() - 2], tail);
    std::snprintf(tail, sizeof tail, "Old total size:  %6ld bytes", (long)list()->capacity * 8 + 4400);
    EXPECT_EQ(lines.back(), tail);
    // A null list is accepted: the size is 0 and, as the next line checks, nothing is printed.
    EXPECT_EQ(fv_varlist_storage(nullptr), 0);
    EXPECT_EQ(out(), "");
}

TEST_F(FvListingTest, StorageRowsAfterAHeaderCountFromOne)
{
    ASSERT_EQ(parse("i.a"), 0);
    int total = 0;
    fv_storage_row(&total, list(), "first", 1);
    // A null record prints its label but adds nothing to the total and takes no number, so
    // "second" gets number 2.
    fv_storage_row(&total, nullptr, "missing", 0);
    fv_storage_row(&total, list()->terms[0], "second", 0);
    const Lines lines = take();
    // Two heading lines and three rows.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "missing      ");  // the label alone
    int n = 0;
    ASSERT_EQ(std::sscanf(lines[4].c_str() + 13, "%d", &n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(total, nobj_head(list())->size + nobj_head(list()->terms[0])->size);
    // A new header restarts the count.
    fv_storage_row(nullptr, list(), "again", 1);
    const Lines again = take();
    // The two heading lines and the one row.
    ASSERT_EQ(again.size(), 3u);
    ASSERT_EQ(std::sscanf(again[2].c_str() + 13, "%d", &n), 1);
    EXPECT_EQ(n, 1);
}

TEST_F(FvListingTest, InteractionRowsAndLongTexts)
{
    ASSERT_EQ(levels("i.g#i.a"), 0);
    fv_varlist_storage(list());
    std::vector<std::string> labels;
    for (const std::string& l : take()) {
        std::string label = l.substr(0, 12);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        labels.push_back(label);
    }
    std::string joined;
    for (const std::string& l : labels) joined += l + ",";
    // The commas on both sides make whole labels match in sequence. An interaction has an extra
    // ilevel row, and term follows its sumw row directly.
    EXPECT_NE(joined.find(",iterm,  iterm1,    level,    ilevel,    mean,    sumw,term,  term1,slash,"),
              std::string::npos)
        << joined;
    // A term text longer than the work buffer fails with 1000.
    const int saved = kern_line_len;
    // A length of 2 cannot hold the term text, which forces the failure. The setting is global, so
    // it is put back right after the call; EXPECT rather than ASSERT lets that line run even when
    // the check fails.
    kern_line_len = 2;
    EXPECT_EQ(fv_varlist_summary(list()), 1000);
    kern_line_len = saved;
    take();
}

}  // namespace
