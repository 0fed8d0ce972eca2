// Segmented storage of the dataset: table capacities, segments, making room,
// moving records to a new stride, giving memory back, and the observation map.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/data/sort.h"
#include "kernel/base/alloc.h"
#include "kernel/base/run_parts.h"
#include "platform/sysinfo.h"

namespace {

// The most bytes the store will ever try to address: the user address space
// of x86-64 (a 64-bit build has no 32-bit address limit to respect).
constexpr uint64_t kAddrLimit = 1ull << 47;

uint64_t ceil_div(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

// One per-variable table: where its pointer and capacity live.
struct vartab_desc {
    void** table;    // the table pointer in the dataset
    uint32_t* cap;   // its capacity
    size_t elem;     // bytes per entry
    int extra;       // entries in use beyond K (1 for the sort list)
};

int vartab_descs(dataset* ds, vartab_desc* out)
{
    out[0] = {(void**)&ds->offsets, &ds->offsets_cap, sizeof(uint32_t), 0};
    out[1] = {(void**)&ds->types, &ds->types_cap, 1, 0};
    out[2] = {(void**)&ds->names, &ds->names_cap, DS_NAME_BYTES, 0};
    out[3] = {(void**)&ds->formats, &ds->formats_cap, DS_FMT_BYTES, 0};
    out[4] = {(void**)&ds->vlnames, &ds->vlnames_cap, DS_NAME_BYTES, 0};
    out[5] = {(void**)&ds->sortlist, &ds->sortlist_cap, sizeof(uint16_t), 1};
    return 6;
}

// Adds segments until there are t. With keep, a failure keeps the segments
// added before it (the quiet headroom addition); otherwise they are freed.
int add_segments(dataset* ds, uint32_t t, bool keep)
{
    if (t <= ds->S) return 0;
    if (t > ds->segtab.max) {
        ds->counters[DSC_SEG_UP_FAIL]++;
        return ds_report_segtab_max(ds);
    }
    uint32_t start = ds->S;
    int rc = 0;
    while (ds->S < t) {
        uint32_t wanted, accept;
        rc = ds_tab_plan(&ds->segtab, ds->seg_cap, ds->S, 1, &wanted, &accept, RC_INTERNAL_SEGMENTS);
        if (!rc)
            rc = ds_tab_realloc(ds, (void**)&ds->seg, &ds->seg_cap, sizeof(uint8_t*), ds->S,
                                wanted, accept);
        if (rc) break;
        if (ds->state == DS_RUNNING && ds->memory_max_S && ds->S + 1 > ds->memory_max_S) {
            rc = ds_report_max_memory(ds);
            break;
        }
        uint8_t* p = (uint8_t*)ds_block_alloc(ds->segment_size);
        if (!p) {
            rc = ds_report_refused(ds, ds->segment_size);
            break;
        }
        ds->seg[ds->S++] = p;
    }
    if (!rc || (keep && ds->S > start)) {
        ds->counters[DSC_SEG_UP_OK]++;
        return rc;
    }
    while (ds->S > start) mem_free(ds->seg[--ds->S]);
    ds->counters[DSC_SEG_UP_FAIL]++;
    return rc;
}

enum {
    TOUCH_THREADS = 4,             // threads that touch fresh segments at most
    TOUCH_MIN = 4u << 20,          // bytes of fresh segments worth another thread
    TOUCH_PAGE = 4096              // the smallest page the system hands out
};

// Touches every page of segments from .. upto - 1 (at most S), leaving their
// bytes as they are. Records are about to be moved or read into these
// segments, and the first touch of a fresh page, where the system clears it,
// is what makes that slow; several threads clear several pages at once.
// Each page is touched by mem_touch_byte: one write that keeps the byte,
// so a fresh page is taken for writing at once instead of first being
// mapped for reading and then faulted again on the write. A page already in
// use costs one locked instruction.
// Segments past upto stay untouched: headroom takes no memory until used.
void touch_segments(dataset* ds, uint32_t from, uint64_t upto)
{
    upto = std::min<uint64_t>(upto, ds->S);
    if (from >= upto) return;
    if (ds->touch_defer) {
        // The reader touches them while it fills them (ds_fill_touching).
        if (ds->touch_upto == 0 || from < ds->touch_from) ds->touch_from = from;
        ds->touch_upto = std::max(ds->touch_upto, upto);
        return;
    }
    // The pages are numbered across the segments and split into equal runs,
    // so that even a single fresh segment is touched on several threads.
    const uint64_t per_seg = ds->segment_size / TOUCH_PAGE;
    const uint64_t pages = (upto - from) * per_seg;
    const unsigned hw = (unsigned)plat_usable_processor_count();
    const int parts = (int)std::min<uint64_t>(
        {TOUCH_THREADS, hw, std::max<uint64_t>(1, pages * TOUCH_PAGE / TOUCH_MIN)});
    if (parts < 2) return;  // one thread gains nothing over the move's own touches
    run_parts(parts, [&](int k) {
        const uint64_t end = pages * (uint64_t)(k + 1) / (uint64_t)parts;
        for (uint64_t q = pages * (uint64_t)k / (uint64_t)parts; q < end; q++)
            mem_touch_byte(ds->seg[from + q / per_seg] + q % per_seg * TOUCH_PAGE);
    });
}

// The stride for nw-byte records in t segments holding slots slots: half-way
// between nw and the widest stride within free_big that still fits; 0 when
// none fits.
uint32_t choose_stride(const dataset* ds, uint32_t nw, uint32_t t, uint64_t slots)
{
    if (slots == 0) slots = 1;
    if ((uint64_t)t * (ds->segment_size / nw) < slots) return 0;
    uint64_t upper = std::min<uint64_t>((uint64_t)nw + ds->free_big, ds->width_max);
    upper = std::min<uint64_t>(upper, (uint64_t)t * ds->segment_size / slots);
    uint64_t e = upper;
    while (e > nw && (uint64_t)t * (ds->segment_size / e) < slots) e--;
    if (e < nw) e = nw;
    return (uint32_t)((nw + e) / 2);
}

// Repartitions the storage so that ns slots of nw bytes fit (new_k variables).
int repartition(dataset* ds, uint64_t nw, uint64_t ns, uint64_t new_k)
{
    if (ns > ds->N_max) return ds_report_limit(ds, 901, 0);
    if (nw > ds->width_max) return ds_report_limit(ds, 902, 1);
    nw = std::max<uint64_t>({nw, new_k, 1});
    ns = std::max<uint64_t>(ns, 1);
    if (ds->width >= nw && (uint64_t)ds->S * ds->n_per_S >= ns) return 0;
    if (nw * ns > kAddrLimit) return ds_report_uncountable(ds);

    dsa_history_add(ds, DSH_ADD_S_NECS, 0);
    // Pages from the segment of the last slot in use on may never have been
    // touched: segments added ahead of need earlier stay fresh until used.
    const uint32_t fresh_from = ds->n_per_S && ds->slots
                             ? std::min<uint32_t>(ds->S, (ds->slots - 1) / ds->n_per_S)
                             : ds->S;
    uint64_t per = ds->segment_size / nw;
    if (per * ds->S < ns) {
        int rc = ds_add_segments(ds, (uint32_t)ceil_div(ns, per));
        if (rc) return rc;
    }

    dsa_history_add(ds, DSH_ADD_S_DES, 0);
    if (ns + ns * (100 - ds->up_trigger) / 100 > per * ds->S) {
        uint64_t t = ceil_div(ns * nw * 100, (uint64_t)ds->segment_size * ds->up_target);
        if (ds->memory_max_S && t > ds->memory_max_S) t = ds->memory_max_S;
        t = std::min<uint64_t>(t, ds->segtab.max);
        t = std::min<uint64_t>(t, kAddrLimit / ds->segment_size);
        if (t > ds->S) {
            int saved = ds_quiet_begin(ds);
            dsa_history_add(ds, DSH_ADJ_S, (int)t);
            add_segments(ds, (uint32_t)t, true);
            ds_quiet_end(ds, saved);
        }
    }
    if (ds->width >= nw && (uint64_t)ds->S * ds->n_per_S >= ns) {
        touch_segments(ds, fresh_from, ceil_div(ns, ds->n_per_S));
        return 0;
    }

    uint32_t a = choose_stride(ds, (uint32_t)nw, ds->S, ns);
    if (!a) return ds_report_system_error(ds);
    touch_segments(ds, fresh_from, ceil_div(ns, ds->segment_size / a));
    return ds_move_stride(ds, a);
}

// Downsizes now: fewer segments, moving the records to a wider stride when
// the kept segments cannot hold them at the present one.
int downsize_now(dataset* ds)
{
    if (ds->S == 1 || ds->S == ds->memory_min_S) return 0;
    int saved = ds_quiet_begin(ds);
    int rc = 0;
    uint32_t t = ds_target_segments(ds);
    if (t < ds->S) {
        if ((uint64_t)t * ds->n_per_S < ds->slots) {
            uint32_t a = choose_stride(ds, std::max<uint32_t>(ds->lrec, 1), t, ds->slots);
            rc = a ? ds_move_stride(ds, a) : RC_INTERNAL_NO_DOWN_STRIDE;
        }
        if (!rc) ds_give_back_segments(ds, t);
    }
    if (!rc) ds_vartabs_plan(ds, 0);
    ds_quiet_end(ds, saved);
    return rc;
}

// Writes map entries from..s-1: each the segment of its slot. A run of a
// few entries is only written where it differs: the map of an empty dataset
// is its first entry, which reads 0 (segment 0) in a block just mapped, and
// leaving it unwritten spares the block's first huge page until data needs it.
void fill_map(dataset* ds, uint64_t from, uint64_t s)
{
    enum { FEW = 8 };
    const uint64_t n = ds->n_per_S;
    uint64_t i = from;
    while (i < s) {
        uint16_t sg = (uint16_t)(i / n);
        uint64_t end = std::min<uint64_t>((uint64_t)(sg + 1) * n, s);
        while (i < end) {
            uint64_t off = i & DS_MAP_MASK;
            uint64_t len = std::min<uint64_t>(end - i, DS_MAP_CHUNK - off);
            uint16_t* at = ds->map[i >> DS_MAP_SHIFT] + off;
            if (len <= FEW) {
                for (uint64_t k = 0; k < len; k++)
                    if (at[k] != sg) at[k] = sg;
            } else {
                std::fill_n(at, len, sg);
            }
            i += len;
        }
    }
}

// Frees the map blocks that start at chunk keep or later.
void map_trim(dataset* ds, uint32_t keep)
{
    uint32_t c = 0;
    while (c < ds->map_backed && c + ds->map_block[c] <= keep) c += ds->map_block[c];
    if (c < keep && c < ds->map_backed) c += ds->map_block[c];  // a block straddling keep stays
    uint32_t end = ds->map_backed;
    ds->map_backed = c;
    while (c < end) {
        uint32_t n = ds->map_block[c];
        mem_free(ds->map[c]);
        for (uint32_t j = 0; j < n; j++) ds->map[c + j] = nullptr;
        ds->map_block[c] = 0;
        c += n;
    }
}

}  // namespace

// ---- table capacities ----

int ds_tab_plan(const ds_tabrule* r, uint32_t cap, uint32_t used, int64_t d, uint32_t* wanted,
                uint32_t* accept, int over_code)
{
    *wanted = cap;
    *accept = cap;
    if (cap == 0) {
        uint64_t need = (uint64_t)used + (d > 0 ? (uint64_t)d : 0);
        if (need > r->max) return over_code;
        *wanted = std::max<uint32_t>(r->init, (uint32_t)need);
        *accept = std::max<uint32_t>(r->min, (uint32_t)need);
        if (*accept > *wanted) *accept = *wanted;
        return 0;
    }
    if (d > 0) {
        uint64_t need = (uint64_t)used + (uint64_t)d;
        if (need > r->max) return over_code;
        if (need <= cap) return 0;
        *wanted = (uint32_t)std::min<uint64_t>(need + r->incr_amt, r->max);
        *accept = (uint32_t)need;
        return 0;
    }
    if (cap < used || cap - used < r->decr_thresh) return 0;
    *wanted = (uint32_t)std::min<uint64_t>((uint64_t)used + r->incr_amt, r->max);
    *accept = std::max<uint32_t>(used, 1);
    return 0;
}

int ds_tab_realloc(dataset* ds, void** table, uint32_t* cap, size_t elem, uint32_t used,
                   uint32_t wanted, uint32_t accept)
{
    if (wanted == *cap) return 0;
    uint32_t size = wanted;
    uint32_t excess = wanted > accept ? wanted - accept : 0;
    void* p = ds_block_alloc((size_t)size * elem);
    while (!p && excess > 0) {
        excess /= 2;
        size = accept + excess;
        p = ds_block_alloc((size_t)size * elem);
    }
    if (!p) return ds_report_refused(ds, (uint64_t)accept * elem);
    if (*table) {
        uint32_t keep = std::min(used, size);
        if (keep) memcpy(p, *table, (size_t)keep * elem);
        mem_free(*table);
    }
    *table = p;
    *cap = size;
    return 0;
}

int ds_vartabs_plan(dataset* ds, int64_t d)
{
    vartab_desc t[6];
    int n = vartab_descs(ds, t);
    for (int i = 0; i < n; i++) {
        uint32_t used = (uint32_t)ds->k + (uint32_t)t[i].extra;
        // The sort list holds its terminator beyond the most variables allowed.
        ds_tabrule rule = ds->vartab;
        rule.max += (uint32_t)t[i].extra;
        uint32_t wanted, accept;
        int rc = ds_tab_plan(&rule, *t[i].cap, used, d, &wanted, &accept, 900);
        if (rc == 900) return ds_report_limit(ds, 900, 0);
        if (!rc) rc = ds_tab_realloc(ds, t[i].table, t[i].cap, t[i].elem, used, wanted, accept);
        if (rc && d > 0) return rc;
        if (rc && *t[i].table == nullptr) return rc;
    }
    return 0;
}

void ds_vartabs_free(dataset* ds)
{
    vartab_desc t[6];
    int n = vartab_descs(ds, t);
    for (int i = 0; i < n; i++) {
        if (*t[i].table) mem_free(*t[i].table);
        *t[i].table = nullptr;
        *t[i].cap = 0;
    }
}

// ---- segments ----

int ds_add_segments(dataset* ds, uint32_t t)
{
    dsa_history_add(ds, DSH_ADJ_S, (int)t);
    return add_segments(ds, t, false);
}

void ds_give_back_segments(dataset* ds, uint32_t t)
{
    if (t < 1) t = 1;
    if (t >= ds->S) return;
    dsa_history_add(ds, DSH_TRUNCATE_S, (int)t);
    while (ds->S > t) {
        mem_free(ds->seg[--ds->S]);
        ds->seg[ds->S] = nullptr;
    }
    ds->counters[DSC_SEG_DN_OK]++;
    uint32_t wanted, accept;
    if (!ds_tab_plan(&ds->segtab, ds->seg_cap, ds->S, 0, &wanted, &accept, RC_INTERNAL_SEGMENTS)) {
        int saved = ds_quiet_begin(ds);
        ds_tab_realloc(ds, (void**)&ds->seg, &ds->seg_cap, sizeof(uint8_t*), ds->S, wanted, accept);
        ds_quiet_end(ds, saved);
    }
}

namespace {

// Copies len bytes from src to dst = src + gap (gap > 0, the ranges may
// overlap): eight bytes at a time from the end, each word read before it is
// written, so a byte is overwritten only after it was read; the bytes before
// the last whole word one at a time, also from the end.
inline void move_up(uint8_t* dst, const uint8_t* src, uint32_t len)
{
    uint32_t o = len;
    while (o >= 8) {
        o -= 8;
        uint64_t w;
        memcpy(&w, src + o, 8);
        memcpy(dst + o, &w, 8);
    }
    while (o-- > 0) dst[o] = src[o];
}

// Copies len bytes from src to dst, two places that do not overlap. Records
// are short, so the common widths take a few fixed-size copies instead of a
// library call per record.
inline void copy_record(uint8_t* dst, const uint8_t* src, uint32_t len)
{
    if (len >= 16 && len <= 256) {
        uint32_t o = 0;
        for (; o + 16 <= len; o += 16) memcpy(dst + o, src + o, 16);
        if (o < len) memcpy(dst + len - 16, src + len - 16, 16);
    } else if (len >= 8 && len < 16) {
        memcpy(dst, src, 8);
        memcpy(dst + len - 8, src + len - 8, 8);
    } else {
        memcpy(dst, src, len);
    }
}

enum {
    MOVE_THREADS = 4,            // threads that move records to a wider stride at most
    MOVE_WAVE_MIN = 1u << 16,    // slots of a wave worth several threads
    MOVE_PART_MIN = 1u << 14,    // slots worth another thread in a wave
    MOVE_PAR_BYTES = 32u << 20   // record bytes from which waves run on threads
};

// Moves slots 0 .. slots - 1 of len bytes from stride w_old (n_old a
// segment) to the wider stride a (n_new a segment), in place. Numbering the
// bytes of segment s from s * ss, no slot moves down, and the slots move in
// waves from the last one down: while slots 0 .. m - 1 are still to move,
// their records lie below the end of slot m - 1's, and every slot from m - 1
// down whose new place starts at or past that end can move at once, on
// several threads, over nothing still to be read. Each wave takes the
// slots down to the lowest such one; once a wave would be short, or when
// the records are too few to be worth the threads, the rest move one by one
// from the last down, as a single thread moves them all.
void move_wider(uint8_t** seg, uint32_t slots, uint32_t n_old, uint32_t w_old, uint32_t n_new,
                uint32_t a, uint32_t len, uint64_t ss)
{
    auto src_at = [&](uint32_t i) { return (uint64_t)(i / n_old) * ss + (uint64_t)(i % n_old) * w_old; };
    auto dst_at = [&](uint32_t i) { return (uint64_t)(i / n_new) * ss + (uint64_t)(i % n_new) * a; };
    uint32_t m = slots;
    const int threads = std::min((int)MOVE_THREADS, plat_usable_processor_count());
    const bool waves = threads >= 2 && (uint64_t)slots * len >= MOVE_PAR_BYTES;
    while (waves && m >= MOVE_WAVE_MIN) {
        const uint64_t end = src_at(m - 1) + len;
        // The lowest slot below m whose new place starts at or past end
        // (new places rise with the slot).
        uint32_t lo = 0, hi = m;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (dst_at(mid) >= end) hi = mid;
            else lo = mid + 1;
        }
        const uint32_t count = m - lo;
        if (count < MOVE_WAVE_MIN) break;
        // The threads take runs of MOVE_PART_MIN slots in turn, so that a
        // thread the system holds back delays the wave by one run at most.
        const int parts = (int)std::min<uint32_t>((uint32_t)threads, count / MOVE_PART_MIN);
        std::atomic<uint32_t> next{lo};
        run_parts(parts, [&](int) {
            for (uint32_t from; (from = next.fetch_add(MOVE_PART_MIN, std::memory_order_relaxed)) < m;) {
                const uint32_t to = std::min<uint32_t>(m, from + MOVE_PART_MIN);
                uint32_t so = from / n_old, io = from % n_old, sn = from / n_new, in = from % n_new;
                for (uint32_t i = from; i < to; i++) {
                    copy_record(seg[sn] + (size_t)in * a, seg[so] + (size_t)io * w_old, len);
                    if (++io == n_old) io = 0, so++;
                    if (++in == n_new) in = 0, sn++;
                }
            }
        });
        m = lo;
    }
    if (m == 0) return;
    const uint32_t last = m - 1;
    uint32_t so = last / n_old, io = last % n_old, sn = last / n_new, in = last % n_new;
    for (uint32_t i = m; i-- > 0;) {
        uint8_t* src = seg[so] + (size_t)io * w_old;
        uint8_t* dst = seg[sn] + (size_t)in * a;
        // Within one segment the record only moves up, onto its own bytes
        // while the gap is below its length; across segments the two places
        // cannot overlap.
        if (src == dst) {
        } else if (sn == so && (size_t)(dst - src) < len) {
            move_up(dst, src, len);
        } else {
            copy_record(dst, src, len);
        }
        if (io-- == 0) io = n_old - 1, so--;
        if (in-- == 0) in = n_new - 1, sn--;
    }
}

}  // namespace

// Records move in place: to a narrower stride one by one in increasing slot
// order, to a wider one from the last slot down (move_wider). Numbering the
// bytes of segment s from s * segment_size, every slot's new position lies
// on the same side of its old one as the direction of the pass, so a record
// is never written over one not yet moved and no spare segment is needed.
int ds_move_stride(dataset* ds, uint32_t a)
{
    if (a == ds->width) return 0;
    if (ds->moving) return RC_INTERNAL_MOVE_BUSY;
    if (a == 0) return RC_INTERNAL_NARROW_ZERO;
    if (a < ds->lrec || (uint64_t)(ds->segment_size / a) * ds->S < ds->slots)
        return RC_INTERNAL_STRIDE_FIT;
    bool wider = a > ds->width;
    if (wider && a > ds->width_max) return RC_INTERNAL_WIDE_MAX;
    dsa_history_add(ds, DSH_ADJ_WIDTH, (int)a);
    ds->moving = 1;

    const uint32_t n_old = ds->n_per_S, n_new = ds->segment_size / a;
    const uint32_t w_old = ds->width, len = ds->lrec;
    uint8_t** seg = ds->seg;
    if (ds->k > 0 && ds->slots > 0 && len > 0) {
        if (!wider) {
            uint32_t so = 0, io = 0, sn = 0, in = 0;
            for (uint32_t i = 0; i < ds->slots; i++) {
                uint8_t* src = seg[so] + (size_t)io * w_old;
                uint8_t* dst = seg[sn] + (size_t)in * a;
                if (src != dst) memmove(dst, src, len);
                if (++io == n_old) io = 0, so++;
                if (++in == n_new) in = 0, sn++;
            }
        } else {
            move_wider(seg, ds->slots, n_old, w_old, n_new, a, len, ds->segment_size);
        }
    }
    ds->counters[wider ? DSC_WIDER_OK : DSC_LONGER_OK]++;
    ds->width = a;
    ds->n_per_S = n_new;
    ds->moving = 0;
    return 0;
}

// ---- filling fresh storage ----

void ds_touch_defer(dataset* ds)
{
    ds->touch_defer = 1;
    ds->touch_from = 0;
    ds->touch_upto = 0;
}

int ds_fill_touching(dataset* ds, int (*fill)(void*), void* arg)
{
    ds->touch_defer = 0;
    const uint64_t upto = std::min<uint64_t>(ds->touch_upto, ds->S);
    const uint32_t from = ds->touch_from;
    ds->touch_upto = 0;
    // The pages in chunks of a huge page, numbered across the segments; the
    // reader fills from the first on, so the touching threads start one chunk
    // later and each takes the next chunk not yet taken, staying ahead of it.
    constexpr uint64_t kChunk = 2u << 20;
    const uint64_t per_seg = std::max<uint64_t>(1, ds->segment_size / kChunk);
    const uint64_t chunk = ds->segment_size / per_seg;
    const uint64_t chunks = upto > from ? (upto - from) * per_seg : 0;
    const unsigned hw = (unsigned)plat_usable_processor_count();
    const int touchers = (int)std::min<uint64_t>(
        {TOUCH_THREADS, hw > 1 ? hw - 1 : 0, chunks * chunk / TOUCH_MIN});
    if (touchers < 1) return fill(arg);
    std::atomic<uint64_t> next{1};
    std::atomic<bool> done{false};
    int rc = 0;
    run_parts(touchers + 1, [&](int k) {
        if (k == 0) {
            rc = fill(arg);
            done.store(true, std::memory_order_relaxed);
            return;
        }
        for (uint64_t c; !done.load(std::memory_order_relaxed) &&
                         (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            uint8_t* base = ds->seg[from + c / per_seg] + c % per_seg * chunk;
            for (uint64_t b = 0; b < chunk; b += TOUCH_PAGE)
                mem_touch_byte(base + b);
        }
    });
    return rc;
}

// ---- making room ----

int ds_reserve(dataset* ds, int64_t add_width, int64_t add_vars, int64_t add_slots)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (ds->lost) return ds_usable(ds);
    if (ds->state != DS_RUNNING) return RC_INTERNAL_STATE;
    if (add_width <= 0 || add_vars <= 0) add_width = add_vars = 0;
    if (add_slots < 0) add_slots = 0;
    if (add_vars > 0) {
        if ((uint64_t)ds->k + (uint64_t)add_vars > ds->K_max) return ds_report_limit(ds, 900, 0);
        int rc = ds_vartabs_plan(ds, add_vars);
        if (rc) return rc;
    } else if (add_slots == 0) {
        return ds_maybe_downsize(ds);
    }
    uint64_t nw = (uint64_t)ds->lrec + (uint64_t)add_width;
    if (nw > ds->width_max) return ds_report_limit(ds, 902, 1);
    uint64_t ns = (uint64_t)ds->slots + (uint64_t)add_slots;
    if (ns > ds->N_max) return ds_report_limit(ds, 901, 0);
    int rc = ds_map_reserve(ds, (uint32_t)ns);
    if (rc) return rc;
    if ((uint64_t)ds->S * ds->n_per_S >= ns && ds->width >= nw) return 0;
    rc = repartition(ds, nw, ns, (uint64_t)ds->k + (uint64_t)add_vars);
    if (rc) return rc;
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 3);
    return 0;
}

// ---- giving memory back ----

uint32_t ds_target_segments(const dataset* ds)
{
    uint64_t slots = std::max<uint32_t>(ds->slots, 1);
    uint64_t per = ds->segment_size / std::max<uint32_t>(ds->lrec, 1);
    double xd = (double)slots / (ds->dn_target / 100.0) + 0.5;
    uint64_t x = (uint64_t)xd;
    if (x > ds->N_max) x = ds->N_max;
    uint64_t t = ceil_div(x, per);
    if (ds->memory_max_S && t > ds->memory_max_S) t = ds->memory_max_S;
    if (t < ds->memory_min_S) t = ds->memory_min_S;
    if (t > ds->segtab.max) t = ds->segtab.max;
    if (t > ds->S) t = ds->S;
    return (uint32_t)t;
}

int ds_shrink(dataset* ds)
{
    sort_release_work();
    if (!ds || ds->state != DS_RUNNING || ds->lost) return 0;
    int rc = downsize_now(ds);
    ds->dn_pending = 0;
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 4);
    return rc;
}

int ds_maybe_downsize(dataset* ds)
{
    if (!ds || ds->state != DS_RUNNING || ds->lost) return 0;
    // At or below the minimum the target is never fewer segments than held:
    // the common case after every line, decided without the target's arithmetic.
    if ((ds->S <= ds->memory_min_S && ds->S <= ds->segtab.max) || ds_target_segments(ds) >= ds->S) {
        ds->dn_pending = 0;
        return 0;
    }
    if (ds->waitsecs != 0) {
        int64_t now = ds_clock_ms();
        if (!ds->dn_pending) {
            ds->dn_pending = 1;
            ds->dn_since_ms = now;
            return 0;
        }
        if ((double)(now - ds->dn_since_ms) / 1000.0 < ds->waitsecs) return 0;
    }
    int rc = downsize_now(ds);
    if (ds_sync_segmap(ds)) return ds_report_lost(ds, 5);
    ds->dn_pending = 0;
    return rc;
}

// ---- the observation map ----

// Map chunks are allocated DS_MAP_GROUP at a time, so that the block comes
// from the page path with transparent huge pages and its first touch is
// cheap; a refused group falls back to a single chunk.
int ds_map_reserve(dataset* ds, uint32_t slots)
{
    uint32_t need = (uint32_t)ceil_div(std::max<uint32_t>(slots, 1), DS_MAP_CHUNK);
    if (need > DS_MAP_CHUNKS_MAX) need = DS_MAP_CHUNKS_MAX;
    const uint32_t had = ds->map_backed;
    uint32_t c = had;
    while (c < need) {
        uint32_t n = std::min<uint32_t>(DS_MAP_GROUP, DS_MAP_CHUNKS_MAX - c);
        uint8_t* p = (uint8_t*)ds_block_alloc((size_t)n * DS_MAP_CHUNK * sizeof(uint16_t));
        if (!p && n > 1) {
            n = 1;
            p = (uint8_t*)ds_block_alloc(DS_MAP_CHUNK * sizeof(uint16_t));
        }
        if (!p) {
            ds->map_backed = c;
            map_trim(ds, had);
            return ds_report_map_refused(ds, ds->map_chunks, need, ds->map_slots, slots);
        }
        ds->map_block[c] = (uint8_t)n;
        for (uint32_t j = 0; j < n; j++) ds->map[c + j] = (uint16_t*)p + (size_t)j * DS_MAP_CHUNK;
        c += n;
    }
    ds->map_backed = c;
    if (need > ds->map_chunks) ds->map_chunks = need;
    return 0;
}

void ds_map_free(dataset* ds)
{
    if (ds->map) {
        map_trim(ds, 0);
        mem_free(ds->map);
    }
    ds->map = nullptr;
    ds->map_block = nullptr;
    ds->map_chunks = 0;
    ds->map_backed = 0;
    ds->map_slots = 0;
    ds->map_n_per_S = 0;
}

// Chunks reserved ahead of a growth are kept; chunks are given back only when
// the slot count fell.
int ds_sync_segmap(dataset* ds)
{
    if (!ds || !ds->map || !ds->n_per_S) return 0;
    if (ds->map_n_per_S == ds->n_per_S && ds->map_slots == ds->slots) return 0;
    uint32_t s = std::max<uint32_t>(ds->slots, 1);
    uint32_t need = (uint32_t)ceil_div(s, DS_MAP_CHUNK);
    if (need > ds->map_chunks) {
        int rc = ds_map_reserve(ds, s);
        if (rc) return rc;
    } else if (ds->slots < ds->map_slots) {
        ds->map_chunks = need;
        map_trim(ds, need);
    }
    uint64_t from;
    if (ds->map_n_per_S != ds->n_per_S) from = 0;
    else if (s > ds->map_slots) from = ds->map_slots;
    else from = s;
    fill_map(ds, from, s);
    ds->map_n_per_S = ds->n_per_S;
    ds->map_slots = ds->slots;
    return 0;
}
