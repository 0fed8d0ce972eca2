// Sorting observations: the range sort behind the `sort` command and
// `bysort`, the sortpreserve index pair, the indirect sorts that order an
// index variable, and the integer-table sort.
//
// Every routine orders values the same way (numbers ascending, then "." and
// ".a" to ".z"; strings by unsigned bytes up to their NUL, a prefix first) and
// recognises data already in order or in reverse order in one pass.
//
// A full sort of a range normally extracts every key once into an
// order-preserving integer form packed into one 64-bit word per observation
// (further bits, when the keys need more, go into words beside it that only
// settle ties of the first word), orders those words with a stable radix sort
// and moves each record once at the end; on large ranges these phases share
// the work between a few threads, and Break is seen between the phases. One
// numeric key whose codes span a single radix digit (a byte key, or a group
// code of a few thousand values) is sorted by one counting pass instead, its
// records going straight to their places in a scratch copy. When
// its work memory cannot be had,
// or when a method is forced, the comparison sort runs instead: a
// pseudo-random shuffle followed by a three-way quicksort of an index vector,
// of a temporary index variable or of the records themselves.
#include "kernel/data/sort.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/expr/expr.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/data/ds_hooks.h"
#include "platform/sysinfo.h"


namespace {

enum {
    METHOD_AUTO = SORT_METHOD_AUTO, METHOD_IVEC = SORT_METHOD_IVEC, METHOD_IVAR = SORT_METHOD_IVAR,
    METHOD_SWAP = SORT_METHOD_SWAP,
    RADIX_BITS = 13,           // bits per radix digit
    RADIX_BUCKETS = 1 << RADIX_BITS,
    SORT_THREADS = 4,          // threads of the radix path's phases at most
    PAR_MIN = 1 << 18,         // fewer items than this run on one thread
    SMALL_BUCKET = 32,         // buckets up to this size are ordered by insertion
    BIG_BUCKET = 1 << 16       // larger buckets are split by a further digit
};

constexpr uint32_t kDrawMul = 68969u;
constexpr double kDrawDiv = 2147483646.0;
constexpr uint64_t kGatherBudget = 384ull << 20;  // bytes of record scratch the final move may use
constexpr size_t kWorkKeep = 64u << 20;           // work blocks up to this size are always kept

// One sort key: its variable and storage type.
struct key_desc {
    int var;         // variable number (1-based)
    int type;        // storage type
};

// Work blocks of the radix path, kept from one sort to the next: the first
// touch of fresh pages costs more than a large sort itself. Slot 0 holds the
// radix items and tie words and then the records being moved, slot 1 the
// list of observations being ordered.
struct sort_state {
    void* block[2];    // the kept blocks, or none
    size_t cap[2];     // their sizes in bytes
};
sort_state g_sort;

void* work_block(int slot, size_t size)
{
    // A block much larger than needed is given back, so that the memory of
    // one large sort is not held for good.
    if (g_sort.block[slot] && g_sort.cap[slot] >= size &&
        (g_sort.cap[slot] <= kWorkKeep || g_sort.cap[slot] / 4 <= size))
        return g_sort.block[slot];
    if (g_sort.block[slot]) mem_free(g_sort.block[slot]);
    g_sort.block[slot] = mem_alloc(size);
    g_sort.cap[slot] = g_sort.block[slot] ? size : 0;
    return g_sort.block[slot];
}

}  // namespace

void sort_release_work()
{
    for (int slot = 0; slot < 2; slot++) {
        if (g_sort.block[slot] && g_sort.cap[slot] > kWorkKeep) {
            mem_free(g_sort.block[slot]);
            g_sort.block[slot] = nullptr;
            g_sort.cap[slot] = 0;
        }
    }
}

namespace {

// ---- polling and the shuffle generator ----

int sort_poll()
{
    if (g_ds_hooks.sort_poll) g_ds_hooks.sort_poll();
    return poll_step();
}

uint32_t draw()
{
    uint32_t x = (uint32_t)g_set.sortseed * kDrawMul & 0x7FFFFFFFu;
    g_set.sortseed = (int)x;
    return x;
}

// Advances the generator by m draws without making them: each draw multiplies
// the state by 68969 modulo 2^31.
void draw_skip(uint64_t m)
{
    uint32_t mul = 1, base = kDrawMul;
    for (; m; m >>= 1) {
        if (m & 1) mul *= base;
        base *= base;
    }
    g_set.sortseed = (int)((uint32_t)g_set.sortseed * mul & 0x7FFFFFFFu);
}

// A position first + trunc(x / 2147483646 * r + 0.5), at most first + r.
int64_t draw_position(int64_t first, double r)
{
    double off = (double)(int64_t)(draw() / kDrawDiv * r + 0.5);
    if (off > r) off = r;
    return first + (int64_t)off;
}

// ---- the ordering ----

inline int cmp_str_cells(const uint8_t* a, const uint8_t* b, int n)
{
    for (int i = 0; i < n; i++) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
    return 0;
}

inline int cmp_key(const key_desc& k, int64_t a, int64_t b)
{
    dataset* ds = ds_current;
    const uint8_t* pa = ds_cell_addr(ds, a, k.var);
    const uint8_t* pb = ds_cell_addr(ds, b, k.var);
    if (k.type <= ST_STR_MAX) return cmp_str_cells(pa, pb, k.type);
    double x = ds_num_at(pa, k.type), y = ds_num_at(pb, k.type);
    return x < y ? -1 : x > y ? 1 : 0;
}

int cmp_obs(const key_desc* keys, int nkeys, int64_t a, int64_t b)
{
    for (int i = 0; i < nkeys; i++) {
        int c = cmp_key(keys[i], a, b);
        if (c) return c;
    }
    return 0;
}

std::vector<key_desc> keys_of(const int32_t* vars, int n)
{
    std::vector<key_desc> keys((size_t)n);
    for (int i = 0; i < n; i++) keys[(size_t)i] = {vars[i], ds_current->types[vars[i] - 1]};
    return keys;
}

// ---- the three-way quicksort ----

// Items of the quicksort: cmp(a, b) orders the items at positions a and b,
// swap(a, b) exchanges them. The pivot is the item at the high end; ranges are
// sorted in place. Polls (when asked) once per loop and once per partition
// pass; returns the Break code.
template <typename Items>
int qsort3(Items& it, int64_t low, int64_t high, bool poll)
{
    while (low < high) {
        if (poll && sort_poll()) return g_break.pending;
        int64_t i = low - 1, j = high;
        int c = 0;
        for (;;) {
            i++;
            while ((c = it.cmp(i, high)) < 0) i++;
            j--;
            while (j > i && it.cmp(j, high) > 0) j--;
            if (j <= i) break;
            it.swap(i, j);
            if (poll && sort_poll()) return g_break.pending;
        }
        int64_t lo1, hi1, lo2, hi2;  // the two parts left to sort
        if (c != 0 || i == high) {
            it.swap(i, high);
            lo1 = low, hi1 = i - 1, lo2 = i + 1, hi2 = high;
        } else {
            int64_t k = i + 1;
            while (k < high && it.cmp(k, high) == 0) k++;
            it.swap(high, k);
            int64_t h = i - 1;
            while (h > low && it.cmp(h, i) == 0) h--;
            lo1 = low, hi1 = h, lo2 = k + 1, hi2 = high;
        }
        // Recursing into the smaller part bounds the depth; the parts are
        // disjoint, so the order in which they are sorted changes nothing.
        int rc;
        if (hi1 - lo1 < hi2 - lo2) {
            rc = qsort3(it, lo1, hi1, poll);
            low = lo2, high = hi2;
        } else {
            rc = qsort3(it, lo2, hi2, poll);
            low = lo1, high = hi1;
        }
        if (rc) return rc;
    }
    return 0;
}

// Records of the current dataset, swapped through the scratch slot.
struct record_items {
    const key_desc* keys;  // the key list
    int nkeys;             // its length
    int cmp(int64_t a, int64_t b) const { return a == b ? 0 : cmp_obs(keys, nkeys, a, b); }
    void swap(int64_t a, int64_t b) const { obs_swap(a, b); }
};

// Entries of an index vector (observation numbers).
struct vector_items {
    const key_desc* keys;  // the key list
    int nkeys;             // its length
    int32_t* v;            // the vector, indexed by position
    int cmp(int64_t a, int64_t b) const { return cmp_obs(keys, nkeys, v[a], v[b]); }
    void swap(int64_t a, int64_t b) const { std::swap(v[a], v[b]); }
};

// Cells of an index variable (observation numbers).
struct cell_items {
    const key_desc* keys;  // the key list
    int nkeys;             // its length
    int var;               // the index variable
    int32_t at(int64_t p) const { return ds_get_long_cur(p, var); }
    int cmp(int64_t a, int64_t b) const { return cmp_obs(keys, nkeys, at(a), at(b)); }
    void swap(int64_t a, int64_t b) const
    {
        int32_t x = at(a), y = at(b);
        ds_put_long(ds_current, a, var, y);
        ds_put_long(ds_current, b, var, x);
    }
};

// Plain signed integers.
struct int_items {
    int32_t* t;  // the table
    int cmp(int64_t a, int64_t b) const { return t[a] < t[b] ? -1 : t[a] > t[b] ? 1 : 0; }
    void swap(int64_t a, int64_t b) const { std::swap(t[a], t[b]); }
};

template <typename Items>
void shuffle(Items& it, int64_t first, int64_t r, int64_t count)
{
    for (int64_t s = 0; s < count; s++) {
        int64_t a = draw_position(first, (double)r);
        int64_t b = draw_position(first, (double)r);
        it.swap(a, b);
    }
}

// ---- the radix path ----

// One component of the packed key: a numeric key, or one byte of a string key.
struct component {
    key_desc key;   // the key it comes from
    int byte;       // byte of a string key, -1 for a numeric key
    uint64_t min;   // least value met
    uint64_t max;   // greatest value met
    int bits;       // bits of max - min
};

// Order-preserving unsigned form of a numeric cell: the integer types by
// their raw codes (missing codes lie above every value, in letter order), the
// others as doubles with -0 taken as 0.
inline uint64_t num_code(const uint8_t* p, int type)
{
    switch (type) {
    case ST_BYTE: return (uint64_t)((int64_t)(int8_t)p[0] + 128);
    case ST_INT: {
        int16_t v;
        memcpy(&v, p, 2);
        return (uint64_t)((int64_t)v + 32768);
    }
    case ST_LONG: {
        int32_t v;
        memcpy(&v, p, 4);
        return (uint64_t)((int64_t)v + 2147483648LL);
    }
    default: {
        double d = ds_num_at(p, type);
        if (d == 0) d = 0;
        uint64_t b;
        memcpy(&b, &d, 8);
        return (b >> 63) ? ~b : b | (1ull << 63);
    }
    }
}

// The values of every component of the keys at one observation, in key
// order: a numeric key gives one, a string key one per byte, the bytes after
// its NUL read as 0 so that a prefix comes first.
void comp_values(const key_desc* keys, int nkeys, int64_t obs, uint64_t* out)
{
    dataset* ds = ds_current;
    for (int k = 0; k < nkeys; k++) {
        const uint8_t* p = ds_cell_addr(ds, obs, keys[k].var);
        const int type = keys[k].type;
        if (type > ST_STR_MAX) {
            *out++ = num_code(p, type);
            continue;
        }
        bool ended = false;
        for (int b = 0; b < type; b++) {
            ended = ended || p[b] == 0;
            *out++ = ended ? 0 : p[b];
        }
    }
}

int bit_length(uint64_t x)
{
    return x ? 64 - __builtin_clzll(x) : 0;
}

#pragma pack(push, 1)
struct radix_item {
    uint64_t key;  // the first 64 bits of the packed key (right-aligned when fewer)
    uint32_t pos;  // the input position it came from
};
#pragma pack(pop)

// Writes value's low bits into the packed words at bit position pos (from the
// top of word 0).
inline void put_bits(uint64_t* w, int pos, uint64_t value, int bits)
{
    while (bits > 0) {
        int word = pos >> 6, off = pos & 63, room = 64 - off;
        int take = bits < room ? bits : room;
        uint64_t chunk = (value >> (bits - take)) & (take == 64 ? ~0ull : ((1ull << take) - 1));
        w[word] |= chunk << (room - take);
        pos += take;
        bits -= take;
    }
}

// The number of parts par_for splits n items into.
int par_parts(int64_t n)
{
    if (n < PAR_MIN) return 1;
    return (int)std::min<unsigned>(SORT_THREADS, (unsigned)plat_usable_processor_count());
}

// Runs f(part, lo, hi) over 0..n-1 split into equal parts, on up to
// SORT_THREADS threads when n is large; the calling thread takes the first
// part. The parts never poll: Break is seen between the phases.
template <typename F>
void par_for(int64_t n, F f)
{
    const int t = par_parts(n);
    if (t <= 1) {
        f(0, 0, n);
        return;
    }
    std::vector<std::thread> th;
    for (int i = 1; i < t; i++) {
        // A thread that cannot be started leaves its part to this one.
        try {
            th.emplace_back(f, i, n * i / t, n * (i + 1) / t);
        } catch (...) {
            f(i, n * i / t, n * (i + 1) / t);
        }
    }
    f(0, 0, n / t);
    for (std::thread& x : th) x.join();
}

// Rows of 64-bit words, zero at first, each row starting on a cache line of
// its own and filling whole lines: a part's counts, or a thread's values of
// the item in hand, which are written for every item. A small block placed
// beside another part's words, or beside what every part reads for every
// item (the keys, the components, the dataset's arrays), takes the line from
// the other processors at each write; where the heap happened to put such
// blocks, a phase ran up to three times slower.
struct alignas(64) word_line {
    uint64_t w[8];
};

class line_rows {
public:
    line_rows(size_t rows, size_t words) : per_(std::max<size_t>(1, (words + 7) / 8)), lines_(rows * per_) {}
    uint64_t* row(size_t r) { return lines_[r * per_].w; }

private:
    size_t per_;                    // lines a row
    std::vector<word_line> lines_;  // the rows, one after the other
};

// Orders m items that share their key's bits from `bits` up by the bits
// below, stably: insertion for a few, a split by the next digit for many,
// else byte-wide counting passes through tmp (m items; a digit that is the
// same everywhere needs no pass).
void sort_low_bits(radix_item* items, int64_t m, int bits, radix_item* tmp)
{
    if (m <= SMALL_BUCKET) {
        for (int64_t i = 1; i < m; i++) {
            radix_item x = items[i];
            int64_t j = i;
            for (; j > 0 && items[j - 1].key > x.key; j--) items[j] = items[j - 1];
            items[j] = x;
        }
        return;
    }
    if (m > BIG_BUCKET && bits > RADIX_BITS) {
        // A large bucket is split again by its next digit first.
        const int sh = bits - RADIX_BITS;
        std::vector<uint32_t> c(RADIX_BUCKETS + 1, 0);
        for (int64_t p = 0; p < m; p++) c[((items[p].key >> sh) & (RADIX_BUCKETS - 1)) + 1]++;
        for (int d = 0; d < RADIX_BUCKETS; d++) c[(size_t)d + 1] += c[(size_t)d];
        std::vector<uint32_t> at(c.begin(), c.end() - 1);
        for (int64_t p = 0; p < m; p++) tmp[at[(items[p].key >> sh) & (RADIX_BUCKETS - 1)]++] = items[p];
        memcpy(items, tmp, (size_t)m * sizeof *items);
        for (int d = 0; d < RADIX_BUCKETS; d++)
            if (c[(size_t)d + 1] - c[(size_t)d] > 1)
                sort_low_bits(items + c[(size_t)d], c[(size_t)d + 1] - c[(size_t)d], sh, tmp);
        return;
    }
    radix_item* a = items;
    radix_item* b = tmp;
    for (int sh = 0; sh < bits; sh += 8) {
        uint32_t c[256] = {};
        for (int64_t p = 0; p < m; p++) c[(a[p].key >> sh) & 255]++;
        if (c[(a[0].key >> sh) & 255] == (uint32_t)m) continue;
        uint32_t sum = 0;
        for (int d = 0; d < 256; d++) {
            uint32_t k = c[d];
            c[d] = sum;
            sum += k;
        }
        for (int64_t p = 0; p < m; p++) b[c[(a[p].key >> sh) & 255]++] = a[p];
        std::swap(a, b);
    }
    if (a != items) memcpy(items, a, (size_t)m * sizeof *items);
}

// Calls f(p, cell) for the positions p = from..to-1 in order, cell the key
// variable's cell of position p's observation (base + p with a base, else
// obs[p]). Consecutive observations are walked by runs of a segment, a
// stride apart, instead of looking each one up.
template <typename F>
void key_cells(int var, const uint32_t* obs, int64_t base, int64_t from, int64_t to, F f)
{
    const dataset* ds = ds_current;
    if (!base) {
        for (int64_t p = from; p < to; p++) f(p, (const uint8_t*)ds_cell_addr(ds, obs[p], var));
        return;
    }
    const uint64_t per = ds->n_per_S;
    const size_t width = ds->width, off = ds->offsets[var - 1];
    for (int64_t p = from; p < to;) {
        const uint64_t o = (uint64_t)(base + p);
        const uint32_t s = ds->map[o >> DS_MAP_SHIFT][o & DS_MAP_MASK];
        const int64_t run = std::min<int64_t>((int64_t)(per * (s + 1) - o), to - p);
        const uint8_t* cell = ds->seg[s] + (o - per * s) * width + off;
        for (int64_t i = 0; i < run; i++, cell += width) f(p + i, cell);
        p += run;
    }
}

// Calls f(code_of) with code_of(cell) giving num_code of a cell of the type,
// the type fixed in the reader so that the walk does not test it per cell.
template <typename F>
void with_code_reader(int type, F f)
{
    switch (type) {
    case ST_BYTE: f([](const uint8_t* c) { return num_code(c, ST_BYTE); }); break;
    case ST_INT: f([](const uint8_t* c) { return num_code(c, ST_INT); }); break;
    case ST_LONG: f([](const uint8_t* c) { return num_code(c, ST_LONG); }); break;
    default: f([type](const uint8_t* c) { return num_code(c, type); }); break;
    }
}

// The least and greatest code of one numeric key over the positions, each
// part keeping its own and the parts' joined at the end.
void one_key_range(const key_desc& key, const uint32_t* obs, int64_t n, int64_t base, uint64_t* min,
                   uint64_t* max)
{
    const int parts = par_parts(n);
    std::vector<uint64_t> lo((size_t)parts, ~0ull), hi((size_t)parts, 0);
    par_for(n, [&](int t, int64_t from, int64_t to) {
        with_code_reader(key.type, [&](auto code_of) {
            uint64_t mn = ~0ull, mx = 0;
            key_cells(key.var, obs, base, from, to, [&](int64_t, const uint8_t* cell) {
                const uint64_t v = code_of(cell);
                mn = v < mn ? v : mn;
                mx = v > mx ? v : mx;
            });
            lo[(size_t)t] = mn;
            hi[(size_t)t] = mx;
        });
    });
    *min = *std::min_element(lo.begin(), lo.end());
    *max = *std::max_element(hi.begin(), hi.end());
}

// Orders obs as radix_order does for one numeric key whose codes less min
// fit in bits (at most one digit): a single stable counting pass. Each part
// keeps its codes and counts them, then scatters its positions after those
// of the parts before it, the same order the digit passes give.
int count_order(const key_desc& key, uint64_t min, int bits, uint32_t* obs, int64_t n, int64_t base)
{
    static_assert(RADIX_BITS <= 16, "a code is kept in 16 bits");
    const int parts = par_parts(n);
    const size_t buckets = (size_t)1 << bits;
    const size_t codes_bytes = ((size_t)n * 2 + 7) & ~(size_t)7;
    uint8_t* block = (uint8_t*)work_block(0, codes_bytes + (base ? 0 : (size_t)n * 4));
    if (!block) return -1;
    uint16_t* code = (uint16_t*)block;
    uint32_t* in = base ? nullptr : (uint32_t*)(block + codes_bytes);  // the input order kept
    line_rows cnt((size_t)parts, buckets);
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* c = cnt.row((size_t)t);
        with_code_reader(key.type, [&](auto code_of) {
            key_cells(key.var, obs, base, from, to, [&](int64_t p, const uint8_t* cell) {
                const uint16_t v = (uint16_t)(code_of(cell) - min);
                code[p] = v;
                c[v]++;
            });
        });
        if (!base) std::copy(obs + from, obs + to, in + from);
    });
    if (sort_poll()) return g_break.pending;
    uint64_t sum = 0;
    for (size_t b = 0; b < buckets; b++)
        for (int t = 0; t < parts; t++) {
            const uint64_t c = cnt.row((size_t)t)[b];
            cnt.row((size_t)t)[b] = sum;
            sum += c;
        }
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* start = cnt.row((size_t)t);
        if (base)
            for (int64_t p = from; p < to; p++) obs[start[code[p]]++] = (uint32_t)(base + p);
        else
            for (int64_t p = from; p < to; p++) obs[start[code[p]]++] = in[p];
    });
    return 0;
}

// Orders obs[0..n-1] (observation numbers) by the keys, ties in the order
// given (a stable sort); with base not 0 the input is base..base+n-1 and obs
// only receives the order. range, when not null, holds the least and
// greatest code of a single numeric key, already found by the caller. 0, the
// Break code, or -1 when the work memory cannot be had.
int radix_order(const key_desc* keys, int nkeys, uint32_t* obs, int64_t n, int64_t base,
                const uint64_t* range = nullptr)
{
    // With a base, the input is base, base + 1, ... and obs only receives the result.
    auto obs_at = [&](int64_t p) { return base ? base + p : (int64_t)obs[p]; };
    if (n < 2) return 0;
    // Components and their ranges.
    std::vector<component> comps;
    for (int k = 0; k < nkeys; k++) {
        if (keys[k].type <= ST_STR_MAX)
            for (int b = 0; b < keys[k].type; b++) comps.push_back({keys[k], b, ~0ull, 0, 0});
        else
            comps.push_back({keys[k], -1, ~0ull, 0, 0});
    }
    const int parts = par_parts(n);
    const size_t nc = comps.size();
    std::vector<uint64_t> lo((size_t)parts * nc, ~0ull), hi((size_t)parts * nc, 0);
    // One numeric key is read straight from its cells, segment by segment.
    const bool one_num = nkeys == 1 && keys[0].type > ST_STR_MAX;
    if (one_num && range) {
        lo[0] = range[0];
        hi[0] = range[1];
    } else if (one_num) {
        one_key_range(keys[0], obs, n, base, &lo[0], &hi[0]);
    } else {
        par_for(n, [&](int t, int64_t from, int64_t to) {
            // Ranges kept apart per thread and stored once at the end.
            line_rows own(3, nc);
            uint64_t *vals = own.row(0), *mn = own.row(1), *mx = own.row(2);
            std::fill(mn, mn + nc, ~0ull);
            for (int64_t p = from; p < to; p++) {
                comp_values(keys, nkeys, obs_at(p), vals);
                for (size_t c = 0; c < nc; c++) {
                    mn[c] = vals[c] < mn[c] ? vals[c] : mn[c];
                    mx[c] = vals[c] > mx[c] ? vals[c] : mx[c];
                }
            }
            std::copy(mn, mn + nc, lo.begin() + (ptrdiff_t)((size_t)t * nc));
            std::copy(mx, mx + nc, hi.begin() + (ptrdiff_t)((size_t)t * nc));
        });
    }
    if (sort_poll()) return g_break.pending;
    std::vector<component> used;
    std::vector<size_t> used_at;  // index of each used component among all
    int total = 0;
    for (size_t c = 0; c < nc; c++) {
        for (int t = 0; t < parts; t++) {
            comps[c].min = std::min(comps[c].min, lo[(size_t)t * nc + c]);
            comps[c].max = std::max(comps[c].max, hi[(size_t)t * nc + c]);
        }
        comps[c].bits = bit_length(comps[c].max - comps[c].min);
        if (comps[c].bits) {
            used.push_back(comps[c]);
            used_at.push_back(c);
            total += comps[c].bits;
        }
    }
    if (total == 0) return 0;
    if (one_num && total <= RADIX_BITS) return count_order(keys[0], comps[0].min, total, obs, n, base);
    const int words = (total + 63) / 64, extra = words - 1;

    const size_t items_bytes = (size_t)n * sizeof(radix_item);
    uint8_t* block = (uint8_t*)work_block(0, 2 * items_bytes + (size_t)n * (size_t)extra * 8);
    if (!block) return -1;
    radix_item* src = (radix_item*)block;
    radix_item* dst = (radix_item*)(block + items_bytes);
    uint64_t* rest = (uint64_t*)(block + 2 * items_bytes);  // words beyond the first, by input position

    // Pack the keys: the first word right-aligned, the others left-aligned.
    const int shift0 = total < 64 ? 64 - total : 0;
    par_for(n, [&](int, int64_t from, int64_t to) {
        line_rows own(2, std::max<size_t>((size_t)words, nc));
        uint64_t *packed = own.row(0), *vals = own.row(1);
        for (int64_t p = from; p < to; p++) {
            std::fill(packed, packed + words, 0);
            comp_values(keys, nkeys, obs_at(p), vals);
            int pos = 0;
            for (size_t u = 0; u < used.size(); u++) {
                put_bits(packed, pos, vals[used_at[u]] - used[u].min, used[u].bits);
                pos += used[u].bits;
            }
            src[p].key = packed[0] >> shift0;
            src[p].pos = (uint32_t)p;
            for (int e = 0; e < extra; e++) rest[(size_t)p * extra + e] = packed[(size_t)e + 1];
        }
    });
    if (sort_poll()) return g_break.pending;

    // The first word is ordered by its top digit in one stable pass over all
    // items (each part counts its digits and scatters its items after those
    // of the parts before it); then every bucket, small enough to stay in the
    // cache, is ordered by the bits below with stable byte-wide passes.
    const int bits0 = total < 64 ? total : 64;
    const int top_shift = bits0 > RADIX_BITS ? bits0 - RADIX_BITS : 0;
    line_rows cnt((size_t)parts, RADIX_BUCKETS);
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* c = cnt.row((size_t)t);
        for (int64_t p = from; p < to; p++) c[src[p].key >> top_shift]++;
    });
    std::vector<uint64_t> bstart(RADIX_BUCKETS + 1);
    uint64_t sum = 0;
    for (int b = 0; b < RADIX_BUCKETS; b++) {
        bstart[(size_t)b] = sum;
        for (int t = 0; t < parts; t++) {
            uint64_t c = cnt.row((size_t)t)[b];
            cnt.row((size_t)t)[b] = sum;
            sum += c;
        }
    }
    bstart[RADIX_BUCKETS] = (uint64_t)n;
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* start = cnt.row((size_t)t);
        for (int64_t p = from; p < to; p++) dst[start[src[p].key >> top_shift]++] = src[p];
    });
    std::swap(src, dst);
    if (sort_poll()) return g_break.pending;
    if (top_shift > 0) {
        // Each part takes the buckets that begin in its share of the items.
        par_for(n, [&](int, int64_t from, int64_t to) {
            std::vector<radix_item> tmp;
            for (int b = 0; b < RADIX_BUCKETS; b++) {
                const uint64_t s0 = bstart[(size_t)b], m = bstart[(size_t)b + 1] - s0;
                if ((int64_t)s0 < from || (int64_t)s0 >= to || m < 2) continue;
                if (tmp.size() < m) tmp.resize(m);
                sort_low_bits(src + s0, (int64_t)m, top_shift, tmp.data());
            }
        });
        if (sort_poll()) return g_break.pending;
    }

    // Runs that tie on the first word are settled by the further words,
    // stably: within a run the input positions still ascend.
    if (extra) {
        auto less = [&](const radix_item& x, const radix_item& y) {
            const uint64_t* rx = rest + (size_t)x.pos * extra;
            const uint64_t* ry = rest + (size_t)y.pos * extra;
            for (int e = 0; e < extra; e++)
                if (rx[e] != ry[e]) return rx[e] < ry[e];
            return false;
        };
        for (int64_t s = 0; s < n;) {
            int64_t e = s + 1;
            while (e < n && src[e].key == src[s].key) e++;
            if (e - s > 1) std::stable_sort(src + s, src + e, less);
            s = e;
        }
        if (sort_poll()) return g_break.pending;
    }
    // The free block holds the result while obs is still read.
    if (base) {
        par_for(n, [&](int, int64_t from, int64_t to) {
            for (int64_t p = from; p < to; p++) obs[p] = (uint32_t)(base + src[p].pos);
        });
        return 0;
    }
    par_for(n, [&](int, int64_t from, int64_t to) {
        for (int64_t p = from; p < to; p++) dst[p].pos = obs[src[p].pos];
    });
    par_for(n, [&](int, int64_t from, int64_t to) {
        for (int64_t p = from; p < to; p++) obs[p] = dst[p].pos;
    });
    return 0;
}

// Copies a record slice of len bytes between the store and the move's
// scratch (never overlapping): slices of 4 to 32 bytes as two fixed-size
// copies that may overlap each other in the middle, instead of a call per
// record.
inline void copy_slice(uint8_t* d, const uint8_t* s, size_t len)
{
    if (len >= 16 && len <= 32) {
        memcpy(d, s, 16);
        memcpy(d + len - 16, s + len - 16, 16);
    } else if (len >= 8 && len < 16) {
        memcpy(d, s, 8);
        memcpy(d + len - 8, s + len - 8, 8);
    } else if (len >= 4 && len < 8) {
        memcpy(d, s, 4);
        memcpy(d + len - 4, s + len - 4, 4);
    } else {
        memcpy(d, s, len);
    }
}

// Bytes of each record that one pass of the final move carries for n
// records: the whole record, or a slice when the scratch would pass the budget.
uint64_t move_chunk(uint32_t lrec, int64_t n)
{
    return std::min<uint64_t>(lrec, std::max<uint64_t>(2 * sizeof(radix_item), kGatherBudget / (uint64_t)n));
}

// Moves the records of first..first+n-1 so that position first + p receives
// the record that stood at perm[p]. Records (or slices of them, when memory
// is short) travel in two cache-friendly passes through a scratch block:
// read in their old order into one bucket per block of destinations, then
// written from each bucket into its block. This never polls, so the data are
// always a permutation of what they were.
bool move_records(const uint32_t* perm, int64_t first, int64_t n)
{
    dataset* ds = ds_current;
    const uint32_t lrec = ds->lrec;
    if (lrec == 0 || n < 2) return true;
    const uint64_t chunk = move_chunk(lrec, n);
    const size_t area = (size_t)((chunk * (uint64_t)n + 7) & ~7ull);  // records, then the two maps
    uint8_t* buf = (uint8_t*)work_block(0, area + (size_t)n * 8);
    if (!buf) return false;
    uint32_t* dest_of = (uint32_t*)(buf + area);  // destination of each old position
    uint32_t* dest_at = dest_of + n;                               // destination of each bucket entry
    const int shift = std::max(0, bit_length((uint64_t)(n - 1)) - RADIX_BITS);
    const int64_t nblocks = ((n - 1) >> shift) + 1;
    const int parts = par_parts(n);

    par_for(n, [&](int, int64_t from, int64_t to) {
        for (int64_t p = from; p < to; p++) dest_of[perm[p] - first] = (uint32_t)p;
    });
    line_rows cur((size_t)parts, (size_t)nblocks);
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* c = cur.row((size_t)t);
        for (int64_t q = from; q < to; q++) c[dest_of[q] >> shift]++;
    });
    std::vector<uint64_t> bstart((size_t)nblocks + 1);
    uint64_t sum = 0;
    for (int64_t b = 0; b < nblocks; b++) {
        bstart[(size_t)b] = sum;
        for (int t = 0; t < parts; t++) {
            uint64_t c = cur.row((size_t)t)[b];
            cur.row((size_t)t)[b] = sum;
            sum += c;
        }
    }
    bstart[(size_t)nblocks] = (uint64_t)n;
    const line_rows start = cur;

    const uint32_t base = ds->offsets[0];
    for (uint32_t off = 0; off < lrec; off += (uint32_t)chunk) {
        const size_t len = std::min<uint64_t>(chunk, lrec - off);
        cur = start;
        par_for(n, [&](int t, int64_t from, int64_t to) {
            uint64_t* c = cur.row((size_t)t);
            for (int64_t q = from; q < to; q++) {
                const uint32_t d = dest_of[q];
                const uint64_t at = c[d >> shift]++;
                copy_slice(buf + at * len, ds_cell_addr(ds, first + q, 1) - base + off, len);
                dest_at[at] = d;
            }
        });
        // Each part writes the blocks whose buckets begin in its share.
        par_for(n, [&](int, int64_t from, int64_t to) {
            for (int64_t b = 0; b < nblocks; b++) {
                const uint64_t s0 = bstart[(size_t)b], s1 = bstart[(size_t)b + 1];
                if ((int64_t)s0 < from || (int64_t)s0 >= to) continue;
                for (uint64_t at = s0; at < s1; at++)
                    copy_slice(ds_cell_addr(ds, first + dest_at[at], 1) - base + off, buf + at * len, len);
            }
        });
    }
    return true;
}

// ---- full sort of a range ----

// Applies the permutation held at positions first..last (entry p names the
// record that belongs at p) by following its cycles through the scratch slot.
template <typename Get, typename Done>
void apply_cycles(int64_t first, int64_t last, Get get, Done done)
{
    if (ds_current->k == 0) return;
    for (int64_t p = first; p <= last; p++) {
        int64_t e = get(p);
        if (e == p) continue;
        obs_copy(p, 0);
        int64_t q = p;
        // Each position is marked done after its record arrives: an index
        // variable's cells travel with the records.
        for (;;) {
            e = get(q);
            if (e == p) {
                obs_copy(0, q);
                done(q);
                break;
            }
            obs_copy(e, q);
            done(q);
            q = e;
        }
    }
}

// Sorts the records of first..first+n-1 by one numeric key whose codes less
// min fit in bits (at most one digit), in the order radix_order and
// move_records give: each part keeps its records' codes and counts them, and
// the records then go straight to their places in a scratch copy (one run
// per code and part, so the writes stay few streams), which is copied back
// in order. The move never polls. 0, the Break code (before anything moved)
// or -1 when the work memory cannot be had.
int count_sort_records(const key_desc& key, uint64_t min, int bits, int64_t first, int64_t n)
{
    dataset* ds = ds_current;
    const uint32_t lrec = ds->lrec;
    const uint64_t chunk = move_chunk(lrec, n);
    const size_t area = (size_t)((chunk * (uint64_t)n + 7) & ~7ull);  // records, then the codes
    uint8_t* buf = (uint8_t*)work_block(0, area + (size_t)n * 2);
    if (!buf) return -1;
    uint16_t* code = (uint16_t*)(buf + area);
    const int parts = par_parts(n);
    const size_t buckets = (size_t)1 << bits;
    line_rows start((size_t)parts, buckets);
    par_for(n, [&](int t, int64_t from, int64_t to) {
        uint64_t* c = start.row((size_t)t);
        with_code_reader(key.type, [&](auto code_of) {
            key_cells(key.var, nullptr, first, from, to, [&](int64_t p, const uint8_t* cell) {
                const uint16_t v = (uint16_t)(code_of(cell) - min);
                code[p] = v;
                c[v]++;
            });
        });
    });
    if (sort_poll()) return g_break.pending;
    uint64_t sum = 0;
    for (size_t b = 0; b < buckets; b++)
        for (int t = 0; t < parts; t++) {
            const uint64_t c = start.row((size_t)t)[b];
            start.row((size_t)t)[b] = sum;
            sum += c;
        }
    // Records are walked through their first variable's cells.
    const uint32_t rec0 = ds->offsets[0];
    for (uint32_t off = 0; off < lrec; off += (uint32_t)chunk) {
        const size_t len = std::min<uint64_t>(chunk, lrec - off);
        line_rows cur = start;
        par_for(n, [&](int t, int64_t from, int64_t to) {
            uint64_t* at = cur.row((size_t)t);
            key_cells(1, nullptr, first, from, to, [&](int64_t p, const uint8_t* cell) {
                copy_slice(buf + at[code[p]]++ * len, cell - rec0 + off, len);
            });
        });
        par_for(n, [&](int, int64_t from, int64_t to) {
            key_cells(1, nullptr, first, from, to, [&](int64_t p, const uint8_t* cell) {
                copy_slice((uint8_t*)cell - rec0 + off, buf + (size_t)p * len, len);
            });
        });
    }
    return 0;
}

int full_by_radix(const key_desc* keys, int nkeys, int64_t first, int64_t last)
{
    const int64_t n = last - first + 1;
    int rc = -1;
    uint64_t range[2];
    const bool one_num = nkeys == 1 && keys[0].type > ST_STR_MAX;
    if (one_num) {
        one_key_range(keys[0], nullptr, n, first, &range[0], &range[1]);
        if (sort_poll()) return g_break.pending;
        const int bits = bit_length(range[1] - range[0]);
        if (bits > 0 && bits <= RADIX_BITS && ds_current->lrec > 0)
            rc = count_sort_records(keys[0], range[0], bits, first, n);
    }
    if (rc < 0) {
        uint32_t* perm = (uint32_t*)work_block(1, (size_t)n * 4);
        if (!perm) return -1;
        rc = radix_order(keys, nkeys, perm, n, first, one_num ? range : nullptr);
        if (rc == 0 && !move_records(perm, first, n)) rc = -1;
    }
    // The generator moves on as the comparison sort's shuffle would move it.
    if (rc == 0) draw_skip(2 * (uint64_t)n);
    if (rc == 0) rc = sort_poll();
    return rc;
}

int full_by_vector(const key_desc* keys, int nkeys, int64_t first, int64_t last)
{
    int32_t* v = (int32_t*)mem_alloc_min((size_t)(ds_current->n + 1) * 4);
    if (!v) return -1;
    for (int64_t i = first; i <= last; i++) v[i] = (int32_t)i;
    vector_items it{keys, nkeys, v};
    shuffle(it, first, last - first, last - first + 1);
    int rc = qsort3(it, first, last, true);
    if (rc == 0)
        apply_cycles(first, last, [&](int64_t p) { return (int64_t)v[p]; },
                     [&](int64_t p) { v[p] = (int32_t)p; });
    mem_free(v);
    return rc ? rc : poll_step();
}

int full_by_variable(const key_desc* keys, int nkeys, int64_t first, int64_t last)
{
    dataset* ds = ds_current;
    int noisy = ds->noisy;
    ds_set_noisy(ds, 0);
    int rc = ds_add_var(ds, "", ST_LONG, nullptr);
    ds_set_noisy(ds, noisy);
    if (rc) return -1;
    const int iv = ds->k;
    for (int64_t i = first; i <= last; i++) ds_put_long(ds, i, iv, (int32_t)i);
    cell_items it{keys, nkeys, iv};
    shuffle(it, first, last - first, last - first + 1);
    rc = qsort3(it, first, last, true);
    // The index cells travel with their records; each is read before its
    // record is overwritten.
    if (rc == 0)
        apply_cycles(first, last, [&](int64_t p) { return (int64_t)ds_get_long_cur(p, iv); },
                     [&](int64_t p) { ds_put_long(ds, p, iv, (int32_t)p); });
    ds_drop_vars_from(ds, iv - 1, 0);
    return rc ? rc : poll_step();
}

int full_by_swaps(const key_desc* keys, int nkeys, int64_t first, int64_t last)
{
    record_items it{keys, nkeys};
    shuffle(it, first, last - first, last - first + 1);
    int rc = qsort3(it, first, last, true);
    return rc ? rc : poll_step();
}

int sort_full(const key_desc* keys, int nkeys, int method, int64_t first, int64_t last)
{
    if (method == METHOD_AUTO) {
        int rc = full_by_radix(keys, nkeys, first, last);
        if (rc >= 0) return rc;
        method = METHOD_IVAR;
    }
    if (method == METHOD_IVEC) {
        int rc = full_by_vector(keys, nkeys, first, last);
        if (rc >= 0) return rc;
        method = METHOD_IVAR;
    }
    if (method == METHOD_IVAR) {
        int rc = full_by_variable(keys, nkeys, first, last);
        if (rc >= 0) return rc;
    }
    return full_by_swaps(keys, nkeys, first, last);
}

void sortlist_clear()
{
    if (ds_current->sortlist) ds_current->sortlist[0] = 0;
}

// Sorts the range unless it is already in order (or reversed); see sort_run.
int sort_range(const key_desc* keys, int nkeys, int method, int64_t first, int64_t last,
               int sortlist_keys)
{
    dataset* ds = ds_current;
    if (first < last) {
        int64_t i = first;
        int dir = 0;
        for (; i < last; i++) {
            if (sort_poll()) return g_break.pending;
            if ((dir = cmp_obs(keys, nkeys, i, i + 1)) != 0) break;
        }
        if (dir != 0) {
            bool mixed = false;
            for (i++; i < last; i++) {
                if (sort_poll()) return g_break.pending;
                int c = cmp_obs(keys, nkeys, i, i + 1);
                if (c != 0 && c != dir) {
                    mixed = true;
                    break;
                }
            }
            sortlist_clear();
            if (mixed) {
                int rc = sort_full(keys, nkeys, method, first, last);
                if (rc) return rc;
            } else if (dir == 1) {
                const int64_t half = (last - first + 1) / 2;
                for (int64_t j = 0; j < half; j++) {
                    obs_swap(first + j, last - j);
                    if (sort_poll()) return g_break.pending;
                }
            }
        }
    }
    if (first == 1 && last == ds->n && ds->sortlist) {
        int m = 0;
        for (int k = 0; k < sortlist_keys && m + 1 < (int)ds->sortlist_cap; k++)
            ds->sortlist[m++] = (uint16_t)keys[k].var;
        ds->sortlist[m] = 0;
    }
    return 0;
}

// ---- indirect sorts ----

// Orders index cells first..last by the keys of the observations they name.
int order_cells(const key_desc* keys, int nkeys, int index_var, int64_t first, int64_t last,
                int64_t shuffle_count)
{
    if (last <= first) return g_break.pending;
    cell_items it{keys, nkeys, index_var};
    int64_t i = first;
    int dir = 0;
    for (; i < last; i++) {
        if (sort_poll()) return g_break.pending;
        if ((dir = it.cmp(i, i + 1)) != 0) break;
    }
    if (dir == 0) return 0;
    bool mixed = false;
    for (i++; i < last && !mixed; i++) {
        if (sort_poll()) return g_break.pending;
        int c = it.cmp(i, i + 1);
        mixed = c != 0 && c != dir;
    }
    if (!mixed) {
        if (dir == 1)
            for (int64_t a = first, b = last; a < b; a++, b--) {
                it.swap(a, b);
                if (sort_poll()) return g_break.pending;
            }
        return 0;
    }
    // The radix path orders the named observations in one go.
    const int64_t n = last - first + 1;
    uint32_t* obs = (uint32_t*)work_block(1, (size_t)n * 4);
    if (obs) {
        for (int64_t p = 0; p < n; p++) obs[p] = (uint32_t)it.at(first + p);
        int rc = radix_order(keys, nkeys, obs, n, 0);
        // The generator moves on as the shuffle of the comparison sort would.
        if (rc == 0) draw_skip(2 * (uint64_t)shuffle_count);
        if (rc == 0)
            for (int64_t p = 0; p < n; p++) ds_put_long(ds_current, first + p, index_var, (int32_t)obs[p]);
        if (rc >= 0) return rc;
    }
    shuffle(it, first, last - first, shuffle_count);
    return qsort3(it, first, last, true);
}

bool sortlist_begins_with(const int32_t* vars, int n)
{
    const uint16_t* s = ds_current->sortlist;
    if (!s) return false;
    for (int i = 0; i < n; i++)
        if (s[i] == 0 || s[i] != vars[i]) return false;
    return true;
}

}  // namespace

// ---- exported routines ----

int sort_run(const int32_t* vars, int nkeys, int64_t first, int64_t last, int stable, int method)
{
    dataset* ds = ds_current;
    if (first == last) stable = 0;
    int k_before = ds->k;
    std::vector<key_desc> keys = keys_of(vars, nkeys);
    if (stable) {
        uint8_t saved = var_unchecked;
        var_unchecked = 1;
        // The work variable of a stable sort is not told.
        chg_pause();
        int rc = var_add("_delete", ST_LONG);
        chg_resume();
        var_unchecked = saved;
        if (rc) return rc;
        for (int64_t i = first; i <= last; i++) ds_put_long(ds, i, ds->k, (int32_t)i);
        keys.push_back({ds->k, ST_LONG});
    }
    int rc = sort_range(keys.data(), (int)keys.size(), method, first, last, nkeys);
    if (stable) {
        chg_pause();
        ds_drop_vars_from(ds, k_before, 0);
        chg_resume();
    }
    // The observations of the range may have moved.
    if (rc == 0) chg_mark_obs(CHG_SORT, first, last);
    return rc;
}

namespace {

// True when nothing needs restoring from the index variable: the data are
// sorted by the keys and the index holds 1..N. The sort list is then cut
// after the keys.
bool index_current(const int32_t* vars, int nkeys, int index_var)
{
    dataset* ds = ds_current;
    if (!sortlist_begins_with(vars, nkeys)) return false;
    if (ds->types[index_var - 1] != ST_LONG) return false;
    for (int64_t i = 1; i <= ds->n; i++)
        if (ds_get_long_cur(i, index_var) != i) return false;
    ds->sortlist[nkeys] = 0;
    return true;
}

}  // namespace

int sort_restore_index(const char* name, const int32_t* vars, int nkeys, int guard)
{
    bool held = guard == 0 && g_break.allowed;
    if (held) kern_set_break_enabled(0);
    int rc = 0;
    int v = var_find_exact(name);
    if (!v) {
        out_msg_class = OUT_ERROR;
        out_printf("variable %s not found\n", name);
        rc = RC_NOT_FOUND;
    } else if (!index_current(vars, nkeys, v)) {
        dataset* ds = ds_current;
        const int64_t n = ds->n;
        // Move the records towards the recorded order first, so that the
        // sort below mostly meets data in order.
        for (int64_t i = 1; i <= n; i++) {
            int64_t c;
            bool stop = false;
            while ((c = ds_get_long_cur(i, v)) != i) {
                if (c < 1 || c > n || ds_get_long_cur(c, v) == c) {
                    stop = true;
                    break;
                }
                obs_swap(i, c);
            }
            if (stop) break;
        }
        sortlist_clear();
        std::vector<int32_t> keys(vars, vars + nkeys);
        keys.push_back(v);
        rc = sort_run(keys.data(), (int)keys.size(), 1, n, 0, METHOD_AUTO);
        if (rc == 0) {
            // The index variable ends the sort list: take it off.
            uint16_t* s = ds->sortlist;
            int m = 0;
            while (s[m]) m++;
            if (m > 0 && s[m - 1] == v) s[m - 1] = 0;
        }
    }
    if (held) kern_set_break_enabled(1);
    if (rc == 0 && ds_current->n > 0) chg_mark_obs(CHG_SORT, 1, ds_current->n);
    return rc;
}

int sort_index_create(char* name)
{
    file_new_tempname(name);
    int rc = var_add(name, ST_LONG);
    if (rc) return rc;
    dataset* ds = ds_current;
    for (int64_t i = 1; i <= ds->n; i++) ds_put_long(ds, i, ds->k, (int32_t)i);
    return 0;
}

int sort_unique_ints(int32_t* t, int n)
{
    if (n < 2) return n;
    int d = 1;
    while (d < n && t[d] == t[0]) d++;
    if (d < n) {
        const bool up = t[d] > t[0];
        bool mono = true;
        for (int i = d; i < n && mono; i++) mono = up ? t[i] >= t[i - 1] : t[i] <= t[i - 1];
        if (mono && !up) {
            std::reverse(t, t + n);
        } else if (!mono) {
            int_items it{t};
            shuffle(it, 0, n - 1, n);
            qsort3(it, 0, n - 1, false);
        }
    }
    int k = 1;
    for (int i = 1; i < n; i++)
        if (t[i] != t[k - 1]) t[k++] = t[i];
    return k;
}

int sort_observations(int key_var, int index_var, int64_t first, int64_t last)
{
    std::vector<key_desc> keys = keys_of(&key_var, 1);
    return order_cells(keys.data(), 1, index_var, first, last, (last - first + 1) / 2);
}

int sort_sample_index(parse_ctx* ctx, int key_var, int index_var, int64_t first, int64_t last,
                      int miss_var, int64_t* last_sample)
{
    dataset* ds = ds_current;
    int64_t up = first, down = last;
    for (int64_t i = first; i <= last; i++) {
        bool in = parse_obs_if_ok_ctx(ctx, i) && !(miss_var && ds_get_num(i, ds, miss_var) >= MISSING_DOT);
        if (in) ds_put_long(ds, up++, index_var, (int32_t)i);
        else ds_put_long(ds, down--, index_var, (int32_t)i);
    }
    *last_sample = up - 1;
    if (ds->sortlist && ds->sortlist[0] == key_var) return g_break.pending;
    return sort_observations(key_var, index_var, first, up - 1);
}

int sort_obs_by(int index_var, const int* keys, int64_t n, int skip)
{
    int nkeys = 0;
    while (keys[nkeys]) nkeys++;
    std::vector<int32_t> vars(keys, keys + nkeys);
    if (skip && (nkeys == 0 || sortlist_begins_with(vars.data(), nkeys))) return 0;
    std::vector<key_desc> kd = keys_of(vars.data(), nkeys);
    return order_cells(kd.data(), nkeys, index_var, 1, n, (n - 1) / 2);
}
