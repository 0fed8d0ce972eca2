// Time-series operator texts: parsing an operator prefix into a record, its
// canonical text, operated varlist elements, operated names and their
// display forms.

#include "kernel/lang/tsop.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings.h"

tsop_state g_tsop = {0, 0, 1.0, 0};

void tsop_reset()
{
    g_tsop = tsop_state{0, 0, 1.0, 0};
}

namespace {

enum {
    HEX_FRACTION_MAX = 13,  // hexadecimal digits after the point
    HEX_EXPONENT_MAX = 3,   // hexadecimal digits of the exponent
    ABBREV_OPS_MAX = 18,    // an unparsed operator part of 20 or more is cut to this, then "."
    ABBREV_NAME_MIN = 5,    // fewest characters var_name_abbrev works with
    ABBREV_WIDTH_MIN = 8    // width that a narrow request is raised to
};

const char TOO_MANY_RECS[] = "too many time-series operators";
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

bool same_rec(const tsop_rec& a, const tsop_rec& b)
{
    if (a.lag != b.lag || a.diff != b.diff || a.nseas != b.nseas) return false;
    for (int i = 0; i < a.nseas; ++i)
        if (a.seas[i] != b.seas[i]) return false;
    return true;
}

// The context's record equal to rec, added when new; null after the
// message when the table is full.
tsop_rec* share_rec(parse_ctx* ctx, const tsop_rec& rec)
{
    for (int i = 0; i < ctx->ts_nrecs; ++i)
        if (same_rec(ctx->ts_recs[i], rec)) return &ctx->ts_recs[i];
    if (ctx->ts_nrecs >= TSOP_MAX_RECS) {
        error_line(TOO_MANY_RECS);
        return nullptr;
    }
    tsop_rec* slot = &ctx->ts_recs[ctx->ts_nrecs++];
    *slot = rec;
    return slot;
}

// Appends one listed variable with its record (or none) to ctx's list.
int append_var(parse_ctx* ctx, int var, tsop_rec* rec)
{
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    const int cap = maxvar < ctx->list_cap ? maxvar : ctx->list_cap;
    if (ctx->nvars + 1 >= cap) return rc_message(RC_TOO_MANY_VARS);
    ctx->vars[ctx->nvars] = var;
    ctx->ts_slots[ctx->nvars].rec = rec;
    ctx->ts_slots[ctx->nvars].var = var;
    ++ctx->nvars;
    return 0;
}

// The element that begins with token t and goes on at p over balanced
// parentheses up to a blank, ",", "[" or an unmatched ")". *end receives
// where it stops; false when a parenthesis is left open.
bool element_extent(const char* t, const char* p, std::string* el, const char** end)
{
    *el = t;
    int depth = 0;
    for (; *p; ++p) {
        const char c = *p;
        if (depth == 0 && (c == ' ' || c == '\t' || c == ',' || c == '[')) break;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) break;
            --depth;
        }
        *el += c;
    }
    *end = p;
    return depth == 0;
}

// Splits an element into its operator part and its variable part: at the
// "(" of a variable list that ends the element (it follows a dot), else at
// the last dot. false when there is no operator part.
bool split_element(const std::string& el, std::string* ops, std::string* vars)
{
    if (!el.empty() && el.back() == ')') {
        int depth = 0;
        for (size_t i = el.size(); i-- > 0;) {
            if (el[i] == ')') ++depth;
            else if (el[i] == '(' && --depth == 0) {
                if (i > 0 && el[i - 1] == '.') {
                    *ops = el.substr(0, i);
                    *vars = el.substr(i + 1, el.size() - i - 2);
                    return true;
                }
                break;
            }
        }
    }
    const size_t dot = el.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    *ops = el.substr(0, dot);
    *vars = el.substr(dot + 1);
    return true;
}

// Quiet lookup of an existing variable by exact name or (when abbreviation
// is on) a unique prefix; 0 when there is none or it is ambiguous.
int lookup_quiet(const char* name)
{
    const dataset* ds = ds_current;
    if (!ds || !*name) return 0;
    const size_t len = std::strlen(name);
    int found = 0;
    for (int v = 1; v <= ds->k; ++v) {
        if (std::strcmp(ds->names[v - 1], name) == 0) return v;
        if (g_set.varabbrev && std::strncmp(ds->names[v - 1], name, len) == 0) {
            if (found) found = -1;
            else found = v;
        }
    }
    return found > 0 ? found : 0;
}

char g_name_buf[TSOP_OPNAME_BYTES];  // tsop_var_name and tsop_abbrev_name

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

int tsop_read_element(tok_state* tok, parse_ctx* ctx, const char* t)
{
    if (ctx->ts_elem == ELEM_REFUSED) return rc_message(6104);
    std::string el;
    const char* end = nullptr;
    const bool balanced = element_extent(t, tok->pos, &el, &end);
    tok->pos = end;
    tok->pushed = 0;
    std::string ops, varpart;
    if (!balanced || !split_element(el, &ops, &varpart)) {
        error_line("invalid varlist");
        return RC_SYNTAX;
    }

    tsop_group group;
    int rc = tsop_element_ops(ops.c_str(), ops.c_str() + ops.size(), tok, &group);
    if (rc) return rc;

    // The variables of the variable part, each with its own operator prefix.
    struct item {
        int var;            // variable number
        std::string inner;  // operators written on the variable itself
    };
    std::vector<item> items;
    tok_state vt;
    tok_begin(&vt, varpart.c_str());
    const char* vend = varpart.c_str() + varpart.size();
    for (;;) {
        int var = 0;
        char inner[TSOP_TEXT_BYTES + 12];
        rc = tsop_element_next_var(varpart.c_str(), &vt, &var, inner, vend, nullptr);
        if (rc == -1) break;
        if (rc) return rc;
        items.push_back(item{var, inner});
    }
    if (items.empty()) {
        error_line("invalid varlist");
        return RC_SYNTAX;
    }

    for (const item& it : items) {
        char optext[TSOP_TEXT_BYTES + 12];
        for (int i = 0; tsop_element_op_text(i, &group, optext); ++i) {
            const std::string whole = std::string(optext) + "." + it.inner;
            tsop_rec rec;
            rc = tsop_parse(&rec, whole.c_str());
            if (rc) return rc;
            tsop_rec* shared = nullptr;
            if (!tsop_rec_empty(&rec)) {
                shared = share_rec(ctx, rec);
                if (!shared) return RC_LIMIT;
            }
            rc = append_var(ctx, it.var, shared);
            if (rc) return rc;
        }
    }
    return 0;
}

int tsop_parse_name(const char* name, tsop_rec* rec, int* var)
{
    std::memset(rec, 0, sizeof *rec);
    const char* dot = std::strrchr(name, '.');
    const char* vname = dot ? dot + 1 : name;
    out_msg_class = OUT_ERROR;
    const int v = var_lookup_cur(!g_set.varabbrev, vname, 1);
    if (v < 0) return -v;
    if (dot) {
        const std::string ops(name, (size_t)(dot - name));
        if (ops.size() >= TSOP_TEXT_BYTES) return rc_operator_too_long(ops.c_str());
        const int rc = tsop_parse(rec, ops.c_str());
        if (rc) return rc;
    }
    *var = v;
    return 0;
}

int tsop_parse_name_quiet(const char* name, tsop_rec* rec, int* var)
{
    std::memset(rec, 0, sizeof *rec);
    const char* dot = std::strrchr(name, '.');
    const int v = lookup_quiet(dot ? dot + 1 : name);
    if (v == 0) return RC_NOT_FOUND;
    if (dot) {
        const std::string ops(name, (size_t)(dot - name));
        if (ops.size() >= TSOP_TEXT_BYTES) return RC_SYNTAX;
        const uint8_t saved = g_tsop.quiet;
        g_tsop.quiet = 1;
        const int rc = tsop_parse(rec, ops.c_str());
        g_tsop.quiet = saved;
        if (rc) return RC_SYNTAX;
    }
    *var = v;
    return 0;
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

const char* tsop_var_name(int index)
{
    const parse_ctx* ctx = &g_parse;
    g_name_buf[0] = '\0';
    if (!ds_current || index < 0 || index >= ctx->nvars) return g_name_buf;
    const parse_ts_slot* slot = ctx->ts_slots ? &ctx->ts_slots[index] : nullptr;
    const int v = slot && slot->rec ? slot->var : ctx->vars[index];
    if (v < 1 || v > ds_current->k) return g_name_buf;
    std::snprintf(g_name_buf, sizeof g_name_buf, "%s%s", slot ? tsop_text(slot->rec, 1) : "",
                  ds_current->names[v - 1]);
    return g_name_buf;
}

const char* tsop_abbrev_name(const char* name, int width)
{
    if (name[0] == '.') ++name;
    const char* dot = std::strchr(name, '.');
    if (!dot) {
        std::snprintf(g_name_buf, sizeof g_name_buf, "%s", var_name_abbrev(name, width));
        return g_name_buf;
    }
    const std::string typed(name, (size_t)(dot - name));
    const char* vname = dot + 1;
    std::string ops;
    tsop_rec rec;
    const uint8_t saved = g_tsop.quiet;
    g_tsop.quiet = 1;
    const bool parsed = typed.size() < TSOP_TEXT_BYTES && tsop_parse(&rec, typed.c_str()) == 0;
    g_tsop.quiet = saved;
    if (parsed) ops = tsop_text(&rec, 0);
    else if (typed.size() >= TSOP_CANON_MAX + 1) ops = typed.substr(0, ABBREV_OPS_MAX) + ".";
    else ops = typed;

    int left = width - (int)ops.size() - 1;
    if (left < ABBREV_NAME_MIN) {
        if (width < ABBREV_WIDTH_MIN) width = ABBREV_WIDTH_MIN;
        left = width - (int)ops.size() - 1;
        if (left < ABBREV_NAME_MIN && (int)std::strlen(vname) > left) {
            // Shorten the operators so that the name keeps five characters.
            const int keep = width - 1 - ABBREV_NAME_MIN - 1;
            ops = ops.substr(0, (size_t)(keep > 0 ? keep : 0)) + ".";
            left = width - (int)ops.size() - 1;
        }
    }
    // var_name_abbrev shares its buffer: copy before building ours.
    char cut[DS_NAME_BYTES];
    std::snprintf(cut, sizeof cut, "%s", var_name_abbrev(vname, left));
    std::snprintf(g_name_buf, sizeof g_name_buf, "%s.%s", ops.c_str(), cut);
    return g_name_buf;
}
