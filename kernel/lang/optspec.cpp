// Option descriptions.
//
// The local `options` lists the options a program accepts, for example
//
//   Detail noCONstant Level(integer 95) Title(string asis) Format(passthru) *
//
// The leading capitals of a name give its minimum abbreviation. After the
// standard parser has recorded the typed options, syn_apply_options reads
// each specified option with the matching option reader and stores it in the
// local of its name; a * description collects the options nobody took.

#include "kernel/lang/optspec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/elemspec.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/varlist.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The version numbers are compared with kern_version, in which version 6 is 600. From that version
// on a description name longer than SYN_OPT_NAME_MAX is refused, while an older program has its
// name cut to OLD_NAME_CUT characters and goes on.
enum {
    NUMLIST_MAX = 1600,     // most elements of a numlist option
    OLD_NAME_CUT = 10,      // option names under version 6
    STAR_WORD = 31,         // word length of a collected option
    STAR_WORD_OLD = 20,
    VERSION_6 = 600,
    VERSION_REAL_WIDE = 1000
};


bool word_is(const char* t, const char* w)
{
    return std::strcmp(t, w) == 0;
}

// Upper bound on the members of a varlist or namelist option: the maxvar setting, or 5000 while
// that setting is still zero.
int maxvar_now()
{
    return g_set.maxvar > 0 ? g_set.maxvar : 5000;
}

// The size limit passed with the out buffer throughout the apply step. While the block size is
// zero, mem_macro_limit is called first and the field is read after it. The caller's out buffer
// must hold at least this many bytes, because the readers write up to this bound.
int out_cap()
{
    if (!g_scratch.block) mem_macro_limit();
    return g_scratch.block;
}

// "option <name><paren> <what>"; 198.
int option_error(const char* name, const char* paren, const char* what)
{
    // The message is assembled from its parts: name title, paren () and what required print as
    // "option title() required", and a flag passes an empty paren. The result is RC_SYNTAX for any
    // text, so a caller that needs another code drops it and returns its own, as apply_names does.
    out_msg_class = OUT_ERROR;
    out_print_text("option ");
    out_print_text(name);
    out_print_text(paren);
    out_print_text(" ");
    out_print_text(what);
    out_newline();
    return RC_SYNTAX;
}

// Reads "=" and a count made of digits only.
bool read_count(tok_state* tok, int* out)
{
    if (!word_is(tok_next(tok, PARSE_SEP_STD), "=")) return false;
    const char* t = tok_next(tok, PARSE_SEP_WORD);
    // At most nine digits keep the count within an int, so the result of strtol can be narrowed
    // without loss. The loop below turns away signs and decimal points.
    if (!t[0] || std::strlen(t) > 9) return false;
    for (const char* p = t; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    *out = (int)std::strtol(t, nullptr, 10);
    return true;
}

// A number with the word separators (a sign stays with it); missing allowed.
bool read_number(tok_state* tok, double* out)
{
    const char* t = tok_next(tok, PARSE_SEP_WORD);
    // A quoted token still carries its opening quote as first character, so it is refused before
    // the conversion is tried.
    return t[0] != '"' && !str_to_double(t, out, 1);
}

// Collects the modifiers of a numlist as bits in restriction, bounds in lo and hi, and the fewest
// and most elements in value and max_count. For example "min=2 max=5 >=0 integer)" gives value 2,
// max_count 5, lo 0 with NUMLIST_LO_INCL, and NUMLIST_INTEGER.
int read_numlist_mods(tok_state* tok, syn_opt_spec* s)
{
    s->value = 1;
    s->max_count = NUMLIST_MAX;
    // Without a bound the limits stay at minus and plus the missing value and no bound bit is set.
    s->lo = -MISSING_DOT;
    s->hi = MISSING_DOT;
    for (;;) {
        char w[TOK_MAX + 1];
        // The word is copied because the branches below read further tokens and then still look at
        // w, for example at w[1] to tell min from max.
        std::strcpy(w, tok_next(tok, PARSE_SEP_STD));
        if (word_is(w, ")")) break;
        if (!w[0]) return RC_INVALID_SYNTAX;
        if (name_abbrev_match(w, "ascending", 3)) s->restriction |= NUMLIST_ASCENDING;
        else if (name_abbrev_match(w, "descending", 4)) s->restriction |= NUMLIST_DESCENDING;
        else if (name_abbrev_match(w, "integer", 3)) s->restriction |= NUMLIST_INTEGER;
        else if (name_abbrev_match(w, "missingokay", 4)) s->restriction |= NUMLIST_MISSING_OK;
        else if (name_abbrev_match(w, "sort", 4)) s->restriction |= NUMLIST_SORT;
        else if (name_abbrev_match(w, "min", 3) || name_abbrev_match(w, "max", 3)) {
            // The count is read as a double so that a fraction, a negative number or one above
            // NUMLIST_MAX is turned away before the cast. A minimum of 0 is accepted here, unlike
            // for a varlist or namelist.
            double x = 0;
            if (!word_is(tok_next(tok, PARSE_SEP_STD), "=") || !read_number(tok, &x) ||
                x != std::floor(x) || x < 0 || x > (double)NUMLIST_MAX)
                return RC_INVALID_SYNTAX;
            (w[1] == 'i' ? s->value : s->max_count) = (int)x;
        } else if (word_is(w, ">") || word_is(w, ">=")) {
            if (!read_number(tok, &s->lo)) return RC_INVALID_SYNTAX;
            // The second character is "=" for >= and the terminating zero for >, which selects the
            // inclusive or the exclusive bit.
            s->restriction |= w[1] ? NUMLIST_LO_INCL : NUMLIST_LO_EXCL;
        } else if (word_is(w, "<") || word_is(w, "<=")) {
            if (!read_number(tok, &s->hi)) return RC_INVALID_SYNTAX;
            s->restriction |= w[1] ? NUMLIST_HI_INCL : NUMLIST_HI_EXCL;
        } else {
            return RC_INVALID_SYNTAX;
        }
    }
    if ((s->restriction & NUMLIST_ASCENDING) && (s->restriction & NUMLIST_DESCENDING))
        return RC_INVALID_SYNTAX;
    // The counts are compared only after the closing parenthesis, since min and max may come in
    // either order. With "min=5 max=3" or "max=3 min=5" the value 5 exceeds max_count 3 and the
    // description is refused.
    if (s->value < 0 || s->value > s->max_count || s->max_count > NUMLIST_MAX) return RC_INVALID_SYNTAX;
    return 0;
}

// Varlist (names false) or name-list (names true) modifiers up to ")".
int read_list_mods(tok_state* tok, syn_opt_spec* s, bool names)
{
    // Only the minimum starts here. read_arg_type has already set max_count, to 1 for varname and
    // name and to the maxvar bound for the list forms, and a max modifier overrides it.
    s->value = 1;
    for (;;) {
        char w[TOK_MAX + 1];
        std::strcpy(w, tok_next(tok, PARSE_SEP_STD));
        if (word_is(w, ")")) break;
        if (!w[0]) return RC_INVALID_SYNTAX;
        if (name_abbrev_match(w, "min", 3) || name_abbrev_match(w, "max", 3)) {
            int n = 0;
            if (!read_count(tok, &n)) return RC_INVALID_SYNTAX;
            (w[1] == 'i' ? s->value : s->max_count) = n;
        } else if (names && word_is(w, "local")) {
            s->restriction = 1;
        } else if (!names && name_abbrev_match(w, "numeric", 3)) {
            s->restriction = SYN_NUMERIC;
        } else if (!names && name_abbrev_match(w, "string", 3)) {
            s->restriction = SYN_STRING;
        } else if (!names && word_is(w, "ts")) {
            s->asis_or_ts = 1;
        } else if (!names && word_is(w, "fv")) {
            s->fv = 1;
        } else if (!names && word_is(w, "fvanova")) {
            // The anova form turns fv on too, because apply_varlist looks at fv to decide whether
            // factor variables are accepted at all.
            s->fv = s->fvanova = 1;
        } else {
            return RC_INVALID_SYNTAX;
        }
    }
    // A list description cannot ask for fewer than one member; an optional list that was not typed
    // is let through before its members are counted. "varname min=2" fails, because its max_count
    // is still 1, unless max is raised as well.
    if (s->value < 1 || s->value > s->max_count || s->max_count > maxvar_now()) return RC_INVALID_SYNTAX;
    return 0;
}

// The argument type after "(" (and an optional "+").
int read_arg_type(tok_state* tok, syn_opt_spec* s)
{
    // The plus sign is looked for at the raw position directly after the parenthesis, as in
    // Title(+ string), before any token is read.
    if (*tok->pos == '+') {
        ++tok->pos;
        s->required = 1;
    }
    char w[TOK_MAX + 1];
    std::strcpy(w, tok_next(tok, PARSE_SEP_STD));
    // Each branch must read through the closing parenthesis, since syn_read_opt_specs takes the
    // next token as a new description. The lengths given for numlist, varlist, varname, namelist
    // and name are those of the full words, so these must be written out, while string, real and
    // integer may be cut to three letters.
    if (name_abbrev_match(w, "string", 3)) {
        s->kind = SYN_OPT_STRING;
        const char* t = tok_next(tok, PARSE_SEP_STD);
        if (word_is(t, "asis")) {
            s->asis_or_ts = 1;
            t = tok_next(tok, PARSE_SEP_STD);
        }
        return word_is(t, ")") ? 0 : RC_INVALID_SYNTAX;
    }
    if (name_abbrev_match(w, "real", 3) || name_abbrev_match(w, "integer", 3)) {
        const bool real = w[0] == 'r';
        s->kind = real ? SYN_OPT_REAL : SYN_OPT_INTEGER;
        // The default is read with the word separators so that a sign stays part of it, as in
        // "integer -1".
        const char* t = tok_next(tok, PARSE_SEP_WORD);
        if (s->required) {
            if (!word_is(t, ")")) return RC_INVALID_SYNTAX;  // a required option has no default
            s->lo = MISSING_DOT;
            // SYN_NO_DEFAULT is passed to parse_opt_int as the default, so getting it back tells
            // syn_apply_options that a required integer gave no value.
            s->value = SYN_NO_DEFAULT;
            return 0;
        }
        double x = 0;
        if (t[0] == '"' || str_to_double(t, &x, 1)) return RC_INVALID_SYNTAX;
        if (real) {
            s->lo = x;
        } else {
            int n = 0;
            // An integer default has to pass the whole-number conversion as well. It is kept in
            // value, whereas a real default is kept in lo.
            if (str_to_int(t, &n)) return RC_INVALID_SYNTAX;
            s->value = n;
        }
        return word_is(tok_next(tok, PARSE_SEP_STD), ")") ? 0 : RC_INVALID_SYNTAX;
    }
    if (word_is(w, "cilevel")) {
        s->kind = SYN_OPT_CILEVEL;
        return word_is(tok_next(tok, PARSE_SEP_STD), ")") ? 0 : RC_INVALID_SYNTAX;
    }
    if (name_abbrev_match(w, "numlist", 7)) {
        s->kind = SYN_OPT_NUMLIST;
        return read_numlist_mods(tok, s);
    }
    if (name_abbrev_match(w, "varlist", 7) || name_abbrev_match(w, "varname", 7)) {
        s->kind = SYN_OPT_VARLIST;
        s->max_count = word_is(w, "varname") ? 1 : maxvar_now();
        return read_list_mods(tok, s, false);
    }
    if (name_abbrev_match(w, "passthru", 4)) {
        s->kind = SYN_OPT_PASSTHRU;
        return word_is(tok_next(tok, PARSE_SEP_STD), ")") ? 0 : RC_INVALID_SYNTAX;
    }
    if (name_abbrev_match(w, "namelist", 8) || name_abbrev_match(w, "name", 4)) {
        s->kind = SYN_OPT_NAMES;
        s->max_count = word_is(w, "name") ? 1 : maxvar_now();
        return read_list_mods(tok, s, true);
    }
    return RC_INVALID_SYNTAX;
}

// Removes the quotes around each quoted word of a text from parse_opt_text.
void strip_word_quotes(char* text)
{
    // The new text is built apart and then copied back over the old one, which fits because
    // removing quotes can only shorten it. The text "a b" c becomes a b c, and a quote without a
    // partner is kept as an ordinary character.
    std::string outtext;
    const char* p = text;
    while (*p) {
        const char* open = nullptr;
        const char* close = nullptr;
        const char* after = nullptr;
        if ((*p == '"' || (p[0] == '`' && p[1] == '"')) &&
            !tok_find_quoted(nullptr, p, &open, &close, &after)) {
            outtext.append(open, (size_t)(close - open));
            p = after;
        } else {
            outtext += *p++;
        }
    }
    std::strcpy(text, outtext.c_str());
}

// The argument text of option s (words joined, quotes kept); false when the
// work space ran out (the reader printed its message).
bool arg_text(const syn_opt_spec& s, char* buf, int cap)
{
    // The capacity serves both as buffer size and as word limit. A text of cap bytes cannot hold
    // cap words, so in practice only the size matters.
    return parse_opt_text(s.min_abbrev, s.name, &g_tok, &g_parse, buf, cap, cap) != nullptr;
}

// A required integer or real that gave no value: absent, or its argument wrong.
int required_number_error(const syn_opt_spec& s, char* buf, int cap)
{
    // Asks for the argument once more, this time as text, to choose the wording: an empty buffer
    // gives "required" and anything else "invalid".
    parse_opt_text_short(s.min_abbrev, s.name, &g_tok, &g_parse, buf, cap);
    return option_error(s.name, "()", buf[0] ? "invalid" : "required");
}

// Parses the argument as a list of existing variables and stores the resulting list in the
// option's local. It works in the shared g_parse: the element settings made here stay in force
// afterwards and nvars then counts this option's list, so the command's own varlist must have been
// taken before options are applied.
int apply_varlist(const syn_opt_spec& s, char* out, int cap)
{
    if (!arg_text(s, out, cap)) return SCRATCH_NO_BLOCK;
    if (!out[0]) return s.required ? option_error(s.name, "()", "required") : 0;
    parse_ctx* ctx = &g_parse;
    ctx->existing_vars = 1;
    ctx->ts_elem = s.asis_or_ts ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->fv_elem = s.fv ? 1 : ELEM_REFUSED;
    ctx->fv_opt2 = s.fvanova;
    ctx->varlist_elem = ELEM_OPTIONAL;
    // The tokenizer reads from this copy, which leaves out free to receive the finished list
    // further down.
    const std::string text(out);
    tok_state tok;
    tok_begin(&tok, text.c_str());
    int rc = parse_varlist(&tok, ctx);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_print_text("in option ");
        out_print_text(s.name);
        out_print_text("()");
        out_newline();
        return rc;
    }
    // parse_varlist stops at the first token that does not belong to a list. Something left over
    // means the argument is more than a list, so it is refused as a whole.
    if (tok_next(&tok, PARSE_SEP_STD)[0] != '\0') {
        out_msg_class = OUT_ERROR;
        out_print_text(s.name);
        out_print_text("() does not contain a valid ");
        out_print_text(s.max_count == 1 ? "varname" : "varlist");
        out_newline();
        return RC_SYNTAX;
    }
    // This decides between two forms of the result. A list with factor variables stays a set of
    // terms, counted by fv_varlist_nterms and written by fv_varlist_text; a plain list is finished
    // first and then counted by ctx->nvars.
    const bool has_fv = s.fv && fv_varlist_has_fv(ctx);
    if (!has_fv) {
        rc = fv_varlist_finish(ctx);
        if (rc) return rc;
    }
    const int count = has_fv ? fv_varlist_nterms(ctx->fv) : ctx->nvars;
    if (count < s.value || count > s.max_count) {
        out_msg_class = OUT_ERROR;
        out_print_text(s.name);
        out_print_text("():  ");
        return rc_message(count < s.value ? RC_TOO_FEW_VARS : RC_TOO_MANY_VARS);
    }
    if (has_fv) {
        rc = fv_varlist_text(ctx->fv, out, 0, -1);
        if (rc) return rc;
        res_set_s_macro("fvops", "true");
    } else {
        rc = syn_varlist_text(out, cap, s.restriction, s.name, 1);
        if (rc) return rc;
    }
    if (ctx->ts_nrecs) res_set_s_macro("tsops", "true");
    return syn_set_local(s.name, out);
}

// Checks and counts the names but stores the argument text itself. With restriction 1 a word must
// be acceptable to local_macro_name, otherwise to name_check. The first bad word ends the work
// before the local is set.
int apply_names(const syn_opt_spec& s, char* out, int cap)
{
    if (!arg_text(s, out, cap)) return SCRATCH_NO_BLOCK;
    if (!out[0]) return s.required ? option_error(s.name, "()", "required") : 0;
    int count = 0;
    const std::string text(out);
    tok_state tok;
    tok_begin(&tok, text.c_str());
    for (const char* w = tok_next(&tok, " "); w[0]; w = tok_next(&tok, " ")) {
        // A quoted word comes with its opening quote in front, which is not part of the name to
        // check.
        const char* word = w[0] == '"' ? w + 1 : w;
        char stored[NAME_MAX_LEN + 2];
        const int rc = s.restriction == 1 ? local_macro_name(stored, word) : name_check(word, 1);
        if (rc) return rc;
        ++count;
    }
    if (count < s.value) {
        // The code returned by option_error is ignored here, because a wrong count has its own
        // return code.
        option_error(s.name, "():", " too few names specified");
        return RC_TOO_FEW_VARS;
    }
    if (count > s.max_count) {
        option_error(s.name, "():", " too many names specified");
        return RC_TOO_MANY_VARS;
    }
    return syn_set_local(s.name, text.c_str());
}

// Collects the options no description took into the local `options`.
int collect_rest(char* out, int cap)
{
    parse_ctx* ctx = &g_parse;
    std::string all;
    const int word_max = kern_version >= VERSION_6 ? STAR_WORD : STAR_WORD_OLD;
    for (int i = 0; i < ctx->opt_count; ++i) {
        // Options already taken by a reader are passed over, so this function gives the right rest
        // only after all other descriptions have been applied.
        if (ctx->opt_marks[i] & OPT_TAKEN) continue;
        tok_state tok;
        tok_begin(&tok, ctx->opt_pos[i]);
        std::string word(tok_next(&tok, PARSE_SEP_WORD));
        if ((int)word.size() > word_max) word.resize((size_t)word_max);
        all += ' ';
        all += word;
        if (word_is(tok_next(&tok, PARSE_SEP_WORD), "(")) {
            if (kern_version >= VERSION_6) {
                // The argument is copied as typed, from the opening parenthesis to just past the
                // matching one, where parse_skip_parens leaves the position. Nested parentheses
                // and quoted strings come along unchanged.
                const char* open = tok.start ? tok.start : tok.pos - 1;
                const int rc = parse_skip_parens(&tok);
                if (rc) return rc;
                all.append(open, (size_t)(tok.pos - open));
            } else {
                // The text reader searches only options not yet taken, so the marks are cleared
                // before it is asked for this one.
                ctx->opt_marks[i] = 0;
                if (!parse_opt_text(1, word.c_str(), &g_tok, ctx, out, cap, cap))
                    return SCRATCH_NO_BLOCK;
                all += '(';
                all += out;
                if (out[0] == '"') all += '"';
                all += ')';
            }
        }
        // Marked as taken so that parse_opts_unused does not report a collected option as not
        // allowed.
        ctx->opt_marks[i] |= OPT_TAKEN;
        if ((int)all.size() >= cap) return rc_message(RC_TOO_MANY_OPTIONS);
    }
    // Each option was added with a blank in front, so the first character is skipped: " foo(a b)
    // bar" is stored as "foo(a b) bar".
    return syn_set_local("options", all.empty() ? "" : all.c_str() + 1);
}

}  // namespace

// Counts leading underscores and the capitals after them, lower-casing the capitals: "CONstant"
// becomes "constant" with minimum 3. A name without leading capitals must be typed in full, so
// "detail" gets 6.
int syn_min_abbrev(char* name, int* min)
{
    const size_t len = std::strlen(name);
    if (len == 0) return RC_INVALID_SYNTAX;
    size_t u = 0;
    while (name[u] == '_') ++u;
    if (name[u] >= 'A' && name[u] <= 'Z') {
        size_t i = u;
        for (; name[i] >= 'A' && name[i] <= 'Z'; ++i) name[i] = (char)(name[i] - 'A' + 'a');
        *min = (int)i;
    } else {
        *min = (int)len;
    }
    return 0;
}

// Reads one description per turn: a name, then directly after it an optional plus sign or a
// parenthesized type. The count rises only when a description is complete, so a failed one is
// never part of the list.
int syn_read_opt_specs(char* buffer, syn_opt_list* list)
{
    list->count = 0;
    const char* value = macro_local_value("options");
    if (!value) return 0;
    std::snprintf(buffer, SYN_SPEC_TEXT_MAX + 1, "%.*s", (int)SYN_SPEC_TEXT_MAX, value);
    // The text is already in buffer at this point. Emptying the local matters because collect_rest
    // later stores the options nobody took under the same name.
    syn_set_local("options", "");

    tok_state tok;
    tok_begin(&tok, buffer);
    for (;;) {
        char w[TOK_MAX + 1];
        std::strcpy(w, tok_next(&tok, PARSE_SEP_STD));
        if (!w[0]) break;
        if (list->count >= SYN_MAX_OPTS) return rc_message(RC_INVALID_SYNTAX);
        syn_opt_spec& s = list->specs[list->count];
        // The slot is cleared first, since each kind of description sets only the fields it uses
        // and the rest must read as zero.
        s = syn_opt_spec{};
        if (word_is(w, "*")) {
            s.kind = SYN_OPT_STAR;
            ++list->count;
            continue;
        }
        if (w[0] == '"') return rc_message(RC_INVALID_SYNTAX);
        if (kern_version >= VERSION_6) {
            if (std::strlen(w) > SYN_OPT_NAME_MAX) return rc_message(RC_INVALID_SYNTAX);
        } else if (std::strlen(w) > OLD_NAME_CUT) {
            w[OLD_NAME_CUT] = '\0';
        }
        // A copy of the word is kept because syn_min_abbrev rewrites w in place, and the whole
        // word may be needed again once a parenthesis follows.
        char whole[TOK_MAX + 1];
        std::strcpy(whole, w);
        // A leading lower-case "no" marks a flag that is on by default. "noCONstant" gives the
        // name constant, minimum 3 and default state 1.
        const bool negatable = w[0] == 'n' && w[1] == 'o';
        char* name = negatable ? w + 2 : w;
        int min = 0;
        if (syn_min_abbrev(name, &min)) return rc_message(RC_INVALID_SYNTAX);
        s.kind = SYN_OPT_FLAG;
        s.value = negatable ? 1 : 0;
        s.min_abbrev = min;
        std::snprintf(s.name, sizeof s.name, "%.32s", name);

        if (*tok.pos == '+') {
            ++tok.pos;
            s.required = 1;
        } else if (*tok.pos == '(') {
            ++tok.pos;
            if (negatable && kern_version >= VERSION_6) {
                // An option with an argument is not negatable: its name is the whole word.
                if (syn_min_abbrev(whole, &min)) return rc_message(RC_INVALID_SYNTAX);
                // For "note(string)" the flag reading above gave the name te; here it becomes note
                // with minimum 4.
                s.min_abbrev = min;
                std::snprintf(s.name, sizeof s.name, "%.32s", whole);
            }
            // The default state 1 of a negatable flag must not be left behind as the default or
            // minimum count of an option with an argument.
            s.value = 0;
            if (read_arg_type(&tok, &s)) return rc_message(RC_INVALID_SYNTAX);
        }
        ++list->count;
    }
    return 0;
}

int syn_apply_options(const syn_opt_list* specs, char* out)
{
    const int cap = out_cap();
    // Emptying the result locals first means that an option not typed leaves nothing from before.
    // Integer, real and level options later fill theirs with the default. A * description has no
    // name and so no local of its own.
    for (int i = 0; i < specs->count; ++i)
        if (specs->specs[i].kind != SYN_OPT_STAR) syn_set_local(specs->specs[i].name, "");

    bool star = false;
    tok_state* tok = &g_tok;
    parse_ctx* ctx = &g_parse;
    for (int i = 0; i < specs->count; ++i) {
        const syn_opt_spec& s = specs->specs[i];
        int rc = 0;
        switch (s.kind) {
        case SYN_OPT_FLAG: {
            const int r = parse_opt_flag(tok, ctx, s.name, s.min_abbrev, s.value);
            // The default state coming back means there is nothing to store. Otherwise the local
            // gets the name or its negation: typing detail for "Detail" stores detail, and typing
            // noconstant for "noCONstant" stores noconstant in the local constant.
            if (r == s.value) {
                if (s.required) return option_error(s.name, "", "required");
                break;
            }
            rc = syn_set_local(s.name, r ? s.name : ("no" + std::string(s.name)).c_str());
            break;
        }
        case SYN_OPT_STRING: {
            const char* got = s.asis_or_ts
                                  ? parse_opt_text_short(s.min_abbrev, s.name, tok, ctx, out, cap)
                                  : parse_opt_text(s.min_abbrev, s.name, tok, ctx, out, cap, cap);
            if (!got) return SCRATCH_NO_BLOCK;
            // The asis form keeps the argument as typed, quotes included; the other form has its
            // words joined by single blanks and the quotes around them removed.
            if (!s.asis_or_ts) strip_word_quotes(out);
            if (!out[0] && s.required) return option_error(s.name, "()", "required");
            rc = syn_set_local(s.name, out);
            break;
        }
        case SYN_OPT_INTEGER: {
            const int v = parse_opt_int(tok, ctx, s.name, s.min_abbrev, s.value);
            if (s.required && v == SYN_NO_DEFAULT) return required_number_error(s, out, cap);
            char text[16];
            std::snprintf(text, sizeof text, "%d", v);
            rc = syn_set_local(s.name, text);
            break;
        }
        case SYN_OPT_REAL: {
            double x = s.lo;
            if (parse_opt_numbers(tok, ctx, s.name, s.min_abbrev, &x, 1, 1) != 1) {
                if (s.required) return required_number_error(s, out, cap);
                // Puts the default back whatever a failed read may have left in x.
                x = s.lo;
            }
            // A period is the decimal point here whatever the dp setting.
            char text[64];
            macro_fmt_g(x, kern_version >= VERSION_REAL_WIDE ? 18 : 9, text);
            rc = syn_set_local(s.name, text);
            break;
        }
        case SYN_OPT_STAR:
            // Only noted here and carried out after the loop, so the * may stand anywhere in the
            // list without taking options that later descriptions ask for.
            star = true;
            break;
        case SYN_OPT_NUMLIST: {
            if (!arg_text(s, out, cap)) return SCRATCH_NO_BLOCK;
            if (!out[0]) {
                if (s.required) return option_error(s.name, "()", "required");
                break;
            }
            const std::string text(out);
            const int cut = kern_version < 700 ? 7 : 31;
            char stored[40];
            // numlist_expand is given the name under which to store its result: an underscore and
            // the option name, cut to 7 characters before version 7 and to 31 from then on.
            std::snprintf(stored, sizeof stored, "_%.*s", cut, s.name);
            tok_state work;
            tok_begin(&work, "");
            rc = numlist_expand(s.max_count, &work, text.c_str(), stored, s.value, s.restriction,
                                s.lo, s.hi);
            // Codes in this range describe a fault in the number list itself, so the option is
            // named in front of the reason. Other codes get their standard message.
            if (rc >= RC_NUMLIST_INVALID && rc <= RC_NUMLIST_MISSING) {
                out_msg_class = OUT_ERROR;
                out_print_text(s.name);
                out_print_text("() invalid -- ");
                rc_numlist_message(0, rc);
                return rc;
            }
            if (rc) return rc_message(rc);
            break;
        }
        case SYN_OPT_VARLIST:
            rc = apply_varlist(s, out, cap);
            break;
        case SYN_OPT_PASSTHRU: {
            if (!parse_opt_text_short(s.min_abbrev, s.name, tok, ctx, out, cap))
                return SCRATCH_NO_BLOCK;
            if (!out[0]) {
                if (s.required) return option_error(s.name, "()", "required");
                break;
            }
            // The local receives the option ready to be passed on, under its full name even if it
            // was abbreviated: a typed form(%9.2f) for "Format(passthru)" is stored as
            // format(%9.2f).
            const std::string text = std::string(s.name) + "(" + out + ")";
            rc = syn_set_local(s.name, text.c_str());
            break;
        }
        case SYN_OPT_NAMES:
            rc = apply_names(s, out, cap);
            break;
        case SYN_OPT_CILEVEL: {
            // parse_opt_level leaves its result in parse_cur_level, which is the level setting
            // when the option is absent, so this local is filled in either case.
            rc = parse_opt_level(s.name, ctx, s.min_abbrev);
            if (rc) return rc;
            char text[40];
            rc = syn_set_local(s.name, fmt_level(parse_cur_level, text));
            break;
        }
        default:
            break;
        }
        if (rc) return rc;
    }
    if (star) {
        const int rc = collect_rest(out, cap);
        if (rc) return rc;
    }
    return parse_opts_unused(tok, ctx);
}
