// Number formatting: the layout of %e, %f and %g numbers (best fit,
// significant digits, scientific and fixed forms), thousands separators, the
// decimal comma, justification, missing values, the hexadecimal forms, value
// labels in place of numbers, and the small format helpers that go with them.
#include "kernel/output/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/output/out_hooks.h"
#include "platform/cp1252.h"

char fmt_result_buffer[FMT_RESULT_BYTES];

namespace {

// Room for any number laid out in the working width (the widened fixed form
// and the scientific fall-back may pass it by a few columns).
enum { NUM_TEXT = 96 };

// The fields read from a numeric format text.
struct num_layout {
    int justification;     // -1 left, 1 right
    int width;             // working width, at most FMT_WORK_WIDTH
    int decimals;          // working decimals
    int extra;             // columns beyond the working width, added as blanks
    char type;             // 'e', 'f', 'g' (any other letter lays out as 'e')
    char separators;       // 'c' or ' '
    bool exchange;         // '.' and ',' are exchanged in the result
    bool decimal_comma;    // the format was written with ','
    bool leading_zero;     // zero padding (type f without c only)
};

// |x| as 19 significant decimal digits: 0.d1 d2 ... x 10^e.
struct decimal_value {
    char d[FMT_DIGITS + 1];  // the digits, no point
    int e;                   // the decimal exponent (1 for zero)
    bool negative;           // x < 0
};

int read_int(const char** p)
{
    int v = 0;
    while (**p >= '0' && **p <= '9') {
        if (v < 100000) v = v * 10 + (**p - '0');
        ++*p;
    }
    return v;
}

// The tolerant reader of a numeric format that fmt_parse has accepted.
num_layout read_layout(const char* fmt)
{
    num_layout L{};
    L.justification = 1;
    L.separators = ' ';
    const char* p = fmt + 1;
    if (*p == '-') {
        L.justification = -1;
        p++;
    } else if (*p == '~') {
        p++;
    }
    if (*p == '0') L.leading_zero = true;
    L.width = read_int(&p);
    if (*p == ',') L.decimal_comma = true;
    if (*p == '.' || *p == ',') p++;
    L.decimals = read_int(&p);
    L.type = *p;
    if (*p && p[1] == 'c') L.separators = 'c';
    if (L.type != 'f' || L.separators == 'c') L.leading_zero = false;
    // a width no valid format has (a format that was never checked) is held
    // to the widest one, so the text always fits the result buffer
    L.width = std::min(L.width, (int)FMT_WIDTH_MAX);
    if (L.width > FMT_WORK_WIDTH) {
        L.extra = L.width - FMT_WORK_WIDTH;
        L.width = FMT_WORK_WIDTH;
    }
    if (L.decimals > L.width) L.decimals = 0;
    L.exchange = L.decimal_comma || g_set.dp;
    return L;
}

// 10^k for k = 0..22 as 128-bit integers.
struct pow10_table {
    unsigned __int128 p[23];
    constexpr pow10_table() : p{}
    {
        p[0] = 1;
        for (int k = 1; k < 23; k++) p[k] = p[k - 1] * 10;
    }
};
constexpr pow10_table kPow10;

unsigned __int128 pow10_u128(int k) { return kPow10.p[k]; }

// |x| = m * 2^q rounded to 19 significant digits, taking the decimal exponent
// e (10^(e-1) <= |x| < 10^e): D = round(|x| * 10^(19-e)), ties to even as the
// library conversion rounds. The product fits 128 bits for -3 <= e <= 19.
unsigned __int128 scaled_digits(uint64_t m, int q, int e)
{
    const unsigned __int128 n = (unsigned __int128)m * pow10_u128(19 - e);
    if (q >= 0) return n << q;
    const int s = -q;
    const unsigned __int128 mask = ((unsigned __int128)1 << s) - 1;
    const unsigned __int128 rem = n & mask;
    const unsigned __int128 half = (unsigned __int128)1 << (s - 1);
    unsigned __int128 d = n >> s;
    if (rem > half || (rem == half && (d & 1))) ++d;
    return d;
}

// The exactly rounded 19 digits of |x| by integer arithmetic for
// 1e-4 <= |x| < 1e19, the range ordinary data lives in, as one integer
// 10^18 <= digits < 10^19 with the decimal exponent; false outside it.
bool exact_digits_u64(double ax, uint64_t* digits, int* exponent)
{
    if (!(ax >= 1e-4 && ax < 1e19)) return false;
    uint64_t bits;
    memcpy(&bits, &ax, 8);
    const int be = (int)(bits >> 52) & 0x7FF;  // a normal number: mantissa with its hidden bit
    const uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const int q = be - 1075;
    // 2^(be-1023) <= ax < 2^(be-1022): floor((be - 1023) log10 2) + 1 is e or
    // one below it (78913 / 2^18 is log10 2 rounded down).
    int e = ((be - 1023) * 78913 >> 18) + 1;
    if (e < -3) e = -3;
    if (e > 19) e = 19;
    constexpr uint64_t lo = 1000000000000000000ULL;  // 10^18
    unsigned __int128 d = 0;
    for (int tries = 0; tries < 3; tries++) {
        d = scaled_digits(m, q, e);
        if (d >= 10 * lo) {
            if (e >= 19) return false;
            ++e;
        } else if (d < lo) {
            if (e <= -3) return false;
            --e;
        } else {
            break;
        }
    }
    if (d < lo || d >= 10 * lo) return false;
    *digits = (uint64_t)d;
    *exponent = e;
    return true;
}

// The same 19 digits as characters.
bool decimal_digits_exact(double ax, decimal_value* v)
{
    uint64_t digits;
    int e;
    if (!exact_digits_u64(ax, &digits, &e)) return false;
    for (int i = FMT_DIGITS - 1; i >= 0; i--) {
        v->d[i] = (char)('0' + digits % 10);
        digits /= 10;
    }
    v->d[FMT_DIGITS] = '\0';
    v->e = e;
    return true;
}

void decimal_digits(double x, decimal_value* v)
{
    v->negative = x < 0;
    if (x == 0) {
        memset(v->d, '0', FMT_DIGITS);
        v->d[FMT_DIGITS] = '\0';
        v->e = 1;
        return;
    }
    if (decimal_digits_exact(std::fabs(x), v)) return;
    // The exactly rounded scientific form, as printf's "%.18e" writes it but
    // several times faster.
    char t[64];
    const auto r = std::to_chars(t, t + sizeof t - 1, std::fabs(x), std::chars_format::scientific,
                                 FMT_DIGITS - 1);
    *r.ptr = '\0';
    v->d[0] = t[0];
    memcpy(v->d + 1, t + 2, FMT_DIGITS - 1);
    v->d[FMT_DIGITS] = '\0';
    v->e = atoi(strchr(t, 'e') + 1) + 1;
}

// Keeps n significant digits: a next digit of 5 or more adds one to the kept
// digits; a carry out of the first digit gives 1 and raises the exponent.
void round_digits(decimal_value* v, int n)
{
    if (n >= FMT_DIGITS) return;
    if (n < 1) n = 1;
    const bool up = v->d[n] >= '5';
    for (int i = n; i < FMT_DIGITS; i++) v->d[i] = '0';
    if (!up) return;
    int i = n - 1;
    while (i >= 0 && v->d[i] == '9') v->d[i--] = '0';
    if (i >= 0) {
        v->d[i]++;
    } else {
        v->d[0] = '1';
        v->e++;
    }
}

// Puts `digits` with a separator before every group of three counted from the
// right into out; returns the length.
int group_thousands(const char* digits, int n, char* out, char sep)
{
    int k = 0;
    for (int i = 0; i < n; i++) {
        if (i > 0 && (n - i) % 3 == 0) out[k++] = sep;
        out[k++] = digits[i];
    }
    out[k] = '\0';
    return k;
}

// Writes body (the number without blanks or, for right justification, with
// its sign column already in front) into out justified in w columns.
void justify(char* out, const char* body, int w, int justification)
{
    int len = (int)strlen(body);
    int pad = std::max(0, w - len);
    if (justification < 0) {
        memcpy(out, body, (size_t)len);
        memset(out + len, ' ', (size_t)pad);
    } else {
        memset(out, ' ', (size_t)pad);
        memcpy(out + pad, body, (size_t)len);
    }
    out[len + pad] = '\0';
}

// The best fit of %w.0g; false when the number does not fit the width.
bool best_fit(double x, int w, bool separators, int justification, char* out)
{
    decimal_value v;
    decimal_digits(x, &v);
    const int lz = std::max(0, -v.e);
    int n = w - 2 - lz;
    if (separators && v.e > 3) n -= (v.e - 1) / 3;
    if (n < 1) return false;
    if (n < std::max(2, w - 6)) return false;
    if (v.e > n) return false;
    round_digits(&v, n);
    const int e = v.e;
    if (e > n) return false;

    // Widths above 21 take more digits than the 19 held: the rest are zeros
    // (1e20 has 21 integer digits).
    char digits[NUM_TEXT];
    memcpy(digits, v.d, FMT_DIGITS);
    memset(digits + FMT_DIGITS, '0', sizeof digits - FMT_DIGITS);
    const int int_digits = std::max(0, e);
    char int_part[64];
    int int_len = int_digits;
    memcpy(int_part, digits, (size_t)int_digits);
    int_part[int_digits] = '\0';
    if (separators && e > 3) {
        char grouped[64];
        int g = group_thousands(digits, int_digits, grouped, ',');
        if (g <= w - 1) {
            memcpy(int_part, grouped, (size_t)g + 1);
            int_len = g;
        }
    }
    int frac_end = std::min(n, (int)FMT_DIGITS);
    while (frac_end > int_digits && v.d[frac_end - 1] == '0') frac_end--;
    const int frac_len = std::max(0, frac_end - int_digits);
    const int zeros = std::max(0, -e);
    const int len = 1 + int_len + (frac_len ? 1 + zeros + frac_len : 0);
    if (len > w) return false;

    char body[NUM_TEXT];
    char* p = body;
    if (v.negative) *p++ = '-';
    else if (justification > 0) *p++ = ' ';
    memcpy(p, int_part, (size_t)int_len);
    p += int_len;
    if (frac_len) {
        *p++ = '.';
        memset(p, '0', (size_t)zeros);
        p += zeros;
        memcpy(p, v.d + int_digits, (size_t)frac_len);
        p += frac_len;
    }
    *p = '\0';
    justify(out, body, w, justification);
    return true;
}

// The scientific form in max(w, 8) columns: d digits after the point when
// 1 <= d and d is below what the field holds, else as many as it holds.
void scientific(double x, int w, int d, int justification, char* out)
{
    decimal_value v;
    decimal_digits(x, &v);
    const int field = std::max(w, 8);
    const bool three = v.e > 100 || v.e < -98;
    int after = field - (three ? 8 : 7);
    if (d >= 1 && d < after) after = d;
    if (after < 0) after = 0;
    round_digits(&v, after + 1);
    const int ex = v.e - 1;

    char body[NUM_TEXT];
    char* p = body;
    if (v.negative) *p++ = '-';
    else if (justification > 0) *p++ = ' ';
    *p++ = v.d[0];
    *p++ = '.';
    for (int i = 1; i <= after; i++) *p++ = i < FMT_DIGITS ? v.d[i] : '0';
    snprintf(p, 16, "e%c%02d", ex < 0 ? '-' : '+', std::abs(ex));
    justify(out, body, field, justification);
}

// Inserts thousands separators into the integer digits of a laid-out number
// (blanks around it allowed); false, with out unchanged, when the result would
// not fit in `room` characters.
bool separate_thousands(const char* text, int room, char* out)
{
    const char* s = text;
    while (*s == ' ') s++;
    const char* e = s + strlen(s);
    while (e > s && e[-1] == ' ') e--;
    const char* digits = s;
    if (*digits == '-') digits++;
    int n = 0;
    while (digits + n < e && digits[n] >= '0' && digits[n] <= '9') n++;
    char grouped[NUM_TEXT];
    int g = group_thousands(digits, n, grouped, ',');
    int len = (int)(digits - s) + g + (int)(e - (digits + n));
    if (len > room || len >= NUM_TEXT) return false;
    char* p = out;
    memcpy(p, s, (size_t)(digits - s));
    p += digits - s;
    memcpy(p, grouped, (size_t)g);
    p += g;
    memcpy(p, digits + n, (size_t)(e - (digits + n)));
    p += e - (digits + n);
    *p = '\0';
    return true;
}

// The significant-digit form of %w.dg with d >= 1.
void significant(double x, const num_layout& L, char* out)
{
    const int w = std::max(L.width, 4);
    const int d = std::clamp(L.decimals, 2, w - 2);
    decimal_value v;
    decimal_digits(x, &v);
    const int e = v.e;
    const bool three = e > 100 || e < -98;

    int fixed_cols = 0;  // 0: scientific
    if (e > 0) {
        if (e > w - 2) fixed_cols = 0;
        else if (e > d) fixed_cols = e + 2;
        else fixed_cols = std::min(d + 2, w);
    } else if (d > w - 6) {
        if (d + 2 - e <= w) fixed_cols = d + 2 - e;
        else if (e >= -6) fixed_cols = w;
    } else if (e > -5 && d + 2 - e <= w) {
        fixed_cols = d + 2 - e;
    }

    char text[NUM_TEXT];
    if (fixed_cols) {
        if (!best_fit(x, fixed_cols, false, L.justification, text))
            scientific(x, fixed_cols, 0, L.justification, text);
        if (L.separators == 'c' && (int)strlen(text) < w) {
            char sep[NUM_TEXT];
            int room = (L.justification > 0 && x >= 0) ? w - 1 : w;
            if (separate_thousands(text, room, sep)) {
                // A right-justified positive number keeps its sign column.
                const int sign_col = (L.justification > 0 && x >= 0) ? 1 : 0;
                text[0] = ' ';
                fmt_copy_bounded(text + sign_col, sep, NUM_TEXT - 1);
            }
        }
    } else {
        int field = d + (three ? 7 : 6);
        scientific(x, field <= w ? field : w, 0, L.justification, text);
    }
    // Padding to w; a left-justified text already carries its own trailing blanks.
    char core[NUM_TEXT];
    fmt_copy_bounded(core, text, sizeof core);
    if (L.justification < 0) {
        char* end = core + strlen(core);
        while (end > core && end[-1] == ' ') *--end = '\0';
    }
    justify(out, core, w, L.justification);
}

// The fixed form %w.df.
void fixed_form(double x, const num_layout& L, char* out)
{
    int w = L.width;
    const int d = L.decimals;
    decimal_value v;
    decimal_digits(x, &v);
    if (v.e > 0) {
        const int allowance = (x >= 0 ? 1 : 0) + (d == 0 ? 1 : 0);
        if (v.e > w - d - 2 + allowance) {
            const int needed = v.e + d + 2 - allowance;
            if (needed > 8) {
                scientific(x, L.width, d, L.justification, out);
                return;
            }
            w = needed;
        }
    }
    char text[NUM_TEXT * 2];
    if (L.leading_zero) {
        snprintf(text, sizeof text, "%0*.*f", w, d, x);
    } else {
        snprintf(text, sizeof text, "%*.*f", w, d, x);
        if (L.separators == 'c') {
            char sep[NUM_TEXT];
            if (separate_thousands(text, w, sep)) justify(text, sep, w, 1);
        }
        if (L.justification < 0) {
            const char* s = text;
            while (*s == ' ') s++;
            char body[NUM_TEXT * 2];
            fmt_copy_bounded(body, s, sizeof body);
            justify(text, body, w, -1);
        }
    }
    fmt_copy_bounded(out, text, NUM_TEXT);
}

// The hexadecimal forms %21x, %16H, %16L, %8H and %8L; false for other formats.
bool hex_form(const char* fmt, double x, char* out)
{
    if (strncmp(fmt + 1, "21x", 3) == 0) {
        uint64_t b;
        memcpy(&b, &x, sizeof b);
        const int biased = (int)((b >> 52) & 0x7FF);
        const unsigned long long mant = b & ((1ULL << 52) - 1);
        const int ex = biased == 0 ? -1023 : biased - 1023;
        snprintf(out, FMT_RESULT_BYTES, "%c%d.%013llxX%c%03x", (b >> 63) ? '-' : '+',
                 biased == 0 ? 0 : 1, mant, ex < 0 ? '-' : '+', (unsigned)std::abs(ex));
        return true;
    }
    const bool high = strcmp(fmt + 1, "16H") == 0 || strcmp(fmt + 1, "8H") == 0;
    const bool low = strcmp(fmt + 1, "16L") == 0 || strcmp(fmt + 1, "8L") == 0;
    if (!high && !low) return false;
    unsigned char bytes[8];
    int n;
    if (fmt[1] == '1') {
        memcpy(bytes, &x, 8);
        n = 8;
    } else {
        float f = (float)x;
        memcpy(bytes, &f, 4);
        n = 4;
    }
    char* p = out;
    for (int i = 0; i < n; i++) {
        // Memory order on this little-endian machine: byte 0 is the least significant.
        const unsigned char c = high ? bytes[n - 1 - i] : bytes[i];
        p += snprintf(p, 3, "%02x", c);
    }
    *p = '\0';
    return true;
}

// ".", ".a" .. ".z" (with "_" for stray low bits, ".z_" beyond z).
void missing_text(double x, char* out)
{
    if (!std::isfinite(x) && !(x > 0)) {
        strcpy(out, ".");
        return;
    }
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    const int code = (int)((b >> 40) & 0xFF);
    const bool low = (b & ((1ULL << 40) - 1)) != 0;
    if (code == 0) strcpy(out, ".");
    else if (code > 26) strcpy(out, ".z_");
    else snprintf(out, 8, ".%c%s", 'a' + code - 1, low ? "_" : "");
}

bool is_date_format(const char* fmt)
{
    char c = fmt[1];
    if (c == '-' || c == '~') c = fmt[2];
    return c == 'd' || c == 't';
}

void exchange_points(char* s)
{
    for (; *s; s++) {
        if (*s == '.') *s = ',';
        else if (*s == ',') *s = '.';
    }
}

// Writes text into out by a string format built from fmt: padded to the
// format's width in characters (a UTF-8 character is one), left-justified for a
// negative width.
void put_in_string_format(const char* fmt, const char* text, char* out)
{
    char sf[24];
    fmt_string_format(fmt, sf);
    const int w = atoi(sf + 1);
    const int cols = (int)cp1252_text_length(text, strlen(text));
    const int pad = std::abs(w) > cols ? std::abs(w) - cols : 0;
    if (w < 0) snprintf(out, FMT_RESULT_BYTES, "%s%*s", text, pad, "");
    else snprintf(out, FMT_RESULT_BYTES, "%*s%s", pad, "", text);
}

}  // namespace

char* fmt_number_text(const char* fmt, double x, char* out)
{
    if (!fmt || fmt[0] != '%') fmt = "%9.0g";
    if (x == 0) x = 0.0;  // a negative zero prints as zero
    if (hex_form(fmt, x, out)) return out;
    if (!(x < MISSING_DOT) || !std::isfinite(x)) {
        char t[8];
        missing_text(x, t);
        put_in_string_format(fmt, t, out);
        return out;
    }
    if (is_date_format(fmt)) {
        date_format_t(x, fmt, out);
        return out;
    }

    const num_layout L = read_layout(fmt);
    char text[NUM_TEXT * 2];
    if (L.type == 'f') {
        fixed_form(x, L, text);
    } else if (L.type == 'g' && L.decimals == 0) {
        if (!best_fit(x, L.width, L.separators == 'c', L.justification, text) &&
            !(L.separators == 'c' && best_fit(x, L.width, false, L.justification, text)))
            scientific(x, L.width, 0, L.justification, text);
    } else if (L.type == 'g') {
        significant(x, L, text);
    } else {
        scientific(x, L.width, L.decimals, L.justification, text);
    }
    if (L.exchange) exchange_points(text);
    if (L.extra > 0) {
        const int len = (int)strlen(text);
        justify(out, text, len + L.extra, L.justification);
    } else {
        fmt_copy_bounded(out, text, FMT_RESULT_BYTES);
    }
    return out;
}

// Whole numbers below 2^53 in magnitude are exact doubles; the best fit of
// %w.0g shows one of d digits as its plain digits whenever d <= w - 2 (the
// working width is at most FMT_WORK_WIDTH), so such values skip the general
// layout. Returns false when the value is not one of them.
static bool g_best_integer(double x, int width, char* out, int cap)
{
    const int w = std::min(width, (int)FMT_WORK_WIDTH);
    if (w < 4 || cap <= 0 || !(x > -9007199254740992.0 && x < 9007199254740992.0)) return false;
    const long long v = (long long)x;
    if ((double)v != x) return false;
    unsigned long long u = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    // At 18 columns and more every such value (16 digits at most) shows as
    // its digits: they are written in place when the room is there.
    if (w >= 18 && cap >= 24) {
        int k = 0;
        if (v < 0) out[k++] = '-';
        char* end = std::to_chars(out + k, out + k + 20, u).ptr;
        *end = '\0';
        return true;
    }
    char digits[24];
    const int n = (int)(std::to_chars(digits, digits + sizeof digits, u).ptr - digits);
    if (n > w - 2) return false;
    int k = 0;
    if (v < 0 && k < cap - 1) out[k++] = '-';
    const int m = std::min(n, cap - 1 - k);
    memcpy(out + k, digits, (size_t)m);
    k += m;
    out[k] = '\0';
    return true;
}

namespace {

// v / 10^k for 1 <= k <= 18, each by a constant divisor, which the compiler
// makes a multiplication instead of a division.
inline uint64_t div_pow10(uint64_t v, int k)
{
    switch (k) {
    case 1: return v / 10ULL;
    case 2: return v / 100ULL;
    case 3: return v / 1000ULL;
    case 4: return v / 10000ULL;
    case 5: return v / 100000ULL;
    case 6: return v / 1000000ULL;
    case 7: return v / 10000000ULL;
    case 8: return v / 100000000ULL;
    case 9: return v / 1000000000ULL;
    case 10: return v / 10000000000ULL;
    case 11: return v / 100000000000ULL;
    case 12: return v / 1000000000000ULL;
    case 13: return v / 10000000000000ULL;
    case 14: return v / 100000000000000ULL;
    case 15: return v / 1000000000000000ULL;
    case 16: return v / 10000000000000000ULL;
    case 17: return v / 100000000000000000ULL;
    default: return v / 1000000000000000000ULL;
    }
}

// 10^k for k = 0..22: every one is an exact double.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The doubles nearest to 10^-1 .. 10^-4; each lies above its power, so a
// double is below the power exactly when it is below this neighbour.
constexpr double kPow10Negative[] = {1e-1, 1e-2, 1e-3, 1e-4};

// The decimal exponent e of |x| (10^(e-1) <= ax < 10^e) for
// 1e-4 <= ax < 1e19, found by comparing with powers of ten.
inline int decimal_exponent(double ax)
{
    uint64_t bits;
    memcpy(&bits, &ax, 8);
    const int be = (int)(bits >> 52) & 0x7FF;
    // floor(log10 2^(be-1023)) + 1 is e or one below it.
    int e = ((be - 1023) * 78913 >> 18) + 1;
    auto power = [](int k) { return k >= 0 ? kPow10Double[k] : kPow10Negative[-k - 1]; };
    if (ax >= power(e)) ++e;
    else if (e > -3 && ax < power(e - 1)) --e;
    return e;
}

// The n significant digits (n <= 15) of |x| rounded half up from its 19
// digits, as the integer *q (10^(n-1) <= *q <= 10^n) with the decimal
// exponent e: |x| is scaled by an exact power of ten in one correctly
// rounded step, whose error bound is checked against the distance from the
// rounding point; false where that cannot decide the rounding and the exact
// 19 digits must.
inline bool scaled_round(double ax, int e, int n, uint64_t* q)
{
    const int k = n - e;
    if (k < -22 || k > 22) return false;
    const double y = k >= 0 ? ax * kPow10Double[k] : ax / kPow10Double[-k];
    const double q0 = std::floor(y);
    const double f = y - q0;
    // y is within half a unit in its last place of |x| 10^k, and the 19
    // digits are within half a unit in their last of |x|: a fraction within
    // both bounds (doubled) of the half, an exact tie included, is left to
    // the exact digits, whose rounding there is half up.
    const double margin = y * 0x1p-52 + kPow10Double[n] * 1e-19;
    if (std::fabs(f - 0.5) <= margin) return false;
    *q = (uint64_t)q0 + (f > 0.5 ? 1 : 0);
    return true;
}

// The m decimal digits of q (10^(m-1) <= q < 10^m) at d, two at a time from
// the end.
inline void put_digits(char* d, uint64_t q, int m)
{
    static const char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int i = m;
    while (i >= 2) {
        const unsigned r = (unsigned)(q % 100);
        q /= 100;
        i -= 2;
        memcpy(d + i, pairs + 2 * r, 2);
    }
    if (i) d[0] = (char)('0' + q);
}

// best_fit of %-w.0g without the layout work, where the digits come by
// integer or scaled arithmetic: the same rounding of the 19 digits to the n
// that fit (half up on the 19 digits), the same trailing zeros dropped, the
// same refusals; the digits are kept as one integer instead of characters.
// Up to 15 digits come from the scaled value wherever its rounding is
// certain, the rest from the exact 19 digits. -2 when x is outside the range
// of the exact digits (the caller takes best_fit), -1 when the number does
// not fit.
int g_fit_integer_digits(double x, int w, char* out)
{
    const double ax = std::fabs(x);
    if (!(ax >= 1e-4 && ax < 1e19)) return -2;
    int e = decimal_exponent(ax);
    int lz = std::max(0, -e);
    int n = w - 2 - lz;
    if (n < 1 || n < std::max(2, w - 6) || e > n) return -1;
    int m = FMT_DIGITS;
    uint64_t q;
    if (!(n <= 15 && scaled_round(ax, e, n, &q))) {
        uint64_t digits;
        if (!exact_digits_u64(ax, &digits, &e)) return -2;
        lz = std::max(0, -e);
        n = w - 2 - lz;
        if (n < 1 || n < std::max(2, w - 6) || e > n) return -1;
        q = digits;
        if (n < FMT_DIGITS) {
            const uint64_t unit = (uint64_t)kPow10.p[FMT_DIGITS - n];
            q = div_pow10(digits, FMT_DIGITS - n);
            if (digits - q * unit >= unit / 2) ++q;
        }
    }
    if (n < FMT_DIGITS) {
        // Rounded to n significant digits; a carry out of the first digit
        // gives 1 and raises the exponent.
        m = n;
        if (q == (uint64_t)kPow10.p[n]) {
            q = (uint64_t)kPow10.p[n - 1];
            e++;
        }
        if (e > n) return -1;
    }
    char d[FMT_DIGITS + 1];
    put_digits(d, q, m);  // exactly m digits: q >= 10^(m-1)
    const int int_digits = std::max(0, e);
    int frac_end = m;
    while (frac_end > int_digits && d[frac_end - 1] == '0') frac_end--;
    const int frac_len = std::max(0, frac_end - int_digits);
    const int zeros = std::max(0, -e);
    if (1 + int_digits + (frac_len ? 1 + zeros + frac_len : 0) > w) return -1;
    // The pieces are a few characters each: copied by hand.
    char* p = out;
    if (x < 0) *p++ = '-';
    for (int i = 0; i < int_digits; i++) *p++ = d[i];
    if (frac_len) {
        *p++ = '.';
        for (int i = 0; i < zeros; i++) *p++ = '0';
        for (int i = int_digits; i < frac_end; i++) *p++ = d[i];
    }
    *p = '\0';
    return (int)(p - out);
}

}  // namespace

int fmt_g_fit_trimmed(double x, int w, char* out)
{
    if (w < 1 || w > FMT_WORK_WIDTH || !(x < MISSING_DOT) || !std::isfinite(x) || g_set.dp) return -1;
    if (x == 0) x = 0.0;  // a negative zero prints as zero
    if (g_best_integer(x, w, out, FMT_RESULT_BYTES)) return (int)strlen(out);
    const int fast = g_fit_integer_digits(x, w, out);
    if (fast != -2) return fast;
    // Left-justified the fit is the same and the text has no sign column.
    char text[NUM_TEXT * 2];
    if (!best_fit(x, w, false, -1, text)) return -1;
    int n = (int)strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    memcpy(out, text, (size_t)n);
    out[n] = '\0';
    return n;
}

char* fmt_format_number(const char* fmt, double x)
{
    return fmt_number_text(fmt, x, fmt_result_buffer);
}

int fmt_print_number(const char* fmt, double x)
{
    return out_print_text(fmt_format_number(fmt, x));
}

char* fmt_number_to_buffer(const char* fmt, double x, char* buf)
{
    return fmt_number_to_buffer_n(fmt, x, buf, FMT_RESULT_BYTES);
}

char* fmt_number_to_buffer_n(const char* fmt, double x, char* buf, int size)
{
    char saved[FMT_RESULT_BYTES];
    memcpy(saved, fmt_result_buffer, sizeof saved);
    fmt_copy_bounded(buf, fmt_format_number(fmt, x), size);
    memcpy(fmt_result_buffer, saved, sizeof saved);
    return buf;
}


char* fmt_number_labeled(double x, vlab_block* label, const char* fmt)
{
    if (!label || !g_out_hooks.fmt_label_text) return fmt_format_number(fmt, x);
    int cut = FMT_LABEL_MAX;
    if (fmt && fmt[0] == '%') {
        const int w = atoi(fmt + 1);
        if (w >= 1 && w < cut) cut = w;
    }
    char text[FMT_LABEL_MAX + 1];
    if (!g_out_hooks.fmt_label_text(label, text, sizeof text, x)) return fmt_format_number(fmt, x);
    fmt_cut_to_chars(text, cut);
    put_in_string_format(fmt ? fmt : "", text, fmt_result_buffer);
    return fmt_result_buffer;
}

void fmt_cut_to_chars(char* text, int chars)
{
    const size_t n = strlen(text);
    text[cp1252_text_offset(text, n, (size_t)(chars < 0 ? 0 : chars))] = '\0';
}

int fmt_text_cols(const char* text)
{
    return (int)cp1252_text_length(text, strlen(text));
}

char* fmt_number_for_gui(double x, const char* fmt, vlab_block* label, char* buf)
{
    char saved[FMT_RESULT_BYTES];
    memcpy(saved, fmt_result_buffer, sizeof saved);
    fmt_copy_bounded(buf, fmt_number_labeled(x, label, fmt), FMT_RESULT_BYTES);
    memcpy(fmt_result_buffer, saved, sizeof saved);
    return buf;
}

void fmt_insert_commas(char* text, int width)
{
    const int len = (int)strlen(text);
    if (len == 0 || len >= FMT_COMMAS_MAX || width >= FMT_COMMAS_MAX) return;
    if (width < len + (len - 1) / 3) return;
    char t[FMT_COMMAS_MAX];
    const char* s = text;
    while (*s == ' ') s++;
    fmt_copy_bounded(t, s, sizeof t);
    char* end = t + strlen(t);
    while (end > t && end[-1] == ' ') *--end = '\0';
    const char* digits = t;
    bool negative = false;
    if (*digits == '-') {
        negative = true;
        digits++;
        while (*digits == ' ') digits++;
    }
    const int n = (int)strlen(digits);
    bool all_digits = n > 0;
    for (int i = 0; i < n; i++)
        if (digits[i] < '0' || digits[i] > '9') all_digits = false;
    const char sep = g_set.dp ? '.' : ',';
    char r[FMT_COMMAS_MAX + 8];
    char* p = r;
    if (negative) *p++ = '-';
    for (int i = 0; i < n; i++) {
        const int left = n - i;  // digits from here to the end
        if (all_digits && i > 0 && (left == 3 || left == 6 || left == 9)) *p++ = sep;
        *p++ = digits[i];
    }
    *p = '\0';
    const int rlen = (int)strlen(r);
    if (rlen > width) return;
    memset(text, ' ', (size_t)(width - rlen));
    memcpy(text + width - rlen, r, (size_t)rlen + 1);
}

void fmt_set_width(int width, char* fmt)
{
    if (width > FMT_WIDTH_MAX) width = FMT_WIDTH_MAX;
    if (!fmt || fmt[0] != '%') return;
    const char* p = fmt + 1;
    if (*p == '-') p++;
    if (*p < '0' || *p > '9') return;
    const int old = read_int(&p);
    if (*p != '.' && *p != ',') return;
    const char point = *p++;
    if (*p < '0' || *p > '9') return;
    const int d = read_int(&p);
    const char type = *p;
    if (type != 'e' && type != 'f' && type != 'g') return;
    const bool separators = p[1] == 'c';
    if (old >= width) return;
    snprintf(fmt, FMT_TEXT_BYTES, "%%%d%c%d%c%s", width, point, d, type, separators ? "c" : "");
}

char fmt_copy_bounded(char* dst, const char* src, int n)
{
    if (n <= 0) return src ? *src : '\0';
    int i = 0;
    for (; i < n - 1 && src[i]; i++) dst[i] = src[i];
    dst[i] = '\0';
    return src[i];
}

char* fmt_g_best(double x, int width, char* out, int cap)
{
    width = std::clamp(width, 1, (int)FMT_WIDTH_MAX);
    if (g_best_integer(x, width, out, cap)) return out;
    char fmt[16];
    snprintf(fmt, sizeof fmt, "%%%d.0g", std::clamp(width, 1, (int)FMT_WIDTH_MAX));
    char text[FMT_RESULT_BYTES];
    fmt_number_to_buffer(fmt, x, text);
    fmt_copy_bounded(out, fmt_trim_spaces(text), cap);
    return out;
}
