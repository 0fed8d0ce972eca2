// The statistics of summarize: counts, means, standard deviations and
// extremes of a variable over a command's sample, and with `detail` the
// percentiles, order statistics and moments. The observations that pass `if`
// and their weights are found once per command (the sample); every column
// then reads its values over it. Sums are compensated: a running rounding
// error is carried beside each sum and added at the end. The command
// (summarize_cmd.cpp) prints the statistics and posts them in r(); the
// compensated-sum step and the weight test are shared with the statistics
// code of other modules.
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

// The sample of a command: the observations of its range that pass `if`,
// and their weights.
struct sum_sample {
    int64_t first = 1;         // first observation of the range
    int64_t m = 0;             // observations in the sample list or range
    int32_t* obs = nullptr;    // observation numbers, or null: the range itself
    double* w = nullptr;       // weights per entry (0: left out), or null: no weights
    int wtype = 0;             // weight type (WGT_NONE without weights)
    sum_sample() = default;
    sum_sample(const sum_sample&) = delete;
    sum_sample& operator=(const sum_sample&) = delete;
    ~sum_sample();
};

// The statistics of the plain and meanonly forms of one variable.
struct sum_plain_stats {
    int64_t count;  // observations with a value (and a weight)
    double n, sum_w, sum, mean, var, sd, min, max;
};

// The statistics of the detail form of one variable.
struct sum_detail_stats {
    double n, sum_w, sum, mean, var, sd, skew, kurt;
    double low[4], high[4];       // the four lowest and highest values
    double pct[SUM_PCTILES];      // p1 .. p99
    int64_t count;                // observations in the sample
};

// Builds the sample of ctx (its range, if-condition and weights); 0, 401,
// 402 (messages printed), 909 or the Break code.
int sum_sample_build(parse_ctx* ctx, sum_sample* s);
// The variable that holds column i of ctx's list: the listed variable, or a
// temporary holding its values under the time-series operators. *temp is set
// when a temporary was added; sum_column_release drops it (k_before: the
// number of variables before the column was made).
int sum_column_var(parse_ctx* ctx, int i, int* var, bool* temp);
// The same for column col of ctx's expanded factor-variable list: a
// temporary holding the column's values (an indicator, a product or the
// continuous variable, time-series operators applied) over the range.
int sum_fv_column_var(parse_ctx* ctx, int col, int* var, bool* temp);
void sum_column_release(bool temp, int k_before);
// The plain statistics of var over the sample (meanonly: no variance); the
// result record holds them afterwards. 0 or the Break code.
int sum_plain(const sum_sample& s, int var, int meanonly, sum_plain_stats* st);
// The detail statistics of var over the sample (presorted: the data are
// sorted by var); the result record holds them afterwards. 0, 909 or the
// Break code.
int sum_detail(const sum_sample& s, int var, bool presorted, sum_detail_stats* st);
// Sets the result record to missing.
void sum_result_reset();

// The weight of the context at observation obs into *w: -1 when it is
// missing or 0; 402 ("negative weights encountered") when negative and not
// an iweight; 401 ("may not use noninteger frequency weights") for a
// non-integer fweight; else 0. The messages are printed here.
int wgt_value_check(int64_t obs, parse_ctx* ctx, double* w);
