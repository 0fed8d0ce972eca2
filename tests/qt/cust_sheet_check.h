// The command bars' customise sheet as a user reaches it in any frame: the
// bar's context menu, "Customize...", a command dragged from a category
// onto the chosen bar's list, Large icons, then OK or Cancel.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/base/frontend/prefs_sets.h"

namespace cust_check {

// The ids of a bar's buttons, 0 for a separator.
inline std::vector<int> bar_ids(QToolBar* bar)
{
    std::vector<int> ids;
    for (QAction* a : bar->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

// Opens the sheet through the bar's context menu and runs act on it once
// it is up; false when the menu or the sheet did not come.
inline bool run_sheet(QToolBar* bar, const std::function<void(QDialog*)>& act)
{
    emit bar->customContextMenuRequested(QPoint(2, 2));
    QAction* item = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w))
            if (m->isVisible())
                for (QAction* a : m->actions())
                    if (a->objectName() == "customizeItem") item = a;
    if (!item) return false;
    bool ran = false;
    std::function<void()> poll;
    poll = [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != "Customize") {
            QTimer::singleShot(10, poll);
            return;
        }
        ran = true;
        act(dlg);
    };
    QTimer::singleShot(0, poll);
    item->trigger();
    if (auto* m = qobject_cast<QMenu*>(item->parent())) m->close();
    QElapsedTimer t;
    t.start();
    while (!ran && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    // the sheet's own loop has ended when the poll ran inside it
    QApplication::processEvents();
    return ran;
}

// Drags the entry of a category onto the chosen bar's list: onto the top
// of the row'th button (before it; past the last row: below them all), or
// with middle onto the middle of that row (into a new menu). False when
// there is no such entry or the list took nothing.
inline bool drag_entry(QDialog* dlg, const QString& category, const QString& caption, int row = 0,
                       bool middle = false)
{
    auto* tree = dlg->findChild<QTreeWidget*>("customizeCommands");
    auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
    if (!tree || !list) return false;
    QAbstractItemModel* m = tree->model();
    QModelIndex found;
    for (int i = 0; i < m->rowCount(); i++) {
        const QModelIndex g = m->index(i, 0);
        if (m->data(g).toString() != category) continue;
        for (int j = 0; j < m->rowCount(g); j++)
            if (m->data(m->index(j, 0, g)).toString() == caption) found = m->index(j, 0, g);
    }
    if (!found.isValid()) return false;
    std::unique_ptr<QMimeData> data(m->mimeData({found}));
    QPoint at(4, list->viewport()->height() - 2);
    if (row < list->topLevelItemCount()) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        at = middle ? r.center() : r.topLeft() + QPoint(4, 1);
    }
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

// The whole round on a frame's first bar: Cancel after a drag and Large
// icons leaves the bar as it was; OK puts the command first, makes the
// icons large and keeps both in the frame's section.
inline void check_frame(QToolBar* bar, const char* section, const char* category, const char* caption, int id)
{
    ASSERT_NE(bar, nullptr);
    const std::vector<int> before = bar_ids(bar);
    const QSize icons = bar->iconSize();
    bool dragged = false;
    ASSERT_TRUE(run_sheet(bar, [&](QDialog* dlg) {
        dragged = drag_entry(dlg, category, caption);
        dlg->findChild<QCheckBox*>("customizeLarge")->setChecked(true);
        dlg->reject();
    }));
    EXPECT_TRUE(dragged);
    EXPECT_EQ(bar_ids(bar), before);
    EXPECT_EQ(bar->iconSize(), icons);

    ASSERT_TRUE(run_sheet(bar, [&](QDialog* dlg) {
        dragged = drag_entry(dlg, category, caption);
        dlg->findChild<QCheckBox*>("customizeLarge")->setChecked(true);
        dlg->accept();
    }));
    EXPECT_TRUE(dragged);
    std::vector<int> want = before;
    want.insert(want.begin(), id);
    EXPECT_EQ(bar_ids(bar), want);
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(bar->actions().first()->text(), caption);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    char kept[1024];
    // (the frames' first bars are named "Standard": no byte of the name is escaped)
    const std::string key = "CommandBar " + bar->objectName().toStdString();
    gui_pref_get(sizeof kept, section, key.c_str(), "", kept);
    EXPECT_EQ(std::string(kept).rfind(std::to_string(id) + ",", 0), 0u) << kept;
    gui_pref_get(sizeof kept, section, "CommandBarOptions", "", kept);
    EXPECT_STREQ(kept, "1,1,1");
}

// The id of a frame's menu item of that plain caption, 0 when none.
inline int menu_id(QMainWindow* f, const QString& caption)
{
    std::function<int(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                if (int id = walk(a->menu())) return id;
            } else if (QString(a->text()).remove('&').section('\t', 0, 0) == caption) {
                return a->data().toInt();
            }
        }
        return 0;
    };
    for (QAction* top : f->menuBar()->actions())
        if (top->menu())
            if (int id = walk(top->menu())) return id;
    return 0;
}

// Forgets what a test kept for a frame's first bar and the options.
inline void forget(const char* section)
{
    gui_pref_delete("CommandBar Standard", section);
    gui_pref_delete("CommandBar Standard Shown", section);
    gui_pref_delete("CommandBarOptions", section);
}

}  // namespace cust_check
