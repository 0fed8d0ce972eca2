// Estimation table display: the legacy result slots that `ereturn display`
// (and `estimates display` under version < 8) fills before it hands the table
// to the ado-level program _ereturn_display, and the coefficient table that
// `matrix mlout` draws for the built-in maximum-likelihood estimators. Both
// commands are in est_table_cmd.cpp (declared in commands.h).
#pragma once

#include <cstdint>

// The "gamma" state record of the built-in maximum-likelihood estimators
// (kind 5); the equation title text follows the fixed fields.
#pragma pack(push, 1)
struct est_gamma_record {
    int32_t nobs;       // observation count
    int32_t nobs2;      // second count, used only when positive
    uint8_t multi_eq;   // the model has several equations
    uint8_t table;      // 0: no table is drawn
    uint8_t header;     // form of the column-header line
};
#pragma pack(pop)

// Clears r() and the 21 legacy result slots, then fills slot 1 (observations),
// 3 (second count) and 5 (residual degrees of freedom) from the current
// results of class cls: the "gamma" record and e(df_r) for classes 6 and 7,
// e(N) for the others.
void est_display_slots(int cls);
// The table of `matrix mlout` for results of class cls (6 or 7): fills the
// legacy slots, then draws the header, the rows of all equations (first:
// the first only; neq: at most that many, 0 all) with eform's title, and the
// bottom line (plus: a separator). 0 or the Break code.
int est_table_mlout(int cls, const char* eform, int first, int plus, int neq);

// ---- the coefficient-table routines of the estimation framework ----

// The standard-error footnote header, the table's top line, the equation title.
void est_vce_footnote();
void est_table_top();
void est_table_eq(const char* title);
// The column-header line in form 0 or 1, the first value column labelled label.
void est_table_header(int form, const char* label);
// A separator line carrying an equation's name.
void est_table_sep(const char* title);
// The rows of columns [first, end) of the current estimates; eform: the
// eform() text or null. The pending Break code.
int est_table_rows(const char* eform, int first, int end);
// True when columns a and b of "colnames" belong to one equation.
bool est_same_equation(int a, int b);
