// The frame model of a graph or SEM Builder window: frame commands, object
// browser, right-click menu, title and the SEM Builder's panes.
#include "graphics/editor/ge_frame.h"

#include <cstring>
#include <new>

#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/rc.h"

ge_frame* ge_frame_of(graph_device_context* w)
{
    if (!w) return nullptr;
    if (!w->frame) {
        w->frame = new (std::nothrow) ge_frame;
        if (!w->frame) return nullptr;  // the window then shows nothing of the editor
        w->frame->items.push_back(ge_item{"", "", 0, 0, -1, true});
    }
    return w->frame;
}

void ge_frame_free(graph_device_context* w)
{
    if (!w) return;
    delete w->frame;
    w->frame = nullptr;
}

namespace {

graph_device_context* ge_editing_visit(graph_device_context* c, void*)
{
    return c->frame && c->frame->editing ? c : nullptr;
}

// The live item carrying path, -1 when none; the root carries the graph's
// own name once the browser lists the graph.
int ge_item_of(const ge_frame* f, const std::string& path)
{
    if (path.empty()) return -1;
    for (size_t i = 0; i < f->items.size(); i++)
        if (f->items[i].alive && f->items[i].path == path) return (int)i;
    return -1;
}

// The live child of parent with the text, -1 when none.
int ge_child_of(const ge_frame* f, int parent, const std::string& text)
{
    for (size_t i = 1; i < f->items.size(); i++)
        if (f->items[i].alive && f->items[i].parent == parent && f->items[i].text == text) return (int)i;
    return -1;
}

bool ge_is_below(const ge_frame* f, int item, int ancestor)
{
    for (int p = item; p >= 0; p = f->items[(size_t)p].parent)
        if (p == ancestor) return true;
    return false;
}

// Tells the SEM Builder window showing w (when there is one) what changed.
void sem_tell_frame(graph_device_context* w, int what)
{
    if (g_gr_hooks.gui_sem_frame_changed) g_gr_hooks.gui_sem_frame_changed(w, what);
}

}  // namespace

bool ge_editor_active()
{
    return gr_windows_foreach(ge_editing_visit, nullptr) != nullptr;
}

void ge_frame_command(graph_device_context* w, int id)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    switch (id) {
    case GE_CMD_SHOW:
        f->repaints++;
        f->pane_updates++;
        break;
    case GE_CMD_TOOLBAR:
        f->toolbar_builds++;
        f->toolbar_code = w->ge_toolbar_code;
        break;
    case GE_CMD_EDITOR:
        f->editing = !f->editing;
        break;
    case GE_CMD_POINT: {
        // Squared distances in 64 bits: device units reach 32000 and beyond.
        const long long dx0 = (long long)f->mouse_x - w->ge_extent[0], dy0 = (long long)f->mouse_y - w->ge_extent[1];
        const long long dx1 = (long long)f->mouse_x - w->ge_extent[2], dy1 = (long long)f->mouse_y - w->ge_extent[3];
        const bool first = dx0 * dx0 + dy0 * dy0 <= dx1 * dx1 + dy1 * dy1;
        f->picked = 1;
        f->picked_x = first ? w->ge_extent[0] : w->ge_extent[2];
        f->picked_y = first ? w->ge_extent[1] : w->ge_extent[3];
        break;
    }
    default:
        return;
    }
    f->commands.push_back(id);
    ge_notify(w, GE_CHANGE_COMMAND);
}

void ge_frame_invalidate(graph_device_context* w)
{
    if (ge_frame* f = ge_frame_of(w)) f->invalidations++;
    ge_notify(w, GE_CHANGE_INVALIDATE);
}

void ge_frame_set_title(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    char title[GR_NAME_BYTES + 32];
    gr_window_title(w->name, w, title, (int)sizeof title);
    f->title = title;
    if (gdi_graph_dirty(w)) f->title += " *";
    if (w->kind == 3) sem_tell_frame(w, GE_SEM_CHANGED_TITLE);
}

void ge_browser_append(graph_device_context* w, const char* label, int hidden, int locked)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    // The first label names the root (the graph); the others are found or
    // made below it in turn, empty ones skipped.
    const char* p = std::strchr(label, '.');
    int at = 0;
    bool created = false;
    while (p) {
        const char* start = p + 1;
        p = std::strchr(start, '.');
        const std::string text = p ? std::string(start, (size_t)(p - start)) : std::string(start);
        if (text.empty()) continue;
        int next = ge_child_of(f, at, text);
        if (next < 0) {
            f->items.push_back(ge_item{text, "", 0, 0, at, true});
            next = (int)f->items.size() - 1;
            created = true;
        }
        at = next;
    }
    // Only a new item takes the object ("." makes a grouping item): a path
    // already listed whole keeps what it carries.
    if (created && std::strcmp(w->ge_browser_path, ".") != 0) {
        ge_item& it = f->items[(size_t)at];
        it.path = w->ge_browser_path;
        it.hidden = hidden;
        it.locked = locked;
    }
    ge_notify(w, GE_CHANGE_BROWSER);
}

void ge_browser_modify(graph_device_context* w, const char* what, int value)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    const int i = ge_item_of(f, w->ge_browser_path);
    if (i >= 0) {
        if (std::strcmp(what, "hide") == 0) f->items[(size_t)i].hidden = value;
        else if (std::strcmp(what, "lock") == 0) f->items[(size_t)i].locked = value;
    }
    f->browser_repaints++;
    ge_notify(w, GE_CHANGE_BROWSER);
}

void ge_browser_delete(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    const int i = ge_item_of(f, w->ge_browser_path);
    if (i <= 0) return;  // the root stays while the graph is listed
    for (size_t k = 1; k < f->items.size(); k++)
        if (f->items[k].alive && ge_is_below(f, (int)k, i)) f->items[k].alive = false;
    if (f->selected >= 0 && !f->items[(size_t)f->selected].alive) f->selected = -1;
    ge_notify(w, GE_CHANGE_BROWSER);
}

void ge_browser_select(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    const int i = ge_item_of(f, w->ge_browser_path);
    if (i >= 0) f->selected = i;
    f->focus_requests++;
    ge_notify(w, GE_CHANGE_BROWSER_SELECT);
}

void ge_browser_reinit(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    f->remembered = f->selected >= 0 ? f->items[(size_t)f->selected].path : std::string();
    // The editor fills the browser again from the graph's objects.
    f->items.resize(1);
    f->selected = -1;
    f->root_expanded = 0;
    f->rebuilds++;
    ge_notify(w, GE_CHANGE_BROWSER_REINIT);
}

void ge_browser_refresh(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    f->root_expanded = 1;
    const int i = ge_item_of(f, f->remembered);
    if (i >= 0) f->selected = i;
    ge_notify(w, GE_CHANGE_BROWSER);
}

std::string ge_browser_name(graph_device_context* w, const char* path)
{
    ge_frame* f = w ? w->frame : nullptr;
    if (!f) return "";
    const int i = ge_item_of(f, path);
    if (i < 0) return "";
    // Each item's text followed by ".", from the root (whose label is the
    // graph's name) down to the item.
    std::string name;
    for (int p = i; p > 0; p = f->items[(size_t)p].parent) name = f->items[(size_t)p].text + "." + name;
    return std::string(w->name) + "." + name;
}

void ge_menu_clear(graph_device_context* w)
{
    if (ge_frame* f = ge_frame_of(w)) f->menu.clear();
}

void ge_menu_add(graph_device_context* w, int index, const char* label, const char* text2,
                 const char* text3)
{
    if (ge_frame* f = ge_frame_of(w)) f->menu.push_back(ge_menu_entry{index, label, text2, text3});
}

void ge_menu_show(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    if (f->click_pending) {
        f->popped = f->menu;
        f->menu_shows++;
        f->click_pending = 0;
    } else if (f->browser_menu) {
        f->browser_menu_shows++;
    } else {
        return;
    }
    ge_notify(w, GE_CHANGE_MENU);
}

void ge_menu_click(graph_device_context* w, int x, int y)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    f->click_pending = 1;
    f->click_x = x;
    f->click_y = y;
}

void ge_sem_rebuild_toolbar(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    f->sem_toolbar_builds++;
    f->sem_toolbar_code = w->sem_toolbar_code;
    sem_tell_frame(w, GE_SEM_CHANGED_TOOLBAR);
}

int ge_sem_select(graph_device_context* w, const std::vector<int>& objects)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return 0;
    // Objects are numbered from 0; a number out of range empties the selection.
    for (int n : objects)
        if (n < 0 || n >= f->object_count) {
            f->selection.clear();
            sem_tell_frame(w, GE_SEM_CHANGED_SELECTION);
            return RC_NUMLIST_RANGE;
        }
    f->selection = objects;
    sem_tell_frame(w, GE_SEM_CHANGED_SELECTION);
    return 0;
}

void ge_sem_propsheet_clear(graph_device_context* w)
{
    if (ge_frame* f = ge_frame_of(w)) f->props.clear();
    sem_tell_frame(w, GE_SEM_CHANGED_PROPS_CLEAR);
}

void ge_sem_propsheet_reset(graph_device_context* w)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    f->props.clear();
    f->categories.clear();
    sem_tell_frame(w, GE_SEM_CHANGED_PROPS_RESET);
}

void ge_sem_propsheet_add(graph_device_context* w, const char* category, const char* caption,
                          const char* value, const char* text4)
{
    ge_frame* f = ge_frame_of(w);
    if (!f) return;
    bool known = false;
    for (const std::string& c : f->categories) known = known || c == category;
    if (!known) f->categories.push_back(category);
    f->props.push_back(ge_prop_item{category, caption, value, text4});
    sem_tell_frame(w, GE_SEM_CHANGED_PROPS_ADD);
}

void ge_sem_show_group(graph_device_context* w)
{
    if (ge_frame* f = ge_frame_of(w)) f->shown_group = w->sem_group;
    sem_tell_frame(w, GE_SEM_CHANGED_GROUP);
}

void ge_sem_text_dialog(graph_device_context* w)
{
    if (ge_frame* f = ge_frame_of(w)) f->text_dialogs++;
    if (w && g_gr_hooks.gui_sem_text_dialog) g_gr_hooks.gui_sem_text_dialog(w);
}
