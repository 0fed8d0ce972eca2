// The main window's menu item of a command id, found through its menu bar
// as a user's click would reach it (the first item that carries the id).
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui/qt/shell/main_frame.h"

inline QAction* menu_action_in(QMenu* menu, int id)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = menu_action_in(a->menu(), id)) return inner;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

inline QAction* qt_menus_action(int id)
{
    qt_main_frame* f = qt_frame();
    if (!f) return nullptr;
    for (QAction* top : f->menuBar()->actions())
        if (top->menu())
            if (QAction* a = menu_action_in(top->menu(), id)) return a;
    return nullptr;
}
