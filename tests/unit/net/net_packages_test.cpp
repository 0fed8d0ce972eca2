// Download-site indexes, package files, package names and moves between
// site directories.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "net/packages/package.h"
#include "net/packages/site.h"
#include "tests/unit/support/print_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class NetPackagesTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;  // long names stay on one line
    }
};

TEST_F(NetPackagesTest, SiteIndexes)
{
    site_index ix;
    ASSERT_EQ(net_parse_index({"v 2", "d Title", "d", "d   second   ", "t sub  A directory ",
                               "p \"two words\" A package", "l Place http://h/x Elsewhere", "x ignored",
                               "pnoblank ignored", "OFFICE ignored"},
                              &ix),
              0);
    EXPECT_EQ(ix.version, 2);
    EXPECT_FALSE(ix.off);
    EXPECT_EQ(ix.desc, (Strings{"Title", "", "second"}));
    ASSERT_EQ(ix.entries.size(), 3u);
    EXPECT_EQ(ix.entries[0].kind, 0);
    EXPECT_EQ(ix.entries[0].name, "sub");
    EXPECT_EQ(ix.entries[0].desc, "A directory");
    EXPECT_EQ(ix.entries[1].name, "two words");
    EXPECT_EQ(ix.entries[2].kind, 2);
    EXPECT_EQ(ix.entries[2].path, "http://h/x");
    EXPECT_EQ(ix.entries[2].desc, "Elsewhere");

    EXPECT_EQ(net_parse_index({"d x", "OFF", "p never read"}, &ix), 0);
    EXPECT_TRUE(ix.off);
    EXPECT_TRUE(ix.entries.empty());

    // Versions above 3 are refused; 501 packages keep the first 500.
    EXPECT_EQ(net_parse_index({"v 4"}, &ix), 610);
    EXPECT_EQ(take(), "your version of Orvex does not understand version 4 orvex.toc files;|"
                      "you should update your copy of Orvex -- see help update");
    Strings many{"v 0"};
    for (int i = 1; i <= 501; i++) many.push_back("p pkg" + std::to_string(i) + " package");
    EXPECT_EQ(net_parse_index(many, &ix), 0);
    EXPECT_EQ(ix.version, 1);
    ASSERT_EQ(ix.entries.size(), 500u);
    EXPECT_EQ(ix.entries.back().name, "pkg500");
}

struct parsed {
    int rc;
    net_package pkg;
};

parsed parse(const Strings& lines, int mode = 0)
{
    parsed p{};
    size_t at = 0;
    p.rc = net_parse_package(&p.pkg, lines, &at, mode);
    return p;
}

// Which files a package installs, and which it only offers.
TEST_F(NetPackagesTest, PackageFiles)
{
    parsed p = parse({"v 3", "d Title", "d", "some text", "f a.ado", "f data.dta", "F forced.dta",
                      "g LINUX lin.plugin x.plugin", "g linux_xq y.ado", "g WIN win.dll x.dll",
                      "G LINUX lin.txt", "h x.plugin", "* comment", "e", "f never.ado"});
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.pkg.desc, (Strings{"Title", "", "some text"}));
    const struct {
        const char* name;
        const char* source;
        int installable;
    } want[] = {{"a.ado", "", 1},          {"data.dta", "", 0}, {"forced.dta", "", 1},
                {"x.plugin", "lin.plugin", 1}, {"y.ado", "", 1},   {"lin.txt", "", 1}};
    ASSERT_EQ(p.pkg.files.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++) {
        EXPECT_EQ(p.pkg.files[i].name, want[i].name);
        EXPECT_EQ(p.pkg.files[i].source, want[i].source);
        EXPECT_EQ(p.pkg.files[i].installable, want[i].installable) << want[i].name;
    }
    take();

    // The errors, with what they print.
    const struct {
        Strings lines;
        int rc;
        const char* msg;
    } bad[] = {
        {{"v 4"}, 610, "your version of Orvex does not understand version 4 package files;|"
                       "you should update your copy of Orvex -- see help update"},
        {{"d x", "g LINUX"}, 641, "\"g LINUX\"|package file invalid"},
        {{"h x.plugin", "g LINUX lin.plugin x.plugin"}, 601, "package does not contain x.plugin for LINUX platform"},
        {{"g WIN w.dll x.dll", "h x.dll"}, 601, "package does not contain x.dll for LINUX platform"},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(parse(c.lines).rc, c.rc) << c.lines[0];
        EXPECT_EQ(take(), c.msg) << c.lines[0];
    }
    Strings many;
    for (int i = 0; i < 101; i++) many.push_back("f f" + std::to_string(i) + ".ado");
    EXPECT_EQ(parse(many).rc, 640);
    EXPECT_EQ(take(), "package file too long");
    many.pop_back();
    EXPECT_EQ(parse(many).rc, -1);  // 100 files fit; the lines simply end
}

// A tracking-file entry uses the site, name, date and number lines.
TEST_F(NetPackagesTest, TrackingEntries)
{
    Strings lines{"S http://h/site", "N hello.pkg", "D 18 Dec 2012", "U 7", "d Title", "f h/hello.ado",
                  "g LINUX ignored.ado", "e", "S next"};
    size_t at = 0;
    net_package pkg;
    ASSERT_EQ(net_parse_package(&pkg, lines, &at, 1), 0);
    EXPECT_EQ(pkg.site, "http://h/site");
    EXPECT_EQ(pkg.file, "hello.pkg");
    EXPECT_EQ(pkg.date, "18 Dec 2012");
    EXPECT_EQ(pkg.unique, 7);
    ASSERT_EQ(pkg.files.size(), 1u);
    EXPECT_EQ(at, 8u);
    net_package next;
    EXPECT_EQ(net_parse_package(&next, lines, &at, 1), -1);
    EXPECT_EQ(parse({"U x7"}, 1).pkg.unique, -1);
}

TEST_F(NetPackagesTest, PackageNames)
{
    const struct {
        const char* word;
        int rc;
        const char* name;
        const char* site;
    } cases[] = {
        {"hello", 0, "hello.pkg", ""},
        {"\"hello\"", 0, "hello.pkg", ""},
        {"hello.", 0, "hello", ""},
        {"hello.txt", 0, "hello.txt", ""},
        {"sub/hello", 0, "sub/hello.pkg", ""},
        {"http://h/dir/hello", 0, "hello.pkg", "http://h/dir"},
        {"/abs/dir/p.pkg", 0, "p.pkg", "/abs/dir"},
        {"", 198, "", ""},
        {":x", 198, "", ""},
    };
    for (const auto& c : cases) {
        std::string name, site;
        EXPECT_EQ(net_package_name(c.word, &name, &site), c.rc) << c.word;
        if (c.rc) continue;
        EXPECT_EQ(name, c.name) << c.word;
        EXPECT_EQ(site, c.site) << c.word;
    }
    std::string name, site;
    EXPECT_EQ(net_package_name(std::string(80, 'a').c_str(), &name, &site), 198);
    take();
    EXPECT_EQ(net_package_name(("http://h/" + std::string(80, 'a')).c_str(), &name, &site), 198);
    EXPECT_EQ(take(), std::string(80, 'a') + ": filename too long");
}

TEST_F(NetPackagesTest, MovesBetweenSiteDirectories)
{
    const struct {
        const char* current;
        const char* path;
        int rc;
        const char* target;
    } cases[] = {
        {"http://h:8/site/sub", "..", 0, "http://h:8/site"},
        {"http://h:8/site/sub", "../", 0, "http://h:8/site"},
        {"http://h:8/site", "sub", 0, "http://h:8/site/sub"},
        {"http://h:8/site", ".", 0, "http://h:8/site"},
        {"http://h:8/site", "http://x/y", 0, "http://x/y"},
        {"/data/site/sub", "..", 0, "/data/site"},
        {"/data", "..", 0, "/"},
        {"/data", "/other", 0, "/other"},
        {"/data", ".x", 198, ""},
    };
    for (const auto& c : cases) {
        std::string target;
        EXPECT_EQ(net_cd_target(c.current, c.path, &target), c.rc) << c.current << " " << c.path;
        if (!c.rc) EXPECT_EQ(target, c.target) << c.current << " " << c.path;
    }
    take();
}

}  // namespace

#include "net/commands.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

// The Viewer's services over local directory sites.
class NetViewerTest : public SysFixture {
protected:
    void SetUp() override
    {
        SysFixture::SetUp();
        net_reset();
        ctx_->width = 255;
        // A site with a subdirectory, a package and help files.
        ASSERT_EQ(system(("mkdir -p '" + path("site/sub") + "'").c_str()), 0);
        write_file(path("site/orvex.toc"), "v 2\nd Local site\nt sub Below\np hello Hello\n");
        write_file(path("site/sub/orvex.toc"), "d Below\n");
        write_file(path("site/hello.pkg"), "d hello\nf hello.ado\n");
        write_file(path("site/hello.hlp"), ".h real.hlp\n");
        write_file(path("site/real.hlp"), "the ^real^ help\n");
        write_file(path("site/braces.txt"), "a {b} c\n");
    }
    void TearDown() override
    {
        net_reset();
        SysFixture::TearDown();
    }
};

TEST_F(NetViewerTest, RequestsRememberTheSitesTheyReach)
{
    const std::string site = path("site");
    std::string note;
    EXPECT_EQ(net_viewer_request(("from " + site).c_str(), 1, &note), 2);
    EXPECT_EQ(note, "");  // only cd and link fill the note
    EXPECT_EQ(net_viewer_request("cd sub", 1, &note), 3);
    EXPECT_EQ(note, "from \"" + site + "/sub\"");
    EXPECT_EQ(net_viewer_request("cd ..", 1, &note), 4);
    take();

    // Without permission install only describes; a failure is reported
    // with a search link and no message of its own.
    EXPECT_EQ(net_viewer_request("install hello", 0, nullptr), 4);
    std::string shown = take();
    EXPECT_NE(shown.find("package hello from " + site), std::string::npos) << shown;
    EXPECT_EQ(net_viewer_request("frob", 1, nullptr), 4);
    std::string failed = take();
    EXPECT_LE(failed.find("r(198);|---"), 1u) << failed;
    EXPECT_EQ(failed.substr(failed.rfind('|')), "|(click here to return to the previous screen)") << failed;

    // Going back to the first remembered site.
    EXPECT_EQ(net_select_site(2), 2);
    EXPECT_EQ(g_net.site, site);
    EXPECT_EQ(net_select_site(1), 1);
    EXPECT_EQ(net_select_site(0), 0);
}

TEST_F(NetViewerTest, TheTwentyFirstRememberedSiteReplacesTheFirst)
{
    for (int i = 0; i < 21; i++) {
        std::string d = path("s" + std::to_string(i));
        ASSERT_EQ(system(("mkdir -p '" + d + "'").c_str()), 0);
        write_file(d + "/orvex.toc", "d site " + std::to_string(i) + "\n");
        EXPECT_EQ(net_viewer_request(("from " + d).c_str(), 1, nullptr), i % 20 + 2);
    }
    EXPECT_EQ(g_net.remembered[0], path("s20"));
    EXPECT_EQ(g_net.remembered[1], path("s1"));
    take();
}

TEST_F(NetViewerTest, RemoteHelpFollowsOneRedirect)
{
    ASSERT_EQ(net_load_site(path("site"), false), 0);
    take();
    EXPECT_EQ(net_remote_help("hello.hlp"), 0);
    std::string shown = take();
    EXPECT_NE(shown.find("hello.hlp redirects to real.hlp"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the real help"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(remote file ends)"), std::string::npos) << shown;
    EXPECT_EQ(net_remote_help("nosuch.hlp"), 601);
}

TEST_F(NetViewerTest, ViewingFiles)
{
    const std::string f = path("site/braces.txt");
    EXPECT_EQ(view_file(f.c_str()), 0);
    EXPECT_EQ(take(), "a {b} c");  // as is: the braces are text
    EXPECT_EQ(view_file((path("site/real.hlp") + ", help").c_str()), 0);
    EXPECT_EQ(take(), "the real help");
    EXPECT_EQ(view_file((f + ", sideways").c_str()), 198);
    take();
    // A binary file is shown as is too: its words, the bytes that are not
    // text as blanks, a line past 2,048 characters going on in the next.
    const std::string bin = path("site/data.bin");
    write_file(bin, std::string("s\x02\x01\0\0word\x7f{x}\0", 14) + std::string(2050, 'z') + "\nend\n");
    EXPECT_EQ(view_file(bin.c_str()), 0);
    const std::string shown = take();
    EXPECT_EQ(shown.rfind("s    word {x} z", 0), 0u) << shown.substr(0, 40);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 'z'), 2050) << "a long line lost its rest";
    EXPECT_EQ(shown.substr(shown.size() - 4), "|end");
    EXPECT_EQ(view_file("nosuch_file_anywhere.txt, adopath"), 601);
    EXPECT_EQ(take(), "request was:||view nosuch_file_anywhere.txt, adopath|file nosuch_file_anywhere.txt not found");
}

}  // namespace
