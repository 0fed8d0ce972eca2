// The hooks of expr_services.h: services of higher floors that the
// expression compiler and evaluator call, set in kern_wire_hooks().
#include "kernel/expr/expr_services.h"

#include "kernel/expr/expr.h"

compiled_expr* (*expr_ctx_expr)(parse_ctx* ctx, int which) = nullptr;
bool (*expr_ctx_sample)(const parse_ctx* ctx, int64_t* first, int64_t* last) = nullptr;
int (*expr_caller_version)() = nullptr;
const char* (*expr_local_macro)(const char* name) = nullptr;
double (*expr_by_state)(int which) = nullptr;
int (*expr_by_program)() = nullptr;
int (*expr_tsop_load)() = nullptr;
double (*expr_tsop_value)(const char* ops, int var, int64_t obs) = nullptr;
const char* (*expr_tsop_abbrev)(const char* name, int width) = nullptr;
int (*expr_cls_ref_value)(const char* ref, double* x, char* buf) = nullptr;
double (*expr_cls_ref_number)(const char* ref) = nullptr;
void (*expr_cls_ref_string)(const char* ref, char* buf) = nullptr;

double expr_by_flag()
{
    return g_expr_pos.by_running || (expr_by_program && expr_by_program()) ? 1.0 : 0.0;
}
double (*expr_serset_value)(double v, double i) = nullptr;  // set by the serset store
void (*expr_serset_string)(double v, double i, char* buf) = nullptr;  // set by the serset store
