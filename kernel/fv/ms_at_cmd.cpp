// _ms_at_parse: the at() specification of the margins machinery read
// against a coefficient stripe into r(at), r(statlist) and r(atvars).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Reads a specification of statistics and values for covariates and builds a matrix with one row
// per combination of values and one column per variable or factor level of a coefficient stripe.
// The command collects the stripe's terms, then scans tokens from left to right, a parenthesised
// statistic staying in force until another replaces it. Values gathered on the terms become sets
// of rows, which are crossed to fill the matrix. Columns without a value stay missing, and a
// parallel list of words names the statistic for them. The matrix and the lists are stored only
// after the whole specification has been accepted.
enum {
    ST_NONE = 0, ST_ASOBSERVED = 1, ST_ASBALANCED = 2, ST_BASE = 3, ST_MEAN = 4, ST_MEDIAN = 5,
    ST_MIN = 6, ST_MAX = 7, ST_P = 8, ST_ZERO = 9
};
// The tolerance is kept in thousandths because an enumerator is an integer; the check divides it
// by 1000.0, which gives 0.005.
enum { AT_MAX_VALUES = 11000, SUM_TOLERANCE_MILLI = 5 };

// The defaults matter: a freshly declared statistic is the mean, which is what names get before
// the first parenthesised word.
struct statistic {
    int code = ST_MEAN;  // ST_*
    bool o = false;      // written with a leading "o"
    int pct = 0;         // percentile of p#
};

// One term of the stripe that takes part.
struct at_term {
    const stripe_term* term;                 // the stripe's term
    bool factor;                             // a factor term, else continuous
    statistic stat;                          // its statistic
    std::vector<double> values;              // continuous: the values given (distinct)
    // The outer index is the position of the level within the factor, not the level's number. The
    // nth value of each level belongs to the nth row, so lists given for different levels are read
    // side by side.
    std::vector<std::vector<double>> level_values;  // factor: values per level
    // These are level numbers as typed, compared with the factor's levels only when the rows are
    // built. Each entry gives a row of its own with a 1 for that level and 0 elsewhere.
    std::vector<int> whole;                  // factor: levels given as values of the factor
};

const char* stat_word(int code)
{
    // Indexed by the ST_ code, so the order must follow the enum. ST_NONE and ST_ASOBSERVED share
    // a word, and the bare "p" is a placeholder because callers print percentiles with their
    // number.
    static const char* const words[] = {"asobserved", "asobserved", "asbalanced", "base", "mean",
                                        "median", "min", "max", "p", "zero"};
    return words[code];
}

int at_invalid(const char* what)
{
    out_msg_class = OUT_ERROR;
    out_printf("invalid at() specification;\n%s not allowed\n", what);
    return RC_SYNTAX;
}

int unmatched(const char* which)
{
    out_msg_class = OUT_ERROR;
    out_printf("invalid at() specification;\nunmatched %s parethesis\n", which);
    return RC_SYNTAX;
}

// A word longer than the full name fails the length test, and a shorter one must match from the
// start. With min 5, "asobs" is accepted for "asobserved" and "asob" is not.
bool abbrev(const char* word, const char* full, size_t min)
{
    const size_t n = std::strlen(word);
    return n >= min && n <= std::strlen(full) && !std::strncmp(word, full, n);
}

// A statistic word into st: 0, or 198 after "(word) invalid statistic".
int read_stat(const std::string& w, statistic* st)
{
    // The result is built in a local copy and assigned at the end, so a refused word leaves the
    // caller's statistic as it was.
    statistic s;
    const char* p = w.c_str();
    if (abbrev(p, "asobserved", 5)) s.code = ST_ASOBSERVED;
    else if (abbrev(p, "asbalanced", 5)) s.code = ST_ASBALANCED;
    else if (w == "base") s.code = ST_BASE;
    else if (w == "zero") s.code = ST_ZERO;
    else {
        // The prefix is removed only after the words above have failed, so "omean" becomes mean
        // with the o flag while "obase" and "ozero" are refused. A lone "o" is kept whole and also
        // ends as invalid.
        if (p[0] == 'o' && std::strcmp(p, "o") != 0) {
            s.o = true;
            p++;
        }
        const std::string r = p;
        if (r == "mean" || r == "means") s.code = ST_MEAN;
        else if (r == "median" || r == "medians") s.code = ST_MEDIAN;
        else if (r == "min" || r == "mins") s.code = ST_MIN;
        else if (r == "max" || r == "maxs") s.code = ST_MAX;
        else if (r.size() >= 2 && r[0] == 'p' && r.find_first_not_of("0123456789", 1) == std::string::npos &&
                 std::atoi(r.c_str() + 1) >= 1 && std::atoi(r.c_str() + 1) <= 99) {
            // Only digits may follow the p and the number must lie in 1 to 99: p5 gives 5, while
            // p0 and p100 fall through to the error.
            s.code = ST_P;
            s.pct = std::atoi(r.c_str() + 1);
        } else {
            out_msg_class = OUT_ERROR;
            out_printf("(%s) invalid statistic\n", w.c_str());
            return RC_SYNTAX;
        }
    }
    *st = s;
    return 0;
}

// Whether a statistic may be given to a kind of term (198 with the message).
int stat_allowed(const statistic& st, bool factor)
{
    // The factor test relies on the order of the enum: the codes up to ST_MEAN are those that suit
    // a factor. Continuous terms take everything but the two that need levels, so zero and the
    // percentiles are theirs alone.
    const bool ok = factor ? (st.code <= ST_MEAN)
                           : (st.code != ST_ASBALANCED && st.code != ST_BASE);
    if (ok) return 0;
    out_msg_class = OUT_ERROR;
    if (st.code == ST_P) out_printf("p%1.0f", (double)st.pct);
    else out_print_text(stat_word(st.code));
    out_printf(" statistic not allowed with %s variables\n", factor ? "factor" : "continuous");
    return RC_SYNTAX;
}

// The line's tokens: words and the separators "=", "(", ")".
struct scanner {
    const char* p;
    std::string next()
    {
        while (*p == ' ' || *p == '\t' || *p == ',') p++;
        if (!*p) return "";
        // Separators come back as one-character tokens, so "x=(1 2)" yields "x", "=" and "(". An
        // empty token means the end of the text.
        if (*p == '=' || *p == '(' || *p == ')') return std::string(1, *p++);
        const char* q = p;
        // An element may hold a parenthesised level list (i(1 2).a) or a
        // time-series list (L(1/2).x): parentheses after a letter belong to it.
        int depth = 0;
        // Inside parentheses blanks, commas and "=" no longer end the word, so "i(1 2).a" is one
        // token. Outside them a ")" ends it, which lets "(mean)" split into three tokens.
        while (*q && (depth > 0 || (*q != ' ' && *q != '\t' && *q != ',' && *q != '=' && *q != ')'))) {
            if (*q == '(') {
                if (q == p) break;
                depth++;
            } else if (*q == ')') {
                depth--;
            }
            q++;
        }
        std::string w(p, q);
        p = q;
        return w;
    }
    std::string peek()
    {
        // The position is restored after reading, so looking ahead for "=" does not consume the
        // next name.
        const char* save = p;
        std::string w = next();
        p = save;
        return w;
    }
};

}  // namespace

int fv_cmd_ms_at_parse(int)
{
    std::string spec, opts;
    int depth = 0;
    ms_split_line(&spec, &opts, &depth);
    if (depth > 0) return unmatched("open");
    if (depth < 0) return unmatched("close");
    int rc = ms_parse_options(opts);
    if (rc) return rc;
    const int asobserved = parse_opt_find(&g_tok, &g_parse, "asobserved", 5, 0) ? 1 : 0;
    const int force = parse_opt_find(&g_tok, &g_parse, "force", 5, 0) ? 1 : 0;
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_option_stripe(mname, &s))) return rc;

    // Records in stripe order, and the at-able columns (element indexes).
    char asbal[1024];
    // The names are padded with blanks on both sides so that a search for a padded name matches
    // whole words: " a " is not found in " ab ".
    res_e_macro_text("asbalanced", sizeof asbal, asbal);
    const std::string balanced = std::string(" ") + asbal + " ";
    std::vector<at_term> terms;
    std::vector<int> cols;
    // Terms are compared by address, since the elements of one stripe term point to the same
    // record. The result is -1 for a term that takes no part, such as an interaction or the
    // constant.
    auto term_index = [&](const stripe_term* t) {
        for (size_t k = 0; k < terms.size(); k++)
            if (terms[k].term == t) return (int)k;
        return -1;
    };
    // Builds two lists in stripe order: one record per term, and one column per continuous
    // variable or distinct factor level. An element met again, for instance in a second equation,
    // adds no column.
    for (int i = 0; i < s->nel; i++) {
        const stripe_element* e = s->slots[i].el;
        const stripe_term* t = e ? e->term : nullptr;
        if (!t || (t->kind != STRIPE_PLAIN && t->kind != STRIPE_FACTOR)) continue;
        if (t->kind == STRIPE_PLAIN && !std::strcmp(((const stripe_pterm*)t->detail)->name, "_cons"))
            continue;
        int k = term_index(t);
        if (k < 0) {
            at_term a{};
            a.term = t;
            a.factor = t->kind == STRIPE_FACTOR;
            // This is the statistic of a term the specification never mentions. ST_NONE is
            // reported as "asobserved".
            a.stat.code = asobserved ? ST_NONE : ST_MEAN;
            if (a.factor) {
                const stripe_fterm* f = (const stripe_fterm*)t->detail;
                // Sized here once so that values can later be stored directly at a level's index.
                a.level_values.resize((size_t)f->nlevels);
                if (asobserved && balanced.find(std::string(" ") + f->name + " ") != std::string::npos)
                    a.stat.code = ST_ASBALANCED;
            }
            terms.push_back(a);
            k = (int)terms.size() - 1;
            cols.push_back(i);
        } else if (terms[(size_t)k].factor) {
            bool seen = false;
            for (int c : cols)
                if (s->slots[c].el->term == t && s->slots[c].el->level == e->level) seen = true;
            if (!seen) cols.push_back(i);
        }
    }
    // With nothing to set, the command succeeds and leaves r() empty instead of storing a matrix
    // without columns.
    if (cols.empty()) {
        res_clear_r_force();
        return 0;
    }
    bool any_factor = false;
    for (const at_term& a : terms) any_factor = any_factor || a.factor;

    std::string atvars;
    auto add_atvar = [&](const std::string& w) {
        // Padding both sides with blanks keeps "x1" from being taken as present when only "x10" is
        // listed. A repeated name keeps its first place.
        if ((" " + atvars + " ").find(" " + w + " ") != std::string::npos) return;
        if (!atvars.empty()) atvars += ' ';
        atvars += w;
    };
    auto give = [&](at_term& a, const statistic& st) {
        int r = stat_allowed(st, a.factor);
        if (!r) a.stat = st;
        return r;
    };

    scanner sc{spec.c_str()};
    statistic current;
    // Each pass handles a statistic, a group word, or a name with optional values; an empty token
    // ends the scan.
    for (std::string w = sc.next(); !w.empty() && !rc; w = sc.next()) {
        if (w == ")") return unmatched("close");
        if (w == "(") {
            std::string word = sc.next();
            // A statistic is exactly one word between parentheses, so "(mean median)" is refused
            // by the check that follows.
            if (word.empty() || word == "(" || word == ")") return unmatched("open");
            if (sc.next() != ")") return unmatched("open");
            if ((rc = read_stat(word, &current))) return rc;
            continue;
        }
        // The abbreviations need three characters, so "_co" and "_fa" are enough. "_cons" does not
        // match "_continuous", because they differ at the fifth character, and it is refused
        // further down.
        if (w == "_all" || w == "*" || abbrev(w.c_str(), "_continuous", 3) ||
            abbrev(w.c_str(), "_factors", 3)) {
            const bool conts = w == "_all" || w == "*" || w[1] == 'c';
            const bool facts = w == "_all" || w == "*" || w[1] == 'f';
            for (at_term& a : terms) {
                if ((a.factor && facts) || (!a.factor && conts)) {
                    if (a.factor && !any_factor) continue;
                    // The statistic must suit each term the group covers: "(median) _all" fails as
                    // soon as it reaches a factor term. Group words add nothing to the list of
                    // names in r(atvars).
                    if ((rc = give(a, current))) return rc;
                }
            }
            continue;
        }
        if (w == "_cons") return at_invalid("_cons");
        // i.name stands for the factor variable as a whole.
        if (w.size() > 2 && (w[0] == 'i' || w[0] == 'I') && w[1] == '.') w.erase(0, 2);
        stripe_spec sp;
        if ((rc = stripe_spec_parse(nullptr, &sp, 1210, 0, STRIPE_PARSE_ELEMENT, 1, w.c_str()))) return rc;
        if (sp.kind == STRIPE_EMPTY) return at_invalid("error terms");
        if (sp.kind == STRIPE_INTERACTION) return at_invalid("levels of interactions");
        if (sp.kind == STRIPE_PRODUCT) return at_invalid("levels of products");
        const stripe_part& part = sp.kind == STRIPE_FACTOR ? sp.factors[0] : sp.vars[0];
        int ti = -1, level_index = -1;
        // A bare name is tried as a continuous term first and as a factor only when that finds
        // nothing. An ambiguous result of -2 stops the search, since only -1 leads to the second
        // lookup.
        if (sp.kind == STRIPE_PLAIN) ti = stripe_find_term(s, part.op, part.name, 1);
        bool whole_factor = false;
        if (ti == -1) {
            ti = stripe_find_fterm(s, part.op, part.name, 1);
            // A name without a level that falls back to a factor means the factor as a whole, so
            // its values are read as level numbers and not as weights of one level.
            whole_factor = sp.kind == STRIPE_PLAIN;
        }
        if (ti == -2) {
            out_msg_class = OUT_ERROR;
            out_printf("%s ambiguous abbreviation\n", part.name);
            return RC_NOT_FOUND;
        }
        // The lookup returns a position in the stripe's terms, which is translated to the record
        // collected above. A term that exists but was left out there is reported as not found.
        const int k = ti >= 0 ? term_index(s->slots[ti].term) : -1;
        if (k >= 0 && sp.kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)terms[(size_t)k].term->detail;
            level_index = stripe_fterm_find_level(f, part.level, -1);
        }
        if (k < 0 || (sp.kind == STRIPE_FACTOR && level_index < 0)) {
            out_msg_class = OUT_ERROR;
            out_printf("'%s' not found in list of covariates\n", w.c_str());
            return RC_RESULTS_NOT_TRUE;
        }
        at_term& a = terms[(size_t)k];
        std::string text;
        if (sp.kind == STRIPE_FACTOR) text = std::to_string(part.level) + part.op;
        else text = part.op;
        if (!text.empty()) text += '.';
        // The name comes from the stripe and not from the input, so an abbreviated name is listed
        // in full.
        text += a.factor ? ((const stripe_fterm*)a.term->detail)->name
                         : ((const stripe_pterm*)a.term->detail)->name;
        add_atvar(text);
        // Without "=" the name only receives the statistic in force. With "=" the values are
        // stored and the term's statistic is left alone.
        if (sc.peek() != "=") {
            if ((rc = give(a, current))) return rc;
            continue;
        }
        sc.next();
        std::vector<double> vals;
        std::string v = sc.next();
        if (v == "(") {
            // The list is cut out of the raw text and not read token by token, because it goes to
            // the number-list reader as one string. The scanner then resumes behind the
            // parenthesis.
            const char* start = sc.p;
            const char* close = std::strchr(start, ')');
            if (!close) return unmatched("open");
            std::string list(start, close);
            sc.p = close + 1;
            const int cap = AT_MAX_VALUES < g_set.matsize ? AT_MAX_VALUES : g_set.matsize;
            // The buffer has to hold as many values as the reader may return, so it is sized from
            // the same cap and shrunk to the count afterwards. A negative count is a return code
            // with its sign reversed.
            vals.resize((size_t)cap + 1);
            tok_state work;
            const int n = numlist_reals(vals.data(), 1, cap, 0, 0, list.c_str(), nullptr, 0, &work);
            if (n < 0) return rc_message(-n);
            vals.resize((size_t)n);
        } else {
            double x = 0;
            const bool missing_literal =
                v == "." || (v.size() == 2 && v[0] == '.' && v[1] >= 'a' && v[1] <= 'z');
            if (missing_literal) {
                ms_error("missing value found where number expected\n");
                return RC_INVALID_WORD;
            }
            if (v.empty() || str_to_double(v.c_str(), &x, 0)) {
                out_msg_class = OUT_ERROR;
                out_printf("'%s' found where number expected\n", v.c_str());
                return RC_INVALID_WORD;
            }
            if (is_missing(x)) {
                ms_error("missing value found where number expected\n");
                return RC_INVALID_WORD;
            }
            vals.push_back(x);
        }
        // Values add to those the term already has, so "x=1 x=2" gives the same set as "x=(1 2)".
        // Duplicates are dropped for continuous terms only, since the position of a level's value
        // decides its row.
        for (double x : vals) {
            if (!a.factor) {
                bool dup = false;
                for (double y : a.values) dup = dup || y == x;
                if (!dup) a.values.push_back(x);
            } else if (whole_factor) {
                a.whole.push_back((int)x);
            } else {
                a.level_values[(size_t)level_index].push_back(x);
            }
        }
    }

    // Base statistics become the base level's indicator.
    for (at_term& a : terms) {
        if (!a.factor || a.stat.code != ST_BASE) continue;
        const stripe_fterm* f = (const stripe_fterm*)a.term->detail;
        if (f->base < 0) {
            out_msg_class = OUT_ERROR;
            out_printf("%s has no base level\n", f->name);
            return RC_RESULTS_NOT_TRUE;
        }
        // Base is turned into a row before the sets are built, so that it is crossed like a given
        // value. The statistic code stays ST_BASE, which later makes the word "base" and not
        // "value".
        a.whole.push_back(f->base);
    }

    // Value sets per term: continuous values, or indicator rows of a factor.
    std::vector<std::vector<std::vector<double>>> sets(terms.size());
    size_t rows = 1;
    for (size_t k = 0; k < terms.size(); k++) {
        at_term& a = terms[k];
        auto& out = sets[k];
        if (!a.factor) {
            for (double x : a.values) out.push_back({x});
        } else {
            const stripe_fterm* f = (const stripe_fterm*)a.term->detail;
            size_t longest = 0;
            for (const auto& lv : a.level_values) longest = std::max(longest, lv.size());
            // The longest list sets the number of rows and shorter ones are filled with 0. With
            // three levels, 1.g=(.2 .3) and 2.g=(.8 .7) give the rows (.2 .8 0) and (.3 .7 0).
            for (size_t r = 0; r < longest; r++) {
                std::vector<double> row((size_t)f->nlevels, 0.0);
                for (int l = 0; l < f->nlevels; l++)
                    if (r < a.level_values[(size_t)l].size()) row[(size_t)l] = a.level_values[(size_t)l][r];
                out.push_back(row);
            }
            for (int lv : a.whole) {
                std::vector<double> row((size_t)f->nlevels, 0.0);
                // A number that is not among the factor's levels leaves the row all zero. Such a
                // row fails the sum check unless force is given.
                for (int l = 0; l < f->nlevels; l++) row[(size_t)l] = f->levels[l] == lv ? 1 : 0;
                out.push_back(row);
            }
        }
        // A term without values does not change the product. Checking the limit after each term
        // keeps the running count within matsize before the next multiplication.
        if (!out.empty()) rows *= out.size();
        if (rows > (size_t)g_set.matsize) return rc_message(RC_MATSIZE);
    }

    // Columns: their term and (factor) level, and the statistic words.
    const int ncols = (int)cols.size();
    std::vector<int> col_term((size_t)ncols), col_level((size_t)ncols);
    std::string statlist;
    char pbuf[16];
    for (int c = 0; c < ncols; c++) {
        const stripe_element* e = s->slots[cols[(size_t)c]].el;
        const int k = term_index(e->term);
        col_term[(size_t)c] = k;
        // The element's level serves as an index into the factor rows built above, which have one
        // entry per level.
        col_level[(size_t)c] = e->level;
        const at_term& a = terms[(size_t)k];
        std::string word;
        // Given values take precedence over the statistic in the word list: one row gives "value",
        // several give "values".
        if (!sets[(size_t)k].empty() && a.stat.code != ST_BASE) {
            word = sets[(size_t)k].size() > 1 ? "values" : "value";
        } else {
            const int code = a.stat.code;
            if (a.stat.o && code >= ST_MEAN && code <= ST_P) word = "o";
            if (code == ST_P) {
                std::snprintf(pbuf, sizeof pbuf, "p%d", a.stat.pct);
                word += pbuf;
            } else {
                word += stat_word(code);
            }
        }
        if (!statlist.empty()) statlist += ' ';
        statlist += word;
    }

    // Every combination of the value sets, the last term varying fastest.
    std::vector<double> at(rows * (size_t)ncols, MISSING_DOT);
    std::vector<size_t> pick(terms.size(), 0);
    for (size_t r = 0; r < rows; r++) {
        for (int c = 0; c < ncols; c++) {
            const int k = col_term[(size_t)c];
            const auto& set = sets[(size_t)k];
            if (set.empty()) continue;
            const auto& row = set[pick[(size_t)k]];
            at[r * ncols + c] = terms[(size_t)k].factor ? row[(size_t)col_level[(size_t)c]] : row[0];
        }
        if (!force) {
            for (size_t k = 0; k < terms.size(); k++) {
                if (!terms[k].factor || sets[k].empty()) continue;
                double sum = 0;
                for (double x : sets[k][pick[k]]) sum += x;
                // Each factor with values must have weights that add up to 1 in the row. Three
                // weights of .333 pass with .999, while three of .33 miss by .01 and are refused.
                if (std::fabs(sum - 1) > (double)SUM_TOLERANCE_MILLI / 1000.0) {
                    out_msg_class = OUT_ERROR;
                    out_printf("at values for factor %s do not sum to 1\n",
                               ((const stripe_fterm*)terms[k].term->detail)->name);
                    return RC_SYNTAX;
                }
            }
        }
        // Advances pick like an odometer from the last term: it stops at the first position that
        // does not overflow, and the others return to 0. For x=(1 2) and z=(5 6) the rows are 1 5,
        // 1 6, 2 5, 2 6. A term without values counts as one choice.
        for (int k = (int)terms.size() - 1; k >= 0; k--) {
            const size_t n = sets[(size_t)k].empty() ? 1 : sets[(size_t)k].size();
            if (++pick[(size_t)k] < n) break;
            pick[(size_t)k] = 0;
        }
    }

    // Cleared only after the last check on the specification, just before the new results are
    // stored.
    res_clear_r_force();
    if ((rc = ms_r_macro("statlist", statlist.c_str()))) return rc;
    if ((rc = ms_r_macro("atvars", atvars.c_str()))) return rc;
    if ((rc = ms_r_matrix("at", (int)rows, ncols, at.data(), nullptr, 0))) return rc;
    stripe_delete(STRIPE_R_COLS, "at");
    matrix_stripe* as = stripe_new_for_matrix(NK_R_MATRIX, "at", MAT_COLS, ncols);
    if (!as) return rc_message(RC_NO_MEMORY);
    // Elements are copied one at a time because the chosen columns need not be adjacent in the
    // source stripe. The matrix columns thereby carry the names of the elements they describe.
    for (int c = 0; c < ncols; c++)
        if (stripe_copy_elements(as, s, cols[(size_t)c], cols[(size_t)c] + 1, 1))
            return rc_message(RC_NO_MEMORY);
    return g_break.pending;
}
