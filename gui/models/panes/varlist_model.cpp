// The Variables model: rows copied from the variable tables, filter, sort
// and moves.
#include "gui/models/panes/varlist_model.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/models/panes/filter_match.h"
#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"

// Cuts the text to width - 1 bytes and ends it with a NUL, so a width of 33 keeps at most 32
// bytes. A null text gives "".
static void copy_field(char* dest, size_t width, const char* text)
{
    size_t n = text ? strnlen(text, width - 1) : 0;
    if (n) memcpy(dest, text, n);
    dest[n] = '\0';
}

// ---- filter ----

// The fields a row is searched in, each lowered unless match case.
struct vl_fields {
    // Each slot has the width of the label, the widest field of a row, so no field is cut on its
    // way into the search.
    char f[5][VL_LABEL_BYTES];
    size_t len[5];
    int n;
};

// The name is always searched and comes first; the search flags add the other fields behind it.
// The fields are copies, so lowering them leaves the row's own text as it is shown.
static void row_fields(const varlist_model* m, const vl_row& r, vl_fields* out)
{
    const char* src[5] = {r.name, nullptr, nullptr, nullptr, nullptr};
    int n = 1;
    if (m->search_label) src[n++] = r.label;
    if (m->search_type) src[n++] = r.type;
    if (m->search_format) src[n++] = r.format;
    if (m->search_vlabel) src[n++] = r.vlabel;
    for (int i = 0; i < n; i++) {
        copy_field(out->f[i], VL_LABEL_BYTES, src[i]);
        if (!m->match_case) flt_fold_lower(out->f[i]);
        out->len[i] = strlen(out->f[i]);
    }
    out->n = n;
}

// Rebuilds order and shown_count from the rows as they now stand. Rows keep their places; order
// lists the indexes of those that pass, in ascending row order. Whatever moves rows must therefore
// run this afterwards, or positions would lead to the wrong rows.
static void run_filter(varlist_model* m)
{
    char pattern[VL_FILTER_MAX + 1];
    memcpy(pattern, m->filter_text, sizeof pattern);
    if (!m->match_case) flt_fold_lower(pattern);
    // Words are separated by at least one blank, so 255 characters hold at most 128 words and the
    // 129 slots suffice. The words point into pattern, which must outlive them.
    flt_word words[VL_FILTER_MAX / 2 + 2];
    int nwords = 0;
    // Exact with Match All: the whole text, blanks and all, is the one word.
    const bool whole_text = m->match_type == VL_MATCH_EXACT && m->match_all;
    if (whole_text) {
        if (*pattern) words[nwords++] = {pattern, strlen(pattern)};
    } else {
        nwords = flt_split_words(pattern, words, VL_FILTER_MAX / 2 + 2);
    }
    const int how = m->match_type;
    // Contains and Whole Words look in the fields joined by blanks; the
    // others in each field alone.
    const bool joined = how == VL_MATCH_CONTAINS || how == VL_MATCH_WORDS;
    // A match type outside the known range meets no word, but an empty filter still shows every
    // row, because the test is skipped when there are no words.
    const bool known = how >= VL_MATCH_CONTAINS && how <= VL_MATCH_WORDS;
    int shown = 0;
    vl_fields fl;
    // Five fields of at most 80 bytes, each followed by a blank, take 405 bytes, and the NUL makes
    // 406 of the 413.
    char combined[5 * VL_LABEL_BYTES + 8];
    for (int r = 0; r < m->row_count; r++) {
        bool pass = true;
        if (nwords) {
            row_fields(m, m->rows[r], &fl);
            size_t cl = 0;
            if (joined) {
                for (int i = 0; i < fl.n; i++) {
                    memcpy(combined + cl, fl.f[i], fl.len[i]);
                    cl += fl.len[i];
                    // The blank keeps the end of one field and the start of the next from running
                    // together into one word.
                    combined[cl++] = ' ';
                }
                combined[cl] = '\0';
            }
            pass = flt_words_pass(words, nwords, m->match_all, [&](const flt_word& w) {
                if (!known) return false;
                if (joined) return flt_word_meets(how, combined, cl, w.at, w.len);
                for (int i = 0; i < fl.n; i++)
                    if (flt_word_meets(how, fl.f[i], fl.len[i], w.at, w.len)) return true;
                return false;
            });
        }
        if (pass) m->order[shown++] = r;
    }
    m->shown_count = shown;
}

// ---- sort ----

// The number after "str" (at most three digits), or INT_MAX when the rest is
// not a plain integer.
static int str_width(const char* t)
{
    // Skips the three letters "str", which the caller has already checked.
    const char* p = t + 3;
    int n = 0, digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 3) {
        n = n * 10 + (*p++ - '0');
        digits++;
    }
    return digits && !*p ? n : INT_MAX;
}

static int bytes_cmp(const char* a, const char* b)
{
    return strcmp(a, b);  // strcmp compares as unsigned char
}

static int compare_rows(const vl_row& a, const vl_row& b, int key)
{
    switch (key) {
    case VL_KEY_CHECKED:
        return (int)a.checked - (int)b.checked;
    case VL_KEY_NUMBER:
        return a.var_number < b.var_number ? -1 : a.var_number > b.var_number;
    case VL_KEY_NAME:
        return bytes_cmp(a.name, b.name);
    case VL_KEY_LABEL:
        return bytes_cmp(a.label, b.label);
    case VL_KEY_TYPE:
        // Two string types compare by width, so "str9" comes before "str10", which a byte
        // comparison would reverse. A "str" type without a plain width, such as "strL", gets
        // INT_MAX and sorts last among them.
        if (!strncmp(a.type, "str", 3) && !strncmp(b.type, "str", 3)) {
            int x = str_width(a.type), y = str_width(b.type);
            return x < y ? -1 : x > y;
        }
        return bytes_cmp(a.type, b.type);
    case VL_KEY_FORMAT:
        return bytes_cmp(a.format, b.format);
    default:
        return bytes_cmp(a.vlabel, b.vlabel);
    }
}

// Sorts the rows themselves, one pass for each key. Every pass keeps the order of equal rows, so
// the last key decides first and earlier keys settle its ties: keys name, then type give rows
// grouped by type and ordered by name within each type. With no keys the rows stay put and only
// the filter runs.
static void sort_rows(varlist_model* m)
{
    const int n = m->row_count;
    for (int k = 0; k < m->sort_key_count; k++) {
        const int key = m->sort_keys[k].key;
        if (key < 0 || key > VL_KEY_VLABEL) continue;
        const bool asc = (m->sort_keys[k].ascending & 0xFF) != 0;
        // std::sort is not stable, so tie records the order before the pass. A descending pass
        // puts the larger tie first, hence the reversed numbering: three equal rows get 2, 1, 0
        // and keep their order.
        for (int i = 0; i < n; i++) m->rows[i].tie = asc ? i : n - 1 - i;
        std::sort(m->rows, m->rows + n, [key, asc](const vl_row& a, const vl_row& b) {
            int c = compare_rows(a, b, key);
            if (c == 0) c = a.tie < b.tie ? -1 : a.tie > b.tie;
            return asc ? c < 0 : c > 0;
        });
    }
    run_filter(m);
}

// ---- operations ----

static void op_destroy(varlist_model** holder)
{
    // The operations table lives inside the model, so it goes too; the holder is nulled, and a
    // second call through it would need another copy of the table.
    if (*holder) mem_free(*holder);
    *holder = nullptr;
}

static void op_set_row_count(varlist_model* m, int n)
{
    // Rows must be filled before this call, since it sorts and filters them at once. A count
    // outside 0..32767 is clamped to that range.
    m->row_count = std::clamp(n, 0, (int)VL_CAPACITY);
    sort_rows(m);
}

// The fields of variable v of ds copied into row r.
static void fill_fields(vl_row& r, const dataset* ds, int v)
{
    // The dataset's arrays are 0-based while v is 1-based, hence v - 1; var_label_get takes v
    // itself.
    copy_field(r.name, VL_NAME_BYTES, ds->names[v - 1]);
    char label[VAR_LABEL_MAX + 1];
    copy_field(r.label, VL_LABEL_BYTES, var_label_get(v, label));
    copy_field(r.type, VL_TYPE_BYTES, type_name_text(ds->types[v - 1]));
    copy_field(r.format, VL_FORMAT_BYTES, ds->formats[v - 1]);
    copy_field(r.vlabel, VL_VLABEL_BYTES, ds->vlnames[v - 1]);
}

static void op_refresh(varlist_model* m)
{
    dataset* ds = ds_current;
    int filled = 0;
    if (ds) {
        // The sample marker gets no row, but the variables after it keep their dataset positions:
        // with the marker at 3 of 5, the var_numbers are 1, 2, 4, 5. Row index and var_number
        // therefore differ in general.
        const int marker = var_esample_index();
        for (int v = 1; v <= ds->k && filled < VL_CAPACITY; v++) {
            if (v == marker) continue;
            vl_row& r = m->rows[filled++];
            fill_fields(r, ds, v);
            r.checked = 1;
            r.var_number = v;
            r.tie = 0;
            r.moving = 0;
        }
    }
    // Sort keys survive an ordinary refresh and are applied again below; after a replaced dataset
    // they are dropped first. The flag serves one refresh only.
    if (m->replaced) m->sort_key_count = 0;
    m->replaced = 0;
    op_set_row_count(m, filled);
}

// These setters and getters take a row index, not a display position, and do not check it;
// op_row_at translates a position. A setter neither sorts nor filters again, so the display order
// stays as it was until one of those runs. A returned text points into the row and changes when
// rows are sorted or moved.
static void op_set_name(varlist_model* m, const char* t, int r) { copy_field(m->rows[r].name, VL_NAME_BYTES, t); }
static const char* op_name(const varlist_model* m, int r) { return m->rows[r].name; }
static void op_set_var_number(varlist_model* m, int n, int r) { m->rows[r].var_number = n; }
static int op_var_number(const varlist_model* m, int r) { return m->rows[r].var_number; }
static void op_set_label(varlist_model* m, const char* t, int r) { copy_field(m->rows[r].label, VL_LABEL_BYTES, t); }
static const char* op_label(const varlist_model* m, int r) { return m->rows[r].label; }
static void op_set_type(varlist_model* m, const char* t, int r) { copy_field(m->rows[r].type, VL_TYPE_BYTES, t); }
static const char* op_type(const varlist_model* m, int r) { return m->rows[r].type; }
static void op_set_format(varlist_model* m, const char* t, int r) { copy_field(m->rows[r].format, VL_FORMAT_BYTES, t); }
static const char* op_format(const varlist_model* m, int r) { return m->rows[r].format; }
static void op_set_value_label(varlist_model* m, const char* t, int r) { copy_field(m->rows[r].vlabel, VL_VLABEL_BYTES, t); }
static const char* op_value_label(const varlist_model* m, int r) { return m->rows[r].vlabel; }
static void op_set_checked(varlist_model* m, int v, int r) { m->rows[r].checked = (uint8_t)v; }
static int op_checked(const varlist_model* m, int r) { return m->rows[r].checked; }

static void op_set_filter_text(varlist_model* m, const char* text)
{
    // Keeps at most 255 characters; null counts as an empty filter.
    snprintf(m->filter_text, sizeof m->filter_text, "%.*s", VL_FILTER_MAX, text ? text : "");
    run_filter(m);
}

// The match and search settings only store their value. They take effect when the filter next
// runs, so set them before op_set_filter_text.
static void op_set_match_type(varlist_model* m, int t) { m->match_type = t; }
static int op_match_type(const varlist_model* m) { return m->match_type; }
static void op_set_match_case(varlist_model* m, int on) { m->match_case = (uint8_t)on; }
static void op_set_match_all(varlist_model* m, int on) { m->match_all = (uint8_t)on; }
static void op_set_search_columns(varlist_model* m, int label, int type, int format, int vlabel)
{
    m->search_label = (uint8_t)label;
    m->search_type = (uint8_t)type;
    m->search_format = (uint8_t)format;
    m->search_vlabel = (uint8_t)vlabel;
}

// Moves the shown rows at the given positions so that they stand together before display position
// p, in the order given. Each position must be below shown_count and appear once, since every one
// listed is copied.
static void op_move_rows(varlist_model* m, const int* positions, int count, int p)
{
    if (count <= 0 || count == m->shown_count) return;
    // A second row array takes about 8 MB, too much for the stack. It is obtained before anything
    // changes, so a failure leaves the model untouched.
    vl_row* list = (vl_row*)mem_alloc(sizeof(vl_row) * VL_CAPACITY);
    if (!list) return;
    int target;
    // Turns p into a row index. Moving down, the rows land right after the shown row before p;
    // moving up, right before the shown row at p. This decides on which side of filtered-out rows
    // they end. With five rows all shown, moving positions 0 and 1 to p = 4 gives target 4 and the
    // order 2, 3, 0, 1, 4.
    if (positions[0] < p) target = p - 1 < m->shown_count ? m->order[p - 1] + 1 : m->row_count;
    else target = p < m->shown_count ? m->order[p] : m->row_count;
    for (int r = 0; r < m->row_count; r++) m->rows[r].moving = 0;
    for (int i = 0; i < count; i++) m->rows[m->order[positions[i]]].moving = 1;
    int k = 0;
    for (int r = 0; r < target && r < m->row_count; r++)
        if (!m->rows[r].moving) list[k++] = m->rows[r];
    for (int i = 0; i < count; i++) {
        list[k] = m->rows[m->order[positions[i]]];
        list[k++].moving = 0;
    }
    for (int r = target; r < m->row_count; r++)
        if (!m->rows[r].moving) list[k++] = m->rows[r];
    memcpy(m->rows, list, sizeof(vl_row) * (size_t)k);
    mem_free(list);
    // The order is now made by hand, so keeping the keys would undo it at the next sort.
    m->sort_key_count = 0;
    run_filter(m);
}

static void op_set_sort_keys(varlist_model* m, const vl_sort_key* keys, int count)
{
    // At most seven keys are kept, the first ones given. sort_rows skips a key out of range,
    // though it still counts for op_is_sorted.
    count = std::clamp(count, 0, (int)VL_SORT_KEYS_MAX);
    memcpy(m->sort_keys, keys, sizeof(vl_sort_key) * (size_t)count);
    m->sort_key_count = count;
    sort_rows(m);
}

static void op_clear_sort(varlist_model* m)
{
    // The rows stay in their present order; op_sort_dataset_order is what brings back dataset
    // order.
    m->sort_key_count = 0;
    run_filter(m);
}

static void op_sort_dataset_order(varlist_model* m)
{
    // Dataset order is itself a sort by number, so op_is_sorted answers true afterwards.
    m->sort_keys[0] = {VL_KEY_NUMBER, 1};
    m->sort_key_count = 1;
    sort_rows(m);
}

static bool op_is_sorted(const varlist_model* m) { return m->sort_key_count != 0; }

static int find_key(const varlist_model* m, int key)
{
    for (int i = 0; i < m->sort_key_count && i < VL_SORT_KEYS_MAX; i++)
        if (m->sort_keys[i].key == key) return i;
    return -1;
}
static bool op_is_sorted_by(const varlist_model* m, int key) { return find_key(m, key) >= 0; }
static bool op_is_sorted_ascending_by(const varlist_model* m, int key)
{
    for (int i = 0; i < m->sort_key_count && i < VL_SORT_KEYS_MAX; i++)
        if (m->sort_keys[i].key == key && (m->sort_keys[i].ascending & 0xFF)) return true;
    return false;
}
static bool op_is_sorted_descending_by(const varlist_model* m, int key)
{
    for (int i = 0; i < m->sort_key_count && i < VL_SORT_KEYS_MAX; i++)
        if (m->sort_keys[i].key == key && !(m->sort_keys[i].ascending & 0xFF)) return true;
    return false;
}

static int op_row_at(const varlist_model* m, int position) { return m->order[position]; }

static int op_position_of(const varlist_model* m, int var_number)
{
    // Searches the shown rows only, so a variable hidden by the filter gives -1, like an unknown
    // one.
    for (int p = 0; p < m->shown_count; p++)
        if (m->rows[m->order[p]].var_number == var_number) return p;
    return -1;
}

static int op_row_count(const varlist_model* m) { return m->row_count; }
static int op_shown_count(const varlist_model* m) { return m->shown_count; }

static bool op_in_dataset_order(const varlist_model* m)
{
    // Looks at all rows, hidden ones included. Gaps in the numbers are fine, equal numbers are
    // not; no rows or a single row count as in order.
    for (int r = 1; r < m->row_count; r++)
        if (m->rows[r].var_number <= m->rows[r - 1].var_number) return false;
    return true;
}

static void op_clear(varlist_model* m)
{
    memset(m->rows, 0, sizeof(vl_row) * (size_t)m->row_count);
    m->row_count = 0;
}

varlist_model* vl_create()
{
    varlist_model* m = (varlist_model*)mem_alloc(sizeof(varlist_model));
    if (!m) return nullptr;
    // Zeroed state means no rows, no sort keys, an empty filter that ignores case and a search in
    // the name alone.
    memset(m, 0, sizeof *m);
    // Filled by position, so the order must follow varlist_ops exactly. Neighbours with the same
    // signature could be swapped without a compile error.
    m->ops = {op_destroy,         op_refresh,           op_set_name,
              op_name,            op_set_var_number,    op_var_number,
              op_set_label,       op_label,             op_set_type,
              op_type,            op_set_format,        op_format,
              op_set_value_label, op_value_label,       op_set_checked,
              op_checked,         op_set_filter_text,   op_set_match_type,
              op_match_type,      op_set_match_case,    op_set_match_all,
              op_set_search_columns, op_move_rows,      op_set_sort_keys,
              op_clear_sort,      op_sort_dataset_order, op_is_sorted,
              op_is_sorted_by,    op_is_sorted_ascending_by, op_is_sorted_descending_by,
              op_row_at,          op_position_of,       op_row_count,
              op_set_row_count,   op_shown_count,       op_in_dataset_order,
              op_clear};
    return m;
}

int vl_filter_delay_ms()
{
    int k = ds_current ? ds_current->k : 0;
    // With 1250 variables, one of them the marker, 1249 / 100 gives 12 ms; below 100 there is no
    // wait.
    if (k && var_esample_index()) k--;
    return k / 100;
}

bool vl_reread_vars(varlist_model* m, int first, int last, int* pos_first, int* pos_last)
{
    const dataset* ds = ds_current;
    *pos_first = *pos_last = -1;
    if (!ds) return false;
    for (int p = 0; p < m->shown_count; p++) {
        vl_row& r = m->rows[m->order[p]];
        // A number beyond ds->k may remain from before variables were dropped; skipping it keeps
        // fill_fields inside the dataset's arrays.
        if (r.var_number < first || r.var_number > last || r.var_number > ds->k) continue;
        fill_fields(r, ds, r.var_number);
        // Positions rise through the loop, so the first hit is the lowest and the latest hit the
        // highest. Rows between them need not have been read.
        if (*pos_first < 0) *pos_first = p;
        *pos_last = p;
    }
    return *pos_first >= 0;
}
