// `syntax`: a program describes the arguments it accepts, and the command
// line that called it (local 0) is checked against the description and split
// into locals of the program.
//
// First stage (here): the description is translated into element
// descriptions, the texts that `parse` reads from the locals varlist, in,
// if, exp, weight, using and options; a list element anything, name or
// namelist sets g_syn_list instead. Second stage: the parse front end runs
// the element-description parser over local 0 in syntax mode.
//
//   syntax [list element] [if] [in] [using] [=exp] [weight clause] [, options]
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/lang/elemspec.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/lang/optspec.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/parse_cmd.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// The element descriptions, in the order of their locals.
enum { E_VARLIST, E_IN, E_IF, E_EXP, E_WEIGHT, E_USING, E_OPTIONS, E_COUNT };
const char* const k_spec_local[E_COUNT] = {"_varlist", "_in",    "_if",     "_exp",
                                           "_weight",  "_using", "_options"};

// What the description has built so far; written out only when all of it was read.
struct description {
    std::string spec[E_COUNT];  // description texts
    bool has[E_COUNT];          // the element was described
    bool list_seen;             // a list element was read
    syn_list_state list;        // list-element state of anything, name, namelist
};

// The variable-list words and the description each starts with.
struct list_word {
    const char* word;    // as written in the description
    const char* suffix;  // appended to "required" or "opt"
};
const list_word k_var_words[] = {
    {"varlist", " ex"}, {"varname", " ex max(1)"}, {"newvarlist", " new"}, {"newvarname", " new max(1)"}};

// Weight words of the weight clause (recognised from two characters) and their codes.
const char* const k_weight_words[] = {"aweight", "fweight", "pweight", "iweight"};
const char* const k_weight_codes[] = {" aw", " fw", " pw", " iw"};

int refuse()
{
    return rc_message(RC_INVALID_SYNTAX);
}

std::string next_token()
{
    return tok_next(&g_tok, PARSE_SEP_STD);
}

int max_vars()
{
    return g_set.maxvar > 0 ? g_set.maxvar : 5000;
}

bool is_var_word(const std::string& w)
{
    for (const list_word& lw : k_var_words)
        if (w == lw.word) return true;
    return false;
}

bool is_list_word(const std::string& w)
{
    return is_var_word(w) || w == "anything" || w == "name" || w == "namelist";
}

// The index of a weight word, or -1.
int weight_index(const std::string& w)
{
    for (int i = 0; i < 4; i++)
        if (name_abbrev_match(w.c_str(), k_weight_words[i], 2)) return i;
    return -1;
}

// "=" then a count made of digits only: 0 and *out, or 197.
int read_count(int* out)
{
    if (next_token() != "=") return refuse();
    std::string t = next_token();
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
        return refuse();
    *out = atoi(t.c_str());
    return 0;
}

// Modifiers of varlist, varname, newvarlist and newvarname, after "(".
int read_var_modifiers(std::string& spec)
{
    for (;;) {
        std::string t = next_token();
        if (t == ")") return 0;
        const char* w = t.c_str();
        if (name_abbrev_match(w, "default", 3)) {
            if (next_token() != "=") return refuse();
            std::string v = next_token();
            if (v == "none" || v == "empty") spec += " none";
            else if (v != "all") return refuse();
        } else if (t == "min" || t == "max") {
            int n = 0;
            if (read_count(&n)) return RC_INVALID_SYNTAX;
            spec += " " + t + "(" + std::to_string(n) + ")";
        } else if (name_abbrev_match(w, "numeric", 3) || name_abbrev_match(w, "string", 3) ||
                   name_abbrev_match(w, "generate", 3) || t == "ts" || t == "fv" ||
                   t == "fvanova") {
            spec += " " + t;
        } else {
            return refuse();
        }
    }
}

// Modifiers of anything, name and namelist, after "(".
int read_list_modifiers(const std::string& word, syn_list_state& ls)
{
    bool anything = word == "anything";
    bool names = word == "namelist";
    for (;;) {
        std::string t = next_token();
        if (t == ")") break;
        if (t == "id") {
            if (next_token() != "=") return refuse();
            std::string v = next_token();
            if (v.empty() || v[0] != '"' || v.size() - 1 > SYN_NAME_MAX) return refuse();
            snprintf(ls.display, sizeof ls.display, "%s", v.c_str() + 1);
        } else if (t == "name") {
            if (next_token() != "=") return refuse();
            std::string v = next_token();
            char stored[NAME_MAX_LEN + 2];
            if (v.size() > SYN_NAME_MAX || local_macro_name(stored, v.c_str())) return refuse();
            snprintf(ls.result, sizeof ls.result, "%s", v.c_str());
        } else if (anything && t == "equalok") {
            ls.equalok = 1;
        } else if (anything && t == "everything") {
            ls.everything = 1;
        } else if (names && (t == "min" || t == "max")) {
            int n = 0;
            if (read_count(&n)) return RC_INVALID_SYNTAX;
            if (n < 1 || n > max_vars()) return refuse();
            (t == "min" ? ls.min_count : ls.max_count) = n;
        } else if (!anything && t == "local") {
            ls.local = 1;
        } else {
            return refuse();
        }
    }
    return ls.max_count < ls.min_count ? refuse() : 0;
}

// The list element (word already read; bracketed when written inside "[ ]").
int read_list_element(const std::string& word, bool bracketed, description& d)
{
    d.list_seen = true;
    int rc = 0;
    std::string t = next_token();
    bool modifiers = t == "(";
    if (!modifiers) tok_unget(&g_tok);
    if (is_var_word(word)) {
        std::string spec = bracketed ? "opt" : "required";
        for (const list_word& lw : k_var_words)
            if (word == lw.word) spec += lw.suffix;
        if (modifiers) rc = read_var_modifiers(spec);
        d.spec[E_VARLIST] = spec;
        d.has[E_VARLIST] = true;
    } else {
        syn_list_state& ls = d.list;
        memset(&ls, 0, sizeof ls);
        ls.mode = word == "anything" ? SYN_LIST_ANYTHING : SYN_LIST_NAMES;
        ls.required = bracketed ? 0 : 1;
        ls.min_count = 1;
        ls.max_count = word == "name" ? 1 : max_vars();
        snprintf(ls.display, sizeof ls.display, "%s",
                 word == "anything" ? "something" : word.c_str());
        snprintf(ls.result, sizeof ls.result, "%s", word == "anything" ? "anything" : "namelist");
        if (modifiers) rc = read_list_modifiers(word, ls);
    }
    if (rc) return rc;
    if (bracketed && next_token() != "]") return refuse();
    return 0;
}

// if, in or using (keyword already read).
int read_simple_element(const std::string& word, bool bracketed, description& d)
{
    int e = word == "if" ? E_IF : word == "in" ? E_IN : E_USING;
    if (d.has[e]) return refuse();
    std::string spec = bracketed ? "opt" : "required";
    if (g_tok.pos && *g_tok.pos == '/') {
        next_token();
        spec += " noprefix";
    }
    if (bracketed && next_token() != "]") return refuse();
    d.spec[e] = spec;
    d.has[e] = true;
    return 0;
}

// =exp or =/exp ("=" already read).
int read_exp_element(bool bracketed, description& d)
{
    if (d.has[E_EXP]) return refuse();
    std::string spec = bracketed ? "opt" : "required";
    std::string t = next_token();
    if (t == "/") {
        spec += " noprefix";
        t = next_token();
    }
    if (t != "exp") return refuse();
    if (bracketed && next_token() != "]") return refuse();
    d.spec[E_EXP] = spec;
    d.has[E_EXP] = true;
    return 0;
}

// The weight clause ("[" and its first weight word already read).
int read_weight_clause(std::string t, description& d)
{
    if (d.has[E_WEIGHT] || d.has[E_EXP]) return refuse();
    std::string spec;
    bool seen[4] = {};
    for (;;) {
        int i = weight_index(t);
        if (i < 0 || seen[i]) return refuse();
        seen[i] = true;
        spec += k_weight_codes[i];
        t = next_token();
        if (t == "]") break;
        if (t == "/") {
            if (next_token() != "]") return refuse();
            spec += " noprefix";
            break;
        }
    }
    d.spec[E_WEIGHT] = spec;
    d.has[E_WEIGHT] = true;
    return 0;
}

// The option list, from the line position after "," or "[,"; it ends the line.
int read_option_list(bool bracketed, description& d)
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    std::string spec;
    bool in_group = bracketed;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        if (*p == '[' || *p == ']') {
            if ((*p == '[') == in_group) return refuse();
            in_group = *p == '[';
            p++;
            continue;
        }
        const char* w = p;
        while (*p && *p != ' ' && *p != '(' && *p != '[' && *p != ']') p++;
        std::string word(w, (size_t)(p - w));
        const char* req = in_group ? "" : "+";
        if (*p == '(') {
            const char* close = strchr(p, ')');
            if (!close) return refuse();
            const char* a = p + 1;
            while (*a == ' ') a++;
            spec += word + "(" + req + std::string(a, (size_t)(close - a)) + ") ";
            p = close + 1;
        } else {
            spec += word + req + " ";
        }
        if (spec.size() > SYN_SPEC_TEXT_MAX) return refuse();
    }
    if (in_group) return refuse();
    tok_begin(&g_tok, p);
    d.spec[E_OPTIONS] = spec;
    d.has[E_OPTIONS] = true;
    return 0;
}

// Reads the whole description from g_tok into d.
int read_description(description& d)
{
    for (bool first = true;; first = false) {
        std::string t = next_token();
        if (t.empty()) return 0;
        bool bracketed = t == "[";
        if (bracketed) {
            t = next_token();
            if (t == ",") return read_option_list(true, d);
        } else if (t == ",") {
            return read_option_list(false, d);
        }
        int rc;
        if (first && is_list_word(t)) rc = read_list_element(t, bracketed, d);
        else if (t == "if" || t == "in" || t == "using") rc = read_simple_element(t, bracketed, d);
        else if (t == "=") rc = read_exp_element(bracketed, d);
        else if (bracketed && weight_index(t) >= 0) rc = read_weight_clause(t, d);
        else rc = refuse();
        if (rc) return rc;
    }
}

// Stores the description locals of the current level.
int write_specs(const description& d)
{
    for (int e = 0; e < E_COUNT; e++) {
        macro_drop(k_spec_local[e]);
        if (!d.has[e]) continue;
        int rc = macro_set(k_spec_local[e], d.spec[e].c_str());
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

int cmd_syntax(int arg)
{
    (void)arg;
    g_syn_list.mode = SYN_LIST_NONE;
    description d;
    for (bool& h : d.has) h = false;
    d.list_seen = false;
    memset(&d.list, 0, sizeof d.list);
    int rc = read_description(d);
    if (!rc) rc = write_specs(d);
    if (rc) return rc;
    g_syn_list = d.list;
    rc = g_break.pending;
    if (rc) return rc;

    // The second stage: local 0 against the descriptions, in syntax mode.
    syn_mode = 1;
    rc = parse_front_end();
    syn_mode = 0;
    return rc;
}
