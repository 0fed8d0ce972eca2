// QMRK renderer and directives: golden transcripts of rendered lines, their style
// runs and links, for layouts, paragraphs, two-column tables, links, characters and
// the old help format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/output/out_hooks.h"

namespace {

// One finished line as a sink received it.
struct Line {
    std::string text;             // characters
    std::vector<int> run_col;     // run start columns
    std::vector<int> run_style;   // run styles
    // The end column is exclusive: "regress" shown after "see " has start 4 and end 11.
    struct Link { int start, end, kind; std::string target; };
    std::vector<Link> links;      // link entries
    int continuation = 0;         // the record's continuation flag
};

// A fixture has one Capture, and each context built by make() reports to it, so lines of a graph
// context are appended after those of the text context.
struct Capture {
    std::vector<Line> lines;               // event-1 lines
    std::vector<std::string> notices;      // events 13-15: "event:a|b"
    int prompts = 0;                       // event-5 calls
    std::string keys;                      // keys answered to the prompts, in order
};

// Copies everything out of the record, so that a test can look at a line after the sink has
// returned and further lines have been rendered.
Line decode(const line_record* rec)
{
    Line l;
    l.text.assign(out_rec_text(rec), (size_t)out_rec_length(rec));
    for (int i = 0; i < out_rec_run_count(rec); i++) {
        l.run_col.push_back(out_rec_run_col(rec, i));
        l.run_style.push_back(out_rec_run_style(rec, i));
    }
    // Byte 0 holds the number of links. Each entry is start, end, kind, a length byte and then the
    // target. The target is read up to its NUL while the step uses the length, so the length has
    // to count the NUL: "regress" takes 8 bytes and the next entry begins 12 bytes on.
    const uint8_t* e = out_rec_links(rec) + 1;
    for (int i = 0; i < out_rec_links(rec)[0]; i++) {
        l.links.push_back({e[0], e[1], e[2], std::string((const char*)e + 4)});
        e += 4 + e[3];
    }
    l.continuation = rec->continuation;
    return l;
}

// The sink given to the contexts. Its return value matters for the pager event, where it is the
// key pressed; other events get 0.
int32_t capture(void* data, const line_record* rec, int event)
{
    Capture* c = (Capture*)data;
    if (event == OUT_EV_LINE) c->lines.push_back(decode(rec));
    if (event == OUT_EV_MORE) {
        // Once the scripted keys are used up, each further prompt is answered with a space, so a
        // test that sets no keys still runs to its end.
        int k = c->prompts < (int)c->keys.size() ? c->keys[c->prompts] : ' ';
        c->prompts++;
        // The prompt is stored as a line of its own, so that a comparison of the lines also shows
        // where the pauses fell.
        Line l;
        l.text = "<more>";
        c->lines.push_back(l);
        return k;
    }
    // The range test relies on the viewer event codes being consecutive.
    if (event >= OUT_EV_VIEWER_DIALOG && event <= OUT_EV_VIEWER_ALSOSEE) {
        // For viewer events the pointer is no line record but two NUL-terminated strings, one
        // right after the other; the second starts one byte past the NUL of the first.
        const char* a = (const char*)rec;
        c->notices.push_back(std::to_string(event) + ":" + a + "|" + (a + strlen(a) + 1));
    }
    return 0;
}

struct Render : ::testing::Test {
    output_context* ctx = nullptr;
    Capture cap;
    void SetUp() override { ctx = make(0); }
    void TearDown() override
    {
        out_ctx_close(ctx);
        // The character set is global, not part of a context. CharacterDirectives switches it, and
        // without this reset the tests after it would get other bytes for accented letters.
        out_set_charset(0);
    }
    // TearDown closes only ctx; a test that makes a further context closes it itself.
    output_context* make(int graph)
    {
        output_context* c = out_ctx_create((uint8_t)graph);
        c->sink = capture;
        c->sink_data = &cap;
        return c;
    }
    // The size is passed along, so NUL bytes within the text reach the renderer.
    void w(const std::string& s) { out_ctx_write_qmrk(ctx, s.data(), (int)s.size()); }
    // The texts of the lines rendered from the writes.
    std::vector<std::string> texts(std::initializer_list<std::string> writes)
    {
        // Lines already captured are kept and returned too. Hence texts({}) just reads what
        // earlier w() calls produced, and loops over cases clear cap.lines before each case.
        for (const auto& s : writes) w(s);
        std::vector<std::string> out;
        for (const auto& l : cap.lines) out.push_back(l.text);
        return out;
    }
};

using V = std::vector<std::string>;

// ---- layout ----

TEST_F(Render, LongLinesWrapWithTheContinuationMark)
{
    // The width is 79. The continuation mark takes two columns of the second line, which holds the
    // remaining 100 - 79 = 21 characters.
    std::string x(100, 'x');
    EXPECT_EQ(texts({x + "\n"}), (V{std::string(79, 'x'), "> " + std::string(21, 'x')}));
}

TEST_F(Render, DirectivesAndLayoutTable)
{
    struct Case { const char* in; V out; };
    // Columns count from 1, so {col 20} leaves 19 blanks, and a column already passed adds
    // nothing. Numbers out of range, such as 300 or 256, leave the directive as text. A negative
    // {hline} stops short of the right edge: 79 - 70 = 9 columns, of which "ab" has used 2,
    // leaving 7 dashes. Directives inside {ralign} count no width, so "12" gets 4 blanks. With an
    // odd remainder, {center} puts the extra blank on the right and {rcenter} on the left.
    const Case cases[] = {
        {"{col 20}x\n", {std::string(19, ' ') + "x"}},
        {"abc{col 2}x\n", {"abcx"}},
        {"{col 300}x\n", {"{col 300}x"}},
        {"{col -3}x\n", {"x"}},
        {"{space 3}x{space 256}\n", {"   x{space 256}"}},
        {"a\tb{tab}c\n", {"a       b       c"}},
        {"{hline 5}|\n", {"-----|"}},
        {"ab{hline -70}\n", {"ab-------"}},
        {"{dup 3:ab}\n", {"ababab"}},
        {"[{ralign 6:{res}12}][{lalign 4:ab}]\n", {"[    12][ab  ]"}},
        {"[{center 7:ab}][{rcenter 7:ab}]\n", {"[  ab   ][   ab  ]"}},
        {"{right:end}\n", {std::string(76, ' ') + "end"}},
        {"{center:mid}\n", {std::string(38, ' ') + "mid"}},
        {"{unknown} {?unknown:text} [{?unknown x}]\n", {"{unknown} text []"}},
        {"{?abcdefghijklm:14} {?abcdefghijklmn:15}\n", {"14 {?abcdefghijklmn:15}"}},
        {"{* a comment}x{ }{}\n", {"x{ }{}"}},
        {"a {bf b\n", {"a {bf b"}},
        {"{res x}{reset y}{ul}\n", {"{res x}{reset y}{ul}"}},
        {"{dtype} {ifin}\n", {"[type] [if] [in]"}},
        {"{varname} {depvar:1}\n", {"varname depvar1"}},
        {"{p2line}\n", {std::string(79, '-')}},
        {"{p2line 2 3}\n", {"  " + std::string(74, '-')}},
        {"{p2line 2}\n", {"{p2line 2}"}},
    };
    for (const Case& c : cases) {
        cap.lines.clear();
        EXPECT_EQ(texts({c.in}), c.out) << c.in;
    }
}

// {ccl} and {findalias} ask the c() values and help through hooks: the kernel
// wires in the c() values; help is not built, so no alias is found and the
// directive shows as text. Without the c() values {ccl} shows nothing.
TEST_F(Render, CclAndFindaliasAskTheirServices)
{
    EXPECT_EQ(texts({"[{ccl dirsep}] {findalias x}\n"}), (V{"[/] {findalias x}"}));
    // The hooks are global, so both are saved here and put back at the end. The checks between are
    // EXPECTs, which do not leave the test, so a mismatch still reaches the restore.
    auto* const ccl = g_out_hooks.ccl_value;
    auto* const alias = g_out_hooks.qmrk_alias;
    g_out_hooks.ccl_value = nullptr;
    // The hook answers 0 for a found alias and fills in markup, not plain text: the result "x"
    // shows that {bf:x} is itself rendered. The lambda captures nothing, as it has to convert to a
    // plain function pointer.
    g_out_hooks.qmrk_alias = [](const char* name, char* out) {
        snprintf(out, 32, "{bf:%s}", name);
        return 0;
    };
    cap.lines.clear();
    EXPECT_EQ(texts({"[{ccl dirsep}] {findalias x}\n"}), (V{"[] x"}));
    g_out_hooks.ccl_value = ccl;
    g_out_hooks.qmrk_alias = alias;
}

// Names the table does not hold render literally whatever their length; probing the
// name table with a long name must never read past a shorter entry.
TEST_F(Render, UnknownDirectiveNamesOfEveryLengthShowLiterally)
{
    V want;
    for (char c = 'a'; c <= 'z'; c++) {
        // Lengths 2 to 14 for each of 26 letters give 13 * 26 = 338 names, each rendered on its
        // own line and expected back unchanged.
        for (int len = 2; len < 15; len++) {
            std::string name = "{" + std::string(1, c) + std::string((size_t)len - 1, 'j') + "}";
            w(name + "\n");
            want.push_back(name);
        }
    }
    V got;
    for (const auto& l : cap.lines) got.push_back(l.text);
    EXPECT_EQ(got, want);
}

// A name holding NUL bytes (a damaged file) is no directive, even where the
// bytes before the NUL spell one: it shows literally, and the name table is
// never read past the end of an entry.
TEST_F(Render, DirectiveNamesHoldingANulShowLiterally)
{
    // The bytes of a literal, its NULs included.
    auto bytes = [](const auto& lit) { return std::string(lit, sizeof lit - 1); };
    // In the third case the blank after \0 is needed: \05 would be read as a single octal escape.
    const std::string cases[] = {bytes("{com\0\0et 19}"), bytes("{bf\0:x}"), bytes("{hline\0 5}"),
                                 bytes("{?col\0 3}")};
    for (const std::string& c : cases) {
        cap.lines.clear();
        EXPECT_EQ(texts({c + "\n"}), (V{c})) << c.size();
    }
    // Symbol names are looked up in graph text only, so the {& case needs a graph context. Its
    // lines arrive in the same cap.
    output_context* g = make(1);
    cap.lines.clear();
    const std::string amp = bytes("x{&amp\0y}");
    // The length is that of the text plus 1 for the line feed.
    out_ctx_write_qmrk(g, (amp + "\n").data(), (int)amp.size() + 1);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0].text, amp);
    out_ctx_close(g);
}

TEST_F(Render, StylesApplyToTheirTextOnlyWithAColon)
{
    // With a colon a style covers just its text: b is bold and c is not. Without one it lasts
    // until changed: {bf} holds for d until {sf}, and {err} for f until {reset}.
    w("a{bf:b}c{bf}d{sf}{ul:e}{err}f{reset}g\n");
    ASSERT_EQ(cap.lines.size(), 1u);
    const Line& l = cap.lines[0];
    EXPECT_EQ(l.text, "abcdefg");
    EXPECT_EQ(l.run_col, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The low three bits are the colour: 2 for ordinary text, 4 for errors, 6 for links, 7 for
    // commands. Added to it are 8 for italics, 16 for bold, 32 for underline and 128 for line
    // drawing.
    EXPECT_EQ(l.run_style, (std::vector<int>{2, 2 | 16, 2, 2 | 16, 2 | 32, 4, 2}));
}

TEST_F(Render, LineDrawingHasItsOwnRunAndRuleSpansTheWidth)
{
    w("ab{hline}\n");
    w("{c TLC}{c -}{c TRC}\n");
    ASSERT_EQ(cap.lines.size(), 2u);
    // A rule without a number fills the rest of the line: 79 - 2 = 77 dashes.
    EXPECT_EQ(cap.lines[0].text, "ab" + std::string(77, '-'));
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{2, 2 | 128}));
    // Corners are kept as control codes, while a horizontal stroke is an ordinary '-'. Only the
    // 128 in the run style tells it from a typed dash.
    EXPECT_EQ(cap.lines[1].text, "\x08-\x07");
    EXPECT_EQ(cap.lines[1].run_style, (std::vector<int>{2 | 128}));
}

TEST_F(Render, DirectiveSplitAcrossWritesRendersAsOne)
{
    // The piece ends inside a directive, so nothing can be shown for it yet; the renderer has to
    // keep it until the next write closes the brace.
    w("{bf");
    w(":x}\n");
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0].text, "x");
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{2 | 16}));
}

TEST_F(Render, UnclosedBraceInALongPieceShowsLiterally)
{
    // The brace and 1999 letters make 2000 characters. The first line takes 79 and each further
    // one 77 after its mark, so 25 full lines can come out before any line feed is written.
    std::string piece = "{" + std::string(1999, 'a');
    w(piece);
    EXPECT_TRUE(cap.lines.size() > 20);  // rendered at once, not carried
    w("\n");
    std::string joined;
    // Takes the "> " off the continuation lines, so that the joined text equals the input only if
    // no character was lost or doubled at a wrap.
    for (const auto& l : cap.lines) joined += l.text.compare(0, 2, "> ") == 0 ? l.text.substr(2) : l.text;
    EXPECT_EQ(joined, piece);
    EXPECT_EQ(cap.lines[0].text.substr(0, 3), "{aa");
}

TEST_F(Render, UnclosedBraceAtALineEndShowsLiterally)
{
    // The kept "{bf" must not wait past the line feed: a directive cannot run over two lines, so
    // it comes out as text.
    w("x{bf");
    w("\n");
    EXPECT_EQ(texts({}), (V{"x{bf"}));
}

TEST_F(Render, LineContinuationSwallowsOneLineFeed)
{
    // Only the line feed right after {...} is dropped: "b" joins "a", while the line feed after
    // "b" ends the line as usual.
    EXPECT_EQ(texts({"a{...}\n", "b\n", "c\n"}), (V{"ab", "c"}));
}

TEST_F(Render, RuleLineDirectiveDrawsARuleOnItsOwnLine)
{
    // The directive first ends the line begun with "ab". The line feed that follows it adds no
    // empty line before "c".
    EXPECT_EQ(texts({"ab{.-}\n", "c\n"}), (V{"ab", std::string(79, '-'), "c"}));
}

// ---- paragraphs ----

TEST_F(Render, ParagraphIndentsAndRightMargin)
{
    std::string words;
    for (int i = 0; i < 40; i++) words += "word" + std::to_string(i) + " ";
    // The numbers are the indent of the first line, the indent of the others and the right margin.
    // Text may therefore reach column 79 - 2 = 77.
    w("{p 4 8 2}\n");
    w(words + "\n");
    w("\n");
    ASSERT_GE(cap.lines.size(), 4u);
    // The last line is left out because it is the blank one, which has no first word to measure.
    for (size_t i = 0; i + 1 < cap.lines.size(); i++) {
        const std::string& t = cap.lines[i].text;
        EXPECT_LE(t.size(), 77u) << t;
        EXPECT_EQ(t.find_first_not_of(' '), i == 0 ? 4u : 8u) << t;
        EXPECT_EQ(cap.lines[i].continuation, i == 0 ? 0 : 1);
    }
    EXPECT_EQ(cap.lines.back().text, "");  // the blank line left after the paragraph
    // Exactly full: 4 for the indent, 10 * 5 + 2 * 6 for the words and 11 for the blanks between
    // them make 77.
    EXPECT_EQ(cap.lines[0].text,
              "    word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11");
    EXPECT_EQ(cap.lines[1].text,
              "        word12 word13 word14 word15 word16 word17 word18 word19 word20 word21");
    EXPECT_EQ(ctx->width, 79);  // restored when the paragraph ended
}

TEST_F(Render, ParagraphIndentIsCutToTheWidth)
{
    // An indent of 70 is cut to 59, which leaves 20 of the 79 columns for text.
    EXPECT_EQ(texts({"{p 70 70}\n", "x\n", "\n"}), (V{std::string(59, ' ') + "x", ""}));
}

TEST_F(Render, SentenceSpacingInParagraphs)
{
    struct Case { std::vector<std::string> in; std::string out; };
    // Runs of blanks shrink to one, except that two typed after a full stop stay two. At the join
    // of two source lines a full stop also gets two blanks and other text one. A directive is no
    // word break, so {bf:y}z stays one word.
    const Case cases[] = {
        {{"One.  Two\n"}, "One.  Two"},
        {{"One. Two\n"}, "One. Two"},
        {{"One.\n", "Two\n"}, "One.  Two"},
        {{"a\n", "b\n"}, "a b"},
        {{"a    b\n"}, "a b"},
        {{"x {bf:y}z w\n"}, "x yz w"},
    };
    for (const Case& c : cases) {
        cap.lines.clear();
        w("{p}\n");
        for (const auto& s : c.in) w(s);
        w("{p_end}\n");
        ASSERT_EQ(cap.lines.size(), 1u) << c.out;
        EXPECT_EQ(cap.lines[0].text, c.out);
    }
}

TEST_F(Render, ParagraphEndsAtABlankLineOrPEnd)
{
    // The blank line that ends a paragraph is shown. After {p_end} the rest of its source line is
    // empty too, yet no blank line appears.
    EXPECT_EQ(texts({"{p}\n", "one\n", "\n", "after\n"}), (V{"one", "", "after"}));
    cap.lines.clear();
    EXPECT_EQ(texts({"{p}\n", "two{p_end}\n", "after\n"}), (V{"two", "after"}));
}

TEST_F(Render, BindingBlanksStayWithTheFollowingWord)
{
    // The line holds 72 + 2 = 74 columns after "b". A blank, the four of {space 4} and "cc" would
    // make 81, so the word wraps and takes its four blanks along, where typed blanks would be
    // dropped.
    std::string fill(72, 'a');
    EXPECT_EQ(texts({"{p}\n", fill + " b {space 4}cc\n", "{p_end}\n"}),
              (V{fill + " b", "    cc"}));
    cap.lines.clear();
    // Now 75 columns are used. "x" alone would still fit, but {bind} makes "x y z" one word: 75 +
    // 1 + 5 = 81 is too wide, so all of it moves down.
    fill += "aaa";
    EXPECT_EQ(texts({"{p}\n", fill + " {bind:x y z}\n", "{p_end}\n"}), (V{fill, "x y z"}));
}

TEST_F(Render, HlineWithoutNumberIsLiteralInParagraphs)
{
    // Outside a paragraph a bare {hline} fills the line; inside one it needs a number to be drawn.
    EXPECT_EQ(texts({"{p}\n", "a {hline} {hline 3}\n", "{p_end}\n"}),
              (V{"a {hline} ---"}));
}

TEST_F(Render, ParagraphOfAForeignWriterAsOneMultiLineWrite)
{
    // Multi-line writes are rendered line by line.
    w("{p 4 4 2}\nYou have 5000 variables defined; the maximum is set by "
      "{cmd:set maxvar}.\n{p_end}\n");
    EXPECT_EQ(texts({}), (V{"    You have 5000 variables defined; the maximum is set by set maxvar."}));
}

// ---- two-column tables ----

TEST_F(Render, SyntaxTableGolden)
{
    // With "tabbed" the first column starts at 7 instead of 5, the negative dent leading back to
    // 5. The second column is 20 + 7 = 27, and wrapped text goes two further, to 29.
    w("{synoptset 20 tabbed}{...}\n");
    EXPECT_EQ(ctx->p2_first, 7);
    EXPECT_EQ(ctx->p2_second, 27);
    EXPECT_EQ(ctx->p2_cont, 29);
    EXPECT_EQ(ctx->p2_right, 2);
    EXPECT_EQ(ctx->p2_dent, -2);
    // Replaces the tabbed settings for the rows below, which start at column 5. The {...} keeps a
    // line that only sets columns from showing as an empty one.
    w("{synoptset 20}{...}\n");
    w("{synopthdr}\n");
    w("{synoptline}\n");
    w("{synopt:{opt level(#)}}set confidence level; default is level(95){p_end}\n");
    // Long enough to wrap, so that the continuation column is used: the second line starts two
    // columns right of the description above it.
    w("{synopt:{opt nocon:stant}}suppress the constant term, which is otherwise included in "
      "every model that is fitted{p_end}\n");
    w("{synoptline}\n");
    V want = {
        "    options               Description",
        "    " + std::string(73, '-'),
        "    level(#)              set confidence level; default is level(95)",
        "    noconstant            suppress the constant term, which is otherwise",
        "                            included in every model that is fitted",
        "    " + std::string(73, '-'),
    };
    EXPECT_EQ(texts({}), want);
    // "level(" and ")" in the command colour, "#" in italics.
    const Line& l = cap.lines[2];
    EXPECT_EQ(l.run_col, (std::vector<int>{0, 4, 10, 11, 12}));
    EXPECT_EQ(l.run_style, (std::vector<int>{2, 7, 2 | 8, 7, 2}));
}

TEST_F(Render, TwoColumnEntriesAndTheirSettings)
{
    // The settings are first column 3, second 12, continuation 14 and right margin 2. {p2coldent}
    // starts two columns further in. An entry too long for the first column keeps its line, and
    // its text follows on the next one at the continuation column. The last {p2colset} shows as
    // text: its second column lies left of its first.
    EXPECT_EQ(texts({"{p2colset 3 12 14 2}{...}\n", "{p2col:first}second{p_end}\n",
                     "{p2coldent:dent}x{p_end}\n", "{p2col:a-very-long-first-column}y{p_end}\n",
                     "{p2colreset}{p2colset 5 4 1 1}\n"}),
              (V{"  first    second", "    dent   x", "  a-very-long-first-column",
                 "             y", "{p2colset 5 4 1 1}"}));
}

TEST_F(Render, SyntabStartsAnUnindentedHeading)
{
    EXPECT_EQ(texts({"{synoptset 20}{...}\n", "{syntab:Main}\n", "{synopt:{opt x}}y{p_end}\n"}),
              (V{"    Main", "    x                     y"}));
}

// ---- modes ----

TEST_F(Render, RawModeShowsMarkupUntilTheHeader)
{
    // In raw mode even the tab is passed through unchanged. The header is recognised although it
    // is split between two writes, and neither it nor {asis} leaves a line.
    EXPECT_EQ(texts({"{asis}\n", "{bf:x}\tz\n", "{qm", "rk}\n", "{bf:x}\n"}),
              (V{"{bf:x}\tz", "x"}));
    EXPECT_EQ(ctx->mode, OUT_MODE_QMRK);
}

TEST_F(Render, HeaderBytesThatDoNotCompleteTheHeaderRenderAsText)
{
    // "{q" could be the start of {qmrk}, so it is held back. The "x" rules that out, and the held
    // bytes have to come out before it.
    EXPECT_EQ(texts({"{q", "x\n"}), (V{"{qx"}));
}

TEST_F(Render, OldHelpFormat)
{
    w("{q6hlp}\n");
    // Here @name@ is a help link and ^text^ is bold, while a doubled ^^ stands for one caret.
    w("see @regress@ and ^bold^ 2^^3\n");
    // Before the "!" stands the target, after it the text to show. A prefix that is not known
    // leaves the whole piece as typed, the @ signs included.
    w("@search:probit!find it@, @http://x.org!site@ @bogus:x!y@\n");
    // A line of ".-" draws a rule over the full width; a lone "." gives an empty line.
    w(".-\n");
    w(".\n");
    w("a\tb\n");
    ASSERT_EQ(cap.lines.size(), 5u);
    EXPECT_EQ(cap.lines[0].text, "see regress and bold 2^3");
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].kind, OUT_LINK_HELP);
    EXPECT_EQ(cap.lines[0].links[0].target, "regress");
    EXPECT_EQ(cap.lines[0].links[0].start, 4);
    EXPECT_EQ(cap.lines[0].links[0].end, 11);
    EXPECT_EQ(cap.lines[1].text, "find it, site @bogus:x!y@");
    ASSERT_EQ(cap.lines[1].links.size(), 2u);
    EXPECT_EQ(cap.lines[1].links[0].kind, OUT_LINK_SEARCH);
    EXPECT_EQ(cap.lines[1].links[0].target, "probit");
    EXPECT_EQ(cap.lines[1].links[1].kind, OUT_LINK_BROWSE);
    EXPECT_EQ(cap.lines[1].links[1].target, "http://x.org");
    EXPECT_EQ(cap.lines[2].text, std::string(79, '-'));
    EXPECT_EQ(cap.lines[3].text, "");
    EXPECT_EQ(cap.lines[4].text, "a       b");
}

// ---- links ----

TEST_F(Render, LinkDirectivesTable)
{
    struct Case { const char* in; const char* text; int kind; const char* target; };
    // A kind of -1 marks input that must come out as typed, with no link. That happens when a
    // needed topic or label is absent or blank, or when a directive that takes no topic is given
    // one.
    const Case cases[] = {
        {"{help regress}", "regress", OUT_LINK_HELP, "regress"},
        {"{help regress:the manual}", "the manual", OUT_LINK_HELP, "regress"},
        {"{search r(198):r(198);}", "r(198);", OUT_LINK_SEARCH, "r(198)"},
        {"{ado_d:Dialog}", "Dialog", OUT_LINK_ADO_D, ""},
        {"{browse \"http://x.org\":site}", "site", OUT_LINK_BROWSE, "http://x.org"},
        {"{update}x", "{update}x", -1, ""},
        {"{update:u}", "u", OUT_LINK_UPDATE, ""},
        {"{orvex describe}", "describe", OUT_LINK_ORVEX, "describe"},
        {"{help}", "{help}", -1, ""},
        {"{help :x}", "{help :x}", -1, ""},
        {"{ado_d x:Dialog}", "{ado_d x:Dialog}", -1, ""},
        {"{help x:   }", "{help x:   }", -1, ""},
    };
    for (const Case& c : cases) {
        cap.lines.clear();
        w(std::string(c.in) + "\n");
        ASSERT_EQ(cap.lines.size(), 1u) << c.in;
        const Line& l = cap.lines[0];
        EXPECT_EQ(l.text, c.text) << c.in;
        if (c.kind < 0) {
            EXPECT_TRUE(l.links.empty()) << c.in;
            continue;
        }
        ASSERT_EQ(l.links.size(), 1u) << c.in;
        EXPECT_EQ(l.links[0].kind, c.kind) << c.in;
        EXPECT_EQ(l.links[0].target, c.target) << c.in;
        EXPECT_EQ(l.links[0].start, 0);
        EXPECT_EQ(l.links[0].end, (int)strlen(c.text));
        // The mask drops bold and the other style bits, leaving the colour.
        EXPECT_EQ(l.run_style[0] & 7, OUT_COL_LINK) << c.in;
    }
}

TEST_F(Render, LinksDoNotNest)
{
    w("{help a:x{help b:y}}\n");
    ASSERT_EQ(cap.lines.size(), 1u);
    // The inner directive stays text and counts into the outer link: 1 + 10 characters give an end
    // of 11.
    EXPECT_EQ(cap.lines[0].text, "x{help b:y}");
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].end, 11);
}

TEST_F(Render, HelpbIsBoldAndStyleReturnsAfterTheLink)
{
    w("{err}{helpb x:y}z\n");
    // The link is link colour 6 with bold. After it the error colour 4 returns, not the default 2.
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{6 | 16, 4}));
}

TEST_F(Render, AWrappedLinkHasAnEntryOnEachLine)
{
    // The letters leave room for "0123" in columns 75 to 79. The other six digits follow the
    // continuation mark, in columns 2 to 8, and the second entry repeats target and kind so that
    // each line can be used alone.
    w(std::string(75, 'a') + "{help target:0123456789}\n");
    ASSERT_EQ(cap.lines.size(), 2u);
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    ASSERT_EQ(cap.lines[1].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].start, 75);
    EXPECT_EQ(cap.lines[0].links[0].end, 79);
    EXPECT_EQ(cap.lines[1].links[0].start, 2);
    EXPECT_EQ(cap.lines[1].links[0].end, 8);
    EXPECT_EQ(cap.lines[1].links[0].target, "target");
    EXPECT_EQ(cap.lines[1].links[0].kind, OUT_LINK_HELP);
}

TEST_F(Render, LinkInAParagraphWrapsWithItsWordsAndEndsWithTheWord)
{
    std::string fill(72, 'a');
    w("{p}\n");
    // " (see" ends at column 77 and "regress)." no longer fits. Each line gets its own link entry,
    // and the brackets and the full stop lie outside both.
    w(fill + " ({help regress:see regress}).\n");
    w("{p_end}\n");
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_EQ(cap.lines[0].text, fill + " (see");
    EXPECT_EQ(cap.lines[1].text, "regress).");
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].start, 74);
    EXPECT_EQ(cap.lines[0].links[0].end, 77);
    ASSERT_EQ(cap.lines[1].links.size(), 1u);
    EXPECT_EQ(cap.lines[1].links[0].start, 0);
    EXPECT_EQ(cap.lines[1].links[0].end, 7);
}

TEST_F(Render, ViewerNotificationsGoToTheSink)
{
    // The first directive has a label and a target, prints nothing and becomes a notice. The
    // second has one argument only, so it shows as text and sends none.
    EXPECT_EQ(texts({"a{viewerjumpto \"Remarks\" remarks}b{viewerjumpto a}\n"}),
              (V{"ab{viewerjumpto a}"}));
    EXPECT_EQ(cap.notices, (V{"14:Remarks|remarks"}));
}

// ---- characters, symbols and syntax diagrams ----

TEST_F(Render, CharacterDirectives)
{
    struct Case { const char* in; std::string out; };
    // Codes may be decimal or hexadecimal. Those out of range and unknown names stay as typed. {c
    // -(} and {c )-} produce braces that would otherwise be taken for markup.
    const Case cases[] = {
        {"{c 0x41}{c 65}{char 0x6a}", "AAj"},
        {"{c 0x4}{c 256}{c xyz}{c}", "{c 0x4}{c 256}{c xyz}{c}"},
        {"{c -(}{c )-}{c 'g}{c S|}{c $|}", "{}`$$"},
        {"{c e'}{c L-}{c C=}", "\xE9\xA3\x80"},
    };
    for (const Case& c : cases) {
        cap.lines.clear();
        EXPECT_EQ(texts({std::string(c.in) + "\n"}), (V{c.out})) << c.in;
    }
    cap.lines.clear();
    out_set_charset(1);
    // The other character set has its own byte for e', and falls back to plain letters for C= and
    // y'. The literal is split because \x8E followed directly by E would be read as one longer
    // hexadecimal escape.
    EXPECT_EQ(texts({"{c e'}{c C=}{c y'}\n"}), (V{"\x8E" "Ey"}));
}

TEST_F(Render, SymbolsOnlyInGraphText)
{
    EXPECT_EQ(texts({"{&alpha}\n"}), (V{"{&alpha}"}));
    output_context* g = make(1);
    // The length is 1 + 8 + 8 + 1 = 18, line feed included.
    out_ctx_write_qmrk(g, "x{&alpha}{&Omega}\n", 18);
    // The first of the two lines came from ctx, as both contexts write to cap.
    ASSERT_EQ(cap.lines.size(), 2u);
    const Line& l = cap.lines[1];
    EXPECT_EQ(l.text, "xaW");
    // The face toggles where the symbol face starts; the face list names it once.
    ASSERT_EQ(l.run_col.size(), 2u);
    EXPECT_EQ(l.run_style[0] ^ l.run_style[1], OUT_STY_FACE);
    out_ctx_close(g);
}

TEST_F(Render, OptionExpansions)
{
    struct Case { const char* in; const char* out; };
    // {opt} needs balanced brackets, and {opth} needs a bracketed argument. A colon splits off the
    // abbreviation and is not shown. The manual directives take the entry and then the manual, but
    // show the manual first in square brackets; {manlink} takes them the other way round.
    const Case cases[] = {
        {"{opt level(#)}", "level(#)"},
        {"{opt level(}", "{opt level(}"},
        {"{opt l:evel(#)}", "level(#)"},
        {"{opt detail}", "detail"},
        {"{opt name()}", "name()"},
        {"{opth by(varlist)}", "by(varlist)"},
        {"{opth by}", "{opth by}"},
        {"{opt f(a,b [c])}", "f(a,b [c])"},
        {"{manhelp regress R}", "[R] regress"},
        {"{manhelpi estimation R:estimation commands}", "[R] estimation commands"},
        {"{manlink R regress postestimation}", "[R] regress postestimation"},
        {"{manhelp regress}", "{manhelp regress}"},
    };
    for (const Case& c : cases) {
        cap.lines.clear();
        EXPECT_EQ(texts({std::string(c.in) + "\n"}), (V{c.out})) << c.in;
    }
    cap.lines.clear();
    w("{opth by(varlist)}\n");
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].target, "varlist");
    // Only the argument is linked, so the link starts after the three characters "by(".
    EXPECT_EQ(cap.lines[0].links[0].start, 3);
    cap.lines.clear();
    w("{manlink R regress postestimation}\n");
    ASSERT_EQ(cap.lines[0].links.size(), 1u);
    EXPECT_EQ(cap.lines[0].links[0].kind, OUT_LINK_MANSECTION);
    // The target loses the blank between the words of the entry, while the shown text keeps it.
    EXPECT_EQ(cap.lines[0].links[0].target, "R regresspostestimation");
}

TEST_F(Render, CmdabAndTitle)
{
    w("{cmdab:reg:ress}\n");
    EXPECT_EQ(cap.lines[0].text, "regress");
    // Without underline mode the colour marks the abbreviation: "reg" has the command colour and
    // "ress" the ordinary one.
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{7, 2}));
    cap.lines.clear();
    // The rule under the title is a line of its own, as long as the title and at the same indent.
    EXPECT_EQ(texts({"  {title:Title}\n"}), (V{"  Title", "  -----"}));
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{2, 2 | 16}));
    EXPECT_EQ(cap.lines[1].run_style, (std::vector<int>{2, 2 | 128}));
}

TEST_F(Render, UnderlineModeUnderlinesTitlesAndAbbreviations)
{
    ctx->underline_mode = 1;
    w("{title:T}{ul on}u{ul off}{cmdab:a:b}\n");
    // In this mode the title is underlined in place, so there is no rule and no line break after
    // it. Both parts of {cmdab} have the command colour, and the underline marks the abbreviation.
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0].text, "Tuab");
    EXPECT_EQ(cap.lines[0].run_style, (std::vector<int>{2 | 16 | 32, 2 | 32, 7 | 32, 7}));
}

TEST_F(Render, DialogTab)
{
    ctx->width = 40;
    // The tab is as wide as " Model ", 7 columns, between its corners. The second line comes to 4
    // + 4 + 1 + 7 + 1 + 21 = 38 columns, two short of the width of 40.
    EXPECT_EQ(texts({"{dlgtab:Model}\n"}),
              (V{"        \x08-------\x07", "    ----\x05 Model \x06" + std::string(21, '-')}));
}

// ---- markers and measurement ----

TEST_F(Render, MarkersGoIntoTheRecord)
{
    struct Probe { std::string markers; };
    // Static, because the sink is a plain function pointer: the lambda can capture nothing but may
    // use a static variable.
    static Probe probe;
    ctx->sink = [](void*, const line_record* rec, int event) -> int32_t {
        if (event == OUT_EV_LINE) {
            const char* m = out_rec_markers(rec);
            probe.markers.clear();
            // The markers are NUL-terminated strings in a row, ended by an empty one. {newpage} is
            // among them as a form feed.
            for (const char* p = m; *p; p += strlen(p) + 1) probe.markers += std::string(p) + ";";
            EXPECT_EQ(out_markers_has_newpage(m), probe.markers.find('\f') != std::string::npos);
        }
        return 0;
    };
    w("{marker intro}{newpage}x\n");
    EXPECT_EQ(probe.markers, "intro;\f;");
    // A marker name of two words is not accepted. The empty result also shows that the markers of
    // the line before are not carried over.
    w("{marker a b}\n");
    EXPECT_EQ(probe.markers, "");
}

TEST(QmrkMeasure, DisplayLengthIgnoresDirectives)
{
    const char* t = "{bf:ab}{c TT}cd {it:ef}";
    // The end of the text comes first, then its start. The columns are 2 for "ab", 1 for the drawn
    // character, 3 for "cd " and 2 for "ef". The first word ends at the blank, after 5.
    EXPECT_EQ(out_qmrk_display_length(t + strlen(t), t, 0), 8);
    EXPECT_EQ(out_qmrk_first_word_length(t + strlen(t), t, 0), 5);
    const char* plain = "abc def";
    EXPECT_EQ(out_qmrk_display_length(plain + 7, plain, 0), 7);
    EXPECT_EQ(out_qmrk_first_word_length(plain + 7, plain, 0), 3);
}

// ---- pager ----

TEST_F(Render, PagerPausesEveryPageAndKeysChangeThePace)
{
    ctx->page_length = 3;
    // A space gives another page of three lines, "l" a single line. So the prompts come after 3,
    // after 6 and after 7, and the last space lets 8 through.
    cap.keys = " l ";
    for (int i = 1; i <= 8; i++) w(std::to_string(i) + "\n");
    EXPECT_EQ(texts({}), (V{"1", "2", "3", "<more>", "4", "5", "6", "<more>", "7", "<more>", "8"}));
}

TEST_F(Render, PagerQuitRaisesBreakAndNeverPausesWhenOff)
{
    ctx->page_length = 2;
    cap.keys = "q";
    // The break flag is global; it is cleared first so that the check below sees only what the "q"
    // raised.
    g_break.pending = 0;
    // The prompt comes as soon as the page is full, without waiting for a third line.
    w("1\n2\n");
    EXPECT_EQ(cap.prompts, 1);
    EXPECT_EQ(g_break.pending, 1);
    g_break.pending = 0;
    ctx->more_on = 0;
    // More lines than a page, with the pager switched off; below, a page length of 0 has the same
    // effect.
    w("3\n4\n5\n");
    EXPECT_EQ(cap.prompts, 1);
    ctx->more_on = 1;
    ctx->page_length = 0;
    w("6\n7\n8\n");
    EXPECT_EQ(cap.prompts, 1);
}

TEST(QmrkPrompt, PromptIsARenderedClearmoreLink)
{
    output_context* c = out_ctx_create(0);  // makes sure the prompt exists
    out_ctx_close(c);
    ASSERT_TRUE(out_more_prompt_ready);
    EXPECT_EQ(std::string(out_rec_text(&out_more_prompt_rec), 8), "--more--");
    EXPECT_EQ(out_rec_links(&out_more_prompt_rec)[0], 1);
    // Byte 0 is the count and the entry starts at byte 1, so byte 3 is the entry's third field,
    // the kind.
    EXPECT_EQ(out_rec_links(&out_more_prompt_rec)[3], OUT_LINK_CLEARMORE);
}

}  // namespace
