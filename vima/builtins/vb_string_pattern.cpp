// Pattern, token and substitution built-ins of Vima: regexm(), regexr(),
// regexs(), strmatch(), tokens(), subinstr() and subinword(). The regular
// expressions, wildcard matching and substitution are the expression
// language's own routines, so both languages agree.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/regex.h"
#include "kernel/expr/str_ops.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { ARGS_MAX = 4 };

// The checks shared by the r-conformed built-ins: every argument a value,
// the first nstr strings, the rest real and not views holding operator
// variables; 0 with the result's shape, or the code in the error slot.
int conformed_args(int nargs, int nstr, value_object** a, int* rows, int* cols)
{
    for (int k = 0; k < nargs; ++k) {
        a[k] = vb_arg(nargs, k);
        if (vb_need_value(a[k])) return 1;
    }
    for (int k = 0; k < nargs; ++k) {
        if (k < nstr ? vb_need_string(a[k]) : vb_need_real(a[k])) return 1;
        if (k >= nstr && vm_check_opvar_view(a[k])) return 1;
    }
    return vb_rconform(nargs, a, rows, cols);
}

// A real result over two r-conformed strings (regexm(), strmatch()).
void match_pair(const char* tbname, int nargs, bool (*f)(std::string&, const char*))
{
    vb_enter(tbname);
    value_object* a[2];
    int rows, cols;
    if (conformed_args(nargs, 2, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_REAL, rows, cols);
    if (!out) return;
    char b0[VB_CELL_TEXT], b1[VB_CELL_TEXT];
    std::string subject;
    for (int i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int j = 0; j < cols; ++j) {
            int n;
            const char* s = vb_str_at(a[0], vm_conform_step(a[0], i, j), b0, &n);
            subject.assign(s, (size_t)n);
            const char* p = vb_str_at(a[1], vm_conform_step(a[1], i, j), b1, nullptr);
            vm_reals(out)[(int64_t)i * cols + j] = f(subject, p) ? 1 : 0;
        }
    }
    vb_return(nargs, out);
}

bool regex_match(std::string& s, const char* re)
{
    return expr_regex(s.data(), re, nullptr, -100) == 1;
}

bool wild_match(std::string& s, const char* pattern)
{
    return expr_strmatch(s.c_str(), pattern);
}

void substitute(const char* tbname, int nargs, bool words)
{
    vb_enter(tbname);
    value_object* a[ARGS_MAX];
    int rows, cols;
    if (conformed_args(nargs, 3, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_STRING, rows, cols);
    if (!out) return;
    char b0[VB_CELL_TEXT], b1[VB_CELL_TEXT], b2[VB_CELL_TEXT];
    std::vector<char> work;
    for (int i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int j = 0; j < cols; ++j) {
            const char* s = vb_str_at(a[0], vm_conform_step(a[0], i, j), b0, nullptr);
            const char* from = vb_str_at(a[1], vm_conform_step(a[1], i, j), b1, nullptr);
            const char* to = vb_str_at(a[2], vm_conform_step(a[2], i, j), b2, nullptr);
            const double cnt = nargs > 3 ? vb_real_at(a[3], vm_conform_step(a[3], i, j)) : MISSING_DOT;
            const size_t len = expr_substitute(s, from, to, cnt, words, 0, nullptr);
            work.resize(len + 1);
            expr_substitute(s, from, to, cnt, words, 0, work.data());
            if (vm_string_set(out, (int64_t)i * cols + j, work.data(), (int)len))
                return vm_free_value(out);
        }
    }
    vb_return(nargs, out);
}

// The text a tokens() element holds for the token that began at start: a
// quoted phrase without its quotes (the rest of the text, leading blanks
// skipped, when it is not closed), else the token as read. *after is where
// reading goes on.
std::string token_text(const char* start, const char* token, const char** after)
{
    if (token[0] != '"') {
        *after = nullptr;
        return token;
    }
    const bool compound = start[0] == '`';
    const char* end;
    bool closed;
    if (compound) {
        int depth = 0;
        end = tok_skip_compound_quote(start, &depth);
        closed = depth == 0;
    } else {
        int unterminated = 0;
        end = tok_skip_quote(start, &unterminated);
        closed = !unterminated;
    }
    *after = end;
    const char* open = start + (compound ? 2 : 1);
    if (closed) return std::string(open, (size_t)(end - open - (compound ? 2 : 1)));
    while (*open == ' ') ++open;
    return open;
}

}  // namespace

void vb_regexm(int nargs) { match_pair("regexm()", nargs, regex_match); }
void vb_strmatch(int nargs) { match_pair("strmatch()", nargs, wild_match); }

void vb_regexr(int nargs)
{
    vb_enter("regexr()");
    value_object* a[3];
    int rows, cols;
    if (conformed_args(nargs, 3, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_STRING, rows, cols);
    if (!out) return;
    char b0[VB_CELL_TEXT], b1[VB_CELL_TEXT], b2[VB_CELL_TEXT];
    std::vector<char> work;
    for (int i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int j = 0; j < cols; ++j) {
            int n, tn;
            const char* s = vb_str_at(a[0], vm_conform_step(a[0], i, j), b0, &n);
            const char* re = vb_str_at(a[1], vm_conform_step(a[1], i, j), b1, nullptr);
            const char* t = vb_str_at(a[2], vm_conform_step(a[2], i, j), b2, &tn);
            // One replacement at most: the text can grow by t's length. The
            // extra byte keeps a match at the very end replaceable.
            const int cap = n + tn + 2;
            work.assign((size_t)cap, '\0');
            memcpy(work.data(), s, (size_t)n);
            expr_regex(work.data(), re, t, cap);
            if (vm_string_set(out, (int64_t)i * cols + j, work.data(), (int)strlen(work.data())))
                return vm_free_value(out);
        }
    }
    vb_return(nargs, out);
}

void vb_regexs(int nargs)
{
    vb_enter("regexs()");
    int first = 0, count;
    if (nargs == 1) {
        value_object* v = vb_arg(nargs, 0);
        if (vb_need_real(v)) return;
        if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        // Out of 0 ... 9 the range message is shown and the element is "".
        first = std::clamp(vb_position(vb_real_first(v)), -1, (int)REGEX_NSUB);
        count = 1;
    } else {
        count = std::max(1, (int)expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_GROUPS));
    }
    const int longest = std::max(0, (int)expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_LONGEST));
    value_object* out = vm_new_matrix(VM_STRING, 1, count);
    if (!out) return;
    std::vector<char> group((size_t)longest + 1);
    for (int k = 0; k < count; ++k) {
        group.assign((size_t)longest + 1, '\0');
        if (expr_regex(group.data(), nullptr, nullptr, -(double)(first + k)) != 0) group[0] = '\0';
        if (vm_string_set(out, k, group.data(), (int)strlen(group.data()))) return vm_free_value(out);
    }
    vb_return(nargs, out);
}

void vb_tokens(int nargs)
{
    vb_enter("tokens()");
    for (int k = 0; k < nargs; ++k) {
        value_object* v = vb_arg(nargs, k);
        if (vb_need_value(v) || vb_need_string(v)) return;
        if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    }
    char b0[VB_CELL_TEXT], b1[VB_CELL_TEXT];
    int n;
    const char* text = vb_str_at(vb_arg(nargs, 0), 0, b0, &n);
    const std::string s(text, (size_t)n);
    const std::string seps = nargs > 1 ? vb_str_at(vb_arg(nargs, 1), 0, b1, nullptr) : " ";
    std::vector<std::string> found;
    tok_state ts{};
    ts.pos = s.c_str();
    for (;;) {
        const char* t = tok_next(&ts, seps.c_str());
        if (t[0] == '\0') break;
        if (vb_poll()) return;
        const char* after;
        found.push_back(token_text(ts.start, t, &after));
        if (after) ts.pos = after;
    }
    value_object* out = vm_new_matrix(VM_STRING, 1, (int)found.size());
    if (!out) return;
    for (size_t k = 0; k < found.size(); ++k)
        if (vm_string_set(out, (int64_t)k, found[k].data(), (int)found[k].size()))
            return vm_free_value(out);
    vb_return(nargs, out);
}

void vb_subinstr(int nargs) { substitute("subinstr()", nargs, false); }
void vb_subinword(int nargs) { substitute("subinword()", nargs, true); }
