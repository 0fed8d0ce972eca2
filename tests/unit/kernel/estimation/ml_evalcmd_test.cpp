// The ml evaluator commands (mleval, mlsum, mlvecsum, mlmatsum, mlmatbysum,
// _mlmatbysum) against mleval_table.py's exact figures, weighted and
// unweighted, with and without constants, with factor variables and missing
// values in the sample; and their labels, model-global and syntax errors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kernel/estimation/commands.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// Missing codes compare at or above this value, so the tests detect them with >= MV. Only where
// the plain "." is expected do they compare for equality.
const double MV = MISSING_DOT;

struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // by observation
};
// One reference result of a summing command. A missing first element of want says that the command
// is expected to meet a missing value, which also decides what the ll scalar must hold afterwards.
struct sum_case {
    const char* cmd;           // command
    const char* args;          // its arguments
    int weighted;              // "ML_w" names w
    int rows, cols;            // result dimensions
    std::vector<double> want;  // row by row
};
// One reference prediction of mleval, along with the optional model globals that must be in place
// while it runs.
struct eval_case {
    int eq;                    // equation
    const char* offset;        // "ML_xo#" value, empty none
    const char* exposure;      // "ML_xe#" value, empty none
    // Only zero or nonzero matters to the test: a nonzero delta points "ML_delta#" at the scalar
    // d, which is set once to 0.5.
    double delta;              // the scalar "ML_delta#" names, 0 none
    std::vector<double> want;  // by observation
};

// The table file is included three times, and each time one macro builds rows while the other two
// expand to nothing. The variadic parameter lets a braced list pass through although the
// preprocessor splits it at its commas.
#define ML_DATA(name, ...) data_col{name, __VA_ARGS__},
#define ML_SUM(...)
#define ML_EVAL(...)
const data_col kData[] = {
#include "tests/unit/support/mleval_table.inc"
};
#undef ML_DATA
#undef ML_SUM
// ML_EVAL is still defined as empty from the first pass, so only the two macros undefined just
// above are defined again.
#define ML_DATA(...)
#define ML_SUM(cmd, args, wt, rows, cols, ...) sum_case{cmd, args, wt, rows, cols, __VA_ARGS__},
const sum_case kSums[] = {
#include "tests/unit/support/mleval_table.inc"
};
#undef ML_SUM
#undef ML_EVAL
// Here it is ML_DATA that carries over as empty from the second pass.
#define ML_SUM(...)
#define ML_EVAL(eq, off, ex, delta, ...) eval_case{eq, off, ex, delta, __VA_ARGS__},
const eval_case kEvals[] = {
#include "tests/unit/support/mleval_table.inc"
};
#undef ML_DATA
#undef ML_SUM
#undef ML_EVAL

// A missing value matches any missing code but no ordinary number. Otherwise the tolerance is
// absolute near zero and relative for large figures: 1e-12 for a wanted 0, 1e-10 for a wanted 99.
bool near(double got, double want)
{
    if (want >= MV || got >= MV) return got >= MV && want >= MV;
    return std::fabs(got - want) <= 1e-12 * (1 + std::fabs(want));
}

const std::map<std::string, cmd_handler> kHandlers = {
    {"mleval", est_cmd_mleval},         {"mlsum", est_cmd_mlsum},
    {"mlvecsum", est_cmd_mlvecsum},     {"mlmatsum", est_cmd_mlmatsum},
    {"mlmatbysum", est_cmd_mlmatbysum}, {"_mlmatbysum", est_cmd_mlmatbysum_internal},
};

// Loads the table's variables and describes a model of four equations through ML_ globals, which
// the commands read in place of arguments. A test changes the model by overwriting single globals,
// so the order of its steps matters.
class MlEvalTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        g_set.matsize = 40;
        // s marks the estimation sample and has to be a byte: SyntaxAndModelErrors names the
        // double w instead and gets a type mismatch.
        for (const data_col& d : kData)
            add_var(d.name, std::string(d.name) == "s" ? ST_BYTE : ST_DOUBLE);
        add_obs((int64_t)kData[0].values.size());
        for (const data_col& d : kData) put(var(d.name), d.values);
        // This only declares the data sorted by grp, with 0 ending the list; no rows move.
        // mlmatbysum refuses to run when another variable comes first here.
        ds_->sortlist[0] = (uint16_t)var("grp");
        ds_->sortlist[1] = 0;
        // Equation 3 alone has "ML_xc#" set and so has no constant: its only column is x2, while
        // equation 1 has x1, x2 and _cons.
        model({{"ML_n", "4"}, {"ML_samp", "s"}, {"ML_x1", "x1 x2"}, {"ML_x2", "i.g x1"},
               {"ML_x3", "x2"}, {"ML_xc3", "1"}, {"ML_x4", "x3"}});
    }
    // Globals not listed keep their earlier values. The function returns void because ASSERT_EQ
    // requires it, and a failed assertion leaves only this helper, not the calling test.
    static void model(const std::vector<std::pair<const char*, const char*>>& globals)
    {
        for (const auto& g : globals) ASSERT_EQ(macro_set(g.first, g.second), 0) << g.first;
    }
    // An unknown command name makes at() throw, so a mistyped row fails instead of being skipped.
    int cmd(const std::string& name, const std::string& args)
    {
        return run(kHandlers.at(name), args);
    }
    // Returns -999 for a scalar that cannot be read, a figure the tests do not expect anywhere.
    static double scalar(const char* name)
    {
        double x = 0;
        return res_scalar_get(0, name, &x) ? -999 : x;
    }
    static std::vector<double> matrix(const char* name) { return elements(name); }
    // A matrix that is not found gives {0, 0}, so a dimension check fails before any element is
    // compared.
    static std::pair<int, int> dims(const char* name)
    {
        mat_cur_kind = NK_MATRIX;
        matrix_handle h;
        if (!mat_lookup(name, &h)) return {0, 0};
        return {h.rows, h.cols};
    }
};

TEST_F(MlEvalTest, SumsMatchReferenceFigures)
{
    for (const sum_case& c : kSums) {
        SCOPED_TRACE(std::string(c.cmd) + " " + c.args + (c.weighted ? " [w]" : ""));
        // The global outlives a loop pass, so an unweighted row has to remove what a weighted one
        // left.
        if (c.weighted) macro_set("ML_w", "w");
        else macro_drop("ML_w");
        // The seed tells the outcomes apart: mlsum replaces ll with its sum, while the matrix
        // commands must leave 7 or overwrite it with a missing value.
        res_scalar_set("ll", 7);
        ASSERT_EQ(cmd(c.cmd, c.args), 0) << out();
        const bool missing = c.want[0] >= MV;
        if (std::string(c.cmd) == "mlsum") {
            EXPECT_PRED2(near, scalar("ll"), c.want[0]);
            continue;
        }
        // The log-likelihood scalar is marked only when a missing value was met.
        EXPECT_EQ(scalar("ll"), missing ? MV : 7.0);
        // Stops on a wrong shape, because the loop below indexes want by the size of the result.
        ASSERT_EQ(dims("R"), std::make_pair(c.rows, c.cols));
        const std::vector<double> got = matrix("R");
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_PRED2(near, got[i], c.want[i]) << "element " << i;
    }
}

TEST_F(MlEvalTest, PredictionsMatchReferenceFigures)
{
    // Columns 1 to 3 belong to equation 1, 4 to 8 to equation 2 and 9 to equation 3. The "ML_fp#"
    // and "ML_lp#" globals below give these 1-based ranges.
    store("b", 1, 9, {0.5, -0.25, 1, 0, 0.75, -1.5, 0.2, -0.3, 2});
    const char* eqs[] = {"eq1", "eq1", "eq1", "eq2", "eq2", "eq2", "eq2", "eq2", "eq3"};
    const char* terms[] = {"x1", "x2", "_cons", "1b.g", "2.g", "3.g", "x1", "_cons", "x2"};
    // mleval finds the regressors through these column labels, so a vector without them cannot be
    // evaluated.
    ASSERT_EQ(mat_names_set("b", NK_MATRIX, MAT_COLS, 9, eqs, terms), 0);
    model({{"ML_fp1", "1"}, {"ML_lp1", "3"}, {"ML_fp2", "4"}, {"ML_lp2", "8"}, {"ML_fp3", "9"},
           {"ML_lp3", "9"}});
    res_scalar_set("d", 0.5);
    int n = 0;
    for (const eval_case& c : kEvals) {
        SCOPED_TRACE(c.eq);
        const std::string e = std::to_string(c.eq);
        // Clears what an earlier row set for the same equation; otherwise its offset, exposure or
        // delta would enter this prediction too.
        for (const char* stem : {"ML_xo", "ML_xe", "ML_delta"}) macro_drop((stem + e).c_str());
        if (c.offset[0]) macro_set(("ML_xo" + e).c_str(), c.offset);
        if (c.exposure[0]) macro_set(("ML_xe" + e).c_str(), c.exposure);
        if (c.delta != 0) macro_set(("ML_delta" + e).c_str(), "d");
        // Each pass creates a new variable, xb1, xb2 and so on, so no result is read from an
        // earlier row's variable.
        const std::string v = "xb" + std::to_string(++n);
        ASSERT_EQ(cmd("mleval", v + " = b, eq(" + e + ")"), 0) << out();
        ASSERT_EQ(type(v.c_str()), ST_DOUBLE);
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_PRED2(near, num(v.c_str(), (int64_t)i + 1), c.want[i]) << "obs " << i + 1;
    }
    // The scalar form: the constant-only equation's coefficient plus delta.
    model({{"ML_ip3", "1"}});
    // Column 9 of b is 2 and d is 0.5, hence 2.5. ML_delta3 is set only in the loop above, so the
    // last equation 3 row of the table must have a nonzero delta.
    ASSERT_EQ(cmd("mleval", "t = b, eq(3) scalar"), 0) << out();
    EXPECT_EQ(scalar("t"), 2.5);
}

TEST_F(MlEvalTest, LabelsOfTheResults)
{
    ASSERT_EQ(cmd("mlvecsum", "ll g = y, eq(2)"), 0) << out();
    EXPECT_EQ(labels("g", MAT_ROWS), "r1");
    EXPECT_EQ(labels("g", MAT_COLS), "1b.g 2.g 3.g x1 _cons");
    // The first equation number gives the rows and the second the columns, here a 1 by 3 block.
    ASSERT_EQ(cmd("mlmatsum", "ll H = y, eq(3,1)"), 0) << out();
    EXPECT_EQ(labels("H", MAT_ROWS), "x2");
    EXPECT_EQ(labels("H", MAT_COLS), "x1 x2 _cons");
    ASSERT_EQ(cmd("mlmatsum", "ll H = y, eq(1)"), 0) << out();
    EXPECT_EQ(labels("H", MAT_ROWS), "x1 x2 _cons");
    // With one equation the block is symmetric, and the result is stored packed.
    EXPECT_EQ(storage("H"), MAT_PACKED);
    // An equation listing a variable of another keeps its own column.
    model({{"ML_x3", "x1"}});
    // ML_xc3 is still 1, so x1 is the only column of equation 3 even though equation 1 has an x1
    // as well.
    ASSERT_EQ(cmd("mlmatsum", "ll H = y, eq(1,3)"), 0) << out();
    EXPECT_EQ(labels("H", MAT_COLS), "x1");
}

TEST_F(MlEvalTest, MissingValuesMarkTheResults)
{
    // The factor path stops at the missing value: only the marks are defined.
    model({{"ML_x2", "i.g x3"}});
    res_scalar_set("ll", 1);
    ASSERT_EQ(cmd("mlvecsum", "ll g = y, eq(2)"), 0) << out();
    EXPECT_EQ(matrix("g")[0], MV);
    EXPECT_EQ(scalar("ll"), MV);
    // The command before left ll missing; without a new seed the next check would pass even if
    // mlmatsum marked nothing.
    res_scalar_set("ll", 1);
    ASSERT_EQ(cmd("mlmatsum", "ll H = y, eq(2)"), 0) << out();
    EXPECT_EQ(matrix("H")[0], MV);
    EXPECT_EQ(scalar("ll"), MV);
    // A missing score in the sample: mlsum stores "." and succeeds.
    ASSERT_EQ(cmd("mlsum", "ll = x3"), 0);
    EXPECT_EQ(scalar("ll"), MV);
    // A zero weight skips the observation: its missing regressor is not seen.
    std::vector<double> w = kData[5].values;
    // The weights are taken from the table by position, so a reordered table must stop the test
    // here.
    ASSERT_STREQ(kData[5].name, "w");
    // Index 6 is observation 7, where x3, the regressor of equation 4, is missing.
    w[6] = 0;
    put(var("w"), w);
    model({{"ML_w", "w"}});
    res_scalar_set("ll", 1);
    ASSERT_EQ(cmd("mlvecsum", "ll g = y, eq(4)"), 0) << out();
    EXPECT_EQ(scalar("ll"), 1.0);
    EXPECT_LT(matrix("g")[0], MV);
    // A missing a counts as 0 but its b x still enters U; a missing b marks.
    ASSERT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 0) << out();
    EXPECT_EQ(scalar("ll"), 1.0);
    // Observation numbers start at 1, so this is the second value of bb.
    ds_put_num(MV, 2, ds_, var("bb"));
    ASSERT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 0) << out();
    EXPECT_EQ(matrix("B")[0], MV);
    EXPECT_EQ(scalar("ll"), MV);
}

TEST_F(MlEvalTest, WeightedSumOverPartOfTheSample)
{
    model({{"ML_w", "w"}, {"ML_wtyp", "fweight"}});
    // The condition leaves out part of the sample, which is refused while ML_w is set.
    ASSERT_EQ(cmd("mlsum", "ll = y if g != 2"), 499);
    EXPECT_EQ(out(), "mlsum must be over entire estimation sample when weights|are specified");
    // An if that every sampled observation satisfies is dropped; noweight skips the check.
    ASSERT_EQ(cmd("mlsum", "ll = y if g < 9"), 0) << out();
    const double all = scalar("ll");
    // The same condition that failed with 499 is accepted here, and the sum must differ from the
    // full one to show that the if was applied.
    ASSERT_EQ(cmd("mlsum", "ll = y if g != 2, nowei"), 0) << out();
    EXPECT_NE(scalar("ll"), all);
}

TEST_F(MlEvalTest, ByGroupRules)
{
    // Sorted by another variable first: mlmatbysum refuses, _mlmatbysum forms runs.
    ds_->sortlist[0] = (uint16_t)var("g");
    EXPECT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 5);
    EXPECT_EQ(out(), "mlmatbysum: data not sorted");
    // The rows have not moved, so the runs of equal grp are the same groups that mlmatbysum forms
    // once the sort order is restored. That is why the two results are compared exactly, without a
    // tolerance.
    ASSERT_EQ(cmd("_mlmatbysum", "ll B, by(grp) a(a) b(bb)"), 0) << out();
    const std::vector<double> runs = matrix("B");
    ds_->sortlist[0] = (uint16_t)var("grp");
    ASSERT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 0) << out();
    EXPECT_EQ(matrix("B"), runs);
    // A group whose observations all lie outside the sample adds nothing.
    put(var("s"), {1, 1, 1, 0, 0, 1, 1, 1, 1, 1});
    ASSERT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 0) << out();
    const std::vector<double> without = matrix("B");
    // Observations 4 and 5 are the ones just taken out of the sample. Their large values, 50 and
    // 60, would change B if they were read.
    put(var("a"), {0.2, 0.5, MV, 50, 60, -0.4, 0.6, 0.1, 0.8, -0.2});
    ASSERT_EQ(cmd("mlmatbysum", "ll B a bb, by(grp)"), 0) << out();
    EXPECT_EQ(matrix("B"), without);
}

// An empty msg means that only the return code is checked.
struct error_case {
    const char* cmd;   // command
    const char* args;  // arguments
    int rc;            // return code
    const char* msg;   // printed lines joined by "|"
};

TEST_F(MlEvalTest, SyntaxAndModelErrors)
{
    // No labels are set on b, so it keeps the default column names that the last check of this
    // test depends on.
    store("b", 1, 3, {1, 2, 3});
    model({{"ML_fp1", "1"}, {"ML_lp1", "3"}, {"ML_ip1", "0"}});
    const error_case cases[] = {
        {"mlvecsum", "ll g = y, eq(5)", 198, "equation 5 out of range"},
        {"mlvecsum", "ll g = y, eq(0)", 198, "equation 0 out of range"},
        {"mlmatsum", "ll H = y, eq(1,2,3)", 198, "option eq() incorrectly specified"},
        {"mlvecsum", "ll 1g = y", 198, "1g invalid name"},
        {"mlvecsum", "ll g = y in 1/3", 101, ""},
        {"mleval", "z =", 198, "invalid syntax"},
        {"mleval", "z = nob", 111, "vector nob not found"},
        {"mleval", "z = b, scalar", 198, "mleval, scalar: eq(1) not constant"},
        {"mlmatbysum", "ll B a bb", 198, "mlmatbysum: option -by()- required"},
        {"mlmatbysum", "ll B a, by(grp)", 102, "too few variables specified"},
        {"mlmatbysum", "ll B a bb cc x1, by(grp)", 103, "too many variables specified"},
        {"mlmatbysum", "ll B a bb cc, by(grp)", 103,
         "mlmatbysum: only two variables allowed when equation numbers are equal"},
        {"mlmatbysum", "ll B a bb, by(grp) eq(1,2)", 102,
         "mlmatbysum: three variables required when equation numbers are not equal"},
        {"_mlmatbysum", "ll B, a(a) b(bb)", 198, "_mlmatbysum: option -by()- required"},
        {"_mlmatbysum", "ll B, by(grp) a(a) b(bb) c(cc)", 198,
         "_mlmatbysum: option c() not allowed when equation numbers equal"},
        {"_mlmatbysum", "ll B, by(grp) a(a) eq(1)", 198, "_mlmatbysum: option b() required"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + " " + c.args);
        EXPECT_EQ(cmd(c.cmd, c.args), c.rc);
        const std::string printed = out();
        if (c.msg[0]) {
            EXPECT_EQ(printed, c.msg);
        }
    }
    // The model globals.
    macro_drop("ML_n");
    // The checks from here on build on each other: a global that is absent gives 304, one that is
    // present but unusable, such as "two" for a count, gives 305.
    EXPECT_EQ(cmd("mlvecsum", "ll g = y"), 304);
    EXPECT_EQ(out(), "ml model not found");
    model({{"ML_n", "two"}});
    EXPECT_EQ(cmd("mlvecsum", "ll g = y"), 305);
    EXPECT_EQ(out(), "ml model not found");
    model({{"ML_n", "4"}, {"ML_samp", "w"}});
    EXPECT_EQ(cmd("mlvecsum", "ll g = y"), 305);
    EXPECT_EQ(out(), "type mismatch|ml model not found");
    // Restores the sample marker and moves the fault to the column range: equation 1 now ends at
    // column 4, but b has 3 columns.
    model({{"ML_samp", "s"}, {"ML_lp1", "4"}});
    EXPECT_EQ(cmd("mleval", "z = b"), 304);
    EXPECT_EQ(out(), "ml model not found");
    // An equation without columns.
    model({{"ML_xc4", "1"}, {"ML_x4", " "}});
    // With a blank regressor list and the constant switched off, equation 4 has nothing to sum
    // over.
    EXPECT_EQ(cmd("mlvecsum", "ll g = y, eq(4)"), 102);
    EXPECT_EQ(out(), "too few variables specified");
    // A vector whose labels name no variables (the default c1, c2, c3).
    model({{"ML_lp1", "3"}});
    // The failed mleval must not leave z behind, so the number of variables is compared before and
    // after.
    const int k = ds_nvars();
    EXPECT_EQ(cmd("mleval", "z = b"), 111);
    EXPECT_EQ(out(), "variable c1 not found");
    EXPECT_EQ(ds_nvars(), k);
}

}  // namespace
