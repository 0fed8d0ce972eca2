// The dialog window layer: window records, messages, focus, z-order, timers
// and the headless screen.
#include "dialogs/window/dlg_window.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "dialogs/window/dlgw_hooks.h"

namespace {

enum {
    HEADLESS_DPI = 96,
    HEADLESS_WORK_W = 1280,
    HEADLESS_WORK_H = 1024,
    FIRST_HANDLE = 0x10000,  // handles are never reused, so a stale one names nothing
    BORDER = 1,              // the system border width and height
    FRAME = 3,               // the frame of a captioned window, each side
    CAPTION = 19,            // the caption height
    CELL_W = 6,              // the headless default GUI font: average character width
    CELL_H = 13,             // and height, at 96 dpi
};

struct posted {
    dlgw_handle h;
    int msg;
    intptr_t a, b;
};

struct layer_state {
    std::unordered_map<dlgw_handle, std::unique_ptr<dlgw_window>> windows;
    dlgw_handle next = FIRST_HANDLE;
    dlgw_handle focus = 0;
    dlgw_handle capture = 0;
    std::vector<dlgw_handle> zorder;  // top-level windows, topmost first
    std::deque<posted> queue;
    int64_t clock = 0;                // milliseconds
    int dpi_x = HEADLESS_DPI, dpi_y = HEADLESS_DPI;
    dlgw_rect work = {0, 0, HEADLESS_WORK_W, HEADLESS_WORK_H};
    int beeps = 0;
    int mods = 0;                     // modifier keys of the key message in hand
};
layer_state g_dlgw;

void note(dlgw_handle h, int what)
{
    if (g_dlgw_hooks.changed) g_dlgw_hooks.changed(h, what);
}

void zorder_remove(dlgw_handle h)
{
    auto& z = g_dlgw.zorder;
    z.erase(std::remove(z.begin(), z.end(), h), z.end());
}

// A top-level window goes in front of the others, below the topmost ones
// unless it is topmost itself.
void zorder_front(dlgw_window* w)
{
    zorder_remove(w->handle);
    auto& z = g_dlgw.zorder;
    size_t at = 0;
    if (!(w->style & DLGW_S_TOPMOST))
        while (at < z.size()) {
            dlgw_window* o = dlgw_get(z[at]);
            if (!o || !(o->style & DLGW_S_TOPMOST)) break;
            ++at;
        }
    z.insert(z.begin() + (long)at, w->handle);
}

}  // namespace

// ---- records ----

dlgw_handle dlgw_create(int kind, const char* cls, const char* text, int style, dlgw_rect rect,
                        dlgw_handle parent, int id, dlgw_proc proc, void* data)
{
    if ((style & DLGW_S_CHILD) && !dlgw_get(parent)) return 0;
    auto rec = std::make_unique<dlgw_window>();
    dlgw_window* w = rec.get();
    w->handle = g_dlgw.next++;
    w->kind = kind;
    w->style = style;
    w->parent = parent;
    w->id = id;
    w->user = nullptr;
    w->proc = proc ? proc : dlgw_default_proc;
    w->cls = cls ? cls : "";
    w->text = text ? text : "";
    w->enabled = 1;
    w->visible = 0;
    w->destroying = 0;
    w->rect = rect;
    w->sel_start = w->sel_end = 0;
    w->cursel = -1;
    w->flags = 0;
    w->check = DLGW_CHECK_OFF;
    w->text_limit = 0;
    g_dlgw.windows.emplace(w->handle, std::move(rec));
    if (style & DLGW_S_CHILD) dlgw_get(parent)->children.push_back(w->handle);
    else zorder_front(w);
    // The back end may refuse the window by destroying it at once: the
    // record is not touched after it is told.
    dlgw_handle h = w->handle;
    if (g_dlgw_hooks.created) g_dlgw_hooks.created(h);
    if (!dlgw_exists(h)) return 0;
    if (dlgw_send(h, DLGW_M_CREATE, (intptr_t)data) == -1) {
        dlgw_destroy(h);
        return 0;
    }
    return dlgw_exists(h) ? h : 0;
}

void dlgw_destroy(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || w->destroying) return;
    w->destroying = 1;
    if (g_dlgw.focus == h) g_dlgw.focus = 0;
    dlgw_send(h, DLGW_M_DESTROY);
    // Children, then the top-level windows it owns (tooltips, popups).
    w = dlgw_get(h);
    if (!w) return;
    std::vector<dlgw_handle> kids = w->children;
    for (dlgw_handle c : kids) dlgw_destroy(c);
    std::vector<dlgw_handle> owned;
    for (const auto& kv : g_dlgw.windows)
        if (kv.second->parent == h && !(kv.second->style & DLGW_S_CHILD)) owned.push_back(kv.first);
    for (dlgw_handle o : owned) dlgw_destroy(o);
    w = dlgw_get(h);
    if (!w) return;
    if (g_dlgw_hooks.destroyed) g_dlgw_hooks.destroyed(h);
    if (w->style & DLGW_S_CHILD) {
        if (dlgw_window* p = dlgw_get(w->parent)) {
            auto& c = p->children;
            c.erase(std::remove(c.begin(), c.end(), h), c.end());
        }
    } else {
        zorder_remove(h);
    }
    if (g_dlgw.focus == h) g_dlgw.focus = 0;
    if (g_dlgw.capture == h) g_dlgw.capture = 0;
    g_dlgw.windows.erase(h);
}

dlgw_window* dlgw_get(dlgw_handle h)
{
    auto it = g_dlgw.windows.find(h);
    return it == g_dlgw.windows.end() ? nullptr : it->second.get();
}

bool dlgw_exists(dlgw_handle h) { return dlgw_get(h) != nullptr; }

int dlgw_count() { return (int)g_dlgw.windows.size(); }

void dlgw_reset()
{
    while (!g_dlgw.zorder.empty()) {
        dlgw_handle h = g_dlgw.zorder.front();
        dlgw_destroy(h);
        zorder_remove(h);
    }
    g_dlgw.windows.clear();
    g_dlgw.queue.clear();
    g_dlgw.focus = g_dlgw.capture = 0;
    g_dlgw.clock = 0;
    g_dlgw.dpi_x = g_dlgw.dpi_y = HEADLESS_DPI;
    g_dlgw.work = {0, 0, HEADLESS_WORK_W, HEADLESS_WORK_H};
    g_dlgw.beeps = 0;
}

void dlgw_forget_all()
{
    for (auto& kv : g_dlgw.windows) {
        if (g_dlgw_hooks.destroyed) g_dlgw_hooks.destroyed(kv.first);
        kv.second->user = nullptr;
        kv.second->proc = dlgw_default_proc;
    }
    g_dlgw.windows.clear();
    g_dlgw.zorder.clear();
    g_dlgw.queue.clear();
    g_dlgw.focus = g_dlgw.capture = 0;
}

// ---- messages ----

intptr_t dlgw_send(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->proc(h, msg, a, b) : 0;
}

void dlgw_post(dlgw_handle h, int msg, intptr_t a, intptr_t b) { g_dlgw.queue.push_back({h, msg, a, b}); }

void dlgw_pump()
{
    // Messages posted while delivering wait for the next pump.
    size_t n = g_dlgw.queue.size();
    for (size_t i = 0; i < n && !g_dlgw.queue.empty(); ++i) {
        posted p = g_dlgw.queue.front();
        g_dlgw.queue.pop_front();
        dlgw_send(p.h, p.msg, p.a, p.b);
    }
}

intptr_t dlgw_default_proc(dlgw_handle h, int msg, intptr_t a, intptr_t)
{
    if (msg == DLGW_M_CLOSE || msg == DLGW_M_SYSCLOSE) dlgw_destroy(h);
    if (msg == DLGW_M_SETCHECK) {
        dlgw_window* w = dlgw_get(h);
        if (w && w->check != (int)a) {
            w->check = (int)a;
            note(h, DLGW_C_CHECK);
        }
    }
    return 0;
}

dlgw_proc dlgw_subclass(dlgw_handle h, dlgw_proc proc)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return nullptr;
    dlgw_proc old = w->proc;
    w->proc = proc;
    return old;
}

// ---- state ----

void dlgw_set_user(dlgw_handle h, void* user)
{
    if (dlgw_window* w = dlgw_get(h)) w->user = user;
}

void* dlgw_user(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->user : nullptr;
}

dlgw_handle dlgw_parent(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w && (w->style & DLGW_S_CHILD) ? w->parent : 0;
}

int dlgw_id(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->id : 0;
}

dlgw_handle dlgw_child_by_id(dlgw_handle parent, int id)
{
    dlgw_window* p = dlgw_get(parent);
    if (!p) return 0;
    for (dlgw_handle c : p->children)
        if (dlgw_id(c) == id) return c;
    return 0;
}

void dlgw_set_prop(dlgw_handle h, const char* name, int64_t value)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    for (auto& p : w->props)
        if (p.first == name) {
            p.second = value;
            return;
        }
    w->props.emplace_back(name, value);
}

int64_t dlgw_prop(dlgw_handle h, const char* name, bool* found)
{
    if (found) *found = false;
    dlgw_window* w = dlgw_get(h);
    if (!w) return 0;
    for (const auto& p : w->props)
        if (p.first == name) {
            if (found) *found = true;
            return p.second;
        }
    return 0;
}

void dlgw_remove_props(dlgw_handle h)
{
    if (dlgw_window* w = dlgw_get(h)) w->props.clear();
}

void dlgw_set_text(dlgw_handle h, const char* text, int text_max)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    std::string before = std::move(w->text);
    w->text = text ? text : "";
    if (text_max > 0 && (int)w->text.size() > text_max) w->text.resize((size_t)text_max);
    w->sel_start = w->sel_end = (int)w->text.size();
    note(h, DLGW_C_TEXT);
    dlgw_send(h, DLGW_M_SETTEXT, (intptr_t)before.c_str());
}

const char* dlgw_text(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->text.c_str() : "";
}

void dlgw_enable(dlgw_handle h, bool on)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || w->enabled == (uint8_t)on) return;
    w->enabled = on;
    note(h, DLGW_C_ENABLED);
    dlgw_send(h, DLGW_M_ENABLE, on);
}

bool dlgw_is_enabled(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w && w->enabled;
}

void dlgw_show(dlgw_handle h, bool on)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || w->visible == (uint8_t)on) return;
    w->visible = on;
    note(h, DLGW_C_VISIBLE);
    dlgw_send(h, DLGW_M_SHOW, on);
}

bool dlgw_is_visible(dlgw_handle h)
{
    for (dlgw_window* w = dlgw_get(h); w; w = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr)
        if (!w->visible) return false;
    return dlgw_exists(h);
}

void dlgw_set_selection(dlgw_handle h, int start, int end)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    int n = (int)w->text.size();
    w->sel_start = std::clamp(start, 0, n);
    w->sel_end = end < 0 ? n : std::clamp(end, 0, n);
    note(h, DLGW_C_REDRAW);
}

// ---- geometry ----

void dlgw_move(dlgw_handle h, dlgw_rect r)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    bool moved = r.x != w->rect.x || r.y != w->rect.y;
    bool sized = r.w != w->rect.w || r.h != w->rect.h;
    w->rect = r;
    note(h, DLGW_C_GEOMETRY);
    if (moved) dlgw_send(h, DLGW_M_MOVE);
    if (sized) dlgw_send(h, DLGW_M_SIZE);
}

dlgw_rect dlgw_rect_of(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->rect : dlgw_rect{0, 0, 0, 0};
}

dlgw_rect dlgw_client_rect(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return {0, 0, 0, 0};
    if (!(w->style & DLGW_S_CAPTION)) return {0, 0, w->rect.w, w->rect.h};
    return {0, 0, std::max(0, w->rect.w - 2 * FRAME), std::max(0, w->rect.h - CAPTION - 2 * FRAME)};
}

dlgw_rect dlgw_screen_rect(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return {0, 0, 0, 0};
    dlgw_rect r = w->rect;
    if (w->style & DLGW_S_CHILD) {
        dlgw_window* p = dlgw_get(w->parent);
        dlgw_rect pr = dlgw_screen_rect(w->parent);
        bool frame = p && (p->style & DLGW_S_CAPTION);
        r.x += pr.x + (frame ? FRAME : 0);
        r.y += pr.y + (frame ? FRAME + CAPTION : 0);
    }
    return r;
}

int dlgw_border() { return BORDER; }
int dlgw_caption() { return CAPTION; }

// ---- focus, activation, z-order ----

void dlgw_set_focus(dlgw_handle h)
{
    if (h && !dlgw_exists(h)) return;
    dlgw_handle old = g_dlgw.focus;
    if (old == h) return;
    g_dlgw.focus = h;
    if (old) dlgw_send(old, DLGW_M_KILLFOCUS, (intptr_t)h);
    // The window that lost the focus may have moved it on already.
    if (h && g_dlgw.focus == h) {
        note(h, DLGW_C_FOCUS);
        dlgw_send(h, DLGW_M_SETFOCUS, (intptr_t)old);
    }
}

dlgw_handle dlgw_focus() { return g_dlgw.focus; }

void dlgw_bring_to_top(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    if (w->style & DLGW_S_CHILD) {
        dlgw_window* p = dlgw_get(w->parent);
        if (!p) return;
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), h), c.end());
        c.insert(c.begin(), h);
        h = dlgw_top_level(h);
        w = dlgw_get(h);
        if (!w) return;
    }
    zorder_front(w);
    note(h, DLGW_C_ZORDER);
}

const std::vector<dlgw_handle>& dlgw_zorder() { return g_dlgw.zorder; }

dlgw_handle dlgw_top_window()
{
    for (dlgw_handle z : g_dlgw.zorder) {
        dlgw_window* w = dlgw_get(z);
        if (w && !(w->style & DLGW_S_TOPMOST)) return z;
    }
    return 0;
}

dlgw_handle dlgw_top_level(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    while (w && (w->style & DLGW_S_CHILD)) {
        h = w->parent;
        w = dlgw_get(h);
    }
    return w ? h : 0;
}

dlgw_handle dlgw_main_window() { return g_dlgw_hooks.main_window ? g_dlgw_hooks.main_window() : 0; }

dlgw_handle dlgw_window_below(dlgw_handle h)
{
    const auto& z = g_dlgw.zorder;
    auto it = std::find(z.begin(), z.end(), h);
    return it != z.end() && it + 1 != z.end() ? *(it + 1) : 0;
}

void dlgw_set_capture(dlgw_handle h)
{
    dlgw_handle old = g_dlgw.capture;
    g_dlgw.capture = h;
    if (old && old != h) dlgw_send(old, DLGW_M_CAPTURELOST, (intptr_t)h);
}

void dlgw_release_capture()
{
    dlgw_handle old = g_dlgw.capture;
    g_dlgw.capture = 0;
    if (old) dlgw_send(old, DLGW_M_CAPTURELOST, 0);
}

dlgw_handle dlgw_capture() { return g_dlgw.capture; }

// ---- timers ----

void dlgw_set_timer(dlgw_handle h, int id, int interval)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    dlgw_kill_timer(h, id);
    w->timers.push_back({id, interval, g_dlgw.clock + interval});
    if (g_dlgw_hooks.timer_start) g_dlgw_hooks.timer_start(h, id, interval);
}

void dlgw_kill_timer(dlgw_handle h, int id)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    auto& t = w->timers;
    size_t before = t.size();
    t.erase(std::remove_if(t.begin(), t.end(), [id](const dlgw_window::timer& x) { return x.id == id; }),
            t.end());
    if (t.size() != before && g_dlgw_hooks.timer_stop) g_dlgw_hooks.timer_stop(h, id);
}

bool dlgw_has_timer(dlgw_handle h, int id)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return false;
    for (const auto& t : w->timers)
        if (t.id == id) return true;
    return false;
}

void dlgw_advance_clock(int ms)
{
    int64_t end = g_dlgw.clock + ms;
    // Ticks in time order; a timer due several times fires once per interval.
    for (;;) {
        dlgw_handle who = 0;
        int id = 0;
        int64_t first = end + 1;
        for (const auto& kv : g_dlgw.windows)
            for (const auto& t : kv.second->timers)
                if (t.due <= end && (t.due < first || (t.due == first && kv.first < who))) {
                    first = t.due;
                    who = kv.first;
                    id = t.id;
                }
        if (!who) break;
        g_dlgw.clock = first;
        dlgw_window* w = dlgw_get(who);
        for (auto& t : w->timers)
            if (t.id == id) t.due += std::max(1, t.interval);
        dlgw_send(who, DLGW_M_TIMER, id);
    }
    g_dlgw.clock = end;
}

// ---- tab control items ----

void dlgw_tab_insert(dlgw_handle tab, const char* text, dlgw_handle data)
{
    dlgw_window* w = dlgw_get(tab);
    if (!w) return;
    w->tabs.push_back({text ? text : "", data});
    if (w->cursel < 0) w->cursel = 0;
    note(tab, DLGW_C_ITEMS);
}

void dlgw_tab_select(dlgw_handle tab, int index)
{
    dlgw_window* w = dlgw_get(tab);
    if (!w || index < 0 || index >= (int)w->tabs.size()) return;
    w->cursel = index;
    note(tab, DLGW_C_ITEMS);
}

// ---- kind-specific state ----

void dlgw_set_flags(dlgw_handle h, int flags)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || w->flags == flags) return;
    w->flags = flags;
    note(h, DLGW_C_FLAGS);
}

int dlgw_flags(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->flags : 0;
}

void dlgw_set_text_limit(dlgw_handle h, int limit)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    w->text_limit = limit > 0 ? limit : 0;
    note(h, DLGW_C_FLAGS);
}

int dlgw_text_limit(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->text_limit : 0;
}

void dlgw_set_check(dlgw_handle h, int state)
{
    if (dlgw_exists(h)) dlgw_send(h, DLGW_M_SETCHECK, state);
}

int dlgw_check(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->check : DLGW_CHECK_OFF;
}

// ---- items ----

namespace {

void item_note(dlgw_handle h, int op, int index)
{
    if (g_dlgw_hooks.item_changed) g_dlgw_hooks.item_changed(h, op, index);
}

bool same_letters(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int dlgw_item_add(dlgw_handle h, const char* text)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return DLGW_ITEM_ERR;
    w->items.emplace_back(text ? text : "");
    w->item_sel.push_back(0);
    int index = (int)w->items.size() - 1;
    item_note(h, DLGW_I_ADD, index);
    return index;
}

bool dlgw_item_delete(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || index >= (int)w->items.size()) return false;
    w->items.erase(w->items.begin() + index);
    w->item_sel.erase(w->item_sel.begin() + index);
    if ((size_t)index < w->item_parent.size()) {
        // A tree row goes alone: its children move to its parent.
        int up = w->item_parent[(size_t)index];
        w->item_parent.erase(w->item_parent.begin() + index);
        w->item_data.erase(w->item_data.begin() + index);
        for (int& p : w->item_parent) {
            if (p == index) p = up;
            if (p > index) --p;
        }
    }
    if (w->cursel == index) w->cursel = -1;
    else if (w->cursel > index) --w->cursel;
    item_note(h, DLGW_I_DELETE, index);
    return true;
}

void dlgw_item_clear(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    if (!w) return;
    w->items.clear();
    w->item_sel.clear();
    w->item_parent.clear();
    w->item_data.clear();
    w->cursel = -1;
    item_note(h, DLGW_I_CLEAR, -1);
}

int dlgw_tree_insert(dlgw_handle h, int parent, const char* text, int64_t data)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || parent < -1 || parent >= (int)w->items.size()) return DLGW_ITEM_ERR;
    // Rows made as plain items before get the root as their parent.
    w->item_parent.resize(w->items.size(), -1);
    w->item_data.resize(w->items.size(), 0);
    // After the parent's last descendant, so that rows stay in display order.
    size_t at = w->items.size();
    if (parent >= 0) {
        at = (size_t)parent + 1;
        auto below = [&](size_t r) {
            for (int p = w->item_parent[r]; p >= 0; p = w->item_parent[(size_t)p])
                if (p == parent) return true;
            return false;
        };
        while (at < w->items.size() && below(at)) ++at;
    }
    for (int& p : w->item_parent)
        if (p >= (int)at) ++p;
    if (w->cursel >= (int)at) ++w->cursel;
    w->items.insert(w->items.begin() + (long)at, text ? text : "");
    w->item_sel.insert(w->item_sel.begin() + (long)at, 0);
    w->item_parent.insert(w->item_parent.begin() + (long)at, parent);
    w->item_data.insert(w->item_data.begin() + (long)at, data);
    item_note(h, DLGW_I_ADD, (int)at);
    return (int)at;
}

int dlgw_tree_parent(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || (size_t)index >= w->item_parent.size()) return -1;
    return w->item_parent[(size_t)index];
}

int64_t dlgw_tree_data(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || (size_t)index >= w->item_data.size()) return 0;
    return w->item_data[(size_t)index];
}

bool dlgw_tree_select(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < -1 || index >= (int)w->items.size()) return false;
    bool changed = w->cursel != index;
    w->cursel = index;
    note(h, DLGW_C_SELECTION);
    if (changed && (w->style & DLGW_S_CHILD)) dlgw_send(w->parent, DLGW_M_NOTIFY, DLGW_N_TREE_SELCHANGED, (intptr_t)h);
    return true;
}

int dlgw_item_count(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? (int)w->items.size() : 0;
}

const char* dlgw_item_text(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || index >= (int)w->items.size()) return "";
    return w->items[(size_t)index].c_str();
}

int dlgw_item_find(dlgw_handle h, int start, const char* text, bool exact)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || w->items.empty()) return -1;
    int n = (int)w->items.size();
    size_t len = strlen(text ? text : "");
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const std::string& item = w->items[(size_t)i];
        if (exact ? item.size() == len && same_letters(item.c_str(), text, len)
                  : item.size() >= len && same_letters(item.c_str(), text, len))
            return i;
    }
    return -1;
}

bool dlgw_item_select(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < -1 || index >= (int)w->items.size()) return false;
    w->cursel = index;
    if (w->flags & DLGW_F_MULTISEL) {
        std::fill(w->item_sel.begin(), w->item_sel.end(), 0);
        if (index >= 0) w->item_sel[(size_t)index] = 1;
    }
    note(h, DLGW_C_SELECTION);
    return true;
}

int dlgw_item_cursel(dlgw_handle h)
{
    dlgw_window* w = dlgw_get(h);
    return w ? w->cursel : -1;
}

bool dlgw_item_set_selected(dlgw_handle h, int index, bool on)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || index >= (int)w->items.size()) return false;
    w->item_sel[(size_t)index] = on;
    w->cursel = index;
    note(h, DLGW_C_SELECTION);
    return true;
}

bool dlgw_item_is_selected(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || index < 0 || index >= (int)w->items.size()) return false;
    return (w->flags & DLGW_F_MULTISEL) ? w->item_sel[(size_t)index] != 0 : w->cursel == index;
}

std::vector<int> dlgw_item_selection(dlgw_handle h)
{
    std::vector<int> out;
    dlgw_window* w = dlgw_get(h);
    if (!w) return out;
    if (!(w->flags & DLGW_F_MULTISEL)) {
        if (w->cursel >= 0) out.push_back(w->cursel);
        return out;
    }
    for (size_t i = 0; i < w->item_sel.size(); ++i)
        if (w->item_sel[i]) out.push_back((int)i);
    return out;
}

std::string dlgw_combo_text(dlgw_handle h)
{
    dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
    if (edit && dlgw_exists(edit)) return dlgw_text(edit);
    return dlgw_item_text(h, dlgw_item_cursel(h));
}

// ---- screen ----

int dlgw_dpi_x()
{
    int x = g_dlgw.dpi_x, y = g_dlgw.dpi_y;
    if (g_dlgw_hooks.screen_dpi) g_dlgw_hooks.screen_dpi(&x, &y);
    return x;
}

int dlgw_dpi_y()
{
    int x = g_dlgw.dpi_x, y = g_dlgw.dpi_y;
    if (g_dlgw_hooks.screen_dpi) g_dlgw_hooks.screen_dpi(&x, &y);
    return y;
}

dlgw_rect dlgw_work_area(dlgw_rect near_rect)
{
    dlgw_rect out = g_dlgw.work;
    if (g_dlgw_hooks.work_area) g_dlgw_hooks.work_area(&near_rect, &out);
    return out;
}

void dlgw_headless_screen(int dpi_x, int dpi_y, dlgw_rect work)
{
    g_dlgw.dpi_x = dpi_x;
    g_dlgw.dpi_y = dpi_y;
    g_dlgw.work = work;
}

void dlgw_text_extent(dlgw_handle h, const char* text, int* w, int* hgt)
{
    if (g_dlgw_hooks.text_extent) {
        g_dlgw_hooks.text_extent(h, text, w, hgt);
        return;
    }
    *w = (int)strlen(text ? text : "") * CELL_W * dlgw_dpi_x() / HEADLESS_DPI;
    *hgt = CELL_H * dlgw_dpi_y() / HEADLESS_DPI;
}

int dlgw_font_height()
{
    int w = 0, h = 0;
    dlgw_text_extent(0, "", &w, &h);
    return h;
}

bool dlgw_visual_styles() { return g_dlgw_hooks.visual_styles && g_dlgw_hooks.visual_styles(); }

void dlgw_beep()
{
    ++g_dlgw.beeps;
    if (g_dlgw_hooks.beep) g_dlgw_hooks.beep();
}

int dlgw_beep_count() { return g_dlgw.beeps; }

// ---- synthetic input ----

int dlgw_key_mods() { return g_dlgw.mods; }

void dlgw_type_key(dlgw_handle h, int vk, int mods, int ch)
{
    if (!dlgw_exists(h)) return;
    int was = g_dlgw.mods;
    g_dlgw.mods = mods;
    if (!dlgw_send(h, DLGW_M_KEYDOWN, vk, mods)) {
        if (!ch && (vk == DLGW_VK_RETURN || vk == DLGW_VK_ESCAPE || vk == DLGW_VK_SPACE)) ch = vk;
        if (ch) dlgw_send(h, DLGW_M_CHAR, ch, mods);
    }
    g_dlgw.mods = was;
}

// ---- the platform's plain controls ----

namespace {

void notify_parent(dlgw_handle h, int code)
{
    dlgw_window* w = dlgw_get(h);
    if (w && (w->style & DLGW_S_CHILD))
        dlgw_send(w->parent, DLGW_M_COMMAND, (intptr_t)((unsigned)w->id | ((unsigned)code << 16)),
                  (intptr_t)h);
}

}  // namespace

intptr_t dlgw_edit_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    switch (msg) {
    case DLGW_M_CHAR: {
        if (!w->enabled || (w->flags & DLGW_F_READONLY)) return 0;
        size_t from = (size_t)std::min(w->sel_start, w->sel_end);
        size_t span = (size_t)std::abs(w->sel_end - w->sel_start);
        if (a == DLGW_VK_BACK) {
            // Backspace deletes the selection, else the character before the caret.
            if (!span && from == 0) return 1;
            if (!span) {
                --from;
                span = 1;
            }
            w->text.erase(from, span);
            w->sel_start = w->sel_end = (int)from;
        } else {
            if (a < 32 || a == 127) return 0;
            // Typing stops at the text limit.
            if (w->text_limit > 0 && (int)(w->text.size() - span) >= w->text_limit) {
                dlgw_beep();
                return 1;
            }
            w->text.replace(from, span, 1, (char)a);
            w->sel_start = w->sel_end = (int)from + 1;
        }
        note(h, DLGW_C_TEXT);
        notify_parent(h, DLGW_N_CHANGE);
        return 1;
    }
    case DLGW_M_SETTEXT: notify_parent(h, DLGW_N_CHANGE); return 0;
    case DLGW_M_LBUTTONDOWN:
        if (w->enabled) dlgw_set_focus(h);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t dlgw_button_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    switch (msg) {
    case DLGW_M_LBUTTONDOWN:
        if (w->enabled) dlgw_set_focus(h);
        return 0;
    case DLGW_M_LBUTTONUP:
        if (w->enabled) notify_parent(h, DLGW_N_CLICKED);
        return 0;
    case DLGW_M_CHAR:
        // The space bar clicks the focused button.
        if (a == DLGW_VK_SPACE && w->enabled) {
            notify_parent(h, DLGW_N_CLICKED);
            return 1;
        }
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t dlgw_list_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    if (msg == DLGW_M_LBUTTONDOWN) {
        if (w->enabled) dlgw_set_focus(h);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t dlgw_combo_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    switch (msg) {
    case DLGW_M_LBUTTONDOWN:
        if (w->enabled) dlgw_set_focus((dlgw_handle)dlgw_prop(h, "edit") ? (dlgw_handle)dlgw_prop(h, "edit") : h);
        return 0;
    case DLGW_M_KEYDOWN:
        if ((a == DLGW_VK_RETURN || a == DLGW_VK_ESCAPE) && dlgw_combo_dropped(h)) {
            dlgw_combo_drop(h, false);
            return 1;
        }
        return 0;
    case DLGW_M_COMMAND:
        // Typing in the edit field is the combo box's edit change; a row
        // chosen from the list puts its text there without one.
        if (((uintptr_t)a >> 16) == DLGW_N_CHANGE && !dlgw_prop(h, "setting")) notify_parent(h, DLGW_N_EDITCHANGE);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

void dlgw_click(dlgw_handle h, int x, int y)
{
    if (!dlgw_exists(h)) return;
    dlgw_send(h, DLGW_M_LBUTTONDOWN, x, y);
    dlgw_send(h, DLGW_M_LBUTTONUP, x, y);
}

void dlgw_list_click(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || !w->enabled || index < 0 || index >= (int)w->items.size()) return;
    dlgw_send(h, DLGW_M_LBUTTONDOWN, 1, 1);
    if (!dlgw_exists(h)) return;
    if (w->flags & DLGW_F_MULTISEL) dlgw_item_set_selected(h, index, !w->item_sel[(size_t)index]);
    else dlgw_item_select(h, index);
    dlgw_send(h, DLGW_M_LBUTTONUP, 1, 1);
    notify_parent(h, DLGW_N_SELCHANGE);
}

void dlgw_list_dblclick(dlgw_handle h)
{
    if (dlgw_exists(h) && dlgw_is_enabled(h)) notify_parent(h, DLGW_N_DBLCLK);
}

void dlgw_combo_pick(dlgw_handle h, int index)
{
    dlgw_window* w = dlgw_get(h);
    if (!w || !w->enabled || index < 0 || index >= (int)w->items.size()) return;
    dlgw_item_select(h, index);
    notify_parent(h, DLGW_N_SELCHANGE);
    dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
    if (!dlgw_exists(h) || !edit || !dlgw_exists(edit)) return;
    std::string text = dlgw_item_text(h, dlgw_item_cursel(h));
    dlgw_combo_set_text(h, text.c_str());
}

void dlgw_combo_drop(dlgw_handle h, bool open)
{
    if (!dlgw_exists(h) || (dlgw_prop(h, "dropped") != 0) == open) return;
    dlgw_set_prop(h, "dropped", open);
    note(h, DLGW_C_REDRAW);
}

bool dlgw_combo_dropped(dlgw_handle h) { return dlgw_prop(h, "dropped") != 0; }

void dlgw_combo_set_text(dlgw_handle h, const char* text)
{
    dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
    if (!edit || !dlgw_exists(edit)) return;
    int64_t was = dlgw_prop(h, "setting");
    dlgw_set_prop(h, "setting", 1);
    dlgw_set_text(edit, text);
    if (dlgw_exists(h)) dlgw_set_prop(h, "setting", was);
}
