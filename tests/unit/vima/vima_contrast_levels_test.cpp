// Level counts for factor contrasts on factor-level records built by hand:
// the reference level by contrast kind, the mark it leaves, the base value
// lookup and the alternative count of the second flags.
#include <gtest/gtest.h>

#include <vector>

#include "vima/builtins/vb_fvlevel.h"
#include "vima/vm/contrast_levels.h"

namespace {

struct levels {
    std::vector<int32_t> values;
    std::vector<uint8_t> omitted, second;
    fv_level_record rec{};
    levels(std::vector<int32_t> v, std::vector<uint8_t> om, int32_t base, int32_t kind)
        : values(std::move(v)), omitted(std::move(om)), second(values.size(), 0)
    {
        rec = {values.data(), omitted.data(), second.data(), (int32_t)values.size(), base, kind};
    }
};

TEST(VimaContrastLevels, ReferenceByKindAndItsMark)
{
    const struct {
        int kind;
        std::vector<uint8_t> omitted;
        int free_levels;              // without marking
        std::vector<uint8_t> marked;  // omitted flags after a marking call
    } cases[] = {
        {1, {0, 1, 0, 0}, 2, {0, 1, 0, 1}},    // last level is the reference
        {12, {0, 0, 0, 1}, 3, {0, 0, 0, 1}},   // an omitted last level is not counted twice
        {2, {0, 1, 0, 0}, 2, {1, 1, 0, 0}},    // first level
        {8, {1, 0, 0, 0}, 3, {1, 0, 0, 0}},
        {3, {0, 1, 0, 0}, 3, {0, 1, 0, 0}},    // no reference
        {14, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
        {0, {0, 0, 0, 1}, 2, {0, 0, 1, 1}},    // base value 30 is level 2
        {13, {0, 0, 1, 0}, 3, {0, 0, 1, 0}},   // the base level already omitted
    };
    for (const auto& c : cases) {
        levels l({10, 20, 30, 40}, c.omitted, 30, c.kind);
        EXPECT_EQ(vb_contrast_free_levels(0, &l.rec, 0), c.free_levels) << "kind " << c.kind;
        EXPECT_EQ(l.omitted, c.omitted) << "kind " << c.kind;
        EXPECT_EQ(vb_contrast_free_levels(1, &l.rec, 0), c.free_levels) << "kind " << c.kind;
        EXPECT_EQ(l.omitted, c.marked) << "kind " << c.kind;
    }
}

TEST(VimaContrastLevels, OneLevelAndMissingBase)
{
    levels one({5}, {0}, -1, 1);
    EXPECT_EQ(vb_contrast_free_levels(1, &one.rec, 0), 0);
    EXPECT_EQ(one.omitted[0], 1);

    levels nobase({1, 2, 3}, {0, 1, 0}, 7, 0);
    EXPECT_EQ(vb_contrast_base_index(&nobase.rec), -1);
    EXPECT_EQ(vb_contrast_free_levels(1, &nobase.rec, 0), 2);
    EXPECT_EQ(nobase.omitted, (std::vector<uint8_t>{0, 1, 0}));

    levels negative({1, 2}, {0, 0}, -1, 0);
    EXPECT_EQ(vb_contrast_base_index(&negative.rec), -1);
    levels dup({4, 2, 2}, {0, 0, 0}, 2, 0);
    EXPECT_EQ(vb_contrast_base_index(&dup.rec), 1);
    levels empty({}, {}, 2, 0);
    EXPECT_EQ(vb_contrast_base_index(&empty.rec), -1);
}

TEST(VimaContrastLevels, SecondFlagsIgnoreTheKind)
{
    for (int kind : {1, 2, 3, 0}) {
        levels l({1, 2, 3, 4}, {1, 1, 0, 0}, 1, kind);
        l.second = {0, 1, 1, 0};
        l.rec.second = l.second.data();
        EXPECT_EQ(vb_contrast_free_levels(1, &l.rec, 1), 2) << kind;
        EXPECT_EQ(l.omitted, (std::vector<uint8_t>{1, 1, 0, 0})) << kind;
    }
}

}  // namespace
