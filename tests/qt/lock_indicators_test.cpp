// The status bar's CAP, NUM and OVR indicators follow the keys pressed in the
// program's windows, and the Command window types over while OVR shows.
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/lock_indicators.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/viewer/viewer_window.h"

namespace {

// The three indicators' texts joined by "|".
std::string shown(QMainWindow* frame)
{
    QStringList texts;
    for (int id : {STATUS_IND_CAPS, STATUS_IND_NUM, STATUS_IND_OVR}) {
        auto* l = frame->statusBar()->findChild<QLabel*>(QString::number(id));
        if (!l) return "missing " + std::to_string(id);
        texts << l->text();
    }
    return texts.join("|").toStdString();
}

}  // namespace

TEST(LockIndicators, KeyPressesInAWindowUpdateTheIndicatorsAndTheCommandWindow)
{
    qt_main_frame frame;
    qt_command_create(&frame);
    frame.show();
    QApplication::processEvents();
    QWindow* win = frame.windowHandle();
    ASSERT_NE(win, nullptr);
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(cmd, nullptr);
    cmd->setFocus();

    // Bring every state to off whatever earlier tests left: a lower-case
    // letter, a keypad movement key, Insert when overtype is on.
    QTest::keyClick(win, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(win, Qt::Key_Left, Qt::KeypadModifier);
    if (shown(&frame).ends_with("OVR")) QTest::keyClick(win, Qt::Key_Insert);
    EXPECT_EQ(shown(&frame), "||");
    EXPECT_FALSE(cmd->overwriteMode());

    struct step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* after;
    } steps[] = {
        {Qt::Key_CapsLock, Qt::NoModifier, "CAP||"},
        {Qt::Key_NumLock, Qt::NoModifier, "CAP|NUM|"},
        {Qt::Key_Insert, Qt::NoModifier, "CAP|NUM|OVR"},
        {Qt::Key_A, Qt::NoModifier, "|NUM|OVR"},  // typed lower case: Caps Lock is off
        {Qt::Key_Home, Qt::KeypadModifier, "||OVR"},
        {Qt::Key_5, Qt::KeypadModifier, "|NUM|OVR"},
        {Qt::Key_Insert, Qt::NoModifier, "|NUM|"},
    };
    for (const step& s : steps) {
        QTest::keyClick(win, s.key, s.mods);
        EXPECT_EQ(shown(&frame), s.after) << s.after;
        EXPECT_EQ(cmd->overwriteMode(), shown(&frame).ends_with("OVR")) << s.after;
    }
}

TEST(LockIndicators, AViewersStatusBarShowsThemToo)
{
    qt_main_frame frame;
    qt_command_create(&frame);
    frame.show();
    auto* viewer = new qt_viewer_frame;
    viewer->show();
    QApplication::processEvents();
    QWindow* win = viewer->windowHandle();
    ASSERT_NE(win, nullptr);
    if (shown(&frame).ends_with("OVR")) QTest::keyClick(win, Qt::Key_Insert);
    // Insert pressed in the Viewer shows OVR in both windows, and again in neither
    QTest::keyClick(win, Qt::Key_Insert);
    EXPECT_TRUE(shown(viewer).ends_with("|OVR")) << shown(viewer);
    EXPECT_EQ(shown(viewer), shown(&frame));
    QTest::keyClick(win, Qt::Key_Insert);
    EXPECT_TRUE(shown(viewer).ends_with("|")) << shown(viewer);
    EXPECT_EQ(shown(viewer), shown(&frame));
    delete viewer;
}
