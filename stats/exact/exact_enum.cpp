// Exact conditional enumeration: the data passes, the node blocks, the two
// alternating hash tables and the expansion of one observation.
#include "stats/exact/exact_enum.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/numconst.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "stats/exact/exact_bounds.h"

namespace {

// Bucket counts indexed from 1; entry 0 is a placeholder. The ascending order matters, because
// en_prepare_target takes the first entry that is large enough as the smallest one that will do.
const int64_t kSizes[EXACT_SIZE_ENTRIES + 1] = {
    0,        5003,     6007,     7001,     8009,     9001,     10007,    20011,    30011,
    40009,    50021,    60013,    70001,    80021,    90001,    100003,   110017,   120011,
    130003,   140009,   150001,   160001,   170003,   180001,   190027,   200003,   250007,
    300007,   350003,   400009,   450001,   500009,   550007,   600011,   650011,   700001,
    750019,   800011,   850009,   900001,   950009,   1000003,  1250003,  1500007,  1750009,
    2000003,  2250013,  2500009,  2750021,  3000017,  3500017,  4000037,  4500007,  5000011,
    6000011,  7000003,  8000009,  9000011,  10000019, 11000027, 12000017, 13000027, 14000029,
    15000017, 16000057, 17000023, 18000041, 19000013, 20000003, 25000009, 30000001, 35000011,
    40000003, 45000017, 50000017, 55000013, 60000011};

// The least positive normalized double: the logistic run starts from it so
// that frequencies up to 1/sigma fit, and divides it out at the end.
const double kSigma = 2.2250738585072014e-308;

// One node: a 48-byte head followed by the k doubles of its vector.
struct exact_node {
    double frequency;    // accumulated frequency
    double key;          // rounded sum of |t_j| plus e1
    double e1;           // events in the current group
    double e2;           // events in all
    exact_node* lower;   // child whose key is not greater
    exact_node* upper;   // child whose key is greater
};
// en_vec finds the vector directly behind the head and en_tables_init sizes nodes from
// EXACT_NODE_HEAD, so a field added to the struct must change that constant too.
static_assert(sizeof(exact_node) == EXACT_NODE_HEAD, "node head is 48 bytes");

inline double* en_vec(exact_node* n) { return reinterpret_cast<double*>(n + 1); }

// A hash table whose buckets are unbalanced binary trees ordered by key. Nodes are carved out of
// blocks and never freed one by one, so a node pointer lasts only until en_blocks_reset.
struct exact_table {
    int entry;                    // size-table entry
    int64_t size;                 // buckets
    int64_t threshold;            // size / 10
    exact_node** buckets;         // root of each bucket's tree, or null
    int32_t* used;                // buckets in the order first filled
    int64_t nused;                // entries of used
    int64_t collisions;           // nodes stored below a root
    char* blocks[EXACT_MAX_BLOCKS];  // node blocks
    int cur_block;                // block being filled
    int64_t slots;                // nodes used in it
    int64_t bytes;                // bytes of the blocks
    int64_t prev_count;           // nodes held when last reset
};

// State of one run.
struct exact_engine {
    const exact_problem* p;
    exact_cond cond;
    // Source and target swap roles by the parity of the observation number: observation obs reads
    // tab[(obs - 1) & 1] and fills tab[obs & 1].
    exact_table tab[2];
    size_t node_size;
    double logb_eps;
    std::vector<double> coef;  // log(i + 1) (logistic) or i! (Poisson)
    // Number of entries in coef; arguments beyond it are computed directly when they are needed.
    int64_t L;
    // the current group
    int gcur;                  // index of the current group (-1 before the first)
    double gprev;              // group value of the previous observation
    double gsy_cur;            // events of the current group (Poisson's largest response)
    double e_cur;              // exposure of the observation being expanded
    std::vector<double> gsy, gn;
    int G;
    // The node functions return null both for "not found" and for failure, so callers read this
    // field to tell the two apart.
    int code;                  // code set during an expansion
    std::vector<exact_node*> stack;  // nodes of the tree being walked
};

int64_t en_count(const exact_engine* g, const exact_table* t)
{
    // Holds because blocks are filled strictly in order: each block before cur_block is full. With
    // blocksize 1000, cur_block 2 and slots 5, the table holds 2005 nodes.
    return (int64_t)t->cur_block * g->p->blocksize + t->slots;
}

// A zeroed block of the kernel allocator: page blocks arrive zeroed.
void* en_zalloc(size_t bytes)
{
    void* b = mem_alloc_min(bytes);
    // Only heap blocks need clearing here. The bucket array depends on the zeros, since a null
    // bucket means an empty one.
    if (b && mem_block_tag(b) == MEM_TAG_HEAP) std::memset(b, 0, bytes);
    return b;
}

int en_block_alloc(exact_engine* g, exact_table* t, int index)
{
    const exact_problem* p = g->p;
    // The two tables share one budget. The test looks at the bytes already held, before the new
    // block is added, so the last block granted can carry the total past the limit.
    if ((uint64_t)(g->tab[0].bytes + g->tab[1].bytes) > p->memory_limit) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "{p}exceeded memory limit of %7.1fM bytes; ",
                      (double)p->memory_limit / 1048576.0);
        out_msg_class = OUT_ERROR;
        out_print_qmrk(buf);
        out_print_qmrk("use the {help exlogistic##memory:memory()} option to ");
        out_print_qmrk("increase the memory limit{p_end}\n");
        out_flush_if_visible();
        return RC_EXACT_MEMORY_LIMIT;
    }
    const size_t bytes = g->node_size * (size_t)p->blocksize;
    char* b = (char*)mem_alloc_min(bytes);
    if (!b) return RC_OS_MEMORY;
    t->blocks[index] = b;
    t->bytes += (int64_t)bytes;
    return 0;
}

// Drops all nodes at once but keeps block 0, so the table can take nodes again without an
// allocation. The buckets still point at the dropped nodes afterwards; en_prepare_target clears
// them before the table is filled.
void en_blocks_reset(exact_engine* g, exact_table* t)
{
    const int64_t bytes = (int64_t)(g->node_size * (size_t)g->p->blocksize);
    for (int i = 1; i < EXACT_MAX_BLOCKS; i++)
        if (t->blocks[i]) {
            mem_free(t->blocks[i]);
            t->blocks[i] = nullptr;
            t->bytes -= bytes;
        }
    t->cur_block = 0;
    t->slots = 0;
}

// Works on tables that were only partly set up, or not at all, because each pointer is tested and
// the engine starts out zeroed.
void en_tables_free(exact_engine* g)
{
    for (exact_table& t : g->tab) {
        for (char*& b : t.blocks)
            if (b) {
                mem_free(b);
                b = nullptr;
            }
        if (t.buckets) mem_free(t.buckets);
        if (t.used) mem_free(t.used);
        t.buckets = nullptr;
        t.used = nullptr;
    }
}

// Replaces the arrays without carrying anything over, so it is meant for a table whose nodes are
// being discarded. If an allocation fails, the member holds null rather than the freed pointer,
// and en_tables_free can still run.
int en_table_arrays(exact_table* t, int entry)
{
    if (t->buckets) mem_free(t->buckets);
    if (t->used) mem_free(t->used);
    t->entry = entry;
    t->size = kSizes[entry];
    t->threshold = t->size / 10;
    t->buckets = (exact_node**)en_zalloc((size_t)t->size * sizeof(exact_node*));
    t->used = (int32_t*)en_zalloc((size_t)t->size * sizeof(int32_t));
    t->nused = 0;
    return t->buckets && t->used ? 0 : RC_OS_MEMORY;
}

int en_tables_init(exact_engine* g)
{
    g->node_size = EXACT_NODE_HEAD + 8 * (size_t)g->p->k;
    // Both tables are cleared before either one allocates, because en_block_alloc adds up the
    // bytes of both and en_tables_free looks at each pointer of both.
    for (exact_table& t : g->tab) {
        std::memset(&t, 0, sizeof t);
    }
    for (exact_table& t : g->tab) {
        int rc = en_block_alloc(g, &t, 0);
        if (rc) return rc;
        if ((rc = en_table_arrays(&t, g->p->hash_entry))) return rc;
    }
    return 0;
}

exact_node* en_node_new(exact_engine* g, exact_table* t, const double* v, double e1, double e2,
                        double key)
{
    // The current block is full: move to the next one, allocating it if needed. On failure the
    // reason goes into g->code and the table's position is unchanged.
    if (t->slots >= g->p->blocksize) {
        if (t->cur_block + 1 >= EXACT_MAX_BLOCKS) {
            g->code = EXACT_RC_BLOCK_LIMIT;
            return nullptr;
        }
        const int next = t->cur_block + 1;
        if (!t->blocks[next]) {
            int rc = en_block_alloc(g, t, next);
            if (rc) {
                g->code = rc;
                return nullptr;
            }
        }
        t->cur_block = next;
        t->slots = 0;
    }
    exact_node* n = (exact_node*)(t->blocks[t->cur_block] + g->node_size * (size_t)t->slots++);
    // The frequency starts at 0 so that en_expand_tree can add to a new node and to a found one in
    // the same way.
    n->frequency = 0;
    n->key = key;
    // Without groups the event counts are stored as 0, so they cannot keep equal vectors apart.
    n->e1 = g->G ? e1 : 0;
    n->e2 = g->G ? e2 : 0;
    n->lower = n->upper = nullptr;
    std::memcpy(en_vec(n), v, sizeof(double) * (size_t)g->p->k);
    return n;
}

// round(x, 2^(binexp(x) + logb(eps))): x kept to the precision of eps.
double en_round_rel(const exact_engine* g, double x)
{
    return mathf_round(x, std::ldexp(1.0, (int)(mathf_logb(x) + g->logb_eps)));
}

double en_round_key(const exact_engine* g, double x)
{
    // Whole keys are kept exactly, and zero never reaches the binary logarithm in en_round_rel.
    // Covariates with integer values therefore get exact keys.
    if (x == 0 || x == std::floor(x)) return x;
    return en_round_rel(g, x);
}

// Gives vectors that were summed in a different order the same hash bytes. A value within relative
// eps of a whole number becomes that number; other values are rounded to the precision of eps.
double en_round_component(const exact_engine* g, double v)
{
    // Beyond this range the candidate is 0, and the next test then fails for such a large v, which
    // falls through to relative rounding.
    const double i = std::fabs(v) < 2147483620.0 ? std::floor(v + 0.5) : 0.0;
    if (std::fabs(i - v) <= std::fabs(i) * g->p->eps) return i;
    return en_round_rel(g, v);
}

// The per-byte step of Jenkins's one-at-a-time hash: multiplying by 1025 equals adding h << 10.
// The final steps of that hash are in en_hash.
inline void en_mix(uint32_t& h, double v)
{
    unsigned char bytes[8];
    std::memcpy(bytes, &v, 8);
    for (unsigned char b : bytes) {  // memory order: least significant first on this machine
        h = (h + b) * 1025u;
        h ^= h >> 6;
    }
}

int64_t en_hash(const exact_engine* g, const exact_table* t, const double* v, double e1)
{
    uint32_t h = 0;
    // Zero components are skipped, so (1, 0) and (0, 1) hash alike and share a bucket;
    // en_tree_find tells them apart by comparing the vectors. The test also treats -0.0 as zero,
    // although its bytes differ.
    for (int j = 0; j < g->p->k; j++)
        if (v[j] != 0) en_mix(h, en_round_component(g, v[j]));
    if (g->G) en_mix(h, en_round_component(g, e1));
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    // The largest h would scale to t->size, one past the last bucket. Any smaller h lands inside:
    // with 5003 buckets, h = 2147483648 gives 2501.
    if (h == 4294967295u) return t->size - 1;
    return (int64_t)(((double)t->size / 4294967295.0) * (double)h);
}

// Walks down from root and returns the matching node or null. When nothing matches, *last is the
// node under which the vector belongs. A null result can also mean that polling stopped the run,
// with g->code set.
exact_node* en_tree_find(exact_engine* g, exact_node* root, const double* v, double e1,
                         exact_node** last, double key)
{
    const double eps = g->p->eps;
    const int k = g->p->k;
    for (exact_node* n = root; n;) {
        if (int rc = poll_step_inner()) {
            g->code = rc;
            return nullptr;
        }
        // The key is the cheap first test; the event count and the components are compared only
        // once it agrees. All tolerances are relative, so a stored zero component matches only
        // zero.
        bool match = std::fabs(key - n->key) <= std::fabs(key) * eps;
        if (match && g->G) match = std::fabs(n->e1 - e1) <= eps * std::fabs(n->e1);
        if (match) {
            const double* t = en_vec(n);
            for (int j = 0; j < k && match; j++) match = std::fabs(t[j] - v[j]) <= eps * std::fabs(t[j]);
        }
        if (match) return n;
        *last = n;
        // Equal keys with different vectors go to the lower side. en_find_or_insert has to attach
        // nodes by the same rule, or later searches would miss them.
        n = key > n->key ? n->upper : n->lower;
    }
    return nullptr;
}

exact_node* en_find_or_insert(exact_engine* g, exact_table* t, const double* v, double e1, double e2,
                              double key)
{
    // The search compares rounded keys with stored ones, so the key is rounded here and in
    // en_lookup in the same way.
    key = en_round_key(g, key);
    const int64_t b = en_hash(g, t, v, e1);
    if (!t->buckets[b]) {
        exact_node* n = en_node_new(g, t, v, e1, e2, key);
        if (!n) return nullptr;
        t->buckets[b] = n;
        // Each bucket is listed once, when it gets its root, so used needs no more than size
        // entries. The list drives the walks over the table and its clearing.
        t->used[t->nused++] = (int32_t)b;
        return n;
    }
    exact_node* last = nullptr;
    exact_node* found = en_tree_find(g, t->buckets[b], v, e1, &last, key);
    // A null result with g->code set is an interruption, not a missing vector, and must not lead
    // to an insertion.
    if (found || g->code) return found;
    t->collisions++;
    exact_node* n = en_node_new(g, t, v, e1, e2, key);
    if (!n) return nullptr;
    // last cannot be null here: the bucket has a root, and a root that does not match is recorded
    // before the search goes on.
    if (key > last->key) last->upper = n;
    else last->lower = n;
    return n;
}

// Looks a vector up without inserting: the node or null.
exact_node* en_lookup(exact_engine* g, exact_table* t, const double* v, double e1, double key)
{
    key = en_round_key(g, key);
    const int64_t b = en_hash(g, t, v, e1);
    if (!t->buckets[b]) return nullptr;
    exact_node* last = nullptr;
    return en_tree_find(g, t->buckets[b], v, e1, &last, key);
}

void en_print_error_qmrk(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(text);
    out_flush_if_visible();
}

int en_freq_overflow()
{
    en_print_error_qmrk("{p}frequency counter overflowed; computations cannot continue{p_end}\n");
    return RC_DATA_NOT_TRUE;
}

double en_clamped_exp(double x)
{
    // exp(709) still fits in a double. Larger arguments return MISSING_DOT, which en_expand_tree
    // reads as an overflow of the binomial coefficient.
    if (x > 709) return MISSING_DOT;
    if (x < -709) return 0;
    return std::exp(x);
}

// Expands every node of one source tree by the current observation (x its
// covariates, w its weight) into the target table.
int en_expand_tree(exact_engine* g, exact_node* root, const double* x, double w, double* work,
                   exact_table* R)
{
    const exact_problem* p = g->p;
    const int k = p->k;
    const double eps = p->eps;
    const int state = g->G ? g->cond.state : 0;
    std::vector<exact_node*>& stack = g->stack;
    // An explicit stack replaces recursion because the trees are not balanced and can be deep. It
    // lives in the engine so that its storage is reused from tree to tree.
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        exact_node* node = stack.back();
        stack.pop_back();
        if (node->lower) stack.push_back(node->lower);
        if (node->upper) stack.push_back(node->upper);
        if (int rc = poll_step_inner()) return rc;

        std::memcpy(work, en_vec(node), sizeof(double) * (size_t)k);
        double key = 0;
        for (int j = 0; j < k; j++) key += std::fabs(work[j]);
        double e1 = 0, e2 = 0;
        // In state 2 a new group begins: e1 restarts at 0 while e2 runs on. Source nodes that
        // differ only in the event count of the finished group can then merge in the target.
        if (state == 1) {
            e1 = node->e1;
            e2 = node->e2;
        } else if (state == 2) {
            e2 = node->e2;
        }
        key += e1;
        const double n = std::trunc(w);
        // Largest number of events this observation can add. In the logistic model it is the whole
        // part of the weight; in the Poisson model it is what the group has left, so with a total
        // of 5 and e1 = 2, y runs from 0 to 3.
        const double Y = p->poisson ? std::trunc(g->gsy_cur - e1) : n;
        // C is the binomial coefficient n over y, built from the logs F = ln n!, V = ln y! and Q =
        // ln (n - y)!. D is the exposure to the power y.
        double C = 1, F = 0, V = 0, Q = 0, D = 1;
        if (!p->poisson && n >= 2) {
            F = mathf_lngamma(1 + n);
            Q = F;
        }
        for (double y = 0; y <= Y; y++) {
            // An infeasible vector is not stored, but the loop goes on, since a larger y may be
            // feasible again.
            if (exact_feasible(e1, e2, &g->cond, work)) {
                exact_node* slot = en_find_or_insert(g, R, work, e1, e2, key);
                if (g->code) return g->code;
                if (!slot) return RC_OUT_OF_RANGE;
                if (!p->poisson) {
                    // Different source nodes and values of y can reach the same vector, so their
                    // counts add up in one slot.
                    slot->frequency += node->frequency * C;
                    if (node->frequency >= MISSING_DOT || !std::isfinite(slot->frequency))
                        return en_freq_overflow();
                    // en_collect uses this maximum to decide whether kSigma can be divided out
                    // again.
                    if (slot->frequency > g->cond.maxfreq) g->cond.maxfreq = slot->frequency;
                } else {
                    double I;
                    if (y < (double)g->L) {
                        I = g->coef[(size_t)y];
                    } else {
                        const double lam = mathf_lngamma(y + 1);
                        if (lam > std::log(kern_max_double)) {
                            char buf[160];
                            std::snprintf(buf, sizeof buf, "{p}total number of events (%12.8g) ",
                                          g->gsy_cur);
                            out_msg_class = OUT_ERROR;
                            out_print_qmrk(buf);
                            en_print_error_qmrk("is too large for an exact Poisson model{p_end}\n");
                            return RC_DATA_NOT_TRUE;
                        }
                        I = lam >= std::log(kSigma) ? std::exp(lam) : 0;
                    }
                    if (g->e_cur != 0) I /= D;
                    // The starting node of a Poisson run holds frequency 0, which is read here as
                    // weight 1.
                    slot->frequency = node->frequency == 0 ? 1 / I : slot->frequency + node->frequency / I;
                }
            }
            // Leaves before the state is advanced, so the sums, weights and overflow tests are not
            // applied to a y that will not be used.
            if (y >= Y) break;
            for (int j = 0; j < k; j++) {
                const double s = work[j] + x[j];
                // Turns the residue of a cancellation into an exact zero. 0.1 + 0.2 - 0.3 leaves
                // about 5.6e-17, which en_hash would mix in, while a true zero is skipped, and the
                // two would land in different buckets.
                work[j] = s != 0 && std::fabs(s) < eps * std::fabs(x[j]) ? 0.0 : s;
            }
            key = 0;
            for (int j = 0; j < k; j++) key += std::fabs(work[j]);
            // The key was just rebuilt from the components alone, so e1 has to be added again to
            // match the keys of stored nodes.
            if (state != 0) {
                e1 += 1;
                e2 += 1;
                key += e1;
            }
            if (p->poisson && g->e_cur != 0) {
                D *= g->e_cur;
                if (D >= MISSING_DOT || std::isinf(D)) {
                    en_print_error_qmrk("{p}relative weights overflowed; check your "
                                        "exposure/offset variable{p_end}\n");
                    return RC_DATA_NOT_TRUE;
                }
                if (D <= kSigma) {
                    en_print_error_qmrk("{p}relative weights underflowed; check your "
                                        "exposure/offset variable{p_end}\n");
                    return RC_DATA_NOT_TRUE;
                }
            }
            if (!p->poisson) {
                // Moves C on to y + 1. For n = 4, C runs 1, 4, 6, 4, 1: after y = 0, V = 0 and Q =
                // ln 24 - ln 4 = ln 6, giving 24 / 6 = 4. The last coefficient is set to exactly
                // 1, free of rounding.
                if (y < n - 1) {
                    V += y < (double)g->L ? g->coef[(size_t)y] : std::log(y + 1);
                    Q -= n - y - 1 < (double)g->L ? g->coef[(size_t)(n - y - 1)] : std::log(n - y);
                    C = en_clamped_exp(F - V - Q);
                    if (C >= MISSING_DOT) return en_freq_overflow();
                } else {
                    C = 1;
                }
            }
        }
    }
    return 0;
}

// Prepares the target table R of an observation from the source o.
int en_prepare_target(exact_engine* g, exact_table* o, exact_table* R)
{
    // Z estimates how many nodes R will receive. A source with more buckets than R makes Z exceed
    // R->size, which forces R to grow.
    int64_t Z = o->size;
    if (o->size <= R->size) {
        Z = en_count(g, o);
        const int64_t X = R->prev_count > 0 ? R->prev_count : 1;
        // Extrapolates recent growth: 3000 source nodes against a noted count of 1000 gives 3000 *
        // 3 = 9000. The floor of 1 on X avoids a division by zero.
        if (Z > X) Z = (int64_t)std::floor((double)Z * ((double)Z / (double)X));
    }
    // The count must be taken before the reset, which zeroes the fields it is computed from.
    R->prev_count = en_count(g, R);
    en_blocks_reset(g, R);
    if (o->collisions > o->threshold || Z > R->size) {
        int entry = EXACT_SIZE_ENTRIES;
        // The search starts at the present entry, so a table never shrinks. With Z = 9000 and 600
        // source collisions, 9001 buckets qualify, since 900 > 600. If no entry qualifies, the
        // last one is used.
        for (int e = R->entry; e <= EXACT_SIZE_ENTRIES; e++)
            if (kSizes[e] >= Z && kSizes[e] / 10 > o->collisions) {
                entry = e;
                break;
            }
        if (entry != R->entry) {
            if (en_table_arrays(R, entry)) return RC_OS_MEMORY;
        } else {
            // Clearing just the listed buckets avoids a pass over an array that may have millions
            // of entries.
            for (int64_t i = 0; i < R->nused; i++) R->buckets[R->used[i]] = nullptr;
            R->nused = 0;
        }
    } else {
        for (int64_t i = 0; i < R->nused; i++) R->buckets[R->used[i]] = nullptr;
        R->nused = 0;
    }
    R->collisions = 0;
    return 0;
}

// A group is a run of adjacent equal values, within relative eps, so observations of one group
// must be contiguous: 1, 1, 2, 1 counts as three groups.
bool en_new_run(const exact_engine* g, int64_t i)
{
    if (i == 0) return true;
    const double v = g->p->group[i];
    return std::fabs(v - g->p->group[i - 1]) > g->p->eps * std::fabs(v);
}

int en_error(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return rc;
}

// The data passes: totals, group totals, conditioning components, cross counts.
int en_data_pass(exact_engine* g, exact_result* out)
{
    const exact_problem* p = g->p;
    const int k = p->k;
    g->G = 0;
    // The groups are counted in a pass of their own because the totals per group must be sized
    // before the main pass fills them.
    if (p->group) {
        for (int64_t i = 0; i < p->n; i++) {
            if (int rc = poll_step()) return rc;
            if (is_missing(p->group[i])) return en_error("group() has missing values\n", RC_MISSING_VALUES);
            if (en_new_run(g, i)) g->G++;
        }
    } else if (p->condcons) {
        // condcons without a group variable is handled as one group that spans all observations.
        g->G = 1;
    }
    g->gsy.assign((size_t)g->G, 0.0);
    g->gn.assign((size_t)g->G, 0.0);
    exact_cond& c = g->cond;
    double N = 0, sy = 0, maxw = 0;
    int gi = -1;
    for (int64_t i = 0; i < p->n; i++) {
        if (int rc = poll_step()) return rc;
        const double y = p->y[i], w = p->w[i];
        if (is_missing(y)) return en_error("depvar has missing values\n", RC_MISSING_VALUES);
        if (is_missing(w)) return en_error("weights has missing values\n", RC_MISSING_VALUES);
        if (w > maxw) maxw = w;
        N += w;
        if (!std::isfinite(N) || N >= MISSING_DOT)
            return en_error("sum of the frequency weights overflowed\n", RC_DATA_NOT_TRUE);
        sy += w * y;
        if (!std::isfinite(sy) || sy >= MISSING_DOT)
            return en_error("dependent variable sum overflowed\n", RC_DATA_NOT_TRUE);
        if (g->G >= 2) {
            if (en_new_run(g, i)) gi++;
            if (gi >= g->G) return RC_OUT_OF_RANGE;
        } else if (g->G == 1) {
            gi = 0;
        }
        if (gi >= 0) {
            g->gsy[(size_t)gi] += w * y;
            g->gn[(size_t)gi] += w;
        }
        const double* x = p->x + (size_t)i * (size_t)k;
        for (int j = 0; j < k; j++) {
            if (is_missing(x[j])) return en_error("data has missing values\n", RC_MISSING_VALUES);
            c.T[(size_t)j] += x[j] * w * y;
        }
        exact_cond_data_update(&c, x, w);
    }
    c.N = N;
    c.sy = sy;
    out->N = N;
    out->sy = sy;
    out->T = c.T;
    double maxev = sy;
    if (g->G) {
        maxev = g->gsy[0];
        for (double v : g->gsy) maxev = std::max(maxev, v);
    }
    // This needs a second pass because a component is known to be binary only after all its values
    // have been seen.
    if (exact_cond_need_cross(&c))
        for (int64_t i = 0; i < p->n; i++) {
            if (int rc = poll_step()) return rc;
            exact_cond_cross_update(&c, p->x + (size_t)i * (size_t)k, p->w[i]);
        }
    // The coefficient table.
    if (p->poisson) {
        // coef[i] holds i!, with entries 0 and 1 equal to 1. At least two entries are kept, and
        // EXACT_COEF_MAX caps the table for large totals.
        g->L = std::max<int64_t>(std::min<double>(std::trunc(maxev) + 1, EXACT_COEF_MAX), 2);
        g->coef.assign((size_t)g->L, 1.0);
        double s = 0;
        for (int64_t i = 2; i < g->L; i++) {
            s += std::log((double)i);
            g->coef[(size_t)i] = std::exp(s);
        }
        if (mathf_lngamma(1 + maxev) > std::log(kern_max_double)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "{p}total number of events, %12.8g, is ", maxev);
            out_msg_class = OUT_ERROR;
            out_print_qmrk(buf);
            en_print_error_qmrk("too large for an exact Poisson model{p_end}\n");
            return RC_DATA_NOT_TRUE;
        }
    } else {
        // coef[i] holds ln(i + 1), so a largest weight of 4 gives ln 1 to ln 4, all that the
        // update of V and Q asks for.
        g->L = std::max<int64_t>(std::min<double>(std::trunc(maxw), EXACT_COEF_MAX), 1);
        g->coef.assign((size_t)g->L, 0.0);
        for (int64_t i = 1; i < g->L; i++) g->coef[(size_t)i] = std::log((double)(i + 1));
    }
    return 0;
}

int en_enumerate(exact_engine* g)
{
    const exact_problem* p = g->p;
    const int k = p->k;
    std::vector<double> work((size_t)k > 0 ? (size_t)k : 1);
    std::vector<double> zero((size_t)k > 0 ? (size_t)k : 1, 0.0);
    // The starting node goes into the table of the observation before the first.
    exact_table* start = &g->tab[(p->first_obs - 1) & 1];
    exact_node* s = en_find_or_insert(g, start, zero.data(), 0, 0, 0);
    if (!s) return g->code ? g->code : RC_OUT_OF_RANGE;
    s->frequency = p->poisson ? 0 : kSigma;
    if (p->log && !p->poisson) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("\n{text}Enumerating sample-space combinations:\n");
    }
    exact_cond& c = g->cond;
    int gi = -1;
    // A single group gets its totals once, here, because the loop below sets them only when there
    // are two or more groups.
    if (g->G == 1) {
        c.gsy = g->gsy[0];
        c.gn = g->gn[0];
        g->gsy_cur = c.gsy;
    }
    for (int64_t i = 0; i < p->n; i++) {
        const int64_t obs = p->first_obs + i;
        if (int rc = poll_step()) return rc;
        const double w = p->w[i];
        g->e_cur = p->exposure ? p->exposure[i] : 0;
        if (p->exposure && is_missing(g->e_cur))
            return en_error("exposure() has missing values\n", RC_MISSING_VALUES);
        c.wdone += w;
        // State 1 is the default inside groups and becomes 2 below for the first observation of a
        // run. With one group it stays 1 throughout, which works because the starting node has e1
        // = 0.
        if (g->G >= 1) c.state = 1;
        if (g->G >= 2 && en_new_run(g, i)) {
            if (++gi >= g->G) return RC_OUT_OF_RANGE;
            c.state = 2;
            c.gsy = g->gsy[(size_t)gi];
            c.gn = g->gn[(size_t)gi];
            c.gw = 0;
            g->gsy_cur = c.gsy;
        }
        c.gw += w;
        // Must come after wdone, gw and the group totals are updated and before any expansion:
        // exact_feasible judges each vector by what the observations after this one can still add.
        exact_bounds_update(&c, p->x, i, p->n, k, w);
        exact_table* o = &g->tab[(obs - 1) & 1];
        exact_table* R = &g->tab[obs & 1];
        if (int rc = en_prepare_target(g, o, R)) return rc;
        const double* x = p->x + (size_t)i * (size_t)k;
        // Walks only the filled buckets of the source, in the order they were first filled. New
        // nodes go to the other table, so the walk is not disturbed.
        for (int64_t u = 0; u < o->nused; u++) {
            const int64_t b = o->used[u];
            if (b < 0 || b >= o->size || !o->buckets[b]) return RC_OUT_OF_RANGE;
            int rc = en_expand_tree(g, o->buckets[b], x, w, work.data(), R);
            if (rc == RC_OS_MEMORY) {
                char buf[120];
                std::snprintf(buf, sizeof buf, "out of memory on observation %lld, number of enumerations %lld\n",
                              (long long)obs, (long long)en_count(g, R));
                en_error(buf, rc);
                return rc;
            }
            if (rc) return rc;
        }
        if (p->log) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "observation %lld:{col 18}enumerations = %10lld\n",
                          (long long)obs, (long long)en_count(g, R));
            out_msg_class = OUT_TEXT;
            out_print_qmrk(buf);
        }
    }
    return 0;
}

// Copies the final table out in bucket order, each tree as node, upper
// subtree, lower subtree, and finds the observed vector.
int en_collect(exact_engine* g, exact_result* out)
{
    const exact_problem* p = g->p;
    const int k = p->k;
    // The table filled by the last observation, by the same parity rule as in en_enumerate.
    exact_table* t = &g->tab[(p->first_obs + p->n - 1) & 1];
    const int64_t E = en_count(g, t);
    double s = 0;
    if (!p->poisson) {
        // With no frequency above 1, dividing out kSigma cannot overflow. Otherwise s stays 0, the
        // frequencies are copied as they are, and out->scaled tells the caller so.
        if (g->cond.maxfreq <= 1) s = 1 / kSigma;
        out->scaled = s != 0;
    } else {
        out->scaled = 1;
    }
    try {
        out->freq.resize((size_t)E);
        out->vec.resize((size_t)E * (size_t)k);
    } catch (const std::bad_alloc&) {
        return RC_OS_MEMORY;
    }
    // Logistic frequencies are counts of combinations, so the product is rounded to a whole
    // number. Poisson weights pass through unrounded, because s is 0 there.
    auto scale = [s](double f) { return s != 0 ? mathf_round(f * s, 1) : f; };
    int64_t e = 0;
    std::vector<exact_node*> stack;
    for (int64_t u = 0; u < t->nused; u++) {
        stack.push_back(t->buckets[t->used[u]]);
        while (!stack.empty()) {
            exact_node* n = stack.back();
            stack.pop_back();
            if (n->lower) stack.push_back(n->lower);
            if (n->upper) stack.push_back(n->upper);
            if (e >= E) return RC_OUT_OF_RANGE;
            out->freq[(size_t)e] = scale(n->frequency);
            std::memcpy(&out->vec[(size_t)e * (size_t)k], en_vec(n), sizeof(double) * (size_t)k);
            e++;
        }
    }
    // The walk must meet exactly as many nodes as the blocks hold; a difference means the trees
    // and the blocks disagree.
    if (e != E) return RC_OUT_OF_RANGE;
    out->E = E;
    double key = 0;
    for (int j = 0; j < k; j++) key += std::fabs(g->cond.T[(size_t)j]);
    // Final nodes carry the event count of the last group, so the observed vector is looked up
    // with that group's total, and its key is formed as in en_expand_tree.
    const double e1 = g->G ? g->gsy.back() : 0;
    key += e1;
    exact_node* obsd = en_lookup(g, t, g->cond.T.data(), e1, key);
    if (g->code) return g->code;
    if (!obsd) return RC_OUT_OF_RANGE;
    out->n_obs = scale(obsd->frequency);
    out->G = g->G;
    out->gsy = g->gsy;
    out->gn = g->gn;
    return 0;
}

}  // namespace

int64_t exact_table_size(int entry)
{
    return entry >= 1 && entry <= EXACT_SIZE_ENTRIES ? kSizes[entry] : 0;
}

// The option can only raise the limit: a value that is missing, not positive or below current
// leaves it as it was. Fractions are cut off.
uint64_t exact_memory_option(uint64_t current, double value)
{
    // The whole value counts: a limit of 8 GB stays 8 GB.
    if (!(value > 0) || is_missing(value)) return current;
    const double cut = std::trunc(value);
    // 2^64 and above does not fit in uint64_t and the conversion would be undefined, so the result
    // saturates.
    if (cut >= 18446744073709551616.0) return UINT64_MAX;
    const uint64_t bytes = (uint64_t)cut;
    return bytes > current ? bytes : current;
}

// Maps a requested entry to a valid one: 0 selects the smallest table, while negative or too large
// values select the largest.
int exact_hash_entry(int64_t value)
{
    if (value == 0) return 1;
    if (value < 0 || value >= EXACT_SIZE_ENTRIES) return EXACT_SIZE_ENTRIES;
    return (int)value;
}

int exact_enumerate_run(const exact_problem* p, exact_result* out)
{
    // The parentheses zero the whole engine, including the table pointers, so en_tables_free can
    // run even when a step before en_tables_init fails.
    exact_engine* g = new (std::nothrow) exact_engine();
    if (!g) return RC_OS_MEMORY;
    g->p = p;
    g->logb_eps = mathf_logb(p->eps);
    int rc = 0;
    try {
        rc = exact_cond_init(&g->cond, p->condcols, p->ncond, p->k, p->poisson,
                             p->group != nullptr || p->condcons, p->eps);
        if (!rc) rc = en_data_pass(g, out);
        // Replaces the setting passed to exact_cond_init with what the data showed: a group
        // variable with no observations yields no groups.
        if (!rc) g->cond.groups = g->G >= 1;
        if (!rc) rc = en_tables_init(g);
        if (!rc) rc = en_enumerate(g);
        if (!rc) rc = en_collect(g, out);
    } catch (const std::bad_alloc&) {
        rc = RC_OS_MEMORY;
    }
    // All outcomes, including a bad_alloc from a vector, come through here, so the tables are
    // released once. Parts of out may already be filled when rc is nonzero.
    en_tables_free(g);
    delete g;
    return rc;
}
