// Numlists: the real and integer readers, over a token stream the caller
// gives (the expansion into a text and the numlist command are in
// kernel/lang/numlist_expand.cpp and numlist_cmd.cpp).
//
// Grammar, element by element: a number, optionally followed by a range
// a(d)b or a[d]b (step d), a/b (step 1), or a:b / a to b (the step is the
// difference to the element before); elements may be separated by commas.

#include "kernel/base/numlist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"

namespace {

const double SNAP_TOL = 1e-14;  // relative tolerance of the range snapping

bool has_stop(const char* token, const char* stop_chars) {
    return stop_chars && *stop_chars && std::strpbrk(token, stop_chars) != nullptr;
}

bool is_word(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

// ---- the real reader ----

// Flags, bounds and output of one real read.
struct real_read {
    double* values;  // output array
    int count;       // values stored
    int max_count;   // room in values
    int flags;       // NUMLIST_* flags
    double lo, hi;   // bounds
};

bool ascending(int flags) { return (flags & NUMLIST_ASCENDING) != 0; }
bool descending(int flags) { return !ascending(flags) && (flags & NUMLIST_DESCENDING); }

bool out_of_bounds(const real_read& r, double v) {
    if ((r.flags & NUMLIST_LO_INCL) && !(v >= r.lo)) return true;
    if ((r.flags & NUMLIST_LO_EXCL) && !(v > r.lo)) return true;
    if ((r.flags & NUMLIST_HI_INCL) && !(v <= r.hi)) return true;
    if ((r.flags & NUMLIST_HI_EXCL) && !(v < r.hi)) return true;
    return false;
}

int store(real_read& r, double v) {
    if (r.count >= r.max_count) return RC_NUMLIST_TOO_MANY;
    if ((r.flags & NUMLIST_INTEGER) && v != std::floor(v)) return RC_NUMLIST_NONINTEGER;
    r.values[r.count++] = v;
    return 0;
}

// The value after prev in a range from a towards b with step d, snapped to a
// whole number or to b when rounding drift put it just beside one.
double next_in_range(double prev, double a, double b, double d) {
    const double v = prev + d;
    const double k = (v - a) / d;
    const double k2 = (std::round(v) - a) / d;
    if (std::fabs(k) < MISSING_DOT && std::fabs(k2) < MISSING_DOT &&
        std::fabs(k2 - k) / (std::fabs(k) + 1) < SNAP_TOL)
        return std::round(v);
    const double g = std::fabs((b - a) / d);
    if (g < MISSING_DOT && std::fabs(std::round(g) - g) / (g + 1) <= SNAP_TOL &&
        std::fabs(v - b) < 0.5 * std::fabs(d))
        return b;
    return v;
}

int fill_range(real_read& r, double a, double b, double d) {
    if (a == b) return store(r, a);
    if (d == 0) return RC_NUMLIST_INVALID;
    const bool down = b < a;
    d = down ? -std::fabs(d) : std::fabs(d);
    double v = a;
    while (down ? v >= b : v <= b) {
        const int rc = store(r, v);
        if (rc) return rc;
        // A step too small to move the value repeats it until the list is full (123).
        v = next_in_range(v, a, b, d);
    }
    return 0;
}

// Reads one number token: 0 and *v, or RC_NUMLIST_INVALID.
int read_real(tok_state* tok, double* v) {
    const char* t = tok_next(tok, PARSE_SEP_WORD);
    if (t[0] == '\0' || t[0] == '"' || str_to_double(t, v, 1)) return RC_NUMLIST_INVALID;
    return 0;
}

// Checks the end of a range against the bounds and the requested order.
int check_range_end(const real_read& r, double a, double b) {
    if (out_of_bounds(r, b)) return RC_NUMLIST_RANGE;
    if (ascending(r.flags) && b < a) return RC_NUMLIST_ORDER;
    if (descending(r.flags) && b > a) return RC_NUMLIST_ORDER;
    return 0;
}

int read_reals(real_read& r, tok_state* tok, const char* stop_chars) {
    bool have_prev = false;
    double prev = 0;  // the last value stored
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_WORD);
        if (t[0] == '\0' || has_stop(t, stop_chars)) break;
        double a;
        if (t[0] == '"' || str_to_double(t, &a, 1)) return RC_NUMLIST_INVALID;
        if (is_missing(a) && !(r.flags & NUMLIST_MISSING_OK)) return RC_NUMLIST_MISSING;
        if (have_prev && ascending(r.flags) && !(a > prev)) return RC_NUMLIST_ORDER;
        if (have_prev && descending(r.flags) && !(a < prev)) return RC_NUMLIST_ORDER;
        if (out_of_bounds(r, a)) return RC_NUMLIST_RANGE;

        t = tok_next(tok, PARSE_SEP_WORD);
        int rc = 0;
        if (is_word(t, "(") || is_word(t, "[")) {
            const char* close = t[0] == '(' ? ")" : "]";
            double d, b;
            if (read_real(tok, &d) || !is_word(tok_next(tok, PARSE_SEP_WORD), close) ||
                read_real(tok, &b))
                return RC_NUMLIST_INVALID;
            if (is_missing(a) || is_missing(d) || is_missing(b)) return RC_NUMLIST_INVALID;
            rc = check_range_end(r, a, b);
            if (!rc) rc = fill_range(r, a, b, d);
        } else if (is_word(t, "/")) {
            double b;
            if (read_real(tok, &b) || is_missing(a) || is_missing(b)) return RC_NUMLIST_INVALID;
            rc = check_range_end(r, a, b);
            if (!rc) rc = fill_range(r, a, b, 1);
        } else if (is_word(t, ":") || is_word(t, "to")) {
            double b;
            if (read_real(tok, &b) || is_missing(a) || is_missing(b) || b == a || !have_prev)
                return RC_NUMLIST_INVALID;
            rc = check_range_end(r, a, b);
            if (rc) return rc;
            const double d = a - prev;
            if (d == 0 || (d > 0) != (b > a)) return RC_NUMLIST_INVALID;
            rc = fill_range(r, a, b, d);
        } else {
            tok_unget(tok);
            rc = store(r, a);
        }
        if (rc) return rc;
        have_prev = true;
        prev = r.values[r.count - 1];

        if (!is_word(tok_next(tok, PARSE_SEP_WORD), ",")) tok_unget(tok);
    }
    return 0;
}

// ---- the integer reader ----

struct int_read {
    int* values;    // output array
    int count;      // values stored
    int max_count;  // room in values
    int flags;      // NUMLIST_* flags (order and inclusive bounds)
    int lo, hi;     // bounds
};

int read_int_token(const char* t, long long* v) {
    if (parse_is_integer(t) != NUM_SHAPE_OK || str_to_long(t, v)) return RC_NUMLIST_INVALID;
    if (*v < INT_MIN || *v > INT_MAX) return RC_NUMLIST_INVALID;
    return 0;
}

bool int_out_of_bounds(const int_read& r, long long v) {
    return ((r.flags & NUMLIST_LO_INCL) && v < r.lo) || ((r.flags & NUMLIST_HI_INCL) && v > r.hi);
}

int int_fill(int_read& r, long long a, long long b, long long d) {
    if (d == 0) return RC_NUMLIST_INVALID;
    d = b < a ? -std::llabs(d) : std::llabs(d);
    for (long long v = a; d > 0 ? v <= b : v >= b; v += d) {
        if (r.count >= r.max_count) return RC_NUMLIST_TOO_MANY;
        r.values[r.count++] = (int)v;
    }
    return 0;
}

int int_check_end(const int_read& r, long long a, long long b) {
    if (int_out_of_bounds(r, b)) return RC_NUMLIST_RANGE;
    if (ascending(r.flags) && b < a) return RC_NUMLIST_ORDER;
    if (descending(r.flags) && b > a) return RC_NUMLIST_ORDER;
    return 0;
}

int read_ints(int_read& r, tok_state* tok, const char* stop_chars) {
    bool have_prev = false;
    long long prev = 0;
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_WORD);
        if (t[0] == '\0') break;
        if (has_stop(t, stop_chars)) {
            tok_unget(tok);
            break;
        }
        long long a, b, d;
        if (read_int_token(t, &a)) return RC_NUMLIST_INVALID;
        if (have_prev && ascending(r.flags) && !(a > prev)) return RC_NUMLIST_ORDER;
        if (have_prev && descending(r.flags) && !(a < prev)) return RC_NUMLIST_ORDER;
        if (int_out_of_bounds(r, a)) return RC_NUMLIST_RANGE;

        t = tok_next(tok, PARSE_SEP_WORD);
        int rc = 0;
        if (is_word(t, "(") || is_word(t, "[")) {
            const char* close = t[0] == '(' ? ")" : "]";
            if (read_int_token(tok_next(tok, PARSE_SEP_WORD), &d) ||
                !is_word(tok_next(tok, PARSE_SEP_WORD), close) ||
                read_int_token(tok_next(tok, PARSE_SEP_WORD), &b))
                return RC_NUMLIST_INVALID;
            rc = int_check_end(r, a, b);
            if (!rc) rc = int_fill(r, a, b, d);
        } else if (is_word(t, "/")) {
            if (read_int_token(tok_next(tok, PARSE_SEP_WORD), &b)) return RC_NUMLIST_INVALID;
            rc = int_check_end(r, a, b);
            if (!rc) rc = int_fill(r, a, b, 1);
        } else if (is_word(t, ":") || is_word(t, "to")) {
            if (read_int_token(tok_next(tok, PARSE_SEP_WORD), &b) || b == a || !have_prev)
                return RC_NUMLIST_INVALID;
            rc = int_check_end(r, a, b);
            if (rc) return rc;
            d = a - prev;
            if ((d > 0) != (b > a)) return RC_NUMLIST_INVALID;
            rc = int_fill(r, a, b, d);
        } else {
            tok_unget(tok);
            if (r.count >= r.max_count) return RC_NUMLIST_TOO_MANY;
            r.values[r.count++] = (int)a;
        }
        if (rc) return rc;
        have_prev = true;
        prev = r.values[r.count - 1];

        if (!is_word(tok_next(tok, PARSE_SEP_WORD), ",")) tok_unget(tok);
    }
    return 0;
}


}  // namespace

int numlist_reals(double* values, int min_count, int max_count, double lo, double hi,
                  const char* text, const char* stop_chars, int flags, tok_state* tok) {
    tok_state saved;
    tok_save(tok, &saved);
    tok_begin(tok, text);
    real_read r{values, 0, max_count, flags, lo, hi};
    int rc = read_reals(r, tok, stop_chars);
    tok_restore(tok, &saved);
    if (rc) return -rc;
    if (r.count < min_count) return -RC_NUMLIST_TOO_FEW;
    if (r.count > max_count) return -RC_NUMLIST_TOO_MANY;
    if (flags & NUMLIST_SORT) std::sort(values, values + r.count);
    return r.count;
}

int numlist_ints_core(tok_state* tok, int* values, int min_count, int max_count, int flags,
                      int lo, int hi, const char* stop_chars) {
    int_read r{values, 0, max_count, flags, lo, hi};
    const int rc = read_ints(r, tok, stop_chars);
    if (rc) return -rc;
    if (r.count < min_count) return -RC_NUMLIST_TOO_FEW;
    if (flags & NUMLIST_SORT) std::sort(values, values + r.count);
    return r.count;
}
