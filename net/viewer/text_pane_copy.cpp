// Copying a text pane's selection: plain text, tab-separated table cells and
// an HTML table, and the table copy option.
#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"
#include "net/viewer/text_pane.h"
#include "platform/cp1252.h"

namespace {

// The option's names in section "Table", key "Barflag", for options 1 to 3.
const char* const k_bar_names[3] = {"RmAll", "RmNone", "RmSel"};

// The selected lines, each cut to the selection's columns; false without a
// selection. Lines the source no longer holds are skipped.
bool copy_selected_lines(text_pane* pane, std::vector<std::string>* out, bool* multi)
{
    int fl, fc, ll, lc;
    if (!gui_pane_selection_bounds(pane, &fl, &fc, &ll, &lc)) return false;
    *multi = ll > fl;
    for (int i = fl; i <= ll; i++) {
        std::string text;
        if (!gui_pane_line_text(pane, i, &text)) continue;
        // Columns are characters; a UTF-8 character takes several bytes.
        if (i == ll) text.resize(cp1252_text_offset(text.data(), text.size(), (size_t)lc + 1));
        if (i == fl) text.erase(0, cp1252_text_offset(text.data(), text.size(), (size_t)fc));
        out->push_back(text);
    }
    return true;
}

void html_escape_append(std::string* out, char c)
{
    switch (c) {
    case '&': *out += "&amp;"; break;
    case '<': *out += "&lt;"; break;
    case '>': *out += "&gt;"; break;
    default: *out += c; break;
    }
}

}  // namespace

void gui_table_option_load()
{
    char buf[32];
    if (!gui_pref_get(sizeof buf, "Table", "Barflag", "", buf)) return;
    for (int i = 0; i < 3; i++)
        if (strcmp(buf, k_bar_names[i]) == 0) g_table_copy_option = i + 1;
}

void gui_table_option_save()
{
    const int o = g_table_copy_option >= 1 && g_table_copy_option <= 3 ? g_table_copy_option : 1;
    gui_pref_set(k_bar_names[o - 1], "Table", "Barflag");
}

// The bytes of the character at text[i] (length bytes in all).
static int char_bytes(const char* text, int i, int length)
{
    uint32_t cp;
    return cp1252_text_char(text + i, (size_t)(length - i), &cp);
}

void gui_table_mark_columns(std::string* mask, const char* text, int length, int option)
{
    const int columns = (int)cp1252_text_length(text, (size_t)length);
    if ((int)mask->size() < columns) mask->resize((size_t)columns, ' ');
    const bool separator = length > 0 && text[0] == '-';
    for (int i = 0, j = 0; i < length; i += char_bytes(text, i, length), j++) {
        const char c = text[i];
        if (c == ' ') continue;
        if (separator && (c == '-' || c == '+')) continue;
        if (c == '|' && option != TABLE_BARS_KEEP) continue;
        (*mask)[(size_t)j] = '.';
    }
}

std::string gui_table_column_starts(const std::string& mask)
{
    std::string marks(mask.size(), 0);
    bool after_text = false;
    for (size_t j = 0; j < mask.size(); j++) {
        if (mask[j] == '.') {
            marks[j] = 0;
            after_text = true;
        } else {
            marks[j] = after_text ? 1 : 2;
            after_text = false;
        }
    }
    return marks;
}

std::string gui_table_line_to_tabs(const char* text, int length, const std::string& marks,
                                   int option)
{
    std::string out;
    out.reserve((size_t)length + 8);
    bool separator = length >= 2 && text[0] == '-' && text[1] == '-';
    bool cell_has_text = false;
    size_t text_end = 0;  // where the current cell's text ends in out
    // j counts columns (characters), i their bytes.
    for (int i = 0, j = 0, k = 1; i < length; i += k, j++) {
        k = char_bytes(text, i, length);
        const char c = text[i];
        const bool last = i + k >= length;
        if (j < (int)marks.size() && marks[(size_t)j] == 1 && !last) {
            out.resize(text_end);
            out += '\t';
            cell_has_text = false;
            text_end = out.size();
        }
        if (separator) {
            if (c == '-' || c == '+') continue;
            if (c != '|') separator = false;
        }
        if (c == '|') {
            bool drop = option == TABLE_BARS_REMOVE_ALL;
            if (option == TABLE_BARS_SMART) {
                const bool before = i == 0 || text[i - 1] == ' ';
                const bool after = last || text[i + 1] == ' ';
                drop = before && after;
            }
            if (drop) continue;
        } else if (c == ' ') {
            if (cell_has_text) out += ' ';
            continue;
        }
        out.append(text + i, (size_t)k);
        cell_has_text = true;
        text_end = out.size();
    }
    return out;
}

std::string gui_pane_html_table(const std::string& tab_text)
{
    std::string out = "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>";
    out.reserve(out.size() + tab_text.size() * 2 + 64);
    const size_t n = tab_text.size();
    for (size_t i = 0; i < n; i++) {
        const char c = tab_text[i];
        const bool line_end = c == '\n' || (c == '\r' && i + 1 < n && tab_text[i + 1] == '\n');
        if (line_end) {
            if (c == '\r') i++;
            if (i + 1 < n) out += "</td></tr><tr><td>";
            continue;
        }
        if (c == '\t') {
            // A tab before the line end ends nothing but the row.
            const size_t next = i + 1;
            if (next >= n || tab_text[next] == '\n' || tab_text[next] == '\r') continue;
            out += "</td><td>";
            if (tab_text[next] == ' ') i++;
            continue;
        }
        html_escape_append(&out, c);
    }
    out += "</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
    return out;
}

std::string gui_pane_copy_text(text_pane* pane, int mode)
{
    std::vector<std::string> lines;
    bool multi = false;
    if (!copy_selected_lines(pane, &lines, &multi)) return std::string();
    std::string bytes;
    if (mode == PANE_COPY_TEXT) {
        for (const std::string& l : lines) {
            bytes += l;
            if (multi) bytes += '\n';
        }
        return cp1252_text_to_utf8(bytes.data(), bytes.size());
    }
    // The mask spans the longest selected line, so long lines copy whole.
    std::string mask;
    for (const std::string& l : lines)
        gui_table_mark_columns(&mask, l.data(), (int)l.size(), g_table_copy_option);
    const std::string marks = gui_table_column_starts(mask);
    for (const std::string& l : lines) {
        bytes += gui_table_line_to_tabs(l.data(), (int)l.size(), marks, g_table_copy_option);
        if (multi) bytes += '\n';
    }
    if (mode == PANE_COPY_HTML) bytes = gui_pane_html_table(bytes);
    return cp1252_text_to_utf8(bytes.data(), bytes.size());
}

bool gui_pane_picture_lines(const text_pane* pane, int* first, int* last)
{
    int fc, lc;
    return gui_pane_selection_bounds(pane, first, &fc, last, &lc);
}
