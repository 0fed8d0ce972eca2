// _byobs run in-process: the group's lines come from queued input, score
// reads its coefficients from matrices the matrix commands define.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/data/chars.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/exec.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/lang/tsop.h"
#include "gui/console/console.h"
#include "kernel/output/rc_message.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// A coefficient vector with named columns grouped into equations.
struct CoefMatrix {
    int rows;                          // rows, each a copy of values
    std::vector<double> values;
    std::vector<std::string> columns;  // column names
    std::vector<std::string> eqs;      // equation of each column
};

// Defines the matrix in the matrix store with the matrix commands, as an
// estimation command's user would.
int define(const char* name, const CoefMatrix& m)
{
    std::string row, cols, eqs;
    for (size_t j = 0; j < m.values.size(); j++) {
        char v[32];
        std::snprintf(v, sizeof v, "%.17g", m.values[j]);
        row += (j ? ", " : "") + std::string(v);
        cols += " " + m.columns[j];
        eqs += " " + m.eqs[j];
    }
    std::string body = row;
    for (int r = 1; r < m.rows; r++) body += " \\ " + row;
    const std::string name_s = name;
    int rc = kern_exec_text(("matrix " + name_s + " = (" + body + ")").c_str());
    if (!rc) rc = kern_exec_text(("matrix colnames " + name_s + " =" + cols).c_str());
    if (!rc) rc = kern_exec_text(("matrix coleq " + name_s + " =" + eqs).c_str());
    return rc;
}

class ByobsTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        console_reset();
        gui_input_ended = 0;
        blk_executing = 1;
        add_var("x", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_var("s", ST_DOUBLE);
        add_obs(4);
        put(1, {1, 2, MISSING_DOT, 4});
        put(2, {10, 20, 30, 40});
    }
    void TearDown() override
    {
        console_reset();
        gui_input_ended = 0;
        tsop_reset();
        DataCmdTest::TearDown();
    }
    // Queues the group's lines as typed input, then runs the first line.
    int group(const std::string& first, const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines) gui_queue_push_line(l.c_str(), 1);
        return kern_exec_text(first.c_str());
    }
    std::vector<double> column(const char* name)
    {
        std::vector<double> v;
        for (int64_t i = 1; i <= ds_->n; i++) v.push_back(num(name, i));
        return v;
    }
};

const double M = MISSING_DOT;

TEST_F(ByobsTest, ScoreSumsCoefficientsTimesValues)
{
    ASSERT_EQ(define("b", {1, {2, 3, 1, 5, 7}, {"x", "w", "_cons", "w", "_cons"},
                   {"y", "y", "y", "z", "z"}}), 0);
    ASSERT_EQ(define("mv", {1, {100, 0, 0}, {"c1", "c2", "c3"}, {"_", "_", "_"}}), 0);
    ASSERT_EQ(define("half", {1, {0.5, 0}, {"x", "_cons"}, {"y", "y"}}), 0);
    struct Case {
        const char* line;
        std::vector<double> want;
    } cases[] = {
        // The first equation: 2x + 3w + 1; the missing x gives missval.
        {"score s = b", {33, 65, M, 129}},
        {"score s = b, missval(-1)", {33, 65, 89, 129}},
        // A missing value is replaced by missval when it is not missing itself.
        {"score s = b, eq(y) missval(0)", {33, 65, 91, 129}},
        // missvec replaces each column's missing value.
        {"score s = b, missvec(mv)", {33, 65, 291, 129}},
        {"score s = b, equation(z)", {57, 107, 157, 207}},
        {"score s = b if w != 20", {33, 107, M, 129}},  // s keeps 107 where its if is false
        // A missing value without replacement gives missval, however small its coefficient.
        {"score s = half", {0.5, 1, M, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(group("_byobs {", {std::string("  ") + c.line, "}"}), 0) << c.line;
        const std::vector<double> got = column("s");
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_EQ(got[i], c.want[i]) << c.line << " obs " << i + 1;
        EXPECT_EQ(nobj_find_quiet("1", NK_BYOBS), nullptr) << "records dropped";
    }
}

TEST_F(ByobsTest, ScoreSeesUpdatesOfTheSameObservation)
{
    ASSERT_EQ(define("b", {1, {1, 1}, {"w", "x"}, {"y", "y"}}), 0);
    ASSERT_EQ(group("_byobs {", {"update x = cond(_n == 1, 0, s[_n-1])", "score s = b", "}"}), 0);
    // x is the previous observation's score; s = x + w.
    EXPECT_EQ(column("x"), (std::vector<double>{0, 10, 30, 60}));
    EXPECT_EQ(column("s"), (std::vector<double>{10, 30, 60, 100}));
}

TEST_F(ByobsTest, ScoreErrors)
{
    ASSERT_EQ(define("b2", {2, {1, 2}, {"x", "w"}, {"y", "y"}}), 0);
    ASSERT_EQ(define("b", {1, {1, 2}, {"x", "nosuch"}, {"y", "y"}}), 0);
    ASSERT_EQ(define("ok", {1, {1, 2}, {"x", "_cons"}, {"y", "y"}}), 0);
    ASSERT_EQ(define("narrow", {1, {1}, {"c"}, {"_"}}), 0);
    ASSERT_EQ(define("wide", {1, {1, 2, 3}, {"c", "d", "e"}, {"_", "_", "_"}}), 0);
    struct Case {
        const char* line;
        int rc;
        const char* shown;
    } cases[] = {
        {"score s = none", 111, "matrix none not found"},
        {"score s = b2", 503, "conformability error"},
        {"score s = b", 111, "variable nosuch not found"},
        {"score s = ok, missvec(narrow)", 503, "conformability error"},
        {"score s = ok, equation(q)", 303, "equation q not found"},
        {"score s = ok, bad", 198, "option bad not allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(group("_byobs {", {c.line, "}"}), c.rc) << c.line;
        EXPECT_NE(out().find(c.shown), std::string::npos) << c.line;
        EXPECT_EQ(nobj_find_quiet("1", NK_BYOBS), nullptr) << "records dropped";
    }
    EXPECT_EQ(group("_byobs {", {"score s = ok, missvec(wide)", "}"}), 0);
    const std::string note =
        "note:  missvec() vector has more column elements than those being scored";
    EXPECT_NE(out().find(note), std::string::npos);
    EXPECT_EQ(column("s"), (std::vector<double>{3, 4, 3, 6}));
}

TEST_F(ByobsTest, ScoreWithTimeSeriesOperators)
{
    add_var("t", ST_DOUBLE);
    put(var("t"), {1, 2, 3, 4});
    ASSERT_EQ(define("b", {1, {1, 10}, {"L.w", "D.w"}, {"y", "y"}}), 0);
    // Without time settings the operators cannot be evaluated.
    EXPECT_EQ(group("_byobs {", {"score s = b", "}"}), 111);
    EXPECT_NE(out().find("time variable not set"), std::string::npos);

    ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
    ds_->sortlist[0] = (uint16_t)var("t");
    ds_->sortlist[1] = 0;
    ASSERT_EQ(group("_byobs {", {"score s = b", "}"}), 0);
    // L.w + 10 * D.w: missing at the first observation.
    EXPECT_EQ(column("s"), (std::vector<double>{M, 110, 120, 130}));
}

TEST_F(ByobsTest, GroupLimitsAndInputEnd)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 129; i++) lines.push_back("update s = " + std::to_string(i));
    lines.push_back("}");
    lines.push_back("local after yes");
    EXPECT_EQ(group("_byobs {", lines), 198);
    EXPECT_NE(out().find("too many commands in a byobs {...} group"), std::string::npos);
    // The group's lines were consumed up to its closing line, no further.
    ASSERT_EQ(kern_next_line(1, 0), 0);
    EXPECT_STREQ(kern_line_buf, "local after yes");

    // 128 commands are accepted; the last one wins.
    lines.erase(lines.begin() + 128, lines.end());
    lines.push_back("}");
    ASSERT_EQ(group("_byobs {", lines), 0);
    EXPECT_EQ(num("s", 4), 127);

    gui_input_ended = 1;
    EXPECT_EQ(group("_byobs {", {"update s = 1"}), 612);
    EXPECT_NE(out().find("unexpected end of file"), std::string::npos);
}

TEST_F(ByobsTest, OneLineGroupsAndSkipMode)
{
    ASSERT_EQ(group("_byobs { update s = x * 2 } in 2/3", {}), 0);
    EXPECT_EQ(column("s"), (std::vector<double>{M, 4, M, M}));
    EXPECT_EQ(group("_byobs { update s = 1 } in 2/3 junk", {}), 198);
    EXPECT_NE(out().find("junk invalid"), std::string::npos);

    // In skip mode nothing runs and the block is passed over whole.
    blk_executing = 0;
    EXPECT_EQ(group("_byobs {", {"update s = 99", "not even a command", "}", "next"}), 0);
    blk_executing = 1;
    EXPECT_EQ(column("s"), (std::vector<double>{M, 4, M, M}));
    ASSERT_EQ(kern_next_line(1, 0), 0);
    EXPECT_STREQ(kern_line_buf, "next");
    blk_executing = 0;
    EXPECT_EQ(group("_byobs", {}), 198);
    EXPECT_EQ(group("_byobs { }", {"next"}), 0);
    blk_executing = 1;
}

}  // namespace
