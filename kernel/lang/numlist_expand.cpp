// Numlists: the real and integer readers and the expansion of a numlist into
// a text of numbers (the `numlist` command is in numlist_cmd.cpp).
//
// Grammar, element by element: a number, optionally followed by a range
// a(d)b or a[d]b (step d), a/b (step 1), or a:b / a to b (the step is the
// difference to the element before); elements may be separated by commas.

#include "kernel/lang/numlist_expand.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

enum {
    FMT_WIDTH = 15,             // values are laid out as by the display format %15.0g
};

// The older integer form: blanks or commas between elements, each a whole
// number 1..2000 or a range a-b with a <= b.
int read_old_ints(const char* text, int* values, int* out_count) {
    int n = 0;
    const char* s = text;
    for (;;) {
        while (*s == ' ' || *s == ',') ++s;
        if (!*s) break;
        long a = 0, b = 0;
        char* end;
        if (*s < '0' || *s > '9') return RC_SYNTAX;
        a = std::strtol(s, &end, 10);
        s = end;
        b = a;
        if (*s == '-') {
            ++s;
            if (*s < '0' || *s > '9') return RC_SYNTAX;
            b = std::strtol(s, &end, 10);
            s = end;
        }
        if (*s && *s != ' ' && *s != ',') return RC_SYNTAX;
        if (a < 1 || b > NUMLIST_INTS_MAX || b < a) return RC_SYNTAX;
        for (long v = a; v <= b; ++v) {
            if (n >= NUMLIST_INTS_MAX) return RC_SYNTAX;
            values[n++] = (int)v;
        }
    }
    *out_count = n;
    return 0;
}

// ---- laying out a value as %15.0g ----
// The best fit of the display format (digits that fit the width, no leading
// zero before the point), falling back to the scientific form; missing values
// show as ".", ".a" ... ".z".

// The text of a value as the display format %15.0g shows it, without blanks.
void format_value(double x, char* out) {
    if (x == 0) x = 0;  // no negative zero
    if (is_missing(x)) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        const int code = (int)((bits >> 40) & 0xff);
        const bool low = (bits & ((uint64_t(1) << 40) - 1)) != 0;
        if (code == 0) std::strcpy(out, ".");
        else if (code > 26) std::strcpy(out, ".z_");
        else std::snprintf(out, 8, ".%c%s", 'a' + code - 1, low ? "_" : "");
        return;
    }
    fmt_g_best(x, FMT_WIDTH, out, 40);
}

}  // namespace


int numlist_ints(const char* text, int* values, tok_state* tok, int* out_count) {
    *out_count = 0;
    if (std::strchr(text, '-')) {
        const int rc = read_old_ints(text, values, out_count);
        return rc ? rc_message(rc) : 0;
    }
    tok_state saved;
    tok_save(tok, &saved);
    tok_begin(tok, text);
    const int n = numlist_ints_core(tok, values, 0, NUMLIST_INTS_MAX,
                                    NUMLIST_LO_INCL | NUMLIST_HI_INCL, 1, NUMLIST_INTS_MAX,
                                    nullptr);
    tok_restore(tok, &saved);
    if (n < 0) return rc_message(-n);
    *out_count = n;
    return 0;
}

int numlist_expand(int max_count, tok_state* tok, const char* text, const char* macro_name,
                   int min_count, int flags, double lo, double hi) {
    const int limit = mem_macro_limit();
    double* values = (double*)mem_alloc(sizeof(double) * (size_t)std::max(max_count, 1));
    char* out = (char*)mem_alloc((size_t)limit);
    if (!values || !out) {
        if (values) mem_free(values);
        if (out) mem_free(out);
        return RC_OS_MEMORY;
    }
    int rc = 0;
    const int n = numlist_reals(values, min_count, max_count, lo, hi, text, nullptr, flags, tok);
    if (n < 0) rc = -n;
    int len = 0;
    out[0] = '\0';
    for (int i = 0; !rc && i < n; ++i) {
        char item[64];
        format_value(values[i], item);
        const int ilen = (int)std::strlen(item);
        if (len + (i ? 1 : 0) + ilen >= limit) {
            rc = RC_NUMLIST_INVALID;
            break;
        }
        if (i) out[len++] = ' ';
        std::memcpy(out + len, item, (size_t)ilen + 1);
        len += ilen;
    }
    if (!rc) {
        if (macro_name && *macro_name) rc = macro_set(macro_name, out);
        else rc = res_set_r_macro("numlist", out, RES_VISIBLE);
    }
    mem_free(values);
    mem_free(out);
    return rc;
}
