// Label lines of stripe listings: every element shown as a few short lines
// (its equation, its operator part, its name) for narrow columns, and the
// header lines of equation forms such as cov(x,y).
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"

namespace {

// Appends whole lines to a list; a line longer than the work buffer is 1000.
struct line_out {
    strlist* list;  // destination
    int cap;        // bytes of one line with its NUL
    int add(const std::string& line) const
    {
        if ((int)line.size() + 1 > cap) return RC_LIMIT;
        return strlist_add(list, line.c_str()) ? RC_NO_MEMORY : 0;
    }
};

std::string shorten(const char* name, int width)
{
    char b[STRIPE_EQ_BYTES + 2];
    return fv_label_shorten(name ? name : "", width, b, (int)sizeof b);
}

const char* str(const char* s) { return s ? s : ""; }

// The operator part of one factor level: contrast letters (when asked),
// level, "b" for the base level or "o" for an omitted element, "vs" and the
// reference, then the time-series operator text.
std::string factor_op_part(const stripe_fterm* f, int li, int omitted, bool letters)
{
    char b[64];
    std::string t = letters ? fv_contrast_letters(f->contrast) : "";
    snprintf(b, sizeof b, "%d", f->levels[li]);
    t += b;
    if (f->base >= 0 && f->levels[li] == f->base)
        t += "b";
    else if (omitted)
        t += "o";
    const int ref = f->refs ? f->refs[li] : -1;
    if (ref >= 0) {
        snprintf(b, sizeof b, "vs%d", ref);
        t += b;
    }
    return t + str(f->op);
}

// An operator part cut into lines of width characters, the rest ended by
// "."; nothing for an empty part.
int op_pieces(const line_out& o, std::string part, int width)
{
    if (part.empty()) return 0;
    int rc = 0;
    while (width > 0 && (int)part.size() >= width && !rc) {
        rc = o.add(part.substr(0, (size_t)width));
        part.erase(0, (size_t)width);
    }
    return rc ? rc : o.add(part + ".");
}

bool blank_only(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// One part of an interaction (or of a header form): lead (a prefix or an
// indent) and the operator part, cut into pieces of width; then "." and the
// name on the same line when they fit, or the name shortened to the room
// left when at least 5 characters remain, or else the rest on its own line
// and the name alone. after (a separator, ")") ends the part's last line.
int emit_part(const line_out& o, int width, const std::string& lead, const std::string& opart,
              const char* name, const std::string& after, const std::string& indent)
{
    std::string cur = lead + opart;
    int rc = 0;
    if (!opart.empty()) {
        while (width > 0 && (int)cur.size() >= width && !rc) {
            rc = o.add(cur.substr(0, (size_t)width));
            cur.erase(0, (size_t)width);
        }
        if (rc) return rc;
        cur += ".";
    }
    const int len = (int)strlen(str(name));
    if ((int)cur.size() + len <= width) return o.add(cur + str(name) + after);
    const int room = width - (int)cur.size();
    if (room >= FV_LABEL_MIN_ROOM) return o.add(cur + shorten(name, room) + after);
    if (!blank_only(cur)) rc = o.add(cur);
    const int w = width - (int)indent.size();
    return rc ? rc : o.add(indent + shorten(name, w > 0 ? w : width) + after);
}

// The separator written after factor j of an interaction: its own separator
// until a non-zero one has been used, afterwards (and for 0) the default.
char next_sep(const stripe_iterm* t, int j, bool* used)
{
    const char dflt = t->product ? '*' : '#';
    const uint8_t sep = t->seps ? t->seps[j] : 0;
    if (sep && !*used) {
        *used = true;
        return (char)sep;
    }
    return dflt;
}

// Step 4: the pieces of an interaction element.
int interaction_pieces(const line_out& o, int width, const stripe_iterm* t, int cell, int omitted)
{
    const std::string dflt(1, t->product ? '*' : '#');
    bool used = false;
    int rc = 0;
    for (int j = 0; j < t->nfactors && !rc; j++) {
        const stripe_fterm* f = t->factors[j];
        const int li = t->cells[(int64_t)cell * t->nfactors + j];
        if (li < 0 || li >= f->nlevels) return RC_LIMIT;
        const bool more = j + 1 < t->nfactors || t->nvars > 0;
        const std::string sep = more ? std::string(1, next_sep(t, j, &used)) : "";
        rc = emit_part(o, width, "", factor_op_part(f, li, omitted, true), f->name, sep, "");
    }
    for (int j = 0; j < t->nvars && !rc; j++) {
        const stripe_pterm* p = t->vars[j];
        std::string part;
        if (!t->empty[j]) part = omitted ? "co" : "c";
        part += str(p->op);
        if (t->empty[j]) part += "e";
        rc = emit_part(o, width, "", part, p->name, j + 1 < t->nvars ? dflt : "", "");
    }
    return rc;
}

// The piecewise term lines of element i.
int piecewise_lines(const line_out& o, int width, matrix_stripe* s, int i)
{
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    switch (t->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        int rc = op_pieces(o, std::string(e->omitted ? "o" : "") + str(p->op), width);
        if (rc) return rc;
        if (t->kind == STRIPE_PLAIN) return o.add(shorten(p->name, width));
        const std::string whole = std::string("e.") + str(p->name);
        if ((int)whole.size() <= width) return o.add(whole);
        if (width - 2 >= FV_LABEL_MIN_ROOM) return o.add("e." + shorten(p->name, width - 2));
        return o.add(shorten(whole.c_str(), width));
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        if (e->level < 0 || e->level >= f->nlevels) return RC_LIMIT;
        int rc = op_pieces(o, factor_op_part(f, e->level, e->omitted, true), width);
        return rc ? rc : o.add(shorten(f->name, width));
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        if (it->nfactors > 0 && (e->level < 0 || e->level >= it->ncells)) return RC_LIMIT;
        return interaction_pieces(o, width, it, e->level, e->omitted);
    }
    default:
        return 0;
    }
}

// The full form of element i: the element text when it is shorter than the
// limit, else the operator part rebuilt with the name shortened to the room
// left, else the piecewise lines.
int full_lines(const line_out& o, int width, int limit, char* scratch, int cap, matrix_stripe* s,
               int i)
{
    if (stripe_element_text(s, i, 0, 1, cap, 1, 0, scratch) == 0 && (int)strlen(scratch) < limit)
        return o.add(scratch);
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    if (!t || !t->detail || t->kind == STRIPE_INTERACTION) return piecewise_lines(o, width, s, i);
    std::string pre;
    const char* name = nullptr;
    if (t->kind == STRIPE_FACTOR) {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        if (e->level < 0 || e->level >= f->nlevels) return RC_LIMIT;
        char b[64];
        const int ref = f->refs ? f->refs[e->level] : -1;
        if (ref >= 0)
            snprintf(b, sizeof b, "%s%dvs%d", fv_contrast_letters(f->contrast), f->levels[e->level], ref);
        else
            snprintf(b, sizeof b, "%s%d", fv_contrast_letters(f->contrast), f->levels[e->level]);
        pre = b;
        if (f->base >= 0 && f->levels[e->level] == f->base)
            pre += "b";
        else if (e->omitted)
            pre += "o";
        pre += std::string(str(f->op)) + ".";
        name = f->name;
    } else {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        pre = std::string(e->omitted ? "o" : "") + str(p->op);
        if (t->kind == STRIPE_EMPTY)
            pre += "e.";
        else if (!pre.empty())
            pre += ".";
        name = p->name;
    }
    const int room = limit - 1 - (int)pre.size();
    if (room < FV_LABEL_MIN_ROOM) return piecewise_lines(o, width, s, i);
    return o.add(pre + shorten(name, room));
}

}  // namespace

int stripe_element_label_lines(int width, char* scratch, int cap, matrix_stripe* s, int i, int full,
                               int fit, int colon, strlist* list)
{
    if (!s || !list || i < 0 || i >= s->nel) return RC_LIMIT;
    const line_out o{list, cap};
    // The equation line, even when empty.
    const stripe_element* e = s->slots[i].el;
    const char* eq = e->eq ? e->eq->name : "";
    const int eqw = (full ? width + FV_LABEL_WIDE : width) - (colon ? 1 : 0);
    std::string line = (int)strlen(eq) >= eqw ? shorten(eq, eqw) : std::string(eq);
    if (colon && eq[0]) line += ":";
    int rc = o.add(line);
    if (!rc) {
        if (full)
            rc = full_lines(o, width, fit ? width : width + FV_LABEL_WIDE, scratch, cap, s, i);
        else
            rc = piecewise_lines(o, width, s, i);
    }
    if (!rc && g_break.pending) rc = g_break.pending;
    return rc;
}

void stripe_label_lines_free(strlist** lines, int n)
{
    if (!lines) return;
    for (int i = 0; i < n; i++) strlist_free(lines[i]);
    nobj_free(lines);
}

strlist** stripe_label_lines(matrix_stripe* s, int width, int full, int fit, int colon)
{
    if (!s) return nullptr;
    const char* name = stripe_name(s);
    const int n = s->nel;
    strlist** lines = (strlist**)nobj_create(name, NK_STRLIST, n,
                                             (int)sizeof(strlist*) * (n > 0 ? n : 1));
    if (!lines) return nullptr;
    memset(lines, 0, sizeof(strlist*) * (size_t)(n > 0 ? n : 1));
    const int cap = fv_label_line_bytes();
    char* scratch = (char*)mem_alloc((size_t)cap);
    int rc = scratch ? 0 : RC_NO_MEMORY;
    for (int i = 0; i < n && !rc; i++) {
        lines[i] = strlist_new(name);
        rc = lines[i] ? stripe_element_label_lines(width, scratch, cap, s, i, full, fit, colon, lines[i])
                      : RC_NO_MEMORY;
    }
    if (scratch) mem_free(scratch);
    if (rc) {
        stripe_label_lines_free(lines, n);
        return nullptr;
    }
    return lines;
}

int stripe_spec_label_lines(strlist* list, int width, int prefix, const stripe_spec* spec, int corr,
                            char* scratch, int cap)
{
    if (!list || !spec) return 0;
    const line_out o{list, cap};
    const bool single = spec->kind == STRIPE_PLAIN || spec->kind == STRIPE_EMPTY;
    const int nf = spec->kind == STRIPE_FACTOR ? (spec->nfactors > 0 ? 1 : 0)
                   : single                    ? 0
                                               : spec->nfactors;
    const bool use = prefix && nf == 0 && spec->nvars <= 2;
    const std::string pre = !use ? "" : (single || spec->nvars == 1) ? "var(" : corr ? "corr(" : "cov(";
    const std::string indent(pre.size(), ' ');
    const std::string close = use ? ")" : "";

    // The whole form on one line when it is shorter than width.
    if (stripe_spec_text(spec, 0, scratch, nullptr, cap, 1) == 0) {
        std::string t = pre + scratch;
        if (use) {
            const size_t star = t.find('*', pre.size());
            if (star != std::string::npos) t[star] = ',';
        }
        t += close;
        if ((int)t.size() < width) return o.add(t);
    }

    if (single) {
        if (spec->nvars < 1) return 0;
        const stripe_part& v = spec->vars[0];
        const bool empty = spec->kind == STRIPE_EMPTY;
        const std::string opart = std::string(spec->omitted ? "o" : "") + v.op;
        const std::string head = pre + opart + (empty ? "e." : opart.empty() ? "" : ".");
        const int room = width - 1 - (int)head.size() - (int)close.size();
        if (room >= FV_LABEL_MIN_ROOM) return o.add(head + shorten(v.name, room) + close);
        std::string cut = pre + opart;
        int rc = 0;
        while (width > 0 && (int)cut.size() >= width && !rc) {
            rc = o.add(cut.substr(0, (size_t)width));
            cut.erase(0, (size_t)width);
        }
        if (!rc && !opart.empty()) rc = o.add(cut + ".");
        if (rc) return rc;
        const std::string e = empty ? "e." : "";
        const int w = width - (int)indent.size() - (int)e.size() - (int)close.size();
        return o.add(indent + e + shorten(v.name, w > 0 ? w : 1) + close);
    }

    // Factor parts, then continuous parts.
    const char join = use ? ',' : spec->kind == STRIPE_PRODUCT ? '*' : '#';
    const int total = nf + spec->nvars;
    int rc = 0;
    for (int k = 0; k < total && !rc; k++) {
        const std::string lead = k == 0 ? pre : indent;
        const std::string after = k + 1 < total ? std::string(1, join) : close;
        std::string opart;
        const char* name;
        if (k < nf) {
            const stripe_part& p = spec->factors[k];
            char b[32];
            snprintf(b, sizeof b, "%d", p.level);
            opart = b;
            if (spec->base[k])
                opart += "b";
            else if (spec->omitted || spec->factor_omitted[k])
                opart += "o";
            opart += p.op;
            name = p.name;
        } else {
            const int j = k - nf;
            const stripe_part& v = spec->vars[j];
            const bool omitted = spec->omitted || spec->var_omitted[j];
            if (spec->var_empty[j])
                opart = std::string(v.op) + "e";
            else if (spec->kind == STRIPE_PRODUCT)
                opart = std::string(omitted ? "o" : "") + v.op;
            else
                opart = std::string(omitted ? "co" : "c") + v.op;
            name = v.name;
        }
        if (spec->kind == STRIPE_FACTOR) {
            const std::string whole = opart + "." + name;
            if ((int)whole.size() < width) return o.add(whole);
        }
        rc = emit_part(o, width, lead, opart, name, after, indent);
    }
    return rc;
}
