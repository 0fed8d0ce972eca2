// Defaults and checks of the options of the built-in ML estimators, and the
// "probit" state record.
#include "kernel/estimation/ml.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// Prepares the option record of an estimator, checks user tolerances, and keeps a byte copy of the
// record as a named object so that a later call can read it back. Saving first removes every
// earlier record of that name and kind, so a load finds the latest one.
const char kRecordName[] = "probit";

constexpr double kTolMax = 0.1;

}  // namespace

void ml_opts_init(ml_opts* opts)
{
    // Clearing comes first, so that fields not assigned below start at zero and the missing-value
    // marks survive.
    std::memset(opts, 0, sizeof *opts);
    opts->ll = MISSING_DOT;
    opts->ll_0 = MISSING_DOT;
    opts->depvar_mean = MISSING_DOT;
    opts->depvar_sd = MISSING_DOT;
    opts->tolerance = ML_TOLERANCE_DEFAULT;
    opts->ltolerance = ML_LTOLERANCE_DEFAULT;
    opts->nrtolerance = ML_NRTOLERANCE_DEFAULT;
    opts->maxiter = g_set.maxiter;
    std::strcpy(opts->crittype, ML_CRITTYPE_DEFAULT);
}

int ml_tolerance_check(const char* name, double value, uint8_t* given)
{
    // Both ends are allowed: 0 and 0.1 pass, 0.2 is refused. given is optional and is set only on
    // acceptance.
    if (value < 0 || value > kTolMax) {
        out_msg_class = OUT_ERROR;
        out_print_text(name);
        out_print_text(" must be between ");
        out_print_text("0");
        out_print_text(" and ");
        out_print_text(".1\n");
        return RC_SYNTAX;
    }
    if (given) *given = 1;
    return 0;
}

void ml_crittype_robust(char* crittype, int robust)
{
    // The buffer needs at least 21 bytes for this text. Without robust the present label stays.
    if (robust) std::strcpy(crittype, "log pseudolikelihood");
}

int ml_record_save(const ml_opts* opts)
{
    while (void* old = nobj_find_quiet(kRecordName, NK_EST_RESULT)) nobj_free(old);
    void* data = nobj_create_copy(kRecordName, NK_EST_RESULT, opts->n, (int)sizeof *opts, 3, -1,
                                  opts);
    return data ? 0 : RC_NO_MEMORY;
}

bool ml_record_load(ml_opts* opts)
{
    void* data = nobj_find_quiet(kRecordName, NK_EST_RESULT);
    // The size test keeps the copy inside the stored object. On false, *opts is unchanged.
    if (!data || nobj_head(data)->size < (int32_t)sizeof *opts) return false;
    std::memcpy(opts, data, sizeof *opts);
    return true;
}
