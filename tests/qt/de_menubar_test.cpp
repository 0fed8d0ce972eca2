// The Data Editor's menu bar over the main window's menus: its menus,
// items and separators in order, the items' rules taken when a menu opens,
// the File menu's dataset lines, the panes it shows and the preferences it
// opens; File > Recent Datasets lists the main window's recent datasets and
// opens an entry through the main menu's dispatcher, and the Data menu is
// the main window's Data menu, its items run as the main window's commands.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_menus.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/user_menu.h"
#include "gui/qt/dataeditor/cell_editor.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/de_props_pane.h"
#include "gui/qt/dataeditor/de_varpane.h"
#include "gui/qt/dataeditor/snapshots_pane.h"
#include "gui/qt/menus/qt_file_menu.h"
#include "gui/qt/prefs/general_prefs.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/wintitle.h"
#include "menus_fixture.h"
#include "tests/qt/de_pane_lookup.h"
#include "tests/qt/menu_mark_check.h"

namespace {

std::vector<int> g_opened;
void record_open(int id)
{
    g_opened.push_back(id);
}

QStringList captions(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

// The items' states as "!" (greyed) and "*" (checked) before each item's
// caption up to its tab, separators left out.
std::string states(QMenu* m)
{
    std::string out;
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        if (!out.empty()) out += "|";
        out += std::string(a->isEnabled() ? "" : "!") + (a->isChecked() ? "*" : "") +
               a->text().section('\t', 0, 0).toStdString();
    }
    return out;
}

// The questions the windows asked, and the answer they get.
std::string g_asked;
int g_reply = GUI_ID_YES;
int answer(gui_task* t)
{
    g_asked += std::string(t->content ? t->content : "") + "|";
    return (t->buttons & GUI_BTN_YES) ? g_reply : GUI_ID_OK;
}

// The file dialog's stand-in: what it was asked, and the path it answers.
struct chooser_call {
    std::string title, accept, first_filter;
    bool save = false;
};
std::vector<chooser_call> g_chosen;
std::string g_choose = "";
int g_choose_filter = 0;
std::string fake_chooser(QWidget*, const qt_file_request& r, int* filter)
{
    g_chosen.push_back({r.title ? r.title : "", r.accept ? r.accept : "",
                        r.filters.isEmpty() ? "" : r.filters.first().toStdString(), r.save});
    if (filter) *filter = g_choose_filter;
    return g_choose;
}

class DeMenuBar : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        saved_hooks_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        saved_targets_ = g_menu_targets;
        saved_recent_ = g_recent.count;
        saved_changes_ = ds_change_counter;
        prev_fe_ = gui_frontend_current();
        fe_ = *prev_fe_;
        fe_.task_dialog = answer;
        fe_.frame_set_modal = nullptr;
        gui_frontend_install(&fe_);
        g_asked.clear();
        g_reply = GUI_ID_YES;
        g_chosen.clear();
        g_choose.clear();
        g_choose_filter = 0;
        qt_data_editor_install();
    }
    void TearDown() override
    {
        if (qt_data_editor* w = gui_find_data_editor()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gui_frontend_install(prev_fe_);
        macro_drop("S_FN");
        kern_exec_text("clear");
        ds_change_counter = saved_changes_;
        g_recent.count = saved_recent_;
        g_menu_targets = saved_targets_;
        g_gui_hooks = saved_hooks_;
        g_gui_tools = saved_tools_;
        MenusFixture::TearDown();
    }
    qt_data_editor* open_editor()
    {
        EXPECT_EQ(gui_data_editor_open(1, nullptr), 0);
        qt_data_editor* w = gui_find_data_editor();
        if (w) w->set_file_chooser(fake_chooser);
        return w;
    }
    static QMenu* opened(qt_data_editor* w, const char* name)
    {
        QMenu* m = w->menuBar()->findChild<QMenu*>(name);
        if (m) emit m->aboutToShow();
        return m;
    }

    static QMenu* bar_menu(qt_data_editor* w, const char* name)
    {
        QMenu* m = w->menuBar()->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
        if (m) emit m->aboutToShow();
        return m;
    }
    // The menu's action of a command id.
    static QAction* item(QMenu* m, int id)
    {
        for (QAction* a : m->actions())
            if (a->objectName() == QString::number(id)) return a;
        for (QAction* a : m->actions())
            if (a->menu())
                if (QAction* in = item(a->menu(), id)) return in;
        ADD_FAILURE() << "no item " << id;
        return nullptr;
    }
    // Runs the item of a command id from its menu, opened first.
    static void choose(qt_data_editor* w, const char* menu, int id)
    {
        QAction* a = item(bar_menu(w, menu), id);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }

    gui_hooks saved_hooks_{};
    gui_tool_windows saved_tools_{};
    gui_menu_targets saved_targets_{};
    int saved_recent_ = 0;
    int saved_changes_ = 0;
    gui_frontend fe_{};
    const gui_frontend* prev_fe_ = nullptr;
};

// Escape from a menu gives the keyboard back; Alt alone leaves it in the editor's bar, its title marked.
TEST_F(DeMenuBar, EscapeFromAMenuGivesTheKeyboardBackAndAltMarksTheBar)
{
    expect_menu_bar_keyboard(open_editor());
}

TEST_F(DeMenuBar, RecentDatasetsListTheMainWindowsEntriesAndOpenThroughTheDispatcher)
{
    g_opened.clear();
    g_menu_targets.open_recent = record_open;
    g_recent.count = 0;
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QMenu* recent = opened(w, "8100");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(captions(recent), QStringList{"None"});
    EXPECT_FALSE(recent->actions().at(0)->isEnabled());

    // Filled anew each time it opens, newest first.
    gui_recent_file_add(-1, "/data/first.dta");
    gui_recent_file_add(-1, "/data/second.dta");
    recent = opened(w, "8100");
    EXPECT_EQ(captions(recent), (QStringList{"&1 /data/second.dta", "&2 /data/first.dta"}));
    recent->actions().at(1)->trigger();
    EXPECT_EQ(g_opened, std::vector<int>{MID_RECENT_FIRST + 1});

    // Recent Datasets stands in File between separators, before Exit.
    QMenu* file = w->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(captions(file).mid(4), (QStringList{"-", "Recent Datasets", "-", "E&xit"}));
}

TEST_F(DeMenuBar, TheDataMenuIsTheMainWindowsAndRunsItsCommands)
{
    write("orvex12.mnu", "\"Data\" qvData {\n  \"&Describe data\" \"describe\"\n  --\n"
                         "  \"Sub\" {\n    \"Summary\" \"summarize\"\n  }\n}\n");
    ASSERT_EQ(umenu_sysmenu(), 0);
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus.join(","), "&File,&Edit,&View,&Data,&Tools");

    QMenu* data = opened(w, "data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(captions(data), (QStringList{"&Describe data", "-", "Sub"}));
    menus_take_ring();
    data->actions().at(0)->trigger();
    EXPECT_EQ(menus_take_ring(), "\xff" "describe\r");
    QMenu* sub = data->actions().at(2)->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(captions(sub), QStringList{"Summary"});
    sub->actions().at(0)->trigger();
    EXPECT_EQ(menus_take_ring(), "\xff" "summarize\r");

    // Opened again it holds the same items once.
    data = opened(w, "data");
    EXPECT_EQ(captions(data).size(), 3);
    // Show Entire Dataset stands in Tools.
    EXPECT_NE(w->findChild<QAction*>("33171"), nullptr);
}

TEST_F(DeMenuBar, MenusItemsAndSeparatorsInOrderWithTheirRulesTakenAsTheyOpen)
{
    for (const char* line : {"set obs 3", "generate x = _n", "_label define yn 1 \"yes\"", "_label values x yn"})
        ASSERT_EQ(kern_exec_text(line), 0) << line;
    int varmanage = 0;
    static int* opened_vm;
    opened_vm = &varmanage;
    g_gui_tools.varmanage_open = [] { ++*opened_vm; };
    QApplication::clipboard()->setText("7");
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QMenu* file = bar_menu(w, "file");
    QMenu* edit = bar_menu(w, "edit");
    QMenu* view = bar_menu(w, "view");
    QMenu* tools = bar_menu(w, "tools");
    ASSERT_TRUE(file && edit && view && tools);
    EXPECT_EQ(captions(file), (QStringList{"&New", "&Open\tCtrl+O", "&Save\tCtrl+S", "Save &As...\tCtrl+Shift+S", "-",
                                           "Recent Datasets", "-", "E&xit"}));
    EXPECT_EQ(captions(edit), (QStringList{"&Copy\tCtrl+C", "&Paste\tCtrl+V", "Paste &Special...\tCtrl+Shift+V", "-",
                                           "Select  &All\tCtrl+A", "-", "Pre&ferences..."}));
    EXPECT_EQ(captions(view), (QStringList{"Variables", "Properties", "Snapshots"}));
    EXPECT_EQ(captions(tools), (QStringList{"Change Mode to Browse", "-", "Variables Manager...", "Value Labels", "-",
                                            "Add Variable at End of Dataset...", "Replace Contents of Variable...",
                                            "Sort Data ...", "-", "Filter Observations...", "Show Entire Dataset"}));
    QMenu* labels = tools->actions().at(3)->menu();
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(captions(labels), (QStringList{"Manage Value Labels...", "Hide All Value Labels"}));
    EXPECT_EQ(states(file), "&New|&Open|&Save|Save &As...|Recent Datasets|E&xit");
    EXPECT_EQ(states(edit), "&Copy|&Paste|Paste &Special...|Select  &All|Pre&ferences...");
    EXPECT_EQ(states(tools), "Change Mode to Browse|Variables Manager...|Value Labels|Add Variable at End of Dataset...|"
                             "Replace Contents of Variable...|Sort Data ...|Filter Observations...|!Show Entire Dataset");

    // A filter enables Show Entire Dataset, which removes it.
    ASSERT_EQ(w->apply_command("if x > 1"), 0);
    bar_menu(w, "tools");
    EXPECT_TRUE(item(tools, DE_ID_SHOW_ALL)->isEnabled());
    choose(w, "tools", DE_ID_SHOW_ALL);
    EXPECT_EQ(w->grid()->row_map_active, 0);
    EXPECT_EQ(w->grid()->rows_shown, 3);

    // Hide All Value Labels toggles the grid's labels and shows the check.
    choose(w, "tools", DE_ID_HIDE_LABELS);
    EXPECT_EQ(w->grid()->show_labels, 0);
    bar_menu(w, "tools");
    EXPECT_EQ(states(labels), "Manage Value Labels...|*Hide All Value Labels");
    choose(w, "tools", DE_ID_HIDE_LABELS);
    EXPECT_EQ(w->grid()->show_labels, 1);
    choose(w, "tools", DE_ID_VARMANAGE);
    EXPECT_EQ(varmanage, 1);

    // Browse mode: Change Mode's text, and what needs edit mode greys.
    choose(w, "tools", DE_ID_CHANGE_MODE);
    EXPECT_EQ(w->edit_mode(), 0);
    EXPECT_EQ(states(bar_menu(w, "tools")),
              "Change Mode to Edit|Variables Manager...|Value Labels|!Add Variable at End of Dataset...|"
              "!Replace Contents of Variable...|Sort Data ...|Filter Observations...|!Show Entire Dataset");
    EXPECT_EQ(states(bar_menu(w, "edit")), "&Copy|!&Paste|!Paste &Special...|Select  &All|Pre&ferences...");
    EXPECT_EQ(states(bar_menu(w, "file")), "!&New|&Open|&Save|Save &As...|Recent Datasets|E&xit");

    // No variables: Save, Save As, Sort and Filter grey too, and a shortcut
    // obeys the rule as the menu does.
    ASSERT_EQ(kern_exec_text("clear"), 0);
    QApplication::processEvents();
    EXPECT_EQ(states(bar_menu(w, "file")), "!&New|&Open|!&Save|!Save &As...|Recent Datasets|E&xit");
    EXPECT_EQ(states(bar_menu(w, "tools")),
              "Change Mode to Edit|Variables Manager...|Value Labels|!Add Variable at End of Dataset...|"
              "!Replace Contents of Variable...|!Sort Data ...|!Filter Observations...|!Show Entire Dataset");
    w->run_menubar(DE_ID_SAVE_AS);
    EXPECT_TRUE(g_chosen.empty());
}

TEST_F(DeMenuBar, FileCommandsSubmitTheirLinesThroughTheGrid)
{
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(kern_exec_text("generate v = 1"), 0);
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    grid_state* g = w->grid();
    menus_take_ring();
    const std::string lose =
        "Data in memory have changed since last save. Do you want to continue and lose unsaved data?|";

    // New with changed data asks: No does nothing, Yes submits clear.
    ds_change_counter = 1;
    g_reply = GUI_ID_NO;
    choose(w, "file", DE_ID_NEW);
    EXPECT_EQ(g_asked, lose);
    EXPECT_EQ(menus_take_ring(), "");
    EXPECT_EQ(g->command_pending, 0);
    g_reply = GUI_ID_YES;
    choose(w, "file", DE_ID_NEW);
    EXPECT_EQ(menus_take_ring(), "clear\r");  // echoed
    EXPECT_EQ(g->command_pending, 1);

    // Open asks too; the dataset dialog's OK button names the loss, and the
    // name is quoted so that `$` is not expanded.
    g->command_pending = 0;
    g_asked.clear();
    g_choose = "/d/a$b.dta";
    choose(w, "file", DE_ID_OPEN);
    EXPECT_EQ(g_asked, lose);
    ASSERT_EQ(g_chosen.size(), 1u);
    EXPECT_FALSE(g_chosen[0].save);
    EXPECT_EQ(g_chosen[0].first_filter, "Orvex Data (*.dta)");
    EXPECT_EQ(g_chosen[0].accept, "Clear Current Data and Use New Data");
    EXPECT_EQ(menus_take_ring(), "use `\"/d/a\\$b.dta\"', clear\r");
    EXPECT_EQ(g->command_pending, 1);
    ds_change_counter = 0;
    g_asked.clear();
    g_choose.clear();  // Cancel
    choose(w, "file", DE_ID_OPEN);
    EXPECT_EQ(g_asked, "");
    ASSERT_EQ(g_chosen.size(), 2u);
    EXPECT_EQ(g_chosen[1].accept, "Use New Data");
    EXPECT_EQ(menus_take_ring(), "");

    // Save with a file name asks before replacing it.
    g->command_pending = 0;
    macro_set("S_FN", "/d/cur.dta");
    choose(w, "file", DE_ID_SAVE);
    EXPECT_EQ(g_asked, "Overwrite existing file?\n/d/cur.dta|");
    EXPECT_EQ(menus_take_ring(), "save \"/d/cur.dta\", replace\r");
    EXPECT_EQ(g->command_pending, 1);

    // Save As: an existing file is replaced, the second file type is saveold.
    g->command_pending = 0;
    write("old.dta", "x");
    g_choose = dir_ + "/old.dta";
    choose(w, "file", DE_ID_SAVE_AS);
    EXPECT_EQ(g_chosen.back().title, "Save Orvex Data File");
    EXPECT_TRUE(g_chosen.back().save);
    EXPECT_EQ(menus_take_ring(), "save \"" + dir_ + "/old.dta\", replace\r");
    EXPECT_EQ(g->command_pending, 1);
    g_choose = "/d/new.dta";
    g_choose_filter = 1;
    choose(w, "file", DE_ID_SAVE_AS);
    EXPECT_EQ(menus_take_ring(), "saveold \"/d/new.dta\"\r");

    // Save without a file name runs Save As, whose line is queued directly:
    // its failure is not the editor's.
    g->command_pending = 0;
    g_choose_filter = 0;
    macro_drop("S_FN");
    const size_t asked = g_chosen.size();
    choose(w, "file", DE_ID_SAVE);
    ASSERT_EQ(g_chosen.size(), asked + 1);
    EXPECT_EQ(g_chosen.back().title, "Save Orvex Data File");
    EXPECT_EQ(menus_take_ring(), "save \"/d/new.dta\"\r");
    EXPECT_EQ(g->command_pending, 0);
}

TEST_F(DeMenuBar, EditMenuFollowsTheCellEditorsFocus)
{
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(kern_exec_text("generate x = _n"), 0);
    QApplication::clipboard()->setText("5");
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    QMenu* edit = bar_menu(w, "edit");
    EXPECT_TRUE(item(edit, DE_ID_PASTE_SPECIAL)->isEnabled());
    ASSERT_TRUE(w->cell_editor()->start_typing("1"));
    QApplication::processEvents();
    ASSERT_TRUE(w->cell_editor()->hasFocus());
    bar_menu(w, "edit");
    EXPECT_FALSE(item(edit, DE_ID_PASTE_SPECIAL)->isEnabled());
    EXPECT_TRUE(item(edit, DE_ID_BAR_PASTE)->isEnabled());
    // Select All selects the editor's text, not the grid's cells.
    w->cell_editor()->deselect();
    choose(w, "edit", DE_ID_BAR_SELECT_ALL);
    EXPECT_EQ(w->cell_editor()->selectedText(), "1");
    EXPECT_EQ(w->grid()->sel_mode, GRID_SEL_NONE);
}

TEST_F(DeMenuBar, PreferencesOpenTheDataEditorPageOwnedByTheEditor)
{
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    int page = -1;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<qt_general_prefs_sheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        page = sheet->pages()->currentIndex();
        owner = sheet->parentWidget();
        sheet->reject();
    });
    choose(w, "edit", DE_ID_BAR_PREFERENCES);
    EXPECT_EQ(page, GPREFS_PAGE_DATA_EDITOR);
    EXPECT_EQ(owner, w);
}

TEST_F(DeMenuBar, ViewShowsAPaneAndMakesItAnewWhenItIsGone)
{
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(kern_exec_text("generate x = _n"), 0);
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QDockWidget* snaps = w->findChild<QDockWidget*>("60040");
    ASSERT_NE(snaps, nullptr);
    EXPECT_FALSE(snaps->isVisible());  // it starts collapsed
    for (int i = 0; i < 2; i++) {  // shows; does not toggle
        choose(w, "view", DE_ID_VIEW_SNAPSHOTS);
        EXPECT_TRUE(snaps->isVisible());
    }
    struct {
        int id;
        Qt::DockWidgetArea area;
    } cases[] = {{DE_ID_VIEW_SNAPSHOTS, Qt::LeftDockWidgetArea}, {DE_ID_VIEW_PROPERTIES, Qt::RightDockWidgetArea},
                 {DE_ID_VIEW_VARIABLES, Qt::RightDockWidgetArea}};
    for (const auto& k : cases) {
        const QString name = QString::number(k.id);
        delete w->findChild<QDockWidget*>(name);
        ASSERT_EQ(w->findChild<QDockWidget*>(name), nullptr);
        // The frame goes on without the pane.
        w->route(DE_ID_SELECT_ALL);
        choose(w, "view", k.id);
        QDockWidget* again = w->findChild<QDockWidget*>(name);
        ASSERT_NE(again, nullptr) << k.id;
        EXPECT_TRUE(again->isVisible()) << k.id;
        EXPECT_EQ(w->dockWidgetArea(again), k.area) << k.id;
        // The dock holds a new pane of its kind.
        QWidget* pane = k.id == DE_ID_VIEW_SNAPSHOTS    ? (QWidget*)de_pane<qt_snapshots_pane>(w, k.id)
                        : k.id == DE_ID_VIEW_PROPERTIES ? (QWidget*)de_pane<qt_de_props_pane>(w, k.id)
                                                        : (QWidget*)de_pane<qt_de_varpane>(w, k.id);
        EXPECT_NE(pane, nullptr) << k.id;
    }
    // The toolbar's buttons, separators as "-", stay in their order, and a
    // pane's button shows its pane, also one made anew.
    QStringList buttons;
    for (QAction* a : w->toolbar()->actions()) buttons << (a->isSeparator() ? QString("-") : a->objectName());
    EXPECT_EQ(buttons, (QStringList{"57601", "57603", "-", "57634", "57637", "-", "33204", "33203", "-", "33215",
                                    "60041", "60042", "60040"}));
    QAction* snaps_button = w->toolbar()->findChild<QAction*>("60040");
    ASSERT_NE(snaps_button, nullptr);
    for (int i = 0; i < 2; i++) {
        snaps_button->trigger();
        EXPECT_TRUE(w->findChild<QDockWidget*>("60040")->isVisible());
    }
}

TEST_F(DeMenuBar, ToolbarButtonsFollowTheirCommandsRules)
{
    ASSERT_EQ(kern_exec_text("clear"), 0);
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    auto button = [w](const char* id) { return w->toolbar()->findChild<QAction*>(id); };
    ASSERT_NE(button("57603"), nullptr);
    EXPECT_FALSE(button("57603")->isEnabled());  // Save needs variables
    EXPECT_FALSE(button("33215")->isEnabled());  // so does the filter
    EXPECT_TRUE(button("57601")->isEnabled());   // Open always
    ASSERT_EQ(kern_exec_text("set obs 2"), 0);
    ASSERT_EQ(kern_exec_text("generate x = _n"), 0);
    QApplication::processEvents();
    EXPECT_TRUE(button("57603")->isEnabled());
    EXPECT_TRUE(button("33215")->isEnabled());
    EXPECT_TRUE(button("33204")->isChecked());
    EXPECT_FALSE(button("33203")->isChecked());
}

}  // namespace
