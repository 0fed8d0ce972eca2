// The Data Editor's refresh rule (see de_refresh.h).
#include "gui/models/dataeditor/de_refresh.h"

#include <algorithm>

#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/rc.h"

namespace {

constexpr uint32_t bit(int k) { return 1u << k; }

// Kinds by what they ask of the grid.
constexpr uint32_t k_reset = bit(CHG_DATA_LOADED) | bit(CHG_DATA_CLEARED);
// The variable list, the names in the header, or the column widths (they
// follow the formats, and a new storage type brings a new format).
constexpr uint32_t k_vars = bit(CHG_VARS_ADDED) | bit(CHG_VARS_DROPPED) | bit(CHG_VAR_RENAMED) |
                            bit(CHG_VARS_ORDER) | bit(CHG_VAR_TYPE) | bit(CHG_VAR_FORMAT);
constexpr uint32_t k_rows = bit(CHG_OBS_ADDED) | bit(CHG_OBS_DROPPED);
// A sort moves every row; value labels are marked by label name as often as
// by variable, and one notice merges both, so its range does not say which
// columns show them.
constexpr uint32_t k_grid = bit(CHG_SORT) | bit(CHG_VALUE_LABELS);
// What the grid does not show but the Variables and Properties panes do:
// variable labels and the names of the attached value labels. A relayout
// for the variables reads the pane's rows anyway.
constexpr uint32_t k_list = bit(CHG_VAR_LABEL) | bit(CHG_VALUE_LABELS);

void heard(void* context, int kind, const chg_detail* d)
{
    de_refresh_hear(static_cast<de_refresh*>(context), kind, d);
}

void forget(de_refresh* r)
{
    r->heard = 0;
    r->var_first = r->var_last = 0;
    r->obs_first = r->obs_last = 0;
}

// Rows showing observations first..last: the rows themselves without a row
// map, else the entries of the (ascending) map between them. False when no
// row shows one of them.
bool rows_of(const grid_state* g, int64_t first, int64_t last, int64_t* r1, int64_t* r2)
{
    if (!g->row_map_active) {
        *r1 = first;
        *r2 = last;
        return true;
    }
    const size_t n = std::min(g->row_map.size(), (size_t)std::max<int64_t>(0, g->rows_shown));
    const auto begin = g->row_map.begin(), end = g->row_map.begin() + (ptrdiff_t)n;
    const auto lo = std::lower_bound(begin, end, (uint64_t)first,
                                     [](uint32_t o, uint64_t x) { return (uint64_t)o < x; });
    const auto hi = std::upper_bound(begin, end, (uint64_t)last,
                                     [](uint64_t x, uint32_t o) { return x < (uint64_t)o; });
    if (lo >= hi) return false;
    *r1 = (lo - begin) + 1;
    *r2 = hi - begin;
    return true;
}

// Column positions showing variables first..last (the shown order may be
// the user's, so the positions are searched). False when none shows one.
bool cols_of(const grid_state* g, int first, int last, int* c1, int* c2)
{
    const int shown = grid_cols_shown(g);
    *c1 = *c2 = 0;
    for (int c = 1; c <= shown; c++) {
        const int v = grid_col_to_var(g, c);
        if (v < first || v > last) continue;
        if (!*c1) *c1 = c;
        *c2 = c;
    }
    return *c1 != 0;
}

}  // namespace

int de_refresh_watch(de_refresh* r, void (*wake)(void*), void* context)
{
    de_refresh_stop(r);
    r->wake = wake;
    r->context = context;
    r->subscription = chg_subscribe(heard, r, CHG_DATA_KINDS);
    return r->subscription ? 0 : RC_LIMIT;
}

void de_refresh_stop(de_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
    forget(r);
}

void de_refresh_hear(de_refresh* r, int kind, const chg_detail* d)
{
    if (kind < 0 || kind >= CHG_KINDS) return;
    const bool was_due = de_refresh_due(r);
    r->heard |= bit(kind);
    if (kind == CHG_CELLS && d && d->var_first > 0 && d->obs_first > 0) {
        if (!r->var_first) {
            r->var_first = d->var_first;
            r->var_last = d->var_last;
            r->obs_first = d->obs_first;
            r->obs_last = d->obs_last;
        } else {
            r->var_first = std::min(r->var_first, d->var_first);
            r->var_last = std::max(r->var_last, d->var_last);
            r->obs_first = std::min(r->obs_first, d->obs_first);
            r->obs_last = std::max(r->obs_last, d->obs_last);
        }
    } else if (kind == CHG_CELLS) {
        // Changed cells without a range: every cell may have changed.
        r->heard |= bit(CHG_SORT);
    }
    if (!was_due && r->wake) r->wake(r->context);
}

bool de_refresh_due(const de_refresh* r) { return r->heard != 0; }

de_repaint de_refresh_take(de_refresh* r, const grid_state* g)
{
    de_repaint p{DE_REPAINT_NONE, 0, 0, 0, 0, false, false};
    const uint32_t h = r->heard;
    const int32_t v1 = r->var_first, v2 = r->var_last;
    const int64_t o1 = r->obs_first, o2 = r->obs_last;
    forget(r);
    const bool live = g->live_filter && !g->filter_text.empty();
    const bool list = (h & k_list) && !(h & (k_reset | k_vars));
    p.reread_list = list;
    // A renamed column keeps its place: the names are read again by variable
    // number before the list is refreshed (which goes by name). Only while
    // no variable came, went or moved since: the numbers then still hold.
    constexpr uint32_t k_renumber = bit(CHG_VARS_ADDED) | bit(CHG_VARS_DROPPED) | bit(CHG_VARS_ORDER);
    p.renamed = (h & bit(CHG_VAR_RENAMED)) && !(h & (k_reset | k_renumber));
    if (h & k_reset) p.kind = DE_REPAINT_RESET;
    else if (h & k_vars) p.kind = DE_RELAYOUT_VARS;
    else if ((h & k_rows) || ((h & bit(CHG_CELLS)) && live)) p.kind = DE_RELAYOUT_ROWS;
    else if (h & k_grid) p.kind = DE_REPAINT_GRID;
    else if ((h & bit(CHG_CELLS)) && v1 > 0) {
        int c1, c2;
        int64_t r1, r2;
        if (!cols_of(g, v1, v2, &c1, &c2) || !rows_of(g, o1, std::max(o1, o2), &r1, &r2)) return p;
        // A block as wide as the shown columns or as tall as the shown rows
        // is named as every column or every row.
        if (c1 == 1 && c2 >= grid_cols_shown(g)) c1 = c2 = 0;
        if (r1 <= 1 && r2 >= g->rows_shown) r1 = r2 = 0;
        p = de_repaint{DE_REPAINT_CELLS, r1, r2, c1, c2, list, p.renamed};
    }
    return p;
}

bool de_repaint_rect(const grid_state* g, const de_repaint& p, gui_rect* out)
{
    if (p.kind != DE_REPAINT_CELLS || g->row_pitch <= 0) return false;
    // Visible rows are 1..visible_rows + 1 (the last one partly shown).
    int64_t j1 = 1, j2 = g->visible_rows + 1;
    if (p.row_first > 0) {
        j1 = std::max<int64_t>(j1, p.row_first - g->top_row + 1);
        j2 = std::min<int64_t>(j2, p.row_last - g->top_row + 1);
    }
    int i1 = 1, i2 = g->visible_cols;
    if (p.col_first > 0) {
        i1 = std::max(i1, p.col_first - g->left_col + 1);
        i2 = std::min(i2, p.col_last - g->left_col + 1);
    }
    if (j1 > j2 || i1 > i2) return false;
    // The grid lines around the block and the current cell's frame are
    // drawn again with it.
    out->left = p.col_first > 0 ? grid_col_left(g, i1) : g->rowhdr_w;
    out->right = (p.col_first > 0 ? grid_col_right(g, i2) : g->client_w) + 1;
    out->top = grid_row_top(g, (int)j1);
    out->bottom = grid_row_top(g, (int)j2) + g->row_pitch + 1;
    out->right = std::min(out->right, g->client_w);
    out->bottom = std::min(out->bottom, g->client_h);
    return out->left < out->right && out->top < out->bottom;
}
