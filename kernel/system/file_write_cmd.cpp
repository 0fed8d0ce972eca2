// `file write`: text items (strings, directives, formatted expression
// values) on a text handle, or values in an explicit binary layout on a
// binary handle.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/file_cmd.h"

namespace {

const char DEFAULT_FMT[] = "%10.0g";

// Directives of text writing.
enum { W_NONE, W_DUP, W_CHAR, W_NEWLINE, W_TAB, W_SKIP, W_COLUMN, W_PAGE };

struct write_directive {
    const char* name;  // the directive in full
    int min;           // minimum abbreviation
    int id;            // W_*
    bool needs_count;  // "(#)" must follow
};

const write_directive directives[] = {
    {"_dup", 4, W_DUP, true},        {"_char", 5, W_CHAR, true},
    {"_newline", 2, W_NEWLINE, false}, {"_tab", 4, W_TAB, false},
    {"_skip", 5, W_SKIP, true},      {"_column", 4, W_COLUMN, true},
    {"_page", 5, W_PAGE, false},
};

int directive_of(const char* word)
{
    for (const write_directive& d : directives)
        if (name_abbrev_match(word, d.name, d.min)) return d.id;
    return W_NONE;
}

// Reads "(#)" after a directive: 0 and *out (def when there is no "(" and
// one is not needed); 198 when the count is missing or malformed. An
// optional count must follow the directive directly: in `_tab (r(N))` the
// parenthesis after the blank is the next item, an expression.
int read_count(bool needed, int def, int* out)
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    if (g_tok.pushed) p = "";
    if (needed)
        while (*p == ' ') p++;
    if (*p != '(') {
        if (needed) return RC_SYNTAX;
        *out = def;
        return 0;
    }
    long long v = 0;
    const char* after = nullptr;
    if (tok_paren_integer(p + 1, &v, &after)) return RC_SYNTAX;
    if (v > INT_MAX) v = INT_MAX;
    if (v < -INT_MAX) v = -INT_MAX;
    g_tok.pos = after;
    g_tok.start = nullptr;
    g_tok.pushed = 0;
    g_tok.served = 0;
    *out = (int)v;
    return 0;
}

// The contents of the quoted string whose token was just read, taken from
// the line itself (a string may be longer than a token); an unclosed quote
// runs to the end of the line.
std::string quoted_text()
{
    const char *open, *close, *after;
    if (tok_find_quoted(&g_tok, nullptr, &open, &close, &after) == 0)
        return std::string(open, (size_t)(close - open));
    const char* p = g_tok.start ? g_tok.start : "";
    while (*p == ' ') p++;
    p += p[0] == '`' ? 2 : 1;
    std::string text = p;
    tok_begin(&g_tok, p + strlen(p));
    return text;
}

// The value of the parenthesised expression whose "(" was just read, evaluated
// at observation 1 over the whole data: 0 with *is_string and the number or
// text; a return code after its message.
int paren_value(bool* is_string, double* number, std::string* text)
{
    const char* open = g_tok.start ? g_tok.start : "";
    while (*open == ' ') open++;
    if (*open != '(') return rc_message(RC_SYNTAX);
    int unbalanced = 0;
    const char* after = tok_skip_group(open, &unbalanced);
    if (unbalanced) return rc_message(132);
    const std::string inner(open + 1, (size_t)(after - open - 2));
    tok_begin(&g_tok, after);

    expr_reset_all(nullptr);
    compiled_expr e;
    int rc = expr_compile_text(&e, inner.c_str(), EXPR_KIND_EITHER);
    if (rc) return rc;
    const expr_position saved = g_expr_pos;
    g_expr_pos.sample_first = 1;
    g_expr_pos.sample_last = 0;
    g_expr_pos.in_first = 1;
    g_expr_pos.in_last = 0;
    *is_string = e.kind == EXPR_KIND_STR;
    if (*is_string) {
        char buf[EXPR_STR_SLOT];
        buf[0] = '\0';
        expr_eval_into(buf, &e, 1);
        *text = buf;
    } else {
        *number = expr_eval(nullptr, &e, 1);
    }
    g_expr_pos = saved;
    return expr_pending_report();
}

// ---- text writing ----

struct text_writer {
    file_handle* h;            // the handle written
    int repeat;                // times the next item is written
    char fmt[FMT_TEXT_BYTES];  // format of the next expression
};

int put(text_writer* w, const std::string& bytes)
{
    for (int i = 0; i < w->repeat; i++)
        if (fh_write_bytes(w->h, bytes.data(), (int64_t)bytes.size())) return fh_write_error(w->h);
    w->repeat = 1;
    return 0;
}

int put_run(text_writer* w, int count, char c)
{
    if (count <= 0) {
        w->repeat = 1;
        return 0;
    }
    return put(w, std::string((size_t)count, c));
}

int expression_item(text_writer* w)
{
    bool is_string = false;
    double x = 0;
    std::string text;
    int rc = paren_value(&is_string, &x, &text);
    if (rc) return rc;
    display_format f;
    const bool string_fmt = fmt_parse(w->fmt, FMT_MODE_STRING, &f) == 0;
    if (is_string) {
        if (string_fmt && f.width > (int)text.size()) {
            const int pad = f.width - (int)text.size();
            const int before = f.justification > 0 ? pad : f.justification < 0 ? 0 : pad / 2;
            text = std::string((size_t)before, ' ') + text + std::string((size_t)(pad - before), ' ');
        }
    } else {
        const char* fmt = string_fmt ? DEFAULT_FMT : w->fmt;
        char number[FMT_RESULT_BYTES];
        fmt_number_to_buffer(fmt, x, number);
        text = strcmp(fmt, DEFAULT_FMT) == 0 ? fmt_trim_spaces(number) : number;
    }
    rc = put(w, text);
    strcpy(w->fmt, DEFAULT_FMT);
    return rc;
}

int directive_item(text_writer* w, int id)
{
    const write_directive* d = nullptr;
    for (const write_directive& row : directives)
        if (row.id == id) d = &row;
    int n = 0;
    if (read_count(d->needs_count, 1, &n)) return rc_message(RC_SYNTAX);
    switch (id) {
    case W_DUP:
        if (n < 0) return rc_message(RC_SYNTAX);
        w->repeat = (int)std::min<long long>((long long)w->repeat * n, INT_MAX);
        return 0;
    case W_CHAR:
        if (n < 0 || n > 255) return rc_message(RC_SYNTAX);
        return put(w, std::string(1, (char)n));
    case W_NEWLINE:
    case W_PAGE: {
        const int times = n < 0 ? 0 : n;
        const std::string unit = id == W_NEWLINE ? "\n" : "\f";
        std::string all;
        for (int i = 0; i < times; i++) all += unit;
        int rc = put(w, all);
        w->h->column = 0;
        return rc;
    }
    case W_TAB: return put_run(w, n, '\t');
    case W_SKIP: return put_run(w, n, ' ');
    case W_COLUMN: {
        // One item written repeat times: each time up to the column.
        const int times = w->repeat;
        w->repeat = 1;
        for (int i = 0; i < times; i++) {
            int rc = put_run(w, n - w->h->column - 1, ' ');
            if (rc) return rc;
        }
        return 0;
    }
    default: return rc_message(RC_SYNTAX);
    }
}

int write_text(file_handle* h)
{
    text_writer w{h, 1, ""};
    strcpy(w.fmt, DEFAULT_FMT);
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        int rc = 0;
        if (!t[0]) break;
        if (t[0] == '"') {
            rc = put(&w, quoted_text());
        } else if (strcmp(t, "(") == 0) {
            rc = expression_item(&w);
        } else if (t[0] == '%') {
            display_format f;
            if (fmt_parse_token(&g_tok, &f, w.fmt, sizeof w.fmt) < 0) {
                strcpy(w.fmt, DEFAULT_FMT);
                rc = rc_message(RC_SYNTAX);
            }
        } else if (t[0] == '_' && directive_of(t) != W_NONE) {
            rc = directive_item(&w, directive_of(t));
        } else {
            rc = rc_message(RC_SYNTAX);
        }
        if (rc) return rc;
    }
    return g_break.pending;
}

// ---- binary writing ----

// x cut to [lo, hi] (missing values and NaN above every cut-off), then truncated toward zero.
double cut(double x, double lo, double hi)
{
    if (!(x <= hi)) return hi;
    if (x < lo) return lo;
    return std::trunc(x);
}

// The bytes of a number under a numeric format, in the machine's order.
void number_bytes(const fh_binfmt& f, double x, unsigned char* b)
{
    if (f.kind == BF_REAL) {
        if (f.width == 4) {
            float v;
            mathf_double_to_float(x, &v);
            memcpy(b, &v, 4);
        } else {
            memcpy(b, &x, 8);
        }
        return;
    }
    if (f.kind == BF_STORAGE) {
        if (f.width == 1) {
            int8_t v = mathf_double_to_byte(x);
            memcpy(b, &v, 1);
        } else if (f.width == 2) {
            int16_t v = mathf_double_to_int(x);
            memcpy(b, &v, 2);
        } else {
            int32_t v = mathf_double_to_long(x);
            memcpy(b, &v, 4);
        }
        return;
    }
    if (f.kind == BF_SIGNED) {
        if (f.width == 1) {
            int8_t v = (int8_t)cut(x, -127, 127);
            memcpy(b, &v, 1);
        } else if (f.width == 2) {
            int16_t v = (int16_t)cut(x, -32767, 32767);
            memcpy(b, &v, 2);
        } else {
            int32_t v = (int32_t)cut(x, -2147483647.0, 2147483647.0);
            memcpy(b, &v, 4);
        }
        return;
    }
    if (f.width == 1) {
        uint8_t v = (uint8_t)cut(x, 0, 255);
        memcpy(b, &v, 1);
    } else if (f.width == 2) {
        uint16_t v = (uint16_t)cut(x, 0, 65535);
        memcpy(b, &v, 2);
    } else {
        uint32_t v = (uint32_t)cut(x, 0, 4294967295.0);
        memcpy(b, &v, 4);
    }
}

// One format-and-value pair, written repeat times.
int write_pair(file_handle* h, int repeat)
{
    fh_binfmt f;
    int rc = fh_parse_binfmt(&f);
    if (rc) return rc;
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    std::string bytes;
    if (f.kind == BF_STRING) {
        std::string text;
        if (t[0] == '"') {
            text = quoted_text();
        } else if (strcmp(t, "(") == 0) {
            bool is_string = false;
            double x;
            if ((rc = paren_value(&is_string, &x, &text))) return rc;
            if (!is_string) return rc_message(109);
        } else {
            return rc_message(RC_SYNTAX);
        }
        bytes = text.substr(0, (size_t)f.width);
        bytes.resize((size_t)f.width, '\0');
    } else {
        if (strcmp(t, "(") != 0) return rc_message(RC_SYNTAX);
        bool is_string = false;
        double x = 0;
        std::string text;
        if ((rc = paren_value(&is_string, &x, &text))) return rc;
        if (is_string) return rc_message(109);
        unsigned char b[8];
        number_bytes(f, x, b);
        if (fh_needs_swap(h)) fh_swap(b, f.width);
        bytes.assign(reinterpret_cast<const char*>(b), (size_t)f.width);
    }
    for (int i = 0; i < repeat; i++)
        if (fh_write_bytes(h, bytes.data(), (int64_t)bytes.size())) return fh_write_error(h);
    return 0;
}

int write_binary(file_handle* h)
{
    int repeat = 1;
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        int rc = 0;
        if (!t[0]) break;
        if (t[0] == '_' && directive_of(t) == W_DUP) {
            int n = 0;
            if (read_count(true, 1, &n) || n < 0) return rc_message(RC_SYNTAX);
            repeat = (int)std::min<long long>((long long)repeat * n, INT_MAX);
            continue;
        }
        if (t[0] != '%') return rc_message(RC_SYNTAX);
        if ((rc = write_pair(h, repeat))) return rc;
        repeat = 1;
    }
    return g_break.pending;
}

}  // namespace

int filecmd_write()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_check_writable(h, name))) return rc;
    return h->type == FH_TYPE_BINARY ? write_binary(h) : write_text(h);
}
