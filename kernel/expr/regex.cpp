// Regular expressions: the compiler to node programs, the backtracking
// matcher with the breadth-first one it hands over to, and the state behind
// regexm(), regexr() and regexs().
//
// A node program is a chain of nodes. Each node has a 3-byte header (opcode,
// then a 15-bit offset to the next node, high byte first; 0 means none) and
// operand bytes: a NUL-terminated byte set or literal run, or the first node
// of a branch. BACK nodes count their offset backwards. The compiler runs
// twice over the pattern: first it only measures the program, then it emits
// it into a block of exactly that size.
#include "kernel/expr/regex.h"

#include <cstring>
#include <utility>

#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Node opcodes.
enum {
    N_END = 0,      // end of the program: a match
    N_BOL = 1,      // the beginning of the subject
    N_EOL = 2,      // the end of the subject
    N_ANY = 3,      // any one byte
    N_ANYOF = 4,    // one byte of the operand set
    N_ANYBUT = 5,   // one byte not in the operand set
    N_BRANCH = 6,   // try the operand, else the next BRANCH of the chain
    N_BACK = 7,     // a loop back (offset counted backwards)
    N_EXACTLY = 8,  // the operand literal run
    N_NOTHING = 9,  // matches the empty string
    N_STAR = 10,    // the one-byte operand node repeated 0 or more times
    N_PLUS = 11,    // the one-byte operand node repeated 1 or more times
    N_OPEN = 20,    // 20 + n: group n begins here
    N_CLOSE = 30    // 30 + n: group n ends here
};

// Properties of a compiled atom or branch, passed up the compiler.
enum {
    F_WORST = 0,     // nothing known
    F_HASWIDTH = 1,  // never matches the empty string
    F_SIMPLE = 2,    // one byte wide, fit for STAR and PLUS
    F_SPSTART = 4    // starts with * or +
};

// Groups as a plain number, for arithmetic with the node opcodes.
constexpr int NSUB = REGEX_NSUB;

const char META[] = "^$.[()|?*+\\";

bool is_mult(int c)
{
    return c == '*' || c == '+' || c == '?';
}

// ---- the compiler ----

struct rx_compiler {
    const unsigned char* parse;  // next pattern byte
    int npar;                    // number of the next group
    uint8_t* code;               // the program being emitted; null while measuring
    int pos;                     // bytes emitted (or measured) so far
    bool failed;                 // an error was reported
};
rx_compiler C;

// Reports a compile error; the compiler functions then return -1.
int fail(const char* text)
{
    if (!C.failed) regex_error(text);
    C.failed = true;
    return -1;
}

int next_of(const uint8_t* prog, int p)
{
    int off = (prog[p + 1] << 8) | prog[p + 2];
    if (off == 0) return -1;
    return prog[p] == N_BACK ? p - off : p + off;
}

void emit_byte(int b)
{
    if (C.code) C.code[C.pos] = (uint8_t)b;
    C.pos++;
}

// A node without a successor; its position.
int node(int op)
{
    int at = C.pos;
    emit_byte(op);
    emit_byte(0);
    emit_byte(0);
    return at;
}

// Inserts a node before the operand that begins at opnd, moving it up.
void insert_node(int op, int opnd)
{
    if (C.code) {
        memmove(C.code + opnd + 3, C.code + opnd, (size_t)(C.pos - opnd));
        C.code[opnd] = (uint8_t)op;
        C.code[opnd + 1] = 0;
        C.code[opnd + 2] = 0;
    }
    C.pos += 3;
}

// Points the last node of the chain starting at p to val.
void set_tail(int p, int val)
{
    if (!C.code || p < 0) return;
    int scan = p;
    for (int t; (t = next_of(C.code, scan)) >= 0;) scan = t;
    int off = C.code[scan] == N_BACK ? scan - val : val - scan;
    C.code[scan + 1] = (uint8_t)((off >> 8) & 0x7f);
    C.code[scan + 2] = (uint8_t)(off & 0xff);
}

// set_tail on the operand of a BRANCH node; nothing for other nodes.
void set_operand_tail(int p, int val)
{
    if (!C.code || p < 0 || C.code[p] != N_BRANCH) return;
    set_tail(p + 3, val);
}

int parse_alternatives(bool paren, int* flags);

// One bracketed set; the '[' has been read.
int parse_set()
{
    int ret;
    if (*C.parse == '^') {
        ret = node(N_ANYBUT);
        C.parse++;
    } else {
        ret = node(N_ANYOF);
    }
    if (*C.parse == ']' || *C.parse == '-') emit_byte(*C.parse++);
    while (*C.parse != '\0' && *C.parse != ']') {
        if (*C.parse != '-') {
            emit_byte(*C.parse++);
            continue;
        }
        C.parse++;
        if (*C.parse == ']' || *C.parse == '\0') {
            emit_byte('-');
            continue;
        }
        // The range from the byte before '-' (already emitted) to this one.
        int from = C.parse[-2] + 1;
        int to = *C.parse;
        if (from > to + 1) return fail("invalid [] range");
        for (; from <= to; from++) emit_byte(from);
        C.parse++;
    }
    emit_byte('\0');
    if (*C.parse != ']') return fail("unmatched []");
    C.parse++;
    return ret;
}

int parse_atom(int* flags)
{
    *flags = F_WORST;
    int ret;
    int c = *C.parse++;
    switch (c) {
    case '^': return node(N_BOL);
    case '$': return node(N_EOL);
    case '.':
        *flags |= F_HASWIDTH | F_SIMPLE;
        return node(N_ANY);
    case '[':
        ret = parse_set();
        *flags |= F_HASWIDTH | F_SIMPLE;
        return ret;
    case '(': {
        int inner;
        ret = parse_alternatives(true, &inner);
        if (ret < 0) return -1;
        *flags |= inner & (F_HASWIDTH | F_SPSTART);
        return ret;
    }
    case '\0': case '|': case ')':
        C.parse--;
        return fail("internal error: \\0|) unexpected");
    case '?': case '+': case '*':
        return fail("?+* follows nothing");
    case '\\':
        if (*C.parse == '\0') return fail("trailing \\");
        ret = node(N_EXACTLY);
        emit_byte(*C.parse++);
        emit_byte('\0');
        *flags |= F_HASWIDTH | F_SIMPLE;
        return ret;
    default: {
        C.parse--;
        size_t len = strcspn((const char*)C.parse, META);
        if (len == 0) return fail("internal error: strcspn 0");
        // A repetition after a run applies to its last byte only.
        if (len > 1 && is_mult(C.parse[len])) len--;
        *flags |= F_HASWIDTH;
        if (len == 1) *flags |= F_SIMPLE;
        ret = node(N_EXACTLY);
        while (len-- > 0) emit_byte(*C.parse++);
        emit_byte('\0');
        return ret;
    }
    }
}

// An atom and its repetition operator, if any.
int parse_repeated(int* flags)
{
    int atom_flags;
    int ret = parse_atom(&atom_flags);
    if (ret < 0) return -1;
    int op = *C.parse;
    if (!is_mult(op)) {
        *flags = atom_flags;
        return ret;
    }
    if (!(atom_flags & F_HASWIDTH) && op != '?') return fail("*+ operand could be empty");
    *flags = op != '+' ? (F_WORST | F_SPSTART) : (F_WORST | F_HASWIDTH);

    if (op == '*' && (atom_flags & F_SIMPLE)) {
        insert_node(N_STAR, ret);
    } else if (op == '*') {
        // x* as (x&|), & meaning "loop back to the branch".
        insert_node(N_BRANCH, ret);
        set_operand_tail(ret, node(N_BACK));
        set_operand_tail(ret, ret);
        set_tail(ret, node(N_BRANCH));
        set_tail(ret, node(N_NOTHING));
    } else if (op == '+' && (atom_flags & F_SIMPLE)) {
        insert_node(N_PLUS, ret);
    } else if (op == '+') {
        // x+ as x(&|).
        int next = node(N_BRANCH);
        set_tail(ret, next);
        set_tail(node(N_BACK), ret);
        set_tail(next, node(N_BRANCH));
        set_tail(ret, node(N_NOTHING));
    } else {
        // x? as (x|).
        insert_node(N_BRANCH, ret);
        set_tail(ret, node(N_BRANCH));
        int next = node(N_NOTHING);
        set_tail(ret, next);
        set_operand_tail(ret, next);
    }
    C.parse++;
    if (is_mult(*C.parse)) return fail("nested *?+");
    return ret;
}

// One alternative: a BRANCH node followed by its chain of atoms.
int parse_branch(int* flags)
{
    *flags = F_WORST;
    int ret = node(N_BRANCH);
    int chain = -1;
    while (*C.parse != '\0' && *C.parse != '|' && *C.parse != ')') {
        int item_flags;
        int latest = parse_repeated(&item_flags);
        if (latest < 0) return -1;
        *flags |= item_flags & F_HASWIDTH;
        if (chain < 0) *flags |= item_flags & F_SPSTART;
        else set_tail(chain, latest);
        chain = latest;
    }
    if (chain < 0) node(N_NOTHING);
    return ret;
}

// The whole expression (paren false) or a group whose '(' has been read.
int parse_alternatives(bool paren, int* flags)
{
    *flags = F_HASWIDTH;
    int ret = -1, parno = 0;
    if (paren) {
        if (C.npar >= REGEX_NSUB) return fail("too many ()");
        parno = C.npar++;
        ret = node(N_OPEN + parno);
    }
    int branch_flags;
    int br = parse_branch(&branch_flags);
    if (br < 0) return -1;
    if (ret >= 0) set_tail(ret, br);
    else ret = br;
    if (!(branch_flags & F_HASWIDTH)) *flags &= ~F_HASWIDTH;
    *flags |= branch_flags & F_SPSTART;
    while (*C.parse == '|') {
        C.parse++;
        br = parse_branch(&branch_flags);
        if (br < 0) return -1;
        set_tail(ret, br);
        if (!(branch_flags & F_HASWIDTH)) *flags &= ~F_HASWIDTH;
        *flags |= branch_flags & F_SPSTART;
    }
    int ender = node(paren ? N_CLOSE + parno : N_END);
    set_tail(ret, ender);
    if (C.code)
        for (int b = ret; b >= 0; b = next_of(C.code, b)) set_operand_tail(b, ender);

    if (paren) {
        if (*C.parse != ')') return fail("unterminated ()");
        C.parse++;
    } else if (*C.parse != '\0') {
        return fail(*C.parse == ')' ? "unmatched ()" : "internal error: junk on end");
    }
    return ret;
}

// One pass over the pattern: measures when code is null, else emits into it.
bool compile_pass(const char* pattern, uint8_t* code, int* flags)
{
    C.parse = (const unsigned char*)pattern;
    C.npar = 1;
    C.code = code;
    C.pos = 0;
    C.failed = false;
    emit_byte(REGEX_MAGIC);
    return parse_alternatives(false, flags) >= 0;
}

// ---- the matcher ----

// The backtracker hands the match over to the breadth-first matcher when it
// has taken this many steps (node entries) or nests its calls this deep: the
// patterns that take it there (nested repetitions over the same bytes, a
// repetition tried from every byte of a long subject) would run for hours, or
// overflow the stack on a long subject.
constexpr int64_t STEPS_MAX = 100000;
constexpr int DEPTH_MAX = 4000;
constexpr int64_t POLL_EVERY = 1024;

struct rx_matcher {
    const char* input;             // the subject byte being matched
    const char* bol;               // the subject's beginning
    const char** startp;           // group starts of the program being run
    const char** endp;             // group ends
    const uint8_t* prog;           // its node program
    int64_t steps;                 // steps the backtracker may still take
    int depth;                     // calls of match_from nested now
    bool halt;                     // the run stops: one of the three below
    bool corrupt;                  // an error was reported during this run
    bool overrun;                  // the step or depth budget ran out
    bool broken;                   // Break was seen
};
rx_matcher R;

int match_error(const char* text)
{
    if (!R.corrupt) regex_error(text);
    R.corrupt = R.halt = true;
    return 0;
}

const char* operand_text(int p)
{
    return (const char*)R.prog + p + 3;
}

// How many times the one-byte node p matches from the current input; the
// input moves past them.
int repeat_count(int p)
{
    const char* scan = R.input;
    const char* opnd = operand_text(p);
    switch (R.prog[p]) {
    case N_ANY: scan += strlen(scan); break;
    case N_EXACTLY: while (*scan != '\0' && *opnd == *scan) scan++; break;
    case N_ANYOF: while (*scan != '\0' && strchr(opnd, *scan)) scan++; break;
    case N_ANYBUT: while (*scan != '\0' && !strchr(opnd, *scan)) scan++; break;
    default: match_error("internal error: bad call of regrepeat"); return 0;
    }
    int count = (int)(scan - R.input);
    R.input = scan;
    return count;
}

int match_from(int p);

// match_from's work, without the budget.
int match_body(int p)
{
    int scan = p;
    while (scan >= 0) {
        int next = next_of(R.prog, scan);
        int op = R.prog[scan];
        switch (op) {
        case N_BOL:
            if (R.input != R.bol) return 0;
            break;
        case N_EOL:
            if (*R.input != '\0') return 0;
            break;
        case N_ANY:
            if (*R.input == '\0') return 0;
            R.input++;
            break;
        case N_EXACTLY: {
            const char* opnd = operand_text(scan);
            size_t len = strlen(opnd);
            if (strncmp(opnd, R.input, len) != 0) return 0;
            R.input += len;
            break;
        }
        case N_ANYOF:
            if (*R.input == '\0' || !strchr(operand_text(scan), *R.input)) return 0;
            R.input++;
            break;
        case N_ANYBUT:
            if (*R.input == '\0' || strchr(operand_text(scan), *R.input)) return 0;
            R.input++;
            break;
        case N_NOTHING: case N_BACK:
            break;
        case N_BRANCH: {
            if (next < 0 || R.prog[next] != N_BRANCH) {
                next = scan + 3;  // a single alternative: no choice to make
                break;
            }
            do {
                const char* save = R.input;
                if (match_from(scan + 3)) return 1;
                if (R.halt) return 0;
                R.input = save;
                scan = next_of(R.prog, scan);
            } while (scan >= 0 && R.prog[scan] == N_BRANCH);
            return 0;
        }
        case N_STAR: case N_PLUS: {
            // Take as many as possible, then give back one at a time.
            char nextch = '\0';
            if (next >= 0 && R.prog[next] == N_EXACTLY) nextch = *operand_text(next);
            int min = op == N_STAR ? 0 : 1;
            const char* save = R.input;
            int no = repeat_count(scan + 3);
            if (R.halt) return 0;
            while (no >= min) {
                if (nextch == '\0' || *R.input == nextch) {
                    if (match_from(next)) return 1;
                    if (R.halt) return 0;
                }
                no--;
                R.input = save + no;
            }
            return 0;
        }
        case N_END:
            return 1;
        default:
            if (op > N_OPEN && op < N_OPEN + NSUB) {
                // The last pass through a group (the innermost call) sets it.
                int no = op - N_OPEN;
                const char* save = R.input;
                if (!match_from(next)) return 0;
                if (!R.startp[no]) R.startp[no] = save;
                return 1;
            }
            if (op > N_CLOSE && op < N_CLOSE + NSUB) {
                int no = op - N_CLOSE;
                const char* save = R.input;
                if (!match_from(next)) return 0;
                if (!R.endp[no]) R.endp[no] = save;
                return 1;
            }
            return match_error("regexp corruption");
        }
        scan = next;
    }
    return match_error("corrupted pointers");
}

// 1 when the program from node p matches at the current input (which then
// stands after the match), else 0; 0 with R.halt set when the run stops
// (Break, an error, the budget spent).
int match_from(int p)
{
    if (--R.steps < 0 || R.depth >= DEPTH_MAX) {
        R.overrun = R.halt = true;
        return 0;
    }
    // Break is looked at every POLL_EVERY steps, counted as that many.
    if ((R.steps & (POLL_EVERY - 1)) == 0 && poll_steps(POLL_EVERY)) {
        R.broken = R.halt = true;
        return 0;
    }
    R.depth++;
    int matched = match_body(p);
    R.depth--;
    return matched;
}

// One try at position s: all group pointers cleared first.
int try_at(regex_program* prog, const char* s)
{
    for (int i = 0; i < REGEX_NSUB; i++) {
        prog->startp[i] = nullptr;
        prog->endp[i] = nullptr;
    }
    R.input = s;
    if (!match_from(1)) return 0;
    prog->startp[0] = s;
    prog->endp[0] = R.input;
    return 1;
}

// ---- the breadth-first matcher ----
//
// Runs the node program over the subject one byte at a time with every path
// of the backtracking order alive at once, kept in that order. A path that
// reaches a point of the program already reached at the same byte by an
// earlier path is dropped: what follows depends only on the point and the
// byte, and the earlier path would win. So the match and its groups are the
// ones the backtracker finds (the leftmost start, then the first success in
// its order, each group as its last pass set it), in time proportional to the
// subject's length times the program's size.

// A path's group pointers: starts in p[0..NSUB-1], ends in p[NSUB..].
struct nfa_caps {
    const char* p[2 * NSUB];
};

// Points on a path. Before a byte: a node (T_NODE), the k-th byte of a
// literal run (T_RUN), the choice of a repetition (T_CHOICE: once more or on).
// Waiting for the next byte (the thread lists): W_ONE a one-byte node or byte
// k of a run, W_REPEAT the operand of a repetition, W_END the match.
enum { T_NODE, T_RUN, T_CHOICE, W_ONE, W_REPEAT, W_END };

struct nfa_item {
    int kind;      // T_ or W_ above
    int p;         // the node
    int k;         // byte of the run (T_RUN, W_ONE on EXACTLY)
    nfa_caps caps;  // the path's groups
};

struct nfa_list {
    nfa_item* items;  // in the backtracking order
    int n;            // items held
};

struct nfa_run {
    const uint8_t* prog;  // the node program
    const char* bol;      // the subject's beginning
    int size;             // bytes of the program: the points are numbered below it
    uint32_t* mark;       // per point, the generation that reached it
    uint32_t gen;         // the generation of the byte being followed
    nfa_item* stack;      // the paths still to follow
    int cap;              // items the stack and each list hold
    bool failed;          // an error was reported
};

// The number of a point before a byte, below prog size: a node's own
// position, a choice its second header byte, a run's byte k its operand byte.
int nfa_point(const nfa_item& it)
{
    if (it.kind == T_CHOICE) return it.p + 1;
    if (it.kind == T_RUN) return it.p + 3 + it.k;
    return it.p;
}

// A new generation for the next byte; the marks start again when the count wraps.
void nfa_next_gen(nfa_run* m)
{
    if (++m->gen == 0) {
        memset(m->mark, 0, sizeof(uint32_t) * (size_t)m->size);
        m->gen = 1;
    }
}

bool nfa_fail(nfa_run* m, const char* text)
{
    if (!m->failed) regex_error(text);
    m->failed = true;
    return false;
}

// One byte against the one-byte node p (ANY, ANYOF, ANYBUT, a 1-byte EXACTLY).
bool nfa_one_byte(const uint8_t* prog, int p, char c)
{
    const char* opnd = (const char*)prog + p + 3;
    switch (prog[p]) {
    case N_ANY: return c != '\0';
    case N_EXACTLY: return c != '\0' && *opnd == c;
    case N_ANYOF: return c != '\0' && strchr(opnd, c) != nullptr;
    case N_ANYBUT: return c != '\0' && strchr(opnd, c) == nullptr;
    default: return false;
    }
}

bool nfa_push(nfa_run* m, int* top, int kind, int p, int k, const nfa_caps& caps)
{
    if (p < 0 || p >= m->size) return nfa_fail(m, "corrupted pointers");
    if (*top >= m->cap) return nfa_fail(m, "internal error: path stack full");
    m->stack[*top] = nfa_item{kind, p, k, caps};
    (*top)++;
    return true;
}

void nfa_wait(nfa_run* m, nfa_list* out, int kind, int p, int k, const nfa_caps& caps)
{
    if (out->n < m->cap) out->items[out->n++] = nfa_item{kind, p, k, caps};
}

// Follows a path from one point before the byte at `at` through every node
// that reads no byte, in the backtracking order, adding what waits for the
// byte to out. False after an error.
bool nfa_follow(nfa_run* m, const nfa_item& from, const char* at, nfa_list* out)
{
    const uint8_t* prog = m->prog;
    int top = 0;
    if (!nfa_push(m, &top, from.kind, from.p, from.k, from.caps)) return false;
    while (top > 0) {
        nfa_item it = m->stack[--top];
        const int point = nfa_point(it);
        if (m->mark[point] == m->gen) continue;
        m->mark[point] = m->gen;
        const int p = it.p;
        const int next = next_of(prog, p);
        if (it.kind == T_RUN) {
            nfa_wait(m, out, W_ONE, p, it.k, it.caps);
            continue;
        }
        const int op = prog[p];
        if (it.kind == T_CHOICE) {
            // Once more first, then on.
            nfa_wait(m, out, W_REPEAT, p, 0, it.caps);
            if (!nfa_push(m, &top, T_NODE, next, 0, it.caps)) return false;
            continue;
        }
        switch (op) {
        case N_END: nfa_wait(m, out, W_END, p, 0, it.caps); break;
        case N_BOL:
            if (at == m->bol && !nfa_push(m, &top, T_NODE, next, 0, it.caps)) return false;
            break;
        case N_EOL:
            if (*at == '\0' && !nfa_push(m, &top, T_NODE, next, 0, it.caps)) return false;
            break;
        case N_ANY: case N_ANYOF: case N_ANYBUT: case N_EXACTLY:
            nfa_wait(m, out, W_ONE, p, 0, it.caps);
            break;
        case N_NOTHING: case N_BACK:
            if (!nfa_push(m, &top, T_NODE, next, 0, it.caps)) return false;
            break;
        case N_BRANCH: {
            if (next < 0 || prog[next] != N_BRANCH) {
                if (!nfa_push(m, &top, T_NODE, p + 3, 0, it.caps)) return false;
                break;
            }
            // The alternatives go on the stack, then their order is turned
            // round, so that the first is taken first.
            const int from = top;
            for (int b = p; b >= 0 && prog[b] == N_BRANCH; b = next_of(prog, b))
                if (!nfa_push(m, &top, T_NODE, b + 3, 0, it.caps)) return false;
            for (int i = from, j = top - 1; i < j; i++, j--) std::swap(m->stack[i], m->stack[j]);
            break;
        }
        case N_STAR:
            if (!nfa_push(m, &top, T_CHOICE, p, 0, it.caps)) return false;
            break;
        case N_PLUS: nfa_wait(m, out, W_REPEAT, p, 0, it.caps); break;
        default:
            if (op > N_OPEN && op < N_OPEN + NSUB) {
                it.caps.p[op - N_OPEN] = at;
            } else if (op > N_CLOSE && op < N_CLOSE + NSUB) {
                it.caps.p[NSUB + op - N_CLOSE] = at;
            } else {
                return nfa_fail(m, "regexp corruption");
            }
            if (!nfa_push(m, &top, T_NODE, next, 0, it.caps)) return false;
        }
    }
    return true;
}

// The breadth-first match of prog over subject from the start positions the
// backtracker tries; 1 with the group pointers set, 0 when none matches or
// after an error or Break.
int nfa_execute(regex_program* prog, const char* subject)
{
    const int64_t cap = (int64_t)prog->size + 16;
    nfa_run m{};
    m.prog = prog->program;
    m.bol = subject;
    m.size = prog->size;
    m.cap = (int)cap;
    m.mark = (uint32_t*)mem_alloc(sizeof(uint32_t) * (size_t)prog->size);
    m.stack = (nfa_item*)mem_alloc(sizeof(nfa_item) * (size_t)cap);
    nfa_list lists[2] = {{(nfa_item*)mem_alloc(sizeof(nfa_item) * (size_t)cap), 0},
                         {(nfa_item*)mem_alloc(sizeof(nfa_item) * (size_t)cap), 0}};
    int found = 0;
    if (!m.mark || !m.stack || !lists[0].items || !lists[1].items) {
        regex_error("out of space");
    } else {
        memset(m.mark, 0, sizeof(uint32_t) * (size_t)prog->size);
        nfa_caps best{}, none{};
        nfa_list* cur = &lists[0];
        nfa_list* nxt = &lists[1];
        auto may_start = [&](const char* at) {
            if (prog->anchored) return at == subject;
            return prog->first == 0 || *at == (char)prog->first;
        };
        auto seed = [&](const char* at) {
            nfa_item start{T_NODE, 1, 0, none};
            start.caps.p[0] = at;
            return nfa_follow(&m, start, at, cur);
        };
        const char* at = subject;
        m.gen = 1;
        bool ok = !may_start(at) || seed(at);
        while (ok) {
            if (cur->n == 0) {
                // Nothing alive: on to the next place a match may start.
                if (found || prog->anchored || *at == '\0') break;
                at++;
                if (prog->first != 0) {
                    at = strchr(at, (char)prog->first);
                    if (!at) break;
                }
                nfa_next_gen(&m);
                ok = seed(at);
                continue;
            }
            if (poll_step()) {
                found = 0;
                break;
            }
            const char c = *at;
            nfa_next_gen(&m);
            nxt->n = 0;
            for (int i = 0; i < cur->n && ok; i++) {
                const nfa_item& it = cur->items[i];
                if (it.kind == W_END) {
                    // A match: it beats every path after it in the order.
                    best = it.caps;
                    best.p[NSUB] = at;
                    found = 1;
                    break;
                }
                if (c == '\0') continue;
                nfa_item to{T_NODE, -1, 0, it.caps};
                if (it.kind == W_REPEAT) {
                    if (!nfa_one_byte(m.prog, it.p + 3, c)) continue;
                    to.kind = T_CHOICE;
                    to.p = it.p;
                } else if (m.prog[it.p] == N_EXACTLY) {
                    const char* run = (const char*)m.prog + it.p + 3;
                    if (run[it.k] != c) continue;
                    if (run[it.k + 1] != '\0') {
                        to.kind = T_RUN;
                        to.p = it.p;
                        to.k = it.k + 1;
                    } else {
                        to.p = next_of(m.prog, it.p);
                    }
                } else {
                    if (!nfa_one_byte(m.prog, it.p, c)) continue;
                    to.p = next_of(m.prog, it.p);
                }
                ok = nfa_follow(&m, to, at + 1, nxt);
            }
            if (!ok || c == '\0') break;
            at++;
            std::swap(cur, nxt);
            if (!found && may_start(at)) ok = seed(at);
        }
        if (m.failed) found = 0;
        if (found) {
            for (int i = 0; i < NSUB; i++) {
                prog->startp[i] = best.p[i];
                prog->endp[i] = best.p[NSUB + i];
            }
        }
    }
    mem_free(m.mark);
    mem_free(m.stack);
    mem_free(lists[0].items);
    mem_free(lists[1].items);
    return found;
}

// ---- the state of the expression functions ----

struct regex_state {
    regex_program* prog;  // the last compiled expression, or null
    char* pattern;        // the pattern text it was compiled from, or null
    char* subject;        // private copy of the last regexm() subject, or null
};
regex_state g_regex;

char* copy_text(const char* text)
{
    size_t n = strlen(text);
    char* p = (char*)mem_alloc(n + 1);
    if (p) memcpy(p, text, n + 1);
    return p;
}

void drop_text(char** p)
{
    if (*p) mem_free(*p);
    *p = nullptr;
}

// Prints the out-of-range report of regexs(); 1.
double out_of_range()
{
    uint8_t saved = out_msg_class;
    rc_numlist_message(1, 125);
    out_msg_class = saved;
    return 1;
}

double subexpression(char* buffer, double n)
{
    buffer[0] = '\0';
    if (!(n >= -10 && n <= 0)) return out_of_range();
    int k = (int)mathf_trunc(-n);
    if (!g_regex.prog || !g_regex.subject) {
        uint8_t saved = out_msg_class;
        out_print_error("a regular expression match function must be ");
        out_print_error("executed prior to retrieving a subexpression");
        out_newline();
        int rc = rc_required("regexm");
        out_msg_class = saved;
        return rc;
    }
    const regex_program* p = g_regex.prog;
    if (k >= REGEX_NSUB || !p->startp[k] || !p->endp[k]) return out_of_range();
    size_t len = (size_t)(p->endp[k] - p->startp[k]);
    memcpy(buffer, p->startp[k], len);
    buffer[len] = '\0';
    return 0;
}

double query(double n)
{
    const regex_program* p = g_regex.prog;
    if (!p) return 0;
    if (n == (double)REGEX_QUERY_GROUPS) {
        int k = 0;
        while (k < REGEX_NSUB && p->startp[k] && p->endp[k]) k++;
        return k;
    }
    if (n == (double)REGEX_QUERY_LONGEST) {
        long longest = 0;
        for (int k = 0; k < REGEX_NSUB; k++)
            if (p->startp[k] && p->endp[k] && p->endp[k] - p->startp[k] > longest)
                longest = p->endp[k] - p->startp[k];
        return (double)longest;
    }
    return 0;
}

// The compiled form of pattern: reused while the text is unchanged.
regex_program* program_for(const char* pattern)
{
    if (g_regex.prog && g_regex.pattern && strcmp(g_regex.pattern, pattern) == 0)
        return g_regex.prog;
    regex_free(g_regex.prog);
    g_regex.prog = regex_compile(pattern);
    drop_text(&g_regex.pattern);
    if (g_regex.prog) g_regex.pattern = copy_text(pattern);
    return g_regex.prog;
}

// regexr(): the first match of the subject in buffer replaced in place. The
// buffer holds cap bytes with its terminator. The expression language passes
// its string slot (246): a match preceded by 244 or more bytes is left alone
// and the result is cut to 245 bytes. The matrix language passes room for the
// whole result, so its texts are never cut.
void replace_first(regex_program* prog, char* buffer, const char* replacement, int cap)
{
    if (cap < 2 || !regex_execute(prog, buffer)) return;
    const size_t limit = (size_t)cap - 1;
    const size_t before = (size_t)(prog->startp[0] - buffer);
    if (before + 1 >= limit) return;
    const size_t rlen = strlen(replacement), after = strlen(prog->endp[0]);
    const size_t total = before + rlen + after;
    char* out = (char*)mem_alloc(total + 1);
    if (!out) return;
    memcpy(out, buffer, before);
    memcpy(out + before, replacement, rlen);
    memcpy(out + before + rlen, prog->endp[0], after);
    const size_t kept = total > limit ? limit : total;
    memcpy(buffer, out, kept);
    buffer[kept] = '\0';
    mem_free(out);
}

}  // namespace

void regex_error(const char* text)
{
    uint8_t saved = out_msg_class;
    out_print_error("regexp: ");
    out_print_error(text);
    out_newline();
    out_msg_class = saved;
}

regex_program* regex_compile(const char* pattern)
{
    if (!pattern) {
        regex_error("NULL argument to qvregcomp");
        return nullptr;
    }
    int flags;
    if (!compile_pass(pattern, nullptr, &flags)) return nullptr;
    int size = C.pos;
    if (size >= REGEX_PROG_MAX) {
        regex_error("regexp too big");
        return nullptr;
    }
    char* block = (char*)mem_alloc(sizeof(regex_program) + (size_t)size);
    if (!block) {
        regex_error("out of space");
        return nullptr;
    }
    regex_program* r = (regex_program*)block;
    memset(r, 0, sizeof *r);
    r->program = (uint8_t*)(block + sizeof(regex_program));
    r->size = size;
    if (!compile_pass(pattern, r->program, &flags)) {
        mem_free(block);
        return nullptr;
    }

    // With one top-level alternative, what every match must start with or contain.
    const uint8_t* prog = r->program;
    int scan = 1;
    int after = next_of(prog, scan);
    if (after >= 0 && prog[after] == N_END) {
        scan += 3;
        if (prog[scan] == N_EXACTLY) r->first = prog[scan + 3];
        else if (prog[scan] == N_BOL) r->anchored = 1;
        if (flags & F_SPSTART) {
            const char* longest = nullptr;
            size_t len = 0;
            for (; scan >= 0; scan = next_of(prog, scan)) {
                if (prog[scan] != N_EXACTLY) continue;
                const char* run = (const char*)prog + scan + 3;
                if (strlen(run) >= len) {
                    longest = run;
                    len = strlen(run);
                }
            }
            r->must = longest;
            r->must_len = (int32_t)len;
        }
    }
    return r;
}

int regex_execute_budget(regex_program* prog, const char* subject, int64_t steps)
{
    if (!prog || !subject) {
        regex_error("NULL argument to qvregexec");
        return 0;
    }
    if (!prog->program || prog->program[0] != REGEX_MAGIC) {
        regex_error("corrupted regexp");
        return 0;
    }
    if (prog->must) {
        const char* s = subject;
        while ((s = strchr(s, prog->must[0])) != nullptr) {
            if (strncmp(s, prog->must, (size_t)prog->must_len) == 0) break;
            s++;
        }
        if (!s) return 0;
    }
    R.bol = subject;
    R.startp = prog->startp;
    R.endp = prog->endp;
    R.prog = prog->program;
    R.steps = steps;
    R.depth = 0;
    R.halt = R.corrupt = R.overrun = R.broken = false;
    int found = 0;
    if (prog->anchored) {
        found = try_at(prog, subject);
    } else if (prog->first != 0) {
        for (const char* s = subject; !found && !R.halt && (s = strchr(s, (char)prog->first)); s++)
            found = try_at(prog, s);
    } else {
        const char* s = subject;
        do {
            found = try_at(prog, s);
        } while (!found && !R.halt && *s++ != '\0');
    }
    if (!R.overrun) return found;
    prog->overran = 1;
    for (int i = 0; i < REGEX_NSUB; i++) prog->startp[i] = prog->endp[i] = nullptr;
    return nfa_execute(prog, subject);
}

int regex_execute(regex_program* prog, const char* subject)
{
    // A program that ran out of steps once (matched against one observation
    // after another) goes breadth-first at once.
    return regex_execute_budget(prog, subject, prog && prog->overran ? 0 : STEPS_MAX);
}

void regex_free(regex_program* prog)
{
    if (prog) mem_free(prog);
}

void regex_state_reset()
{
    regex_free(g_regex.prog);
    g_regex.prog = nullptr;
    drop_text(&g_regex.pattern);
    drop_text(&g_regex.subject);
}

double expr_regex(char* buffer, const char* pattern, const char* replacement, double n)
{
    if (!buffer) return pattern || replacement ? 0 : query(n);
    if (!pattern && !replacement) return subexpression(buffer, n);
    if (!pattern) return 0;

    regex_program* prog = program_for(pattern);
    if (replacement) {
        // regexr() forgets the regexm() subject: regexs() must not read stale groups.
        drop_text(&g_regex.subject);
        if (!prog) return 0;
        replace_first(prog, buffer, replacement, (int)n);
        return 0;
    }
    if (!prog) return 0;
    drop_text(&g_regex.subject);
    g_regex.subject = copy_text(buffer);
    if (!g_regex.subject) return 0;
    return regex_execute(prog, g_regex.subject);
}
