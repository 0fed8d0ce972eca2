// A tool window over the real main frame: however it closes, the main
// window is active again with the keyboard in its Command window; a window
// a tool window's dialog opens (the Expression builder of the Data Editor's
// filter) takes input while the main frame is in its modal state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "dialogs/expbuilder_window.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "gui/qt/dialogs/qtdlg_backend.h"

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

// What the Expression builder showed while it was up.
struct builder_seen {
    bool shown = false;
    int disabled = 0;  // its controls that took no input
    std::string cut;   // the category names its tree did not show whole
};
builder_seen g_builder;

// The builder's loop in the test: its controls and its tree read, then
// Cancel.
void inspect_builder(dlgw_handle h, const volatile uint8_t*)
{
    g_builder.shown = true;
    for (dlgw_handle c : dlgw_get(h)->children)
        if (QWidget* w = qtdlg_widget(c); !w || !w->isEnabled()) g_builder.disabled++;
    auto* tree = qobject_cast<QTreeWidget*>(qtdlg_widget(dlgw_child_by_id(h, EXPB_ID_TREE)));
    if (tree) {
        tree->expandAll();
        const int room = tree->viewport()->width();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const int end = tree->visualItemRect(*it).left() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
            if (end > room) g_builder.cut += (*it)->text(0).toStdString() + "|";
        }
    } else {
        g_builder.cut = "no tree";
    }
    dlgw_click(dlgw_child_by_id(h, EXPB_ID_CANCEL));
}

// The filter dialog's "..." button: the builder's controls take input (the
// dialog, whose window keeps the input in the builder's modal state, owns
// it), and every category name shows whole.
TEST_F(ToolWindowFocus, TheFilterDialogsExpressionBuilderTakesInputAndShowsItsCategoriesWhole)
{
    frame_->show();
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    w->open_filter_dialog();
    qt_filter_dialog* dlg = w->filter_dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    const auto saved = g_dlgw_hooks.modal_loop;
    g_dlgw_hooks.modal_loop = inspect_builder;
    g_builder = builder_seen{};
    QTest::mouseClick(dlg->builder_button(), Qt::LeftButton);
    g_dlgw_hooks.modal_loop = saved;
    EXPECT_TRUE(g_builder.shown);
    EXPECT_EQ(g_builder.disabled, 0);
    EXPECT_EQ(g_builder.cut, "");
    dlg->hide();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kern_exec_text("clear");
}

}  // namespace
