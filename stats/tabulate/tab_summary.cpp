// Summary tables of tabulate and oneway: the weighted mean, standard
// deviation, frequency and number of observations of a response in the
// groups of one or two categorical variables, with compensated sums.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/base/run_parts.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/tabulate/tabulate.h"
#include "platform/sysinfo.h"

namespace {

// A sum with its rounding error carried (two-sum rule).
struct ksum {
    double s = 0, e = 0;
    void add(double a)
    {
        const double t = s + a;
        if (std::fabs(s) >= std::fabs(a)) e += (s - t) + a;
        else e += (a - t) + s;
        s = t;
    }
    double value() const { return s + e; }
};

// The accumulators of one group.
struct group_acc {
    ksum wx;      // sum of w' x
    double wx2 = 0;  // sum of w' x^2
    ksum ssd;     // squared deviations around the group mean
    ksum w;       // sum of w'
    double raw = 0;  // sum of the raw weights
    int64_t count = 0;  // observations
    double mean() const { return wx.value() / w.value(); }
};

// The statistics of a group (step 8 of the design).
struct group_stat {
    double mean, sd, freq, obs, ss, n;
};

group_stat finish(const group_acc& g, int wkind)
{
    group_stat st;
    const double W = g.w.value();
    if (!(W > 0)) return {MISSING_DOT, MISSING_DOT, 0, 0, 0, 0};
    st.mean = g.wx.value() / W;
    double ss = g.ssd.value();
    double v = ss / W;
    if (!wkind) {
        st.freq = st.obs = st.n = (double)g.count;
    } else if (wkind == WGT_AWEIGHT) {
        st.freq = g.raw;
        st.obs = st.n = (double)g.count;
    } else {
        st.freq = g.raw;
        st.obs = std::round(st.freq);
        ss *= st.freq / W;
        st.n = st.freq;
    }
    if (st.n >= 2) v *= st.n / (st.n - 1);
    st.sd = v < 0 ? MISSING_DOT : std::sqrt(v);
    st.ss = ss;
    return st;
}

int qmrk(const char* s)
{
    out_msg_class = OUT_TEXT;
    return out_print_qmrk(s);
}

std::string label_or_name(int v)
{
    char buf[VAR_LABEL_MAX + 1];
    var_label_get(v, buf);
    return buf[0] ? buf : ds_current->names[v - 1];
}

// Which statistics show, in the order Mean, Std. Dev., Freq., Obs.
std::vector<int> shown(const tab_summary_opts* o)
{
    std::vector<int> s;
    if (o->means) s.push_back(0);
    if (o->standard) s.push_back(1);
    if (o->freq) s.push_back(2);
    if (o->obs) s.push_back(3);
    return s;
}

// One statistic of a group in 10 columns (Obs. in the one-way table: 12).
int stat_cell(const group_stat& st, int which, const char* vfmt, int oneway)
{
    switch (which) {
    case 0: return tab_number(st.mean, vfmt);
    case 1: return tab_number(st.sd, vfmt);
    case 2: return tab_number(st.freq, "%10.0g");
    default: return tab_number(st.obs, oneway ? "%12.0f" : "%10.0g");
    }
}

int oneway_table(const tab_summary_opts* o, const tab_tally& g, const std::vector<int>& order,
                 const std::vector<group_stat>& st, const group_stat& total)
{
    const std::vector<int> s = shown(o);
    const int k = (int)s.size();
    int w = g.is_str ? std::min(g.str_len, 70 - 12 * k) : 12;
    if (w < 12) w = 12;
    char vfmt[FMT_TEXT_BYTES], gfmt[FMT_TEXT_BYTES];
    fmt_combine_formats("%10.0g", ds_current->formats[o->resp - 1], vfmt);
    fmt_combine_formats("%9.0g", ds_current->formats[g.var - 1], gfmt);
    vlab_block* lab = tab_var_labels(g.var, o->label);
    const std::string coltext = "Summary of " + label_or_name(o->resp);
    static const char* const HEAD[4] = {"        Mean", "   Std. Dev.", "       Freq.", "        Obs."};
    int rc = tab_text("\n");
    if (!rc) rc = tab_rule(g.var, w, coltext.c_str(), 12 * k);
    for (int i = 0; i < k && !rc; i++) rc = tab_text(HEAD[s[(size_t)i]]);
    if (!rc) rc = tab_text("\n");
    char buf[300];
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}\n", w, 12 * k);
    if (!rc) rc = qmrk(buf);
    auto stats_line = [&](const group_stat& x) {
        int r = 0;
        for (int i = 0; i < k && !r; i++) {
            if (s[(size_t)i] != 3) r = tab_text("  ");
            if (!r) r = stat_cell(x, s[(size_t)i], vfmt, 1);
        }
        return r ? r : tab_text("\n");
    };
    for (size_t p = 0; p < order.size() && !rc; p++) {
        const int i = order[p];
        if (g.is_str) {
            rc = tab_print_value(&g, i, nullptr, w - 1);
        } else {
            rc = tab_text("  ");
            out_msg_class = OUT_TEXT;
            const double x = tab_tally_num(&g, i);
            if (!rc) rc = fmt_print_cell(gfmt, x, lab && !vlab_check_value(0, x) ? lab : nullptr, 9);
            if (!rc && w > 12) {
                std::snprintf(buf, sizeof buf, "%*s", w - 12, "");
                rc = tab_text(buf);
            }
        }
        if (!rc) rc = tab_text(" ");
        if (!rc) rc = qmrk("{c |}");
        if (!rc) rc = stats_line(st[(size_t)i]);
    }
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}\n", w, 12 * k);
    if (!rc) rc = qmrk(buf);
    std::snprintf(buf, sizeof buf, "%*sTotal ", w - 6, "");
    if (!rc) rc = tab_text(buf);
    if (!rc) rc = qmrk("{c |}");
    if (!rc) rc = stats_line(total);
    return rc;
}

int twoway_title(const tab_summary_opts* o)
{
    static const char* const NAMES[4] = {"Means", "Standard Deviations", "Frequencies", "Number of Observations"};
    const std::vector<int> s = shown(o);
    std::string list;
    for (size_t i = 0; i < s.size(); i++) {
        if (i > 0) list += i + 1 == s.size() ? " and " : ", ";
        list += NAMES[s[i]];
    }
    const std::string of = "of " + label_or_name(o->resp);
    std::vector<std::string> lines;
    if (list.size() + 1 + of.size() > 74) {
        lines = {list, of};
    } else {
        lines = {list + " " + of};
    }
    int rc = tab_text("\n");
    for (const std::string& l : lines) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%*s%s\n", (75 - (int)l.size()) / 2, "", l.c_str());
        if (!rc) rc = tab_text(buf);
    }
    return rc;
}

int twoway_table(const tab_summary_opts* o, const tab_tally& rt, const tab_tally& ct, const std::vector<int>& rord,
                 const std::vector<int>& cord, const std::vector<group_stat>& cell, const std::vector<group_stat>& rmarg,
                 const std::vector<group_stat>& cmarg, const group_stat& total)
{
    const std::vector<int> s = shown(o);
    const int nr = (int)rt.reps.size(), nc = (int)ct.reps.size();
    int b = rt.is_str ? std::clamp(rt.str_len, 10, 40) : 10;
    const int q = o->wrap ? 10 : std::max(1, (66 - b) / 11);
    char vfmt[FMT_TEXT_BYTES], rfmt[FMT_TEXT_BYTES], cfmt[FMT_TEXT_BYTES];
    fmt_combine_formats("%10.0g", ds_current->formats[o->resp - 1], vfmt);
    fmt_combine_formats("%9.0g", ds_current->formats[rt.var - 1], rfmt);
    fmt_combine_formats("%9.0g", ds_current->formats[ct.var - 1], cfmt);
    vlab_block* rlab = tab_var_labels(rt.var, o->label);
    vlab_block* clab = tab_var_labels(ct.var, o->label);
    const std::string coltext = label_or_name(ct.var);
    int rc = twoway_title(o);
    char buf[300];
    // The columns present, in order; a combination without observations is empty.
    for (int u = 0; u < nc && !rc; u += q) {
        const int e = std::min(u + q, nc);
        auto rule = [&]() {
            std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", b + 1, 11 * (e - u));
            return qmrk(buf);
        };
        rc = tab_text("\n");
        if (!rc) rc = tab_rule(rt.var, b + 1, coltext.c_str(), 10 * (e - u));
        for (int j = u; j < e && !rc; j++) {
            rc = tab_text(" ");
            const int ci = cord[(size_t)j];
            if (!rc) {
                if (ct.is_str) {
                    rc = tab_print_value(&ct, ci, nullptr, 9);
                } else {
                    const double x = tab_tally_num(&ct, ci);
                    out_msg_class = OUT_TEXT;
                    rc = fmt_print_cell(cfmt, x, clab && !vlab_check_value(0, x) ? clab : nullptr, 9);
                }
            }
            if (!rc) rc = tab_text(" ");
        }
        if (!rc) rc = qmrk("{c |}");
        if (!rc) rc = tab_text("     Total\n");
        if (!rc) rc = rule();
        for (int k = 0; k <= nr && !rc; k++) {
            if (k == nr) {
                rc = rule();
                std::snprintf(buf, sizeof buf, "%*sTotal ", b - 5, "");
                if (!rc) rc = tab_text(buf);
            } else {
                if (k > 0 && s.size() > 1) rc = rule();
                const int ri = rord[(size_t)k];
                if (!rc) {
                    if (rt.is_str) {
                        rc = tab_print_value(&rt, ri, nullptr, b);
                    } else {
                        rc = tab_text(" ");
                        const double x = tab_tally_num(&rt, ri);
                        out_msg_class = OUT_TEXT;
                        if (!rc) rc = fmt_print_cell(rfmt, x, rlab && !vlab_check_value(0, x) ? rlab : nullptr, 9);
                    }
                }
                if (!rc) rc = tab_text(" ");
            }
            if (!rc) rc = qmrk("{c |}");
            for (size_t it = 0; it < s.size() && !rc; it++) {
                if (it > 0) {
                    std::snprintf(buf, sizeof buf, "%*s", b + 1, "");
                    rc = tab_text(buf);
                    if (!rc) rc = qmrk("{c |}");
                }
                for (int j = u; j < e && !rc; j++) {
                    const int ci = cord[(size_t)j];
                    const group_stat& g = k == nr ? cmarg[(size_t)ci] : cell[(size_t)rord[(size_t)k] * nc + ci];
                    rc = stat_cell(g, s[it], vfmt, 0);
                    if (!rc) rc = tab_text(" ");
                }
                if (!rc) rc = qmrk("{c |}");
                if (!rc) rc = stat_cell(k == nr ? total : rmarg[(size_t)rord[(size_t)k]], s[it], vfmt, 0);
                if (!rc) rc = tab_text("\n");
            }
        }
    }
    return rc;
}

// One block of the sample: the raw weight of each observation (0 when it is
// left out) and the values of the response and the grouping variables.
struct summary_block {
    int64_t first;
    int n;
    double w[TAB_BLOCK];
    double y[TAB_BLOCK];
    double g[2][TAB_BLOCK];
};

// The sample test of a block; 402 for a negative weight, 401 for a
// non-integer frequency or importance weight (after its message), else the
// Break code.
int summary_read(parse_ctx* ctx, const tab_summary_opts* o, int wkind, summary_block* b)
{
    const int n = b->n;
    ds_get_num_block(b->first, n, ds_current, o->resp, b->y);
    for (int k = 0; k < n; k++) b->w[k] = is_missing(b->y[k]) ? 0 : 1;
    const int gv[2] = {o->g1, o->g2};
    for (int v = 0; v < 2 && gv[v]; v++) {
        if (ds_current->types[gv[v] - 1] <= ST_STR_MAX) {
            if (!o->missing)
                for (int k = 0; k < n; k++)
                    if (!*ds_cell_addr_cur(b->first + k, gv[v])) b->w[k] = 0;
            continue;
        }
        ds_get_num_block(b->first, n, ds_current, gv[v], b->g[v]);
        if (!o->missing)
            for (int k = 0; k < n; k++)
                if (is_missing(b->g[v][k])) b->w[k] = 0;
    }
    if (ctx->if_given || wkind) {
        for (int k = 0; k < n; k++) {
            if (b->w[k] == 0) continue;
            const int64_t obs = b->first + k;
            if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, obs)) {
                b->w[k] = 0;
                continue;
            }
            if (!wkind) continue;
            const double w = expr_eval(ctx, ctx->weight_prog, obs);
            const int rule = tab_weight_rule(w, wkind);
            if (rule > 0) return rc_message(rule);
            if (rule != WGT_RULE_USE) {
                b->w[k] = 0;
                continue;
            }
            if (wkind != WGT_AWEIGHT && std::floor(w) != w) return rc_message(RC_FWEIGHT_NONINTEGER);
            b->w[k] = w;
        }
    }
    return poll_steps(n);
}

// The cells met so far of one or two grouping variables.
struct group_cells {
    tab_tally* g1;
    tab_tally* g2;                 // null with one grouping variable
    std::vector<int32_t> pair_of;  // g1 index * TAB_GROUPS_MAX + g2 index -> 1 once met
    int npairs;
};

// The cell of observation k of block b with two grouping variables, a the
// first variable's value index; a negative code when a tally or the cells
// are full.
int pair_cell(group_cells* gc, const summary_block* b, int k, int a, int* c)
{
    *c = tab_tally_known(gc->g2, b->first + k, b->g[1][k]);
    if (*c < 0) return *c;
    int32_t& p = gc->pair_of[(size_t)a * TAB_GROUPS_MAX + *c];
    if (!p) {
        if (gc->npairs >= TAB_GROUPS_MAX) return -rc_message(RC_TOO_MANY_VALUES);
        p = 1;
        gc->npairs++;
    }
    return a * TAB_GROUPS_MAX + *c;
}

// The cell index of kept observation k of block b (a, c: the value
// indices), inline for one grouping variable, which is then the whole
// per-observation lookup.
inline int cell_of(group_cells* gc, const summary_block* b, int k, int* a, int* c)
{
    *a = tab_tally_known(gc->g1, b->first + k, b->g[0][k]);
    if (*a < 0 || !gc->g2) return *a;
    return pair_cell(gc, b, k, *a, c);
}

// ---- one grouping variable without weights or condition, by group ----

enum {
    GROUP_THREADS = 4,         // threads of the grouped sums at most
    GROUP_PART_MIN = 1 << 18,  // observations a thread takes at least
    GROUP_TOUCH_MIN = 1 << 22  // doubles of a fresh block a thread touches at least
};

// A fresh block of n doubles, or null when the memory is short. The pages
// are touched by several threads at once: the first touch of a page, where
// the system clears it, is the slow part.
double* group_block_get(size_t n)
{
    double* y = (double*)mem_alloc(n * sizeof(double));
    if (!y) return nullptr;
    const size_t page = 4096 / sizeof(double);
    const int hw = plat_usable_processor_count();
    const int parts = (int)std::min<size_t>(std::min((int)GROUP_THREADS, hw), std::max<size_t>(1, n / GROUP_TOUCH_MIN));
    run_parts(parts, [&](int p) {
        const size_t from = (n * (size_t)p / (size_t)parts + page - 1) / page;
        const size_t to = (n * (size_t)(p + 1) / (size_t)parts + page - 1) / page;
        for (size_t k = from; k < to; k++) y[k * page] = 0;
    });
    return y;
}

// The kept responses laid out by group, each group's in the order of the
// observations: every group's sums add the same terms in the same order as
// a pass over the data, while the groups are summed apart on several threads.
struct grouped {
    grouped() = default;
    grouped(const grouped&) = delete;
    grouped& operator=(const grouped&) = delete;
    ~grouped() { if (y) mem_free(y); }
    double* y = nullptr;         // responses by group (freed with this record)
    double* yobs = nullptr;      // the same in order of the observations (after them)
    int64_t kept = 0;            // responses kept
    std::vector<int64_t> start;  // first position of each group; start[n] the end
    int parts = 1;               // threads taking part, this one included
};

// Pass 0 by group: the tally of the grouping variable, the cell of every
// observation in cell_at and each cell's count and sums. -1 when a value of
// the grouping variable is not a small integer (or a kept missing value)
// or the memory is short, the tally untouched: the caller makes the usual
// pass; else 0 or the error code.
int grouped_sums(const tab_summary_opts* o, int64_t first, int64_t last, tab_tally* g1,
                 std::vector<uint16_t>& cell_at, std::vector<group_acc>& cell, grouped* gr)
{
    std::vector<int64_t> count;
    int64_t nobs = 0;
    tab_tally t = *g1;
    if (int rc = tab_count_direct(&t, o->resp, first, last, o->missing, count, &nobs)) return rc;
    const int n = (int)t.reps.size();
    const int64_t m = last - first + 1;
    if (nobs && !(gr->y = group_block_get(2 * (size_t)nobs))) return -1;
    gr->yobs = gr->y + nobs;
    gr->kept = nobs;
    *g1 = std::move(t);
    gr->start.assign((size_t)n + 1, 0);
    for (int i = 0; i < n; i++) gr->start[(size_t)i + 1] = gr->start[(size_t)i] + count[(size_t)i];
    const int hw = plat_usable_processor_count();
    gr->parts = (int)std::max<int64_t>(1, std::min<int64_t>(std::min((int)GROUP_THREADS, hw), m / GROUP_PART_MIN));
    const int parts = gr->parts;
    // Each part's observations: their cells, then the responses moved to
    // their places, the parts' shares of a group in the parts' order.
    std::vector<std::vector<int64_t>> pos((size_t)parts, std::vector<int64_t>((size_t)n, 0));
    const int32_t* direct = g1->direct.data();
    auto range = [&](int p, int64_t* lo, int64_t* hi) {
        *lo = first + m * p / parts;
        *hi = first + m * (p + 1) / parts - 1;
    };
    run_parts(parts, [&](int p) {
        int64_t lo, hi;
        range(p, &lo, &hi);
        double g[TAB_BLOCK], y[TAB_BLOCK];
        int64_t* at = pos[(size_t)p].data();
        for (int64_t s = lo; s <= hi; s += TAB_BLOCK) {
            const int k_n = (int)std::min<int64_t>(TAB_BLOCK, hi - s + 1);
            ds_get_num_block(s, k_n, ds_current, o->g1, g);
            ds_get_num_block(s, k_n, ds_current, o->resp, y);
            uint16_t* c = cell_at.data() + (s - first);
            for (int k = 0; k < k_n; k++) {
                c[k] = 0;
                if (is_missing(y[k]) || is_missing(g[k])) continue;
                // Every kept value is a small integer of the tally.
                const int32_t d = direct[(size_t)((int)g[k] - TAB_DIRECT_LOW)];
                c[k] = (uint16_t)d;
                at[d - 1]++;
            }
        }
    });
    // Where each part's responses start in order of the observations.
    std::vector<int64_t> from((size_t)parts, 0);
    for (int p = 1; p < parts; p++) {
        from[(size_t)p] = from[(size_t)p - 1];
        for (int i = 0; i < n; i++) from[(size_t)p] += pos[(size_t)p - 1][(size_t)i];
    }
    for (int i = 0; i < n; i++) {
        int64_t next = gr->start[(size_t)i];
        for (int p = 0; p < parts; p++) {
            const int64_t c = pos[(size_t)p][(size_t)i];
            pos[(size_t)p][(size_t)i] = next;
            next += c;
        }
    }
    run_parts(parts, [&](int p) {
        int64_t lo, hi;
        range(p, &lo, &hi);
        double y[TAB_BLOCK];
        int64_t* at = pos[(size_t)p].data();
        double* in_order = gr->yobs + from[(size_t)p];
        for (int64_t s = lo; s <= hi; s += TAB_BLOCK) {
            const int k_n = (int)std::min<int64_t>(TAB_BLOCK, hi - s + 1);
            ds_get_num_block(s, k_n, ds_current, o->resp, y);
            const uint16_t* c = cell_at.data() + (s - first);
            for (int k = 0; k < k_n; k++)
                if (c[k]) {
                    gr->y[at[c[k] - 1]++] = y[k];
                    *in_order++ = y[k];
                }
        }
    });
    std::atomic<int> next{0};
    run_parts(parts, [&](int) {
        for (int i; (i = next.fetch_add(1)) < n;) {
            group_acc& g = cell[(size_t)i];
            for (int64_t j = gr->start[(size_t)i]; j < gr->start[(size_t)i + 1]; j++) {
                const double x = gr->y[j];
                g.wx.add(x);
                g.wx2 += x * x;
            }
            g.count = gr->start[(size_t)i + 1] - gr->start[(size_t)i];
        }
    });
    return poll_steps(m);
}

// Pass 1 by group: each cell's squared deviations from the grouped
// responses on the other threads while this one sums the total's over the
// responses in order of the observations; the Break code.
template <typename C>
int grouped_deviations(const grouped* gr, std::vector<group_acc>& cell, const std::vector<C>& cc, const C& ct,
                       ksum* tss)
{
    const int n = (int)gr->start.size() - 1;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    auto groups = [&]() {
        for (int i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < n;) {
            if (!cc[(size_t)i].ok) continue;
            const double mean = cc[(size_t)i].mean;
            ksum sum = cell[(size_t)i].ssd;
            for (int64_t j = gr->start[(size_t)i]; j < gr->start[(size_t)i + 1]; j++) {
                const double d = gr->y[j] - mean;
                sum.add(d * d);
            }
            cell[(size_t)i].ssd = sum;
        }
    };
    int rc = 0;
    run_parts(gr->parts, [&](int p) {
        if (p) return groups();
        ksum t = *tss;
        for (int64_t s = 0; s < gr->kept && ct.ok && !rc; s += TAB_BLOCK) {
            const int k_n = (int)std::min<int64_t>(TAB_BLOCK, gr->kept - s);
            const double* y = gr->yobs + s;
            for (int k = 0; k < k_n; k++) {
                const double d = y[k] - ct.mean;
                t.add(d * d);
            }
            if ((rc = poll_steps(k_n))) stop = true;
        }
        *tss = t;
        groups();
    });
    return rc;
}

// ---- two numeric grouping variables without weights or condition ----

// The observations of a two-way summary in their order: the response and
// the row and column tally indices of each, read from the data once on
// several threads so that the sums can run on several threads at once. An
// observation left out has a missing response.
struct pair_rows {
    pair_rows() = default;
    pair_rows(const pair_rows&) = delete;
    pair_rows& operator=(const pair_rows&) = delete;
    ~pair_rows() { if (block) mem_free(block); }
    void* block = nullptr;    // y, then row and then column (freed with this record)
    double* y = nullptr;      // response of each observation, missing when left out
    uint16_t* row = nullptr;  // its first variable's tally index
    uint16_t* col = nullptr;  // its second variable's tally index
    int64_t n = 0;            // observations
};

// What one part of the observations met of two grouping variables: the
// first kept observation of each integer (minus TAB_DIRECT_LOW) of either
// variable (0 when not met), and the cells met.
struct pair_part {
    std::vector<int64_t> first1, first2;
    std::vector<uint8_t> met;  // cells (row * TAB_GROUPS_MAX + column) met
};

// Pass 0 of a two-way summary with numeric grouping variables of small
// integers: the tallies of both variables, built in order of first
// appearance as the pass over the data builds them, the observations read
// into pr, and each cell's count and sums over its observations in their
// order. -1 when a kept grouping value is not a small integer, when either
// tally or the cells would pass TAB_GROUPS_MAX, or when the memory is short
// (the tallies untouched: the caller makes the usual pass, which also gives
// the usual error); else 0 or the Break code.
int pair_sums(const tab_summary_opts* o, int64_t first, int64_t last, group_cells* gc,
              std::vector<group_acc>& cell, pair_rows* pr)
{
    const int64_t m = last - first + 1;
    const int hw = plat_usable_processor_count();
    const int parts = (int)std::max<int64_t>(1, std::min<int64_t>(std::min((int)GROUP_THREADS, hw), m / GROUP_PART_MIN));
    auto range = [&](int p, int64_t* lo, int64_t* hi) {
        *lo = m * p / parts;
        *hi = m * (p + 1) / parts;
    };
    pr->block = mem_alloc((size_t)m * (sizeof(double) + 2 * sizeof(uint16_t)));
    if (!pr->block) return -1;
    pr->y = (double*)pr->block;
    pr->row = (uint16_t*)(pr->y + m);
    pr->col = pr->row + m;
    pr->n = m;
    // The responses and the grouping values' direct slots, each part
    // keeping the first observation of every slot it meets.
    std::vector<pair_part> part((size_t)parts);
    std::atomic<bool> other{false};
    run_parts(parts, [&](int p) {
        pair_part& q = part[(size_t)p];
        q.first1.assign(TAB_DIRECT_SIZE, 0);
        q.first2.assign(TAB_DIRECT_SIZE, 0);
        int64_t lo, hi;
        range(p, &lo, &hi);
        double g1[TAB_BLOCK], g2[TAB_BLOCK];
        for (int64_t j = lo; j < hi && !other.load(std::memory_order_relaxed); j += TAB_BLOCK) {
            const int n = (int)std::min<int64_t>(TAB_BLOCK, hi - j);
            double* y = pr->y + j;
            ds_get_num_block(first + j, n, ds_current, o->resp, y);
            ds_get_num_block(first + j, n, ds_current, o->g1, g1);
            ds_get_num_block(first + j, n, ds_current, o->g2, g2);
            for (int k = 0; k < n; k++) {
                if (is_missing(y[k])) continue;
                if (!o->missing && (is_missing(g1[k]) || is_missing(g2[k]))) {
                    y[k] = MISSING_DOT;
                    continue;
                }
                const double v1 = g1[k] - (double)TAB_DIRECT_LOW, v2 = g2[k] - (double)TAB_DIRECT_LOW;
                if (!(v1 >= 0 && v1 < (double)TAB_DIRECT_SIZE && v2 >= 0 && v2 < (double)TAB_DIRECT_SIZE) ||
                    (double)(int)v1 != v1 || (double)(int)v2 != v2) {
                    other = true;
                    break;
                }
                const int u1 = (int)v1, u2 = (int)v2;
                pr->row[j + k] = (uint16_t)u1;
                pr->col[j + k] = (uint16_t)u2;
                if (!q.first1[(size_t)u1]) q.first1[(size_t)u1] = first + j + k;
                if (!q.first2[(size_t)u2]) q.first2[(size_t)u2] = first + j + k;
            }
        }
    });
    if (other) return -1;
    if (int rc = poll_steps(m)) return rc;
    // Each tally takes its values in order of their first kept observation.
    tab_tally t1 = *gc->g1, t2 = *gc->g2;
    for (int v = 0; v < 2; v++) {
        std::vector<std::pair<int64_t, int>> seen;
        for (int u = 0; u < TAB_DIRECT_SIZE; u++)
            for (const pair_part& q : part) {
                const int64_t f = v ? q.first2[(size_t)u] : q.first1[(size_t)u];
                if (f) {
                    seen.push_back({f, u});
                    break;
                }
            }
        if (seen.size() > (size_t)TAB_GROUPS_MAX) return -1;
        std::sort(seen.begin(), seen.end());
        for (const auto& [obs, u] : seen) tab_tally_number(v ? &t2 : &t1, obs, (double)(u + TAB_DIRECT_LOW));
    }
    // The slots become tally indices, and each part notes the cells it met.
    const int32_t* d1 = t1.direct.data();
    const int32_t* d2 = t2.direct.data();
    run_parts(parts, [&](int p) {
        pair_part& q = part[(size_t)p];
        q.met.assign((size_t)TAB_GROUPS_MAX * TAB_GROUPS_MAX, 0);
        int64_t lo, hi;
        range(p, &lo, &hi);
        for (int64_t j = lo; j < hi; j++) {
            if (is_missing(pr->y[j])) continue;
            const int a = d1[pr->row[j]] - 1, c = d2[pr->col[j]] - 1;
            pr->row[j] = (uint16_t)a;
            pr->col[j] = (uint16_t)c;
            q.met[(size_t)a * TAB_GROUPS_MAX + c] = 1;
        }
    });
    std::vector<uint8_t>& met = part[0].met;
    for (size_t p = 1; p < part.size(); p++)
        for (size_t i = 0; i < met.size(); i++) met[i] |= part[p].met[i];
    const int npairs = (int)std::count(met.begin(), met.end(), 1);
    if (npairs > TAB_GROUPS_MAX) return -1;
    for (size_t i = 0; i < met.size(); i++)
        if (met[i]) gc->pair_of[i] = 1;
    gc->npairs = npairs;
    *gc->g1 = std::move(t1);
    *gc->g2 = std::move(t2);
    for (int64_t j = 0; j < m; j++) {
        const double x = pr->y[j];
        if (is_missing(x)) continue;
        group_acc& g = cell[(size_t)pr->row[j] * TAB_GROUPS_MAX + pr->col[j]];
        g.count++;
        g.wx.add(x);
        g.wx2 += x * x;
    }
    return poll_steps(m);
}

// Pass 1 of the two-way summary over the observations of pair_sums: the
// squared deviations of the cells, the total, the rows and the columns, each
// kind summed over the kept observations in their order on a thread of its
// own (four kinds, so four threads at most); the Break code.
template <typename C>
int pair_deviations(const pair_rows* pr, std::vector<group_acc>& cell, std::vector<group_acc>& rm,
                    std::vector<group_acc>& cm, const std::vector<C>& cc, const std::vector<C>& rc_,
                    const std::vector<C>& cc2, const C& ct, ksum* tss)
{
    auto cells = [&]() {
        for (int64_t j = 0; j < pr->n; j++) {
            if (is_missing(pr->y[j])) continue;
            const size_t i = (size_t)pr->row[j] * TAB_GROUPS_MAX + pr->col[j];
            if (!cc[i].ok) continue;
            const double d = pr->y[j] - cc[i].mean;
            cell[i].ssd.add(d * d);
        }
    };
    auto total = [&]() {
        if (!ct.ok) return;
        ksum t = *tss;
        for (int64_t j = 0; j < pr->n; j++) {
            if (is_missing(pr->y[j])) continue;
            const double d = pr->y[j] - ct.mean;
            t.add(d * d);
        }
        *tss = t;
    };
    auto margins = [&](const uint16_t* at, std::vector<group_acc>& acc, const std::vector<C>& centre) {
        for (int64_t j = 0; j < pr->n; j++) {
            if (is_missing(pr->y[j])) continue;
            const C& m = centre[at[j]];
            if (!m.ok) continue;
            const double d = pr->y[j] - m.mean;
            acc[at[j]].ssd.add(d * d);
        }
    };
    const int hw = plat_usable_processor_count();
    const int parts = pr->n < GROUP_PART_MIN ? 1 : std::max(1, std::min(4, hw));
    std::atomic<int> next{0};
    run_parts(parts, [&](int) {
        for (int k; (k = next.fetch_add(1)) < 4;) {
            if (k == 0) cells();
            else if (k == 1) total();
            else if (k == 2) margins(pr->row, rm, rc_);
            else margins(pr->col, cm, cc2);
        }
    });
    return poll_steps(pr->n);
}

}  // namespace

int tab_summary(parse_ctx* ctx, const tab_summary_opts* o, int* cleared)
{
    const int wkind = tab_weight_kind(ctx);
    const int64_t first = ctx->first_obs, last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    std::unique_ptr<summary_block> b(new summary_block);
    // Runs fn(block) over the blocks of the in range; the first nonzero code stops.
    auto blocks = [&](auto fn) -> int {
        for (int64_t start = first; start <= last; start += TAB_BLOCK) {
            b->first = start;
            b->n = (int)std::min<int64_t>(TAB_BLOCK, last - start + 1);
            if (int rc = summary_read(ctx, o, wkind, b.get())) return rc;
            if (int rc = fn()) return rc;
        }
        return 0;
    };
    // The mean weight of the sample (w' = w / mean weight).
    double mean_w = 1;
    int rc = 0;
    if (wkind) {
        ksum sw;
        int64_t cnt = 0;
        rc = blocks([&]() {
            for (int k = 0; k < b->n; k++)
                if (b->w[k] > 0) {
                    sw.add(b->w[k]);
                    cnt++;
                }
            return 0;
        });
        if (rc) return rc;
        if (cnt) mean_w = sw.value() / (double)cnt;
    }
    // Groups: the tally of each grouping variable, then their pairs.
    tab_tally g1, g2;
    tab_tally_init(&g1, o->g1, TAB_GROUPS_MAX);
    if (o->g2) tab_tally_init(&g2, o->g2, TAB_GROUPS_MAX);
    group_cells cells = {&g1, o->g2 ? &g2 : nullptr, {}, 0};
    if (o->g2) cells.pair_of.assign((size_t)TAB_GROUPS_MAX * TAB_GROUPS_MAX, 0);
    // Accumulators by group index (g1 index * TAB_GROUPS_MAX + g2 index),
    // row margins, column margins and the total.
    std::vector<group_acc> cell((size_t)TAB_GROUPS_MAX * (o->g2 ? TAB_GROUPS_MAX : 1));
    std::vector<group_acc> rm(o->g2 ? TAB_GROUPS_MAX : 0), cm(o->g2 ? TAB_GROUPS_MAX : 0);
    group_acc tot;
    // Pass 0: counts, weights and weighted sums of the cells. Without weights
    // w' is 1, so w' x is x and the weight sum is the count, which the sum
    // of ones holds exactly; the sums are those of the weighted rule.
    // One grouping variable without weights: pass 0 keeps the cell of every
    // observation (index + 1, 0 left out), so pass 1 reads the response only.
    const bool keep_cells = !wkind && !o->g2 && last >= first;
    std::vector<uint16_t> cell_at;
    if (keep_cells) cell_at.assign((size_t)(last - first + 1), 0);
    auto sums = [&](auto weighted) {
        return blocks([&]() {
            for (int k = 0; k < b->n; k++) {
                if (b->w[k] == 0) continue;
                int a, c = 0;
                const int idx = cell_of(&cells, b.get(), k, &a, &c);
                if (idx < 0) return -idx;
                if (keep_cells) cell_at[(size_t)(b->first - first + k)] = (uint16_t)(idx + 1);
                const double x = b->y[k];
                group_acc& g = cell[(size_t)idx];
                g.count++;
                if (weighted) {
                    const double w = b->w[k] / mean_w;
                    g.w.add(w);
                    g.wx.add(w * x);
                    g.wx2 += w * x * x;
                    g.raw += b->w[k];
                } else {
                    g.wx.add(x);
                    g.wx2 += x * x;
                }
            }
            return 0;
        });
    };
    // One numeric grouping variable of small integers without weights or
    // condition: the sums run by group.
    grouped gr;
    bool by_group = false;
    if (keep_cells && !ctx->if_given && !g1.is_str) {
        rc = grouped_sums(o, first, last, &g1, cell_at, cell, &gr);
        if (rc > 0) return rc;
        by_group = rc == 0;
        rc = 0;
    }
    // Two numeric grouping variables without weights or condition: the kept
    // observations are read once on several threads and the sums of each
    // kind run on threads of their own.
    pair_rows pr;
    bool by_pair = false;
    if (!wkind && o->g2 && !ctx->if_given && !g1.is_str && !g2.is_str && last >= first) {
        rc = pair_sums(o, first, last, &cells, cell, &pr);
        if (rc > 0) return rc;
        by_pair = rc == 0;
        rc = 0;
    }
    if (!by_group && !by_pair) rc = wkind ? sums(std::true_type()) : sums(std::false_type());
    if (!rc && !wkind)
        for (group_acc& g : cell)
            if (g.count) {
                g.w.s = (double)g.count;
                g.w.e = 0;
            }
    if (!rc) {
        // The margins and the total are summed from the cells.
        const int n1 = (int)g1.reps.size(), n2 = o->g2 ? (int)g2.reps.size() : 1;
        for (int a = 0; a < n1; a++)
            for (int c = 0; c < n2; c++) {
                const group_acc& g = cell[(size_t)a * (o->g2 ? TAB_GROUPS_MAX : 1) + c];
                if (!g.count) continue;
                group_acc* to[3] = {&tot, o->g2 ? &rm[(size_t)a] : nullptr, o->g2 ? &cm[(size_t)c] : nullptr};
                for (group_acc* t : to) {
                    if (!t) continue;
                    t->count += g.count;
                    t->w.add(g.w.s);
                    t->w.add(g.w.e);
                    t->wx.add(g.wx.s);
                    t->wx.add(g.wx.e);
                    t->wx2 += g.wx2;
                    t->raw += g.raw;
                }
            }
    }
    // Pass 1: squared deviations, each around its own group's mean. The
    // means are fixed once pass 0 is done, so they are taken once per group.
    struct centre {
        double mean;
        bool ok;  // the group has a positive weight
    };
    auto centre_of = [](const group_acc& g) { return centre{g.w.value() > 0 ? g.mean() : 0.0, g.w.value() > 0}; };
    std::vector<centre> cc(cell.size()), rc_(rm.size()), cc2(cm.size());
    if (!rc) {
        for (size_t i = 0; i < cell.size(); i++)
            if (cell[i].count) cc[i] = centre_of(cell[i]);
        for (size_t i = 0; i < rm.size(); i++) rc_[i] = centre_of(rm[i]);
        for (size_t i = 0; i < cm.size(); i++) cc2[i] = centre_of(cm[i]);
    }
    const centre ct = centre_of(tot);
    auto deviations = [&](auto weighted) {
        return blocks([&]() {
            // The total's sum runs in a local over the block, off memory.
            ksum tss = tot.ssd;
            int r = 0;
            for (int k = 0; k < b->n; k++) {
                if (b->w[k] == 0) continue;
                int a, c = 0;
                const int idx = cell_of(&cells, b.get(), k, &a, &c);
                if (idx < 0) {
                    r = -idx;
                    break;
                }
                const double x = b->y[k];
                const double w = weighted ? b->w[k] / mean_w : 1.0;
                auto add = [&](ksum& sum, const centre& m) {
                    if (!m.ok) return;
                    const double d = x - m.mean;
                    if (weighted) sum.add(w * d * d);
                    else sum.add(d * d);
                };
                add(cell[(size_t)idx].ssd, cc[(size_t)idx]);
                add(tss, ct);
                if (o->g2) {
                    add(rm[(size_t)a].ssd, rc_[(size_t)a]);
                    add(cm[(size_t)c].ssd, cc2[(size_t)c]);
                }
            }
            tot.ssd = tss;
            return r;
        });
    };
    auto kept_deviations = [&]() -> int {
        for (int64_t start = first; start <= last; start += TAB_BLOCK) {
            const int n = (int)std::min<int64_t>(TAB_BLOCK, last - start + 1);
            ds_get_num_block(start, n, ds_current, o->resp, b->y);
            if (int r = poll_steps(n)) return r;
            const uint16_t* at = cell_at.data() + (start - first);
            ksum tss = tot.ssd;
            for (int k = 0; k < n; k++) {
                if (!at[k]) continue;
                const int idx = at[k] - 1;
                const double x = b->y[k];
                if (cc[(size_t)idx].ok) {
                    const double d = x - cc[(size_t)idx].mean;
                    cell[(size_t)idx].ssd.add(d * d);
                }
                if (ct.ok) {
                    const double d = x - ct.mean;
                    tss.add(d * d);
                }
            }
            tot.ssd = tss;
        }
        return 0;
    };
    if (!rc && by_group) rc = grouped_deviations(&gr, cell, cc, ct, &tot.ssd);
    else if (!rc && by_pair) rc = pair_deviations(&pr, cell, rm, cm, cc, rc_, cc2, ct, &tot.ssd);
    else if (!rc) rc = keep_cells ? kept_deviations() : wkind ? deviations(std::true_type()) : deviations(std::false_type());
    if (rc) return rc;
    const int n1 = (int)g1.reps.size(), n2 = o->g2 ? (int)g2.reps.size() : 1;
    // Cells compacted to n1 x n2, margins to n1 and n2.
    std::vector<group_acc> packed((size_t)n1 * n2);
    for (int a = 0; a < n1; a++)
        for (int c = 0; c < n2; c++) packed[(size_t)a * n2 + c] = cell[(size_t)a * (o->g2 ? TAB_GROUPS_MAX : 1) + c];
    cell.swap(packed);
    rm.resize(o->g2 ? (size_t)n1 : 0);
    cm.resize(o->g2 ? (size_t)n2 : 0);
    res_clear_r_all();
    *cleared = 1;
    if (n1 == 0) return tab_text("no observations\n");
    std::vector<group_stat> cst(cell.size()), rst(rm.size()), cst2(cm.size());
    for (size_t i = 0; i < cell.size(); i++) cst[i] = finish(cell[i], wkind);
    for (size_t i = 0; i < rm.size(); i++) rst[i] = finish(rm[i], wkind);
    for (size_t i = 0; i < cm.size(); i++) cst2[i] = finish(cm[i], wkind);
    const group_stat total = finish(tot, wkind);
    std::vector<int> ord1, ord2;
    tab_sort_values(&g1, ord1);
    ord1.resize((size_t)n1);
    if (!o->g2) {
        if (o->tabulate && out_threshold < 3 && (rc = oneway_table(o, g1, ord1, cst, total))) return rc;
        if (!(o->anova || o->bonferroni || o->scheffe || o->sidak)) return 0;
        std::vector<tab_group_stat> groups;
        for (int i : ord1) groups.push_back({cst[(size_t)i].mean, cst[(size_t)i].ss, cst[(size_t)i].n, i});
        return oneway_anova_table(o, &g1, groups, total.ss, total.n);
    }
    tab_sort_values(&g2, ord2);
    ord2.resize((size_t)n2);
    if (o->tabulate && out_threshold < 3) rc = twoway_table(o, g1, g2, ord1, ord2, cst, rst, cst2, total);
    return rc;
}
