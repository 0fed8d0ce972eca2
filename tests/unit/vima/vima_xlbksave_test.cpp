// _xlbksave() over an older workbook while the device fails under it, and to
// a folder that does not exist: the old file stays, the built-in prints
// nothing of its own and fails with the workbook layer's 9901, whatever the
// file's failure was (the virtual machine's traceback reports it). The
// return-code form tells the same failures as its code 3.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/interp/exec.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/scratch_files.h"
#include "vima/command/vima_state.h"

namespace {

std::string read_all(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(XlBookSave, AFailedSaveFailsWithTheLayersCodeAndKeepsTheOldFile)
{
    ScratchDir scratch("xlbksave");
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_FALSE(kern_review_init());
    ASSERT_EQ(vima_init(), 0);
    struct fault_case {
        const char* name;  // shown when a case fails
        void (*arm)();     // the fault the save runs under (none: the folder is missing)
        bool missing_dir;  // saved into a folder that does not exist
    };
    const fault_case faults[] = {
        {"full device", [] { plat_fault_device_room(0); }, false},
        {"device full half way", [] { plat_fault_device_room(3000); }, false},
        {"not created", [] { plat_fault_arm(PLAT_FAULT_OPEN, 1, 1); }, false},
        {"missing folder", [] {}, true},
    };
    for (const char* kind : {"1 xlsx", "0 xls"}) {
        const std::string file = scratch.path + "/w." + std::string(kind + 2);
        const std::string make = std::string("vima: xb = _xlbkcreate(") + kind[0] + ")";
        for (const char* line : {make.c_str(), "vima: (void) _xlbkaddsheet(xb, \"s\")",
                                 "vima: for (i = 0; i < 4000; i++) _xlshwritenum(xb, 0, i, 0, i * 1.5)"})
            ASSERT_EQ(kern_exec_text(line), 0) << line;
        ASSERT_EQ(kern_exec_text(("vima: _xlbksave(xb, \"" + file + "\")").c_str()), 0);
        const std::string before = read_all(file);
        ASSERT_FALSE(before.empty());
        for (const fault_case& f : faults) {
            SCOPED_TRACE(std::string(kind) + ": " + f.name);
            const std::string target =
                f.missing_dir ? scratch.path + "/nosuch/w." + std::string(kind + 2) : file;
            for (const bool ex : {false, true}) {
                const std::string line =
                    ex ? "vima: _xlbksaveex(xb, \"" + target + "\", rc)"
                       : "vima: _xlbksave(xb, \"" + target + "\")";
                if (ex) ASSERT_EQ(kern_exec_text("vima: rc = -1"), 0);
                std::string said;
                int rc;
                {
                    capture_output cap;
                    f.arm();
                    rc = kern_exec_text(line.c_str());
                    plat_fault_clear();
                    said = cap.text();
                }
                if (ex) {
                    EXPECT_EQ(rc, 0) << said;
                    EXPECT_EQ(said, "");
                    capture_output cap;
                    ASSERT_EQ(kern_exec_text("vima: rc"), 0);
                    EXPECT_EQ(cap.text(), "  3\n");
                } else {
                    EXPECT_EQ(rc, 9901);
                    // Only the traceback: it begins the output.
                    EXPECT_EQ(said.find_first_not_of(" "), said.find("_xlbksave(): ")) << said;
                    EXPECT_NE(said.find("9901  Orvex returned error"), std::string::npos) << said;
                }
                EXPECT_TRUE(read_all(file) == before);
                if (f.missing_dir) EXPECT_EQ(access(target.c_str(), F_OK), -1);
            }
        }
        ASSERT_EQ(kern_exec_text("vima: _xlbkrelease(xb)"), 0);
    }
    vima_init();
}

}  // namespace
