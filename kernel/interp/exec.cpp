// Reading and executing command lines; the review history; `push`.
#include "kernel/interp/exec.h"
#include "kernel/interp/exec_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/changes.h"
#include "kernel/base/secret_mask.h"
#include "kernel/base/interp_state.h"
#include "kernel/base/scratch.h"
#include "kernel/data/col_copy.h"
#include "kernel/data/dataset.h"
#include "kernel/base/alloc.h"
#include "kernel/interp/blocks.h"
#include "kernel/base/breakctl.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/line_plan.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/interp/prefix.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/timer.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/trace.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "vima/command/vima_state.h"
#include "kernel/base/base_hooks.h"

int kern_last_rc = 0;
uint8_t g_exec_not_loop_line = 1;

// The review ring: commands typed, each ended by 0; the byte 1 marks the free part.
struct review_ring {
    unsigned char* buf;  // L + 1 bytes, positions 0..L
    int last;            // L, the highest position
    int wpos;            // write position (holds the end mark)
};
static review_ring g_review;

// Poll settings parked by kern_run_command_now.
struct poll_saved {
    int rate, rate_inner, time_ms;  // the three poll settings
    bool suspended;                 // polling is suspended
};
static poll_saved g_poll_saved;

// Lines being executed, one inside another: a line of a do-file or a program
// runs inside the line that called it.
int kern_exec_depth = 0;

int kern_next_line(int from_program, int pass_through)
{
    uint8_t busy = g_busy.busy;
    while (true) {
        if (from_program && prog_running) {
            // The running program's next stored line, shown by the trace.
            if (prog_next_stored_line(kern_line_buf, kern_line_len)) return 1;
            if (g_set.trace) prog_trace_line(0);
        } else {
            if (frame_dofile_open() && g_break.pending) return 1;
            g_busy.busy = 0;
            // Storage freed by the last command goes back before the prompt waits.
            if (ds_current && !from_program && !frame_dofile_open()) ds_shrink(ds_current);
            int end = gui_read_line(kern_line_buf, kern_line_len, GUI_READ_FROM_FILE, pass_through);
            while (g_busy.busy) gui_poll_if_input();
            g_busy.busy = busy;
            if (end) return 1;
        }
        const char* p = kern_line_buf;
        while (*p == ' ') p++;
        if (*p == '\0' || *p == '*') continue;
        kern_point_tok_at_line();
        return 0;
    }
}

// A running program's line whose plan its block found by the line's index
// (kern_exec_bound_line): it is known to be a program line, expanded. A
// line of a loop's pass run as one step (kern_exec_pass_line) is that and
// more: the loop is busy already and rmsg is off.
enum exec_road { EXEC_ANY, EXEC_BOUND, EXEC_PASS };
template <exec_road road>
static int exec_line();

// The command words of the last lines executed: a loop body's lines begin
// with the same few words pass after pass. A word read as a run of
// characters up to a separator stands for every line that begins with it
// followed by a separator or the end: the tokenizer would read that line's
// first word the same.
struct word_memo {
    char word[CMD_WORD_MAX + 1];  // the word
    size_t len;                   // its length; 0: unused
};
enum { WORD_MEMO_SLOTS = 4 };
static word_memo g_word_memo[WORD_MEMO_SLOTS];
static int g_word_memo_next;
static int g_word_memo_last;  // the slot that took the last line: tried first

// Points g_tok at the line and reads its command word into cmd_word.
static void read_command_word()
{
    kern_point_tok_at_line();
    const char* s = kern_line_buf;
    while (*s == ' ') s++;
    for (int k = 0; k < WORD_MEMO_SLOTS; k++) {
        const int slot = k == 0 ? g_word_memo_last : (k <= g_word_memo_last ? k - 1 : k);
        const word_memo& m = g_word_memo[slot];
        const size_t n = m.len;
        // Words are short: byte loops settle them sooner than library calls.
        size_t i = 0;
        while (i < n && m.word[i] == s[i]) i++;
        if (n && i == n && (s[n] == '\0' || s[n] == ' ' || strchr(TOK_SEP_CMD, s[n]))) {
            g_tok.start = s;
            g_tok.pos = s + n;
            g_tok.served = 0;
            for (i = 0; i <= n; i++) g_tok.token[i] = cmd_word[i] = m.word[i];
            cmd_word_cut = '\0';
            g_word_memo_last = slot;
            return;
        }
    }
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    cmd_set_word(w);
    // Quoted strings and separators are tokens of other kinds.
    const size_t len = strlen(w);
    if (len == 0 || len > CMD_WORD_MAX || w[0] == '"' || strchr(TOK_SEP_CMD, w[0])) return;
    word_memo& m = g_word_memo[g_word_memo_next];
    g_word_memo_next = (g_word_memo_next + 1) % WORD_MEMO_SLOTS;
    memcpy(m.word, w, len + 1);
    m.len = len;
}

[[gnu::hot]] int kern_exec_line()
{
    kern_exec_depth++;
    int go_on = exec_line<EXEC_ANY>();
    kern_exec_line_ended();
    return go_on;
}

[[gnu::hot, gnu::aligned(64)]] int kern_exec_bound_line()
{
    kern_exec_depth++;
    int go_on = exec_line<EXEC_BOUND>();
    kern_exec_line_ended();
    return go_on;
}

[[gnu::hot]] int kern_exec_pass_line(const line_plan_pass* pass, int i)
{
    if (!kern_pass_line_enter(pass, i)) return 0;
    int rc = 0;
    const int plan = line_plan_pass_run(pass, i, &rc);
    return kern_pass_line_leave(plan, rc);
}

int kern_pass_line_exiting(const line_plan_pass* pass, int i)
{
    line_plan_put_line();
    g_busy.busy = 1;
    g_busy.exit_confirmed = 1;
    g_busy.exit_requested = 1;
    // A line put in place by its index is left as read.
    line_plan_pass_put(pass, i);
    line_plan_forget_read();
    kern_exec_line_ended();
    return 0;
}

// What a program's line reports: nothing, without rmsg.
[[gnu::always_inline]] static inline void report_rc(kern_timing* t)
{
    if (prog_running && !g_set.rmsg) {
        out_msg_class = OUT_INPUT;
        return;
    }
    kern_report_rc(t);
}

// The report of a line that kept no time (its start unread).
[[gnu::noinline]] static void report_rc_untimed()
{
    kern_timing timing;
    timing.hour = -1;
    timing.start_ms = 0;
    kern_report_rc(&timing);
}

// What a line does once its plan has run or declined (plan, the line's
// code so far in rc): expanding and dispatching a line no plan ran, the
// data checks after the command, the session's end, and the report. The
// same steps for every road; a pass's line (EXEC_PASS) comes while the
// loop's line is busy and rmsg is off, and keeps no time to report.
template <exec_road road>
[[gnu::always_inline]] static inline int exec_tail(int plan, int rc, bool expand, uint8_t busy,
                                                   kern_timing* timing)
{
    const bool planned = plan == LINE_PLAN_RAN || plan == LINE_PLAN_RAN_MACRO;
    if (expand && !planned) {
        // With traceexpand a program line that expansion changed is shown again.
        bool show = prog_running && g_set.trace && g_set.traceexpand;
        uint32_t before = show ? kern_line_hash() : 0;
        rc = macro_expand_line(kern_line_buf, kern_line_len);
        if (show && rc == 0 && kern_line_hash() != before) prog_trace_line(1);
    }
    kern_last_rc = rc;
    if (planned || rc == 0) {
        if (!planned && !(plan == LINE_PLAN_WORD && line_plan_dispatch_word(&rc))) {
            read_command_word();
            if (plan == LINE_PLAN_WAITS) line_plan_word_read();
            rc = cmd_dispatch();
        }
        kern_last_rc = rc;
        // A line whose plan only set a macro added no variable and changed no
        // data, so the checks made after the command before it still stand,
        // unless a downsize waits for its time to pass.
        if (plan != LINE_PLAN_RAN_MACRO || (ds_current && ds_current->dn_pending)) {
            ds_drop_uncommitted();
            if (ds_current) ds_maybe_downsize(ds_current);
            ds_col_copy_settle();
        }
        if (g_busy.exit_requested) {
            if (g_busy.exit_confirmed) kern_exit(0);
            else g_busy.exit_requested = 0;
            g_busy.busy = busy;
            return 0;
        }
    }
    // A command of the line may have set rmsg on: its report is made then
    // (a pass's line kept no time to report).
    if (road == EXEC_PASS) {
        // A line whose plan only set a macro left both as its pass found
        // them: in a running program, rmsg off.
        if (plan == LINE_PLAN_RAN_MACRO) {
            out_msg_class = OUT_INPUT;
            return 2;
        }
        if (prog_running && !g_set.rmsg) out_msg_class = OUT_INPUT;
        else report_rc_untimed();
        return 1;
    }
    report_rc(timing);
    g_busy.busy = busy;
    return road == EXEC_BOUND && plan == LINE_PLAN_RAN_MACRO ? 2 : 1;
}

int kern_pass_line_leave_general(int plan, int rc)
{
    line_plan_put_line();
    const int go_on = exec_tail<EXEC_PASS>(plan, rc, true, 1, nullptr);
    kern_exec_line_ended();
    return go_on;
}

// The two roads are one text: the bound road only leaves out the tests
// whose answer its caller already knows (a running program, a block that
// executes, macros expanded), so every step a line takes is the same. (A
// pass's line takes the same steps: kern_pass_line_enter, its plan, and
// kern_pass_line_leave.)
template <exec_road road>
[[gnu::always_inline]] static inline int exec_line()
{
    uint8_t busy = g_busy.busy;
    g_busy.busy = 1;
    if (g_busy.exiting) {
        g_busy.busy = busy;
        g_busy.exit_confirmed = 1;
        g_busy.exit_requested = 1;
        if (road != EXEC_ANY) line_plan_forget_read();
        return 0;
    }
    // A stale Break ends nothing; one parked under nobreak waits for Break
    // to be allowed again. Stale means left from before a typed (or queued)
    // line: a Break that came while a command ran, between two lines of its
    // program, loop or do-file, is kept for the next poll, or a Break that
    // the signal delivered between the last poll and this line would be lost
    // and a runaway loop would go on.
    if (!busy) g_break.pending = 0;
    g_busy.exit_requested = 0;

    kern_timing timing;
    timing.hour = -1;
    timing.start_ms = 0;
    if (g_set.rmsg) {
        kern_local_time(&timing);
        timing.start_ms = plat_ticks_ms();
    }

    // A loop line typed or read from a do-file is expanded by the loop itself,
    // one body line at a time; inside a stored program skipped lines are not
    // expanded.
    int rc = 0;
    bool expand = true;
    if (road != EXEC_ANY) {
    } else if (!prog_running) {
        kern_point_tok_at_line();
        g_exec_not_loop_line = !cmd_is_loop_line(&g_tok);
        expand = g_exec_not_loop_line;
    } else if (!blk_executing) {
        expand = false;
    }
    // A program's line met again may run by its plan, which does all that
    // expanding and dispatching it would (line_plan.cpp).
    int plan = LINE_PLAN_GENERAL;
    if (road != EXEC_ANY || (expand && prog_running)) {
        kern_last_rc = 0;
        plan = road == EXEC_BOUND ? line_plan_run_bound(&rc) : line_plan_run(&rc);
    }
    return exec_tail<road>(plan, rc, expand, busy, &timing);
}

void kern_report_rc(kern_timing* t)
{
    // A program's line reports nothing, and without rmsg there is no time to keep.
    if (prog_running && !g_set.rmsg) {
        out_msg_class = OUT_INPUT;
        return;
    }
    int secs = 0, hund = 0;
    kern_timing now{};
    if (g_set.rmsg) {
        kern_local_time(&now);
        if (t->hour != -1) {
            now.start_ms = plat_ticks_ms();
            kern_elapsed(&now, t, &secs, &hund);
        }
    }
    out_msg_class = OUT_INPUT;
    if (prog_running) return;
    int code = kern_last_rc;
    if (code == 1) {
        out_msg_class = OUT_ERROR;
        if (out_current_ctx) out_current_ctx->page_count = 0;
        out_set_class_color();
        out_print_qmrk("{hline 2}Break{hline 2}\n");
        out_msg_class = OUT_INPUT;
    }
    if (code != 0) {
        out_set_class_color();
        out_qmrkf("{search r(%d):r(%d);}", code, code);
        if (!g_set.rmsg) out_newline();
    } else if (g_set.rmsg) {
        out_print_plain_raw("r;");
    }
    if (g_set.rmsg) {
        out_printf(" t=%d.%02d %d:%02d:%02d\n", secs, hund, now.hour, now.minute, now.second);
        g_set.rmsg_time = secs + hund / 100.0;
    }
}

uint32_t kern_line_hash()
{
    uint32_t h = 0;
    for (const unsigned char* p = (const unsigned char*)kern_line_buf; *p; p++) h = h * 31u + *p;
    return h % 1997333137u;
}

void kern_local_time(kern_timing* t)
{
    plat_local_time(&t->hour, &t->minute, &t->second, &t->month, &t->day, &t->year);
}

int kern_exec_text(const char* text)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", text);
    kern_point_tok_at_line();
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    if (out_main_ctx) out_main_ctx->page_count = 0;
    kern_exec_depth++;
    int rc = cmd_dispatch();
    ds_drop_uncommitted();
    kern_exec_line_ended();
    if (out_msg_class >= out_threshold && out_current_ctx) out_ctx_flush(out_current_ctx);
    tok_restore(&g_tok, &saved);
    return rc;
}

void kern_type_command(const char* text, int visible)
{
    gui_queue_push_line(text, !visible);
}

void kern_suspend_polling()
{
    g_poll_saved.rate = g_set.pollrate;
    g_poll_saved.rate_inner = g_set.pollrate_inner;
    g_poll_saved.time_ms = g_set.polltime_ms;
    g_set.pollrate = g_set.pollrate_inner = g_set.polltime_ms = 100000000;
    g_poll_saved.suspended = true;
}

bool kern_run_command_now(const char* text, int* rc, int echo)
{
    if (g_busy.busy || g_busy.executing || g_busy.run_now) return false;
    if (echo) {
        // Echoed as a typed line is: after the prompt.
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_COMMAND;
        out_print_plain_raw(g_vcmd.prompt);
        out_print_plain_raw(text);
        out_newline();
        out_flush_if_visible();
        out_msg_class = saved;
    }
    kern_suspend_polling();
    g_busy.run_now = 1;
    // A Break requested while nothing ran is stale, as for a typed line.
    kern_clear_break();
    // The text runs as a typed line does, its macros expanded first (a loop
    // line expands its own body).
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", text);
    kern_point_tok_at_line();
    int code = cmd_is_loop_line(&g_tok) ? 0 : macro_expand_line(kern_line_buf, kern_line_len);
    if (code == 0) {
        std::string line = kern_line_buf;
        code = kern_exec_text(line.c_str());
    }
    if (rc) *rc = code;
    ds_drop_uncommitted();
    if (out_msg_class >= out_threshold && out_current_ctx) out_ctx_flush(out_current_ctx);
    g_busy.run_now = 0;
    g_set.pollrate = g_poll_saved.rate;
    g_set.pollrate_inner = g_poll_saved.rate_inner;
    g_set.polltime_ms = g_poll_saved.time_ms;
    g_poll_saved.suspended = false;
    gui_poll_if_input();
    return true;
}

// ---- the review history ----

bool kern_review_init()
{
    kern_review_free();
    int len = kern_line_length_for(g_set.maxvar > 0 ? g_set.maxvar : 5000);
    kern_line_buf = (char*)mem_alloc((size_t)len);
    g_review.buf = (unsigned char*)mem_alloc((size_t)len + 1);
    if (!kern_line_buf || !g_review.buf) {
        kern_review_free();
        return true;
    }
    kern_line_len = len;
    g_review.last = len;
    g_base_hooks.interp_review_add = kern_review_add;
    // Until the ring first wraps, a walk back from the newest entry reaches
    // the unwritten part only by stepping from 0 to the last byte; marking
    // that byte alone ends the walk there, and the rest need not be touched.
    g_review.buf[len] = 1;
    g_review.buf[0] = 0;
    g_review.buf[1] = ' ';
    g_review.buf[2] = 0;
    g_review.wpos = 3;
    kern_line_buf[0] = '\0';
    kern_point_tok_at_line();
    return false;
}

const void* kern_review_block()
{
    return g_review.buf;
}

void kern_review_free()
{
    if (kern_line_buf) mem_free(kern_line_buf);
    if (g_review.buf) mem_free(g_review.buf);
    kern_line_buf = nullptr;
    g_review.buf = nullptr;
    kern_line_len = 0;
}

void kern_review_add(const char* line)
{
    if (!g_review.buf) return;
    const std::string masked = secret_mask_line(line);
    const char* text = masked.c_str();
    int L = g_review.last;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        g_review.buf[g_review.wpos] = *p;
        g_review.wpos = g_review.wpos == L ? 0 : g_review.wpos + 1;
    }
    g_review.buf[g_review.wpos] = 0;
    g_review.wpos = g_review.wpos == L ? 0 : g_review.wpos + 1;
    g_review.buf[g_review.wpos] = 1;
    chg_mark(CHG_REVIEW);
    // Read at the prompt, the line is told before it runs, so the Review
    // lists it while it runs; lines recorded by a command are told at its end.
    if (kern_exec_depth == 0) chg_flush();
}

// The newest count entries, oldest first, in one walk back through the ring
// (asking for each with kern_review_get would walk back from the newest
// every time).
int kern_review_recent(int count, std::vector<std::string>* out)
{
    out->clear();
    if (!g_review.buf || count <= 0) return 0;
    int L = g_review.last;
    auto back = [L](int p) { return p == 0 ? L : p - 1; };
    std::vector<int> starts;
    int start = g_review.wpos;
    int steps = 0;
    while ((int)starts.size() < count) {
        int p = back(back(start));
        bool ended = false;
        while (g_review.buf[p] != 0) {
            if (g_review.buf[p] == 1 || ++steps > L) {
                ended = true;
                break;
            }
            p = back(p);
        }
        if (ended) break;
        start = p == L ? 0 : p + 1;
        if (g_review.buf[start] == 1 || start == g_review.wpos) break;
        starts.push_back(start);
        if (++steps > L) break;
    }
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::string text;
        for (int p = *it; g_review.buf[p] != 0 && (int)text.size() < L - 1; p = p == L ? 0 : p + 1)
            text.push_back((char)g_review.buf[p]);
        out->push_back(std::move(text));
    }
    return (int)out->size();
}

bool kern_review_get(int n, char* dest)
{
    dest[0] = '\0';
    if (!g_review.buf) return false;
    int L = g_review.last;
    auto back = [L](int p) { return p == 0 ? L : p - 1; };
    int start = g_review.wpos;  // start of the "current" (free) entry
    for (int i = 0; i <= n; i++) {
        // The byte before start ends the previous entry; walk back to the 0 before it.
        int p = back(back(start));
        int steps = 0;
        while (g_review.buf[p] != 0) {
            if (g_review.buf[p] == 1 || ++steps > L) return false;
            p = back(p);
        }
        start = p == L ? 0 : p + 1;
        if (g_review.buf[start] == 1) return false;
        if (start == g_review.wpos) return false;
    }
    int k = 0;
    for (int p = start; g_review.buf[p] != 0 && k < L - 1; p = p == L ? 0 : p + 1)
        dest[k++] = (char)g_review.buf[p];
    dest[k] = '\0';
    return true;
}

int cmd_push(int arg)
{
    (void)arg;
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    if (*p) kern_review_add(p);
    return 0;
}
