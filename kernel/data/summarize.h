// summarize: counts, means, standard deviations and extremes of variables,
// with `detail` the percentiles, order statistics and moments. The two
// computation routines also serve callers that want the statistics of one
// variable quietly; the compensated-sum step and the weight test are shared
// with the statistics code of other modules.
#pragma once

#include <cstdint>
#include <cstring>

struct parse_ctx;

enum {
    SUM_RESULT_SLOTS = 21,  // doubles of the result record
    SUM_PCTILES = 9,        // percentiles of the detail form
    SUM_SEPARATOR_DEFAULT = 5
};

// Slots of the result record; the record is set to missing at the start of
// every column and holds the last column's statistics afterwards.
enum {
    SUMR_N = 0, SUMR_SUM_W = 1, SUMR_MEAN = 2, SUMR_VAR = 3, SUMR_MIN = 4, SUMR_MAX = 5,
    SUMR_SUM = 6, SUMR_SKEWNESS = 7, SUMR_KURTOSIS = 8, SUMR_P1 = 9  // SUMR_P1 .. + 8: p1 to p99
};
extern double sum_result[SUM_RESULT_SLOTS];

// The coefficient-table display options summarize accepts (they change only
// how factor-variable rows are labelled and which of them are shown).
struct sum_display_opts {
    uint8_t vsquish;        // no blank lines between factor-variable terms
    uint8_t allbaselevels;  // show every base level
    uint8_t baselevels;     // show the base levels
    uint8_t emptycells;     // show empty cells
    uint8_t omitted;        // show omitted terms
    uint8_t lstretch;       // let the label column widen
    uint8_t coeflegend;     // legend form of the labels
    uint8_t selegend;       // legend form of the labels
};

// The compensation step of a compensated sum: the rounding error of
// new_sum = old_sum + term, added to *comp. The error is exact when the
// larger binary exponent stands first, so the order follows the exponents.
inline void sum_accum_diff(double* comp, double old_sum, double new_sum, double term)
{
    uint64_t a, b;
    memcpy(&a, &old_sum, 8);
    memcpy(&b, &term, 8);
    const uint64_t exp_mask = 0x7FF0000000000000ull;
    if ((a & exp_mask) >= (b & exp_mask)) *comp += (old_sum - new_sum) + term;
    else *comp += (term - new_sum) + old_sum;
}

// The weight of the context at observation obs into *w: -1 when it is
// missing or 0; 402 ("negative weights encountered") when negative and not
// an iweight; 401 ("may not use noninteger frequency weights") for a
// non-integer fweight; else 0. The messages are printed here.
int wgt_value_check(int64_t obs, parse_ctx* ctx, double* w);

// The plain and meanonly forms over every column of the context's list;
// prints the table unless meanonly or quiet. use_format: the variables'
// display formats; separator: a rule before every separator-th row (0
// none); disp may be null. 0, 401, 402, 909 or the Break code.
int sum_table(parse_ctx* ctx, int meanonly, int use_format, int separator,
              const sum_display_opts* disp);
// The detail form over every column; 0, 101, 401, 402, 909, 9710 or the
// Break code (r() and the result record cleared on failure).
int sum_detail_all(parse_ctx* ctx, int use_format);
