// Files dropped on the main frame, the File and Log menus' dialogs, and the
// main window's close with changed data.
#include <unistd.h>

#include <functional>

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "gui/models/menus/menu_dispatch.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "kernel/base/busy.h"
#include "gui/models/menus/tool_windows.h"
#include "kernel/base/frontend/bridge.h"
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")
#include "kernel/data/vartab.h"
#include "menus_fixture.h"
#include "tests/unit/support/fault.h"
#include "queued_lines.h"

namespace {

// Finds an open dialog by its object name. A widget of that name that exists but is hidden is
// passed over, and nullptr means none is showing. The tests call it from timers that fire while a
// modal dialog runs, because before the menu command there is no dialog to find.
QWidget* visible_top(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// Text of the latest message box. Each box overwrites it, so a test that shows several copies the
// text out between them.
std::string g_box;
// Replaces the front end's task dialog: it records the text and answers OK at once, so no box
// waits for a user.
int fake_box(gui_task* t)
{
    g_box = t->content;
    return GUI_ID_OK;
}

// Simulates a file drop by sending the two events straight to the target. sendEvent returns only
// after the event is handled, so the mime data can live on the stack.
void drop(QWidget* target, const QStringList& files, Qt::KeyboardModifiers mods)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    // The enter event goes first, with the same data and modifiers, as in a real drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &enter);
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &e);
}

}  // namespace

// The modifiers choose the command. Without any, a do-file is opened with doedit; with Shift an
// .ado file is run with do, while a .log file still gets doedit; Shift and Ctrl together give run.
TEST_F(MenusFixture, ThreeDroppedDoFilesQueueThreeDoeditLines)
{
    drop(frame_, {"/w/a.do", "/w/b.do", "/w/c.do"}, Qt::NoModifier);
    // Taking the ring also empties it: the next expectation holds only the second drop's lines.
    EXPECT_EQ(menus_take_ring(), "doedit \"/w/a.do\"\rdoedit \"/w/b.do\"\rdoedit \"/w/c.do\"\r");
    drop(frame_, {"/w/x.ado", "/w/y.log"}, Qt::ShiftModifier);
    EXPECT_EQ(menus_take_ring(), "do \"/w/x.ado\"\rdoedit \"/w/y.log\"\r");
    drop(frame_, {"/w/x.ado"}, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(menus_take_ring(), "run \"/w/x.ado\"\r");
}

TEST_F(MenusFixture, SaveAsQueuesSaveWithReplaceForAnExistingFile)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The bare names typed below resolve against the test's directory, while the queued command
    // carries the full path. The old directory is put back at the end, since it belongs to the
    // whole process.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    write("old.dta", "x");
    kern_exec_text("set obs 1");
    kern_exec_text("generate v = 1");
    // Must be called before the menu command. The command blocks in the modal file dialog, and the
    // timer armed here fires inside that dialog's event loop to fill in the name and accept it.
    auto fill = [](const char* name) {
        QTimer::singleShot(0, [name] {
            auto* dlg = qobject_cast<QFileDialog*>(visible_top("OrvexFileDialog"));
            ASSERT_NE(dlg, nullptr);
            auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            // Armed before Return is pressed, because the key press may not come back until the
            // overwrite question is answered. For new.dta there is no question, the cast gives
            // null and nothing is clicked.
            QTimer::singleShot(0, [] {
                // The overwrite question of an existing file.
                if (auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    q->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    fill("new.dta");
    mdsp_command(MID_SAVE_AS);
    EXPECT_EQ(menus_take_ring(), "save \"" + dir_ + "/new.dta\"\r");
    fill("old.dta");
    mdsp_command(MID_SAVE_AS);
    // The only difference from the first save is that old.dta exists, which adds the replace
    // option.
    EXPECT_EQ(menus_take_ring(), "save \"" + dir_ + "/old.dta\", replace\r");
    kern_exec_text("clear");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(MenusFixture, LogCloseWithoutALogSaysSoAndQueuesNothing)
{
    gui_frontend fe{};
    fe.task_dialog = fake_box;
    gui_frontend_install(&fe);
    g_box.clear();
    mdsp_command(MID_LOG_CLOSE);
    gui_frontend_install(nullptr);
    EXPECT_EQ(g_box, "There is no log to close");
    EXPECT_EQ(menus_take_ring(), "");
}

TEST_F(MenusFixture, ClosingWithChangedDataOffersSaveDontSaveAndCancel)
{
    // The counter alone makes the data count as changed; no dataset is needed. It is restored
    // right after the close so that later tests don't meet the question.
    int saved = ds_change_counter;
    ds_change_counter = 1;
    QStringList buttons;
    // Capturing by reference works because close() does not return until the box is answered.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(visible_top("ExitSaveDialog"));
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Cancel") b->click();
    });
    frame_->close();
    ds_change_counter = saved;
    // The order of the buttons depends on the platform's dialog layout, so the texts are compared
    // sorted; "&" sorts before "C".
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Don't Save", "&Save", "Cancel"}));
    EXPECT_TRUE(frame_->isVisible()) << "Cancel keeps the program running";
    EXPECT_EQ(menus_take_ring(), "");
}

// Close with changed data and Save: the save dialog's Cancel, a refused
// overwrite and a save that fails on a full disk each keep the program and
// its data, without asking again; a save that goes through is followed by an
// exit that may end the program.
TEST_F(MenusFixture, ClosingWithSaveKeepsTheDataWhenTheSaveDoesNotHappen)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    gui_frontend fe{};
    // Static, because only a lambda without captures converts to the plain function pointer of
    // task_dialog. The answer can then still be changed between the closes.
    static int overwrite_answer;
    static int boxes;
    fe.task_dialog = [](gui_task* t) {
        g_box = t->content;
        boxes++;
        return overwrite_answer;
    };
    gui_frontend_install(&fe);
    int questions = 0;
    // Answers "Save changes to data before exiting?" with Save, and the Save
    // As dialog (when it comes) with Cancel.
    std::function<void()> answer_save = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(visible_top("ExitSaveDialog"))) {
            questions++;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "&Save") {
                    // Armed before the click, which may open the Save As dialog and block in it.
                    // When a current file makes that dialog unnecessary, the timer finds nothing
                    // and does nothing.
                    QTimer::singleShot(0, [] {
                        if (auto* dlg = qobject_cast<QFileDialog*>(visible_top("OrvexFileDialog"))) dlg->reject();
                    });
                    b->click();
                }
        }
    };
    // One attempt to close, answered with Save. The count starts from zero each time, so a test of
    // 1 means that this close asked exactly once.
    auto close_saving = [&] {
        questions = 0;
        boxes = 0;
        QTimer::singleShot(0, answer_save);
        frame_->close();
        // Lets work posted by the close run before the caller looks at the window and the queue.
        QApplication::processEvents();
    };
    kern_exec_text("set obs 2");
    kern_exec_text("generate v = _n");
    ASSERT_GT(ds_change_counter, 0);
    // A pending line, to show that a cancelled close also empties what was waiting.
    gui_queue_push_line("display \"typed ahead\"", 0);

    // No file name yet: Save As, cancelled.
    close_saving();
    EXPECT_EQ(questions, 1) << "the question came back";
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(menus_take_ring(), "") << "nothing is queued, the lines typed ahead are dropped";
    EXPECT_FALSE(frame_->closing());

    // A current file: the overwrite question, refused.
    write("mine.dta", "old");
    // With S_FN set, Save goes to this file and asks about overwriting instead of opening Save As.
    macro_set("S_FN", (dir_ + "/mine.dta").c_str());
    overwrite_answer = GUI_ID_NO;
    close_saving();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(g_box, "Overwrite existing file?\n" + dir_ + "/mine.dta");
    EXPECT_EQ(menus_take_ring(), "");

    // Overwrite, on a full disk: the save fails, so does the exit after it.
    overwrite_answer = GUI_ID_YES;
    close_saving();
    EXPECT_EQ(questions, 1);
    std::vector<std::string> lines = queued_take();
    // An ASSERT, since lines[0] is run next. The exit is queued behind the save, so it is reached
    // whether or not the save worked.
    ASSERT_EQ(lines, (std::vector<std::string>{"save \"" + dir_ + "/mine.dta\", replace", "~exit"}));
    // From here until the fault is cleared, writes find no room on the device, and the save ends
    // with 699.
    plat_fault_device_room(0);
    EXPECT_EQ(queued_run(lines[0]), 699);
    plat_fault_clear();
    // The failed save left the change counter above zero, so the exit is refused with 4 and the
    // window and both observations stay.
    EXPECT_EQ(queued_run("exit"), 4);
    QApplication::processEvents();
    EXPECT_TRUE(frame_->isVisible()) << "the main window is gone over unsaved data";
    EXPECT_GT(ds_change_counter, 0);
    EXPECT_EQ(ds_nobs(), 2);
    EXPECT_EQ(questions, 1);

    // With room, the same close saves and then exits.
    close_saving();
    lines = queued_take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(queued_run(lines[0]), 0);
    // A successful save resets the counter, which is what would let the exit pass. The exit line
    // is therefore compared below but not run.
    EXPECT_EQ(ds_change_counter, 0);
    EXPECT_EQ(lines[1], "~exit");

    gui_frontend_install(nullptr);
    // Without this, a later test would start with a current file name.
    macro_drop("S_FN");
    kern_exec_text("clear");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(MenusFixture, TranslateRefusesABadWidthAndQueuesTheCommand)
{
    gui_frontend fe{};
    fe.task_dialog = fake_box;
    gui_frontend_install(&fe);
    g_box.clear();
    // Accepting the dialog stores the width in the global settings, so the old value is put back
    // at the end.
    int saved_linesize = g_set.linesize;
    std::string first_box;
    QTimer::singleShot(0, [&] {
        QWidget* dlg = visible_top("TranslateDialog");
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QLineEdit*>("1001")->setText("/w/in.qmrk");
        dlg->findChild<QLineEdit*>("1002")->setText("/w/out.log");
        // One below the lowest width accepted, 40.
        dlg->findChild<QLineEdit*>("1003")->setText("39");
        QPushButton* go = nullptr;
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == "&Translate") go = b;
        ASSERT_NE(go, nullptr);
        go->click();
        // Copied now, because the next refusal overwrites g_box.
        first_box = g_box;
        EXPECT_TRUE(dlg->isVisible()) << "a refused width keeps the dialog open";
        // The keyboard is in the refused field, its text selected: the
        // width typed replaces it.
        auto* width = dlg->findChild<QLineEdit*>("1003");
        // The dialog's own focusWidget() is asked, which does not depend on the window being
        // active on the desktop.
        EXPECT_EQ(dlg->focusWidget(), width);
        EXPECT_EQ(width->selectedText(), "39");
        // So with a missing output file: the keyboard goes there.
        auto* out = dlg->findChild<QLineEdit*>("1002");
        // The width field still holds 39, so the message that follows also shows that the output
        // file is checked before the width.
        out->clear();
        go->click();
        EXPECT_EQ(g_box, "Must specify output file");
        EXPECT_EQ(dlg->focusWidget(), out);
        QTest::keyClicks(out, "/w/out.log");
        width->setFocus();
        // With the text selected, typing replaces it. Without the selection the 90 would be added
        // to the 39.
        width->selectAll();
        QTest::keyClicks(width, "90");
        // All fields are valid now: the dialog closes and mdsp_command returns.
        go->click();
    });
    mdsp_command(MID_LOG_TRANSLATE);
    gui_frontend_install(nullptr);
    EXPECT_EQ(first_box, "Line width must be between 40 and 255");
    EXPECT_EQ(menus_take_ring(),
              "translate \"/w/in.qmrk\" \"/w/out.log\", replace linesize(90) translator(qmrk2log)\r");
    EXPECT_EQ(g_set.linesize, 90);
    g_set.linesize = saved_linesize;
}

namespace {

std::string g_view_request;
// Put in g_gui_tools.viewer_new, it records the request instead of opening a viewer. Tests that
// install it set the entry back to null.
void fake_viewer(const char* request)
{
    g_view_request = request;
}

// Reads a three-choice dialog's texts into *texts (caption, labels, choices),
// checks that the first choice is preselected, then checks the choice and
// presses OK (choice -1: Cancel).
void answer(QWidget* dlg, int choice, QStringList* texts)
{
    // A failed ASSERT returns from this function only, without a value, so the function has to be
    // void; the calling test goes on.
    ASSERT_NE(dlg, nullptr);
    texts->clear();
    texts->append(dlg->windowTitle());
    // The order matters to the callers, which compare the whole list: caption, labels, then the
    // three choices.
    for (QLabel* l : dlg->findChildren<QLabel*>()) texts->append(l->text());
    QList<QRadioButton*> radios = dlg->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_TRUE(radios[0]->isChecked()) << "the first choice is preselected";
    for (QRadioButton* r : radios) texts->append(r->text());
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    if (choice < 0) {
        buttons->button(QDialogButtonBox::Cancel)->click();
        return;
    }
    radios[choice]->setChecked(true);
    buttons->button(QDialogButtonBox::Ok)->click();
}

// Runs the Log menu's command id while the dialog of that name is answered.
void answer_choice(int id, const char* name, int choice, QStringList* texts)
{
    // The dialog is looked up when the timer fires, not when it is armed. The pointer texts stays
    // valid because the command blocks until the dialog is answered.
    QTimer::singleShot(0, [=] { answer(visible_top(name), choice, texts); });
    mdsp_command(id);
}

}  // namespace

TEST_F(MenusFixture, LogButtonWithALogOpenOffersViewCloseAndSuspendOrResume)
{
    const std::string file = dir_ + "/a.log";
    ASSERT_EQ(kern_exec_text(("log using \"" + file + "\", text").c_str()), 0);
    g_gui_tools.viewer_new = fake_viewer;
    g_view_request.clear();
    QStringList texts;
    // View goes straight to the viewer and queues nothing, unlike the other two choices.
    answer_choice(MID_LOG_BUTTON, "Logup1", 0, &texts);
    EXPECT_EQ(texts, (QStringList{"Orvex Log Options", "Select action for current log:",
                                  "&View snapshot of log file", "&Close log file",
                                  "&Suspend log file"}));
    EXPECT_EQ(g_view_request, "view \"" + file + "\"");
    EXPECT_EQ(menus_take_ring(), "");

    answer_choice(MID_LOG_BUTTON, "Logup1", 2, &texts);
    EXPECT_EQ(menus_take_ring(), "log off\r");

    // The menu only queued "log off". The command is run here to suspend the log for real, and
    // from then on the button opens Logup2 instead of Logup1.
    ASSERT_EQ(kern_exec_text("log off"), 0);
    answer_choice(MID_LOG_BUTTON, "Logup2", -1, &texts);
    EXPECT_EQ(texts.last(), "&Resume suspended log file");
    EXPECT_EQ(menus_take_ring(), "") << "Cancel does nothing";
    answer_choice(MID_LOG_BUTTON, "Logup2", 2, &texts);
    EXPECT_EQ(menus_take_ring(), "log on\r");
    // The queued "log on" was never run, so the log is still suspended and Logup2 comes up again.
    answer_choice(MID_LOG_BUTTON, "Logup2", 1, &texts);
    EXPECT_EQ(menus_take_ring(), "log close\r");

    g_gui_tools.viewer_new = nullptr;
    kern_exec_text("log close");
}

TEST_F(MenusFixture, LogBeginOnAnExistingFileOffersViewAppendAndOverwrite)
{
    const std::string file = dir_ + "/old.log";
    write("old.log", "x");
    g_gui_tools.viewer_new = fake_viewer;
    // Two dialogs follow each other: the file dialog, then Logapnd because the file exists. Each
    // timer is armed before the step that opens its dialog, as that step may block.
    auto begin = [&](int choice, QStringList* texts) {
        QTimer::singleShot(0, [=] {
            auto* dlg = qobject_cast<QFileDialog*>(visible_top("OrvexFileDialog"));
            ASSERT_NE(dlg, nullptr);
            dlg->selectNameFilter("Log (*.log)");
            auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(file));
            QTimer::singleShot(0, [=] { answer(visible_top("Logapnd"), choice, texts); });
            QTest::keyClick(edit, Qt::Key_Return);
        });
        mdsp_command(MID_LOG_BEGIN);
    };
    // The dialog proposes "Untitled.qmrk".
    QString proposed;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(visible_top("OrvexFileDialog"));
        ASSERT_NE(dlg, nullptr);
        if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) proposed = edit->text();
        dlg->reject();
    });
    mdsp_command(MID_LOG_BEGIN);
    EXPECT_EQ(proposed, "Untitled.qmrk");
    EXPECT_EQ(menus_take_ring(), "");
    QStringList texts;
    // The commands are only queued, so old.log stays as it is and each of the three calls meets an
    // existing file.
    begin(1, &texts);
    EXPECT_EQ(texts, (QStringList{"Orvex Log Options", "Log file already exists:",
                                  QString::fromStdString(file), "&View existing file (read-only)",
                                  "&Append to existing file", "&Overwrite existing file"}));
    EXPECT_EQ(menus_take_ring(), "log using \"" + file + "\", append\r");
    begin(2, &texts);
    EXPECT_EQ(menus_take_ring(), "log using \"" + file + "\", replace\r");
    g_view_request.clear();
    begin(0, &texts);
    EXPECT_EQ(g_view_request, "view \"" + file + "\"");
    EXPECT_EQ(menus_take_ring(), "") << "View ends the Begin";
    g_gui_tools.viewer_new = nullptr;
}

// The built-in dialog commands typed at the prompt open the main window's
// own dialogs, as its menus do; log_dlg begins its log with the interpreter
// counted idle, and the busy flag comes back after it.
TEST_F(MenusFixture, BuiltInDialogCommandsOpenTheMainWindowsDialogs)
{
    qtdlg_install();
    // The loop overwrites the global flag, so its value is kept for the end.
    const uint8_t busy = g_busy.busy;
    struct {
        const char* command;
        const char* title;
        // The busy flag expected while the dialog is up: 1 for a command that stays busy, 0 for
        // log_dlg.
        int busy_seen;
    } cases[] = {{"about_dlg", "About Orvex", 1},
                 {"do_dlg", "Select Batch File to Do", 1},
                 {"use_dlg", "Open", 1},
                 {"save_dlg", "Save Orvex Data File", 1},
                 {"log_dlg", "Begin logging Orvex output", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QString title;
        // Neither 0 nor 1, so a dialog that never appeared can't pass for log_dlg's 0. The title
        // would then stay empty as well.
        int busy_seen = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            // Read while the dialog is still open; after the command the flag is 1 again in every
            // case.
            busy_seen = g_busy.busy;
            box->reject();
        });
        // Set before each command, as the flag would be while the interpreter runs one.
        g_busy.busy = 1;
        EXPECT_EQ(kern_exec_text(c.command), 0);
        EXPECT_EQ(g_busy.busy, 1);
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(busy_seen, c.busy_seen);
    }
    g_busy.busy = busy;
    qtdlg_uninstall();
    EXPECT_EQ(menus_take_ring(), "") << "each dialog was cancelled";
}
