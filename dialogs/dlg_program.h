// The dialog program interpreter: runs the lines of a PROGRAM block of a
// dialog, appending literal text and control values to a command buffer and
// an options buffer, checking required fields, and joining the pieces into
// one command (xi prefix, command, comma, options). Conditions and if blocks
// are in dlg_condition.h; the submission wrapper and the orvex statement in
// dlg_submit.h.
//
// Buffers are fixed arrays: nothing is allocated while a program runs.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"
#include "kernel/base/tokenizer.h"

enum {
    DLG_PROG_BUF = 5000,   // command, options and line buffers
    DLG_PROG_NAME = 170,   // object names: 169 characters and the terminator
    DLG_PROG_EXIT = -1     // a statement's code for `exit`: stop without error
};

// Return codes of dialog programs (with 100, 101 and 200 for user errors).
enum {
    DLG_RC_HIDDEN = 100,          // a required object is hidden
    DLG_RC_REQUIRED = 101,        // a required field is empty
    DLG_RC_RANGE = 200,           // an inrange value outside the 32-bit integers
    DLG_RC_INVALID_CMD = 9001,    // unknown statement word
    DLG_RC_SYNTAX = 9002,         // extra or malformed words
    DLG_RC_TYPE = 9003,           // object of the wrong kind, or command too long
    DLG_RC_PIECE = 9004,          // one piece longer than the capacity
    DLG_RC_BRACKET = 9005,        // [ without ] in a varlist
    DLG_RC_NOT_STRING = 9006,     // varlist or repfile object not a string
    DLG_RC_INRANGE = 9007,        // inrange object not numeric
    DLG_RC_EXPR = 9008,           // bad condition
    DLG_RC_END = 9009,            // if block without its closing brace
    DLG_RC_NAME_LONG = 9010,      // name too long, or invalid program name
    DLG_RC_NAME_EMPTY = 9011,     // empty name; nested beginoptions
    DLG_RC_ENDOPTIONS = 9012,     // endoptions outside options
    DLG_RC_KIND = 9013,           // object of unknown or unusable kind
    DLG_RC_FORMAT = 9014,         // bad display format
    DLG_RC_NO_NAME = 9015,        // object name missing
    DLG_RC_NOT_FOUND = 9016,      // object not found
    DLG_RC_PUT_CMD = 9017,        // unknown put modifier
    DLG_RC_NO_ALT = 9018,         // option control without option text
    DLG_RC_TWO_PREFIXES = 9019,   // two optionarg modifiers
    DLG_RC_PREFIX = 9020,         // unknown optionarg modifier
    DLG_RC_FMT_AFTER = 9021,      // modifier after a format
    DLG_RC_DECLINED = 9022,       // the user declined to overwrite data or a file
    DLG_RC_PROG_BUSY = 9023,      // the interpreter is busy
    // 9996, programs nested too deeply, is the dispatcher's (dlg_core.h)
    DLG_RC_CALL = 9997,           // a call action failed
    DLG_RC_STOPBOX = 9998         // the user stopped the program in a stopbox
};

// Kinds of objects a program reads.
enum { DLG_KIND_STR = 1, DLG_KIND_NUM = 2, DLG_KIND_NONE = 3 };

// A program's reference to a control or property.
struct dlg_prog_objref {
    int kind;                  // DLG_KIND_*
    int type;                  // the control type code
    cls_node* object;          // the object, or null
    char name[DLG_PROG_NAME];  // the path as written
    uint8_t unavailable;       // hidden or disabled
    uint8_t disabled;          // disabled
    cls_node* value;           // the object's value member, or null
};

// An object a program looked up before, with the members it reads most.
struct dlg_prog_cached {
    char name[DLG_PROG_NAME];  // the path as looked up (a leading \1: a global path)
    cls_node* object;          // the object, or null when there is none
    int type;                  // its type code
    cls_node* value;           // its value member, or null
    cls_node* disabled;        // its disabled member, or null
    cls_node* hidden;          // its hidden member, or null
};
enum { DLG_PROG_CACHE = 32 };  // objects remembered by one run

// The state of one run of a dialog program.
struct dlg_prog_ctx {
    char* cur;                        // current buffer: cmd or opts
    int cap;                          // capacity of each buffer, at most DLG_PROG_BUF
    cls_node* program;                // the array of lines
    cls_node* resource;               // the dialog's resource object
    uint8_t stop;                     // stop at the first error
    char errname[DLG_PROG_NAME];      // object of the current error, or empty
    char* cmd;                        // the caller's command buffer
    char opts[DLG_PROG_BUF];          // the options buffer
    int32_t cmd_len, opt_len;         // characters in each buffer
    int32_t recorded_rc;              // the recorded return code
    char recorded_err[DLG_PROG_NAME]; // the error name saved with it
    int32_t last_cmd_rc;              // code of the last command the program ran
    int32_t line, nlines;             // current line index and line count
    int32_t* len;                     // length of the current buffer
    uint8_t xi, allowxi, weight;      // xi prefix wanted, i. terms watched, in weight
    char linebuf[DLG_PROG_BUF];       // the line being run
    tok_state tok;                    // the tokenizer over linebuf
    // Objects looked up since the last statement that can change objects.
    dlg_prog_cached cache[DLG_PROG_CACHE];
    int32_t ncached, next_cached;     // entries in use, the one to replace next
    const char* rsrcname;             // the resource's _dlg_rsrcname once read, else null
};

// The program delimiter set.
extern const char DLG_PROG_SEPS[];

// Runs a program into cmd (capacity cap, at most DLG_PROG_BUF): the return
// code; errname (DLG_PROG_NAME bytes) receives the recorded error name.
int dlg_prog_interpret(char* cmd, int cap, cls_node* program, cls_node* resource, int stop,
                       char* errname);
// Runs line ctx->line; execute 0 while skipping a false branch. A code, or
// DLG_PROG_EXIT for exit.
int dlg_prog_run(dlg_prog_ctx* ctx, int execute);
// Looks the object name (relative to the resource) up into ref: 0, 9013 or 9016.
int dlg_prog_object(dlg_prog_objref* ref, dlg_prog_ctx* ctx, const char* name, int allow_none,
                    int quiet);
// The object at a path relative to the resource (global: a global path),
// remembered for the rest of the run: the entry, or null when there is none.
const dlg_prog_cached* dlg_prog_lookup(dlg_prog_ctx* ctx, const char* path, bool global);
// Forgets the objects looked up: after a statement that may have changed them.
void dlg_prog_forget(dlg_prog_ctx* ctx);
// The value readers of an object reference: its value text ("" when not a
// string), its altvalue text ("" when absent), its numeric value (missing
// when not a double), and whether its value equals its defaultval.
const char* dlg_prog_value_text(const dlg_prog_objref* ref);
const char* dlg_prog_alt_text(const dlg_prog_objref* ref);
double dlg_prog_value_num(const dlg_prog_objref* ref);
bool dlg_prog_is_default(const dlg_prog_objref* ref);
// Joins the xi prefix, the command and the options into the command buffer
// and records the codes; the recorded code.
int dlg_prog_complete(dlg_prog_ctx* ctx);
// Records a statement's code: true when the run must stop.
bool dlg_prog_record(dlg_prog_ctx* ctx, int rc);
// Reads line i of the program into ctx->linebuf and points ctx->tok at it.
void dlg_prog_read_line(dlg_prog_ctx* ctx, int i);
// Runs the PROGRAM member name of object in assembly mode into cmd (at least
// DLG_PROG_BUF bytes), for a program that calls another; aux (DLG_PROG_NAME
// bytes) may receive the name of the object that caused an error. The
// dispatcher's service (it keeps the nesting depth): 0 or a code.
int dlg_call_program(const char* name, cls_node* object, char* cmd, char* aux);
// A diagnostic line while debug is on (in the error class unless current).
void dlg_prog_debug(const char* a, const char* b = nullptr, const char* c = nullptr,
                    bool current_class = false);
