// Paged text engine: page breaks, page headers, command numbers, the first-page banner
// and refusals, seen through a device that records every event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/output/out_hooks.h"
#include "kernel/output/paged.h"

namespace {

struct Event {
    int event;         // device event
    std::string text;  // text of the line sent with it, empty for none
};

// A device that records events, answers the questions and can refuse one event.
struct Recorder {
    std::vector<Event> events;
    int width = 79, page_length = 0, left_margin = 0;
    int refuse_event = 0;  // event to refuse
    int refuse_nth = 1;    // its occurrence to refuse (from 1)
    int seen = 0;          // occurrences of refuse_event so far
};

int g_top_margin_asked = 0;

int record_device(void* data, const line_record* rec, int event)
{
    if (!data) {  // the top margin is asked without device data
        g_top_margin_asked++;
        return 3;
    }
    Recorder* r = static_cast<Recorder*>(data);
    std::string text = rec ? std::string(out_rec_text(rec), (size_t)out_rec_length(rec)) : "";
    r->events.push_back({event, text});
    if (event == r->refuse_event && ++r->seen == r->refuse_nth) return PRINT_REFUSED;
    switch (event) {
    case PRINT_EV_WIDTH: return r->width;
    case PRINT_EV_PAGE_LENGTH: return r->page_length;
    case PRINT_EV_LEFT_MARGIN: return r->left_margin;
    default: return 0;
    }
}

void fixed_time(print_time* t)
{
    *t = {2026, 12, 17, 4, 1, 2, 3};
}

print_time g_time;
void chosen_time(print_time* t)
{
    *t = g_time;
}

struct Paged : ::testing::Test {
    Recorder dev;
    print_context pc;
    output_context* out = nullptr;

    print_time_fn saved = nullptr;

    void SetUp() override
    {
        memset(&pc, 0, sizeof pc);
        saved = g_out_hooks.print_time_source;
        g_out_hooks.print_time_source = fixed_time;
        fresh_output();
    }
    void TearDown() override
    {
        if (out) out_ctx_close(out);
        print_finish(&pc);
        g_out_hooks.print_time_source = saved;  // back to the local clock
    }

    int begin(int banner, int width, int page_length, int left_margin)
    {
        return print_begin(banner, width, &pc, record_device, out, &dev, page_length,
                           left_margin, 0);
    }
    // A new hooked context for the next job of a table.
    void fresh_output()
    {
        if (out) out_ctx_close(out);
        out = out_ctx_create(0);
    }
    void w(const std::string& s) { out_ctx_write_qmrk(out, s.data(), (int)s.size()); }
    // Closes the hooked context: the engine flushes and ends the document.
    void close()
    {
        out_ctx_close(out);
        out = nullptr;
    }
    // Text lines (event 1) grouped by page: a new page starts at each begin-page event.
    std::vector<std::vector<std::string>> pages() const
    {
        std::vector<std::vector<std::string>> p;
        for (const Event& e : dev.events) {
            if (e.event == PRINT_EV_BEGIN_PAGE) p.emplace_back();
            if (e.event != PRINT_EV_LINE) continue;
            if (p.empty()) p.emplace_back();  // no paging: one page without a header
            p.back().push_back(e.text);
        }
        return p;
    }
    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const Event& e : dev.events) c.push_back(e.event);
        return c;
    }
    int count(int event) const
    {
        int n = 0;
        for (const Event& e : dev.events) n += e.event == event;
        return n;
    }
};

std::string numbered(int i)
{
    return "line " + std::to_string(i);
}

TEST_F(Paged, ShortPageLengthGivesOneUnbrokenDocument)
{
    dev.page_length = 12;  // asked from the device: 12 or less means no paging
    ASSERT_EQ(begin(0, 79, -1, 0), 0);
    for (int i = 1; i <= 30; i++) w(numbered(i) + "\n");
    close();
    print_finish(&pc);
    EXPECT_EQ(pc.page_length, 0);
    std::vector<int> c = codes();
    // open, the page length question, begin document, 30 lines, end document, finish
    ASSERT_EQ(c.size(), 35u);
    EXPECT_EQ(c[0], PRINT_EV_OPEN);
    EXPECT_EQ(c[1], PRINT_EV_PAGE_LENGTH);
    EXPECT_EQ(c[2], PRINT_EV_BEGIN_DOC);
    EXPECT_EQ(c[33], PRINT_EV_END_DOC);
    EXPECT_EQ(c[34], PRINT_EV_FINISH);  // once, although print_finish came after the close
    EXPECT_EQ(count(PRINT_EV_BEGIN_PAGE), 0);
    EXPECT_EQ(count(PRINT_EV_END_PAGE), 0);
    EXPECT_EQ(pc.state, PRINT_ST_ENDED);
}

// Where the first page of a 50-line job ends, for lines 1..70 with some lines replaced.
struct BreakCase {
    const char* name;
    std::vector<std::pair<int, std::string>> special;  // line number and its text
    int last_on_page1;                                   // the last line number on page 1
};

TEST_F(Paged, LookAheadChoosesWhereThePageBreaks)
{
    const BreakCase cases[] = {
        {"no command, no blank: all twelve held lines", {}, 50},
        {"command echo moves to the next page", {{43, ". summarize x"}}, 42},
        {"first command among several", {{41, ". a"}, {47, ". b"}, {45, ""}}, 40},
        {"after the last empty held line", {{42, ""}, {46, ""}}, 46},
        {"a blank before the held zone does not count", {{30, ""}}, 50},
        {"a command before the held zone does not count", {{38, ". early"}}, 50},
        {"command as the first held line", {{39, ". first"}}, 38},
    };
    for (const BreakCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        dev = Recorder();
        fresh_output();
        ASSERT_EQ(begin(0, 79, 50, 0), 0);
        std::vector<std::string> texts;
        for (int i = 1; i <= 70; i++) {
            std::string t = numbered(i);
            for (const auto& s : bc.special)
                if (s.first == i) t = s.second;
            texts.push_back(t);
            w(t + "\n");
        }
        close();
        print_finish(&pc);
        auto p = pages();
        ASSERT_GE(p.size(), 2u);
        std::vector<std::string> want1(texts.begin(), texts.begin() + bc.last_on_page1);
        EXPECT_EQ(p[0], want1);
        EXPECT_EQ(p[1].front(), texts[(size_t)bc.last_on_page1]);
        // Every line comes out exactly once and in order.
        std::vector<std::string> all;
        for (const auto& page : p) all.insert(all.end(), page.begin(), page.end());
        EXPECT_EQ(all, texts);
        EXPECT_EQ(count(PRINT_EV_BEGIN_PAGE), count(PRINT_EV_END_PAGE));
    }
}

TEST_F(Paged, PagesNeverHoldMoreThanThePageLength)
{
    // A blank line early in the look-ahead leaves many lines for the next page; a short
    // page must still break at its length.
    ASSERT_EQ(begin(0, 79, 15, 0), 0);
    for (int i = 1; i <= 60; i++) w((i == 4 ? std::string() : numbered(i)) + "\n");
    close();
    for (const auto& page : pages()) EXPECT_LE(page.size(), 15u);
}

TEST_F(Paged, NewpageMarkerStartsANewPage)
{
    ASSERT_EQ(begin(0, 79, 50, 0), 0);
    w("{newpage}first\n");  // on an empty first page: no empty page before it
    w("second\n");
    w("{newpage}third\n");
    for (int i = 1; i <= 40; i++) w(numbered(i) + "\n");
    w("{newpage}in the held zone\n");  // line 42 of the page: held lines go first
    w("last\n");
    close();
    auto p = pages();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(p[1].size(), 41u);
    EXPECT_EQ(p[1].front(), "third");
    EXPECT_EQ(p[1].back(), "line 40");
    EXPECT_EQ(p[2], (std::vector<std::string>{"in the held zone", "last"}));
    EXPECT_EQ(count(PRINT_EV_END_PAGE), 3);
}

TEST_F(Paged, EndingThePageInProgress)
{
    ASSERT_EQ(tr_pager_open(0, 79, &pc, record_device, out, &dev, 50, 0, 0), 0);
    for (int i = 1; i <= 45; i++) w(numbered(i) + "\n");  // lines 39-45 are held
    tr_pager_end(&pc);
    tr_pager_end(&pc);  // no page in progress: nothing
    w("next\n");
    close();
    auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), 45u);
    EXPECT_EQ(p[1], (std::vector<std::string>{"next"}));
    EXPECT_EQ(count(PRINT_EV_END_PAGE), 2);
}

TEST_F(Paged, PageHeaderFormsNarrowToTheWidth)
{
    struct Case {
        const char* title;
        int width;
        print_time when;
        std::string header;
    };
    // Titles are cut to 79 characters, so the title-less form comes from the width.
    const std::string t80(80, 'T');
    const Case cases[] = {
        {"Report", 79, {2026, 12, 17, 4, 1, 2, 3},
         "Report  Thursday December 17 01:02:03 2026   Page 1"},
        {"Report", 49, {2026, 12, 17, 4, 1, 2, 3},
         "Thursday December 17 01:02:03 2026   Page 1"},
        {t80.c_str(), 123, {2026, 12, 17, 4, 1, 2, 3},
         "Thursday December 17 01:02:03 2026   Page 1"},
        {t80.c_str(), 124, {2026, 12, 17, 4, 1, 2, 3},
         std::string(79, 'T') + "  Thursday December 17 01:02:03 2026   Page 1"},
        {"", 30, {2026, 7, 5, 0, 23, 59, 9}, "Page 1"},
        {"x", 79, {2026, 13, 5, 9, 0, 0, 0}, "x   Illegal month 5 00:00:00 2026   Page 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        dev = Recorder();
        fresh_output();
        g_time = c.when;
        g_out_hooks.print_time_source = chosen_time;
        ASSERT_EQ(begin(0, c.width, 20, 0), 0);
        print_set_texts(&pc, c.title, "", "");
        for (int i = 1; i <= 10; i++) w(numbered(i) + "\n");
        close();
        print_finish(&pc);
        ASSERT_GE(dev.events.size(), 3u);
        EXPECT_EQ(dev.events[1].event, PRINT_EV_BEGIN_DOC);
        EXPECT_EQ(dev.events[2].event, PRINT_EV_BEGIN_PAGE);
        EXPECT_EQ(dev.events[2].text, c.header);
    }
}

TEST_F(Paged, HeadersCountPages)
{
    ASSERT_EQ(begin(0, 79, 13, 0), 0);
    for (int i = 1; i <= 30; i++) w(numbered(i) + "\n");
    close();
    std::vector<std::string> headers;
    for (const Event& e : dev.events)
        if (e.event == PRINT_EV_BEGIN_PAGE) headers.push_back(e.text.substr(e.text.rfind(' ') + 1));
    EXPECT_EQ(headers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(pc.page_count, 3);
}

TEST_F(Paged, CommandNumbersNeedAMarginOfFour)
{
    for (int margin : {3, 4}) {
        SCOPED_TRACE(margin);
        dev = Recorder();
        fresh_output();
        ASSERT_EQ(begin(0, 79, 0, margin), 0);
        w(". first\nresult\n.not a command\n. second\n. third\n");
        close();
        print_finish(&pc);
        std::vector<Event> numbers;
        std::vector<std::string> before;  // the line that follows each number
        for (size_t i = 0; i < dev.events.size(); i++)
            if (dev.events[i].event == PRINT_EV_CMD_NUMBER) {
                numbers.push_back(dev.events[i]);
                before.push_back(dev.events[i + 1].text);
            }
        EXPECT_EQ(pc.command_counter, 4);  // every echo counts
        if (margin < 4) {
            EXPECT_TRUE(numbers.empty());
        } else {
            ASSERT_EQ(numbers.size(), 3u);
            EXPECT_EQ(numbers[0].text, "1");
            EXPECT_EQ(numbers[2].text, "3");
            EXPECT_EQ(before, (std::vector<std::string>{". first", ". second", ". third"}));
        }
    }
}

TEST_F(Paged, BannerOnTheFirstPageOnly)
{
    ASSERT_EQ(begin(1, 79, 20, 0), 0);
    print_set_texts(&pc, "", "alice", "a{b}c");
    for (int i = 1; i <= 30; i++) w(numbered(i) + "\n");
    close();
    auto p = pages();
    ASSERT_GE(p.size(), 2u);
    // Five banner lines, then the user and project lines, before the first text line.
    ASSERT_GE(p[0].size(), 8u);
    EXPECT_EQ(p[0][4], "");
    std::string user = p[0][5], project = p[0][6];
    EXPECT_EQ(user.size(), 79u);  // right-aligned at the width
    EXPECT_EQ(user.substr(79 - 15 - 17), "    User: alice" + std::string(17, ' '));
    EXPECT_EQ(project.substr(79 - 15 - 17), " Project: a{b}c" + std::string(17, ' '));
    EXPECT_EQ(p[0][7], "line 1");
    EXPECT_EQ(p[1].front().substr(0, 5), "line ");
    // Banner lines do not count: the first page still holds 20 text lines.
    int text_lines = 0;
    for (const auto& l : p[0]) text_lines += l.rfind("line ", 0) == 0;
    EXPECT_EQ(text_lines, 20);
}

TEST_F(Paged, NoBannerAtWidthForty)
{
    ASSERT_EQ(begin(1, 40, 20, 0), 0);
    print_set_texts(&pc, "", "alice", "");
    w("only\n");
    close();
    auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], (std::vector<std::string>{"only"}));
}

TEST_F(Paged, RefusalAtOpenSendsNothingElse)
{
    dev.refuse_event = PRINT_EV_OPEN;
    EXPECT_EQ(begin(0, 79, 50, 0), PRINT_REFUSED);
    EXPECT_EQ(pc.state, PRINT_ST_REFUSED);
    print_sink(&pc, nullptr, PRINT_EV_END_DOC);
    print_finish(&pc);
    EXPECT_EQ(codes(), (std::vector<int>{PRINT_EV_OPEN}));
}

TEST_F(Paged, RefusedLineEndsTheJob)
{
    dev.refuse_event = PRINT_EV_LINE;
    dev.refuse_nth = 3;
    ASSERT_EQ(begin(0, 79, 50, 0), 0);
    for (int i = 1; i <= 6; i++) w(numbered(i) + "\n");
    EXPECT_EQ(pc.state, PRINT_ST_ENDED);
    close();
    print_finish(&pc);
    std::vector<int> c = codes();
    std::vector<int> want = {PRINT_EV_OPEN, PRINT_EV_BEGIN_DOC, PRINT_EV_BEGIN_PAGE, 1, 1, 1,
                             PRINT_EV_END_PAGE, PRINT_EV_END_DOC, PRINT_EV_FINISH};
    EXPECT_EQ(c, want);
}

TEST_F(Paged, RefusedBeginPageEndsTheJob)
{
    dev.refuse_event = PRINT_EV_BEGIN_PAGE;
    ASSERT_EQ(begin(0, 79, 50, 0), 0);
    w("a\nb\n");
    close();
    EXPECT_EQ(count(PRINT_EV_LINE), 0);
    EXPECT_EQ(count(PRINT_EV_FINISH), 1);
    EXPECT_EQ(pc.state, PRINT_ST_ENDED);
}

TEST_F(Paged, QuestionsAndBounds)
{
    struct Case {
        int width, page_length;   // given (-1: asked)
        int reply_width, reply_page;
        int want_width, want_page, want_ctx_width;
    };
    const Case cases[] = {
        {-1, -1, 300, 13, 79, 13, 79},
        {-1, -1, 20, 5, 20, 0, 40},
        {10, 60, 0, 0, 79, 60, 79},
        {255, 0, 0, 0, 255, 0, 255},
    };
    for (const Case& c : cases) {
        dev = Recorder();
        dev.width = c.reply_width;
        dev.page_length = c.reply_page;
        fresh_output();
        g_top_margin_asked = 0;
        ASSERT_EQ(print_begin(0, c.width, &pc, record_device, out, &dev, c.page_length, -1, -1),
                  0);
        EXPECT_EQ(pc.width, c.want_width);
        EXPECT_EQ(pc.page_length, c.want_page);
        EXPECT_EQ(out->width, c.want_ctx_width);
        EXPECT_EQ(pc.header_ctx->width, c.want_ctx_width);
        EXPECT_EQ(pc.top_margin, 3);
        EXPECT_EQ(g_top_margin_asked, 1);
        EXPECT_EQ(count(PRINT_EV_WIDTH), c.width == -1 ? 1 : 0);
        EXPECT_EQ(count(PRINT_EV_PAGE_LENGTH), c.page_length == -1 ? 1 : 0);
        EXPECT_EQ(count(PRINT_EV_LEFT_MARGIN), 1);
        close();
        print_finish(&pc);
    }
}

TEST_F(Paged, DirectFeedWithoutAnOutputContext)
{
    // The Results printer feeds stored lines straight to print_sink.
    line_record stored[3];
    std::vector<std::string> texts = {". list", "", "  1. x"};
    for (size_t i = 0; i < texts.size(); i++) {
        output_context* s = out_ctx_create(0);
        s->sink = [](void* d, const line_record* r, int e) -> int32_t {
            if (e == OUT_EV_LINE) memcpy(d, r, r->total_length);
            return 0;
        };
        s->sink_data = &stored[i];
        out_ctx_write_text((int)texts[i].size(), texts[i].c_str(), s);
        out_ctx_write_qmrk(s, "\n", 1);
        out_ctx_close(s);
    }
    ASSERT_EQ(print_begin(0, 79, &pc, record_device, nullptr, &dev, 0, 5, 0), 0);
    for (auto& r : stored) print_sink(&pc, &r, PRINT_EV_LINE);
    print_sink(&pc, nullptr, PRINT_EV_END_DOC);
    auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], texts);
    EXPECT_EQ(count(PRINT_EV_CMD_NUMBER), 1);
    EXPECT_EQ(count(PRINT_EV_FINISH), 1);
}

}  // namespace
