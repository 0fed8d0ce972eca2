// Linear hypothesis rows: texts such as x1 = x2, 2*x - y = 3, x1 x2, [eq1]
// or [eq1=eq2]: x become rows of R*b = r over the coefficients of the current
// results, appended to a named internal matrix ("Rr" for tests, "Cns" for
// constraints) and listed as numbered lines ( 1)  x - 2*y = 3.
#pragma once
#include <cstdint>

struct matrix_stripe;

enum {
    HYP_TEST_TEXT_MAX = 4096   // bytes of the text a test reads (the rest of its line)
};

// Forms of a hypothesis text (cns_parse_expr).
enum {
    HYP_FORM_INVALID = 0,   // "[" without "]"
    HYP_FORM_EQUATION = 1,  // an "=" outside the leading bracket
    HYP_FORM_LIST = 2,      // coefficient list
    HYP_FORM_EQ = 3,        // one whole equation [eq1]
    HYP_FORM_EQ_LIST = 4,   // [eq1]: x1 x2
    HYP_FORM_EQ2 = 5,       // [eq1=eq2]
    HYP_FORM_EQ2_LIST = 6,  // [eq1=eq2]: x1 x2
    HYP_FORM_EMPTY = 7      // blank, or starting with ","
};

struct hyp_request {
    const char* name;          // name of the row matrix: "Cns" or "Rr"
    int32_t k;                 // elements of the coefficient stripe
    int32_t total;             // coefficient columns of a row
    matrix_stripe* stripe;     // the "colnames" stripe, or null
    void* anova;               // "anova" design object (class 2), else null
    void* yanova;              // "yanova" design object (class 10 design tests), else null
    void* manova;              // "manova" design object (class 9), else null
    void* zmanova;             // "zmanova" design object (class 11 design tests), else null
    int32_t klass;             // est_kind() of the results
    int32_t form;              // the cns_parse_expr code of the text
    uint8_t accumulate;        // keep the existing rows and append the new ones
    uint8_t display;           // list the rows once built
    uint8_t common;            // compare equations only on the coefficients they share
    uint8_t constant;          // whole-equation forms include _cons
    uint8_t blank_line;        // print an empty line before the listing
    uint8_t design;            // the test is about design terms, not coefficients
    const char (*names)[33];   // names variable references index (null: none)
    int32_t nnames;            // entries of names
    uint8_t legacy_refs;       // _b[...] names design cells (a[2]*b[1]) of version-10 results
    const void* label_design;  // the design handed to design_label, or null
    // Label of coefficient column j from a saved design (version-10 anova and
    // manova tests), or null to label from the stripe.
    void (*design_label)(const void* design, int j, char* out, int max);
};

// Classifies the text (0-7, HYP_FORM_*); every "==" becomes "= " in place.
int cns_parse_expr(char* text);

// Builds the rows of forms 2-7 from text (the hypothesis without options),
// stores them under req->name and lists them when req->display is set (into
// r() when buffer is non-null). 0 or 198, 302, 303, 111, 908, 909, 950.
int hyp_rows_build(hyp_request* req, const char* text, char* buffer, int show_all);

// One row of form 1 from the two sides of "left = right" (texts), appended.
// 0 or 111, 131, 198, 908, 909, 950.
int hyp_row_from_text(hyp_request* req, const char* left, const char* right);

// Appends one row (total + 1 values) to req->name (after the existing rows
// with accumulate), then lists all rows when req->display is set.
int hyp_row_append(const double* row, hyp_request* req);

// Lists rows (stride matsize, total + 1 columns); with buffer non-null they
// become r(cns1) ... and r(k) instead. show_all 0 skips e(k_autoCns) rows.
int hyp_rows_display(const double* work, int nrows, hyp_request* req, char* buffer, int show_all);

// The first "=" of text outside brackets and parentheses, or null.
char* hyp_find_equals(char* text);

// ---- the Wald test (wald_test.cpp) ----

// The test of `_test` (arg 0) or `_anovatest` (1) for results of class klass
// from the text after the command word: the hypothesis and, after a comma,
// the options accumulate, constant, common, notest, minimum and matvlc().
// text is split in place. 0 or a return code after its message.
int est_wald_test(int arg, int klass, char* text);
