// The hierarchical clustering run of _cluster and _clustermat: reads the
// output-variable options, builds the dissimilarity triangle from the data or
// from a matrix, agglomerates, and leaves the id, leaf order, merge number
// and height variables over the sample.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "stats/cluster/commands.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/hier.h"
#include "stats/cluster/measure.h"
#include "stats/cluster/slink.h"

namespace {

enum { VAR_NAME_BYTES = 33 };  // an output variable's name: 32 characters and a NUL

struct out_option {
    const char* name;  // option word, required whole
    const char* msg;   // message when it is absent
};

// Reads the named output-variable options in order; 0 or 198 after the
// first absent option's message.
int read_out_options(const out_option* opts, int count, char (*names)[VAR_NAME_BYTES])
{
    for (int i = 0; i < count; i++) {
        const int len = (int)std::strlen(opts[i].name);
        if (!parse_opt_text(len, opts[i].name, &g_tok, &g_parse, names[i], VAR_NAME_BYTES, 1))
            return RC_NO_WORK_SPACE;
        if (!names[i][0]) return clu_error(opts[i].msg, RC_SYNTAX);
    }
    return parse_opts_unused(&g_tok, &g_parse);
}

// The triangle from the lower triangle of a user matrix of n columns.
int load_matrix(const char* name, int n, double* tri)
{
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    int rc = mat_name_check(name, &h);
    if (rc) return rc;
    if (h.rows < h.cols || h.cols != n || n == 0) return rc_message(RC_CONFORM);
    for (int i = 2; i <= n; i++)
        for (int j = 1; j < i; j++) {
            if ((rc = poll_step_inner())) return rc;
            const double x = mat_get(&h, i - 1, j - 1);
            if (!(x < MISSING_DOT)) return rc_message(RC_MATRIX_MISSING);
            tri[clu_tri(i, j)] = x;
        }
    return 0;
}

// The values of the varlist at the sample observations, observation-major.
std::vector<double> gather_rows(const std::vector<int64_t>& sel)
{
    const int p = g_parse.nvars;
    std::vector<double> x(sel.size() * (size_t)p);
    for (size_t k = 0; k < sel.size(); k++)
        for (int t = 0; t < p; t++) x[k * p + t] = ds_get_num(sel[k], ds_current, g_parse.vars[t]);
    return x;
}

// Keeps the variables up to last; what lies above them is dropped.
void commit_outputs(int last)
{
    ds_note_vars_added(last);
    ds_note_data_changed();
}

// Selects the observations to cluster and sets the output variables var to
// missing in every observation; no observation selected is an error.
template <size_t N>
int select_and_clear(const int (&var)[N], std::vector<int64_t>* sel)
{
    int rc = clu_select(&g_parse, false, sel);
    if (rc) return rc;
    const int64_t nobs = ds_nobs();
    for (int64_t i = 1; i <= nobs; i++) {
        if ((rc = poll_step())) return rc;
        for (int v : var) ds_put_num(MISSING_DOT, i, ds_current, v);
    }
    if (sel->empty()) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    return 0;
}

}  // namespace

int cluster_dendrogram(int code, double larg)
{
    static const out_option kOpts[] = {
        {"idvar", "idvar() option required"},   {"ordvar", "ordvar() option required"},
        {"hgtvar", "hgtvar() option required"}, {"pivar", "pivar() option required"},
        {"lamvar", "lamvar() option required"},
    };
    char names[5][VAR_NAME_BYTES];
    int rc = read_out_options(kOpts, 5, names);
    if (rc) return rc;
    const int types[5] = {ST_LONG, ST_LONG, ST_DOUBLE, ST_LONG, ST_DOUBLE};
    int var[5];
    for (int c = 0; c < 5; c++) {
        if ((rc = var_add(names[c], types[c]))) return rc;
        var[c] = ds_nvars();
    }
    std::vector<int64_t> sel;
    if ((rc = select_and_clear(var, &sel))) return rc;
    const int n = (int)sel.size();
    const std::vector<double> x = gather_rows(sel);
    clu_slink r;
    if ((rc = clu_slink_run(x.data(), n, g_parse.nvars, code, larg, &r))) return rc;
    for (int s = 0; s < n; s++) {
        if ((rc = poll_step())) return rc;
        const int64_t o = sel[s];
        ds_put_num(s + 1, o, ds_current, var[0]);
        ds_put_num(r.order[s], o, ds_current, var[1]);
        ds_put_num(r.height[s], o, ds_current, var[2]);
        ds_put_num(r.pi[s], o, ds_current, var[3]);
        ds_put_num(r.lambda[s], o, ds_current, var[4]);
    }
    commit_outputs(var[4]);
    return g_break.pending;
}

int cluster_hier(int code, int linkage, const char* matname, double larg)
{
    static const out_option kOpts[] = {
        {"idvar", "idvar() option required"},
        {"ordvar", "ordvar() option required"},
        {"hgtvar", "hgtvar() option required"},
        {"phtvar", "phtvar() option required"},
    };
    char names[4][VAR_NAME_BYTES];
    int rc = read_out_options(kOpts, 4, names);
    if (rc) return rc;
    // Created in the order id, order, merge number, height.
    const int create[4] = {0, 1, 3, 2};
    const int types[4] = {ST_LONG, ST_LONG, ST_DOUBLE, ST_LONG};
    int var[4];
    for (int c : create) {
        if ((rc = var_add(names[c], types[c]))) return rc;
        var[c] = ds_nvars();
    }
    const int id_v = var[0], ord_v = var[1], hgt_v = var[2], pht_v = var[3];

    std::vector<int64_t> sel;
    if ((rc = select_and_clear(var, &sel))) return rc;
    const int n = (int)sel.size();
    // Every element but the unused first is written before it is read.
    std::unique_ptr<double[]> tri(new (std::nothrow) double[(size_t)clu_tri_size(n)]);
    if (!tri) return RC_NO_MEMORY;
    if (code) {
        const std::vector<double> x = gather_rows(sel);
        rc = clu_matrix_fill(x.data(), n, g_parse.nvars, code, larg, tri.get());
    } else {
        rc = load_matrix(matname, n, tri.get());
    }
    if (rc) return rc;
    clu_dendrogram d;
    if ((rc = clu_agglomerate(tri.get(), n, linkage, &d))) return rc;
    const bool similarity = clu_is_similarity(code);
    for (int s = 0; s < n; s++) {
        if ((rc = poll_step())) return rc;
        const int64_t o = sel[s];
        ds_put_num(s + 1, o, ds_current, id_v);
        ds_put_num(d.order[s], o, ds_current, ord_v);
        if (s == n - 1) continue;
        ds_put_num(similarity ? 1 - d.height[s] : d.height[s], o, ds_current, hgt_v);
        if (d.reversal) ds_put_num(d.step[s], o, ds_current, pht_v);
    }
    commit_outputs(hgt_v);
    return g_break.pending;
}
