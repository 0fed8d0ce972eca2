// The Do-file Editor's word lists, settings records and execution decisions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/models/doeditor/do_keywords.h"
#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/doeditor/doedit_text.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "platform/prefs.h"
#include "tests/unit/support/pref_writes.h"

namespace {

// Checks the editor's word lists, its stored settings and the helpers that name, slice, write out
// and quote a do-file for running. The settings tests share a fixture that points the preference
// store at a new directory, so they begin with nothing stored and can write records of a wrong
// size or shape before loading. Loading fills a settings object from the store and saving writes
// it back; a reload or a second object shows what really reached the store. The untitled counter
// and the editor's shared settings outlive a test, so tests work relative to the first or put the
// second back.
TEST(DoKeywords, ListsAsGiven)
{
    struct row {
        int list;
        size_t words;
        size_t longest;
    } rows[] = {{0, 2792, 30}, {1, 2671, 31}};
    for (const row& r : rows) {
        auto w = do_keywords_words(r.list);
        EXPECT_EQ(w.size(), r.words);
        size_t longest = 0;
        for (auto v : w) longest = std::max(longest, v.size());
        EXPECT_EQ(longest, r.longest);
        // Ascending byte order; the command list holds one word out of place
        // ("podazazo" after "postclose"), kept where it was given.
        std::vector<std::string> out_of_order;
        // The test is strictly less, so a repeated word would be listed too. "podazazo" fails
        // against "postclose", but the word after it passes, which leaves one entry.
        for (size_t k = 1; k < w.size(); k++)
            if (!(w[k - 1] < w[k])) out_of_order.push_back(std::string(w[k]));
        if (r.list == 0) EXPECT_EQ(out_of_order, std::vector<std::string>{"podazazo"});
        else EXPECT_TRUE(out_of_order.empty());
        const char* text = do_keywords_text(r.list);
        // Words are parted by single spaces and the last one has a space after it as well, so the
        // text splits evenly into word and space.
        EXPECT_EQ(text[std::strlen(text) - 1], ' ');
        EXPECT_EQ(std::strstr(text, "  "), nullptr);
    }
    EXPECT_EQ(do_keywords_text(2), nullptr);
}

TEST(DoKeywords, ExactLookup)
{
    EXPECT_TRUE(do_keywords_has(0, "regress", 7));
    EXPECT_FALSE(do_keywords_has(0, "Regress", 7));
    // A search that trusted the byte order alone could pass this word by.
    EXPECT_TRUE(do_keywords_has(0, "podazazo", 8));  // found though out of order
    EXPECT_TRUE(do_keywords_has(1, "max", 3));
    EXPECT_FALSE(do_keywords_has(1, "regress", 7));
    EXPECT_FALSE(do_keywords_has(0, "regresz", 7));
    // A list number beyond the two lists answers false, the same as an unknown word.
    EXPECT_FALSE(do_keywords_has(3, "regress", 7));
    // 1200 letters is far more than the longest listed word, which has 30, and must simply not be
    // found.
    std::string longword(1200, 'a');
    EXPECT_FALSE(do_keywords_has(0, longword.c_str(), longword.size()));
}

class DoeditSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/doeditXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The variable must be set before the reload, or the store would still be the one of the
        // user running the tests.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        // A fixed work area makes the default and clamped window placements independent of the
        // screen the tests run on.
        gui_doedit_set_work_area(gui_rect{0, 0, 1280, 1024});
        s_.section = "DoEditor";
    }
    void TearDown() override
    {
        // Unset first and then reload, so that later tests do not keep values from the directory
        // removed below.
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        gui_doedit_set_work_area(gui_rect{0, 0, 0, 0});
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    const doedit_style* style_of(int n)
    {
        // Looks a record up by its style number, since the list order differs from it. The pointer
        // is borrowed from s_.styles, so it is fetched again after a load.
        for (auto& r : s_.styles)
            if (r->style == n) return r.get();
        return nullptr;
    }
    std::string dir_;
    doedit_settings s_;
};

TEST_F(DoeditSettings, DefaultsWithNothingStored)
{
    gui_doedit_load_settings(&s_);
    EXPECT_EQ(s_.tab_width, 4);
    EXPECT_EQ(s_.caret_style, 0);
    // Five switches of 0 or 1 add up to 5 when they are all on.
    EXPECT_EQ(s_.auto_indent + s_.syntax_colour + s_.line_numbers + s_.margin + s_.fold, 5);
    EXPECT_EQ(s_.auto_save, 0);
    ASSERT_TRUE(s_.default_font);
    EXPECT_EQ(s_.default_font->style, 32);
    EXPECT_EQ(s_.default_font->height, 10);
    EXPECT_EQ(s_.default_font->fore, 0u);
    EXPECT_EQ(s_.default_font->back, 0xFFFFFFu);
    EXPECT_EQ(s_.default_font->weight, 0);
    EXPECT_STREQ(s_.default_font->face, "Courier New");
    // The list in its order, with the table's colours.
    std::vector<int> order;
    for (auto& r : s_.styles) order.push_back(r->style);
    // The position in the list is not the style number: styles[5] is style 1, which the round-trip
    // test below relies on.
    EXPECT_EQ(order, (std::vector<int>{9, 10, 18, 8, 12, 1, 2, 3, 4, 5, 6, 7, 17, 16, 19, 20, 21, 22, 15}));
    struct row {
        int style;
        const char* name;
        uint32_t fore;
    } rows[] = {{9, "Keywords", 0x800000},  {10, "Strings", 0x80},          {18, "Compound Strings", 0x80},
                {7, "Comments", 0x8000},    {16, "Macros", 0x808000},      {15, "Built-in Functions", 0xFF0000}};
    for (const row& r : rows) {
        const doedit_style* st = style_of(r.style);
        ASSERT_NE(st, nullptr);
        EXPECT_STREQ(st->name, r.name);
        EXPECT_EQ(st->fore, r.fore);
        EXPECT_EQ(st->back, 0xFFFFFFu);
        EXPECT_EQ(st->weight, 400);
    }
    EXPECT_EQ(s_.placement.length, 44);
    EXPECT_EQ(s_.placement.show_cmd, 1);
}

TEST_F(DoeditSettings, StoredRecordsOfTheRightSizeOnly)
{
    doedit_style st = doedit_default_style(0);  // Keywords, style 9
    st.fore = 0x123456;
    // 107 bytes is one short of a full record, so this one is ignored and style 9 keeps 0x800000;
    // the 108 bytes of Style10 are taken.
    gui_profile_set_binary("DoEditor/Style", "Style9", (const uint8_t*)&st, 107);
    doedit_style str = doedit_default_style(1);  // Strings, style 10
    str.fore = 0x654321;
    str.weight = 700;
    gui_profile_set_binary("DoEditor/Style", "Style10", (const uint8_t*)&str, 108);
    gui_profile_set_int("DoEditor", "TabWidth", 8);
    gui_profile_set_int("DoEditor", "OldState", 2);
    gui_doedit_load_settings(&s_);
    EXPECT_EQ(style_of(9)->fore, 0x800000u);
    EXPECT_EQ(style_of(10)->fore, 0x654321u);
    EXPECT_EQ(style_of(10)->weight, 700);
    EXPECT_EQ(s_.tab_width, 8);
    EXPECT_EQ(s_.placement.show_cmd, 1);  // minimised opens normal
    // Deleting first brings the defaults back at once.
    gui_doedit_load_styles(&s_, 1);
    EXPECT_EQ(style_of(10)->fore, 0x80u);
    std::vector<uint8_t> bytes;
    // The default came back because the stored record is gone, not because it was skipped.
    EXPECT_FALSE(gui_profile_get_binary("DoEditor/Style", "Style10", &bytes));
}

// The face and name fields come from the preference file: a record whose
// fields hold no NUL byte is read with each field ended within its width.
TEST_F(DoeditSettings, TextFieldsOfStoredRecordsAreEndedWithinTheirWidth)
{
    doedit_style f = doedit_default_font();
    // Filling the whole field leaves no NUL in it, as a damaged or hand-edited preference file
    // might.
    memset(f.face, 'A', sizeof f.face);
    memset(f.name, 'B', sizeof f.name);
    gui_profile_set_binary("DoEditor", "DEFAULTFONT", (const uint8_t*)&f, 108);
    doedit_style k = doedit_default_style(0);
    memset(k.face, 'C', sizeof k.face);
    memset(k.name, 'D', sizeof k.name);
    k.fore = 0x123456;
    gui_profile_set_binary("DoEditor/Style", "Style9", (const uint8_t*)&k, 108);
    gui_doedit_load_settings(&s_);
    ASSERT_TRUE(s_.default_font);
    // The cast gives both list entries one type, as get() on the font yields a pointer to
    // non-const and style_of a pointer to const.
    for (const doedit_style* r : {(const doedit_style*)s_.default_font.get(), style_of(9)}) {
        EXPECT_NE(memchr(r->face, 0, sizeof r->face), nullptr);
        EXPECT_NE(memchr(r->name, 0, sizeof r->name), nullptr);
    }
    // Ending the text costs one letter: 31 of the 'A's are left in the face and 35 of the 'D's in
    // the name.
    EXPECT_EQ(std::string(s_.default_font->face), std::string(31, 'A'));
    EXPECT_EQ(std::string(style_of(9)->name), std::string(35, 'D'));
    EXPECT_EQ(style_of(9)->fore, 0x123456u);  // the rest of the record is taken
}

// A save writes the file once, however many values it holds.
TEST_F(DoeditSettings, ASaveIsOneWriteOfTheFile)
{
    gui_doedit_load_settings(&s_);
    s_.tab_width = 5;
    {
        // The counter lives for this block alone, so it covers the save and not the reload after
        // it.
        pref_write_counter counter;
        gui_doedit_save_settings(&s_);
        EXPECT_EQ(counter.writes(), 1);
    }
    pref_reload();
    EXPECT_EQ(gui_profile_get_int("DoEditor", "TabWidth", 0), 5);
    std::vector<uint8_t> bytes;
    // Style 15 is the last in the list, so finding it shows that the save went through to the end.
    EXPECT_TRUE(gui_profile_get_binary("DoEditor/Style", "Style15", &bytes));
}

TEST_F(DoeditSettings, SaveAndLoadBackByteForByte)
{
    gui_doedit_load_settings(&s_);
    s_.tab_width = 3;
    s_.auto_save = 1;
    s_.styles[5]->weight = 700;
    s_.styles[5]->italic = 1;
    // This rectangle lies inside the 1280 by 1024 work area, so loading keeps it instead of
    // falling back to the default.
    s_.placement.left = 100, s_.placement.top = 120, s_.placement.right = 700, s_.placement.bottom = 620;
    gui_doedit_save_settings(&s_);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gui_profile_get_binary("DoEditor/Style", "Style1", &bytes));
    EXPECT_EQ(bytes.size(), 108u);
    ASSERT_TRUE(gui_profile_get_binary("DoEditor", "OldSize", &bytes));
    EXPECT_EQ(bytes.size(), 44u);
    doedit_settings t;
    t.section = "DoEditor";
    // A second object starts without the changed values, so what it holds afterwards came through
    // the store.
    gui_doedit_load_settings(&t);
    EXPECT_EQ(t.tab_width, 3);
    EXPECT_EQ(t.auto_save, 1);
    // The comparison takes in the bytes after the NUL of each text field too, so a save or load
    // must not drop or rewrite them.
    EXPECT_EQ(std::memcmp(t.styles[5].get(), s_.styles[5].get(), 108), 0);
    EXPECT_EQ(t.placement.left, 100);
    EXPECT_EQ(t.placement.bottom, 620);
    // A placement that leaves the work area falls back to the default one.
    t.placement.left = 2000, t.placement.right = 2600;
    gui_doedit_clamp_placement(&t);
    gui_rect d = doedit_default_rect();
    EXPECT_EQ(t.placement.left, d.left);
    EXPECT_EQ(t.placement.right, d.right);
}

TEST_F(DoeditSettings, PreferenceSetsKeepTheirOwnSection)
{
    // This is the editor's own settings object and not the fixture's s_, so changes to it last
    // beyond the test.
    doedit_settings* g = gui_doedit_settings();
    g->tab_width = 6;
    gui_doedit_save_set("work");
    // Saving a set writes under the set's section but must leave the editor's section as it was,
    // or later ordinary saves would land in the set.
    EXPECT_EQ(g->section, "DoEditor");
    EXPECT_EQ(gui_profile_get_int("MultipleWinPrefs/work/DoEditor", "TabWidth", 0), 6);
    // Moved away from 6, so that the 6 found after loading can come from nowhere but the set.
    g->tab_width = 4;
    gui_doedit_load_set("work");
    EXPECT_EQ(g->tab_width, 6);
    EXPECT_EQ(g->section, "DoEditor");
    // Put back to the default for the tests that follow.
    g->tab_width = 4;
}

TEST(DoeditExec, TitlesAndNames)
{
    EXPECT_EQ(doedit_untitled_title(0), "Untitled.do");
    EXPECT_EQ(doedit_untitled_title(2), "Untitled2.do");
    // Each new document takes the next number, whatever the earlier tests took.
    const std::string first = doedit_next_untitled();
    // "Untitled" is 8 letters long, so the number starts at offset 8: "Untitled2.do" gives 2.
    const int n = first == "Untitled.do" ? 0 : std::atoi(first.c_str() + 8);
    EXPECT_EQ(first, doedit_untitled_title(n));
    EXPECT_EQ(doedit_next_untitled(), doedit_untitled_title(n + 1));
    EXPECT_EQ(doedit_title_mark("a.do", true), "a.do*");
    EXPECT_EQ(doedit_title_mark("a.do*", true), "a.do*");
    EXPECT_EQ(doedit_title_mark("a.do*", false), "a.do");
    // A title that is nothing but the mark stays, since removing it would leave an empty title.
    EXPECT_EQ(doedit_title_mark("*", false), "*");
    // The filter number picks the extension added to a bare name, and filter 8 adds none. An
    // extension already typed is kept, and the dot in "/a.b/test" belongs to the directory, so .do
    // is still added.
    struct row {
        const char* typed;
        int filter;
        const char* saved;
    } rows[] = {{"test", 6, "test.vima"},   {"test", 8, "test"},       {"test.txt", 1, "test.txt"},
                {"/a.b/test", 1, "/a.b/test.do"}, {"test", 7, "test.qvbcal"}};
    for (const row& r : rows) EXPECT_EQ(doedit_save_name(r.typed, r.filter), r.saved) << r.typed;
}

TEST(DoeditExec, LineDigits)
{
    // Up to 999999 lines the answer is the number of digits; 1000000, which has seven, gives 8.
    const std::pair<int64_t, int> rows[] = {{1, 1},      {9, 1},       {10, 2},      {99, 2},
                                            {100, 3},    {99999, 5},   {100000, 6},  {999999, 6},
                                            {1000000, 8}};
    for (auto [lines, digits] : rows) EXPECT_EQ(doedit_line_digits(lines), digits) << lines;
}

TEST(DoeditExec, LinesOfASelection)
{
    struct row {
        const char* what;
        int64_t sl, el, end, el_start, count;
        bool bottom, ok;
        int64_t first, last;
    } rows[] = {
        {"start of line 2 to start of line 5", 1, 4, 40, 40, 8, false, true, 1, 3},
        {"part of one line", 2, 2, 25, 20, 8, false, true, 2, 2},
        {"to bottom from line 3", 2, 2, 22, 20, 8, true, true, 2, 7},
        {"to bottom from an empty last line", 7, 7, 70, 70, 8, true, true, 7, 7},
        {"an empty selection at a line start", 3, 3, 30, 30, 8, false, false, 0, 0},
        {"line 0 empty at its start", 0, 0, 0, 0, 1, false, true, 0, 0},
    };
    for (const row& r : rows) {
        // -1 is no line number, so an output that was not set shows up in the comparison.
        int64_t f = -1, e = -1;
        EXPECT_EQ(doedit_exec_lines(r.sl, r.el, r.end, r.el_start, r.count, r.bottom, &f, &e), r.ok)
            << r.what;
        // When the answer is false there is no range, and the zeros in that row are not compared.
        if (r.ok) {
            EXPECT_EQ(f, r.first) << r.what;
            EXPECT_EQ(e, r.last) << r.what;
        }
    }
}

TEST(DoeditExec, TemporaryFilesAreFreshAndPrivate)
{
    char tmpl[] = "/tmp/doedittmpXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    setenv("ORVEXTMP", tmpl, 1);
    // Comes after the variable is set, since the first name is expected to begin with this
    // directory.
    file_temp_release();
    std::string a, b;
    // This text has no line end, so the file gets "\r\n" added; the next one ends in "\n" already
    // and is written as it is.
    ASSERT_EQ(doedit_write_temp("display 1", 9, &a), 0);
    ASSERT_EQ(doedit_write_temp("display 2\n", 10, &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(tmpl, 0), 0u);
    // Named with the editor's kind letter after the prefix.
    EXPECT_EQ(a.substr(strlen(tmpl), 4), "/QVD");
    // A frame's end erases the tempfiles made inside it, not the editor's.
    file_erase_tempfiles(0);
    struct stat kept;
    EXPECT_EQ(stat(a.c_str(), &kept), 0);
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::stringstream ca, cb;
    ca << fa.rdbuf();
    cb << fb.rdbuf();
    EXPECT_EQ(ca.str(), "display 1\r\n");
    EXPECT_EQ(cb.str(), "display 2\n");
    // The end of the run removes them.
    file_temp_release();
    EXPECT_NE(stat(a.c_str(), &st), 0);
    EXPECT_NE(stat(b.c_str(), &st), 0);
    unsetenv("ORVEXTMP");
    // rmdir takes just an empty directory, which this is once both files are gone.
    rmdir(tmpl);
}

// A byte that is not UTF-8 shows as its Windows-1252 character (0x80 is the
// euro sign, not a control); the bytes that set leaves undefined, and ASCII,
// have no text of their own.
TEST(DoeditText, StrayBytesShowAsTheirCodePageCharacter)
{
    const struct {
        unsigned char byte;
        const char* shown;
    } cases[] = {{0x41, ""}, {0x80, "\xe2\x82\xac"}, {0x81, ""}, {0x9d, ""}, {0xe9, "\xc3\xa9"}, {0xff, "\xc3\xbf"}};
    // The cast prints the byte as a number in a failure message instead of as a raw character.
    for (const auto& c : cases) EXPECT_EQ(doedit_stray_byte_text(c.byte), c.shown) << (int)c.byte;
}

TEST(DoeditExec, RunLinesQuoteThePath)
{
    EXPECT_EQ(doedit_run_line("/w/a b.do", false), "do \"/w/a b.do\"");
    EXPECT_EQ(doedit_run_line("/w/a.do", true), "run \"/w/a.do\"");
    // The inner quote would end a plain quoted path, so compound quotes are used, and $ gets a
    // backslash so that it is not expanded as a macro.
    EXPECT_EQ(doedit_run_line("/w/$x\"y.do", false), "do `\"/w/\\$x\"y.do\"'");
    // A line break would split the line: no line.
    EXPECT_EQ(doedit_run_line("/w/a\nshell touch X\nb.do", false), "");
}

}  // namespace
