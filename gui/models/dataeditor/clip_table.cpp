// The clipboard text table reader: lines and cells are found by walking the
// text with the delimiter test, quotes optionally binding, so that counting,
// scanning and reading agree on where every cell begins and ends.
#include "gui/models/dataeditor/clip_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foreign/text/insheet.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"

namespace {

const char* ct_end(const clip_table* t) { return t->text + t->text_size; }

// A delimiter that separates cells within a line (line ends are handled apart).
bool ct_is_sep(const clip_table* t, char c)
{
    if (t->delim.white) return c == ' ' || c == '\t';
    return c == t->delim.ch;
}

bool ct_is_line_end(char c) { return c == '\r' || c == '\n'; }

// The cell starting at p: its length, where the next cell starts (past one
// delimiter, or past the whole run when runs count as one) and whether a
// delimiter followed it (then another cell follows on the same line).
struct ct_extent {
    int32_t len;
    const char* after;
    bool sep;
};

ct_extent ct_cell_extent(const clip_table* t, const char* p)
{
    const char* end = ct_end(t);
    const char* s = p;
    bool quoted = false;
    while (s < end) {
        const char c = *s;
        if (t->quotes_group && c == '"') {
            quoted = !quoted;
            s++;
            continue;
        }
        if (!quoted && (ct_is_sep(t, c) || ct_is_line_end(c))) break;
        s++;
    }
    ct_extent e{(int32_t)(s - p), s, false};
    if (s < end && ct_is_sep(t, *s)) {
        e.sep = true;
        e.after = s + 1;
        if (!t->delim.each)
            while (e.after < end && ct_is_sep(t, *e.after)) e.after++;
    }
    return e;
}

// Past the line end at p: its CR and one LF after it.
const char* ct_skip_line_end(const clip_table* t, const char* p)
{
    const char* end = ct_end(t);
    if (p < end && *p == '\r') p++;
    if (p < end && *p == '\n') p++;
    return p;
}

// Walks the cells of the line starting at p, calling cell(index, start,
// length) for each; returns the start of the next line and the cell count.
template <class F>
const char* ct_walk_line(const clip_table* t, const char* p, int32_t* count, F&& cell)
{
    *count = 0;
    if (t->text_size == 0) return ct_end(t);
    for (;;) {
        const ct_extent e = ct_cell_extent(t, p);
        cell(*count, p, e.len);
        (*count)++;
        p = e.after;
        if (!e.sep) break;
    }
    return ct_skip_line_end(t, p);
}

// Copies at most CLIP_CELL_MAX characters of a cell and terminates them.
void ct_copy_cell(char* buf, const char* p, int32_t len)
{
    const int32_t n = std::min<int32_t>(len, CLIP_CELL_MAX);
    memcpy(buf, p, (size_t)n);
    buf[n] = '\0';
}

// Numbers written with thousands separators: every comma of the integer part
// must stand before a group of exactly three digits, and the number without
// the commas must convert.
bool ct_thousands_number(const char* s, double* value)
{
    const size_t n = strlen(s);
    if (n == 0 || s[n - 1] == ',' || !strchr(s, ',')) return false;
    const char* point = strchr(s, '.');
    const size_t int_end = point ? (size_t)(point - s) : n;
    if (memchr(s + int_end, ',', n - int_end)) return false;
    int digits = 0;
    for (size_t i = int_end; i-- > 0;) {
        const char c = s[i];
        if (c == ',') {
            if (digits != 3) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            digits++;
        } else {
            // A sign may lead; nothing else may stand among the groups.
            if (!((c == '-' || c == '+') && i == 0)) return false;
            break;
        }
    }
    if (digits == 0) return false;
    char buf[CLIP_CELL_MAX + 1];
    size_t k = 0;
    for (size_t i = 0; i < n && k < CLIP_CELL_MAX; i++)
        if (s[i] != ',') buf[k++] = s[i];
    buf[k] = '\0';
    double v;
    if (str_to_double(buf, &v, 0)) return false;
    *value = v;
    return true;
}

// ---- the operations ----

void ctop_destroy(clip_table* t)
{
    if (!t) return;
    free(t->names);
    free(t);
}

int ctop_open_text(clip_table* t)
{
    if (!t->source) return CLIP_NO_TEXT;
    t->text = t->source;
    t->text_size = t->source_size;
    t->pos = nullptr;
    t->cell_in_row = 0;
    return CLIP_OK;
}

bool ctop_is_valid_name(const char* text)
{
    static const char forbidden[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|. ";
    const size_t n = strlen(text);
    if (n == 0 || n > 32) return false;
    const unsigned char c0 = (unsigned char)text[0];
    if (!((c0 >= 'a' && c0 <= 'z') || (c0 >= 'A' && c0 <= 'Z') || c0 == '_')) return false;
    for (size_t i = 0; i < n; i++)
        if (strchr(forbidden, text[i])) return false;
    return name_reserved_rc(text) == 0;
}

bool ct_classify(bool strip_quotes, char* text, double* value, int* len)
{
    *value = MISSING_DOT;
    *len = (int)strlen(text);
    const char* s = text;
    while (*s == ' ') s++;
    char buf[CLIP_CELL_MAX + 1];
    size_t n = std::min(strlen(s), (size_t)CLIP_CELL_MAX);
    memcpy(buf, s, n);
    while (n > 0 && buf[n - 1] == ' ') n--;
    buf[n] = '\0';

    bool number;
    if (n > 1 && buf[0] == '0' && strspn(buf, "0123456789") == n) {
        number = false;  // leading zeros are kept as text
    } else if (n == 0 || (n == 1 && buf[0] == '.')) {
        number = true;
    } else {
        double v;
        number = !str_to_double(buf, &v, 1) || ct_thousands_number(buf, &v);
        if (number) *value = v;
    }
    if (!number && strip_quotes) {
        char* w = text;
        for (const char* r = text; *r; r++)
            if (*r != '"') *w++ = *r;
        *w = '\0';
        *len = (int)(w - text);
    }
    return number;
}

bool ctop_classify(const clip_table* t, char* text, double* value, int* len)
{
    return ct_classify(t->strip_quotes != 0, text, value, len);
}

int ctop_analyse(clip_table* t)
{
    int rc = ctop_open_text(t);
    if (rc) return rc;
    const char* end = ct_end(t);
    if (t->delim.automatic) {
        bool tab = false, comma = false, blank = false, quoted = false;
        for (const char* p = t->text; p < end && !ct_is_line_end(*p); p++) {
            if (t->quotes_group && *p == '"') quoted = !quoted;
            if (quoted) continue;
            tab |= *p == '\t';
            comma |= *p == ',';
            blank |= *p == ' ';
        }
        t->delim.ch = tab ? '\t' : comma ? ',' : blank ? ' ' : '\t';
        t->delim.white = 0;
    }
    t->can_names = 1;
    t->columns = 0;
    for (int c = 0; c < CLIP_MAX_COLS; c++) t->names[c][0] = '\0';
    if (t->text_size == 0) {
        t->is_names = t->can_names;
        return CLIP_EMPTY;
    }
    // A cell that gives a name must be that name itself; cells that give
    // none (numbers) leave the question open.
    bool too_wide = false;
    ct_walk_line(t, t->text, &t->columns, [&](int32_t i, const char* p, int32_t len) {
        if (i >= CLIP_MAX_COLS) {
            too_wide = true;
            return;
        }
        char cell[CLIP_CELL_MAX + 1];
        ct_copy_cell(cell, p, len);
        char made[CLIP_CELL_MAX + 1];
        memcpy(made, cell, sizeof made);
        txt_make_varname(made, 0);
        if (made[0] && !ctop_is_valid_name(cell)) t->can_names = 0;
        const int32_t nl = std::min<int32_t>(len, CLIP_NAME_BYTES - 1);
        memcpy(t->names[i], p, (size_t)nl);
        t->names[i][nl] = '\0';
    });
    if (too_wide) return CLIP_INVALID;
    t->is_names = t->can_names;
    return CLIP_OK;
}

int ctop_rescan(clip_table* t)
{
    int rc = ctop_open_text(t);
    if (rc) return rc;
    memset(t->col_text, 0, sizeof t->col_text);
    memset(t->col_width, 0, sizeof t->col_width);
    t->columns = 0;
    const char* end = ct_end(t);
    const char* p = t->text;
    uint32_t line = 0;
    bool too_wide = false;
    while (p < end && line < t->scan_limit) {
        line++;
        const bool names_line = line == 1 && t->is_names;
        int32_t count;
        p = ct_walk_line(t, p, &count, [&](int32_t i, const char* s, int32_t len) {
            if (i >= CLIP_MAX_COLS) {
                too_wide = true;
                return;
            }
            if (len > t->col_width[i]) t->col_width[i] = len;
            if (names_line || t->col_text[i]) return;
            char cell[CLIP_CELL_MAX + 1];
            ct_copy_cell(cell, s, len);
            double v;
            int l;
            if (!ctop_classify(t, cell, &v, &l)) t->col_text[i] = 1;
        });
        if (too_wide) return CLIP_INVALID;
        t->columns = std::max(t->columns, count);
    }
    t->rows = (int32_t)line;
    return CLIP_OK;
}

int ctop_read_cell(clip_table* t, char* buf)
{
    buf[0] = '\0';
    if (!t->text) return CLIP_NO_TEXT;
    const char* end = ct_end(t);
    int32_t ignored;
    auto none = [](int32_t, const char*, int32_t) {};
    if (!t->pos) {
        t->pos = t->text;
        t->cell_in_row = 0;
        if (t->is_names) t->pos = ct_walk_line(t, t->pos, &ignored, none);
    }
    if (t->cell_in_row >= t->columns) {
        // The row is done: its line end (or, for a row wider than the scan
        // saw, the rest of its line) is passed.
        if (t->pos < end) t->pos = ct_walk_line(t, t->pos, &ignored, none);
        t->cell_in_row = 0;
    }
    if (t->pos < end && !ct_is_line_end(*t->pos)) {
        const ct_extent e = ct_cell_extent(t, t->pos);
        ct_copy_cell(buf, t->pos, e.len);
        t->pos = e.after;
    }
    t->cell_in_row++;
    return CLIP_OK;
}

bool ctop_can_names(const clip_table* t) { return t->can_names != 0; }

int ctop_set_first_row_is_names(clip_table* t, bool on)
{
    t->is_names = on ? 1 : 0;
    return ctop_rescan(t);
}

void ctop_rewind(clip_table* t)
{
    t->pos = t->text;
    t->cell_in_row = 0;
}

int ctop_column_count(const clip_table* t) { return t->columns; }
int ctop_row_count(const clip_table* t) { return t->rows - (t->is_names && t->rows > 0 ? 1 : 0); }

const char* ctop_column_name(const clip_table* t, int col)
{
    return col >= 0 && col < CLIP_MAX_COLS ? t->names[col] : "";
}
bool ctop_column_is_text(const clip_table* t, int col)
{
    return col >= 0 && col < CLIP_MAX_COLS && t->col_text[col];
}
int ctop_column_width(const clip_table* t, int col)
{
    return col >= 0 && col < CLIP_MAX_COLS ? t->col_width[col] : 0;
}
clip_delim ctop_get_delimiter(const clip_table* t) { return t->delim; }
void ctop_set_delimiter(clip_table* t, clip_delim d) { t->delim = d; }
void ctop_set_scan_limit(clip_table* t, uint32_t lines) { t->scan_limit = lines; }
void ctop_set_quotes_group(clip_table* t, bool on) { t->quotes_group = on ? 1 : 0; }
void ctop_set_strip_quotes(clip_table* t, bool on) { t->strip_quotes = on ? 1 : 0; }

const clip_table_ops ct_ops = {
    ctop_destroy,       ctop_open_text,        ctop_analyse,       ctop_can_names,
    ctop_set_first_row_is_names,             ctop_rescan,        ctop_read_cell,
    ctop_rewind,        ctop_column_count,     ctop_row_count,     ctop_column_name,
    ctop_column_is_text, ctop_column_width,    ctop_get_delimiter, ctop_set_delimiter,
    ctop_set_scan_limit, ctop_set_quotes_group, ctop_set_strip_quotes, ctop_classify,
    ctop_is_valid_name,
};

}  // namespace

clip_table* clip_table_create(const char* source, int32_t size)
{
    clip_table* t = (clip_table*)calloc(1, sizeof(clip_table));
    if (!t) return nullptr;
    t->names = (char(*)[CLIP_NAME_BYTES])calloc(CLIP_MAX_COLS, CLIP_NAME_BYTES);
    if (!t->names) {
        free(t);
        return nullptr;
    }
    t->delim = clip_delim{0, 0, 1, 1};
    t->scan_limit = 0xFFFFFFFFu;
    t->source = source;
    t->source_size = source ? size : 0;
    t->op = &ct_ops;
    return t;
}

bool clip_table_classify(bool strip_quotes, char* text, double* value, int* len)
{
    return ct_classify(strip_quotes, text, value, len);
}

bool clip_table_valid_name(const char* text) { return ctop_is_valid_name(text); }
