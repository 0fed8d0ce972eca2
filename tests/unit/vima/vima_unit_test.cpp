// Tests of the Vima compiler's units: the compile driver, function headers
// with their argument lists and prologue, statements and control flow, type
// specifications and local declarations, and the function object a unit
// becomes. Code is shown as instruction listings with the optimiser off;
// control flow is also run by the virtual machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/version.h"
#include "tests/unit/support/vima_compiler_fixture.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"
#include "vima/compiler/vc_hooks.h"

namespace {

class VimaUnitTest : public VimaCompilerFixture {
protected:
    void SetUp() override
    {
        VimaCompilerFixture::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        ASSERT_EQ(vm_stack_init(), 0);
        g_vima = vima_state{1, VIMA_PHASE_IDLE, 5};
        saved_version_ = kern_version;
        kern_version = 1210;
        g_set.vimaoptimize = 0;
        g_set.vimalnum = 0;
        g_set.vimastrict = 0;
    }
    void TearDown() override
    {
        kern_version = saved_version_;
        vm_stack_free();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
        VimaCompilerFixture::TearDown();
    }

    // Compiles one unit from its lines through the compile entry.
    static int compile(const std::vector<std::string>& lines, int continuation = 1, int block = 0)
    {
        source(lines, continuation, block);
        return vc_compile();
    }

    static value_object* object(const char* name, const char* qualifier = "")
    {
        return vm_find_function("", name, qualifier);
    }

    // The instructions of a function object, one per "|"-separated item:
    // the mnemonic, the operand words, and packed names as 'name'; the
    // literal pools that follow the code are left out.
    static std::string listing(const char* name, const char* qualifier = "")
    {
        value_object* f = object(name, qualifier);
        if (!f) return "<none>";
        const uint32_t* w = vm_func_words(f);
        int n = vm_func_nwords(f);
        std::string out = std::to_string(w[0]) + " " + std::to_string(w[1]);
        for (int at = VM_CODE_FIRST; at < n;) {
            uint32_t op = w[at];
            if (op == OP_PAD || op == OP_LIT_REALS) break;
            int len = vm_instr_length(w, n, at);
            if (len <= 0) return out + "|<bad word " + std::to_string(at) + ">";
            const vm_opcode_info* row = vm_opcode_row(op);
            out += "|";
            out += row->mnemonic;
            int text_at = -1;
            switch (row->layout) {
            case VL_TEXT: case VL_TEXT_OPND: text_at = at + 1; break;
            case VL_OPND_TEXT: text_at = at + 2; break;
            case VL_LINKED_TEXT: case VL_LINKED_TEXT_OPND: text_at = at + 4; break;
            default: break;
            }
            for (int k = at + 1; k < at + len; ++k) {
                if (k == text_at) {
                    char text[40];
                    int words = vm_packed_name(w, n, k, text, sizeof text);
                    out += std::string(" '") + text + "'";
                    k += words;
                } else {
                    out += " " + std::to_string((int32_t)w[k]);
                }
            }
            at += len;
        }
        return out;
    }

    // Runs a function of no arguments: its real scalar result, or the error code negated.
    static double run(const char* name)
    {
        value_object* f = object(name);
        if (!f) return -1e300;
        int rc = vm_execute(f);
        if (rc) return -rc;
        double x = vm_reals(vm_top())[0];
        vm_pop();
        return x;
    }

    int saved_version_ = 0;
};

TEST_F(VimaUnitTest, StatementUnitsDisplayUnlessAssignedAndDeclareTheirExternals)
{
    ASSERT_EQ(compile({"x"}), 0);
    EXPECT_EQ(listing("<istmt1>"),
              "1210 1210|loop 9|push_var 0|display|pop|ret_void|argc 0|find_ext 1 'x'|loop 4");
    value_object* f = object("<istmt1>");
    EXPECT_EQ(f->cols, VT_TRANSMORPHIC);
    EXPECT_EQ(f->eltype, VO_MATRIX);

    // assignments and casts to void show nothing
    for (const char* text : {"x = 1", "(void) sqrt(4)"}) {
        ASSERT_EQ(compile({text}), 0) << text;
        EXPECT_EQ(listing("<istmt1>").find("display"), std::string::npos) << listing("<istmt1>");
    }

    // the next statement of the same nesting level replaces the object
    ASSERT_EQ(compile({";"}), 0);
    EXPECT_EQ(listing("<istmt1>"), "1210 1210|loop 5|ret_void|argc 0|loop 4");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE);
}

TEST_F(VimaUnitTest, AnEmptyLineMakesNothing)
{
    ASSERT_EQ(compile({"x"}), 0);
    EXPECT_EQ(compile({"   "}), 1);
    EXPECT_EQ(object("<istmt1>"), nullptr);  // the statement's old object went at the start
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE);
}

TEST_F(VimaUnitTest, FunctionFrameHasOneReturnPathThroughTheResultChecks)
{
    ASSERT_EQ(compile({"real scalar f(real scalar x)", "{", "return(x)", "}"}), 0);
    // 2: to the prologue at 17; 4: over the return jump to the body at 8;
    // 6: where every return goes, on to the result checks at 13
    EXPECT_EQ(listing("f"),
              "1210 1210|loop 17|loop 8|loop 13|push_var 0|loop 6|push_void|chk_scalar|chk_real|ret|"
              "ret_void|argc 1|push_var 0|chk_value|chk_scalar|chk_real|pop|loop 4");
    value_object* f = object("f");
    EXPECT_EQ(f->cols, VT_REAL);
    EXPECT_EQ(f->eltype, VO_SCALAR);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaUnitTest, OptionalArgumentsGetTheirDefaultsInTheProlog)
{
    struct row {
        const char* header;
        const char* prologue;
    } rows[] = {
        {"real scalar f(a, | b)", "argc_range 1 2|opt_real 2 'b'|push_var 0|chk_value|pop|push_var 1|chk_value|pop"},
        {"real scalar f(a, | real scalar b)",
         "argc_range 1 2|opt_real_sc 2 'b'|push_var 0|chk_value|pop|push_var 1|chk_value|chk_scalar|chk_real|pop"},
        {"real scalar f(| a, string rowvector b)",
         "argc_range 0 2|opt_real 1 'a'|opt_string_rv 2 'b'|push_var 0|chk_value|pop|push_var 1|chk_value|"
         "chk_rowvector|chk_string|pop"},
        {"void f(pointer(real scalar) colvector a, g())",
         "argc 2|push_var 0|chk_value|chk_colvector|pop|push_var 1|chk_function|pop"},
    };
    for (const row& r : rows) {
        vm_clear_all_objects();
        ASSERT_EQ(compile({r.header, "{", "pragma unused a", "}"}), 0) << r.header;
        std::string l = listing("f");
        EXPECT_NE(l.find(r.prologue), std::string::npos) << r.header << "\n" << l;
        take();
    }
}

TEST_F(VimaUnitTest, CompileErrorsAndWhatTheyPrint)
{
    struct row {
        std::vector<std::string> lines;
        const char* printed;
    } rows[] = {
        {{"void sum() {}"}, "sum() is built-in"},
        {{"void (doppelganger) nosuch() {}"}, "nosuch() is not built-in"},
        {{"void (twin) sum() {}"}, "'twin' found where 'doppelganger' expected"},
        {{"void f(| g()) {}"}, "function arguments cannot be optional"},
        {{"void f(a b) {}"}, "'b' found where ')' expected"},
        {{"break"}, "misplaced break or continue"},
        {{"void f() {", "continue", "}"}, "misplaced break or continue"},
        {{"for (;;) 1"}, "nothing found where subexp expected"},
        {{"version 8"}, "version number invalid"},
        {{"version 13"}, "version number invalid"},
        {{"version 11 2"}, "'2' found where nothing expected"},
        {{"pragma used x"}, "invalid pragma"},
        {{"pragma unused x"}, "x not found"},
        {{"real f() {", "return x", "}"}, "'x' found where nothing expected"},
        {{"real f() {", "return(1)+1", "}"}, "'+' found where nothing expected"},
        {{"void f() {", "abcdefgh: ;", "}"}, "abcdefgh:  tag name too long"},
        {{"void f() {", "a: ;", "a: ;", "}"}, "a:  tag multiply defined"},
        {{"void f() {", "goto nowhere", "}"}, "nowhere undefined tag"},
        {{"void f() {", "x = 1", "real x", "}"}, "symbol x multiply defined"},
        {{"void f(x) {", "real x", "}"}, "symbol x multiply defined"},
        {{"void f() {", "external sum()", "}"}, "sum() is built-in"},
        {{"void f() {", "real scalar a b", "}"}, "'b' found where nothing expected"},
        {{"void f() {", "pointer(real scalar x) p", "}"}, "'x' found where 'function' expected"},
        {{"struct pt {", "x", "}"}, "type declaration required"},
        {{"class shape {", "real scalar a a", "}"}, "'a' found where nothing expected"},
        {{"void shape::area() {}"}, "class shape undefined"},
    };
    for (const row& r : rows) {
        vm_clear_all_objects();
        EXPECT_EQ(compile(r.lines), 1) << r.lines[0];
        EXPECT_EQ(take(), r.printed) << r.lines[0];
        EXPECT_EQ(object("f"), nullptr) << r.lines[0];
        EXPECT_EQ(temporaries(), 0) << r.lines[0];
        EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE) << r.lines[0];
    }
}

TEST_F(VimaUnitTest, BreakWhileReadingAUnitAbandonsIt)
{
    // Break arrives while the unit's second line is read
    g_vc_hooks.input_line = [](int, int) {
        gui_signal_break();
        strcpy(kern_line_buf, "}");
        return 0;
    };
    source({"void f() {"});
    EXPECT_EQ(vc_compile(), 1);
    EXPECT_EQ(take(), "--Break--");
    EXPECT_EQ(object("f"), nullptr);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE);
}

TEST_F(VimaUnitTest, RedefiningAFunctionFailsAndKeepsTheOldOne)
{
    ASSERT_EQ(compile({"real scalar f() {", "return(1)", "}"}), 0);
    EXPECT_EQ(compile({"real scalar f() {", "return(2)", "}"}), 1);
    EXPECT_EQ(take(), "f() already exists");
    EXPECT_EQ(run("f"), 1);

    // a built-in's name is taken only in the doppelganger form
    ASSERT_EQ(compile({"real scalar (doppelganger) sum(x) {", "return(x)", "}"}), 0);
    EXPECT_NE(object("sum"), nullptr);
}

TEST_F(VimaUnitTest, StructurePrefixedFunctionIsNotADefinition)
{
    // `struct pt` followed by more words is a result type, not a struct definition
    ASSERT_EQ(compile({"struct pt scalar f() {", "}"}), 0);
    EXPECT_EQ(object("f")->cols, VT_STRUCT);
    EXPECT_EQ(object("f")->eltype, VO_SCALAR);
}

// A class `shape` as its definition would describe it: a real scalar
// member function area(), a static void count(), a virtual void draw(),
// new(), and a member variable width.
int shape_facts(const char* name, vc_class_facts* out)
{
    if (strcmp(name, "shape") != 0) return 1;
    *out = vc_class_facts{7, 1, ""};
    return 0;
}

int shape_member(const char* cls, const char* name, int want_function, int, vc_class_member_info* out)
{
    if (strcmp(cls, "shape") != 0) return 1;
    *out = vc_class_member_info{};
    if (!want_function) {
        if (strcmp(name, "width") != 0) return 1;
        out->type = vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0);
        return 0;
    }
    out->function = 1;
    vc_type_table* t = &vc_work->types;
    if (strcmp(name, "area") == 0) {
        out->type = vc_type_find_or_add(t, VT_REAL, VO_SCALAR, 1);
    } else if (strcmp(name, "count") == 0 || strcmp(name, "draw") == 0 || strcmp(name, "new") == 0) {
        out->type = vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_VOID, 1);
        out->is_static = strcmp(name, "count") == 0;
        out->is_virtual = strcmp(name, "draw") == 0;
    } else {
        return 1;
    }
    return 0;
}

TEST_F(VimaUnitTest, MemberFunctionsOfAClass)
{
    auto saved_facts = g_vc_hooks.class_facts;
    auto saved_member = g_vc_hooks.class_member;
    g_vc_hooks.class_facts = shape_facts;
    g_vc_hooks.class_member = shape_member;

    // an instance method receives `this` as argument 0 and reads it as a name
    ASSERT_EQ(compile({"real scalar shape::area(real scalar k) {", "pragma unused this", "return(k)", "}"}), 0)
        << take();
    EXPECT_NE(listing("shape", "area").find("argc 2|push_var 0|chk_value|chk_scalar|pop|push_var 1|"),
              std::string::npos)
        << listing("shape", "area");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(compile({"real scalar shape::area() {", "return(1)", "}"}), 0);
    EXPECT_EQ(take(), "note: this function could be static");

    // static members have no instance; virtual ones, new and destroy need no note
    ASSERT_EQ(compile({"void shape::count() {", "}"}), 0);
    EXPECT_NE(listing("shape", "count").find("|ret_void|argc 0|loop 4"), std::string::npos);
    ASSERT_EQ(compile({"void shape::draw() {", "}"}), 0);
    ASSERT_EQ(compile({"void shape::new() {", "}"}), 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(vc_lexer.this_is_name, 0);

    struct row {
        const char* header;
        const char* body;
        const char* printed;
    } rows[] = {
        {"string scalar shape::area() {", "", "shape::area() previously declared as real scalar"},
        {"real scalar shape::count() {", "", "shape::count() previously declared as void"},
        {"void shape::resize() {", "", "function resize not found in class shape"},
        {"void circle::area() {", "", "class circle undefined"},
        // the notes come before the declarations are made
        {"void shape::count() {", "real scalar width",
         "note: variable width unused|shape::count(): static function may not access nonstatic member"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(compile({r.header, r.body, "}"}), 1) << r.header;
        EXPECT_EQ(take(), r.printed) << r.header;
    }
    g_vc_hooks.class_facts = saved_facts;
    g_vc_hooks.class_member = saved_member;
}

TEST_F(VimaUnitTest, VimastrictNamesEveryUndeclaredVariableThenFails)
{
    g_set.vimastrict = 1;
    EXPECT_EQ(compile({"void f() {", "a = 1", "b = a", "}"}), 1);
    EXPECT_EQ(take(), "variable a undeclared|variable b undeclared");
    EXPECT_EQ(object("f"), nullptr);

    g_set.vimastrict = 0;
    ASSERT_EQ(compile({"void f() {", "real scalar a", "a = 1", "b = a", "}"}), 0);
    EXPECT_EQ(take(), "note: variable b set but not used");
    // undeclared b became a local, not an external
    EXPECT_NE(listing("f").find("decl_real 'b'"), std::string::npos);
}

TEST_F(VimaUnitTest, NotesOnUnusedAndUnsetVariables)
{
    ASSERT_EQ(compile({"real scalar f(a, b, c()) {", "real scalar x, y, z, w", "x = 1", "z = y",
                       "return(a)", "}"}),
              0);
    EXPECT_EQ(take(),
              "note: variable y may be used before set|note: argument b unused|note: function c() unused|"
              "note: variable x set but not used|note: variable z set but not used|note: variable w unused");

    // notes are text: a quiet output level drops them, errors still show
    vm_clear_all_objects();
    out_threshold = OUT_LEVEL_QUIET;
    ASSERT_EQ(compile({"void f(a) {", "}"}), 0);
    EXPECT_EQ(compile({"void f(a) {", "}"}), 1);
    EXPECT_EQ(take(), "f() already exists");
    out_threshold = OUT_LEVEL_ALL;

    // pragma marks a read or an assignment without code
    vm_clear_all_objects();
    ASSERT_EQ(compile({"real scalar f(a, b) {", "real scalar y", "pragma unused b", "pragma unset y",
                       "return(a+y)", "}"}),
              0);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaUnitTest, LocalDeclarationsAndTheirOpcodes)
{
    ASSERT_EQ(compile({"void f() {", "real scalar a, b,", "c", "string vector s; complex colvector z",
                       "pointer(real scalar function) scalar p", "numeric matrix m", "void v",
                       "external real rowvector X", "external g()", "}"}),
              0);
    std::string l = listing("f");
    EXPECT_NE(l.find("argc 0|decl_real_sc 'a'|decl_real_sc 'b'|decl_real_sc 'c'|decl_string_rv 's'|"
                     "decl_complex_cv 'z'|decl_pointer_sc 'p'|decl_real 'm'|decl_real 'v'|"
                     "find_var 259 'X'|chk_rowvector|chk_real|find_fn 0 0 0 'g'|loop 4"),
              std::string::npos)
        << l;
    EXPECT_EQ(take(),
              "note: variable a unused|note: variable b unused|note: variable c unused|"
              "note: variable s unused|note: variable z unused|note: variable p unused|"
              "note: variable m unused|note: variable v unused|note: variable X unused|"
              "note: function g() unused");

    // a variable only read so far becomes the external it is then declared as
    vm_clear_all_objects();
    ASSERT_EQ(compile({"void f() {", "x", "external real x", "}"}), 0);
    EXPECT_EQ(listing("f"), "1210 1210|loop 16|loop 8|loop 13|push_var 0|display|pop|push_void|chk_void|ret|"
                            "ret_void|argc 0|find_var 257 'x'|chk_real|loop 4");
    EXPECT_EQ(take(), "");
}

TEST_F(VimaUnitTest, TypeSpecifications)
{
    struct row {
        const char* text;
        int eltype, orgtype;
        int pointee_el, pointee_org, pointee_fn;  // -1: not a pointer
    } rows[] = {
        {"real", VT_REAL, VO_MATRIX, -1, -1, -1},
        {"scalar", VT_TRANSMORPHIC, VO_SCALAR, -1, -1, -1},
        {"pointer", VT_POINTER, VO_MATRIX, VT_TRANSMORPHIC, VO_MATRIX, 0},
        {"pointer() vector", VT_POINTER, VO_VECTOR, VT_TRANSMORPHIC, VO_MATRIX, 0},
        {"pointer(function) scalar", VT_POINTER, VO_SCALAR, VT_TRANSMORPHIC, VO_MATRIX, 1},
        {"pointer(real scalar function) scalar", VT_POINTER, VO_SCALAR, VT_REAL, VO_SCALAR, 1},
        {"pointer(string colvector) rowvector", VT_POINTER, VO_ROWVECTOR, VT_STRING, VO_COLVECTOR, 0},
    };
    for (const row& r : rows) {
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        source({std::string(r.text) + " x"});
        int index = -1;
        ASSERT_EQ(guarded([&] {
                      vc_next_token();
                      index = vc_parse_type();
                  }),
                  0)
            << r.text;
        EXPECT_EQ(vc_lexer.s.tok, VCT_NAME) << r.text;
        const vc_type_record& t = vc_work->types.rec[index];
        EXPECT_EQ(t.eltype, r.eltype) << r.text;
        EXPECT_EQ(t.orgtype, r.orgtype) << r.text;
        if (r.pointee_el < 0) continue;
        const vc_type_record& p = vc_work->types.rec[t.pointee];
        EXPECT_EQ(p.eltype, r.pointee_el) << r.text;
        EXPECT_EQ(p.orgtype, r.pointee_org) << r.text;
        EXPECT_EQ(p.function, r.pointee_fn) << r.text;
    }
    // struct types carry their structure's name
    source({"struct point vector"});
    int index = -1;
    ASSERT_EQ(guarded([&] {
                  vc_next_token();
                  index = vc_parse_type();
              }),
              0);
    EXPECT_STREQ(vc_type_sname(&vc_work->types, index), "point");
    EXPECT_EQ(vc_work->types.rec[index].orgtype, VO_VECTOR);

    EXPECT_STREQ(vc_eltype_name(255), "structdef");
    EXPECT_STREQ(vc_eltype_name(254), "classdef");
    EXPECT_STREQ(vc_eltype_name(5), "pointer");
    EXPECT_STREQ(vc_eltype_name(9), "unknown");
}

TEST_F(VimaUnitTest, StructScalarLocalsAreConstructedInTheProlog)
{
    ASSERT_EQ(compile({"void f() {", "struct point scalar p", "struct point vector v", "pragma unused p",
                       "pragma unused v", "}"}),
              0);
    // p (slot 0) is made by calling point() held in slot 2
    EXPECT_NE(listing("f").find("argc 0|decl_struct_sc 'p'|decl_struct_rv 'v'|find_fn 0 0 0 'point'|"
                                "call 2 0|store 0|pop|loop 4"),
              std::string::npos)
        << listing("f");
    // a struct scalar is made by the prologue, so reading it is no read before set
    EXPECT_EQ(take(), "note: variable v may be used before set");

    EXPECT_EQ(compile({"void g(| struct point scalar s) {}"}), 1);
    std::string printed = take();
    EXPECT_NE(printed.find("struct scalars may not be received as optional arguments."), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("class"), std::string::npos) << printed;
}

TEST_F(VimaUnitTest, IfElseCodeAndTheOneLineIf)
{
    ASSERT_EQ(compile({"if (0) 1", "else 2"}), 0);
    EXPECT_EQ(listing("<istmt1>"),
              "1210 1210|loop 17|push_zero|jump_false 12|push_one|display|pop|loop 16|push_real 24|display|"
              "pop|ret_void|argc 0|loop 4");

    // An if without else is complete where the unit cannot go on, and before
    // a block's `end`: looking for `else` must not ask for another line.
    EXPECT_EQ(compile({"if (1) 2"}, 0), 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(compile({"if (1) 2", "end"}, 1, 1), 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(vc_lexer.s.tok, VCT_KW_END);
    EXPECT_EQ(vc_lexer.end_line_read, 1);
    EXPECT_EQ(listing("<istmt1>"),
              "1210 1210|loop 12|push_one|jump_false 11|push_real 18|display|pop|ret_void|argc 0|loop 4");
}

TEST_F(VimaUnitTest, LoopsRunWithBreakAndContinue)
{
    struct row {
        std::vector<std::string> body;
        double result;
    } rows[] = {
        // continue in a for runs the step, then the condition
        {{"n = 0", "for (i = 1; i <= 5; i++) {", "if (i == 3) continue", "n = n + i", "}", "return(n)"}, 12},
        // continue in a while re-evaluates the condition
        {{"n = 0; i = 0", "while (i < 5) {", "i++", "if (i == 2) continue", "n = n + i", "}", "return(n)"}, 13},
        // continue in a do goes to the condition, which ends the loop here
        {{"n = 0; i = 0", "do {", "i++", "if (i >= 3) continue", "n = n + 10", "} while (i < 6)", "return(n + i)"},
         26},
        // break leaves only the innermost loop
        {{"n = 0", "for (i = 1; i <= 3; i++) {", "for (j = 1; j <= 3; j++) {", "if (j == 2) break",
          "n = n + 1", "}", "}", "return(n)"},
         3},
        // labels and goto, forward and backward
        {{"n = 0", "again: n = n + 1", "if (n < 4) goto again", "goto out", "n = 100", "out:", "return(n)"}, 4},
        {{"x = 5", "if (x < 3) return(1)", "else if (x < 6) return(2)", "else return(3)"}, 2},
    };
    for (const row& r : rows) {
        std::vector<std::string> lines = {"real scalar f() {"};
        lines.insert(lines.end(), r.body.begin(), r.body.end());
        lines.push_back("}");
        for (int optimize = 0; optimize <= 1; ++optimize) {
            vm_clear_all_objects();
            g_set.vimaoptimize = (uint8_t)optimize;
            ASSERT_EQ(compile(lines), 0) << r.body[1] << "\n" << take();
            EXPECT_EQ(run("f"), r.result) << r.body[1] << " optimised " << optimize << "\n" << listing("f");
            take();
        }
    }
}

TEST_F(VimaUnitTest, ForLoopCodeUsesThreeTags)
{
    ASSERT_EQ(compile({"void f() {", "real scalar i", "for (i = 0; i; i++) ;", "}"}), 0);
    // init; pop; P: cond; jump_false Lb; loop Lbody; Lc: step; pop; loop P; Lbody: body; loop Lc; Lb:
    std::string l = listing("f");
    EXPECT_NE(l.find("|loop 8|loop 28|push_zero|store 0|pop|push_var 0|jump_false 27|loop 25|"
                     "push_var 0|inc_var 0|pop|loop 12|loop 18|push_void|chk_void|ret|"),
              std::string::npos)
        << l;
}

TEST_F(VimaUnitTest, TooManyBranchPoints)
{
    // every while makes two tags: 250 loops fill the table, the 251st fails
    std::vector<std::string> lines = {"void f() {", "real scalar i", "i = 1"};
    for (int k = 0; k < 250; ++k) lines.push_back("while (i) i = 0");
    lines.push_back("}");
    ASSERT_EQ(compile(lines), 0) << take();
    vm_clear_all_objects();
    lines.insert(lines.end() - 1, "while (i) i = 0");
    EXPECT_EQ(compile(lines), 1);
    EXPECT_EQ(take(), "too many branch points");
}

TEST_F(VimaUnitTest, AUnitHoldsAtMost2000DistinctRealLiterals)
{
    std::vector<std::string> lines = {"void f() {", "real scalar x"};
    for (int k = 0; k < 2000; ++k) lines.push_back("x = " + std::to_string(k + 2) + ".5");
    lines.push_back("pragma unused x");
    lines.push_back("}");
    ASSERT_EQ(compile(lines), 0) << take();
    EXPECT_EQ(take(), "");
    vm_clear_all_objects();
    lines.insert(lines.end() - 2, "x = 0.25");
    EXPECT_EQ(compile(lines), 1);
    EXPECT_EQ(take(), "no room to add more double literals");
    EXPECT_EQ(object("f"), nullptr);
}

TEST_F(VimaUnitTest, VersionAndLineInstructions)
{
    ASSERT_EQ(compile({"version 11.2"}), 0);
    EXPECT_EQ(listing("<istmt1>"), "1210 1210|loop 7|version 1120|ret_void|argc 0|loop 4");

    // the version word is the version in force, never below 900
    kern_version = 800;
    ASSERT_EQ(compile({";"}), 0);
    EXPECT_EQ(listing("<istmt1>"), "1210 900|loop 5|ret_void|argc 0|loop 4");
    kern_version = 1210;

    // with vimalnum every statement, nested ones too, starts with its line
    g_set.vimalnum = 1;
    ASSERT_EQ(compile({"void f() {", "if (1) {", ";", "}", "}"}), 0);
    EXPECT_EQ(listing("f"),
              "1210 1210|loop 25|line 1|loop 10|loop 22|line 1|line 2|push_one|jump_false 21|line 2|"
              "line 3|push_void|chk_void|ret|ret_void|argc 0|loop 4");
}

}  // namespace
