// _xlbksave() over an older workbook while the device fails under it: the
// old file stays, and the failure names the file and its cause with the
// code the other writers give (699 for a full device), never only the
// workbook layer's 9901.
#include <gtest/gtest.h>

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

TEST(XlBookSave, AFailedWriteNamesTheFileAndItsCause)
{
    ScratchDir scratch("xlbksave");
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_FALSE(kern_review_init());
    ASSERT_EQ(vima_init(), 0);
    struct fault_case {
        const char* name;     // shown when a case fails
        void (*arm)();        // the fault the save runs under
        int rc;               // the code of the failed line
        const char* message;  // what the line prints before its traceback, after "file NAME "
        const char* cause;    // the traceback's text of the code
    };
    const fault_case faults[] = {
        {"full device", [] { plat_fault_device_room(0); }, 699, "I/O error on write", "insufficient disk space"},
        {"device full half way", [] { plat_fault_device_room(3000); }, 699, "I/O error on write",
         "insufficient disk space"},
        {"not created", [] { plat_fault_arm(PLAT_FAULT_OPEN, 1, 1); }, 603, "could not be opened",
         "file could not be opened"},
    };
    for (const char* kind : {"1 xlsx", "0 xls"}) {
        const std::string file = scratch.path + "/w." + std::string(kind + 2);
        const std::string make = std::string("vima: xb = _xlbkcreate(") + kind[0] + ")";
        for (const char* line : {make.c_str(), "vima: (void) _xlbkaddsheet(xb, \"s\")",
                                 "vima: for (i = 0; i < 4000; i++) _xlshwritenum(xb, 0, i, 0, i * 1.5)"})
            ASSERT_EQ(kern_exec_text(line), 0) << line;
        const std::string save = "vima: _xlbksave(xb, \"" + file + "\")";
        ASSERT_EQ(kern_exec_text(save.c_str()), 0);
        const std::string before = read_all(file);
        ASSERT_FALSE(before.empty());
        for (const fault_case& f : faults) {
            SCOPED_TRACE(std::string(kind) + ": " + f.name);
            std::string said;
            int rc;
            {
                capture_output cap;
                f.arm();
                rc = kern_exec_text(save.c_str());
                plat_fault_clear();
                said = cap.text();
            }
            EXPECT_EQ(rc, f.rc);
            EXPECT_NE(said.find("file " + file + " " + f.message + "\n"), std::string::npos) << said;
            const size_t traceback = said.find("_xlbksave(): ");
            EXPECT_NE(said.find(" " + std::to_string(f.rc) + "  " + f.cause, traceback), std::string::npos) << said;
            EXPECT_EQ(said.find("Orvex returned error"), std::string::npos) << said;
            EXPECT_TRUE(read_all(file) == before);
        }
        ASSERT_EQ(kern_exec_text("vima: _xlbkrelease(xb)"), 0);
    }
    vima_init();
}

}  // namespace
