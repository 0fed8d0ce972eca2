// The Review history model: entries, limit, sorting and filtering.
#include "gui/models/panes/review_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/models/panes/filter_match.h"
#include "kernel/base/alloc.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"

// Keeps a history of commands in one block: the entries own their texts, and rows lists the
// indices of the entries that pass the filter, in entry order. Callers work through the ops table
// that rv_create fills. Sorting and moving reorder the entries themselves, so an entry index may
// go stale with the next change, while an entry's number stays with it. sort_pass, keep_newest and
// drop_marked touch only the entries; rebuild_rows brings rows up to date with them and with the
// filter.
static const char kAllocFailed[] = "Review Window: Failed to allocate memory for command\n";

static void release_text(review_entry* e)
{
    if (e->text) mem_free(e->text);
    e->text = nullptr;
    e->length = 0;
}

// A private copy of the text, or a null text and length 0 after the note.
static void store_text(review_entry* e, const char* text)
{
    size_t n = strlen(text);
    e->text = (char*)mem_alloc(n + 1);
    if (!e->text) {
        e->length = 0;
        // The message class is shared output state, so it is put back after the error text.
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_print_text(kAllocFailed);
        out_msg_class = saved;
        return;
    }
    memcpy(e->text, text, n + 1);
    // The length leaves out the NUL; rebuild_rows copies by it.
    e->length = (int32_t)n;
}

// The shared matching for each of the pane's match types, in RV_MATCH_* order.
static const int kMatchHow[] = {FLT_CONTAINS, FLT_STARTS, FLT_ENDS, FLT_WORDS};

static void rebuild_rows(review_model* m)
{
    char pattern[RV_FILTER_MAX + 1];
    memcpy(pattern, m->filter_text, sizeof pattern);
    if (!m->match_case) flt_fold_lower(pattern);
    // Words need a blank between them, so this is the most a full pattern can hold: 5 characters
    // give at most 3 words, as in "a b c".
    flt_word words[RV_FILTER_MAX / 2 + 1];
    const int nwords = flt_split_words(pattern, words, RV_FILTER_MAX / 2 + 1);
    // An unknown match type hides every entry, and the test keeps kMatchHow from being indexed out
    // of range.
    const bool bad_type = m->match_type < RV_MATCH_CONTAINS || m->match_type > RV_MATCH_WORDS;
    size_t cap = kern_line_len > 1 ? (size_t)kern_line_len : 2;
    // The buffer is needed only when there are words to match. If it cannot be had, no entry
    // passes a filter with words, while an empty filter still shows its entries.
    char* scratch = nwords && !bad_type ? (char*)mem_alloc(cap) : nullptr;
    int shown = 0;
    for (int i = 0; i < m->entry_count; i++) {
        const review_entry& e = m->entries[i];
        if (m->hide_errors && e.rc != 0) continue;
        if (bad_type) continue;
        if (nwords) {
            if (!scratch) continue;
            // Only the first cap - 1 bytes of a long command take part in the match. Working on a
            // copy lets the case fold leave the stored text alone.
            size_t n = std::min((size_t)e.length, cap - 1);
            if (e.text) memcpy(scratch, e.text, n);
            scratch[n] = '\0';
            n = strlen(scratch);
            if (!m->match_case) flt_fold_lower(scratch);
            const int how = kMatchHow[m->match_type];
            if (!flt_words_pass(words, nwords, m->match_all, [&](const flt_word& w) {
                    return flt_word_meets(how, scratch, n, w.at, w.len);
                }))
                continue;
        }
        m->rows[shown++] = i;
    }
    if (scratch) mem_free(scratch);
    m->row_count = shown;
}

static int compare_key(const review_entry& a, const review_entry& b, int column)
{
    switch (column) {
    case RV_COL_COMMAND:
        return strcmp(a.text ? a.text : "", b.text ? b.text : "");
    case RV_COL_RC:
        return a.rc < b.rc ? -1 : a.rc > b.rc;
    default:
        return a.number < b.number ? -1 : a.number > b.number;
    }
}

static void sort_pass(review_model* m, const rv_sort_key& key)
{
    int n = m->entry_count;
    // std::sort may reorder equal elements, so the old position breaks ties. It runs backwards for
    // a descending key because the comparison is reversed too: of three entries, equal first and
    // last ones get 2 and 0, and the larger goes first, as before.
    for (int i = 0; i < n; i++) m->entries[i].order_key = key.ascending ? i : n - 1 - i;
    const int col = key.column;
    const bool asc = key.ascending;
    std::sort(m->entries, m->entries + n, [col, asc](const review_entry& a, const review_entry& b) {
        int c = compare_key(a, b, col);
        if (c == 0) c = a.order_key < b.order_key ? -1 : a.order_key > b.order_key;
        return asc ? c < 0 : c > 0;
    });
}

static void resort(review_model* m)
{
    // Each pass keeps the order of the one before among equals, so the last key in the array
    // weighs most. Without keys the entries stay where they are.
    for (int k = 0; k < m->sort_key_count; k++) sort_pass(m, m->sort_keys[k]);
    rebuild_rows(m);
}

// Keeps the newest keep entries, at the front in number order.
static void keep_newest(review_model* m, int keep)
{
    // Number order puts the oldest entries in front, where they are dropped. The sort happens even
    // when nothing has to go.
    sort_pass(m, {RV_COL_NUMBER, 1});
    int drop = m->entry_count - keep;
    if (drop <= 0) return;
    for (int i = 0; i < drop; i++) release_text(&m->entries[i]);
    memmove(m->entries, m->entries + drop, (size_t)keep * sizeof(review_entry));
    // The move copied the text pointers, so the vacated tail is cleared to leave each text with
    // one owner.
    memset(m->entries + keep, 0, (size_t)drop * sizeof(review_entry));
    m->entry_count = keep;
}

static void op_destroy(review_model** holder)
{
    review_model* m = *holder;
    if (!m) return;
    for (int i = 0; i < m->entry_count; i++) release_text(&m->entries[i]);
    // The entries and rows lie inside this block; only the texts were allocated apart.
    mem_free(m);
    *holder = nullptr;
}

static void op_add_command(review_model* m, const char* text)
{
    // A limit above the capacity keeps at most the capacity.
    int limit = std::min(m->limit, (int32_t)RV_CAPACITY);
    if (limit < 1) limit = 1;
    // Trimming to 99 percent spares a trim on every command: at a limit of 1000, 990 stay and the
    // next trim comes ten commands later. A limit of 1 keeps 0, which leaves room for the new
    // entry.
    if (m->entry_count >= limit) keep_newest(m, (int)(limit * 0.99));
    if (m->entry_count >= RV_CAPACITY) keep_newest(m, RV_CAPACITY - 1);
    review_entry& e = m->entries[m->entry_count];
    memset(&e, 0, sizeof e);
    // Numbers go on counting after a trim or a deletion; only op_clear_all starts them again.
    e.number = ++m->last_number;
    store_text(&e, text ? text : "");
    // The entry counts even when its text could not be stored; op_entry_text then gives an empty
    // string.
    m->entry_count++;
    resort(m);
}

static int op_entry_count(const review_model* m) { return m->entry_count; }
static int op_last_number(const review_model* m) { return m->last_number; }

static void op_clear_all(review_model* m)
{
    for (int i = 0; i < m->entry_count; i++) release_text(&m->entries[i]);
    memset(m->entries, 0, (size_t)m->entry_count * sizeof(review_entry));
    m->entry_count = 0;
    m->row_count = 0;
    m->last_number = 0;
}

// Keeps the unmarked entries in their order and releases the marked ones.
static void drop_marked(review_model* m)
{
    int kept = 0;
    for (int i = 0; i < m->entry_count; i++) {
        review_entry& e = m->entries[i];
        if (e.marked) {
            release_text(&e);
            continue;
        }
        // A plain copy hands the text pointer over; the memset below clears the leftovers so no
        // text is released twice.
        if (kept != i) m->entries[kept] = e;
        kept++;
    }
    memset(m->entries + kept, 0, (size_t)(m->entry_count - kept) * sizeof(review_entry));
    m->entry_count = kept;
}

static void op_delete_rows(review_model* m, const int* rows, int n)
{
    if (n <= 0) return;
    for (int i = 0; i < m->entry_count; i++) m->entries[i].marked = 0;
    // Rows are turned into marks before anything moves, because removing an entry shifts the
    // indices that rows holds. Naming a row twice does no harm.
    for (int i = 0; i < n; i++) m->entries[m->rows[rows[i]]].marked = 1;
    drop_marked(m);
    // The remaining entries keep their present order, but later commands are appended instead of
    // sorted in.
    m->sort_key_count = 0;
    rebuild_rows(m);
}

static int op_entry_number(const review_model* m, int entry) { return m->entries[entry].number; }
static const char* op_entry_text(const review_model* m, int entry)
{
    return m->entries[entry].text ? m->entries[entry].text : "";
}
// Rows are not rebuilt here, so under hide_errors a failed command leaves the list at the next
// rebuild.
static void op_set_entry_rc(review_model* m, int entry, int rc) { m->entries[entry].rc = rc; }
static int op_entry_rc(const review_model* m, int entry) { return m->entries[entry].rc; }

static void op_set_limit(review_model* m, int n)
{
    // A limit the present entries already fit is only stored, even when it equals their count; the
    // next added command then does the trimming.
    if (n >= m->entry_count) {
        m->limit = n;
        return;
    }
    if (n < 0) n = 0;
    rv_sort_key saved[RV_SORT_KEYS_MAX];
    memcpy(saved, m->sort_keys, sizeof saved);
    keep_newest(m, n);
    memcpy(m->sort_keys, saved, sizeof saved);
    // Zero can be stored here, though op_add_command treats it as 1.
    m->limit = n;
}

static int op_limit(const review_model* m) { return m->limit; }

static void op_set_filter_text(review_model* m, const char* text)
{
    snprintf(m->filter_text, sizeof m->filter_text, "%.*s", RV_FILTER_MAX, text ? text : "");
    rebuild_rows(m);
}

// This setter and those for case, Match All and errors only store their value; it takes effect at
// the next rebuild, such as the one op_set_filter_text makes.
static void op_set_match_type(review_model* m, int type) { m->match_type = type; }
static int op_match_type(const review_model* m) { return m->match_type; }
static void op_set_match_case(review_model* m, bool on) { m->match_case = on; }
static void op_set_match_all(review_model* m, bool on) { m->match_all = on; }
static void op_set_hide_errors(review_model* m, bool on) { m->hide_errors = on; }

static void op_move_rows(review_model* m, const int* rows, int n, int target)
{
    // Moving every shown row leaves nothing to move it past. The rows given must be distinct.
    if (n <= 0 || n == m->row_count) return;
    review_entry* moved = (review_entry*)mem_alloc((size_t)m->entry_count * sizeof(review_entry));
    review_entry* order = (review_entry*)mem_alloc((size_t)m->entry_count * sizeof(review_entry));
    // Both buffers are obtained before the model is touched, so a failure leaves it unchanged.
    if (!moved || !order) {
        if (moved) mem_free(moved);
        if (order) mem_free(order);
        return;
    }
    for (int i = 0; i < m->entry_count; i++) m->entries[i].marked = 0;
    // The insertion point, as an entry index (entry_count: at the end).
    int at;
    // Moving down anchors after the row above the target, moving up before the target row, so
    // hidden entries do not shift the result. With A B C D all shown, row 0 to target 3 gives B C
    // A D, and row 3 to target 1 gives A D B C.
    if (rows[0] < target) at = target - 1 < m->row_count ? m->rows[target - 1] + 1 : m->entry_count;
    else at = target < m->row_count ? m->rows[target] : m->entry_count;
    for (int i = 0; i < n; i++) {
        moved[i] = m->entries[m->rows[rows[i]]];
        m->entries[m->rows[rows[i]]].marked = 1;
    }
    int k = 0;
    for (int i = 0; i < at && i < m->entry_count; i++)
        if (!m->entries[i].marked) order[k++] = m->entries[i];
    for (int i = 0; i < n; i++) {
        order[k] = moved[i];
        order[k++].marked = 0;
    }
    for (int i = at; i < m->entry_count; i++)
        if (!m->entries[i].marked) order[k++] = m->entries[i];
    memcpy(m->entries, order, (size_t)k * sizeof(review_entry));
    mem_free(moved);
    mem_free(order);
    // The hand-made order would be undone by the next resort if the keys stayed.
    m->sort_key_count = 0;
    rebuild_rows(m);
}

static void op_set_sort_keys(review_model* m, const rv_sort_key* keys, int n)
{
    n = std::clamp(n, 0, (int)RV_SORT_KEYS_MAX);
    // The keys are kept, not just applied, because op_add_command sorts by them again for each new
    // command.
    memcpy(m->sort_keys, keys, (size_t)n * sizeof(rv_sort_key));
    m->sort_key_count = n;
    resort(m);
}

static void op_clear_sort(review_model* m)
{
    m->sort_key_count = 0;
    resort(m);
}

static void op_natural_order(review_model* m)
{
    sort_pass(m, {RV_COL_NUMBER, 1});
    m->sort_key_count = 0;
}

static bool op_is_sorted(const review_model* m) { return m->sort_key_count > 0; }
static int op_row_to_entry(const review_model* m, int row) { return m->rows[row]; }

static int op_find_number(const review_model* m, int number)
{
    // Searches from the end, where new commands are appended. The result is an entry index, not a
    // row, and the entry may be filtered out.
    for (int i = m->entry_count - 1; i >= 0; i--)
        if (m->entries[i].number == number) return i;
    return -1;
}

static int op_row_count(const review_model* m) { return m->row_count; }

review_model* rv_create()
{
    review_model* m = (review_model*)mem_alloc(sizeof(review_model));
    if (!m) return nullptr;
    // Zeroing gives an empty history with no filter words, no sort keys and null texts.
    memset(m, 0, sizeof *m);
    m->limit = RV_DEFAULT_LIMIT;
    // The table is filled by position, so this order must match the order of the members in ops.
    m->ops = {op_destroy,        op_add_command,     op_entry_count,   op_last_number,
              op_clear_all,      op_delete_rows,     op_entry_number,  op_entry_text,
              op_set_entry_rc,   op_entry_rc,        op_set_limit,     op_limit,
              op_set_filter_text, op_set_match_type, op_match_type,    op_set_match_case,
              op_set_match_all,  op_set_hide_errors, op_move_rows,     op_set_sort_keys,
              op_clear_sort,     op_natural_order,   op_is_sorted,     op_row_to_entry,
              op_find_number,    op_row_count};
    return m;
}

char* rv_shown_text(const char* text, char* buf)
{
    size_t n = strlen(text);
    if (n <= RV_SHOWN_TEXT_MAX) {
        memcpy(buf, text, n + 1);
    } else {
        memcpy(buf, text, RV_SHOWN_CUT);
        // The four bytes include the NUL. buf must hold the longer of RV_SHOWN_TEXT_MAX + 1 and
        // RV_SHOWN_CUT + 4 bytes.
        memcpy(buf + RV_SHOWN_CUT, "...", 4);
    }
    return buf;
}

std::string rv_rows_text(const review_model* m, const int* rows, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        // The numbers given are rows of the filtered list, taken in the caller's order; each line
        // ends with a newline, the last one too.
        s += m->ops.rv_entry_text(m, m->ops.rv_row_to_entry(m, rows[i]));
        s += '\n';
    }
    return s;
}

int rv_save_rows(const review_model* m, const int* rows, int n, const char* path)
{
    const std::string text = rv_rows_text(m, rows, n);
    replace_file rf;
    if (int rc = file_replace_open(&rf, path, FILE_REPLACE_QUIET)) return rc;
    // A short write goes to file_replace_fail instead of the commit, and its code becomes the
    // result.
    if (plat_write_full(rf.fd, text.data(), text.size()) != text.size()) return file_replace_fail(&rf);
    return file_replace_commit(&rf);
}
