// Options of the built-in ML estimators and the "probit" state record.
#include "kernel/estimation/ml.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/system/settings.h"

namespace {

const char kRecordName[] = "probit";
const char kDefaultCrittype[] = "log likelihood";

constexpr double kTolDefault = 1e-4;
constexpr double kLtolDefault = 0;
constexpr double kNrtolDefault = 1e-5;
constexpr double kTolMax = 0.1;
constexpr int kCrittypeRead = 512;  // a longer crittype() argument is refused by the reader

// Reads one number option; 1 when given (value in *out), 0 when absent.
int read_number(const char* name, int min, double* out)
{
    return parse_opt_numbers(&g_tok, &g_parse, name, min, out, 1, 1) == 1 ? 1 : 0;
}

// offset(varname): one existing variable. 0 and *var = 0 when absent;
// a list of other than one variable leaves the option to be reported as
// incorrectly specified.
int read_offset(int min, int32_t* var)
{
    *var = 0;
    if (!parse_opt_find(&g_tok, &g_parse, "offset", min, 1)) return 0;
    const int at = parse_opt_last - 1;
    int32_t found[2] = {0, 0};
    int count = 0;
    const int rc = parse_newvarnames(&g_tok, found, &count, 1);
    if (rc) return rc;
    if (count != 1) {
        g_parse.opt_marks[at] = OPT_MATCHED;
        return 0;
    }
    *var = found[0];
    return 0;
}

}  // namespace

void ml_opts_init(ml_opts* opts)
{
    std::memset(opts, 0, sizeof *opts);
    opts->ll = MISSING_DOT;
    opts->ll_0 = MISSING_DOT;
    opts->depvar_mean = MISSING_DOT;
    opts->depvar_sd = MISSING_DOT;
    opts->tolerance = kTolDefault;
    opts->ltolerance = kLtolDefault;
    opts->nrtolerance = kNrtolDefault;
    opts->maxiter = g_set.maxiter;
    std::strcpy(opts->crittype, kDefaultCrittype);
}

int ml_tolerance_check(const char* name, double value, uint8_t* given)
{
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

int ml_opts_parse(ml_opts* opts, int offset_min)
{
    int rc;
    opts->maxiter = parse_opt_int(&g_tok, &g_parse, "iterate", 4, g_set.maxiter);
    if ((rc = parse_check_int_range(opts->maxiter, "iterate", ML_MAXITER_LIMIT, 0))) return rc;

    double v = 0;
    opts->tolerance = kTolDefault;
    opts->tolerance_given = 0;
    if (read_number("tolerance", 3, &v)) {
        if ((rc = ml_tolerance_check("tolerance", v, &opts->tolerance_given))) return rc;
        opts->tolerance = v;
    }
    opts->ltolerance = kLtolDefault;
    opts->ltolerance_given = 0;
    if (read_number("ltolerance", 4, &v)) {
        if ((rc = ml_tolerance_check("ltolerance", v, &opts->ltolerance_given))) return rc;
        opts->ltolerance = v;
    }
    opts->nrtolerance = kNrtolDefault;
    if (parse_opt_find(&g_tok, &g_parse, "nonrtolerance", 7, 0)) {
        opts->nrtolerance = -1;
    } else if (read_number("nrtolerance", 5, &v)) {
        if ((rc = ml_tolerance_check("nrtolerance", v, nullptr))) return rc;
        opts->nrtolerance = v;
    }

    opts->trace = parse_opt_find(&g_tok, &g_parse, "trace", 2, 0) ? 1 : 0;
    opts->log = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "log", 2, opts->log);
    if (opts->trace) opts->log = 1;

    opts->offset = 0;
    if (offset_min > 0 && (rc = read_offset(offset_min, &opts->offset))) return rc;

    // crittype(): cut to the label's length; empty means the default label.
    std::strcpy(opts->crittype, kDefaultCrittype);
    opts->crittype_given = 0;
    char text[kCrittypeRead];
    // No work block: the scratch stack has printed its message.
    if (!parse_opt_text_short(8, "crittype", &g_tok, &g_parse, text, sizeof text)) return 9701;
    if (parse_opt_last && text[0]) {
        std::snprintf(opts->crittype, sizeof opts->crittype, "%.*s", (int)ML_CRITTYPE_MAX, text);
        opts->crittype_given = 1;
    }
    return 0;
}

void ml_crittype_robust(char* crittype, int robust)
{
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
    if (!data || nobj_head(data)->size < (int32_t)sizeof *opts) return false;
    std::memcpy(opts, data, sizeof *opts);
    return true;
}
