// Factor-variable commands for ado-code: _fvparse, _anovaparse,
// unopvarlist, _fvsum, _fv_check_depvar, fvexpand, _fv_term_info, _unab and
// _fvisclear (fvrevar is in fv_revar_cmd.cpp).
//
// Each parses its varlist into the command's factor-variable varlist (level
// 0), computes what is asked, leaves it in r() and frees every object of the
// varlist before returning, on failure too.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_util_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The storage listing of the varlist and a newline (the debug option).
void debug_dump(parse_ctx* ctx)
{
    // A null varlist still gives the newline, so callers need not test ctx->fv first.
    if (ctx->fv) fv_varlist_storage(ctx->fv);
    out_newline();
}

// _fvparse and _anovaparse: both take "/" between terms and "|" (the
// anova-style form); neither takes contrast operators or "@".
int fvparse()
{
    parse_ctx* ctx = &g_parse;
    // Declared ahead of the parse so that its destructor runs on each return below, the error
    // returns included.
    fvc_release release{ctx};
    fvc_set_flags(ctx, ELEM_OPTIONAL, ELEM_OPTIONAL);
    ctx->in_elem = ELEM_OPTIONAL;
    // These two switches must be in place before parse_command_line runs. The other commands in
    // this file do not set them.
    ctx->fv_opt1 = 0;
    ctx->fv_opt2 = 1;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int noisily = parse_opt_flag(&g_tok, ctx, "noisily", 3, 0) == 1;
    const int debug = parse_opt_flag(&g_tok, ctx, "debug", 5, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (debug) debug_dump(ctx);
    std::string text;
    // Three outcomes: a factor-variable varlist is written out from its objects, a plain list from
    // the names, and with no varlist text stays empty, so r(varlist) is still set, to an empty
    // string.
    if (ctx->fv && ctx->varlist_given) {
        fvc_text_buf buf;
        if (!buf.data) return SCRATCH_NO_BLOCK;
        if ((rc = fv_varlist_text(ctx->fv, buf.data, 0, -1))) return rc;
        // Copied into the string because buf goes out of scope at the end of this block, while
        // text is needed for r() and for the printout.
        text = buf.data;
    } else if (ctx->varlist_given) {
        text = fvc_plain_list_text(ctx, false);
    }
    // r() is cleared only once the text is complete, so the error returns above do not reach this
    // call.
    res_clear_r();
    if (res_set_r_macro("varlist", text.c_str(), RES_VISIBLE)) return RC_NO_MEMORY;
    if (noisily || debug) fvc_result_paragraph(text.c_str());
    return 0;
}

}  // namespace

int fv_cmd_fvparse(int arg)
{
    (void)arg;
    return fvparse();
}

int fv_cmd_anovaparse(int arg)
{
    (void)arg;
    return fvparse();
}

int fv_cmd_unopvarlist(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release release{ctx};
    fvc_set_flags(ctx, ELEM_OPTIONAL, ELEM_OPTIONAL);
    ctx->in_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int keepts = parse_opt_flag(&g_tok, ctx, "keepts", 6, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    std::string text;
    if (!ctx->varlist_given) {
        // With no varlist the answer is every variable of the dataset except the one at this
        // index. Variables count from 1 and names from 0: with three variables and e equal to 2,
        // the text is names[0], a space and names[2].
        const int e = var_esample_index();
        for (int v = 1; v <= ds_nvars(); ++v) {
            if (v == e) continue;
            if (!text.empty()) text += ' ';
            text += ds_current->names[v - 1];
        }
    } else {
        text = fvc_underlying_text(ctx, keepts != 0);
    }
    // The extra 1 is the terminating null, and the test is strict: with a limit of 100, a text of
    // 98 characters passes and one of 99 fails. It stands before res_clear_r so that an oversized
    // list does not wipe r().
    if ((int)text.size() + 1 >= mem_macro_limit()) return RC_LIMIT;
    res_clear_r();
    return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE) ? RC_NO_MEMORY : 0;
}

int fv_cmd_fvsum(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release release{ctx};
    const int ms = g_set.matsize;
    std::vector<double> means;
    // Room for matsize means is taken before any parsing. More columns than that are refused
    // further down, so the later assign of k elements fits the reserved capacity and does not
    // allocate again.
    means.reserve((size_t)ms);
    fvc_set_flags(ctx, ELEM_REQUIRED, ELEM_OPTIONAL);
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    fvc_set_weights(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int noisily = parse_opt_flag(&g_tok, ctx, "noisily", 3, 0) == 1;
    const int debug = parse_opt_flag(&g_tok, ctx, "debug", 5, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (ctx->exp_given) parse_weight_note(ctx, WGT_FWEIGHT);
    fv_varlist* v = ctx->fv;
    if (!v) return rc_message(172);
    if ((rc = fv_varlist_revar(ctx))) return rc;
    // Must come before the levels are computed, because fv_levels_from_sample is given the marker
    // and the weight that belong to this sample.
    if ((rc = res_mark_sample(ctx, 0, 0, 0, 0, 0))) return est_rc_filter(rc);
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    // A sample of every observation without weights needs no marker reads.
    const bool whole = !weighted && ctx->sample_count == ds_nobs();
    // With 74 observations, all in the sample and no weights, the marker passed is -1. If the
    // sample holds 52 of them, or weights are given, res_sample_marker is passed instead.
    rc = fv_levels_from_sample(whole ? -1 : res_sample_marker, v, ctx, weighted ? res_sample_weight : 0);
    if (rc) return rc;
    if ((rc = fv_terms_expand(v))) return rc;
    if (debug) debug_dump(ctx);
    // The column count is tested only after the expansion that settles it. Exactly matsize columns
    // are accepted; one more gives 908, before r() is touched.
    if (v->ncols > ms) return rc_message(908);
    if (noisily || debug) {
        if ((rc = fv_varlist_summary(v))) return rc;
    }
    res_clear_r();
    const int k = v->ncols;
    // The chain stops at the first value that cannot be stored, so on failure r() holds just the
    // scalars set before it.
    if (res_set_r_scalar(v->nbound, "k_blist", RES_VISIBLE) ||
        res_set_r_scalar(k, "k_ivars", RES_VISIBLE) ||
        res_set_r_scalar(v->niterms, "k_int", RES_VISIBLE) ||
        res_set_r_scalar(v->nfactor_terms, "k_fac", RES_VISIBLE) ||
        res_set_r_scalar(v->ncont_terms, "k_var", RES_VISIBLE) ||
        res_set_r_scalar(v->nterms, "k_terms", RES_VISIBLE) ||
        res_set_r_scalar(v->sumw, "sum_w", RES_VISIBLE) ||
        res_set_r_scalar(v->nobs, "N", RES_VISIBLE))
        return RC_NO_MEMORY;
    fvc_text_buf buf;
    if (!buf.data) return SCRATCH_NO_BLOCK;
    means.assign((size_t)k, 0.0);
    char name[32];
    // Columns count from 0 inside the varlist and from 1 in the result names: column 2 becomes
    // r(ivar3) and fills means[2].
    for (int j = k; j >= 1; --j) {
        means[(size_t)j - 1] = fv_column_mean(j - 1, v);
        if ((rc = fv_column_text(j - 1, v, buf.data, buf.size, 1))) return rc;
        std::snprintf(name, sizeof name, "ivar%d", j);
        if (res_set_r_macro(name, buf.data, RES_VISIBLE)) return RC_NO_MEMORY;
    }
    for (int n = v->nterms; n >= 1; --n) {
        if ((rc = fv_term_text(v->terms[n - 1], buf.data, buf.size))) return rc;
        std::snprintf(name, sizeof name, "term%d", n);
        if (res_set_r_macro(name, buf.data, RES_VISIBLE)) return RC_NO_MEMORY;
    }
    std::vector<double> ends;
    // nbound separators make nbound + 1 blocks, and bound_end[b] is one past the last position of
    // block b. With nbound 1 and ends 2 and 5, blist0 covers positions 0 to 1 and blist1 covers 2
    // to 4. Without separators, ends stays empty and neither the macros nor the row is posted.
    if (v->nbound > 0) {
        ends.assign((size_t)v->nbound + 1, 0.0);
        for (int b = v->nbound; b >= 0; --b) {
            const int first = b == 0 ? 0 : v->bound_end[b - 1];
            const int last = v->bound_end[b] - 1;
            buf.data[0] = 0;
            // An empty block has last one below first and must not reach fv_varlist_text: for an
            // empty block 0 the pair would be 0 and -1, which is what fvparse passes to get the
            // whole varlist. The macro is then set to the empty string prepared above.
            if (last >= first && (rc = fv_varlist_text(v, buf.data, first, last))) return rc;
            std::snprintf(name, sizeof name, "blist%d", b);
            if (res_set_r_macro(name, buf.data, RES_VISIBLE)) return RC_NO_MEMORY;
            ends[(size_t)b] = v->bound_end[b];
        }
    }
    if ((rc = fvc_post_r_row("means", means, v))) return rc;
    // A pending break ends the command between the two rows, with the means and the macros already
    // in r().
    if (g_break.pending) return g_break.pending;
    if (!ends.empty() && (rc = fvc_post_r_row("blist", ends, nullptr))) return rc;
    return 0;
}

int fv_cmd_check_depvar(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release release{ctx};
    fvc_set_flags(ctx, ELEM_OPTIONAL, ELEM_OPTIONAL);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int k = parse_opt_int(&g_tok, ctx, "k", 1, -1);
    char depname[64];
    parse_opt_text_short(4, "depname", &g_tok, ctx, depname, sizeof depname);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // The name must be a single word of at most 31 characters. The buffer is twice that size,
    // which leaves room to notice a longer one.
    if (std::strchr(depname, ' ') || std::strlen(depname) >= 32) return rc_message(RC_SYNTAX);
    fv_varlist* v = ctx->fv;
    if (!v) return 0;
    // A k that is zero, negative or beyond the number of terms means all terms. With 5 terms, k of
    // 2 checks the first two, while 0 or 9 checks all five.
    const int n = k <= 0 || k > v->nterms ? v->nterms : k;
    const std::string role = depname[0] ? depname : n > 1 ? "depvars" : "depvar";
    for (int i = 0; i < n; ++i) {
        const int kind = v->terms[i]->kind;
        // Only continuous terms pass. The first other term is reported and ends the command, and
        // whatever is not a factor term is worded as an interaction. One factor term without
        // depname gives "depvar may not be a factor variable".
        if (kind == FV_TERM_CONT) continue;
        const char* what = kind == FV_TERM_FACTOR
                               ? (n > 1 ? "may not be factor variables" : "may not be a factor variable")
                               : (n > 1 ? "may not be interactions" : "may not be an interaction");
        out_msg_class = OUT_ERROR;
        out_print_text((role + " " + what).c_str());
        out_newline();
        return RC_SYNTAX;
    }
    return 0;
}

int fv_cmd_fvexpand(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release release{ctx};
    fvc_set_flags(ctx, ELEM_OPTIONAL, ELEM_OPTIONAL);
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int noisily = parse_opt_flag(&g_tok, ctx, "noisily", 3, 0) == 1;
    const int debug = parse_opt_flag(&g_tok, ctx, "debug", 5, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    fv_varlist* v = ctx->fv;
    std::string text;
    if (v && ctx->varlist_given) {
        if (v->state < FV_STATE_PARSED) return rc_message(172);
        // Levels come before the expansion, and both before the column text, which lists the
        // expanded columns.
        if ((rc = fv_levels_compute(v, ctx))) return rc;
        if ((rc = fv_terms_expand(v))) return rc;
        if (debug) debug_dump(ctx);
        fvc_text_buf buf;
        if (!buf.data) return SCRATCH_NO_BLOCK;
        if ((rc = fv_columns_list_text(v, buf.data, buf.size, 0, -1))) return rc;
        text = buf.data;
    } else if (debug) {
        debug_dump(ctx);
    }
    res_clear_r();
    if (res_set_r_macro("varlist", text.c_str(), RES_VISIBLE)) return RC_NO_MEMORY;
    if (v && ctx->varlist_given) {
        // These two macros are set only when they apply. Otherwise they stay absent from r(),
        // which was just cleared, so a caller tests for an empty macro and not for "false".
        if (fv_has_factor_parts(v) && res_set_r_macro("fvops", "true", RES_VISIBLE)) return RC_NO_MEMORY;
        if (v->has_ts && res_set_r_macro("tsops", "true", RES_VISIBLE)) return RC_NO_MEMORY;
    }
    if (noisily || debug) fvc_result_paragraph(text.c_str());
    return 0;
}

int fv_cmd_unab(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release release{ctx};
    // The options come first: matrix() changes what the names are checked against.
    const char* line = g_tok.pos ? g_tok.pos : "";
    std::string list, opts;
    fvc_split_at_comma(line, &list, &opts);
    int row = 0;
    std::string mname;
    int rc = fvc_read_matrix_options(opts, &row, &mname);
    if (rc) return rc;
    // Cleared before the names are looked up, so a name that fails below leaves r() empty.
    res_clear_r();
    if (mname.empty()) {
        // Against the dataset: operators are not allowed at all.
        if (fvc_has_operators(list)) return rc_message(6104);
        std::string text;
        if ((rc = fvc_unab_plain(list, &text))) return rc;
        return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE) ? RC_NO_MEMORY : 0;
    }
    // The row option matters only on this path, where it goes to the stripe lookup together with
    // the matrix name. The names are then matched against that stripe and not the dataset.
    matrix_stripe* s = nullptr;
    if ((rc = fvc_find_stripe(mname.c_str(), row, &s))) return rc;
    std::string text;
    if ((rc = fvc_unab_stripe(s, list, &text))) return rc;
    return res_set_r_macro("varlist", text.c_str(), RES_VISIBLE) ? RC_NO_MEMORY : 0;
}

int fv_cmd_isclear(int arg)
{
    (void)arg;
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') ++p;
    std::string word(p);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    bool zero = false;
    // The only accepted argument is the word "zero", which limits the check to level 0. Nothing at
    // all means every level.
    if (word == "zero") zero = true;
    else if (!word.empty()) return rc_message(RC_SYNTAX);
    // Moves to the terminating null, so the rest of the line counts as consumed.
    g_tok.pos = p + std::strlen(p);
    static const int kinds[] = {FV_KIND_VARLIST, FV_KIND_ARRAYS, FV_KIND_SVAR,     FV_KIND_FVAR,
                                FV_KIND_ITERM,   FV_KIND_TERM,   FV_KIND_FVAR_ARR, FV_KIND_ITERM_ARR,
                                FV_KIND_OMARK,   FV_KIND_OLEVELS, FV_KIND_IVAR};
    out_printf("checking no FV elements are left in memory:  ");
    int found = 0;
    for (int base : kinds) {
        const int levels = zero ? 1 : FV_LEVELS;
        for (int l = 0; l < levels; ++l) {
            // Each base kind is followed by one kind number per object level, so base + l picks
            // the objects of level l. The contrast blocks are created with the same sum.
            nobj_header* h = nobj_kind_first(base + l * 1);
            if (!h) continue;
            out_newline();
            // The running total and the heading restart for each kind and level, while found
            // counts over all of them. Two objects of one kind and one of another print two
            // headings and end in "found 3".
            int total = 0;
            bool header = true;
            for (; h; h = h->knext) {
                fv_storage_row(&total, nobj_data(h), "object", header ? 1 : 0);
                header = false;
                ++found;
            }
        }
    }
    if (!found) {
        // Completes the line begun before the search.
        out_printf("passed\n");
        return 0;
    }
    out_msg_class = OUT_ERROR;
    out_printf("FAILED: found %d\n", found);
    return 9;
}
