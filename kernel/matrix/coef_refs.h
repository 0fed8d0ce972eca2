// Coefficient references: _b[...], _coef[...] and _se[...] against the
// current estimation results (kind 5: "_b", "VCE", the column names
// "colnames" and the records of the older result kinds).
//
// The expression compiler recognises the form and the equation; these
// routines turn the bracketed text into a position in "_b" and its value.
// Positions are 0-based: column + row * (columns of "_b").
#pragma once

#include <cstdint>

struct tok_state;

enum {
    COEF_WANT_B = 1,         // the coefficient
    COEF_WANT_SE = 2,        // its standard error
    COEF_EQ_UNKNOWN = 32767  // the compiler's marker of an equation without coefficients
};

// Results that carry "colnames": the bracketed text [s, e) ("[x]", "[eq:x]")
// as one stripe element. eq: the equation number the compiler found (0 none).
// 0, or 198 / 111 / 303 / 9710 after the message.
int coef_ref_stripe(tok_state* ts, const char* s, const char* e, int wanted, int eq,
                    double* value, int* position);
// The older result kinds (multinomial logit, version-10 anova and manova):
// the bracketed text is a list of pieces name or name[level] joined by "*".
int coef_ref_legacy(const char* s, const char* e, int wanted, int eq, double* value,
                    int* position);
// The same for results of class cls (coef_ref_legacy passes est_kind()).
int coef_ref_legacy_class(int cls, const char* s, const char* e, int wanted, int eq,
                          double* value, int* position);
// The value at (row, col) of "_b" (wanted 1) or its standard error from the
// "VCE" diagonal (wanted 2) for results of class cls; *position receives
// col + row * (columns of "_b"). 0, or 303 after the equation report.
int coef_value(int* position, int wanted, int cls, int row, int col, double* value);
// Equation number (0-based) of an equation reference among the current
// estimates: the estimation services' answer, else the distinct equations of
// "colnames" ("#n" or a name). -1 when there is none.
int coef_eq_index(const char* text);

// ---- the saved designs of the version-10 anova and manova ----

// Working copy of a saved linear-model design. The term list is one array of
// int32 words; each term is {offset of the next term in words, nvars, the
// variable numbers (1-based positions in the design's name list), ncols,
// then per column nvars levels (0 = any level) and the column number counted
// from 1 with the constant as column 1}.
struct coef_design {
    int32_t ncols;          // design columns
    uint8_t constant;       // the design has a constant
    int32_t neq;            // equations (manova; 1 for anova)
    int32_t ndep;           // dependent variables (manova)
    int32_t nterms;         // terms in the list
    int32_t nwords;         // words in the list
    const int32_t* terms;   // the term list
};

