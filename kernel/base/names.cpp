// Names, reserved words and number texts.
//
// A name has at most 32 characters, begins with a letter or an underscore
// and holds none of the special characters. Two lists of reserved words are
// kept: the syntax words that end a varlist, and the names that stand for
// built-in quantities or storage types. Number texts are checked for the
// integer and decimal shapes and for the hexadecimal floating form in which
// the system writes exact doubles.

#include "kernel/base/names.h"

#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/rc.h"

namespace {

constexpr char NAME_SPECIALS[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

const char* const SYNTAX_WORDS[] = {"with", "using", "if", "in", "%", "=", ","};

const char* const RESERVED_NAMES[] = {"_pred", "_b",       "_n",   "_N",   "float",
                                      "double", "int",     "long", "_uniform", "_coef",
                                      "_rc",   "_pi",      "byte"};

// Built-in class member names, compared exactly. "new" counts only for
// member variables.
const char* const CLS_BUILTIN_MEMBERS[] = {
    "Arrdropall", "Arrdropel", "Arrpop",   "Arrpush",    "Declare",   "Global",
    "Local",      "Super",     "_cls",     "array",      "arrnels",   "arrindexof",
    "classmv",    "classname", "copy",     "double",     "dynamicmv", "exit",
    "instancemv", "isa",       "isofclass", "new",       "objkey",    "objtype",
    "ref",        "ref_n",     "string",   "superclass", "uname"};

template <size_t N>
bool in_list(const char* const (&list)[N], const char* word) {
    for (const char* w : list)
        if (w[0] == word[0] && std::strcmp(w, word) == 0) return true;
    return false;
}

// The special characters as a table by byte value.
struct special_table {
    bool is[256] = {};
    constexpr special_table() {
        for (const char* p = NAME_SPECIALS; *p; p++) is[(unsigned char)*p] = true;
    }
};
constexpr special_table g_specials;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool name_valid(const char* text) {
    const size_t len = text ? std::strlen(text) : 0;
    bool ok = len > 0 && len <= NAME_MAX_LEN && (is_letter(text[0]) || text[0] == '_');
    for (size_t i = 0; ok && i < len; ++i)
        if (g_specials.is[(unsigned char)text[i]]) ok = false;
    return ok;
}

bool name_is_reserved_name(const char* text) { return in_list(RESERVED_NAMES, text); }

int name_reserved_rc(const char* text) {
    return in_list(RESERVED_NAMES, text) || in_list(SYNTAX_WORDS, text) ? RC_SYNTAX : 0;
}

int parse_is_integer(const char* text) { return num_check_integer(text); }

int str_decimal_shape(const char* text, int* exp_pos) {
    if (exp_pos) *exp_pos = -1;
    const char* s = text;
    while (*s == ' ') ++s;
    if (*s == '+' || *s == '-') ++s;
    int digits = 0;
    while (is_digit(*s)) ++s, ++digits;
    if (*s == '.') {
        ++s;
        while (is_digit(*s)) ++s, ++digits;
    }
    if (digits == 0) return NUM_SHAPE_NONE;
    if (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd') {
        if ((*s == 'D' || *s == 'd') && exp_pos) *exp_pos = (int)(s - text);
        ++s;
        if (*s == '+' || *s == '-') ++s;
        if (!is_digit(*s)) return NUM_SHAPE_TRAILING;
        while (is_digit(*s)) ++s;
    }
    return *s ? NUM_SHAPE_TRAILING : NUM_SHAPE_OK;
}

int str_number_form(const char* text, int* exp_pos) {
    if (str_decimal_shape(text, exp_pos) == NUM_SHAPE_OK) return 0;
    double ignored;
    return num_parse_hexfloat(text, &ignored) ? 1 : 2;
}

int str_hexfloat_to_double(const char* text, double* out) {
    return num_parse_hexfloat(text, out) ? 0 : RC_SYNTAX;
}

int hex_digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool cls_builtin_member(int is_member, const char* name) {
    for (const char* w : CLS_BUILTIN_MEMBERS) {
        if (w[0] != name[0] || std::strcmp(w, name) != 0) continue;
        return is_member || std::strcmp(w, "new") != 0;
    }
    return false;
}

int name_abbrev_match(const char* word, const char* name, int min)
{
    if (word[0] == '\0' || word[0] != name[0]) return 0;
    int i = 1;
    for (; word[i]; i++)
        if (name[i] == '\0' || word[i] != name[i]) return 0;
    return i >= min;
}

static inline char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

int name_abbrev_match_nocase(const char* word, const char* name, int min)
{
    if (word[0] == '\0' || ascii_lower(word[0]) != ascii_lower(name[0])) return 0;
    int i = 1;
    for (; word[i]; i++)
        if (name[i] == '\0' || ascii_lower(word[i]) != ascii_lower(name[i])) return 0;
    return i >= min;
}
