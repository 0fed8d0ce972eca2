// QMRK file translation: the HTML and TeX forms of rendered lines, the plain-text
// translation, and the web links of webhtml.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_translate.h"
#include "kernel/system/files/files.h"

namespace {

// Each test works on real files in a temporary directory of its own. run() writes the source,
// translates it and returns the bytes of the target.
class QmrkTranslate : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the
        // X's.
        char tmpl[] = "/tmp/qmrk_translate_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override
    {
        // Both files go first because rmdir removes only an empty directory.
        std::remove((dir + "/src.qmrk").c_str());
        std::remove((dir + "/out").c_str());
        rmdir(dir.c_str());
    }
    // Translates src (QMRK) with the given mode and options; the target's bytes.
    std::string run(int mode, const std::string& src, int width = 79, int yebf = 0,
                    int whbf = 0, int links = 0, int book = 0, int* rc_out = nullptr)
    {
        std::string sname = dir + "/src.qmrk", tname = dir + "/out";
        // The stream is a temporary that is closed at the end of this statement, so the source is
        // complete on disk before it is opened for reading.
        std::ofstream(sname, std::ios::binary) << src;
        // Some tests call run() more than once; the target of an earlier call must not leave bytes
        // behind.
        std::remove(tname.c_str());
        int in = file_open(sname.c_str(), 0);
        int out = file_open(tname.c_str(), fo_write);
        EXPECT_GE(in, 0);
        EXPECT_GE(out, 0);
        int rc = mode == LOG_TR_TEXT
                     ? log_translate_text(width, in, out)
                     : log_translate_markup(width, mode, in, out, yebf, whbf, links, book,
                                            "/help.cgi", "/search.cgi");
        file_close(in);
        file_close(out);
        // A caller that passes rc_out judges the result itself; for the others anything but 0
        // fails the test.
        if (rc_out) *rc_out = rc;
        else EXPECT_EQ(rc, 0);
        std::ifstream f(tname, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST_F(QmrkTranslate, HtmlEscapesStylesAndEmptyLines)
{
    std::string html = run(LOG_TR_HTML,
                           "{txt}a < b & c > d\n\n{res}result {it:slanted} {bf:heavy}\n"
                           "{hi:lit}\n",
                           79, 1);
    // The blank between the slanted and the heavy word is still result text, so it gets bold tags
    // of its own. An empty source line becomes a paragraph tag.
    EXPECT_EQ(html,
              "<pre>\n"
              "a &lt; b &amp; c &gt; d\n"
              "<p>\n"
              "<b>result </b><i>slanted</i><b> </b><b>heavy</b>\n"
              "<b>lit</b>\n"
              "</pre>");
}

TEST_F(QmrkTranslate, HtmlWithoutYebfLeavesResultsPlain)
{
    EXPECT_EQ(run(LOG_TR_HTML, "{res}result\n"), "<pre>\nresult\n</pre>");
}

TEST_F(QmrkTranslate, LineDrawingInHtmlAndTex)
{
    const std::string src = "{hline 20}\n{c TLC}{c -}{c TT}{c +}{c |}{c BRC}\n";
    // HTML has only +, - and | for line drawing; the corners become + and the {c TT} piece a dash.
    EXPECT_EQ(run(LOG_TR_HTML, src), "<pre>\n" + std::string(20, '-') + "\n+--+|+\n</pre>");
    EXPECT_EQ(run(LOG_TR_TEXMAN, src),
              "\\HLI{20}\n{\\TLC}{\\DASH}{\\TOPT}{\\PLUS}{\\VBAR}{\\BRC}\n");
    // With book set, each TeX command stands between backquotes, and a rule remains one command
    // with its length.
    EXPECT_EQ(run(LOG_TR_TEXMAN, src, 79, 0, 0, 0, 1),
              "`\\HLI{20}`\n`{\\TLC}``{\\DASH}``{\\TOPT}``{\\PLUS}``{\\VBAR}``{\\BRC}`\n");
}

TEST_F(QmrkTranslate, TexEscapesUnlessBook)
{
    const std::string src = "{txt}# % & \\ ^ {c -(} {c )-} ~\n\n{it:x}\n";
    EXPECT_EQ(run(LOG_TR_TEXMAN, src),
              "\\# \\% \\& \\\\ {\\caret} {\\lbr} {\\rbr} {\\tytilde}\n{\\smallskip}\n"
              "{\\sltt{x}}\n");
    // Book output leaves special characters as typed, the backquotes being what sets commands
    // apart. Inside \sltt a second pair encloses the text itself.
    EXPECT_EQ(run(LOG_TR_TEXMAN, src, 79, 0, 0, 0, 1),
              "# % & \\ ^ { } ~\n`{\\smallskip}`\n`{\\sltt{`x`}}`\n");
}

TEST_F(QmrkTranslate, TexLinksAndCommandsBold)
{
    // The last two arguments switch on bold for commands and underlining for links.
    std::string tex = run(LOG_TR_TEXMAN, "{com}. cmd\n{help regress:reg}\n", 79, 0, 1, 1);
    EXPECT_EQ(tex, "{\\bftt{. cmd}}\n{\\underbar{reg}}\n");
}

TEST_F(QmrkTranslate, WebLinksGoToTheScripts)
{
    // Blanks in a target become +, the section after ## becomes the fragment of the address, and a
    // search passes its words as the query.
    std::string html = run(LOG_TR_WEBHTML,
                           "{help regress postestimation##remarks:see}\n"
                           "{search linear model:find}\n{help regress:h}\n",
                           79);
    EXPECT_EQ(html,
              "<pre>\n"
              "<a href=\"/help.cgi?regress+postestimation#remarks\">see</a>\n"
              "<a href=\"/search.cgi?query=linear+model\">find</a>\n"
              "<a href=\"/help.cgi?regress\">h</a>\n"
              "</pre>");
    // Plain html opens no anchors.
    EXPECT_EQ(run(LOG_TR_HTML, "{help regress:h}\n"), "<pre>\nh\n</pre>");
}

TEST_F(QmrkTranslate, MarkersBecomeAnchors)
{
    EXPECT_EQ(run(LOG_TR_HTML, "{marker here}text\n"), "<pre>\n<a name=\"here\"></a>text\n</pre>");
}

TEST_F(QmrkTranslate, TextTranslationWrapsAtTheWidthWithLf)
{
    std::string words;
    for (int i = 0; i < 12; i++) words += "abcd ";
    // Eight words of "abcd" take 39 columns and a ninth would need 44, so the twelve words fill
    // two lines. With the drawing that makes the three lines checked below.
    std::string txt = run(LOG_TR_TEXT, "{p}" + words + "{p_end}\n{c TLC}{hline 2}{c BRC}", 40);
    // The paragraph fills lines of at most 40 characters; the last source line has no
    // line end and is translated all the same.
    std::istringstream lines(txt);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_LE(line.size(), 40u);
        n++;
    }
    EXPECT_GE(n, 3);
    EXPECT_NE(txt.find("+--+\n"), std::string::npos);
}

TEST_F(QmrkTranslate, BreakStopsTheTranslation)
{
    int rc = 0;
    // The break is raised before the translation starts and lowered before the check, as the flag
    // is global and would stop later translations too.
    g_break.pending = 1;
    run(LOG_TR_HTML, "x\n", 79, 0, 0, 0, 0, &rc);
    g_break.pending = 0;
    EXPECT_EQ(rc, 1);
}

TEST_F(QmrkTranslate, AFullDiskIsReportedNotWritten)
{
    std::string sname = dir + "/src.qmrk";
    std::ofstream(sname, std::ios::binary) << std::string(3000, 'x') << "\n";
    for (int mode : {LOG_TR_TEXT, LOG_TR_HTML}) {
        int in = file_open(sname.c_str(), 0);
        // On Linux this device opens normally but fails each write for lack of space, so the error
        // can only show while the output is written.
        int out = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        int rc = mode == LOG_TR_TEXT ? log_translate_text(79, in, out)
                                     : log_translate_markup(79, mode, in, out, 0, 0, 0, 0,
                                                            "/help.cgi", "/search.cgi");
        file_close(in);
        ::close(out);
        EXPECT_EQ(rc, 693) << mode;
    }
}

// Highlighted text is always bold; results are bold with yebf, input with
// whbf, links underlined with links; other text stays plain.
TEST_F(QmrkTranslate, HtmlStylesFollowTheOptions)
{
    // One letter for each style shows which option bolds what. The blank after h is still
    // highlighted and so lies inside its tags.
    const std::string src = "{txt}t{res}r{inp}i{err}e{hi}h {help regress}\n";
    struct Case {
        int yebf, whbf, links;
        const char* html;
    } cases[] = {
        {0, 0, 0, "<pre>\ntrie<b>h </b>regress\n</pre>"},
        {1, 1, 1, "<pre>\nt<b>r</b><b>i</b>e<b>h </b><u>regress</u>\n</pre>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(LOG_TR_HTML, src, 79, c.yebf, c.whbf, c.links), c.html)
            << c.yebf << c.whbf << c.links;
}

}  // namespace
