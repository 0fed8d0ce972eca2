// Longest and shortest path bounds of the network algorithm. The exact
// longest-path search walks tables row by row within bounds on each cell
// that the most even table respects; the shortest-path search walks the
// vertices of the table polytope, where the least Z lies. Both searches have
// fixed limits on their work and fall back to relaxations beyond them.
#include "stats/exact/fisher_paths.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kernel/base/poll.h"
#include "kernel/expr/mathf.h"

namespace {

// The largest non-missing double (the missing value is 2^1023).
const double LARGEST = 8.988465674311579e+307;

const int LP_MAX_CELLS = 50;     // exact longest-path search up to r x w cells
const int SP_MAX_CELLS = 25;     // exact shortest-path search up to r x w cells
// The two searches count different events: lp_search counts completed tables that pass the order
// checks, sp_search counts improvements of its least value.
const int SEARCH_LIMIT = 1000;   // counter limit of both searches

bool all_equal(const int* cols, int w)
{
    for (int j = 1; j < w; j++)
        if (cols[j] != cols[0]) return false;
    return true;
}

// C++ division truncates toward zero, so the signs are handled apart: 7 / 2 gives (7 + 1) / 2 = 4,
// and -7 / 2 gives -(7 / 2) = -3.
long ceil_div(long a, long b)  // b > 0
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Depth-first search for the table of largest Z (without G).
struct lp_search {
    int r, w;
    const int* rt;            // row totals at the start
    // The order checks compare these original totals throughout the search, so they stay fixed
    // while colleft shrinks row by row.
    const int* ct;            // column totals at the start
    const fisher_logfact* lf;
    std::vector<int> n;       // cells, row-major r x w
    std::vector<int> colleft; // column remainders before the current row
    double best = -LARGEST;
    bool found = false;
    bool done = false;        // stopped at a balanced table or gave up
    bool gave_up = false;
    int counter = 0;
    int rc = 0;

    int& cell(int i, int j) { return n[(size_t)i * w + j]; }

    // True when the cells of each column differ by at most 1 down the rows, or those of each row
    // by at most 1 along the columns. Since ln(n!) is convex, such a split of fixed totals has the
    // least possible sum (7 over three cells: 2, 2, 3), so no other table can have a larger Z and
    // the search may stop.
    bool balanced()
    {
        bool rows_even = true, cols_even = true;
        for (int j = 0; j < w && rows_even; j++) {
            int lo = cell(0, j), hi = lo;
            for (int i = 1; i < r; i++) {
                lo = std::min(lo, cell(i, j));
                hi = std::max(hi, cell(i, j));
            }
            rows_even = hi - lo <= 1;
        }
        for (int i = 0; i < r && cols_even; i++) {
            int lo = cell(i, 0), hi = lo;
            for (int j = 1; j < w; j++) {
                lo = std::min(lo, cell(i, j));
                hi = std::max(hi, cell(i, j));
            }
            cols_even = hi - lo <= 1;
        }
        return rows_even || cols_even;
    }

    // The column remainders are the only possible last row. Its sum is not checked against rt[r -
    // 1]; it agrees only if row and column totals have the same grand total.
    void last_row(double value)
    {
        const int i = r - 1;
        for (int j = 0; j < w; j++) cell(i, j) = colleft[(size_t)j];
        // The line with the larger or equal total holds at least the other's
        // cell minus 1: columns within the last row, rows within the last
        // column.
        for (int a = 0; a < w; a++)
            for (int b = 0; b < w; b++)
                if (a != b && ct[a] >= ct[b] && cell(i, a) < cell(i, b) - 1) return;
        for (int q = 0; q < i; q++) {
            if (rt[i] >= rt[q] && cell(i, w - 1) < cell(q, w - 1) - 1) return;
            if (rt[q] >= rt[i] && cell(q, w - 1) < cell(i, w - 1) - 1) return;
        }
        for (int j = 0; j < w; j++) value -= lf->at(cell(i, j));
        counter++;
        if (value > best) {
            best = value;
            found = true;
            if (balanced()) {
                done = true;
                return;
            }
        }
        if (++counter > SEARCH_LIMIT) {
            gave_up = true;
            done = true;
        }
    }

    // Drives the recursion: row hands a nonzero row to fill, which places its cells from left to
    // right and calls row for the next one. value is minus the sum of ln(n!) over the finished
    // rows.
    void row(int i, double value)
    {
        if (i == r - 1) {
            last_row(value);
            return;
        }
        // A zero row leaves colleft as it is, but its cells must still be written because balanced
        // and the order checks read them.
        if (rt[i] == 0) {
            for (int j = 0; j < w; j++) cell(i, j) = 0;
            row(i + 1, value);
            return;
        }
        fill(i, 0, rt[i], value);
    }

    // Places cell (i, j) with t left of row i.
    void fill(int i, int j, int t, double value)
    {
        const long c = colleft[(size_t)j];
        const long R = r - i, C = w - j;
        long D = 0;
        for (int q = j; q < w; q++) D += colleft[(size_t)q];
        // The bounds on v use the R rows and C columns still open, with D the total left in those
        // columns. With t = 3 and remainders 2 and 4 in two rows, den_lo = 8, lo = ceil(4 / 8) = 1
        // and hi = 4 * 3 / 8 = 1, so the cell must be 1. In the last column D equals c and both
        // bounds become t, which forces the cell to use up the row.
        const long den_lo = (R - 1) * (C - 1) + D + 1;
        long lo = ceil_div((long)(t + 1) * (c + 1) - den_lo, den_lo);
        if (lo < 0) lo = 0;
        const long hi = (C - 1 + t) * (c - 1 + R) / (R + C + D - 2);
        for (long v = lo; v <= hi && !done; v++) {
            if (v > c || v > t) break;
            if ((rc = poll_step())) {
                done = true;
                return;
            }
            // A line with the larger or equal total may not hold less than the other's cell minus
            // 1. As v grows, a violation by v being too large can only persist, so the loop ends;
            // one by v being too small may still clear, so only this v is passed over.
            bool stop = false, skip = false;
            for (int q = 0; q < j; q++) {
                if (ct[q] >= ct[j] && cell(i, q) < v - 1) stop = true;
                if (ct[q] <= ct[j] && v < cell(i, q) - 1) skip = true;
            }
            for (int q = 0; q < i; q++) {
                if (rt[q] >= rt[i] && cell(q, j) < v - 1) stop = true;
                if (rt[q] <= rt[i] && v < cell(q, j) - 1) skip = true;
            }
            if (stop) break;
            if (skip) continue;
            cell(i, j) = (int)v;
            if (j < w - 1) {
                fill(i, j + 1, t - (int)v, value);
                continue;
            }
            if (t - v != 0) continue;
            double rowval = value;
            for (int q = 0; q < w; q++) rowval -= lf->at(cell(i, q));
            // Further rows only subtract, as ln(n!) is never negative, so a partial value below
            // best cannot recover.
            if (rowval < best) continue;
            // colleft is reduced just for the recursion and restored afterwards, so the next v
            // starts from the same remainders.
            for (int q = 0; q < w; q++) colleft[(size_t)q] -= cell(i, q);
            row(i + 1, rowval);
            for (int q = 0; q < w; q++) colleft[(size_t)q] += cell(i, q);
        }
    }
};

// The vertex search for the least Z over tables with the totals of two
// sides of lines (zero lines dropped).
struct sp_search {
    const fisher_logfact* lf;
    double best = LARGEST;
    bool found = false;
    bool gave_up = false;
    int counter = 0;
    int rc = 0;

    static size_t largest(const std::vector<int>& s)
    {
        return (size_t)(std::max_element(s.begin(), s.end()) - s.begin());
    }

    // Both sides must hold positive totals with equal sums. Each step fixes one cell and removes
    // at least one line, so the recursion ends when either side has a single line. The sides may
    // be passed in either order because the lighter one is chosen afresh.
    void branch(const std::vector<int>& first, const std::vector<int>& second, double value)
    {
        if (gave_up || rc) return;
        if ((rc = poll_step())) return;
        // With one line left on a side, the cells are forced to be the totals of the other side.
        if (first.size() == 1 || second.size() == 1) {
            const std::vector<int>& cells = first.size() == 1 ? second : first;
            for (int k : cells) value -= lf->at(k);
            if (value < best) {
                if (++counter > SEARCH_LIMIT) gave_up = true;
                else {
                    best = value;
                    found = true;
                }
            }
            return;
        }
        // The light side is the one whose largest total is smaller; on a tie it is second. Any
        // light total therefore fits into the largest line of the other side.
        const bool first_lighter = first[largest(first)] < second[largest(second)];
        const std::vector<int>& light = first_lighter ? first : second;
        const std::vector<int>& other = first_lighter ? second : first;
        const size_t k = largest(other), l = largest(light);
        if (light.size() < other.size()) {
            const size_t least = (size_t)(std::min_element(light.begin(), light.end()) - light.begin());
            for (size_t i = 0; i < light.size() && !gave_up && !rc; i++) {
                // The light line with the least total, the first one on a tie, is not branched on
                // here.
                if (i == least) continue;
                std::vector<int> o2 = other, l2 = light;
                o2[k] -= light[i];
                if (o2[k] == 0) o2.erase(o2.begin() + (long)k);
                l2.erase(l2.begin() + (long)i);
                branch(o2, l2, value - lf->at(light[i]));
            }
            return;
        }
        // The largest light line meets each other line in a cell of the smaller total, which uses
        // up one line or, when equal, both. With light {4, 2} and other {5, 1}, the cell 4 leaves
        // {2} against {1, 1} for -ln 24, and the cell 1 leaves {3, 2} against {5} for -ln 12; the
        // least is -ln 24.
        for (size_t i = 0; i < other.size() && !gave_up && !rc; i++) {
            std::vector<int> o2 = other, l2 = light;
            const int cellv = std::min(light[l], other[i]);
            if (light[l] < other[i]) {
                l2.erase(l2.begin() + (long)l);
                o2[i] -= light[l];
            } else {
                o2.erase(o2.begin() + (long)i);
                l2[l] -= other[i];
                if (l2[l] == 0) l2.erase(l2.begin() + (long)l);
            }
            branch(o2, l2, value - lf->at(cellv));
        }
    }
};

// Drops empty lines, which the vertex search does not accept.
std::vector<int> nonzero(const int* v, int n)
{
    std::vector<int> s;
    for (int i = 0; i < n; i++)
        if (v[i] > 0) s.push_back(v[i]);
    return s;
}

// Runs the vertex search; *found tells whether it reached a bound.
double sp_vertex(const std::vector<int>& rows, const std::vector<int>& cols, const fisher_logfact& lf,
                 bool* found, int* rc)
{
    sp_search s;
    s.lf = &lf;
    // Nothing is left to place, so the sum over cells is 0. *rc is not written on this path; the
    // caller must have cleared it.
    if (rows.empty() || cols.empty()) {
        *found = true;
        return 0;
    }
    s.branch(rows, cols, 0);
    *rc = s.rc;
    *found = s.found && !s.gave_up;
    return s.best;
}

}  // namespace

void fisher_logfact::fill(int max)
{
    // At least two entries are made, so 0! and 1! are covered even for max below 1. fill(4) gives
    // 0, 0, ln 2, ln 6, ln 24.
    v.assign((size_t)(max < 1 ? 2 : max + 1), 0.0);
    for (size_t k = 2; k < v.size(); k++) v[k] = v[k - 1] + std::log((double)k);
}

double fisher_logfact::at(long k) const
{
    // k must not be negative, since it indexes the table directly.
    return k < (long)v.size() ? v[(size_t)k] : mathf_lngamma((double)k + 1.0);
}

double fisher_no_shortest_path()
{
    // Far below any real Z, yet small enough in size that adding ordinary terms cannot overflow.
    return -LARGEST / 1000;
}

// Unequal columns are padded to the largest total B by a slack row with cells B - c_j, whose log
// factorials are added back in D. D also contains G, which is why G is not a parameter. cols must
// be ascending so that the last is the largest.
double fisher_lp_approx(const int* u, int r, const int* cols, int w, const fisher_logfact& lf)
{
    const int B = cols[w - 1];
    std::vector<long> list(u, u + r);
    if (!all_equal(cols, w)) {
        long s = 0;
        for (int i = 0; i < r; i++) s += u[i];
        list.push_back((long)w * B - s);
    }
    double A = 0, E = 0;
    for (long g : list) {
        // Each total g is split as evenly as possible: s cells of q + 1 and the rest q. For g = 7
        // and w = 3 that is 2, 2, 3, costing 3 ln 2! + ln 3 = ln 24.
        const long q = g / w, s = g % w;
        A += lf.at(q);
        if (s > 0 && q > 0) E += (double)s * std::log((double)(q + 1));
    }
    double D = 0;
    for (int j = 0; j < w; j++) D += lf.at(B - cols[j]) + lf.at(cols[j]);
    return D - (w * A + E);
}

double fisher_sp_approx(const int* u, int r, const int* cols, int w, const fisher_logfact& lf, int* rc)
{
    const int B = cols[w - 1];
    const bool equal = all_equal(cols, w);
    std::vector<long> list(u, u + r);
    if (!equal) {
        long s = 0;
        for (int i = 0; i < r; i++) s += u[i];
        list.push_back((long)w * B - s);
    }
    long K = w;
    std::vector<int> reduced;
    for (long g : list) {
        K -= g / B;
        // Z is a sum of logs of multinomial coefficients, hence never negative, so 0 is a valid
        // lower bound.
        if (K < 1) return 0;
        if (g % B) reduced.push_back((int)(g % B));
    }
    // The w - K whole columns each contribute a cell of B. With equal columns these cancel against
    // the same terms of G, leaving K ln(B!).
    double base = equal ? (double)K * lf.at(B) : (double)(K - w) * lf.at(B);
    if (!equal)
        for (int j = 0; j < w; j++) base += lf.at(B - cols[j]) + lf.at(cols[j]);
    bool found;
    const double best = sp_vertex(reduced, std::vector<int>((size_t)K, B), lf, &found, rc);
    return found ? best + base : fisher_no_shortest_path();
}

double fisher_longest_path(const int* u, double G, int r, const int* cols, int w, const fisher_logfact& lf,
                           int* rc)
{
    *rc = 0;
    const int c1 = cols[0], cw = cols[w - 1];
    // Equal columns go straight to the relaxation, as do five or more columns with totals of at
    // least 6 that differ by at most 2, such as 6, 6, 7, 7, 8.
    if (c1 != cw && (w < 5 || c1 < 6 || cw - c1 > 2) && r * w <= LP_MAX_CELLS) {
        lp_search s;
        s.r = r;
        s.w = w;
        s.rt = u;
        s.ct = cols;
        s.lf = &lf;
        s.n.assign((size_t)r * w, 0);
        s.colleft.assign(cols, cols + w);
        s.row(0, 0);
        if ((*rc = s.rc)) return 0;
        // An abandoned search may have missed the largest Z, so its best is no upper bound and the
        // relaxation is used instead.
        if (s.found && !s.gave_up) return s.best + G;
    }
    return fisher_lp_approx(u, r, cols, w, lf);
}

double fisher_shortest_path(const int* u, double G, int r, const int* cols, int w, const fisher_logfact& lf,
                            int* rc)
{
    *rc = 0;
    if (!all_equal(cols, w) && r * w <= SP_MAX_CELLS) {
        bool found;
        const double best = sp_vertex(nonzero(u, r), nonzero(cols, w), lf, &found, rc);
        if (*rc) return 0;
        // A search that gave up yields the no-bound value here, not the relaxation.
        return found ? best + G : fisher_no_shortest_path();
    }
    return fisher_sp_approx(u, r, cols, w, lf, rc);
}
