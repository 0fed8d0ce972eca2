// The Data Editor's Snapshots pane: the rows read from the snapshot records
// and the `snapshot` lines of its buttons, run through the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_snapshots.h"
#include "kernel/base/nobj.h"
#include "kernel/data/preserve.h"
#include "kernel/lang/macro.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Checks the rows and texts of the Snapshots pane and the command lines behind its buttons,
// running many of those lines to see that the record holds what was typed. Snapshot state is
// global, so SetUp resets it and TearDown erases what a test saved; the expected numbers, which
// start at 1, hold only from that clean start.
class DeSnapshots : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        g_snapshot = snapshot_state{1};
        nobj_free_kind(NK_SNAPSHOT);
        macro_drop("S_FN");
        add_var("x", ST_FLOAT);
        add_obs(3);
    }
    void TearDown() override
    {
        snapshot_erase_all(1);
        nobj_free_kind(NK_SNAPSHOT);
        macro_drop("S_FN");
        SyntaxTest::TearDown();
    }
    static std::string label_of(int n)
    {
        // A missing record reads "(none)", which keeps it apart from a record whose label is
        // empty.
        snapshot_info info{};
        return snapshot_info_of(n, &info) ? info.label : "(none)";
    }
};

TEST_F(DeSnapshots, RowsFollowTheRecordsWithGaps)
{
    ASSERT_EQ(run_line("snapshot save, label(\"one\")"), 0);
    ASSERT_EQ(macro_set("S_FN", "/data/study/auto.dta"), 0);
    ASSERT_EQ(run_line("snapshot save"), 0);
    ASSERT_EQ(run_line("snapshot save"), 0);
    // Leaves 1 and 3. Numbers are not closed up, so the next one is 4 although only two rows
    // remain.
    ASSERT_EQ(run_line("snapshot erase 2"), 0);

    const std::vector<de_snapshot_row> rows = de_snapshot_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].label, "one");
    EXPECT_EQ(rows[0].source, "[Untitled]");
    EXPECT_FALSE(rows[0].stamp.empty());
    EXPECT_EQ(rows[1].number, 3);
    EXPECT_EQ(rows[1].label, "");
    EXPECT_EQ(rows[1].source, "auto.dta");

    // Add proposes the next number after the highest.
    EXPECT_EQ(de_snapshot_add_content(de_snapshot_next()), "Label for snapshot 4:");
    EXPECT_EQ(de_snapshot_add_proposal(de_snapshot_next()), "Snapshot 4");
}

TEST_F(DeSnapshots, LabelsReachTheRecordAsTyped)
{
    // Plain quotes serve until the label itself holds one; then compound quotes are needed, since
    // a plain pair would end at the inner quote. An empty label drops the option altogether.
    struct {
        const char* label;
        const char* line;
    } cases[] = {
        {"Snapshot 4", "snapshot save, label(\"Snapshot 4\")"},
        {"", "snapshot save"},
        {"the \"raw\" data", "snapshot save, label(`\"the \"raw\" data\"')"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string line;
        ASSERT_EQ(de_snapshot_save_line(c.label, &line), 0);
        EXPECT_EQ(line, c.line);
        ASSERT_EQ(run_line(line), 0) << line;
        EXPECT_EQ(label_of(++n), c.label) << line;
    }

    // '$' and '`' are escaped for the macro expansion of a queued line
    // (the window tests run such a line through the interpreter).
    std::string line;
    ASSERT_EQ(de_snapshot_save_line("$5 or `x'", &line), 0);
    EXPECT_EQ(line, "snapshot save, label(`\"\\$5 or \\`x'\"')");
    ASSERT_EQ(de_snapshot_label_line(2, "said \"no\"", &line), 0);
    EXPECT_EQ(line, "snapshot label 2 `\"said \"no\"\"'");
    ASSERT_EQ(run_line(line), 0);
    EXPECT_EQ(label_of(2), "said \"no\"");
    // Relabelling keeps the empty pair of quotes, where the save line leaves the option out.
    ASSERT_EQ(de_snapshot_label_line(1, "", &line), 0);
    EXPECT_EQ(line, "snapshot label 1 \"\"");

    // The closing compound quote cannot be carried: refused, no line.
    line = "kept";
    // On refusal the output string must stay as it was, which the word stored beforehand shows.
    EXPECT_EQ(de_snapshot_save_line("a \"' b", &line), DE_SNAPSHOT_NO_LINE);
    EXPECT_EQ(line, "kept");
}

TEST_F(DeSnapshots, LongLabelsAreCutTo80)
{
    // 79 letters put the quote at position 80, the last character kept. The cut label still holds
    // a quote and so still needs compound quotes; the 21 characters after it are lost.
    const std::string label = std::string(79, 'a') + "\"b" + std::string(20, 'c');
    std::string line;
    ASSERT_EQ(de_snapshot_save_line(label, &line), 0);
    EXPECT_EQ(line, "snapshot save, label(`\"" + label.substr(0, 80) + "\"')");
    ASSERT_EQ(run_line(line), 0);
    EXPECT_EQ(label_of(1), label.substr(0, 80));
}

TEST_F(DeSnapshots, RemoveAndRestoreLines)
{
    // The second argument is how many snapshots exist. Two out of three are named in the order
    // given; two out of two become _all.
    EXPECT_EQ(de_snapshot_erase_line({3, 1}, 3), "snapshot erase 3 1");
    EXPECT_EQ(de_snapshot_erase_line({1, 3}, 2), "snapshot erase _all");
    EXPECT_EQ(de_snapshot_remove_question(1), "You are about to remove 1 snapshot. Do you wish to proceed?");
    EXPECT_EQ(de_snapshot_remove_question(2), "You are about to remove 2 snapshots. Do you wish to proceed?");
    EXPECT_EQ(de_snapshot_restore_line(3), "snapshot restore 3");
}

}  // namespace
