// Factor-variable varlists.
//
// A varlist such as "i.g c.x i.a##c.z ib2.h" is parsed into one fv_varlist
// and the records it points to: simple (continuous) variables, factor
// variables, interactions and terms. A level scan over the estimation sample
// then finds the levels of every factor variable and the cells of every
// interaction (state 4), and the expansion turns the terms into design
// columns (state 5) whose values are read observation by observation.
//
// Every record and every array is a named object of kind base + level, where
// the level (0 to 49) is the nesting level the varlist belongs to: 0 the
// varlist of the running command, 1 to 16 scratch levels of the parser, 18 a
// parking level, 19 the copy kept for repetition under by.
#pragma once

#include <cstdint>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"

enum {
    FV_KIND_VARLIST = 5761,   // the fv_varlist record ("%s_toc")
    FV_KIND_ARRAYS = 5811,    // the six arrays of a varlist
    FV_KIND_SVAR = 5861,      // fv_svar records
    FV_KIND_FVAR = 5911,      // fv_fvar records
    FV_KIND_ITERM = 5961,     // fv_iterm records
    FV_KIND_TERM = 6011,      // fv_term records
    FV_KIND_FVAR_ARR = 6061,  // arrays owned by an fv_fvar
    FV_KIND_ITERM_ARR = 6111, // arrays owned by an fv_iterm
    FV_KIND_OMARK = 6161,     // o. markers while an interaction is built
    FV_KIND_OLEVELS = 6211,   // o-level lists while an interaction is built
    FV_KIND_IVAR = 6261,      // fv_ivar records (columns)
    FV_KIND_STEP = 50,        // kinds of one record type, one per level
    FV_LEVELS = 50,           // nesting levels 0..49
    FV_LEVEL_PARK = 18,       // parking level while a varlist is rebuilt
    FV_LEVEL_HOLD = 19,       // the copy kept for by-group repetition
    FV_MAX_PARTS = 8,         // factor or continuous components of an interaction
    FV_MAX_LEVELS = 11000,    // listed levels of one operator
    FV_MAX_DEPTH = 15,        // deepest nesting of interactions
    FV_MAX_PARENS = 100,      // deepest nesting of parentheses and operator groups
    FV_OPS_MAX = 240,          // operator text bytes
    FV_MAX_BOUND = 4          // parenthesised bound lists of a varlist
};

// Term kinds.
enum { FV_TERM_CONT = 0, FV_TERM_FACTOR = 1, FV_TERM_INTER = 2 };

// Base rules of a factor variable.
enum {
    FV_BASE_DEFAULT = 0, FV_BASE_FIRST = 1, FV_BASE_FREQ = 2, FV_BASE_LAST = 3,
    FV_BASE_KTH = 4, FV_BASE_VALUE = 5, FV_BASE_NONE = 6
};

// Varlist states.
enum { FV_STATE_NEW = 0, FV_STATE_EMPTY = 1, FV_STATE_PARSED = 2, FV_STATE_LEVELS = 4,
       FV_STATE_COLUMNS = 5 };

struct fv_svar;
struct fv_fvar;
struct fv_iterm;
struct fv_term;
struct fv_ivar;

struct fv_varlist {
    int32_t state;            // FV_STATE_*
    int32_t capacity;         // entries of the record and term lists (maxvar at creation)
    fv_svar** svars;          // simple-variable list
    fv_fvar** fvars;          // factor-variable list
    fv_iterm** iterms;        // interaction list
    fv_term** terms;          // terms in varlist order
    uint8_t* slash;           // per term: 1 when followed by "/"
    uint8_t has_slash;        // some term is followed by "/"
    uint8_t keep_omitted;     // omitted columns yield their real values
    int32_t nsvars;           // simple variables listed
    int32_t nfvars;           // factor variables listed
    int32_t niterms;          // interactions listed
    int32_t nfactor_terms;    // factor terms
    int32_t ncont_terms;      // continuous terms
    int32_t nterms;           // all terms
    int32_t nomit_marks;      // o. continuous terms and omitted columns taken over
    int32_t nobs;             // observations of the sample (level scan)
    double sumw;              // sum of weights of the sample (level scan)
    int32_t col_capacity;     // entries of the column list
    fv_ivar** cols;           // column list
    int32_t ncols;            // columns
    int32_t nomitted;         // omitted columns
    int32_t nbound;           // parenthesised bound lists (at most 4)
    int32_t bound_end[FV_MAX_BOUND + 1];  // term counts at the bound-list boundaries
    uint8_t has_ts;           // some variable carries time-series operators
};

struct fv_term {
    int32_t kind;             // FV_TERM_*
    uint8_t o_flag;           // the continuous variable was written o.x
    void* rec;                // the fv_svar, fv_fvar or fv_iterm of the term
};

struct fv_svar {
    double mean;              // mean over the sample
    int16_t var;              // 1-based variable; 0 the constant; negative: not in the data
    int16_t src_var;          // variable the time-series operators apply to
    tsop_rec ops;             // time-series operator set
    uint8_t has_ops;          // ops is not empty
    int32_t refs;             // reference count
    char name[33];            // variable name (also the object name)
};

struct fv_fvar {
    int32_t alen;             // entries of the level arrays
    int32_t* levels;          // level values, ascending
    double* shares;           // sum of weights at the level / total
    double* sumw;             // sum of weights at the level
    uint8_t* omit;            // omitted flag per level
    uint8_t* ignored;         // ignored flag per level (after a merge), or null
    uint8_t* drop;            // per level: no contrast or stripe row for it, or null
    uint8_t* excl;            // per level: left out by the user's level list, or null
    int32_t nflags;           // levels that drop and excl cover
    int32_t nlevels;          // levels in use
    int32_t base_rule;        // FV_BASE_*
    int32_t base_index;       // after the scan: 1-based base index or -1; before: k or value
    int32_t base_value;       // base level value, -1 for none or unknown
    int32_t levels_fixed;     // the level set is closed
    uint8_t levels_computed;  // the scan has run
    int32_t contrast;         // contrast code (0 none)
    int32_t first_level;      // smallest level when the levels are consecutive, else -1
    int16_t var;              // 1-based variable (negative: not in the data)
    int16_t src_var;          // variable the operators apply to
    tsop_rec ops;             // time-series operator set
    uint8_t has_ops;          // ops is not empty
    int32_t refs;             // reference count
    int32_t ncontrasts;       // user contrast vectors
    double* contrasts;        // the vectors, each its length then its elements
    int32_t ncontrast_vals;   // doubles held by contrasts
    char name[33];            // variable name
};

struct fv_iterm {
    int32_t* cell_levels;     // FV_MAX_PARTS level values per cell
    int32_t* cell_index;      // FV_MAX_PARTS level indexes per cell (-1 absent)
    double* cell_means;       // column mean per cell
    double* cell_sumw;        // sum of weights per cell
    uint8_t* cell_omit;       // omitted flag per cell (one byte before cells exist)
    int32_t ncells;           // cells
    int32_t cell_cap;         // cells the arrays hold
    uint8_t cells_computed;   // the scan has run
    uint8_t sparse;           // cells are only the observed combinations
    fv_fvar* f[FV_MAX_PARTS]; // factor components
    int32_t nf;               // factor components in use
    fv_svar* c[FV_MAX_PARTS]; // continuous components
    int32_t nc;               // continuous components in use
    uint8_t join[FV_MAX_PARTS];  // operator before each factor component ('#', '|', '@'; 0 first)
    uint8_t has_bar;          // some joining operator is '|' or '@'
    uint8_t whole_omit;       // the whole interaction is omitted (before cells exist)
    int32_t refs;             // reference count
    int32_t ucon_span[FV_MAX_PARTS];   // user contrasts per factor position: components spanned
    int32_t ucon_count[FV_MAX_PARTS];  // user contrast vectors per factor position
    int32_t ucon_vals[FV_MAX_PARTS];   // doubles held by ucon per factor position
    double* ucon[FV_MAX_PARTS];        // the vectors per position, each its length then its elements
};

struct fv_ivar {
    fv_term* term;            // the term of the column
    int32_t level;            // level index (factor), cell index (interaction), 0 (continuous)
    uint8_t omitted;          // the column is omitted
};

// Column layout for the cross-product engine: single columns (continuous
// columns other than the constant, interactions without factor components)
// and factor blocks (one per factor term or interaction with factor
// components), with the counts before and from a split column. One block of
// memory (mem_alloc); the caller frees it with mem_free.
struct fv_layout {
    int32_t nsingle;          // single columns
    int32_t* single;          // their 0-based column positions
    int32_t nblocks;          // factor blocks
    int32_t* block_first;     // first column of each block
    int32_t* block_count;     // columns of each block
    uint8_t* block_cont;      // the block is an interaction with continuous components
    int32_t block_cols;       // columns in all blocks
    int32_t nsingle_before;   // single columns before the split column
    int32_t nblocks_before;   // blocks starting before the split column
    int32_t block_cols_before;  // columns of those blocks
};

// An empty column map with room for ncols columns in one kernel block (free
// it with mem_free), or null when memory fails.
fv_layout* fv_layout_alloc(int ncols);

// ---- records (fv_parse_records.cpp) ----

// A new empty varlist at level 0 (state 1), or null (memory, name prefix).
fv_varlist* fv_varlist_new();
// Frees the arrays and the record; with deep every record it lists too.
void fv_varlist_free(fv_varlist* list, int deep);
// Deep copy at the same kinds, or null.
fv_varlist* fv_varlist_copy(const fv_varlist* list);
// Moves the varlist and everything it owns to the kinds of a level.
void fv_varlist_set_level(fv_varlist* list, int level);
// Frees every factor-variable object of a level (owner: its fv pointer is cleared at level 0).
void fv_clear_level_owner(parse_ctx* owner, int level);
void fv_clear_level(int level);
// Drops the interactions and (free_terms) the terms; counts zeroed; state 1.
void fv_varlist_reset(fv_varlist* list, int free_terms);
// The level of a record or array (its kind minus the base).
int fv_obj_level(const void* obj);

// Finds or creates the records and lists them once. 0, 103, 950.
int fv_var_intern(fv_varlist* list, const char* name, int var, const tsop_rec* ops, fv_svar** out);
int fv_add_continuous_term(fv_varlist* list, const char* name, int var, const tsop_rec* ops, int o_flag);
int fv_add_term(fv_varlist* list, int kind, void* rec, int o_flag);
// Moves the terms of one varlist to the end of another (dedupe: drop terms
// already there), then resets the source. 0 or 103.
int fv_varlist_take_terms(fv_varlist* from, fv_varlist* into, int dedupe);
// Appends the columns of one varlist (with their terms, listed once) to another.
int fv_varlist_merge(fv_varlist* into, fv_varlist* from);
// A new varlist (level 0, state 2) of one continuous term per simple variable
// other than _cons and one factor term per factor variable, its operator form
// re-derived from the record. 0, 103, 198 ("too many levels") or 950.
int fv_varlist_from_records(const fv_varlist* src, fv_varlist** out);
// Replaces *list by its rebuild from the records (at the same level).
int fv_varlist_individuals(fv_varlist** list);
// Whether two operator sets are equal (null counts as empty).
bool fv_ops_equal(const tsop_rec* a, const tsop_rec* b);

// ---- parser (fv_parse.cpp) ----

// Parses the varlist under tok (text: parse this text instead) into ctx->fv.
int fv_varlist_parse(tok_state* tok, parse_ctx* ctx, const char* text, int reset);
int fv_parse_varlist_ctx(tok_state* tok, parse_ctx* ctx);
int fv_by_hold(parse_ctx* ctx);
// Whether the varlist needs factor-variable handling (factor terms,
// interactions, omitted markers or a slash).
bool fv_has_factor_parts(const fv_varlist* v);
// Fills the context's plain list from the varlist: the terms' variables in
// order without factor parts, else the simple then the factor variables once
// each; a code (not reported).
int fv_plain_from_varlist(parse_ctx* ctx, const fv_varlist* v);
int fv_varlist_has_fv(parse_ctx* ctx);
int fv_varlist_finish(parse_ctx* ctx);
int fv_varlist_nterms(const fv_varlist* list);
// Bases from the _fv_base characteristics for rule-0 factor variables.
int fv_default_bases(fv_varlist* list);

// ---- levels (fv_levels.cpp) ----

// Levels over the sample: marker < 0 all observations, 0 the context's
// range and if-condition, >= 1 that marker variable with weights from wvar.
int fv_levels_from_sample(int marker, fv_varlist* list, parse_ctx* ctx, int wvar);
int fv_levels_compute(fv_varlist* list, parse_ctx* ctx);
// Weighted mean of every column over the context's sample, stored back in the records.
int fv_column_means(parse_ctx* ctx, fv_varlist* list);
// The cell arrays of an interaction term.
struct fv_cell_arrays {
    int32_t* levels;  // FV_MAX_PARTS factor levels a cell
    int32_t* index;   // FV_MAX_PARTS level positions a cell (-1 none)
    double* means;    // cell means
    double* sumw;     // cell sums of weights
    uint8_t* omit;    // 1 for an omitted cell
};
// Allocates the zeroed cell arrays of n cells as objects of kind: true, or
// false with nothing allocated when memory fails.
bool fv_cell_arrays_new(int kind, int n, fv_cell_arrays* out);
// Gives an interaction term its new cell arrays (n cells), freeing the old
// ones, and marks its cells computed.
void fv_iterm_install_cells(fv_iterm* it, int32_t* levels, int32_t* index, double* means,
                            double* sumw, uint8_t* omit, int n, int sparse);

// ---- columns (fv_expand.cpp) ----

int fv_terms_expand(fv_varlist* list);
double fv_column_value(int col, const fv_varlist* list, int64_t obs);
double fv_column_value_ts(int col, const fv_varlist* list, int64_t obs);
double fv_column_mean(int col, const fv_varlist* list);
int fv_level_index(const fv_fvar* f, int64_t obs);
bool fv_varlist_has_factors(const fv_varlist* list);
int fv_check_depvar(int count, fv_varlist* list, const char* role, int single);
int fv_varlist_expand(parse_ctx* ctx, int marker, int wvar, int force);
int fv_column_count(parse_ctx* ctx);
// Offset within a factor or interaction block of the column that is 1 at obs, -1 none.
int fv_column_of_obs(const fv_varlist* list, int col, int64_t obs);
// Marks a column omitted because of collinearity, printing the note when asked.
int fv_note_omitted(int col, fv_varlist* list, int print, int* marked);
// Collinearity order of the columns (1-based, ending in -1); out holds ncols + 2.
int fv_column_map(int with_constant, const fv_varlist* list, int constant_last, int start, int* out);
// Zeroes the diagonal of omitted columns in a matrix whose row/column 0 precede the columns.
void fv_zero_omitted_diagonal(int start, double* m, int stride, const fv_varlist* list);
bool fv_varlist_has_nesting(const fv_varlist* list);
int fv_column_check_vars(int col, const fv_varlist* list);
// 1-based full-factorial position of the all-base cell; 0 no base; -1 not applicable.
int fv_iterm_base_cell(const fv_iterm* it);
// Materialises operated variables as temporaries and points the records at them.
int fv_varlist_revar(parse_ctx* ctx);
// Puts a variable in front of the list (a continuous term, or a plain entry).
int fv_varlist_prepend_var(parse_ctx* ctx, int var);
// Cells of the full factorial product with level indexes (no sample needed).
int fv_iterm_full_cells(fv_iterm* it);
// The layout of a varlist's columns, or of a context's columns (a plain list
// gives the positions of its nonzero variables as single columns); null when
// memory fails.
fv_layout* fv_column_layout(const fv_varlist* list, int split);
fv_layout* fv_kept_columns(parse_ctx* ctx, int split);
// Share and sum-of-weights arrays for every factor variable that lacks them.
double fv_value_at(parse_ctx* ctx, int col, int64_t obs);

// ---- texts (fv_text.cpp) ----

// Text of one term / one column into buf (cap bytes); 0 or 1000.
int fv_term_text(const fv_term* term, char* buf, int cap);
int fv_column_text(int col, const fv_varlist* list, char* buf, int cap, int mark_omitted);
// Terms first..last (last < 0: to the end) joined by blanks.
int fv_varlist_text(fv_varlist* list, char* buf, int first, int last);
// Operator part (at most 19 characters, else 1000) and name part of a column for a stripe.
int fv_column_op_part(int col, const fv_varlist* list, char* buf, int cap);
int fv_column_name_part(int col, const fv_varlist* list, char* buf, int cap);
// Columns start..end (end < 0: to the end) with omitted columns marked.
int fv_columns_list_text(const fv_varlist* list, char* buf, int cap, int start, int end);

// ---- contrasts (fv_contrast.cpp) ----

// The level that the level at index (0-based) is contrasted with under the
// factor variable's code, or -1 when there is no single such level.
int fv_contrast_reference_level(const fv_fvar* f, int index);
// Appends a user-defined contrast vector to term `term` (0-based). 0, or 198
// (173 for a bad term) after the message, 950 when memory fails.
int fv_user_contrast_attach(fv_varlist* list, int count, const double* values, int term);
// Trims, deduplicates and (unless unchecked) checks every vector block.
int fv_contrasts_normalise(fv_varlist* list, int unchecked);
// Reads a user-defined contrast element "{term numbers}" at text into
// ctx->fv; *consumed receives the characters read. 0 or a return code after
// its message.
int fv_user_contrast_read(const char* text, int* consumed, parse_ctx* ctx);
// Frees, copies (to the kinds of level) and moves an interaction's vector blocks.
void fv_iterm_contrasts_free(fv_iterm* it);
int fv_iterm_contrasts_copy(fv_iterm* to, const fv_iterm* from, int level);
void fv_iterm_contrasts_move(fv_iterm* it, int level);

// ---- listings (fv_listing.cpp) ----

// The summary of counts, terms and (state 5) columns. 0, 950 or 1000.
int fv_varlist_summary(const fv_varlist* list);
// The storage listing of every object of the varlist; the total size.
int fv_varlist_storage(const fv_varlist* list);
// One row of the storage listing (after the header when header is set; a
// header restarts the row count); adds the object's size to *total.
void fv_storage_row(int* total, const void* obj, const char* label, int header);
