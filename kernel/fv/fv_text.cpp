// Text forms of factor-variable terms and columns: the normalised varlist
// handed back to ado-code (i(1 2 3)b1.g, iL.g#c.x) and the column names
// (1b.g, 2.g, 1b.a#2o.b#co.x).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/scratch.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv_hooks.h"

namespace {

// The operator text without its dot; the callers add the dot themselves, because level, base or
// omit marks may stand before the operators.
std::string ts_text(const tsop_rec* ops, bool has_ops)
{
    return has_ops ? std::string(tsop_text(ops, 0)) : std::string();
}

// One level is written bare, as 3, and several in parentheses, as (1 2 3). An empty list would
// give "()", so callers test for that first.
std::string level_list(const int32_t* levels, int n)
{
    if (n == 1) return std::to_string(levels[0]);
    std::string s = "(";
    for (int k = 0; k < n; ++k) s += (k ? " " : "") + std::to_string(levels[k]);
    return s + ")";
}

// Once the levels are computed the base is written as its actual value, such as b1, and left out
// when there is at most one level or no base. Before that only the rule can be written, such as
// b(last) or b(#3).
std::string base_text(const fv_fvar* f)
{
    if (f->levels_computed) {
        if (f->base_rule == FV_BASE_NONE) return "bn";
        if (f->nlevels <= 1 || f->base_index <= 0) return "";
        return "b" + std::to_string(f->base_value);
    }
    switch (f->base_rule) {
    case FV_BASE_FIRST: return "b(first)";
    case FV_BASE_FREQ: return "b(freq)";
    case FV_BASE_LAST: return "b(last)";
    case FV_BASE_KTH: return f->base_index == 1 ? "" : "b(#" + std::to_string(f->base_index) + ")";
    case FV_BASE_VALUE: return "b" + std::to_string(f->base_value);
    case FV_BASE_NONE: return "bn";
    default: return "";
    }
}

// Before the levels are computed, only a base given by value is a known level; under the other
// rules base_value is not consulted.
bool is_base_level(const fv_fvar* f, int level)
{
    const bool known = f->levels_computed ? f->base_index > 0 : f->base_rule == FV_BASE_VALUE;
    return known && f->base_value == level;
}

// Lists the omitted levels except the base, which base_text already marks. With levels 1 2 3, base
// 1 and omit flags on 1 and 3 the text is o3; with flags on 2 and 3 it is o(2 3).
std::string omit_text(const fv_fvar* f)
{
    std::vector<int32_t> om;
    for (int k = 0; k < f->nlevels; ++k)
        if (f->omit && f->omit[k] && !is_base_level(f, f->levels[k])) om.push_back(f->levels[k]);
    if (om.empty()) return "";
    return "o" + level_list(om.data(), (int)om.size());
}

// Whether a level is among a factor variable's levels (any level while none
// are known). A listed omitted cell holds -1 for a component that its o()
// list did not name, which is no level.
bool has_level(const fv_fvar* f, int level)
{
    if (level < 0) return false;
    if (f->nlevels == 0) return true;
    for (int k = 0; k < f->nlevels; ++k)
        if (f->levels[k] == level) return true;
    return false;
}

// Collects the level of one component from every omitted cell, one entry per cell, and keeps
// repeats. Omitted cells (1,2) and (2,2) give o(1 2) for the first component and o(2 2) for the
// second, so that reading the lists side by side recovers the cells. Removing duplicates would
// lose that pairing.
std::string inter_omit_text(const fv_iterm* it, int comp)
{
    const fv_fvar* f = it->f[comp];
    std::vector<int32_t> om;
    for (int c = 0; c < it->ncells; ++c) {
        if (!it->cell_omit || !it->cell_omit[c]) continue;
        const int level = it->cell_levels[c * FV_MAX_PARTS + comp];
        if (has_level(f, level)) om.push_back(level);
    }
    // A lone entry that is the base level is already told by the base mark.
    if (om.empty() || (om.size() == 1 && is_base_level(f, om[0]))) return "";
    return "o" + level_list(om.data(), (int)om.size());
}

// Puts the pieces in fixed order: i, levels, base, omitted levels, operators, dot and name, as in
// i(1 2 3)b1o3L.g. The levels are listed only when they were fixed or computed.
std::string factor_part(const fv_fvar* f, const std::string& omit)
{
    std::string s = "i";
    if (f->levels_fixed || f->levels_computed)
        if (f->nlevels > 0) s += level_list(f->levels, f->nlevels);
    s += base_text(f) + omit + ts_text(&f->ops, f->has_ops) + "." + f->name;
    return s;
}

// The dot appears only when something stands before it: x, o.x, L.x or oL.x.
std::string cont_text(const fv_svar* s, bool omitted)
{
    const std::string ts = ts_text(&s->ops, s->has_ops);
    std::string t = omitted ? "o" : "";
    t += ts;
    if (!t.empty()) t += ".";
    return t + s->name;
}

std::string term_text(const fv_term* t)
{
    if (t->kind == FV_TERM_CONT) return cont_text((const fv_svar*)t->rec, t->o_flag != 0);
    if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        return factor_part(f, omit_text(f));
    }
    const fv_iterm* it = (const fv_iterm*)t->rec;
    std::string s;
    for (int k = 0; k < it->nf; ++k) {
        if (k) s += (char)(it->join[k] ? it->join[k] : '#');
        s += factor_part(it->f[k], inter_omit_text(it, k));
    }
    // The term has a single text for all its cells, so one omitted cell is enough to mark the
    // continuous parts with co. Which cells are meant is told by the o lists of the factor parts.
    bool any_omit = it->whole_omit != 0;
    for (int c = 0; c < it->ncells && !any_omit; ++c)
        if (it->cell_omit && it->cell_omit[c]) any_omit = true;
    for (int k = 0; k < it->nc; ++k) {
        if (!s.empty()) s += "#";
        const fv_svar* c = it->c[k];
        s += std::string("c") + (any_omit ? "o" : "") + ts_text(&c->ops, c->has_ops) + "." + c->name;
    }
    return s;
}

// Level text of a factor column: 1b, 2, 3o, 1bn.
std::string level_text(const fv_fvar* f, int k, bool omit_mark)
{
    std::string s = std::to_string(f->levels[k]);
    bool b = false;
    // Without a base, only the first of several levels carries bn: 1bn, 2, 3.
    if (f->base_index <= 0) {
        if (k == 0 && f->nlevels > 1) s += "bn";
    } else if (f->levels[k] == f->base_value) {
        s += "b";
        b = true;
    }
    // The base mark replaces the omitted mark, so an omitted base level reads 1b. A bn level is no
    // base here and can still take the o.
    if (omit_mark && !b) s += "o";
    return s;
}

// Names one expanded column. Without mark the o marks are left out, but b and bn still appear. For
// a factor, c->level is an index into its levels, not a level value; for an interaction it is the
// cell index.
std::string column_text(const fv_ivar* c, bool mark)
{
    const fv_term* t = c->term;
    if (t->kind == FV_TERM_CONT) return cont_text((const fv_svar*)t->rec, mark && c->omitted);
    if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        return level_text(f, c->level, mark && f->omit && f->omit[c->level]) +
               ts_text(&f->ops, f->has_ops) + "." + f->name;
    }
    const fv_iterm* it = (const fv_iterm*)t->rec;
    const bool cell_omit = mark && it->cell_omit && it->cell_omit[c->level];
    std::string s;
    for (int k = 0; k < it->nf; ++k) {
        const fv_fvar* f = it->f[k];
        if (k) s += (char)(it->join[k] ? it->join[k] : '#');
        // cell_levels has a stride of FV_MAX_PARTS whatever the number of factors in use: part 1
        // of cell 2 is at 2 * FV_MAX_PARTS + 1.
        const int level = it->cell_levels[c->level * FV_MAX_PARTS + k];
        int pos = -1;
        for (int j = 0; j < f->nlevels; ++j)
            if (f->levels[j] == level) pos = j;
        std::string lt;
        if (pos >= 0) {
            // An omitted cell marks each of its parts, except those at their base level, as in
            // 1b.a#2o.b#co.x. A level missing from the factor's list has no base information and
            // is written as its number, with o if omitted.
            lt = level_text(f, pos, cell_omit);
        } else {
            lt = std::to_string(level) + (cell_omit ? "o" : "");
        }
        s += lt + ts_text(&f->ops, f->has_ops) + "." + f->name;
    }
    for (int k = 0; k < it->nc; ++k) {
        if (!s.empty()) s += "#";
        const fv_svar* cv = it->c[k];
        s += std::string("c") + (cell_omit ? "o" : "") + ts_text(&cv->ops, cv->has_ops) + "." + cv->name;
    }
    return s;
}

// The capacity includes the terminating null, so a text of 4 characters needs 5 bytes. When it
// does not fit, 1000 is returned and the buffer is left untouched.
int put_text(const std::string& s, char* buf, int cap)
{
    if ((int)s.size() + 1 > cap) return 1000;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return 0;
}

// The macro is looked up under the name with one more underscore in front. A missing hook and a
// missing macro both give an empty string, which the caller treats as not set.
std::string local_value(const char* name)
{
    const std::string key = std::string("_") + name;
    const char* v = g_fv_hooks.macro_find ? g_fv_hooks.macro_find(key.c_str()) : nullptr;
    return v ? v : "";
}

}  // namespace


int fv_term_text(const fv_term* term, char* buf, int cap)
{
    return put_text(term_text(term), buf, cap);
}

// Columns count from 0; an index out of range or a null varlist gives 174.
int fv_column_text(int col, const fv_varlist* v, char* buf, int cap, int mark_omitted)
{
    if (!v || col < 0 || col >= v->ncols) return 174;
    return put_text(column_text(v->cols[col], mark_omitted != 0), buf, cap);
}

// Writes terms first to last, where a negative or too large last means the final term. There is no
// capacity parameter: the buffer must hold g_scratch.block bytes, or kern_line_len when that is
// not positive.
int fv_varlist_text(fv_varlist* v, char* buf, int first, int last)
{
    const int cap = g_scratch.block > 0 ? g_scratch.block : kern_line_len;
    if (first < 0) return 1000;
    if (!v) return put_text("", buf, cap);
    if (last < 0 || last >= v->nterms) last = v->nterms - 1;
    const std::string sortindex = local_value("__sortindex");
    const std::string byindex = local_value("__byindex");
    std::string s;
    bool dropped = false;
    for (int i = first; i <= last; ++i) {
        const std::string t = term_text(v->terms[i]);
        // The first term equal to either macro's value ends the output of terms: it and all terms
        // after it are dropped, not just the match.
        if (!dropped && ((!sortindex.empty() && t == sortindex) || (!byindex.empty() && t == byindex)))
            dropped = true;
        if (!dropped) {
            if (!s.empty() && s.back() != ' ') s += " ";
            s += t;
        }
        // The slash brings its own blanks, and no further blank is added after one, so x and y
        // with a slash between them give "x / y". The trimming below keeps the blank that follows
        // a final slash.
        if (v->slash[i]) s += " / ";
    }
    while (!s.empty() && s.back() == ' ' && !(s.size() >= 2 && s[s.size() - 2] == '/')) s.pop_back();
    return put_text(s, buf, cap);
}

int fv_columns_list_text(const fv_varlist* v, char* buf, int cap, int start, int end)
{
    if (!v) return put_text("", buf, cap);
    // A negative start moves past the last column and gives an empty text, whereas a negative end
    // means the last column. The whole list is therefore asked for with 0 and -1.
    if (start < 0) start = v->ncols;
    if (end < 0 || end >= v->ncols) end = v->ncols - 1;
    std::string s;
    for (int i = start; i <= end; ++i) {
        if (!s.empty()) s += " ";
        s += column_text(v->cols[i], true);
    }
    return put_text(s, buf, cap);
}

// The part of a column name before the variable, without dot or name: 2oL for a factor column,
// 1b#2#c for an interaction, and empty for a plain continuous variable. fv_column_name_part gives
// the matching names in the same order.
int fv_column_op_part(int col, const fv_varlist* v, char* buf, int cap)
{
    if (!v || col < 0 || col >= v->ncols) return 174;
    const fv_ivar* c = v->cols[col];
    const fv_term* t = c->term;
    std::string s;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* sv = (const fv_svar*)t->rec;
        s = std::string(c->omitted ? "o" : "") + ts_text(&sv->ops, sv->has_ops);
    } else if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        s = level_text(f, c->level, f->omit && f->omit[c->level]) + ts_text(&f->ops, f->has_ops);
    } else {
        const fv_iterm* it = (const fv_iterm*)t->rec;
        const bool cell_omit = it->cell_omit && it->cell_omit[c->level];
        for (int k = 0; k < it->nf; ++k) {
            const fv_fvar* f = it->f[k];
            const int level = it->cell_levels[c->level * FV_MAX_PARTS + k];
            int pos = -1;
            for (int j = 0; j < f->nlevels; ++j)
                if (f->levels[j] == level) pos = j;
            // Parts are always joined with # here, whatever the join character of the term.
            if (k) s += "#";
            s += (pos >= 0 ? level_text(f, pos, cell_omit) : std::to_string(level)) +
                 ts_text(&f->ops, f->has_ops);
        }
        for (int k = 0; k < it->nc; ++k) {
            if (!s.empty()) s += "#";
            s += std::string(cell_omit ? "co" : "c") + ts_text(&it->c[k]->ops, it->c[k]->has_ops);
        }
    }
    // More than 19 characters is refused whatever the capacity, so a caller never gets more than
    // 20 bytes with the null.
    if (s.size() > 19) return 1000;
    return put_text(s, buf, cap);
}

int fv_column_name_part(int col, const fv_varlist* v, char* buf, int cap)
{
    if (!v || col < 0 || col >= v->ncols) return 174;
    const fv_term* t = v->cols[col]->term;
    std::string s;
    if (t->kind == FV_TERM_CONT) s = ((const fv_svar*)t->rec)->name;
    else if (t->kind == FV_TERM_FACTOR) s = ((const fv_fvar*)t->rec)->name;
    else {
        const fv_iterm* it = (const fv_iterm*)t->rec;
        for (int k = 0; k < it->nf; ++k) s += (k ? "#" : "") + std::string(it->f[k]->name);
        // Factor names come first, then continuous ones. Testing the text itself for emptiness
        // keeps a leading # away when the interaction has no factor part: a, b and x give a#b#x,
        // while x and z alone give x#z.
        for (int k = 0; k < it->nc; ++k) s += (s.empty() ? "" : "#") + std::string(it->c[k]->name);
    }
    return put_text(s, buf, cap);
}
