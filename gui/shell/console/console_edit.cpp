// libedit behind the console's prompt.
#include "gui/shell/console/console_edit.h"

#include <cstdio>
#include <cstring>
#include <histedit.h>

#include "gui/shell/bridge.h"
#include "gui/shell/line_reader.h"
#include "gui/shell/poll.h"
#include "platform/fs.h"
#include "platform/terminal.h"

volatile sig_atomic_t g_console_sigint = 0;

namespace {

enum {
    HISTORY_SIZE = 1000,  // lines kept for the arrow keys
    WAKE_MS = 50,         // the wait wakes this often to run the busy and idle timers
};

struct console_editor {
    EditLine* el = nullptr;
    History* hist = nullptr;
    std::string prompt;   // shown by prompt_text
    bool broken = false;  // Ctrl+C ended the read
};
console_editor g_ed;

char* prompt_text(EditLine*)
{
    return (char*)g_ed.prompt.c_str();
}

// One byte of the terminal, waiting on the watched descriptor too: 1, 0 at
// the end of input, -1 when Ctrl+C was pressed.
int next_terminal_byte(unsigned char* c)
{
    while (true) {
        int fds[2] = {PLAT_STDIN, g_gui_input_watch.fd};
        int n = g_gui_input_watch.fd >= 0 && g_gui_input_watch.serve ? 2 : 1;
        int r = plat_wait_readable(fds, n, WAKE_MS);
        if (g_console_sigint) {
            g_console_sigint = 0;
            return -1;
        }
        if (r < 0) continue;
        gui_timers_check();
        if (r & 2) g_gui_input_watch.serve();
        if (!(r & 1)) continue;
        long got = plat_read(PLAT_STDIN, c, 1);
        return got == 1 ? 1 : 0;
    }
}

// libedit's character source: UTF-8 typed at the terminal decoded to one
// wide character.
int read_char(EditLine*, wchar_t* wc)
{
    unsigned char c;
    int r = next_terminal_byte(&c);
    if (r < 0) {
        g_ed.broken = true;
        return -1;
    }
    if (r == 0) return 0;
    int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    unsigned value = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
    for (int i = 0; i < more; i++) {
        unsigned char d;
        if (next_terminal_byte(&d) != 1) break;
        value = (value << 6) | (d & 0x3F);
    }
    *wc = (wchar_t)value;
    return 1;
}

// A function key inserts its macro; a macro ending in ';' submits the line.
unsigned char insert_fkey(EditLine* el, int n)
{
    bool submit = false;
    std::string text = gui_fkey_macro(n, &submit);
    if (submit) text.pop_back();
    if (!text.empty() && el_insertstr(el, text.c_str()) != 0) return CC_REFRESH_BEEP;
    // Submitting goes through libedit's own end of line, which ends the text.
    if (submit) el_push(el, "\n");
    return CC_REFRESH;
}

template <int N>
unsigned char fkey_fn(EditLine* el, int)
{
    return insert_fkey(el, N);
}

using fkey_fn_t = unsigned char (*)(EditLine*, int);
const fkey_fn_t kFkeyFns[10] = {fkey_fn<1>, fkey_fn<2>, fkey_fn<3>, fkey_fn<4>, fkey_fn<5>,
                                fkey_fn<6>, fkey_fn<7>, fkey_fn<8>, fkey_fn<9>, fkey_fn<10>};

// The sequences terminals send for F1-F10 (xterm and its kin, the Linux
// console, and the older VT forms of F1-F4).
struct fkey_seq {
    int n;            // function key number
    const char* seq;  // bytes the terminal sends
};
const fkey_seq kFkeySeqs[] = {
    {1, "\033OP"},    {2, "\033OQ"},    {3, "\033OR"},    {4, "\033OS"},
    {1, "\033[11~"},  {2, "\033[12~"},  {3, "\033[13~"},  {4, "\033[14~"},
    {1, "\033[[A"},   {2, "\033[[B"},   {3, "\033[[C"},   {4, "\033[[D"},  {5, "\033[[E"},
    {5, "\033[15~"},  {6, "\033[17~"},  {7, "\033[18~"},  {8, "\033[19~"},
    {9, "\033[20~"},  {10, "\033[21~"},
};

void editor_open()
{
    if (g_ed.el) return;
    g_ed.el = el_init("orvex", stdin, stdout, stderr);
    g_ed.hist = history_init();
    HistEvent ev;
    history(g_ed.hist, &ev, H_SETSIZE, (int)HISTORY_SIZE);
    history(g_ed.hist, &ev, H_SETUNIQUE, 1);
    el_set(g_ed.el, EL_EDITOR, "emacs");
    el_set(g_ed.el, EL_HIST, history, g_ed.hist);
    el_set(g_ed.el, EL_PROMPT, prompt_text);
    el_set(g_ed.el, EL_GETCFN, (el_rfunc_t)read_char);
    for (int i = 0; i < 10; i++) {
        char name[16], help[32];
        snprintf(name, sizeof name, "orvex-f%d", i + 1);
        snprintf(help, sizeof help, "insert the F%d macro", i + 1);
        el_set(g_ed.el, EL_ADDFN, name, help, kFkeyFns[i]);
    }
    for (const fkey_seq& k : kFkeySeqs) {
        char name[16];
        snprintf(name, sizeof name, "orvex-f%d", k.n);
        el_set(g_ed.el, EL_BIND, k.seq, name, nullptr);
    }
}

}  // namespace

int console_edit_line(const char* prompt, std::string* line)
{
    editor_open();
    g_ed.prompt = prompt;
    g_ed.broken = false;
    g_console_sigint = 0;
    plat_term_flush(PLAT_STDOUT);
    int count = 0;
    const char* text = el_gets(g_ed.el, &count);
    if (g_ed.broken) {
        el_reset(g_ed.el);
        plat_term_puts(PLAT_STDOUT, "\n");
        plat_term_flush(PLAT_STDOUT);
        return EDIT_BREAK;
    }
    if (!text) return EDIT_END;
    line->assign(text);
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    if (!line->empty()) {
        HistEvent ev;
        history(g_ed.hist, &ev, H_ENTER, line->c_str());
    }
    return EDIT_LINE;
}
