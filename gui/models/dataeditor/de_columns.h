// The Data Editor's column model: which variables of the dataset in memory
// the grid shows as columns, and in which order, without changing the
// dataset. Variables are kept by name while the lists are rebuilt and by
// number (1-based) in the column map. The estimation-sample variable "(e)"
// is never shown and never listed in the Variables pane.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct varlist_model;

enum { DCM_CAPACITY = 32767 };  // most variables a model shows or hides

struct de_column_model {
    std::vector<std::string> shown;   // names of the shown variables, display order
    std::vector<std::string> hidden;  // names of the variables not shown, sorted by name
    std::vector<int32_t> map;         // display position (0-based) -> variable number (1-based)
    uint8_t dataset_order;            // 1 when the map increases strictly
    varlist_model* list;              // the Variables pane's list model (owned; null without one)
};

// A new model showing every variable of the dataset in memory except "(e)",
// with its pane list model (with_list 0: none, for callers that need no
// pane); null when memory is short.
de_column_model* dcm_create(int with_list = 1);
// Releases the list model and the model; clears *holder.
void dcm_destroy(de_column_model** holder);

// Shown = the named variables of a command's varlist, duplicates removed in
// the order of their first occurrence; names that are not variables get no
// column. The hidden table, the order flag and the pane's rows are rebuilt
// straight (shown rows first, then the others in dataset order).
void dcm_build_from_varlist(de_column_model* m, const std::vector<std::string>& names);
// Shown = every variable except "(e)" in dataset order; hidden emptied.
void dcm_reset(de_column_model* m);
// After the dataset changed: keeps the user's order and hidden variables;
// variables created since appear at the end when the order was the user's,
// in dataset position otherwise; names no longer variables are dropped.
// replaced 1: the dataset was replaced (the pane's rows start afresh).
void dcm_refresh(de_column_model* m, int replaced = 0);
// After a rename: each column takes the current name of the variable its
// map entry points at, then refresh.
void dcm_reread_names(de_column_model* m);
// Shown = the named variables in that order; the pane's rows are merged.
void dcm_set_from_names(de_column_model* m, const std::vector<std::string>& names);
// Shown = the pane's checked rows in row order (the pane's rows unchanged).
void dcm_set_from_pane(de_column_model* m);

// Variable number (1-based) shown at display position pos (0-based); -1
// when the position shows no variable.
int dcm_get_map(const de_column_model* m, int pos);
int dcm_shown_count(const de_column_model* m);
bool dcm_dataset_order(const de_column_model* m);

// Variables of the dataset in memory other than "(e)".
int dcm_listable_count();
