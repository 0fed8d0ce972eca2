// The `_asis` command: `_asis save <file> [, replace]` keeps the current
// graph as an as-is file; `_asis use <file>` draws one again.
#include <cstdio>
#include <cstring>

#include "graphics/commands/commands.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"

namespace {

// The line after the subcommand word, read as "using <file> ...".
int asis_parse(bool options)
{
    // Puts "using" back in front of the file name, so the general command parser reads the rest as
    // a using clause. The subcommand word must already have been taken from the line.
    tok_set_pushback("using", &g_tok);
    // g_parse is shared state, so the flags are reset before this command sets its own.
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = options ? ELEM_OPTIONAL : ELEM_REFUSED;
    return parse_command_line(&g_parse, &g_tok);
}

}  // namespace

int gph_cmd_asis(int arg)
{
    (void)arg;
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // "using" works as a synonym of "use"; the word was consumed here and asis_parse puts it back.
    if (std::strcmp(word, "use") == 0 || std::strcmp(word, "using") == 0) {
        if (const int rc = asis_parse(false)) return rc;
        return asis_use(g_parse.using_name);
    }
    if (std::strcmp(word, "save") == 0) {
        if (const int rc = asis_parse(true)) return rc;
        const int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
        // Has to follow the lookup of replace, so that only options nobody asked for are left to
        // complain about.
        if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
        // The spare 8 bytes leave room for the extension, which is added in place. The use branch
        // passes its name on without adding one here.
        char name[PARSE_USING_BYTES + 8];
        std::snprintf(name, sizeof name, "%s", g_parse.using_name);
        gph_add_ext(name, sizeof name);
        return asis_save(name, replace);
    }
    return rc_not_allowed(word);
}
