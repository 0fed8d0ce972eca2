// Paths: arithmetic, file kinds, the ado-path searches, system directories and
// `sysdir`, directory probes and locks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/tokenizer.h"
#include "kernel/system/commands.h"
#include "kernel/system/files/paths.h"
#include "platform/prefs.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

// Points the preference store at a fresh directory; the caller removes it.
std::string scratch_prefs_dir()
{
    const char* base = getenv("ORVEX_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    EXPECT_EQ(system(("mkdir -p '" + root + "'").c_str()), 0);
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer, and
    // tmpl then holds the real name. The variable is set before pref_reload() so that the reload
    // meets the new directory.
    std::string tmpl = root + "/prefsXXXXXX";
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
    pref_reload();
    return tmpl;
}

TEST(PathArithmetic, Joining)
{
    // Leading .. steps in name take parts off dir, and a leading slash in name doesn't make it a
    // root: "/a" and "/b" give "/a/b". With "a/b" and "../../x" both parts go and a relative "x"
    // is left, without a slash.
    struct Case {
        const char* dir;
        const char* name;
        const char* out;
    } cases[] = {
        {"/a/b/", "../x", "/a/x"},
        {"/a/b", "../../x", "/x"},
        {"/a", "../../../x", "/x"},  // the root's parent is the root
        {"a/b", "../../x", "x"},
        {"/a/b", "", "/a/b"},
        {"", "n", "n"},
        {"/a", "/b", "/a/b"},
        {"/a/b/", "c", "/a/b/c"},
        {"http://h/d", "a\\b", "http://h/d/a/b"},
    };
    char out[PATH_BYTES];
    for (const Case& c : cases) EXPECT_STREQ(path_join(out, c.dir, c.name), c.out) << c.dir << " + " << c.name;
    EXPECT_STREQ(path_join(out, nullptr, "n"), "n");
    strcpy(out, "/w/v");
    EXPECT_STREQ(path_join(out, out, "../z"), "/w/z");  // the output may be the directory
}

TEST(PathArithmetic, Splitting)
{
    // A trailing slash doesn't count, so /a/b/ splits as /a/b would. The root and a bare host have
    // no last part: last is empty and dir holds the rest, the host without its final slash.
    struct Case {
        const char* path;
        const char* last;
        const char* dir;
    } cases[] = {
        {"/a/b/", "b", "/a"}, {"/a/b.dta", "b.dta", "/a"}, {"b", "b", ""},  {"/x", "x", "/"},
        {"/", "", "/"},       {"http://h/a/b.txt", "b.txt", "http://h/a"},   {"http://h", "", "http://h"},
        {"http://h/", "", "http://h"},
    };
    char last[PATH_BYTES], dir[PATH_BYTES];
    for (const Case& c : cases) {
        path_split(last, dir, c.path);
        EXPECT_STREQ(last, c.last) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
    EXPECT_STREQ(path_name_start("/a/b.c"), "b.c");
}

TEST(PathArithmetic, MakingAbsolute)
{
    char cwd[PATH_BYTES];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string c = cwd;
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"./x", c + "/x"}, {"x/y", c + "/x/y"}, {"/x", "/x"}, {".", c}, {"a/.", c + "/a"},
        {"~/d", std::string(getenv("HOME")) + "/d"},
    };
    for (const Case& k : cases) {
        // path_absolute gets a writable buffer of full size, not the literal, because "./x" grows
        // by the length of the working directory.
        char buf[PATH_BYTES];
        strcpy(buf, k.in);
        EXPECT_EQ(std::string(path_absolute(buf)), k.out) << k.in;
    }
    char buf[PATH_BYTES];
    EXPECT_EQ(std::string(path_cwd(buf)), c + "/");
    EXPECT_TRUE(path_is_rooted("/x"));
    EXPECT_TRUE(path_is_rooted("~/x"));
    EXPECT_TRUE(path_is_rooted("http://h"));
    EXPECT_FALSE(path_is_rooted("x/y"));
    EXPECT_TRUE(path_is_url("svn-2://x"));
    EXPECT_FALSE(path_is_url("://x"));
}

TEST(PathArithmetic, ExtensionsAndKinds)
{
    // n limits the extension's length: .verylongext has 12 characters, over the 10 given, and
    // comes back empty. A dot that begins the name or stands in a directory part starts no
    // extension, and of several dots the last counts.
    struct Case {
        const char* name;
        int n;
        const char* ext;
    } cases[] = {
        {".profile", 10, ""},  {"a.ado", 10, ".ado"},  {"dir.d/file", 10, ""},
        {"x.verylongext", 10, ""}, {"a.b.c", 10, ".c"}, {"x", 10, ""},
    };
    char ext[PATH_BYTES];
    for (const Case& c : cases) {
        path_extension(c.name, ext, c.n);
        EXPECT_STREQ(ext, c.ext) << c.name;
    }
    char name[PATH_BYTES];
    for (auto [in, out] : {std::pair{"a.b.c", "a.b"}, {"/d.x/f", "/d.x/f"}, {".profile", ".profile"}}) {
        strcpy(name, in);
        EXPECT_STREQ(path_strip_extension(name), out);
    }
    // The subdirectory is the first letter of the file name, directories left aside, but for
    // my.style it is the word style, which takes 6 of the 8 bytes with its terminator.
    char letter[8];
    EXPECT_STREQ(path_letter_subdir("regress.ado", letter), "r");
    EXPECT_STREQ(path_letter_subdir("my.style", letter), "style");
    EXPECT_STREQ(path_letter_subdir("/x/y/abc.ado", letter), "a");
    EXPECT_TRUE(path_is_text_kind("a.do"));
    EXPECT_FALSE(path_is_text_kind("a.png"));
    EXPECT_TRUE(path_is_ado_kind("a.png"));
    EXPECT_FALSE(path_is_ado_kind("a.csv"));
    EXPECT_FALSE(path_is_ado_kind("a.ADO"));  // compared exactly
    for (const char* w : {"", "with", "using", "if", "in", "%", "=", ","}) EXPECT_TRUE(path_is_reserved_word(w)) << w;
    EXPECT_FALSE(path_is_reserved_word("x"));
    // ORVEX names the update site, which is a preference: unset, the word stays.
    std::string prefs = scratch_prefs_dir();
    strcpy(name, "\"ORVEX/pkg");
    EXPECT_STREQ(path_site_alias(name), "\"ORVEX/pkg");
    ASSERT_TRUE(pref_set("Sites", "update", "http://updates.test/base"));
    // name still holds the quoted text, since the call above left it alone. With a site set, the
    // leading quote goes and the word ORVEX is replaced, while the rest of the path is kept.
    EXPECT_STREQ(path_site_alias(name), "http://updates.test/base/pkg");
    strcpy(name, "ORVEX");
    EXPECT_STREQ(path_site_alias(name), "http://updates.test/base");
    strcpy(name, "orvex");
    EXPECT_STREQ(path_site_alias(name), "orvex");
    // The variable goes first and the reload second, so the store is off the scratch directory
    // before that is deleted.
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
    EXPECT_EQ(system(("rm -rf '" + prefs + "'").c_str()), 0);
}

// The ado-path tests set S_ADO and the system directories and put them back.
class AdoPathTest : public SysFixture {
protected:
    // Saves the process-wide state that the tests change. An unset HOME is saved as empty, and a
    // working directory that can't be read as the root.
    void SetUp() override
    {
        SysFixture::SetUp();
        int n = 0;
        const char* const* words = path_sysdir_words(&n);
        for (int i = 0; i < n; i++) saved_dirs_[i] = path_sysdir_get(words[i]);
        const char* home = getenv("HOME");
        saved_home_ = home ? home : "";
        char cwd[PATH_BYTES];
        saved_cwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    }
    // Walks the same word list as SetUp, so slot i goes back to word i. The working directory is
    // restored before the base TearDown, as tests change into folders under the scratch directory.
    void TearDown() override
    {
        int n = 0;
        const char* const* words = path_sysdir_words(&n);
        for (int i = 0; i < n; i++) path_sysdir_set(words[i], saved_dirs_[i].c_str());
        macro_drop("S_ADO");
        setenv("HOME", saved_home_.c_str(), 1);
        EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
        SysFixture::TearDown();
    }
    void make(const std::string& rel)
    {
        std::string p = path(rel);
        std::string d = p.substr(0, p.rfind('/'));
        ASSERT_EQ(system(("mkdir -p '" + d + "'").c_str()), 0);
        write_file(p, "x");
    }
    // The command reads its arguments from the global tokenizer, which must be started on args
    // before the call.
    int run_sysdir(const char* args)
    {
        tok_begin(&g_tok, args);
        return sys_cmd_sysdir(0);
    }
    // SetUp fills one slot for each word that path_sysdir_words() reports, so the size must not
    // fall below that count.
    std::string saved_dirs_[7];
    std::string saved_home_, saved_cwd_;
};

TEST_F(AdoPathTest, TheNthMatchAndLetterSubdirectories)
{
    make("one/a.ado");
    make("one/a/a.ado");
    make("two/a.ado");
    // Entries are parted by semicolons; the blank after one and the quotes around a path aren't
    // part of it. Matches count entry by entry, the plain file before the letter subdirectory: 1
    // and 2 lie in one, 3 in two.
    ASSERT_EQ(macro_set("S_ADO", (path("one") + "; \"" + path("two") + "\"").c_str()), 0);
    char out[PATH_MAX_LEN];
    ASSERT_TRUE(path_find_on_adopath(out, "a", "ado", 1));
    EXPECT_EQ(std::string(out), path("one/a.ado"));
    ASSERT_TRUE(path_find_on_adopath(out, "a", ".ado", 2));
    EXPECT_EQ(std::string(out), path("one/a/a.ado"));
    ASSERT_TRUE(path_find_on_adopath(out, "a", "ado", 3));
    EXPECT_EQ(std::string(out), path("two/a.ado"));
    EXPECT_FALSE(path_find_on_adopath(out, "a", "ado", 4));
    EXPECT_FALSE(path_find_on_adopath(out, "b", "ado", 1));

    // A directory with the file's name is no match.
    ASSERT_EQ(mkdir(path("two/d.ado").c_str(), 0755), 0);
    EXPECT_FALSE(path_find_on_adopath(out, "d", "ado", 1));

    // An entry longer than the search allows ends it.
    std::string longdir(470, 'x');
    // The first entry has 471 characters with its slash. Directory one behind it holds the a.ado
    // found above, so the false result shows that the search stops there instead of skipping the
    // entry.
    ASSERT_EQ(macro_set("S_ADO", ("/" + longdir + ";" + path("one")).c_str()), 0);
    EXPECT_FALSE(path_find_on_adopath(out, "a", "ado", 1));
}

TEST_F(AdoPathTest, CurrentDirectoryAndCodewordsGiveFullPaths)
{
    make("cwd/c.ado");
    make("personal/p/p.ado");
    ASSERT_EQ(chdir(path("cwd").c_str()), 0);
    ASSERT_TRUE(path_sysdir_set("PERSONAL", path("personal").c_str()));
    ASSERT_EQ(macro_set("S_ADO", ". ;`\"PERSONAL\"'"), 0);
    char out[PATH_MAX_LEN];
    ASSERT_TRUE(path_find_on_adopath(out, "c", "ado", 1));
    EXPECT_EQ(std::string(out), path("cwd/c.ado"));
    ASSERT_TRUE(path_find_on_adopath(out, "p", "ado", 1));
    EXPECT_EQ(std::string(out), path("personal/p/p.ado"));

    char entry[PATH_BYTES];
    strcpy(entry, "PERSONAL");
    EXPECT_EQ(std::string(path_sysdir(entry)), path("personal/"));
    strcpy(entry, "personal");  // lower case is a directory's name
    EXPECT_STREQ(path_sysdir(entry), "personal/");
    ASSERT_TRUE(path_sysdir_set("PLUS", path("plus").c_str()));
    // OTBPLUS is a second name for PLUS, for reading here and for setting in the sysdir test.
    strcpy(entry, "OTBPLUS");
    EXPECT_EQ(std::string(path_sysdir(entry)), path("plus/"));
}

TEST_F(AdoPathTest, HelpAndFlatSearches)
{
    // In one folder .qvhlp wins over .hlp; y has just a .hlp in its letter subdirectory and is
    // still found.
    make("h/x.hlp");
    make("h/x.qvhlp");
    make("h/y/y.hlp");
    ASSERT_EQ(macro_set("S_ADO", path("h").c_str()), 0);
    char out[PATH_MAX_LEN];
    ASSERT_TRUE(path_find_help("x", out));
    EXPECT_EQ(std::string(out), path("h/x.qvhlp"));
    ASSERT_TRUE(path_find_help("y", out));
    EXPECT_EQ(std::string(out), path("h/y/y.hlp"));

    // The flat search writes the full path over the name it was given, so the buffer needs room
    // for a path.
    char name[PATH_BYTES] = "x.hlp";
    ASSERT_TRUE(path_find_on_adopath_flat(name));
    EXPECT_EQ(std::string(name), path("h/x.hlp"));
    strcpy(name, "y.hlp");
    EXPECT_FALSE(path_find_on_adopath_flat(name));  // no letter subdirectories
}

TEST_F(AdoPathTest, FileSearchTriesHomeAndTheSystemDirectory)
{
    make("home/profile.do");
    make("sys/sysprofile.do");
    setenv("HOME", path("home").c_str(), 1);
    ASSERT_TRUE(path_sysdir_set("ORVEX", path("sys").c_str()));
    // A found path replaces name, so it is filled anew before the next search; a search that fails
    // leaves it as it was.
    char name[PATH_BYTES] = "profile.do";
    ASSERT_TRUE(file_search(name, 1));
    EXPECT_EQ(std::string(name), path("home/profile.do"));
    strcpy(name, "sysprofile.do");
    ASSERT_TRUE(file_search(name, 0));
    EXPECT_EQ(std::string(name), path("sys/sysprofile.do"));
    strcpy(name, "nowhere.do");
    EXPECT_FALSE(file_search(name, 1));
    EXPECT_STREQ(name, "nowhere.do");
}

TEST_F(AdoPathTest, BusinessCalendarsSortedWithoutRepeats)
{
    make("c1/zeta.qvbcal");
    make("c1/b/Beta.qvbcal");
    make("c2/alpha.qvbcal");
    make("c2/zeta.qvbcal");
    make("c2/notes.txt");
    // The third entry doesn't exist and is passed over without failing the search. Four calendar
    // files give three names, since zeta is in both folders.
    ASSERT_EQ(macro_set("S_ADO", (path("c1") + ";" + path("c2") + ";" + path("none")).c_str()), 0);
    char names[PATH_BCAL_MAX][PATH_BCAL_NAME];
    ASSERT_EQ(path_find_bcal_files(names), 3);
    // The order is by byte value: B (66) comes before a (97).
    EXPECT_STREQ(names[0], "Beta");  // case kept: file names are case-sensitive
    EXPECT_STREQ(names[1], "alpha");
    EXPECT_STREQ(names[2], "zeta");
}

TEST_F(AdoPathTest, SysdirListsAndSets)
{
    path_sysdir_set("ORVEX", "/opt/orvex/");
    path_sysdir_set("PLUS", "/p/");
    EXPECT_EQ(run_sysdir(""), 0);
    std::string listing = take();
    // Names are right-aligned to the 8 letters of OLDPLACE, hence three blanks before ORVEX and
    // four before PLUS.
    EXPECT_EQ(listing.substr(0, listing.find('|')), "   ORVEX:  /opt/orvex/");
    EXPECT_NE(listing.find("|    PLUS:  /p/|"), std::string::npos);
    EXPECT_NE(listing.find("|OLDPLACE:  "), std::string::npos);
    EXPECT_EQ(run_sysdir("l"), 0);
    EXPECT_EQ(take(), listing);
    EXPECT_EQ(run_sysdir("list extra"), 198);

    EXPECT_EQ(run_sysdir("set PLUS /q/ado/plus"), 0);
    EXPECT_STREQ(path_sysdir_get("PLUS"), "/q/ado/plus/");
    EXPECT_EQ(run_sysdir("set OTBPLUS \"/r s/\""), 0);
    EXPECT_STREQ(path_sysdir_get("PLUS"), "/r s/");
    // Drops what the calls so far printed, since the table below compares the whole output.
    take();

    struct Case {
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {"set ORVEX /x", 198, "may not reset ORVEX directory"},
        {"set FOO /x", 111, "FOO not found"},
        {"set PLUS", 198, "invalid syntax"},
        {"set PLUS /x extra", 198, "invalid syntax"},
        {"set 1PLUS /x", 198, "1PLUS invalid name"},
        {"sets PLUS /x", 198, "invalid syntax"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_sysdir(c.args), c.rc) << c.args;
        EXPECT_EQ(take(), c.msg) << c.args;
    }
    std::string too_long = "set PLUS /" + std::string(498, 'd');
    EXPECT_EQ(run_sysdir(too_long.c_str()), 198);
    EXPECT_EQ(take(), "directory name too long");
    EXPECT_STREQ(path_sysdir_get("PLUS"), "/r s/");  // failures change nothing
}

TEST_F(AdoPathTest, ProbesAndLocks)
{
    // These names are taken beforehand, so a probe that overwrote or removed one of them would
    // show.
    for (int i = 1; i <= 3; i++) write_file(path("empty" + std::to_string(i)), "mine");
    EXPECT_EQ(path_dir_writable(dir_.c_str(), 1), 0);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(read_file(path("empty" + std::to_string(i))), "mine");
    EXPECT_FALSE(exists(path("empty4")));
    EXPECT_EQ(path_dir_writable(path("missing").c_str(), 1), 603);
    EXPECT_EQ(take(), "cannot write in directory " + path("missing"));

    std::string pkg = path("pkg/sub");
    // With 0 a missing directory isn't made and the lock fails with 603; with 1 it is made first.
    EXPECT_EQ(path_lock_dir(pkg.c_str(), 0), 603);
    take();
    EXPECT_EQ(path_lock_dir(path("pkg").c_str(), 1), 0);  // made, then locked
    EXPECT_EQ(read_file(path("pkg/locked")), "locked");
    // The lock is the file itself, so a second call is refused even from the process that made it.
    EXPECT_EQ(path_lock_dir(path("pkg").c_str(), 1), 689);
    std::string msg = take();
    EXPECT_EQ(msg.substr(0, msg.find('|')), "directory " + path("pkg") + " is");
    EXPECT_NE(msg.find("past -- erase the file " + path("pkg/locked")), std::string::npos);
    EXPECT_EQ(path_unlock_dir(path("pkg").c_str()), 0);
    EXPECT_FALSE(exists(path("pkg/locked")));
}

TEST_F(AdoPathTest, ListingsKeepCaseAndSkipDotEntries)
{
    make("l/Upper.TXT");
    make("l/lower.txt");
    ASSERT_EQ(mkdir(path("l/.hidden").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("l/Sub").c_str(), 0755), 0);
    // Opening works with and without a final slash. In the loop -1 takes entries of both kinds, 2
    // marking a directory, and a nonzero return ends it.
    for (std::string d : {path("l"), path("l") + "/"}) {
        dir_listing dl;
        ASSERT_EQ(path_dir_open(d.c_str(), &dl, 0), 0);
        std::string files, dirs;
        dir_entry e;
        while (!path_dir_next_match(-1, &e, &dl)) (e.kind == 2 ? dirs : files) += std::string(e.name) + ";";
        path_dir_close(&dl);
        // A directory yields its entries in no fixed order, so both orders pass.
        EXPECT_TRUE(files == "Upper.TXT;lower.txt;" || files == "lower.txt;Upper.TXT;") << files;
        EXPECT_TRUE(dirs == ".hidden;Sub;" || dirs == "Sub;.hidden;") << dirs;
    }
    dir_listing dl;
    EXPECT_EQ(path_dir_open(path("nope").c_str(), &dl, 0), 1);
    EXPECT_TRUE(path_dir_exists(path("l").c_str()));
    EXPECT_FALSE(path_dir_exists(path("l/lower.txt").c_str()));
    ASSERT_EQ(chdir(path("l").c_str()), 0);
    ASSERT_EQ(path_dir_open("", &dl, 0), 0);  // the current directory
    int n = 0;
    dir_entry e;
    while (!path_dir_next_match(1, &e, &dl)) n++;
    path_dir_close(&dl);
    // Kind 1 restricts the loop to files, which leaves out .hidden and Sub.
    EXPECT_EQ(n, 2);
}

}  // namespace
