// The tracking file of installed packages: criteria, matching, the file-line
// check, adding and removing entries on disk; the code kinds that must carry
// a checksum; the Vima library index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "net/packages/install.h"
#include "net/packages/tracking.h"
#include "tests/unit/support/ado_path.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/print_fixture.h"
#include "vima/library/vlib_index.h"

namespace {

using Strings = std::vector<std::string>;

class NetTrackingTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // The refusal tests search for phrases in the printed text; a narrow line could wrap in
        // the middle of one.
        ctx_->width = 255;
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/trkXXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and tmpl holds the real name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // The helpers below and the tracking calls get this as a plain prefix, so the closing
        // slash has to be part of it.
        dir_ = tmpl + "/";
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        PrintFixture::TearDown();
    }
    // A file that is missing reads as an empty string, so tests that need to prove absence use
    // exists() instead.
    std::string read(const std::string& name)
    {
        std::ifstream in(dir_ + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when this
    // returns. It makes no directories: the tests create them first.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }
    bool exists(const std::string& name)
    {
        struct stat st;
        return stat((dir_ + name).c_str(), &st) == 0;
    }
    // Leaves entry and unique alone. net_track_add stores the number it assigns in unique, and the
    // matching test sets both by hand.
    net_package package(const std::string& file, const std::string& site, const Strings& files)
    {
        net_package p;
        p.site = site;
        p.file = file;
        p.date = "18 Dec 2012";
        p.desc = {"Title of " + file, ""};
        for (const std::string& f : files) p.files.push_back({f, "", 1, 0});
        return p;
    }
    std::string dir_;
};

TEST_F(NetTrackingTest, Criteria)
{
    // The kind is 0 for no criterion, 1 for a position "[3]", 2 for a unique number "[*12]" and 3
    // for a name with an optional site.
    struct row {
        Strings words;
        int rc, kind, number;
        const char* name;
        const char* site;
    };
    // A bracketed criterion may arrive split into several words. A bare name gets ".pkg", while a
    // closing dot stops that: "Hello" gives "Hello.pkg" but "hello." gives "hello". Two words
    // without "from", an unclosed bracket and a URL in place of a name are refused.
    const row rows[] = {
        {{}, 0, 0, 0, "", ""},
        {{"[3]"}, 0, 1, 3, "", ""},
        {{"[*12]"}, 0, 2, 12, "", ""},
        {{"[", "*", "12", "]"}, 0, 2, 12, "", ""},
        {{"Hello"}, 0, 3, 0, "Hello.pkg", ""},
        {{"hello.", "from", "http://h/x"}, 0, 3, 0, "hello", "http://h/x"},
        {{"[x]"}, 198, 0, 0, "", ""},
        {{"[]"}, 198, 0, 0, "", ""},
        {{"[3"}, 198, 0, 0, "", ""},
        {{"a", "b"}, 198, 0, 0, "", ""},
        {{"http://h/x/hello"}, 198, 0, 0, "", ""},
    };
    for (const row& r : rows) {
        // A fresh object for each row keeps the fields of one criterion from showing up in the
        // next.
        track_criteria c;
        EXPECT_EQ(net_track_criteria(r.words, &c), r.rc) << r.words.size();
        take();
        if (r.rc) continue;
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.number, r.number);
        EXPECT_EQ(c.name, r.name);
        EXPECT_EQ(c.site, r.site);
    }
}

TEST_F(NetTrackingTest, MatchingAndFind)
{
    // The mixed case in the site and in the help file is deliberate: the criteria below spell them
    // differently, one with a trailing slash too, and still have to match.
    net_package e = package("hello.pkg", "http://h/Site", {"h/hello.ado", "h/Hello.qvhlp"});
    // Position and unique number differ so that "[2]" and "[*7]" cannot match through the wrong
    // field.
    e.entry = 2;
    e.unique = 7;
    track_criteria by_name, by_site, other_site, pos, uniq;
    ASSERT_EQ(net_track_criteria({"HELLO"}, &by_name), 0);
    ASSERT_EQ(net_track_criteria({"hello", "from", "http://H/site/"}, &by_site), 0);
    ASSERT_EQ(net_track_criteria({"hello", "from", "http://h/other"}, &other_site), 0);
    ASSERT_EQ(net_track_criteria({"[2]"}, &pos), 0);
    ASSERT_EQ(net_track_criteria({"[*7]"}, &uniq), 0);
    EXPECT_TRUE(net_track_matches(e, by_name, ""));
    EXPECT_TRUE(net_track_matches(e, by_site, ""));
    EXPECT_FALSE(net_track_matches(e, other_site, ""));
    EXPECT_TRUE(net_track_matches(e, pos, ""));
    EXPECT_TRUE(net_track_matches(e, uniq, ""));
    // Left as constructed, it holds no restriction, so the search text alone decides the results
    // below.
    track_criteria all;
    // find() looks through the file lines, description, site and date, any case.
    EXPECT_TRUE(net_track_matches(e, all, "HELLO.QVHLP"));
    EXPECT_TRUE(net_track_matches(e, all, "title OF"));
    EXPECT_TRUE(net_track_matches(e, all, "dec 2012"));
    EXPECT_FALSE(net_track_matches(e, all, "nowhere"));
    // The position matches here but the text does not; both conditions have to hold.
    EXPECT_FALSE(net_track_matches(e, pos, "nowhere"));
}

TEST_F(NetTrackingTest, FileLinesOutsideTheTreeAreRefused)
{
    // Two dots are refused only as a whole path component, so "a..b" and "..x" remain usable
    // names.
    for (const char* ok : {"h/hello.ado", "style/x.style", "a..b/c.ado", "..x"})
        EXPECT_EQ(net_track_check_file_line(ok), 0) << ok;
    // Covers the empty name, an absolute path, the home directory, and ".." at the start, middle
    // and end, as well as the form with backslashes.
    for (const char* bad : {"", "/etc/passwd", "../x", "h/../../x", "h/..", "~/x", "h\\..\\x"}) {
        EXPECT_EQ(net_track_check_file_line(bad), 198) << bad;
        EXPECT_NE(take().find("outside the ado directory"), std::string::npos) << bad;
    }
}

TEST_F(NetTrackingTest, AddAndRemoveKeepNumbersAndBackups)
{
    // Both packages list c/common.ado, which makes it the shared file in the removal steps below.
    net_package a = package("a.pkg", "http://h/s", {"a/a.ado", "c/common.ado"});
    net_package b = package("b.pkg", "http://h/s", {"b/b.ado", "c/common.ado"});
    ASSERT_EQ(net_track_add(&a, dir_), 0);
    EXPECT_EQ(a.unique, 1);
    // The first add finds no earlier tracking file, so there is nothing to back up.
    EXPECT_FALSE(exists("backup.trk"));
    // The header is "* ", eight digits and a line end, 2 + 8 + 1 = 11 characters, and it carries
    // the last unique number given out.
    EXPECT_EQ(read("orvex.trk").substr(0, 11), "* 00000001\n");
    const std::string after_a = read("orvex.trk");
    ASSERT_EQ(net_track_add(&b, dir_), 0);
    EXPECT_EQ(b.unique, 2);
    // The backup holds the tracking file exactly as it was before the latest add, here with
    // package a alone.
    EXPECT_EQ(read("backup.trk"), after_a);
    EXPECT_FALSE(exists("next.trk"));

    track_file t;
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    ASSERT_EQ(t.entries.size(), 2u);
    // last comes from the header and is independent of how many entries are left; the checks after
    // the removals rely on that.
    EXPECT_EQ(t.last, 2);
    EXPECT_EQ(t.entries[1].entry, 2);
    EXPECT_EQ(t.entries[1].unique, 2);
    EXPECT_EQ(t.entries[1].site, "http://h/s");
    EXPECT_EQ(t.entries[1].date, "18 Dec 2012");
    EXPECT_EQ(t.entries[1].desc, (Strings{"Title of b.pkg", ""}));

    // Uninstalling a keeps the file that b lists too.
    for (const char* f : {"a", "b", "c"}) ASSERT_EQ(mkdir((dir_ + f).c_str(), 0700), 0);
    for (const char* f : {"a/a.ado", "b/b.ado", "c/common.ado"}) write(f, "x\n");
    ASSERT_EQ(net_track_remove(t.entries[0], dir_), 0);
    EXPECT_FALSE(exists("a/a.ado"));
    EXPECT_TRUE(exists("c/common.ado"));
    // Positions are counted afresh on each read: b moves from entry 2 to entry 1, while its unique
    // number and the header's last number are unaffected. An entry read earlier therefore has an
    // outdated position.
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].file, "b.pkg");
    EXPECT_EQ(t.entries[0].entry, 1);
    EXPECT_EQ(t.last, 2);
    ASSERT_EQ(net_track_remove(t.entries[0], dir_), 0);
    // With a gone, b was the last package listing this file, so it is now erased.
    EXPECT_FALSE(exists("c/common.ado"));
    // Only the header is left, with the last number kept.
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    EXPECT_TRUE(t.exists);
    EXPECT_TRUE(t.entries.empty());
    net_package c = package("c.pkg", "/local/site", {"c/c.ado"});
    ASSERT_EQ(net_track_add(&c, dir_), 0);
    // The numbering goes on from the header's 2 although no entry is left, so a number that
    // belonged to a removed package is not handed out again.
    EXPECT_EQ(c.unique, 3);
}

// The tracking file is a writer a do-file reaches only through a package
// site, so it is tried here with the faults of the writer table: a write
// that fails or a full device leaves it and its backup as they were and no
// temporary file beside them.
TEST_F(NetTrackingTest, AFailedWriteKeepsTheTrackingFile)
{
    net_package a = package("a.pkg", "http://h/s", {"a/a.ado"});
    net_package b = package("b.pkg", "http://h/s", {"b/b.ado"});
    ASSERT_EQ(net_track_add(&a, dir_), 0);
    ASSERT_EQ(net_track_add(&b, dir_), 0);
    // Two adds are needed to have both files: the tracking file lists a and b, the backup only a.
    const std::string trk = read("orvex.trk"), backup = read("backup.trk");
    track_file t;
    // Read before any fault is set, because the removal inside the loop needs an entry to work on.
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    for (int fault = 0; fault < 3; fault++) {
        SCOPED_TRACE(fault);
        net_package c = package("c.pkg", "http://h/s", {"c/c.ado"});
        if (fault == 0) plat_fault_arm(PLAT_FAULT_WRITE, 1, 1);
        if (fault == 1) plat_fault_device_room(0);
        // The backup needs trk.size() bytes, which fit. The new tracking file would list three
        // packages, yet only half the length of the old backup is left for it, so the failure
        // comes partway through the work.
        if (fault == 2) plat_fault_device_room((long long)trk.size() + (long long)backup.size() / 2);
        const int add = net_track_add(&c, dir_);
        // Cleared before the checks, so that a leftover fault cannot disturb the reads below or
        // the next round.
        plat_fault_clear();
        EXPECT_NE(add, 0);
        EXPECT_EQ(read("orvex.trk"), trk);
        if (fault == 0) {
            // Half the tracking file's length is too little even for its backup copy, so the
            // removal has to give up early.
            plat_fault_device_room(trk.size() / 2);
            EXPECT_NE(net_track_remove(t.entries[0], dir_), 0);
            plat_fault_clear();
            EXPECT_EQ(read("orvex.trk"), trk);
        }
        // Looks through the whole directory for a name containing ".tmp", since a failed write
        // must tidy up after itself whatever the temporary file was called.
        plat_dir* d = plat_dir_open(dir_.c_str());
        std::string name;
        int kind = 0;
        while (d && plat_dir_next(d, &name, &kind)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (d) plat_dir_close(d);
    }
    // Drains whatever the failed calls printed.
    take();
}

// Uninstalling writes the tracking file before it erases anything: when the
// write fails the package is still listed and every file of it is there;
// when it succeeds the files go.
TEST_F(NetTrackingTest, AFailedUninstallKeepsTheFilesItStillLists)
{
    // Two files in the package make a partial erase visible: both have to survive every failed
    // attempt.
    net_package a = package("a.pkg", "http://h/s", {"a/a.ado", "a/a.qvhlp"});
    net_package b = package("b.pkg", "http://h/s", {"b/b.ado"});
    ASSERT_EQ(net_track_add(&a, dir_), 0);
    ASSERT_EQ(net_track_add(&b, dir_), 0);
    for (const char* f : {"a", "b"}) ASSERT_EQ(mkdir((dir_ + f).c_str(), 0700), 0);
    for (const char* f : {"a/a.ado", "a/a.qvhlp", "b/b.ado"}) write(f, "x\n");
    const std::string trk = read("orvex.trk");
    track_file t;
    // The same entry serves all three failing attempts and the final successful one. That works
    // because a failed removal leaves the tracking file as it was read here.
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    for (int fault = 0; fault < 3; fault++) {
        SCOPED_TRACE(fault);
        if (fault == 0) plat_fault_arm(PLAT_FAULT_WRITE, 1, 1);
        if (fault == 1) plat_fault_device_room(0);
        // Room for the backup but not for the new tracking file.
        if (fault == 2) plat_fault_device_room((long long)trk.size() + 8);
        const int rc = net_track_remove(t.entries[0], dir_);
        plat_fault_clear();
        EXPECT_NE(rc, 0);
        EXPECT_EQ(read("orvex.trk"), trk);
        EXPECT_TRUE(exists("a/a.ado"));
        EXPECT_TRUE(exists("a/a.qvhlp"));
    }
    // The same call succeeds once the faults are cleared, which shows that the failed attempts
    // left nothing behind that blocks a retry.
    ASSERT_EQ(net_track_remove(t.entries[0], dir_), 0);
    EXPECT_FALSE(exists("a/a.ado"));
    EXPECT_FALSE(exists("a/a.qvhlp"));
    EXPECT_TRUE(exists("b/b.ado"));
    ASSERT_EQ(net_track_read(dir_, &t), 0);
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].file, "b.pkg");
    take();
}

TEST_F(NetTrackingTest, UnusableHeaderLeavesTheFileAlone)
{
    // The header has eight characters after "* ", but two are letters, so no last number can be
    // taken from it. Adding would have to guess the next unique number; instead both add and read
    // return 603 and the file stays byte for byte the same.
    write("orvex.trk", "* 12ab5678\nS x\ne\n");
    net_package a = package("a.pkg", "http://h/s", {"a/a.ado"});
    EXPECT_EQ(net_track_add(&a, dir_), 603);
    EXPECT_EQ(read("orvex.trk"), "* 12ab5678\nS x\ne\n");
    EXPECT_FALSE(exists("next.trk"));
    track_file t;
    EXPECT_EQ(net_track_read(dir_, &t), 603);
}

TEST_F(NetTrackingTest, FindOne)
{
    // The same package name from two sites gives two separate entries, so the name alone is
    // ambiguous until "from" is added.
    net_package a = package("hello.pkg", "http://h/one", {"h/hello.ado"});
    net_package b = package("hello.pkg", "http://h/two", {"h/hello.ado"});
    ASSERT_EQ(net_track_add(&a, dir_), 0);
    ASSERT_EQ(net_track_add(&b, dir_), 0);
    track_criteria c;
    net_package found;
    ASSERT_EQ(net_track_criteria({"hello"}, &c), 0);
    // Several matches and no match return the same code, 111; only the printed message tells them
    // apart.
    EXPECT_EQ(net_track_find_one(c, &found, dir_), 111);
    EXPECT_EQ(take(), "criterion matches more than one package");
    ASSERT_EQ(net_track_criteria({"hello", "from", "http://h/two"}, &c), 0);
    ASSERT_EQ(net_track_find_one(c, &found, dir_), 0);
    EXPECT_EQ(found.unique, 2);
    ASSERT_EQ(net_track_criteria({"nosuch"}, &c), 0);
    EXPECT_EQ(net_track_find_one(c, &found, dir_), 111);
    EXPECT_EQ(take(), "package not found");
}

TEST_F(NetTrackingTest, LibraryIndexFollowsTheAdoPath)
{
    // mkdir creates a single level, so "two" has to come before "two/l".
    for (const char* d : {"one", "two", "two/l"}) ASSERT_EQ(mkdir((dir_ + d).c_str(), 0700), 0);
    // lvimab.vlib is in both directories to test duplicates. other.vlib fails on its first letter
    // and lvimad.vlib.txt on its extension.
    for (const char* f : {"one/lvimab.vlib", "one/lvimaa.vlib", "one/other.vlib", "one/lvima.vlib", "two/lvimab.vlib",
                          "two/l/lvimac.vlib", "two/lvimad.vlib.txt"})
        write(f, "");
    // The ado path outlives this test, so it is put back right after the index is built, ahead of
    // the check.
    const std::string saved = test_ado_path();
    test_set_ado_path(dir_ + "one;" + dir_ + "two");
    vlib_build_index();
    test_set_ado_path(saved);
    // Names beginning "l" with the extension ".vlib", the "l" subdirectory
    // of each ado-path directory before the directory, a name found twice
    // kept in its first place.
    EXPECT_STREQ(g_set.vimalibs, "lvima;lvimaa;lvimab;lvimac");
}

}  // namespace
