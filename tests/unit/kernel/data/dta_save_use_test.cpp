// The save and use commands and the describe of a dataset file: defaults,
// refusals, subset loads, and a save that fails part-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/unit/support/run_handler.h"
#include "kernel/base/scratch.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/describe.h"
#include "kernel/data/vlab.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/system/results.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/dta_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class DtaCmdTest : public DtaTest {
protected:
    // x z y (doubles) with 10 observations, x = 1..10, z = 10..1, y = 10x,
    // sorted by x then z; y uses the value label "yl", "spare" is unused.
    void make_xzy(const char* name)
    {
        add_var("x", ST_DOUBLE);
        add_var("z", ST_DOUBLE);
        add_var("y", ST_DOUBLE);
        add_obs(10);
        for (int i = 1; i <= 10; i++) {
            ds_put_num(i, i, ds_current, 1);
            ds_put_num(11 - i, i, ds_current, 2);
            ds_put_num(10 * i, i, ds_current, 3);
        }
        ds_current->sortlist[0] = 1;
        ds_current->sortlist[1] = 2;
        ds_current->sortlist[2] = 0;
        snprintf(ds_current->vlnames[2], 33, "yl");
        vlab_insert(vlab_new_block("yl", 0, 0), 0, "ten", 10);
        vlab_insert(vlab_new_block("spare", 0, 0), 0, "one", 1);
        ASSERT_EQ(save(path(name) + ", orphans"), 0);
        take();
    }
    std::vector<double> column(int v)
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_current->n; i++) out.push_back(num(i, v));
        return out;
    }
    double rscalar(const char* name)
    {
        double v = -1;
        r_scalar_value(name, &v);
        return v;
    }
    int describe(const std::string& args)
    {
        set_args(args.c_str());
        return describe_dataset();
    }
};

TEST_F(DtaCmdTest, SaveRefusalsAndDefaults)
{
    EXPECT_EQ(save(path("none")), 111);  // no variables
    take();
    EXPECT_EQ(save(path("none") + ", emptyok"), 0);
    EXPECT_EQ(out(), "(note: dataset contains 0 observations)|file " + path("none.dta") + " saved");

    add_var("a", ST_BYTE);
    macro_drop("S_FN");
    EXPECT_NE(save(", replace"), 0);  // no file name and no S_FN
    take();
    EXPECT_EQ(save(path("none")), 602);
    EXPECT_NE(out().find("already exists"), std::string::npos);
    EXPECT_EQ(save(path("none") + ", replace"), 0);
    take();
    // Only options: the file last used or saved.
    add_obs(2);
    EXPECT_EQ(save(", replace"), 0);
    EXPECT_EQ(out(), "file " + path("none.dta") + " saved");
    EXPECT_EQ(read_file(path("none.dta")).size(), 109u + 1 + 33 + 4 + 49 + 33 + 81 + 5 + 2);
    EXPECT_EQ(save(path("named.data")), 0);  // an extension is kept as given
    EXPECT_EQ(read_file(path("named.data")).substr(0, 1), std::string(1, (char)115));
}

TEST_F(DtaCmdTest, UseRefusesToLoseChangedData)
{
    make_xzy("d");
    ds_change_counter = 3;
    for (const char* args : {"", "x using "}) {
        EXPECT_EQ(use(args + path("d")), 4);
        EXPECT_EQ(out(), "no; data in memory would be lost");
        EXPECT_EQ(ds_current->n, 10);
    }
    EXPECT_EQ(use(path("d") + ", replace"), 0);
    EXPECT_EQ(ds_change_counter, 0);
    EXPECT_EQ(ds_kept_vars, 3);
}

TEST_F(DtaCmdTest, SubsetKeepsFileOrderAndLoadsRepeatsOnce)
{
    make_xzy("d");
    ASSERT_EQ(use("y x y using " + path("d") + " if x>2 in 1/10, clear"), 0);
    EXPECT_EQ(names(), "x y");
    EXPECT_EQ(column(1), (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(column(2), (std::vector<double>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(sortlist(), "x");
    EXPECT_STREQ(macro_find("S_FN"), path("d.dta").c_str());

    ASSERT_EQ(use("z using " + path("d") + " in 2/3, clear"), 0);
    EXPECT_EQ(sortlist(), "");  // z is not the first key
    EXPECT_EQ(column(1), (std::vector<double>{9, 8}));

    ASSERT_EQ(use("z x using " + path("d") + ", clear"), 0);
    EXPECT_EQ(sortlist(), "x z");
}

TEST_F(DtaCmdTest, ConditionMissingKeepsTheObservation)
{
    add_var("x", ST_DOUBLE);
    add_obs(4);
    put(1, {1, MISSING_DOT, 0, 3});
    ASSERT_EQ(save(path("m")), 0);
    ASSERT_EQ(use(path("m") + " if x, clear"), 0);
    EXPECT_EQ(ds_current->n, 3);
    EXPECT_EQ(num(2, 1), MISSING_DOT);
    ASSERT_EQ(use(path("m") + " in 2/3 if x, clear"), 0);
    EXPECT_EQ(ds_current->n, 1);
    EXPECT_EQ(use(path("m") + " in 3/9, clear"), 198);  // the range is the file's
}

TEST_F(DtaCmdTest, ValueLabelsOnlyForLoadedVariablesInSubsets)
{
    make_xzy("d");
    ASSERT_EQ(use(path("d") + ", clear"), 0);
    EXPECT_NE(vlab_find("spare"), nullptr);
    EXPECT_NE(vlab_find("yl"), nullptr);
    ASSERT_EQ(use("x y using " + path("d") + ", clear"), 0);
    EXPECT_EQ(vlab_find("spare"), nullptr);
    EXPECT_NE(vlab_find("yl"), nullptr);
    ASSERT_EQ(use("x using " + path("d") + ", clear"), 0);
    EXPECT_EQ(vlab_find("yl"), nullptr);
}

TEST_F(DtaCmdTest, DescribeUsingResults)
{
    make_xzy("d");
    ASSERT_EQ(describe("using " + path("d") + ", varlist"), 0);
    EXPECT_EQ(rscalar("N"), 10);
    EXPECT_EQ(rscalar("k"), 3);
    EXPECT_EQ(rscalar("width"), 24);
    EXPECT_STREQ(r_macro_text("varlist"), "x z y");
    EXPECT_STREQ(r_macro_text("sortlist"), "x z");
    std::string shown = out();
    EXPECT_NE(shown.find("Sorted by:  x  z"), std::string::npos) << shown;

    res_clear_r();
    ds_current->sortlist[0] = 0;
    ASSERT_EQ(save(path("u") + ", replace"), 0);
    ASSERT_EQ(describe("using " + path("u") + ", varlist short"), 0);
    EXPECT_EQ(r_macro_text("sortlist"), nullptr);

    EXPECT_EQ(describe("q using " + path("d")), 111);
    EXPECT_NE(out().find("variable q not found"), std::string::npos);
    EXPECT_EQ(describe("w* using " + path("d")), 111);
    EXPECT_NE(out().find("no variables found matching w*"), std::string::npos);
    EXPECT_EQ(describe("~ using " + path("d")), 111);
    EXPECT_NE(out().find("~ matches more than one variable"), std::string::npos);
    EXPECT_EQ(describe("y* z using " + path("d")), 0);
}

TEST_F(DtaCmdTest, DescribeUsingHeaderAndLabelPieces)
{
    add_var("x", ST_FLOAT);
    add_var("s", 3);
    add_obs(2);
    snprintf(ds_current->label, sizeof ds_current->label, "%s",
             "a rather long data label that goes beyond thirty-three columns");
    ASSERT_EQ(save(path("lab")), 0);
    take();
    ASSERT_EQ(describe("using " + path("lab") + ", nodate detail"), 0);
    Lines lines = take();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    const std::string lead = "Contains data" + std::string(33, ' ');
    ASSERT_EQ(lines[1].substr(0, lead.size()), lead);
    std::string label = lines[1].substr(lead.size());
    size_t i = 2;
    for (; lines[i].compare(0, 48, std::string(48, ' ')) == 0; i++) {
        EXPECT_LE(lines[i].size() - 48, 31u);
        label += " " + lines[i].substr(48);
    }
    EXPECT_EQ(label, "a rather long data label that goes beyond thirty-three columns");
    EXPECT_GE(i, 3u);
    // The size is (W + 4) N, not the length of the file.
    std::string rest;
    for (; i < lines.size(); i++) rest += lines[i] + "|";
    EXPECT_NE(rest.find("width:             7"), std::string::npos) << rest;
    EXPECT_NE(rest.find(" size:            22"), std::string::npos) << rest;
}

TEST_F(DtaCmdTest, EstimationSampleMarkerIsWrittenOnlyWithAll)
{
    add_var("x", ST_DOUBLE);
    var_unchecked = 1;
    add_var("(e)", ST_BYTE);
    var_unchecked = 0;
    add_var("y", ST_DOUBLE);
    add_obs(2);
    ASSERT_EQ(save(path("e")), 0);
    EXPECT_EQ(names(), "x y (e)");  // the marker moved last in memory
    ASSERT_EQ(save(path("ea") + ", all"), 0);
    ASSERT_EQ(use(path("e") + ", clear"), 0);
    EXPECT_EQ(names(), "x y");
    ASSERT_EQ(use(path("ea") + ", clear"), 0);
    EXPECT_EQ(names(), "x y (e)");
}

// A save that fails part-way (the disk full after some bytes) reports 699
// and leaves the earlier file as it was, with no temporary file behind.
TEST_F(DtaCmdTest, FailedSaveLeavesTheOldFileIntact)
{
    make_xzy("keep");
    const std::string before = read_file(path("keep.dta"));
    const int entries = dir_entries();
    ds_put_num(99, 1, ds_current, 1);
    // The new file (no orphan labels) is 1,013 bytes: cuts in the header,
    // the descriptors, the data and the value labels.
    for (int64_t budget : std::vector<int64_t>{0, 50, 109, 700, 1000}) {
        plat_fault_device_room(budget);
        EXPECT_EQ(save(path("keep") + ", replace"), 699) << budget;
        EXPECT_EQ(out(), "insufficient disk space") << budget;
        EXPECT_TRUE(read_file(path("keep.dta")) == before) << budget;
        EXPECT_EQ(dir_entries(), entries) << budget;
    }
    plat_fault_clear();
    // A new name is not created either.
    plat_fault_device_room(10);
    EXPECT_EQ(save(path("fresh")), 699);
    EXPECT_EQ(access(path("fresh.dta").c_str(), F_OK), -1);
    plat_fault_clear();
    EXPECT_EQ(save(path("keep") + ", replace"), 0);
    EXPECT_NE(read_file(path("keep.dta")), before);
}

// The same with a real short write: a child process whose files may not
// grow past 4 KiB saves over a file; the write fails and the file survives.
TEST_F(DtaCmdTest, FileSizeLimitInChildLeavesTheOldFileIntact)
{
    make_xzy("big");
    const std::string before = read_file(path("big.dta"));
    ds_add_obs(ds_current, 5000, 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        int rc = save(path("big") + ", replace");
        _exit(rc == 699 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(path("big.dta")), before);
}

}  // namespace
