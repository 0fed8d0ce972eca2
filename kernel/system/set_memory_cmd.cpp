// The `set` rows of the memory, network and update settings whose reading is
// their own: maxvar and matsize, the four memory-tuning settings with `once`,
// obs, the old memory names, virtual, and the proxy switch.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/memory_tuning.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/convert.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/set_cmd.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/mem_track.h"
#include "platform/fs.h"
#include "kernel/system/sys_hooks.h"

namespace {


// A whole number with thousands separators.
const char* comma_number(long long v, char* buf, size_t size)
{
    char digits[32];
    int n = snprintf(digits, sizeof digits, "%lld", v < 0 ? -v : v);
    size_t o = 0;
    if (v < 0 && o + 1 < size) buf[o++] = '-';
    for (int i = 0; i < n && o + 2 < size; i++) {
        if (i > 0 && (n - i) % 3 == 0) buf[o++] = ',';
        buf[o++] = digits[i];
    }
    buf[o] = '\0';
    return buf;
}

// Matrices count as defined while a user matrix or any stripe exists (the
// stripes of e(b), r() and held results among them).
int refuse_matrices()
{
    if (!nobj_next(nullptr, nullptr, NK_MATRIX, nullptr) && !stripe_any_exist()) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text("no; Orvex matrices have not been cleared\n");
    out_print_text("(type -clear matrix- to clear Orvex matrices)\n");
    return RC_DATA_IN_MEMORY;
}

int refuse_vima()
{
    out_msg_class = OUT_ERROR;
    if (g_sys_hooks.set_vima_running && g_sys_hooks.set_vima_running()) {
        out_print_text("no; Vima is running\n");
        return RC_DATA_IN_MEMORY;
    }
    if (!g_sys_hooks.set_vima_has_objects || !g_sys_hooks.set_vima_has_objects()) return 0;
    if (g_sys_hooks.set_vima_idle_cleanup) g_sys_hooks.set_vima_idle_cleanup();
    if (!g_sys_hooks.set_vima_has_objects()) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text("no; Vima has not been cleared\n");
    out_print_text("(type -clear vima- to clear Vima)\n");
    return RC_DATA_IN_MEMORY;
}

int maxvar_range_message()
{
    char lo[24], hi[24], cur[24], dflt[24];
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    out_qmrkf("{p 0 4 2}\n{bf:maxvar} must be between\n%s and %s{break}\n"
              "{bf:maxvar} specifies the maximum number of variables\n"
              "allowed in your data; see help {help memory}.\n"
              "{bf:maxvar} is currently set to\n%s.\n"
              "When Orvex ships from the factory, {bf:maxvar} is set to\n%s.\n"
              "Increasing {bf:maxvar} allows you to have more variables,\n"
              "but increases Orvex's memory usage slightly.\n{p_end}\n",
              comma_number(MAXVAR_MIN, lo, sizeof lo), comma_number(MAXVAR_MAX, hi, sizeof hi),
              comma_number(g_set.maxvar, cur, sizeof cur),
              comma_number(MAXVAR_DEFAULT, dflt, sizeof dflt));
    return RC_SYNTAX;
}

}  // namespace

int set_h_maxvar(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    if (ds_current && (ds_current->n > 0 || ds_current->k > 0)) return rc_message(RC_DATA_IN_MEMORY);
    int rc = refuse_matrices();
    if (rc || (rc = refuse_vima()) != 0) return rc;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    int v = 0;
    if (w[0] == '"' || str_to_int(w, &v) != 0) return rc_found_where_expected(1, w, "number", 0);
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    if (v < MAXVAR_MIN || v > MAXVAR_MAX) return maxvar_range_message();
    int relayout = g_sys_hooks.mem_maxvar_relayout ? g_sys_hooks.mem_maxvar_relayout(v) : 5;
    if (relayout == MAXVAR_RC_LONG_MACRO) return RC_SYNTAX;  // the message is out
    if (relayout != 0) return rc_message(RC_OS_MEMORY);
    if (perm) {
        if ((rc = set_pref_put_int(v, "mem_xq_w", "maxvar")) != 0) return rc;
        if (set_pref_recorded()) set_echo_recorded("maxvar");
    }
    out_newline();
    return 0;
}

int set_h_matsize(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0;
    int rc = set_parse_number(&v);
    if (rc) return rc;
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    if ((rc = set_range(v, "matsize", MATSIZE_MIN, MATSIZE_MAX)) != 0) return rc;
    if (!g_sys_hooks.mem_matsize_change || g_sys_hooks.mem_matsize_change(v)) return rc_message(RC_OS_MEMORY);
    if (perm) {
        if ((rc = set_pref_put_int(v, "mem_xq_w", "matsize")) != 0) return rc;
        if (set_pref_recorded()) set_echo_recorded("matsize");
    }
    return 0;
}

// niceness, min_memory, max_memory and segmentsize; row->lo is the frozen mark.
int set_h_tuning(const set_row* row, const char* typed)
{
    (void)typed;
    int mark = row->lo;
    if (g_set.frozen[mark]) {
        set_consume_rest();
        return set_frozen_message(row->name);
    }
    int n = 0;
    uint64_t bytes = 0;
    int rc;
    if (mark == SET_FROZEN_NICENESS) {
        int dest = 0;
        if ((rc = set_parse_int(&dest, SET_INT_ZERO, &n)) != 0) return rc;
    } else {
        char w[TOK_MAX + 1];
        snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
        if (mark == SET_FROZEN_MAX_MEMORY && strcmp(w, ".") == 0) bytes = 0;
        else if (!mem_amount_parse(w, &bytes)) return rc_message(RC_SYNTAX);
    }
    int perm = 0, once = 0;
    if ((rc = set_once_check(&perm, &once)) != 0) return rc;
    if (!ds_current) return rc_message(3);
    switch (mark) {
    case SET_FROZEN_NICENESS: rc = ds_set_niceness(ds_current, n); break;
    case SET_FROZEN_MIN_MEMORY: rc = ds_set_min_memory(ds_current, bytes); break;
    case SET_FROZEN_MAX_MEMORY: rc = ds_set_max_memory(bytes, ds_current); break;
    default: rc = ds_set_segmentsize(bytes); break;
    }
    if (rc) return rc;
    if (once) g_set.frozen[mark] = 1;
    if (!perm) return 0;
    return mark == SET_FROZEN_NICENESS ? set_record_pref(n, row->name)
                                       : set_record_pref_uint((uint32_t)bytes, row->name);
}

int set_h_obs(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    int v = 0;
    int rc = set_parse_int(nullptr, SET_INT_REST_EMPTY | SET_INT_NEGATIVE | SET_INT_ZERO, &v);
    if (rc) return rc;
    dataset* ds = ds_current;
    if (!ds) return rc_message(3);
    int64_t old = ds->n;
    int64_t top = (int64_t)ds->N_max - 1;
    if (top > 2147483646) top = 2147483646;
    if ((rc = set_range(v, "obs", (int)old, (int)top)) != 0) return rc;
    if (v > old) {
        if ((rc = ds_add_obs(ds, v - old, 1)) != 0) return rc;
        int e = var_esample_index();
        if (e > 0)
            for (int64_t i = old + 1; i <= v; i++) ds_put_num(0, i, ds, e);
    }
    out_msg_class = OUT_TEXT;
    out_printf("obs was %lld, now %d\n", (long long)old, v);
    if (kern_version >= 1100 && ++ds_change_counter >= 32767) ds_change_counter = 1;
    return 0;
}

int set_h_memory(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    bool sign = strcmp(w, "-") == 0 || strcmp(w, "+") == 0;
    if (sign) {
        snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        if (!w[0]) return rc_message(RC_SYNTAX);
    }
    size_t len = strlen(w);
    long long unit = 1024;
    switch (w[len - 1]) {
    case 'b': case 'B': unit = 1; break;
    case 'k': case 'K': unit = 1024; break;
    case 'm': case 'M': unit = 1048576; break;
    case 'g': case 'G': unit = 1073741824; break;
    default: unit = 0; break;
    }
    if (unit) w[len - 1] = '\0';
    else unit = 1024;
    int n = 0;
    int rc = set_int_from_word(w, nullptr, SET_INT_NO16, &n);
    if (rc) return rc;
    long long bytes = (long long)n * unit;
    if (sign ? bytes > 2147483647LL : (long long)n > (1LL << 32) / unit)
        return rc_message(RC_VALUE_TOO_LARGE);
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    if (kern_version >= 1200) {
        out_msg_class = OUT_TEXT;
        out_set_class_color();
        out_print_qmrk("{bf:set memory} ignored.\n{p 4 4 2}\nMemory no longer\n"
                       "needs to be set in modern Orvexs;\n"
                       "memory adjustments are performed on the fly\nautomatically.\n{p_end}\n");
    }
    return 0;
}

int set_h_maxobs(const set_row* row, const char* typed)
{
    (void)row;
    char key[TOK_MAX + 1];
    snprintf(key, sizeof key, "%s", typed);
    for (;;) {
        if (!name_abbrev_match(key, "old_maxvar", 4) && !name_abbrev_match(key, "maxobs", 4) &&
            !name_abbrev_match(key, "width", 2) && !name_abbrev_match(key, "lrecl", 2))
            return rc_not_allowed(key);
        int n = 0;
        int rc = set_int_from_word(tok_next(&g_tok, PARSE_SEP_WORD), nullptr, SET_INT_NO16, &n);
        if (rc) return rc;
        snprintf(key, sizeof key, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        if (!key[0]) break;
    }
    if (kern_version >= 500) {
        out_msg_class = OUT_TEXT;
        out_print_text("(maxvar, maxobs, and width no longer need be set with this version of Orvex)\n");
    }
    return 0;
}

// The debug unlock of the frozen settings. `set virtual` alone gives two
// challenge numbers: one mixed from the digits of the release date that
// identifies this installation, and the time of day in seconds; `set virtual
// N` with the response mixed from the two clears every frozen mark. Any other
// answer only forgets the challenge.
namespace {

const char* const INSTALL_TEXT = "18 Dec 2012";  // the release date c(born_date) shows
long long g_challenge[2] = {-1, -1};           // the open challenge, -1 when none

long long challenge_of(const char* text)
{
    long long h = 0;
    int k = 1;
    for (const char* p = text; *p; p++)
        if (*p >= '0' && *p <= '9') h = (h * 13 + (*p - '0') * (2 * k++ + 1)) % 99991;
    return h + 10007;
}

long long response_of(long long a, long long b)
{
    return (a * 7919 + b * 104729 + 4099) % 999983;
}

int virtual_unlock()
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    if (!w[0]) {
        res_clear_r();
        int h = 0, m = 0, sec = 0, mon = 0, day = 0, year = 0;
        plat_local_time(&h, &m, &sec, &mon, &day, &year);
        g_challenge[0] = challenge_of(INSTALL_TEXT);
        g_challenge[1] = (long long)h * 3600 + m * 60 + sec;
        out_msg_class = OUT_RESULT;
        out_printf("%lld %lld\n", g_challenge[0], g_challenge[1]);
        res_set_r_scalar((double)g_challenge[0], "p1", RES_VISIBLE);
        res_set_r_scalar((double)g_challenge[1], "p2", RES_VISIBLE);
        return 0;
    }
    long long answer = 0;
    const bool open = g_challenge[0] >= 0 && g_challenge[1] >= 0;
    if (open && w[0] != '"' && str_to_long(w, &answer) == 0 &&
        answer == response_of(g_challenge[0], g_challenge[1])) {
        for (uint8_t& f : g_set.frozen) f = 0;
        out_msg_class = OUT_RESULT;
        out_print_text("virtual\n");
    }
    g_challenge[0] = g_challenge[1] = -1;
    return 0;
}

}  // namespace

int set_h_virtual(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    if (g_set.debug) return virtual_unlock();
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 1);
    if (rc) return rc;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_qmrk("{bf:set virtual} ignored\n{p 4 4 2}\n"
                   "Virtual no longer has meaning in this version of Orvex.\n{p_end}\n");
    return g_break.pending;
}

// `set httpproxy on, init` takes the proxy from the environment's http_proxy
// (or HTTP_PROXY): a URL or host:port.
static void proxy_from_environment()
{
    const char* env = plat_getenv("http_proxy");
    if (!env || !*env) env = plat_getenv("HTTP_PROXY");
    if (!env || !*env) return;
    char text[SET_TEXT_BYTES];
    snprintf(text, sizeof text, "%s", env);
    char* p = strstr(text, "://");
    p = p ? p + 3 : text;
    char* at = strrchr(p, '@');  // user:password@ in front of the host
    if (at) p = at + 1;
    char* slash = strchr(p, '/');
    if (slash) *slash = '\0';
    char* colon = strchr(p, ':');
    if (!colon) return;
    *colon = '\0';
    long long port = 0;
    if (!p[0] || str_to_long(colon + 1, &port) != 0) return;
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", p);
    g_set.httpproxyport = (int)port;
    out_msg_class = OUT_TEXT;
    out_print_text("(httpproxyhost and port obtained from operating system)\n");
}

int set_h_httpproxy(const set_row* row, const char* typed)
{
    (void)row;
    (void)typed;
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 0);
    if (rc) return rc;
    if (v) {
        parse_ctx ctx;
        tok_state tok;
        if ((rc = set_rest_options(&ctx, &tok)) != 0) return rc;
        int init = parse_opt_flag(&tok, &ctx, "init", 4, g_set.httpproxyhost[0] ? 0 : 1);
        if ((rc = parse_opts_unused(&tok, &ctx)) != 0) return rc;
        if (init) proxy_from_environment();
    } else {
        set_consume_rest();
    }
    g_set.httpproxy = v;
    if ((rc = set_network_save()) != 0) return rc;
    if (set_pref_recorded()) set_echo_recorded("httpproxy");
    return 0;
}
