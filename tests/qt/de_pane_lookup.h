// A Data Editor's pane as the window holds it: the widget of its dock, which
// the editor names by the pane's View menu item (DE_ID_VIEW_*).
#pragma once

#include <QDockWidget>
#include <QString>
#include <QWidget>

#include "gui/models/dataeditor/de_menus.h"

template <class T>
T* de_pane(QWidget* editor, int id)
{
    auto* dock = editor->findChild<QDockWidget*>(QString::number(id));
    return dock ? dynamic_cast<T*>(dock->widget()) : nullptr;
}
