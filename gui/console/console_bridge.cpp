// Console bridge: the front end of the program when it runs in a terminal or a pipe.
//
// Results go to standard output (terminal attributes only on a terminal), typed
// lines fill the type-ahead ring from standard input (with line editing and
// history on a terminal), message boxes go to standard error, and Ctrl+C raises
// Break. Window titles, status bars and focus requests do nothing here, and
// every window-creating step of start-up answers that no window exists.
#include "kernel/base/frontend/bridge.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/break_jump.h"
#include "kernel/base/scratch.h"
#include "kernel/output/logs.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "platform/cp1252.h"
#include "platform/fs.h"
#include "platform/socket.h"
#include "platform/terminal.h"
#include "gui/shell/batch_log.h"
#include "kernel/base/frontend/break_state.h"
#include "gui/console/console.h"
#include "gui/console/console_edit.h"
#include "gui/models/viewer/viewer_model.h"
#include "net/viewer/viewer_hooks.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/ring.h"
#include "gui/shell/startup_msgs.h"

// State of the console front end.
struct console_state {
    int stdin_tty = -1;               // cached isatty(0), -1 unknown
    int stdout_tty = -1;              // cached isatty(1), -1 unknown
    bool quiet_sink = false;          // results are not written to standard output
    bool suppress_echo = false;       // the typed line is on the terminal already
    bool typed_on_terminal = false;   // the last line given to the ring came from the editor
    int partial_len = 0;              // characters of the current line already written
    int batch_log_fd = -1;            // the batch log
    bool stdin_ended = false;         // standard input ended while the watched descriptor stayed open
};
static console_state g_con;

static bool con_stdin_is_tty()
{
    if (g_con.stdin_tty < 0) g_con.stdin_tty = plat_isatty(PLAT_STDIN) ? 1 : 0;
    return g_con.stdin_tty == 1;
}

static bool con_stdout_is_tty()
{
    if (g_con.stdout_tty < 0) g_con.stdout_tty = plat_isatty(PLAT_STDOUT) ? 1 : 0;
    return g_con.stdout_tty == 1;
}

void console_set_quiet(bool quiet)
{
    g_con.quiet_sink = quiet;
}

void console_reset()
{
    gui_reader_reset();
    g_con.typed_on_terminal = false;
    g_con.partial_len = 0;
    g_con.suppress_echo = false;
    gui_startup_reset();
    g_con.stdin_ended = false;
    gui_input_ended = 0;
}

// ---- Break ----

static void console_on_interrupt()
{
    g_console_sigint = 1;
    gui_signal_break();
    // A library call in progress cannot poll: leave it now.
    kern_break_jump_if_armed();
}

// The terminal hung up or the session was asked to end: the command running
// stops as on Ctrl+C, and the session then ends as at the end of its input.
static void console_on_end()
{
    g_console_sigint = 1;
    gui_signal_end();
    kern_break_jump_if_armed();
}

static void con_install_break_handler()
{
    plat_on_interrupt(console_on_interrupt);
    plat_on_end_signal(console_on_end);
}

static void con_beep()
{
    if (gui_stdout_is_tty()) {
        plat_term_puts(PLAT_STDOUT, "\a");
        plat_term_flush(PLAT_STDOUT);
    }
}

// ---- input ----

// Hands a line read from standard input to the ring; a line longer than the
// command-line limit is refused whole and never run.
static void give_line(const std::string& line, bool from_terminal)
{
    int limit = kern_line_len > 0 ? kern_line_len : kern_line_length_for(5000);
    if ((int)line.size() > limit - 1 + ((!line.empty() && (unsigned char)line[0] == RING_HIDDEN) ? 1 : 0)) {
        gui_refuse_long_line();
        return;
    }
    if (gui_queue_push_bytes((const unsigned char*)line.data(), line.size())) {
        gui_queue_push_byte(RING_CR);
        g_con.typed_on_terminal = from_terminal;
    }
}

// Whether another descriptor (the automation connection) is watched beside
// standard input.
static bool input_watched()
{
    return g_gui_input_watch.fd >= 0 && g_gui_input_watch.serve;
}

// Waits until standard input (or the watched descriptor) is readable: false
// when Ctrl+C ended the wait. After standard input has ended only the watched
// descriptor is waited for.
static bool wait_for_pipe()
{
    g_console_sigint = 0;
    while (g_con.stdin_ended || !plat_stdin_buffered()) {
        bool watch = input_watched();
        if (g_con.stdin_ended && !watch) return true;
        if (watch && g_gui_input_watch.idle) g_gui_input_watch.idle();
        int fds[2] = {g_con.stdin_ended ? -1 : PLAT_STDIN, g_gui_input_watch.fd};
        int r = plat_wait_readable(fds, watch ? 2 : 1, 50);
        if (g_console_sigint) {
            g_console_sigint = 0;
            return false;
        }
        gui_timers_check();
        if (r > 0 && (r & 2) && input_watched()) g_gui_input_watch.serve();
        if (r > 0 && (r & 1)) return true;
        if (!gui_queue_empty()) return true;  // the watched descriptor queued input
    }
    return true;
}

static int con_wait_input()
{
    if (gui_input_ended || plat_end_signalled()) return GUI_INPUT_END;
    std::string line;
    if (gui_stdin_is_tty() && gui_stdout_is_tty()) {
        unsigned bad = 0;
        int r = console_edit_line(g_reader.hidden ? "" : g_reader.prompt.c_str(), &line, &bad);
        if (r == EDIT_END || plat_end_signalled()) return GUI_INPUT_END;
        if (r == EDIT_BREAK) return GUI_INPUT_BREAK;
        if (r == EDIT_NO_8BIT) {
            // Nothing typed is dropped or replaced: the line is not run.
            char msg[128];
            snprintf(msg, sizeof msg,
                     "line contains U+%04X, which has no 8-bit byte; the command was not run\n", bad);
            gui_refuse_line(msg);
            return GUI_INPUT_READY;
        }
        give_line(line, true);
        return GUI_INPUT_READY;
    }
    for (;;) {
        if (!wait_for_pipe()) return plat_end_signalled() ? GUI_INPUT_END : GUI_INPUT_BREAK;
        if (gui_input_ended) return GUI_INPUT_END;
        if (!gui_queue_empty() && (g_con.stdin_ended || !plat_stdin_buffered())) return GUI_INPUT_READY;
        if (!g_con.stdin_ended) {
            if (plat_read_stdin_line(&line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                give_line(line, false);
                return GUI_INPUT_READY;
            }
            g_con.stdin_ended = true;
        }
        // While the watched descriptor stays open the end of standard input ends nothing.
        if (!input_watched()) return GUI_INPUT_END;
    }
}

// The echo of a line typed at the terminal is there already.
static void con_line_echo(int begin)
{
    g_con.suppress_echo = begin && g_con.typed_on_terminal;
    if (!begin) g_con.typed_on_terminal = false;
}

// One key at the terminal with the text shown: the key, or 7 on Ctrl+C.
static int con_wait_key(const char* prompt)
{
    if (!gui_stdin_is_tty()) return ' ';
    plat_term_puts(PLAT_STDOUT, prompt);
    plat_term_flush(PLAT_STDOUT);
    g_console_sigint = 0;
    int key = plat_read_key(PLAT_STDIN);
    if (g_console_sigint) key = 7;
    plat_term_puts(PLAT_STDOUT, "\n");
    plat_term_flush(PLAT_STDOUT);
    return key;
}

// ---- the Results sink ----

// Terminal attributes of a style word: the colour, bold and underline.
static const char* ansi_for_style(uint16_t style)
{
    static char buf[32];
    const char* colour = "";
    bool bold = (style & OUT_STY_FONT) == OUT_STY_BOLD;
    switch (style & OUT_STY_COLOUR) {
    case OUT_COL_RESULT: bold = true; break;
    case OUT_COL_ERROR: colour = ";31"; break;
    case OUT_COL_INPUT: bold = true; break;
    case OUT_COL_LINK: colour = ";34"; break;
    case OUT_COL_HILITE: bold = true; break;
    default: break;
    }
    snprintf(buf, sizeof buf, "\033[0%s%s%sm", bold ? ";1" : "",
             (style & OUT_STY_UNDERLINE) ? ";4" : "", colour);
    return buf;
}

// Text in the system may hold Windows-1252 bytes (characters such as {c e'}
// come out as single bytes), while a Linux terminal or pipe expects UTF-8.
// Valid UTF-8 sequences (typed text passed through) are written unchanged; any
// other high byte is converted from Windows-1252.
static void put_text(const char* s, size_t n)
{
    const std::string utf8 = cp1252_text_to_utf8(s, n);
    plat_term_write(PLAT_STDOUT, utf8.data(), utf8.size());
}

// Writes the record's characters from column from on (columns count characters,
// the text holds their bytes); line drawing shows as ASCII and, on a terminal, each
// style run as terminal attributes. Links show as their text.
static void write_line_text(const line_record* rec, int from)
{
    int n = out_rec_length(rec);
    if (from >= n) return;
    const int nb = out_rec_bytes(rec);
    char text[OUT_LINE_BYTES + 1];
    memcpy(text, out_rec_text(rec), (size_t)nb);
    text[nb] = '\0';
    const uint8_t* runs = out_rec_runs(rec);
    if (out_line_has_drawing(runs)) out_line_ascii_glyphs(runs, text, nb);
    if (!gui_stdout_is_tty()) {
        const int b = out_text_col_offset(text, nb, from);
        put_text(text + b, (size_t)(nb - b));
        return;
    }
    int count = out_rec_run_count(rec);
    for (int r = 0; r < count; r++) {
        int start = out_rec_run_col(rec, r);
        int end = r + 1 < count ? out_rec_run_col(rec, r + 1) : n;
        if (start < from) start = from;
        if (end <= start) continue;
        plat_term_puts(PLAT_STDOUT, ansi_for_style((uint16_t)out_rec_run_style(rec, r)));
        const int b = out_text_col_offset(text, nb, start);
        put_text(text + b, (size_t)(out_text_col_offset(text, nb, end) - b));
    }
    plat_term_puts(PLAT_STDOUT, "\033[0m");
}


int32_t console_sink(void* data, const line_record* rec, int event)
{
    (void)data;
    if (g_con.quiet_sink || g_con.suppress_echo) {
        if (event == OUT_EV_LINE) g_con.partial_len = 0;
        return event == OUT_EV_MORE ? ' ' : 0;
    }
    switch (event) {
    case OUT_EV_LINE: {
        int n = out_rec_length(rec);
        write_line_text(rec, g_con.partial_len < n ? g_con.partial_len : n);
        plat_term_puts(PLAT_STDOUT, "\n");
        g_con.partial_len = 0;
        break;
    }
    case OUT_EV_PARTIAL: {
        int n = out_rec_length(rec);
        if (n > g_con.partial_len) {
            write_line_text(rec, g_con.partial_len);
            g_con.partial_len = n;
        }
        plat_term_flush(PLAT_STDOUT);
        break;
    }
    case OUT_EV_END:
        plat_term_flush(PLAT_STDOUT);
        break;
    case OUT_EV_MORE: {
        // The pager waits only when a person can answer.
        if (!gui_stdin_is_tty() || !gui_stdout_is_tty()) return ' ';
        write_line_text(rec, 0);
        plat_term_flush(PLAT_STDOUT);
        int key = plat_read_key(PLAT_STDIN);
        plat_term_puts(PLAT_STDOUT, "\r        \r");
        plat_term_flush(PLAT_STDOUT);
        return key;
    }
    default:
        break;
    }
    return 0;
}

// ---- batch mode ----

// Opens the batch log named after the job in the working directory; the job's
// command stays as given. Failures are shown at once.
static int con_batch_setup(int qmrk_log, char* cmdbuf, int cap)
{
    (void)cap;
    std::string log, job;
    if (gui_batch_log_name(qmrk_log, cmdbuf, &log, &job)) {
        gui_startup_message("/b specified with no command\n");
        gui_startup_message(nullptr);
        return 1;
    }
    std::string path = log[0] == '/' ? log : plat_getcwd() + "/" + log;
    auto unable = [&path]() {
        gui_startup_message(("unable to open `" + path + "'\n").c_str());
        gui_startup_message(nullptr);
        return 1;
    };
    // A job named like its log would be emptied before it runs.
    if (gui_batch_job_is_log(job, path)) return unable();
    int fd = plat_open(path.c_str(), PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_TRUNC, PLAT_MODE_SHARED);
    if (fd < 0) return unable();
    g_con.batch_log_fd = fd;
    int rc = qmrk_log ? log_qmrk_start(fd, 1) : log_text_start(out_main_ctx, 1, fd);
    if (rc) {
        plat_close(fd);
        g_con.batch_log_fd = -1;
        return unable();
    }
    // In batch mode the job's results go to the log, not to the terminal.
    g_con.quiet_sink = true;
    return 0;
}

static void con_batch_close_log()
{
    if (g_con.batch_log_fd < 0) return;
    if (out_main_ctx) {
        out_ctx_flush(out_main_ctx);
        log_qmrk_start(g_con.batch_log_fd, 2);
        log_text_start(out_main_ctx, 2, g_con.batch_log_fd);
    }
    plat_close(g_con.batch_log_fd);
    g_con.batch_log_fd = -1;
}

// ---- messages, titles and windows ----

// Start-up messages show on standard error, one line each.
static void con_show_startup(const std::string& message)
{
    std::string text;
    size_t from = 0;
    while (from <= message.size()) {
        size_t end = message.find('\n', from);
        if (end == std::string::npos) end = message.size();
        text += "Orvex: " + message.substr(from, end - from) + "\n";
        from = end + 1;
    }
    plat_term_puts(PLAT_STDERR, text.c_str());
    plat_term_flush(PLAT_STDERR);
}

static void con_startup_message(const char* text)
{
    gui_startup_collect(text, con_show_startup);
}

static int con_message_box(int kind, const char* text, int topmost)
{
    (void)topmost;
    plat_term_puts(PLAT_STDERR, (std::string("Orvex: ") + text + "\n").c_str());
    plat_term_flush(PLAT_STDERR);
    bool ask = (kind == 3 || kind == 5) && gui_stdin_is_tty() && plat_isatty(PLAT_STDERR);
    if (kind == 0 || kind == 4) return 1;
    if (kind == 1 || kind == 2) return 0;
    if (!ask) return 0;  // the default answer, Yes
    plat_term_puts(PLAT_STDERR, "(y/n) ");
    plat_term_flush(PLAT_STDERR);
    int c = plat_read_key(PLAT_STDIN);
    plat_term_puts(PLAT_STDERR, "\n");
    return (c == 'n' || c == 'N') ? 1 : 0;
}

// A task dialog on standard error; a person at the terminal answers, otherwise
// the first button is the answer and the "do not show" box stays unticked.
static int con_task_dialog(gui_task* t)
{
    std::string text = std::string(t->title ? t->title : "Orvex") + ": ";
    if (t->instruction) text += std::string(t->instruction) + "\n";
    text += std::string(t->content ? t->content : "") + "\n";
    plat_term_puts(PLAT_STDERR, text.c_str());
    int first = (t->buttons & GUI_BTN_OK) ? GUI_ID_OK : (t->buttons & GUI_BTN_YES) ? GUI_ID_YES
                                                                                 : GUI_ID_CANCEL;
    bool ask = gui_stdin_is_tty() && plat_isatty(PLAT_STDERR);
    auto yes_no = [](const char* q) {
        plat_term_puts(PLAT_STDERR, q);
        plat_term_flush(PLAT_STDERR);
        int c = plat_read_key(PLAT_STDIN);
        plat_term_puts(PLAT_STDERR, "\n");
        return c == 'y' || c == 'Y';
    };
    int answer = first;
    if (ask && (t->buttons & GUI_BTN_YES) && (t->buttons & GUI_BTN_NO))
        answer = yes_no("(y/n) ") ? GUI_ID_YES : GUI_ID_NO;
    if (ask && t->verify) t->verified = yes_no("Do not show this message in the future? (y/n) ");
    plat_term_flush(PLAT_STDERR);
    return answer;
}

// The "Check for Updates" question on standard error. A person at the
// terminal answers with one key (p changes the "Always prompt" box and asks
// again); otherwise, as with every box, the default answer holds: check now.
static int con_update_prompt(int days, int* always_prompt)
{
    char line[160];
    std::string text = "Check for Updates\n";
    snprintf(line, sizeof line, "It has been %d days since you last checked for updates.  Would you like to check now?\n",
             days);
    text += line;
    if (!gui_stdin_is_tty() || !plat_isatty(PLAT_STDERR)) {
        plat_term_puts(PLAT_STDERR, (text + "(checking now)\n").c_str());
        plat_term_flush(PLAT_STDERR);
        return GUI_UPDATE_CHECK_NOW;
    }
    text += "  1  Check for updates now\n  2  Check next time Orvex is launched\n";
    snprintf(line, sizeof line, "  3  Check in %d days\n", days);
    text += line;
    text += "  4  Disable automatic update checking\n";
    text += std::string("  p  Always prompt before checking for updates: ") + (*always_prompt ? "on" : "off") +
            " (p changes it)\nChoice [1]: ";
    plat_term_puts(PLAT_STDERR, text.c_str());
    plat_term_flush(PLAT_STDERR);
    for (;;) {
        const int c = plat_read_key(PLAT_STDIN);
        if (c == 'p' || c == 'P') {
            *always_prompt = !*always_prompt;
            plat_term_puts(PLAT_STDERR, (std::string("\nAlways prompt: ") + (*always_prompt ? "on" : "off") +
                                         "\nChoice [1]: ").c_str());
            plat_term_flush(PLAT_STDERR);
            continue;
        }
        plat_term_puts(PLAT_STDERR, "\n");
        plat_term_flush(PLAT_STDERR);
        if (c == '2') return GUI_UPDATE_NEXT_TIME;
        if (c == '3') return GUI_UPDATE_IN_DAYS;
        if (c == '4') return GUI_UPDATE_DISABLE;
        return GUI_UPDATE_CHECK_NOW;
    }
}

// The console has no clipboard: nothing accepts the text, so the caller's
// message that the clipboard will not accept it goes to standard error.
static bool con_clipboard(const char*)
{
    return false;
}

static void con_set_main_title(const char*) {}
static void con_frame_set_modal(void*, int) {}
static void con_show_working_dir(const char*) {}

static int con_startup_step(int)
{
    return GUI_NO_WINDOW;
}

// ---- the table ----

static const gui_frontend g_console_frontend = {
    .results_sink = console_sink,
    .pump = nullptr,
    .input_waiting = nullptr,
    .idle = nullptr,
    .wait_input = con_wait_input,
    .wait_key = con_wait_key,
    .message_box = con_message_box,
    .task_dialog = con_task_dialog,
    .update_prompt = con_update_prompt,
    .set_main_title = con_set_main_title,
    .status_text = nullptr,
    .show_working_dir = con_show_working_dir,
    .frame_set_modal = con_frame_set_modal,
    .beep = con_beep,
    .line_echo = con_line_echo,
    .show_busy = nullptr,
    .system_colour = nullptr,
    .startup_step = con_startup_step,
    .install_break_handler = con_install_break_handler,
    .stdin_is_tty = con_stdin_is_tty,
    .stdout_is_tty = con_stdout_is_tty,
    .batch_setup = con_batch_setup,
    .batch_close_log = con_batch_close_log,
    .startup_message = con_startup_message,
    .show_main = nullptr,  // the console has no main window
    .clipboard = con_clipboard,
};

void console_install()
{
    gui_shell_install(&g_console_frontend);
    // Without windows a Viewer request prints its page in the Results.
    g_viewer_hooks.request = gui_viewer_console_request;
}
