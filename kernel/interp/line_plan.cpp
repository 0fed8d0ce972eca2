// The short roads of a running program's lines met again.
//
// A loop body runs its lines again on every pass, and each time a line is
// expanded, its command word read and looked up in the command table, and
// the command reads its arguments, although the line's text is the same.
// The plan of a line keeps what depends only on that text (and on the
// version and the settings that command lookup reads), under the text
// itself, so another line, or the same line edited, has a plan of its own.
//
// A line without references (no `$`, backquote or backslash) is what its
// expansion would leave. Its plan is the state that reading its command
// word left the first time and the row of the command table that took the
// word (none for a word that names a program): the line is dispatched to
// that row, or to the program, without expanding it or reading the word
// again. A line whose references all follow its command word is expanded
// on every pass, but expansion leaves the text before the first reference
// as it was, and with it the word's reading: the expanded line is
// dispatched the same way. When those references are all plain local
// references (`name', with no `$` or backslash in the line), the plan
// expands them itself: each value that holds no `$`, backquote or
// backslash is what expansion would put in its place and leave there.
//
// A line such as
//
//     local s = `s' + 1
//
// whose expression is arithmetic on numbers and plain local references has
// a plan of its own: the stored name of the local it defines, the places of
// its references, and the code of its expression compiled with a number in
// place of each reference. On a pass the references' values are looked up
// as expansion looks them up (a value that is still the whole number's
// digits the plan stored last is that number, not read again). When each
// is one number as an expression reads a number, the expanded line would be the plan's expression with
// those numbers (the neighbours of each reference are blanks, operators or
// parentheses, so a number cannot run into the text around it), and its
// value is worked out from them as the byte-code machine would. The line
// then leaves behind what the general road leaves: its expanded text in the
// line buffer, the command counted and the per-command state reset, a poll
// of the front end, the value's "%18.0g" text in the local. Any other value
// (an empty local, a string, a missing value, a negative number, whose sign
// would change the shape of the expression) sends the line down the general
// road before anything is done, and so do trace and versions below 8.
//
// A line without references such as
//
//     scalar s = s + 1
//
// whose expression is arithmetic on numbers and names has a plan too: the
// code of its expression compiled with a number in place of each name. On
// a pass, after the dispatch's first steps, each name must still be what
// the expression would read as a numeric scalar (no variable of the data
// takes or abbreviates it, no matrix or system name has it); the scalars
// found are kept while the named-object store's serial stands, and only the
// variables and each scalar's kind of value are looked at again. The value
// is worked out as the expression's kept code would work it out and stored
// into the scalar, kept the same way. A name that is no longer such a
// scalar sends the line on to the command itself, which reads it afresh.
#include "kernel/interp/line_plan.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "kernel/base/digit_words.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/base/short_copy.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/data/col_copy.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/interp/cmdtable.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/control_flow_int.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/dispatch_begin.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/exec_pass.h"
#include "kernel/interp/pass_steps.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/system/commands.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

enum {
    PLAN_SETS = 32,       // sets of plans, chosen by a line's hash
    PLAN_WAYS = 2,        // plans of each set
    PLAN_TEXT_MAX = 200,  // longest line that is given a plan
    PLAN_REFS = 8,        // most references of a planned line
    VALUE_TEXT = 64       // room for a number's macro text
};

// What a line's plan does.
enum plan_kind : uint8_t {
    PLAN_NONE,     // nothing: the line takes the general road
    PLAN_PENDING,  // a line without references, until its command word is read
    PLAN_PLAIN,    // a line without references, dispatched to its row
    PLAN_PENDING_WORD,  // a line whose references follow its command word, until it is read
    PLAN_WORD,     // the same, expanded and then dispatched to its row
    PLAN_LOCAL,    // `local name = exp` of arithmetic, worked out directly
    PLAN_SCALAR    // `scalar name = exp` of arithmetic on scalars, worked out directly
};

// A reference `name' of a planned line.
struct plan_ref {
    char stored[MACRO_NAME_MAX + 2];  // the local's stored name
    int len;                          // its length
    int at;                           // offset of its backquote in the line
    int width;                        // its length in the line, quotes included
    int num;                          // index of its number among the expression's
    macro_local_memo memo;            // where it was found last
};

struct line_plan {
    char text[PLAN_TEXT_MAX + 1];     // the line as read; empty: the slot is unused
    int len;                          // its length
    uint64_t hash;                    // its hash (text_hash)
    uint64_t generation;              // which making of the slot's plan it is
    int version;                      // version in force when it was planned
    plan_kind kind;
    // PLAN_PLAIN and PLAN_WORD: the command word's reading and its row.
    int first_ref;                    // offset of the first reference (len: none)
    uint8_t regress;                  // the regress setting when the row was found
    const cmd_row* row;               // the row that took the word
    char word[CMD_WORD_MAX + 1];      // the word, as command word and token
    int word_len;                     // its length
    int tok_start;                    // offsets in the line of the tokenizer's
    int tok_pos;                      // token start and position after the word
    bool direct;                      // PLAN_WORD: its references are plain, expanded here
    int copy_mode;                    // a direct `local' (1) or `c_local' (7) copy; 0: none
    int rest_at;                      // where the copied text starts in the line
    bool copy_ref;                    // that text is one reference, to the line's end
    // PLAN_LOCAL (and the plain references of a direct PLAN_WORD)
    char target[MACRO_NAME_MAX + 2];  // stored name of the local it defines
    macro_local_memo target_memo;     // where PLAN_LOCAL stored it last
    int nrefs;                        // its references, in text order
    plan_ref ref[PLAN_REFS];
    expr_arith arith;                 // its expression's code
    double nums[EXPR_ARITH_NUMS];     // the expression's numbers (a reference's or a
                                      // name's: its value when it was last read)
    // PLAN_LOCAL: the text it stored last when that was a whole number's
    // digits, and that number, so that a reference whose value is still that
    // text (`local s = `s' + 1` on the next pass) is not read digit by digit.
    char written[16];
    int written_len;                  // its length; 0: none kept
    double written_num;
    // PLAN_LOCAL of one reference: the line as expanded with the text kept
    // in written in place of its reference, which is what the next pass
    // writes while the local still holds that text.
    char expanded[PLAN_TEXT_MAX + 24];
    int expanded_len;                 // its length; 0: none kept
    // PLAN_SCALAR: the scalar it defines and the one it stored into last,
    // with the named-object store's serial when the scalars were found
    // (0: look them up again).
    char scalar_name[NOBJ_NAME_MAX + 1];
    void* scalar_obj;
    uint64_t scalar_serial;
    const void* scalar_ref[PLAN_REFS];  // the scalar each name found
};

line_plan g_plans[PLAN_SETS][PLAN_WAYS];
uint8_t g_older[PLAN_SETS];      // the way of each set used less recently
// The plan last found for a line read at each program line index (modulo
// the table's size): a loop body's lines are found again there at once.
enum { HINTS = 64 };
line_plan* g_hint[HINTS];
line_plan* g_pending = nullptr;  // the plan waiting for its line's command word
// A block's line bound to the index a read started from (modulo the table's
// size): the program record it was read from, the program store's
// generation then (while it stands the record's lines are the same), the
// index of the line itself and its plan, with the plan's generation (while
// it stands the plan is of that line's text).
struct bound_line {
    const void* rec;           // null: unused
    uint64_t store_generation;
    int32_t from;              // where the read started
    int32_t next;              // the line index after the line
    line_plan* plan;
    uint64_t plan_generation;
};
bound_line g_bound[HINTS];
// The line just read, noted by line_plan_note_read for the next line_plan_run.
bound_line g_read;
// The plan of the line line_plan_read_bound put in the buffer.
line_plan* g_bound_plan;
// A `local name = exp` line put in place by its index is written into the
// buffer expanded by its plan; its text as read goes there only when
// something else is to read it (put_bound_text).
const line_plan* g_unwritten;
bool g_plans_off;                // no line runs by a plan (line_plan_startup)
uint64_t g_generation;           // plans made so far
// The PLAN_WORD plan of the line being expanded, its generation and the
// command count then.
const line_plan* g_word_plan;
uint64_t g_word_generation;
int32_t g_word_count;

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A character that keeps a number beside it a number of its own.
bool separates(char c)
{
    return c == '\0' || c == ' ' || c == '+' || c == '-' || c == '*' || c == '/' || c == '(' ||
           c == ')';
}

// The stored name of the local named by the nlen characters at name into
// p->target, found without a message: false when the command would refuse
// the name (it is refused there, with its message).
bool quiet_local_name(line_plan* p, const char* name, size_t nlen)
{
    char word[MACRO_NAME_MAX + 1];
    memcpy(word, name, nlen);
    word[nlen] = '\0';
    const uint8_t saved = out_threshold, saved_class = out_msg_class;
    out_threshold = 0xff;
    const int bad = local_macro_name(p->target, word);
    out_threshold = saved;
    out_msg_class = saved_class;
    return bad == 0;
}

// Reads the reference `name' whose backquote is at c in line into p's next
// reference slot (p->nrefs is left to the caller): the length of the name,
// or 0 when c starts no plain reference or p has no slot left.
int read_ref(line_plan* p, const char* line, const char* c)
{
    const char* n = c + 1;
    int k = 0;
    while (is_name_char(n[k])) k++;
    if (k == 0 || k > MACRO_NAME_MAX - 2 || n[k] != '\'' || p->nrefs == PLAN_REFS) return 0;
    plan_ref& r = p->ref[p->nrefs];
    r.stored[0] = '_';
    memcpy(r.stored + 1, n, (size_t)k);
    r.stored[k + 1] = '\0';
    r.len = k + 1;
    r.at = (int)(c - line);
    r.width = k + 2;
    r.memo.obj = nullptr;
    return k;
}

// Compiles the expression text probe (a 1 in place of each reference, at
// the offsets probe_at) and ties each reference to the number it stands in
// for; false when the text does not compile or a reference has no number.
bool compile_probe(line_plan* p, const char* probe, const int* probe_at)
{
    int16_t num_at[EXPR_ARITH_NUMS];
    if (!expr_arith_compile(probe, &p->arith, p->nums, num_at)) return false;
    bool fixed[EXPR_ARITH_NUMS] = {};
    for (int i = 0; i < p->nrefs; i++) {
        int j = 0;
        while (j < p->arith.nnums && num_at[j] != probe_at[i]) j++;
        if (j == p->arith.nnums) return false;
        p->ref[i].num = j;
        fixed[j] = true;
    }
    // The parts of the expression made of the line's own numbers alone are
    // worked out once (`t' + 2 * 3 as `t' + 6).
    int map[EXPR_ARITH_NUMS];
    expr_arith_fold(&p->arith, p->nums, fixed, map);
    for (int i = 0; i < p->nrefs; i++) p->ref[i].num = map[p->ref[i].num];
    return true;
}

// Works out the plan of a `local name = exp` line into p: PLAN_LOCAL, or
// PLAN_NONE when it has none.
void make_local_plan(line_plan* p, const char* line)
{
    p->kind = PLAN_NONE;
    p->nrefs = 0;
    p->target_memo.obj = nullptr;
    p->written_len = 0;
    p->expanded_len = 0;
    if (kern_version < VERSION_MODERN) return;
    const char* s = line;
    while (*s == ' ') s++;
    if (strncmp(s, "local ", 6) != 0) return;
    s += 6;
    while (*s == ' ') s++;
    const char* name = s;
    while (is_name_char(*s)) s++;
    const size_t nlen = (size_t)(s - name);
    if (nlen == 0 || nlen > MACRO_NAME_MAX) return;
    while (*s == ' ') s++;
    if (*s != '=') return;
    if (!quiet_local_name(p, name, nlen)) return;

    // The expression with a 1 in place of each reference.
    const char* exp = s + 1;
    char probe[PLAN_TEXT_MAX + 1];
    int probe_at[PLAN_REFS];
    int q = 0;
    for (const char* c = exp; *c;) {
        if (*c == '"' || *c == '$' || *c == '\\' || *c == '\'') return;
        if (*c != '`') {
            probe[q++] = *c++;
            continue;
        }
        const int k = read_ref(p, line, c);
        if (k == 0 || !separates(c == exp ? '\0' : c[-1]) || !separates(c[k + 2])) return;
        probe_at[p->nrefs++] = q;
        probe[q++] = '1';
        c += k + 2;
    }
    probe[q] = '\0';
    if (!compile_probe(p, probe, probe_at)) return;
    p->kind = PLAN_LOCAL;
}

// The plain local references `name' of line from its first reference on
// into p->ref; false when the line holds anything else that expansion would
// change (a `$`, a backslash, another form of backquote).
bool find_plain_refs(line_plan* p, const char* line)
{
    p->nrefs = 0;
    for (const char* c = line + p->first_ref; *c; c++) {
        if (*c == '$' || *c == '\\') return false;
        if (*c != '`') continue;
        const int k = read_ref(p, line, c);
        if (k == 0) return false;
        p->nrefs++;
        c += k + 1;
    }
    return true;
}

// Works out the plan of line (len bytes) into p.
void make_plan(line_plan* p, const char* line, int len)
{
    memcpy(p->text, line, (size_t)len + 1);
    p->len = len;
    p->version = kern_version;
    p->regress = g_set.regress;
    p->row = nullptr;
    p->generation = ++g_generation;
    int at = 0;
    while (line[at] && line[at] != '$' && line[at] != '`' && line[at] != '\\') at++;
    p->first_ref = at;
    p->kind = PLAN_NONE;
    p->direct = false;
    p->copy_mode = 0;
    p->copy_ref = false;
    if (kern_version < VERSION_MODERN) return;
    if (at == len) {
        p->kind = PLAN_PENDING;
        g_pending = p;
        return;
    }
    make_local_plan(p, line);
    if (p->kind == PLAN_NONE) {
        // Expansion leaves the text before the first reference as it is, and
        // with it the reading of a command word that ends there.
        p->kind = PLAN_PENDING_WORD;
        p->direct = find_plain_refs(p, line);
        g_pending = p;
    }
}

// Whether the first n bytes (n >= 1) of a and b agree, eight at a time
// (the last eight read again over the ones before, when n is not a
// multiple of 8).
inline bool same_text(const char* a, const char* b, int n)
{
    if (n >= 8) return short_same_words(a, b, (size_t)n);
    for (int i = 0; i < n; i++)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether the first n bytes (sizeof(W) <= n <= 2 sizeof(W)) of a and b
// agree, read as two overlapping words.
template <typename W>
inline bool same_words(const char* a, const char* b, int n)
{
    W x0, y0, x1, y1;
    memcpy(&x0, a, sizeof x0);
    memcpy(&y0, b, sizeof y0);
    memcpy(&x1, a + n - sizeof x1, sizeof x1);
    memcpy(&y1, b + n - sizeof y1, sizeof y1);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
}

// Whether the first n bytes (1 <= n <= 16) of a and b agree.
inline bool same_short(const char* a, const char* b, int n)
{
    if (n >= 8) return same_words<uint64_t>(a, b, n);
    if (n >= 4) return same_words<uint32_t>(a, b, n);
    for (int i = 0; i < n; i++)
        if (a[i] != b[i]) return false;
    return true;
}

// The hash and the length of the text at line, read eight bytes at a time
// (the line buffer holds more than PLAN_TEXT_MAX + 8 bytes); false when the
// text is longer than PLAN_TEXT_MAX. The hash mixes the length with the
// first and the last eight bytes: it only chooses where the plan is kept,
// and the whole text is compared there.
inline bool text_hash(const char* line, uint64_t* hash, int* len)
{
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t first;
    memcpy(&first, line, 8);
    for (int at = 0; at <= PLAN_TEXT_MAX; at += 8) {
        uint64_t w;
        memcpy(&w, line + at, 8);
        const uint64_t zero = (w - ones) & ~w & highs;
        if (!zero) continue;
        // The bytes after the end are not the text's.
        const int end = __builtin_ctzll(zero) / 8;
        const uint64_t keep = end ? ~0ull >> (64 - 8 * end) : 0;
        *len = at + end;
        if (at == 0) first &= keep;
        uint64_t h = (first ^ (w & keep) * 0x9e3779b97f4a7c15ull) + (uint64_t)*len;
        h *= 0xff51afd7ed558ccdull;
        *hash = h ^ (h >> 32);
        return *len <= PLAN_TEXT_MAX;
    }
    return false;
}

// The plan kept for the line in the buffer, made when there is none; null
// for a line too long to be given one.
line_plan* find_plan(const char* line)
{
    uint64_t hash;
    int len;
    if (!text_hash(line, &hash, &len)) return nullptr;
    const int set = (int)(hash % PLAN_SETS);
    for (int way = 0; way < PLAN_WAYS; way++) {
        line_plan& p = g_plans[set][way];
        if (p.hash != hash || p.len != len || !p.text[0] || !same_text(p.text, line, len + 1))
            continue;
        g_older[set] = (uint8_t)(1 - way);
        if (p.version != kern_version || p.regress != g_set.regress) make_plan(&p, line, len);
        return &p;
    }
    const int way = g_older[set];
    g_older[set] = (uint8_t)(1 - way);
    line_plan* p = &g_plans[set][way];
    make_plan(p, line, len);
    p->hash = hash;
    return p;
}

// The same, tried first where the line read at the same program line index
// found its plan last time.
line_plan* plan_of_line(const char* line)
{
    line_plan*& hint = g_hint[(unsigned)g_frame.line_index % HINTS];
    if (hint && same_text(hint->text, line, hint->len + 1)) {
        line_plan& p = *hint;
        if (p.version != kern_version || p.regress != g_set.regress) make_plan(&p, line, p.len);
        return &p;
    }
    hint = find_plan(line);
    return hint;
}

// The state that expanding a line leaves in the expander.
void as_expanded()
{
    g_macro.old_form = kern_version < 320 ? 1 : 0;
    g_macro.depth = 0;
    g_macro.skip = 0;
}

// Copies a planned line's n bytes (with its NUL) into the line buffer:
// lines are short, and up to 32 bytes two overlapping copies of fixed size
// need no call.
inline void copy_line(char* dest, const char* src, size_t n)
{
    if (n <= 16) {
        short_copy(dest, src, n);
    } else if (n <= 32) {
        char a[16], b[16];
        memcpy(a, src, 16);
        memcpy(b, src + n - 16, 16);
        memcpy(dest, a, 16);
        memcpy(dest + n - 16, b, 16);
    } else {
        memcpy(dest, src, n);
    }
}

// Puts the text of the line line_plan_read_bound left unwritten in the
// buffer, with the tokenizer at its start, as reading it would have.
void put_bound_text()
{
    const line_plan* p = g_unwritten;
    if (!p) return;
    g_unwritten = nullptr;
    copy_line(kern_line_buf, p->text, (size_t)p->len + 1);
    kern_point_tok_at_line();
}

// Runs a line without references by its plan.
[[gnu::noinline, gnu::hot]] int run_plain(const line_plan* p)
{
    as_expanded();
    g_tok.start = kern_line_buf + p->tok_start;
    g_tok.pos = kern_line_buf + p->tok_pos;
    g_tok.pushed = 0;
    g_tok.served = 0;
    // The whole word buffer, its end and what follows it: a copy of fixed
    // size needs no call.
    memcpy(g_tok.token, p->word, sizeof p->word);
    memcpy(cmd_word, p->word, sizeof p->word);
    cmd_word_cut = '\0';
    // A word that no row took when the plan was made (its version and
    // settings still in force) names a program.
    return p->row ? cmd_dispatch_row(p->row) : cmd_dispatch_no_row();
}

// Runs the line of p by its plan's word (run_plain). A program's call whose
// frame ran only lines whose plans set macros, and had nothing else to put
// back (prog_call_macros_only), with no program or plan made meanwhile (an
// ado-file loaded for the word), changed no data, program, plan or setting:
// it answers as a line whose plan only set a macro, as the program's own
// lines did. The program's end moved the data's epoch on, as every
// program's end does, so a column copy taken before goes now, as after any
// command.
[[gnu::always_inline]] inline int run_word(const line_plan* p, int* rc)
{
    if (p->row) {
        *rc = run_plain(p);
        return LINE_PLAN_RAN;
    }
    const uint64_t plans = g_generation;
    const uint64_t programs = prog_store_generation();
    prog_call_macros_only = false;
    *rc = run_plain(p);
    if (*rc || !prog_call_macros_only || plans != g_generation || programs != prog_store_generation())
        return LINE_PLAN_RAN;
    ds_col_copy_settle();
    return LINE_PLAN_RAN_MACRO;
}

// Writes the line of p into the line buffer as expansion leaves it, with
// value[i] (width[i] bytes) in place of its reference i, and leaves the
// expander's state as expanding it would.
template <bool one = false>
[[gnu::always_inline]] inline void write_expanded(const line_plan* p, const char* const* value,
                                                const int* width)
{
    char* out = kern_line_buf;
    int from = 0;
    const int nrefs = one ? 1 : p->nrefs;
    for (int i = 0; i < nrefs; i++) {
        const plan_ref& r = p->ref[i];
        short_copy(out, p->text + from, (size_t)(r.at - from));
        out += r.at - from;
        short_copy(out, value[i], (size_t)width[i]);
        out += width[i];
        from = r.at + r.width;
    }
    short_copy(out, p->text + from, (size_t)(p->len - from) + 1);
    as_expanded();
}

// Whether result, the value a `local name = exp` line stores, is one more
// than the whole number the plan stored last (a counter): then p->written
// becomes that number's digits with one added, as formatting the value
// (macro_value_text_n) would write them, and p->written_len their length.
[[gnu::always_inline]] inline bool count_written(line_plan* p, double result)
{
    const int n = p->written_len;
    if (n <= 0 || result != p->written_num + 1) return false;
    // The evaluator's state and its check of the value, as formatting leaves them.
    const double x = expr_text_result_state(result);
    if (!(x == result && x < 1e9)) return false;
    char* text = p->written;
    if (digits_add_one(text, n)) return true;
    int i = n - 1;
    while (i >= 0 && text[i] == '9') text[i--] = '0';
    if (i >= 0) {
        text[i]++;
        return true;
    }
    // All nines: a digit more.
    memmove(text + 1, text, (size_t)n + 1);
    text[0] = '1';
    p->written_len = n + 1;
    return true;
}

// Keeps the line of a PLAN_LOCAL plan of one reference expanded with the
// text just kept in written; had: the length of the text kept before, which
// its kept line holds (0: none). A counter's text of the same length only
// has its digits put in place.
[[gnu::noinline]] void keep_expanded_anew(line_plan* p);
[[gnu::always_inline]] inline void keep_expanded(line_plan* p, int had)
{
    const int n = p->written_len;
    if (p->nrefs == 1 && had == n) {
        short_copy(p->expanded + p->ref[0].at, p->written, (size_t)n);
        return;
    }
    keep_expanded_anew(p);
}

// keep_expanded of a line whose kept text is not of the length kept before.
void keep_expanded_anew(line_plan* p)
{
    const int n = p->written_len;
    if (p->nrefs != 1) {
        p->expanded_len = 0;
        return;
    }
    const plan_ref& r = p->ref[0];
    const int len = p->len - r.width + n;
    if (len + 1 > (int)sizeof p->expanded) {
        p->expanded_len = 0;
        return;
    }
    memcpy(p->expanded, p->text, (size_t)r.at);
    memcpy(p->expanded + r.at, p->written, (size_t)n);
    memcpy(p->expanded + r.at + n, p->text + r.at + r.width, (size_t)(p->len - r.at - r.width) + 1);
    p->expanded_len = len;
}

// A clean pass's `local name = exp` line of one reference whose value was
// the text its plan stored last, run while nothing but the pass's own lines
// reads the line buffer (line_plan_clean_passes): its expanded text, the
// command word and the tokenizer as its command left them are put in place
// only when something may read them (put_line). What they need: the plan,
// the reference's value then (the plan's kept text, its 16 bytes whole), its
// length and the line's.
struct line_left {
    const line_plan* p;  // null: nothing left
    char value[16];
    int n;
    int total;
};
line_left g_left;

// Puts the line left by a pass's line in place, as its plan would have
// written it.
[[gnu::noinline]] void put_left()
{
    const line_plan* p = g_left.p;
    g_left.p = nullptr;
    const char* value[1] = {g_left.value};
    const int width[1] = {g_left.n};
    write_expanded<true>(p, value, width);
    memcpy(cmd_word, "local", 6);
    cmd_word_cut = '\0';
    tok_begin(&g_tok, kern_line_buf + g_left.total);
}

inline void put_line()
{
    if (g_left.p) [[unlikely]] put_left();
}

// Before a line leaves its plan: the loop local's text and the line left
// by the line before in place.
void before_general()
{
    put_line();
    ctl_loop_local_in_place();
}

// What a local line's plan gives when the line takes the general road:
// the line as read put in place.
[[gnu::noinline]] int local_general()
{
    before_general();
    put_bound_text();
    return LINE_PLAN_GENERAL;
}

// Runs a `local name = exp` line by its plan (LINE_PLAN_RAN_MACRO); when a
// reference's value is not one number, nothing is done but putting the line
// as read in place for the general road (LINE_PLAN_GENERAL). The same steps for a line of
// one reference (one true) and of any other number: the first is most
// lines' form, and its code keeps fewer things at hand. With leave (a line
// of one reference in a clean pass, line_plan_clean_passes), a line whose
// value is the text the plan stored last leaves its expanded text, the
// command word and the tokenizer to be put in place by put_line.
template <bool one, bool nothing_to_pump = false, bool leave = false>
[[gnu::always_inline]] inline int local_steps(line_plan* p, int* rc)
{
    // The references' values, each one number, go into the plan's own
    // numbers in their places among the expression's (nothing else reads
    // those places).
    double* nums = p->nums;
    const char* value[PLAN_REFS];
    int width[PLAN_REFS];
    int total = p->len;
    // The one reference's value is the text this plan stored last.
    bool as_kept = false;
    const int nrefs = one ? 1 : p->nrefs;
    for (int i = 0; i < nrefs; i++) {
        plan_ref& r = p->ref[i];
        const char* v = macro_local_value_kept(r.stored, r.len, &r.memo);
        // A value inside the line buffer would be overwritten by the line.
        if (!v || (v >= kern_line_buf && v < kern_line_buf + kern_line_len)) return local_general();
        // The text this plan stored last is the number it came from.
        int n = p->written_len;
        if (n && nobj_head((void*)v)->capacity > n && same_short(v, p->written, n + 1)) {
            as_kept = one;
            nums[r.num] = p->written_num;
            value[i] = v;
            width[i] = n;
            total += n - r.width;
            continue;
        }
        // Up to 15 digits are the number they spell, as the expression
        // reads them; other numbers are read by its own rule.
        unsigned long long whole = 0;
        n = 0;
        for (unsigned d; n <= 15 && (d = (unsigned char)v[n] - '0') < 10; n++) whole = whole * 10 + d;
        if (v[n] == '\0' && n > 0 && n <= 15) {
            nums[r.num] = (double)whole;
        } else {
            if (!expr_number_token(v, &nums[r.num])) return local_general();
            n = (int)strlen(v);
        }
        value[i] = v;
        width[i] = n;
        total += width[i] - r.width;
    }
    if (total >= kern_line_len) return local_general();
    const double result = expr_arith_value(&p->arith, nums);

    // The line left to put_line keeps no expanded line: a pass that writes
    // it next writes it anew.
    const bool left = leave && as_kept;
    if (left) {
        g_left.p = p;
        memcpy(g_left.value, p->written, sizeof g_left.value);
        g_left.n = width[0];
        g_left.total = total;
    } else {
        // What a line left before is all written again here.
        if constexpr (leave) g_left.p = nullptr;
        if (as_kept && p->expanded_len == total) {
            copy_line(kern_line_buf, p->expanded, (size_t)total + 1);
            as_expanded();
        } else {
            write_expanded<one>(p, value, width);
        }
        memcpy(cmd_word, "local", 6);
        cmd_word_cut = '\0';
        // The command reads its line to the end.
        tok_begin(&g_tok, kern_line_buf + total);
    }
    g_unwritten = nullptr;
    *rc = 0;
    if (!cmd_dispatch_begin<nothing_to_pump>()) return LINE_PLAN_RAN_MACRO;

    // The length of the text the kept line holds (0: none; a line left to
    // put_line keeps none).
    const int had = !left && p->expanded_len ? p->written_len : 0;
    // A counter's next text is made where the plan keeps its last one.
    if (count_written(p, result)) {
        *rc = macro_set_local_kept(p->target, p->written, p->written_len, &p->target_memo);
        if (*rc) {
            p->written_len = 0;
            p->expanded_len = 0;
            return LINE_PLAN_RAN_MACRO;
        }
        p->written_num = result;
        if (left) p->expanded_len = 0;
        else keep_expanded(p, had);
        return LINE_PLAN_RAN_MACRO;
    }
    char text[VALUE_TEXT];
    const int n = macro_value_text_n(result, text, VALUE_TEXT);
    *rc = macro_set_local_kept(p->target, text, n, &p->target_memo);
    // A whole number from 0 below 10^9 is written as its digits, which read
    // back as that number (a counter's next value is one).
    p->written_len = 0;
    if (*rc == 0 && result >= 0 && result < 1e9 && result == (double)(long)result &&
        text[0] >= '0' && text[0] <= '9' && n > 0 && n < (int)sizeof p->written) {
        short_copy(p->written, text, (size_t)n + 1);
        p->written_len = n;
        p->written_num = result;
        if (left) p->expanded_len = 0;
        else keep_expanded(p, had);
    } else {
        p->expanded_len = 0;
    }
    return LINE_PLAN_RAN_MACRO;
}

template <bool one>
[[gnu::noinline, gnu::hot, gnu::aligned(64)]] int run_local(line_plan* p, int* rc)
{
    return local_steps<one>(p, rc);
}

// The end of a value, or a character that expansion would go on from.
constexpr std::array<bool, 256> expansion_stops()
{
    std::array<bool, 256> t{};
    t[0] = t['$'] = t['`'] = t['\\'] = true;
    return t;
}
constexpr std::array<bool, 256> EXPANSION_STOPS = expansion_stops();
inline bool stops_expansion(unsigned char c)
{
    return EXPANSION_STOPS[c];
}

// The length of the line expand_direct wrote last.
int g_expanded_len;

// Expands a direct PLAN_WORD line as expansion would: false, with nothing
// done but looking the references up, when a value would be expanded
// further, cut, or not fit where expansion puts it. The same steps for a
// line of one reference (one true) and of any number: the first is most
// lines' form, and its code keeps fewer things at hand.
template <bool one>
[[gnu::noinline, gnu::hot, gnu::aligned(64)]] bool expand_direct(line_plan* p)
{
    enum { N = one ? 1 : PLAN_REFS };
    const char* value[N];
    int width[N];
    int total = p->len;
    const int room = (g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit()) - 1;
    // Expansion moves the line's rest through a work block it must be able to have.
    if (!g_scratch.base || g_scratch.end - g_scratch.top < g_scratch.block) return false;
    const int nrefs = one ? 1 : p->nrefs;
    for (int i = 0; i < nrefs; i++) {
        plan_ref& r = p->ref[i];
        const char* v = macro_local_value_kept(r.stored, r.len, &r.memo);
        if (!v) v = "";
        // A value inside the line buffer would be overwritten by the line.
        if (v >= kern_line_buf && v < kern_line_buf + kern_line_len) return false;
        const char* e = v;
        while (!stops_expansion((unsigned char)*e)) e++;
        if (*e) return false;
        const int n = (int)(e - v);
        if (n > room) return false;
        value[i] = v;
        width[i] = n;
        // The line as each replacement leaves it must fit.
        total += n - r.width;
        if (total >= kern_line_len || total + 1 > g_scratch.block) return false;
    }
    write_expanded<one>(p, value, width);
    tok_begin(&g_tok, kern_line_buf);
    g_expanded_len = total;
    return true;
}

// Runs an expanded direct copy line, `local name text' or `c_local name
// text', as the command would: the text without the blanks around it goes
// into the local. False, with nothing done, for any other form the expanded
// text takes (empty, quoted, an expression, too long): the command reads it.
[[gnu::noinline]] bool run_copy(line_plan* p, int* rc)
{
    const char* s = kern_line_buf + p->rest_at;
    while (*s == ' ') s++;
    if (*s == '\0' || *s == '"' || *s == '=' || *s == ':' || (*s == '`' && s[1] == '"'))
        return false;
    // The line as expand_direct just wrote it.
    const char* end = kern_line_buf + g_expanded_len;
    const char* e = end;
    while (e > s && e[-1] == ' ') e--;
    const int len = (int)(e - s);
    if (len > (g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit()) - 1) return false;
    memcpy(cmd_word, p->word, sizeof p->word);
    cmd_word_cut = '\0';
    // The command reads its line to the end.
    tok_begin(&g_tok, end);
    *rc = 0;
    if (!cmd_dispatch_begin()) return true;
    // The value ends where the line does, or is copied to a block that ends it.
    char* mark = nullptr;
    if (e != end) {
        mark = mem_scratch_mark();
        char* block = mem_scratch_take();
        if (!block) {
            *rc = SCRATCH_NO_BLOCK;
            return true;
        }
        memcpy(block, s, (size_t)len);
        block[len] = '\0';
        s = block;
    }
    *rc = p->copy_mode == 7 ? macro_set_caller_kept(p->target, s, len, &p->target_memo)
                            : macro_set_n(p->target, s, len);
    if (mark) mem_scratch_release(mark);
    return true;
}

// A direct copy line whose text is one reference that ends the line
// (`c_local s `1'`, a program's line called again and again): expanded and
// copied in one step, the same steps expand_direct<true> and run_copy take
// one after the other. A value they would not take as it is (blanks around
// it, empty, quoted, an expression) goes on by run_copy, which takes each
// such form, once the line is written.
[[gnu::noinline, gnu::hot, gnu::aligned(64)]] int run_copy_ref(line_plan* p, int* rc)
{
    plan_ref& r = p->ref[0];
    const char* v = nullptr;
    int n = 0;
    const int room = (g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit()) - 1;
    // Expansion moves the line's rest through a work block it must be able to have.
    if (g_scratch.base && g_scratch.end - g_scratch.top >= g_scratch.block) {
        v = macro_local_value_kept(r.stored, r.len, &r.memo);
        if (!v) v = "";
        // A value inside the line buffer would be overwritten by the line.
        if (v >= kern_line_buf && v < kern_line_buf + kern_line_len) {
            v = nullptr;
        } else {
            const char* e = v;
            while (!stops_expansion((unsigned char)*e)) e++;
            n = (int)(e - v);
            if (*e || n > room) v = nullptr;
        }
    }
    const int total = r.at + n;
    if (!v || total >= kern_line_len || total + 1 > g_scratch.block) {
        // Expansion reads the line as read.
        put_bound_text();
        g_word_plan = p;
        g_word_generation = p->generation;
        g_word_count = cmd_counter;
        return LINE_PLAN_WORD;
    }
    g_unwritten = nullptr;
    char* const line = kern_line_buf;
    short_copy(line, p->text, (size_t)r.at);
    short_copy(line + r.at, v, (size_t)n);
    line[total] = '\0';
    as_expanded();
    g_expanded_len = total;
    const char c = v[0];
    if (n == 0 || c == ' ' || c == '"' || c == '=' || c == ':' || v[n - 1] == ' ') {
        tok_begin(&g_tok, line);
        if (run_copy(p, rc)) return LINE_PLAN_RAN_MACRO;
        *rc = run_plain(p);
        return LINE_PLAN_RAN;
    }
    memcpy(cmd_word, p->word, sizeof p->word);
    cmd_word_cut = '\0';
    // The command reads its line to the end.
    tok_begin(&g_tok, line + total);
    *rc = 0;
    if (!cmd_dispatch_begin()) return LINE_PLAN_RAN_MACRO;
    *rc = p->copy_mode == 7 ? macro_set_caller_kept(p->target, line + r.at, n, &p->target_memo)
                            : macro_set_n(p->target, line + r.at, n);
    return LINE_PLAN_RAN_MACRO;
}

// The copy form of a direct line whose word was read for row: `local' or
// `c_local', a name that the command accepts and a blank, then the text
// with the references. Sets p->copy_mode, p->target and p->rest_at.
void find_copy_form(line_plan* p, const cmd_row* row)
{
    p->copy_mode = 0;
    p->copy_ref = false;
    if (!row || row->handler != cmd_local || (row->arg != 1 && row->arg != 7)) return;
    const char* line = p->text;
    int at = p->tok_pos;
    if (line[at] != ' ') return;
    while (line[at] == ' ') at++;
    const int name_at = at;
    while (is_name_char(line[at])) at++;
    const int nlen = at - name_at;
    if (nlen == 0 || nlen > MACRO_NAME_MAX || line[at] != ' ' || at >= p->first_ref) return;
    while (line[at] == ' ') at++;
    if (!quiet_local_name(p, line + name_at, nlen)) return;
    p->rest_at = at;
    p->copy_mode = row->arg;
    const plan_ref& r = p->ref[0];
    p->copy_ref = p->nrefs == 1 && r.at == at && r.at + r.width == p->len;
}

// The PLAN_SCALAR form of a line without references whose word was read
// for the scalar command's row: `scalar name = exp`, blanks around the
// equals sign, a name the command accepts, and an expression of numbers,
// names, blanks, parentheses and + - * /, each name between blanks,
// operators or parentheses and not a function's. Sets p->kind to
// PLAN_SCALAR when the expression, with a number in place of each name,
// is arithmetic that expr_arith_compile takes.
void make_scalar_plan(line_plan* p)
{
    if (!p->row || p->row->handler != sys_cmd_scalar) return;
    const char* line = p->text;
    int at = p->tok_pos;
    if (line[at] != ' ') return;
    while (line[at] == ' ') at++;
    const int name_at = at;
    while (is_name_char(line[at])) at++;
    const int nlen = at - name_at;
    if (nlen == 0 || nlen > NOBJ_NAME_MAX || line[at] != ' ') return;
    while (line[at] == ' ') at++;
    if (line[at] != '=' || line[at + 1] != ' ') return;
    at++;
    while (line[at] == ' ') at++;
    if (!line[at]) return;
    char name[NOBJ_NAME_MAX + 1];
    memcpy(name, line + name_at, (size_t)nlen);
    name[nlen] = '\0';
    if (!name_valid(name) || name_is_reserved_name(name)) return;

    // The expression with a 1 in place of each name; numbers as they are.
    const char* exp = line + at;
    char probe[PLAN_TEXT_MAX + 1];
    int probe_at[PLAN_REFS];
    int q = 0;
    p->nrefs = 0;
    for (const char* c = exp; *c;) {
        const unsigned char u = (unsigned char)*c;
        if ((u >= '0' && u <= '9') || u == '.') {
            // A number: digits, a fraction, an exponent; it must not run
            // into what follows.
            const char* e = c;
            while (*e >= '0' && *e <= '9') e++;
            if (*e == '.') {
                e++;
                while (*e >= '0' && *e <= '9') e++;
            }
            if (*e == 'e' || *e == 'E') {
                e++;
                if (*e == '+' || *e == '-') e++;
                while (*e >= '0' && *e <= '9') e++;
            }
            if (!separates(*e)) return;
            while (c < e) probe[q++] = *c++;
            continue;
        }
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_') {
            const char* e = c;
            while (is_name_char(*e)) e++;
            const int k = (int)(e - c);
            const char* after = e;
            while (*after == ' ') after++;
            if (k > NOBJ_NAME_MAX || p->nrefs == PLAN_REFS || !separates(*e) || *after == '(' ||
                !separates(c == exp ? '\0' : c[-1]))
                return;
            plan_ref& r = p->ref[p->nrefs];
            memcpy(r.stored, c, (size_t)k);
            r.stored[k] = '\0';
            r.len = k;
            probe_at[p->nrefs++] = q;
            probe[q++] = '1';
            c = e;
            continue;
        }
        if (!separates(*c)) return;
        probe[q++] = *c++;
    }
    probe[q] = '\0';
    if (!compile_probe(p, probe, probe_at)) return;
    memcpy(p->scalar_name, name, (size_t)nlen + 1);
    p->scalar_obj = nullptr;
    p->scalar_serial = 0;
    p->kind = PLAN_SCALAR;
}

// The values of a PLAN_SCALAR line's names into nums, each as the
// expression reads it: false when one is not a numeric scalar there. The
// scalars found (and the one the line defines) are kept while the
// named-object store's serial stands.
[[gnu::always_inline]] inline bool scalar_operands(line_plan* p, double* nums)
{
    if (p->scalar_serial == nobj_serial()) {
        for (int i = 0; i < p->nrefs; i++) {
            const plan_ref& r = p->ref[i];
            if (!expr_kept_num_scalar(r.stored, (size_t)r.len, p->scalar_ref[i], &nums[r.num]))
                return false;
        }
        return true;
    }
    p->scalar_serial = 0;
    for (int i = 0; i < p->nrefs; i++) {
        plan_ref& r = p->ref[i];
        if (!expr_name_is_num_scalar(r.stored, &nums[r.num])) return false;
        p->scalar_ref[i] = nobj_find_quiet(r.stored, NK_SCALAR);
    }
    // Found as the store finds the scalar it sets.
    int word = 0;
    void* t = nobj_find(p->scalar_name, NK_SCALAR, &word);
    p->scalar_obj = t && word == 0 ? t : nullptr;
    p->scalar_serial = nobj_serial();
    return true;
}

// Runs a `scalar name = exp` line by its plan: the dispatch's first steps,
// then the command's own steps for a definition of a numeric value (the
// literal pools emptied, the tokenizer at the line's end, the result's
// check and the report of an operation not built), or the command itself
// when a name is no longer a numeric scalar. The line result to give.
template <bool nothing_to_pump = false>
[[gnu::always_inline]] inline int scalar_steps(line_plan* p, int* rc)
{
    as_expanded();
    g_tok.start = kern_line_buf + p->tok_start;
    g_tok.pos = kern_line_buf + p->tok_pos;
    g_tok.pushed = 0;
    g_tok.served = 0;
    memcpy(g_tok.token, p->word, sizeof p->word);
    memcpy(cmd_word, p->word, sizeof p->word);
    cmd_word_cut = '\0';
    *rc = 0;
    if (!cmd_dispatch_begin<nothing_to_pump>()) return LINE_PLAN_RAN;
    // The command reads its names after emptying the pools (which sets the
    // matrix namespace that a name's lookup sees).
    expr_reset_pools();
    // The names' values go into the plan's own numbers, in their places
    // among the expression's numbers (nothing else reads those places).
    if (!scalar_operands(p, p->nums)) {
        before_general();
        *rc = cmd_row_run(p->row);
        return LINE_PLAN_RAN;
    }
    const double value = expr_arith_value(&p->arith, p->nums);
    g_tok.pos = kern_line_buf + p->len;
    const double num = expr_result_state(value);
    *rc = expr_pending_check();
    if (*rc) return LINE_PLAN_RAN_MACRO;
    // The serial scalar_operands found or set stands: nothing since has
    // made or dropped an object.
    void* t = p->scalar_obj;
    if (t && nobj_head(t)->value == 0) {
        memcpy(t, &num, sizeof num);
        return LINE_PLAN_RAN_MACRO;
    }
    // Made, or made again as a number: found again on the next pass.
    p->scalar_serial = 0;
    *rc = res_scalar_set(p->scalar_name, num);
    return LINE_PLAN_RAN_MACRO;
}

// scalar_steps as a routine of its own, for the roads that run one line at
// a time (the clean passes' road reads the steps in line).
template <bool nothing_to_pump = false>
[[gnu::noinline, gnu::hot, gnu::aligned(64)]] int run_scalar(line_plan* p, int* rc)
{
    return scalar_steps<nothing_to_pump>(p, rc);
}

}  // namespace

void line_plan_startup()
{
    const char* off = plat_getenv("ORVEX_NO_LINE_PLANS");
    g_plans_off = off && *off;
}

void line_plan_note_read(int from, int read_at)
{
    g_bound_plan = nullptr;
    g_read.rec = g_plans_off ? nullptr : prog_reader_record();
    g_read.store_generation = prog_store_generation();
    g_read.from = from;
    g_read.next = read_at + 1;
}

[[gnu::hot, gnu::aligned(64)]] bool line_plan_read_bound(int from)
{
    const bound_line& b = g_bound[(unsigned)from % HINTS];
    const line_plan* p = b.plan;
    if (!b.rec || b.from != from || kern_line_len <= PLAN_TEXT_MAX + 8 ||
        b.rec != prog_reader_record() ||
        b.store_generation != prog_store_generation() || p->generation != b.plan_generation ||
        p->version != kern_version || p->regress != g_set.regress)
        return false;
    g_frame.line_index = b.next;
    g_read.rec = nullptr;
    g_bound_plan = b.plan;
    // A line its plan writes whole as it runs it is written only if
    // something else is to read it.
    if (p->kind == PLAN_LOCAL || (p->kind == PLAN_WORD && p->copy_ref)) {
        g_unwritten = p;
        return true;
    }
    copy_line(kern_line_buf, p->text, (size_t)p->len + 1);
    kern_point_tok_at_line();
    return true;
}

void line_plan_forget_read()
{
    put_bound_text();
    g_read.rec = nullptr;
    g_bound_plan = nullptr;
}

namespace {

// The plan of a line that was not put in place by its index (null: the
// general road), bound to the read noted for it.
[[gnu::noinline]] line_plan* plan_of_read_line()
{
    const bound_line read = g_read;
    g_read.rec = nullptr;
    if (g_plans_off || kern_line_len <= PLAN_TEXT_MAX + 8 || g_set.trace || !g_macro.expand_on)
        return nullptr;
    line_plan* p = plan_of_line(kern_line_buf);
    if (!p) return nullptr;
    if (read.rec && read.next == g_frame.line_index &&
        read.store_generation == prog_store_generation()) {
        bound_line& b = g_bound[(unsigned)read.from % HINTS];
        b = read;
        b.plan = p;
        b.plan_generation = p->generation;
    }
    return p;
}

}  // namespace

namespace {

// Runs the line by its plan p (as line_plan_run).
[[gnu::always_inline]] inline int run_found(line_plan* p, int* rc)
{
    switch (p->kind) {
    case PLAN_PENDING:
    case PLAN_PENDING_WORD:
        g_pending = p;
        return LINE_PLAN_WAITS;
    case PLAN_WORD:
        if (p->copy_ref) return run_copy_ref(p, rc);
        if (p->direct && (p->nrefs == 1 ? expand_direct<true>(p) : expand_direct<false>(p))) {
            if (p->copy_mode && run_copy(p, rc)) return LINE_PLAN_RAN_MACRO;
            return run_word(p, rc);
        }
        g_word_plan = p;
        g_word_generation = p->generation;
        g_word_count = cmd_counter;
        return LINE_PLAN_WORD;
    case PLAN_PLAIN:
        return run_word(p, rc);
    case PLAN_SCALAR:
        return run_scalar(p, rc);
    case PLAN_LOCAL:
        return p->nrefs == 1 ? run_local<true>(p, rc) : run_local<false>(p, rc);
    default:
        return LINE_PLAN_GENERAL;
    }
}

}  // namespace

[[gnu::hot]] int line_plan_run(int* rc)
{
    g_pending = nullptr;
    g_word_plan = nullptr;
    // The line's plan when it was read by its index, and the read to bind
    // the plan found to.
    line_plan* p = g_bound_plan;
    g_bound_plan = nullptr;
    // A line put in place by its index was checked for the plans' being on
    // and the buffer's size then, and left no read noted.
    if (p) {
        if (g_set.trace || !g_macro.expand_on) {
            put_bound_text();
            return LINE_PLAN_GENERAL;
        }
    } else {
        p = plan_of_read_line();
        if (!p) return LINE_PLAN_GENERAL;
    }
    return run_found(p, rc);
}

[[gnu::hot, gnu::aligned(64)]] int line_plan_run_bound(int* rc)
{
    g_pending = nullptr;
    g_word_plan = nullptr;
    line_plan* p = g_bound_plan;
    g_bound_plan = nullptr;
    return run_found(p, rc);
}

void line_plan_word_read()
{
    line_plan* p = g_pending;
    if (!p) return;
    g_pending = nullptr;
    const bool plain = p->kind == PLAN_PENDING;
    // The text before the first reference is what expansion left of it.
    if (memcmp(p->text, kern_line_buf, (size_t)p->first_ref + (plain ? 1 : 0)) != 0) return;
    p->kind = PLAN_NONE;
    // Words that were read whole, from the line, before any reference.
    const size_t n = strlen(cmd_word);
    if (cmd_word_cut || n == 0 || strcmp(g_tok.token, cmd_word) != 0 || g_tok.pushed ||
        g_tok.served || !g_tok.start || g_tok.start < kern_line_buf || g_tok.pos < g_tok.start ||
        g_tok.pos > kern_line_buf + p->len || (!plain && g_tok.pos >= kern_line_buf + p->first_ref))
        return;
    const char c = cmd_word[0];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return;
    // A word no row takes names a program: the dispatcher looks for it as it
    // does on the general road.
    p->row = cmd_builtin_row(cmd_word);
    memcpy(p->word, cmd_word, n + 1);
    p->word_len = (int)n;
    p->tok_start = (int)(g_tok.start - kern_line_buf);
    p->tok_pos = (int)(g_tok.pos - kern_line_buf);
    p->kind = plain ? PLAN_PLAIN : PLAN_WORD;
    if (plain) make_scalar_plan(p);
    else if (p->direct) find_copy_form(p, p->row);
}

bool line_plan_dispatch_word(int* rc)
{
    const line_plan* p = g_word_plan;
    g_word_plan = nullptr;
    // Expansion may have run commands (a class member's value), which may
    // have read other lines into the buffer, made other plans or changed the
    // version.
    if (!p || cmd_counter != g_word_count || p->generation != g_word_generation ||
        p->version != kern_version || p->regress != g_set.regress)
        return false;
    *rc = run_plain(p);
    return true;
}

bool line_plan_pass_make(line_plan_pass* pass, int32_t first, int32_t close_at)
{
    if (g_plans_off || kern_line_len <= PLAN_TEXT_MAX + 8 || !prog_reader_record()) return false;
    int n = 0;
    int32_t from = first;
    while (from != close_at) {
        const bound_line& b = g_bound[(unsigned)from % HINTS];
        const line_plan* p = b.plan;
        if (n == LINE_PLAN_PASS_LINES || !b.rec || b.from != from || b.next <= from ||
            b.next > close_at || b.rec != prog_reader_record() ||
            b.store_generation != prog_store_generation() || p->generation != b.plan_generation ||
            p->version != kern_version || p->regress != g_set.regress)
            return false;
        pass->from[n] = from;
        pass->next[n] = b.next;
        pass->plan[n] = b.plan;
        n++;
        from = b.next;
    }
    pass->from[n] = close_at;
    pass->rec = prog_reader_record();
    pass->store_generation = prog_store_generation();
    pass->plans_made = g_generation;
    pass->version = kern_version;
    pass->regress = g_set.regress;
    pass->line_len = kern_line_len;
    pass->clean = false;
    pass->n = n;
    return true;
}

bool line_plan_pass_leaves_local(const line_plan_pass* pass, const char* stored)
{
    for (int i = 0; i < pass->n; i++) {
        const line_plan* p = (const line_plan*)pass->plan[i];
        if (p->kind == PLAN_SCALAR) continue;
        if (p->kind != PLAN_LOCAL || strcmp(p->target, stored) == 0) return false;
        for (int k = 0; k < p->nrefs; k++)
            if (strcmp(p->ref[k].stored, stored) == 0) return false;
    }
    return true;
}

[[gnu::hot]] bool line_plan_pass_stands(const line_plan_pass* pass, int i)
{
    return g_frame.line_index == pass->from[i] && pass->plans_made == g_generation &&
           pass->rec == prog_reader_record() && pass->store_generation == prog_store_generation() &&
           pass->version == kern_version && pass->regress == g_set.regress &&
           pass->line_len == kern_line_len;
}

[[gnu::hot]] void line_plan_pass_put(const line_plan_pass* pass, int i)
{
    line_plan* p = (line_plan*)pass->plan[i];
    g_frame.line_index = pass->next[i];
    g_read.rec = nullptr;
    g_bound_plan = p;
    if (p->kind == PLAN_LOCAL) {
        g_unwritten = p;
        return;
    }
    copy_line(kern_line_buf, p->text, (size_t)p->len + 1);
    kern_point_tok_at_line();
}

namespace {

// Line i of the pass put in place for its plan as line_plan_read_bound puts
// a line bound to its index (a `local name = exp` line's text left
// unwritten for its plan), with no read noted and no plan waiting: its plan.
[[gnu::always_inline]] inline line_plan* pass_line_begin(const line_plan_pass* pass, int i)
{
    line_plan* p = (line_plan*)pass->plan[i];
    g_frame.line_index = pass->next[i];
    g_read.rec = nullptr;
    g_bound_plan = nullptr;
    g_pending = nullptr;
    g_word_plan = nullptr;
    return p;
}

}  // namespace

[[gnu::hot]] int line_plan_pass_run(const line_plan_pass* pass, int i, int* rc)
{
    line_plan* p = pass_line_begin(pass, i);
    // The kind read once: the line's copy may not be seen to leave it.
    const plan_kind kind = p->kind;
    if (kind == PLAN_LOCAL) {
        g_unwritten = p;
        return p->nrefs == 1 ? run_local<true>(p, rc) : run_local<false>(p, rc);
    }
    copy_line(kern_line_buf, p->text, (size_t)p->len + 1);
    // A scalar plan dispatches from its word's reading: it puts the whole
    // tokenizer where that reading left it before anything reads it.
    if (kind == PLAN_SCALAR) return run_scalar(p, rc);
    kern_point_tok_at_line();
    return run_found(p, rc);
}

namespace {

// The lines of pass from line i on (line_plan_pass_lines); with more, the
// passes m allows after it (line_plan_clean_passes).
template <bool nothing_to_pump, bool more = false>
[[gnu::always_inline]] inline int pass_lines(const line_plan_pass* pass, int i, int* go_on,
                                             line_plan_more_passes* m = nullptr)
{
    const int n = pass->n;
    for (;; i = 0) {
        for (; i < n; i++) {
            if (g_break.pending) {
                *go_on = -1;
                return i;
            }
            const line_plan* p = (const line_plan*)pass->plan[i];
            int g;
            // The lines whose plans most passes run, with the executor's steps
            // around them read here; any other by the executor's pass road.
            if (p->kind == PLAN_LOCAL && p->nrefs == 1) {
                if (!kern_pass_line_enter(pass, i)) {
                    g = 0;
                } else {
                    line_plan* q = pass_line_begin(pass, i);
                    g_unwritten = q;
                    int rc = 0;
                    g = kern_pass_line_leave(local_steps<true, nothing_to_pump, nothing_to_pump>(q, &rc), rc);
                }
            } else if (p->kind == PLAN_SCALAR) {
                // Another line finds what the line before left in place.
                if constexpr (nothing_to_pump) put_line();
                if (!kern_pass_line_enter(pass, i)) {
                    g = 0;
                } else {
                    line_plan* q = pass_line_begin(pass, i);
                    copy_line(kern_line_buf, q->text, (size_t)q->len + 1);
                    int rc = 0;
                    int plan;
                    if constexpr (more) plan = scalar_steps<nothing_to_pump>(q, &rc);
                    else plan = run_scalar<nothing_to_pump>(q, &rc);
                    g = kern_pass_line_leave(plan, rc);
                }
            } else {
                if constexpr (nothing_to_pump) put_line();
                g = kern_exec_pass_line(pass, i);
            }
            if (g != 2 || kern_last_rc) {
                *go_on = g;
                return i;
            }
        }
        if constexpr (more) {
            // The pass ran clean to its close brace: the next one begins here
            // as the loop would begin it.
            if (m->ran < m->more && !g_break.pending && g_ctl.cont != CTL_CONT_BREAK && !g_busy.exit_requested) {
                ctl_kept_pass_close(m->close_next);
                *m->value += 1;
                m->ran++;
                ctl_kept_pass_open(m->executing, m->first_body);
                continue;
            }
        }
        *go_on = 2;
        return n;
    }
}

}  // namespace

[[gnu::hot]] int line_plan_pass_lines(const line_plan_pass* pass, int i, int* go_on)
{
    return pass_lines<false>(pass, i, go_on);
}

[[gnu::hot]] int line_plan_clean_passes(const line_plan_pass* pass, int* go_on, line_plan_more_passes* m)
{
    return pass_lines<true, true>(pass, 0, go_on, m);
}

void line_plan_put_line()
{
    put_line();
}
