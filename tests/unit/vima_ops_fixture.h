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

#include "gui/shell/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings.h"
#include "tests/unit/vima_machine_fixture.h"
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

    // ---- values ----
    static value_object* real(int r, int c, std::vector<double> x)
    {
        value_object* v = vm_new_matrix(VM_REAL, r, c);
        for (size_t k = 0; k < x.size(); ++k) vm_reals(v)[k] = x[k];
        return v;
    }
    static value_object* cplx(int r, int c, std::vector<double> re, std::vector<double> im)
    {
        value_object* v = vm_new_matrix(VM_COMPLEX, r, c);
        for (size_t k = 0; k < re.size(); ++k) {
            vm_reals(v)[k] = re[k];
            vm_imags(v)[k] = im[k];
        }
        return v;
    }
    static value_object* strs(int r, int c, std::vector<std::string> x)
    {
        value_object* v = vm_new_matrix(VM_STRING, r, c);
        for (size_t k = 0; k < x.size(); ++k) vm_string_set(v, (int64_t)k, x[k].data(), (int)x[k].size());
        return v;
    }
    static std::string text(const value_object* v, int64_t k = 0)
    {
        const vm_string_block* b = vm_strings(v)[k];
        return std::string(vm_str_text(b), (size_t)vm_str_len(b));
    }
    static std::vector<double> reals(const value_object* v)
    {
        return std::vector<double>(vm_reals(v), vm_reals(v) + (int64_t)v->rows * v->cols);
    }
    static std::vector<double> imags(const value_object* v)
    {
        return std::vector<double>(vm_imags(v), vm_imags(v) + (int64_t)v->rows * v->cols);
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
