// Function opcodes of the string family: length, search, case, trimming,
// substitution, words, wildcard matching, soundex codes, names, conversions
// between numbers and text, and the regular-expression functions.
//
// Arguments are laid last first, so the first source argument is on top of
// its stack. A number result replaces the string arguments (they are popped)
// and is pushed on the number stack; a string result takes the slot of the
// deepest string argument (the last one of the source call). Characters are
// bytes; only ASCII letters have case and only the blank counts as white space.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/expr/ops_numeric.h"
#include "kernel/expr/regex.h"
#include "kernel/expr/str_ops.h"
#include "kernel/base/convert.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/settings/settings.h"
#include "kernel/expr/expr_hooks.h"

namespace {

constexpr double M = MISSING_DOT;

// A concatenation or substitution stops growing a string at this length.
constexpr int GROW_MAX = EXPR_STR_MAX - 1;

// ---- stack access ----

// Source string argument i (0 the first) of the call.
char* sarg(expr_vm* vm, int i)
{
    return vm->str[vm->ssp - 1 - i];
}

double narg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

void pop_nums(expr_vm* vm, int k)
{
    vm->nsp -= k;
}

// Pops k strings and pushes the number r.
void num_result(expr_vm* vm, int k, double r)
{
    vm->ssp -= k;
    vm->num[vm->nsp++] = r;
}

// Copies text (cut to the longest string) into the slot of the deepest of the
// k string arguments and pops the others.
void str_result(expr_vm* vm, int k, const char* text)
{
    char* slot = vm->str[vm->ssp - k];
    size_t n = strnlen(text, EXPR_STR_MAX);
    memmove(slot, text, n);
    slot[n] = '\0';
    vm->ssp -= k - 1;
}

// Pushes text as a new string.
void str_push(expr_vm* vm, const char* text)
{
    vm->ssp++;
    str_result(vm, 1, text);
}

// ---- substrings and words ----

void substring(const char* s, double n1, double n2, char* out)
{
    out[0] = '\0';
    double len = (double)strlen(s);
    double a = is_missing(n1) ? 247 : mathf_trunc(n1);
    double c = is_missing(n2) || n2 > 246 ? 246 : mathf_trunc(n2);
    if (a < 0) {
        a += len + 1;
        if (a < 1) return;
    }
    if (a == 0 || a > len || c <= 0) return;
    size_t from = (size_t)a - 1;
    size_t take = (size_t)(c < len - from ? c : len - from);
    memcpy(out, s + from, take);
    out[take] = '\0';
}

// The blank-separated words of s: starts and lengths, their count.
int split_words(const char* s, const char** start, int* len, int cap)
{
    int k = 0;
    while (*s) {
        while (*s == ' ') s++;
        if (!*s) break;
        const char* w = s;
        while (*s && *s != ' ') s++;
        if (k < cap) {
            start[k] = w;
            len[k] = (int)(s - w);
        }
        k++;
    }
    return k;
}

void nth_word(const char* s, double n, char* out)
{
    out[0] = '\0';
    const char* start[EXPR_STR_SLOT];
    int len[EXPR_STR_SLOT];
    int count = split_words(s, start, len, EXPR_STR_SLOT);
    int32_t k = is_missing(n) ? 0 : mathf_double_to_long(n);
    if (k < 0) k += count + 1;
    if (k < 1 || k > count) return;
    memcpy(out, start[k - 1], (size_t)len[k - 1]);
    out[len[k - 1]] = '\0';
}

// subinstr() and subinword() of the expression language: once a replacement
// brings the text to GROW_MAX bytes or more the scan stops and the text is
// cut to GROW_MAX bytes. An empty search string gives the empty string.
void substitute(const char* s, const char* from, const char* to, double n, bool words,
                char* out)
{
    if (*from == '\0') {
        out[0] = '\0';
        return;
    }
    // The scan stops at the first replacement that brings the text to
    // GROW_MAX or more, so the text never holds more than the longer of s and
    // GROW_MAX bytes, and one replacement more.
    const size_t slen = strlen(s);
    std::string buf(std::max<size_t>(slen, GROW_MAX) + strlen(to) + 1, '\0');
    expr_substitute(s, from, to, n, words, GROW_MAX, buf.data());
    memcpy(out, buf.c_str(), strlen(buf.c_str()) + 1);
}

// ---- codes and names ----

// The display form of a name, which may carry time-series operators before a
// dot, abbreviated to width by the operator layer's rule.
void abbreviate(const char* s, double width, char* out)
{
    char text[EXPR_STR_SLOT];
    snprintf(text, sizeof text, "%s", s);
    expr_strtrim(text, true, true);
    if (text[0] == '\0' || is_missing(width)) {
        strcpy(out, text);
        return;
    }
    const int w = mathf_round_to_int(width);
    snprintf(out, EXPR_STR_SLOT, "%s", g_expr_hooks.tsop_abbrev ? g_expr_hooks.tsop_abbrev(text, w) : text);
}

// ---- numbers and text ----

double text_to_number(const char* s)
{
    char text[EXPR_STR_SLOT];
    snprintf(text, sizeof text, "%s", s);
    expr_strtrim(text, true, true);
    double x;
    if (str_to_double(text, &x, 1)) return M;
    return x - x == 0 || x >= M ? x : M;
}

// string(): the text of n by the format, cut to the longest string value.
void number_text(double n, const char* fmt, char* out)
{
    char buf[FMT_RESULT_BYTES];
    const char* p = expr_number_text(n, fmt, buf);
    size_t len = strnlen(p, GROW_MAX);
    memcpy(out, p, len);
    out[len] = '\0';
}

double in_range(const char* s, const char* a, const char* b)
{
    if (*s == '\0') return 0;
    if (*a == '\0' && *b == '\0') return 1;
    bool low = *a == '\0' || strcmp(a, s) <= 0;
    bool high = *b == '\0' || strcmp(s, b) <= 0;
    return low && high;
}

}  // namespace

int expr_ops_string(expr_vm* vm, int op, const int16_t** pc)
{
    char out[2 * EXPR_STR_SLOT];
    switch (op) {
    case 24: num_result(vm, 1, (double)strlen(sarg(vm, 0))); break;
    case 25: num_result(vm, 1, text_to_number(sarg(vm, 0))); break;
    case 27: num_result(vm, 2, expr_strpos(sarg(vm, 0), sarg(vm, 1))); break;
    case 244: num_result(vm, 2, expr_indexnot(sarg(vm, 0), sarg(vm, 1))); break;
    case 182: num_result(vm, 2, expr_strmatch(sarg(vm, 0), sarg(vm, 1))); break;
    case 214: {
        const char* start[1];
        int len[1];
        num_result(vm, 1, split_words(sarg(vm, 0), start, len, 0));
        break;
    }
    case 323: {
        int w = fmt_width(sarg(vm, 0));
        num_result(vm, 1, w < 0 ? M : w);
        break;
    }
    case 179: num_result(vm, 3, in_range(sarg(vm, 0), sarg(vm, 1), sarg(vm, 2))); break;
    case 181: {
        int k = *++*pc;
        double r = 0;
        for (int i = 1; i < k; i++)
            if (strcmp(sarg(vm, i), sarg(vm, 0)) == 0) r = 1;
        num_result(vm, k, r);
        break;
    }

    case 30: expr_strlower(sarg(vm, 0)); break;
    case 31: expr_strupper(sarg(vm, 0)); break;
    case 242: expr_strproper(sarg(vm, 0)); break;
    case 32: expr_strtrim(sarg(vm, 0), true, false); break;
    case 33: expr_strtrim(sarg(vm, 0), false, true); break;
    case 34: expr_strtrim(sarg(vm, 0), true, true); break;
    case 252: expr_stritrim(sarg(vm, 0)); break;
    case 175: expr_strreverse(sarg(vm, 0)); break;
    case 251:
        if (g_set.dp)
            for (char* p = sarg(vm, 0); *p; p++)
                if (*p == '.') *p = ',';
        break;
    case 364: case 365:
        expr_soundex(sarg(vm, 0), op == 365, out);
        str_result(vm, 1, out);
        break;

    case 29:
        substring(sarg(vm, 0), narg(vm, 0), narg(vm, 1), out);
        pop_nums(vm, 2);
        str_result(vm, 1, out);
        break;
    case 213:
        nth_word(sarg(vm, 0), narg(vm, 0), out);
        pop_nums(vm, 1);
        str_result(vm, 1, out);
        break;
    case 176: case 177:
        substitute(sarg(vm, 0), sarg(vm, 1), sarg(vm, 2), narg(vm, 0), op == 177, out);
        pop_nums(vm, 1);
        str_result(vm, 3, out);
        break;
    case 366: case 367:
        expr_strtoname(sarg(vm, 0), op == 366 ? narg(vm, 0) : 1, out);
        if (op == 366) pop_nums(vm, 1);
        str_result(vm, 1, out);
        break;
    case 183:
        abbreviate(sarg(vm, 0), narg(vm, 0), out);
        pop_nums(vm, 1);
        str_result(vm, 1, out);
        break;
    case 202: case 203:
        expr_plural(out, narg(vm, 0), sarg(vm, 0), op == 203 ? sarg(vm, 1) : nullptr);
        pop_nums(vm, 1);
        str_result(vm, op == 203 ? 2 : 1, out);
        break;

    case 205: {
        double n = narg(vm, 0);
        pop_nums(vm, 1);
        out[0] = '\0';
        if (!is_missing(n) && n >= 1 && n < 256) {
            out[0] = (char)(int)mathf_trunc(n);
            out[1] = '\0';
        }
        str_push(vm, out);
        break;
    }
    case 28: {
        int k = *++*pc;
        double n = narg(vm, 0);
        pop_nums(vm, 1);
        if (k == 1) {
            number_text(n, "%9.0g", out);
            str_push(vm, out);
            break;
        }
        out[0] = '\0';
        if (fmt_parse(sarg(vm, 0), FMT_MODE_NUMERIC, nullptr) == 0) number_text(n, sarg(vm, 0), out);
        str_result(vm, 1, out);
        break;
    }

    case 245: num_result(vm, 2, expr_regex(sarg(vm, 0), sarg(vm, 1), nullptr, -100) == 1); break;
    case 246: {
        char subject[EXPR_STR_SLOT];
        strcpy(subject, sarg(vm, 0));
        expr_regex(subject, sarg(vm, 1), sarg(vm, 2), EXPR_STR_SLOT);
        str_result(vm, 3, subject);
        break;
    }
    case 247: {
        double n = narg(vm, 0);
        pop_nums(vm, 1);
        out[0] = '\0';
        expr_regex(out, nullptr, nullptr, -n);
        str_push(vm, out);
        break;
    }

    case 194: {
        double v = narg(vm, 0), i = narg(vm, 1);
        pop_nums(vm, 2);
        vm->num[vm->nsp++] = g_expr_hooks.serset_value ? g_expr_hooks.serset_value(v, i) : M;
        break;
    }
    case 195: {
        double v = narg(vm, 0), i = narg(vm, 1);
        pop_nums(vm, 2);
        out[0] = '\0';
        if (g_expr_hooks.serset_string) g_expr_hooks.serset_string(v, i, out);
        str_push(vm, out);
        break;
    }

    default: return EXPR_OP_UNKNOWN;
    }
    return EXPR_OP_DONE;
}
