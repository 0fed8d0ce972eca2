// Named-object store: lookup order, reuse, kind moves, iteration, saved images,
// string lists, out-of-memory texts and diagnostics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/output.h"
#include "kernel/base/base_hooks.h"

namespace {

int g_freed = 0;
void* g_last_freed = nullptr;
void count_free(void* obj) {
    ++g_freed;
    g_last_freed = obj;
}

// The first object of a name in its hash chain, of any kind: the one a
// lookup meets first.
void* first_of_name(const char* name) {
    for (nobj_header* h = nobj_bucket_first((int)(nobj_hash(name) % NOBJ_BUCKETS)); h; h = h->hnext)
        if (strcmp(h->name, name) == 0) return nobj_data(h);
    return nullptr;
}

int32_t collect_sink(void* data, const line_record* rec, int event) {
    std::string* out = (std::string*)data;
    if ((event == OUT_EV_LINE || event == OUT_EV_PARTIAL) && rec) {
        out->append(out_rec_text(rec), (size_t)out_rec_length(rec));
        if (event == OUT_EV_LINE) out->push_back('\n');
    }
    return 0;
}

class NobjTest : public ::testing::Test {
protected:
    void SetUp() override {
        nobj_free_all();
        g_freed = 0;
        g_base_hooks.nobj_on_free = count_free;
        saved_ctx_ = out_current_ctx;
        saved_threshold_ = out_threshold;
        ctx_ = out_ctx_create(0);
        ASSERT_NE(ctx_, nullptr);
        ctx_->sink = collect_sink;
        ctx_->sink_data = &printed_;
        out_current_ctx = ctx_;
        out_threshold = 0;
    }
    void TearDown() override {
        g_base_hooks.nobj_on_free = nullptr;
        nobj_free_all();
        out_current_ctx = saved_ctx_;
        out_threshold = saved_threshold_;
        ctx_->sink = nullptr;
        out_ctx_close(ctx_);
    }
    // Everything printed since the last call.
    std::string take_output() {
        out_ctx_flush(ctx_);
        std::string s;
        s.swap(printed_);
        return s;
    }
    // Names of one kind list, head first.
    static std::vector<std::string> kind_names(int kind) {
        std::vector<std::string> names;
        char name[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr))
            names.push_back(name);
        return names;
    }
    static int count_kind(int kind) { return (int)kind_names(kind).size(); }

    output_context* ctx_ = nullptr;
    output_context* saved_ctx_ = nullptr;
    uint8_t saved_threshold_ = 0;
    std::string printed_;
};

// Two distinct names in the same hash bucket.
std::pair<std::string, std::string> colliding_names() {
    std::map<uint32_t, std::string> seen;
    for (int i = 0;; ++i) {
        std::string n = "c" + std::to_string(i);
        uint32_t b = nobj_hash(n.c_str()) % NOBJ_BUCKETS;
        auto it = seen.find(b);
        if (it != seen.end()) return {it->second, n};
        seen[b] = n;
    }
}

TEST_F(NobjTest, HashIsTimes31OverUnsignedBytes) {
    EXPECT_EQ(nobj_hash(""), 0u);
    EXPECT_EQ(nobj_hash("ab"), 97u * 31u + 98u);
    // Bytes above 127 count as unsigned; the sum wraps in 32 bits.
    EXPECT_EQ(nobj_hash("\xff"), 255u);
    uint32_t h = 0;
    for (char c : std::string("a_rather_long_name_to_overflow32")) h = h * 31u + (unsigned char)c;
    EXPECT_EQ(nobj_hash("a_rather_long_name_to_overflow32"), h);
}

TEST_F(NobjTest, CreateFindAndFree) {
    char* g = (char*)nobj_create("mymac", NK_GLOBAL, 6, 6);
    ASSERT_NE(g, nullptr);
    memcpy(g, "hello", 6);
    void* s = nobj_create_tagged("mymac", NK_SCALAR, 0, 8, 3, 4);
    ASSERT_NE(s, nullptr);

    nobj_header* h = nobj_head(g);
    EXPECT_EQ(nobj_data(h), g);
    EXPECT_EQ(h->capacity, 6);
    EXPECT_EQ(h->size, 6);
    EXPECT_EQ(h->tag1, -1);
    EXPECT_EQ(h->tag2, -1);
    EXPECT_EQ(h->hits, 0);
    EXPECT_EQ(h->bucket, (int)(nobj_hash("mymac") % NOBJ_BUCKETS));
    EXPECT_EQ(nobj_head(s)->tag1, 3);
    EXPECT_EQ(nobj_head(s)->tag2, 4);

    int value = -99;
    EXPECT_EQ(nobj_find("mymac", NK_GLOBAL, &value), g);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(nobj_find("mymac", NK_SCALAR, nullptr), s);
    EXPECT_EQ(nobj_find("MYMAC", NK_GLOBAL, nullptr), nullptr);  // case matters
    EXPECT_EQ(nobj_find("mymac", NK_CHAR, nullptr), nullptr);
    EXPECT_EQ(first_of_name("mymac"), s);  // newest object heads the chain

    nobj_free(s);
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(g_last_freed, s);
    EXPECT_EQ(nobj_find_quiet("mymac", NK_SCALAR), nullptr);
    EXPECT_STREQ((char*)nobj_find_quiet("mymac", NK_GLOBAL), "hello");
    nobj_free(nullptr);  // ignored
    EXPECT_EQ(g_freed, 1);
}

// A freed small block is kept for the next object of its capacity, which
// may bear its old name or another: either way the object is found under
// its own name only, in the bucket of that name, with its name field made
// as a new one's (the saved image writes the whole field).
TEST_F(NobjTest, KeptBlocksTakeTheirNewObjectsName) {
    const std::string long_name(40, 'n');
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {{"_1", "_1"}, {"_1", "_2"}, {"_10", "_1"}, {long_name.c_str(), long_name.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        void* a = nobj_create(c.first, NK_LOCAL_BASE + 1, 7, 7);
        ASSERT_NE(a, nullptr);
        nobj_free(a);
        void* b = nobj_create(c.second, NK_LOCAL_BASE + 1, 7, 7);
        ASSERT_EQ(b, a);  // the kept block
        nobj_header* h = nobj_head(b);
        char expect[NOBJ_NAME_MAX + 1] = {};
        strncpy(expect, c.second, NOBJ_NAME_MAX);
        EXPECT_EQ(memcmp(h->name, expect, sizeof expect), 0);
        EXPECT_EQ(h->bucket, (int)(nobj_hash(expect) % NOBJ_BUCKETS));
        EXPECT_EQ(nobj_find_quiet(expect, NK_LOCAL_BASE + 1), b);
        if (strcmp(c.first, c.second) != 0)
            EXPECT_EQ(nobj_find_quiet(c.first, NK_LOCAL_BASE + 1), nullptr);
        nobj_free(b);
    }
}

TEST_F(NobjTest, SameNameObjectsAreSteppedThrough) {
    void* a = nobj_create("x", NK_CHAR, 1, 4);
    void* b = nobj_create("x", NK_GLOBAL, 2, 4);
    void* c = nobj_create("x", NK_CHAR, 3, 4);
    nobj_create("y", NK_CHAR, 4, 4);
    EXPECT_EQ(nobj_find_quiet("x", NK_CHAR), c);
    EXPECT_EQ(nobj_find_next_same_name(c, NK_CHAR), a);
    EXPECT_EQ(nobj_find_next_same_name(c, -1), b);
    EXPECT_EQ(nobj_find_next_same_name(a, NK_CHAR), nullptr);

    // Freeing from the middle of a chain (b) and of a kind list (c) keeps both
    // kinds of list linked in both directions.
    nobj_free(b);
    nobj_free(c);
    EXPECT_EQ(nobj_find_quiet("x", NK_CHAR), a);
    EXPECT_EQ(kind_names(NK_CHAR), (std::vector<std::string>{"y", "x"}));
    nobj_check_links();
    std::string out = take_output();
    EXPECT_EQ(out.find("failure"), std::string::npos) << out;
    EXPECT_NE(out.find("n1=2 total1=8\nn2=2 total2=8\n"), std::string::npos) << out;
}

TEST_F(NobjTest, EleventhHitMovesCollidingObjectToFront) {
    auto [first, second] = colliding_names();
    void* a = nobj_create(first.c_str(), NK_GLOBAL, 0, 1);
    void* b = nobj_create(second.c_str(), NK_GLOBAL, 0, 1);
    ASSERT_EQ(nobj_head(b)->hnext, nobj_head(a));  // b heads the chain

    for (int i = 0; i < 30; ++i) ASSERT_EQ(nobj_find_quiet(first.c_str(), NK_GLOBAL), a);
    EXPECT_EQ(nobj_head(a)->hits, 0);  // quiet lookups neither count nor move

    for (int i = 1; i <= 10; ++i) ASSERT_EQ(nobj_find(first.c_str(), NK_GLOBAL, nullptr), a);
    EXPECT_EQ(nobj_head(a)->hits, 10);
    EXPECT_EQ(nobj_head(b)->hnext, nobj_head(a));
    ASSERT_EQ(nobj_find(first.c_str(), NK_GLOBAL, nullptr), a);  // 11th hit
    EXPECT_EQ(nobj_head(a)->hits, 0);
    EXPECT_EQ(nobj_head(a)->hprev, nullptr);
    EXPECT_EQ(nobj_head(a)->hnext, nobj_head(b));
    EXPECT_EQ(nobj_head(b)->hprev, nobj_head(a));
    EXPECT_EQ(nobj_find(second.c_str(), NK_GLOBAL, nullptr), b);  // both still found

    // At the head already: the counter resets and nothing moves.
    for (int i = 0; i < 10; ++i) nobj_find(first.c_str(), NK_GLOBAL, nullptr);
    EXPECT_EQ(nobj_head(a)->hits, 10);
    nobj_find(first.c_str(), NK_GLOBAL, nullptr);
    EXPECT_EQ(nobj_head(a)->hits, 0);
    EXPECT_EQ(nobj_head(a)->hprev, nullptr);
    nobj_check_links();
    EXPECT_EQ(take_output().find("failure"), std::string::npos);
}

TEST_F(NobjTest, ReuseKeepsBlockOnlyWithinSlack) {
    struct { int capacity, size; bool reused; } cases[] = {
        {100, 100, true},     // a small block wastes at most its capacity, under 128
        {100, 1, true},
        {100, 101, false},    // does not fit
        {200, 72, true},      // waste of 128, the minimum slack
        {200, 71, false},
        {1000, 1000, true},
        {1000, 750, true},
        {1000, 500, true},
        {1000, 499, false},
        {1000, 1001, false},  // does not fit
        {4000, 2976, true},   // slack capped at 1024
        {4000, 2975, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " -> " + std::to_string(c.size));
        char* old = (char*)nobj_create_tagged("r", NK_MATRIX, 1, c.capacity, 5, 6);
        ASSERT_NE(old, nullptr);
        old[0] = 'k';
        g_freed = 0;
        char* got = (char*)nobj_reuse("r", NK_MATRIX, c.size, 2, 7, 8);
        ASSERT_NE(got, nullptr);
        nobj_header* h = nobj_head(got);
        // A block under 128 bytes, kept or not, is announced freed as before.
        EXPECT_EQ(g_freed, c.reused && c.capacity >= 128 ? 0 : 1);
        EXPECT_EQ(h->capacity, c.reused ? c.capacity : c.size);
        if (c.reused) {
            EXPECT_EQ(got, old);
            EXPECT_EQ(got[0], 'k');  // data kept
        }
        EXPECT_EQ(h->size, c.size);
        EXPECT_EQ(h->value, 2);
        EXPECT_EQ(h->tag1, 7);
        EXPECT_EQ(h->tag2, 8);
        EXPECT_EQ(count_kind(NK_MATRIX), 1);
        nobj_free_kind(NK_MATRIX);
    }
    // A small block kept in place moves to the head of its list, as a new
    // object would; a large one stays where it was.
    nobj_create("small", NK_MATRIX, 0, 10);
    nobj_create("large", NK_MATRIX, 0, 400);
    nobj_create("last", NK_MATRIX, 0, 10);
    void* small = nobj_find_quiet("small", NK_MATRIX);
    EXPECT_EQ(nobj_reuse("small", NK_MATRIX, 9, 0, -1, -1), small);
    EXPECT_EQ(kind_names(NK_MATRIX), (std::vector<std::string>{"small", "last", "large"}));
    nobj_reuse("large", NK_MATRIX, 390, 0, -1, -1);
    EXPECT_EQ(kind_names(NK_MATRIX), (std::vector<std::string>{"small", "last", "large"}));
    nobj_free_kind(NK_MATRIX);
    // First of its kind but not of its name's bucket: it still moves to the
    // front of the bucket, so a lookup of any kind meets it first.
    void* mat = nobj_create("same", NK_MATRIX, 0, 10);
    void* sca = nobj_create("same", NK_SCALAR, 0, 8);
    EXPECT_EQ(first_of_name("same"), sca);
    g_freed = 0;
    EXPECT_EQ(nobj_reuse("same", NK_MATRIX, 9, 0, -1, -1), mat);
    EXPECT_EQ(first_of_name("same"), mat);
    // First of both: kept where it is, and still announced freed.
    EXPECT_EQ(nobj_reuse("same", NK_MATRIX, 8, 0, -1, -1), mat);
    EXPECT_EQ(first_of_name("same"), mat);
    EXPECT_EQ(g_freed, 2);
    nobj_free_kind(NK_MATRIX);
    nobj_free_kind(NK_SCALAR);
    // No existing object: a new one.
    void* fresh = nobj_reuse("none", NK_SCALAR, 8, 3, -1, -1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(nobj_head(fresh)->value, 3);
}

TEST_F(NobjTest, MoveKindPutsMovedObjectsFirstInOldOrder) {
    const int level1 = NK_LOCAL_BASE + 1, level0 = NK_LOCAL_BASE;
    nobj_create("_t1", level0, 0, 1);
    nobj_create("_t2", level0, 0, 1);
    nobj_create("_m1", level1, 0, 1);
    void* m2 = nobj_create("_m2", level1, 0, 1);
    nobj_move_kind(level1, level0);
    EXPECT_EQ(kind_names(level0), (std::vector<std::string>{"_m2", "_m1", "_t2", "_t1"}));
    EXPECT_TRUE(kind_names(level1).empty());
    EXPECT_EQ(nobj_head(m2)->kind, level0);
    EXPECT_NE(nobj_find_quiet("_m1", level0), nullptr);
    EXPECT_EQ(nobj_find_quiet("_m1", level1), nullptr);

    // Into an empty kind, and back out again.
    nobj_move_kind(level0, NK_LOCAL_BASE + 5);
    EXPECT_EQ(kind_names(NK_LOCAL_BASE + 5), (std::vector<std::string>{"_m2", "_m1", "_t2", "_t1"}));
    EXPECT_TRUE(kind_names(level0).empty());

    nobj_set_kind(m2, NK_GLOBAL);
    EXPECT_EQ(kind_names(NK_GLOBAL), std::vector<std::string>{"_m2"});
    EXPECT_EQ(kind_names(NK_LOCAL_BASE + 5), (std::vector<std::string>{"_m1", "_t2", "_t1"}));
    nobj_check_links();
    std::string out = take_output();
    EXPECT_EQ(out.find("failure"), std::string::npos) << out;
    EXPECT_EQ(out.find("not equal"), std::string::npos) << out;
}

TEST_F(NobjTest, RenameRelinksUnderNewName) {
    void* o = nobj_create("before", NK_SCALAR, 9, 8);
    nobj_rename(o, "after");
    EXPECT_EQ(nobj_find_quiet("before", NK_SCALAR), nullptr);
    int v = 0;
    EXPECT_EQ(nobj_find("after", NK_SCALAR, &v), o);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(nobj_head(o)->bucket, (int)(nobj_hash("after") % NOBJ_BUCKETS));
}

// The serial moves with every change of which object a name and kind find,
// and stands still through lookups and in-place reuse, which keep the object.
TEST_F(NobjTest, SerialMovesWhenANameMayFindAnotherObject) {
    void* a = nobj_create("a", NK_SCALAR, 0, 8);
    void* b = nobj_create("b", NK_GLOBAL, 2, 2);
    struct step {
        const char* what;
        bool moves;
        std::function<void()> run;
    };
    const step steps[] = {
        {"find", false, [] { nobj_find("a", NK_SCALAR, nullptr); }},
        {"quiet find", false, [] { nobj_find_quiet("b", NK_GLOBAL); }},
        {"twelve finds (moves to the front)", false,
         [] { for (int i = 0; i < 12; i++) nobj_find("a", NK_SCALAR, nullptr); }},
        {"reuse in place", false, [] { nobj_reuse("b", NK_GLOBAL, 2, 2, -1, -1); }},
        {"reuse too large", true, [] { nobj_reuse("b", NK_GLOBAL, 4000, 4000, -1, -1); }},
        {"create", true, [] { nobj_create("c", NK_SCALAR, 0, 8); }},
        {"rename", true, [] { nobj_rename(nobj_find_quiet("c", NK_SCALAR), "d"); }},
        {"set kind", true, [a] { nobj_set_kind(a, NK_MATRIX); }},
        {"move kind", true, [] { nobj_move_kind(NK_MATRIX, NK_SCALAR); }},
        {"detach", true, [] { nobj_attach_chain(nobj_detach_kind(NK_SCALAR)); }},
        {"free", true, [] { nobj_free(nobj_find_quiet("d", NK_SCALAR)); }},
        {"free kind", true, [] { nobj_free_kind(NK_GLOBAL); }},
    };
    (void)b;
    for (const step& s : steps) {
        const uint64_t before = nobj_serial();
        s.run();
        EXPECT_EQ(nobj_serial() != before, s.moves) << s.what;
    }
}

// A parked kind (a level's argument locals between two frames) keeps its
// objects for the next frame but counts as empty in every walk and count;
// parking moves no serial, and freeing the kind unparks it.
TEST_F(NobjTest, ParkedKindIsPassedOverByWalksAndUnparkedByFreeing) {
    const int kind = NK_LOCAL_BASE + 2;
    void* a = nobj_create("_0", kind, 7, 7);
    void* b = nobj_create("_1", kind, 7, 7);
    ASSERT_TRUE(a && b);
    int64_t bytes_before = 0;
    nobj_bytes_used(&bytes_before);
    const uint64_t serial = nobj_kind_serial(kind);
    nobj_park_kind(kind, true);
    EXPECT_TRUE(nobj_kind_parked(kind));
    EXPECT_EQ(nobj_kind_serial(kind), serial);
    EXPECT_EQ(nobj_kind_first(kind), nullptr);
    EXPECT_EQ(nobj_next(nullptr, nullptr, kind, nullptr), nullptr);
    int64_t bytes_parked = 0;
    nobj_bytes_used(&bytes_parked);
    EXPECT_EQ(bytes_before - bytes_parked, 2 * nobj_head(a)->capacity);
    // The walk over every kind passes it over too.
    for (void* o = nobj_next(nullptr, nullptr, -1, nullptr); o; o = nobj_next(o, nullptr, -1, nullptr))
        EXPECT_NE(nobj_head(o)->kind, kind);
    // Its objects stay where they were, found by name and filled in place.
    EXPECT_EQ(nobj_find_quiet("_1", kind), b);
    nobj_park_kind(kind, false);
    EXPECT_EQ(nobj_kind_first(kind), nobj_head(b));
    EXPECT_EQ(nobj_kind_serial(kind), serial);
    nobj_park_kind(kind, true);
    nobj_free_kind(kind);
    EXPECT_FALSE(nobj_kind_parked(kind));
    EXPECT_EQ(nobj_find_quiet("_0", kind), nullptr);
    EXPECT_NE(nobj_kind_serial(kind), serial);
}

// A level's result kinds are skipped at one test when none holds an object:
// every way an object enters or leaves those kinds keeps that count true.
TEST_F(NobjTest, SteppedFreeFindsResultsHoweverTheyCame) {
    const int level = NK_RET_SCALAR_BASE + 3;  // a level's first result kind
    const int step = 64;
    struct Case {
        const char* what;
        std::function<void()> put;  // leaves one object named "r" in a result kind
    };
    const Case cases[] = {
        {"made there", [&] { nobj_create("r", level + step, 0, 8); }},
        {"moved in by kind", [&] {
             nobj_create("r", NK_SCALAR, 0, 8);
             nobj_move_kind(NK_SCALAR, level + 2 * step);
         }},
        {"set to the kind", [&] { nobj_set_kind(nobj_create("r", NK_SCALAR, 0, 8), level); }},
        {"detached and attached", [&] {
             nobj_create("r", level + 6 * step, 0, 8);
             nobj_attach_chain(nobj_detach_kind(level + 6 * step));
         }},
        {"two made, one moved out", [&] {
             nobj_create("r", level, 0, 8);
             nobj_create("q", level + step, 0, 8);
             nobj_move_kind(level + step, NK_SCALAR);
         }},
        {"one freed of two", [&] {
             nobj_create("r", level + 3 * step, 0, 8);
             nobj_free(nobj_create("q", level + 3 * step, 0, 8));
         }},
    };
    for (const Case& c : cases) {
        c.put();
        nobj_free_kinds_stepped(level, step, 7);
        for (int k = 0; k < 7; k++)
            EXPECT_EQ(nobj_find_quiet("r", level + k * step), nullptr) << c.what << " kind " << k;
        nobj_free_kind(NK_SCALAR);
    }
    // With the kinds empty again, an object elsewhere is left alone.
    nobj_create("r", level - 1, 0, 8);
    nobj_free_kinds_stepped(level, step, 7);
    EXPECT_NE(nobj_find_quiet("r", level - 1), nullptr);
    nobj_free_kind(level - 1);
}

TEST_F(NobjTest, NextVisitsEveryObjectOnceInKindOrder) {
    struct { const char* name; int kind; } objs[] = {
        {"g1", NK_GLOBAL}, {"g2", NK_GLOBAL}, {"p", NK_PROGRAM}, {"z", 0},
        {"last", NOBJ_KINDS - 1}, {"h", NK_HELD_BASE + 300}, {"s1", NK_STRLIST},
    };
    for (const auto& o : objs) ASSERT_NE(nobj_create(o.name, o.kind, 0, 0), nullptr);
    std::vector<int> kinds;
    std::set<std::string> names;
    char name[NOBJ_NAME_MAX + 1];
    int kind = -1;
    for (void* o = nobj_next(nullptr, name, -1, &kind); o; o = nobj_next(o, name, -1, &kind)) {
        kinds.push_back(kind);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(nobj_head(o)->kind, kind);
    }
    EXPECT_EQ(names.size(), std::size(objs));
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    EXPECT_EQ(kinds.front(), 0);
    EXPECT_EQ(kinds.back(), NOBJ_KINDS - 1);

    int value = 0;
    nobj_create("v", NK_SCALAR, 42, 0);
    ASSERT_NE(nobj_next(nullptr, name, NK_SCALAR, &value), nullptr);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(nobj_next(nullptr, name, NK_CHAR, &value), nullptr);

    int64_t bytes = 0;
    nobj_create("big", NK_MATRIX, 0, 1234);
    nobj_bytes_used(&bytes);
    EXPECT_EQ(bytes, 1234);
}

TEST_F(NobjTest, CopyWithAndWithoutDrop) {
    char* src = (char*)nobj_create_tagged("src", NK_MATRIX, 2, 5, 11, 12);
    memcpy(src, "abcd", 5);
    char* dst = (char*)nobj_copy(NK_R_MATRIX, "src", NK_MATRIX, "dst", 0);
    ASSERT_NE(dst, nullptr);
    EXPECT_STREQ(dst, "abcd");
    nobj_header* h = nobj_head(dst);
    EXPECT_EQ(h->kind, NK_R_MATRIX);
    EXPECT_EQ(h->size, 5);
    EXPECT_EQ(h->value, 2);
    EXPECT_EQ(h->tag1, 11);
    EXPECT_EQ(h->tag2, 12);

    // Onto itself: nothing is lost.
    EXPECT_EQ(nobj_copy(NK_MATRIX, "src", NK_MATRIX, "src", 1), src);
    EXPECT_STREQ((char*)nobj_find_quiet("src", NK_MATRIX), "abcd");

    EXPECT_EQ(nobj_copy(NK_R_MATRIX, "missing", NK_MATRIX, "dst", 0), nullptr);
    EXPECT_NE(nobj_find_quiet("dst", NK_R_MATRIX), nullptr);
    EXPECT_EQ(nobj_copy(NK_R_MATRIX, "missing", NK_MATRIX, "dst", 1), nullptr);
    EXPECT_EQ(nobj_find_quiet("dst", NK_R_MATRIX), nullptr);
}

TEST_F(NobjTest, StringListGrowsPast16) {
    strlist* list = strlist_new("words");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, 16);
    EXPECT_EQ(list->count, 0);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(strlist_add(list, ("item" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(strlist_add(list, nullptr), 0);
    EXPECT_EQ(list->count, 40);
    EXPECT_EQ(list->capacity, 48);
    for (int i = 0; i < 40; ++i) {
        std::string want = "item" + std::to_string(i);
        ASSERT_STREQ(list->items[i], want.c_str());
        nobj_header* h = nobj_head(list->items[i]);
        EXPECT_EQ(h->kind, NK_STRLIST);
        EXPECT_STREQ(h->name, "words");
        EXPECT_EQ(h->value, (int)want.size() + 1);
        EXPECT_EQ(h->size, (int)want.size() + 1);
    }
    // Record, the one live table (the outgrown ones were freed) and 40 items.
    EXPECT_EQ(count_kind(NK_STRLIST), 42);
    strlist_free(list);
    EXPECT_EQ(count_kind(NK_STRLIST), 0);

    EXPECT_EQ(strlist_add(nullptr, "x"), 950);
    EXPECT_EQ(strlist_push(nullptr, nullptr), 950);
    strlist* a = strlist_new("a");
    strlist_add(a, "1");
    strlist_new("b");
    strlist_free_all();
    EXPECT_EQ(count_kind(NK_STRLIST), 0);
}

TEST_F(NobjTest, OutOfMemoryMessagesNameTheObject) {
    struct { int kind; const char* name; const char* text; } cases[] = {
        {NK_GLOBAL, "g", "insufficient memory for global macro g\n"},
        {NK_MATRIX_COLS, "m", "insufficient memory for matrix m\n"},
        {NK_PODAZAZO, "p", "insufficient memory for tracking the podazazo p\n"},
        {NK_R_SCALAR, "N", "insufficient memory for scalar r(N)\n"},
        {NK_E_COLS, "b", "insufficient memory for matrix e(b)\n"},
        {NK_S_MACRO, "x", "insufficient memory for local macro s(x)\n"},
        {NK_HELD_BASE + 4000, "h", "insufficient memory for held estimates h\n"},
        {NK_LOCAL_BASE + 2, "_loc", "insufficient memory for local macro loc\n"},
        {NK_RET_SCALAR_BASE + 1, "k", "insufficient memory for scalar return(k)\n"},
        {NK_RET_MACRO_BASE, "k", "insufficient memory for local macro return(k)\n"},
        {NK_RET_MATRIX_BASE + 300, "k", "insufficient memory for matrix return(k)\n"},
        {NK_FV_BASE + 7, "k", "insufficient memory for varlist \n"},
        {NK_NAMED_LOG, "lg", "insufficient memory for  lg\n"},
        {NK_RETURN_HOLD_BASE, "r", "insufficient memory for  r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        out_msg_class = OUT_TEXT;
        nobj_report_no_memory(c.name, c.kind);
        EXPECT_EQ(out_msg_class, OUT_ERROR);
        EXPECT_EQ(take_output(), c.text);
    }
    // A creation that cannot be satisfied reports and returns none.
    EXPECT_EQ(nobj_create("neg", NK_SCALAR, 0, -1), nullptr);
    EXPECT_EQ(take_output(), "insufficient memory for scalar neg\n");
}

TEST_F(NobjTest, DebugMapReports) {
    auto [first, second] = colliding_names();
    nobj_create(first.c_str(), NK_GLOBAL, 0, 10);
    nobj_create(second.c_str(), NK_GLOBAL, 0, 20);
    int16_t* m = (int16_t*)nobj_create_tagged("mat", NK_MATRIX, 1, 16, 3, -1);
    m[0] = 2;
    m[1] = 3;
    nobj_create("lbl", NK_VALUE_LABEL, 1, 16);  // value word 1 but no dimensions
    memset(nobj_find_quiet("lbl", NK_VALUE_LABEL), 0, 16);

    nobj_check_links();
    EXPECT_EQ(take_output(),
              "n1=4 total1=62\nn2=4 total2=62\nchecking name back pointers\n"
              "checking type back pointers\n");

    nobj_queue_summary();
    EXPECT_EQ(take_output(),
              "Queue summary:\n      used = 3/20009 =  0.0001\n      min length = 1\n"
              "      max length = 2\n      avg length =  1.333333\n");
    nobj_type_summary();
    EXPECT_EQ(take_output(),
              "Type summary:\n      used = 3/6311 =  0.0005\n      min length = 1\n"
              "      max length = 2\n      avg length =  1.333333\n");

    EXPECT_EQ(nobj_dump_map(), 0);
    std::string map = take_output();
    EXPECT_NE(map.find("    addr  typ/usb  user     len  pos              name\n"), std::string::npos);
    EXPECT_NE(map.find("    9/  3     1      16    0    2 x     3 mat\n"), std::string::npos) << map;
    const std::string no_dims(14, ' ');
    EXPECT_NE(map.find("    1/ -1     1      16    0" + no_dims + "lbl\n"), std::string::npos) << map;
    // The older of the colliding pair sits second in its chain.
    std::string second_row = "    2/ -1     0      10    1" + no_dims + first + "\n";
    EXPECT_NE(map.find(second_row), std::string::npos) << map;

    // A broken back pointer is found.
    nobj_header* older = nobj_head(nobj_find_quiet(first.c_str(), NK_GLOBAL));
    nobj_header* saved = older->hprev;
    older->hprev = nullptr;
    nobj_check_links();
    older->hprev = saved;
    std::string out = take_output();
    EXPECT_NE(out.find("checking name back pointers\nfailure 2\nchecking type"), std::string::npos)
        << out;

    // A pending Break stops the listing and is its result.
    g_break.pending = 1;
    EXPECT_EQ(nobj_dump_map(), 1);
    g_break.pending = 0;
    take_output();
}

}  // namespace
