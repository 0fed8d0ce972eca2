// The matrix commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/matrix/commands.h"

struct mat_cmd_hooks {
    // The matrix command hands the subcommands it does not take to the ado-level
    // program _matrix_cmds. Both hooks are set by the interpreter: mat_run_line
    // runs a command line as typed (null: those subcommands are refused as not
    // available, 199); mat_program_defined tells whether a program of that name
    // is loaded (null: only the ado-path is searched for it).
    int (*run_line)(const char* text);
    bool (*program_defined)(const char* name);
    // matrix dissimilarity, g_tok standing after the subcommand word. Set by
    // cluster analysis, which owns the measures; null: refused as not built.
    int (*dissimilarity)();
    // matrix post and matrix repost, g_tok standing after the subcommand
    // word: the posting and reposting of estimation results that ereturn
    // post and repost do. Set by the interpreter from the estimators; null:
    // refused as not built.
    int (*post)();
    int (*repost)();
};

extern mat_cmd_hooks g_mat_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table mat_cmd_hook_table;  // their names and kinds, for the census
