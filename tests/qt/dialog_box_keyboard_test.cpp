// A dialog box over the real main frame: a message box it opens (OK with
// its variable field empty) closes, by its button, by Escape or by the
// window manager's close, and the keyboard is back in the box's control
// that had it, so that typed keys and Escape reach the box at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"

namespace {

class DialogBoxKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtdlgkeysXXXXXX";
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
        macro_set("S_ADO", dir_.c_str());
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        qt_front_stop();
        macro_drop("S_ADO");
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The box k.dlg: a variable field its command needs, and a title edit.
    void open_box()
    {
        std::ofstream(dir_ + "/k.dlg") << "VERSION 12\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\n"
                                          "DIALOG main, label(\"Keys box\")\nBEGIN\n"
                                          "  VARLIST vl 10 10 200 ., label(Variables)\n"
                                          "  EDIT ed 10 40 200 20, label(Title)\n"
                                          "  BUTTON kid 10 70 80 ., label(Child) onpush(script openkid)\n"
                                          "  FILE fn 10 100 280 ., label(Browse...) dialogtitle(\"Pick a file\")\n"
                                          "  EXP ex 10 130 280 ., label(Create...)\nEND\n"
                                          "SCRIPT openkid\nBEGIN\n  create CHILD kkid\nEND\n"
                                          "PROGRAM command\nBEGIN\n  put \"display \"\n  varlist main.vl\nEND\n";
        std::ofstream(dir_ + "/kkid.dlg") << "VERSION 12\nPOSITION . . 220 80\nOK ok1\nCANCEL can1\n"
                                             "DIALOG main, label(\"Keys child\")\nBEGIN\n  EDIT ked 10 10 150 .\nEND\n";
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        ASSERT_EQ(kern_exec_text("_dialog show k"), 0);
        ASSERT_NE(box(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(box()));
    }
    static cls_node* obj(const std::string& path) { return cls_follow(cls_find_path(path.c_str())); }
    static QWidget* box() { return qtdlg_widget(dlg_blob_handle("_dlg_hwnd", obj("k_dlg"))); }
    static QWidget* control(const char* path) { return qtdlg_widget(dlg_blob_handle("cwnd", obj(path))); }

    std::string dir_;
    qt_main_frame* frame_ = nullptr;
};

// Runs act on the message box as soon as it is up.
void on_message(std::function<void(QMessageBox*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!m || !m->isVisible()) {
            on_message(act);
            return;
        }
        act(m);
    });
}

TEST_F(DialogBoxKeyboard, AMessageBoxOverTheBoxGivesTheKeyboardBackToItsControl)
{
    open_box();
    auto* title = qobject_cast<QLineEdit*>(control("k_dlg.main.ed"));
    auto* ok = qobject_cast<QPushButton*>(control("k_dlg.ok1"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(ok, nullptr);
    // OK pressed by Enter in the title field or by a click on it; the
    // message closed each way a user closes it.
    auto by_button = [](QMessageBox* m) { m->button(QMessageBox::Ok)->click(); };
    auto by_escape = [](QMessageBox* m) { QTest::keyClick(m, Qt::Key_Escape); };
    auto by_close = [](QMessageBox* m) { m->close(); };
    struct {
        const char* how;
        QWidget* had;
        std::function<void(QMessageBox*)> close;
    } cases[] = {
        {"Enter, then the message's button", title, by_button},
        {"Enter, then Escape", title, by_escape},
        {"Enter, then the window manager's close", title, by_close},
        {"a click on OK, then the message's button", ok, by_button},
        {"a click on OK, then the window manager's close", ok, by_close},
    };
    for (auto& c : cases) {
        if (c.had == title) {
            QTest::mouseClick(title, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title; }, 5000)) << c.how;
        }
        QString said;
        on_message([&](QMessageBox* m) {
            said = m->text();
            c.close(m);
        });
        if (c.had == title) QTest::keyClick(title, Qt::Key_Return);
        else QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(said.contains("\"Variables\" must be filled in")) << c.how << ": " << said.toStdString();
        ASSERT_NE(box(), nullptr) << c.how;
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == box(); }, 5000)) << c.how;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.had; }, 5000))
            << c.how << ": the keyboard is in " << (QApplication::focusWidget() ? "another widget" : "no widget");
        if (c.had == title && QApplication::focusWidget() == title) {
            QTest::keyClicks(title, "x");
            EXPECT_EQ(title->text().right(1), "x") << c.how;
        }
    }
    // Escape where the keyboard is presses Cancel: the box goes and runs nothing.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return box() == nullptr; }, 5000));
    EXPECT_EQ(menus_take_ring(), "");
}

// Runs act on the shown window titled title as soon as it is up.
void on_window(const QString& title, std::function<void(QWidget*)> act)
{
    QTimer::singleShot(10, [title, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title && QApplication::activeWindow() == w) {
                act(w);
                return;
            }
        on_window(title, act);
    });
}

// The child box, the Expression builder and the file chooser that the box's
// buttons open, each closed by its Cancel, by Escape and by the window
// manager's close: the keyboard is back in the button that opened it.
TEST_F(DialogBoxKeyboard, TheBoxesItsButtonsOpenGiveTheKeyboardBackToTheButton)
{
    open_box();
    auto by_cancel = [](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().remove('&') == "Cancel" && b->isVisible()) return b->click();
        ADD_FAILURE() << w->windowTitle().toStdString() << " has no Cancel button";
    };
    auto by_escape = [](QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && f->window() == w ? f : w, Qt::Key_Escape);
    };
    auto by_close = [](QWidget* w) { w->close(); };
    struct {
        const char* button;
        const char* title;
    } windows[] = {{"k_dlg.main.kid", "Keys child"}, {"k_dlg.main.fn", "Pick a file"}, {"k_dlg.main.ex", "Expression builder"}};
    struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } ways[] = {{"its Cancel", by_cancel}, {"Escape", by_escape}, {"the window manager's close", by_close}};
    for (auto& win : windows) {
        QWidget* button = control(win.button);
        ASSERT_NE(button, nullptr) << win.title;
        for (auto& way : ways) {
            const std::string what = std::string(win.title) + " closed by " + way.how;
            bool seen = false;
            on_window(win.title, [&](QWidget* w) {
                seen = true;
                way.close(w);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000)) << what;
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == box(); }, 5000)) << what;
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button; }, 5000))
                << what << ": the keyboard is in "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget");
        }
    }
    EXPECT_EQ(menus_take_ring(), "");
}

}  // namespace
