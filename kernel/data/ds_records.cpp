// Variables and observations of the dataset: adding and dropping them, the
// template record, record operations, and the cell routines that are not
// inline (strings, the old storage types and their conversion).

#include <cstring>
#include <vector>

#include "kernel/base/changes.h"
#include "kernel/base/rc.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/data/ds_hooks.h"

namespace {

// Highest observation count. With slot 0 on top this gives at most 2147483648 slots, which still
// fits the 32-bit slot count.
constexpr int64_t kObsMax = 2147483647;

// Address of the record of slot i.
inline uint8_t* rec_addr(const dataset* ds, uint64_t i)
{
    // The map gives the segment of slot i. Segment s starts at slot n_per_S * s, so the remainder
    // is the index inside it. Records lie width bytes apart, the allocated stride, and not lrec,
    // the bytes in use. The map must already cover slot i.
    uint32_t s = ds->map[i >> DS_MAP_SHIFT][i & DS_MAP_MASK];
    return ds->seg[s] + (i - (uint64_t)ds->n_per_S * s) * ds->width;
}

// Walks slots from..to-1 in order, giving each record's address without the map.
template <typename F>
void for_each_record(dataset* ds, uint32_t from, uint32_t to, F f)
{
    // The empty range has to leave here, before a segment is worked out for a slot that may not
    // exist.
    if (from >= to) return;
    // Only n_per_S is needed to find the first record, after which index and segment advance
    // together. With 100 slots per segment, from = 250 starts at segment 2, index 50.
    uint32_t s = from / ds->n_per_S, idx = from % ds->n_per_S;
    for (uint32_t i = from; i < to; i++) {
        f(i, ds->seg[s] + (size_t)idx * ds->width);
        if (++idx == ds->n_per_S) idx = 0, s++;
    }
}

bool valid_type(int type)
{
    // A string type's code is its length in bytes, and the old and new numeric codes form one
    // range from ST_OLD_BYTE to ST_DOUBLE.
    return (type >= 1 && type <= ST_STR_MAX) || (type >= ST_OLD_BYTE && type <= ST_DOUBLE);
}

// Copies at most cap - 1 bytes and zeroes the rest, so the result always ends in a zero and no
// bytes of an earlier, longer name remain. A null src gives an all-zero field.
void copy_text(char* dst, const char* src, size_t cap)
{
    size_t n = 0;
    if (src)
        while (n + 1 < cap && src[n]) {
            dst[n] = src[n];
            n++;
        }
    memset(dst + n, 0, cap - n);
}

// Builds the template record in slot 0: empty strings and "." everywhere.
void build_template(dataset* ds)
{
    // Needs at least one slot and a current map. The record is written cell by cell because the
    // missing value has a different form in each numeric type.
    uint8_t* rec = rec_addr(ds, 0);
    for (int v = 0; v < ds->k; v++) {
        uint8_t* p = rec + ds->offsets[v];
        int type = ds->types[v];
        if (type <= ST_STR_MAX) memset(p, 0, (size_t)type);
        else ds_put_at(p, type, MISSING_DOT);
    }
}

}  // namespace

// ---- shared helpers ----

void ds_recompute_offsets(dataset* ds)
{
    // Variables are packed in order without gaps or alignment, which is why cells are read and
    // written with memcpy. Types 1-byte, 8-byte and 4-byte give offsets 0, 1, 9 and lrec 13.
    uint32_t off = 0;
    for (int v = 0; v < ds->k; v++) {
        ds->offsets[v] = off;
        off += (uint32_t)var_type_width(ds->types[v]);
    }
    ds->lrec = off;
}

// The sort list holds 1-based variable numbers and ends with 0. Cutting at the first key above k
// also loses the keys after it, since a sort order holds only for a leading part of its keys: 2,
// 5, 1 with k = 3 becomes just 2.
void ds_sort_cut(dataset* ds, int k)
{
    if (!ds->sortlist) return;
    for (uint32_t i = 0; ds->sortlist[i]; i++)
        if (ds->sortlist[i] > k) {
            ds->sortlist[i] = 0;
            return;
        }
}

void ds_set_slots(dataset* ds, uint32_t slots)
{
    // Slot 0 is the template and observation i lives in slot i, so n is one less than slots. Both
    // 0 slots and 1 slot mean no observations; they differ in whether slot 0 exists.
    ds->slots = slots;
    ds->n = slots ? (int64_t)slots - 1 : 0;
}

// ---- adding ----

int ds_add_var(dataset* ds, const char* name, int type, const char* format)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (type == 0) type = 1;
    if (!valid_type(type)) return 198;
    int w = var_type_width(type);
    // Room for the wider record and one more table entry must be had before anything is written.
    // On failure the dataset's variables are unchanged.
    int rc = ds_reserve(ds, w, 1, 0);
    if (rc) return rc;
    int k = ds->k;
    ds->types[k] = (uint8_t)type;
    // The new variable goes at the end of the record, so no existing cell moves. This function
    // writes no cells of it; the caller has to fill them.
    ds->offsets[k] = ds->lrec;
    copy_text(ds->names[k], name, DS_NAME_BYTES);
    copy_text(ds->formats[k], format, DS_FMT_BYTES);
    memset(ds->vlnames[k], 0, DS_NAME_BYTES);
    ds->lrec += (uint32_t)w;
    ds->k = k + 1;
    if (ds->is_current) chg_mark_vars(CHG_VARS_ADDED, k + 1, k + 1);
    return 0;
}

int ds_add_obs(dataset* ds, int64_t n, int fill)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (n <= 0) return 0;
    if (ds->lost) return ds_usable(ds);
    if (ds->n + n > kObsMax) return ds_report_limit(ds, 901, 0);
    // The first observations also need slot 0. Adding 5 to a dataset without slots reserves 6 and
    // ends with slots = 6 and n = 5; adding 5 more reserves 5.
    int64_t c = n + (ds->slots == 0 ? 1 : 0);
    int rc = ds_reserve(ds, 0, 0, c);
    if (rc) return rc;
    uint32_t old = ds->slots;
    const int64_t old_n = ds->n;
    ds_set_slots(ds, (uint32_t)(old + c));
    if (ds->is_current) chg_mark_obs(CHG_OBS_ADDED, old_n + 1, ds->n);
    // The map must cover the new slots before rec_addr is used on them below. The counts have
    // already been raised, so a failure here cannot simply be returned and the dataset is marked
    // lost.
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 3);
    if (fill && ds->lrec > 0) {
        // The template is rebuilt for each fill, because slot 0 may hold a stale layout after
        // variables were dropped, or a record left there by obs_swap.
        build_template(ds);
        const uint8_t* tpl = rec_addr(ds, 0);
        const size_t len = ds->lrec;
        // Starts at the first new slot, but never at slot 0, which is the source of the copy.
        for_each_record(ds, old ? old : 1, ds->slots,
                        [&](uint32_t, uint8_t* rec) { memcpy(rec, tpl, len); });
    }
    return 0;
}

// ---- dropping variables ----

void ds_set_k(dataset* ds, int k)
{
    // Can only shrink the variable count; a k at or above the current one does nothing.
    if (!ds || k < 0 || k >= ds->k) return;
    // The dropped range is stated in the old numbering, so it is reported before k changes.
    if (ds->is_current) chg_mark_vars(CHG_VARS_DROPPED, k + 1, ds->k);
    ds->k = k;
    // Offsets of the kept variables do not change, so the end of the last one is the new record
    // length. No record is touched and the stride stays as it was.
    ds->lrec = k ? ds->offsets[k - 1] + (uint32_t)var_type_width(ds->types[k - 1]) : 0;
}

// Drops every variable numbered above k. Being the tail of each record, they go without moving
// data. A negative k counts as 0.
void ds_drop_vars_from(dataset* ds, int k, int forget)
{
    if (!ds) return;
    if (k < 0) k = 0;
    if (k >= ds->k) return;
    // Must run before ds_set_k, which lowers the bound of the loop over the names. When all
    // variables go, one call with a null owner replaces the loop.
    if (forget && ds->is_current) {
        if (k == 0) char_drop_owner(nullptr);
        else
            for (int v = k; v < ds->k; v++) char_drop_owner(ds->names[v]);
    }
    ds_sort_cut(ds, k);
    ds_set_k(ds, k);
    ds_maybe_downsize(ds);
}

uint8_t* ds_marks_open(dataset* ds)
{
    // At least one byte is asked for, so a null result always means that the allocation failed,
    // even with no variables.
    size_t n = ds && ds->k > 0 ? (size_t)ds->k : 1;
    uint8_t* marks = (uint8_t*)mem_alloc(n);
    if (!marks) return nullptr;
    memset(marks, 0, n);
    dsa_history_add(ds, DSH_DROP_OPEN, 0);
    return marks;
}

// Frees marks from ds_marks_open and records the matching history entry. Null marks add no entry,
// as a failed open added none.
void ds_marks_close(dataset* ds, uint8_t* marks)
{
    if (!marks) return;
    mem_free(marks);
    dsa_history_add(ds, DSH_DROP_CLOSE, 0);
}

// v is 1-based, and a number out of range is ignored with 0. The last variable takes the cheap
// route of cutting the tail; others need the records compacted through a one-entry mark list.
int ds_drop_var_at(dataset* ds, int v, int forget)
{
    if (!ds || v < 1 || v > ds->k) return 0;
    if (ds->lost) return ds_usable(ds);
    if (v == ds->k) {
        ds_drop_vars_from(ds, v - 1, forget);
        return 0;
    }
    uint8_t* marks = ds_marks_open(ds);
    if (!marks) return ds_report_refused(ds, (uint64_t)ds->k);
    marks[v - 1] = 1;
    int rc = ds_drop_marked_vars(ds, marks, forget);
    ds_marks_close(ds, marks);
    return rc;
}

// marks has one byte per variable, nonzero to drop. The marked tail is cut off first, then the
// rest of each record is closed up. With marks 0 1 0 1 1, variables 4 and 5 go by truncation, and
// only variable 3 has to move.
int ds_drop_marked_vars(dataset* ds, const uint8_t* marks, int forget)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (ds->lost) return ds_usable(ds);
    int last = ds->k;
    while (last > 0 && marks[last - 1]) last--;
    if (last < ds->k) ds_drop_vars_from(ds, last, forget);
    bool any = false;
    for (int v = 0; v < last && !any; v++) any = marks[v] != 0;
    if (!any) {
        dsa_history_add(ds, DSH_DROP, 0);
        return 0;
    }

    // Runs of kept variables [first, end), 0-based, with their byte ranges.
    struct run { uint32_t src, len; };
    std::vector<run> runs;
    for (int v = 0; v < last;) {
        if (marks[v]) {
            v++;
            continue;
        }
        int first = v;
        while (v < last && !marks[v]) v++;
        // Neighbouring kept variables form one byte range, so a record takes one move per run and
        // not one per variable. The offsets are read here, while the tables still describe the old
        // layout.
        uint32_t src = ds->offsets[first];
        uint32_t end = ds->offsets[v - 1] + (uint32_t)var_type_width(ds->types[v - 1]);
        runs.push_back({src, end - src});
    }
    if (runs.empty()) return RC_INTERNAL_NO_RUNS;
    // One range is reported, from the first to the last marked variable. Marks on 2 and 5 give 2
    // to 5, although 3 and 4 stay.
    if (ds->is_current && chg_listeners) {
        int lo = 0, hi = 0;
        for (int v = 1; v <= last; v++)
            if (marks[v - 1]) {
                if (!lo) lo = v;
                hi = v;
            }
        chg_mark_vars(CHG_VARS_DROPPED, lo, hi);
    }
    // Has to come before the names are moved down below, as that overwrites the names of dropped
    // variables.
    if (forget && ds->is_current)
        for (int v = 0; v < last; v++)
            if (marks[v]) char_drop_owner(ds->names[v]);

    // Slot 0 is left out: it holds no observation, and ds_add_obs rebuilds it before copying from
    // it.
    if (ds->slots > 1)
        for_each_record(ds, 1, ds->slots, [&](uint32_t, uint8_t* rec) {
            uint32_t dst = 0;
            for (const run& r : runs) {
                // A run can overlap its own destination, so memmove is needed. Destinations never
                // pass their sources, so working from left to right overwrites no run that is
                // still to be moved.
                if (dst != r.src) memmove(rec + dst, rec + r.src, r.len);
                dst += r.len;
            }
        });

    // Old 1-based number to new one, with 0 for dropped. Marks 0 1 0 give 1, 0, 2 for variables 1
    // to 3, and the sort list 3, 2, 1 becomes 2 alone.
    std::vector<uint16_t> newpos((size_t)last + 1, 0);
    int out = 0;
    for (int v = 0; v < last; v++) {
        if (marks[v]) continue;
        if (out != v) {
            ds->types[out] = ds->types[v];
            memcpy(ds->names[out], ds->names[v], DS_NAME_BYTES);
            memcpy(ds->formats[out], ds->formats[v], DS_FMT_BYTES);
            memcpy(ds->vlnames[out], ds->vlnames[v], DS_NAME_BYTES);
        }
        newpos[v + 1] = (uint16_t)(++out);
    }
    for (uint32_t i = 0; ds->sortlist[i]; i++) {
        uint16_t key = ds->sortlist[i];
        // A dropped key ends the list, since the order by later keys holds only within equal
        // values of the dropped one.
        if (key > last || newpos[key] == 0) {
            ds->sortlist[i] = 0;
            break;
        }
        ds->sortlist[i] = newpos[key];
    }
    ds->k = out;
    // Offsets were not moved with the other tables; they follow from the compacted types and the
    // new k.
    ds_recompute_offsets(ds);
    // Those who keep variable numbers (the views of Vima) follow the removal,
    // highest first so that each number is still the one they hold.
    if (g_ds_hooks.var_removed && ds->is_current)
        for (int v = last; v >= 1; v--)
            if (marks[v - 1]) g_ds_hooks.var_removed(v);
    dsa_history_add(ds, DSH_DROP, 0);
    ds_maybe_downsize(ds);
    return 0;
}

// ---- dropping observations ----

void ds_truncate_obs(dataset* ds, int64_t n)
{
    // Only shrinks: n at or above the current count does nothing. With n = 0 the template slot
    // goes too, leaving 0 slots.
    if (!ds || ds->lost || n < 0 || n >= ds->n) return;
    if (ds->is_current) chg_mark_obs(CHG_OBS_DROPPED, n + 1, ds->n);
    ds_set_slots(ds, n ? (uint32_t)n + 1 : 0);
    ds_sync_segmap(ds);
    ds_maybe_downsize(ds);
}

// The same cut on the current dataset, but without ds_maybe_downsize, so no downsizing is started
// from here.
void ds_truncate_obs_cur(int64_t n)
{
    dataset* ds = ds_current;
    if (!ds || ds->lost || n < 0 || n >= ds->n) return;
    chg_mark_obs(CHG_OBS_DROPPED, n + 1, ds->n);
    ds_set_slots(ds, n ? (uint32_t)n + 1 : 0);
    ds_sync_segmap(ds);
}

void ds_drop_all_obs()
{
    dataset* ds = ds_current;
    if (!ds || ds->lost || ds->slots == 0) return;
    if (ds->n > 0) chg_mark_obs(CHG_OBS_DROPPED, 1, ds->n);
    // Keeps slot 0, unlike a truncation to 0 observations, so the next ds_add_obs counts no extra
    // slot.
    ds_set_slots(ds, 1);
    ds_sync_segmap(ds);
    ds_maybe_downsize(ds);
}

// Drops the observations whose marker v has a nonzero first byte, which suits a one-byte marker.
// Kept records keep their order. The map is not synchronised here, so the caller has to do it, as
// ds_drop_marked_obs does.
void obs_drop_marked(dataset* ds, int v)
{
    uint32_t slots = ds->slots;
    if (slots <= 1) return;
    const uint32_t off = ds->offsets[v - 1];
    // Records before the first marked one already lie where they belong and are not copied.
    uint32_t i = 1;
    while (i < slots && rec_addr(ds, i)[off] == 0) i++;
    uint32_t out = i;
    for (uint32_t j = i + 1; j < slots; j++) {
        uint8_t* src = rec_addr(ds, j);
        // out is always below j, so source and target are different records. Markers 0 1 0 1 0
        // move record 3 to 2 and 5 to 3, leaving out = 4 and n = 3.
        if (src[off] == 0) memcpy(rec_addr(ds, out++), src, ds->lrec);
    }
    // The range runs from the first observation dropped to the old end:
    // every observation after the first dropped one has a new number.
    if (i < slots && ds->is_current) chg_mark_obs(CHG_OBS_DROPPED, i, ds->n);
    // out == 1 means that no observation was kept; the template slot is then given up as well.
    ds_set_slots(ds, out == 1 ? 0 : out);
}

int ds_drop_marked_obs(dataset* ds, int v)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (ds->lost) return ds_usable(ds);
    obs_drop_marked(ds, v);
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 3);
    return ds_maybe_downsize(ds);
}

// ---- record operations on the current dataset ----

void obs_swap(int64_t i, int64_t j)
{
    dataset* ds = ds_current;
    size_t len = ds->lrec;
    // Slot 0 serves as the scratch record, so a swap destroys the template. Both records must
    // exist, and so must slot 0.
    memcpy(rec_addr(ds, 0), rec_addr(ds, (uint64_t)i), len);
    memcpy(rec_addr(ds, (uint64_t)i), rec_addr(ds, (uint64_t)j), len);
    memcpy(rec_addr(ds, (uint64_t)j), rec_addr(ds, 0), len);
}

void obs_copy(int64_t from, int64_t to)
{
    dataset* ds = ds_current;
    // memcpy must not be given overlapping areas, so copying a record onto itself is skipped.
    if (from != to) memcpy(rec_addr(ds, (uint64_t)to), rec_addr(ds, (uint64_t)from), ds->lrec);
}

void obs_read(int64_t i, void* buf, int len)
{
    dataset* ds = ds_current;
    // A negative len means the whole record, and buf must then hold lrec bytes. Otherwise the
    // first len bytes are copied, with no check against the record length.
    memcpy(buf, rec_addr(ds, (uint64_t)i), len < 0 ? ds->lrec : (size_t)len);
}

void obs_write(int64_t i, const void* buf, int len)
{
    dataset* ds = ds_current;
    memcpy(rec_addr(ds, (uint64_t)i), buf, len < 0 ? ds->lrec : (size_t)len);
}

int64_t ds_max_obs_current()
{
    dataset* ds = ds_current;
    if (!ds) return 0;
    // A memory_max_S of 0 means no memory limit, leaving N_max alone to decide.
    if (!ds->memory_max_S) return ds->N_max;
    uint64_t lrec = ds->lrec > 1 ? ds->lrec : 1;
    // The limit is in segments and is turned into bytes first. With 4 segments of 1000000 bytes
    // and lrec 19, 4000000 / 20 gives 200000 observations, capped by N_max.
    uint64_t fit = (uint64_t)ds->memory_max_S * ds->segment_size / (lrec + 1);
    return (int64_t)(fit < ds->N_max ? fit : ds->N_max);
}

// ---- storage types and cells ----

int var_type_width(int type)
{
    if (type >= 1 && type <= ST_STR_MAX) return type;
    switch (type) {
    case ST_BYTE: case ST_OLD_BYTE: return 1;
    case ST_INT: case ST_OLD_INT: return 2;
    case ST_LONG: case ST_FLOAT: case ST_OLD_LONG: case ST_OLD_FLOAT: return 4;
    case ST_DOUBLE: case ST_OLD_DOUBLE: return 8;
    default: return 0;
    }
}

int ds_type_from_old(int type)
{
    // Works by one constant shift, so the old codes must stay in the same order as the new ones.
    // Other types come back unchanged.
    return type >= ST_OLD_BYTE && type <= ST_OLD_DOUBLE ? type + (ST_BYTE - ST_OLD_BYTE) : type;
}

void ds_put_str(dataset* ds, int64_t obs, int var, const char* text)
{
    int type = ds->types[var - 1];
    if (type < 1 || type > ST_STR_MAX) return;
    size_t len = strlen(text) + 1;
    // Copies the text with its zero when it fits, else fills the cell without one. In a 3-byte
    // cell "hello" is stored as "hel". Bytes after a shorter text keep their old content, so
    // readers stop at the first zero or at the cell's end.
    memcpy(ds_cell_addr(ds, obs, var), text, len < (size_t)type ? len : (size_t)type);
}

// Copies the full cell width whatever the text holds, so text must have at least that many
// readable bytes.
void ds_put_str_raw(int64_t obs, int var, dataset* ds, const char* text)
{
    int type = ds->types[var - 1];
    if (type >= 1 && type <= ST_STR_MAX) memcpy(ds_cell_addr(ds, obs, var), text, (size_t)type);
}

// Float bits of a double in the missing range: sign cleared, exponent moved
// to the float's top binade, mantissa rounded to 23 bits (to nearest, ties to
// even), so the double "." + k becomes the float "." + k * 0x800.
uint32_t ds_float_missing_bits(uint64_t xbits)
{
    uint64_t m = xbits & 0xFFFFFFFFFFFFFull;
    uint32_t m23 = (uint32_t)(m >> 29);
    uint64_t rem = m & ((1ull << 29) - 1);
    const uint64_t half = 1ull << 28;
    if (rem > half || (rem == half && (m23 & 1))) m23++;
    // Added and not or-ed, so that a round-up out of the 23 bits carries into the exponent. A
    // double mantissa of 1 << 40 gives 0x800 and so 0x7F000800.
    return 0x7F000000u + m23;
}

// Each old integer type has one missing value, its largest, which becomes "."; there are no
// extended codes.
double ds_num_old(const uint8_t* p, int type)
{
    switch (type) {
    case ST_OLD_BYTE: {
        int8_t v = (int8_t)p[0];
        return v == 127 ? MISSING_DOT : v;
    }
    case ST_OLD_INT: {
        int16_t v;
        memcpy(&v, p, 2);
        return v == 32767 ? MISSING_DOT : v;
    }
    case ST_OLD_LONG: {
        int32_t v;
        memcpy(&v, p, 4);
        return v == 2147483647 ? MISSING_DOT : v;
    }
    case ST_OLD_FLOAT: {
        float f;
        memcpy(&f, p, 4);
        // The comparison of f with itself catches NaN, which fails every ordered comparison and
        // would otherwise pass as a number.
        return f >= 0x1p127f || f != f ? MISSING_DOT : (double)f;
    }
    default: {
        double d;
        memcpy(&d, p, 8);
        return d >= MISSING_DOT || d != d ? MISSING_DOT : d;
    }
    }
}

void ds_put_num_old(uint8_t* p, int type, double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    // The binary exponent gives the magnitude whatever the sign, and decides before any cast, as
    // casting an out-of-range double to an integer is undefined. For a byte, 100 has e = 6 and is
    // stored; 128 has e = 7 and becomes 127, the missing value. Missing doubles have far larger
    // exponents and take the same way.
    int e = (int)((b >> 52) & 0x7FF) - 1023;
    switch (type) {
    case ST_OLD_BYTE: {
        int8_t v = e >= 7 ? (int8_t)127 : (int8_t)(int32_t)x;
        p[0] = (uint8_t)v;
        return;
    }
    case ST_OLD_INT: {
        int16_t v = e >= 15 ? (int16_t)32767 : (int16_t)(int32_t)x;
        memcpy(p, &v, 2);
        return;
    }
    case ST_OLD_LONG: {
        int32_t v = e >= 31 ? 2147483647 : (int32_t)(int64_t)x;
        memcpy(p, &v, 4);
        return;
    }
    case ST_OLD_FLOAT: {
        // Tiny magnitudes become 0 and those with an exponent above 124 become the old missing
        // value.
        float f = e < -120 ? 0.0f : e > 124 ? 0x1p127f : (float)x;
        memcpy(p, &f, 4);
        return;
    }
    default:
        memcpy(p, &x, 8);
        return;
    }
}

// Converts the current dataset's variables from old to new types, in place where the values fit.
// An error stops at that variable; those before it stay converted, and a second call skips them
// because their types are no longer old.
int ds_convert_old_types()
{
    dataset* ds = ds_current;
    if (!ds) return 0;
    for (int v = 1; v <= ds->k; v++) {
        int type = ds->types[v - 1];
        if (type < ST_OLD_BYTE || type > ST_OLD_DOUBLE) continue;
        int now = ds_type_from_old(type);
        if (type == ST_OLD_FLOAT || type == ST_OLD_DOUBLE) {
            double top = type == ST_OLD_FLOAT ? 0x1.fffffep126 : 0x1.fffffffffffffp1022;
            for (int64_t i = 1; i <= ds->n; i++) {
                uint8_t* p = ds_cell_addr(ds, i, v);
                double x = ds_num_old(p, type);
                // Old and new type have the same width, so the cell can be rewritten where it
                // lies. Ordinary values need no change.
                if (x >= MISSING_DOT || x > top) ds_put_at(p, now, MISSING_DOT);
            }
            ds->types[v - 1] = (uint8_t)now;
            continue;
        }
        // Largest ordinary values of the new byte, int and long, and the type to widen to. An old
        // byte may hold 110, which the new byte type would read as a missing code, so such a
        // variable becomes an int.
        static const double kLimit[] = {100, 32740, 2147483620};
        static const int kWider[] = {ST_INT, ST_LONG, ST_DOUBLE};
        int idx = type - ST_OLD_BYTE;
        bool any_missing = false, recast = false;
        // This pass only reads, so that var_recast finds every cell still in its old form.
        for (int64_t i = 1; i <= ds->n; i++) {
            double x = ds_get_num(i, ds, v);
            if (x >= MISSING_DOT) {
                any_missing = true;
            } else if (x > kLimit[idx]) {
                int rc = var_recast(kWider[idx], v, ds->n);
                if (rc) return rc;
                recast = true;
                break;
            }
        }
        // The recast variable already has its wider type, so the in-place rewrite and the type
        // change below must not touch it.
        if (recast) continue;
        if (any_missing)
            for (int64_t i = 1; i <= ds->n; i++) {
                uint8_t* p = ds_cell_addr(ds, i, v);
                if (ds_num_old(p, type) >= MISSING_DOT) ds_put_at(p, now, MISSING_DOT);
            }
        ds->types[v - 1] = (uint8_t)now;
    }
    return 0;
}

// ---- block reads ----

namespace {

// Converts n cells of one type lying at the stride from p into out. Each type
// has its own loop so the conversion is not dispatched per cell; the mapping
// of missing codes is ds_num_at's.
void read_run(const uint8_t* p, size_t stride, int64_t n, int type, double* out)
{
    switch (type) {
    case ST_DOUBLE:
        for (int64_t i = 0; i < n; i++, p += stride) memcpy(&out[i], p, 8);
        return;
    case ST_FLOAT:
        for (int64_t i = 0; i < n; i++, p += stride) {
            float f;
            memcpy(&f, p, 4);
            if (f < 0x1p127f) {
                out[i] = f;
            } else {
                uint32_t b;
                memcpy(&b, p, 4);
                // Reverses ds_float_missing_bits: the 23 mantissa bits go to the top of the
                // double's mantissa, so 0x7F000800 becomes 0x7FE0010000000000.
                uint64_t db = 0x7FE0000000000000ull | ((uint64_t)(b & 0x7FFFFF) << 29);
                memcpy(&out[i], &db, 8);
            }
        }
        return;
    case ST_LONG:
        for (int64_t i = 0; i < n; i++, p += stride) {
            int32_t v;
            memcpy(&v, p, 4);
            // Values from 2147483621 up are missing codes, numbered from 0 for ".". The int and
            // byte loops do the same from 32741 and 101.
            out[i] = v < 2147483621 ? (double)v : ds_missing_code((uint32_t)(v - 2147483621));
        }
        return;
    case ST_INT:
        for (int64_t i = 0; i < n; i++, p += stride) {
            int16_t v;
            memcpy(&v, p, 2);
            out[i] = v < 32741 ? (double)v : ds_missing_code((uint32_t)(v - 32741));
        }
        return;
    case ST_BYTE:
        for (int64_t i = 0; i < n; i++, p += stride) {
            int8_t v = (int8_t)p[0];
            out[i] = v < 101 ? (double)v : ds_missing_code((uint32_t)(v - 101));
        }
        return;
    default:
        // The old types and strings are rare here: the cell routine serves them.
        for (int64_t i = 0; i < n; i++, p += stride) out[i] = ds_num_at(p, type);
        return;
    }
}

}  // namespace

void ds_get_num_block(int64_t first, int64_t count, dataset* ds, int var, double* out)
{
    const int type = ds->types[var - 1];
    const uint64_t per = ds->n_per_S;
    uint64_t obs = (uint64_t)first;
    while (count > 0) {
        // Slots of segment s are s * n_per_S .. (s + 1) * n_per_S - 1.
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint64_t end = per * (s + 1);
        // A run ends at the segment's end or at the count. With 100 slots per segment, 20
        // observations from 95 are read as 5 from segment 0 and 15 from segment 1, with one map
        // lookup each.
        const int64_t run = (int64_t)(end - obs) < count ? (int64_t)(end - obs) : count;
        read_run(ds_cell_addr(ds, (int64_t)obs, var), ds->width, run, type, out);
        out += run;
        obs += (uint64_t)run;
        count -= run;
    }
}

void ds_get_double_rows(int64_t first, const int* pick, int npick, dataset* ds, const int* vars,
                        int nvars, double* out, size_t st)
{
    // Offsets of the first 64 variables are kept at hand; those beyond are looked up for each row,
    // so nvars has no limit.
    enum { MAX_OFFS = 64 };
    size_t off[MAX_OFFS];
    const int m = nvars < MAX_OFFS ? nvars : MAX_OFFS;
    for (int c = 0; c < m; c++) off[c] = ds->offsets[vars[c] - 1];
    const uint64_t per = ds->n_per_S;
    const size_t width = ds->width;
    for (int j = 0; j < npick; j++) {
        // pick holds distances from first, the form that ds_get_marked_double_rows returns. Rows
        // in out start st doubles apart.
        const uint64_t obs = (uint64_t)(first + pick[j]);
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint8_t* rec = ds->seg[s] + (obs - per * s) * width;
        double* row = out + (size_t)j * st;
        // Eight raw bytes are copied with no look at the type, so each variable must be a double.
        // Missing codes pass through unchanged.
        for (int c = 0; c < m; c++) memcpy(&row[c], rec + off[c], 8);
        for (int c = m; c < nvars; c++) memcpy(&row[c], rec + ds->offsets[vars[c] - 1], 8);
    }
}

namespace {
// Records asked for ahead by the walks that read whole blocks of records.
constexpr size_t ROWS_PREFETCH_AHEAD = 24;
}  // namespace

int ds_get_marked_double_rows(int64_t first, int count, dataset* ds, int marker, bool missing_too,
                              const int* vars, int nvars, double* out, size_t st, int* pick,
                              double* mark)
{
    // Variables lying next to each other in the record and in the row are
    // copied together, in 16-byte pieces.
    enum { MAX_RUNS = 64 };
    struct field_run {
        size_t from;  // offset in the record
        int to;       // first position in the row
        int len;      // doubles
    } runs[MAX_RUNS];
    int nruns = 0;
    for (int c = 0; c < nvars;) {
        const size_t off = ds->offsets[vars[c] - 1];
        int len = 1;
        while (c + len < nvars && ds->offsets[vars[c + len] - 1] == off + 8 * (size_t)len) len++;
        // Too many separate pieces give -1 before any output is written, so the caller can still
        // read the data another way.
        if (nruns == MAX_RUNS) return -1;
        // Offsets 16, 24, 48 give two runs: two doubles from 16 to row position 0, and one from 48
        // to position 2.
        runs[nruns++] = {off, c, len};
        c += len;
    }
    const size_t moff = ds->offsets[marker - 1];
    const uint64_t per = ds->n_per_S;
    const size_t width = ds->width;
    uint64_t obs = (uint64_t)first;
    int at = 0, n = 0;
    while (at < count) {
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint64_t end = per * (s + 1);
        const int run = (int64_t)(end - obs) < count - at ? (int)(end - obs) : count - at;
        const uint8_t* rec = ds->seg[s] + (obs - per * s) * width;
        for (int i = 0; i < run; i++, rec += width) {
            // The walk waits on memory: ask for records well ahead.
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width);
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width + width - 1);
            const int8_t v = (int8_t)rec[moff];
            // The marker is read as one signed byte. Zero drops the record, and 101 and up are
            // missing codes, kept only with missing_too; negative values count as marked.
            if (v == 0 || (v >= 101 && !missing_too)) continue;
            // Output is packed: entry n belongs to the n-th kept record. All records may be kept,
            // so pick, mark and the rows of out need room for count.
            pick[n] = at + i;
            mark[n] = v < 101 ? (double)v : ds_missing_code((uint32_t)(v - 101));
            double* row = out + (size_t)n * st;
            for (int q = 0; q < nruns; q++) {
                const uint8_t* src = rec + runs[q].from;
                double* dst = row + runs[q].to;
                int len = runs[q].len;
                for (; len >= 2; len -= 2, src += 16, dst += 2) memcpy(dst, src, 16);
                if (len) memcpy(dst, src, 8);
            }
            n++;
        }
        at += run;
        obs += (uint64_t)run;
    }
    return n;
}

namespace {

// Calls fn(rec, run) for the runs of records of observations first ..
// first + count - 1 that lie together in one segment, in order: rec the
// first record of the run, run its length.
template <class Fn>
void record_runs(int64_t first, int64_t count, dataset* ds, Fn fn)
{
    const uint64_t per = ds->n_per_S;
    const size_t width = ds->width;
    uint64_t obs = (uint64_t)first;
    while (count > 0) {
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint64_t end = per * (s + 1);
        const int64_t run = (int64_t)(end - obs) < count ? (int64_t)(end - obs) : count;
        fn(ds->seg[s] + (obs - per * s) * width, run);
        obs += (uint64_t)run;
        count -= run;
    }
}

}  // namespace

int ds_marked_records(int64_t first, int count, dataset* ds, int marker, const uint8_t** recs)
{
    const size_t moff = ds->offsets[marker - 1];
    const size_t width = ds->width;
    int n = 0;
    record_runs(first, count, ds, [&](const uint8_t* rec, int64_t run) {
        for (int64_t i = 0; i < run; i++, rec += width) {
            const int8_t v = (int8_t)rec[moff];
            // The address is stored every time and n moves on only for a kept record, which avoids
            // a hard-to-predict branch. A skipped record's address is overwritten by the next, so
            // recs needs room for count entries.
            recs[n] = rec;
            n += v != 0 && v < 101;
        }
    });
    return n;
}

int64_t ds_mark_complete_doubles(int64_t first, int64_t count, dataset* ds, const int* vars, int nvars,
                                 int marker)
{
    enum { MAX_VARS = 64 };
    if (nvars > MAX_VARS) return -1;
    size_t off[MAX_VARS];
    for (int c = 0; c < nvars; c++) off[c] = ds->offsets[vars[c] - 1];
    const size_t moff = ds->offsets[marker - 1];
    const size_t width = ds->width;
    int64_t kept = 0;
    record_runs(first, count, ds, [&](uint8_t* rec, int64_t run) {
        for (int64_t i = 0; i < run; i++, rec += width) {
            // The walk waits on memory: ask for records well ahead.
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width);
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width + width - 1);
            bool complete = true;
            for (int c = 0; c < nvars; c++) {
                double x;
                memcpy(&x, rec + off[c], 8);
                // Missing values lie at or above "." and NaN fails the comparison, so either makes
                // the record incomplete.
                complete &= x < MISSING_DOT;
            }
            // Written as a single byte, so marker must be a one-byte variable.
            rec[moff] = complete ? 1 : 0;
            kept += complete;
        }
    });
    return kept;
}

void ds_put_num_block(int64_t first, int64_t count, dataset* ds, int var, const double* in)
{
    const int type = ds->types[var - 1];
    if (type <= ST_STR_MAX) return;  // ds_put_num leaves string cells alone
    const size_t width = ds->width, off = ds->offsets[var - 1];
    // in is captured by reference and moves on after each run, so the next segment continues where
    // the last one stopped.
    record_runs(first, count, ds, [&](uint8_t* rec, int64_t run) {
        uint8_t* p = rec + off;
        if (type == ST_DOUBLE)
            for (int64_t i = 0; i < run; i++, p += width) memcpy(p, &in[i], 8);
        else
            for (int64_t i = 0; i < run; i++, p += width) ds_put_at(p, type, in[i]);
        in += run;
    });
}

void ds_get_num_blocks(int64_t first, int64_t count, dataset* ds, const int* vars, int nvars,
                       double* const* outs)
{
    // Doubles only walk the records together; other types go one by one.
    enum { MAX_TOGETHER = 64 };
    // Holds positions in vars, not variable numbers, so that each column still finds its own entry
    // in outs. Doubles past the 64th are read singly, with the same result.
    int together[MAX_TOGETHER];
    int m = 0;
    for (int c = 0; c < nvars; c++) {
        if (m < MAX_TOGETHER && ds->types[vars[c] - 1] == ST_DOUBLE) together[m++] = c;
        else ds_get_num_block(first, count, ds, vars[c], outs[c]);
    }
    if (m == 0) return;
    size_t off[MAX_TOGETHER];
    double* dst[MAX_TOGETHER];
    for (int q = 0; q < m; q++) {
        off[q] = ds->offsets[vars[together[q]] - 1];
        dst[q] = outs[together[q]];
    }
    const uint64_t per = ds->n_per_S;
    const size_t width = ds->width;
    uint64_t obs = (uint64_t)first;
    int64_t at = 0;
    while (count > 0) {
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint64_t end = per * (s + 1);
        const int64_t run = (int64_t)(end - obs) < count ? (int64_t)(end - obs) : count;
        const uint8_t* rec = ds->seg[s] + (obs - per * s) * width;
        for (int64_t i = 0; i < run; i++, rec += width) {
            // The walk waits on memory: ask for records well ahead.
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width);
            __builtin_prefetch(rec + ROWS_PREFETCH_AHEAD * width + width - 1);
            // The record is the outer loop, so each one is brought into cache once for all
            // columns. at counts the rows done in earlier segments.
            for (int q = 0; q < m; q++) memcpy(&dst[q][at + i], rec + off[q], 8);
        }
        at += run;
        obs += (uint64_t)run;
        count -= run;
    }
}
