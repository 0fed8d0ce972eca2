// Fuzz target of the Vima lexer: the input is Vima source, its first line in
// the interpreter's line buffer and the others read as continuation lines.
// Every token is read (numbers and strings go into the literal pools, with
// look-ahead on the way) until the input ends. Any input may fail the unit;
// none may crash, and no compiler-temporary block may outlive the unit.
#include <cstdint>
#include <cstdlib>

#include "fuzz_kernel.h"
#include "fuzz_vima_lines.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_hooks.h"

namespace {

void lex_all(void*)
{
    for (int n = 0;; ++n) {
        int t = vc_next_token();
        if (t == VCT_EOL) t = vc_skip_newlines();
        if (n % 7 == 0) vc_peek_token();
        if (t == VCT_NUMBER || t == VCT_IMAG) vc_add_real_literal(vc_lexer.s.number);
        if (t == VCT_STRING) vc_add_string_literal(&vc_lexer.s.string);
        if (t == VCT_NAME && n % 3 == 0) vc_expect_token(VCT_NAME);
    }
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
    if (vc_work_open()) return 0;
    vc_lexer_start(1, (int)(size & 1));
    vc_protect(lex_all, nullptr);
    vc_work_close();
    if (nobj_kind_first(NK_VIMA_WORK)) abort();  // a temporary outlived the unit
    return 0;
}
