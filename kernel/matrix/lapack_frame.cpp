// The call frame of the numerical libraries and the program's library error
// routine.
#include "kernel/matrix/lapack_frame.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/break_jump.h"
#include "kernel/output/output.h"

sigjmp_buf lapack_jmpbuf;
volatile uint8_t lapack_quiet = 0;

namespace {

enum {
    LA_TEMP_MAX = 8,          // temporary int arrays one call may hold
    LA_ERROR_CLASS = 3,       // message class of the error line
    LA_ERROR_LINE = 160       // bytes of the formatted error line
};

struct la_frame_state {
    int32_t* temps[LA_TEMP_MAX];  // temporary int arrays of the call being made
    int held;                     // how many of temps are in use
};
la_frame_state g_la = {};

}  // namespace

void lapack_arm(int quiet)
{
    lapack_quiet = quiet ? 1 : 0;
    g_break_jump.target = &lapack_jmpbuf;
    g_break_jump.armed = 1;
    // A Break that came while the call was being prepared (the handler found
    // nothing armed and only recorded it) leaves the call before it starts;
    // otherwise a long call would run to its end with Break pending.
    kern_break_jump_if_armed();
}

void lapack_disarm()
{
    g_break_jump.armed = 0;
    lapack_quiet = 0;
}

int lapack_jumped()
{
    g_break_jump.armed = 0;
    lapack_quiet = 0;
    lapack_free_ints();
    return LAPACK_BREAK;
}

int32_t* lapack_ints(int64_t n)
{
    if (g_la.held >= LA_TEMP_MAX || n < 0 || n > LAPACK_INT_MAX) return nullptr;
    size_t bytes = (size_t)(n > 0 ? n : 1) * sizeof(int32_t);
    int32_t* p = (int32_t*)mem_alloc_min(bytes);
    if (!p) return nullptr;
    memset(p, 0, bytes);
    g_la.temps[g_la.held++] = p;
    return p;
}

void lapack_free_ints()
{
    while (g_la.held > 0) {
        --g_la.held;
        mem_free(g_la.temps[g_la.held]);
        g_la.temps[g_la.held] = nullptr;
    }
}

int lapack_xerbla(const char* name, int name_len, const int* pos)
{
    out_msg_class = LA_ERROR_CLASS;
    if (lapack_quiet) return LAPACK_E_PARAM;
    // Printing must not be cut short by a jump out of the library call.
    const int armed = g_break_jump.armed;
    g_break_jump.armed = 0;
    char line[LA_ERROR_LINE];
    snprintf(line, sizeof line, "(** On entry to %.*s parameter %d had an illegal value)\n",
             name_len, name, pos ? *pos : 0);
    out_print_text(line);
    if (LA_ERROR_CLASS >= out_threshold && out_current_ctx) out_ctx_flush(out_current_ctx);
    g_break_jump.armed = armed;
    return LAPACK_E_PARAM;
}

// The error routine every LAPACK and BLAS routine calls on an illegal
// argument (Fortran convention, hidden length of the name). It returns to the
// routine, which returns to its caller: nothing in the library ends the
// program.
extern "C" void xerbla_(const char* srname, const int* info, size_t srname_len)
{
    int len = srname ? (int)strnlen(srname, srname_len) : 0;
    lapack_xerbla(srname ? srname : "", len, info);
}
