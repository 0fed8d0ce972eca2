// Fixture of the pane tests: the kernel open (once for the runner, unless
// another suite opened it already), a front end whose dialogs answer as the
// test says and remember what they were asked, the type-ahead ring read
// back as text, and commands run as the interpreter runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "kernel/base/changes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/settings/settings.h"

class PanesKernel : public ::testing::Environment {
public:
    // The preferences the panes write go to a private folder, named before
    // the kernel reads any.
    void SetUp() override
    {
        char d[] = "/tmp/orvex-qt-config-XXXXXX";
        if (mkdtemp(d)) {
            config_ = d;
            setenv("XDG_CONFIG_HOME", d, 1);
        }
        if (kern_line_len > 0) return;
        set_reset_defaults();
        kern_open_options opts{2048, 0};
        ASSERT_EQ(kern_open(&opts), 0);
        opened_ = true;
    }
    void TearDown() override
    {
        if (opened_) kern_close();
        std::error_code ec;
        if (!config_.empty()) std::filesystem::remove_all(config_, ec);
    }

private:
    bool opened_ = false;
    std::string config_;
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prev_ = gui_frontend_current();
        fe_ = *prev_;
        fe_.task_dialog = &PaneTest::answer;
        fe_.beep = &PaneTest::beeped;
        fe_.frame_set_modal = nullptr;
        // A Command window that takes the text the panes put there (without
        // one the text would go to the keystroke queue).
        fe_.cmdwin_insert_text = [](const char*) {};
        fe_.cmdwin_replace_text = [](const char*) {};
        gui_frontend_install(&fe_);
        asked().clear();
        titles().clear();
        reply() = GUI_ID_YES;
        if (!gui_queue_room() && gui_queue_empty()) gui_queue_alloc();
        gui_queue_clear();
        run("clear");
        settle();
    }
    void TearDown() override
    {
        // The data a test made go with it, so that the next test in the
        // process starts from unchanged data, as these tests do.
        run("clear");
        settle();
        gui_queue_clear();
        gui_frontend_install(prev_);
    }

    // Runs a command line as the interpreter does, its changes told at its end.
    static int run(const std::string& line) { return kern_exec_text(line.c_str()); }
    // Lets the windows do what waits for the event loop.
    static void settle() { QCoreApplication::processEvents(); }
    // Takes everything queued for the interpreter, the CR shown as "\r".
    static std::string queued()
    {
        std::string s;
        for (int c; (c = gui_queue_take()) >= 0;) s += (char)c;
        return s;
    }

    // A double click as the window system delivers it: a click, then the
    // second press as a double click, then its release.
    static void double_click(QWidget* w, QPoint at)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(w, &dbl);
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }

    static std::string& asked() { static std::string s; return s; }
    static std::string& titles() { static std::string s; return s; }
    static int& reply() { static int r; return r; }

private:
    static int answer(gui_task* t)
    {
        asked() += std::string(t->content ? t->content : "") + "|";
        titles() += std::string(t->title ? t->title : "") + "|";
        return (t->buttons & GUI_BTN_YES) ? reply() : GUI_ID_OK;
    }
    static void beeped() {}

    const gui_frontend* prev_ = nullptr;
    gui_frontend fe_{};
};

// The "Filter Matching" submenu of a pane's Configure menu, filled as it is
// when the menu pops up; null when there is none.
inline QMenu* pane_match_submenu(QToolBar* bar)
{
    QToolButton* button = nullptr;
    for (auto* b : bar->findChildren<QToolButton*>())
        if (b->text() == "Configure") button = b;
    if (!button || !button->menu()) return nullptr;
    emit button->menu()->aboutToShow();
    for (QAction* a : button->menu()->actions())
        if (a->menu() && a->text() == "Filter Matching") return a->menu();
    return nullptr;
}

// A menu's entries as "text" or "[x] text" when checked ("-" a separator).
inline QStringList pane_menu_entries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QString("-") : (a->isChecked() ? "[x] " : "") + a->text());
    return out;
}

// The entry of a menu with the text, or null.
inline QAction* pane_menu_entry(QMenu* menu, const char* text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}
