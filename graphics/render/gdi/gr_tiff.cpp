// The TIFF writer.
#include "graphics/render/gdi/gr_tiff.h"

#include <cstdint>
#include <vector>

#include "graphics/render/gdi/gr_raster.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

namespace {

enum {
    STRIP_BYTES = 48000,     // wanted bytes of a strip
    MAX_STRIPS = 184,        // rows per strip grow until H / R is at most this
    ENTRIES = 14,            // entries of the image file directory
    SHORT_LIMIT = 65536,     // dimensions from here on are written as LONG
    T_SHORT = 3,
    T_LONG = 4
};

struct be_buffer {
    std::vector<unsigned char> b;
    void u16(uint32_t v)
    {
        b.push_back((unsigned char)(v >> 8));
        b.push_back((unsigned char)v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    // An entry: a SHORT value sits in the first two bytes of the value field.
    void entry(int tag, int type, uint32_t count, uint32_t value)
    {
        u16((uint32_t)tag);
        u16((uint32_t)type);
        u32(count);
        if (type == T_SHORT && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    }
};

int fail()
{
    out_msg_class = OUT_ERROR;
    out_print_text("Error writing to tif file...");
    out_newline();
    return 693;
}

bool put(int fd, const be_buffer& o)
{
    return plat_write_full(fd, o.b.data(), (unsigned long)o.b.size()) == (unsigned long)o.b.size();
}

}  // namespace

int gr_tiff_rows_per_strip(int w, int h)
{
    // Wide pictures would give 0 rows and short ones 0 after the third:
    // every strip holds at least one row.
    int r = STRIP_BYTES / (3 * (w > 0 ? w : 1));
    if (r < 1) r = 1;
    while (h / r > MAX_STRIPS) r += 30;
    if (r >= h) r = h / 3;
    return r < 1 ? 1 : r;
}

int gr_tiff_write(int fd, const gr_raster* r)
{
    const int64_t W = r->w, H = r->h;
    const int R = gr_tiff_rows_per_strip(r->w, r->h);
    const int64_t n = (H + R - 1) / R;
    const uint64_t row_bytes = (uint64_t)W * 3;
    const uint64_t D = 8 + row_bytes * (uint64_t)H;
    if (D + 192 + 8 * (uint64_t)n + 1536 > UINT32_MAX) return fail();
    be_buffer head;
    head.b = {'M', 'M'};
    head.u16(42);
    head.u32((uint32_t)D);  // the directory follows the strips
    if (!put(fd, head)) return fail();
    std::vector<uint32_t> counts;
    counts.reserve((size_t)n);
    for (int64_t y = 0; y < H; y += R) {
        const int64_t rows = H - y < R ? H - y : R;
        const long bytes = (long)(row_bytes * (uint64_t)rows);
        if (plat_write_chunked(fd, &r->px[(size_t)(y * (int64_t)row_bytes)], bytes) != bytes) return fail();
        counts.push_back((uint32_t)bytes);
    }
    const uint32_t d = (uint32_t)D, nn = (uint32_t)n;
    const int dim_type = W >= SHORT_LIMIT || H >= SHORT_LIMIT ? T_LONG : T_SHORT;
    const int rows_type = R >= SHORT_LIMIT ? T_LONG : T_SHORT;
    be_buffer ifd;
    ifd.u16(ENTRIES);
    ifd.entry(256, dim_type, 1, (uint32_t)W);
    ifd.entry(257, dim_type, 1, (uint32_t)H);
    ifd.entry(258, T_SHORT, 1, 8);
    ifd.entry(259, T_SHORT, 1, 1);
    ifd.entry(262, T_SHORT, 1, 2);
    ifd.entry(273, T_LONG, nn, nn == 1 ? 8 : d + 192);
    ifd.entry(274, T_SHORT, 1, 1);
    ifd.entry(277, T_SHORT, 1, 3);
    ifd.entry(278, rows_type, 1, (uint32_t)R);
    ifd.entry(279, T_LONG, nn, nn == 1 ? counts[0] : d + 192 + 4 * nn);
    ifd.entry(280, T_SHORT, 3, d + 180);
    ifd.entry(281, T_SHORT, 3, d + 186);
    ifd.entry(284, T_SHORT, 1, 1);
    ifd.entry(320, T_SHORT, 768, d + 192 + 8 * nn);
    ifd.u32(0);
    for (int i = 0; i < 3; i++) ifd.u16(24);
    for (int i = 0; i < 3; i++) ifd.u16(0);
    for (int i = 0; i < 3; i++) ifd.u16(255);
    uint32_t off = 8;
    for (uint32_t c : counts) {
        ifd.u32(off);
        off += c;
    }
    for (uint32_t c : counts) ifd.u32(c);
    for (int i = 0; i < 768; i++) ifd.u16(0);
    if (!put(fd, ifd)) return fail();
    return 0;
}
