// One-way frequency tables: counts of each distinct value with percentages
// or a bar of stars, indicator variables, row numbers and matrices.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/base/nobj.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/tabulate/tabulate.h"

namespace {

const int PLOT_WIDTH = 65;  // the stub and the bar share 65 columns

int result(const char* s)
{
    out_msg_class = OUT_RESULT;
    return out_print_text(s);
}

// The widths match the cells that display prints: 11 for the count and 1 blank make 12 before the
// bar of stars. Without the plot, two 11-column percentages with a blank between them bring it to
// 35.
int rule(int w, int plot)
{
    char buf[100];
    if (plot)
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 12}{c +}{hline %d}\n", w, PLOT_WIDTH - w);
    else
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 35}\n", w);
    out_msg_class = OUT_TEXT;
    return out_print_qmrk(buf);
}

// Descending frequency, ties ascending by value.
void sort_by_freq(const tab_tally* t, const std::vector<double>& freq, std::vector<int>& order)
{
    const int r = (int)t->reps.size();
    // order has one entry more than there are values. The last one, r, stands for the total that
    // freq keeps at index r, and the sort below leaves it in place.
    order.resize((size_t)r + 1);
    for (int i = 0; i <= r; i++) order[(size_t)i] = i;
    std::sort(order.begin(), order.begin() + r, [&](int a, int b) {
        if (freq[(size_t)a] != freq[(size_t)b]) return freq[(size_t)a] > freq[(size_t)b];
        // Ties need the comparison by value: std::sort is not stable, so equal frequencies would
        // otherwise come out in no fixed order.
        return tab_compare(t, a, b) < 0;
    });
}

// Prints the table. order maps a display row to a value index and freq is read through it; total
// is the sum of the frequencies, n the number of observations and largest the highest frequency,
// used to scale the stars.
int display(const tab_tally* t, const tab_oneway_opts* o, const std::vector<double>& freq,
            const std::vector<int>& order, double total, double n, double largest)
{
    const int r = (int)t->reps.size();
    const int var = t->var;
    int w = t->is_str ? t->str_len + 1 : tab_longest_label(var) + 1;
    // The stub is one wider than the longest string or label, but never below 12 or above 40.
    // Numbers without labels start from 1 and so get 12.
    w = std::clamp(w, 12, 40);
    vlab_block* label = tab_var_labels(var, o->label);
    int rc = tab_rule(var, w, "", 10);
    if (!rc) rc = tab_text(o->plot ? "      Freq.\n" : "      Freq.     Percent        Cum.\n");
    if (!rc) rc = rule(w, o->plot);
    // Columns left for the stars; the narrowest stub of 12 leaves 53.
    const int p = PLOT_WIDTH - w;
    double cum = 0;
    char buf[2 * DATEFMT_DEST_BYTES + 8];
    for (int k = 0; k < r && !rc; k++) {
        const int i = order[(size_t)k];
        rc = tab_print_value(t, i, label, w - 1);
        if (!rc) rc = tab_text(" ");
        if (!rc) rc = out_print_qmrk("{c |}");
        if (!rc) rc = tab_print_count(freq[(size_t)i], 11);
        if (!rc) rc = tab_text(" ");
        if (rc) break;
        if (!o->plot) {
            const double pct = n > 0 ? 100 * freq[(size_t)i] / total : MISSING_DOT;
            cum += freq[(size_t)i];
            // The running sum is kept in frequencies and divided afresh for each row, so the
            // rounding of printed percentages does not add up down the column.
            const double cpct = n > 0 ? 100 * cum / total : MISSING_DOT;
            char a[DATEFMT_DEST_BYTES], b[DATEFMT_DEST_BYTES];
            fmt_number_into(pct, "%11.2f", a);
            fmt_number_into(cpct, "%11.2f", b);
            std::snprintf(buf, sizeof buf, "%s %s", a, b);
            rc = result(buf);
        } else {
            out_msg_class = OUT_TEXT;
            rc = out_print_qmrk("{c |}");
            // One star stands for one unit while the largest frequency fits. Otherwise all bars
            // shrink alike: with 53 columns and a largest frequency of 106, a frequency of 50 gets
            // 25 stars. A length below 1 draws nothing, and a fractional one is cut to a whole
            // number.
            double len = largest <= p ? freq[(size_t)i] : std::round(freq[(size_t)i] * p / largest);
            if (!rc && len >= 1) rc = out_print_repeat((int)len, '*');
        }
        if (!rc) rc = tab_text("\n");
    }
    if (!rc) rc = rule(w, o->plot);
    if (!rc) {
        // "Total " takes 6 characters, so w - 6 blanks before it put the bar under those of the
        // rows.
        std::snprintf(buf, sizeof buf, "%*sTotal ", w - 6, "");
        rc = tab_text(buf);
    }
    if (!rc) rc = out_print_qmrk("{c |}");
    if (!rc) rc = tab_print_count(total, 11);
    if (!rc) rc = tab_text(" ");
    if (!rc && !o->plot && n > 0) {
        char a[DATEFMT_DEST_BYTES];
        fmt_number_into(100, "%11.2f", a);
        rc = result(a);
    }
    if (!rc) rc = tab_text("\n");
    return rc;
}

// The label of an indicator of row value i.
void indicator_label(const tab_tally* t, int i, vlab_block* label, int newvar)
{
    char buf[VLAB_WHOLE_TEXT + 200], val[ST_STR_MAX + 2];
    const char* name = ds_current->names[t->var - 1];
    if (t->is_str) {
        std::snprintf(buf, sizeof buf, "%s==%s", name, tab_tally_str(t, i, val));
    } else {
        const double x = tab_tally_num(t, i);
        char lab[VLAB_WHOLE_TEXT + 1];
        // Only the plain missing value is caught here. Extended missing values go on to the next
        // test, because they may carry a label.
        if (x == MISSING_DOT)
            std::snprintf(buf, sizeof buf, "%s==      .", name);
        else if (label && !vlab_check_value(0, x) && vlab_find_value(label, lab, 81, x) >= 0)
            std::snprintf(buf, sizeof buf, "%s==%s", name, lab);
        else
            std::snprintf(buf, sizeof buf, "%s==%11.4f", name, x);
    }
    // var_label_set gets at most VAR_LABEL_MAX bytes; a longer text loses its end.
    buf[VAR_LABEL_MAX] = 0;
    var_label_set(newvar, buf);
}

// Indicators of the values and the row-number variable.
int make_variables(parse_ctx* ctx, const tab_tally* t, const tab_oneway_opts* o, const std::vector<int>& order)
{
    const int r = (int)t->reps.size();
    std::vector<int> first_var;
    int gen0 = 0, cvar = 0, rc = 0;
    if (o->gen) {
        vlab_block* label = tab_var_labels(t->var, o->label);
        // The suffix counts display rows, not tally indexes, so name1 belongs to the first row
        // printed, even when the table is sorted by frequency.
        for (int k = 0; k < r; k++) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%d", o->gen, k + 1);
            if ((rc = var_add(name, ST_BYTE))) return rc;
            // Remembers the first indicator. The others were added right after it, so the writing
            // loop reaches them as gen0 + k; no other variable may be added in between.
            if (k == 0) gen0 = ds_nvars();
            indicator_label(t, order[(size_t)k], label, ds_nvars());
        }
        ds_note_data_changed();
    }
    if (o->cgen) {
        if ((rc = var_add(o->cgen, ST_INT))) return rc;
        cvar = ds_nvars();
        // A row-number variable whose name starts with an underscore does not mark the data as
        // changed.
        if (o->cgen[0] != '_') ds_note_data_changed();
    }
    // The count of kept variables moves up only after every new variable has been added. An
    // earlier return leaves it at its old value.
    ds_kept_vars = ds_nvars();
    // Display row of each value index.
    std::vector<int> row_of((size_t)r);
    // Inverts order without its total entry: the order 2, 0, 1 becomes the rows 1, 2, 0, so value
    // 2 is found in row 0.
    for (int k = 0; k < r; k++) row_of[(size_t)order[(size_t)k]] = k;
    tab_tally look = *t;  // lookups only: every value of the sample is known
    const int64_t N = ds_nobs();
    const int64_t first = ctx->first_obs, last = std::min<int64_t>(ctx->last_obs, N);
    // Runs over the whole dataset and not just the requested range, because observations outside
    // the sample must be written as missing.
    for (int64_t obs = 1; obs <= N; obs++) {
        // The tests below repeat the sample rule of the count: range, condition, weight and
        // missing values. A change to that rule has to be made in both places, or indicators and
        // table would disagree.
        bool in = obs >= first && obs <= last;
        if (in && ctx->if_given && !parse_obs_if_ok_ctx(ctx, obs)) in = false;
        if (in && tab_weight_kind(ctx)) {
            const double w = expr_eval(ctx, ctx->weight_prog, obs);
            if (tab_weight_rule(w, tab_weight_kind(ctx)) != WGT_RULE_USE) in = false;
        }
        if (in && !o->missing) {
            if (t->is_str ? !*ds_cell_addr_cur(obs, t->var) : is_missing(ds_get_num(obs, ds_current, t->var)))
                in = false;
        }
        int row = -1;
        if (in) {
            const int idx = tab_tally_value(&look, obs);
            // The copy can take in new values during a lookup, so an index of r or more is
            // possible. Such an observation counts as outside the sample.
            if (idx >= 0 && idx < r) row = row_of[(size_t)idx];
            else in = false;
        }
        // Does nothing without indicators, since gen0 is then 0. In the sample exactly one
        // indicator is 1 and the rest are 0; outside it all are missing.
        for (int k = 0; gen0 && k < r; k++)
            ds_put_num(in ? (row == k ? 1.0 : 0.0) : MISSING_DOT, obs, ds_current, gen0 + k);
        // row counts from 0 here, while the stored row numbers start at 1.
        if (cvar) ds_put_num(in ? row + 1.0 : MISSING_DOT, obs, ds_current, cvar);
    }
    return 0;
}

}  // namespace

// Counts the values, orders them, then prints, stores and generates from the same order. Two quick
// counts are tried first, and the block loop takes whatever they decline. cleared tells the caller
// that the old r() results are gone; a failure while counting leaves them untouched.
int tab_oneway(parse_ctx* ctx, const tab_oneway_opts* o, int* cleared)
{
    const int var = ctx->vars[0];
    tab_tally t;
    tab_tally_init(&t, var, TAB_ONEWAY_MAX);
    std::vector<double> freq;
    freq.reserve(64);
    // Without weights every weight is 1 and the frequencies are counts, kept
    // as integers (the double sums of ones are the same numbers); the count
    // of observations is one too.
    const bool counted = !tab_weight_kind(ctx);
    std::vector<int64_t> count;
    int64_t nobs = 0;
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    std::unique_ptr<tab_block> b(new tab_block);
    // A numeric variable without weights, condition or subpopulation: the
    // sample test is only the missing values, taken in the counting loop.
    const bool plain = counted && !ctx->if_given && !o->subpop && !t.is_str;
    // Small integers are counted in one pass by value; any other value
    // leaves the counting to the loop below.
    int64_t from = ctx->first_obs;
    if (plain) {
        // A positive code is an error, 0 means everything was counted, and a negative one means
        // the values do not suit this way of counting.
        const int drc = tab_count_direct(&t, 0, from, last, o->missing, count, &nobs);
        if (drc > 0) return drc;
        if (drc == 0) {
            // freq must be as long as count, because the counts are copied into it by index later.
            freq.resize(count.size(), 0.0);
            // Moving from past last keeps the block loop from counting the same observations
            // again.
            from = last + 1;
        }
    }
    // A string variable under the same conditions is tallied on several threads.
    if (counted && !ctx->if_given && !o->subpop && t.is_str && from <= last) {
        // Uses the same return codes as the direct count: positive for an error, 0 for done,
        // negative to leave the work to the loop.
        const int src = tab_count_strings(&t, from, last, o->missing, count, &nobs);
        if (src > 0) return src;
        if (src == 0) {
            freq.resize(count.size(), 0.0);
            from = last + 1;
        }
    }
    for (int64_t start = from; start <= last; start += TAB_BLOCK) {
        b->first = start;
        // The last block may be short: b->n is what remains, up to TAB_BLOCK.
        b->n = (int)std::min<int64_t>(TAB_BLOCK, last - start + 1);
        if (plain) {
            const double* x = b->x[0];
            ds_get_num_block(start, b->n, ds_current, var, b->x[0]);
            int64_t kept = 0;
            for (int k = 0; k < b->n; k++) {
                if (!o->missing && is_missing(x[k])) continue;
                const int idx = tab_tally_known(&t, start + k, x[k]);
                // Indexes start at 0, so a negative result is unmistakably an error code with its
                // sign turned.
                if (idx < 0) return -idx;
                // A value seen for the first time gets the next index, so both vectors grow to
                // hold it before the count is raised.
                if ((size_t)idx >= count.size()) {
                    freq.resize((size_t)idx + 1, 0.0);
                    count.resize((size_t)idx + 1, 0);
                }
                count[(size_t)idx]++;
                kept++;
            }
            nobs += kept;
            // Gives the user a chance to interrupt after each block; the code is passed on and
            // nothing has been stored yet.
            if (int brc = poll_steps(b->n)) return brc;
            continue;
        }
        const int brc = tab_block_read(ctx, ctx->vars, 1, o->missing, b.get());
        for (int k = 0; k < b->n; k++) {
            const double w = b->w[k];
            // A weight of 0 marks an observation that does not count, and its value must not enter
            // the tally either.
            if (w == 0) continue;
            const int64_t obs = start + k;
            const int idx = tab_tally_known(&t, obs, b->x[0][k]);
            if (idx < 0) return -idx;
            if ((size_t)idx >= freq.size()) {
                freq.resize((size_t)idx + 1, 0.0);
                if (counted) count.resize((size_t)idx + 1, 0);
            }
            // The subpopulation is tested after the value has been tallied. A value that occurs
            // only outside it therefore keeps a row, with frequency 0.
            if (o->subpop && ds_get_num(obs, ds_current, o->subpop) == 0) continue;
            if (counted) count[(size_t)idx]++;
            else freq[(size_t)idx] += w;
            nobs++;
        }
        // The code from the block read is looked at only after its rows were tallied, so an error
        // from the tally is returned ahead of it.
        if (brc) return brc;
    }
    if (counted)
        for (size_t i = 0; i < count.size(); i++) freq[i] = (double)count[i];
    const double n = (double)nobs;
    res_clear_r_all();
    *cleared = 1;
    const int r = (int)t.reps.size();
    // An empty sample still stores N and r as 0 and returns without an error, leaving matrices and
    // variables alone.
    if (r == 0) {
        res_set_r_scalar(0, "N", RES_VISIBLE);
        res_set_r_scalar(0, "r", RES_VISIBLE);
        res_legacy[1] = res_legacy[2] = 0;
        return tab_text("no observations\n");
    }
    const bool show = o->freq && out_threshold < 3;
    int rc = 0;
    if (o->freq && (rc = tab_text("\n"))) return rc;
    // The extra element takes the total, at the index that order holds in its last entry.
    freq.resize((size_t)r + 1, 0.0);
    std::vector<int> order;
    if (o->sort) sort_by_freq(&t, freq, order);
    else tab_sort_values(&t, order);
    double total = 0, largest = 0;
    for (int i = 0; i < r; i++) {
        total += freq[(size_t)i];
        largest = std::max(largest, freq[(size_t)i]);
    }
    // Analytic weights are rescaled to add up to the number of observations: if they sum to 50
    // over 10 observations, a frequency of 20 becomes 4 and the total 10. largest must shrink by
    // the same factor or the stars would be out of scale.
    if (tab_weight_kind(ctx) == WGT_AWEIGHT && n > 0) {
        for (int i = 0; i < r; i++) freq[(size_t)i] *= n / total;
        largest *= n / total;
        total = n;
    }
    freq[(size_t)r] = total;
    res_set_r_scalar(total, "N", RES_VISIBLE);
    res_set_r_scalar(r, "r", RES_VISIBLE);
    res_legacy[1] = total;
    res_legacy[2] = r;
    if (show && (rc = display(&t, o, freq, order, total, n, largest))) return rc;
    if (o->matcell) {
        std::vector<double> v((size_t)r);
        // Cells are stored in display order, and so are the row values below, so that row k of one
        // matrix belongs to row k of the other.
        for (int k = 0; k < r; k++) v[(size_t)k] = freq[(size_t)order[(size_t)k]];
        if ((rc = tab_store_matrix(o->matcell, r, 1, v))) return rc;
    }
    if (o->matrow) {
        std::vector<double> v((size_t)r);
        for (int k = 0; k < r; k++) v[(size_t)k] = tab_tally_num(&t, order[(size_t)k]);
        if ((rc = tab_store_matrix(o->matrow, r, 1, v))) return rc;
    }
    // New variables come last, after the table and matrices, and number their categories in the
    // same order.
    if (o->gen || o->cgen) rc = make_variables(ctx, &t, o, order);
    return rc;
}
