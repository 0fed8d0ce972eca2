// Factor-variable specifications against a coefficient stripe and the stripe
// name lists.

#include "kernel/fv/stripe_fvspec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum { NAME_BYTES = 33, LIST_TEXT = 512, CONTRAST_P = 9, CONTRAST_Q = 11 };

const char* op_or_empty(const char* op)
{
    return op ? op : "";
}

// The operator set of a factor or continuous record as stripe text (no dot),
// and as the prefix of messages (with its dot).
std::string ops_text(const tsop_rec& ops, bool has, bool dot)
{
    return has ? std::string(tsop_text(&ops, dot ? 1 : 0)) : std::string();
}

template <class T>
T* level_array(const char* name, int kind, int n)
{
    // An empty table still gets room for one element, so a request for zero bytes never arises and
    // new_tables can read null as failure.
    T* p = (T*)nobj_create(name, kind, n, (int)sizeof(T) * (n > 0 ? n : 1));
    if (p) std::memset(p, 0, sizeof(T) * (size_t)(n > 0 ? n : 1));
    return p;
}

// Replaces the level tables of f by n zeroed levels; 950 when memory fails.
int new_tables(fv_fvar* f, int n)
{
    // All five tables are obtained before an old one is released, so on failure f keeps its old
    // tables. Callers that still need the old levels must copy them first, and they set nlevels
    // themselves, since only alen is updated here.
    const int kind = FV_KIND_FVAR_ARR + fv_obj_level(f);
    int32_t* levels = level_array<int32_t>(f->name, kind, n);
    double* shares = level_array<double>(f->name, kind, n);
    double* sumw = level_array<double>(f->name, kind, n);
    uint8_t* omit = level_array<uint8_t>(f->name, kind, n);
    uint8_t* ignored = level_array<uint8_t>(f->name, kind, n);
    if (!levels || !shares || !sumw || !omit || !ignored) {
        nobj_free(levels);
        nobj_free(shares);
        nobj_free(sumw);
        nobj_free(omit);
        nobj_free(ignored);
        return RC_NO_MEMORY;
    }
    nobj_free(f->levels);
    nobj_free(f->shares);
    nobj_free(f->sumw);
    nobj_free(f->omit);
    nobj_free(f->ignored);
    f->levels = levels;
    f->shares = shares;
    f->sumw = sumw;
    f->omit = omit;
    f->ignored = ignored;
    f->alen = n;
    return 0;
}

// The base index from the base kind once the levels are in place: 0, or 175
// when the base is not one of the levels.
int resolve_base(fv_fvar* f)
{
    const int n = f->nlevels;
    int index = -1;
    switch (f->base_rule) {
    case FV_BASE_DEFAULT:
    case FV_BASE_FIRST:
        if (n > 0) index = 1;
        break;
    case FV_BASE_FREQ:
        // The strict comparison keeps the first of equally heavy levels: weights 5, 9, 9 give
        // index 2.
        for (int k = 0; k < n; ++k)
            if (index < 0 || f->sumw[k] > f->sumw[index - 1]) index = k + 1;
        break;
    case FV_BASE_LAST:
        if (n > 0) index = n;
        break;
    case FV_BASE_KTH:
        if (f->base_index < 1 || f->base_index > n) return 175;
        index = f->base_index;
        break;
    case FV_BASE_VALUE:
        for (int k = 0; k < n; ++k)
            if (f->levels[k] == f->base_value) index = k + 1;
        if (index < 0) return 175;
        break;
    default: break;
    }
    // base_index counts from 1, unlike the tables, and -1 in both base fields means that there is
    // no base.
    f->base_index = index;
    f->base_value = index > 0 ? f->levels[index - 1] : -1;
    // first_level is set only for a run of consecutive integers: 3, 4, 5 gives 3 because 5 - 3
    // equals n - 1, while 1, 2, 4 gives -1. Comparing just the two ends relies on the levels being
    // distinct and ascending.
    f->first_level = n > 0 && f->levels[n - 1] - f->levels[0] == n - 1 ? f->levels[0] : -1;
    return 0;
}

int base_required(const fv_fvar* f)
{
    out_msg_class = OUT_ERROR;
    out_printf("base level for factor %s required\n", f->name);
    return RC_SYNTAX;
}

// The values the user listed, or none: a single level that came from a base
// operator (levels not set, base kind given) is not a list.
std::vector<int> listed_levels(const fv_fvar* f)
{
    std::vector<int> out;
    if (f->nlevels == 1 && !f->levels_fixed && f->base_rule != FV_BASE_DEFAULT) return out;
    for (int k = 0; k < f->nlevels && f->levels; ++k) out.push_back(f->levels[k]);
    return out;
}

bool is_cons(const char* name)
{
    return name && std::strcmp(name, "_cons") == 0;
}

// Appends a text to the list under construction.
bool push_text(std::vector<std::string>* out, const std::string& s)
{
    if (s.empty()) return false;
    out->push_back(s);
    return true;
}

// Joins operator and name with a dot, so L and x become L.x; a null or empty operator leaves the
// bare name.
std::string plain_text(const char* op, const char* name)
{
    std::string s;
    if (op && op[0]) s = std::string(op) + ".";
    return s + name;
}

void build_list(matrix_stripe* s, int type, std::vector<std::string>* out)
{
    std::vector<std::string> factors;
    for (int i = 0; i < s->nterm; ++i) {
        const stripe_term* t = s->slots[i].term;
        if (!t) continue;
        if (t->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            // Only factors without an operator enter the factor list and thus the combinations;
            // the at list takes factors with an operator as well.
            if (!f->op || !f->op[0]) factors.push_back(f->name);
            if (type == STRIPE_LIST_AT) push_text(out, plain_text(f->op, f->name));
        } else if (t->kind == STRIPE_PLAIN) {
            const stripe_pterm* p = (const stripe_pterm*)t->detail;
            if (is_cons(p->name)) continue;
            if (type == STRIPE_LIST_CONTINUOUS || type == STRIPE_LIST_AT)
                push_text(out, plain_text(p->op, p->name));
        }
    }
    if (type == STRIPE_LIST_FACTORS) {
        *out = factors;
        return;
    }
    if (type != STRIPE_LIST_COMBINATIONS) return;
    // Singles, then pairs, triples and quadruples while the count stays
    // within the limit: the first size that would pass it ends the list.
    const int n = (int)factors.size();
    long total = n;
    int max_k = 1;
    for (int k = 2; k <= 4 && k <= n; ++k) {
        long c = 1;
        // Builds the binomial coefficient step by step. Each division is exact because c is itself
        // a binomial coefficient after each pass: n = 5, k = 3 runs through 5, 10, 10.
        for (int j = 0; j < k; ++j) c = c * (n - j) / (j + 1);
        if (total + c > STRIPE_LIST_MAX_COMBOS) break;
        total += c;
        max_k = k;
    }
    for (int k = 1; k <= max_k; ++k) {
        std::vector<int> pos((size_t)k);
        for (int j = 0; j < k; ++j) pos[(size_t)j] = j;
        // Walks through the index sets in ascending lexicographic order: for n = 4, k = 2 these
        // are 01, 02, 03, 12, 13, 23.
        for (;;) {
            std::string entry;
            for (int j = 0; j < k; ++j) {
                if (j) entry += '#';
                entry += factors[(size_t)pos[(size_t)j]];
            }
            out->push_back(entry);
            // Finds the rightmost position that can still grow; position j is exhausted at n - k +
            // j. When none is left, the last combination has been written.
            int j = k - 1;
            while (j >= 0 && pos[(size_t)j] == n - k + j) --j;
            if (j < 0) break;
            ++pos[(size_t)j];
            // The positions after the raised one restart directly behind it, which keeps pos
            // strictly increasing and avoids repeated sets.
            for (int m = j + 1; m < k; ++m) pos[(size_t)m] = pos[(size_t)m - 1] + 1;
        }
    }
}

int to_list(const std::vector<std::string>& items, int size, char*** list, int* count)
{
    *list = nullptr;
    *count = 0;
    // No items is a success with a null list and a zero count, so callers must not take null for a
    // memory failure.
    if (items.empty()) return 0;
    // size is a minimum width: one longer item widens all strings, with one byte added for the
    // terminator, so the copies below cannot overrun.
    int width = size;
    for (const std::string& s : items) width = std::max(width, (int)s.size() + 1);
    char** l = stripe_string_list_new((int)items.size(), width);
    if (!l) return RC_NO_MEMORY;
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(l[i], items[i].c_str(), items[i].size() + 1);
    *list = l;
    *count = (int)items.size();
    return 0;
}

}  // namespace

// Each string is a separate zeroed block of size bytes, and so is the pointer array. The caller
// owns the result and releases it with stripe_string_list_free and the same count.
char** stripe_string_list_new(int count, int size)
{
    if (count < 1) return nullptr;
    if (size < 1) size = 1;
    char** list = (char**)mem_alloc(sizeof(char*) * (size_t)count);
    if (!list) return nullptr;
    for (int i = 0; i < count; ++i) {
        list[i] = (char*)mem_alloc((size_t)size);
        if (!list[i]) {
            // Only the first i strings exist at this point; the later pointers are still
            // uninitialized and must not be visited.
            stripe_string_list_free(list, i);
            return nullptr;
        }
        std::memset(list[i], 0, (size_t)size);
    }
    return list;
}

void stripe_string_list_free(char** list, int count)
{
    if (!list) return;
    for (int i = 0; i < count; ++i)
        if (list[i]) mem_free(list[i]);
    mem_free(list);
}

int stripe_fv_name_lists(int* count, int type, char*** list)
{
    *count = 0;
    *list = nullptr;
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    // A missing coefficient stripe or an unknown type yields an empty list and return code 0, not
    // an error.
    if (!s || type < 0 || type > 3) return 0;
    std::vector<std::string> items;
    build_list(s, type, &items);
    return to_list(items, LIST_TEXT, list, count) ? rc_message(909) : 0;
}

int stripe_name_list(matrix_stripe* s, const char* extra, char*** names, int* count)
{
    *names = nullptr;
    *count = 0;
    if (extra && std::strlen(extra) > 32) return rc_message(9999);
    std::vector<std::string> items;
    // A null stripe is allowed and contributes no names, so the result can consist of extra alone.
    for (int i = 0; s && i < s->nname; ++i) {
        const char* nm = s->slots[i].name;
        if (!nm || is_cons(nm)) continue;
        bool seen = false;
        for (const std::string& x : items) seen = seen || x == nm;
        if (!seen) items.push_back(std::string(nm).substr(0, 32));
    }
    // extra goes last and is not compared with the names already collected.
    if (extra) items.push_back(extra);
    return to_list(items, NAME_BYTES, names, count) ? rc_message(RC_NO_MEMORY) : 0;
}

// Prints the message and hands back RC_NOT_FOUND, so callers can return the call directly. A
// negative level leaves out the level part, while level 3 of factor x starts the message with
// "level 3 of factor x".
int fv_not_in_eb_message(const char* op_prefix, double level, const char* name)
{
    std::string text = "{p}";
    if (level >= 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "level %1.0f of ", level);
        text += buf;
    }
    text += "factor ";
    text += op_or_empty(op_prefix);
    text += name;
    text += " not found in e(b){p_end}\n";
    out_msg_class = OUT_ERROR;
    out_print_qmrk(text.c_str());
    return RC_NOT_FOUND;
}

int fv_eqns_from_stripe(fv_fvar* f, matrix_stripe* s)
{
    if (f->has_ops) {
        out_msg_class = OUT_ERROR;
        out_printf("invalid specification for special factor _eqns;\n");
        return rc_message(6101);
    }
    std::vector<int> listed;
    if (!f->levels_fixed && f->nlevels == 1) {
        // A lone level that equals the base value came with the base choice, so it does not
        // restrict the equations.
        if (f->levels[0] != f->base_value) listed.push_back(f->levels[0]);
    } else {
        for (int k = 0; k < f->nlevels && f->levels; ++k) listed.push_back(f->levels[k]);
    }
    // A stripe without equations counts as one equation, so the factor has at least one level.
    const int n = s->neq > 0 ? s->neq : 1;
    if (new_tables(f, n)) return RC_NO_MEMORY;
    for (int k = 0; k < n; ++k) {
        f->levels[k] = k + 1;
        f->shares[k] = 1;
        // Every equation gets the same total weight, so a most-frequent base resolves to equation
        // 1.
        f->sumw[k] = s->sumw;
    }
    f->nlevels = n;
    if (!listed.empty()) {
        // With a list, all equations start out as omitted and ignored, and the listed ones are
        // then cleared. For n = 3 and a listed 2, the flags end as 1, 0, 1.
        std::memset(f->omit, 1, (size_t)n);
        std::memset(f->ignored, 1, (size_t)n);
        for (int v : listed) {
            if (v < 1 || v > n) return 175;
            f->omit[v - 1] = f->ignored[v - 1] = 0;
        }
    } else {
        f->levels_fixed = 1;
    }
    if (f->base_rule == FV_BASE_NONE) return base_required(f);
    f->levels_computed = 1;
    return resolve_base(f);
}

int fv_factor_from_stripe(fv_fvar* f, matrix_stripe* s, uint8_t* balanced)
{
    // A factor record can be reached through several terms; once its levels are filled in, later
    // visits leave it alone.
    if (f->levels_computed) return 0;
    if (std::strcmp(f->name, "_eqns") == 0) return fv_eqns_from_stripe(f, s);
    const std::string op = ops_text(f->ops, f->has_ops, false);
    const int ti = stripe_find_fterm(s, op.c_str(), f->name, 0);
    if (ti < 0) return fv_not_in_eb_message(ops_text(f->ops, f->has_ops, true).c_str(), -1, f->name);
    const stripe_fterm* t = (const stripe_fterm*)s->slots[ti].term->detail;
    // The listed values must be copied before new_tables, which frees the levels they are read
    // from.
    const std::vector<int> listed = listed_levels(f);
    const int n = t->nlevels;
    if (new_tables(f, n)) return RC_NO_MEMORY;
    for (int k = 0; k < n; ++k) {
        f->levels[k] = t->levels[k];
        // Stripe factors may lack means or weights; zeros stand in for them.
        f->shares[k] = t->means ? t->means[k] : 0;
        f->sumw[k] = t->sumw ? t->sumw[k] : 0;
    }
    f->nlevels = n;
    if (listed.empty()) {
        f->levels_fixed = 1;
    } else {
        std::memset(f->omit, 1, (size_t)n);
        std::memset(f->ignored, 1, (size_t)n);
        for (int v : listed) {
            int at = -1;
            // For these two contrasts a listed number is a position from 1 to n, not a level
            // value. With levels 10, 20, 30 a listed 2 selects level 20, where other contrasts
            // need the value 20 itself.
            if (f->contrast == CONTRAST_P || f->contrast == CONTRAST_Q) {
                if (v < 1 || v > n) return 175;
                at = v - 1;
            } else {
                for (int k = 0; k < n; ++k)
                    if (t->levels[k] == v) at = k;
                if (at < 0)
                    return fv_not_in_eb_message(ops_text(f->ops, f->has_ops, true).c_str(), v, f->name);
            }
            f->omit[at] = f->ignored[at] = 0;
        }
    }
    if (f->base_rule == FV_BASE_NONE) return base_required(f);
    // When no base was asked for, the one recorded in the stripe is taken over by value. Without
    // this step resolve_base would fall back to the first level.
    if (f->base_rule == FV_BASE_DEFAULT && t->base >= 0) {
        f->base_rule = FV_BASE_VALUE;
        f->base_value = t->base;
    }
    // The flag only goes from 1 to 0 here, so one factor with unequal weights, such as 40, 40, 35,
    // settles it for the whole specification. A null pointer skips the test.
    if (balanced && *balanced) {
        double ref = 0;
        for (int k = 0; k < n; ++k) {
            if (ref == 0) ref = f->sumw[k];
            else if (f->sumw[k] != ref) {
                *balanced = 0;
                break;
            }
        }
    }
    f->levels_computed = 1;
    return resolve_base(f);
}

int fv_simple_from_stripe(matrix_stripe* s, fv_svar* v)
{
    const std::string op = ops_text(v->ops, v->has_ops, false);
    const int ti = stripe_find_term(s, op.c_str(), v->name, 0);
    if (ti < 0) return fv_not_in_eb_message(ops_text(v->ops, v->has_ops, true).c_str(), -1, v->name);
    const stripe_pterm* p = (const stripe_pterm*)s->slots[ti].term->detail;
    v->mean = p->mean;
    return 0;
}

int fv_interaction_from_stripe(matrix_stripe* s, fv_iterm* it, int allow_cont, uint8_t* balanced)
{
    int rc;
    for (int j = 0; j < it->nc; ++j)
        if ((rc = fv_simple_from_stripe(s, it->c[j]))) return rc;
    for (int j = 0; j < it->nf; ++j)
        if ((rc = fv_factor_from_stripe(it->f[j], s, balanced))) return rc;
    // This test comes after the lookups, so a variable that is absent from the stripe is reported
    // first.
    if (it->nf == 0 && !allow_cont) {
        out_msg_class = OUT_ERROR;
        out_printf("interactions without factor variables are not allowed\n");
        return RC_SYNTAX;
    }
    return 0;
}

int stripe_fv_spec_check(uint8_t* balanced, matrix_stripe* s, fv_varlist* list, int allow_cont)
{
    // Starts from balanced and lets the factors below withdraw it; the loop stops at the first
    // error.
    if (balanced) *balanced = 1;
    int rc = 0;
    for (int i = 0; i < list->nterms && !rc; ++i) {
        fv_term* t = list->terms[i];
        if (t->kind == FV_TERM_CONT) {
            if (!allow_cont) {
                out_msg_class = OUT_ERROR;
                out_printf("only factor variables and their interactions are allowed\n");
                return RC_SYNTAX;
            }
            rc = fv_simple_from_stripe(s, (fv_svar*)t->rec);
        } else if (t->kind == FV_TERM_FACTOR) {
            rc = fv_factor_from_stripe((fv_fvar*)t->rec, s, balanced);
        } else {
            rc = fv_interaction_from_stripe(s, (fv_iterm*)t->rec, allow_cont, balanced);
        }
    }
    if (rc) return rc;
    // The full cells are worked out in a second pass, once the factors of all terms have their
    // levels from the stripe.
    for (int i = 0; i < list->niterms; ++i)
        if ((rc = fv_iterm_full_cells(list->iterms[i]))) return rc;
    // The state is only ever raised, so a list that is already further along keeps its state.
    if (list->state < FV_STATE_LEVELS) list->state = FV_STATE_LEVELS;
    return 0;
}
