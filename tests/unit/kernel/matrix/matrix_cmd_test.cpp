// The matrix command and the services around it: element assignment, name
// setters, rename, drop, dir, references, results, label text and listings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/macro_fn.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"
#include "kernel/matrix/mat_hooks.h"
#include "kernel/matrix/mat_hooks_cmd.h"

namespace {

// Drives matrix commands and the services beneath them, comparing return codes, element text,
// labels, storage and messages. A test stores named matrices, then runs a command line through
// cmd() or calls a service directly, often with a tokenizer set on the argument text. Objects
// persist between steps within a test, so later expectations often depend on earlier commands
// having changed, moved or dropped a matrix. Estimates, program class, version and hooks are
// global state set before the calls that read them.
class MatCmd : public MatrixTest {
protected:
    // Current estimates with coefficients eq1:x eq1:_cons eq2:_cons.
    void post_estimates(bool equations)
    {
        store("_b", 1, 3, {0.5, 1, 2}, MAT_FULL, NK_EST_RESULT);
        store("VCE", 3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}, MAT_PACKED, NK_EST_RESULT);
        // Without equations the same three terms are stored with a null equation list, so labels
        // read x _cons _cons instead of eq1:x eq1:_cons eq2:_cons.
        const char* eqs[] = {"eq1", "eq1", "eq2"};
        const char* terms[] = {"x", "_cons", "_cons"};
        ASSERT_EQ(mat_names_set("colnames", NK_EST_RESULT, MAT_COLS, 3, equations ? eqs : nullptr, terms), 0);
        mat_cur_kind = NK_MATRIX;
        est_kind_code = equations ? 19 : 18;  // results posted by ereturn post
    }
    int cmd_put(const std::string& args) { return run(mat_cmd_put_rr, args); }
    // A label macro function on a reference text, or "rc=N".
    std::string stripe(const std::string& text, int cols, int mode)
    {
        // A nonzero cols picks column labels, zero row labels. Mode 0 gives names, 1 equations, 2
        // both joined by a colon. A failure comes back as text, so one string comparison covers
        // either outcome.
        tok_state ts;
        tok_begin(&ts, text.c_str());
        char buf[4000];
        int rc = mfn_stripe_text(&ts, buf, sizeof buf, cols, mode);
        return rc ? "rc=" + std::to_string(rc) : std::string(buf);
    }
};

TEST_F(MatCmd, ElementAssignmentIndexesAndStorage)
{
    store("A", 3, 3, {1, 2, 3, 2, 4, 5, 3, 5, 6}, MAT_PACKED);
    // Indexes must be nonmissing, at least 1 and inside the matrix; 4 is one past the last row of
    // this 3 by 3 matrix.
    for (const char* bad : {"A[0,1] = 1", "A[11001,1] = 1", "A[.,1] = 1", "A[4,1] = 1"})
        EXPECT_EQ(cmd(bad), 503) << bad;
    take();
    // Before the lookup: an absent matrix with a bad index is still 503.
    EXPECT_EQ(cmd("Z[0,1] = 1"), 503);
    // With a valid index the lookup is reached, so the absent matrix now gives 111.
    EXPECT_EQ(cmd("Z[1,1] = 1"), 111);
    store("A", 3, 3, {1, 2, 3, 2, 4, 5, 3, 5, 6}, MAT_PACKED);
    EXPECT_EQ(cmd("A[4,4] = 7"), 503);
    EXPECT_EQ(storage("A"), MAT_PACKED);
    // A diagonal write cannot break symmetry, so packed storage survives.
    ASSERT_EQ(cmd("A[2,2] = 7"), 0);
    EXPECT_EQ(storage("A"), MAT_PACKED);
    EXPECT_EQ(values("A"), "1 2 3 / 2 7 5 / 3 5 6");
    // Packed storage holds one value for both [1,2] and [2,1]. Writing 9 to [1,2] alone forces
    // full storage, and [2,1] must keep its 2.
    ASSERT_EQ(cmd("A[1,2] = 9"), 0);
    EXPECT_EQ(storage("A"), MAT_FULL);
    EXPECT_EQ(values("A"), "1 9 3 / 2 7 5 / 3 5 6");
    ASSERT_EQ(cmd("A[3,1] = 2*4"), 0);
    EXPECT_EQ(values("A"), "1 9 3 / 2 7 5 / 8 5 6");
    // The scratch name used during element assignment must not outlive the command.
    EXPECT_EQ(values("<matsub>"), "absent");
}

TEST_F(MatCmd, DefineStoresScalarAndRefusesBadNames)
{
    // A scalar result becomes a 1 by 1 matrix with default labels r1 and c1.
    ASSERT_EQ(cmd("A = 2+3"), 0);
    EXPECT_EQ(values("A"), "5");
    EXPECT_EQ(labels("A", MAT_ROWS), "r1");
    EXPECT_EQ(labels("A", MAT_COLS), "c1");
    ASSERT_EQ(cmd("define B = 4"), 0);
    EXPECT_EQ(values("B"), "4");
    // Earlier output is discarded so that the next message is compared alone.
    take();
    EXPECT_EQ(cmd("_b = 1"), 198);
    EXPECT_EQ(out(), "_b invalid name (reserved word)");
    EXPECT_EQ(cmd("1x = 1"), 198);
    // Text left over after a complete expression is an error, not ignored.
    EXPECT_EQ(cmd("A = 1 2"), 198);
}

TEST_F(MatCmd, NameSetters)
{
    store("A", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(mat_names_default("A", NK_MATRIX, MAT_ROWS, 4, "r"), 0);
    ASSERT_EQ(mat_names_default("A", NK_MATRIX, MAT_COLS, 2, "c"), 0);
    // A short list repeats its last entry: "a b" over four rows gives a b b b. Names given without
    // an equation keep the equations already set, so z yields e1:z e2:z e2:z e2:z. Three names for
    // two columns fail with 503 and leave the labels as they were.
    struct row {
        const char* line;
        int rc;
        int side;
        const char* labels;
    } cases[] = {
        {"rownames A = a b", 0, MAT_ROWS, "a b b b"},
        {"roweq A = e1 e2", 0, MAT_ROWS, "e1:a e2:b e2:b e2:b"},
        {"rownames A = z", 0, MAT_ROWS, "e1:z e2:z e2:z e2:z"},
        {"rownames A = q:L.w", 0, MAT_ROWS, "q:L.w q:L.w q:L.w q:L.w"},
        {"roweq A = _", 0, MAT_ROWS, "L.w L.w L.w L.w"},
        {"colnames A = x y", 0, MAT_COLS, "x y"},
        {"coleq A = k:", 0, MAT_COLS, "k:x k:y"},
        {"colnames A = u v w", 503, MAT_COLS, "k:x k:y"},
        {"colnames A =", 0, MAT_COLS, "k:x k:y"},
        {"colnames A x", 198, MAT_COLS, "k:x k:y"},
        {"colnames Z = x", 111, MAT_COLS, "k:x k:y"},
    };
    // The cases run in order on one matrix and build on each other, so moving or removing a row
    // changes what later rows expect.
    for (const row& c : cases) {
        EXPECT_EQ(cmd(c.line), c.rc) << c.line;
        EXPECT_EQ(labels("A", c.side), c.labels) << c.line;
    }
    // Setting one side leaves the other alone.
    EXPECT_EQ(labels("A", MAT_ROWS), "L.w L.w L.w L.w");
}

TEST_F(MatCmd, RenameAndReplace)
{
    store("A", 1, 1, {1});
    store("B", 2, 1, {2, 3});
    // B gets labels so that the replacement below can show that they disappear with the old
    // matrix.
    ASSERT_EQ(mat_names_default("B", NK_MATRIX, MAT_ROWS, 2, "old"), 0);
    take();
    EXPECT_EQ(cmd("rename A B"), 110);
    EXPECT_EQ(out(), "matrix B already defined");
    EXPECT_EQ(cmd("rename A B, rep"), 198);  // replace has no abbreviation
    ASSERT_EQ(cmd("rename A B, replace"), 0);
    EXPECT_EQ(values("A"), "absent");
    EXPECT_EQ(values("B"), "1");
    // A carried no names, so the new B has none either.
    EXPECT_EQ(labels("B", MAT_ROWS), "-");
    take();
    EXPECT_EQ(cmd("rename nosuch C"), 111);
    EXPECT_EQ(out(), "matrix nosuch not found");
    // With no program running, each result class refuses to be a rename target with its own code:
    // 198 for r(), 152 for e(), 151 for return().
    EXPECT_EQ(cmd("rename B r(b)"), 198);
    EXPECT_EQ(cmd("rename B e(b)"), 152);
    EXPECT_EQ(cmd("rename B return(b)"), 151);
    // As a source, r() is allowed, and the rename moves the matrix out of that class.
    store("a", 1, 2, {4, 5}, MAT_FULL, NK_R_MATRIX);
    ASSERT_EQ(cmd("rename r(a) b"), 0);
    EXPECT_EQ(values("b"), "4 5");
    EXPECT_EQ(values("a", NK_R_MATRIX), "absent");
}

TEST_F(MatCmd, ReferencesParse)
{
    // The qualified name is the object name behind one class letter: m for a plain matrix, r for
    // r(), e for e() and R for return(). Blanks inside the parentheses are dropped, so "e( V )"
    // gives eV.
    struct row {
        const char* text;
        int purpose;
        int rc;
        const char* qualified;
    } cases[] = {
        {"A", 1, 0, "mA"},
        {"r(x)", 1, 0, "rx"},
        {"e( V )", 1, 0, "eV"},
        {"return(x)", 1, 0, "Rx"},
        {"returnx(y)", 1, 198, nullptr},
        {"r(1x)", 1, 198, nullptr},
        {"r(x", 1, 198, nullptr},
        {"", 1, 198, nullptr},
    };
    for (const row& c : cases) {
        tok_state ts;
        tok_begin(&ts, c.text);
        char q[MAT_QNAME_BYTES] = "";
        EXPECT_EQ(mat_parse_ref(&ts, q, c.purpose), c.rc) << c.text;
        // Failing rows have no expected name, so the output buffer is compared only on success.
        if (!c.rc) {
            EXPECT_STREQ(q, c.qualified) << c.text;
        }
    }
}

TEST_F(MatCmd, DropAndDir)
{
    store("A", 1, 2, {1, 2});
    store("B", 3, 1, {1, 2, 3});
    // A scalar sharing the name A shows which forms of drop reach beyond matrices.
    ASSERT_NE(nobj_create("A", NK_SCALAR, 0, 8), nullptr);
    take();
    ASSERT_EQ(cmd("dir"), 0);
    // The listing starts with B, which was stored last.
    EXPECT_EQ(out(), "            B[3,1]|            A[1,2]");
    EXPECT_EQ(cmd("dir x"), 198);
    take();
    EXPECT_EQ(cmd("drop A nosuch"), 111);
    EXPECT_EQ(out(), "matrix nosuch not found");
    EXPECT_EQ(values("A"), "1 2");  // the list is checked before anything is dropped
    EXPECT_EQ(cmd("drop"), 100);
    // Dropping everything removes the matrices but leaves the scalar A in place.
    ASSERT_EQ(cmd("drop _all"), 0);
    EXPECT_EQ(values("A"), "absent");
    EXPECT_EQ(values("B"), "absent");
    EXPECT_NE(nobj_find_quiet("A", NK_SCALAR), nullptr);
    store("A", 1, 1, {1});
    // Dropping by name also removes the scalar of that name, unlike _all.
    ASSERT_EQ(cmd("drop A"), 0);
    EXPECT_EQ(nobj_find_quiet("A", NK_SCALAR), nullptr);
}

TEST_F(MatCmd, UnknownWordsGoToAdoProgram)
{
    take();
    EXPECT_EQ(cmd("frobnicate x"), 199);
    EXPECT_EQ(out(), "unrecognized command:  _matrix_cmds");
    // Without the interpreter's line runner the hand-over refuses the word.
    const auto run_line = g_mat_cmd_hooks.run_line;
    g_mat_cmd_hooks.run_line = nullptr;
    EXPECT_EQ(cmd("frobnicate x"), 199);
    EXPECT_EQ(out(), "command matrix frobnicate is not available in this build");
    g_mat_cmd_hooks.run_line = run_line;
}

TEST_F(MatCmd, ResultMatricesAreWrittenOnlyByProgramsOfTheirClass)
{
    store("B", 1, 1, {1});
    // An e-class program may write e() but still not return().
    prog_cur_class = PCLASS_E;
    EXPECT_EQ(cmd("rename B return(b)"), 151);
    ASSERT_EQ(cmd("rename B e(b)"), 0);
    EXPECT_EQ(values("b", NK_E_MATRIX), "1");
    // Unset, no program runs: neither e() nor return() may be written.
    const auto may_post = g_mat_hooks.may_post;
    // The program class is still PCLASS_E here, so the refusal comes from the absent hook alone.
    g_mat_hooks.may_post = nullptr;
    store("B", 1, 1, {1});
    EXPECT_EQ(cmd("rename B e(c)"), 152);
    g_mat_hooks.may_post = may_post;
    prog_cur_class = PCLASS_NONE;
}

TEST_F(MatCmd, ResultsMoveOrCopyWithCategory)
{
    store("A", 1, 2, {1, 2});
    auto post = [](const char* line, int letter, int category) {
        tok_state ts;
        tok_begin(&ts, line);
        return mat_to_results(&ts, letter, category);
    };
    // A refused post leaves its source alone: A is still there for the copy below.
    EXPECT_EQ(post("b = A", 'e', -1), 198);
    EXPECT_EQ(post("V A", 'e', -1), 198);
    EXPECT_EQ(post("myb = A, copy", 'e', RES_HIDDEN), 0);
    EXPECT_EQ(values("A"), "1 2");
    EXPECT_EQ(values("myb", NK_E_MATRIX), "1 2");
    EXPECT_EQ(labels("myb", MAT_COLS, NK_E_MATRIX), "-");
    void* o = nobj_find_quiet("myb", NK_E_MATRIX);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(nobj_head(o)->tag2, RES_HIDDEN);
    // A scalar is posted first under the name the matrix is about to take.
    ASSERT_EQ(res_set_e_scalar("m2", 4, -1), 0);
    // Without the copy option the matrix is moved, so A no longer exists afterwards.
    EXPECT_EQ(post("m2 = A", 'e', -1), 0);
    EXPECT_EQ(values("A"), "absent");
    EXPECT_EQ(values("m2", NK_E_MATRIX), "1 2");
    EXPECT_EQ(res_lookup_e("m2"), 9);  // the scalar of that name was dropped
    take();
    EXPECT_EQ(post("m3 = A", 'e', -1), 111);
    // A is already gone, yet the code is 198 and not 111, so options are checked before the source
    // is looked up.
    EXPECT_EQ(post("m3 = A, bogus", 'e', -1), 198);
}

TEST_F(MatCmd, ResultListingShowsEstimatesFirstThenCategory)
{
    post_estimates(true);
    store("zz", 2, 2, {1, 2, 3, 4}, MAT_FULL, NK_E_MATRIX);
    store("hid", 1, 1, {1}, MAT_FULL, NK_E_MATRIX);
    // The category lives in the object's header, and changing it moves the matrix from the visible
    // listing to the hidden one.
    nobj_head(nobj_find_quiet("hid", NK_E_MATRIX))->tag2 = RES_HIDDEN;
    take();
    ASSERT_EQ(mat_list_results(NK_E_MATRIX, RES_VISIBLE), 0);
    EXPECT_EQ(out(), "matrices:|                  e(b) : 1 x 3|                  e(V) : 3 x 3|"
                     "                 e(zz) : 2 x 2");
    // The current estimates appear only in the visible listing.
    ASSERT_EQ(mat_list_results(NK_E_MATRIX, RES_HIDDEN), 0);
    EXPECT_EQ(out(), "matrices:|                e(hid) : 1 x 1");
    EXPECT_TRUE(mat_est_find('b'));
    EXPECT_FALSE(mat_est_find('C'));
}

TEST_F(MatCmd, LabelTextOfUserAndEstimationMatrices)
{
    store("A", 2, 2, {1, 2, 3, 4});
    // An empty equation prints as "_" when equations are listed alone and vanishes, colon
    // included, in the combined form.
    const char* eqs[] = {"", "eq2"};
    const char* terms[] = {"x", "L.y"};
    ASSERT_EQ(mat_names_set("A", NK_MATRIX, MAT_COLS, 2, eqs, terms), 0);
    EXPECT_EQ(stripe("A", 1, 0), "x L.y");
    EXPECT_EQ(stripe("A", 1, 1), "_ eq2");
    EXPECT_EQ(stripe("A", 1, 2), "x eq2:L.y");
    EXPECT_EQ(stripe("A, quoted", 1, 2), "`\"x\"' `\"eq2:L.y\"'");
    EXPECT_EQ(stripe("A", 0, 0), "r1 r2");
    EXPECT_EQ(stripe("nosuch", 0, 0), "rc=111");
    // The unclosed reference gives 132 here, whereas mat_parse_ref returns 198 for the same text.
    EXPECT_EQ(stripe("r(x", 0, 0), "rc=132");
    post_estimates(true);
    EXPECT_EQ(stripe("e(b)", 1, 0), "x _cons _cons");
    EXPECT_EQ(stripe("e(b)", 0, 0), "y1");
    EXPECT_EQ(stripe("e(b)", 0, 1), "_");
    // VCE was stored without names; its row labels come from the coefficient columns.
    EXPECT_EQ(stripe("e(V)", 0, 2), "eq1:x eq1:_cons eq2:_cons");
    // Four columns against three coefficients: the extra last column is labelled _Cns:_r, or plain
    // _r when the estimates have no equations.
    store("Cns", 1, 4, {1, 0, 0, 0}, MAT_FULL, NK_EST_RESULT);
    EXPECT_EQ(stripe("e(Cns)", 1, 2), "eq1:x eq1:_cons eq2:_cons _Cns:_r");
    EXPECT_EQ(stripe("e(Cns)", 0, 0), "r1");
    post_estimates(false);
    EXPECT_EQ(stripe("e(Cns)", 1, 2), "x _cons _cons _r");
    kern_version = 1000;  // e(Cns) reaches the estimates only from 11.0 on
    EXPECT_EQ(stripe("e(Cns)", 1, 2), "rc=111");
}

TEST_F(MatCmd, EstimationMatricesListUnderTheirReference)
{
    post_estimates(true);
    take();
    ASSERT_EQ(cmd("list e(b)"), 0);
    // Column width 5 (_cons), row labels 2 wide; the colons stand one past the names.
    EXPECT_EQ(out(), "e(b)[1,3]|      eq1:   eq1:   eq2:|        x  _cons  _cons|y1     .5      1      2");
    EXPECT_EQ(values("<mat1>"), "absent");
    double rows = 0;
    // Selector 3 yields the element count, 3 * 3 = 9.
    EXPECT_EQ(mat_fetch_dim("e(V)", &rows, 3), 0);
    EXPECT_EQ(rows, 9);
    // A failed lookup returns 1 and sets the output to -1, replacing the earlier 9.
    EXPECT_EQ(mat_fetch_dim("nosuch", &rows, 1), 1);
    EXPECT_EQ(rows, -1);
    // The caller supplies room for all nine elements, because the packed matrix is written out in
    // full, row by row.
    std::vector<double> v(9);
    ASSERT_EQ(mat_fetch_values("e(V)", v.data()), 0);
    EXPECT_EQ(v, (std::vector<double>{1, 0, 0, 0, 2, 0, 0, 0, 3}));
}

TEST_F(MatCmd, PutRrChecksShapeAndEstimates)
{
    // Three coefficients need a row of four elements, so R fits once estimates exist. Until then
    // even a well-shaped row gives 301.
    store("R", 1, 4, {1, -1, 0, 0});
    EXPECT_EQ(cmd_put("R"), 301);
    post_estimates(true);
    store("R3", 1, 3, {1, -1, 0});
    EXPECT_EQ(cmd_put("R3"), 503);
    store("Rm", 1, 4, {1, 0x1p1023, 0, 0});
    EXPECT_EQ(cmd_put("Rm"), 504);
    EXPECT_EQ(cmd_put("none"), 111);
    // Blanks around the name are ignored, and the accepted row is stored among the estimation
    // results as Rr.
    ASSERT_EQ(cmd_put(" R "), 0);
    EXPECT_EQ(values("Rr", NK_EST_RESULT), "1 -1 0 0");
}

TEST_F(MatCmd, ScoreReadsEquationColumns)
{
    // Column positions count from 0 and the last one is inclusive: "#2" selects y2 at columns 2 to
    // 3, and y1 ends at column 1.
    store("b", 1, 4, {1, 2, 3, 4});
    const char* eqs[] = {"y1", "y1", "y2", "y2"};
    const char* terms[] = {"x", "_cons", "L.x", "_cons"};
    ASSERT_EQ(mat_names_set("b", NK_MATRIX, MAT_COLS, 4, eqs, terms), 0);
    int first = -1, last = -1;
    ASSERT_EQ(mat_eq_columns("b", "#2", &first, &last), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    ASSERT_EQ(mat_eq_columns("b", "y1", &first, &last), 0);
    EXPECT_EQ(last, 1);
    // A malformed equation number is a syntax error, 198, while a well-formed but unknown equation
    // name gives 303.
    EXPECT_EQ(mat_eq_columns("b", "#x", &first, &last), 198);
    EXPECT_EQ(mat_eq_columns("b", "y9", &first, &last), 303);
    char name[64];
    // The name comes back without its equation: column 2 is L.x, not y2:L.x.
    mat_col_name("b", 2, name, sizeof name);
    EXPECT_STREQ(name, "L.x");
    const char* one[] = {"a", "b"};
    store("c", 1, 2, {1, 2});
    // Without equation names the whole row counts as equation 1, so "#1" spans columns 0 to 1.
    ASSERT_EQ(mat_names_set("c", NK_MATRIX, MAT_COLS, 2, nullptr, one), 0);
    ASSERT_EQ(mat_eq_columns("c", "#1", &first, &last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
}

}  // namespace
