// The built-in command table: rows grouped by the first character of the name.
// Used by the dispatcher and by tests that walk every row.
#pragma once

#include <cstdint>

#include "kernel/interp/dispatch.h"

// Guards: a guarded row is tested only while its guard holds.
enum {
    CMD_GUARD_NONE = 0,
    CMD_GUARD_REGRESS,     // the internal test-command setting `regress` is on
    CMD_GUARD_V600,        // version >= 6.00
    CMD_GUARD_V800,        // version >= 8.00
    CMD_GUARD_BELOW600,    // version < 6.00
    CMD_GUARD_BELOW800,    // version < 8.00
    CMD_GUARD_BELOW1200    // version < 12.00
};

// One row of the table. A command whose subsystem this build does not have
// yet has no handler: its row names the command its refusal shows.
struct cmd_row {
    const char* name;     // canonical command name
    uint8_t min;          // minimum abbreviation
    uint8_t guard;        // CMD_GUARD_*
    cmd_handler handler;  // called with arg when the row matches; null: not built
    int32_t arg;          // fixed argument of shared handlers
    const char* not_built;  // the command a not-built row's refusal names
};

// The handler, argument and refusal of a row whose command is not built.
#define NOT_BUILT(shown) nullptr, 0, shown

// Runs a row: its handler with its argument, or the refusal of a command
// that is not built ("command X is not available in this build", 199).
int cmd_row_run(const cmd_row* r);

// How a row's command stands to the data in memory (chg_data_epoch,
// kernel/base/changes.h).
enum {
    CMD_DATA_KEEPS = 0,   // never changes it; lines it runs are dispatched and answer for themselves
    CMD_DATA_AT_END = 1,  // runs lines, and its ending may change it (a do-file's restore)
    CMD_DATA_WRITES = 2   // may change it anywhere while it runs
};
int cmd_row_data_role(const cmd_row* r);

// One group of rows that share a first character, in test order.
struct cmd_group {
    char first;           // the first character of every name in the group
    const cmd_row* rows;  // the rows, in test order
    int32_t count;        // number of rows
};

// The rows tested in normal mode for a first character; null when the character has no group.
const cmd_group* cmd_table_group(unsigned char first);
// The rows tested while lines are skipped; null when the character has none.
const cmd_group* cmd_skip_group(unsigned char first);
// The first row of a group that takes the word, its guard permitting; null when none does
// (or the group is null).
const cmd_row* cmd_group_find(const cmd_group* g, const char* word);
// True when a row's guard holds under the current version and settings.
bool cmd_guard_holds(int guard);


// Handler defined in the dispatcher for a row of the table.
