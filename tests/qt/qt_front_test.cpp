// The windowed front end's table driven on the offscreen platform: boxes and
// task dialogs, the input wait with Break and the busy state, the key wait,
// titles and the status bar, the modal state over tracked windows, the
// layouts and preference sets, the pane captions and the toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/menus/close_check.h"
#include "gui/models/viewer/viewer_model.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/open_dialog.h"
#include "gui/qt/shell/recent_menu.h"
#include "gui/qt/shell/screen_fit.h"
#include "gui/models/shell/recent_list.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/wintitle.h"
#include "kernel/data/vartab.h"
#include "kernel/system/settings/settings.h"
#include "net/update/update_cmd.h"
#include "net/update/update_site.h"
#include "platform/prefs.h"
#include "tests/unit/support/private_prefs.h"
#include "tests/unit/support/queued_bytes.h"

namespace {

// A started front end with a private preference file.
class QtFront : public PrivatePrefsTest {
protected:
    void SetUp() override
    {
        PrivatePrefsTest::SetUp();
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        fe_ = gui_frontend_current();
    }
    void TearDown() override
    {
        g_break.pending = 0;
        qt_front_stop();
        PrivatePrefsTest::TearDown();
    }
    qt_main_frame* frame_ = nullptr;
    const gui_frontend* fe_ = nullptr;
};

// Runs act on the next modal box as soon as it is up.
void on_box(std::function<void(QMessageBox*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            on_box(act);
            return;
        }
        act(box);
    });
}

// Runs act on the modal box whose text starts so, once it is up.
void on_box_saying(const QString& start, std::function<void(QMessageBox*)> act)
{
    QTimer::singleShot(0, [start, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->text().startsWith(start)) {
            on_box_saying(start, act);
            return;
        }
        act(box);
    });
}

// Runs act on the "Check for Updates" dialog once it is up, looking for it
// every 10 ms for two seconds at most; seen tells whether it came.
struct update_prompt_driver {
    QTimer timer;
    int tries = 0;
    bool seen = false;
    explicit update_prompt_driver(std::function<void(QDialog*)> act)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d->objectName() == "OrvexUpdatePrompt") {
                timer.stop();
                seen = true;
                act(d);
            } else if (++tries > 200) {
                timer.stop();
            }
        });
        timer.start();
    }
};

template <class W>
W* child_saying(QWidget* parent, const QString& text)
{
    for (W* w : parent->findChildren<W*>())
        if (w->text() == text) return w;
    return nullptr;
}

void press(QMessageBox* box, QMessageBox::StandardButton b)
{
    QAbstractButton* btn = box->button(b);
    ASSERT_NE(btn, nullptr);
    btn->click();
}

}  // namespace

TEST_F(QtFront, EveryEntryIsFilledAndTheTitleFollowsTheDatasetName)
{
    // The Results sink and the echo hook belong to the Results and Command windows.
    for (auto entry : {(void*)fe_->pump, (void*)fe_->input_waiting, (void*)fe_->idle, (void*)fe_->wait_input,
                       (void*)fe_->wait_key, (void*)fe_->message_box, (void*)fe_->task_dialog,
                       (void*)fe_->update_prompt,
                       (void*)fe_->set_main_title, (void*)fe_->status_text, (void*)fe_->show_working_dir,
                       (void*)fe_->frame_set_modal, (void*)fe_->beep, (void*)fe_->show_busy,
                       (void*)fe_->system_colour, (void*)fe_->startup_step, (void*)fe_->install_break_handler,
                       (void*)fe_->stdin_is_tty, (void*)fe_->stdout_is_tty, (void*)fe_->batch_setup,
                       (void*)fe_->batch_close_log, (void*)fe_->startup_message, (void*)fe_->show_main,
                       (void*)fe_->clipboard})
        EXPECT_NE(entry, nullptr);
    // Another running copy of the tests makes it "2 - Orvex/XQ 12.1".
    const QString base = frame_->windowTitle();
    EXPECT_TRUE(base.endsWith("Orvex/XQ 12.1")) << base.toStdString();
    gui_set_main_title("auto.dta");
    EXPECT_EQ(frame_->windowTitle(), base + " - auto.dta");
    gui_set_main_title(nullptr);
    EXPECT_EQ(frame_->windowTitle(), base);
    gui_show_working_dir("/home/u/work");
    EXPECT_EQ(frame_->statusBar()->findChild<QLabel*>(QString::number(QT_STATUS_WORKDIR))->text(), "/home/u/work");
    EXPECT_EQ(fe_->system_colour(GUI_COLOUR_WINDOW) & 0xFFFFFF,
              (uint32_t)QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFF);
    gui_show_main(GUI_SHOW_NORMAL);
    EXPECT_TRUE(frame_->isVisible());
    gui_show_main(GUI_SHOW_HIDE);
    EXPECT_FALSE(frame_->isVisible());
    gui_show_main(GUI_SHOW_NORMAL);
    EXPECT_TRUE(frame_->isVisible());
}

// A save under another name (saveold after save, no change of the data in
// between) names the same file in the title and in Properties.
TEST_F(QtFront, TheTitleAndPropertiesNameTheSameFileAfterSaveold)
{
    char tmpl[] = "/tmp/orvex-title-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    qt_properties_pane* props = qt_properties();
    ASSERT_NE(props, nullptr);
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("set obs 1"), 0);
    ASSERT_EQ(kern_exec_text("generate x = 1"), 0);
    for (const char* cmd : {"save", "saveold"}) {
        SCOPED_TRACE(cmd);
        const std::string name = std::string(cmd) + "d.dta";
        ASSERT_EQ(kern_exec_text((std::string(cmd) + " \"" + dir + "/" + name + "\"").c_str()), 0);
        gui_sync_title(1);
        QApplication::processEvents();
        EXPECT_TRUE(frame_->windowTitle().endsWith(QString::fromStdString(name))) << frame_->windowTitle().toStdString();
        EXPECT_EQ(props->value_item("Data", "Filename")->text().toStdString(), name);
        EXPECT_EQ(props->value_item("Data", "Full Path")->text().toStdString(), dir + "/" + name);
    }
    ASSERT_EQ(kern_exec_text("clear"), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Closing the main window while the Graph Editor edits: the refusal's box
// belongs to the editor's window, and after its OK the main window is still
// disabled by the editor's modal state.
TEST_F(QtFront, TheGraphEditorsCloseRefusalKeepsTheMainWindowDisabled)
{
    frame_->show();
    auto* editor = new QWidget();
    editor->setWindowTitle("Graph Editor");
    editor->show();
    qt_modal_track(editor, MODAL_KIND_OTHER);
    graph_device_context* w = gr_context_new(2);
    ASSERT_NE(w, nullptr);
    ge_frame_command(w, GE_CMD_EDITOR);
    ASSERT_TRUE(ge_editor_active());
    qt_modal_set(editor, true, true, true);
    ASSERT_FALSE(frame_->isEnabled());
    editor->activateWindow();
    QString said;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            owner = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        }
    });
    frame_->close();
    QApplication::processEvents();
    EXPECT_EQ(said, "You must exit the Graph Editor before closing Orvex.");
    EXPECT_EQ(owner, editor) << "the box belongs to the main window, disabled under the editor";
    EXPECT_FALSE(frame_->isEnabled()) << "the main window is enabled while the editor edits";
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(gui_queue_empty());
    ge_frame_command(w, GE_CMD_EDITOR);
    qt_modal_set(editor, false, true, true);
    EXPECT_TRUE(frame_->isEnabled());
    gr_context_free(w);
    ge_globals_reset();
    delete editor;
}

TEST_F(QtFront, MessageBoxesAnswerByKind)
{
    struct {
        int kind;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {0, QMessageBox::Ok, 1}, {1, QMessageBox::Ok, 0}, {3, QMessageBox::Yes, 0}, {5, QMessageBox::No, 1},
    };
    for (auto& c : cases) {
        QString title;
        on_box([&](QMessageBox* b) {
            title = b->windowTitle();
            press(b, c.press);
        });
        EXPECT_EQ(gui_message_box(c.kind, "Sure?", 0), c.answer) << c.kind;
        EXPECT_EQ(title, "Orvex");
    }
}

// Enter presses the button of the answer a task names as its default; a
// question that could lose work names Cancel.
TEST_F(QtFront, EnterInATaskDialogGivesItsDefaultAnswer)
{
    const struct {
        int default_id;
        int answer;
    } cases[] = {{GUI_ID_CANCEL, GUI_ID_CANCEL}, {GUI_ID_YES, GUI_ID_YES}, {0, GUI_ID_YES}};
    for (const auto& c : cases) {
        gui_task t{};
        t.instruction = "You have an SEM diagram with unsaved changes.";
        t.content = "Exit anyway losing unsaved changes?";
        t.buttons = GUI_BTN_YES | GUI_BTN_CANCEL;
        t.icon = GUI_ICON_WARNING;
        t.default_id = c.default_id;
        on_box([](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); });
        EXPECT_EQ(gui_task_dialog(&t), c.answer) << c.default_id;
    }
}

// While shell waits for its program the Command window is hidden; it is
// shown again, with the keyboard it had, when the program has ended.
TEST_F(QtFront, TheCommandWindowIsHiddenWhileShellWaits)
{
    qt_command_window* cw = qt_cmdwin();
    ASSERT_NE(cw, nullptr);
    frame_->show();
    cw->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(cw->isVisible());
    bool hidden_meanwhile = false;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] { hidden_meanwhile |= !cw->isVisible(); });
    probe.start();
    EXPECT_EQ(kern_exec_text("shell sleep 0.5"), 0);
    probe.stop();
    EXPECT_TRUE(hidden_meanwhile) << "the Command window stayed shown while shell waited";
    EXPECT_TRUE(cw->isVisible());
    EXPECT_EQ(frame_->focusWidget(), cw);
}

// Closing the main window while a command runs asks "Close Orvex" with No as
// the default: Enter keeps the program and queues no exit.
TEST_F(QtFront, EnterInTheCloseQuestionWhileACommandRunsKeepsTheProgram)
{
    const int saved_counter = ds_change_counter;
    ds_change_counter = 0;
    g_key_wait.waiting_input = 0;
    gui_queue_clear();
    QString title, text;
    on_box([&](QMessageBox* b) {
        title = b->windowTitle();
        text = b->text();
        QTest::keyClick(b, Qt::Key_Return);
    });
    const int allowed = wclose_request();
    EXPECT_EQ(title, "Close Orvex");
    EXPECT_EQ(text, "Exit Orvex...\nAre you sure?");
    EXPECT_EQ(allowed, 0);
    EXPECT_TRUE(gui_queue_empty()) << "a refused close queues no exit";
    EXPECT_FALSE(wclose_closing());
    gui_queue_clear();
    wclose_clear_closing();
    ds_change_counter = saved_counter;
}

TEST_F(QtFront, TaskDialogVerifyBoxIsStoredAndSkipsTheNextQuestion)
{
    QString box_text;
    on_box([&](QMessageBox* b) {
        ASSERT_NE(b->checkBox(), nullptr);
        box_text = b->checkBox()->text();
        b->checkBox()->setChecked(true);
        press(b, QMessageBox::Yes);
    });
    EXPECT_EQ(gui_task_verify("Viewer", "ask", "Go on?", "text", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING),
              GUI_ID_YES);
    EXPECT_EQ(box_text, "Do not show this message in the future");
    // Ticked: answered at once, no box.
    EXPECT_EQ(gui_task_verify("Viewer", "ask", "Go on?", "text", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING),
              GUI_ID_YES);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The start-up update check asks in a dialog over the main window; its
// texts name the interval, only OK ends it, and the chosen button and the
// "Always prompt" box are recorded. (No answer here contacts the site.)
TEST_F(QtFront, TheStartUpUpdateCheckAsksInADialogAndRecordsTheAnswer)
{
    const settings saved = g_set;
    ASSERT_TRUE(pref_set("Sites", "update", "http://127.0.0.1:9/upd"));
    const std::string today = upd_today();
    struct {
        const char* choice;    // the radio button chosen
        bool untick;           // the "Always prompt" box unticked
        const char* date;      // update_prompt_date afterwards
        int query, prompt;     // update_query and update_prompt afterwards
    } cases[] = {
        {"C&heck in 14 days", false, "today", 1, 1},
        {"&Disable automatic update checking", false, "", 0, 1},
        {"Check &next time Orvex is launched", true, "", 1, 0},
    };
    for (const auto& c : cases) {
        for (const char* key : {"update_prompt_date", "update_query", "update_prompt"})
            ASSERT_TRUE(pref_set("set_w", key, ""));
        g_set.update_query = 1;
        g_set.update_prompt = 1;
        g_set.update_interval = 14;
        QString title, question;
        bool now_first = false, box_first = false, open_after_escape = false;
        update_prompt_driver driver([&](QDialog* d) {
            title = d->windowTitle();
            if (auto* l = d->findChild<QLabel*>("UpdatePromptQuestion")) question = l->text();
            auto* now = child_saying<QRadioButton>(d, "&Check for updates now");
            now_first = now && now->isChecked();
            auto* box = child_saying<QCheckBox>(d, "Always prompt before checking for updates");
            box_first = box && box->isChecked();
            QTest::keyClick(d, Qt::Key_Escape);
            open_after_escape = d->isVisible();
            if (auto* r = child_saying<QRadioButton>(d, c.choice)) r->setChecked(true);
            if (box && c.untick) box->setChecked(false);
            if (auto* ok = child_saying<QPushButton>(d, "&OK")) ok->click();
        });
        EXPECT_EQ(upd_startup_prompt(false, false, 0), 0) << c.choice;
        ASSERT_TRUE(driver.seen) << c.choice;
        EXPECT_EQ(title, "Check for Updates");
        EXPECT_EQ(question, "It has been 14 days since you last checked for updates.  Would you like to check now?");
        EXPECT_TRUE(now_first && box_first && open_after_escape) << c.choice;
        EXPECT_EQ(upd_pref("update_prompt_date", ""), std::string(c.date) == "today" ? today : "") << c.choice;
        EXPECT_EQ(g_set.update_query, c.query) << c.choice;
        EXPECT_EQ(g_set.update_prompt, c.prompt) << c.choice;
        EXPECT_EQ(upd_pref("update_prompt", ""), c.prompt ? "1" : "0") << c.choice;
        EXPECT_EQ(upd_pref("update_query", ""), c.query ? "" : "0") << c.choice;
    }
    g_set = saved;
}

TEST_F(QtFront, InputWaitEndsWithALineWithBreakOrWhenTheWindowCloses)
{
    gui_poll_reset();
    QTimer::singleShot(20, [] { gui_queue_push_line("display 1", 0); });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    EXPECT_TRUE(queued_line());
    gui_queue_clear();

    const uint8_t allowed = g_break.allowed;
    g_break.allowed = 1;
    g_break.pending = 0;
    QTimer::singleShot(20, [this] { QTest::keyClick(frame_, Qt::Key_K, Qt::ControlModifier); });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_BREAK);
    EXPECT_EQ(g_break.pending, 1);
    g_break.pending = 0;
    g_break.allowed = allowed;

    // A command running 50 ms shows the busy state: Break is enabled.
    gui_arm_busy_timer();
    QTimer::singleShot(200, [] { gui_queue_push_line("x", 0); });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    EXPECT_TRUE(frame_->busy());
    EXPECT_TRUE(frame_->toolbar_action(QT_CMD_BREAK)->isEnabled());
    gui_queue_clear();
    gui_arm_idle_timer();
    QTimer::singleShot(300, [] { gui_queue_push_line("y", 0); });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    EXPECT_FALSE(frame_->busy());
    EXPECT_FALSE(frame_->toolbar_action(QT_CMD_BREAK)->isEnabled());
    gui_queue_clear();

    // Closing the window while the interpreter waits for input hands it the
    // exit that the close check queues; the window stays until that runs.
    frame_->show();
    g_key_wait.waiting_input = 1;
    QTimer::singleShot(20, [this] { frame_->close(); });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    g_key_wait.waiting_input = 0;
    EXPECT_TRUE(frame_->isVisible());
    std::string line;
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) line += (char)c;
    EXPECT_EQ(line, "\xff" "exit, clear\r");
}

TEST_F(QtFront, KeyWaitShowsItsTextAndReturnsTheKey)
{
    frame_->show();
    QString during;
    QTimer::singleShot(30, [&] {
        during = frame_->windowTitle();
        QTest::keyClick(frame_, Qt::Key_X);
    });
    EXPECT_EQ(gui_wait_key_in_title("Orvex needs attention"), 'x');
    EXPECT_TRUE(during == "Orvex needs attention" || during.trimmed().isEmpty()) << during.toStdString();
    // The title is given back after the wait.
    EXPECT_TRUE(frame_->windowTitle().endsWith("Orvex/XQ 12.1"));
}

// Restoring the minimised main window ends a wait in its title (notify's)
// as a key would, and gives the title back.
TEST_F(QtFront, RestoringTheMinimisedWindowEndsTheKeyWaitInTheTitle)
{
    frame_->showMinimized();
    ASSERT_TRUE(frame_->isMinimized());
    QString during;
    QTimer::singleShot(30, [&] {
        during = frame_->windowTitle();
        frame_->showNormal();
    });
    // Without the release only the line pushed later would end the wait.
    bool late = false;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] {
        late = true;
        gui_queue_push_line("late", 0);
    });
    later.start(3000);
    EXPECT_EQ(gui_wait_key_in_title("Hey there"), ' ');
    EXPECT_FALSE(late);
    EXPECT_TRUE(during == "Hey there" || during.trimmed().isEmpty()) << during.toStdString();
    EXPECT_TRUE(frame_->windowTitle().endsWith("Orvex/XQ 12.1"));
    gui_queue_clear();
}

// The prompt waiting while the main window is minimised shows "Orvex needs
// attention" in the flashing title until the window is restored; the wait
// for input goes on with the title as it was.
TEST_F(QtFront, ThePromptWaitingMinimisedAsksForAttentionInTheTitle)
{
    frame_->show();
    const QString before = frame_->windowTitle();
    frame_->showMinimized();
    ASSERT_TRUE(frame_->isMinimized());
    QString during, restored;
    QTimer::singleShot(30, [&] {
        during = frame_->windowTitle();
        frame_->showNormal();
        QTimer::singleShot(30, [&] {
            restored = frame_->windowTitle();
            gui_queue_push_line("y", 0);
        });
    });
    g_key_wait.waiting_input = 1;
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    g_key_wait.waiting_input = 0;
    EXPECT_TRUE(during == "Orvex needs attention" || during.trimmed().isEmpty()) << during.toStdString();
    EXPECT_FALSE(during.isEmpty());
    EXPECT_EQ(restored, before);
    gui_queue_clear();

    // Input arriving while minimised ends the wait too, the title given back.
    frame_->showMinimized();
    QTimer::singleShot(30, [&] {
        during = frame_->windowTitle();
        gui_queue_push_line("z", 0);
    });
    EXPECT_EQ(fe_->wait_input(), GUI_INPUT_READY);
    EXPECT_TRUE(during == "Orvex needs attention" || during.trimmed().isEmpty()) << during.toStdString();
    EXPECT_EQ(frame_->windowTitle(), before);
    gui_queue_clear();
    frame_->showNormal();
}

TEST_F(QtFront, ModalStateDisablesToolWindowsAndSurvivesOneDestroyedMeanwhile)
{
    frame_->show();
    auto* tool = new QWidget();
    tool->setWindowTitle("Viewer (1)");
    tool->show();
    qt_modal_track(tool, MODAL_KIND_OTHER);
    auto* doomed = new QWidget();
    doomed->setWindowTitle("Graph");
    doomed->show();
    qt_modal_track(doomed, MODAL_KIND_OTHER);
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    review->setFloating(true);
    qt_modal_rebuild();

    gui_frame_set_modal(nullptr, 1);
    EXPECT_TRUE(qt_modal_active());
    EXPECT_TRUE(frame_->isEnabled());  // the box's owner keeps the input
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_FALSE(review->isEnabled());  // a floating main pane
    delete doomed;  // destroyed while the modal state is on
    gui_frame_set_modal(nullptr, 0);
    EXPECT_FALSE(qt_modal_active());
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_TRUE(review->isEnabled());
    review->setFloating(false);
    delete tool;
}

TEST_F(QtFront, FirstStartBuildsTheBuiltInLayoutsAndNormalLayoutComesBack)
{
    frame_->apply_layout(GUI_LAYOUT_NORMAL);
    gui_layout l;
    EXPECT_TRUE(gui_layout_load(GUI_LAYOUT_COMPACT, &l));
    EXPECT_EQ(l.panes, 1);  // Command alone
    EXPECT_TRUE(gui_layout_load(GUI_LAYOUT_DEFAULT, &l));
    EXPECT_EQ(l.panes, 4);
    EXPECT_EQ(frame_->dockWidgetArea(frame_->pane(QT_PANE_REVIEW)), Qt::LeftDockWidgetArea);
    // The user closes Properties; the exit saves NormalLayout.
    frame_->pane(QT_PANE_PROPERTIES)->hide();
    frame_->save_layout();
    frame_->pane(QT_PANE_PROPERTIES)->show();
    frame_->apply_layout(GUI_LAYOUT_NORMAL);
    EXPECT_TRUE(frame_->pane(QT_PANE_PROPERTIES)->isHidden());
    // A NormalLayout of fewer than three panes is not applied: the main
    // panes are shown instead.
    frame_->pane(QT_PANE_REVIEW)->hide();
    frame_->pane(QT_PANE_VARIABLES)->hide();
    frame_->save_layout();
    frame_->apply_layout(GUI_LAYOUT_NORMAL);
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES})
        EXPECT_FALSE(frame_->pane(id)->isHidden()) << id;
}

// A task dialog whose content links to a "Sites" page: the link shows the
// address and a click opens it in the browser; with no address set, the
// link names the page and a click says which preference holds it.
TEST_F(QtFront, ATaskDialogsLinkOpensItsSiteOrNamesThePreference)
{
    static std::vector<std::string> opened;
    opened.clear();
    void (*saved_browser)(const char*) = g_viewer_front.browser;
    g_viewer_front.browser = [](const char* a) { opened.push_back(a); };
    gui_task t{};
    t.instruction = "Could not find PDF viewer.";
    t.content = "A reader is needed.\n\nFor help, see";
    t.buttons = GUI_BTN_OK;
    t.link_key = "pdfhelp";
    t.link_title = "viewing the PDF documentation";
    std::vector<QString> shown;
    QString note;
    // Opens the box's link, then closes the box (and the note the link
    // brings up, when it is expected).
    auto follow = [&](bool note_expected) {
        on_box([&, note_expected](QMessageBox* b) {
            auto* label = b->findChild<QLabel*>("qt_msgbox_informativelabel");
            ASSERT_NE(label, nullptr);
            shown.push_back(label->text());
            if (note_expected)
                on_box_saying("No site", [&](QMessageBox* n) {
                    note = n->text();
                    press(n, QMessageBox::Ok);
                });
            emit label->linkActivated("site");
            press(b, QMessageBox::Ok);
        });
    };
    ASSERT_TRUE(pref_set("Sites", "pdfhelp", "http://127.0.0.1:9/pdf"));
    follow(false);
    EXPECT_EQ(gui_task_dialog(&t), GUI_ID_OK);
    ASSERT_TRUE(pref_set("Sites", "pdfhelp", ""));
    follow(true);
    EXPECT_EQ(gui_task_dialog(&t), GUI_ID_OK);
    g_viewer_front.browser = saved_browser;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "A reader is needed.<br><br>For help, see <a href=\"site\">http://127.0.0.1:9/pdf</a>");
    EXPECT_EQ(shown[1], "A reader is needed.<br><br>For help, see <a href=\"site\">viewing the PDF documentation</a>");
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/pdf"});
    EXPECT_EQ(note, "No site is set for viewing the PDF documentation: its address is the preference \"pdfhelp\" of the "
                    "section \"Sites\".");
}

TEST_F(QtFront, RefusedCloseKeepsSavingTheLayout)
{
    frame_->show();
    // A dialog of the window command is up: the close is refused with a box.
    g_gui_poll.modal_lock = 1;
    g_key_wait.waiting_input = 1;  // the interpreter waits: no question first
    QString said;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    frame_->close();
    g_key_wait.waiting_input = 0;
    g_gui_poll.modal_lock = 0;
    EXPECT_EQ(said, "You must exit the dialog box first.");
    EXPECT_TRUE(gui_queue_empty());
    gui_queue_clear();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_FALSE(frame_->closing());
    frame_->pane(QT_PANE_REVIEW)->hide();
    frame_->save_layout();
    gui_layout l;
    ASSERT_TRUE(gui_layout_load(GUI_LAYOUT_NORMAL, &l));
    EXPECT_EQ(l.panes, 3);
}

TEST_F(QtFront, NewPreferenceSetRefusesReservedAndUsedNamesAndAsksAgain)
{
    std::vector<QString> typed = {"NormalLayout", "Talk"};
    size_t next = 0;
    std::vector<QString> messages;
    auto ask = [&](QString* name) {
        if (next >= typed.size()) return false;
        *name = typed[next++];
        return true;
    };
    on_box([&](QMessageBox* b) {
        messages.push_back(b->text());
        press(b, QMessageBox::Ok);
    });
    frame_->new_window_pref_set(ask);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Name is reserved.");
    EXPECT_EQ(gui_pref_set_names(), (std::vector<std::string>{"Talk"}));

    // The same name again: "Name already in use", asked again, Cancel keeps the set.
    typed = {"Talk"};
    next = 0;
    messages.clear();
    frame_->pane(QT_PANE_REVIEW)->hide();
    on_box([&](QMessageBox* b) {
        messages.push_back(b->text());
        press(b, QMessageBox::Ok);
    });
    frame_->new_window_pref_set(ask);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Name already in use");
    EXPECT_EQ(next, 1u);
    frame_->pane(QT_PANE_REVIEW)->show();
    // Loading the set (7000) gives back its arrangement: Review shown.
    EXPECT_TRUE(frame_->pref_set_command(7000));
    EXPECT_FALSE(frame_->pane(QT_PANE_REVIEW)->isHidden());
    EXPECT_FALSE(frame_->pref_set_command(160));
}

TEST_F(QtFront, CaptionsOfferTheFilterBarOnReviewAndVariablesOnly)
{
    bool shown = false;
    frame_->set_filter_bar(QT_PANE_VARIABLES, [&] { shown = !shown; }, [&] { return shown; });
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES}) {
        auto* button = frame_->pane(id)->titleBarWidget()->findChild<QToolButton*>(QString::number(QT_CAPTION_FILTER));
        EXPECT_EQ(button != nullptr, id == QT_PANE_REVIEW || id == QT_PANE_VARIABLES) << id;
        if (id == QT_PANE_VARIABLES) {
            button->click();
            EXPECT_TRUE(shown);
            button->click();
            EXPECT_FALSE(shown);
        }
    }
}

TEST_F(QtFront, ToolbarSendsItsCommandsAndBreakFollowsTheBusyState)
{
    int got = 0;
    frame_->set_command_handler([&](int id) { got = id; });
    ASSERT_NE(frame_->toolbar_action(160), nullptr);
    frame_->toolbar_action(160)->trigger();
    EXPECT_EQ(got, 160);
    EXPECT_EQ(frame_->toolbar_action(12345), nullptr);
    frame_->enable_button(12345, true);  // an unknown id does nothing
    EXPECT_FALSE(frame_->toolbar_action(QT_CMD_BREAK)->isEnabled());
    gui_frontend_current()->show_busy(1);
    EXPECT_TRUE(frame_->toolbar_action(QT_CMD_BREAK)->isEnabled());
    const uint8_t allowed = g_break.allowed;
    g_break.allowed = 1;
    frame_->toolbar_action(QT_CMD_BREAK)->trigger();
    EXPECT_EQ(g_break.pending, 1);
    g_break.pending = 0;
    g_break.allowed = allowed;
    gui_frontend_current()->show_busy(0);
}

TEST(QtFrontDisplay, AnUnopenableDisplayFallsBackWithoutEndingTheProcess)
{
    const std::string saved = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "";
    const char* d = getenv("DISPLAY");
    const std::string saved_display = d ? d : "";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", ":97.5", 1);
    static char name[] = "orvex";
    static char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(qt_front_start(1, argv), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot be opened"), std::string::npos) << err;
    setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    if (saved_display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", saved_display.c_str(), 1);
}

TEST_F(QtFront, FileOpenQueuesTheCommandOfTheFilesKind)
{
    struct {
        const char* chosen;
        const char* queued;
    } cases[] = {{"/d/x.ado", "doedit \"/d/x.ado\""}, {"/d/y.txt", "use \"/d/y.txt\", clear"}, {"", nullptr}};
    for (auto& c : cases) {
        static const char* chosen;
        chosen = c.chosen;
        gui_queue_clear();
        bool queued = qt_file_open(frame_, [](QWidget*) { return chosen; });
        EXPECT_EQ(queued, c.queued != nullptr) << c.chosen;
        std::string got;
        for (int b; (b = gui_queue_take()) >= 0;) got.push_back((char)b);
        EXPECT_EQ(got, c.queued ? std::string(c.queued) + "\r" : std::string()) << c.chosen;
    }
}

// A chosen file whose name holds a line break (LF, CR) is refused with a
// message: the Open command is never split into lines that run.
TEST_F(QtFront, FileOpenRefusesANameHoldingALineBreak)
{
    static std::string shown;
    gui_frontend boxes = *gui_frontend_current();
    boxes.message_box = [](int, const char* text, int) {
        shown += text ? text : "";
        return 0;
    };
    const gui_frontend* saved = gui_frontend_current();
    gui_frontend_install(&boxes);
    for (const char* name : {"a\nshell touch X\nb.dta", "a\rshell touch X\rb.dta"}) {
        static const char* chosen;
        chosen = name;
        shown.clear();
        gui_queue_clear();
        EXPECT_FALSE(qt_file_open(frame_, [](QWidget*) { return chosen; }));
        EXPECT_TRUE(gui_queue_empty());
        EXPECT_EQ(shown, "The file name holds a line break or another control character and cannot be used in a "
                         "command.");
    }
    gui_frontend_install(saved);
}

TEST_F(QtFront, WindowSettingsOfSetReachThePanesAfterTheCommand)
{
    const uint8_t dockable = g_set.dockable, undock = (uint8_t)g_gui_switches.dock_undockable;
    g_set.dockable = 1;
    g_gui_switches.dock_undockable = 1;
    QTimer::singleShot(0, [] { gui_queue_push_line("x", 0); });
    fe_->wait_input();
    gui_queue_clear();
    EXPECT_TRUE(frame_->pane(QT_PANE_REVIEW)->features() & QDockWidget::DockWidgetMovable);
    EXPECT_TRUE(frame_->pane(QT_PANE_REVIEW)->features() & QDockWidget::DockWidgetFloatable);
    // `set dockable off`: no docking, no dragging out.
    g_set.dockable = 0;
    QTimer::singleShot(0, [] { gui_queue_push_line("x", 0); });
    fe_->wait_input();
    gui_queue_clear();
    EXPECT_FALSE(frame_->pane(QT_PANE_REVIEW)->features() & QDockWidget::DockWidgetMovable);
    EXPECT_FALSE(frame_->pane(QT_PANE_REVIEW)->features() & QDockWidget::DockWidgetFloatable);
    g_set.dockable = dockable;
    g_gui_switches.dock_undockable = undock;
}

TEST_F(QtFront, AutoHiddenPaneCollapsesToAnEdgeButtonAndSlidesOutWhileHovered)
{
    frame_->show();
    auto* list = new QLabel("history");
    frame_->set_pane_part(QT_PANE_REVIEW, list);
    g_gui_switches.pinnable = 1;
    frame_->set_auto_hide(QT_PANE_REVIEW, true);
    ASSERT_TRUE(frame_->auto_hidden(QT_PANE_REVIEW));
    EXPECT_TRUE(frame_->pane(QT_PANE_REVIEW)->isHidden());
    // The edge button of a pane, and whether the pane lies slid out over the frame.
    auto edge_button = [this](int id) { return frame_->findChild<QToolButton*>(QString("autohide-%1").arg(id)); };
    auto slid_out = [this, list] {
        auto* panel = frame_->findChild<QWidget*>("autohide-panel");
        return panel && panel->isVisible() && list->parentWidget() == panel;
    };
    QToolButton* b = edge_button(QT_PANE_REVIEW);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "Review");
    EXPECT_EQ(frame_->toolBarArea(qobject_cast<QToolBar*>(b->parentWidget())), Qt::LeftToolBarArea);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(b, &enter);
    EXPECT_TRUE(slid_out());
    EXPECT_TRUE(list->isVisible());
    // The pointer goes to the far side of the frame.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    QTest::mouseMove(frame_, QPoint(frame_->width() - 3, frame_->height() / 2));
    QApplication::sendEvent(frame_->findChild<QWidget*>("autohide-panel"), &leave);
    // The pane slides in from the frame's hover timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !slid_out(); }, 5000)) << "the pane stays slid out";
    EXPECT_EQ(frame_->pane(QT_PANE_REVIEW)->widget(), list);  // back in its pane
    // Pinned again: the pane is docked where it was.
    frame_->set_auto_hide(QT_PANE_REVIEW, false);
    EXPECT_FALSE(frame_->pane(QT_PANE_REVIEW)->isHidden());
    EXPECT_EQ(frame_->dockWidgetArea(frame_->pane(QT_PANE_REVIEW)), Qt::LeftDockWidgetArea);
    // A layout saved with the pane collapsed brings it back collapsed.
    frame_->set_auto_hide(QT_PANE_REVIEW, true);
    frame_->save_layout();
    frame_->set_auto_hide(QT_PANE_REVIEW, false);
    frame_->apply_layout(GUI_LAYOUT_NORMAL);
    EXPECT_TRUE(frame_->auto_hidden(QT_PANE_REVIEW));
    ASSERT_NE(edge_button(QT_PANE_REVIEW), nullptr);
    frame_->set_auto_hide(QT_PANE_REVIEW, false);
    // Without pinnable nothing is auto-hidden.
    frame_->set_pinnable(false);
    frame_->set_auto_hide(QT_PANE_VARIABLES, true);
    EXPECT_FALSE(frame_->auto_hidden(QT_PANE_VARIABLES));
    frame_->set_pinnable(true);
}

// An auto-hidden pane is pinned back from its slid-out panel: the panel has
// the pane's caption, whose pin docks the pane where it was (the tab goes);
// showing the pane another way slides it out rather than beside its tab;
// the frame's popup menu names every item, lists the hidden pane checked,
// and choosing it closes the pane with its tab.
TEST_F(QtFront, AnAutoHiddenPaneIsPinnedBackFromItsCaptionAndItsMenuItem)
{
    frame_->show();
    auto* list = new QLabel("history");
    frame_->set_pane_part(QT_PANE_REVIEW, list);
    g_gui_switches.pinnable = 1;
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    auto edge_button = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame_->findChild<QToolButton*>(QString("autohide-%1").arg(QT_PANE_REVIEW));
    };
    auto panel = [this]() -> QWidget* {
        auto* p = frame_->findChild<QWidget*>("autohide-panel");
        return p && p->isVisible() ? p : nullptr;
    };
    frame_->set_auto_hide(QT_PANE_REVIEW, true);
    ASSERT_NE(edge_button(), nullptr);
    edge_button()->click();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(list->parentWidget(), panel());
    // The panel's caption: the title and the pin, no float button.
    QLabel* title = nullptr;
    for (QLabel* l : panel()->findChildren<QLabel*>())
        if (l->text() == "Review") title = l;
    EXPECT_NE(title, nullptr) << "the slid-out pane has no caption";
    QToolButton* pin = panel()->findChild<QToolButton*>("pin");
    ASSERT_NE(pin, nullptr) << "the slid-out pane has no pin";
    EXPECT_TRUE(pin->isVisible());
    EXPECT_FALSE(panel()->findChild<QToolButton*>("float")->isVisible());
    pin->click();
    QApplication::processEvents();
    EXPECT_FALSE(frame_->auto_hidden(QT_PANE_REVIEW));
    EXPECT_EQ(edge_button(), nullptr);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(review->isHidden());
    EXPECT_EQ(review->widget(), list);
    EXPECT_EQ(frame_->dockWidgetArea(review), Qt::LeftDockWidgetArea);

    // Shown from the Window menu's way (activation): it slides out with the
    // keyboard, and the dock stays hidden behind its tab.
    frame_->set_auto_hide(QT_PANE_REVIEW, true);
    frame_->activate_pane(review);
    EXPECT_NE(panel(), nullptr);
    EXPECT_TRUE(review->isHidden());
    EXPECT_TRUE(frame_->auto_hidden(QT_PANE_REVIEW));
    frame_->slide_in();

    // The popup menu: every item named; the hidden pane checked.
    std::unique_ptr<QMenu> menu(frame_->createPopupMenu());
    QAction* item = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        EXPECT_FALSE(a->text().isEmpty()) << "the frame's popup menu holds an item with no name";
        if (a->text() == "Review") item = a;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(frame_->auto_hidden(QT_PANE_REVIEW));
    EXPECT_EQ(edge_button(), nullptr);
    EXPECT_TRUE(review->isHidden());
    EXPECT_EQ(review->widget(), list);
    review->show();
}

// A window's inside placed so that the whole window, its frame (1 left and
// right, 20 above, 5 below) included, lies in the screen's area.
TEST(QtScreenFit, TheWholeWindowLiesInTheArea)
{
    const QRect area(0, 0, 1280, 1000);
    struct fit_case {
        const char* what;
        QRect inside, want;
    };
    const fit_case cases[] = {
        {"on the screen: kept", QRect(100, 100, 600, 450), QRect(100, 100, 600, 450)},
        {"bottom below the screen", QRect(776, 519, 624, 496), QRect(655, 499, 624, 496)},
        {"title bar above the screen", QRect(15, 5, 400, 300), QRect(15, 20, 400, 300)},
        {"left of the screen", QRect(-50, 100, 400, 300), QRect(1, 100, 400, 300)},
        {"larger than the screen", QRect(10, 10, 1400, 1100), QRect(1, 20, 1278, 975)},
    };
    for (const fit_case& c : cases)
        EXPECT_EQ(qt_fit_inside(c.inside, 1, 20, 1, 5, area), c.want) << c.what;
    // A screen of its own elsewhere on the desktop.
    EXPECT_EQ(qt_fit_inside(QRect(1200, 900, 300, 200), 1, 20, 1, 5, QRect(1280, 0, 1024, 768)),
              QRect(1281, 563, 300, 200));
}

TEST(QtRecentMenu, EntriesCarryTheirIdsAndAnEmptyListShowsNone)
{
    QMenu menu;
    gui_recent_list l = {8100, "Recent_Dataset", 16, {"/w/a&b.dta", "http://example.invalid/c.dta"}};
    int chosen = 0;
    qt_fill_recent_menu(&menu, l, [&](int id) { chosen = id; });
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[1]->text(), "&2 http://example.invalid/c.dta");
    menu.actions()[1]->trigger();
    EXPECT_EQ(chosen, 8101);
    l.files.clear();
    qt_fill_recent_menu(&menu, l, nullptr);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "None");
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
}

TEST_F(QtFront, ResultsFloatInAFrameOfTheirOwnAndComeBackToTheMiddle)
{
    frame_->show();
    auto* results = new QLabel("results");
    frame_->set_central_part(results);
    const uint8_t saved = g_set.floatresults;
    // `set floatresults on` takes effect when the command has ended.
    g_set.floatresults = 1;
    QTimer::singleShot(0, [] { gui_queue_push_line("x", 0); });
    fe_->wait_input();
    gui_queue_clear();
    ASSERT_NE(frame_->floating_results(), nullptr);
    EXPECT_EQ(frame_->floating_results()->windowTitle(), "Results");
    EXPECT_EQ(results->window(), frame_->floating_results());
    EXPECT_EQ(frame_->results_window(), results);
    frame_->floating_results()->setGeometry(40, 50, 300, 200);
    g_set.floatresults = 0;
    QTimer::singleShot(0, [] { gui_queue_push_line("x", 0); });
    fe_->wait_input();
    gui_queue_clear();
    EXPECT_EQ(frame_->floating_results(), nullptr);
    EXPECT_EQ(frame_->results_window(), results);
    // Where it floated is kept for the next time.
    EXPECT_EQ(g_gui_win.table[GUI_PLACE_TEXTF].width, 300);
    g_set.floatresults = saved;
}

TEST_F(QtFront, BoxesOfCallersWithoutAModalStateGetOneAndParentsCountDown)
{
    frame_->show();
    auto* tool = new QWidget();
    tool->show();
    qt_modal_track(tool, MODAL_KIND_OTHER);
    bool tool_enabled_during = true;
    on_box([&](QMessageBox* b) {
        tool_enabled_during = tool->isEnabled();
        press(b, QMessageBox::Ok);
    });
    gui_message_box(1, "Note", 0);
    EXPECT_FALSE(tool_enabled_during);
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_FALSE(qt_modal_active());
    // A dialog of the tool disables its owner and gives it back.
    auto* child = new QWidget(tool, Qt::Dialog);
    gui_frame_enable_owner_panes(child, 1);
    EXPECT_FALSE(tool->isEnabled());
    gui_frame_enable_owner_panes(child, 0);
    EXPECT_TRUE(tool->isEnabled());
    delete tool;
}

TEST_F(QtFront, ChangingFloatWindowsFloatsPanesAgainAndSaysSo)
{
    frame_->show();
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    review->setFloating(true);
    review->setGeometry(100, 120, 250, 300);
    QString said;
    on_box([&](QMessageBox* b) {
        said = b->text();
        press(b, QMessageBox::Ok);
    });
    const uint8_t saved = g_set.floatwindows;
    g_set.floatwindows = g_gui_switches.floatwindows ? 0 : 1;
    QTimer::singleShot(50, [] { gui_queue_push_line("x", 0); });
    fe_->wait_input();
    gui_queue_clear();
    EXPECT_TRUE(said.startsWith("When setting the floating window preference while")) << said.toStdString();
    EXPECT_TRUE(review->isFloating());
    EXPECT_EQ(review->geometry().size(), QSize(250, 300));
    // With no pane floating nothing is said.
    review->setFloating(false);
    g_set.floatwindows = saved;
    EXPECT_EQ(frame_->apply_float_windows(), 0);
}

TEST_F(QtFront, BuiltInArrangementsOfTheLoadMenu)
{
    frame_->show();
    frame_->apply_layout(GUI_LAYOUT_NORMAL);
    struct {
        int id;
        bool review_shown;
        Qt::DockWidgetArea command_area;
    } cases[] = {
        {302, false, Qt::BottomDockWidgetArea},  // Compact: Command alone
        {299, true, Qt::BottomDockWidgetArea},   // Widescreen, the default
        {303, false, Qt::TopDockWidgetArea},     // Presentation: Command at the top
    };
    for (auto& c : cases) {
        g_gui_switches.floatresults = 1;
        g_gui_switches.dockable = 0;
        ASSERT_TRUE(frame_->pref_set_command(c.id));
        EXPECT_EQ(!frame_->pane(QT_PANE_REVIEW)->isHidden(), c.review_shown) << c.id;
        EXPECT_EQ(frame_->dockWidgetArea(frame_->pane(QT_PANE_COMMAND)), c.command_area) << c.id;
        // Every arrangement resets the window settings to the table's values.
        EXPECT_EQ(g_gui_switches.floatresults, 0) << c.id;
        EXPECT_EQ(g_gui_switches.dockable, 1) << c.id;
    }
    // The presentations size the Command pane as the others do (it took a
    // third of the frame at the top); 1024x768 stacks Variables below Review.
    frame_->pref_set_command(299);
    QApplication::processEvents();
    const int command_height = frame_->pane(QT_PANE_COMMAND)->height();
    for (int id : {303, 304, 305}) {
        ASSERT_TRUE(frame_->pref_set_command(id));
        QApplication::processEvents();
        EXPECT_LE(frame_->pane(QT_PANE_COMMAND)->height(), command_height + 4) << id;
    }
    frame_->pref_set_command(304);
    QApplication::processEvents();
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    QDockWidget* variables = frame_->pane(QT_PANE_VARIABLES);
    EXPECT_FALSE(variables->isHidden());
    EXPECT_EQ(frame_->dockWidgetArea(variables), frame_->dockWidgetArea(review));
    EXPECT_GE(variables->y(), review->y() + review->height());
    EXPECT_TRUE(frame_->pane(QT_PANE_PROPERTIES)->isHidden());
    frame_->showNormal();
    // SetPaneSizes gives the side panes their width.
    frame_->pref_set_command(299);
    frame_->resize(1200, 800);
    QApplication::processEvents();
    frame_->set_pane_sizes(260, 300);
    QApplication::processEvents();
    EXPECT_NEAR(frame_->pane(QT_PANE_REVIEW)->width(), 260, 12);
    EXPECT_NEAR(frame_->pane(QT_PANE_VARIABLES)->width(), 260, 12);
}

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sheet's network settings take effect in memory; the front end's stop
// writes them to the preference file with the other window preferences,
// unless the main window is minimised then.
TEST_F(QtFront, StoppingSavesTheGeneralPreferencesUnlessMinimised)
{
    const settings saved = g_set;
    static char name[] = "orvex";
    static char* argv[] = {name, nullptr};
    auto set_host = [](const char* host) {
        qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_INTERNET);
        sheet.use_proxy()->setChecked(true);
        sheet.host()->setText(host);
        sheet.port()->setText("3129");
        sheet.accept();
    };
    frame_->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(frame_->isMinimized());
    set_host("minimised.example");
    qt_front_stop();
    std::string text = file_text(pref_file_path());
    EXPECT_EQ(text.find("minimised.example"), std::string::npos);
    EXPECT_EQ(text.find("Prefsave"), std::string::npos);

    ASSERT_EQ(qt_front_start(1, argv), 0);
    frame_ = qt_frame();
    frame_->show();
    QApplication::processEvents();
    set_host("proxy.example");
    const std::string before = file_text(pref_file_path());
    EXPECT_EQ(before.find("proxy.example"), std::string::npos);  // not written by the sheet itself
    qt_front_stop();
    text = file_text(pref_file_path());
    EXPECT_NE(text.find("proxy.example"), std::string::npos);
    EXPECT_NE(text.find("3129"), std::string::npos);
    EXPECT_NE(text.find("Prefsave"), std::string::npos);
    g_set = saved;
    ASSERT_EQ(qt_front_start(1, argv), 0);
}

}  // namespace
