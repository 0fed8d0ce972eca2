// Tests of the Vima object store: headers and data blocks with their pools,
// link counting and freeing of containers, names and lookup, housekeeping.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kernel/base/nobj.h"
#include "tests/unit/support/print_fixture.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// The object store, its pools and its hooks are globals shared by the tests, so the fixture
// empties them before and after each one. Tests may therefore leave objects behind and still count
// on exact pool sizes and object totals.
class VimaValueTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 7};
        g_vmstore.run_destructors = nullptr;
        g_vmstore.drop_class_cache = nullptr;
    }
    void TearDown() override
    {
        // Objects are cleared while a test's hooks are still installed, so those hooks can run
        // here as well. Whatever they touch must outlive the test body, as the static variables in
        // the tests below do.
        vm_clear_all_objects();
        g_vmstore.run_destructors = nullptr;
        g_vmstore.drop_class_cache = nullptr;
        g_vm = vm_regs{};
        PrintFixture::TearDown();
    }
    // Named objects of the value kind, parked headers included.
    static int value_objects()
    {
        int n = 0;
        // Walks the named object list itself, where parked headers remain. vm_count_objects leaves
        // them out, so the two counts differ once something has been freed.
        for (void* o = nobj_next(nullptr, nullptr, VM_KIND_VALUE, nullptr); o;
             o = nobj_next(o, nullptr, VM_KIND_VALUE, nullptr))
            ++n;
        return n;
    }
};

TEST_F(VimaValueTest, NewValueLinksByLevelAndHeaderReuse)
{
    value_object* ext = vm_new_value(16, -1);
    value_object* tmp = vm_new_value(16, 3);
    ASSERT_NE(ext, nullptr);
    ASSERT_NE(tmp, nullptr);
    // A value at level -1 starts with one link, while a temporary starts with none and lives on
    // only if something links it.
    EXPECT_EQ(ext->links, 1);
    EXPECT_EQ(tmp->links, 0);
    EXPECT_EQ(tmp->level, 3);
    EXPECT_EQ(tmp->state, VM_STATE_LIVE);
    EXPECT_EQ(tmp->size, 16);
    EXPECT_EQ(tmp->name_block, nullptr);
    EXPECT_EQ(value_objects(), 2);

    vm_free_value(tmp);
    // Reading tmp after the free is valid because its header was parked in the pool and not
    // released.
    EXPECT_EQ(tmp->state, VM_STATE_PARKED);
    EXPECT_EQ(g_vmstore.nheaders, 1);
    EXPECT_EQ(value_objects(), 2);  // parked headers stay on the list
    EXPECT_EQ(vm_next_value(nullptr), ext);
    EXPECT_EQ(vm_next_value(ext), nullptr);

    // Size and level differ from those of the freed value: a parked header fits any new value,
    // since the data block is separate.
    value_object* again = vm_new_value(24, 0);
    EXPECT_EQ(again, tmp);  // the parked header is taken first
    EXPECT_EQ(g_vmstore.nheaders, 0);
    EXPECT_EQ(value_objects(), 2);
}

TEST_F(VimaValueTest, ScalarBlocksComeFromAndReturnToThePool)
{
    value_object* a = vm_new_real_scalar_val(2.5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size, 8);
    // Kept before the free, to recognize the block when the next scalar receives it.
    void* block = a->data;
    vm_free_value(a);
    EXPECT_EQ(g_vmstore.nscalars, 1);
    value_object* b = vm_new_real_scalar_val(1.0);
    EXPECT_EQ(b->data, block);
    EXPECT_EQ(g_vmstore.nscalars, 0);
    // Other sizes never use the pool.
    value_object* c = vm_new_matrix(VM_REAL, 1, 2);
    vm_free_value(c);
    EXPECT_EQ(g_vmstore.nscalars, 0);
}

TEST_F(VimaValueTest, FullPoolsReleaseTheirExtraHeadersAndBlocks)
{
    // Three more than the header pool holds, so that the last frees find it full. Those three
    // pointers dangle after the loop and must not be read.
    const int n = VM_HEADER_POOL + 3;
    value_object* v[n];
    for (int k = 0; k < n; ++k) ASSERT_NE(v[k] = vm_new_real_scalar(), nullptr);
    EXPECT_EQ(value_objects(), n);
    for (int k = 0; k < n; ++k) vm_free_value(v[k]);
    EXPECT_EQ(g_vmstore.nheaders, VM_HEADER_POOL);
    EXPECT_EQ(g_vmstore.nscalars, VM_SCALAR_POOL);
    EXPECT_EQ(value_objects(), VM_HEADER_POOL);  // three named objects were freed
    EXPECT_EQ(vm_count_objects(), 0);
}

TEST_F(VimaValueTest, EmptyArrayOwnsOneByte)
{
    value_object* v = vm_new_matrix(VM_REAL, 0, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->data, nullptr);
    // Size 1 and a non-null block even for 0 by 0, so an empty array can be told from a value
    // without data.
    EXPECT_EQ(v->size, 1);
}

TEST_F(VimaValueTest, SelfReferencingPointerMatrixIsFreedOnce)
{
    value_object* p = vm_new_matrix(VM_POINTER, 1, 2);
    value_object* x = vm_new_real_scalar_val(4);
    // Links of p go from 0 to 1 here and to 2 with the slot that refers to p itself. The release
    // below brings them back to 1, which is not enough to free it.
    vm_link(p);                        // the caller's reference
    vm_set_pointer_slot(p, 0, p);      // p refers to itself
    vm_set_pointer_slot(p, 1, x);
    EXPECT_EQ(p->links, 2);
    EXPECT_EQ(x->links, 1);
    vm_release(p);                     // the cycle keeps it alive
    EXPECT_EQ(p->state, VM_STATE_LIVE);
    // Frees p whatever its count. Its slots are released on the way, including the one that leads
    // back to p, which must not start a second free.
    vm_free_container(p);
    EXPECT_EQ(p->state, VM_STATE_PARKED);
    EXPECT_EQ(x->state, VM_STATE_PARKED);  // its only reference was the slot
    EXPECT_EQ(vm_count_objects(), 0);
}

TEST_F(VimaValueTest, ReleaseElementsKeepsTheContainerAndItsCount)
{
    value_object* p = vm_new_matrix(VM_POINTER, 2, 1);
    value_object* x = vm_new_real_scalar_val(1);
    value_object* y = vm_new_real_scalar_val(2);
    vm_link(y);  // held elsewhere too
    vm_set_pointer_slot(p, 0, x);
    vm_set_pointer_slot(p, 1, y);
    // An arbitrary count, set by hand so that any change made by releasing the elements would
    // show.
    p->links = 3;
    vm_release_elements(p);
    EXPECT_EQ(p->links, 3);
    EXPECT_EQ(vm_slots(p)[0], nullptr);
    EXPECT_EQ(vm_slots(p)[1], nullptr);
    // x had the slot as its only link and goes; y falls from two links to one and stays.
    EXPECT_EQ(x->state, VM_STATE_PARKED);
    EXPECT_EQ(y->state, VM_STATE_LIVE);
    EXPECT_EQ(y->links, 1);

    // A slot referring back to the container: the release is counted.
    vm_set_pointer_slot(p, 0, p);
    // Storing p in its own slot raises the count from 3 to 4, and emptying the slot takes it back
    // to 3. The container itself stays live.
    EXPECT_EQ(p->links, 4);
    vm_release_elements(p);
    EXPECT_EQ(p->links, 3);
    EXPECT_EQ(p->state, VM_STATE_LIVE);
}

TEST_F(VimaValueTest, ReallocSameSizeKeepsBlockButReleasesContents)
{
    value_object* s = vm_new_matrix(VM_STRING, 1, 2);
    ASSERT_EQ(vm_string_set(s, 0, "abc", 3), 0);
    ASSERT_EQ(vm_string_set(s, 1, "de", 2), 0);
    void* block = s->data;
    // Two string pointers of 8 bytes are 16 bytes, the size it already has. The block stays, but
    // the strings are released and their pointers cleared, so callers cannot use this call to keep
    // the contents.
    ASSERT_EQ(vm_realloc_data(s, 16), 0);
    EXPECT_EQ(s->data, block);
    EXPECT_EQ(vm_strings(s)[0], nullptr);
    EXPECT_EQ(vm_strings(s)[1], nullptr);

    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    value_object* x = vm_new_real_scalar();
    vm_set_pointer_slot(p, 0, x);
    // One pointer is 8 bytes, again the same size; the slot's link is given up, which frees x.
    ASSERT_EQ(vm_realloc_data(p, 8), 0);
    EXPECT_EQ(vm_slots(p)[0], nullptr);
    EXPECT_EQ(x->state, VM_STATE_PARKED);

    // A different size: the 8-byte block goes to the pool.
    ASSERT_EQ(vm_realloc_data(p, 64), 0);
    EXPECT_EQ(p->size, 64);
    EXPECT_GE(g_vmstore.nscalars, 1);
}

TEST_F(VimaValueTest, GlobalsExternalsAndNames)
{
    // Level 0 belongs to the running statement, -1 is external and 2 is local to a function. The
    // global lookup finds the first two, the external lookup only -1.
    value_object* stmt = vm_new_named_value("a", 0, 8);
    value_object* ext = vm_new_named_value("b", -1, 8);
    value_object* local = vm_new_named_value("c", 2, 8);
    ASSERT_TRUE(stmt && ext && local);
    EXPECT_STREQ(vm_name(ext), "b");
    EXPECT_STREQ(ext->name_block->qualifier, "");
    EXPECT_EQ(vm_find_global("a"), stmt);
    EXPECT_EQ(vm_find_global("b"), ext);
    EXPECT_EQ(vm_find_global("c"), nullptr);
    EXPECT_EQ(vm_find_external("a"), nullptr);
    EXPECT_EQ(vm_find_external("b"), ext);

    value_object* anon = vm_new_value(8, 0);
    // An overlong name is cut to VM_NAME_MAX characters and the call still succeeds, so two names
    // that differ only past that point become the same.
    ASSERT_EQ(vm_set_name(anon, "a_much_longer_name_than_thirty_two_chars"), 0);
    EXPECT_EQ(strlen(vm_name(anon)), (size_t)VM_NAME_MAX);
    EXPECT_EQ(anon->name_block->stamp, 0);
    EXPECT_EQ(anon->name_block->private_flag, 0);
}

TEST_F(VimaValueTest, FunctionsPrivateAndPublicLookup)
{
    // Functions take this serial as their stamp, whereas a value named by vm_set_name has stamp 0.
    g_vima.serial = 41;
    value_object* pub = vm_new_function("", "", "f", 40);
    // The arguments are context, qualifier, name and size. A non-empty context makes the function
    // private.
    value_object* priv = vm_new_function("myado", "", "f", 12);
    value_object* meth = vm_new_function("", "draw", "shape", 8);
    ASSERT_TRUE(pub && priv && meth);
    EXPECT_TRUE(vm_is_function(pub));
    EXPECT_FALSE(vm_is_function(vm_new_real_scalar()));
    EXPECT_EQ(pub->links, 1);
    EXPECT_EQ(pub->level, -1);
    EXPECT_EQ(pub->name_block->stamp, 41);
    EXPECT_EQ(priv->name_block->private_flag, 1);
    // A private function is stored under its context and a method under its own name, so the
    // object's name alone does not tell which function it is.
    EXPECT_STREQ(nobj_head(priv)->name, "myado");
    EXPECT_STREQ(nobj_head(meth)->name, "shape");

    // The caller's context is searched first and the public functions after it: "myado" gets its
    // private f, while "other" falls back to the public one. The lookup takes the name before the
    // qualifier, unlike vm_new_function, and a null qualifier counts as empty.
    EXPECT_EQ(vm_find_function("myado", "f", ""), priv);
    EXPECT_EQ(vm_find_function("other", "f", nullptr), pub);
    EXPECT_EQ(vm_find_function("", "f", ""), pub);
    EXPECT_EQ(vm_find_function("", "shape", "draw"), meth);
    // A method is not found without its qualifier.
    EXPECT_EQ(vm_find_function("", "shape", ""), nullptr);
    EXPECT_EQ(vm_find_function("myado", "g", ""), nullptr);

    vm_rename_function(pub, "g");
    EXPECT_EQ(vm_find_function("", "g", ""), pub);
    EXPECT_EQ(vm_find_function("", "f", ""), nullptr);
    vm_rename_function(priv, "h");  // stays stored under its context
    EXPECT_EQ(vm_find_function("myado", "h", ""), priv);
}

TEST_F(VimaValueTest, AutoloadBytesAndClassCacheOnFree)
{
    // Static because the hook is a plain function pointer: a lambda that captured a local could
    // not be converted to one.
    static value_object* dropped = nullptr;
    g_vmstore.drop_class_cache = [](value_object* def) { dropped = def; };
    value_object* f = vm_new_function("", "", "lib", 100);
    // rep = 1 marks an autoloaded function. Creation does not count its bytes, so the test adds
    // the 100 itself, and the release takes them off again.
    f->rep = 1;
    g_vmstore.autoload_bytes += f->size;
    value_object* cls = vm_new_function("", "", "shape", 20);
    // cols = -2 marks a class definition, which makes the release call drop_class_cache; the plain
    // function before it does not.
    cls->cols = -2;
    EXPECT_EQ(vm_count_objects(), 2);
    // A function starts with one link, so a single release frees it.
    vm_release(f);
    EXPECT_EQ(g_vmstore.autoload_bytes, 0);
    EXPECT_EQ(dropped, nullptr);
    vm_release(cls);
    EXPECT_EQ(dropped, cls);
    EXPECT_EQ(vm_count_objects(), 0);
}

TEST_F(VimaValueTest, ClassDestructorsRunUnlessShared)
{
    static int runs = 0;
    // The static keeps its value if the test is repeated in one process, so it is reset on entry.
    runs = 0;
    g_vmstore.run_destructors = [](value_object*) { ++runs; };
    value_object* c = vm_new_matrix(VM_CLASS, 1, 1);
    vm_free_value(c);
    EXPECT_EQ(runs, 1);
    value_object* shared = vm_new_matrix(VM_CLASS, 1, 1);
    // The shared state suppresses the destructors, so the counter stays at 1. The struct below
    // leaves it there too, as destructors are run for classes only.
    shared->state = VM_STATE_SHARED;
    vm_free_value(shared);
    EXPECT_EQ(runs, 1);
    value_object* s = vm_new_matrix(VM_STRUCT, 1, 1);
    vm_free_value(s);
    EXPECT_EQ(runs, 1);
}

TEST_F(VimaValueTest, GarbageCollectionFreesUnlinkedValuesOnly)
{
    value_object* ext = vm_new_named_matrix(1, "keep", VM_REAL, 1);
    value_object* held = vm_new_matrix(VM_REAL, 2, 2);
    vm_link(held);
    value_object* lost = vm_new_matrix(VM_POINTER, 1, 1);
    value_object* member = vm_new_matrix(VM_STRING, 1, 1);
    // member has one link, from the slot in lost. It is not garbage by itself and goes only when
    // lost is collected.
    vm_set_pointer_slot(lost, 0, member);
    g_vima.nesting = 2;  // a nested statement is running: nothing is collected
    vm_collect_garbage();
    EXPECT_EQ(lost->state, VM_STATE_LIVE);
    g_vima.nesting = 1;
    vm_collect_garbage();
    EXPECT_EQ(lost->state, VM_STATE_PARKED);
    EXPECT_EQ(member->state, VM_STATE_PARKED);
    EXPECT_EQ(ext->state, VM_STATE_LIVE);
    EXPECT_EQ(held->state, VM_STATE_LIVE);
    // The named matrix and the linked one remain.
    EXPECT_EQ(vm_count_objects(), 2);
}

TEST_F(VimaValueTest, DroppableValuesAndFunctions)
{
    value_object* f = vm_new_function("", "", "f", 4);
    // A function's own initial link does not prevent dropping; a second one does.
    EXPECT_TRUE(vm_value_droppable(f));
    vm_link(f);
    EXPECT_FALSE(vm_value_droppable(f));

    value_object* v = vm_new_named_matrix(1, "x", VM_REAL, 1);
    value_object* stack[4] = {v};
    // The stack in use runs from stack_base up to, but not including, stack_top, so v is on it.
    // That blocks dropping only while a statement is running.
    g_vm.stack_base = stack;
    g_vm.stack_top = stack + 1;
    EXPECT_TRUE(vm_value_droppable(v));  // no statement running
    g_vima.nesting = 1;
    EXPECT_FALSE(vm_value_droppable(v));
    // The stack is now empty. The pointer is still in the array, but entries at or above stack_top
    // do not count.
    g_vm.stack_top = stack;
    EXPECT_TRUE(vm_value_droppable(v));
}

TEST_F(VimaValueTest, MemoryTotals)
{
    value_object* a = vm_new_function("", "", "auto", 100);
    // This moves the function from the ordinary to the autoload totals. The global byte counter is
    // left alone, so the 100 expected below comes from the objects themselves.
    a->rep = 1;
    vm_new_function("ado", "", "p", 30);
    vm_new_function("", "", "f", 7);
    value_object* s = vm_new_matrix(VM_STRING, 1, 2);
    vm_string_set(s, 0, "hello", 5);
    vm_string_set(s, 1, "ab", 2);
    vm_new_matrix(VM_REAL, 2, 2);
    vm_totals t;
    vm_memory_totals(&t);
    EXPECT_EQ(t.autoload_count, 1);
    EXPECT_EQ(t.autoload_bytes, 100);
    EXPECT_EQ(t.private_count, 1);
    EXPECT_EQ(t.private_bytes, 30);
    EXPECT_EQ(t.function_count, 1);
    EXPECT_EQ(t.function_bytes, 7);
    EXPECT_EQ(t.value_count, 2);
    // Two string pointers take 16 bytes, their text 5 + 2 = 7 without terminators, and the four
    // reals 32, which gives 55.
    EXPECT_EQ(t.value_bytes, 16 + 7 + 32);
    EXPECT_EQ(t.objects, 5);
    // Each of the five objects adds 32 header bytes, 160 in all, so the grand total is 352.
    EXPECT_EQ(t.header_bytes, 5 * 32);
    EXPECT_EQ(t.total_bytes, 100 + 30 + 7 + 55 + 160);
}

}  // namespace

namespace {

TEST_F(VimaValueTest, DumpChecksAutoloadBytes)
{
    value_object* f = vm_new_function("", "", "lib", 120);
    f->rep = 1;
    vm_new_named_matrix(1, "x", VM_REAL, 1);
    // Deliberately 20 bytes short of the one autoloaded function, to make the dump find a
    // difference.
    g_vmstore.autoload_bytes = 100;
    vm_dump_objects();
    std::string out = take();
    // The match includes the column spacing, so a change of field widths in the dump fails here.
    EXPECT_NE(out.find("'lib'               120  44  -1      0"), std::string::npos) << out;
    EXPECT_NE(out.find("'x'                   8  43  -1      1"), std::string::npos) << out;
    // addresses keep all 64 bits of the header's address
    char addr[32];
    // Repeats the dump's address format: lower-case hexadecimal, right-aligned to 16 places, with
    // a blank on both sides.
    snprintf(addr, sizeof addr, " %16" PRIxPTR " ", (uintptr_t)f);
    EXPECT_NE(out.find(addr), std::string::npos) << out;
    // Position 0 means that the column heading must be the very first output.
    EXPECT_EQ(out.find("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc|"), 0u) << out;
    EXPECT_NE(out.find(" headers free|"), std::string::npos) << out;
    EXPECT_NE(out.find("|v_albytes = 100  actual = 120; reset"), std::string::npos) << out;
    // The dump does not just report the difference: it also stores the actual 120, so the second
    // dump finds the counter in order.
    EXPECT_EQ(g_vmstore.autoload_bytes, 120);
    vm_dump_objects();
    out = take();
    // Compares only what follows the last bar, so the rows before it do not matter.
    EXPECT_EQ(out.substr(out.rfind('|') + 1), "v_albytes = 120 verified");
}

}  // namespace
