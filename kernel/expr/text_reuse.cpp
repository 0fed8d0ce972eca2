// Reuse of compiled code for expression texts made only of numbers and
// operators, such as "41 + 1" or "(3 * 7) / 2".
//
// Macro arithmetic in a loop (local s = `s' + 1) evaluates a new text on every
// pass: the same operators with other numbers. The code of such a text
// depends only on its shape (the text with each number replaced by a mark),
// the version in force and the expected result kind, and each number becomes
// exactly one literal operand, in text order. So the code of the last text of
// each shape is kept, and a later text of that shape gets a copy with its own
// numbers put in the literal operands. The name of a numeric scalar (that
// no variable or matrix shares) is compiled as the literal of its value, so
// it counts as a number of the text, read at each use. A shape is kept only
// when its first compilation showed that one-to-one order of numbers and
// literals; texts with other names, strings, functions or missing values
// are always compiled.
//
// A shape whose code is only its numbers and the arithmetic operators + - * /
// and negation is worked out from its numbers directly, with the same
// operations the byte-code machine applies, and no code is copied or run.
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/expr/expr_int.h"
#include "kernel/output/output.h"

expr_literal_log* g_expr_literal_log = nullptr;

namespace {

enum {
    REUSE_SLOTS = 8,      // shapes kept
    REUSE_MAX_NUMS = EXPR_LITERAL_LOG,  // numbers of one reusable text
    REUSE_MAX_TEXT = 200, // longest reusable text
    NUM_TEXT_MAX = 24,    // longest number token
    ARITH_STACK = 16      // deepest stack of an arithmetic code worked out directly
};

struct reuse_slot {
    char shape[REUSE_MAX_TEXT + 1];     // the text with each number as '#'; empty: unused
    int shape_len;                      // its length
    int version;                        // version in force at compilation
    int kind;                           // expected kind given to the compiler
    int nnums;                          // numbers of the shape
    int16_t pos[REUSE_MAX_NUMS];        // code index of each number's literal operand
    bool arith;                         // code of numbers and arithmetic alone (see arith_value)
    bool unnamed;                       // the shape holds no names, only numbers and operators
    int16_t binop;                      // the operator of an arith code "a op b"; 0: another code
    compiled_expr code;                 // the compiled text
};

reuse_slot g_slots[REUSE_SLOTS];
int g_next_slot = 0;
int g_last_slot = -1;  // the slot whose shape the last text had; -1: none

// The last reused text itself: the same text again (a loop line that names
// scalars, such as "s + 1") takes its slot and numbers from here, and only
// the scalar names are looked up again, for their values and to make sure
// each still is a numeric scalar that no variable or matrix shares.
struct same_text {
    char text[REUSE_MAX_TEXT + 1];      // the text; empty: none
    int len;                            // its length
    int version;                        // version in force
    int kind;                           // expected kind
    int slot;                           // slot of its shape
    uint32_t fill;                      // the slot's fill count then
    int nnums;                          // numbers of the text
    double nums[REUSE_MAX_NUMS];        // each number's value (names: looked up)
    int16_t name_at[REUSE_MAX_NUMS];    // offset of a name in text, or -1
    int16_t name_len[REUSE_MAX_NUMS];   // its length
    const void* scalar[REUSE_MAX_NUMS]; // the scalar a name found (null: look up again)
    uint64_t serial;                    // the named-object store's serial then
};
same_text g_same;
uint32_t g_fills[REUSE_SLOTS];          // times each slot was filled

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c)
{
    return is_digit(c) || c == '_' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a character of a text can begin: blanks, parentheses and operator
// characters are the rest of a reusable text.
enum char_class : uint8_t { CC_OTHER, CC_DIGIT, CC_NAME, CC_DOT, CC_SHAPE };

struct class_table {
    uint8_t of[256];
    constexpr class_table() : of{}
    {
        for (int c = '0'; c <= '9'; c++) of[c] = CC_DIGIT;
        for (int c = 'a'; c <= 'z'; c++) of[c] = CC_NAME;
        for (int c = 'A'; c <= 'Z'; c++) of[c] = CC_NAME;
        of[(unsigned char)'_'] = CC_NAME;
        of[(unsigned char)'.'] = CC_DOT;
        for (const char* p = " +-*/^<>=!~&|()"; *p; p++) of[(unsigned char)*p] = CC_SHAPE;
    }
};
constexpr class_table kClass;

inline int class_of(char c) { return kClass.of[(unsigned char)c]; }

// Reads the number that starts text_shape's way at p: its value into *num
// and the position after it, or null when text_shape would refuse the text
// there (a number running into a name, a bad exponent, too long a number).
inline const char* scan_number(const char* p, double* num)
{
    const char* s = p;
    unsigned long long whole = 0;
    for (unsigned d; (d = (unsigned char)*p - '0') < 10; p++) whole = whole * 10 + d;
    bool plain = p - s <= 15;
    if (*p == '.') {
        plain = false;
        p++;
        while (is_digit(*p)) p++;
    }
    if (*p == 'e' || *p == 'E') {
        plain = false;
        const char* x = p + 1;
        if (*x == '+' || *x == '-') x++;
        if (!is_digit(*x)) return nullptr;
        while (is_digit(*x)) x++;
        p = x;
    }
    // A number running into a name character (a letter, digit, '_' or '.').
    const int next = class_of(*p);
    if (next == CC_DIGIT || next == CC_NAME || next == CC_DOT) return nullptr;
    const size_t len = (size_t)(p - s);
    if (len > NUM_TEXT_MAX) return nullptr;
    if (plain) {
        *num = (double)whole;
    } else {
        char tok[NUM_TEXT_MAX + 1];
        std::memcpy(tok, s, len);
        tok[len] = '\0';
        if (str_to_double(tok, num, 1) != 0) return nullptr;
    }
    return p;
}

// Splits text into its shape (into shape, REUSE_MAX_TEXT + 1 bytes, its
// length in *shape_len) and its numbers; false when the text is not made
// only of numbers, blanks, parentheses and operators.
bool text_shape(const char* text, char* shape, int* shape_len, int* text_len, double* nums,
                int* nnums, int16_t* name_at, int16_t* name_len)
{
    *nnums = 0;
    int out = 0;
    const char* p = text;
    while (*p) {
        // The shape is never longer than the text.
        if (p - text >= REUSE_MAX_TEXT) return false;
        const char c = *p;
        const int cls = class_of(c);
        if (cls == CC_SHAPE) {
            shape[out++] = c;
            p++;
            continue;
        }
        if (cls == CC_DIGIT || (cls == CC_DOT && is_digit(p[1]))) {
            if (*nnums >= REUSE_MAX_NUMS) return false;
            p = scan_number(p, &nums[*nnums]);
            if (!p) return false;
            name_at[*nnums] = -1;
            ++*nnums;
            shape[out++] = '#';
            continue;
        }
        if (cls == CC_NAME) {
            // A name: reusable only as a numeric scalar, which the compiler
            // makes a literal of its value, like a number.
            const char* s = p;
            while (is_name_char(*p)) p++;
            const size_t len = (size_t)(p - s);
            const char* after = p;
            while (*after == ' ') after++;
            if (len > NUM_TEXT_MAX + 8 || *after == '(' || *nnums >= REUSE_MAX_NUMS) return false;
            if (p - text > REUSE_MAX_TEXT) return false;
            char name[NUM_TEXT_MAX + 9];
            std::memcpy(name, s, len);
            name[len] = '\0';
            if (!expr_name_is_num_scalar(name, &nums[*nnums])) return false;
            name_at[*nnums] = (int16_t)(s - text);
            name_len[*nnums] = (int16_t)len;
            ++*nnums;
            std::memcpy(shape + out, s, len);
            out += (int)len;
            continue;
        }
        return false;
    }
    if (p - text > REUSE_MAX_TEXT) return false;
    shape[out] = '\0';
    *shape_len = out;
    *text_len = (int)(p - text);
    return true;
}

// Whether the first n bytes of a and b agree (shapes are a few bytes long: a
// byte loop settles them sooner than the library's call would).
bool same_bytes(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; i++)
        if (a[i] != b[i]) return false;
    return true;
}

reuse_slot* find_slot(const char* shape, int shape_len, int kind)
{
    for (reuse_slot& s : g_slots)
        if (s.shape_len == shape_len && shape_len > 0 && s.kind == kind &&
            s.version == kern_version && same_bytes(s.shape, shape, shape_len))
            return &s;
    return nullptr;
}

// The numbers of text when it has the shape of the slot used last and that
// shape holds no names (a loop line's arithmetic with other numbers on each
// pass): its slot, else null. The text is read as text_shape reads it, in
// step with the shape, so it matches exactly when text_shape would give
// that shape.
reuse_slot* last_shape_slot(const char* text, int kind, double* nums, int* nnums, int* text_len)
{
    if (g_last_slot < 0) return nullptr;
    reuse_slot& s = g_slots[g_last_slot];
    if (s.shape_len == 0 || !s.unnamed || s.kind != kind || s.version != kern_version)
        return nullptr;
    const char* p = text;
    int n = 0;
    for (const char* q = s.shape; *q; q++) {
        if (p - text >= REUSE_MAX_TEXT) return nullptr;
        if (*q == '#') {
            const int cls = class_of(*p);
            if (!(cls == CC_DIGIT || (cls == CC_DOT && is_digit(p[1])))) return nullptr;
            p = scan_number(p, &nums[n]);
            if (!p) return nullptr;
            n++;
        } else if (*p++ != *q) {
            return nullptr;
        }
    }
    if (*p || p - text > REUSE_MAX_TEXT) return nullptr;
    *nnums = n;
    *text_len = (int)(p - text);
    return &s;
}

// The numbers of text when it is the last reused text and its slot still
// holds the code of its shape: its slot, else null. A name that no longer
// is a numeric scalar sends the text back through the whole path.
reuse_slot* same_text_slot(const char* text, int kind, double* nums, int* nnums, int* text_len)
{
    same_text& m = g_same;
    if (!m.text[0] || m.version != kern_version || m.kind != kind ||
        g_fills[m.slot] != m.fill || strcmp(m.text, text) != 0)
        return nullptr;
    for (int i = 0; i < m.nnums; i++) {
        if (m.name_at[i] < 0) {
            nums[i] = m.nums[i];
            continue;
        }
        char name[NUM_TEXT_MAX + 9];
        std::memcpy(name, text + m.name_at[i], (size_t)m.name_len[i]);
        name[m.name_len[i]] = '\0';
        // While no object was made, freed or renamed, the scalar found last
        // time is still the one of its name and no matrix took the name.
        if (m.scalar[i] && m.serial == nobj_serial()) {
            if (!expr_kept_num_scalar(name, (size_t)m.name_len[i], m.scalar[i], &nums[i]))
                return nullptr;
        } else if (!expr_name_is_num_scalar(name, &nums[i])) {
            return nullptr;
        } else {
            m.scalar[i] = nobj_find_quiet(name, NK_SCALAR);
        }
    }
    m.serial = nobj_serial();
    *nnums = m.nnums;
    *text_len = m.len;
    return &g_slots[m.slot];
}

void remember_text(const char* text, int text_len, int kind, int slot, const double* nums,
                   int nnums, const int16_t* name_at, const int16_t* name_len)
{
    same_text& m = g_same;
    // A text of numbers alone is found again through its shape at once; only
    // the scalar names of a text are worth keeping it for.
    bool named = false;
    for (int i = 0; i < nnums; i++) named = named || name_at[i] >= 0;
    if (!named) return;
    std::memcpy(m.text, text, (size_t)text_len + 1);
    m.len = text_len;
    m.version = kern_version;
    m.kind = kind;
    m.slot = slot;
    m.fill = g_fills[slot];
    m.nnums = nnums;
    for (int i = 0; i < nnums; i++) {
        m.nums[i] = nums[i];
        m.name_at[i] = name_at[i];
        m.name_len[i] = name_at[i] < 0 ? 0 : name_len[i];
        m.scalar[i] = nullptr;
        if (name_at[i] >= 0) {
            char name[NUM_TEXT_MAX + 9];
            std::memcpy(name, text + name_at[i], (size_t)name_len[i]);
            name[name_len[i]] = '\0';
            m.scalar[i] = nobj_find_quiet(name, NK_SCALAR);
        }
    }
    m.serial = nobj_serial();
}

// Gives target the code of slot s with the numbers put in its literals.
void copy_slot(compiled_expr* target, const reuse_slot* s, const char* text, int text_len,
               const double* nums, int nnums)
{
    const compiled_expr& c = s->code;
    std::memcpy(target->code, c.code, sizeof(int16_t) * (size_t)(c.last + 1));
    target->last = c.last;
    target->sum_last = c.sum_last;
    target->kind = c.kind;
    target->mat_work = c.mat_work;
    target->names = nullptr;
    target->nnames = 0;
    target->block_plan = -1;
    target->block_depth = 0;
    target->src_start = text;
    target->src_end = text + text_len;
    for (int i = 0; i < nnums; i++) target->code[s->pos[i]] = (int16_t)expr_num_literal(nums[i]);
}

// Whether a numeric code pushes the numbers in text order, each once, and
// otherwise only adds, subtracts, multiplies, divides and negates, with a
// stack of at most ARITH_STACK values that ends holding the result.
bool arith_only(const compiled_expr& c, const int16_t* pos, int nnums)
{
    if (c.kind != EXPR_KIND_NUM || c.sum_last >= 0 || c.mat_work) return false;
    int depth = 0, k = 0;
    for (int i = 0; i <= c.last; i++) {
        const int op = c.code[i];
        if (op == OP_NUM_LIT) {
            if (k >= nnums || pos[k] != i + 1 || ++depth > ARITH_STACK) return false;
            k++;
            i++;
        } else if (op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV) {
            if (depth < 2) return false;
            depth--;
        } else if (op == OP_NEG) {
            if (depth < 1) return false;
        } else {
            return false;
        }
    }
    return k == nnums && depth == 1;
}

// Whether op is one of the four binary operators of an arith_only code.
bool is_arith_binop(int op)
{
    return op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV;
}

// Sets the forms of a's code that are worked out without the walk: "a op
// b" (binop), and three numbers with two operators (op1, op2, op1_right),
// whose code is the numbers and operators in one of two orders:
//   LIT 0 LIT 1 op1 LIT 2 op2   (a op1 b) op2 c
//   LIT 0 LIT 1 LIT 2 op1 op2   a op2 (b op1 c)
void arith_forms(expr_arith* a)
{
    const int16_t* c = a->code;
    a->binop = a->nnums == 2 && a->last == 4 ? c[4] : 0;
    a->op1 = a->op2 = 0;
    a->op1_right = false;
    if (a->nnums != 3 || a->last != 7 || c[0] != OP_NUM_LIT || c[2] != OP_NUM_LIT) return;
    if (c[4] == OP_NUM_LIT && c[6] != OP_NUM_LIT) {
        a->op1 = c[6];
        a->op1_right = true;
    } else if (c[5] == OP_NUM_LIT && c[4] != OP_NUM_LIT) {
        a->op1 = c[4];
    } else {
        return;
    }
    a->op2 = c[7];
    if (!is_arith_binop(a->op1) || !is_arith_binop(a->op2)) a->op1 = a->op2 = 0;
}

// One binary operator of an arith_only code on two values.
inline double arith_op(int op, double x, double y)
{
    switch (op) {
    case OP_ADD: return expr_arith_add(x, y);
    case OP_SUB: return expr_arith_sub(x, y);
    case OP_MUL: return expr_arith_mul(x, y);
    default: return expr_arith_div(x, y);
    }
}

// The value of an arith_only code (words 0 .. last) with its numbers, as
// the byte-code machine computes it.
double arith_value(const int16_t* code, int last, const double* nums)
{
    double st[ARITH_STACK];
    int n = 0, k = 0;
    for (int i = 0; i <= last; i++) {
        switch (code[i]) {
        case OP_NUM_LIT: st[n++] = nums[k++]; i++; break;
        case OP_ADD: n--; st[n - 1] = expr_arith_add(st[n - 1], st[n]); break;
        case OP_SUB: n--; st[n - 1] = expr_arith_sub(st[n - 1], st[n]); break;
        case OP_MUL: n--; st[n - 1] = expr_arith_mul(st[n - 1], st[n]); break;
        case OP_DIV: n--; st[n - 1] = expr_arith_div(st[n - 1], st[n]); break;
        case OP_NEG: st[n - 1] = expr_arith_neg(st[n - 1]); break;
        default: break;
        }
    }
    return st[0];
}

// Gives target the code of slot s, or *value the value of its arithmetic
// when the caller takes one (value not null).
void use_slot(compiled_expr* target, const reuse_slot* s, const char* text, int text_len,
              const double* nums, int nnums, double* value, bool* direct)
{
    if (value && s->arith) {
        // "a op b", the commonest arithmetic of a loop line, without the walk.
        switch (s->binop) {
        case OP_ADD: *value = expr_arith_add(nums[0], nums[1]); break;
        case OP_SUB: *value = expr_arith_sub(nums[0], nums[1]); break;
        case OP_MUL: *value = expr_arith_mul(nums[0], nums[1]); break;
        case OP_DIV: *value = expr_arith_div(nums[0], nums[1]); break;
        default: *value = arith_value(s->code.code, s->code.last, nums); break;
        }
        *direct = true;
        return;
    }
    copy_slot(target, s, text, text_len, nums, nnums);
}

}  // namespace

int expr_compile_text_value(compiled_expr* target, const char* text, int kind, double* value,
                            bool* direct)
{
    if (direct) *direct = false;
    double nums[REUSE_MAX_NUMS];
    int nnums = 0;
    int text_len = 0;
    if (reuse_slot* s = same_text_slot(text, kind, nums, &nnums, &text_len)) {
        use_slot(target, s, text, text_len, nums, nnums, value, direct);
        return 0;
    }
    g_same.text[0] = '\0';
    if (reuse_slot* s = last_shape_slot(text, kind, nums, &nnums, &text_len)) {
        use_slot(target, s, text, text_len, nums, nnums, value, direct);
        return 0;
    }
    char shape[REUSE_MAX_TEXT + 1];
    int shape_len = 0;
    int16_t name_at[REUSE_MAX_NUMS], name_len[REUSE_MAX_NUMS];
    if (!text_shape(text, shape, &shape_len, &text_len, nums, &nnums, name_at, name_len))
        return expr_compile_text(target, text, kind);

    if (reuse_slot* s = find_slot(shape, shape_len, kind)) {
        g_last_slot = (int)(s - g_slots);
        use_slot(target, s, text, text_len, nums, nnums, value, direct);
        remember_text(text, text_len, kind, (int)(s - g_slots), nums, nnums, name_at, name_len);
        return 0;
    }

    expr_literal_log log{};
    g_expr_literal_log = &log;
    const int rc = expr_compile_text(target, text, kind);
    g_expr_literal_log = nullptr;
    if (rc) return rc;
    // Kept only when every number became one literal, in text order.
    if (log.count != nnums || target->sum_last >= 0 || target->mat_work) return 0;
    for (int i = 0; i < nnums; i++)
        if (std::memcmp(&log.value[i], &nums[i], sizeof(double)) != 0) return 0;
    const int slot = g_next_slot;
    reuse_slot& s = g_slots[slot];
    g_next_slot = (g_next_slot + 1) % REUSE_SLOTS;
    g_fills[slot]++;
    std::memcpy(s.shape, shape, (size_t)shape_len + 1);
    s.shape_len = shape_len;
    s.version = kern_version;
    s.kind = kind;
    s.nnums = nnums;
    for (int i = 0; i < nnums; i++) s.pos[i] = log.pos[i];
    s.arith = arith_only(*target, s.pos, nnums);
    s.binop = 0;
    if (s.arith && nnums == 2 && target->last == 4) s.binop = target->code[4];
    s.unnamed = true;
    for (int i = 0; i < nnums; i++) s.unnamed = s.unnamed && name_at[i] < 0;
    g_last_slot = slot;
    s.code = *target;
    s.code.block_plan = -1;
    s.code.block_depth = 0;
    remember_text(text, text_len, kind, slot, nums, nnums, name_at, name_len);
    return 0;
}

bool expr_number_token(const char* s, double* x)
{
    const int cls = class_of(s[0]);
    if (!(cls == CC_DIGIT || (cls == CC_DOT && is_digit(s[1])))) return false;
    const char* p = scan_number(s, x);
    return p && *p == '\0';
}

bool expr_arith_compile(const char* text, expr_arith* a, double* nums, int16_t* num_at)
{
    char shape[REUSE_MAX_TEXT + 1];
    int shape_len = 0, text_len = 0, nnums = 0;
    double found[REUSE_MAX_NUMS];
    int16_t name_at[REUSE_MAX_NUMS], name_len[REUSE_MAX_NUMS];
    if (!text_shape(text, shape, &shape_len, &text_len, found, &nnums, name_at, name_len))
        return false;
    if (nnums > EXPR_ARITH_NUMS) return false;
    for (int i = 0; i < nnums; i++)
        if (name_at[i] >= 0) return false;
    // The numbers' places, read as text_shape read them (the text holds no names).
    int k = 0;
    for (const char* p = text; *p && k <= nnums;) {
        const int cls = class_of(*p);
        if (cls == CC_DIGIT || (cls == CC_DOT && is_digit(p[1]))) {
            if (k == nnums) return false;
            double ignored;
            num_at[k++] = (int16_t)(p - text);
            p = scan_number(p, &ignored);
            if (!p) return false;
        } else {
            p++;
        }
    }
    if (k != nnums) return false;
    // The compiler reports a faulty text; nothing is shown here, where the
    // text is only being tried.
    static compiled_expr work;
    expr_literal_log log{};
    const uint8_t saved = out_threshold, saved_class = out_msg_class;
    out_threshold = 0xff;
    g_expr_literal_log = &log;
    const int rc = expr_compile_text(&work, text, EXPR_KIND_EITHER);
    g_expr_literal_log = nullptr;
    out_threshold = saved;
    out_msg_class = saved_class;
    if (rc || log.count != nnums || work.sum_last >= 0 || work.mat_work ||
        work.last >= EXPR_ARITH_CODE)
        return false;
    for (int i = 0; i < nnums; i++)
        if (std::memcmp(&log.value[i], &found[i], sizeof(double)) != 0) return false;
    if (!arith_only(work, log.pos, nnums)) return false;
    std::memcpy(a->code, work.code, sizeof(int16_t) * (size_t)(work.last + 1));
    a->last = work.last;
    a->nnums = nnums;
    arith_forms(a);
    for (int i = 0; i < nnums; i++) nums[i] = found[i];
    return true;
}

namespace {

// A node of an arithmetic code read as a tree (expr_arith_fold): a number
// (its index, or a constant value once worked out), or an operator over one
// or two nodes.
struct arith_node {
    int16_t op;       // OP_NUM_LIT, or the operator
    bool constant;    // the node's value is known: no fixed number below it
    double value;     // a constant node's value
    int num;          // a number's index (OP_NUM_LIT that is not constant)
    int left, right;  // an operator's operands (right: -1 for a negation)
};

// Writes node at as code, its numbers into nums (*k of them so far) and
// map, the new index of each fixed number.
void emit_node(const arith_node* t, int at, expr_arith* out, int* w, double* nums, int* k,
               const double* old_nums, int* map)
{
    const arith_node& n = t[at];
    if (n.constant || n.op == OP_NUM_LIT) {
        out->code[(*w)++] = OP_NUM_LIT;
        out->code[(*w)++] = (int16_t)*k;
        if (n.constant) {
            nums[*k] = n.value;
        } else {
            nums[*k] = old_nums[n.num];
            map[n.num] = *k;
        }
        (*k)++;
        return;
    }
    emit_node(t, n.left, out, w, nums, k, old_nums, map);
    if (n.right >= 0) emit_node(t, n.right, out, w, nums, k, old_nums, map);
    out->code[(*w)++] = n.op;
}

}  // namespace

void expr_arith_fold(expr_arith* a, double* nums, const bool* fixed, int* map)
{
    arith_node t[EXPR_ARITH_CODE];
    int st[ARITH_STACK];
    int nt = 0, depth = 0, k = 0;
    for (int i = 0; i <= a->last; i++) {
        const int op = a->code[i];
        arith_node& n = t[nt];
        n.op = (int16_t)op;
        n.left = n.right = -1;
        n.num = -1;
        if (op == OP_NUM_LIT) {
            n.num = k;
            n.constant = !fixed[k];
            n.value = nums[k];
            k++;
            i++;
        } else if (op == OP_NEG) {
            n.left = st[--depth];
            n.constant = t[n.left].constant;
            if (n.constant) n.value = expr_arith_neg(t[n.left].value);
        } else {
            n.right = st[--depth];
            n.left = st[--depth];
            n.constant = t[n.left].constant && t[n.right].constant;
            if (n.constant) {
                const double x = t[n.left].value, y = t[n.right].value;
                n.value = op == OP_ADD   ? expr_arith_add(x, y)
                          : op == OP_SUB ? expr_arith_sub(x, y)
                          : op == OP_MUL ? expr_arith_mul(x, y)
                                         : expr_arith_div(x, y);
            }
        }
        st[depth++] = nt++;
    }
    double old[EXPR_ARITH_NUMS];
    std::memcpy(old, nums, sizeof(double) * (size_t)a->nnums);
    int w = 0, kept = 0;
    emit_node(t, st[0], a, &w, nums, &kept, old, map);
    a->last = w - 1;
    a->nnums = kept;
    arith_forms(a);
}

double expr_arith_code_value(const expr_arith* a, const double* nums)
{
    // Three numbers and two operators (`t' * 2 + 1, (`t' - 5) / 1) without
    // the walk: the same operations on the same values.
    if (a->op1) {
        if (a->op1_right) return arith_op(a->op2, nums[0], arith_op(a->op1, nums[1], nums[2]));
        return arith_op(a->op2, arith_op(a->op1, nums[0], nums[1]), nums[2]);
    }
    return arith_value(a->code, a->last, nums);
}
