// xmlsave writes through a temporary file: a write that fails part-way
// leaves the earlier file as it was and no temporary file behind, in both
// document forms.
#include <gtest/gtest.h>

#include <string>

#include "foreign/xml/commands.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/dta_fixture.h"

namespace {

class XmlSaveTest : public DtaTest {
protected:
    int xmlsave(const std::string& args) { return run(xml_cmd_xmlsave, args); }
};

TEST_F(XmlSaveTest, FailedWriteLeavesTheOldFileIntact)
{
    add_var("x", ST_DOUBLE);
    add_obs(2000);
    for (int i = 1; i <= 2000; i++) ds_put_num(i / 7.0, i, ds_current, 1);
    for (const char* form : {"dta", "excel"}) {
        SCOPED_TRACE(form);
        const std::string target = path(std::string("keep_") + form + ".xml");
        ASSERT_EQ(xmlsave(target + ", doctype(" + form + ")"), 0);
        take();
        const std::string before = read_file(target);
        const int entries = dir_entries();
        ds_put_num(-1, 1, ds_current, 1);
        // Cut in the prologue, in the middle of the data, and near the end
        // (the new file is about 20 bytes shorter than the old one).
        for (long long budget : {0LL, 100LL, (long long)before.size() / 2, (long long)before.size() - 100}) {
            plat_fault_device_room(budget);
            EXPECT_EQ(xmlsave(target + ", doctype(" + form + ") replace"), 693) << budget;
            EXPECT_EQ(out(), "I/O error on write") << budget;
            EXPECT_TRUE(read_file(target) == before) << budget;
            EXPECT_EQ(dir_entries(), entries) << budget;
            plat_fault_clear();
        }
        ds_put_num(1 / 7.0, 1, ds_current, 1);
    }
}

}  // namespace
