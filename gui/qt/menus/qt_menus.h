// The main frame's menus in Qt: the menu bar built in code with its named
// menus and the user menus of the menu-definition file and `window menu`,
// the accelerators, the scripted dialog window, the file dialogs of the File
// and Log menus and of `window fopen`/`fsave`, and dropped files.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QMainWindow;
class QWidget;
class qt_main_frame;

// Builds the menus of the frame, sets the accelerators and the drop
// handling, and fills the front-end entries of the window family.
void qt_menus_build(qt_main_frame* frame);
// Builds the menu bar again: named menus, orvex12.mnu, the user items.
void qt_menus_rebuild_bar();
// The popup registered under a name (qvFile, qvUser ...), or null.
QMenu* qt_menus_named(const char* name);
// The popups that other parts fill carry object names: "popup8100" (File >
// Recent Datasets), "popup6998", "popup6999" and "popup6997" (Edit >
// Preferences > Load, Save and Delete Preference Set), "list35400",
// "list35599" and "list35799" (the Window menu's lists) and "list35999"
// (File > Print).

// A popup of open tool windows (a WLIST_* popup of window_lists.h, such as
// a toolbar button's list), filled each time it opens; parent owns it.
QMenu* qt_menus_list_popup(int popup, QWidget* parent);

// Sets the routine that fills a popup of that object name each time it opens
// (before its items are enabled by the dispatcher's rules).
void qt_menus_set_filler(const char* object_name, std::function<void(QMenu*)> fill);

// Sets every item's enabled state of a menu from the dispatcher's rules (as
// when the menu opens).
void qt_menus_update(QMenu* menu);
