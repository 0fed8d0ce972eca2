// args(): the number of arguments the running Vima function received, and
// the member-function flag it consults for class member functions.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/classdef.h"
#include "vima/vm/instances.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

namespace {

enum {
    CD_FN_STATIC = 2,        // the flag word within a member-function item
    E_NOT_FOUND = 3499,      // "%s() not found"
    MEMBER_DEPTH_MAX = 500   // deepest chain of parent classes followed
};

}  // namespace

bool vb_member_flag(value_object* def, const char* name)
{
    for (int depth = 0; def && depth < MEMBER_DEPTH_MAX; ++depth) {
        const uint32_t* w = vm_func_words(def);
        const int n = def->rows;
        for (uint32_t k = 0; k < w[CD_NFUNCS]; ++k) {
            const uint32_t at = w[CD_FIRST_FUNC] + k * CD_FUNC_WORDS;
            if (strcmp(vm_classdef_text(w, n, (int32_t)w[at + CD_FN_NAME]), name) == 0)
                return w[at + CD_FN_STATIC] != 0;
        }
        const char* parent = vm_classdef_text(w, n, (int32_t)w[CD_PARENT_NAME]);
        if (!parent[0]) return false;
        def = vm_find_classdef(parent);
    }
    return false;
}

void vb_args(int nargs)
{
    vb_enter("args()");
    int count = g_vmrun.nargs;
    const value_object* f = g_vm.func;
    // A member function's name block holds its class's name, then the
    // member's name as the qualifier (shown as class::member).
    if (f && f->name_block && f->name_block->qualifier[0]) {
        value_object* def = vm_find_classdef(f->name_block->name);
        if (!def) {
            char text[2 * VM_NAME_MAX + 16];
            snprintf(text, sizeof text, "%s() not found", f->name_block->name);
            return vm_error_msg(E_NOT_FOUND, text);
        }
        // Without the flag the call carries the hidden instance argument.
        if (!vb_member_flag(def, f->name_block->qualifier)) --count;
    }
    vb_return_real(nargs, count);
}
