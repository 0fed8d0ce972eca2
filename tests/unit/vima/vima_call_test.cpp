// Tests of calls in Vima: the run-time lookups of externals and functions on
// hand-assembled code (created externals, what a function sees, the cache
// of function references, class-qualified references), and the code and
// messages the compiler gives for calls, member access and casts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "tests/unit/support/vima_compiler_fixture.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/compiler/vc_call.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_run.h"
#include "vima/vm/vm_hooks.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// ---- run-time lookups ----

int g_autoloads = 0;                  // calls of the stand-in autoloader
// A second load overwrites this pointer without freeing the earlier function, so a test that needs
// the earlier one must keep its own copy.
value_object* g_library_fn = nullptr; // what it loads

// Stands for the library module: "libf" exists only in a library.
value_object* load_from_library(const char* cls, const char* name)
{
    // Counted before the name is looked at, so a refused request counts as a call too.
    ++g_autoloads;
    // A request with a class name, or for a function other than libf, gets null, and the lookup
    // then goes on to its not-found message.
    if (cls[0] || strcmp(name, "libf") != 0) return nullptr;
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    vm_code_op(&b, OP_PUSH_ONE);
    vm_code_op(&b, OP_RET);
    g_library_fn = vm_func_from_builder(&b, "libf", VT_TRANSMORPHIC, VO_MATRIX);
    return g_library_fn;
}

class VimaLookupTest : public VimaUnitFixture {
protected:
    void SetUp() override
    {
        VimaUnitFixture::SetUp();
        g_autoloads = 0;
        g_library_fn = nullptr;
        g_vm_hooks.autoload = load_from_library;
    }
    void TearDown() override
    {
        g_vm_hooks.autoload = nullptr;
        VimaUnitFixture::TearDown();
    }

    // Emits a lookup whose kind word comes ahead of the name. In these tests kind 1 creates a
    // missing external, kind 2 looks for a function and words its message with (), and kinds 0 and
    // 3 fail on a missing name.
    static void find_ext(vm_code_builder* b, uint32_t kind, const char* name)
    {
        vm_code_named(b, OP_FIND_EXT, &kind, 1, name, nullptr, 0);
    }
    // The cache words are emitted as zeros ahead of the name and are filled in place when the
    // instruction runs, so each emitted copy of the instruction has a cache of its own.
    static void find_fn(vm_code_builder* b, const char* name)
    {
        const uint32_t cache[VM_CACHE_WORDS] = {0, 0, 0};
        vm_code_named(b, OP_FIND_FN, cache, VM_CACHE_WORDS, name, nullptr, 0);
    }
    // Same layout as find_fn, with one more word after the name: the class stamp the calling code
    // was compiled against.
    static void find_cfn(vm_code_builder* b, const char* name, uint32_t stamp)
    {
        const uint32_t cache[VM_CACHE_WORDS] = {0, 0, 0};
        vm_code_named(b, OP_FIND_CFN, cache, VM_CACHE_WORDS, name, &stamp, 1);
    }
    // A statement of one instruction followed by `ret`; its return code,
    // the top of the stack kept in *top (null when the stack is empty).
    static int run_one(const VmBody& body, value_object** top = nullptr)
    {
        // The statement is built, run and freed within this call, so no cache in its code survives
        // from one run_one to the next.
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            body(b);
            vm_code_op(b, OP_RET);
        });
        int rc = call_with(s, {});
        // The pointer is read before the stack is popped but used by the caller afterwards. That
        // works for values something else holds, such as an external held by its name or a
        // function; a temporary must not be fetched this way.
        if (top) *top = vm_stack_count() > 0 ? vm_top() : nullptr;
        vm_pop_to(g_vm.stack_base);
        vm_free_function(s);
        return rc;
    }
    // A class definition C whose stamp word (word 4) holds stamp.
    static value_object* class_definition(const char* name, uint32_t stamp)
    {
        // Just enough of a record for the stamp comparison: nine words, of which the tests vary
        // word 4 alone. It is not a full definition with members.
        const uint32_t words[] = {1210, 1210, 155, 0, stamp, 0, 0, 0, 30};
        return vm_func_new(nullptr, "", name, words, 9, VM_DEF_CLASS, VO_SCALAR);
    }
};

TEST_F(VimaLookupTest, UndeclaredGlobalAtThePromptIsCreatedOnceAsEmptyReal)
{
    value_object* first = nullptr;
    value_object* second = nullptr;
    ASSERT_EQ(run_one([](vm_code_builder* b) { find_ext(b, 1, "g"); }, &first), 0);
    ASSERT_NE(first, nullptr);
    // An undeclared name gives no type or shape, so the value starts as a 0 x 0 real. Level -1
    // marks an external; the prompt-level value in the next test has level 0.
    EXPECT_EQ(first->eltype, VM_REAL);
    EXPECT_EQ(first->rows, 0);
    EXPECT_EQ(first->cols, 0);
    EXPECT_EQ(first->level, -1);
    EXPECT_EQ(vm_find_external("g"), first);
    // It outlives the statement, held by its name, and is found again.
    EXPECT_EQ(first->links, 1);
    // The second statement is new code, so finding the same object shows that the name was
    // registered and not merely left on the stack.
    ASSERT_EQ(run_one([](vm_code_builder* b) { find_ext(b, 1, "g"); }, &second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaLookupTest, FunctionDoesNotSeeAPromptLevelValueItDidNotDeclareExternal)
{
    // Builds the prompt-level value by hand: a 1 x 1 real holding 4, with one link. The 4 is
    // checked at the end to show that the function's external did not overwrite it.
    value_object* local = vm_new_named_value("z", 0, 8);
    local->rows = local->cols = 1;
    local->eltype = VM_REAL;
    local->links = 1;
    vm_reals(local)[0] = 4.0;

    // At the prompt the level-0 value is visible.
    value_object* seen = nullptr;
    ASSERT_EQ(run_one([](vm_code_builder* b) { find_ext(b, 0, "z"); }, &seen), 0);
    EXPECT_EQ(seen, local);

    // Inside a function only externals are: the lookup stops with 3499.
    value_object* reader = unit("reader", [](vm_code_builder* b) {
        find_ext(b, 0, "z");
        vm_code_op(b, OP_RET);
    });
    // The found function becomes the first value on the statement's stack, which is slot 0, and
    // OP_CALL 0, 0 calls that slot with no arguments. The error raised inside reader ends the
    // calling statement too, so 3499 arrives here as the statement's own return code.
    ASSERT_EQ(run_one([](vm_code_builder* b) {
                  find_ext(b, 2, "reader");
                  vm_code_op2(b, OP_CALL, 0, 0);
              }),
              3499);
    const std::string shown = take();
    EXPECT_NE(shown.find("z not found"), std::string::npos) << shown;
    // A kind-1 lookup in the function makes an external beside the local one.
    value_object* maker = unit("maker", [](vm_code_builder* b) {
        find_ext(b, 1, "z");
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(run_one([](vm_code_builder* b) {
                  find_ext(b, 2, "maker");
                  vm_code_op2(b, OP_CALL, 0, 0);
              }),
              0);
    // Two values named z now exist side by side: the one at level 0 and the external. The search
    // for externals must return the second, with the one link its name holds.
    value_object* ext = vm_find_external("z");
    ASSERT_NE(ext, nullptr);
    EXPECT_NE(ext, local);
    EXPECT_EQ(ext->links, 1);
    EXPECT_EQ(vm_reals(local)[0], 4.0);
    // run_one frees the statements it builds, but functions made with unit() stay loaded until
    // they are freed here.
    vm_free_function(reader);
    vm_free_function(maker);
}

TEST_F(VimaLookupTest, MissingNamesReportTheirOwnMessage)
{
    // The wording follows the kind: a function lookup adds () to the name, the other two do not.
    // The return code is 3499 for all three.
    const struct {
        uint32_t kind;
        const char* name;
        const char* text;
    } cases[] = {{0, "nosuch", "nosuch not found"},
                 {3, "both", "both not found"},
                 {2, "nofn", "nofn() not found"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run_one([&](vm_code_builder* b) { find_ext(b, c.kind, c.name); }), 3499) << c.name;
        const std::string shown = take();
        EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
        // A failed lookup must not leave an empty external behind, or the next lookup of that name
        // would succeed.
        EXPECT_EQ(vm_find_external(c.name), nullptr);
    }
    // The other instruction for functions ends in the same code and text, after the autoloader has
    // returned null for the name.
    EXPECT_EQ(run_one([](vm_code_builder* b) { find_fn(b, "nofn"); }), 3499);
    EXPECT_NE(take().find("nofn() not found"), std::string::npos);

    // With Break pending a missing name stops with 1 and prints nothing.
    gui_signal_break();
    // The name is missing here as well, so without the Break test this would be 3499 with a
    // message.
    EXPECT_EQ(run_one([](vm_code_builder* b) { find_ext(b, 0, "nosuch"); }), 1);
    EXPECT_EQ(take().find("not found"), std::string::npos);
    // The signal stays set until it is cleared, and would stop code that runs later.
    kern_clear_break();
}

TEST_F(VimaLookupTest, DeclaredExternalIsCreatedWithItsDeclaredShape)
{
    // The type word packs two bytes: 3 * 256 + 3 is 771, element 3 (string) with organisation 3
    // (row vector), which gives a 1 x 0 string. A dimension the organisation fixes starts at 1 and
    // a free one at 0, so a matrix is 0 x 0, a column vector 0 x 1 and a scalar 1 x 1.
    const struct {
        uint32_t type;     // element byte x 256 + organisation byte
        const char* name;
        int eltype, rows, cols;
    } cases[] = {
        {1 * 256 + 1, "rm", VM_REAL, 0, 0},      {1 * 256 + 5, "rs", VM_REAL, 1, 1},
        {2 * 256 + 5, "cs", VM_COMPLEX, 1, 1},   {3 * 256 + 3, "srv", VM_STRING, 1, 0},
        {3 * 256 + 5, "ss", VM_STRING, 1, 1},    {4 * 256 + 4, "pcv", VM_POINTER, 0, 1},
        {4 * 256 + 5, "ps", VM_POINTER, 1, 1},   {1 * 256 + 2, "rv", VM_REAL, 1, 0},
    };
    for (const auto& c : cases) {
        value_object* v = nullptr;
        ASSERT_EQ(run_one([&](vm_code_builder* b) { vm_code_named(b, OP_FIND_VAR, &c.type, 1, c.name, nullptr, 0); },
                          &v),
                  0)
            << c.name;
        // The value on the stack and the one registered under the name must be one object, not a
        // copy, or later assignments through the name would be lost.
        ASSERT_EQ(vm_find_external(c.name), v) << c.name;
        EXPECT_EQ(v->eltype, c.eltype) << c.name;
        EXPECT_EQ(v->rows, c.rows) << c.name;
        EXPECT_EQ(v->cols, c.cols) << c.name;
        EXPECT_EQ(v->level, -1) << c.name;
        EXPECT_EQ(v->links, 1) << c.name;
    }
    // A scalar has an element from the start, so that element needs a defined value: missing for a
    // real, missing in both parts for a complex, null for a pointer and zero length for a string.
    EXPECT_EQ(vm_reals(vm_find_external("rs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_reals(vm_find_external("cs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_imags(vm_find_external("cs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_slots(vm_find_external("ps"))[0], nullptr);
    EXPECT_EQ(vm_str_len(vm_strings(vm_find_external("ss"))[0]), 0);
    // An existing value is found whatever the declaration says.
    value_object* again = nullptr;
    // This word, 769, asks for a string matrix under a name that already holds a real scalar. The
    // lookup neither converts nor replaces the value, so its type remains real.
    const uint32_t other = 3 * 256 + 1;
    ASSERT_EQ(run_one([&](vm_code_builder* b) { vm_code_named(b, OP_FIND_VAR, &other, 1, "rs", nullptr, 0); },
                      &again),
              0);
    EXPECT_EQ(again, vm_find_external("rs"));
    EXPECT_EQ(again->eltype, VM_REAL);
}

TEST_F(VimaLookupTest, LibraryFunctionAddressIsLoadedOnceAndCachedForTheStatement)
{
    // A statement runs the same find_fn twice in a loop counted in slot 0.
    int at = 0;
    value_object* s = unit("<istmt1>", [&at](vm_code_builder* b) {
        vm_code_named(b, OP_DECL_REAL_SC, nullptr, 0, "", nullptr, 0);
        vm_code_op(b, OP_PUSH_ZERO);
        vm_code_op1(b, OP_STORE_POP, 0);
        // The position of the first find_fn, which is both the target of the loop and the place
        // where the test later reads the cache words.
        at = vm_code_here(b);
        find_fn(b, "libf");
        vm_code_op(b, OP_POP);
        vm_code_op1(b, OP_INC_VAR, 0);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_push_real(b, 2.0);
        vm_code_op(b, OP_LT);
        // The target is not known yet, so 0 is emitted and replaced below. Trace: after the first
        // pass slot 0 is 1, 1 < 2 holds and OP_LOOP goes back; after the second it is 2, 2 < 2
        // fails and the jump leaves the loop.
        int jump = vm_code_op1(b, OP_JUMP_IFNOT, 0);
        vm_code_op1(b, OP_LOOP, (uint32_t)at);
        // The operand sits one word after the opcode, hence jump + 1.
        vm_code_patch(b, jump + 1, (uint32_t)vm_code_here(b));
        // A second place in the code with its own empty cache. Its result is left on the stack for
        // the checks after the call.
        find_fn(b, "libf");
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(call_with(s, {}), 0) << take();
    ASSERT_NE(g_library_fn, nullptr);
    EXPECT_EQ(vm_top(), g_library_fn);
    // The lookup ran three times but loaded once: the first pass loads, the second pass reads the
    // cache, and the last find_fn finds the function now in memory.
    EXPECT_EQ(g_autoloads, 1);
    // Counted from the opcode, word 1 holds the serial the cache was filled under, and words 2 and
    // 3 hold the pointer. The pointer is copied out with memcpy because it spans two 32-bit words,
    // whose position need not be aligned for a pointer.
    const uint32_t* w = vm_func_words(s) + at;
    EXPECT_EQ(w[1], (uint32_t)g_vima.serial);
    value_object* cached = nullptr;
    memcpy(&cached, w + 2, sizeof cached);
    EXPECT_EQ(cached, g_library_fn);
    vm_pop_to(g_vm.stack_base);

    // Under the same serial the cache answers even when the name is gone ...
    value_object* old = g_library_fn;
    // Renaming keeps the function alive while taking its name away. A lookup by name would have to
    // call the autoloader again, so an unchanged count proves that the cache answered.
    vm_rename_function(old, "moved");
    ASSERT_EQ(call_with(s, {}), 0) << take();
    EXPECT_EQ(vm_top(), old);
    EXPECT_EQ(g_autoloads, 1);
    vm_pop_to(g_vm.stack_base);
    // ... and once the serial moves on the lookup is made again.
    g_vima.serial += 1;
    ASSERT_EQ(call_with(s, {}), 0) << take();
    EXPECT_EQ(g_autoloads, 2);
    // The old function still exists under its new name, so the newly loaded one cannot have been
    // given the same address and the comparison is meaningful.
    EXPECT_NE(vm_top(), old);
    EXPECT_EQ(vm_top(), g_library_fn);
    vm_pop_to(g_vm.stack_base);
    vm_free_function(s);
}

TEST_F(VimaLookupTest, ClassQualifiedFunctionChecksTheClassStamp)
{
    // The definition and its function are registered separately, which lets the test remove one
    // and keep the other.
    value_object* def = class_definition("C", 77);
    const uint32_t body[] = {1210, 1210, OP_PUSH_ONE, OP_RET};
    value_object* f = vm_func_new(nullptr, "f", "C", body, 4, VT_TRANSMORPHIC, VO_MATRIX);
    ASSERT_NE(f, nullptr);
    value_object* got = nullptr;
    ASSERT_EQ(run_one([](vm_code_builder* b) { find_cfn(b, "C::f", 77); }, &got), 0) << take();
    EXPECT_EQ(got, f);

    // The class was compiled again since the code was.
    EXPECT_EQ(run_one([](vm_code_builder* b) { find_cfn(b, "C::f", 76); }), 3021);
    EXPECT_NE(take().find("class compiled at different times"), std::string::npos);

    // In the first case the class is found with the right stamp and only its member is missing. In
    // the second the text has no :: to split at, which is reported as an internal error but with
    // the same return code.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"C::g", "C::g() not found"}, {"Cf", "syserr:  opfindf2 without colon"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run_one([&](vm_code_builder* b) { find_cfn(b, c.text, 77); }), 3499) << c.text;
        const std::string shown = take();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }

    // A member function whose class definition is gone.
    vm_free_function(def);
    EXPECT_EQ(run_one([](vm_code_builder* b) { find_cfn(b, "C::f", 77); }), 3499);
    const std::string shown = take();
    EXPECT_NE(shown.find("C() not found"), std::string::npos) << shown;
}

// ---- compiling calls, members and casts ----

using Words = std::vector<uint32_t>;

// Stands for the structure definitions: struct S { struct T scalar a;
// pointer scalar q; real scalar n } and struct T { real x; real scalar b }.
int struct_members(const char* sname, const char* name, vc_struct_member_info* out)
{
    const struct {
        const char* sname;
        const char* name;
        int index;
    } members[] = {{"S", "a", 0}, {"S", "q", 1}, {"S", "n", 2}, {"T", "x", 0}, {"T", "b", 1}};
    // Both names must match: x is a member of T and not of S. When no row fits, the result is 1,
    // which the compiler reports as a member not found.
    for (const auto& m : members) {
        if (strcmp(m.sname, sname) != 0 || strcmp(m.name, name) != 0) continue;
        out->index = m.index;
        // Type numbers belong to the type table of the current compilation, so they are made
        // afresh on each call; a number kept from an earlier compile would point into a table that
        // has been closed. Member a has struct type T, so that s.a.b can go on to a second level.
        out->type = strcmp(name, "a") == 0 ? vc_type_struct(&vc_work->types, "T", VO_SCALAR, 0)
                                           : vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0);
        return 0;
    }
    return 1;
}

// Compiles one expression at a time and compares the emitted words. The compiler version and the
// struct hook are globals that tests change freely, so both are saved before and restored after
// each test.
class VimaCallCompileTest : public VimaCompilerFixture {
protected:
    void SetUp() override
    {
        VimaCompilerFixture::SetUp();
        saved_version_ = kern_version;
        saved_struct_member_ = g_vc_hooks.struct_member;
    }
    void TearDown() override
    {
        kern_version = saved_version_;
        g_vc_hooks.struct_member = saved_struct_member_;
        VimaCompilerFixture::TearDown();
    }

    // A variable of a given type: element type and organisation, or a
    // struct/class of that name, or a pointer to a struct of that name.
    struct Decl {
        const char* name;
        int eltype;
        const char* sname = "";
    };

    // The defaults show how far a compile got: when an error leaves through the recovery point,
    // code stays empty and suppress stays -1.
    struct Compiled {
        int rc = -1;            // 0, or the recovery point's code
        Words code;             // the words emitted
        int suppress = -1;      // the suppress-display byte
        std::string printed;    // everything printed
    };

    // Symbols are added in the order of the list, so the first declaration has slot 0, the second
    // slot 1, and so on. The expected code in the tests relies on those slots.
    static void declare(const std::vector<Decl>& decls)
    {
        for (const Decl& d : decls) {
            int i = vc_add_symbol(d.name, VC_CLASS_VARIABLE, VC_STORE_LOCAL);
            vc_type_table* t = &vc_work->types;
            int type;
            if (d.eltype == VT_STRUCT) {
                type = vc_type_struct(t, d.sname, VO_SCALAR, 0);
            } else if (d.eltype == VT_CLASS) {
                type = vc_type_class(t, d.sname, VO_SCALAR, 0);
            } else if (d.eltype == VT_POINTER && d.sname[0]) {
                // A pointer to a struct needs two entries in the type table: the struct type is
                // made first and its number is then given to the pointer type.
                type = vc_type_pointer_to(t, VO_SCALAR, 0, vc_type_struct(t, d.sname, VO_SCALAR, 0));
            } else {
                type = vc_type_find_or_add(t, d.eltype, VO_SCALAR, 0);
            }
            vc_work->symbols.sym[i].type = type;
        }
    }

    Compiled compile(const std::string& line, const std::vector<Decl>& decls = {})
    {
        // The previous compile leaves its work area open, so that a test can still look at symbols
        // and types after compile returns. Closing it here starts the next expression with empty
        // tables and slot numbers from 0.
        vc_work_close();
        EXPECT_EQ(vc_work_open(), 0);
        source({line});
        Compiled c;
        // A compile error jumps to the recovery point and skips the rest of the lambda, and rc
        // then holds the code. The declarations come first, since a name not yet declared would
        // get a symbol when the expression uses it.
        c.rc = guarded([&] {
            declare(decls);
            // The expression compiler expects its first token to have been read already.
            vc_next_token();
            c.suppress = vc_compile_expression('\n');
            c.code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        // Taking the output also empties it, so the messages of one case cannot satisfy the next.
        c.printed = take();
        return c;
    }

    // The message of an expression that must fail to compile.
    std::string failure(const std::string& line, const std::vector<Decl>& decls = {})
    {
        // The check on rc does not end the test, so whatever was printed is returned and the
        // caller's search for the message still runs.
        Compiled c = compile(line, decls);
        EXPECT_NE(c.rc, 0) << line;
        return c.printed;
    }

    // The name must be in the table, since the record found is read without a null check.
    static int builtin_index(const char* name) { return vb_builtin_find(name)->index; }
    // Slots are looked up in the work area of the latest compile, so the answer must be used or
    // stored before the next one.
    static int symbol(const char* name, int sclass) { return vc_lookup_symbol(name, sclass); }

private:
    int saved_version_ = 0;
    int (*saved_struct_member_)(const char*, const char*, vc_struct_member_info*) = nullptr;
};

constexpr uint32_t kPushVar = OP_PUSH_VAR;

TEST_F(VimaCallCompileTest, BuiltinCallsAreCheckedAgainstTheTable)
{
    Compiled one = compile("rows(x)");
    ASSERT_EQ(one.rc, 0) << one.printed;
    // The undeclared x becomes the symbol in slot 0. The call holds the index of the table record
    // and the argument count, so no function symbol is needed.
    EXPECT_EQ(one.code, (Words{kPushVar, 0, OP_CALL_BUILTIN, (uint32_t)builtin_index("rows"), 1}));
    EXPECT_EQ(one.suppress, 0);

    // A built-in with an optional argument takes both counts.
    const vb_builtin_record* sum = vb_builtin_find("sum");
    // Pins the range that the next two expressions rely on. If the table changed, these lines
    // would fail first and show why.
    ASSERT_EQ(sum->min_args, 1);
    ASSERT_EQ(sum->max_args, 2);
    for (const char* text : {"sum(x)", "sum(x, 1)"}) {
        Compiled c = compile(text);
        EXPECT_EQ(c.rc, 0) << text << ": " << c.printed;
    }
    EXPECT_NE(failure("rows(x, y)").find("wrong number of arguments for rows()"), std::string::npos);
    EXPECT_NE(failure("sum()").find("wrong number of arguments for sum()"), std::string::npos);
    // The argument list must end the range.
    EXPECT_NE(failure("rows(x).len").find("illegal arglist"), std::string::npos);
}

TEST_F(VimaCallCompileTest, VersionSelectsTheFormOfDateAndWhetherBinomialIsBuiltIn)
{
    const vb_builtin_record* current = vb_builtin_find("date");
    // One name can have several records; the first is the current form and this gives the next.
    const vb_builtin_record* older = vb_builtin_next_form(current);
    ASSERT_NE(older, nullptr);
    const struct {
        int version;
        const char* expr;
        Words code;
    } cases[] = {
        {1100, "date(x, y)", {kPushVar, 0, kPushVar, 1, OP_CALL_BUILTIN, (uint32_t)current->index, 2}},
        {900, "date(x, y)", {kPushVar, 0, kPushVar, 1, OP_CALL_BUILTIN, (uint32_t)older->index, 2}},
        {1000, "Binomial(x, y, z)",
         {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_CALL_BUILTIN, (uint32_t)builtin_index("Binomial"), 3}},
        // Binomial is then an ordinary function: slot 3 after its three arguments.
        {1100, "Binomial(x, y, z)", {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_CALL, 3, 3}},
    };
    for (const auto& c : cases) {
        // The version is read while compiling, so it must be set before compile. Date has its
        // older form at 900 and the current one at 1100; Binomial is built in at 1000 and no
        // longer at 1100.
        kern_version = c.version;
        Compiled got = compile(c.expr);
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr << " at " << c.version;
    }
}

TEST_F(VimaCallCompileTest, FunctionsAreCalledThroughTheirSymbolOrAPointer)
{
    // f(1, (2,3)): two arguments, the second a row joined in parentheses.
    Compiled f = compile("f(1, (2,3))");
    ASSERT_EQ(f.rc, 0) << f.printed;
    int slot = symbol("f", VC_CLASS_FUNCTION);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(vc_work->symbols.sym[slot].used);
    // The operands of OP_PUSH_REAL are positions in the unit's list of constants, not values: 2 is
    // constant 0 and 3 is constant 1. The 1 has an instruction of its own and takes no place in
    // the list. The join leaves one value, so the call counts two arguments.
    EXPECT_EQ(f.code, (Words{OP_PUSH_ONE, OP_PUSH_REAL, 0, OP_PUSH_REAL, 1, OP_JOIN_COLS, OP_CALL,
                             (uint32_t)slot, 2}));

    // (*fp)(1): the argument, then the callee, then call_ptr.
    Compiled p = compile("(*fp)(1)");
    ASSERT_EQ(p.rc, 0) << p.printed;
    // The callee is evaluated last and lies on top of the stack, above the argument. The count of
    // 1 leaves the callee out.
    EXPECT_EQ(p.code, (Words{OP_PUSH_ONE, kPushVar, 0, OP_DEREF, OP_CALL_PTR, 1}));

    // @g() passes the function held by g's symbol.
    Compiled a = compile("h(@g(), 0)");
    ASSERT_EQ(a.rc, 0) << a.printed;
    // The order in which g and h get their slots is not part of what is tested, so both are looked
    // up.
    int g = symbol("g", VC_CLASS_FUNCTION), h = symbol("h", VC_CLASS_FUNCTION);
    EXPECT_EQ(a.code, (Words{OP_PUSH_VAR2, (uint32_t)g, OP_PUSH_ZERO, OP_CALL, (uint32_t)h, 2}));
    // Without the parentheses the name is not taken as a function. A built-in is refused as well,
    // since it is called by table index and has no function value to pass.
    EXPECT_NE(failure("h(@g)").find("invalid &fcn()"), std::string::npos);
    EXPECT_NE(failure("h(@sum())").find("sum() built-in, may not evaluate address"), std::string::npos);
}

TEST_F(VimaCallCompileTest, AddressOfAFunctionIsLookedUpByName)
{
    Compiled c = compile("&myf()");
    ASSERT_EQ(c.rc, 0) << c.printed;
    // find_fn, three empty cache words, the packed name (one word), addr
    ASSERT_EQ(c.code.size(), 7u);
    EXPECT_EQ(c.code[0], (uint32_t)OP_FIND_FN);
    EXPECT_EQ((Words{c.code[1], c.code[2], c.code[3]}), (Words{0, 0, 0}));
    // The name is preceded by its length in words. Three letters and the terminating zero make
    // four bytes, which is one word, and the comparison below covers the zero too.
    EXPECT_EQ(c.code[4], 1u);
    EXPECT_EQ(memcmp(&c.code[5], "myf", 4), 0);
    EXPECT_EQ(c.code[6], (uint32_t)OP_ADDR);
    // The function is searched for when the code runs, so unlike a call or @g() this makes no
    // symbol.
    EXPECT_EQ(vc_work->symbols.count, 0);
    EXPECT_NE(failure("&sum()").find("sum() built-in, may not evaluate address"), std::string::npos);
}

TEST_F(VimaCallCompileTest, StructMembersAreReachedThroughTheDefinition)
{
    g_vc_hooks.struct_member = struct_members;
    const std::vector<Decl> decls = {{"s", VT_STRUCT, "S"}, {"p", VT_POINTER, "S"}};
    // The operand of OP_MEMBER is the index within the struct reached so far. In s.a.b, a is
    // member 0 of S and has type T, and b is member 1 of T. For p->n the pointer in slot 1 is
    // followed first, then member 2 is taken.
    const struct {
        const char* expr;
        Words code;
    } cases[] = {
        {"s.a.b", {kPushVar, 0, OP_MEMBER, 0, OP_MEMBER, 1}},
        {"p->n", {kPushVar, 1, OP_DEREF, OP_MEMBER, 2}},
        {"(s).n", {kPushVar, 0, OP_MEMBER, 2}},
        {"(pointer) s", {kPushVar, 0, OP_STRUCT_TO_PTR}},
    };
    for (const auto& c : cases) {
        Compiled got = compile(c.expr, decls);
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
    }
    EXPECT_NE(failure("s.zz", decls).find("zz not found -- struct S contains no such member"), std::string::npos);
}

TEST_F(VimaCallCompileTest, MemberAndCastFailuresNameWhatIsWrong)
{
    // S and C are not defined, so their members are never found.
    const std::vector<Decl> decls = {{"x", VT_REAL}, {"s", VT_STRUCT, "S"}, {"o", VT_CLASS, "C"}};
    // Some rows also fix the order of the checks. A call on a struct is refused as a type mismatch
    // before the undefined S is noticed, and o.destroy() is refused by its name although C is
    // undefined too.
    const struct {
        const char* expr;
        const char* text;
    } cases[] = {
        {"s.n", "struct S undefined"},
        {"s.f(1)", "type mismatch:  struct.<name>() invalid"},
        {"o.n", "class C undefined"},
        {"o.f(1)", "class C undefined"},
        {"o.destroy()", "new() and destroy() may not be called by user"},
        {"o.super.n", "class C does not have parent"},
        {"s.super", "may not .super nonclass object"},
        {"super.f()", "super:  invalid"},
        {"(class C) x", "may not cast real to class"},
        {"(pointer) x", "type mismatch: (pointer): real found where pointer or struct expected"},
    };
    for (const auto& c : cases) {
        const std::string shown = failure(c.expr, decls);
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.expr << ": " << shown;
    }
}

// Stands for the class definitions: class P { virtual pf() } and class C
// extends P { real scalar v; real scalar w (reached in its cached form);
// virtual vf(); static sf(); mf() }. Operand words are made up, distinct.
int class_members(const char* cls, const char* name, int want_function, int inside,
                  vc_class_member_info* out)
{
    const struct {
        const char* cls;
        const char* name;
        int function, is_virtual, is_static, cached;
    } members[] = {{"C", "v", 0, 0, 0, 0}, {"C", "w", 0, 0, 0, 1},  {"C", "vf", 1, 1, 0, 0},
                   {"C", "sf", 1, 0, 1, 0}, {"C", "mf", 1, 0, 0, 0}, {"P", "pf", 1, 1, 0, 0}};
    for (const auto& m : members) {
        // A variable and a function are asked for separately, so a row fits only when its kind
        // does. The members of P are not listed under C: pf is found when the compiler asks for P,
        // as it does after super.
        if (strcmp(m.cls, cls) != 0 || strcmp(m.name, name) != 0 || m.function != want_function) continue;
        *out = vc_class_member_info{};
        out->function = (uint8_t)m.function;
        out->is_virtual = (uint8_t)m.is_virtual;
        out->is_static = (uint8_t)m.is_static;
        out->cached = (uint8_t)m.cached;
        out->type = vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0);
        out->index = 0;
        // Different values make it visible in the expected code which word went where. With equal
        // ones, two swapped operands would pass unnoticed.
        out->s = 11, out->p = 12, out->q = 13, out->e = 14, out->t = 15;
        snprintf(out->owner, sizeof out->owner, "%s", cls);
        return 0;
    }
    return 1;
}

int class_facts(const char* name, vc_class_facts* out)
{
    if (strcmp(name, "C") != 0 && strcmp(name, "P") != 0) return 1;
    *out = vc_class_facts{};
    // The comparison above lets only C and P through, so the first letter is enough to tell them
    // apart here and below.
    out->stamp = name[0] == 'C' ? 77 : 66;
    snprintf(out->parent, sizeof out->parent, "%s", name[0] == 'C' ? "P" : "");
    return 0;
}

// Adds classes C and P to the call tests by replacing two more hooks. The base fixture is set up
// first and torn down last, so these hooks are put back while the compiler is still usable.
class VimaClassCallTest : public VimaCallCompileTest {
protected:
    void SetUp() override
    {
        VimaCallCompileTest::SetUp();
        saved_facts_ = g_vc_hooks.class_facts;
        saved_member_ = g_vc_hooks.class_member;
        g_vc_hooks.class_facts = class_facts;
        g_vc_hooks.class_member = class_members;
    }
    void TearDown() override
    {
        g_vc_hooks.class_member = saved_member_;
        g_vc_hooks.class_facts = saved_facts_;
        VimaCallCompileTest::TearDown();
    }

    // Compiles inside a member function of C: with `this` (slot 0) or static.
    Compiled in_method(const std::string& line, bool with_this)
    {
        vc_work_close();
        EXPECT_EQ(vc_work_open(), 0);
        source({line});
        Compiled c;
        c.rc = guarded([&] {
            vc_unit& u = vc_work->unit;
            // These fields make the compiler take the expression as the body of the member
            // function C::g. They must be set before the first token is read, and after the work
            // area is opened, which starts with a fresh unit.
            u.member = 1;
            u.has_this = with_this ? 1 : 0;
            u.static_member = with_this ? 0 : 1;
            snprintf(u.class_name, sizeof u.class_name, "C");
            snprintf(u.name, sizeof u.name, "g");
            if (with_this) {
                // Added before any other symbol, so this is in slot 0. A static method gets no
                // such symbol, and therefore has no object to call an ordinary method on.
                int i = vc_add_symbol("this", VC_CLASS_VARIABLE, VC_STORE_ARGUMENT);
                vc_work->symbols.sym[i].type = vc_type_class(&vc_work->types, "C", VO_SCALAR, 0);
            }
            vc_next_token();
            c.suppress = vc_compile_expression('\n');
            c.code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        c.printed = take();
        return c;
    }

private:
    decltype(g_vc_hooks.class_member) saved_member_ = nullptr;
    int (*saved_facts_)(const char*, vc_class_facts*) = nullptr;
};

TEST_F(VimaClassCallTest, MembersAndMethodsTakeTheFormTheirKindNeeds)
{
    const std::vector<Decl> decls = {{"o", VT_CLASS, "C"}, {"b", VT_CLASS, "P"}};
    uint32_t vf;  // "vf" packed in one word
    // The literal holds v, f, the written zero and its own final zero, so the four bytes copied
    // lie within it and match a name padded to a full word.
    memcpy(&vf, "vf\0", 4);
    // The argument count of a method call includes the object: o.vf(1) has 2 and o.mf() has 1. The
    // three zeros after OP_CMEMBER and OP_CMEMBER2 are cache words, empty until the code runs.
    // OP_VCALL carries the name itself, one word long here, as the implementation is chosen at run
    // time.
    const struct {
        const char* expr;
        Words code;
    } cases[] = {
        {"o.v", {kPushVar, 0, OP_MEMBER, 0}},
        {"o.w", {kPushVar, 0, OP_CMEMBER, 0, 0, 0, 11, 12, 13, 15}},
        {"o.vf(1)", {kPushVar, 0, OP_PUSH_ONE, OP_VCALL, 1, vf, 2}},
        {"o.mf()", {kPushVar, 0, OP_CMEMBER2, 0, 0, 0, 11, 12, 14, 1, 15}},
        // the parent's implementation, called directly
        {"o.super.pf(1)", {kPushVar, 0, OP_PUSH_ONE, OP_CMETHOD, 11, 14, 2, 15}},
        // a cast to an ancestor emits nothing
        {"(class P) o", {kPushVar, 0}},
    };
    for (const auto& c : cases) {
        Compiled got = compile(c.expr, decls);
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
        EXPECT_EQ(got.suppress, 0) << c.expr;
    }
    // A static member drops the object and is called through C::sf.
    Compiled st = compile("o.sf(1)", decls);
    ASSERT_EQ(st.rc, 0) << st.printed;
    int sf = symbol("C::sf", VC_CLASS_FUNCTION);
    ASSERT_GE(sf, 0);
    // The object expression is still evaluated and its value is popped before the arguments are
    // pushed. It is not passed on, so the count is 1 and not 2.
    EXPECT_EQ(st.code, (Words{kPushVar, 0, OP_POP, OP_PUSH_ONE, OP_CALL, (uint32_t)sf, 1}));

    // A cast is accepted towards an ancestor but not towards a child, because an object of class P
    // need not have the members of C.
    EXPECT_NE(failure("(class C) b", decls).find("may not cast class P to class C"), std::string::npos);
    EXPECT_NE(failure("b.super.pf()", decls).find("class P does not have parent"), std::string::npos);
    // C::sf(1) names the static member directly.
    Compiled cs = compile("C::sf(1)", decls);
    ASSERT_EQ(cs.rc, 0) << cs.printed;
    // The second compile opened new tables, so the slot found before may no longer apply and is
    // looked up again.
    sf = symbol("C::sf", VC_CLASS_FUNCTION);
    EXPECT_EQ(cs.code, (Words{OP_PUSH_ONE, OP_CALL, (uint32_t)sf, 1}));
}

TEST_F(VimaClassCallTest, MethodsCallSiblingsThroughThisOrStatically)
{
    // With `this`, mf(1) is this.mf(1) and super.pf() the parent's pf.
    Compiled m = in_method("mf(1)", true);
    ASSERT_EQ(m.rc, 0) << m.printed;
    // The object is pushed from slot 0 although the source does not mention it, and it is counted:
    // one written argument gives 2.
    EXPECT_EQ(m.code, (Words{kPushVar, 0, OP_PUSH_ONE, OP_CMEMBER2, 0, 0, 0, 11, 12, 14, 2, 15}));
    Compiled s = in_method("super.pf()", true);
    ASSERT_EQ(s.rc, 0) << s.printed;
    // The parent's function works on the same object, so slot 0 is pushed here too. OP_CMETHOD
    // names the implementation outright and skips the choice a virtual call would make.
    EXPECT_EQ(s.code, (Words{kPushVar, 0, OP_CMETHOD, 11, 14, 1, 15}));

    // A static method may call only static ones, by their class name.
    Compiled st = in_method("sf(1)", false);
    ASSERT_EQ(st.rc, 0) << st.printed;
    int sf = symbol("C::sf", VC_CLASS_FUNCTION);
    ASSERT_GE(sf, 0);
    EXPECT_EQ(st.code, (Words{OP_PUSH_ONE, OP_CALL, (uint32_t)sf, 1}));
    // The sibling is found, but it needs an object and a static method has none to give.
    Compiled bad = in_method("mf(1)", false);
    EXPECT_NE(bad.rc, 0);
    EXPECT_NE(bad.printed.find("C::mf(): static function may not call nonstatic functions"), std::string::npos)
        << bad.printed;
    // ::f() bypasses the class's members.
    Compiled plain = in_method("::mf(1)", false);
    ASSERT_EQ(plain.rc, 0) << plain.printed;
    // The symbol is the bare mf and not C::mf, which shows that the class was not searched; the
    // same call without :: failed just above.
    int mf = symbol("mf", VC_CLASS_FUNCTION);
    ASSERT_GE(mf, 0);
    EXPECT_EQ(plain.code, (Words{OP_PUSH_ONE, OP_CALL, (uint32_t)mf, 1}));
}

}  // namespace
