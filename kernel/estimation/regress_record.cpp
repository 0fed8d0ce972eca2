// The regression option and state records, the 21 legacy _result() values
// and the return-code filter with which the built-in estimators end.
#include <cstring>

#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { REGRESS_TAG = 2 };  // first short tag of the "regress" record

}  // namespace

void est_legacy_clear()
{
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = MISSING_DOT;
}

void regress_opts_init(regress_opts* o)
{
    memset(o, 0, sizeof *o);
    o->dof = -1;
    o->constant = 1;
    o->bmat = g_set.bmat;
    o->rssmat = g_set.rssmat;
}

int est_regress_store(const regress_record* r, int k)
{
    nobj_free(nobj_find_quiet("regress", NK_EST_RESULT));
    regress_record copy = *r;
    copy.depvar[EST_REG_DEPVAR_BYTES - 1] = '\0';
    copy.depvar_op[EST_REG_DEPVAR_OP_BYTES - 1] = '\0';
    void* rec = nobj_create_copy("regress", NK_EST_RESULT, k, (int)sizeof copy, REGRESS_TAG, -1, &copy);
    return rec ? 0 : RC_NO_MEMORY;
}

bool est_vce_scale(double* scale)
{
    *scale = 1;
    const int cls = est_kind();
    if (cls != EST_CLASS_REGRESS && cls != EST_CLASS_ANOVA10 && cls != EST_CLASS_ANOVA_REG) return true;
    return est_regress_mse(scale);
}

int est_rc_filter(int rc)
{
    if (rc < 0) return RC_NO_OBS;
    if ((rc == RC_NO_OBS || rc == RC_FEW_OBS) && g_parse_run.by_state != PARSE_BY_NONE) return 0;
    return rc;
}
