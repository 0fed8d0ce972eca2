// The Paste Special preview: a reader over the first lines of the clipboard
// text fills a private dataset of string variables, one per column, from
// which the dialog's table shows its cells.
#include "gui/models/dataeditor/paste_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foreign/text/insheet.h"
#include "kernel/data/dataset.h"
#include "kernel/output/numfmt.h"

// The third byte is 0 when sequential is set and 1 otherwise, the value paste_default_options uses
// to keep empty cells. An unlisted choice sets automatic, which psp_preview_update takes as
// nothing to show yet.
clip_delim psp_delimiter(const psp_controls& c)
{
    clip_delim d{0, 0, (uint8_t)(c.sequential ? 0 : 1), 0};
    switch (c.delimiter) {
    case PSP_TAB: d.ch = '\t'; break;
    case PSP_COMMA: d.ch = ','; break;
    case PSP_SPACE: d.ch = ' '; break;
    case PSP_WHITESPACE: d.white = 1; break;
    case PSP_USER:
        // Only the first character typed counts, so "ab" splits at 'a'.
        if (c.user.empty()) d.automatic = 1;
        else d.ch = c.user[0];
        break;
    default: d.automatic = 1; break;
    }
    return d;
}

paste_options psp_options(const psp_controls& c)
{
    paste_options o{};
    // A ticked names box counts only while it is enabled.
    o.names = c.names_enabled && c.names ? 1 : 0;
    o.quotes = c.quotes ? 1 : 0;
    o.strip = c.strip ? 1 : 0;
    o.delim = psp_delimiter(c);
    return o;
}

// Runs the reader without setting a delimiter and maps the one it reports to a dialog choice.
// Anything but comma or space becomes tab, also for empty text; a failed analysis gives PSP_NONE.
int psp_preselect(const char* text, int32_t size)
{
    clip_table* r = clip_table_create(text, size);
    if (!r) return PSP_NONE;
    const int rc = r->op->analyse(r);
    int pick = PSP_NONE;
    if (rc == CLIP_OK || rc == CLIP_EMPTY) {
        const char ch = r->op->get_delimiter(r).ch;
        pick = ch == ',' ? PSP_COMMA : ch == ' ' ? PSP_SPACE : PSP_TAB;
    }
    r->op->destroy(r);
    return pick;
}

bool psp_preview_open(psp_preview* p)
{
    p->ds = ds_create(0);
    if (!p->ds) return false;
    p->ds->K_max = CLIP_MAX_COLS;
    p->ds->seg_size_suggested = 1u << 20;
    // The private dataset reports its failures by return code only.
    ds_set_noisy(p->ds, 0);
    if (ds_init(p->ds)) {
        ds_free(p->ds);
        // Left null so that psp_preview_close does not free it again and psp_preview_update builds
        // nothing.
        p->ds = nullptr;
        return false;
    }
    return true;
}

void psp_preview_close(psp_preview* p)
{
    if (p->ds) ds_free(p->ds);
    p->ds = nullptr;
}

namespace {

// Brings the dataset back to no rows and no variables, so the next preview's columns start again
// at variable 1.
void psp_empty(psp_preview* p)
{
    p->rows_shown = 0;
    if (!p->ds) return;
    ds_truncate_obs(p->ds, 0);
    ds_drop_vars_from(p->ds, 0, 0);
    ds_shrink(p->ds);
}

// Rests on rows_shown, so callers set that first. A row_total of 5, if below PSP_ROWS, reads
// "showing rows 1-5 of 5"; a total equal to PSP_ROWS already takes the last form.
void psp_set_status(psp_preview* p)
{
    char buf[96];
    if (p->rows_shown == 0) snprintf(buf, sizeof buf, "Preview:");
    else if (p->row_total < PSP_ROWS)
        snprintf(buf, sizeof buf, "Preview: (showing rows %d-%d of %d)", 1, p->row_total, p->row_total);
    else snprintf(buf, sizeof buf, "Preview: (showing first %d rows)", PSP_ROWS);
    p->status = buf;
}

}  // namespace

// Rebuilds the preview from nothing on each call. False means only that a column could not be
// added; an absent delimiter or unusable text leaves the table empty and returns true.
bool psp_preview_update(psp_preview* p, const char* text, int32_t size, const psp_controls& c)
{
    psp_empty(p);
    p->row_total = 0;
    psp_set_status(p);
    const clip_delim d = psp_delimiter(c);
    if (d.automatic || !p->ds) return true;
    clip_table* r = clip_table_create(text, size);
    if (!r) return true;
    // Destroys the reader on every return below.
    struct closer {
        clip_table* r;
        ~closer() { r->op->destroy(r); }
    } close{r};
    r->op->set_scan_limit(r, PSP_SCAN_LINES);
    r->op->set_delimiter(r, d);
    r->op->set_quotes_group(r, c.quotes);
    r->op->set_strip_quotes(r, c.strip);
    const int rc = r->op->analyse(r);
    p->names_possible = rc == CLIP_OK && r->op->first_row_can_be_names(r);
    if (rc) return true;
    const bool names = p->names_possible && c.names;
    if (r->op->set_first_row_is_names(r, names)) return true;

    p->status = "Preview: (Loading Preview...)";
    const int k = r->op->column_count(r);
    for (int i = 0; i < k; i++) {
        char name[CLIP_CELL_MAX + 1] = "";
        if (names) {
            snprintf(name, sizeof name, "%s", r->op->column_name(r, i));
            txt_make_varname(name, 0);
            if (!r->op->is_valid_name(name)) name[0] = '\0';
        }
        // Stands in for a missing or rejected name: the third column becomes "<var 3>".
        if (!name[0]) snprintf(name, sizeof name, "<var %d>", i + 1);
        // A string variable's type number is its width, so an empty column still needs 1 and a
        // long one stops at ST_STR_MAX.
        const int width = std::clamp(r->op->column_width(r, i), 1, (int)ST_STR_MAX);
        if (ds_add_var(p->ds, name, width, nullptr)) {
            psp_set_status(p);
            return false;
        }
    }
    p->row_total = r->op->row_count(r);
    const int rows = std::min(p->row_total, (int)PSP_ROWS);
    // On failure the columns stay but rows_shown is still 0, so every cell reads as empty.
    if (rows > 0 && ds_add_obs(p->ds, rows, 1)) {
        psp_set_status(p);
        return true;
    }
    char cell[CLIP_CELL_MAX + 1];
    char num[FMT_RESULT_BYTES];
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < k; j++) {
            // read_cell takes no position, so cells must be read row by row, left to right,
            // without skipping one.
            r->op->read_cell(r, cell);
            double x;
            int len;
            r->op->classify(r, cell, &x, &len);
            const char* s = cell;
            // Numeric columns show the number as read rather than the typed text; the padding is
            // trimmed below.
            if (!r->op->column_is_text(r, j)) s = fmt_number_to_buffer("%15.0g", x, num);
            while (*s == ' ') s++;
            std::string t = s;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            ds_put_str(p->ds, i + 1, j + 1, t.c_str());
        }
    }
    // Set only once the cells are filled, since psp_preview_cell uses it as its row limit.
    p->rows_shown = rows;
    psp_set_status(p);
    return true;
}

int psp_preview_columns(const psp_preview* p) { return p->ds ? p->ds->k : 0; }

std::string psp_preview_header(const psp_preview* p, int col)
{
    if (!p->ds || col < 0 || col >= p->ds->k) return "";
    return p->ds->names[col];
}

// Row and col are 0-based, the store's are 1-based; positions outside the preview give an empty
// text.
std::string psp_preview_cell(const psp_preview* p, int row, int col)
{
    if (!p->ds || row < 0 || row >= p->rows_shown || col < 0 || col >= p->ds->k) return "";
    char buf[ST_STR_MAX + 1];
    ds_get_str(row + 1, p->ds, buf, col + 1);
    std::string out;
    for (const char* s = buf; *s && out.size() < PSP_CELL_MAX; s++) {
        // Pads to the next multiple of 8: after "ab" a tab adds 6 spaces, after 8 characters a
        // full 8.
        if (*s == '\t') out.append(8 - out.size() % 8, ' ');
        else out.push_back(*s);
    }
    // A tab near the limit can overshoot it by up to 7 characters.
    if (out.size() > PSP_CELL_MAX) out.resize(PSP_CELL_MAX);
    return out;
}

// The offset is 0-based: 0 with 3 columns gives "1-3 of 3" when a set holds at least 3.
std::string psp_column_set_text(int offset, int columns)
{
    char buf[80];
    snprintf(buf, sizeof buf, "Showing columns %d-%d of %d", offset + 1,
             std::min(columns, offset + PSP_COLUMN_SET), columns);
    return buf;
}
