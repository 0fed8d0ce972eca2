// Do-file line reader.
//
// A do-file is read through a small buffered reader. Each call of
// prog_dofile_read_line assembles one logical command line: block comments
// (which nest and may span lines), // comments, /// continuations and, in
// semicolon mode, lines joined up to the next semicolon. The physical lines
// consumed are echoed as the file runs: the first with the prompt (". ", or
// ": " inside Vima) in front, the continuation lines with "> ".
#include "kernel/interp/dofile_reader.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "vima/command/vima_state.h"

text_reader* kern_textfile_open(const char* name, int* rc)
{
    *rc = 0;
    int fd = file_open(name, 0);
    if (fd < 0) {
        *rc = -fd;
        return nullptr;
    }
    text_reader* r = (text_reader*)mem_alloc(sizeof(text_reader));
    if (!r) {
        file_close(fd);
        *rc = 909;
        return nullptr;
    }
    memset(r, 0, sizeof *r);
    r->fd = fd;
    r->last_percent = -1;
    long n = plat_read_chunked(fd, r->buf, TEXT_READER_BUF);
    r->count = n > 0 ? (int32_t)n : 0;
    if (n <= 0) r->at_eof = 1;
    // A UTF-8 byte-order mark that an editor put at the start is no text.
    if (r->count >= 3 && r->buf[0] == 0xEF && r->buf[1] == 0xBB && r->buf[2] == 0xBF) r->next = 3;
    return r;
}

int kern_textfile_getc(text_reader* r, int* status)
{
    *status = 0;
    if (r->pushed) {
        int c = r->pushed - 1;
        r->pushed = 0;
        return c;
    }
    if (r->next >= r->count) {
        if (r->at_eof) {
            *status = -1;
            return -1;
        }
        long n = plat_read_chunked(r->fd, r->buf, TEXT_READER_BUF);
        r->next = 0;
        r->count = n > 0 ? (int32_t)n : 0;
        if (n <= 0) {
            r->at_eof = 1;
            *status = -1;
            return -1;
        }
    }
    return r->buf[r->next++];
}

void kern_textfile_ungetc(text_reader* r, int c)
{
    r->pushed = c + 1;
}

void kern_textfile_close(text_reader* r)
{
    if (!r) return;
    if (r->fd >= 0) file_close(r->fd);
    mem_free(r);
}

namespace {

enum { ECHO_CAP = DOFILE_ECHO_FLUSH + 16, NEUTRAL = 1 };

// The echo of the physical line being read.
struct echo_line {
    bool on;              // echoing at all
    int len;              // characters held
    char text[ECHO_CAP];  // the characters
};

void echo_flush(echo_line* e, bool line_end)
{
    if (!e->on) return;
    e->text[e->len] = '\0';
    if (e->len > 0) out_echo_command(e->text);
    if (line_end) out_echo_command("\n");
    e->len = 0;
}

void echo_put(echo_line* e, const char* s)
{
    while (*s && e->len < ECHO_CAP - 1) e->text[e->len++] = *s++;
}

// Counts one character of the batch do-file and shows the progress in the title.
void batch_progress(text_reader* r)
{
    r->bytes_read++;
    if (r->size <= 0) return;
    int pct = (int)(r->bytes_read * 100 / r->size);
    if (pct == r->last_percent) return;
    r->last_percent = pct;
    char title[32];
    snprintf(title, sizeof title, "%d%% complete", pct);
    gui_set_main_title(title);
}

// A line the reader refuses: what was read of it is echoed, the message
// printed, and the file ends here as a failure with code rc.
int refuse_line(text_reader* r, echo_line* e, char* dest, int cap, int* eof, const char* msg, int rc)
{
    echo_flush(e, true);
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    out_newline();
    out_msg_class = saved;
    r->rc = rc;
    r->at_eof = 1;
    r->next = r->count;
    r->pushed = 0;
    if (cap > 0) dest[0] = '\0';
    *eof = 1;
    return 0;
}

}  // namespace

int prog_dofile_read_line(char* dest, int cap, text_reader* r, int delimit, int* eof, int echo)
{
    *eof = 0;
    if (cap > 0) dest[0] = '\0';
    echo_line e;
    e.on = echo != 0;
    e.len = 0;
    // ". ", or ": " for the lines of a vima block.
    echo_put(&e, g_vcmd.prompt);

    int prev = ' ', prev2 = ' ';  // the two characters before the current one
    int cdepth = 0;               // comment depth; a // comment counts as 1
    bool in_lc = false;           // inside a // comment
    bool lc_first = false;        // the next character is the first after //
    bool cont = false;            // the // comment is a /// continuation
    bool simple = true;           // outside a simple (double-quoted) string
    int cq = 0;                   // compound-quote depth
    int pending = 0;              // blanks still owed by a tab
    int col = 0;                  // column of the physical line
    bool nonblank = false;        // a non-blank character was seen in this logical line
    char first_stored = 0;        // first non-blank character stored
    int n = 0;

    for (;;) {
        if (e.len > DOFILE_ECHO_FLUSH) echo_flush(&e, false);
        int c;
        if (pending > 0) {
            c = ' ';
            pending--;
        } else {
            int status;
            c = kern_textfile_getc(r, &status);
            if (status < 0) {
                // A last line without a line end is still a line.
                if (n > 0) break;
                dest[0] = '\0';
                *eof = 1;
                return 0;
            }
            if (r->progress) batch_progress(r);
            if (c == '\r') {
                int d = kern_textfile_getc(r, &status);
                if (status == 0) {
                    if (r->progress) batch_progress(r);
                    if (d != '\n') {
                        kern_textfile_ungetc(r, d);
                        r->bytes_read--;
                    }
                }
                c = '\n';
            }
        }
        // A NUL byte would end the line's text where it stands and hide the
        // rest: the line is refused, never run in part.
        if (c == 0)
            return refuse_line(r, &e, dest, cap, eof, "line contains a NUL byte", RC_SYNTAX);
        // Control characters are dropped (a tab becomes blanks); byte 255 is
        // a character of the 8-bit text like any other.
        if (c != '\n' && c < 32) {
            if (c == '\t') pending = 8 - col % 8;
            continue;
        }

        bool store = false;
        bool end_line = false;
        int stored_char = c;
        if (in_lc) {
            if (lc_first) {
                lc_first = false;
                if (c == '/' && delimit == 0) cont = true;
            }
            if (c == '\n') {
                if (cont) {
                    // The logical line goes on with the next physical line.
                    echo_flush(&e, true);
                    echo_put(&e, "> ");
                    col = 0;
                    in_lc = cont = false;
                    cdepth = 0;
                    prev = prev2 = ' ';
                    continue;
                }
                if (delimit == 0) {
                    end_line = true;
                } else {
                    in_lc = false;
                    cdepth = 0;
                }
            }
        } else {
            bool delim = false;
            if (simple && cq == 0) {
                if (prev == '/' && c == '*') {
                    if (cdepth == 0 && n > 0) n--;
                    cdepth++;
                    delim = true;
                } else if (cdepth > 0 && prev == '*' && c == '/') {
                    cdepth--;
                    delim = true;
                } else if (cdepth == 0 && prev == '/' && c == '/' &&
                           (prev2 == ' ' || prev2 == '\0' || prev2 == '\n')) {
                    if (n > 0) n--;
                    in_lc = lc_first = true;
                    cdepth = 1;
                    delim = true;
                }
            }
            if (delim) {
                // The comment marks are echoed but never start another mark.
                if (e.len < ECHO_CAP - 1) e.text[e.len++] = (char)c;
                col++;
                nonblank = true;
                prev2 = prev;
                prev = NEUTRAL;
                continue;
            }
            if (simple && prev == '`' && c == '"') {
                if (cdepth == 0) {
                    store = true;
                    cq++;
                }
            } else if (simple && prev == '"' && c == '\'' && cq > 0) {
                if (cdepth == 0) {
                    store = true;
                    cq--;
                }
            } else if (cdepth > 0) {
                // Inside a block comment: echoed only.
            } else if (delimit == 1 && first_stored == '#') {
                // A # line (such as #delimit cr) ends at its line end.
                if (c == '\n') end_line = true;
                else store = true;
            } else if (delimit == 1) {
                if (c == ';' && simple) {
                    end_line = true;
                } else if (c == '\n') {
                    if (nonblank) {
                        // One blank joins the lines; a blank line adds nothing more.
                        store = n > 0 && dest[n - 1] != ' ';
                        stored_char = ' ';
                    } else {
                        continue;  // a line end before anything: neither stored nor echoed
                    }
                } else {
                    store = true;
                }
            } else if (c == '\n') {
                end_line = true;
            } else {
                store = true;
            }
            // A double quote outside compound quotes opens or closes a simple string.
            if (store && c == '"' && cq == 0) simple = !simple;
        }

        if (store) {
            if (n >= cap - 1) {
                // The line does not fit: the file ends here, as a failure.
                return refuse_line(r, &e, dest, cap, eof, "input too long", RC_COMMAND_TOO_LONG);
            }
            dest[n++] = (char)stored_char;
            if (!first_stored && stored_char != ' ') first_stored = (char)stored_char;
        }
        if (c == '\n') {
            if (end_line) break;
            echo_flush(&e, true);
            echo_put(&e, "> ");
            col = 0;
        } else {
            if (e.len < ECHO_CAP - 1) e.text[e.len++] = (char)c;
            col++;
            if (c != ' ') nonblank = true;
            if (end_line) break;
        }
        prev2 = prev;
        prev = c;
    }
    dest[n] = '\0';
    echo_flush(&e, true);
    return n;
}
