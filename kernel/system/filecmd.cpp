// File handles of the `file` command: the handle table, buffered input and
// output, opening, closing and seeking. The command's subcommands read their
// lines in file_cmd.cpp, file_read_cmd.cpp and file_write_cmd.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

// Keeps open files as named objects, each with one buffer that serves either input or output, as
// h->output tells. Reads refill it through fh_fill, and writes collect in it until fh_flush passes
// them to the descriptor. A change of direction first flushes the output or seeks back over unread
// input, which keeps the descriptor in step with the logical position. A failed transfer sets
// h->error, after which reads, writes and seeks are refused. The flag here records whether a
// handle whose name starts with two underscores may be open.
uint8_t fh_temp_handles = 0;

// ---- buffered input and output ----

static bool fh_machine_lohi()
{
    // The 16-bit value 1 has its 1 in the first byte exactly when the machine stores the low byte
    // first.
    const uint16_t probe = 1;
    unsigned char first;
    memcpy(&first, &probe, 1);
    return first == 1;
}

bool fh_needs_swap(const file_handle* h)
{
    // Equal orders need no swap: a low-first handle on a low-first machine compares true with true
    // and gives false.
    return (h->byteorder == FH_LOHI) != fh_machine_lohi();
}

void fh_swap(unsigned char* p, int n)
{
    // Swaps from both ends inward: 1 2 3 4 becomes 4 3 2 1 in two steps, and a single byte is left
    // alone.
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// Writes n bytes straight to the descriptor; true (and the error flag) on a short write.
static bool fh_put_raw(file_handle* h, const unsigned char* p, int64_t n)
{
    while (n > 0) {
        // The descriptor may take fewer bytes than offered, so the rest is offered again. A result
        // of zero counts as failure, as the loop would otherwise not advance.
        long w = plat_write(h->fd, p, (unsigned long)n);
        if (w <= 0) {
            h->error = 1;
            // Kept apart from error, which read failures set too, so that file_handle_close can
            // tell when output was lost.
            h->write_failed = 1;
            return true;
        }
        p += w;
        n -= w;
    }
    return false;
}

bool fh_flush(file_handle* h)
{
    if (!h->output || h->pos == 0) return false;
    bool failed = fh_put_raw(h, h->buf, h->pos);
    // The buffer is emptied even after a failure, so the same bytes are not written a second time.
    h->pos = 0;
    return failed;
}

// Gives unread input back to the descriptor, so that its position is the logical one.
static bool fh_give_back_input(file_handle* h)
{
    int unread = h->len - h->pos;
    h->pos = h->len = 0;
    // The descriptor is ahead of the reader by the unread bytes: with len 500 and pos 120 it moves
    // back 380.
    if (unread > 0 && plat_seek(h->fd, -(long long)unread, 1) < 0) {
        h->error = 1;
        return true;
    }
    return false;
}

bool fh_reset_buffer(file_handle* h)
{
    bool failed;
    if (h->output) {
        failed = fh_flush(h);
        h->output = 0;
        h->pos = h->len = 0;
    } else {
        failed = fh_give_back_input(h);
    }
    // The position may change after this, so an earlier end of file no longer holds.
    h->eof = 0;
    return failed;
}

// The buffer is made to serve reading: pending output is written first.
static bool fh_to_reading(file_handle* h)
{
    if (!h->output) return false;
    bool failed = fh_flush(h);
    h->output = 0;
    h->pos = h->len = 0;
    return failed;
}

bool fh_write_bytes(file_handle* h, const void* data, int64_t n)
{
    if (h->mode == FH_MODE_READ || h->error) return true;
    if (!h->output) {
        // Only a read/write handle can hold unread input. Without the seek back, the output would
        // land after the bytes read ahead instead of at the reader's position.
        if (h->mode == FH_MODE_RW && fh_give_back_input(h)) return true;
        h->pos = h->len = 0;
        h->column = 0;
        h->eof = 0;
        h->output = 1;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const int64_t total = n;
    while (n > 0) {
        if (h->pos == FH_BUF && fh_flush(h)) return true;
        // With an empty buffer and 2 * FH_BUF + 10 bytes, two blocks are written directly and the
        // last ten are buffered. Waiting for an empty buffer keeps earlier output ahead of later
        // output.
        if (h->pos == 0 && n > FH_BUF) {
            // Whole blocks go straight to the file while the buffer is empty.
            if (fh_put_raw(h, p, FH_BUF)) return true;
            p += FH_BUF;
            n -= FH_BUF;
            continue;
        }
        int64_t room = FH_BUF - h->pos;
        int64_t k = n < room ? n : room;
        memcpy(h->buf + h->pos, p, (size_t)k);
        h->pos += (int32_t)k;
        p += k;
        n -= k;
    }
    int64_t col = (int64_t)h->column + total;
    // The sum is formed in 64 bits and capped, so a very long line cannot overflow the 32-bit
    // column.
    h->column = col > FH_SEEK_MAX ? FH_SEEK_MAX : (int32_t)col;
    return false;
}

// Refills the buffer: false with bytes in it; true at the end (eof flag) or on a failure (error flag).
static bool fh_fill(file_handle* h)
{
    h->pos = h->len = 0;
    long got = plat_read(h->fd, h->buf, FH_BUF);
    if (got < 0) {
        h->error = 1;
        return true;
    }
    if (got == 0) {
        h->eof = 1;
        return true;
    }
    h->len = (int32_t)got;
    return false;
}

int fh_getc(file_handle* h)
{
    // Gives a byte from 0 to 255, -1 at the end or -2 on failure. The mode is not tested here, so
    // callers run fh_check_readable first.
    if (h->error || fh_to_reading(h)) return -2;
    if (h->pos >= h->len && fh_fill(h)) return h->error ? -2 : -1;
    return h->buf[h->pos++];
}

void fh_ungetc(file_handle* h)
{
    // One step back works after any successful fh_getc, even one that refilled the buffer, since
    // that byte is still in it.
    if (h->pos > 0) h->pos--;
}

int64_t fh_read_bytes(file_handle* h, void* out, int64_t n)
{
    if (h->mode == FH_MODE_WRITE) return FH_RC_NOT_READABLE;
    if (h->type == FH_TYPE_TEXT) return FH_RC_NOT_BINARY;
    if (h->error || fh_to_reading(h)) return FH_RC_READ_ERROR;
    unsigned char* p = static_cast<unsigned char*>(out);
    int64_t done = 0;
    while (done < n) {
        // The buffer is refilled only when more bytes are wanted, so a read that stops exactly at
        // the end does not set eof. At the end the loop stops and the shorter count is returned.
        if (h->pos >= h->len && fh_fill(h)) {
            if (h->error) return FH_RC_READ_ERROR;
            break;
        }
        int64_t k = h->len - h->pos;
        if (k > n - done) k = n - done;
        memcpy(p + done, h->buf + h->pos, (size_t)k);
        h->pos += (int32_t)k;
        done += k;
    }
    return done;
}

int64_t fh_tell(file_handle* h)
{
    long long at = plat_seek(h->fd, 0, 1);
    if (at < 0) return -1;
    // Buffered output lies beyond the descriptor and unread input before it: at 500 with 380 bytes
    // unread, the logical position is 120.
    return h->output ? at + h->pos : at - (h->len - h->pos);
}

// ---- the handle table ----

file_handle* file_handle_find(const char* name)
{
    return static_cast<file_handle*>(nobj_find(name, NK_FILE_HANDLE, nullptr));
}

bool file_handle_close(file_handle* h)
{
    // Output lost to a failed write makes the close fail as well.
    bool failed = h->error ? h->write_failed != 0 : fh_flush(h);
    // A failed close matters only if the handle was last used for output. The test must come
    // before nobj_free, after which h is invalid.
    if (file_close(h->fd) != 0 && h->output) failed = true;
    nobj_free(h);
    return failed;
}

// The handles whose names pass the test, collected first because closing frees them.
template <typename Pred>
static void fh_close_matching(Pred keep_open)
{
    std::vector<std::string> names;
    // A name for which keep_open returns true is left alone. Names are kept rather than pointers,
    // and each is looked up again before its handle is closed.
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr))
        if (!keep_open(name)) names.push_back(name);
    for (const std::string& n : names) {
        void* o = nobj_find_quiet(n.c_str(), NK_FILE_HANDLE);
        if (o) file_handle_close(static_cast<file_handle*>(o));
    }
}

void file_close_temp_handles(int32_t counter)
{
    fh_close_matching([counter](const char* name) { return !file_is_tempname(name, counter); });
    // Handles with two leading underscores that do not belong to this counter stay open, so the
    // flag is worked out afresh from what remains.
    bool left = false;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o && !left;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr))
        left = name[0] == '_' && name[1] == '_';
    fh_temp_handles = left ? 1 : 0;
}

void file_handle_status(int32_t counter)
{
    file_close_temp_handles(counter);
}

void file_close_all_handles()
{
    fh_close_matching([](const char*) { return false; });
}

// ---- shared checks and messages ----

int fh_io_error()
{
    return rc_message(RC_IO);
}

int fh_write_error(const file_handle* h)
{
    // The caller's message class is put back after the message, unlike in fh_error_text, which
    // leaves it at OUT_ERROR.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    file_msg_standard(h->path, "I/O error on write");
    out_msg_class = saved;
    return RC_IO;
}

static int fh_error_text(const char* text, const char* name, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    if (name) out_print_text(name);
    out_newline();
    return code;
}

int fh_check_readable(file_handle* h, const char* name)
{
    if (h->mode == FH_MODE_WRITE)
        return fh_error_text("may not read from write-only file handle ", name, RC_SYNTAX);
    // Besides checking, this writes out pending output, so a read after a write on the same handle
    // starts where the output ended.
    if (h->error || fh_to_reading(h)) return fh_io_error();
    return 0;
}

int fh_check_writable(file_handle* h, const char* name)
{
    if (h->mode == FH_MODE_READ)
        return fh_error_text("may not write to read-only file handle ", name, RC_SYNTAX);
    if (h->error) return fh_io_error();
    return 0;
}

// ---- opening and seeking ----

int file_handle_open(const char* name, const char* using_name, bool reading, bool writing,
                     bool binary, bool replace, bool append)
{
    char file[PATH_BYTES];
    if (strlen(using_name) >= sizeof file) {
        file_msg_standard(using_name, "could not be opened");
        return 603;
    }
    strcpy(file, using_name);
    if (!file_is_url(file)) path_absolute(file);

    const int wflags = fo_write | (replace ? fo_replace : 0) | (append ? fo_append : 0);
    int fd;
    if (!writing) {
        fd = file_open(file, 0);
    } else if (!reading) {
        fd = file_open(file, wflags);
    } else {
        // For read/write, a quiet open tests whether the file can be opened as it stands. If so,
        // it is reopened with fo_write alone, and replace and append play no part; otherwise it is
        // opened with the full write flags.
        fd = file_open(file, fo_quiet);
        if (fd >= 0) {
            file_close(fd);
            fd = file_open_raw(file, fo_write);
            if (fd < 0) {
                out_msg_class = OUT_ERROR;
                out_printf("file %s could not be opened for read/write\n", file);
                return 603;
            }
        } else {
            fd = file_open(file, wflags);
        }
    }
    // A negative result carries the return code with its sign reversed.
    if (fd < 0) return -fd;

    void* obj = nobj_create(name, NK_FILE_HANDLE, 0, (int)sizeof(file_handle));
    if (!obj) {
        // No handle owns the descriptor yet, so it has to be closed here.
        file_close(fd);
        return RC_NO_MEMORY;
    }
    file_handle* h = static_cast<file_handle*>(obj);
    // Zeroing leaves an empty buffer in the input state, with no error or end of file recorded.
    memset(h, 0, sizeof *h);
    h->fd = fd;
    h->byteorder = FH_LOHI;
    h->mode = (uint8_t)(reading && writing ? FH_MODE_RW : writing ? FH_MODE_WRITE : FH_MODE_READ);
    h->type = binary ? FH_TYPE_BINARY : FH_TYPE_TEXT;
    h->append = append ? 1 : 0;
    snprintf(h->path, sizeof h->path, "%s", file);
    if (name[0] == '_' && name[1] == '_') fh_temp_handles = 1;
    // Handles still open when the process ends are closed then, so that
    // output waiting in their buffers reaches the files.
    static bool exit_hook = false;
    if (!exit_hook) {
        exit_hook = true;
        atexit(file_close_all_handles);
    }
    return 0;
}

int file_handle_seek(file_handle* h, const char* name, int how, double target)
{
    const bool query = how == FH_SEEK_QUERY, tof = how == FH_SEEK_TOF, eof = how == FH_SEEK_EOF;
    if (h->error) return fh_io_error();
    if (h->mode == FH_MODE_WRITE && h->append) {
        out_msg_class = OUT_ERROR;
        out_print_text("may not seek in write-append file\n");
        return 651;
    }

    // A query is answered before the buffer is reset, so asking for the position neither writes
    // output nor drops input.
    if (query) {
        int64_t at = fh_tell(h);
        return res_set_r_scalar(at < 0 ? MISSING_DOT : (double)at, "loc", RES_VISIBLE);
    }
    // Pending output must reach the file at the old position before the descriptor moves.
    if (fh_reset_buffer(h)) return fh_io_error();
    long long at;
    if (tof || eof) {
        at = plat_seek(h->fd, 0, tof ? 0 : 2);
        if (at < 0) {
            h->error = 1;
            return fh_io_error();
        }
    } else {
        const long long end = plat_seek(h->fd, 0, 2);
        const long long want = (long long)target;
        if (end < 0) {
            h->error = 1;
            return fh_io_error();
        }
        // The target is truncated first: in a 100-byte file, 100 and 100.9 are accepted and 101
        // gives 651.
        if (target != 0 && want > end) return rc_message(651);
        at = plat_seek(h->fd, want, 0);
        // A refused position is reported without setting h->error, so the handle stays usable.
        if (at < 0) {
            char num[FMT_RESULT_BYTES];
            fmt_number_to_buffer("%12.0g", target, num);
            out_msg_class = OUT_ERROR;
            out_printf("file handle %s:  cannot seek to %s\n", name, fmt_skip_spaces(num));
            return RC_SYNTAX;
        }
    }
    h->column = 0;
    return res_set_r_scalar((double)at, "loc", RES_VISIBLE);
}

