// The Data Editor's Variables and Properties panes over a real grid and
// column model with the real interpreter: check marks, dragging and the
// menu change the grid's columns and never the dataset; the Properties
// pane is read-only in browse mode, editable at once in edit mode, and its
// edits are queued as commands. The filter dialog over the real grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QStandardItem>
#include <QTableView>
#include <QTest>

#include <memory>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/models/panes/varlist_model.h"
#include "gui/qt/dataeditor/de_props_pane.h"
#include "gui/qt/dataeditor/de_varpane.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "tests/qt/panes_fixture.h"
#include "tests/qt/queued_lines.h"

namespace {

class DePanes : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        for (const char* l : {"set obs 10", "generate a = _n", "generate b = 2", "generate c = 3", "generate d = 4"})
            ASSERT_EQ(run(l), 0) << l;
        cm = dcm_create();
        g = new grid_state();
        g->char_h = 14;
        g->char_w = 8;
        g->client_w = 800;
        g->client_h = 400;
        grid_init(g, cm, 0);
        grid_layout(g);
        auto getter = [this] { return g; };
        vars = de_varpane_create(nullptr, getter);
        props = de_props_pane_create(nullptr, getter);
        vars->set_properties(props);
        vars->attach(cm);
        vars->resize(400, 300);
        vars->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vars));
    }
    void TearDown() override
    {
        vars->attach(nullptr);
        delete vars;
        delete props;
        delete g;
        dcm_destroy(&cm);
        PaneTest::TearDown();
    }
    std::string columns() const
    {
        std::string s;
        for (const std::string& n : cm->shown) s += (s.empty() ? "" : " ") + n;
        return s;
    }
    void click(int row, int column)
    {
        const QPoint at = vars->view()->visualRect(vars->table()->index(row, column)).center();
        QTest::mouseClick(vars->view()->viewport(), Qt::LeftButton, {}, at);
    }
    void select(std::initializer_list<int> rows)
    {
        vars->view()->clearSelection();
        for (int r : rows)
            vars->view()->selectionModel()->select(vars->table()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QAction* action(QMenu* m, int id)
    {
        for (QAction* a : m->actions())
            if (a->data().toInt() == id) return a;
        return nullptr;
    }
    de_column_model* cm = nullptr;
    grid_state* g = nullptr;
    qt_de_varpane* vars = nullptr;
    qt_de_props_pane* props = nullptr;
};

TEST_F(DePanes, ChecksAndClicksChangeOnlyTheGrid)
{
    ASSERT_EQ(vars->table()->rowCount(), 4);
    EXPECT_FALSE(vars->column_shown(VV_COL_PASTE));

    click(1, VV_COL_CHECKED);  // hide b
    EXPECT_EQ(columns(), "a c d");
    EXPECT_EQ(g->vars_hidden, 1);

    // A click on the hidden row's name shows it and moves the cursor there.
    click(1, VV_COL_NAME);
    EXPECT_EQ(columns(), "a b c d");
    EXPECT_EQ(g->cur_col, 2);

    // Dragging d to the top: the grid's order only.
    vars->view()->clearSelection();
    vars->select_positions({3});
    vars->rows_dropped(0);
    EXPECT_EQ(columns(), "d a b c");
    // The dataset keeps its order: a is still variable 1, d variable 4.
    varlist_model* l = cm->list;
    EXPECT_EQ(std::string(l->ops.vl_name(l, 0)), "d");
    EXPECT_EQ(l->ops.vl_var_number(l, 0), 4);
    EXPECT_EQ(std::string(l->ops.vl_name(l, 1)), "a");
    EXPECT_EQ(l->ops.vl_var_number(l, 1), 1);
    EXPECT_TRUE(queued_take().empty());

    // A new variable comes last in the user's order, after the document's refresh.
    ASSERT_EQ(run("generate e = 5"), 0);
    dcm_refresh(cm);
    vars->refresh_after_command();
    EXPECT_EQ(columns(), "d a b c e");
    EXPECT_EQ(vars->table()->rowCount(), 5);
}

// Every shown header reads whole within its section: the narrow check
// column shows a checked box and names itself in its tooltip.
TEST_F(DePanes, HeadersReadWholeInTheirSections)
{
    QHeaderView* h = vars->view()->horizontalHeader();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < VV_COLUMNS; c++) {
        if (h->isSectionHidden(c)) continue;
        const QString text = vars->table()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QIcon icon = vars->table()->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
        int need = h->fontMetrics().horizontalAdvance(text);
        if (!icon.isNull()) need += icon.availableSizes().value(0).width();
        EXPECT_LE(need + 2 * margin, h->sectionSize(c)) << "column " << c << " \"" << text.toStdString() << "\"";
    }
    ASSERT_FALSE(h->isSectionHidden(VV_COL_CHECKED));
    EXPECT_TRUE(vars->table()->headerData(VV_COL_CHECKED, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
    EXPECT_FALSE(vars->table()->headerData(VV_COL_CHECKED, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(vars->table()->headerData(VV_COL_CHECKED, Qt::Horizontal, Qt::ToolTipRole).toString(), "Checked");
    EXPECT_EQ(vars->table()->headerData(VV_COL_NAME, Qt::Horizontal, Qt::DisplayRole).toString(), "Variable");
}

TEST_F(DePanes, RenamingKeepsTheColumnAndDroppingRemovesIt)
{
    vars->view()->clearSelection();
    vars->select_positions({2});
    vars->rows_dropped(0);
    ASSERT_EQ(columns(), "c a b d");
    g->cur_col = 1;
    props->follow_grid();
    ASSERT_EQ(props->value_item("Variables", "Name")->text(), "c");

    ASSERT_EQ(run("rename c sea"), 0);
    dcm_reread_names(cm);
    vars->refresh_after_command();
    props->refresh_after_command();
    EXPECT_EQ(columns(), "sea a b d");
    EXPECT_EQ(vars->table()->data(vars->table()->index(0, VV_COL_NAME), Qt::DisplayRole).toString(), "sea");
    EXPECT_EQ(props->value_item("Variables", "Name")->text(), "sea");

    ASSERT_EQ(run("drop a"), 0);
    dcm_refresh(cm);
    vars->refresh_after_command();
    EXPECT_EQ(columns(), "sea b d");
    EXPECT_EQ(vars->table()->rowCount(), 3);

    props->detach();
    EXPECT_EQ(props->value_item("Variables", "Name")->text(), "");
}

TEST_F(DePanes, MenuHidesShowsAndKeepsOnlyInEditMode)
{
    select({0, 2});
    std::unique_ptr<QMenu> m(vars->build_menu());
    ASSERT_TRUE(m);
    EXPECT_FALSE(action(m.get(), DE_VP_MOVE_CURSOR)->isEnabled());
    EXPECT_TRUE(action(m.get(), DE_VP_HIDE)->isEnabled());
    EXPECT_FALSE(action(m.get(), DE_VP_SHOW)->isEnabled());
    EXPECT_FALSE(action(m.get(), DE_VP_SHOW_ALL)->isEnabled());
    EXPECT_FALSE(action(m.get(), DE_VP_KEEP)->isEnabled());  // browse mode
    EXPECT_FALSE(action(m.get(), DE_VP_RESET_ORDER)->isEnabled());

    action(m.get(), DE_VP_HIDE)->trigger();
    EXPECT_EQ(columns(), "b d");
    vars->run_command(DE_VP_SHOW_ALL);
    EXPECT_EQ(columns(), "a b c d");
    select({3});
    vars->run_command(DE_VP_SHOW_ONLY);
    EXPECT_EQ(columns(), "d");
    vars->run_command(DE_VP_SHOW_ALL);

    // Keep runs only in edit mode, after its question.
    select({1, 3});
    vars->run_command(DE_VP_KEEP);
    EXPECT_TRUE(queued_take().empty());
    g->editable = 1;
    m.reset(vars->build_menu());
    EXPECT_TRUE(action(m.get(), DE_VP_KEEP)->isEnabled());
    vars->run_command(DE_VP_KEEP);
    EXPECT_EQ(queued_take(), (std::vector<std::string>{"keep b d "}));
}

TEST_F(DePanes, ReorderedColumnsCanGoBackOrBeApplied)
{
    vars->view()->clearSelection();
    vars->select_positions({2});
    vars->rows_dropped(0);
    ASSERT_EQ(columns(), "c a b d");
    std::unique_ptr<QMenu> m(vars->build_menu());
    EXPECT_TRUE(action(m.get(), DE_VP_APPLY_ORDER)->isEnabled());
    vars->run_command(DE_VP_APPLY_ORDER);
    const std::vector<std::string> lines = queued_take();
    ASSERT_EQ(lines, (std::vector<std::string>{"order c a b"}));

    vars->run_command(DE_VP_RESET_ORDER);
    EXPECT_EQ(columns(), "a b c d");
    EXPECT_TRUE(cm->list->ops.vl_in_dataset_order(cm->list));
}

TEST_F(DePanes, PropertiesReadOnlyInBrowseAndEditableInEdit)
{
    g->cur_col = 2;
    props->follow_grid();
    QStandardItem* name = props->value_item("Variables", "Name");
    EXPECT_EQ(name->text(), "b");
    EXPECT_FALSE(props->value_item("Variables", "Label")->isEditable());

    g->editable = 1;
    props->set_edit_mode(true);
    QStandardItem* label = props->value_item("Variables", "Label");
    EXPECT_TRUE(label->isEditable());
    label->setText("Unit cost");
    EXPECT_EQ(queued_take(), (std::vector<std::string>{"label variable b \"Unit cost\""}));

    // Selecting rows in the Variables pane shows those variables.
    select({3, 0});
    EXPECT_FALSE(props->follows_grid());
    EXPECT_EQ(props->selected_names(), (std::vector<std::string>{"d", "a"}));
}

// After a command the Variables pane puts its selection back; that is no
// choice of the user's, so the Properties pane keeps its source: the grid's
// current variable, or the variables picked in the pane.
TEST_F(DePanes, PropertiesKeepTheirSourceAcrossACommand)
{
    g->cur_col = 2;
    props->follow_grid();
    ASSERT_EQ(props->value_item("Variables", "Name")->text(), "b");
    ASSERT_EQ(run("replace b = 7 in 1"), 0);
    vars->refresh_after_command();
    props->refresh_after_command();
    EXPECT_TRUE(props->follows_grid());
    EXPECT_EQ(props->value_item("Variables", "Name")->text(), "b");

    select({3});
    ASSERT_EQ(props->selected_names(), (std::vector<std::string>{"d"}));
    ASSERT_EQ(run("replace d = 1 in 2"), 0);
    vars->refresh_after_command();
    props->refresh_after_command();
    EXPECT_FALSE(props->follows_grid());
    EXPECT_EQ(props->selected_names(), (std::vector<std::string>{"d"}));
}

TEST_F(DePanes, FilterDialogOverTheGrid)
{
    int changes = 0;
    std::unique_ptr<qt_filter_dialog> dlg(
        de_filter_dialog_create(nullptr, de_filter_target_of([this] { return g; }, [&changes] { changes++; })));
    dlg->open_from_grid();
    dlg->expression_edit()->setText("a>4");
    dlg->in_range_edit()->setText("1/8");
    dlg->apply();
    EXPECT_EQ(changes, 1);  // the frame is told, so that its status bar follows
    EXPECT_EQ(g->filter_if, "if a>4");
    EXPECT_EQ(g->filter_in, "in 1/8");
    EXPECT_EQ(g->rows_shown, 4);
    dlg->update_states();
    EXPECT_FALSE(dlg->apply_button()->isEnabled());
    EXPECT_TRUE(dlg->remove_button()->isEnabled());

    dlg->remove_filter();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(g->rows_shown, 10);
    dlg->update_states();
    EXPECT_FALSE(dlg->remove_button()->isEnabled());
}

}  // namespace
