// Estimation table display: the legacy result slots that `ereturn display`
// and `matrix mlout` fill from the current results, and their refusals
// without suitable results.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_table.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class EstTable : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        reset();
    }
    // No e() or r() results, no "gamma" record, slot i holding i.
    static void reset()
    {
        res_clear_e();
        res_clear_r();
        nobj_free(nobj_find_quiet("gamma", NK_EST_RESULT));
        for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = i;
    }
    void TearDown() override
    {
        res_clear_e();
        res_clear_r();
        MatrixTest::TearDown();
    }
    static void gamma(int nobs, int nobs2, const char* title)
    {
        std::vector<char> rec(sizeof(est_gamma_record) + strlen(title) + 1);
        est_gamma_record g = {nobs, nobs2, 1, 1, 0};
        memcpy(rec.data(), &g, sizeof g);
        memcpy(rec.data() + sizeof g, title, strlen(title) + 1);
        nobj_create_copy_untagged("gamma", NK_EST_RESULT, 0, (int)rec.size(), rec.data());
    }
    // Slots 0 to 5 as text, "." for missing.
    static std::string slots()
    {
        std::string s;
        for (int i = 0; i <= 5; i++) {
            char b[32];
            snprintf(b, sizeof b, "%s%g", i ? " " : "", res_legacy[i]);
            s += res_legacy[i] >= MISSING_DOT ? std::string(i ? " ." : ".") : std::string(b);
        }
        return s;
    }
};

TEST_F(EstTable, LegacySlotsByResultClass)
{
    struct row {
        int cls;            // class of the results
        int nobs, nobs2;    // counts of the "gamma" record (-1: no record)
        bool df_r;          // e(df_r) = 48 is posted
        bool n_macro;       // e(N) is a macro instead of a number
        const char* want;   // slots 0..5
    };
    const row rows[] = {
        {6, 50, 0, true, false, ". 50 . . . 48"},
        {7, 50, 12, false, false, ". 50 . 12 . ."},
        {6, 0, -3, true, false, ". . . . . 48"},
        {6, -1, -1, false, false, ". . . . . ."},
        {3, 50, 12, true, false, ". 74 . . . ."},
        {3, -1, -1, true, true, ". . . . . ."},
    };
    for (const row& r : rows) {
        reset();
        if (r.nobs >= 0) gamma(r.nobs, r.nobs2, "Log likelihood");
        if (r.df_r) res_set_e_scalar("df_r", 48, RES_VISIBLE);
        if (r.n_macro) res_set_e_macro("N", "74", RES_VISIBLE);
        else res_set_e_scalar("N", 74, RES_VISIBLE);
        res_set_r_scalar(1, "old", RES_VISIBLE);
        est_display_slots(r.cls);
        EXPECT_EQ(slots(), r.want) << "class " << r.cls;
        EXPECT_EQ(res_lookup_by_type(RES_TYPE_R, "old"), RES_FOUND_NONE);
    }
}

TEST_F(EstTable, NoSuitableResults)
{
    // Without estimation results ereturn display clears r() and the slots and gives 301.
    res_set_r_scalar(1, "old", RES_VISIBLE);
    take();
    EXPECT_EQ(ereturn_display(), 301);
    EXPECT_EQ(out(), "last estimates not found");
    EXPECT_EQ(slots(), ". . . . . .");
    EXPECT_EQ(res_lookup_by_type(RES_TYPE_R, "old"), RES_FOUND_NONE);
    // matrix mlout needs the results of the built-in maximum-likelihood
    // estimators and leaves the slots alone otherwise.
    reset();
    gamma(50, 0, "Log likelihood");
    tok_state ts;
    tok_begin(&ts, ", first");
    EXPECT_EQ(matrix_mlout(&ts), 301);
    EXPECT_EQ(slots(), "0 1 2 3 4 5");
}

}  // namespace
