// Macro store and expansion of command lines.
//
// A global macro is a named object of kind 2; a local macro is an object of
// the current level's local kind whose stored name is the local's name with a
// leading underscore. Every name passed to the store routines below is a
// stored name: one that begins with an underscore denotes a local of the
// current level, any other a global. An empty value is never stored.
#pragma once

#include <cstdint>

#include "kernel/base/base_hooks.h"
#include "kernel/base/nobj.h"
#include "kernel/base/short_copy.h"

enum {
    MACRO_NAME_MAX = 32,        // longest stored name (a local's underscore counts)
    MACRO_NAME_MAX_OLD = 8,     // the same under version control below 7
    MACRO_ROUNDS_MAX = 20,      // successive replacements allowed at one position
    MACRO_DEPTH_MAX = 200,      // nesting of references being expanded
    MACRO_OLD_TOTAL_MAX = 2000, // replacements of the old %name form in one line
};

struct macro_state {
    int32_t local_kind;  // named-object kind of the current level's locals (5179 + level)
    uint8_t expand_on;   // 0 while control flow reads lines that must stay unexpanded
    int32_t depth;       // nesting depth of the references being expanded
    int32_t skip;        // characters the walk steps over (text inserted by macval())
    uint8_t old_form;    // version below 3.2 and nothing replaced yet in this line
    char foreach_list[MACRO_NAME_MAX + 2];  // stored name of the innermost foreach list
                                            // macro (the loop sets it), empty outside foreach
    int32_t foreach_offset;  // offset of the loop's next element in that macro's text
};
extern macro_state g_macro;

// Clears every local level and sets the state to the top level (tests, start-up).
void macro_reset();
// A new level of locals (execution frames other than `include`) and its end,
// which frees the level's locals.
inline void macro_level_enter()
{
    g_macro.local_kind++;
}
inline void macro_level_leave()
{
    if (g_macro.local_kind <= NK_LOCAL_BASE) return;
    nobj_free_kind(g_macro.local_kind);
    g_macro.local_kind--;
}
// Leaves the level without freeing its locals: the caller has parked its
// kind to fill them again at the next entry.
inline void macro_level_leave_parked()
{
    if (g_macro.local_kind > NK_LOCAL_BASE) g_macro.local_kind--;
}

// Expands the macro references of the line in buf (capacity cap, the
// command-line length limit) in place; 0, or a return code (920 after its
// message). Afterwards g_tok stands at the start of buf with no token pending.
int macro_expand_line(char* buf, int cap);

// The value of a global, or of a local for a name with a leading underscore; null when undefined.
const char* macro_find(const char* name);
// Copies the value into buf, which holds the macro length limit; empty when undefined.
char* macro_get(const char* name, char* buf);
// Copies at most size - 1 characters of the value and terminates them.
char* macro_get_n(const char* name, char* buf, int size);
// Stores text (an empty text drops the macro): 0 or 950.
int macro_set(const char* name, const char* text);
// The same for a text whose length len the caller knows (text[len] is NUL).
int macro_set_n(const char* name, const char* text, int len);
// Creates without looking for an existing one; an empty text does nothing: 0 or 950.
int macro_set_new(const char* name, const char* text);
// Sets (or with an empty text drops) a local of the calling level: 0, 950, or
// 198 with its message at the top level. name is a local's stored name.
int macro_set_caller(const char* name, const char* text);
// Stores text wrapped in compound quotes, cut to the macro limit less 5: 0 or 950.
int macro_set_compound_quoted(const char* name, const char* text);
void macro_drop(const char* name);
// Iterates over the globals, then the locals of the current level: start with
// null; copies each stored name into name_buf (MACRO_NAME_MAX + 1 bytes) and
// returns its value, null at the end.
const char* macro_next(const char* current, char* name_buf);
// Increments ('+') or decrements ('-') the local of that stored name; out
// (the macro length limit) receives the new text (post 0) or the old text
// (post 1). 0, 111 (undefined), 109 (not a number) or 950, after the message.
int macro_incdec(const char* name, char op, char* out, int post);

// Lists one macro as `macro list` does (stored name, then its value); the
// pending Break code.
int macro_list_one(const char* name);
// Drops the local 1 and moves the locals 2, 3, ... one place down up to the
// first one that is not defined.
void macro_shift_once();

// The =exp forms: evaluates text at observation 1 (the expression service)
// into out (size bytes): a string as it is, a number by "%18.0g" without
// blanks ("%10.0g" when version_below_22). A failure prints its message and
// returns its code with out empty.
int macro_eval_exp(const char* text, char* out, int size, int version_below_22);
// The same, with the length of the text put in out in *len.
int macro_eval_exp_n(const char* text, char* out, int size, int version_below_22, int* len);
// The text that the =exp form gives (version 2.2 on) when the expression's
// value, worked out without the evaluator, is value; its length.
int macro_value_text_n(double value, char* out, int size);
// A line run again and again keeps where its locals were found: the object,
// the local kind and the named-object store's serial of that kind then.
// While the serial stands still the same stored name finds the same object.
struct macro_local_memo {
    void* obj;        // null: look the local up
    int32_t kind;
    uint64_t serial;
};
// macro_local_value_kept past its first test, in the local kind given.
const char* macro_local_value_looked_up(const char* stored, int kind, macro_local_memo* memo);
// The value of the local of a stored name (len bytes, its underscore first),
// found as expanding a reference to it finds it, through a memo of the
// caller's (the lookup counted as the store counts it); null when it is not
// defined. (Its first test is read in line: loop lines look up on every pass.)
inline const char* macro_local_value_kept(const char* stored, int len, macro_local_memo* memo)
{
    (void)len;
    const int kind = g_macro.local_kind;
    void* obj = memo->obj;
    // The object kept stands and the count is not yet due.
    if (obj && memo->kind == kind && (unsigned)kind < (unsigned)NOBJ_KINDS &&
        memo->serial == nobj_kind_serials[kind]) {
        nobj_header* h = nobj_head(obj);
        if (h->hits < 10) {
            h->hits++;
            return (const char*)obj;
        }
    }
    return macro_local_value_looked_up(stored, kind, memo);
}
// macro_set_kept_in when the object kept is not reused in place.
int macro_set_kept_found(const char* stored, const char* text, int len, int kind, macro_local_memo* memo);
// macro_set_local_kept in the local kind given. (Its first road is read in
// line: loop lines store on every pass.)
[[gnu::always_inline]] inline int macro_set_kept_in(const char* stored, const char* text, int len, int kind,
                                                   macro_local_memo* memo)
{
    void* old = memo->obj;
    if (len > 0 && old && memo->kind == kind && memo->serial == nobj_kind_serial(kind)) {
        // The text is not the old value's (set_in_kind copies such a text first).
        nobj_header* h = nobj_head(old);
        const char* lo = (const char*)old;
        // A block under 128 bytes that holds the text and is already first
        // in its bucket and its kind's list is kept where it is, as
        // nobj_reuse_found keeps it, its old content announced freed to a
        // hook that keeps objects of the kind.
        if (!(text >= lo && text < lo + h->capacity) && h->capacity < 128 && len < h->capacity &&
            !h->hprev && !h->kprev) {
            if (g_base_hooks.nobj_on_free && nobj_free_heard(kind)) g_base_hooks.nobj_on_free(old);
            h->hits = 0;
            h->value = h->size = len + 1;
            h->tag1 = h->tag2 = -1;
            short_copy((char*)old, text, (size_t)len + 1);
            return 0;
        }
    }
    return macro_set_kept_found(stored, text, len, kind, memo);
}
// macro_set_n of a local's stored name through a memo of the caller's: a
// value that its kept object takes is stored there as macro_set_n would.
[[gnu::always_inline]] inline int macro_set_local_kept(const char* stored, const char* text, int len,
                                                  macro_local_memo* memo)
{
    return macro_set_kept_in(stored, text, len, g_macro.local_kind, memo);
}
// macro_set_caller of a local's stored name, len bytes of text, through a
// memo of the caller's, as macro_set_local_kept stores it. (Read in line: a
// program's `c_local' line stores on every call.)
int macro_no_caller_level();
[[gnu::always_inline]] inline int macro_set_caller_kept(const char* stored, const char* text, int len,
                                                      macro_local_memo* memo)
{
    if (g_macro.local_kind <= NK_LOCAL_BASE) return macro_no_caller_level();
    return macro_set_kept_in(stored, text, len, g_macro.local_kind - 1, memo);
}
// Formats x by the best-fit "%w.0g" rule into out (at least 40 bytes),
// without leading or trailing blanks.
char* macro_fmt_g(double x, int width, char* out);

// Extended macro functions: the function word and its arguments are read
// through g_tok; the result goes into a scratch block of the macro length
// limit. Return code; the result is empty on failure.
int macro_extended(char* result);
                                      // program store; null: no program is found (111)

// The value of the local `name` (written without its underscore) of the
// current level, or null; the expression compiler reads locals through it.
const char* macro_local_value(const char* name);

// ferest(): the rest of the innermost foreach list after the current element
// (leading blanks removed); null outside foreach.
const char* macro_foreach_rest();

