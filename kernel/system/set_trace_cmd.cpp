// The `set` rows of the trace, Vima, data, debug and legacy settings whose
// reading is their own: trace and its depth, the highlight text, the Vima
// libraries, the default storage type, charset, emptycells, the seeds,
// profiling, the tolerances, the poll rate, prefix and the Haver paths.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/convert.h"
#include "kernel/base/interp_state.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/set_cmd.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/sys_hooks.h"

namespace {

enum { SEED_WORD_MAX = 245, SEED0_DEFAULT = 1001,
       VIMALIBS_MAX = SET_VIMALIBS_BYTES - 1 };

}  // namespace

int set_h_trace(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 1);
    if (rc) return rc;
    g_set.trace = v;
    // The depth limit keeps its distance from the level at which trace is set.
    int level = frame_depth();
    g_set.trace_limit = level + (g_set.trace_limit - g_set.trace_base);
    g_set.trace_base = level;
    return 0;
}

int set_h_tracedepth(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0, dest = 0;
    int rc = set_parse_int(&dest, SET_INT_REST_EMPTY | SET_INT_ZERO | SET_INT_NEGATIVE, &v);
    if (rc) return rc;
    if (v < 1 || v > SET_TRACE_DEPTH_MAX) {
        out_msg_class = OUT_ERROR;
        out_print_text("-set tracedepth- must be between 1 and 32000\n");
        return RC_SYNTAX;
    }
    g_set.trace_limit = g_set.trace_base + v;
    return 0;
}

int set_h_tracehilite(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char text[SET_TEXT_BYTES];
    int rc = set_parse_text(text, sizeof text);
    if (rc) return rc;
    parse_ctx ctx;
    tok_state tok;
    if ((rc = set_rest_options(&ctx, &tok)) != 0) return rc;
    int word = parse_opt_find(&tok, &ctx, "word", 4, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&tok, &ctx)) != 0) return rc;
    g_set.tracehilite_word = (uint8_t)word;
    snprintf(g_set.tracehilite, sizeof g_set.tracehilite, "%s", text);
    return 0;
}

// vimavofirst: the name the Vima engine knows the switch vimamofirst by. It is
// the same switch, recorded under vimamofirst, where start-up reads it back.
int set_h_vofirst(const set_row* row, const char* typed)
{
    (void)typed;
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 0);
    if (rc) return rc;
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    *(uint8_t*)row->field = v;
    return perm ? set_record_pref_text(v ? "1" : "0", "vimamofirst", row->name) : 0;
}

int set_h_vimalibs(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    const char* rest = set_rest_text();
    while (*rest == ' ') rest++;
    if (*rest != '"') return rc_message(RC_SYNTAX);
    const char* close = strchr(rest + 1, '"');
    if (!close) return rc_message(RC_SYNTAX);
    const char* after = close + 1;
    while (*after == ' ') after++;
    if (*after) return rc_message(RC_SYNTAX);
    const char* b = rest + 1;
    while (b < close && *b == ' ') b++;
    const char* e = close;
    while (e > b && e[-1] == ' ') e--;
    if (e - b >= VIMALIBS_MAX) return rc_message(RC_SYNTAX);
    set_consume_rest();
    if (e == b) {
        g_set.vimalibs_stale = 1;
        if (g_sys_hooks.set_vlib_build_index) g_sys_hooks.set_vlib_build_index();
        g_set.vimalibs_stale = 0;
        return 0;
    }
    if (g_set.vimalibs_stale) {
        if (g_sys_hooks.set_vlib_build_index) g_sys_hooks.set_vlib_build_index();
        g_set.vimalibs_stale = 0;
    }
    snprintf(g_set.vimalibs, sizeof g_set.vimalibs, "%.*s", (int)(e - b), b);
    return 0;
}

int set_h_type(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    int code = var_type_code(w);
    if (code == 0) return rc_found_where_expected(1, w, "'float' or 'double'", 0);
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    if (kern_version >= 800 && code != ST_FLOAT && code != ST_DOUBLE) {
        out_msg_class = OUT_ERROR;
        out_printf("-set type- may not be set to %s; float and double are allowed\n",
                   type_name_text(code));
        return RC_SYNTAX;
    }
    g_set.type = code;
    return perm ? set_record_pref(code, "type") : 0;
}

int set_h_charset(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) {
        out_msg_class = OUT_RESULT;
        out_print_text(g_set.charset ? "latin1\n" : "mac\n");
        return 0;
    }
    int code;
    if (strcmp(w, "latin1") == 0) code = 1;
    else if (strcmp(w, "mac") == 0) code = 0;
    else {
        out_msg_class = OUT_ERROR;
        out_printf("charset %s invalid\n", w);
        return RC_SYNTAX;
    }
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    g_set.charset = (uint8_t)code;
    set_apply_charset();
    return perm ? set_record_pref(code, "charset") : 0;
}

int set_h_emptycells(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int code;
    if (strcmp(w, "keep") == 0) code = 1;
    else if (strcmp(w, "drop") == 0) code = 0;
    else return rc_required("keep or drop");
    int perm = 0;
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    if (perm) {
        if ((rc = set_pref_put_int(code, "set_w", "emptycells")) != 0) return rc;
        if (set_pref_recorded()) set_echo_line("({bf:set emptycells} preference recorded)\n");
    }
    g_set.emptycells = (uint8_t)code;
    return g_break.pending;
}

int set_h_seed(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    if (!w[0]) return rc_found_where_expected(0, nullptr, "number", 0);
    if (strlen(w) > SEED_WORD_MAX) return rc_found_where_expected(1, w, "number", 0);
    const char* more = tok_next(&g_tok, PARSE_SEP_WORD);
    if (more[0]) {
        char extra[TOK_MAX + 1];
        snprintf(extra, sizeof extra, "%s", more);
        set_consume_rest();
        return rc_found_where_expected(1, extra, nullptr, 0);
    }
    if (w[0] == 'X') {
        if (rng_parse_state(w)) {
            out_msg_class = OUT_ERROR;
            out_set_class_color();
            out_qmrkf("{p}\n'%s'\nis an invalid set-seed code\n{p_end}\n", w);
            return RC_SYNTAX;
        }
        return 0;
    }
    int seed = 0;
    if (w[0] == '"' || str_to_int_range(w, &seed) != 0)
        return rc_found_where_expected(1, w, "integer < 2^31-1", 0);
    rng_set_seed(seed);
    return 0;
}

int set_h_seed0(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0, dest = 0;
    int rc = set_parse_int(&dest, SET_INT_REST_EMPTY | SET_INT_NEGATIVE | SET_INT_ZERO, &v);
    if (rc) return rc;
    if (v == 0) g_set.seed0 = SEED0_DEFAULT;
    else g_set.seed0 = (int)(((unsigned)(v < 0 ? -(long long)v : v) & 0x7FFFFFFFu) | 1u);
    mathf_uniform0_seed(g_set.seed0);
    return 0;
}

int set_h_sortseed(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0;
    int rc = set_parse_int(nullptr, SET_INT_REST_EMPTY | SET_INT_NEGATIVE | SET_INT_ZERO, &v);
    if (rc) return rc;
    g_set.sortseed = v;
    return 0;
}

// Turning profiling on makes the class-system object __profile that the
// program runner charges its time to.
int set_h_profiling(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 1);
    if (rc) return rc;
    g_set.profiling = v;
    return v && g_sys_hooks.set_profile_object ? g_sys_hooks.set_profile_object() : 0;
}

int set_h_tol(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char sel[TOK_MAX + 1], num[TOK_MAX + 1];
    snprintf(sel, sizeof sel, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    snprintf(num, sizeof num, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    double x = 0;
    if (!sel[0] || !num[0] || str_to_double(num, &x, 0) || tok_next(&g_tok, TOK_SEP_CMD)[0]) {
        set_consume_rest();
        return rc_message(RC_SYNTAX);
    }
    if (strcmp(sel, "0") == 0) g_set.tol[0] = x;
    else if (strcmp(sel, "1") == 0) g_set.tol[1] = x;
    else if (strcmp(sel, "2") == 0) g_set.tol[2] = x;
    else if (strcmp(sel, "r") == 0) double_to_int_clamped(&g_set.tol_r, x);
    else return rc_message(RC_SYNTAX);
    return 0;
}

int set_h_pollrate(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0, dest = 0;
    int rc = set_parse_int(&dest, SET_INT_REST_EMPTY, &v);
    if (rc) return rc;
    g_set.pollrate = v;
    set_apply_pollrate();
    return 0;
}

int set_h_prefix(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char arg[TOK_ARG_BYTES];
    int rc = tok_next_arg(&g_tok, arg);
    if (rc) return rc_message(rc);
    if ((rc = set_rest_empty()) != 0) return rc;
    snprintf(g_set.prefix, sizeof g_set.prefix, "%s", arg);
    return 0;
}

// haverdll is checked and kept for the session; haverdir is recorded only
// with `permanently`. The preference-recorded line is printed only when a
// value was written.
int set_h_haver(const set_row* row, const char* typed)
{
    (void)typed;
    bool dll = strcmp(row->name, "haverdll") == 0;
    char text[SET_TEXT_BYTES];
    int rc = set_parse_text(text, sizeof text);
    if (rc) return rc;
    int perm = 0;
    if (dll) rc = set_rest_empty();
    else rc = set_perm_check(&perm);
    if (rc) return rc;
    int (*check)(char*) = dll ? g_sys_hooks.set_haver_check_dll : g_sys_hooks.set_haver_check_dir;
    rc = check ? check(text) : 0;
    snprintf((char*)row->field, SET_TEXT_BYTES, "%s", text);
    if (rc) return rc;
    return perm ? set_record_pref_text(text, row->name, row->name) : 0;
}
