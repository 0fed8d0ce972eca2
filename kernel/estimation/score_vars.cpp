// Score variables of the built-in estimators: the user's score() variables
// (one name, a stub, or a list of names), the temporary work variables used
// when only a robust variance is asked for, and the unweighting of saved
// scores after a weighted fit.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/robust.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

const char kWorkName[] = "_delete";           // name of kernel work variables
const int kScoreNameMax = 32;                 // longest name of a score option
const char kStubRefused[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
const int kStubMax = 7;                       // longest stub for up to 9 equations
const int kStubMaxMany = 6;                   // longest stub above 9 equations

int score_error()
{
    return rc_invalid("score()");
}

// Fills variable v with system missing; the Break code.
int fill_missing(int v)
{
    const int64_t n = ds_nobs();
    for (int64_t obs = 1; obs <= n; obs++) {
        if (int rc = poll_step()) return rc;
        ds_put_num(MISSING_DOT, obs, ds_current, v);
    }
    return 0;
}

// A new double variable by a user's name, all missing; its index or minus a code.
int add_named(const char* name)
{
    int rc = var_add(name, ST_DOUBLE);
    if (rc) return -rc;
    const int v = ds_nvars();
    rc = fill_missing(v);
    return rc ? -rc : v;
}

// A new double work variable, all missing; its index or minus a code.
int add_work()
{
    const uint8_t saved = var_unchecked;
    var_unchecked = 1;
    const int rc = var_add(kWorkName, ST_DOUBLE);
    var_unchecked = saved;
    if (rc) return -rc;
    const int v = ds_nvars();
    const int brc = fill_missing(v);
    g_robust.last_workvar = v;
    return brc ? -brc : v;
}

// Whether the cached work variable is still one of this command's work variables.
bool cached_work_usable()
{
    const int v = g_robust.last_workvar;
    return v > ds_kept_vars && v <= ds_nvars() && !std::strcmp(ds_current->names[v - 1], kWorkName) &&
           ds_current->types[v - 1] == ST_DOUBLE;
}

bool stub_chars_ok(const std::string& stub)
{
    if (stub.empty() || stub.size() > (size_t)kScoreNameMax) return false;
    if (!(std::isalpha((unsigned char)stub[0]) || stub[0] == '_')) return false;
    return stub.find_first_of(kStubRefused) == std::string::npos;
}

// The blank-separated words of a text.
std::vector<std::string> words_of(const char* text)
{
    std::vector<std::string> out;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t') p++;
        const char* b = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        if (p > b) out.emplace_back(b, p);
    }
    return out;
}

// Moves a temporary variable of the set-up behind the new score variables;
// the set-up's indexes and the variable list of ctx follow the move.
void move_last(parse_ctx* ctx, int32_t* var)
{
    const int k = ds_nvars();
    const int from = *var;
    if (from <= ds_kept_vars || from >= k) return;
    var_move(from, k, ctx->vars, ctx->nvars);
    for (int32_t* other : {&res_sample_weight, &res_sample_outcome, &res_sample_marker,
                           &g_robust.last_workvar})
        if (*other > from) (*other)--;
    *var = k;
}

}  // namespace

int score_var_named(const char* text)
{
    std::vector<std::string> w = words_of(text);
    if (w.empty()) return 0;
    // Several words are left to the name rules of variable creation.
    std::string nm = w[0];
    for (size_t i = 1; i < w.size(); i++) nm += " " + w[i];
    return add_named(nm.c_str());
}

int robust_score_workvar(robust_req* req, int reuse)
{
    if (req->score_var || !req->robust) return 0;
    if (!reuse && cached_work_usable()) {
        req->score_var = g_robust.last_workvar;
        return 0;
    }
    const int v = add_work();
    if (v < 0) return -v;
    req->score_var = v;
    return 0;
}

int robust_score_unweight(robust_req* req, parse_ctx* ctx)
{
    if (!req->score_given || !req->score_var || req->weight_var <= 0) return 0;
    if (!ctx->exp_given || !ctx->weight_prog) return 0;
    const int s = req->score_var;
    auto divide = [&](int64_t obs) {
        const double w = ds_get_num(obs, ds_current, req->weight_var);
        const double x = ds_get_num(obs, ds_current, s);
        if (x < MISSING_DOT && w < MISSING_DOT && w != 0) ds_put_num(x / w, obs, ds_current, s);
    };
    if (req->list_len > 0) {
        for (int32_t row = 1; row <= req->list_len; row++) {
            if (int rc = poll_step()) return rc;
            divide((int64_t)ds_get_num(row, ds_current, req->marker_var));
        }
        return 0;
    }
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t obs = std::max<int64_t>(ctx->first_obs, 1); obs <= last; obs++) {
        if (int rc = poll_step()) return rc;
        if (ds_get_num(obs, ds_current, req->marker_var) != 0) divide(obs);
    }
    return 0;
}

int score_vars_parse(parse_ctx* ctx, const char* text, int n, int first)
{
    tok_state ts;
    tok_begin(&ts, text);
    const std::string head = tok_next(&ts, PARSE_SEP_STD);
    const std::string second = tok_next(&ts, PARSE_SEP_STD);
    int rc;
    if (second == "*") {
        if (*tok_next(&ts, PARSE_SEP_STD)) return score_error();
        if (!stub_chars_ok(head)) return rc_name_error(head.c_str(), 1);
        if ((int)head.size() > (n > 9 ? kStubMaxMany : kStubMax)) return score_error();
        for (int i = 0; i < n; i++) {
            char name[kScoreNameMax + 16];
            std::snprintf(name, sizeof name, "%s%d", head.c_str(), first + i);
            if ((rc = add_named(name)) < 0) return -rc;
        }
    } else {
        const std::vector<std::string> names = words_of(text);
        if ((int)names.size() != n) return score_error();
        for (const std::string& nm : names)
            if ((rc = add_named(nm.c_str())) < 0) return -rc;
    }
    // The set-up's temporaries go behind the new variables, so that these
    // follow the kept-variable mark directly.
    move_last(ctx, &res_sample_weight);
    move_last(ctx, &res_sample_outcome);
    move_last(ctx, &res_sample_marker);
    return 0;
}

int score_vars_opt(parse_ctx* ctx, const char* text, int n, int make_work, int first, int* first_var)
{
    *first_var = 0;
    if (words_of(text ? text : "").empty()) {
        if (!make_work) return 0;
        const int k = ds_nvars();
        for (int i = 0; i < n; i++) {
            const int v = add_work();
            if (v < 0) return -v;
        }
        *first_var = k + 1;
        return 0;
    }
    *first_var = ds_kept_vars + 1;
    return score_vars_parse(ctx, text, n, first);
}
