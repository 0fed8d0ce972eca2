// _tokenget(): one step of the Vima-level tokenizer.
#include "vima/builtins/vb_tokenget.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Parse strings are compared on at most this many leading bytes; parse_at still returns the full
// length of the string.
constexpr size_t PARSE_CMP_MAX = 4;
constexpr int64_t EXP_DIGITS_MAX = 3;

// The settings and the text under test. Positions travel separately, so the helpers can probe any
// index without moving a shared state.
struct cursor {
    const vb_tokenizer* t;
    const char* s;
    int64_t len;
};

// strchr also finds the terminating zero of the set, so a zero byte has to be ruled out first.
bool in_set(const char* set, char c) { return c != '\0' && strchr(set, c) != nullptr; }

bool is_white(const cursor& c, int64_t i)
{
    const size_t nw = strlen(c.t->wchars);
    // False at the end of the text, which is also what stops the white-space loop in
    // vb_token_step.
    if (i >= c.len || nw == 0) return false;
    return nw == 1 ? c.s[i] == c.t->wchars[0] : in_set(c.t->wchars, c.s[i]);
}

bool is_delim(const cursor& c, int64_t i) { return i < c.len && in_set(c.t->dchars, c.s[i]); }

bool has(const cursor& c, int64_t i, const char* seq, size_t n)
{
    // The length test comes first so that memcmp does not read past the text.
    return i + (int64_t)n <= c.len && memcmp(c.s + i, seq, n) == 0;
}

// The first quote pair that opens at i, or null.
const char* quote_at(const cursor& c, int64_t i)
{
    for (int k = 0; k < c.t->nqchars; ++k) {
        const char* q = c.t->qchars[k];
        const size_t n = strlen(q);
        if (n == 0) continue;
        // A two-byte pair opens with one character, a longer entry with two. One-byte entries are
        // ignored.
        if (n == 2 ? (i < c.len && c.s[i] == q[0]) : (n >= 2 && has(c, i, q, 2))) return q;
    }
    return nullptr;
}

// Length of the quoted token that the pair q opens at i, or 0 when the pair
// is malformed or never closes.
int64_t quoted_length(const cursor& c, int64_t i, const char* q)
{
    const size_t n = strlen(q);
    if (n != 2 && n != 4) return 0;
    // The first half of the pair opens and the second half closes.
    const size_t w = n / 2;
    const char* open = q;
    const char* close = q + w;
    const bool same = memcmp(open, close, w) == 0;
    int depth = 1;
    for (int64_t k = i + (int64_t)w; k + (int64_t)w <= c.len;) {
        if (has(c, k, close, w)) {
            // Equal marks cannot nest, so the first one found closes. Different marks are counted:
            // with the pair (), the text (a(b)c)x gives length 7, since the inner closing mark
            // only brings depth back to 1.
            if (same || --depth == 0) return k + (int64_t)w - i;
            k += (int64_t)w;
        } else if (!same && has(c, k, open, w)) {
            ++depth;
            k += (int64_t)w;
        } else {
            ++k;
        }
    }
    // For an unclosed quote the 0 sends vb_token_step on to the parse strings and numbers at the
    // same position.
    return 0;
}

// Length of the parse string that begins at i, or 0.
int64_t parse_at(const cursor& c, int64_t i)
{
    for (int k = 0; k < c.t->npchars; ++k) {
        const char* p = c.t->pchars[k];
        const size_t n = strlen(p);
        if (n == 0) continue;
        const size_t cmp = n < PARSE_CMP_MAX ? n : PARSE_CMP_MAX;
        // The length is cut to what remains of the text, so the token cannot run past the end.
        if (has(c, i, p, cmp)) return (int64_t)n < c.len - i ? (int64_t)n : c.len - i;
    }
    return 0;
}

// A number counts only when the text ends or a delimiter follows, so 12ab is no number unless a is
// a delimiter.
bool ends_number(const cursor& c, int64_t i) { return i >= c.len || is_delim(c, i); }

int64_t digits(const cursor& c, int64_t i, bool hex)
{
    int64_t k = i;
    while (k < c.len && (hex ? isxdigit((unsigned char)c.s[k]) : isdigit((unsigned char)c.s[k]))) ++k;
    return k - i;
}

// Returns the length of an optional sign, ready to be added to a position.
int64_t sign(const cursor& c, int64_t i) { return i < c.len && (c.s[i] == '+' || c.s[i] == '-') ? 1 : 0; }

// Length of a decimal number at i, or 0. At least one digit is needed on either side of the point:
// 5. and .5 pass, a lone point does not. In 1.5e3 followed by a delimiter the mantissa ends at 3
// and the length is 5.
int64_t decimal_at(const cursor& c, int64_t i)
{
    int64_t k = i + sign(c, i);
    const int64_t d1 = digits(c, k, false);
    k += d1;
    int64_t d2 = 0;
    if (k < c.len && c.s[k] == '.') {
        d2 = digits(c, k + 1, false);
        k += 1 + d2;
    }
    if (d1 + d2 == 0) return 0;
    if (k < c.len && (c.s[k] == 'e' || c.s[k] == 'E')) {
        int64_t e = k + 1;
        e += sign(c, e);
        const int64_t nd = digits(c, e, false);
        const int64_t take = nd < EXP_DIGITS_MAX ? nd : EXP_DIGITS_MAX;
        // A fourth exponent digit makes this test fail unless that digit is itself a delimiter, so
        // 1e1234 is normally not taken as a number.
        if (take >= 1 && ends_number(c, e + take)) return e + take - i;
        // Without a valid exponent the mantissa can still stand alone if the e is itself a
        // delimiter.
        return is_delim(c, k) ? k - i : 0;
    }
    return ends_number(c, k) ? k - i : 0;
}

// Length of a hexadecimal number at i, or 0: an optional sign, 0 or 1, a point, hex digits, x, a
// required sign and one to three hex digits. 1.8x+3 has length 6, while 1.8x3 is rejected.
int64_t hex_at(const cursor& c, int64_t i)
{
    int64_t k = i + sign(c, i);
    if (k >= c.len || (c.s[k] != '0' && c.s[k] != '1')) return 0;
    if (++k >= c.len || c.s[k] != '.') return 0;
    const int64_t m = digits(c, ++k, true);
    if (m == 0) return 0;
    k += m;
    if (k >= c.len || (c.s[k] != 'x' && c.s[k] != 'X')) return 0;
    if (!sign(c, ++k)) return 0;
    const int64_t nd = digits(c, ++k, true);
    if (nd < 1 || nd > EXP_DIGITS_MAX) return 0;
    k += nd;
    return ends_number(c, k) ? k - i : 0;
}

int64_t number_at(const cursor& c, int64_t i)
{
    int64_t n = 0;
    if (c.t->nummode == TOKGET_BOTH) {
        // Decimal goes first. For 1.8x+3 it fails at the x and the hexadecimal form is tried, but
        // if x is a delimiter the decimal 1.8 wins.
        n = decimal_at(c, i);
        if (!n) n = hex_at(c, i);
    } else if (c.t->nummode == TOKGET_HEX) {
        n = hex_at(c, i);
    } else {
        n = decimal_at(c, i);
    }
    return n;
}

// Does a word stop before i: a delimiter that is white space or begins a
// quote or a parse string.
bool stops_word(const cursor& c, int64_t i)
{
    // A character outside dchars does not end a word, even where a parse string or quote begins.
    return is_delim(c, i) && (is_white(c, i) || quote_at(c, i) || parse_at(c, i));
}

}  // namespace

// Skips white space, then tries a quoted token, a parse string, a number and last a plain word;
// the first to give a length wins. Quotes and parse strings are tried only at a delimiter.
int64_t vb_token_step(const vb_tokenizer* t, const char* s, int64_t len, double offset, int64_t* at,
                      int64_t* n, bool* keep)
{
    const cursor c{t, s, len};
    // The bounds are settled before the cast, so a huge offset is not converted to an integer. A
    // fraction is cut off.
    int64_t pos = is_missing(offset) || offset >= (double)len ? len : offset < 0 ? 0 : (int64_t)offset;
    *keep = false;
    *n = 0;
    if (t->wchars[0] == '\0' && pos >= len) {
        *at = pos;
        *keep = true;
        return pos;
    }
    while (is_white(c, pos)) ++pos;
    *at = pos;
    // Only white space was left: the token is empty and the new offset is the end.
    if (pos >= len) return len;
    if (t->dchars[0] != '\0' && is_delim(c, pos)) {
        if (const char* q = quote_at(c, pos))
            if ((*n = quoted_length(c, pos, q)) > 0) return pos + *n;
        if ((*n = parse_at(c, pos)) > 0) return pos + *n;
    }
    if ((*n = number_at(c, pos)) > 0) return pos + *n;
    int64_t end = pos;
    while (end < len && !stops_word(c, end)) ++end;
    *n = end - pos;
    return end;
}

void vb_tokenget(int nargs)
{
    vb_enter("_tokenget()");
    // Arguments 1 to 7: string scalar, real scalar, string scalar, string
    // row, string row, string scalar, real scalar.
    static const int kind[7] = {VM_STRING, VM_REAL, VM_STRING, VM_STRING, VM_STRING, VM_STRING, VM_REAL};
    static const bool row[7] = {false, false, false, true, true, false, false};
    for (int k = 0; k < 7; ++k) {
        value_object* v = vb_arg(nargs, k);
        if (vb_need_value(v)) return;
        if (kind[k] == VM_STRING ? vb_need_string(v) : vb_need_real(v)) return;
        if (row[k] ? v->rows != 1 : (v->rows != 1 || v->cols != 1))
            return (void)vm_set_error(row[k] ? VM_E_ROWVEC : VM_E_SCALAR);
        // The code below works on the storage of the arguments directly, including the write to
        // the offset.
        if (vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
    }
    value_object* off = vb_arg(nargs, 1);
    auto text = [&](int k, int i) { return vm_str_text(vm_strings(vb_arg(nargs, k))[i]); };
    // These arrays hold pointers into the argument strings, and the tokenizer settings point into
    // the arrays, so both must live until the step is done.
    std::vector<const char*> p, q;
    for (int i = 0; i < vb_arg(nargs, 3)->cols; ++i) p.push_back(text(3, i));
    for (int i = 0; i < vb_arg(nargs, 4)->cols; ++i) q.push_back(text(4, i));
    const double mode = vm_reals(vb_arg(nargs, 6))[0];
    const int nummode = mode == 3 ? TOKGET_BOTH : mode == 2 ? TOKGET_HEX : TOKGET_DECIMAL;
    const vb_tokenizer t{text(2, 0), p.data(), (int)p.size(), q.data(), (int)q.size(), text(5, 0),
                         nummode};
    const char* s = text(0, 0);
    int64_t at, n;
    bool keep;
    // strlen ends the text at its first zero byte; anything behind it is not tokenized.
    const int64_t next = vb_token_step(&t, s, (int64_t)strlen(s), vm_reals(off)[0], &at, &n, &keep);
    value_object* out = vm_new_matrix(VM_STRING, 1, 1);
    if (!out) return;
    if (vm_string_set(out, 0, s + at, (int)n)) return vm_free_value(out);
    // The offset argument is updated in place, and only after the token was stored, so a failure
    // leaves the caller's position unchanged.
    if (!keep) vm_reals(off)[0] = (double)next;
    vb_return(nargs, out);
}
