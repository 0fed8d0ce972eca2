// Level and contrast texts of factor terms, the widths that line them up in
// a column, and the small text helpers the label builders share.
#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/base/scratch.h"
#include "kernel/data/var_abbrev.h"

namespace {

// Polynomial labels of the degrees 1 to 9.
const char* const k_poly_names[] = {"(linear)", "(quadratic)", "(cubic)",  "(quartic)", "(quintic)",
                                    "(sextic)", "(septic)",    "(octic)", "(nonic)"};
// "(degree " is 8 characters and ")" is one more, so "(degree 12)" takes 9 + 2 = 11.
enum { POLY_NAMED = 9, DEGREE_FIXED = 9 };  // fixed characters of "(degree %d)"

// The range test needs the polynomial codes to stay adjacent, with FV_CON_P lowest and FV_CON_QW
// highest.
bool is_poly(int code) { return code >= FV_CON_P && code <= FV_CON_QW; }

// Width of a number: its decimal length, 1 for anything at most 9.
int digits(int v)
{
    if (v <= 9) return 1;
    char b[16];
    return snprintf(b, sizeof b, "%d", v);
}

// A null refs array and a negative entry both mean no reference, so callers test for >= 0 before
// using the result.
int ref_of(const stripe_fterm* f, int li) { return f->refs ? f->refs[li] : -1; }

int max_level(const stripe_fterm* f)
{
    int m = 0;
    for (int i = 0; i < f->nlevels; i++)
        if (f->levels[i] > m) m = f->levels[i];
    return m;
}

// A number right-aligned to width.
int put_aligned(char* buf, int cap, int* pos, int v, int width)
{
    char b[32];
    // The width is a minimum: a number with more digits is printed whole and pushes the column
    // out.
    snprintf(b, sizeof b, "%*d", width, v);
    return fv_label_put(buf, cap, pos, b);
}

}  // namespace

int fv_label_put(char* buf, int cap, int* pos, const char* text)
{
    const int n = (int)strlen(text);
    // Testing before the copy leaves buffer and *pos untouched on failure. With cap 8 and *pos 3,
    // "abcd" just fits (3 + 4 + 1); five characters do not.
    if (*pos + n + 1 > cap) return RC_LIMIT;
    memcpy(buf + *pos, text, (size_t)n + 1);
    *pos += n;
    return 0;
}

int fv_label_blanks(char* buf, int cap, int* pos, int n)
{
    if (n <= 0) return 0;
    if (*pos + n + 1 > cap) return RC_LIMIT;
    memset(buf + *pos, ' ', (size_t)n);
    *pos += n;
    // memset writes no NUL, so the text is closed here to stay a valid string if a later append
    // fails.
    buf[*pos] = '\0';
    return 0;
}

const char* fv_label_shorten(const char* name, int width, char* out, int out_size)
{
    const int len = (int)strlen(name);
    if (width < 1) width = 1;
    if (len <= width) {
        snprintf(out, (size_t)out_size, "%s", name);
    } else if (width >= FV_LABEL_MIN_ROOM && width <= STRIPE_NAME_BYTES - 1) {
        snprintf(out, (size_t)out_size, "%s", var_name_abbrev(name, width));
        if ((int)strlen(out) > width) out[width] = '\0';
    } else if (width > STRIPE_NAME_BYTES - 1) {
        // Longer than any variable name (equation names): prefix and tilde.
        snprintf(out, (size_t)out_size, "%.*s~", width - 1, name);
    } else {
        // Widths 1 to 4 leave no room for a useful abbreviation, so the cut shows no tilde:
        // "weight" at width 3 gives "wei".
        snprintf(out, (size_t)out_size, "%.*s", width, name);
    }
    return out;
}

int fv_label_line_bytes()
{
    mem_macro_limit();  // lays the scratch limits out on first use
    return g_scratch.line_limit;
}

const char* fv_poly_label(int level, char* out)
{
    // Level 0 and negative levels must take the other branch too, since level - 1 indexes the name
    // table.
    if (level >= 1 && level <= POLY_NAMED)
        snprintf(out, 32, "%s", k_poly_names[level - 1]);
    else
        snprintf(out, 32, "(degree %d)", level);
    return out;
}

int fv_level_width_plain(const stripe_fterm* f)
{
    if (!f || f->nlevels < 1) return 1;
    return digits(max_level(f));
}

// Polynomial contrasts are measured by their label text: levels 1, 2 and 3 give 8, 11 and 7
// characters, so the width is 11.
int fv_level_width(const stripe_fterm* f)
{
    if (!f || f->nlevels < 1) return 1;
    if (!is_poly(f->contrast)) return fv_level_width_plain(f);
    int w = 1;
    char b[32];
    for (int i = 0; i < f->nlevels; i++) {
        const int n = (int)strlen(fv_poly_label(f->levels[i], b));
        if (n > w) w = n;
    }
    const int m = max_level(f);
    if (m > POLY_NAMED && digits(m) + DEGREE_FIXED > w) w = digits(m) + DEGREE_FIXED;
    return w;
}

int fv_vs_width(const stripe_fterm* f)
{
    if (!f || f->nlevels < 1 || is_poly(f->contrast)) return 1;
    int m = 0;
    for (int i = 0; i < f->nlevels; i++) {
        const int r = ref_of(f, i);
        // A level without a reference counts with its own number, because "(1 vs >1)" prints the
        // level itself in the reference column.
        const int v = r >= 0 ? r : f->levels[i];
        if (i == 0 || v > m) m = v;
    }
    return digits(m);
}

int fv_vs_pair_text(const stripe_fterm* f, int li, char* buf, int cap, int* pos)
{
    // An index out of range appends nothing and still returns 0, so the caller cannot tell it from
    // success.
    if (!f || li < 0 || li >= f->nlevels) return 0;
    const int w = fv_level_width(f);
    const int r = ref_of(f, li);
    int rc = put_aligned(buf, cap, pos, f->levels[li], w);
    if (!rc) rc = fv_label_put(buf, cap, pos, " vs ");
    // Without a reference the level is repeated on the right. With levels 1, 2, 10 and reference
    // 1, level 2 reads " 2 vs  1".
    if (!rc) rc = put_aligned(buf, cap, pos, r >= 0 ? r : f->levels[li], w);
    return rc;
}

int fv_vs_tuple_text(const stripe_iterm* t, int cell, char* buf, int cap, int* pos)
{
    if (!t || t->nfactors < 1 || cell < 0 || cell >= t->ncells) return 0;
    const int n = t->nfactors;
    // Cells are stored as rows of n level indexes; with two factors, cell 3 starts at entry 6. The
    // cast makes the product 64-bit, so large tables do not overflow int.
    const int* lis = t->cells + (int64_t)cell * n;
    int rc = n > 1 ? fv_label_put(buf, cap, pos, "(") : 0;
    // Side 0 writes the levels of the cell, side 1 their references.
    for (int side = 0; side < 2 && !rc; side++) {
        if (side) rc = fv_label_put(buf, cap, pos, n > 1 ? ") vs (" : " vs ");
        for (int j = 0; j < n && !rc; j++) {
            const stripe_fterm* f = t->factors[j];
            const int li = lis[j];
            // Text already appended stays in the buffer here, with *pos moved past it.
            if (li < 0 || li >= f->nlevels) return RC_LIMIT;
            int v = f->levels[li];
            // A factor without a reference keeps its level on both sides, as the 3 in "(1 3) vs (2
            // 3)".
            if (side && ref_of(f, li) >= 0) v = ref_of(f, li);
            if (j) rc = fv_label_put(buf, cap, pos, " ");
            if (!rc) rc = put_aligned(buf, cap, pos, v, fv_level_width(f));
        }
    }
    if (!rc && n > 1) rc = fv_label_put(buf, cap, pos, ")");
    return rc;
}

int fv_contrast_label(const stripe_fterm* f, int li, int ref_width, char* buf, int cap, int* pos,
                      int level_width, int joint)
{
    if (!f || li < 0 || li >= f->nlevels) return 0;
    const int level = f->levels[li];
    const int ref = ref_of(f, li);
    char a[16], b[32], label[96];
    snprintf(a, sizeof a, "%d", level);
    if (ref_width < 1) ref_width = 1;
    // With no reference b holds "-1", so it may be used only after a ref >= 0 test, as ref_or
    // does.
    snprintf(b, sizeof b, "%*d", ref_width, ref);
    // B, or the word that stands for a missing reference.
    auto ref_or = [&](const char* word) { return ref >= 0 ? b : word; };
    label[0] = '\0';
    const int code = f->contrast;
    switch (code) {
    case FV_CON_NONE:
        if (joint)
            snprintf(label, sizeof label, "(joint)");
        else
            snprintf(label, sizeof label, "(%s vs %s)", a, ref_or("base"));
        break;
    case FV_CON_A: snprintf(label, sizeof label, "(%s vs %s)", a, ref_or("next")); break;
    case FV_CON_AR: snprintf(label, sizeof label, "(%s vs %s)", a, ref_or("prev")); break;
    case FV_CON_G:
    case FV_CON_GW: snprintf(label, sizeof label, "(%s vs mean)", a); break;
    case FV_CON_H:
    case FV_CON_HW:
    case FV_CON_J:
    case FV_CON_JW:
        if (ref >= 0) {
            // The second blank stands where the other branch puts its mark, so "(2 vs  1)" and "(1
            // vs >1)" line up.
            snprintf(label, sizeof label, "(%s vs  %s)", a, b);
        } else {
            // The comparison relies on both H codes being numbered below both J codes.
            const char mark = code <= FV_CON_HW ? '>' : '<';
            snprintf(label, sizeof label, "(%s vs %c%*d)", a, mark, ref_width, level);
        }
        break;
    case FV_CON_P:
    case FV_CON_PW:
    case FV_CON_Q:
    case FV_CON_QW: fv_poly_label(level, label); break;
    case FV_CON_R: snprintf(label, sizeof label, "(%s vs %s)", a, ref_or("base")); break;
    case FV_CON_U: snprintf(label, sizeof label, "(%s)", a); break;
    // An unknown contrast code appends nothing, not even the padding, and counts as success.
    default: return 0;
    }
    // Polynomial labels are right-aligned as a whole; the others are padded by the digits of their
    // level. At level_width 2, " (2 vs 1)" lines up with "(10 vs 1)". A negative pad adds no
    // blanks.
    const int pad = is_poly(code) ? level_width - (int)strlen(label) : level_width - (int)strlen(a);
    int rc = fv_label_blanks(buf, cap, pos, pad);
    if (!rc) rc = fv_label_put(buf, cap, pos, label);
    return rc;
}
