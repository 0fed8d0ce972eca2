// The `sysdir` command: lists the system directories or sets one of them.
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/files/paths.h"

static int sysdir_list()
{
    int count = 0;
    const char* const* words = path_sysdir_words(&count);
    for (int i = 0; i < count; i++) {
        out_msg_class = OUT_TEXT;
        out_print_repeat(8 - (int)strlen(words[i]), ' ');
        out_print_text(words[i]);
        out_print_text(":  ");
        out_msg_class = OUT_RESULT;
        out_print_text(path_sysdir_get(words[i]));
        out_newline();
    }
    return g_break.pending;
}

static int dir_too_long()
{
    out_msg_class = OUT_ERROR;
    out_print_text("directory name too long\n");
    return 198;
}

static int sysdir_set()
{
    char word[TOK_MAX + 1];
    strcpy(word, tok_next(&g_tok, TOK_SEP_CMD));
    int rc = name_check(word, 1);
    if (rc) return rc;
    std::string dir = tok_next(&g_tok, TOK_SEP_ARG);
    if (!dir.empty() && dir[0] == '"') dir.erase(0, 1);
    if (dir.empty()) return rc_message(198);
    if (dir.size() >= PATH_BYTES - 1) return dir_too_long();
    if (dir.compare(0, 2, "~/") == 0 || dir == "~") {
        char buf[PATH_BYTES];
        strcpy(buf, dir.c_str());
        dir = path_absolute(buf);
    }
    if (dir.back() != '/') {
        if (dir.size() + 1 > PATH_SYSDIR_MAX) return dir_too_long();
        dir += '/';
    }
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(198);
    if (strcmp(word, "ORVEX") == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("may not reset ORVEX directory\n");
        return 198;
    }
    if (!path_sysdir_set(word, dir.c_str())) return rc_not_found(word);
    return 0;
}

int sys_cmd_sysdir(int arg)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0]) return sysdir_list();
    if (name_abbrev_match(w, "list", 1)) {
        if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(198);
        return sysdir_list();
    }
    if (strcmp(w, "set") == 0) return sysdir_set();
    return rc_message(198);
}
