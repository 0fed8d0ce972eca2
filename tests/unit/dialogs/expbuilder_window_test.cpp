// The Expression builder window on the headless back end, opened by the
// expression control's button: its layout and scaling, the category tree,
// the lists and help pane, insertions and pads, OK and Cancel with the
// control's onchange, the one-builder rule and a failed creation. A test's
// modal loop stands in for a back end's and drives the builder through the
// layer's synthetic input while it runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/expbuilder_window.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "dlg_ctl_fixture.h"

namespace {

std::function<void()> g_drive;  // what the test's loop does while the builder runs
dlgw_handle g_builder = 0;       // the builder window the loop was given
const volatile uint8_t* g_running = nullptr;  // the flag the loop runs while it is set
std::vector<std::string> g_boxes;  // message boxes shown
std::vector<int> g_modal;          // the main frame's modal calls

void test_loop(dlgw_handle builder, const volatile uint8_t* running)
{
    g_builder = builder;
    g_running = running;
    if (g_drive) g_drive();
}

// The builder's windows, found through the layer: its children by their
// identifiers, the "Category:" label as its one static text.
struct builder_windows {
    dlgw_handle window, edit, tree, list, help, label;
};

int record_box(int, const char* text, int)
{
    g_boxes.push_back(text);
    return 1;
}

void record_modal(void*, int on) { g_modal.push_back(on); }

const char EXP_CONTROLS[] =
    "  EXP ex 10 40 200 ., label(Create...) onchange(script changed)\n"
    "  EXP px 10 70 200 ., label(Param...) parameter\n";
const char CHANGED[] = "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n";

class ExpbWindowTest : public DlgCtlTest {
protected:
    void SetUp() override
    {
        DlgCtlTest::SetUp();
        ds_clear(1);
        g_drive = nullptr;
        g_builder = 0;
        g_running = nullptr;
        g_boxes.clear();
        g_modal.clear();
        saved_ = gui_frontend_current();
        gui_frontend fe = *saved_;
        fe.message_box = record_box;
        fe.frame_set_modal = record_modal;
        fe_ = fe;
        gui_frontend_install(&fe_);
        g_dlgw_hooks.modal_loop = test_loop;
        open(EXP_CONTROLS, CHANGED);
    }
    void TearDown() override
    {
        g_dlgw_hooks.modal_loop = nullptr;
        g_dlgw_hooks.created = nullptr;
        // The table in force before, not a copy of it: a copy would go
        // with the fixture while the kernel still points at it.
        gui_frontend_install(saved_);
        g_drive = nullptr;
        ds_clear(1);
        DlgCtlTest::TearDown();
    }
    // Clicks the control's button with drive run while the builder is up.
    void build(const std::function<void()>& drive, const char* control = "ex")
    {
        g_drive = drive;
        dlgw_click(win(control));
        g_drive = nullptr;
    }
    // The open builder's windows; null once it has closed (or before it opened).
    static const builder_windows* st()
    {
        static builder_windows b;
        if (!g_builder || !dlgw_exists(g_builder)) return nullptr;
        b = {g_builder, dlgw_child_by_id(g_builder, EXPB_ID_EDIT), dlgw_child_by_id(g_builder, EXPB_ID_TREE),
             dlgw_child_by_id(g_builder, EXPB_ID_LIST), dlgw_child_by_id(g_builder, EXPB_ID_HELP), 0};
        for (dlgw_handle c : dlgw_get(g_builder)->children)
            if (!b.label && dlgw_get(c)->cls == "Static") b.label = c;
        return &b;
    }
    // True while the builder's loop is to go on.
    static bool running() { return g_running && *g_running; }
    // A double click on row index of the item list: the click, then the second click.
    static void double_click(int index)
    {
        dlgw_list_click(st()->list, index);
        dlgw_list_dblclick(st()->list);
    }
    static dlgw_handle child(int id) { return dlgw_child_by_id(st()->window, id); }
    static void press(const char* caption)
    {
        for (dlgw_handle c : dlgw_get(st()->window)->children)
            if (dlgw_get(c)->kind == DLGW_BUTTON && caption == std::string(dlgw_text(c))) return dlgw_click(c);
        ADD_FAILURE() << "no button " << caption;
    }
    // Chooses the tree row of a category as a click does.
    static void choose(int category)
    {
        for (int r = 0; r < dlgw_item_count(st()->tree); ++r)
            if (dlgw_tree_data(st()->tree, r) == category) {
                dlgw_tree_select(st()->tree, r);
                return;
            }
        ADD_FAILURE() << "no category " << category;
    }
    static int line_of(const char* text)
    {
        for (int i = 0; i < dlgw_item_count(st()->list); ++i)
            if (text == std::string(dlgw_item_text(st()->list, i))) return i;
        return -1;
    }
    static std::string expression() { return dlgw_text(st()->edit); }
    static std::string selected()
    {
        dlgw_window* w = dlgw_get(st()->edit);
        int a = std::min(w->sel_start, w->sel_end), b = std::max(w->sel_start, w->sel_end);
        return expression().substr((size_t)a, (size_t)(b - a));
    }
    static std::string help() { return dlgw_text(st()->help); }
    const gui_frontend* saved_ = nullptr;
    gui_frontend fe_{};
};

}  // namespace

TEST_F(ExpbWindowTest, LayoutIsScaledAndCentredOnTheDialog)
{
    dlgw_headless_screen(144, 192, {0, 0, 2560, 1600});
    dlgw_handle box = dlgw_top_level(win("ex"));
    int keys = 0, ops = 0;
    build([&] {
        ASSERT_NE(st(), nullptr);
        dlgw_window* w = dlgw_get(st()->window);
        EXPECT_EQ(w->cls, "expdlgclass");
        EXPECT_EQ(w->text, "Expression builder");
        EXPECT_EQ(w->parent, box);
        dlgw_rect r = dlgw_rect_of(st()->window), o = dlgw_screen_rect(box);
        // The category tree is widened so that its longest name, "Numerical
        // and string limits" (27 characters of 9 pixels), shows whole with
        // its row's room (two indentation steps and the borders and scroll
        // bar, 64 units of 1.5 pixels): 339 pixels in place of 195.
        const int wider = 144;
        EXPECT_EQ(r.w, 630 + wider);
        EXPECT_EQ(r.h, 624);
        EXPECT_LE(std::abs((r.x + r.w / 2) - (o.x + o.w / 2)), 1);
        EXPECT_LE(std::abs((r.y + r.h / 2) - (o.y + o.h / 2)), 1);
        // x and widths by 1.5, y and heights by 2, truncated; what stands
        // right of the tree moves by as much as it widens, what reaches past
        // it widens with it.
        const struct {
            int id;
            dlgw_rect rect;
            const char* text;
        } rows[] = {
            {EXPB_ID_EDIT, {15, 20, 459 + wider, 118}, nullptr},
            {EXPB_ID_OK, {489 + wider, 28, 120, 40}, "OK"},
            {EXPB_ID_CANCEL, {489 + wider, 88, 120, 40}, "Cancel"},
            {EXPB_ID_TREE, {15, 190, 195 + wider, 268}, nullptr},
            {EXPB_ID_LIST, {222 + wider, 190, 195, 268}, nullptr},
            {EXPB_ID_HELP, {15, 478, 594 + wider, 80}, nullptr},
            {EXPB_ID_KEYPAD, {432 + wider, 192, 31, 48}, "7"},
            {EXPB_ID_KEYPAD + 4 * 10, {432 + wider, 354, 67, 48}, "0"},
            {EXPB_ID_KEYPAD + 4 * 13, {468 + wider, 408, 31, 48}, "&&"},
            {EXPB_ID_OPERATORS, {543 + wider, 192, 31, 40}, "/"},
            {EXPB_ID_OPERATORS + 4 * 11, {577 + wider, 412, 31, 44}, "!="},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.id);
            dlgw_handle c = child(row.id);
            ASSERT_NE(c, 0u);
            dlgw_rect got = dlgw_rect_of(c);
            EXPECT_EQ(got.x, row.rect.x);
            EXPECT_EQ(got.y, row.rect.y);
            EXPECT_EQ(got.w, row.rect.w);
            EXPECT_EQ(got.h, row.rect.h);
            if (row.text) EXPECT_STREQ(dlgw_text(c), row.text);
        }
        EXPECT_EQ(child(EXPB_ID_KEYPAD + 4 * 9), 0u);  // no slot 9
        EXPECT_EQ(dlgw_get(st()->tree)->kind, DLGW_TREE);
        EXPECT_TRUE(dlgw_flags(st()->help) & DLGW_F_READONLY);
        EXPECT_STREQ(dlgw_text(st()->label), "Category:");
        for (dlgw_handle c : w->children) {
            int id = dlgw_id(c);
            keys += id >= EXPB_ID_KEYPAD && id < EXPB_ID_KEYPAD + 4 * 15 && (id - EXPB_ID_KEYPAD) % 4 == 0;
            ops += id >= EXPB_ID_OPERATORS && id < EXPB_ID_OPERATORS + 4 * 12 && (id - EXPB_ID_OPERATORS) % 4 == 0;
        }
        // The frame's panes are disabled while it runs.
        EXPECT_EQ(g_modal, std::vector<int>{1});
        EXPECT_TRUE(running());
        press("Cancel");
    });
    EXPECT_EQ(keys, 14);
    EXPECT_EQ(ops, 12);
    EXPECT_EQ(g_modal, (std::vector<int>{1, 0}));
    EXPECT_EQ(st(), nullptr);
}

TEST_F(ExpbWindowTest, TreeShowsParametersOnlyToAParameterField)
{
    const char* without =
        "Operators,Functions,Variables,Coefficients,Estimation results,Returned results,"
        "System parameters,Matrices,Macros,Scalars,Notes,Characteristics";
    for (const char* control : {"ex", "px"}) {
        SCOPED_TRACE(control);
        std::string roots;
        int function_children = 0;
        build([&] {
            for (int r = 0; r < dlgw_item_count(st()->tree); ++r) {
                int p = dlgw_tree_parent(st()->tree, r);
                if (p < 0) roots += std::string(roots.empty() ? "" : ",") + dlgw_item_text(st()->tree, r);
                else if (std::string(dlgw_item_text(st()->tree, p)) == "Functions") ++function_children;
            }
            // No category is chosen yet: the list is empty.
            EXPECT_EQ(dlgw_item_count(st()->list), 0);
            EXPECT_EQ(dlgw_item_cursel(st()->tree), -1);
            press("Cancel");
        }, control);
        EXPECT_EQ(roots, control == std::string("px") ? std::string("Parameters,") + without : without);
        EXPECT_EQ(function_children, 8);
    }
}

TEST_F(ExpbWindowTest, FunctionsInsertWithTheirFirstArgumentSelected)
{
    build([&] {
        choose(7);
        EXPECT_STREQ(dlgw_text(st()->label), "Category:  Functions > Mathematical");
        ASSERT_EQ(dlgw_item_count(st()->list), 39);
        EXPECT_STREQ(dlgw_item_text(st()->list, 0), "abs()");
        EXPECT_STREQ(dlgw_item_text(st()->list, 38), "trigamma()");
        EXPECT_EQ(dlgw_item_cursel(st()->list), 0);
        EXPECT_EQ(help(), "abs(x):  the absolute value of x");
        double_click(0);
        EXPECT_EQ(expression(), " abs(x) ");
        EXPECT_EQ(selected(), "x");
        EXPECT_EQ(dlgw_focus(), st()->edit);
        // The next insertion replaces the selected argument.
        double_click(line_of("atan2()"));
        EXPECT_EQ(expression(), " abs( atan2(y,x) ) ");
        EXPECT_EQ(selected(), "y");
        press("Cancel");
    });
    build([&] {
        choose(0);
        double_click(line_of("{xb: varlist}"));
        EXPECT_EQ(selected(), " varlist");
        press("Cancel");
    }, "px");
}

TEST_F(ExpbWindowTest, PadsReplaceTheSelection)
{
    build([&] {
        press("7");
        press("*");
        press("( )");
        EXPECT_EQ(expression(), "7*( )");
        EXPECT_EQ(selected(), " ");
        dlgw_type_key(st()->edit, 'x', 0, 'x');
        EXPECT_EQ(expression(), "7*(x)");
        dlgw_set_selection(st()->edit, 5, 5);
        press("&&");
        press(">=");
        EXPECT_EQ(expression(), "7*(x)&>=");
        EXPECT_EQ(dlgw_focus(), st()->edit);
        press("Cancel");
    });
}

TEST_F(ExpbWindowTest, OkReplacesTheFieldAndCancelLeavesIt)
{
    ASSERT_EQ(call("ex", "setvalue", "\"old\""), 0);
    // Cancel, the close box and a loop that ends unanswered leave the text;
    // onchange runs after each all the same.
    const std::function<void()> closes[] = {
        [] { press("Cancel"); },
        [] { dlgw_send(st()->window, DLGW_M_SYSCLOSE); },
        nullptr,
    };
    for (const auto& close : closes) {
        std::string before = log();
        build([&] {
            EXPECT_EQ(expression(), "old");
            press("+");
            if (close) close();
        });
        EXPECT_EQ(value("ex"), "old");
        EXPECT_STREQ(dlgw_text(win("ex", "cwnd2")), "old");
        EXPECT_EQ(log(), before + "c");
        EXPECT_EQ(st(), nullptr);
    }
    // OK: the field's change stores the value (and runs onchange), then the
    // control runs onchange once the builder has closed.
    std::string before = log();
    build([&] {
        press("+");
        press("1");
        press("OK");
        EXPECT_FALSE(running());
    });
    EXPECT_EQ(value("ex"), "old+1");
    EXPECT_EQ(log(), before + "cc");
    // A long expression is handed back cut at 2,063 characters.
    build([&] {
        dlgw_set_text(st()->edit, std::string(3000, 'z').c_str());
        press("OK");
    });
    EXPECT_EQ(std::string(dlgw_text(win("ex", "cwnd2"))).size(), (size_t)EXPB_TEXT_MAX);
}

// Escape is Cancel wherever the focus is in the builder: the builder ends,
// the dialog and its field stay, the text as it was.
TEST_F(ExpbWindowTest, EscapeActsAsCancel)
{
    ASSERT_EQ(call("ex", "setvalue", "\"old\""), 0);
    for (int from = 0; from < 3; ++from) {
        build([&] {
            press("+");
            const dlgw_handle focus[] = {st()->edit, st()->list, st()->window};
            dlgw_type_key(focus[from], DLGW_VK_ESCAPE, 0);
            EXPECT_FALSE(running()) << "Escape from window " << from;
        });
        EXPECT_EQ(value("ex"), "old");
        EXPECT_TRUE(dlgw_exists(win("ex", "cwnd2")));
        EXPECT_EQ(st(), nullptr);
    }
}

TEST_F(ExpbWindowTest, HeadlessWithoutALoopClosesAsCancelled)
{
    g_dlgw_hooks.modal_loop = nullptr;
    ASSERT_EQ(call("ex", "setvalue", "\"kept\""), 0);
    int windows = dlgw_count();
    std::string before = log();
    dlgw_click(win("ex"));
    EXPECT_EQ(st(), nullptr);
    EXPECT_EQ(dlgw_count(), windows);
    EXPECT_EQ(value("ex"), "kept");
    EXPECT_EQ(log(), before + "c");
    EXPECT_EQ(g_modal, (std::vector<int>{1, 0}));
}

TEST_F(ExpbWindowTest, VariablesAndTheVariablesPaneWithAndWithoutData)
{
    build([&] {
        dlgw_set_text(st()->edit, "x abc");
        dlgw_set_selection(st()->edit, 2, 5);
        choose(15);
        ASSERT_EQ(dlgw_item_count(st()->list), 1);
        EXPECT_STREQ(dlgw_item_text(st()->list, 0), "<None>");
        EXPECT_EQ(help(), "No variables in memory.");
        // "<None>" inserts nothing but takes the selected text away.
        double_click(0);
        EXPECT_EQ(expression(), "x ");
        press("Cancel");
    });
    ASSERT_EQ(var_add("price", ST_DOUBLE), 0);
    ASSERT_EQ(var_add("mpg", ST_DOUBLE), 0);
    // The field is the insertion target before the builder and after it.
    dlgw_set_focus(win("ex", "cwnd2"));
    dlg_insert_target before = g_dlg_insert_target;
    ASSERT_EQ(before.window, win("ex", "cwnd2"));
    build([&] {
        choose(15);
        ASSERT_EQ(dlgw_item_count(st()->list), 2);
        EXPECT_EQ(help(), "price:  No variable label defined");
        dlgw_list_click(st()->list, 1);
        EXPECT_EQ(help(), "mpg:  No variable label defined");
        double_click(1);
        EXPECT_EQ(expression(), " mpg ");
        // The expression is where a name picked in the Variables pane goes.
        EXPECT_EQ(g_dlg_insert_target.window, st()->edit);
        press("*");
        dlg_insert_varname("price");
        EXPECT_EQ(expression(), " mpg *price");
        press("OK");
    });
    EXPECT_EQ(value("ex"), " mpg *price");
    EXPECT_EQ(g_dlg_insert_target.window, before.window);
}

TEST_F(ExpbWindowTest, SettingsInsertAQuotedReferenceAndHideThePassword)
{
    char saved[sizeof g_set.httpproxypw];
    memcpy(saved, g_set.httpproxypw, sizeof saved);
    snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", "hunter2");
    build([&] {
        for (int c = 28; c <= 43 && line_of("httpproxypw") < 0; ++c) choose(c);
        int pw = line_of("httpproxypw");
        ASSERT_GE(pw, 0);
        dlgw_list_click(st()->list, pw);
        EXPECT_EQ(help().rfind("c(httpproxypw) = *\r\n", 0), 0u) << help();
        EXPECT_EQ(help().find("hunter2"), std::string::npos);
        for (int c = 28; c <= 43 && line_of("pwd") < 0; ++c) choose(c);
        ASSERT_GE(line_of("pwd"), 0);
        double_click(line_of("pwd"));
        EXPECT_EQ(expression(), " `c(pwd)' ");
        press("Cancel");
    });
    memcpy(g_set.httpproxypw, saved, sizeof saved);
}

TEST_F(ExpbWindowTest, OnlyOneBuilderAtATime)
{
    bool second = true;
    build([&] {
        second = dlg_expbuilder_open(ctl("px"), 0);
        EXPECT_NE(st(), nullptr);  // the first one is still up
        press("Cancel");
    });
    EXPECT_FALSE(second);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Only one expression builder may be open at a time."});
    // Without a field to work on nothing is shown.
    EXPECT_FALSE(dlg_expbuilder_open(nullptr, 0));
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(ExpbWindowTest, AChildThatCannotBeMadeFailsTheOpening)
{
    int windows = dlgw_count();
    g_dlgw_hooks.created = [](dlgw_handle h) {
        if (dlgw_get(h)->cls == "SysTreeView32") dlgw_destroy(h);
    };
    bool ran = false;
    g_drive = [&] { ran = true; };
    EXPECT_FALSE(dlg_expbuilder_open(ctl("ex"), 0));
    g_dlgw_hooks.created = nullptr;
    EXPECT_FALSE(ran);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Unable to create expression builder dialog"});
    EXPECT_EQ(dlgw_count(), windows);
    EXPECT_EQ(st(), nullptr);
    // The next opening works.
    g_drive = [&] {
        ran = true;
        press("OK");
    };
    EXPECT_TRUE(dlg_expbuilder_open(ctl("ex"), 0));
    EXPECT_TRUE(ran);
}

TEST_F(ExpbWindowTest, TabWalksTheBuildersWindowsInOrder)
{
    build([&] {
        ASSERT_EQ(dlgw_focus(), st()->edit);
        dlgw_type_key(st()->edit, DLGW_VK_TAB, 0);
        EXPECT_EQ(dlgw_focus(), st()->tree);
        dlgw_type_key(st()->tree, DLGW_VK_TAB, 0);
        EXPECT_EQ(dlgw_focus(), st()->list);
        dlgw_type_key(st()->list, DLGW_VK_TAB, DLGW_MOD_SHIFT);
        dlgw_type_key(st()->tree, DLGW_VK_TAB, DLGW_MOD_SHIFT);
        // Back from the first window to the last operator button.
        dlgw_type_key(st()->edit, DLGW_VK_TAB, DLGW_MOD_SHIFT);
        EXPECT_EQ(dlgw_focus(), child(EXPB_ID_OPERATORS + 4 * 11));
        press("Cancel");
    });
}

TEST_F(ExpbWindowTest, TheDialogClosingTakesTheBuilderWithIt)
{
    std::string before = log();
    build([&] { dlgw_destroy(dlgw_top_level(win("ex", "cwnd2"))); });
    EXPECT_EQ(st(), nullptr);
    EXPECT_FALSE(dlgw_exists(win("ex")));
    EXPECT_EQ(log(), before);  // no onchange for a control whose box is gone
}
