// The Viewer without windows: link words and request texts, the page
// history of 20 pages with Back, Forward and Refresh, the window-name rules,
// command links, the busy guard, and the find bar's search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_model.h"
#include "net/packages/site.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "tests/unit/support/print_fixture.h"
#include "vima/command/vima_state.h"
#include "tests/unit/support/queued_bytes.h"

namespace {

// The next queued line without its CR: 1, or 0 when none is queued.
int gui_queue_pop_line(char* buf, size_t cap)
{
    if (!queued_line()) return 0;
    size_t n = 0;
    // The loop stops at a CR, an LF or a negative value, and the terminator is consumed. A line
    // too long for buf is still read to its end with the surplus dropped, so the next call starts
    // on the next line. At most cap - 1 characters are stored, which leaves room for the final
    // null; cap must be at least 1.
    for (int c = gui_queue_take(); c >= 0 && c != 13 && c != 10; c = gui_queue_take())
        if (n + 1 < cap) buf[n++] = (char)c;
    buf[n] = '\0';
    return 1;
}

// gui_link_kind returns the kind and cuts the text down to its argument in place. When no keyword
// matches, as_file decides: "mydata.log" is a file to view with it set, while "regress" is a help
// topic with it clear.
TEST(ViewerLink, KindsAndArguments)
{
    struct row {
        const char* text;
        bool as_file;
        int kind;
        const char* arg;
    } rows[] = {
        {"help regress", false, VLK_HELP, "regress"},
        {"  help   regress  ", false, VLK_HELP, "regress"},
        {"help", false, VLK_HELP, ""},               // bare help: the empty topic
        {"search", false, VLK_HELP, "search"},       // bare search: help on search
        {"search a b", false, VLK_SEARCH, "a b"},
        {"HELP regress", false, VLK_HELP, "HELP regress"},  // case matters
        {"regress", false, VLK_HELP, "regress"},
        {"mydata.log", true, VLK_VIEW, "mydata.log"},
        {"view mydata.log", true, VLK_VIEW, "mydata.log"},
        {"file x.txt", false, VLK_VIEW, "x.txt"},
        {"net_d whatever", false, VLK_NET_D, ""},
        {"nfdialog", false, VLK_NETFROM_D, ""},
        {"orvex regress y x", false, VLK_ORVEX, "regress y x"},
        {"vimacmd x = 1", false, VLK_VIMACMD, "x = 1"},
        {"news more", false, VLK_NEWS, ""},
        {"web", false, VLK_BROWSE, ""},
        {"dialog regress", false, VLK_DIALOG, "regress"},
        {"mansection R regress", false, VLK_MANSECTION, "R regress"},
        {"back", false, VLK_BACK, ""},
        {"netpref_d", false, VLK_NETPREF_D, ""},
    };
    for (const row& r : rows) {
        std::string t = r.text;
        EXPECT_EQ(gui_link_kind(&t, r.as_file), r.kind) << r.text;
        EXPECT_EQ(t, r.arg) << r.text;
    }
    std::string longer(300, 'x');
    gui_link_kind(&longer, false);
    // A text without a keyword becomes a help topic whole, and 300 characters are cut to 254.
    EXPECT_EQ(longer.size(), 254u);
}

// The last ## is the one that splits, so "help x##one##two" keeps "help x##one" as its text. After
// it, a bar starts the window name and a comma ends the marker, while a space does not.
TEST(ViewerLink, MarkerPart)
{
    struct row {
        const char* text;
        const char* rest;
        const char* marker;
        const char* window;
    } rows[] = {
        {"help regress##remarks|main", "help regress", "remarks", "main"},
        {"help x##a b|name", "help x", "a b", "name"},
        {"help x##a,b", "help x", "a", ""},
        {"help x##m|_new", "help x", "m", "_new"},
        {"help x##one##two", "help x##one", "two", ""},
        {"help x", "help x", "", ""},
        {"help x##|w", "help x", "", "w"},
    };
    for (const row& r : rows) {
        std::string t = r.text, m, w;
        vlink_cut_marker(&t, &m, &w);
        EXPECT_EQ(t, r.rest) << r.text;
        EXPECT_EQ(m, r.marker) << r.text;
        EXPECT_EQ(w, r.window) << r.text;
    }
    // The part after ## is 40 + 1 + 40 = 81 characters. Cut to 70 it keeps all 40 m, the bar and
    // 29 w; the marker is then shortened to 32 and the window name stays at 29.
    std::string t = "help x##" + std::string(40, 'm') + "|" + std::string(40, 'w'), m, w;
    vlink_cut_marker(&t, &m, &w);
    EXPECT_EQ(m.size(), 32u);
    EXPECT_EQ(w.size(), 29u);  // the part is cut at 70 characters first
}

// The third argument differs between the two functions: vlink_title takes the window name and puts
// it in front in parentheses, while vlink_request_text takes the marker and appends it after ##.
// For news the argument repeats the keyword and is written once.
TEST(ViewerLink, TitlesAndAddressTexts)
{
    EXPECT_EQ(vlink_title(VLK_HELP, "regress", ""), "help regress");
    EXPECT_EQ(vlink_title(VLK_VIEW, "mydata.log", ""), "view mydata.log");
    EXPECT_EQ(vlink_title(VLK_HELP, "regress", "main"), "(main) help regress");
    EXPECT_EQ(vlink_title(VLK_NEWS, "news", ""), "news");
    EXPECT_EQ(vlink_request_text(VLK_NEWS, "news", ""), "news");
    EXPECT_EQ(vlink_request_text(VLK_HELP, "regress", "remarks"), "help regress##remarks");
    EXPECT_EQ(vlink_request_text(VLK_RNETHELP, "a b", ""), "rnethelp a b");
}

TEST(ViewerLink, BusyRuleAndCommandLinks)
{
    for (int k = 1; k <= 29; k++) {
        // The expectation is a numeric range, so it depends on the order of the VLK_ constants. A
        // kind added between VLK_NET and VLK_VIMACMD_ASK is expected to be refused too. A set last
        // argument lifts the refusal for each kind.
        const bool refused = k == VLK_ADORM || (k >= VLK_NET && k <= VLK_VIMACMD_ASK);
        EXPECT_EQ(vlink_refused_while_busy(k, true, false), refused) << k;
        EXPECT_FALSE(vlink_refused_while_busy(k, false, false)) << k;
        EXPECT_FALSE(vlink_refused_while_busy(k, true, true)) << k;
    }
    // The flag tells whether an interactive Vima block is open. Inside one the input already goes
    // to Vima, so a vimacmd link needs no prefix and an orvex link needs "vima orvex "; outside it
    // is the other way round.
    EXPECT_EQ(vlink_command_prefix(VLK_ORVEX, true), "vima orvex ");
    EXPECT_EQ(vlink_command_prefix(VLK_VIMACMD, true), "");
    EXPECT_EQ(vlink_command_prefix(VLK_VIMACMD, false), "vima ");
    EXPECT_EQ(vlink_command_prefix(VLK_ORVEX, false), "");
    // Pages from a network site ask before a command link runs.
    EXPECT_FALSE(vlink_command_asks(VLK_ORVEX, false));
    EXPECT_TRUE(vlink_command_asks(VLK_ORVEX, true));
    EXPECT_TRUE(vlink_command_asks(VLK_VIMACMD, true));
    // The _ASK kind asks even on a page that did not come from a network site.
    EXPECT_TRUE(vlink_command_asks(VLK_ORVEX_ASK, false));
    EXPECT_TRUE(vlink_page_from_url(VLK_NET, "from x"));
    EXPECT_TRUE(vlink_page_from_url(VLK_RNETHELP, "a b"));
    // Quotes around the address and capitals in its scheme do not hide it. The kind counts as
    // well: the same sort of address as a help topic, two lines down, is no network page.
    EXPECT_TRUE(vlink_page_from_url(VLK_VIEW, "\"HTTP://host/a.qmrk\""));
    EXPECT_FALSE(vlink_page_from_url(VLK_VIEW, "local.log"));
    EXPECT_FALSE(vlink_page_from_url(VLK_HELP, "http://x"));
}

TEST(ViewerLink, ManualsDialogsAndDrops)
{
    std::string file, dest;
    // The return value is 0 for a known manual and 1 for an unknown one. The manual's letter is
    // lowercased for the file name, and a section's destination is that letter joined to the
    // section, so "R regress" gives r.pdf and "rregress". A page's destination is the page alone,
    // as in "u 12".
    EXPECT_EQ(vlink_manual(VLK_MANSECTION, "R regress", &file, &dest), 0);
    EXPECT_EQ(file, "r.pdf");
    EXPECT_EQ(dest, "rregress");
    EXPECT_EQ(vlink_manual(VLK_MANPAGE, "u 12", &file, &dest), 0);
    EXPECT_EQ(dest, "12");
    // A hyphen separates the manual from the rest just as a space does.
    EXPECT_EQ(vlink_manual(VLK_MANPAGE, "d-x", &file, &dest), 0);
    EXPECT_EQ(file, "d.pdf");
    EXPECT_EQ(vlink_manual(VLK_MANSECTION, "zz regress", &file, &dest), 1);

    std::string d, m, i;
    // The comma ends the dialog's name, and the options behind it may be message() and name().
    // What stands between the parentheses is kept as written, hyphens included. An option without
    // parentheses, or with one left open, fails the whole text.
    EXPECT_TRUE(vlink_dialog_args("rename_dlg, message(-a-) name(one)", &d, &m, &i));
    EXPECT_EQ(d, "rename_dlg");
    EXPECT_EQ(m, "-a-");
    EXPECT_EQ(i, "one");
    EXPECT_FALSE(vlink_dialog_args("x, message -a-", &d, &m, &i));
    EXPECT_FALSE(vlink_dialog_args("x, name(open", &d, &m, &i));

    EXPECT_EQ(vlink_dialog_answer("  \"my file.log\" "), "my file.log");
    EXPECT_EQ(vlink_dialog_answer("   "), "");
    // Only the outermost quotes are taken off, so the pair in the middle stays.
    EXPECT_EQ(vlink_dialog_answer("\"a\" \"b\""), "a\" \"b");

    // The extension is compared without regard to case, and a closing quote after it is tolerated.
    // It has to be the whole ending after a dot: "log" has no dot and "a.logx" goes on too long.
    for (const char* ok : {"a.log", "B.LOG", "x.qvhlp", "y.do\"", "z.qvbcal"})
        EXPECT_TRUE(vlink_drop_accepts(ok)) << ok;
    for (const char* no : {"a.dta", "log", "a.logx"}) EXPECT_FALSE(vlink_drop_accepts(no)) << no;
}

// Page loads of real files, the Viewer's front end replaced by a recorder.
class ViewerModelTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_front_ = g_viewer_front;
        // The table is global, so the old one was saved first. Starting from an empty one means
        // that just the two hooks set below can act; they reach the test's state through the
        // static messages() and answer().
        g_viewer_front = viewer_front{};
        g_viewer_front.message = [](viewer_pane*, const char* text, int, int) {
            messages().push_back(text);
            return answer();
        };
        g_viewer_front.open_window = [](viewer_pane* p) {
            // No window exists here, so the pane itself serves as its view pointer. Reporting the
            // pane as opened within the same call lets a request continue without an event loop.
            p->view = p;
            gui_viewer_pane_opened(p);
        };
        messages().clear();
        answer() = GUI_ID_OK;
        g_busy.busy = 0;
        std::string tmpl = "/tmp/ovxviewerXXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string, and
        // dir_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        while (!gui_viewer_panes().empty()) gui_viewer_pane_closed(gui_viewer_panes().front());
        // The panes are closed by the loop above while the recorder is still installed; only then
        // does the saved front end return.
        g_viewer_front = saved_front_;
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        PrintFixture::TearDown();
    }
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    // Returned by reference so that a test can choose what the next message box returns. SetUp
    // makes it OK, and the network page test switches it to No and then Yes.
    static int& answer()
    {
        static int a;
        return a;
    }
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before a request reads it.
        std::ofstream(path) << text;
        return path;
    }
    // A pane that shows page 0, a file of its own.
    viewer_pane* opened(const std::string& body)
    {
        viewer_pane* p = gui_viewer_new_pane();
        EXPECT_TRUE(gui_viewer_request(&p, "view " + file("page0.log", body), VLK_PARSE_FILE));
        EXPECT_NE(p->view, nullptr);
        // No window gives the pane a height, so it is set by hand; scrolling a match into view is
        // computed from it.
        p->pane.rows = 10;
        return p;
    }
    std::string line(viewer_pane* p, int i)
    {
        std::string s;
        gui_pane_line_text(&p->pane, i, &s);
        return s;
    }
    viewer_front saved_front_;
    std::string dir_;
};

TEST_F(ViewerModelTest, HistoryOfTwentyPages)
{
    viewer_pane* p = opened("first page\n");
    EXPECT_FALSE(p->back_enabled);
    EXPECT_EQ(p->title.substr(0, 5), "view ");
    // With the first page this makes 21 requests for 20 places. After page 19 the entries are
    // first, 1, 2 up to 19; page 20 pushes out page 1 and takes index 19.
    for (int i = 1; i <= 20; i++) {
        const std::string f = file("p" + std::to_string(i) + ".log", "page " + std::to_string(i) + "\n");
        ASSERT_TRUE(gui_viewer_request(&p, f, VLK_PARSE_FILE)) << i;
    }
    // The 21st page dropped the second, the first stays.
    EXPECT_EQ(p->history->current, 19);
    EXPECT_EQ(p->history->last, 19);
    EXPECT_EQ(line(p, 0), "page 20");
    EXPECT_TRUE(p->back_enabled);
    int steps = 0;
    while (p->back_enabled) {
        gui_viewer_back(p);
        steps++;
    }
    // From index 19 down to 0 takes 19 steps. Page 2 follows the first page now, which is what the
    // Forward below lands on.
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(line(p, 0), "first page");
    gui_viewer_forward(p);
    EXPECT_EQ(line(p, 0), "page 2");
    EXPECT_TRUE(p->forward_enabled);
    // Back then a new link: the pages after it are gone.
    ASSERT_TRUE(gui_viewer_request(&p, file("new.log", "fresh\n"), VLK_PARSE_FILE));
    EXPECT_FALSE(p->forward_enabled);
    // The new page was opened from index 1, so it takes index 2, and last falls from 19 to 2 with
    // it.
    EXPECT_EQ(p->history->current, 2);
    EXPECT_EQ(p->history->last, 2);
    // Forward on the last page must leave the page as it is.
    gui_viewer_forward(p);
    EXPECT_EQ(line(p, 0), "fresh");
}

TEST_F(ViewerModelTest, RefreshKeepsPositionAndFailuresKeepThePage)
{
    std::string body;
    for (int i = 0; i < 100; i++) body += "row " + std::to_string(i) + "\n";
    viewer_pane* p = opened(body);
    ASSERT_EQ(p->pane.line_count, 100);
    p->pane.top_line = 40;
    // Refresh loads the current entry again instead of adding one, so the index stays 0 and Back
    // stays off. The top line is carried over the reload.
    gui_viewer_refresh(p);
    EXPECT_EQ(p->pane.top_line, 40);
    EXPECT_EQ(p->history->current, 0);
    EXPECT_FALSE(p->back_enabled);
    EXPECT_TRUE(p->refresh_enabled);
    // A search without a hit says so and leaves the page and its history.
    EXPECT_FALSE(gui_viewer_request(&p, "search zzqqxxnothing", VLK_PARSE_HELP));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "No entries found for search on \"zzqqxxnothing\".");
    EXPECT_EQ(p->history->current, 0);
    EXPECT_EQ(line(p, 40), "row 40");
    EXPECT_EQ(p->pane.top_line, 40);
    // The flag has to come down on the failing path as well as after a page that loads.
    EXPECT_FALSE(g_viewer_request_active);
}

TEST_F(ViewerModelTest, WindowNamesChooseThePane)
{
    viewer_pane* p = opened("one\n");
    // gui_viewer_request replaces the pointer with the pane it chose, so each request works on a
    // copy and p stays available for comparison.
    viewer_pane* q = p;
    ASSERT_TRUE(gui_viewer_request(&q, "view " + file("b.log", "two\n") + "##x|main", VLK_PARSE_HELP));
    EXPECT_NE(q, p);
    EXPECT_EQ(q->viewer_name, "main");
    EXPECT_EQ(q->title.substr(0, 7), "(main) ");
    viewer_pane* r = p;
    ASSERT_TRUE(gui_viewer_request(&r, "view " + file("c.log", "three\n") + "##|main", VLK_PARSE_HELP));
    // The request started from p, but a pane named main already exists and is used again. The
    // empty marker before the bar does not matter.
    EXPECT_EQ(r, q);
    viewer_pane* s = q;
    ASSERT_TRUE(gui_viewer_request(&s, "view " + file("d.log", "four\n") + "##|_new", VLK_PARSE_HELP));
    EXPECT_NE(s, q);
    // A pane made with _new gets no name, so "#" and its number is the way to find it. The three
    // panes are p, the one named main and this one.
    EXPECT_TRUE(s->viewer_name.empty());
    EXPECT_EQ(gui_viewer_panes().size(), 3u);
    EXPECT_EQ(gui_find_viewer_pane("#" + std::to_string(s->viewer_number)), s);
}

TEST_F(ViewerModelTest, MarkersPositionThePageAndNameTheWindow)
{
    std::string body = "{qmrk}\n";
    for (int i = 0; i < 40; i++) body += "line " + std::to_string(i) + "\n";
    body += "{marker remarks}Remarks\n{viewerjumpto \"Remarks\" \"help x##remarks\"}\n";
    const std::string f = file("marked.qmrk", body);
    viewer_pane* p = opened("x\n");
    viewer_pane* q = p;
    ASSERT_TRUE(gui_viewer_request(&q, "view " + f + "##remarks|main", VLK_PARSE_HELP));
    EXPECT_EQ(q->viewer_name, "main");
    EXPECT_EQ(line(q, q->pane.top_line), "Remarks");
    // The stored request keeps the marker but not the window name, so loading it again finds the
    // same place without choosing a window again.
    EXPECT_EQ(q->request_text, "view " + f + "##remarks");
    ASSERT_EQ(q->pane.links[1].size(), 1u);
    EXPECT_EQ(q->pane.links[1][0].target, "help x##remarks");
    // Back to the page before and forward again: the lists come back with it.
    viewer_pane* r = q;
    ASSERT_TRUE(gui_viewer_request(&r, file("plain.log", "plain\n"), VLK_PARSE_FILE));
    EXPECT_TRUE(r->pane.links[1].empty());
    gui_viewer_back(r);
    ASSERT_EQ(r->pane.links[1].size(), 1u);
    // The marker's position comes back with the page, as the links do; the plain page in between
    // had replaced both.
    EXPECT_EQ(line(r, r->pane.top_line), "Remarks");
}

TEST_F(ViewerModelTest, CommandLinksAndTheBusyGuard)
{
    viewer_pane* p = opened("x\n");
    // The queue has to be allocated before command links can put lines in it.
    ASSERT_EQ(gui_queue_alloc(), 0);
    // False does not mean failure here: a command link queues its line but loads no page, and the
    // result reports a loaded page.
    EXPECT_FALSE(gui_viewer_request(&p, "orvex display 1", VLK_PARSE_HELP));
    char buf[256];
    ASSERT_EQ(gui_queue_pop_line(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "display 1");
    EXPECT_FALSE(gui_viewer_request(&p, "vimacmd x = 2", VLK_PARSE_HELP));
    ASSERT_EQ(gui_queue_pop_line(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "vima x = 2");
    // A net link while a command runs is refused; a help link is not.
    g_busy.busy = 1;
    EXPECT_FALSE(gui_viewer_request(&p, "net from here", VLK_PARSE_HELP));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Orvex is busy and cannot accept your request\n"
                             "or there is a --more-- in the Results window.\nPlease try again later.");
    messages().clear();
    // This request fails too, but with the message of an empty search, which shows that it got
    // past the busy guard.
    EXPECT_FALSE(gui_viewer_request(&p, "help zzqqnotopic", VLK_PARSE_HELP));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "No entries found for search on \"zzqqnotopic\".");
    // Inside an interactive Vima block command links go to Vima.
    g_vcmd.mode = VIMA_MODE_BLOCK;
    // g_busy.busy is still 1 at this point, yet the line is queued: an open Vima block lifts the
    // refusal for command links.
    EXPECT_FALSE(gui_viewer_request(&p, "orvex list", VLK_PARSE_HELP));
    ASSERT_EQ(gui_queue_pop_line(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "vima orvex list");
    EXPECT_FALSE(gui_viewer_request(&p, "vimacmd y", VLK_PARSE_HELP));
    ASSERT_EQ(gui_queue_pop_line(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "y");
    // The mode is global, and left set it would go on sending command links to Vima.
    g_vcmd.mode = 0;
    g_busy.busy = 0;
    // An unknown manual.
    messages().clear();
    EXPECT_FALSE(gui_viewer_request(&p, "mansection zz regress", VLK_PARSE_HELP));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Invalid manual name.");
}

TEST_F(ViewerModelTest, CommandLinksOnNetworkPagesAsk)
{
    viewer_pane* p = opened("x\n");
    // The page is a local file; setting the flag on its history entry makes it count as a network
    // page without any network.
    p->history->entries[p->history->current].from_url = true;
    // Leftover lines would make the check for an empty queue after the No answer fail.
    gui_queue_clear();
    answer() = GUI_ID_NO;
    EXPECT_FALSE(gui_viewer_request(&p, "orvex erase *", VLK_PARSE_HELP));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("About to execute the following command:\nerase *"), std::string::npos);
    char buf[256];
    EXPECT_NE(gui_queue_pop_line(buf, sizeof buf), 1);
    answer() = GUI_ID_YES;
    EXPECT_FALSE(gui_viewer_request(&p, "orvex display 2", VLK_PARSE_HELP));
    ASSERT_EQ(gui_queue_pop_line(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "display 2");
}

// Each step starts from the selection the one before it left, so the order of the rows matters.
// "Regress twice regress" has its matches at columns 0 and 14, since "Regress " and "twice " take
// 8 + 6 characters. The last step starts on the only match with a capital and comes round to it
// again.
TEST_F(ViewerModelTest, FindNextPreviousWrapAndCase)
{
    viewer_pane* p = opened("alpha regress\nnothing\nRegress twice regress\n+---+ box\n");
    text_pane* t = &p->pane;
    struct step {
        int direction;
        bool match_case;
        const char* text;
        int line;
        int col;
    } steps[] = {
        {VIEWER_FIND_INCREMENTAL, false, "regress", 0, 6},
        {VIEWER_FIND_NEXT, false, "regress", 2, 0},
        {VIEWER_FIND_NEXT, false, "regress", 2, 14},
        {VIEWER_FIND_NEXT, false, "regress", 0, 6},  // wraps
        {VIEWER_FIND_PREVIOUS, false, "regress", 2, 14},
        {VIEWER_FIND_PREVIOUS, false, "regress", 2, 0},
        {VIEWER_FIND_NEXT, true, "Regress", 2, 0},
        {VIEWER_FIND_NEXT, true, "Regress", 2, 0},  // the only one with case
    };
    for (const step& s : steps) {
        ASSERT_TRUE(gui_pane_find(&p->pane, s.text, s.direction, s.match_case)) << s.text;
        EXPECT_EQ(t->sel_anchor_line, s.line);
        EXPECT_EQ(t->sel_anchor_col, s.col);
        // The end column is the last selected one, not the one after it: "regress" at column 6
        // ends at 12.
        EXPECT_EQ(t->sel_end_col, s.col + (int)strlen(s.text) - 1);
    }
    // A growing incremental text keeps its match while it fits.
    t->has_selection = false;
    t->sel_anchor_line = 0;
    t->sel_anchor_col = 0;
    ASSERT_TRUE(gui_pane_find(&p->pane, "re", VIEWER_FIND_INCREMENTAL, false));
    EXPECT_EQ(t->sel_anchor_col, 6);
    ASSERT_TRUE(gui_pane_find(&p->pane, "reg", VIEWER_FIND_INCREMENTAL, false));
    EXPECT_EQ(t->sel_anchor_line, 0);
    EXPECT_EQ(t->sel_anchor_col, 6);
    // Previous from no match finds the last occurrence, even on the first line.
    t->has_selection = false;
    ASSERT_TRUE(gui_pane_find(&p->pane, "alpha", VIEWER_FIND_PREVIOUS, false));
    EXPECT_EQ(t->sel_anchor_line, 0);
    ASSERT_TRUE(gui_pane_find(&p->pane, "+---+", VIEWER_FIND_NEXT, false));
    EXPECT_EQ(t->sel_anchor_line, 3);
    EXPECT_FALSE(gui_pane_find(&p->pane, "absent", VIEWER_FIND_NEXT, false));
    // A search that fails also drops the selection of the match before it.
    EXPECT_FALSE(t->has_selection);
}

TEST_F(ViewerModelTest, FindScrollsTheMatchIntoView)
{
    std::string body;
    for (int i = 0; i < 200; i++) body += i == 150 ? "the needle\n" : "hay\n";
    viewer_pane* p = opened(body);
    ASSERT_TRUE(gui_pane_find(&p->pane, "needle", VIEWER_FIND_NEXT, false));
    EXPECT_EQ(p->pane.top_line, 150 - p->pane.rows + 1);
}

TEST_F(ViewerModelTest, BoxesAreFoundByTheirAsciiForm)
{
    viewer_pane* p = gui_viewer_new_pane();
    // The box is written with drawing directives, not with plus and minus signs. Two corners
    // around a line of 3 have to match "+---+", and {c |} has to match a plain bar.
    const std::string f = file("box.qmrk", "{qmrk}\n{c TLC}{hline 3}{c TRC}\n{c |} in {c |}\n");
    ASSERT_TRUE(gui_viewer_request(&p, "view " + f, VLK_PARSE_HELP));
    p->pane.rows = 10;
    ASSERT_TRUE(gui_pane_find(&p->pane, "+---+", VIEWER_FIND_NEXT, false));
    ASSERT_TRUE(gui_pane_find(&p->pane, "| in |", VIEWER_FIND_NEXT, false));
}

}  // namespace

namespace {

// Back and Forward over the pages of two download sites make each page's
// site the current one again, as the site the page was loaded from.
TEST_F(ViewerModelTest, BackAndForwardMakeThePagesSiteCurrent)
{
    net_reset();
    for (const char* s : {"one", "two"}) {
        ASSERT_EQ(system(("mkdir -p '" + dir_ + "/" + s + "'").c_str()), 0);
        // The table of contents file is what each directory offers as a site, so no network is
        // needed.
        file(std::string(s) + "/orvex.toc", std::string("d Site ") + s + "\n");
    }
    viewer_pane* p = gui_viewer_new_pane();
    // The kind is given directly in place of a parse mode, so the text starts at "from" without
    // the word net.
    ASSERT_TRUE(gui_viewer_request(&p, "from " + dir_ + "/one", VLK_NET));
    ASSERT_TRUE(gui_viewer_request(&p, "from " + dir_ + "/two", VLK_NET));
    EXPECT_EQ(g_net.site, dir_ + "/two");
    gui_viewer_back(p);
    EXPECT_EQ(g_net.site, dir_ + "/one");
    gui_viewer_forward(p);
    EXPECT_EQ(g_net.site, dir_ + "/two");
    // g_net is global, and its site would otherwise point into a directory that TearDown removes.
    net_reset();
}

}  // namespace
