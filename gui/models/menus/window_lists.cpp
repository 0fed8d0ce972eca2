// The lists of open tool windows: the Window menu's, the toolbar's split
// buttons' and File > Print.
#include "gui/models/menus/window_lists.h"

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"

namespace {

enum { GRAPH_TOP = 153 };

// The open windows as each list names them, in the lists' order.
struct open_windows {
    std::vector<std::string> doedits;  // the Do-file Editors' window texts
    std::vector<std::string> viewers;  // the Viewers' document titles
    std::vector<std::string> graphs;   // the graph documents' titles
    std::vector<std::string> sems;     // the SEM Builder documents' titles
};

open_windows windows_now()
{
    const gui_tool_windows& w = g_gui_tools;
    open_windows o;
    if (w.doedit_titles) w.doedit_titles(&o.doedits);
    if (w.viewer_titles) w.viewer_titles(&o.viewers);
    if (w.graph_titles) w.graph_titles(&o.graphs, &o.sems);
    return o;
}

// One item per title, numbered from first_id; a separator before the first
// when group is set.
void list(std::vector<wlist_item>* out, const std::vector<std::string>& titles,
          const char* prefix, int first_id, bool group)
{
    for (size_t i = 0; i < titles.size(); i++)
        out->push_back({prefix + titles[i], first_id + (int)i, true, group && i == 0});
}

// The graph windows followed by the SEM Builder windows.
void graph_list(std::vector<wlist_item>* out, const open_windows& o, int first_id, bool group)
{
    list(out, o.graphs, "Graph - ", first_id, group);
    list(out, o.sems, "SEM Builder - ", first_id + (int)o.graphs.size(), group && o.graphs.empty());
}

// What a split button's list ends with: "None" (greyed) without windows,
// else its Close All item.
void list_end(std::vector<wlist_item>* out, bool any, const char* close_all, int close_id)
{
    if (any) out->push_back({close_all, close_id, true, true});
    else out->push_back({"None", 0, false, false});
}

// The Do-file Editors' or the Viewers' list: in the Window menu its New
// item (new_caption), the windows and Close All when there are any; on a
// split button (no new_caption) the windows, then None or Close All.
void titled_list(std::vector<wlist_item>* out, int popup, const char* new_caption, bool can_new,
                 const std::vector<std::string>& titles, const char* close_all, int close_id)
{
    if (new_caption) out->push_back({new_caption, popup, can_new, false});
    list(out, titles, "", popup + 1, new_caption != nullptr);
    if (!new_caption) list_end(out, !titles.empty(), close_all, close_id);
    else if (!titles.empty()) out->push_back({close_all, close_id, true, true});
}

const char kCloseDoedits[] = "Close All Do-file Editors";
const char kCloseViewers[] = "Close All Viewers";
const char kCloseGraphs[] = "Close All Graphs";

// The n-th window of the graph lists: a graph, or a SEM Builder after them.
void pick_graph(int n)
{
    const gui_tool_windows& w = g_gui_tools;
    const int graphs = (int)windows_now().graphs.size();
    if (n < graphs) {
        if (w.graph_pick) w.graph_pick(n);
    } else if (w.sem_pick) {
        w.sem_pick(n - graphs);
    }
}

// The k-th window of the Print popup after the Results window: the Viewers,
// the graphs, the SEM Builder diagrams, the Do-file Editors.
void print_window(int k)
{
    const gui_tool_windows& w = g_gui_tools;
    const open_windows o = windows_now();
    struct part {
        size_t count;
        void (*print_at)(int n);
    } parts[] = {{o.viewers.size(), w.viewer_print_at},
                 {o.graphs.size(), w.graph_print_at},
                 {o.sems.size(), w.sem_print_at},
                 {o.doedits.size(), w.doedit_print_at}};
    for (const part& p : parts) {
        if (k < (int)p.count) {
            if (p.print_at) p.print_at(k);
            return;
        }
        k -= (int)p.count;
    }
}

}  // namespace

std::vector<wlist_item> wlist_items(int popup)
{
    const gui_tool_windows& w = g_gui_tools;
    const open_windows o = windows_now();
    std::vector<wlist_item> items;
    switch (popup) {
    case WLIST_DOEDIT: case WLIST_TB_DOEDIT:
        titled_list(&items, popup, popup == WLIST_DOEDIT ? "New Do-file Editor" : nullptr,
                    w.doedit_new != nullptr, o.doedits, kCloseDoedits, WLIST_CLOSE_DOEDITS);
        break;
    case WLIST_VIEWER: case WLIST_TB_VIEWER:
        titled_list(&items, popup, popup == WLIST_VIEWER ? "New Viewer" : nullptr,
                    w.viewer_new != nullptr, o.viewers, kCloseViewers, WLIST_CLOSE_VIEWERS);
        break;
    case WLIST_GRAPH: {
        const bool any = !o.graphs.empty() || !o.sems.empty();
        items.push_back({"Top Graph", GRAPH_TOP, any, true});
        graph_list(&items, o, WLIST_GRAPH + 1, false);
        if (any) items.push_back({kCloseGraphs, WLIST_CLOSE_GRAPHS, true, true});
        break;
    }
    case WLIST_TB_GRAPH:
        graph_list(&items, o, WLIST_TB_GRAPH + 1, false);
        list_end(&items, !o.graphs.empty() || !o.sems.empty(), kCloseGraphs, WLIST_CLOSE_GRAPHS);
        break;
    case WLIST_PRINT: {
        items.push_back({"Result Window", WLIST_PRINT, g_menu_targets.print_results != nullptr, false});
        int id = WLIST_PRINT_FIRST;
        list(&items, o.viewers, "", id, false);
        id += (int)o.viewers.size();
        graph_list(&items, o, id, false);
        id += (int)(o.graphs.size() + o.sems.size());
        list(&items, o.doedits, "", id, false);
        break;
    }
    default: break;
    }
    return items;
}

void wlist_command(int popup, int id)
{
    gui_tool_windows& w = g_gui_tools;
    switch (id) {
    case WLIST_CLOSE_DOEDITS:
        if (w.doedit_close_all) w.doedit_close_all();
        return;
    case WLIST_CLOSE_VIEWERS:
        if (w.viewer_close_all) w.viewer_close_all();
        return;
    case WLIST_CLOSE_GRAPHS:
        if (w.graph_close_all) w.graph_close_all();
        return;
    case GRAPH_TOP: mdsp_command(MID_TOP_GRAPH); return;
    default: break;
    }
    if (popup == WLIST_PRINT) {
        if (id == WLIST_PRINT) mdsp_command(MID_PRINT_MENU);
        else if (id >= WLIST_PRINT_FIRST) print_window(id - WLIST_PRINT_FIRST);
        return;
    }
    if (id == popup) {
        // A popup's own id is its "New" item, or the split button itself.
        switch (popup) {
        case WLIST_DOEDIT: case WLIST_TB_DOEDIT: mdsp_command(MID_NEW_DOEDIT); break;
        case WLIST_VIEWER: case WLIST_TB_VIEWER: mdsp_command(MID_NEW_VIEWER); break;
        case WLIST_TB_GRAPH: mdsp_command(MID_GRAPH_BUTTON); break;
        default: break;  // the Window menu's Graph popup only opens
        }
        return;
    }
    const int n = id - popup - 1;
    if (n < 0) return;
    switch (popup) {
    case WLIST_DOEDIT: case WLIST_TB_DOEDIT:
        if (w.doedit_pick) w.doedit_pick(n);
        break;
    case WLIST_VIEWER: case WLIST_TB_VIEWER:
        if (w.viewer_pick) w.viewer_pick(n);
        break;
    case WLIST_GRAPH: case WLIST_TB_GRAPH: pick_graph(n); break;
    default: break;
    }
}
