// Macro list operations (`: list ...`): a macro's text taken as a list of
// elements, and the unique, duplicate, sorted, counted, re-tokenized and
// cleaned forms, the position of an element, and the set operators union,
// intersection, difference, inclusion and the two equalities.
//
// Elements compare byte for byte; the quote kind does not take part. The set
// operators consume: each element of the right operand uses up one equal
// element of the left one, so repeated elements count as often as they occur.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/macro_fn.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    MARK_UNUSED = 1,      // initial mark of the set operators
    MARK_CLEAR = 99       // initial mark of uniq and dups
};

const char kUnionTooLong[] = "extended macro function list:  resulting macro too long";

bool opens_compound(const char* p) { return p[0] == '`' && p[1] == '"'; }
// The list elements are those of the shared list splitter; its kinds are
// the quote kinds of the list.
static_assert(MLIST_PLAIN == TOK_ITEM_PLAIN && MLIST_DQUOTE == TOK_ITEM_DQUOTE &&
              MLIST_COMPOUND == TOK_ITEM_COMPOUND);

const char* skip_blanks(const char* p)
{
    while (*p == ' ') p++;
    return p;
}

// The result being built: elements with single blanks between them, cut
// before the first element that would make the text reach the macro limit.
struct list_out {
    char* p;   // the result block
    int len;   // characters so far
    int cap;   // the macro length limit (text and NUL must stay below it)
};

int quoted_length(const char* text, uint8_t kind)
{
    int n = (int)strlen(text);
    return n + (kind == MLIST_DQUOTE ? 2 : kind == MLIST_COMPOUND ? 4 : 0);
}

// Appends text in its quote kind; false (nothing appended) when it would not fit.
bool out_append(list_out* o, const char* text, uint8_t kind)
{
    int need = quoted_length(text, kind) + (o->len ? 1 : 0);
    if (o->len + need >= o->cap) return false;
    char* d = o->p + o->len;
    if (o->len) *d++ = ' ';
    if (kind == MLIST_DQUOTE) *d++ = '"';
    if (kind == MLIST_COMPOUND) {
        *d++ = '`';
        *d++ = '"';
    }
    size_t n = strlen(text);
    memcpy(d, text, n);
    d += n;
    if (kind == MLIST_DQUOTE) *d++ = '"';
    if (kind == MLIST_COMPOUND) {
        *d++ = '"';
        *d++ = '\'';
    }
    *d = '\0';
    o->len = (int)(d - o->p);
    return true;
}

// Appends the elements i of s for which keep(i) holds, in order, while they fit.
template <typename Keep>
void out_elements(list_out* o, const mlist_split& s, Keep keep)
{
    for (int i = 0; i < s.n; i++)
        if (keep(i) && !out_append(o, s.elts[i], s.quote[i])) return;
}

int syntax_error()
{
    return rc_message(RC_SYNTAX);
}

// True when nothing but blanks is left at ts.
bool at_end(tok_state* ts)
{
    return tok_next(ts, TOK_SEP_CMD)[0] == '\0';
}

// Reads an operand and splits its value; *text (may be null) receives the value.
int read_list(tok_state* ts, mlist_split* s, uint8_t mark, const char** text = nullptr)
{
    char stored[NAME_MAX_LEN + 2];
    int rc = mfn_macro_operand(ts, stored);
    if (rc) return rc;
    const char* v = macro_find(stored);
    if (!v) v = "";
    if (text) *text = v;
    return mlist_split_text(v, s, mark);
}

// Text -> positions of the elements with that text, in ascending order.
using index_map = std::unordered_map<std::string_view, std::vector<int>>;

index_map index_elements(const mlist_split& a)
{
    index_map m;
    m.reserve((size_t)a.n);
    for (int i = 0; i < a.n; i++) m[std::string_view(a.elts[i])].push_back(i);
    return m;
}

// Walks b and, for each of its elements, marks one unused equal element of a
// (the first such, or the last when from_end). Gives the number of elements
// of b that found none; unmatched (may be null) receives their positions.
int consume(mlist_split* a, const mlist_split& b, bool from_end, std::vector<int>* unmatched)
{
    index_map m = index_elements(*a);
    // Per text, the next candidate (front) or how many remain (back).
    std::unordered_map<std::string_view, size_t> used;
    int missed = 0;
    for (int j = 0; j < b.n; j++) {
        auto it = m.find(std::string_view(b.elts[j]));
        size_t& k = used[std::string_view(b.elts[j])];
        if (it == m.end() || k >= it->second.size()) {
            missed++;
            if (unmatched) unmatched->push_back(j);
            continue;
        }
        const std::vector<int>& pos = it->second;
        int i = from_end ? pos[pos.size() - 1 - k] : pos[k];
        k++;
        a->mark[i] = 0;
    }
    return missed;
}

bool all_used(const mlist_split& a)
{
    for (int i = 0; i < a.n; i++)
        if (a.mark[i]) return false;
    return true;
}

// uniq and dups: marks (0) every element whose text appeared earlier.
void mark_repeats(mlist_split* s)
{
    std::unordered_map<std::string_view, int> seen;
    seen.reserve((size_t)s->n);
    for (int i = 0; i < s->n; i++)
        if (!seen.emplace(std::string_view(s->elts[i]), i).second) s->mark[i] = 0;
}

// Ascending byte order. The exchange sort (each later element that compares
// lower is swapped into place, equal texts never swapped) decides the order of
// equal texts; only when equal texts differ in quote kind can that order be
// seen, so a fast sort serves every other list.
void sort_elements(mlist_split* s)
{
    auto less = [](const char* x, const char* y) { return strcmp(x, y) < 0; };
    std::vector<int> order((size_t)s->n);
    for (int i = 0; i < s->n; i++) order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return less(s->elts[x], s->elts[y]); });
    bool kinds_differ = false;
    for (size_t i = 1; i < order.size() && !kinds_differ; i++)
        kinds_differ = strcmp(s->elts[order[i]], s->elts[order[i - 1]]) == 0 &&
                       s->quote[order[i]] != s->quote[order[i - 1]];
    if (!kinds_differ) {
        std::vector<char*> e((size_t)s->n);
        std::vector<uint8_t> q((size_t)s->n);
        for (size_t i = 0; i < order.size(); i++) {
            e[i] = s->elts[order[i]];
            q[i] = s->quote[order[i]];
        }
        std::copy(e.begin(), e.end(), s->elts);
        std::copy(q.begin(), q.end(), s->quote);
        return;
    }
    for (int i = 0; i < s->n; i++)
        for (int j = i + 1; j < s->n; j++)
            if (less(s->elts[j], s->elts[i])) {
                std::swap(s->elts[i], s->elts[j]);
                std::swap(s->quote[i], s->quote[j]);
            }
}

uint8_t clean_kind(const char* text)
{
    if (strchr(text, '"')) return MLIST_COMPOUND;
    if (strchr(text, ' ')) return MLIST_DQUOTE;
    return MLIST_PLAIN;
}

// uniq, dups, sort, sizeof, retokenize and clean.
int unary_form(tok_state* ts, const char* op, list_out* o)
{
    bool uniq = strcmp(op, "uniq") == 0, dups = strcmp(op, "dups") == 0;
    mlist_split s{};
    int rc = read_list(ts, &s, MARK_CLEAR);
    if (rc) return rc;
    if (!at_end(ts)) {
        mlist_free(&s);
        return syntax_error();
    }
    if (uniq || dups) {
        mark_repeats(&s);
        out_elements(o, s, [&](int i) { return uniq ? s.mark[i] != 0 : s.mark[i] == 0; });
    } else if (strcmp(op, "sort") == 0) {
        sort_elements(&s);
        out_elements(o, s, [](int) { return true; });
    } else if (strcmp(op, "sizeof") == 0) {
        o->len = snprintf(o->p, (size_t)o->cap, "%d", s.n);
    } else if (strcmp(op, "clean") == 0) {
        for (int i = 0; i < s.n; i++)
            if (!out_append(o, s.elts[i], clean_kind(s.elts[i]))) break;
    } else {  // retokenize
        out_elements(o, s, [](int) { return true; });
    }
    mlist_free(&s);
    return 0;
}

// posof "elt" in A: the element is taken from its quotes by hand, so that
// texts longer than a token fit and a missing closing quote is seen.
int posof_form(tok_state* ts, list_out* o)
{
    const char* p = skip_blanks(ts->pos ? ts->pos : "");
    if (!opens_compound(p) && *p != '"') return syntax_error();
    tok_item e = tok_list_item(p);
    if (e.open) return syntax_error();  // no closing quote
    std::string_view elt(e.begin, (size_t)(e.end - e.begin));
    tok_begin(ts, e.next);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "in") != 0) return syntax_error();
    std::vector<char> keep(elt.begin(), elt.end());  // e lies in the line, which stays
    mlist_split s{};
    int rc = read_list(ts, &s, MARK_UNUSED);
    if (rc) return rc;
    if (!at_end(ts)) {
        mlist_free(&s);
        return syntax_error();
    }
    int pos = 0;
    for (int i = 0; i < s.n && !pos; i++)
        if (std::string_view(s.elts[i]) == std::string_view(keep.data(), keep.size())) pos = i + 1;
    mlist_free(&s);
    o->len = snprintf(o->p, (size_t)o->cap, "%d", pos);
    return 0;
}

// A op B.
int binary_form(tok_state* ts, list_out* o)
{
    mlist_split a{}, b{};
    const char* a_text = nullptr;
    int rc = read_list(ts, &a, MARK_UNUSED, &a_text);
    if (rc) return rc;
    // A's text is copied now: reading B may not move it, but the union wants it as it stood.
    std::string a_raw(a_text);
    char op[4] = "";
    const char* t = tok_next(ts, TOK_SEP_CMD);
    if (strcmp(t, "|") == 0 || strcmp(t, "&") == 0 || strcmp(t, "-") == 0 ||
        strcmp(t, "in") == 0) {
        snprintf(op, sizeof op, "%s", t);
    } else if (strcmp(t, "==") == 0) {
        strcpy(op, "==");
        if (ts->pos && *ts->pos == '=') {
            tok_next(ts, TOK_SEP_CMD);
            strcpy(op, "===");
        }
    } else {
        mlist_free(&a);
        return syntax_error();
    }
    rc = read_list(ts, &b, MARK_UNUSED);
    if (!rc && !at_end(ts)) rc = syntax_error();
    if (rc) {
        mlist_free(&a);
        mlist_free(&b);
        return rc;
    }

    if (strcmp(op, "|") == 0) {
        std::vector<int> extra;
        consume(&a, b, false, &extra);
        // A's own text, as it stands, then the unmatched elements of B.
        memcpy(o->p, a_raw.c_str(), a_raw.size() + 1);  // a macro value fits the block
        o->len = (int)a_raw.size();
        for (int j : extra) {
            if (!out_append(o, b.elts[j], b.quote[j])) {
                out_msg_class = OUT_ERROR;
                out_print_text(kUnionTooLong);
                out_newline();
                rc = RC_TOO_MANY_MACROS;
                break;
            }
        }
    } else if (strcmp(op, "&") == 0) {
        consume(&a, b, false, nullptr);
        out_elements(o, a, [&](int i) { return a.mark[i] == 0; });
    } else if (strcmp(op, "-") == 0) {
        consume(&a, b, true, nullptr);
        out_elements(o, a, [&](int i) { return a.mark[i] != 0; });
    } else if (strcmp(op, "in") == 0) {
        // A in B: every element of A is matched by a distinct element of B,
        // which is the same as B consuming all of A when the roles swap.
        consume(&a, b, false, nullptr);
        bool ok = all_used(a);
        o->len = snprintf(o->p, (size_t)o->cap, "%d", ok ? 1 : 0);
    } else if (strcmp(op, "==") == 0) {
        bool eq = a.n == b.n;
        for (int i = 0; eq && i < a.n; i++) eq = strcmp(a.elts[i], b.elts[i]) == 0;
        o->len = snprintf(o->p, (size_t)o->cap, "%d", eq ? 1 : 0);
    } else {  // ===
        bool eq = a.n == b.n && consume(&a, b, false, nullptr) == 0 && all_used(a);
        o->len = snprintf(o->p, (size_t)o->cap, "%d", eq ? 1 : 0);
    }
    mlist_free(&a);
    mlist_free(&b);
    return rc;
}

}  // namespace

int mlist_split_text(const char* text, mlist_split* s, uint8_t init_mark)
{
    *s = mlist_split{};
    // Count first, then allocate the arrays and end each element in place.
    int n = 0;
    for (const char* p = skip_blanks(text); *p; p = skip_blanks(tok_list_item(p).next)) n++;
    size_t len = strlen(text);
    size_t bytes = len + 1 + (size_t)n * (sizeof(char*) + 2);
    char* block = (char*)mem_alloc(bytes ? bytes : 1);
    if (!block) return rc_message(RC_OS_MEMORY);
    s->elts = (char**)block;
    s->quote = (uint8_t*)(block + (size_t)n * sizeof(char*));
    s->mark = s->quote + n;
    s->copy = (char*)(s->mark + n);
    memcpy(s->copy, text, len + 1);
    memset(s->mark, init_mark, (size_t)n);
    const char* p = skip_blanks(s->copy);
    for (int i = 0; i < n; i++) {
        tok_item e = tok_list_item(p);
        s->elts[i] = const_cast<char*>(e.begin);
        s->quote[i] = e.kind;
        p = skip_blanks(e.next);
        *const_cast<char*>(e.end) = '\0';  // after e.next was taken: it may lie on the end
    }
    s->n = n;
    return 0;
}

void mlist_free(mlist_split* s)
{
    if (s->elts) mem_free(s->elts);
    *s = mlist_split{};
}

int mfn_macro_operand(tok_state* ts, char* stored)
{
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
    bool global = false;
    if (strcmp(word, "local") == 0 || strcmp(word, "global") == 0) {
        global = word[0] == 'g';
        snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
        if (strcmp(word, "(") == 0) {
            snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
            if (strcmp(tok_next(ts, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
        }
    }
    if (word[0] == '"') return rc_invalid_name(word + 1);
    if (!global) return local_macro_name(stored, word);
    int rc = name_check(word, 1);
    if (rc) return rc;
    snprintf(stored, NAME_MAX_LEN + 2, "%s", word);
    return 0;
}

int macro_list_fn(tok_state* ts, char* result)
{
    result[0] = '\0';
    list_out o{result, 0, mem_macro_limit()};
    char op[TOK_MAX + 1];
    snprintf(op, sizeof op, "%s", tok_next(ts, TOK_SEP_CMD));
    if (op[0] == '\0') return syntax_error();
    int rc;
    if (strcmp(op, "uniq") == 0 || strcmp(op, "dups") == 0 || strcmp(op, "sort") == 0 ||
        strcmp(op, "sizeof") == 0 || strcmp(op, "clean") == 0) {
        rc = unary_form(ts, op, &o);
    } else if (name_abbrev_match(op, "retokenize", 5)) {
        rc = unary_form(ts, "retokenize", &o);
    } else if (strcmp(op, "posof") == 0) {
        rc = posof_form(ts, &o);
    } else {
        tok_unget(ts);
        rc = binary_form(ts, &o);
    }
    if (rc) result[0] = '\0';
    return rc;
}
