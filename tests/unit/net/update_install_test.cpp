// Installing updates: the names a contents list may give, the texts of the
// running-instance check, and the private extraction directory.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "net/update/update_component.h"
#include "net/update/update_exe.h"
#include "platform/fs.h"

namespace {

TEST(UpdateInstall, ContentsNamesStayBelowTheirDirectory)
{
    struct row {
        const char* name;
        bool safe;
    };
    const row rows[] = {
        {"newcmd.ado", true},      {"sub/dir/file.txt", true}, {"..hidden", true},
        {"a..b/c", true},          {"", false},                {"/etc/passwd", false},
        {"../x.ado", false},       {"a/../../x", false},       {"a/..", false},
        {"..", false},             {"~/x.ado", false},         {"a\\..\\x", false},
    };
    for (const row& r : rows) EXPECT_EQ(upd_name_safe(r.name), r.safe) << r.name;
}

TEST(UpdateInstall, RunningInstanceTexts)
{
    // This program itself counts once: a second copy fails the check.
    EXPECT_EQ(upd_instance_message("orvex", 1, true), "");
    EXPECT_EQ(upd_instance_message("orvex", 2, true),
              "Another running instance of \"orvex\" has been detected.  All other instances of \"orvex\" must be "
              "closed before this update can be applied. \n\nClose all other instances of Orvex and try again.");
    // Run from another file, any copy of ORVEX/orvex fails it.
    EXPECT_EQ(upd_instance_message("orvex", 0, false), "");
    EXPECT_EQ(upd_instance_message("orvex", 1, false),
              "A running instance of \"orvex\" has been detected.  All instances of \"orvex\" must be closed before "
              "this update can be applied. \n\nClose all other instances of Orvex and try again.");
}

TEST(UpdateInstall, ExtractionDirectoryIsPrivateAndFresh)
{
    const char* base = getenv("ORVEX_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    plat_mkdir(root.c_str());
    const std::string prefix = root + "/QVUP_";
    const std::string a = plat_make_private_dir(prefix);
    const std::string b = plat_make_private_dir(prefix);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.compare(0, prefix.size(), prefix), 0);
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    plat_rmdir(a.c_str());
    plat_rmdir(b.c_str());
    // A prefix in a directory that does not exist gives no directory.
    EXPECT_EQ(plat_make_private_dir(root + "/no/such/dir/QVUP_"), "");
}

}  // namespace
