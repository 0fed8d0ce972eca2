// Factor-variable services that the expression compiler and evaluator call:
// the term parser and term evaluator of operated names (i.x, 2.x, L.x, x#y).
#pragma once

#include <cstdint>

enum { FV_TERM_PARTS = 8, FV_OP_TEXT = 20 };

// One factor-variable or time-series term of an expression.
struct fv_expr_term {
    uint8_t kind;                         // 0 variable with operators, 1 factor part, 2 interaction
    uint8_t nfactor;                      // factor parts in use
    char factor_op[FV_TERM_PARTS][FV_OP_TEXT];  // operator text of each factor part
    int16_t factor_var[FV_TERM_PARTS];    // variable index of each factor part
    int32_t factor_level[FV_TERM_PARTS];  // level value of each factor part
    uint8_t factor_flags[FV_TERM_PARTS][2];  // two flag bytes per factor part
    uint8_t ncont;                        // continuous parts in use
    char cont_op[FV_TERM_PARTS][FV_OP_TEXT];  // operator text of each continuous part
    int16_t cont_var[FV_TERM_PARTS];      // variable index of each continuous part
    uint8_t cont_flag[FV_TERM_PARTS];     // flag byte per continuous part
    uint8_t term_flag;                    // term flag byte
};

// Parses an operated name against a name table (null: the dataset's variables)
// into *term; 0 or a return code after its message.
int fv_expr_term_parse(const char* text, const char (*names)[33], int count, fv_expr_term* term);
// The value of the term at observation obs; missing propagates.
double fv_expr_term_value(const fv_expr_term* term, int64_t obs);

// The value of a macro by its stored name ("_name" for a local), or null.
// Set by the macro module; null: no macro is defined. The texts of a varlist
// stop before the by prefix's temporary variables named by the locals
// __sortindex and __byindex.
extern const char* (*fv_macro_find)(const char* name);
