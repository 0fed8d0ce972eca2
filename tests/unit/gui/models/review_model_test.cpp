// The Review history model: numbering and the limit, filters, sorting,
// deleting and moving.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/models/panes/review_model.h"

namespace {

// Drives the command history through its table of operations and compares the numbers of the
// visible rows with the expected order. Entries have three handles: the number given when added,
// the entry index, and the display row, which filtering, sorting and moving change. The helpers
// translate between them, going from row to entry to number. Each test gets a fresh model, so
// numbering starts at 1.
struct ReviewModel : ::testing::Test {
    review_model* m = nullptr;
    void SetUp() override { m = rv_create(); ASSERT_NE(m, nullptr); }
    // Destroying takes the address of the pointer and sets it to null.
    void TearDown() override { m->ops.rv_destroy(&m); EXPECT_EQ(m, nullptr); }

    // The return code can be set only once the entry exists, so the newest entry is looked up
    // again by its number.
    void add(const char* text, int rc = 0)
    {
        m->ops.rv_add_command(m, text);
        m->ops.rv_set_entry_rc(m, m->ops.rv_find_number(m, m->ops.rv_last_number(m)), rc);
    }
    // The numbers of the visible rows, in display order.
    std::vector<int> shown() const
    {
        std::vector<int> v;
        for (int r = 0; r < m->ops.rv_row_count(m); r++)
            v.push_back(m->ops.rv_entry_number(m, m->ops.rv_row_to_entry(m, r)));
        return v;
    }
    // Sets all five options on each call, so no option is left over from the previous case.
    void filter(const char* text, int type, bool all = false, bool match_case = false,
                bool hide = false)
    {
        m->ops.rv_set_hide_errors(m, hide);
        m->ops.rv_set_match_type(m, type);
        m->ops.rv_set_match_case(m, match_case);
        m->ops.rv_set_match_all(m, all);
        m->ops.rv_set_filter_text(m, text);
    }
};

TEST_F(ReviewModel, TheLimitKeepsTheNewestAndTheNumbersGoOn)
{
    for (int i = 1; i <= 5000; i++) m->ops.rv_add_command(m, ("display " + std::to_string(i)).c_str());
    EXPECT_EQ(m->ops.rv_entry_count(m), 5000);
    m->ops.rv_add_command(m, "display 5001");
    // The 5001st command removes the oldest 50 in one go, not just one: 5001 - 50 = 4951 entries,
    // numbered 51 to 5001.
    ASSERT_EQ(m->ops.rv_entry_count(m), 4951);
    ASSERT_EQ(m->ops.rv_row_count(m), 4951);
    EXPECT_EQ(m->ops.rv_entry_number(m, m->ops.rv_row_to_entry(m, 0)), 51);
    EXPECT_EQ(m->ops.rv_entry_number(m, m->ops.rv_row_to_entry(m, 4950)), 5001);
    EXPECT_STREQ(m->ops.rv_entry_text(m, m->ops.rv_row_to_entry(m, 0)), "display 51");

    // With the limit 5 the sixth leaves 2-6 and the seventh 3-7.
    m->ops.rv_clear_all(m);
    m->ops.rv_set_limit(m, 5);
    for (int i = 1; i <= 6; i++) m->ops.rv_add_command(m, "x");
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 5, 6}));
    m->ops.rv_add_command(m, "x");
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST_F(ReviewModel, AStoredLimitAboveTheCapacityKeepsAtMostTheCapacity)
{
    m->ops.rv_set_limit(m, 100000);
    for (int i = 1; i <= RV_CAPACITY + 10; i++) m->ops.rv_add_command(m, "d");
    // An upper bound and not an exact count, because a trim may take out more than one entry at a
    // time. The numbering still counts each command added.
    EXPECT_LE(m->ops.rv_entry_count(m), RV_CAPACITY);
    EXPECT_EQ(m->ops.rv_last_number(m), RV_CAPACITY + 10);
    int last = m->ops.rv_row_to_entry(m, m->ops.rv_row_count(m) - 1);
    EXPECT_EQ(m->ops.rv_entry_number(m, last), RV_CAPACITY + 10);
}

TEST_F(ReviewModel, ClearingRestartsTheNumbersAndDeletingDoesNot)
{
    for (int i = 0; i < 4; i++) add("summarize");
    // Rows count from 0, so rows 1 and 3 hold numbers 2 and 4. The next command gets 5 although 4,
    // the newest, is gone: numbers are not reused until the history is cleared.
    int rows[] = {1, 3};
    m->ops.rv_delete_rows(m, rows, 2);
    EXPECT_EQ(shown(), (std::vector<int>{1, 3}));
    add("list");
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(m->ops.rv_find_number(m, 2), -1);
    m->ops.rv_clear_all(m);
    EXPECT_EQ(m->ops.rv_entry_count(m), 0);
    add("list");
    EXPECT_EQ(shown(), (std::vector<int>{1}));
}

TEST_F(ReviewModel, LoweringTheLimitKeepsTheNewest)
{
    for (int i = 0; i < 10; i++) add("d");
    m->ops.rv_set_limit(m, 3);
    m->ops.rv_set_filter_text(m, "");
    EXPECT_EQ(shown(), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(m->ops.rv_limit(m), 3);
}

TEST_F(ReviewModel, FiltersByMatchType)
{
    add("regress y x");       // 1
    add("summarize y", 111);  // 2
    add("list x");            // 3
    add("REGRESS z w");       // 4
    // Without "all", one matching word is enough, so "y x" finds 1, 2 and 3; with it both words
    // must occur, which leaves 1. A filter of blanks shows everything, the hide flag drops entry 2
    // for its code 111, and an unknown match type shows nothing.
    struct {
        const char* text;
        int type;
        bool all, match_case, hide;
        std::vector<int> want;
    } cases[] = {
        {"reg", RV_MATCH_CONTAINS, false, false, false, {1, 4}},
        {"reg", RV_MATCH_STARTS, false, false, false, {1, 4}},
        {"reg", RV_MATCH_WORDS, false, false, false, {}},
        {"regress", RV_MATCH_WORDS, false, false, false, {1, 4}},
        {"x", RV_MATCH_ENDS, false, false, false, {1, 3}},
        {"aregress", RV_MATCH_ENDS, false, false, false, {}},
        {"y x", RV_MATCH_CONTAINS, true, false, false, {1}},
        {"y x", RV_MATCH_CONTAINS, false, false, false, {1, 2, 3}},
        {"REG", RV_MATCH_CONTAINS, false, false, false, {1, 4}},
        {"REG", RV_MATCH_CONTAINS, false, true, false, {4}},
        {"   ", RV_MATCH_CONTAINS, false, false, false, {1, 2, 3, 4}},
        {"", RV_MATCH_CONTAINS, false, false, true, {1, 3, 4}},
        {"y", RV_MATCH_CONTAINS, false, false, true, {1}},
        {"y", 7, false, false, false, {}},
    };
    for (const auto& c : cases) {
        filter(c.text, c.type, c.all, c.match_case, c.hide);
        EXPECT_EQ(shown(), c.want) << "'" << c.text << "' type " << c.type << " all " << c.all
                                   << " case " << c.match_case << " hide " << c.hide;
    }
}

TEST_F(ReviewModel, TheLastSortKeyDecidesFirstAndEveryPassIsStable)
{
    add("b", 0);    // 1
    add("a", 198);  // 2
    add("c", 198);  // 3
    add("a", 0);    // 4
    // The keys are applied one after the other. Text ascending gives 2, 4, 1, 3; then return code
    // descending pulls the two 198s forward without disturbing ties, giving 2, 3, 4, 1.
    rv_sort_key keys[] = {{RV_COL_COMMAND, 1}, {RV_COL_RC, 0}};
    m->ops.rv_set_sort_keys(m, keys, 2);
    EXPECT_TRUE(m->ops.rv_is_sorted(m));
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 1}));

    // Descending by text keeps equal texts in their previous order.
    m->ops.rv_natural_order(m);
    EXPECT_FALSE(m->ops.rv_is_sorted(m));
    // The two "a" entries must stay as 2, 4. Reversing an ascending sort would turn them into 4,
    // 2.
    rv_sort_key desc[] = {{RV_COL_COMMAND, 0}};
    m->ops.rv_set_sort_keys(m, desc, 1);
    EXPECT_EQ(shown(), (std::vector<int>{3, 1, 2, 4}));

    // A new command clears nothing by itself, but clearing the sort keeps the order.
    m->ops.rv_clear_sort(m);
    EXPECT_EQ(shown(), (std::vector<int>{3, 1, 2, 4}));
}

TEST_F(ReviewModel, MovingRowsPutsThemBeforeTheTargetInTheGivenOrder)
{
    for (int i = 0; i < 5; i++) add("d");
    // Rows 4 and 1 hold numbers 5 and 2, and they land in the order listed, not in display order.
    int rows[] = {4, 1};
    m->ops.rv_move_rows(m, rows, 2, 0);
    EXPECT_EQ(shown(), (std::vector<int>{5, 2, 1, 3, 4}));
    // The target row is counted before the moved row is taken out: in 5, 2, 1, 3, 4 row 3 holds
    // number 3, and 5 goes right before it.
    int down[] = {0};
    m->ops.rv_move_rows(m, down, 1, 3);  // after the entry shown at row 2
    EXPECT_EQ(shown(), (std::vector<int>{2, 1, 5, 3, 4}));
    // With every row moved, no row is left to insert before, and the result is simply the given
    // order.
    int all[] = {0, 1, 2, 3, 4};
    m->ops.rv_move_rows(m, all, 5, 0);
    EXPECT_EQ(shown(), (std::vector<int>{2, 1, 5, 3, 4}));
}

TEST_F(ReviewModel, ALongCommandShowsCutButIsKeptWhole)
{
    std::string exact(RV_SHOWN_TEXT_MAX, 'a'), longer(600, 'b');
    // One extra byte for the terminator. A text of exactly the maximum is shown whole; the 600
    // character one becomes 507 characters and three dots, 510 in all.
    char buf[RV_SHOWN_TEXT_MAX + 1];
    EXPECT_EQ(std::string(rv_shown_text(exact.c_str(), buf)), exact);
    EXPECT_EQ(std::string(rv_shown_text(longer.c_str(), buf)), std::string(507, 'b') + "...");
    add(longer.c_str());
    EXPECT_EQ(std::string(m->ops.rv_entry_text(m, 0)), longer);
}

}  // namespace
