// Anova and manova designs: the records that describe a linear model's terms
// and cells, the term chain they carry, the per-term work arrays (term sets),
// and the routines that build, save, load and walk them.
//
// Four forms share one implementation: version-10 and current anova
// ("anova", "yanova") and version-10 and current manova ("manova",
// "zmanova"). They differ in the record type, the saved object's name and
// tag, the chain buffer size and the layout of the per-variable bytes of a
// term record (see the chain accessors below).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// ---- forms ----

enum anova_form {
    FORM_ANOVA10 = 0,   // version-10 anova, saved as "anova"
    FORM_YANOVA = 1,    // current anova, saved as "yanova"
    FORM_MANOVA10 = 2,  // version-10 manova, saved as "manova"
    FORM_ZMANOVA = 3    // current manova, saved as "zmanova"
};

enum {
    ANOVA_TAG_ANOVA10 = 14,    // first tag short of the saved "anova"
    ANOVA_TAG_MANOVA10 = 16,   // ... "manova"
    ANOVA_TAG_YANOVA = 18,     // ... "yanova"
    ANOVA_TAG_ZMANOVA = 19,    // ... "zmanova"
    ANOVA_MAX_TERM_VARS = 8,   // most variables of one term
    ANOVA_CHAIN_MAX = 4194304  // largest chain buffer of a new design
};

// Error links of a term record.
enum {
    TERM_LINK_RESIDUAL = -1,  // tested against the residual
    TERM_LINK_ERROR = -2      // an error term with no error term of its own
};

// Operator bytes of a term record.
enum { TERM_OP_NONE = 0, TERM_OP_CROSS = 1, TERM_OP_NEST = 2 };

// One anova design (version-10 or current form).
struct anova_design {
    double ymean;        // mean subtracted from the dependent variable when dev is on
    int16_t depvar;      // dependent variable number (1-based)
    char depname[33];    // dependent variable name
    int16_t nvars;       // distinct variables named in the terms
    int16_t* vars;       // the distinct variables [cap], in order of first appearance
    uint8_t* kinds;      // per distinct variable: v10 0 categorical/1 continuous/2 unknown; current 1 continuous/2 factor/3 both
    int32_t cap;         // capacity of vars and kinds
    int16_t nterms;      // term records in the chain
    int16_t ncells;      // design columns (cells), without depvar and constant
    uint8_t constant;    // 1 when the model has a constant
    uint8_t dev;         // 1 when the dependent variable is centred on ymean
    uint8_t sstype;      // 1 partial, 2 sequential sums of squares
    uint8_t wscale;      // 1 unweighted or weights rescaled to mean 1
    uint8_t reserved;    // 0
    uint8_t* chain;      // the term chain
    int32_t chaincap;    // bytes of the chain buffer
    int32_t workcap;     // entries of the term sets made from this design
    char* scratch;       // version-10: the parser's scratch block, else null
    uint8_t form;        // FORM_ANOVA10 or FORM_YANOVA
};

// One manova design (version-10 or current form).
struct manova_design {
    double* ymeans;      // per dependent variable, the mean subtracted when dev is on [mcap]
    int16_t* depvars;    // dependent variable numbers [mcap]
    int16_t ndep;        // dependent variables
    int32_t mcap;        // capacity of ymeans and depvars
    int16_t* vars;       // distinct variables of the terms [cap]
    uint8_t* kinds;      // as in anova_design
    int16_t nvars;       // distinct variables
    int32_t cap;         // capacity of vars and kinds
    int16_t nterms;      // term records
    int16_t ncells;      // cell columns
    int16_t ncoef;       // coefficient columns of the fitted model
    double nobs;         // observations (sum of weights)
    uint8_t constant;    // 1 when the model has a constant
    uint8_t dev;         // 1 when the dependent variables are centred
    uint8_t sstype;      // always 1 for version-10 manova
    uint8_t wscale;      // as in anova_design
    uint8_t reserved;    // 0
    uint8_t* chain;      // the term chain
    int32_t chaincap;    // bytes of the chain buffer
    int32_t workcap;     // entries of term sets made from this design
    char* scratch;       // version-10: the parser's scratch block, else null
    uint8_t form;        // FORM_MANOVA10 or FORM_ZMANOVA
};

// Per-term work arrays naming one or more terms by their variables; every
// array holds workcap entries. The flag arrays exist in the current forms only.
struct term_set {
    int32_t nterms;            // terms in the set
    int32_t ndistinct;         // distinct variables of the whole set
    int32_t* ends;             // per term, the end (exclusive) of its entries
    int16_t* entries;          // variable positions (in the design's vars) as written
    int16_t* sorted;           // the same, each term's slice sorted
    int16_t* distinct;         // the distinct positions of the set, ascending
    uint8_t* ops;              // per entry, the operator byte to the next variable
    uint8_t* cflags;           // current forms: per entry, 1 continuous, 0 factor
    uint8_t* sorted_cflags;    // current forms: cflags in the order of sorted
    uint8_t* distinct_cflags;  // current forms: the flag of each distinct entry
    int32_t cap;               // entries of every array
    uint8_t current;           // 1 for a set of a current-form design
};

// ---- design life cycle (design.cpp) ----
// new: from a saved object's data (or null for a fresh design); null when
// memory runs out. free accepts null. save: the saved object's data or null.
// load: from a saved object's data, or null to find the form's object by
// name; null when absent or out of memory.
anova_design* anova_design_new(const void* saved);
anova_design* yanova_design_new(const void* saved);
manova_design* manova10_design_new(const void* saved);
manova_design* zmanova_design_new(const void* saved);
void anova_design_free(anova_design* d);
void yanova_design_free(anova_design* d);
void manova10_design_free(manova_design* d);
void zmanova_design_free(manova_design* d);
void* anova_design_save(const anova_design* d, int value);
void* yanova_design_save(const anova_design* d, int value);
void* manova10_design_save(const manova_design* d, int value);
void* zmanova_design_save(const manova_design* d, int value);
anova_design* anova_design_load(const void* saved);
anova_design* yanova_design_load(const void* saved);
manova_design* manova10_design_load(const void* saved);
manova_design* zmanova_design_load(const void* saved);
// The same under another name (the design's own form and tag), and the
// form-parameterised new and load of either design type.
void* anova_design_save_as(const anova_design* d, int value, const char* name);
void* manova_design_save_as(const manova_design* d, int value, const char* name);
anova_design* anova_form_new(int form, const void* saved);
manova_design* manova_form_new(int form, const void* saved);
anova_design* anova_form_load(int form, const void* saved);
manova_design* manova_form_load(int form, const void* saved);
void anova_terms_free(term_set* t);
void zmanova_terms_free(term_set* t);

// Chain buffer of a new design of a form at a matsize (clamped to the form's
// lower bound and ANOVA_CHAIN_MAX).
int32_t anova_chain_size(int form, int matsize);
// Bytes of the chain in use, terminator included (4 for an empty chain).
int32_t anova_chain_used(const uint8_t* chain);
// The saved object's name and tag of a form.
const char* anova_form_name(int form);
int anova_form_tag(int form);

// ---- the term chain ----
// A term record: int32 length, int32 error link, int16 ordinal, uint8 n,
// int16 cell count (unaligned), uint8 has-continuous, n int16 variable
// positions, then n per-variable bytes: version-10 forms the operators;
// current forms n continuous flags then n operators. Cells follow, each an
// int16 design column and per variable an int16 level and a float32 key.

inline int32_t chain_i32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
inline int16_t chain_i16(const uint8_t* p) { int16_t v; std::memcpy(&v, p, 2); return v; }
inline float chain_f32(const uint8_t* p) { float v; std::memcpy(&v, p, 4); return v; }
inline void chain_put_i32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void chain_put_i16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
inline void chain_put_f32(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

inline int32_t term_length(const uint8_t* c, int off) { return chain_i32(c + off); }
inline int32_t term_link(const uint8_t* c, int off) { return chain_i32(c + off + 4); }
inline int16_t term_ordinal(const uint8_t* c, int off) { return chain_i16(c + off + 8); }
inline int term_nvars(const uint8_t* c, int off) { return c[off + 10]; }
inline int term_ncells(const uint8_t* c, int off) { return chain_i16(c + off + 11); }
inline int term_var(const uint8_t* c, int off, int i) { return chain_i16(c + off + 14 + 2 * i); }
// Continuous flag of variable i (current forms; version-10 records have none).
inline int term_cflag(const uint8_t* c, int off, int i, bool current)
{
    return current ? c[off + 14 + 2 * term_nvars(c, off) + i] : 0;
}
inline int term_op(const uint8_t* c, int off, int i, bool current)
{
    const int n = term_nvars(c, off);
    return c[off + 14 + (current ? 3 : 2) * n + i];
}
// Offset of the first cell of a record, and the size of one cell.
inline int term_cells_at(const uint8_t* c, int off, bool current)
{
    return off + 14 + (current ? 4 : 3) * term_nvars(c, off);
}
inline int term_cell_size(int n) { return 2 + 6 * n; }
inline int cell_column(const uint8_t* c, int cell) { return chain_i16(c + cell); }
inline int cell_level(const uint8_t* c, int cell, int i) { return chain_i16(c + cell + 2 + 6 * i); }
inline float cell_key(const uint8_t* c, int cell, int i) { return chain_f32(c + cell + 4 + 6 * i); }

// A view of either design type for the routines that only walk the chain.
struct design_ref {
    uint8_t* chain;        // the term chain
    int32_t chaincap;      // its buffer size
    int32_t workcap;       // term-set capacity
    bool current;          // current form (continuous flags in the records)
    int form;              // FORM_ANOVA10 .. FORM_ZMANOVA
    int constant;          // the model has a constant
    int ndep;              // manova: dependent variables; anova 0
    const uint8_t* kinds;  // per distinct variable (version-10: 1 continuous)
    int nterms;            // term records
};
// Matrix index of a cell's design column c in the form's internal matrices.
int design_column_index(const design_ref& d, int c);
design_ref design_ref_of(const anova_design* d);
design_ref design_ref_of(const manova_design* d);

// ---- term sets and chain walks (term_set.cpp) ----
// Completes a set whose nterms, ends, entries (current: cflags) are filled.
int termset_finish(term_set* t);
// Replaces each term of the set by the design's term of the same variables
// (entries in the design's order, ops and cflags copied): 0, 147, Break 1.
int termset_resolve(term_set* t, const design_ref& d);
// A one-term set from the record at off.
int termset_from_term(int off, term_set* t, const design_ref& d);
// The first record whose n sorted variables (and flags) equal the given ones, or -1.
int term_find_by_vars(const design_ref& d, const int16_t* sorted, const uint8_t* flags, int n);
// The record of an ordinal, or -1.
int term_find_by_ordinal(const design_ref& d, int ordinal);
// The record after off (-1 gives the first), or -1 at the end.
int term_next(const design_ref& d, int off);
// The record at chain position k, or -1.
int term_at_position(const design_ref& d, int k);
// Ascending exchange sort, with flags carried along when flags is not null.
void shorts_sort(int16_t* values, uint8_t* flags, int n);
// Compacts a sorted array in place keeping entries whose value or flag
// differs from the last kept one; returns the count kept.
int flagged_unique(int n, uint8_t* flags, int16_t* values);

// ---- building current-form designs (stripe_terms.cpp) ----

// The tables of either design type that term building extends.
struct design_tables {
    uint8_t* chain;     // the term chain
    int32_t chaincap;   // its buffer size
    int16_t* nvars;     // distinct variables in use
    int16_t* vars;      // distinct variable numbers [cap]
    uint8_t* kinds;     // per distinct variable: 1 continuous, 2 factor, 3 both
    int32_t cap;        // capacity of vars and kinds
    int16_t* nterms;    // term records
    int16_t* ncells;    // cells added
    int col_base;       // manova: dependent variables before the first cell column; anova: -1
    int kind_rc;        // 9137 (anova) or 9237 (manova): first failure code of a bad kind byte
};
design_tables design_tables_of(anova_design* d);
design_tables design_tables_of(manova_design* d);

// Appends a current-form record of n variables (dataset numbers, kind bytes
// 0 factor/1 continuous, operator bytes); with after_slash it is an error
// term and the earlier terms are linked to it. *off receives its offset.
// 0, 146, or the kind failure code.
int design_add_term(design_tables& t, int n, const int16_t* varnums, const uint8_t* kinds,
                    const uint8_t* ops, int after_slash, int* off);
// Links earlier terms to the error term just added at off.
void design_link_errors(design_tables& t, int off);
// Adds a cell to the record at off with one value per variable (the
// single-precision missing value for a continuous one): the new column
// number, or minus 146, 909 or the Break code.
int design_add_cell(design_tables& t, int off, const float* values);

struct matrix_stripe;
// Builds the terms and cells of a design from a coefficient stripe (the
// constant "_cons" gets no record). 0, 146, 9921, the kind codes, Break.
int design_terms_from_stripe(design_tables& t, const matrix_stripe* s);
// The current anova form: reads e(depvar) and e(wtype) (into buf), builds
// the terms from the "colnames" stripe, sets ymean when dev is on and
// rewrites "VCE" as a full matrix. 0, 322, 146, 9921, 908, 909, Break.
int yanova_terms_from_regress(anova_design* d, char* buf, int buflen, int* aweight);
// The internal stripe name (kind 49) of the names of nvars dataset variables.
int design_name_stripe(const char* name, const int16_t* vars, int nvars);
// Stores the estimation-internal "VCE" again as a full k x k matrix.
int yanova_full_vce(int k);
// Accumulates X'X of the design's k columns (base levels included) over
// e(sample) and stores G = VCE X'X as "H" (generator.cpp).
int yanova_generator(const anova_design* d, int k);
// A term set sized for the design.
term_set* termset_new(const design_ref& d);

// ---- term hypotheses (hypothesis.cpp) ----
// The estimation-internal matrices are read in the current matrix namespace,
// which the caller makes the estimation one.

// Name of the form's hypothesis matrix ("H", "mH" version-10; "L" current).
const char* hypothesis_name(int form);
// Name of the form's estimable-function basis ("L", "mL" version-10; "H" current).
const char* generator_matrix_name(int form);
// 1: the record is one of the set's terms; 2: it contains them; 0 neither;
// minus a code.
int term_classify(const design_ref& d, int off, const term_set* t);
// Design indices of the set's terms (A) and of the terms containing them (B).
int term_columns_classify(const design_ref& d, const term_set* t, int* nA, int* A, int* nB, int* B);
// The hypothesis rows of the set's terms, stored under hypothesis_name; A
// receives the surviving tested columns (room for matsize). W: matsize^2.
int term_hypothesis(const design_ref& d, const term_set* t, int* nA, int* A, double* W);
// (Hb)'(H V H')^-(Hb), its rank and F = ss / (s2 df) (missing unless s2 > 0).
int hypothesis_wald_ss(int form, double* ss, double* F, int* df, double s2);
// Rank of H V H'.
int hypothesis_rank(int form, int* r, double* W);
// Degrees of freedom of the term at off.
int term_df(const design_ref& d, int off, int* df, double* W);
// Unit rows testing every term after the one at t (-1: all terms); the number
// of rows stored, or minus a code.
int seq_hypothesis_rows(const design_ref& d, int t, double* W, int* index);

// ---- anova results (results.cpp) and table (table.cpp) ----

// Makes the estimation internals the current matrix namespace while it lives.
struct anova_est_namespace {
    int saved;  // the namespace to restore
    anova_est_namespace();
    ~anova_est_namespace();
};

struct regress_record;
// Sequential bookkeeping of the posting loop and the table.
struct anova_seq_state {
    double prevSS = 0;  // cumulative sum of squares through the previous term
    double prevDF = 0;  // cumulative degrees of freedom through the previous term
};
// One term's values.
struct anova_term_result {
    double ss = 0;      // sum of squares (unclamped)
    double df = 0;      // degrees of freedom
    double F = 0;       // F statistic, missing when not defined
    double ssden = 0;   // error term's sum of squares (error link >= 0)
    double dfden = 0;   // error term's degrees of freedom
    int link = -1;      // the term's error link
};

// "vn" (version-10) or "vns" (current): the variable-name stripe.
const char* anova_stripe_name(const anova_design* d);
// Name of the design's variable at position pos (from the stripe).
std::string anova_var_name(const anova_design* d, int pos);
// Text of a term: names joined by "#" ("*" version-10) or "|".
std::string anova_term_text(const anova_design* d, int off);
// The term at chain position n, or -1.
int anova_term_at(const anova_design* d, int n);
int anova_term_partial_ss(const anova_design* d, int off, double mse, double* ss, double* F, int* df);
int anova_term_seq_drop(const anova_design* d, int off, double mse, double* ss_after, int* df_after);
int anova_error_seq_ss(const anova_design* d, int t, int e, double df_m, double mss, double cumSS,
                       double cumDF, double* ss, double* df);
// A term's ss, df, F (and error sums) for the design's SS type.
int anova_term_values(const anova_design* d, int off, const regress_record& reg, anova_seq_state* seq,
                      anova_term_result* out);
int anova_post_results(const anova_design* d);
// With display 0 posts the results; with 1 shows the table (from e() or
// recomputed when the design's SS type differs from e(sstype)).
int anova_results(const anova_design* d, int display);
int anova_table_from_results(const anova_design* d);
int anova_table_recompute(const anova_design* d);
int anova_post_varnames(const anova_design* d);
int anova_post_repvars(const int16_t* vars, int n);
int anova_post_repvar_set(int n, const int16_t* vars, int count, double box, double gg, double hf);

// Table pieces shared with the test display.
enum { ANOVA_LABEL_LINES = 4, ANOVA_LABEL_BYTES = 28, ANOVA_LABEL_WIDTH = 24 };
void anova_term_label(const anova_design* d, int off, int width, char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES]);
int anova_label_width(const anova_design* d);
void anova_table_header(int sstype, int w);
void anova_table_row(char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES], double df, double dfden, double ss, double F);
void anova_table_separator(int w);
void anova_table_bottom(int w);
void anova_table_blank_row();

struct parse_ctx;
// ---- the version-10 pass over the data (anova10_fit.cpp) ----
// The parts of a version-10 anova or manova design that the pass reads and
// extends. Work matrix layout: the ndep dependent variables, the constant at
// index ndep, then the cell columns in the order the cells are met.
struct v10_view {
    uint8_t* chain;          // the term chain
    int32_t chaincap;        // its buffer size
    int16_t nvars;           // distinct variables
    const int16_t* vars;     // their dataset numbers
    const uint8_t* kinds;    // per distinct variable: 0 categorical, 1 continuous
    int16_t* ncells;         // cell columns so far (grows)
    int ndep;                // dependent variables (1 for anova)
    const int16_t* depvars;  // their dataset numbers
    double* means;           // per dependent variable, the mean subtracted (set here)
    uint8_t* dev;            // centre the dependent variables (cleared without a constant)
    int constant;            // the model has a constant
    int wscale;              // weights rescaled to mean 1
    design_ref ref;          // the chain as the walks read it
};
v10_view v10_view_of(anova_design* d);
v10_view v10_view_of(manova_design* d);
// The pass over ctx's sample: cells, the e(sample) marker and the cross
// products; *N the observations (sum of weights). 0, 146, 459 (two values
// with one single-precision key), 909, 2000, 2001, Break.
int v10_accumulate(v10_view& d, parse_ctx* ctx, double* XX, double* N);
// Level numbers of the categorical values and each term's cells in level order.
void v10_levels(const v10_view& d);
// The factor-level listing; closing_rule ends it with a rule (manova).
int v10_levels_list(const v10_view& d, const std::function<std::string(int)>& name, bool closing_rule);
// Renumbers the cell columns after the constant in term order (ordinals
// when by_ordinal, else chain positions) and permutes XX to match.
int v10_order_columns(const v10_view& d, double* XX, bool by_ordinal);
// The version-10 manova pass (sets nobs).
int manova10_accumulate(manova_design* d, parse_ctx* ctx, double* XX);

// ---- the version-10 anova fit (anova10_fit.cpp) ----
// XX: matsize x matsize doubles. The pass over ctx's sample: cells, the
// e(sample) marker and the cross products of y, the constant and the cells.
// 0, 146, 459 (two values with one single-precision key), 909, 2000, 2001, Break.
int anova10_accumulate(anova_design* d, parse_ctx* ctx, double* XX);
// Level numbers of the categorical values and each term's cells in level order.
void anova10_levels(anova_design* d);
// The factor-level listing of option detail; names from "vn" when set.
int anova10_levels_list(const anova_design* d, bool names_from_stripe);
// Renumbers the cell columns in term (ordinal) order and permutes XX to match.
int anova10_order_columns(anova_design* d, double* XX);
// Clears e(), saves the design as "anova", the "vn" stripe and "regress"
// record, "mns", "xTy", "VCE" and the estimable-function matrix "L".
int anova10_post(anova_design* d, parse_ctx* ctx, double* XX);
// Coefficients, sums of squares and fit statistics from "VCE" and "xTy";
// x is added to the constant's coefficient. Posts the regression e() results.
int anova10_regress_results(double x, parse_ctx* ctx);

// The saved "anova" design (or the one found by name when saved is null)
// as the coefficient references read it; null when absent or out of memory.
// The same of the saved "manova" design; either is freed by the one free.
struct coef_design;
coef_design* anova10_coef_design_new(const void* saved);
coef_design* manova10_coef_design_new(const void* saved);
void anova10_coef_design_free(coef_design* d);

// ---- repeated measures (repeated.cpp, repeated_table.cpp) ----

// The repeated-measures structure of a current anova.
struct anova_rm_spec {
    int count = 0;          // repeated variables, 0 without repeated()
    int16_t vars[4] = {0};  // their dataset numbers, in the order given
    int bse = -1;           // chain position of the bse() term, -1 when absent
    int bseunit = -1;       // the bseunit() variable, -1 when absent
    int grouping = -1;      // the grouping() variable, -1 when absent
};
// The record at off has n variables and the (variable, kind) pairs (kind 0
// factor, 1 continuous) equal its pairs as a multiset.
bool anova_term_match(const anova_design* d, int off, int n, const int16_t* vars, const uint8_t* kinds);
struct parse_ctx;
// With repeated variables: marks the sample's weights (a weight that is not
// positive leaves e(sample)), finds the between-subjects error term, the
// groups and subjects, posts e(Srep), e(N_bse), e(df_bse), e(repvars) and
// the per-set epsilons, and keeps the objects the tables read. 0 or a code.
int anova_repeated_run(const anova_design* d, const anova_rm_spec& spec, parse_ctx* ctx);
// The between-subjects block and one table per set of repeated variables,
// from e() (recompute 0) or recomputed for the design's SS type. 0 when
// there are no repeated-measures results.
int anova_repeated_tables(const anova_design* d, int w, int recompute);

// ---- design column labels (design_labels.cpp) ----
// The record holding stored design column col (and the cell's offset), or -1.
int design_find_column(const design_ref& d, int col, int* cell);
// Name of anova design column col (0-based): "2.a#3.b" current, "a[2]*b[3]"
// version 10, "_cons" for the constant.
std::string anova_column_name(int col, const anova_design* d);
// Up to three label lines of a column for tables: the term's label on the
// term's first column, then the levels of the column.
void anova_column_label_lines(int col, const anova_design* d, std::string lines[3]);
// The coefficient listing of version-10 anova results (coef_listing.cpp),
// from the "regress" record r, the "VCE" V (stride matsize), "_b" b and, for
// beta, the variances s2 (else null): 0 or a return code after its message.
int anova10_coef_listing(const regress_record& r, int beta, const char* eform, const double* V, const double* b,
                         const double* s2);
// Labels of coefficient column j in the listing of a test after anova
// ("a[2]*b[1]" version 10, "2.a#1.b" current) and manova ("[y1]a[2]",
// "[y1]2.a") results; design is the loaded design of either form.
void anova_test_label(const void* design, int j, char* out, int max);
void manova_test_label(const void* design, int j, char* out, int max);
// The symbolic form of the hypothesis of the set's terms (the whole
// estimable-function basis when the set is empty or null).
int anova_symbolic(const anova_design* d, const term_set* t);
// The expression of one design column: coefs[j] is the column's coefficient
// in hypothesis row j, symbols[j] that row's symbol number (r0 the constant).
std::string anova_symbolic_expression(const std::vector<double>& coefs, const std::vector<int>& symbols);

// ---- tests of terms after anova (term_test.cpp) ----
// Tests the set's terms against the error set (the residual when empty):
// prints the one-block table and posts r(ss), r(df), r(rss), r(df_r), r(F).
int anova_test_terms(const anova_design* d, const term_set* test, const term_set* error);
// The term-list text of a test after anova results of the form ("a b#c / d, ...";
// version 10: "a b*c / d").
// Sets *no_terms when the text names no term (the caller then runs its
// general test). 0 or 198, 111, 147, 301, 909.
int anova_test_text(const char* text, bool* no_terms, int form = FORM_YANOVA);
// Label lines of a set: names abbreviated to 11, joined by their operators,
// terms separated by blanks, wrapped over four lines of 24 with "etc.";
// returns the longest line's length.
int termset_label(const std::function<std::string(int)>& var_name, const term_set* t,
                  char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES]);
// Reads "terms [/ terms]" (no options) into the tested and error sets,
// names looked up in the variable stripe (error messages name the model
// kind what). 0 or 198, 111, 147.
int termset_read_text(const char* text, term_set* test, term_set* error, const design_ref& d,
                      const char* stripe, const char* what);
