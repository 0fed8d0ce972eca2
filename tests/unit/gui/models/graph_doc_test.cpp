// The graph document model: titles, the file a plain Save writes, the close
// questions, the progressive-copy pacing, the replay guard and the readers
// of the Graph Preferences edits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/models/graph/graph_doc.h"
#include "gui/models/graph/graph_pacing.h"
#include "gui/models/graph/graph_prefs.h"

TEST(GraphDoc, TitlesShowTheFileTheNameAndTheDirtyMark)
{
    struct {
        const char* name;
        const char* path;
        bool dirty;
        const char* title;
    } cases[] = {
        {"Graph", "", false, "Graph"},
        {"g1", "", true, "g1*"},
        {"g1", "/data/plots/fig one.gph", false, "fig one.gph (g1)"},
        {"g1", "/data/plots/fig.gph", true, "fig.gph (g1)*"},
        {"", "", false, "Graph"},  // a graph without an object
    };
    for (const auto& c : cases) EXPECT_EQ(gph_title(c.name, c.path, c.dirty), c.title) << c.title;
}

TEST(GraphDoc, TheFileOfAPlainSaveIsResolvedFromTheObjectsFileName)
{
    std::set<std::string> files = {"/w/my graph.gph", "/w/old.plots/graph.gph", "/abs/a.gph",
                                   "/w/b.png"};
    auto exists = [&](const std::string& p) { return files.count(p) > 0; };
    struct {
        const char* filename;
        const char* out;
    } cases[] = {
        {"\"my graph\"", "/w/my graph.gph"},    // quotes off, extension added
        {"  my graph  ", "/w/my graph.gph"},    // trimmed
        {"old.plots/graph", "/w/old.plots/graph.gph"},  // the dot is in a folder
        {"/abs/a", "/abs/a.gph"},               // rooted: kept
        {"b.png", "/w/b.png"},                  // an extension of its own
        {"missing", ""},                        // not there: Save asks
        {"", ""},
        {"\"\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gph_resolve_file(c.filename, "/w", exists), c.out) << c.filename;
    EXPECT_TRUE(gph_has_extension("a.gph"));
    EXPECT_FALSE(gph_has_extension(".gph"));
    EXPECT_FALSE(gph_has_extension("a. "));
    EXPECT_FALSE(gph_has_extension("old.plots\\graph"));
}

TEST(GraphDoc, OpeningAFileQuotesItsPath)
{
    auto quote = [](const std::string& p) { return "\"" + p + "\""; };
    EXPECT_EQ(gph_use_line("/d/my g.gph", quote), "graph use \"/d/my g.gph\", replace");
}

namespace {

// A close of a graph with the answers given, recording what was asked and done.
struct close_run {
    std::vector<int> asked;
    std::string done;
    bool result;
    close_run(bool recording, bool modified, std::vector<int> answers, bool saves = true)
    {
        gph_close_ops ops;
        ops.unsaved_recording = recording;
        ops.modified = modified;
        size_t next = 0;
        ops.ask = [&, answers](int what, const std::string&, const std::string&) {
            asked.push_back(what);
            return next < answers.size() ? answers[next++] : GPH_CANCEL;
        };
        ops.save_recording = [&, saves]() { done += "R"; return saves; };
        ops.drop_recording = [&]() { done += "d"; };
        ops.save = [&, saves]() { done += "S"; return saves; };
        ops.mark_clean = [&]() { done += "c"; };
        result = gph_save_modified("g1", ops);
    }
};

}  // namespace

TEST(GraphDoc, TheCloseQuestionsAskAboutTheRecordingThenTheChanges)
{
    EXPECT_TRUE(close_run(false, false, {}).result);
    EXPECT_TRUE(close_run(false, false, {}).asked.empty());
    // changes: No closes clean, Cancel keeps it, Yes saves (a failed save keeps it)
    close_run no(false, true, {GPH_NO});
    EXPECT_TRUE(no.result);
    EXPECT_EQ(no.done, "c");
    EXPECT_FALSE(close_run(false, true, {GPH_CANCEL}).result);
    close_run yes(false, true, {GPH_YES});
    EXPECT_TRUE(yes.result);
    EXPECT_EQ(yes.done, "S");
    EXPECT_FALSE(close_run(false, true, {GPH_YES}, false).result);
    // the recording first; a failed recording save ends it before the changes
    close_run both(true, true, {GPH_NO, GPH_NO});
    EXPECT_EQ(both.asked, (std::vector<int>{GPH_ASK_RECORDING, GPH_ASK_CHANGES}));
    EXPECT_EQ(both.done, "dc");
    close_run failed(true, true, {GPH_YES}, false);
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.asked, std::vector<int>{GPH_ASK_RECORDING});
    EXPECT_FALSE(close_run(true, false, {GPH_CANCEL}).result);
    EXPECT_EQ(gph_changes_caption("g1"), "Save changes to (g1)?");
    EXPECT_EQ(gph_changes_text().substr(0, 54), "You have not saved changes you have made to the graph.");
}

TEST(GraphPacing, ACopyNeedsAHundredPrimitivesAndFiftyMilliseconds)
{
    gph_pacer p;
    p.last_ms = 1000;
    // 99 primitives never copy, the 100th does once 50 ms have gone by
    for (int i = 0; i < 99; i++) EXPECT_FALSE(gph_pacer_tick(&p, 5000, true));
    EXPECT_TRUE(gph_pacer_tick(&p, 5000, true));
    // two bursts of 100 within 50 ms: one copy
    for (int i = 0; i < 99; i++) gph_pacer_tick(&p, 5020, true);
    EXPECT_FALSE(gph_pacer_tick(&p, 5020, true));
    for (int i = 0; i < 99; i++) gph_pacer_tick(&p, 5050, true);
    EXPECT_TRUE(gph_pacer_tick(&p, 5050, true));
    // primitives told a batch at a time count as many
    gph_pacer b;
    for (int i = 0; i < 6; i++) EXPECT_FALSE(gph_pacer_tick(&b, 100, true, 16));
    EXPECT_TRUE(gph_pacer_tick(&b, 100, true, 16));  // 112 primitives
    EXPECT_EQ(b.count, 0);
    // before start-up has completed nothing is counted
    gph_pacer q;
    for (int i = 0; i < 500; i++) EXPECT_FALSE(gph_pacer_tick(&q, 100000, false));
    EXPECT_EQ(q.count, 0);
    // a clock that went back copies nothing; a whole copy restarts the count
    gph_pacer r;
    r.last_ms = 9000;
    for (int i = 0; i < 100; i++) EXPECT_FALSE(gph_pacer_tick(&r, 8000, true));
    gph_pacer_copied(&r, 9000);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.last_ms, 9000);
}

TEST(GraphPacing, AGraphBeingReplayedIsNotReplayedAgainUntilTheFirstEnds)
{
    int a = 0, b = 0;
    EXPECT_FALSE(gph_replaying(&a));
    ASSERT_TRUE(gph_replay_begin(&a));
    EXPECT_TRUE(gph_replaying(&a));
    EXPECT_TRUE(gph_replay_begin(&b));  // another graph may replay meanwhile
    EXPECT_FALSE(gph_replay_end(&b));
    EXPECT_FALSE(gph_replay_begin(&a));  // refused, and remembered
    EXPECT_FALSE(gph_replay_begin(&a));
    EXPECT_TRUE(gph_replay_end(&a));     // the window is drawn again
    EXPECT_FALSE(gph_replaying(&a));
    ASSERT_TRUE(gph_replay_begin(&a));
    EXPECT_FALSE(gph_replay_end(&a));    // nothing refused this time
    EXPECT_FALSE(gph_replay_end(&a));    // not replaying: nothing to end
}

TEST(GraphPrefs, EditTextsOutOfRangeAreIgnored)
{
    struct {
        const char* text;
        bool (*read)(const std::string&, int*);
        bool ok;
        int value;
    } cases[] = {
        {"1", gph_read_percent, true, 1},      {"500", gph_read_percent, true, 500},
        {"0", gph_read_percent, false, 0},     {"501", gph_read_percent, false, 0},
        {"0100", gph_read_percent, false, 0},  {"1e2", gph_read_percent, false, 0},
        {"", gph_read_percent, false, 0},      {"-5", gph_read_percent, false, 0},
        {"9999", gph_read_dpi, true, 9999},    {"10000", gph_read_dpi, false, 0},
        {"0", gph_read_dpi, false, 0},         {"300", gph_read_dpi, true, 300},
    };
    for (const auto& c : cases) {
        int v = -7;
        EXPECT_EQ(c.read(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
    double in = -1;
    EXPECT_TRUE(gph_read_inches("0.25", &in));
    EXPECT_EQ(in, 0.25);
    EXPECT_FALSE(gph_read_inches("12345678", &in));  // more than 7 characters
    EXPECT_FALSE(gph_read_inches("1in", &in));
    EXPECT_FALSE(gph_read_inches("-1", &in));
    EXPECT_EQ(in, 0.25);
    EXPECT_EQ(gph_inches_text(0.5), "0.500");
}
