// Characteristics and notes: the char command (define, list, rename), the
// store's limits and order, the macro value, and the staging of a using
// file's characteristics and notes by merge and append.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/commands.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class CharsTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The names are chosen for their clashes: `pric` fits both price and prices, `wei` only
        // weight, and `l` is also the short form of list. The variables' order is used by the
        // listing and by the dropping tests.
        for (const char* v : {"price", "prices", "weight", "l", "a", "b"})
            ASSERT_EQ(var_add(v, ST_DOUBLE), 0);
    }

    int run(const std::string& line)
    {
        // The tokenizer is started on this buffer, so the text is kept in a member that outlives
        // the call.
        line_ = line;
        tok_begin(&g_tok, line_.c_str());
        return ds_cmd_char(0);
    }

    std::string text(const char* owner, const char* name)
    {
        const char* t = char_text(name, owner);
        // The marker tells an absent characteristic from an empty text.
        return t ? t : "<none>";
    }

    std::string line_;
};

TEST_F(CharsTest, DefinitionsStoreReplaceAndDelete)
{
    // The log has to exist before the command runs in order to hear its change.
    ChangeLog log;
    EXPECT_EQ(run("_dta[note1] hello world  "), 0);
    EXPECT_EQ(text("_dta", "note1"), "hello world");
    EXPECT_EQ(log.heard(), chg_bits({CHG_NOTES_CHARS}));
    EXPECT_STREQ(log.last[CHG_NOTES_CHARS].name, "_dta");
    int len = 0;
    ASSERT_NE(char_find("_dta", "note1", &len), nullptr);
    EXPECT_EQ(len, 11);
    // The stored size counts the terminator: 11 characters and one more, with the trailing blanks
    // already dropped.
    EXPECT_EQ(nobj_head(char_find_kind(NK_CHAR, "_dta", "note1"))->value, 12);

    // The rows run in order on one store: _dta[x] is set, replaced and then deleted by an empty
    // text. Giving no text also deletes, and deleting what does not exist is no error. A bracket
    // directly after `l` makes it an owner and not the list command. The rows with an error store
    // nothing, and an ambiguous abbreviation fails like an unknown name.
    struct { const char* line; int rc; const char* owner; const char* name; const char* expect; } cases[] = {
        {"_dta[x] \"quoted  text\"", 0, "_dta", "x", "quoted  text"},
        {"_dta[x] `\"say \"hi\"\"'", 0, "_dta", "x", "say \"hi\""},
        {"define weight[unit] kg", 0, "weight", "unit", "kg"},
        {"def wei[unit] pounds", 0, "weight", "unit", "pounds"},
        {"l[x] the owner is l", 0, "l", "x", "the owner is l"},
        {"_dta[x] \"\"", 0, "_dta", "x", "<none>"},
        {"_dta[note1]", 0, "_dta", "note1", "<none>"},
        {"_dta[never] ", 0, "_dta", "never", "<none>"},
        {"_dta[y] \"unclosed", 198, "_dta", "y", "<none>"},
        {"_dta[y] \"", 198, "_dta", "y", "<none>"},
        {"_dta[y] `\"", 198, "_dta", "y", "<none>"},
        {"_dta[] text", 198, "_dta", "", "<none>"},
        {"nosuch[y] text", 111, "nosuch", "y", "<none>"},
        {"pric[y] text", 111, "price", "y", "<none>"},
        {"_dta[1bad] text", 198, "_dta", "1bad", "<none>"},
        {"frobnicate", 198, "_dta", "frobnicate", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.rc);
        EXPECT_EQ(text(c.owner, c.name), c.expect);
    }

    // Texts beyond CHAR_TEXT_MAX are cut without an error, and so are names beyond 32 characters,
    // as the 40-letter name below shows.
    std::string huge(70000, 'h');
    EXPECT_EQ(char_set("_dta", "big", huge.c_str()), 0);
    EXPECT_EQ(text("_dta", "big").size(), (size_t)CHAR_TEXT_MAX);
    std::string long_name(40, 'n');
    EXPECT_EQ(run("_dta[" + long_name + "] named"), 0);
    EXPECT_EQ(text("_dta", std::string(32, 'n').c_str()), "named");
}

TEST_F(CharsTest, ListingLinesAlignTextsAndCutLongOnes)
{
    run("_dta[a1] first");
    run("_dta[a2] second");
    run("price[unit] dollars");
    take();
    EXPECT_EQ(run("list"), 0);
    // Newest first within an owner; _dta, then the variables in order. Texts
    // start at column 30.
    auto line = [](const std::string& head, const std::string& text) {
        // "  _dta[a2]:" has 11 characters, so 19 blanks follow. The head must not exceed 30, or
        // the unsigned difference would wrap round.
        return head + std::string(30 - head.size(), ' ') + text;
    };
    EXPECT_EQ(take(), (Lines{line("  _dta[a2]:", "second"), line("  _dta[a1]:", "first"),
                             line("  price[unit]:", "dollars")}));
    EXPECT_EQ(run("dir price[]"), 0);
    EXPECT_EQ(take(), Lines{line("  price[unit]:", "dollars")});
    EXPECT_EQ(run("l _dta[nothing]"), 0);
    Lines got = take();
    ASSERT_EQ(got.size(), 1u);
    // An absent characteristic is still listed, with no text; the padding is trimmed so that only
    // the head is compared.
    EXPECT_EQ(got[0].substr(0, got[0].find_last_not_of(' ') + 1), "  _dta[nothing]:");
    EXPECT_EQ(run("list price"), 198);

    // Owner and name of 26 characters: the text goes to a new line after 30 blanks;
    // a text longer than the room shows its start and "..".
    std::string name(22, 'k');
    char_set("_dta", name.c_str(), std::string(60, 'z').c_str());
    take();
    // The text has room for 48 characters: of 60, 46 are shown and ".." fills the rest. The 47
    // characters of the next call fit and are shown whole.
    EXPECT_EQ(char_print_line("_dta", name.c_str(), std::string(60, 'z').c_str()), 0);
    EXPECT_EQ(take(), (Lines{"  _dta[" + name + "]:", std::string(30, ' ') + std::string(46, 'z') + ".."}));
    EXPECT_EQ(char_print_line("_dta", "n", std::string(47, 'y').c_str()), 0);
    EXPECT_EQ(take(), Lines{"  _dta[n]:" + std::string(20, ' ') + std::string(47, 'y')});
}

TEST_F(CharsTest, RenameRefusesCollisionsUnlessReplace)
{
    run("a[x] from a");
    run("a[y] only a");
    run("b[x] from b");
    take();
    // b[x] is in the way, and then a[y], which collides with nothing, must not move either: the
    // rename is done wholly or not at all.
    EXPECT_EQ(run("rename a b"), 110);
    EXPECT_EQ(take(), Lines{"characteristic b[x] already exists"});
    EXPECT_EQ(text("a", "x"), "from a");
    EXPECT_EQ(text("b", "x"), "from b");
    EXPECT_EQ(text("a", "y"), "only a");

    EXPECT_EQ(run("rename a b, replace"), 0);
    EXPECT_EQ(text("b", "x"), "from a");
    EXPECT_EQ(text("b", "y"), "only a");
    // After a replacing rename nothing may be left under the old owner.
    EXPECT_EQ(char_get_next(nullptr, nullptr, "a", nullptr, nullptr), nullptr);
    // The option has to be written out; unlike the subcommands rename and define it takes no such
    // short form.
    EXPECT_EQ(run("ren a b, repl"), 198);
    EXPECT_EQ(take(), Lines{"option repl not allowed"});
    EXPECT_EQ(run("ren a"), 102);
    EXPECT_EQ(run("ren a b price"), 103);
    EXPECT_EQ(run("ren b b"), 0);
}

TEST_F(CharsTest, StoreOrderDropsAndMacroValue)
{
    char_set("price", "one", "1");
    char_set("price", "two", "2");
    char_set("weight", "w", "kg");
    var_label_set(1, "Price label");
    char names[64];
    tok_state ts;
    tok_begin(&ts, "price[]");
    EXPECT_EQ(char_macro_value(&ts, names, sizeof names), 0);
    // Empty brackets give the names, newest first, separated by blanks.
    EXPECT_STREQ(names, "two one");
    tok_begin(&ts, "price[one]");
    EXPECT_EQ(char_macro_value(&ts, names, sizeof names), 0);
    EXPECT_STREQ(names, "1");
    tok_begin(&ts, "price[]");
    // Five bytes hold four characters and the terminator, and the list ends after a whole name
    // instead of being cut inside one.
    EXPECT_EQ(char_macro_value(&ts, names, 5), 0);
    EXPECT_STREQ(names, "two");

    // Redefinition moves a characteristic to the front.
    char_set("price", "one", "uno");
    char owner[40], name[40], txt[40];
    void* it = char_get_next(nullptr, owner, "price", name, txt);
    EXPECT_STREQ(name, "one");
    EXPECT_STREQ(txt, "uno");
    // The returned pointer is the position for the next call; null starts the walk and null ends
    // it.
    it = char_get_next(it, owner, "price", name, nullptr);
    EXPECT_STREQ(name, "two");
    EXPECT_EQ(char_get_next(it, owner, "price", name, nullptr), nullptr);
    char small[3];
    // The size includes the terminator, so three bytes take two characters of "uno".
    EXPECT_STREQ(char_get("one", small, sizeof small, "price"), "un");

    char_drop_owner("price");
    EXPECT_EQ(char_get_next(nullptr, nullptr, "price", nullptr, nullptr), nullptr);
    // Dropping an owner removes its variable label as well as its characteristics; other owners
    // keep theirs.
    EXPECT_EQ(nobj_find_quiet("price", NK_VAR_LABEL), nullptr);
    EXPECT_EQ(text("weight", "w"), "kg");

    // Dropping variables with forget drops their characteristics.
    ds_drop_vars_from(ds_, 2, 1);
    EXPECT_EQ(text("weight", "w"), "<none>");
    char_set("_dta", "keep", "k");
    // Dropping from 0 leaves no variable at all, and then the characteristics of _dta go too.
    ds_drop_vars_from(ds_, 0, 1);
    EXPECT_EQ(text("_dta", "keep"), "<none>");
}

TEST_F(CharsTest, StagedNotesAreAppendedWithoutDuplicates)
{
    char_set("_dta", "note1", "A");
    char_set("_dta", "note0", "1");
    // char_set writes to the store, while char_load only stages what a using file holds. Staged
    // notes have to be complete, count included, before char_merge_copy takes them over.
    char_load("_dta", "note1", "A");
    char_load("_dta", "note2", "B");
    char_load("_dta", "note0", "2");
    char_load("_dta", "label", "from using");
    char_load("price", "unit", "usd");
    // This owner is not a variable of the data, so its characteristic is dropped without an error.
    char_load("nosuchvar", "x", "skipped");
    char_set("weight", "unit", "kg");
    char_load("weight", "unit", "lb");
    // Note A exists already and is not added again; B gets the next number, 2, and note0 rises to
    // match. For other characteristics the one in memory wins, so weight[unit] stays kg.
    char_merge_copy(0, 1);
    EXPECT_EQ(text("_dta", "note1"), "A");
    EXPECT_EQ(text("_dta", "note2"), "B");
    EXPECT_EQ(text("_dta", "note0"), "2");
    EXPECT_EQ(text("_dta", "label"), "from using");
    EXPECT_EQ(text("price", "unit"), "usd");
    EXPECT_EQ(text("weight", "unit"), "kg");
    EXPECT_EQ(text("nosuchvar", "x"), "<none>");
    EXPECT_EQ(nobj_kind_first(CHAR_STAGE_NOTES), nullptr);

    // A staged count that is 0, negative or not a number appends nothing.
    for (const char* count : {"0", "-2", "many"}) {
        // The count decides, not the notes: C is staged each time but must not appear as note3.
        SCOPED_TRACE(count);
        char_load("_dta", "note1", "C");
        char_load("_dta", "note0", count);
        char_merge_copy(0, 1);
        EXPECT_EQ(text("_dta", "note3"), "<none>");
        EXPECT_EQ(text("_dta", "note0"), "2");
    }
    // Without keep-notes, and after a failure, nothing staged survives.
    char_load("_dta", "note1", "D");
    char_load("_dta", "note0", "1");
    char_merge_copy(0, 0);
    EXPECT_EQ(text("_dta", "note3"), "<none>");
    char_load("_dta", "other", "E");
    // A nonzero first argument stands for a failed command: everything staged is discarded,
    // ordinary characteristics included, even though notes are asked for.
    char_merge_copy(909, 1);
    EXPECT_EQ(text("_dta", "other"), "<none>");
    EXPECT_EQ(nobj_kind_first(CHAR_STAGE_NOTES), nullptr);

    // A note name is "note" followed by one to four digits.
    EXPECT_TRUE(char_is_note_name("note0"));
    EXPECT_TRUE(char_is_note_name("note9999"));
    EXPECT_FALSE(char_is_note_name("note10000"));
    EXPECT_FALSE(char_is_note_name("notes"));
    EXPECT_FALSE(char_is_note_name("note"));
}

}  // namespace
