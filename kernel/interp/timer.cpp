// The timer command: 100 stopwatches that accumulate seconds and count how
// often they were turned on; and the elapsed time between two timing records.
#include "kernel/interp/timer.h"

#include <cstdio>
#include <cstring>

#include "kernel/interp/commands.h"
#include "kernel/base/convert.h"
#include "kernel/interp/exec.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "platform/fs.h"
#include "kernel/interp/interp_hooks.h"

cmd_timer_state g_timer = {{}, 1};

namespace {

enum { SUBCMD_COMPARE = 10 };  // characters of the subcommand that are compared

int64_t now_ms()
{
    return g_interp_hooks.cmd_timer_clock ? g_interp_hooks.cmd_timer_clock() : (int64_t)plat_ticks_ms();
}

void clear_slot(cmd_timer_slot* s)
{
    s->seconds = 0;
    s->count_lo = s->count_hi = 0;
    s->running = 0;
}

// The first timer operation of the session starts from cleared timers.
void first_use()
{
    if (!g_timer.not_cleared) return;
    for (cmd_timer_slot& s : g_timer.t) clear_slot(&s);
    g_timer.not_cleared = 0;
}

cmd_timer_slot* slot(int n)
{
    return n >= 1 && n <= TIMER_COUNT ? &g_timer.t[n - 1] : nullptr;
}

bool is_sub(const char* word, const char* name)
{
    return std::strncmp(word, name, SUBCMD_COMPARE) == 0;
}

void list_one(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "t%d", n);
    res_drop_r_scalar(name);
    char cname[16];
    std::snprintf(cname, sizeof cname, "nt%d", n);
    res_drop_r_scalar(cname);
    double secs = 0, count = 0;
    cmd_timer_value(n, &secs, &count);
    if (count == 0) return;
    res_set_r_scalar(secs, name, RES_VISIBLE);
    res_set_r_scalar(count, cname, RES_VISIBLE);
    out_msg_class = OUT_RESULT;
    out_printf(" %3d: %9.2f /%9.0f = %12.4f\n", n, secs, count, secs / count);
}

}  // namespace

void cmd_timer_clear(int n)
{
    first_use();
    if (n == -1) {
        for (cmd_timer_slot& s : g_timer.t) clear_slot(&s);
        return;
    }
    if (cmd_timer_slot* s = slot(n)) clear_slot(s);
}

void cmd_timer_on(int n)
{
    first_use();
    cmd_timer_slot* s = slot(n);
    if (!s || s->running) return;
    if (++s->count_lo == 0) s->count_hi++;
    s->running = 1;
    s->start_ms = now_ms();
}

void cmd_timer_off(int n)
{
    first_use();
    cmd_timer_slot* s = slot(n);
    if (!s || !s->running) return;
    s->running = 0;
    s->seconds += (double)(now_ms() - s->start_ms) / 1000.0;
}

void cmd_timer_value(int n, double* seconds, double* count)
{
    first_use();
    const cmd_timer_slot* s = slot(n);
    if (!s) {
        *seconds = *count = MISSING_DOT;
        return;
    }
    *seconds = s->seconds;
    *count = (double)s->count_hi * 4294967296.0 + (double)s->count_lo;
}

void kern_elapsed(const kern_timing* later, const kern_timing* earlier, int* seconds, int* hundredths)
{
    int64_t d = later->start_ms - earlier->start_ms;
    int64_t s = d / 1000;
    int64_t h = (d % 1000 + 5) / 10;
    if (h >= 100) {
        s++;
        h -= 100;
    }
    *seconds = (int)s;
    *hundredths = (int)h;
}

int cmd_timer(int arg)
{
    (void)arg;
    first_use();
    char sub[TOK_MAX + 1];
    std::snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    int n = -1;
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0]) {
        int v = 0;
        if (t[0] == '"' || str_to_int(t, &v) != 0 || v < 1 || v > TIMER_COUNT) return rc_message(198);
        if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(198);
        n = v;
    }
    if (is_sub(sub, "clear")) {
        cmd_timer_clear(n);
        return 0;
    }
    if (is_sub(sub, "list")) {
        if (n != -1) {
            list_one(n);
        } else {
            for (int i = 1; i <= TIMER_COUNT; i++) list_one(i);
        }
        return 0;
    }
    if (n == -1) return rc_message(198);
    if (is_sub(sub, "on")) {
        cmd_timer_on(n);
        return 0;
    }
    if (is_sub(sub, "off")) {
        cmd_timer_off(n);
        return 0;
    }
    return rc_message(198);
}
