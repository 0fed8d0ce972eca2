// As-is graph files: saving the current graph's record stream, and the
// header checks that decide which reader a .gph file goes to.
#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"

namespace {

void gph_error_line(const char* text)
{
    // The message class is global, so it is put back for whatever is printed next.
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    out_msg_class = saved;
}

// "{p}name<rest>{p_end}" in the error class; 610.
int gph_refuse(const char* name, const char* rest)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_qmrk("{p}");
    out_print_text(name && name[0] ? name : "gph file");
    out_print_qmrk(rest);
    out_print_qmrk("{p_end}");
    out_newline();
    out_msg_class = saved;
    return 610;
}

int gph_refuse_updated(const char* name)
{
    char rest[160];
    std::snprintf(rest, sizeof rest,
                  " is from an updated version of Orvex %d; type {orvex update all} to obtain "
                  "the latest updates",
                  GPH_RELEASE);
    return gph_refuse(name, rest);
}

int gph_not_orvex(const char* name)
{
    file_msg_standard(name, "not Orvex format");
    return 610;
}

// What a header says: the version, or -1 when it is no graph stream.
int gph_header_version(const unsigned char h[4], unsigned long got)
{
    // The header is two magic bytes, the version and the byte order. A file shorter than that
    // counts as no graph stream.
    if (got != 4 || h[0] != GPH_MAGIC0 || h[1] != GPH_MAGIC1) return -1;
    return h[2];
}

// The three ranges do not overlap. Versions 0 and 5 to 7 are in none of them and end up as not
// Orvex format; 65 and up are reported as a newer release.
bool gph_is_old(int v) { return (v >= 1 && v <= 4) || v == 8; }
bool gph_is_asis(int v) { return v == 33 || v == 34; }
bool gph_is_updated(int v) { return (v >= 9 && v <= 32) || (v >= 35 && v <= 64); }

// Opens name for reading and reads its header: the descriptor (the header
// in h, its length in *got) or minus the file layer's code.
int gph_open_header(const char* name, unsigned char h[4], unsigned long* got)
{
    const int fd = file_open(name, 0);
    // Once the open succeeds the caller owns the descriptor and has to close it, even when the
    // header turns out short.
    if (fd < 0) return fd;
    *got = plat_read_full(fd, h, 4);
    return fd;
}

// The display list of the graph window in front, or of the default context.
graph_device_context* gph_save_context()
{
    graph_device_context* c = gr_find_context(2);
    return c ? c : gr_static_context();
}

}  // namespace

void gph_add_ext(char* name, int size)
{
    // Only the part after the last slash is searched for a dot, so "a.b/fig" becomes "a.b/fig.gph"
    // while "fig.gph" stays as it is.
    const char* slash = std::strrchr(name, '/');
    const char* last = slash ? slash + 1 : name;
    if (std::strchr(last, '.')) return;
    const size_t n = std::strlen(name);
    // Five bytes are copied, the last being the terminator. A name with no room for them is left
    // without the extension.
    if (n + 4 < (size_t)size) std::memcpy(name + n, ".gph", 5);
}

int gph_asis_write(graph_device_context* c, int fd)
{
    gr_display_list* l = &c->list;
    if (!l->file_open || gr_list_rewind(l)) return GPH_ASIS_NO_LIST;
    unsigned char buf[GPH_SAVE_BUF];
    int n = 0;
    for (;;) {
        const int b = gr_list_read_byte(l);
        if (b < 0) break;
        buf[n++] = (unsigned char)b;
        // Flushing as soon as the buffer fills means that at least one byte is free when the loop
        // ends, which the closing record needs.
        if (n == GPH_SAVE_BUF) {
            if (plat_write_full(fd, buf, (unsigned long)n) != (unsigned long)n) return GPH_ASIS_SHORT;
            n = 0;
        }
    }
    // The list ends by running out of bytes, but a file needs an explicit end record, since that
    // is where play_records stops reading.
    buf[n++] = GR_END;
    if (plat_write_full(fd, buf, (unsigned long)n) != (unsigned long)n) return GPH_ASIS_SHORT;
    return 0;
}

int asis_save(const char* filename, int replace)
{
    graph_device_context* c = gph_save_context();
    // Everything that can be checked about the graph is checked before the target is opened, so a
    // failure here leaves an existing file alone.
    if (!c || !c->list.file_open || !c->graph_complete) {
        gph_error_line("no current graph");
        return 601;
    }
    if (gr_list_rewind(&c->list)) {
        gph_error_line("could not access current graph to save");
        return 601;
    }
    replace_file rf;
    // From here on each way out has to end the replacement, by an abort on failure or by the
    // commit.
    if (const int rc = file_replace_open(&rf, filename, replace)) return rc;
    const int wrote = gph_asis_write(c, rf.fd);
    if (wrote == GPH_ASIS_NO_LIST) {
        file_replace_abort(&rf);
        gph_error_line("could not access current graph to save");
        return 601;
    }
    if (wrote) {
        file_replace_abort(&rf);
        gph_error_line("insufficient disk space");
        return 699;
    }
    // The saved message comes only after the commit, as that can still fail.
    if (const int rc = file_replace_commit(&rf)) return rc;
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("file ");
    out_print_text(filename);
    out_print_text(" saved");
    out_newline();
    out_msg_class = saved;
    return 0;
}

int asis_use(const char* filename)
{
    char name[FILE_NAME_BYTES];
    std::snprintf(name, sizeof name, "%s", filename);
    gph_add_ext(name, sizeof name);
    unsigned char h[4] = {0, 0, 0, 0};
    unsigned long got = 0;
    int fd = gph_open_header(name, h, &got);
    if (fd < 0) return -fd;
    const int v = gph_header_version(h, got);
    if (v >= 0 && gph_is_asis(v)) {
        file_close(fd);
        fd = gph_open_header(name, h, &got);
        if (fd < 0) return -fd;
        if (gph_header_version(h, got) != v) {  // changed meanwhile
            file_close(fd);
            return gph_not_orvex(name);
        }
        gph_play_ctx p{};
        // The header has been consumed, so the descriptor stands at the first record, where
        // gph_play starts reading.
        p.fd = fd;
        p.version = h[2];
        p.byte_order = h[3];
        // A full replay opens its own graph and takes coordinates as they are, so the target
        // rectangle can stay zero.
        p.full = 1;
        std::snprintf(p.name, sizeof p.name, "%s", name);
        const int rc = gph_play(&p);
        // gph_play does not close the descriptor, so it is closed here whatever the replay
        // returned.
        file_close(fd);
        return rc;
    }
    file_close(fd);
    if (v >= 0 && gph_is_old(v))
        return gph_refuse(name, " is not an as-is file; use -graph7 using- to open it");
    if (v >= 0 && gph_is_updated(v)) return gph_refuse_updated(name);
    if (v >= 65) return gph_refuse(name, " is from a newer release of Orvex");
    return gph_not_orvex(name);
}

// On 0 the descriptor stays open in p->fd for the caller to replay and close; each other result
// closes it first. Only the stream's descriptor, version, byte order and name are set in p, so the
// target rectangle and the full flag remain the caller's.
int gph_check_old_file(const char* filename, gph_play_ctx* p)
{
    char name[FILE_NAME_BYTES];
    std::snprintf(name, sizeof name, "%s", filename);
    gph_add_ext(name, sizeof name);
    unsigned char h[4] = {0, 0, 0, 0};
    unsigned long got = 0;
    const int fd = gph_open_header(name, h, &got);
    if (fd < 0) return -fd;
    const int v = gph_header_version(h, got);
    if (v >= 0 && gph_is_old(v)) {
        p->fd = fd;
        p->version = v;
        p->byte_order = h[3];
        std::snprintf(p->name, sizeof p->name, "%s", name);
        return 0;
    }
    file_close(fd);
    if (v >= 0 && gph_is_asis(v))
        return gph_refuse(name, " is an as-is file; use -graph use- to open it");
    // Versions 9 to 32 lie between the old format and the as-is streams:
    // the old-format reader calls them an old format to convert.
    if (v >= 9 && v <= 32) return gr_gph_error(name, GR_ERR_OLD);
    // Only 35 to 64 reach this test, since 9 to 32 were taken above. asis_use has no such split
    // and calls both ranges an updated version.
    if (v >= 0 && gph_is_updated(v)) return gph_refuse_updated(name);
    if (v >= 65) return gph_refuse(name, " is from a newer release of Orvex");
    return gph_not_orvex(name);
}
