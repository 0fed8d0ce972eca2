// Replacing a large file: the new contents are in place when the commit
// returns, and the descriptor that held the old file over the rename is
// closed by the next large replacement at the latest, so no old file stays
// alive behind a descriptor of this process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "tests/unit/support/scratch_files.h"

namespace {

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Descriptors of this process that lead to path after its removal.
int held_removed(const std::string& path)
{
    int n = 0;
    plat_dir* d = plat_dir_open("/proc/self/fd");
    std::string name;
    int kind = 0;
    while (d && plat_dir_next(d, &name, &kind)) {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + name;
        const ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
        if (len <= 0) continue;
        if (std::string(target, (size_t)len) == path + " (deleted)") n++;
    }
    if (d) plat_dir_close(d);
    return n;
}

void replace_with(const std::string& path, const std::string& text)
{
    replace_file rf;
    ASSERT_EQ(file_replace_open(&rf, path.c_str(), 1), 0);
    ASSERT_EQ(plat_write_full(rf.fd, text.data(), (unsigned long)text.size()), text.size());
    ASSERT_EQ(file_replace_commit(&rf), 0);
}

TEST(ReplaceLarge, NewContentsInPlaceAndOldFileLetGo)
{
    ScratchDir scratch("large");
    ASSERT_FALSE(scratch.path.empty());
    const std::string a = scratch.path + "/a.csv", b = scratch.path + "/b.csv";
    const std::string big(20u << 20, 'x');
    for (const std::string& p : {a, b}) std::ofstream(p, std::ios::binary) << big;

    replace_with(a, "new a\n");
    EXPECT_EQ(read_all(a), "new a\n");
    replace_with(b, "new b\n");
    EXPECT_EQ(read_all(b), "new b\n");
    // The second large replacement waited for the release of the first.
    EXPECT_EQ(held_removed(a), 0);
    // A small file replaced over the large one: the same contents rule.
    replace_with(b, "newer b\n");
    EXPECT_EQ(read_all(b), "newer b\n");
}

}  // namespace
