// Text and number conversion helpers: number texts to doubles and integers,
// storage-type names and codes, and appending to bounded command buffers.
//
// Number texts come in two notations. A decimal number may carry its exponent
// with E, e, D or d. The hexadecimal floating form is the one the system
// writes exact doubles in: "1." with 1-13 hexadecimal fraction digits, "X",
// a signed exponent of 1-3 hexadecimal digits (at most 3ff), for example
// "+1.8000000000000X+001" = 3; zero is written "0.0...0X-3ff".

#include "kernel/base/convert.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "kernel/base/missing.h"

namespace {

enum {
    HEX_FRAC_DIGITS = 13,  // fraction digits of the hexadecimal form (52 bits)
    HEX_EXP_DIGITS = 3,    // most exponent digits
    DOUBLE_BIAS = 1023     // exponent bias of a double
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Shape of a decimal number: 0 a whole number, 1 a number followed by other
// text or a bad exponent, 2 no digits. *exp_pos receives the exponent letter
// (null when there is none).
int decimal_shape(const char* text, const char** exp_pos) {
    *exp_pos = nullptr;
    const char* s = text;
    while (*s == ' ') ++s;
    if (*s == '+' || *s == '-') ++s;
    int digits = 0;
    while (is_digit(*s)) ++s, ++digits;
    if (*s == '.') {
        ++s;
        while (is_digit(*s)) ++s, ++digits;
    }
    if (digits == 0) return 2;
    if (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd') {
        *exp_pos = s++;
        if (*s == '+' || *s == '-') ++s;
        if (!is_digit(*s)) return 1;
        while (is_digit(*s)) ++s;
    }
    return *s ? 1 : 0;
}

// Decimal conversion in the C locale whatever locale the process runs in, so
// that the point is always the decimal separator.
// The exact short form: at most 15 significant digits and no exponent. Both
// the digits as an integer and the power of ten are exact doubles, so one
// correctly rounded division gives the same double as a full conversion.
bool decimal_value_short(const char* text, double* out) {
    static const double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    const char* s = text;
    while (*s == ' ') ++s;
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    int64_t m = 0;
    int digits = 0, scale = 0;
    for (; is_digit(*s); ++s) {
        if (++digits > 15) return false;
        m = m * 10 + (*s - '0');
    }
    if (*s == '.') {
        for (++s; is_digit(*s); ++s, ++scale) {
            if (++digits > 15) return false;
            m = m * 10 + (*s - '0');
        }
    }
    if (*s) return false;
    double v = (double)m / pow10[scale];
    *out = negative ? -v : v;
    return true;
}

double decimal_value(const char* text, const char* exp_pos) {
    double quick;
    if (!exp_pos && decimal_value_short(text, &quick)) return quick;
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    std::string copy;
    if (exp_pos && (*exp_pos == 'D' || *exp_pos == 'd')) {
        copy.assign(text);
        copy[exp_pos - text] = 'e';
        text = copy.c_str();
    }
    return c_locale ? strtod_l(text, nullptr, c_locale) : std::strtod(text, nullptr);
}

// Accumulates the digits of an integer text already checked by
// num_check_integer; false when its magnitude exceeds `limit`.
bool integer_magnitude(const char* text, bool* negative, unsigned long long limit,
                       unsigned long long* magnitude) {
    const char* s = text;
    while (*s == ' ') ++s;
    *negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    unsigned long long v = 0;
    for (; is_digit(*s); ++s) {
        const unsigned d = (unsigned)(*s - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    *magnitude = v;
    return true;
}

}  // namespace

int num_check_integer(const char* text) {
    const char* s = text;
    while (*s == ' ') ++s;
    if (*s == '+' || *s == '-') ++s;
    if (!is_digit(*s)) return NUM_INT_NONE;
    while (is_digit(*s)) ++s;
    return *s ? NUM_INT_TRAILING : NUM_INT_OK;
}

bool num_parse_hexfloat(const char* text, double* out) {
    const char* s = text;
    while (*s == ' ') ++s;
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;

    if (s[0] == '0') {
        // Zero: "0." and 1-13 zeros, then exactly X-3ff.
        if (s[1] != '.') return false;
        s += 2;
        int zeros = 0;
        while (*s == '0') ++s, ++zeros;
        if (zeros < 1 || zeros > HEX_FRAC_DIGITS) return false;
        if ((s[0] != 'X' && s[0] != 'x') || s[1] != '-' || s[2] != '3' ||
            (s[3] != 'f' && s[3] != 'F') || (s[4] != 'f' && s[4] != 'F') || s[5])
            return false;
        *out = negative ? -0.0 : 0.0;
        return true;
    }

    if (s[0] != '1' || s[1] != '.') return false;
    s += 2;
    uint64_t fraction = 0;
    int digits = 0;
    for (int v; (v = hex_value(*s)) >= 0; ++s) {
        if (++digits > HEX_FRAC_DIGITS) return false;
        fraction = fraction << 4 | (uint64_t)v;
    }
    if (digits == 0) return false;
    fraction <<= 4 * (HEX_FRAC_DIGITS - digits);  // missing digits are zeros

    if (*s != 'X' && *s != 'x') return false;
    ++s;
    if (*s != '+' && *s != '-') return false;
    const bool exp_negative = *s++ == '-';
    const char* exp_text = s;
    int exponent = 0;
    int exp_digits = 0;
    for (int v; (v = hex_value(*s)) >= 0; ++s) {
        if (++exp_digits > HEX_EXP_DIGITS) return false;
        exponent = exponent * 16 + v;
    }
    if (exp_digits == 0 || *s) return false;
    if (exp_digits == HEX_EXP_DIGITS && hex_value(exp_text[0]) > 3) return false;
    if (exp_negative) exponent = -exponent;

    // The digits are the 52 fraction bits and exponent + 1023 the exponent
    // field, so every double the system writes in this form reads back
    // exactly; an exponent of -3ff gives the subnormal with those fraction bits.
    uint64_t bits = (uint64_t)(exponent + DOUBLE_BIAS) << 52 | fraction;
    if (negative) bits |= (uint64_t)1 << 63;
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

bool str_to_double(const char* text, double* out, int missing_ok) {
    const char* exp_pos = nullptr;
    if (decimal_shape(text, &exp_pos) == 0) {
        *out = decimal_value(text, exp_pos);
        return false;
    }
    if (missing_ok && text[0] == '.') {
        if (text[1] == '\0') {
            *out = MISSING_DOT;
            return false;
        }
        if (text[1] >= 'a' && text[1] <= 'z' && text[2] == '\0') {
            *out = missing_ext(text[1]);
            return false;
        }
        return true;
    }
    return !num_parse_hexfloat(text, out);
}

int str_to_long(const char* text, long long* out) {
    const int rc = num_check_integer(text);
    if (rc) return rc;
    bool negative = false;
    unsigned long long m = 0;
    const unsigned long long limit = (unsigned long long)LLONG_MAX + 1;
    if (!integer_magnitude(text, &negative, limit, &m) || (!negative && m == limit))
        return NUM_INT_RANGE;
    *out = negative ? (long long)(0 - m) : (long long)m;
    return 0;
}

int str_to_int(const char* text, int* out) {
    long long v = 0;
    const int rc = str_to_long(text, &v);
    if (rc) return rc;
    if (v < INT_MIN || v > INT_MAX) return NUM_INT_RANGE;
    *out = (int)v;
    return 0;
}

int double_to_int_clamped(int* out, double x) {
    if (x < (double)INT_MIN) {
        *out = INT_MIN;
        return 1;
    }
    if (!(x <= (double)INT_MAX)) {  // also NaN
        *out = INT_MAX;
        return 1;
    }
    *out = (int)x;
    return 0;
}

int str_to_int_range(const char* text, int* out) {
    double x = 0;
    if (str_to_double(text, &x, 0)) return 1;
    if (x < (double)INT_MIN || x > (double)INT_MAX) return 2;
    *out = (int)x;
    return 0;
}

int var_type_code(const char* name) {
    static const struct { const char* word; int code; } numeric[] = {
        {"byte", ST_BYTE}, {"int", ST_INT}, {"long", ST_LONG},
        {"float", ST_FLOAT}, {"double", ST_DOUBLE}};
    for (const auto& t : numeric)
        if (std::strcmp(name, t.word) == 0) return t.code;
    if (std::strncmp(name, "str", 3) != 0) return 0;
    const char* s = name + 3;
    if (!*s) return 0;
    int width = 0;
    for (; *s; ++s) {
        if (!is_digit(*s)) return 0;
        width = width * 10 + (*s - '0');
        if (width > ST_STR_MAX) return 0;
    }
    return width >= 1 ? width : 0;
}

const char* type_name_text(int code) {
    static const char* const numeric[] = {"byte", "int", "long", "float", "double"};
    static char buf[16];
    if (code >= ST_BYTE && code <= ST_DOUBLE) return numeric[code - ST_BYTE];
    if (code >= ST_OLD_BYTE && code < ST_OLD_BYTE + 5) return numeric[code - ST_OLD_BYTE];
    std::snprintf(buf, sizeof buf, "str%d", code);
    return buf;
}

namespace {

enum { LEVEL_TEXT_MAX = 34 };  // fmt_level texts this long become "00"

}  // namespace

char* fmt_level(double value, char* out)
{
    char text[512];
    std::snprintf(text, sizeof text, "%6.2f", value);
    char* s = text;
    while (*s == ' ') ++s;
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
    if (std::strchr(s, '.')) {
        while (n > 0 && s[n - 1] == '0') s[--n] = '\0';
        if (n > 0 && s[n - 1] == '.') s[--n] = '\0';
    }
    if (n >= LEVEL_TEXT_MAX) std::strcpy(out, "00");
    else std::strcpy(out, s);
    return out;
}
