// A tool window over the real main frame: however it closes, the main
// window is active again with the keyboard in its Command window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QTest>

#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"

namespace {

class ToolWindowFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qttoolfocusXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        qt_front_stop();
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    static bool keyboard_in_command_window()
    {
        QWidget* f = QApplication::focusWidget();
        return f && qt_cmdwin() && (f == qt_cmdwin() || qt_cmdwin()->isAncestorOf(f));
    }

    std::string dir_;
    qt_main_frame* frame_ = nullptr;
};

TEST_F(ToolWindowFocus, TheDataEditorClosedGivesTheKeyboardBackToTheCommandWindow)
{
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    gui_focus_command_window();
    ASSERT_TRUE(keyboard_in_command_window());
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame_; }, 5000));
    EXPECT_TRUE(keyboard_in_command_window());
    kern_exec_text("clear");
}

}  // namespace
