// Time-series operator texts: parsing an operator prefix into a record, the
// canonical text of a record, and operated names split into their parts.

#include "kernel/data/tsop_eval.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

tsop_state g_tsop = {0, 0, 1.0, 0};

void tsop_reset()
{
    g_tsop = tsop_state{0, 0, 1.0, 0};
}

namespace {

enum {
    HEX_FRACTION_MAX = 13,  // hexadecimal digits after the point
    HEX_EXPONENT_MAX = 3    // hexadecimal digits of the exponent
};

const char D_MAX_TEXT[] = "operator invalid:  D20 is maximum allowed difference";

bool quiet_now()
{
    return g_tsop.quiet || var_unchecked;
}

void error_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

int fail_invalid(const std::string& text)
{
    return quiet_now() ? RC_REFUSED_QUIETLY : rc_operator_invalid(text.c_str());
}

int fail_too_long()
{
    return quiet_now() ? RC_REFUSED_QUIETLY : rc_operator_too_long("");
}

int fail_d_max(const std::string& text)
{
    if (quiet_now()) return RC_REFUSED_QUIETLY;
    rc_print_prefix(text.c_str());
    error_line(D_MAX_TEXT);
    return RC_SYNTAX;
}

// Length of a hexadecimal floating number at p ([+-]d.hhhX[+-]hhh), 0 when
// none stands there; the caller checks the form exactly.
size_t hex_number_len(const char* p)
{
    size_t i = 0;
    if (p[i] == '+' || p[i] == '-') ++i;
    if (p[i] != '0' && p[i] != '1') return 0;
    if (p[++i] != '.') return 0;
    ++i;
    int digits = 0;
    while (digits < HEX_FRACTION_MAX && hex_digit_value((unsigned char)p[i]) >= 0) ++i, ++digits;
    if (digits == 0 || (p[i] != 'X' && p[i] != 'x')) return 0;
    ++i;
    if (p[i] != '+' && p[i] != '-') return 0;
    ++i;
    digits = 0;
    while (digits < HEX_EXPONENT_MAX && hex_digit_value((unsigned char)p[i]) >= 0) ++i, ++digits;
    return digits ? i : 0;
}

// Reads the count after an operator letter at s[*i] (1 when none is
// written): an optional minus sign and digits (dots between them ignored),
// or the hexadecimal floating form, rounded. false when it cannot be read or
// does not lie strictly inside the 32-bit integer range.
bool read_count(const std::string& s, size_t* i, long long* n)
{
    size_t j = *i;
    const size_t hex = hex_number_len(s.c_str() + j);
    if (hex) {
        const std::string sub = s.substr(j, hex);
        double x = 0;
        if (str_number_form(sub.c_str(), nullptr) != NUM_SHAPE_TRAILING ||
            str_hexfloat_to_double(sub.c_str(), &x))
            return false;
        x = std::round(x);
        if (!(x > (double)INT_MIN && x < (double)INT_MAX)) return false;
        *n = (long long)x;
        *i = j + hex;
        return true;
    }
    auto skip_dots = [&] {
        while (j < s.size() && s[j] == '.') ++j;
    };
    skip_dots();
    bool neg = false;
    if (j < s.size() && s[j] == '-') {
        neg = true;
        ++j;
        skip_dots();
    }
    long long v = 0;
    int digits = 0;
    while (j < s.size() && (std::isdigit((unsigned char)s[j]) || s[j] == '.')) {
        if (s[j] != '.') {
            if (v <= (long long)INT_MAX) v = v * 10 + (s[j] - '0');
            ++digits;
        }
        ++j;
    }
    if (digits == 0) {
        if (neg) return false;
        *n = 1;
        return true;
    }
    if (v >= (long long)INT_MAX) return false;
    *n = neg ? -v : v;
    *i = j;
    return true;
}

// Inserts a seasonal lag keeping the lags in ascending order.
void add_seasonal(tsop_rec* rec, int32_t s)
{
    int at = rec->nseas;
    while (at > 0 && rec->seas[at - 1] > s) {
        rec->seas[at] = rec->seas[at - 1];
        --at;
    }
    rec->seas[at] = s;
    ++rec->nseas;
}

char g_list_name[TSOP_OPNAME_BYTES];  // tsop_list_name

}  // namespace

bool tsop_rec_empty(const tsop_rec* rec)
{
    return !rec || (rec->lag == 0 && rec->diff == 0 && rec->nseas == 0);
}

int tsop_parse(tsop_rec* rec, const char* text)
{
    std::memset(rec, 0, sizeof *rec);
    // The text as the user sees it in messages: no dots, no blanks.
    std::string s, shown;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\t') continue;
        s += *p;
        if (*p != '.') shown += *p;
    }
    if (shown.empty()) return 0;

    long long lag = 0;
    size_t i = 0;
    while (i < s.size()) {
        const char letter = s[i++];
        if (letter == '.') continue;
        const char up = (char)std::toupper((unsigned char)letter);
        if (up == 'B' || up == 'I') return quiet_now() ? RC_REFUSED_QUIETLY : rc_message(RC_FV_NOT_ALLOWED);
        if (up == 'O') return quiet_now() ? RC_REFUSED_QUIETLY : rc_message(RC_OMIT_NOT_ALLOWED);
        if (up != 'L' && up != 'F' && up != 'D' && up != 'S') return fail_invalid(shown);
        long long n = 1;
        if (!read_count(s, &i, &n)) return fail_invalid(shown);
        switch (up) {
        case 'L':
        case 'F':
            lag += up == 'L' ? n : -n;
            if (lag <= (long long)INT_MIN || lag >= (long long)INT_MAX) return fail_invalid(shown);
            break;
        case 'D':
            if (n < 0) return fail_invalid(shown);
            if (n > TSOP_MAX_DIFF || rec->diff + n > TSOP_MAX_DIFF) return fail_d_max(shown);
            rec->diff += (int32_t)n;
            break;
        default:  // S
            if (n < 0) return fail_invalid(shown);
            if (rec->nseas >= PARSE_TS_SEAS) return fail_too_long();
            add_seasonal(rec, (int32_t)n);
            break;
        }
    }
    rec->lag = (int32_t)lag;
    if (std::strlen(tsop_text(rec, 0)) > TSOP_CANON_MAX) return fail_too_long();
    return 0;
}

const char* tsop_text(const tsop_rec* rec, int with_dot)
{
    static char buf[TSOP_NAME_BYTES * 2];
    std::string t;
    // A count of 1 is not written; S0 keeps its 0 so that the text reads back
    // as the same record.
    auto op = [&t](char letter, long long n, bool zero_shown) {
        t += letter;
        if (n > 1 || (zero_shown && n == 0)) t += std::to_string(n);
    };
    if (rec) {
        if (rec->lag > 0) op('L', rec->lag, false);
        if (rec->lag < 0) op('F', -(long long)rec->lag, false);
        if (rec->diff > 0) op('D', rec->diff, false);
        for (int i = 0; i < rec->nseas && i < PARSE_TS_SEAS; ++i) op('S', rec->seas[i], true);
    }
    if (with_dot && !t.empty()) t += '.';
    std::snprintf(buf, sizeof buf, "%s", t.c_str());
    return buf;
}

int tsop_split_name(const char* text, char* ops_out, char* name_out)
{
    ops_out[0] = '\0';
    name_out[0] = '\0';
    const char* dot = std::strrchr(text, '.');
    const char* name = dot ? dot + 1 : text;
    int rc = name_check(name, 1);
    if (rc) return rc;
    if (dot) {
        const std::string ops(text, (size_t)(dot - text));
        if (ops.size() >= TSOP_TEXT_BYTES) return rc_operator_too_long(ops.c_str());
        tsop_rec rec;
        rc = tsop_parse(&rec, ops.c_str());
        if (rc) return rc;
        std::snprintf(ops_out, TSOP_NAME_BYTES, "%s", tsop_text(&rec, 1));
    }
    std::snprintf(name_out, DS_NAME_BYTES, "%s", name);
    return 0;
}

const char* tsop_list_name(const parse_ctx* ctx, int index)
{
    g_list_name[0] = '\0';
    if (!ds_current || index < 0 || index >= ctx->nvars) return g_list_name;
    const parse_ts_slot* slot = ctx->ts_slots ? &ctx->ts_slots[index] : nullptr;
    const int v = slot && slot->rec ? slot->var : ctx->vars[index];
    if (v < 1 || v > ds_current->k) return g_list_name;
    std::snprintf(g_list_name, sizeof g_list_name, "%s%s", slot ? tsop_text(slot->rec, 1) : "",
                  ds_current->names[v - 1]);
    return g_list_name;
}
