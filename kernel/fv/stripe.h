// Matrix stripes: the row and column labels of every matrix.
//
// A stripe is a named object (the stripe record) whose name is the matrix name
// and whose kind says which matrix and which side it labels. All its parts
// (slot array, equations, operator texts, names, terms with their details and
// level or cell tables, elements) are named objects of the same name in the
// stripe's part kind, so a stripe is deleted, renamed or moved by name and
// kind without following pointers. Equal equation names, operator texts, names
// and terms are stored once; every element points into them.
//
// Element indexes, equation indexes and level/cell indexes are 0-based.
#pragma once

#include <cstdint>

enum {
    STRIPE_EQ_BYTES = 128,   // equation name with its NUL
    STRIPE_OP_BYTES = 20,    // time-series operator text with its NUL
    STRIPE_NAME_BYTES = 33,  // variable or other name with its NUL
    STRIPE_PARTS = 8,        // most factor parts, and most variable parts, of one element
    STRIPE_TAG = 15,         // first short tag of a stripe record
    STRIPE_GROW = 32         // level and cell tables grow by this many entries
};

// Term kinds (stripe_term.kind) and element kinds of a stripe_spec (4: product).
enum {
    STRIPE_PLAIN = 0, STRIPE_EMPTY = 1, STRIPE_FACTOR = 2, STRIPE_INTERACTION = 3,
    STRIPE_PRODUCT = 4
};

// Stripe kinds and their part kinds.
enum {
    STRIPE_USER_ROWS = 10, STRIPE_USER_COLS = 11, STRIPE_R_ROWS = 23, STRIPE_R_COLS = 24,
    STRIPE_E_ROWS = 28, STRIPE_E_COLS = 29, STRIPE_EST = 49,
    STRIPE_HELD_E_ROWS = 965, STRIPE_HELD_E_COLS = 1266, STRIPE_HELD_USER_COLS = 1567,
    STRIPE_HELD_USER_ROWS = 1868, STRIPE_HELD_EST = 2771, STRIPE_HELD_SLOTS = 301,
    STRIPE_LEVEL_ROWS = 5435, STRIPE_LEVEL_COLS = 5499, STRIPE_LEVELS = 64,
    STRIPE_HELD_R_ROWS = 5721, STRIPE_HELD_R_COLS = 5731, STRIPE_HELD_R_SLOTS = 10
};

// Stripe states.
enum { STRIPE_BUILDING = 0, STRIPE_FINALIZED = 1, STRIPE_INFO_BUILT = 2 };

// One equation entry (a run of consecutive elements of the same equation name).
struct stripe_equation {
    char name[STRIPE_EQ_BYTES];  // equation name; empty for the unnamed equation
    double value;                // equation value; missing unless set
    int32_t count;               // elements in the run
};

// Detail of a plain or empty-cell term.
struct stripe_pterm {
    char* op;     // operator-text entry (char[20]) or null
    char* name;   // name entry (char[33])
    double mean;  // mean over the estimation sample (missing when not built)
};

// Detail of a factor term.
struct stripe_fterm {
    char* op;          // operator-text entry or null
    char* name;        // name entry
    int32_t nlevels;   // levels in use
    int32_t* levels;   // level values (named object; value word = table capacity)
    int32_t* refs;     // reference ("vs") level per level, -1 none
    int32_t base;      // base level value, -1 none
    double* means;     // level means
    double* sumw;      // level sums of weights
    int32_t contrast;  // contrast operator code, 0 none
};

// Detail of an interaction (or product) term.
struct stripe_iterm {
    int32_t nfactors;                 // factor count (at most 8)
    int32_t nvars;                    // continuous variable count (at most 8)
    stripe_fterm** factors;           // factor-term details [nfactors] (named object)
    stripe_pterm** vars;              // plain or empty-cell details [nvars] (named object)
    uint8_t* seps;                    // separator after factor i: '@', '|', 0 for '#' (named object)
    uint8_t any_sep;                  // 1 when some separator is not 0
    int32_t ncells;                   // cells in use
    int32_t* cells;                   // nfactors level indexes per cell (named object; value word = capacity in ints)
    uint8_t* base_cells;              // per cell 1 for a base cell (named object, made at finalization)
    double* means;                    // cell means (capacity as cells)
    double* sumw;                     // cell sums of weights
    uint8_t empty[STRIPE_PARTS];      // per variable: an empty-cell variable (e.x)
    uint8_t product;                  // 1 for a product of continuous variables (x*y)
    uint8_t lower_order;              // 1 once finalization found a lower-order term
};

// One term entry.
struct stripe_term {
    int32_t kind;  // STRIPE_PLAIN, STRIPE_EMPTY, STRIPE_FACTOR or STRIPE_INTERACTION
    void* detail;  // stripe_pterm (plain, empty-cell), stripe_fterm or stripe_iterm
};

// One element (label).
struct stripe_element {
    stripe_equation* eq;  // equation entry or null
    stripe_term* term;    // term entry
    int32_t level;        // level index (factor), cell index (interaction), else 0
    uint8_t omitted;      // 1 for an omitted coefficient (base levels included)
};

// One slot of the parallel tables.
struct stripe_slot {
    stripe_equation* eq;  // equation i
    char* op;             // operator text i
    char* name;           // name i
    stripe_term* term;    // term i
    uint8_t slash;        // element i carries a slash mark
    stripe_element* el;   // element i
};

// The stripe record.
struct matrix_stripe {
    int32_t state;      // STRIPE_BUILDING, STRIPE_FINALIZED, STRIPE_INFO_BUILT
    int32_t part_kind;  // named-object kind of all parts
    int32_t capacity;   // most elements (the matrix dimension); bounds equations too
    int32_t neq;        // equation entries
    int32_t nop;        // operator-text entries
    int32_t nname;      // name entries
    int32_t nterm;      // term entries
    uint8_t has_slash;  // 1 when some element carries a slash mark
    int32_t nomitted;   // elements marked omitted
    int32_t nfterm;     // factor terms
    int32_t niterm;     // interaction terms
    int32_t nel;        // element entries
    int32_t nslots;     // slots of the parallel tables
    stripe_slot* slots; // the slot array (named object; value word = slot count)
    int32_t nobs;       // observations the sample information was built on
    double sumw;        // sum of weights of that sample
};

// One part of a parsed element.
struct stripe_part {
    char op[STRIPE_OP_BYTES];      // normalized time-series operator text
    char name[STRIPE_NAME_BYTES];  // name
    int32_t level;                 // level value (factor parts)
};

// The self-contained parsed form of one element text.
struct stripe_spec {
    char eq[STRIPE_EQ_BYTES];              // equation name, empty for the unnamed equation
    double eq_value;                       // equation value, missing unless set
    int32_t kind;                          // STRIPE_PLAIN .. STRIPE_PRODUCT
    int32_t nfactors;                      // factor parts used
    int32_t nvars;                         // variable parts used
    stripe_part factors[STRIPE_PARTS];     // factor parts
    stripe_part vars[STRIPE_PARTS];        // variable parts
    uint8_t seps[STRIPE_PARTS];            // separator after factor part i: '|', '@', 0 for '#'
    uint8_t base[STRIPE_PARTS];            // factor part marked base (b)
    int32_t contrast[STRIPE_PARTS];        // factor part contrast code
    int32_t refs[STRIPE_PARTS];            // factor part reference level, -1 none
    uint8_t omitted;                       // element omitted
    uint8_t factor_omitted[STRIPE_PARTS];  // factor part marked o
    uint8_t var_omitted[STRIPE_PARTS];     // variable part marked o
    uint8_t var_empty[STRIPE_PARTS];       // variable part marked e
};

// ---- kinds and life cycle (stripe_store.cpp) ----
int stripe_part_kind(int stripe_kind);
// The part kind of a stripe from its record's current kind (the holds move
// whole kinds at once), refreshed in the record.
int stripe_parts_kind(matrix_stripe* s);
matrix_stripe* stripe_new(const char* name, int stripe_kind, int capacity);
// side 0 rows, 1 columns.
matrix_stripe* stripe_new_for_matrix(int matrix_kind, const char* name, int side, int n);
int stripe_delete(int stripe_kind, const char* name);
void stripe_free(matrix_stripe* s);
int stripe_rename(matrix_stripe* s, const char* name);
int stripe_set_kind(matrix_stripe* s, int stripe_kind);
int stripe_to_colnames(const char* matrix_name);
// Gives a stripe another kind and name in one step (renaming and moving its
// parts found before either change): 0 or 1000 for a kind without part kind.
int stripe_move(matrix_stripe* s, int stripe_kind, const char* name);
// The stripe record of a name and kind (tag checked), or null.
matrix_stripe* stripe_find(int stripe_kind, const char* name);
// The record's name and kind.
const char* stripe_name(const matrix_stripe* s);
int stripe_kind(const matrix_stripe* s);

// ---- copying (stripe_store.cpp) ----
int stripe_copy(const char* src, const char* dst, int dst_kind, int src_kind, int drop_target);
int stripe_copy_rowcol(const char* src, const char* dst, int dst_side, int src_side);
int stripe_copy_elements(matrix_stripe* dst, matrix_stripe* src, int from, int to, int no_eqs);
int stripe_copy_element_term(matrix_stripe* dst, matrix_stripe* src, int i);

// ---- builders (stripe_build.cpp) ----
int stripe_reserve(matrix_stripe* s, int n);
int stripe_add_eq(matrix_stripe* s, const char* name, double value);
int stripe_add_op(matrix_stripe* s, const char* text);
int stripe_add_name(matrix_stripe* s, const char* name);
int stripe_add_element(matrix_stripe* s);
int stripe_new_pterm(matrix_stripe* s);
int stripe_new_eterm(matrix_stripe* s);
int stripe_new_fterm(matrix_stripe* s);
int stripe_new_iterm(matrix_stripe* s, int product);
int stripe_add_term(const char* op, matrix_stripe* s, const char* name);
int stripe_add_eterm(const char* op, matrix_stripe* s, const char* name);
int stripe_add_fterm(const char* name, const char* op, matrix_stripe* s, int contrast, int base,
                     int level, int ref);
int stripe_fterm_add_level(stripe_fterm* f, matrix_stripe* s, int level, int ref);
int stripe_add_iterm(matrix_stripe* s, const stripe_spec* spec);
int stripe_iterm_add_cell(matrix_stripe* s, stripe_iterm* t, const int* levels, const int* refs);
int stripe_get_fterm_level(const char* name, int level, matrix_stripe* s, stripe_term** term,
                           int* level_index, int contrast, int base, int ref, const char* op);
int stripe_get_iterm_cell(matrix_stripe* s, const stripe_spec* spec, stripe_term** term,
                          int* cell);
int stripe_get_pterm(matrix_stripe* s, stripe_term** term, const char* op, const char* name);
int stripe_get_eterm(matrix_stripe* s, stripe_term** term, const char* op, const char* name);

// ---- elements and equations (stripe_build.cpp) ----
int stripe_set_element_eq(const char* name, matrix_stripe* s, int i, double value);
int stripe_append_element(matrix_stripe* s, const char* name, const char* eq, int omitted,
                          const char* op);
int stripe_set_element_pterm(matrix_stripe* s, const char* name, int i, int omitted,
                             const char* op);
int stripe_set_element_eterm(matrix_stripe* s, const char* name, int i, const char* op);
int stripe_set_element_fterm(matrix_stripe* s, const char* op, int ref, int base, int i,
                             int contrast, int omitted, int level, const char* name);
int stripe_set_element_iterm(matrix_stripe* s, const stripe_spec* spec, int i);
void stripe_mark_omitted(int i, matrix_stripe* s);
int stripe_set_eq_value(matrix_stripe* s, int eq, double value);
// vector: a matrix of the current matrix namespace (one row, one column per equation).
int stripe_set_eq_values(matrix_stripe* s, const char* vector);
void stripe_drop_eqs(matrix_stripe* s);
char* stripe_set_term_name_text(stripe_term* term, char* text);
// The equation name of element i into dest (STRIPE_EQ_BYTES); 1000 beyond the elements.
int stripe_element_eqname(matrix_stripe* s, int i, char* dest);

// ---- default names (stripe_build.cpp) ----
int stripe_fill_default(matrix_stripe* s, const char* prefix);
int stripe_default_for_matrix(const char* matrix_name, int matrix_kind, int side,
                              const char* prefix);
int stripe_default_names(const char* matrix_name, int matrix_kind);

// ---- specifications (stripe_build.cpp) ----
void stripe_spec_init(stripe_spec* spec);
int stripe_append_spec(const stripe_spec* spec, matrix_stripe* s);
int stripe_get_spec(stripe_spec* spec, int i, matrix_stripe* s);
int stripe_spec_from_term(stripe_spec* spec, const stripe_term* term, int level, int init);

// ---- table lookups (stripe_build.cpp): index from 0, -1 absent, -2 ambiguous ----
int stripe_find_op(matrix_stripe* s, const char* text);
int stripe_find_name(matrix_stripe* s, const char* name, int prefix);
int stripe_term_name_match(const stripe_pterm* t, const char* op, const char* name, int prefix);
int stripe_fterm_name_match(const stripe_fterm* t, const char* op, const char* name, int prefix);
int stripe_find_term(matrix_stripe* s, const char* op, const char* name, int prefix);
int stripe_find_fterm(matrix_stripe* s, const char* op, const char* name, int prefix);
int stripe_find_eterm(matrix_stripe* s, const char* op, const char* name);
int stripe_fterm_find_level(const stripe_fterm* f, int level, int ref);
int stripe_iterm_find_cell(const stripe_iterm* t, const int* levels, const int* refs);
int stripe_find_iterm(matrix_stripe* s, const stripe_spec* spec);

// ---- finalization (stripe_finalize.cpp) ----
int stripe_finalize(matrix_stripe* s);
int stripe_finalize_range(matrix_stripe* s, int from, int to);
int stripe_iterm_base_cells(stripe_iterm* t, matrix_stripe* s, int from, int to);
bool stripe_has_term_set(matrix_stripe* s, int from, int to, int n, stripe_fterm* const* factors,
                         int p, stripe_pterm* const* vars);

// ---- element means, sums of weights, design lists (stripe_means.cpp) ----
double stripe_element_mean(int i, matrix_stripe* s);
double stripe_element_sumw(int i, matrix_stripe* s);
int stripe_element_set_mean(double value, int i, matrix_stripe* s);
int stripe_element_set_sumw(double value, int i, matrix_stripe* s);
void stripe_stats_set_pairs(const double* pairs, matrix_stripe* s, int n);
void stripe_stats_get_pairs(int n, matrix_stripe* s, double* pairs);
int stripe_stats_get_all(matrix_stripe* s, int n, int* count, double* values);
int stripe_stats_put_all(matrix_stripe* s, int n, const double* values);
int stripe_fv_design(matrix_stripe* s);

// ---- element text (stripe_text.cpp) ----
// Element i as text: form 0 equation only, 1 name part, 2 eq:name when the
// equation is not empty, 3 always eq:name; quoting 0 plain, 1 [eq]name, 2
// compound quotes. Marks (b, o; bn with mark_no_base) only with show_marks.
// 0, or 1000 when the text does not fit max bytes.
int stripe_element_text(matrix_stripe* s, int i, int mark_no_base, int show_marks, int max,
                        int form, int quoting, char* dest);

// ---- diagnostics (stripe_dump.cpp) ----
int stripe_debug(const char* name, int stripe_kind);
int stripe_memdebug(int stripe_kind, const char* name);
int stripe_memdebug_dump(matrix_stripe* s);
