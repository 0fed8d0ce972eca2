// Varlists and time-series temporaries from Vima: _qv_varlist() checks
// varlist text, _qv_ivarlist() names its design columns, _qv_unab() expands
// names to full variable names, and qv_tsrevar() / _qv_tsrevar() turn
// operated names (L.x, D2.y) into variables, making a temporary variable
// for each operated name the first time and reusing it afterwards.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/builtins/vb_hooks.h"

namespace {

enum { RC_TOO_LONG = 1000, RC_BAD_NAME_ELEM = 40, VARLIST_FAILED = 3598 };
// Holds the canonical operated name of a temporary, which qv_varname() in vb_vars.cpp shows in
// place of the temporary's own name.
const char* const TSREVAR_CHAR = "tsrevar";

dataset* cur() { return ds_current; }
int64_t nobs() { return ds_current ? ds_current->n : 0; }

// The text of element k of a string argument (string views read by cell).
std::string str_at(value_object* v, int64_t k)
{
    // Returning std::string matters for views: their text may sit in the local cell buffer, which
    // is gone once the function returns.
    if (!vm_is_view(v)) return vm_str_text(vm_strings(v)[k]);
    char cell[VM_CELL_BUF + 8];
    return vm_view_sget_linear(v, k, cell);
}

// A real 1 x 1 flag argument.
int flag_arg(value_object* v, int* on)
{
    // Any value but 0 switches the flag on, and missing is not 0.
    if (vb_need_array(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (v->eltype != VM_REAL) return vm_set_error(3253);
    *on = vm_reals(v)[0] != 0;
    return 0;
}

// A string row argument.
int string_row(value_object* s)
{
    // A row with no columns passes, so callers have to cope with zero elements.
    if (vb_need_array(s)) return 1;
    if (s->rows != 1) return vm_set_error(VM_E_ROWVEC);
    return s->eltype != VM_STRING ? vm_set_error(3254) : 0;
}

// Prepares the shared g_parse for a varlist over the whole dataset, with observations 1 to n and
// no if, in or expression. Fields not assigned here keep their earlier values, so a caller that
// depends on others, as _qv_unab() does, sets them itself.
void varlist_context(int fv, int ts)
{
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = fv ? 1 : 3;
    ctx->fv_opt1 = ctx->fv_opt2 = 0;
    ctx->ts_elem = ts ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->if_given = ctx->in_given = ctx->exp_given = 0;
    ctx->first_obs = 1;
    ctx->last_obs = (int32_t)nobs();
}

// One operated name resolved: the variable holding its values, or 0 with
// the failure's code in *rc (messages only when loud).
int tsrevar_one(const std::string& text, int loud, int* rc)
{
    *rc = 0;
    // Splits at the last dot, so L.D.x gives the operators L.D and the name x. Text without a dot
    // has an empty prefix and is a plain name.
    size_t dot = text.rfind('.');
    std::string name = dot == std::string::npos ? text : text.substr(dot + 1);
    std::string prefix = dot == std::string::npos ? "" : text.substr(0, dot);
    int base = loud ? var_lookup_cur(g_set.varabbrev ? 0 : 1, name.c_str(), 1)
                    : vm_varindex(name.c_str(), g_set.varabbrev, 0);
    if (base <= 0 || base > cur()->k) {
        *rc = 111;
        return 0;
    }
    tsop_rec rec{};
    if (!prefix.empty()) {
        if (prefix.size() >= TSOP_TEXT_BYTES) {
            if (loud) out_print_error("operator too long");
            *rc = RC_TOO_LONG;
            return 0;
        }
        // The quiet flag is shared by all users of g_tsop, so it is put back straight after the
        // parse, before the result is examined.
        uint8_t quiet = g_tsop.quiet;
        g_tsop.quiet = loud ? quiet : 1;
        int prc = tsop_parse(&rec, prefix.c_str());
        g_tsop.quiet = quiet;
        if (prc) {
            *rc = loud ? prc : 198;
            return 0;
        }
    }
    // With no operator left to apply, the base variable itself is the answer and no temporary is
    // made.
    if (tsop_rec_empty(&rec)) return base;
    // The search key is built from the parsed operators and the full name of the base variable,
    // not from the caller's text. If pri abbreviates price, L.pri and L.price therefore lead to
    // the same temporary.
    std::string canon = std::string(tsop_text(&rec, 1)) + cur()->names[base - 1];
    int var = g_vb_hooks.tsrevar_find ? g_vb_hooks.tsrevar_find(canon.c_str()) : 0;
    if (!var) {
        char tname[TEMPNAME_LEN + 1];
        file_new_tempname(tname);
        int type = tsop_result_type(cur()->types[base - 1], &rec);
        if ((*rc = var_add(tname, type)) != 0) return 0;
        // var_add() appends, so the new variable has the highest number and base still points at
        // the same variable.
        var = cur()->k;
        snprintf(cur()->formats[var - 1], DS_FMT_BYTES, "%s", cur()->formats[base - 1]);
        // From here on, the find hook can recognise the temporary by this text. On failure the
        // variable already exists; a loud caller drops it.
        if ((*rc = char_set(tname, TSREVAR_CHAR, canon.c_str())) != 0) return 0;
    }
    // A temporary found again is filled again too, so that it follows
    // changes of its base variable since it was made.
    if ((*rc = tsop_load_settings()) != 0) return 0;
    for (int64_t obs = 1; obs <= nobs(); ++obs) ds_put_num(tsop_eval(obs, &rec, base), obs, cur(), var);
    ds_note_var_changed(var);
    return var;
}

void tsrevar(int nargs, const char* tbname, int loud)
{
    vb_enter(tbname);
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s)) return;
    if (s->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    if (s->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    std::vector<std::string> texts;
    // All texts are copied before any variable is made, because the argument may be a view and the
    // loop below adds variables to the dataset.
    for (int l = 0; l < s->cols; ++l) texts.push_back(str_at(s, l));
    value_object* out = vm_new_matrix(VM_REAL, 1, s->cols);
    if (!out) return;
    const int mark = ds_kept_vars;
    // The second pass is needed when the estimation-sample marker was not last. Say it is variable
    // 5 and the first pass made 6 and 7: once the marker has moved to the end, these are 5 and 6,
    // and the stored numbers are stale. Resolving the names again finds the temporaries through
    // their characteristic and overwrites every element of out.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t l = 0; l < texts.size(); ++l) {
            int rc;
            int v = tsrevar_one(texts[l], loud, &rc);
            if (!v && loud) {
                // Nothing made by this call stays.
                if (cur()->k > mark) ds_drop_vars_from(cur(), mark, 1);
                vm_free_value(out);
                // Code 1 is passed on as a break so that an interrupt is not reported as a bad
                // varlist.
                vm_set_error(rc == 1 ? (int)VM_ERR_BREAK : (int)VARLIST_FAILED);
                return;
            }
            vm_reals(out)[l] = v ? v : MISSING_DOT;
        }
        // The estimation-sample marker goes last, and the numbers are found again.
        int e = var_esample_index();
        if (!e || e == cur()->k) break;
        vb_user_nvar();
    }
    ds_note_vars_added(cur()->k);
    vb_return(nargs, out);
}

}  // namespace

// A varlist that does not parse is not a runtime error here: its code is pushed as the result, and
// 0 means accepted. Only wrong argument kinds set an error. Without a parse hook the result is
// 199.
void vb_qv_varlist_rc(int nargs)
{
    vb_enter("_qv_varlist()");
    value_object* s = vb_arg(nargs, 0);
    int fvok, tsok;
    if (string_row(s)) return;
    if (flag_arg(vb_arg(nargs, 1), &fvok) || flag_arg(vb_arg(nargs, 2), &tsok)) return;
    varlist_context(fvok, tsok);
    int rc = g_vb_hooks.varlist_parse ? 0 : 199;
    for (int l = 0; l < s->cols && !rc; ++l)
        rc = g_vb_hooks.varlist_parse(&g_parse, str_at(s, l).c_str(), l == 0 ? 1 : 0);
    vb_varlist_done();
    vb_return_real(nargs, rc);
}

// The list belongs to the shared parse context, so vb_varlist_done() must wait until every column
// name has been written out, and each exit after a successful parse has to call it.
void vb_qv_ivarlist(int nargs)
{
    vb_enter("_qv_ivarlist()");
    value_object* s = vb_arg(nargs, 0);
    if (string_row(s)) return;
    if (vb_parse_varlist_text(s, 1, 1, 0, 0)) return;
    const fv_varlist* list = g_parse.fv;
    value_object* out = vm_new_matrix(VM_STRING, 1, list->ncols);
    if (!out) {
        vb_varlist_done();
        return;
    }
    // Sized from the maxvar setting: 1000 would give 33,216 bytes. The cast comes first so that
    // the product is not formed in int.
    std::vector<char> buf((size_t)g_set.maxvar * 33 + 216);
    for (int c = 0; c < list->ncols; ++c) {
        if (fv_column_text(c, list, buf.data(), (int)buf.size(), 0)) {
            vm_free_value(out);
            vb_varlist_done();
            vm_set_error(VARLIST_FAILED);
            return;
        }
        vm_string_set(out, c, buf.data(), (int)strlen(buf.data()));
    }
    vb_varlist_done();
    vb_return(nargs, out);
}

// Replaces the first argument by the full names and pushes a return code. The optional second
// argument lists extra names that the parser is to accept; these are checked before the first
// argument is.
void vb_qv_unab(int nargs)
{
    vb_enter("_qv_unab()");
    value_object* s = vb_arg(nargs, 0);
    std::vector<std::array<char, 33>> names;
    if (nargs >= 2) {
        value_object* n = vb_arg(nargs, 1);
        if (vb_need_value(n)) return;
        // An empty matrix is let through whatever its shape, and then adds no names.
        if (n->rows != 1 && n->cols != 1 && n->rows * n->cols > 0) {
            vm_set_error(VM_E_VECTOR);
            return;
        }
        if (n->eltype != VM_STRING) {
            vm_set_error(3254);
            return;
        }
        for (int64_t k = 0, m = (int64_t)n->rows * n->cols; k < m; ++k) {
            std::string t = str_at(n, k);
            if (t.find(' ') != std::string::npos) {
                out_print_error((t + "\n").c_str());
                vb_return_real(nargs, rc_message(RC_BAD_NAME_ELEM));
                return;
            }
            if (name_check(t.c_str(), 1)) {
                vb_return_real(nargs, 198);
                return;
            }
            // Each entry is 33 bytes, up to 32 characters and a terminator. std::vector stores the
            // arrays back to back, which is what lets the cast below pass them to the parser as
            // one table.
            std::array<char, 33> e{};
            snprintf(e.data(), e.size(), "%s", t.c_str());
            names.push_back(e);
        }
    }
    if (vb_need_value(s)) return;
    if (s->rows != 1 || s->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if (s->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    parse_ctx* ctx = &g_parse;
    varlist_context(1, 0);
    // The text must be a bare varlist, so every other part of a command is refused.
    ctx->exp_elem = ctx->if_elem = ctx->in_elem = ctx->weight_elem = ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_REFUSED;
    ctx->need_list_or_range = 0;
    ctx->allow_rest = 0;
    // The context outlives this call while names does not. The old pointer and count are restored
    // right after the parse, before any return, so that g_parse is not left pointing into freed
    // storage.
    const char(*saved_names)[33] = ctx->expr_names;
    int saved_n = ctx->expr_nnames;
    if (!names.empty()) {
        ctx->expr_names = (const char(*)[33])names.data();
        ctx->expr_nnames = (int)names.size();
    }
    std::string text = str_at(s, 0);
    int rc = g_vb_hooks.command_parse ? g_vb_hooks.command_parse(ctx, text.c_str()) : 199;
    ctx->expr_names = saved_names;
    ctx->expr_nnames = saved_n;
    std::vector<std::string> full;
    if (!rc && ctx->fv) {
        const fv_varlist* list = ctx->fv;
        bool operated = list->nfactor_terms > 0 || list->niterms > 0 || list->has_ts;
        if (operated) {
            out_print_error("factor variables and time-series operators not allowed\n");
            rc = RC_NOT_ALLOWED;
        }
        std::vector<char> buf((size_t)g_set.maxvar * 33 + 216);
        for (int t = 0; !rc && t < list->nterms; ++t) {
            if (fv_term_text(list->terms[t], buf.data(), (int)buf.size())) rc = RC_TOO_LONG;
            else full.emplace_back(buf.data());
        }
    } else if (!rc) {
        // Without a factor-variable list the parser leaves plain variable numbers, which count
        // from 1.
        for (int i = 0; i < ctx->nvars; ++i) full.emplace_back(cur()->names[ctx->vars[i] - 1]);
    }
    // Called only now because the names had to be copied out of the parse context into full first.
    vb_varlist_done();
    if (!rc) {
        // The argument is touched only after success, so a failed parse leaves the caller's text
        // as it was. Three names make it a 1 x 3 row.
        if (vm_reshape(s, VM_STRING, VM_REP_ARRAY, 1, (int)full.size())) return;
        for (size_t k = 0; k < full.size(); ++k)
            if (vm_string_set(s, (int64_t)k, full[k].c_str(), (int)full[k].size())) return;
    }
    vb_return_real(nargs, rc);
}

void vb_qv_tsrevar(int nargs) { tsrevar(nargs, "qv_tsrevar()", 1); }
void vb_qv_tsrevar_quiet(int nargs) { tsrevar(nargs, "_qv_tsrevar()", 0); }
