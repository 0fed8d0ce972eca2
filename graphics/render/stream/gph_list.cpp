// Display list storage and the recording buffer of .gph files.
#include "graphics/render/stream/gph_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// Reverses the bytes of a value read from a big-endian stream.
void gl_swap(unsigned char* p, int n)
{
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        const unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// Appends n bytes as one value (spilling first when they would not fit).
void gl_put(gr_display_list* l, const void* v, int n)
{
    // Outside recording mode values are dropped without a status, so the rest of a graph is
    // ignored after a failed spill.
    if (l->mode != GL_MODE_RECORD) return;
    if (n == 1) {
        // No room check is needed: while recording, length stays below GL_BUF_BYTES, because this
        // path spills as soon as the buffer is full.
        l->buf[l->length++] = *(const unsigned char*)v;
        l->abs_position++;
        if (l->length >= GL_BUF_BYTES) gr_list_spill(l);
        return;
    }
    // At length 16380 a 4-byte value would reach 16384, so the buffer is spilled first.
    // abs_position keeps the total across spills, while length restarts at 0.
    if (l->length + n >= GL_BUF_BYTES) gr_list_spill(l);
    // A failed spill leaves the buffer full, and storing now could run past its end.
    if (l->mode != GL_MODE_RECORD) return;
    std::memcpy(l->buf + l->length, v, (size_t)n);
    l->length += n;
    l->abs_position += n;
}

// Takes n bytes of the next value into out: 0, or 1 on failure (status set).
int gl_take(gr_display_list* l, unsigned char* out, int n)
{
    // A failure is sticky: status blocks further reads until a call such as gr_list_seek_start
    // sets it back to GL_OK.
    if (l->status != GL_OK) return 1;
    if (l->mode != GL_MODE_REPLAY) {
        l->status = GL_NOT_REPLAYING;
        return 1;
    }
    if (l->position + n > l->length) {
        // A fill can succeed and still bring too few bytes, as when a stream yields 1 byte and a
        // double needs 8, so the length is tested again.
        if (gr_list_fill(l) || l->position + n > l->length) {
            l->status = GL_END;
            return 1;
        }
    }
    std::memcpy(out, l->buf + l->position, (size_t)n);
    l->position += n;
    l->abs_position += n;
    if (n > 1 && l->byte_order != 2) gl_swap(out, n);
    return 0;
}

}  // namespace

void gr_list_open(gr_display_list* l, int number)
{
    (void)number;  // the private temporary name replaces the numbered one
    if (l->file_open) {
        l->status = GL_ALREADY_OPEN;
        return;
    }
    l->status = GL_OK;
    const int fd = file_create_temp(l->name, sizeof l->name, ".gph");
    if (fd < 0) {
        l->name[0] = 0;
        l->fd = -1;
        l->status = GL_NO_FILE;
        return;
    }
    l->fd = fd;
    l->file_open = 1;
    l->byte_order = 2;
    // Puts are ignored and gr_list_rewind reports the list unavailable until gr_list_begin starts
    // a recording.
    l->mode = GL_MODE_UNAVAILABLE;
}

int gr_list_attach(gr_display_list* l)
{
    l->status = GL_OK;
    if (l->file_open) {
        l->status = GL_ALREADY_OPEN;
        return 1;
    }
    // The empty name makes gr_list_close close the descriptor without erasing the outside file.
    l->name[0] = 0;
    if (l->fd < 0) {
        l->status = GL_NO_FILE;
        return 1;
    }
    l->file_open = 1;
    if (!l->byte_order) l->byte_order = 2;
    gr_list_seek_start(l);
    return 0;
}

void gr_list_close(gr_display_list* l)
{
    if (!l) return;
    l->status = GL_OK;
    if (l->file_open) {
        plat_close(l->fd);
        l->fd = -1;
        if (l->name[0]) plat_unlink(l->name);
        l->name[0] = 0;
        l->file_open = 0;
        l->mode = GL_MODE_UNAVAILABLE;
    }
}

void gr_list_begin(gr_display_list* l)
{
    l->status = GL_OK;
    if (l->spilled) {
        // The file is reused without being shortened. Old bytes may remain past the new data, but
        // gr_list_fill and gr_list_seek stop at spilled and do not read them.
        plat_seek(l->fd, 0, 0);
        l->spilled = 0;
    }
    l->length = l->position = l->abs_position = 0;
    l->tail_length = 0;
    l->loaded_end = 0;
    l->byte_order = 2;
    l->mode = GL_MODE_RECORD;
}

void gr_list_put_byte(gr_display_list* l, int v)
{
    const unsigned char b = (unsigned char)v;
    gl_put(l, &b, 1);
}

void gr_list_put_short(gr_display_list* l, int v)
{
    // Keeps the low 16 bits: 40000 is stored as -25536, which gr_list_read_coord turns back into
    // 40000.
    const int16_t s = (int16_t)(uint16_t)(v & 0xFFFF);
    gl_put(l, &s, 2);
}

void gr_list_put_int(gr_display_list* l, int32_t v) { gl_put(l, &v, 4); }

void gr_list_put_double(gr_display_list* l, double v) { gl_put(l, &v, 8); }

void gr_list_spill(gr_display_list* l)
{
    l->spilled += l->length;
    const long n = plat_write_chunked(l->fd, l->buf, l->length);
    if (n == l->length) {
        l->tail_length = l->length;
        l->length = 0;
    } else {
        l->mode = GL_MODE_UNAVAILABLE;
    }
}

void gr_list_flush(gr_display_list* l)
{
    // A graph that never spilled stays wholly in memory. Otherwise the tail is appended, so that
    // the file holds the entire stream. length is not cleared, so a second call would append the
    // tail again; the callers here run this only in recording mode and then leave that mode.
    if (l->spilled && l->length) {
        l->spilled += l->length;
        if (plat_write_chunked(l->fd, l->buf, l->length) != l->length) l->mode = GL_MODE_UNAVAILABLE;
    }
    l->tail_length = l->length;
}

bool gr_list_rewind(gr_display_list* l)
{
    if (l->mode == GL_MODE_UNAVAILABLE) return true;
    if (l->mode == GL_MODE_RECORD) gr_list_flush(l);
    // This test must come before gr_list_seek_start, which sets replay mode and would hide a
    // failed flush.
    if (l->mode == GL_MODE_UNAVAILABLE) return true;
    gr_list_seek_start(l);
    return l->mode == GL_MODE_UNAVAILABLE;
}

void gr_list_seek_start(gr_display_list* l)
{
    l->status = GL_OK;
    l->mode = GL_MODE_REPLAY;
    l->loaded_end = 0;
    if (!l->stream && !l->spilled) {
        l->position = l->abs_position = 0;
        // Reading past the last byte makes gr_list_fill cut length to the unread rest, so the
        // graph's size is restored from tail_length.
        l->length = l->tail_length;
        return;
    }
    l->length = l->position = l->abs_position = 0;
    plat_seek(l->fd, 0, 0);
    gr_list_fill(l);
}

int gr_list_fill(gr_display_list* l)
{
    // Unread bytes move to the front so that a value cut by the buffer's end can be completed.
    // With 40000 bytes spilled and 2 of the first 16384 unread, the next read takes 16382 bytes,
    // loaded_end becomes 32766 and the cut value starts at position 0.
    int rest = l->length - l->position;
    if (rest > 0)
        std::memmove(l->buf, l->buf + l->position, (size_t)rest);
    else
        rest = 0;
    l->position = rest;
    l->length = rest;
    if (l->stream) {
        // The size of a stream is not known here, so a short read counts as success; only a read
        // that brings nothing ends the replay.
        const long n = plat_read_chunked(l->fd, l->buf + rest, GL_BUF_BYTES - rest);
        if (n <= 0) {
            l->mode = GL_MODE_UNAVAILABLE;
            return 1;
        }
        l->length = rest + (int32_t)n;
    } else {
        if (l->loaded_end >= l->spilled) return 1;
        int want = l->spilled - l->loaded_end;
        if (want > GL_BUF_BYTES - rest) want = GL_BUF_BYTES - rest;
        const long n = plat_read_chunked(l->fd, l->buf + rest, want);
        l->loaded_end += want;
        if (n != want) {
            l->mode = GL_MODE_UNAVAILABLE;
            return 1;
        }
        l->length = rest + want;
    }
    l->position = 0;
    return 0;
}

int gr_list_read_byte(gr_display_list* l)
{
    unsigned char b;
    // Bytes come back as 0 to 255, so -1 can only mean failure. The wider readers' failure values
    // can also occur as data, and there only status tells them apart.
    return gl_take(l, &b, 1) ? -1 : b;
}

int gr_list_read_short(gr_display_list* l)
{
    int16_t s;
    return gl_take(l, (unsigned char*)&s, 2) ? -1 : s;
}

int gr_list_read_coord(gr_display_list* l)
{
    int16_t s;
    if (gl_take(l, (unsigned char*)&s, 2)) return -1;
    // Results run from -16000 to 49535: a stored -100 stays -100, while -25536 lies below the
    // limit and becomes 40000.
    return s >= -16000 ? s : (int)(uint16_t)s;
}

int32_t gr_list_read_int(gr_display_list* l)
{
    int32_t v;
    return gl_take(l, (unsigned char*)&v, 4) ? -1 : v;
}

int32_t gr_list_read_int0(gr_display_list* l)
{
    int32_t v;
    return gl_take(l, (unsigned char*)&v, 4) ? 0 : v;
}

double gr_list_read_double(gr_display_list* l)
{
    double v;
    return gl_take(l, (unsigned char*)&v, 8) ? -1.0 : v;
}

void gr_list_read_string(gr_display_list* l, int n, char* dst)
{
    if (l->status != GL_OK) return;
    for (int i = 0; i < n; i++) {
        const int c = gr_list_read_byte(l);
        // After a failure inside the string status stays set, so the remaining bytes become 0xFF
        // too. dst needs room for n + 1 bytes.
        dst[i] = c < 0 ? (char)0xFF : (char)c;
    }
    dst[n < 0 ? 0 : n] = 0;
}

int32_t gr_list_seek(gr_display_list* l, int whence, int32_t offset)
{
    if (whence == 1) return l->abs_position;
    if (whence != 0) return -1;
    if (l->mode == GL_MODE_RECORD) {
        gr_list_flush(l);
        l->mode = GL_MODE_REPLAY;
        l->status = GL_OK;
        if (!l->spilled) l->length = l->tail_length;
    }
    if (!l->spilled) {
        l->position = l->abs_position = offset;
        return 0;
    }
    if (offset >= l->loaded_end - l->length && offset <= l->loaded_end) {
        l->position = offset - (l->loaded_end - l->length);
    } else {
        // Loads a window around the target. For offset 20000 of 40000 spilled bytes, start is
        // 11808, loaded_end 28192 and position 8192, so a later move back of up to 8192 bytes
        // needs no read.
        int32_t start = offset - GL_BUF_BYTES / 2;
        if (start < 0) start = 0;
        plat_seek(l->fd, start, 0);
        int32_t want = l->spilled - start;
        if (want > GL_BUF_BYTES) want = GL_BUF_BYTES;
        if (want < 0) want = 0;
        if (plat_read_chunked(l->fd, l->buf, want) != want) {
            l->mode = GL_MODE_UNAVAILABLE;
            return -1;
        }
        l->length = want;
        l->loaded_end = start + want;
        l->position = offset - start;
    }
    l->abs_position = offset;
    return 0;
}

// ---- recording buffer ----

gph_record_file_state gph_record_file = {-1, 0, 0, 0, {0}, {-1, {0}, {0}, 0, -1}};

namespace {

struct gr_rec_buffer {
    int fd;                              // the recording file
    int count;                           // bytes held
    int failed;                          // 1 after a write fell short
    unsigned char buf[GL_REC_BYTES];     // pending bytes
};
gr_rec_buffer* g_rec = nullptr;
int g_rec_failed = 0;  // a write of the last recording fell short

void rec_write()
{
    if (g_rec->count && plat_write_chunked(g_rec->fd, g_rec->buf, g_rec->count) != g_rec->count)
        g_rec->failed = 1;
    // The buffer is emptied even after a short write so that later values still fit; failed
    // remembers the loss.
    g_rec->count = 0;
}

void rec_put(const void* v, int n)
{
    if (!g_rec) return;
    // Single bytes may fill the buffer to 512, but a longer value that would reach 512 forces a
    // write first, as a double does at count 504.
    if (n == 1) {
        if (g_rec->count == GL_REC_BYTES) rec_write();
    } else if (g_rec->count + n >= GL_REC_BYTES) {
        rec_write();
    }
    std::memcpy(g_rec->buf + g_rec->count, v, (size_t)n);
    g_rec->count += n;
}

}  // namespace

void gr_rec_start()
{
    if (g_rec) {
        std::free(g_rec);
        g_rec = nullptr;
    }
    if (!gph_record_file.open || gph_record_file.fd < 0) return;
    g_rec = (gr_rec_buffer*)std::calloc(1, sizeof(gr_rec_buffer));
    if (g_rec) g_rec->fd = gph_record_file.fd;
    g_rec_failed = 0;
}

void gr_rec_byte(int v)
{
    const unsigned char b = (unsigned char)v;
    rec_put(&b, 1);
}

void gr_rec_short(int v)
{
    const int16_t s = (int16_t)(uint16_t)(v & 0xFFFF);
    rec_put(&s, 2);
}

void gr_rec_int(int32_t v) { rec_put(&v, 4); }

void gr_rec_double(double v) { rec_put(&v, 8); }

void gr_rec_flush()
{
    if (!g_rec) return;
    rec_write();
    // The result is copied out because the buffer, and its own flag, are freed next.
    if (g_rec->failed) g_rec_failed = 1;
    std::free(g_rec);
    g_rec = nullptr;
}

int gr_rec_open_file(const char* name, int replace, int hold)
{
    gr_rec_abort_file();
    if (const int rc = file_replace_open(&gph_record_file.out, name, replace)) return rc;
    // This is a copy of the descriptor kept in out, so gr_rec_close_file can set it to -1 while a
    // held file stays open for gr_rec_finish_file.
    gph_record_file.fd = gph_record_file.out.fd;
    gph_record_file.open = 1;
    gph_record_file.hold = hold ? 1 : 0;
    gph_record_file.failed = 0;
    std::snprintf(gph_record_file.name, sizeof gph_record_file.name, "%s", name);
    return 0;
}

int gr_rec_close_file()
{
    int rc = 0;
    if (gph_record_file.open && gph_record_file.fd >= 0) {
        gr_rec_flush();
        if (g_rec_failed) gph_record_file.failed = 1;
        // A held recording only reports its failure here, without a message; committing or
        // dropping it is left to gr_rec_finish_file.
        if (!gph_record_file.hold) rc = gr_rec_finish_file(1);
        else if (gph_record_file.failed) rc = 693;
    }
    gph_record_file.fd = -1;
    gph_record_file.open = 0;
    g_rec_failed = 0;
    return rc;
}

int gr_rec_finish_file(int ok)
{
    int rc = 0;
    // Tests out.fd and not open, because a held recording has already passed through
    // gr_rec_close_file, which clears open.
    if (gph_record_file.out.fd >= 0) {
        if (gph_record_file.open) gr_rec_flush();
        if (g_rec_failed) gph_record_file.failed = 1;
        // A short write outranks ok, so an incomplete recording does not replace the named file.
        if (gph_record_file.failed) {
            file_replace_abort(&gph_record_file.out);
            rc = file_msg_rc(gph_record_file.name, 693);
        } else if (ok) {
            rc = file_replace_commit(&gph_record_file.out);
        } else {
            file_replace_abort(&gph_record_file.out);
        }
    }
    gph_record_file.fd = -1;
    gph_record_file.open = 0;
    gph_record_file.hold = 0;
    gph_record_file.failed = 0;
    g_rec_failed = 0;
    return rc;
}

void gr_rec_abort_file()
{
    // Pending bytes are released unwritten, since the file they belong to is dropped as well.
    if (g_rec) {
        std::free(g_rec);
        g_rec = nullptr;
    }
    if (gph_record_file.out.fd >= 0) file_replace_abort(&gph_record_file.out);
    gph_record_file.fd = -1;
    gph_record_file.open = 0;
    gph_record_file.hold = 0;
    gph_record_file.failed = 0;
    g_rec_failed = 0;
}
