// The debug command: the section list, headings, a few bodies and the class
// section's option parsing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/cls_node.h"
#include "kernel/data/commands.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Adds nothing to the base fixture. The tests read what the command printed, either as lines from
// take or as one text from out, which joins the lines with "|".
class DebugCmdTest : public DataCmdTest {};

TEST_F(DebugCmdTest, SectionsAndHeadings)
{
    ASSERT_EQ(run(ds_cmd_debug, ""), 0);
    EXPECT_EQ(out(), "all basics sizes term memory map vima obstest os retvals|"
                     "only shown if specified:  class");
    ASSERT_EQ(run(ds_cmd_debug, "term"), 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"", std::string(74, '-') + " Term"}));
    // An unknown section name is no error: the command returns 0 and prints nothing.
    ASSERT_EQ(run(ds_cmd_debug, "nosuch"), 0);
    EXPECT_EQ(out(), "");
    add_var("x", ST_DOUBLE);
    add_obs(3);
    ASSERT_EQ(run(ds_cmd_debug, "basics"), 0);
    std::vector<std::string> lines = take();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[2], "             version = 1210");
    // Only the label is compared, since the clock value differs from run to run.
    EXPECT_EQ(lines[4].substr(0, 22), "            sysclock =");
    EXPECT_EQ(lines[6], "pollrate=1000  polltime=" + std::to_string(g_set.polltime_ms));
    ASSERT_EQ(run(ds_cmd_debug, "sizes"), 0);
    lines = take();
    EXPECT_EQ(lines[2], "           BYTEORDER = 2");
    EXPECT_EQ(lines[5], "         sizeof(int) = 4 4");
    ASSERT_EQ(run(ds_cmd_debug, "all"), 0);
    std::vector<std::string> titles;
    // Picks out the headings: a line that starts with eight dashes and has a blank further on. Its
    // title is the word after the last blank, so the Term heading gives "Term".
    for (const std::string& l : take())
        if (l.size() > 10 && l.compare(0, 8, "--------") == 0 && l.find(' ') != std::string::npos)
            titles.push_back(l.substr(l.rfind(' ') + 1));
    // Vima is printed last although the section list names it earlier, and class stays out of all.
    EXPECT_EQ(titles, (std::vector<std::string>{"Basics", "Sizes", "Term", "Memory", "Map", "Obstest",
                                                "OS", "Retvals", "Vima"}));
}

TEST_F(DebugCmdTest, ClassSectionOptions)
{
    // Objects left by earlier tests would otherwise show up in the totals.
    cls_clear_all();
    EXPECT_EQ(run(ds_cmd_debug, "class, top summary type(3)"), 0);
    std::vector<std::string> lines = take();
    ASSERT_GE(lines.size(), 4u);
    // One dash fewer than for Term, because the title is a letter longer and headings end at
    // column 79.
    EXPECT_EQ(lines[1], std::string(73, '-') + " Class");
    // summary: no per-node lines, only the totals.
    EXPECT_EQ(lines[2], "cls system summary:");
    EXPECT_EQ(lines[3], "   Number of items/objects=0       ");
    // "to" is not taken as a short form of top.
    EXPECT_EQ(run(ds_cmd_debug, "class, to"), 198);
    EXPECT_EQ(out(), "option to not allowed");
}

}  // namespace
