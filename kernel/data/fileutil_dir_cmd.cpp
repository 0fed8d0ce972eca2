// dir/ls and erase/rm: read the file name or pattern where `using` would
// stand and the options, then list or erase.
#include <cstdio>

#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"

namespace {

// The file name stands where `using` would: the word is put in front of what was typed.
int parse_file_command(int using_elem)
{
    tok_set_pushback("using", &g_tok);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = (uint8_t)using_elem;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

}  // namespace

int ds_cmd_dir(int arg)
{
    (void)arg;
    int rc = parse_file_command(ELEM_LOOSE);
    if (rc) return rc;
    const int wide = parse_opt_flag(&g_tok, &g_parse, "wide", 1, 0);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    return futil_dir_list(g_parse.using_name, wide);
}

int ds_cmd_erase(int arg)
{
    (void)arg;
    int rc = parse_file_command(ELEM_REQUIRED);
    if (rc) return rc;
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    return futil_erase(g_parse.using_name);
}
