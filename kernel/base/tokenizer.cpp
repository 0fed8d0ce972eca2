// Tokenizer: the routines every command handler uses to read its arguments.
//
// Blanks are skipped (only the blank: the line readers have expanded tabs).
// A simple quote "text" and a compound quote `"text"' come back as one token;
// compound quotes nest, and simple quotes inside them are plain characters.
// Tokens longer than the buffer are cut, and the position stays on the first
// character not stored, so the rest of a long word comes back as the next
// token.

#include "kernel/base/tokenizer.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "kernel/base/scratch.h"


// The sets are constant expressions so that their bit tables below are made
// at compile time (with every compiler the fuzz and release builds use).
// Blank \ " ' ` ~ : ; , < > / ? ! @ | # $ % ^ & * ( ) - + = [ ] { }
extern constexpr char TOK_SEP_CMD[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
// Blank " ' ` ; , < > ( ) = [ ] { } |
extern constexpr char TOK_SEP_ARG[] = " \"'`;,<>()=[]{}|";
extern constexpr char PARSE_SEP_STD[] = " \"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
extern constexpr char PARSE_SEP_WORD[] = " \"'`~:;,<>/?!@|#$%^&*()=[]{}";
extern constexpr char PARSE_SEP_WILD[] = " \"'`:;,<>/!@|#$%^&()-+=[]{}";

namespace {

enum {
    ARG_MAX = 498,            // longest argument tok_next_arg copies out
    ARG_MAX_IN_PLACE = 499,   // the same when the destination is the token buffer
    LONG_PUSHBACK_MAX = 502,  // a pushed-back token copied out by tok_next_long
    LONG_SLACK = 16           // tok_next_long's bound: line length less this
};

// A separator set as a bit per character. The named sets have theirs made
// once; any other set is searched as text.
struct sep_bits {
    uint64_t bits[4] = {0, 0, 0, 0};
    constexpr explicit sep_bits(const char* seps) {
        for (const char* p = seps; *p; ++p) {
            const unsigned char u = (unsigned char)*p;
            bits[u >> 6] |= uint64_t(1) << (u & 63);
        }
    }
};

constexpr sep_bits SEP_CMD_BITS(TOK_SEP_CMD);
constexpr sep_bits SEP_ARG_BITS(TOK_SEP_ARG);
constexpr sep_bits SEP_STD_BITS(PARSE_SEP_STD);
constexpr sep_bits SEP_WORD_BITS(PARSE_SEP_WORD);
constexpr sep_bits SEP_WILD_BITS(PARSE_SEP_WILD);

struct sep_set {
    const char* seps;       // the set's text
    const sep_bits* table;  // its bits when it is a named set, else null
    explicit sep_set(const char* s)
        : seps(s),
          table(s == TOK_SEP_CMD     ? &SEP_CMD_BITS
                : s == TOK_SEP_ARG   ? &SEP_ARG_BITS
                : s == PARSE_SEP_STD ? &SEP_STD_BITS
                : s == PARSE_SEP_WORD ? &SEP_WORD_BITS
                : s == PARSE_SEP_WILD ? &SEP_WILD_BITS
                                      : nullptr) {}
    // NUL is never a separator (strchr would find the set's own terminator).
    bool has(char c) const {
        const unsigned char u = (unsigned char)c;
        if (table) return (table->bits[u >> 6] >> (u & 63)) & 1;
        return c != '\0' && std::strchr(seps, c) != nullptr;
    }
};

bool opens_compound(const char* s) { return s[0] == '`' && s[1] == '"'; }
bool closes_compound(const char* s) { return s[0] == '"' && s[1] == '\''; }

// A destination being filled: characters go to p[0] .. p[last - 1]; p[last]
// is kept for the terminator, so a token has at most `last` characters.
struct tok_out {
    char* p;      // the destination
    size_t n;     // characters stored so far
    size_t last;  // the place the terminator takes when the token is full
};

bool put(tok_out& o, char c) {
    if (o.n >= o.last) return false;
    o.p[o.n++] = c;
    return true;
}

// Copies [*s, end) while room is left; false when the token was cut.
bool put_span(tok_out& o, const char** s, const char* end) {
    while (*s < end) {
        if (!put(o, **s)) return false;
        ++*s;
    }
    return true;
}

// One token from ts->pos into o (steps 2-7 of the reading rules). `whole`
// enables tok_next_long's copying of quotes and groups inside words.
void read_token(tok_state* ts, tok_out& o, const char* seps, bool whole, bool keep_groups) {
    ts->served = 0;
    const char* s = ts->pos;
    if (!s) {  // a state never pointed at a text reads as exhausted
        ts->start = nullptr;
        o.p[0] = '\0';
        return;
    }
    while (*s == ' ') ++s;
    ts->start = s;
    const char c = *s;
    const sep_set set(seps);

    if (c == '\0') {
        // nothing stored
    } else if (opens_compound(s)) {
        put(o, '"');
        s += 2;
        int depth = 1;
        while (*s) {
            if (opens_compound(s)) {
                if (!put(o, *s)) break;
                ++s;
                if (!put(o, *s)) break;
                ++s;
                ++depth;
            } else if (closes_compound(s)) {
                if (--depth == 0) {
                    s += 2;
                    break;
                }
                if (!put(o, *s)) break;
                ++s;
                if (!put(o, *s)) break;
                ++s;
            } else {
                if (!put(o, *s)) break;
                ++s;
            }
        }
    } else if (c == '"') {
        put(o, '"');
        ++s;
        while (*s && *s != '"') {
            if (!put(o, *s)) break;
            ++s;
        }
        if (*s == '"') ++s;  // a cut token leaves s on an unstored character, never on '"'
    } else if (set.has(c) && !(keep_groups && (c == '(' || c == '['))) {
        put(o, c);
        ++s;
        if (std::strchr("<>=!~", c) && *s == '=') {
            put(o, '=');
            ++s;
        }
    } else if (!whole && !keep_groups) {
        // A plain word: up to the next separator, as much as the token holds.
        const char* e = s;
        while (*e && !set.has(*e)) ++e;
        size_t n = (size_t)(e - s);
        if (n > o.last - o.n) n = o.last - o.n;
        std::memcpy(o.p + o.n, s, n);
        o.n += n;
        s += n;
    } else {
        while (*s) {
            const char ch = *s;
            if (keep_groups && (ch == '(' || ch == '[')) {
                if (!put_span(o, &s, tok_skip_group(s, nullptr))) break;
                continue;
            }
            if (set.has(ch)) break;
            if (whole && opens_compound(s)) {
                if (!put_span(o, &s, tok_skip_compound_quote(s, nullptr))) break;
                continue;
            }
            if (whole && ch == '"') {
                if (!put_span(o, &s, tok_skip_quote(s, nullptr))) break;
                continue;
            }
            if (!put(o, ch)) break;
            ++s;
        }
    }
    o.p[o.n] = '\0';
    ts->pos = s;
}

}  // namespace

char* tok_next(tok_state* ts, const char* seps) {
    if (ts->pushed) {
        ts->pushed = 0;
        ts->served = 1;
        return ts->token;
    }
    tok_out o{ts->token, 0, TOK_MAX};
    read_token(ts, o, seps, false, false);
    return ts->token;
}

void tok_unget(tok_state* ts) {
    if (ts->served) {
        ts->pushed = 1;
        ts->served = 0;
    } else if (ts->start) {
        ts->pos = ts->start;
        ts->start = nullptr;
    }
}

const char* tok_set_pushback(const char* text, tok_state* ts) {
    const size_t len = std::strlen(text);
    const char* after = text == ts->token ? text : text + len + 1;
    if (text != ts->token) {
        const size_t n = len < (size_t)TOK_MAX ? len : (size_t)TOK_MAX;
        std::memmove(ts->token, text, n);  // text may lie inside the token buffer
        ts->token[n] = '\0';
    }
    ts->pushed = 1;
    ts->served = 0;
    return after;
}

int tok_next_arg(tok_state* ts, char* dest) {
    char* t = tok_next(ts, TOK_SEP_ARG);
    if (t[0] == '"') {
        const size_t n = strnlen(t + 1, ARG_MAX);
        std::memmove(dest, t + 1, n);
        dest[n] = '\0';
        return n ? 0 : TOK_RC_NO_ARG;
    }
    if (dest == t) {
        if (std::strlen(t) > (size_t)ARG_MAX_IN_PLACE) t[ARG_MAX_IN_PLACE] = '\0';
    } else {
        const size_t n = strnlen(t, ARG_MAX);
        std::memcpy(dest, t, n);
        dest[n] = '\0';
    }
    if (dest[0] == '\0' || std::strcmp(dest, ",") == 0 || std::strcmp(dest, ")") == 0)
        return TOK_RC_NO_ARG;
    return 0;
}

char* tok_next_long(tok_state* ts, char* dest, const char* seps, int keep_groups) {
    long size = (long)kern_line_len - LONG_SLACK;
    if (size < 2) size = 2;  // before the line buffer exists: still make progress
    if (ts->pushed) {
        ts->pushed = 0;
        ts->served = 1;
        size_t cap = (size_t)size - 1;
        if (cap > (size_t)LONG_PUSHBACK_MAX) cap = LONG_PUSHBACK_MAX;
        const size_t n = strnlen(ts->token, cap);
        std::memcpy(dest, ts->token, n);
        dest[n] = '\0';
        return dest;
    }
    tok_out o{dest, 0, (size_t)size - 1};
    read_token(ts, o, seps, true, keep_groups != 0);
    return dest;
}

int tok_find_quoted(tok_state* ts, const char* from, const char** open, const char** close,
                    const char** after) {
    const char* p = from;
    if (!p && ts) p = ts->start;
    const char *o = nullptr, *c = nullptr, *a = nullptr;
    if (p) {
        while (*p == ' ') ++p;
        if (opens_compound(p)) {
            int depth = 0;
            const char* e = tok_skip_compound_quote(p, &depth);
            if (depth == 0) {
                o = p + 2;
                c = e - 2;
                a = e;
            }
        } else if (*p == '"') {
            int unterminated = 0;
            const char* e = tok_skip_quote(p, &unterminated);
            if (!unterminated) {
                o = p + 1;
                c = e - 1;
                a = e;
            }
        }
    }
    if (open) *open = o;
    if (close) *close = c;
    if (after) *after = a;
    if (!a) return 1;
    if (!from) {
        ts->pos = a;
        ts->pushed = 0;
        ts->served = 0;
        ts->start = nullptr;
    }
    return 0;
}

const char* tok_skip_quote(const char* p, int* unterminated) {
    const char* s = *p ? p + 1 : p;
    while (*s && *s != '"') ++s;
    if (unterminated) *unterminated = *s ? 0 : 1;
    return *s ? s + 1 : s;
}

const char* tok_skip_compound_quote(const char* p, int* depth_left) {
    const char* s = *p ? p + 1 : p;
    if (*s == '"') ++s;
    int depth = 1;
    while (*s) {
        if (opens_compound(s)) {
            ++depth;
            s += 2;
        } else if (closes_compound(s)) {
            s += 2;
            if (--depth == 0) break;
        } else {
            ++s;
        }
    }
    if (depth_left) *depth_left = depth;
    return s;
}

tok_item tok_list_item(const char* p)
{
    tok_item it{};
    if (opens_compound(p)) {
        int depth = 0;
        const char* after = tok_skip_compound_quote(p, &depth);
        it.kind = TOK_ITEM_COMPOUND;
        it.begin = p + 2;
        it.end = depth ? after : after - 2;
        it.next = after;
        it.open = depth ? 1 : 0;
    } else if (*p == '"') {
        int unterminated = 0;
        const char* after = tok_skip_quote(p, &unterminated);
        it.kind = TOK_ITEM_DQUOTE;
        it.begin = p + 1;
        it.end = unterminated ? after : after - 1;
        it.next = after;
        it.open = (unsigned char)unterminated;
    } else {
        const char* q = p;
        while (*q && *q != ' ') ++q;
        it.kind = TOK_ITEM_PLAIN;
        it.begin = p;
        it.end = q;
        it.next = q;
    }
    return it;
}

bool tok_list_next(const char** pp, tok_item* item)
{
    const char* p = *pp;
    while (*p == ' ') ++p;
    if (!*p) {
        *pp = p;
        return false;
    }
    *item = tok_list_item(p);
    *pp = item->next;
    return true;
}

const char* tok_skip_group(const char* p, int* unbalanced) {
    const char* s = *p ? p + 1 : p;
    int depth = 1;
    while (*s) {
        if (opens_compound(s)) {
            int open = 0;
            s = tok_skip_compound_quote(s, &open);
            if (open) break;
            continue;
        }
        if (*s == '"') {
            int open = 0;
            s = tok_skip_quote(s, &open);
            if (open) break;
            continue;
        }
        if (*s == '(' || *s == '[') {
            ++depth;
        } else if (*s == ')' || *s == ']') {
            if (--depth == 0) {
                if (unbalanced) *unbalanced = 0;
                return s + 1;
            }
        }
        ++s;
    }
    if (unbalanced) *unbalanced = 1;
    return s;
}

void tok_save(const tok_state* ts, tok_state* saved) { *saved = *ts; }

void tok_restore(tok_state* ts, const tok_state* saved) { *ts = *saved; }

int tok_paren_integer(const char* p, long long* value, const char** after)
{
    while (*p == ' ') p++;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 198;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v <= INT_MAX) v = v * 10 + (*p - '0');
        p++;
    }
    while (*p == ' ') p++;
    if (*p != ')') return 198;
    *value = negative ? -v : v;
    *after = p + 1;
    return 0;
}
