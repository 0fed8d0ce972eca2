// The scripted dialog window driven as a user drives it: window control and
// window dialog through the command, clicks on its controls, a button that
// closes it with 3000; and window fopen through Qt's own file dialog.
#include <unistd.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "gui/models/menus/tool_windows.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "gui/qt/shell/qt_front.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/system/results.h"
#include "menus_fixture.h"
#include "when_shown.h"
#include "tests/unit/support/r_results.h"

namespace {

QWidget* find_top(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

std::string mac(const char* name)
{
    const char* v = macro_find(name);
    return v ? v : "<none>";
}

class ScriptDialogWindow : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        gui_frontend_install(&g_qt_frontend);
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        for (const char* m : {"c", "r", "lst", "pick", "act", "f", "e", "one", "many"}) macro_drop(m);
        MenusFixture::TearDown();
    }
    // Builds the dialog of the tests: a check box, three radio buttons, an
    // mcombo, an edit and a Done button that closes it with 3000.
    void define_controls()
    {
        macro_set("c", "0");
        macro_set("r", "7");
        macro_set("lst", "alpha beta gamma");
        macro_set("e", "typed");
        macro_set("act", "exit 3000");
        const char* lines[] = {
            "window control static f 10 10 180 10",
            "window control check \"Extra output\" 10 22 100 10 c",
            "window control radbegin \"One\" 10 36 50 10 r",
            "window control radio \"Two\" 10 48 50 10 r",
            "window control radend \"Three\" 10 60 50 10 r",
            "window control mcombo lst 100 36 90 60 pick",
            "window control edit 100 60 90 12 e",
            "window control button \"Done\" 140 80 50 14 act default",
        };
        macro_set("f", "Choose the options:");
        for (const char* l : lines) ASSERT_EQ(kern_exec_text(l), 0) << l;
    }
};

TEST_F(ScriptDialogWindow, ControlsFollowTheirMacrosAndDoneClosesWith3000)
{
    define_controls();
    bool checked_start = true, third_start = false;
    std::string r_start, c_after, pick_after, pick_shown;
    auto shown = when_shown("QvDialog", [&](QWidget* dlg) {
        auto* check = dlg->findChild<QCheckBox*>("control1");
        auto* third = dlg->findChild<QRadioButton*>("control4");
        auto* combo = dlg->findChild<QComboBox*>("control5");
        auto* done = dlg->findChild<QPushButton*>("control7");
        ASSERT_TRUE(check && third && combo && done);
        checked_start = check->isChecked();
        third_start = third->isChecked();
        r_start = mac("r");
        QTest::mouseClick(check, Qt::LeftButton);
        c_after = mac("c");
        // Two items chosen one after the other from the box's own list, as
        // a user chooses them: each is put into the edit field before the
        // choice is told, and the mcombo keeps both.
        for (int row : {0, 2}) {
            combo->showPopup();
            QAbstractItemView* list = combo->view();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
        }
        pick_after = mac("pick");
        pick_shown = combo->currentText().toStdString();
        QTest::mouseClick(done, Qt::LeftButton);
    });
    EXPECT_EQ(kern_exec_text("window dialog \"Options\" . . 200 100"), 3000);
    EXPECT_FALSE(checked_start) << "a macro holding 0 leaves the box unchecked";
    EXPECT_TRUE(third_start);
    EXPECT_EQ(r_start, "3");
    EXPECT_EQ(c_after, "1");
    EXPECT_EQ(pick_after, "alpha gamma");
    EXPECT_EQ(pick_shown, "alpha gamma");
    double x = -1;
    EXPECT_TRUE(r_scalar_value("x", &x));
    EXPECT_GE(x, 0);
    EXPECT_EQ(find_top("QvDialog"), nullptr);
}

// Changed data, the Data Editor opened, scrolled and closed, then a dialog
// run from the prompt: its Done button ("exit 3000") still closes it, since
// an exit with a code leaves nothing and so puts no data at risk.
TEST_F(ScriptDialogWindow, DoneClosesWith3000AfterTheDataEditorOnChangedData)
{
    const gui_hooks saved_hooks = g_gui_hooks;
    const gui_tool_windows saved_tools = g_gui_tools;
    qt_data_editor_install();
    for (const char* l : {"clear", "set obs 200", "generate x = _n"}) ASSERT_EQ(kern_exec_text(l), 0) << l;
    ASSERT_EQ(kern_exec_text("edit"), 0);
    QApplication::processEvents();
    qt_data_editor* ed = gui_find_data_editor();
    ASSERT_NE(ed, nullptr);
    ed->view()->setFocus();
    QTest::keyClick(ed->view(), Qt::Key_PageDown);
    EXPECT_GT(ed->grid()->top_row, 1);
    ed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gui_find_data_editor(), nullptr);

    define_controls();
    bool closed_by_done = false;
    auto shown = when_shown("QvDialog", [&](QWidget* dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton*>("control7"), Qt::LeftButton);
        closed_by_done = !dlg->isVisible();
        if (dlg->isVisible()) dlg->close();  // a Done that fails fails the test, not hangs it
    });
    EXPECT_EQ(kern_exec_text("window dialog \"Options\" . . 200 100"), 3000);
    EXPECT_TRUE(closed_by_done);
    EXPECT_EQ(find_top("QvDialog"), nullptr);
    // A typed exit with a code returns it whatever the data; a plain one
    // still refuses to lose them.
    EXPECT_EQ(kern_exec_text("exit 3001"), 3001);
    EXPECT_EQ(kern_exec_text("exit"), 4);
    EXPECT_EQ(kern_exec_text("clear"), 0);
    g_gui_hooks = saved_hooks;
    g_gui_tools = saved_tools;
}

TEST_F(ScriptDialogWindow, SimpleComboBoxesShowTheirListOpenUnderTheirEdit)
{
    macro_set("lst", "alpha,,beta,");
    macro_set("one", "start");
    macro_set("many", "x");
    macro_set("act", "exit 3000");
    for (const char* l : {"window control ssimple lst 10 10 80 60 one parse(,)",
                          "window control msimple lst 100 10 80 60 many parse(,)",
                          "window control button \"Done\" 140 80 50 14 act default"})
        ASSERT_EQ(kern_exec_text(l), 0) << l;
    QStringList items, texts;
    bool open = false, below = false;
    std::string typed, one_after, many_after;
    auto shown = when_shown("QvDialog", [&](QWidget* dlg) {
        QWidget* one = dlg->findChild<QWidget*>("control0");
        QWidget* many = dlg->findChild<QWidget*>("control1");
        ASSERT_TRUE(one && many);
        EXPECT_EQ(one->findChild<QComboBox*>(), nullptr);
        auto* one_edit = one->findChild<QLineEdit*>("edit");
        auto* one_list = one->findChild<QListWidget*>("list");
        auto* many_edit = many->findChild<QLineEdit*>("edit");
        auto* many_list = many->findChild<QListWidget*>("list");
        ASSERT_TRUE(one_edit && one_list && many_edit && many_list);
        open = one_list->isVisible() && many_list->isVisible();
        below = one_list->geometry().top() >= one_edit->geometry().bottom();
        for (int k = 0; k < one_list->count(); k++) items << one_list->item(k)->text();
        texts << one_edit->text() << many_edit->text();
        // Focus alone chooses nothing; a click on an item does.
        one_list->setFocus();
        QApplication::processEvents();
        typed = mac("one");
        QTest::mouseClick(one_list->viewport(), Qt::LeftButton, {},
                          one_list->visualItemRect(one_list->item(2)).center());
        QTest::mouseClick(many_list->viewport(), Qt::LeftButton, {},
                          many_list->visualItemRect(many_list->item(0)).center());
        QTest::mouseClick(many_list->viewport(), Qt::LeftButton, {},
                          many_list->visualItemRect(many_list->item(2)).center());
        one_after = mac("one");
        many_after = mac("many");
        texts << one_edit->text() << many_edit->text();
        QTest::keyClicks(one_edit, "z");
        typed += "|" + mac("one");
        QTest::mouseClick(dlg->findChild<QPushButton*>("control2"), Qt::LeftButton);
    });
    EXPECT_EQ(kern_exec_text("window dialog \"Simple\" . . 200 100"), 3000);
    EXPECT_TRUE(open) << "a simple box's list is open from the start";
    EXPECT_TRUE(below);
    EXPECT_EQ(items, (QStringList{"alpha", "", "beta"}));
    EXPECT_EQ(one_after, "beta") << "ssimple: the chosen item replaces the text";
    EXPECT_EQ(many_after, "x alpha beta") << "msimple: each chosen item is appended";
    EXPECT_EQ(texts, (QStringList{"start", "x", "beta", "x alpha beta"}));
    EXPECT_EQ(typed, "start|betaz");
}

TEST_F(ScriptDialogWindow, FopenSetsTheMacroOrDropsItOnCancel)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    write("pick.dta", "x");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The name is typed and the dialog accepted as Open does (a Return key
    // would go to the name completer's popup when that is open first).
    auto opened = when_shown("OrvexFileDialog", [](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->testOption(QFileDialog::DontUseNativeDialog));
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("pick.dta");
        static_cast<QDialog*>(dlg)->accept();  // the Open button's slot
        if (dlg->isVisible()) dlg->reject();  // a refused name fails the test, not hangs it
    });
    EXPECT_EQ(kern_exec_text("window fopen m \"Open\" \"Data|*.dta\""), 0);
    EXPECT_EQ(mac("m"), dir_ + "/pick.dta");
    auto cancelled = when_shown("OrvexFileDialog", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(kern_exec_text("window fopen m \"Open\" \"Data|*.dta\""), 601);
    EXPECT_EQ(mac("m"), "<none>");
    ASSERT_EQ(chdir(cwd), 0);
}

// A screenshot of the dialog compared with the committed picture; taken only
// under Xvfb (QT_QPA_PLATFORM=xcb), where fonts and frames are those of a
// real display.
TEST_F(ScriptDialogWindow, ScreenshotMatchesTheExpectedPicture)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "only under Xvfb";
    define_controls();
    QImage shot;
    auto shown = when_shown("QvDialog", [&](QWidget* dlg) {
        shot = dlg->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const char* out = getenv("ORVEX_SHOT_OUT");
        if (out && *out) shot.save(out);
        dlg->close();
    });
    kern_exec_text("window dialog \"Options\" . . 200 100");
    QImage expected(QString(ORVEX_QT_EXPECTED_DIR) + "/script_dialog.png");
    ASSERT_FALSE(expected.isNull());
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    // Pixels may differ by a little in each channel (font smoothing); count
    // those that differ by more.
    int off = 0;
    for (int y = 0; y < shot.height(); y++)
        for (int x = 0; x < shot.width(); x++) {
            QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
            if (abs(qRed(a) - qRed(b)) > 24 || abs(qGreen(a) - qGreen(b)) > 24 ||
                abs(qBlue(a) - qBlue(b)) > 24)
                off++;
        }
    EXPECT_LE(off, shot.width() * shot.height() / 100) << off << " pixels differ";
}

}  // namespace
