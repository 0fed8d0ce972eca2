// The symbol table of the unit being compiled: the variables, arguments and
// functions it names, with storage, class, type and the usage flags from
// which the notes on unused and unset variables are made.
#include <cstdio>
#include <cstring>

#include "vima/compiler/vc.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"

// Keeps one flat list of symbols per unit in vc_work->symbols, searched front to back, and hands
// out list positions as symbol numbers. The expression compiler's route is vc_use_symbol, which
// finds a name or adds it and then records how it was accessed. A miss becomes an external symbol,
// and in a body unit it may also take a class type from an existing global. Since the usage flags
// depend on what was recorded before, accesses must be reported in source order.
int vc_lookup_symbol(const char* name, int sclass)
{
    const vc_symbol_table& t = vc_work->symbols;
    for (int i = 0; i < t.count; ++i)
        if (t.sym[i].sclass == sclass && strcmp(t.sym[i].name, name) == 0) return i;
    return -1;
}

int vc_find_symbol(const char* name, int sclass)
{
    int i = vc_lookup_symbol(name, sclass);
    if (i >= 0) return i;
    // A name stored as VC_CLASS_EITHER also answers a variable lookup, and the reverse lookup
    // below reclassifies an unassigned variable as EITHER. Other classes match exactly.
    if (sclass == VC_CLASS_VARIABLE) return vc_lookup_symbol(name, VC_CLASS_EITHER);
    if (sclass == VC_CLASS_EITHER) {
        i = vc_lookup_symbol(name, VC_CLASS_VARIABLE);
        if (i >= 0 && !vc_work->symbols.sym[i].assigned) vc_work->symbols.sym[i].sclass = VC_CLASS_EITHER;
        return i;
    }
    return -1;
}

int vc_add_symbol(const char* name, int sclass, int storage)
{
    if (vc_find_symbol(name, sclass) >= 0) vc_failf("symbol %s multiply defined", name);
    vc_symbol_table& t = vc_work->symbols;
    if (t.count >= VC_MAX_SYMBOLS) vc_fail("no room to add more symbols");
    vc_symbol& s = t.sym[t.count];
    // Clears the usage flags along with everything else, so a new symbol starts as neither set nor
    // used.
    memset(&s, 0, sizeof s);
    snprintf(s.name, sizeof s.name, "%s", name);
    s.storage = (uint8_t)storage;
    s.sclass = (uint8_t)sclass;
    s.type = vc_type_find_or_add(&vc_work->types, VT_TRANSMORPHIC, VO_MATRIX, 0);
    return t.count++;
}

int vc_add_body_symbol(const char* name, int sclass, int access)
{
    int i = vc_add_symbol(name, sclass, VC_STORE_EXTERNAL);
    if (access != VC_ACCESS_READ) return i;
    // a global holding class instances gives the symbol that class's type
    int rows = 0, cols = 0;
    const char* cls = g_vc_hooks.global_class(name, &rows, &cols);
    if (cls) {
        // For example, 1 x 1 gives a scalar, 1 x 4 a row vector, 4 x 1 a column vector and 0 x 0 a
        // matrix.
        int org = rows == 1 && cols == 1 ? VO_SCALAR
                  : rows == 1           ? VO_ROWVECTOR
                  : cols == 1           ? VO_COLVECTOR
                                        : VO_MATRIX;
        vc_work->symbols.sym[i].type = vc_type_class(&vc_work->types, cls, org, 0);
    }
    return i;
}

int vc_use_symbol(const char* name, int access, int sclass)
{
    int i = vc_find_symbol(name, sclass);
    if (i < 0) {
        if (vc_work->unit.body_unit)
            i = vc_add_body_symbol(name, sclass, access);
        else
            i = vc_add_symbol(name, sclass, VC_STORE_EXTERNAL);
    }
    if (i < 0) return -1;
    vc_symbol& s = vc_work->symbols.sym[i];
    if (access == VC_ACCESS_SET) {
        s.set = 1;
    } else if (access == VC_ACCESS_READ) {
        // Tested at the moment of the read, so a later assignment does not clear the mark.
        if (!s.set) s.used_before_set = 1;
        s.used = 1;
    }
    return i;
}
