// Row-label builders: the name, operator and level lines of one table row
// that follows a stripe element, whether the row starts a block of rows and
// whether a blank line goes before it, and its base/empty/omitted marks.
//
// A line that is too wide for the label column is appended whole first and
// then as its display pieces; the row printer shows the pieces.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/data/vlab.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"

namespace {

// SEM_ORDINARY: the equation-form builder leaves the row to the ordinary ones.
enum { COMPACT_MAX_LEVEL = 999, SHORTEN_SEP_MAX = 32, SEM_ORDINARY = -1 };

// What one builder call works with.
struct row_ctx {
    fv_row_label* row;            // the row being built
    ms_display_opts* ms;          // the display options of the row
    const est_display_opts* dopts;  // table display options, or null
    int width;                    // width of the label column
    char* scratch;                // work buffer for level texts
    int cap;                      // its size: one line with its NUL
};

// A fresh text in the scratch buffer.
char* fresh(const row_ctx& c, int* pos)
{
    *pos = 0;
    c.scratch[0] = '\0';
    return c.scratch;
}

int add(const row_ctx& c, strlist* list, const std::string& line)
{
    if ((int)line.size() + 1 > c.cap) return RC_LIMIT;
    return strlist_add(list, line.c_str()) ? RC_NO_MEMORY : 0;
}

const char* str(const char* s) { return s ? s : ""; }

std::string shorten(const char* name, int width)
{
    char b[STRIPE_EQ_BYTES + 2];
    return fv_label_shorten(str(name), width, b, (int)sizeof b);
}

std::string num(int v)
{
    char b[16];
    snprintf(b, sizeof b, "%d", v);
    return b;
}

std::string aligned(int v, int width)
{
    char b[32];
    snprintf(b, sizeof b, "%*d", width, v);
    return b;
}

bool has_op(const char* op) { return op && op[0]; }

// The operator text of a plain, empty-cell or factor term (none for others).
const char* term_op(const stripe_term* t)
{
    if (!t || !t->detail) return nullptr;
    if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY) return ((const stripe_pterm*)t->detail)->op;
    if (t->kind == STRIPE_FACTOR) return ((const stripe_fterm*)t->detail)->op;
    return nullptr;
}

int level_index(const stripe_fterm* f, int level)
{
    for (int i = 0; i < f->nlevels; i++)
        if (f->levels[i] == level) return i;
    return -1;
}

// ---- splitting rules ----

// A term name "pre.name" too wide for the column: the part before the "."
// in pieces of width - 1 characters, the last ending with "."; then the name
// shortened to width (with a separator to follow, only when width is at
// most 32), and the separator.
int name_pieces(const row_ctx& c, const std::string& pre, const char* name, const std::string& sep)
{
    const int w = c.width - 1 > 0 ? c.width - 1 : 1;
    int rc = 0;
    for (size_t k = 0; k < pre.size() && !rc; k += (size_t)w) {
        std::string piece = pre.substr(k, (size_t)w);
        if (k + (size_t)w >= pre.size()) piece += ".";
        rc = add(c, c.row->name, piece);
    }
    if (rc) return rc;
    std::string nm = sep.empty() || c.width <= SHORTEN_SEP_MAX ? shorten(name, c.width) : str(name);
    return add(c, c.row->name, nm + sep);
}

// A contrast label cut at its first and second blank (leading blanks of the
// alignment dropped): up to three pieces.
std::vector<std::string> cut_at_blanks(const std::string& text)
{
    std::vector<std::string> out;
    size_t p = text.find_first_not_of(' ');
    if (p == std::string::npos) return out;
    for (int k = 0; k < 2; k++) {
        const size_t b = text.find(' ', p);
        if (b == std::string::npos) break;
        out.push_back(text.substr(p, b - p));
        p = b + 1;
    }
    out.push_back(text.substr(p));
    return out;
}

// Value-label text in pieces (see the row printer): trimmed; one piece cut to
// width when it has no blanks, fits, or wrap is 0; otherwise word-wrapped
// into at most `wrap` pieces padded to width, the last ending with "..."
// when text remains.
std::vector<std::string> wrap_pieces(std::string text, int width, int wrap)
{
    std::vector<std::string> out;
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) text.clear();
    else text = text.substr(a, text.find_last_not_of(' ') - a + 1);
    if (width > FV_LABEL_WRAP_CAP) width = FV_LABEL_WRAP_CAP;
    if (width < 1) width = 1;
    if (text.find(' ') == std::string::npos || (int)text.size() <= width || wrap <= 0) {
        out.push_back(text.substr(0, (size_t)width));
        return out;
    }
    size_t p = 0;
    while (p < text.size() && (int)out.size() < wrap) {
        while (p < text.size() && text[p] == ' ') p++;
        if (p >= text.size()) break;
        size_t end = p + (size_t)width;
        std::string piece;
        if (end >= text.size()) {
            piece = text.substr(p);
            p = text.size();
        } else {
            // Break at the last blank within width; a long word is cut hard.
            size_t b = text.rfind(' ', end);
            if (b == std::string::npos || b <= p) b = end;
            piece = text.substr(p, b - p);
            p = b;
        }
        out.push_back(piece);
    }
    while (p < text.size() && text[p] == ' ') p++;
    if (p < text.size() && !out.empty()) {
        std::string& last = out.back();
        const int keep = width - 3 > 0 ? width - 3 : 0;
        if ((int)last.size() > keep) last.resize((size_t)keep);
        last += "...";
    }
    for (std::string& s : out)
        if ((int)s.size() < width) s.append((size_t)(width - (int)s.size()), ' ');
    return out;
}

// Items joined by blanks, a new line whenever the next item would pass width;
// an item longer than width is cut at its blanks when cut is set.
int pack_items(const row_ctx& c, const std::vector<std::string>& items, bool cut)
{
    std::string cur;
    int rc = 0;
    for (const std::string& it : items) {
        if (cut && (int)it.size() > c.width) {
            if (!cur.empty()) rc = add(c, c.row->level, cur);
            cur.clear();
            for (const std::string& p : cut_at_blanks(it))
                if (!rc) rc = add(c, c.row->level, p);
            if (rc) return rc;
            continue;
        }
        if (!cur.empty() && (int)(cur.size() + 1 + it.size()) > c.width) {
            rc = add(c, c.row->level, cur);
            if (rc) return rc;
            cur.clear();
        }
        cur += (cur.empty() ? "" : " ") + it;
    }
    return cur.empty() ? 0 : add(c, c.row->level, cur);
}

// ---- plain and empty-cell builder ----

int plain_builder(const row_ctx& c, const stripe_term* t, const stripe_term* prev,
                  const stripe_term* next)
{
    const stripe_pterm* p = (const stripe_pterm*)t->detail;
    const bool empty = t->kind == STRIPE_EMPTY;
    // A neighbour of the same kind and variable.
    auto same = [&](const stripe_term* o) -> const stripe_pterm* {
        if (!o || o->kind != t->kind || !o->detail) return nullptr;
        const stripe_pterm* q = (const stripe_pterm*)o->detail;
        return strcmp(str(q->name), str(p->name)) == 0 ? q : nullptr;
    };
    const stripe_pterm* sp = same(prev);
    const stripe_pterm* sn = same(next);

    // Name lines.
    const std::string whole = (empty ? "e." : "") + std::string(str(p->name));
    int rc = add(c, c.row->name, whole);
    if (!rc && (int)whole.size() > c.width)
        rc = add(c, c.row->name, empty ? "e." + shorten(p->name, c.width - 2) : shorten(p->name, c.width));
    if (rc) return rc;

    // Operator line: the operator text, or "--" beside a row of the same
    // variable that has one.
    const bool own_op = has_op(p->op);
    std::string opl = str(p->op);
    if (!own_op && ((sp && has_op(sp->op)) || (sn && has_op(sn->op)))) opl = "--";
    const bool op_line = !opl.empty();
    if (op_line) {
        if (opl.size() == 1) opl += "1";
        opl += ".";
        rc = add(c, c.row->op, opl);
        if (!rc && (int)opl.size() > c.width) {
            const size_t w = (size_t)(c.width - 2 > 0 ? c.width - 2 : 1);
            for (size_t k = 0; k < opl.size() && !rc; k += w) rc = add(c, c.row->op, opl.substr(k, w));
        }
        if (rc) return rc;
    }

    c.row->new_group = !(sp && (own_op || has_op(sp->op)));
    uint8_t sep = 0;
    if (prev) {
        const bool prev_op = has_op(term_op(prev));
        if (!empty) {
            switch (prev->kind) {
            case STRIPE_PLAIN: {
                const bool same_var = sp != nullptr;
                sep = (!own_op && !prev_op) || same_var ? 0 : 1;
                break;
            }
            case STRIPE_EMPTY: sep = op_line ? 1 : 0; break;
            case STRIPE_FACTOR:
                if (own_op || !fv_term_compact_eligible(prev)) sep = 1;
                else sep = c.dopts && c.dopts->baselevels ? 1 : 0;
                break;
            default: sep = 1; break;
            }
        } else {
            if (prev->kind == STRIPE_PLAIN && own_op) sep = 1;
            else if (sp || (!own_op && !prev_op)) sep = 0;
            else sep = 1;
        }
    }
    c.row->separate = sep;
    return 0;
}

// ---- factor builder ----

// The level line of a factor row and its pieces. lab: a value label for the
// level texts, or null.
int factor_level_lines(const row_ctx& c, const stripe_fterm* f, int li, vlab_block* lab)
{
    int pos;
    char* buf = fresh(c, &pos);
    const int level = f->levels[li];
    int rc = 0;
    std::string text;
    if (c.ms->compare) {
        rc = fv_vs_pair_text(f, li, buf, c.cap, &pos);
        text = buf;
    } else if (c.ms->coding) {
        rc = fv_contrast_label(f, li, fv_vs_width(f), buf, c.cap, &pos, fv_level_width(f), 0);
        text = buf;
    } else if (lab) {
        if (vlab_has_value(lab, buf, c.cap, (double)level)) text = buf;
        else text = num(level);
    } else {
        text = num(level);
    }
    if (!rc) rc = add(c, c.row->level, text);
    if (rc || (int)text.size() < c.width) return rc;
    if (c.ms->compare) {
        const int ref = f->refs && f->refs[li] >= 0 ? f->refs[li] : level;
        rc = add(c, c.row->level, num(level));
        if (!rc) rc = add(c, c.row->level, "vs");
        if (!rc) rc = add(c, c.row->level, num(ref));
    } else if (c.ms->coding) {
        for (const std::string& p : cut_at_blanks(text))
            if (!rc) rc = add(c, c.row->level, p);
    } else if (lab) {
        for (const std::string& p : wrap_pieces(text, c.width, c.ms->wrap))
            if (!rc) rc = add(c, c.row->level, p);
    }
    return rc;
}

// term: the term the row belongs to (compared with prev for the block);
// prev: the previous row's term or null.
int factor_builder(const row_ctx& c, const stripe_term* term, const stripe_fterm* f, int li,
                   const stripe_term* prev, bool compact, vlab_block* lab)
{
    if (li < 0 || li >= f->nlevels) return RC_LIMIT;
    if (prev) {
        c.row->new_group = term != prev;
        c.row->separate = compact ? !fv_term_compact_eligible(prev) : c.row->new_group;
    } else {
        c.row->new_group = li == 0;
        c.row->separate = 0;
    }
    const int level = f->levels[li];
    if (compact) {
        const std::string head = num(level) + ".";
        const std::string whole = head + str(f->name);
        int rc = add(c, c.row->name, whole);
        if (!rc && (int)whole.size() > c.width)
            rc = add(c, c.row->name, head + shorten(f->name, c.width - (int)head.size()));
        c.row->compact = 1;
        c.row->new_group = level != f->base;
        return rc;
    }
    const std::string pre = std::string(c.ms->coding ? "" : fv_contrast_letters(f->contrast)) + str(f->op);
    const std::string line = pre + (pre.empty() ? "" : ".") + str(f->name);
    int rc = add(c, c.row->name, line);
    if (!rc && (int)line.size() > c.width) rc = name_pieces(c, pre, f->name, "");
    return rc ? rc : factor_level_lines(c, f, li, lab);
}

// ---- interaction builder ----

// One factor's or variable's text in an interaction name, split in the part
// before the "." and the name, with the separator that follows it.
struct name_item {
    std::string pre;   // letters and operator text, or "c" and operator text
    std::string name;  // the name
    std::string sep;   // separator that follows, or empty
    std::string text() const { return pre + (pre.empty() ? "" : ".") + name + sep; }
};

int interaction_builder(const row_ctx& c, int i, const stripe_term* term, const stripe_iterm* t,
                        int cell, const stripe_term* prev)
{
    c.row->new_group = prev ? term != prev : i == 0;
    c.row->separate = prev && term != prev;
    const std::string dflt = t->product ? "*" : "#";
    const bool coding = c.ms->coding;

    // Name line.
    std::vector<name_item> items;
    bool written = false;
    for (int j = 0; j < t->nfactors; j++) {
        const stripe_fterm* f = t->factors[j];
        name_item it;
        it.pre = std::string(coding ? "" : fv_contrast_letters(f->contrast)) + str(f->op);
        it.name = str(f->name);
        if (j + 1 < t->nfactors) {
            const uint8_t s = t->seps ? t->seps[j] : 0;
            if (s && !written) {
                it.sep = std::string(1, (char)s);
                written = true;
            } else {
                it.sep = dflt;
            }
        } else if (t->nvars > 0) {
            it.sep = dflt;
        }
        items.push_back(it);
    }
    for (int j = 0; j < t->nvars; j++) {
        const stripe_pterm* p = t->vars[j];
        name_item it;
        // Products are written as the element text writes them (x*y).
        it.pre = std::string(t->empty[j] || t->product ? "" : "c") + str(p->op) + (t->empty[j] ? "e" : "");
        it.name = str(p->name);
        if (j + 1 < t->nvars) it.sep = dflt;
        items.push_back(it);
    }
    std::string line;
    for (const name_item& it : items) line += it.text();
    int rc = add(c, c.row->name, line);
    if (!rc && (int)line.size() > c.width) {
        std::string cur;
        for (const name_item& it : items) {
            const std::string tx = it.text();
            if ((int)tx.size() > c.width) {
                if (!cur.empty()) rc = add(c, c.row->name, cur);
                cur.clear();
                if (!rc) rc = name_pieces(c, it.pre, it.name.c_str(), it.sep);
            } else if ((int)(cur.size() + tx.size()) > c.width) {
                rc = add(c, c.row->name, cur);
                cur = tx;
            } else {
                cur += tx;
            }
            if (rc) return rc;
        }
        if (!cur.empty()) rc = add(c, c.row->name, cur);
    }
    if (rc || t->nfactors < 1) return rc;
    if (cell < 0 || cell >= t->ncells) return RC_LIMIT;
    const int* lis = t->cells + (int64_t)cell * t->nfactors;

    // Level line.
    if (c.ms->compare) {
        int pos;
        char* buf = fresh(c, &pos);
        rc = fv_vs_tuple_text(t, cell, buf, c.cap, &pos);
        if (!rc) rc = add(c, c.row->level, buf);
        if (rc || pos < c.width - 1) return rc;
        // Pieces: "(" levels ")" "vs" "(" references ")".
        std::string cur;
        const bool paren = t->nfactors > 1;
        for (int side = 0; side < 2 && !rc; side++) {
            if (side) {
                if (2 * (int)cur.size() + 4 <= c.width) {
                    cur += " vs ";
                } else {
                    rc = add(c, c.row->level, cur);
                    if (!rc) rc = add(c, c.row->level, "vs");
                    cur.clear();
                }
            }
            if (paren) cur += "(";
            const size_t open = cur.size();
            for (int j = 0; j < t->nfactors && !rc; j++) {
                const stripe_fterm* f = t->factors[j];
                int v = f->levels[lis[j]];
                if (side && f->refs && f->refs[lis[j]] >= 0) v = f->refs[lis[j]];
                const std::string item = aligned(v, fv_level_width(f));
                const bool fresh = cur.size() == open;
                if (!fresh && (int)(cur.size() + 1 + item.size()) > c.width) {
                    rc = add(c, c.row->level, cur);
                    cur = item;
                } else {
                    cur += (fresh ? "" : " ") + item;
                }
            }
            if (paren) cur += ")";
        }
        if (!rc && !cur.empty()) rc = add(c, c.row->level, cur);
        return rc;
    }
    bool any_contrast = false;
    for (int j = 0; j < t->nfactors; j++)
        if (t->factors[j]->contrast) any_contrast = true;
    std::vector<std::string> lv;
    bool sep_met = false;
    for (int j = 0; j < t->nfactors; j++) {
        const stripe_fterm* f = t->factors[j];
        const int li = lis[j];
        if (li < 0 || li >= f->nlevels) return RC_LIMIT;
        if (!coding || sep_met) {
            lv.push_back(aligned(f->levels[li], coding ? fv_level_width(f) : fv_level_width_plain(f)));
        } else {
            int pos;
            char* buf = fresh(c, &pos);
            const int joint = c.ms->joint && !f->contrast && any_contrast;
            rc = fv_contrast_label(f, li, fv_vs_width(f), buf, c.cap, &pos, fv_level_width(f), joint);
            if (rc) return rc;
            lv.push_back(buf);
        }
        if (t->seps && t->seps[j]) sep_met = true;
    }
    std::string whole;
    for (size_t k = 0; k < lv.size(); k++) whole += (k ? " " : "") + lv[k];
    rc = add(c, c.row->level, whole);
    if (rc || (int)whole.size() < c.width - 1) return rc;
    return pack_items(c, lv, coding);
}

// ---- equation-form (sem) builder ----

// A factor term of one or two levels made for a row of the equation forms.
struct made_fterm {
    stripe_fterm f;       // the term
    int32_t levels[2];    // its levels
    int32_t refs[2];      // no references
    double means[2];      // unused statistics
    double sumw[2];       // unused statistics
};

int sem_builder(const row_ctx& c0, matrix_stripe* s, int i, int first)
{
    const stripe_element* e = s->slots[i].el;
    stripe_spec own;
    int rc = stripe_get_spec(&own, i, s);
    if (rc) return rc;
    char eqtext[STRIPE_EQ_BYTES];
    snprintf(eqtext, sizeof eqtext, "%s", e->eq ? e->eq->name : "");
    stripe_spec body;
    stripe_spec_init(&body);
    int ok = 0, special = STRIPE_SPECIAL_NONE;
    if (eqtext[0]) {
        rc = stripe_text_special(nullptr, &body, &ok, &special, eqtext);
        if (rc) return rc;
    }
    const stripe_term* t = e->term;
    const stripe_term* prev = i > first ? s->slots[i - 1].el->term : nullptr;

    // The name and operator the row shows, and whether that part is an
    // empty cell.
    const char* name = nullptr;
    const char* op = "";
    bool empty_part = false;
    bool factor_row = t && t->kind == STRIPE_FACTOR;
    if (special == STRIPE_SPECIAL_NONE) {
        if (t && t->kind == STRIPE_FACTOR) {
            name = "_cons";
        } else if (t && t->kind == STRIPE_INTERACTION && own.nfactors == 1 && own.nvars == 1) {
            name = own.vars[0].name;
            op = own.vars[0].op;
            factor_row = true;
        } else {
            return SEM_ORDINARY;
        }
    } else {
        const int part = special == STRIPE_SPECIAL_MEAN || special == STRIPE_SPECIAL_VAR ? 0 : 1;
        if (body.nvars <= part) return SEM_ORDINARY;
        name = body.vars[part].name;
        op = body.vars[part].op;
        empty_part = body.var_empty[part] != 0;
    }

    row_ctx c = c0;
    if (!factor_row) {
        // A plain (or empty-cell) row of that name; value labels end here.
        stripe_pterm p{const_cast<char*>(op), const_cast<char*>(name), MISSING_DOT};
        stripe_term pt{empty_part ? STRIPE_EMPTY : STRIPE_PLAIN, &p};
        c.ms->label = 0;
        return plain_builder(c, &pt, nullptr, nullptr);
    }
    // A one-level factor of that name at the element's own level; a row that
    // continues the previous element's term shows the level as the second of
    // two, so that it starts no block.
    made_fterm m{};
    m.f.op = const_cast<char*>(op);
    m.f.name = const_cast<char*>(name);
    m.f.levels = m.levels;
    m.f.refs = m.refs;
    m.f.means = m.means;
    m.f.sumw = m.sumw;
    m.f.base = -1;
    m.f.contrast = own.nfactors > 0 ? own.contrast[0] : 0;
    m.refs[0] = m.refs[1] = own.nfactors > 0 ? own.refs[0] : -1;
    const int level = own.nfactors > 0 ? own.factors[0].level : 0;
    const bool continues = prev && prev == t;
    m.f.nlevels = continues ? 2 : 1;
    m.levels[0] = m.levels[1] = level;
    vlab_block* lab = nullptr;
    if (c.ms->label && own.nfactors > 0)
        lab = (vlab_block*)nobj_find_quiet(own.factors[0].name, NK_EST_VALUE_LABEL);
    c.width -= 2;
    c.ms->pending = 1;
    c.ms->pending_amount = 2;
    stripe_term ft{STRIPE_FACTOR, &m.f};
    return factor_builder(c, &ft, &m.f, continues ? 1 : 0, nullptr, false, lab);
}

}  // namespace

bool fv_term_compact_eligible(const stripe_term* t)
{
    if (!t || !t->detail) return false;
    if (t->kind == STRIPE_PLAIN) return !has_op(((const stripe_pterm*)t->detail)->op);
    if (t->kind != STRIPE_FACTOR) return false;
    const stripe_fterm* f = (const stripe_fterm*)t->detail;
    if (f->nlevels == 1) return f->levels[0] <= COMPACT_MAX_LEVEL;
    if (f->nlevels != 2 || has_op(f->op) || f->base == -1) return false;
    const int bi = level_index(f, f->base);
    if (bi < 0) return false;
    const int other = f->levels[1 - bi];
    return other <= COMPACT_MAX_LEVEL && f->sumw && f->sumw[bi] != 0;
}

int fv_row_label_new(fv_row_label* row)
{
    memset(row, 0, sizeof *row);
    row->name = strlist_new("name");
    row->op = row->name ? strlist_new("operator") : nullptr;
    row->level = row->op ? strlist_new("level") : nullptr;
    if (!row->level) {
        fv_row_label_free(row);
        return RC_NO_MEMORY;
    }
    row->coef = row->se = row->stdcoef = MISSING_DOT;
    return 0;
}

void fv_row_label_free(fv_row_label* row)
{
    strlist_free(row->name);
    strlist_free(row->op);
    strlist_free(row->level);
    row->name = row->op = row->level = nullptr;
}

int fv_row_label_compose(int i, ms_display_opts* ms, matrix_stripe* s, fv_row_label* row,
                         const est_display_opts* dopts, int first, char* scratch, int cap)
{
    if (!s || !row || !ms || i < 0 || i >= s->nel) return RC_LIMIT;
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    if (!scratch || cap < 2) return RC_LIMIT;
    const row_ctx c{row, ms, dopts, ms->width, scratch, cap};
    const stripe_term* prev = i > first ? s->slots[i - 1].el->term : nullptr;
    const stripe_term* next = i + 1 < s->nel ? s->slots[i + 1].el->term : nullptr;

    int rc = SEM_ORDINARY;
    if (ms->sem) rc = sem_builder(c, s, i, first);
    if (rc == SEM_ORDINARY) {
        switch (t->kind) {
        case STRIPE_PLAIN:
        case STRIPE_EMPTY:
            row->term_kind = t->kind == STRIPE_PLAIN ? FV_ROW_SIMPLE : FV_ROW_ETERM;
            rc = plain_builder(c, t, prev, next);
            row->omitted = e->omitted;
            break;
        case STRIPE_FACTOR: {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            row->term_kind = FV_ROW_FACTOR;
            const bool compact = dopts && ms->width >= 12 && dopts->baselevels == 0 &&
                                 fv_term_compact_eligible(t);
            const stripe_term* before = prev;
            if (compact) {
                int j = i;
                while (j > first && s->slots[j - 1].el->term == t) j--;
                before = j > first ? s->slots[j - 1].el->term : nullptr;
            }
            rc = factor_builder(c, t, f, e->level, before, compact, nullptr);
            if (!rc && e->omitted) {
                if (stripe_element_sumw(i, s) == 0) row->empty = 1;
                else if (f->levels[e->level] == f->base) row->base = 1;
                else row->omitted = 1;
            }
            break;
        }
        case STRIPE_INTERACTION: {
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            row->term_kind = it->product ? FV_ROW_PRODUCT : FV_ROW_INTERACTION;
            rc = interaction_builder(c, i, t, it, e->level, prev);
            if (!rc && e->omitted) {
                if (stripe_element_sumw(i, s) == 0) row->empty = 1;
                else if (stripe_element_is_base(s, i)) row->base = 1;
                else row->omitted = 1;
            }
            row->lower_order = s->state >= STRIPE_FINALIZED ? it->lower_order : 0;
            break;
        }
        default:
            rc = 0;
            break;
        }
    } else if (rc == 0) {
        row->omitted = e->omitted;
        row->term_kind = t->kind == STRIPE_INTERACTION
                             ? (((const stripe_iterm*)t->detail)->product ? FV_ROW_PRODUCT : FV_ROW_INTERACTION)
                             : t->kind;
    }
    if (!rc && g_break.pending) rc = g_break.pending;
    return rc;
}
