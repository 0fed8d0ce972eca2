// Help topic names, and the console-help pager answering --more-- with q and b.
#include <gtest/gtest.h>

#include <string>

#include "net/help/help.h"
#include "tests/unit/support/sys_fixture.h"

#include <unistd.h>

TEST(HelpTopicName, TypedTopicsBecomeFileNames)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Summarize Stats", "summarize_stats"},
        {"  leading blanks", "leading_blanks"},
        {"a  : b", "a_b"},
        {"abs()", "f_abs"},
        {"ABS()", "f_abs"},
        {"vima_fopen()", "vf_fopen"},
        {"vima_()", "vf_"},
        {"vimafopen()", "f_vimafopen"},
        {"t-test", "ttest"},
        {"!!", ""},
        {"x()y", "xy"},
        {"601", "601"},
    };
    for (const auto& c : cases) EXPECT_EQ(help_topic_name(c.text, HELP_NAME_LIMIT), c.name) << c.text;
    // At most limit - 1 characters of the text are read: a "()" beyond them
    // does not make a function.
    EXPECT_EQ(help_topic_name("abcdef()", 9), "f_abcdef");
    EXPECT_EQ(help_topic_name("abcdefg()", 9), "abcdefg");
    EXPECT_EQ(help_topic_name(std::string(200, 'q').c_str(), HELP_NAME_LIMIT), std::string(98, 'q'));
}

namespace {

// A Results stand-in whose --more-- prompt answers with scripted keys.
struct paged_results {
    Lines lines;              // lines shown, "<more>" where the pager paused
    std::string keys;         // answers to the prompts, in order (then " ")
    size_t next = 0;
};

int32_t paged_sink(void* data, const line_record* rec, int event)
{
    auto* r = static_cast<paged_results*>(data);
    if (event == OUT_EV_LINE && rec) r->lines.push_back(std::string(out_rec_text(rec), (size_t)out_rec_length(rec)));
    if (event != OUT_EV_MORE) return 0;
    r->lines.push_back("<more>");
    return r->next < r->keys.size() ? r->keys[r->next++] : ' ';
}

class HelpPagerTest : public SysFixture {
protected:
    void SetUp() override
    {
        SysFixture::SetUp();
        ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);  // "." is on the ado-path
        std::string text;
        for (int i = 1; i <= 10; i++) text += "line " + std::to_string(i) + "\n";
        write_file(path("paged.hlp"), text);
        results_ = out_ctx_create(0);
        results_->sink = paged_sink;
        results_->sink_data = &shown_;
        results_->page_length = 4;
        results_->more_on = 1;
        saved_ = out_current_ctx;
        out_current_ctx = results_;
        g_break.pending = 0;
    }
    void TearDown() override
    {
        out_current_ctx = saved_;
        out_ctx_close(results_);
        g_break.pending = 0;
        ASSERT_EQ(chdir(cwd_), 0);
        SysFixture::TearDown();
    }
    // The shown lines from the first help line on, joined by "|".
    std::string shown()
    {
        std::string all;
        bool started = false;
        for (const std::string& l : shown_.lines) {
            started = started || l == "line 1";
            if (started) all += (all.empty() ? "" : "|") + l;
        }
        return all;
    }
    char cwd_[4096] = {};
    paged_results shown_;
    output_context* results_ = nullptr;
    output_context* saved_ = nullptr;
};

// "q" at a pause stops the display with Break.
TEST_F(HelpPagerTest, QuitStopsTheDisplay)
{
    shown_.keys = " q";
    EXPECT_EQ(help_show_paged("paged"), 1);
    EXPECT_EQ(shown_.lines.back(), "<more>");
    EXPECT_EQ(shown().find("line 9"), std::string::npos) << shown();
    EXPECT_NE(shown().find("line 6"), std::string::npos) << shown();
}

// "b" at the end of the text shows it again from two pages before its last line.
TEST_F(HelpPagerTest, BackAtTheEndShowsTwoPagesAgain)
{
    shown_.keys = "  b";
    EXPECT_EQ(help_show_paged("paged"), 0);
    std::string s = shown();
    size_t end = s.find("line 10|<more>");
    ASSERT_NE(end, std::string::npos) << s;
    // After two empty lines the text runs again from line 10 - 2 x 4, to its end.
    EXPECT_EQ(s.substr(end + 14, 10), "|||line 2|") << s;
    EXPECT_NE(s.rfind("line 10"), end) << s;
}

}  // namespace
