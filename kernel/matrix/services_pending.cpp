// Weak stand-ins of the matrix-store services until the store is built.
#include "kernel/matrix/matrix_services.h"

#include "kernel/interp/dispatch.h"
#include "kernel/interp/nobj.h"
#include "kernel/output/output.h"

CMD_PENDING int mat_cur_kind = NK_EST_RESULT;

CMD_PENDING bool mat_user_exists(const char* name)
{
    return false;
}

CMD_PENDING const char* mat_e_internal_name(const char* name)
{
    return nullptr;
}

// The clear refusal of a matrix operation in a build without the matrix store.
static int matrix_store_refusal()
{
    out_print_error("matrix store is not available in this build");
    out_newline();
    return 199;
}

CMD_PENDING int mat_expr_store_result(const char* src, const char* target, int scalar_origin)
{
    return matrix_store_refusal();
}

CMD_PENDING int mat_store_scalar(double x, const char* entry)
{
    return matrix_store_refusal();
}
