// Factor-variable varlist parser.
//
// Reads the varlist part of a command line character by character: elements
// are simple names with an optional operator prefix (i. c. o. b. ib2.
// i(1 3). L2D. ...), operator groups (i.(a b), L(1/2).(x i.g)),
// parenthesised bound lists and interactions joined by #, ##, | and @.
// Every element is first turned into proto terms (lists of components with
// their operator forms); the finished terms are then interned into
// the fv_varlist of the parse context.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_contrast_int.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/base/convert.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// Base types of an operator form as the scanner reads them.
enum { SPEC_BASE_NONE_GIVEN = 0, SPEC_BASE_VALUE = 1, SPEC_BASE_KTH = 2, SPEC_BASE_FIRST = 3,
       SPEC_BASE_FREQ = 4, SPEC_BASE_LAST = 5, SPEC_BASE_NOBASE = 6, SPEC_BASE_LABEL = 7 };

// The operator form of one element.
struct opspec {
    int base_type = SPEC_BASE_NONE_GIVEN;  // SPEC_BASE_*
    int base_val = 0;                      // value or ordinal
    std::string base_label;                // value-label text of a quoted base
    std::vector<int> levels;               // listed levels (i#., i(numlist).)
    bool restrict_levels = false;          // the listed levels fix the level set
    std::vector<int> omits;                // omitted levels (o#., o(numlist).)
    bool c = false;                        // c.
    bool i = false;                        // i. or a level prefix
    bool o = false;                        // o. alone
    std::string ts;                        // time-series letters as written (with groups)
    int contrast = 0;                      // contrast code
};

// One component of a proto term.
struct pcomp {
    std::string name;   // variable name
    int var = 0;        // variable number
    tsop_rec ops{};     // time-series operators
    bool factor = false;
    bool o_flag = false;
    opspec spec;        // factor components: the operator form
    uint8_t join = 0;   // operator before this factor component in an interaction
};

struct pterm {
    std::vector<pcomp> comps;
    // User-defined contrasts per factor position (in the order of the factor
    // components); empty when the term carries none.
    std::vector<fv_ucon_block> ucon;
};

// Parse state inherited by nested elements.
struct pstate {
    std::vector<std::string> prefix;  // operator segments of enclosing groups
    bool factor_default = false;      // variables are factor variables unless c.
    bool in_inter = false;            // inside an interaction
    bool in_paren = false;            // inside parentheses
    int depth = 0;                    // nesting of interactions
    int parens = 0;                   // parentheses and operator groups around the element
};

// Each parenthesis opens one more level of the recursive reader: nesting
// deeper than any varlist needs is refused before it can exhaust the stack.
int open_paren(const pstate& st, pstate* inner)
{
    *inner = st;
    inner->in_paren = true;
    if (++inner->parens > FV_MAX_PARENS) return rc_message(RC_LIMIT);
    return 0;
}

struct parser {
    parse_ctx* ctx;
    const char* p;
    fv_varlist* v;
    bool anova;
    bool contrast_ok;
};

const char SEPS[] = " \"'`:;,<>/!@|#$%^&()-+=[]{}.";

// The code of the last failure whose message was printed here.
int g_printed_rc = 0;

void error_text(const std::string& s)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s.c_str());
    out_newline();
}

int fail(const std::string& s, int rc)
{
    error_text(s);
    g_printed_rc = rc;
    return rc;
}

int fail_inter(const std::string& s, int rc)
{
    error_text("invalid interaction specification;");
    return fail(s, rc);
}

void skip_ws(parser& P)
{
    while (*P.p == ' ' || *P.p == '\t') ++P.p;
}

bool is_name_char(char c)
{
    return c && !std::strchr(SEPS, c);
}

bool word_at(const char* p, const char* w)
{
    const size_t n = std::strlen(w);
    return std::strncmp(p, w, n) == 0 && !is_name_char(p[n]) && p[n] != '.';
}

bool at_list_end(const char* p)
{
    return *p == '\0' || *p == ',' || *p == '[' || *p == ')' || *p == '=' || *p == '%' ||
           word_at(p, "if") || word_at(p, "in") || word_at(p, "using") || word_at(p, "with");
}

// The closing character that matches the opening one at p (pairs nest), or null.
const char* match_pair(const char* p, char open, char close)
{
    int depth = 0;
    for (; *p; ++p) {
        if (*p == open) ++depth;
        else if (*p == close && --depth == 0) return p;
    }
    return nullptr;
}

const char* match_paren(const char* p)
{
    return match_pair(p, '(', ')');
}

// ---- operator scanner ----

bool abbrev_of(const std::string& w, const char* full, size_t min)
{
    return w.size() >= min && w.size() <= std::strlen(full) &&
           std::strncmp(full, w.c_str(), w.size()) == 0;
}

// ---- operator prefixes ----

// The scanner's records are large (level lists of 11,000 entries); the parse
// reads one element's prefixes at a time, so one pair serves every element.
struct prefix_scratch {
    fv_op_info inherited;  // the prefix of the enclosing groups
    fv_op_info own;        // the element's own prefix
};
prefix_scratch* g_prefix = nullptr;

// The operator form of one scanned prefix: base, listed and omitted levels,
// the c., i. and o. marks, the time-series letters and the contrast.
void spec_from_info(const fv_op_info& info, const char* ts, opspec* spec)
{
    *spec = opspec();
    spec->base_type = info.base.kind;
    spec->base_val = info.base.kind == FV_BSPEC_ORDINAL ? info.base.ordinal : info.base.value;
    if (info.base.kind == FV_BSPEC_LABEL) spec->base_label = info.base.label;
    const fv_level_list& L = info.levels;
    for (int k = 0; k < L.omit_count; ++k) spec->omits.push_back(L.omit_values[k]);
    for (int k = 0; k < L.count; ++k) {
        if (!L.flags[k]) {
            spec->levels.push_back(L.values[k]);
        } else if (std::find(L.omit_values, L.omit_values + L.omit_count, L.values[k]) ==
                   L.omit_values + L.omit_count) {
            spec->omits.push_back(L.values[k]);
        }
    }
    spec->restrict_levels = info.levels_listed != 0;
    spec->c = info.cont_seen != 0;
    spec->i = info.factor_seen != 0;
    spec->o = info.omit_seen && L.count == 0;
    spec->ts = ts;
    spec->contrast = info.contrast;
}

// Scans the prefix text (segments joined by dots, ending in a dot) with the
// operator scanner in varlist mode. The whole text must be the prefix: a
// segment the scanner does not take is an invalid operator.
int scan_prefix(parser& P, const std::string& text, fv_op_info* info, char* ts)
{
    fv_op_info_clear(info);
    ts[0] = '\0';
    if (text.empty()) return 0;
    const std::string line = text + "_";
    tok_state t;
    tok_begin(&t, line.c_str());
    const int rc = fv_op_scan(&t, ts, info, 1, P.contrast_ok ? 1 : 0, 0);
    if (rc) {
        g_printed_rc = rc;
        return rc;
    }
    if (t.pos != line.c_str() + text.size()) {
        // e. marks empty cells in matrix stripes only; other leftovers are
        // operators the scanner does not know.
        int depth = 0;
        for (char c : text) {
            if (c == '(') ++depth;
            else if (c == ')' && depth > 0) --depth;
            else if (!depth && (c == 'e' || c == 'E')) return fail("operator 'e' not allowed", RC_SYNTAX);
        }
        return rc_operator_invalid(text.substr(0, text.size() - 1).c_str());
    }
    return 0;
}

// The operator form of an element: the inherited prefix of its groups and
// its own prefix. c. (or o. alone) in the element's own prefix clears the
// inherited factor specification, keeping its time-series letters and o.
int element_spec(parser& P, const std::vector<std::string>& inherited,
                 const std::vector<std::string>& own, opspec* spec)
{
    std::string inh_text, own_text;
    for (const std::string& x : inherited) inh_text += x + ".";
    for (const std::string& x : own) own_text += x + ".";
    if (!g_prefix) {
        g_prefix = new (std::nothrow) prefix_scratch;
        if (!g_prefix) return rc_message(RC_NO_MEMORY);
    }
    char ts_inh[FV_OP_TS_BYTES], ts_own[FV_OP_TS_BYTES];
    int rc = scan_prefix(P, inh_text, &g_prefix->inherited, ts_inh);
    if (!rc) rc = scan_prefix(P, own_text, &g_prefix->own, ts_own);
    if (rc) return rc;
    if (std::strlen(ts_inh) + std::strlen(ts_own) > FV_OPS_MAX) {
        g_printed_rc = 1000;
        return rc_operator_too_long((inh_text + own_text).c_str());
    }
    opspec a, b;
    spec_from_info(g_prefix->inherited, ts_inh, &a);
    spec_from_info(g_prefix->own, ts_own, &b);
    if (inh_text.empty()) {
        *spec = b;
        return 0;
    }
    if (b.c) {
        *spec = b;
        spec->ts = a.ts + b.ts;
        spec->o = a.o || b.o;
        return 0;
    }
    *spec = a;
    if (b.base_type != SPEC_BASE_NONE_GIVEN) {
        const bool same = a.base_type == SPEC_BASE_NONE_GIVEN ||
                          (a.base_type == b.base_type && a.base_val == b.base_val &&
                           a.base_label == b.base_label);
        if (!same) return fail("multiple conflicting factor levels specified", RC_SYNTAX);
        spec->base_type = b.base_type;
        spec->base_val = b.base_val;
        spec->base_label = b.base_label;
    }
    spec->levels.insert(spec->levels.end(), b.levels.begin(), b.levels.end());
    std::sort(spec->levels.begin(), spec->levels.end());
    spec->levels.erase(std::unique(spec->levels.begin(), spec->levels.end()), spec->levels.end());
    if (!b.omits.empty()) spec->omits = b.omits;
    spec->restrict_levels = a.restrict_levels || b.restrict_levels;
    if (b.i) spec->c = false;
    spec->i = a.i || b.i;
    spec->o = a.o || b.o;
    spec->ts = a.ts + b.ts;
    if (b.contrast) spec->contrast = b.contrast;
    return 0;
}

// The counts of one time-series operator's list (the 1/3 of L(1/3)), read
// as every varlist reads them: 1 to 100 whole numbers, else the operator's
// text and "numlist in operator invalid" (198).
int ts_counts(const std::string& op, std::vector<int>& nums)
{
    tok_state tok{};
    tsop_group g;
    const int rc = tsop_element_ops(op.c_str(), op.c_str() + op.size(), &tok, &g);
    if (rc) {
        g_printed_rc = rc;
        return rc;
    }
    nums.assign(g.nums, g.nums + g.count);
    return 0;
}

// Expands the time-series letters (with groups such as L(1/3)) into the
// individual operator texts. 0 or a return code after its message.
int expand_ts(const std::string& ts, std::vector<std::string>& out)
{
    out.assign(1, "");
    size_t i = 0;
    while (i < ts.size()) {
        const size_t open = ts.find('(', i);
        if (open == std::string::npos) {
            for (std::string& s : out) s += ts.substr(i);
            break;
        }
        const size_t close = ts.find(')', open);
        if (close == std::string::npos) return rc_operator_invalid(ts.c_str());
        const std::string head = ts.substr(i, open - i);
        std::vector<int> nums;
        if (int rc = ts_counts(ts.substr(i, close + 1 - i), nums)) return rc;
        std::vector<std::string> next;
        for (const std::string& s : out)
            for (int n : nums) next.push_back(s + head + std::to_string(n));
        out.swap(next);
        i = close + 1;
    }
    return 0;
}

// ---- names ----

bool is_type_word(const std::string& w)
{
    static const char* const words[] = {"byte", "int", "long", "float", "double", "strL", "_skip"};
    for (const char* t : words)
        if (w == t) return true;
    if (w.size() > 3 && w.compare(0, 3, "str") == 0 &&
        std::all_of(w.begin() + 3, w.end(), [](char c) { return std::isdigit((unsigned char)c); }))
        return true;
    return false;
}

bool is_esample_name(int v)
{
    return std::strcmp(ds_current->names[v - 1], "(e)") == 0;
}

int expand_name(parser& P, const std::string& name, const std::string& name2, std::vector<int>& vars)
{
    if (is_type_word(name)) return rc_not_allowed(name.c_str());
    const int k = ds_nvars();
    if (name == "_all") {
        for (int v = 1; v <= k; ++v)
            if (!is_esample_name(v)) vars.push_back(v);
        P.ctx->varlist_given = 1;
        return 0;
    }
    if (name.size() > 32) return rc_not_allowed(name.c_str());
    const bool tilde = name.find('~') != std::string::npos;
    const bool wild = name.find_first_of("*?") != std::string::npos;
    if (tilde && wild)
        return fail(name + ":  may not combine ~ and *-or-? notation", RC_SYNTAX);
    if (tilde || wild) {
        std::string pat = name;
        std::replace(pat.begin(), pat.end(), '~', '*');
        int found = 0;
        for (int v = 1; v <= k; ++v) {
            const char* vn = ds_current->names[v - 1];
            if (var_glob_match(pat.c_str(), (int)pat.size(), vn, (int)std::strlen(vn))) {
                if (tilde && found) return var_ambiguous(name.c_str());
                vars.push_back(v);
                ++found;
            }
        }
        if (!found) return fail("variable " + name + " not found", 111);
        return 0;
    }
    const int a = var_unab(name.c_str());
    if (a < 0) return -a;
    if (name2.empty()) {
        vars.push_back(a);
        return 0;
    }
    const int b = var_unab(name2.c_str());
    if (b < 0) return -b;
    if (b < a) return fail("variables out of order", 111);
    for (int v = a; v <= b; ++v)
        if (!is_esample_name(v)) vars.push_back(v);
    return 0;
}

// A name of the caller's list (ctx->fv_names): the exact name, or the one
// name it abbreviates. 0, 111 or 198 after the message.
int listed_name(parser& P, const std::string& name, const std::string& name2, std::string* out)
{
    if (!name2.empty() || name.find_first_of("*?~") != std::string::npos)
        return fail(name + ":  name lists not allowed", RC_SYNTAX);
    const char(*names)[33] = P.ctx->fv_names;
    int hit = -1, hits = 0;
    for (int i = 0; i < P.ctx->fv_nnames; ++i) {
        if (name == names[i]) {
            *out = names[i];
            return 0;
        }
        if (std::strncmp(names[i], name.c_str(), name.size()) == 0) {
            hit = i;
            ++hits;
        }
    }
    if (hits == 1) {
        *out = names[hit];
        return 0;
    }
    if (hits > 1) return var_ambiguous(name.c_str());
    return fail("variable " + name + " not found", RC_NOT_FOUND);
}

bool is_string_var(int v)
{
    return ds_current->types[v - 1] <= ST_STR_MAX || ds_current->types[v - 1] > ST_DOUBLE;
}

// ---- elements ----

int read_list(parser& P, const pstate& st, std::vector<pterm>& out, bool top);
int read_part(parser& P, const pstate& st, std::vector<pterm>& out);

// A simple element: the operator segments (inherited ones first) and a name.
int simple_element(parser& P, const pstate& st, const std::vector<std::string>& segs,
                   const std::string& name, const std::string& name2, std::vector<pterm>& out)
{
    opspec spec;
    {
        const int rc = element_spec(P, st.prefix, segs, &spec);
        if (rc) return rc;
    }
    if (!spec.ts.empty() && P.ctx->ts_elem == ELEM_REFUSED) return rc_message(6101);
    const bool factor = !spec.c && (spec.i || spec.base_type || !spec.levels.empty() ||
                                    !spec.omits.empty() || spec.contrast || st.factor_default);
    if (factor || st.in_inter) {
        const int rc = fv_check_ts_ops(spec.ts.c_str(), st.in_inter);
        if (rc) {
            g_printed_rc = rc;
            return rc;
        }
    }
    std::vector<std::string> ts_sets;
    if (int rc = expand_ts(spec.ts, ts_sets)) return rc;
    std::vector<tsop_rec> recs;
    for (const std::string& t : ts_sets) {
        tsop_rec r{};
        if (!t.empty()) {
            const int rc = tsop_parse(&r, t.c_str());
            if (rc) return rc;
        }
        recs.push_back(r);
    }
    if (P.ctx->fv_names) {
        // Names from the caller's list stand for themselves, whether or not
        // the dataset holds them.
        std::string found;
        int rc = listed_name(P, name, name2, &found);
        if (rc) return rc;
        const int var = var_find_exact(found.c_str());
        if (var > 0 && factor && is_string_var(var))
            return fail(found + ":  string variables may not be used as factor variables", 109);
        for (const tsop_rec& r : recs) {
            pterm t;
            pcomp c;
            c.name = found;
            c.var = var > 0 ? var : -1;
            c.ops = r;
            c.factor = factor;
            c.o_flag = spec.o;
            c.spec = spec;
            t.comps.push_back(c);
            out.push_back(t);
        }
        return 0;
    }
    std::vector<int> vars;
    int rc = expand_name(P, name, name2, vars);
    if (rc) return rc;
    for (int var : vars) {
        const char* vn = ds_current->names[var - 1];
        if (factor && is_string_var(var))
            return fail(std::string(vn) + ":  string variables may not be used as factor variables", 109);
        if (!factor && !spec.ts.empty() && is_string_var(var))
            return fail(std::string(vn) + ":  may not use time-series operators on string variables",
                        109);
        for (const tsop_rec& r : recs) {
            pterm t;
            pcomp c;
            c.name = vn;
            c.var = var;
            c.ops = r;
            c.factor = factor;
            c.o_flag = spec.o;
            c.spec = spec;
            t.comps.push_back(c);
            out.push_back(t);
        }
    }
    return 0;
}

// The operator segments of a group prefix with every time-series range
// (L(1/2), D(1 2)) replaced by each of its single operators in turn. 0 or a
// return code after its message.
int prefix_variants(const std::vector<std::string>& segs, std::vector<std::vector<std::string>>& out)
{
    out.assign(1, {});
    for (const std::string& seg : segs) {
        std::vector<std::string> forms(1, "");
        size_t i = 0;
        while (i < seg.size()) {
            const char c = (char)std::toupper((unsigned char)seg[i]);
            const bool ts = c == 'L' || c == 'F' || c == 'D' || c == 'S';
            if (ts && i + 1 < seg.size() && seg[i + 1] == '(') {
                const size_t close = seg.find(')', i + 1);
                if (close == std::string::npos) return rc_operator_invalid(seg.c_str());
                std::vector<int> nums;
                if (int rc = ts_counts(seg.substr(i, close + 1 - i), nums)) return rc;
                std::vector<std::string> next;
                for (const std::string& f : forms)
                    for (int n : nums) next.push_back(f + seg[i] + std::to_string(n));
                forms.swap(next);
                i = close + 1;
            } else {
                // Any other parenthesised list (levels, bases) is copied whole.
                size_t j = i + 1;
                if (seg[i] == '(') {
                    const size_t close = seg.find(')', i);
                    j = close == std::string::npos ? seg.size() : close + 1;
                }
                for (std::string& f : forms) f += seg.substr(i, j - i);
                i = j;
            }
        }
        std::vector<std::vector<std::string>> next;
        for (const auto& o : out)
            for (const std::string& f : forms) {
                next.push_back(o);
                next.back().push_back(f);
            }
        out.swap(next);
    }
    return 0;
}

// Whether the parenthesis at paren, written directly after the operator
// letters that begin at seg, opens a group of variables rather than holding
// the counts of a time-series operator: L(x y) is L.(x y), while L(1/2) is a
// range of lags. The scanner decides: it stops at such a parenthesis.
bool ts_group_opening(parser& P, const char* seg, const char* paren)
{
    if (!g_prefix) {
        g_prefix = new (std::nothrow) prefix_scratch;
        if (!g_prefix) return false;
    }
    const std::string line(seg);
    tok_state t;
    tok_begin(&t, line.c_str());
    char ts[FV_OP_TS_BYTES];
    fv_op_info_clear(&g_prefix->own);
    if (fv_op_scan(&t, ts, &g_prefix->own, 1, P.contrast_ok ? 1 : 0, 1)) return false;
    return t.pos == line.c_str() + (paren - seg);
}

// Reads one name-or-group element at P.p (operator segments, then a name or
// a parenthesised group).
int word_element(parser& P, const pstate& st, std::vector<pterm>& out)
{
    std::vector<std::string> segs;
    for (;;) {
        const char* s = P.p;
        std::string seg;
        bool group_paren = false;  // seg ends at a group opening such as L(x y)
        while (*P.p && (is_name_char(*P.p) || *P.p == '(' || *P.p == '"')) {
            if (*P.p == '(') {
                if (seg.empty()) break;
                if (ts_group_opening(P, s, P.p)) {
                    group_paren = true;
                    break;
                }
                const char* close = match_paren(P.p);
                // An operator's list of counts or levels (L(1/3.x) left open
                // is an invalid varlist; an unclosed group of variables
                // (L(x y) is unbalanced.
                if (!close)
                    return (std::isdigit((unsigned char)P.p[1]) || P.p[1] == '-')
                               ? fail("invalid varlist", RC_SYNTAX)
                               : fail("parentheses unbalanced", 132);
                seg.append(P.p, close + 1);
                P.p = close + 1;
            } else if (*P.p == '"') {
                const char* close = std::strchr(P.p + 1, '"');
                if (!close) return rc_message(132);
                seg.append(P.p, close + 1);
                P.p = close + 1;
            } else {
                seg += *P.p++;
            }
        }
        if ((*P.p == '.' && P.p > s) || group_paren) {
            segs.push_back(seg);
            if (!group_paren) ++P.p;
            if (*P.p == '(') {
                // An operator group: the prefix applies to every element
                // inside. A prefix with time-series ranges (L(1/2).) re-creates
                // every inner term once per operator set, term by term.
                std::vector<std::vector<std::string>> variants;
                if (int rc = prefix_variants(segs, variants)) return rc;
                ++P.p;
                const char* inner_start = P.p;
                std::vector<std::vector<pterm>> per_set;
                for (const auto& vs : variants) {
                    P.p = inner_start;
                    pstate inner;
                    int rc = open_paren(st, &inner);
                    if (rc) return rc;
                    for (const std::string& x : vs) inner.prefix.push_back(x);
                    per_set.emplace_back();
                    rc = read_list(P, inner, per_set.back(), false);
                    if (rc) return rc;
                }
                for (size_t j = 0; j < per_set[0].size(); ++j)
                    for (const auto& set : per_set)
                        if (j < set.size()) out.push_back(set[j]);
                skip_ws(P);
                if (*P.p == ',') return fail("options not allowed", 101);
                if (*P.p != ')') return fail("parentheses unbalanced", 132);
                ++P.p;
                return 0;
            }
            continue;
        }
        if (seg.empty()) return fail("nothing found where name expected", RC_SYNTAX);
        // A range name1-name2.
        std::string name2;
        const char* save = P.p;
        skip_ws(P);
        if (*P.p == '-') {
            ++P.p;
            skip_ws(P);
            while (is_name_char(*P.p)) name2 += *P.p++;
            if (name2.empty()) P.p = save;
        } else {
            P.p = save;
        }
        return simple_element(P, st, segs, seg, name2, out);
    }
}

bool same_comp(const pcomp& a, const pcomp& b)
{
    return a.factor == b.factor && a.var == b.var && fv_ops_equal(&a.ops, &b.ops);
}

bool same_term(const pterm& a, const pterm& b)
{
    if (a.comps.size() != b.comps.size()) return false;
    for (size_t i = 0; i < a.comps.size(); ++i)
        if (!same_comp(a.comps[i], b.comps[i])) return false;
    return true;
}

// The user-defined contrasts of two combined terms, on the factor
// positions of the result: l's keep theirs, r's move to rpos. A contrast of
// r spanning components that do not stay side by side no longer names the
// cells it was written for, and is refused as conflicting.
int combine_contrasts(const pterm& l, const pterm& r, const std::vector<int>& rpos, int nf, pterm& out)
{
    if (l.ucon.empty() && r.ucon.empty()) return 0;
    out.ucon.assign((size_t)nf, fv_ucon_block());
    for (size_t k = 0; k < l.ucon.size() && (int)k < nf; ++k) out.ucon[k] = l.ucon[k];
    for (size_t k = 0; k < r.ucon.size() && k < rpos.size(); ++k) {
        const fv_ucon_block& b = r.ucon[k];
        if (b.count <= 0) continue;
        for (int j = 1; j < b.span; ++j)
            if (k + j >= rpos.size() || rpos[k + j] != rpos[k] + j)
                return fail_inter("conflicting user defined contrasts", RC_SYNTAX);
        if (int rc = fv_ucon_join(&out.ucon[(size_t)rpos[k]], b)) return rc;
    }
    return 0;
}

// Combines two terms into one (the components of both, factor first-seen kept once).
int combine(const pterm& l, const pterm& r, char op, pterm& out)
{
    std::vector<pcomp> fl, cl, fr, cr;
    for (const pcomp& c : l.comps) (c.factor ? fl : cl).push_back(c);
    // The factor position in the result of each factor component of r.
    std::vector<int> rpos;
    for (const pcomp& c : r.comps) {
        if (c.factor) {
            bool dup = false;
            for (size_t j = 0; j < fl.size(); ++j) {
                const pcomp& x = fl[j];
                if (!same_comp(x, c)) continue;
                if (!dup) rpos.push_back((int)j);
                dup = true;
                // Each o() list of a component names cells of the
                // interaction; two on one variable cannot both hold.
                if (!x.spec.omits.empty() && !c.spec.omits.empty())
                    return fail_inter("multiple 'o' operators attached to a single variable"
                                      " are not allowed within an interaction specification",
                                      RC_SYNTAX);
            }
            if (!dup) {
                rpos.push_back((int)(fl.size() + fr.size()));
                fr.push_back(c);
            }
        } else {
            cr.push_back(c);
        }
    }
    const size_t total = fl.size() + cl.size() + fr.size() + cr.size();
    const bool bar = op == '|' || op == '@';
    if (bar && (fl.empty() || fr.empty())) {
        const std::string m = std::string("'") + op + "' requires a factor variable on each side";
        return fail_inter(m, RC_SYNTAX);
    }
    out.comps.clear();
    out.ucon.clear();
    if (int rc = combine_contrasts(l, r, rpos, (int)(fl.size() + fr.size()), out)) return rc;
    if (total == 1) {
        out.comps = !fl.empty() ? fl : !cl.empty() ? cl : !fr.empty() ? fr : cr;
        return 0;
    }
    if (fl.size() + fr.size() > FV_MAX_PARTS || cl.size() + cr.size() > FV_MAX_PARTS)
        return fail("too many terms in interaction", RC_TOO_MANY_VARS);
    for (pcomp& c : fr)
        if (c.join == 0) c.join = '#';
    if (!fr.empty()) fr[0].join = (uint8_t)(op == '|' || op == '@' ? op : '#');
    out.comps = fl;
    out.comps.insert(out.comps.end(), fr.begin(), fr.end());
    out.comps.insert(out.comps.end(), cl.begin(), cl.end());
    out.comps.insert(out.comps.end(), cr.begin(), cr.end());
    return 0;
}

// The operator after a part at s: 0 when none, else '#', 'X' for ##, '|', '@'.
char inter_op_at(const char* s)
{
    while (*s == ' ') ++s;
    if (*s == '#') return s[1] == '#' ? 'X' : '#';
    if (*s == '|' || *s == '@') return *s;
    return 0;
}

char peek_inter_op(parser& P)
{
    return inter_op_at(P.p);
}

// Where the part at p ends, found as read_part reads it but without reading
// it: a parenthesised list, or operator segments and then a name (or range)
// or a parenthesised group. Null when the text is not well formed.
const char* part_text_end(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '(') {
        const char* close = match_paren(p);
        return close ? close + 1 : nullptr;
    }
    for (;;) {
        const char* seg = p;
        while (*p && (is_name_char(*p) || *p == '(' || *p == '"')) {
            const char* close = p;
            if (*p == '(') {
                if (p == seg) break;
                close = match_paren(p);
            } else if (*p == '"') {
                close = std::strchr(p + 1, '"');
            }
            if (!close) return nullptr;
            p = close + 1;
        }
        if (p == seg) return nullptr;
        if (*p != '.') break;
        ++p;
        if (*p == '(') {
            const char* close = match_paren(p);
            return close ? close + 1 : nullptr;
        }
    }
    const char* q = p;
    while (*q == ' ' || *q == '\t') ++q;
    if (*q == '-') {
        ++q;
        while (*q == ' ' || *q == '\t') ++q;
        const char* name = q;
        while (is_name_char(*q)) ++q;
        if (q > name) p = q;
    }
    return p;
}

void take_inter_op(parser& P, char op)
{
    skip_ws(P);
    P.p += op == 'X' ? 2 : 1;
}

int interaction(parser& P, const pstate& st, std::vector<pterm> acc, std::vector<pterm>& out)
{
    for (;;) {
        const char op = peek_inter_op(P);
        if (!op) break;
        if (op == '@' && !P.contrast_ok) return fail("'@' not allowed in varlist", RC_SYNTAX);
        if (op == '|' && !P.anova && !P.contrast_ok)
            return fail("'|' not allowed in varlist", RC_SYNTAX);
        take_inter_op(P, op);
        pstate inner = st;
        inner.in_inter = true;
        inner.factor_default = true;
        std::vector<pterm> right;
        int rc = read_part(P, inner, right);
        if (rc) return rc;
        std::vector<pterm> prod;
        for (const pterm& a : acc)
            for (const pterm& b : right) {
                pterm t;
                rc = combine(a, b, op == 'X' ? '#' : op, t);
                if (rc) return rc;
                prod.push_back(t);
            }
        if (op == 'X') {
            for (const pterm& b : right) {
                bool dup = false;
                for (const pterm& a : acc)
                    if (same_term(a, b)) dup = true;
                if (!dup) acc.push_back(b);
            }
        } else {
            acc.clear();
        }
        acc.insert(acc.end(), prod.begin(), prod.end());
    }
    out.insert(out.end(), acc.begin(), acc.end());
    return 0;
}

// One part of an element: a parenthesised list or a word element.
int read_part(parser& P, const pstate& st, std::vector<pterm>& out)
{
    skip_ws(P);
    if (st.depth > FV_MAX_DEPTH) return fail("too many terms in interaction", RC_TOO_MANY_VARS);
    if (*P.p == '(') {
        ++P.p;
        pstate inner;
        int rc = open_paren(st, &inner);
        if (rc) return rc;
        rc = read_list(P, inner, out, false);
        if (rc) return rc;
        skip_ws(P);
        if (*P.p == ',') return fail("options not allowed in bound factor variable lists", RC_SYNTAX);
        if (*P.p != ')') return fail("parentheses unbalanced", 132);
        ++P.p;
        return 0;
    }
    if (*P.p == '{') return fail("invalid varlist", RC_SYNTAX);
    return word_element(P, st, out);
}

// Whether the text at p is a user-defined contrast that begins an
// interaction ("{a 1 -1}#b"). Inside an operator group the prefix would
// have no component to go to, so there it is not one.
bool contrast_begins_interaction(const char* p, const pstate& st)
{
    if (*p != '{' || !st.prefix.empty()) return false;
    const char* close = match_pair(p, '{', '}');
    return close && inter_op_at(close + 1);
}

// A user-defined contrast "{term numbers}" read as the first part of an
// interaction: the term, parsed like the term of a contrast element of its
// own, carries the vector on its first factor position, spanning all of its
// factor components.
int contrast_part(parser& P, const pstate& st, std::vector<pterm>& out)
{
    const char* start = P.p;
    const char* term_end = nullptr;
    std::string term;
    bool inter = false;
    int rc = fv_user_contrast_term(start, &term_end, &term, &inter);
    if (rc) return rc;
    // The term is read without contrast operators and without the
    // anova-style forms, its names factor variables unless written c.
    parser T{P.ctx, term.c_str(), P.v, false, false};
    pstate fresh;
    fresh.factor_default = true;
    fresh.depth = st.depth;
    fresh.parens = st.parens;
    std::vector<pterm> terms;
    rc = read_list(T, fresh, terms, false);
    if (rc) return rc;
    if (terms.size() != 1) {
        error_text("invalid specification for user defined contrast;");
        return rc_message(103);
    }
    std::vector<double> values;
    const char* close = nullptr;
    rc = fv_user_contrast_values(start, term_end, &values, &close);
    if (rc) return rc;
    pterm& t = terms[0];
    int nf = 0;
    for (const pcomp& c : t.comps) nf += c.factor ? 1 : 0;
    if (nf == 0) return rc_message(RC_SYNTAX);
    fv_ucon_block b;
    b.span = nf;
    b.count = 1;
    b.vals.push_back((double)values.size());
    b.vals.insert(b.vals.end(), values.begin(), values.end());
    t.ucon.assign((size_t)nf, fv_ucon_block());
    t.ucon[0] = b;
    out.push_back(t);
    P.p = close + 1;
    return 0;
}

int read_element(parser& P, const pstate& st, std::vector<pterm>& out)
{
    skip_ws(P);
    std::vector<pterm> first;
    if (contrast_begins_interaction(P.p, st)) {
        pstate inner = st;
        inner.in_inter = true;
        inner.factor_default = true;
        inner.depth = st.depth + 1;
        if (inner.depth > FV_MAX_DEPTH + 1) return fail("too many terms in interaction", RC_TOO_MANY_VARS);
        int rc = contrast_part(P, inner, first);
        if (rc) return rc;
        return interaction(P, inner, first, out);
    }
    // Look ahead: a part followed by an interaction operator is read as the
    // first part of an interaction, so that its refusals say so. Where the
    // text does not show the part's end, the part is read and, when an
    // interaction operator follows, read again.
    const char* start = P.p;
    const char* end = part_text_end(P.p);
    int rc = 0;
    if (!end || !inter_op_at(end)) {
        rc = read_part(P, st, first);
        if (rc) return rc;
        if (!peek_inter_op(P)) {
            out.insert(out.end(), first.begin(), first.end());
            return 0;
        }
        P.p = start;
        first.clear();
    }
    pstate inner = st;
    inner.in_inter = true;
    inner.factor_default = true;
    inner.depth = st.depth + 1;
    if (inner.depth > FV_MAX_DEPTH + 1) return fail("too many terms in interaction", RC_TOO_MANY_VARS);
    rc = read_part(P, inner, first);
    if (rc) return rc;
    return interaction(P, inner, first, out);
}

int intern_terms(parser& P, const std::vector<pterm>& terms);

int read_list(parser& P, const pstate& st, std::vector<pterm>& out, bool top)
{
    skip_ws(P);
    if (*P.p == '/') return fail("invalid use of '/'", RC_SYNTAX);
    while (true) {
        skip_ws(P);
        if (at_list_end(P.p)) break;
        if (top && *P.p == '{' && !contrast_begins_interaction(P.p, st)) {
            // A user-defined contrast "{term numbers}": its term joins the
            // varlist with the vector attached.
            int used = 0;
            const int rc = fv_user_contrast_read(P.p, &used, P.ctx);
            if (rc) return rc;
            P.p += used;
            continue;
        }
        // A character that cannot begin an element ends the list; the
        // command-line parser reports what follows.
        if (!is_name_char(*P.p) && *P.p != '(' && *P.p != '{') break;
        const bool bound = *P.p == '(' && top;
        std::vector<pterm> terms;
        int rc = read_element(P, st, terms);
        if (rc) return rc;
        if (top) {
            if (bound) {
                fv_varlist* v = P.v;
                if (v->nbound == 0) v->bound_end[0] = v->nterms;
                if (v->nbound >= FV_MAX_BOUND) return rc_message(RC_SYNTAX);
            }
            rc = intern_terms(P, terms);
            if (rc) return rc;
            if (bound) {
                fv_varlist* v = P.v;
                v->bound_end[++v->nbound] = v->nterms;
            }
            nobj_free_kind(FV_KIND_OMARK);
            nobj_free_kind(FV_KIND_OLEVELS);
        } else {
            out.insert(out.end(), terms.begin(), terms.end());
        }
        skip_ws(P);
        if (*P.p == '/') {
            if (!P.anova) return fail("'/' not allowed in varlist", RC_SYNTAX);
            if (st.in_paren) return fail("'/' not allowed in a bound varlist", RC_SYNTAX);
            ++P.p;
            if (P.v->nterms > 0) {
                P.v->slash[P.v->nterms - 1] = 1;
                P.v->has_slash = 1;
            }
        }
    }
    return 0;
}

// ---- interning into the varlist ----

int fvar_set_levels(fv_fvar* f, const std::vector<int>& levels, const std::vector<uint8_t>& omit)
{
    const int level = fv_obj_level(f);
    const int n = (int)levels.size();
    nobj_free(f->levels);
    nobj_free(f->omit);
    f->levels = nullptr;
    f->omit = nullptr;
    f->nlevels = f->alen = 0;
    if (n == 0) return 0;
    f->levels = (int32_t*)nobj_create(f->name, FV_KIND_FVAR_ARR + level, 0, (int)(sizeof(int32_t) * n));
    f->omit = (uint8_t*)nobj_create(f->name, FV_KIND_FVAR_ARR + level, 0, n);
    if (!f->levels || !f->omit) return RC_NO_MEMORY;
    for (int k = 0; k < n; ++k) {
        f->levels[k] = levels[k];
        f->omit[k] = omit[k];
    }
    f->nlevels = f->alen = n;
    return 0;
}

// The listed levels of an operator form, ascending without duplicates.
void spec_level_list(const opspec& s, bool in_inter, int base_rule, int base_value,
                     std::vector<int>& lv, std::vector<uint8_t>& om)
{
    std::vector<std::pair<int, uint8_t>> all;
    for (int x : s.levels) all.push_back({x, 0});
    if (!in_inter)
        for (int x : s.omits) all.push_back({x, 1});
    // A base given as a value is one of the levels even when the sample
    // lacks it (it is then an empty, omitted level).
    if (base_rule == FV_BASE_VALUE) all.push_back({base_value, in_inter ? 0 : 1});
    std::sort(all.begin(), all.end());
    lv.clear();
    om.clear();
    for (const auto& e : all) {
        if (!lv.empty() && lv.back() == e.first) {
            om.back() = (uint8_t)(om.back() | e.second);
            continue;
        }
        lv.push_back(e.first);
        om.push_back(e.second);
    }
}

int spec_base(const pcomp& c, int* rule, int* val)
{
    const opspec& s = c.spec;
    *val = 0;
    switch (s.base_type) {
    case SPEC_BASE_VALUE: *rule = FV_BASE_VALUE; *val = s.base_val; break;
    case SPEC_BASE_KTH: *rule = FV_BASE_KTH; *val = s.base_val; break;
    case SPEC_BASE_FIRST: *rule = FV_BASE_FIRST; break;
    case SPEC_BASE_FREQ: *rule = FV_BASE_FREQ; break;
    case SPEC_BASE_LAST: *rule = FV_BASE_LAST; break;
    case SPEC_BASE_NOBASE: *rule = FV_BASE_NONE; break;
    case SPEC_BASE_LABEL: {
        const char* lab = ds_current->vlnames ? ds_current->vlnames[c.var - 1] : "";
        vlab_block* b = lab[0] ? vlab_find(lab) : nullptr;
        if (!b) return fail("variable " + c.name + " does not have a value label", 111);
        double x = 0;
        if (!vlab_value_of_text(b, s.base_label.c_str(), &x))
            return fail("\"" + s.base_label + "\" not found in value label " + lab, 111);
        *rule = FV_BASE_VALUE;
        *val = (int)x;
        break;
    }
    default: *rule = FV_BASE_DEFAULT; break;
    }
    return 0;
}

int fvar_intern(fv_varlist* v, const pcomp& c, bool in_inter, fv_fvar** out)
{
    int rule = 0, val = 0;
    int rc = spec_base(c, &rule, &val);
    if (rc) return rc;
    for (int i = 0; i < v->nfvars; ++i) {
        fv_fvar* f = v->fvars[i];
        if (std::strcmp(f->name, c.name.c_str()) != 0 || !fv_ops_equal(&f->ops, &c.ops)) continue;
        // Merge the new operator form into the record.
        if (rule != FV_BASE_DEFAULT) {
            if (f->base_rule == FV_BASE_DEFAULT) {
                f->base_rule = rule;
                f->base_index = val;
                f->base_value = rule == FV_BASE_VALUE ? val : -1;
            } else if (f->base_rule != rule ||
                       ((rule == FV_BASE_VALUE || rule == FV_BASE_KTH) && f->base_index != val)) {
                return fail(c.name + ":  factor variable base category conflict", RC_SYNTAX);
            }
        }
        if (c.spec.contrast) {
            if (f->contrast && f->contrast != c.spec.contrast)
                return fail(c.name + ":  factor variable coding operator conflict", RC_SYNTAX);
            f->contrast = c.spec.contrast;
        }
        std::vector<int> lv;
        std::vector<uint8_t> om;
        spec_level_list(c.spec, in_inter, f->base_rule, f->base_value, lv, om);
        if (!lv.empty()) {
            std::vector<std::pair<int, uint8_t>> all;
            for (int k = 0; k < f->nlevels; ++k) all.push_back({f->levels[k], f->omit[k]});
            for (size_t k = 0; k < lv.size(); ++k) all.push_back({lv[k], om[k]});
            std::sort(all.begin(), all.end());
            std::vector<int> ml;
            std::vector<uint8_t> mo;
            for (const auto& e : all) {
                if (!ml.empty() && ml.back() == e.first) {
                    mo.back() = (uint8_t)(mo.back() | e.second);
                    continue;
                }
                ml.push_back(e.first);
                mo.push_back(e.second);
            }
            if ((int)ml.size() > FV_MAX_LEVELS) return fail("too many omit levels", 123);
            rc = fvar_set_levels(f, ml, mo);
            if (rc) return rc;
            if (c.spec.restrict_levels) f->levels_fixed = 1;
        }
        *out = f;
        return 0;
    }
    if (v->nfvars >= v->capacity) return RC_TOO_MANY_VARS;
    fv_fvar* f = (fv_fvar*)nobj_create(c.name.c_str(), FV_KIND_FVAR + fv_obj_level(v), 0, sizeof(fv_fvar));
    if (!f) return RC_NO_MEMORY;
    std::memset(f, 0, sizeof *f);
    std::snprintf(f->name, sizeof f->name, "%s", c.name.c_str());
    f->var = f->src_var = (int16_t)c.var;
    f->ops = c.ops;
    f->has_ops = !fv_ops_equal(&c.ops, nullptr);
    if (f->has_ops) v->has_ts = 1;
    f->refs = 1;
    f->base_rule = rule;
    f->base_index = val;
    f->base_value = rule == FV_BASE_VALUE ? val : -1;
    f->first_level = -1;
    f->contrast = c.spec.contrast;
    v->fvars[v->nfvars++] = f;
    std::vector<int> lv;
    std::vector<uint8_t> om;
    spec_level_list(c.spec, in_inter, rule, val, lv, om);
    rc = fvar_set_levels(f, lv, om);
    if (rc) return rc;
    f->levels_fixed = c.spec.restrict_levels ? 1 : 0;
    *out = f;
    return 0;
}

int iterm_intern(fv_varlist* v, const pterm& t, fv_iterm** out, bool* existed)
{
    *existed = false;
    fv_fvar* fs[FV_MAX_PARTS];
    fv_svar* cs[FV_MAX_PARTS];
    uint8_t joins[FV_MAX_PARTS];
    int nf = 0, nc = 0;
    bool all_o = true;
    for (const pcomp& c : t.comps) {
        if (c.factor) {
            if (nf >= FV_MAX_PARTS) return fail("too many terms in interaction", RC_TOO_MANY_VARS);
            const int rc = fvar_intern(v, c, true, &fs[nf]);
            if (rc) return rc;
            joins[nf] = nf ? (c.join ? c.join : '#') : 0;
            ++nf;
            if (!c.o_flag) all_o = false;
        } else {
            if (nc >= FV_MAX_PARTS) return fail("too many terms in interaction", RC_TOO_MANY_VARS);
            const int rc = fv_var_intern(v, c.name.c_str(), c.var, &c.ops, &cs[nc]);
            if (rc) return rc;
            ++nc;
            if (!c.o_flag) all_o = false;
        }
    }
    // The listed omitted cells of the o-level lists of the factor components.
    int ncells = -1;
    bool any_list = false;
    for (const pcomp& c : t.comps) {
        if (!c.factor || c.spec.omits.empty()) continue;
        any_list = true;
        if (ncells >= 0 && (int)c.spec.omits.size() != ncells)
            return fail_inter("incorrect number of levels specified within an 'o' operator", RC_SYNTAX);
        ncells = (int)c.spec.omits.size();
    }
    for (int i = 0; i < v->niterms; ++i) {
        fv_iterm* it = v->iterms[i];
        if (it->nf != nf || it->nc != nc) continue;
        bool same = true;
        for (int k = 0; k < nf && same; ++k) same = it->f[k] == fs[k] && it->join[k] == joins[k];
        for (int k = 0; k < nc && same; ++k) same = it->c[k] == cs[k];
        if (same && !any_list) {
            *out = it;
            *existed = true;
            return 0;
        }
    }
    if (v->niterms >= v->capacity) return RC_TOO_MANY_VARS;
    const int level = fv_obj_level(v);
    fv_iterm* it = (fv_iterm*)nobj_create("fv_iterm", FV_KIND_ITERM + level, 0, sizeof(fv_iterm));
    if (!it) return RC_NO_MEMORY;
    std::memset(it, 0, sizeof *it);
    it->nf = nf;
    it->nc = nc;
    for (int k = 0; k < nf; ++k) {
        it->f[k] = fs[k];
        it->join[k] = joins[k];
        if (joins[k] == '|' || joins[k] == '@') it->has_bar = 1;
    }
    for (int k = 0; k < nc; ++k) it->c[k] = cs[k];
    it->refs = 1;
    v->iterms[v->niterms++] = it;
    if (any_list) {
        it->cell_levels = (int32_t*)nobj_create("fv_levels", FV_KIND_ITERM_ARR + level, 0,
                                                (int)(sizeof(int32_t) * FV_MAX_PARTS * ncells));
        it->cell_omit = (uint8_t*)nobj_create("fv_omit", FV_KIND_ITERM_ARR + level, 0, ncells);
        if (!it->cell_levels || !it->cell_omit) return RC_NO_MEMORY;
        int fk = 0;
        for (const pcomp& c : t.comps) {
            if (!c.factor) continue;
            for (int cell = 0; cell < ncells; ++cell)
                it->cell_levels[cell * FV_MAX_PARTS + fk] = c.spec.omits.empty() ? -1 : c.spec.omits[cell];
            ++fk;
        }
        std::memset(it->cell_omit, 1, (size_t)ncells);
        it->ncells = it->cell_cap = ncells;
    } else if (all_o) {
        it->whole_omit = 1;
    }
    *out = it;
    return 0;
}

int intern_terms(parser& P, const std::vector<pterm>& terms)
{
    fv_varlist* v = P.v;
    for (const pterm& t : terms) {
        int rc = 0;
        if (t.comps.size() == 1 && !t.comps[0].factor) {
            const pcomp& c = t.comps[0];
            rc = fv_add_continuous_term(v, c.name.c_str(), c.var, &c.ops, c.o_flag);
        } else if (t.comps.size() == 1) {
            fv_fvar* f = nullptr;
            rc = fvar_intern(v, t.comps[0], false, &f);
            if (rc) return rc;
            if (!t.ucon.empty()) rc = fv_fvar_user_contrasts_add(f, fv_obj_level(v), t.ucon[0]);
            if (rc) return rc;
            bool exists = false;
            for (int i = 0; i < v->nterms; ++i)
                if (v->terms[i]->kind == FV_TERM_FACTOR && v->terms[i]->rec == f) exists = true;
            if (!exists) rc = fv_add_term(v, FV_TERM_FACTOR, f, 0);
        } else {
            fv_iterm* it = nullptr;
            bool existed = false;
            rc = iterm_intern(v, t, &it, &existed);
            if (rc) return rc;
            std::vector<int> codes;
            for (const pcomp& c : t.comps)
                if (c.factor) codes.push_back(c.spec.contrast);
            rc = fv_iterm_user_contrasts_add(it, fv_obj_level(v), existed, t.ucon, codes);
            if (rc) return rc;
            bool exists = false;
            for (int i = 0; i < v->nterms; ++i)
                if (v->terms[i]->kind == FV_TERM_INTER && v->terms[i]->rec == it) exists = true;
            if (!exists) rc = fv_add_term(v, FV_TERM_INTER, it, 0);
        }
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

int fv_default_bases(fv_varlist* v)
{
    for (int i = 0; i < v->nfvars; ++i) {
        fv_fvar* f = v->fvars[i];
        if (f->base_rule != FV_BASE_DEFAULT || f->var <= 0) continue;
        int len = 0;
        const char* t = char_find(f->name, "_fv_base", &len);
        if (!t || len <= 0) continue;
        std::string w(t, (size_t)len);
        while (!w.empty() && (w.back() == '\0' || w.back() == ' ')) w.pop_back();
        if (w.empty() || abbrev_of(w, "default", 3)) continue;
        if (abbrev_of(w, "first", 1)) f->base_rule = FV_BASE_FIRST;
        else if (abbrev_of(w, "last", 1)) f->base_rule = FV_BASE_LAST;
        else if (abbrev_of(w, "none", 1)) f->base_rule = FV_BASE_NONE;
        else if (abbrev_of(w, "frequent", 4)) f->base_rule = FV_BASE_FREQ;
        else {
            char* end = nullptr;
            const long x = std::strtol(w.c_str(), &end, 10);
            if (end == w.c_str() || *end) continue;
            f->base_rule = FV_BASE_VALUE;
            f->base_index = f->base_value = (int)x;
            std::vector<int> lv(f->levels, f->levels + f->nlevels);
            std::vector<uint8_t> om(f->omit, f->omit + f->nlevels);
            if (!std::binary_search(lv.begin(), lv.end(), (int)x)) {
                const auto at = std::lower_bound(lv.begin(), lv.end(), (int)x) - lv.begin();
                lv.insert(lv.begin() + at, (int)x);
                om.insert(om.begin() + at, 0);
                const int rc = fvar_set_levels(f, lv, om);
                if (rc) return rc;
            }
        }
    }
    return 0;
}

int fv_varlist_parse(tok_state* tok, parse_ctx* ctx, const char* text, int reset)
{
    for (int l = 1; l <= 16; ++l) fv_clear_level(l);
    if (reset) fv_clear_level_owner(ctx, 0);
    tok_state saved;
    const bool own_text = text != nullptr;
    if (own_text) {
        tok_save(tok, &saved);
        tok_begin(tok, text);
    }
    g_printed_rc = 0;
    fv_varlist* v = ctx->fv ? ctx->fv : fv_varlist_new();
    int rc = v ? 0 : rc_message(RC_NO_MEMORY);
    if (!rc) {
        ctx->fv = v;
        parser P{ctx, tok->pos ? tok->pos : "", v, ctx->fv_opt2 != 0, ctx->fv_opt1 != 0};
        if (tok->pushed) {
            // A pushed-back token (such as an inserted "=") ends the list at once.
            P.p = "";
        }
        pstate st;
        st.factor_default = ctx->fv_names != nullptr;
        std::vector<pterm> none;
        rc = read_list(P, st, none, true);
        if (!rc && !tok->pushed) {
            tok->pos = P.p;
            tok->start = nullptr;
            tok->served = 0;
        }
        if (!rc) {
            v->state = FV_STATE_PARSED;
            if (ctx->varlist_elem == ELEM_REQUIRED && v->nterms == 0) rc = rc_required("varlist");
        }
        if (!rc && ctx->fv_elem != 1) {
            // A context without factor variables refuses factor terms,
            // omitted markers and interactions (both messages when both occur).
            const bool factors = v->nfactor_terms > 0 || v->nomit_marks > 0;
            if (factors) rc = rc_message(6102);
            if (v->niterms > 0) rc = rc_message(6103);
        }
        if (!rc && v->has_ts) rc = tsop_load_settings();
        if (!rc) rc = fv_default_bases(v);
        // Full lists and memory failures of the records travel up silently.
        if ((rc == RC_TOO_MANY_VARS || rc == RC_NO_MEMORY) && g_printed_rc != rc) rc_message(rc);
    }
    for (int l = 1; l <= 16; ++l) fv_clear_level(l);
    if (own_text) tok_restore(tok, &saved);
    if (rc) fv_clear_level_owner(ctx, 0);
    return rc;
}

int fv_parse_varlist_ctx(tok_state* tok, parse_ctx* ctx)
{
    ctx->fv = nullptr;
    int rc = fv_varlist_parse(tok, ctx, nullptr, 1);
    if (rc) return rc;
    fv_varlist* v = ctx->fv;
    ctx->fv_set = 1;
    if (v->nterms > 0 && ctx->varlist_elem == ELEM_REFUSED) {
        fv_clear_level_owner(ctx, 0);
        return rc_not_allowed("varlist");
    }
    if (v->nterms > 0) {
        ctx->varlist_given = 1;
    } else if (ctx->varlist_elem != ELEM_REFUSED && ctx->existing_vars == 1) {
        // No varlist: every variable except the estimation-sample marker.
        const int k = ds_nvars();
        for (int var = 1; var <= k && !rc; ++var)
            if (!is_esample_name(var))
                rc = fv_add_continuous_term(v, ds_current->names[var - 1], var, nullptr, 0);
        if (rc) {
            fv_clear_level_owner(ctx, 0);
            return rc_message(rc);
        }
    }
    rc = fv_plain_from_varlist(ctx, v);
    if (rc) return rc_message(rc);
    return 0;
}

int fv_by_hold(parse_ctx* ctx)
{
    if (!ctx->fv || ctx->fv_elem != 1) return 0;
    fv_varlist* copy = fv_varlist_copy(ctx->fv);
    if (!copy) return rc_message(RC_NO_MEMORY);
    void* old = nobj_find_quiet("varlist", FV_KIND_VARLIST + FV_LEVEL_HOLD);
    if (old) fv_clear_level(FV_LEVEL_HOLD);
    fv_varlist_set_level(ctx->fv, FV_LEVEL_HOLD);
    nobj_rename(ctx->fv, "varlist");
    ctx->fv = copy;
    return 0;
}
