// Dialogs launched from the Data Editor: the editor's frame has a record in
// the dialog layer that the boxes name as their owner, so that they open
// over the editor rather than over the main window; a box launched without
// an owner while the editor is in front takes it too; and a command such a
// box queues counts as the editor's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/lang/macro.h"
#include "kernel/interp/exec.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/queued_lines.h"

namespace {

class DeDialogOwner : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        saved_hooks_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        qt_data_editor_install();
        char tmpl[] = "/tmp/orvex-dedlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        macro_set("S_ADO", dir_.c_str());
        std::ofstream(dir_ + "/t.dlg") << "VERSION 12\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\n"
                                       << "DIALOG main, label(\"Test box\")\nBEGIN\n"
                                       << "  TEXT tx 10 10 200 ., label(\"Hello\")\nEND\n";
        dlgw_reset();
        dlg_box_reset_positions();
        qtdlg_install();
    }
    void TearDown() override
    {
        if (qt_data_editor* w = gui_find_data_editor()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        dlgw_reset();
        qtdlg_uninstall();
        dlg_table_clear();
        cls_clear_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        macro_drop("S_ADO");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        g_gui_hooks = saved_hooks_;
        g_gui_tools = saved_tools_;
        PaneTest::TearDown();
    }
    static QWidget* box()
    {
        return qtdlg_widget(dlg_blob_handle("_dlg_hwnd", cls_follow(cls_find_path("t_dlg"))));
    }

    std::string dir_;
    gui_hooks saved_hooks_{};
    gui_tool_windows saved_tools_{};
};

TEST_F(DeDialogOwner, BoxesLaunchedWithTheEditorAsParentOpenOverIt)
{
    EXPECT_EQ(gui_data_editor_hwnd(), 0u);
    EXPECT_FALSE(gui_is_data_editor_window(0));

    ASSERT_EQ(run("set obs 3"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    const dlgw_handle h = gui_data_editor_hwnd();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(gui_data_editor_hwnd(), h);  // one record while the window lives
    EXPECT_TRUE(gui_is_data_editor_window(h));
    EXPECT_EQ(qtdlg_widget(h), w);
    // The main window's stand-in, or any other record, is not the editor.
    EXPECT_FALSE(gui_is_data_editor_window(dlgw_main_window()));

    ASSERT_EQ(dlg_launch("", "t", "", (void*)(uintptr_t)h, 1), 0);
    QApplication::processEvents();
    QWidget* b = box();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget(), w);

    // Launched without an owner while the editor is in front, a box opens
    // over the editor; with the main window in front, not.
    dlgw_destroy(dlg_blob_handle("_dlg_hwnd", cls_follow(cls_find_path("t_dlg"))));
    QApplication::processEvents();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_EQ(dlg_launch("", "t", "", nullptr, 1), 0);
    QApplication::processEvents();
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(box()->parentWidget(), w);
    dlgw_destroy(dlg_blob_handle("_dlg_hwnd", cls_follow(cls_find_path("t_dlg"))));
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
    ASSERT_EQ(QApplication::activeWindow(), w);
    ASSERT_EQ(dlg_launch("", "t", "", nullptr, 1), 0);
    QApplication::processEvents();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->parentWidget(), w);

    // Once the editor is gone there is no record for it.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(gui_find_data_editor(), nullptr);
    EXPECT_EQ(gui_data_editor_hwnd(), 0u);
    EXPECT_FALSE(gui_is_data_editor_window(h));
}

TEST_F(DeDialogOwner, ACommandFromABoxTheEditorOwnsRaisesTheErrorBoxOnce)
{
    std::ofstream(dir_ + "/sort_dta.dlg") << "VERSION 12\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\n"
                                          << "DIALOG main, label(\"Sort\")\nBEGIN\n"
                                          << "  TEXT tx 10 10 200 ., label(\"Sort by\")\nEND\n"
                                          << "PROGRAM command\nBEGIN\n  put \"sort nosuchvar\"\nEND\n";
    ASSERT_EQ(run("set obs 3"), 0);
    ASSERT_EQ(run("generate x = _n"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);

    // Tools > Sort Data ... opens the box over the editor; its OK queues
    // the command, echoed, and marks it the editor's.
    QMenu* tools = w->menuBar()->findChild<QMenu*>("tools");
    ASSERT_NE(tools, nullptr);
    emit tools->aboutToShow();
    QAction* sort = nullptr;
    for (QAction* a : tools->actions())
        if (a->objectName() == "33177") sort = a;
    ASSERT_NE(sort, nullptr);
    ASSERT_TRUE(sort->isEnabled());
    sort->trigger();
    QApplication::processEvents();
    cls_node* obj = cls_follow(cls_find_path("sort_dlg"));
    ASSERT_NE(obj, nullptr);
    QWidget* b = qtdlg_widget(dlg_blob_handle("_dlg_hwnd", obj));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget(), w);
    auto* ok = qobject_cast<QPushButton*>(qtdlg_widget(dlg_blob_handle("cwnd", cls_follow(cls_find_path("sort_dlg.ok1")))));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(w->grid()->command_pending, 0);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(queued_take(), std::vector<std::string>{"sort nosuchvar"});
    EXPECT_EQ(w->grid()->command_pending, 1);

    // Its failure raises the box once; the same command typed does not.
    gui_data_editor_set_busy(1);
    kern_last_rc = run("sort nosuchvar");
    EXPECT_NE(kern_last_rc, 0);
    gui_data_editor_set_busy(0);
    EXPECT_EQ(titles(), "Data Editor Error|");
    gui_data_editor_set_busy(1);
    kern_last_rc = run("sort nosuchvar");
    gui_data_editor_set_busy(0);
    EXPECT_EQ(titles(), "Data Editor Error|");
    kern_last_rc = 0;
}

// The Tools menu's dialogs that are not on the ado-path (the test's folder
// holds none of them) say so in a box naming the dialog and the code,
// rather than doing nothing.
TEST_F(DeDialogOwner, ToolsDialogsNotFoundAreReported)
{
    ASSERT_EQ(run("set obs 3"), 0);
    ASSERT_EQ(run("generate x = _n"), 0);
    ASSERT_EQ(gui_data_editor_open(1, nullptr), 0);
    qt_data_editor* w = gui_find_data_editor();
    ASSERT_NE(w, nullptr);
    QMenu* tools = w->menuBar()->findChild<QMenu*>("tools");
    ASSERT_NE(tools, nullptr);
    // The boxes' texts, as the front end is asked to show them.
    static std::string boxes;
    const gui_frontend* before = gui_frontend_current();
    gui_frontend fe = *before;
    fe.message_box = [](int, const char* text, int) {
        boxes += std::string(text) + "|";
        return 1;
    };
    gui_frontend_install(&fe);
    const struct { const char* id; const char* box; } cases[] = {
        {"33175", "Unable to invoke generate_dta dialog\n(error 601)|"},
        {"33176", "Unable to invoke replace_dta dialog\n(error 601)|"},
        {"33177", "Unable to invoke sort_dta dialog\n(error 601)|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        emit tools->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : tools->actions())
            if (a->objectName() == c.id) item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        boxes.clear();
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(boxes, c.box);
        EXPECT_TRUE(queued_take().empty());
    }
    gui_frontend_install(before);
}

}  // namespace
