// Text to PostScript: the lines, prolog, pages and trailer the PostScript device writes.
#include "tests/unit/kernel/output/paged_fixture.h"
#include "kernel/output/out_hooks.h"

namespace {

// Page headers read the clock; the tests fix it to a Thursday.
void thursday(print_time* t)
{
    *t = print_time{2026, 12, 17, 4, 1, 2, 3};
}

// Runs each test against its own temporary file and a zeroed page setup with a few sizes filled
// in. The print clock hook is global state, so SetUp swaps in the fixed date and TearDown puts the
// saved function back; otherwise later tests in the same program would see the fixed date too.
struct Ps : ::testing::Test {
    PagedTempFile file;
    tr_ps_page pg;
    print_time_fn saved = nullptr;
    void SetUp() override
    {
        saved = g_out_hooks.print_time_source;
        g_out_hooks.print_time_source = thursday;
        // Zeroing turns off header, command numbers and logo and leaves the style table without
        // colour, bold or underline. Tests switch on just what they need.
        memset(&pg, 0, sizeof pg);
        pg.handle = file.fd;
        // The fraction does not reach the output: the tests below expect 72 in the positions the
        // device writes.
        pg.left_x = 72.5;
        pg.header_offset = 5;
        pg.bottom_y = 72;
        pg.font_size = 9;
        pg.width = 86;
        pg.lines_per_page = 72;
    }
    void TearDown() override { g_out_hooks.print_time_source = saved; }
    // The text the device writes for the first line of the QMRK text.
    std::string line_of(const std::string& qmrk)
    {
        std::vector<line_record> recs = paged_render(qmrk);
        EXPECT_FALSE(recs.empty());
        // EXPECT_FALSE records the failure but carries on, so this return is what keeps recs[0]
        // from being read on an empty vector.
        if (recs.empty()) return "";
        // The end offset taken before the call marks where this line's output begins, so a test
        // can call line_of repeatedly on one file and get just the newest line each time.
        off_t start = lseek(file.fd, 0, SEEK_END);
        EXPECT_EQ(tr_ps_driver(&pg, &recs[0], PRINT_EV_LINE), 0);
        return file.contents().substr((size_t)start);
    }
};

// A mini PostScript scanner: strings (with escapes) balance their parentheses and
// procedure braces balance over the whole document.
void expect_balanced(const std::string& ps)
{
    int braces = 0;
    for (size_t i = 0; i < ps.size(); i++) {
        char c = ps[i];
        // Brackets in comments must not count. The scan stops on the line feed, which the outer
        // loop then steps over.
        if (c == '%') {  // comment to the end of the line
            while (i < ps.size() && ps[i] != '\n') i++;
        } else if (c == '(') {
            int depth = 1;
            for (i++; i < ps.size() && depth > 0; i++) {
                // Skips the escaped character, so in (a\(b) the inner parenthesis leaves the depth
                // at 1. For an octal escape such as \351 it skips the 3, and the remaining digits
                // are ordinary characters.
                if (ps[i] == '\\') i++;
                else if (ps[i] == '(') depth++;
                else if (ps[i] == ')') depth--;
                else ASSERT_NE(ps[i], '\n') << "line end inside a string at " << i;
            }
            ASSERT_EQ(depth, 0) << "unterminated string";
            // The string loop ends one past the closing parenthesis; stepping back lets the outer
            // loop's increment land on the next unread character.
            i--;
        } else if (c == ')') {
            FAIL() << "unbalanced ) at " << i;
        } else if (c == '{') {
            braces++;
        } else if (c == '}') {
            // Checked before the decrement, so a closing brace that comes first fails even when
            // the totals would match, as in }{.
            ASSERT_GT(braces, 0) << "unbalanced } at " << i;
            braces--;
        }
    }
    EXPECT_EQ(braces, 0);
}

TEST_F(Ps, Lines)
{
    // Underlining four characters: four bs steps go back over the text and four uldash strokes run
    // under it. PostScript applies the line width in force at stroke time, so any pending path is
    // stroked before the width becomes 9 x .05 = 0.45, and the underline is stroked before 0.5
    // returns. Because stroke also discards the current point, cp saves it first and moveto
    // restores it.
    const std::string ul4 =
        "bs bs bs bs clear cp stroke moveto cp newpath moveto clear cp 9 .05 mul setlinewidth "
        "moveto uldash uldash uldash uldash clear cp stroke moveto clear cp newpath moveto cp "
        "0.500000 setlinewidth stroke moveto ";
    struct Case {
        const char* qmrk;
        std::string want;
    };
    // Each text run names its colour and face again, even if only the face changed. Parentheses
    // and backslashes get a backslash, and byte 0xE9 becomes octal \351. Lines with drawing
    // characters end with a stroke, and an empty line still emits nextline to move down.
    const Case cases[] = {
        {"{res}a(b)c\n", "results reg (a\\(b\\)c) show  nextline\n"},
        {"{txt}caf\xe9 back\\slash\n", "standard reg (caf\\351 back\\\\slash) show  nextline\n"},
        {"{txt}{hline 3}{c +}\n",
         "standard dash dash dash plus clear cp stroke moveto  nextline\n"},
        {"{res}{c TLC}{c -}{c TRC}{c BLC}{c BRC}{c LT}{c RT}{c TT}{c BT}{c |}\n",
         "results tlc dash trc blc brc lt rt topt bott bar clear cp stroke moveto  nextline\n"},
        {"{txt}{ul:abcd}\n", "standard reg (abcd) show " + ul4 + " nextline\n"},
        {"{err}{it}e{bf}f\n", "error it (e) show error bf (f) show  nextline\n"},
        {"{txt}a {res}b {com}c {hi}d\n",
         "standard reg (a ) show results reg (b ) show input reg (c ) show hilite reg (d) show "
         " nextline\n"},
        {"\n", " nextline\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qmrk);
        EXPECT_EQ(line_of(c.qmrk), c.want);
    }
}

TEST_F(Ps, StyleTableBoldAndUnderline)
{
    // A bold style entry wins over italic on this device: y is asked for in italics yet comes out
    // as bf, not bfit.
    pg.styles[OUT_COL_RESULT].bold = 1;
    pg.styles[OUT_COL_LINK].underline = 1;
    EXPECT_EQ(line_of("{res}x{it}y\n"), "results bf (x) show results bf (y) show  nextline\n");
    std::string link = line_of("{help summarize:ab}\n");
    // The 27 characters end inside the word clear, which proves that exactly two bs steps follow
    // the two-character text.
    EXPECT_EQ(link.substr(0, 27), "link reg (ab) show bs bs cl");
    EXPECT_EQ(paged_count(link, "uldash "), 2);
}

TEST_F(Ps, PrologProcedures)
{
    // Colour bytes are written as fractions of 255: 128 gives 0.501961 and 51 gives 0.200000.
    pg.styles[OUT_COL_ERROR] = {255, 0, 128, 0, 0};
    pg.styles[OUT_COL_RESULT] = {0, 51, 255, 0, 0};
    tr_ps_driver(&pg, nullptr, PRINT_EV_BEGIN_DOC);
    std::string ps = file.contents();
    const std::string head =
        "%!PS-Adobe-2.0\n%% This is a Orvex generated postscript file\n%%Pages: "
        "(atend)\n0.500000 setlinewidth\n\n/cp {currentpoint} def\n\n";
    EXPECT_EQ(ps.substr(0, head.size()), head);
    const char* in_order[] = {
        "/Helvetica findfont\n\t\tdup length dict begin\n"
        "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall\n"
        "\t\t/Encoding ISOLatin1Encoding def\n\t\tcurrentdict\nend\n"
        "/Helvetica-Latin1 exch definefont pop\n\n",
        "/Courier-BoldOblique-Latin1 exch definefont pop\n\n",
        "/reg {/Courier-Latin1 findfont 9 scalefont setfont } def\n",
        "/bfit {/Courier-BoldOblique-Latin1 findfont 9 scalefont setfont} def\n\n",
        "/line {9 mul} def\n/nextline {cp exch pop 1 line sub 72 exch moveto clear} def\n",
        "/dash {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize 9 def\n\t/fwidth 0.600000 def\n"
        "\t/xa {fsize fwidth mul x0 add} def\n",
        "/uldash {",
        "\t/ya {y0 .08 fsize mul sub} def\n",
        "/bs {clear cp exch 9 0.600000 mul sub exch moveto clear} def\n",
        "/plus {", "/lt {", "/rt {", "/bott {", "/blc {", "/brc {", "/topt {", "/tlc {", "/trc {",
        "/bar {",
        "\tclear\n} def\n\n/error {1.000000 0.000000 0.501961 setrgbcolor} def\n",
        "/standard {0.000000 0.000000 0.000000 setrgbcolor} def\n",
        "/link {", "/results {0.000000 0.200000 1.000000 setrgbcolor} def\n", "/input {",
        "/hilite {"};
    // Each search starts after the previous match, so the pieces must appear in this order without
    // overlapping.
    size_t at = 0;
    for (const char* want : in_order) {
        size_t p = ps.find(want, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << want;
        at = p + strlen(want);
    }
    EXPECT_EQ(ps.find("Qlogo"), std::string::npos);
    // Every line ends with LF alone.
    EXPECT_EQ(ps.find('\r'), std::string::npos);
    expect_balanced(ps);
}

TEST_F(Ps, DocumentPagesHeadersAndNumbers)
{
    pg.font_size = 10;
    pg.lines_per_page = 20;
    pg.header = 1;
    pg.cmdnumber = 1;
    pg.logo = 1;
    // The parentheses check that the user name is escaped where it is written into a PostScript
    // string.
    strcpy(pg.user, "a(b)");
    strcpy(pg.project, "x");
    std::string text = ". list\n" + paged_lines(45);
    paged_run(tr_ps_driver, &pg, text, 20, 4, "T");
    std::string ps = file.contents();
    expect_balanced(ps);
    EXPECT_EQ(paged_count(ps, "%%Page: Page "), 3);
    EXPECT_NE(ps.find("%%Page: Page 3\n"), std::string::npos);
    EXPECT_EQ(paged_count(ps, "stroke showpage\n"), 3);
    const std::string tail = "stroke showpage\n%%Trailer\n%%Pages: 3\n%%EOF\n";
    EXPECT_EQ(ps.substr(ps.size() - tail.size()), tail);
    // Top of the text area 10 x 20 + 72, the header 5 points higher.
    EXPECT_NE(ps.find("newpath\n%%Page: Page 1\n0.500000 setlinewidth\n72 277 2 line sub "
                      "moveto\nreg (T  Thursday December 17 01:02:03 2026"),
              std::string::npos);
    EXPECT_NE(ps.find("\n72 272 1 line sub moveto\ncp 10 Qlogo nextline nextline\n"),
              std::string::npos);
    EXPECT_EQ(paged_count(ps, "Qlogo nextline"), 1);  // first page only
    // The counter ends at the number of pages, matching the trailer, rather than at the 46 lines
    // of text.
    EXPECT_EQ(pg.line_counter, 3);
    EXPECT_NE(ps.find("\t(User: a\\(b\\)) show\n"), std::string::npos);
    // The number sits 12 points left of the text, two cells of 10 x 0.6. The first cp stays on the
    // stack while the second is shifted and used; the final moveto takes the first one to return
    // to the start of the line.
    EXPECT_NE(ps.find("cp cp exch 12 sub exch moveto standard reg (1) show moveto\n"
                      "standard reg (. list) show  nextline\n"),
              std::string::npos);
}

TEST_F(Ps, WithoutPagingSixtyLinesAPage)
{
    // Zero turns paging off, and the device then breaks pages itself after 60 lines.
    pg.lines_per_page = 0;
    paged_run(tr_ps_driver, &pg, paged_lines(61), 0, 0);
    std::string ps = file.contents();
    EXPECT_EQ(paged_count(ps, "%%Page: Page "), 2);
    size_t second = ps.find("%%Page: Page 2");
    ASSERT_NE(second, std::string::npos);
    // Equal first and last positions mean the line was not repeated across the page break.
    EXPECT_EQ(ps.find("(line 60)"), ps.rfind("(line 60)"));
    EXPECT_LT(ps.find("(line 60)"), second);
    EXPECT_GT(ps.find("(line 61)"), second);
    EXPECT_EQ(paged_count(ps, "stroke showpage"), 2);
    EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
    expect_balanced(ps);
}

TEST_F(Ps, GraphLogoProlog)
{
    // This entry point gets just a file descriptor, no page settings, so there is no user name to
    // print.
    tr_ps_font_prolog(file.fd);
    std::string ps = file.contents();
    EXPECT_NE(ps.find("/Helvetica-Logo exch definefont pop\n"), std::string::npos);
    EXPECT_NE(ps.find("/Qlogo {"), std::string::npos);
    EXPECT_NE(ps.find("/Helvetica-Logo findfont"), std::string::npos);
    EXPECT_EQ(ps.find("User:"), std::string::npos);
    EXPECT_EQ(ps.find("nextline"), std::string::npos);  // not defined in graph PostScript
    expect_balanced(ps);
}

TEST_F(Ps, InterpreterRunsTheDocument)
{
    if (!paged_have_tool("gs")) GTEST_SKIP() << "no PostScript interpreter (gs) installed";
    pg.header = pg.cmdnumber = pg.logo = 1;
    // The trailing backslash is the hard case: written unescaped, it would escape the string's
    // closing parenthesis and the interpreter would read on past it.
    strcpy(pg.user, "a(b)\\");
    pg.styles[OUT_COL_LINK].underline = 1;
    pg.lines_per_page = 30;
    paged_run(tr_ps_driver, &pg,
              ". list\n{txt}{hline 5}{c TT}{hline 5}\n{res}caf\xe9 {ul:u} {help x:link}\n" +
                  paged_lines(70),
              30, 4, "Title (x)");
    int status = 0;
    // The nullpage device executes the whole document without producing an image. NOPAUSE and
    // BATCH keep gs from waiting for input between pages or at the end.
    std::string out = paged_run_tool("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " +
                                         file.path + " 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
}

}  // namespace
