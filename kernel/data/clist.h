// clist: the plain listing of observations, as unboxed columns under one
// header line or, when they do not fit the line, one block of name and value
// pairs per observation. The header and the value-label preparation are also
// used by the writers of text files.
#pragma once

#include <cstdint>

struct parse_ctx;
struct vlab_block;

// One entry per variable of the context's list: the value label named by the
// variable when label is set and that label exists, else none. *out is a
// kernel block (mem_free it). 0, 103 (more variables than maxvar) or 909,
// after the message.
int clist_labels(const parse_ctx* ctx, int label, vlab_block*** out);
// Prints the header line (or the operator line and the name line); the
// pending Break code.
int clist_header(const parse_ctx* ctx, int obs_numbers);
// True when every listed name with its time-series operator prefix fits the
// width of its display format.
bool clist_names_fit(const parse_ctx* ctx);
// Prints observation obs as one row; 1 when Break stopped it.
int clist_row(const parse_ctx* ctx, int64_t obs, vlab_block* const* labels, int obs_numbers);
// Prints observation obs in the display form; 1 when Break stopped it.
int clist_block(const parse_ctx* ctx, int64_t obs, vlab_block* const* labels, int header);
// Prints the operator line above the display-form group that begins with
// list entry first (0-based), when the list has time-series operators.
void clist_ops_line(int first, const parse_ctx* ctx);

// How clist_print lists.
struct clist_opts {
    int label;        // values through their value labels
    int obs;          // the observation-number column
    int header;       // the header line (the names in the display form)
    int doublespace;  // a blank line before each row
    int display;      // 1 the display form, 0 columns, -1 columns when they fit the line
};
// Lists the observations of ctx's range that meet its if condition, the
// variables of its list in columns or in the display form; nothing when the
// list is empty. 0, or 1 when Break or an error stopped it.
int clist_print(parse_ctx* ctx, const clist_opts& o);
