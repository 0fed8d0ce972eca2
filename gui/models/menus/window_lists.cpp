// The Window menu's lists of open tool windows.
#include "gui/models/menus/window_lists.h"

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"

namespace {

enum { GRAPH_TOP = 153 };

void list(std::vector<wlist_item>* out, const std::vector<std::string>& titles,
          const char* prefix, int first_id)
{
    for (size_t i = 0; i < titles.size(); i++)
        out->push_back({prefix + titles[i], first_id + (int)i, true, i == 0});
}

}  // namespace

std::vector<wlist_item> wlist_items(int popup)
{
    const gui_tool_windows& w = g_gui_tools;
    std::vector<wlist_item> items;
    std::vector<std::string> a, b;
    switch (popup) {
    case WLIST_DOEDIT:
        items.push_back({"New Do-file Editor", WLIST_DOEDIT, w.doedit_new != nullptr, false});
        if (w.doedit_titles) w.doedit_titles(&a);
        list(&items, a, "", WLIST_DOEDIT + 1);
        if (!a.empty()) items.push_back({"Close All Do-file Editors", WLIST_CLOSE_DOEDITS, true, true});
        break;
    case WLIST_VIEWER:
        items.push_back({"New Viewer", WLIST_VIEWER, w.viewer_new != nullptr, false});
        if (w.viewer_titles) w.viewer_titles(&a);
        list(&items, a, "", WLIST_VIEWER + 1);
        if (!a.empty()) items.push_back({"Close All Viewers", WLIST_CLOSE_VIEWERS, true, true});
        break;
    case WLIST_GRAPH: {
        if (w.graph_titles) w.graph_titles(&a, &b);
        bool any = !a.empty() || !b.empty();
        items.push_back({"Top Graph", GRAPH_TOP, any, true});
        list(&items, a, "Graph - ", WLIST_GRAPH + 1);
        std::vector<wlist_item> sems;
        list(&sems, b, "SEM Builder - ", WLIST_GRAPH + 1 + (int)a.size());
        for (wlist_item& s : sems) {
            s.group = false;
            items.push_back(s);
        }
        if (any) items.push_back({"Close All Graphs", WLIST_CLOSE_GRAPHS, true, true});
        break;
    }
    default: break;
    }
    return items;
}

void wlist_command(int popup, int id)
{
    gui_tool_windows& w = g_gui_tools;
    if (id == WLIST_CLOSE_DOEDITS) {
        if (w.doedit_close_all) w.doedit_close_all();
    } else if (id == WLIST_CLOSE_VIEWERS) {
        if (w.viewer_close_all) w.viewer_close_all();
    } else if (id == WLIST_CLOSE_GRAPHS) {
        if (w.graph_close_all) w.graph_close_all();
    } else if (id == popup || id == GRAPH_TOP) {
        mdsp_command(id);
    } else if (popup == WLIST_DOEDIT) {
        if (w.doedit_pick) w.doedit_pick(id - popup - 1);
    } else if (popup == WLIST_VIEWER) {
        if (w.viewer_pick) w.viewer_pick(id - popup - 1);
    } else if (popup == WLIST_GRAPH) {
        if (w.graph_pick) w.graph_pick(id - popup - 1);
    }
}
