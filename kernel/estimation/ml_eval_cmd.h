// The ml evaluator commands: mleval (an equation's linear prediction), mlsum,
// mlvecsum and mlmatsum (sums of an expression, of the expression times an
// equation's columns, and of the expression times outer products of one or
// two equations' columns) and the by-group outer-product sums mlmatbysum and
// _mlmatbysum.
//
// They read the model that the command-language maximizer describes in global
// macros: "ML_n" (equations), "ML_samp" (byte sample marker), "ML_w" (weight
// variable), "ML_wtyp" (weights given), and per equation # "ML_x#" (varlist),
// "ML_xc#" (no constant), "ML_fp#" and "ML_lp#" (coefficient positions),
// "ML_ip#" (constant only), "ML_xo#" (offset), "ML_xe#" (exposure) and
// "ML_delta#" (name of a scalar added to the prediction).
//
// The services below are shared by the two source files of the commands.
#pragma once

#include <cstdint>

struct parse_ctx;
struct tok_state;

enum {
    ML_EQ_LIMIT = 1000      // equation numbers stay below this
};

// The columns of one or two equations, held as the expanded factor-variable
// list of the parse context: the first equation's columns, its constant
// last, then the second equation's.
struct ml_columns {
    int k1;       // columns of the first (row) equation
    int k2;       // columns of the second (column) equation; 0 with one equation
    int cons1;    // the first equation has a constant (its last column)
    int cons2;    // the second equation has a constant (its last column)
    int factors;  // some column belongs to a factor term or an interaction with factor parts
};

// Reads the next token as a name (at most 32 characters, a letter or
// underscore first, no punctuation) into out (33 bytes): 0, or 198 after
// "<text> invalid name".
int ml_read_name(tok_state* ts, char* out);
// Checks that "ML_n" holds an unsigned integer: 0, or 304 or 305 after
// "ml model not found".
int ml_check_model();
// Checks equation number eq against "ML_n": 0; 304 or 305 after "ml model
// not found"; 198 after "equation # out of range".
int ml_check_equation(int eq);
// The byte variable "ML_samp" names: 0 with *var; 304, 305 or the lookup's code.
int ml_sample_var(int* var);
// The weight variable "ML_w" names, 0 without one: 0 or the lookup's code.
int ml_weight_var(int* var);
// The option eq(#) (two: eq(#[,#])), minimum abbreviation 2, numbers rounded
// to integers: *i and *j (j = i with one number); 1 and 1 when absent. A
// malformed argument is left for parse_opts_unused to report.
void ml_eq_option(tok_state* ts, parse_ctx* ctx, int two, int* i, int* j);
// Builds the columns of equation eq1 and, when eq2 is not 0, equation eq2
// into ctx's factor-variable list (levels over the marker samp with weights
// wvar). 0; 102 after its message for an equation without columns; 908 when
// a column count reaches matsize; or the parser's code.
int ml_columns_build(parse_ctx* ctx, int eq1, int eq2, int samp, int wvar, ml_columns* out);
// The value of column col at an observation (time-series operators applied,
// 1 for a constant, 0 for an omitted column unless missing).
double ml_column_value(const parse_ctx* ctx, int col, int64_t obs);
// Stores rows x cols of a dense array (row stride) as the user matrix name
// after dropping any matrix and scalar of that name; packed symmetric when
// symmetric is set. Row labels: "r1" when row_first < 0, else the column
// texts from row_first on; column labels the column texts from col_first on.
// 0, or 950 after its message (the matrix is dropped).
int ml_store_result(const char* name, const double* a, int stride, int rows, int cols,
                    int symmetric, const parse_ctx* ctx, int row_first, int col_first);
// Sets the scalar name to ".".
void ml_scalar_missing(const char* name);
// Stores the sum of a matrix command as the user matrix name: k1 x k1
// symmetric for one equation, k1 x k2 when two (rows labelled by the first
// equation's columns, columns by the second's). With missing set, the first
// element and the scalar sname are ".". 0, or ml_store_result's code.
int ml_store_matsum(const char* name, const char* sname, double* out, int stride,
                    const ml_columns& cols, bool two, const parse_ctx* ctx, bool missing);
// Ends an evaluator command: frees the factor-variable objects of its level
// and returns rc.
int ml_cmd_finish(int rc);
// One step of the shared poll counter: the pending Break code or 0.
int ml_poll();
