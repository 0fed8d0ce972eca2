// Factor-variable operator scanner.
//
// The scan runs in two passes over the command line. Delimiting walks the
// characters through a small state machine to find where the operator prefix
// ends; interpretation then reads the prefix character by character into an
// fv_op_info record and the time-series text. The line is never written: the
// passes work on positions and lengths, so nothing needs restoring.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// States of the delimiting walk.
enum scan_state {
    S_START, S_CLOSED, S_BASE, S_CONT, S_EMPTY, S_FACTOR, S_OMIT, S_VERSUS, S_CONTRAST, S_TS,
    S_NUMBER, S_LIST, S_BASE_PAREN, S_PAREN_LEVEL, S_PAREN_NUMBER, S_CLOSE, S_DOT
};

// Where the walk stopped and what it met on the way.
struct delimit_result {
    long stop;          // index of the stop position
    bool dot_seen;      // at least one dot was accepted
    bool list_entered;  // a parenthesised list was entered (varlist mode)
    long group_open;    // index of a remembered group parenthesis, -1 none
};

// The module state: the call's modes, the temporaries of the interpretation
// (fixed sizes, so a scan allocates nothing once the numlist text buffer has
// grown) and the characters noted for the final rules.
struct fvop_state {
    int varlist_mode;        // 1 command varlists, 0 stripe element texts
    int coding_ok;           // contrast letters allowed
    int quiet;               // print nothing
    fv_base_spec base_tmp;   // what the base-specification reader read
    fv_level_list list_tmp;  // what the level-list reader read
    int32_t merge_values[FV_OP_LEVELS_MAX];  // union of two level lists
    char merge_flags[FV_OP_LEVELS_MAX];      // its omitted flags
    std::string numtext;     // the inside of a level numlist
    bool noted_d;            // a d or D went to the time-series text
    bool noted_s;            // an s or S went to the time-series text
};
fvop_state g_fvop;

const char* const CONTRAST_LETTERS[FV_CON_MAX + 1] = {"",  "a",  "ar", "g",  "gw", "h",  "hw", "j",
                                                      "jw", "p", "pw", "q", "qw", "r",  "u"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool is_contrast_letter(char c) { return c && std::strchr("aghjpqru", lower(c)) != nullptr; }

bool is_ts_letter(char c) { return c && std::strchr("dfls", lower(c)) != nullptr; }

// The state a letter of the operator classes leads to, or -1 for other characters.
int letter_state(char c)
{
    switch (lower(c)) {
    case 'b': return S_BASE;
    case 'c': return S_CONT;
    case 'e': return S_EMPTY;
    case 'i': return S_FACTOR;
    case 'o': return S_OMIT;
    case 'v': return S_VERSUS;
    default: break;
    }
    if (is_contrast_letter(c)) return S_CONTRAST;
    if (is_ts_letter(c)) return S_TS;
    return -1;
}

// ---- messages ----

void error_class()
{
    out_msg_class = OUT_ERROR;
}

void say(const char* text)
{
    if (g_fvop.quiet) return;
    error_class();
    out_print_text(text);
    out_newline();
}

int fail(const char* text, int rc)
{
    say(text);
    return rc;
}

// The prefix line: the prefix without its last character, then ":  " or a
// line break (rc_print_prefix).
void prefix_line(const char* line, long s, long e, bool whole)
{
    if (g_fvop.quiet) return;
    const long n = whole ? e - s : e - s - 1;
    if (n <= 0) return;
    std::string text(line + s, (size_t)n);
    rc_print_prefix(text.c_str());
}

int fail_operator_invalid(const char* line, long s, long e)
{
    prefix_line(line, s, e, false);
    return fail("operator invalid", RC_SYNTAX);
}

int fail_invalid_syntax()
{
    return g_fvop.quiet ? RC_SYNTAX : rc_message(RC_SYNTAX);
}

// "invalid varlist" in varlist mode, the standard syntax message in stripe mode.
int fail_invalid()
{
    if (g_fvop.varlist_mode) return fail("invalid varlist", RC_SYNTAX);
    return fail_invalid_syntax();
}

// ---- delimiting ----

// Length of a keyword of the base parenthesis at p (first, last, none, or a
// prefix of frequent of 4 to 8 characters), 0 when there is none.
long base_keyword(const char* p, bool keywords)
{
    long n = 0;
    while (p[n] >= 'a' && p[n] <= 'z') ++n;
    if (n == 0) return 0;
    const std::string w(p, (size_t)n);
    if (w == "none") return n;
    if (!keywords) return 0;
    if (w == "first" || w == "last") return n;
    if (n >= 4 && n <= 8 && std::strncmp("frequent", p, (size_t)n) == 0) return n;
    return 0;
}

// Index just past a quoted text starting at i (plain or compound quotes), or
// -1 when there is none or it is unterminated.
long skip_quoted(const char* line, long i)
{
    int open = 0;
    if (line[i] == '"') {
        const char* end = tok_skip_quote(line + i, &open);
        return open ? -1 : (long)(end - line);
    }
    if (line[i] == '`' && line[i + 1] == '"') {
        const char* end = tok_skip_compound_quote(line + i, &open);
        return open ? -1 : (long)(end - line);
    }
    return -1;
}

// Walks the characters from s and reports where the prefix stops.
long match_paren(const char* line, long open);

delimit_result delimit(const char* line, long s)
{
    const bool vmode = g_fvop.varlist_mode != 0;
    delimit_result r{s, false, false, -1};
    int state = S_START;
    long letter_at = s;  // the letter that led into the current state
    int depth = 0;       // parenthesis depth in the list state
    long i = s;

    // Enters the state of the letter at i; returns the index of the next
    // character to look at (contrast and versus letters may skip one).
    auto enter_letter = [&](long at) -> long {
        const char c = line[at];
        state = letter_state(c);
        letter_at = at;
        long next = at + 1;
        if (state == S_CONTRAST) {
            const char l = lower(c);
            const char n2 = lower(line[next]);
            if (l != 'r' && l != 'u' && (n2 == 'r' || n2 == 'w')) ++next;
        } else if (state == S_VERSUS && !vmode) {
            if (lower(line[next]) == 's') ++next;
        }
        return next;
    };
    auto stop_here = [&](long at) { r.stop = at; };

    for (;;) {
        const char c = line[i];
        const int ls = letter_state(c);
        switch (state) {
        case S_START:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
            stop_here(i);
            return r;
        case S_CLOSED:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
            stop_here(i);
            return r;
        case S_BASE:
            if (c == 'n' || c == 'N') { state = S_CLOSED; ++i; continue; }
            if (vmode && is_digit(c)) { state = S_NUMBER; ++i; continue; }
            if (c == '(') { state = S_BASE_PAREN; ++i; continue; }
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
            stop_here(c == ')' ? letter_at : i);
            return r;
        case S_CONT:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
            stop_here(c == ')' ? letter_at : i);
            return r;
        case S_EMPTY:
            if (vmode) {
                stop_here(letter_at);
                return r;
            }
            state = S_CLOSED;
            continue;
        case S_OMIT:
            if (!vmode) { state = S_CLOSED; continue; }
            [[fallthrough]];
        case S_FACTOR:
        case S_CONTRAST:
            if (vmode) {
                if (ls >= 0) { i = enter_letter(i); continue; }
                if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
                if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
                if (c == '(') {
                    state = S_LIST;
                    r.list_entered = true;
                    depth = 1;
                    ++i;
                    continue;
                }
                stop_here(c == ')' ? letter_at : i);
                return r;
            }
            if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
            if (c == '(') { state = S_PAREN_LEVEL; ++i; continue; }
            stop_here(i);
            return r;
        case S_VERSUS:
            if (vmode) {
                stop_here(i);
                return r;
            }
            if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
            if (c == '(') { state = S_PAREN_LEVEL; ++i; continue; }
            stop_here(i);
            return r;
        case S_TS:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
            if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
            if (c == '(') {
                if (!vmode) {
                    stop_here(letter_at);
                    return r;
                }
                state = S_LIST;
                r.list_entered = true;
                r.group_open = i;
                depth = 1;
                ++i;
                continue;
            }
            stop_here(c == ')' ? letter_at : i);
            return r;
        case S_NUMBER:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (c == '.') { state = S_DOT; r.dot_seen = true; ++i; continue; }
            if (is_digit(c)) { ++i; continue; }
            stop_here(i);
            return r;
        case S_LIST:
            if (c == ')') {
                if (--depth == 0) {
                    r.group_open = -1;
                    state = S_CLOSED;
                }
                ++i;
                continue;
            }
            if (c == '(') { ++depth; ++i; continue; }
            if (c == ' ' || c == ',' || c == '/' || c == '-' || is_digit(c)) { ++i; continue; }
            if (r.group_open >= 0 && depth == 1 && c) {
                // A time-series letter's parentheses closed by ")." hold its
                // counts, however they are written (L(a/b).x); the counts'
                // reader judges them. Otherwise they open a group of names.
                const long close = match_paren(line, r.group_open);
                if (close > i && line[close + 1] == '.') {
                    r.group_open = -1;
                    state = S_CLOSED;
                    i = close + 1;
                    continue;
                }
            }
            stop_here(r.group_open >= 0 && c ? i + 1 : i);
            return r;
        case S_BASE_PAREN:
            if (c == ' ') { ++i; continue; }
            if (vmode) {
                const long q = skip_quoted(line, i);
                if (q >= 0) { state = S_CLOSE; i = q; continue; }
                if (c == '#' || is_digit(c)) { state = S_PAREN_NUMBER; ++i; continue; }
            }
            if (const long n = base_keyword(line + i, vmode)) {
                state = S_CLOSE;
                i += n;
                continue;
            }
            stop_here(i);
            return r;
        case S_PAREN_LEVEL: {
            if (c == ' ') { ++i; continue; }
            const long q = skip_quoted(line, i);
            if (q >= 0) { state = S_CLOSE; i = q; continue; }
            if (c == '#' || is_digit(c)) { state = S_PAREN_NUMBER; ++i; continue; }
            stop_here(i);
            return r;
        }
        case S_PAREN_NUMBER:
            if (c == ')') { state = S_CLOSED; ++i; continue; }
            if (c == ' ') { state = S_CLOSE; ++i; continue; }
            if (is_digit(c)) { ++i; continue; }
            stop_here(i);
            return r;
        case S_CLOSE:
            if (c == ')') { state = S_CLOSED; ++i; continue; }
            if (c == ' ') { ++i; continue; }
            stop_here(i);
            return r;
        case S_DOT:
            if (ls >= 0) { i = enter_letter(i); continue; }
            if (is_digit(c)) { state = S_NUMBER; ++i; continue; }
            if (c == '.') { ++i; continue; }
            stop_here(i);
            return r;
        default:
            stop_here(i);
            return r;
        }
    }
}

// ---- readers ----

// Reads an unsigned decimal integer at i into *out; the index past it.
long read_uint(const char* line, long i, int32_t* out)
{
    long long v = 0;
    while (is_digit(line[i])) {
        v = v * 10 + (line[i] - '0');
        if (v > INT_MAX) v = INT_MAX;
        ++i;
    }
    *out = (int32_t)v;
    return i;
}

// The base-specification reader at the letter at index at (or, with
// at_digit, starting at the digit itself). Fills g_fvop.base_tmp and
// returns the index past what it read; -1 after its message when the
// parenthesised form is bad.
long read_base(const char* line, long at, bool keywords, bool at_digit)
{
    fv_base_spec& b = g_fvop.base_tmp;
    b.kind = FV_BSPEC_NONE;
    b.value = b.ordinal = 0;
    b.label[0] = '\0';
    long i = at_digit ? at : at + 1;
    if (is_digit(line[i])) {
        b.kind = FV_BSPEC_VALUE;
        return read_uint(line, i, &b.value);
    }
    if (!at_digit && lower(line[at]) == 'b' && lower(line[i]) == 'n') {
        b.kind = FV_BSPEC_NOBASE;
        return i + 1;
    }
    if (at_digit || line[i] != '(') return at_digit ? at : at + 1;
    ++i;
    while (line[i] == ' ') ++i;
    const long q = skip_quoted(line, i);
    if (q >= 0) {
        // The contents between the quotes (compound quotes: `" and "').
        const bool compound = line[i] == '`';
        const long from = i + (compound ? 2 : 1);
        const long to = q - (compound ? 2 : 1);
        const long n = to - from;
        if (n < 0 || n >= FV_OP_LABEL_BYTES) return -1;
        std::memcpy(b.label, line + from, (size_t)n);
        b.label[n] = '\0';
        b.kind = FV_BSPEC_LABEL;
        i = q;
    } else if (line[i] == '#' && is_digit(line[i + 1])) {
        b.kind = FV_BSPEC_ORDINAL;
        i = read_uint(line, i + 1, &b.ordinal);
    } else if (is_digit(line[i])) {
        b.kind = FV_BSPEC_VALUE;
        i = read_uint(line, i, &b.value);
    } else if (const long n = base_keyword(line + i, keywords)) {
        const std::string w(line + i, (size_t)n);
        b.kind = w == "none" ? FV_BSPEC_NOBASE
                 : w == "first" ? FV_BSPEC_FIRST
                 : w == "last" ? FV_BSPEC_LAST
                               : FV_BSPEC_FREQ;
        i += n;
    } else {
        return -1;
    }
    while (line[i] == ' ') ++i;
    if (line[i] != ')') return -1;
    return i + 1;
}

// The matching closing parenthesis of the one at open, or -1 when the
// parentheses do not balance before the end of the line.
long match_paren(const char* line, long open)
{
    int depth = 0;
    for (long i = open; line[i]; ++i) {
        if (line[i] == '(') ++depth;
        else if (line[i] == ')' && --depth == 0) return i;
    }
    return -1;
}

// The level-list reader at the letter at index at (or at a leading digit).
// Fills g_fvop.list_tmp; returns the index past what it read, or minus a
// return code after its message.
long read_levels(const char* line, long at, bool omitted, bool at_digit)
{
    fv_level_list& L = g_fvop.list_tmp;
    L.count = 0;
    L.omit_count = 0;
    long i = at_digit ? at : at + 1;
    if (is_digit(line[i])) {
        int32_t v = 0;
        i = read_uint(line, i, &v);
        L.values[0] = v;
        L.flags[0] = omitted ? 1 : 0;
        L.count = 1;
        if (omitted) {
            L.omit_values[0] = v;
            L.omit_count = 1;
        }
        return i;
    }
    if (at_digit || line[i] != '(') return at_digit ? at : at + 1;
    const long close = match_paren(line, i);
    if (close < 0) return -fail_invalid();
    g_fvop.numtext.assign(line + i + 1, (size_t)(close - i - 1));
    tok_state t;
    tok_begin(&t, g_fvop.numtext.c_str());
    // Read in the order written; omitted levels keep that order.
    int32_t* dest = omitted ? L.omit_values : L.values;
    const int n = numlist_ints_core(&t, dest, 1, FV_OP_LEVELS_MAX, NUMLIST_LO_INCL, 0, INT_MAX,
                                    nullptr);
    if (n < 0) {
        if (!g_fvop.quiet) {
            error_class();
            const std::string op(line + at, (size_t)(close - at + 1));
            out_print_text(op.c_str());
            out_newline();
        }
        return -fail("numlist in operator invalid", RC_SYNTAX);
    }
    if (omitted) {
        L.omit_count = n;
        std::memcpy(L.values, L.omit_values, sizeof(int32_t) * (size_t)n);
    }
    std::sort(L.values, L.values + n);
    // Keep the list strictly ascending.
    int k = 0;
    for (int j = 0; j < n; ++j)
        if (k == 0 || L.values[j] > L.values[k - 1]) L.values[k++] = L.values[j];
    L.count = k;
    std::memset(L.flags, omitted ? 1 : 0, (size_t)k);
    return close + 1;
}

// ---- merging into the record ----

int merge_base(fv_base_spec* into, const fv_base_spec* from)
{
    if (from->kind == FV_BSPEC_NONE) return 0;
    if (into->kind == FV_BSPEC_NONE) {
        *into = *from;
        return 0;
    }
    const bool same = into->kind == from->kind && into->value == from->value &&
                      into->ordinal == from->ordinal && std::strcmp(into->label, from->label) == 0;
    if (same) return 0;
    return fail("multiple conflicting factor levels specified", RC_SYNTAX);
}

int merge_levels(fv_level_list* into, const fv_level_list* from)
{
    int32_t* mv = g_fvop.merge_values;
    char* mf = g_fvop.merge_flags;
    int a = 0, b = 0, n = 0;
    while (a < into->count || b < from->count) {
        int32_t v;
        char f;
        if (b >= from->count || (a < into->count && into->values[a] < from->values[b])) {
            v = into->values[a];
            f = into->flags[a++];
        } else if (a >= into->count || from->values[b] < into->values[a]) {
            v = from->values[b];
            f = from->flags[b++];
        } else {
            v = into->values[a];
            f = (char)(into->flags[a++] || from->flags[b++] ? 1 : 0);
        }
        if (n > 0 && v <= mv[n - 1]) continue;
        if (n >= FV_OP_LEVELS_MAX) return fail("too many omit levels", RC_NUMLIST_TOO_MANY);
        mv[n] = v;
        mf[n++] = f;
    }
    std::memcpy(into->values, mv, sizeof(int32_t) * (size_t)n);
    std::memcpy(into->flags, mf, (size_t)n);
    into->count = n;
    if (from->omit_count > 0) {
        std::memcpy(into->omit_values, from->omit_values, sizeof(int32_t) * (size_t)from->omit_count);
        into->omit_count = from->omit_count;
    }
    return 0;
}

// The single listed level becomes the only omitted level (o2.x, 2b.x).
void single_level_omit(fv_op_info* info)
{
    fv_level_list& L = info->levels;
    if (L.count == 1 && L.omit_count == 0) {
        L.flags[0] = 1;
        L.omit_values[0] = L.values[0];
        L.omit_count = 1;
    }
}

// The code of a contrast letter and of an optional second letter at i;
// *len receives the letters used. 0 for an invalid pair.
int contrast_code(const char* line, long i, int* len)
{
    const char l = lower(line[i]);
    const char n2 = lower(line[i + 1]);
    *len = 1;
    const bool second = l != 'r' && l != 'u' && (n2 == 'r' || n2 == 'w');
    if (second) *len = 2;
    char key[3] = {l, second ? n2 : '\0', '\0'};
    for (int code = 1; code <= FV_CON_MAX; ++code)
        if (std::strcmp(CONTRAST_LETTERS[code], key) == 0) return code;
    return 0;
}

// ---- interpretation ----

// What follows a factor or contrast operator ending at index at: a level list
// in varlists, a base in stripes. Sets *k past it; 0 or a return code.
int read_factor_operand(const char* line, long at, bool vmode, fv_op_info* info, long* k)
{
    if (vmode) {
        const long next = read_levels(line, at, false, false);
        if (next < 0) return (int)-next;
        const int rc = merge_levels(&info->levels, &g_fvop.list_tmp);
        if (rc) return rc;
        if (g_fvop.list_tmp.count > 0) info->levels_listed = 1;
        *k = next;
        return 0;
    }
    const long next = read_base(line, at, false, false);
    if (next < 0) return fail_invalid_syntax();
    const int rc = merge_base(&info->base, &g_fvop.base_tmp);
    if (rc) return rc;
    *k = next;
    return 0;
}

// Reads the prefix [s, e) into info and ts_text. group: index of a group
// parenthesis that counts as a dot, or -1.
int interpret(const char* line, long s, long e, long group, char* ts_text, fv_op_info* info)
{
    const bool vmode = g_fvop.varlist_mode != 0;
    int ts_len = 0;
    bool group_lead = true;  // at a place where a digit leads a group
    long k = s;
    while (k < e) {
        const char c = line[k];
        const char l = lower(c);
        if (c == '.' || k == group) {
            group_lead = true;
            ++k;
            continue;
        }
        const bool lead = group_lead;
        group_lead = false;
        if (is_digit(c) && lead) {
            info->factor_seen = 1;
            info->levels_listed = 1;
            if (vmode) {
                const long next = read_levels(line, k, false, true);
                if (next < 0) return (int)-next;
                const int rc = merge_levels(&info->levels, &g_fvop.list_tmp);
                if (rc) return rc;
                k = next;
            } else {
                k = read_base(line, k, false, true);
                const int rc = merge_base(&info->base, &g_fvop.base_tmp);
                if (rc) return rc;
            }
            continue;
        }
        if (l == 'v') {
            if (!g_fvop.coding_ok) return fail("coding operators not allowed", RC_SYNTAX);
            long at = k;
            if (lower(line[k + 1]) == 's') at = k + 1;
            else if (!is_digit(line[k + 1])) return fail_operator_invalid(line, s, e);
            const long next = read_base(line, at, false, false);
            if (next < 0 || g_fvop.base_tmp.kind != FV_BSPEC_VALUE)
                return fail_operator_invalid(line, s, e);
            const int level = g_fvop.base_tmp.value;
            info->versus_seen = 1;
            if (info->versus_level != -1 && info->versus_level != level)
                return fail_operator_invalid(line, s, e);
            info->versus_level = level;
            k = next;
            continue;
        }
        if (is_contrast_letter(c)) {
            if (!g_fvop.coding_ok) return fail("coding operators not allowed", RC_SYNTAX);
            int len = 1;
            const int code = contrast_code(line, k, &len);
            if (!code) return fail_operator_invalid(line, s, e);
            if (info->contrast != FV_CON_NONE && info->contrast != code)
                return fail_operator_invalid(line, s, e);
            info->contrast = code;
            info->factor_seen = 1;
            const int rc = read_factor_operand(line, k + len - 1, vmode, info, &k);
            if (rc) return rc;
            continue;
        }
        if (l == 'c') {
            info->cont_seen = 1;
            ++k;
            continue;
        }
        if (l == 'e') {
            info->empty_seen = 1;
            ++k;
            continue;
        }
        if (l == 'b') {
            info->base_seen = 1;
            const long next = read_base(line, k, vmode, false);
            if (next < 0) return fail_invalid();
            if (vmode) {
                if (g_fvop.base_tmp.kind != FV_BSPEC_NONE) {
                    const int rc = merge_base(&info->base, &g_fvop.base_tmp);
                    if (rc) return rc;
                }
            } else if (g_fvop.base_tmp.kind == FV_BSPEC_NOBASE) {
                info->base_seen = 0;
            } else {
                const int rc = merge_base(&info->base, &g_fvop.base_tmp);
                if (rc) return rc;
            }
            k = next;
            continue;
        }
        if (l == 'i') {
            info->factor_seen = 1;
            const int rc = read_factor_operand(line, k, vmode, info, &k);
            if (rc) return rc;
            continue;
        }
        if (l == 'o') {
            info->omit_seen = 1;
            if (vmode) {
                const long next = read_levels(line, k, true, false);
                if (next < 0) return (int)-next;
                const int rc = merge_levels(&info->levels, &g_fvop.list_tmp);
                if (rc) return rc;
                k = next;
            } else {
                ++k;
            }
            continue;
        }
        // A count list after a time-series letter (the 1/3 of L(1/3)) is
        // taken whole: its letters are no operators of their own, and the
        // time-series reader judges it.
        if (c == '(' && ts_len > 0) {
            const long close = match_paren(line, k);
            if (close > k && close < e) {
                if (ts_len + (close - k + 1) > FV_OP_TS_MAX) {
                    prefix_line(line, s, e, true);
                    return fail("operator too long", RC_LIMIT);
                }
                std::memcpy(ts_text + ts_len, line + k, (size_t)(close - k + 1));
                ts_len += (int)(close - k + 1);
                ts_text[ts_len] = '\0';
                info->ts_seen = 1;
                k = close + 1;
                continue;
            }
        }
        // Anything else belongs to the time-series operators.
        if (ts_len >= FV_OP_TS_MAX) {
            prefix_line(line, s, e, true);
            return fail("operator too long", RC_LIMIT);
        }
        ts_text[ts_len++] = c;
        ts_text[ts_len] = '\0';
        info->ts_seen = 1;
        if (l == 'd') g_fvop.noted_d = true;
        if (l == 's') g_fvop.noted_s = true;
        ++k;
    }
    return 0;
}

// The rules that follow the interpretation, then the common final rules.
int final_rules(const char* line, long s, long e, fv_op_info* info)
{
    if (g_fvop.varlist_mode) {
        if (info->omit_seen) {
            if (info->levels.count > 0) {
                info->factor_seen = 1;
                single_level_omit(info);
            } else {
                info->cont_seen = 1;
            }
        }
        if (info->base_seen) {
            if (info->base.kind == FV_BSPEC_NONE) {
                if (info->levels.count != 1) return fail("invalid varlist", RC_SYNTAX);
                info->base.kind = FV_BSPEC_VALUE;
                info->base.value = info->levels.values[0];
                info->levels_listed = 1;
                single_level_omit(info);
            }
            info->factor_seen = 1;
        }
    } else {
        if (info->empty_seen && (info->base_seen || info->factor_seen || info->omit_seen))
            return fail_invalid_syntax();
        if (info->base_seen &&
            (!info->factor_seen || info->omit_seen || info->contrast != FV_CON_NONE))
            return fail_operator_invalid(line, s, e);
        if (info->versus_seen) {
            const int lv = info->base.value, vs = info->versus_level;
            bool ok = true;
            switch (info->contrast) {
            case FV_CON_NONE: break;
            case FV_CON_A: case FV_CON_H: case FV_CON_HW: ok = vs > lv; break;
            case FV_CON_AR: case FV_CON_J: case FV_CON_JW: ok = vs < lv; break;
            case FV_CON_R: ok = vs != lv; break;
            default: ok = false; break;
            }
            if (!ok) return fail_operator_invalid(line, s, e);
        }
    }
    // D and S on a factor: a stripe element is refused here; a varlist's
    // reader refuses it with fv_check_ts_ops, which knows whether the term is
    // inside an interaction and counts inherited operators too.
    if (!g_fvop.varlist_mode && info->factor_seen && (g_fvop.noted_d || g_fvop.noted_s)) {
        const int rc = fail_operator_invalid(line, s, e);
        if (!g_fvop.quiet) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "the '%c' operator is not allowed on factor variables",
                          g_fvop.noted_d ? 'D' : 'S');
            say(msg);
        }
        return rc;
    }
    if (info->versus_seen && !info->factor_seen) return fail_operator_invalid(line, s, e);
    if (info->cont_seen && info->factor_seen) return fail_invalid();
    return 0;
}

}  // namespace

void fv_op_info_clear(fv_op_info* info)
{
    // The level arrays (about 100 KB) are read only up to their counts, so
    // only the counts and the scalar fields are reset: every element of a
    // varlist clears two of these records.
    info->base.kind = FV_BSPEC_NONE;
    info->base.value = 0;
    info->base.ordinal = 0;
    info->base.label[0] = '\0';
    info->levels.count = 0;
    info->levels.omit_count = 0;
    info->levels_listed = 0;
    info->base_seen = 0;
    info->cont_seen = 0;
    info->empty_seen = 0;
    info->factor_seen = 0;
    info->omit_seen = 0;
    info->ts_seen = 0;
    info->versus_seen = 0;
    info->contrast = FV_CON_NONE;
    info->versus_level = -1;
}

const char* fv_contrast_letters(int code)
{
    return code >= 1 && code <= FV_CON_MAX ? CONTRAST_LETTERS[code] : "";
}

int fv_op_scan(tok_state* tok, char* ts_text, fv_op_info* info, int varlist_mode, int coding_ok,
               int quiet)
{
    g_fvop.varlist_mode = varlist_mode ? 1 : 0;
    // Stripe texts always allow the coding operators.
    g_fvop.coding_ok = (coding_ok || !varlist_mode) ? 1 : 0;
    g_fvop.quiet = quiet ? 1 : 0;
    g_fvop.noted_d = g_fvop.noted_s = false;
    info->base_seen = info->cont_seen = info->empty_seen = info->factor_seen = 0;
    info->omit_seen = info->ts_seen = info->versus_seen = 0;
    info->versus_level = -1;
    ts_text[0] = '\0';

    const char* line = tok->start ? tok->start : tok->pos;
    if (!line) line = "";
    while (*line == ' ' || *line == '\t') ++line;
    tok->start = nullptr;
    tok->pushed = 0;
    tok->served = 0;
    tok->pos = line;

    const delimit_result d = delimit(line, 0);
    if (!d.dot_seen && !(varlist_mode && d.list_entered)) return 0;
    long end = -1;
    for (long k = d.stop; k >= 0; --k) {
        const char c = line[k];
        if (c == '.' || k == d.group_open || (d.list_entered && c == ')')) {
            end = k + 1;
            break;
        }
    }
    if (end <= 0) return 0;
    const long group = (d.group_open >= 0 && end == d.group_open + 1) ? d.group_open : -1;
    int rc = interpret(line, 0, end, group, ts_text, info);
    if (!rc) rc = final_rules(line, 0, end, info);
    if (rc) return rc;
    tok->pos = line + (group >= 0 ? group : end);
    return 0;
}

int fv_check_ts_ops(const char* ts_text, int in_interaction)
{
    bool d = false, s = false;
    for (const char* p = ts_text; p && *p; ++p) {
        if (*p == 'd' || *p == 'D') d = true;
        if (*p == 's' || *p == 'S') s = true;
    }
    if (!d && !s) return 0;
    out_msg_class = OUT_ERROR;
    if (in_interaction) {
        out_print_text("invalid interaction specification;");
        out_newline();
    }
    char msg[96];
    std::snprintf(msg, sizeof msg,
                  "{p 0 0 2}\nthe '%c' operator is not allowed with factor variables\n{p_end}\n",
                  s ? 'S' : 'D');
    out_print_qmrk(msg);
    return RC_SYNTAX;
}

int tsop_normalize(char* ts_text, int quiet)
{
    tsop_rec rec{};
    const uint8_t saved = g_tsop.quiet;
    if (quiet) g_tsop.quiet = 1;
    const int rc = tsop_parse(&rec, ts_text);
    g_tsop.quiet = saved;
    if (rc) return rc;
    const char* canon = tsop_text(&rec, 0);
    std::snprintf(ts_text, FV_OP_TS_BYTES, "%s", canon);
    return 0;
}
