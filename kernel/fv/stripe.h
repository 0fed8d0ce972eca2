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

struct tok_state;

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
// Frees a term entry with its factor or interaction detail; nothing for null.
void stripe_term_free(stripe_term* t);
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
// Whether any stripe, stripe part or estimation value label exists, current,
// held or of a program level (the memory settings refuse to change then).
bool stripe_any_exist();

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
int stripe_new_fterm(matrix_stripe* s);
int stripe_new_iterm(matrix_stripe* s, int product);
int stripe_add_term(const char* op, matrix_stripe* s, const char* name);
int stripe_add_eterm(const char* op, matrix_stripe* s, const char* name);
int stripe_add_fterm(const char* name, const char* op, matrix_stripe* s, int contrast, int base,
                     int level, int ref);
int stripe_fterm_add_level(stripe_fterm* f, matrix_stripe* s, int level, int ref);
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
// The equation name of element i into dest (STRIPE_EQ_BYTES); 1000 beyond the elements.
int stripe_element_eqname(matrix_stripe* s, int i, char* dest);

// ---- default names (stripe_build.cpp) ----
int stripe_fill_default(matrix_stripe* s, const char* prefix);
int stripe_default_for_matrix(const char* matrix_name, int matrix_kind, int side,
                              const char* prefix);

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
int stripe_fv_design(matrix_stripe* s);

// ---- element parsing (stripe_parse.cpp) ----
// Parse modes: a whole element (eq:name), only an equation part, only a body.
enum { STRIPE_PARSE_ELEMENT = 0, STRIPE_PARSE_EQ = 1, STRIPE_PARSE_BODY = 2 };
// Version argument of callers that follow the current rules (interpreter version x 100).
enum { STRIPE_PARSE_VERSION = 1210 };
// Special equation forms of coefficient-table headers (stripe_text_special).
enum { STRIPE_SPECIAL_NONE = 0, STRIPE_SPECIAL_MEAN = 1, STRIPE_SPECIAL_VAR = 2,
       STRIPE_SPECIAL_COV = 3, STRIPE_SPECIAL_CORR = 4 };

// Reads one element text into spec. With text (not null) the text is read
// and tok is left as it was (tok may be null then); without, the element is
// read from tok's current position (up to the first blank outside quotes and
// parentheses) and tok is left after it. version is the
// interpreter version x 100; quiet prints nothing; mode STRIPE_PARSE_*; init
// clears spec first. 0, or the code (198, 111, 1000 ...) after its message.
int stripe_spec_parse(tok_state* tok, stripe_spec* spec, int version, int quiet, int mode,
                      int init, const char* text);
// The reader behind stripe_spec_parse: from tok's current position, leaving
// tok after the element.
int stripe_spec_parse_tok(tok_state* tok, stripe_spec* spec, int version, int quiet, int mode,
                          int init);
// Reads text (a buffer of STRIPE_EQ_BYTES) as an equation header: the forms
// mean(...), var(...), cov(...), corr(...) or a plain body. *ok: the text read
// as a body; *special: STRIPE_SPECIAL_*; a special form is written back into
// text in canonical form. spec receives the body. 0, 198 (text too long, with
// its message) or 1000 (canonical text too long).
int stripe_text_special(tok_state* tok, stripe_spec* spec, int* ok, int* special, char* text);
// The special kind of a parsed body (STRIPE_SPECIAL_VAR, _COV, _CORR or 0);
// a product of a variable with itself is reduced to one part.
int stripe_special_check(stripe_spec* spec, int corr);

// ---- element text (stripe_text.cpp) ----
// Element i as text: form 0 equation only, 1 name part, 2 eq:name when the
// equation is not empty, 3 always eq:name; quoting 0 plain, 1 [eq]name, 2
// compound quotes. Marks (b, o; bn with mark_no_base) only with show_marks.
// 0, or 1000 when the text does not fit max bytes.
int stripe_element_text(matrix_stripe* s, int i, int mark_no_base, int show_marks, int max,
                        int form, int quoting, char* dest);
// The worker of stripe_element_text: appends at *pos and advances it.
int stripe_element_text_at(int i, matrix_stripe* s, int eq, int always_eq, int name,
                           int mark_no_base, int show_marks, int brackets, int compound,
                           char* dest, int max, int* pos);
// One factor level as the element printer writes it, appended at *pos.
int stripe_fterm_text(const stripe_fterm* f, int omitted, int li, int mark_no_base,
                      int show_marks, char* dest, int max, int* pos);
// A spec as text (marks as recorded in it). eq: the equation name printed by
// forms 0, 2 and 3 (null prints as the empty name). 0 or 1000.
int stripe_spec_text(const stripe_spec* spec, int quoting, char* dest, const char* eq, int max,
                     int form);
// Flags of stripe_level_text.
enum { STRIPE_LEVEL_MARKS = 1, STRIPE_LEVEL_NOBASE = 2, STRIPE_LEVEL_OMITTED = 4 };
// Level li of a factor term appended at *pos (stripe_fterm_text with flags).
int stripe_level_text(const stripe_fterm* f, int li, int flags, char* dest, int* pos, int max);
// The operator part of element i into dest (STRIPE_OP_BYTES).
int stripe_element_op(int i, matrix_stripe* s, char* dest, int show_marks);
// The name of a plain, empty-cell or factor element (empty for an interaction)
// into dest (STRIPE_NAME_BYTES); 1000 beyond the elements.
int stripe_element_basename(int i, matrix_stripe* s, char* dest);
// The name of a plain element; 198 (no message) for other kinds; without a
// stripe the number i + 1.
int stripe_element_name(int i, matrix_stripe* s, char* dest);
// The stripe's individual terms joined by blanks into dest, which holds the
// macro-length limit (mem_macro_limit() bytes). 0 or 1000.
int stripe_terms_text(matrix_stripe* s, char* dest);

// ---- diagnostics (stripe_dump.cpp) ----
int stripe_debug(const char* name, int stripe_kind);
// The named objects of the stripe of that kind and name, one line each with
// their sizes, and the totals; 111 after "NAME - matrix stripe not found"
// when there is none.
int stripe_memdebug(int stripe_kind, const char* name);
// The same for a stripe already found.
int stripe_memdebug_dump(matrix_stripe* s);
