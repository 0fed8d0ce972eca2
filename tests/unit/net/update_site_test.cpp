// Update sites: the index line of this release, level texts and their day
// numbers, and the entries of contents lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/update/update_site.h"

namespace {

TEST(UpdateSite, IndexLines)
{
    struct row {
        const char* text;
        bool off_counts;
        int rc;
        const char* field;
    };
    // The first line whose first word is 1210, with or without a plus sign, and which also has a
    // location decides the result, so "new/" beats "later/". A bare "1210", "1210a" and "12.1"
    // match nothing and give 610. An OFF line gives 696 only when off_counts is true.
    const row rows[] = {
        {"1210 updates7/\n", true, 0, "updates7/"},
        {"  +1210\t  http://h/u/  \r\n", true, 0, "http://h/u/"},
        {"1210   \n1210a x/\n12.1 y/\n1211 z/\n", true, 610, ""},
        {"* comment\n1200 old/\n1210 new/\n1210 later/\n", true, 0, "new/"},
        {"OFF\n1210 u/\n", true, 696, ""},
        {"OFF\n1210 u/\n", false, 0, "u/"},
        {"", true, 610, ""},
        {"1210 u/", true, 0, "u/"},
    };
    for (const row& r : rows) {
        std::string field;
        EXPECT_EQ(upd_parse_index(r.text, r.off_counts, &field), r.rc) << r.text;
        if (r.rc == 0) EXPECT_EQ(field, r.field) << r.text;
    }
    // Lines are read up to 128 characters: a location past that is cut.
    std::string field;
    ASSERT_EQ(upd_parse_index("1210 " + std::string(200, 'a') + "\n", true, &field), 0);
    // 127 characters of the line are kept; less the five of "1210 ", 122 of the 200 letters
    // remain.
    EXPECT_EQ(field.size(), 127u - 5u);
}

TEST(UpdateSite, Levels)
{
    struct row {
        const char* bytes;
        const char* level;
        double day;
    };
    // Days count from 1 January 1960 as 0. Runs of blanks shrink to one space and letter case
    // stays. Text that is no date keeps its wording but counts as day 0.
    const row rows[] = {
        {"18 Dec 2012\r\n", "18 Dec 2012", 19345},
        {"18dec2012\n", "18dec2012", 19345},
        {"  18\tDec   2012 trailing\n", "18 Dec 2012", 19345},
        {"junk\n", "junk", 0},
        {"", "(none)", 0},
        {"aaaaaaaaaaaaaaaaaaaaaaaaa\n", "(none)", 0},
        {"\n18 Dec 2012\n", "(none)", 0},
    };
    for (const row& r : rows) {
        EXPECT_EQ(upd_level_text(r.bytes), r.level) << r.bytes;
        EXPECT_EQ(upd_date_value(upd_level_text(r.bytes)), r.day) << r.bytes;
    }
    EXPECT_EQ(upd_date_value("(none)"), 0);
}

TEST(UpdateSite, ContentsEntries)
{
    const std::vector<std::string> lines = {
        "17 Dec 2012 old.ado",
        "20 Dec 2012 a/new.ado",
        "20dec2012 src.bin target.bin linux_xq other_xq",
        "20 Dec 2012 win.bin win.bin win_xq",
        "21 Dec 2012 odd#name.txt",
        "only-a-word",
    };
    // 18 Dec 2012 is day 19345, so the 17 Dec line (19344) is passed over and the 20 Dec ones
    // (19347) are returned.
    const double level = upd_date_value("18 Dec 2012");
    std::vector<std::string> got;
    size_t at = 0;
    upd_contents_entry e;
    while (upd_contents_next(lines, &at, level, true, &e)) got.push_back(e.level + "|" + e.source + "|" + e.target);
    EXPECT_EQ(got, (std::vector<std::string>{"20 Dec 2012|a/new.ado|a/new.ado", "20dec2012|src.bin|target.bin",
                                             "21 Dec 2012|odd%23name.txt|odd#name.txt"}));
    // The cursor is a zero-based line index, so 4 goes back to the odd#name.txt line. With the
    // flag false, its '#' is not turned into %23.
    at = 4;
    ASSERT_TRUE(upd_contents_next(lines, &at, level, false, &e));
    EXPECT_EQ(e.source, "odd#name.txt");
}

}  // namespace
