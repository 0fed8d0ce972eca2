// The operating-system table and fault injection: a chosen open, read, write
// or allocation fails as the system fails it, through every layer above, and
// clearing the faults puts the system's table back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "kernel/base/alloc.h"
#include "kernel/interp/exec.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "platform/sysinfo.h"

namespace {

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        dir_ = std::string(base && *base ? base : "/tmp") + "/fault-" + std::to_string(getpid());
        plat_mkdir(base && *base ? base : "/tmp");
        ASSERT_EQ(plat_mkdir(dir_.c_str()), 0);
        // The tests run command lines: a line buffer of their own, whatever
        // an earlier test in this process left.
        ASSERT_FALSE(kern_review_init());
    }
    void TearDown() override
    {
        plat_fault_clear();
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    static std::string read_all(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir_;
};

TEST_F(FaultTest, AFullDeviceCutsTheWriteShortThenRefuses)
{
    std::string p = path("room.bin");
    plat_fault_device_room(5);
    int fd = plat_open(p.c_str(), PLAT_O_WRITE | PLAT_O_CREATE | PLAT_O_TRUNC, PLAT_MODE_PRIVATE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat_write(fd, "abc", 3), 3);
    EXPECT_EQ(plat_write(fd, "defg", 4), 2);  // only the room left
    EXPECT_EQ(plat_write(fd, "h", 1), -1);
    EXPECT_EQ(plat_last_error(), PLAT_ERR_NOSPACE);
    plat_close(fd);
    plat_fault_clear();
    EXPECT_EQ(read_all(p), "abcde");
}

TEST_F(FaultTest, TheNthCallOfEachKindFailsAsTheSystemWould)
{
    std::string p = path("a.bin");
    plat_fault_arm(PLAT_FAULT_WRITE, 2, 0);
    int fd = plat_open(p.c_str(), PLAT_O_WRITE | PLAT_O_CREATE | PLAT_O_TRUNC, PLAT_MODE_PRIVATE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat_write(fd, "ab", 2), 2);
    EXPECT_EQ(plat_write(fd, "cd", 2), -1);  // the second write
    EXPECT_EQ(plat_last_error(), PLAT_ERR_NOSPACE);
    EXPECT_EQ(plat_write(fd, "ef", 2), 2);  // only the second one
    EXPECT_EQ(plat_fault_calls(PLAT_FAULT_WRITE), 3);
    plat_close(fd);
    EXPECT_EQ(read_all(p), "abef");

    plat_fault_arm(PLAT_FAULT_OPEN, 1, 0);
    EXPECT_EQ(plat_open(p.c_str(), PLAT_O_READ, 0), -1);
    EXPECT_TRUE(plat_last_error_is_access());

    plat_fault_arm(PLAT_FAULT_READ, 2, 1);  // the second read and every later one
    fd = plat_open(p.c_str(), PLAT_O_READ, 0);
    ASSERT_GE(fd, 0);
    char buf[4];
    EXPECT_EQ(plat_read(fd, buf, 1), 1);
    EXPECT_EQ(plat_read(fd, buf, 1), -1);
    EXPECT_EQ(plat_last_error(), PLAT_ERR_IO);
    EXPECT_EQ(plat_read(fd, buf, 1), -1);
    plat_close(fd);

    plat_fault_clear();
    EXPECT_EQ(plat_os_current(), &plat_os_system_table);
    fd = plat_open(p.c_str(), PLAT_O_READ, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat_read(fd, buf, 4), 4);
    plat_close(fd);
}

// The kernel allocator takes both of its sources through the platform.
TEST_F(FaultTest, RefusedAllocationReachesTheKernelAllocator)
{
    struct { size_t size; int tag; } cases[] = {{100, MEM_TAG_HEAP}, {8u << 20, MEM_TAG_PAGES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        plat_fault_arm(PLAT_FAULT_ALLOC, 1, 0);
        EXPECT_EQ(mem_alloc(c.size), nullptr);
        void* p = mem_alloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(mem_block_tag(p), c.tag);
        mem_free(p);
    }
}

// A write failing in the middle of `save` leaves the file that was there
// untouched and reports that the disk refused.
TEST_F(FaultTest, SaveThatFailsKeepsTheOldFile)
{
    std::string file = path("keep.dta");
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("set obs 5000"), 0);
    ASSERT_EQ(kern_exec_text("generate double x = _n"), 0);
    ASSERT_EQ(kern_exec_text(("save " + file).c_str()), 0);
    std::string before = read_all(file);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(kern_exec_text("replace x = -x"), 0);
    // Count the writes of one save to a scratch name, then fail each in turn.
    plat_fault_arm(PLAT_FAULT_WRITE, 1L << 40, 0);
    ASSERT_EQ(kern_exec_text(("save " + path("count.dta")).c_str()), 0);
    long writes = plat_fault_calls(PLAT_FAULT_WRITE);
    plat_fault_clear();
    ASSERT_GE(writes, 2);
    for (long n = 1; n <= writes; n++) {
        SCOPED_TRACE(n);
        plat_fault_arm(PLAT_FAULT_WRITE, n, 0);
        EXPECT_EQ(kern_exec_text(("save " + file + ", replace").c_str()), 699);
        plat_fault_clear();
        EXPECT_EQ(read_all(file), before);
    }
    EXPECT_EQ(kern_exec_text(("save " + file + ", replace").c_str()), 0);
    EXPECT_NE(read_all(file), before);
    kern_exec_text("clear");
}

// The processors the program splits its work over come from the table in
// force, as the machine's count does: a table that pins them (the fuzz
// targets' one) decides how many worker threads a job gets.
TEST(OsTable, TheUsableProcessorsComeFromTheTableInForce)
{
    const int usable = plat_usable_processor_count();
    EXPECT_GE(usable, 1);
    plat_os table = plat_os_system_table;
    table.usable_processors = [] { return 1; };
    plat_os_in_force = &table;
    EXPECT_EQ(plat_usable_processor_count(), 1);
    table.usable_processors = [] { return 3; };
    EXPECT_EQ(plat_usable_processor_count(), 3);
    plat_os_in_force = &plat_os_system_table;
    EXPECT_EQ(plat_usable_processor_count(), usable);
}

}  // namespace
