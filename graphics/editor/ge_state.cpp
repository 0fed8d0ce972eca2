// The Graph Editor and SEM Builder state: type tables, the modified mark and
// file name of a graph, the busy cursor and the resets of a window record.
#include "graphics/editor/ge_state.h"

#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/commands/gdi.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/render/gdi/gr_windows.h"

// Holds the editor state shared by the whole process and works on the state kept in each window
// record. Type words become codes by table lookup, while a graph's modified mark and file name are
// read from class members found under the graph's name. The busy cursor touches three places that
// have to agree: the window record, its frame model and g_ge. The reset functions write into an
// existing record and allocate nothing.
ge_globals g_ge = {0, 0, 0, 1, GE_CURSOR_ARROW};

// Repeats the initializer of g_ge, so a changed start-up value has to be changed in both places.
void ge_globals_reset() { g_ge = {0, 0, 0, 1, GE_CURSOR_ARROW}; }

namespace {

struct ge_type_code {
    const char* word;
    int code;
};

// The object type table; the toolbar table differs in the rows after it.
const ge_type_code k_ge_object_types[] = {
    {"line", 1},         {"scatter", 2},     {"area", 3},        {"spike", 4},
    {"bar", 5},          {"barm", 6},        {"markerlabel", 7}, {"textbox", 8},
    {"axis", 9},         {"arrow", 10},      {"pieslice", 11},   {"graph", 12},
    {"bygraph", 13},     {"legend", 14},     {"plotregion", 15}, {"pcarrow", 16},
    {"refline", 17},     {"dropline", 18},   {"connected", 19},  {"rectangle", 20},
    {"marker", 21},      {"dotplotline", 22}, {"boxplot", 23},   {"barregion", 24},
    {"boxregion", 25},   {"dotregion", 26},
};
// Several words share a code with an object type: rcap and rline give 4 like spike, and sunflower
// gives 2 like scatter. A code therefore can't be turned back into one word.
const ge_type_code k_ge_toolbar_extra[] = {
    {"rcap", 4},  {"rline", 4},       {"sunflower", 2},  {"grid", 15},
    {"rconnected", 19}, {"grideditor", 27}, {"contour", 29}, {"contourline", 30},
};
const ge_type_code k_ge_sem_toolbars[] = {
    {"sg__latvar", 1}, {"sg__obsvar", 2}, {"sg__latvarm", 3}, {"sg__obsvarm", 4}, {"sg__path", 5},
    {"sg__cov", 6},    {"sg__errvar", 7}, {"sg__text", 8},    {"sg__properties", 9},
};

// Compares exactly, case included, and takes the first matching row. Without a match *code is left
// as it was, so callers rely on the result or on their own -1.
template <size_t N>
bool ge_find_code(const ge_type_code (&table)[N], const char* word, int* code)
{
    for (const ge_type_code& t : table) {
        if (std::strcmp(t.word, word) == 0) {
            *code = t.code;
            return true;
        }
    }
    return false;
}

bool ge_is_none(const char* word) { return !word[0] || std::strcmp(word, "none") == 0; }

// The member .<graph>.<member> of a record's graph; null when absent.
cls_node* ge_graph_member(const graph_device_context* w, const char* member)
{
    // An unnamed record stops here, as its path would have an empty graph part; for a graph named
    // Graph, member dirty gives .Graph.dirty.
    if (!w || !w->name[0]) return nullptr;
    std::string path = std::string(".") + w->name + "." + member;
    return cls_find_path(path.c_str());
}

int ge_node_type(cls_node* n)
{
    int type = 0;
    cls_node_type(n, &type);
    return type;
}

}  // namespace

int gedi_object_code(const char* word)
{
    int code = -1;
    if (ge_is_none(word)) return 0;
    if (ge_find_code(k_ge_object_types, word, &code)) return code;
    // This word is kept out of the shared object table because its code depends on the caller: 27
    // here, but 28 for toolbars, where 27 is grideditor.
    if (std::strcmp(word, "dot") == 0) return 27;
    return -1;
}

int gedi_toolbar_code(const char* word)
{
    int code = -1;
    if (ge_is_none(word)) return 0;
    // The object table is searched first, so its code would win if a word were added to both
    // tables.
    if (ge_find_code(k_ge_object_types, word, &code) || ge_find_code(k_ge_toolbar_extra, word, &code)) return code;
    if (std::strcmp(word, "dot") == 0) return 28;
    return -1;
}

int sedi_toolbar_code(const char* word)
{
    int code = -1;
    if (ge_is_none(word)) return 0;
    return ge_find_code(k_ge_sem_toolbars, word, &code) ? code : -1;
}

bool gdi_graph_dirty(const graph_device_context* w)
{
    cls_node* n = ge_graph_member(w, "dirty");
    // The type is tested before the value is read, and only exactly 1 counts as modified.
    return n && ge_node_type(n) == CLS_T_DOUBLE && cls_get_double(n) == 1;
}

void gdi_clear_graph_dirty(const graph_device_context* w)
{
    cls_node* n = ge_graph_member(w, "dirty");
    // A graph without the member is left without it.
    if (n) cls_set_double(n, 0);
}

std::string gedi_graph_filename(const graph_device_context* w)
{
    cls_node* n = ge_graph_member(w, "filename");
    if (!n || ge_node_type(n) != CLS_T_STRING) return "";
    const char* s = cls_get_string(n);
    return s ? s : "";
}

void gedi_set_cursor(int busy, graph_device_context* w)
{
    if (!w) return;
    w->ge_busy = (uint8_t)(busy != 0);
    w->ge_busy_timer = 0;
    w->ge_busy_ticks = 0;
    // The cursor is one value for the process, whereas the busy flag above belongs to the window.
    g_ge.cursor = busy ? GE_CURSOR_WAIT : GE_CURSOR_ARROW;
    ge_frame* f = ge_frame_of(w);
    // Without a frame model the record and cursor are already updated, but no timer starts and no
    // window is told.
    if (!f) return;
    // The timer is cleared for both cases; only the busy branch sets it again.
    f->timer_id = 0;
    f->timer_period = 0;
    if (busy) {
        // The enabled flag has to be saved before the next line clears it.
        g_ge.frame_enabled = f->enabled;
        f->enabled = 0;
        f->timer_id = GE_BUSY_TIMER_ID;
        f->timer_period = GE_BUSY_TIMER_MS;
        w->ge_busy_timer = GE_BUSY_TIMER_ID;
        f->timer_messages++;  // the first tick is sent at once
    } else {
        // A frame that was enabled during the busy phase stays enabled: saved 0 and current 1 give
        // 1.
        f->enabled = g_ge.frame_enabled || f->enabled;
        g_ge.frame_enabled = f->enabled;
    }
    // Sent last, so that the listener sees the timer and enabled fields already settled.
    ge_notify(w, GE_CHANGE_CURSOR);
}

void gedi_clear_extent(graph_device_context* w)
{
    w->ge_plot_obs = -1;
    w->ge_plot_serset = -1;
    // Serset variables count from 0, so 0 would name the first variable; -1 stands for none.
    w->ge_plot_xvar = w->ge_plot_yvar = w->ge_plot_xvar2 = w->ge_plot_yvar2 = -1;
    w->ge_extent_valid = 0;
    w->ge_dragging = 0;
    std::memset(w->ge_extent, 0, sizeof w->ge_extent);
}

void gedi_reset_state(graph_device_context* w)
{
    w->ge_mode = 1;
    w->ge_dragable = 0;
    w->ge_key = w->ge_key2 = 0;
    // Text fields are emptied through their first byte; the bytes after it keep their old content.
    w->ge_key_path[0] = 0;
    w->ge_toolbar_index = -1;
    w->ge_toolbar_type[0] = 0;
    w->ge_extent_type[0] = 0;
    w->ge_toolbar_code = 0;
    w->ge_toolbar_path[0] = 0;
    w->ge_object[0] = 0;
    w->ge_browser_path[0] = 0;
    // Also ends a drag and marks the extent as not valid.
    gedi_clear_extent(w);
    w->ge_recording = w->ge_recording_paused = 0;
    w->ge_busy = 0;
    w->ge_pending = 0;
    // Both axes go back to linear, which is 1 here and not 0.
    w->ge_xtransform = w->ge_ytransform = 1;
    w->ge_redo_ok = w->ge_undo_ok = 0;
    w->ge_redo_text[0] = w->ge_undo_text[0] = 0;
}

void sedi_reset_state(graph_device_context* w)
{
    w->sem_toolbar_code = 0;
    w->sem_toolbar_type[0] = 0;
    w->sem_latent_width = w->sem_latent_height = 0;
    w->sem_observed_width = w->sem_observed_height = 0;
    w->sem_redo_ok = w->sem_undo_ok = 0;
    w->sem_redo_text[0] = w->sem_undo_text[0] = 0;
    w->sem_dirty = w->sem_estimates_stale = 0;
    w->sem_estimates = 0;
    // -1 means that no group's estimates are shown, in line with sem_estimates being 0 above.
    w->sem_group = -1;
    w->sem_stdized = 0;
    w->sem_resize = 0;
}

graph_device_context* gedi_current_window(bool windowless)
{
    const std::string name = gdi_current_graph_name();
    graph_device_context* w = gr_find_named(name.c_str(), 2);
    // SEM Builder records, which are of kind 3, are refused even when they carry the current
    // graph's name.
    if (!w || w->kind != 2) return nullptr;
    if (!windowless && !w->has_window) return nullptr;
    return w;
}
