// Change notification: the stores mark what they changed, and the interpreter
// hands the marks to whoever listens once at the end of each command (the
// windows that show variables, data, results, graphs and settings).
//
// A mark is cheap and coalescing: a bit set and a range widened, so a
// command that writes ten million cells gives one notification with its
// range. While nobody listens a mark is one test of chg_listeners.
#pragma once

#include <cstdint>

// What changed. Variable numbers are 1-based positions at the time of the
// mark; observation numbers are 1-based.
enum chg_kind {
    CHG_VARS_ADDED = 0,     // variables added (variable range)
    CHG_VARS_DROPPED,       // variables dropped (their numbers before the drop)
    CHG_VAR_RENAMED,        // a variable renamed (its number, the new name)
    CHG_VAR_LABEL,          // variable labels set or dropped (variable range)
    CHG_VAR_TYPE,           // storage types changed (variable range)
    CHG_VAR_FORMAT,         // display formats changed (variable range)
    CHG_VARS_ORDER,         // variables moved (the positions that moved)
    CHG_OBS_ADDED,          // observations added (observation range)
    CHG_OBS_DROPPED,        // observations dropped (their numbers before the drop)
    CHG_CELLS,              // cell values changed (variable range by observation range)
    CHG_DATA_CLEARED,       // the dataset was cleared (all about it is to be read again)
    CHG_DATA_LOADED,        // a dataset was loaded in place of the one in memory (the same)
    CHG_DATA_LABEL,         // the dataset label changed
    CHG_SORT,               // the sort order changed
    CHG_VALUE_LABELS,       // value labels defined, changed, dropped or attached (name: the label)
    CHG_NOTES_CHARS,        // notes or characteristics changed (name: their owner)
    CHG_R_RESULTS,          // stored results r() posted or cleared
    CHG_E_RESULTS,          // estimation results e() posted or cleared
    CHG_REVIEW,             // a line was added to the review list
    CHG_SNAPSHOTS,          // snapshots saved, labelled, restored or erased
    CHG_GRAPH_OPENED,       // a graph window was opened (name: the graph)
    CHG_GRAPH_RENAMED,      // a graph window was renamed (name: the new name)
    CHG_GRAPH_CLOSED,       // a graph window was closed (name: the graph)
    CHG_GRAPH_REDRAWN,      // a graph window's drawing changed (name: the graph)
    CHG_WORKDIR,            // the working directory changed
    CHG_SETTINGS,           // a setting changed (name: the setting)
    CHG_KINDS               // number of kinds
};
static_assert(CHG_KINDS <= 32, "the kinds are bits of one word");

enum {
    CHG_NAME_BYTES = 64,       // name carried by a notification, NUL included
    CHG_LISTENERS_MAX = 64,    // listeners subscribed at once
    CHG_ALL = -1               // kinds mask: every kind
};

// The kinds about the dataset. A mark of CHG_DATA_CLEARED or CHG_DATA_LOADED
// stands for every change to the dataset before it, so it forgets their
// pending marks: `use` is one CHG_DATA_LOADED, not the variables and
// observations its reading added.
constexpr uint32_t CHG_DATA_KINDS =
    (1u << CHG_VARS_ADDED) | (1u << CHG_VARS_DROPPED) | (1u << CHG_VAR_RENAMED) |
    (1u << CHG_VAR_LABEL) | (1u << CHG_VAR_TYPE) | (1u << CHG_VAR_FORMAT) | (1u << CHG_VARS_ORDER) |
    (1u << CHG_OBS_ADDED) | (1u << CHG_OBS_DROPPED) | (1u << CHG_CELLS) | (1u << CHG_DATA_CLEARED) |
    (1u << CHG_DATA_LOADED) | (1u << CHG_DATA_LABEL) | (1u << CHG_SORT) |
    (1u << CHG_VALUE_LABELS) | (1u << CHG_NOTES_CHARS);

// What one notification says: the marks of one kind coalesced.
struct chg_detail {
    int32_t var_first;          // first variable of the range, 0 when none was marked
    int32_t var_last;           // last variable of the range
    int64_t obs_first;          // first observation of the range, 0 when none was marked
    int64_t obs_last;           // last observation of the range
    int32_t marks;              // marks coalesced into this notification
    char name[CHG_NAME_BYTES];  // the name marked, empty when none or when the marks named different things
};

// A listener: called with its context, the kind and the coalesced detail.
typedef void (*chg_listener)(void* context, int kind, const chg_detail* detail);

// Number of listeners subscribed; the marks below test it inline.
extern int chg_listeners;

// Subscribes fn with its context to the kinds of the mask (bits 1 << kind,
// CHG_ALL for all). The handle (> 0), or 0 when fn is null or the table of
// CHG_LISTENERS_MAX listeners is full. A listener subscribed during a
// delivery hears from the next notification on.
int chg_subscribe(chg_listener fn, void* context, uint32_t kinds);
// Ends a subscription; 0, or RC_NOT_FOUND (111) for a handle not in use.
// Safe during a delivery: the listener is not called again.
int chg_unsubscribe(int handle);

// Records a change of the kind with its ranges and name (0, 0 and null for
// none); called through the inline marks below.
void chg_note(int kind, int32_t var_first, int32_t var_last, int64_t obs_first,
              int64_t obs_last, const char* name);

// ---- the data's epoch ----
// A number that moves on whenever the data may have changed: around every
// command that may change the data (the dispatcher's chg_data_writer_begin
// and _end), at the end of a program or do-file, when preserved data are
// restored, and at every mark of changed cells, variables or observations of
// the dataset store (ds_note_cells_changed and its kin, kernel/data/vartab.h),
// which a writer outside a command (the Data Editor's paste) makes.
// Whatever is kept from the data's values (a copy of a column) stands for them
// while the epoch is the one it was taken at and no such command is running.
// The interpreter's thread alone moves and reads it.
extern uint64_t chg_data_epoch;
// Commands running that may change the data (they may write it without marks
// and before their end: a copy taken meanwhile would not stand).
extern int chg_data_writers;

inline void chg_data_moved()
{
    chg_data_epoch++;
}
inline void chg_data_writer_begin()
{
    chg_data_moved();
    chg_data_writers++;
}
inline void chg_data_writer_end()
{
    chg_data_writers--;
    chg_data_moved();
}

// Marks a change to be delivered at the next chg_flush.
inline void chg_mark(int kind)
{
    if (chg_listeners) chg_note(kind, 0, 0, 0, 0, nullptr);
}
inline void chg_mark_vars(int kind, int32_t first, int32_t last)
{
    if (chg_listeners) chg_note(kind, first, last, 0, 0, nullptr);
}
inline void chg_mark_obs(int kind, int64_t first, int64_t last)
{
    if (chg_listeners) chg_note(kind, 0, 0, first, last, nullptr);
}
inline void chg_mark_cells(int32_t var_first, int32_t var_last, int64_t obs_first, int64_t obs_last)
{
    if (chg_listeners) chg_note(CHG_CELLS, var_first, var_last, obs_first, obs_last, nullptr);
}
inline void chg_mark_name(int kind, const char* name)
{
    if (chg_listeners) chg_note(kind, 0, 0, 0, 0, name);
}

// While paused (calls nest), marks are ignored: a store routine built of
// other store routines (a recast adds, drops and moves a variable) marks
// only what it means.
void chg_pause();
void chg_resume();

// Delivers every pending kind, in the order of chg_kind, to its listeners
// and forgets it. Marks made by listeners wait for the next flush; a flush
// asked for during a delivery does nothing.
void chg_flush();
// Forgets every listener and every pending mark (tests).
void chg_reset();
