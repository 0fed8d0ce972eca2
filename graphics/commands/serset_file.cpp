// The serset file block: a self-describing copy of one serset inside a file
// of the `file` command. Version 2 is written (least significant byte
// first); versions 1 and 2 in either byte order are read. A block may sit
// anywhere in a larger file: reading stops exactly at its end.
#include <algorithm>
#include <cstring>

#include "graphics/commands/serset.h"
#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/filecmd.h"
#include "platform/fs.h"

namespace {

const char BLOCK_TEXT[16] = "sersetreadwrite";
constexpr int BLOCK_VERSION = 2;
constexpr int ORDER_LOHI = 2;
constexpr int OLD_FMT_BYTES = 12;

// Reads exactly n bytes: 0, or 691 after its message.
int read_exact(file_handle* h, void* out, int64_t n)
{
    if (n <= 0) return 0;
    int64_t got = fh_read_bytes(h, out, n);
    if (got < 0) return rc_message(RC_IO);
    if (got < n) {
        out_print_error("file invalid or corrupted, too few bytes returned on file read\n");
        return RC_IO;
    }
    return 0;
}

void swap_bytes(void* p, int n)
{
    fh_swap((unsigned char*)p, n);
}

int cannot_seek(int rc)
{
    out_print_error("cannot seek in file (serset_read)\n");
    return rc;
}

}  // namespace

int ser_write_file(file_handle* h)
{
    if (!g_ser.inuse) return 0;
    const serset_header& hd = g_ser.h;
    int k = hd.k;
    unsigned char lead[18];
    memcpy(lead, BLOCK_TEXT, 16);
    lead[16] = BLOCK_VERSION;
    lead[17] = ORDER_LOHI;
    bool bad = fh_write_bytes(h, lead, sizeof lead);
    bad = bad || fh_write_bytes(h, &hd.k, 4) || fh_write_bytes(h, &hd.N, 4);
    bad = bad || fh_write_bytes(h, hd.type, k);
    for (int j = 0; j < k && !bad; j++) bad = fh_write_bytes(h, hd.name[j], SER_NAME_BYTES);
    for (int j = 0; j < k && !bad; j++) bad = fh_write_bytes(h, hd.format[j], SER_FMT_BYTES);
    bad = bad || fh_write_bytes(h, hd.min, 8 * (int64_t)k) || fh_write_bytes(h, hd.max, 8 * (int64_t)k);
    // Rows go out a window's worth at a time: those held after row i are contiguous.
    for (int64_t i = 0; i < hd.N && !bad;) {
        const unsigned char* row = ser_row(i);
        if (!row) {
            int rc = ser_take_io_rc();
            return rc_message(rc ? rc : RC_IO);
        }
        int64_t held = SER_WINDOW / g_ser.width - (i - g_ser.fobs);
        int64_t n = std::min<int64_t>(hd.N - i, held < 1 ? 1 : held);
        bad = fh_write_bytes(h, row, n * g_ser.width);
        i += n;
    }
    if (bad || h->error) return rc_message(RC_WRITE);
    return 0;
}

int ser_read_file(file_handle* h)
{
    int64_t p = fh_tell(h);
    if (p < 0) return cannot_seek(9850);
    unsigned char lead[16];
    int version = 1;
    int64_t got = fh_read_bytes(h, lead, 16);
    if (got == 16 && memcmp(lead, BLOCK_TEXT, 16) == 0) {
        unsigned char v;
        int rc = read_exact(h, &v, 1);
        if (rc) return rc;
        if (v > BLOCK_VERSION) {
            out_print_error("file format more modern than your Orvex\n");
            return RC_FILE_FORMAT;
        }
        if (v == 0) {
            out_print_error("file invalid\n");
            return RC_FILE_FORMAT;
        }
        version = v;
    } else {
        if (fh_reset_buffer(h) || plat_seek(h->fd, p, 0) != p) {
            h->error = 1;
            return cannot_seek(9851);
        }
    }

    ser_reset();
    serset_header& hd = g_ser.h;
    unsigned char order;
    int rc = read_exact(h, &order, 1);
    if (rc) return rc;
    bool swap = order != ORDER_LOHI;
    int32_t k, n;
    if ((rc = read_exact(h, &k, 4))) return rc;
    if (swap) swap_bytes(&k, 4);
    // A count outside the header's tables means the block is damaged.
    if (k < 0 || k > SER_MAX_VARS) {
        out_print_error("file invalid or corrupted, variable count out of range\n");
        return RC_FILE_FORMAT;
    }
    if ((rc = read_exact(h, &n, 4))) return rc;
    if (swap) swap_bytes(&n, 4);
    if (n < 0) {
        out_print_error("file invalid or corrupted, observation count out of range\n");
        return RC_FILE_FORMAT;
    }
    uint8_t type[SER_MAX_VARS];
    static char names[SER_MAX_VARS][SER_NAME_BYTES];
    static char formats[SER_MAX_VARS][SER_FMT_BYTES];
    double mins[SER_MAX_VARS], maxs[SER_MAX_VARS];
    if ((rc = read_exact(h, type, k))) return rc;
    for (int j = 0; j < k; j++)
        if (ser_type_width(type[j]) == 0) {
            out_print_error("file invalid or corrupted, unknown storage type\n");
            return RC_FILE_FORMAT;
        }
    for (int j = 0; j < k; j++)
        if ((rc = read_exact(h, names[j], SER_NAME_BYTES))) return rc;
    int fmt_bytes = version == 1 ? OLD_FMT_BYTES : SER_FMT_BYTES;
    for (int j = 0; j < k; j++) {
        memset(formats[j], 0, SER_FMT_BYTES);
        if ((rc = read_exact(h, formats[j], fmt_bytes))) return rc;
    }
    if ((rc = read_exact(h, mins, 8 * (int64_t)k))) return rc;
    if ((rc = read_exact(h, maxs, 8 * (int64_t)k))) return rc;
    for (int j = 0; j < k; j++) {
        if (swap) {
            swap_bytes(&mins[j], 8);
            swap_bytes(&maxs[j], 8);
        }
        // Fields without their NUL are cut at their widths.
        names[j][SER_NAME_BYTES - 1] = '\0';
        formats[j][fmt_bytes - 1 < SER_FMT_BYTES - 1 ? fmt_bytes - 1 : SER_FMT_BYTES - 1] = '\0';
        ser_add_var(names[j], type[j], formats[j]);
        hd.min[j] = mins[j];
        hd.max[j] = maxs[j];
    }
    if ((rc = ser_new())) return rc;
    for (int64_t i = 0; i < n; i++) {
        if ((i % 1000) == 999 && (rc = poll_step())) {
            ser_discard_current();
            return rc;
        }
        unsigned char* row = ser_append_row();
        if (!row) {
            rc = ser_take_io_rc();
            ser_discard_current();
            return rc_message(rc ? rc : RC_WRITE);
        }
        if ((rc = read_exact(h, row, g_ser.width))) {
            ser_discard_current();
            return rc;
        }
        if (swap)
            for (int j = 0; j < k; j++) {
                int t = hd.type[j];
                int w = ser_type_width(t);
                if (t > 245 && w > 1) swap_bytes(row + g_ser.offset[j], w);
            }
    }
    // The block carries its own minima and maxima.
    for (int j = 0; j < k; j++) {
        hd.min[j] = mins[j];
        hd.max[j] = maxs[j];
    }
    hd.changed = 1;
    ser_post_results();
    return 0;
}
