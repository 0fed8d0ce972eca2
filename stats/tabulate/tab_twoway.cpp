// Two-way tables: the cross-tabulation of a row and a column variable, its
// key of cell contents, its panels of columns and its results.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/exact/fisher.h"
#include "stats/exact/fisher_network.h"
#include "stats/tabulate/tabulate.h"

namespace {

// The order is the order of the lines within a printed cell. ITEM_NAMES and the on array in
// tab_twoway are indexed by it, so all three change together.
enum { IT_FREQ, IT_EXPECTED, IT_CCHI2, IT_CLRCHI2, IT_ROW, IT_COLUMN, IT_CELL, IT_COUNT };

const char* const ITEM_NAMES[IT_COUNT] = {"frequency",         "expected frequency", "chi2 contribution",
                                           "LR chi2 contribution", "row percentage",  "column percentage",
                                           "cell percentage"};

// print_cell leaves the message class at OUT_RESULT after a number, so the class is set back here
// before every directive string.
int qmrk(const char* s)
{
    out_msg_class = OUT_TEXT;
    return out_print_qmrk(s);
}

// The counted table in tally order: (r + 1) x (c + 1), totals in row r and
// column c.
struct table {
    int r, c;
    std::vector<double> v;
    // The stride is c + 1 because each row ends with its total: with c = 3, at(2, 1) is v[9]. A
    // change of c after v is filled would misplace every cell.
    double& at(int i, int j) { return v[(size_t)i * (c + 1) + j]; }
    double at(int i, int j) const { return v[(size_t)i * (c + 1) + j]; }
};

int print_key(const std::vector<int>& items)
{
    // The box is as wide as the longest chosen name plus 2. With "frequency" (9) and "row
    // percentage" (14), W is 16 and "frequency" is set in by (16 - 9) / 2 = 3 spaces.
    int W = 0;
    for (int it : items) W = std::max(W, (int)strlen(ITEM_NAMES[it]));
    W += 2;
    char buf[200];
    // From here on the first nonzero code skips all later printing and is what the caller gets.
    int rc = tab_text("\n");
    std::snprintf(buf, sizeof buf, "{c TLC}{hline %d}{c TRC}\n", W);
    if (!rc) rc = qmrk(buf);
    std::snprintf(buf, sizeof buf, "{c |} Key{col %d}{c |}\n", W + 2);
    if (!rc) rc = qmrk(buf);
    std::snprintf(buf, sizeof buf, "{c LT}{hline %d}{c RT}\n", W);
    if (!rc) rc = qmrk(buf);
    for (int it : items) {
        std::snprintf(buf, sizeof buf, "{c |}{space %d}{it:%s}{col %d}{c |}\n", (W - (int)strlen(ITEM_NAMES[it])) / 2,
                      ITEM_NAMES[it], W + 2);
        if (!rc) rc = qmrk(buf);
    }
    std::snprintf(buf, sizeof buf, "{c BLC}{hline %d}{c BRC}\n", W);
    if (!rc) rc = qmrk(buf);
    return rc;
}

// A chi2 or likelihood-ratio contribution of one inner cell.
double contribution(const table& t, int i, int j, int lr)
{
    const double N = t.at(t.r, t.c);
    // With N = 0 this is a floating-point 0/0, which does no harm because the test of N below
    // returns before E is used.
    const double E = t.at(i, t.c) * t.at(t.r, j) / N;
    const double O = t.at(i, j);
    if (N == 0 || E == 0) return MISSING_DOT;
    // With a row total of 20, a column total of 30 and N = 100, E is 6; an observed 9 then
    // contributes 3 * 3 / 6 = 1.5.
    if (!lr) return (O - E) * (O - E) / E;
    // The limit of O * log(O / E) as O goes to 0 is 0; computed directly it would be 0 times minus
    // infinity, a NaN.
    if (O == 0) return 0;
    // Written as a negated comparison so that a NaN ratio is caught as well as one that is not
    // positive.
    if (!(O / E > 0)) return MISSING_DOT;
    return 2 * O * std::log(O / E);
}

// Sum of the contributions over the cells a total stands for.
double contribution_total(const table& t, int i, int j, int lr)
{
    // An index equal to t.r or t.c stands for all rows or all columns; only a cell with neither
    // skips the summing below.
    if (i < t.r && j < t.c) return contribution(t, i, j, lr);
    double s = 0;
    for (int a = 0; a < t.r; a++) {
        if (i < t.r && a != i) continue;
        for (int b = 0; b < t.c; b++) {
            if (j < t.c && b != j) continue;
            const double x = contribution(t, a, b, lr);
            // One undefined cell makes the whole total missing rather than a sum over the
            // remaining cells.
            if (is_missing(x)) return MISSING_DOT;
            s += x;
        }
    }
    return s;
}

// i may be t.r and j may be t.c, so totals go through the same formulas: the expected count of a
// row total comes out as that row total, and its row percentage as 100.
int print_cell(const table& t, int item, int i, int j)
{
    const double N = t.at(t.r, t.c);
    const double O = t.at(i, j);
    double x = 0;
    const char* fmt = "%10.2f";
    switch (item) {
    case IT_FREQ: {
        int rc = tab_print_count(O, 10);
        return rc ? rc : tab_text(" ");
    }
    case IT_EXPECTED:
        x = N == 0 ? MISSING_DOT : t.at(i, t.c) * t.at(t.r, j) / N;
        fmt = "%10.1fc";
        break;
    case IT_CCHI2:
    case IT_CLRCHI2:
        x = contribution_total(t, i, j, item == IT_CLRCHI2);
        fmt = "%10.1f";
        break;
    case IT_ROW: x = t.at(i, t.c) == 0 ? MISSING_DOT : 100 * O / t.at(i, t.c); break;
    case IT_COLUMN: x = t.at(t.r, j) == 0 ? MISSING_DOT : 100 * O / t.at(t.r, j); break;
    default: x = N == 0 ? MISSING_DOT : 100 * O / N; break;
    }
    char buf[DATEFMT_DEST_BYTES];
    fmt_number_into(x, fmt, buf);
    out_msg_class = OUT_RESULT;
    int rc = out_print_text(buf);
    return rc ? rc : tab_text(" ");
}

// Each column takes 11 positions, a number of 10 and a space, and the label takes l plus a space.
// The rule must follow any change to those widths.
int panel_rule(int l, int q)
{
    char buf[100];
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", l + 1, 11 * q);
    return qmrk(buf);
}

int display(const tab_tally& rt, const tab_tally& ct, const table& t, const std::vector<int>& rord,
            const std::vector<int>& cord, const std::vector<int>& items, const tab_twoway_opts* o)
{
    const int r = t.r, c = t.c;
    int l = rt.is_str ? rt.str_len : tab_longest_label(rt.var);
    // The lower bound also keeps the padding l - 5 of the "Total" label from going negative.
    l = std::clamp(l, 10, 21);
    const int L = std::clamp(g_set.linesize, 40, 254);
    // The 14 is what a line needs besides label and columns: a space, two bars, and the Total
    // column with its space. With L = 80 and l = 10, 56 / 11 gives 5 columns a panel; with wrap
    // all columns share one panel.
    int q = o->wrap ? c : (L - l - 14) / 11;
    if (q < 1) q = 1;
    vlab_block* rlab = tab_var_labels(rt.var, o->label);
    vlab_block* clab = tab_var_labels(ct.var, o->label);
    char buf[VAR_LABEL_MAX + 1];
    var_label_get(ct.var, buf);
    const std::string coltext = buf[0] ? buf : ds_current->names[ct.var - 1];
    int rc = 0;
    // With c = 12 and q = 5 the panels hold columns 0-4, 5-9 and 10-11; each repeats the row
    // labels and the Total column.
    for (int u = 0; u < c && !rc; u += q) {
        const int e = std::min(u + q, c);
        if ((rc = tab_text("\n"))) break;
        if ((rc = tab_rule(rt.var, l + 1, coltext.c_str(), 11 * (e - u)))) break;
        for (int j = u; j < e && !rc; j++) {
            rc = tab_text(" ");
            if (!rc) rc = tab_print_value(&ct, cord[(size_t)j], clab, 9);
            if (!rc) rc = tab_text(" ");
        }
        if (!rc) rc = qmrk("{c |}");
        if (!rc) rc = tab_text("     Total\n");
        if (!rc) rc = panel_rule(l, e - u);
        // rord has r + 1 entries and tab_sort_values leaves the last one at r, so the final pass
        // picks the totals row of t.
        for (int k = 0; k <= r && !rc; k++) {
            const int i = rord[(size_t)k];
            char line[64];
            if (k == r) {
                rc = panel_rule(l, e - u);
                std::snprintf(line, sizeof line, "%*sTotal ", l - 5, "");
                if (!rc) rc = tab_text(line);
            } else {
                // Rows are ruled off from each other only when a cell has several lines.
                if (k > 0 && items.size() > 1) rc = panel_rule(l, e - u);
                if (!rc) rc = tab_print_value(&rt, i, rlab, l);
                if (!rc) rc = tab_text(" ");
            }
            if (!rc) rc = qmrk("{c |}");
            for (size_t it = 0; it < items.size() && !rc; it++) {
                if (it > 0) {
                    std::snprintf(line, sizeof line, "%*s", l + 1, "");
                    rc = tab_text(line);
                    if (!rc) rc = qmrk("{c |}");
                }
                for (int j = u; j < e && !rc; j++) rc = print_cell(t, items[it], i, cord[(size_t)j]);
                if (!rc) rc = qmrk("{c |}");
                if (!rc) rc = print_cell(t, items[it], i, c);
                if (!rc) rc = tab_text("\n");
            }
        }
        if (!rc) rc = tab_text("\n");
    }
    return rc;
}

// The integer table in display order with the empty rows and columns of a
// subpopulation removed; stride TAB_STRIDE, totals in row r and column c.
std::vector<int64_t> display_counts(const table& t, const std::vector<int>& rord, const std::vector<int>& cord,
                                    int subpop, int* rr, int* cc)
{
    std::vector<int> rows, cols;
    for (int k = 0; k < t.r; k++)
        if (!subpop || t.at(rord[(size_t)k], t.c) != 0) rows.push_back(rord[(size_t)k]);
    // Empty columns are dropped only while at least two rows remain; with fewer, tab_twoway runs
    // no statistics on the result.
    for (int k = 0; k < t.c; k++)
        if (!subpop || rows.size() < 2 || t.at(t.r, cord[(size_t)k]) != 0) cols.push_back(cord[(size_t)k]);
    *rr = (int)rows.size();
    *cc = (int)cols.size();
    std::vector<int64_t> out((size_t)(*rr + 1) * TAB_STRIDE, 0);
    for (int a = 0; a < *rr; a++)
        for (int b = 0; b < *cc; b++) {
            // The cast drops any fraction, and the totals are summed again from the cast cells, so
            // the margins agree with the integers here and not necessarily with t.
            const int64_t x = (int64_t)t.at(rows[(size_t)a], cols[(size_t)b]);
            out[(size_t)a * TAB_STRIDE + b] = x;
            out[(size_t)a * TAB_STRIDE + *cc] += x;
            out[(size_t)*rr * TAB_STRIDE + b] += x;
            out[(size_t)*rr * TAB_STRIDE + *cc] += x;
        }
    return out;
}

// The r x c exact test before the display, so that its log comes first.
int exact_prepass(const std::vector<int64_t>& counts, int r, int c, const tab_twoway_opts* o, double* p)
{
    // For these shapes the function succeeds and leaves *p as the caller set it.
    if (r < 2 || c < 2 || (r == 2 && c == 2)) return 0;
    // Counts are not negative, so the grand total bounds every other entry and this one test
    // covers the narrowing to int below.
    if (counts[(size_t)r * TAB_STRIDE + c] > INT_MAX) return rc_message(RC_OVERFLOW);
    const int rows = std::max(r, (int)FISHER_MAX_DIM + 1) + 1;
    std::vector<int> t((size_t)rows * FISHER_STRIDE, 0);
    for (int i = 0; i <= r; i++)
        for (int j = 0; j <= c; j++)
            if (i < rows && j < FISHER_STRIDE) t[(size_t)i * FISHER_STRIDE + j] = (int)counts[(size_t)i * TAB_STRIDE + j];
    // A table too large in either direction never reaches the test; the copy above, which may have
    // been cut at FISHER_STRIDE columns, is then not used.
    if (c > FISHER_MAX_DIM || r > FISHER_MAX_DIM) return fisher_check_size(r, c);
    return fisher_check_dim(r, t.data(), c, o->exact_mult, o->nolog, p);
}

}  // namespace

// *cleared becomes 1 only once the r() results have been cleared; a return before that leaves both
// the flag and the old results untouched.
int tab_twoway(parse_ctx* ctx, const tab_twoway_opts* o, int* cleared)
{
    const int any_stat = o->chi2 || o->lrchi2 || o->exact || o->gamma || o->taub || o->V;
    std::vector<int> items;
    const int on[IT_COUNT] = {o->freq, o->expected, o->cchi2, o->clrchi2, o->row, o->column, o->cell};
    for (int it = 0; it < IT_COUNT; it++)
        if (on[it]) items.push_back(it);
    if (!any_stat && items.empty()) return 0;
    tab_tally rt, ct;
    tab_tally_init(&rt, ctx->vars[0], TAB_ROWS_MAX);
    tab_tally_init(&ct, ctx->vars[1], TAB_COLS_MAX);
    // Cells by (row index, column index) in tally order, grown as values come.
    std::vector<double> cells((size_t)64 * TAB_STRIDE, 0.0);
    double n = 0;
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    std::unique_ptr<tab_block> b(new tab_block);
    for (int64_t start = ctx->first_obs; start <= last; start += TAB_BLOCK) {
        b->first = start;
        b->n = (int)std::min<int64_t>(TAB_BLOCK, last - start + 1);
        // On a bad weight b->n is cut to the observations before it. The code is held until those
        // are tallied, so an error met among them is returned first.
        const int brc = tab_block_read(ctx, ctx->vars, 2, o->missing, b.get());
        for (int k = 0; k < b->n; k++) {
            const double w = b->w[k];
            if (w == 0) continue;
            const int64_t obs = start + k;
            const int i = tab_tally_known(&rt, obs, b->x[0][k]);
            if (i < 0) return -i;
            const int j = tab_tally_known(&ct, obs, b->x[1][k]);
            if (j < 0) return -j;
            // This test comes after both tallies, so a value seen only outside the subpopulation
            // still gets its row or column, filled with zeros.
            if (o->subpop && ds_get_num(obs, ds_current, o->subpop) == 0) continue;
            if ((size_t)(i + 1) * TAB_STRIDE > cells.size()) cells.resize(cells.size() * 2, 0.0);
            cells[(size_t)i * TAB_STRIDE + j] += w;
            n += 1;
        }
        if (brc) return brc;
    }
    const int r = (int)rt.reps.size(), c = (int)ct.reps.size();
    if (r == 0 || c == 0) {
        res_clear_r_all();
        *cleared = 1;
        for (const char* name : {"N", "r", "c"}) res_set_r_scalar(0, name, RES_VISIBLE);
        res_legacy[1] = res_legacy[2] = res_legacy[3] = 0;
        return tab_text("no observations\n");
    }
    int rc = 0;
    // A key of 1 forces the key, -1 shows it only when cells have several lines, and other values
    // suppress it.
    const int show_key = o->key == 1 || (o->key == -1 && items.size() > 1);
    if (show_key && (rc = print_key(items))) return rc;
    std::vector<int> rord, cord;
    tab_sort_values(&rt, rord);
    tab_sort_values(&ct, cord);
    table t;
    t.r = r;
    t.c = c;
    t.v.assign((size_t)(r + 1) * (c + 1), 0.0);
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) {
            // Rows tallied only outside the subpopulation may lie past the end of cells; they
            // count as zero.
            const double x = (size_t)i * TAB_STRIDE + j < cells.size() ? cells[(size_t)i * TAB_STRIDE + j] : 0;
            t.at(i, j) = x;
            t.at(i, c) += x;
            t.at(r, j) += x;
        }
    for (int i = 0; i < r; i++) t.at(r, c) += t.at(i, c);
    // Analytic weights are rescaled to sum to the number of observations: 20 observations with a
    // weight sum of 50 give f = 0.4, and a cell of 10 becomes 4. The grand total is then set to n
    // itself to remove rounding.
    if (tab_weight_kind(ctx) == WGT_AWEIGHT && n > 0) {
        const double f = n / t.at(r, c);
        for (double& x : t.v) x *= f;
        t.at(r, c) = n;
    }
    int rr = 0, cc = 0;
    std::vector<int64_t> counts;
    double p_exact = MISSING_DOT;
    int exact_rc = 0;
    if (any_stat) counts = display_counts(t, rord, cord, o->subpop, &rr, &cc);
    if (any_stat && o->exact && r >= 2 && c >= 2 && !(r == 2 && c == 2) && rr >= 2 && cc >= 2)
        exact_rc = exact_prepass(counts, rr, cc, o, &p_exact);
    // Only code 1 ends the command here; any other code is handed to tab_twoway_stats after the
    // table has been shown.
    if (exact_rc == 1) return exact_rc;
    if (!items.empty() && out_threshold < 3 && (rc = display(rt, ct, t, rord, cord, items, o))) return rc;
    res_clear_r_all();
    *cleared = 1;
    res_set_r_scalar(t.at(r, c), "N", RES_VISIBLE);
    res_set_r_scalar(r, "r", RES_VISIBLE);
    res_set_r_scalar(c, "c", RES_VISIBLE);
    res_legacy[1] = t.at(r, c);
    res_legacy[2] = r;
    res_legacy[3] = c;
    // The stored matrices follow the sorted display order, not tally order, and leave out the
    // totals.
    if (o->matcell) {
        std::vector<double> v((size_t)r * c);
        for (int a = 0; a < r; a++)
            for (int b = 0; b < c; b++) v[(size_t)a * c + b] = t.at(rord[(size_t)a], cord[(size_t)b]);
        if ((rc = tab_store_matrix(o->matcell, r, c, v))) return rc;
    }
    if (o->matrow) {
        std::vector<double> v((size_t)r);
        for (int a = 0; a < r; a++) v[(size_t)a] = tab_tally_num(&rt, rord[(size_t)a]);
        if ((rc = tab_store_matrix(o->matrow, r, 1, v))) return rc;
    }
    if (o->matcol) {
        std::vector<double> v((size_t)c);
        for (int b = 0; b < c; b++) v[(size_t)b] = tab_tally_num(&ct, cord[(size_t)b]);
        if ((rc = tab_store_matrix(o->matcol, 1, c, v))) return rc;
    }
    // Both the full table and the one without empty rows and columns must be at least 2 x 2;
    // otherwise the command still succeeds, with the results stored so far.
    if (!any_stat || r < 2 || c < 2 || rr < 2 || cc < 2) return 0;
    return tab_twoway_stats(o, counts.data(), rr, cc, p_exact, exact_rc);
}
