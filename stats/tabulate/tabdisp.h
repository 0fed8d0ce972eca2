// tabdisp: one-, two- and three-way tables of values that already stand in
// the dataset; each cell shows the cell variables at the first observation
// of the sample carrying the cell's row, column, supercolumn and by() values.
#pragma once

struct parse_ctx;

enum {
    TABDISP_CELLVARS = 5,   // cell variables at most
    TABDISP_BYVARS = 4,     // by() variables at most
    TABDISP_POOL = 3000     // distinct values over the row, column, supercolumn and by() variables
};

// Options of one run; widths of 0 were not given.
struct tabdisp_opts {
    int cellvars[TABDISP_CELLVARS];  // cell variables (1-based)
    int ncell;                       // how many
    int byvars[TABDISP_BYVARS];      // by() variables
    int nby;                         // how many
    int stubwidth, cellwidth, csepwidth, scsepwidth;  // 0 when taken by default
    int format_width;                // width of format() above 10 (at most 20), else 0: fits formats only
    int center, totals, left, missing, concise, dotz;
    char format[49];                 // format() text, empty when not given
};

// The table of the varlist of ctx (one to three variables) over its if and
// in sample. 0, 2000 after "no observations", 134, 103, or the Break code.
int tabdisp_run(parse_ctx* ctx, tabdisp_opts* o);
