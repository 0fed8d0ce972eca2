// The Data Editor grid's context menus on screen: the item lists of
// gui/models/dataeditor/de_menus.h as Qt menus, the grid's menu with its
// left-click rule and the choices it carries out itself, and the editor's
// commands that the grid's menu reaches (the generate, replace and sort
// dialogs, keep and drop).
#pragma once

#include <QPoint>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_menus.h"

class QMenu;
class QWidget;
struct grid_state;

// Adds the items to menu: each action carries its identifier as data,
// separators and submenus as the items say.
void qt_de_fill_menu(QMenu* menu, const std::vector<de_menu_item>& items);
// The identifier of an action of such a menu (0 for none).
int qt_de_action_id(const class QAction* action);
// Shows the items as a popup at a global point (its top-left corner there,
// or with above set its bottom-left corner): the chosen identifier (0 when
// the menu was closed) and, in *text, the chosen item's text.
int qt_de_popup(const std::vector<de_menu_item>& items, const QPoint& global, QWidget* parent, std::string* text,
                bool above = false);

// The grid's context menu for a right click at a point of the grid's
// viewport: a click outside the selection first acts as a left click; the
// choices of the value-label submenus and "Hide All Value Labels" are
// carried out here, the editor's commands below run; any other identifier
// is returned for the window to route (0 when nothing is left to do). From
// the keyboard (the Menu key, Shift+F10) nothing is clicked: the menu is the
// selection's as it stands, shown at the point (the current cell).
int qt_de_grid_menu(grid_state* g, const QPoint& at, QWidget* viewport, bool from_keyboard = false);
// Runs generate (33175), replace (33176), sort (33177), keep (33217), drop
// (33218) and Manage Value Labels (33179) for the grid, the dialogs owned by
// parent: true when id is one of them.
bool qt_de_run_command(grid_state* g, int id, QWidget* parent);

// The value-label manager of the Data Editor's frame: refused with the busy
// message while a command runs; otherwise created once as the frame's
// modeless child, centred over it, then shown and raised.
void gui_de_open_value_label_manager(QWidget* frame);
