// Text import: field conversion and the conventions the text readers share.
#include "foreign/text/txt_field.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"

namespace {

// The block of the value label variable v names, for a numeric variable.
vlab_block* label_of_var(int v)
{
    // Skipped columns carry -1, so the range test must come before anything indexes the tables,
    // which are 0-based while v counts from 1.
    if (v <= 0 || v > ds_current->k) return nullptr;
    // Type codes up to ST_STR_MAX are strings, which take no value label here.
    if (ds_current->types[v - 1] <= ST_STR_MAX) return nullptr;
    const char* name = ds_current->vlnames[v - 1];
    return name[0] ? vlab_find(name) : nullptr;
}

// "'text' cannot be read as a number[ for name[obs]]" in bold, text class.
void note_unreadable(const char* text, int v, int64_t obs)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{bf:'");
    out_print_text(text);
    out_print_qmrk("' cannot be read as a number");
    if (obs > 0 && v > 0) {
        char cell[64];
        std::snprintf(cell, sizeof cell, " for %s[%lld]", ds_current->names[v - 1], (long long)obs);
        out_print_text(cell);
    }
    out_print_qmrk("}\n");
    out_msg_class = saved;
}

}  // namespace

int txt_labels_build(txt_vartab* t)
{
    // At least one entry is requested, so a list with n equal to 0 does not turn into a zero-size
    // allocation.
    t->labels = (vlab_block**)mem_alloc(sizeof(vlab_block*) * (size_t)(t->n > 0 ? t->n : 1));
    if (!t->labels) return rc_message(RC_OS_MEMORY);
    txt_labels_refresh(t);
    return 0;
}

void txt_labels_free(txt_vartab* t)
{
    if (t->labels) mem_free(t->labels);
    // The null pointer makes a second call harmless and turns a later txt_labels_refresh into a
    // no-op.
    t->labels = nullptr;
}

void txt_labels_refresh(txt_vartab* t)
{
    if (!t->labels) return;
    for (int i = 0; i < t->n; ++i) t->labels[i] = label_of_var(t->vars[i]);
}

// Tries the cheapest reading first: plain number, number behind a quote, existing label text, then
// a new label entry. Only the last step changes the dataset's labels.
int txt_field_value(char* text, txt_vartab* t, int pos, int automatic, int64_t obs, double* out)
{
    txt_trim_blanks(text);
    double x = MISSING_DOT;
    if (!str_to_double(text, &x, 1)) {
        *out = x;
        return 0;
    }
    const char* s = text[0] == '"' ? text + 1 : text;
    // A quoted number is a number too: "12" in a file reads as 12.
    if (s != text && !str_to_double(s, &x, 1)) {
        *out = x;
        return 0;
    }
    const int v = t->vars[pos];
    // Reset so that nothing a failed conversion left in x can pass for a result; from here a plain
    // "." means not found.
    x = MISSING_DOT;
    vlab_block* b = t->labels ? t->labels[pos] : nullptr;
    if (b) {
        double y;
        if (vlab_value_of_text(b, s, &y)) x = y;
    }
    if (!is_missing(x)) {
        *out = x;
        return 0;
    }
    if (b && x != MISSING_DOT) {  // a label text standing for an extended missing value
        *out = x;
        return 0;
    }
    // Empty text never becomes a label. The name is checked again because b is also null when the
    // variable names a label that has no block yet.
    if (automatic && v > 0 && s[0]) {
        const char* name = ds_current->vlnames[v - 1];
        if (name[0] && ds_current->types[v - 1] > ST_STR_MAX) {
            const int added = vlab_next_free(name, s);
            if (added != 0) x = added;
            // The whole table is looked up again, since other positions may share this label.
            txt_labels_refresh(t);
        }
    }
    if (is_missing(x)) {
        note_unreadable(s, v, obs);
        *out = MISSING_DOT;
        return -1;
    }
    *out = x;
    return 0;
}

void txt_trim_blanks(char* text)
{
    char* p = text;
    while (*p == ' ') ++p;
    size_t n = std::strlen(p);
    while (n > 0 && p[n - 1] == ' ') --n;
    // The ranges can overlap, hence memmove. For "  ab " p skips 2 blanks, n drops from 3 to 2,
    // and "ab" remains; text of blanks only becomes empty.
    std::memmove(text, p, n);
    text[n] = '\0';
}

void txt_file_name(const char* given, const char* ext, char* out, size_t size)
{
    std::snprintf(out, size, "%s", given[0] == '"' ? given + 1 : given);
    path_add_ext(out, size, ext);
}

int txt_require_empty(int clear, ds_reload* held)
{
    return ds_reload_require_empty(held, clear != 0);
}

void txt_note_obs_read(int64_t n)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_printf("(%lld observations read)\n", (long long)n);
    out_msg_class = saved;
}

void txt_widen_label_formats()
{
    fmt_adjust_label_formats(1, ds_current->k);
}
