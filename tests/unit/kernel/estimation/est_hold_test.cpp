// Held estimation results: hold and unhold round trips that keep every item
// and stripe, the held kinds and part kinds, copies, holds without results,
// the marker variable, slot exhaustion, drop, dir and the restore option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/kernel/estimation/est_fixture.h"
#include "tests/unit/support/r_results.h"
#include "tests/unit/support/stripe_run_text.h"

namespace {

// Current kinds whose objects make up the results, with the held block
// each goes to.
struct kind_block {
    int kind;   // current kind
    int block;  // held block
};
// Kinds that belong wholly to the results. The "S_E_" items are not listed because they share
// their kinds with ordinary objects. HoldAndUnholdKeepEveryItem expects an object of every kind
// here, so a new entry needs a matching item in rich_results.
const kind_block kBlocks[] = {
    {NK_E_SCALAR, EST_HELD_E_SCALARS},   {NK_E_MACRO, EST_HELD_E_MACROS},
    {NK_E_MATRIX, EST_HELD_E_MATRICES},  {NK_E_ROWS, EST_HELD_E_ROWS},
    {NK_E_COLS, EST_HELD_E_COLS},        {NK_E_ROW_PARTS, EST_HELD_E_ROW_PARTS},
    {NK_E_COL_PARTS, EST_HELD_E_COL_PARTS}, {NK_EST_STRIPES, EST_HELD_STRIPES},
    {NK_EST_PARTS, EST_HELD_PARTS},      {NK_EST_RESULT, EST_HELD_INTERNALS},
    {NK_EST_VALUE_LABEL, EST_HELD_VALUE_LABELS},
};

class EstHold : public EstCmdTest {
protected:
    void SetUp() override
    {
        EstCmdTest::SetUp();
        // Held slots and g_est_hold are global and outlive a test, so they are emptied on the way
        // in as well as on the way out.
        estimates_discard();
        g_est_hold.first_use = 1;
        est_clear_all(1);
        g_est_hold.restore = 0;
        // Has to follow the base SetUp, which sets PCLASS_NONE.
        prog_cur_class = PCLASS_E;
    }
    void TearDown() override
    {
        estimates_discard();
        g_est_hold.restore = 0;
        // rich_results makes this as a global macro, and it would otherwise carry over into the
        // next test.
        nobj_free(nobj_find_quiet("S_E_note", NK_GLOBAL));
        EstCmdTest::TearDown();
    }
    // Goes to the same handler as ereturn(), where 3 in place of 2 selects the _estimates
    // subcommands.
    int estimates(const std::string& args) { return run(est_cmd_estimates, args, 3); }

    // Results with every kind of item: b and V with equations (so "_bn"),
    // Cns, 22 e() scalars (two beyond the fixed table), macros, an e()
    // matrix with names, "S_E_" global, scalar and matrix with names, an
    // estimation value label and the sample marker.
    void rich_results()
    {
        add_var("x", ST_FLOAT);
        add_var("s", ST_BYTE);
        add_obs(4);
        // Becomes the sample marker through esample(s). The zero at observation 2 makes a shifted
        // or refilled marker visible.
        put(var("s"), {1, 0, 1, 1});
        mat("b = (1, 2, 3)", "y:x y:_cons z:_cons");
        mat("V = (4, 1, 0 \\ 1, 9, 0 \\ 0, 0, 1)", "y:x y:_cons z:_cons", "y:x y:_cons z:_cons");
        // Three coefficients and the right-hand side, hence four columns.
        mat("C = (1, 0, 0, 0)");
        ASSERT_EQ(ereturn("post b V C, obs(30) depname(L.y) esample(s)"), 0) << out();
        // Each scalar has its own value, such as 4.5 for s3, so a mix-up between names and values
        // would show in the snapshot.
        for (int i = 0; i < 21; i++)
            ASSERT_EQ(ereturn("scalar s" + std::to_string(i) + " = " + std::to_string(i * 1.5)), 0);
        ASSERT_EQ(ereturn("local cmd myest"), 0);
        // The matrix needs names on both sides, because the held blocks for e() row and column
        // parts are both expected to be filled.
        mat("m = (1, 2 \\ 3, 4)", "a:u b:1.g", "r1 r2");
        ASSERT_EQ(ereturn("matrix mm = m"), 0) << out();
        ASSERT_EQ(macro_set_new("S_E_note", "held text"), 0);
        // The size is given as 8 because the data starts with zero bytes and has no usable string
        // length.
        ASSERT_NE(nobj_create_copy("S_E_sc", NK_SCALAR, 0, 8, -1, -1, "\0\0\0\0\0\0\xf0\x3f"), nullptr);
        mat("S_E_mat = (7, 8)", "p q", "w");
        ASSERT_NE(nobj_create_copy("lab", NK_EST_VALUE_LABEL, 3, 4, -1, -1, "abc"), nullptr);
    }

    // Every object of the result kinds with its size, value word and tags,
    // stripes as text; the "S_E_" items; the e() table; the code, the flag
    // and the marker.
    std::string snapshot()
    {
        // Two snapshots are equal when the results have the same content. Tests take one before a
        // hold and compare it with one taken later.
        std::string s;
        char name[NOBJ_NAME_MAX + 1];
        auto obj = [&](int kind, bool prefixed_only) {
            for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr)) {
                // Without this filter the working matrices b, V, C and m would enter the snapshot,
                // though they are no part of the results.
                if (prefixed_only && strncmp(name, "S_E_", 4) != 0) continue;
                nobj_header* h = nobj_head(o);
                s += std::to_string(kind) + ":" + name + ":" + std::to_string(h->size) + ":" +
                     std::to_string(h->value) + ":" + std::to_string(h->tag1) + ":" + std::to_string(h->tag2);
                // A stripe enters as the names it renders to and not as the bytes of its struct.
                if (h->tag1 == STRIPE_TAG) {
                    matrix_stripe* st = stripe_find(kind, name);
                    char buf[2000] = "";
                    if (st) stripe_run_text(st, 0, st->nel, 3, 0, 1, 0, buf, sizeof buf);
                    s += "[" + std::string(buf) + "]";
                } else if (h->size > 0 && kind != NK_EST_PARTS && kind != NK_E_ROW_PARTS &&
                           kind != NK_E_COL_PARTS && kind != NK_MATRIX_ROW_PARTS &&
                           kind != NK_MATRIX_COL_PARTS && kind != NK_EST_STRIPES) {
                    // The stored size sets the length, so zero bytes inside the data are kept. A
                    // newline byte would split the entry in two below, but in the same way in both
                    // snapshots.
                    s += "=" + std::string((const char*)o, (size_t)h->size);
                }
                s += "\n";
            }
        };
        for (const kind_block& kb : kBlocks) obj(kb.kind, false);
        obj(NK_GLOBAL, true);
        obj(NK_SCALAR, true);
        obj(NK_MATRIX, true);
        obj(NK_MATRIX_ROWS, true);
        obj(NK_MATRIX_COLS, true);
        // The order of objects within a kind follows the lookups; it is not part of the results.
        std::vector<std::string> lines;
        // Every entry ends with a newline, so no text is left over after the last one found.
        for (size_t p = 0, q; (q = s.find('\n', p)) != std::string::npos; p = q + 1) lines.push_back(s.substr(p, q - p));
        std::sort(lines.begin(), lines.end());
        s.clear();
        for (const std::string& l : lines) s += l + "\n";
        // Appended after the sort, so the order of the fixed scalar table does count, unlike the
        // order of the objects.
        for (int i = 0; i < e_scalar_table.count; i++)
            s += std::string("table:") + e_scalar_table.name[i] + "=" + std::to_string(e_scalar_table.value[i]) + "\n";
        s += "code " + std::to_string(est_kind_code) + " flag " + std::to_string(est_op_labels);
        const int e = var("(e)");
        s += " marker";
        // With no "(e)" variable e is 0 and nothing is added. With the data of rich_results the
        // text is "marker 1 0 1 1".
        for (int64_t o = 1; e > 0 && o <= ds_nobs(); o++) s += " " + std::to_string((int)num("(e)", o));
        return s;
    }
    // Counts by walking from one object to the next without asking for names.
    static int count_kind(int kind)
    {
        int n = 0;
        for (void* o = nobj_next(nullptr, nullptr, kind, nullptr); o; o = nobj_next(o, nullptr, kind, nullptr)) n++;
        return n;
    }
};

TEST_F(EstHold, HoldAndUnholdKeepEveryItem)
{
    rich_results();
    ASSERT_EQ(est_kind_code, EST_CODE_POSTED_EQ);
    ASSERT_EQ(est_op_labels, 1);
    const std::string before = snapshot();
    ASSERT_EQ(estimates("hold keep1"), 0) << out();
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(est_check_eclass(), 301);
    // Discards the message of the refusal so that it does not turn up in a later check of the
    // output.
    out();
    const int slot = est_hold_find("keep1");
    // The fixture starts with no held results, so the first hold takes slot 0.
    ASSERT_EQ(slot, 0);
    // Nothing is left in the current kinds; each kind's objects sit in their block.
    for (const kind_block& kb : kBlocks) {
        // A hold moves the objects: the current kind must be empty and the held one filled.
        // Checking one side alone would let a copy or a loss pass.
        EXPECT_EQ(count_kind(kb.kind), 0) << kb.kind;
        EXPECT_GT(count_kind(est_held_kind(slot, kb.block)), 0) << kb.kind;
    }
    EXPECT_EQ(e_scalar_table.count, 0);
    EXPECT_EQ(nobj_find_quiet("S_E_note", NK_GLOBAL), nullptr);
    // The "S_E_" globals go into the block of the internal results, while "S_E_" scalars and
    // matrices have blocks of their own.
    EXPECT_NE(nobj_find_quiet("S_E_note", est_held_kind(slot, EST_HELD_INTERNALS)), nullptr);
    EXPECT_NE(nobj_find_quiet("S_E_sc", est_held_kind(slot, EST_HELD_SE_SCALARS)), nullptr);
    EXPECT_NE(nobj_find_quiet("S_E_mat", est_held_kind(slot, EST_HELD_SE_MATRICES)), nullptr);
    // Held stripes record the part kinds of the stripe store's mapping.
    const int held_stripe_kinds[] = {est_held_kind(slot, EST_HELD_STRIPES), est_held_kind(slot, EST_HELD_E_ROWS),
                                     est_held_kind(slot, EST_HELD_E_COLS), est_held_kind(slot, EST_HELD_SE_ROWS),
                                     est_held_kind(slot, EST_HELD_SE_COLS)};
    const int held_part_kinds[] = {est_held_kind(slot, EST_HELD_PARTS), est_held_kind(slot, EST_HELD_E_ROW_PARTS),
                                   est_held_kind(slot, EST_HELD_E_COL_PARTS),
                                   est_held_kind(slot, EST_HELD_SE_ROW_PARTS),
                                   est_held_kind(slot, EST_HELD_SE_COL_PARTS)};
    // The three arrays run in parallel. "mm" and "S_E_mat" appear twice because the row and column
    // stripes of a matrix share its name and differ only in kind.
    const char* stripe_names[] = {"colnames", "mm", "mm", "S_E_mat", "S_E_mat"};
    for (int i = 0; i < 5; i++) {
        matrix_stripe* st = stripe_find(held_stripe_kinds[i], stripe_names[i]);
        ASSERT_NE(st, nullptr) << i;
        // Moving a stripe has to rewrite this field too, or it would still name the kind its parts
        // were moved out of.
        EXPECT_EQ(st->part_kind, held_part_kinds[i]) << i;
        EXPECT_EQ(stripe_part_kind(held_stripe_kinds[i]), held_part_kinds[i]) << i;
        EXPECT_GT(count_kind(held_part_kinds[i]), 0) << i;
    }
    // The marker variable is no longer "(e)" and now goes by the name of the held results.
    EXPECT_EQ(var("(e)"), 0);
    EXPECT_GT(var("keep1"), 0);

    ASSERT_EQ(estimates("unhold keep1"), 0) << out();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(var("keep1"), 0);
    EXPECT_EQ(est_hold_find("keep1"), -1);
    // Every block of the slot is counted, including those the snapshot does not look at, so
    // nothing may stay behind after an unhold.
    for (int j = 0; j < EST_HOLD_BLOCKS; j++) EXPECT_EQ(count_kind(est_held_kind(slot, j)), 0) << j;
}

TEST_F(EstHold, CopyKeepsTheCurrentResults)
{
    rich_results();
    const std::string before = snapshot();
    ASSERT_EQ(estimates("hold c1, copy estimates"), 0) << out();
    EXPECT_EQ(snapshot(), before);
    const int v = var("c1");
    ASSERT_GT(v, 0);
    EXPECT_EQ(type("c1"), ST_BYTE);
    // Packs the four cells into decimal digits, observation 1 lowest: 1 + 0*10 + 1*100 + 1*1000 =
    // 1101.
    EXPECT_EQ(num("c1", 1) + num("c1", 2) * 10 + num("c1", 3) * 100 + num("c1", 4) * 1000, 1101);
    char label[100];
    EXPECT_STREQ(var_label_get_n(v, label, sizeof label), "esample() from estimates store");
    // The new variable has to count among the kept ones, or it would not outlive the command.
    EXPECT_EQ(ds_kept_vars, ds_nvars());
    // The copy is independent: clearing the current results leaves it whole.
    ASSERT_EQ(ereturn("clear"), 0);
    ASSERT_EQ(estimates("unhold c1"), 0) << out();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(EstHold, HoldWithoutResults)
{
    EXPECT_EQ(estimates("hold none"), 301);
    out();
    // With nullok the slot records that there were no results.
    ASSERT_EQ(estimates("hold none, nullok"), 0);
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    // Bringing back an empty hold still replaces what is current: the results posted in between
    // are gone and nothing takes their place.
    ASSERT_EQ(estimates("unhold none"), 0);
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(count_kind(NK_EST_RESULT), 0);
    EXPECT_EQ(e_scalar_table.count, 0);
}

TEST_F(EstHold, ChangedMarkerIsNotRestored)
{
    rich_results();
    ASSERT_EQ(estimates("hold m1"), 0);
    // Observation 1 held a 1, so the variable no longer matches what was held. The results still
    // come back, but the variable keeps its name m1 and does not become "(e)".
    ds_put_num(2, 1, ds_current, var("m1"));
    ASSERT_EQ(estimates("unhold m1"), 0);
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED_EQ);
    EXPECT_EQ(var("(e)"), 0);
    EXPECT_GT(var("m1"), 0);
}

TEST_F(EstHold, NamesAndOptions)
{
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    struct refusal {
        const char* line;  // the _estimates arguments
        int rc;            // expected code
        const char* msg;   // expected text
    };
    add_var("taken", ST_FLOAT);
    // All of these run against the same posted results and none may change them.
    const refusal bad[] = {
        {"hold", 198, "invalid syntax"},
        {"hold 1bad", 198, "1bad invalid name"},
        {"hold h, varname(taken)", 110, "taken already defined"},
        {"hold h, bogus", 198, "option bogus not allowed"},
        {"hold h if 1", 101, "if not allowed"},
        {"unhold nothere", 111, "estimates nothere not found"},
        {"unhold", 198, "invalid syntax"},
        {"clear x", 198, "invalid syntax"},
        {"list", 198, "invalid syntax"},
    };
    for (const refusal& r : bad) {
        EXPECT_EQ(estimates(r.line), r.rc) << r.line;
        EXPECT_EQ(out(), r.msg) << r.line;
    }
    // Given without nullok, so it succeeds only if the refused holds above left the results
    // current.
    ASSERT_EQ(estimates("hold h, varname(hv)"), 0);
    EXPECT_STREQ(g_est_hold.marker_name[est_hold_find("h")], "hv");
    ASSERT_EQ(ereturn("post, obs(3)"), 0);
    EXPECT_EQ(estimates("hold h, nullok"), 110);
    EXPECT_EQ(out(), "h already defined");
    // The option not applies to results held with restore, and h was held without it.
    EXPECT_EQ(estimates("unhold h, not"), 198);
    EXPECT_EQ(out(), "estimates h not preserved with restore option");
}

TEST_F(EstHold, RestoreOptionAndNot)
{
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    ASSERT_EQ(estimates("hold r1, restore"), 0);
    // Stores the slot number plus one, so that 0 can mean that no restore is pending. Slot 0 gives
    // 1, and the call below subtracts the one again.
    EXPECT_EQ(g_est_hold.restore, 1);
    ASSERT_EQ(ereturn("post, obs(3)"), 0);
    EXPECT_EQ(estimates("hold r2, restore"), 621);
    EXPECT_EQ(out(), "already exist held estimates for automatic restore");
    // What the end of the program level does.
    est_hold_restore(g_est_hold.restore - 1);
    EXPECT_EQ(g_est_hold.restore, 0);
    // The value 2 belongs to the first post. The refused hold left the second one, with 3,
    // current, and the restore replaced it.
    EXPECT_EQ(est_gamma()->N, 2);
    ASSERT_EQ(estimates("hold r3, restore"), 0);
    // With not, unhold only cancels the automatic restore. The results stay in slot 0, as the last
    // check shows.
    ASSERT_EQ(estimates("unhold r3, not"), 0);
    EXPECT_EQ(g_est_hold.restore, 0);
    EXPECT_EQ(est_hold_find("r3"), 0);
}

TEST_F(EstHold, SlotsRunOut)
{
    // nullok allows a hold with nothing current, so the slots can be filled without posting
    // results each time.
    for (int i = 0; i < EST_HOLD_ORDINARY; i++)
        ASSERT_EQ(estimates("hold h" + std::to_string(i) + ", nullok"), 0) << i;
    EXPECT_EQ(estimates("hold one_more, nullok"), 1000);
    out();
    ASSERT_EQ(estimates("hold sys, nullok estsystem"), 0);
    // One slot beyond the ordinary ones is open to estsystem alone, and a second such hold finds
    // no room.
    EXPECT_EQ(est_hold_find("sys"), 300);
    EXPECT_EQ(estimates("hold sys2, nullok estsystem"), 1000);
    out();
    ASSERT_EQ(estimates("drop h7"), 0);
    // An ordinary slot that is free comes before the extra one, even for estsystem. h7 sat in slot
    // 7, so that is where the new name goes.
    ASSERT_EQ(estimates("hold again, nullok estsystem"), 0);
    EXPECT_EQ(est_hold_find("again"), 7);
}

TEST_F(EstHold, DropTestsEveryNameFirst)
{
    add_obs(2);
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    // Creates "(e)", so that the hold below has a marker variable for drop to remove.
    ASSERT_EQ(res_esample_var(), 0);
    ASSERT_EQ(estimates("hold a"), 0);
    ASSERT_EQ(estimates("hold b, nullok"), 0);
    // The first name is valid, yet its results and its variable must survive because the second
    // one is not.
    EXPECT_EQ(estimates("drop a nothere"), 198);
    out();
    EXPECT_EQ(est_hold_find("a"), 0);
    EXPECT_GT(var("a"), 0);
    // A drop without names succeeds and removes nothing.
    ASSERT_EQ(estimates("drop"), 0);
    ASSERT_EQ(estimates("drop a"), 0);
    EXPECT_EQ(est_hold_find("a"), -1);
    EXPECT_EQ(var("a"), 0);
    EXPECT_EQ(count_kind(est_held_kind(0, EST_HELD_E_SCALARS)), 0);
    ASSERT_EQ(estimates("drop _all"), 0);
    EXPECT_EQ(est_hold_find("b"), -1);
}

TEST_F(EstHold, DirListsNamesAndMarkers)
{
    ASSERT_EQ(estimates("hold one, nullok"), 0);
    ASSERT_EQ(estimates("hold two, nullok estimates varname(v2)"), 0);
    ASSERT_EQ(estimates("dir"), 0);
    EXPECT_EQ(out(), "one|two");
    EXPECT_STREQ(r_macro_text("names"), "one two");
    // Without varname() the marker takes the name of the held results.
    EXPECT_STREQ(r_macro_text("varnames"), "one v2");
    ASSERT_EQ(estimates("dir, estimates"), 0);
    EXPECT_EQ(out(), "two");
    EXPECT_STREQ(r_macro_text("names"), "two");
    ASSERT_EQ(estimates("clear"), 0);
    ASSERT_EQ(estimates("dir"), 0);
    EXPECT_EQ(out(), "");
    // With nothing to list the macro is absent, not empty.
    EXPECT_EQ(r_macro_text("names"), nullptr);
}

TEST_F(EstHold, ClearKeepsCurrentResultsAndEreturnClearKeepsSlots)
{
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    // A copy leaves the results current, so both the slot and the current results hold something
    // when one of them is cleared.
    ASSERT_EQ(estimates("hold a, copy"), 0);
    ASSERT_EQ(estimates("clear"), 0);
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED);
    EXPECT_EQ(est_hold_find("a"), -1);
    ASSERT_EQ(estimates("hold b, copy"), 0);
    ASSERT_EQ(ereturn("clear"), 0);
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(est_hold_find("b"), 0);
}

TEST_F(EstHold, SlotsReleasedByTheStoreAreSettled)
{
    add_obs(3);
    ASSERT_EQ(ereturn("post, obs(2)"), 0);
    ASSERT_EQ(res_esample_var(), 0);
    ASSERT_EQ(estimates("hold __000012"), 0);
    // Holding under a temporary name raises this flag, which marks that such a slot exists.
    EXPECT_EQ(est_temp_held_flag, 1);
    EXPECT_GT(var("__000012"), 0);
    // The end of the program level that made the name releases the slot.
    estimates_drop_temp_held(5);
    EXPECT_EQ(est_hold_find("__000012"), -1);
    // The release and the tidying are separate steps. The marker variable and the slot state are
    // checked after this further command has run.
    ASSERT_EQ(estimates("dir"), 0);
    EXPECT_EQ(var("__000012"), 0);
    EXPECT_EQ(g_est_hold.state[0], 0);
}

TEST_F(EstHold, TemporaryNamesReleaseTheirSlots)
{
    // Slot 0: temporary name at the counter; slot 1: older temporary name;
    // slot 2: an ordinary name; slot 3: a later temporary name.
    const char* names[] = {"__00000A", "__000009", "myest", "__0000Z0"};
    // The slots are built by hand, with a name and objects in three blocks, so the release is
    // tested without the hold command.
    for (int s = 0; s < 4; ++s) {
        strcpy(est_hold_name[s], names[s]);
        for (int block : {0, 7, 16}) ASSERT_NE(nobj_create("x", est_held_kind(s, block), 0, 4), nullptr);
    }
    // The last six characters of a temporary name read as a base 36 number, and names at or above
    // the argument go. 00000A is 10 and 0000Z0 is 1260, so both are released, while 000009 is 9
    // and stays.
    estimates_drop_temp_held(10);
    for (int block : {0, 7, 16}) {
        EXPECT_EQ(count_kind(est_held_kind(0, block)), 0);
        EXPECT_EQ(count_kind(est_held_kind(1, block)), 1);
        EXPECT_EQ(count_kind(est_held_kind(2, block)), 1);
        EXPECT_EQ(count_kind(est_held_kind(3, block)), 0);
    }
    EXPECT_STREQ(est_hold_name[0], "");
    EXPECT_STREQ(est_hold_name[1], "__000009");
    // Slot 1 still has a temporary name, so the flag stays up. It falls below once that slot goes,
    // although "myest" is still held.
    EXPECT_EQ(est_temp_held_flag, 1);

    estimates_drop_temp_held(9);  // now the older one goes too
    EXPECT_EQ(count_kind(est_held_kind(1, 0)), 0);
    EXPECT_EQ(est_temp_held_flag, 0);

    // This slot gets an object but no name, so dropping everything must not depend on a slot being
    // named.
    nobj_create("y", est_held_kind(300, 16), 0, 4);
    estimates_drop_all_held();
    for (int s : {2, 300})
        for (int block = 0; block < EST_HOLD_BLOCKS; block++) EXPECT_EQ(count_kind(est_held_kind(s, block)), 0);
    EXPECT_STREQ(est_hold_name[2], "");
}

}  // namespace
