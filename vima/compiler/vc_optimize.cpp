// The peephole optimiser. It walks a finished unit's instructions from word
// 2 with a history of the last four instructions visited and rewrites small
// patterns in place: store/pop/reload between statements, pushes that are
// only popped, store followed by pop, chains of jumps, conditional jumps
// after a comparison, repeated pushes, member accesses, unreachable code and
// blocks entered by one unconditional jump. Every rewrite restarts the walk
// from the beginning, so each rule sees the code as it now is.
//
// Jump operands are the words of VC_FIX_ADDRESS fixups; deleting or moving
// code relocates those words and every live fixup location. A fixup located
// at word 0 is dead.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_opt.h"
#include "vima/vm/opcodes.h"

namespace {

enum {
    OPT_FIRST_WORD = 2,         // the first instruction of a code array
    OPT_MAX_JUMP_STEPS = 10000, // steps of one jump-chain fold before giving up
    OPT_HISTORY = 4             // instructions remembered by the walk
};

uint32_t* opt_code() { return vc_work->unit.code; }
int opt_length() { return vc_work->unit.pc; }

bool opt_live_jump(int i)
{
    const vc_fixup_table& f = vc_work->fixups;
    return f.kind[i] == VC_FIX_ADDRESS && f.position[i] != 0;
}

// Marks, per code word, the last live jump fixup located there, so that a
// word carried by two fixups is relocated once.
std::vector<int> opt_unique_jumps()
{
    const vc_fixup_table& f = vc_work->fixups;
    std::vector<uint8_t> seen((size_t)opt_length() + 1, 0);
    std::vector<int> out;
    for (int i = f.count - 1; i >= 0; --i) {
        if (!opt_live_jump(i)) continue;
        int loc = f.position[i];
        if (loc < 0 || loc >= opt_length() || seen[(size_t)loc]) continue;
        seen[(size_t)loc] = 1;
        out.push_back(i);
    }
    return out;
}

int opt_op(int at) { return at < 0 || at >= opt_length() ? -1 : (int)opt_code()[at]; }

bool opt_is_comparison(int op)
{
    return op == OP_EQ || op == OP_GE || op == OP_LE || op == OP_GT || op == OP_LT || op == OP_NE;
}

bool opt_ends_block(int op) { return op == OP_LOOP || op == OP_RET || op == OP_RET_VOID; }

// The history entry found by going back over inc_var and dec_var: its index
// in h, or -1.
int opt_back_over_increments(const int* h)
{
    for (int k = 0; k < OPT_HISTORY; ++k) {
        int op = opt_op(h[k]);
        if (op == OP_INC_VAR || op == OP_DEC_VAR) continue;
        return h[k] < 0 ? -1 : k;
    }
    return -1;
}

// Rule 1: `store x; pop; push_var x` keeps only the store.
bool opt_store_pop_reload(int p, const int* h)
{
    uint32_t* code = opt_code();
    if (opt_op(p) != OP_PUSH_VAR || opt_op(h[0]) != OP_POP || opt_op(h[1]) != OP_STORE) return false;
    if (code[h[1] + 1] != code[p + 1] || vc_opt_is_target(h[0], p + 2)) return false;
    vc_opt_delete(h[0], p + 2);
    return true;
}

// Rule 2: a push_var whose value is popped (past increments) disappears.
bool opt_discarded_push(int p, const int* h)
{
    if (opt_op(p) != OP_POP || vc_opt_is_target(p, p + 1)) return false;
    int k = opt_back_over_increments(h);
    if (k < 0 || opt_op(h[k]) != OP_PUSH_VAR) return false;
    vc_opt_delete(p, p + 1);
    vc_opt_delete(h[k], h[k] + 2);
    return true;
}

// Rule 4: a store followed by pop becomes the store's popping form.
bool opt_store_and_pop(int p, const int* h)
{
    if (opt_op(p) != OP_POP || vc_opt_is_target(p, p + 1)) return false;
    int k = opt_back_over_increments(h);
    if (k < 0) return false;
    int fused;
    switch (opt_op(h[k])) {
    case OP_STORE: fused = OP_STORE_POP; break;
    case OP_RANGE_SUB_STORE: fused = OP_RANGE_SUB_STORE_POP; break;
    case OP_SUB2_STORE: fused = OP_SUB2_STORE_POP; break;
    case OP_SUB1_STORE: fused = OP_SUB1_STORE_POP; break;
    default: return false;
    }
    vc_opt_delete(p, p + 1);
    opt_code()[h[k]] = (uint32_t)fused;
    return true;
}

// Rule 6: pushing the variable just pushed becomes dup.
bool opt_repeated_push(int p, const int* h)
{
    uint32_t* code = opt_code();
    if (opt_op(p) != OP_PUSH_VAR || opt_op(h[0]) != OP_PUSH_VAR) return false;
    if (code[h[0] + 1] != code[p + 1] || vc_opt_is_target(p, p + 2)) return false;
    vc_opt_delete(p + 1, p + 2);
    opt_code()[p] = OP_DUP;
    return true;
}

// Rule 7: push_var v; member a; member b becomes push_member2 v a b.
bool opt_double_member(int p, const int* h)
{
    if (opt_op(p) != OP_MEMBER || opt_op(h[0]) != OP_MEMBER || opt_op(h[1]) != OP_PUSH_VAR)
        return false;
    if (vc_opt_is_target(h[0], p + 2)) return false;
    uint32_t* code = opt_code();
    uint32_t v = code[h[1] + 1], a = code[h[0] + 1], b = code[p + 1];
    vc_opt_delete(p, p + 2);
    code = opt_code();
    code[h[1]] = OP_PUSH_MEMBER2;
    code[h[1] + 1] = v;
    code[h[1] + 2] = a;
    code[h[1] + 3] = b;
    return true;
}

// Rule 8: push_var v; member a (not followed by another member) becomes
// push_member v a.
bool opt_single_member(int p, const int* h)
{
    if (opt_op(p) != OP_MEMBER || opt_op(h[0]) != OP_PUSH_VAR) return false;
    if (opt_op(vc_opt_next(p)) == OP_MEMBER || vc_opt_is_target(p, p + 2)) return false;
    uint32_t* code = opt_code();
    uint32_t v = code[h[0] + 1], a = code[p + 1];
    vc_opt_delete(p + 1, p + 2);
    code = opt_code();
    code[h[0]] = OP_PUSH_MEMBER;
    code[h[0] + 1] = v;
    code[h[0] + 2] = a;
    return true;
}

int opt_last_instruction()
{
    int last = -1;
    for (int q = OPT_FIRST_WORD; q < opt_length(); q = vc_opt_next(q)) last = q;
    return last;
}

// Rule 9: after loop, ret or ret_void, the instructions up to the next jump
// target cannot run; the code's last instruction is always kept.
bool opt_unreachable(int p, const int* h)
{
    if (!opt_ends_block(opt_op(h[0]))) return false;
    int last = opt_last_instruction();
    int q = p;
    while (q < opt_length() && q != last && !vc_opt_is_target(q, q + 1)) q = vc_opt_next(q);
    if (q <= p) return false;
    vc_opt_delete(p, q);
    return true;
}

// Rule 10: the block that `loop T` at p enters, when nothing else enters it,
// moves to just after p (p then jumps to the next instruction).
bool opt_block_motion(int p)
{
    if (opt_op(p) != OP_LOOP) return false;
    const int n = opt_length();
    const int t = (int)opt_code()[p + 1];
    if (t == p + 2) return false;
    int before = -1, end = -1;
    bool boundary = (t == OPT_FIRST_WORD);
    for (int q = OPT_FIRST_WORD; q < n; q = vc_opt_next(q)) {
        int after = vc_opt_next(q);
        if (after == t) {
            before = q;
            boundary = true;
        }
        if (q == t) boundary = true;
        if (q >= t && end < 0 && opt_ends_block(opt_op(q))) end = q;
    }
    if (!boundary || t < OPT_FIRST_WORD || t >= n) return false;
    const int block_last = end < 0 ? n : end;
    for (int q = OPT_FIRST_WORD; q < n; q = vc_opt_next(q)) {
        if (q == p || (q >= t && q <= block_last)) continue;
        if (opt_op(q) == OP_LOOP && (int)opt_code()[q + 1] == t) return false;
    }
    if (before >= 0 && !opt_ends_block(opt_op(before))) return false;
    if (end == p) return false;
    if (end < 0) {
        out_print_error("optimize:  unterminated block not optimized\n");
        return false;
    }
    vc_opt_move_block(p + 2, t, vc_opt_next(end));
    return true;
}

// Rules 2 to 10 at p, the first that changes the code ending the visit;
// rule 5 changes the jump and lets the later rules look at it.
bool opt_visit(int p, const int* h)
{
    if (opt_discarded_push(p, h)) return true;
    int op = opt_op(p);
    if (op == OP_LOOP || op == OP_JUMP_FALSE || op == OP_JUMP_IFNOT) {
        int counter = 0;
        if (vc_opt_fold_jump_chains(p, &counter)) return true;
    }
    if (opt_store_and_pop(p, h)) return true;
    bool flagged = false;
    if (opt_op(p) == OP_JUMP_FALSE && opt_is_comparison(opt_op(h[0]))) {
        opt_code()[p] = OP_JUMP_IFNOT;
        flagged = true;
    }
    if (opt_repeated_push(p, h) || opt_double_member(p, h) || opt_single_member(p, h) ||
        opt_unreachable(p, h) || opt_block_motion(p))
        return true;
    return flagged;
}

// One walk over the code; the first applies only rule 1.
void opt_walk(bool first)
{
    int h[OPT_HISTORY] = {-1, -1, -1, -1};
    int p = OPT_FIRST_WORD;
    while (p < opt_length()) {
        bool changed = first ? opt_store_pop_reload(p, h) : opt_visit(p, h);
        if (changed) {
            for (int& e : h) e = -1;
            p = OPT_FIRST_WORD;
            continue;
        }
        for (int k = OPT_HISTORY - 1; k > 0; --k) h[k] = h[k - 1];
        h[0] = p;
        int q = vc_opt_next(p);
        if (q < opt_length() && (q < OPT_FIRST_WORD || opt_op(q) < 1 || opt_op(q) > 168)) {
            // Misaligned code: rewriting data words as instructions could only
            // damage it, so the rest of this walk is left alone.
            char msg[64];
            snprintf(msg, sizeof msg, "nxtopadr failed at li=%d i=%d\n", p, q);
            out_print_error(msg);
            return;
        }
        p = q;
    }
}

}  // namespace

int vc_opt_next(int p)
{
    int n = opt_length();
    int len = vc_instr_length(opt_code(), n, p);
    return len ? p + len : n;
}

bool vc_opt_is_target(int a, int b)
{
    const vc_fixup_table& f = vc_work->fixups;
    const uint32_t* code = opt_code();
    for (int i = 0; i < f.count; ++i) {
        if (!opt_live_jump(i)) continue;
        int t = (int)code[f.position[i]];
        if (t >= a && t < b) return true;
    }
    return false;
}

void vc_opt_delete(int a, int b)
{
    if (b <= a) return;
    vc_fixup_table& f = vc_work->fixups;
    vc_unit& u = vc_work->unit;
    const int d = b - a;
    for (int i = 0; i < f.count; ++i)
        if (f.position[i] >= a && f.position[i] < b) f.position[i] = 0;
    for (int i : opt_unique_jumps()) {
        int t = (int)u.code[f.position[i]];
        // A target inside the deleted words reaches what follows them.
        if (t > a) u.code[f.position[i]] = (uint32_t)(t >= b ? t - d : a);
    }
    for (int i = 0; i < f.count; ++i)
        if (f.position[i] != 0 && f.position[i] > a) f.position[i] -= d;
    memmove(u.code + a, u.code + b, (size_t)(u.pc - b) * sizeof(uint32_t));
    u.pc -= d;
}

void vc_opt_move_block(int dest, int a, int c)
{
    if (c <= a || dest == a || dest == c || (dest > a && dest < c)) return;
    vc_fixup_table& f = vc_work->fixups;
    vc_unit& u = vc_work->unit;
    const int n = u.pc;
    auto* old = static_cast<uint32_t*>(
        nobj_create("", NK_VIMA_WORK, 0, (int)((size_t)n * sizeof(uint32_t))));
    if (!old) vc_fail("out of memory");
    memcpy(old, u.code, (size_t)n * sizeof(uint32_t));

    const bool forward = dest < a;
    auto map = [&](int x) -> int {
        if (forward) {
            if (x >= dest && x < a) return x + (c - a);
            if (x >= a && x < c) return x - (a - dest);
        } else {
            if (x >= c && x < dest) return x - (c - a);
            if (x >= a && x < c) return x + (dest - c);
        }
        return x;
    };
    const int lo = forward ? dest : a;
    const int hi = forward ? c : dest;
    for (int x = lo; x < hi; ++x) u.code[map(x)] = old[x];
    for (int i : opt_unique_jumps()) {
        int loc = f.position[i];
        u.code[map(loc)] = (uint32_t)map((int)old[loc]);
    }
    for (int i = 0; i < f.count; ++i)
        if (f.position[i] != 0) f.position[i] = map(f.position[i]);
    nobj_free(old);
}

bool vc_opt_fold_jump_chains(int p, int* counter)
{
    bool changed = false;
    for (;;) {
        if (++*counter > OPT_MAX_JUMP_STEPS) {
            out_print_error("optimizer:  too many recursive goto's\n");
            vc_fail("            (program probably contains endless loop)");
        }
        uint32_t* code = opt_code();
        const int n = opt_length();
        const int t = (int)code[p + 1];
        if (code[p] == OP_LOOP && t == p + 2) {
            vc_opt_delete(p, p + 2);
            return true;
        }
        if (t >= OPT_FIRST_WORD && t + 1 < n && code[t] == OP_LOOP) {
            code[p + 1] = code[t + 1];
            changed = true;
            continue;
        }
        if (code[p] == OP_LOOP && t >= OPT_FIRST_WORD && t < n && code[t] == OP_RET) {
            code[p] = OP_RET;
            vc_opt_delete(p + 1, p + 2);
            return true;
        }
        return changed;
    }
}

void vc_optimize()
{
    if (!g_set.vimaoptimize || g_set.vimalnum) return;
    opt_walk(true);
    opt_walk(false);
}
