// A window's menu bar as the user sees it after Alt+F and Escape: the File
// menu opened and closed again leaves the keyboard in the bar, whose File
// title must then be drawn marked (the letters typed next open its menus);
// one more Escape leaves the bar, unmarked.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

// Alt+F, Escape, Escape on the window: the File title marked while the bar
// keeps the keyboard, unmarked once it gives it up.
inline void expect_menu_bar_marks_its_title(QMainWindow* w)
{
    ASSERT_NE(w, nullptr);
    QMenuBar* bar = w->menuBar();
    QAction* file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->text(), "&File");
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu, file->menu());
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->activeAction(), file);
    EXPECT_TRUE(menu_title_marked(bar, file)) << "the File title shows no mark while the bar has the keyboard";
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_FALSE(menu_title_marked(bar, file));
}
