// Nice axis scales: the lowest and highest tick and the distance between
// ticks, chosen from the multiples 1, 2, 5, 10 and 20 of a power of ten, for
// a data range and a wanted number of ticks; and time-series scales whose
// ticks fall on whole days, weeks, months, quarters, half-years or years.
// Used by `_natscale`, `_tsnatscale`, `gdi natscale`, `gdi tsnatscale` and
// the old-style graph drawers.
#pragma once

// One generic candidate scale.
struct scale_candidate {
    double lo;    // lowest tick
    double hi;    // highest tick
    double step;  // distance between ticks
    double cost;  // the candidate's cost (waste for graph7 candidates)
    int count;    // number of ticks
};

// Time units of `_tsnatscale`, as bit values; a larger code is coarser.
enum time_unit_code {
    TS_DAILY = 1,
    TS_WEEKLY = 2,
    TS_MONTHLY = 4,
    TS_QUARTERLY = 8,
    TS_HALFYEARLY = 16,
    TS_YEARLY = 32
};

enum { TS_MAX_TICKS = 200 };

// One time-series candidate. ticks has two forms: delta form (ticks[0] the
// step, ticks[1] missing) and list form (ticks[0 .. count-1] the tick values,
// the rest missing).
struct ts_scale_candidate {
    int unit;                    // a time_unit_code
    double lo, hi;               // ends in that unit
    double span;                 // |integer part of hi - lo|
    double cost;                 // the candidate's cost
    int count;                   // ticks
    double ticks[TS_MAX_TICKS];  // step or tick values
    bool list;                   // ticks holds the tick values (list form)
};

// The natscale search for n wanted ticks over [min, max] (either end may be
// missing): sets *lo, *hi, *step and returns the tick count.
int natscale_choose(int n, double min, double max, double* lo, double* hi, double* step);
// The old-graph scale over [min, max] (numbers, min < max): 3 to 5 ticks.
int gph_g7_nice_scale(double min, double max, double* lo, double* hi, double* step);
// The time-series search for n ticks over [min, max] in unit: fills out
// (lo, hi, count, ticks, list, unit) and returns the tick count.
int tsnatscale_choose(int n, double min, double max, int unit, ts_scale_candidate* out);
// x converted from time unit from to time unit to (see the day-number rule).
double ts_unit_convert(double x, int from, int to);
