// The frame around every call into the numerical libraries (LAPACK, BLAS):
// the process-wide jump buffer through which Ctrl+C leaves a running call,
// the quiet flag that keeps the library's argument errors silent, the
// temporary int arrays of one call, and the program's own library error
// routine (xerbla_, defined in lapack_frame.cpp).
//
// The libraries cannot poll for Break, so a caller arms the jump buffer for
// the duration of its call; the interrupt handler, finding Break pending and
// the call armed, jumps back to the buffer with the value 1. The routines
// called allocate no heap memory and do no I/O, so abandoning one is safe.
// A typical caller:
//
//     int jumped;
//     LAPACK_CALL(jumped, 1, dpotrf_("L", &n, a, &n, &info, 1));
//     if (jumped) return (void)vm_set_error(jumped);   // Break
//
#pragma once

#include <csetjmp>
#include <cstdint>

// Jump buffer of the numerical libraries; meaningful only while an armed call runs.
extern sigjmp_buf lapack_jmpbuf;
// 1 while an LA_* built-in's call runs: the library's argument errors come
// back through INFO only and nothing is printed.
extern volatile uint8_t lapack_quiet;

enum {
    LAPACK_E_PARAM = 3930,        // an argument of a library routine is invalid
    LAPACK_E_TEMP = 3010,         // a temporary int array could not be allocated
    LAPACK_BREAK = 1,             // the code of a call left by Break
    LAPACK_INT_MAX = 2147483647   // largest count the library's 32-bit INTEGER holds
};

// Arms the frame: to be called right after sigsetjmp(lapack_jmpbuf, 0)
// returned 0 and immediately before the library call. quiet sets lapack_quiet.
// When Break is already pending it jumps to lapack_jmpbuf at once.
void lapack_arm(int quiet);
// Disarms after a normal return: clears lapack_quiet.
void lapack_disarm();
// The way back after a jump to lapack_jmpbuf: disarms, clears lapack_quiet,
// frees the temporary int arrays of the call and returns the Break code
// (every jump value counts as Break).
int lapack_jumped();

// Runs the statement call inside an armed frame. jumped (an int lvalue)
// becomes 0 after a normal return, or LAPACK_BREAK after the call was left by
// Break (the frame is then disarmed and its temporary int arrays freed).
// Locals that call changes and the caller reads after a jump must be volatile.
#define LAPACK_CALL(jumped, quiet, call)              \
    do {                                             \
        if (sigsetjmp(lapack_jmpbuf, 0) != 0) {       \
            (jumped) = lapack_jumped();               \
        } else {                                     \
            lapack_arm(quiet);                        \
            call;                                    \
            lapack_disarm();                          \
            (jumped) = 0;                            \
        }                                            \
    } while (0)

// A temporary int array of the call being prepared: n ints, all 0, freed by
// lapack_free_ints() after the call or by the Break way back. Null when memory
// is short (the caller then frees what it has and reports LAPACK_E_TEMP).
int32_t* lapack_ints(int64_t n);
// Frees every temporary int array taken since the last call.
void lapack_free_ints();


// The program's library error routine, which xerbla_ calls: sets the error
// class, and unless lapack_quiet is set prints "(** On entry to NAME parameter
// POS had an illegal value)" with the name exactly as passed (name_len bytes,
// trailing blanks kept). Returns 3930; never stops the program or jumps.
int lapack_xerbla(const char* name, int name_len, const int* pos);
