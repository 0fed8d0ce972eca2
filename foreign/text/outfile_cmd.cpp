// The outfile and outsheet commands: read the line and run the writers of
// textout.cpp.
#include <algorithm>
#include <cstdio>

#include "foreign/text/commands.h"
#include "foreign/text/delim_cmd.h"
#include "foreign/text/textout.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"

namespace {

enum { VERSION_FJS = 800 };  // below this version strings are right-justified by default

// Called before the writers open their file, so a refused combination leaves the target untouched.
int conflict(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return RC_SYNTAX;
}

// The varlist, if, in and using of both commands; 0 or the code.
int parse_export_line(parse_ctx* ctx)
{
    // g_parse is shared with other commands, and insheet refuses if and in, so these elements are
    // set anew before parsing.
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->using_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

// Both ends are inclusive and count from 1. With 8 observations, a range of 5 to 10 becomes 5 to
// 8; an empty dataset without in gives 1 to 0, and the writers' loops then run zero times.
void obs_range(const parse_ctx* ctx, int64_t* first, int64_t* last)
{
    const int64_t n = ds_nobs();
    *first = ctx->in_given ? ctx->first_obs : 1;
    *last = ctx->in_given ? std::min<int64_t>(ctx->last_obs, n) : n;
}

// path must have room for FILE_NAME_BYTES bytes, as its size cannot be taken from the pointer.
void export_path(const parse_ctx* ctx, const char* ext, char* path)
{
    snprintf(path, FILE_NAME_BYTES, "%s", ctx->using_name);
    path_add_ext(path, FILE_NAME_BYTES, ext);
}

}  // namespace

int txt_cmd_outfile(int)
{
    if (!ds_current) return rc_message(3);
    parse_ctx* ctx = &g_parse;
    int rc = parse_export_line(ctx);
    if (rc) return rc;
    outfile_opts o = {};
    o.runtogether = parse_opt_flag(&g_tok, ctx, "runtogether", 11, 0);
    o.dictionary = parse_opt_flag(&g_tok, ctx, "dictionary", 1, 0);
    o.comma = parse_opt_flag(&g_tok, ctx, "comma", 1, 0);
    o.wide = parse_opt_flag(&g_tok, ctx, "wide", 1, 0);
    // -1 means neither quote nor noquote was typed; the dictionary check refuses both forms but
    // must let the plain default through.
    const int quote = parse_opt_flag(&g_tok, ctx, "quote", 1, -1);
    // With nolabel, describe_vars attaches no value labels and the numbers themselves are written.
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1);
    const int rjs = parse_opt_flag(&g_tok, ctx, "rjs", 3, -1);
    o.fjs = parse_opt_flag(&g_tok, ctx, "fjs", 3, 0);
    o.missing = parse_opt_flag(&g_tok, ctx, "missing", 1, 0);
    o.replace = parse_opt_flag(&g_tok, ctx, "replace", 7, 0);
    // Must follow the last parse_opt_flag call, since an option not yet taken would count as
    // unused.
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    // rjs is on by default below version 8: fjs there needs norjs with it
    o.rjs = rjs >= 0 ? rjs : kern_version < VERSION_FJS;
    // At version 700, fjs alone leaves o.rjs at 1 and is refused, while norjs fjs passes; at 800
    // fjs alone passes.
    if (o.rjs && o.fjs) return conflict("options -rjs- and -fjs- may not be combined\n");
    // The dictionary fixes where data lines break and gives dates string types, which relies on
    // blank-separated, quoted fields.
    if (o.dictionary && (o.comma || o.wide || quote >= 0))
        return conflict("option dictionary may not be combined with comma, wide or quote\n");
    // Only comma output turns a missing value into an empty field; blank-separated lines show its
    // formatted text anyway, so missing would change nothing there.
    if (o.missing && !o.comma) return conflict("option missing requires option comma\n");
    // Quotes are on unless noquote was typed, as -1 also counts as on.
    o.quote = o.dictionary ? 1 : quote != 0;

    const int n = ctx->nvars;
    // Run-together lines are built with ds_get_str alone, so a numeric variable, whose type code
    // lies above ST_STR_MAX, is refused before the file is opened.
    if (o.runtogether)
        for (int j = 0; j < n; j++)
            if (ds_current->types[ctx->vars[j] - 1] > ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    char path[FILE_NAME_BYTES];
    export_path(ctx, o.dictionary ? "dct" : "raw", path);
    int64_t first, last;
    obs_range(ctx, &first, &last);
    // ctx goes along because the if condition is tested for each observation while writing.
    return outfile_write(path, ctx, ctx->vars, n, first, last, &o);
}

int txt_cmd_outsheet(int)
{
    if (!ds_current) return rc_message(3);
    parse_ctx* ctx = &g_parse;
    int rc = parse_export_line(ctx);
    if (rc) return rc;
    outsheet_opts o = {};
    const int comma = parse_opt_flag(&g_tok, ctx, "comma", 1, 0);
    char delim = 0;
    // Leaves delim at 0 when delimiter() is not given, which the conflict check and the choice of
    // separator below rely on.
    rc = txt_opt_delimiter(&delim);
    if (rc) return rc;
    o.names = parse_opt_flag(&g_tok, ctx, "names", 1, 1);
    o.quote = parse_opt_flag(&g_tok, ctx, "quote", 1, 1);
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1);
    o.replace = parse_opt_flag(&g_tok, ctx, "replace", 7, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (comma && delim) return conflict("both comma and delimiter() not allowed\n");
    // comma and delimiter() cannot both be set here, so the order of the tests does not matter;
    // with neither, fields are separated by tabs.
    o.delim = delim ? delim : comma ? ',' : '\t';
    char path[FILE_NAME_BYTES];
    export_path(ctx, "out", path);
    int64_t first, last;
    obs_range(ctx, &first, &last);
    // ctx->vars gives the order of the columns, in the header line as in the data lines.
    return outsheet_write(path, ctx, ctx->vars, ctx->nvars, first, last, &o);
}
