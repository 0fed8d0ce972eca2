// The main frame's docking layouts and window preference sets: the frame's
// saved state kept under the layout names in the preference store, the
// built-in arrangements of the Load Preference Set menu, and saving, loading
// and deleting named sets.
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QToolBar>
#include <cstdio>

#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/placement.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_parts.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

QByteArray qt_main_frame::layout_state() const { return saveState(); }

int qt_main_frame::panes_shown() const
{
    int n = 0;
    for (QDockWidget* d : {command_, review_, variables_, properties_})
        if (!d->isHidden()) n++;
    return n;
}

static gui_layout layout_of(const qt_main_frame* f)
{
    gui_layout l;
    QByteArray s = f->layout_state();
    l.state.assign((const uint8_t*)s.constData(), (const uint8_t*)s.constData() + s.size());
    l.panes = f->panes_shown();
    l.bars.push_back(f->toolbar()->isHidden() ? 0 : 1);
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES})
        if (f->auto_hidden(id)) l.auto_hidden.push_back(id);
    return l;
}

static bool restore_layout(qt_main_frame* f, const gui_layout& l)
{
    // Panes collapsed now are pinned first: the layout says which collapse.
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES}) f->set_auto_hide(id, false);
    QByteArray s((const char*)l.state.data(), (int)l.state.size());
    if (!f->restoreState(s)) return false;
    if (!l.bars.empty()) f->toolbar()->setVisible(l.bars[0] != 0);
    for (int id : l.auto_hidden) f->set_auto_hide(id, true);
    return true;
}

void qt_main_frame::apply_layout(const char* name)
{
    wide_screen();
    // floatwindows from the store when it is an integer, else as held.
    char buf[32];
    if (gui_pref_get(sizeof buf, "set_w", "floatwindows", nullptr, buf)) {
        char* end = nullptr;
        long v = strtol(buf, &end, 10);
        if (end != buf && !*end) g_gui_switches.floatwindows = (int)v;
    }
    set_docking_guides(g_gui_switches.dockingguides && g_gui_switches.dockable);
    set_pinnable(g_gui_switches.pinnable);
    gui_layout l;
    if (gui_layout_load(name, &l)) {
        if (gui_layout_choice(name, l.panes) == GUI_APPLY_LAYOUT) {
            if (restore_layout(this, l)) {
                apply_docking_options();
                return;
            }
        } else {
            ensure_main_panes();
            apply_docking_options();
            return;
        }
    }
    // No stored layout (the first start): build the built-in ones, kept in
    // one write of the preference file.
    pref_batch batch;
    gui_layout probe;
    if (!gui_layout_load(GUI_LAYOUT_COMPACT, &probe)) {
        build_compact_arrangement();
        gui_layout_save(GUI_LAYOUT_COMPACT, layout_of(this));
    }
    gui_layout def;
    if (!gui_layout_load(GUI_LAYOUT_DEFAULT, &def) || !restore_layout(this, def)) {
        build_default_arrangement();
        gui_layout_save(GUI_LAYOUT_DEFAULT, layout_of(this));
    }
    apply_docking_options();
}

void qt_main_frame::save_layout()
{
    if (closing()) return;
    save_results_child();
    // The floating Results frame keeps where it stands; otherwise its stored
    // placement is written back as it is.
    if (QWidget* f = floating_results()) {
        gui_placement& p = g_gui_win.table[GUI_PLACE_TEXTF];
        p = {p.state, f->x(), f->y(), f->width(), f->height()};
    }
    gui_placement_save(g_gui_win.table[GUI_PLACE_TEXTF], gui_placement_name(GUI_PLACE_TEXTF));
    const char* set = gui_pref_active();
    gui_layout_save(set && *set ? set : GUI_LAYOUT_NORMAL, layout_of(this));
}

// The main window's placement as the table keeps it.
static void note_main_placement(qt_main_frame* f)
{
    QRect g = f->normalGeometry().isValid() ? f->normalGeometry() : f->geometry();
    g_gui_win.main_rect = gui_rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    g_gui_win.main_maximised = f->isMaximized() ? 1 : 0;
}

static void apply_main_placement(qt_main_frame* f)
{
    const gui_rect& r = g_gui_win.main_rect;
    if (r.right > r.left && r.bottom > r.top) f->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (g_gui_win.main_maximised) f->showMaximized();
}

// The window settings of `set` follow the switches just read, so that the
// next look at the settings does not take back what the preferences said.
static void settings_from_switches()
{
    const gui_window_switches& w = g_gui_switches;
    g_set.floatwindows = (uint8_t)(w.floatwindows != 0);
    g_set.floatresults = (uint8_t)(w.floatresults != 0);
    g_set.locksplitters = (uint8_t)(w.locksplitters != 0);
    g_set.dockingguides = (uint8_t)(w.dockingguides != 0);
    g_set.dockable = (uint8_t)(w.dockable != 0);
    g_set.pinnable = (uint8_t)(w.pinnable != 0);
}

void qt_main_frame::load_window_prefs()
{
    const char* set = gui_pref_active();
    gui_switches_load();
    settings_from_switches();
    apply_layout(set && *set ? set : GUI_LAYOUT_NORMAL);
    gui_placements_load();
    apply_main_placement(this);
    // The Results window floats as the set says, and in the middle it goes
    // where the set keeps it.
    set_float_results(g_gui_switches.floatresults != 0);
    if (!floating_results()) place_results_child(true);
    gui_main_pref_manager()->LoadPrefs();
    // The Results and Command fonts and the Results colours of the set (or
    // of the base preferences) take effect again.
    qt_frame_load_parts_prefs();
    update();
}

void qt_main_frame::save_window_prefs()
{
    pref_batch batch;  // every window's part, one write of the file
    save_layout();
    note_main_placement(this);
    gui_placements_save();
    gui_switches_save();
    gui_main_pref_manager()->SavePrefs();
    qt_frame_save_parts_prefs();
}

void qt_main_frame::load_window_pref_set(const char* name)
{
    gui_pref_set_active(name);
    load_window_prefs();
    gui_pref_set_active(nullptr);
}

void qt_main_frame::save_window_pref_set(const char* name)
{
    // The whole set is replaced: its old keys go first; one write for all.
    pref_batch batch;
    delete_window_pref_set(name);
    save_window_prefs();
    gui_pref_set_active(name);
    save_window_prefs();
    gui_pref_set_active(nullptr);
}

static void note_to_stdout(const char* text)
{
    fputs(text, stdout);
    fflush(stdout);
}

void qt_main_frame::delete_window_pref_set(const char* name) { gui_pref_set_delete(name, note_to_stdout); }

void qt_main_frame::reset_window_prefs()
{
    // the print and translator settings go back to their defaults first
    set_prefs_default_print();
    gui_switches_reset();
    settings_from_switches();
    set_docking_guides(true);
    set_pinnable(true);
    set_float_results(false);
    gui_main_pref_manager()->ResetPrefs();
    qt_frame_reset_parts_prefs();
    apply_docking_options();
}

void qt_main_frame::set_pane_sizes(int width, int height)
{
    gui_main_pref_manager()->ResetPrefs();
    resizeDocks({command_}, {pane_size(QT_PANE_COMMAND).height()}, Qt::Vertical);
    resizeDocks({review_, variables_, properties_}, {width, width, width}, Qt::Horizontal);
    // Review and Variables share their column with others only when stacked.
    resizeDocks({review_, variables_}, {height, height}, Qt::Vertical);
    resizeDocks({properties_}, {pane_size(QT_PANE_PROPERTIES).height()}, Qt::Vertical);
}

static bool ask_name(QString* name)
{
    bool ok = false;
    QString typed = QInputDialog::getText(qt_frame(), QObject::tr("Define New Preference Set"),
                                          QObject::tr("Preference set name:"), QLineEdit::Normal, *name, &ok);
    if (ok) *name = typed;
    return ok;
}

void qt_main_frame::new_window_pref_set(std::function<bool(QString*)> ask)
{
    if (!ask) ask = ask_name;
    QString typed;
    for (;;) {
        if (!ask(&typed)) return;
        std::string name, m1, m2;
        int answer = gui_new_set_check(typed.toStdString(), gui_pref_set_names(), &name, &m1, &m2);
        if (answer == GUI_NEWSET_EMPTY) return;
        if (answer == GUI_NEWSET_OK) {
            save_window_prefs();
            gui_pref_set_active(name.c_str());
            save_window_prefs();
            gui_pref_set_active(nullptr);
            return;
        }
        // Reserved, in use or too long: the message, then the dialog again.
        gui_task t = {"Orvex", m1.c_str(), m2.c_str(), GUI_BTN_OK, GUI_ICON_ERROR, 0, 0};
        gui_task_dialog(&t);
    }
}

// Centres the frame on the primary screen with the given width.
static void centre_frame(qt_main_frame* f, int width)
{
    QScreen* s = QGuiApplication::primaryScreen();
    QRect scr = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const gui_rect& r = g_gui_win.main_rect;
    int height = r.bottom > r.top ? r.bottom - r.top : f->height();
    if (width <= 0) width = f->width();
    int x = scr.left() + (scr.width() - width) / 2, y = scr.top() + (scr.height() - height) / 2;
    f->showNormal();
    f->setGeometry(x < 0 ? 0 : x, y < 0 ? 0 : y, width, height);
}

void qt_main_frame::builtin_arrangement(int id)
{
    const bool wide = wide_screen();
    if (id != 301) set_pinnable(true);
    const bool compact = id == 302 || id == 303 || id == 305;
    apply_layout(compact ? GUI_LAYOUT_COMPACT : GUI_LAYOUT_DEFAULT);
    reset_window_prefs();
    // floatresults is off after the reset: the Results window is back in
    // the middle, at its placement.
    place_results_child(false);
    // The compact and presentation arrangements show Results maximised.
    if (id >= 302) results_child_->showMaximized();
    const gui_rect& r = g_gui_win.main_rect;
    const int saved_w = r.right > r.left ? r.right - r.left : width();
    const int pw = wide ? 230 : 170;
    switch (id) {
    case 299:
        build_default_arrangement();
        centre_frame(this, saved_w);
        set_pane_sizes(pw, wide ? 270 : 210);
        break;
    case 300:
        build_default_arrangement();
        removeDockWidget(variables_);
        removeDockWidget(properties_);
        splitDockWidget(review_, variables_, Qt::Vertical);
        splitDockWidget(variables_, properties_, Qt::Vertical);
        variables_->show();
        properties_->show();
        centre_frame(this, saved_w - pw);
        set_pane_sizes(pw, 210);
        break;
    case 301:
        g_gui_switches.floatwindows = g_gui_switches.floatresults = 1;
        g_gui_switches.dockingguides = g_gui_switches.dockable = 1;
        g_gui_switches.pinnable = 0;
        settings_from_switches();
        set_float_results(true);
        for (QDockWidget* d : {command_, review_, variables_}) d->setFloating(true);
        showMaximized();
        break;
    case 302:
        build_compact_arrangement();
        set_pane_sizes(pw, wide ? 270 : 210);
        centre_frame(this, saved_w - (wide ? 442 : 322));
        break;
    default:  // 303-305: the presentation arrangements
        qt_frame_font_preset(id == 305 ? 2 : 1);
        if (id == 304) build_default_arrangement();
        else build_compact_arrangement();
        removeDockWidget(command_);
        addDockWidget(Qt::TopDockWidgetArea, command_);
        command_->show();
        if (id == 304) {
            // Variables below Review; Properties at the right, closed.
            removeDockWidget(variables_);
            splitDockWidget(review_, variables_, Qt::Vertical);
            variables_->show();
            removeDockWidget(properties_);
            addDockWidget(Qt::RightDockWidgetArea, properties_);
            properties_->hide();
        }
        // The Command pane at the top gets the height of the other
        // arrangements' Command pane, not whatever the layout left it.
        if (id == 304) set_pane_sizes(190, wide ? 270 : 210);
        else if (id == 305) set_pane_sizes(pw, wide ? 270 : 210);
        else set_pane_sizes(170, 210);
        showMaximized();
        break;
    }
    apply_docking_options();
    if (id != 301 && command_->widget()) command_->widget()->setFocus();
}

bool qt_main_frame::pref_set_command(int id)
{
    std::vector<std::string> sets = gui_pref_set_names();
    if (id >= 299 && id <= 305) {
        builtin_arrangement(id);
        return true;
    }
    if (id == 6999) {
        new_window_pref_set();
        return true;
    }
    if (id < 7000 || id >= 7150) return false;
    size_t n = (size_t)(id % 50);
    if (n >= sets.size()) return true;
    const char* name = sets[n].c_str();
    if (id < 7050) {
        load_window_pref_set(name);
    } else if (id < 7100) {
        save_window_pref_set(name);
    } else {
        char question[128];
        snprintf(question, sizeof question, "Delete '%s' window settings?", name);
        gui_task t = {"Orvex", nullptr, question, GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION, 0, 0};
        if (gui_task_dialog(&t) == GUI_ID_YES) delete_window_pref_set(name);
    }
    return true;
}
