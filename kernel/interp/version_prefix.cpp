// Version control: the version in force, the `version` command and its
// prefix form.
#include "kernel/interp/version_prefix.h"

#include <cstdio>
#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/expr/expr_services.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/kernel.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"

namespace {

enum {
    BORN_TEXT_MAX = 80,    // characters of born()
    EXECUTABLE_DAY = 19345 // 18 Dec 2012, the date of this executable (days since 01jan1960)
};

// The paragraph offering a free update (to version v when v is nonzero).
void update_paragraph(int v)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{p 5 5 2}\nA free update\n");
    if (v) {
        char t[16];
        out_qmrkf(" to version\n%s\n", version_text(v, t));
    }
    out_print_qmrk(" is available; type {orvex update} and follow\nthe instructions, or visit\n");
    out_qmrkf("{browse \"%s/support/updates/\"}.\n", PATH_SITE_ADDRESS);
    out_print_qmrk("If you are not connected to the Internet,\nyou can contact Halvane to obtain\n"
                   "the latest version.\n{p_end}\n");
}

int too_new(int v)
{
    char mine[16], theirs[16];
    out_msg_class = OUT_ERROR;
    out_printf("this is version %s of Orvex; it cannot run version %s programs\n",
               version_text(VERSION_DEFAULT, mine), version_text(v, theirs));
    if (v / 100 == VERSION_DEFAULT / 100) {
        update_paragraph(v);
    } else {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{p 5 5 2}\nYou can purchase the latest version of Orvex by visiting\n");
        out_qmrkf("{browse \"%s\"}.\n{p_end}\n", PATH_SITE_ADDRESS);
    }
    return VERSION_RC_TOO_NEW;
}

// The position of the colon that ends a version prefix in text (outside
// quotes and parentheses), or null.
const char* find_colon(const char* text)
{
    int depth = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '"') {
            int open = 0;
            p = tok_skip_quote(p, &open);
            if (!*p) return nullptr;
            p--;
        } else if (*p == '(') {
            depth++;
        } else if (*p == ')') {
            if (depth) depth--;
        } else if (*p == ':' && depth == 0) {
            return p;
        }
    }
    return nullptr;
}

// Dispatches the rest of the line after the word that follows the colon.
int dispatch_rest()
{
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    int rc = cmd_dispatch();
    ds_drop_uncommitted();
    return rc;
}

// version #, options: 0 or a code. On success *modern holds the flag to use.
int version_options(const char* comma, const char* colon, int v, int* modern)
{
    char text[TOK_MAX + 1];
    size_t n = colon ? (size_t)(colon - comma) : strlen(comma);
    if (n >= sizeof text) return rc_message(RC_SYNTAX);
    memcpy(text, comma, n);
    text[n] = '\0';
    tok_state ts;
    int rc = parse_options_only(&g_parse, &ts, text);
    if (rc) return rc;
    *modern = v >= VERSION_MODERN;
    if (parse_opt_find(&ts, &g_parse, "missing", 3, 0)) *modern = kern_modern_missing;
    char born[BORN_TEXT_MAX + 2];
    parse_opt_text_short(4, "born", &ts, &g_parse, born, BORN_TEXT_MAX + 1);
    bool born_given = parse_opt_last != 0;
    rc = parse_opts_unused(&ts, &g_parse);
    if (rc) return rc;
    if (born_given) {
        double day = date_parse_daily(born, "DMY", kern_missing_dot);
        if (day >= kern_missing_dot) {
            out_msg_class = OUT_ERROR;
            out_printf("\"%s\" invalid date\n", born);
            return RC_SYNTAX;
        }
        if (day > (double)EXECUTABLE_DAY) {
            out_msg_class = OUT_ERROR;
            out_print_text("you must update the Orvex executable to run this program\n");
            update_paragraph(0);
            return VERSION_RC_TOO_NEW;
        }
    }
    return 0;
}

}  // namespace

int version_run(int v, int modern)
{
    if (strcmp(g_tok.token, ":") != 0 || g_tok.pushed) {
        if (strcmp(tok_next(&g_tok, PARSE_SEP_WORD), ":") != 0) return rc_message(RC_SYNTAX);
    }
    int saved = kern_version;
    uint8_t saved_modern = kern_modern_missing;
    kern_version = v;
    kern_modern_missing = (uint8_t)(modern ? 1 : 0);
    int rc = dispatch_rest();
    kern_version = saved;
    kern_modern_missing = saved_modern;
    return rc;
}

int cmd_version(int arg)
{
    if (!blk_executing) {
        // Skipped: only the command after a colon counts, to follow the blocks.
        const char* colon = find_colon(g_tok.pos);
        if (!colon) return 0;
        tok_begin(&g_tok, colon + 1);
        return dispatch_rest();
    }
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    if (!word[0]) {
        res_clear_r();
        res_set_r_scalar(kern_version / 100.0, "version", RES_VISIBLE);
        char t[16];
        out_msg_class = OUT_TEXT;
        out_printf("version %s%s\n", version_text(kern_version, t),
                   kern_version < VERSION_MODERN && kern_modern_missing
                       ? " (with modern treatment of missing values)"
                       : "");
        return 0;
    }
    int v = 0;
    if (version_parse(word, &v)) return rc_message(RC_SYNTAX);
    if (v < VERSION_MIN || v > VERSION_DEFAULT) return too_new(v);
    const char* rest = g_tok.pos;
    const char* next = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!next[0]) {
        kern_version = v;
        kern_modern_missing = v >= VERSION_MODERN;
        return 0;
    }
    if (strcmp(next, ":") == 0) return version_run(v, v >= VERSION_MODERN);
    if (strcmp(next, ",") == 0) {
        const char* comma = strchr(rest, ',');
        const char* colon = find_colon(comma);
        int modern = 0;
        int rc = version_options(comma, colon, v, &modern);
        if (rc) return rc;
        if (colon) {
            tok_begin(&g_tok, colon);
            return version_run(v, modern);
        }
        kern_version = v;
        kern_modern_missing = (uint8_t)modern;
        return 0;
    }
    return rc_message(RC_SYNTAX);
}
