// `file read`: one line of a text handle into a local macro, or the values
// of a binary layout into scalars and local macros.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/file_cmd.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"

// Moves data from an open handle into local macros and scalars, taking its instructions from the
// words left on the command line. filecmd_read looks up the handle and goes by its type: read_text
// stores one line and reports how it ended, while read_binary repeats read_pair, which parses a
// format, fetches that many bytes and stores the value. Parsing and reading alternate in the
// binary case, so pairs ahead of a faulty one have already been stored. Both paths leave their
// outcome in r().
int fh_parse_binfmt(fh_binfmt* f)
{
    // The format runs from the "%" to the next blank.
    const char* s = g_tok.pos ? g_tok.pos : "";
    const char* e = s;
    while (*e && *e != ' ') e++;
    // Moves the tokenizer past the format by hand and clears its token state, so that the next
    // tok_next starts at the blank.
    g_tok.pos = e;
    g_tok.start = nullptr;
    g_tok.pushed = 0;
    g_tok.served = 0;
    std::string token(1, '%');
    token.append(s, (size_t)(e - s));

    const char* p = token.c_str() + 1;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long count = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        // Digits stop being added once count reaches 100000000, so it never exceeds 999999999 and
        // still fits an int.
        if (count < 100000000) count = count * 10 + (*p - '0');
        digits = true;
        p++;
    }
    const std::string letters = p;
    // A leading plus is accepted, so +8z equals 8z; a minus or a missing width is invalid.
    bool ok = digits && !negative;
    if (ok) {
        const bool small = count == 1 || count == 2 || count == 4;
        if (letters == "s" && count >= 1 && count <= mem_macro_limit() - 1) *f = {BF_STRING, (int)count};
        else if (letters == "z" && (count == 4 || count == 8)) *f = {BF_REAL, (int)count};
        else if (letters == "b" && small) *f = {BF_STORAGE, (int)count};
        else if (letters == "bs" && small) *f = {BF_SIGNED, (int)count};
        else if (letters == "bu" && small) *f = {BF_UNSIGNED, (int)count};
        else ok = false;
    }
    if (ok) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text(token.c_str());
    out_print_text(":  invalid binary format");
    out_newline();
    return RC_SYNTAX;
}

// ---- text ----

static int read_text(file_handle* h, const char* handle_name)
{
    int rc = fh_check_readable(h, handle_name);
    if (rc) return rc;
    res_clear_r();
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0] || w[0] == '"') return rc_invalid_name(w[0] ? w + 1 : "");
    char stored[NAME_MAX_LEN + 2];
    if ((rc = local_macro_name(stored, w))) return rc;
    // The whole line is checked before the first byte is read, so a syntax error leaves the file
    // position alone.
    if ((rc = fh_rest_empty())) return rc;

    const size_t most = (size_t)mem_macro_limit() - 1;
    std::string line;
    const char* status = nullptr;
    while (!status) {
        const int c = fh_getc(h);
        if (c == -2) return fh_io_error();
        // A last line "abc" without a terminator gives "abc" and "none"; the next read gives an
        // empty macro and "eof".
        if (c == -1) {
            status = line.empty() ? "eof" : "none";
        } else if (c == '\n') {
            status = "unix";
        } else if (c == '\r') {
            // Only the following byte tells the two cases apart: "ab\r\ncd" ends as "win", while
            // "ab\rcd" ends as "mac" with the c put back.
            const int d = fh_getc(h);
            if (d == -2) return fh_io_error();
            if (d == '\n') {
                status = "win";
            } else {
                if (d >= 0) fh_ungetc(h);
                status = "mac";
            }
        } else if (line.size() == most) {
            // Terminators are tested before the length, so a line of exactly most bytes is not
            // split. The byte that did not fit starts the next read.
            fh_ungetc(h);
            status = "split";
        } else {
            line += (char)c;
        }
    }
    if ((rc = macro_set(stored, line.c_str()))) return rc_message(rc);
    if ((rc = res_set_r_scalar(strcmp(status, "eof") == 0 ? 1 : 0, "eof", RES_VISIBLE)) ||
        (rc = res_set_r_macro("status", status, RES_VISIBLE)))
        return rc_message(rc);
    return 0;
}

// ---- binary ----

// The value of w bytes read under a numeric format.
static double binary_value(const fh_binfmt& f, unsigned char* b)
{
    // The bytes must already be in the machine's order. They are copied with memcpy because b need
    // not be aligned for the wider types.
    if (f.kind == BF_REAL) {
        if (f.width == 4) {
            float x;
            memcpy(&x, b, 4);
            return mathf_float_to_double(x);
        }
        double x;
        memcpy(&x, b, 8);
        return x;
    }
    if (f.kind == BF_UNSIGNED) {
        if (f.width == 1) return b[0];
        if (f.width == 2) {
            uint16_t v;
            memcpy(&v, b, 2);
            return v;
        }
        uint32_t v;
        memcpy(&v, b, 4);
        return v;
    }
    if (f.width == 1) {
        int8_t v = (int8_t)b[0];
        // The signed kind takes the integer as it is, so byte 0xFF gives -1; the storage kind
        // leaves the conversion to mathf.
        return f.kind == BF_STORAGE ? mathf_byte_to_double(v) : v;
    }
    if (f.width == 2) {
        int16_t v;
        memcpy(&v, b, 2);
        return f.kind == BF_STORAGE ? mathf_int_to_double(v) : v;
    }
    int32_t v;
    memcpy(&v, b, 4);
    return f.kind == BF_STORAGE ? mathf_long_to_double(v) : v;
}

// One format-and-name pair on the working copy of the handle.
static int read_pair(file_handle* h)
{
    fh_binfmt f;
    int rc = fh_parse_binfmt(&f);
    if (rc) return rc;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0] || w[0] == '"') return rc_invalid_name(w[0] ? w + 1 : "");
    char name[NAME_MAX_LEN + 2];
    if (f.kind == BF_STRING) {
        if ((rc = local_macro_name(name, w))) return rc;
        std::string bytes((size_t)f.width, '\0');
        const int64_t got = fh_read_bytes(h, bytes.data(), f.width);
        if (got < 0) return fh_io_error();
        bytes.resize((size_t)got);
        // c_str() ends the text at the first zero byte, so "abc" padded with zeros to ten bytes is
        // stored as "abc".
        if ((rc = macro_set(name, bytes.c_str()))) return rc_message(rc);
        return 0;
    }
    if ((rc = name_check(w, 1))) return rc;
    snprintf(name, sizeof name, "%s", w);
    unsigned char b[8];
    const int64_t got = fh_read_bytes(h, b, f.width);
    if (got < 0) return fh_io_error();
    double value = MISSING_DOT;
    // A short read stores missing but still uses up the bytes: with three left, %4b consumes them
    // and sets eof.
    if (got == f.width) {
        if (fh_needs_swap(h)) fh_swap(b, f.width);
        value = binary_value(f, b);
    }
    if ((rc = res_scalar_set(name, value))) return rc_message(rc);
    return 0;
}

static int read_binary(file_handle* h, const char* handle_name)
{
    int rc = fh_check_readable(h, handle_name);
    if (rc) return rc;
    res_clear_r();
    // The handle is worked on in a copy, stored back by name afterwards:
    // creating scalars and macros may move named objects.
    file_handle work = *h;
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        if (!t[0]) break;
        if (t[0] != '%') {
            rc = rc_message(RC_SYNTAX);
            break;
        }
        // Errors leave the loop instead of returning, so that the position reached in the copy is
        // still stored back.
        if ((rc = read_pair(&work))) break;
    }
    file_handle* back = file_handle_find(handle_name);
    if (!back) return RC_INTERNAL_HANDLE;
    *back = work;
    if (rc) return rc;
    if (back->error) return fh_io_error();
    // eof is 1 only if a read asked for more than was left; reading exactly up to the end gives 0.
    return res_set_r_scalar(back->eof ? 1 : 0, "eof", RES_VISIBLE);
}

int filecmd_read()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc) return rc;
    return h->type == FH_TYPE_BINARY ? read_binary(h, name) : read_text(h, name);
}
