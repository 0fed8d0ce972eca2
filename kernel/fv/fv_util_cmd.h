// Helpers shared by the factor-variable command handlers: scratch texts,
// the result paragraph, r() row vectors, matrix references and the
// unabbreviation of varlists against the data or a matrix stripe.
#pragma once

#include <string>
#include <vector>

struct parse_ctx;
struct fv_varlist;
struct matrix_stripe;

// A line-sized scratch block, given back when it goes out of scope; data is
// null when none was left (the message was printed).
struct fvc_text_buf {
    char* mark;  // scratch top to restore
    char* data;  // the block
    int size;    // its bytes
    fvc_text_buf();
    ~fvc_text_buf();
};

// Prints text as the result paragraph of the noisily option.
void fvc_result_paragraph(const char* text);
// The plain variables of a parsed list, each once (simple variables, then
// factor variables), with their operator prefixes when keepts is set.
std::string fvc_underlying_text(parse_ctx* ctx, bool keepts);
// The names of a plain (non factor-variable) parsed list, operators kept.
std::string fvc_plain_list_text(parse_ctx* ctx, bool unused);
// Stores values as the 1 x n r() matrix name; its columns are named by the
// expanded columns of list (null: default names). 0 or 950.
int fvc_post_r_row(const char* name, const std::vector<double>& values, fv_varlist* list);
// The text before the first comma outside parentheses, and after it.
void fvc_split_at_comma(const char* line, std::string* before, std::string* after);
// Reads the options row (3) and matrix(name) (3) from opts; anything else
// gives "option ... not allowed" (198).
int fvc_read_matrix_options(const std::string& opts, int* row, std::string* mname);
// The stripe a matrix reference names: a matrix name, r(name), e(name), or
// e(b) / e(V) for the current estimates' stripe. 0, 111 ("matrix not
// found"), 198 (e(Cns), a bad reference, row with e(b)) or 301.
int fvc_find_stripe(const char* ref, int row, matrix_stripe** out);
// True when a varlist text holds a factor-variable or time-series operator.
bool fvc_has_operators(const std::string& list);
// The variables of a plain varlist text against the dataset, unabbreviated
// and ranges expanded. 0 or the parser's code.
int fvc_unab_plain(const std::string& list, std::string* text);
// The varlist text unabbreviated against the names of stripe s and expanded
// into the stripe's elements. 0, 111 or 198 after the message.
int fvc_unab_stripe(matrix_stripe* s, const std::string& list, std::string* text);
// Replaces the r() matrix name by a rows x cols matrix holding values row by
// row; its row and column names are the caller's to set. 0 or RC_NO_MEMORY
// (no message).
int fvc_r_matrix_create(const char* name, int rows, int cols, const double* values);
// Stores a rows x cols r() matrix (values row by row); its columns are named
// by the element texts colnames (empty: default names). 0 or 950.
int fvc_post_r_named(const char* name, int rows, int cols, const std::vector<double>& values,
                     const std::vector<std::string>& colnames);

// Frees the command's factor-variable objects when the handler returns.
struct fvc_release {
    parse_ctx* ctx;  // the context whose level-0 objects are freed
    ~fvc_release();
};
// The element flags of the factor-variable commands: a varlist (varlist, ts:
// ELEM_ values) of existing variables with factor variables, options; if,
// in, weights, =exp, using and by refused. The caller adjusts.
void fvc_set_flags(parse_ctx* ctx, int varlist, int ts);
// Allows aweights, fweights, pweights and iweights.
void fvc_set_weights(parse_ctx* ctx);
