// The network algorithm for Fisher's exact test. Stages follow the columns
// in ascending order of their totals; the nodes of a stage live in a hash
// table keyed by their sorted row totals, and each node keeps its past paths
// in an ordered set that merges values within a relative tolerance. Two sets
// of tables alternate between the stage being read and the stage being
// filled. Work space comes from block pools whose block count exact(#)
// bounds.
#include "stats/exact/fisher_network.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/summarize.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "stats/exact/fisher.h"
#include "stats/exact/fisher_paths.h"

namespace {

const int HASH_SIZE = 10007;
const int PATHS_PER_BLOCK = 75000;  // past paths counted as blocks of this size
const double OBS_TOLERANCE = 1.4901161193847656e-08;  // 2^-26, the square root of the double epsilon
const double MERGE_TOLERANCE = 100 * 2.220446049250313e-16;  // 100 x 2^-52
const int LEGACY_P_SLOT = 8;  // legacy result slot holding the p-value

// The past paths of a node: distinct values (merged within a relative
// tolerance) with their multiplicities, in ascending order.
typedef std::map<double, uint64_t> path_set;

// A node of a stage: its key and its past paths.
struct key_node {
    uint32_t k1, k2;
    path_set* paths;
    key_node* next;   // hash chain, in creation order
};

// Bounds of a child node, cached per stage.
struct bound_entry {
    uint32_t k1, k2;
    double lp, sp;
    bound_entry* next;
};

// Fixed-size entries taken in order from blocks. The block list grows by
// 10 slots; it may not grow past 10 x exact(#) slots.
template <class T, int PER_BLOCK>
struct block_pool {
    std::vector<std::unique_ptr<T[]>> blocks;
    size_t used = 0;        // entries used in the last block
    size_t slots = 10;      // room in the block list
    size_t max_slots = 10;  // 10 x exact(#)

    T* take()
    {
        if (blocks.empty() || used == (size_t)PER_BLOCK) {
            if (blocks.size() == slots) {
                if (slots >= max_slots) return nullptr;
                slots += 10;
            }
            blocks.emplace_back(new T[PER_BLOCK]());
            used = 0;
        }
        return &blocks.back()[used++];
    }
    // Keeps (and clears) the first block only.
    void reset()
    {
        if (blocks.size() > 1) blocks.resize(1);
        if (!blocks.empty()) std::fill(blocks[0].get(), blocks[0].get() + PER_BLOCK, T());
        used = 0;
        slots = 10;
    }
};

// The nodes, pools and bound cache of one stage parity.
struct stage_tables {
    std::vector<key_node*> head, tail;  // hash buckets
    int lo = HASH_SIZE, hi = 0;          // bucket range in use
    std::vector<bound_entry*> cache;     // bound cache buckets
    std::deque<path_set> paths;          // past paths of the nodes
    size_t npaths = 0, max_paths = 0;    // past paths stored, and the limit
    block_pool<key_node, 15000> keys;
    block_pool<bound_entry, 30000> bounds;

    void init(size_t max_slots)
    {
        head.assign(HASH_SIZE, nullptr);
        tail.assign(HASH_SIZE, nullptr);
        cache.assign(HASH_SIZE, nullptr);
        keys.max_slots = bounds.max_slots = max_slots;
        max_paths = (size_t)PATHS_PER_BLOCK * max_slots;
    }
    void reset()
    {
        std::fill(head.begin(), head.end(), nullptr);
        std::fill(tail.begin(), tail.end(), nullptr);
        std::fill(cache.begin(), cache.end(), nullptr);
        lo = HASH_SIZE;
        hi = 0;
        paths.clear();
        npaths = 0;
        keys.reset();
        bounds.reset();
    }
};

int bucket_of(uint32_t k1, uint32_t k2)
{
    return (int)((k2 % HASH_SIZE + k1 % HASH_SIZE) % HASH_SIZE);
}

struct network {
    int r = 0, c = 0;
    int exact_mult = 1;
    bool log = false;
    fisher_logfact lf;
    stage_tables tables[2];
    int cur = 0;               // parity of the stage being read
    uint32_t radix_cur = 0;    // key radix of the stage being read
    uint32_t radix_next = 0;   // key radix of the stage being filled
    double OBS = 0, W0 = 0;
    double sum = 0, comp = 0;  // compensated p-value sum
    long long enumerations = 0;
    int rc = 0;

    // ---- messages ----
    void text(const char* s)
    {
        out_msg_class = OUT_TEXT;
        out_print_qmrk(s);
    }
    int fail(const char* msg, int code)
    {
        out_msg_class = OUT_ERROR;
        out_print_text("\n");
        out_print_text(msg);
        out_print_text("\n");
        return rc = code;
    }
    int memory_limit()
    {
        char buf[64];
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p}\n");
        out_print_qmrk("exceeded memory limits using\n");
        std::snprintf(buf, sizeof buf, "{cmd:exact(%d)};\n", exact_mult);
        out_print_qmrk(buf);
        out_print_qmrk("try again with larger {it:#}; see\n");
        out_print_qmrk("{cmd:help} {help tabulate} for details\n");
        out_print_qmrk("{p_end}\n");
        return rc = RC_VALUE_TOO_SMALL;
    }

    // ---- keys ----
    // Encodes sorted totals into two mixed-radix words; false on overflow.
    bool encode(const int* u, uint32_t radix, uint32_t* k1, uint32_t* k2)
    {
        const int h = r - r / 2;
        uint64_t words[2] = {0, 0};
        for (int part = 0; part < 2; part++) {
            const int from = part ? h : 0, to = part ? r : h;
            uint64_t v = 0, scale = 1;
            for (int i = from; i < to; i++) {
                if (i > from) {
                    scale *= radix;
                    if (scale > 0xFFFFFFFFull) return false;
                }
                v += (uint64_t)u[i] * scale;
                if (v >= 0xFFFFFFFFull) return false;
            }
            words[part] = v;
        }
        *k1 = (uint32_t)words[0];
        *k2 = (uint32_t)words[1];
        return true;
    }
    bool decode(uint32_t k1, uint32_t k2, uint32_t radix, int* u)
    {
        const int h = r - r / 2;
        uint32_t w = k1;
        for (int i = 0; i < r; i++) {
            if (i == h) {
                if (w != 0) return false;
                w = k2;
            }
            u[i] = (int)(w % radix);
            w /= radix;
        }
        if (w != 0) return false;
        for (int i = 1; i < r; i++)
            if (u[i] < u[i - 1]) return false;
        return true;
    }
    int key_overflow()
    {
        return fail("integer overflow due to large row margin frequencies", RC_OVERFLOW);
    }

    // ---- nodes and paths of the stage being filled ----
    key_node* find_or_create(uint32_t k1, uint32_t k2)
    {
        stage_tables& t = tables[1 - cur];
        const int b = bucket_of(k1, k2);
        for (key_node* n = t.head[(size_t)b]; n; n = n->next)
            if (n->k1 == k1 && n->k2 == k2) return n;
        key_node* n = t.keys.take();
        if (!n) {
            memory_limit();
            return nullptr;
        }
        t.paths.emplace_back();
        *n = key_node{k1, k2, &t.paths.back(), nullptr};
        if (t.tail[(size_t)b]) t.tail[(size_t)b]->next = n;
        else t.head[(size_t)b] = n;
        t.tail[(size_t)b] = n;
        t.lo = std::min(t.lo, b);
        t.hi = std::max(t.hi, b);
        return n;
    }

    static bool same_value(double w, double x)
    {
        const double eps = 2.220446049250313e-16;
        const double aw = w < 0 ? -w : w;
        const double d = w - x < 0 ? x - w : w - x;
        return aw > eps ? d / aw < MERGE_TOLERANCE : d < MERGE_TOLERANCE;
    }

    int add_path(key_node* node, uint64_t count, double x)
    {
        path_set& ps = *node->paths;
        // A value within the tolerance of a neighbour adds to its count.
        auto it = ps.lower_bound(x);
        auto merge = ps.end();
        if (it != ps.end() && same_value(it->first, x)) merge = it;
        else if (it != ps.begin() && same_value(std::prev(it)->first, x)) merge = std::prev(it);
        if (merge != ps.end()) {
            if (merge->second > UINT64_MAX - count)
                return fail("integer overflow due to large frequencies", RC_OVERFLOW);
            merge->second += count;
            return 0;
        }
        stage_tables& t = tables[1 - cur];
        if (t.npaths >= t.max_paths) return memory_limit();
        t.npaths++;
        ps.emplace_hint(it, x, count);
        if (log) {
            enumerations++;
            if (enumerations % 1000000 == 0) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "{col 11}exceeding %lldx10^6 enumerations\n", enumerations / 1000000);
                text(buf);
                out_flush_if_visible();
            }
        }
        return 0;
    }

    void accumulate(double a)
    {
        const double old = sum;
        sum = old + a;
        sum_accum_diff(&comp, old, sum, a);
    }

    // ---- one column ----
    struct column_job {
        const int* t;          // parent's sorted row totals
        int cj;                // the column's total
        long later;            // N': the total of the later columns
        int K;                 // columns from this one on
        const int* cols_after; // totals of the later columns
        double G;              // sum of ln(c!) over the later columns
        double lnNp;           // ln(N'!)
        const path_set* paths; // parent's past paths
    };

    int visit_paths(const column_job& job, const int* u, double g, double F, double LP, double SP)
    {
        const bool last = job.K - 1 < 2;
        key_node* child = nullptr;
        for (const auto& [value, count] : *job.paths) {
            if ((rc = poll_step())) return rc;
            const double o = value + g;
            if (OBS > o + LP) {
                accumulate((double)count * mathf_exp(o + F - W0));
            } else if (last) {
                break;  // larger values fail as well
            } else if (OBS > o + SP) {
                if (!child) {
                    uint32_t k1, k2;
                    if (!encode(u, radix_next, &k1, &k2)) return key_overflow();
                    if (!(child = find_or_create(k1, k2))) return rc;
                }
                if (add_path(child, count, o)) return rc;
            }
        }
        return 0;
    }

    int child(const column_job& job, const std::vector<int>& uvec)
    {
        double g = lf.at(job.cj), F = job.lnNp;
        for (int i = 0; i < r; i++) {
            g -= lf.at(job.t[i] - uvec[(size_t)i]);
            F -= lf.at(uvec[(size_t)i]);
        }
        std::vector<int> u = uvec;
        std::sort(u.begin(), u.end());
        double LP = F, SP = F;
        if (job.K - 1 >= 2) {
            uint32_t k1, k2;
            if (!encode(u.data(), radix_next, &k1, &k2)) return key_overflow();
            stage_tables& t = tables[1 - cur];
            const int b = bucket_of(k1, k2);
            bound_entry* e = t.cache[(size_t)b];
            while (e && !(e->k1 == k1 && e->k2 == k2)) e = e->next;
            if (e) {
                LP = e->lp;
                SP = e->sp;
            } else {
                LP = fisher_longest_path(u.data(), job.G, r, job.cols_after, job.K - 1, lf, &rc);
                if (rc) return rc;
                SP = fisher_no_shortest_path();
                if (job.K - 1 < 4) {
                    SP = fisher_shortest_path(u.data(), job.G, r, job.cols_after, job.K - 1, lf, &rc);
                    if (rc) return rc;
                }
                if (!(e = t.bounds.take())) return memory_limit();
                *e = bound_entry{k1, k2, LP, SP, t.cache[(size_t)b]};
                t.cache[(size_t)b] = e;
            }
        }
        return visit_paths(job, u.data(), g, F, LP, SP);
    }

    // Every way of filling the column: row i's new total u_i, the cell
    // t_i - u_i.
    int gen_column(const column_job& job, std::vector<int>& u, int i, long placed, long usum)
    {
        if (i == r) return child(job, u);
        const long lo = std::max(0L, job.t[i] - (job.cj - placed));
        const long hi = std::min((long)job.t[i], job.later - usum);
        for (long v = lo; v <= hi; v++) {
            u[(size_t)i] = (int)v;
            if (gen_column(job, u, i + 1, placed + (job.t[i] - v), usum + v)) return rc;
        }
        return 0;
    }

    int run(int* table, double* p_exact);
};

int network::run(int* table, double* p_exact)
{
    std::vector<int> rt((size_t)r), ct((size_t)c);
    for (int i = 0; i < r; i++) rt[(size_t)i] = table[(size_t)i * FISHER_STRIDE + c];
    for (int j = 0; j < c; j++) ct[(size_t)j] = table[(size_t)r * FISHER_STRIDE + j];
    for (int v : rt)
        if (v == 0) return RC_FEW_OBS;
    for (int v : ct)
        if (v == 0) return RC_FEW_OBS;
    std::sort(rt.begin(), rt.end());
    std::sort(ct.begin(), ct.end());
    long N = 0;
    for (int v : rt) N += v;
    lf.fill(std::max(rt.back(), ct.back()));

    W0 = lf.at(N);
    for (int v : rt) W0 -= lf.at(v);
    OBS = fisher_table_logweight(table, r, c) + OBS_TOLERANCE;

    const size_t max_slots = (size_t)10 * (size_t)exact_mult;
    tables[0].init(max_slots);
    tables[1].init(max_slots);
    cur = 0;
    radix_cur = (uint32_t)rt.back() + 1;
    uint32_t k1, k2;
    if (!encode(rt.data(), radix_cur, &k1, &k2)) return key_overflow();
    radix_next = radix_cur;
    cur = 1;  // the root goes into parity 0 as the stage being filled
    key_node* root = find_or_create(k1, k2);
    if (!root) return rc;
    if (add_path(root, 1, 0.0)) return rc;
    cur = 0;

    char buf[96];
    if (log) {
        text("\n{text}Enumerating sample-space combinations:\n");
        std::snprintf(buf, sizeof buf, "{text}stage %d:{col 11}enumerations = %d\n", c, 1);
        text(buf);
        out_flush_if_visible();
    }

    std::vector<int> t((size_t)r), u((size_t)r);
    long later = N;
    for (int j = 0; j < c - 1; j++) {
        later -= ct[(size_t)j];
        column_job job;
        job.cj = ct[(size_t)j];
        job.later = later;
        job.K = c - j;
        job.cols_after = ct.data() + j + 1;
        job.G = 0;
        for (int q = j + 1; q < c; q++) job.G += lf.at(ct[(size_t)q]);
        job.lnNp = lf.at(later);

        tables[1 - cur].reset();
        // Row totals only shrink: the next stage's keys fit the radix of
        // this one and never exceed the total left.
        radix_next = std::min<uint32_t>(radix_cur, (uint32_t)later + 1);
        if (log) {
            enumerations = 0;
            std::snprintf(buf, sizeof buf, "{text}stage %d:", job.K - 1);
            text(buf);
        }
        stage_tables& now = tables[cur];
        for (int b = now.lo; b <= now.hi; b++) {
            for (key_node* n = now.head[(size_t)b]; n; n = n->next) {
                if ((rc = poll_step())) return rc;
                if (!decode(n->k1, n->k2, radix_cur, t.data())) return key_overflow();
                job.t = t.data();
                job.paths = n->paths;
                if (gen_column(job, u, 0, 0, 0)) return rc;
            }
        }
        if (log) {
            if (enumerations >= 1000000)
                std::snprintf(buf, sizeof buf, "{col 11}enumerations = %lldx10^6 + %lld\n", enumerations / 1000000,
                              enumerations % 1000000);
            else std::snprintf(buf, sizeof buf, "{col 11}enumerations = %lld\n", enumerations);
            text(buf);
            out_flush_if_visible();
        }
        cur = 1 - cur;
        radix_cur = radix_next;
    }
    *p_exact = fisher_clamp_p(sum + comp);
    return 0;
}

}  // namespace

int fisher_check_dim(int r, int* table, int c, int exact_mult, int nolog, double* p_exact)
{
    if (int rc = fisher_check_size(r, c)) return rc;
    if (r > c) {
        std::vector<int> copy(table, table + (size_t)(r + 1) * FISHER_STRIDE);
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) table[(size_t)j * FISHER_STRIDE + i] = copy[(size_t)i * FISHER_STRIDE + j];
        std::swap(r, c);
    }
    fisher_margins(table, r, c);

    double p = 1;
    int rc = 0;
    if (r >= 2) {
        auto net = std::make_unique<network>();
        net->r = r;
        net->c = c;
        net->exact_mult = exact_mult < 1 ? 1 : exact_mult;
        net->log = !nolog;
        rc = net->run(table, &p);
    } else {
        // One row: the observed table is the only one.
        for (int j = 0; j < c; j++)
            if (table[j] == 0) rc = RC_FEW_OBS;
    }
    if (g_break.pending) return g_break.pending;
    if (rc) return rc;
    *p_exact = p;
    res_legacy[LEGACY_P_SLOT] = p;
    res_set_r_scalar(p, "p_exact", RES_VISIBLE);
    return 0;
}
