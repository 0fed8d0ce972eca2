// The PNG writer.
#include "graphics/render/gdi/gr_png.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/render/gdi/gr_raster.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

namespace {

// Writes a raster as a PNG stream: signature, header chunk, palette chunk, then zlib output
// gathered in one fixed buffer that goes out as an IDAT chunk whenever it fills, with the
// remainder sent before IEND. One helper frames the chunks and computes their CRC. A failed write
// or compression step prints a message and returns 693; bytes already written stay in the file.
enum { IDAT_BYTES = 32000 };

uint32_t crc_table[256];
bool crc_ready = false;

// Takes and returns the raw register, so chunk can run the type and the data through two calls;
// the caller supplies the initial all-ones value and the final inversion. The table is built on
// the first call.
uint32_t crc_update(uint32_t crc, const unsigned char* p, size_t n)
{
    if (!crc_ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc_table[i] = c;
        }
        crc_ready = true;
    }
    for (size_t i = 0; i < n; i++) crc = crc_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void be32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

int fail(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return 693;
}

// One chunk: length, type, data, CRC of type and data.
bool chunk(int fd, const char* type, const unsigned char* data, uint32_t n)
{
    unsigned char head[8];
    be32(head, n);
    std::memcpy(head + 4, type, 4);
    uint32_t crc = crc_update(0xFFFFFFFFu, head + 4, 4);
    crc = crc_update(crc, data, n) ^ 0xFFFFFFFFu;
    unsigned char tail[4];
    be32(tail, crc);
    if (plat_write_full(fd, head, 8) != 8) return false;
    // IEND passes null data with n = 0, so the data write is skipped and just the head and CRC go
    // out.
    if (n && plat_write_chunked(fd, data, (long)n) != (long)n) return false;
    return plat_write_full(fd, tail, 4) == 4;
}

}  // namespace

int gr_png_write(int fd, const gr_raster* r)
{
    static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (plat_write_full(fd, sig, 8) != 8) return fail("Error writing to PNG file...");
    unsigned char ihdr[13];
    be32(ihdr, (uint32_t)r->w);
    be32(ihdr + 4, (uint32_t)r->h);
    ihdr[8] = 8;
    ihdr[9] = 2;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    if (!chunk(fd, "IHDR", ihdr, 13)) return fail("Error writing to PNG file...");
    static const unsigned char plte[768] = {};
    if (!chunk(fd, "PLTE", plte, 768)) return fail("Error writing to PNG file...");
    std::vector<unsigned char> out(IDAT_BYTES), row((size_t)r->w * 3 + 1);
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_FILTERED) != Z_OK)
        return fail("Compression error...");
    deflateTune(&zs, 8, 16, 32, 32);
    zs.next_out = out.data();
    zs.avail_out = IDAT_BYTES;
    // Has to run after each deflate call: with no output space left deflate makes no progress, and
    // the loops below would not end.
    auto drain = [&]() -> bool {
        if (zs.avail_out == 0) {
            if (!chunk(fd, "IDAT", out.data(), IDAT_BYTES)) return false;
            std::memset(out.data(), 0, IDAT_BYTES);
            zs.next_out = out.data();
            zs.avail_out = IDAT_BYTES;
        }
        return true;
    };
    for (int y = 0; y < r->h; y++) {
        // The filter byte precedes the pixels, hence the extra byte in row: a picture 4 pixels
        // wide gives 13 bytes.
        row[0] = 0;
        std::memcpy(row.data() + 1, &r->px[(size_t)y * r->w * 3], (size_t)r->w * 3);
        zs.next_in = row.data();
        zs.avail_in = (uInt)row.size();
        while (zs.avail_in) {
            if (deflate(&zs, Z_NO_FLUSH) == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                return fail("Compression error...");
            }
            if (!drain()) {
                deflateEnd(&zs);
                return fail("Error writing to PNG file...");
            }
        }
    }
    // Finishing can take several calls, as one buffer may not hold the pending output. Draining
    // comes before the end test, so a stream that ends exactly on a full buffer is still sent,
    // leaving an empty last chunk.
    for (;;) {
        const int z = deflate(&zs, Z_FINISH);
        if (z == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            return fail("Compression error...");
        }
        if (!drain()) {
            deflateEnd(&zs);
            return fail("Error writing to PNG file...");
        }
        if (z == Z_STREAM_END) break;
    }
    // Compressed data of 70,000 bytes gives two chunks of 32,000 and a last one of 6,000.
    const uint32_t left = IDAT_BYTES - zs.avail_out;
    if (deflateEnd(&zs) != Z_OK) return fail("Compression error...");
    if (!chunk(fd, "IDAT", out.data(), left)) return fail("Error writing to PNG file...");
    if (!chunk(fd, "IEND", nullptr, 0)) return fail("Error writing to PNG file...");
    return 0;
}
