// Preference store file and the output engine's print rule, escaping and logs.
#include <gtest/gtest.h>

#include "tests/unit/support/capture.h"
#include "tests/unit/support/scratch_files.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "gui/console/console.h"
#include "platform/prefs.h"
#include "tests/unit/support/pref_writes.h"

namespace {

TEST(Prefs, RoundTripThroughAPrivateFile)
{
    ScratchDir scratch("prefs");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    pref_reload();
    std::string v;
    EXPECT_FALSE(pref_get("mem_xq_w", "maxvar", &v));
    ASSERT_TRUE(pref_set("mem_xq_w", "maxvar", "6000"));
    ASSERT_TRUE(pref_set("Network", "proxy_pw", "se=cr\\et\nline"));
    ASSERT_TRUE(pref_set("set_w", "more", "off"));
    ASSERT_TRUE(pref_set("set_w", "more", nullptr));  // deleted

    struct stat st;
    ASSERT_EQ(stat(pref_file_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    pref_reload();  // read back from the file
    ASSERT_TRUE(pref_get("mem_xq_w", "maxvar", &v));
    EXPECT_EQ(v, "6000");
    ASSERT_TRUE(pref_get("Network", "proxy_pw", &v));
    EXPECT_EQ(v, "se=cr\\et\nline");
    EXPECT_FALSE(pref_get("set_w", "more", &v));
    EXPECT_EQ(set_pref_get_int("maxvar", "mem_xq_w"), 6000);
    EXPECT_EQ(set_pref_get_int("proxy_pw", "Network"), 0);  // not a number

    // A store that cannot be written reports failure instead of dropping the value.
    std::string blocked = dir + "/blocked";
    ASSERT_EQ(system(("touch '" + blocked + "'").c_str()), 0);
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);  // a file where a directory must go
    pref_reload();
    EXPECT_FALSE(pref_set("set_w", "rmsg", "on"));
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

// A file written by hand: every kind of line end, comments, lines without a
// value, a header with no values, a section that comes twice, a key given
// twice, values before any header and escapes.
TEST(Prefs, ReadsEveryLineShapeOfAHandWrittenFile)
{
    ScratchDir scratch("prefs_lines");
    ASSERT_FALSE(scratch.path.empty());
    setenv("XDG_CONFIG_HOME", scratch.path.c_str(), 1);
    ASSERT_EQ(mkdir((scratch.path + "/orvex").c_str(), 0700), 0);
    ScratchFiles::write_file(pref_file_path(),
                             "lead=0\n# note=1\n[a]\r\nx=1\r\ny=\r\nnovalue\r[empty]\n[b]\rk=a=b\r"
                             "[a]\nx=2\nz=l1\\nl2\\rl3\\\\\\q\\\n[]\nblank=3\n[c]\nlast=9");
    pref_reload();
    EXPECT_EQ(pref_sections(), (std::vector<std::string>{"", "a", "b", "c"}));
    EXPECT_EQ(pref_section_keys("a"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(pref_section_keys(""), (std::vector<std::string>{"blank", "lead"}));
    const struct { const char* section; const char* key; bool found; const char* value; } cases[] = {
        {"", "lead", true, "0"},        {"", "# note", false, ""},  {"a", "x", true, "2"},
        {"a", "y", true, ""},           {"a", "novalue", false, ""}, {"b", "k", true, "a=b"},
        {"a", "z", true, "l1\nl2\rl3\\q\\"}, {"", "blank", true, "3"}, {"c", "last", true, "9"},
        {"empty", "x", false, ""},
    };
    for (const auto& c : cases) {
        std::string v;
        EXPECT_EQ(pref_get(c.section, c.key, &v), c.found) << c.section << "." << c.key;
        if (c.found) EXPECT_EQ(v, c.value) << c.section << "." << c.key;
    }
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

// Another running copy records its preferences in the same file: a change of
// this copy puts in only what this copy changed, over the file as it is then,
// and keeps the other's values (and the ones it removed stay removed).
TEST(Prefs, AChangeKeepsWhatAnotherCopyRecorded)
{
    ScratchDir scratch("prefs2");
    ASSERT_FALSE(scratch.path.empty());
    setenv("XDG_CONFIG_HOME", scratch.path.c_str(), 1);
    pref_reload();
    ASSERT_TRUE(pref_set("mem_xq_w", "matsize", "600"));
    ASSERT_TRUE(pref_set("set_w", "rmsg", "on"));
    // The other copy, which read the file before, records its own values and
    // drops rmsg.
    ScratchFiles::write_file(pref_file_path(), "[mem_xq_w]\nmatsize=600\n[set_w]\nvarabbrev=off\n[Windows]\nx=1\n");
    ASSERT_TRUE(pref_set("set_w", "more", "off"));
    EXPECT_EQ(ScratchFiles::read_file(pref_file_path()),
              "[Windows]\nx=1\n[mem_xq_w]\nmatsize=600\n[set_w]\nmore=off\nvarabbrev=off\n");
    // This copy now knows the other's values; one it leaves as it knows it is
    // not written again, one it removes goes.
    std::string v;
    EXPECT_TRUE(pref_get("set_w", "varabbrev", &v));
    EXPECT_EQ(v, "off");
    {
        pref_write_counter counter;
        ASSERT_TRUE(pref_set("set_w", "more", "off"));
        EXPECT_EQ(counter.writes(), 0);
    }
    {
        pref_batch batch;
        ASSERT_TRUE(pref_set("mem_xq_w", "matsize", nullptr));
        ASSERT_TRUE(pref_set("Windows", "y", "2"));
        ScratchFiles::write_file(pref_file_path(), "[Windows]\nx=5\n[mem_xq_w]\nmatsize=600\n[set_w]\nmore=off\n");
        EXPECT_TRUE(batch.end());
    }
    EXPECT_EQ(ScratchFiles::read_file(pref_file_path()), "[Windows]\nx=5\ny=2\n[set_w]\nmore=off\n");
    // A section removed goes with what the other copy put in it.
    ScratchFiles::write_file(pref_file_path(), "[Windows]\nx=5\ny=2\nz=3\n[set_w]\nmore=off\n");
    ASSERT_TRUE(pref_delete_section("Windows"));
    EXPECT_EQ(ScratchFiles::read_file(pref_file_path()), "[set_w]\nmore=off\n");
    struct stat st;
    ASSERT_EQ(stat(pref_file_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

// The store remembers the section it found last: the values read after the
// store is read again (another copy's write taken in at a change, another
// file) are the new ones, and a section first missed, then made, is found.
TEST(Prefs, ReadsTheNewValuesAfterTheStoreIsReadAgain)
{
    ScratchDir scratch("prefs_again");
    ASSERT_FALSE(scratch.path.empty());
    const std::string one = scratch.path + "/one", two = scratch.path + "/two";
    ASSERT_EQ(system(("mkdir -p '" + one + "/orvex' '" + two + "/orvex'").c_str()), 0);
    ScratchFiles::write_file(one + "/orvex/orvex12.prefs", "[s]\nk=1\n");
    ScratchFiles::write_file(two + "/orvex/orvex12.prefs", "[s]\nk=3\n");
    setenv("XDG_CONFIG_HOME", one.c_str(), 1);
    pref_reload();
    std::string v;
    ASSERT_TRUE(pref_get("s", "k", &v));
    EXPECT_EQ(v, "1");
    ScratchFiles::write_file(pref_file_path(), "[s]\nk=2\n");  // another copy's write
    ASSERT_TRUE(pref_set("t", "x", "1"));
    ASSERT_TRUE(pref_get("s", "k", &v));
    EXPECT_EQ(v, "2");
    setenv("XDG_CONFIG_HOME", two.c_str(), 1);
    pref_reload();
    ASSERT_TRUE(pref_get("s", "k", &v));
    EXPECT_EQ(v, "3");
    EXPECT_FALSE(pref_get("t", "x", &v));
    {
        pref_batch batch;
        EXPECT_FALSE(pref_get("u", "k", &v));
        ASSERT_TRUE(pref_set("u", "k", "5"));
        ASSERT_TRUE(pref_get("u", "k", &v));
        EXPECT_EQ(v, "5");
        ASSERT_TRUE(pref_get("s", "k", &v));
        EXPECT_EQ(v, "3");
        EXPECT_TRUE(batch.end());
    }
    EXPECT_EQ(ScratchFiles::read_file(pref_file_path()), "[s]\nk=3\n[u]\nk=5\n");
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

Lines g_lines;  // lines the fixture's context handed to its sink

struct OutputFixture : ::testing::Test {
    output_context* saved = nullptr;
    output_context* ctx = nullptr;
    void SetUp() override
    {
        saved = out_current_ctx;
        ctx = out_ctx_create(0);
        ctx->sink = capture_sink;
        ctx->sink_data = &g_lines;
        out_current_ctx = ctx;
        out_threshold = 0;
        out_msg_class = OUT_RESULT;
        g_lines.clear();
    }
    void TearDown() override
    {
        out_ctx_close(ctx);
        out_current_ctx = saved;
        out_threshold = 0;
    }
};

TEST_F(OutputFixture, PlainTextKeepsBracesAndQmrkRendersDirectives)
{
    out_print_text("a {b} c\n");
    out_print_qmrk("{hline 2}Break{hline 2}\n");
    out_print_qmrk("{search r(198):r(198);}\n");
    out_print_qmrk("{res}x{txt}{col 5}y\n");
    ASSERT_EQ(g_lines.size(), 4u);
    EXPECT_EQ(g_lines[0], "a {b} c");
    EXPECT_EQ(g_lines[1], "--Break--");
    EXPECT_EQ(g_lines[2], "r(198);");
    EXPECT_EQ(g_lines[3], "x   y");
}

TEST_F(OutputFixture, DirectiveSplitAcrossWritesIsCarried)
{
    out_print_qmrk("ab{hli");
    out_print_qmrk("ne 3}cd\n");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "ab---cd");
}

TEST_F(OutputFixture, PrintsBelowTheOutputLevelAreDropped)
{
    out_threshold = 3;
    out_msg_class = OUT_RESULT;
    out_print_text("hidden\n");
    out_msg_class = OUT_ERROR;
    out_print_text("shown\n");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "shown");
}

TEST_F(OutputFixture, TextLogGetsRenderedLinesWithLfAndQmrkLogTheMarkup)
{
    ScratchDir scratch("logs");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    std::string tpath = dir + "/t.log", qpath = dir + "/q.qmrk";
    int tfd = open(tpath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    int qfd = open(qpath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(tfd, 0);
    ASSERT_GE(qfd, 0);
    output_context* main_saved = out_main_ctx;
    out_main_ctx = ctx;
    ASSERT_EQ(log_text_start(ctx, 1, tfd), 0);
    ASSERT_EQ(log_qmrk_start(qfd, 1), 0);
    out_print_qmrk("{err}bad {c -(}x{c )-}\n");
    out_ctx_flush(ctx);
    log_text_start(ctx, 2, tfd);
    log_qmrk_start(qfd, 2);
    out_main_ctx = main_saved;
    auto slurp = [](const std::string& p) {
        std::string s;
        FILE* f = fopen(p.c_str(), "rb");
        int c;
        while (f && (c = fgetc(f)) != EOF) s.push_back((char)c);
        if (f) fclose(f);
        return s;
    };
    EXPECT_EQ(slurp(tpath), "bad {x}\n");
    std::string q = slurp(qpath);
    EXPECT_EQ(q.rfind("{qmrk}\n", 0), 0u) << q;
    EXPECT_NE(q.find("{err}bad {c -(}x{c )-}\n"), std::string::npos) << q;
    close(tfd);
    close(qfd);
}

TEST_F(OutputFixture, HiddenQueuedLineIsNeitherEchoedNorReviewed)
{
    set_reset_defaults();
    g_set.maxvar = 2048;
    console_reset();
    ASSERT_FALSE(kern_review_init());
    // The echo of the line after a hidden one has its prompt like any other
    // (the console prints no prompt while waiting that it could stand for).
    kern_last_rc = 0;
    kern_type_command("secret", 0);
    kern_type_command("shown", 1);
    char buf[64];
    ASSERT_EQ(gui_read_line(kern_line_buf, kern_line_len, 0, 1), 0);
    EXPECT_STREQ(kern_line_buf, "secret");
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, " ");  // only the ring's starting entry
    ASSERT_EQ(gui_read_line(kern_line_buf, kern_line_len, 0, 1), 0);
    EXPECT_STREQ(kern_line_buf, "shown");
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, "shown");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], ". shown");
    // The line buffer is laid out again as the opened kernel keeps it: a
    // later test of this process runs its lines there.
    EXPECT_FALSE(kern_review_init());
}

}  // namespace
