// Class definitions: a `class` unit declares member variables, statics,
// member and virtual functions, optionally extending one parent, and
// compiles into a class definition record (header, member items, type items,
// name texts, end marker) stamped with the hash of its words. The member
// functions are compiled later as units of their own.
#include <cstdio>
#include <cstring>

#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_hash.h"
#include "vima/compiler/vc_class.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/classdef.h"
#include "vima/vm/instances.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/compiler/vc_hooks.h"

namespace {

constexpr int OLDEST_VERSION = 900;
// These must equal the lexer's codes for the keywords, since they are compared directly with
// vc_lexer.s.tok.
constexpr int TOKEN_PUBLIC = 255, TOKEN_PRIVATE = 256, TOKEN_PROTECTED = 257;
constexpr int TOKEN_NEW = 261, TOKEN_VIRTUAL = 281;
// Repeated names count each time here, although their text is stored once in the record.
constexpr int MAX_NAME_REFS = 2000;   // name references of one record
// Bounds the walks from parent to parent, so that a chain that loops still ends.
constexpr int MAX_LEVELS = 500;       // ancestors walked

vc_unit& unit() { return vc_work->unit; }
uint32_t* code() { return vc_work->unit.code; }

const uint32_t* W(const value_object* def) { return vm_func_words(def); }
int N(const value_object* def) { return vm_func_nwords(def); }
const char* text(const value_object* def, uint32_t at) { return vm_classdef_text(W(def), N(def), (int32_t)at); }

// The name references of the record being built: a word to patch with the
// position of its text.
struct name_ref {
    int32_t at;                      // code position of the name word
    char text[VC_SYMBOL_NAME_BYTES]; // the name
};
struct name_refs {
    int32_t count;
    name_ref ref[MAX_NAME_REFS];
};
// Set by vc_compile_class, with count 0, before vc_build_classdef runs. add_ref uses it without a
// test, so no name may be emitted earlier.
name_refs* g_refs;

// Only notes the place and the text. The word at `at` gets its value near the end of
// vc_build_classdef, when the texts are placed.
void add_ref(int at, const char* name)
{
    if (g_refs->count >= MAX_NAME_REFS) vc_fail("too many names in class definition");
    name_ref& r = g_refs->ref[g_refs->count++];
    r.at = at;
    snprintf(r.text, sizeof r.text, "%s", name);
}

// Emits a name word (patched later) for name.
void emit_name(const char* name)
{
    // The position is noted before the emit, so it is that of the placeholder word that follows.
    add_ref(unit().pc, name);
    vc_emit(0);
}

// The parent of a definition found by its recorded name, or null.
value_object* parent_of(const value_object* def)
{
    // Position 0 lies in the header and can hold no text, so it stands for "no parent". The parent
    // is looked up by name, so the result is also null when no valid class of that name exists
    // now.
    uint32_t p = W(def)[CD_PARENT_NAME];
    if (p == 0) return nullptr;
    return vc_class_exists(text(def, p));
}

// An item of the tag in def (or an ancestor) whose name is `name`; with
// `final_only` only a final one. Variable items read their final flag at
// word 2, function items at 1 (member) or 2 (virtual).
bool ancestor_final(value_object* def, const char* name, bool vars)
{
    // The walk begins with def itself, so a caller that checks a new class passes its parent.
    for (int depth = 0; def && depth < MAX_LEVELS; ++depth, def = parent_of(def)) {
        const uint32_t* w = W(def);
        // Variables and statics are searched together: a final variable also bars a static of the
        // same name, and the other way round.
        if (vars) {
            for (uint32_t k = 0; k < w[CD_NVARS]; ++k) {
                uint32_t at = w[CD_FIRST_VAR] + k * CD_VAR_WORDS;
                if (w[at + 2] && strcmp(text(def, w[at + CD_ITEM_NAME]), name) == 0) return true;
            }
            for (uint32_t k = 0; k < w[CD_NSTATICS]; ++k) {
                uint32_t at = w[CD_FIRST_STATIC] + k * CD_STATIC_WORDS;
                if (w[at + 2] && strcmp(text(def, w[at + CD_ITEM_NAME]), name) == 0) return true;
            }
        } else {
            for (uint32_t k = 0; k < w[CD_NFUNCS]; ++k) {
                uint32_t at = w[CD_FIRST_FUNC] + k * CD_FUNC_WORDS;
                // Function items hold different things in words 1 and 2, see emit_fn_item: for a
                // member function word 1 is the final flag, for a virtual one it is the level and
                // the flag is in word 2.
                if (w[at + 1] && strcmp(text(def, w[at + CD_FN_NAME]), name) == 0) return true;
            }
            for (uint32_t k = 0; k < w[CD_NVIRTUALS]; ++k) {
                uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
                if (w[at + 2] && strcmp(text(def, w[at + CD_FN_NAME]), name) == 0) return true;
            }
        }
    }
    return false;
}

// The index of the parent's virtual item named `name` (0 none).
uint32_t parent_virtual(const value_object* p, const char* name)
{
    if (!p) return 0;
    const uint32_t* w = W(p);
    // One record is enough, since each class repeats the virtual items of its parent. The result
    // is the item's word position, and 0 is free to mean none because the header is there.
    for (uint32_t k = 0; k < w[CD_NVIRTUALS]; ++k) {
        uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
        if (strcmp(text(p, w[at + CD_FN_NAME]), name) == 0) return at;
    }
    return 0;
}

// Beyond vc_type_equal this compares the structure or class names, at each pointer level. Pointers
// to two different structures therefore differ. A negative pointee on either side ends the descent
// as equal.
bool same_type(int a, int b)
{
    if (!vc_type_equal(a, b)) return false;
    const vc_type_table* t = &vc_work->types;
    for (int depth = 0; depth <= VC_MAX_TYPES && a >= 0 && b >= 0; ++depth) {
        if (strcmp(vc_type_sname(t, a), vc_type_sname(t, b)) != 0) return false;
        if (t->rec[a].eltype != VT_POINTER) return true;
        a = t->rec[a].pointee;
        b = t->rec[b].pointee;
    }
    return true;
}

// ---- the class body ----

int vc_access_label(int access)
{
    // Takes any run of labels such as `public:`; the last one wins. The result holds for the
    // declarations that follow until another label.
    for (;;) {
        int t = vc_lexer.s.tok;
        int a = t == TOKEN_PUBLIC ? CD_ACCESS_PUBLIC : t == TOKEN_PROTECTED ? CD_ACCESS_PROTECTED
                : t == TOKEN_PRIVATE ? CD_ACCESS_PRIVATE : 0;
        // The colon is only peeked at. An access word without it, as in `private real x`, is left
        // for vc_member_declaration.
        if (!a || vc_peek_token() != ':') return access;
        vc_next_token();
        vc_next_token();
        access = a;
        vc_skip_newlines();
    }
}

bool is_word(const char* w) { return vc_lexer.s.tok == VCT_NAME && strcmp(vc_lexer.s.text, w) == 0; }

void vc_member_declaration(int default_access)
{
    int type = -1, access = 0;
    bool is_virtual = false, is_static = false, is_final = false;
    // Takes type, access and the three modifiers in any order, until a token that is none of them.
    // They then hold for each name of the comma list.
    for (;;) {
        int t = vc_lexer.s.tok;
        if (type < 0 && vc_token_is_type()) {
            type = vc_parse_type();
            continue;
        }
        // `final` is an ordinary name to the lexer, so the next token decides. In `final real x`
        // it is the modifier; in `real final` the line ends after it and it is the name of the
        // member.
        bool* flag = t == TOKEN_VIRTUAL ? &is_virtual : t == VCT_KW_STATIC ? &is_static
                     : is_word("final") && vc_peek_token() != '(' && vc_peek_token() != ',' &&
                               vc_peek_token() != VCT_EOL && vc_peek_token() != ';'
                         ? &is_final
                         : nullptr;
        // Each modifier is taken once. A repeated one ends the loop and is left to the name
        // parsing below.
        if (flag && !*flag) {
            *flag = true;
            vc_next_token();
            continue;
        }
        int a = t == TOKEN_PUBLIC ? CD_ACCESS_PUBLIC : t == TOKEN_PROTECTED ? CD_ACCESS_PROTECTED
                : t == TOKEN_PRIVATE ? CD_ACCESS_PRIVATE : 0;
        if (a && !access) {
            access = a;
            vc_next_token();
            continue;
        }
        break;
    }
    if (type < 0) type = vc_type_find_or_add(&vc_work->types, VT_TRANSMORPHIC, VO_MATRIX, 0);
    // An access word written in the declaration overrides the label for this declaration only.
    if (!access) access = default_access;
    for (;;) {
        char name[VC_SYMBOL_NAME_BYTES];
        // `new` has a token of its own and would fail the test for a name.
        if (vc_lexer.s.tok != TOKEN_NEW) vc_expect_token(VCT_NAME);
        snprintf(name, sizeof name, "%.*s", (int)sizeof name - 1, vc_lexer.s.text);
        bool function = false;
        // A function is declared by empty parentheses alone; anything between them is an error.
        if (vc_next_token() == '(') {
            vc_next_token();
            vc_expect_token(')');
            vc_next_token();
            function = true;
        }
        // The current token is known not to be `(` here, so this call reports the missing
        // parentheses of a virtual function.
        if (is_virtual && !function) vc_expect_token('(');
        if (is_virtual && is_static) vc_fail("virtual functions may not be static");
        if (function && (strcmp(name, "new") == 0 || strcmp(name, "destroy") == 0)) {
            if (vc_work->types.rec[type].orgtype != VO_VOID) vc_failf("%s() must be void", name);
            if (is_virtual) vc_failf("%s() may not be virtual", name);
            if (is_static) vc_failf("%s() may not be static", name);
            if (is_final) vc_failf("%s() may not be final", name);
        }
        // Both symbol classes are looked up, so a variable and a function of one class cannot
        // share a name. lookup_variable relies on names being unique within a class.
        if (vc_lookup_symbol(name, VC_CLASS_VARIABLE) >= 0 || vc_lookup_symbol(name, VC_CLASS_FUNCTION) >= 0)
            vc_failf("symbol %s multiply defined", name);
        // The unit's symbol table serves as the list of members; vc_build_classdef reads it in
        // this order.
        int i = vc_add_symbol(name, function ? VC_CLASS_FUNCTION : VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        vc_symbol& s = vc_work->symbols.sym[i];
        s.access = (uint8_t)access;
        s.is_virtual = is_virtual;
        s.is_static = is_static;
        s.is_final = is_final;
        s.type = type;
        s.declared = 1;
        if (vc_lexer.s.tok == ',') {
            vc_next_token();
            vc_skip_newlines();
            continue;
        }
        if (vc_lexer.s.tok == ';') {
            vc_next_token();
            return;
        }
        // The end of line is left in place; the loop in vc_compile_class skips it.
        vc_expect_token(VCT_EOL);
        return;
    }
}

// ---- the record ----

// Imports a type item of def into the unit's table (pointer levels from
// the inside out).
int import_type(const value_object* def, uint32_t at, int depth)
{
    const uint32_t* w = W(def);
    // The depth limit stops a chain of pointees that loops, and the 64-bit sum keeps a huge
    // position from wrapping round past the length test.
    if (depth > VC_MAX_TYPES || at < CD_HEADER_WORDS || (int64_t)at + CD_TYPE_WORDS >= N(def) || w[at] != CD_TAG_TYPE)
        vc_fail("class definition corrupt");
    int el = (int)w[at + 1], org = (int)w[at + 2], fn = (int)w[at + 3];
    uint32_t pointee = w[at + 4], sname = w[at + 5];
    vc_type_table* t = &vc_work->types;
    // The pointee is imported first, because the pointer type is built from the pointee's index.
    if (el == VT_POINTER && pointee) return vc_type_pointer_to(t, org, fn, import_type(def, pointee, depth + 1));
    if (el == VT_STRUCT) return vc_type_struct(t, text(def, sname), org, fn);
    if (el == VT_CLASS) return vc_type_class(t, text(def, sname), org, fn);
    return vc_type_find_or_add(t, el, org, fn);
}

void copy_var_item(const value_object* p, uint32_t at)
{
    const uint32_t* w = W(p);
    vc_emit(CD_TAG_VAR);
    vc_emit(w[at + 1]);
    vc_emit(w[at + 2]);
    // For now an index into the unit's type table; vc_build_classdef turns it into an item
    // position once the type items have been emitted.
    vc_emit((uint32_t)import_type(p, w[at + CD_ITEM_TYPE], 0));
    emit_name(text(p, w[at + CD_ITEM_NAME]));
}

// The meaning of w1 to w3 depends on the tag: final, static, access for a member function; level,
// final, access for a virtual one. Items are found by multiplying with CD_FUNC_WORDS, so the nine
// words emitted must match it.
void emit_fn_item(uint32_t tag, uint32_t w1, uint32_t w2, uint32_t w3, int type, const char* name)
{
    vc_emit(tag);
    vc_emit(w1);
    vc_emit(w2);
    vc_emit(w3);
    vc_emit((uint32_t)type);
    emit_name(name);
    vc_emit(0);
    vc_emit(0);
    vc_emit(0);
}

// Emits the sections in a fixed order and fills in the header as it reaches them. Positions are
// absolute, so the unit's code must be empty on entry. Names and types are first written as
// placeholders and settled at the end, when their places are known.
void vc_build_classdef(value_object* parent, const char* pname)
{
    const vc_symbol_table& syms = vc_work->symbols;
    const uint32_t* pw = parent ? W(parent) : nullptr;
    vc_emit(VM_CODE_STAMP);
    // The recorded version is never below 900: with 850 in force the word is 900.
    vc_emit((uint32_t)(kern_version < OLDEST_VERSION ? OLDEST_VERSION : kern_version));
    vc_emit(VM_CD_MARKER);
    // The header is cleared because zero means absent, as for the parent's name in a class that
    // extends nothing.
    for (int k = 3; k < CD_HEADER_WORDS; ++k) vc_emit(0);
    add_ref(CD_NAME, unit().name);
    if (parent) {
        add_ref(CD_PARENT_NAME, pname);
        // Keeps the stamp of the parent's definition as it was when this class was compiled.
        code()[CD_PARENT_STAMP] = pw[CD_STAMP];
    }
    // member variables: the parent's, the class's own, the hidden one
    code()[CD_FIRST_VAR] = (uint32_t)unit().pc;
    uint32_t inherited = parent ? pw[CD_NVARS] : 0;
    // The parent's variables come first and in its order, so a variable has the same index in the
    // parent and in each class derived from it. With 3 in the parent and 1 of its own, a class has
    // 0 to 2 inherited, 3 its own and 4 hidden: CD_NVARS is 5.
    for (uint32_t k = 0; k < inherited; ++k) copy_var_item(parent, W(parent)[CD_FIRST_VAR] + k * CD_VAR_WORDS);
    code()[CD_NINHERITED] = inherited;
    uint32_t own = 0;
    for (int i = 0; i < syms.count; ++i) {
        const vc_symbol& s = syms.sym[i];
        if (s.sclass != VC_CLASS_VARIABLE || s.is_static) continue;
        // Only a final variable may not be declared again. Any other gets a second item after the
        // inherited one, and lookup_variable finds the later one first.
        if (parent && ancestor_final(parent, s.name, true))
            vc_failf("%s:  variable declared final may not be redefined", s.name);
        vc_emit(CD_TAG_VAR);
        vc_emit(s.access);
        vc_emit(s.is_final);
        vc_emit((uint32_t)s.type);
        emit_name(s.name);
        ++own;
    }
    // The hidden variable closes the class's own level. The lookups depend on its being last: they
    // take CD_NVARS - 1 as the slot of the level. Its name cannot be written as an identifier.
    vc_emit(CD_TAG_VAR);
    vc_emit(CD_ACCESS_PRIVATE);
    vc_emit(0);
    vc_emit((uint32_t)vc_type_find_or_add(&vc_work->types, VC_EL_CLASSDEF, VO_MATRIX, 0));
    emit_name("&0");
    code()[CD_NVARS] = inherited + own + 1;

    // Only the class's own statics are listed. Inherited ones stay in the parents' records, where
    // lookup_variable goes to find them.
    code()[CD_FIRST_STATIC] = (uint32_t)unit().pc;
    uint32_t statics = 0;
    for (int i = 0; i < syms.count; ++i) {
        const vc_symbol& s = syms.sym[i];
        if (s.sclass != VC_CLASS_VARIABLE || !s.is_static) continue;
        if (parent && ancestor_final(parent, s.name, true))
            vc_failf("%s:  variable declared final may not be redefined", s.name);
        vc_emit(CD_TAG_STATIC);
        vc_emit(s.access);
        vc_emit(s.is_final);
        vc_emit((uint32_t)s.type);
        emit_name(s.name);
        vc_emit(0);
        vc_emit(0);
        ++statics;
    }
    code()[CD_NSTATICS] = statics;

    // a function overriding a virtual function of the parent is virtual
    bool is_virtual[VC_MAX_SYMBOLS];
    // Settled before any function item is emitted, since it decides which of the two sections each
    // function goes into.
    for (int i = 0; i < syms.count; ++i)
        is_virtual[i] = syms.sym[i].sclass == VC_CLASS_FUNCTION &&
                        (syms.sym[i].is_virtual || parent_virtual(parent, syms.sym[i].name) != 0);

    code()[CD_FIRST_FUNC] = (uint32_t)unit().pc;
    uint32_t functions = 0;
    for (int i = 0; i < syms.count; ++i) {
        const vc_symbol& s = syms.sym[i];
        if (s.sclass != VC_CLASS_FUNCTION || is_virtual[i]) continue;
        if (parent && ancestor_final(parent, s.name, false))
            vc_failf("%s():  function declared final may not be modified", s.name);
        if (functions >= CD_MAX_FUNCTIONS) vc_fail("too many class member functions");
        // Noted before the item is emitted, so the header word is the position of the item's tag.
        // Neither name may be declared virtual, so both are looked for in this section.
        if (strcmp(s.name, "new") == 0) code()[CD_NEW] = (uint32_t)unit().pc;
        if (strcmp(s.name, "destroy") == 0) code()[CD_DESTROY] = (uint32_t)unit().pc;
        emit_fn_item(CD_TAG_FUNC, s.is_final, s.is_static, s.access, s.type, s.name);
        ++functions;
    }
    code()[CD_NFUNCS] = functions;

    // virtual functions: the parent's one level further up, then the new ones
    code()[CD_FIRST_VIRTUAL] = (uint32_t)unit().pc;
    uint32_t virtuals = 0;
    if (parent) {
        // The limit is on member and virtual functions together, the inherited virtual ones
        // included.
        if (functions + W(parent)[CD_NVIRTUALS] > CD_MAX_FUNCTIONS) vc_fail("too many class member functions");
        for (uint32_t k = 0; k < W(parent)[CD_NVIRTUALS]; ++k) {
            const uint32_t* w = W(parent);
            uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
            // Level 0 marks a function defined in the class itself, -1 one from its parent, and so
            // on. An item at level -1 in the parent becomes -2 here.
            int level = (int32_t)w[at + CD_FN_LEVEL] - 1;
            uint32_t fin = w[at + 2], acc = w[at + 3];
            int type = import_type(parent, w[at + CD_FN_TYPE], 0);
            emit_fn_item(CD_TAG_VIRTUAL, (uint32_t)level, fin, acc, type, text(parent, W(parent)[at + CD_FN_NAME]));
            ++virtuals;
        }
    }
    // Fixed now, because `virtuals` grows in the loop below while the search must cover only the
    // inherited items.
    uint32_t first_virtual = code()[CD_FIRST_VIRTUAL], inherited_virtuals = virtuals;
    for (int i = 0; i < syms.count; ++i) {
        const vc_symbol& s = syms.sym[i];
        if (!is_virtual[i]) continue;
        int found = -1;
        // the inherited items are the parent's, in the parent's order
        for (uint32_t k = 0; k < inherited_virtuals && found < 0; ++k) {
            // The names are read from the parent's record, as the name words of this one are still
            // 0 and get their positions only at the end.
            const uint32_t* w = W(parent);
            if (strcmp(text(parent, w[w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS + CD_FN_NAME]), s.name) == 0)
                found = (int)(first_virtual + k * CD_FUNC_WORDS);
        }
        if (found >= 0) {
            uint32_t* c = code() + found;
            // Both are still indexes of the unit's type table at this point, which is what
            // same_type needs.
            if (!same_type((int)c[CD_FN_TYPE], s.type)) vc_failf("%s():  virtual function type mismatch", s.name);
            if (c[2]) vc_failf("%s():  virtual function declared final may not be modified", s.name);
            // An override rewrites the inherited item in place, so a virtual function keeps its
            // rank in the section through all derived classes. Level 0 now marks it as defined
            // here.
            c[CD_FN_LEVEL] = 0;
            c[2] = s.is_final;
            c[3] = s.access;
            continue;
        }
        if (functions + virtuals >= CD_MAX_FUNCTIONS) vc_fail("too many class member functions");
        emit_fn_item(CD_TAG_VIRTUAL, 0, s.is_final, s.access, s.type, s.name);
        ++virtuals;
    }
    code()[CD_NVIRTUALS] = virtuals;

    // type items, one per record of the unit's table; type words become item indexes
    uint32_t first_type = (uint32_t)unit().pc;
    code()[CD_FIRST_TYPE] = first_type;
    const vc_type_table& t = vc_work->types;
    // Items stand in table order, so table entry 3 is found 3 * CD_TYPE_WORDS after first_type. A
    // pointer can thus refer to an item that is not yet emitted.
    auto item_of = [&](int index) { return first_type + (uint32_t)index * CD_TYPE_WORDS; };
    // Each type the record uses must be in the table by now; one added after this loop would have
    // no item.
    for (int k = 0; k < t.count; ++k) {
        const vc_type_record& r = t.rec[k];
        vc_emit(CD_TAG_TYPE);
        vc_emit(r.eltype);
        vc_emit(r.orgtype);
        vc_emit(r.function);
        vc_emit(r.eltype == VT_POINTER && r.pointee >= 0 ? item_of(r.pointee) : 0);
        const char* sname = vc_type_sname(&t, k);
        if (sname[0]) emit_name(sname);
        else vc_emit(0);
    }
    // Walks the items from the first variable up to the types, stepping by the length that belongs
    // to each tag. It works because the four sections adjoin without gaps. It may run only once,
    // as it replaces indexes by positions.
    for (uint32_t at = code()[CD_FIRST_VAR]; at < first_type;) {
        uint32_t* c = code() + at;
        switch (c[0]) {
        case CD_TAG_VAR: c[CD_ITEM_TYPE] = item_of((int)c[CD_ITEM_TYPE]); at += CD_VAR_WORDS; break;
        case CD_TAG_STATIC: c[CD_ITEM_TYPE] = item_of((int)c[CD_ITEM_TYPE]); at += CD_STATIC_WORDS; break;
        default: c[CD_FN_TYPE] = item_of((int)c[CD_FN_TYPE]); at += CD_FUNC_WORDS; break;
        }
    }

    // name texts, each distinct text once
    int32_t* placed = (int32_t*)vc_temp_alloc((int)sizeof(int32_t) * (g_refs->count + 1));
    for (int r = 0; r < g_refs->count; ++r) {
        int32_t pos = -1;
        // Looks for the same text among the earlier references and shares its position, so a class
        // that names itself in a type stores the name once.
        for (int q = 0; q < r && pos < 0; ++q)
            if (strcmp(g_refs->ref[q].text, g_refs->ref[r].text) == 0) pos = placed[q];
        if (pos < 0) {
            int n = (int)strlen(g_refs->ref[r].text) + 1;
            vc_emit(CD_TAG_NAME);
            // The length in words, the closing zero included: "abc" takes 4 bytes and 1 word,
            // "price" takes 6 bytes and 2 words.
            vc_emit((uint32_t)((n + 3) / 4));
            // The position taken is that of the text itself, after its tag and length words.
            pos = unit().pc;
            vc_emit_bytes(g_refs->ref[r].text, n);
        }
        placed[r] = pos;
        code()[g_refs->ref[r].at] = (uint32_t)pos;
    }
    vc_emit(CD_END);
    // Comes last because the hash covers the words: a name or type word patched later would no
    // longer agree with the stamp.
    code()[CD_STAMP] = vm_classdef_hash(code(), unit().pc);
}

// How many classes up (as a negative count) member variable `index` of def
// was declared.
int howfarback(value_object* def, uint32_t index)
{
    // An index below CD_NINHERITED belongs to an ancestor, and it is the same index there. If a
    // class inherits 3 variables from a parent that extends nothing, index 3 gives 0 and index 1
    // gives -1.
    for (int level = 0; def && level < MAX_LEVELS; ++level, def = parent_of(def))
        if (index >= W(def)[CD_NINHERITED]) return -level;
    vc_fail("howfarback system failure 1");
}

// Public is open to all, protected needs `inside`, and private needs both `inside` and a member
// declared in the class itself.
bool visible(uint32_t access, bool inside, bool own)
{
    return access == CD_ACCESS_PUBLIC || (inside && (access == CD_ACCESS_PROTECTED || own));
}

int lookup_variable(value_object* def, const char* name, int inside, vc_class_member_info* out)
{
    const uint32_t* w = W(def);
    int var = -1, var_level = 0;
    // Runs from the last variable back, so the class's own declaration is met before an inherited
    // one of the same name.
    for (uint32_t k = w[CD_NVARS]; k-- > 0;) {
        uint32_t at = w[CD_FIRST_VAR] + k * CD_VAR_WORDS;
        if (strcmp(text(def, w[at + CD_ITEM_NAME]), name) != 0) continue;
        // A hidden item does not end the search: an older one of the same name that is visible can
        // still be found.
        if (!visible(w[at + 1], inside, k >= w[CD_NINHERITED])) continue;
        var = (int)k;
        var_level = howfarback(def, k);
        break;
    }
    value_object* sdef = nullptr;
    uint32_t sitem = 0;
    int slevel = 0;
    value_object* d = def;
    // Statics are not copied into derived classes, so this climbs the parents and stops at the
    // nearest visible one.
    for (int level = 0; d && level < MAX_LEVELS && !sdef; ++level, d = parent_of(d)) {
        const uint32_t* dw = W(d);
        for (uint32_t k = 0; k < dw[CD_NSTATICS]; ++k) {
            uint32_t at = dw[CD_FIRST_STATIC] + k * CD_STATIC_WORDS;
            if (strcmp(text(d, dw[at + CD_ITEM_NAME]), name) != 0) continue;
            if (!visible(dw[at + 1], inside, level == 0)) continue;
            sdef = d;
            sitem = at;
            slevel = -level;
            break;
        }
    }
    if (var < 0 && !sdef) return 1;
    // Cannot happen with a sound record, as vc_member_declaration refuses two members of one name
    // in a class.
    if (var >= 0 && sdef && var_level == slevel) vc_fail("classvarlookup sysfail 1");
    memset(out, 0, sizeof *out);
    out->t = (int32_t)w[CD_STAMP];
    out->s = (int32_t)w[CD_NVARS] - 1;
    // For an instance variable the owner stays the class asked about, even when it is inherited;
    // `p` tells how far up it was declared.
    snprintf(out->owner, sizeof out->owner, "%s", text(def, w[CD_NAME]));
    // Levels are 0 or negative, so the greater one is nearer. With the variable at -2 and the
    // static at -1, the static is taken.
    if (var >= 0 && (!sdef || var_level > slevel)) {
        uint32_t at = w[CD_FIRST_VAR] + (uint32_t)var * CD_VAR_WORDS;
        out->index = var;
        out->type = import_type(def, w[at + CD_ITEM_TYPE], 0);
        out->p = var_level;
        return 0;
    }
    // A static has no index among the instance's variables. It is described by the steps up in `p`
    // and its item position in `q`.
    out->cached = 1;
    out->index = -1;
    out->p = slevel;
    out->q = (int32_t)sitem;
    // The item belongs to the record of sdef, so its type must be imported from there and not from
    // def.
    out->type = import_type(sdef, W(sdef)[sitem + CD_ITEM_TYPE], 0);
    snprintf(out->owner, sizeof out->owner, "%s", text(sdef, W(sdef)[CD_NAME]));
    return 0;
}

// Virtual functions are sought first, and in this record alone, since it lists the inherited ones
// too. Other functions are sought class by class up the parents. Returns 0 when found and 1 when
// nothing visible has the name.
int lookup_function(value_object* def, const char* name, int inside, vc_class_member_info* out)
{
    const uint32_t* w = W(def);
    memset(out, 0, sizeof *out);
    out->function = 1;
    out->t = (int32_t)w[CD_STAMP];
    out->s = (int32_t)w[CD_NVARS] - 1;
    for (uint32_t k = w[CD_NVIRTUALS]; k-- > 0;) {
        uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
        if (strcmp(text(def, w[at + CD_FN_NAME]), name) != 0) continue;
        // Level 0 means this class defines the function itself, which is what private access
        // requires.
        if (!visible(w[at + 3], inside, w[at + CD_FN_LEVEL] == 0)) continue;
        out->is_virtual = 1;
        out->e = (int32_t)at;
        out->type = import_type(def, w[at + CD_FN_TYPE], 0);
        snprintf(out->owner, sizeof out->owner, "%s", text(def, w[CD_NAME]));
        return 0;
    }
    value_object* d = def;
    for (int level = 0; d && level < MAX_LEVELS; ++level, d = parent_of(d)) {
        const uint32_t* dw = W(d);
        for (uint32_t k = 0; k < dw[CD_NFUNCS]; ++k) {
            uint32_t at = dw[CD_FIRST_FUNC] + k * CD_FUNC_WORDS;
            if (strcmp(text(d, dw[at + CD_FN_NAME]), name) != 0) continue;
            if (!visible(dw[at + 3], inside, level == 0)) continue;
            out->is_static = (uint8_t)dw[at + 2];
            // `e` is a position in the record of the class found, `-level` steps up, and `owner`
            // names that class. compile_static_member_call builds the symbol name from this owner.
            out->p = -level;
            out->e = (int32_t)at;
            out->type = import_type(d, dw[at + CD_FN_TYPE], 0);
            snprintf(out->owner, sizeof out->owner, "%s", text(d, dw[CD_NAME]));
            return 0;
        }
    }
    return 1;
}

int facts(const char* name, vc_class_facts* out)
{
    value_object* def = vc_class_exists(name);
    if (!def) return 1;
    const uint32_t* w = W(def);
    out->stamp = (int32_t)w[CD_STAMP];
    out->word9 = (int32_t)w[CD_NVARS];
    // A class without a parent gives an empty name, which ends the walk in class_is_a.
    snprintf(out->parent, sizeof out->parent, "%s", w[CD_PARENT_NAME] ? text(def, w[CD_PARENT_NAME]) : "");
    return 0;
}

// The class of a global holding class instances, with its dimensions.
const char* global_class(const char* name, int* rows, int* cols)
{
    value_object* v = vm_find_global(name);
    // The value must have at least one element, because the class is read from the first. The
    // product is taken in 64 bits so that large dimensions cannot overflow.
    if (!v || vm_is_function(v) || v->eltype != VM_CLASS || (int64_t)v->rows * v->cols < 1) return nullptr;
    // The first instance stands for the whole matrix; the others are not looked at.
    value_object* inst = vm_slots(v)[0];
    value_object* def = inst ? vm_instance_own_classdef(inst) : nullptr;
    if (!def) return nullptr;
    *rows = v->rows;
    *cols = v->cols;
    return vm_classdef_name(def);
}

// Calls fn(name) for every member and virtual function of the class.
template <typename F>
void each_function(const value_object* def, F fn)
{
    const uint32_t* w = W(def);
    for (uint32_t k = 0; k < w[CD_NFUNCS]; ++k) fn(text(def, w[w[CD_FIRST_FUNC] + k * CD_FUNC_WORDS + CD_FN_NAME]));
    for (uint32_t k = 0; k < w[CD_NVIRTUALS]; ++k) {
        uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
        // Inherited virtual functions have a negative level and are passed over, because defining
        // them is the affair of the class they come from.
        if ((int32_t)w[at + CD_FN_LEVEL] == 0) fn(text(def, w[at + CD_FN_NAME]));
    }
}

}  // namespace

// Gives null for a missing name, for something that is not a class and for a record that fails
// validation, without telling which. vc_find_class makes the same tests but ends in an error.
value_object* vc_class_exists(const char* name)
{
    value_object* def = vc_find_definition(name);
    return def && vm_is_classdef(def) && vm_classdef_valid(W(def), N(def)) ? def : nullptr;
}

value_object* vc_find_class(const char* name)
{
    value_object* def = vc_find_definition(name);
    if (!def) vc_failf("class %s undefined", name);
    if (!vm_is_classdef(def) || !vm_classdef_valid(W(def), N(def))) vc_failf("function %s() is not a class", name);
    return def;
}

void vc_compile_class()
{
    vc_next_token();
    vc_expect_token(VCT_NAME);
    vc_new_unit_name_check(vc_lexer.s.text);
    snprintf(unit().name, sizeof unit().name, "%.*s", (int)sizeof unit().name - 1, vc_lexer.s.text);
    unit().result_type = vc_type_find_or_add(&vc_work->types, VC_EL_CLASSDEF, VO_SCALAR, 1);
    vc_next_token();
    vc_skip_newlines();
    value_object* parent = nullptr;
    char pname[VC_UNIT_NAME_BYTES] = "";
    if (vc_lexer.s.tok == VCT_NAME) {
        // `extends` is an ordinary name to the lexer, so any other name in this place has to be
        // refused by hand.
        if (strcmp(vc_lexer.s.text, "extends") != 0) vc_failf("%s found where nothing or extends expected", vc_lexer.s.text);
        vc_next_token();
        vc_skip_newlines();
        vc_expect_token(VCT_NAME);
        snprintf(pname, sizeof pname, "%.*s", (int)sizeof pname - 1, vc_lexer.s.text);
        // The parent must already be compiled: its variables and virtual functions are copied into
        // the new record.
        parent = vc_find_class(pname);
        vc_next_token();
        vc_skip_newlines();
    }
    vc_expect_token('{');
    vc_next_token();
    // Members written before the first label are public.
    int access = CD_ACCESS_PUBLIC;
    for (;;) {
        vc_skip_newlines();
        if (vc_lexer.s.tok == '}') break;
        if (vc_lexer.s.tok == VCT_KW_PRAGMA) {
            // the statement compiler marks the symbol; nothing of it is kept
            // in the record, which is emitted after the body
            int pc = unit().pc;
            vc_compile_statement();
            // The record must begin at the first word, because its header words are addressed by
            // absolute position.
            unit().pc = pc;
            continue;
        }
        access = vc_access_label(access);
        // A label may be the last thing in the body, so the closing brace is tested for again
        // after it.
        if (vc_lexer.s.tok == '}') break;
        vc_member_declaration(access);
    }
    vc_next_token();
    vc_expect_token(VCT_EOL);
    // A fresh list for each class. It is made only after the body has been read, since names are
    // first noted by vc_build_classdef.
    g_refs = (name_refs*)vc_temp_alloc((int)sizeof(name_refs));
    g_refs->count = 0;
    vc_build_classdef(parent, pname);
}

// Returns 0 when the member is found and 1 when no visible one has the name. An undefined class
// does not return at all, as vc_find_class fails.
int vc_classdef_member(const char* cls, const char* name, int want_function, int inside, vc_class_member_info* out)
{
    value_object* def = vc_find_class(cls);
    return want_function ? lookup_function(def, name, inside, out) : lookup_variable(def, name, inside, out);
}

bool vc_class_functions_defined(const value_object* def)
{
    // A class that declares no functions counts as fully defined.
    bool all = true;
    const char* cls = vm_classdef_name(def);
    // Only functions the class itself must define are visited; inherited virtual ones do not count
    // against it.
    each_function(def, [&](const char* f) {
        if (!vm_find_function(g_vc_hooks.program_context(), cls, f)) all = false;
    });
    return all;
}

void vc_class_report_undefined(const value_object* def)
{
    char cls[VC_UNIT_NAME_BYTES];
    snprintf(cls, sizeof cls, "%s", vm_classdef_name(def));
    each_function(def, [&](const char* f) {
        // Makes the same test as vc_class_functions_defined, but prints a line for each missing
        // function.
        if (vm_find_function(g_vc_hooks.program_context(), cls, f)) return;
        char line[120];
        snprintf(line, sizeof line, "%s::%s() declared but not defined\n", cls, f);
        out_print_error(line);
    });
}

// Has to run before class expressions are compiled. The calls in vc_call.cpp test class_member for
// null, but class_is_a uses class_facts directly.
void vc_class_wire_hooks()
{
    g_vc_hooks.compile_struct = vc_compile_struct;
    g_vc_hooks.compile_class = vc_compile_class;
    g_vc_hooks.struct_member = vc_structdef_member;
    g_vc_hooks.class_member = vc_classdef_member;
    g_vc_hooks.class_facts = facts;
    g_vc_hooks.global_class = global_class;
    vm_class_wire();
}
