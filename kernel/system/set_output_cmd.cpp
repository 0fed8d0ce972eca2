// The `set` rows of the output, interface and graphics settings whose reading
// is their own: the pager, line and page size, the confidence level, the
// factor-variable display switches, the coefficient-table formats, the log
// type, the output level, the Results buffer, the Review size, the graph
// scheme and colour modes.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/logs.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/set_cmd.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/sys_hooks.h"

namespace {

enum {
    MORE_OLD_MAX = 30000,
    LINESIZE_MIN = 40, LINESIZE_MAX = 255, LINESIZE_OLD_MIN = 10, LINESIZE_OLD_MAX = 32000,
    PAGESIZE_MAX = 32000,
    LEVEL_WORD_MAX = 32,
    FORMAT_WORD_MAX = 48,
    SCROLLBUF_MIN = 10000, SCROLLBUF_MAX = 2048000,
    REVENTRIES_MIN = 5, REVENTRIES_MAX = 32000,
    KEPT_WORD_MAX = 9,
};

// Separators of a confidence-level word: the standard set without signs and point.
const char kLevelSeps[] = " \"'`~:;,<>/?!@|#$%^&*()=[]{}";
// Separators of a format word: comma and blank.
const char kFormatSeps[] = " ,";  // formats and scheme names: up to a blank or a comma
// Separators of the curscm word.
const char kCurscmSeps[] = " \"'`:;,={}";

int bad_format()
{
    out_msg_class = OUT_ERROR;
    out_print_text("invalid numeric format\n");
    return RC_INVALID_WORD;
}

}  // namespace

int set_h_more(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    int code;
    if (strcmp(w, "on") == 0) code = 0;
    else if (strcmp(w, "off") == 0) code = 1;
    else if (!w[0] || parse_is_integer(w) != 0 || str_to_int(w, &code) != 0)
        return rc_required("on or off");
    else if (int rc = set_range(code, "more", 0, MORE_OLD_MAX)) return rc;
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    if (perm && code != 0 && code != 1) {
        out_msg_class = OUT_ERROR;
        out_print_text("old syntax -set more #- may not be combined with permanent option\n");
        return RC_SYNTAX;
    }
    set_more_flag(code);
    return perm ? set_record_pref(code, "more") : 0;
}

// Shared by linesize, pagesize and the old display and log forms: kept is the
// word that names which of the two sizes is set.
static int set_line_page_size(const char* kept)
{
    int value = 0, dest = 0;
    int rc = set_parse_int(&dest, SET_INT_REST_EMPTY | SET_INT_ZERO, &value);
    if (rc) return rc;
    if (name_abbrev_match(kept, "linesize", 1)) {
        if (kern_version >= 700) rc = set_range(value, "linesize", LINESIZE_MIN, LINESIZE_MAX);
        else rc = set_range(value, "linesize", LINESIZE_OLD_MIN, LINESIZE_OLD_MAX);
        if (rc) return rc;
        if (value < LINESIZE_MIN) value = LINESIZE_MIN;
        if (value > LINESIZE_MAX) value = LINESIZE_MAX;
        g_set.linesize = value;
        if (out_current_ctx) out_current_ctx->width = value;
        return 0;
    }
    if (name_abbrev_match(kept, "pagesize", 1)) {
        if ((rc = set_range(value, "pagesize", 0, PAGESIZE_MAX)) != 0) return rc;
        g_set.pagesize = value;
        if (out_current_ctx) out_current_ctx->page_length = value;
        return 0;
    }
    return rc_not_allowed(kept);
}

int set_h_linepage(const set_row* row, const char* typed)
{
    (void)row;
    char kept[KEPT_WORD_MAX + 1];
    snprintf(kept, sizeof kept, "%s", typed);
    return set_line_page_size(kept);
}

int set_h_display_log(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0]) return rc_message(RC_SYNTAX);
    char kept[KEPT_WORD_MAX + 1];
    snprintf(kept, sizeof kept, "%s", w);
    return set_line_page_size(kept);
}

int set_h_level(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, kLevelSeps));
    if (!w[0]) return rc_found_where_expected(0, nullptr, "number", 0);
    if (strlen(w) > LEVEL_WORD_MAX) {
        out_msg_class = OUT_ERROR;
        out_print_text("level too long\n");
        return RC_SYNTAX;
    }
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    double value = 0;
    if ((rc = parse_level(w, &value, 1)) != 0) return rc;
    if (value == g_set.level) return 0;
    set_apply_level(w);
    return perm ? set_record_pref_text(w, "cilevel", "level") : 0;
}

int set_h_fv_display(const set_row* row, const char* typed)
{
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    char value[SET_FV_TEXT_BYTES] = "";
    bool base = strcmp(row->name, "showbaselevels") == 0;
    if (strcmp(w, ",") == 0) {
        tok_unget(&g_tok);
    } else if (strcmp(w, "on") == 0 || strcmp(w, "off") == 0 || (base && strcmp(w, "all") == 0)) {
        snprintf(value, sizeof value, "%s", w);
    } else if (w[0]) {
        return rc_required("on or off");
    }
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    if (perm) {
        if ((rc = set_pref_put_text(value, "set_w", row->name)) != 0) return rc;
        char line[80];
        snprintf(line, sizeof line, "({cmd}set %s preference recorded)\n", row->name);
        if (set_pref_recorded()) set_echo_line(line);
    }
    snprintf((char*)row->field, SET_FV_TEXT_BYTES, "%s", value);
    return g_break.pending;
}

int set_h_format(const set_row* row, const char* typed)
{
    (void)typed;
    char fmt[2 * FORMAT_WORD_MAX + 4] = "";
    const char* rest = set_rest_text();
    while (*rest == ' ') rest++;
    if (*rest != ',') {
        char w[TOK_MAX + 1];
        snprintf(w, sizeof w, "%s", tok_next(&g_tok, kFormatSeps));
        if (strlen(w) > FORMAT_WORD_MAX) return bad_format();
        snprintf(fmt, sizeof fmt, "%s", w);
        if (w[0] && !strchr(w, '.')) {
            // A comma-decimal format such as %9,2f comes as three words; they
            // are joined only when the joined text is a format, so that a
            // comma that begins the options stays theirs.
            tok_state before;
            tok_save(&g_tok, &before);
            if (strcmp(tok_next(&g_tok, kFormatSeps), ",") == 0) {
                char more[TOK_MAX + 1];
                snprintf(more, sizeof more, "%s", tok_next(&g_tok, kFormatSeps));
                if (strlen(more) > FORMAT_WORD_MAX) return bad_format();
                char joined[sizeof fmt];
                snprintf(joined, sizeof joined, "%s,%s", w, more);
                if (more[0] && fmt_parse(joined, FMT_MODE_NUMERIC, nullptr) == 0)
                    snprintf(fmt, sizeof fmt, "%s", joined);
                else
                    tok_restore(&g_tok, &before);
            } else {
                tok_restore(&g_tok, &before);
            }
        }
        if (fmt[0] && fmt_parse(fmt, FMT_MODE_NUMERIC, nullptr) != 0) return bad_format();
    }
    // The format is stored before the options are read: options that fail
    // leave the new format.
    snprintf((char*)row->field, (size_t)row->hi, "%s", fmt);
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    if (perm) {
        if ((rc = set_pref_put_text(fmt, "set_w", row->name)) != 0) return rc;
        char line[80];
        snprintf(line, sizeof line, "({cmd}set %s preference recorded)\n", row->name);
        if (set_pref_recorded()) set_echo_line(line);
    }
    return 0;
}

int set_h_logtype(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int code;
    if (w[0] && name_abbrev_match(w, "text", 1)) code = SET_LOGTYPE_TEXT;
    else if (w[0] && name_abbrev_match(w, "qmrk", 1)) code = SET_LOGTYPE_QMRK;
    else {
        out_msg_class = OUT_ERROR;
        out_print_text("syntax error:  the valid valid default logtypes are ");
        out_print_qmrk("{wh:text} and {wh:qmrk}\n");
        return RC_SYNTAX;
    }
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    log_set_logtype(code);
    return perm ? set_record_pref(code, "logtype") : 0;
}

int set_h_output(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[8];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    int rc = set_rest_empty();
    if (rc) return rc;
    if (name_abbrev_match(w, "proc", 1)) out_threshold = 0;
    else if (name_abbrev_match(w, "inform", 1)) out_threshold = 2;
    else if (name_abbrev_match(w, "error", 1)) out_threshold = 3;
    else return rc_not_allowed(w);
    return 0;
}

int set_h_scrollbufsize(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0;
    int rc = set_parse_number(&v);
    if (rc) return rc;
    if ((rc = set_rest_empty()) != 0) return rc;
    if ((rc = set_range(v, "scrollbufsize", SCROLLBUF_MIN, SCROLLBUF_MAX)) != 0) return rc;
    g_set.scrollbufsize = v;
    // Recorded now: the console has no window exit that saves it.
    if ((rc = set_pref_put_int(v, "global", "scrollbufsize")) != 0) return rc;
    set_echo_line("({cmd:set scrollbufsize} will take effect the next time you launch Orvex)\n");
    return 0;
}

// maxdb sizes the dialog engine's table of loaded dialogs, so it may change
// only while that table is empty.
int set_h_maxdb(const set_row* row, const char* typed)
{
    (void)typed;
    int v = 0, perm = 0;
    int rc = set_parse_number(&v);
    if (rc) return rc;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    if ((rc = set_range(v, row->name, row->lo, row->hi)) != 0) return rc;
    if (g_sys_hooks.set_dialogs_loaded && g_sys_hooks.set_dialogs_loaded()) {
        out_msg_class = OUT_ERROR;
        out_print_text("all dialogs must be cleared before using -set maxdb-; type -discard-\n");
        return RC_ALREADY_DEFINED;  // 110, as for a name in use
    }
    *(int*)row->field = v;
    return perm ? set_record_pref(v, row->name) : 0;
}

int set_h_reventries(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0, dest = 0;
    int rc = set_parse_int(&dest, 0, &v);
    if (rc) return rc;
    if (v < REVENTRIES_MIN || v > REVENTRIES_MAX) {
        out_msg_class = OUT_ERROR;
        out_print_text("-set reventries- must be between 5 and 32000\n");
        return RC_SYNTAX;
    }
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    g_set.reventries = v;
    return perm ? set_record_pref(v, "reventries") : 0;
}

int set_h_scheme(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    // The whole word up to a blank or the options' comma, so that a name
    // holding punctuation is refused as a name rather than cut at it.
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, kFormatSeps));
    if (!w[0]) return rc_message(RC_SYNTAX);
    int rc = name_check(w, 1);
    if (rc) return rc;
    char path[PATH_MAX_LEN];
    char base[PATH_BYTES];
    snprintf(base, sizeof base, "scheme-%s", w);
    if (!path_find_on_adopath(path, base, "scheme", 0) && !path_find_on_adopath(path, w, "scheme", 0)) {
        out_msg_class = OUT_ERROR;
        out_printf("scheme %s not found\n", w);
        return RC_NOT_FOUND;
    }
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    snprintf(g_set.scheme, sizeof g_set.scheme, "%s", w);
    return perm ? set_record_pref_text(w, "scheme", "scheme") : 0;
}

int set_h_color(const set_row* row, const char* typed)
{
    (void)typed;
    static const set_word modes[] = {{"automatic", 4, SET_COLOR_AUTOMATIC},
                                     {"asis", 4, SET_COLOR_ASIS},
                                     {"gs1", 3, SET_COLOR_GS1},
                                     {"gs2", 3, SET_COLOR_GS2},
                                     {"gs3", 3, SET_COLOR_GS3}};
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    int code = -1;
    for (const set_word& m : modes)
        if (name_abbrev_match(w, m.word, m.min)) {
            code = m.code;
            break;
        }
    if (code < 0) {
        out_msg_class = OUT_ERROR;
        out_printf("invalid %s value\n    %s may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-\n",
                   row->name, row->name);
        return RC_SYNTAX;
    }
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    *(uint8_t*)row->field = (uint8_t)code;
    return perm ? set_record_pref(code, row->name) : 0;
}

int set_h_curscm(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, kCurscmSeps));
    if (strlen(w) >= SET_SCHEME_BYTES) return rc_message(RC_SYNTAX);
    int rc = set_rest_empty();
    if (rc) return rc;
    snprintf(g_set.curscm, sizeof g_set.curscm, "%s", w);
    return 0;
}
