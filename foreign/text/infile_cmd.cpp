// The infile command: free format (a list of new variables) or a dictionary
// (infile using dctfile); the first word decides.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foreign/text/commands.h"
#include "foreign/text/dct.h"
#include "foreign/text/infile_free.h"
#include "foreign/text/txt_field.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"

namespace {

constexpr int64_t NO_LAST = INT64_MAX;  // no last record: read to the end

// Without an in range this yields 1 to NO_LAST, so the readers can compare record numbers without
// a special case; with in 5/10 first is 5 and last is 10.
void record_range(const parse_ctx* ctx, int64_t* first, int64_t* last)
{
    *first = ctx->in_given ? ctx->first_obs : 1;
    *last = ctx->in_given ? ctx->last_obs : NO_LAST;
}

// Called after the read whatever its code, so that what a failed or stopped read left behind still
// counts as kept. It must come after the read because infile_free_read drops the variables when no
// observation remains; k is then 0 and there are no formats to widen.
void commit_vars(int automatic)
{
    ds_kept_vars = ds_current->k;
    if (automatic && ds_current->k > 0) txt_widen_label_formats();
}

// The parse creates the variables named in the list, so the steps after it work on a dataset that
// has variables but no observations.
int infile_free()
{
    parse_ctx* ctx = &g_parse;
    ctx->existing_vars = 0;
    ctx->allow_skip = 1;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->using_elem = ELEM_REQUIRED;
    ctx->in_elem = ELEM_LOOSE;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int automatic = parse_opt_flag(&g_tok, ctx, "automatic", 1, 0);
    const int byvar = parse_opt_int(&g_tok, ctx, "byvariable", 1, 0);
    // Taken at once, before the next option call can change parse_opt_last.
    const bool byvar_given = parse_opt_last != 0;
    // The result is ignored because txt_cmd_infile has already acted on clear; the call marks the
    // option as known before parse_opts_unused looks for leftovers.
    parse_opt_flag(&g_tok, ctx, "clear", 5, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    int created = 0;
    // Skipped positions hold -1 and do not count: 1, -1, 2 gives created = 2, while a list of
    // skips alone gives 0 and is refused.
    for (int i = 0; i < ctx->nvars; ++i) created += ctx->vars[i] > 0;
    if (created == 0) return rc_message(RC_TOO_FEW_VARS);
    if (byvar_given) {
        // The limit is clamped to what an int can hold: a maximum of 1001 observations allows
        // 1000, one of 3000000000 allows INT32_MAX. Values start at 1 because a job with byvar 0
        // reads by observation.
        const int64_t hi = ds_max_obs_current() - 1;
        rc = parse_check_int_range(byvar, "byvariable()", (int)(hi < INT32_MAX ? hi : INT32_MAX), 1);
        if (rc) return rc;
        // Reading by variable fills one column after another, so no observation is complete when
        // its values arrive and a condition could not be judged.
        if (ctx->if_given) return rc_not_allowed("if");
    }

    char name[FILE_NAME_BYTES];
    txt_file_name(ctx->using_name, "raw", name, sizeof name);
    const int fd = file_open(name, 0);
    if (fd < 0) {
        // The parse has already made the variables; they go again, and the negative result of
        // file_open is turned into the return code.
        ds_drop_vars_from(ds_current, 0, 1);
        return -fd;
    }
    txt_vartab vt{ctx->vars, ctx->nvars, nullptr};
    rc = txt_labels_build(&vt);
    if (rc) {
        // Closed here only because infile_free_read, which otherwise closes the descriptor, is not
        // reached.
        file_close(fd);
        return rc;
    }
    infile_free_job job{};
    job.fd = fd;
    job.name = name;
    job.vt = &vt;
    job.automatic = automatic;
    job.byvar = byvar_given ? byvar : 0;
    record_range(ctx, &job.first, &job.last);
    job.if_ctx = ctx->if_given ? ctx : nullptr;
    rc = infile_free_read(&job);
    txt_labels_free(&vt);
    commit_vars(automatic);
    return rc;
}

// The dictionary is parsed before the rest of the command line, which is why varlist and using are
// refused afterwards: both have been dealt with by then.
int infile_dictionary()
{
    tok_next(&g_tok, PARSE_SEP_STD);  // using
    char given[TOK_ARG_BYTES];
    if (tok_next_arg(&g_tok, given)) return rc_message(RC_SYNTAX);
    dct_reader r{};
    dct_dictionary d{};
    int rc = dct_open_and_parse(given, &r, &d, 0);
    if (rc) return rc;

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_LOOSE;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    char using_opt[TOK_ARG_BYTES] = "";
    if (!rc) {
        d.automatic = (uint8_t)parse_opt_flag(&g_tok, ctx, "automatic", 1, 0);
        d.ebcdic = (uint8_t)parse_opt_flag(&g_tok, ctx, "ebcdic", 6, 0);
        parse_opt_flag(&g_tok, ctx, "clear", 5, 0);
        if (parse_opt_saving(1, &g_tok, ctx, using_opt, 0) < 0) rc = RC_SYNTAX;
        if (!rc) rc = parse_opts_unused(&g_tok, ctx);
    }
    // The reader is open and the dictionary has been processed by now, so a bad option has to undo
    // both.
    if (rc) {
        dct_reader_close(&r);
        ds_clear(0);
        return rc;
    }
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    out_msg_class = saved;

    char using_name[FILE_NAME_BYTES] = "";
    // The name stays empty when no using() option names a separate data file.
    if (using_opt[0]) txt_file_name(using_opt, "raw", using_name, sizeof using_name);
    int64_t first, last;
    record_range(ctx, &first, &last);
    rc = dct_load(&r, &d, using_name, first, last, ctx->if_given ? ctx : nullptr);
    dct_reader_close(&r);
    commit_vars(d.automatic);
    return rc;
}

}  // namespace

int txt_cmd_infile(int)
{
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
    tok_state saved;
    tok_save(&g_tok, &saved);
    // Only a look ahead: the tokenizer is put back so that the clear check and the chosen reader
    // both start from the same place.
    const bool dictionary = std::strcmp(tok_next(&g_tok, PARSE_SEP_STD), "using") == 0;
    tok_restore(&g_tok, &saved);
    ds_reload held;
    // The dataset has to be empty before either reader makes variables, so clear is looked for
    // ahead of the real option parse.
    const int rc = txt_require_empty(parse_has_clear_opt(&g_tok), &held);
    if (rc) return rc;
    // The reader runs first, as the argument, and ds_reload_end then receives its code together
    // with the held state.
    return ds_reload_end(&held, dictionary ? infile_dictionary() : infile_free());
}
