// Temporary names and temporary file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"

namespace {

// Runs the name maker and the temporary file name maker against the two counters kept in
// g_tempname. The fixture copies that whole state before a test and puts it back afterwards, so a
// test may set a counter to a boundary value without changing the names that later tests get.
class TempnamesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_tempname; }
    void TearDown() override { g_tempname = saved_; }
    tempname_state saved_{};
};

TEST_F(TempnamesTest, NamesCountInBase36)
{
    struct Case {
        int32_t counter;
        const char* name;
    } cases[] = {
        {0, "__000000"}, {1, "__000001"}, {35, "__00000Z"}, {36, "__000010"},
        {1295, "__0000ZZ"}, {2146483646, "__ZHYLDQ"},  // python: base 36 of 2146483646
    };
    char buf[TEMPNAME_LEN + 1];
    for (const Case& c : cases) {
        // The name is made from the counter as it stands, and the counter then advances. 1295 is
        // 35 * 36 + 35, hence the two last digits ZZ.
        g_tempname.name_counter = c.counter;
        file_new_tempname(buf);
        EXPECT_STREQ(buf, c.name);
        EXPECT_EQ(file_is_tempname(buf, c.counter), 1);
        EXPECT_EQ(file_is_tempname(buf, c.counter + 1), 0);
    }
    // After 2,146,483,646 the counter starts again at 0.
    EXPECT_EQ(g_tempname.name_counter, 0);
}

TEST_F(TempnamesTest, OnlyTheExactShapeIsATemporaryName)
{
    for (const char* name : {"__00001", "__0000001", "_0000001", "__00000a", "x_000001", ""})
        EXPECT_EQ(file_is_tempname(name, 0), 0) << name;
}

TEST_F(TempnamesTest, TempfileNamesDifferAndWrap)
{
    char a[600], b[600];
    file_new_tempfile(a, sizeof a);
    file_new_tempfile(b, sizeof b);
    EXPECT_STRNE(a, b);
    std::string dir = std::string(file_temp_dir()) + "/QV_";
    EXPECT_EQ(std::string(a).compare(0, dir.size(), dir), 0) << a;
    EXPECT_EQ(std::string(a).substr(strlen(a) - 4), ".tmp");

    // Starting one below the limit shows that TEMPFILE_WRAP itself is still used. The next step
    // goes to 1, not 0 as with the name counter.
    g_tempname.file_counter = TEMPFILE_WRAP - 1;
    file_new_tempfile(a, sizeof a);
    EXPECT_EQ(g_tempname.file_counter, TEMPFILE_WRAP);
    file_new_tempfile(a, sizeof a);
    EXPECT_EQ(g_tempname.file_counter, 1);
}

}  // namespace
