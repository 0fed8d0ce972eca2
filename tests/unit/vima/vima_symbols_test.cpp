// Tests of the Vima compiler's type table and symbol table: records found or
// added, equality, names, the assignment check, symbol classes, usage flags
// and the limits with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/support/vima_compiler_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// The helpers read vc_work at each call, so they also hold after a test closes and reopens the
// work area. Tests run compiler calls inside guarded(), which gives 0 on success and 1 when a
// compile error ended the block; take() then returns the messages printed, joined by "|".
class VimaSymbolsTest : public VimaCompilerFixture {
protected:
    vc_type_table* types() { return &vc_work->types; }
    // Returns a reference into the table, so a test can set a symbol's flag by hand.
    vc_symbol& sym(int i) { return vc_work->symbols.sym[i]; }
    // The final 0 asks for a value type; 1 there would ask for a function's result type.
    int type(int el, int org = VO_MATRIX) { return vc_type_find_or_add(types(), el, org, 0); }
};

// A stand-in for the class definitions the compiler asks about: derived extends base.
int classes_known(const char* name, vc_class_facts* out)
{
    // Return 0 means the class is known and its facts are filled in. The 77 comes back later as an
    // operand of the emitted cmember3 instruction.
    if (strcmp(name, "base") == 0) {
        *out = vc_class_facts{77, 12, ""};
        return 0;
    }
    if (strcmp(name, "derived") == 0) {
        *out = vc_class_facts{78, 15, "base"};
        return 0;
    }
    return 1;
}

TEST_F(VimaSymbolsTest, TypeRecordsAreFoundOrAdded)
{
    int rc = guarded([&] {
        int rs = type(VT_REAL, VO_SCALAR);
        EXPECT_EQ(type(VT_REAL, VO_SCALAR), rs);
        // The function flag is part of what is looked up, so the same element and shape with flag
        // 1 get a record of their own.
        EXPECT_NE(vc_type_find_or_add(types(), VT_REAL, VO_SCALAR, 1), rs);
        // each pointer request appends, to a transmorphic matrix value
        int p1 = type(VT_POINTER, VO_SCALAR);
        int p2 = type(VT_POINTER, VO_SCALAR);
        // Two indexes can differ while the types are equal, so types must be compared with
        // vc_type_equal and not by index.
        EXPECT_NE(p1, p2);
        EXPECT_TRUE(vc_type_equal(p1, p2));
        const vc_type_record& pr = types()->rec[p1];
        EXPECT_EQ(pr.pointee, type(VT_TRANSMORPHIC));
        // -1 marks a record that carries no name.
        EXPECT_EQ(pr.sname, -1);
        // pointers to different types differ
        int pr_real = vc_type_pointer_to(types(), VO_SCALAR, 0, rs);
        // With an explicit pointee the record is found again, unlike the plain pointer requests
        // above.
        EXPECT_EQ(vc_type_pointer_to(types(), VO_SCALAR, 0, rs), pr_real);
        EXPECT_FALSE(vc_type_equal(pr_real, p1));
        EXPECT_EQ(vc_type_pointer_default(VO_SCALAR), vc_type_pointer_default(VO_SCALAR));
        // structs by name, classes equal whatever their names
        int sa = vc_type_struct(types(), "sa", VO_SCALAR, 0);
        int sb = vc_type_struct(types(), "sb", VO_SCALAR, 0);
        EXPECT_EQ(vc_type_struct(types(), "sa", VO_SCALAR, 0), sa);
        EXPECT_FALSE(vc_type_equal(sa, sb));
        int ca = vc_type_class(types(), "ca", VO_SCALAR, 0);
        int cb = vc_type_class(types(), "cb", VO_SCALAR, 0);
        EXPECT_NE(ca, cb);
        // Equality alone cannot settle a class assignment: derived = base is refused further down
        // although two class types of one shape compare equal here.
        EXPECT_TRUE(vc_type_equal(ca, cb));
        EXPECT_FALSE(vc_type_equal(ca, vc_type_class(types(), "ca", VO_MATRIX, 0)));
        // the name area keeps one copy of a name
        int used = types()->name_used;
        // Recording a known name returns the position already held in sname and leaves name_used
        // where it was.
        EXPECT_EQ(vc_type_record_name(types(), "sa"), types()->rec[sa].sname);
        EXPECT_EQ(types()->name_used, used);
        // a copy turns a value type into a function's result type
        int f = vc_type_copy(types(), rs);
        // The copy has its own record, so marking it as a function leaves rs a value type.
        types()->rec[f].function = 1;
        EXPECT_FALSE(vc_type_equal(f, rs));
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaSymbolsTest, TypeNames)
{
    char buf[32];
    const char* el[] = {"transmorphic", "real", "string", "complex", "numeric", "pointer", "struct", "class"};
    // The array is in code order: the index i is itself the element type code.
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(vc_type_eltype_name(i, buf, sizeof buf), el[i]);
    EXPECT_STREQ(vc_type_eltype_name(254, buf, sizeof buf), "classdef");
    EXPECT_STREQ(vc_type_eltype_name(255, buf, sizeof buf), "structdef");
    // An unknown element code is written into the caller's buffer as part of the name, while an
    // unknown shape below gives a fixed word and needs no buffer.
    EXPECT_STREQ(vc_type_eltype_name(9, buf, sizeof buf), "BROKEN9");
    const char* org[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(vc_type_orgtype_name(i), org[i]);
    EXPECT_STREQ(vc_type_orgtype_name(6), "BROKEN");
}

TEST_F(VimaSymbolsTest, TypeTableLimits)
{
    int rc = guarded([&] {
        // The pointee i - 1 runs from -1 to 498, which makes every request different; equal ones
        // would be found again and the table would not fill.
        for (int i = 0; i < VC_MAX_TYPES; ++i) vc_type_pointer_to(types(), VO_MATRIX, 0, i - 1);
        EXPECT_EQ(types()->count, 500);
        // No plain real record exists yet, so this needs a 501st entry and raises the error.
        type(VT_REAL);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "no room to add more types");

    // Empties the full table; otherwise the struct requests would fail for want of records before
    // the name area ran out.
    vc_type_table_reset(types());
    rc = guarded([&] {
        // names of 99 characters take 100 bytes: 39 stay below 4000, the 40th does not
        std::string name(99, 'n');
        for (int i = 0; i < 39; ++i) {
            // The first two characters keep the names distinct, since a repeated name takes no
            // space: i = 0 gives "Aa", 25 "Za", 26 "Ab" and 38 "Mb".
            name[0] = (char)('A' + i % 26);
            name[1] = (char)('a' + i / 26);
            vc_type_struct(types(), name.c_str(), VO_SCALAR, 0);
        }
        EXPECT_EQ(types()->name_used, 3900);
        // The loop only used 'a' and 'b' here, so "Mz" is a new name and needs another 100 bytes.
        name[1] = 'z';
        vc_type_struct(types(), name.c_str(), VO_SCALAR, 0);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "no room to record more structure names");
}

TEST_F(VimaSymbolsTest, AssignmentCompatibility)
{
    auto saved_hook = g_vc_hooks.class_facts;
    g_vc_hooks.class_facts = classes_known;
    struct Case {
        int target, value;
        bool ok;
    } cases[] = {
        {VT_REAL, VT_TRANSMORPHIC, true},   {VT_STRING, VT_TRANSMORPHIC, true},
        {VT_TRANSMORPHIC, VT_STRING, true}, {VT_STRING, VT_STRING, true},
        {VT_POINTER, VT_POINTER, true},     {VT_TRANSMORPHIC, VT_POINTER, true},
        {VT_COMPLEX, VT_REAL, true},        {VT_REAL, VT_COMPLEX, false},
        {VT_NUMERIC, VT_COMPLEX, true},     {VT_REAL, VT_NUMERIC, true},
        {VT_REAL, VT_STRING, false},        {VT_STRING, VT_REAL, false},
        {VT_POINTER, VT_REAL, false},       {VT_REAL, VT_POINTER, false},
    };
    for (const Case& c : cases) {
        // Each case has its own guarded block because a refused assignment leaves it at once,
        // before the comparison is made.
        int rc = guarded([&] {
            int t = type(c.target, VO_SCALAR);
            // An accepted check returns the target's type. The value is a matrix and the target a
            // scalar, so a difference in shape does not refuse the assignment.
            EXPECT_EQ(vc_check_assign(t, type(c.value)), t);
        });
        EXPECT_EQ(rc, c.ok ? 0 : 1) << c.target << " = " << c.value;
    }
    char buf[32], buf2[32];
    // Each name gets its own buffer, so that neither can overwrite the other before the text is
    // joined.
    std::string want = std::string("type mismatch: ") + vc_type_eltype_name(VT_REAL, buf, 32) + " = " +
                       vc_type_eltype_name(VT_COMPLEX, buf2, 32) + " not allowed";
    // Drops the messages of the refused cases above, leaving only the next one to compare.
    take();
    guarded([&] { vc_check_assign(type(VT_REAL), type(VT_COMPLEX)); });
    EXPECT_EQ(take(), want);

    // structs by name; a class accepts its own and derived instances and
    // then checks the instance with cmember3 (a fresh unit: a failed one
    // has lost its code buffer)
    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);
    int rc = guarded([&] {
        int s1 = vc_type_struct(types(), "s1", VO_SCALAR, 0);
        // The shapes differ but the structure name is the same, which is enough.
        EXPECT_EQ(vc_check_assign(s1, vc_type_struct(types(), "s1", VO_MATRIX, 0)), s1);
        int base = vc_type_class(types(), "base", VO_SCALAR, 0);
        int pc = vc_work->unit.pc;
        EXPECT_EQ(vc_check_assign(base, vc_type_class(types(), "derived", VO_SCALAR, 0)), base);
        // ASSERT leaves the block if the check did not emit exactly three words, so the lines
        // below do not read words that were never written.
        ASSERT_EQ(vc_work->unit.pc, pc + 3);
        EXPECT_EQ(vc_work->unit.code[pc], (uint32_t)OP_CMEMBER3);
        EXPECT_EQ(vc_work->unit.code[pc + 1], 11u);
        // 77 is the number classes_known gives for base: the instance is checked against the
        // target's class, not against derived, which is 78.
        EXPECT_EQ(vc_work->unit.code[pc + 2], 77u);
    });
    EXPECT_EQ(rc, 0);
    // The reverse direction fails: a base instance is not accepted where derived is expected.
    rc = guarded([&] {
        vc_check_assign(vc_type_class(types(), "derived", VO_SCALAR, 0),
                        vc_type_class(types(), "base", VO_SCALAR, 0));
    });
    EXPECT_EQ(rc, 1);
    rc = guarded([&] {
        vc_check_assign(vc_type_struct(types(), "s1", VO_SCALAR, 0), vc_type_struct(types(), "s2", VO_SCALAR, 0));
    });
    EXPECT_EQ(rc, 1);
    // The class message names no classes, whereas the struct message gives both structure names.
    EXPECT_EQ(take(), "type mismatch: class = class not allowed|type mismatch: struct s1 = struct s2 not allowed");
    g_vc_hooks.class_facts = saved_hook;
}

TEST_F(VimaSymbolsTest, SymbolsByClassAndTheirUsage)
{
    int rc = guarded([&] {
        int a = vc_add_symbol("a", VC_CLASS_VARIABLE, VC_STORE_ARGUMENT);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(sym(a).storage, VC_STORE_ARGUMENT);
        // A new symbol starts as a transmorphic matrix.
        EXPECT_EQ(sym(a).type, type(VT_TRANSMORPHIC));
        // f() and f are two symbols
        int ff = vc_use_symbol("f", VC_ACCESS_READ, VC_CLASS_FUNCTION);
        int fv = vc_use_symbol("f", VC_ACCESS_SET, VC_CLASS_VARIABLE);
        EXPECT_NE(ff, fv);
        EXPECT_EQ(sym(ff).sclass, VC_CLASS_FUNCTION);
        // Using an unknown variable adds it, with external storage.
        EXPECT_EQ(sym(fv).storage, VC_STORE_EXTERNAL);
        // classes 1 and 3 find each other; a class-1 record becomes class 3
        // unless it was the target of a plain assignment
        int e = vc_add_symbol("e", VC_CLASS_EITHER, VC_STORE_EXTERNAL);
        EXPECT_EQ(vc_find_symbol("e", VC_CLASS_VARIABLE), e);
        int v = vc_add_symbol("v", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        EXPECT_EQ(vc_find_symbol("v", VC_CLASS_EITHER), v);
        EXPECT_EQ(sym(v).sclass, VC_CLASS_EITHER);
        int w = vc_add_symbol("w", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        // Stands for a plain assignment, without compiling one.
        sym(w).assigned = 1;
        EXPECT_EQ(vc_find_symbol("w", VC_CLASS_EITHER), w);
        EXPECT_EQ(sym(w).sclass, VC_CLASS_VARIABLE);
        // vc_lookup_symbol does not match w across classes 1 and 3, though vc_find_symbol just
        // did.
        EXPECT_EQ(vc_lookup_symbol("w", VC_CLASS_EITHER), -1);
        EXPECT_EQ(vc_find_symbol("w", VC_CLASS_FUNCTION), -1);
        // read before set, and set before read
        int r = vc_use_symbol("r", VC_ACCESS_READ, VC_CLASS_VARIABLE);
        vc_use_symbol("r", VC_ACCESS_SET, VC_CLASS_VARIABLE);
        // used_before_set records the order of the first uses: the later set does not clear it,
        // and in the case below a read after a set does not raise it.
        EXPECT_TRUE(sym(r).used_before_set && sym(r).used && sym(r).set);
        int s = vc_use_symbol("s", VC_ACCESS_SET, VC_CLASS_VARIABLE);
        vc_use_symbol("s", VC_ACCESS_READ, VC_CLASS_VARIABLE);
        EXPECT_TRUE(!sym(s).used_before_set && sym(s).used && sym(s).set);
        // This must come last, because the duplicate raises the error that ends the block.
        vc_add_symbol("a", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "symbol a multiply defined");
}

TEST_F(VimaSymbolsTest, BodySymbolsTakeTheClassOfAGlobalInstance)
{
    auto saved_hook = g_vc_hooks.global_class;
    g_vc_hooks.global_class = [](const char* name, int* rows, int* cols) -> const char* {
        // Null says that the global is no class instance; the symbol then stays transmorphic.
        if (strcmp(name, "obj") != 0) return nullptr;
        *rows = 1;
        *cols = 3;
        return "shape";
    };
    vc_work->unit.body_unit = 1;
    int rc = guarded([&] {
        int o = vc_use_symbol("obj", VC_ACCESS_READ, VC_CLASS_VARIABLE);
        EXPECT_EQ(sym(o).storage, VC_STORE_EXTERNAL);
        // The shape comes from the reported size: 1 row by 3 columns gives a rowvector.
        EXPECT_EQ(sym(o).type, vc_type_class(types(), "shape", VO_ROWVECTOR, 0));
        int n = vc_use_symbol("other", VC_ACCESS_READ, VC_CLASS_VARIABLE);
        EXPECT_EQ(sym(n).type, type(VT_TRANSMORPHIC));
        // an assignment does not look at the global
        vc_work->symbols.count = 0;
        // The symbol count was put back to 0 so that obj is added anew; otherwise the record made
        // by the read, which already has its class, would be found.
        int a = vc_use_symbol("obj", VC_ACCESS_SET, VC_CLASS_VARIABLE);
        EXPECT_EQ(sym(a).type, type(VT_TRANSMORPHIC));
    });
    g_vc_hooks.global_class = saved_hook;
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaSymbolsTest, FourHundredSymbols)
{
    int rc = guarded([&] {
        // The names x0 to x399 are distinct, as a repeated one would fail as multiply defined
        // before the table was full.
        for (int i = 0; i < VC_MAX_SYMBOLS; ++i)
            vc_add_symbol(("x" + std::to_string(i)).c_str(), VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        EXPECT_EQ(vc_work->symbols.count, 400);
        vc_add_symbol("one_more", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "no room to add more symbols");
}

}  // namespace
