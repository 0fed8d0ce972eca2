// Row labels of tables whose rows follow a matrix stripe, and the short
// label lines of stripe listings.
//
// Three layers:
//   - level and contrast texts of factor terms (the level column of a row:
//     "2", "(2 vs 1)", "(quadratic)", "(1 2) vs (3 3)") and the widths that
//     line them up;
//   - the row-label builders, which compose the name, operator and level
//     lines of one coefficient-table row into a fv_row_label and set its
//     block, separator and base/empty/omitted marks;
//   - the label lines of stripe listings (equation, operator part, name in
//     narrow columns) and the header lines of equation forms such as
//     cov(x,y).
//
// Every appender writes into a caller buffer of cap bytes at *pos, advances
// *pos and returns 0, or 1000 when the text and its NUL would not fit (the
// text appended before stays). Level indexes are 0-based.
#pragma once

#include <cstdint>

#include "kernel/fv/stripe.h"

struct strlist;

enum {
    FV_LABEL_FMT_BYTES = 49,   // display format texts with their NUL
    FV_LABEL_MIN_ROOM = 5,     // fewest characters a shortened name keeps
    FV_LABEL_WIDE = 20,        // extra columns of the full form of listings
    FV_LABEL_WRAP_CAP = 32000  // widest value-label piece
};

// Coefficient-table display options. Flags: 0 off, 1 on, 2 not given.
struct est_display_opts {
    uint8_t vsquish;                   // no blank line between blocks of rows
    uint8_t allbaselevels;             // also base cells of interactions with lower-order terms
    uint8_t baselevels;                // show base-level rows
    uint8_t emptycells;                // show rows of empty cells
    uint8_t omitted;                   // show rows of omitted terms
    uint8_t lstretch;                  // the label column may widen
    uint8_t coeflegend;                // legend of coefficient names
    uint8_t selegend;                  // legend of standard errors
    char cformat[FV_LABEL_FMT_BYTES];  // format of coefficients, empty for the default
    char sformat[FV_LABEL_FMT_BYTES];  // format of standard errors
    char pformat[FV_LABEL_FMT_BYTES];  // format of p-values
};

// Options of the one-row table display (and its working fields).
struct ms_display_opts {
    int32_t indent;          // blanks before the label column (at least 0)
    int32_t width;           // width of the label column (at least 7)
    int32_t nextra;          // extra bar columns
    int32_t wextra;          // width of each extra column
    uint8_t first;           // first row of a block: name lines always shown
    uint8_t constant;        // the table has a constant
    uint8_t name;            // show name lines
    uint8_t vbar;            // bar after the label column
    uint8_t v0bar;           // bar before the label column
    uint8_t v1bar;           // bar after every line but the last
    uint8_t v1space;         // a blank in place of the bar
    uint8_t nolevel;         // no level lines
    uint8_t compare;         // levels shown as "level vs reference"
    uint8_t coding;          // levels shown as contrast labels (also set by joint)
    uint8_t joint;           // factors without contrast shown as "(joint)"
    uint8_t sem;             // rows labelled by equation forms (mean, var, cov, corr)
    uint8_t star;            // level line "[*]"
    uint8_t label;           // level texts from value labels
    int32_t wrap;            // most pieces of a wrapped value-label text
    uint8_t pending;         // an indent waits to be applied after the name lines
    int32_t pending_amount;  // its amount
    uint8_t previous_rows;   // rows were printed before in this table
};

// Term kinds of a row.
enum {
    FV_ROW_SIMPLE = 0, FV_ROW_ETERM = 1, FV_ROW_FACTOR = 2, FV_ROW_INTERACTION = 3,
    FV_ROW_PRODUCT = 4
};

// The label of one table row.
struct fv_row_label {
    int32_t term_kind;    // FV_ROW_*
    uint8_t new_group;    // the row starts a block (name lines shown)
    uint8_t separate;     // a blank line goes before the row
    strlist* name;        // name lines: the whole name, then its display pieces
    strlist* op;          // operator lines: the whole text, then pieces
    strlist* level;       // level lines: the whole text, then pieces
    uint8_t base;         // a base level or base cell
    uint8_t empty;        // an empty cell
    uint8_t omitted;      // an omitted coefficient
    uint8_t lower_order;  // interaction whose lower-order terms are in the stripe
    uint8_t compact;      // name and level in one line (1.foreign)
    double coef;          // coefficient, missing until computed
    double se;            // standard error, missing until computed
    double stdcoef;       // standardized coefficient, missing until computed
};

// ---- level and contrast texts (stripe_labels_level.cpp) ----

// Width of the level column of a factor term (polynomial labels for p, pw,
// q, qw; else the widest level number).
int fv_level_width(const stripe_fterm* f);
// Width of the largest level number alone (at least 1).
int fv_level_width_plain(const stripe_fterm* f);
// Width of the reference-level column (1 for polynomial contrasts).
int fv_vs_width(const stripe_fterm* f);
// "level vs reference", both right-aligned to fv_level_width.
int fv_vs_pair_text(const stripe_fterm* f, int li, char* buf, int cap, int* pos);
// The versus text of cell `cell` of an interaction: "1 vs 2" with one
// factor, "(1 2) vs (3 3)" with several.
int fv_vs_tuple_text(const stripe_iterm* t, int cell, char* buf, int cap, int* pos);
// The contrast label of level li ("(2 vs 1)", "(cubic)", "(joint)" ...),
// preceded by the blanks that line it up in a column of level_width.
int fv_contrast_label(const stripe_fterm* f, int li, int ref_width, char* buf, int cap, int* pos,
                      int level_width, int joint);
// The polynomial label of a level value ("(linear)" ... "(degree 12)") into
// out (at least 32 bytes).
const char* fv_poly_label(int level, char* out);

// ---- shared text helpers (stripe_labels_level.cpp) ----

// Appends text at *pos: 0 or 1000.
int fv_label_put(char* buf, int cap, int* pos, const char* text);
// Appends n blanks (nothing for n <= 0): 0 or 1000.
int fv_label_blanks(char* buf, int cap, int* pos, int n);
// name shortened to at most width characters into out (33 bytes or more):
// the name itself when it fits, the variable-name abbreviation with a tilde
// from 5 characters on, else its first width characters.
const char* fv_label_shorten(const char* name, int width, char* out, int out_size);
// The size of one command line, the size of label work buffers.
int fv_label_line_bytes();

// ---- row records and row-label builders (stripe_labels_row.cpp) ----

// Clears a row, creates its three line lists and sets its statistics to
// missing: 0, or 950 (lists already made are freed).
int fv_row_label_new(fv_row_label* row);
void fv_row_label_free(fv_row_label* row);
// Composes the label lines and marks of element i of a stripe into row
// (whose lists are empty), by the element's term kind, or by the equation
// forms when ms->sem is on. first: the first element of the table block
// (rows before it are not looked at). dopts may be null. scratch: one work
// buffer of cap bytes (at least a command line). May set ms->pending and
// switch ms->label off for the rest of the table. 0, 950, 1000, 198 (a sem
// equation name that does not read) or the pending Break code.
int fv_row_label_compose(int i, ms_display_opts* ms, matrix_stripe* s, fv_row_label* row,
                         const est_display_opts* dopts, int first, char* scratch, int cap);
// Whether a term may show as one compact line (x, 1.foreign): a plain term
// without operator; a one-level factor whose level is at most 999; a
// two-level factor without operator whose base is set, whose other level is
// at most 999 and whose base level has a non-zero sum of weights.
bool fv_term_compact_eligible(const stripe_term* t);

// ---- label lines of listings (stripe_labels_lines.cpp) ----

// One line list per element of s (named after the stripe), held in a kind-57
// object of the stripe's name: each list is the equation line, then the term
// lines. full: the element text in one line when it fits (width + 20, or
// width with fit); colon: ":" after a non-empty equation name. Null when an
// allocation fails or a Break is pending (everything made is freed).
strlist** stripe_label_lines(matrix_stripe* s, int width, int full, int fit, int colon);
// Frees the lists and the array of stripe_label_lines (n: the element count).
void stripe_label_lines_free(strlist** lines, int n);
// Appends the lines of element i to list; scratch holds cap bytes. 0, 950,
// 1000 or the pending Break code.
int stripe_element_label_lines(int width, char* scratch, int cap, matrix_stripe* s, int i,
                               int full, int fit, int colon, strlist* list);
// Appends the header lines of an equation form: with prefix, a parsed body without
// factor parts and with at most two variables is written var(x), cov(x,y)
// or (corr set) corr(x,y). 0, 950 or 1000.
int stripe_spec_label_lines(strlist* list, int width, int prefix, const stripe_spec* spec,
                            int corr, char* scratch, int cap);
