// Literal pools shared by the expressions of one command, the module's state,
// the resets and the data source of expressions.
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/expr/expr_hooks.h"

expr_globals g_expr = {};
expr_position g_expr_pos = {1, 0, 1, 0, 1, 0, 0};
int expr_sys_rc = 0;

// ---- the dataset as the default data source ----

namespace {

int ds_count()
{
    return ds_current ? ds_current->k : 0;
}

const char* ds_name(int var)
{
    return ds_current->names[var - 1];
}

int ds_type(int var)
{
    return ds_current->types ? ds_current->types[var - 1] : 255;
}

int64_t ds_count_obs()
{
    return ds_nobs();
}

double ds_num(int64_t obs, int var)
{
    return ds_get_num(obs, ds_current, var);
}

void ds_str(int64_t obs, int var, char* buf)
{
    ds_get_str(obs, ds_current, buf, var);
}

void ds_num_block(int64_t first, int count, int var, double* out)
{
    ds_get_num_block(first, count, ds_current, var, out);
}

const expr_cells dataset_cells = {ds_count, ds_name, ds_type, ds_count_obs,
                                  ds_num,   ds_str,  ds_num_block};

// Prints "too many literals" and aborts the compilation with 130.
[[noreturn]] void too_many_literals()
{
    expr_error_line("too many literals");
    expr_abort(RC_EXPR_TOO_LONG);
}

}  // namespace

const expr_cells* expr_cells_now()
{
    return g_expr.cells ? g_expr.cells : &dataset_cells;
}

// ---- pools ----

int expr_num_literal(double value)
{
    for (int i = 0; i < g_expr.num_count; i++)
        if (memcmp(&g_expr.num_pool[i], &value, sizeof value) == 0) return i + 1;
    if (g_expr.num_count >= EXPR_NUM_POOL) too_many_literals();
    g_expr.num_pool[g_expr.num_count++] = value;
    return g_expr.num_count;
}

int expr_str_literal(const char* text)
{
    int pos = 0;
    while (pos < g_expr.str_used) {
        const char* stored = g_expr.str_pool + pos;
        if (strcmp(stored, text) == 0) return pos;
        pos += (int)strlen(stored) + 1;
    }
    int len = (int)strlen(text);
    if (len + 1 > EXPR_STR_POOL - g_expr.str_used) too_many_literals();
    memcpy(g_expr.str_pool + g_expr.str_used, text, (size_t)len + 1);
    int offset = g_expr.str_used;
    g_expr.str_used += len + 1;
    return offset;
}

// ---- resets ----

void expr_reset_running(compiled_expr* e)
{
    if (e) memset(e->running, 0, sizeof e->running);
}

void expr_reset_state(parse_ctx* ctx)
{
    if (!ctx || !g_expr_hooks.ctx_expr) return;
    expr_reset_running(g_expr_hooks.ctx_expr(ctx, 0));
    expr_reset_running(g_expr_hooks.ctx_expr(ctx, 1));
}

void expr_pools_save(expr_pool_copy* out)
{
    std::memcpy(out->num, g_expr.num_pool, sizeof out->num);
    out->num_count = g_expr.num_count;
    std::memcpy(out->str, g_expr.str_pool, sizeof out->str);
    out->str_used = g_expr.str_used;
}

void expr_pools_restore(const expr_pool_copy* in)
{
    std::memcpy(g_expr.num_pool, in->num, sizeof in->num);
    g_expr.num_count = in->num_count;
    std::memcpy(g_expr.str_pool, in->str, sizeof in->str);
    g_expr.str_used = in->str_used;
}

void expr_reset_all(parse_ctx* ctx)
{
    expr_reset_pools();
    // A line's own reset (a null context) has no running state to reset.
    if (ctx) expr_reset_state(ctx);
}
