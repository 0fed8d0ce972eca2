// The variable table of the current dataset.

#include "kernel/data/vartab.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

// Keeps the variable table of the dataset in memory: it looks names up, adds, moves and retypes
// columns, stores labels and reports each kind of change to the change marks and to
// ds_change_counter. Variables are numbered from 1, and the lookups that can fail with a code
// return it negated, while var_add and var_recast return it positive. Retyping is built from the
// other operations: var_add appends a column, the values are copied, the old column is dropped and
// var_move brings the new one to its place. That relies on var_unchecked, which lets two columns
// share a name for a while.
int32_t ds_change_counter = 0;
uint8_t var_temp_added = 0;
uint8_t var_unchecked = 0;

namespace {

enum { PH_ALREADY_DEFINED = 42, PH_AMBIGUOUS = 43 };
// The counter wraps to 1 and not to 0, because ds_note_vars_added reads 0 as no counted change so
// far. From 32766 the next change gives 1.
constexpr int kChangeWrap = 32767;
constexpr int kVersionUnderscoreRule = 1110;

// "str" followed by a digit 1-9 and only digits after it.
bool is_str_number(const char* name)
{
    // A bare "str" fails here because its terminator is below '1', so the loop never starts past
    // the end. "str10" matches; "str0" and "str1a" do not.
    if (strncmp(name, "str", 3) != 0 || name[3] < '1' || name[3] > '9') return false;
    for (const char* p = name + 4; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

int invalid_varname(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_print_text(name);
    out_print_text(" ");
    return rc_invalid("varname");
}

// Applies the move rule of var_move to one variable number.
int32_t moved_number(int32_t e, int from, int to)
{
    // Moving 5 to 2 turns 5 into 2 and shifts 2, 3, 4 to 3, 4, 5; moving 2 to 5 turns 2 into 5 and
    // shifts 3, 4, 5 to 2, 3, 4. Numbers outside the range stay.
    if (e == from) return to;
    if (from > to && e >= to && e < from) return e + 1;
    if (from < to && e > from && e <= to) return e - 1;
    return e;
}

}  // namespace

// Mode 0 wants a new name and fails with 110 if it exists; mode 1 wants an existing one and,
// unless no_abbrev is set, takes a unique leading part of it. Adding 10 accepts both outcomes: an
// existing variable gives its number, an unused name gives k + 1.
int var_lookup(const char* name, int mode, int no_abbrev, const char (*names)[33], int k)
{
    if (name_check(name, 1)) return -RC_SYNTAX;
    bool new_ok = mode >= 10;
    if (new_ok) mode -= 10;
    // An empty table is settled before names is read, since var_lookup_cur passes a null table
    // when there is no dataset.
    if (k == 0) {
        if (!new_ok && mode == 1) return -rc_message(RC_NOT_FOUND);
        return 1;
    }
    size_t len = strlen(name);
    int abbrev = 0;
    bool ambiguous = false;
    // Ambiguity is judged only after the loop, so that an exact name wins over abbreviations met
    // earlier: with price2, price3 and price in the table, "price" gives 3.
    for (int v = 1; v <= k; v++) {
        if (strcmp(names[v - 1], name) == 0) {
            if (mode == 0 && !new_ok) return -rc_phrase_message(name, PH_ALREADY_DEFINED, 110);
            return v;
        }
        if (mode == 1 && !no_abbrev && strncmp(names[v - 1], name, len) == 0) {
            if (abbrev == 0) abbrev = v;
            else ambiguous = true;
        }
    }
    if (mode == 0) return k + 1;
    if (ambiguous) return -rc_phrase_message(name, PH_AMBIGUOUS, RC_NOT_FOUND);
    if (abbrev) return abbrev;
    if (new_ok) return k + 1;
    return -rc_variable_not_found(name);
}

int var_lookup_cur(int no_abbrev, const char* name, int mode)
{
    dataset* ds = ds_current;
    return var_lookup(name, mode, no_abbrev, ds ? ds->names : nullptr, ds ? ds->k : 0);
}

// Silent and exact, unlike the overload above: an absent name gives one more than the number of
// variables, not an error code.
int var_lookup_cur(const char* name)
{
    int v = var_find_exact(name);
    return v ? v : ds_nvars() + 1;
}

char* var_default_format(int type, char* buf)
{
    if (type >= 1 && type <= ST_STR_MAX) {
        // A string type is its own width, shown in at least 9 columns: type 5 gives %9s, type 20
        // gives %20s.
        snprintf(buf, DS_FMT_BYTES, "%%%ds", type < 9 ? 9 : type);
        return buf;
    }
    const char* f = "%10.0g";
    switch (ds_type_from_old(type)) {
    case ST_BYTE: case ST_INT: f = "%8.0g"; break;
    case ST_LONG: f = "%12.0g"; break;
    case ST_FLOAT: f = "%9.0g"; break;
    default: break;
    }
    snprintf(buf, DS_FMT_BYTES, "%s", f);
    return buf;
}

int var_add(const char* name, int type)
{
    dataset* ds = ds_current;
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    // Checked even when var_unchecked is set, because a name cell has 33 bytes including the
    // terminator.
    if (strlen(name) > 32) return invalid_varname(name);
    // Unchecked callers need duplicates: recast adds a second column under the same name, and
    // tsop_make_vars may add several called "_delete".
    if (!var_unchecked) {
        int r = var_lookup(name, 0, !g_set.varabbrev, ds->names, ds->k);
        if (r < 0) return -r;
        if (name_reserved_rc(name) || strcmp(name, "_cons") == 0) return invalid_varname(name);
        if (is_str_number(name)) {
            out_msg_class = OUT_ERROR;
            out_print_text(name);
            out_print_text(" invalid variable name\n");
            return RC_SYNTAX;
        }
    }
    int rc = ds_add_var(ds, name, type, nullptr);
    if (rc) return rc;
    if (!var_unchecked && name[0] == '_' && name[1] == '_') var_temp_added = 1;
    int v = ds->k;
    // Labels are found by name, so this also removes one already held under the same name.
    var_label_set(v, "");
    var_default_format(ds->types[v - 1], ds->formats[v - 1]);
    return 0;
}

int var_find_exact(const char* name)
{
    dataset* ds = ds_current;
    if (!ds || !ds->names) return 0;
    for (int v = 0; v < ds->k; v++)
        if (strcmp(ds->names[v], name) == 0) return v + 1;
    return 0;
}

int var_esample_index()
{
    dataset* ds = ds_current;
    if (!ds) return 0;
    for (int v = ds->k; v >= 1; v--)
        if (strcmp(ds->names[v - 1], "(e)") == 0) return v;
    return 0;
}

// Takes full names only, no abbreviations. With report 0 a missing variable gives the negative
// code without a message.
int var_index_or_error(const char* name, int report)
{
    int rc = name_check(name, report);
    if (rc) return -rc;
    if (ds_nvars() == 0) {
        if (report) rc_message(RC_NOT_FOUND);
        return -RC_NOT_FOUND;
    }
    int v = var_find_exact(name);
    if (v) return v;
    if (report) {
        out_msg_class = OUT_ERROR;
        out_print_text("variable ");
        rc_not_found(name);
    }
    return -RC_NOT_FOUND;
}

void var_move(int from, int to, int32_t* list, int nlist)
{
    dataset* ds = ds_current;
    if (!ds || from == to || from < 1 || to < 1 || from > ds->k || to > ds->k) return;
    const int lo = std::min(from, to), hi = std::max(from, to);
    const uint32_t start = ds->offsets[lo - 1];
    const uint32_t end = ds->offsets[hi - 1] + (uint32_t)var_type_width(ds->types[hi - 1]);
    const uint32_t mw = (uint32_t)var_type_width(ds->types[from - 1]);
    // The rotation point is the first byte that must come to the front. With widths 1, 4, 8 and
    // start 0, moving 3 to 1 rotates at 5, the start of the third column; moving 1 to 3 rotates at
    // 1, just past the first.
    const uint32_t mid = from > to ? ds->offsets[from - 1] - start : mw;

    for (uint32_t i = 0; i < ds->slots; i++) {
        // Offsets count from the start of the record, so the offset of variable 1 is taken off its
        // cell address.
        uint8_t* rec = ds_cell_addr(ds, i, 1) - ds->offsets[0];
        std::rotate(rec + start, rec + start + mid, rec + end);
    }
    // Table entries lo..hi: moving left brings `from` to the front of the
    // range, moving right sends it to the back.
    const int first = lo - 1, last = hi, middle = from > to ? from - 1 : lo;
    std::rotate(ds->types + first, ds->types + middle, ds->types + last);
    std::rotate((char*)(ds->names + first), (char*)(ds->names + middle), (char*)(ds->names + last));
    std::rotate((char*)(ds->formats + first), (char*)(ds->formats + middle),
                (char*)(ds->formats + last));
    std::rotate((char*)(ds->vlnames + first), (char*)(ds->vlnames + middle),
                (char*)(ds->vlnames + last));
    // Needs the types already rotated. The range keeps its total width, so columns after hi keep
    // their offsets.
    uint32_t off = start;
    for (int v = lo - 1; v < hi; v++) {
        ds->offsets[v] = off;
        off += (uint32_t)var_type_width(ds->types[v]);
    }
    if (ds->is_current) chg_mark_vars(CHG_VARS_ORDER, lo, hi);
    // The list ends at 0. Renumbering its entries keeps the sort order on the same variables.
    for (uint32_t i = 0; ds->sortlist[i]; i++)
        ds->sortlist[i] = (uint16_t)moved_number(ds->sortlist[i], from, to);
    for (int i = 0; list && i < nlist; i++) list[i] = moved_number(list[i], from, to);
}

char* var_label_get_n(int v, char* buf, int size)
{
    if (size <= 0) return buf;
    buf[0] = '\0';
    dataset* ds = ds_current;
    if (!ds || v < 1 || v > ds->k) return buf;
    // The label hangs on the name and not on the number, which is why var_move has no labels to
    // carry along.
    const char* text = (const char*)nobj_find_quiet(ds->names[v - 1], NK_VAR_LABEL);
    if (text) {
        size_t n = strnlen(text, (size_t)size - 1);
        memcpy(buf, text, n);
        buf[n] = '\0';
    }
    return buf;
}

char* var_label_get(int v, char* buf)
{
    return var_label_get_n(v, buf, VAR_LABEL_MAX + 1);
}

// Null or empty text removes the label; longer text is cut at VAR_LABEL_MAX bytes. The old object
// goes first, since the new one is created under the same name and kind.
void var_label_set(int v, const char* text)
{
    dataset* ds = ds_current;
    if (!ds || v < 1 || v > ds->k) return;
    const char* name = ds->names[v - 1];
    void* old = nobj_find_quiet(name, NK_VAR_LABEL);
    // A new variable's empty label is no change.
    if (old || (text && *text)) chg_mark_vars(CHG_VAR_LABEL, v, v);
    nobj_free(old);
    if (text && *text) {
        size_t n = strnlen(text, VAR_LABEL_MAX);
        char* obj = (char*)nobj_create(name, NK_VAR_LABEL, (int)n + 1, (int)n + 1);
        if (obj) {
            memcpy(obj, text, n);
            obj[n] = '\0';
            nobj_head(obj)->tag1 = -1;
        }
    }
}

void ds_note_var_changed(int v)
{
    dataset* ds = ds_current;
    if (ds) ds_note_cells_changed(v, 1, ds->n);
}

void ds_note_cells_changed(int v, int64_t first, int64_t last)
{
    // Whatever was kept from the data's values no longer stands: a writer
    // outside a command (the Data Editor's paste) tells its change here only.
    chg_data_moved();
    dataset* ds = ds_current;
    if (!ds || v < 1 || v > ds->k) return;
    chg_mark_cells(v, v, first, last);
    const char* name = ds->names[v - 1];
    // From version 1110 on a name such as _x counts as a change of the data, before that it does
    // not; __x and (e) count in neither case.
    bool counts = kern_version >= kVersionUnderscoreRule
                      ? !(name[0] == '(' || (name[0] == '_' && name[1] == '_'))
                      : !(name[0] == '(' || name[0] == '_');
    if (counts && ++ds_change_counter >= kChangeWrap) ds_change_counter = 1;
}

void ds_note_data_changed()
{
    chg_data_moved();
    if (ds_current) chg_mark_cells(1, ds_current->k, 1, ds_current->n);
    if (++ds_change_counter >= kChangeWrap) ds_change_counter = 1;
}

// Here n is the total number of variables, not the number added: with 3 kept and n = 5, variables
// 4 and 5 are noted. The counter is tested once before the loop, so the first note raising it does
// not stop the others.
void ds_note_vars_added(int n)
{
    chg_data_moved();
    if (ds_change_counter == 0)
        for (int v = ds_kept_vars + 1; v <= n; v++) ds_note_var_changed(v);
    ds_kept_vars = n;
}

void ds_sort_forget_vars(const int32_t* list, int n)
{
    dataset* ds = ds_current;
    if (!ds || !ds->sortlist) return;
    for (uint32_t i = 0; ds->sortlist[i]; i++)
        for (int j = 0; j < n; j++)
            if (ds->sortlist[i] == list[j]) {
                // Keys before the forgotten variable still hold, those after it do not: list 2 5 3
                // without 5 becomes just 2.
                ds->sortlist[i] = 0;
                return;
            }
}

static int recast(int t, int v, int64_t n);

int var_recast(int t, int v, int64_t n)
{
    // The recast is made of an added, a dropped and a moved variable; only
    // the new type is told.
    dataset* ds = ds_current;
    const int old = ds && v >= 1 && v <= ds->k ? ds->types[v - 1] : 0;
    chg_pause();
    // The work sits in a function of its own so that each of its early returns still reaches
    // chg_resume.
    int rc = recast(t, v, n);
    chg_resume();
    if (rc == 0 && old && ds->types[v - 1] != old) chg_mark_vars(CHG_VAR_TYPE, v, v);
    return rc;
}

static int recast(int t, int v, int64_t n)
{
    dataset* ds = ds_current;
    if (!ds || v < 1 || v > ds->k) return 0;
    int old = ds->types[v - 1];
    if (old == t) return 0;
    char name[DS_NAME_BYTES], label[VAR_LABEL_MAX + 1];
    memcpy(name, ds->names[v - 1], DS_NAME_BYTES);
    // Must be read before var_add, which clears the label stored under this name; it is set again
    // on the new column.
    var_label_get(v, label);

    uint8_t saved_unchecked = var_unchecked;
    var_unchecked = 1;
    int rc = var_add(name, t);
    var_unchecked = saved_unchecked;
    if (rc) return rc;
    const int nv = ds->k;
    var_label_set(nv, label);

    const bool old_str = old >= 1 && old <= ST_STR_MAX, new_str = t >= 1 && t <= ST_STR_MAX;
    char buf[ST_STR_MAX + 1], cell[ST_STR_MAX + 1];
    for (int64_t i = 1; i <= n; i++) {
        // Text is cut to t bytes and the rest of the cell is zero. A string turned into a number
        // is not converted: each observation becomes missing.
        if (new_str) {
            ds_get_str(i, ds, buf, v);
            memset(cell, 0, sizeof cell);
            memcpy(cell, buf, strnlen(buf, (size_t)t));
            ds_put_str_raw(i, nv, ds, cell);
        } else if (!old_str) {
            ds_put_num(ds_get_num(i, ds, v), i, ds, nv);
        } else {
            ds_put_num(ds_missing_code(0), i, ds, nv);
        }
        poll_step();
        if (g_break.pending) {
            // The old column is still whole at this point, so dropping the new one undoes the
            // recast.
            ds_drop_vars_from(ds, nv - 1, 0);
            return g_break.pending;
        }
    }

    memcpy(ds->vlnames[nv - 1], ds->vlnames[v - 1], DS_NAME_BYTES);
    if (new_str) {
        const char* of = ds->formats[v - 1];
        // Only the justification survives, the width becomes t: %-9s recast to 20 gives %-20s.
        const char* just = of[0] == '%' && (of[1] == '-' || of[1] == '~') ? (of[1] == '-' ? "-" : "~")
                                                                          : "";
        snprintf(ds->formats[nv - 1], DS_FMT_BYTES, "%%%s%ds", just, t);
    } else {
        memcpy(ds->formats[nv - 1], ds->formats[v - 1], DS_FMT_BYTES);
    }

    // Sort keys go over to the new column before the old one is dropped; if the drop fails, they
    // are turned back.
    for (uint32_t i = 0; ds->sortlist[i]; i++)
        if (ds->sortlist[i] == v) ds->sortlist[i] = (uint16_t)nv;
    rc = ds_drop_var_at(ds, v, 0);
    if (rc) {
        for (uint32_t i = 0; ds->sortlist[i]; i++)
            if (ds->sortlist[i] == nv) ds->sortlist[i] = (uint16_t)v;
        ds_drop_vars_from(ds, nv - 1, 0);
        return rc;
    }
    // The new column is last after the drop. Recasting variable 2 of 4 adds number 5, which
    // becomes 4 and then moves to 2.
    var_move(ds->k, v, nullptr, 0);
    return 0;
}

void var_note_recast(const char* name, int old_type, int new_type)
{
    // The message switches between text and result class, so the caller's class is kept and put
    // back at the end.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text(name);
    out_print_text(" was ");
    out_msg_class = OUT_RESULT;
    out_set_class_color();
    out_print_text(type_name_text(old_type));
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text(" now ");
    out_msg_class = OUT_RESULT;
    out_set_class_color();
    out_print_text(type_name_text(new_type));
    out_newline();
    out_msg_class = saved;
}
