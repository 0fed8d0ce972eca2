// The Viewer windows with the real interpreter: the view commands, where
// pages open (windows cascading by 30 pixels or tabs), the history through
// Backspace, the find bar, dropped files, the address and search boxes, the
// prompt dialogs, and closing tabs and windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/window/dlgw_hooks.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/prefs/general_prefs_model.h"
#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_model.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/viewer/viewer_window.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "tests/qt/menu_mark_check.h"
#include "tests/qt/viewer_frames.h"

namespace {

std::vector<std::string> g_messages;
int g_answer = GUI_ID_OK;

int record_message(viewer_pane*, const char* text, int, int)
{
    g_messages.push_back(text);
    return g_answer;
}

class ViewerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!out_main_ctx) {
            set_reset_defaults();
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
    }
    void SetUp() override
    {
        ASSERT_EQ(gui_queue_alloc(), 0);
        qt_viewer_create();
        g_viewer_front.message = record_message;
        g_messages.clear();
        g_answer = GUI_ID_OK;
        fe_ = gui_frontend{};
        fe_.window_manage = wmgr_execute;
        gui_frontend_install(&fe_);
        char tmpl[] = "/tmp/orvex-viewer-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        macro_set("S_ADO", dir_.c_str());
        set_pref_put_int(0, "Viewer", "NewWindowAsTab");
    }
    void TearDown() override
    {
        qt_close_all_viewers();
        QApplication::processEvents();
        gui_frontend_install(nullptr);
        macro_drop("S_ADO");
        gui_queue_clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    void run(const std::string& cmd) { ASSERT_EQ(kern_exec_text(cmd.c_str()), 0) << cmd; }
    qt_viewer_frame* first() { return viewer_frames().isEmpty() ? nullptr : viewer_frames().first(); }
    // Opens a page of its own in a new pane (a Help-menu style request).
    void open_page(const std::string& name, const std::string& text)
    {
        viewer_pane* p = gui_viewer_new_pane();
        ASSERT_TRUE(gui_viewer_request(&p, "view " + file(name, text), VLK_PARSE_HELP));
        QApplication::processEvents();
    }
    viewer_pane* opened_pane()
    {
        open_page("opened.log", "opened\n");
        return first()->current_pane();
    }
    gui_frontend fe_{};
    std::string dir_;
};

TEST_F(ViewerWindowTest, ViewAndHelpCommandsOpenTitledPages)
{
    const std::string log = file("mydata.log", "first line\nsecond line\n");
    // (view and help are the shipped programs over _view; the script tests
    // run them through the program.)
    run("_view " + log);
    ASSERT_EQ(viewer_frames().size(), 1);
    qt_viewer_view* v = first()->current_view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->doc_title().toStdString(), "view " + log);
    EXPECT_EQ(first()->windowTitle().toStdString(), "view " + log);
    EXPECT_EQ(first()->address_box()->text().toStdString(), "view " + log);
    file("mytopic.qvhlp", "{qmrk}\n{title:My topic}\nsome text\n");
    run("_view help mytopic");
    v = first()->current_view();
    EXPECT_EQ(v->doc_title().toStdString(), "help mytopic");
    std::string line;
    ASSERT_TRUE(gui_pane_line_text(&v->pane()->pane, 1, &line));
    EXPECT_EQ(line, "My topic");
    // The same Viewer takes the next request: one window, its history grew.
    EXPECT_EQ(viewer_frames().size(), 1);
    EXPECT_TRUE(v->pane()->back_enabled);
}

// A Viewer that a later `view` reuses comes to the top with the keyboard, as
// a new one does.
TEST_F(ViewerWindowTest, AReusedViewerComesToTheTopWithTheKeyboard)
{
    run("_view " + file("a.log", "a\n"));
    ASSERT_EQ(viewer_frames().size(), 1);
    QWidget other;  // the window the user went back to (the main window)
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    run("_view " + file("b.log", "b\n"));
    QApplication::processEvents();
    ASSERT_EQ(viewer_frames().size(), 1);
    EXPECT_EQ(first()->windowTitle().toStdString(), "view " + dir_ + "/b.log");
    EXPECT_TRUE(QTest::qWaitForWindowActive(first())) << "the reused Viewer stayed behind";
    EXPECT_TRUE(first()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ViewerWindowTest, ShippedViewAndHelpProgramsOpenTheViewer)
{
    // view runs the shipped _view_helper and help is a shipped program: both
    // load from the system directory and reach the Viewer through _view. A
    // blank in the file name is kept by the quotes.
    macro_set("S_ADO", (dir_ + ";BASE").c_str());
    const std::string log = file("my data.log", "first line\nsecond line\n");
    run("view \"" + log + "\"");
    ASSERT_EQ(viewer_frames().size(), 1);
    qt_viewer_view* v = first()->current_view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->doc_title().toStdString(), "view \"" + log + "\"");
    std::string line;
    ASSERT_TRUE(gui_pane_line_text(&v->pane()->pane, 0, &line));
    EXPECT_EQ(line, "first line");
    file("mytopic.qvhlp", "{qmrk}\n{title:My topic}\nsome text\n");
    run("help mytopic");
    v = first()->current_view();
    EXPECT_EQ(v->doc_title().toStdString(), "help mytopic");
    ASSERT_TRUE(gui_pane_line_text(&v->pane()->pane, 1, &line));
    EXPECT_EQ(line, "My topic");
    EXPECT_EQ(viewer_frames().size(), 1);
}

TEST_F(ViewerWindowTest, EscapeFromAMenuGivesTheKeyboardBackAndAltMarksTheBar)
{
    run("_view " + file("marked.log", "a line\n"));
    expect_menu_bar_keyboard(first());
}

TEST_F(ViewerWindowTest, NewWindowsCascadeOrBecomeTabs)
{
    // A saved placement with room below and right of it on the screen.
    CViewerPrefManager* prefs = gui_viewer_pref_manager();
    const gui_window_placement small{44, 0, 1, 0, 0, 0, 0, 40, 40, 340, 240};
    prefs->WriteBinary("WinPlacement", reinterpret_cast<const uint8_t*>(&small), sizeof small);
    prefs->LoadPrefs();
    open_page("a.log", "a\n");
    open_page("b.log", "b\n");
    ASSERT_EQ(viewer_frames().size(), 2);
    const QRect older = viewer_frames()[1]->geometry();
    const QRect newer = viewer_frames()[0]->geometry();
    EXPECT_EQ(newer.topLeft() - older.topLeft(), QPoint(30, 30));
    EXPECT_EQ(newer.size(), older.size());
    // Many more stop at the work area's edges instead of going past them.
    for (int i = 0; i < 25; i++) open_page("c" + std::to_string(i) + ".log", "c\n");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (qt_viewer_frame* f : viewer_frames())
        EXPECT_TRUE(area.contains(f->geometry())) << "a cascaded Viewer left the screen";
    run("window manage close viewer _all");
    QApplication::processEvents();
    set_pref_put_int(1, "Viewer", "NewWindowAsTab");
    open_page("a.log", "a\n");
    open_page("b.log", "b\n");
    EXPECT_EQ(viewer_frames().size(), 1);
    EXPECT_EQ(first()->views().size(), 2);
    // window manage close viewer _all closes every one.
    run("window manage close viewer _all");
    QApplication::processEvents();
    EXPECT_TRUE(viewer_frames().isEmpty());
    EXPECT_TRUE(gui_viewer_panes().empty());
    prefs->ResetPrefs();
}

TEST_F(ViewerWindowTest, BackspaceWalksTheHistoryOnlyWhenBackIsEnabled)
{
    open_page("p0.log", "page 0\n");
    qt_viewer_view* v = first()->current_view();
    viewer_pane* p = v->pane();
    QTest::keyClick(v->content(), Qt::Key_Backspace);
    EXPECT_EQ(p->history->current, 0);  // the first page: nothing to go back to
    for (int i = 1; i <= 20; i++) {
        viewer_pane* q = p;
        ASSERT_TRUE(gui_viewer_request(&q, file("p" + std::to_string(i) + ".log", "page " + std::to_string(i) + "\n"),
                                       VLK_PARSE_FILE));
        ASSERT_EQ(q, p);
    }
    EXPECT_EQ(p->history->current, 19);
    int presses = 0;
    while (p->back_enabled && presses < 30) {
        QTest::keyClick(v->content(), Qt::Key_Backspace);
        presses++;
    }
    EXPECT_EQ(presses, 19);
    std::string line;
    gui_pane_line_text(&p->pane, 0, &line);
    EXPECT_EQ(line, "page 0");
    EXPECT_FALSE(first()->enabled(240));
    EXPECT_TRUE(first()->enabled(241));
    first()->run(241);
    gui_pane_line_text(&p->pane, 0, &line);
    EXPECT_EQ(line, "page 2");  // the second page was dropped when the 21st came
}

TEST_F(ViewerWindowTest, FindBar)
{
    open_page("f.log", "alpha regress\nplain\nRegress again\n");
    qt_viewer_view* v = first()->current_view();
    text_pane* t = &v->pane()->pane;
    v->content()->setFocus();
    first()->run(57636);  // Find
    qt_viewer_findbar* bar = v->find_bar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->next_button()->isEnabled());
    QTest::keyClicks(bar->field(), "regress");
    EXPECT_TRUE(bar->next_button()->isEnabled());
    ASSERT_TRUE(t->has_selection);
    EXPECT_EQ(t->sel_anchor_line, 0);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(t->sel_anchor_line, 2);  // "Regress" without Match Case
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(t->sel_anchor_line, 0);  // wrapped
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(t->sel_anchor_line, 2);
    bar->case_box()->setChecked(true);
    EXPECT_EQ(t->sel_anchor_line, 0);  // the incremental search again, with case
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(t->sel_anchor_line, 0);
    bar->case_box()->setChecked(false);
    // No match: red text, nothing selected.
    QTest::keyClicks(bar->field(), "zzz");
    EXPECT_FALSE(t->has_selection);
    EXPECT_EQ(bar->field()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Clearing the field removes the highlight and disables the buttons.
    bar->field()->selectAll();
    QTest::keyClick(bar->field(), Qt::Key_Backspace);
    EXPECT_FALSE(bar->next_button()->isEnabled());
    EXPECT_FALSE(bar->previous_button()->isEnabled());
    EXPECT_FALSE(t->has_selection);
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ViewerWindowTest, FindBarSearchesLettersOutsideAscii)
{
    // The lines hold UTF-8; the field's text is searched in the same bytes.
    open_page("u.log", "plain\nname Zo\xc3\xab \xc3\xa7\xc3\xa0\n");
    qt_viewer_view* v = first()->current_view();
    text_pane* t = &v->pane()->pane;
    v->content()->setFocus();
    first()->run(57636);  // Find
    qt_viewer_findbar* bar = v->find_bar();
    bar->field()->insert(QString::fromUtf8("\xc3\xa7\xc3\xa0"));  // typed, as an input method gives it
    ASSERT_TRUE(t->has_selection);
    EXPECT_EQ(t->sel_anchor_line, 1);
    EXPECT_STREQ(t->find_text, "\xc3\xa7\xc3\xa0");
    bar->sync_from_pane();
    EXPECT_EQ(bar->field()->text(), QString::fromUtf8("\xc3\xa7\xc3\xa0"));
    // A text longer than the pane keeps is cut on a whole character.
    const QByteArray cut = qt_find_text_bytes(QString(PANE_FIND_MAX, QChar(0xe9)));
    EXPECT_LE(cut.size(), PANE_FIND_MAX);
    EXPECT_EQ(cut.size() % 2, 0);
    EXPECT_EQ(QString::fromUtf8(cut), QString(cut.size() / 2, QChar(0xe9)));
}

TEST_F(ViewerWindowTest, DroppedFilesOpenTabsAndTheLastTabClosesTheWindow)
{
    open_page("start.log", "start\n");
    qt_viewer_frame* f = first();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file("a.log", "a\n"))),
                  QUrl::fromLocalFile(QString::fromStdString(file("b.log", "b\n"))),
                  QUrl::fromLocalFile(QString::fromStdString(file("x.dta", "x"))),
                  QUrl::fromLocalFile(QString::fromStdString(file("c.log", "c\n")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &drop);
    ASSERT_EQ(f->views().size(), 4);
    EXPECT_EQ(f->current_view()->doc_title().toStdString(), "view \"" + dir_ + "/c.log\"");
    QPointer<qt_viewer_frame> guard(f);
    while (!f->views().isEmpty()) {
        f->close_view(f->views().last());
        QApplication::processEvents();
        if (!guard) break;
    }
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(gui_viewer_panes().empty());
}

// File > Close All Viewers, chosen from a Viewer's own menu, closes every
// Viewer window the way its Exit does, after the menu has let go of the
// choice (the frame that holds the menu goes too).
TEST_F(ViewerWindowTest, CloseAllViewersFromAViewersOwnMenu)
{
    set_pref_put_int(0, "Viewer", "NewWindowAsTab");
    open_page("one.log", "one\n");
    open_page("two.log", "two\n");
    ASSERT_EQ(viewer_frames().size(), 2);
    QPointer<qt_viewer_frame> a(viewer_frames().first()), b(viewer_frames().last());
    QMenu* file_menu = a->menuBar()->actions().first()->menu();
    ASSERT_NE(file_menu, nullptr);
    QAction* close_all = nullptr;
    for (QAction* act : file_menu->actions())
        if (act->data().toInt() == 98) close_all = act;
    ASSERT_NE(close_all, nullptr);
    file_menu->popup(a->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    file_menu->setActiveAction(close_all);
    QTest::keyClick(file_menu, Qt::Key_Return);
    for (int i = 0; i < 5 && (a || b); i++) QApplication::processEvents();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(gui_viewer_panes().empty());
    // A Viewer opened afterwards is a fresh window that works.
    open_page("three.log", "three\n");
    ASSERT_EQ(viewer_frames().size(), 1);
    EXPECT_NE(first()->current_view(), nullptr);
}

TEST_F(ViewerWindowTest, NewDocumentsAreUntitledInTurn)
{
    open_page("u.log", "u\n");
    qt_viewer_frame* f = first();
    qt_viewer_view* a = f->add_view();
    qt_viewer_view* b = f->add_view();
    const int na = a->doc_title().mid(8).toInt(), nb = b->doc_title().mid(8).toInt();
    EXPECT_TRUE(a->doc_title().startsWith("Untitled"));
    EXPECT_EQ(nb, na + 1);
}

TEST_F(ViewerWindowTest, SearchBoxAndAddressBox)
{
    open_page("s.log", "s\n");
    qt_viewer_frame* f = first();
    f->set_search_scope(1);
    f->search_box()->setText("regress");
    QTest::keyClick(f->search_box(), Qt::Key_Return);
    // The request is the text and the scope; it runs in the current pane.
    const viewer_pane* p = f->current_pane();
    const bool shown = p->request_text == "search regress, net";
    const bool refused = !g_messages.empty() && g_messages.back().find("\"regress, net\"") != std::string::npos;
    EXPECT_TRUE(shown || refused) << p->request_text;
    const std::string other = file("other.log", "other page\n");
    f->address_box()->setText(QString::fromStdString("view " + other));
    QTest::keyClick(f->address_box(), Qt::Key_Return);
    EXPECT_EQ(f->current_view()->doc_title().toStdString(), "view " + other);
    EXPECT_EQ(f->views().size(), 1);
}

TEST_F(ViewerWindowTest, ViewDialogHandsBackAQuotedNameQuotedOnce)
{
    open_page("d.log", "d\n");
    qt_viewer_frame* f = first();
    const std::string target = file("my file.log", "spaced\n");
    auto answer = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QLineEdit*>()->setText(text);
            d->accept();
        });
    };
    // OK on an empty field is Cancel: nothing changes.
    answer("   ");
    f->run(57601);
    EXPECT_EQ(f->current_view()->pane()->history->current, 0);
    answer(QString::fromStdString("\"" + target + "\""));
    f->run(57601);
    EXPECT_EQ(f->current_view()->doc_title().toStdString(), "view \"" + target + "\"");
    EXPECT_EQ(g_viewer_dialog_texts.file, target);
    std::string line;
    gui_pane_line_text(&f->current_view()->pane()->pane, 0, &line);
    EXPECT_EQ(line, "spaced");
}

TEST_F(ViewerWindowTest, QuickBarListsThePageLinks)
{
    const std::string other = file("other.log", "the other page\n");
    const std::string page = file("q.qmrk", "{qmrk}\nbody\n{vieweralsosee \"First\" \"view " + other +
                                                "\"}{vieweralsosee \"\" \"--\"}{vieweralsosee \"Second\" \"help y\"}\n");
    open_page("start.log", "start\n");
    qt_viewer_view* v = first()->current_view();
    EXPECT_FALSE(v->quick_button(2)->isEnabled());
    viewer_pane* p = v->pane();
    ASSERT_TRUE(gui_viewer_request(&p, "view " + page, VLK_PARSE_HELP));
    EXPECT_TRUE(v->quick_button(2)->isEnabled());
    EXPECT_FALSE(v->quick_button(0)->isEnabled());
    QMenu menu;
    v->fill_quick_menu(&menu, 2);
    const auto acts = menu.actions();
    ASSERT_EQ(acts.size(), 3);
    EXPECT_EQ(acts[0]->text(), "First");
    EXPECT_TRUE(acts[1]->isSeparator());
    EXPECT_EQ(acts[2]->text(), "Second");
    acts[0]->trigger();
    EXPECT_EQ(v->doc_title().toStdString(), "view " + other);
}

TEST_F(ViewerWindowTest, BrowserAndManualsStartWithoutAShell)
{
    // A stand-in for the desktop's opener that writes each argument on a line.
    const std::string bin = dir_ + "/bin";
    std::filesystem::create_directory(bin);
    const std::string out = dir_ + "/args.txt";
    file("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >'" + out + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string saved = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + saved).c_str(), 1);
    const std::string address = "http://host/a b\";touch '" + dir_ + "/pwned';'x";
    viewer_pane* p = opened_pane();
    EXPECT_FALSE(gui_viewer_request(&p, "browse " + address, VLK_PARSE_HELP));
    setenv("PATH", saved.c_str(), 1);
    // The opener runs as a process of its own: wait for what it writes.
    std::string got;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        std::ifstream in(out);
        std::getline(in, got, '\0');
        return !got.empty();
    }, 10000)) << "the opener wrote nothing";
    EXPECT_EQ(got, address + "\n");  // one argument, as given
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
    // A manual that is not there says where it was looked for.
    g_messages.clear();
    EXPECT_FALSE(gui_viewer_request(&p, "mansection R regress", VLK_PARSE_HELP));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].rfind("Manual not found:\n", 0), 0u);
    EXPECT_NE(g_messages[0].find("docs/r.pdf"), std::string::npos);
}

TEST_F(ViewerWindowTest, ChangingRequestsAreRefusedWhileAGraphEditorEdits)
{
    EXPECT_EQ(g_viewer_front.graph_editor_active, &ge_editor_active);
    viewer_pane* p = opened_pane();
    const std::string log = file("g.log", "shown\n");
    graph_device_context* w = gr_context_new(2);
    ge_frame_command(w, GE_CMD_EDITOR);
    ASSERT_TRUE(ge_editor_active());
    g_messages.clear();
    // Viewing a file (kind 19) is guarded.
    EXPECT_FALSE(gui_viewer_request(&p, log, VLK_VIEW));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "This task cannot be performed while editing a Orvex graph.");
    g_messages.clear();
    // With the Data Editor open the refusal names the Data Editor.
    bool (*const saved)() = g_dlgw_hooks.data_editor_open;
    g_dlgw_hooks.data_editor_open = [] { return true; };
    EXPECT_FALSE(gui_viewer_request(&p, log, VLK_VIEW));
    g_dlgw_hooks.data_editor_open = saved;
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "This task cannot be performed while the Data Editor is open.");
    g_messages.clear();
    ge_frame_command(w, GE_CMD_EDITOR);
    gr_context_free(w);
    EXPECT_FALSE(ge_editor_active());
    EXPECT_TRUE(gui_viewer_request(&p, log, VLK_VIEW));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ViewerWindowTest, PdfManualsOpenAtTheirDestinationInTheDefaultReader)
{
    // The manuals folder, and a desktop whose PDF reader (a stand-in for
    // Evince) and whose opener write their arguments, one a line, the
    // program's name first.
    const std::string sys = dir_ + "/sys/";
    std::filesystem::create_directories(sys + "docs");
    file("sys/docs/i.pdf", "%PDF-1.4\n");
    file("sys/docs/r.pdf", "%PDF-1.4\n");
    const std::string bin = dir_ + "/bin", out = dir_ + "/args.txt";
    std::filesystem::create_directory(bin);
    for (const char* prog : {"evince", "xdg-open"}) {
        file(std::string("bin/") + prog, std::string("#!/bin/sh\n{ echo ") + prog +
                                             "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >'" +
                                             out + ".part' && mv '" + out + ".part' '" + out + "'\n");
        std::filesystem::permissions(bin + "/" + prog, std::filesystem::perms::owner_all);
    }
    std::filesystem::create_directories(dir_ + "/config");
    std::filesystem::create_directories(dir_ + "/data/applications");
    file("config/mimeapps.list", "[Default Applications]\napplication/pdf=reader.desktop\n");
    file("data/applications/reader.desktop", "[Desktop Entry]\nType=Application\nName=Reader\nExec=" + bin +
                                                 "/evince %U\nMimeType=application/pdf;\n");
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    const std::string saved_sys = path_sysdir_get("ORVEX");
    std::vector<std::pair<std::string, std::string>> saved_env;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        saved_env.push_back({v, getenv(v) ? getenv(v) : ""});
    setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    path_sysdir_set("ORVEX", sys.c_str());
    auto opened_with = [&](const std::function<void()>& open) {
        std::filesystem::remove(out);
        open();
        // The reader runs as a process of its own: wait for what it writes.
        std::string got;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            std::ifstream in(out);
            std::getline(in, got, '\0');
            return !got.empty();
        }, 10000)) << "the reader wrote nothing";
        return got;
    };
    // Help > PDF Documentation: the index manual at its contents.
    const std::string help = opened_with([] { mdsp_command(117); });
    // A manual page link: the page of the manual.
    viewer_pane* p = opened_pane();
    const std::string page = opened_with([&] { gui_viewer_request(&p, "manpage R 12", VLK_PARSE_HELP); });
    // A desktop without a PDF reader says so.
    std::filesystem::remove(dir_ + "/config/mimeapps.list");
    for (const char* v : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) saved_env.push_back({v, getenv(v) ? getenv(v) : ""});
    setenv("XDG_CONFIG_DIRS", (dir_ + "/none").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir_ + "/none").c_str(), 1);
    g_messages.clear();
    static std::vector<std::string> no_reader;
    no_reader.clear();
    fe_.task_dialog = [](gui_task* t) -> int {
        for (const char* part : {t->instruction, t->content, t->link_key}) no_reader.push_back(part ? part : "");
        return GUI_ID_OK;
    };
    mdsp_command(117);
    fe_.task_dialog = nullptr;
    setenv("PATH", saved_path.c_str(), 1);
    for (const auto& e : saved_env) setenv(e.first.c_str(), e.second.c_str(), 1);
    for (const auto& e : saved_env)
        if (e.second.empty()) unsetenv(e.first.c_str());
    path_sysdir_set("ORVEX", saved_sys.c_str());
    EXPECT_EQ(help, "evince\n--named-dest=i_contents\n" + sys + "docs/i.pdf\n");
    EXPECT_EQ(page, "evince\n--page-index=12\n" + sys + "docs/r.pdf\n");
    // The failure, what the documentation needs and the link to the help on it.
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(no_reader, (std::vector<std::string>{"Could not find PDF viewer.",
                                                   "A PDF reader is required to view Orvex's PDF documentation.\n\n"
                                                   "For help, see",
                                                   "pdfhelp"}));
}

TEST_F(ViewerWindowTest, AHelpPageIsLaidOutAgainForANewWidth)
{
    std::string words;
    for (int i = 0; i < 60; i++) words += "word" + std::to_string(i) + " ";
    file("wide.qvhlp", "{qmrk}\n{pstd}\n" + words + "\n{p_end}\n");
    run("_view help wide");
    qt_viewer_frame* f = first();
    ASSERT_NE(f, nullptr);
    viewer_pane* p = f->current_pane();
    // The pane's columns follow a resize at once; the page is laid out again
    // from a timer once the size settles, and that pass writes the columns to
    // the line width preference. Waiting for that write (from a value no width
    // gives) waits for the relayout itself, however late the timer runs.
    const auto laid_out = [p] { return set_pref_get_int("linewidth", "Viewer", 0) == p->pane.columns; };
    set_pref_put_int(-1, "Viewer", "linewidth");
    f->resize(900, 500);
    ASSERT_TRUE(QTest::qWaitFor(laid_out, 5000)) << "the page is not laid out again for the wide window";
    const int wide_lines = p->pane.line_count;
    p->pane.top_line = 1;
    f->resize(400, 500);
    ASSERT_TRUE(QTest::qWaitFor(laid_out, 5000)) << "the page is not laid out again for the narrow window";
    EXPECT_GT(p->pane.line_count, wide_lines);  // narrower: more lines
    EXPECT_EQ(p->history->current, 0);         // the same page, reloaded
    EXPECT_EQ(p->pane.top_line, 1);            // at the same place
    EXPECT_EQ(set_pref_get_int("linewidth", "Viewer", 0), p->pane.columns);
}

// Keys the Viewer has no use for type a command line for the Command window
// (here, with no Command window, through the bridge into the ring): the
// line's blank does not page the Viewer down; once Return has ended the
// line, Space pages again and Backspace goes back a page.
TEST_F(ViewerWindowTest, TypedLinesGoToTheCommandWindow)
{
    std::string lines;
    for (int i = 0; i < 200; i++) lines += "line " + std::to_string(i) + "\n";
    open_page("first.log", "first\n");
    viewer_pane* p0 = first()->current_view()->pane();
    viewer_pane* q = p0;
    ASSERT_TRUE(gui_viewer_request(&q, file("long.log", lines), VLK_PARSE_FILE));
    QApplication::processEvents();
    qt_viewer_view* v = first()->current_view();
    viewer_pane* p = v->pane();
    ASSERT_EQ(p->pane.top_line, 0);
    gui_queue_clear();
    QTest::keyClicks(v->content(), "display 2 + 2");
    QTest::keyClick(v->content(), Qt::Key_Return);
    std::string ring;
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) ring += (char)c;
    EXPECT_EQ(ring, "display 2 + 2\r");
    EXPECT_EQ(p->pane.top_line, 0) << "a blank of the typed line paged the Viewer down";
    QTest::keyClick(v->content(), Qt::Key_Space);
    EXPECT_GT(p->pane.top_line, 0);
    QTest::keyClick(v->content(), Qt::Key_Backspace);
    EXPECT_EQ(p->history->current, 0);
    EXPECT_EQ(gui_queue_take(), -1);
}


// A new tab takes the keyboard, so the box about its page gives it back to
// the new tab and not to the one the user left.
TEST_F(ViewerWindowTest, ANewTabTakesTheKeyboard)
{
    open_page("base.log", "base\n");
    qt_viewer_frame* f = first();
    ASSERT_NE(f, nullptr);
    qt_viewer_view* old_tab = f->current_view();
    old_tab->content()->setFocus();
    f->run(144);  // New Tab: "help advice", which this test's folder lacks
    QApplication::processEvents();
    ASSERT_EQ(f->views().size(), 2);
    qt_viewer_view* new_tab = f->current_view();
    ASSERT_NE(new_tab, old_tab);
    EXPECT_EQ(f->focusWidget(), new_tab->content());
}

TEST_F(ViewerWindowTest, ContextMenuOpensALinkInANewTab)
{
    const std::string target = file("target.log", "target page\n");
    const std::string page = file("links.qmrk", "{qmrk}\n{view " + target + ":the link}\n");
    open_page("base.log", "base\n");
    viewer_pane* p = first()->current_pane();
    ASSERT_TRUE(gui_viewer_request(&p, "view " + page, VLK_PARSE_HELP));
    qt_viewer_view* v = first()->current_view();
    const text_pane* t = &p->pane;
    const QPoint at(t->left_margin + 2, t->top_margin + t->line_height / 2);
    QMenu* menu = v->content()->build_context_menu(at);
    QAction* tab = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "&Open Link in New Tab") tab = a;
    ASSERT_NE(tab, nullptr);
    tab->trigger();
    delete menu;
    EXPECT_EQ(first()->views().size(), 2);
    EXPECT_EQ(first()->current_view()->doc_title().toStdString(), "view " + target);
}

TEST_F(ViewerWindowTest, FileViewOffersTheOpenLog)
{
    g_viewer_dialog_texts.file = "typed before";
    const std::string log = dir_ + "/session.log";
    run("log using " + log + ", text");
    QString offered;
    QTimer::singleShot(0, [&offered] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        offered = d->findChild<QLineEdit*>()->text();
        d->reject();
    });
    qt_help_menu_command(MID_VIEW);
    run("log close");
    EXPECT_EQ(offered.toStdString(), log);
    EXPECT_EQ(g_viewer_dialog_texts.file, "typed before");
    EXPECT_TRUE(viewer_frames().isEmpty());  // cancelled: no window is left
}

TEST_F(ViewerWindowTest, TheFontChosenGoesToEveryViewer)
{
    open_page("one.log", "one\n");
    open_page("two.log", "two\n");
    ASSERT_EQ(viewer_frames().size(), 2);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QFont f = d->currentFont();
        f.setPointSize(20);
        d->setCurrentFont(f);
        d->accept();
    });
    qt_viewer_view* v = first()->current_view();
    EXPECT_EQ(v->command(61952), 0);
    for (qt_viewer_frame* f : viewer_frames())
        for (qt_viewer_view* w : f->views()) EXPECT_EQ(w->content()->fonts().variant[0].pointSize(), 20);
    open_page("three.log", "three\n");
    EXPECT_EQ(first()->current_view()->content()->fonts().variant[0].pointSize(), 20);
}

TEST_F(ViewerWindowTest, TheDialogEnginesHelpButtonReachesTheViewer)
{
    const std::string page = file("dlghelp.log", "help of a dialog\n");
    ASSERT_NE(g_dlg_hooks.view_request, nullptr);
    EXPECT_EQ(g_dlg_hooks.view_request(page.c_str()), 1);
    ASSERT_EQ(viewer_frames().size(), 1);
    EXPECT_EQ(first()->current_view()->doc_title().toStdString(), "view " + page);
    // While a request runs the help system is busy and nothing opens.
    g_messages.clear();
    g_viewer_request_active = true;
    EXPECT_EQ(g_dlg_hooks.view_request(page.c_str()), 0);
    g_viewer_request_active = false;
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "The help system is busy.\nPlease try your request again later.");
    EXPECT_EQ(first()->views().size(), 1);
}

TEST_F(ViewerWindowTest, BatchAndBusyViewRequests)
{
    // While a request runs, _view says so and opens nothing.
    g_viewer_request_active = true;
    run("_view " + file("busy.log", "x\n"));
    g_viewer_request_active = false;
    EXPECT_TRUE(viewer_frames().isEmpty());
    gui_batch_mode = 1;
    run("_view " + file("batch.log", "x\n"));
    gui_batch_mode = 0;
    EXPECT_TRUE(viewer_frames().isEmpty());
}

// Watches for a modal dialog for a while: its title and object name, or
// "none"; a dialog found is cancelled.
void cancel_next_modal(std::string* seen)
{
    auto* t = new QTimer;
    auto left = std::make_shared<int>(20);
    QObject::connect(t, &QTimer::timeout, [t, left, seen] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d && --*left > 0) return;
        *seen = d ? d->windowTitle().toStdString() + "|" + d->objectName().toStdString() : "none";
        t->stop();
        t->deleteLater();
        if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
    });
    t->start(5);
}

// search_dlg opens the Keyword Search dialog once the command has ended;
// while a command runs it says the program is busy, in batch mode nothing
// opens. (The dialog is cancelled: a cancelled search requests nothing.)
TEST_F(ViewerWindowTest, SearchDialogCommandOpensTheKeywordSearch)
{
    static std::string told;
    fe_.task_dialog = [](gui_task* t) -> int {
        told += std::string(t->content ? t->content : "") + "|";
        return GUI_ID_OK;
    };
    gui_frontend_install(&fe_);
    std::string seen;
    auto attempt = [&](bool busy, const std::function<int()>& ask) {
        seen.clear();
        told.clear();
        cancel_next_modal(&seen);
        ASSERT_EQ(ask(), 0);
        g_busy.busy = busy;
        QApplication::processEvents();
        g_busy.busy = 0;
        // The watch reports once it has seen a dialog or given up on one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000)) << "the dialog watch never reported";
    };
    auto command = [] { return kern_exec_text("search_dlg"); };
    attempt(false, command);
    EXPECT_EQ(seen, "Keyword Search|LOOKSRCH");
    EXPECT_EQ(told, "");
    attempt(true, command);
    EXPECT_EQ(seen, "none");
    EXPECT_EQ(told, "The dialog you have requested cannot be used while Orvex is busy.\n"
                    "Please try again when Orvex has finished processing the current command.|");
    gui_batch_mode = 1;
    attempt(false, command);
    gui_batch_mode = 0;
    EXPECT_EQ(seen, "none");
    EXPECT_EQ(told, "");
    // The name reaches the same dialog through the dialog engine.
    attempt(false, [] { return dlg_named_dialog("search_dlg"); });
    EXPECT_EQ(seen, "Keyword Search|LOOKSRCH");
}

// The General Preferences sheet's Viewer Colors page edits the colours new
// Viewers start from; Apply restyles the open ones, Cancel puts the colours
// back in them too.
TEST_F(ViewerWindowTest, ViewerColorsPageRestylesOpenViewers)
{
    viewer_pane* open = opened_pane();
    const int scheme = open->pane.scheme;
    const int gap = open->pane.line_gap;
    const int height = open->pane.line_height;
    auto colours = [](const text_pane* t) {
        std::vector<uint32_t> c;
        for (const pane_style& s : t->styles) c.push_back(s.colour);
        return c;
    };
    const std::vector<uint32_t> before = colours(&open->pane);
    ASSERT_EQ(gprefs_pane(1), gui_viewer_template_pane());
    {
        qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_VIEWER_COLORS);
        const int other = scheme == 1 ? 2 : 1;
        sheet.scheme_combo(1)->setCurrentIndex(other);
        sheet.line_gap(1)->setValue(gap + 3);
        sheet.apply();
        EXPECT_EQ(open->pane.scheme, other);
        EXPECT_EQ(open->pane.line_gap, gap + 3);
        EXPECT_EQ(open->pane.line_height, height + 3);
        EXPECT_NE(colours(&open->pane), before);
        EXPECT_EQ(colours(&open->pane), colours(gui_viewer_template_pane()));
        // A Viewer opened now starts with the same colours.
        viewer_pane* fresh = gui_viewer_new_pane();
        EXPECT_EQ(fresh->pane.scheme, other);
        EXPECT_EQ(fresh->pane.line_gap, gap + 3);
        gui_viewer_free_pane(fresh);
        sheet.reject();
    }
    EXPECT_EQ(open->pane.scheme, scheme);
    EXPECT_EQ(open->pane.line_gap, gap);
    EXPECT_EQ(open->pane.line_height, height);
    EXPECT_EQ(colours(&open->pane), before);
}

TEST_F(ViewerWindowTest, ResultsLinksReachTheViewer)
{
    const std::string f = file("linked.log", "from a link\n");
    ASSERT_NE(g_gui_tools.viewer_link, nullptr);
    g_gui_tools.viewer_link(VLK_VIEW, f.c_str(), 0);
    ASSERT_EQ(viewer_frames().size(), 1);
    g_gui_tools.viewer_link(VLK_VIEW, f.c_str(), 2);  // Ctrl: a new tab
    EXPECT_EQ(viewer_frames().size(), 1);
    EXPECT_EQ(first()->views().size(), 2);
    std::vector<std::string> titles;
    g_gui_tools.viewer_titles(&titles);
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(g_gui_tools.viewer_close(nullptr), 1);
    QApplication::processEvents();
    EXPECT_EQ(first()->views().size(), 1);
}

}  // namespace

#include "tests/qt/cust_sheet_check.h"

namespace {

// Customize from the Standard bar's context menu: Cancel changes nothing;
// OK puts Edit > Find first on the bar with large icons, the button runs
// the menu's Find, and the next Viewer window starts with that bar.
TEST_F(ViewerWindowTest, CustomizeArrangesTheStandardBarAndTheNextWindowHasIt)
{
    cust_check::forget("Viewer");
    open_page("one.log", "one\n");
    qt_viewer_frame* f = first();
    ASSERT_NE(f, nullptr);
    QToolBar* bar = f->findChild<QToolBar*>("Standard");
    cust_check::check_frame(bar, "Viewer", "Edit", "Find", 57636);
    ASSERT_NE(f->current_view(), nullptr);
    bar->actions().first()->trigger();
    EXPECT_TRUE(f->find_visible);
    open_page("two.log", "two\n");
    ASSERT_EQ(viewer_frames().size(), 2);
    QToolBar* next = viewer_frames().last()->findChild<QToolBar*>("Standard");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->actions().first()->data().toInt(), 57636);
    EXPECT_EQ(next->iconSize(), QSize(32, 32));
    cust_check::forget("Viewer");
}

// The address box, the search-type button and the search box are the
// frame's own: a kept layout that lists them brings them back in the next
// Viewer, where it lists them, working.
// Every button of the sheet's list shows a name (the search-type button
// its own, "Search"), and a command dropped again onto the bar moves
// instead of standing twice.
TEST_F(ViewerWindowTest, TheSheetsListNamesEveryButtonAndHoldsACommandOnce)
{
    cust_check::forget("Viewer");
    open_page("one.log", "one\n");
    QToolBar* bar = first()->findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    std::vector<std::string> names;
    ASSERT_TRUE(cust_check::run_sheet(bar, [&](QDialog* dlg) {
        auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); i++)
            names.push_back(list->topLevelItem(i)->text(0).toStdString());
        // Back (240) is first on the bar; dropped again past the last button
        ASSERT_TRUE(cust_check::drag_entry(dlg, "All Commands", "Back", 99));
        for (int i = 0; i < list->topLevelItemCount(); i++)
            ids.push_back(list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        dlg->reject();
    }));
    ASSERT_EQ(names.size(), 8u);
    for (const std::string& n : names) EXPECT_FALSE(n.empty());
    EXPECT_EQ(names[6], "Search");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 240), 1);
    EXPECT_EQ(ids.back(), 240);
    cust_check::forget("Viewer");
}

TEST_F(ViewerWindowTest, AKeptStandardBarBringsBackTheAddressAndSearchBoxes)
{
    cust_check::forget("Viewer");
    open_page("one.log", "one\n");
    QToolBar* bar = first()->findChild<QToolBar*>("Standard");
    ASSERT_NE(bar, nullptr);
    const std::vector<int> builtin = cust_check::bar_ids(bar);
    ASSERT_EQ(builtin, (std::vector<int>{240, 241, 242, 243, 246, 33238, 260, 33239}));
    ASSERT_TRUE(cust_check::run_sheet(bar, [](QDialog* dlg) {
        auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
        ASSERT_NE(list, nullptr);
        list->setCurrentItem(list->topLevelItem(4));  // Find
        QTest::keyClick(list, Qt::Key_Delete);
        dlg->accept();
    }));
    const std::vector<int> want{240, 241, 242, 243, 33238, 260, 33239};
    EXPECT_EQ(cust_check::bar_ids(bar), want);
    run("window manage close viewer _all");
    QApplication::processEvents();
    for (int round = 0; round < 2; round++) {  // every later Viewer, not only the next
        open_page("two.log", "two\n");
        ASSERT_EQ(viewer_frames().size(), 1);
        qt_viewer_frame* f = first();
        QToolBar* next = f->findChild<QToolBar*>("Standard");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(cust_check::bar_ids(next), want) << "round " << round;
        ASSERT_TRUE(f->address_box()->isVisibleTo(f));
        EXPECT_EQ(f->address_box()->text().toStdString().rfind("view ", 0), 0u);
        run("window manage close viewer _all");
        QApplication::processEvents();
    }
    cust_check::forget("Viewer");
}

}  // namespace
