// The "Object properties" bar on a frame in edit mode, driven with QTest over
// a graph whose object is a small project-written class: a click selects the
// bar object gb (the object announces it with _gedi toolbar), the bar shows
// its controls with gb's values, and picking another colour sends one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "dialogs/dlg_table.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/console/console.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/qt/graph/ctxbar_bar.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/editor_view.h"
#include "gui/qt/graph/graph_frame.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "tests/qt/queued_lines.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

// The graph class: a click selects the bar object gb, as the graph classes
// announce a selection.
const char kFixtureClass[] = R"(class cxfix {
    string title = "Title"
}
program LeftClick
    _gedi extent bar gb 100 100 200 200
    _gedi toolbar bar gb
end
program ButtonUp
end
program SetRightMenu
end
program BrowserOpen
end
program ModeChange
end
)";

// Each test gets its own temporary class directory, class objects, live graph g1 and Qt frame, but
// the interpreter is shared by the whole process. Whatever a test adds to the interpreter must
// therefore be dropped again, in TearDown or at the end of the test. The pointers start null
// because gtest runs TearDown even when an ASSERT has stopped SetUp half way.
class ContextBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_fe_ = gui_frontend_current();
        console_install();
        console_set_quiet(true);
        // The first test to get here opens the interpreter and later ones find it open; TearDown
        // does not close it.
        if (!out_main_ctx) {
            set_reset_defaults();
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
        if (!kern_line_buf) {
            ASSERT_FALSE(kern_review_init());
        }
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/orvex-qtcx-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The old value is copied before setenv, which may invalidate the pointer getenv gave.
        // had_xdg_ tells an unset variable from an empty one, so TearDown knows whether to set or
        // unset it.
        const char* xdg = getenv("XDG_CONFIG_HOME");
        saved_xdg_ = xdg ? xdg : "";
        had_xdg_ = xdg != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        // Each unnamed ofstream is destroyed at the end of its statement, which closes the file,
        // so the classes are complete on disk before a .new below asks for them.
        std::ofstream(dir_ + "/cxfix.class") << kFixtureClass;
        std::ofstream(dir_ + "/cxgrg.class") << "class cxgrg {\n    string current_graph\n}\n";
        std::ofstream(dir_ + "/cxbartype.class") << "class cxbartype {\n    double styledex = 1\n}\n";
        std::ofstream(dir_ + "/null.class") << "class null {\n}\n";
        // The class files are looked up through S_ADO, so it must point at the directory before
        // the lines below run.
        macro_set("S_ADO", dir_.c_str());
        ge_globals_reset();
        gui_queue_clear();
        // Order matters: an object is made before anything is declared inside it. A styledex is a
        // position, counted from 1, in the matching __STYLES array: colour 3 is "blue", shown by
        // its label "Blue", and linewidth 2 is "thick", shown as "Thick". The tests rely on these
        // values.
        const char* lines[] = {
            "._Gr_Global = .cxgrg.new",
            "._Gr_Global.current_graph = \"g1\"",
            ".g1 = .cxfix.new",
            ".__STYLES = .null.new",
            ".__STYLES_LABEL = .null.new",
            ".__STYLES.Declare array color = {\"black\", \"red\", \"blue\"}",
            ".__STYLES_LABEL.Declare array color = {\"Black\", \"Red\", \"Blue\"}",
            ".__STYLES.Declare array linewidth = {\"thin\", \"thick\"}",
            ".__STYLES_LABEL.Declare array linewidth = {\"Thin\", \"Thick\"}",
            ".__STYLES.Declare array cxbartype = {\"bar\", \"spike\"}",
            ".__STYLES_LABEL.Declare array cxbartype = {\"Bar\", \"Spike\"}",
            ".gb = .null.new",
            ".gb.Declare type = .cxbartype.new",
            ".gb.Declare bar_size = 0.8",
            ".gb.Declare style = .null.new",
            ".gb.style.Declare area = .null.new",
            ".gb.style.area.Declare shadestyle = .null.new",
            ".gb.style.area.Declare linestyle = .null.new",
            ".gb.style.area.shadestyle.Declare color = .null.new",
            ".gb.style.area.linestyle.Declare color = .null.new",
            ".gb.style.area.linestyle.Declare width = .null.new",
            ".gb.style.area.shadestyle.color.Declare styledex = 3",
            ".gb.style.area.linestyle.color.Declare styledex = 3",
            ".gb.style.area.linestyle.width.Declare styledex = 2",
            "gdi init 5 4 255 255 255, live",
            "gdi end",
        };
        for (const char* l : lines) ASSERT_EQ(run(l), 0) << l;
        w = gr_find_named("g1", 2);
        ASSERT_NE(w, nullptr);
        // The rectangle matches the view's fixed size of 401 x 301, and the extents are one less
        // each way, so widget positions and graph pixels agree.
        w->rect_l = 0, w->rect_t = 0, w->rect_r = 401, w->rect_b = 301;
        w->st.xextent = 400, w->st.yextent = 300;
        qt_graph_editor_install();
        frame = new QMainWindow;
        view = new QWidget;
        view->setFixedSize(401, 301);
        // The frame takes ownership of its central widget, so deleting the frame in TearDown
        // deletes the view too.
        frame->setCentralWidget(view);
        fe = new qt_ge_frame_editor(frame, nullptr);
        graph_device_context* rec = w;
        // A member cannot be captured by value on its own, hence the local copy; the lambda holds
        // the pointer and not the fixture.
        fe->active = [rec] { return rec; };
        ve = new qt_ge_view_editor(view, w, true);
        bar = qt_ctxbar_attach(fe, nullptr);
        frame->resize(900, 500);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The frame goes first, while the graph record that the editors were given still exists;
        // gr_close_graph comes later.
        delete frame;
        g_ge_hooks.frame_changed = nullptr;
        gedi_io_reset();
        gui_queue_clear();
        gr_close_graph("_all");
        // These are the global objects SetUp's lines made; left behind, they would still be there
        // for the next test. A test that makes others drops them itself.
        for (const char* o : {"_Gr_Global", "g1", "gb", "__STYLES", "__STYLES_LABEL"}) cls_drop_global(o, 0);
        macro_drop("S_ADO");
        ge_globals_reset();
        std::error_code ec;
        // With the error_code overload a failed removal is ignored instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(dir_, ec);
        console_set_quiet(false);
        if (had_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        // Read again only after the variable is back, so later tests do not keep preferences from
        // the removed directory.
        pref_reload();
        if (saved_fe_) gui_frontend_install(saved_fe_);
    }
    static int run(const std::string& line) { return queued_run(line); }
    static std::vector<std::string> take_queue() { return queued_take(); }
    static void drain() { queued_drain(); }
    // The captions the bar shows, left to right (labels and buttons).
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (QAction* a : bar->bar()->actions()) {
            if (!a->isVisible()) continue;
            QWidget* wd = bar->bar()->widgetForAction(a);
            if (!wd) continue;
            // The widget itself is tried first, as a button and then as a label; failing that, the
            // first label found inside it counts, which covers a caption and its control held in
            // one container. A widget with none of these adds nothing.
            if (auto* b = qobject_cast<QToolButton*>(wd)) out.push_back(b->text().toStdString());
            else if (auto* l = qobject_cast<QLabel*>(wd)) out.push_back(l->text().toStdString());
            else if (auto* l2 = wd->findChild<QLabel*>()) out.push_back(l2->text().toStdString());
        }
        return out;
    }

    std::string dir_, saved_xdg_;
    bool had_xdg_ = false;
    const gui_frontend* saved_fe_ = nullptr;
    graph_device_context* w = nullptr;
    QMainWindow* frame = nullptr;
    QWidget* view = nullptr;
    qt_ge_frame_editor* fe = nullptr;
    qt_ge_view_editor* ve = nullptr;
    qt_ctxbar* bar = nullptr;
};

TEST_F(ContextBar, SelectingABarShowsItsControlsAndAColourPickSendsOneLine)
{
    // outside edit mode the bar is hidden
    EXPECT_FALSE(bar->bar()->isVisible());
    EXPECT_EQ(bar->bar()->windowTitle(), "Object properties");
    // Edit mode is set in two places, the graph's own record and the Qt frame editor.
    ge_frame_of(w)->editing = 1;
    fe->set_editing(true);
    drain();
    EXPECT_TRUE(bar->bar()->isVisible());
    ASSERT_EQ(run("_gedi toolbar none"), 0);
    EXPECT_EQ(captions(), std::vector<std::string>{" Nothing selected "});
    // a click on the graph selects the bar object
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, 150));
    // No events are processed after the release, so the bar has to be refilled within the click
    // itself. The spaces are part of the captions.
    EXPECT_EQ(captions(), (std::vector<std::string>{"  Plottype:", "  Color:", "  Outline Width:", "  Width:",
                                                    " More... "}));
    auto* color = qobject_cast<QComboBox*>(bar->control(32972));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->count(), 3);
    EXPECT_EQ(color->currentText(), "Blue");
    auto* width = qobject_cast<QComboBox*>(bar->control(32974));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->currentText(), "Thick");
    auto* bar_size = qobject_cast<QLineEdit*>(bar->control(32973));
    ASSERT_NE(bar_size, nullptr);
    EXPECT_EQ(bar_size->text(), "0.8");
    // Empties the queue, so that the next check sees just what the colour pick sends.
    take_queue();
    // picking Red sends one line; picking it again nothing
    color->setFocus();
    // Up moves from the third entry, Blue, to the second, Red. A key press counts as a user's
    // choice and emits activated, which setCurrentIndex would not. The line carries the style name
    // red, not the label, and sets fill and outline together.
    QTest::keyClick(color, Qt::Key_Up);
    EXPECT_EQ(color->currentText(), "Red");
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~_gm_dlg_edits, object(gb) "
                                                     "style(area(shadestyle(color(red)))) "
                                                     "style(area(linestyle(color(red))))"});
    // Index 1 is Red, already chosen, so this repeats the choice without changing it.
    emit color->activated(1);
    EXPECT_TRUE(take_queue().empty());
    // the same object announced again rebuilds the bar with the object's values
    ASSERT_EQ(run("_gedi toolbar bar gb"), 0);
    // The control is looked up again because the rebuild may have deleted the old one. It shows
    // Blue since the queued line was taken and not run, so gb still holds styledex 3.
    color = qobject_cast<QComboBox*>(bar->control(32972));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->currentText(), "Blue");
    // More... opens the object's dialog, never echoed
    g_ge.debug = 3;
    auto* more = qobject_cast<QToolButton*>(bar->control(32975));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~gr_ed_db gb"});
    fe->set_editing(false);
    EXPECT_FALSE(bar->bar()->isVisible());
}

// Uses the fixture for its interpreter and preferences; the frame, editor and bar checked here are
// the graph frame's own, not the fixture's.
TEST_F(ContextBar, TheGraphFrameGetsItsBarFilled)
{
    // a graph frame's editor fills the frame's own "Object properties" bar
    auto* f = new qt_graph_frame;
    f->show();
    QApplication::processEvents();
    qt_ge_frame_editor* editor = qt_ge_frame_editor::of(f);
    ASSERT_NE(editor, nullptr);
    qt_ctxbar* frame_bar = qt_ctxbar::of(editor);
    ASSERT_NE(frame_bar, nullptr);
    EXPECT_EQ(frame_bar->bar(), f->properties_bar());
    // no graph shown: the one control is the default button, the frame's
    // first contents gone
    const QList<QAction*> actions = f->properties_bar()->actions();
    // Must stop the test on failure, as actions[0] is read next.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_FALSE(f->properties_bar()->widgetForAction(actions[0])->isEnabled());
    delete f;
}

TEST_F(ContextBar, AxisRuleOpensItsDialogForTheAxis)
{
    // Written to the S_ADO directory before the click, which is when the dialog is wanted.
    std::ofstream(dir_ + "/gr_ed_axis_rule.dlg")
        << "VERSION 12\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\n"
           "DIALOG main\nBEGIN\n  TEXT t1 10 10 100 ., label(\"Rule\")\nEND\n";
    // The toolbar line comes last because the bar takes its values from ax when it is announced;
    // istrue = 1 is what makes the grid button start checked.
    const char* lines[] = {
        ".ax = .null.new",
        ".ax.Declare dlg_major = \"major\"",
        ".ax.Declare style = .null.new",
        ".ax.style.Declare draw_major_grid = .null.new",
        ".ax.style.draw_major_grid.Declare istrue = 1",
        "_gedi toolbar axis ax",
    };
    for (const char* l : lines) ASSERT_EQ(run(l), 0) << l;
    auto* grid = qobject_cast<QToolButton*>(bar->control(32993));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isChecked());
    auto* rule = qobject_cast<QToolButton*>(bar->control(32920));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->text(), "  Axis rule... ");
    take_queue();
    QTest::mouseClick(rule, Qt::LeftButton);
    EXPECT_TRUE(take_queue().empty());  // no line, a dialog
    // The dialog learns which axis it works on from this message value, so it must hold the
    // object's name, ax.
    cls_node* msg = cls_follow(cls_find_path("gr_ed_axis_rule_dlg.__MESSAGE.value"));
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(cls_get_string(msg), "ax");
    // the grid button flips and sends the new state
    QTest::mouseClick(grid, Qt::LeftButton);
    // The button started checked, so one click turns the grid off and the line says no.
    EXPECT_EQ(take_queue(), std::vector<std::string>{"~_gm_dlg_edits, object(ax) style(draw_major_grid(no))"});
    // TearDown's list has neither ax nor the dialog's object, so both are dropped here.
    cls_drop_global("ax", 0);
    dlg_table_clear();
    cls_drop_global("gr_ed_axis_rule_dlg", 0);
}

}  // namespace
