// The Data Editor grid's context menus as Qt menus.
#include "gui/qt/dataeditor/grid_menus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QWidget>

#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"

// Recurses for submenus, so nesting may be any depth. Items are appended after whatever menu
// already holds, and each submenu belongs to menu and goes away with it.
void qt_de_fill_menu(QMenu* menu, const std::vector<de_menu_item>& items)
{
    for (const de_menu_item& item : items) {
        if (item.submenu) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            sub->setEnabled(item.enabled);
            qt_de_fill_menu(sub, item.sub);
            continue;
        }
        // A separator needs both id 0 and an empty text. An item with id 0 and a text still
        // becomes an action, but choosing it reads back as 0, the same as closing the menu.
        if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(item.text));
        a->setData(item.id);
        a->setEnabled(item.enabled);
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

// An action that carries no data also gives 0, since an empty variant converts to 0.
int qt_de_action_id(const QAction* action) { return action ? action->data().toInt() : 0; }

int qt_de_popup(const std::vector<de_menu_item>& items, const QPoint& global, QWidget* parent, std::string* text,
                bool above)
{
    QMenu menu(parent);
    qt_de_fill_menu(&menu, items);
    // The size hint is taken after filling, so it covers all items: for a point at y 500 and a
    // menu 180 high, above opens it at y 320.
    QAction* chosen = menu.exec(above ? global - QPoint(0, menu.sizeHint().height()) : global);
    // The text is copied out here because the chosen action dies with the local menu on return.
    if (text) *text = chosen ? chosen->text().toStdString() : "";
    return qt_de_action_id(chosen);
}

int qt_de_grid_menu(grid_state* g, const QPoint& at, QWidget* viewport, bool from_keyboard)
{
    if (!g || g->inactive) return 0;
    int col = 0;
    int64_t row = 0;
    const bool hit = !from_keyboard && grid_hit_test(g, at.x(), at.y(), 0, &col, &row);
    const bool header_click = (g->sel_mode == GRID_SEL_VARS && col == 0) || (g->sel_mode == GRID_SEL_OBS && row == 0);
    if (hit && (g->sel_mode == GRID_SEL_NONE || header_click || !grid_in_selection(g, col, row)))
        grid_click(g, at.x(), at.y(), 0);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    // Built after the possible click above, so that the items describe the selection that click
    // has just made.
    const de_menu_context c = de_menu_context_of(g, clip && clip->hasText());
    std::string text;
    const int id = qt_de_popup(de_grid_menu(c), viewport->mapToGlobal(at), viewport, &text);
    // The grid gets the first chance at the choice, then the editor's commands; only an identifier
    // that neither takes is returned.
    if (!id || grid_menu_choose(g, id, text)) return 0;
    if (qt_de_run_command(g, id, viewport->window())) return 0;
    return id;
}

bool qt_de_run_command(grid_state* g, int id, QWidget* parent)
{
    // The dialogs name the Data Editor's frame as their owner.
    void* owner = (void*)(uintptr_t)gui_data_editor_hwnd();
    switch (id) {
    case DE_ID_GENERATE:
        // On a grid that is not editable nothing opens, yet the command still counts as handled
        // and is not routed further.
        if (g->editable) de_launch_generate(owner);
        return true;
    case DE_ID_REPLACE: de_launch_replace(g, owner); return true;
    case DE_ID_SORT: de_launch_sort(g, owner); return true;
    case DE_ID_KEEP: de_keep_drop(g, 1); return true;
    case DE_ID_DROP: de_keep_drop(g, 0); return true;
    case DE_ID_MANAGE_LABELS: gui_de_open_value_label_manager(parent); return true;
    default: return false;
    }
}

void gui_de_open_value_label_manager(QWidget* frame)
{
    if (!frame || qt_varmanage_refuse_when_busy()) return;
    // Only direct children are searched, matching the parent given at creation below. Position is
    // set only then, so a later opening leaves the window where it was moved.
    qt_vlabel_manager* m = frame->findChild<qt_vlabel_manager*>(QString(), Qt::FindDirectChildrenOnly);
    if (!m) {
        m = new qt_vlabel_manager(frame);
        QRect r = m->frameGeometry();
        r.moveCenter(frame->frameGeometry().center());
        m->move(r.topLeft());
    }
    m->show();
    m->raise();
    m->activateWindow();
}
