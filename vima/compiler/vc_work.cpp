// The compiler's work area, its compiler-temporary blocks and the recovery
// point through which every compile error leaves.
//
// Temporaries are named objects of the compiler's scratch kind with an empty
// name, so one sweep over that kind frees all of them whatever the unit did.
// The recovery point is an exception private to the compiler: it unwinds the
// parsing routines (and anything they hold) back to vc_protect, and never
// leaves the compiler.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "vima/compiler/vc.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

vc_work_area* vc_work = nullptr;

namespace {

// Thrown to the recovery point: 1 for a compile error, else the error exit's code.
struct vc_escape {
    int rc;
};

}  // namespace

int vc_code_capacity()
{
    int limit = g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit_for(5000);
    return limit / 4 + 8000;
}

void vc_work_close()
{
    nobj_free_kind(NK_VIMA_WORK);
    if (vc_work) {
        mem_free(vc_work);
        vc_work = nullptr;
    }
}

int vc_work_open()
{
    vc_work_close();
    vc_work = static_cast<vc_work_area*>(mem_alloc(sizeof(vc_work_area)));
    if (!vc_work) {
        out_print_error("opsys refused to provide memory\n");
        return 1;
    }
    vc_work->symbols.count = 0;
    vc_work->fixups.count = 0;
    vc_work->literals.nvalues = 0;
    vc_work->literals.nstrings = 0;
    vc_work->tags.count = 0;
    vc_work->tags.cont = VC_TAG_UNDEFINED;
    vc_work->tags.brk = VC_TAG_UNDEFINED;
    vc_type_table_reset(&vc_work->types);

    vc_unit& u = vc_work->unit;
    memset(&u, 0, sizeof u);
    u.nrequired = -1;
    u.capacity = vc_code_capacity();
    u.code = static_cast<uint32_t*>(
        nobj_create("", NK_VIMA_WORK, 0, (int)((size_t)u.capacity * sizeof(uint32_t))));
    if (!u.code) {
        out_print_error("insufficient memory\n");
        vc_work_close();
        return 1;
    }
    return 0;
}

void* vc_temp_alloc(int n)
{
    void* p = nobj_create("", NK_VIMA_WORK, 0, n > 0 ? n : 1);
    if (!p) vc_fail("insufficient memory");
    return p;
}

void vc_abandon() { throw vc_escape{1}; }


void vc_exit_vima(int rc)
{
    if (g_vc_hooks.exit_vima) g_vc_hooks.exit_vima(rc);
    throw vc_escape{rc};
}

void vc_fail(const char* text)
{
    out_print_error(text);
    out_print_error("\n");
    throw vc_escape{1};
}

void vc_failf(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    vc_fail(buf);
}

int vc_protect(void (*fn)(void*), void* arg)
{
    try {
        fn(arg);
        return 0;
    } catch (const vc_escape& e) {
        g_vima.phase = VIMA_PHASE_IDLE;
        nobj_free_kind(NK_VIMA_WORK);
        if (vc_work) vc_work->unit.code = nullptr;
        vc_lexer.s.string = nullptr;
        return e.rc;
    }
}
