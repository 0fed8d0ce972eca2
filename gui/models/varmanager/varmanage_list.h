// The Variables Manager's list, free of any window: which variables of the
// dataset in memory are shown and in which order (positions only: every cell
// is read from the variable tables when it is asked for), the filter over the
// visible columns, the sorting by one column, the grouping by one column
// (a group row before the variables of each group), and the texts that the
// list's commands put on the clipboard, into the Command window or into the
// queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Columns, in the list's order.
enum {
    VML_COL_MARK = 0,    // "#": no text; sorting on it means dataset order
    VML_COL_ORDER = 1,   // "Order": the position among the shown variables
    VML_COL_NAME = 2,    // "Variable"
    VML_COL_LABEL = 3,   // "Label"
    VML_COL_TYPE = 4,    // "Type"
    VML_COL_FORMAT = 5,  // "Format"
    VML_COL_VLABEL = 6,  // "Value Label"
    VML_COL_NOTES = 7,   // "Notes": "Yes" when the variable has a non-empty note
    VML_COLUMNS = 8
};

struct vml_list {
    std::vector<int32_t> vars;  // dataset indexes (1-based) of the shown variables, "(e)" left out
    std::vector<int32_t> rows;  // display order: indexes into vars that pass the filter, sorted; while
                                // grouped, -1 - g stands for the row of group g before its variables
    std::string filter;         // the filter text in force
    int sort_col = -1;          // VML_COL_* sorted on, or -1 for dataset order
    bool ascending = true;      // direction of the sort
    int group_col = -1;         // VML_COL_* grouped by, or -1 for no grouping
    std::vector<std::string> groups;  // the captions of the group rows ("Type: str" ...)
    bool visible[VML_COLUMNS] = {true, false, true, true, true, true, true, true};  // shown, and searched by the filter
};

// Column titles ("#", "Order", "Variable" ...).
const char* vml_column_title(int col);

// Reads the number of variables again and re-applies the filter and the sort.
void vml_refresh(vml_list* l);
// Rows shown (after the filter), group rows included.
int vml_row_count(const vml_list* l);
// Whether a row is the row of a group (whose caption is the cell of "#").
bool vml_is_group_row(const vml_list* l, int row);
// The text of one cell, read from the variable tables now; a group row has
// its caption in the "#" column and nothing in the others.
std::string vml_cell(const vml_list* l, int row, int col);
// The text of a column for one variable (dataset index, position p from 1).
std::string vml_var_text(int var, int position, int col);
// Non-empty notes of an owner's "note1" .. "note<note0>" (0 when note0 is
// missing or empty).
int vml_notes_count(const char* owner);

// The filter: the text split at blanks and tabs; a row passes when every
// piece occurs, in any case, in the text of at least one visible column.
void vml_set_filter(vml_list* l, const char* text);
// Sorting by a column (VML_COL_MARK: dataset order), and back to dataset order.
void vml_sort(vml_list* l, int col, bool ascending);
void vml_clear_sort(vml_list* l);
// Grouping by a column (a column without text, "#", or -1: none). The groups
// follow the column's order (storage types by the rule below); a group's
// caption is the column's title, ": " and the text its variables share,
// which for storage types is "str" for every string type.
void vml_group_by(vml_list* l, int col);
// Whether the user may take a column off the list ("#", "Order" and
// "Variable" stay).
bool vml_column_removable(int col);
// How two storage-type texts compare: string types by their widths as
// integers ("str2" before "str10"; a width that is not all digits counts as
// the largest), all other pairs as texts.
int vml_compare_types(const char* a, const char* b);

// The variables in memory, "(e)" not counted.
int vml_vars_in_memory();
// The count pane's text: "Vars: " and the number with thousands separators.
std::string vml_vars_text(int n);
// The filter box's delay: variables in memory divided by 100, in milliseconds.
int vml_filter_delay_ms();

// ---- texts of the list's commands, given the selected names in order ----

// Names each followed by one blank ("a b c ").
std::string vml_names_trailing(const std::vector<std::string>& names);
// The keep (keep 1) or drop command: the word, a blank and the names each
// followed by a blank; one name has no trailing blank.
std::string vml_keep_drop_command(const std::vector<std::string>& names, int keep);
// The question asked before it, and its caption.
std::string vml_keep_drop_question(const std::vector<std::string>& names, int keep);
const char* vml_keep_drop_caption(int keep);
// Copy Varlist: the names separated by single blanks.
std::string vml_copy_varlist(const std::vector<std::string>& names);
// Send Varlist: each name preceded by one blank.
std::string vml_send_varlist(const std::vector<std::string>& names);
