// _cluster and _clustermat: the internal commands through which the cluster
// ado-code reaches the measures and the clustering engines.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "stats/cluster/commands.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/measure.h"

namespace {

enum { CLU_NAME_BYTES = 33 };  // generate() and dmatrix() names: 32 characters and a NUL

// Linkage codes of the hierarchical engine.
enum { LINK_AVERAGE = 1, LINK_COMPLETE = 2, LINK_SINGLE = 3, LINK_MEDIAN = 4,
       LINK_WAVERAGE = 5, LINK_CENTROID = 6, LINK_WARDS = 7 };

struct method_word {
    const char* name;  // option word (case-sensitive)
    int min;           // minimum abbreviation
    int linkage;       // linkage code
};

// The hierarchical methods after single, in the order they are tested.
const method_word kLinkages[] = {
    {"complete", 8, LINK_COMPLETE}, {"average", 7, LINK_AVERAGE},  {"median", 6, LINK_MEDIAN},
    {"waverage", 8, LINK_WAVERAGE}, {"centroid", 8, LINK_CENTROID}, {"wards", 5, LINK_WARDS},
};

// computemeasures: the measure against one comparison observation into a new
// double variable, kept only when the engine succeeds.
int compute_measures(int code, double larg)
{
    const int cmp = parse_opt_int(&g_tok, &g_parse, "compare", 7, 0);
    if (cmp == 0) return rc_message(RC_SYNTAX);
    char name[CLU_NAME_BYTES];
    if (!parse_opt_text(3, "generate", &g_tok, &g_parse, name, sizeof name, 1))
        return RC_NO_WORK_SPACE;
    if (!name[0]) return rc_message(RC_SYNTAX);
    const bool prop_obs = parse_opt_flag(&g_tok, &g_parse, "propvars", 5, 0) != 0;
    const bool prop_cmp = parse_opt_flag(&g_tok, &g_parse, "propcompares", 5, 0) != 0;
    int rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    // The comparison observation must exist: it is read for every measure.
    const int64_t nobs = ds_nobs();
    if (cmp < 1 || cmp > nobs) {
        parse_check_int_range(cmp, "compare()", (int)std::min<int64_t>(nobs, INT32_MAX), 1);
        return RC_SYNTAX;
    }
    if ((rc = var_add(name, ST_DOUBLE))) return rc;
    const int k = ds_nvars();
    if ((rc = cluster_measures(&g_parse, k, cmp, code, prop_cmp, prop_obs, larg))) return rc;
    // Commit the new variable; the engine's work above it is dropped.
    ds_note_vars_added(k);
    ds_note_data_changed();
    return g_break.pending;
}

}  // namespace

int clu_cmd_cluster(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if ((rc = poll_step())) return rc;
    int code = 0;
    double larg = 0;
    bool dissim = false;
    if ((rc = cluster_measure_parse(&code, &larg, true, true, &dissim))) return rc;

    const int k = parse_opt_int(&g_tok, ctx, "kmeans", 6, 0);
    if (k != 0) return cluster_kmeans(code, k, larg);
    if (parse_opt_flag(&g_tok, ctx, "single", 6, 0)) {
        if (parse_opt_flag(&g_tok, ctx, "forcelinkclus", 13, 0))
            return cluster_hier(code, LINK_SINGLE, nullptr, larg);
        return cluster_dendrogram(code, larg);
    }
    for (const method_word& m : kLinkages)
        if (parse_opt_flag(&g_tok, ctx, m.name, m.min, 0)) return cluster_hier(code, m.linkage, nullptr, larg);
    if (parse_opt_flag(&g_tok, ctx, "computemeasures", 11, 0)) return compute_measures(code, larg);
    return clu_error("missing a valid cluster method option", RC_SYNTAX);
}

int clu_cmd_clustermat(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if ((rc = poll_step())) return rc;
    char name[CLU_NAME_BYTES];
    if (!parse_opt_text(4, "dmatrix", &g_tok, ctx, name, sizeof name, 1)) return RC_NO_WORK_SPACE;
    if (!name[0]) return rc_message(RC_SYNTAX);
    static const method_word kSingle = {"single", 6, LINK_SINGLE};
    if (parse_opt_flag(&g_tok, ctx, kSingle.name, kSingle.min, 0))
        return cluster_hier(0, LINK_SINGLE, name, 0.0);
    for (const method_word& m : kLinkages)
        if (parse_opt_flag(&g_tok, ctx, m.name, m.min, 0)) return cluster_hier(0, m.linkage, name, 0.0);
    return clu_error("missing a valid clustermat method option", RC_SYNTAX);
}
