// The main frame: its default arrangement, and with its parts the fonts a
// preference set keeps, the Results window's placements and its floating,
// and the one write of every window's preferences at the end of a session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QScreen>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/results_host.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/fault.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"
#include "tests/unit/support/pref_writes.h"

TEST(MainFrame, DefaultArrangementPlacesThePanesByTheirIds)
{
    qt_main_frame frame;
    struct {
        int id;
        Qt::DockWidgetArea area;
    } cases[] = {
        {QT_PANE_COMMAND, Qt::BottomDockWidgetArea},
        {QT_PANE_REVIEW, Qt::LeftDockWidgetArea},
        {QT_PANE_VARIABLES, Qt::RightDockWidgetArea},
        {QT_PANE_PROPERTIES, Qt::RightDockWidgetArea},
    };
    for (const auto& c : cases) {
        QDockWidget* dock = frame.pane(c.id);
        ASSERT_NE(dock, nullptr) << c.id;
        EXPECT_EQ(dock->objectName(), QString::number(c.id));
        EXPECT_EQ(frame.dockWidgetArea(dock), c.area) << c.id;
    }
    EXPECT_EQ(frame.pane(12345), nullptr);
    EXPECT_EQ(qt_frame(), &frame);
}

// ---- the frame with its parts: fonts, the Results placements and floating ----

namespace {

class MainFrameWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtframeXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
        saved_set_ = g_set;
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        frame_->resize(1000, 700);
        frame_->show();
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        qt_front_stop();
        g_set = saved_set_;
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // The front end's idle work, as after every command: the settings of
    // `set` reach the frame.
    static void run_idle()
    {
        const gui_frontend* fe = gui_frontend_current();
        for (int i = 0; fe->idle(i); i++) {
        }
    }
    static int window_manage(int action, int kind, const char* name, int x = -1, int y = -1, int w = -1,
                             int h = -1)
    {
        gui_window_request req{};
        req.action = action;
        req.kind = kind;
        req.name = name;
        req.x = x;
        req.y = y;
        req.w = w;
        req.h = h;
        return wmgr_execute(&req);
    }
    static bool large_screen()
    {
        const QScreen* s = QGuiApplication::primaryScreen();
        return !s || (s->size().width() >= 1152 && s->size().height() >= 800);
    }
    qt_main_frame* frame_ = nullptr;
    std::string dir_;
    settings saved_set_;
};

TEST_F(MainFrameWindows, ASetKeepsTheDataEditorAndViewerPreferencesAndTheResetClearsThem)
{
    CDePrefManager* de = gui_de_pref_manager();
    CViewerPrefManager* viewer = gui_viewer_pref_manager();
    static gui_window_placement shown{};
    const auto saved_hook = viewer->current_placement;
    viewer->current_placement = [](gui_window_placement* out) {
        *out = shown;
        return true;
    };
    auto place = [](int left, int top) {
        shown = gui_window_placement{};
        shown.length = (int32_t)sizeof shown;
        shown.show_cmd = 1;
        shown.left = left;
        shown.top = top;
        shown.right = left + 500;
        shown.bottom = top + 400;
    };
    de->string_colour = 0x123456;
    de->copy_names = 0;
    place(70, 90);
    frame_->save_window_pref_set("Grid");
    // Other values in the base preferences, then the set loaded as
    // `window manage prefs load` does.
    de->string_colour = 0x654321;
    de->copy_names = 1;
    place(10, 20);
    frame_->save_window_prefs();
    ASSERT_EQ(window_manage(GUI_WM_PREFS_LOAD, GUI_WK_NONE, "Grid"), 0);
    EXPECT_EQ(de->string_colour, 0x123456u);
    EXPECT_EQ(de->copy_names, 0);
    EXPECT_EQ(viewer->next_placement(0).left, 70);
    EXPECT_EQ(viewer->next_placement(0).top, 90);
    // The reset of every window's preferences takes both back to their defaults.
    frame_->reset_window_prefs();
    EXPECT_EQ(de->string_colour, (uint32_t)DE_STRING_COLOUR);
    EXPECT_EQ(de->copy_names, 1);
    gui_window_placement def;
    viewer->GetDefaultPlacement(&def);
    EXPECT_EQ(viewer->next_placement(0).left, def.left);
    viewer->current_placement = saved_hook;
}

TEST_F(MainFrameWindows, ASetKeepsTheResultsAndCommandFontsAndTheArrangementsSetTheirPresets)
{
    qt_results_view* results = qt_results();
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(results, nullptr);
    ASSERT_NE(cmd, nullptr);
    QFont big("DejaVu Sans Mono");
    big.setPixelSize(19);
    results->set_pane_font(big);
    QFont typed = cmd->font();
    typed.setPixelSize(21);
    typed.setItalic(true);
    cmd->setFont(typed);
    frame_->save_window_pref_set("Big");
    // Other fonts in the base preferences, then the set loaded as
    // `window manage prefs load` does.
    frame_->pref_set_command(299);
    EXPECT_EQ(results->fonts().variant[0].pointSize(), gui_pane_font_preset_points(0, large_screen()));
    EXPECT_FALSE(cmd->font().italic());
    EXPECT_TRUE(cmd->font().bold());
    ASSERT_EQ(window_manage(GUI_WM_PREFS_LOAD, GUI_WK_NONE, "Big"), 0);
    EXPECT_EQ(results->fonts().variant[0].family(), "DejaVu Sans Mono");
    EXPECT_EQ(results->fonts().variant[0].pixelSize(), 19);
    EXPECT_EQ(cmd->font().pixelSize(), 21);
    EXPECT_TRUE(cmd->font().italic());
    // The presentation arrangements' font presets, and the Command window's
    // font reset with them.
    struct {
        int id, preset;
    } presets[] = {{303, 1}, {305, 2}, {302, 0}};
    for (const auto& p : presets) {
        frame_->pref_set_command(p.id);
        EXPECT_EQ(results->fonts().variant[0].pointSize(), gui_pane_font_preset_points(p.preset, large_screen()))
            << p.id;
        EXPECT_FALSE(cmd->font().italic()) << p.id;
    }
}

TEST_F(MainFrameWindows, TheStoredResultsPlacementPutsTheChildAndTheFloatingFrameWhereItSays)
{
    QMdiSubWindow* child = frame_->results_child();
    ASSERT_EQ(child->widget(), qt_results_host_get());
    ASSERT_EQ(gui_pref_set("0,20,30,400,250", "Orvex", "TextWin"), 0);
    ASSERT_EQ(gui_pref_set("0,60,70,350,220", "Orvex", "TextWinf"), 0);
    frame_->place_results_child(true);
    EXPECT_FALSE(child->isMaximized());
    EXPECT_EQ(child->geometry(), QRect(20, 30, 400, 250));
    // A saved normal placement reads back as it was.
    frame_->save_results_child();
    char buf[64];
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "TextWin", "", buf), "0,20,30,400,250");

    // Floating: the stored floating placement; back in the middle the child
    // frame stands where it stood.
    gui_placements_load();
    frame_->set_float_results(true);
    ASSERT_NE(frame_->floating_results(), nullptr);
    EXPECT_EQ(qt_results()->window(), frame_->floating_results());
    EXPECT_EQ(frame_->floating_results()->pos(), QPoint(60, 70));
    EXPECT_EQ(frame_->floating_results()->size(), QSize(350, 220));
    frame_->set_float_results(false);
    EXPECT_EQ(child->widget(), qt_results_host_get());
    EXPECT_EQ(child->geometry(), QRect(20, 30, 400, 250));

    // `window manage position results` moves the child frame too.
    ASSERT_EQ(window_manage(GUI_WM_POSITION, GUI_WK_RESULTS, nullptr, 5, 6, 300, 200), 0);
    EXPECT_EQ(child->geometry(), QRect(5, 6, 300, 200));

    // Maximised: the restore gives back the normal placement, and the save
    // keeps it with the maximised size beside it.
    ASSERT_EQ(gui_pref_set("1,20,30,400,250", "Orvex", "TextWin"), 0);
    frame_->place_results_child(true);
    EXPECT_TRUE(child->isMaximized());
    frame_->save_results_child();
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "TextWin", "", buf), "1,20,30,400,250");
    const QString max = QString("1,20,30,%1,%2").arg(child->width()).arg(child->height());
    EXPECT_EQ(QString(gui_pref_get(sizeof buf, "Orvex", "TextWin2", "", buf)), max);
    child->showNormal();
    EXPECT_EQ(child->geometry(), QRect(20, 30, 400, 250));
    // The compact arrangement shows Results maximised whatever its placement.
    frame_->pref_set_command(302);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(child->widget(), qt_results_host_get());
}

// A floating Results frame never placed (the record an earlier run left
// says so with a left and top below 0) opens where the Results child frame
// stands, not at the screen's corner; docked again, the keyboard stays in
// the Command window, where the setting was typed.
TEST_F(MainFrameWindows, ResultsFloatFirstWhereTheChildStandsAndDockBackWithoutTakingTheKeyboard)
{
    ASSERT_EQ(gui_pref_set("0,-1,-1,500,300", "Orvex", "TextWinf"), 0);
    gui_placements_load();
    QApplication::setActiveWindow(frame_);
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(cmd, nullptr);
    cmd->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cmd);
    const QPoint child_at = frame_->results_child()->mapToGlobal(QPoint(0, 0));
    ASSERT_NE(child_at, QPoint(0, 0));
    g_set.floatresults = 1;
    run_idle();
    ASSERT_NE(frame_->floating_results(), nullptr);
    EXPECT_EQ(frame_->floating_results()->pos(), child_at);
    // The next command typed in the Command window (once the floating
    // frame's own activation is done).
    QApplication::processEvents();
    QApplication::setActiveWindow(frame_);
    cmd->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cmd);
    g_set.floatresults = 0;
    run_idle();
    QApplication::processEvents();
    ASSERT_EQ(frame_->floating_results(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), cmd);
}

TEST_F(MainFrameWindows, FloatResultsTheSettingTheArrangementsAndTheSetsGoThroughOneRoutine)
{
    auto floats = [&] { return frame_->floating_results() && qt_results()->window() == frame_->floating_results(); };
    // `set floatresults on` and off, once the command has ended.
    g_set.floatresults = 1;
    run_idle();
    EXPECT_TRUE(floats());
    EXPECT_FALSE(frame_->results_child()->isVisible());
    g_set.floatresults = 0;
    run_idle();
    EXPECT_FALSE(floats());
    EXPECT_EQ(frame_->results_child()->widget(), qt_results_host_get());
    // The maximised arrangement floats Results; the setting says so too, so
    // the next idle leaves it floating.
    frame_->pref_set_command(301);
    run_idle();
    EXPECT_TRUE(floats());
    EXPECT_EQ(g_set.floatresults, 1);
    frame_->save_window_pref_set("Afloat");
    // The default arrangement resets floatresults and brings Results back.
    frame_->pref_set_command(299);
    run_idle();
    EXPECT_FALSE(floats());
    EXPECT_EQ(g_set.floatresults, 0);
    EXPECT_TRUE(frame_->results_child()->isVisible());
    frame_->save_window_pref_set("Docked");
    // A set floats Results or keeps it in the middle as it was saved.
    ASSERT_EQ(window_manage(GUI_WM_PREFS_LOAD, GUI_WK_NONE, "Afloat"), 0);
    run_idle();
    EXPECT_TRUE(floats());
    ASSERT_EQ(window_manage(GUI_WM_PREFS_LOAD, GUI_WK_NONE, "Docked"), 0);
    run_idle();
    EXPECT_FALSE(floats());
    EXPECT_EQ(frame_->results_child()->widget(), qt_results_host_get());
}

// ---- the preferences at the end of a session ----

std::vector<std::string> g_end_boxes;  // the message boxes shown at the end

int end_box(int, const char* text, int)
{
    g_end_boxes.push_back(text ? text : "");
    return 0;
}

// The end's message boxes are caught, and a Do-file Editor is open, whose
// settings are saved at the end too.
// A pane's caption buttons (filter, auto hide, float, close) and the tabs of
// hidden panes never take the keyboard: Space typed for the Command window
// would press them.
TEST_F(MainFrameWindows, CaptionButtonsNeverTakeTheKeyboard)
{
    int buttons = 0;
    for (int id : {QT_PANE_COMMAND, QT_PANE_REVIEW, QT_PANE_VARIABLES, QT_PANE_PROPERTIES}) {
        QWidget* caption = frame_->pane(id)->titleBarWidget();
        ASSERT_NE(caption, nullptr) << id;
        for (QToolButton* b : caption->findChildren<QToolButton*>()) {
            buttons++;
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << id << " " << b->objectName().toStdString();
        }
    }
    EXPECT_GE(buttons, 12);
}

class SessionEnd : public MainFrameWindows {
protected:
    void SetUp() override
    {
        MainFrameWindows::SetUp();
        fe_ = *gui_frontend_current();
        fe_.message_box = end_box;
        gui_frontend_install(&fe_);
        g_end_boxes.clear();
        qt_doedit_frame* f = qt_doedit_new_frame();
        ASSERT_NE(f, nullptr);
        f->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        plat_fault_clear();
        qt_doedit_close_all();
        MainFrameWindows::TearDown();
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    gui_frontend fe_{};
};

// Every window's settings are saved in one write of the preference file,
// and nothing of them is lost.
TEST_F(SessionEnd, EveryWindowsSettingsAreOneWrite)
{
    {
        pref_write_counter counter;
        qt_front_stop();
        EXPECT_EQ(counter.writes(), 1);
    }
    EXPECT_TRUE(g_end_boxes.empty());
    pref_reload();
    std::string v;
    EXPECT_TRUE(pref_get("Orvex", "OrvexWin", &v));
    EXPECT_TRUE(pref_get("set_w", "dockable", &v));
    EXPECT_TRUE(pref_get("Results", "Facename", &v));
    EXPECT_TRUE(pref_get("DoEditor", "TabWidth", &v));
    EXPECT_TRUE(pref_get("DoEditor/Style", "Style9", &v));
}

// A write that fails at the end is said, and the old file stays whole.
TEST_F(SessionEnd, AFailedWriteIsSaidAndTheOldFileStays)
{
    pref_set("Kept", "key", "value");
    const std::string path = pref_file_path();
    const std::string old = read_file(path);
    ASSERT_FALSE(old.empty());
    pref_write_counter counter;
    plat_fault_device_room(0);
    qt_front_stop();
    plat_fault_clear();
    EXPECT_EQ(counter.writes(), 0);
    EXPECT_EQ(read_file(path), old);
    ASSERT_EQ(g_end_boxes.size(), 1u);
    EXPECT_EQ(g_end_boxes[0], "file " + path + " I/O error on write");
}

}  // namespace

// The Results child frame cannot be closed: its close buttons, in the menu
// bar's corner while it is maximised and in its own title bar, are drawn
// greyed and take no click; its system menu has Close greyed, then
// Preferences and Font; the floating Results frame has no close button.
TEST_F(MainFrameWindows, ResultsCloseButtonsAreGreyedAndTheSystemMenuHasPreferencesAndFont)
{
    QMdiSubWindow* child = frame_->results_child();
    ASSERT_TRUE(child->isMaximized());
    QCoreApplication::processEvents();
    QWidget* corner = frame_->menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->style(), child->style());
    QStyleOptionComplex opt;
    opt.initFrom(corner);
    opt.subControls = QStyle::SC_MdiCloseButton | QStyle::SC_MdiNormalButton;
    const QRect close = corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, corner);
    const QRect normal = corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiNormalButton, corner);
    EXPECT_EQ(corner->style()->hitTestComplexControl(QStyle::CC_MdiControls, &opt, close.center(), corner),
              QStyle::SC_None);
    EXPECT_EQ(corner->style()->hitTestComplexControl(QStyle::CC_MdiControls, &opt, normal.center(), corner),
              QStyle::SC_MdiNormalButton);
    // The greyed close differs from the one the plain style draws.
    QStyle* plain = QApplication::style();
    QImage mine(corner->size(), QImage::Format_ARGB32), theirs(corner->size(), QImage::Format_ARGB32);
    for (QImage* img : {&mine, &theirs}) {
        img->fill(Qt::white);
        QPainter p(img);
        (img == &mine ? corner->style() : plain)->drawComplexControl(QStyle::CC_MdiControls, &opt, &p, corner);
    }
    EXPECT_NE(mine.copy(close), theirs.copy(close));
    EXPECT_EQ(mine.copy(normal), theirs.copy(normal));
    // Restored, the child's own title bar: its close takes no click either.
    child->showNormal();
    QStyleOptionTitleBar tb;
    tb.initFrom(child);
    tb.rect = QRect(0, 0, child->width(), 22);
    tb.titleBarFlags = child->windowFlags();
    tb.subControls = QStyle::SC_All;
    const QRect tclose = child->style()->subControlRect(QStyle::CC_TitleBar, &tb, QStyle::SC_TitleBarCloseButton, child);
    EXPECT_EQ(child->style()->hitTestComplexControl(QStyle::CC_TitleBar, &tb, tclose.center(), child), QStyle::SC_None);
    child->showMaximized();
    // The system menu.
    QStringList items;
    QAction* prefs = nullptr;
    QAction* font = nullptr;
    for (QAction* a : child->systemMenu()->actions()) {
        if (a->isSeparator()) {
            items << "-";
            continue;
        }
        if (!a->isVisible()) continue;
        items << a->text() + (a->isEnabled() ? "" : " (grey)");
        if (a->data().toInt() == QT_RESULTS_SYS_PREFS) prefs = a;
        if (a->data().toInt() == QT_RESULTS_SYS_FONT) font = a;
    }
    EXPECT_TRUE(items.contains("&Close (grey)")) << items.join("|").toStdString();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.mid(items.size() - 3), (QStringList{"-", "P&references...", "&Font..."}));
    ASSERT_NE(prefs, nullptr);
    ASSERT_NE(font, nullptr);
    static int sheets = 0;
    sheets = 0;
    const auto saved = g_gui_tools.prefs_general;
    g_gui_tools.prefs_general = [] { sheets++; };
    prefs->trigger();
    EXPECT_EQ(sheets, 1);
    g_gui_tools.prefs_general = saved;
    // Font: the chooser of the Results font opens (cancelled here).
    QString chooser;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            chooser = w->metaObject()->className();
            w->close();
        }
    });
    font->trigger();
    EXPECT_EQ(chooser, "QFontDialog");
    // Floating, the frame offers no close button.
    frame_->set_float_results(true);
    ASSERT_NE(frame_->floating_results(), nullptr);
    EXPECT_FALSE(frame_->floating_results()->windowFlags() & Qt::WindowCloseButtonHint);
    frame_->set_float_results(false);
}

// With dockable off a floating pane stays floating: its caption offers no
// float button and a double click on the caption does not dock it; with
// dockable on the same double click docks it.
TEST_F(MainFrameWindows, AFloatingPaneDocksOnlyWhenDockableIsOn)
{
    const gui_window_switches saved = g_gui_switches;
    g_gui_switches.dockable = 1;
    g_gui_switches.dock_undockable = 1;
    frame_->apply_docking_options();
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    review->setFloating(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(review->isFloating());
    g_gui_switches.dockable = 0;
    frame_->apply_docking_options();
    QWidget* caption = review->titleBarWidget();
    ASSERT_NE(caption, nullptr);
    QWidget* flt = caption->findChild<QWidget*>("float");
    ASSERT_NE(flt, nullptr);
    EXPECT_FALSE(flt->isVisibleTo(caption));
    EXPECT_FALSE(review->features() & QDockWidget::DockWidgetMovable);
    QTest::mouseDClick(caption, Qt::LeftButton, {}, QPoint(5, caption->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(review->isFloating());
    g_gui_switches.dockable = 1;
    frame_->apply_docking_options();
    EXPECT_TRUE(flt->isVisibleTo(caption));
    QTest::mouseDClick(caption, Qt::LeftButton, {}, QPoint(5, caption->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(review->isFloating());
    g_gui_switches = saved;
    frame_->apply_docking_options();
}

namespace {

// The items of a caption's popup ("-" for a separator; empty for none).
QStringList items_of(QMenu* m)
{
    QStringList items;
    if (m)
        for (QAction* a : m->actions()) items << (a->isSeparator() ? QString("-") : a->text());
    return items;
}

QAction* item_named(QMenu* m, const QString& text)
{
    for (QAction* a : m->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

// A right click on the caption of a floating pane lists the panes of its
// frame, and choosing one shows and activates it; Review and Variables add
// their Filter Bar; a docked Command pane's caption opens no menu.
TEST_F(MainFrameWindows, AFloatingPanesCaptionMenuListsItsPanes)
{
    QDockWidget* command = frame_->pane(QT_PANE_COMMAND);
    QDockWidget* review = frame_->pane(QT_PANE_REVIEW);
    EXPECT_EQ(frame_->build_caption_menu(QT_PANE_COMMAND), nullptr);
    std::unique_ptr<QMenu> docked(frame_->build_caption_menu(QT_PANE_REVIEW));
    EXPECT_EQ(items_of(docked.get()), QStringList{"Filter Bar"});
    command->setFloating(true);
    review->setFloating(true);
    QCoreApplication::processEvents();
    std::unique_ptr<QMenu> m(frame_->build_caption_menu(QT_PANE_REVIEW));
    EXPECT_EQ(items_of(m.get()), (QStringList{"Review", "-", "Filter Bar"}));
    command->hide();
    m.reset(frame_->build_caption_menu(QT_PANE_COMMAND));
    ASSERT_EQ(items_of(m.get()), QStringList{"Command"});
    frame_->caption_menu_chosen(QT_PANE_COMMAND, item_named(m.get(), "Command"));
    EXPECT_TRUE(command->isVisible());
    // the floating frame's own focus (the offscreen screen activates no window)
    QWidget* focus = command->window()->focusWidget();
    EXPECT_TRUE(focus && (focus == command->widget() || command->widget()->isAncestorOf(focus)));
    // The caption's right click opens that menu.
    QWidget* caption = command->titleBarWidget();
    QString seen;
    QTimer::singleShot(50, [&] {
        if (auto* p = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = items_of(p).join("|");
            p->close();
        }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), caption->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(caption, &e);
    EXPECT_EQ(seen, "Command");
    command->setFloating(false);
    review->setFloating(false);
}
