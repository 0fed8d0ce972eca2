// Fixtures for tests that run the Vima virtual machine: a wide print
// context, an empty object store, a fresh stack and Vima on; and, for tests
// of hand-assembled units, the window poll routine, Break allowed and a way
// to run a unit at statement level.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "gui/shell/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings.h"
#include "tests/unit/print_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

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
};

using VmBody = std::function<void(vm_code_builder*)>;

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
