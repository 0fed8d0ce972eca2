// The toolkit-free text pane: colour preferences and their resets, geometry
// and the output line width, the sink over the scroll-back ring, scrolling,
// selection and links, find, and the text, table and HTML copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gui/models/viewer/viewer_model.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/output/scrollback.h"
#include "net/viewer/print_scheme.h"
#include "net/viewer/text_pane.h"
#include "platform/prefs.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// A private preference file for each test.
class PanePrefsTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME has to be set before pref_reload(), which then drops the preferences already
    // loaded and goes to the new, empty directory.
    void SetUp() override
    {
        char tmpl[] = "/tmp/panepXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
    }
    // The reload comes before the directory is deleted, so that the loaded preferences no longer
    // belong to it.
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_;
};

TEST_F(PanePrefsTest, SchemeAndLineGapResetTogether)
{
    // A line gap of 5 is stored for every row, but it is honoured only together with a valid
    // scheme type. With the type missing or out of range both fall back: scheme 0, and a gap of 1
    // for Results or 0 for the Viewer.
    struct row {
        const char* schemetype;  // null: not stored
        int kind;
        int line_gap, scheme;    // after loading
    } rows[] = {
        {nullptr, PANE_RESULTS, 1, 0}, {nullptr, PANE_VIEWER, 0, 0},
        {"10", PANE_RESULTS, 1, 0},    {"-1", PANE_RESULTS, 1, 0},
        {"10", PANE_VIEWER, 0, 0},     {"2", PANE_RESULTS, 5, 2},
    };
    for (const row& r : rows) {
        text_pane pane;
        gui_pane_init_results(&pane, nullptr);
        // The initialiser makes a Results pane; changing the kind and the preference section turns
        // it into a Viewer pane for the rows that need one.
        pane.kind = r.kind;
        strcpy(pane.section, r.kind == PANE_RESULTS ? "Results" : "Viewer");
        gui_pref_set("5", pane.section, "linegap");
        // All rows share one preference file, so a type stored by an earlier row has to go before
        // a row that wants none.
        gui_pref_delete("schemetype", pane.section);
        if (r.schemetype) gui_pref_set(r.schemetype, pane.section, "schemetype");
        gui_pane_load_colours(&pane);
        EXPECT_EQ(pane.line_gap, r.line_gap) << (r.schemetype ? r.schemetype : "none");
        EXPECT_EQ(pane.scheme, r.scheme) << (r.schemetype ? r.schemetype : "none");
    }
}

TEST_F(PanePrefsTest, CustomSchemesReadPartListsAndRoundTrip)
{
    text_pane pane;
    gui_pane_init_results(&pane, nullptr);
    gui_pref_set("9", "Results", "schemetype");
    // A list holds one value for each style in order and may stop early. "10,20" sets the first
    // two reds, and the styles after them keep their built-in values.
    gui_pref_set("10,20", "Results_1", "pen_red");
    gui_pref_set("0,0,1", "Results_1", "pen_ul");
    gui_pane_load_colours(&pane);
    EXPECT_EQ(pane.schemes[7][0].red, 10);
    EXPECT_EQ(pane.schemes[7][1].red, 20);
    EXPECT_EQ(pane.schemes[7][2].red, 0);       // Standard's black kept
    EXPECT_EQ(pane.schemes[7][3].green, 255);
    EXPECT_TRUE(pane.schemes[7][2].underline);
    // Scheme 9 starts as Classic: black background, its styles applied.
    EXPECT_EQ(pane.scheme, 9);
    EXPECT_EQ(pane.styles[0].colour, 0x000000u);
    EXPECT_EQ(pane.styles[1].colour, 0xFFFF00u);

    // One changed component is enough: saving writes the complete lists, so the short "10,20"
    // comes back with all eight values.
    pane.schemes[8][4].blue = 77;
    gui_pane_save_colours(&pane);
    char buf[128];
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Results_1", "pen_red", "", buf), "10,20,0,0,255,0,0,0");
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Results_2", "pen_blue", "", buf), "255,128,0,255,77,0,255,0");
    // A second pane has only the stored preferences to go by, so its values prove the full trip
    // through the file.
    text_pane again;
    gui_pane_init_results(&again, nullptr);
    gui_pane_load_colours(&again);
    EXPECT_EQ(again.schemes[8][4].blue, 77);
    EXPECT_EQ(again.scheme, 9);
}

TEST_F(PanePrefsTest, ScrollBufferSizeBounds)
{
    // With nothing stored the size is 200000, but a stored value out of range gives 204800, not
    // this default. 10240 is still accepted.
    EXPECT_EQ(gui_scrollbuf_load(), 200000);
    struct { const char* v; long size; } rows[] = {
        {"5000", 204800}, {"3000000", 204800}, {"10240", 10240}, {"500000", 500000}};
    for (const auto& r : rows) {
        gui_pref_set(r.v, "global", "scrollbufsize");
        EXPECT_EQ(gui_scrollbuf_load(), r.size) << r.v;
    }
}

TEST_F(PanePrefsTest, PrintMarginsAndSettings)
{
    // Text that is not a number leaves the left margin at 1 inch, the same as the right margin,
    // for which nothing is stored.
    gui_pref_set("abc", "qmrkprn", "dleft");
    gui_pref_set("0.5", "qmrkprn", "dtop");
    gui_pref_set("0", "qmrkprn", "doheader");
    gui_pref_set("7", "qmrkprn", "schemetype");
    print_scheme rec;
    // The initialiser has to run first: the loaders replace only what the preferences supply, and
    // do_lines, for instance, has no stored value here.
    gui_print_scheme_init(&rec);
    gui_print_margins_load(&rec);
    gui_print_settings_load(&rec);
    gui_print_scheme_load(&rec);
    EXPECT_EQ(gui_print_margin_text(rec.left_inches), "1.000");
    EXPECT_EQ(gui_print_margin_text(rec.top_inches), "0.500");
    EXPECT_EQ(rec.right_inches, 1.0);
    EXPECT_FALSE(rec.do_header);
    EXPECT_TRUE(rec.do_lines);
    EXPECT_EQ(rec.scheme, 0);  // outside 0..3
    // Color's error style is red and bold; Monochrome's is black.
    rec.scheme = 1;
    // Setting the scheme number does not change the styles by itself; this call fills them in from
    // the scheme.
    gui_print_scheme_apply(&rec);
    EXPECT_EQ(rec.styles[4].colour, 0xFF0000u);
    EXPECT_TRUE(rec.styles[4].bold);
}

// A Results pane over a ring, fed by an output context.
class PaneSinkTest : public PrintFixture {
protected:
    // The base class goes first because ctx_ is used here. From then on text printed through the
    // context goes to the pane's sink and is kept in the ring.
    void SetUp() override
    {
        PrintFixture::SetUp();
        ring_ = out_sb_create(200000);
        gui_pane_init_results(&pane_, ring_);
        // Set directly, without a layout; the scrolling figures in these tests all follow from
        // four visible rows.
        pane_.rows = 4;
        ctx_->sink = text_pane_sink;
        ctx_->sink_data = &pane_;
    }
    // The context is taken down while the ring still exists, since output flushed late would still
    // go through the sink to it.
    void TearDown() override
    {
        PrintFixture::TearDown();
        out_sb_destroy(ring_);
    }
    // The flush hands the text to the pane at once, even when it does not end in a line end.
    void print(const char* qmrk)
    {
        out_print_qmrk(qmrk);
        out_ctx_flush(ctx_);
    }
    std::string line(int index)
    {
        std::string s;
        return gui_pane_line_text(&pane_, index, &s) ? s : "<none>";
    }
    // The anchor may lie after the end, as in a backwards drag. Both end columns are part of the
    // selection.
    void select(int al, int ac, int el, int ec)
    {
        pane_.sel_anchor_line = al, pane_.sel_anchor_col = ac;
        pane_.sel_end_line = el, pane_.sel_end_col = ec;
        pane_.has_selection = true;
    }
    out_sb_ring* ring_ = nullptr;
    text_pane pane_;
};

TEST_F(PaneSinkTest, PartialLineAndItsCompletionAreOneLine)
{
    // The flush shows the pane an unfinished line. The next text has to extend that line: "abc"
    // and then "def" count as one.
    out_print_text("abc");
    out_ctx_flush(ctx_);
    EXPECT_EQ(pane_.line_count, 1);
    EXPECT_FALSE(pane_.line_complete);
    print("def\nnext\n");
    EXPECT_EQ(pane_.line_count, 2);
    EXPECT_EQ(line(0), "abcdef");
    EXPECT_EQ(line(1), "next");
}

TEST_F(PaneSinkTest, FollowOutputAndScrolling)
{
    for (int i = 1; i <= 10; i++) print(("line " + std::to_string(i) + "\n").c_str());
    EXPECT_EQ(pane_.line_count, 10);
    // With 10 lines and 4 rows, the top line is 10 - 4 = 6.
    EXPECT_EQ(pane_.top_line, 6);  // the newest line in view
    EXPECT_TRUE(gui_pane_vscroll(&pane_, PANE_PAGE_UP));
    EXPECT_EQ(pane_.top_line, 2);
    // A page is 4 lines, so 2 - 4 is cut off at 0. That still counts as a move, while the line up
    // that follows has nowhere to go and returns false.
    EXPECT_TRUE(gui_pane_vscroll(&pane_, PANE_PAGE_UP));
    EXPECT_EQ(pane_.top_line, 0);
    EXPECT_FALSE(gui_pane_vscroll(&pane_, PANE_LINE_UP));
    EXPECT_TRUE(gui_pane_vscroll(&pane_, PANE_PAGE_DOWN));
    // From 0 the first page goes to 4; the second would reach 8 and stops at 6, where the last
    // line is at the bottom.
    EXPECT_TRUE(gui_pane_vscroll(&pane_, PANE_PAGE_DOWN));
    EXPECT_EQ(pane_.top_line, 6);
    EXPECT_FALSE(gui_pane_vscroll(&pane_, PANE_LINE_DOWN));
    int maximum, position;
    gui_pane_scroll_range(&pane_, &maximum, &position);
    // The maximum is the index of the last line, not the greatest top line.
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(position, 6);
    EXPECT_TRUE(gui_pane_scroll_to(0, &pane_));
    EXPECT_EQ(pane_.top_line, 0);
}

TEST_F(PaneSinkTest, PageDownWithFewerLinesThanRowsKeepsTheFirstLineOnTop)
{
    print("one\ntwo\n");
    EXPECT_TRUE(gui_pane_vscroll(&pane_, PANE_PAGE_DOWN));
    // The usual sum gives 2 - 4 = -2, which must be held at 0.
    EXPECT_EQ(pane_.top_line, 0);
}

TEST_F(PaneSinkTest, DroppedLinesRaiseTheLowestIndex)
{
    out_sb_destroy(ring_);
    ring_ = out_sb_create(1000);
    // The pane keeps its own pointer to the ring, so it has to be changed too; ring_ is reassigned
    // so that TearDown destroys the new one.
    pane_.ring = ring_;
    for (int i = 0; i < 60; i++) print("0123456789012345678901234567890123456789\n");
    EXPECT_GT(gui_pane_lowest(&pane_), 0);
    EXPECT_EQ(line(0), "<none>");
    // With following off, new output does not pull the view to the end, but a top line that has
    // been dropped must still be raised to one that exists.
    pane_.follow_output = false;
    pane_.top_line = 0;
    print("more\n");
    EXPECT_GE(pane_.top_line, gui_pane_lowest(&pane_));
}

TEST_F(PaneSinkTest, FindSearchesTheLinesTheRingStillHolds)
{
    out_sb_destroy(ring_);
    ring_ = out_sb_create(1000);
    pane_.ring = ring_;
    // The number in the text equals the line's index, which ties each match to its line.
    for (int i = 0; i < 60; i++) print(("needle " + std::to_string(i) + " ........................\n").c_str());
    const int lowest = gui_pane_lowest(&pane_);
    ASSERT_GT(lowest, 0);
    // The oldest lines are gone: their text is not found.
    EXPECT_FALSE(gui_pane_find(&pane_, "needle 0 ", VIEWER_FIND_NEXT, false));
    EXPECT_FALSE(pane_.has_selection);
    // The first match from the top is on the oldest line still held.
    ASSERT_TRUE(gui_pane_find(&pane_, "needle", VIEWER_FIND_NEXT, false));
    EXPECT_EQ(pane_.sel_anchor_line, lowest);
    EXPECT_GE(pane_.top_line, lowest);
    // Previous wraps to the newest line, which comes into view.
    ASSERT_TRUE(gui_pane_find(&pane_, "NEEDLE", VIEWER_FIND_PREVIOUS, false));
    EXPECT_EQ(pane_.sel_anchor_line, 59);
    // 59 - 4 + 1 = 56: the match is placed on the bottom row.
    EXPECT_EQ(pane_.top_line, 59 - pane_.rows + 1);
    // The text is in lower case, so the capitals match only while case is ignored.
    EXPECT_FALSE(gui_pane_find(&pane_, "NEEDLE", VIEWER_FIND_NEXT, true));
}

TEST(PaneGeometry, ColumnsRowsAndTheOutputLineWidth)
{
    text_pane pane;
    gui_pane_init_results(&pane, nullptr);
    gui_pane_set_metrics(&pane, 8, 12, 0);
    EXPECT_EQ(pane.line_height, 14);  // gap 1 + 12 + 1
    // A layout also sets the width of the main output, so the test puts its own context there and
    // restores it, along with the global settings, at the end.
    output_context* saved = out_main_ctx;
    output_context* ctx = out_ctx_create(0);
    out_main_ctx = ctx;
    const int saved_linesize = g_set.linesize, saved_pagesize = g_set.pagesize;
    gui_pane_layout(300, &pane, 400);
    // The left margin is 3, so (400 - 3) / 8 = 49 whole columns; 300 / 14 gives 21 rows, and the
    // page length is two rows less.
    EXPECT_EQ(pane.columns, 49);
    EXPECT_EQ(pane.rows, 21);
    EXPECT_EQ(ctx->width, 49);
    EXPECT_EQ(g_set.linesize, 49);
    EXPECT_EQ(ctx->page_length, 19);
    gui_pane_layout(300, &pane, 2400);
    EXPECT_EQ(pane.columns, 299);
    // The pane can show 299 columns, but the output line stops at 255.
    EXPECT_EQ(ctx->width, 255);
    gui_pane_layout(19, &pane, 400);  // too low: nothing changes
    EXPECT_EQ(pane.columns, 299);
    EXPECT_EQ(pane.rows, 21);
    // A height change alone keeps a line width the user set.
    gui_pane_layout(300, &pane, 600);
    // At 600 wide the pane has (600 - 3) / 8 = 74 columns. The second layout finds the same
    // number, so the user's 100 stands.
    ctx->width = g_set.linesize = 100;
    gui_pane_layout(400, &pane, 600);
    EXPECT_EQ(ctx->width, 100);
    // A wider font at the same window width: the output is wrapped at the
    // columns that still fit, not cut at the window's edge.
    gui_pane_set_metrics(&pane, 10, 16, 0);
    gui_pane_layout(400, &pane, 600);
    EXPECT_EQ(pane.columns, 59);
    EXPECT_EQ(ctx->width, 59);
    EXPECT_EQ(g_set.linesize, 59);
    // Laid out before the interpreter's main output exists (the window shows
    // first, and opening the interpreter sets the built-in width 79): the
    // next layout at the same width gives the output the window's width.
    text_pane early;
    gui_pane_init_results(&early, nullptr);
    gui_pane_set_metrics(&early, 8, 12, 0);
    out_main_ctx = nullptr;
    // There is no main output to set yet, but the pane still works out its own size: (659 - 3) / 8
    // = 82.
    gui_pane_layout(300, &early, 659);
    EXPECT_EQ(early.columns, 82);
    g_set.linesize = ctx->width = 79;
    out_main_ctx = ctx;
    // The pane's column count is unchanged, so that comparison alone would leave the output at 79.
    // The width has to be applied because the context is new to the pane.
    gui_pane_layout(300, &early, 659);
    EXPECT_EQ(ctx->width, 82) << "the first output is not as wide as the window";
    EXPECT_EQ(g_set.linesize, 82);
    // The global pointer is moved back before the context is closed, so it does not refer to a
    // closed one.
    out_main_ctx = saved;
    out_ctx_close(ctx);
    g_set.linesize = saved_linesize, g_set.pagesize = saved_pagesize;
}

TEST_F(PaneSinkTest, DragSelectsBackwardsAndScrollsAtTheBottom)
{
    for (int i = 1; i <= 8; i++) print("abcdefghij\n");
    gui_pane_set_metrics(&pane_, 8, 12, 0);  // line height 14, margin 3
    pane_.follow_output = false;
    pane_.top_line = 0;
    // Press in the middle of line 3, drag to the start of line 1.
    ASSERT_TRUE(gui_pane_button_down(&pane_, 3 + 5 * 8 + 2, 2 * 14 + 3));
    EXPECT_EQ(gui_pane_drag(&pane_, 3, 3), 0);
    EXPECT_FALSE(gui_pane_button_up(&pane_, 3, 3));
    EXPECT_TRUE(pane_.has_selection);
    EXPECT_TRUE(gui_pane_in_selection(&pane_, 0, 0));
    EXPECT_TRUE(gui_pane_in_selection(&pane_, 9, 1));
    EXPECT_TRUE(gui_pane_in_selection(&pane_, 5, 2));
    EXPECT_FALSE(gui_pane_in_selection(&pane_, 6, 2));
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "abcdefghij\nabcdefghij\nabcdef\n");
    // A click without a move leaves no selection.
    gui_pane_button_down(&pane_, 10, 10);
    gui_pane_button_up(&pane_, 10, 10);
    EXPECT_FALSE(pane_.has_selection);
    // Below the last row with more lines below: scroll down, to the line's end.
    gui_pane_button_down(&pane_, 10, 10);
    EXPECT_EQ(gui_pane_drag(&pane_, 10, 14 * 10), 1);
    EXPECT_EQ(pane_.sel_end_col, PANE_LINE_END_COL);
    EXPECT_EQ(pane_.sel_end_line, 3);
}

TEST_F(PaneSinkTest, LinkPressReleasedElsewhereFollowsNothing)
{
    print("see {help summarize} here\nplain\n");
    gui_pane_set_metrics(&pane_, 8, 12, 0);
    pane_.follow_output = false;
    pane_.top_line = 0;
    int id, kind;
    std::string target;
    // The directive prints only "summarize", from column 4, so column 5 is on the link and column
    // 1 is in "see". Here the line comes before the column.
    ASSERT_TRUE(gui_pane_link_at(&pane_, 0, 5, &id, &kind, &target));
    EXPECT_EQ(target, "summarize");
    EXPECT_EQ(gui_pane_link_status(kind, target), "help summarize");
    EXPECT_FALSE(gui_pane_link_at(&pane_, 0, 1, &id, &kind, &target));
    const int y = 5, on_link = 3 + 6 * 8;
    gui_pane_button_down(&pane_, on_link, y);
    // True tells the caller to follow the link; it takes both press and release on it. The second
    // attempt is released on the next line and gives false.
    EXPECT_TRUE(gui_pane_button_up(&pane_, on_link, y));
    gui_pane_button_down(&pane_, on_link, y);
    gui_pane_drag(&pane_, 3, 14 + 5);
    EXPECT_FALSE(gui_pane_button_up(&pane_, 3, 14 + 5));
}

TEST_F(PaneSinkTest, TextCopyLineEnds)
{
    print("first line\nsecond line\nthird\n");
    select(0, 6, 0, 9);
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "line");  // no line end
    // The anchor is after the end, so the two are put in order first. Once a selection spans
    // lines, the last one gets a line end too, even when cut short.
    select(1, 7, 0, 6);
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "line\nsecond l\n");
    gui_pane_select_all(&pane_);
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "first line\nsecond line\nthird\n");
    pane_.has_selection = false;
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "");
}

TEST_F(PaneSinkTest, HighBytesCopyAsUtf8OrCodePage1252)
{
    // The first two bytes are valid UTF-8 and pass unchanged. 0x80 and 0xE9 stand alone and are
    // not, so they are read as code page 1252 and become the euro sign and an e with acute accent.
    print("caf\xc3\xa9 \x80 \xe9\n");
    gui_pane_select_all(&pane_);
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TEXT), "caf\xc3\xa9 \xe2\x82\xac \xc3\xa9\n");
}

TEST(PaneTable, BarsByOption)
{
    // A bar with blanks around it is a mere separator to the smart option, but one attached to
    // text, as in "|b", is kept. Leading blanks make no empty cell, and a run of blanks is one
    // break.
    struct row {
        int option;
        const char* line;
        const char* cells;
    } rows[] = {
        {TABLE_BARS_REMOVE_ALL, "a | b", "a\tb"},
        {TABLE_BARS_SMART, "a | b", "a\tb"},
        {TABLE_BARS_KEEP, "a | b", "a\t|\tb"},
        {TABLE_BARS_SMART, "a|b c", "a\t|b\tc"},
        {TABLE_BARS_REMOVE_ALL, "  x   yy z", "x\tyy\tz"},
    };
    for (const row& r : rows) {
        std::string mask;
        const int n = (int)strlen(r.line);
        // The steps depend on each other: the mask marks the columns, the starts are taken from
        // it, and only then can the line be split. The mask begins empty for each row.
        gui_table_mark_columns(&mask, r.line, n, r.option);
        const std::string marks = gui_table_column_starts(mask);
        EXPECT_EQ(gui_table_line_to_tabs(r.line, n, marks, r.option), r.cells)
            << r.option << " " << r.line;
    }
}

TEST_F(PaneSinkTest, TableAndHtmlCopies)
{
    // The blank between "x<y" and "&" does not split the cell, because the first line has the "m"
    // of "name" in that column. The rule line leaves only empty cells.
    print("    name |  mean\n---------+------\n   x<y & | 1.5\n");
    gui_pane_select_all(&pane_);
    g_table_copy_option = TABLE_BARS_REMOVE_ALL;
    EXPECT_EQ(gui_pane_copy_text(&pane_, PANE_COPY_TABLE), "name\tmean\n\t\nx<y &\t1.5\n");
    const std::string html = gui_pane_copy_text(&pane_, PANE_COPY_HTML);
    EXPECT_EQ(html,
              "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>name</td><td>mean"
              "</td></tr><tr><td></td></tr><tr><td>x&lt;y &amp;</td><td>1.5"
              "</td></tr></TABLE><!--EndFragment--></BODY></HTML>");
}

TEST(PaneTable, HtmlEscapesAndSizesFromTheText)
{
    // A cell far longer than a line, all of it markup characters.
    std::string gt;
    // Each '>' grows to four characters, so 3000 become 12000; the result has to be sized from the
    // escaped text.
    for (int i = 0; i < 3000; i++) gt += "&gt;";
    EXPECT_EQ(gui_pane_html_table(std::string(3000, '>') + "\t<b>\n"),
              "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>" + gt +
                  "</td><td>&lt;b&gt;</td></tr></TABLE><!--EndFragment--></BODY></HTML>");
}

TEST(PaneFind, LettersFoldUnlessMatchCase)
{
    const char* text = "ab Ab AB aB";
    const int n = (int)strlen(text);
    // A search includes its own starting offset, so each of the four words is found right where
    // the search begins.
    for (int from : {0, 3, 6, 9}) EXPECT_EQ(gui_pane_find_in_text(text, n, from, "AB", false), from) << from;
    EXPECT_EQ(gui_pane_find_in_text(text, n, 0, "AB", true), 6);
    // The only exact "AB" starts at 6, so starting from 7 gives -1, with no wrap to the front.
    EXPECT_EQ(gui_pane_find_in_text(text, n, 7, "AB", true), -1);
    EXPECT_EQ(gui_pane_find_in_text(text, n, 4, "ab", false), 6);
}

}  // namespace

#include "gui/models/results/results_frame.h"

namespace {

// Placements are stored as preferences, so these tests need the private preference file as well.
class ResultsFrameTest : public PanePrefsTest {};

TEST_F(ResultsFrameTest, MaximisedFrameWritesBothPlacements)
{
    // The main frame's built-in placement: maximised, its normal size the
    // Results window's.
    const results_placement builtin{1, 0, 0, 660, 380};
    // The reader changes only the fields it finds stored, so the caller fills in the defaults
    // beforehand.
    results_placement p = builtin;
    gui_results_placement_read("TextWin", &p);  // nothing stored: the built-in one
    EXPECT_EQ(p.width, builtin.width);

    // The placement passed has state 0, but the flag makes both stored states 1. TextWin keeps the
    // normal size, 300 by 200, and TextWin2 the maximised 1200 by 900.
    gui_results_save_frame(true, results_placement{0, 10, 20, 300, 200}, 1200, 900);
    char buf[64];
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "TextWin", "", buf), "1,10,20,300,200");
    EXPECT_STREQ(gui_pref_get(sizeof buf, "Orvex", "TextWin2", "", buf), "1,10,20,1200,900");
    // Two numbers set the state and x. The width stays at the 660 already in p; the 300 saved a
    // moment ago was overwritten.
    gui_pref_set("0,5", "Orvex", "TextWin");  // a partial value keeps the rest
    gui_results_placement_read("TextWin", &p);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.width, builtin.width);
}

}  // namespace
