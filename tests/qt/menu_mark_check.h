// A window's menu bar and the keyboard: Alt+F and Escape close the File
// menu and give the keyboard back to the window's widget that had it (the
// toolkit left it in the bar, where the next typed letters opened menus);
// Alt alone gives the bar the keyboard, its File title drawn marked so that
// the user sees where the letters go, and Escape leaves the bar, unmarked.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

// Whether the bar draws the title of the action in the highlight colour.
inline bool menu_title_marked(QMenuBar* bar, QAction* title)
{
    const QImage im = bar->grab(bar->actionGeometry(title)).toImage();
    const QRgb hl = bar->palette().highlight().color().rgb() | 0xff000000;
    int n = 0;
    for (int y = 0; y < im.height(); y++)
        for (int x = 0; x < im.width(); x++) n += (im.pixel(x, y) | 0xff000000) == hl;
    return n > 20;
}

inline void expect_menu_bar_keyboard(QMainWindow* w)
{
    ASSERT_NE(w, nullptr);
    QMenuBar* bar = w->menuBar();
    QAction* file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->text(), "&File");
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QPointer<QWidget> before = QApplication::focusWidget();
    ASSERT_NE(before, bar);
    QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu, file->menu());
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(bar->hasFocus()) << "the bar kept the keyboard after Escape closed its menu";
    EXPECT_EQ(QApplication::focusWidget(), before.data());
    EXPECT_FALSE(menu_title_marked(bar, file));
    // Alt alone: the bar has the keyboard, and shows it.
    QTest::keyClick(w, Qt::Key_Alt, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_TRUE(menu_title_marked(bar, file)) << "the File title shows no mark while the bar has the keyboard";
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_FALSE(menu_title_marked(bar, file));
}
