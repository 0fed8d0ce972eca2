// Multivariate analysis of variance: the fit of p dependent variables on the
// design columns of a term list (coefficients B, residual SSCP E and the
// generalized inverse of X'X), the overall and per-term tests posted to e(),
// the MANOVA table, and the tests after manova.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct parse_ctx;
struct manova_design;
struct term_set;

enum {
    RC_INTERNAL_MV_SSTYPE = 9325,  // a manova design whose SS type is not partial
    RC_INTERNAL_MV_DEPSIDE = 9326, // a dependent-variable stripe asked for a side other than rows or columns
    RC_INTERNAL_MV_VCE_DIM = 9328, // the two counts of the variance's dimension disagree
    RC_INTERNAL_MV_AE_SHAPE = 9331 // the transformed error matrix is not t x t
};

// The fitted model as the tests read it: compact row-major copies of e(B)
// (q x p), e(E) (p x p), e(xpxinv) (q x q) and the estimable-function basis
// "H" (q x q).
struct mv_fit {
    int p = 0;                  // dependent variables
    int q = 0;                  // design columns of one equation, constant included
    std::vector<double> B;      // coefficients
    std::vector<double> E;      // residual cross products
    std::vector<double> xpxinv; // generalized inverse of X'X
    std::vector<double> basis;  // estimable-function basis
};

// ---- estimation (manova_fit.cpp) ----
// Accumulates, sweeps and stores the fit of the parsed command (varlist: the
// dependent variables then the terms), builds the design's terms from the
// column stripe and saves the design as "zmanova". W: matsize x matsize.
// 0, 2000 (after its message), 908, 909, 950, or the Break code.
int manova_estimate(manova_design* d, parse_ctx* ctx, double* W);
// The version-10 form: W from the version-10 pass in design order (the
// dependent variables, the constant, the cells); stores "mns", "xTy",
// "Sigma", the basis "mL", e(xpxinv), e(B), e(E) and saves the design as
// "manova". 0, 950, 2000 or the Break code.
int manova10_estimate(manova_design* d, double* W);
// Posts "_b", "VCE" (E / (N - k) Kronecker xpxinv) and "colnames" after the
// tests. 0, 908, 950, 9328 or the Break code.
int manova_post_coefs(const manova_design* d);
// Reads the fit back from e() and the form's internal basis; 301 when absent.
int mv_fit_load(mv_fit* f, int form);
// Gives the matrix name of values kind ns one label per dependent variable
// on side (0 rows, 1 columns). 0, 950 or 9326.
int manova_depvar_stripe(int ns, const manova_design* d, const char* name, int side);
// Name of dependent variable j of the design.
const char* manova_depname(const manova_design* d, int j);
// Name of model variable i ("mvns" stripe).
const char* manova_varname(int i);

// ---- tests posted with the fit (manova_tests.cpp) ----
// The overall test and one test per term (against the residual or the
// term's error term), posted to e(). W: matsize x matsize.
int manova_estimate_tests(const manova_design* d, double* W);
// Text of a term: names joined by "#" (crossing) or "|" (nesting).
std::string manova_term_text(const manova_design* d, int off);
// The hypothesis SSCP (p x p) and its degrees of freedom for contrast rows L
// (r x q, compact), with the dropped rows' 0-based numbers when asked.
int mv_rows_sscp(const mv_fit& f, const std::vector<double>& L, int r, std::vector<double>* H, int* q,
                 std::vector<int>* dropped, double* W);
// The contrast rows of a term set (the design's form's hypothesis rows) into L.
int mv_termset_rows(const manova_design* d, const term_set* t, std::vector<double>* L, int* r, double* W);

// ---- the MANOVA table (manova_table.cpp) ----
enum { MV_LABEL_BYTES = 28 };
// Label lines of one term (up to four of at most 23 characters).
void manova_label_lines(const manova_design* d, int off, char lines[4][MV_LABEL_BYTES]);
// The table after a fit or a replay, from e(). 0, 9325 or the Break code.
int manova_table(const manova_design* d);

// ---- tests after manova (manova_posttest.cpp, manova_test_cmd.cpp) ----
// A term test (the set against the residual, or against the error set when
// it has terms) and a test of the constraint rows "L": one-block table and
// r(H), r(E), r(stat), r(aux), r(eigvals), r(df), r(df_r).
int manovatest_terms(const manova_design* d, const term_set* test, const term_set* error);
int manovatest_matrix(const manova_design* d);
// One "{p}" paragraph per row of M (rows x cols): "(i)" and the nonzero
// coefficients with col_name(j); constraint rows end in " = 0".
void manovatest_row_paragraphs(const std::vector<double>& M, int rows, int cols,
                               const std::function<std::string(int)>& col_name, bool constraint);

// ---- design column labels (design_labels.cpp) ----
// Label of column j (0-based) of one equation: "2.a#1.b" (current) or
// "a[2]*b[1]" (version 10); "_cons" for the constant.
std::string manova_column_label(int j, const manova_design* d);
// Lists the design's ncols columns under " Order of columns in the design matrix".
int manova_show_order(const manova_design* d, int ncols);
// anovadef for the saved design of a form: r(tid#) descriptions, with alt
// r(tn#) and r(tl#), with show the listing. 0, 301, 909 or Break.
int anovadef_run(int form, bool alt, bool show);
