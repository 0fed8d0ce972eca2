// Factor-variable services that the expression compiler and evaluator call:
// the term parser and term evaluator of operated names (i.x, 2.x, L.x, x#y).
#pragma once

#include <cstdint>

enum { FV_TERM_PARTS = 8, FV_OP_TEXT = 20 };

struct matrix_stripe;

// One factor-variable or time-series term of an expression. Marks: base
// (factor_flags[i][0], the b mark), omitted factor part (factor_flags[i][1]),
// omitted continuous part (cont_flag[i]) and the whole term omitted
// (term_flag: o.x, 2o.g, and an interaction read as omitted).
struct fv_expr_term {
    uint8_t kind;                         // 0 one variable, 1 factor level, 2 interaction
    uint8_t nfactor;                      // factor parts in use (the factor of kind 1 is part 0)
    char factor_op[FV_TERM_PARTS][FV_OP_TEXT];  // time-series operator text of each factor part
    int16_t factor_var[FV_TERM_PARTS];    // variable index (1-based in the name table)
    int32_t factor_level[FV_TERM_PARTS];  // level value of each factor part
    uint8_t factor_flags[FV_TERM_PARTS][2];  // base mark, omitted mark per factor part
    uint8_t ncont;                        // continuous parts in use (the variable of kind 0 is part 0)
    char cont_op[FV_TERM_PARTS][FV_OP_TEXT];  // time-series operator text of each continuous part
    int16_t cont_var[FV_TERM_PARTS];      // variable index of each continuous part
    uint8_t cont_flag[FV_TERM_PARTS];     // omitted mark per continuous part
    uint8_t term_flag;                    // the whole term is omitted
};

// Reads a term text (read as a coefficient name's body) against a name table
// (null: the dataset's variables; names exact or, when allowed, unique
// abbreviations) into *term; 0 or a return code after its message. An
// empty-cell term (e.x) gives 1000 without a message; a product (x*y) an
// empty record and 0.
int fv_expr_term_parse(const char* text, const char (*names)[33], int count, fv_expr_term* term);
// The value of variable var (1-based) at obs under the operator text op
// (empty: the stored value); every missing value comes back as `.`.
double fv_expr_part_value(const char* op, int var, int64_t obs);
// The value of the term at observation obs: a level indicator, a product over
// an interaction's parts, 0 for an omitted or base term; missing gives `.`.
double fv_expr_term_value(const fv_expr_term* term, int64_t obs);
// The canonical text of a term (x, OL.x, I2.g, I1B.g, I1.a#I2B.b#CO.x) into
// buf of cap bytes, names from the table (null: the dataset's); 0 or 1000
// when it does not fit.
int fv_expr_term_text(char* buf, int cap, const fv_expr_term* term, const char (*names)[33],
                      int count);
// Its pieces, appended at *pos: a simple term's variable, factor part k
// (omitted: write the O mark), an interaction.
int fv_expr_cpart_text(char* buf, int cap, int* pos, const fv_expr_term* term,
                       const char (*names)[33], int count);
int fv_expr_fpart_text(char* buf, int cap, int* pos, const fv_expr_term* term, int k, int omitted,
                       const char (*names)[33], int count);
int fv_expr_iterm_text(char* buf, int cap, int* pos, const fv_expr_term* term,
                       const char (*names)[33], int count);
// The element of stripe s (among its first limit elements) that the term
// stands for, or -1: no stripe, text too long, or after "regressor TEXT not
// found" in the error class.
int fv_expr_term_column(const char (*names)[33], int count, const fv_expr_term* term,
                        matrix_stripe* s, int limit);

