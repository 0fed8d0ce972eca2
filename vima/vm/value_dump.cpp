// Debug listing of the Vima object store.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "vima/vm/value.h"

namespace {

// One object: state, header and data addresses at the full width of a
// pointer (64-bit on this system), the quoted name, then sizes and shape.
void dump_line(const value_object* o)
{
    // Room for the longest name plus two quotes and the NUL: 32 + 3 = 35 of the 40 bytes.
    char name[VM_NAME_MAX + 8];
    snprintf(name, sizeof name, "'%s'", o->name_block ? vm_name(o) : "");
    char line[256];
    snprintf(line, sizeof line, "%2d %16" PRIxPTR " %16" PRIxPTR " %-14s %8" PRId64 " %3d %3d %6d %6d %3d %3d %3d",
             (int)o->state, (uintptr_t)o, (uintptr_t)o->data, name, (int64_t)o->size,
             (int)nobj_head(const_cast<value_object*>(o))->kind, (int)o->level, (int)o->rows, (int)o->cols,
             (int)o->eltype, (int)o->rep, (int)o->links);
    out_print_text(line);
    out_newline();
}

}  // namespace

void vm_dump_objects()
{
    // The message class is global output state, so it is saved here and put back at the end,
    // whichever branch the check below takes.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc");
    out_newline();
    int64_t autoloaded = 0;
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) {
        dump_line(f);
        // Only functions with rep 1 enter the sum; the values listed afterwards add nothing to it,
        // because the stored total covers autoloaded code alone.
        if (f->rep == 1) autoloaded += f->size;
    }
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) dump_line(v);
    char line[128];
    snprintf(line, sizeof line, "%d scalars free", (int)g_vmstore.nscalars);
    out_print_text(line);
    out_newline();
    snprintf(line, sizeof line, "%d headers free", (int)g_vmstore.nheaders);
    out_print_text(line);
    out_newline();
    if (autoloaded == g_vmstore.autoload_bytes) {
        snprintf(line, sizeof line, "v_albytes = %" PRId64 " verified", autoloaded);
        out_print_text(line);
    } else {
        // Switched after the listing is out, so only this line carries the error class.
        out_msg_class = OUT_ERROR;
        snprintf(line, sizeof line, "v_albytes = %" PRId64 "  actual = %" PRId64 "; reset",
                 g_vmstore.autoload_bytes, autoloaded);
        out_print_text(line);
        // Overwritten only after printing, so the line can show both figures: a stored 500 against
        // a counted 480 prints both, then 480 is kept and the next dump reports it verified if
        // nothing changed.
        g_vmstore.autoload_bytes = autoloaded;
    }
    out_newline();
    out_msg_class = saved;
}
