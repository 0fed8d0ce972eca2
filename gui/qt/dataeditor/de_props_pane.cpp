// The Data Editor's Properties pane.
#include "gui/qt/dataeditor/de_props_pane.h"

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_varpane.h"
#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/busy.h"

namespace {
// The interval at which a pane filled during a command looks for its end.
constexpr int k_idle_check_ms = 100;

// Either flag alone counts as busy, so a pane filled while one of them is still set gets filled
// again later.
bool de_props_busy()
{
    return g_busy.busy || g_busy.executing;
}
}  // namespace

qt_de_props_pane::qt_de_props_pane(std::function<grid_state*()> grid, QWidget* parent)
    : qt_properties_pane(false, parent), grid_(std::move(grid))
{
    idle_.setSingleShot(true);
    idle_.setInterval(k_idle_check_ms);
    // The timer is single-shot, so each timeout either arms the next check or refills the pane.
    // The refill ends in again_when_idle, which arms nothing once both flags are clear, and the
    // polling stops by itself.
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (de_props_busy()) idle_.start();
        else refresh_after_command();
    });
    refresh_all(true);
}

void qt_de_props_pane::again_when_idle()
{
    // Leaving a running timer alone matters because start() would restart its countdown, and fills
    // arriving faster than every 100 ms would keep putting the check off.
    if (de_props_busy() && !idle_.isActive()) idle_.start();
}

void qt_de_props_pane::show_rows(const std::vector<int>& rows)
{
    grid_state* g = grid_ ? grid_() : nullptr;
    const varlist_model* l = g && g->columns ? g->columns->list : nullptr;
    if (!l) return;
    set_selection(l, rows);
    // The argument is the read-only flag, hence the negation of editable.
    refresh_all(!g->editable);
    again_when_idle();
}

void qt_de_props_pane::follow_grid()
{
    follows_grid_ = true;
    grid_state* g = grid_ ? grid_() : nullptr;
    if (!g || !g->columns) return;
    show_rows(de_props_rows_of_vars(g->columns->list, de_props_vars_of_grid(g)));
}

void qt_de_props_pane::follow_pane(const std::vector<int>& rows)
{
    // Cleared before the grid is checked, so the choice of source holds even when there is nothing
    // to show yet.
    follows_grid_ = false;
    grid_state* g = grid_ ? grid_() : nullptr;
    if (!g || !g->columns) return;
    // Through the variable numbers: positive ones only, in selection order.
    pane_vars_ = de_props_vars_of_rows(g->columns->list, rows);
    // The variable numbers are kept instead of the rows, so refresh_after_command can look up the
    // rows again in the list as it stands after a command.
    show_rows(de_props_rows_of_vars(g->columns->list, pane_vars_));
}

void qt_de_props_pane::refresh_after_command()
{
    grid_state* g = grid_ ? grid_() : nullptr;
    if (follows_grid_)
        follow_grid();
    else if (g && g->columns)
        show_rows(de_props_rows_of_vars(g->columns->list, pane_vars_));
}

void qt_de_props_pane::detach()
{
    // Stopping the timer first keeps a pending check from filling the pane again after the list
    // has been let go.
    idle_.stop();
    pane_vars_.clear();
    set_selection(nullptr, {});
}

void qt_de_props_pane::set_edit_mode(bool edit)
{
    refresh_all(!edit);
    again_when_idle();
}

qt_de_props_pane* de_props_pane_create(QWidget* parent, std::function<grid_state*()> grid)
{
    return new qt_de_props_pane(std::move(grid), parent);
}
