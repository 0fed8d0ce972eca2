// The insheet command: reads its line and runs the reader of insheet.cpp.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foreign/text/commands.h"
#include "foreign/text/delim_cmd.h"
#include "foreign/text/insheet.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"

namespace {

// Returns the code so that a check can report and leave in one statement; text brings its own
// newline.
int opt_conflict(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return RC_SYNTAX;
}

int insheet_run()
{
    dataset* ds = ds_current;
    // With clear, this test runs after ds_reload_begin has held the old data aside.
    if (ds->k > 0 || ds->n > 0) return rc_message(RC_START_EMPTY);
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);

    parse_ctx* ctx = &g_parse;
    // The list holds names for variables still to come, so the parser makes them in the empty
    // dataset instead of looking them up.
    ctx->existing_vars = 0;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->using_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) {
        // A line that fails partway may already have made some variables; they must not stay
        // behind.
        ds_drop_uncommitted();
        return rc;
    }
    // The names of the list stay for naming; the variables the parser made go.
    const int nlist = ctx->varlist_given ? ctx->nvars : 0;
    // Copied because the entries in ds->names go when the variables are dropped below; 33 bytes
    // hold 32 characters and the terminator.
    std::vector<std::array<char, 33>> names((size_t)nlist);
    bool typed = false;
    for (int i = 0; i < nlist; i++) {
        const int v = ctx->vars[i];
        snprintf(names[(size_t)i].data(), 33, "%s", ds->names[v - 1]);
        // A variable made without a type in front carries the default g_set.type, so a different
        // type must have been typed.
        if (ds->types[v - 1] != g_set.type) typed = true;
    }
    // Comes before the return for typed names, so an error leaves the dataset empty too;
    // insheet_read needs it empty as well.
    ds_drop_vars_from(ds, 0, 1);
    if (typed) return opt_conflict("may not specify variable types\n");

    insheet_opts o = {};
    const int tab = parse_opt_flag(&g_tok, ctx, "tab", 1, 0);
    const int comma = parse_opt_flag(&g_tok, ctx, "comma", 1, 0);
    char delim = 0;
    rc = txt_opt_delimiter(&delim);
    if (rc) return rc;
    // names gives 1, nonames 0, and neither gives INSHEET_NAMES_AUTO, so the check against case
    // below stops only an explicit nonames.
    o.names_mode = parse_opt_flag(&g_tok, ctx, "names", 1, INSHEET_NAMES_AUTO);
    o.keep_case = parse_opt_flag(&g_tok, ctx, "case", 1, 0);
    o.dbl = parse_opt_flag(&g_tok, ctx, "double", 1, g_set.type == ST_DOUBLE);
    // Taken only so that parse_opts_unused does not refuse it; txt_cmd_insheet has already acted
    // on it.
    parse_opt_flag(&g_tok, ctx, "clear", 5, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (tab && comma) return opt_conflict("both tab and comma not allowed\n");
    if (tab && delim) return opt_conflict("both tab and delimiter() not allowed\n");
    if (comma && delim) return opt_conflict("both comma and delimiter() not allowed\n");
    if (o.names_mode == 0 && o.keep_case) return opt_conflict("both nonames and case not allowed\n");
    // The checks above leave at most one of the three set; with none, sep is 0 and the file
    // decides.
    o.sep = tab ? '\t' : comma ? ',' : delim;

    char path[FILE_NAME_BYTES];
    snprintf(path, sizeof path, "%s", ctx->using_name);
    if (!file_is_url(path)) path_add_ext(path, sizeof path, "raw");
    // The extra byte keeps the block from being empty when no names were given: 2 names take 67
    // bytes, none takes 1. o.list only points into it, so it must live until insheet_read returns.
    std::vector<char> list_block((size_t)nlist * 33 + 1);
    char(*list)[33] = (char(*)[33])list_block.data();
    for (int i = 0; i < nlist; i++) memcpy(list[i], names[(size_t)i].data(), 33);
    o.nlist = nlist;
    o.list = list;
    return insheet_read(path, &o);
}

}  // namespace

int txt_cmd_insheet(int)
{
    if (!ds_current) return rc_message(3);
    // Looked up before the line is parsed, because insheet_run refuses a dataset that is not
    // empty.
    if (!parse_has_clear_opt(&g_tok)) return insheet_run();
    // With clear the data in memory are held aside until the file is read,
    // so that a missing file, a bad line or Break leaves them as they were.
    ds_reload held;
    const int rc = ds_reload_begin(&held, false);
    if (rc) return rc;
    // insheet_run finishes first, and its code goes to ds_reload_end, which gives the command's
    // result.
    return ds_reload_end(&held, insheet_run());
}
