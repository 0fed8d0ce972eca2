// Fixtures for tests that run the Vima virtual machine: a wide print
// context, an empty object store, a fresh stack and Vima on, with builders
// of real, complex and string values; and, for tests of hand-assembled
// units, the window poll routine, Break allowed and a way to run a unit at
// statement level.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/print_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

using VmBody = std::function<void(vm_code_builder*)>;

class VimaMachineFixture : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;  // traceback lines of long messages stay whole
        vm_clear_all_objects();
        g_vm = vm_regs{};
        ASSERT_EQ(vm_stack_init(), 0);
        g_vima = vima_state{1, VIMA_PHASE_IDLE, 5};
        kern_clear_break();
    }
    void TearDown() override
    {
        vm_stack_free();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
        kern_clear_break();
        PrintFixture::TearDown();
    }

    // Runs a statement whose code push emits the arguments and which calls
    // built-in number index with nargs of them; the statement's return code,
    // with the stack emptied afterwards.
    static int run_builtin_statement(int index, int nargs, const VmBody& push)
    {
        vm_code_builder b;
        vm_code_begin(&b, 1210);
        push(&b);
        vm_code_op2(&b, OP_CALL_BUILTIN, (uint32_t)index, (uint32_t)nargs);
        vm_code_op(&b, OP_RET);
        value_object* s = vm_func_from_builder(&b, "<istmt1>", VT_TRANSMORPHIC, VO_MATRIX);
        int rc = vm_execute(s);
        vm_pop_to(g_vm.stack_base);
        vm_free_function(s);
        return rc;
    }

    // Values of the given dimensions filled row by row.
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

class VimaUnitFixture : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        if (HasFatalFailure()) return;
        g_vmrun.poll = gui_poll;
        g_set.vimadebug = 0;
        kern_set_break_enabled(1);
        kern_clear_break();
        g_poll.step = 0;
    }
    void TearDown() override
    {
        g_vmrun.poll = gui_poll;
        VimaMachineFixture::TearDown();
    }

    // A function object from a body (stamp and version first, pools last).
    static value_object* unit(const char* name, const VmBody& body, int el = VT_TRANSMORPHIC,
                              int org = VO_MATRIX)
    {
        vm_code_builder b;
        vm_code_begin(&b, 1210);
        body(&b);
        return vm_func_from_builder(&b, name, el, org);
    }

    // Runs a unit at statement level with arguments in its frame slots, as
    // the statement runner would with none; 0 or the first error code.
    static int call_with(value_object* f, std::initializer_list<value_object*> args)
    {
        g_vm.error = 0;
        g_vm.first_error = 0;
        g_vm.depth = -1;
        g_vm.line = 0;
        g_vm.tbname[0] = '\0';
        for (value_object* a : args) vm_push(a);
        vm_interpret(f, (int)args.size());
        return g_vm.error ? g_vm.first_error : 0;
    }
};
