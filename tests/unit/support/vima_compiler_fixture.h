// A fixture for the Vima compiler's modules: output captured, a fresh work
// area for each test, source lines fed to the lexer through the input hook,
// and a runner that calls a piece of the compiler under its recovery point.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "tests/unit/support/print_fixture.h"
#include "vima/compiler/vc.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

class VimaCompilerFixture : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        kern_clear_break();
        g_vima.phase = VIMA_PHASE_IDLE;
        saved_hook_ = g_vc_hooks.input_line;
        s_pending.clear();
        g_vc_hooks.input_line = feed_line;
        ASSERT_EQ(vc_work_open(), 0);
    }
    void TearDown() override
    {
        vc_work_close();
        g_vc_hooks.input_line = saved_hook_;
        vc_lexer.this_is_name = 0;
        g_vima.phase = VIMA_PHASE_IDLE;
        kern_clear_break();
        PrintFixture::TearDown();
    }

    // Puts the first line in the line buffer and queues the lines after it.
    static void source(const std::vector<std::string>& lines, int continuation = 1, int block = 0)
    {
        s_pending.assign(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
        strcpy(kern_line_buf, lines.empty() ? "" : lines[0].c_str());
        vc_lexer_start(continuation, block);
    }

    // Runs fn under the recovery point: 0, 1 or the error exit's code.
    static int guarded(const std::function<void()>& fn)
    {
        return vc_protect([](void* p) { (*static_cast<const std::function<void()>*>(p))(); },
                          const_cast<std::function<void()>*>(&fn));
    }

    // Compiler-temporary blocks alive (the code buffer among them).
    static int temporaries()
    {
        int n = 0;
        for (nobj_header* h = nobj_kind_first(NK_VIMA_WORK); h; h = h->knext) ++n;
        return n;
    }

    static std::vector<std::string> s_pending;  // input lines still to be read

private:
    static int feed_line(int, int)
    {
        if (s_pending.empty()) return 1;
        strcpy(kern_line_buf, s_pending.front().c_str());
        s_pending.erase(s_pending.begin());
        return 0;
    }

    int (*saved_hook_)(int, int) = nullptr;
};

inline std::vector<std::string> VimaCompilerFixture::s_pending;
