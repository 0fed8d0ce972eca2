// Fuzz target of the Vima compiler: the input is Vima source, its first line
// in the interpreter's line buffer and the others read as continuation lines,
// compiled as one unit (a statement or a function definition) and never run.
// Any input may fail the unit; none may crash, and no compiler-temporary
// block may outlive the unit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_kernel.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/value.h"

namespace {

std::vector<std::string> g_lines;  // input lines still to be read
size_t g_next = 0;

void put_line(const std::string& line)
{
    size_t n = strnlen(line.c_str(), line.size());
    if (n > (size_t)kern_line_len - 1) n = (size_t)kern_line_len - 1;
    memcpy(kern_line_buf, line.data(), n);
    kern_line_buf[n] = '\0';
}

int next_line(int, int)
{
    if (g_next >= g_lines.size()) return 1;
    put_line(g_lines[g_next++]);
    return 0;
}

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
    vc_input_line_hook = next_line;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_lines.clear();
    g_next = 0;
    std::string text((const char*)data, size);
    size_t from = 0;
    for (;;) {
        size_t nl = text.find('\n', from);
        g_lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    put_line(g_lines[g_next++]);
    vc_lexer_start(1, (int)(size & 1));
    if (vc_compile() == 0) vc_free_statement_object();
    drop_functions();
    if (nobj_kind_first(NK_VIMA_WORK)) abort();  // a temporary outlived the unit
    return 0;
}
