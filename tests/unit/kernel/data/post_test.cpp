// podazazo, post, postclose and postutil: the declared columns and the file
// they make at once, rows reaching the file block by block, the failures that
// drop a handle, a full disk that must not cost the rows already written nor
// the file being replaced, and the shared names-or-_all reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/run_handler.h"
#include "kernel/base/scratch.h"
#include "kernel/data/post.h"
#include "kernel/lang/parse.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/dta_fixture.h"

namespace {

class PostTest : public DtaTest {
protected:
    void SetUp() override
    {
        DtaTest::SetUp();
        nobj_free_kind(NK_PODAZAZO);
    }
    void TearDown() override
    {
        nobj_free_kind(NK_PODAZAZO);
        DtaTest::TearDown();
    }
    int podazazo(const std::string& args) { return run(ds_cmd_podazazo, args); }
    int post(const std::string& args) { return run(ds_cmd_post, args); }
    int postclose(const std::string& args) { return run(ds_cmd_postclose, args); }
    int postutil(const std::string& args) { return run(ds_cmd_postutil, args); }
    bool open(const char* handle) { return nobj_find_quiet(handle, NK_PODAZAZO) != nullptr; }
    // The observation count in the header of a file as it stands on disk.
    int32_t header_n(const std::string& file)
    {
        std::string b = read_file(path(file));
        int32_t n = -1;
        if (b.size() >= 10) memcpy(&n, b.data() + 6, 4);
        return n;
    }
    bool exists(const std::string& file) { return access(path(file).c_str(), F_OK) == 0; }
    // Loads a file and gives "name:type:format" of each variable.
    std::string layout(const std::string& file)
    {
        EXPECT_EQ(use(path(file) + ", clear"), 0);
        std::string s;
        for (int v = 1; v <= ds_current->k; v++)
            s += (s.empty() ? "" : " ") + std::string(ds_current->names[v - 1]) + ":" +
                 std::to_string(ds_current->types[v - 1]) + ":" + ds_current->formats[v - 1];
        return s;
    }
    std::vector<double> col(int v)
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_current->n; i++) out.push_back(num(i, v));
        return out;
    }
};

TEST_F(PostTest, ColumnTypesDefaultsAndTheEmptyFile)
{
    struct tc {
        const char* list;
        const char* want;
    } const cases[] = {
        {"double (a b) str8 c d", "a:255:%10.0g b:255:%10.0g c:8:%9s d:254:%9.0g"},
        {"double (a b) str8 c d, double", "a:255:%10.0g b:255:%10.0g c:8:%9s d:255:%10.0g"},
        {"str20 title double (mean sd) n", "title:20:%20s mean:255:%10.0g sd:255:%10.0g n:254:%9.0g"},
        {"byte b int i long l float f", "b:251:%8.0g i:252:%8.0g l:253:%12.0g f:254:%9.0g"},
        {"str5 s str1 t", "s:5:%9s t:1:%9s"},
    };
    for (const tc& c : cases) {
        std::string line = c.list;
        size_t comma = line.find(',');
        std::string opts = comma == std::string::npos ? "" : line.substr(comma + 1);
        std::string vars = line.substr(0, comma);
        ASSERT_EQ(podazazo("h " + vars + " using " + path("f") + ", replace" + opts), 0) << c.list;
        ASSERT_EQ(postclose("h"), 0);
        EXPECT_EQ(layout("f"), c.want) << c.list;
        EXPECT_EQ(ds_current->n, 0);
        for (int v = 1; v <= ds_current->k; v++) EXPECT_STREQ(ds_current->vlnames[v - 1], "");
        take();
    }
}

TEST_F(PostTest, BlockSizeAndDescribe)
{
    g_set.maxvar = 5000;
    ASSERT_EQ(podazazo("h a b using " + path("f")), 0);
    take();
    ASSERT_EQ(postutil("describe h"), 0);
    EXPECT_EQ(out(), "h:|    " + path("f.dta") + "|    2 variables|    blocking_factor = 10000  width=8  buffer=80000");
    struct tc {
        const char* opt;
        int every;
    } const cases[] = {{"every(50000)", 32000}, {"every(-5)", 1}, {"e(3)", 3}, {"every(-1)", 10000}};
    for (const tc& c : cases) {
        ASSERT_EQ(podazazo(std::string("g a b using ") + path("g") + ", replace " + c.opt), 0) << c.opt;
        take();
        ASSERT_EQ(postutil("d g"), 0);
        EXPECT_NE(out().find("blocking_factor = " + std::to_string(c.every) + " "), std::string::npos) << c.opt;
        ASSERT_EQ(postclose("g"), 0);
    }
    ASSERT_EQ(podazazo("one str3 s using " + path("one")), 0);
    take();
    ASSERT_EQ(postutil("describe one"), 0);
    EXPECT_NE(out().find("    1 variable|"), std::string::npos);
}

TEST_F(PostTest, DeclarationRefusals)
{
    // 134 columns of str244 and one more: W = 32,696 + N.
    std::string wide = "str244 (";
    for (int i = 1; i <= 134; i++) wide += " a" + std::to_string(i);
    wide += ")";
    ASSERT_EQ(podazazo("w " + wide + " str70 z using " + path("edge")), 0);
    take();
    struct tc {
        const char* args;
        int rc;
        const char* msg;
    } const cases[] = {
        {"h a a using FILE", 110, "podazazo: variable a already exists"},
        {"h a _all using FILE", 101, "_all not allowed"},
        {"h using FILE", 198, "invalid syntax"},
        {"h a b", 100, "using required"},
        {"h a using FILE, every(0)", 198, "every(0) invalid; must be greater than 0"},
        {"h a using FILE, every(x)", 198, "option every() incorrectly specified"},
        {"h a using FILE, rep", 198, "option rep not allowed"},
        {"1h a using FILE", 198, "1h invalid name"},
        {"h a b-c using FILE", 198, "- invalid name"},
        {"h double using FILE", 198, "invalid syntax"},
        {"h double (a using FILE", 198, "invalid syntax"},
        {"w a using FILE", 110, "podazazo w already exists"},
        {"v WIDE str71 z using FILE", 902, "podazazo v too wide"},
    };
    for (const tc& c : cases) {
        std::string a = c.args;
        if (size_t at = a.find("FILE"); at != std::string::npos) a.replace(at, 4, path("bad"));
        if (size_t at = a.find("WIDE"); at != std::string::npos) a.replace(at, 4, wide);
        EXPECT_EQ(podazazo(a), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
        EXPECT_FALSE(exists("bad.dta")) << c.args;
    }
    EXPECT_TRUE(open("w"));
    EXPECT_FALSE(open("h"));
    // At or above maxvar columns: 103.
    g_set.maxvar = 3;
    EXPECT_EQ(podazazo("m a b c using " + path("bad")), 103);
    take();
    EXPECT_EQ(podazazo("m a b using " + path("bad")), 0);
    // An existing file needs replace, the file of an open handle too;
    // nothing is left open.
    EXPECT_EQ(podazazo("n a using " + path("bad")), 602);
    EXPECT_FALSE(open("n"));
    EXPECT_EQ(postclose("m"), 0);
    EXPECT_EQ(podazazo("n a using " + path("bad")), 602);
    EXPECT_FALSE(open("n"));
    take();
}

// The file is there from the declaration on and a complete dataset between
// blocks, holding the rows of the blocks written so far.
TEST_F(PostTest, RowsReachTheFileInBlocks)
{
    ASSERT_EQ(podazazo("h x str3 s using " + path("f") + ", every(2)"), 0);
    EXPECT_EQ(header_n("f.dta"), 0);
    EXPECT_EQ(dir_entries(), 1);
    ASSERT_EQ(post("h (1) (\"a\")"), 0);
    EXPECT_EQ(header_n("f.dta"), 0);
    ASSERT_EQ(post("h (2) (\"b\")"), 0);
    EXPECT_EQ(header_n("f.dta"), 2);
    ASSERT_EQ(post("h (3) (\"c\")"), 0);
    EXPECT_EQ(header_n("f.dta"), 2);
    ASSERT_EQ(use(path("f") + ", clear"), 0);
    EXPECT_EQ(col(1), (std::vector<double>{1, 2}));
    ASSERT_EQ(postclose("h"), 0);
    EXPECT_EQ(dir_entries(), 1);
    EXPECT_EQ(header_n("f.dta"), 3);
    ASSERT_EQ(use(path("f") + ", clear"), 0);
    EXPECT_EQ(col(1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(str(3, 2), "c");
    EXPECT_FALSE(open("h"));
    EXPECT_EQ(out(), "");
}

TEST_F(PostTest, ValuesAreNarrowedToTheColumnType)
{
    add_var("v", ST_DOUBLE);
    add_obs(2);
    put(1, {7, 8});
    ASSERT_EQ(podazazo("h byte (b1 b2) int i str4 s double d using " + path("f")), 0);
    ASSERT_EQ(post("h (100.5) (101) (.b) (\"abcdefgh\") (v + v[2])"), 0);
    ASSERT_EQ(post("h (-3.9) (.z) (32741) (\"ab\") (1/3)"), 0);
    ASSERT_EQ(postclose("h"), 0);
    const std::string b = read_file(path("f.dta"));
    // Records: byte byte int str4 double = 16 bytes after the descriptors.
    const size_t data = 109 + 5 * (1 + 33 + 2 + 49 + 33 + 81) + 2 + 5;
    ASSERT_EQ(b.size(), data + 2 * 16);
    const char* r1 = b.data() + data;
    EXPECT_EQ((int8_t)r1[0], 100);
    EXPECT_EQ((int8_t)r1[1], 101);  // "." of a byte
    int16_t i;
    memcpy(&i, r1 + 2, 2);
    EXPECT_EQ(i, 32743);  // .b of an int
    EXPECT_EQ(std::string(r1 + 4, 4), "abcd");  // cut, no terminator
    ASSERT_EQ(use(path("f") + ", clear"), 0);
    EXPECT_EQ(col(5), (std::vector<double>{15, 1.0 / 3}));
    EXPECT_EQ(col(1), (std::vector<double>{100, -3}));
    EXPECT_EQ(num(2, 2), ds_missing_code(26));
    EXPECT_EQ(num(2, 3), ds_missing_code(0));  // 32741 does not fit an int
    EXPECT_EQ(str(2, 4), "ab");
}

TEST_F(PostTest, FailedPostsWriteTheRowsAndDropTheHandle)
{
    struct tc {
        const char* line;
        int rc;
        const char* msg;
    } const cases[] = {
        {"h (9)", 198, "post:  2 expressions expected and only 1 found"},
        {"h (9) (9) (9)", 198, "post:  2 expressions expected and more than 2 found"},
        {"h 9 9", 198, "post command requires expressions be bound in parenthesis"},
        {"h (9) (\"s\")", 109, "type mismatch|post:  above message corresponds to expression 2, variable b"},
        {"h (9) (nosuch)", 111, "nosuch not found|post:  above message corresponds to expression 2, variable b"},
    };
    for (const tc& c : cases) {
        ASSERT_EQ(podazazo("h a b using " + path("f") + ", replace"), 0);
        ASSERT_EQ(post("h (1) (2)"), 0);
        take();
        EXPECT_EQ(post(c.line), c.rc) << c.line;
        EXPECT_EQ(out(), c.msg) << c.line;
        EXPECT_FALSE(open("h")) << c.line;
        EXPECT_EQ(header_n("f.dta"), 1) << c.line;
    }
    EXPECT_EQ(postclose("h"), 111);
    EXPECT_EQ(out(), "post h not found");
    EXPECT_EQ(post("h (1)"), 111);
    take();

    // Not under by; words after postclose; the handle stays open.
    ASSERT_EQ(podazazo("h a using " + path("g")), 0);
    g_parse_run.by_state = PARSE_BY_FIRST;
    EXPECT_EQ(post("h (1)"), 190);
    g_parse_run.by_state = PARSE_BY_NONE;
    EXPECT_EQ(postclose("h extra"), 198);
    EXPECT_TRUE(open("h"));
    take();
}

TEST_F(PostTest, OldVersionsTakeBareExpressions)
{
    kern_version = 600;
    ASSERT_EQ(podazazo("h a b using " + path("f")), 0);
    ASSERT_EQ(post("h 1+1 = 3"), 0);
    ASSERT_EQ(post("h = 4 (5)"), 0);
    ASSERT_EQ(postclose("h"), 0);
    ASSERT_EQ(use(path("f") + ", clear"), 0);
    EXPECT_EQ(col(1), (std::vector<double>{2, 4}));
    EXPECT_EQ(col(2), (std::vector<double>{3, 5}));
}

// A full disk while a block is written: the failure is told at once with
// the file's name, the handle goes, and the file stays a valid dataset of
// the rows written before. When the handle is declared: the file that
// replace would have replaced stays whole, with nothing left beside it.
TEST_F(PostTest, FullDiskKeepsTheRowsAlreadyWritten)
{
    const std::string failed = "file " + path("f.dta") + " I/O error on write";
    ASSERT_EQ(podazazo("h x using " + path("f") + ", every(2)"), 0);
    for (int i = 1; i <= 3; i++) ASSERT_EQ(post("h (" + std::to_string(i) + ")"), 0);
    const std::string before = read_file(path("f.dta"));
    take();
    plat_fault_device_room(5);  // half of the next block
    EXPECT_EQ(post("h (4)"), 693);
    plat_fault_clear();
    EXPECT_EQ(out(), failed);
    EXPECT_FALSE(open("h"));
    EXPECT_TRUE(read_file(path("f.dta")) == before);
    ASSERT_EQ(use(path("f") + ", clear"), 0);
    EXPECT_EQ(col(1), (std::vector<double>{1, 2}));
    EXPECT_EQ(dir_entries(), 1);

    for (int64_t budget : {0, 50, 200}) {
        plat_fault_device_room(budget);
        EXPECT_EQ(podazazo("g y z using " + path("f") + ", replace"), 693) << budget;
        plat_fault_clear();
        EXPECT_EQ(out(), failed);
        EXPECT_FALSE(open("g"));
        EXPECT_TRUE(read_file(path("f.dta")) == before) << budget;
        EXPECT_EQ(dir_entries(), 1) << budget;
    }
}

// Rows never go into a file that something else has written meanwhile.
TEST_F(PostTest, AFileChangedBehindTheHandleIsLeftAlone)
{
    ASSERT_EQ(podazazo("h x using " + path("f")), 0);
    ASSERT_EQ(post("h (1)"), 0);
    add_var("other", ST_DOUBLE);
    add_obs(1);
    ASSERT_EQ(save(path("f") + ", replace"), 0);
    const std::string saved = read_file(path("f.dta"));
    take();
    EXPECT_EQ(postclose("h"), 610);
    EXPECT_NE(out().find("rows not written"), std::string::npos);
    EXPECT_TRUE(read_file(path("f.dta")) == saved);
    EXPECT_EQ(dir_entries(), 1);
}

TEST_F(PostTest, ClearAndDirCoverEveryHandle)
{
    ASSERT_EQ(podazazo("first a using " + path("a")), 0);
    ASSERT_EQ(podazazo("second a using " + path("b")), 0);
    ASSERT_EQ(post("first (1)"), 0);
    ASSERT_EQ(post("second (2)"), 0);
    ASSERT_EQ(post("second (3)"), 0);
    take();
    ASSERT_EQ(postutil("dir"), 0);
    EXPECT_EQ(out(), "second|first");
    EXPECT_EQ(postutil("clear now"), 198);
    EXPECT_EQ(postutil("dir x"), 198);
    EXPECT_EQ(postutil(""), 198);
    EXPECT_EQ(postutil("list"), 198);
    take();
    ASSERT_EQ(postutil("clear"), 0);
    EXPECT_FALSE(open("first"));
    EXPECT_FALSE(open("second"));
    EXPECT_EQ(header_n("a.dta"), 1);
    EXPECT_EQ(header_n("b.dta"), 2);
    // The exit path closes what is open the same way.
    ASSERT_EQ(podazazo("third a using " + path("c")), 0);
    ASSERT_EQ(post("third (7)"), 0);
    post_close_all();
    EXPECT_EQ(header_n("c.dta"), 1);
    EXPECT_FALSE(open("third"));
}

TEST_F(PostTest, NamesOrAll)
{
    nobj_free_kind(NK_SCALAR);
    ASSERT_NE(nobj_create("s1", NK_SCALAR, 8, 8), nullptr);
    ASSERT_NE(nobj_create("s2", NK_SCALAR, 8, 8), nullptr);
    auto parse = [&](const std::string& text, int allow_none, int keep) {
        set_args(text.c_str());
        return parse_names_or_all(NK_SCALAR, allow_none, keep, "scalar");
    };
    struct tc {
        const char* text;
        int allow_none, keep, result;
        const char* msg;
        const char* next;  // the next word read afterwards
    } const cases[] = {
        {"", 1, 0, -2, "", ""},
        {"", 0, 0, 100, "name or _all required", ""},
        {"s1 s2", 0, 0, 0, "", "s1"},
        {"s1 _all", 0, 0, -1, "", "s1"},
        {"s1 nosuch", 1, 0, 111, "scalar nosuch not found", ""},
        {"s1 1x", 1, 0, 111, "scalar 1x not found", ""},
        {"s1, x", 1, 0, 198, "invalid syntax", ""},
        {"s1, x", 1, 1, 0, "", ","},
    };
    for (const tc& c : cases) {
        EXPECT_EQ(parse(c.text, c.allow_none, c.keep), c.result) << c.text;
        EXPECT_EQ(out(), c.msg) << c.text;
        if (c.result <= 0) {
            EXPECT_STREQ(tok_next(&g_tok, TOK_SEP_CMD), c.next) << c.text;
        }
    }
    nobj_free_kind(NK_SCALAR);
}

}  // namespace
