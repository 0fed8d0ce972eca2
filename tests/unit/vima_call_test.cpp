// Tests of calls in Vima: the run-time lookups of externals and functions on
// hand-assembled code (created externals, what a function sees, the cache
// of function references, class-qualified references), and the code and
// messages the compiler gives for calls, member access and casts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "tests/unit/vima_machine_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_run.h"

namespace {

// ---- run-time lookups ----

int g_autoloads = 0;                  // calls of the stand-in autoloader
value_object* g_library_fn = nullptr; // what it loads

// Stands for the library module: "libf" exists only in a library.
value_object* load_from_library(const char* cls, const char* name)
{
    ++g_autoloads;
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
        vm_autoload_hook = load_from_library;
    }
    void TearDown() override
    {
        vm_autoload_hook = nullptr;
        VimaUnitFixture::TearDown();
    }

    static void find_ext(vm_code_builder* b, uint32_t kind, const char* name)
    {
        vm_code_named(b, OP_FIND_EXT, &kind, 1, name, nullptr, 0);
    }
    static void find_fn(vm_code_builder* b, const char* name)
    {
        const uint32_t cache[VM_CACHE_WORDS] = {0, 0, 0};
        vm_code_named(b, OP_FIND_FN, cache, VM_CACHE_WORDS, name, nullptr, 0);
    }
    static void find_cfn(vm_code_builder* b, const char* name, uint32_t stamp)
    {
        const uint32_t cache[VM_CACHE_WORDS] = {0, 0, 0};
        vm_code_named(b, OP_FIND_CFN, cache, VM_CACHE_WORDS, name, &stamp, 1);
    }
    // A statement of one instruction followed by `ret`; its return code,
    // the top of the stack kept in *top (null when the stack is empty).
    static int run_one(const VmBody& body, value_object** top = nullptr)
    {
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            body(b);
            vm_code_op(b, OP_RET);
        });
        int rc = call_with(s, {});
        if (top) *top = vm_stack_count() > 0 ? vm_top() : nullptr;
        vm_pop_to(g_vm.stack_base);
        vm_free_function(s);
        return rc;
    }
    // A class definition C whose stamp word (word 4) holds stamp.
    static value_object* class_definition(const char* name, uint32_t stamp)
    {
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
    EXPECT_EQ(first->eltype, VM_REAL);
    EXPECT_EQ(first->rows, 0);
    EXPECT_EQ(first->cols, 0);
    EXPECT_EQ(first->level, -1);
    EXPECT_EQ(vm_find_external("g"), first);
    // It outlives the statement, held by its name, and is found again.
    EXPECT_EQ(first->links, 1);
    ASSERT_EQ(run_one([](vm_code_builder* b) { find_ext(b, 1, "g"); }, &second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaLookupTest, FunctionDoesNotSeeAPromptLevelValueItDidNotDeclareExternal)
{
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
    value_object* ext = vm_find_external("z");
    ASSERT_NE(ext, nullptr);
    EXPECT_NE(ext, local);
    EXPECT_EQ(ext->links, 1);
    EXPECT_EQ(vm_reals(local)[0], 4.0);
    vm_free_function(reader);
    vm_free_function(maker);
}

TEST_F(VimaLookupTest, MissingNamesReportTheirOwnMessage)
{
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
        EXPECT_EQ(vm_find_external(c.name), nullptr);
    }
    EXPECT_EQ(run_one([](vm_code_builder* b) { find_fn(b, "nofn"); }), 3499);
    EXPECT_NE(take().find("nofn() not found"), std::string::npos);
}

TEST_F(VimaLookupTest, DeclaredExternalIsCreatedWithItsDeclaredShape)
{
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
        ASSERT_EQ(vm_find_external(c.name), v) << c.name;
        EXPECT_EQ(v->eltype, c.eltype) << c.name;
        EXPECT_EQ(v->rows, c.rows) << c.name;
        EXPECT_EQ(v->cols, c.cols) << c.name;
        EXPECT_EQ(v->level, -1) << c.name;
        EXPECT_EQ(v->links, 1) << c.name;
    }
    EXPECT_EQ(vm_reals(vm_find_external("rs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_reals(vm_find_external("cs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_imags(vm_find_external("cs"))[0], MISSING_DOT);
    EXPECT_EQ(vm_slots(vm_find_external("ps"))[0], nullptr);
    EXPECT_EQ(vm_str_len(vm_strings(vm_find_external("ss"))[0]), 0);
    // An existing value is found whatever the declaration says.
    value_object* again = nullptr;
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
        at = vm_code_here(b);
        find_fn(b, "libf");
        vm_code_op(b, OP_POP);
        vm_code_op1(b, OP_INC_VAR, 0);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_push_real(b, 2.0);
        vm_code_op(b, OP_LT);
        int jump = vm_code_op1(b, OP_JUMP_IFNOT, 0);
        vm_code_op1(b, OP_LOOP, (uint32_t)at);
        vm_code_patch(b, jump + 1, (uint32_t)vm_code_here(b));
        find_fn(b, "libf");
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(call_with(s, {}), 0) << take();
    ASSERT_NE(g_library_fn, nullptr);
    EXPECT_EQ(vm_top(), g_library_fn);
    EXPECT_EQ(g_autoloads, 1);
    const uint32_t* w = vm_func_words(s) + at;
    EXPECT_EQ(w[1], (uint32_t)g_vima.serial);
    value_object* cached = nullptr;
    memcpy(&cached, w + 2, sizeof cached);
    EXPECT_EQ(cached, g_library_fn);
    vm_pop_to(g_vm.stack_base);

    // Under the same serial the cache answers even when the name is gone ...
    value_object* old = g_library_fn;
    vm_rename_function(old, "moved");
    ASSERT_EQ(call_with(s, {}), 0) << take();
    EXPECT_EQ(vm_top(), old);
    EXPECT_EQ(g_autoloads, 1);
    vm_pop_to(g_vm.stack_base);
    // ... and once the serial moves on the lookup is made again.
    g_vima.serial += 1;
    ASSERT_EQ(call_with(s, {}), 0) << take();
    EXPECT_EQ(g_autoloads, 2);
    EXPECT_NE(vm_top(), old);
    EXPECT_EQ(vm_top(), g_library_fn);
    vm_pop_to(g_vm.stack_base);
    vm_free_function(s);
}

TEST_F(VimaLookupTest, ClassQualifiedFunctionChecksTheClassStamp)
{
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

}  // namespace
