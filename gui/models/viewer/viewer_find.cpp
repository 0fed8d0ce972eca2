// The find bar's search over a text pane (a Viewer page or the Results'
// scroll-back): next, previous and incremental, wrapping round the lines the
// pane holds, with or without case, boxes found by their ASCII form (the
// line texts come with line-drawing codes as ASCII).
#include <climits>
#include <cstring>

#include "gui/models/viewer/viewer_model.h"
#include "platform/cp1252.h"

namespace {

// The last occurrence of find in text lying wholly before column before.
// Columns count characters, the line's text holds their bytes.
int column_of(const std::string& text, int byte)
{
    return (int)cp1252_text_length(text.data(), (size_t)byte);
}

int last_before(const std::string& text, int before, const char* find, bool match_case)
{
    const int n = (int)strlen(find);
    int found = -1;
    for (int at = gui_pane_find_in_text(text.data(), (int)text.size(), 0, find, match_case);
         at >= 0 && column_of(text, at + n) <= before;
         at = gui_pane_find_in_text(text.data(), (int)text.size(), at + 1, find, match_case))
        found = at;
    return found < 0 ? -1 : column_of(text, found);
}

int first_from(const std::string& text, int from, const char* find, bool match_case)
{
    const int b = (int)cp1252_text_offset(text.data(), text.size(), (size_t)(from < 0 ? 0 : from));
    const int at = gui_pane_find_in_text(text.data(), (int)text.size(), b, find, match_case);
    return at < 0 ? -1 : column_of(text, at);
}

}  // namespace

bool gui_pane_find(text_pane* p, const char* text, int direction, bool match_case)
{
    if (!text || !text[0]) return false;
    const int lines = p->line_count;
    // The first line the pane still holds (the ring forgets its oldest).
    const int lowest = gui_pane_lowest(p) < 0 ? 0 : gui_pane_lowest(p);
    const bool backwards = direction == VIEWER_FIND_PREVIOUS;
    int line, col;
    if (!p->has_selection) {
        if (direction == VIEWER_FIND_NEXT) line = lowest, col = 0;
        else if (backwards) line = lines - 1, col = INT_MAX;
        else line = p->sel_anchor_line < lowest ? lowest : p->sel_anchor_line, col = p->sel_anchor_col < 0 ? 0 : p->sel_anchor_col;
    } else {
        line = p->sel_anchor_line;
        col = direction == VIEWER_FIND_NEXT ? p->sel_anchor_col + 1 : p->sel_anchor_col;
        if (backwards && col <= 0) line--, col = INT_MAX;
    }
    if (line >= lines) line = lines - 1, col = backwards ? INT_MAX : col;
    std::string s;
    int found_line = -1, found_col = -1;
    if (!backwards) {
        for (int i = line < lowest ? lowest : line; i < lines && found_line < 0; i++) {
            if (!gui_pane_line_text(p, i, &s)) continue;
            const int at = first_from(s, i == line ? col : 0, text, match_case);
            if (at >= 0) found_line = i, found_col = at;
        }
        for (int i = lowest; i <= line && i < lines && found_line < 0; i++) {
            if (!gui_pane_line_text(p, i, &s)) continue;
            const int at = first_from(s, 0, text, match_case);
            if (at >= 0) found_line = i, found_col = at;
        }
    } else {
        for (int i = line; i >= lowest && found_line < 0; i--) {
            if (!gui_pane_line_text(p, i, &s)) continue;
            const int at = last_before(s, i == line ? col : INT_MAX, text, match_case);
            if (at >= 0) found_line = i, found_col = at;
        }
        for (int i = lines - 1; i >= (line < lowest ? lowest : line) && found_line < 0; i--) {
            if (!gui_pane_line_text(p, i, &s)) continue;
            const int at = last_before(s, INT_MAX, text, match_case);
            if (at >= 0) found_line = i, found_col = at;
        }
    }
    if (found_line < 0) {
        p->has_selection = false;
        return false;
    }
    p->has_selection = true;
    p->sel_anchor_line = p->sel_end_line = found_line;
    p->sel_anchor_col = found_col;
    p->sel_end_col = found_col + (int)cp1252_text_length(text, strlen(text)) - 1;
    if (found_line <= p->top_line || found_line >= p->top_line + p->rows) {
        const int top = found_line - p->rows + 1;
        p->top_line = top < lowest ? lowest : top;
    }
    return true;
}
