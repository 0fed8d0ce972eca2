// The grid's row map: the observation numbers that pass a filter's if and
// in qualifiers, computed with the parser's readers with output off. The
// if-condition is evaluated over blocks of observations, so a filter over
// ten million observations costs one pass of the expression engine.
#include <algorithm>
#include <cstring>
#include <new>

#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"

namespace {

// Bounds the value buffer too: at 8 bytes a double, a block needs at most 512 KB however long the
// dataset is.
enum { ROW_MAP_BLOCK = 65536 };  // observations evaluated at once

const char k_no_memory[] = "Unable to obtain memory for filter. The filter will be ignored.";

// Capacity reused while it lies between need and need / 0.95.
bool reserve_map(std::vector<uint32_t>* map, size_t need)
{
    try {
        // The upper bound gives back a buffer that has become too large. With a need of 1,000 the
        // limit is about 1,052, so a capacity of 1,040 is kept and one of 2,000 is replaced.
        if (map->capacity() < need || (double)map->capacity() > (double)need / 0.95) {
            std::vector<uint32_t> fresh;
            fresh.reserve(need);
            // Swapping only after the reserve succeeded means a failed allocation leaves the old
            // map as it was.
            map->swap(fresh);
        }
        map->clear();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void drop_filter(grid_state* g)
{
    // The filter is cleared before the message, so a handler that looks at the grid finds it
    // already unfiltered.
    grid_clear_filter(g);
    if (g->win && g->win->message) g->win->message(g, k_no_memory);
}

// Parses and runs the filter text; the row map stays off when it fails.
int compute(grid_state* g)
{
    const int64_t n = ds_current ? ds_current->n : 0;
    // The unfiltered state is set first, so every early return and every parse error below leaves
    // the grid showing all n rows.
    g->rows_shown = n;
    g->row_map_active = 0;
    // grid_set_filter joins its two texts with a blank, so no filter at all arrives here as " "
    // and a plain empty() test would miss it.
    if (g->filter_text.find_first_not_of(' ') == std::string::npos) {
        g->row_map.clear();
        g->row_map.shrink_to_fit();
        return 0;
    }
    parse_ctx ctx;
    if (int rc = parse_ctx_init(&ctx)) return rc;
    ctx.varlist_elem = ELEM_REFUSED;
    ctx.weight_elem = ELEM_REFUSED;
    ctx.using_elem = ELEM_REFUSED;
    ctx.exp_elem = ELEM_REFUSED;
    ctx.options_elem = ELEM_REFUSED;
    ctx.if_elem = ELEM_OPTIONAL;
    ctx.in_elem = ELEM_OPTIONAL;
    tok_state ts;
    tok_begin(&ts, g->filter_text.c_str());
    int rc = parse_command_line(&ctx, &ts);
    int64_t first = 0, last = -1;
    if (rc == 0 && (ctx.if_given || ctx.in_given) && parse_ctx_sample(&ctx, &first, &last) && first <= last) {
        // Room for the whole sample is reserved up front, so the push_backs below cannot
        // reallocate or run out of memory halfway. Both ends count: observations 11 to 20 give 10.
        const size_t span = (size_t)(last - first + 1);
        if (!reserve_map(&g->row_map, ctx.if_given ? span : span)) {
            parse_ctx_free(&ctx);
            drop_filter(g);
            return RC_NO_MEMORY;
        }
        gui_poll_if_input();
        compiled_expr* cond = ctx.if_given ? parse_ctx_expr(&ctx, 0) : nullptr;
        if (!cond) {
            for (int64_t obs = first; obs <= last; obs++) g->row_map.push_back((uint32_t)obs);
        } else {
            std::vector<double> v((size_t)std::min<int64_t>(ROW_MAP_BLOCK, last - first + 1));
            for (int64_t at = first; at <= last; at += ROW_MAP_BLOCK) {
                // The last block is cut to what is left. For observations 1 to 150,000 the blocks
                // start at 1, 65,537 and 131,073 and hold 65,536, 65,536 and 18,928.
                const int64_t count = std::min<int64_t>(ROW_MAP_BLOCK, last - at + 1);
                expr_eval_block(&ctx, cond, at, count, v.data());
                // Missing passes, as it does for every if-condition.
                for (int64_t i = 0; i < count; i++)
                    if (v[(size_t)i] != 0) g->row_map.push_back((uint32_t)(at + i));
            }
        }
        // May be 0 when no observation passes; the map is then active and empty, which differs
        // from having no filter.
        g->rows_shown = (int64_t)g->row_map.size();
        g->vrange = g->rows_shown;
        g->row_map_active = 1;
    } else if (rc == 0) {
        g->row_map.clear();
        g->row_map.shrink_to_fit();
    }
    parse_ctx_free(&ctx);
    return rc;
}

}  // namespace

void grid_clear_filter(grid_state* g)
{
    g->filter_if.clear();
    g->filter_in.clear();
    g->filter_text.clear();
    g->row_map.clear();
    // clear() alone keeps the capacity, so the shrink is what asks for the memory back.
    g->row_map.shrink_to_fit();
    g->row_map_active = 0;
    g->filter_stale = 0;
    g->rows_shown = ds_current ? ds_current->n : 0;
}

int grid_compute_row_map(grid_state* g)
{
    // A call made while a filter is being computed returns 0 at once and leaves the map to the
    // outer call.
    if (g->filtering) return 0;
    g->filtering = 1;
    tok_state saved;
    // The shared tokenizer state and the output threshold are put back after compute whatever code
    // it returns, so a command being read elsewhere is not disturbed.
    tok_save(&g_tok, &saved);
    const uint8_t threshold = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    const int rc = compute(g);
    out_threshold = threshold;
    tok_restore(&g_tok, &saved);
    g->filtering = 0;
    g->filter_stale = 0;
    // The cursor stays among the rows there are.
    if (g->cur_row > grid_max_row(g)) g->cur_row = std::max<int64_t>(1, g->rows_shown);
    // The floor of 1 matters when no row passes: top_row 120 becomes 40 with 40 rows shown, but 1
    // with none.
    if (g->top_row > std::max<int64_t>(1, g->rows_shown)) g->top_row = std::max<int64_t>(1, g->rows_shown);
    return rc;
}

int grid_set_filter(grid_state* g, const std::string& if_text, const std::string& in_text)
{
    if (g->filtering) return 0;
    g->filter_if = if_text;
    g->filter_in = in_text;
    g->filter_text = g->filter_if + " " + g->filter_in;
    // The refresh follows on failure too, because compute has already reset the row count. After a
    // parse error the filter texts stay stored; after a memory failure drop_filter has erased
    // them.
    const int rc = grid_compute_row_map(g);
    grid_refresh(g, GRID_CHG_CONTENTS | GRID_CHG_LAYOUT | GRID_CHG_SCROLL);
    return rc;
}

int grid_row_map_append(grid_state* g, int64_t first, int64_t count)
{
    // Without an active map the grid shows observations directly, so there is nothing to extend.
    if (!g->row_map_active || count <= 0) return 0;
    try {
        g->row_map.reserve(g->row_map.size() + (size_t)count);
    } catch (const std::bad_alloc&) {
        drop_filter(g);
        return RC_NO_MEMORY;
    }
    // The new observations join the map without being tested against the filter. Appending first
    // 101, count 2 to a map of 3 entries adds 101 and 102 and makes rows_shown 5.
    for (int64_t i = 0; i < count; i++) g->row_map.push_back((uint32_t)(first + i));
    g->rows_shown = (int64_t)g->row_map.size();
    g->vrange = g->rows_shown;
    return 0;
}
