// The Command window's text operations: the trim of a submitted line, the
// history walk of Page Up and Page Down, and Tab completion of names.
#include <gtest/gtest.h>

#include "gui/models/command/cmdwin_model.h"
#include "kernel/interp/exec.h"
#include "tests/unit/support/data_fixture.h"

namespace {

TEST(CmdwinModel, TrimTakesBlanksTabsAndLineEndsFromBothEnds)
{
    EXPECT_EQ(gui_cmdwin_trim("  \t summarize price \r\n "), "summarize price");
    EXPECT_EQ(gui_cmdwin_trim(" \n\t"), "");
    // Blanks inside the line are kept; only the two ends are trimmed.
    EXPECT_EQ(gui_cmdwin_trim("a  b"), "a  b");
}

TEST(CmdwinModel, HistoryWalksBackAndForward)
{
    ASSERT_FALSE(kern_review_init());
    kern_review_add("first");
    kern_review_add("second");
    kern_review_add("third");
    // The cursor is a global, so it is put at its resting value first; otherwise the walk would
    // start wherever earlier code left it.
    g_cmdwin_history = CMDWIN_NO_HISTORY;
    std::string text;
    ASSERT_TRUE(gui_cmdwin_history_back(&text));
    ASSERT_TRUE(gui_cmdwin_history_back(&text));
    EXPECT_EQ(text, "second");
    ASSERT_TRUE(gui_cmdwin_history_forward(&text));
    EXPECT_EQ(text, "third");
    // Stepping forward from the newest entry still succeeds: it empties the text and puts the
    // cursor back at rest.
    ASSERT_TRUE(gui_cmdwin_history_forward(&text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(g_cmdwin_history, CMDWIN_NO_HISTORY);
    // Past the oldest entry the cursor stays where it was.
    for (int i = 0; i < 4; i++) gui_cmdwin_history_back(&text);
    const int at = g_cmdwin_history;
    EXPECT_FALSE(gui_cmdwin_history_back(&text));
    EXPECT_EQ(g_cmdwin_history, at);
    g_cmdwin_history = CMDWIN_NO_HISTORY;
}

class CmdwinCompleteTest : public DataTest {};

TEST_F(CmdwinCompleteTest, CompletesToTheSharedPrefix)
{
    for (const char* name : {"price", "pricecat", "weight"})
        ASSERT_EQ(ds_add_var(ds_, name, 1, nullptr), 0);
    // The suffix is what completion adds after the typed text. "pr" fits price and pricecat, so it
    // gains only the shared "ice"; "w" fits weight alone and gains a closing blank too.
    struct row {
        const char* text;
        const char* suffix;
    } rows[] = {
        {"sum pr", "ice"}, {"sum w", "eight "}, {"sum x", ""}, {"sum (w", "eight "},
        {"sum price", ""}, {"sum ", ""},
    };
    for (const row& r : rows) {
        std::string suffix;
        // Finding no match, or nothing further to add, still returns 0 with an empty suffix.
        EXPECT_EQ(gui_complete_varname(r.text, (int)strlen(r.text), &suffix), 0);
        EXPECT_EQ(suffix, r.suffix) << r.text;
    }
    std::string suffix;
    // A word of 32 characters is refused with 1, unlike a word that merely matches nothing.
    const std::string longword = "sum " + std::string(32, 'p');
    EXPECT_EQ(gui_complete_varname(longword, (int)longword.size(), &suffix), 1);
}

TEST_F(CmdwinCompleteTest, EmptyWordTakesTheOnlyVariable)
{
    std::string suffix;
    ASSERT_EQ(ds_add_var(ds_, "weight", 1, nullptr), 0);
    EXPECT_EQ(gui_complete_varname("", 0, &suffix), 0);
    EXPECT_EQ(suffix, "weight");
    ASSERT_EQ(ds_add_var(ds_, "price", 1, nullptr), 0);
    // With weight and price both present, the names share no first letter, so nothing is added.
    EXPECT_EQ(gui_complete_varname("", 0, &suffix), 0);
    EXPECT_EQ(suffix, "");
}

}  // namespace
