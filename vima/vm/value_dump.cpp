// Debug listing of the Vima object store.
#include <cinttypes>
#include <cstdio>

#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "vima/vm/value.h"

namespace {

void dump_line(const value_object* o)
{
    char line[256];
    snprintf(line, sizeof line, "%d %p %p \"%s\" %d %d %d %d %d %d %d %d", (int)o->state, (const void*)o,
             o->data, vm_name(o), (int)o->size, (int)nobj_head(const_cast<value_object*>(o))->kind,
             (int)o->level, (int)o->rows, (int)o->cols, (int)o->eltype, (int)o->rep, (int)o->links);
    out_print_text(line);
    out_newline();
}

}  // namespace

void vm_dump_objects()
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("state header data \"name\" size kind level rows cols eltype rep links");
    out_newline();
    int64_t autoloaded = 0;
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) {
        dump_line(f);
        if (f->rep == 1) autoloaded += f->size;
    }
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) dump_line(v);
    char line[128];
    snprintf(line, sizeof line, "parked scalar blocks: %d, parked headers: %d", (int)g_vmstore.nscalars,
             (int)g_vmstore.nheaders);
    out_print_text(line);
    out_newline();
    if (autoloaded == g_vmstore.autoload_bytes) {
        snprintf(line, sizeof line, "v_albytes = %" PRId64 " verified", autoloaded);
        out_print_text(line);
    } else {
        out_msg_class = OUT_ERROR;
        snprintf(line, sizeof line, "v_albytes = %" PRId64 "  actual = %" PRId64 "; reset",
                 g_vmstore.autoload_bytes, autoloaded);
        out_print_text(line);
        g_vmstore.autoload_bytes = autoloaded;
    }
    out_newline();
    out_msg_class = saved;
}
