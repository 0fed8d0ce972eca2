// The Data Editor's refresh rule: which change notices of the stores
// repaint which part of the grid. The rule listens to the notices, keeps
// what it heard until the window asks, and then names the least that must
// be brought up to date: a block of cells (one observation's row, one
// variable's column, or the rectangle a command wrote), the whole grid's
// contents, the grid laid out again for a new number of observations or a
// new variable list, or the grid reset for a new dataset. It needs only the
// notices' ranges and the grid's row map and column order, never the data.
#pragma once

#include <cstdint>

#include "kernel/base/changes.h"
#include "kernel/base/frontend/utilities.h"

struct grid_state;

// What the grid brings up to date, from least to most.
enum de_repaint_kind {
    DE_REPAINT_NONE = 0,    // nothing shown in the grid changed (the panes still follow)
    DE_REPAINT_CELLS,       // the block of cells named by the rows and columns
    DE_REPAINT_GRID,        // every shown cell (a sort, value labels), layout kept
    DE_RELAYOUT_ROWS,       // the number of rows shown may have changed
    DE_RELAYOUT_VARS,       // the variable list, names, types or formats changed
    DE_REPAINT_RESET        // another dataset: the grid starts afresh
};

// One repaint order. For DE_REPAINT_CELLS: grid rows row_first..row_last
// (0, 0 for every row) by column positions col_first..col_last (0, 0 for
// every column); the other kinds carry no range.
struct de_repaint {
    int kind;
    int64_t row_first, row_last;
    int col_first, col_last;
    bool reread_list;  // the Variables pane's rows (labels, value-label names) are read again
    bool renamed;      // a variable was renamed: the columns take their variables' new names
};

// What the rule heard since the window last asked.
struct de_refresh {
    uint32_t heard;              // kinds heard (bits 1 << chg_kind)
    int32_t var_first, var_last; // variables whose cells changed (0, 0: none heard)
    int64_t obs_first, obs_last; // observations whose cells changed (0, 0: none heard)
    int subscription;            // handle of the subscription, 0 when none
    void (*wake)(void* context); // called once when the first notice arrives after an ask
    void* context;
};

// Subscribes the rule to the dataset's notices; wake (may be null) is told
// when something new waits to be asked for. 0, or RC_LIMIT (1000)
// when the listener table is full.
int de_refresh_watch(de_refresh* r, void (*wake)(void*), void* context);
// Ends the subscription and forgets what was heard.
void de_refresh_stop(de_refresh* r);
// Takes one notice (the listener's work; tests call it directly).
void de_refresh_hear(de_refresh* r, int kind, const chg_detail* d);
// True when something was heard since the last ask.
bool de_refresh_due(const de_refresh* r);
// What the grid g must bring up to date for everything heard, which is
// then forgotten. A live filter turns changed cells into a relayout (the
// rows that pass may change); an ordinary filter maps the observations to
// the rows that show them.
de_repaint de_refresh_take(de_refresh* r, const grid_state* g);
// The window pixels of a DE_REPAINT_CELLS order on g as it is scrolled;
// false when no part of the block is in view.
bool de_repaint_rect(const grid_state* g, const de_repaint& p, gui_rect* out);
