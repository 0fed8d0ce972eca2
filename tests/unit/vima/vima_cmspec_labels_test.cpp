// Row stripes and pairwise comparisons of contrast and margins
// lists when a factor's exclusion and drop flags disagree: the
// sizes count levels by their exclusion flags, the writers skip them by
// their drop flags, and no writer may pass the rows it was sized for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/vm/rtobj.h"

namespace {

class CmspecLabelsTest : public VimaMachineFixture {
protected:
    int32_t levels[3] = {1, 2, 3};
    uint8_t drop[3] = {0, 0, 0};
    uint8_t excl[3] = {0, 0, 0};
    fv_fvar f{};
    fv_term term{};
    fv_term* terms[1] = {&term};
    fv_fvar* fvars[1] = {&f};
    fv_varlist spec{};
    matrix_stripe design{};

    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        std::snprintf(f.name, sizeof f.name, "a");
        f.levels = levels;
        f.nlevels = f.alen = f.nflags = 3;
        f.drop = drop;
        f.excl = excl;
        f.base_index = 1;
        f.base_value = 1;
        term.kind = FV_TERM_FACTOR;
        term.rec = &f;
        spec.terms = terms;
        spec.nterms = 1;
        spec.fvars = fvars;
        spec.nfvars = 1;
    }
    static std::string text(value_object* v, int64_t i)
    {
        const vm_string_block* b = vm_strings(v)[i];
        return std::string(vm_str_text(b), (size_t)vm_str_len(b));
    }
};

TEST_F(CmspecLabelsTest, MarginsStripeStopsAtItsSize)
{
    value_object* r = vm_new_matrix(VM_REAL, 0, 0);
    vm_link(r);
    // Flags in step: the excluded level has no row.
    excl[2] = drop[2] = 1;
    ASSERT_EQ(contrast_row_stripe_run(1, 0, &design, &spec, 0, 0, r), 0);
    ASSERT_EQ(r->rows, 2);
    EXPECT_EQ(text(r, 1), "1.a");
    EXPECT_EQ(text(r, 3), "2.a");
    // Excluded but not dropped: two rows sized, three levels to write.
    drop[2] = 0;
    EXPECT_EQ(contrast_row_stripe_run(1, 0, &design, &spec, 0, 0, r), 9999);
    EXPECT_EQ(r->rows, 2);
    EXPECT_EQ(r->cols, 2);
    EXPECT_EQ(text(r, 3), "2.a");
    take();
    // No equation range at all.
    EXPECT_EQ(contrast_row_stripe_run(0, 0, &design, &spec, 0, 0, r), 9999);
    take();
    vm_release(r);
}

TEST_F(CmspecLabelsTest, PairwiseStripeStopsAtItsSize)
{
    value_object* m = vm_new_matrix(VM_REAL, 0, 0);
    value_object* s = vm_new_matrix(VM_REAL, 0, 0);
    vm_link(m);
    vm_link(s);
    excl[2] = drop[2] = 1;
    ASSERT_EQ(pairwise_run(1, &design, 0, &spec, 0, m, s), 0);
    ASSERT_EQ(s->rows, 1);
    EXPECT_EQ(text(s, 1), "2vs1.a");
    value_object* q = vm_slots(m)[0];
    ASSERT_EQ(q->rows, 1);
    EXPECT_EQ(vm_reals(q)[0], -1);
    EXPECT_EQ(vm_reals(q)[1], 1);
    // Two levels take part (one pair) while the writer sees three levels.
    drop[2] = 0;
    EXPECT_EQ(pairwise_run(1, &design, 0, &spec, 0, m, s), 9999);
    EXPECT_EQ(s->rows, 1);
    EXPECT_EQ(text(s, 1), "2vs1.a");
    take();
    vm_release(m);
    vm_release(s);
}

}  // namespace
