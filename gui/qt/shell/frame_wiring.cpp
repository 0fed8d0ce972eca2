// The connections between the main frame and its parts: the toolbar's
// buttons do what their menu items do, the menus reach the frame's panes,
// arrangements, preference sets, caption and Results placement, the frame
// fills the menus' preference-set and recent-dataset popups, the menus and
// the toolbar bring their items up to date while the program is idle, and
// the panes keep their state in the main window's preference manager.
#include <QAction>
#include <QDockWidget>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/models/dataeditor/haver_import.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/window_lists.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/placement.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/models/sem/sem_prefs.h"
#include "gui/models/varmanager/ve_prefs.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/recent_list.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_parts.h"
#include "gui/qt/shell/recent_menu.h"
#include "gui/shell/open_file.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/rc.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/wintitle.h"
#include "platform/prefs.h"

namespace {

// The dispatcher numbers Review 60002 and Variables 60003 (its accelerators
// Ctrl+3 and Ctrl+4); the frame's panes are named the other way round.
int frame_pane_of(int id)
{
    switch (id) {
    case 60002: return QT_PANE_REVIEW;
    case 60003: return QT_PANE_VARIABLES;
    default: return id;
    }
}

void show_pane(int id)
{
    qt_main_frame* f = qt_frame();
    if (!f) return;
    if (id == QT_PANE_COMMAND) {
        gui_focus_command_window();
        return;
    }
    QDockWidget* d = f->pane(frame_pane_of(id));
    if (!d) return;
    // An auto-hidden pane slides out, instead of showing beside its tab.
    if (QWidget* w = f->show_pane(d)) w->setFocus();
}

void close_pane(int id)
{
    qt_main_frame* f = qt_frame();
    if (QDockWidget* d = f ? f->pane(frame_pane_of(id)) : nullptr) d->close();
}

int layout_command(int id)
{
    qt_main_frame* f = qt_frame();
    if (f) f->pref_set_command(id);
    return 0;
}

bool set_exists(const char* name)
{
    if (!name || !*name) return false;
    for (const std::string& s : gui_pref_set_names())
        if (s == name) return true;
    return false;
}

int prefs_load_set(const char* name)
{
    qt_main_frame* f = qt_frame();
    if (!set_exists(name)) return RC_NOT_FOUND;
    if (f) f->load_window_pref_set(name);
    return 0;
}

int prefs_save_set(const char* name)
{
    qt_main_frame* f = qt_frame();
    if (f && name && *name) f->save_window_pref_set(name);
    return 0;
}

// `window manage maintitle`: the text is the caption; reset gives back the
// program's title with the dataset's name.
void set_caption(const char* text)
{
    qt_main_frame* f = qt_frame();
    if (!f) return;
    if (text) f->set_frame_title(QString::fromUtf8(text));
    else f->set_base_title(f->base_title());
}

// The Results window is moved or sized, in the middle or floating; -1 in
// both of a pair keeps it.
void results_place(int x, int y, int w, int h)
{
    if (qt_main_frame* f = qt_frame()) f->move_results(x, y, w, h);
}

// File > Recent Datasets: the changed-data question, then `use` of the entry.
void open_recent(int id)
{
    const int index = id - MID_RECENT_FIRST;
    if (index < 0 || index >= g_recent.count) return;
    if (ds_change_counter > 0 && !gui_confirm_lose_data()) return;
    std::string line, message;
    if (!gui_open_command(1, g_recent.names[index], &line, &message)) {
        gui_message_box(0, message.c_str(), 0);
        return;
    }
    gui_queue_push_line(line.c_str(), 0);
}

// A preference-set popup from the frame's list of the user's sets.
void fill_set_menu(QMenu* m, const std::vector<gui_menu_item>& items)
{
    m->clear();
    for (const gui_menu_item& item : items) {
        if (item.group && !m->actions().isEmpty()) m->addSeparator();
        QAction* a = m->addAction(QString::fromUtf8(item.text.c_str()));
        a->setEnabled(item.enabled);
        if (!item.enabled) continue;
        a->setData(item.id);
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, [id] { mdsp_command(id); });
    }
}

// The idle work: the toolbar's buttons follow their menu items' rules (Break
// follows the busy state alone).
int toolbar_idle(int counter)
{
    if (counter != 0) return 0;
    qt_main_frame* f = qt_frame();
    if (!f) return 0;
    for (QAction* a : f->toolbar()->actions()) {
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (!ok || id <= 0 || id == QT_CMD_BREAK) continue;
        a->setEnabled(mdsp_enabled(id));
    }
    return 0;
}

std::string set_section(CPrefManager* m)
{
    return gui_pref_section_path(m->GetSection().c_str());
}

// ---- fonts ----

gui_font_record record_of(const QFont& f)
{
    gui_font_record r = gui_font_default();
    r.facename = f.family().toStdString();
    r.weight = f.weight();
    r.italic = f.italic() ? 1 : 0;
    r.underline = f.underline() ? 1 : 0;
    r.strikeout = f.strikeOut() ? 1 : 0;
    r.width = 0;
    // The height in pixels, negative as a character height is kept.
    const int px = f.pixelSize() > 0 ? f.pixelSize() : (int)std::lround(f.pointSizeF() * 96.0 / 72.0);
    r.height = -px;
    r.pitch_family = f.fixedPitch() ? 49 : 34;
    return r;
}

QFont font_of(const gui_font_record& r, const QFont& base)
{
    QFont f = base;
    f.setFamily(QString::fromStdString(gui_font_face_for_system(r.facename)));
    if (r.height != 0) f.setPixelSize(std::abs(r.height));
    if (r.weight > 0) f.setWeight(QFont::Weight(std::min(std::max(r.weight, 100), 900)));
    f.setItalic(r.italic != 0);
    f.setUnderline(r.underline != 0);
    f.setStrikeOut(r.strikeout != 0);
    return f;
}

// A pane's filter bar shown or hidden by its caption's button.
template <class Pane>
void toggle_filter_bar(Pane* p, QLineEdit* edit)
{
    const bool had = edit->window()->focusWidget() == edit;
    p->show_filter_bar(!p->filter_bar_shown());
    if (p->filter_bar_shown()) edit->setFocus(Qt::OtherFocusReason);
    else if (had) gui_focus_command_window();
}

}  // namespace

void qt_frame_connect_parts(qt_main_frame* frame)
{
    frame->set_command_handler([](int id) { mdsp_command(id); });
    gui_menu_targets& t = g_menu_targets;
    t.show_pane = show_pane;
    t.close_pane = close_pane;
    t.next_pane = [](int forward) {
        if (qt_main_frame* f = qt_frame()) f->activate_next_pane(forward != 0);
    };
    t.layout_command = layout_command;
    t.prefs_load_set = prefs_load_set;
    t.prefs_save_set = prefs_save_set;
    t.set_caption = set_caption;
    t.results_place = results_place;
    t.open_recent = open_recent;

    qt_menus_set_filler("popup6998", [](QMenu* m) { fill_set_menu(m, gui_load_set_menu(gui_pref_set_names())); });
    qt_menus_set_filler("popup6999", [](QMenu* m) { fill_set_menu(m, gui_save_set_menu(gui_pref_set_names())); });
    qt_menus_set_filler("popup6997", [](QMenu* m) { fill_set_menu(m, gui_delete_set_menu(gui_pref_set_names())); });
    qt_menus_set_filler("popup8100", [](QMenu* m) {
        qt_fill_recent_menu(m, gui_recent_datasets(), [](int id) { mdsp_command(id); });
    });
    qt_front_add_idle(toolbar_idle);

    // The captions' filter-bar buttons show and hide the panes' filter bars:
    // a bar shown takes the keyboard, and a bar hidden with it gives the
    // keyboard back to the Command window.
    frame->set_filter_bar(
        QT_PANE_REVIEW,
        [] {
            if (qt_review_pane* p = qt_review()) toggle_filter_bar(p, p->filter_edit());
        },
        [] { return qt_review() && qt_review()->filter_bar_shown(); });
    frame->set_filter_bar(
        QT_PANE_VARIABLES,
        [] {
            if (qt_variables_pane* p = qt_variables()) toggle_filter_bar(p, p->filter_edit());
        },
        [] { return qt_variables() && qt_variables()->filter_bar_shown(); });

    gui_main_prefs_register(
        GUI_MAIN_PANE_REVIEW,
        [](CPrefManager* m) {
            if (qt_review_pane* p = qt_review()) p->load_state(set_section(m).c_str());
        },
        [](CPrefManager* m) {
            if (qt_review_pane* p = qt_review()) p->save_state(set_section(m).c_str());
        });
    gui_main_prefs_register(
        GUI_MAIN_PANE_VARIABLES,
        [](CPrefManager* m) {
            if (qt_variables_pane* p = qt_variables()) p->load_state(set_section(m).c_str());
        },
        [](CPrefManager* m) {
            if (qt_variables_pane* p = qt_variables()) p->save_state(set_section(m).c_str());
        });
    gui_main_prefs_register(
        GUI_MAIN_PANE_PROPERTIES,
        [](CPrefManager* m) {
            if (qt_properties_pane* p = qt_properties()) p->load_expand_state(set_section(m).c_str());
        },
        [](CPrefManager* m) {
            if (qt_properties_pane* p = qt_properties()) p->save_expand_state(set_section(m).c_str());
        });
}

void qt_frame_load_parts_prefs()
{
    qt_doedit_load_prefs();
    // A window without a stored font gets its built-in one, so that a set
    // saved without fonts does not keep the fonts of the set before it.
    gui_font_record r;
    if (qt_results_view* v = qt_results()) {
        gui_pane_load_colours(v->pane());
        const QFont builtin = qt_results_preset_font(0);
        v->set_pane_font(gui_font_load("Results", &r) == 0 ? font_of(r, builtin) : builtin);
    }
    if (qt_command_window* c = qt_cmdwin()) {
        if (gui_font_load("Command", &r) == 0) c->setFont(font_of(r, c->font()));
        else c->set_default_font();
    }
    gui_sem_pref_manager()->LoadPrefs();
    // The Variables Manager's placement and layout (applied at once when it is open).
    gui_ve_pref_manager()->LoadPrefs();
    // The Data Editor's font, colours and copy options (an open editor is
    // painted with them at once) and the next Viewer's placement.
    gui_de_pref_manager()->LoadPrefs();
    if (g_gui_tools.data_editor_repaint) g_gui_tools.data_editor_repaint();
    gui_viewer_pref_manager()->LoadPrefs();
}

void qt_frame_reset_parts_prefs()
{
    qt_doedit_reset_prefs();
    if (qt_results_view* v = qt_results()) {
        v->pane()->scheme = 0;
        gui_pane_apply_scheme(v->pane());
    }
    qt_frame_font_preset(0);
    gui_sem_pref_manager()->ResetPrefs();
    gui_import_haver_pref_manager()->ResetPrefs();
    gui_ve_pref_manager()->ResetPrefs();
    gui_de_pref_manager()->ResetPrefs();
    if (g_gui_tools.data_editor_repaint) g_gui_tools.data_editor_repaint();
    gui_viewer_pref_manager()->ResetPrefs();
}

void qt_frame_font_preset(int preset)
{
    if (qt_results_view* v = qt_results()) v->set_pane_font(qt_results_preset_font(preset));
    if (qt_command_window* c = qt_cmdwin()) c->set_default_font();
}

void qt_frame_save_parts_prefs()
{
    pref_batch batch;
    qt_doedit_save_prefs();
    if (qt_results_view* v = qt_results()) gui_font_save("Results", record_of(v->fonts().variant[0]));
    if (qt_command_window* c = qt_cmdwin()) gui_font_save("Command", record_of(c->font()));
    qt_results_save_prefs();
    gui_sem_pref_manager()->SavePrefs();
    gui_ve_pref_manager()->SavePrefs();
    gui_de_pref_manager()->SavePrefs();
    gui_viewer_pref_manager()->SavePrefs();
}
