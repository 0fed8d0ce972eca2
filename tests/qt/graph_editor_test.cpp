// The Graph Editor's edit mode on a window, driven with QTest over a graph
// whose object is a small project-written class: its member programs log
// every call in a global macro and answer with _gedi, as the graph classes
// do. Checked: the lines the object receives for clicks, releases, right
// clicks and browser actions, the overlay painted over the view, the object
// browser's items and states, the object's menu, cursors per tool and while
// busy, the recorder's end with its dialog, the play list and Open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/models/graph/recorder_model.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/graph/browser_pane.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/editor_view.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/x_place.h"
#include "platform/dl.h"
#include "gui/qt/graph/recorder_ui.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "tests/qt/queued_lines.h"
#include "kernel/interp/kern_open.h"
#include "kernel/base/scratch.h"
#include "gui/console/console.h"
#include "kernel/base/frontend/frontend.h"
#include "platform/prefs.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "picture_match.h"

namespace {

// The graph class: every member program logs "Name args;" into $gelog.
const char kFixtureClass[] = R"(class gefix {
    string _dialog = "twoway"
    array recorder
    string title = "Title"
    string xaxis1 = "x"
    string note = "n"
}
program LeftClick
    global gelog `"${gelog}L `0';"'
    _gedi extent textbox g1.title 100 100 200 200
    _gedi dragable 1
end
program ButtonUp
    global gelog `"${gelog}U `0';"'
end
program RightClick
    global gelog `"${gelog}R `0';"'
    _gedi rightmenu clear
    _gedi rightmenu add 2 "Delete" CMD ".g1.Deleted"
    _gedi rightmenu show
end
program BrowserOpen
    global gelog `"${gelog}O;"'
    _gedi browser append g1.title g1.title 0 0
    _gedi browser append g1.axes.xaxis g1.xaxis1 0 1
    _gedi browser append g1.note g1.note 1 0
end
program BrowserSelect
    global gelog `"${gelog}S `0';"'
end
program RecorderEnd
    global gelog `"${gelog}E `0';"'
end
program RecorderPlay
    global gelog `"${gelog}P `0';"'
end
program Deleted
    global gelog `"${gelog}D;"'
end
program DoubleClick
    global gelog `"${gelog}C;"'
end
program SetRightMenu
end
program OpenEditor
    global gelog `"${gelog}Open;"'
end
program ModeChange
    global gelog `"${gelog}M;"'
end
program Dimensions
    global gelog `"${gelog}Z `0';"'
end
)";

class GraphEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The member programs live in a class file, read as the console
        // program reads it; the front end in force is given back after.
        saved_fe_ = gui_frontend_current();
        console_install();
        console_set_quiet(true);
        if (!out_main_ctx) {
            set_reset_defaults();
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
        if (!kern_line_buf) ASSERT_FALSE(kern_review_init());
        char tmpl[] = "/tmp/orvex-qtge-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ + "/personal");
        // a preference file of the test's own (the browser's layouts)
        const char* xdg = getenv("XDG_CONFIG_HOME");
        saved_xdg_ = xdg ? xdg : "";
        had_xdg_ = xdg != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        saved_personal_ = path_sysdir_get("PERSONAL") ? path_sysdir_get("PERSONAL") : "";
        path_sysdir_set("PERSONAL", (dir_ + "/personal/").c_str());
        std::ofstream(dir_ + "/gefix.class") << kFixtureClass;
        std::ofstream(dir_ + "/gegrg.class") << "class gegrg {\n    string current_graph\n    string edit_graph\n}\n";
        macro_set("S_ADO", dir_.c_str());
        ge_globals_reset();
        g_rec_last = rec_last{};
        gui_queue_clear();
        ASSERT_EQ(run("._Gr_Global = .gegrg.new"), 0);
        ASSERT_EQ(run("._Gr_Global.current_graph = \"g1\""), 0);
        ASSERT_EQ(run(".g1 = .gefix.new"), 0);
        ASSERT_EQ(run("gdi init 5 4 255 255 255, live"), 0);
        ASSERT_EQ(run("gdi end"), 0);
        w = gr_find_named("g1", 2);
        ASSERT_NE(w, nullptr);
        // 401 x 301 pixels over 400 x 300 device units: device x is pixel x,
        // pixel y is 301 - device y
        w->rect_l = 0, w->rect_t = 0, w->rect_r = 401, w->rect_b = 301;
        w->st.xextent = 400, w->st.yextent = 300;
        macro_set("gelog", "");
        qt_graph_editor_install();
        frame = new QMainWindow;
        view = new QWidget;
        view->setFixedSize(401, 301);
        view->setAutoFillBackground(true);
        view->setFocusPolicy(Qt::StrongFocus);
        frame->setCentralWidget(view);
        fe = new qt_ge_frame_editor(frame, nullptr);
        graph_device_context* rec = w;
        fe->active = [rec] { return rec; };
        ve = new qt_ge_view_editor(view, w, true);
        frame->resize(700, 500);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete frame;
        g_ge_hooks.frame_changed = nullptr;
        gedi_io_reset();
        rec_ui_reset();
        gui_queue_clear();
        gr_close_graph("_all");
        cls_drop_global("_Gr_Global", 0);
        cls_drop_global("g1", 0);
        path_sysdir_set("PERSONAL", saved_personal_.c_str());
        macro_drop("S_ADO");
        ge_globals_reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        console_set_quiet(false);
        if (had_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        if (saved_fe_) gui_frontend_install(saved_fe_);
    }
    static int run(const std::string& line) { return queued_run(line); }
    static std::vector<std::string> take_queue() { return queued_take(); }
    static void drain() { queued_drain(); }
    static std::string log()
    {
        const char* s = macro_find("gelog");
        return s ? s : "";
    }
    void start_editing()
    {
        ge_frame_of(w)->editing = 1;
        fe->set_editing(true);
        drain();
    }

    std::string dir_, saved_personal_;
    const gui_frontend* saved_fe_ = nullptr;
    std::string saved_xdg_;
    bool had_xdg_ = false;
    graph_device_context* w = nullptr;
    QMainWindow* frame = nullptr;
    QWidget* view = nullptr;
    qt_ge_frame_editor* fe = nullptr;
    qt_ge_view_editor* ve = nullptr;
};

TEST_F(GraphEditorWindow, ClicksReachTheObjectAndTheOverlayIsPainted)
{
    // outside edit mode nothing is sent
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(log(), "");
    start_editing();
    macro_set("gelog", "");
    // a click away from any selection goes at the press, the release queued
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(log(), "L 20 30 401 301 ;");
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(take_queue(), (std::vector<std::string>{"~.g1.SetRightMenu", "~.g1.ButtonUp 20 30 401 301"}));
    ASSERT_EQ(w->ge_extent_valid, 1);
    // the selection is outlined in red over the view
    const QImage img = view->grab().toImage();
    int l, t, r, b;
    ge_selection_box(w, &l, &t, &r, &b);
    EXPECT_EQ(img.pixelColor(l, (t + b) / 2), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor((l + r) / 2, t), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor((l + r) / 2, (t + b) / 2), QColor(255, 0, 0));
    // a click inside it is reported at the release
    macro_set("gelog", "");
    const QPoint inside((l + r) / 2, (t + b) / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(log(), "");
    QTest::mouseRelease(view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(log(), "L " + std::to_string(inside.x()) + " " + std::to_string(inside.y()) + " 401 301 ;");
}

TEST_F(GraphEditorWindow, ArrowKeysMoveTheSelection)
{
    start_editing();
    ASSERT_EQ(run("_gedi extent textbox g1.title 100 100 200 200"), 0);
    ASSERT_EQ(run("_gedi dragable 1"), 0);
    int l, t, r, b;
    ge_selection_box(w, &l, &t, &r, &b);
    macro_set("gelog", "");
    view->setFocus();
    QTest::keyPress(view, Qt::Key_Right);
    QTest::keyRelease(view, Qt::Key_Right);
    const std::string cx = std::to_string((l + r) / 2), cy = std::to_string((t + b) / 2);
    EXPECT_EQ(log(), "L " + cx + " " + cy + " 401 301 ;U " + std::to_string((l + r) / 2 + 2) + " " +
                         cy + " 401 301;");
}

TEST_F(GraphEditorWindow, ObjectBrowserItemsStatesAndSelection)
{
    start_editing();
    EXPECT_NE(log().find("O;"), std::string::npos);
    EXPECT_TRUE(fe->browser()->isVisible());
    QTreeWidget* tree = fe->browser()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "g1");
    ASSERT_EQ(root->childCount(), 3);
    QTreeWidgetItem* axes = root->child(1);
    ASSERT_EQ(axes->childCount(), 1);
    QTreeWidgetItem* xaxis = axes->child(0);
    EXPECT_TRUE(xaxis->data(0, Qt::UserRole + 2).toBool());    // locked
    EXPECT_FALSE(root->child(0)->data(0, Qt::UserRole + 2).toBool());
    EXPECT_TRUE(root->child(2)->data(0, Qt::UserRole + 3).toBool());  // hidden
    // a click sends the selection; a selection by the program does not
    take_queue();
    const QRect rect = tree->visualItemRect(root->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.BrowserSelect g1.title"});
    ASSERT_EQ(run("_gedi browser selected g1.note"), 0);
    EXPECT_EQ(tree->currentItem(), root->child(2));
    EXPECT_TRUE(take_queue().empty());
    // the graph itself is the root's object (Graph > Titles selects it so)
    ASSERT_EQ(run("_gedi browser selected g1"), 0);
    EXPECT_EQ(tree->currentItem(), root);
    EXPECT_TRUE(take_queue().empty());
    // the root's path "." goes empty
    gedi_browser_select(w, ".", 0);
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.BrowserSelect "});
    // the first label names the root: a path of that label alone adds nothing,
    // and one below an existing item adds only its last label there
    ASSERT_EQ(run("_gedi browser append lone g1.note 0 0"), 0);
    ASSERT_EQ(run("_gedi browser append g1.axes.yaxis g1.note 0 0"), 0);
    root = tree->topLevelItem(0);  // the tree is built again
    ASSERT_EQ(root->childCount(), 3);
    ASSERT_EQ(root->child(1)->childCount(), 2);
    EXPECT_EQ(root->child(1)->child(1)->text(0), "yaxis");
}

TEST_F(GraphEditorWindow, RightClickShowsTheObjectsMenuOnlyInEditMode)
{
    bool shown = false;
    auto choose_delete = [&shown] {
        QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return;
        for (QAction* a : m->actions())
            if (a->text() == "Delete") {
                shown = true;
                m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
                return;
            }
        m->close();
    };
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 60));
    EXPECT_TRUE(take_queue().empty());
    start_editing();
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 60));
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.RightClick 50 60 401 301"});
    QTimer::singleShot(50, choose_delete);
    ASSERT_EQ(run(".g1.RightClick 50 60 401 301"), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.Deleted"});
    // the Object menu's Delete stands for the same item while it is offered
    ASSERT_EQ(run("_gedi rightmenu add 2 Erase CMD .g1.Deleted"), 0);
    fe->update_actions();
    EXPECT_TRUE(fe->action(33088)->isEnabled());
    EXPECT_EQ(fe->action(33088)->text(), "Erase");
    EXPECT_FALSE(fe->action(33087)->isEnabled());
}

TEST_F(GraphEditorWindow, CursorsFollowTheToolAndTheBusyObject)
{
    start_editing();
    fe->action(GEC_TOOL_LINE)->trigger();
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(fe->action(GEC_TOOL_LINE)->isChecked());
    fe->action(GEC_TOOL_LINE)->trigger();  // the same tool again: select
    EXPECT_EQ(w->ge_mode, 1);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(fe->action(GEC_TOOL_SELECT)->isChecked());
    fe->action(GEC_TOOL_TEXT)->trigger();
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
    // the menu items and their keys tell the graph object of each change
    EXPECT_EQ(take_queue(), std::vector<std::string>(3, "~.g1.ModeChange"));
    QTest::keyClick(frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(w->ge_mode, 6);
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.ModeChange"});
    QTest::keyClick(frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(w->ge_mode, 1);
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~.g1.ModeChange"});
    fe->action(GEC_TOOL_TEXT)->trigger();
    take_queue();
    ASSERT_EQ(run("_gedi cursor busy"), 0);
    EXPECT_EQ(view->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(frame->cursor().shape(), Qt::WaitCursor);
    ASSERT_EQ(run("_gedi cursor standard"), 0);
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
    EXPECT_NE(frame->cursor().shape(), Qt::WaitCursor);
}

TEST_F(GraphEditorWindow, MenusFollowTheEditState)
{
    fe->update_actions();
    EXPECT_TRUE(fe->action(GEC_SCHEME)->isEnabled());
    EXPECT_FALSE(fe->action(GEC_TOOL_SELECT)->isEnabled());
    start_editing();
    EXPECT_FALSE(fe->action(GEC_SCHEME)->isEnabled());
    EXPECT_TRUE(fe->action(GEC_RENAME)->isEnabled());
    EXPECT_FALSE(fe->action(GEC_LEGEND)->isEnabled());  // no legend drawn
    EXPECT_EQ(fe->action(GEC_UNDO)->text(), "&Undo\tCtrl-Z");
    std::snprintf(w->ge_undo_text, sizeof w->ge_undo_text, "%s", "Move title");
    fe->update_actions();
    EXPECT_EQ(fe->action(GEC_UNDO)->text(), "&Undo - Move title\tCtrl-Z");
    // the browser switch hides and shows the pane; leaving edit mode hides it
    fe->action(GEC_BROWSER)->trigger();
    EXPECT_FALSE(fe->browser()->isVisible());
    fe->action(GEC_BROWSER)->trigger();
    EXPECT_TRUE(fe->browser()->isVisible());
    fe->set_editing(false);
    EXPECT_FALSE(fe->browser()->isVisible());
}

// The frame's Help menu hands its items to the main window's Help commands,
// editing or not.
std::vector<int> g_help_asked;

TEST_F(GraphEditorWindow, HelpMenuAsksTheMainWindowsHelpCommands)
{
    QMenu* help = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->text() == "&Help") help = a->menu();
    ASSERT_NE(help, nullptr);
    const auto saved = g_gui_tools.help_command;
    g_help_asked.clear();
    g_gui_tools.help_command = [](int id) { g_help_asked.push_back(id); };
    std::vector<std::string> texts;
    for (int pass = 0; pass < 2; pass++) {
        if (pass) start_editing();
        fe->update_actions();
        for (QAction* a : help->actions()) {
            if (a->isSeparator()) continue;
            if (!pass) texts.push_back(a->text().toStdString());
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            a->trigger();
        }
    }
    g_gui_tools.help_command = saved;
    EXPECT_EQ(texts, (std::vector<std::string>{"&Graph Editor", "A&dvice", "&Contents", "&Search...",
                                               "Orvex C&ommand..."}));
    EXPECT_EQ(g_help_asked, (std::vector<int>{33111, 119, 120, 121, 122, 33111, 119, 120, 121, 122}));
}

TEST_F(GraphEditorWindow, BrowserClosedInEditModeStaysClosedNextTime)
{
    start_editing();
    ASSERT_TRUE(fe->browser()->isVisible());
    EXPECT_EQ(frame->dockWidgetArea(fe->browser()), Qt::RightDockWidgetArea);
    fe->browser()->close();
    fe->set_editing(false);
    ge_frame_of(w)->editing = 1;
    fe->set_editing(true);
    EXPECT_FALSE(fe->browser()->isVisible());
}

// A double click on the browser's title floats it when the button is
// released, not at the press (the window made anew under the held button lost
// the release); one on the list below the title floats nothing. (Docking again
// by the floating title is driven on the X desktop: offscreen windows have no
// title of Qt's own.)
TEST_F(GraphEditorWindow, DoubleClickOnTheBrowserTitleFloatsItAtTheRelease)
{
    start_editing();
    qt_ge_browser* b = fe->browser();
    ASSERT_TRUE(b->isVisible());
    ASSERT_FALSE(b->isFloating());
    auto double_click = [b](QPoint at) {
        QTest::mousePress(b, Qt::LeftButton, {}, at);
        QTest::mouseRelease(b, Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(b->mapToGlobal(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &dbl);
    };
    const QPoint list(30, b->widget()->geometry().top() + 20);
    double_click(list);
    QTest::mouseRelease(b, Qt::LeftButton, {}, list);
    EXPECT_FALSE(b->isFloating());
    const QPoint title(30, b->widget()->geometry().top() / 2);
    double_click(title);
    EXPECT_FALSE(b->isFloating()) << "floated at the press";
    QTest::mouseRelease(b, Qt::LeftButton, {}, title);
    EXPECT_TRUE(b->isFloating());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(GraphEditorWindow, EndingARecordingAsksForItsName)
{
    start_editing();
    fe->action(REC_CMD_TOGGLE)->trigger();
    EXPECT_EQ(w->ge_recording, 1);
    ASSERT_EQ(run(".g1.recorder[1] = \"edit\""), 0);
    QString title;
    QTimer::singleShot(50, [&title] {
        auto* d = qobject_cast<qt_ge_save_recording*>(QApplication::activeModalWidget());
        if (!d) return;
        title = d->windowTitle();
        EXPECT_FALSE(d->save_button()->isEnabled());
        d->edit()->setText("tidy");
        EXPECT_TRUE(d->save_button()->isEnabled());
        d->save_button()->click();
    });
    macro_set("gelog", "");
    fe->action(REC_CMD_TOGGLE)->trigger();
    EXPECT_EQ(title, "Save Graph Recording (g1)");
    const std::string path = dir_ + "/personal/grec/tidy.grec";
    EXPECT_EQ(log(), "E \"" + path + "\";");
    EXPECT_EQ(w->ge_recording, 0);
    EXPECT_EQ(g_rec_last.name, "tidy");
    // the play list offers it (once its file is there) and plays it quoted
    std::ofstream(path) << "x";
    QMenu menu;
    qt_ge_fill_play_menu(&menu, [editor = fe] { return editor->active(); });
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Browse...", "Last Recording (tidy)", "tidy"}));
    macro_set("gelog", "");
    menu.actions().last()->trigger();
    drain();
    EXPECT_EQ(log(), "P \"" + path + "\";");
}

TEST_F(GraphEditorWindow, OpeningThreeFilesQueuesThreeGraphUseLinesAndTheirPaths)
{
    // The main window queues each path for the graph window its line opens.
    qt_main_frame main;
    qt_ge_frame_editor::open_graphs({"/d/a.gph", "/d/b c.gph", "/d/$x.gph"});
    EXPECT_EQ(take_queue(), (std::vector<std::string>{"graph use \"/d/a.gph\"", "graph use \"/d/b c.gph\"",
                                                      "graph use `\"/d/\\$x.gph\"'"}));
    EXPECT_EQ(main.pop_pending_path(), "/d/a.gph");
    EXPECT_EQ(main.pop_pending_path(), "/d/b c.gph");
    EXPECT_EQ(main.pop_pending_path(), "/d/$x.gph");
    EXPECT_EQ(main.pop_pending_path(), "");
}

// The editor joins the program's own graph frame: Start Graph Editor there
// shows the browser and the edit bar, and the view's clicks reach the object.
TEST_F(GraphEditorWindow, TheGraphFrameInEditMode)
{
    delete frame;  // the stand-in frame and its view's editor go
    frame = nullptr;
    qt_graph_windows_install();
    ASSERT_EQ(run("gdi init 6 4 255 255 255, live"), 0);
    ASSERT_EQ(run("gdi end"), 0);
    QApplication::processEvents();
    qt_graph_frame* f = qt_graph_frame_get(false);
    ASSERT_NE(f, nullptr);
    graph_device_context* c = gr_find_named("g1", 2);
    ASSERT_NE(c, nullptr);
    qt_graph_view* v = f->view_of(c);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(qt_ge_view_editor::of(c), nullptr);
    qt_ge_frame_editor* e = qt_ge_frame_editor::of(f);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->browser()->isVisible());
    f->start_stop_editor();
    EXPECT_NE(log().find("Open;"), std::string::npos);
    ASSERT_TRUE(f->editing());
    EXPECT_TRUE(e->editing());
    EXPECT_TRUE(e->browser()->isVisible());
    drain();
    EXPECT_NE(log().find("O;"), std::string::npos);
    EXPECT_EQ(e->browser()->tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_TRUE(e->action(GEC_TOOL_SELECT)->isEnabled());
    macro_set("gelog", "");
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(30, 40));
    const std::string size = std::to_string(c->rect_r - c->rect_l) + " " + std::to_string(c->rect_b - c->rect_t);
    EXPECT_EQ(log(), "L 30 40 " + size + " ;");
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(30, 40));
    // while editing, a new size of the view reaches the object
    QApplication::processEvents();
    drain();
    macro_set("gelog", "");
    v->resize(v->width() + 20, v->height() + 10);
    drain();
    const std::string last = "Z " + std::to_string(v->width()) + " " + std::to_string(v->height()) + ";";
    ASSERT_GE(log().size(), last.size());
    EXPECT_EQ(log().substr(log().size() - last.size()), last);
    f->start_stop_editor();
    EXPECT_FALSE(e->editing());
    EXPECT_FALSE(e->browser()->isVisible());
    for (qt_graph_view* x : f->views()) qt_graph_close_view(x);
    gr_close_graph("_all");
    QApplication::processEvents();
}

namespace {

// Answers of the questions the frame and the recorder ask, set by a test.
struct answers {
    int task = GUI_ID_NO;       // the frame's Yes/No/Cancel questions
    std::string name;           // typed in "Save Recording" (empty: Cancel)
    bool stop_anyway = false;   // "Do you want to stop recording anyway?"
    std::string asked;          // the questions' captions, in order
};
answers& ans()
{
    static answers a;
    return a;
}

}  // namespace

class GraphFrameRecording : public GraphEditorWindow {
protected:
    void SetUp() override
    {
        GraphEditorWindow::SetUp();
        if (HasFatalFailure()) return;
        delete frame;  // the program's own graph frame takes the graph
        frame = nullptr;
        ans() = answers{};
        fe_ = *gui_frontend_current();
        fe_.task_dialog = [](gui_task* t) {
            ans().asked += std::string(t->title ? t->title : "") + "|";
            return ans().task;
        };
        gui_frontend_install(&fe_);
        g_rec_ui.ask_name = [](const std::string&, std::string* name) {
            *name = ans().name;
            return !ans().name.empty();
        };
        g_rec_ui.ask_yes_no = [](const char*, const char*, const char*, const char*) {
            return ans().stop_anyway;
        };
        qt_graph_windows_install();
        ASSERT_EQ(run("gdi init 6 4 255 255 255, live"), 0);
        ASSERT_EQ(run("gdi end"), 0);
        QApplication::processEvents();
        f = qt_graph_frame_get(false);
        ASSERT_NE(f, nullptr);
        c = gr_find_named("g1", 2);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(qt_ge_frame_editor::of(f), nullptr);
    }
    void TearDown() override
    {
        if (qt_graph_frame* g = qt_graph_frame_get(false)) {
            if (g->editing()) g->apply_edit_mode(false);
            for (qt_graph_view* x : g->views()) qt_graph_close_view(x);
        }
        QApplication::processEvents();
        GraphEditorWindow::TearDown();
    }
    // Edit mode with a recording of one step that nobody saved.
    void record()
    {
        if (!f->editing()) f->start_stop_editor();
        ASSERT_TRUE(f->editing());
        drain();
        c->ge_recording = 1;
        ASSERT_EQ(run(".g1.recorder[1] = \"edit\""), 0);
        macro_set("gelog", "");
        ans().asked.clear();
    }
    gui_frontend fe_{};
    qt_graph_frame* f = nullptr;
    graph_device_context* c = nullptr;
};

// Leaving edit mode asks about the recording first; Yes ends it through the
// recorder, which keeps the frame editing when the recording goes on.
// Start Graph Editor chosen from the object's own menu while editing: the
// menu shows while the object's RightClick program runs, so the interpreter
// is busy; the editor stops, once, and no busy box is shown.
TEST_F(GraphFrameRecording, TheObjectsMenuStopsTheEditorOnce)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    fe_.message_box = [](int, const char* text, int) {
        boxes.push_back(text ? text : "");
        return 0;
    };
    gui_frontend_install(&fe_);
    f->start_stop_editor();
    ASSERT_TRUE(f->editing());
    drain();
    qt_graph_view* v = f->view_of(c);
    ASSERT_NE(v, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 60), v->mapToGlobal(QPoint(50, 60)));
    QApplication::sendEvent(v, &click);
    const std::vector<std::string> q = take_queue();
    ASSERT_EQ(q.size(), 1u);
    bool chosen = false;
    QTimer::singleShot(50, [&chosen] {
        QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return;
        for (QAction* a : m->actions())
            if (a->text() == "Stop Graph Editor") {
                chosen = true;
                m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
                return;
            }
        m->close();
    });
    ASSERT_EQ(run(q[0].substr(1)), 0);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(f->editing());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Start/Stop Graph Editor tells the mode: the view's menu item reads "Stop
// Graph Editor" and is checked while editing, and the Standard bar's button
// is pressed with that tip.
TEST_F(GraphFrameRecording, StartStopShowsTheMode)
{
    qt_graph_view* v = f->view_of(c);
    ASSERT_NE(v, nullptr);
    QAction* button = nullptr;
    for (QAction* a : f->standard_bar()->actions())
        if (a->data().toInt() == QT_GRAPH_EDITOR) button = a;
    ASSERT_NE(button, nullptr);
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        f->start_stop_editor();
        ASSERT_EQ(f->editing(), editing);
        drain();
        QMenu* m = v->base_menu(editing);
        QAction* item = nullptr;
        for (QAction* a : m->actions())
            if (a->data().toInt() == QT_GRAPH_EDITOR) item = a;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), editing ? "Stop Graph Editor" : "Start Graph Editor");
        EXPECT_EQ(item->isChecked(), editing);
        delete m;
        EXPECT_EQ(button->isChecked(), editing);
        EXPECT_EQ(button->toolTip().toStdString(), editing ? "Stop Graph Editor" : "Start Graph Editor");
    }
    // a start the object refuses (it has no name) leaves the button up
    std::snprintf(c->name, sizeof c->name, "%s", "");
    button->trigger();
    EXPECT_FALSE(f->editing());
    EXPECT_FALSE(button->isChecked());
    std::snprintf(c->name, sizeof c->name, "%s", "g1");
}

// Ctrl+W on the last graph of an editing frame: editing ends and the frame
// goes with its last graph, as it does outside edit mode.
TEST_F(GraphFrameRecording, ClosingTheLastGraphWhileEditingEndsEditingAndTheFrame)
{
    f->show();
    QApplication::processEvents();
    f->start_stop_editor();
    ASSERT_TRUE(f->editing());
    drain();
    ans().asked.clear();
    QAction* close = nullptr;
    for (QAction* a : f->actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+W"))) close = a;
    ASSERT_NE(close, nullptr);
    close->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ans().asked, "");
    EXPECT_FALSE(f->editing());
    EXPECT_FALSE(qt_ge_frame_editor::of(f)->editing());
    EXPECT_TRUE(f->views().isEmpty());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(GraphFrameRecording, StopGraphEditorEndsTheRecordingOrStaysEditing)
{
    struct step {
        const char* what;
        int task;
        const char* name;
        bool editing_after;
        bool recording_after;
        bool ended;  // .RecorderEnd ran with the recording's path
    };
    const step steps[] = {
        {"Cancel", GUI_ID_CANCEL, "", true, true, false},
        {"Yes, the name cancelled, recording goes on", GUI_ID_YES, "", true, true, false},
        {"Yes, a name", GUI_ID_YES, "tidy", false, false, true},
        {"No", GUI_ID_NO, "", false, false, false},
    };
    const std::string path = dir_ + "/personal/grec/tidy.grec";
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        record();
        ans().task = s.task;
        ans().name = s.name;
        f->start_stop_editor();
        EXPECT_EQ(ans().asked.substr(0, ans().asked.find('|')), "Save recording for (g1)?");
        EXPECT_EQ(f->editing(), s.editing_after);
        EXPECT_EQ(qt_ge_frame_editor::of(f)->editing(), s.editing_after);
        EXPECT_EQ(c->ge_recording != 0, s.recording_after);
        EXPECT_EQ(log(), s.ended ? "E \"" + path + "\";" : "");
    }
}

// Yes at the recording question on close ends the recording before the
// frame closes; while the recording goes on the frame stays open.
TEST_F(GraphFrameRecording, ClosingWithYesEndsTheRecording)
{
    record();
    ans().task = GUI_ID_YES;
    ans().name = "";
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(ans().asked, "Save recording for (g1)?|");
    EXPECT_EQ(log(), "");
    ASSERT_TRUE(qt_graph_alive(c));
    EXPECT_EQ(f->views().size(), 1);
    EXPECT_TRUE(f->editing());
    ans().name = "kept";
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(log(), "E \"" + dir_ + "/personal/grec/kept.grec\";");
    EXPECT_EQ(g_rec_last.name, "kept");
    EXPECT_FALSE(qt_graph_alive(c));
}

// Closing outside edit mode keeps the frame's place of that mode and the
// last recording.
TEST_F(GraphFrameRecording, ClosingSavesThePlacementAndTheLastRecording)
{
    f->resize(640, 480);
    QApplication::processEvents();
    g_gui_win.table[GUI_PLACE_GPHBRO] = gui_placement{};
    g_rec_last = rec_last{"tidy", 0};
    gui_pref_set("", "set_w", "last_recording");
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(g_gui_win.table[GUI_PLACE_GPHBRO].width, 640);
    EXPECT_EQ(g_gui_win.table[GUI_PLACE_GPHBRO].height, 480);
    char name[64];
    gui_pref_get((int)sizeof name, "set_w", "last_recording", "", name);
    EXPECT_STREQ(name, "tidy");
}

// Entering edit mode gives the frame the size kept for editing ("GphWin"),
// leaving it the size kept for browsing ("GphBroWin"); each mode's own size
// is kept when the frame leaves it.
TEST_F(GraphFrameRecording, EachEditModeHasItsOwnSize)
{
    const gui_rect screens = g_gui_win.screens;
    g_gui_win.screens = gui_rect{0, 0, 1280, 1024};
    f->setGeometry(100, 80, 640, 480);
    QApplication::processEvents();
    g_gui_win.table[GUI_PLACE_GPH] = gui_placement{1, 100, 80, 900, 700};
    g_gui_win.table[GUI_PLACE_GPHBRO] = gui_placement{1, 100, 80, 640, 480};
    f->apply_edit_mode(true);
    EXPECT_EQ(f->geometry().size(), QSize(900, 700));
    f->resize(910, 710);
    QApplication::processEvents();
    f->apply_edit_mode(false);
    EXPECT_EQ(f->geometry().size(), QSize(640, 480));
    EXPECT_EQ(g_gui_win.table[GUI_PLACE_GPH].width, 910);
    EXPECT_EQ(g_gui_win.table[GUI_PLACE_GPH].height, 710);
    g_gui_win.screens = screens;
}

// The frame tells of each change of its edit mode, which the editor follows.
TEST_F(GraphFrameRecording, TheFrameSignalsEditModeChanges)
{
    QSignalSpy spy(f, &qt_graph_frame::edit_mode_changed);
    f->apply_edit_mode(true);
    f->apply_edit_mode(true);
    EXPECT_TRUE(qt_ge_frame_editor::of(f)->editing());
    f->apply_edit_mode(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());
    EXPECT_FALSE(qt_ge_frame_editor::of(f)->editing());
}

// The frame's Open button asks for several files in the editor's dialog and
// queues one line per file in the dialog's order.
TEST_F(GraphFrameRecording, TheOpenButtonOpensSeveralFilesInOrder)
{
    for (const char* n : {"b.gph", "a c.gph", "c.gph"}) std::ofstream(dir_ + "/" + n) << "x";
    QAction* open = nullptr;
    for (QAction* a : f->standard_bar()->actions())
        if (a->data().toInt() == QT_GRAPH_OPEN) open = a;
    ASSERT_NE(open, nullptr);
    const QString dir = QString::fromStdString(dir_);
    bool seen = false;
    QTimer::singleShot(50, [&seen, dir] {
        QFileDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<QFileDialog*>(w); x && x->isVisible()) d = x;
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
        d->setDirectory(dir);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("\"b.gph\" \"a c.gph\" \"c.gph\"");
        QMetaObject::invokeMethod(d, "accept");
        if (d->isVisible()) d->reject();
    });
    gui_queue_clear();
    open->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(take_queue(), (std::vector<std::string>{"graph use \"" + dir_ + "/b.gph\"",
                                                      "graph use \"" + dir_ + "/a c.gph\"",
                                                      "graph use \"" + dir_ + "/c.gph\""}));
}

bool on_x_server()
{
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p && std::strncmp(p, "xcb", 3) == 0;
}

class XvfbGraphEditor : public GraphEditorWindow {};

// The Graph Editor in edit mode on a real X server: the frame's edit bar,
// the object browser docked at the right and a text box's selection
// outlined in red over the graph.
TEST_F(XvfbGraphEditor, EditModeScreenshotMatchesTheCommittedPicture)
{
    if (!on_x_server()) GTEST_SKIP() << "pictures are taken on Xvfb (ctest qt.xvfb.graph_editor)";
    delete frame;
    frame = nullptr;
    const QFont saved_font = QApplication::font();
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    QApplication::setFont(font);
    qt_graph_windows_install();
    for (const char* line :
         {"gdi init 6 4 255 255 255, live", "gdi xbeta = 32000", "gdi ybeta = 21333",
          "gdi linergb = 0 0 0", "gdi penchange", "gdi line .1 .1 .9 .1", "gdi line .1 .1 .1 .9",
          "gdi linergb = 30 90 200", "gdi penchange", "gdi line .1 .2 .5 .8", "gdi line .5 .8 .9 .4",
          "gdi end"})
        ASSERT_EQ(run(line), 0) << line;
    QApplication::processEvents();
    qt_graph_frame* f = qt_graph_frame_get(false);
    ASSERT_NE(f, nullptr);
    f->resize(640, 480);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->start_stop_editor();
    drain();
    graph_device_context* c = gr_find_named("g1", 2);
    ASSERT_NE(c, nullptr);
    const int X = c->st.xextent, Y = c->st.yextent;
    const std::string extent = "_gedi extent textbox g1.title " + std::to_string(X * 55 / 100) + " " +
                               std::to_string(Y * 55 / 100) + " " + std::to_string(X * 85 / 100) + " " +
                               std::to_string(Y * 70 / 100);
    ASSERT_EQ(run(extent), 0);
    drain();
    QTest::qWait(300);
    QApplication::processEvents();
    const QImage shot = f->grab().toImage();
    f->start_stop_editor();
    for (qt_graph_view* x : f->views()) qt_graph_close_view(x);
    gr_close_graph("_all");
    QApplication::processEvents();
    QApplication::setFont(saved_font);
    const QString expected = QString(ORVEX_QT_EXPECTED_DIR) + "/graph_editor_edit.png";
    if (std::getenv("ORVEX_WRITE_EXPECTED")) {
        ASSERT_TRUE(shot.save(expected));
        GTEST_SKIP() << "wrote " << expected.toStdString();
    }
    EXPECT_TRUE(pictures_match(shot, expected));
}

// The floating browser's place as Qt has it is the X server's once the
// pointer comes in: a window manager may tell a floated pane's place before
// it has put the window there and tell nothing after, and a drag by the
// title of a window whose place Qt has wrong does not move it. Here the
// server moves the window while Qt has not yet heard of it. (After the
// picture above: the picture is of the first editing in the process.)
TEST_F(XvfbGraphEditor, FloatingBrowserTakesTheServersPlaceWhenThePointerComesIn)
{
    if (!on_x_server()) GTEST_SKIP() << "the X server's place is asked on Xvfb (ctest qt.xvfb.graph_editor)";
    start_editing();
    qt_ge_browser* b = fe->browser();
    b->setFloating(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    QPoint at;
    ASSERT_TRUE(qt_x_window_origin(b, &at));
    void* lib = plat_dl_open("libxcb.so.1");
    ASSERT_NE(lib, nullptr);
    auto configure = (decltype(&xcb_configure_window))plat_dl_sym(lib, "xcb_configure_window");
    auto flush = (decltype(&xcb_flush))plat_dl_sym(lib, "xcb_flush");
    ASSERT_TRUE(configure && flush);
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const QPoint there = at + QPoint(70, 40);
    const uint32_t xy[] = {(uint32_t)there.x(), (uint32_t)there.y()};
    configure(c, (xcb_window_t)b->winId(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
    flush(c);
    ASSERT_TRUE(qt_x_window_origin(b, &at));
    ASSERT_EQ(at, there);
    ASSERT_NE(b->geometry().topLeft(), there) << "Qt heard of the move before the pointer came in";
    const QPoint inside(20, 5);
    QEnterEvent enter(inside, inside, b->mapToGlobal(QPointF(inside)));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->geometry().topLeft(), there);
    plat_dl_close(lib);
}

}  // namespace

namespace {

// Another graph of the frame made active while the editor edits moves the
// editor to it (its OpenEditor is queued); the graph the editor already
// edits asks nothing.
TEST_F(GraphFrameRecording, AnotherGraphMadeActiveWhileEditingMovesTheEditor)
{
    const uint8_t saved_tabs = g_set.autotabgraphs;
    g_set.autotabgraphs = 1;
    ASSERT_EQ(run("._Gr_Global.current_graph = \"g2\""), 0);
    ASSERT_EQ(run(".g2 = .gefix.new"), 0);
    ASSERT_EQ(run("gdi init 6 4 255 255 255, live"), 0);
    ASSERT_EQ(run("gdi end"), 0);
    QApplication::processEvents();
    g_set.autotabgraphs = saved_tabs;
    graph_device_context* c2 = gr_find_named("g2", 2);
    ASSERT_NE(c2, nullptr);
    ASSERT_EQ(qt_graph_frame_of(c2), f);
    QMdiSubWindow* s1 = nullptr;
    QMdiSubWindow* s2 = nullptr;
    for (QMdiSubWindow* s : f->area()->subWindowList()) {
        if (f->view_of(c) && s->isAncestorOf(f->view_of(c))) s1 = s;
        if (f->view_of(c2) && s->isAncestorOf(f->view_of(c2))) s2 = s;
    }
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    f->area()->setActiveSubWindow(s2);
    f->start_stop_editor();
    ASSERT_TRUE(f->editing());
    ASSERT_EQ(run("._Gr_Global.edit_graph = \"g2\""), 0);
    drain();
    macro_set("gelog", "");

    f->area()->setActiveSubWindow(s1);
    QApplication::processEvents();
    auto opened = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l == line || l == "~" + line; });
    };
    EXPECT_EQ(opened(take_queue(), ".g1.OpenEditor"), 1);
    ASSERT_EQ(run("._Gr_Global.edit_graph = \"g1\""), 0);
    f->area()->setActiveSubWindow(s2);
    f->area()->setActiveSubWindow(s1);
    QApplication::processEvents();
    const std::vector<std::string> again = take_queue();
    EXPECT_EQ(opened(again, ".g1.OpenEditor"), 0);
    EXPECT_EQ(opened(again, ".g2.OpenEditor"), 1);
    f->apply_edit_mode(false);
    cls_drop_global("g2", 0);
}

}  // namespace

#include "tests/qt/cust_sheet_check.h"

namespace {

// Customize from the Standard bar's context menu: Cancel changes nothing;
// OK puts Graph > Titles first on the bar with large icons, and the Tool
// Modes bar stays hidden outside editing.
TEST_F(GraphFrameRecording, CustomizeArrangesTheStandardBar)
{
    cust_check::forget("GraphEditor");
    ASSERT_FALSE(f->editing());
    cust_check::check_frame(f->standard_bar(), "GraphEditor", "Graph", "Titles", GEC_TITLES);
    EXPECT_TRUE(f->tool_modes_bar()->isHidden());
    cust_check::forget("GraphEditor");
}

}  // namespace
