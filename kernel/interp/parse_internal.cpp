// `_parse`: transformations of command texts for ado-files that parse lines
// with several parenthesised parts (multiple equations) and option arguments
// with one value per position.
//
//   _parse subcommand result-names : source-name [, options]
//
// Each subcommand reads the text of a local macro, transforms it and writes
// locals of the current level. Quoted strings (simple and compound) and
// parenthesised or bracketed groups are always stepped over whole.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/scratch.h"
#include "kernel/interp/commands.h"
#include "kernel/base/convert.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Rewrites the text of one local macro into other locals by scanning it as a string. The command
// picks a row of the subcommand table, reads result names up to a colon and source names up to a
// comma or the end, checks their counts against that row, and reads the options last. Expansion
// stores numbered parts, a count and global pieces under two name stubs, and canonicalization
// joins the same locals back into one line. The positional rewriters cut the source into option
// items, change that list and join it again. A nonzero return code stops the work and is passed up
// unchanged.
enum {
    STUB_MAX = 28,           // a stub leaves room for its suffixes (_op, _12 ...)
    COMMON_MAX = 200,        // entries of the common-option list
    COMMON_TEXT_MAX = 2048,  // characters of common()
    TEMPLATE_MAX = 246,      // characters of to()
    POSITIONS_MAX = 20,      // positional options p1 .. p20
    OPTION_NAME_MAX = 32     // characters of option()
};

enum sub_kind { SUB_EXPAND, SUB_CANON, SUB_COMMA, SUB_FACTOR, SUB_FACTORDOT, SUB_COMBINE,
                SUB_COMBOP, SUB_EXPANDARG };

// One row of the dispatch table. The counts are compared with the names actually read before a
// handler runs, so handlers index their result and source vectors without checking sizes.
struct sub_row {
    const char* name;  // subcommand word
    int min;           // minimum abbreviation (0: exact)
    sub_kind kind;     // what it does
    int nresults;      // names before the colon
    int nsources;      // names after the colon
    bool options;      // takes options
};
// Only canonicalize may be shortened, to at least five letters ("canon"). The other words must be
// typed in full, which keeps near neighbours such as factor and factordot, or combine and combop,
// apart.
const sub_row k_subs[] = {
    {"expand", 0, SUB_EXPAND, 2, 1, true},       {"canonicalize", 5, SUB_CANON, 1, 2, true},
    {"comma", 0, SUB_COMMA, 2, 1, false},        {"factor", 0, SUB_FACTOR, 1, 1, true},
    {"factordot", 0, SUB_FACTORDOT, 1, 1, true}, {"combine", 0, SUB_COMBINE, 1, 1, false},
    {"combop", 0, SUB_COMBOP, 1, 1, true},       {"expandarg", 0, SUB_EXPANDARG, 1, 1, true},
};

// ---- locals ----

std::string local_get(const std::string& name)
{
    const char* v = macro_find(("_" + name).c_str());
    return v ? v : "";
}

int local_set(const std::string& name, const std::string& value)
{
    return macro_set(("_" + name).c_str(), value.c_str());
}

void local_drop(const std::string& name)
{
    macro_drop(("_" + name).c_str());
}

// ---- text helpers ----

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Joins pieces with exactly one blank and skips empty ones, so a result built up in a loop gets no
// leading or doubled separators from missing pieces.
void append_blank(std::string& to, const std::string& text)
{
    if (text.empty()) return;
    if (!to.empty()) to += ' ';
    to += text;
}

std::string lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// The message class is set before the text is printed and is left at OUT_ERROR. Returning the code
// lets a caller print and leave in one statement.
int error_line(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return code;
}

enum unbalance { BAL_OK, BAL_QUOTES, BAL_BRACKETS, BAL_PARENS };

// Reports an unbalanced text with its message; returns code.
int report_unbalance(unbalance u, int code)
{
    if (u == BAL_QUOTES) return error_line("quotes unbalanced", code);
    return error_line(u == BAL_BRACKETS ? "brackets do not balance" : "parentheses do not balance",
                      code);
}

// A backquote counts only when a double quote follows it. A lone backquote is an ordinary
// character, and the look-ahead is bounded so that one at the very end of the text is not read
// past.
bool opens_item(const std::string& s, size_t i)
{
    char c = s[i];
    return c == '"' || c == '(' || c == '[' || (c == '`' && i + 1 < s.size() && s[i + 1] == '"');
}

// From a quote at i (a plain '"' or a compound '`"'), the position just
// after its closing quote; npos when there is none.
size_t skip_quoted(const std::string& s, size_t i)
{
    if (s[i] == '"') {
        size_t j = s.find('"', i + 1);
        return j == std::string::npos ? j : j + 1;
    }
    size_t n = s.size();
    int depth = 1;
    size_t j = i + 2;
    // Both marks are two characters long, so the scan needs j + 1 inside the text. A closer that
    // ends exactly at the end still counts, because the depth is already 0 when the loop stops.
    while (j + 1 < n && depth) {
        if (s[j] == '`' && s[j + 1] == '"') depth++, j += 2;
        else if (s[j] == '"' && s[j + 1] == '\'') depth--, j += 2;
        else j++;
    }
    return depth ? std::string::npos : j;
}

// From an opener at i (a quote, "(" or "["), the position just after its
// closer; npos with *u set when there is none (the quotes when a quote is
// left open, else the kind of the opener at i). The closers awaited are kept
// in a list, not on the call stack: a line may nest as deep as it is long.
size_t skip_item(const std::string& s, size_t i, unbalance* u)
{
    if (s[i] == '"' || s[i] == '`') {
        size_t j = skip_quoted(s, i);
        if (j == std::string::npos) *u = BAL_QUOTES;
        return j;
    }
    // The opener's kind is remembered now, because by the end of the text the list may hold
    // closers of inner groups, while the message has to name the outer one.
    const unbalance outer = s[i] == '(' ? BAL_PARENS : BAL_BRACKETS;
    std::string awaited(1, s[i] == '(' ? ')' : ']');
    size_t n = s.size();
    size_t j = i + 1;
    while (j < n) {
        // Only the innermost awaited closer is recognised. In "([)" the ")" is met while "]" is
        // awaited, so it is stepped over as an ordinary character and the text ends unbalanced.
        if (s[j] == awaited.back()) {
            awaited.pop_back();
            j++;
            if (awaited.empty()) return j;
            continue;
        }
        if (s[j] == '(' || s[j] == '[') {
            awaited.push_back(s[j] == '(' ? ')' : ']');
            j++;
            continue;
        }
        // Parentheses and brackets were handled above, so only quotes get here. Skipping them
        // whole keeps a ")" inside a string from closing the group.
        if (opens_item(s, j)) {
            j = skip_quoted(s, j);
            if (j == std::string::npos) {
                *u = BAL_QUOTES;
                return j;
            }
            continue;
        }
        j++;
    }
    *u = outer;
    return std::string::npos;
}

// The position of the first top-level comma from i, or npos; -2 cast to
// size_t (with *u set) when the text does not balance.
size_t find_top_comma(const std::string& s, size_t i, unbalance* u)
{
    while (i < s.size()) {
        if (s[i] == ',') return i;
        if (opens_item(s, i)) {
            i = skip_item(s, i, u);
            // One less than npos, so that an unbalanced text cannot be mistaken for a text without
            // a comma.
            if (i == std::string::npos) return std::string::npos - 1;
            continue;
        }
        i++;
    }
    return std::string::npos;
}

// Position of the next top-level "||" from i, or the end of the text.
size_t find_top_bars(const std::string& s, size_t i, unbalance* u)
{
    while (i < s.size()) {
        if (s.compare(i, 2, "||") == 0) return i;
        if (opens_item(s, i)) {
            i = skip_item(s, i, u);
            if (i == std::string::npos) return i;
            continue;
        }
        i++;
    }
    return s.size();
}

bool is_word_char(char c)
{
    return isalnum((unsigned char)c) || c == '_';
}

// The word keyword (if, in) stands at i as a word of its own.
bool word_at(const std::string& s, size_t i, const char* keyword)
{
    size_t k = strlen(keyword);
    if (s.compare(i, k, keyword) != 0) return false;
    // The neighbours on both sides must not be word characters, so the "in" of "min" or of "index"
    // is not taken for a keyword.
    if (i > 0 && is_word_char(s[i - 1])) return false;
    return i + k >= s.size() || !is_word_char(s[i + k]);
}

// A "[" at i starts a weight clause: its first word is a weight keyword
// ended by a blank or "=".
bool starts_weight(const std::string& s, size_t i)
{
    size_t a = i + 1;
    while (a < s.size() && s[a] == ' ') a++;
    size_t b = a;
    while (b < s.size() && s[b] != ' ' && s[b] != '=' && s[b] != ']') b++;
    if (b >= s.size() || s[b] == ']') return false;
    std::string w = s.substr(a, b - a);
    static const struct { const char* name; int min; } words[] = {
        {"aweight", 2}, {"fweight", 2}, {"iweight", 2}, {"pweight", 2}, {"cellsize", 4}, {"frequency", 4}};
    for (const auto& k : words)
        if (name_abbrev_match(w.c_str(), k.name, k.min)) return true;
    return false;
}

// ---- option items ----

struct opt_item {
    std::string name;  // the word as typed
    bool has_arg;      // a parenthesised argument follows
    std::string arg;   // the argument without its parentheses, as typed
};

std::string render(const opt_item& o)
{
    return o.has_arg ? o.name + "(" + o.arg + ")" : o.name;
}

std::string render_all(const std::vector<opt_item>& items)
{
    std::string out;
    for (const opt_item& o : items) append_blank(out, render(o));
    return out;
}

// Splits an option text into its options: words, each optionally followed by
// a parenthesised argument. 0, or 198 after the message of an unbalanced text.
int split_options(const std::string& s, std::vector<opt_item>& items)
{
    size_t i = 0, n = s.size();
    for (;;) {
        while (i < n && s[i] == ' ') i++;
        if (i >= n) return 0;
        opt_item o{"", false, ""};
        while (i < n && s[i] != ' ' && s[i] != '(') {
            // Quoted or bracketed text belongs to the option word and is copied whole, so that
            // blanks and parentheses inside it do not end the word.
            if (s[i] == '"' || (s[i] == '`' && i + 1 < n && s[i + 1] == '"') || s[i] == '[') {
                unbalance u = BAL_OK;
                size_t j = skip_item(s, i, &u);
                if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
                o.name += s.substr(i, j - i);
                i = j;
                continue;
            }
            o.name += s[i++];
        }
        // A separate index looks past the blanks. If no parenthesis follows, i stays at the end of
        // the word and the next round starts there.
        size_t k = i;
        while (k < n && s[k] == ' ') k++;
        if (k < n && s[k] == '(') {
            unbalance u = BAL_OK;
            size_t j = skip_item(s, k, &u);
            if (j == std::string::npos) return report_unbalance(u == BAL_QUOTES ? u : BAL_PARENS, RC_SYNTAX);
            o.has_arg = true;
            // j is just past the closing parenthesis. For "a(bc)", k is 1 and j is 5, so two
            // characters from position 2 give "bc".
            o.arg = s.substr(k + 1, j - k - 2);
            i = j;
        }
        items.push_back(o);
    }
}

// The minimum abbreviation of an option name written with leading capitals
// (the whole length without capitals); 197 when a capital does not lead.
int name_min_abbrev(const std::string& written, std::string* name, int* min)
{
    size_t caps = 0;
    while (caps < written.size() && isupper((unsigned char)written[caps])) caps++;
    for (size_t i = caps; i < written.size(); i++)
        if (caps == 0 && isupper((unsigned char)written[i])) return rc_message(RC_INVALID_SYNTAX);
    *name = lower(written);
    *min = caps ? (int)caps : (int)written.size();
    if (name->empty() || name->size() > OPTION_NAME_MAX) return rc_message(RC_INVALID_SYNTAX);
    return 0;
}

bool option_matches(const std::string& typed, const std::string& name, int min)
{
    return name_abbrev_match(typed.c_str(), name.c_str(), min) != 0;
}

// Words of an argument list: quoted words keep their quotes, a simple quoted
// word turns into a compound-quoted one, or (unquote) loses its quotes.
int split_words(const std::string& s, std::vector<std::string>& words, bool unquote)
{
    size_t i = 0, n = s.size();
    for (;;) {
        while (i < n && s[i] == ' ') i++;
        if (i >= n) return 0;
        if (s[i] == '"' || (s[i] == '`' && i + 1 < n && s[i + 1] == '"')) {
            unbalance u = BAL_OK;
            size_t j = skip_item(s, i, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            bool simple = s[i] == '"';
            // The lengths leave out the marks: one character at each end for a plain quote, two at
            // each end for a compound one. `"ab"' is six characters long, so two are taken from
            // position 2.
            std::string inner = simple ? s.substr(i + 1, j - i - 2) : s.substr(i + 2, j - i - 4);
            if (unquote) words.push_back(inner);
            else if (simple) words.push_back("`\"" + inner + "\"'");
            else words.push_back(s.substr(i, j - i));
            i = j;
            continue;
        }
        size_t j = i;
        while (j < n && s[j] != ' ') j++;
        words.push_back(s.substr(i, j - i));
        i = j;
    }
}

// A word that repeats a value to the last position: "..", "..." or a word ending in "..".
bool is_repeat_word(const std::string& w, std::string* value)
{
    if (w.size() < 2 || w.compare(w.size() - 2, 2, "..") != 0) return false;
    size_t e = w.find_last_not_of('.');
    *value = e == std::string::npos ? "" : w.substr(0, e + 1);
    return true;
}

// "{p 0 4 2}" paragraph: name, then text, in the error class; returns code.
int paragraph_error(const std::string& name, const std::string& text, int code)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_qmrk("{p 0 4 2}\n");
    out_print_text(name.c_str());
    out_print_text(text.c_str());
    out_newline();
    out_print_qmrk("{p_end}\n");
    return code;
}

int words_after_repeat(const std::string& name, const std::string& arg)
{
    return paragraph_error(name, "(" + arg + "):\ninvalid syntax", RC_SYNTAX);
}

std::string positional(int k)
{
    return "p" + std::to_string(k);
}

// ---- the options of the command line ----

struct parse_opts {
    std::string common;    // common()
    bool gweight = false;  // gweight
    bool drop = false;     // drop
    std::string option;    // option() as written
    bool has_option = false;
    std::string to = "X";  // to()
    bool rmquotes = false; // rmquotes
    int n = 0;             // n()
    bool opsin = false;    // opsin
    bool rightmost = false;// rightmost
};

// Fills only the fields that the given subcommand knows and leaves the rest at their defaults. It
// continues from the tokenizer position where the source names ended, so it has to run after they
// have been read.
int read_options(const sub_row& sub, parse_opts& o)
{
    const char* rest = g_tok.pos ? g_tok.pos : "";
    while (*rest == ' ') rest++;
    // With nothing left on the line the command parser is not called at all, and the defaults
    // stand.
    if (!*rest) return 0;
    parse_ctx_reset_flags(&g_parse);
    // The parse context is shared and global, so its flags are reset first. Everything but options
    // is then refused, and options too for subcommands whose table row has none.
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.options_elem = sub.options ? ELEM_OPTIONAL : ELEM_REFUSED;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    tok_state* t = &g_tok;
    parse_ctx* c = &g_parse;
    char buf[COMMON_TEXT_MAX + 1];
    switch (sub.kind) {
    case SUB_EXPAND:
        o.common = parse_opt_text_short(3, "common", t, c, buf, sizeof buf);
        o.gweight = parse_opt_flag(t, c, "gweight", 2, 0) == 1;
        break;
    case SUB_CANON:
        o.drop = parse_opt_flag(t, c, "drop", 4, 0) == 1;
        o.gweight = parse_opt_flag(t, c, "gweight", 2, 0) == 1;
        break;
    case SUB_FACTOR:
    case SUB_COMBOP:
    case SUB_EXPANDARG:
        // The result goes into a std::string at once because buf is used again for to() just
        // below. The size passed limits the name to OPTION_NAME_MAX characters.
        o.option = parse_opt_text_short(2, "option", t, c, buf, OPTION_NAME_MAX + 1);
        o.has_option = !o.option.empty();
        if (sub.kind == SUB_FACTOR) {
            parse_opt_text_short(2, "to", t, c, buf, TEMPLATE_MAX + 1);
            // o.to is replaced only when parse_opt_last is set; otherwise the default "X" has to
            // survive.
            if (parse_opt_last) o.to = buf;
            o.rmquotes = parse_opt_flag(t, c, "rmquotes", 3, 0) == 1;
        }
        if (sub.kind == SUB_COMBOP) {
            o.opsin = parse_opt_flag(t, c, "opsin", 3, 0) == 1;
            o.rightmost = parse_opt_flag(t, c, "rightmost", 1, 0) == 1;
        }
        if (sub.kind != SUB_COMBOP) o.n = parse_opt_int(t, c, "n", 1, 0);
        break;
    case SUB_FACTORDOT:
        o.n = parse_opt_int(t, c, "n", 1, 0);
        break;
    default:
        break;
    }
    // Has to stay after all the option lookups above, since it deals with the options that none of
    // them took.
    return parse_opts_unused(t, c);
}

// ---- expand and canonicalize ----

struct common_opt {
    std::string name;  // lower-cased name
    int min;           // minimum abbreviation
    bool arg;          // takes an argument
};

// Turns a list such as "Level(str) noCONstant" into entries: level, minimum 1, with an argument;
// and constant, minimum 3, without one. Only the presence of the parentheses matters; what stands
// inside them is skipped and not stored.
int read_common(const std::string& s, std::vector<common_opt>& list)
{
    size_t i = 0, n = s.size();
    for (;;) {
        while (i < n && s[i] == ' ') i++;
        if (i >= n) return 0;
        size_t start = i, paren = std::string::npos;
        while (i < n && s[i] != ' ') {
            if (s[i] == '(') {
                if (paren == std::string::npos) paren = i;
                unbalance u = BAL_OK;
                size_t j = skip_item(s, i, &u);
                if (j == std::string::npos) return report_unbalance(u, RC_INVALID_SYNTAX);
                i = j;
                continue;
            }
            i++;
        }
        common_opt c{"", 0, paren != std::string::npos};
        std::string written = s.substr(start, (c.arg ? paren : i) - start);
        // A lower-case "no" is stripped and the positive name stored, because is_common accepts
        // both forms of a flag. "no" alone would leave an empty name and is refused.
        if (!c.arg && written.compare(0, 2, "no") == 0) {
            if (written.size() == 2) return rc_message(RC_INVALID_SYNTAX);
            written = written.substr(2);
        }
        int rc = name_min_abbrev(written, &c.name, &c.min);
        if (rc) return rc;
        if ((int)list.size() >= COMMON_MAX) return rc_message(RC_TOO_MANY_VALUES);
        list.push_back(c);
    }
}

bool is_common(const opt_item& o, const std::vector<common_opt>& list)
{
    for (const common_opt& c : list) {
        // An option with an argument matches only an entry with one, so "level" typed without
        // parentheses stays with its part even if level() is common.
        if (c.arg != o.has_arg) continue;
        if (option_matches(o.name, c.name, c.min)) return true;
        // The negated form needs the two letters of "no" on top of the minimum: for "constant"
        // with minimum 3, "nocon" is the shortest match.
        if (!c.arg && option_matches(o.name, "no" + c.name, c.min + 2)) return true;
    }
    return false;
}

// One part: its text and its own options; common options go to gop. The
// part's value is empty when it has neither.
int expand_part(const std::string& s, const std::vector<common_opt>& common, std::string& gop,
                std::string& value)
{
    std::string text, opts;
    bool in_opts = false;
    for (size_t i = 0; i < s.size();) {
        std::string& to = in_opts ? opts : text;
        if (opens_item(s, i)) {
            unbalance u = BAL_OK;
            size_t j = skip_item(s, i, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            to += s.substr(i, j - i);
            i = j;
        } else if (s[i] == ',') {
            if (!in_opts) text += ' ';
            else opts += ' ';
            in_opts = !in_opts;
            i++;
        } else {
            to += s[i++];
        }
    }
    std::vector<opt_item> items, own;
    int rc = split_options(opts, items);
    if (rc) return rc;
    for (const opt_item& o : items) {
        if (is_common(o, common)) append_blank(gop, render(o));
        else own.push_back(o);
    }
    value = trim(text);
    std::string mine = render_all(own);
    if (!mine.empty()) value = value.empty() ? ", " + mine : value + ", " + mine;
    return 0;
}

// Cuts the source into parts and global pieces. "(y x, a) (z) if w>0, b" gives parts "y x, a" and
// "z", the global "if w>0" and the global option "b". Everything is gathered in memory first, so a
// syntax error leaves the result locals untouched.
int sub_expand(const std::vector<std::string>& res, const std::string& src, const parse_opts& o)
{
    const std::string& s = res[0];
    const std::string& g = res[1];
    std::vector<common_opt> common;
    int rc = read_common(o.common, common);
    if (rc) return rc;
    // The order op, if, in, wt must match the vals array near the end, since both are walked with
    // the same index. The weight comes last so that it can be left out.
    std::vector<std::string> globals = {g + "_op", g + "_if", g + "_in"};
    if (o.gweight) globals.push_back(g + "_wt");
    std::string text = local_get(src);
    // A blank source still defines the count, as 0, so that canonicalize finds it.
    if (trim(text).empty()) {
        for (const std::string& n : globals) local_drop(n);
        return local_set(s + "_n", "0");
    }

    std::vector<std::string> parts;
    std::string gop, gif, gin, gwt;
    size_t i = 0, n = text.size();
    // Every branch moves i forward, which is what ends the loop. The order of the tests matters:
    // the last branch takes whatever the others did not recognise.
    while (i < n) {
        while (i < n && text[i] == ' ') i++;
        if (i >= n) break;
        unbalance u = BAL_OK;
        if (text.compare(i, 2, "||") == 0) {
            i += 2;
        } else if (text[i] == '(') {
            size_t j = skip_item(text, i, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            std::string value;
            rc = expand_part(text.substr(i + 1, j - i - 2), common, gop, value);
            if (rc) return rc;
            if (!value.empty()) parts.push_back(value);
            i = j;
        } else if (word_at(text, i, "if") || word_at(text, i, "in")) {
            bool is_if = text[i + 1] == 'f';
            size_t j = i + 2;
            while (j < n) {
                // A condition runs on until a comma, "||", another if or in, or a weight.
                // Subscripts and parenthesised expressions are stepped over whole, so commas in
                // function calls do not end it.
                if (text[j] == ',' || text.compare(j, 2, "||") == 0 || word_at(text, j, "if") ||
                    word_at(text, j, "in") || (text[j] == '[' && starts_weight(text, j)))
                    break;
                if (opens_item(text, j)) {
                    j = skip_item(text, j, &u);
                    if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
                    continue;
                }
                j++;
            }
            std::string cond = trim(text.substr(i + 2, j - i - 2));
            std::string& slot = is_if ? gif : gin;
            // An empty slot means not seen yet, which works because a condition without text is
            // refused below and the stored value begins with its keyword.
            if (!slot.empty())
                return error_line(is_if ? "multiple global if's not allowed"
                                        : "multiple global in's not allowed", RC_SYNTAX);
            if (cond.empty()) return rc_message(RC_SYNTAX);
            slot = std::string(is_if ? "if " : "in ") + cond;
            i = j;
        } else if (text[i] == '[' && o.gweight) {
            size_t j = skip_item(text, i, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            if (!gwt.empty()) return error_line("multiple global weights's not allowed", RC_SYNTAX);
            gwt = trim(text.substr(i, j - i));
            i = j;
        } else if (text[i] == ',') {
            // Global options extend to the next "||" or the end; the loop then resumes there, and
            // more parts or more global options may follow.
            size_t j = find_top_bars(text, i + 1, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            append_blank(gop, trim(text.substr(i + 1, j - i - 1)));
            i = j;
        } else {
            // A part without parentheses runs to the next "||" and keeps its own comma, conditions
            // and options, which expand_part then sorts out.
            size_t j = find_top_bars(text, i, &u);
            if (j == std::string::npos) return report_unbalance(u, RC_SYNTAX);
            std::string value;
            rc = expand_part(text.substr(i, j - i), common, gop, value);
            if (rc) return rc;
            if (!value.empty()) parts.push_back(value);
            i = j;
        }
    }

    for (size_t k = 0; k < parts.size(); k++) {
        rc = local_set(s + "_" + std::to_string(k + 1), parts[k]);
        if (rc) {
            // If storing a part fails, the parts written so far and the failing one are removed,
            // so no partial set is left behind.
            for (size_t m = 0; m <= k; m++) local_drop(s + "_" + std::to_string(m + 1));
            return rc;
        }
    }
    // The old globals are cleared and then set again, empty where a piece was not given. The count
    // is written last, after every part and global has been stored.
    for (const std::string& name : globals) local_drop(name);
    std::string vals[] = {gop, gif, gin, gwt};
    for (size_t k = 0; k < globals.size(); k++)
        if ((rc = local_set(globals[k], vals[k]))) return rc;
    return local_set(s + "_n", std::to_string(parts.size()));
}

// The reverse of expand: parts "y x" and "z, a" with the global "if w" and option "b" give "(y x)
// (z, a) if w, b". Empty parts are left out, and the global option text is put after a single
// comma.
int sub_canonicalize(const std::string& dst, const std::vector<std::string>& srcs,
                     const parse_opts& o)
{
    const std::string& s = srcs[0];
    const std::string& g = srcs[1];
    // Read directly, not through local_get, because a missing count is an error, while a count
    // that is no number or is negative is treated as 0.
    const char* count = macro_find(("_" + s + "_n").c_str());
    if (!count) return rc_macro_not_found(("_" + s + "_n").c_str());
    int n = 0;
    if (str_to_int(count, &n) != 0 || n < 0) n = 0;
    std::string gop = trim(local_get(g + "_op")), gin = local_get(g + "_in"),
                gif = local_get(g + "_if"), gwt = o.gweight ? local_get(g + "_wt") : "";
    std::string result;
    // Parentheses are needed once there are several parts or something global to keep apart from
    // them. A single part with no globals is returned as it stands.
    if (n > 1 || !gop.empty() || !gin.empty() || !gif.empty() || !gwt.empty()) {
        for (int k = 1; k <= n; k++) {
            std::string part = local_get(s + "_" + std::to_string(k));
            if (!part.empty()) append_blank(result, "(" + part + ")");
        }
        append_blank(result, gif);
        append_blank(result, gin);
        append_blank(result, gwt);
        if (!gop.empty()) result += ", " + gop;
    } else if (n == 1) {
        result = local_get(s + "_1");
    }
    result = trim(result);
    // Checked before dst is touched, so a result that is too long leaves the old value in place.
    // One character is kept free below kern_line_len.
    if ((int)result.size() + 1 >= kern_line_len) return error_line("command too long", RC_SYNTAX);
    local_drop(dst);
    int rc = local_set(dst, result);
    if (rc) return rc;
    if (o.drop) {
        for (const char* suffix : {"_op", "_if", "_in"}) local_drop(g + suffix);
        local_drop(s + "_n");
        for (int k = 1; k <= n; k++) local_drop(s + "_" + std::to_string(k));
    }
    return 0;
}

// ---- comma and the option rewriters ----

int sub_comma(const std::vector<std::string>& res, const std::string& src)
{
    local_drop(res[0]);
    local_drop(res[1]);
    std::string text = local_get(src);
    if (trim(text).empty()) return 0;
    unbalance u = BAL_OK;
    size_t c = find_top_comma(text, 0, &u);
    // The balance is tested before the position, because the position returned for an unbalanced
    // text is not npos and would otherwise reach substr.
    if (u != BAL_OK) return report_unbalance(u, RC_SYNTAX);
    if (c == std::string::npos) return local_set(res[0], trim(text));
    int rc = local_set(res[0], trim(text.substr(0, c)));
    return rc ? rc : local_set(res[1], trim(text.substr(c)));
}

// The option part of a text (after its first top-level comma, or all of it
// with whole_is_options). *has is false when there is none.
struct split_text {
    std::string lhs;               // the text before the comma
    std::vector<opt_item> items;   // the options
    bool has;                      // an option part exists
    bool whole;                    // the whole text is the option part
};

int split_source(const std::string& text, bool whole_is_options, split_text& out)
{
    out.has = false;
    out.whole = whole_is_options;
    std::string opts;
    if (whole_is_options) {
        opts = text;
    } else {
        unbalance u = BAL_OK;
        size_t c = find_top_comma(text, 0, &u);
        if (u != BAL_OK) return report_unbalance(u, RC_SYNTAX);
        if (c == std::string::npos) return 0;
        out.lhs = text.substr(0, c);
        opts = text.substr(c + 1);
    }
    out.has = true;
    return split_options(opts, out.items);
}

// The comma is written even when no options are left, so "y x, p" with p removed becomes "y x,". A
// text that was all options gets no comma.
std::string join_source(const split_text& st)
{
    std::string opts = render_all(st.items);
    if (st.whole) return trim(opts);
    return trim(st.lhs + "," + (opts.empty() ? "" : " " + opts));
}

// Merges repeated positional options in number order and moves each to the end: "p2(a) x p1(b)
// p2(c)" becomes "x p1(b) p2(a c)". Names must match exactly, so other options keep their relative
// order.
void sub_combine(split_text& st)
{
    for (int k = 1; k <= POSITIONS_MAX; k++) {
        std::string name = positional(k);
        std::string args;
        bool found = false;
        std::vector<opt_item> kept;
        for (const opt_item& o : st.items) {
            if (o.name == name) {
                found = true;
                append_blank(args, trim(o.arg));
            } else {
                kept.push_back(o);
            }
        }
        if (!found) continue;
        kept.push_back(opt_item{name, true, args});
        st.items = kept;
    }
}

// Collects every option that matches the name or an allowed abbreviation into one, written under
// its full lower-case name at the end. Arguments are joined in typed order, or with rightmost only
// the last one is kept, even if it is empty.
int sub_combop(split_text& st, const parse_opts& o)
{
    std::string name;
    int min = 0;
    int rc = name_min_abbrev(o.option, &name, &min);
    if (rc) return rc;
    std::string args;
    bool found = false;
    std::vector<opt_item> kept;
    for (const opt_item& it : st.items) {
        if (option_matches(it.name, name, min)) {
            found = true;
            if (o.rightmost) args = trim(it.arg);
            else append_blank(args, trim(it.arg));
        } else {
            kept.push_back(it);
        }
    }
    if (found) kept.push_back(opt_item{name, true, args});
    st.items = kept;
    return 0;
}

// Replaces pstar, which sub_factor writes for a repeated value, by explicit positions up to n().
// With n(4), "pstar(2 abc)" becomes "p2(abc) p3(abc) p4(abc)" in the same place.
int sub_factordot(split_text& st, const parse_opts& o)
{
    std::vector<opt_item> out;
    for (const opt_item& it : st.items) {
        if (it.name != "pstar") {
            out.push_back(it);
            continue;
        }
        std::string a = trim(it.arg);
        size_t sp = a.find(' ');
        std::string first = a.substr(0, sp);
        std::string text = sp == std::string::npos ? "" : trim(a.substr(sp));
        int k = 0;
        if (str_to_int(first.c_str(), &k) != 0) return rc_message(RC_SYNTAX);
        // A start below 1 counts as 1. When the start is above n(), the loop adds nothing and the
        // option disappears.
        for (int p = k < 1 ? 1 : k; p <= o.n; p++) out.push_back(opt_item{positional(p), true, text});
    }
    st.items = out;
    return 0;
}

// The template of factor filled with a word: before the first X, the word,
// up to a second X, and there the word again.
std::string fill_template(const std::string& tmpl, const std::string& w)
{
    size_t x1 = tmpl.find('X');
    size_t x2 = tmpl.find('X', x1 + 1);
    if (x2 == std::string::npos) return tmpl.substr(0, x1) + w + tmpl.substr(x1 + 1);
    return tmpl.substr(0, x1) + w + tmpl.substr(x1 + 1, x2 - x1 - 1) + w + tmpl.substr(x2 + 1);
}

// The positional number of an option name p<digits>, or 0.
int positional_number(const std::string& name)
{
    if (name.size() < 2 || name[0] != 'p') return 0;
    if (name.find_first_not_of("0123456789", 1) != std::string::npos) return 0;
    return atoi(name.c_str() + 1);
}

// Spreads the words of an option over numbered options. With to(a(X)), the argument "90 . = 95.."
// gives "p1(a(90)) p3(a(90)) pstar(4 a(95))": "." leaves a position out, "=" repeats the previous
// value, and the trailing dots cover all positions from 4 on.
int sub_factor(split_text& st, const parse_opts& o)
{
    if (o.to.find('X') == std::string::npos) return rc_message(RC_INVALID_SYNTAX);
    std::string name;
    int min = 0;
    int rc = name_min_abbrev(o.option, &name, &min);
    if (rc) return rc;
    std::vector<opt_item> out;
    for (const opt_item& it : st.items) {
        if (!option_matches(it.name, name, min)) {
            out.push_back(it);
            continue;
        }
        std::vector<std::string> words;
        rc = split_words(it.arg, words, o.rmquotes);
        if (rc) return rc;
        int pos = 1;
        std::string prev;
        bool repeated = false;
        for (const std::string& w : words) {
            // Nothing may follow a repeat word, since it already covers every later position.
            if (repeated) return words_after_repeat(name, it.arg);
            std::string value;
            if (is_repeat_word(w, &value)) {
                if (value.empty()) value = prev;
                out.push_back(opt_item{"pstar", true, std::to_string(pos) + " " + fill_template(o.to, value)});
                repeated = true;
                continue;
            }
            // A skipped position does not change prev, so a later "=" still repeats the last real
            // value.
            if (w == ".") {
                pos++;
                continue;
            }
            std::string v = w == "=" ? prev : w;
            out.push_back(opt_item{positional(pos++), true, fill_template(o.to, v)});
            prev = v;
        }
    }
    st.items = out;
    // The limit is tested on the finished list, so positional options already present in the
    // source are held to it as well. An n() of 0, the default, means no limit.
    if (o.n > 0)
        for (const opt_item& it : st.items)
            if (positional_number(it.name) > o.n)
                return paragraph_error(name, ":\ntoo many arguments", RC_TOO_MANY_VARS);
    return 0;
}

// Writes exactly n() values, with "." where none was given. For n(5), "a = . b.." gives "a a . b
// b", and for n(3), "a" gives "a . .". Here "." is itself a value, so a "=" after it repeats the
// ".", unlike in sub_factor.
int sub_expandarg(const std::string& dst, const std::string& text, const parse_opts& o)
{
    std::string name = lower(o.option);
    std::vector<std::string> words;
    int rc = split_words(text, words, false);
    if (rc) return rc;
    // The caller has checked n() before this point; a negative value would turn into a huge size
    // in the cast.
    std::vector<std::string> values((size_t)o.n, ".");
    size_t pos = 0;
    std::string prev = ".";
    bool repeated = false;
    for (const std::string& w : words) {
        if (repeated) return words_after_repeat(name, trim(text));
        std::string value;
        if (is_repeat_word(w, &value)) {
            // A repeat word that arrives when all positions are filled adds nothing and is no
            // error, while an ordinary word in that place is refused below.
            if (!value.empty() && pos < values.size()) values[pos++] = prev = value;
            while (pos < values.size()) values[pos++] = prev;
            repeated = true;
            continue;
        }
        if (pos >= values.size()) return paragraph_error(name, ":\ntoo many arguments", RC_TOO_MANY_VARS);
        std::string v = w == "=" ? prev : w;
        values[pos++] = v;
        prev = v;
    }
    std::string result;
    for (const std::string& v : values) append_blank(result, v);
    return local_set(dst, result);
}

// ---- the command line ----

// Reads a local name token and checks it; the name goes into out.
int read_local_name(const std::string& token, std::string* out)
{
    char stored[NAME_MAX_LEN + 2];
    int rc = local_macro_name(stored, token.c_str());
    if (rc) return rc;
    *out = token;
    return 0;
}

}  // namespace

// Reads the line strictly from left to right through the shared tokenizer: subcommand, results,
// colon, sources, options. Names, counts and options are all checked before any handler runs.
int cmd_parse_internal(int arg)
{
    (void)arg;
    std::string word = tok_next(&g_tok, PARSE_SEP_STD);
    const sub_row* sub = nullptr;
    for (const sub_row& r : k_subs)
        if (r.min ? name_abbrev_match(word.c_str(), r.name, r.min) != 0 : word == r.name) sub = &r;
    if (!sub) return rc_message(RC_INVALID_SYNTAX);

    std::vector<std::string> results, sources;
    for (;;) {
        std::string t = tok_next(&g_tok, PARSE_SEP_STD);
        if (t == ":") break;
        // An empty token is the end of the line, so a command without a colon fails here instead
        // of looping on.
        if (t.empty() || t == ",") return rc_message(RC_INVALID_SYNTAX);
        std::string name;
        int rc = read_local_name(t, &name);
        if (rc) return rc;
        results.push_back(name);
    }
    for (;;) {
        std::string t = tok_next(&g_tok, PARSE_SEP_STD);
        if (t.empty()) break;
        if (t == ",") {
            // The comma is put back because read_options hands the rest of the line to the general
            // command parser, which needs it to find the options.
            tok_unget(&g_tok);
            break;
        }
        std::string name;
        int rc = read_local_name(t, &name);
        if (rc) return rc;
        sources.push_back(name);
    }
    if ((int)results.size() != sub->nresults || (int)sources.size() != sub->nsources)
        return rc_message(RC_INVALID_SYNTAX);
    // The stubs of expand and canonicalize leave room for their suffixes.
    const std::vector<std::string>& stubs = sub->kind == SUB_EXPAND ? results : sources;
    // The longest stubs get suffixes added later, and a name that passes the check on its own
    // could become too long with "_op" or a part number.
    if (sub->kind == SUB_EXPAND || sub->kind == SUB_CANON)
        for (const std::string& st : stubs)
            if (st.size() > STUB_MAX) return rc_message(RC_INVALID_SYNTAX);

    parse_opts o;
    int rc = read_options(*sub, o);
    if (rc) return rc;
    if ((sub->kind == SUB_FACTOR || sub->kind == SUB_COMBOP || sub->kind == SUB_EXPANDARG) &&
        !o.has_option)
        return rc_message(RC_INVALID_SYNTAX);
    // Must come before sub_expandarg, which sizes its array by n(). When n() is not given, the
    // value is 0 and lies outside the range of 1 to 20.
    if (sub->kind == SUB_EXPANDARG && (rc = parse_check_int_range(o.n, "n()", POSITIONS_MAX, 1)))
        return rc;

    switch (sub->kind) {
    case SUB_EXPAND: return sub_expand(results, sources[0], o);
    case SUB_CANON: return sub_canonicalize(results[0], sources, o);
    case SUB_COMMA: return sub_comma(results, sources[0]);
    default: break;
    }

    const std::string& dst = results[0];
    std::string text = local_get(sources[0]);
    // For the rewriters a blank source means no result, so dst is dropped. For expandarg this
    // means an undefined local and not a row of dots.
    if (trim(text).empty()) {
        local_drop(dst);
        return 0;
    }
    if (sub->kind == SUB_EXPANDARG) return sub_expandarg(dst, text, o);
    split_text st;
    rc = split_source(text, sub->kind == SUB_COMBOP && o.opsin, st);
    if (rc) return rc;
    // Without an option part there is nothing to rewrite, and the source is passed on trimmed.
    // With opsin the whole text counts as options, so this case does not arise.
    if (!st.has) return local_set(dst, trim(text));
    if (sub->kind == SUB_COMBINE) sub_combine(st);
    else if (sub->kind == SUB_COMBOP) rc = sub_combop(st, o);
    else if (sub->kind == SUB_FACTORDOT) rc = sub_factordot(st, o);
    else rc = sub_factor(st, o);
    if (rc) return rc;
    // Reached only when the rewriter succeeded, so after an error dst keeps its former value.
    return local_set(dst, join_source(st));
}
