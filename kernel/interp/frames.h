// Execution frames: do-files, run files, included files and programs.
//
// Every do-file, run file, included file and program runs in a frame that
// starts a new level of local macros (except `include`), records the
// settings local to the running text, runs the read-execute loop over its
// lines, and on the way out puts those settings back and drops what the text
// made under temporary names. This module also owns `exit`, the `class exit`
// value of class member programs and the positional-argument locals.
#pragma once

#include <cstdint>

#include "kernel/base/interp_state.h"
#include "kernel/interp/dofile_reader.h"

enum {
    FRAME_DO = 0, FRAME_RUN = 1, FRAME_PROGRAM = 3, FRAME_INCLUDE = 4,
    FRAME_MAX_DEPTH = 64,        // frames open at once
    FRAME_MAX_LOCAL_LEVEL = 63,  // deepest level of locals (kinds 5179-5242)
};

// Interpreter state that frames set, save and restore (besides the program
// names of programs.h, the version of version.h and the block state of blocks.h).
struct frame_state {
    text_reader* reader;      // the innermost open do-file, or null
    int32_t delimit;          // its delimiter mode: 0 line end, 1 semicolon
    int32_t line_index;       // next stored line of the running program
    uint8_t class_program;    // 1 while a class member program runs
    int32_t caller_version;   // version in force when the running program was called
    uint8_t temp_objects;     // class objects named with temporary names exist
    uint8_t graph_open;       // a graph begun in this frame is still open
    uint8_t sortpreserve;     // the sort order was saved for the running program
    int32_t by_state[4];      // by-group state of the running program (by prefix)
};
extern frame_state g_frame;

// The record of the program to run, handed over by the class system before
// it calls prog_run(FRAME_PROGRAM, 1); consumed by that call.
extern void* prog_handover;

// The file the next do-file frame opens in place of the one its line names,
// handed over as data by the start-up before it runs the line `run` (a
// profile it found: its path never passes through the macro expander or the
// file-name reader, so no character of it is read as the language's). The
// frame takes no arguments and stops at the first failure. Consumed by the
// next frame opened, of whatever kind.
extern const char* prog_file_handover;

// Runs a frame of the kind over the file named on the current line (do, run,
// include) or over the program named by the command word. keep_class_value:
// a `class exit` value survives the frame for the caller. Return code.
int prog_run(int kind, int keep_class_value = 0);
// Set as each frame closes: true when it was a program's, succeeded, and
// every line it ran was put in place by its index and only set macros (or
// scalars) by its plan, and its close had nothing to put back but what it
// saved (no preserved data, sort order, temporary names, files, objects or
// held results): the call changed no data, program, plan or setting.
extern bool prog_call_macros_only;
// Defines the positional-argument locals 0, 1, 2 ... of the current level.
int prog_set_args(const char* text);
// The shared read-execute loop of frames and typed loops: runs lines until
// the text ends, a line asks to stop (exit; *exited is then set when given),
// or a line fails while stop is set. Returns the code of the frame.
int frame_run_lines(int file_kind, int stop, int* exited);
// Reads the next line as it stands (no line is skipped): from the running
// program's stored lines or through the bridge. 1 at the end of the input.
int frame_read_raw_line();

// The version of the program or do-file caller, times 100 (_caller()).
int kern_caller_version_value();
// True while a do-file is being read.
bool frame_dofile_open();
// The bridge's entry: the next logical line of the innermost open do-file,
// trailing blanks removed (the reader carries out its # lines); 0, or 1 at its end.
int prog_dofile_read_line(char* buf, int limit);
// Sets the open do-file's delimiter mode: 0 line ends (#delimit cr), 1 ';'.
void frame_set_delimit(int mode);
// Closes every open do-file (the orderly exit).
void frame_close_all();

int cmd_exit(int arg);
// The body of `class exit` (reached through the class system's subcommands).
int cls_exit();

// The `class exit` value of a class member program.
enum { CLS_RET_NONE = 0, CLS_RET_NUMBER = 1, CLS_RET_STRING = 2, CLS_RET_NODE = 3 };
struct cls_ret_slot {
    int32_t kind;   // CLS_RET_*
    double number;  // the number (kind 1)
    void* node;     // the class-system node (kind 3), one counted reference
};
extern cls_ret_slot cls_exit_value;
void cls_ret_set_double(double x);
// Stores the text from first up to end (exclusive) as the string value.
int cls_ret_set_string(const char* first, const char* end);
void cls_ret_set_node(void* node);
// Releases the value.
void kern_run_deferred();
