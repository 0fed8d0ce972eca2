// Structure definitions: `struct name { declarations }` compiles into a
// code array that is a self-describing record of the members (their names
// and full types), which the machine reads to build instances and the
// compiler reads back for member access such as `s.len`.
#include <cstdio>
#include <cstring>

#include "kernel/base/version.h"
#include "vima/builtins/builtin_table.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_class.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/classdef.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"
#include "vima/compiler/vc_hooks.h"

namespace {

constexpr int OLDEST_VERSION = 900;   // the version word is never below this

vc_unit& unit() { return vc_work->unit; }
const vc_type_record& type_of(int t) { return vc_work->types.rec[t]; }

// Emits a name text {2, words + 1, text words}; returns its first text word.
int emit_text(const char* text)
{
    int n = (int)strlen(text) + 1;
    vc_emit(VM_SD_TEXT_TAG);
    vc_emit((uint32_t)((n + 3) / 4 + 1));
    int at = unit().pc;
    vc_emit_bytes(text, n);
    return at;
}

// Emits the description of one type level; returns the position of its
// structure-name word.
int emit_description(int t)
{
    const vc_type_record& r = type_of(t);
    vc_emit(1);
    vc_emit(r.eltype);
    vc_emit(r.orgtype);
    vc_emit(r.function);
    int at = unit().pc;
    vc_emit((uint32_t)-1);
    return at;
}

// One type level of a member's chain: where its name word is and its type.
struct chain_level {
    int name_word;   // position of the description's structure-name word
    int type;        // the level's type index
};

// The member declarations until `}`: each line a type, then names.
void read_members()
{
    for (;;) {
        vc_skip_newlines();
        if (vc_lexer.s.tok == '}') return;
        if (!vc_token_is_type()) vc_fail("type declaration required");
        int type = vc_parse_type();
        for (;;) {
            vc_expect_token(VCT_NAME);
            if (vc_lookup_symbol(vc_lexer.s.text, VC_CLASS_VARIABLE) >= 0)
                vc_failf("symbol %s multiply defined", vc_lexer.s.text);
            int i = vc_add_symbol(vc_lexer.s.text, VC_CLASS_VARIABLE, VC_STORE_LOCAL);
            vc_work->symbols.sym[i].type = type;
            vc_work->symbols.sym[i].declared = 1;
            int t = vc_next_token();
            if (t == ',') {
                vc_next_token();
                vc_skip_newlines();
                continue;
            }
            if (t == ';') vc_next_token();
            else if (t != '}') vc_expect_token(VCT_EOL);
            break;
        }
    }
}

void emit_record()
{
    const vc_symbol_table& syms = vc_work->symbols;
    int n = syms.count;
    vc_emit(VM_CODE_STAMP);
    vc_emit((uint32_t)(kern_version < OLDEST_VERSION ? OLDEST_VERSION : kern_version));
    vc_emit(VM_SD_MARKER);
    vc_emit((uint32_t)n);
    for (int k = 0; k < VM_SD_MEMBER_WORDS * n; ++k) vc_emit(0);
    // the type chains: a description per level, joined by link words, ended by -1
    int total = 0;
    for (int k = 0; k < n; ++k)
        for (int t = syms.sym[k].type; t >= 0 && total <= VC_MAX_TYPES * (n + 1); ++total)
            t = type_of(t).eltype == VT_POINTER ? type_of(t).pointee : -1;
    chain_level* levels = (chain_level*)vc_temp_alloc((int)sizeof(chain_level) * (total + 1));
    int* first_level = (int*)vc_temp_alloc((int)sizeof(int) * (n + 1));
    int used = 0;
    for (int k = 0; k < n; ++k) {
        first_level[k] = used;
        unit().code[VM_SD_FIRST_MEMBER + VM_SD_MEMBER_WORDS * k + 1] = (uint32_t)unit().pc;
        int t = syms.sym[k].type;
        for (int depth = 0; depth <= VC_MAX_TYPES && used < total; ++depth) {
            levels[used++] = {emit_description(t), t};
            const vc_type_record& r = type_of(t);
            if (r.eltype != VT_POINTER || r.pointee < 0) break;
            vc_emit((uint32_t)(unit().pc + 1));
            t = r.pointee;
        }
        vc_emit((uint32_t)-1);
    }
    first_level[n] = used;
    // the names, then the structure names of the levels that have one
    for (int k = 0; k < n; ++k) {
        int at = emit_text(syms.sym[k].name);
        unit().code[VM_SD_FIRST_MEMBER + VM_SD_MEMBER_WORDS * k + 2] = (uint32_t)at;
        for (int l = first_level[k]; l < first_level[k + 1]; ++l) {
            const char* sname = vc_type_sname(&vc_work->types, levels[l].type);
            if (sname[0]) unit().code[levels[l].name_word] = (uint32_t)emit_text(sname);
        }
    }
    vc_emit(OP_RET);
}

}  // namespace

value_object* vc_find_definition(const char* name)
{
    return vm_find_or_autoload_fn(g_vc_hooks.program_context(), "", name);
}

void vc_new_unit_name_check(const char* name)
{
    const char* context = g_vc_hooks.program_context();
    value_object* f = vm_find_function(context, name, "");
    if (f && !(context[0] && !(f->name_block && f->name_block->qualifier[0]))) {
        if (context[0]) vc_failf("%s.%s() already exists", context, name);
        vc_failf("%s() already exists", name);
    }
    if (vb_builtin_find(name)) vc_failf("%s() is built-in", name);
}

void vc_compile_struct()
{
    vc_next_token();
    vc_expect_token(VCT_NAME);
    vc_new_unit_name_check(vc_lexer.s.text);
    snprintf(unit().name, sizeof unit().name, "%s", vc_lexer.s.text);
    vc_next_token();
    unit().result_type = vc_type_find_or_add(&vc_work->types, VC_EL_STRUCTDEF, VO_SCALAR, 1);
    vc_skip_newlines();
    vc_expect_token('{');
    vc_next_token();
    read_members();
    vc_next_token();
    vc_expect_token(VCT_EOL);
    emit_record();
}

int vc_structdef_member(const char* sname, const char* name, vc_struct_member_info* out)
{
    value_object* def = vc_find_definition(sname);
    if (!def) vc_failf("struct %s undefined", sname);
    if (def->cols != VM_DEF_STRUCT) vc_failf("function %s() is not a struct", sname);
    const uint32_t* w = vm_func_words(def);
    int n = vm_func_nwords(def);
    if (!vm_structdef_valid(w, n)) vc_failf("struct %s undefined", sname);
    uint32_t count = w[VM_SD_WORD_COUNT];
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t* m = w + VM_SD_FIRST_MEMBER + VM_SD_MEMBER_WORDS * k;
        if (strcmp(vm_structdef_text(w, n, (int32_t)m[2]), name) != 0) continue;
        // the levels of the chain, outermost first
        int32_t at[VC_MAX_TYPES];
        int depth = 0;
        // a link word holds the position of the next level's description
        for (int32_t p = (int32_t)m[1]; depth < VC_MAX_TYPES; p = (int32_t)w[p + VM_SD_TYPE_WORDS]) {
            at[depth++] = p;
            if ((int32_t)w[p + VM_SD_TYPE_WORDS] == -1) break;
        }
        // rebuilt from the innermost level out
        int type = -1;
        vc_type_table* t = &vc_work->types;
        for (int l = depth - 1; l >= 0; --l) {
            const uint32_t* d = w + at[l];
            int el = (int)d[1], org = (int)d[2], fn = (int)d[3];
            const char* s = (int32_t)d[4] == -1 ? "" : vm_structdef_text(w, n, (int32_t)d[4]);
            if (el == VT_POINTER && type >= 0) type = vc_type_pointer_to(t, org, fn, type);
            else if (el == VT_STRUCT) type = vc_type_struct(t, s, org, fn);
            else if (el == VT_CLASS) type = vc_type_class(t, s, org, fn);
            else type = vc_type_find_or_add(t, el, org, fn);
        }
        out->index = (int32_t)k;
        out->type = type;
        return 0;
    }
    return 1;
}
