// The regression records: option defaults, the state record and the variance
// scale that readers of "VCE" apply, the legacy _result() values, and the
// return-code filter at the end of every built-in estimation.
#include <gtest/gtest.h>

#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/parse.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class RegressRecord : public SyntaxTest {};

TEST_F(RegressRecord, ReturnCodeFilter)
{
    struct row {
        int by_state;  // PARSE_BY_*
        int rc, want;
    };
    const row rows[] = {
        {PARSE_BY_NONE, -1, 2000},    {PARSE_BY_NONE, -7, 2000},  {PARSE_BY_NONE, 2000, 2000},
        {PARSE_BY_NONE, 2001, 2001},  {PARSE_BY_NONE, 0, 0},      {PARSE_BY_NONE, 198, 198},
        {PARSE_BY_FIRST, 2000, 0},    {PARSE_BY_REPLAY, 2001, 0}, {PARSE_BY_REPLAY, -1, 2000},
        {PARSE_BY_FIRST, 2002, 2002}, {PARSE_BY_FIRST, 198, 198},
    };
    for (const row& r : rows) {
        g_parse_run.by_state = (uint8_t)r.by_state;
        EXPECT_EQ(est_rc_filter(r.rc), r.want) << r.by_state << " " << r.rc;
    }
}

TEST_F(RegressRecord, OptionDefaultsFollowSettings)
{
    g_set.bmat = 1;
    g_set.rssmat = 0;
    regress_opts o;
    memset(&o, 0x5a, sizeof o);
    regress_opts_init(&o);
    EXPECT_EQ(o.dof, -1);
    EXPECT_EQ(o.absorb_var, 0);
    EXPECT_EQ(o.constant, 1);
    EXPECT_EQ(o.hascons, 0);
    EXPECT_EQ(o.bmat, 1);
    EXPECT_EQ(o.rssmat, 0);
    EXPECT_EQ(o.depname[0], '\0');
}

TEST_F(RegressRecord, StateRecordAndVarianceScale)
{
    est_kind_code = 1;
    double scale = 0;
    EXPECT_FALSE(est_vce_scale(&scale));  // class 1 needs a record

    regress_record r{};
    r.mse = 2.5;
    r.df_r = 70;
    r.stepwise = -1;
    snprintf(r.depvar, sizeof r.depvar, "%s", "price");
    snprintf(r.depvar_op, sizeof r.depvar_op, "%s", "L.");
    ASSERT_EQ(est_regress_store(&r, 4), 0);
    const regress_record* got = est_regress();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->df_r, 70);
    EXPECT_STREQ(got->depvar, "price");
    EXPECT_STREQ(got->depvar_op, "L.");
    nobj_header* h = nobj_head(nobj_find_quiet("regress", NK_EST_RESULT));
    EXPECT_EQ(h->value, 4);
    EXPECT_EQ(h->tag1, 2);
    EXPECT_EQ(h->tag2, -1);

    struct row {
        int code;
        double want;
    };
    // Unscaled "VCE" after a plain fit, anova through regression and the
    // version-10 anova; finished after a robust fit and the ML estimators.
    const row rows[] = {{1, 2.5}, {26, 2.5}, {2, 2.5}, {20, 1}, {3, 1}, {18, 1}};
    for (const row& c : rows) {
        est_kind_code = c.code;
        ASSERT_TRUE(est_vce_scale(&scale)) << c.code;
        EXPECT_EQ(scale, c.want) << c.code;
    }
    est_kind_code = 0;
}

TEST_F(RegressRecord, LegacyResultsCleared)
{
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = i;
    est_legacy_clear();
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) EXPECT_GE(res_legacy[i], MISSING_DOT) << i;
}

}  // namespace
