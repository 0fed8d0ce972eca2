// The repeated-measures options of anova, repeated(), bse(), bseunit() and
// grouping(), read against a design of either generation.
#include <cctype>
#include <string>
#include <vector>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/anova/anova.h"
#include "stats/anova/commands.h"

namespace {

// A variable of an option by unique abbreviation: its number, or minus the
// code after the lookup's message.
int lookup_var(const std::string& name) { return var_lookup_cur(0, name.c_str(), 1); }

// 0 when the variable is used as a factor in the design, 144 when only as a
// continuous variable, 147 when not in the model.
int check_repeated_var(const anova_design* d, int v)
{
    const bool v10 = d->form == FORM_ANOVA10;
    for (int i = 0; i < d->nvars; i++) {
        if (poll_step()) return RC_BREAK;
        if (d->vars[i] == v)
            return (v10 ? d->kinds[i] == 0 : d->kinds[i] == 2 || d->kinds[i] == 3) ? 0 : rc_message(144);
    }
    // Reached when no slot of the design holds the variable, so a design with no variables ends
    // here too.
    return rc_message(147);
}

// A blank and the terminator share one branch, so the last word is stored before the loop ends.
// Runs of blanks give no empty words: "a  b" yields a and b.
std::vector<std::string> words_of(const char* text)
{
    std::vector<std::string> w;
    std::string cur;
    for (const char* p = text;; p++) {
        if (!*p || *p == ' ') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
            if (!*p) break;
        } else {
            cur += *p;
        }
    }
    return w;
}

}  // namespace

// Must run before anova_read_bse_opts, which tests spec->count to decide whether its options are
// allowed. The list reaches spec only once every variable has passed, and the first failure ends
// the reading.
int anova_read_repeated(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec, int aweight)
{
    char text[131];
    parse_opt_text(3, "repeated", &g_tok, ctx, text, sizeof text, 4);
    // Zeroed ahead of the early return, so an absent option leaves a count of 0 and not an old
    // value.
    spec->count = 0;
    if (!text[0]) return 0;
    std::vector<int16_t> vars;
    for (const std::string& w : words_of(text)) {
        const int v = lookup_var(w);
        if (v < 0) return -v;
        int rc = check_repeated_var(d, v);
        if (rc) return rc;
        // Dataset numbers are compared, not the words typed, so two different abbreviations of one
        // variable count as a duplicate.
        for (int16_t u : vars)
            if (u == v) return rc_message(141);
        vars.push_back((int16_t)v);
    }
    spec->count = (int)vars.size();
    for (int i = 0; i < spec->count; i++) spec->vars[i] = vars[(size_t)i];
    // Tested last: a bad variable list is reported before the weights, and without the option
    // aweights pass through the early return above.
    if (aweight) {
        out_qmrkf("{err}aweights not allowed with repeated() option\n");
        return RC_AWEIGHTED;
    }
    return 0;
}

namespace {

// Splits a bse() term into variables and the operators (# or *, and |).
std::vector<std::string> term_tokens(const char* text)
{
    std::vector<std::string> t;
    std::string cur;
    for (const char* p = text;; p++) {
        // An operator ends a name and becomes a token itself, while a blank only ends a name. "a#b
        // | c" gives a, #, b, |, c.
        if (!*p || *p == ' ' || *p == '#' || *p == '*' || *p == '|') {
            if (!cur.empty()) t.push_back(cur);
            cur.clear();
            if (!*p) break;
            if (*p != ' ') t.push_back(std::string(1, *p));
        } else {
            cur += *p;
        }
    }
    return t;
}

int bse_invalid(bool v10)
{
    out_qmrkf(v10 ? "{err}bse option invalid\n" : "{err}bse() option invalid\n");
    return RC_SYNTAX;
}

}  // namespace

// Sets spec->bse to the position of the matching model term, or -1 when the option is absent. A
// variable failing lookup returns the positive code, its message having been shown by the lookup.
int anova_read_bse_opts(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec)
{
    // The version-10 messages name the options without parentheses.
    const bool v10 = d->form == FORM_ANOVA10;
    char text[296];
    parse_opt_text(3, "bse", &g_tok, ctx, text, v10 ? 280 : (int)sizeof text, 15);
    spec->bse = -1;
    if (text[0]) {
        if (spec->count < 1) {
            out_qmrkf(v10 ? "{err}bse option allowed only with repeated option\n"
                          : "{err}bse() option allowed only with repeated() option\n");
            return RC_SYNTAX;
        }
        const std::vector<std::string> toks = term_tokens(text);
        int16_t vars[ANOVA_MAX_TERM_VARS];
        uint8_t kinds[ANOVA_MAX_TERM_VARS];
        int n = 0;
        // Names past the limit are still looked up and checked, but such a term cannot match. The
        // flag then skips the search, and the option ends as "term not found".
        bool over = false;
        for (size_t i = 0; i < toks.size(); i++) {
            // Each form accepts only its own crossing sign. In a version-10 design "#" counts as a
            // name, so "a#b" fails the parity test on the next line.
            const bool op = toks[i] == (v10 ? "*" : "#") || toks[i] == "|";
            // Names belong at even indexes and operators at odd ones. "a b" puts a name at index 1
            // and "#a" an operator at index 0; both are invalid.
            if ((i % 2 == 1) != op) return bse_invalid(v10);
            if (op) {
                if (i + 1 == toks.size()) return bse_invalid(v10);
                continue;
            }
            std::string name = toks[i];
            uint8_t kind = 0;
            // The size test leaves at least one character after the dot. "c.age" becomes age with
            // kind 1, "i.drug" becomes drug with kind 0, and version-10 names are looked up as
            // typed.
            if (!v10 && name.size() > 2 && name[1] == '.' && (std::tolower((unsigned char)name[0]) == 'i' ||
                                                       std::tolower((unsigned char)name[0]) == 'c')) {
                kind = std::tolower((unsigned char)name[0]) == 'c';
                name = name.substr(2);
            }
            const int v = lookup_var(name);
            if (v < 0) return -v;
            bool in_model = false;
            for (int k = 0; k < d->nvars; k++) in_model |= d->vars[k] == v;
            if (!in_model) return rc_message(147);
            if (n == ANOVA_MAX_TERM_VARS) over = true;
            else {
                vars[n] = (int16_t)v;
                kinds[n++] = kind;
            }
        }
        const design_ref r = design_ref_of(d);
        // Counts terms in chain order alongside the record offset. The position is what gets
        // stored, and the first match wins.
        int pos = 0;
        for (int off = term_next(r, -1); off >= 0 && !over; off = term_next(r, off), pos++)
            if (anova_term_match(d, off, n, vars, kinds)) {
                spec->bse = pos;
                break;
            }
        if (spec->bse < 0) {
            out_qmrkf(v10 ? "{err}bse term not found in model\n" : "{err}bse() term not found in model\n");
            return RC_SYNTAX;
        }
    }
    // The out pointers lead into spec, so one loop reads both options.
    const struct { const char* name; int min; int* out; } vopts[] = {
        {"bseunit", 7, &spec->bseunit}, {"grouping", 5, &spec->grouping}};
    for (const auto& o : vopts) {
        char vt[33];
        parse_opt_text(o.min, o.name, &g_tok, ctx, vt, sizeof vt, 1);
        *o.out = -1;
        if (!vt[0]) continue;
        if (spec->count < 1) {
            if (v10) out_qmrkf("{err}%s option allowed only with repeated option\n", o.name);
            else out_qmrkf("{err}option %s() allowed only with option repeated()\n", o.name);
            return RC_SYNTAX;
        }
        // Here the variable only has to be found; it is not compared with the design as in
        // repeated() and bse().
        const int v = lookup_var(vt);
        if (v < 0) return -v;
        *o.out = v;
    }
    return poll_step();
}

