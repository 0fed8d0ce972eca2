// chelp, man and HELPCHK show or check help for the rest of the line;
// _findhlpalias answers ado-code which help file a word is an alias of.
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "net/commands.h"
#include "net/help/help.h"

int net_cmd_chelp(int arg)
{
    const bool check = arg == 1;
    const char* topic = g_tok.pos;
    while (*topic == ' ') topic++;
    if (check) return help_lookup(topic, true) == 0 ? 0 : RC_SYNTAX;
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return 0;
    }
    // With `set loghelp` on the help goes straight into the output (and the log).
    int rc = g_set.loghelp ? help_lookup(topic, false) : help_show_paged(topic);
    return rc > 0 ? rc : 0;
}

int net_cmd_findhlpalias(int arg)
{
    (void)arg;
    char word[TOK_ARG_BYTES];
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    std::string w;
    while (*p && *p != ' ') w += *p++;
    while (*p == ' ') p++;
    if (w.empty() || *p || w.size() >= sizeof word) {
        rc_message(RC_SYNTAX);
        return RC_SYNTAX;
    }
    res_clear_r();
    std::string target;
    if (!help_alias_find("help_alias", w.c_str(), &target, true)) return 111;
    return res_set_r_macro("name", target.c_str(), RES_VISIBLE);
}
