// datatimer and the profiling accounts: see datatimer.h.
//
//   datatimer varname [=exp] [in] , rep(#) [store | null]
#include "kernel/data/datatimer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

const int64_t MILLION = 1000000;

// Prints an error message and ends its line (two of the texts have no line
// end of their own, which would run the next output onto them).
int error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    if (text[0] && text[std::strlen(text) - 1] != '\n') out_newline();
    return RC_SYNTAX;
}

void usage()
{
    out_msg_class = OUT_TEXT;
    out_print_text("datatimer varname =<exp>, store rep(#)\n");
    out_print_text("datatimer varname, rep(#)\n");
    out_print_text("datatimer varname, rep(#) null\n");
    out_newline();
    out_print_text("remember, rep() is multiplied by 1,000,000\n");
    out_print_text("          obs. nobs1 is used (specify in)\n");
}

// ---- the default store: the class system ----

cls_node* cls_find_global(const char* name)
{
    cls_node* node = nullptr;
    return cls_hash_find(name, &node) ? node : nullptr;
}

int cls_add_member(cls_node* parent, const char* name, cls_node** out)
{
    return cls_add_null_member(name, parent, out);
}

bool cls_get_member_double(cls_node* node, const char* name, double* out)
{
    cls_node* m = cls_member_node(node, name);
    return m && cls_get_double(m, out);
}

int cls_set_member_double(cls_node* node, const char* name, double value)
{
    cls_node* m = cls_member_node(node, name);
    return m ? cls_set_double(m, value) : RC_CLASS_FAILURE;
}

const profile_store_ops kClassStore = {cls_find_global,       cls_member_node,
                                       cls_add_member,        cls_add_double_member,
                                       cls_get_member_double, cls_set_member_double};

}  // namespace

const profile_store_ops* profile_store = &kClassStore;

int ds_cmd_datatimer(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) {
        usage();
        return rc;
    }
    const int rep = parse_opt_int(&g_tok, ctx, "rep", 3, -1);
    const int store = parse_opt_flag(&g_tok, ctx, "store", 3, 0);
    const int null_run = store ? 0 : parse_opt_flag(&g_tok, ctx, "null", 3, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (ctx->nvars != 1) return rc_message(RC_TOO_MANY_VARS);
    rc = parse_check_int_range(rep, "rep", DATATIMER_REP_MAX, 1);
    if (rc) return rc;
    const int64_t count = (int64_t)rep * MILLION;

    dataset* ds = ds_current;
    const int var = ctx->vars[0];
    const int64_t obs = ctx->first_obs;
    if (null_run) {
        if (ctx->exp_given) return error_text("may not specify =<exp> with datatime, null\n");
        return 0;
    }
    if (store && !ctx->exp_given) return error_text("must specify =<exp> with datatime, sto");
    if (!store && ctx->exp_given) return error_text("may not specify =<exp> without sto option");
    // The cell must exist: with no observations there is nothing to time.
    if (obs < 1 || obs > ds->n) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (store) {
        const double value = expr_eval(ctx, ctx->weight_prog, 1);
        for (int64_t i = 0; i < count; i++) {
            ds_put_num(value, obs, ds, var);
            asm volatile("" ::: "memory");  // every store happens
        }
        return 0;
    }
    for (int64_t i = 0; i < count; i++) {
        double x = ds_get_num(obs, ds, var);
        asm volatile("" : : "x"(x) : "memory");  // every read happens
    }
    return 0;
}

int profile_account(const char* frame, int count, double seconds)
{
    if (!frame[0] || !prog_cur_name[0] || std::strcmp(frame, "profiler") == 0) return 0;
    const profile_store_ops* st = profile_store;
    cls_node* prof = st->find_global("__profile");
    if (!prof) return rc_message(RC_CLASS_FAILURE);
    cls_node* fnode = st->member(prof, frame);
    int rc = 0;
    if (!fnode) {
        rc = st->add_member(prof, frame, &fnode);
        if (rc) return rc;
    }
    char tag[PROFILE_TAG_MAX + 1];
    std::snprintf(tag, sizeof tag, "P%s", prog_cur_name);
    cls_node* acct = st->member(fnode, tag);
    if (!acct) {
        rc = st->add_member(fnode, tag, &acct);
        if (!rc) rc = st->add_double(acct, "t", seconds);
        if (!rc) rc = st->add_double(acct, "n", count);
        return rc;
    }
    double t = 0, n = 0;
    if (!st->get_double(acct, "t", &t) || !st->get_double(acct, "n", &n))
        return rc_message(RC_CLASS_FAILURE);
    rc = st->set_double(acct, "t", t + seconds);
    if (!rc && count == 1) rc = st->set_double(acct, "n", n + 1);
    return rc;
}
