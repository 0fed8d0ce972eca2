// The Import Excel dialog opened over the real main frame: however it ends
// (OK, Cancel, Escape, its close box), the keyboard is back in the Command
// window, where it was before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/qt/dataeditor/excel_import_dlg.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/ring.h"
#include "platform/prefs.h"
#include "platform/spreadsheet/ss_book.h"
#include "tests/qt/menus_fixture.h"

namespace {

// Opens the modal Import Excel dialog over a running main frame, ends it in four ways, and checks
// after each that focus is in the Command window. SetUp makes a temporary directory the working
// directory, so the relative name book.xlsx finds the one-cell workbook saved there. The queue is
// cleared at the start and read once after the loop, so it shows what all four runs sent together.
class ExcelImportFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtxlfocusXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd_ = buf;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        // Set before the reload, so that preferences are looked up in the temporary directory
        // rather than the user's own.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        // Static, so the argument array outlives SetUp; QApplication needs its argv for as long as
        // it exists.
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        gui_queue_clear();
        ss_book* b = ss_book_new(SS_BOOK_XLSX);
        ss_write_str(ss_add_sheet(b, "S"), 0, 0, "x", nullptr);
        ASSERT_TRUE(ss_book_save(b, "book.xlsx"));
        ss_book_free(b);
    }
    void TearDown() override
    {
        gui_queue_clear();
        qt_front_stop();
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        // Leaves the directory before it is removed below.
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // The dialog opened as its menu item opens it, ended by end.
    static void run_dialog(const std::function<void(qt_import_excel_dlg*)>& end)
    {
        bool seen = false;
        // Queued before the dialog opens, because the opening call returns only when the modal
        // dialog ends; the lambda runs inside that dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<qt_import_excel_dlg*>(QApplication::activeModalWidget());
            seen = d != nullptr;
            if (!d) return;
            d->set_file("book.xlsx");
            end(d);
            // If the ending under test did not close the dialog, this does, so the test goes on
            // instead of hanging.
            if (d->isVisible()) d->reject();
        });
        gui_open_import_excel();
        EXPECT_TRUE(seen);
    }
    static bool keyboard_in_command_window()
    {
        QWidget* f = QApplication::focusWidget();
        // Focus may sit on a child of the Command window, so descendants count too; no focus
        // widget or no Command window gives false.
        return f && qt_cmdwin() && (f == qt_cmdwin() || qt_cmdwin()->isAncestorOf(f));
    }
    static QPushButton* button(qt_import_excel_dlg* d, QDialogButtonBox::StandardButton which)
    {
        auto* box = d->findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    }

    std::string dir_, cwd_;
    qt_main_frame* frame_ = nullptr;
};

TEST_F(ExcelImportFocus, TheKeyboardGoesBackToTheCommandWindowHoweverTheDialogEnds)
{
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    gui_focus_command_window();
    ASSERT_TRUE(keyboard_in_command_window());
    struct way {
        const char* name;
        std::function<void(qt_import_excel_dlg*)> end;
    };
    const way ways[] = {
        {"OK", [](qt_import_excel_dlg* d) { QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton); }},
        {"Cancel",
         [](qt_import_excel_dlg* d) { QTest::mouseClick(button(d, QDialogButtonBox::Cancel), Qt::LeftButton); }},
        {"Escape", [](qt_import_excel_dlg* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](qt_import_excel_dlg* d) { d->close(); }},
    };
    for (const way& w : ways) {
        run_dialog(w.end);
        // Lets focus changes still pending from the close arrive before the check.
        QApplication::processEvents();
        EXPECT_TRUE(keyboard_in_command_window()) << w.name;
    }
    // Only OK sends a line; Cancel, Escape and the close box add nothing to it.
    EXPECT_EQ(menus_take_ring(), "import excel \"book.xlsx\", sheet(\"S\")\r");
}

}  // namespace
