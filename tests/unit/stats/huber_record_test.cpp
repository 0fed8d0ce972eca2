// _huber rewrites the "regress" record: its weighted sum of the dependent
// variable covers exactly the observations the sandwich used, so running the
// command again (or over a subset) never lets the field drift.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/system/results.h"
#include "stats/huber/commands.h"
#include "tests/unit/support/regress_fixture.h"

namespace {

class HuberRecordTest : public RegressTest {
protected:
    void SetUp() override
    {
        RegressTest::SetUp();
        add_var("e", ST_DOUBLE);
        add_var("one", ST_DOUBLE);
        // Any scores will do for the record; one is missing, so that
        // observation is left out of the used sample.
        put(var("e"), {0.5, -1, 0.25, MISS, 2, -0.5, 1, -2, 0.75, -0.25});
        put(var("one"), std::vector<double>(10, 1.0));
    }
    // The weighted sum of y over observations 1-based in obs.
    static double sum_y(const std::vector<int>& obs, const std::vector<double>& w)
    {
        const std::vector<double>& y = kData[0].values;
        double s = 0;
        for (size_t i = 0; i < obs.size(); i++) s += w[i] * y[(size_t)obs[i] - 1];
        return s;
    }
};

TEST_F(HuberRecordTest, WeightedSumOfDependentVariableIsOverUsedObservations)
{
    const std::vector<double>& w = kData[5].values;  // "w"
    struct {
        const char* regress;  // the fit
        const char* huber;    // the _huber line
        std::vector<int> used;
        bool weighted;
    } cases[] = {
        {"y x1 x2", "e one", {1, 2, 3, 5, 6, 7, 8, 9, 10}, false},
        {"y x1 x2", "e one in 1/6", {1, 2, 3, 5, 6}, false},
        {"y x1 x2", "e one if x2 > 2", {3, 5, 6, 7, 9, 10}, false},
        {"y x1 x2 [fw=w]", "e one [fw=w]", {1, 2, 3, 5, 6, 7, 8, 9, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.huber);
        ASSERT_EQ(run(regress_cmd, c.regress), 0) << out();
        est_kind_code = EST_CODE_REGRESS;  // what _regress posts after its fit
        std::vector<double> ws;
        for (int o : c.used) ws.push_back(c.weighted ? w[(size_t)o - 1] : 1.0);
        const double want = sum_y(c.used, ws);
        // The same value on the first run and on every later one.
        for (int pass = 0; pass < 3; pass++) {
            ASSERT_EQ(run(huber_cmd_huber, c.huber), 0) << out();
            const regress_record* r = est_regress();
            ASSERT_NE(r, nullptr);
            EXPECT_NEAR(r->sum_y, want, 1e-12 * want) << "pass " << pass;
            EXPECT_EQ(r->mse, 1.0);
            EXPECT_EQ(est_kind_code, 12);
        }
        out();
    }
}

}  // namespace
