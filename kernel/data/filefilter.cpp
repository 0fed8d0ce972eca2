// The filefilter engine: copies a file while replacing every occurrence of one byte
// sequence by another, or while translating every byte between ASCII and
// EBCDIC. The new file is written under a temporary name beside it and
// renamed into place only when it is complete, so a failed run never leaves
// a half-written file nor loses the file it was to replace. The command reads
// its line in filefilter_cmd.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/fileutil.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "platform/fs.h"

// ASCII to EBCDIC: IBM code page 500 for 00-7F except 7C, which maps to 6A; a permutation.
const unsigned char ffilter_ascii2ebcdic[256] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,
    0x40, 0x4F, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0x4A, 0xE0, 0x5A, 0x5F, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x6A, 0xD0, 0xA1, 0x07,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x15, 0x06, 0x17, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x09, 0x0A, 0x1B,
    0x30, 0x31, 0x1A, 0x33, 0x34, 0x35, 0x36, 0x08, 0x38, 0x39, 0x3A, 0x3B, 0x04, 0x14, 0x3E, 0xE1,
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
    0x58, 0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x80, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,
    0x9F, 0xA0, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDA, 0xDB,
    0xDC, 0xDD, 0xDE, 0xDF, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// ASCII to the alternative EBCDIC of IBM printers and tape (the traditional
// "ibm" conversion): differs from the table above in ! [ ] ^ | and ~; not one to one.
const unsigned char ffilter_ascii2altebcdic[256] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xAD, 0xE0, 0xBD, 0x5F, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1, 0x07,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x15, 0x06, 0x17, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x09, 0x0A, 0x1B,
    0x30, 0x31, 0x1A, 0x33, 0x34, 0x35, 0x36, 0x08, 0x38, 0x39, 0x3A, 0x3B, 0x04, 0x14, 0x3E, 0xE1,
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
    0x58, 0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x80, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,
    0x9F, 0xA0, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDA, 0xDB,
    0xDC, 0xDD, 0xDE, 0xDF, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

namespace {

enum {
    FF_OUT_BUF = 4096         // output bytes gathered before a write
};

}  // namespace

int ffilter_error(const char* a, const char* b, const char* c)
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
    return 198;
}

namespace {

// An escape's message: a line end, the pieces and a line end; 198.
int escape_error(const char* a, const char* b, const char* c)
{
    out_msg_class = OUT_ERROR;
    out_newline();
    return ffilter_error(a, b, c);
}

bool is_dec(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_dec(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
int hex_value(char c) { return is_dec(c) ? c - '0' : c - 'A' + 10; }

// One escape at s (s[0] is the backslash): the bytes it stands for and the
// characters it takes, or 198 after its message.
int read_escape(const char* s, char* bytes, int* nbytes, int* taken)
{
    if (is_dec(s[1]) && is_dec(s[2]) && is_dec(s[3]) && s[4] == 'd') {
        int v = (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
        if (v > 255) {
            char digits[4] = {s[1], s[2], s[3], '\0'};
            return escape_error("Ascii code ", digits, " is out of range [0...255]");
        }
        bytes[0] = (char)v;
        *nbytes = 1;
        *taken = 5;
        return 0;
    }
    if (is_hex(s[1]) && is_hex(s[2]) && s[3] == 'h') {
        if (is_lower(s[1]) || is_lower(s[2]))
            return escape_error("Unresolved backslash sequence.\n", "No lowercase letters are allowed",
                                " in hexidecimal codes.");
        bytes[0] = (char)(hex_value(s[1]) * 16 + hex_value(s[2]));
        *nbytes = 1;
        *taken = 4;
        return 0;
    }
    struct form {
        const char* text;  // characters after the backslash
        const char* out;   // bytes produced
    };
    static const form forms[] = {
        {"BS", "\\"}, {"LQ", "`"}, {"RQ", "'"}, {"Q", "\""},  {"M", "\r"},  {"U", "\n"},
        {"W", "\r\n"}, {"r", "\r"}, {"n", "\n"}, {"t", "\t"}, {"$", "$"},
    };
    for (const form& f : forms) {
        size_t n = std::strlen(f.text);
        if (std::strncmp(s + 1, f.text, n) != 0) continue;
        *nbytes = (int)std::strlen(f.out);
        std::memcpy(bytes, f.out, (size_t)*nbytes);
        *taken = (int)n + 1;
        return 0;
    }
    if (is_upper(s[1]))
        return escape_error("Unresolved backslash sequence.\n", "Use '\\BS' to represent",
                            " a backslash character.");
    return escape_error("Unresolved backslash escape ", "sequence.\nUse '\\BS' to represent",
                        " a backslash character.");
}

// Buffered writer of the new file; a failed write is remembered.
struct ff_writer {
    int fd;                       // the temporary new file
    bool failed;                  // a write fell short
    int used;                     // bytes in buf
    unsigned char buf[FF_OUT_BUF];  // bytes not yet written
};

void w_flush(ff_writer* w)
{
    if (w->used && !w->failed &&
        plat_write_full(w->fd, w->buf, (unsigned long)w->used) != (unsigned long)w->used)
        w->failed = true;
    w->used = 0;
}

void w_put(ff_writer* w, const unsigned char* p, size_t n)
{
    while (n) {
        size_t room = FF_OUT_BUF - (size_t)w->used;
        size_t k = n < room ? n : room;
        std::memcpy(w->buf + w->used, p, k);
        w->used += (int)k;
        p += k;
        n -= k;
        if (w->used == FF_OUT_BUF) w_flush(w);
    }
}

// Replaces from() by to(): occurrences left to right, never overlapping, also
// across block boundaries; the bytes of to() are never scanned. 0, or 692 on
// a read error. *count receives the occurrences.
int run_replace(int in, ff_writer* w, const ffilter_opts* o, double* count)
{
    const size_t flen = (size_t)o->from_len;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(o->from);
    const unsigned char* to = reinterpret_cast<const unsigned char*>(o->to);
    static unsigned char data[FFILTER_BLOCK + FFILTER_TEXT_MAX];
    size_t kept = 0;  // bytes carried from the last block: a possible start of from()
    *count = 0;
    for (;;) {
        long n = plat_read_chunked(in, data + kept, FFILTER_BLOCK);
        if (n < 0) return 692;
        const size_t len = kept + (size_t)n;
        if (flen == 0 || n == 0) {
            w_put(w, data, len);
            if (n == 0) return 0;
            kept = 0;
            continue;
        }
        size_t i = 0;
        size_t done = 0;  // bytes of data already written
        while (i + flen <= len) {
            const void* hit = std::memchr(data + i, from[0], len - flen + 1 - i);
            if (!hit) {
                i = len - flen + 1;
                break;
            }
            i = (size_t)(static_cast<const unsigned char*>(hit) - data);
            if (std::memcmp(data + i, from, flen) == 0) {
                w_put(w, data + done, i - done);
                w_put(w, to, (size_t)o->to_len);
                *count += 1;
                i += flen;
                done = i;
            } else {
                i++;
            }
        }
        // Fewer than flen bytes remain unexamined: they may begin an occurrence.
        w_put(w, data + done, i - done);
        kept = len - i;
        std::memmove(data, data + i, kept);
    }
}

// Translates every byte through a table; *count receives the bytes changed.
int run_translate(int in, ff_writer* w, const unsigned char* table, double* count)
{
    unsigned char block[FFILTER_BLOCK];
    *count = 0;
    for (;;) {
        long n = plat_read_chunked(in, block, FFILTER_BLOCK);
        if (n < 0) return 692;
        if (n == 0) return 0;
        for (long i = 0; i < n; i++) {
            unsigned char b = table[block[i]];
            if (b != block[i]) *count += 1;
            block[i] = b;
        }
        w_put(w, block, (size_t)n);
    }
}

void store_results(double occurrences, double from_len, double to_len)
{
    res_set_r_scalar(occurrences, "occurrences", RES_VISIBLE);
    res_set_r_scalar(from_len, "bytes_from", RES_VISIBLE);
    res_set_r_scalar(to_len, "bytes_to", RES_VISIBLE);
    res_legacy[1] = occurrences;
    res_legacy[2] = from_len;
    res_legacy[3] = to_len;
}

bool same_file_name(const char* a, const char* b)
{
    if (std::strcmp(a, b) == 0) return true;
    char x[PATH_BYTES], y[PATH_BYTES];
    std::snprintf(x, sizeof x, "%s", a);
    std::snprintf(y, sizeof y, "%s", b);
    path_make_absolute(x);
    path_make_absolute(y);
    return std::strcmp(x, y) == 0;
}

}  // namespace

int ffilter_resolve_escapes(char* text, int* len)
{
    const char* s = text;
    char* d = text;
    while (*s) {
        if (*s != '\\') {
            *d++ = *s++;
            continue;
        }
        char bytes[2];
        int nbytes = 0, taken = 0;
        int rc = read_escape(s, bytes, &nbytes, &taken);
        if (rc) return rc;
        std::memcpy(d, bytes, (size_t)nbytes);
        d += nbytes;
        s += taken;
    }
    *len = (int)(d - text);
    *d = '\0';
    return 0;
}

int ffilter_run(const char* oldname, const char* newname, const ffilter_opts& o)
{
    int rc = 0;
    if (!file_exists(oldname)) return file_msg_rc(oldname, 601);
    const bool target_exists = plat_file_facts_of(newname, nullptr);
    if (!o.replace && target_exists) return file_msg_rc(newname, 602);
    if (plat_is_dir(newname)) {
        file_msg_standard(newname, "could not be opened");
        return 603;
    }
    if (same_file_name(oldname, newname)) {
        out_msg_class = OUT_ERROR;
        out_newline();
        out_print_text(oldname);
        out_print_text(" and ");
        out_print_text(newname);
        out_print_text(" must be different.");
        out_newline();
        return 602;
    }
    if (o.mode == FFILTER_REPLACE && o.from_len == 0) {
        out_msg_class = OUT_TEXT;
        out_print_text("(from() option is empty, therefore whole operation is irrelevant;\n");
        out_print_text(" input file will be copied to output file)\n");
    }

    int in = file_open(oldname, fo_quiet | fo_search);
    if (in < 0) {
        file_msg_standard(oldname, "could not be opened");
        return 603;
    }
    // The new file is written under a temporary name beside it and put in
    // place only when whole.
    replace_file rf;
    if ((rc = file_replace_open(&rf, newname, FILE_REPLACE_QUIET))) {
        file_close(in);
        return rc;
    }
    static ff_writer w;
    w.fd = rf.fd;
    w.failed = false;
    w.used = 0;
    res_clear_r_all();

    double count = 0;
    switch (o.mode) {
    case FFILTER_A2E: rc = run_translate(in, &w, ffilter_ascii2ebcdic, &count); break;
    case FFILTER_A2ALT: rc = run_translate(in, &w, ffilter_ascii2altebcdic, &count); break;
    case FFILTER_E2A: rc = run_translate(in, &w, ffilter_ebcdic2ascii(), &count); break;
    default: rc = run_replace(in, &w, &o, &count); break;
    }
    w_flush(&w);
    file_close(in);
    if (!rc && w.failed) rc = 693;
    if (rc) file_replace_abort(&rf);
    else rc = file_replace_commit(&rf);
    if (rc) {
        store_results(0, o.from_len, o.to_len);
        if (rc == 693 && w.failed) return file_msg_rc(newname, 693);
        return rc;
    }
    if (target_exists) {
        out_msg_class = OUT_TEXT;
        out_print_text("(file ");
        out_print_text(newname);
        out_print_text(" was replaced)\n");
    }
    const bool tr = o.mode != FFILTER_REPLACE;
    store_results(count, tr ? 256 : o.from_len, tr ? 256 : o.to_len);
    return 0;
}

const unsigned char* ffilter_ebcdic2ascii()
{
    struct inverse {
        unsigned char t[256];
        inverse()
        {
            for (int i = 0; i < 256; i++) t[ffilter_ascii2ebcdic[i]] = (unsigned char)i;
        }
    };
    static const inverse inv;
    return inv.t;
}
