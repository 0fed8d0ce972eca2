// The SEM Builder frames on the offscreen platform: a frame per diagram that
// `gdi init ..., sem name()` draws, cascading 30 pixels, its title and Save
// following the diagram's dirty mark, the close and exit questions, the
// Context Bar and the property pane that _sedi fills, the commands' states and
// the lines they send to the diagram model.
#include <gtest/gtest.h>


#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QImage>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "kernel/lang/macro.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/device/gr_hooks.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_commands.h"
#include "gui/models/sem/sem_prefs.h"
#include "gui/models/shell/placement.h"
#include "gui/models/viewer/viewer_model.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/interp/interp_hooks.h"
#include "gui/models/sem/sem_signal.h"
#include "gui/qt/sem/sem_context_bar.h"
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/sem/sem_props.h"
#include "gui/qt/sem/sem_view.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/picture_match.h"
#include "tests/qt/menu_mark_check.h"

namespace {

std::vector<std::string> g_lines;  // the signal lines queued for the model
void keep_line(const char* line, int) { g_lines.push_back(line); }

std::string signal_line(const char* id, const char* name, const char* args, const char* undo)
{
    return std::string("vima: sg__global.signal(\"") + id + "\", \"" + name + "\", `\"" + args +
           "\"', \"" + undo + "\")";
}

class SemFrames : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        saved_gr_ = g_gr_hooks;
        saved_interp_ = g_interp_hooks;
        saved_gui_ = g_gui_hooks;
        qt_sem_install();
        ge_globals_reset();
        saved_sink_ = g_sem_hooks.signal_sink;
        g_sem_hooks.signal_sink = keep_line;
        g_lines.clear();
        // New frames cascade on a screen large enough to hold them.
        g_semprefs_view.work_area = [] { return gui_rect{0, 0, 1600, 1200}; };
    }
    void TearDown() override
    {
        for (qt_sem_frame* f : qt_sem_frames()) f->close_silently();
        settle();
        gr_close_graph("_all");
        cls_drop_global("__SEMG", 0);
        g_sem_hooks.signal_sink = saved_sink_;
        // The other window tests draw diagrams without SEM Builder frames.
        g_gr_hooks = saved_gr_;
        g_interp_hooks = saved_interp_;
        g_gui_hooks = saved_gui_;
        g_semprefs_view.work_area = nullptr;
        ge_globals_reset();
        PaneTest::TearDown();
    }
    // Draws a diagram as the model does: its window opens at the drawing.
    qt_sem_frame* draw(const char* name)
    {
        const std::string init = std::string("gdi init 6 4 255 255 255, sem name(") + name + ")";
        EXPECT_EQ(run(init), 0);
        for (const char* line : {"gdi objectbgn rectangle", "gdi rectangle 0.1 0.1 0.3 0.3", "gdi objectend",
                                 "gdi objectbgn oval", "gdi oval 0.5 0.5 0.8 0.8", "gdi objectend"})
            EXPECT_EQ(run(line), 0) << line;
        EXPECT_EQ(run("gdi end"), 0);
        settle();
        return gui_sem_find_frame(gr_find_named(name, 3));
    }
    sem_signal_sink saved_sink_ = nullptr;
    gr_hooks saved_gr_{};
    interp_hooks saved_interp_{};
    gui_hooks saved_gui_{};
};

TEST_F(SemFrames, EachDiagramGetsAFrameThirtyPixelsOnAndItsTitleFollowsTheDirtyMark)
{
    qt_sem_frame* f1 = draw("d1");
    ASSERT_NE(f1, nullptr);
    EXPECT_TRUE(f1->isVisible());
    EXPECT_EQ(f1->windowTitle(), "SEM Builder - d1");
    EXPECT_EQ(draw("d1"), f1) << "a diagram drawn again keeps its frame";
    qt_sem_frame* f2 = draw("d2");
    ASSERT_NE(f2, nullptr);
    ASSERT_NE(f2, f1);
    EXPECT_EQ(f2->geometry().topLeft() - f1->geometry().topLeft(), QPoint(30, 30));
    EXPECT_EQ(f2->size(), f1->size());
    EXPECT_FALSE(f1->action(SEMCMD_SAVE)->isEnabled());
    ASSERT_EQ(run("_sedi dirty d1 1"), 0);
    qt_sem_update_all();
    EXPECT_EQ(f1->windowTitle(), "SEM Builder - d1*");
    EXPECT_TRUE(f1->action(SEMCMD_SAVE)->isEnabled());
    ASSERT_EQ(run("_sedi dirty d1 0"), 0);
    qt_sem_update_all();
    EXPECT_EQ(f1->windowTitle(), "SEM Builder - d1");
    // While a SEM Builder is open, discard is refused.
    EXPECT_EQ(run("discard"), 1);
    // The main window's busy and ready timers reach every frame; the busy
    // bar takes its place in the status bar without a warning from Qt.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler was = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains("QStatusBar")) warnings.push_back(m.toStdString());
    });
    gui_sem_set_busy_all(1);
    qInstallMessageHandler(was);
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(f1->message_pane()->text(), "Busy");
    EXPECT_NE(f2->findChild<QWidget*>("sem_busy"), nullptr);
    gui_sem_set_busy_all(0);
    EXPECT_EQ(f2->message_pane()->text(), "Ready");
    EXPECT_EQ(f1->findChild<QWidget*>("sem_busy"), nullptr);
}

// Busy and Ready take the place of a prompt the status bar still shows (a
// control's tip, left when the Context Bar was built again under the mouse).
TEST_F(SemFrames, BusyAndReadyReplaceAStalePrompt)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    for (int busy : {1, 0}) {
        f->statusBar()->showMessage("Set font point size");
        gui_sem_set_busy_all(busy);
        settle();
        EXPECT_EQ(f->statusBar()->currentMessage(), "") << busy;
        EXPECT_TRUE(f->message_pane()->isVisible()) << busy;
        EXPECT_EQ(f->message_pane()->text(), busy ? "Busy" : "Ready");
    }
}

// Help > SEM Builder (pdf) opens the structural-equation manual at the SEM
// Builder chapter, between the Help menu's other two items.
TEST_F(SemFrames, HelpOpensTheSemBuilderManual)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    QAction* pdf = f->findChild<QAction*>("semcmd_33352");
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->text(), "SEM &Builder (pdf)");
    ASSERT_NE(f->findChild<QAction*>("semcmd_33348"), nullptr);
    QMenu* help = nullptr;
    for (QAction* a : f->menuBar()->actions())
        if (a->text() == "&Help") help = a->menu();
    ASSERT_NE(help, nullptr);
    const QList<QAction*> items = help->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1], pdf);
    static std::string opened;
    opened.clear();
    auto* const was = g_viewer_front.pdf_manual;
    g_viewer_front.pdf_manual = [](viewer_pane*, const char* file, const char* dest, int mode) {
        opened = std::string(file) + "|" + dest + "|" + std::to_string(mode);
    };
    pdf->trigger();
    g_viewer_front.pdf_manual = was;
    EXPECT_EQ(opened, "sem.pdf|sembuilder|2");
}

// Escape from a menu gives the keyboard back; Alt alone leaves it in the frame's bar, its title marked.
TEST_F(SemFrames, EscapeFromAMenuGivesTheKeyboardBackAndAltMarksTheBar)
{
    expect_menu_bar_keyboard(draw("d1"));
}

TEST_F(SemFrames, ClosingAnUnsavedDiagramAsksAndOnlyAnAnsweredCloseSendsExit)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(run("_sedi dirty d1 1"), 0);
    asked().clear();
    reply() = GUI_ID_CANCEL;
    EXPECT_FALSE(f->close());
    EXPECT_EQ(asked(), "You have not saved changes you have made to the SEM path diagram (d1).\n"
                       "Do you want to save changes before closing?|");
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(gui_sem_find_frame(gr_find_named("d1", 3)), f);
    reply() = GUI_ID_NO;
    EXPECT_TRUE(f->close());
    settle();
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "Exit", "", "")}));
    EXPECT_TRUE(qt_sem_frames().empty());
    EXPECT_EQ(run("discard"), 0) << "no SEM Builder is open any more";
}

TEST_F(SemFrames, ExitWithTwoUnsavedDiagramsAsksAndCancelKeepsTheProgram)
{
    ASSERT_NE(draw("d1"), nullptr);
    ASSERT_NE(draw("d2"), nullptr);
    ASSERT_EQ(run("_sedi dirty d1 1"), 0);
    ASSERT_EQ(run("_sedi dirty d2 1"), 0);
    asked().clear();
    reply() = GUI_ID_CANCEL;
    EXPECT_EQ(run("exit, clear"), 1);
    EXPECT_EQ(asked(), "Exit anyway losing unsaved changes?|");
    EXPECT_EQ(semdoc_exit_instruction(semdoc_dirty_count()), "You have 2 SEM diagrams with unsaved changes.");
    // Enter in the question keeps the program: Cancel is its default.
    static int default_id;
    default_id = -1;
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* was = gui_frontend_current();
    fe.task_dialog = [](gui_task* t) {
        default_id = t->default_id;
        return t->default_id;
    };
    gui_frontend_install(&fe);
    EXPECT_EQ(gui_sem_confirm_exit(), 0);
    gui_frontend_install(was);
    EXPECT_EQ(default_id, GUI_ID_CANCEL);
}

TEST_F(SemFrames, ContextBarShowsTheControlsOfTheLayoutAndSendsWhatIsTyped)
{
    ASSERT_EQ(run("class semwin_dbs { string lname }"), 0);
    ASSERT_EQ(run("class semwin_g { semwin_dbs dbsettings }"), 0);
    ASSERT_EQ(run(".__SEMG = .semwin_g.new"), 0);
    ASSERT_EQ(run(".__SEMG.dbsettings.lname = \"F1\""), 0);
    ASSERT_EQ(run(".__SEMG.dbsettings.Declare string isexog = \"1\""), 0);
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(run("_sedi toolbar d1 sg__latvar"), 0);
    QToolBar* bar = f->context_bar();
    auto* name = bar->findChild<QLineEdit*>("sembar_10003");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "F1");
    for (const char* id : {"sembar_10010", "sembar_10011", "sembar_-1", "sembar_10006", "sembar_10007",
                           "sembar_10001"})
        EXPECT_NE(bar->findChild<QWidget*>(id), nullptr) << id;
    EXPECT_EQ(bar->findChild<QWidget*>("sembar_10008"), nullptr) << "no intercept with isexog 1";
    ASSERT_EQ(run(".__SEMG.dbsettings.Declare string cns = \"b1\""), 0);
    ASSERT_EQ(run("_sedi toolbar d1 sg__path"), 0);
    EXPECT_EQ(bar->findChild<QWidget*>("sembar_10003"), nullptr) << "the bar was rebuilt";
    auto* cns = bar->findChild<QLineEdit*>("sembar_10009");
    ASSERT_NE(cns, nullptr);
    EXPECT_EQ(cns->text(), "b1");
    cns->setText("0.5");
    QTest::keyClick(cns, Qt::Key_Return);
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "SetSelected", "cns \"0.5\"", "set constraint"),
                                                 signal_line("d1", "Draw", "", "")}));
    ASSERT_EQ(run("_sedi toolbar d1 none"), 0);
    EXPECT_EQ(bar->findChildren<QLabel*>().size(), 1);
    // The Estimation Group box follows the model's group and sends the one chosen.
    ASSERT_EQ(run(".__SEMG.dbsettings.Declare array groups = {\"all\", \"men\", \"women\"}"), 0);
    g_lines.clear();
    ASSERT_EQ(run("_sedi group d1 2"), 0);
    QComboBox* groups = f->group_box();
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->currentText(), "women");
    EXPECT_TRUE(f->action(SEMCMD_SAVE) != nullptr);
    emit groups->activated(1);
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "GroupID", "1", "group selected")}));
    // No group: the entries stay, none of them shown.
    ASSERT_EQ(run("_sedi group d1 -1"), 0);
    EXPECT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->currentIndex(), -1);
    EXPECT_EQ(groups->currentText(), "");
}

// A selection the model sets is painted at once, with nothing else happening
// in the window.
TEST_F(SemFrames, TheModelsSelectionIsPaintedAtOnce)
{
    gui_sem_view_install();  // the view keeps the objects drawn, as in the program
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->view(), nullptr);
    QWidget* port = f->view()->viewport();
    port->grab();  // the picture shown, its objects known
    settle();
    ASSERT_EQ(f->view()->model()->objects.size(), 2u);
    struct paint_count : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) paints++;
            return false;
        }
    } counter;
    port->installEventFilter(&counter);
    for (int i = 0; i < 5; i++) settle();
    counter.paints = 0;
    ASSERT_EQ(run("_sedi selected d1 1"), 0);
    settle();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(f->view()->model()->selection, (std::set<int>{1}));
    counter.paints = 0;
    ASSERT_EQ(run("_sedi selected d1"), 0);
    settle();
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(f->view()->model()->selection.empty());
    port->removeEventFilter(&counter);
}

// A percent typed into the zoom box is taken as typed, not completed to an
// entry of its list that starts so.
TEST_F(SemFrames, TheZoomBoxTakesThePercentTyped)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    auto* box = f->findChild<QComboBox*>("sem_zoom_box");
    ASSERT_NE(box, nullptr);
    f->view()->viewport()->grab();  // the first fit
    // The keys reach the box as the user's do: the frame active, the box
    // with the keyboard.
    QApplication::setActiveWindow(f);
    box->lineEdit()->setFocus();
    settle();
    const struct {
        const char* typed;
        int zoom;
    } cases[] = {{"20", 50}, {"130%", 130}, {"30", 50}, {"1000", 800}, {"12", 50}, {"abc", 50}, {"-5", 50}};
    for (const auto& c : cases) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), c.typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        f->view()->viewport()->grab();
        EXPECT_EQ(f->view()->zoom(), c.zoom) << c.typed;
        EXPECT_EQ(box->currentText().toStdString(), std::to_string(c.zoom) + "%") << c.typed;
    }
}

// The Variable box hands its text to the model once for each Return, whether
// the text names a listed variable (the box's current entry among them) or
// not, and once for each entry chosen from its list or with Down; leaving the
// box hands over nothing. The keys go where the window sends them: to the
// widget with the keyboard, which is the box itself (its line edit's focus
// proxy), not its line edit.
TEST_F(SemFrames, TheVariableBoxSendsOnceForAReturnAndOnceForAChoice)
{
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("generate price = 1"), 0);
    ASSERT_EQ(run("generate weight = 2"), 0);
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(run("_sedi toolbar d1 sg__obsvar"), 0);
    auto* box = f->context_bar()->findChild<QComboBox*>("sembar_10000");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto set_variable = [](const char* name) {
        return signal_line("d1", "SetVariable", name, "set observed variable");
    };
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box) << "the keys typed into the box go to the box";
    struct typed_case {
        const char* text;
        const char* what;
    };
    // "price" is the box's current entry while its line shows none.
    for (const typed_case& c : {typed_case{"price", "Return on the current entry's name"},
                                typed_case{"weight", "Return on another listed name"},
                                typed_case{"weight", "Return on the same name again"},
                                typed_case{"mpg", "Return on a name not listed"}}) {
        g_lines.clear();
        box->lineEdit()->clear();
        QTest::keyClicks(box, c.text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        EXPECT_EQ(g_lines, (std::vector<std::string>{set_variable(c.text)})) << c.what;
    }
    // A listed name other than the current entry typed but not confirmed,
    // then the keyboard goes elsewhere.
    g_lines.clear();
    box->lineEdit()->clear();
    QTest::keyClicks(box, box->currentText() == "weight" ? "price" : "weight");
    auto* intercept = f->context_bar()->findChild<QLineEdit*>("sembar_10008");
    ASSERT_NE(intercept, nullptr);
    intercept->setFocus();
    settle();
    EXPECT_TRUE(g_lines.empty()) << "leaving the box sent " << (g_lines.empty() ? "" : g_lines[0]);
    // A choice from the list: the popup opened, the first entry taken.
    g_lines.clear();
    box->setFocus();
    box->showPopup();
    settle();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(box->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(g_lines, (std::vector<std::string>{set_variable("price")})) << "a choice from the list";
    // Down in the box chooses the list's next entry.
    g_lines.clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    settle();
    EXPECT_EQ(g_lines, (std::vector<std::string>{set_variable("weight")})) << "Down in the box";
}

// The four constraint boxes' icons show their text whole: no stroke runs
// into the icon's first or last column, where a wider text is cut off.
TEST_F(SemFrames, ConstraintIconsShowTheirTextWhole)
{
    for (int id : {328, 329, 330, 331}) {
        const QImage img = qt_sem_icon(id, 24, 16).pixmap(24, 16).toImage();
        ASSERT_EQ(img.width(), 24) << id;
        int ink = 0, at_edges = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++) {
                if (qAlpha(img.pixel(x, y)) < 60) continue;
                ink++;
                if (x == 0 || x == img.width() - 1) at_edges++;
            }
        EXPECT_GT(ink, 10) << id << ": the icon is empty";
        EXPECT_EQ(at_edges, 0) << id << ": the text is cut off at the icon's sides";
    }
}

TEST_F(SemFrames, DroppedDiagramFilesQueueSembuilder)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/w/model.QVSEM"), QUrl::fromLocalFile("/w/g.gph"),
                  QUrl::fromLocalFile("/w/two.qvsem")});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &drop);
    EXPECT_EQ(queued(), "sembuilder \"/w/model.QVSEM\"\rsembuilder \"/w/two.qvsem\"\r");
}

TEST_F(SemFrames, PropertyPaneRemembersCollapsedCategoriesByCaption)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    f->props_dock()->show();
    settle();
    ASSERT_EQ(run("_sedi propsheet_add d1 Node Name x1 \"the variable\""), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 Node Kind observed \"\""), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 node Size 1 \"\""), 0);
    QTreeWidget* tree = f->props()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "captions differing in case are two categories";
    QTreeWidgetItem* node = tree->topLevelItem(0);
    EXPECT_EQ(node->childCount(), 2);
    EXPECT_EQ(node->child(1)->text(1), "observed");
    EXPECT_FALSE(node->child(0)->flags() & Qt::ItemIsEditable);
    tree->setCurrentItem(node->child(0));
    EXPECT_EQ(f->props()->help()->text(), "the variable");
    tree->collapseItem(node);
    ASSERT_EQ(run("_sedi propsheet_clear d1"), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 Node Name x2 \"\""), 0);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded()) << "comes back collapsed";
    ASSERT_EQ(run("_sedi propsheet_reset d1"), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 Node Name x2 \"\""), 0);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded()) << "after a reset, expanded";
}

TEST_F(SemFrames, CommandsFollowTheDiagramAndSendTheirSignals)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(run("_sedi undo d1 1 \"Add path\""), 0);
    ASSERT_EQ(run("_sedi estimates d1 show"), 0);
    ASSERT_EQ(run("_sedi estimates_stale d1 1"), 0);
    qt_sem_update_all();
    EXPECT_EQ(f->action(SEMCMD_UNDO)->text(), "&Undo - Add path\tCtrl-Z");
    EXPECT_TRUE(f->action(SEMCMD_UNDO)->isEnabled());
    EXPECT_EQ(f->action(SEMCMD_REDO)->text(), "&Redo\tCtrl-Y");
    EXPECT_TRUE(f->estimates_pane()->isVisibleTo(f));
    EXPECT_EQ(f->estimates_pane()->property("text_shown").toString(), "Estimates (stale)");
    EXPECT_TRUE(f->estimates_pane()->property("icon_shown").toBool());
    ASSERT_EQ(run("_sedi estimates d1 none"), 0);
    qt_sem_update_all();
    EXPECT_FALSE(f->estimates_pane()->isVisibleTo(f));
    EXPECT_FALSE(f->action(SEMCMD_SHOW_EST)->isEnabled());
    // A tool: the mode goes to the model, the tool is ticked, Select All greys.
    f->action(40103)->trigger();
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "ModeChange", "Path", "")}));
    EXPECT_TRUE(f->action(40103)->isChecked());
    EXPECT_FALSE(f->action(40100)->isChecked());
    EXPECT_FALSE(f->action(SEMCMD_SELECT_ALL)->isEnabled());
    g_lines.clear();
    f->action(40100)->trigger();
    f->action(SEMCMD_UNDO)->trigger();
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "ModeChange", "Pointer", ""),
                                                 signal_line("d1", "Undo", "", "")}));
}

// With dockable off the property pane cannot be dragged into a dock place
// or onto another pane: it moves, floating, only as a window.
TEST_F(SemFrames, PropertyPaneDocksByDraggingOnlyWithDockableOn)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    const gui_window_switches saved = g_gui_switches;
    g_gui_switches.dockable = 0;
    f->update_ui();
    EXPECT_FALSE(f->props_dock()->features() & QDockWidget::DockWidgetMovable);
    EXPECT_TRUE(f->props_dock()->features() & QDockWidget::DockWidgetFloatable);
    g_gui_switches.dockable = 1;
    f->update_ui();
    EXPECT_TRUE(f->props_dock()->features() & QDockWidget::DockWidgetMovable);
    g_gui_switches = saved;
}

// The dialogs a diagram opens, through _sedi showdialog or the frame's own
// commands, belong to the diagram's SEM Builder frame.
TEST_F(SemFrames, DialogsOfADiagramBelongToItsFrame)
{
    const char* base = std::getenv("ORVEX_TEST_TMP");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/semdlgXXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const char* n : {"semdlg", "sg__rename"})
        std::ofstream(dir + "/" + n + ".dlg")
            << "VERSION 12\nPOSITION . . 200 100\nOK ok1\nCANCEL can1\nDIALOG main\nBEGIN\n"
               "  EDIT e 10 10 100 20\nEND\n";
    const char* ado = macro_find("S_ADO");
    const std::string saved_ado = ado ? ado : "";
    macro_set("S_ADO", dir.c_str());
    qt_sem_frame* f1 = draw("d1");
    qt_sem_frame* f2 = draw("d2");
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    ASSERT_EQ(run("_sedi showdialog d1 semdlg a b"), 0);
    const dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", cls_follow(cls_find_path("semdlg_dlg")));
    EXPECT_NE(owner, 0u);
    EXPECT_EQ(owner, f1->dialog_owner());
    EXPECT_NE(owner, f2->dialog_owner());
    EXPECT_TRUE(dlgw_prop(owner, "sembuilder"));
    f2->activateWindow();
    f2->action(33128)->trigger();
    EXPECT_EQ(dlg_blob_handle("_dlg_parenthwnd", cls_follow(cls_find_path("sg__rename_dlg"))), f2->dialog_owner());
    run("_dialog discard");
    macro_set("S_ADO", saved_ado.c_str());
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

bool sem_on_x_server()
{
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p && std::strncmp(p, "xcb", 3) == 0;
}

// A diagram of two variables and a path in its SEM Builder frame, with the
// Context Bar of a latent variable and a filled property pane, on Xvfb.
TEST_F(SemFrames, XvfbPictureOfADiagram)
{
    if (!sem_on_x_server()) GTEST_SKIP() << "pictures are taken on Xvfb (ctest qt.xvfb.sem_builder)";
    ASSERT_EQ(run("class semwin_pdbs { string lname }"), 0);
    ASSERT_EQ(run("class semwin_pg { semwin_pdbs dbsettings }"), 0);
    ASSERT_EQ(run(".__SEMG = .semwin_pg.new"), 0);
    ASSERT_EQ(run(".__SEMG.dbsettings.lname = \"Ability\""), 0);
    ASSERT_EQ(run(".__SEMG.dbsettings.Declare string isexog = \"1\""), 0);
    for (const char* line :
         {"gdi init 6 4 255 255 255, sem name(d1)", "gdi linergb = 20 40 140", "gdi gm_linewidth = 2",
          "gdi penchange", "gdi shadergb = 215 228 250", "gdi shadechange", "gdi objectbgn oval",
          "gdi oval 3000 8000 10000 14000", "gdi objectend", "gdi objectbgn rectangle",
          "gdi rectangle 20000 8500 27000 13500", "gdi objectend", "gdi objectbgn line",
          "gdi line 10000 11000 20000 11000", "gdi objectend", "gdi textrgb = 0 0 0", "gdi textsize = 16",
          "gdi textchange", "gdi texthalign = center", "gdi textvalign = middle", "gdi textchange",
          "gdi text 6500 11000 Ability", "gdi text 23500 11000 score", "gdi end"})
        ASSERT_EQ(run(line), 0) << line;
    settle();
    qt_sem_frame* f = gui_sem_find_frame(gr_find_named("d1", 3));
    ASSERT_NE(f, nullptr);
    f->props_dock()->show();
    ASSERT_EQ(run("_sedi toolbar d1 sg__latvar"), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 Variable Name Ability \"The variable's name\""), 0);
    ASSERT_EQ(run("_sedi propsheet_add d1 Variable Kind latent \"\""), 0);
    ASSERT_EQ(run("_sedi estimates d1 hide"), 0);
    qt_sem_update_all();
    f->setGeometry(40, 40, 960, 600);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(200);
    // The diagram fits the window at the size it was first laid out at,
    // which depends on when the drawing and the resize above were handled:
    // fit it again at the final size, as View > Fit in Window does, and take
    // the picture when two grabs a tenth of a second apart agree.
    f->run_command(SEMCMD_FIT);
    QImage shot = f->grab().toImage();
    for (int i = 0; i < 30; i++) {
        QTest::qWait(100);
        QImage again = f->grab().toImage();
        if (again == shot) break;
        shot = again;
    }
    const QString expected = QString(ORVEX_QT_EXPECTED_DIR) + "/sem_builder_diagram.png";
    if (std::getenv("ORVEX_WRITE_EXPECTED")) {
        ASSERT_TRUE(shot.save(expected));
        GTEST_SKIP() << "wrote " << expected.toStdString();
    }
    if (const char* out = std::getenv("ORVEX_QT_SHOTS")) shot.save(QString::fromUtf8(out) + "/sem_builder_diagram.png");
    EXPECT_TRUE(pictures_match(shot, expected));
}

}  // namespace

namespace {

// `window manage close graph _all` closes every SEM Builder frame without asking, an
// unsaved diagram's changes dropped, and each diagram is told it exits.
TEST_F(SemFrames, ClosingAllGraphsDiscardsTheDiagramsWithoutAsking)
{
    ASSERT_NE(draw("d1"), nullptr);
    ASSERT_NE(draw("d2"), nullptr);
    ASSERT_EQ(run("_sedi dirty d1 1"), 0);
    asked().clear();
    g_lines.clear();
    reply() = GUI_ID_CANCEL;
    // The window command reaches the windows through the front end's table.
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* prev = gui_frontend_current();
    fe.window_manage = wmgr_execute;
    gui_frontend_install(&fe);
    const int rc = run("window manage close graph _all");
    settle();
    gui_frontend_install(prev);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(asked(), "");
    EXPECT_TRUE(qt_sem_frames().empty());
    EXPECT_EQ(gr_find_named("d1", 3), nullptr);
    EXPECT_EQ(g_lines, (std::vector<std::string>{signal_line("d1", "Exit", "", ""), signal_line("d2", "Exit", "", "")}));
    EXPECT_EQ(run("discard"), 0);
}

}  // namespace

namespace {

// The kept placement is the frame in front's: closing another frame writes
// where the front one stands, not where the closing one stood.
TEST_F(SemFrames, ThePlacementKeptIsTheFirstFramesOne)
{
    qt_sem_frame* f1 = draw("d1");
    qt_sem_frame* f2 = draw("d2");
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    f1->move(210, 160);
    QApplication::setActiveWindow(f1);
    settle();
    ASSERT_EQ(qt_sem_frames().front(), f1);
    gui_window_placement first{};
    g_semprefs_view.read_placement(f1, &first);
    gui_window_placement second{};
    g_semprefs_view.read_placement(f2, &second);
    ASSERT_NE(first.left, second.left);
    EXPECT_TRUE(f2->close());
    settle();
    std::vector<uint8_t> kept;
    ASSERT_TRUE(gui_sem_pref_manager()->GetBinary("WinPlacement", &kept));
    ASSERT_EQ(kept.size(), sizeof(gui_window_placement));
    gui_window_placement p{};
    memcpy(&p, kept.data(), sizeof p);
    EXPECT_EQ(p.left, first.left);
    EXPECT_EQ(p.top, first.top);
}

}  // namespace

#include <QFileDialog>
#include <QTimer>

namespace {

// Save As of a diagram offers the diagram's own file type only.
TEST_F(SemFrames, SaveAsOffersOnlyTheDiagramFileType)
{
    qt_sem_frame* f = draw("d1");
    ASSERT_NE(f, nullptr);
    QStringList filters;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                shown = true;
                filters = d->nameFilters();
                d->reject();
            }
    });
    f->action(SEMCMD_SAVE_AS)->trigger();
    settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(filters, QStringList{"SEM Path Diagram (*.qvsem)"});
    EXPECT_TRUE(g_lines.empty());
}

}  // namespace
