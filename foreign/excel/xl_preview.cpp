// The import preview: at most 50 rows of a sheet range filled into a dataset
// owned by the caller (the Excel import dialog), a first variable _n holding
// each row's Excel row number, then one variable per column named, typed
// and formatted as the import would make it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foreign/excel/xl.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"

namespace {
constexpr int XL_PREVIEW_ROWS = 50;
constexpr int XL_PREVIEW_TEXT = 246;
}  // namespace

int xl_import_range(dataset* ds, int last_col, const ss_book* b, const ss_sheet* s, int first_row, int last_row,
                    int first_col, int force_str, int names_row)
{
    ds_drop_vars_from(ds, 0, 1);
    ds_truncate_obs(ds, 0);
    first_col = std::max(first_col, ss_first_col(s));
    last_col = std::min(last_col, ss_last_col(s) - 1);
    first_row = std::max(first_row, ss_first_row(s));
    last_row = std::min(last_row, ss_last_row(s) - 1);
    int ncols = std::max(0, last_col - first_col + 1);
    std::vector<std::array<char, XL_NAME_BYTES>> names(std::max(ncols, 1));
    if (ncols) xl_make_varnames(ncols, first_col, last_col, b, s, first_row, (char(*)[XL_NAME_BYTES])names.data());
    int data_row = names_row ? first_row + 1 : first_row;
    int nrows = std::max(0, last_row - data_row + 1);
    int shown = std::min(nrows, XL_PREVIEW_ROWS);
    if (ds_add_var(ds, "_n", ST_LONG, "%15.0g") || ds_add_obs(ds, shown, 1)) return 1;
    for (int i = 0; i < shown; ++i) ds_put_num(data_row + i + 1, i + 1, ds, 1);
    for (int c = 0; c < ncols; ++c) {
        int col = first_col + c;
        char name[XL_NAME_BYTES];
        if (names_row && names[c][0])
            memcpy(name, names[c].data(), XL_NAME_BYTES);
        else
            xl_col_letters(col + 1, name, sizeof name);
        char fmt[XL_FMT_BYTES];
        int type = xl_scan_col_type(last_row, data_row, b, s, col, force_str, 0, fmt);
        bool numeric = type > ST_STR_MAX;
        if (ds_add_var(ds, name, type, numeric ? fmt : "")) return 1;
        int var = ds->k;
        for (int i = 0; i < shown; ++i) {
            if (numeric) {
                ds_put_num(xl_cell_value(col, s, data_row + i, b, fmt), i + 1, ds, var);
            } else {
                char text[XL_PREVIEW_TEXT];
                ds_put_str(ds, i + 1, var, xl_cell_text(col, data_row + i, b, s, text, sizeof text));
            }
        }
    }
    return 0;
}
