// What the stripe commands (_ms_* and the margins helpers) share when they
// read their line: matrix references and the matrices and stripes they name,
// the element text before the options, and the r() results they leave.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"

enum {
    MS_REF_NAME_MAX = 36,  // longest positional matrix name
    MS_REF_BYTES = 48      // a reference's name buffer
};

// A resolved matrix reference: the named-object kinds of the matrix and of
// its row and column stripes, and the name to look them up by.
struct ms_ref {
    char name[MS_REF_BYTES];   // matrix name within its kind ("_b", "VCE" for the estimates)
    char text[MS_REF_BYTES];   // the reference as typed, for messages
    int32_t mat_kind;          // 5 current estimates, 9 named, 22 r(), 27 e()
    int32_t row_kind;          // kind of the row stripe
    int32_t col_kind;          // kind of the column stripe
    uint8_t est;               // the current estimates: both stripes are "colnames"
};

// Resolves a reference: a name, r(name), e(name), e(b) and the other
// aliases of the current estimates; an empty text is the current estimates.
// eclass: a plain b, _b, V or VCE (and any other name) is read in the e()
// namespace. 0, or 198 after the message (e(Cns), a parenthesis after a
// letter other than e or r).
int ms_ref_resolve(const char* text, int eclass, ms_ref* r);
// The stripe of a reference (row: the row stripe): 0, 198 ("option row not
// allowed with e(b)"), 111 ("matrix not found").
int ms_ref_stripe(const ms_ref* r, int row, matrix_stripe** out);
// The stripe of the matrix reference text: ms_ref_resolve, then
// ms_ref_stripe; 0 or the first nonzero code.
int ms_ref_find_stripe(const char* text, int eclass, int row, matrix_stripe** out);
// The matrix of a reference: 0 or 111 ("matrix not found").
int ms_ref_matrix(const ms_ref* r, matrix_handle* h);
// Whether the stripe carries the sums of weights of a sample (zeros in a
// posted stripe without them mean nothing).
bool ms_sample_known(const matrix_stripe* s);
// The current estimates' stripe, or 301 after its message (empty too).
int ms_est_stripe(matrix_stripe** out);

// The column stripe of the matrix a matrix() option names, or the current
// estimates' stripe when the option is empty (mname ""). 0 or the code of
// ms_ref_resolve, ms_ref_stripe or ms_est_stripe after its message.
int ms_option_stripe(const char* mname, matrix_stripe** out);

// Reads the next word of g_tok up to a blank or comma as a positional
// matrix name: 0, 100 ("matrix name required"), 198 (longer than max).
int ms_read_matrix_name(char* dest, int max);
// Reads the line "matrixname [, row]" from g_tok and finds the stripe it
// names (row: the row stripe). 0 or the code after its message.
int ms_read_name_row_stripe(matrix_stripe** out);
// The rest of g_tok's line split at the first comma outside parentheses:
// head (trimmed) and the options from the comma on. depth receives the
// parentheses left open at the end of the line (negative: too many closed).
void ms_split_line(std::string* head, std::string* opts, int* depth);
// Options-only parse of a text that starts at its comma (or is empty).
int ms_parse_options(const std::string& opts);
// The text argument of option name (min letters) into out, empty when absent.
void ms_opt_text(const char* name, int min, char* out, int cap);

// r() results.
int ms_r_macro(const char* name, const char* text);
int ms_r_scalar(const char* name, double value);
// An r() matrix of rows x cols (values row by row). colstripe: copy its
// elements [from, from + cols) as the column names (null: default names
// c1 ...); rows get r1 .... 0 or 950.
int ms_r_matrix(const char* name, int rows, int cols, const double* values,
                matrix_stripe* colstripe, int from);
// Prints the result paragraph "{res}{p 2 2 2}" text "{p_end}".
void ms_print_result_paragraph(const char* text);
// Prints an error-class text (with QMRK directives).
void ms_error(const char* text);
