// Tests of the library call frame (the armed call, the Break jump, the quiet
// flag and the temporary int arrays), the program's library error routine,
// and the in-place transpose kernel.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/unit/support/lapack_room.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/break_jump.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "platform/terminal.h"
#include "tests/unit/support/capture.h"
#include "vima/builtins/vb_inplace.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
                        size_t uplo_len);
extern "C" void dsymv_(const char* uplo, const int* n, const double* alpha, const double* a,
                       const int* lda, const double* x, const int* incx, const double* beta,
                       double* y, const int* incy, size_t uplo_len);

namespace {

// What the console's interrupt handler does.
void test_interrupt_handler()
{
    gui_signal_break();
    kern_break_jump_if_armed();
}

// Stands in for a library routine interrupted half way: it takes a temporary
// array, writes a partial result and receives Ctrl+C.
void interrupted_routine(volatile int* progress)
{
    *progress = 1;
    raise(SIGINT);
    *progress = 2;   // never reached
}

TEST(VimaLapackFrame, NormalCallDisarmsAndKeepsResults)
{
    double a[4] = {4, 2, 2, 3};
    int n = 2, info = -7, jumped = -1;
    LAPACK_CALL(jumped, 1, dpotrf_("L", &n, a, &n, &info, 1));
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(info, 0);
    EXPECT_DOUBLE_EQ(a[0], 2.0);
    EXPECT_EQ(lapack_quiet, 0);
    EXPECT_EQ(g_break_jump.armed, 0);
}

TEST(VimaLapackFrame, CtrlCLeavesTheArmedCall)
{
    plat_on_interrupt(test_interrupt_handler);
    kern_clear_break();
    volatile int progress = 0;
    int jumped = 0;
    const int room = lapack_ints_room();
    int32_t* ints = lapack_ints(1000);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints[999], 0);
    LAPACK_CALL(jumped, 1, interrupted_routine(&progress));
    EXPECT_EQ(jumped, LAPACK_BREAK);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_EQ(lapack_quiet, 0);
    EXPECT_EQ(g_break_jump.armed, 0);
    EXPECT_EQ(lapack_ints_room(), room);  // the array taken before the call was freed

    // Outside an armed call Ctrl+C only records the Break, and the next call
    // runs normally.
    kern_clear_break();
    raise(SIGINT);
    EXPECT_EQ(g_break.pending, 1);
    kern_clear_break();
    double a[1] = {9};
    int n = 1, info = 0;
    LAPACK_CALL(jumped, 1, dpotrf_("L", &n, a, &n, &info, 1));
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(a[0], 3.0);

    // Ctrl+C that came while the call was being prepared, before it was
    // armed, leaves it before the routine starts.
    raise(SIGINT);
    a[0] = 9;
    LAPACK_CALL(jumped, 1, dpotrf_("L", &n, a, &n, &info, 1));
    EXPECT_EQ(jumped, LAPACK_BREAK);
    EXPECT_EQ(a[0], 9.0);
    EXPECT_EQ(g_break_jump.armed, 0);
    EXPECT_EQ(g_break.pending, 1);
    kern_clear_break();

    // While Break is held back, Ctrl+C neither jumps nor is lost.
    int was = kern_set_break_enabled(0);
    LAPACK_CALL(jumped, 1, interrupted_routine(&progress));
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(progress, 2);
    kern_set_break_enabled(was);
    EXPECT_EQ(g_break.pending, 1);
    kern_clear_break();
}

TEST(VimaLapackFrame, ArgumentErrorsComeBackThroughInfo)
{
    capture_output out;
    double a[1] = {1};
    int n = -1, lda = 1, info = 0, jumped = 0;
    // Quiet (the LA_* family): INFO only, nothing printed.
    LAPACK_CALL(jumped, 1, dpotrf_("L", &n, a, &lda, &info, 1));
    EXPECT_EQ(info, -2);
    EXPECT_EQ(out.text(), "");
    // Not quiet: the error routine prints its line and the program goes on.
    info = 0;
    LAPACK_CALL(jumped, 0, dpotrf_("X", &lda, a, &lda, &info, 1));
    EXPECT_EQ(info, -1);
    EXPECT_EQ(out.text(), "(** On entry to DPOTRF parameter 1 had an illegal value)\n");
}

TEST(VimaLapackFrame, ErrorRoutineKeepsTheNameAsPassed)
{
    {
        capture_output out;
        int pos = 3;
        EXPECT_EQ(lapack_xerbla("DSYMV ", 6, &pos), 3930);
        EXPECT_EQ(out.text(), "(** On entry to DSYMV  parameter 3 had an illegal value)\n");
    }
    {
        // A BLAS routine reaches it too, and returns without its work.
        capture_output out;
        double a = 1, x = 1, y = 5, one = 1;
        int n = 1, bad = 0;
        dsymv_("U", &n, &one, &a, &n, &x, &bad, &one, &y, &n, 1);
        EXPECT_EQ(y, 5.0);
        EXPECT_EQ(out.text(), "(** On entry to DSYMV  parameter 7 had an illegal value)\n");
    }
    {
        capture_output out;
        int pos = 2;
        lapack_quiet = 1;
        EXPECT_EQ(lapack_xerbla("DGEQRF", 6, &pos), 3930);
        lapack_quiet = 0;
        EXPECT_EQ(out.text(), "");
    }
    {
        // Under an output level that hides errors nothing shows.
        capture_output out;
        uint8_t saved = out_threshold;
        out_threshold = OUT_LEVEL_CAPTURE;
        int pos = 4;
        lapack_xerbla("DGEHRD", 6, &pos);
        out_threshold = saved;
        EXPECT_EQ(out.text(), "");
    }
}

// The transpose kernel against the definition, for real and complex values
// of every kind of shape, the large bitmap included.
TEST(VimaTransposeKernel, MatchesTheDefinition)
{
    const int shapes[][2] = {{1, 5}, {5, 1}, {2, 3}, {3, 2}, {4, 4}, {7, 13}, {50, 41}, {0, 3}, {3, 0}};
    for (int complex : {0, 1})
        for (const auto& sh : shapes) {
            const int r = sh[0], c = sh[1];
            SCOPED_TRACE(std::to_string(r) + "x" + std::to_string(c) + (complex ? " complex" : ""));
            value_object* v = vm_new_matrix(complex ? VM_COMPLEX : VM_REAL, r, c);
            ASSERT_NE(v, nullptr);
            const int n = r * c;
            for (int k = 0; k < n; ++k) {
                vm_reals(v)[k] = k;
                if (complex) vm_imags(v)[k] = k == 1 ? MISSING_DOT : -0.5 - k;
            }
            ASSERT_EQ(vb_transpose_block(v), 0);
            for (int i = 0; i < r; ++i)
                for (int j = 0; j < c; ++j) {
                    // Element (i, j) of the original is (j, i) of the r-column transpose.
                    const int at = j * r + i, was = i * c + j;
                    ASSERT_EQ(vm_reals(v)[at], was);
                    if (complex) ASSERT_EQ(vm_imags(v)[at], was == 1 ? MISSING_DOT : -0.5 - was);
                }
            if (complex) {
                vb_conj_inplace(v);
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(vm_imags(v)[k], vm_reals(v)[k] == 1 ? MISSING_DOT : 0.5 + vm_reals(v)[k]);
            }
            vm_free_value(v);
        }
    value_object* w = vm_new_matrix(VM_REAL, 2, 3);
    for (int k = 0; k < 6; ++k) vm_reals(w)[k] = k + 1;
    ASSERT_EQ(vb_transpose_real_inplace(w), 0);
    EXPECT_EQ(w->rows, 3);
    EXPECT_EQ(w->cols, 2);
    const double want[6] = {1, 4, 2, 5, 3, 6};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(vm_reals(w)[k], want[k]);
    vm_free_value(w);
}

}  // namespace
