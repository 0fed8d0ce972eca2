// Loading a .dta file into the current dataset: the whole-file reader (use,
// restore, snapshot restore) and the subset reader of `use varlist using`.
//
// Records are read in large blocks. Without a condition the observations are
// reserved at once and, when the dataset's stride equals the file's record
// width, the file's bytes go straight into the segments; otherwise each
// block is read into a buffer and the selected cells are copied out of it.
// Numeric cells are byte-swapped only for files of the other byte order.

#include "kernel/data/dta.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/changes.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/expr/expr.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

constexpr int64_t kBlockBytes = 1 << 22;  // records read into the buffer at a time
constexpr int kTitleMax = DS_TITLE_BYTES - 1;

// A table of n fixed-width text slots.
template <int CAP>
struct slot_table {
    std::vector<char> bytes;  // n * CAP bytes, zeroed
    explicit slot_table(size_t n) : bytes((n + 1) * CAP, 0) {}
    char (*get())[CAP] { return reinterpret_cast<char (*)[CAP]>(bytes.data()); }
};

// A stretch of bytes copied from a file record into a dataset record.
struct copy_run {
    uint32_t src;  // offset in the file record
    uint32_t dst;  // offset in the dataset record
    uint32_t len;  // bytes
};

// A numeric cell of the dataset record that is byte-swapped.
struct swap_cell {
    uint32_t off;    // offset in the dataset record
    uint32_t width;  // 2, 4 or 8
};

// How the data section goes into the dataset.
struct load_plan {
    int64_t W;                     // file record width
    bool whole;                    // every variable: a record is copied as it is
    std::vector<copy_run> runs;    // the copies of a subset
    std::vector<swap_cell> swaps;  // cells to swap (other byte order only)
    int64_t first, last;           // range of file observations kept (1-based)
    bool has_if;                   // a condition decides each observation
    parse_ctx* sel = nullptr;      // the selection whose condition it is
};

void reverse_bytes(uint8_t* p, uint32_t w)
{
    switch (w) {
    case 2: { uint16_t v; memcpy(&v, p, 2); v = (uint16_t)((v >> 8) | (v << 8)); memcpy(p, &v, 2); break; }
    case 4: { uint32_t v; memcpy(&v, p, 4); v = __builtin_bswap32(v); memcpy(p, &v, 4); break; }
    case 8: { uint64_t v; memcpy(&v, p, 8); v = __builtin_bswap64(v); memcpy(p, &v, 8); break; }
    default: break;
    }
}

void swap_record(uint8_t* rec, const load_plan& pl)
{
    for (const swap_cell& c : pl.swaps) reverse_bytes(rec + c.off, c.width);
}

// Copies one file record into a dataset record.
inline void place_record(uint8_t* rec, const uint8_t* src, const load_plan& pl)
{
    if (pl.whole) memcpy(rec, src, (size_t)pl.W);
    else
        for (const copy_run& r : pl.runs) memcpy(rec + r.dst, src + r.src, r.len);
    if (!pl.swaps.empty()) swap_record(rec, pl);
}

// Address of the record of slot i.
inline uint8_t* slot_addr(dataset* ds, int64_t i)
{
    uint32_t s = ds->map[(uint64_t)i >> DS_MAP_SHIFT][(uint64_t)i & DS_MAP_MASK];
    return ds->seg[s] + ((uint64_t)i - (uint64_t)ds->n_per_S * s) * ds->width;
}

// Numeric cells wider than a byte, in dataset-record offsets.
void plan_swaps(dataset* ds, load_plan* pl, bool swap)
{
    pl->swaps.clear();
    if (!swap) return;
    for (int v = 0; v < ds->k; v++) {
        int w = var_type_width(ds->types[v]);
        if (ds->types[v] > ST_STR_MAX && w > 1) pl->swaps.push_back({ds->offsets[v], (uint32_t)w});
    }
}

// What the fill of a whole read needs.
struct whole_read {
    dta_file* f;          // the file, at the first record to read
    dataset* ds;          // the dataset, every slot reserved
    const load_plan* pl;  // the records' layout in the file and in memory
    int64_t n;            // records to read
};

// Reads the records into observations 1..n (slot 0 is the template).
int fill_records(void* arg)
{
    const whole_read& w = *(const whole_read*)arg;
    dta_file* f = w.f;
    dataset* ds = w.ds;
    const load_plan& pl = *w.pl;
    const int64_t n = w.n;
    const uint64_t per = ds->n_per_S;
    int rc = 0;
    if (pl.whole && ds->width == (uint64_t)pl.W) {
        // The segment's records lie exactly as the file's: read straight in.
        for (int64_t i = 1; i <= n;) {
            uint64_t s = (uint64_t)i / per, idx = (uint64_t)i % per;
            int64_t run = std::min<int64_t>((int64_t)(per - idx), n + 1 - i);
            uint8_t* dst = ds->seg[s] + idx * ds->width;
            rc = dta_get(f, dst, run * pl.W);
            if (rc) return rc;
            if (!pl.swaps.empty())
                for (int64_t j = 0; j < run; j++) swap_record(dst + j * pl.W, pl);
            poll_steps(run);
            i += run;
        }
        return 0;
    }
    const int64_t c = std::min<int64_t>(n, std::max<int64_t>(2, kBlockBytes / pl.W));
    uint8_t* buf = (uint8_t*)mem_alloc((size_t)(c * pl.W));
    if (!buf) return rc_message(909);
    uint64_t s = 1 / per, idx = 1 % per;
    for (int64_t i = 1; i <= n && !rc;) {
        int64_t got = std::min(c, n + 1 - i);
        rc = dta_get(f, buf, got * pl.W);
        for (int64_t j = 0; j < got && !rc; j++) {
            place_record(ds->seg[s] + idx * ds->width, buf + j * pl.W, pl);
            if (++idx == per) idx = 0, s++;
        }
        poll_steps(got);
        i += got;
    }
    mem_free(buf);
    return rc;
}

// Reads file observations first..last without a condition, all reserved at
// once. The reservation's fresh pages are touched on other threads while the
// records are read into them: a load over data in memory fills storage that
// is all fresh (the old data are held until the read is whole).
int read_all_records(dta_file* f, dataset* ds, const load_plan& pl, int64_t data_start)
{
    const int64_t n = pl.last - pl.first + 1;
    ds_touch_defer(ds);
    int rc = ds_reserve(ds, 0, 0, n + 1);
    if (!rc) rc = ds_add_obs(ds, 1, 1);  // the first observation also builds the template
    if (!rc) rc = ds_add_obs(ds, n - 1, 0);
    if (!rc && ds->lrec > 0) rc = dta_seek(f, data_start + (pl.first - 1) * pl.W);
    whole_read w{f, ds, &pl, n};
    if (rc || ds->lrec == 0) {
        ds_fill_touching(ds, [](void*) { return 0; }, nullptr);
        return rc;
    }
    return ds_fill_touching(ds, fill_records, &w);
}

// Reads file observations first..last, keeping those that pass the
// condition: each record is placed in the next free observation and stays
// there only when the condition holds.
int read_records_if(dta_file* f, dataset* ds, const load_plan& pl, int64_t data_start)
{
    const int64_t n = pl.last - pl.first + 1;
    int rc = dta_seek(f, data_start + (pl.first - 1) * pl.W);
    if (rc) return rc;
    const int64_t c = std::min<int64_t>(n, std::max<int64_t>(2, kBlockBytes / std::max<int64_t>(pl.W, 1)));
    uint8_t* buf = (uint8_t*)mem_alloc((size_t)std::max<int64_t>(c * pl.W, 1));
    if (!buf) return rc_message(909);
    int64_t kept = 0;
    for (int64_t i = 1; i <= n && !rc;) {
        int64_t got = std::min(c, n + 1 - i);
        rc = dta_get(f, buf, got * pl.W);
        for (int64_t j = 0; j < got && !rc; j++) {
            if (ds->n < kept + 1) {
                rc = ds_add_obs(ds, 1, ds->slots == 0);
                if (rc) break;
            }
            if (ds->lrec) place_record(slot_addr(ds, kept + 1), buf + j * pl.W, pl);
            if (parse_obs_if_ok_ctx(pl.sel, kept + 1)) kept++;
        }
        poll_steps(got);
        i += got;
    }
    mem_free(buf);
    if (!rc && ds->n > kept) ds_truncate_obs_cur(kept);
    return rc;
}

// The data section: checks that the file holds all N records, reads the
// range, then moves past the section to the value labels.
int read_data_section(dta_file* f, dataset* ds, load_plan& pl)
{
    const int64_t data_start = f->pos;
    const int64_t total = (int64_t)f->h.n * pl.W;
    if (total > f->size - data_start) {
        file_msg_standard(f->name, "not Orvex format");
        return RC_FILE_FORMAT;
    }
    int rc = 0;
    if (pl.last >= pl.first && f->h.n > 0)
        rc = pl.has_if ? read_records_if(f, ds, pl, data_start) : read_all_records(f, ds, pl, data_start);
    if (rc) return rc;
    return dta_seek(f, data_start + total);
}

// The selection made again against the variables in memory, with N standing
// at the file's N so that the range is checked against it.
int select_against_loaded(dataset* ds, int64_t file_n, dta_select_fn select, parse_ctx** sel)
{
    int64_t saved_n = ds->n;
    uint32_t saved_slots = ds->slots;
    ds->n = file_n;
    int rc = select(1, sel);
    ds->n = saved_n;
    ds->slots = saved_slots;
    return rc;
}

// The observation range and condition of a selection (none: every
// observation of the file).
void take_range(load_plan* pl, int64_t file_n, parse_ctx* sel)
{
    pl->first = 1;
    pl->last = file_n;
    pl->has_if = false;
    pl->sel = sel;
    if (!sel) return;
    if (sel->in_given) {
        pl->first = sel->first_obs;
        pl->last = std::min<int64_t>(sel->last_obs, file_n);
    }
    pl->has_if = sel->if_given != 0;
}

void print_data_label(const char* label)
{
    if (!label[0]) return;
    out_msg_class = OUT_TEXT;
    out_print_text("(");
    out_print_text(label);
    out_print_text(")\n");
}

// The end of a successful read: unchanged data, the notices, S_FN, S_FNDATE
// and the title, then the conversions of older releases.
int finish_read(const char* path, const dta_header* h, bool stamp_always)
{
    ds_change_counter = 0;
    chg_mark(CHG_DATA_LOADED);
    ds_origin_set(DS_ORIGIN_FN, path);
    if (stamp_always || h->stamp[0]) ds_origin_set(DS_ORIGIN_DATE, h->stamp);
    snprintf(ds_title_name, sizeof ds_title_name, "%.*s", kTitleMax, path);
    ds_title_changed = 1;
    return dta_convert_after_read(h->release);
}

int max_vars()
{
    return g_set.maxvar > 0 ? g_set.maxvar : (ds_current ? (int)ds_current->K_max : 5000);
}

// Descriptors, characteristics, data and labels of the whole file.
int load_whole(dta_file* f, int label, dta_select_fn select, char* work)
{
    dataset* ds = ds_current;
    const int k = f->h.k;
    if (k > max_vars()) return rc_message(900);
    std::vector<uint8_t> types((size_t)k + 1);
    int64_t W = 0;
    int rc = dta_read_types(f, 1, types.data(), &W);
    if (rc) return rc;
    slot_table<DTA_NAME_BYTES> name_tab((size_t)k);
    char (*names)[DTA_NAME_BYTES] = name_tab.get();
    rc = dta_read_names(f, names);
    if (rc) return rc;
    rc = ds_reserve(ds, W, k, 0);
    for (int v = 0; v < k && !rc; v++) rc = ds_add_var(ds, names[v], types[v], nullptr);
    if (rc) return rc;

    snprintf(ds->label, sizeof ds->label, "%s", f->h.label);
    print_data_label(ds->label);
    rc = dta_read_sortlist(f, ds->sortlist);
    if (!rc) rc = dta_read_formats(f, ds->formats);
    if (!rc) rc = dta_read_vlnames(f, ds->vlnames);
    slot_table<DTA_VARLAB_BYTES> labels((size_t)k);
    if (!rc) rc = dta_read_varlabels(f, labels.get());
    if (rc) return rc;
    for (int v = 0; v < k; v++)
        if (labels.get()[v][0]) var_label_set(v + 1, labels.get()[v]);
    rc = dta_read_chars(f, work, 0, 0);
    if (rc) return rc;

    load_plan pl;
    pl.W = W;
    pl.whole = true;
    plan_swaps(ds, &pl, f->swap);
    parse_ctx* sel = nullptr;
    if (select) {
        rc = select_against_loaded(ds, f->h.n, select, &sel);
        if (rc) return rc;
    }
    take_range(&pl, f->h.n, sel);
    rc = read_data_section(f, ds, pl);
    if (rc) return rc;
    return label ? vlab_read_dta(f, 0) : 0;
}

// The selected variables of the subset form, after the selection against the
// file's names: ascending file numbers without repeats (all when none typed).
std::vector<int> selected_vars(const parse_ctx* ctx, int k)
{
    std::vector<int> sel;
    if (!ctx->varlist_given) {
        for (int v = 1; v <= k; v++) sel.push_back(v);
        return sel;
    }
    for (int i = 0; i < ctx->nvars; i++)
        if (ctx->vars[i] >= 1 && ctx->vars[i] <= k) sel.push_back(ctx->vars[i]);
    std::sort(sel.begin(), sel.end());
    sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
    return sel;
}

// Makes the selection with the file's variables standing as the dataset
// (names, types and N of the file), so that the varlist selects among them.
int select_against_file(dta_file* f, const uint8_t* types, char (*names)[DTA_NAME_BYTES],
                        dta_select_fn select, parse_ctx** sel)
{
    const int k = f->h.k;
    std::vector<uint32_t> offsets((size_t)k + 1);
    slot_table<DTA_FMT_BYTES> formats((size_t)k);
    std::vector<uint16_t> sort((size_t)k + 1, 0);
    uint32_t off = 0;
    for (int v = 0; v < k; v++) {
        offsets[v] = off;
        off += (uint32_t)var_type_width(types[v]);
    }
    dataset shadow{};
    shadow.state = DS_RUNNING;
    shadow.is_current = 1;
    shadow.k = k;
    shadow.types = const_cast<uint8_t*>(types);
    shadow.names = names;
    shadow.formats = formats.get();
    shadow.vlnames = names;  // never read for existing variables; points at valid memory
    shadow.offsets = offsets.data();
    shadow.sortlist = sort.data();
    shadow.lrec = off;
    shadow.n = f->h.n;
    dataset* real = ds_current;
    ds_current = &shadow;
    int rc = select(0, sel);
    ds_current = real;
    return rc;
}

// Reads the fields of one descriptor list and keeps those of the selected variables.
template <int CAP>
int read_selected(dta_file* f, int (*reader)(dta_file*, char (*)[CAP]), const std::vector<int>& sel,
                  char (*out)[CAP])
{
    slot_table<CAP> all((size_t)f->h.k);
    int rc = reader(f, all.get());
    if (rc) return rc;
    for (size_t i = 0; i < sel.size(); i++) memcpy(out[i], all.get()[(size_t)sel[i] - 1], CAP);
    return 0;
}

// The subset form.
int load_subset(dta_file* f, int label, dta_select_fn select, char* work)
{
    dataset* ds = ds_current;
    const int k = f->h.k;
    std::vector<uint8_t> types((size_t)k + 1);
    int64_t W = 0;
    int rc = dta_read_types(f, 1, types.data(), &W);
    if (rc) return rc;
    print_data_label(f->h.label);
    slot_table<DTA_NAME_BYTES> name_tab((size_t)k);
    char (*names)[DTA_NAME_BYTES] = name_tab.get();
    rc = dta_read_names(f, names);
    if (rc) return rc;
    parse_ctx* ctx = nullptr;
    rc = select_against_file(f, types.data(), names, select, &ctx);
    if (rc) return rc;
    std::vector<int> sel = selected_vars(ctx, k);
    const int ks = (int)sel.size();
    if (ks > max_vars()) return rc_message(900);

    snprintf(ds->label, sizeof ds->label, "%s", f->h.label);
    int64_t wsel = 0;
    for (int v : sel) wsel += var_type_width(types[(size_t)v - 1]);
    rc = ds_reserve(ds, wsel, ks, 0);
    for (int i = 0; i < ks && !rc; i++)
        rc = ds_add_var(ds, names[(size_t)sel[i] - 1], types[(size_t)sel[i] - 1], nullptr);
    if (rc) return rc;

    // The cells to copy, adjacent ones joined.
    load_plan pl;
    pl.W = W;
    pl.whole = ks == k;
    std::vector<uint32_t> foff((size_t)k + 1);
    for (int v = 0, off = 0; v < k; v++) {
        foff[v] = (uint32_t)off;
        off += var_type_width(types[v]);
    }
    for (int i = 0; i < ks; i++) {
        uint32_t src = foff[(size_t)sel[i] - 1], dst = ds->offsets[i];
        uint32_t len = (uint32_t)var_type_width(ds->types[i]);
        if (!pl.runs.empty() && pl.runs.back().src + pl.runs.back().len == src &&
            pl.runs.back().dst + pl.runs.back().len == dst)
            pl.runs.back().len += len;
        else
            pl.runs.push_back({src, dst, len});
    }
    plan_swaps(ds, &pl, f->swap);

    // The sort order survives while its keys are loaded.
    std::vector<uint16_t> fsort((size_t)k + 1);
    rc = dta_read_sortlist(f, fsort.data());
    if (rc) return rc;
    int ns = 0;
    for (; fsort[ns]; ns++) {
        auto it = std::lower_bound(sel.begin(), sel.end(), (int)fsort[ns]);
        if (it == sel.end() || *it != fsort[ns]) break;
        ds->sortlist[ns] = (uint16_t)(it - sel.begin() + 1);
    }
    ds->sortlist[ns] = 0;

    rc = select_against_loaded(ds, f->h.n, select, &ctx);
    if (rc) return rc;
    rc = read_selected<DTA_FMT_BYTES>(f, dta_read_formats, sel, ds->formats);
    if (!rc) rc = read_selected<DTA_NAME_BYTES>(f, dta_read_vlnames, sel, ds->vlnames);
    slot_table<DTA_VARLAB_BYTES> labels((size_t)ks);
    if (!rc) rc = read_selected<DTA_VARLAB_BYTES>(f, dta_read_varlabels, sel, labels.get());
    if (rc) return rc;
    for (int i = 0; i < ks; i++)
        if (labels.get()[i][0]) var_label_set(i + 1, labels.get()[i]);
    rc = dta_read_chars(f, work, 1, 0);
    if (rc) return rc;

    take_range(&pl, f->h.n, ctx);
    rc = read_data_section(f, ds, pl);
    if (rc) return rc;
    return label ? vlab_read_dta(f, 1) : 0;
}

}  // namespace

int dta_restore_read(const char* path, int clear, int label, dta_select_fn select, char* work)
{
    if (!clear && ds_change_counter > 0) return rc_message(4);
    dta_file f;
    int rc = dta_open(&f, path);
    if (rc < 0) return -rc;
    rc = file_check_dta(&f);
    if (rc) {
        dta_close(&f);
        return rc;
    }
    // The data in memory are held aside while the file is read and come back
    // if the read fails anywhere; without data, a failure leaves none.
    ds_reload held;
    rc = ds_reload_begin(&held, false);
    if (rc) {
        dta_close(&f);
        return rc;
    }
    rc = load_whole(&f, label, select, work);
    dta_close(&f);
    if (rc) {
        if (!held.active) ds_clear(1);
        return ds_reload_end(&held, rc);
    }
    return ds_reload_end(&held, finish_read(path, &f.h, true));
}

int dta_restore_guarded(const char* path, int clear, int label, dta_select_fn select)
{
    char* work = dta_work_take();
    if (!work) return RC_NO_SCRATCH;
    int rc = dta_restore_read(path, clear, label, select, work);
    mem_free(work);
    return rc;
}

int dta_use_file(const char* path, int label, dta_select_fn select)
{
    char* work = dta_work_take();
    if (!work) return RC_NO_SCRATCH;
    dta_file f;
    int rc = dta_open(&f, path);
    if (rc < 0) {
        mem_free(work);
        return -rc;
    }
    rc = file_check_dta(&f);
    ds_reload held{};
    if (!rc) rc = ds_reload_begin(&held, false);
    if (!rc) {
        rc = load_subset(&f, label, select, work);
        if (rc && !held.active) ds_clear(1);
    }
    dta_close(&f);
    mem_free(work);
    if (rc) return ds_reload_end(&held, rc);
    return ds_reload_end(&held, finish_read(path, &f.h, false));
}
