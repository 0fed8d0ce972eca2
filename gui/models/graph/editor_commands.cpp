// The Graph Editor frame's own commands and their update rules.
#include "gui/models/graph/editor_commands.h"

#include <cstdio>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "gui/models/graph/editor_calls.h"
#include "kernel/base/frontend/utilities.h"

namespace {

// A member of the graph object: ".<graph><rest>"; null when absent.
cls_node* graph_node(const graph_device_context* w, const char* rest)
{
    // A null record or an unnamed graph ends here, so no path is built without a graph name. For a
    // graph named Graph and the rest ".xaxis1" the path is ".Graph.xaxis1"; an empty rest gives
    // the graph object itself.
    if (!w || !w->name[0]) return nullptr;
    const std::string path = std::string(".") + w->name + rest;
    return cls_follow(cls_find_path(path.c_str()));
}

// Reads a string member through graph_node. An absent member, a member of another type and a null
// string all come back as an empty string, so callers compare or append the result without a test
// of their own.
std::string graph_string(const graph_device_context* w, const char* rest)
{
    cls_node* n = graph_node(w, rest);
    if (!n) return std::string();
    int type = 0;
    cls_node_type(n, &type);
    if (type != CLS_T_STRING) return std::string();
    const char* s = cls_get_string(n);
    return s ? s : "";
}

// A by-graph counts as a pie when its first child graph is one, so the test goes one level down to
// ".graphs[1]"; further children are not looked at.
bool is_pie(const graph_device_context* w)
{
    cls_node* g = graph_node(w, "");
    if (!g) return false;
    if (cls_is_of_class(g, "bygraph_g")) {
        cls_node* first = graph_node(w, ".graphs[1]");
        return first && cls_is_of_class(first, "piegraph_g");
    }
    return cls_is_of_class(g, "piegraph_g");
}

// The type is checked before the number is read, and only a value of exactly 1 counts as drawn.
bool legend_drawn(const graph_device_context* w)
{
    cls_node* n = graph_node(w, ".legend.draw_view.istrue");
    if (!n) return false;
    int type = 0;
    cls_node_type(n, &type);
    return type == CLS_T_DOUBLE && cls_get_double(n) == 1;
}

bool has_plotregion(const graph_device_context* w)
{
    cls_node* n = graph_node(w, ".plotregion1");
    return n && cls_is_of_class(n, "plotregion");
}

void queue_member(const graph_device_context* w, const char* member)
{
    if (w && w->name[0]) gedi_queue_line(gedi_line_member(w->name, member), gedi_echo());
}

// Names the object for the browser and the view, then tells the graph.
void select_object(graph_device_context* w, const std::string& path)
{
    // ge_browser_select receives only the record, so the path is stored there first.
    std::snprintf(w->ge_browser_path, sizeof w->ge_browser_path, "%s", path.c_str());
    ge_browser_select(w);
    gedi_queue_line(gedi_line_browser_select(w->name, path.c_str()), gedi_echo());
}

}  // namespace

std::string gec_graph_use_line(const std::string& path)
{
    const std::string quoted = path.empty() ? std::string() : gui_quote_file_name(path);
    return quoted.empty() ? std::string() : "graph use " + quoted;
}

std::vector<std::string> gec_open_lines(const std::vector<std::string>& paths, std::vector<std::string>* refused)
{
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        std::string line = gec_graph_use_line(p);
        // An empty line means the path could not be quoted. An empty path gives an empty line too,
        // but it is dropped without being listed as refused.
        if (!line.empty()) out.push_back(line);
        else if (refused && !p.empty()) refused->push_back(p);
    }
    return out;
}

std::string gec_undo_text(const graph_device_context* w, bool redo)
{
    const char* text = w ? (redo ? w->ge_redo_text : w->ge_undo_text) : "";
    const char* word = redo ? "&Redo" : "&Undo";
    const char* key = redo ? "\tCtrl-Y" : "\tCtrl-Z";
    // With the text "Move title", Undo reads "&Undo - Move title", then a tab and the shortcut.
    // Without a text only the word and the shortcut remain.
    if (text[0]) return std::string(word) + " - " + text + key;
    return std::string(word) + key;
}

std::string gec_undo_tip(const graph_device_context* w, bool redo)
{
    const char* text = w ? (redo ? w->ge_redo_text : w->ge_undo_text) : "";
    const char* word = redo ? "Redo" : "Undo";
    if (text[0]) return std::string(word) + " - " + text;
    return word;
}

// These are the values kept in ge_mode. The 0 for other commands is what gec_enabled, gec_checked,
// gec_set_tool and gec_run test to tell tools from the rest, so a new tool needs a nonzero mode.
int gec_tool_mode(int id)
{
    switch (id) {
    case GEC_TOOL_SELECT: return 1;
    case GEC_TOOL_GRID: return 2;
    case GEC_TOOL_LINE: return 3;
    case GEC_TOOL_TEXT: return 4;
    case GEC_TOOL_MARKER: return 6;
    default: return 0;
    }
}

int gec_main_help_command(int id)
{
    switch (id) {
    case GEC_HELP_EDITOR: return GEC_HELP_EDITOR;  // the main window knows the Graph Editor's entry
    case GEC_HELP_ADVICE: return 119;
    case GEC_HELP_CONTENTS: return 120;
    case GEC_HELP_SEARCH: return 121;
    case GEC_HELP_COMMAND: return 122;
    default: return 0;
    }
}

bool gec_enabled(const graph_device_context* w, int editing, int id)
{
    // Joins the edit flag with the null test, so the cases that start with ed may read the
    // record's fields after it.
    const bool ed = editing && w;
    switch (id) {
    case GEC_OPEN: return !editing;
    // While a recording runs, neither Undo nor Redo is offered, whatever the ok flags say.
    case GEC_UNDO: return ed && !w->ge_recording && w->ge_undo_ok;
    case GEC_REDO: return ed && !w->ge_recording && w->ge_redo_ok;
    case GEC_RENAME: return w && w->name[0];
    // Unlike Rename, which needs only a graph name, the scheme can be changed only outside edit
    // mode.
    case GEC_SCHEME: return w && w->name[0] && !editing;
    case GEC_UNLOCK_ALL:
    case GEC_TITLES:
    case GEC_SIZE:
    case GEC_REGION: return ed;
    case GEC_DESELECT: return ed && w->ge_toolbar_code != 0 && w->ge_toolbar_code != -1;
    case GEC_ASPECT: return ed && !is_pie(w);
    case GEC_ORGANIZATION: return ed && graph_string(w, "._dialog") == "bygraph";
    case GEC_PLOTREGION:
    case GEC_REFLINES: return ed && has_plotregion(w);
    case GEC_LEGEND: return ed && legend_drawn(w);
    // An absent axis gives a null node, which disables the item.
    case GEC_XAXIS: return ed && graph_node(w, ".xaxis1");
    case GEC_YAXIS: return ed && graph_node(w, ".yaxis1");
    case GEC_BROWSER: return editing != 0;
    default: return gec_tool_mode(id) ? ed : false;
    }
}

bool gec_checked(const graph_device_context* w, int editing, int id)
{
    const int mode = gec_tool_mode(id);
    // The mode is tested for nonzero first, so a command that is no tool cannot match a record
    // whose ge_mode is 0.
    return mode && w && editing && w->ge_mode == mode;
}

int gec_set_tool(graph_device_context* w, int id)
{
    const int mode = gec_tool_mode(id);
    // A command that is no tool changes nothing and queues nothing; the caller gets the present
    // mode.
    if (!w || !mode) return w ? w->ge_mode : 0;
    // Select sets its mode outright; the other tools toggle. Either way the
    // graph object is told of the new mode.
    if (id == GEC_TOOL_SELECT) w->ge_mode = 1;
    else w->ge_mode = (w->ge_mode == mode) ? 1 : mode;
    queue_member(w, "ModeChange");
    return w->ge_mode;
}

// Does not consult gec_enabled; a caller that wants the menu rules applied asks it beforehand.
// Undo and Redo send fixed lines without a graph name, while the object commands do nothing for an
// unnamed graph.
gec_dialog gec_run(graph_device_context* w, int editing, int id)
{
    gec_dialog d;
    if (!w) return d;
    const std::string g = w->name;
    const int echo = gedi_echo();
    switch (id) {
    case GEC_UNDO: gedi_queue_line("gr_undo", echo); break;
    case GEC_REDO: gedi_queue_line("gr_redo", echo); break;
    case GEC_RENAME: d = {"gr_ed_rename", g}; break;
    case GEC_SCHEME: d = {"gr_ed_scheme", g}; break;
    case GEC_UNLOCK_ALL: queue_member(w, "UnlockAll"); break;
    case GEC_DESELECT: queue_member(w, "ClearSelection"); break;
    case GEC_TITLES:
    case GEC_SIZE:
    case GEC_ASPECT:
    case GEC_REGION:
    case GEC_ORGANIZATION: {
        if (g.empty()) break;
        // Indexed by the distance from GEC_TITLES, so the five ids must stay consecutive and in
        // this order: GEC_ASPECT, 33098, less 33096 gives 2, "aspect".
        static const char* const modes[] = {"title", "size", "aspect", "region", "organization"};
        const char* mode = modes[id - GEC_TITLES];
        select_object(w, g);
        // The graph's own _dialog string completes the dialog name: "bygraph" gives
        // "gr_ed_bygraph". Titles on a graph named Graph passes "Graph MODE(title)".
        d = {"gr_ed_" + graph_string(w, "._dialog"), g + " MODE(" + mode + ")"};
        break;
    }
    case GEC_PLOTREGION:
    case GEC_REFLINES:
    case GEC_LEGEND:
    case GEC_XAXIS:
    case GEC_YAXIS: {
        if (g.empty()) break;
        // Plot region and reference lines both select ".plotregion1" and open the same dialog;
        // only the MODE(refline) added to the argument below tells them apart.
        const char* member = id == GEC_LEGEND ? ".legend"
                             : id == GEC_XAXIS ? ".xaxis1"
                             : id == GEC_YAXIS ? ".yaxis1"
                                               : ".plotregion1";
        const std::string path = g + member;
        select_object(w, path);
        if (id == GEC_LEGEND) d.name = "gr_ed_legend";
        else if (id == GEC_XAXIS || id == GEC_YAXIS) d.name = "gr_ed_axis";
        else d.name = "gr_ed_" + graph_string(w, ".plotregion1.dialog");
        d.arg = id == GEC_REFLINES ? path + " MODE(refline)" : path;
        break;
    }
    default:
        if (gec_tool_mode(id)) gec_set_tool(w, id);
        break;
    }
    (void)editing;
    return d;
}

int gec_menu_command_of(int index)
{
    // The position is the item's index: 3 gives 33123, which is GEC_UNLOCK_ALL, and 9 gives 33086,
    // which is GEC_DESELECT.
    static const int commands[10] = {33087, 33088, 33124, 33123, 33125,
                                     33092, 33127, 33126, 33095, 33086};
    return index >= 0 && index < 10 ? commands[index] : -1;
}

void gec_run_menu_item(graph_device_context* w, int k)
{
    ge_frame* f = w ? w->frame : nullptr;
    if (!f) return;
    if (k >= 0 && k < (int)f->popped.size() && f->popped[(size_t)k].text2 == "CMD")
        gedi_queue_line(f->popped[(size_t)k].text3, 0);
    // Emptied even when k was out of range or the item was no command, so an old item cannot run
    // later. This must follow the queueing, which reads its line from popped.
    f->popped.clear();
    f->menu.clear();
}

int gec_object_item(const graph_device_context* w, int command, std::string* label)
{
    const ge_frame* f = w ? w->frame : nullptr;
    if (!f) return -1;
    for (size_t k = 0; k < f->menu.size(); k++) {
        if (gec_menu_command_of(f->menu[k].index) != command) continue;
        if (label) *label = f->menu[k].label;
        // The first match wins, and its position in the menu is returned rather than its index
        // field. When nothing matches, label keeps its old text.
        return (int)k;
    }
    return -1;
}
