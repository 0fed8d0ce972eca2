// The serset store: slots, the current serset's header and row window, and
// the temporary files behind them. Every seek, read and write of a temporary
// file is checked: a failed read hands out no row (never the bytes of another
// row or serset) and leaves 691 for the command, a failed write leaves 693.
#include "graphics/commands/serset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

serset_store g_ser = [] {
    serset_store s{};
    s.id = -1;
    s.fd = -1;
    return s;
}();

namespace {

unsigned char g_window[SER_WINDOW];

// Offsets of the header fields in the file image.
enum {
    HDR_K = 0,
    HDR_N = 4,
    HDR_TYPE = 8,
    HDR_NAME = 108,
    HDR_FMT = 5508,
    HDR_MIN = 10408,
    HDR_MAX = 11208,
    HDR_CHANGED = 12008
};

void header_to_image(const serset_header& h, unsigned char* img)
{
    memset(img, 0, SER_HEADER_BYTES);
    memcpy(img + HDR_K, &h.k, 4);
    memcpy(img + HDR_N, &h.N, 4);
    memcpy(img + HDR_TYPE, h.type, sizeof h.type);
    memcpy(img + HDR_NAME, h.name, sizeof h.name);
    memcpy(img + HDR_FMT, h.format, sizeof h.format);
    memcpy(img + HDR_MIN, h.min, sizeof h.min);
    memcpy(img + HDR_MAX, h.max, sizeof h.max);
}

// False when the image cannot be a header this store wrote.
bool image_to_header(const unsigned char* img, serset_header* h)
{
    memcpy(&h->k, img + HDR_K, 4);
    memcpy(&h->N, img + HDR_N, 4);
    if (h->k < 0 || h->k > SER_MAX_VARS || h->N < 0) return false;
    memcpy(h->type, img + HDR_TYPE, sizeof h->type);
    memcpy(h->name, img + HDR_NAME, sizeof h->name);
    memcpy(h->format, img + HDR_FMT, sizeof h->format);
    memcpy(h->min, img + HDR_MIN, sizeof h->min);
    memcpy(h->max, img + HDR_MAX, sizeof h->max);
    for (int j = 0; j < SER_MAX_VARS; j++) {
        h->name[j][SER_NAME_BYTES - 1] = '\0';
        h->format[j][SER_FMT_BYTES - 1] = '\0';
    }
    h->changed = 0;
    return true;
}

void temp_name_of(int32_t seq, char* buf, size_t size)
{
    file_temp_name(buf, size, 'J', seq, 0);
}

void set_io_rc(int rc)
{
    if (!g_ser.io_rc) g_ser.io_rc = rc;
}

// Writes len bytes at offset: true on failure.
bool write_at(long long offset, const void* data, long len)
{
    if (plat_seek(g_ser.fd, offset, 0) != offset) return true;
    return plat_write_chunked(g_ser.fd, data, len) != len;
}

// Opens or creates the current slot's temporary file when no handle is open:
// false on success. A new file is created exclusively, without following
// links and readable by the user only; a name already taken by someone else
// gives the slot a fresh sequence number and the next name is tried.
bool ensure_file()
{
    if (g_ser.fd >= 0) return false;
    int id = g_ser.id;
    if (g_ser.created[id]) {
        g_ser.fd = plat_open(g_ser.fname, PLAT_O_RDWR | PLAT_O_NOFOLLOW, 0);
        return g_ser.fd < 0;
    }
    for (int tries = 0; tries < 100; tries++) {
        temp_name_of(g_ser.seq[id], g_ser.fname, sizeof g_ser.fname);
        g_ser.fd = plat_open(g_ser.fname, PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                             PLAT_MODE_PRIVATE);
        if (g_ser.fd >= 0) {
            g_ser.created[id] = 1;
            return false;
        }
        g_ser.seq[id] = ++g_ser.counter;
    }
    return true;
}

void close_fd()
{
    if (g_ser.fd >= 0) plat_close(g_ser.fd);
    g_ser.fd = -1;
}

void empty_current()
{
    g_ser.inuse = 0;
    g_ser.id = -1;
    g_ser.h.k = 0;
    g_ser.h.N = 0;
    g_ser.h.changed = 0;
    g_ser.width = 0;
    g_ser.fobs = 0;
    g_ser.window_changed = 0;
    g_ser.fd = -1;
    g_ser.fname[0] = '\0';
}

void free_slot(int id)
{
    g_ser.seq[id] = 0;
    g_ser.created[id] = 0;
}

void set_current(int id, int fd)
{
    g_ser.inuse = 1;
    g_ser.id = id;
    g_ser.fd = fd;
    temp_name_of(g_ser.seq[id], g_ser.fname, sizeof g_ser.fname);
    g_ser.fobs = g_ser.h.N;
    g_ser.h.changed = 0;
    g_ser.window_changed = 0;
    int32_t w = 0;
    for (int j = 0; j < g_ser.h.k; j++) {
        g_ser.offset[j] = w;
        w += ser_type_width(g_ser.h.type[j]);
    }
    g_ser.width = w;
}

// Rows the window holds.
int64_t window_rows()
{
    return g_ser.width > 0 ? SER_WINDOW / g_ser.width : 0;
}

// Bytes of the window in use.
long window_bytes()
{
    int64_t n = (int64_t)(g_ser.h.N - g_ser.fobs) * g_ser.width;
    return (long)(n < SER_WINDOW ? n : window_rows() * g_ser.width);
}

}  // namespace

int ser_type_width(int type)
{
    if (type >= 1 && type <= 244) return type;
    switch (type) {
    case 251: case 246: return 1;
    case 252: case 247: return 2;
    case 253: case 254: case 248: case 249: return 4;
    case 255: case 250: return 8;
    default: return 0;
    }
}

int ser_type(int j)
{
    if (!g_ser.inuse || j < 0 || j >= g_ser.h.k) return 0;
    return g_ser.h.type[j];
}

int ser_take_io_rc()
{
    int rc = g_ser.io_rc;
    g_ser.io_rc = 0;
    return rc;
}

int ser_flush(bool header)
{
    if (!g_ser.inuse) return 0;
    int rc = 0;
    if (header && g_ser.h.changed) {
        g_ser.h.changed = 0;
        static unsigned char img[SER_HEADER_BYTES];
        header_to_image(g_ser.h, img);
        if (ensure_file() || write_at(0, img, SER_HEADER_BYTES)) rc = RC_WRITE;
    }
    if (g_ser.window_changed) {
        g_ser.window_changed = 0;
        if (g_ser.fobs < g_ser.h.N) {
            long long at = SER_HEADER_BYTES + (long long)g_ser.fobs * g_ser.width;
            if (ensure_file() || write_at(at, g_window, window_bytes())) rc = RC_WRITE;
        }
    }
    if (rc) set_io_rc(rc);
    return rc;
}

void ser_close()
{
    if (g_ser.inuse) {
        ser_flush(true);
        close_fd();
    }
    empty_current();
}

bool ser_open(int id)
{
    if (g_ser.inuse && g_ser.id == id) return false;
    if (id < 0 || id >= SER_MAX_SETS || g_ser.seq[id] == 0) return true;
    ser_close();
    char name[SER_FNAME_MAX];
    temp_name_of(g_ser.seq[id], name, sizeof name);
    int fd = g_ser.created[id] ? plat_open(name, PLAT_O_RDWR | PLAT_O_NOFOLLOW, 0) : -1;
    static unsigned char img[SER_HEADER_BYTES];
    bool ok = fd >= 0 && plat_read_full(fd, img, SER_HEADER_BYTES) == SER_HEADER_BYTES &&
              image_to_header(img, &g_ser.h);
    if (ok) {
        // The rows the header promises must all be there.
        int64_t need = SER_HEADER_BYTES;
        int32_t w = 0;
        for (int j = 0; j < g_ser.h.k; j++) w += ser_type_width(g_ser.h.type[j]);
        need += (int64_t)g_ser.h.N * w;
        ok = plat_file_size(name) >= need;
    }
    if (!ok) {
        if (fd >= 0) plat_close(fd);
        plat_unlink(name);
        free_slot(id);
        empty_current();
        return true;
    }
    set_current(id, fd);
    return false;
}

void ser_switch(int id)
{
    if (id == -1) {
        ser_close();
        return;
    }
    if (g_ser.inuse && g_ser.id == id) return;
    ser_close();
    ser_open(id);
}

unsigned char* ser_row(int64_t i)
{
    if (!g_ser.inuse || i < 0 || i >= g_ser.h.N || g_ser.width <= 0) return nullptr;
    int64_t w = g_ser.width;
    if (g_ser.fobs <= i && (i - g_ser.fobs + 1) * w <= SER_WINDOW)
        return g_window + (i - g_ser.fobs) * w;
    if (ser_flush(false)) return nullptr;
    int64_t n = (g_ser.h.N - i) * w;
    if (n > SER_WINDOW) n = window_rows() * w;
    long long at = SER_HEADER_BYTES + i * w;
    if (ensure_file() || plat_seek(g_ser.fd, at, 0) != at ||
        plat_read_chunked(g_ser.fd, g_window, (long)n) != n) {
        // The window no longer holds anything trustworthy.
        g_ser.fobs = g_ser.h.N;
        g_ser.window_changed = 0;
        set_io_rc(RC_IO);
        return nullptr;
    }
    g_ser.fobs = (int32_t)i;
    g_ser.window_changed = 0;
    return g_window;
}

double ser_value(int64_t i, int j)
{
    if (!g_ser.inuse || j < 0 || j >= g_ser.h.k) return MISSING_DOT;
    int t = g_ser.h.type[j];
    if (t < 251) return MISSING_DOT;
    const unsigned char* row = ser_row(i);
    if (!row) return MISSING_DOT;
    const unsigned char* p = row + g_ser.offset[j];
    switch (t) {
    case 251: return mathf_byte_to_double((int8_t)p[0]);
    case 252: { int16_t v; memcpy(&v, p, 2); return mathf_int_to_double(v); }
    case 253: { int32_t v; memcpy(&v, p, 4); return mathf_long_to_double(v); }
    case 254: { float v; memcpy(&v, p, 4); return mathf_float_to_double(v); }
    default: { double v; memcpy(&v, p, 8); return v; }
    }
}

char* ser_string(int64_t i, int j, char* buf)
{
    buf[0] = '\0';
    if (!g_ser.inuse || j < 0 || j >= g_ser.h.k) return buf;
    int t = g_ser.h.type[j];
    if (t > 244) return buf;
    const unsigned char* row = ser_row(i);
    if (!row) return buf;
    int n = t < SER_STRING_MAX ? t : SER_STRING_MAX;
    const char* p = (const char*)row + g_ser.offset[j];
    int len = (int)strnlen(p, (size_t)n);
    memcpy(buf, p, (size_t)len);
    buf[len] = '\0';
    return buf;
}

void ser_reset()
{
    ser_close();
    memset(&g_ser.h, 0, sizeof g_ser.h);
}

bool ser_add_var(const char* name, int type, const char* format)
{
    serset_header& h = g_ser.h;
    if (h.k >= SER_MAX_VARS) return true;
    int j = h.k;
    snprintf(h.name[j], SER_NAME_BYTES, "%s", name);
    snprintf(h.format[j], SER_FMT_BYTES, "%s", format);
    h.type[j] = (uint8_t)type;
    h.min[j] = MISSING_DOT;
    h.max[j] = ser_type_numeric(type) ? -MISSING_DOT : MISSING_DOT;
    h.k++;
    h.changed = 1;
    return false;
}

int ser_new()
{
    if (g_ser.h.k == 0) return rc_message(RC_TOO_FEW_VARS);
    int id = 0;
    while (id < SER_MAX_SETS && g_ser.seq[id] != 0) id++;
    if (id == SER_MAX_SETS) {
        out_print_error("too many sersets\n");
        return RC_LIMIT_VALUES;
    }
    g_ser.seq[id] = ++g_ser.counter;
    g_ser.created[id] = 0;
    g_ser.h.N = 0;
    set_current(id, -1);
    if (g_ser.width > SER_MAX_ROW) {
        out_print_error("serset:  too many string variables\n");
        ser_discard_current();
        return RC_TOO_MANY_VARS;
    }
    g_ser.h.changed = 1;
    g_ser.inuse = 1;
    return 0;
}

unsigned char* ser_append_row()
{
    if (!g_ser.inuse) return nullptr;
    int64_t n = g_ser.h.N;
    int64_t w = g_ser.width;
    unsigned char* row;
    if ((n - g_ser.fobs + 1) * w <= SER_WINDOW - 1 && g_ser.fobs <= n) {
        row = g_window + (n - g_ser.fobs) * w;
    } else {
        if (ser_flush(false)) return nullptr;
        g_ser.fobs = (int32_t)n;
        row = g_window;
    }
    g_ser.h.N = (int32_t)(n + 1);
    g_ser.h.changed = 1;
    g_ser.window_changed = 1;
    return row;
}

void ser_put(unsigned char* row, int j, double x)
{
    if (!row || j < 0 || j >= g_ser.h.k) return;
    int t = g_ser.h.type[j];
    unsigned char* p = row + g_ser.offset[j];
    double v;
    bool update;
    switch (t) {
    case 251: {
        int8_t b = mathf_double_to_byte(x);
        p[0] = (unsigned char)b;
        v = b;
        update = b <= 100;
        break;
    }
    case 252: {
        int16_t s = mathf_double_to_int(x);
        memcpy(p, &s, 2);
        v = s;
        update = s <= 32740;
        break;
    }
    case 253: {
        int32_t l = mathf_double_to_long(x);
        memcpy(p, &l, 4);
        v = l;
        update = l <= 2147483620;
        break;
    }
    case 254: {
        float f;
        mathf_double_to_float(x, &f);
        memcpy(p, &f, 4);
        v = mathf_float_to_double(f);
        update = v < MISSING_DOT;
        break;
    }
    case 255:
        memcpy(p, &x, 8);
        v = x;
        update = x < MISSING_DOT;
        break;
    default: return;
    }
    g_ser.window_changed = 1;
    if (update) {
        if (v < g_ser.h.min[j]) g_ser.h.min[j] = v;
        if (v > g_ser.h.max[j]) g_ser.h.max[j] = v;
        g_ser.h.changed = 1;
    }
}

void ser_put_stored(unsigned char* row, int j, const void* cell, double value)
{
    int t = g_ser.h.type[j];
    memcpy(row + g_ser.offset[j], cell, (size_t)ser_type_width(t));
    g_ser.window_changed = 1;
    if (t >= 251 && value < MISSING_DOT) {
        if (value < g_ser.h.min[j]) g_ser.h.min[j] = value;
        if (value > g_ser.h.max[j]) g_ser.h.max[j] = value;
        g_ser.h.changed = 1;
    }
}

void ser_finish_minmax()
{
    for (int j = 0; j < g_ser.h.k; j++)
        if (g_ser.h.max[j] == -MISSING_DOT) g_ser.h.max[j] = MISSING_DOT;
    g_ser.h.changed = 1;
}

int ser_finish_new(int rc)
{
    if (!rc) rc = ser_flush(true);
    if (rc) {
        ser_take_io_rc();
        ser_discard_current();
        return rc == RC_WRITE || rc == RC_IO ? rc_message(rc) : rc;
    }
    ser_finish_minmax();
    ser_post_results();
    return 0;
}

void ser_post_results()
{
    if (g_ser.inuse) {
        res_set_r_scalar(g_ser.h.N, "N", RES_VISIBLE);
        res_set_r_scalar(g_ser.h.k, "k", RES_VISIBLE);
        res_set_r_scalar(g_ser.id, "id", RES_VISIBLE);
    } else {
        res_set_r_scalar(-1, "id", RES_VISIBLE);
    }
}

int ser_varnum(const char* text)
{
    if (!g_ser.inuse) {
        out_print_error("no serset in use\n");
        return -RC_SYNTAX;
    }
    const char* p = text;
    bool digits = *p != '\0';
    for (; *p; p++)
        if (*p < '0' || *p > '9') digits = false;
    if (digits) {
        long n = strlen(text) > 9 ? 0 : strtol(text, nullptr, 10);
        if (n >= 1 && n <= g_ser.h.k) return (int)n - 1;
        char msg[64];
        snprintf(msg, sizeof msg, "serset variable %ld not found\n", n);
        out_print_error(msg);
        return -RC_NOT_FOUND;
    }
    char name[(int)SER_NAME_BYTES + (int)TSOP_NAME_BYTES];
    const char* dot = strchr(text, '.');
    if (dot) {
        if (strlen(dot + 1) > 32) return -1;
        char ops[TSOP_TEXT_BYTES];
        size_t n = (size_t)(dot - text);
        if (n >= sizeof ops) n = sizeof ops - 1;
        memcpy(ops, text, n);
        ops[n] = '\0';
        tsop_rec rec;
        uint8_t quiet = g_tsop.quiet;
        g_tsop.quiet = 1;
        int rc = tsop_parse(&rec, ops);
        g_tsop.quiet = quiet;
        if (rc) {
            char msg[400];
            snprintf(msg, sizeof msg, "serset variable %.300s not found\n", text);
            out_print_error(msg);
            return -RC_NOT_FOUND;
        }
        snprintf(name, sizeof name, "%s%s", tsop_text(&rec, 1), dot + 1);
    } else {
        snprintf(name, sizeof name, "%s", text);
    }
    for (int j = 0; j < g_ser.h.k; j++)
        if (strcmp(g_ser.h.name[j], name) == 0) return j;
    char msg[400];
    snprintf(msg, sizeof msg, "serset variable %.300s not found\n", text);
    out_print_error(msg);
    return -RC_NOT_FOUND;
}

void ser_discard_current()
{
    if (g_ser.inuse) {
        close_fd();
        char name[SER_FNAME_MAX];
        temp_name_of(g_ser.seq[g_ser.id], name, sizeof name);
        if (g_ser.created[g_ser.id]) plat_unlink(name);
        free_slot(g_ser.id);
    }
    empty_current();
}

bool ser_discard(int id)
{
    if (id < 0 || id >= SER_MAX_SETS) return true;
    if (g_ser.inuse && g_ser.id == id) {
        ser_discard_current();
        return false;
    }
    if (g_ser.seq[id] == 0) return true;
    if (g_ser.created[id]) {
        char name[SER_FNAME_MAX];
        temp_name_of(g_ser.seq[id], name, sizeof name);
        plat_unlink(name);
    }
    free_slot(id);
    return false;
}

void ser_clear_all()
{
    ser_discard_current();
    for (int id = 0; id < SER_MAX_SETS; id++) ser_discard(id);
}

int ser_move_current(int newid)
{
    char msg[64];
    if (newid == g_ser.id) return 0;
    if (newid < 0 || newid >= SER_MAX_SETS) {
        snprintf(msg, sizeof msg, "series %d out of range\n", newid);
        out_print_error(msg);
        return RC_NOT_FOUND;
    }
    if (g_ser.seq[newid] != 0) {
        snprintf(msg, sizeof msg, "series %d in use\n", newid);
        out_print_error(msg);
        return RC_NOT_FOUND;
    }
    g_ser.seq[newid] = g_ser.seq[g_ser.id];
    g_ser.created[newid] = g_ser.created[g_ser.id];
    free_slot(g_ser.id);
    g_ser.id = newid;
    return 0;
}

void ser_store_reset()
{
    ser_clear_all();
    g_ser.counter = 0;
    g_ser.io_rc = 0;
}

namespace {

// 0-based index of a 1-based number, rounded; -1 when missing or out of [1, limit].
int64_t one_based(double x, int64_t limit)
{
    if (!(x < MISSING_DOT)) return -1;
    double r = std::floor(x + 0.5);
    if (r < 1 || r > (double)limit) return -1;
    return (int64_t)r - 1;
}

}  // namespace

double ser_expr_value(double v, double i)
{
    if (!g_ser.inuse) return MISSING_DOT;
    int64_t j = one_based(v, g_ser.h.k), obs = one_based(i, g_ser.h.N);
    if (j < 0 || obs < 0) return MISSING_DOT;
    double x = ser_value(obs, (int)j);
    g_ser.io_rc = 0;
    return x;
}

void ser_expr_string(double v, double i, char* buf)
{
    buf[0] = '\0';
    if (!g_ser.inuse) return;
    int64_t j = one_based(v, g_ser.h.k), obs = one_based(i, g_ser.h.N);
    if (j < 0 || obs < 0) return;
    ser_string(obs, (int)j, buf);
    g_ser.io_rc = 0;
}
