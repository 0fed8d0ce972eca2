// The `char` command: defines, lists and renames characteristics through the
// store in chars.cpp.
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/chars.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

int cmd_define()
{
    char owner[NOBJ_NAME_MAX + 1], name[CHAR_NAME_BYTES];
    int rc = char_parse_ref(owner, &g_tok, name, 0, 0);
    if (rc) return rc;
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') p++;
    size_t len = strlen(p);
    while (len > 0 && p[len - 1] == ' ') len--;
    if (len > 0 && p[0] == '"') {
        if (len < 2 || p[len - 1] != '"') return rc_message(RC_SYNTAX);
        p++;
        len -= 2;
    } else if (len > 1 && p[0] == '`' && p[1] == '"') {
        if (len < 3 || p[len - 1] != '\'' || p[len - 2] != '"' || len < 4)
            return rc_message(RC_SYNTAX);
        p += 2;
        len -= 4;
    }
    if (len > CHAR_TEXT_MAX) len = CHAR_TEXT_MAX;
    char* text = (char*)mem_alloc(len + 1);
    if (!text) return rc_message(RC_NO_MEMORY);
    memcpy(text, p, len);
    text[len] = '\0';
    rc = char_set(owner, name, text);
    mem_free(text);
    return rc;
}

int cmd_list()
{
    char owner[NOBJ_NAME_MAX + 1], name[CHAR_NAME_BYTES];
    int rc = char_parse_ref(owner, &g_tok, name, 1, 1);
    if (rc) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0] != '\0') return rc_message(RC_SYNTAX);
    if (!owner[0]) {
        rc = char_list_owner("_dta");
        dataset* ds = ds_current;
        for (int v = 0; !rc && ds && v < ds->k; v++) rc = char_list_owner(ds->names[v]);
        return rc;
    }
    if (!name[0]) return char_list_owner(owner);
    const char* text = char_text(name, owner);
    return char_print_line(owner, name, text ? text : "");
}

int cmd_rename()
{
    int vars[3], nv = 0;
    const char* t;
    while ((t = tok_next(&g_tok, char_sep_owner))[0] && strcmp(t, ",") != 0) {
        int v = char_var_index(t);
        if (v < 0) return -v;
        if (nv < 3) vars[nv] = v;
        nv++;
    }
    bool replace = false;
    if (t[0] == ',') {
        while ((t = tok_next(&g_tok, TOK_SEP_CMD))[0]) {
            if (strcmp(t, "replace") == 0) {
                replace = true;
                continue;
            }
            out_msg_class = OUT_ERROR;
            out_printf("option %s not allowed\n", t);
            return RC_SYNTAX;
        }
    }
    if (nv < 2) return rc_message(102);
    if (nv > 2) return rc_message(103);
    if (vars[0] == vars[1]) return 0;
    dataset* ds = ds_current;
    return char_rename_owner(ds->names[vars[0] - 1], ds->names[vars[1] - 1], replace);
}

}  // namespace

int ds_cmd_char(int arg)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    char first[TOK_MAX + 1];
    snprintf(first, sizeof first, "%s", tok_next(&g_tok, char_sep_owner));
    const char* second = tok_next(&g_tok, char_sep_owner);
    bool definition = second[0] == '[';
    tok_restore(&g_tok, &saved);
    if (definition) return cmd_define();
    tok_next(&g_tok, char_sep_owner);
    if (name_abbrev_match(first, "define", 2)) return cmd_define();
    if (name_abbrev_match(first, "dir", 2) || name_abbrev_match(first, "list", 1)) return cmd_list();
    if (name_abbrev_match(first, "rename", 3)) return cmd_rename();
    return rc_message(RC_SYNTAX);
}
