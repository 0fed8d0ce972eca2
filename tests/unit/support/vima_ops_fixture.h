// A fixture for running Vima operators through the virtual machine: units
// assembled by hand whose bodies build temporaries from literals (joins of
// pushed reals, as compiled matrix literals are), take named values from
// their frame slots, apply an operator and return the result.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

class VimaOpsFixture : public VimaUnitFixture {
protected:
    // Runs body (which must end with ret) as the statement "<istmt1>" with
    // the given values in its frame slots; 0 or the first error code. The
    // result is then vm_top().
    int run(const VmBody& body, std::initializer_list<value_object*> args = {})
    {
        return call_with(unit("<istmt1>", body), args);
    }
};

// ---- code emitters ----

// Pushes a temporary real matrix built as a compiled literal is: pushed
// elements joined into rows, rows joined into the matrix.
inline void emit_mat(vm_code_builder* b, int r, int c, std::vector<double> x)
{
    for (int i = 0; i < r; ++i) {
        for (int j = 0; j < c; ++j) {
            vm_code_push_real(b, x[(size_t)(i * c + j)]);
            if (j) vm_code_op(b, OP_JOIN_COLS);
        }
        if (i) vm_code_op(b, OP_JOIN_ROWS);
    }
}

inline void emit_real(vm_code_builder* b, double x) { vm_code_push_real(b, x); }

// Pushes the temporary complex scalar re + im i.
inline void emit_cplx(vm_code_builder* b, double re, double im)
{
    vm_code_push_real(b, re);
    vm_code_push_imag(b, im);
    vm_code_op(b, OP_ADD);
}

inline void emit_str(vm_code_builder* b, const char* s) { vm_code_push_string(b, s, (int)strlen(s)); }

inline void emit_var(vm_code_builder* b, int slot) { vm_code_op1(b, OP_PUSH_VAR, (uint32_t)slot); }

inline void emit_ret(vm_code_builder* b) { vm_code_op(b, OP_RET); }

// 24-column traceback line.
inline std::string tb_line(const char* who, const char* rest)
{
    return std::string(24 - strlen(who), ' ') + who + rest;
}
