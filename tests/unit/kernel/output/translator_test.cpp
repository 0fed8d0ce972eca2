// Translators: the table, the defaults of each kind, the extension map, the page
// geometry, number reading, the preference round trip, and the translate command
// under Break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kernel/base/breakctl.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/output.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/translator.h"
#include "platform/prefs.h"
#include "tests/unit/support/data_fixture.h"
#include "kernel/output/commands/out_hooks_cmd.h"

namespace {

// The tests look translators up by name and check the settings records, extension map and page
// arithmetic behind them, then run the whole translate command. T gives an entry of tr_table, and
// tr_settings_of or tr_graph_of turns it into a pointer to a shared, changeable record. A change
// therefore outlives the test that made it until tr_defaults_all() resets the records, which is
// why tests relying on default values call it first. The two fixtures add a temporary directory
// each, one for the preference store and one for the command's input and output.
const tr_entry* T(const char* name) { return tr_translator_table(name); }

TEST(Translator, TableIsExactAndCaseSensitive)
{
    int count = 0;
    for (const tr_entry& e : tr_table) {
        // Comparing addresses also proves the names unique: of two entries with the same name, the
        // lookup could return only one, and the other would fail here.
        EXPECT_EQ(T(e.name), &e);
        count++;
    }
    EXPECT_EQ(count, 33);
    EXPECT_EQ(T("results2txt"), nullptr);
    // Neither a shortened name nor another letter case matches, so a caller has to pass the name
    // exactly as the table spells it.
    EXPECT_EQ(T("qmrk2"), nullptr);
    EXPECT_EQ(T("QMRK2txt"), nullptr);
    EXPECT_EQ(T("Graph2png")->kind, TR_KIND_NONE);
    // Graph translators share one record per target; the metafile ones share one.
    EXPECT_EQ(tr_graph_of(T("gph2ps")), tr_graph_of(T("Graph2ps")));
    EXPECT_NE(tr_graph_of(T("gph2ps")), tr_graph_of(T("gph2eps")));
    // This graph translator has no text settings record, so the result can be null and must be
    // tested before use.
    EXPECT_EQ(tr_settings_of(T("gph2wmf")), nullptr);
    EXPECT_NE(tr_settings_of(T("qmrk2ps")), tr_settings_of(T("qmrk2pdf")));
}

TEST(Translator, DefaultsByKind)
{
    tr_defaults_all();
    const translator_settings* txt = tr_settings_of(T("qmrk2txt"));
    const translator_settings* log = tr_settings_of(T("qmrk2log"));
    EXPECT_EQ(txt->lmargin_chars, 6);
    EXPECT_EQ(txt->linesize, 79);
    EXPECT_EQ(txt->pagelines, 60);
    EXPECT_TRUE(txt->logo && txt->header && txt->cmdnumber);
    EXPECT_EQ(log->lmargin_chars, 0);
    // Joined with "or", a single flag left on is enough to fail the check.
    EXPECT_FALSE(log->logo || log->header || log->cmdnumber);

    const translator_settings* ps = tr_settings_of(T("qmrk2ps"));
    EXPECT_EQ(ps->fontsize, 9);
    EXPECT_EQ(ps->pagesize, TR_PAGE_LETTER);
    EXPECT_DOUBLE_EQ(ps->lmargin, 1.0);
    EXPECT_TRUE(ps->has_schemes);
    EXPECT_FALSE(tr_settings_of(T("txt2ps"))->has_schemes);
    EXPECT_FALSE(tr_settings_of(T("log2pdf"))->logo);
    EXPECT_EQ(tr_settings_of(T("qmrk2prn"))->fontsize, 11);
    EXPECT_FALSE(tr_settings_of(T("log2prn"))->header);

    // Scheme table: b is 255 in color and custom2, 0 in monochrome and custom1.
    const tr_scheme& mono = ps->schemes[TR_SCHEME_MONO];
    const tr_scheme& color = ps->schemes[TR_SCHEME_COLOR];
    EXPECT_EQ(mono.e[4].red, 0);
    EXPECT_EQ(color.e[4].red, 255);
    EXPECT_EQ(ps->schemes[TR_SCHEME_CUSTOM2].e[6].blue, 255);
    EXPECT_EQ(ps->schemes[TR_SCHEME_CUSTOM1].e[3].green, 0);
    EXPECT_EQ(color.e[0].red, 255);
    EXPECT_TRUE(color.e[6].underline);
    EXPECT_TRUE(color.e[1].bold && color.e[4].bold && color.e[7].bold);

    const tr_graph_settings* g = tr_graph_of(T("Graph2ps"));
    EXPECT_STREQ(g->faces[0], "Helvetica");
    EXPECT_STREQ(g->faces[2], "Times");
    EXPECT_EQ(g->mag, 100);
    EXPECT_DOUBLE_EQ(g->xsize, 6.0);
    EXPECT_EQ(tr_meta()->resx, 300);
}

TEST(Translator, ExtensionMapChainsInEntryOrder)
{
    tr_defaults_all();
    tr_map_entry* map = tr_map_table();
    // The mapped extension is written back into the same buffer, so the array has the full
    // extension size rather than the length of its first word.
    char w[TR_EXT_BYTES] = "qvhlp";
    tr_transmap_apply(w);
    EXPECT_STREQ(w, "qmrk");
    strcpy(w, "hlp");  // filled but not in use by default
    tr_transmap_apply(w);
    EXPECT_STREQ(w, "hlp");
    // These rows go straight into the live table and take effect at the next tr_transmap_apply.
    map[2] = {1, "a", "b"};
    map[3] = {1, "b", "c"};
    map[4] = {1, "c", "a"};
    strcpy(w, "a");
    tr_transmap_apply(w);
    EXPECT_STREQ(w, "a");  // a -> b -> c -> a, each entry once
    strcpy(w, "b");
    tr_transmap_apply(w);
    // The pass only moves forward: row 2 has already been compared with "b" when row 4 produces
    // "a", so it is not tried again. A second pass would turn the result back into "b".
    EXPECT_STREQ(w, "a");  // b -> c -> a
    tr_defaults_all();
    EXPECT_FALSE(map[2].in_use);
}

TEST(Translator, PageGeometry)
{
    tr_defaults_all();
    translator_settings s = *tr_settings_of(T("qmrk2ps"));
    int linesize, pagelines, lmargin, tmargin;
    tr_page_geometry(&s, &linesize, &pagelines, &lmargin, &tmargin);
    // Each margin of 1.0 inch takes 72 points, leaving 612 - 144 = 468 of the width. At font size
    // 9 a character is 5.4 points wide, and 468 / 5.4 = 86.67 is cut down, not rounded.
    EXPECT_EQ(linesize, 86);   // (612 - 144) / 5.4
    EXPECT_EQ(pagelines, 72);  // (792 - 144) / 9
    EXPECT_EQ(lmargin, 13);    // 72 / 5.4
    EXPECT_EQ(tmargin, 8);
    double w, h;
    // For a named size the two size arguments play no part, hence the zeros; only the custom size
    // below hands them back.
    tr_page_dims(TR_PAGE_A4, 0, 0, &w, &h);
    EXPECT_DOUBLE_EQ(w, 8.27);
    EXPECT_DOUBLE_EQ(h, 11.69);
    tr_page_dims(TR_PAGE_CUSTOM, 9, 12, &w, &h);
    EXPECT_DOUBLE_EQ(w, 9);
}

TEST(Translator, WordsAndNumbers)
{
    struct row { const char* word; int code; };
    // Letter case is ignored but the word must be complete: "lett" and "a" give -1 although they
    // begin valid words.
    for (row r : {row{"letter", 0}, row{"LEGAL", 1}, row{"exec", 2}, row{"a4", 3},
                  row{"A4", 3}, row{"custom", 4}, row{"lett", -1}, row{"a", -1}})
        EXPECT_EQ(tr_pagesize_code(r.word), r.code) << r.word;
    for (row r : {row{"mono", 0}, row{"COLOR", 1}, row{"custom2", 3}, row{"col", -1}})
        EXPECT_EQ(tr_text_scheme_code(r.word), r.code) << r.word;
    EXPECT_STREQ(tr_pagesize_word(TR_PAGE_A4), "A4");

    double v = 0;
    EXPECT_TRUE(tr_read_number("1.5", &v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_TRUE(tr_read_number("1q2", &v));  // any exponent letter reads as e
    EXPECT_DOUBLE_EQ(v, 100);
    EXPECT_TRUE(tr_read_number("-2.5D-1", &v));
    EXPECT_DOUBLE_EQ(v, -0.25);
    // X is not read like the other exponent letters: the digits before it are base 16 and the
    // exponent is a power of two. 1.8 in base 16 is 1 + 8/16 = 1.5, and 1.5 * 2 = 3. Read as a
    // decimal e it would be 18.
    EXPECT_TRUE(tr_read_number("+1.8000000000000X+001", &v));
    EXPECT_DOUBLE_EQ(v, 3.0);
    // The whole string has to be a number, so trailing characters fail, and so do "inf" and "nan",
    // which strtod would accept.
    for (const char* bad : {"", "abc", "1.5x", "inf", "nan", "1,5", "e5"})
        EXPECT_FALSE(tr_read_number(bad, &v)) << bad;
}

// Points the preference store at an empty temporary directory, so saving and loading do not touch
// the user's own preferences.
class TranslatorPrefs : public ::testing::Test {
protected:
    std::string dir;
    std::string saved;
    void SetUp() override
    {
        const char* old = getenv("XDG_CONFIG_HOME");
        // Copied because the pointer from getenv may no longer be valid once setenv changes the
        // variable.
        saved = old ? old : "";
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/translator_prefs_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        // Has to follow setenv, so that the store is looked up under the new directory.
        pref_reload();
        tr_defaults_all();
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf " + dir;
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
        // An empty string stands for a variable that was not set; the XDG convention treats unset
        // and empty alike.
        if (saved.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        pref_reload();
        tr_defaults_all();
    }
};

TEST_F(TranslatorPrefs, RoundTripThroughTheStore)
{
    translator_settings* txt = tr_settings_of(T("qmrk2txt"));
    txt->linesize = 120;
    txt->logo = 0;
    strcpy(txt->headertext, "my header");
    translator_settings* ps = tr_settings_of(T("qmrk2ps"));
    ps->lmargin = 0.75;
    ps->pagesize = TR_PAGE_A4;
    ps->scheme = TR_SCHEME_CUSTOM2;
    // The values are red, green, blue, bold and underline, in that order.
    ps->schemes[TR_SCHEME_CUSTOM1].e[4] = {10, 20, 30, 1, 1};
    translator_settings* prn = tr_settings_of(T("txt2prn"));
    prn->schemes[TR_SCHEME_CUSTOM2].e[7].red = 99;  // every print translator keeps its lists
    tr_map_table()[5] = {1, "abc", "qmrk"};
    ASSERT_TRUE(tr_prefs_save());

    std::string v;
    ASSERT_TRUE(pref_get("trqmrk2ps", "lmargin", &v));
    EXPECT_EQ(v, "0.750");
    ASSERT_TRUE(pref_get("trqmrk2ps", "cust1_red", &v));
    // One list holds one color channel for the eight entries of a scheme, so the 10 set in
    // e[4].red is the fifth number.
    EXPECT_EQ(v, "255,0,0,0,10,0,0,0");  // entry 0 is the white background
    ASSERT_TRUE(pref_get("trqmrk2txt", "linesize", &v));
    EXPECT_EQ(v, "120");
    ASSERT_TRUE(pref_get("trmap5", "from", &v));
    EXPECT_EQ(v, "abc");
    EXPECT_FALSE(pref_get("trtxt2ps", "scheme", &v));  // no schemes for txt2ps
    EXPECT_FALSE(pref_get("trGraph2ps", "scheme", &v));

    // Without this reset the checks after the load would pass on values still in memory. The
    // records are reset in place, so txt, ps and prn stay usable.
    tr_defaults_all();
    EXPECT_EQ(txt->linesize, 79);
    pref_reload();
    tr_prefs_load();
    EXPECT_EQ(txt->linesize, 120);
    EXPECT_EQ(txt->logo, 0);
    EXPECT_STREQ(txt->headertext, "my header");
    EXPECT_DOUBLE_EQ(ps->lmargin, 0.75);
    EXPECT_EQ(ps->pagesize, TR_PAGE_A4);
    EXPECT_EQ(ps->scheme, TR_SCHEME_CUSTOM2);
    const tr_style_entry& e = ps->schemes[TR_SCHEME_CUSTOM1].e[4];
    EXPECT_EQ(e.red, 10);
    EXPECT_EQ(e.green, 20);
    EXPECT_EQ(e.blue, 30);
    EXPECT_TRUE(e.bold && e.underline);
    EXPECT_EQ(prn->schemes[TR_SCHEME_CUSTOM2].e[7].red, 99);
    EXPECT_TRUE(tr_map_table()[5].in_use);
    EXPECT_STREQ(tr_map_table()[5].to, "qmrk");
}

TEST_F(TranslatorPrefs, UnreadableValuesLeaveSettingsAlone)
{
    ASSERT_TRUE(pref_set("trqmrk2txt", "linesize", "wide"));
    ASSERT_TRUE(pref_set("trqmrk2txt", "pagelines", ""));
    // A readable value among the bad ones: it must still be applied, so one bad key does not end
    // the loading of its section.
    ASSERT_TRUE(pref_set("trqmrk2txt", "header", "0"));
    ASSERT_TRUE(pref_set("trqmrk2txt", "user",
                         "a user text that is much longer than forty-seven characters"));
    // The flag is stored as a number, so "yes" is unreadable and the row keeps its default of not
    // in use.
    ASSERT_TRUE(pref_set("trmap3", "inuse", "yes"));
    ASSERT_TRUE(pref_set("trmap3", "from", "zzz"));
    tr_prefs_load();
    const translator_settings* txt = tr_settings_of(T("qmrk2txt"));
    EXPECT_EQ(txt->linesize, 79);
    EXPECT_EQ(txt->pagelines, 60);
    EXPECT_EQ(txt->header, 0);
    // Text that is too long is cut to 47 characters, not refused.
    EXPECT_EQ(strlen(txt->user), 47u);
    EXPECT_FALSE(tr_map_table()[3].in_use);
}

}  // namespace

// The command end to end: a Break while the input is read leaves no output file.
namespace {

// Runs the real command on a small input file. The parser, tokenizer and Break flag are globals,
// so they are set up and put back around each test.
class TranslateCommand : public DataTest {
protected:
    std::string dir;
    void SetUp() override
    {
        DataTest::SetUp();
        if (g_parse.vars) parse_ctx_free(&g_parse);
        ASSERT_EQ(parse_ctx_init(&g_parse), 0);
        char tmpl[] = "/tmp/translate_cmd_XXXXXX";
        dir = mkdtemp(tmpl);
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before a command reads it.
        std::ofstream(dir + "/in.qmrk") << "{txt}line one\nline two\n";
        tr_defaults_all();
    }
    void TearDown() override
    {
        // Cleared here too, so that a test which ends early leaves no Break pending for the next
        // one.
        g_break.pending = 0;
        std::string cmd = "rm -rf " + dir;
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
        parse_ctx_free(&g_parse);
        // Emptied after the free so that the vars check in SetUp does not free the same context
        // twice.
        g_parse = parse_ctx{};
        // g_tok outlives the fixture while line_ does not, so it is moved to a string literal.
        tok_begin(&g_tok, "");
        DataTest::TearDown();
    }
    int translate(const std::string& args)
    {
        line_ = args;
        // Options of an earlier run in the same test would otherwise still count as given.
        parse_ctx_reset_flags(&g_parse);
        tok_begin(&g_tok, line_.c_str());
        return out_cmd_translate(0);
    }
    // Holds the command text in the fixture, so that a pointer the tokenizer keeps into it stays
    // valid after translate returns.
    std::string line_;
};

TEST_F(TranslateCommand, BreakLeavesNoOutput)
{
    const std::string out = dir + "/out.txt";
    // Raised before the command starts, so the run meets it without depending on timing; the
    // command then returns 1.
    g_break.pending = 1;
    EXPECT_EQ(translate(dir + "/in.qmrk " + out), 1);
    g_break.pending = 0;
    EXPECT_FALSE(std::ifstream(out).good());
    // Without the Break the same command writes the file; the stored settings are
    // not changed by the options of one run.
    EXPECT_EQ(translate(dir + "/in.qmrk " + out + ", linesize(50) logo(off)"), 0);
    EXPECT_TRUE(std::ifstream(out).good());
    EXPECT_EQ(tr_settings_of(tr_translator_table("qmrk2txt"))->linesize, 79);
    EXPECT_EQ(tr_settings_of(tr_translator_table("qmrk2txt"))->logo, 1);
}

// Windows and graphs go to the front end's export layer; without one they are
// refused by the translator's name.
TEST_F(TranslateCommand, WindowsGoToTheExportLayer)
{
    const std::string out = dir + "/graph.ps";
    auto* const saved = g_out_cmd_hooks.tr_window_convert;
    g_out_cmd_hooks.tr_window_convert = nullptr;
    EXPECT_EQ(translate("@Graph " + out + ", name(g1)"), 199);
    EXPECT_FALSE(std::ifstream(out).good());

    // Static because the lambda below captures nothing, as it must to convert to a plain function
    // pointer.
    static std::string seen;
    g_out_cmd_hooks.tr_window_convert = [](const tr_entry* e, const tr_run* run) {
        seen = std::string(e->name) + "|" + run->window + "|" + run->name + "|" +
               std::to_string(run->input);
        return 0;
    };
    EXPECT_EQ(translate("@Graph " + out + ", name(g1)"), 0);
    g_out_cmd_hooks.tr_window_convert = saved;
    // The hook gets the window name without its "@", the translator chosen from the .ps extension,
    // the name() option, and -1 as input because a window has no input file.
    EXPECT_EQ(seen, "Graph2ps|Graph|g1|-1");
}

}  // namespace
