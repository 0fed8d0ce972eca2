// Built-in command dispatcher and the command table.
#pragma once

#include <cstdint>

#include "kernel/base/interp_state.h"  // cmd_counter
#include "kernel/output/rc_message.h"

enum { CMD_WORD_MAX = 32, CMD_COUNTER_WRAP = 2147483646 };

// A command handler: reads its arguments through g_tok and returns a return code.
// Shared handlers receive the fixed argument of their table row.
typedef int (*cmd_handler)(int arg);

extern char cmd_word[CMD_WORD_MAX + 1];  // the command word, cut to 32 characters
extern char cmd_word_cut;                // the character that stood at position 33, or NUL
extern int cmd_autoload_depth;           // nesting of ado-files being loaded
extern int cmd_autoload_cmdno;           // command number of the current autoload
extern uint8_t cmd_autoload_class;       // 1 while a class file is being loaded
extern uint8_t cmd_frame_clears_source;  // 1: a new do/run frame empties the current source
                                         // name; 0 while an ado-file loads

// Copies a token into the command word (32 characters, the 33rd kept in cmd_word_cut).
void cmd_set_word(const char* token);
int cmd_dispatch();
struct cmd_row;
// cmd_dispatch for a word whose built-in row the caller found by
// cmd_builtin_row under the version and settings in force.
int cmd_dispatch_row(const cmd_row* row);
// The same for a word that cmd_builtin_row found no row for under the
// version and settings in force (a program's name): it is not looked up again.
int cmd_dispatch_no_row();
// The built-in row that takes a command word, as cmd_dispatch finds it; null
// when none does (a program, a plugin or an ado-file may).
const cmd_row* cmd_builtin_row(const char* word);
// What a dispatch does before the command runs, cmd_dispatch_begin, is read
// in line (dispatch_begin.h).
const char* cmd_builtin_name(const char* word);
const char* cmd_byable_builtin();
// The full name of the estimation command that a word abbreviates by the minimum
// abbreviations of those commands (reg, regr ... for regress), or null.
const char* cmd_estimator_name(const char* word);
int prog_autoload(const char* ext, int must_define);
// True when a word may name a command (length, characters, first character).
bool cmd_valid_name(const char* word);

// cmd_not_built, the refusal of a command this build does not have, is the
// output engine's (kernel/output/rc_message.h).

int cmd_unabcmd(int arg);
int cmd_which(int arg);
int cmd_datatest(int arg);
