// The main frame's default arrangement.
#include <gtest/gtest.h>

#include <QDockWidget>

#include "gui/qt/shell/main_frame.h"

TEST(MainFrame, DefaultArrangementPlacesThePanesByTheirIds)
{
    qt_main_frame frame;
    struct {
        int id;
        Qt::DockWidgetArea area;
    } cases[] = {
        {QT_PANE_COMMAND, Qt::BottomDockWidgetArea},
        {QT_PANE_REVIEW, Qt::LeftDockWidgetArea},
        {QT_PANE_VARIABLES, Qt::RightDockWidgetArea},
        {QT_PANE_PROPERTIES, Qt::RightDockWidgetArea},
    };
    for (const auto& c : cases) {
        QDockWidget* dock = frame.pane(c.id);
        ASSERT_NE(dock, nullptr) << c.id;
        EXPECT_EQ(dock->objectName(), QString::number(c.id));
        EXPECT_EQ(frame.dockWidgetArea(dock), c.area) << c.id;
    }
    EXPECT_EQ(frame.pane(12345), nullptr);
    EXPECT_EQ(qt_frame(), &frame);
}
