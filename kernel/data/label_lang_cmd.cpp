// `label language`: reads the language name and options and selects, creates,
// renames or deletes a label language through label_lang.cpp; without a name
// it reports the languages.
#include <cstdio>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/label_lang.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"

// Takes the name as the first token, checks it, then hands the same tokenizer to the command
// parser and dispatches on the options found. An empty first token leads to the report instead.
// The code returned is that of the first step that fails or of the one action chosen.
int lang_cmd()
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0]) return lang_report();
    char name[TOK_MAX + 1];
    // The token is copied before the parser below goes on using g_tok.
    snprintf(name, sizeof name, "%s", t);
    int rc = lang_name_check(name, 1);
    if (rc) return rc;

    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    int rename = parse_opt_flag(&g_tok, &g_parse, "rename", 3, 0);
    int make_new = parse_opt_flag(&g_tok, &g_parse, "new", 3, 0);
    int copy = parse_opt_flag(&g_tok, &g_parse, "copy", 4, 0);
    int del = parse_opt_flag(&g_tok, &g_parse, "delete", 6, 0);
    // Comes after the four lookups because it rejects what they left unclaimed.
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    // A sum of 2, as with new and delete together, is refused.
    if (rename + make_new + del > 1) {
        out_print_error("options -delete-, -new-, and -rename- may be not be combined\n");
        return RC_SYNTAX;
    }
    if (make_new) return lang_new(name, copy);
    if (copy) out_print_error("option -copy- may only be specified with option -new-\n");
    if (rename) return lang_rename(name);
    if (del) return lang_delete(name);
    return lang_select(name);
}
