// The `_estimates hold|unhold|drop|dir|clear` subcommands: each reads the rest
// of its line and calls the held-estimates module.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// The next word of the line as a name (nothing: 198; invalid: its message).
int read_name(char* dest)
{
    // The name must be the first word after the subcommand, so an empty word or a comma stops here
    // with 198.
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0] || strcmp(w, ",") == 0) return rc_message(RC_SYNTAX);
    // Length is tested before the copy because snprintf would silently cut a longer name to 32
    // characters, and two long names could then end up as the same hold.
    if (strlen(w) > NOBJ_NAME_MAX) return rc_invalid_name(w);
    int rc = name_check(w, 1);
    if (rc) return rc;
    snprintf(dest, EST_HOLD_NAME_BYTES, "%s", w);
    return 0;
}

}  // namespace

// Reads the name, then the options, and calls est_hold_make only once the whole line has been
// accepted, so a mistyped option leaves the current results where they are.
int estimates_hold()
{
    char name[EST_HOLD_NAME_BYTES];
    int rc = read_name(name);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    parse_ctx* ctx = &g_parse;
    const int copy = parse_opt_find(&g_tok, ctx, "copy", 1, 0) ? 1 : 0;
    const int restore = parse_opt_find(&g_tok, ctx, "restore", 1, 0) ? 1 : 0;
    const int nullok = parse_opt_find(&g_tok, ctx, "nullok", 1, 0) ? 1 : 0;
    // The minimum of 9 is the full length of both "estimates" and "estsystem", so neither can be
    // abbreviated, while copy, restore and nullok may be cut to one letter.
    const int listed = parse_opt_find(&g_tok, ctx, "estimates", 9, 0) ? 1 : 0;
    const int estsystem = parse_opt_find(&g_tok, ctx, "estsystem", 9, 0) ? 1 : 0;
    char marker[TOK_MAX + 1] = "";
    if (parse_opt_find(&g_tok, ctx, "varname", 3, 1)) {
        parse_opt_last = 0;
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        snprintf(marker, sizeof marker, "%s", w);
        // The argument must be exactly one word: varname() delivers ")" as its first word, and
        // varname(a b) delivers b where the closing parenthesis is due. Both end with 198.
        if (!marker[0] || strcmp(marker, ")") == 0) return rc_message(RC_SYNTAX);
        if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
        if (strlen(marker) > NOBJ_NAME_MAX) return rc_invalid_name(marker);
        if ((rc = name_check(marker, 1))) return rc;
    }
    // This has to follow the last option lookup, since it refuses whatever option none of them
    // claimed.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    return est_hold_make(name, copy, nullok, estsystem, listed, marker, restore);
}

int estimates_unhold()
{
    char name[EST_HOLD_NAME_BYTES];
    int rc = read_name(name);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    const int not_opt = parse_opt_find(&g_tok, &g_parse, "not", 3, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    const int slot = est_hold_find(name);
    if (slot < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("estimates ");
        return rc_not_found(name);
    }
    if (!not_opt) return est_hold_restore(slot);
    // The field stores slot + 1 so that 0 can mean none: slot 4 is kept as 5. Clearing it only
    // cancels the restore at the end of the level; the results stay held. A name that is held but
    // is not the one marked falls through to the error.
    if (g_est_hold.restore == slot + 1) {
        g_est_hold.restore = 0;
        return 0;
    }
    out_msg_class = OUT_ERROR;
    out_printf("estimates %.32s not preserved with restore option\n", name);
    return RC_SYNTAX;
}

// Slots are first marked and only then dropped, so an unknown name anywhere in the list returns
// 198 with nothing lost, and a name given twice is dropped once.
int estimates_drop()
{
    std::vector<uint8_t> marks(EST_HOLD_SLOTS, 0);
    bool any = false;
    for (;;) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (!w[0]) break;
        any = true;
        if (strcmp(w, "_all") == 0) {
            for (int s = 0; s < EST_HOLD_SLOTS; s++) marks[s] = 1;
            continue;
        }
        const int slot = est_hold_find(w);
        if (slot < 0) return rc_message(RC_SYNTAX);
        marks[slot] = 1;
    }
    if (!any) return 0;
    // _all marks free slots too, so the state test skips them. A hold without results has state -1
    // and is still dropped.
    for (int s = 0; s < EST_HOLD_SLOTS; s++)
        if (marks[s] && g_est_hold.state[s] != 0) est_hold_drop(s);
    return 0;
}

int estimates_dir()
{
    int rc = parse_options_rest();
    if (rc) return rc;
    const int listed_only = parse_opt_find(&g_tok, &g_parse, "estimates", 9, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    return est_hold_dir(listed_only);
}

// `_estimates clear`: the line must end here; every held slot is dropped.
int estimates_hold_clear()
{
    // A further word is refused before anything is discarded.
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    estimates_discard();
    return 0;
}
