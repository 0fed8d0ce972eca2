// The "Import Excel" dialog's model.
#include "gui/models/dataeditor/excel_import.h"

#include <algorithm>
#include <cstdio>

#include "foreign/excel/xl.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/spreadsheet/ss_book.h"

// Backs a dialog that loads a workbook, lists its worksheets, previews a chosen range and builds
// the import command. The steps share one xlimp_state, which owns the book and the preview dataset
// until xlimp_free. A change of file fills the sheet table; the preview, the range dialog and OK
// then find their sheet in that table by list entry. The preview loads the book again only if the
// path differs, while OK uses the book already open. Rows and columns are 0-based in the sheet
// table and 1-based in range text.
const char kXlimpNoPreviewText[] = "Unable to allocate memory for preview.";
const char kXlimpNoPreviewCaption[] = "Unable to allocate memory";
const char kXlimpCaseNames[3][9] = {"preserve", "lower", "upper"};

namespace {

// Characters of a preview cell's number text kept.
constexpr int XLIMP_CELL_TEXT_MAX = 511;
// Room for a string cell of the preview (str244 and its NUL).
constexpr int XLIMP_STR_BYTES = 245;

std::string trim_blanks(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    // Text made only of blanks and tabs ends here, before npos could enter the length arithmetic
    // below.
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The file box's path as every step reads it.
std::string box_path(const std::string& text) { return trim_blanks(text.substr(0, XLIMP_PATH_MAX)); }

// Opens the file and closes it at once, so the answer holds for that moment only.
// xlimp_file_changed uses it to tell a path with nothing to read from a load that failed.
bool file_readable(const std::string& path)
{
    if (path.empty()) return false;
    const int fd = plat_open(path.c_str(), PLAT_O_READ, 0);
    if (fd < 0) return false;
    plat_close(fd);
    return true;
}

std::string cell_label(int row, int col)
{
    char buf[64];
    return xl_cell_label(buf, row, col);
}

// Raises out_of_memory but does not lower it; xlimp_load_book clears the flags before it tries a
// file.
void keep_error(xlimp_state* st, const ss_book* b)
{
    st->error = b->error.substr(0, XLIMP_ERROR_MAX - 1);
    if (st->error.find(SS_MEMORY_FAILURE) != std::string::npos) st->out_of_memory = true;
}

// The cache goes with the book because it compares book pointers: a later book allocated at the
// same address could otherwise pass for the one previewed.
void release_book(xlimp_state* st)
{
    if (st->book) ss_book_free(st->book);
    st->book = nullptr;
    st->book_path.clear();
    st->cache = {};
}

// Removes the variables and observations but keeps the dataset object, so the next build can fill
// it again.
void empty_preview(xlimp_state* st)
{
    if (!st->preview) return;
    ds_drop_vars_from(st->preview, 0, 1);
    ds_truncate_obs(st->preview, 0);
}

const xlimp_sheet* selected_sheet(const xlimp_state* st, int entry)
{
    return entry >= 0 && entry < (int)st->sheets.size() ? &st->sheets[entry] : nullptr;
}

std::string format_number(const char* fmt, double x)
{
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer(fmt, x, buf);
    std::string s = trim_blanks(buf);
    if ((int)s.size() > XLIMP_CELL_TEXT_MAX) s.resize(XLIMP_CELL_TEXT_MAX);
    return s;
}

}  // namespace

int xlimp_init(xlimp_state* st)
{
    dataset* ds = ds_create(0);
    if (!ds) return 1;
    ds->K_max = XLIMP_PREVIEW_VARS_MAX;
    ds->seg_size_suggested = XLIMP_PREVIEW_SEGMENT;
    ds_set_noisy(ds, 0);
    if (ds_init(ds)) {
        ds_free(ds);
        return 1;
    }
    // Set only once ds_init has succeeded, so after a failure the state does not point at the
    // freed dataset.
    st->preview = ds;
    return 0;
}

void xlimp_free(xlimp_state* st)
{
    if (st->preview) ds_free(st->preview);
    st->preview = nullptr;
    release_book(st);
}

ss_book* xlimp_load_book(xlimp_state* st, const std::string& path)
{
    st->error.clear();
    st->out_of_memory = st->too_large = st->loaded_xlsx = false;
    // The remembered path is cut to XLIMP_PATH_MAX, and callers pass theirs through box_path,
    // which cuts the same way. A longer path would not match and would be loaded anew on each
    // call.
    if (st->book && path == st->book_path) return st->book;
    release_book(st);
    if (!file_readable(path)) return nullptr;
    if (st->status) st->status("Preview: (Loading Spreadsheet...)");
    ss_book* b = ss_book_new(SS_BOOK_XLS);
    // A failure of this first attempt is normal for an .xlsx file. Its text stays in st->error
    // even when the second attempt succeeds, so the null return, not the text, is the sign of
    // failure.
    if (!ss_book_load(b, path.c_str())) {
        keep_error(st, b);
        ss_book_free(b);
        if (st->out_of_memory) return nullptr;
        // The size test comes before the second attempt, so a file over the limit is not loaded as
        // .xlsx at all.
        if (xl_file_too_large(path.c_str())) {
            st->too_large = true;
            return nullptr;
        }
        b = ss_book_new(SS_BOOK_XLSX);
        if (!ss_book_load(b, path.c_str())) {
            keep_error(st, b);
            ss_book_free(b);
            return nullptr;
        }
        st->loaded_xlsx = true;
    }
    st->book = b;
    st->book_path = path.substr(0, XLIMP_PATH_MAX);
    return b;
}

int xlimp_file_changed(xlimp_state* st, const std::string& text, std::vector<std::string>* items,
                       std::string* range, std::string* message)
{
    st->sheets.clear();
    items->clear();
    range->clear();
    message->clear();
    const std::string path = box_path(text);
    ss_book* b = xlimp_load_book(st, path);
    if (b) {
        // The limit counts book indexes, not listed sheets, so skipped sheets use it up too.
        // Skipping also makes list entries differ from book indexes, which is why i is stored with
        // the sheet.
        for (int i = 0; i < ss_sheet_count(b) && i < XLIMP_SHEETS_MAX; ++i) {
            const ss_sheet* s = ss_get_sheet(b, i);
            if (!s || s->name.empty()) continue;
            // The last column and row arrive as one past the end and are made inclusive here:
            // first row 0 and last row 10 become 0 to 9. A sheet without rows ends up with
            // last_row below first_row and is left out.
            xlimp_sheet sh{s->name.substr(0, XLIMP_SHEET_NAME_MAX), i, ss_first_col(s), ss_first_row(s),
                           ss_last_col(s) - 1, ss_last_row(s) - 1};
            if (sh.last_row < sh.first_row) continue;
            // Items and sheets must grow together, because a list selection is used directly as an
            // index into st->sheets.
            items->push_back(sh.name.substr(0, XLIMP_LIST_NAME_MAX) + " " + xlimp_whole_range(sh));
            st->sheets.push_back(sh);
        }
        if (!st->sheets.empty()) *range = xlimp_whole_range(st->sheets[0]);
        return XLIMP_FILE_LISTED;
    }
    if (!file_readable(path)) return XLIMP_FILE_SILENT;
    // Tested before the error text, since the failed .xls attempt may have left a text that does
    // not give this reason.
    if (st->too_large) {
        *message = "The file you are attempting to open is too large.\n\nThe maximum size allowed for *.xlsx "
                   "files is " + std::to_string(XLIMP_LARGE_FILE_MB) + " megabytes.";
    } else if (st->out_of_memory) {
        *message = "Unable to load Excel file.\n\nInsufficient memory is available for reading the Excel file.";
    } else if (!st->error.empty()) {
        *message = "Unable to load Excel file.\n\nError: \"" + st->error + "\"";
    } else {
        *message = "Unable to load Excel file.\n\nAn unknown error occurred while reading the Excel file.";
    }
    return XLIMP_FILE_FAILED;
}

std::string xlimp_whole_range(const xlimp_sheet& sh)
{
    // Rows 0 to 9 and columns 0 to 2 give "A1:C10".
    return cell_label(sh.first_row + 1, sh.first_col + 1) + ":" + cell_label(sh.last_row + 1, sh.last_col + 1);
}

xlimp_range xlimp_read_range(const std::string& text, const xlimp_sheet& sh)
{
    const std::string t = text.substr(0, XLIMP_RANGE_MAX);
    const size_t colon = t.find(':');
    // Without a colon the whole text is read as the lower-right cell.
    const std::string ul = colon == std::string::npos ? "" : t.substr(0, colon);
    const std::string lr = colon == std::string::npos ? t : t.substr(colon);
    xlimp_range r{};
    // A nonzero return means the label was not read. Row and column of that corner are then
    // replaced together, while the other corner is judged separately.
    if (xl_parse_cell_ref(&r.ul_row, ul.c_str(), &r.ul_col)) {
        r.ul_row = sh.first_row + 1;
        r.ul_col = sh.first_col + 1;
    }
    if (xl_parse_cell_ref(&r.lr_row, lr.c_str(), &r.lr_col)) {
        r.lr_row = sh.last_row + 1;
        r.lr_col = sh.last_col + 1;
    }
    return r;
}

xlrange_bounds xlimp_sheet_bounds(const xlimp_sheet& sh)
{
    return {sh.first_col + 1, sh.last_col + 1, sh.first_row + 1, sh.last_row + 1};
}

xlimp_preview_result xlimp_update_preview(xlimp_state* st, const xlimp_inputs& in)
{
    xlimp_preview_result res;
    ss_book* b = xlimp_load_book(st, box_path(in.path));
    const xlimp_sheet* sh = b ? selected_sheet(st, in.sheet) : nullptr;
    ss_sheet* s = sh ? ss_get_sheet(b, sh->index) : nullptr;
    if (!s) {
        empty_preview(st);
        // With the preview emptied, a cache left valid would make the next call with the old
        // parameters report the preview as still showing.
        st->cache = {};
        st->col_offset = 0;
        res.kind = st->preview ? XLIMP_PREVIEW_EMPTY : XLIMP_PREVIEW_NONE;
        res.label = "Preview:";
        return res;
    }
    res.range_button = true;

    // The range, 0-based and clamped to the used area; a start beyond its
    // end leaves the range empty in that direction.
    const xlimp_range r = xlimp_read_range(in.range, *sh);
    // For a used area A1:C10, the range B5:D3 gives start row 4 and end row 2, so the start
    // becomes 3 and the row count 0. Its columns are clamped to 1 through 2.
    int start_row = std::max(r.ul_row - 1, sh->first_row), end_row = std::min(r.lr_row - 1, sh->last_row);
    int start_col = std::max(r.ul_col - 1, sh->first_col), end_col = std::min(r.lr_col - 1, sh->last_col);
    if (start_row > end_row) start_row = end_row + 1;
    if (start_col > end_col) start_col = end_col + 1;

    // The comparison uses clamped values, so on a sheet using A1:C10 a change from "A1:C10" to
    // "A1:Z99" does not rebuild anything.
    const xlimp_cache want{true, in.first_row_checked, in.all_strings_checked, start_col, end_col,
                           start_row, end_row, b, sh->index};
    const xlimp_cache& c = st->cache;
    if (c.valid && c.first_row == want.first_row && c.all_strings == want.all_strings &&
        c.start_col == want.start_col && c.end_col == want.end_col && c.start_row == want.start_row &&
        c.end_row == want.end_row && c.book == want.book && c.sheet == want.sheet) {
        res.kind = st->preview ? XLIMP_PREVIEW_SAME : XLIMP_PREVIEW_NONE;
        return res;
    }
    empty_preview(st);
    // Recorded even when there is no preview dataset, so repeated calls with the same parameters
    // return before the check of the names row.
    st->cache = want;
    const bool names_ok = xl_sheet_varnames(end_col, start_col, b, s, start_row) != 0;
    res.first_row_enabled = names_ok ? 1 : 0;
    if (!st->preview) {
        res.kind = XLIMP_PREVIEW_NONE;
        return res;
    }
    st->col_offset = 0;
    if (st->status) st->status("Preview: (Loading Preview...)");
    // The box may still be checked when the first row cannot supply names; the check is then
    // ignored.
    const bool names_row = names_ok && in.first_row_checked;
    if (xl_import_range(st->preview, end_col, b, s, start_row, end_row, start_col, in.all_strings_checked ? 1 : 0,
                        names_row ? 1 : 0)) {
        empty_preview(st);
        res.kind = XLIMP_PREVIEW_FAILED;
        res.label = "Preview:";
        return res;
    }
    res.kind = XLIMP_PREVIEW_BUILT;
    const int rows = end_row - start_row + 1;
    if (rows > 0 && st->preview->n > 0) {
        // Variable 1 of the preview holds the row numbers, so the first and last observation give
        // the span shown, while rows counts the whole clamped range.
        char buf[96];
        snprintf(buf, sizeof buf, "Preview: (showing rows %.0f-%.0f of %d)", ds_get_num(1, st->preview, 1),
                 ds_get_num(st->preview->n, st->preview, 1), rows);
        res.label = buf;
    } else {
        res.label = "Preview:";
    }
    return res;
}

xlimp_column_set xlimp_column_set_state(const xlimp_state* st)
{
    const int k = st->preview ? st->preview->k : 0;
    xlimp_column_set cs{};
    // Variable 1 is the row number, so k - 1 columns hold data and the controls appear from 251 of
    // them. With k at 601 and offset 250 the label reads "Showing columns 251-500 of 600" and both
    // buttons are enabled; at offset 500 it reads 501-600 and next is disabled.
    if (k < XLIMP_COLUMN_SET + 2) return cs;
    const int o = st->col_offset;
    cs.visible = true;
    cs.next_enabled = o + XLIMP_COLUMN_SET + 1 < k;
    cs.prev_enabled = o > 0;
    char buf[96];
    snprintf(buf, sizeof buf, "Showing columns %d-%d of %d", o + 1, std::min(k - 1, o + XLIMP_COLUMN_SET), k - 1);
    cs.label = buf;
    return cs;
}

bool xlimp_next_set(xlimp_state* st)
{
    const int k = st->preview ? st->preview->k : 0;
    if (st->col_offset + XLIMP_COLUMN_SET >= k) return false;
    st->col_offset += XLIMP_COLUMN_SET;
    return true;
}

bool xlimp_prev_set(xlimp_state* st)
{
    if (st->col_offset <= 0) return false;
    st->col_offset = std::max(0, st->col_offset - XLIMP_COLUMN_SET);
    return true;
}

int64_t xlimp_grid_rows(const xlimp_state* st) { return st->preview ? st->preview->n : 0; }

int xlimp_grid_columns(const xlimp_state* st)
{
    const int k = st->preview ? st->preview->k : 0;
    // The last set may be short: k at 601 and offset 500 leave 100 columns. An empty or absent
    // preview would give a negative count, which becomes 0.
    return std::max(0, std::min((int)XLIMP_COLUMN_SET, k - 1 - st->col_offset));
}

std::string xlimp_grid_header(const xlimp_state* st, int column)
{
    if (column < 1 || column > xlimp_grid_columns(st)) return "";
    // names is 0-based with the row number at index 0, so no further adjustment is needed: column
    // 1 at offset 250 is names[251].
    return st->preview->names[st->col_offset + column];
}

bool xlimp_grid_numeric(const xlimp_state* st, int column)
{
    if (column == 0) return true;
    if (column > xlimp_grid_columns(st)) return false;
    // Type codes up to ST_STR_MAX are strings and those above it numeric; xlimp_grid_cell relies
    // on the same split.
    return st->preview->types[st->col_offset + column] > ST_STR_MAX;
}

std::string xlimp_grid_cell(const xlimp_state* st, int64_t row, int column)
{
    if (row < 0 || row >= xlimp_grid_rows(st) || column < 0 || column > xlimp_grid_columns(st)) return "";
    dataset* ds = st->preview;
    if (column == 0) return format_number(ds->formats[0], ds_get_num(row + 1, ds, 1)) + " ";
    // v is 1-based for the ds_get functions, whereas types and formats are 0-based and take v - 1.
    // The grid's 0-based row gets its own + 1.
    const int v = st->col_offset + column + 1;
    if (ds->types[v - 1] > ST_STR_MAX) return format_number(ds->formats[v - 1], ds_get_num(row + 1, ds, v));
    char buf[XLIMP_STR_BYTES];
    return ds_get_str(row + 1, ds, buf, v);
}

bool xlimp_range_dialog_texts(const xlimp_state* st, const xlimp_inputs& in, xlrange_texts* texts,
                              xlrange_bounds* bounds)
{
    const xlimp_sheet* sh = selected_sheet(st, in.sheet);
    if (!sh) return false;
    // The corners go to the dialog as typed, not clamped, with the sheet's bounds beside them.
    // Without a selected sheet neither output is written.
    const xlimp_range r = xlimp_read_range(in.range, *sh);
    *texts = xlrange_texts_of(r.ul_row, r.ul_col, r.lr_row, r.lr_col);
    *bounds = xlimp_sheet_bounds(*sh);
    return true;
}

int xlimp_initial_case()
{
    const int c = g_set.importcase;
    return c >= SET_IMPORT_PRESERVE && c <= SET_IMPORT_UPPER ? c : SET_IMPORT_PRESERVE;
}

std::string xlimp_case_option(int case_index, int setting)
{
    // Both arguments use the SET_IMPORT_ values, so an entry equal to the setting needs no option.
    // With the setting at lower, choosing preserve gives " case(preserve)"; with cmddefault,
    // preserve gives nothing.
    if (case_index == setting) return "";
    if (case_index == SET_IMPORT_PRESERVE) return setting < SET_IMPORT_CMDDEFAULT ? " case(preserve)" : "";
    if (case_index == SET_IMPORT_LOWER) return " case(lower)";
    if (case_index == SET_IMPORT_UPPER) return " case(upper)";
    return "";
}

int xlimp_ok(xlimp_state* st, const xlimp_inputs& in, std::string* cmd, std::string* message)
{
    cmd->clear();
    message->clear();
    const xlimp_sheet* sh = selected_sheet(st, in.sheet);
    const std::string path = box_path(in.path);
    const ss_sheet* s = sh && st->book ? ss_get_sheet(st->book, sh->index) : nullptr;
    // The order matters: each test reports the earliest missing step, and s->name is read only
    // after s is known to be set.
    if (path.empty()) *message = "An Excel file has not been selected.";
    else if (!st->book) *message = "A valid Excel file has not been selected.";
    else if (!s) *message = "A workbook has not been selected.";
    else if (gui_quote_check(path) != GUI_QUOTE_OK) *message = gui_quote_refusal_text(path, "file name");
    else if (gui_quote_check(s->name) != GUI_QUOTE_OK) *message = gui_quote_refusal_text(s->name, "worksheet name");
    if (!message->empty()) return XLIMP_OK_MESSAGE;

    std::string line = "import excel " + gui_quote_file_name(path);
    // Uses the book's own sheet name, since the one in the table may have been cut to
    // XLIMP_SHEET_NAME_MAX.
    std::string opts = " sheet(" + gui_quote_file_name(s->name) + ")";
    const xlimp_range r = xlimp_read_range(in.range, *sh);
    // The range is compared unclamped, so one reaching past the used area is written out as typed.
    // On a sheet using A1:C10, "B2:C10" adds " cellrange(B2:C10)" and "A1:C10" adds nothing.
    if (r.ul_row != sh->first_row + 1 || r.ul_col != sh->first_col + 1 || r.lr_row != sh->last_row + 1 ||
        r.lr_col != sh->last_col + 1)
        opts += " cellrange(" + cell_label(r.ul_row, r.ul_col) + ":" + cell_label(r.lr_row, r.lr_col) + ")";
    // A disabled box can still be checked, so both states are needed before the option is added.
    if (in.first_row_enabled && in.first_row_checked)
        opts += " firstrow" + xlimp_case_option(in.case_index, g_set.importcase);
    if (in.all_strings_checked) opts += " allstring";
    // The data in memory are replaced only after the user agreed.
    const dataset* cur = ds_current;
    // Unsaved changes ask one question and unchanged data another, so at most one appears. With no
    // variables and no observations in memory there is no question and no clear. *cmd is filled
    // only after this, so declining leaves it empty.
    if (ds_change_counter != 0) {
        if (!gui_confirm_lose_data()) return XLIMP_OK_DECLINED;
        opts += " clear";
    } else if (cur && (cur->k > 0 || cur->n > 0)) {
        if (!gui_confirm_overwrite_data()) return XLIMP_OK_DECLINED;
        opts += " clear";
    }
    *cmd = line + "," + opts;
    return XLIMP_OK_QUEUE;
}
