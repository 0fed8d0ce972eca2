// Tests of the Vima run-time object interface: allocation of every element
// code, checks, assignment, slots, element and block copies, views onto the
// dataset, complex conversions and the layout conversion for LAPACK.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/data_fixture.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// Exercises the object interface on small matrices and on views of a three-variable dataset,
// checking block sizes, link counts and stored values directly. Values are built by the helpers,
// passed through assignment, copying, reshaping or conversion, and then read back from the block
// or from the dataset. Array elements lie row by row, so element (i, j) is at i * cols + j,
// counted from 0, while observations and variables of the dataset count from 1. Errors are left in
// g_vm, which is shared by all calls, so a test clears the slot wherever it goes on to check it
// again.
class VimaRtobjTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 1};
    }
    void TearDown() override
    {
        vm_clear_all_objects();
        g_vm = vm_regs{};
        DataTest::TearDown();
    }

    // The printed lines so far joined by "|".
    std::string printed()
    {
        // Taking the lines empties the capture, so a second call returns only what was printed
        // after the first.
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }
    // Fills the matrix row by row. The list must not be longer than r * c, since nothing here
    // checks it against the block; a shorter list leaves the remaining elements unset.
    value_object* reals(int r, int c, std::vector<double> x)
    {
        value_object* v = vm_new_matrix(VM_REAL, r, c);
        for (size_t k = 0; k < x.size(); ++k) vm_reals(v)[k] = x[k];
        return v;
    }
    value_object* strings(int r, int c, std::vector<std::string> x)
    {
        value_object* v = vm_new_matrix(VM_STRING, r, c);
        // The length is passed along, so a string with a zero byte inside arrives whole.
        for (size_t k = 0; k < x.size(); ++k) vm_string_set(v, (int64_t)k, x[k].data(), (int)x[k].size());
        return v;
    }
    static std::string str(const value_object* v, int64_t k)
    {
        const vm_string_block* b = vm_strings(v)[k];
        return std::string(vm_str_text(b), (size_t)vm_str_len(b));
    }
    // Dataset: x double (1, 2, 3), y double (10, 20, 30), s str5 ("a", "bb", "ccc").
    void make_data()
    {
        // The order of creation fixes the variable numbers the tests rely on: x is 1, y is 2, s is
        // 3. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
        ASSERT_EQ(ds_add_var(ds_, "y", ST_DOUBLE, nullptr), 0);
        ASSERT_EQ(ds_add_var(ds_, "s", 5, nullptr), 0);
        ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
        const char* s[] = {"a", "bb", "ccc"};
        for (int i = 1; i <= 3; ++i) {
            // Mind the argument order: the numeric store takes value, observation, dataset,
            // variable, whereas the string store takes dataset, observation, variable, text.
            ds_put_num(i, i, ds_, 1);
            ds_put_num(10.0 * i, i, ds_, 2);
            ds_put_str(ds_, i, 3, s[i - 1]);
        }
    }
    // A range view of the variables from observation first.
    value_object* range_view(std::vector<int> vars, int first, int rows, int eltype = VM_REAL)
    {
        value_object* v = vm_new_view(VM_REP_RANGE, (int)vars.size(), eltype, rows);
        // A range view's block holds one 32-bit variable number for each column and then the first
        // observation. For {2, 1} from observation 2 that is 2, 1, 2. Nothing is checked here, so
        // tests can also point a view beyond the data.
        auto* n = (int32_t*)v->data;
        for (size_t j = 0; j < vars.size(); ++j) n[j] = vars[j];
        n[vars.size()] = first;
        return v;
    }
};

TEST_F(VimaRtobjTest, NewMatrixOfEveryElementCode)
{
    struct Case {
        int eltype;
        const char* name;
        int bytes;
    } cases[] = {{VM_REAL, "real", 48},       {VM_COMPLEX, "complex", 96}, {VM_STRING, "string", 48},
                 {VM_POINTER, "pointer", 48}, {VM_STRUCT, "struct", 48},   {VM_CLASS, "class", 48}};
    // A non-zero depth shows that a new matrix takes its level from the running call depth.
    g_vm.depth = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value_object* v = vm_new_matrix(c.eltype, 2, 3);
        ASSERT_NE(v, nullptr);
        // Six elements of 8 bytes make 48; complex takes 16 bytes an element and so 96.
        EXPECT_EQ(v->size, c.bytes);
        EXPECT_EQ(v->eltype, c.eltype);
        EXPECT_EQ(v->rep, VM_REP_ARRAY);
        EXPECT_EQ(v->links, 0);
        EXPECT_EQ(v->level, 2);
        EXPECT_STREQ(vm_eltype_name(c.eltype), c.name);
        // Slots must start as null, because storing into or freeing a slot first releases what it
        // holds. Real and complex blocks contain numbers and have no such need.
        if (c.eltype != VM_REAL && c.eltype != VM_COMPLEX) {
            for (int k = 0; k < 6; ++k) EXPECT_EQ(vm_slots(v)[k], nullptr);
        }
    }
    EXPECT_STREQ(vm_eltype_name(VM_BUFFER), "unknown");
    EXPECT_STREQ(vm_eltype_name(7), "unknown");
}

TEST_F(VimaRtobjTest, EmptyAndOverflowingDimensions)
{
    value_object* a = vm_new_matrix(VM_REAL, 0, 5);
    value_object* b = vm_new_matrix(VM_COMPLEX, 4, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->cols, 5);
    // An empty matrix reports a size of 1, which keeps it apart from an object that lost its block
    // and has size 0.
    EXPECT_EQ(b->size, 1);
    EXPECT_EQ(printed(), "");

    // The size would be 100000 * 100000 * 8 = 80,000,000,000 bytes, far above what a 32-bit size
    // can hold, so the request fails before any use of the block.
    EXPECT_EQ(vm_new_matrix(VM_REAL, 100000, 100000), nullptr);
    EXPECT_EQ(g_vm.first_error, 3900);
    EXPECT_EQ(g_vm.error, VM_ERR_REPORTED);
    EXPECT_EQ(printed(), "                      ():  3900  unable to allocate real <tmp>[100000,100000]");
    // 65536 * 2048 * 16 is exactly 2^31, one more than the largest 32-bit signed integer, so this
    // is the smallest total that must be refused.
    EXPECT_EQ(vm_array_bytes(VM_COMPLEX, 65536, 2048), -1);
    EXPECT_EQ(vm_array_bytes(VM_COMPLEX, 1024, 1024), 16 << 20);

    g_vm = vm_regs{};
    // The arguments run rows, name, element code, columns. The name replaces "<tmp>" in the
    // message.
    EXPECT_EQ(vm_new_named_matrix(70000, "big", VM_STRING, 70000), nullptr);
    EXPECT_EQ(printed(), "                      ():  3900  unable to allocate string big[70000,70000]");
}

TEST_F(VimaRtobjTest, NamedMatricesAreExternal)
{
    value_object* top = vm_new_named_matrix(2, "a", VM_REAL, 2);
    // At depth 0 the named matrix starts with one link, but inside a call it starts with none.
    // Both get level -1, which marks them as external; an empty name gives an ordinary temporary
    // at the current depth.
    g_vm.depth = 1;
    value_object* inner = vm_new_named_matrix(1, "b", VM_STRING, 1);
    value_object* anon = vm_new_named_matrix(1, "", VM_REAL, 1);
    EXPECT_EQ(top->level, -1);
    EXPECT_EQ(top->links, 1);
    EXPECT_EQ(inner->level, -1);
    EXPECT_EQ(inner->links, 0);
    EXPECT_EQ(anon->level, 1);
    EXPECT_EQ(vm_find_external("b"), inner);
}

TEST_F(VimaRtobjTest, ConformabilityAndShapeChecks)
{
    value_object* m = vm_new_matrix(VM_REAL, 3, 4);
    value_object* s = vm_new_matrix(VM_REAL, 1, 1);
    value_object* c = vm_new_matrix(VM_REAL, 3, 1);
    value_object* r = vm_new_matrix(VM_REAL, 1, 4);
    value_object* o = vm_new_matrix(VM_REAL, 4, 3);
    value_object* e = vm_new_matrix(VM_REAL, 0, 0);
    // Each dimension must either match the result or be 1, in which case it is repeated. That is
    // why the 3 x 1 column fits 3 x 4 but not 4 x 4.
    EXPECT_TRUE(vm_rconformable(m, 3, 4));
    EXPECT_TRUE(vm_rconformable(s, 3, 4));
    EXPECT_TRUE(vm_rconformable(c, 3, 4));
    EXPECT_TRUE(vm_rconformable(r, 3, 4));
    EXPECT_FALSE(vm_rconformable(o, 3, 4));
    EXPECT_FALSE(vm_rconformable(c, 4, 4));
    // Element (2, 3) of a 3 x 4 result.
    EXPECT_EQ(vm_conform_step(m, 2, 3), 11);
    // A dimension of 1 adds nothing to the offset: the full matrix gives 2 * 4 + 3 = 11, the
    // scalar stays at 0, the column moves by the row index and the row by the column index.
    EXPECT_EQ(vm_conform_step(s, 2, 3), 0);
    EXPECT_EQ(vm_conform_step(c, 2, 3), 2);
    EXPECT_EQ(vm_conform_step(r, 2, 3), 3);

    // Both have 12 elements, so comparing the counts would not be enough. The element code plays
    // no part, as the string matrix below shows.
    EXPECT_EQ(vm_check_same_dims(m, o), 3200);
    EXPECT_EQ(g_vm.error, 3200);
    g_vm.error = 0;
    EXPECT_EQ(vm_check_same_dims(m, vm_new_matrix(VM_STRING, 3, 4)), 0);
    EXPECT_EQ(vm_check_scalar_or_void(s), 0);
    // A 0 x 0 value counts as void and passes, while a 3 x 1 column is refused.
    EXPECT_EQ(vm_check_scalar_or_void(e), 0);
    EXPECT_EQ(vm_check_scalar_or_void(c), 3204);
    EXPECT_EQ(g_vm.error, 3204);
}

TEST_F(VimaRtobjTest, MissingValuesAndIntegers)
{
    EXPECT_FALSE(vm_has_missing(reals(1, 2, {1, 2}), 0));
    EXPECT_TRUE(vm_has_missing(reals(1, 2, {1, MISSING_DOT}), 0));
    EXPECT_TRUE(vm_has_missing(reals(1, 1, {missing_ext('z')}), 0));
    // The second argument decides what an empty matrix gives: 0 makes it count as missing, 1 does
    // not.
    EXPECT_TRUE(vm_has_missing(vm_new_matrix(VM_REAL, 0, 3), 0));
    EXPECT_FALSE(vm_has_missing(vm_new_matrix(VM_REAL, 0, 3), 1));
    // A string value is reported as missing even when it holds text.
    EXPECT_TRUE(vm_has_missing(strings(1, 1, {"a"}), 1));
    value_object* z = vm_new_matrix(VM_COMPLEX, 1, 1);
    vm_reals(z)[0] = 1;
    vm_imags(z)[0] = MISSING_DOT;  // judged by the real part
    EXPECT_FALSE(vm_has_missing(z, 0));

    struct Case {
        double x;
        bool fails;
        int32_t out;
    } cases[] = {{2.5, false, 3},          {-2.5, false, -2},        {2147483647.4, false, 2147483647},
                 {2147483647.5, true, 0},  {-2147483648.0, false, INT32_MIN},
                 {-2147483648.6, true, 0}, {MISSING_DOT, true, 0}};
    // Halves round upward, as floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives -2. The range is
    // judged after rounding, so 2147483647.4 still fits while 2147483647.5 becomes 2^31 and fails.
    // A return of true means failure.
    for (const Case& c : cases) {
        int32_t out = 0;
        EXPECT_EQ(vm_real_to_int(c.x, &out), c.fails) << c.x;
        // On failure the output value is not part of what is tested, so it is left unchecked.
        if (!c.fails) {
            EXPECT_EQ(out, c.out) << c.x;
        }
    }
}

TEST_F(VimaRtobjTest, AssigningATemporaryStealsItsBlock)
{
    value_object* var = vm_new_named_matrix(1, "x", VM_REAL, 1);
    value_object* tmp = vm_new_real_scalar_val(7);
    vm_link(tmp);  // held only by the caller
    // Both block addresses are noted first, because the assignment exchanges them: the variable
    // gets the temporary's block and the temporary takes over the old one. Each block thus keeps
    // exactly one owner, and releasing the temporary disposes of the old block.
    void* old_var_block = var->data;
    void* tmp_block = tmp->data;
    ASSERT_EQ(vm_assign(var, tmp, 1), 0);
    EXPECT_EQ(var->data, tmp_block);
    EXPECT_EQ(tmp->data, old_var_block);
    EXPECT_EQ(vm_reals(var)[0], 7);
    EXPECT_EQ(var->links, 1);
    vm_release(tmp);

    // Held twice: copied, not stolen.
    value_object* shared = reals(1, 2, {1, 2});
    // A second holder would see its value change if the block were taken, so two links force a
    // copy.
    shared->links = 2;
    ASSERT_EQ(vm_assign(var, shared, 1), 0);
    EXPECT_NE(var->data, shared->data);
    EXPECT_EQ(var->cols, 2);
    EXPECT_EQ(vm_reals(var)[1], 2);
}

TEST_F(VimaRtobjTest, AssignCopiesEveryElementCode)
{
    value_object* t = vm_new_named_matrix(1, "t", VM_REAL, 1);
    value_object* z = vm_new_matrix(VM_COMPLEX, 1, 2);
    // A complex block stores all real parts first and then all imaginary parts.
    vm_reals(z)[0] = 1, vm_reals(z)[1] = 2, vm_imags(z)[0] = 3, vm_imags(z)[1] = 4;
    ASSERT_EQ(vm_assign(t, z, 0), 0);
    EXPECT_EQ(t->eltype, VM_COMPLEX);
    EXPECT_EQ(vm_imags(t)[1], 4);

    value_object* s = strings(2, 1, {"one", std::string("t\0o", 3)});
    ASSERT_EQ(vm_assign(t, s, 0), 0);
    EXPECT_EQ(str(t, 0), "one");
    EXPECT_EQ(str(t, 1), std::string("t\0o", 3));
    // If both slots pointed to one block, freeing either matrix would leave the other with a
    // dangling pointer.
    EXPECT_NE(vm_strings(t)[0], vm_strings(s)[0]);  // duplicated

    value_object* x = vm_new_real_scalar_val(5);
    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    vm_set_pointer_slot(p, 0, x);
    ASSERT_EQ(vm_assign(t, p, 0), 0);
    EXPECT_EQ(vm_slots(t)[0], x);
    // The slot in p holds one link and the copied slot in t the other. Overwriting t with a real
    // value must give its link back, or x could never be freed.
    EXPECT_EQ(x->links, 2);
    ASSERT_EQ(vm_assign(t, reals(1, 1, {0}), 0), 0);  // the reference is released
    EXPECT_EQ(x->links, 1);
}

TEST_F(VimaRtobjTest, StructElementsAreDeepCopied)
{
    // A struct scalar with members (real 1 x 2, string) and a class definition slot.
    value_object* def = vm_new_function("", "", "shape", 4);
    // A struct element is a slot that points to a column of pointers, one for each member. Here
    // the third row holds the class definition.
    value_object* members = vm_new_matrix(VM_POINTER, 3, 1);
    value_object* m0 = reals(1, 2, {1, 2});
    value_object* m1 = strings(1, 1, {"name"});
    vm_set_pointer_slot(members, 0, m0);
    vm_set_pointer_slot(members, 1, m1);
    vm_set_pointer_slot(members, 2, def);
    value_object* src = vm_new_matrix(VM_STRUCT, 1, 1);
    vm_set_pointer_slot(src, 0, members);

    value_object* dst = vm_new_named_matrix(1, "d", VM_STRUCT, 1);
    ASSERT_EQ(vm_assign(dst, src, 0), 0);
    value_object* copy = vm_slots(dst)[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, members);
    EXPECT_EQ(copy->rows, 3);
    EXPECT_NE(vm_slots(copy)[0], m0);
    EXPECT_EQ(vm_reals(vm_slots(copy)[0])[1], 2);
    EXPECT_EQ(str(vm_slots(copy)[1], 0), "name");
    EXPECT_EQ(vm_slots(copy)[2], def);  // definitions are linked, not copied
    // The definition has one link of its own, one from the source members and one from the copied
    // members.
    EXPECT_EQ(def->links, 3);

    // Changing the copy leaves the source alone.
    vm_reals(vm_slots(copy)[0])[1] = 9;
    EXPECT_EQ(vm_reals(m0)[1], 2);

    // A NULL source element empties the target element.
    value_object* empty = vm_new_matrix(VM_STRUCT, 1, 1);
    // Emptying the element also frees the copied members, which gives back their link to the
    // definition and takes its count from 3 to 2.
    ASSERT_EQ(vm_copy_element(dst, 0, 0, empty, 0, 0), 0);
    EXPECT_EQ(vm_slots(dst)[0], nullptr);
    EXPECT_EQ(def->links, 2);
}

TEST_F(VimaRtobjTest, ElementCopiesBetweenIncompatibleCodes)
{
    value_object* r = reals(1, 2, {1, 2});
    value_object* s = strings(1, 2, {"a", "b"});
    EXPECT_EQ(vm_copy_elements(r, 0, 0, s, 0, 0, 1, 2), 3250);
    // The codes are compared before anything is written, so a refused copy leaves the target as it
    // was.
    EXPECT_EQ(vm_reals(r)[0], 1);
    g_vm.error = 0;
    EXPECT_EQ(vm_copy_element(s, 0, 0, r, 0, 0), 3250);
    // Struct and class elements are both slots, yet they do not mix.
    EXPECT_EQ(vm_copy_element(vm_new_matrix(VM_STRUCT, 1, 1), 0, 0, vm_new_matrix(VM_CLASS, 1, 1), 0, 0),
              3250);
    value_object* bad = reals(1, 1, {0});
    // The element code is overwritten to force a value that the copy does not handle. That yields
    // the assertion code 3999, not the type mismatch 3250.
    bad->eltype = 5;
    EXPECT_EQ(vm_copy_elements(r, 0, 0, bad, 0, 0, 1, 1), 3999);
    EXPECT_EQ(vm_copy_element(bad, 0, 0, r, 0, 0), 3999);

    // Real into complex: imaginary 0, or the real part's missing value.
    value_object* z = vm_new_matrix(VM_COMPLEX, 1, 2);
    value_object* rm = reals(1, 2, {3, missing_ext('b')});
    ASSERT_EQ(vm_copy_elements(z, 0, 0, rm, 0, 0, 1, 2), 0);
    EXPECT_EQ(vm_imags(z)[0], 0);
    EXPECT_EQ(vm_imags(z)[1], missing_ext('b'));
}

TEST_F(VimaRtobjTest, BlockCopiesAndOverlappingPointerSlots)
{
    value_object* t = vm_new_matrix(VM_REAL, 3, 3);
    value_object* s = reals(2, 2, {1, 2, 3, 4});
    // Filling first makes the cells that the block copy must not touch recognisable.
    vm_fill_missing(t);
    // The 2 x 2 source goes to row 1, column 1 of the 3 x 3 target: its first value lands at 1 * 3
    // + 1 = 4 and its last at 2 * 3 + 2 = 8. Cell 3, just left of the block, stays missing.
    ASSERT_EQ(vm_copy_elements(t, 1, 1, s, 0, 0, 2, 2), 0);
    EXPECT_EQ(vm_reals(t)[4], 1);
    EXPECT_EQ(vm_reals(t)[8], 4);
    EXPECT_EQ(vm_reals(t)[3], MISSING_DOT);

    // Shifting the slots of one pointer row: the element held only by the
    // overwritten slot must survive until copied.
    value_object* p = vm_new_matrix(VM_POINTER, 1, 3);
    value_object* a = vm_new_real_scalar_val(1);
    value_object* b = vm_new_real_scalar_val(2);
    vm_set_pointer_slot(p, 0, a);
    vm_set_pointer_slot(p, 1, b);
    // Moving left to right would put a into slot 1 and drop the only link to b before b had been
    // copied. The result must be a, a, b, with two links on a and one on b.
    ASSERT_EQ(vm_copy_elements(p, 0, 1, p, 0, 0, 1, 2), 0);
    EXPECT_EQ(vm_slots(p)[1], a);
    EXPECT_EQ(vm_slots(p)[2], b);
    EXPECT_EQ(b->state, VM_STATE_LIVE);
    EXPECT_EQ(a->links, 2);
    EXPECT_EQ(b->links, 1);
}

TEST_F(VimaRtobjTest, ReshapeAndFillMissing)
{
    value_object* s = strings(1, 2, {"x", "y"});
    ASSERT_EQ(vm_reshape(s, VM_REAL, VM_REP_ARRAY, 2, 1), 0);  // same size: block kept
    EXPECT_EQ(s->eltype, VM_REAL);
    EXPECT_EQ(s->rows, 2);
    // The block is reused at 16 bytes, so slots left uncleared would take old numbers for string
    // pointers.
    ASSERT_EQ(vm_reshape(s, VM_STRING, VM_REP_ARRAY, 1, 2), 0);
    EXPECT_EQ(vm_strings(s)[0], nullptr);  // slots start cleared
    ASSERT_EQ(vm_reshape(s, VM_COMPLEX, VM_REP_ARRAY, 2, 2), 0);
    ASSERT_EQ(vm_fill_missing(s), 0);
    // 2 x 2 complex elements take 64 bytes, which is 8 doubles; the missing value goes into the
    // imaginary parts as well.
    EXPECT_EQ(s->size, 64);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(vm_reals(s)[k], MISSING_DOT);

    value_object* big = vm_new_named_matrix(1, "m", VM_REAL, 1);
    EXPECT_EQ(vm_reshape(big, VM_REAL, VM_REP_ARRAY, 70000, 70000), 3900);
    // A failed reshape does not keep the old contents. The object survives without a block, so its
    // elements must not be read afterwards.
    EXPECT_EQ(big->data, nullptr);
    EXPECT_EQ(big->size, 0);
    EXPECT_EQ(printed(), "                      ():  3900  unable to allocate real m[70000,70000]");

    g_vm = vm_regs{};
    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    value_object* x = vm_new_real_scalar();
    vm_set_pointer_slot(p, 0, x);
    ASSERT_EQ(vm_fill_missing(p), 0);
    EXPECT_EQ(vm_slots(p)[0], nullptr);
    // The slot held the only link to x, so clearing it parks the scalar.
    EXPECT_EQ(x->state, VM_STATE_PARKED);
    value_object* str2 = strings(1, 1, {"q"});
    ASSERT_EQ(vm_fill_missing(str2), 0);
    EXPECT_EQ(vm_strings(str2)[0], nullptr);
    // A view has no elements of its own to fill and is refused.
    EXPECT_EQ(vm_fill_missing(vm_new_view(VM_REP_RANGE, 1, VM_REAL, 1)), 3103);
}

TEST_F(VimaRtobjTest, SwapContentsKeepsIdentity)
{
    value_object* a = vm_new_named_matrix(1, "a", VM_REAL, 2);
    value_object* b = strings(3, 1, {"p", "q", "r"});
    void* ad = a->data;
    // Element code, dimensions and block change places, while name and level stay with their
    // object. Whoever holds a pointer to the named matrix still finds it under its name.
    vm_swap_contents(a, b);
    EXPECT_EQ(a->eltype, VM_STRING);
    EXPECT_EQ(a->rows, 3);
    EXPECT_EQ(b->data, ad);
    EXPECT_EQ(b->cols, 2);
    EXPECT_STREQ(vm_name(a), "a");
    EXPECT_EQ(a->level, -1);
    EXPECT_EQ(b->name_block, nullptr);
}

TEST_F(VimaRtobjTest, StringSlots)
{
    value_object* s = vm_new_matrix(VM_STRING, 1, 3);
    ASSERT_EQ(vm_string_alloc(s, 0, 4), 0);
    vm_string_block* b = vm_strings(s)[0];
    // len1 counts the terminating zero, so a text of 4 bytes gives 5. The new block starts as
    // zeros, which is why copying only 4 bytes below leaves it terminated.
    EXPECT_EQ(b->len1, 5);
    EXPECT_EQ(std::string(b->text, 5), std::string(5, '\0'));
    memcpy(b->text, "abcd", 4);
    ASSERT_EQ(vm_string_alloc(s, 0, 4), 0);  // same length: kept with its bytes
    EXPECT_EQ(vm_strings(s)[0], b);
    EXPECT_EQ(str(s, 0), "abcd");
    // The empty string is stored as a null slot; a null text gives the same whatever length is
    // passed.
    ASSERT_EQ(vm_string_alloc(s, 0, 0), 0);
    EXPECT_EQ(vm_strings(s)[0], nullptr);
    ASSERT_EQ(vm_string_set(s, 1, "zz", 2), 0);
    ASSERT_EQ(vm_string_set(s, 1, nullptr, 5), 0);
    EXPECT_EQ(vm_strings(s)[1], nullptr);
    // Three slots of 8 bytes make 24. Text adds its length without the terminator, so "hello"
    // brings the total to 29.
    EXPECT_EQ(vm_value_bytes(s), 24);
    vm_string_set(s, 2, "hello", 5);
    EXPECT_EQ(vm_value_bytes(s), 29);
    vm_free_strings(s);
    EXPECT_EQ(vm_strings(s)[2], nullptr);
}

TEST_F(VimaRtobjTest, StringCompare)
{
    // Positive when the second sorts after the first.
    struct Case {
        std::string a, b;
        // The byte 0x80 must sort after "a", which holds only if bytes are compared as unsigned.
        // The last pair differs after a zero byte, so the comparison has to go by length and not
        // stop at the zero.
        int sign;
    } cases[] = {{"abc", "abd", 1},  {"abd", "abc", -1}, {"ab", "abc", 1},   {"abc", "ab", -1},
                 {"abc", "abc", 0},  {"", "", 0},        {"", "a", 1},       {"\x80", "a", -1},
                 {std::string("a\0b", 3), std::string("a\0c", 3), 1}};
    for (const Case& c : cases) {
        value_object* v = strings(1, 2, {c.a, c.b});
        int r = vm_string_compare(vm_strings(v)[0], vm_strings(v)[1]);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 before the check.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    value_object* v = strings(1, 1, {"x"});
    EXPECT_EQ(vm_string_compare(nullptr, nullptr), 0);
    // A null slot compares as the empty string and so sorts before "x".
    EXPECT_GT(vm_string_compare(nullptr, vm_strings(v)[0]), 0);
}

TEST_F(VimaRtobjTest, ComplexConversions)
{
    double M = MISSING_DOT, Mb = missing_ext('b');
    value_object* r = reals(1, 3, {1, M, 3});
    value_object* z = vm_real_to_complex(r);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(vm_imags(z)[0], 0);
    // A missing real part is repeated in the imaginary part, whereas ordinary numbers get 0.
    EXPECT_EQ(vm_imags(z)[1], M);

    value_object* c = vm_new_matrix(VM_COMPLEX, 1, 3);
    const double parts[6] = {Mb, M, 5, Mb, M, 6};  // the real plane, then the imaginary one
    // The two planes are adjacent, so indexes 3 to 5 from the start of the real plane reach the
    // imaginary one.
    for (int k = 0; k < 6; ++k) vm_reals(c)[k] = parts[k];
    vm_reals(c)[2] = 5;
    value_object* i2 = vm_complex_im(c);
    EXPECT_EQ(vm_reals(i2)[0], Mb);
    EXPECT_EQ(vm_reals(i2)[2], 6);
}

TEST_F(VimaRtobjTest, LayoutConversionBothWays)
{
    struct Shape {
        int r, c;
    } shapes[] = {{2, 3}, {3, 2}, {1, 4}, {4, 1}, {5, 7}, {6, 6}};
    // Both settings must give the same result for rows, columns, squares and oblong shapes.
    for (int favor : {0, 1}) {
        g_set.vimafavor = (uint8_t)favor;
        for (const Shape& sh : shapes) {
            SCOPED_TRACE(std::to_string(sh.r) + "x" + std::to_string(sh.c) + " favor " + std::to_string(favor));
            int n = sh.r * sh.c;
            value_object* v = vm_new_matrix(VM_REAL, sh.r, sh.c);
            value_object* z = vm_new_matrix(VM_COMPLEX, sh.r, sh.c);
            // Each element holds its own row-order index, and 100 is added in the imaginary plane,
            // so a misplaced value shows where it came from.
            for (int k = 0; k < n; ++k) vm_reals(v)[k] = vm_reals(z)[k] = k, vm_imags(z)[k] = 100 + k;
            // Reorders the block by columns without changing rows and cols. In the 2 x 3 case the
            // value 3, at row 1 and column 0, moves from index 3 to 0 * 2 + 1 = 1. Complex values
            // also change from two planes to adjacent real and imaginary pairs, hence the factor 2
            // in the checks.
            ASSERT_EQ(vm_transpose_inplace(v), 0);
            ASSERT_EQ(vm_transpose_inplace(z), 0);
            EXPECT_EQ(v->rows, sh.r);
            for (int i = 0; i < sh.r; ++i)
                for (int j = 0; j < sh.c; ++j) {
                    EXPECT_EQ(vm_reals(v)[j * sh.r + i], i * sh.c + j);
                    EXPECT_EQ(vm_reals(z)[2 * (j * sh.r + i)], i * sh.c + j);
                    EXPECT_EQ(vm_reals(z)[2 * (j * sh.r + i) + 1], 100 + i * sh.c + j);
                }
            // The second function undoes the first: elements return to row order and complex pairs
            // are split into planes again.
            ASSERT_EQ(vm_transposeonly_inplace(v), 0);
            ASSERT_EQ(vm_transposeonly_inplace(z), 0);
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(vm_reals(v)[k], k);
                EXPECT_EQ(vm_reals(z)[k], k);
                EXPECT_EQ(vm_imags(z)[k], 100 + k);
            }
        }
    }
    EXPECT_EQ(vm_transpose_inplace(strings(1, 1, {"a"})), 3251);
    EXPECT_EQ(vm_transposeonly_inplace(vm_new_view(VM_REP_RANGE, 1, VM_REAL, 1)), 3103);
    // The element code is checked before the size, so even an empty string matrix is refused while
    // an empty real one succeeds without work.
    EXPECT_EQ(vm_transpose_inplace(vm_new_matrix(VM_STRING, 0, 0)), 3251);
    EXPECT_EQ(vm_transpose_inplace(vm_new_matrix(VM_REAL, 0, 3)), 0);
}

TEST_F(VimaRtobjTest, ViewsReadAndWriteTheDataset)
{
    make_data();
    value_object* v = range_view({2, 1}, 2, 2);
    EXPECT_EQ(v->size, 12);
    // Column 0 is y and row 0 is observation 2, which gives 20. The linear index runs along the
    // rows, so index 1 is row 0, column 1: x in observation 2.
    EXPECT_EQ(vm_view_get(v, 0, 0), 20);
    EXPECT_EQ(vm_view_get(v, 1, 1), 3);
    EXPECT_EQ(vm_view_get_linear(v, 1), 2);
    vm_view_put(v, 0, 1, -5);
    EXPECT_EQ(ds_get_num(2, ds_, 1), -5);
    // Index 3 is row 1, column 1, which is observation 3 of x.
    vm_view_put_linear(v, 3, 8);
    EXPECT_EQ(ds_get_num(3, ds_, 1), 8);

    // Observation N + 1 reads as missing; a store there does nothing.
    value_object* past = range_view({1, 9}, 3, 2);
    EXPECT_EQ(vm_view_get(past, 0, 0), 8);
    EXPECT_EQ(vm_view_get(past, 1, 0), MISSING_DOT);
    EXPECT_EQ(vm_view_get(past, 0, 1), MISSING_DOT);  // variable beyond K
    vm_view_put(past, 1, 0, 1);
    EXPECT_EQ(ds_->n, 3);

    // A list view and its string cells.
    value_object* l = vm_new_view(VM_REP_LIST, 1, VM_STRING, 3);
    // A list view names each observation: one variable number and three observation numbers make
    // 16 bytes.
    EXPECT_EQ(l->size, 16);
    auto* n = (int32_t*)l->data;
    // The rows of s are observations 3, 1 and 4; the last lies beyond the data and reads as an
    // empty string.
    n[0] = 3, n[1] = 3, n[2] = 1, n[3] = 4;
    char buf[VM_CELL_BUF];
    EXPECT_STREQ(vm_view_sget(l, 0, 0, buf), "ccc");
    EXPECT_STREQ(vm_view_sget_linear(l, 2, buf), "");
    // The variable is str5, so the stored text is cut to 5 bytes.
    vm_view_sput(l, 1, 0, "toolongtext");
    EXPECT_STREQ(vm_view_sget(l, 1, 0, buf), "toolo");
    // The block belongs to the caller, who must free it. An empty cell also returns a block, with
    // len1 0, and not a null pointer.
    vm_string_block* blk = vm_view_sget_block(l, 0, 0);
    EXPECT_EQ(blk->len1, 4);
    vm_free_block(blk);
    blk = vm_view_sget_block(l, 2, 0);
    EXPECT_EQ(blk->len1, 0);
    vm_free_block(blk);
    EXPECT_TRUE(vm_has_missing(past, 0));
    EXPECT_FALSE(vm_has_missing(v, 0));
}

TEST_F(VimaRtobjTest, ViewAssignedToItselfBecomesAnArray)
{
    make_data();
    value_object* v = range_view({1, 2}, 1, 3);
    // Source and target are the same object, so the data must be read through the view before its
    // block of numbers is replaced. The 3 x 2 array then takes 48 bytes.
    ASSERT_EQ(vm_assign(v, v, 1), 0);
    EXPECT_EQ(v->rep, VM_REP_ARRAY);
    EXPECT_EQ(v->size, 48);
    EXPECT_EQ(vm_reals(v)[0], 1);
    EXPECT_EQ(vm_reals(v)[5], 30);
    ds_put_num(99, 1, ds_, 1);
    EXPECT_EQ(vm_reals(v)[0], 1);  // no longer tied to the data

    value_object* s = range_view({3}, 2, 2, VM_STRING);
    ASSERT_EQ(vm_assign(s, s, 0), 0);
    EXPECT_EQ(s->rep, VM_REP_ARRAY);
    EXPECT_EQ(str(s, 0), "bb");
    EXPECT_EQ(str(s, 1), "ccc");
}

TEST_F(VimaRtobjTest, CopiesBetweenViewsAndArrays)
{
    make_data();
    value_object* v = range_view({1, 2}, 1, 3);
    value_object* c = vm_copy_value(v);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rep, VM_REP_ARRAY);
    EXPECT_EQ(vm_reals(c)[3], 20);

    value_object* z = vm_new_matrix(VM_COMPLEX, 1, 1);
    // Element (2, 1) of the view is y in observation 3; the real value 30 becomes complex with
    // imaginary part 0.
    ASSERT_EQ(vm_copy_element(z, 0, 0, v, 2, 1), 0);
    EXPECT_EQ(vm_reals(z)[0], 30);
    EXPECT_EQ(vm_imags(z)[0], 0);

    value_object* a = reals(2, 1, {-1, -2});
    // The target starts at row 1, column 1, so the two values go to y in observations 2 and 3.
    ASSERT_EQ(vm_copy_elements(v, 1, 1, a, 0, 0, 2, 1), 0);  // into the dataset
    EXPECT_EQ(ds_get_num(2, ds_, 2), -1);
    EXPECT_EQ(ds_get_num(3, ds_, 2), -2);

    value_object* sv = range_view({3}, 1, 3, VM_STRING);
    value_object* sa = strings(1, 1, {"new"});
    ASSERT_EQ(vm_copy_element(sv, 0, 0, sa, 0, 0), 0);
    ASSERT_EQ(vm_copy_element(sv, 2, 0, sv, 0, 0), 0);  // cell to cell
    // Observation 2 was not touched by the two stores before, so the array receives "bb".
    ASSERT_EQ(vm_copy_element(sa, 0, 0, sv, 1, 0), 0);  // cell to array
    char buf[VM_CELL_BUF];
    EXPECT_STREQ(vm_view_sget(sv, 2, 0, buf), "new");
    EXPECT_EQ(str(sa, 0), "bb");
    EXPECT_EQ(vm_copy_element(sv, 0, 0, v, 0, 0), 3250);
}

TEST_F(VimaRtobjTest, DroppedVariablesRenumberViewsAndNamesResolve)
{
    make_data();
    value_object* v = range_view({1, 3, 2}, 1, 1);
    value_object* l = vm_new_view(VM_REP_LIST, 2, VM_REAL, 1);
    ((int32_t*)l->data)[0] = 3;
    ((int32_t*)l->data)[1] = 1;
    // This renumbers the views only. The dataset keeps all its variables, which is why y is still
    // found as number 2 below.
    vm_views_drop_var(2);
    auto* n = (int32_t*)v->data;
    EXPECT_EQ(n[0], 1);
    // Variable 3 moves down to 2 when 2 is removed. The column that named the removed variable
    // gets 0, since leaving 2 there would silently read s.
    EXPECT_EQ(n[1], 2);
    EXPECT_EQ(n[2], 0);  // the removed variable's column reads missing, not its neighbour
    EXPECT_EQ(n[3], 1);  // observation numbers are not variables
    EXPECT_EQ(((int32_t*)l->data)[0], 2);

    ASSERT_EQ(ds_add_var(ds_, "xlong", ST_DOUBLE, nullptr), 0);
    EXPECT_EQ(vm_varindex("y", 0, 1), 2);
    // The second argument allows abbreviations and the third asks for an error when nothing is
    // found. With both 0, "xl" returns 0 and leaves the error slot alone.
    EXPECT_EQ(vm_varindex("xl", 1, 1), 4);
    EXPECT_EQ(g_vm.error, 0);
    EXPECT_EQ(vm_varindex("xl", 0, 0), 0);
    EXPECT_EQ(g_vm.error, 0);
    EXPECT_EQ(vm_varindex("x", 1, 1), 1);  // exact beats abbreviation
    EXPECT_EQ(vm_varindex("q", 1, 1), 0);
    EXPECT_EQ(g_vm.error, 3500);
}

TEST_F(VimaRtobjTest, OpvarViewsShareAndReleaseTheirRecord)
{
    value_object* v = vm_new_view(VM_REP_OPRANGE, 2, VM_REAL, 3);
    // Besides the variable numbers and first observation, the block carries a reference to the
    // record. The list form holds 2 + 3 numbers instead of 3.
    EXPECT_EQ(v->size, 2 * 4 + 4 + VM_OPVAR_REF_BYTES);
    EXPECT_EQ(vm_new_view(VM_REP_OPLIST, 2, VM_REAL, 3)->size, 5 * 4 + VM_OPVAR_REF_BYTES);
    EXPECT_EQ(vm_check_opvar_view(v), 3206);
    g_vm.error = 0;
    EXPECT_EQ(vm_check_opvar_view(vm_new_view(VM_REP_RANGE, 1, VM_REAL, 1)), 0);
    // Only the numeric op.var view is refused; the same form with string elements passes.
    EXPECT_EQ(vm_check_opvar_view(vm_new_view(VM_REP_OPRANGE, 1, VM_STRING, 1)), 0);

    ASSERT_EQ(vm_view_attach_opvars(v, nullptr), 0);
    vm_opvar* rec = vm_view_opvar(v);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(vm_view_get(v, 0, 0), MISSING_DOT);  // no record list: nothing to read
    value_object* w = vm_new_view(VM_REP_OPRANGE, 2, VM_REAL, 3);
    memcpy(w->data, v->data, (size_t)v->size);
    // Copying the bytes duplicates the reference without counting it. The count is raised by hand,
    // or freeing v would release the record that w still uses.
    ++rec->uses;
    vm_free_value(v);
    EXPECT_EQ(rec->uses, 1);
    EXPECT_EQ(vm_view_opvar(w), rec);
    vm_views_clear_opvars();
    // Clearing detaches the record from the remaining view too, so rec must not be used from here
    // on.
    EXPECT_EQ(vm_view_opvar(w), nullptr);
}

TEST_F(VimaRtobjTest, WorkBlocksAndGinvValue)
{
    // A request for 0 bytes still returns a block that has to be freed.
    void* w = vm_work_alloc(0);
    ASSERT_NE(w, nullptr);
    vm_free_block(w);
    // The argument is the default, used as long as no external matrix named "_ginvEditVal" exists.
    EXPECT_EQ(vm_ginv_edit_val(1e-7), 1e-7);
    value_object* g = vm_new_named_matrix(1, "_ginvEditVal", VM_REAL, 1);
    vm_reals(g)[0] = 0.25;
    EXPECT_EQ(vm_ginv_edit_val(1e-7), 0.25);
}

}  // namespace

namespace {

TEST_F(VimaRtobjTest, OpvarViewsReadThroughTheirRecord)
{
    make_data();
    value_object* plain = range_view({2, 1}, 1, 3);
    fv_varlist* list = vm_view_build_opvars(plain);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ncols, 2);

    // Columns of the record in the other order, from observation 2.
    value_object* v = vm_new_view(VM_REP_OPRANGE, 2, VM_REAL, 2);
    // The reference to the record comes first in the block, so the column numbers start after it.
    auto* n = (int32_t*)((char*)v->data + VM_OPVAR_REF_BYTES);
    // Column numbers of a record count from 0. The record was built from y, x, so 1, 0 shows x
    // first and then y, starting at observation 2.
    n[0] = 1, n[1] = 0, n[2] = 2;
    ASSERT_EQ(vm_view_attach_opvars(v, list), 0);
    EXPECT_EQ(vm_view_get(v, 0, 0), 2);
    EXPECT_EQ(vm_view_get(v, 1, 1), 30);
    vm_view_put(v, 0, 0, 77);  // op.var views are read-only
    EXPECT_EQ(ds_get_num(2, ds_, 1), 2);

    // Plain columns need no time settings; a record marked stale (as one with
    // time-series operators is) cannot be refreshed while the data are not tsset.
    EXPECT_EQ(vm_view_opvar(v)->stale, 0);
    // The refresh is needed before reading, so the block copy fails with 3598 instead of
    // delivering old values.
    vm_view_opvar(v)->stale = 1;
    value_object* a = vm_new_matrix(VM_REAL, 2, 2);
    EXPECT_EQ(vm_copy_elements(a, 0, 0, v, 0, 0, 2, 2), 3598);
    EXPECT_EQ(g_vm.error, 3598);
    take();
    g_vm.error = 0;
    vm_view_opvar(v)->stale = 0;
    ASSERT_EQ(vm_copy_elements(a, 0, 0, v, 0, 0, 2, 2), 0);
    // Index 1 is row 0, column 1: y in observation 2.
    EXPECT_EQ(vm_reals(a)[1], 20);

    // A copy of the record for another view; the original goes with its view.
    fv_varlist* copy = vm_view_build_opvars(v);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, list);
    EXPECT_EQ(copy->ncols, 2);
    // This copy was never attached to a view, so it must be freed here. The first list was
    // attached and must not be freed by hand.
    fv_varlist_free(copy, 1);
    vm_free_value(v);
}

}  // namespace
