// Factor-variable and time-series terms of expressions: 2.g, 1b.a#2o.b,
// c.x#3.g, L2.x, o.x. A term names one design column; its value at an
// observation is a level indicator, a product over an interaction's parts,
// or the operated variable's value, and 0 for an omitted or base term.
//
// The text is read by the stripe element reader (body mode, current rules),
// so a term in an expression accepts exactly what a coefficient name
// accepts. The term's canonical text (I2.g, I1.a#CO.x) is what the column
// lookup matches against a coefficient stripe.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/name_report.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv_services.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/expr/expr_hooks.h"

namespace {

// The name table a term is read against: the given one, or the variables
// the expression evaluator reads (the dataset's).
struct name_table {
    const char (*names)[33];  // entries of 33 bytes, or null: the evaluator's cells
    int count;                // entries
    const char* name(int var) const { return names ? names[var - 1] : expr_cells_now()->name(var); }
};

name_table table_or_data(const char (*names)[33], int count)
{
    if (names) return {names, count};
    return {nullptr, expr_cells_now()->count()};
}

// The 1-based index of a part's name (exact, else a unique abbreviation when
// abbreviations are allowed), or minus the code after its message.
int name_index(const char* name, const name_table& t)
{
    if (name_check(name, 1)) return -RC_SYNTAX;
    for (int v = 1; v <= t.count; ++v)
        if (std::strcmp(t.name(v), name) == 0) return v;
    int found = 0;
    if (g_set.varabbrev) {
        const size_t len = std::strlen(name);
        for (int v = 1; v <= t.count; ++v) {
            if (std::strncmp(t.name(v), name, len) != 0) continue;
            if (found) return -rc_phrase_message(name, RC_PH_AMBIGUOUS, RC_NOT_FOUND);
            found = v;
        }
    }
    return found ? found : -rc_variable_not_found(name);
}

int copy_part(const stripe_part& p, const name_table& t, char* op, int16_t* var)
{
    const int v = name_index(p.name, t);
    if (v < 0) return -v;
    std::snprintf(op, FV_OP_TEXT, "%s", p.op);
    *var = (int16_t)v;
    return 0;
}

const char* part_name(const name_table& t, int var)
{
    if (var < 1 || var > t.count) return "";
    return t.name(var);
}

// Appends text at *pos of buf (cap bytes); 1000 when the text and the
// closing NUL would not fit.
int put(char* buf, int cap, int* pos, const char* text)
{
    const int n = (int)std::strlen(text);
    if (*pos + n + 1 > cap) return RC_LIMIT;
    std::memcpy(buf + *pos, text, (size_t)n + 1);
    *pos += n;
    return 0;
}

}  // namespace

int fv_expr_term_parse(const char* text, const char (*names)[33], int count, fv_expr_term* t)
{
    std::memset(t, 0, sizeof *t);
    stripe_spec spec;
    int rc = stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, STRIPE_PARSE_BODY, 1, text);
    if (rc) return rc;
    const name_table nt = table_or_data(names, count);
    t->term_flag = spec.omitted;
    switch (spec.kind) {
    case STRIPE_PLAIN:
        t->kind = 0;
        t->ncont = 1;
        return copy_part(spec.vars[0], nt, t->cont_op[0], &t->cont_var[0]);
    case STRIPE_EMPTY:
        std::memset(t, 0, sizeof *t);
        return RC_LIMIT;
    case STRIPE_FACTOR:
        t->kind = 1;
        t->nfactor = 1;
        t->factor_level[0] = spec.factors[0].level;
        t->factor_flags[0][0] = spec.base[0] ? 1 : 0;
        t->factor_flags[0][1] = spec.factor_omitted[0];
        return copy_part(spec.factors[0], nt, t->factor_op[0], &t->factor_var[0]);
    case STRIPE_INTERACTION:
        t->kind = 2;
        t->nfactor = (uint8_t)spec.nfactors;
        t->ncont = (uint8_t)spec.nvars;
        for (int i = 0; i < spec.nfactors; ++i) {
            t->factor_level[i] = spec.factors[i].level;
            t->factor_flags[i][0] = spec.base[i] ? 1 : 0;
            t->factor_flags[i][1] = spec.factor_omitted[i];
            if ((rc = copy_part(spec.factors[i], nt, t->factor_op[i], &t->factor_var[i]))) return rc;
        }
        for (int i = 0; i < spec.nvars; ++i) {
            t->cont_flag[i] = spec.var_omitted[i];
            if ((rc = copy_part(spec.vars[i], nt, t->cont_op[i], &t->cont_var[i]))) return rc;
        }
        return 0;
    default:
        // A product (x*y) names no single column: an empty simple term.
        std::memset(t, 0, sizeof *t);
        return 0;
    }
}

double fv_expr_part_value(const char* op, int var, int64_t obs)
{
    if (var <= 0) return MISSING_DOT;
    double v;
    if (op && op[0]) v = g_expr_hooks.tsop_value ? g_expr_hooks.tsop_value(op, var, obs) : MISSING_DOT;
    else v = expr_cells_now()->num(obs, var);
    return is_missing(v) ? MISSING_DOT : v;
}

double fv_expr_term_value(const fv_expr_term* t, int64_t obs)
{
    switch (t->kind) {
    case 0: {
        const double v = fv_expr_part_value(t->cont_op[0], t->cont_var[0], obs);
        if (is_missing(v)) return MISSING_DOT;
        return t->term_flag ? 0 : v;
    }
    case 1: {
        const double v = fv_expr_part_value(t->factor_op[0], t->factor_var[0], obs);
        if (is_missing(v)) return MISSING_DOT;
        if (t->factor_flags[0][0] || t->term_flag) return 0;
        return v == (double)t->factor_level[0] ? 1 : 0;
    }
    case 2: {
        double r = t->term_flag ? 0 : 1;
        // Every factor part is read, so a missing value in a later part
        // still makes the term missing.
        for (int k = 0; k < t->nfactor; ++k) {
            const double v = fv_expr_part_value(t->factor_op[k], t->factor_var[k], obs);
            if (is_missing(v)) return MISSING_DOT;
            const double level = v < 0 ? -std::floor(-v) : std::floor(v);
            if (level != (double)t->factor_level[k]) r = 0;
        }
        for (int k = 0; k < t->ncont; ++k) {
            const double v = fv_expr_part_value(t->cont_op[k], t->cont_var[k], obs);
            if (is_missing(v)) return MISSING_DOT;
            if (r != 0) {
                r *= v;
                if (is_missing(r) || r != r) return MISSING_DOT;
            }
        }
        return r;
    }
    default:
        return MISSING_DOT;
    }
}

int fv_expr_cpart_text(char* buf, int cap, int* pos, const fv_expr_term* t,
                       const char (*names)[33], int count)
{
    const name_table nt = table_or_data(names, count);
    int rc = 0;
    if (t->term_flag) rc = put(buf, cap, pos, "O");
    if (!rc && t->cont_op[0][0]) {
        rc = put(buf, cap, pos, t->cont_op[0]);
        if (!rc) rc = put(buf, cap, pos, ".");
    } else if (!rc && t->term_flag) {
        rc = put(buf, cap, pos, ".");
    }
    if (!rc) rc = put(buf, cap, pos, part_name(nt, t->cont_var[0]));
    return rc;
}

int fv_expr_fpart_text(char* buf, int cap, int* pos, const fv_expr_term* t, int k, int omitted,
                       const char (*names)[33], int count)
{
    const name_table nt = table_or_data(names, count);
    char level[24];
    std::snprintf(level, sizeof level, "I%d", t->factor_level[k]);
    int rc = put(buf, cap, pos, level);
    if (!rc && t->factor_flags[k][0]) rc = put(buf, cap, pos, "B");
    else if (!rc && omitted) rc = put(buf, cap, pos, "O");
    if (!rc) rc = put(buf, cap, pos, t->factor_op[k]);
    if (!rc) rc = put(buf, cap, pos, ".");
    if (!rc) rc = put(buf, cap, pos, part_name(nt, t->factor_var[k]));
    return rc;
}

int fv_expr_iterm_text(char* buf, int cap, int* pos, const fv_expr_term* t,
                       const char (*names)[33], int count)
{
    const name_table nt = table_or_data(names, count);
    int rc = 0;
    for (int k = 0; k < t->nfactor && !rc; ++k) {
        if (k) rc = put(buf, cap, pos, "#");
        if (!rc) rc = fv_expr_fpart_text(buf, cap, pos, t, k, t->factor_flags[k][1], names, count);
    }
    for (int k = 0; k < t->ncont && !rc; ++k) {
        if (k || t->nfactor) rc = put(buf, cap, pos, "#");
        if (!rc) rc = put(buf, cap, pos, "C");
        if (!rc && t->cont_flag[k]) rc = put(buf, cap, pos, "O");
        if (!rc) rc = put(buf, cap, pos, t->cont_op[k]);
        if (!rc) rc = put(buf, cap, pos, ".");
        if (!rc) rc = put(buf, cap, pos, part_name(nt, t->cont_var[k]));
    }
    return rc;
}

int fv_expr_term_text(char* buf, int cap, const fv_expr_term* t, const char (*names)[33],
                      int count)
{
    if (cap < 1) return RC_LIMIT;
    buf[0] = 0;
    int pos = 0;
    switch (t->kind) {
    case 0: return fv_expr_cpart_text(buf, cap, &pos, t, names, count);
    case 1: return fv_expr_fpart_text(buf, cap, &pos, t, 0, t->term_flag, names, count);
    default: return fv_expr_iterm_text(buf, cap, &pos, t, names, count);
    }
}

int fv_expr_term_column(const char (*names)[33], int count, const fv_expr_term* t,
                        matrix_stripe* s, int limit)
{
    if (!s) return -1;
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (!buf) {  // the scratch stack printed its memory message
        mem_scratch_release(mark);
        return -1;
    }
    int index = -1;
    if (fv_expr_term_text(buf, g_scratch.block, t, names, count) == 0) {
        tok_state ts;
        tok_begin(&ts, buf);
        if (stripe_lookup(s, &ts, limit, buf, STRIPE_MATCH_WILD, 1, &index) || index < 0) {
            index = -1;
            out_msg_class = OUT_ERROR;
            out_print_text("regressor ");
            rc_not_found(buf);
        }
    }
    mem_scratch_release(mark);
    return index;
}
