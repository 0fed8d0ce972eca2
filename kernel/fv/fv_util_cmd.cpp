// Helpers shared by the factor-variable command handlers.

#include "kernel/fv/fv_util_cmd.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

// The mark is taken before the block, so that releasing to it in the destructor also gives back
// the block. Members are initialised in the order the class declares them, not in the order of
// this list, so the declaration must keep mark ahead of data. data can be null when no block is to
// be had, which fvc_unab_stripe tests before it goes on.
fvc_text_buf::fvc_text_buf() : mark(mem_scratch_mark()), data(mem_scratch_take()), size(g_scratch.block) {}

fvc_text_buf::~fvc_text_buf()
{
    mem_scratch_release(mark);
}

void fvc_result_paragraph(const char* text)
{
    out_print_qmrk("{res}{p 2 2 2}\n");
    out_print_qmrk(text);
    out_print_qmrk("{p_end}\n");
}

namespace {

// Variable numbers run from 1 to ds_nvars(), while the names array starts at 0. A number outside
// that range gives an empty string, which the list builders leave out when no operator text stands
// before it.
std::string var_name(int v)
{
    return v >= 1 && v <= ds_nvars() ? ds_current->names[v - 1] : "";
}

std::string ops_prefix(const tsop_rec& ops, bool has)
{
    return has ? std::string(tsop_text(&ops, 1)) : std::string();
}

}  // namespace

// Names the dataset variables behind a parsed list by going back to src_var, so a factor or an
// operated variable shows its source name. The svars come first and the fvars after them, which
// need not be the order typed, and a variable used twice is listed twice. Without ctx->fv the
// plain list is used. keepts decides the operator prefix just for lists held in ctx->fv.
std::string fvc_underlying_text(parse_ctx* ctx, bool keepts)
{
    std::string text;
    // Empty pieces are dropped before the separator is added, so a skipped name leaves no double
    // blank.
    auto add = [&](const std::string& s) {
        if (s.empty()) return;
        if (!text.empty()) text += ' ';
        text += s;
    };
    fv_varlist* v = ctx->fv;
    if (!v) return fvc_plain_list_text(ctx, keepts);
    for (int i = 0; i < v->nsvars; ++i) {
        const fv_svar* s = v->svars[i];
        // The constant and entries with no variable number have no dataset variable to name, so
        // they are passed over.
        if (std::strcmp(s->name, "_cons") == 0 || s->var == 0) continue;
        add((keepts ? ops_prefix(s->ops, s->has_ops) : std::string()) + var_name(s->src_var));
    }
    for (int i = 0; i < v->nfvars; ++i) {
        const fv_fvar* f = v->fvars[i];
        add((keepts ? ops_prefix(f->ops, f->has_ops) : std::string()) + var_name(f->src_var));
    }
    return text;
}

std::string fvc_plain_list_text(parse_ctx* ctx, bool)
{
    std::string text;
    for (int i = 0; i < ctx->nvars; ++i) {
        const parse_ts_slot* slot = ctx->ts_slots ? &ctx->ts_slots[i] : nullptr;
        std::string s;
        // A slot with a non-empty operator record supplies both the operator text and the variable
        // number; otherwise the number comes from ctx->vars. Mixing the two sources would join the
        // operator to the wrong variable number.
        if (slot && slot->rec && !tsop_rec_empty(slot->rec)) s = tsop_text(slot->rec, 1) + var_name(slot->var);
        else s = var_name(ctx->vars[i]);
        if (s.empty()) continue;
        if (!text.empty()) text += ' ';
        text += s;
    }
    return text;
}

// Posts values as a 1 x n r() matrix, replacing a matrix of that name. With a list, the columns
// are also labelled from its terms; a null list leaves them without a stripe from here. Failures
// are reported through rc_message, so the result is ready to hand back to the command's caller.
int fvc_post_r_row(const char* name, const std::vector<double>& values, fv_varlist* list)
{
    // mat_create takes no kind argument, so the global mat_cur_kind is switched around it. Nothing
    // returns between the switch and the restore below; an early return added there would leave
    // later matrix work on the r() kind.
    const int saved = mat_cur_kind;
    mat_drop_kind(NK_R_MATRIX, name);
    mat_cur_kind = NK_R_MATRIX;
    const int n = (int)values.size();
    matrix_handle h;
    int rc = 0;
    if (!mat_create(name, 1, n, MAT_FULL, &h)) {
        rc = RC_NO_MEMORY;
    } else {
        for (int j = 0; j < n; ++j) mat_put(&h, 0, j, values[(size_t)j]);
        if (list) {
            matrix_stripe* s = stripe_new_for_matrix(NK_R_MATRIX, name, MAT_COLS, n);
            if (!s) rc = RC_NO_MEMORY;
            else if (stripe_fill_from_fv(s, 0, n, "", list, 1, 0)) rc = RC_NO_MEMORY;
        }
    }
    mat_cur_kind = saved;
    return rc ? rc_message(rc) : 0;
}

// Splits at the first comma outside parentheses and drops that comma. "i(1,2).a, row" gives
// "i(1,2).a" and " row": the comma inside the list is met at depth 1 and skipped. Blanks are kept
// on both sides, and without such a comma the second part is empty.
void fvc_split_at_comma(const char* line, std::string* before, std::string* after)
{
    int depth = 0;
    const char* p = line;
    for (; *p; ++p) {
        // The comma test below accepts a depth of zero or less, so a stray ')' does not hide a
        // later comma.
        if (*p == '(') ++depth;
        else if (*p == ')') --depth;
        else if (*p == ',' && depth <= 0) break;
    }
    before->assign(line, (size_t)(p - line));
    after->assign(*p ? p + 1 : p);
}

// Reads blank-separated options: the word row and matrix(name). Results are written just for
// options that are found, so the caller sets the defaults first. " row mat( e(V) )" gives row 1
// and the name "e(V)". If matrix() is repeated, the last one wins.
int fvc_read_matrix_options(const std::string& opts, int* row, std::string* mname)
{
    size_t i = 0;
    while (i < opts.size()) {
        while (i < opts.size() && opts[i] == ' ') ++i;
        if (i >= opts.size()) break;
        size_t j = i;
        while (j < opts.size() && opts[j] != ' ' && opts[j] != '(') ++j;
        const std::string word = opts.substr(i, j - i);
        // Accepts a word that is a leading part of the full option name and has at least min
        // characters. With a minimum of 3, "mat" and "matri" pass for matrix, "ma" is too short,
        // and row has to be written out.
        auto is = [&](const char* full, size_t min) {
            return word.size() >= min && word.size() <= std::strlen(full) &&
                   std::strncmp(full, word.c_str(), word.size()) == 0;
        };
        if (j < opts.size() && opts[j] == '(') {
            int depth = 0;
            size_t k = j;
            // Nested parentheses are counted so that the argument e(V) is not cut at its inner
            // ')'. If the loop runs off the end, the option was never closed and is refused like
            // an unknown one.
            for (; k < opts.size(); ++k) {
                if (opts[k] == '(') ++depth;
                else if (opts[k] == ')' && --depth == 0) break;
            }
            if (k >= opts.size() || !is("matrix", 3)) {
                out_msg_class = OUT_ERROR;
                out_printf("option %s() not allowed\n", word.c_str());
                return RC_SYNTAX;
            }
            std::string arg = opts.substr(j + 1, k - j - 1);
            while (!arg.empty() && arg.front() == ' ') arg.erase(arg.begin());
            while (!arg.empty() && arg.back() == ' ') arg.pop_back();
            *mname = arg;
            // Scanning resumes right after the closing parenthesis, so an option may follow it
            // without a blank.
            i = k + 1;
            continue;
        }
        if (!is("row", 3)) {
            out_msg_class = OUT_ERROR;
            out_printf("option %s not allowed\n", word.c_str());
            return RC_SYNTAX;
        }
        *row = 1;
        i = j;
    }
    return 0;
}

// Turns a matrix reference into the stripe that labels its rows or columns. An empty reference,
// e(b), e(_b), e(V) and e(VCE) lead to the one stripe of the estimation results; other e() and r()
// names and plain names are looked up under the kind that row selects. On failure *out is null and
// the return code is non-zero.
int fvc_find_stripe(const char* ref, int row, matrix_stripe** out)
{
    *out = nullptr;
    std::string r(ref);
    int kind = 0;
    std::string name = r;
    bool est = r.empty();
    if (r.size() >= 2 && r[1] == '(') {
        // The closing parenthesis is checked before the name is cut out. That guarantees at least
        // three characters, so r.size() - 3 below cannot wrap; for "r(A)" it leaves the one
        // character A.
        if ((r[0] != 'e' && r[0] != 'r') || r.back() != ')') return rc_message(RC_SYNTAX);
        name = r.substr(2, r.size() - 3);
        if (r[0] == 'e') {
            if (name == "Cns") return rc_message(RC_SYNTAX);
            if (name == "b" || name == "_b" || name == "V" || name == "VCE") est = true;
            else kind = row ? STRIPE_E_ROWS : STRIPE_E_COLS;
        } else {
            kind = row ? STRIPE_R_ROWS : STRIPE_R_COLS;
        }
    } else if (!est) {
        if (r.size() > 36) return rc_invalid_name(r.c_str());
        kind = row ? STRIPE_USER_ROWS : STRIPE_USER_COLS;
    }
    if (est) {
        // The estimation stripe is looked up under "colnames" alone, so a request for rows is
        // refused here instead of being answered with columns.
        if (row) {
            out_msg_class = OUT_ERROR;
            out_printf("option row not allowed with e(b)\n");
            return RC_SYNTAX;
        }
        *out = stripe_find(STRIPE_EST, "colnames");
        if (!*out) return rc_message(301);
        return 0;
    }
    *out = stripe_find(kind, name.c_str());
    if (!*out) {
        out_msg_class = OUT_ERROR;
        out_printf("matrix not found\n");
        return RC_NOT_FOUND;
    }
    return 0;
}

// A plain character test, not a parse: "i.a", "L.x" and "a##b" count as having operators, while
// "a*" and "a-c" do not.
bool fvc_has_operators(const std::string& list)
{
    return list.find('.') != std::string::npos || list.find('#') != std::string::npos;
}

// Expands a list of plain names through the command-line parser, with factor-variable, time-series
// and option syntax refused. The parse runs in the shared g_parse and its settings are not put
// back, so callers must finish with an earlier parse held there before calling. *text is set on
// success only and is empty when no list was given.
int fvc_unab_plain(const std::string& list, std::string* text)
{
    parse_ctx* ctx = &g_parse;
    // The tokenizer gets its own zero-terminated copy, which lives just as long as this call.
    // g_tok therefore has to be restored before returning, or it would keep pointing into freed
    // memory.
    std::vector<char> line(list.begin(), list.end());
    line.push_back(0);
    const tok_state saved = g_tok;
    tok_begin(&g_tok, line.data());
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = ELEM_REFUSED;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_REFUSED;
    const int rc = parse_command_line(ctx, &g_tok);
    g_tok = saved;
    // The restored position is moved to the end of its text, so the caller's line counts as read
    // to the end. This happens before the return code is tested, so it holds after a failed parse
    // too.
    g_tok.pos = g_tok.pos ? g_tok.pos + std::strlen(g_tok.pos) : nullptr;
    if (rc) return rc;
    *text = ctx->varlist_given ? fvc_plain_list_text(ctx, false) : std::string();
    return 0;
}

namespace {

// One part of a pattern: a factor written with all its levels (i.a), with
// listed levels (2.a, i(2 3).a) or a continuous variable (x, c.x, L.x).
struct pattern_part {
    bool factor = false;      // a factor part
    bool all_levels = false;  // no level listed: every level of the factor
    std::vector<int> levels;  // the listed level values
    std::string op;           // time-series operator text without the dot
    std::string name;         // full name
};

// The operator scanner's records are large; one serves every part.
fv_op_info* g_unab_info = nullptr;

// The end of one part of a term: parenthesised operator lists may hold
// blanks and never a '#'.
size_t part_end(const std::string& term, size_t from)
{
    // The depth is kept from going below zero. With a negative depth the test for '#' would fail
    // from there on, and the remaining parts would run together.
    int depth = 0;
    size_t i = from;
    for (; i < term.size(); ++i) {
        if (term[i] == '(') ++depth;
        else if (term[i] == ')' && depth > 0) --depth;
        else if (!depth && term[i] == '#') break;
    }
    return i;
}

// Resolves the listed levels of a factor part against the stripe's factor
// term: values must be levels (positions for the p and q contrasts).
int resolve_levels(matrix_stripe* s, pattern_part* p, int contrast)
{
    const std::string prefix = p->op.empty() ? "" : p->op + ".";
    const int t = stripe_find_fterm(s, p->op.c_str(), p->name.c_str(), 0);
    if (t < 0) return fv_not_in_eb_message(prefix.c_str(), -1, p->name.c_str());
    if (p->all_levels) return 0;
    const stripe_fterm* f = (const stripe_fterm*)s->slots[t].term->detail;
    // The reference matters: positions are overwritten with the level values they stand for, since
    // element_matches compares values later. With levels 1, 3 and 5, position 2 becomes 3, and
    // position 4 returns 175.
    for (int& v : p->levels) {
        if (contrast == FV_CON_P || contrast == FV_CON_Q) {
            if (v < 1 || v > f->nlevels) return 175;
            v = f->levels[v - 1];
            continue;
        }
        bool found = false;
        for (int k = 0; k < f->nlevels && !found; ++k) found = f->levels[k] == v;
        if (!found) return fv_not_in_eb_message(prefix.c_str(), v, p->name.c_str());
    }
    return 0;
}

// The stripe names a name part stands for, in the stripe's order: one name
// (abbreviations as set), every name a * or ? pattern matches, the one name
// a ~ pattern matches, or the names from one to another (a-b), as a varlist
// names the dataset's variables.
int expand_stripe_name(const std::string& nm, const std::vector<std::array<char, 33>>& names,
                       std::vector<std::string>* out)
{
    // The names are passed on as a table of 33-byte rows, 32 characters and the terminating zero.
    // The cast relies on std::array<char, 33> having no padding, so the width here, in the callers
    // and in var_lookup must change together.
    const int k = (int)names.size();
    const auto* table = reinterpret_cast<const char(*)[33]>(names.data());
    const int no_abbrev = g_set.varabbrev ? 0 : 1;
    const bool tilde = nm.find('~') != std::string::npos;
    const bool wild = nm.find_first_of("*?") != std::string::npos;
    if (tilde && wild) {
        out_msg_class = OUT_ERROR;
        out_printf("%s:  may not combine ~ and *-or-? notation\n", nm.c_str());
        return RC_SYNTAX;
    }
    if (nm == "_all") {
        for (const auto& n : names) out->push_back(n.data());
        return out->empty() ? rc_variable_not_found(nm.c_str()) : 0;
    }
    if (tilde || wild) {
        std::string pat = nm;
        // A ~ pattern is matched as a * pattern, and the two differ in how many names may match.
        // With mpg and mpg2 in the stripe, "mp*" yields both, while "mp~" stops as ambiguous at
        // the second match. That test relies on out being empty on entry.
        std::replace(pat.begin(), pat.end(), '~', '*');
        for (const auto& n : names) {
            if (!var_glob_match(pat.c_str(), (int)pat.size(), n.data(), (int)std::strlen(n.data())))
                continue;
            if (tilde && !out->empty()) return var_ambiguous(nm.c_str());
            out->push_back(n.data());
        }
        return out->empty() ? rc_variable_not_found(nm.c_str()) : 0;
    }
    const size_t dash = nm.find('-');
    if (dash == std::string::npos) {
        // var_lookup gives a position counted from 1, or a return code with its sign reversed.
        // This explains both the negated return and the subtraction when indexing names.
        const int v = var_lookup(nm.c_str(), 1, no_abbrev, table, k);
        if (v < 0) return -v;
        out->push_back(names[(size_t)v - 1].data());
        return 0;
    }
    const std::string from = nm.substr(0, dash), to = nm.substr(dash + 1);
    if (from.empty() || to.empty()) return rc_invalid_name(nm.c_str());
    const int a = var_lookup(from.c_str(), 1, no_abbrev, table, k);
    if (a < 0) return -a;
    const int b = var_lookup(to.c_str(), 1, no_abbrev, table, k);
    if (b < 0) return -b;
    // Order means position in the stripe. With names x, y, z, the range x-z covers positions 1 to
    // 3, z-x is refused, and x-x is the single name x.
    if (b < a) {
        out_msg_class = OUT_ERROR;
        out_printf("variables out of order\n");
        return RC_NOT_FOUND;
    }
    for (int v = a; v <= b; ++v) out->push_back(names[(size_t)v - 1].data());
    return 0;
}

// Splits a term text at '#' and reads each part with the operator scanner;
// names are unabbreviated (and wildcards and ranges expanded) against the
// stripe's names. A part that stands for several names makes one term per
// name, combined with the other parts' names as an interaction of lists is:
// every combination, the first part's names varying slowest.
int read_pattern(matrix_stripe* s, const std::string& term,
                 const std::vector<std::array<char, 33>>& names,
                 std::vector<std::vector<pattern_part>>* terms)
{
    // The record is allocated on first use and kept for later calls. Since it is shared, it is
    // cleared for each part below; otherwise levels read for one part could show up in the next.
    if (!g_unab_info) {
        g_unab_info = new (std::nothrow) fv_op_info;
        if (!g_unab_info) return rc_message(RC_NO_MEMORY);
    }
    fv_op_info& info = *g_unab_info;
    const bool in_inter = part_end(term, 0) < term.size();
    // Starting from one empty combination lets the first part go through the same product step as
    // the later ones. Starting from no combinations would make every product empty.
    terms->assign(1, {});
    size_t from = 0;
    for (;;) {
        const size_t hash = part_end(term, from);
        const std::string piece = term.substr(from, hash - from);
        fv_op_info_clear(&info);
        char ts[FV_OP_TS_BYTES];
        tok_state t;
        tok_begin(&t, piece.c_str());
        int rc = fv_op_scan(&t, ts, &info, 1, 1, 0);
        if (rc) return rc;
        if (info.factor_seen && (rc = fv_check_ts_ops(ts, in_inter ? 1 : 0))) return rc;
        // What the scanner leaves unread is taken as the name. A dot, blank or parenthesis still
        // in it means the text before it was not a full operator prefix, so the part is refused.
        const std::string nm = t.pos ? t.pos : "";
        if (nm.empty() || nm.find_first_of(". ()") != std::string::npos)
            return rc_invalid_name(piece.c_str());
        if (ts[0] && (rc = tsop_normalize(ts, 0))) return rc;
        std::vector<std::string> found;
        if ((rc = expand_stripe_name(nm, names, &found))) return rc;
        pattern_part p;
        p.op = ts;
        p.factor = info.factor_seen != 0;
        if (p.factor) {
            if (info.base.kind == FV_BSPEC_NOBASE) {
                out_msg_class = OUT_ERROR;
                // found[0] exists here, because expand_stripe_name returns success only with at
                // least one name.
                out_printf("base level for factor %s required\n", found[0].c_str());
                return RC_SYNTAX;
            }
            // Levels written with i, a contrast or a number (ib2.a lists none).
            for (int j = 0; info.levels_listed && j < info.levels.count; ++j)
                p.levels.push_back(info.levels.values[j]);
            p.all_levels = p.levels.empty();
        }
        std::vector<pattern_part> variants;
        // Levels are resolved separately for each name, on a copy of the part. Factors matched by
        // one pattern can have different levels, so a position may stand for a different value in
        // each, and p must keep the levels as written.
        for (const std::string& name : found) {
            variants.push_back(p);
            variants.back().name = name;
            if (p.factor && (rc = resolve_levels(s, &variants.back(), info.contrast))) return rc;
        }
        // Extends each combination so far by each variant of this part. If a* stands for a1 and
        // a2, and b* for b1 and b2, a*#b* gives a1#b1, a1#b2, a2#b1 and a2#b2.
        std::vector<std::vector<pattern_part>> next;
        for (const auto& acc : *terms)
            for (const pattern_part& v : variants) {
                next.push_back(acc);
                next.back().push_back(v);
            }
        terms->swap(next);
        if (hash >= term.size()) break;
        from = hash + 1;
    }
    return 0;
}

bool ts_equal(const std::string& a, const char* b)
{
    tsop_rec ra{}, rb{};
    // A missing operator equals only a missing operator, and this is settled before parsing. If
    // either text then fails to parse, the two are compared as written.
    if (a.empty() || !b[0]) return a.empty() && !b[0];
    if (tsop_parse(&ra, a.c_str()) || tsop_parse(&rb, b)) return a == b;
    return std::strcmp(tsop_text(&ra, 0), tsop_text(&rb, 0)) == 0;
}

// Tests one stripe element against one term. Factors are compared with factors and continuous
// variables with continuous variables, each group in its own order: c.x#i.a matches an element
// stored as i.a#c.x, but i.a#i.b does not match i.b#i.a.
bool element_matches(const stripe_spec& sp, const std::vector<pattern_part>& parts)
{
    int nf = 0, nv = 0;
    for (const pattern_part& p : parts) (p.factor ? nf : nv)++;
    // The equal counts also keep fi and vi within the element's parts in the loop below.
    if (sp.nfactors != nf || sp.nvars != nv) return false;
    if (sp.kind == STRIPE_PRODUCT) return false;
    int fi = 0, vi = 0;
    for (const pattern_part& p : parts) {
        const stripe_part& s = p.factor ? sp.factors[fi++] : sp.vars[vi++];
        if (p.name != s.name || !ts_equal(p.op, s.op)) return false;
        if (p.factor && !p.all_levels &&
            std::find(p.levels.begin(), p.levels.end(), s.level) == p.levels.end())
            return false;
    }
    return true;
}

// The terms a term text with "##" stands for, in the order the varlist
// parser gives them: a##b is a, b and a#b; a##b##c is a, b, a#b, c, a#c,
// b#c, a#b#c; a##b#c is a#c, b#c, a#b#c. A text without "##" is itself.
std::vector<std::string> factorial_terms(const std::string& term)
{
    // For a##b#c, parts holds a, b, c and full holds true, false. The first join gives a, b, a#b;
    // the second keeps just the products, a#c, b#c and a#b#c.
    std::vector<std::string> parts;
    std::vector<bool> full;  // per part after the first: joined by "##"
    size_t from = 0;
    for (;;) {
        const size_t hash = part_end(term, from);
        parts.push_back(term.substr(from, hash - from));
        if (hash >= term.size()) break;
        const bool twice = hash + 1 < term.size() && term[hash + 1] == '#';
        full.push_back(twice);
        from = hash + (twice ? 2 : 1);
    }
    if (std::find(full.begin(), full.end(), true) == full.end()) return {term};
    std::vector<std::string> acc{parts[0]};
    for (size_t k = 1; k < parts.size(); ++k) {
        // The products are built before the new part joins acc, so that part is not crossed with
        // itself. The search before the insertion keeps a##a down to a and a#a.
        std::vector<std::string> prod;
        for (const std::string& a : acc) prod.push_back(a + "#" + parts[k]);
        if (full[k - 1]) {
            if (std::find(acc.begin(), acc.end(), parts[k]) == acc.end()) acc.push_back(parts[k]);
        } else {
            acc.clear();
        }
        acc.insert(acc.end(), prod.begin(), prod.end());
    }
    return acc;
}

// The columns of an interaction whose components are in the stripe but
// which is not itself: every combination of the factors' levels (the listed
// ones, else all of the stripe's), the first factor varying slowest, then
// the continuous components; base levels marked as in the stripe's texts.
// 0 with the texts appended, or 111 after the not-found paragraph of the
// first component missing from the stripe.
int interaction_from_parts(matrix_stripe* s, const std::vector<pattern_part>& parts, std::string* text)
{
    std::vector<const pattern_part*> fac, con;
    std::vector<const stripe_fterm*> terms;
    std::vector<std::vector<int>> levels;
    for (const pattern_part& p : parts) {
        const std::string prefix = p.op.empty() ? "" : p.op + ".";
        if (!p.factor) {
            if (stripe_find_term(s, p.op.c_str(), p.name.c_str(), 0) < 0)
                return fv_not_in_eb_message(prefix.c_str(), -1, p.name.c_str());
            con.push_back(&p);
            continue;
        }
        const int t = stripe_find_fterm(s, p.op.c_str(), p.name.c_str(), 0);
        if (t < 0) return fv_not_in_eb_message(prefix.c_str(), -1, p.name.c_str());
        const stripe_fterm* f = (const stripe_fterm*)s->slots[t].term->detail;
        fac.push_back(&p);
        terms.push_back(f);
        levels.push_back(p.all_levels ? std::vector<int>(f->levels, f->levels + f->nlevels) : p.levels);
        // A factor without levels has no combinations, so nothing is appended. Going on would
        // index an empty level list in the loop below.
        if (levels.back().empty()) return 0;
    }
    std::string tail;
    // Operator text sits between the c and the dot, so x with operator L is written "#cL.x" and a
    // plain x "#c.x".
    for (const pattern_part* c : con) tail += "#c" + c->op + "." + c->name;
    // at holds one index per factor and works like an odometer over the level lists.
    std::vector<size_t> at(fac.size(), 0);
    for (;;) {
        std::string cell;
        for (size_t j = 0; j < fac.size(); ++j) {
            const stripe_fterm* f = terms[j];
            const int level = levels[j][at[j]];
            if (j) cell += '#';
            cell += std::to_string(level);
            // The base level gets a b after its number. When f->base is negative and the factor
            // has several levels, the first level gets bn instead. With levels 1 and 2 and base 1,
            // the cells of a are "1b.a" and "2.a".
            if (level == f->base) cell += 'b';
            else if (f->base < 0 && f->nlevels > 1 && level == f->levels[0]) cell += "bn";
            cell += fac[j]->op + "." + fac[j]->name;
        }
        // With no factors the cell is just the continuous parts, so the leading '#' of the tail is
        // cut off. This needs at least one part, which the caller ensures by coming here for
        // interactions alone.
        cell += fac.empty() ? tail.substr(1) : tail;
        if (!text->empty()) *text += ' ';
        *text += cell;
        // Advances the last factor and carries to the left when it runs out of levels. Two factors
        // with 2 and 3 levels give six cells: (0,0), (0,1), (0,2), (1,0), (1,1), (1,2). When the
        // carry passes the first factor, or there are no factors, j is 0 and the loop ends.
        size_t j = fac.size();
        while (j > 0 && ++at[j - 1] == levels[j - 1].size()) at[--j] = 0;
        if (j == 0) break;
    }
    return 0;
}

}  // namespace

// Rewrites a typed list as the texts of the stripe elements it selects. Each blank-separated word
// goes through factorial_terms, then read_pattern, and the resulting terms are matched against the
// elements. Output is appended to *text, so the caller starts with an empty string and should
// ignore it after an error, as earlier words may already be in it. An element selected twice
// appears twice.
int fvc_unab_stripe(matrix_stripe* s, const std::string& text_in, std::string* text)
{
    char** raw = nullptr;
    int count = 0;
    int rc = stripe_name_list(s, nullptr, &raw, &count);
    if (rc) return rc;
    // The names are copied into fixed 33-byte rows for expand_stripe_name, cut to 32 characters if
    // longer, and the raw list is freed before the first return that could leak it.
    std::vector<std::array<char, 33>> names((size_t)count);
    for (int i = 0; i < count; ++i) std::snprintf(names[(size_t)i].data(), 33, "%s", raw[i]);
    stripe_string_list_free(raw, count);
    fvc_text_buf buf;
    if (!buf.data) return SCRATCH_NO_BLOCK;
    // A range may be written with blanks around its '-' (a - b): outside
    // parentheses those blanks are dropped, so that the range is one term.
    std::string list;
    int depth = 0;
    for (size_t k = 0; k < text_in.size(); ++k) {
        const char c = text_in[k];
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        if (c == ' ' && !depth) {
            const size_t next = text_in.find_first_not_of(' ', k);
            // A blank goes when the last character kept or the next non-blank one is '-'. "a - c
            // d" becomes "a-c d": both blanks around the dash are dropped, and the one before d
            // still separates two terms.
            if ((!list.empty() && list.back() == '-') || (next != std::string::npos && text_in[next] == '-'))
                continue;
        }
        list += c;
    }
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') ++i;
        if (i >= list.size()) break;
        size_t j = i;
        depth = 0;
        // A blank inside parentheses does not end the word, so "i(2 3).a x" is read as "i(2 3).a"
        // and "x".
        while (j < list.size() && (depth > 0 || list[j] != ' ')) {
            if (list[j] == '(') ++depth;
            else if (list[j] == ')' && depth > 0) --depth;
            ++j;
        }
        const std::string written = list.substr(i, j - i);
        i = j;
        std::vector<std::vector<pattern_part>> terms;
        for (const std::string& term : factorial_terms(written)) {
            std::vector<std::vector<pattern_part>> more;
            if ((rc = read_pattern(s, term, names, &more))) return rc;
            terms.insert(terms.end(), more.begin(), more.end());
        }
        for (const std::vector<pattern_part>& parts : terms) {
            bool any = false;
            // Scanning the whole stripe for each term puts the matches in stripe order within a
            // term, while the terms keep the order typed. Elements whose spec cannot be read are
            // skipped.
            for (int e = 0; e < s->nel; ++e) {
                stripe_spec sp;
                stripe_spec_init(&sp);
                if (stripe_get_spec(&sp, e, s)) continue;
                if (!element_matches(sp, parts)) continue;
                if ((rc = stripe_element_text(s, e, 0, 1, buf.size, 1, 0, buf.data))) return rc_message(rc);
                if (!text->empty()) *text += ' ';
                *text += buf.data;
                any = true;
            }
            if (any) continue;
            // An interaction the stripe lacks is made from its components.
            if (parts.size() > 1) {
                if ((rc = interaction_from_parts(s, parts, text))) return rc;
                continue;
            }
            // The first part that names a level, else the first part, in
            // the not-found paragraph of factor specifications.
            const pattern_part* p = &parts[0];
            for (const pattern_part& q : parts)
                if (q.factor && !q.all_levels) {
                    p = &q;
                    break;
                }
            const std::string prefix = p->op.empty() ? "" : p->op + ".";
            // A level of -1 asks for the message about the name as a whole. levels[0] can be read
            // here because all_levels is false only when at least one level was listed.
            return fv_not_in_eb_message(prefix.c_str(),
                                        p->factor && !p->all_levels ? p->levels[0] : -1,
                                        p->name.c_str());
        }
    }
    return 0;
}

// Creates or replaces an r() matrix from values stored row by row; in a 2 x 3 matrix, row 1,
// column 2 (from 0) is values[5]. The code is returned without a message, unlike in
// fvc_post_r_row, so the caller must report it.
int fvc_r_matrix_create(const char* name, int rows, int cols, const double* values)
{
    const int saved = mat_cur_kind;
    mat_drop_kind(NK_R_MATRIX, name);
    mat_cur_kind = NK_R_MATRIX;
    matrix_handle h;
    int rc = 0;
    if (!mat_create(name, rows, cols, MAT_FULL, &h)) {
        rc = RC_NO_MEMORY;
    } else {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) mat_put(&h, i, j, values[(size_t)i * cols + j]);
    }
    mat_cur_kind = saved;
    return rc;
}

// values must hold rows * cols numbers. colnames is either empty, which skips the labelling, or
// has at least cols entries, since it is indexed by column without a check. The matrix has to
// exist first, as the stripe is made for it by name.
int fvc_post_r_named(const char* name, int rows, int cols, const std::vector<double>& values,
                     const std::vector<std::string>& colnames)
{
    int rc = fvc_r_matrix_create(name, rows, cols, values.data());
    if (!rc) {
        if (!colnames.empty()) {
            matrix_stripe* s = stripe_new_for_matrix(NK_R_MATRIX, name, MAT_COLS, cols);
            if (!s) rc = RC_NO_MEMORY;
            for (int j = 0; !rc && j < cols; ++j) {
                stripe_spec spec;
                if (stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 1, STRIPE_PARSE_ELEMENT, 1,
                                      colnames[(size_t)j].c_str()) ||
                    stripe_append_spec(&spec, s))
                    rc = RC_NO_MEMORY;
            }
        }
    }
    return rc ? rc_message(rc) : 0;
}

// Runs on each way out of the scope that holds the object, early error returns included. The
// context it refers to must therefore outlive it.
fvc_release::~fvc_release()
{
    fv_clear_level_owner(ctx, 0);
}

// Sets what the next parse accepts: existing variables with factor-variable syntax and optional
// options, while expressions, using, by, if, in and weights are refused. The caller picks the rule
// for the list and for time-series operators.
void fvc_set_flags(parse_ctx* ctx, int varlist, int ts)
{
    ctx->varlist_elem = (uint8_t)varlist;
    ctx->existing_vars = 1;
    ctx->fv_elem = 1;
    ctx->ts_elem = (uint8_t)ts;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
}

// Has to be called after fvc_set_flags, which sets weight_elem back to refused.
void fvc_set_weights(parse_ctx* ctx)
{
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
}
