// Memory tuning of the dataset store: amounts, the four setters, and `set`'s
// once and frozen rules around them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/data/memory_tuning.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/tokenizer.h"
#include "kernel/system/commands.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"
#include "tests/unit/support/data_fixture.h"

namespace {

// Checks how memory amounts are read from text and how the dataset store takes them as limits,
// first by calling the setters directly and then through the set command. The fixture points the
// preferences at a scratch directory and clears the frozen marks, so that recorded and frozen
// settings do not pass from one test to the next. Refused calls are followed by checks that the
// old setting is still in force.
TEST(MemoryAmount, ParsesUnitsAndThousandths)
{
    // Figures from tests/unit/settings_fixtures.py.
    struct { const char* text; long long bytes; } cases[] = {
        {"16m", 16777216},   {"1.5g", 1610612736}, {"1.05m", 1101004},   {".5k", -1},
        {"1.5", -1},         {"12x", -1},          {"512", 512},         {"64M", 67108864},
        {"4294967296", -1},  {"4294967295", 4294967295LL},               {" 2k ", 2048},
        {"1.0005k", -1},     {"4g", -1},           {"3.999g", 4293893554LL}, {"1.g", 1073741824},
        {"0", 0},            {"7.25K", 7424},      {"", -1},             {"16 m", -1},
    };
    // A size of -1 marks text that must be refused. Fractions need a unit, a digit before the
    // point and at most three decimals, and the bytes are rounded down: 1.05m is 1101004.8 and
    // gives 1101004. The largest amount is 4294967295, so 4g is one byte too many. Blanks are
    // accepted around the amount but not inside it.
    for (const auto& c : cases) {
        uint64_t v = 0;
        bool ok = mem_amount_parse(c.text, &v);
        EXPECT_EQ(ok, c.bytes >= 0) << c.text;
        if (ok) {
            EXPECT_EQ((long long)v, c.bytes) << c.text;
        }
    }
}

// Works on the real preference code with a directory of its own, named after the process so that
// test programs running at the same time do not share one.
class TuningTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        const char* base = getenv("ORVEX_TEST_TMP");
        prefs_dir_ = std::string(base && *base ? base : "/tmp") + "/tuning" + std::to_string(getpid());
        // Removing the directory first clears what an earlier process with the same number may
        // have left behind.
        ASSERT_EQ(system(("rm -rf '" + prefs_dir_ + "' && mkdir -p '" + prefs_dir_ + "'").c_str()), 0);
        // The variable has to be set before pref_reload, which otherwise would read the
        // preferences of the user running the tests.
        setenv("XDG_CONFIG_HOME", prefs_dir_.c_str(), 1);
        pref_reload();
        // g_set is global and outlives a test; a mark left by "once" would make later set commands
        // return 791.
        for (uint8_t& f : g_set.frozen) f = 0;
    }
    void TearDown() override
    {
        // The same order as in SetUp: the path is given up first, then the preferences are read
        // again, and then the directory goes.
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        EXPECT_EQ(system(("rm -rf '" + prefs_dir_ + "'").c_str()), 0);
        DataTest::TearDown();
    }
    int set(const char* args)
    {
        // sys_cmd_set reads its arguments from the global tokenizer, so the text starts with the
        // setting's name, not with the word set.
        tok_begin(&g_tok, args);
        return sys_cmd_set(0);
    }
    std::string take()
    {
        // Flushing comes first, since output still held in the context would be missing from
        // lines_. Lines are joined by "|", and the store is emptied for the next check.
        out_ctx_flush(ctx_);
        std::string all;
        for (const std::string& l : lines_) all += (all.empty() ? "" : "|") + l;
        lines_.clear();
        return all;
    }
    std::string prefs_dir_;
};

TEST_F(TuningTest, MaxMemoryExcludesTheSpareSegment)
{
    ASSERT_EQ(ds_->segment_size, 16u << 20);
    ASSERT_TRUE(ds_->prelloacate);
    // One 16 MB segment is set aside, so a limit of 32 MB leaves 16 MB, or one segment, for the
    // data. The shown amount adds the spare segment back.
    ASSERT_EQ(ds_set_max_memory(32u << 20, ds_), 0);
    EXPECT_EQ(ds_->memory_max, 16u << 20);
    EXPECT_EQ(ds_->memory_max_S, 1u);
    EXPECT_EQ(ds_max_memory_shown(ds_), 32u << 20);
    lines_.clear();
    // 16 MB would leave nothing after the spare segment; two segments are the least that is
    // accepted.
    EXPECT_EQ(ds_set_max_memory(16u << 20, ds_), 198);
    EXPECT_EQ(take().rfind("max_memory >= 2*segmentsize required", 0), 0u);
    EXPECT_EQ(ds_->memory_max, 16u << 20);  // unchanged
    // Zero stays zero: the spare segment is neither taken off nor added to it.
    ASSERT_EQ(ds_set_max_memory(0, ds_), 0);
    EXPECT_EQ(ds_->memory_max, 0u);
    EXPECT_EQ(ds_max_memory_shown(ds_), 0u);
}

TEST_F(TuningTest, SegmentSizeLimitsAndMinMemory)
{
    EXPECT_EQ(ds_set_segmentsize(512u << 10), 198);
    EXPECT_EQ(ds_set_segmentsize(2ull << 30), 198);
    EXPECT_EQ(ds_->segment_size, 16u << 20);
    ASSERT_EQ(ds_set_segmentsize(32u << 20), 0);
    EXPECT_EQ(ds_->segment_size, 32u << 20);
    // 96 MB in segments of 32 MB makes 3 segments, held at once. A minimum of 0 goes back to a
    // single one.
    ASSERT_EQ(ds_set_min_memory(ds_, 96u << 20), 0);
    EXPECT_EQ(ds_->S, 3u);
    EXPECT_EQ(ds_->memory_min_S, 3u);
    ASSERT_EQ(ds_set_min_memory(ds_, 0), 0);
    EXPECT_EQ(ds_->S, 1u);
    EXPECT_EQ(ds_set_niceness(ds_, 11), 198);
    EXPECT_EQ(ds_set_niceness(ds_, -1), 198);
    // Niceness runs from 0 to 10, and the highest value means no waiting.
    ASSERT_EQ(ds_set_niceness(ds_, 10), 0);
    EXPECT_EQ(ds_->waitsecs, 0.0);
}

TEST_F(TuningTest, DataInMemoryRefusesEveryTuning)
{
    // Observations are enough to block the setters. The sizes are ones that an empty dataset
    // accepts, so the code 4 comes from the data and not from the amounts.
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    EXPECT_EQ(ds_set_min_memory(ds_, 32u << 20), 4);
    EXPECT_EQ(ds_set_max_memory(64u << 20, ds_), 4);
    EXPECT_EQ(ds_set_segmentsize(32u << 20), 4);
    EXPECT_EQ(take(), "no; data in memory would be lost|no; data in memory would be lost|"
                      "no; data in memory would be lost");
    EXPECT_EQ(set("maxvar 6000"), 4);
}

TEST_F(TuningTest, OnceFreezesAndPermanentlyRecords)
{
    ASSERT_EQ(set("niceness 5, once"), 0);
    lines_.clear();
    // The first command froze the setting, so 6 is refused and 5 stays.
    EXPECT_EQ(set("niceness 6"), 791);
    std::string out = take();
    EXPECT_EQ(out.rfind("system administrator will not allow you to change this setting", 0), 0u);
    EXPECT_NE(out.find("You requested that niceness not be resettable."), std::string::npos) << out;
    EXPECT_EQ(ds_->niceness, 5u);
    // A frozen setting's options are not even read.
    EXPECT_EQ(set("niceness 6, perm once"), 791);
    take();

    // The setting is not frozen here, so the options are read and their conflict is found before
    // the size or the mark changes.
    EXPECT_EQ(set("segmentsize 32m, perm once"), 198);
    EXPECT_EQ(take().find("options permanent and once may not be combined"), 0u);
    EXPECT_EQ(ds_->segment_size, 16u << 20);
    EXPECT_EQ(g_set.frozen[SET_FROZEN_SEGMENTSIZE], 0);
    // A failed apply leaves the mark unset.
    EXPECT_EQ(set("segmentsize 512k, once"), 198);
    EXPECT_EQ(g_set.frozen[SET_FROZEN_SEGMENTSIZE], 0);

    // The amount is recorded as a plain number of bytes, whatever unit was typed.
    ASSERT_EQ(set("max_memory 64m, permanently"), 0);
    std::string v;
    ASSERT_TRUE(pref_get("set_w", "max_memory", &v));
    EXPECT_EQ(v, "67108864");
    // The recorded amount is applied at the next start-up.
    ASSERT_EQ(ds_set_max_memory(0, ds_), 0);
    set_load_startup_prefs2();
    macro_drop("S_level");
    EXPECT_EQ(ds_max_memory_shown(ds_), 64u << 20);
}

}  // namespace
