// The shared machinery of the frequency tables: the sample test of an
// observation, the tally of distinct values by representative observation
// and the ordering of those values.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/run_parts.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/output/rc_message.h"
#include "stats/tabulate/tabulate.h"
#include "platform/sysinfo.h"

namespace {

const int DIRECT_LOW = TAB_DIRECT_LOW;
const int DIRECT_SIZE = TAB_DIRECT_SIZE;
const size_t HASH_INITIAL = 256;  // first size of the open hash table (a power of 2)

uint64_t hash_bytes(const uint8_t* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t hash_double(double x)
{
    if (x == 0) x = 0;  // -0 and 0 are one value
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    b ^= b >> 33;
    b *= 0xff51afd7ed558ccdull;
    b ^= b >> 33;
    return b;
}

// Length of the string in a strN cell (up to its first NUL). Short cells
// are scanned in place: a library call costs more than the few bytes.
inline size_t cell_len(const uint8_t* p, int n)
{
    if (n <= 32) {
        size_t k = 0;
        while (k < (size_t)n && p[k]) k++;
        return k;
    }
    const void* z = memchr(p, 0, (size_t)n);
    return z ? (size_t)((const uint8_t*)z - p) : (size_t)n;
}

bool same_value(const tab_tally* t, int i, double x, const uint8_t* s, size_t len)
{
    if (!t->is_str) return t->nums[(size_t)i] == x;
    const uint8_t* q = ds_cell_addr_cur(t->reps[(size_t)i], t->var);
    return cell_len(q, t->str_len) == len && memcmp(q, s, len) == 0;
}

void rehash(tab_tally* t)
{
    const size_t n = t->slots.size() * 2;
    std::vector<int32_t> slots(n, 0);
    std::vector<uint64_t> hashes(n, 0);
    for (size_t k = 0; k < t->slots.size(); k++) {
        if (!t->slots[k]) continue;
        size_t p = t->slot_hash[k] & (n - 1);
        while (slots[p]) p = (p + 1) & (n - 1);
        slots[p] = t->slots[k];
        hashes[p] = t->slot_hash[k];
    }
    t->slots.swap(slots);
    t->slot_hash.swap(hashes);
}

// Adds a new distinct value met at obs; its index, or -134.
int add_value(tab_tally* t, int64_t obs, double x)
{
    const int idx = (int)t->reps.size();
    if (idx >= t->limit) return -rc_message(RC_TOO_MANY_VALUES);
    t->reps.push_back(obs);
    t->nums.push_back(x);
    return idx;
}

}  // namespace

void tab_tally_init(tab_tally* t, int var, int limit)
{
    t->var = var;
    const int type = ds_current->types[var - 1];
    t->is_str = type >= 1 && type <= ST_STR_MAX;
    t->str_len = t->is_str ? type : 0;
    t->limit = limit;
    t->reps.clear();
    t->nums.clear();
    t->direct.clear();
    if (!t->is_str) t->direct.assign(DIRECT_SIZE, 0);
    t->slots.assign(HASH_INITIAL, 0);
    t->slot_hash.assign(HASH_INITIAL, 0);
    t->hashed = 0;
}

int tab_tally_value(tab_tally* t, int64_t obs)
{
    return tab_tally_number(t, obs, t->is_str ? 0.0 : ds_get_num(obs, ds_current, t->var));
}

int tab_tally_number(tab_tally* t, int64_t obs, double x)
{
    const uint8_t* s = nullptr;
    size_t len = 0;
    uint64_t h;
    if (t->is_str) {
        s = ds_cell_addr_cur(obs, t->var);
        len = cell_len(s, t->str_len);
        h = hash_bytes(s, len);
    } else {
        // Small integers go straight to their slot.
        if (x >= DIRECT_LOW && x < DIRECT_LOW + DIRECT_SIZE) {
            const int k = (int)x;
            if (k == x) {
                int32_t& d = t->direct[(size_t)(k - DIRECT_LOW)];
                if (d) return d - 1;
                const int idx = add_value(t, obs, x == 0 ? 0.0 : x);
                if (idx >= 0) d = idx + 1;
                return idx;
            }
        }
        h = hash_double(x);
    }
    const size_t mask = t->slots.size() - 1;
    size_t p = h & mask;
    while (t->slots[p]) {
        if (t->slot_hash[p] == h && same_value(t, t->slots[p] - 1, x, s, len)) return t->slots[p] - 1;
        p = (p + 1) & mask;
    }
    const int idx = add_value(t, obs, x);
    if (idx < 0) return idx;
    t->slots[p] = idx + 1;
    t->slot_hash[p] = h;
    if (++t->hashed * 2 > (int64_t)t->slots.size()) rehash(t);
    return idx;
}

char* tab_tally_str(const tab_tally* t, int i, char* buf)
{
    return ds_get_str(t->reps[(size_t)i], ds_current, buf, t->var);
}

int tab_compare(const tab_tally* t, int i, int j)
{
    if (!t->is_str) {
        const double a = t->nums[(size_t)i], b = t->nums[(size_t)j];
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const uint8_t* p = ds_cell_addr_cur(t->reps[(size_t)i], t->var);
    const uint8_t* q = ds_cell_addr_cur(t->reps[(size_t)j], t->var);
    const size_t lp = cell_len(p, t->str_len), lq = cell_len(q, t->str_len);
    const int c = memcmp(p, q, std::min(lp, lq));
    if (c) return c;
    return lp < lq ? -1 : lp > lq ? 1 : 0;
}

void tab_sort_values(const tab_tally* t, std::vector<int>& order)
{
    const int r = (int)t->reps.size();
    order.resize((size_t)r + 1);
    for (int i = 0; i <= r; i++) order[(size_t)i] = i;
    std::sort(order.begin(), order.begin() + r, [t](int a, int b) { return tab_compare(t, a, b) < 0; });
}

namespace {

enum {
    COUNT_THREADS = 4,       // threads of a direct count at most
    COUNT_PART_MIN = 1 << 18,  // observations a thread takes at least
    COUNT_ROUND = 1 << 22    // observations per thread between two polls for Break
};

// The counts of one part of the observations by direct slot (integer value
// minus TAB_DIRECT_LOW) and the first observation of each slot met.
struct count_part {
    std::vector<int64_t> count;  // observations of each slot
    std::vector<int64_t> first;  // first observation of each slot with a count
};

// Counts observations lo..hi of var into part p; a missing value is passed
// over unless missing is set, any other value without a slot sets stop,
// which ends this part at once and the others at their next block; with
// resp, observations where resp is missing are passed over.
void count_run(int var, int resp, int64_t lo, int64_t hi, int missing, count_part* p, std::atomic<bool>* stop)
{
    double x[TAB_BLOCK], r[TAB_BLOCK];
    int64_t* const cnt = p->count.data();
    int64_t* const at = p->first.data();
    for (int64_t start = lo; start <= hi && !stop->load(std::memory_order_relaxed); start += TAB_BLOCK) {
        const int n = (int)std::min<int64_t>(TAB_BLOCK, hi - start + 1);
        ds_get_num_block(start, n, ds_current, var, x);
        if (resp) ds_get_num_block(start, n, ds_current, resp, r);
        for (int k = 0; k < n; k++) {
            if (resp && is_missing(r[k])) continue;
            const double y = x[k] - (double)DIRECT_LOW;
            if (y >= 0 && y < (double)DIRECT_SIZE) {
                const uint32_t u = (uint32_t)y;
                if ((double)u == y) {
                    if (cnt[u]++ == 0) at[u] = start + k;
                    continue;
                }
            }
            if (!missing && is_missing(x[k])) continue;
            stop->store(true);
            return;
        }
    }
}

}  // namespace

int tab_count_direct(tab_tally* t, int resp, int64_t first, int64_t last, int missing,
                     std::vector<int64_t>& count, int64_t* nobs)
{
    if (t->is_str || !t->reps.empty()) return -1;
    const int64_t n = last - first + 1;
    const int hw = plat_usable_processor_count();
    const int parts = (int)std::max<int64_t>(1, std::min<int64_t>(std::min((int)COUNT_THREADS, hw), n / COUNT_PART_MIN));
    std::vector<count_part> part((size_t)parts);
    for (count_part& p : part) {
        p.count.assign(DIRECT_SIZE, 0);
        p.first.resize(DIRECT_SIZE);
    }
    std::atomic<bool> stop{false};
    // Each part keeps its contiguous share of every round, so the parts in
    // order hold the observations in order and a slot's first observation
    // is the one of the first part of the first round that met it.
    std::vector<int64_t> first_at(DIRECT_SIZE, -1);
    for (int64_t start = first; start <= last && n > 0;) {
        const int64_t take = std::min<int64_t>((int64_t)COUNT_ROUND * parts, last - start + 1);
        auto run = [&](int i) {
            count_run(t->var, resp, start + take * i / parts, start + take * (i + 1) / parts - 1, missing,
                      &part[(size_t)i], &stop);
        };
        run_parts(parts, run);
        if (stop) return -1;
        for (const count_part& p : part) {
            for (int u = 0; u < DIRECT_SIZE; u++)
                if (first_at[(size_t)u] < 0 && p.count[(size_t)u]) first_at[(size_t)u] = p.first[(size_t)u];
        }
        start += take;
        if (int rc = poll_steps(take)) return rc;
    }
    // The values join the tally in order of their first observations, as a
    // pass in order adds them.
    std::vector<int> seen;
    for (int u = 0; u < DIRECT_SIZE; u++)
        if (first_at[(size_t)u] >= 0) seen.push_back(u);
    std::sort(seen.begin(), seen.end(), [&](int a, int b) { return first_at[(size_t)a] < first_at[(size_t)b]; });
    count.assign(seen.size(), 0);
    *nobs = 0;
    for (int u : seen) {
        const int idx = tab_tally_number(t, first_at[(size_t)u], (double)(u + DIRECT_LOW));
        if (idx < 0) return -idx;
        int64_t c = 0;
        for (const count_part& p : part) c += p.count[(size_t)u];
        count[(size_t)idx] = c;
        *nobs += c;
    }
    return 0;
}

int tab_count_strings(tab_tally* t, int64_t first, int64_t last, int missing, std::vector<int64_t>& count,
                      int64_t* nobs)
{
    if (!t->is_str || !t->reps.empty()) return -1;
    const int64_t n = last - first + 1;
    const int hw = plat_usable_processor_count();
    const int parts = (int)std::max<int64_t>(1, std::min<int64_t>(std::min((int)COUNT_THREADS, hw), n / COUNT_PART_MIN));
    if (parts < 2) return -1;
    // Each part tallies its contiguous share of every round in a tally of
    // its own, which keeps each value's first observation in that part and
    // has no limit of its own: a part that meets more values than a table
    // takes stops them all, and the usual count gives the error.
    struct str_part {
        tab_tally tally;
        std::vector<int64_t> count;
    };
    std::vector<str_part> part((size_t)parts);
    for (str_part& p : part) tab_tally_init(&p.tally, t->var, INT32_MAX);
    std::atomic<bool> over{false};
    for (int64_t start = first; start <= last;) {
        const int64_t take = std::min<int64_t>((int64_t)COUNT_ROUND * parts, last - start + 1);
        run_parts(parts, [&](int i) {
            str_part& p = part[(size_t)i];
            const int64_t to = start + take * (i + 1) / parts;
            for (int64_t obs = start + take * i / parts; obs < to; obs++) {
                if (!missing && !*ds_cell_addr_cur(obs, t->var)) continue;
                const int idx = tab_tally_number(&p.tally, obs, 0.0);
                if ((size_t)idx == p.count.size()) {
                    if (idx >= TAB_ONEWAY_MAX || over.load(std::memory_order_relaxed)) {
                        over = true;
                        return;
                    }
                    p.count.push_back(0);
                }
                p.count[(size_t)idx]++;
            }
        });
        if (over) return -1;
        start += take;
        if (int rc = poll_steps(take)) return rc;
    }
    // The values join the tally in order of their first observations, as a
    // pass in order adds them.
    std::vector<std::pair<int64_t, std::pair<int, int>>> seen;
    for (int i = 0; i < parts; i++)
        for (size_t k = 0; k < part[(size_t)i].tally.reps.size(); k++)
            seen.push_back({part[(size_t)i].tally.reps[k], {i, (int)k}});
    std::sort(seen.begin(), seen.end());
    count.clear();
    *nobs = 0;
    for (const auto& [obs, at] : seen) {
        const int idx = tab_tally_number(t, obs, 0.0);
        if (idx < 0) return -idx;
        if ((size_t)idx >= count.size()) count.resize((size_t)idx + 1, 0);
        const int64_t c = part[(size_t)at.first].count[(size_t)at.second];
        count[(size_t)idx] += c;
        *nobs += c;
    }
    return 0;
}

int tab_weight_kind(const parse_ctx* ctx)
{
    return ctx->exp_given && ctx->weight_prog ? ctx->weight_type : 0;
}

int tab_weight_rule(double w, int wkind)
{
    const int rule = wgt_rule(w, wkind);
    // Frequencies and group summaries take no negative weight of any kind.
    return rule == WGT_RULE_USE && w < 0 ? RC_NEGATIVE_WEIGHTS : rule;
}

int tab_block_read(parse_ctx* ctx, const int32_t* vars, int nvars, int allow_missing, tab_block* b)
{
    const int n = b->n;
    const int wkind = tab_weight_kind(ctx);
    for (int k = 0; k < n; k++) b->w[k] = 1;
    for (int v = 0; v < nvars && v < 2; v++) {
        const int var = vars[v];
        if (ds_current->types[var - 1] <= ST_STR_MAX) {
            if (allow_missing) continue;
            for (int k = 0; k < n; k++)
                if (!*ds_cell_addr_cur(b->first + k, var)) b->w[k] = 0;
            continue;
        }
        double* x = b->x[v];
        ds_get_num_block(b->first, n, ds_current, var, x);
        if (!allow_missing)
            for (int k = 0; k < n; k++)
                if (is_missing(x[k])) b->w[k] = 0;
    }
    if (ctx->if_given || wkind) {
        for (int k = 0; k < n; k++) {
            const int64_t obs = b->first + k;
            if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, obs)) {
                b->w[k] = 0;
                continue;
            }
            if (!wkind || b->w[k] == 0) continue;
            const double x = expr_eval(ctx, ctx->weight_prog, obs);
            const int rc = tab_weight_rule(x, wkind);
            if (rc > 0) {
                b->n = k;
                return rc_message(rc);
            }
            b->w[k] = rc == WGT_RULE_USE ? x : 0;
        }
    }
    return poll_steps(n);
}
