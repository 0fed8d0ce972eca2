// Data signatures: the texts of datasig_table.py's independent computation,
// and the command's selection rules and invariances.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/commands.h"
#include "kernel/data/datasig.h"
#include "kernel/data/dataset.h"
#include "kernel/base/missing.h"
#include "kernel/system/results.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// One row of the reference table: dataset picks a branch of build, fast and names go to
// datasig_compute as its flags, and want is the exact text that both the engine and the command
// must give.
struct RefCase {
    const char* dataset;
    int fast;
    int names;
    const char* want;
};
const RefCase kRef[] = {
#include "tests/unit/kernel/data/datasig_table.inc"
};

const double M = MISSING_DOT;

class DatasigTest : public DataCmdTest {
protected:
    // Only adds to the dataset, so it needs an empty one. A name that is none of the three handled
    // ones gives three observations and no variables, the case where there is nothing to sum.
    void build(const std::string& which)
    {
        if (which == "mixed") {
            add_var("b", ST_BYTE);
            add_var("i", ST_INT);
            add_var("l", ST_LONG);
            add_var("f", ST_FLOAT);
            add_var("d", ST_DOUBLE);
            add_var("s", 5);
            add_obs(3);
            put(1, {1, -5, M});
            put(2, {-300, 12, 32740});
            put(3, {70000, M, -2147483000});
            // Both values are exact in binary, so storing them as float rounds nothing.
            put(4, {1.5, -0.125, M});
            put(5, {3.25, 1e300, M});
            strs(6, {"abc", "", "hello"});
        } else if (which == "single") {
            add_var("price", ST_DOUBLE);
            add_obs(4);
            put(1, {4099, 4749, 3799, 4816});
        } else if (which == "strs") {
            add_var("name", 7);
            add_var("n", ST_INT);
            add_obs(3);
            // The second value fills all seven bytes of its str7 cell, which leaves no room for a
            // terminating NUL.
            strs(1, {"a", "bbbbbbb", "cc"});
            put(2, {1, 2, 3});
        } else {
            add_obs(3);
        }
    }
    void strs(int v, const std::vector<const char*>& values)
    {
        for (size_t i = 0; i < values.size(); i++) {
            // Junk after the terminating NUL must not count.
            std::memset(ds_cell_addr(ds_, (int64_t)i + 1, v), 'Z', (size_t)ds_->types[v - 1]);
            ds_put_str(ds_, (int64_t)i + 1, v, values[i]);
        }
    }
    // Returns the text the command left in r(datasignature), or "(none)" if it set none. The
    // printed lines are thrown away, so a later take sees only its own command's output.
    std::string sig(const std::string& args)
    {
        EXPECT_EQ(run(ds_cmd_datasignature, args), 0) << args;
        // The command is called directly, so its work variables, such as the if marker, are
        // dropped here; otherwise the next signature could count them.
        ds_drop_vars_from(ds_, ds_kept_vars, 0);  // the end of the command
        const char* t = r_macro_text("datasignature");
        take();
        return t ? t : "(none)";
    }
};

TEST_F(DatasigTest, MatchesTheReferenceComputation)
{
    for (const RefCase& c : kRef) {
        SCOPED_TRACE(std::string(c.dataset) + (c.fast ? " fast" : "") + (c.names ? " names" : ""));
        // build only adds, so each row of the table needs a fresh dataset, although all rows share
        // one test body.
        DatasigTest::TearDown();
        DatasigTest::SetUp();
        build(c.dataset);
        std::vector<int32_t> vars;
        // Variables are numbered from 1. Without variables the list stays empty and the count
        // passed is 0.
        for (int v = 1; v <= ds_->k; v++) vars.push_back(v);
        char text[DATASIG_TEXT_BYTES];
        ASSERT_EQ(datasig_compute(vars.data(), (int)vars.size(), 1, ds_->n, 0, c.fast, c.names,
                                  text),
                  0);
        EXPECT_STREQ(text, c.want);
        // The command sums names by default, so the flag is inverted: fast 1 with names 0 becomes
        // ", fast nonames", and fast 0 with names 1 becomes no options at all.
        std::string opts = std::string(c.fast ? " fast" : "") + (c.names ? "" : " nonames");
        EXPECT_EQ(sig(opts.empty() ? "" : "," + opts), c.want);
    }
}

TEST_F(DatasigTest, PrintsAndStoresTheText)
{
    build("single");
    ASSERT_EQ(run(ds_cmd_datasignature, ""), 0);
    EXPECT_EQ(take(), std::vector<std::string>{"  4:1(32043):716240227:2759303447"});
    out_threshold = 3;
    ASSERT_EQ(run(ds_cmd_datasignature, "in 1/2"), 0);
    out_threshold = 0;
    EXPECT_TRUE(take().empty()) << "quietly prints nothing";
    const std::string two = r_macro_text("datasignature");
    // Once the data are cut to two observations, the plain command must give what "in 1/2" gave on
    // all four.
    ds_truncate_obs(ds_, 2);
    EXPECT_EQ(sig(""), two);
}

TEST_F(DatasigTest, InvariancesAndChanges)
{
    build("mixed");
    const std::string base = sig("");
    obs_swap(1, 3);
    EXPECT_EQ(sig(""), base) << "order of observations does not count";
    const std::string plain = sig(", nonames");
    ASSERT_EQ(var_rename(1, "bb"), 0);
    const std::string renamed = sig("");
    EXPECT_NE(renamed, base);
    // Comparing from the closing parenthesis skips the counts and the name checksum and leaves the
    // two data sums.
    EXPECT_EQ(renamed.substr(renamed.find(')')), base.substr(base.find(')')))
        << "only the name checksum moves";
    EXPECT_EQ(sig(", nonames"), plain);
    // The string in observation 2 is empty, so its NUL is byte 0 and the write covers bytes 2 to 4
    // of the five-byte cell.
    std::memset(ds_cell_addr(ds_, 2, 6) + 2, 'Q', 3);  // after "" ... stays junk past the NUL
    EXPECT_EQ(sig(", nonames"), plain);
    ds_put_num(2, 1, ds_, 1);
    EXPECT_NE(sig(", nonames"), plain) << "a changed cell shows";
}

TEST_F(DatasigTest, SelectionOfVariablesAndObservations)
{
    build("single");
    EXPECT_EQ(sig(", nodefault"), "4:0(0):0:0");
    // The highest price is 4816, so no observation is left, yet the variable and its name checksum
    // still count.
    EXPECT_EQ(sig("if price > 9999"), "0:1(32043):0:0");
    // The prices are 4099, 4749, 3799 and 4816, so both selections come to observations 1 and 3.
    EXPECT_EQ(sig("if price < 4500"), sig("in 1/3 if price != 4749"));
    EXPECT_EQ(ds_->k, 1) << "the if marker is a work variable";
}

TEST_F(DatasigTest, EsampleOption)
{
    build("single");
    struct Case {
        const char* args;
        int rc;
        const char* msg;
    } errors[] = {
        {", esample", 111, "e(sample) not found"},
        {"if price > 0, esample", 198, "if may not be combined with option esample"},
        {", bogus", 198, "option bogus not allowed"},
    };
    for (const Case& c : errors) {
        EXPECT_EQ(run(ds_cmd_datasignature, c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
    }
    // Lifts the name check for the add, since "(e)" is not an ordinary variable name; it must be
    // set back right after.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_INT), 0);
    var_unchecked = 0;
    ds_note_vars_added(2);
    // A marker that is not a byte variable fails with a code alone and no message.
    EXPECT_EQ(run(ds_cmd_datasignature, ", esample"), 9222);
    EXPECT_EQ(out(), "");
    ds_drop_vars_from(ds_, 1, 1);
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    ds_note_vars_added(2);
    // Marks observations 2 and 4, priced 4749 and 4816, which are also the ones above 4700.
    for (int64_t o = 1; o <= 4; o++) ds_put_byte_cur(o, 2, o == 2 || o == 4);
    EXPECT_EQ(sig(", esample"), sig("if price > 4700"));
}

}  // namespace
