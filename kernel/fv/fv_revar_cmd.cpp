// fvrevar: variables holding the columns of a factor-variable varlist.
//
//   fvrevar [varlist] [if] [in] [, substitute tsonly list stub(name) debug]
//
// r(varlist) names, for every expanded column, the variable that holds it:
// a plain variable itself, else a variable made for the column and marked
// with the characteristic fvrevar (factor and interaction columns) or
// tsrevar (time-series operators only) holding the column's text. A later
// call finds such a variable by its mark and uses it again; its values are
// refilled over the current sample every time, because the data or the
// sample may have changed since it was made.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_util_cmd.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"

namespace {

enum { STUB_MAX = 16 };

const char CH_FVREVAR[] = "fvrevar";
const char CH_TSREVAR[] = "tsrevar";

struct revar_state {
    parse_ctx* ctx;
    fv_varlist* v;
    std::string stub;        // stub() name, empty for temporary names
    int next_stub = 1;       // next number to try after the stub
    std::vector<int> made;   // variables created by this call
};

// The variable carrying characteristic `which` equal to text, or 0.
int find_marked(const char* which, const std::string& text)
{
    char owner[NOBJ_NAME_MAX + 1];
    char name[CHAR_NAME_BYTES];
    for (void* c = char_get_next(nullptr, owner, nullptr, name, nullptr); c;
         c = char_get_next(c, owner, nullptr, name, nullptr)) {
        if (std::strcmp(name, which) != 0) continue;
        const int var = var_find_exact(owner);
        if (!var) continue;
        int len = 0;
        const char* t = char_find(owner, which, &len);
        if (t && text == t) return var;
    }
    return 0;
}

// The name of a new variable: a temporary name, or the stub followed by the
// first number not already a variable.
int new_name(revar_state* st, std::string* out)
{
    if (st->stub.empty()) {
        char name[TEMPNAME_LEN + 1];
        file_new_tempname(name);
        *out = name;
        return 0;
    }
    for (;;) {
        if (const int b = poll_step()) return b;
        const std::string n = st->stub + std::to_string(st->next_stub++);
        if (!var_find_exact(n.c_str())) {
            *out = n;
            return 0;
        }
    }
}

int widened(int type)
{
    if (type == ST_BYTE || type == ST_INT) return ST_FLOAT;
    if (type == ST_LONG) return ST_DOUBLE;
    return type;
}

// Storage type and display-format source of the variable of a column.
void column_type(const fv_varlist* v, int col, int* type, int* format_var)
{
    const fv_term* t = v->cols[col]->term;
    *format_var = 0;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* s = (const fv_svar*)t->rec;
        *type = widened(ds_current->types[s->src_var - 1]);
        *format_var = s->src_var;
    } else if (t->kind == FV_TERM_FACTOR) {
        *type = ST_BYTE;
        *format_var = ((const fv_fvar*)t->rec)->src_var;
    } else {
        const fv_iterm* it = (const fv_iterm*)t->rec;
        if (it->nc == 0) *type = ST_BYTE;
        else if (it->nc == 1 && it->c[0]->src_var > 0) *type = widened(ds_current->types[it->c[0]->src_var - 1]);
        else *type = ST_DOUBLE;
    }
}

// Fills variable var with the values of column col over the sample range,
// missing elsewhere.
int fill_column(revar_state* st, int col, int var)
{
    dataset* ds = ds_current;
    const double missing = MISSING_DOT;
    for (int64_t obs = 1; obs <= ds->n; ++obs) {
        if (const int b = poll_step()) return b;
        const bool inside = obs >= st->ctx->first_obs && obs <= st->ctx->last_obs;
        ds_put_num(inside ? fv_column_value_ts(col, st->v, obs) : missing, obs, ds, var);
    }
    ds_note_var_changed(var);
    return 0;
}

// The variable holding column col: found by its mark (and refilled) or made.
int column_variable(revar_state* st, int col, const char* which, const std::string& text, int* out)
{
    int var = find_marked(which, text);
    if (!var) {
        std::string name;
        int rc = new_name(st, &name);
        if (rc) return rc;
        int type = ST_DOUBLE, fmt = 0;
        column_type(st->v, col, &type, &fmt);
        if ((rc = var_add(name.c_str(), type))) return rc;
        var = ds_current->k;
        st->made.push_back(var);
        if (fmt > 0 && st->v->cols[col]->term->kind != FV_TERM_INTER)
            std::memcpy(ds_current->formats[var - 1], ds_current->formats[fmt - 1], DS_FMT_BYTES);
        if ((rc = char_set(name.c_str(), which, text.c_str()))) return rc;
    }
    *out = var;
    return fill_column(st, col, var);
}

bool plain_column(const fv_varlist* v, int col)
{
    const fv_ivar* c = v->cols[col];
    if (c->term->kind != FV_TERM_CONT || c->omitted || c->term->o_flag) return false;
    const fv_svar* s = (const fv_svar*)c->term->rec;
    return !s->has_ops && s->var > 0;
}

const char* vname(int v)
{
    return v >= 1 && v <= ds_nvars() ? ds_current->names[v - 1] : "";
}

// The temporary of an operated variable (made through a one-column
// varlist of its own would be heavier: the values are written directly).
int ts_variable(revar_state* st, int src, const tsop_rec& ops, std::string* out)
{
    const std::string text = std::string(tsop_text(&ops, 1)) + vname(src);
    int var = find_marked(CH_TSREVAR, text);
    dataset* ds = ds_current;
    if (!var) {
        std::string name;
        int rc = new_name(st, &name);
        if (rc) return rc;
        if ((rc = var_add(name.c_str(), tsop_result_type(ds->types[src - 1], &ops)))) return rc;
        var = ds->k;
        st->made.push_back(var);
        std::memcpy(ds->formats[var - 1], ds->formats[src - 1], DS_FMT_BYTES);
        if ((rc = char_set(name.c_str(), CH_TSREVAR, text.c_str()))) return rc;
    }
    for (int64_t obs = 1; obs <= ds->n; ++obs) {
        if (const int b = poll_step()) return b;
        const bool inside = obs >= st->ctx->first_obs && obs <= st->ctx->last_obs;
        ds_put_num(inside ? tsop_eval(obs, &ops, src) : MISSING_DOT, obs, ds, var);
    }
    ds_note_var_changed(var);
    *out = vname(var);
    return 0;
}

std::string level_marks(const fv_fvar* f, int level_index, bool omitted)
{
    char buf[48];
    const int level = f->levels[level_index];
    const bool base = f->base_index > 0 && f->base_index - 1 == level_index;
    if (f->base_index <= 0) std::snprintf(buf, sizeof buf, omitted ? "%dbno" : "%dbn", level);
    else if (base) std::snprintf(buf, sizeof buf, "%db", level);
    else if (omitted) std::snprintf(buf, sizeof buf, "%do", level);
    else std::snprintf(buf, sizeof buf, "%d", level);
    return buf;
}

int part_name(revar_state* st, int src, int var, const tsop_rec& ops, bool has, std::string* out)
{
    if (has) return ts_variable(st, src, ops, out);
    *out = vname(var);
    return 0;
}

// The tsonly entry of column col.
int tsonly_entry(revar_state* st, int col, std::string* out)
{
    const fv_ivar* c = st->v->cols[col];
    const fv_term* t = c->term;
    std::string name;
    int rc;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* s = (const fv_svar*)t->rec;
        if ((rc = part_name(st, s->src_var, s->var, s->ops, s->has_ops, &name))) return rc;
        *out = (c->omitted || t->o_flag ? "o." : "") + name;
        return 0;
    }
    if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        if ((rc = part_name(st, f->src_var, f->var, f->ops, f->has_ops, &name))) return rc;
        *out = level_marks(f, c->level, c->omitted) + "." + name;
        return 0;
    }
    const fv_iterm* it = (const fv_iterm*)t->rec;
    std::string s;
    for (int k = 0; k < it->nf; ++k) {
        const fv_fvar* f = it->f[k];
        if ((rc = part_name(st, f->src_var, f->var, f->ops, f->has_ops, &name))) return rc;
        const int li = it->cell_index ? it->cell_index[c->level * FV_MAX_PARTS + k] : -1;
        if (k) s += '#';
        if (li >= 0) s += level_marks(f, li, c->omitted) + "." + name;
        else s += std::to_string(it->cell_levels[c->level * FV_MAX_PARTS + k]) + "." + name;
    }
    for (int k = 0; k < it->nc; ++k) {
        const fv_svar* cv = it->c[k];
        if ((rc = part_name(st, cv->src_var, cv->var, cv->ops, cv->has_ops, &name))) return rc;
        if (!s.empty()) s += '#';
        s += (c->omitted ? "co." : "c.") + name;
    }
    *out = s;
    return 0;
}

int revar_entries(revar_state* st, bool tsonly, std::string* text)
{
    fvc_text_buf buf;
    if (!buf.data) return SCRATCH_NO_BLOCK;
    for (int col = 0; col < st->v->ncols; ++col) {
        std::string entry;
        int rc = 0;
        if (tsonly) {
            rc = tsonly_entry(st, col, &entry);
        } else if (plain_column(st->v, col)) {
            entry = vname(((const fv_svar*)st->v->cols[col]->term->rec)->var);
        } else {
            if ((rc = fv_column_text(col, st->v, buf.data, buf.size, 1))) return rc;
            const fv_term* t = st->v->cols[col]->term;
            const bool ts_only = t->kind == FV_TERM_CONT && !st->v->cols[col]->omitted && !t->o_flag;
            int var = 0;
            rc = column_variable(st, col, ts_only ? CH_TSREVAR : CH_FVREVAR, buf.data, &var);
            if (!rc) entry = vname(var);
        }
        if (rc) return rc;
        if (!text->empty()) *text += ' ';
        *text += entry;
        if ((int)text->size() + 1 >= mem_macro_limit()) return RC_LIMIT;
    }
    return 0;
}

}  // namespace

int fv_cmd_fvrevar(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release rel{ctx};
    fvc_set_flags(ctx, ELEM_OPTIONAL, ELEM_OPTIONAL);
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int subst = parse_opt_flag(&g_tok, ctx, "substitute", 3, 0) == 1;
    const int tsonly = parse_opt_flag(&g_tok, ctx, "tsonly", 2, 0) == 1;
    const int list = parse_opt_flag(&g_tok, ctx, "list", 1, 0) == 1;
    const int debug = parse_opt_flag(&g_tok, ctx, "debug", 5, 0) == 1;
    char stub[64];
    stub[0] = 0;
    parse_opt_text_short(4, "stub", &g_tok, ctx, stub, sizeof stub);
    const bool has_stub = stub[0] != 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (has_stub) {
        if (std::strlen(stub) > STUB_MAX) {
            out_msg_class = OUT_ERROR;
            out_printf("invalid stub() option;\nstub name too long\n");
            return RC_SYNTAX;
        }
        if (list) {
            out_msg_class = OUT_ERROR;
            out_printf("only one of stub() or list is allowed\n");
            return RC_SYNTAX;
        }
        if ((rc = name_check(stub, 1))) return rc;
    } else if (list && (subst || tsonly)) {
        return rc_message(RC_SYNTAX);
    }
    fv_varlist* v = ctx->fv;
    if (!list && v && ctx->varlist_given) {
        if (v->state < FV_STATE_PARSED) return rc_message(172);
        if ((rc = fv_levels_compute(v, ctx))) return rc;
        if ((rc = fv_terms_expand(v))) return rc;
        if (debug) {
            fv_varlist_storage(v);
            out_newline();
        }
    }
    res_clear_r();
    if (!ctx->varlist_given) return g_break.pending;
    std::string text;
    if (list) {
        text = fvc_underlying_text(ctx, false);
        return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE) ? RC_NO_MEMORY : 0;
    }
    if (!v) return rc_message(172);
    revar_state st{ctx, v, has_stub ? std::string(stub) : std::string(), 1, {}};
    rc = revar_entries(&st, tsonly != 0, &text);
    if (rc) {
        // Variables made before the failure go with the command: their marks must go too.
        for (int var : st.made)
            if (var <= ds_nvars()) {
                char_set(ds_current->names[var - 1], CH_FVREVAR, "");
                char_set(ds_current->names[var - 1], CH_TSREVAR, "");
            }
        return rc;
    }
    ds_note_vars_added(ds_current->k);
    return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE) ? RC_NO_MEMORY : 0;
}
