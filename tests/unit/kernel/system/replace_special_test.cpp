// Writers that replace a file never rename over a FIFO, a device or a
// socket (nor over a link's target that is one): the new contents are made
// in the temporary folder and written into the special file, which stays
// what it was. A FIFO without a reader is refused at once, never waited for,
// and a reader that goes away fails the write instead of ending the program.
// FIFOs stand for every special file here: a test must never aim a writer
// at a device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "tests/unit/support/scratch_files.h"

namespace {

bool is_fifo(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The reading end of a FIFO, opened before a writer comes (without waiting
// for one); the test reads what a writer left once it has closed its end.
struct fifo_reader {
    int fd = -1;
    explicit fifo_reader(const std::string& path) { fd = open(path.c_str(), O_RDONLY | O_NONBLOCK); }
    ~fifo_reader()
    {
        if (fd >= 0) close(fd);
    }
    std::string take()
    {
        std::string got;
        char buf[256];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, (size_t)n);
        return got;
    }
};

struct SpecialTargets : ::testing::Test {
    ScratchDir scratch{"special"};
    std::string fifo, link;
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        fifo = scratch.path + "/pipe.txt";
        link = scratch.path + "/link.txt";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    }
};

// One writer's road through the replace routine: open, write, commit.
int kernel_replace(const std::string& name, const std::string& text, std::string* tmp_seen)
{
    replace_file rf;
    if (int rc = file_replace_open(&rf, name.c_str(), 1)) return rc;
    *tmp_seen = rf.tmp;
    if (plat_write_full(rf.fd, text.data(), text.size()) != text.size()) return file_replace_fail(&rf);
    return file_replace_commit(&rf);
}

}  // namespace

TEST_F(SpecialTargets, EveryRoadWritesIntoTheFifoAndLeavesItAFifo)
{
    struct road {
        const char* what;
        std::function<int(const std::string& name, std::string* tmp)> write;
    };
    const road roads[] = {
        {"kernel replace", [](const std::string& n, std::string* tmp) { return kernel_replace(n, "new contents", tmp); }},
        {"platform replace", [](const std::string& n, std::string*) {
             int why = 0;
             return plat_replace_whole(n.c_str(), "new contents", 12, &why);
         }},
        {"file open for writing with replace", [](const std::string& n, std::string*) {
             int fd = file_open(n.c_str(), fo_write | fo_replace | fo_quiet);
             if (fd < 0) return -fd;
             bool ok = plat_write_full(fd, "new contents", 12) == 12;
             return plat_close(fd) == 0 && ok ? 0 : 1;
         }},
    };
    for (const road& r : roads) {
        for (const std::string* name : {&fifo, &link}) {
            SCOPED_TRACE(std::string(r.what) + (name == &link ? " through a link" : ""));
            // The reader stays connected from the first open to the end.
            fifo_reader reader(fifo);
            ASSERT_GE(reader.fd, 0);
            std::string tmp;
            EXPECT_EQ(r.write(*name, &tmp), 0);
            EXPECT_EQ(reader.take(), "new contents");
            EXPECT_TRUE(is_fifo(fifo));
            // The temporary was made elsewhere than the FIFO's folder.
            if (!tmp.empty()) EXPECT_NE(tmp.substr(0, tmp.rfind('/')), scratch.path);
        }
    }
}

TEST_F(SpecialTargets, AFifoWithoutAReaderIsRefusedAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    std::string tmp;
    EXPECT_EQ(kernel_replace(fifo, "x", &tmp), 603);
    EXPECT_EQ(kernel_replace(link, "x", &tmp), 603);
    EXPECT_EQ(file_open(fifo.c_str(), fo_write | fo_replace | fo_quiet), -603);
    int why = 0;
    EXPECT_NE(plat_replace_whole(fifo.c_str(), "x", 1, &why), 0);
    // Without replace the name is taken, as a file's would be.
    EXPECT_EQ(file_open(fifo.c_str(), fo_write | fo_quiet), -602);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(is_fifo(fifo));
}

TEST_F(SpecialTargets, AReaderThatGoesAwayFailsTheCommitWithoutASignal)
{
    replace_file rf;
    {
        // The reader is there when the writer opens and leaves before anything is written.
        fifo_reader reader(fifo);
        ASSERT_GE(reader.fd, 0);
        ASSERT_EQ(file_replace_open(&rf, fifo.c_str(), FILE_REPLACE_QUIET), 0);
    }
    const std::string text(200000, 'a');
    ASSERT_EQ(plat_write_full(rf.fd, text.data(), text.size()), text.size());
    EXPECT_EQ(file_replace_commit(&rf), 693);
    EXPECT_TRUE(is_fifo(fifo));
}
