// The infix command: fixed-column specifications on the command line
// (infix specs using datafile) or in a file (infix using dctfile), read by
// the dictionary data reader.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foreign/text/commands.h"
#include "foreign/text/dct.h"
#include "foreign/text/txt_field.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"

namespace {

// Clears what a failed specification made and returns its code.
int spec_failed(dct_reader* r, int rc)
{
    // buf is null until a reader has been opened, so this can also be called for failures that
    // come before that.
    if (r->buf) dct_reader_close(r);
    ds_clear(0);
    return rc;
}

// Both forms end in the same dct_load call; they differ in where the specifications come from and
// in when the data file is opened.
int infix_run()
{
    int rc = 0;
    tok_state saved;
    tok_save(&g_tok, &saved);
    const bool from_file = std::strcmp(tok_next(&g_tok, PARSE_SEP_STD), "using") == 0;
    // The word using stays consumed in the file form, where the file name follows; otherwise the
    // first word belongs to the specifications and is given back.
    if (!from_file) tok_restore(&g_tok, &saved);

    dct_reader r{};
    // Zero is a valid descriptor, so the zeroed reader is marked as having no file.
    r.fd = -1;
    dct_dictionary d{};
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_LOOSE;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    char data[FILE_NAME_BYTES] = "";
    if (from_file) {
        char given[TOK_ARG_BYTES];
        if (tok_next_arg(&g_tok, given)) return rc_message(RC_SYNTAX);
        rc = dct_open_and_parse(given, &r, &d, 1);
        if (rc) return rc;
        ctx->using_elem = ELEM_REFUSED;
    } else {
        // Takes the specifications off the line first; parse_command_line then continues with the
        // same tokenizer. In this form using must follow and names the data file, while in the
        // file form it has already been read.
        rc = infix_parse_line(&g_tok, &d);
        if (rc) return spec_failed(&r, rc);
        ctx->using_elem = ELEM_REQUIRED;
    }
    rc = parse_command_line(ctx, &g_tok);
    char using_opt[TOK_ARG_BYTES] = "";
    // Looked up only in the file form; in the other, a using() option is left for
    // parse_opts_unused to find. Each step runs only while rc is 0, so the first failure is the
    // one returned.
    if (!rc && from_file) parse_opt_saving(1, &g_tok, ctx, using_opt, 0);
    if (!rc) parse_opt_flag(&g_tok, ctx, "clear", 5, 0);
    if (!rc) rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return spec_failed(&r, rc);

    if (from_file) {
        if (using_opt[0]) txt_file_name(using_opt, "raw", data, sizeof data);
    } else {
        txt_file_name(ctx->using_name, "raw", data, sizeof data);
        const int fd = file_open(data, 0);
        // file_open reports failure as a negated code: -601 is returned as 601.
        if (fd < 0) return spec_failed(&r, -fd);
        rc = dct_reader_open(&r, fd, data);
        if (rc) return spec_failed(&r, rc);
        // The reader already holds the data file, so dct_load gets an empty name, as it does in
        // the file form without using().
        data[0] = '\0';
    }
    const int64_t first = ctx->in_given ? ctx->first_obs : 1;
    const int64_t last = ctx->in_given ? ctx->last_obs : INT64_MAX;
    rc = dct_load(&r, &d, data, first, last, ctx->if_given ? ctx : nullptr);
    dct_reader_close(&r);
    // A load that leaves neither variables nor observations does not touch ds_kept_vars.
    if (ds_current->k > 0 || ds_current->n > 0) {
        ds_kept_vars = ds_current->k;
    }
    return rc;
}

}  // namespace

int txt_cmd_infix(int)
{
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
    ds_reload held;
    // This must precede infix_run, which makes variables while it parses; on failure nothing has
    // been read.
    const int rc = txt_require_empty(parse_has_clear_opt(&g_tok), &held);
    if (rc) return rc;
    return ds_reload_end(&held, infix_run());
}
