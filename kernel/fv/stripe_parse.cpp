// Stripe element parsing: one element text (eq1:L2.gdp, 1b.foreign,
// 2.rep78#c.mpg, "my eq":_cons, /sigma, mean(price)) read into the flat
// stripe_spec form.
//
// An element is an optional equation followed by a body; the body is one
// part or several parts joined by '#', '|' or '@' (an interaction) or by '*'
// (a product). The operator prefix of each part is read by the operator
// scanner in stripe mode; this module splits the element, decides its kind,
// checks the combinations and resolves factor levels (numbers or value-label
// texts).
//
// Every read works on a private, NUL-terminated copy of the element text, so
// a quoted element ends at its closing quote and the caller's text is never
// written; the caller's tokenizer is only moved past the element when the
// element was read from it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    VERSION_11 = 1100,        // the interaction syntax and canonical equation names
    VERSION_OLD = 1099,       // the rules a name such as a#b is read again under
    CANDIDATE_MAX = 504       // an equation candidate must be shorter
};

// Module state: the operator scanner's record (large, so kept here rather
// than on the stack) and its time-series text. Only the part reader uses
// them, and a part read never starts another one.
struct stripe_parse_state {
    fv_op_info info;            // the last scan
    char ts[FV_OP_TS_BYTES];    // its time-series text
};
stripe_parse_state g_sparse;

struct reader {
    int version;  // interpreter version x 100
    int quiet;    // print nothing
};

void error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
}

// The name message: the text, a blank and "invalid name".
int name_message(const reader& r, const char* text)
{
    if (r.quiet) return RC_SYNTAX;
    error_text(text);
    error_text(" ");
    return rc_invalid("name");
}

int syntax_message(const reader& r)
{
    return r.quiet ? RC_SYNTAX : rc_message(RC_SYNTAX);
}

int varname_invalid(const reader& r)
{
    return r.quiet ? RC_SYNTAX : rc_invalid("varname");
}

int interaction_message(const reader& r, const char* line)
{
    if (!r.quiet) {
        error_text("invalid interaction specification;\n");
        error_text(line);
    }
    return RC_SYNTAX;
}

int star_in_interaction(const reader& r)
{
    return interaction_message(r, "'*' may not be used in an interaction\n");
}

int sep_with_variable(const reader& r, char sep)
{
    return interaction_message(r, sep == '@' ? "'@' may not be used with continuous variables\n"
                                             : "'|' may not be used with continuous variables\n");
}

const char* skip_blanks(const char* p)
{
    while (*p == ' ') ++p;
    return p;
}

bool opens_compound(const char* p) { return p[0] == '`' && p[1] == '"'; }

// The end (just past the closing quote) of the quoted text at p and the
// bounds of its contents; an unclosed quote runs to the end of the text.
const char* quote_end(const char* p, const char** open, const char** close)
{
    if (opens_compound(p)) {
        int depth = 0;
        const char* e = tok_skip_compound_quote(p, &depth);
        *open = p + 2;
        *close = depth ? e : e - 2;
        return e;
    }
    int unterminated = 0;
    const char* e = tok_skip_quote(p, &unterminated);
    *open = p + 1;
    *close = unterminated ? e : e - 1;
    return e;
}

// The end of the group opened at p, or the end of the text when unclosed.
const char* group_end(const char* p)
{
    int unbalanced = 0;
    return tok_skip_group(p, &unbalanced);
}

// ---- one part ----

// How the last part read ended up.
enum { PART_FACTOR = 1, PART_VARIABLE = 2 };

// The level of a factor part written as a value-label text.
int label_level(const reader& r, const char* name, const char* text, int* level)
{
    dataset* ds = ds_current;
    int v = 0;
    if (!r.quiet) {
        v = var_lookup_cur(g_set.varabbrev ? 0 : 1, name, 1);
        if (v < 0) return -v;
    } else {
        // The same lookup without its messages: exact, else one abbreviated name.
        const int k = ds ? ds->k : 0;
        const size_t n = strlen(name);
        for (int j = 0; j < k && !v; j++)
            if (strcmp(ds->names[j], name) == 0) v = j + 1;
        int found = 0;
        for (int j = 0; j < k && !v && g_set.varabbrev; j++)
            if (strncmp(ds->names[j], name, n) == 0) {
                if (found) return RC_NOT_FOUND;  // ambiguous
                found = j + 1;
            }
        if (!v) v = found;
        if (!v) return RC_NOT_FOUND;
    }
    const char* lab = ds && ds->vlnames ? ds->vlnames[v - 1] : "";
    if (!lab[0]) {
        if (!r.quiet) {
            error_text("variable ");
            error_text(ds->names[v - 1]);
            error_text(" does not have a value label\n");
        }
        return RC_NOT_FOUND;
    }
    vlab_block* b = vlab_find(lab);
    if (!b) return r.quiet ? RC_NOT_FOUND : rc_not_found(text);
    double x = 0;
    if (!vlab_value_of_text(b, text, &x)) {
        if (!r.quiet) {
            error_text("\"");
            error_text(text);
            error_text("\" not found in value label ");
            error_text(lab);
            error_text("\n");
        }
        return RC_NOT_FOUND;
    }
    *level = (int)std::trunc(x);
    return 0;
}

// Reads one part at t's position into spec. first: the element's first part;
// in_inter: inside a '#' interaction; prev_sep: the separator before the part
// ('#', '|', '@', '*' or 0). *what receives PART_FACTOR or PART_VARIABLE.
int read_part(tok_state* t, stripe_spec* spec, const reader& r, bool first, bool in_inter,
              char prev_sep, int* what)
{
    fv_op_info& info = g_sparse.info;
    char* ts = g_sparse.ts;
    const bool modern = r.version >= VERSION_11;
    const char* seps = modern ? ".@#|*" : ".";

    fv_op_info_clear(&info);
    t->pos = skip_blanks(t->pos);
    tok_next(t, seps);
    int rc = fv_op_scan(t, ts, &info, 0, 1, r.quiet);
    if (rc) return rc;
    if (ts[0]) {
        rc = tsop_normalize(ts, r.quiet);
        if (rc) return rc;
        if (strlen(ts) >= STRIPE_OP_BYTES)
            return r.quiet ? RC_LIMIT : rc_operator_too_long(ts);
    }

    // The name.
    char name[TOK_MAX + 1];
    name[0] = '\0';
    const char* name_at = skip_blanks(t->pos);
    const char* tokp = tok_next(t, seps);
    if (tokp[0] == '"') {
        if (tokp[1] == '\'') tok_unget(t);
        else snprintf(name, sizeof name, "%s", tokp + 1);
    } else if (tokp[0] && !(tokp[1] == '\0' && strchr(seps, tokp[0]))) {
        snprintf(name, sizeof name, "%s", tokp);
    } else if (tokp[0]) {
        tok_unget(t);  // a separator: the part has no name
    }
    size_t n = strlen(name);
    while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
    if (*t->pos == '.') return r.quiet ? RC_SYNTAX : rc_operator_invalid(name);
    if (!modern && *skip_blanks(t->pos)) return name_message(r, name_at);
    const bool ops = info.base_seen || info.cont_seen || info.empty_seen || info.factor_seen ||
                     info.omit_seen || info.ts_seen || info.versus_seen;
    if ((ops && strchr(name, ' ')) || n >= STRIPE_NAME_BYTES) return name_message(r, name);

    if (info.factor_seen || info.contrast) {
        *what = PART_FACTOR;
        if (first) {
            spec->kind = STRIPE_FACTOR;
            spec->nfactors = 0;
        } else if (spec->nfactors > 0) {
            spec->seps[spec->nfactors - 1] =
                prev_sep == '|' || prev_sep == '@' ? (uint8_t)prev_sep : 0;
        }
        if (!name[0]) return varname_invalid(r);
        if (spec->nfactors >= STRIPE_PARTS) return varname_invalid(r);
        int level = 0;
        if (info.base.kind == FV_BSPEC_VALUE) {
            level = info.base.value;
        } else if (info.base.kind == FV_BSPEC_LABEL) {
            rc = label_level(r, name, info.base.label, &level);
            if (rc) return rc;
        } else {
            return varname_invalid(r);
        }
        const int j = spec->nfactors++;
        stripe_part& p = spec->factors[j];
        snprintf(p.op, sizeof p.op, "%s", ts);
        snprintf(p.name, sizeof p.name, "%s", name);
        p.level = level;
        spec->seps[j] = 0;
        spec->base[j] = info.base_seen ? 1 : 0;
        spec->factor_omitted[j] = info.omit_seen ? 1 : 0;
        spec->contrast[j] = info.contrast;
        spec->refs[j] = info.versus_seen ? info.versus_level : -1;
        return 0;
    }

    *what = PART_VARIABLE;
    if (first) {
        spec->kind = info.empty_seen ? STRIPE_EMPTY : STRIPE_PLAIN;
        spec->nvars = 0;
    }
    if (in_inter) {
        if (prev_sep == '@' || prev_sep == '|') return sep_with_variable(r, prev_sep);
        // A part without operators is a variable part (1.a#x is 1.a#c.x);
        // every part of an interaction needs a name.
        if (!name[0]) return varname_invalid(r);
    }
    if (spec->nvars >= STRIPE_PARTS) return varname_invalid(r);
    const int j = spec->nvars++;
    stripe_part& p = spec->vars[j];
    snprintf(p.op, sizeof p.op, "%s", ts);
    snprintf(p.name, sizeof p.name, "%s", name);
    p.level = 0;
    spec->var_omitted[j] = info.omit_seen ? 1 : 0;
    spec->var_empty[j] = info.empty_seen ? 1 : 0;
    return 0;
}

// The omitted byte of an interaction or product: every factor part base or
// omitted and every variable part omitted.
void joined_omitted(stripe_spec* spec)
{
    bool all = true;
    for (int j = 0; j < spec->nfactors; j++)
        if (!spec->base[j] && !spec->factor_omitted[j]) all = false;
    for (int j = 0; j < spec->nvars; j++)
        if (!spec->var_omitted[j]) all = false;
    spec->omitted = all ? 1 : 0;
}

void single_omitted(stripe_spec* spec)
{
    if (spec->kind == STRIPE_FACTOR) spec->omitted = spec->factor_omitted[0];
    else spec->omitted = spec->nvars > 0 ? spec->var_omitted[0] : 0;
}

int read_single(tok_state* t, stripe_spec* spec, const reader& r)
{
    int what = 0;
    spec->nfactors = spec->nvars = 0;
    int rc = read_part(t, spec, r, true, false, 0, &what);
    if (rc) return rc;
    single_omitted(spec);
    return 0;
}

int read_interaction(tok_state* t, stripe_spec* spec, const reader& r)
{
    spec->nfactors = spec->nvars = 0;
    char prev = 0;
    for (int k = 0;; k++) {
        int what = 0;
        int rc = read_part(t, spec, r, k == 0, true, prev, &what);
        if (rc) return rc;
        const char c = *t->pos;
        if (c == '#' || c == '|' || c == '@') {
            if (what == PART_VARIABLE && c != '#') return sep_with_variable(r, c);
            prev = c;
            ++t->pos;
            continue;
        }
        if (c == '*') return star_in_interaction(r);
        if (k == 0) return varname_invalid(r);
        break;
    }
    spec->kind = STRIPE_INTERACTION;
    joined_omitted(spec);
    for (int a = 0; a < spec->nfactors; a++)
        for (int b = a + 1; b < spec->nfactors; b++)
            if (strcmp(spec->factors[a].name, spec->factors[b].name) == 0) {
                if (!r.quiet)
                    error_text("interaction with duplicate factor variables not allowed\n");
                return RC_SYNTAX;
            }
    return 0;
}

int read_product(tok_state* t, stripe_spec* spec, const reader& r)
{
    spec->nfactors = spec->nvars = 0;
    for (int k = 0;; k++) {
        int what = 0;
        int rc = read_part(t, spec, r, k == 0, false, 0, &what);
        if (rc) return rc;
        const char c = *t->pos;
        if (c == '*' || c == '@') {
            ++t->pos;
            continue;
        }
        if (c == '#' || c == '|') return star_in_interaction(r);
        if (k == 0) return varname_invalid(r);
        break;
    }
    spec->kind = STRIPE_PRODUCT;
    joined_omitted(spec);
    return 0;
}

// ---- body ----

int read_body(tok_state* t, stripe_spec* spec, const reader& r)
{
    t->pos = skip_blanks(t->pos);
    t->pushed = t->served = 0;
    if (r.version < VERSION_11) return read_single(t, spec, r);

    // Find the first joining character before a blank, a quote or the end,
    // stepping over parenthesised and bracketed groups.
    char join = 0;
    bool dot = false;
    for (const char* p = t->pos; *p && *p != ' ' && *p != '"';) {
        if (*p == '(' || *p == '[') {
            const char* e = group_end(p);
            for (const char* q = p; q < e; q++)
                if (*q == '.') dot = true;
            p = e;
            continue;
        }
        if (*p == '.') dot = true;
        if (!join && strchr("#|@*", *p)) join = *p;
        ++p;
    }
    if (!join) return read_single(t, spec, r);
    // Without any dot no part carries an operator: a#b, a|b and a@b are
    // read as one name under the old rules.
    if (!dot && join != '*') {
        const reader old_r = {VERSION_OLD, r.quiet};
        return read_single(t, spec, old_r);
    }
    auto joined = [&](const reader& rr) {
        return join == '*' ? read_product(t, spec, rr) : read_interaction(t, spec, rr);
    };
    if (dot) return joined(r);

    // A product without any dot may also be a name that fails as a product.
    const tok_state saved = *t;
    const reader quiet_r = {r.version, 1};
    int rc = joined(quiet_r);
    if (rc == RC_SYNTAX) {
        *t = saved;
        const reader old_r = {VERSION_OLD, r.quiet};
        return read_single(t, spec, old_r);
    }
    if (rc && !r.quiet) {
        *t = saved;
        rc = joined(r);
    }
    return rc;
}

// ---- equation ----

const char* const k_special_prefix[] = {"", "mean(", "var(", "cov(", "corr("};

// The special kind of a text by its prefix and final ')', or 0.
int special_prefix(const char* text)
{
    const size_t n = strlen(text);
    if (n == 0 || text[n - 1] != ')') return STRIPE_SPECIAL_NONE;
    for (int k = STRIPE_SPECIAL_MEAN; k <= STRIPE_SPECIAL_CORR; k++) {
        const size_t m = strlen(k_special_prefix[k]);
        if (n >= m + 1 && strncmp(text, k_special_prefix[k], m) == 0) return k;
    }
    return STRIPE_SPECIAL_NONE;
}

// Reads text as a whole body under r (quietly when asked): 0 and *whole when
// the body used the whole text.
int body_of_text(const char* text, stripe_spec* spec, const reader& r, bool* whole)
{
    tok_state t;
    tok_begin(&t, text);
    stripe_spec_init(spec);
    int rc = read_body(&t, spec, r);
    if (whole) *whole = !rc && !*skip_blanks(t.pos);
    return rc;
}

// The canonical text of a special form (kind) of a body: prefix, the body
// with '*' written as ',', ')'. 0, or 1000 when it reaches max bytes.
int special_text(const stripe_spec* body, int kind, char* dest, int max)
{
    char inner[STRIPE_EQ_BYTES];
    int rc = stripe_spec_text(body, 0, inner, nullptr, sizeof inner, 1);
    if (rc) return rc;
    for (char* p = inner; *p; ++p)
        if (*p == '*') *p = ',';
    const int n = snprintf(dest, (size_t)max, "%s%s)", k_special_prefix[kind], inner);
    return n < 0 || n >= max ? RC_LIMIT : 0;
}

// Reads the special or plain body of text (the prefix rewrite of an
// equation name or header): *ok the body read (whole), *kind the special
// kind it stands for, or 0.
int read_special(const char* text, stripe_spec* body, int* ok, int* kind, bool* whole)
{
    std::string inner = text;
    int k = special_prefix(text);
    if (k) {
        const size_t m = strlen(k_special_prefix[k]);
        inner = inner.substr(m, inner.size() - m - 1);
        for (char& c : inner)
            if (c == ',') c = '*';
    }
    const reader quiet_r = {STRIPE_PARSE_VERSION, 1};
    bool w = false;
    int rc = body_of_text(inner.c_str(), body, quiet_r, &w);
    *ok = rc == 0;
    if (whole) *whole = w;
    if (*ok && k) {
        if (k == STRIPE_SPECIAL_MEAN) {
            if (body->kind != STRIPE_PLAIN && body->kind != STRIPE_EMPTY) *ok = 0;
        } else {
            k = stripe_special_check(body, k == STRIPE_SPECIAL_CORR);
        }
    }
    *kind = *ok ? k : STRIPE_SPECIAL_NONE;
    return 0;
}

// Sets the equation name from its text (too long: name message; "_": empty).
int set_eq(stripe_spec* spec, const char* name, const reader& r)
{
    if (strlen(name) >= STRIPE_EQ_BYTES) return name_message(r, name);
    snprintf(spec->eq, sizeof spec->eq, "%s", strcmp(name, "_") == 0 ? "" : name);
    return 0;
}

// Reads an equation part at t's position: a quoted token, or the text up to
// the first ':' (or the end). The position is left after the quoted token,
// at the ':' or at the end; when the candidate reads only partly as a body
// the equation stays unset and the position returns to the candidate.
int read_eq(tok_state* t, stripe_spec* spec, const reader& r)
{
    t->pos = skip_blanks(t->pos);
    t->pushed = t->served = 0;
    const char* start = t->pos;
    std::string cand;
    const char* after;
    if (*start == '"' || opens_compound(start)) {
        const char *open, *close;
        after = quote_end(start, &open, &close);
        cand.assign(open, close);
        if (!cand.empty() && cand.back() == ':') cand.pop_back();
    } else {
        const char* colon = strchr(start, ':');
        after = colon ? colon : start + strlen(start);
        cand.assign(start, after);
    }
    while (!cand.empty() && cand.back() == ' ') cand.pop_back();
    if (cand.size() >= CANDIDATE_MAX) return name_message(r, cand.c_str());

    if (r.version < VERSION_11) {
        if (*start != '"' && !opens_compound(start) && !strchr(start, ':')) {
            // One token whose operator prefix must be sound.
            tok_state s;
            tok_begin(&s, cand.c_str());
            tok_next(&s, ".");
            fv_op_info_clear(&g_sparse.info);
            int rc = fv_op_scan(&s, g_sparse.ts, &g_sparse.info, 0, 1, r.quiet);
            if (rc) return rc;
            const char* nm = tok_next(&s, ".");
            if (*s.pos == '.') return r.quiet ? RC_SYNTAX : rc_operator_invalid(nm);
        }
        t->pos = after;
        return set_eq(spec, cand.c_str(), r);
    }

    stripe_spec body;
    int ok = 0, kind = 0;
    bool whole = false;
    read_special(cand.c_str(), &body, &ok, &kind, &whole);
    const bool prefixed = special_prefix(cand.c_str()) != STRIPE_SPECIAL_NONE;
    // A prefixed text that is no special form (var(1.a)) is kept as written.
    if (ok && (kind || (whole && !prefixed))) {
        char text[STRIPE_EQ_BYTES];
        int rc = kind ? special_text(&body, kind, text, sizeof text)
                      : stripe_spec_text(&body, 0, text, nullptr, sizeof text, 1);
        if (rc) return name_message(r, cand.c_str());
        t->pos = after;
        return set_eq(spec, text, r);
    }
    if (!prefixed) {
        stripe_spec probe;
        bool w = false;
        const reader quiet_r = {r.version, 1};
        if (body_of_text(cand.c_str(), &probe, quiet_r, &w) == 0 && !w) {
            t->pos = start;  // read only partly
            return 0;
        }
    }
    t->pos = after;
    return set_eq(spec, cand.c_str(), r);
}

// ---- element ----

// The plain name _cons.
void set_cons(stripe_spec* spec)
{
    spec->kind = STRIPE_PLAIN;
    spec->nfactors = 0;
    spec->nvars = 1;
    spec->vars[0] = stripe_part{};
    snprintf(spec->vars[0].name, sizeof spec->vars[0].name, "_cons");
    spec->omitted = 0;
}

// The element with only an equation: kind plain, one empty part.
void set_eq_only(stripe_spec* spec)
{
    spec->kind = STRIPE_PLAIN;
    spec->nfactors = 0;
    spec->nvars = 1;
    spec->vars[0] = stripe_part{};
    spec->omitted = 0;
}

int read_element(tok_state* t, stripe_spec* spec, const reader& r)
{
    t->pos = skip_blanks(t->pos);
    t->pushed = t->served = 0;
    const char* start = t->pos;
    if (*start == '"' || opens_compound(start)) {
        // Only a quoted token followed by ':' comes here (a quoted element is
        // unwrapped before).
        int rc = read_eq(t, spec, r);
        if (rc) return rc;
        t->pos = skip_blanks(t->pos);
        if (*t->pos != ':') return syntax_message(r);
        ++t->pos;
        return read_body(t, spec, r);
    }
    if (*start == ':') {
        ++t->pos;
        spec->eq[0] = '\0';
        return read_body(t, spec, r);
    }
    const char* colon = strchr(start, ':');
    if (*start == '/') {
        if (colon) return syntax_message(r);
        ++t->pos;
        int rc = read_eq(t, spec, r);
        if (rc) return rc;
        if (*skip_blanks(t->pos)) return syntax_message(r);
        set_cons(spec);
        return 0;
    }
    if (colon) {
        int rc = read_eq(t, spec, r);
        if (rc) return rc;
        if (*t->pos != ':') return syntax_message(r);
        ++t->pos;
        if (!*skip_blanks(t->pos)) {
            set_eq_only(spec);
            return 0;
        }
        return read_body(t, spec, r);
    }
    spec->eq[0] = '\0';
    return read_body(t, spec, r);
}

// Reads one element text (NUL-terminated, owned by the caller): a quoted
// element without a following ':' is read from inside its quotes.
int read_text(const char* text, stripe_spec* spec, const reader& r, int mode)
{
    const char* p = skip_blanks(text);
    if ((*p == '"' || opens_compound(p))) {
        const char *open, *close;
        const char* after = quote_end(p, &open, &close);
        if (*skip_blanks(after) != ':') {
            const std::string inner(open, close);
            int rc = read_text(inner.c_str(), spec, r, mode);
            if (rc) return rc;
            if (*skip_blanks(after)) {
                if (!r.quiet) {
                    error_text("invalid matrix stripe;\n");
                    error_text(text);
                    error_text("\n");
                }
                return RC_SYNTAX;
            }
            return 0;
        }
    }
    tok_state t;
    tok_begin(&t, p);
    int rc;
    switch (mode) {
    case STRIPE_PARSE_EQ: rc = read_eq(&t, spec, r); break;
    case STRIPE_PARSE_BODY: rc = read_body(&t, spec, r); break;
    default: rc = read_element(&t, spec, r); break;
    }
    if (rc) return rc;
    if (*skip_blanks(t.pos)) {
        if (!r.quiet) {
            error_text("invalid matrix stripe;\n");
            error_text(text);
            error_text("\n");
        }
        return RC_SYNTAX;
    }
    return 0;
}

// The end of the element that starts at p on a command line: the first
// blank outside quotes and groups, or the end.
const char* element_end(const char* p)
{
    while (*p && *p != ' ') {
        if (*p == '"' || opens_compound(p)) {
            const char *open, *close;
            p = quote_end(p, &open, &close);
        } else if (*p == '(' || *p == '[') {
            p = group_end(p);
        } else {
            ++p;
        }
    }
    return p;
}

}  // namespace

int stripe_spec_parse_tok(tok_state* tok, stripe_spec* spec, int version, int quiet, int mode,
                          int init)
{
    if (init) stripe_spec_init(spec);
    const reader r = {version, quiet};
    if (tok->pushed) {
        // The element is the token put back: read it as a text.
        std::string text = tok->token[0] == '"' ? std::string("\"") + (tok->token + 1) + "\""
                                                : std::string(tok->token);
        tok->pushed = 0;
        return read_text(text.c_str(), spec, r, mode);
    }
    const char* p = skip_blanks(tok->pos ? tok->pos : "");
    const char* end = element_end(p);
    const std::string text(p, end);
    int rc = read_text(text.c_str(), spec, r, mode);
    tok->pos = end;
    tok->start = nullptr;
    tok->served = 0;
    return rc;
}

int stripe_spec_parse(tok_state* tok, stripe_spec* spec, int version, int quiet, int mode,
                      int init, const char* text)
{
    if (!text) return stripe_spec_parse_tok(tok, spec, version, quiet, mode, init);
    if (init) stripe_spec_init(spec);
    const reader r = {version, quiet};
    return read_text(text, spec, r, mode);
}

int stripe_special_check(stripe_spec* spec, int corr)
{
    if (spec->kind == STRIPE_PLAIN) {
        const char* nm = spec->nvars > 0 ? spec->vars[0].name : "";
        const size_t n = strlen(nm);
        if (n == 0 || n >= STRIPE_NAME_BYTES) return STRIPE_SPECIAL_NONE;
        const char c = nm[0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return STRIPE_SPECIAL_NONE;
        if (strpbrk(nm, " \\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.")) return STRIPE_SPECIAL_NONE;
        return STRIPE_SPECIAL_VAR;
    }
    if (spec->kind == STRIPE_EMPTY) return STRIPE_SPECIAL_VAR;
    if (spec->kind == STRIPE_PRODUCT && spec->nfactors == 0 && spec->nvars <= 2) {
        if (spec->nvars == 2 && spec->var_empty[0] == spec->var_empty[1] &&
            strcmp(spec->vars[0].op, spec->vars[1].op) == 0 &&
            strcmp(spec->vars[0].name, spec->vars[1].name) == 0) {
            spec->nvars = 1;
            spec->kind = spec->var_empty[0] ? STRIPE_EMPTY : STRIPE_PLAIN;
            spec->omitted = spec->var_omitted[0];
            return STRIPE_SPECIAL_VAR;
        }
        return corr ? STRIPE_SPECIAL_CORR : STRIPE_SPECIAL_COV;
    }
    return STRIPE_SPECIAL_NONE;
}

int stripe_text_special(tok_state* tok, stripe_spec* spec, int* ok, int* special, char* text)
{
    (void)tok;
    if (strlen(text) >= STRIPE_EQ_BYTES) {
        const reader r = {STRIPE_PARSE_VERSION, 0};
        return name_message(r, text);
    }
    int good = 0, kind = 0;
    read_special(text, spec, &good, &kind, nullptr);
    if (good && kind) {
        char out[STRIPE_EQ_BYTES];
        int rc = special_text(spec, kind, out, sizeof out);
        if (rc) return rc;
        snprintf(text, STRIPE_EQ_BYTES, "%s", out);
    }
    if (ok) *ok = good;
    if (special) *special = kind;
    return 0;
}
