// Buffered text files and copying text files.
#include "kernel/system/files/textfile.h"

#include <cstring>

#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

// Reads text through a small buffer, whatever the line ends, and writes text straight to the
// descriptor. Both line readers draw on text_getc, which refills the buffer, gives back one pushed
// character and remembers end or error in the state. That single push-back is what lets a
// two-character line end be recognized by looking one character ahead. file_copytextfile joins a
// reader and a writer, and its return code tells which side failed.
enum { CH_END = -1, CH_ERROR = -2 };

void file_text_init(text_file* tf, int fd, int mode)
{
    memset(tf, 0, sizeof *tf);
    tf->fd = fd;
    tf->mode = mode;
    tf->state = TEXT_STATE_GOOD;
}

static int text_getc(text_file* tf)
{
    // The pushed character comes before the state test, so it is still delivered when the state is
    // no longer good. It was counted when first read and is not counted again.
    if (tf->has_pushed) {
        tf->has_pushed = 0;
        return tf->pushed;
    }
    if (tf->state == TEXT_STATE_END) return CH_END;
    if (tf->state == TEXT_STATE_ERROR) return CH_ERROR;
    if (tf->pos >= tf->filled) {
        long n = plat_read(tf->fd, tf->buf, TEXT_FILE_BUF);
        if (n <= 0) {
            tf->state = n == 0 ? TEXT_STATE_END : TEXT_STATE_ERROR;
            tf->filled = tf->pos = 0;
            return n == 0 ? CH_END : CH_ERROR;
        }
        tf->filled = (int)n;
        tf->pos = 0;
    }
    tf->count++;
    // The cast keeps byte 255 from turning into -1, which is CH_END.
    return (unsigned char)tf->buf[tf->pos++];
}

static void text_unget(text_file* tf, int c)
{
    tf->pushed = c;
    tf->has_pushed = 1;
}

// After a CR or LF: consumes the other one of the pair when it follows.
static int finish_line_end(text_file* tf, int c)
{
    int d = text_getc(tf);
    if (d == CH_ERROR) return CH_ERROR;
    if ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) return 0;
    // Two equal characters are two line ends: in "\n\n" the second goes back and becomes an empty
    // line. An end of file here is no error; the state keeps it for the next read.
    if (d >= 0) text_unget(tf, d);
    return 0;
}

static bool readable_mode(const text_file* tf)
{
    return tf->fd >= 0 && (tf->mode == TEXT_MODE_READ || tf->mode == TEXT_MODE_READ_WRITE);
}

int file_read_line_max(text_file* tf, int n, char* buf)
{
    if (!readable_mode(tf)) return -1;
    int k = 0;
    int c = 0;
    // One byte stays free for the null. With n 5, "abcdef" comes as "abcd" and then "ef\n".
    while (k < n - 1) {
        c = text_getc(tf);
        if (c == CH_ERROR) return TEXT_LINE_ERROR;
        if (c == CH_END) break;
        if (c == '\r' || c == '\n') {
            buf[k++] = '\n';
            if (finish_line_end(tf, c) == CH_ERROR) return TEXT_LINE_ERROR;
            break;
        }
        buf[k++] = (char)c;
    }
    if (c == CH_END && k > 0 && k < n - 1) buf[k++] = '\n';
    if (n > 0) buf[k] = '\0';
    return k;
}

int file_text_read_line(char* buf, int size, text_file* tf)
{
    int r = file_read_line_max(tf, size, buf);
    if (r < 1) return r;
    if (buf[r - 1] == '\n') {
        buf[r - 1] = '\0';
        return 1;
    }
    // The buffer is full: a line end right here means nothing was cut.
    int c = text_getc(tf);
    // With size 5, "abcd" followed by a line end or the end of the file returns 1, while "abcdef"
    // returns 2 and the rest of its line is dropped.
    if (c == CH_END) return 1;
    if (c == '\r' || c == '\n') return finish_line_end(tf, c) == CH_ERROR ? TEXT_LINE_ERROR : 1;
    while (c >= 0 && c != '\r' && c != '\n') c = text_getc(tf);
    if (c == CH_ERROR) return TEXT_LINE_ERROR;
    if (c >= 0 && finish_line_end(tf, c) == CH_ERROR) return TEXT_LINE_ERROR;
    return 2;
}

int file_text_write(const char* text, text_file* tf)
{
    bool writable = tf->mode == TEXT_MODE_WRITE || tf->mode == TEXT_MODE_WRITE_ALT ||
                    tf->mode == TEXT_MODE_READ_WRITE;
    if (tf->fd < 0 || !writable || tf->state == TEXT_STATE_ERROR) {
        // The error state stays set, so later writes fail too and file_text_close reports it.
        tf->state = TEXT_STATE_ERROR;
        return -1;
    }
    long len = (long)strlen(text);
    long w = plat_write_chunked(tf->fd, text, len);
    tf->filled = (int)w;
    if (w != len) {
        tf->state = TEXT_STATE_ERROR;
        return -1;
    }
    tf->count += (int)len;
    return 0;
}

bool file_text_close(text_file* tf)
{
    if (tf->fd < 0) return true;
    file_close(tf->fd);
    tf->fd = -1;
    return tf->state == TEXT_STATE_ERROR;
}

static int copy_error(const char* a, const char* b, const char* c, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_newline();
    return code;
}

int file_copytextfile(const char* src, const char* dst)
{
    int in = file_open(src, fo_quiet);
    if (in < 0) return copy_error(src, " could not be opened for read by copytextfile", "", 601);
    int out = file_open(dst, fo_write | fo_quiet);
    if (out < 0) {
        file_close(in);
        return copy_error(dst, " could not be opened for write by copytextfile", "", 603);
    }
    text_file r, w;
    file_text_init(&r, in, TEXT_MODE_READ);
    file_text_init(&w, out, TEXT_MODE_WRITE);
    char line[TEXT_COPY_LINE + 1];
    int rc = 0;
    int n;
    // The reader turns every line end into LF and ends a last unended line,
    // so the copy has LF line ends throughout.
    while ((n = file_read_line_max(&r, TEXT_COPY_LINE, line)) > 0) {
        if (file_text_write(line, &w) != 0) {
            rc = copy_error("error writing to ", dst, " (copytextfile)", 699);
            break;
        }
    }
    // After a failed write n is still positive, so only a real read failure sets this.
    bool read_failed = n < 0;
    file_text_close(&r);
    // The close stands first in the test so that the output is closed even when rc is already set.
    if (file_text_close(&w) && !rc) rc = copy_error("error writing to ", dst, " (copytextfile)", 699);
    if (!rc && read_failed) rc = copy_error("error reading from ", src, " (copytextfile)", 692);
    return rc;
}
