// Fuzz target of the Vima compiler: the input is Vima source, its first line
// in the interpreter's line buffer and the others read as continuation lines,
// compiled as one unit (a statement or a function definition) and never run.
// Any input may fail the unit; none may crash, and no compiler-temporary
// block may outlive the unit.
#include <cstdint>
#include <cstdlib>

#include "fuzz_kernel.h"
#include "fuzz_vima_lines.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/value.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// Releases the function objects the unit defined, so that every input starts
// from the same set of names.
void drop_functions()
{
    std::vector<value_object*> made;
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) made.push_back(f);
    for (value_object* f : made) vm_release(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_vc_hooks.input_line = fuzz_vima::next_line;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_vima::start(data, size);
    vc_lexer_start(1, (int)(size & 1));
    if (vc_compile() == 0) vc_free_statement_object();
    drop_functions();
    if (nobj_kind_first(NK_VIMA_WORK)) abort();  // a temporary outlived the unit
    return 0;
}
