// libedit behind the console's prompt.
#include "gui/console/console_edit.h"

#include <cstdio>
#include <cstring>
#include <histedit.h>
#include <locale.h>

#include "kernel/base/frontend/bridge.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/gui_poll.h"
#include "platform/cp1252.h"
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
    std::string prompt;   // shown by prompt_text, in UTF-8
    bool broken = false;  // Ctrl+C ended the read
    locale_t utf8 = (locale_t)0;  // the editor's character handling, or 0
    unsigned char pending[4];     // bytes read ahead that begin the next character
    int npending = 0;
};
console_editor g_ed;

// A byte of the 8-bit text as the editor's wide character.
wchar_t wide_of_byte(unsigned char c)
{
    return (wchar_t)cp1252_to_unicode(c);
}

// The editor keeps its line as wide characters and draws them on the
// terminal as UTF-8, the encoding the console's output writes: while it runs
// the thread's character handling is UTF-8, whatever the program's locale.
struct editor_locale {
    locale_t saved = (locale_t)0;
    editor_locale()
    {
        if (!g_ed.utf8) g_ed.utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
        if (g_ed.utf8) saved = uselocale(g_ed.utf8);
    }
    ~editor_locale()
    {
        if (saved) uselocale(saved);
    }
};

// Timers and the watched descriptor run commands of the system: they do so in
// the program's own locale, not the editor's.
struct program_locale {
    locale_t saved = (locale_t)0;
    program_locale()
    {
        if (g_ed.utf8) saved = uselocale(LC_GLOBAL_LOCALE);
    }
    ~program_locale()
    {
        if (saved) uselocale(saved);
    }
};

// 8-bit text as the UTF-8 the editor reads in its locale.
std::string to_utf8(const char* s)
{
    std::string out;
    for (; *s; s++) {
        char b[4];
        out.append(b, (size_t)cp1252_utf8_put(cp1252_to_unicode((unsigned char)*s), b));
    }
    return out;
}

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
        {
            program_locale own;
            gui_timers_check();
            if (r & 2) g_gui_input_watch.serve();
        }
        if (!(r & 1)) continue;
        long got = plat_read(PLAT_STDIN, c, 1);
        return got == 1 ? 1 : 0;
    }
}

// The next byte of the terminal, a byte read ahead first.
int next_byte(unsigned char* c)
{
    if (g_ed.npending > 0) {
        *c = g_ed.pending[0];
        memmove(g_ed.pending, g_ed.pending + 1, (size_t)--g_ed.npending);
        return 1;
    }
    return next_terminal_byte(c);
}

// libedit's character source: a UTF-8 sequence typed at the terminal decoded
// to one wide character. Any other byte of 0x80 or above is taken as a byte
// of the 8-bit text, as the output side writes such a byte: a raw 0xFF is the
// character U+00FF. The bytes after a lead byte that do not continue it are
// kept for the next call.
int read_char(EditLine*, wchar_t* wc)
{
    unsigned char c;
    int r = next_byte(&c);
    if (r < 0) {
        g_ed.broken = true;
        return -1;
    }
    if (r == 0) return 0;
    int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    unsigned value = more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
    unsigned char seq[4];
    int got = 0;
    while (got < more) {
        unsigned char d;
        int rd = next_byte(&d);
        if (rd < 0) {
            g_ed.broken = true;
            return -1;
        }
        if (rd == 0) break;
        seq[got++] = d;
        if ((d & 0xC0) != 0x80) break;
        value = (value << 6) | (d & 0x3F);
    }
    static const unsigned kLeast[4] = {0, 0x80, 0x800, 0x10000};
    bool utf8 = more > 0 && got == more && (seq[more - 1] & 0xC0) == 0x80 && value >= kLeast[more] &&
                value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (utf8) {
        *wc = (wchar_t)value;
        return 1;
    }
    // Not UTF-8: the lead byte alone, the bytes after it read again.
    memmove(g_ed.pending + got, g_ed.pending, (size_t)g_ed.npending);
    memcpy(g_ed.pending, seq, (size_t)got);
    g_ed.npending += got;
    *wc = wide_of_byte(c);
    return 1;
}

// A function key inserts its macro; a macro ending in ';' submits the line.
unsigned char insert_fkey(EditLine* el, int n)
{
    bool submit = false;
    std::string text = gui_fkey_macro(n, &submit);
    if (submit) text.pop_back();
    // The macro is 8-bit text; the editor's line holds wide characters.
    std::wstring wide;
    for (char ch : text) wide.push_back(wide_of_byte((unsigned char)ch));
    if (!wide.empty() && el_winsertstr(el, wide.c_str()) != 0) return CC_REFRESH_BEEP;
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
    // The emacs keys give the characters U+0080-U+00FF the Meta commands
    // (U+00FF deletes a word). Those commands stay on Esc and a key, bound when
    // the editor was chosen; the characters themselves are text.
    for (int c = 0x80; c <= 0xFF; c++) {
        char key[8];
        snprintf(key, sizeof key, "\\%03o", c);
        el_set(g_ed.el, EL_BIND, key, "ed-insert", nullptr);
    }
}

}  // namespace

int console_edit_line(const char* prompt, std::string* line, unsigned* bad)
{
    editor_locale utf8;
    editor_open();
    g_ed.prompt = to_utf8(prompt);
    g_ed.broken = false;
    g_console_sigint = 0;
    plat_term_flush(PLAT_STDOUT);
    int count = 0;
    const char* text = el_gets(g_ed.el, &count);
    if (g_ed.broken) {
        el_reset(g_ed.el);
        g_ed.npending = 0;
        plat_term_puts(PLAT_STDOUT, "\n");
        plat_term_flush(PLAT_STDOUT);
        return EDIT_BREAK;
    }
    if (!text) return EDIT_END;
    std::string typed(text);
    while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r')) typed.pop_back();
    // History keeps the line as typed, a refused one too, so that it can be
    // brought back and mended.
    if (!typed.empty()) {
        HistEvent ev;
        history(g_ed.hist, &ev, H_ENTER, typed.c_str());
    }
    uint32_t cp = 0;
    if (!cp1252_from_utf8_text(typed.data(), typed.size(), line, &cp)) {
        *bad = cp;
        return EDIT_NO_8BIT;
    }
    return EDIT_LINE;
}
