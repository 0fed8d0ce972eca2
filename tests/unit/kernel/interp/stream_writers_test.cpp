// Writers that stream into a file over several commands (logs, file
// handles, Vima file handles, podazazos), run while the device fills up under
// them: the command whose write fails says so at once, naming the file, and
// no later command of the stream (its close included) reports success. A
// podazazo's file keeps the rows written before the failure. A streaming
// writer added to the program joins the table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/interp/exec.h"
#include "kernel/output/output.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"
#include "tests/unit/support/capture.h"
#include "vima/command/vima_state.h"

namespace {

// One writer: the lines that open its file, write to it and close it, in
// which %s stands for the file's path. The message its failure prints names
// the file, unless it is a log, whose failure closes it with the engine's
// message.
struct stream_case {
    const char* name;   // shown when a case fails
    const char* file;   // the file it writes, in the test's folder
    std::vector<const char*> lines;
    bool log = false;   // fails with OUT_LOG_FAILED_MSG
};

#define TEN(line) line, line, line, line, line, line, line, line, line, line
#define ROWS "display _dup(400) \"x\""
#define B5 " %8z (1) %8z (2) %8z (3) %8z (4) %8z (5)"
#define BINARY "file write fh" B5 B5 B5 B5 B5 B5 B5 B5

const stream_case kStreams[] = {
    {"file write text", "f.txt",
     {"file open fh using %s, write replace", TEN("file write fh _dup(300) \"x\" _n"), "file close fh"}},
    {"file write binary", "f.bin",
     {"file open fh using %s, write binary replace", TEN(BINARY), "file close fh"}},
    {"vima fput", "v.txt",
     {"capture erase %s", "vima: fh = fopen(\"%s\", \"w\")", TEN("vima: fput(fh, 300 * \"x\")"),
      "vima: fclose(fh)"}},
    {"vima fwrite", "v.bin",
     {"capture erase %s", "vima: fh = fopen(\"%s\", \"w\")", TEN("vima: fwrite(fh, 300 * \"y\")"),
      "vima: fclose(fh)"}},
    {"log using text", "l.log", {"log using %s, text replace", TEN(ROWS), TEN(ROWS), "log close"}, true},
    {"log using qmrk", "l.qmrk", {"log using %s, replace", TEN(ROWS), TEN(ROWS), "log close"}, true},
    {"log using named", "n.log",
     {"log using %s, text replace name(nm)", TEN(ROWS), TEN(ROWS), "log close nm"}, true},
    {"podazazo", "p.dta",
     {"podazazo ph x str100 s using %s, every(3) replace", TEN("post ph (1) (\"a\")"),
      TEN("post ph (2) (\"b\")"), "postclose ph"}},
};

class StreamWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        plat_mkdir(root.c_str());
        dir_ = root + "/streams-" + std::to_string(getpid());
        ASSERT_EQ(plat_mkdir(dir_.c_str()), 0);
        ASSERT_FALSE(kern_review_init());
        ASSERT_EQ(vima_init(), 0);
        saved_current_ = out_current_ctx;
        saved_main_ = out_main_ctx;
        ctx_ = out_ctx_create(0);
        ASSERT_NE(ctx_, nullptr);
        ctx_->sink = capture_sink;
        ctx_->sink_data = &lines_;
        ctx_->width = 255;
        out_current_ctx = out_main_ctx = ctx_;
        old_cwd_ = plat_getcwd();
        ASSERT_EQ(plat_chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        plat_fault_clear();
        for (const char* line : {"capture log close _all", "capture file close _all", "capture postutil clear",
                                 "capture vima: fclose(fh)", "clear"})
            kern_exec_text(line);
        vima_init();  // no Vima value outlives the test
        out_ctx_close(ctx_);
        out_current_ctx = saved_current_;
        out_main_ctx = saved_main_;
        plat_chdir(old_cwd_.c_str());
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Runs the writer's lines on path: the code of each, and what it printed.
    void run(const stream_case& w, const std::string& path, std::vector<int>* rc, Lines* said)
    {
        for (const char* line : w.lines) {
            std::string s = line;
            const size_t at = s.find("%s");
            if (at != std::string::npos) s.replace(at, 2, path);
            lines_.clear();
            rc->push_back(kern_exec_text(s.c_str()));
            out_ctx_flush(ctx_);
            std::string joined;
            for (const std::string& l : lines_) joined += l + "\n";
            said->push_back(joined);
        }
    }
    static std::string read_all(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir_, old_cwd_;
    output_context* ctx_ = nullptr;
    output_context* saved_current_ = nullptr;
    output_context* saved_main_ = nullptr;
    Lines lines_;
};

}  // namespace

// Without faults every line succeeds; with the device full from the start or
// after some bytes, the first line that fails says so with the file's name
// (a log: the engine's message), and from there on no line of the stream,
// its close included, succeeds.
TEST_F(StreamWritersTest, AFailingWriteIsToldAtOnceAndNothingAfterItSucceeds)
{
    for (const stream_case& w : kStreams) {
        SCOPED_TRACE(w.name);
        const std::string path = dir_ + "/" + w.file;
        std::vector<int> rc;
        Lines said;
        run(w, path, &rc, &said);
        bool ran = true;
        for (size_t i = 0; i < rc.size(); i++) {
            EXPECT_EQ(rc[i], 0) << w.lines[i] << "\n" << said[i];
            ran = ran && rc[i] == 0;
        }
        const long long whole = (long long)read_all(path).size();
        EXPECT_GT(whole, 2000);
        if (!ran || whole <= 2000) continue;
        for (long long room : {0LL, 1000LL, whole / 2}) {
            SCOPED_TRACE("room " + std::to_string(room));
            rc.clear();
            said.clear();
            plat_fault_device_room(room);
            run(w, path, &rc, &said);
            plat_fault_clear();
            size_t first = 0;
            while (first < rc.size() && rc[first] == 0 &&
                   said[first].find(OUT_LOG_FAILED_MSG) == std::string::npos)
                first++;
            EXPECT_LT(first, rc.size());
            if (first == rc.size()) continue;
            const std::string told = w.log ? OUT_LOG_FAILED_MSG : "file " + path + " I/O error on write";
            EXPECT_NE(said[first].find(told), std::string::npos) << w.lines[first] << "\n" << said[first];
            if (w.log) {
                // The log is closed: closing it again finds no log open.
                EXPECT_NE(rc.back(), 0);
                continue;
            }
            EXPECT_NE(rc[first], 0) << w.lines[first];
            for (size_t i = first; i < rc.size(); i++) EXPECT_NE(rc[i], 0) << w.lines[i];
        }
    }
}
