// The toolkit-free text pane: state, colour schemes and their preferences,
// geometry, the sink, scrolling, selection, links and find.
#include "net/viewer/text_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

// Built-in colours of one slot: red, green, blue, bold, underline.
struct builtin_slot {
    // Bold and ul hold 0 or 1 and become bools when gui_pane_scheme_defaults() copies the slot.
    uint8_t r, g, b, bold, ul;
};

// Schemes 0 to 6 (7, 8 and 9 start as 0, 1 and 2), slots 0 to 7.
const builtin_slot k_schemes[7][PANE_SLOTS] = {
    // Standard
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
    // Studio
    {{255, 255, 255, 0, 0}, {0, 0, 128, 0, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 1}, {0, 0, 0, 1, 0}},
    // Classic
    {{0, 0, 0, 0, 0}, {255, 255, 0, 0, 0}, {0, 255, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {255, 255, 255, 0, 0}, {0, 255, 255, 0, 0}, {255, 255, 255, 1, 0}},
    // Desert
    {{251, 249, 247, 0, 0}, {128, 64, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
    // Mountain
    {{255, 255, 255, 0, 0}, {0, 80, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
    // Ocean
    {{240, 243, 249, 0, 0}, {50, 79, 88, 0, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
    // Simple
    {{255, 255, 255, 0, 0}, {0, 0, 0, 0, 0}, {70, 70, 70, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
};

const char* const k_scheme_names[PANE_SCHEMES] = {
    "Standard", "Studio", "Classic", "Desert", "Mountain", "Ocean", "Simple",
    "Custom 1", "Custom 2", "Custom 3"};

// The five keys of a custom scheme's section, in the order they are saved.
const char* const k_pen_keys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

enum {
    SCROLLBUF_BUILTIN = 200000,  // scroll-back size without a preference
    SCROLLBUF_FALLBACK = 204800, // size taken for one out of range
    SCROLLBUF_MIN = 10240,
    SCROLLBUF_MAX = 2048000,
    LAYOUT_MIN_HEIGHT = 20,      // client heights below this change nothing
    WIDTH_MIN = 40,              // the output line width's bounds
    WIDTH_MAX = 255,
    PREF_BUF = 256
};

// Line gap and scheme back to the built-in ones, applied.
void pane_reset_scheme(text_pane* pane)
{
    // Depends on pane->kind, so the kind must be set before this method runs.
    pane->line_gap = pane->kind == PANE_RESULTS ? 1 : 0;
    pane->scheme = 0;
    gui_pane_apply_scheme(pane);
}

// Up to eight comma-separated integers of text into values; slots without a
// number keep theirs. The count read.
int pane_read_list(const char* text, int values[PANE_SLOTS])
{
    int n = 0;
    const char* p = text;
    while (*p && n < PANE_SLOTS) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) break;
        values[n++] = (int)v;
        p = end;
        while (*p == ' ') p++;
        if (*p != ',') break;
        p++;
    }
    return n;
}

// Ring lines are numbered from 1 and next_line is the number to be given out next, so one less is
// the newest line's number. It therefore also counts lines that have already left the front of the
// ring.
int pane_line_source_count(const text_pane* pane)
{
    if (pane->ring) return pane->ring->next_line - 1;
    return (int)pane->lines.size();
}

}  // namespace

int g_table_copy_option = TABLE_BARS_REMOVE_ALL;

// ---- state, schemes and preferences ----

void gui_pane_reset(text_pane* pane)
{
    *pane = text_pane{};
}

// The order matters: the reset clears everything, the kind decides the line gap, and all schemes
// must be filled before pane_reset_scheme() copies scheme 0 into the styles. The pane stores the
// ring pointer and later methods read through it, so the ring must stay alive while the pane is in
// use.
void gui_pane_init_results(text_pane* pane, out_sb_ring* ring)
{
    gui_pane_reset(pane);
    pane->kind = PANE_RESULTS;
    pane->ring = ring;
    pane->follow_output = true;
    strcpy(pane->section, "Results");
    for (int n = 0; n < PANE_SCHEMES; n++) gui_pane_scheme_defaults(pane, n);
    pane->left_margin = 3;
    pane->top_margin = 0;
    pane_reset_scheme(pane);
    // Lines already in the ring are counted at once, before the first new line arrives.
    pane->line_count = pane_line_source_count(pane);
}

void gui_pane_scheme_defaults(text_pane* pane, int n)
{
    if (n < 0 || n >= PANE_SCHEMES) return;
    // A custom scheme starts as the built-in one at the same distance from the start: 7 as 0, 8 as
    // 1, 9 as 2.
    const int from = n < PANE_CUSTOM_FIRST ? n : n - PANE_CUSTOM_FIRST;
    for (int s = 0; s < PANE_SLOTS; s++) {
        const builtin_slot& b = k_schemes[from][s];
        pane->schemes[n][s] = scheme_style{b.r, b.b, b.g, b.bold != 0, b.ul != 0};
    }
}

// Changes to pane->schemes or pane->scheme show in the active styles only after this copy. An
// out-of-range scheme number falls back to scheme 0 here without being corrected in the pane.
void gui_pane_apply_scheme(text_pane* pane)
{
    const int n = pane->scheme >= 0 && pane->scheme < PANE_SCHEMES ? pane->scheme : 0;
    for (int s = 0; s < PANE_SLOTS; s++) {
        const scheme_style& st = pane->schemes[n][s];
        pane_style& a = pane->styles[s];
        a.red = st.red;
        a.green = st.green;
        a.blue = st.blue;
        a.bold = st.bold;
        a.underline = st.underline;
    }
    gui_pane_build_colours(pane);
}

// Derives the packed 0xRRGGBB value from the separate components, so it must run again after a
// style's red, green or blue changes. Red 255, green 128, blue 0 gives 0xFF8000. The masks keep an
// oversized component out of its neighbours.
void gui_pane_build_colours(text_pane* pane)
{
    for (pane_style& a : pane->styles)
        a.colour = ((uint32_t)(a.red & 255) << 16) | ((uint32_t)(a.green & 255) << 8) |
                   (uint32_t)(a.blue & 255);
}

// Reads the line gap, then the scheme number, then the custom colours, and applies the result
// last. Colour keys that are missing leave that part of a custom scheme unchanged.
void gui_pane_load_colours(text_pane* pane)
{
    char buf[PREF_BUF];
    if (gui_pref_get(sizeof buf, pane->section, "linegap", "", buf) && buf[0]) {
        pane->line_gap = atoi(buf);
        if (pane->line_gap < 0 || pane->scheme > 9) pane_reset_scheme(pane);
    }
    if (!gui_pref_get(sizeof buf, pane->section, "schemetype", "", buf) || !buf[0]) {
        // This puts back the built-in line gap along with scheme 0, so a gap read just above does
        // not last when the scheme number is missing or out of range.
        pane_reset_scheme(pane);
    } else {
        const int v = atoi(buf);
        if (v < 0 || v > 9) pane_reset_scheme(pane);
        else pane->scheme = v;
    }
    for (int n = PANE_CUSTOM_FIRST; n < PANE_SCHEMES; n++) {
        char section[64];
        // Schemes 7, 8 and 9 are stored under suffixes 1, 2 and 3, for example "Results_1" for
        // scheme 7. Saving builds the same names.
        snprintf(section, sizeof section, "%s_%d", pane->section, n - 6);
        for (int k = 0; k < 5; k++) {
            if (!gui_pref_get(sizeof buf, section, k_pen_keys[k], "", buf) || !buf[0]) continue;
            int values[PANE_SLOTS];
            const int got = pane_read_list(buf, values);
            // Only the first got entries of values have been set; the remaining slots keep the
            // colours they had.
            for (int s = 0; s < got; s++) {
                scheme_style& st = pane->schemes[n][s];
                switch (k) {
                case 0: st.underline = values[s] > 0; break;
                case 1: st.bold = values[s] > 0; break;
                case 2: st.red = values[s]; break;
                case 3: st.green = values[s]; break;
                default: st.blue = values[s]; break;
                }
            }
        }
    }
    // Must follow the custom schemes, since the chosen scheme may be one of those just read.
    gui_pane_apply_scheme(pane);
}

// Writes the line gap, the scheme number and the custom schemes in the form
// gui_pane_load_colours() reads; the built-in schemes' colours are not stored.
void gui_pane_save_colours(text_pane* pane)
{
    pref_batch batch;  // every scheme's colours, one write
    char buf[PREF_BUF];
    snprintf(buf, sizeof buf, "%d", pane->line_gap);
    gui_pref_set(buf, pane->section, "linegap");
    snprintf(buf, sizeof buf, "%d", pane->scheme);
    gui_pref_set(buf, pane->section, "schemetype");
    for (int n = PANE_CUSTOM_FIRST; n < PANE_SCHEMES; n++) {
        char section[64];
        snprintf(section, sizeof section, "%s_%d", pane->section, n - 6);
        for (int k = 0; k < 5; k++) {
            std::string list;
            for (int s = 0; s < PANE_SLOTS; s++) {
                const scheme_style& st = pane->schemes[n][s];
                // The flags are written as 1 or 0, matching the "above zero" test used when
                // loading.
                const int v = k == 0 ? st.underline : k == 1 ? st.bold : k == 2 ? st.red
                            : k == 3 ? st.green : st.blue;
                if (s) list += ",";
                list += std::to_string(v);
            }
            gui_pref_set(list.c_str(), section, k_pen_keys[k]);
        }
    }
}

long gui_scrollbuf_load()
{
    char buf[PREF_BUF];
    if (!gui_pref_get(sizeof buf, "global", "scrollbufsize", "", buf) || !buf[0])
        return SCROLLBUF_BUILTIN;
    const long v = atol(buf);
    // A size out of range is replaced, not moved to the nearest bound: both 5000 and 3000000 give
    // 204800. Text without a number reads as 0 and ends the same way.
    return v < SCROLLBUF_MIN || v > SCROLLBUF_MAX ? SCROLLBUF_FALLBACK : v;
}

// Gives an empty string, not null, for a number outside the table.
const char* gui_pane_scheme_name(int n)
{
    return n >= 0 && n < PANE_SCHEMES ? k_scheme_names[n] : "";
}

// ---- geometry ----

void gui_pane_set_metrics(text_pane* pane, int char_width, int char_height, int leading)
{
    // Another character width changes the columns that fit: the next layout
    // sets the output line width again, or lines printed at the old width
    // would be cut at the window's edge.
    if (char_width != pane->char_width) pane->seen_width = 0;
    pane->char_width = char_width;
    pane->char_height = char_height;
    // The line gap is built into the height, so a gap changed later has no effect on layout until
    // the metrics are set again. Gap 1, leading 2 and character height 13 give 17.
    pane->line_height = pane->line_gap + leading + char_height + 1;
}

// Turns the client size into whole rows and columns. For a results pane it also sets the output
// line width and page length; other panes stop after the rows and columns.
void gui_pane_layout(int height, text_pane* pane, int width)
{
    if (!pane || height < LAYOUT_MIN_HEIGHT) return;
    // Until gui_pane_set_metrics() has run there may be no usable sizes, and the divisions below
    // need divisors above zero.
    if (pane->line_height <= 0 || pane->char_width <= 0) return;
    // Partial rows and columns are dropped. With line height 17, character width 8, and margins of
    // 3 left and 0 top, a client of 640 by 400 gives 23 rows and 79 columns.
    pane->rows = (height - pane->top_margin) / pane->line_height;
    pane->columns = (width - pane->left_margin) / pane->char_width;
    if (pane->kind != PANE_RESULTS) return;
    // Once a width has been seen, a resize that changes only the height leaves the line width
    // alone, even if it was set elsewhere in the meantime.
    if (width != pane->seen_width) {
        // Only the output width is held within 40 to 255; pane->columns keeps the real count. A
        // window 30 columns wide thus gets 40-column lines.
        const int w = pane->columns < WIDTH_MIN ? WIDTH_MIN
                    : pane->columns > WIDTH_MAX ? WIDTH_MAX : pane->columns;
        g_set.linesize = w;
        // The width counts as seen once the main output has taken it: a
        // window laid out before the interpreter opened (which sets the line
        // width to its built-in 79) gives its width at its next layout, so
        // that the first output already fills the window.
        if (out_main_ctx) {
            out_main_ctx->width = w;
            pane->seen_width = width;
        }
    }
    // The page is two lines shorter than the window: 23 rows give 21. With two rows or fewer it is
    // 0.
    const int page = pane->rows - 2 > 0 ? pane->rows - 2 : 0;
    g_set.pagesize = page;
    if (out_main_ctx) out_main_ctx->page_length = page;
}

// Pane indices count from 0 and ring numbers from 1. When the ring's first line is number 101, the
// lowest index is 100; indices of remaining lines do not shift as older ones go.
int gui_pane_lowest(const text_pane* pane)
{
    if (pane->ring) return pane->ring->first_line - 1;
    return 0;
}

void gui_pane_scroll_range(const text_pane* pane, int* maximum, int* position)
{
    const int lowest = gui_pane_lowest(pane);
    const int m = pane->line_count - lowest - 1;
    *maximum = m > 0 ? m : 0;
    *position = pane->top_line - lowest;
}

// A false result means a line step was already at its limit or the request is unknown. Page and
// thumb requests return true even when the top line ends up where it was.
bool gui_pane_vscroll(text_pane* pane, int request, int position)
{
    const int lowest = gui_pane_lowest(pane);
    // The top line that puts the newest line in the last row. It is negative when the text does
    // not fill the window.
    const int bottom = pane->line_count - pane->rows;
    switch (request) {
    case PANE_LINE_UP:
        if (pane->top_line <= lowest) return false;
        pane->top_line--;
        return true;
    case PANE_LINE_DOWN:
        if (pane->top_line >= bottom) return false;
        pane->top_line++;
        return true;
    case PANE_PAGE_UP: {
        int t = pane->top_line - pane->rows;
        pane->top_line = t < lowest ? lowest : t;
        return true;
    }
    case PANE_PAGE_DOWN: {
        int t = pane->top_line + pane->rows;
        // The limit to bottom must come before the limit to lowest. With 10 lines from index 0 and
        // 23 rows, bottom is -13, and the second step brings the top line back to 0.
        if (t > bottom) t = bottom;
        pane->top_line = t < lowest ? lowest : t;
        return true;
    }
    case PANE_THUMB:
        if (position == pane->top_line - lowest) return true;
        // The position counts from the lowest line, as gui_pane_scroll_range() reports it, and is
        // not limited here.
        pane->top_line = lowest + position;
        return true;
    default:
        return false;
    }
}

// Takes a position on the same scale as gui_pane_scroll_range() and returns false if the pane is
// already there. The position is not checked against the range.
bool gui_pane_scroll_to(int position, text_pane* pane)
{
    const int lowest = gui_pane_lowest(pane);
    if (position == pane->top_line - lowest) return false;
    pane->top_line = position + lowest;
    return true;
}

// ---- lines, links and the sink ----

const line_record* gui_pane_record(text_pane* pane, int index)
{
    // Panes that keep plain strings have no records, so link lookups through this method find
    // nothing in them.
    if (!pane->ring) return nullptr;
    // The index counts from 0 while the ring numbers its lines from 1.
    return reinterpret_cast<const line_record*>(out_sb_line(pane->ring, index + 1));
}

// On false, out is left untouched. The text comes from the ring's record or from the pane's own
// strings, depending on which the pane uses.
bool gui_pane_line_text(text_pane* pane, int index, std::string* out)
{
    if (pane->ring) {
        const line_record* rec = gui_pane_record(pane, index);
        if (!rec) return false;
        const int n = out_rec_bytes(rec);
        // Room for a full line and its NUL; the copy relies on a record holding no more than
        // OUT_LINE_BYTES bytes.
        char text[OUT_LINE_BYTES + 1];
        memcpy(text, out_rec_text(rec), (size_t)n);
        text[n] = '\0';
        const uint8_t* runs = out_rec_runs(rec);
        // Drawing characters are replaced by ASCII in the local copy, so the stored record keeps
        // its original text and runs.
        if (out_line_has_drawing(runs)) out_line_ascii_glyphs(runs, text, n);
        out->assign(text, (size_t)n);
        return true;
    }
    if (index < 0 || index >= (int)pane->lines.size()) return false;
    *out = pane->lines[(size_t)index];
    return true;
}

// Returns 1 when a line was added, 0 when the last line was replaced and -1 when nothing was
// stored. The previous event decides which: a partial "ab" is stored as a line, the complete "abc"
// then replaces it, and the next text starts another line.
int gui_pane_take_line(text_pane* pane, const line_record* rec, int event)
{
    if (!rec) return -1;
    const int lowest = gui_pane_lowest(pane);
    if (pane->follow_output && pane->top_line < pane->line_count - pane->rows) {
        const int t = pane->line_count - pane->rows;
        pane->top_line = t < lowest ? lowest : t;
    }
    int added = 0;
    int32_t number;
    if (pane->ring) {
        if (pane->line_complete) {
            number = out_sb_append(pane->ring, rec->total_length, rec);
            added = 1;
        } else {
            number = out_sb_replace_last(pane->ring, rec, rec->total_length);
        }
        // Ring numbers start at 1, so 0 signals failure. The line count and line_complete stay as
        // they were.
        if (number == 0) return -1;
    } else {
        std::string text(out_rec_text(rec), (size_t)out_rec_bytes(rec));
        // An empty list must get a new line even after a partial one, since back() needs an
        // element to replace.
        if (pane->line_complete || pane->lines.empty()) {
            pane->lines.push_back(text);
            added = 1;
        } else {
            pane->lines.back() = text;
        }
        number = (int32_t)pane->lines.size();
    }
    pane->line_count = number;
    // Remembered for the next call: after a partial line the next record replaces this one instead
    // of being added.
    pane->line_complete = event == OUT_EV_LINE;
    // Read again because storing a line may have moved the ring's first line, and the top line
    // must not point below it.
    const int low = gui_pane_lowest(pane);
    // With fewer lines than rows this is too small or negative; the next statement raises it to
    // the lowest line.
    if (pane->follow_output) pane->top_line = pane->line_count - pane->rows;
    if (pane->top_line < low) pane->top_line = low;
    return added;
}

// The callback through which output reaches a pane; data must point to a text_pane, and null is
// ignored. Results of storing a line are not passed back, so a failed store also returns 0.
int32_t text_pane_sink(void* data, const line_record* rec, int event)
{
    text_pane* pane = static_cast<text_pane*>(data);
    if (!pane) return 0;
    switch (event) {
    case OUT_EV_LINE:
    case OUT_EV_PARTIAL:
        gui_pane_take_line(pane, rec, event);
        return 0;
    case OUT_EV_MORE:
        // Output into a pane never waits for a key.
        return ' ';
    case OUT_EV_VIEWER_DIALOG:
    case OUT_EV_VIEWER_JUMPTO:
    case OUT_EV_VIEWER_ALSOSEE: {
        if (pane->kind != PANE_VIEWER || !rec) return 0;
        // For these events rec is not a line record but two strings in a row, the label with its
        // NUL and then the target with its own.
        const char* label = reinterpret_cast<const char*>(rec);
        const char* target = label + strlen(label) + 1;
        // The subtraction picks the list, so the three viewer event codes must stay consecutive
        // and in the order of pane->links.
        std::vector<pane_link>& list = pane->links[event - OUT_EV_VIEWER_DIALOG];
        // Further links are dropped silently once the list is full.
        if ((int)list.size() < PANE_LINKS_MAX)
            list.push_back({std::string(label).substr(0, PANE_LABEL_MAX), std::string(target).substr(0, PANE_TARGET_MAX)});
        return 0;
    }
    case PANE_EV_FOLLOW:
        // The pane does not move yet; the next line taken scrolls it to the end.
        pane->follow_output = true;
        return 0;
    default:
        return 0;
    }
}

bool gui_pane_link_at(text_pane* pane, int index, int column, int* id, int* kind,
                      std::string* target)
{
    const line_record* rec = gui_pane_record(pane, index);
    if (!rec || column < 0) return false;
    int i = -1;
    // Sets i to the entry's position among the line's links, which the mouse methods compare to
    // tell links on one line apart.
    const uint8_t* link = out_line_link_at(out_rec_links(rec), &i, column);
    if (!link) return false;
    // An entry: start, end, kind, target size, target and its NUL.
    if (id) *id = i;
    if (kind) *kind = link[2];
    // The target is read up to its NUL, so the size byte in front of it is not needed.
    if (target) *target = reinterpret_cast<const char*>(link + 4);
    return true;
}

// Kind 12 with target "regress" gives "help regress", and kind 8 gives its fixed text without the
// target. A kind missing from the table, such as 9, shows the target alone, and -1 gives an empty
// text.
std::string gui_pane_link_status(int kind, const std::string& target)
{
    static const struct {
        int kind;
        const char* text;  // shown as it is, or with %s the word and the target
        const char* word;  // the word before the target, or null
    } table[] = {
        {1, "dialog (ado search)", nullptr}, {2, "dialog (command)", nullptr},
        {3, "dialog (net search)", nullptr}, {4, "dialog (net from)", nullptr},
        {5, "dialog (search)", nullptr}, {6, "dialog (update from)", nullptr},
        {7, "dialog (view)", nullptr}, {8, "clear --more-- condition", nullptr},
        {10, "adorm %s", nullptr}, {11, "back", nullptr}, {12, "%s %s", "help"},
        {14, "%s %s", "search"}, {15, "%s %s", "net"}, {16, "%s %s", "ado"},
        {17, "%s %s", "update"}, {18, "rnethelp %s", nullptr}, {19, "%s %s", "view"},
        {20, "news", nullptr}, {25, "%s %s", "dialog"},
        {26, "dialog (Internet Preferences)", nullptr}, {28, "%s %s", "manpage"},
        {29, "%s %s", "mansection"},
    };
    if (kind == -1) return "";
    for (const auto& t : table) {
        if (t.kind != kind) continue;
        // Entries with a word are joined here directly; their "%s %s" is not used. Only entries
        // without a word have a "%s" replaced below.
        if (t.word) return std::string(t.word) + " " + target;
        std::string s = t.text;
        const size_t at = s.find("%s");
        if (at != std::string::npos) s.replace(at, 2, target);
        return s;
    }
    return target;
}

// ---- selection and the mouse ----

bool gui_pane_in_selection(const text_pane* pane, int column, int index)
{
    int sl, sc, el, ec;
    // The bounds come back in reading order, so a selection dragged backwards needs no case of its
    // own.
    if (!gui_pane_selection_bounds(pane, &sl, &sc, &el, &ec)) return false;
    if (index < sl || index > el) return false;
    if (index > sl && index < el) return true;
    if (sl == el) return column >= sc && column <= ec;
    if (index == sl) return column >= sc;
    return column <= ec;
}

// Starts a possible selection and notes the link under the mouse, if any. The old state is cleared
// before the checks, so a press that returns false still removes the previous selection and link.
bool gui_pane_button_down(text_pane* pane, int x, int y)
{
    pane->mouse_selecting = true;
    pane->sel_anchor_line = pane->sel_end_line = pane->sel_prev_row = -1;
    pane->sel_anchor_col = pane->sel_end_col = pane->sel_prev_col = -1;
    pane->press_link_line = pane->press_link_id = -1;
    pane->has_selection = false;
    if (pane->line_height <= 0 || pane->char_width <= 0) return false;
    const int dy = y - pane->top_margin;
    // The case above the margin is tested separately because integer division rounds towards zero:
    // -5 / 17 would give row 0.
    const int row = dy < 0 ? -1 : dy / pane->line_height;
    pane->sel_prev_row = row;
    pane->sel_anchor_line = pane->sel_end_line = pane->top_line + row;
    if (row < 0 || pane->sel_anchor_line < gui_pane_lowest(pane)) return false;
    int column = (x - pane->left_margin) / pane->char_width;
    // A press in the left margin counts as the first column.
    if (column < 0) column = 0;
    int id;
    if (gui_pane_link_at(pane, pane->sel_anchor_line, column, &id, nullptr, nullptr)) {
        // Only remembered here; gui_pane_button_up() decides whether the release completes the
        // click.
        pane->press_link_line = pane->sel_anchor_line;
        pane->press_link_id = id;
    }
    pane->sel_anchor_col = pane->sel_end_col = pane->sel_prev_col = column;
    return true;
}

// Moves the selection's end and tells which way the text could scroll: 1 for down, -1 for up, 0
// for neither. It does not scroll the pane itself.
int gui_pane_drag(text_pane* pane, int x, int y)
{
    const int lowest = gui_pane_lowest(pane);
    if (pane->sel_anchor_line < lowest || pane->line_height <= 0 || pane->char_width <= 0)
        return 0;
    if (pane->mouse_selecting) pane->has_selection = true;
    const int dy = y - pane->top_margin;
    int row, column;
    bool above = false;
    if (dy < 0) {
        row = 0, column = 0, above = true;
    } else {
        row = dy / pane->line_height;
        if (row >= pane->rows) {
            row = pane->rows - 1;
            // Below the last row the selection takes in that whole row;
            // gui_pane_selection_bounds() widens this column to the end of the line.
            column = PANE_LINE_END_COL;
        } else {
            column = (x - pane->left_margin) / pane->char_width;
            if (column < 0) column = 0;
        }
    }
    pane->sel_end_line = pane->top_line + row;
    pane->sel_end_col = column;
    pane->sel_prev_row = row;
    pane->sel_prev_col = column;
    // The last row itself already asks for scrolling, not just the area below it, as long as more
    // lines follow.
    if (row >= pane->rows - 1 && pane->rows + pane->top_line < pane->line_count) return 1;
    if (above && pane->sel_end_line >= lowest && pane->top_line > lowest) return -1;
    return 0;
}

// True means a completed click: press and release hit the same link on the same line. A press and
// release at one position also drops the empty selection.
bool gui_pane_button_up(text_pane* pane, int x, int y)
{
    pane->mouse_selecting = false;
    if ((pane->sel_anchor_line == pane->sel_end_line && pane->sel_anchor_col == pane->sel_end_col) ||
        pane->sel_end_col == -1 || pane->sel_end_line == -1)
        pane->has_selection = false;
    if (pane->press_link_line < 0 || pane->line_height <= 0 || pane->char_width <= 0) return false;
    const int dy = y - pane->top_margin;
    if (dy < 0) return false;
    const int index = pane->top_line + dy / pane->line_height;
    // Compares line indices, not rows, so scrolling between press and release cannot make another
    // line count as the pressed one.
    if (index != pane->press_link_line) return false;
    int id;
    const int column = (x - pane->left_margin) / pane->char_width;
    // One line can hold several links, so the entry must match too. The id is read only after a
    // link was found, since it is not set otherwise.
    return gui_pane_link_at(pane, index, column, &id, nullptr, nullptr) && id == pane->press_link_id;
}

// The range is wider than the lines held: it starts at 0 even when the ring's lowest index is
// higher, and ends at line_count, one past the newest index. Code walking it must allow for
// indices without a line.
void gui_pane_select_all(text_pane* pane)
{
    pane->sel_anchor_line = 0;
    pane->sel_anchor_col = 0;
    pane->sel_end_line = pane->line_count;
    pane->sel_end_col = -1;
    pane->has_selection = true;
}

bool gui_pane_selection_bounds(const text_pane* pane, int* first_line, int* first_col,
                               int* last_line, int* last_col)
{
    if (!pane->has_selection) return false;
    // A column of -1, or at or past the line limit, reaches the end of the line.
    const int whole = PANE_WHOLE_LINE;
    auto col = [whole](int c) { return c == -1 || c >= PANE_LINE_END_COL ? whole : c; };
    int al = pane->sel_anchor_line, ac = col(pane->sel_anchor_col);
    int el = pane->sel_end_line, ec = col(pane->sel_end_col);
    // Puts a backward drag into reading order. The columns were widened first, because a raw -1
    // would sort before every real column although it stands for the line's end.
    if (el < al || (el == al && ec < ac)) {
        std::swap(al, el);
        std::swap(ac, ec);
    }
    if (ac < 0) ac = 0;
    *first_line = al, *first_col = ac, *last_line = el, *last_col = ec;
    return true;
}

// ---- find ----

int gui_pane_find_in_text(const char* text, int length, int from, const char* find,
                          bool match_case)
{
    const int n = (int)strlen(find);
    // An empty search text finds nothing instead of matching everywhere.
    if (n == 0) return -1;
    auto fold = [match_case](unsigned char c) {
        // Only the letters A to Z are folded; all other bytes, accented letters included, must
        // match exactly.
        return !match_case && c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c;
    };
    // The bound keeps every comparison within length, so text needs no NUL. In "Abcabc" from
    // offset 1, "ABC" is found at 3 when case is ignored. A start past the end returns -1.
    for (int i = from < 0 ? 0 : from; i + n <= length; i++) {
        int k = 0;
        while (k < n && fold((unsigned char)text[i + k]) == fold((unsigned char)find[k])) k++;
        if (k == n) return i;
    }
    return -1;
}

