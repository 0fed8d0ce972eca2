// The tsrevar command: turns operated variables into temporary variables.
//
//   tsrevar [varlist] [in range] [, substitute list]
//
// r(varlist) receives the list with every operated variable replaced by a
// temporary variable holding its values; with `list`, the names of the
// variables the list is made of. Each temporary carries the characteristic
// tsrevar holding its operated name, by which a later call finds and reuses
// it.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/commands.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/tsop.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"

namespace {

enum {
    TSREVAR_STORED_MAX = 54  // stored length (text and NUL) of a reusable characteristic
};

const char CH_TSREVAR[] = "tsrevar";

// Appends a name to the result text; 1000 after its message when the text
// would reach the macro length limit.
int add_name(std::string* text, const char* name)
{
    if (!text->empty()) *text += ' ';
    *text += name;
    if ((int)text->size() + 1 >= mem_macro_limit()) return rc_message(RC_LIMIT);
    return 0;
}

// r(varlist) of the list option: the underlying variables once each, in
// dataset order.
int list_underlying(parse_ctx* ctx, std::string* text)
{
    std::vector<uint8_t> used((size_t)ds_current->k + 1, 0);
    for (int i = 0; i < ctx->nvars; ++i) {
        const parse_ts_slot& slot = ctx->ts_slots[i];
        const int v = slot.rec ? slot.var : ctx->vars[i];
        if (v >= 1 && v <= ds_current->k) used[(size_t)v] = 1;
    }
    for (int v = 1; v <= ds_current->k; ++v) {
        if (!used[(size_t)v]) continue;
        const int rc = add_name(text, ds_current->names[v - 1]);
        if (rc) return rc;
    }
    return 0;
}

// A new temporary holding the values of source var under rec over
// first..last (missing elsewhere), marked with the operated name. Its number
// in *out; return code.
int make_temp(parse_ctx* ctx, int src, const tsop_rec* rec, const char* opname, int* out)
{
    dataset* ds = ds_current;
    char name[TEMPNAME_LEN + 1];
    file_new_tempname(name);
    int rc = var_add(name, tsop_result_type(ds->types[src - 1], rec));
    if (rc) return rc;
    const int tv = ds->k;
    std::memcpy(ds->formats[tv - 1], ds->formats[src - 1], DS_FMT_BYTES);
    const double missing = ds_missing_code(0);
    for (int64_t obs = 1; obs <= ds->n; ++obs) {
        const bool inside = obs >= ctx->first_obs && obs <= ctx->last_obs;
        ds_put_num(inside ? tsop_eval(obs, rec, src) : missing, obs, ds, tv);
    }
    rc = char_set(name, CH_TSREVAR, opname);
    if (rc) return rc;
    *out = tv;
    return 0;
}

// r(varlist) with operated variables replaced by temporaries; the
// temporaries made are listed in made.
int substitute(parse_ctx* ctx, std::string* text, std::vector<int>* made)
{
    for (int i = 0; i < ctx->nvars; ++i) {
        const parse_ts_slot& slot = ctx->ts_slots[i];
        int v = ctx->vars[i];
        if (slot.rec) {
            char opname[TSOP_OPNAME_BYTES];
            std::snprintf(opname, sizeof opname, "%s%s", tsop_text(slot.rec, 1),
                          ds_current->names[slot.var - 1]);
            v = tsop_find_temp(opname);
            if (!v) {
                int rc = make_temp(ctx, slot.var, slot.rec, opname, &v);
                if (rc) return rc;
                made->push_back(v);
            }
            poll_step();
            if (g_break.pending) return g_break.pending;
        }
        const int rc = add_name(text, ds_current->names[v - 1]);
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

int tsop_find_temp(const char* text)
{
    char owner[NOBJ_NAME_MAX + 1];
    char name[CHAR_NAME_BYTES];
    for (void* c = char_get_next(nullptr, owner, nullptr, name, nullptr); c;
         c = char_get_next(c, owner, nullptr, name, nullptr)) {
        if (std::strcmp(name, CH_TSREVAR) != 0) continue;
        const int v = var_find_exact(owner);
        if (!v) continue;
        int len = 0;
        const char* t = char_find(owner, CH_TSREVAR, &len);
        if (t && len + 1 <= TSREVAR_STORED_MAX && std::strcmp(t, text) == 0) return v;
    }
    return 0;
}

int cmd_tsrevar(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const bool list = parse_opt_find(&g_tok, ctx, "list", 1, 0) != 0;
    const bool subst = parse_opt_find(&g_tok, ctx, "substitute", 3, 0) != 0;
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (list && subst) return rc_message(RC_SYNTAX);
    res_clear_r();
    if (!ctx->varlist_given) return 0;

    std::string text;
    if (list) {
        rc = list_underlying(ctx, &text);
    } else {
        std::vector<int> made;
        rc = substitute(ctx, &text, &made);
        if (rc) {
            // The variables go with the command; their marks must go too.
            for (int v : made) char_set(ds_current->names[v - 1], CH_TSREVAR, "");
            return rc;
        }
        ds_note_vars_added(ds_current->k);
    }
    if (rc) return rc;
    return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE);
}
