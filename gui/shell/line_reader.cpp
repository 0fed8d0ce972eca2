// The command-line reader behind gui_read_line.
#include "gui/shell/line_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/dlg_table.h"
#include "gui/models/menus/tool_windows.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/macro.h"
#include "kernel/output/logs.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/frontend/gui_hooks.h"

line_reader_state g_reader = {0, 0, ". ", "", 0, 0};

// Limits of #review: the default depth and the deepest one listed.
enum { REVIEW_DEFAULT = 5, REVIEW_MAX = 100 };

void gui_reader_reset()
{
    g_reader.calls = 0;
    g_reader.hidden = 0;
    g_reader.prompt = ". ";
    g_reader.expansion.clear();
    g_reader.expansion_pos = 0;
    g_reader.recorded = 0;
    gui_queue_alloc();  // sized for the maxvar in force, and empty
    g_key_wait = {0, 0, 0, 0};
}

// ---- keys ----

int gui_key_code(int byte, int next)
{
    switch (byte) {
    case 2: return 371;
    case 4: return 338;
    case 5: return 337;
    case 8: return 331;
    case 9: return 339;
    case 10:
    case 13: return KEY_END_OF_LINE;
    case 11: return 332;
    case 12: return 330;
    case 14: return 329;
    case 15: return 328;
    case 16: return 333;
    case 18: return 370;
    case 20:
    case 127: return 334;
    case 21: return 335;
    case 23: return 341;
    case 24: return 336;
    case RING_FKEY:
        if (next == '0') return KEY_F10;
        if (next >= '1' && next <= '9') return KEY_F1 + (next - '1');
        return 0;
    default: return byte;
    }
}

// Waits until the ring holds a byte: false when input has ended.
static bool wait_for_byte()
{
    const gui_frontend* fe = gui_frontend_current();
    while (gui_queue_empty()) {
        if (gui_input_ended || !fe->wait_input) {
            gui_input_ended = 1;
            return false;
        }
        g_key_wait.waiting_input = 1;
        int r = fe->wait_input();
        g_key_wait.waiting_input = 0;
        if (r == GUI_INPUT_END) {
            gui_input_ended = 1;
            return false;
        }
        // Break while waiting: the reader has nothing to stop and waits again.
    }
    return true;
}

int gui_key_from_queue()
{
    while (true) {
        if (!wait_for_byte()) return KEY_INPUT_END;
        gui_poll_if_input();
        if (gui_queue_empty()) continue;
        int c = gui_queue_take();
        if (c == RING_FKEY) {
            // The digit of a function key may come with the next push.
            if (!wait_for_byte()) return KEY_INPUT_END;
            int code = gui_key_code(c, gui_queue_take());
            if (code) return code;
            continue;
        }
        if (c == KEY_BREAK) continue;
        return gui_key_code(c, -1);
    }
}

std::string gui_fkey_macro(int n, bool* submit)
{
    *submit = false;
    char name[8];
    snprintf(name, sizeof name, "F%d", n);
    const char* value = macro_find(name);
    std::string text = value ? value : "";
    if (!text.empty() && text.back() == ';') {
        text.back() = '\n';
        *submit = true;
    }
    return text;
}

// The next character of the line: from the function-key expansion while it
// lasts, else from the ring (expanding function keys as they come).
static int next_line_char()
{
    while (true) {
        if (g_reader.expansion_pos < g_reader.expansion.size())
            return (unsigned char)g_reader.expansion[g_reader.expansion_pos++];
        g_reader.expansion.clear();
        g_reader.expansion_pos = 0;
        int c = gui_key_from_queue();
        if (c >= KEY_F1 && c <= KEY_F10) {
            bool submit;
            g_reader.expansion = gui_fkey_macro(c - KEY_F1 + 1, &submit);
            continue;
        }
        return c;
    }
}

// ---- the prompt and the echo ----

// The prompt is printed with each echo, not while the reader waits: a line
// after a hidden one (a menu's, the Graph Editor's) has its ". " too, as
// nothing was printed for the hidden line.
static void echo_line(const char* text)
{
    if (out_msg_class < out_threshold) return;
    const gui_frontend* fe = gui_frontend_current();
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_COMMAND;
    if (fe->line_echo) fe->line_echo(1);
    if (out_current_ctx) out_current_ctx->page_count = 0;
    // The echo starts in the command colour and the standard font, without
    // the underline that output before it may have left on.
    out_begin_command_echo();
    out_echo_command(g_reader.prompt.c_str());
    out_echo_command(text);
    out_echo_command("\n");
    if (fe->line_echo) fe->line_echo(0);
    out_msg_class = saved;
    if (g_set.beep) gui_beep();
}

// ---- # lines ----

// Prints in the error class with the --more-- count reset.
static void print_error_line(const char* text)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_reset_more(text);
    out_msg_class = saved;
}

static bool all_digits(const char* w)
{
    if (!*w) return false;
    for (; *w; w++)
        if (*w < '0' || *w > '9') return false;
    return true;
}

static int review_value(const char* w)
{
    long long v = 0;
    for (; *w && v <= REVIEW_MAX; w++) v = v * 10 + (*w - '0');
    return (int)v;
}

// Lists the k-th previous commands for k from n - 1 down to n - c.
static void hash_review(tok_state* ts)
{
    int n = REVIEW_DEFAULT, c = -1;
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
    if (all_digits(word)) {
        n = review_value(word);
        if (n > REVIEW_MAX) n = REVIEW_MAX;
        snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
        if (all_digits(word)) {
            int v = review_value(word);
            if (v > 0 && v <= n) c = v;
        }
    }
    if (c < 0) c = n;
    std::vector<char> text((size_t)(kern_line_len > 0 ? kern_line_len : 1) + 1);
    bool started = false;
    for (int k = n - 1; k >= n - c; k--) {
        bool got = kern_review_get(k, text.data());
        // The history's starting entry is a blank: it counts as empty.
        if (!started && (!got || text[strspn(text.data(), " ")] == '\0')) continue;
        started = true;
        char num[16];
        snprintf(num, sizeof num, "%d ", k + 1);
        out_print_text(num);
        out_print_text(text.data());
        out_newline();
    }
}

static void hash_delimit(tok_state* ts)
{
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
    int mode = strcmp(word, "cr") == 0 ? 0 : 1;
    frame_set_delimit(mode);
    if (out_msg_class < out_threshold) return;
    out_print_reset_more("delimiter now ");
    out_print_reset_more(mode ? ";\n" : "cr\n");
}

int gui_hash_command(const char* line, int file_mode, int pass_through)
{
    const char* p = line;
    while (*p == ' ') p++;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_INPUT;
    tok_state ts;
    tok_begin(&ts, p + 1);
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&ts, TOK_SEP_CMD));
    int result = 0;
    if (file_mode && word[0] && name_abbrev_match(word, "delimit", 1)) {
        hash_delimit(&ts);
    } else if (word[0] && name_abbrev_match(word, "review", 1)) {
        hash_review(&ts);
    } else if (pass_through) {
        result = 1;
    } else {
        print_error_line("Unknown #command\n");
    }
    out_msg_class = saved;
    return result;
}

// ---- reading a line ----

void gui_refuse_long_line()
{
    print_error_line("line too long; the command was not run\n");
}

// Reads one line from the ring into text: false when input has ended.
// *hidden is set when it began with 0xFF; *nul when it holds a NUL byte,
// which text then keeps too.
static bool assemble_line(std::string* text, bool* hidden, bool* nul)
{
    text->clear();
    *hidden = false;
    *nul = false;
    int c = next_line_char();
    if (c == RING_HIDDEN && g_reader.expansion.empty()) {
        *hidden = true;
        c = next_line_char();
    }
    while (true) {
        if (c == KEY_INPUT_END) return !text->empty() || *nul;
        if (c == KEY_END_OF_LINE) return true;
        // The ring carries finished lines: editing keys are ignored; byte
        // 255 past the start is a character of the 8-bit text.
        if (c == 0) *nul = true;
        if (c >= 0 && c <= 255) text->push_back((char)c);
        c = next_line_char();
    }
}

void gui_refuse_line(const char* message)
{
    print_error_line(message);
    kern_last_rc = RC_SYNTAX;
    kern_timing t{};
    t.hour = -1;
    kern_report_rc(&t);
}

// A line holding a NUL byte is refused whole: its echo shows each NUL as \0,
// and it fails with 198 as a command of invalid syntax would.
static void refuse_nul_line(const std::string& line, bool hidden)
{
    if (!hidden) {
        std::string shown;
        for (char c : line) {
            if (c == '\0') shown += "\\0";
            else shown.push_back(c);
        }
        echo_line(shown.c_str());
    }
    gui_refuse_line("line contains a NUL byte; the command was not run\n");
}

static void expand_tabs(std::string* s)
{
    if (s->find('\t') == std::string::npos) return;
    std::string r;
    for (char c : *s) {
        if (c == '\t') {
            do r.push_back(' '); while (r.size() % 8);
        } else {
            r.push_back(c);
        }
    }
    *s = r;
}

// Where a line goes. A command run while the reader waits (one an automation
// client or a window sends) may give the interpreter a new line buffer (`set
// maxvar` does): a caller that handed over the line buffer gets the line in
// the one current when the line arrives, never in the freed one.
struct line_target {
    char* buf;         // the buffer
    int limit;         // its size
    bool line_buffer;  // it was the interpreter's line buffer when the read began
};

static void target_refresh(line_target* t)
{
    if (!t->line_buffer) return;
    t->buf = kern_line_buf;
    t->limit = kern_line_len;
}

// One line typed or queued (not from a do-file): 0, or 1 at the end of input.
static int read_command_line(line_target* t)
{
    // The command before this line has ended: its echo and output reach the
    // open logs now, not only when the log buffer fills or the log closes.
    if (out_main_ctx) out_ctx_flush(out_main_ctx);
    // The line recorded last has run: the Review shows its return code.
    if (g_reader.recorded) {
        g_reader.recorded = 0;
        gui_review_rc(kern_last_rc);
        if (g_gui_tools.data_editor_line_done) g_gui_tools.data_editor_line_done(kern_last_rc);
    }
    if (!gui_batch_mode && gui_queue_count() <= 1) gui_arm_idle_timer();
    while (true) {
        std::string line;
        bool hidden = false, nul = false;
        bool got = assemble_line(&line, &hidden, &nul);
        target_refresh(t);
        char* buf = t->buf;
        if (!got) {
            buf[0] = '\0';
            return 1;
        }
        g_reader.hidden = hidden ? 1 : 0;
        if (nul) {
            refuse_nul_line(line, hidden);
            continue;
        }
        expand_tabs(&line);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if ((int)line.size() > t->limit - 1) {
            // A line longer than the command-line limit is refused whole,
            // never cut and run.
            gui_refuse_long_line();
            continue;
        }
        memcpy(buf, line.c_str(), line.size() + 1);
        if (!hidden) {
            echo_line(buf);
            const char* p = buf;
            while (*p == ' ') p++;
            if (*buf && *p != '#') {
                kern_review_add(buf);
                g_reader.recorded = 1;
            }
        }
        log_cmdlog_write(buf);
        gui_arm_busy_timer();
        return 0;
    }
}

int gui_read_line_impl(char* buf, int limit, int flags, int pass_through)
{
    if (g_reader.calls++ % 2 == 0) gui_poll();
    uint8_t saved = out_msg_class;
    bool file_mode = (flags & GUI_READ_FROM_FILE) && frame_dofile_open();
    out_msg_class = file_mode ? OUT_INPUT : OUT_COMMAND;
    // The prompt is back: the dialogs on the screen run their ON_DOTPROMPT
    // program.
    if (!file_mode) dlg_notify_dotprompt();
    int end = 0;
    line_target t{buf, limit, buf == kern_line_buf};
    while (true) {
        end = file_mode ? prog_dofile_read_line(buf, limit) : read_command_line(&t);
        buf = t.buf;
        limit = t.limit;
        if (end) break;
        const char* p = buf;
        while (*p == ' ') p++;
        if (*p != '#') break;
        int keep = gui_hash_command(p, file_mode, pass_through);
        // #review and the other # lines typed at the prompt enter the
        // Review history after they ran, so that #review lists what came before.
        if (!file_mode && !g_reader.hidden) kern_review_add(buf);
        if (keep) break;
    }
    out_msg_class = saved;
    if (end) {
        buf[0] = '\0';
        return 1;
    }
    size_t n = strlen(buf);
    while (n > 0 && buf[n - 1] == ' ') buf[--n] = '\0';
    if (gui_batch_mode && out_msg_class >= out_threshold && out_current_ctx)
        out_ctx_flush(out_current_ctx);
    return 0;
}

static void set_prompt_text(const char* text)
{
    g_reader.prompt = text;
}

void gui_shell_install(const gui_frontend* fe)
{
    gui_frontend_install(fe);
    g_gui_hooks.read_line = fe ? gui_read_line_impl : nullptr;
    g_gui_hooks.set_prompt = fe ? set_prompt_text : nullptr;
}
