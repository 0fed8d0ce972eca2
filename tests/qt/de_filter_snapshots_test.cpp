// The Data Editor's Filter Observations dialog and Snapshots pane on the
// offscreen platform with the real interpreter: the qualifiers handed to
// the grid, the buttons the timer enables, and the `snapshot` lines the
// pane queues, run back through the interpreter.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "dialogs/expbuilder_window.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "gui/qt/dataeditor/snapshots_pane.h"
#include "kernel/data/preserve.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/queued_lines.h"

namespace {

// The grid's side of the filter as the dialog sees it.
struct fake_grid {
    de_filter_grid g{"", "", false, false, false};
    int sets = 0;
};

class DeFilterDialog : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_EQ(run("set obs 100"), 0);
        ASSERT_EQ(run("generate x = _n"), 0);
        de_filter_target t;
        t.usable = [] { return true; };
        t.state = [this] { return grid.g; };
        t.observations = [] { return (int64_t)100; };
        t.set_filter = [this](const std::string& i, const std::string& n) {
            grid.g.if_text = i;
            grid.g.in_text = n;
            grid.g.stale = false;
            grid.sets++;
        };
        t.set_live = [this](bool on) { grid.g.live = on; };
        dlg = de_filter_dialog_create(nullptr, t);
        dlg->open_from_grid();
    }
    void TearDown() override
    {
        delete dlg;
        PaneTest::TearDown();
    }
    void type_expression(const char* text)
    {
        dlg->expression_edit()->clear();
        QTest::keyClicks(dlg->expression_edit(), text);
    }
    fake_grid grid;
    qt_filter_dialog* dlg = nullptr;
};

TEST_F(DeFilterDialog, AppliesQualifiersAndKeepsTheOldFilterOnError)
{
    type_expression("x>4");
    dlg->in_range_edit()->setText("1/25");
    QTest::keyClick(dlg->expression_edit(), Qt::Key_Return);
    EXPECT_EQ(grid.g.if_text, "if x>4");
    EXPECT_EQ(grid.g.in_text, "in 1/25");

    type_expression("x >");
    dlg->apply_button()->setEnabled(true);
    QTest::mouseClick(dlg->apply_button(), Qt::LeftButton);
    EXPECT_EQ(asked(), "\"Filter by expression:\" is invalid|");
    EXPECT_EQ(titles(), "Expression Error|");
    EXPECT_EQ(grid.g.if_text, "if x>4");
    EXPECT_EQ(grid.sets, 1);

    // Opening again shows the grid's filter without its keywords.
    dlg->open_from_grid();
    EXPECT_EQ(dlg->expression_edit()->text(), "x>4");
    EXPECT_EQ(dlg->in_range_edit()->text(), "1/25");

    QTest::mouseClick(dlg->remove_button(), Qt::LeftButton);
    EXPECT_EQ(grid.g.if_text, "");
    EXPECT_EQ(grid.g.in_text, "");
}

TEST_F(DeFilterDialog, ByObservationClampsToTheData)
{
    QTest::mouseClick(dlg->by_obs_radio(), Qt::LeftButton);
    EXPECT_FALSE(dlg->in_range_edit()->isEnabled());
    EXPECT_TRUE(dlg->from_box()->isEnabled());
    EXPECT_EQ(dlg->to_box()->value(), 100);

    // 250 typed into From with N = 100 becomes 100.
    dlg->from_box()->selectAll();
    QTest::keyClicks(dlg->from_box(), "250");
    EXPECT_EQ(dlg->from_box()->value(), 100);

    dlg->from_box()->setValue(30);
    dlg->to_box()->setValue(10);
    dlg->apply();
    EXPECT_EQ(grid.g.in_text, "in 30/30");
    EXPECT_EQ(dlg->to_box()->value(), 30);
}

TEST_F(DeFilterDialog, TimerEnablesApplyForAnotherOrStaleFilter)
{
    type_expression("x>4");
    dlg->apply();
    ASSERT_EQ(grid.sets, 1);
    EXPECT_TRUE(dlg->timer()->isActive());
    EXPECT_EQ(dlg->timer()->interval(), DE_FILTER_TIMER_MS);
    dlg->update_states();  // the timer's step
    EXPECT_FALSE(dlg->apply_button()->isEnabled());
    EXPECT_TRUE(dlg->remove_button()->isEnabled());

    grid.g.stale = true;  // the data changed with live filtering off
    dlg->update_states();  // the timer's step
    EXPECT_TRUE(dlg->apply_button()->isEnabled());
    grid.g.stale = false;
    QTest::keyClicks(dlg->expression_edit(), "0");
    dlg->update_states();  // the timer's step
    EXPECT_TRUE(dlg->apply_button()->isEnabled());

    // Live filtering sets the grid's flag and applies.
    QTest::mouseClick(dlg->live_box(), Qt::LeftButton);
    EXPECT_TRUE(grid.g.live);
    EXPECT_EQ(grid.g.if_text, "if x>40");
    EXPECT_FALSE(dlg->apply_button()->isEnabled());
}

// The builder's loop as the test drives it: the text and the button to press.
std::string g_builder_seen, g_builder_text, g_builder_button;
dlgw_rect g_builder_rect;  // where the builder opened
dlgw_handle g_builder = 0;  // the builder window the loop was given
void builder_loop(dlgw_handle builder, const volatile uint8_t*)
{
    g_builder = builder;
    const dlgw_handle edit = dlgw_child_by_id(builder, EXPB_ID_EDIT);
    g_builder_rect = dlgw_screen_rect(builder);
    g_builder_seen = dlgw_text(edit);
    dlgw_set_text(edit, g_builder_text.c_str());
    for (dlgw_handle c : dlgw_get(builder)->children)
        if (dlgw_get(c)->kind == DLGW_BUTTON && g_builder_button == dlgw_text(c)) return dlgw_click(c);
}

TEST_F(DeFilterDialog, ExpressionBuilderFillsTheExpressionBox)
{
    const auto saved = g_dlgw_hooks.modal_loop;
    g_dlgw_hooks.modal_loop = builder_loop;
    type_expression("x>");
    g_builder_text = "x>7";
    g_builder_button = "Cancel";
    dlg->move(300, 200);
    QTest::mouseClick(dlg->builder_button(), Qt::LeftButton);
    EXPECT_EQ(g_builder_seen, "x>");
    // Centred over the dialog, not at the screen's corner.
    const QPoint centre = dlg->frameGeometry().center();
    EXPECT_LE(std::abs(g_builder_rect.x + g_builder_rect.w / 2 - centre.x()), 2) << g_builder_rect.x;
    EXPECT_LE(std::abs(g_builder_rect.y + g_builder_rect.h / 2 - centre.y()), 2) << g_builder_rect.y;
    EXPECT_EQ(dlg->expression_edit()->text(), "x>");
    g_builder_button = "OK";
    dlg->open_expression_builder();
    EXPECT_EQ(dlg->expression_edit()->text(), "x>7");
    g_dlgw_hooks.modal_loop = saved;
    EXPECT_FALSE(dlgw_exists(g_builder));  // closed with its loop
    dlg->apply();
    EXPECT_EQ(grid.g.if_text, "if x>7");
}

TEST_F(DeFilterDialog, LongConditionIsAppliedWhole)
{
    const std::string e = "x>0 | \"" + std::string(2990, 'a') + "\"==\"\"";
    dlg->expression_edit()->setMaxLength(32767);
    dlg->expression_edit()->setText(QString::fromStdString(e));
    dlg->apply();
    EXPECT_EQ(grid.g.if_text, "if " + e);
}

class DeSnapshotsPane : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        run("snapshot erase _all");
        ASSERT_EQ(run("set obs 3"), 0);
        ASSERT_EQ(run("generate x = _n"), 0);
        pane = de_snapshots_pane_create(nullptr, nullptr);
        pane->resize(400, 200);
        pane->show();
    }
    void TearDown() override
    {
        delete pane;
        run("snapshot erase _all");
        PaneTest::TearDown();
    }
    std::vector<std::string> rows(int column) const
    {
        std::vector<std::string> v;
        for (int r = 0; r < pane->list()->topLevelItemCount(); r++)
            v.push_back(pane->list()->topLevelItem(r)->text(column).toStdString());
        return v;
    }
    void select(std::initializer_list<int> rs)
    {
        pane->list()->clearSelection();
        for (int r : rs) pane->list()->topLevelItem(r)->setSelected(true);
    }
    qt_snapshots_pane* pane = nullptr;
};

// Opens the label box through the action, answering it with text.
std::string run_label_box(QAction* action, const char* text)
{
    std::string seen;
    QTimer::singleShot(0, [&seen, text] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = d->windowTitle().toStdString() + "|" + d->labelText().toStdString() + "|" +
               d->textValue().toStdString();
        if (text) {
            d->setTextValue(QString::fromUtf8(text));
            d->accept();
        } else {
            d->reject();
        }
    });
    action->trigger();
    return seen;
}

TEST_F(DeSnapshotsPane, ListsSnapshotsAndAddProposesTheNextNumber)
{
    ASSERT_EQ(run("snapshot save, label(\"first\")"), 0);
    ASSERT_EQ(run("snapshot save"), 0);
    ASSERT_EQ(run("snapshot save"), 0);
    ASSERT_EQ(run("snapshot erase 2"), 0);
    settle();
    EXPECT_EQ(rows(SNAP_COL_NUMBER), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(rows(SNAP_COL_LABEL), (std::vector<std::string>{"first", ""}));
    EXPECT_EQ(rows(SNAP_COL_SOURCE), (std::vector<std::string>{"[Untitled]", "[Untitled]"}));

    // Cancel queues nothing.
    EXPECT_EQ(run_label_box(pane->add_action(), nullptr), "Add Snapshot|Label for snapshot 4:|Snapshot 4");
    EXPECT_TRUE(queued_take().empty());

    EXPECT_EQ(run_label_box(pane->add_action(), "Snapshot 4"), "Add Snapshot|Label for snapshot 4:|Snapshot 4");
    const std::vector<std::string> lines = queued_take();
    ASSERT_EQ(lines, (std::vector<std::string>{"snapshot save, label(\"Snapshot 4\")"}));
    ASSERT_EQ(queued_run(lines[0]), 0);
    settle();
    // The new snapshot's row is selected once the command has run.
    EXPECT_EQ(rows(SNAP_COL_NUMBER), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(pane->selected_numbers(), (std::vector<int>{4}));
    EXPECT_TRUE(pane->restore_action()->isEnabled());
}

TEST_F(DeSnapshotsPane, LabelsKeepQuotesDollarsAndBackquotes)
{
    ASSERT_EQ(run("snapshot save"), 0);
    settle();
    select({0});
    run_label_box(pane->label_action(), "the \"raw\" $5 `x'");
    const std::vector<std::string> lines = queued_take();
    ASSERT_EQ(lines, (std::vector<std::string>{"snapshot label 1 `\"the \"raw\" \\$5 \\`x'\"'"}));
    ASSERT_EQ(queued_run(lines[0]), 0);
    settle();
    EXPECT_EQ(rows(SNAP_COL_LABEL), (std::vector<std::string>{"the \"raw\" $5 `x'"}));
}

TEST_F(DeSnapshotsPane, RemoveAndRestoreAskFirst)
{
    for (int i = 0; i < 3; i++) ASSERT_EQ(run("snapshot save"), 0);
    settle();
    ASSERT_EQ(pane->list()->topLevelItemCount(), 3);

    select({2});
    pane->list()->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(pane->label_action()->isEnabled());
    reply() = GUI_ID_NO;
    pane->remove_action()->trigger();
    EXPECT_EQ(asked(), "You are about to remove 2 snapshots. Do you wish to proceed?|");
    EXPECT_TRUE(queued_take().empty());
    reply() = GUI_ID_YES;
    pane->remove_action()->trigger();
    EXPECT_EQ(queued_take(), (std::vector<std::string>{"snapshot erase 3 1"}));

    pane->list()->selectAll();
    pane->remove_action()->trigger();
    EXPECT_EQ(queued_take(), (std::vector<std::string>{"snapshot erase _all"}));

    asked().clear();
    titles().clear();
    select({1});
    reply() = GUI_ID_NO;
    pane->restore_action()->trigger();
    EXPECT_TRUE(queued_take().empty());
    EXPECT_EQ(titles(), "Restore Snapshot|");
    reply() = GUI_ID_YES;
    pane->restore_action()->trigger();
    const std::vector<std::string> lines = queued_take();
    ASSERT_EQ(lines, (std::vector<std::string>{"snapshot restore 2"}));
    ASSERT_EQ(run("replace x = 0"), 0);
    ASSERT_EQ(queued_run(lines[0]), 0);
    ASSERT_EQ(run("assert x == _n"), 0);
}

TEST_F(DeSnapshotsPane, ColumnStateIsKept)
{
    pane->list()->setColumnWidth(SNAP_COL_LABEL, 222);
    pane->save_state("DataEditor");
    qt_snapshots_pane other(nullptr);
    EXPECT_NE(other.list()->columnWidth(SNAP_COL_LABEL), 222);
    other.load_state("DataEditor");
    EXPECT_EQ(other.list()->columnWidth(SNAP_COL_LABEL), 222);
}

}  // namespace
