// Bounds on the completions of a node of the network algorithm for
// Fisher's exact test. A node is a vector u of r row totals still to be
// filled; the w later columns have totals c_1 <= ... <= c_w (summing to the
// sum of u). A completion is measured as Z = G - sum over its cells of
// ln(n!), G = sum of ln(c_j!). The longest path bounds Z from above and the
// shortest path from below, by bounded exact searches on small problems and
// by relaxations otherwise.
#pragma once

#include <vector>

// ln(k!) from a table for k up to its size, from the log-gamma function
// beyond.
struct fisher_logfact {
    std::vector<double> v;  // ln(k!) for k = 0 .. v.size() - 1

    void fill(int max);     // fills the table up to max (cumulative sums of ln k)
    double at(long k) const;
};

// The value the shortest path takes when it has no bound: every past path
// is kept.
double fisher_no_shortest_path();

// The largest Z over the completions of (u, cols): the exact search where
// it is small enough and ends, else fisher_lp_approx. *rc receives the
// Break code (the value is then meaningless).
double fisher_longest_path(const int* u, double G, int r, const int* cols, int w,
                           const fisher_logfact& lf, int* rc);

// The least Z over the completions, or fisher_no_shortest_path(). *rc as
// above.
double fisher_shortest_path(const int* u, double G, int r, const int* cols, int w,
                            const fisher_logfact& lf, int* rc);

// The relaxations used in place of the exact searches: an even split of
// every row over the columns (an upper bound of Z) and a vertex search on
// columns of equal totals (a lower bound of Z).
double fisher_lp_approx(const int* u, int r, const int* cols, int w, const fisher_logfact& lf);
double fisher_sp_approx(const int* u, int r, const int* cols, int w, const fisher_logfact& lf,
                        int* rc);
