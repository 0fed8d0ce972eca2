// The Vima file-handle layer: a table of 50 open files, each with a 512-byte
// read buffer; opening by mode, line and byte reads with their line-end
// rules, writes, seeks, truncation, closing by nesting level, and file
// sizes. Operations answer a count or position (0 or more) or a negative
// code, which the file built-ins report or return.
#include "vima/builtins/vb_fhandle.h"
#include "vima/builtins/vb_fitem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "vima/vm/value.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_regs.h"

namespace {

// The read buffer is larger than the 512 bytes that decide a direct read, so
// that reading a file line by line costs one system call per 64 KB; the
// logical position is the same (the read-ahead is given back before every
// seek, write and position query).
enum { FH_BUF = 65536, FH_DIRECT_READ = 512, FH_NAME_BYTES = 500 };

struct vb_fhandle {
    int fd;                 // descriptor of the open file
    int status;             // result of the last operation (what fstatus() reports)
    int buf_pos;            // next byte of the buffer not yet taken
    int buf_fill;           // valid bytes in the buffer
    int depth;              // vima nesting level at which the file was opened
    uint8_t autoclose;      // close when the statement of its level ends
    uint8_t at_eof;         // a read returned no bytes
    uint8_t io_error;       // a read or write failed
    uint8_t write_failed;   // a write failed: closing fails too
    uint8_t readable;       // mode r or rw
    uint8_t writable;       // mode w, rw or a
    uint8_t append_only;    // mode a: seeking is refused
    char name[FH_NAME_BYTES];      // the file's name as opened, for messages
    unsigned char buffer[FH_BUF];  // read buffer
};

vb_fhandle* g_fh[VB_FH_SLOTS];

vb_fhandle* get(int h) { return h >= 0 && h < VB_FH_SLOTS ? g_fh[h] : nullptr; }

int set_status(vb_fhandle* f, int64_t rc)
{
    f->status = rc < 0 ? (int)rc : 0;
    return (int)(rc < INT32_MIN ? INT32_MIN : rc > INT32_MAX ? INT32_MAX : rc);
}

// Fills the buffer after the bytes not yet taken: 0, or -1 at the end of
// the file, -691 after an I/O error (with no byte left in the buffer).
int fill(vb_fhandle* f)
{
    int keep = f->buf_fill - f->buf_pos;
    if (f->io_error) return keep > 0 ? 0 : -691;
    if (f->at_eof) return keep > 0 ? 0 : -1;
    if (keep > 0) std::memmove(f->buffer, f->buffer + f->buf_pos, (size_t)keep);
    f->buf_pos = 0;
    f->buf_fill = keep;
    long got = plat_read_chunked(f->fd, f->buffer + keep, FH_BUF - keep);
    if (got < 0) {
        f->io_error = 1;
        return keep > 0 ? 0 : -691;
    }
    if (got == 0) {
        f->at_eof = 1;
        return keep > 0 ? 0 : -1;
    }
    f->buf_fill += (int)got;
    return 0;
}

// The next byte without taking it, or a negative code.
int peek_byte(vb_fhandle* f)
{
    if (f->buf_pos >= f->buf_fill) {
        int rc = fill(f);
        if (rc) return rc;
    }
    return f->buffer[f->buf_pos];
}

// Moves the file position back over the bytes read ahead and empties the
// buffer, so the position is the logical one.
void sync(vb_fhandle* f)
{
    int unread = f->buf_fill - f->buf_pos;
    if (f->buf_fill > 0) {
        if (unread > 0) plat_seek(f->fd, -(long long)unread, 1);
        f->at_eof = 0;
    }
    f->buf_pos = f->buf_fill = 0;
}

int open_file(int flags, const char* name, int mode_rw, bool quiet)
{
    if (mode_rw) {
        int probe = file_open(name, fo_quiet);
        if (probe >= 0) {
            file_close(probe);
            int fd = file_open_raw(name, fo_write);
            if (fd < 0) {
                if (!quiet) {
                    out_msg_class = OUT_ERROR;
                    out_printf("file %s could not be opened for read/write\n", name);
                }
                return -603;
            }
            return fd;
        }
    }
    return file_open(name, flags);
}

}  // namespace

int vb_fh_mode(const char* mode, int* readable, int* writable, int* append_only)
{
    *readable = *writable = *append_only = 0;
    if (strcmp(mode, "r") == 0) *readable = 1;
    else if (strcmp(mode, "w") == 0) *writable = 1;
    else if (strcmp(mode, "a") == 0) *writable = *append_only = 1;
    else if (strcmp(mode, "rw") == 0) *readable = *writable = 1;
    else return 0;
    return 1;
}

int vb_fh_open(const char* mode, const char* name, int is_public, int quiet)
{
    (void)is_public;  // the file layer takes no public request
    int rd, wr, ap;
    if (!vb_fh_mode(mode, &rd, &wr, &ap)) return -3603;
    int slot = 0;
    while (slot < VB_FH_SLOTS && g_fh[slot]) ++slot;
    if (slot == VB_FH_SLOTS) {
        if (!quiet) out_print_error("too many open files\n");
        return -3611;
    }
    auto* f = (vb_fhandle*)mem_alloc(sizeof(vb_fhandle));
    if (!f) {
        if (!quiet) out_print_error("too many open files (could not alloc)\n");
        return -3611;
    }
    int flags = (wr ? fo_write : 0) | (ap ? fo_append : 0) | (quiet ? fo_quiet : 0);
    int fd = open_file(flags, name, rd && wr, quiet);
    if (fd < 0) {
        mem_free(f);
        return fd <= -600 && fd >= -699 ? fd : -603;
    }
    std::memset(f, 0, sizeof *f);
    f->fd = fd;
    f->depth = g_vima.nesting;
    f->readable = (uint8_t)rd;
    f->writable = (uint8_t)wr;
    f->append_only = (uint8_t)ap;
    std::snprintf(f->name, sizeof f->name, "%s", name);
    g_fh[slot] = f;
    return slot;
}

const char* vb_fh_name(int h)
{
    vb_fhandle* f = get(h);
    return f ? f->name : "";
}

bool vb_fh_write_failed(int h)
{
    vb_fhandle* f = get(h);
    return f && f->write_failed;
}

bool vb_fh_close(int h)
{
    vb_fhandle* f = get(h);
    if (!f) return true;
    file_close(f->fd);
    mem_free(f);
    g_fh[h] = nullptr;
    return false;
}

int vb_fh_from_value(value_object* v)
{
    double x = vm_is_view(v) ? vm_view_get(v, 0, 0) : vm_reals(v)[0];
    if (!(x >= 0 && x < (double)VB_FH_SLOTS)) return -1;
    int h = (int)std::trunc(x);
    return g_fh[h] ? h : -1;
}

int vb_fh_getline(int h, char* out, int trim)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->readable) return set_status(f, -3622);
    int n = 0;
    for (;;) {
        if (n == VB_FH_LINE_MAX) return set_status(f, n);
        if (f->buf_pos >= f->buf_fill) {
            int rc = fill(f);
            if (rc) return set_status(f, n > 0 ? n : rc);
        }
        // The bytes before the next line end (or all that are buffered and
        // fit) are copied as one block.
        const unsigned char* b = f->buffer + f->buf_pos;
        const int avail = f->buf_fill - f->buf_pos, room = VB_FH_LINE_MAX - n;
        int k = avail < room ? avail : room;
        if (const void* lf = std::memchr(b, '\n', (size_t)k)) k = (int)((const unsigned char*)lf - b);
        if (const void* cr = std::memchr(b, '\r', (size_t)k)) k = (int)((const unsigned char*)cr - b);
        std::memcpy(out + n, b, (size_t)k);
        n += k;
        f->buf_pos += k;
        if (f->buf_pos >= f->buf_fill || n == VB_FH_LINE_MAX) continue;
        const int c = f->buffer[f->buf_pos++];
        // A line end: LF, CR, or the two-byte CR LF and LF CR.
        int d = peek_byte(f);
        bool pair = (c == '\r' && d == '\n') || (c == '\n' && d == '\r');
        if (trim) {
            if (pair) ++f->buf_pos;
            // A line ending in LF CR keeps its LF.
            if (pair && c == '\n') out[n++] = '\n';
            return set_status(f, n);
        }
        if (n + (pair ? 2 : 1) > VB_FH_LINE_MAX) {
            --f->buf_pos;  // the line end starts the next piece
            return set_status(f, n);
        }
        out[n++] = (char)c;
        if (pair) out[n++] = (char)f->buffer[f->buf_pos++];
        return set_status(f, n);
    }
}

int64_t vb_fh_read(int h, int64_t n, char* out)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->readable) return set_status(f, -3622);
    if (n <= 0) return set_status(f, 0);
    int64_t k = f->buf_fill - f->buf_pos;
    if (k >= n) {
        std::memcpy(out, f->buffer + f->buf_pos, (size_t)n);
        f->buf_pos += (int)n;
        return set_status(f, n);
    }
    if (k > 0) std::memcpy(out, f->buffer + f->buf_pos, (size_t)k);
    f->buf_pos = f->buf_fill = 0;
    int64_t rest = n - k;
    if (rest >= FH_DIRECT_READ) {
        if (f->io_error) return set_status(f, k > 0 ? k : -691);
        if (f->at_eof) return set_status(f, k > 0 ? k : -1);
        int64_t got = 0;
        while (got < rest) {
            long part = plat_read_chunked(f->fd, out + k + got,
                                          (long)(rest - got > (1 << 30) ? (1 << 30) : rest - got));
            if (part < 0) {
                f->io_error = 1;
                break;
            }
            if (part == 0) {
                f->at_eof = 1;
                break;
            }
            got += part;
        }
        if (k + got == 0) return set_status(f, f->io_error ? -691 : -1);
        return set_status(f, k + got);
    }
    int rc = fill(f);
    if (rc) return set_status(f, k > 0 ? k : rc);
    int64_t take = rest < f->buf_fill ? rest : f->buf_fill;
    std::memcpy(out + k, f->buffer, (size_t)take);
    f->buf_pos = (int)take;
    return set_status(f, k + take);
}

int64_t vb_fh_write(int h, int64_t n, const char* data)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->writable) return set_status(f, -3621);
    if (n <= 0) return set_status(f, 0);
    if (f->io_error) return set_status(f, -691);
    sync(f);
    int64_t done = 0;
    while (done < n) {
        long part = plat_write_chunked(f->fd, data + done,
                                       (long)(n - done > (1 << 30) ? (1 << 30) : n - done));
        // A write that takes no byte fails as one that reports an error:
        // the rest would be lost without a word.
        if (part <= 0) {
            f->io_error = 1;
            f->write_failed = 1;
            return set_status(f, -691);
        }
        done += part;
    }
    return set_status(f, done);
}

namespace {

// The code a handle operation answers for a result of the item writer or reader.
int item_code(int rc)
{
    switch (rc) {
    case VB_ITEM_OK: return 0;
    case VB_ITEM_TYPE:
    case VB_ITEM_FUNCTION: return -3250;
    case VB_ITEM_SHORT_WRITE: return -691;
    case VB_ITEM_MEMORY: return -3900;
    case VB_ITEM_FORMAT: return -610;
    case VB_ITEM_TOO_LARGE: return -3612;
    case VB_ITEM_EOF: return -1;
    default: return -3999;
    }
}

}  // namespace

int vb_fh_putmatrix(int h, value_object* v)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->writable) return set_status(f, -3621);
    if (f->io_error) return set_status(f, -691);
    int rc = item_code(vb_item_write(h, v));
    if (f->io_error) rc = -691;
    return set_status(f, rc);
}

int vb_fh_getmatrix(int h, value_object** out)
{
    *out = nullptr;
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->readable) return set_status(f, -3622);
    if (f->io_error) return set_status(f, -691);
    int rc = item_code(vb_item_read(out, h));
    if (f->io_error && rc) rc = -691;
    return set_status(f, rc);
}

int64_t vb_fh_seek(int h, int whence, int64_t offset)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (f->io_error) return set_status(f, -691);
    if (f->append_only) return set_status(f, -3623);
    if (whence == 0) {
        sync(f);
    } else {
        f->buf_pos = f->buf_fill = 0;
    }
    f->at_eof = 0;
    long long pos = plat_seek(f->fd, offset, whence == 0 ? 1 : whence < 0 ? 0 : 2);
    return set_status(f, pos < 0 ? -3698 : pos);
}

int64_t vb_fh_truncate(int h)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    if (!f->writable) return set_status(f, -3621);
    if (f->io_error) return set_status(f, -691);
    sync(f);
    long long pos = plat_seek(f->fd, 0, 1);
    if (pos < 0 || plat_truncate(f->fd, pos) != 0) return set_status(f, -3698);
    return set_status(f, pos);
}

int vb_fh_status(int h)
{
    vb_fhandle* f = get(h);
    return f ? (f->status < 0 ? f->status : 0) : -3601;
}

int vb_fh_set_autoclose(int h)
{
    vb_fhandle* f = get(h);
    if (!f) return -3601;
    f->autoclose = 1;
    return 0;
}

void vb_fh_close_level()
{
    // Typed at the prompt (no vima command running), the clear belongs to
    // the level of the interactive statements, where their files were opened.
    int level = g_vima.nesting > 0 ? g_vima.nesting : 1;
    for (int h = 0; h < VB_FH_SLOTS; ++h)
        if (g_fh[h] && g_fh[h]->depth == level) vb_fh_close(h);
}

void vb_fh_autoclose_level()
{
    for (int h = 0; h < VB_FH_SLOTS; ++h)
        if (g_fh[h] && g_fh[h]->autoclose && g_fh[h]->depth == g_vima.nesting) vb_fh_close(h);
}
