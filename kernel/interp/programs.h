// Programs: definition, lookup by name and source, listing, dropping and
// `discard`, and the stored lines that a running program reads.
//
// A program is a named object of kind 7 whose value word is its number of
// stored lines and whose data are a prog_record followed by the line offsets
// and the lines. Programs are scoped by source: a program defined while an
// ado-file or class file is read carries that file's name as its source
// (unless it is the file's own main program), and lookup prefers the caller's
// source, then a program without one.
#pragma once

#include <cstdint>

#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"

enum { PROG_FIND_PROGRAM = 1, PROG_FIND_PLUGIN = 2, PROG_FIND_EITHER = 3 };

// Byable modes; prog_byable gives PROG_NOT_DEFINED for an unknown name.
enum { PROG_BY_NONE = 0, PROG_BY_ONECALL = 1, PROG_BY_RECALL = 2, PROG_BY_NOHEADER = 3,
       PROG_NOT_DEFINED = 9 };

enum {
    PROG_MAX_LINES = 3500,     // stored lines of one program
    PROG_MAX_TEXT = 135600,    // bytes of stored line text of one program
    PROG_PROPS_MAX = 80,       // characters of properties()
    PROG_BYABLE_TEXT_MAX = 39, // characters of byable()
};

// The fixed part of a program record; the line offsets (lines + 1 int32
// values, from the start of the data) and the lines follow it. Each stored
// line is one byte of indentation (leading blanks), then the text with runs
// of blanks outside double quotes squeezed to one, NUL-terminated.
struct prog_record {
    int32_t load_stamp;     // command counter when the defining ado-file began to load; 0 otherwise
    int32_t last_use;       // command counter at definition, updated at every run
    uint8_t running;        // 1 while an activation runs (recursion keeps it set)
    uint8_t sortpreserve;   // 1: the sort order is saved and restored around each run
    uint8_t class_program;  // 1: a member program of a class
    uint8_t prog_class;     // PCLASS_*
    uint8_t byable;         // PROG_BY_*
    int16_t version;        // version in force at definition (times 100)
    char source[PROG_NAME_MAX + 1];      // defining ado-file or class when not the name; else empty
    char properties[PROG_PROPS_MAX + 1]; // text of properties()
};

// The running program's name, source, class and prog_running live in
// kernel/base/prog_state.h, where the lower floors read them.
extern void* prog_found;          // record found by the last prog_find
extern uint8_t prog_member_def;   // 1 while a definition names a class member

// Finds a program (mode 1), plugin (2) or either (3) of that name: the one
// whose source equals source, else one without a source, else null.
void* prog_find(const char* name, int mode, const char* source);
// prog_find with the answer for the name, mode and source of its last call
// kept while no program or plug-in record has been made or freed since (the
// dispatcher's lookup of a program that a loop calls again and again).
// name and source are name fields of PROG_NAME_MAX + 1 bytes (cmd_word,
// prog_cur_source), read as a whole; a null source is looked up afresh.
void* prog_find_kept(const char* name, int mode, const char* source);
// A program or plug-in record was made (or finished): kept answers are void.
void prog_store_changed();
// name == source: the global program of that name; else the program of that
// name defined by that source. When none is found, *found_global (may be
// null) tells whether the global program named like the source exists.
void* prog_find_sub(const char* name, const char* source, int* found_global);
// The byable mode of the program named by the command word, or PROG_NOT_DEFINED.
int prog_byable();
// The properties() text of a program, loading it from the ado-path when it is
// not defined yet: 0 with *props at the text (empty for a built-in command),
// or a return code after its message (111 when there is no such program).
int prog_properties(const char* name, const char** props);
// Defines a program: collects its body (up to `end`, or with first_line, a
// typed loop, while the braces stay open) and stores the record. Return code.
int prog_define(const char* name, int pclass, int byable, int sortpreserve,
                const char* properties, const char* first_line);
// Defines a program from its body lines (no `end`); 110 after "name already
// defined" when a program of that name exists.
int prog_define_lines(const char* name, const char* const* lines, int n);
// Drops a program with its subprograms, Vima functions and plugins; 1 when
// something was dropped, 0 when nothing was (also when it is running).
int prog_drop(const char* name);
// Drops every program that was loaded from an ado-file and is not running.
void prog_drop_autoloaded();
// r(names): the member programs of a class, each as "." and its name.
int prog_names_of_source(const char* cls);

// Record access.
inline prog_record* prog_rec(void* obj)
{
    return (prog_record*)obj;
}
int prog_line_count(void* obj);
// Text of stored line i (0-based) and its indentation count.
const char* prog_line_text(void* obj, int i, int* indent);
// True when a name is valid for a program: 1-32 characters, first a letter
// or underscore, none of the punctuation characters of command names.
bool prog_valid_name(const char* name);

// The running program's stored lines: copies the next one into buf (its first
// byte, the indentation count, becomes a blank) and advances the line index;
// 1 at the end of the lines or when the program cannot be found again.
int prog_next_stored_line(char* buf, int cap);
// When the running program's next stored line is a close brace alone (with
// blanks around it), copies it into buf as prog_next_stored_line does and
// returns true; else leaves everything as it was and returns false.
bool prog_next_line_closes(char* buf, int cap);
// The record of the running program, cached for the line reader, and the
// records of the callers of the frames now open.
enum { PROG_READER_KEPT = 64 };  // one for each frame that can be open
struct prog_reader_cache {
    void* rec;                      // the record, null when it must be looked up again
    bool hook_set;                  // the named-object store tells us when objects are freed
    void* kept[PROG_READER_KEPT];   // the callers' records (null: look it up)
    int nkept;                      // slots taken (may pass PROG_READER_KEPT: those keep nothing)
};
extern prog_reader_cache g_prog_reader;
// Asks the named-object store to tell when records are freed.
void prog_reader_set_hook();
// Forgets the cached record of the running program (frames change programs).
inline void prog_reader_reset(void* rec)
{
    if (rec && !g_prog_reader.hook_set) prog_reader_set_hook();
    g_prog_reader.rec = rec;
}
// The record the line reader reads, or null when it must be looked up again.
inline void* prog_reader_record()
{
    return g_prog_reader.rec;
}
// True when the record the line reader has holds no line at index: where
// prog_next_stored_line gives 1 without looking the record up again.
inline bool prog_reader_past_end(int index)
{
    void* rec = g_prog_reader.rec;
    return rec && (index < 0 || index >= nobj_head(rec)->value);
}
// A count that changes whenever a program or plug-in record is made or freed:
// while it stands still, a record kept by its address holds the same lines.
extern uint64_t g_prog_generation;
inline uint64_t prog_store_generation()
{
    return g_prog_generation;
}
// Keeps the reader's record while a frame runs: frame_open takes a slot and
// frame_close gives it back, so that the caller's lines are read from its
// record again without looking it up, unless the record was freed meanwhile
// (then it is looked up by name, as after any change of program).
inline int prog_reader_keep()
{
    const int slot = g_prog_reader.nkept++;
    if (slot < PROG_READER_KEPT) g_prog_reader.kept[slot] = g_prog_reader.rec;
    return slot;
}
inline void prog_reader_give_back(int slot)
{
    g_prog_reader.rec = slot >= 0 && slot < PROG_READER_KEPT ? g_prog_reader.kept[slot] : nullptr;
    g_prog_reader.nkept = slot >= 0 ? slot : 0;
}
// Forgets a freed object the program store still points at (the base floor's
// nobj_on_free hook), which is only ever a program or plug-in record: the
// kinds it hears of (nobj_free_heard_kinds).
void prog_on_free(void* obj);
static_assert(NK_PROGRAM < 64 && NK_PLUGIN < 64, "kinds the free hook hears of");
constexpr uint64_t PROG_FREE_HEARD = 1ull << NK_PROGRAM | 1ull << NK_PLUGIN;

int cmd_program(int arg);
int cmd_discard(int arg);
