// The `_predict` / `predict` command: syntax, the statistics each class of
// estimation results admits, the offset, the preparation of coefficients,
// variance and regression state, the filling of the new variable, its label
// and the note of missing values.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/postest/predict.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/base/version.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/estimation/esample.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const int VERSION_OFFSET_DEFAULT = 600;  // the offset is applied by default from here on
// A limit in bytes; run adds one more for its constant() buffer.
const int NAME_ARG_BYTES = 33;
// Also the size of the buffer in read_equations, which both class groups share, so no other cap
// there may exceed it.
const int EQ_TEXT_BYTES = 256;       // outcome()/equation(), classes 4 and 7
const int EQ_TEXT_BYTES_MANOVA = 80; // the same, classes 9 and 11
const int OFFSET_TEXT_BYTES = 400;
const int EST_CODE_COX = 5;  // Cox regression: the default statistic is the relative hazard

// One statistic option.
struct stat_opt {
    const char* name;  // option word
    int min;           // minimum abbreviation
    int code;          // statistic code
};

// Two spellings of one statistic; both entries store the same code.
const stat_opt kXb[] = {{"index", 1, PRED_XB}, {"xb", 2, PRED_XB}};
const stat_opt kStdp = {"stdp", 4, PRED_STDP};
const stat_opt kResid = {"residuals", 1, PRED_RESID};
const stat_opt kStddp = {"stddp", 4, PRED_STDDP};
// The order decides between abbreviations: "rst" meets the minimum of both rstandard and rstudent,
// and the earlier entry, rstandard, takes it.
const stat_opt kRegRest[] = {{"stdf", 4, PRED_STDF},         {"stdr", 4, PRED_STDR},
                             {"rstandard", 3, PRED_RSTANDARD}, {"rstudent", 3, PRED_RSTUDENT},
                             {"cooksd", 1, PRED_COOKSD},     {"hat", 1, PRED_HAT}};

// Indexed directly by the PRED_* code, so the entries must keep the order of that enum, from
// PRED_XB (0) to PRED_STDDP (10). A new code needs its label at the same position, and the range
// check in run must then cover it.
const char* const kLabels[] = {"Linear prediction",      "Residuals",
                               "S.E. of the prediction", "S.E. of the residual",
                               "Leverage",               "Standardized residuals",
                               "Cook's D",               "Probability of positive outcome",
                               "Studentized residuals",  "S.E. of the forecast",
                               "S.E. of equation difference"};

// Reads one statistic option unless one was already found.
void read_stat(predict_request* req, const stat_opt& o)
{
    // The first statistic found wins. A second one is not looked for, so it stays among the unread
    // options when run reaches parse_opts_unused.
    if (req->stat_given) return;
    if (parse_opt_find(&g_tok, &g_parse, o.name, o.min, 0)) {
        req->stat = o.code;
        req->stat_given = 1;
    }
}

// Shared by the classes that admit both statistics. Quantile regression walks kXb by itself,
// because it does not offer stdp.
void read_xb_stdp(predict_request* req)
{
    for (const stat_opt& o : kXb) read_stat(req, o);
    read_stat(req, kStdp);
}

// The value word of a state record of the current results, or -1 when absent.
int record_count(const char* name)
{
    // The quiet lookup lets the caller decide what absence means; -1 keeps an absent record apart
    // from one whose value is 0.
    void* rec = nobj_find_quiet(name, NK_EST_RESULT);
    return rec ? nobj_head(rec)->value : -1;
}

int lookup_var(const char* name, int* var)
{
    const int v = var_lookup_cur(!g_set.varabbrev, name, 1);
    // A negative result is a return code with its sign turned, so -198 is passed on as 198.
    // Variable numbers start at 1.
    if (v <= 0) return -v;
    *var = v;
    return 0;
}

// The offset variable named by e(offset) (or e(offset#) of the chosen
// equation), an exposure when written ln(name).
int read_offset(predict_request* req)
{
    // Only the default depends on the version: below 600 the offset is left out unless the option
    // asks for it, from 600 on it is applied unless the option turns it off.
    const int on = parse_opt_flag(&g_tok, &g_parse, "offset", 3,
                                  kern_version >= VERSION_OFFSET_DEFAULT ? 1 : 0);
    if (!on) return 0;
    char buf[OFFSET_TEXT_BYTES];
    // The name without a number is tried first, and the numbered one only when that is empty.
    std::string text = res_e_macro_text("offset", (int)sizeof buf, buf);
    if (text.empty()) {
        char name[32];
        // eq1 counts from 0 and the names from 1, so eq1 = 1 reads "offset2". With no equation
        // chosen, or the base outcome, the number is 1.
        std::snprintf(name, sizeof name, "offset%d", req->eq1 >= 0 && req->eq1 != PRED_EQ_BASE ? req->eq1 + 1 : 1);
        text = res_e_macro_text(name, (int)sizeof buf, buf);
    }
    auto trim = [](std::string t) {
        const size_t a = t.find_first_not_of(' ');
        if (a == std::string::npos) return std::string();
        const size_t b = t.find_last_not_of(' ');
        return t.substr(a, b - a + 1);
    };
    text = trim(text);
    if (text.empty()) return 0;
    // "ln(time)" becomes the variable time with offset_is_log set. Text after the closing
    // parenthesis is dropped, and without one the whole rest is taken as the name.
    if (text.compare(0, 3, "ln(") == 0) {
        std::string inner = text.substr(3);
        const size_t close = inner.find(')');
        if (close != std::string::npos) inner = inner.substr(0, close);
        text = trim(inner);
        req->offset_is_log = 1;
    }
    return lookup_var(text.c_str(), &req->offset_var);
}

// True when the internal coefficient vector "_b" exists.
bool have_internal_b()
{
    // mat_lookup searches the kind held in this global, so it is switched to the estimation
    // results and put back at once, whether or not the matrix is found. Returning before the
    // restore would leave later lookups in the wrong kind.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool found = mat_lookup("_b", &h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

std::string trim_blanks(const std::string& t)
{
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    const size_t b = t.find_last_not_of(' ');
    return t.substr(a, b - a + 1);
}

// One equation reference of the manova classes against "_bn": #n, or an
// equation name. -1 when not found.
int manova_eq(matrix_stripe* bn, const std::string& ref, bool first)
{
    // Returns a 0-based equation: "#2" gives 1 when the stripe has at least two equations. A
    // reference that fails as a number is still tried as an equation name, with its "#" in place.
    std::string t = trim_blanks(ref);
    if (!t.empty() && t[0] == '#') {
        std::string num = t.substr(1);
        // Blanks between "#" and the number are accepted in the first reference only; in the
        // second they make the digit test fail.
        if (first) num = trim_blanks(num);
        size_t i = (!num.empty() && (num[0] == '+' || num[0] == '-')) ? 1 : 0;
        bool digits = i < num.size();
        for (size_t j = i; j < num.size(); j++)
            if (num[j] < '0' || num[j] > '9') digits = false;
        // At most 8 characters, sign included, so atoi cannot overflow an int.
        if (digits && num.size() < 9) {
            const int n = std::atoi(num.c_str());
            if (n >= 1 && n <= bn->nel) return n - 1;
        }
    }
    // The lookup numbers equations from 1, hence the test against 1 and the subtraction below.
    int number = 0;
    if (stripe_eq_lookup(bn, nullptr, &number, t.c_str(), 1) != 0 || number < 1) return -1;
    return number - 1;
}

// The statistics and equations of the classes with several equations:
// multinomial logit (4), posted results with equations (7), manova (9, 11).
int read_equations(predict_request* req, int cls)
{
    const bool manova = cls == EST_CLASS_MANOVA10 || cls == EST_CLASS_MANOVA;
    if (manova) read_stat(req, kResid);
    // Must be read before the comma test, which depends on the statistic being known.
    read_stat(req, kStddp);
    const int cap = manova ? EQ_TEXT_BYTES_MANOVA : EQ_TEXT_BYTES;
    char buf[EQ_TEXT_BYTES];
    parse_opt_text_short(1, "outcome", &g_tok, &g_parse, buf, cap);
    if (!buf[0]) parse_opt_text_short(1, "equation", &g_tok, &g_parse, buf, cap);
    // With neither outcome() nor equation() the first equation is used.
    std::string text = buf[0] ? buf : "#1";
    const size_t comma = text.find(',');
    // A comma and stddp must come together: "#1,#2" is refused for any other statistic, and a
    // single equation is refused for stddp.
    if ((comma != std::string::npos) != (req->stat == PRED_STDDP)) return rc_message(198);
    const std::string parts[2] = {text.substr(0, comma),
                                  comma == std::string::npos ? std::string() : text.substr(comma + 1)};
    matrix_stripe* bn = stripe_find(STRIPE_EST, "_bn");
    if (manova && !bn) return rc_message(RC_NO_ESTIMATES);
    const int nparts = comma == std::string::npos ? 1 : 2;
    for (int p = 0; p < nparts; p++) {
        // Both branches give a 0-based index, negative when nothing matches. The manova classes
        // search the "_bn" stripe, the others use res_coef_index.
        const int eq = manova ? manova_eq(bn, parts[p], p == 0) : res_coef_index(parts[p].c_str());
        if (eq < 0) return rc_equation_not_found(trim_blanks(parts[p]).c_str());
        (p == 0 ? req->eq1 : req->eq2) = eq;
    }
    if (manova) {
        // The record's count replaces the number of column names set in run; when the record is
        // absent, that earlier count stays.
        const int k = record_count(cls == EST_CLASS_MANOVA ? "zmanova" : "manova");
        if (k >= 0) req->k = k;
        // The chosen equation's dependent variable, for residuals.
        char eqname[STRIPE_NAME_BYTES] = "";
        // In these classes an equation bears the name of its dependent variable, so the name is
        // looked up as a variable. This happens for every statistic, so a dependent variable no
        // longer in the data stops the linear prediction too.
        if (stripe_element_eqname(bn, req->eq1, eqname) || !eqname[0]) return rc_message(RC_NO_ESTIMATES);
        if (const int rc = lookup_var(eqname, &req->depvar)) return rc;
    } else if (cls == EST_CLASS_MLOGIT && !req->stat_given) {
        req->stat = PRED_PR;
    }
    return 0;
}

// Copies the internal "VCE" into req->V (stride matsize).
int copy_V(predict_request* req)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool found = mat_lookup("VCE", &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return rc_message(RC_NOT_VALID_AFTER);
    const int ms = g_set.matsize;
    // req->V holds matsize x matsize doubles, so a larger matrix would be written past its end.
    if (h.rows > ms || h.cols > ms) return rc_message(RC_MATSIZE);
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < h.cols; j++) req->V[(int64_t)i * ms + j] = mat_get(&h, i, j);
    return 0;
}

// The dependent variable and its operators from the "regress" record.
int depvar_from_record(predict_request* req, const regress_record* r)
{
    int rc = lookup_var(r->depvar, &req->depvar);
    if (rc) return rc;
    if (r->depvar_op[0]) {
        std::memset(&req->depvar_ops_record, 0, sizeof req->depvar_ops_record);
        if ((rc = tsop_parse(&req->depvar_ops_record, r->depvar_op))) return rc;
        // depvar_ops points into the request itself, so the request must not be copied while the
        // pointer is in use. It stays null when the parsed set is empty, which means a plain
        // variable.
        if (!tsop_rec_empty(&req->depvar_ops_record)) req->depvar_ops = &req->depvar_ops_record;
    }
    return 0;
}

// Step 9: which inputs the statistic needs, and the variance and regression state.
int prepare(predict_request* req, int cls, const regress_record* reg)
{
    const int st = req->stat;
    // Leverage depends only on the design row and the variance, not on the coefficients.
    req->need_b = st != PRED_HAT;
    req->need_y = st == PRED_RESID || st == PRED_RSTANDARD || st == PRED_COOKSD || st == PRED_RSTUDENT;
    req->need_V = st == PRED_STDP || st == PRED_STDR || st == PRED_STDF || st == PRED_STDDP ||
                  st == PRED_HAT || st == PRED_RSTANDARD || st == PRED_COOKSD || st == PRED_RSTUDENT;
    int rc;
    req->s = req->s2 = 1;
    if (req->need_V && (rc = copy_V(req))) return rc;
    const bool reg_class = cls == EST_CLASS_REGRESS || cls == EST_CLASS_ANOVA10 ||
                           cls == EST_CLASS_ANOVA_REG || cls == EST_CLASS_QREG;
    if (reg_class && reg) {
        // With weighted results, of the statistics that need the variance only stdp and hat are
        // allowed. Residuals do not need it and so pass this test.
        if (req->need_V && reg->weighted && st != PRED_STDP && st != PRED_HAT)
            return rc_message(RC_WEIGHTED);
        if (req->need_y && (rc = depvar_from_record(req, reg))) return rc;
        req->s2 = reg->mse;
        // Missing values lie at MISSING_DOT and above, so the range test keeps them, and negative
        // values, away from sqrt; s is then missing.
        req->s = (reg->mse >= 0 && reg->mse < MISSING_DOT) ? std::sqrt(reg->mse) : MISSING_DOT;
        req->k_params = reg->rank;
        // The division needs df_r above 1. With mse = 4 and df_r = 10, s2_jack is 4 * 10 / 9 =
        // 4.44; otherwise rstudent_ok stays 0.
        if (reg->df_r > 1) {
            req->rstudent_ok = 1;
            req->df_r_minus_1 = reg->df_r - 1.0;
            req->s2_jack = req->s2 * reg->df_r / (reg->df_r - 1.0);
        }
    } else if (est_kind_code == EST_CODE_REGRESS_ROBUST && req->need_y) {
        if (!reg) return rc_message(RC_NOT_VALID_AFTER);
        if ((rc = depvar_from_record(req, reg))) return rc;
    }
    // A statistic that needs the dependent variable without one to read.
    if (req->need_y && !req->depvar) return rc_message(RC_NOT_VALID_AFTER);
    return 0;
}

// Steps 3 to 8 and the computation; work blocks are in req.
int run(predict_request* req, int* var_out)
{
    parse_ctx* ctx = req->ctx;
    matrix_stripe* colnames = stripe_find(STRIPE_EST, "colnames");
    // A first count, which most branches below replace or reduce once the class is known.
    req->k = colnames ? colnames->nel : 0;
    char cname[NAME_ARG_BYTES + 1];
    parse_opt_text_short(3, "constant", &g_tok, ctx, cname, (int)sizeof cname);
    int rc;
    if (cname[0] && (rc = lookup_var(cname, &req->constant_var))) return rc;
    const int label = parse_opt_flag(&g_tok, ctx, "label", 3, 1);
    // The zeroed request would read as the first equation, so both are set to none before
    // read_equations and read_offset use them.
    req->eq1 = req->eq2 = PRED_EQ_NONE;

    const int cls = est_kind();
    if (cls == EST_CLASS_NONE) return rc_message(RC_NO_ESTIMATES);
    const regress_record* reg = nullptr;
    switch (cls) {
    case EST_CLASS_REGRESS:
    case EST_CLASS_ANOVA10:
    case EST_CLASS_ANOVA_REG:
        read_xb_stdp(req);
        read_stat(req, kResid);
        for (const stat_opt& o : kRegRest) read_stat(req, o);
        // Regression results always carry their record; results without
        // one cannot be scaled and are refused like quantile regression's.
        reg = est_regress();
        if (!reg) return rc_message(RC_NO_ESTIMATES);
        req->k = record_count("regress");
        break;
    case EST_CLASS_QREG:
        for (const stat_opt& o : kXb) read_stat(req, o);
        read_stat(req, kResid);
        reg = est_regress();
        if (!reg) return rc_message(RC_NO_ESTIMATES);
        req->k = record_count("regress");
        break;
    case EST_CLASS_POSTED:
        read_xb_stdp(req);
        break;
    case EST_CLASS_REGRESS2:
        read_xb_stdp(req);
        read_stat(req, kResid);
        reg = est_regress();
        break;
    case EST_CLASS_ML: {
        read_xb_stdp(req);
        ml_opts o;
        // Ancillary parameters come off the count: 5 column names with 2 of them ancillary leave k
        // = 3.
        if (ml_record_load(&o)) req->k -= o.n_aux;
        if (est_kind_code == ML_KIND_PROBIT || est_kind_code == ML_KIND_LOGIT) {
            if (!req->stat_given) req->stat = PRED_PR;
            req->asif = parse_opt_find(&g_tok, ctx, "asif", 1, 0) != 0;
            // rules is looked for only without asif and not for stdp; in the other cases it stays
            // unread.
            if (!req->asif && req->stat != PRED_STDP)
                req->use_rules = parse_opt_find(&g_tok, ctx, "rules", 2, 0) != 0;
            if ((rc = predict_load_rules(req))) return rc;
        } else if (est_kind_code == EST_CODE_COX && !req->stat_given) {
            req->stat = PRED_PR;
        }
        break;
    }
    default:
        // Classes with several equations.
        read_xb_stdp(req);
        if ((rc = read_equations(req, cls))) return rc;
        break;
    }
    // record_count gives -1 for an absent record, which must not go on as a count.
    if (req->k < 0) req->k = 0;
    // Comes after the switch because the numbered offset name depends on the equation chosen
    // there.
    if ((rc = read_offset(req))) return rc;
    // Has to follow the last option read; an option read after this point would already have been
    // counted as unused.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!have_internal_b()) return rc_message(RC_NOT_VALID_AFTER);
    if (ctx->nvars != 1) return rc_message(RC_TOO_MANY_VARS);
    const int var = ctx->vars[0];
    *var_out = var;
    // The work blocks for coefficients and design row hold matsize entries.
    if (req->k > g_set.matsize) return rc_message(RC_MATSIZE);
    req->label_stat = req->stat;
    if ((rc = prepare(req, cls, reg))) return rc;

    // The version-10 anova class reads its options like regression but is computed by
    // predict_multi, so it is absent from this list.
    const bool single = cls == EST_CLASS_REGRESS || cls == EST_CLASS_ML || cls == EST_CLASS_QREG ||
                        cls == EST_CLASS_POSTED || cls == EST_CLASS_REGRESS2 ||
                        cls == EST_CLASS_ANOVA_REG;
    rc = single ? predict_single(colnames, req, var) : predict_multi(cls, req, var);
    if (rc) return rc;

    dataset* ds = ds_current;
    const int64_t n = ds_nobs();
    // The computation fills only the in range; the rest is set to missing and counted here. With
    // 10 observations and in 3/5, this adds 7 to the count.
    for (int64_t i = 1; i <= n; i++) {
        if (i >= ctx->first_obs && i <= ctx->last_obs) continue;
        ds_put_num(MISSING_DOT, i, ds, var);
        req->n_missing++;
    }
    ds_note_var_changed(var);
    if (label && req->label_stat >= 0 && req->label_stat <= PRED_STDDP) {
        // Cox results share the code PRED_PR with the probabilities, so the label has to be chosen
        // by the kind of results.
        const char* text = req->label_stat == PRED_PR && est_kind_code == EST_CODE_COX
                               ? "Relative hazard"
                               : kLabels[req->label_stat];
        var_label_set(var, text);
    }
    cmd_note_missing_generated(req->n_missing);
    return 0;
}

}  // namespace

int est_cmd_predict(int)
{
    parse_ctx* ctx = &g_parse;
    // The name in the varlist is that of a variable to be created, not of one in the data.
    ctx->existing_vars = 0;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;

    const int ms = g_set.matsize;
    predict_request req;
    // The zeros serve as defaults: statistic PRED_XB, no offset, no constant variable, no
    // dependent variable and a missing count of 0.
    std::memset(&req, 0, sizeof req);
    req.ctx = ctx;
    req.V = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    // Each block is requested only if the one before it was obtained, so testing the last pointer
    // covers all four. Success and failure then share the frees below.
    req.x = req.V ? (double*)mem_alloc(sizeof(double) * (size_t)ms) : nullptr;
    req.b = req.x ? (double*)mem_alloc(sizeof(double) * (size_t)ms) : nullptr;
    req.rules = req.b ? (predict_rule*)mem_alloc(sizeof(predict_rule) * (size_t)ms) : nullptr;
    if (!req.rules) rc = rc_message(RC_OS_MEMORY);
    int var = 0;
    if (!rc) rc = run(&req, &var);
    mem_free(req.rules);
    mem_free(req.b);
    mem_free(req.x);
    mem_free(req.V);
    // A pending break takes the place of the error code. Returning here also leaves ds_kept_vars
    // as it was, so a failed command does not mark its new variable as kept.
    if (rc) return g_break.pending ? g_break.pending : rc;
    // The new variable survives the end of the command.
    if (ds_kept_vars < var) ds_kept_vars = var;
    return 0;
}
