// The docking rules of the windows' panes by the window switches.
#include <gtest/gtest.h>

#include "gui/models/shell/dock_rules.h"

TEST(DockRules, MainWindowPanesFollowDockableDockUndockableAndPinnable)
{
    struct {
        int action, dockable, undockable, pinnable;
        bool floats, hidden, allowed;
    } cases[] = {
        // a docked pane floats only with both dockable and dock_undockable on
        {GUI_DOCK_FLOAT, 1, 1, 0, false, false, true},
        {GUI_DOCK_FLOAT, 1, 0, 0, false, false, false},
        {GUI_DOCK_FLOAT, 0, 1, 0, false, false, false},
        {GUI_DOCK_FLOAT, 0, 0, 0, true, false, true},  // one that floats keeps floating
        // docking needs dockable, or pinnable for an auto-hidden pane
        {GUI_DOCK_DOCK, 1, 0, 0, true, false, true},
        {GUI_DOCK_DOCK, 0, 1, 1, true, false, false},
        {GUI_DOCK_DOCK, 0, 0, 1, false, true, true},
        {GUI_DOCK_DOCK, 0, 0, 0, false, true, false},
        {GUI_DOCK_ATTACH, 0, 1, 1, true, false, false},
        {GUI_DOCK_ATTACH, 1, 0, 0, true, false, true},
        {GUI_DOCK_PIN, 1, 1, 0, false, false, false},
        {GUI_DOCK_PIN, 0, 0, 1, false, false, true},
    };
    for (const auto& c : cases) {
        gui_window_switches s{};
        s.dockable = c.dockable;
        s.dock_undockable = c.undockable;
        s.pinnable = c.pinnable;
        EXPECT_EQ(gui_dock_allowed(c.action, s, c.floats, c.hidden), c.allowed)
            << c.action << " dockable " << c.dockable << " undockable " << c.undockable << " pinnable "
            << c.pinnable << " floats " << c.floats << " hidden " << c.hidden;
    }
}

TEST(DockRules, AToolWindowsPaneDocksWithDockableOffOnlyWhileHidden)
{
    for (int action : {GUI_DOCK_DOCK, GUI_DOCK_ATTACH}) {
        EXPECT_TRUE(gui_tool_dock_allowed(action, 1, false));
        EXPECT_FALSE(gui_tool_dock_allowed(action, 0, false));
        EXPECT_TRUE(gui_tool_dock_allowed(action, 0, true));
    }
    EXPECT_TRUE(gui_tool_dock_allowed(GUI_DOCK_FLOAT, 0, false));
}
