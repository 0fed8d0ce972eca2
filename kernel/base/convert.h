// Text and number conversion helpers.
#pragma once

// Storage-type codes of the dataset.
enum {
    ST_STR_MAX = 244, ST_BYTE = 251, ST_INT = 252, ST_LONG = 253, ST_FLOAT = 254, ST_DOUBLE = 255,
    ST_OLD_BYTE = 246  // 246-250: the numeric types with the single old missing value
};

// Codes of the integer-syntax checker and the integer converters.
enum {
    NUM_INT_OK = 0,        // optional blanks, an optional sign and digits, nothing else
    NUM_INT_TRAILING = 1,  // digits followed by other text
    NUM_INT_NONE = 2,      // no digit where the number should start
    NUM_INT_RANGE = 3      // (converters only) valid digits that do not fit the type
};

// false and *out set when text is a decimal number (exponent letter E, e, D or
// d), the hexadecimal floating form, or with missing_ok "." or ".a".."z";
// true (and *out untouched) when it is not a number.
bool str_to_double(const char* text, double* out, int missing_ok);
// 0 and *out, or the checker's code (NUM_INT_RANGE when it does not fit).
int str_to_int(const char* text, int* out);
int str_to_long(const char* text, long long* out);
// 0 and x truncated toward zero; 1 and the nearer limit when x lies outside
// the int range (NaN counts as above it, like the missing values).
int double_to_int_clamped(int* out, double x);
// 0 and the number truncated toward zero, 1 not a number, 2 outside the int range.
int str_to_int_range(const char* text, int* out);
// Storage-type word to its code, 0 for anything else.
int var_type_code(const char* name);
// Storage-type code to its word, in a shared buffer valid until the next call.
const char* type_name_text(int code);

// Number texts: NUM_INT_OK when the text is a valid integer, else
// NUM_INT_TRAILING or NUM_INT_NONE.
int num_check_integer(const char* text);
// The hexadecimal floating form ("1.0x+3ff", "-1.fffffffffffffX+3fe",
// "+0.0000000000000X-3ff"): true and the exact double when the text has it.
bool num_parse_hexfloat(const char* text, double* out);
// Formats a confidence level: "%6.2f" without trailing fraction zeros (95,
// 99.5, 95.05); a text of 34 characters or more becomes "00". out >= 34 bytes.
char* fmt_level(double value, char* out);
