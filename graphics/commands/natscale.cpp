// Nice axis scales: the shared fitting step, the natscale and old-graph
// searches, and the time-series search over days, weeks, months, quarters,
// half-years and years.
#include "graphics/commands/natscale.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/output/dates.h"

namespace {

// Turns a data range and a wanted number of ticks into a low end, a high end and a step. Both
// plain searches try a run of tick counts, fit each with natscale_fit, trim spare ticks and keep
// the cheapest result. The time-series search tries the target unit and each coarser one, scores
// every candidate in ts_cost and converts the winner back to the target unit. The missing value M
// marks unused tick slots and a search that has found nothing yet.
constexpr double M = MISSING_DOT;
// Index 0 is never used as a step; 20 is reached only when the loop in natscale_fit widens the
// step to its last choice.
const double MULTIPLE[6] = {0, 1, 2, 5, 10, 20};
constexpr double TOL_G7 = 2e-5;
constexpr double TOL_NAT = 2e-12;

// Cuts toward zero, so -2.7 gives -2. Callers that need the next lower whole number must correct
// for negative values.
double ipart(double x)
{
    return std::trunc(x);
}

// Fits count ticks to [min, max] (min < max): sets lo, hi and step.
void natscale_fit(scale_candidate* c, double min, double max, double tol)
{
    int n = c->count;
    double d = (max - min) / n;
    double r = ipart(std::log10(d));
    // The logarithm is negative here and was cut toward zero, so one more is taken off: d = 0.03
    // gives -1, then -2, a base of 0.01 and u = 3.
    if (d < 1) r -= 1;
    double base = std::pow(10.0, r);
    double u = d / base;
    int j = 4;
    for (int i = 1; i <= 3; i++)
        if (MULTIPLE[i] + tol <= u) {
            j = i;
            break;
        }
    double kl, kh, step;
    // Widens the step until the range fits. For 0 to 97 with 5 ticks, steps 10 and 20 need 10 and
    // 5 intervals, too many; step 50 needs 2 and is taken. The stop at j == 5 keeps the index
    // inside MULTIPLE.
    for (;;) {
        step = base * MULTIPLE[j];
        double a = min / step;
        kl = ipart(a);
        if (a < 0) kl -= 1;
        // Undoes the correction above when min lies on a multiple: a = -2 became -3 and returns to
        // -2, while a = -1.2 stays at -2.
        if (std::fabs(kl + 1 - a) < tol) kl += 1;
        double b = max / step;
        kh = b >= -1 ? ipart(b) + 1 : ipart(b);
        // Likewise a maximum on a multiple needs no extra step: b = 4 gave 5 and returns to 4.
        if (std::fabs(b + 1 - kh) < tol) kh -= 1;
        if (kh - kl < n || j == 5) break;
        j++;
    }
    double lo = kl * step;
    // Shares out the spare steps, half of them below. In the 0 to 97 case, (5 - 2) / 2 is 1 in
    // whole numbers, so the scale runs from -50 to 150.
    long s = (long)(n - (kh - kl)) / 2;
    lo -= s * step;
    double hi = lo + (n - 1) * step;
    // If the grid still does not cover the data, the data's own end is used, even though it may
    // not be a multiple of the step.
    if (min < lo) lo = min;
    if (hi < max) hi = max;
    c->lo = lo;
    c->hi = hi;
    c->step = step;
}

void g7_eval(scale_candidate* c, int n, double min, double max)
{
    c->count = n;
    natscale_fit(c, min, max, TOL_G7);
    // Drops an end tick while the data starts more than three quarters of a step further in, but
    // keeps at least 3. The -50 to 150 scale for 0 to 97 shrinks to 0, 50, 100, with a cost of 3.
    while (c->count > 3 && c->lo + 0.75 * c->step < min) {
        c->lo += c->step;
        c->count--;
    }
    while (c->count > 3 && c->hi - 0.75 * c->step > max) {
        c->hi -= c->step;
        c->count--;
    }
    c->cost = std::fabs(c->lo - min) + std::fabs(c->hi - max);
}

double nat_cost(double lo, double hi, int count, int want, double min, double max)
{
    double R = max - min;
    // An end that lies inside the data costs about twice as much as one outside it. Distances are
    // measured in wanted tick spacings: 0, 50, 100 for 0 to 97 with 5 wanted costs 0.24 + 0.051.
    // The range must not be zero.
    double wlo = lo > min ? 0.67 : 0.33;
    double whi = hi < max ? 0.67 : 0.33;
    return 0.12 * std::fabs((double)(count - want)) + wlo * std::fabs(lo - min) * want / R +
           whi * std::fabs(hi - max) * want / R;
}

void nat_eval(scale_candidate* c, int t, int want, double min, double max)
{
    c->count = t;
    natscale_fit(c, min, max, TOL_NAT);
    double cost = nat_cost(c->lo, c->hi, c->count, want, min, max);
    while (c->count > 3) {
        double k = nat_cost(c->lo + c->step, c->hi, c->count - 1, want, min, max);
        // Trimming stops at the first step that does not lower the cost; a tie keeps the tick.
        if (!(k < cost)) break;
        cost = k;
        c->lo += c->step;
        c->count--;
    }
    while (c->count > 3) {
        double k = nat_cost(c->lo, c->hi - c->step, c->count - 1, want, min, max);
        if (!(k < cost)) break;
        cost = k;
        c->hi -= c->step;
        c->count--;
    }
    c->cost = cost;
}

int clamp_count(int n)
{
    // A count below 1 means the default of 5.
    if (n < 1) return 5;
    if (n > 10000) return 10000;
    return n;
}

// ---- time-series scales ----

double day_of(double x, int unit)
{
    switch (unit) {
    case TS_DAILY: return x;
    case TS_WEEKLY: return date_dofw(x);
    case TS_MONTHLY: return date_dofm(x);
    case TS_QUARTERLY: return date_dofq(x);
    case TS_HALFYEARLY: return date_dofh(x);
    // Years go through half-years counted from 1960: 1962 becomes half-year 4.
    default: return date_dofh(2 * (x - 1960));
    }
}

// Period number of day d in unit, and the first days of that period and the next.
double period_of(double d, int unit, double* first, double* next)
{
    double p;
    switch (unit) {
    case TS_WEEKLY: p = date_wofd(d); break;
    case TS_MONTHLY: p = date_mofd(d); break;
    case TS_QUARTERLY: p = date_qofd(d); break;
    default: p = date_hofd(d); break;
    }
    *first = day_of(p, unit);
    *next = day_of(p + 1, unit);
    return p;
}

double month_key(double x)
{
    double v = x < 0 ? ipart(x - 1) : ipart(x);
    // Gives the place in the year, so months 14 and 26 both give 2. ts_cost only compares two such
    // keys for equality.
    return std::fmod(v, 12.0);
}

double quarter_key(double x)
{
    double v = x < 0 ? ipart(x - 1) : ipart(x);
    return std::fmod(v, 4.0);
}

double half_key(double x)
{
    double v = x < 0 ? ipart(-(x + 1)) : ipart(x);
    return std::fmod(v, 2.0);
}

// The units are powers of two, so the number of shifts gives the row or column in DIVISOR: 1 gives
// 0 and 4 gives 2.
int unit_index(int unit)
{
    int i = 0;
    while (unit > 1) {
        unit >>= 1;
        i++;
    }
    return i;
}

// Periods of unit U (column) in the target unit T (row); 0 where U is finer than T.
const double DIVISOR[6][6] = {
    {1, 7, 30, 61, 182, 365},
    {0, 1, 4, 13, 26, 52},
    {0, 0, 1, 3, 6, 12},
    {0, 0, 0, 1, 6, 12},
    {0, 0, 0, 0, 1, 12},
    {0, 0, 0, 0, 0, 1},
};

// The state of one search, carried across all tick counts. A best cost of M means that no
// candidate has been taken yet.
struct ts_search {
    int want;        // wanted ticks
    int target;      // target unit
    double min, max; // data range in the target unit
    ts_scale_candidate best;
};

double ts_cost(const ts_search& s, const ts_scale_candidate& k, double DL, double DH)
{
    double C = 0;
    double e = std::fabs((double)(s.want - k.count));
    // Differences below one are free, larger ones grow with the square: two ticks too many or too
    // few cost 4.41.
    if (e >= 1) C = (e + 0.1) * (e + 0.1);
    if (DL != k.lo) {
        e = std::fabs(ipart(DL - k.lo));
        if (e >= 1) C += (e + 0.1) * (e + 0.1);
    }
    if (DH != k.hi) {
        e = std::fabs(ipart(DH - k.hi));
        if (e >= 1) C += (e + 0.1) * (e + 0.1);
    }
    double P = ts_unit_convert(k.lo, k.unit, s.target);
    double Q = ts_unit_convert(k.hi, k.unit, s.target);
    double R = std::fabs(ipart(s.max - s.min));
    double a = std::fabs(ipart(P - s.min));
    // Drift of up to a tenth of the range is free, beyond that it is charged in full: with R =
    // 100, 8 adds nothing and 15 adds 15.
    if (a > 0.1 * R) C += a;
    double b = std::fabs(ipart(Q - s.max));
    if (b > 0.1 * R) C += b;
    // The slot holds the step here. A step that is not whole gets a charge so large that almost
    // any whole step wins.
    if (k.ticks[0] - ipart(k.ticks[0]) > 0) C += 57000;
    // Charges scales with more ticks than periods: from 0 to 3, four ticks pass and five do not.
    if (k.hi - k.lo + 2 <= k.count) C += 2000;
    switch (s.target) {
    case TS_MONTHLY:
        if (k.unit == TS_MONTHLY && month_key(P) != month_key(Q)) C += s.want <= 12 ? 2.0 : 0.1;
        break;
    case TS_QUARTERLY:
        if ((k.unit == TS_QUARTERLY || k.unit == TS_HALFYEARLY) && quarter_key(P) != quarter_key(Q))
            C += k.count <= 4 ? 5.0 : 0.1;
        break;
    case TS_HALFYEARLY:
        if (k.unit == TS_HALFYEARLY && half_key(P) != half_key(Q)) C += 1;
        break;
    default: break;
    }
    double div = DIVISOR[unit_index(s.target)][unit_index(k.unit)];
    double X = div > 0 ? R / div : R;
    return C + std::ceil(1.9 * std::fabs(ipart(X - s.want)));
}

// ticks has two meanings: with list false only the first slot counts and holds the step; with list
// true the slots hold the tick positions themselves.
void set_delta(ts_scale_candidate* k, double step)
{
    for (double& t : k->ticks) t = M;
    k->ticks[0] = step;
    k->list = false;
}

void ts_to_unit(ts_scale_candidate* k, int V)
{
    // The old low end and step are saved first, because the list below is built from them after
    // k->lo has been replaced.
    double oldlo = k->lo, step = k->ticks[0];
    int old = k->unit;
    k->lo = std::floor(ts_unit_convert(k->lo, old, V));
    k->hi = std::floor(ts_unit_convert(k->hi, old, V));
    k->span = std::fabs(ipart(k->hi - k->lo));
    // Months, quarters and years differ in length when counted in days or weeks, so going to those
    // finer units needs each tick converted by itself. Otherwise an even step will do: a span of
    // 24 with 5 ticks gives 6.
    if (V > old || (V != TS_DAILY && V != TS_WEEKLY)) {
        set_delta(k, k->count > 1 ? k->span / (k->count - 1) : 0);
    } else {
        for (double& t : k->ticks) t = M;
        for (int i = 0; i < k->count && i < TS_MAX_TICKS; i++)
            k->ticks[i] = ts_unit_convert(oldlo + i * step, old, V);
        k->list = true;
    }
    k->unit = V;
}

void ts_consider(ts_search& s, const ts_scale_candidate& k, double DL, double DH)
{
    ts_scale_candidate c = k;
    c.cost = ts_cost(s, c, DL, DH);
    // On equal cost the later candidate wins, so the order in which units and counts are tried
    // affects the result.
    if (s.best.cost >= M || c.cost <= s.best.cost) s.best = c;
}

void ts_search_count(ts_search& s, int c)
{
    for (int U = s.target; U <= TS_YEARLY; U <<= 1) {
        double DL = std::floor(ts_unit_convert(s.min, s.target, U));
        double DH = std::floor(ts_unit_convert(s.max, s.target, U));
        ts_scale_candidate k{};
        k.unit = U;
        // Years are treated as plain numbers, so the ordinary search picks the ends and the step;
        // its count may differ from c.
        if (U == TS_YEARLY) {
            double lo, hi, step;
            k.count = natscale_choose(c, DL, DH, &lo, &hi, &step);
            k.lo = lo;
            k.hi = hi;
            k.span = std::fabs(ipart(hi - lo));
            set_delta(&k, step);
            ts_consider(s, k, DL, DH);
            continue;
        }
        // Tries 6 low ends and 6 high ends around the data, 36 pairs for each unit. The step
        // divides by c - 1, so c must be at least 2.
        for (double lo = DL - 3; lo <= DL + 2; lo++)
            for (double hi = DH - 3; hi <= DH + 2; hi++) {
                k.lo = lo;
                k.hi = hi;
                k.span = std::fabs(ipart(hi - lo));
                k.count = c;
                set_delta(&k, k.span / (c - 1));
                ts_consider(s, k, DL, DH);
            }
    }
    // The winner is converted after each count but keeps its cost, so later counts still compete
    // against the original score.
    if (s.best.unit != s.target) ts_to_unit(&s.best, s.target);
    // Daily results are always handed out as a list: low end 0, step 7 and 5 ticks give 0, 7, 14,
    // 21, 28.
    if (s.target == TS_DAILY && !s.best.list) {
        double step = s.best.ticks[0];
        for (double& t : s.best.ticks) t = M;
        for (int i = 0; i < s.best.count && i < TS_MAX_TICKS - 1; i++)
            s.best.ticks[i] = s.best.lo + i * step;
        s.best.list = true;
    }
}

}  // namespace

int natscale_choose(int n, double min, double max, double* lo, double* hi, double* step)
{
    n = clamp_count(n);
    // Missing values are M or larger. With one end missing the other becomes a single tick with
    // step 0; with both missing the tick is at 0.
    if (min >= M || max >= M) {
        double other = min < M ? min : max < M ? max : 0;
        *lo = *hi = other;
        *step = 0;
        return 1;
    }
    if (min == max) {
        *lo = *hi = min;
        *step = 0;
        return 1;
    }
    if (max < min) {
        double t = min;
        min = max;
        max = t;
    }
    scale_candidate best{};
    bool have = false;
    for (int t = 2; t <= n + 4; t++) {
        scale_candidate c{};
        nat_eval(&c, t, n, min, max);
        // More candidates are fitted than may be kept, since trimming can bring a large count
        // down. Two ticks always pass, so best is always filled.
        if (c.count > n + 1) continue;
        if (!have || c.cost <= best.cost) {
            best = c;
            have = true;
        }
    }
    *lo = best.lo;
    *hi = best.hi;
    *step = best.step;
    return best.count;
}

// The range is neither checked nor put in order here; min must be below max, as natscale_fit
// requires.
int gph_g7_nice_scale(double min, double max, double* lo, double* hi, double* step)
{
    scale_candidate best{};
    bool have = false;
    for (int n = 3; n <= 9; n++) {
        scale_candidate c{};
        g7_eval(&c, n, min, max);
        if (c.count > 5) continue;
        if (!have || c.cost <= best.cost) {
            best = c;
            have = true;
        }
    }
    *lo = best.lo;
    *hi = best.hi;
    *step = best.step;
    return best.count;
}

double ts_unit_convert(double x, int from, int to)
{
    if (from == to) return x;
    double d = day_of(x, from);
    if (to == TS_DAILY) return d;
    if (to == TS_YEARLY) return 1960 + date_hofd(d) / 2;
    double first, next;
    double p = period_of(d, to, &first, &next);
    // Only a change to a coarser unit keeps the part of the period gone by. Day 45 is in month 1,
    // which covers days 31 to 59 of 1960, so it becomes 1 + 14/29, about 1.48.
    if (to > from && d != 0 && next > first) p += (d - first) / (next - first);
    return p;
}

int tsnatscale_choose(int n, double min, double max, int unit, ts_scale_candidate* out)
{
    n = clamp_count(n);
    *out = ts_scale_candidate{};
    out->unit = unit;
    // A range with no width or a missing end has nothing to search; natscale_choose supplies the
    // single tick.
    if (min >= M || max >= M || min == max) {
        double lo, hi, step;
        out->count = natscale_choose(n, min, max, &lo, &hi, &step);
        out->lo = lo;
        out->hi = hi;
        set_delta(out, 0);
        return out->count;
    }
    if (max < min) {
        double t = min;
        min = max;
        max = t;
    }
    if (unit == TS_YEARLY) {
        double lo, hi, step;
        int count = natscale_choose(n, min, max, &lo, &hi, &step);
        // A plain scale is good enough for years unless its step is a fraction of a year; then the
        // search below takes over.
        if (step >= 1) {
            out->lo = lo;
            out->hi = hi;
            out->count = count;
            out->span = std::fabs(ipart(hi - lo));
            set_delta(out, step);
            return count;
        }
    }
    ts_search s;
    s.want = n;
    s.target = unit;
    s.min = min;
    s.max = max;
    s.best = ts_scale_candidate{};
    s.best.unit = unit;
    s.best.cost = M;
    set_delta(&s.best, 0);
    // Starts at 2 because the step divides by c - 1, and stays below TS_MAX_TICKS so that a list
    // of ticks fits its array.
    for (int c = 2; c <= n + 4 && c < TS_MAX_TICKS; c++) ts_search_count(s, c);
    *out = s.best;
    return out->count;
}
