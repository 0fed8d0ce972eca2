// The built-in records and entry table built from builtin_table.def, the
// lookups the compiler uses, and the call through the entry table that
// opcode call_builtin makes.
#include "vima/builtins/builtin_table.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

namespace {


struct index_map {
    std::array<vb_entry, VM_BUILTIN_ENTRIES> entry;   // entry point of each index
    std::array<int16_t, VM_BUILTIN_ENTRIES> record;   // first record of each index, -1 none
};

const index_map k_map = [] {
    index_map m{};
    m.record.fill(-1);
    int pos = 0;
    auto add = [&m, &pos](int index, vb_entry f) {
        if (m.record[index] < 0) {
            m.record[index] = (int16_t)pos;
            m.entry[index] = f;
        }
        ++pos;
    };
#define VB_BUILTIN(name, index, el, org, lo, hi, entry) add(index, entry);
#include "vima/builtins/builtin_table.def"
#undef VB_BUILTIN
    return m;
}();

}  // namespace

const vb_builtin_record vb_builtin_records[VB_BUILTIN_RECORDS + 1] = {
#define VB_BUILTIN(name, index, el, org, lo, hi, entry) {name, index, el, org, lo, hi},
#include "vima/builtins/builtin_table.def"
#undef VB_BUILTIN
    {"", 0, 0, 0, 0, 0},
};

const vb_builtin_record* vb_builtin_find(const char* name)
{
    for (const vb_builtin_record* r = vb_builtin_records; r->index != 0; ++r)
        if (strcmp(r->name, name) == 0) return r;
    return nullptr;
}

const vb_builtin_record* vb_builtin_next_form(const vb_builtin_record* rec)
{
    const vb_builtin_record* next = rec + 1;
    return next->index != 0 && strcmp(next->name, rec->name) == 0 ? next : nullptr;
}

const vb_builtin_record* vb_builtin_of_index(int index)
{
    if (index <= 0 || index >= VM_BUILTIN_ENTRIES || k_map.record[index] < 0) return nullptr;
    return &vb_builtin_records[k_map.record[index]];
}

vb_entry vb_builtin_entry(int index)
{
    if (index <= 0 || index >= VM_BUILTIN_ENTRIES) return nullptr;
    return k_map.entry[index];
}

void vm_builtin_call(int index, int nargs)
{
    vb_entry f = vb_builtin_entry(index);
    if (!f) {
        vm_set_error(3997);
        return;
    }
    // Code from a damaged library could pass a count the built-in does not
    // expect; it would then read entries that are not its arguments.
    const vb_builtin_record* rec = vb_builtin_of_index(index);
    if (nargs < rec->min_args || nargs > rec->max_args) {
        char text[96];
        snprintf(text, sizeof text, "%s()", rec->name);
        vb_enter(text);
        if (rec->min_args == rec->max_args)
            snprintf(text, sizeof text, "expected %d argument%s but received %d", rec->min_args,
                     rec->min_args == 1 ? "" : "s", nargs);
        else
            snprintf(text, sizeof text, "expected %d to %d arguments but received %d",
                     rec->min_args, rec->max_args, nargs);
        vm_error_msg(VM_E_ARGS, text);
        return;
    }
    f(nargs);
}
