// The TIFF preview of an EPS file. Both intermediate files are private
// temporary files (exclusive create, no links followed, mode 0600); the
// combined file is copied over the EPS file only once it is complete.
#include "graphics/render/ps/gr_eps_preview.h"

#include <cstring>

#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_tiff.h"
#include "kernel/base/rc.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

void put32le(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (8 * i));
}

// Copies len bytes from in to out: 0, 691 or 693.
int copy_piecewise(int in, long long len, int out)
{
    unsigned char piece[1024];
    while (len > 0) {
        const unsigned long n = len < (long long)sizeof piece ? (unsigned long)len : sizeof piece;
        if (plat_read_full(in, piece, n) != n) return RC_IO;
        if (plat_write_full(out, piece, n) != n) return RC_WRITE;
        len -= (long long)n;
    }
    return 0;
}

// Reopens a file for reading from its start: the descriptor or -1.
int reopen(const char* path) { return plat_open(path, PLAT_O_READ | PLAT_O_NOFOLLOW, 0); }

}  // namespace

void gr_eps_preview_header(uint32_t ps_len, uint32_t tiff_len, unsigned char out[GR_EPS_HEADER_BYTES])
{
    const unsigned char magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    std::memcpy(out, magic, 4);
    put32le(out + 4, GR_EPS_HEADER_BYTES);
    put32le(out + 8, ps_len);
    put32le(out + 12, 0);
    put32le(out + 16, 0);
    put32le(out + 20, GR_EPS_HEADER_BYTES + ps_len);
    put32le(out + 24, tiff_len);
    out[28] = out[29] = 0xFF;
    out[30] = out[31] = 0;
}

int gr_eps_preview_combine(int eps_fd, long long eps_len, int tiff_fd, long long tiff_len, int out_fd)
{
    unsigned char head[GR_EPS_HEADER_BYTES];
    gr_eps_preview_header((uint32_t)eps_len, (uint32_t)tiff_len, head);
    if (plat_write_full(out_fd, head, sizeof head) != sizeof head) return RC_WRITE;
    if (const int rc = copy_piecewise(eps_fd, eps_len, out_fd)) return rc;
    return copy_piecewise(tiff_fd, tiff_len, out_fd);
}

int gr_eps_preview(graph_device_context* ctx, int width, int height, const char* eps_path)
{
    if (width <= 0 || height <= 0) return RC_IO;
    gr_raster pic;
    if (gr_render_to_raster(ctx, width, height, true, &pic)) return RC_IO;
    char tiff_path[FILE_NAME_BYTES], both_path[FILE_NAME_BYTES];
    int tfd = file_create_temp(tiff_path, sizeof tiff_path, ".tif");
    if (tfd < 0) return RC_IO;
    const bool tiff_ok = gr_tiff_write(tfd, &pic) == 0;
    plat_close(tfd);
    if (!tiff_ok) {
        plat_unlink(tiff_path);
        return RC_IO;
    }
    const int bfd = file_create_temp(both_path, sizeof both_path, ".eps");
    if (bfd < 0) {
        plat_unlink(tiff_path);
        return RC_IO;
    }
    const int efd = reopen(eps_path);
    tfd = reopen(tiff_path);
    int rc = efd < 0 || tfd < 0 ? RC_IO : 0;
    if (!rc) rc = gr_eps_preview_combine(efd, plat_file_size(eps_path), tfd, plat_file_size(tiff_path), bfd);
    if (efd >= 0) plat_close(efd);
    if (tfd >= 0) plat_close(tfd);
    plat_unlink(tiff_path);
    if (plat_close(bfd) != 0 && !rc) rc = RC_WRITE;
    if (!rc) {
        // The finished file replaces the EPS file: written to it from the start.
        const int in = reopen(both_path);
        const int out = plat_open(eps_path, PLAT_O_WRITE | PLAT_O_TRUNC, 0);
        const long long n = plat_file_size(both_path);
        rc = in < 0 || out < 0 ? RC_WRITE : copy_piecewise(in, n, out);
        if (in >= 0) plat_close(in);
        if (out >= 0 && plat_close(out) != 0 && !rc) rc = RC_WRITE;
    }
    plat_unlink(both_path);
    return rc;
}
