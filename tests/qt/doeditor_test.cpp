// The Do-file Editor windows: documents and titles, running a document or its
// lines, the save prompts, opening, placement, the key bindings and the
// Preferences sheet restyling every editor.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciprinter.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/window_lists.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/viewer/viewer_window.h"
#include "gui/qt/shell/qt_front.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/data/vartab.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempfiles.h"
#include "tests/unit/support/fault.h"
#include "platform/prefs.h"
#include "tests/qt/viewer_frames.h"
#include "tests/qt/menu_mark_check.h"

namespace {

using sci = QsciScintillaBase;

// The width of the line-number margin (margin 0), as the component has it.
long line_numbers_width(qt_doedit_view* v) { return v->SendScintilla(sci::SCI_GETMARGINWIDTHN, 0UL); }
// The editors open, as the Window menu lists them.
size_t frame_count()
{
    std::vector<std::string> titles;
    g_gui_tools.doedit_titles(&titles);
    return titles.size();
}
// The editor of the document opened last.
qt_doedit_frame* newest_frame() { return qt_doedit_views().empty() ? nullptr : qt_doedit_views().back()->frame(); }

std::deque<int> g_answers;           // the answers the fake message boxes give, in turn
std::vector<std::string> g_asked;    // what they were asked

int fake_task(gui_task* t)
{
    g_asked.push_back(t->content ? t->content : "");
    if (g_answers.empty()) return GUI_ID_CANCEL;
    int a = g_answers.front();
    g_answers.pop_front();
    return a;
}

std::string take_ring()
{
    std::string s;
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += (char)c;
    return s;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The path of a queued `do "path"` line.
std::string queued_path(const std::string& ring, const char* word = "do")
{
    const std::string head = std::string(word) + " \"";
    if (ring.rfind(head, 0) != 0 || ring.size() < head.size() + 2) return "";
    return ring.substr(head.size(), ring.size() - head.size() - 2);  // without "\"\r"
}

class DoEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!out_main_ctx) {
            set_reset_defaults();
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
        char tmpl[] = "/tmp/orvex-doedit-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        setenv("ORVEXTMP", dir_.c_str(), 1);
        pref_reload();
        file_temp_release();
        saved_fe_ = gui_frontend_current();
        fe_ = *saved_fe_;
        fe_.task_dialog = fake_task;
        gui_frontend_install(&fe_);
        g_answers.clear();
        g_asked.clear();
        gui_queue_clear();
        qt_doedit_install();
        doedit_settings* s = gui_doedit_settings();
        s->auto_save = 0;
        s->syntax_colour = 1;
        gui_doedit_load_styles(s, 1);
    }
    void TearDown() override
    {
        // Whatever a test left open goes without questions.
        g_answers.assign(50, GUI_ID_NO);
        qt_doedit_close_all();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gui_frontend_install(saved_fe_);
        gui_queue_clear();
        file_temp_release();
        unsetenv("ORVEXTMP");
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string p = dir_ + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static void set_text(qt_doedit_view* v, const char* text)
    {
        v->SendScintilla(sci::SCI_SETTEXT, 0UL, text);
    }
    static long line_start(qt_doedit_view* v, long line)
    {
        return v->SendScintilla(sci::SCI_POSITIONFROMLINE, line);
    }
    std::string dir_;
    gui_frontend fe_{};
    const gui_frontend* saved_fe_ = nullptr;
};

// Escape from a menu gives the keyboard back; Alt alone leaves it in the editor's bar, its title marked.
TEST_F(DoEditor, EscapeFromAMenuGivesTheKeyboardBackAndAltMarksTheBar)
{
    expect_menu_bar_keyboard(qt_doedit_new_frame());
}

TEST_F(DoEditor, UntitledDocumentsAreNumberedAcrossEditors)
{
    qt_doedit_frame* a = qt_doedit_new_frame();
    ASSERT_EQ(a->views().size(), 1u);
    // The first title gives the number the earlier tests left: "Untitled.do"
    // is 0, "UntitledN.do" is N.
    const std::string first = a->active_view()->title();
    ASSERT_EQ(first.rfind("Untitled", 0), 0u) << first;
    const int n = first == "Untitled.do" ? 0 : std::atoi(first.c_str() + 8);
    EXPECT_EQ(first, doedit_untitled_title(n));
    qt_doedit_view* second = a->new_document();
    EXPECT_EQ(second->title(), doedit_untitled_title(n + 1));
    qt_doedit_frame* b = qt_doedit_new_frame();
    EXPECT_EQ(b->active_view()->title(), doedit_untitled_title(n + 2));
    // Closing documents does not give their numbers back.
    second->child()->close();
    QApplication::processEvents();
    EXPECT_EQ(b->new_document()->title(), doedit_untitled_title(n + 3));
    EXPECT_EQ(b->windowTitle().toStdString(), "Do-file Editor - " + doedit_untitled_title(n + 3));
}

TEST_F(DoEditor, TitleMarkFollowsTheSavedState)
{
    const std::string p = write("mine.do", "display 1\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->title(), "mine.do");
    EXPECT_NE(f->windowTitle().indexOf("mine.do"), -1);
    QTest::keyClicks(v, "x");
    EXPECT_EQ(v->title(), "mine.do*");
    EXPECT_TRUE(f->save_active());
    EXPECT_EQ(v->title(), "mine.do");
    EXPECT_EQ(read_file(p), "xdisplay 1\n");
    v->undo();
    EXPECT_EQ(v->title(), "mine.do*");
}


// The text is UTF-8: a file's "é" shows as one character, an "é" typed goes
// in as its two UTF-8 bytes, and a byte that is no UTF-8 (a line of an
// older 8-bit file) is saved back as it was.
TEST_F(DoEditor, TextIsUtf8AndBytesThatAreNotStayAsTheyWere)
{
    const std::string p = write("accents.do", "display \"caf\xc3\xa9\"\n* caf\xe9 old\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text(0), QString::fromUtf8("display \"caf\xc3\xa9\"\n"));
    // Keys outside ASCII, as a keyboard sends them: the key and its text.
    auto type = [v](Qt::Key k, const char* utf8) {
        QTest::sendKeyEvent(QTest::Click, v, k, QString::fromUtf8(utf8), Qt::NoModifier);
    };
    v->setCursorPosition(0, 13);
    type(Qt::Key_Eacute, "\xc3\xa9");
    QTest::keyClicks(v, "!");
    EXPECT_EQ(v->text(0), QString::fromUtf8("display \"caf\xc3\xa9\xc3\xa9!\"\n"));
    // The caret moved over whole characters: one typed after a left arrow
    // goes before the "!".
    QTest::keyClick(v, Qt::Key_Left);
    type(Qt::Key_Udiaeresis, "\xc3\xbc");
    EXPECT_TRUE(f->save_active());
    EXPECT_EQ(read_file(p), "display \"caf\xc3\xa9\xc3\xa9\xc3\xbc!\"\n* caf\xe9 old\n");
}
// A file name outside ASCII is shown as it is in the frame's title and the
// document's tab.
TEST_F(DoEditor, ANonAsciiFileNameIsShownAsItIs)
{
    const std::string p = write("an\xc3\xa1lisis uno.do", "display 1\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    ASSERT_NE(v, nullptr);
    const QString name = QString::fromUtf8("an\xc3\xa1lisis uno.do");
    EXPECT_EQ(f->windowTitle(), "Do-file Editor - " + name);
    ASSERT_NE(v->child(), nullptr);
    EXPECT_EQ(v->child()->windowTitle(), name);
}

int fake_box(int, const char* text, int)
{
    g_asked.push_back(text ? text : "");
    return 0;
}

// Save on a full disk (none, or part of the new text's room left): Save says
// so naming the file, the old file stays byte for byte, nothing else is left
// in its folder, and the document keeps its modified mark. With room again
// the same Save goes through and keeps the file's mode.
TEST_F(DoEditor, SaveOnAFullDiskKeepsTheOldFileAndTheModifiedMark)
{
    fe_.message_box = fake_box;
    const std::string p = write("mine.do", "display \"the old do-file\"\n");
    ASSERT_EQ(chmod(p.c_str(), 0640), 0);
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    ASSERT_NE(v, nullptr);
    std::string text;
    for (int i = 0; text.size() < 9000; i++) text += "display \"line " + std::to_string(i) + " of the new text\"\n";
    set_text(v, text.c_str());
    for (long long room : {0LL, 4096LL}) {
        SCOPED_TRACE(room);
        g_asked.clear();
        plat_fault_device_room(room);
        EXPECT_FALSE(f->save_active());
        plat_fault_clear();
        EXPECT_EQ(read_file(p), "display \"the old do-file\"\n");
        EXPECT_EQ(v->title(), "mine.do*");
        EXPECT_TRUE(v->is_modified());
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0], "Could not save the file " + p + ".\ninsufficient disk space");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
    }
    EXPECT_TRUE(f->save_active());
    EXPECT_EQ(read_file(p), text);
    EXPECT_EQ(v->title(), "mine.do");
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A do-file whose name holds a line break is never run by a split line.
TEST_F(DoEditor, ADoFileWhoseNameHoldsALineBreakIsRefused)
{
    fe_.message_box = fake_box;
    const std::string p = write("a\nshell touch X\nb.do", "display 1\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    ASSERT_NE(f->open_path(QString::fromStdString(p)), nullptr);
    f->execute(false);
    EXPECT_EQ(take_ring(), "");
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "The file name holds a line break or another control character and cannot be used in a "
                          "command.");
}

TEST_F(DoEditor, CleanDocumentRunsFromItsOwnFile)
{
    const std::string p = write("a b.do", "display 1\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    ASSERT_NE(f->open_path(QString::fromStdString(p)), nullptr);
    f->execute(false);
    EXPECT_EQ(take_ring(), "do \"" + p + "\"\r");
    f->execute(true);
    EXPECT_EQ(take_ring(), "run \"" + p + "\"\r");
}

TEST_F(DoEditor, CleanDocumentWithoutFinalLineEndIsCompletedAndSaved)
{
    const std::string p = write("c.do", "display 1");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    f->execute(false);
    EXPECT_EQ(take_ring(), "do \"" + p + "\"\r");
    EXPECT_EQ(read_file(p), "display 1\n");
    EXPECT_FALSE(v->is_modified());
}

TEST_F(DoEditor, ModifiedDocumentRunsFromATemporaryCopy)
{
    const std::string p = write("m.do", "display 1\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    QTest::keyClicks(v, "*");
    f->execute(false);
    const std::string t = queued_path(take_ring());
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t, p);
    EXPECT_EQ(read_file(t), "*display 1\n");
    struct stat st;
    ASSERT_EQ(stat(t.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(p), "display 1\n");
    EXPECT_TRUE(v->is_modified());
    EXPECT_EQ(v->title(), "m.do*");
    EXPECT_EQ(v->path().toStdString(), p);
    // A second run takes a fresh file.
    f->execute(false);
    const std::string t2 = queued_path(take_ring());
    EXPECT_NE(t2, t);
    file_temp_release();
    EXPECT_NE(stat(t.c_str(), &st), 0);
}

TEST_F(DoEditor, UntitledDocumentRunsAndStaysUntitled)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    const std::string title = v->title();
    set_text(v, "display 2");
    f->execute(false);
    const std::string t = queued_path(take_ring());
    EXPECT_EQ(read_file(t), "display 2\n");
    EXPECT_TRUE(v->path().isEmpty());
    EXPECT_TRUE(v->is_modified());
    EXPECT_EQ(doedit_title_mark(v->title(), false), title);
}

TEST_F(DoEditor, SelectionsRunWholeLines)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "l1\nl2\nl3\nl4\nl5\nl6\n");
    struct row {
        const char* what;
        long from_line, from_col, to_line, to_col;
        bool bottom;
        const char* runs;
    } rows[] = {
        {"start of line 2 to start of line 5", 1, 0, 4, 0, false, "l2\nl3\nl4\n"},
        {"part of one line", 2, 1, 2, 2, false, "l3\n"},
        {"to bottom from the caret in line 3", 2, 1, 2, 1, true, "l3\nl4\nl5\nl6\n"},
    };
    for (const row& r : rows) {
        const long a = line_start(v, r.from_line) + r.from_col, b = line_start(v, r.to_line) + r.to_col;
        v->SendScintilla(sci::SCI_SETSEL, a, b);
        if (r.bottom) f->execute_lines(false, true);
        else f->execute(false);
        const std::string t = queued_path(take_ring());
        EXPECT_EQ(read_file(t), r.runs) << r.what;
        if (r.bottom) {
            EXPECT_EQ(v->SendScintilla(sci::SCI_GETSELECTIONSTART), a) << r.what;
            EXPECT_EQ(v->SendScintilla(sci::SCI_GETSELECTIONEND), b) << r.what;
        }
    }
    // The selection was widened to whole lines, without the last line end.
    v->SendScintilla(sci::SCI_SETSEL, line_start(v, 1), line_start(v, 4));
    f->execute(false);
    take_ring();
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETSELECTIONSTART), line_start(v, 1));
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETSELECTIONEND), line_start(v, 4) - 1);
    EXPECT_TRUE(f->findChild<QMenuBar*>() != nullptr);
}

TEST_F(DoEditor, CaptionsFollowTheSelection)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "display 1\n");
    auto caption = [f](const char* start) {
        for (QAction* a : f->actions())
            if (a->text().startsWith(start)) return a->text().toStdString();
        return std::string();
    };
    f->update_commands();
    EXPECT_EQ(caption("Execute ("), "Execute (do)");
    v->SendScintilla(sci::SCI_SETSEL, 0L, 3L);
    f->update_commands();
    EXPECT_EQ(caption("Execute Sel"), "Execute Selection (do)");
    EXPECT_EQ(caption("Execute Selection Q"), "Execute Selection Quietly (run)");
    // A scripted dialog holding the poll greys the execution commands.
    auto enabled = [f](const char* start) {
        for (QAction* a : f->actions())
            if (a->text().startsWith(start)) return a->isEnabled();
        return false;
    };
    EXPECT_TRUE(enabled("Execute Sel"));
    g_gui_poll.modal_lock = 1;
    f->update_commands();
    EXPECT_FALSE(enabled("Execute Sel"));
    EXPECT_FALSE(enabled("Execute (do) to Bottom"));
    g_gui_poll.modal_lock = 0;
    f->update_commands();
    EXPECT_TRUE(enabled("Execute (do) to Bottom"));
}

TEST_F(DoEditor, EditorPageAppliesToEveryEditor)
{
    qt_doedit_frame* a = qt_doedit_new_frame();
    qt_doedit_frame* b = qt_doedit_new_frame();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QSpinBox*>("tabSize")->setValue(7);
        dlg->findChild<QCheckBox*>("lineNumbers")->setChecked(false);
        dlg->findChild<QCheckBox*>("editDefault")->setChecked(false);
        dlg->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    a->open_preferences();
    EXPECT_EQ(gui_doedit_settings()->tab_width, 7);
    for (qt_doedit_frame* f : {a, b}) {
        EXPECT_EQ(f->active_view()->SendScintilla(sci::SCI_GETTABWIDTH), 7);
        EXPECT_EQ(line_numbers_width(f->active_view()), 0);
    }
    char buf[16];
    EXPECT_STREQ(gui_pref_get((int)sizeof buf, "global", "edit_dofile_default", "", buf), "0");
    gui_doedit_settings()->tab_width = 4;
    gui_doedit_settings()->line_numbers = 1;
}

TEST_F(DoEditor, CtrlDExecutesInsteadOfDuplicating)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    QApplication::setActiveWindow(f);
    v->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClicks(v, "display 3");
    QTest::keyClick(v, Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    // The line is not duplicated; the run gave the text its final line end.
    EXPECT_EQ(v->bytes().toStdString(), "display 3\n");
    EXPECT_EQ(read_file(queued_path(take_ring())), "display 3\n");
    // Ctrl+K does nothing; Ctrl+Shift+D runs to the bottom.
    QTest::keyClick(v, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(v->bytes().toStdString(), "display 3\n");
    QTest::keyClick(v, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(read_file(queued_path(take_ring())), "display 3\n");
}

TEST_F(DoEditor, TypingReachesTheDocumentWhenTheWindowComesBackWithoutAFocusedWidget)
{
    // A box of the editor disables its widgets while it is up; when the
    // window is then activated with none of them focused, the keyboard must
    // go to the document, not to the tabs above it.
    qt_doedit_frame* f = qt_doedit_new_frame();
    f->new_document();
    qt_doedit_view* v = f->active_view();
    QApplication::setActiveWindow(f);
    v->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    v->setEnabled(false);
    v->setEnabled(true);
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QApplication::processEvents();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClicks(keys, "abc");
    EXPECT_EQ(v->bytes().toStdString(), "abc") << "the keyboard is on a " << keys->metaObject()->className()
                                               << (keys == f->views().front() ? " (the other document)" : "");
    EXPECT_TRUE(v->is_modified());
    EXPECT_EQ(f->active_view(), v) << "the other document's tab came forward";
}

TEST_F(DoEditor, CancelOnTheSecondModifiedDocumentKeepsTheWindow)
{
    const std::string p1 = write("one.do", "a\n"), p2 = write("two.do", "b\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v1 = f->open_path(QString::fromStdString(p1));
    qt_doedit_view* v2 = f->open_path(QString::fromStdString(p2));
    QTest::keyClicks(v1, "1");
    QTest::keyClicks(v2, "2");
    // The frame's empty untitled tab gave way to one.do.
    g_answers = {GUI_ID_YES, GUI_ID_CANCEL};
    EXPECT_FALSE(f->close());
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[0], "The file one.do has been modified. Do you want to save changes?");
    EXPECT_EQ(read_file(p1), "1a\n");
    EXPECT_EQ(read_file(p2), "b\n");
    EXPECT_EQ(frame_count(), 1u);
    EXPECT_EQ(f->views().size(), 2u);
    EXPECT_TRUE(v2->is_modified());
    // No for the second one closes the window without saving it.
    g_asked.clear();
    g_answers = {GUI_ID_NO};
    EXPECT_TRUE(f->close());
    QApplication::processEvents();
    EXPECT_EQ(read_file(p2), "b\n");
    EXPECT_TRUE(frame_count() == 0);
}

// The Window menu's Close All Do-file Editors asks about every modified
// document before it closes any editor: Cancel leaves them all open, the
// unmodified ones too; No closes them all.
TEST_F(DoEditor, CloseAllAsksFirstAndCancelKeepsEveryEditorOpen)
{
    const std::string p = write("a1.do", "display 1\n");
    qt_doedit_frame* clean = qt_doedit_new_frame();
    ASSERT_NE(clean->open_path(QString::fromStdString(p)), nullptr);
    qt_doedit_frame* edited = qt_doedit_new_frame();
    QTest::keyClicks(edited->active_view(), "display 2");
    QApplication::processEvents();
    ASSERT_EQ(frame_count(), 2u);
    g_answers = {GUI_ID_CANCEL};
    wlist_command(WLIST_DOEDIT, WLIST_CLOSE_DOEDITS);
    QApplication::processEvents();
    EXPECT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(frame_count(), 2u);
    EXPECT_EQ(clean->views().size(), 1u);
    EXPECT_TRUE(edited->active_view()->is_modified());
    g_asked.clear();
    g_answers = {GUI_ID_NO};
    wlist_command(WLIST_DOEDIT, WLIST_CLOSE_DOEDITS);
    QApplication::processEvents();
    EXPECT_EQ(g_asked.size(), 1u);
    EXPECT_TRUE(frame_count() == 0);
}

TEST_F(DoEditor, SaveAsAddsTheFilterExtensionAndAsksBeforeReplacing)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "display 4");
    // Each dialog shown takes the next name (typed with the Vima filter
    // chosen), or is cancelled for an empty one.
    std::deque<std::string> names;
    int dialogs = 0;
    std::function<void()> fill = [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dialogs++;
        const std::string name = names.front();
        names.pop_front();
        if (!names.empty()) QTimer::singleShot(0, fill);
        if (name.empty()) {
            dlg->reject();
            return;
        }
        dlg->selectNameFilter(doedit_save_filter_text(6));
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(name));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    names = {"test"};
    QTimer::singleShot(0, fill);
    EXPECT_TRUE(f->save_as_active());
    EXPECT_EQ(read_file(dir_ + "/test.vima"), "display 4\n");
    EXPECT_EQ(v->title(), "test.vima");
    // Again: the file exists, No shows the dialog again, and Cancel there saves nothing.
    dialogs = 0;
    names = {"test", ""};
    g_answers = {GUI_ID_NO};
    QTimer::singleShot(0, fill);
    EXPECT_FALSE(f->save_as_active());
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "The file " + dir_ + "/test.vima already exists. Do you want to replace it?");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(DoEditor, InsertFilePutsLinesAtTheCaret)
{
    const std::string a = write("a.txt", "one\r\ntwo\n"), b = write("b.txt", "three"), e = write("e.txt", "");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "[]");
    v->SendScintilla(sci::SCI_GOTOPOS, 1L);
    // The second file lands before the first; an empty file stops the rest.
    EXPECT_EQ(f->insert_files({QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(e),
                               QString::fromStdString(a)}),
              2);
    EXPECT_EQ(v->bytes().toStdString(), "[three\none\ntwo\n]");
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETCURRENTPOS), 1);
}

TEST_F(DoEditor, ReadOnlyTextAsksBeforeItChanges)
{
    const std::string p = write("ro.do", "x\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    // As a file the user may not write is loaded.
    v->SendScintilla(sci::SCI_SETREADONLY, 1L);
    g_answers = {GUI_ID_NO};
    QTest::keyClicks(v, "a");
    EXPECT_EQ(v->bytes().toStdString(), "x\n");
    ASSERT_EQ(g_asked.size(), 1u);
    g_answers = {GUI_ID_YES};
    QTest::keyClicks(v, "a");
    QTest::keyClicks(v, "b");
    EXPECT_EQ(v->bytes().toStdString(), "abx\n");
}

TEST_F(DoEditor, AFileOpenElsewhereIsBroughtForward)
{
    const std::string p = write("open.do", "x\n");
    qt_doedit_frame* a = qt_doedit_new_frame();
    qt_doedit_view* v = a->open_path(QString::fromStdString(p));
    qt_doedit_frame* b = qt_doedit_new_frame();
    const size_t views = qt_doedit_views().size();
    // The same file by another name of its path.
    EXPECT_EQ(b->open_path(QString::fromStdString(dir_ + "/./open.do")), v);
    EXPECT_EQ(qt_doedit_views().size(), views);
}

TEST_F(DoEditor, DroppedFilesOpenAsTextAndAnOpenOneIsNotOpenedTwice)
{
    const std::string a = write("dropped.do", "display 1\n");
    const std::string b = write("notes.txt", "any text\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b)),
                  QUrl("http://example.invalid/remote.do"), QUrl::fromLocalFile(QString::fromStdString(a))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &drop);
    // The two files in the order dropped (the first in place of the empty
    // untitled document); the remote address opens nothing.
    const std::vector<qt_doedit_view*> views = f->views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->title(), "dropped.do");
    EXPECT_EQ(views[1]->title(), "notes.txt");
    EXPECT_EQ(QString(views[1]->bytes()).toStdString(), "any text\n");
    // The file dropped again was brought forward, not opened twice.
    EXPECT_EQ(f->active_view(), views[0]);
    // Text that is not a list of files is refused.
    QMimeData words;
    words.setText("display 2");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(f, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(DoEditor, SecondWindowCascades)
{
    gui_window_placement& p = gui_doedit_settings()->placement;
    p.left = 10, p.top = 10, p.right = 410, p.bottom = 310;
    qt_doedit_frame* a = qt_doedit_new_frame();
    qt_doedit_frame* b = qt_doedit_new_frame();
    EXPECT_EQ(b->geometry().topLeft() - a->geometry().topLeft(), QPoint(20, 20));
    EXPECT_EQ(b->geometry().size(), a->geometry().size());
}

TEST_F(DoEditor, LineNumbersWidenAtTheTenthLine)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "1\n2\n3\n4\n5\n6\n7\n8\n9");
    const long nine = v->SendScintilla(sci::SCI_TEXTWIDTH, 33, "9");
    EXPECT_EQ(line_numbers_width(v), nine + 4);
    v->SendScintilla(sci::SCI_APPENDTEXT, 2UL, "\n0");
    EXPECT_EQ(line_numbers_width(v), 2 * nine + 4);
}

TEST_F(DoEditor, ColoursAndFoldLevelsReachTheComponent)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "if x {\n  regress y\n}\n");
    v->SendScintilla(sci::SCI_COLOURISE, 0L, -1L);
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETSTYLEAT, line_start(v, 1) + 2), 9);  // regress
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETSTYLEAT, 5L), 12);                  // {
    EXPECT_TRUE(v->SendScintilla(sci::SCI_GETFOLDLEVEL, 0L) & 0x2000);
    EXPECT_EQ(v->SendScintilla(sci::SCI_GETFOLDLEVEL, 1L) & 0xFFF, 0x401);
    // Keywords navy, text black on white by default.
    EXPECT_EQ(v->SendScintilla(sci::SCI_STYLEGETFORE, 9L), 0x800000);
    EXPECT_EQ(v->SendScintilla(sci::SCI_STYLEGETBACK, 13L), 0xFFFFFF);
}

TEST_F(DoEditor, CommentsBoldItalicRestylesEveryEditor)
{
    qt_doedit_frame* a = qt_doedit_new_frame();
    qt_doedit_frame* b = qt_doedit_new_frame();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* list = dlg->findChild<QListWidget*>("attributes");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 8);
        auto found = list->findItems("Comments", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        dlg->findChild<QCheckBox*>("bold")->setChecked(true);
        dlg->findChild<QCheckBox*>("italic")->setChecked(true);
        dlg->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    a->open_preferences();
    for (qt_doedit_frame* f : {a, b}) {
        qt_doedit_view* v = f->active_view();
        for (long st = 1; st <= 7; st++) {
            EXPECT_EQ(v->SendScintilla(sci::SCI_STYLEGETBOLD, st), 1) << st;
            EXPECT_EQ(v->SendScintilla(sci::SCI_STYLEGETITALIC, st), 1) << st;
        }
        EXPECT_EQ(v->SendScintilla(sci::SCI_STYLEGETBOLD, 9L), 0);
    }
}

// The sheet's Apply waits for a change on a page and is spent once pressed;
// the Syntax Color page's "&Attributes:" is the mnemonic of its list.
TEST_F(DoEditor, PreferencesApplyWaitsForAChangeAndAttributesLabelsTheList)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QPushButton* apply = dlg->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Apply);
        EXPECT_FALSE(apply->isEnabled()) << "Apply before any change";
        dlg->findChild<QCheckBox*>("margin")->click();
        EXPECT_TRUE(apply->isEnabled()) << "Apply after a check box changed";
        apply->click();
        EXPECT_FALSE(apply->isEnabled()) << "Apply after it was pressed";
        dlg->findChild<QCheckBox*>("italic")->click();
        EXPECT_TRUE(apply->isEnabled()) << "Apply after a colour page change";
        auto* list = dlg->findChild<QListWidget*>("attributes");
        QLabel* attributes = nullptr;
        for (QLabel* l : dlg->findChildren<QLabel*>())
            if (l->text() == "&Attributes:") attributes = l;
        ASSERT_NE(attributes, nullptr);
        EXPECT_EQ(attributes->buddy(), list);
        dlg->reject();
    });
    f->open_preferences();
    EXPECT_EQ(gui_doedit_settings()->margin, 0);
    gui_doedit_settings()->margin = 1;
}

TEST_F(DoEditor, FactoryColoursStayAfterCancel)
{
    doedit_settings* s = gui_doedit_settings();
    s->styles[0]->fore = 0x123456;  // Keywords
    qt_doedit_frame* f = qt_doedit_new_frame();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QPushButton*>("colourDefaults")->click();
        dlg->reject();
    });
    f->open_preferences();
    EXPECT_EQ(s->styles[0]->fore, 0x800000u);
    EXPECT_EQ(f->active_view()->SendScintilla(sci::SCI_STYLEGETFORE, 9L), 0x800000);
}

// `exit` typed at the prompt asks about each modified document: Cancel keeps
// the program (code 1) and the document; No lets the exit go on.
TEST_F(DoEditor, ExitAsksAboutModifiedDocumentsAndCancelStays)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    f->active_view()->setText("display 1\n");
    ASSERT_TRUE(f->active_view()->is_modified());
    const int changed = ds_change_counter;
    ds_change_counter = 0;
    g_answers = {GUI_ID_CANCEL};
    EXPECT_EQ(kern_exec_text("exit"), 1);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find("has been modified. Do you want to save changes?"), std::string::npos);
    EXPECT_FALSE(g_busy.exit_requested);
    QApplication::processEvents();
    EXPECT_EQ(frame_count(), 1u);
    g_answers = {GUI_ID_NO};
    EXPECT_EQ(kern_exec_text("exit"), 0);
    QApplication::processEvents();
    EXPECT_TRUE(frame_count() == 0);
    g_busy.exit_requested = 0;
    ds_change_counter = changed;
}

TEST_F(DoEditor, ReviewCommandsGoToANewEditor)
{
    ASSERT_NE(g_gui_tools.doedit_send, nullptr);
    const size_t frames = frame_count();
    g_gui_tools.doedit_send({"sysuse auto", "describe"});
    ASSERT_EQ(frame_count(), frames + 1);
    qt_doedit_frame* f = newest_frame();
    EXPECT_EQ(f->views().size(), 2u);
    EXPECT_EQ(f->active_view()->bytes().toStdString(), "sysuse auto\r\ndescribe\r\n");
}

TEST_F(DoEditor, DoeditCommandOpensAWindowWithTheFile)
{
    const std::string p = write("mine.do", "display 5\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    fe_.doedit_open = g_qt_frontend.doedit_open;
    ASSERT_NE(fe_.doedit_open, nullptr);
    const size_t frames = frame_count();
    EXPECT_EQ(kern_exec_text("doedit mine"), 0);
    ASSERT_EQ(frame_count(), frames + 1);
    qt_doedit_frame* f = newest_frame();
    EXPECT_EQ(f->active_view()->path().toStdString(), p);
    EXPECT_NE(f->windowTitle().indexOf("mine.do"), -1);
    // The file takes the place of the frame's empty untitled document.
    QApplication::processEvents();
    ASSERT_EQ(f->views().size(), 1u);
    EXPECT_EQ(f->views()[0], f->active_view());
    // A second file opened there joins it.
    write("other.do", "display 6\n");
    ASSERT_NE(f->open_path(QString::fromStdString(dir_ + "/other.do")), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(f->views().size(), 2u);
    // doedit of a file already open brings its window and its tab forward,
    // with no new window.
    qt_doedit_frame* later = qt_doedit_new_frame();
    ASSERT_EQ(frame_count(), frames + 2);
    EXPECT_EQ(kern_exec_text("doedit mine"), 0);
    EXPECT_EQ(frame_count(), frames + 2);
    EXPECT_EQ(f->active_view()->path().toStdString(), p);
    EXPECT_EQ(QApplication::activeWindow(), f);
    later->close();
    QApplication::processEvents();
    EXPECT_EQ(kern_exec_text("doedit http://host/a.do"), 632);
    EXPECT_EQ(frame_count(), frames + 1);
    // Closing all editors through the shell's hook.
    EXPECT_TRUE(gui_doedit_close_all());
    QApplication::processEvents();
    EXPECT_TRUE(frame_count() == 0);
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace

// ---- Find and Replace, printing, Show File in Viewer ----

namespace {

// The start of the selection, or -1 without one.
long selected_at(qt_doedit_view* v)
{
    if (!v->hasSelectedText()) return -1;
    return v->SendScintilla(sci::SCI_GETSELECTIONSTART);
}

// The number of pages of a PDF file (its page objects).
int pdf_pages(const std::string& pdf)
{
    int n = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) n++;
    return n;
}

}  // namespace

TEST_F(DoEditor, FindNextWrapsAndHonoursCaseWordAndDirection)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "Regress a\nregress b\nREGRESS c\nregression d\n");
    const long l1 = line_start(v, 1), l2 = line_start(v, 2), l3 = line_start(v, 3);
    v->SendScintilla(sci::SCI_GOTOPOS, 0L);
    qt_doedit_find_dialog* d = f->open_find(false);
    d->what_edit->setText("regress");
    // Without Match Case every spelling is found, and the search wraps.
    const long expected[] = {0, l1, l2, l3, 0};
    for (long at : expected) {
        QTest::mouseClick(d->next_button, Qt::LeftButton);
        EXPECT_EQ(selected_at(v), at);
    }
    // Whole words only: "regression" is passed over.
    d->word_box->setChecked(true);
    v->SendScintilla(sci::SCI_GOTOPOS, l2 + 1);
    d->find_next();
    EXPECT_EQ(selected_at(v), 0);
    // Without wrap the last match stays selected and the search says so.
    d->word_box->setChecked(false);
    d->wrap_box->setChecked(false);
    v->SendScintilla(sci::SCI_SETSEL, l3, l3 + 7);
    d->find_next();
    EXPECT_EQ(selected_at(v), l3);
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "Cannot find \"regress\".");
    // Match Case finds the lowercase words only; Up goes backwards.
    d->wrap_box->setChecked(true);
    d->case_box->setChecked(true);
    v->SendScintilla(sci::SCI_GOTOPOS, 0L);
    d->find_next();
    EXPECT_EQ(selected_at(v), l1);
    d->find_next();
    EXPECT_EQ(selected_at(v), l3);
    d->up_button->setChecked(true);
    d->find_next();
    EXPECT_EQ(selected_at(v), l1);
    // F3 repeats the last search (upwards, wrapping past the top).
    d->close();
    QApplication::processEvents();
    QApplication::setActiveWindow(f);
    v->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([f] { return QApplication::activeWindow() == f; }));
    QTest::keyClick(v, Qt::Key_F3);
    EXPECT_EQ(selected_at(v), l3);
    // Ctrl+F opens the dialog with the selected word to find.
    v->SendScintilla(sci::SCI_SETSEL, l2 + 8, l2 + 9);
    QTest::keyClick(v, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(f->find_window(), d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->replace_mode());
    EXPECT_EQ(d->what_edit->text().toStdString(), "c");
}

// Ctrl+G opens the view's Go To Line dialog beside the text, not over it as a
// modal box: its label counts the lines, its box holds the caret's line, all
// selected, and Enter is "&Go To", which goes to the line (a number past the
// end goes to the last) and closes; closed by Cancel it opens again where
// the user left it.
TEST_F(DoEditor, GoToLineIsTheViewsModelessDialogAndOpensWhereItWasLeft)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "a\nb\nc\nd\ne");
    v->SendScintilla(sci::SCI_GOTOPOS, line_start(v, 1));
    QApplication::setActiveWindow(f);
    v->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([f] { return QApplication::activeWindow() == f; }));
    // A modal box would hold the key press until it closes: the timer closes
    // it and tells.
    bool modal = false;
    QTimer::singleShot(0, [&modal] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            modal = true;
            m->close();
        }
    });
    auto open_goto = [&] {
        QApplication::setActiveWindow(f);
        v->setFocus();
        QTest::keyClick(v, Qt::Key_G, Qt::ControlModifier);
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Go To Line") return qobject_cast<QDialog*>(w);
        return static_cast<QDialog*>(nullptr);
    };
    QPointer<QDialog> d = open_goto();
    EXPECT_FALSE(modal) << "Go To Line opened as a modal box";
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isModal());
    auto* label = d->findChild<QLabel*>();
    auto* box = d->findChild<QLineEdit*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(label->text().toStdString(), "&Line number (1 - 5):");
    EXPECT_EQ(label->buddy(), box);
    EXPECT_EQ(box->text().toStdString(), "2");
    EXPECT_EQ(box->selectedText().toStdString(), "2");
    QPushButton* go = nullptr;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "&Go To") go = b;
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->isDefault());
    QTest::keyClicks(box, "99");
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(v->SendScintilla(sci::SCI_LINEFROMPOSITION, v->SendScintilla(sci::SCI_GETCURRENTPOS)), 4);
    EXPECT_TRUE(!d || !d->isVisible());
    // Moved, then cancelled: the next opening puts it where it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = open_goto();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>()->text().toStdString(), "5");
    const QPoint moved = d->pos() + QPoint(37, 23);
    d->move(moved);
    QTest::keyClick(d->findChild<QLineEdit*>(), Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = open_goto();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pos(), moved);
    d->close();
}

TEST_F(DoEditor, ReplaceAndReplaceAllCountTheirChanges)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    set_text(v, "a cat, a Cat, concat\n");
    qt_doedit_find_dialog* d = f->open_find(true);
    EXPECT_TRUE(d->replace_mode());
    EXPECT_TRUE(d->with_edit->isVisible());
    // An empty text to find cannot be searched for.
    EXPECT_FALSE(d->all_button->isEnabled());
    d->what_edit->setText("cat");
    d->with_edit->setText("dog");
    d->word_box->setChecked(true);
    QTest::mouseClick(d->all_button, Qt::LeftButton);
    EXPECT_EQ(v->bytes().toStdString(), "a dog, a dog, concat\n");
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "2 occurrences replaced.");
    // One undo takes back the whole Replace All.
    v->undo();
    EXPECT_EQ(v->bytes().toStdString(), "a cat, a Cat, concat\n");
    // A replacement holding the text it replaces is not searched again.
    set_text(v, "aXa\n");
    d->word_box->setChecked(false);
    d->what_edit->setText("a");
    d->with_edit->setText("aa");
    EXPECT_EQ(v->replace_all(d->options()), 2);
    EXPECT_EQ(v->bytes().toStdString(), "aaXaa\n");
    // Replace first selects a match, then replaces it and moves to the next.
    set_text(v, "x1 x2 X3\n");
    v->SendScintilla(sci::SCI_GOTOPOS, 0L);
    d->what_edit->setText("x");
    d->with_edit->setText("y");
    d->case_box->setChecked(true);
    d->replace();
    EXPECT_EQ(v->bytes().toStdString(), "x1 x2 X3\n");
    EXPECT_EQ(selected_at(v), 0);
    d->replace();
    EXPECT_EQ(v->bytes().toStdString(), "y1 x2 X3\n");
    EXPECT_EQ(selected_at(v), 3);
    d->replace();
    EXPECT_EQ(v->bytes().toStdString(), "y1 y2 X3\n");
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "Cannot find \"x\".");
    // Closing the frame closes the dialog with it.
    QPointer<qt_doedit_find_dialog> gone = d;
    g_answers = {GUI_ID_NO};
    EXPECT_TRUE(f->close());
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(DoEditor, PrintingALongDocumentWritesAPdfOfSeveralPages)
{
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    auto print = [&](const char* name, bool selection) {
        QsciPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(dir_ + "/" + name));
        EXPECT_TRUE(v->print_to(&p, selection)) << name;
        return read_file(dir_ + "/" + name);
    };
    std::string text;
    for (int k = 1; k <= 300; k++) text += "display " + std::to_string(k) + "\n";
    set_text(v, text.c_str());
    const std::string pdf = print("long.pdf", false);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const int pages = pdf_pages(pdf);
    EXPECT_GT(pages, 2);
    // Twice the lines take about twice the pages.
    set_text(v, (text + text).c_str());
    const int twice = pdf_pages(print("twice.pdf", false));
    EXPECT_GE(twice, 2 * pages - 1);
    EXPECT_LE(twice, 2 * pages);
    // A selection of a few lines prints those lines on one page.
    v->SendScintilla(sci::SCI_SETSEL, line_start(v, 400), line_start(v, 410));
    EXPECT_EQ(pdf_pages(print("selection.pdf", true)), 1);
    // The Print items are greyed for an empty document.
    set_text(v, "");
    bool found = false;
    for (QAction* a : f->findChildren<QAction*>())
        if (a->text() == "&Print...") {
            found = true;
            EXPECT_FALSE(a->isEnabled());
        }
    EXPECT_TRUE(found);
}

// The text pdftotext reads from a PDF file.
std::string pdf_words(const std::string& file)
{
    std::string out;
    if (FILE* p = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(DoEditor, ASelectionPrintsTheLinesItTouchesAndNoOthers)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    qt_doedit_view* v = qt_doedit_new_frame()->active_view();
    set_text(v, "display 1\ndisplay 2\ndisplay 3\ndisplay 4\n");
    const long end2 = v->SendScintilla(sci::SCI_GETLINEENDPOSITION, 1);
    struct row {
        const char* what;
        long from, to;          // the selection
        const char* lines;      // the numbers of the lines printed
    } rows[] = {
        {"the second line without its line end", line_start(v, 1), end2, "2"},
        {"part of the second line", line_start(v, 1) + 2, line_start(v, 1) + 5, "2"},
        {"lines 2 and 3 up to the start of line 4", line_start(v, 1), line_start(v, 3), "23"},
        {"the last line", line_start(v, 3), line_start(v, 3) + 4, "4"},
        {"the first line", 0, 3, "1"},
    };
    int k = 0;
    for (const row& r : rows) {
        v->SendScintilla(sci::SCI_SETSEL, r.from, r.to);
        QsciPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        const std::string file = dir_ + "/sel" + std::to_string(k++) + ".pdf";
        p.setOutputFileName(QString::fromStdString(file));
        ASSERT_TRUE(v->print_to(&p, true)) << r.what;
        std::string got;
        const std::string text = pdf_words(file);
        for (char c = '1'; c <= '4'; c++)
            if (text.find(std::string("display ") + c) != std::string::npos) got += c;
        EXPECT_EQ(got, r.lines) << r.what << ": " << text;
    }
}

TEST_F(DoEditor, ShowFileInViewerSavesAndViewsTheFile)
{
    qt_viewer_create();
    const std::string p = write("shown.do", "display 5\n");
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->open_path(QString::fromStdString(p));
    ASSERT_NE(v, nullptr);
    // The unsaved change is saved before the file is shown.
    QTest::keyClicks(v, "* ");
    f->show_in_viewer();
    QApplication::processEvents();
    EXPECT_EQ(read_file(p), "* display 5\n");
    EXPECT_FALSE(v->is_modified());
    ASSERT_FALSE(viewer_frames().isEmpty());
    qt_viewer_view* shown = viewer_frames().first()->current_view();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->doc_title().toStdString(), "view \"" + p + "\"");
    // An untitled document whose Save As is cancelled is not shown.
    qt_close_all_viewers();
    QApplication::processEvents();
    f->new_document();
    set_text(f->active_view(), "display 6\n");
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    f->show_in_viewer();
    QApplication::processEvents();
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "File must be saved before viewing in viewer!");
    EXPECT_TRUE(viewer_frames().isEmpty());
    EXPECT_TRUE(f->active_view()->path().isEmpty());
}

TEST_F(DoEditor, TextInterfaceForAccessibilityOnlyWhileOneListens)
{
    // The component's text interface costs every key a count of the whole
    // text: the view has it only while an assistive technology listens.
    qt_doedit_frame* f = qt_doedit_new_frame();
    qt_doedit_view* v = f->active_view();
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* quiet = QAccessible::queryAccessibleInterface(v);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->textInterface(), nullptr);
    EXPECT_EQ(quiet->role(), QAccessible::EditableText);
    QAccessible::setActive(true);
    QAccessibleInterface* full = QAccessible::queryAccessibleInterface(v);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(full->textInterface(), nullptr);
    set_text(v, "display 7\n");
    EXPECT_EQ(full->textInterface()->characterCount(), 10);
    QAccessible::setActive(false);
}

// A path diagram in the Recent menu (the SEM Builder puts the diagrams it
// opens there) opens in the SEM Builder through `sembuilder`, not as text;
// a do-file there opens in the editor.
TEST_F(DoEditor, ARecentDiagramOpensInTheSemBuilder)
{
    const std::string diagram = write("model.qvsem", "<not text for the editor>");
    const std::string dofile = write("a.do", "display 1\n");
    const std::vector<std::string> saved = g_doedit_recent.files;
    g_doedit_recent.files = {diagram, dofile};
    qt_doedit_frame* f = qt_doedit_new_frame();
    QMenu* recent = nullptr;
    for (QMenu* m : f->findChildren<QMenu*>())
        if (m->title() == "Recent") recent = m;
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    const int before = (int)f->views().size();
    recent->actions()[0]->trigger();
    EXPECT_EQ(take_ring(), "sembuilder \"" + diagram + "\"\r");
    EXPECT_EQ((int)f->views().size(), before);
    EXPECT_EQ(g_doedit_recent.files.front(), diagram);
    emit recent->aboutToShow();
    recent->actions()[1]->trigger();
    EXPECT_EQ(take_ring(), "");
    // The do-file takes the place of the blank document the frame started with.
    ASSERT_EQ((int)f->views().size(), before);
    EXPECT_EQ(QFileInfo(f->views()[0]->path()).fileName(), "a.do");
    g_doedit_recent.files = saved;
}

#include "tests/qt/cust_sheet_check.h"

namespace {

// Customize from the bar's context menu: Cancel changes nothing; OK puts
// Tools > Execute Quietly (run) first on the bar with large icons, and the
// next editor window starts with that bar.
TEST_F(DoEditor, CustomizeArrangesTheBarAndTheNextWindowHasIt)
{
    cust_check::forget("DoEditor");
    qt_doedit_frame* a = qt_doedit_new_frame();
    const int run_id = cust_check::menu_id(a, "Execute Quietly (run)");
    ASSERT_GT(run_id, 0);
    cust_check::check_frame(a->findChild<QToolBar*>("Standard"), "DoEditor", "Tools", "Execute Quietly (run)", run_id);
    qt_doedit_frame* b = qt_doedit_new_frame();
    QToolBar* bar = b->findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(bar->actions().first()->data().toInt(), run_id);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    cust_check::forget("DoEditor");
}

}  // namespace

namespace {

// A built-in menu and a new menu filled with a command: both become
// drop-down buttons at the end of the bar (the built-in one showing the
// frame's Edit menu as it is), Delete takes the first button off, and the
// next window has the same bar.
TEST_F(DoEditor, CustomizeAddsABuiltInMenuAndANewMenuAsDropDowns)
{
    cust_check::forget("DoEditor");
    qt_doedit_frame* a = qt_doedit_new_frame();
    QToolBar* bar = a->findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    const int run_id = cust_check::menu_id(a, "Execute Quietly (run)");
    ASSERT_GT(run_id, 0);
    bool dragged = false;
    std::string rows;
    ASSERT_TRUE(cust_check::run_sheet(bar, [&](QDialog* dlg) {
        auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
        dragged = cust_check::drag_entry(dlg, "Built-in Menus", "Edit", 99) &&
                  cust_check::drag_entry(dlg, "New Menu", "New Menu", 99) &&
                  cust_check::drag_entry(dlg, "Tools", "Execute Quietly (run)", 2, true);
        for (int i = 0; i < list->topLevelItemCount(); i++)
            rows += list->topLevelItem(i)->text(0).toStdString() + "(" +
                    std::to_string(list->topLevelItem(i)->childCount()) + ")|";
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Delete);
        dlg->accept();
    }));
    EXPECT_TRUE(dragged);
    EXPECT_EQ(rows, "Execute (do)(0)|Edit(0)|New Menu(1)|");
    auto check_bar = [&](QToolBar* b) {
        ASSERT_EQ(b->actions().size(), 2);
        QAction* edit = b->actions()[0];
        QAction* mine = b->actions()[1];
        EXPECT_EQ(edit->text(), "Edit");
        EXPECT_EQ(mine->text(), "New Menu");
        ASSERT_NE(edit->menu(), nullptr);
        ASSERT_NE(mine->menu(), nullptr);
        emit edit->menu()->aboutToShow();
        QMenu* live = nullptr;
        for (QAction* top : b->window()->findChild<QMenuBar*>()->actions())
            if (top->text() == "&Edit") live = top->menu();
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(edit->menu()->actions(), live->actions());
        ASSERT_EQ(mine->menu()->actions().size(), 1);
        EXPECT_EQ(mine->menu()->actions()[0]->data().toInt(), run_id);
        EXPECT_EQ(mine->menu()->actions()[0]->text(), "Execute Quietly (run)");
    };
    check_bar(bar);
    char kept[256];
    gui_pref_get(sizeof kept, "DoEditor", "CommandBar Standard", "", kept);
    EXPECT_EQ(std::string(kept), "m:Edit,n:New%20Menu:" + std::to_string(run_id));
    qt_doedit_frame* b = qt_doedit_new_frame();
    check_bar(b->findChild<QToolBar*>("Standard"));
    cust_check::forget("DoEditor");
}

}  // namespace
