// The tracked window list and the modal state over Qt widgets.
#include "gui/qt/shell/qt_modal.h"

#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QWidget>
#include <map>

#include "gui/models/shell/modal_state.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/shell/focus_keeper.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/base/busy.h"
#include "kernel/system/settings/settings.h"

static modal_state g_modal = {};
static bool g_modal_ready = false;
// The windows by their numbers; a number is never given twice.
static std::map<uint64_t, QPointer<QWidget>> g_windows;
static uint64_t g_next_id = 1;
static const char* const kIdProperty = "orvex_modal_id";
static const char* const kKindProperty = "orvex_window_kind";

static uint64_t window_id(QWidget* w)
{
    QVariant v = w->property(kIdProperty);
    if (v.isValid()) return v.toULongLong();
    uint64_t id = g_next_id++;
    w->setProperty(kIdProperty, (qulonglong)id);
    g_windows[id] = w;
    return id;
}

static QWidget* window_of(uint64_t id)
{
    auto it = g_windows.find(id);
    return it == g_windows.end() ? nullptr : it->second.data();
}

static bool ops_alive(void*, uint64_t id) { return window_of(id) != nullptr; }
static bool ops_enabled(void*, uint64_t id)
{
    QWidget* w = window_of(id);
    return w && w->isEnabled();
}
static void ops_set_enabled(void*, uint64_t id, bool on)
{
    if (QWidget* w = window_of(id)) w->setEnabled(on);
}
static bool ops_idle(void*) { return !g_busy.busy && !g_busy.executing; }
static const modal_ops kOps = {nullptr, ops_alive, ops_enabled, ops_set_enabled, ops_idle};

static void ensure_ready()
{
    if (!g_modal_ready) {
        modal_reset(&g_modal);
        g_modal_ready = true;
    }
}

void qt_modal_track(QWidget* w, int kind)
{
    if (!w) return;
    w->setProperty(kKindProperty, kind);
    window_id(w);
    qt_modal_rebuild();
}

void qt_modal_rebuild()
{
    ensure_ready();
    std::vector<modal_entry> fresh;
    qt_main_frame* f = qt_frame();
    if (f) {
        fresh.push_back({window_id(f), MODAL_KIND_MAIN_FRAME, false, 0});
        for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES}) {
            QDockWidget* d = f->pane(id);
            if (d->isFloating()) {
                const bool main_pane = id != QT_PANE_PROPERTIES;
                fresh.push_back({window_id(d), MODAL_KIND_FLOATING_PANE, main_pane, 0});
            } else if (d->widget()) {
                fresh.push_back({window_id(d->widget()), MODAL_KIND_PANE, false, 0});
            }
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QVariant kind = w->property(kKindProperty);
        if (kind.isValid() && w != f) fresh.push_back({window_id(w), kind.toInt(), false, 0});
    }
    modal_rebuild(&g_modal, fresh, &kOps);
}

void qt_modal_set(QWidget* w, bool on, bool frame_too, bool viewers)
{
    ensure_ready();
    if (on && g_modal.stack.empty()) qt_modal_rebuild();
    if (!w) w = qt_frame();
    uint64_t id = w ? window_id(w) : 0;
    int dockable = g_set.dockable;
    if (on) modal_begin(&g_modal, id, frame_too, viewers, g_gui_switches.floatwindows, &dockable, &kOps);
    else modal_end(&g_modal, id, frame_too, viewers, g_gui_switches.floatwindows, &dockable, &kOps);
    g_set.dockable = (uint8_t)dockable;
    // The widgets enabled again: the one that had the keyboard gets it back.
    if (!on && !g_modal.active) qt_focus_keeper_settle();
}

void qt_modal_disable_parent(QWidget* w, bool disable)
{
    ensure_ready();
    if (!w || !w->parentWidget()) return;
    QWidget* parent = w->parentWidget()->window();
    QVariant v = parent->property(kIdProperty);
    if (v.isValid()) modal_disable_window(&g_modal, v.toULongLong(), disable, &kOps);
}

QWidget* qt_modal_input_window()
{
    return g_modal_ready && !g_modal.stack.empty() ? window_of(g_modal.stack.back()) : nullptr;
}

bool qt_modal_active()
{
    return g_modal_ready && g_modal.active;
}

qt_box_modal::qt_box_modal(QWidget* owner) : own_(!qt_modal_active()), owner_(owner)
{
    if (own_) qt_modal_set(owner, true, true, true);
}

qt_box_modal::~qt_box_modal()
{
    if (own_) qt_modal_set(owner_, false, true, true);
}

void qt_modal_reset()
{
    modal_reset(&g_modal);
    g_windows.clear();
}

void gui_frame_enable_owner_panes(QWidget* window, int flag)
{
    qt_modal_disable_parent(window, flag != 0);
}
