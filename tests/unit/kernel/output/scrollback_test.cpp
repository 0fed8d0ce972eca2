// Scroll-back ring and line store: wrapping, replacing the newest line, fetching by
// number, and records surviving a suspended line store.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include "kernel/output/scrollback.h"

namespace {

// A record whose bytes name its line and fill the length with a pattern.
std::string make_record(int id, int length)
{
    std::string s(static_cast<size_t>(length), '\0');
    for (int i = 0; i < length; i++) s[i] = static_cast<char>('a' + (id * 7 + i) % 26);
    std::string tag = std::to_string(id) + ":";
    for (size_t i = 0; i < tag.size() && i < s.size(); i++) s[i] = tag[i];
    return s;
}

std::string ring_line(out_sb_ring* r, int n)
{
    int32_t len = -1;
    const char* p = out_sb_line(r, n, &len);
    return p ? std::string(p, static_cast<size_t>(len)) : std::string("<null>");
}

std::string store_record(out_line_store* s, int n)
{
    int32_t len = -1;
    const char* p = out_store_get(s, n, &len);
    return p ? std::string(p, static_cast<size_t>(len)) : std::string("<null>");
}

long footprint(long length) { return 8 + ((length + 7) & ~7L); }

struct RingGuard {
    out_sb_ring* r;
    explicit RingGuard(long cap) : r(out_sb_create(cap)) {}
    ~RingGuard() { out_sb_destroy(r); }
};

TEST(ScrollbackRing, CreationAndFirstLine)
{
    RingGuard g(500);
    ASSERT_NE(g.r, nullptr);
    EXPECT_EQ(g.r->data_end - g.r->data_start, 1000);  // never below 1000 bytes
    EXPECT_EQ(g.r->first_line, 1);
    EXPECT_EQ(g.r->next_line, 1);
    EXPECT_EQ(out_sb_line(g.r, 1), nullptr);
    EXPECT_EQ(out_sb_append(g.r, 5, "hello"), 1);
    EXPECT_EQ(ring_line(g.r, 1), "hello");
    EXPECT_EQ(out_sb_line(g.r, 0), nullptr);
    EXPECT_EQ(out_sb_line(g.r, 2), nullptr);  // line next
    EXPECT_EQ(out_sb_line(nullptr, 1), nullptr);
}

TEST(ScrollbackRing, RecordThatCanNeverFitIsRefusedAndChangesNothing)
{
    // Capacity 1000: a record fits when its padded length + 16 is below 1000.
    struct Case { int length; bool fits; };
    const Case cases[] = {{976, true}, {977, false}, {984, false}, {5000, false}};
    for (const Case& c : cases) {
        RingGuard g(1000);
        ASSERT_EQ(out_sb_append(g.r, 3, "abc"), 1);
        std::string big = make_record(9, c.length);
        int32_t got = out_sb_append(g.r, c.length, big.data());
        if (c.fits) {
            EXPECT_EQ(got, 2) << c.length;
            EXPECT_EQ(ring_line(g.r, 2), big);
        } else {
            EXPECT_EQ(got, 0) << c.length;
            EXPECT_EQ(g.r->first_line, 1);
            EXPECT_EQ(g.r->next_line, 2);
            EXPECT_EQ(ring_line(g.r, 1), "abc");
            EXPECT_EQ(out_sb_replace_last(g.r, big.data(), c.length), 0);
            EXPECT_EQ(ring_line(g.r, 1), "abc");  // replace refused: the line stays
        }
    }
}

TEST(ScrollbackRing, ReplaceLastKeepsTheNumber)
{
    RingGuard g(1000);
    EXPECT_EQ(out_sb_replace_last(g.r, "first", 5), 1);  // empty ring: an append
    EXPECT_EQ(ring_line(g.r, 1), "first");
    // The only line, replaced by a shorter then a longer record.
    EXPECT_EQ(out_sb_replace_last(g.r, "f", 1), 1);
    std::string long_line = make_record(1, 300);
    EXPECT_EQ(out_sb_replace_last(g.r, long_line.data(), 300), 1);
    EXPECT_EQ(g.r->first_line, 1);
    EXPECT_EQ(g.r->next_line, 2);
    EXPECT_EQ(ring_line(g.r, 1), long_line);
    EXPECT_EQ(out_sb_append(g.r, 6, "second"), 2);
    EXPECT_EQ(out_sb_replace_last(g.r, "partial line grown", 18), 2);
    EXPECT_EQ(ring_line(g.r, 1), long_line);
    EXPECT_EQ(ring_line(g.r, 2), "partial line grown");
    EXPECT_EQ(out_sb_append(g.r, 5, "third"), 3);
}

TEST(ScrollbackRing, FetchingUsesTheCursor)
{
    RingGuard g(4000);
    for (int i = 1; i <= 40; i++) {
        std::string rec = make_record(i, 20);
        ASSERT_EQ(out_sb_append(g.r, 20, rec.data()), i);
    }
    const char* a = out_sb_line(g.r, 17);
    EXPECT_EQ(g.r->cursor_line, 17);
    EXPECT_EQ(out_sb_line(g.r, 17), a);  // the cached record
    const char* b = out_sb_line(g.r, 18);
    EXPECT_EQ(b - a, footprint(20));      // one step on
    EXPECT_EQ(std::string(out_sb_line(g.r, 16), 20), make_record(16, 20));
    std::string rec = make_record(99, 4);
    out_sb_append(g.r, 4, rec.data());
    EXPECT_EQ(g.r->cursor, nullptr);  // every append clears the cursor
}

TEST(ScrollbackRing, WrapDropsExactlyTheOldestLinesInTheWay)
{
    // Records of 24 bytes take 32 bytes each. In 1000 bytes lines 1-30 sit at
    // offsets 0-928; line 31 does not fit before the data end (its trailing header
    // would end at 1000), so it wraps to the start, dropping line 1 beneath it and
    // line 2 under its trailing header. From then on each line drops one.
    RingGuard g(1000);
    for (int i = 1; i <= 30; i++) {
        std::string rec = make_record(i, 24);
        ASSERT_EQ(out_sb_append(g.r, 24, rec.data()), i);
    }
    EXPECT_EQ(g.r->first_line, 1);
    std::string rec = make_record(31, 24);
    ASSERT_EQ(out_sb_append(g.r, 24, rec.data()), 31);
    EXPECT_EQ(g.r->first_line, 3);
    EXPECT_EQ(out_sb_line(g.r, 2), nullptr);
    for (int i = 32; i <= 40; i++) {
        rec = make_record(i, 24);
        ASSERT_EQ(out_sb_append(g.r, 24, rec.data()), i);
        EXPECT_EQ(g.r->first_line, i - 28);
    }
    // Lines on both sides of the wrap read back in both directions.
    for (int k = 12; k <= 40; k++) EXPECT_EQ(ring_line(g.r, k), make_record(k, 24)) << k;
    for (int k = 40; k >= 12; k--) EXPECT_EQ(ring_line(g.r, k), make_record(k, 24)) << k;
}

// Random appends and replacements of random lengths against a model of the lines:
// the ring always holds the newest lines, dense and byte for byte, read in any
// order, and drops no more than wrapping needs.
TEST(ScrollbackRing, WrapsAndReplacesAgainstAModel)
{
    for (long capacity : {1000L, 4096L, 20000L}) {
        RingGuard g(capacity);
        std::mt19937 rng(static_cast<unsigned>(capacity));
        std::deque<std::pair<int, std::string>> model;  // (line number, bytes), all lines
        int max_len = static_cast<int>(capacity / 20);
        int wrapped_first = 0;
        for (int step = 0; step < 3000; step++) {
            int len = static_cast<int>(rng() % static_cast<unsigned>(max_len));
            std::string rec = make_record(step, len);
            bool replace = !model.empty() && rng() % 4 == 0;
            int32_t n = replace ? out_sb_replace_last(g.r, rec.data(), len)
                                : out_sb_append(g.r, len, rec.data());
            if (replace) {
                ASSERT_EQ(n, model.back().first);
                model.back().second = rec;
            } else {
                ASSERT_EQ(n, static_cast<int>(model.size()) + 1);
                model.emplace_back(n, rec);
            }
            ASSERT_EQ(g.r->next_line, static_cast<int>(model.size()) + 1);
            ASSERT_GE(g.r->first_line, wrapped_first);  // the oldest end only moves on
            wrapped_first = g.r->first_line;
            ASSERT_LT(g.r->first_line, g.r->next_line);
            ASSERT_EQ(out_sb_line(g.r, g.r->first_line - 1), nullptr);

            long held = 8;  // the write slot
            for (int k = g.r->first_line; k < g.r->next_line; k++)
                held += footprint(static_cast<long>(model[k - 1].second.size()));
            ASSERT_LE(held, capacity);
            if (g.r->first_line > 1) {
                // The line dropped last could not have stayed. Room is lost only to
                // the tail given up at a wrap, a record overlapping the write, and
                // the newest record shrinking when it was replaced.
                long older = footprint(static_cast<long>(model[g.r->first_line - 2].second.size()));
                ASSERT_GT(held + older + 3 * footprint(max_len) + 16, capacity);
            }
            if (step % 97 == 0) {
                // Read every held line forward, backward and in a shuffled order.
                for (int k = g.r->first_line; k < g.r->next_line; k++)
                    ASSERT_EQ(ring_line(g.r, k), model[k - 1].second) << k;
                for (int k = g.r->next_line - 1; k >= g.r->first_line; k--)
                    ASSERT_EQ(ring_line(g.r, k), model[k - 1].second) << k;
                for (int t = 0; t < 50; t++) {
                    int span = g.r->next_line - g.r->first_line;
                    int k = g.r->first_line + static_cast<int>(rng() % static_cast<unsigned>(span));
                    ASSERT_EQ(ring_line(g.r, k), model[k - 1].second) << k;
                }
            }
        }
        EXPECT_GT(g.r->first_line, 100) << "the ring wrapped many times";
    }
}

// ---- line store ----

struct StoreGuard {
    out_line_store* s = out_store_create();
    ~StoreGuard() { out_store_destroy(s); }
};

TEST(LineStore, RecordLengthLimit)
{
    StoreGuard g;
    ASSERT_NE(g.s, nullptr);
    std::string too_long(2929, 'x'), longest = make_record(1, 2928);
    EXPECT_EQ(out_store_append(g.s, 2929, too_long.data()), 0);
    EXPECT_EQ(out_store_append(g.s, 2928, longest.data()), 1);
    EXPECT_EQ(out_store_append(g.s, 0, ""), 2);
    EXPECT_EQ(store_record(g.s, 1), longest);
    EXPECT_EQ(store_record(g.s, 2), "");
    EXPECT_EQ(out_store_get(g.s, 0), nullptr);
    EXPECT_EQ(out_store_get(g.s, 3), nullptr);
}

TEST(LineStore, RecordsRoundTripInAnyOrder)
{
    StoreGuard g;
    ASSERT_NE(g.s, nullptr);
    std::mt19937 rng(7);
    std::deque<std::string> model;
    for (int i = 1; i <= 300; i++) {
        int len = static_cast<int>(rng() % 2929);
        std::string rec = make_record(i, len);
        ASSERT_EQ(out_store_append(g.s, len, rec.data()), static_cast<int>(model.size()) + 1);
        model.push_back(rec);
    }
    // Every record reads back byte for byte, from the newest down and at random.
    for (int k = static_cast<int>(model.size()); k >= 1; k--)
        ASSERT_EQ(store_record(g.s, k), model[k - 1]) << k;
    for (int t = 0; t < 200; t++) {
        int k = 1 + static_cast<int>(rng() % model.size());
        ASSERT_EQ(store_record(g.s, k), model[k - 1]) << k;
    }
    // Appending after reads continues the numbering.
    EXPECT_EQ(out_store_append(g.s, 3, "end"), static_cast<int>(model.size()) + 1);
    EXPECT_EQ(store_record(g.s, static_cast<int>(model.size()) + 1), "end");
    EXPECT_EQ(store_record(g.s, 1), model[0]);
}

TEST(LineStore, ClearRestartsNumberingAndDestroyErasesTheFile)
{
    out_line_store* s = out_store_create();
    ASSERT_NE(s, nullptr);
    out_store_append(s, 3, "one");
    out_store_append(s, 3, "two");
    ASSERT_EQ(out_store_clear(s), 0);
    EXPECT_EQ(out_store_get(s, 1), nullptr);
    EXPECT_EQ(out_store_append(s, 5, "again"), 1);
    EXPECT_EQ(store_record(s, 1), "again");
    std::string path = s->path;
    out_store_destroy(s);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(LineStore, StoresNeverShareAFile)
{
    StoreGuard a, b;
    ASSERT_NE(a.s, nullptr);
    ASSERT_NE(b.s, nullptr);
    EXPECT_NE(a.s->number, b.s->number);
    EXPECT_STRNE(a.s->path, b.s->path);
    out_store_append(a.s, 1, "a");
    out_store_append(b.s, 1, "b");
    EXPECT_EQ(store_record(a.s, 1), "a");
    EXPECT_EQ(store_record(b.s, 1), "b");
}

// A write that falls short is not counted as a record: the store says so and its
// earlier records stay readable.
TEST(LineStore, FailedWriteIsReportedAndKeepsEarlierRecords)
{
    StoreGuard g;
    ASSERT_NE(g.s, nullptr);
    std::string first = make_record(1, 100), second = make_record(2, 2000);
    ASSERT_EQ(out_store_append(g.s, 100, first.data()), 1);

    // Limit the file size so the next record cannot be written whole.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(g.s->write_off + 500);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t got = out_store_append(g.s, 2000, second.data());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(got, 0);
    EXPECT_EQ(g.s->write_failed, 1);
    EXPECT_EQ(g.s->next_record, 2);
    EXPECT_EQ(store_record(g.s, 1), first);
    // With room again the record goes in under the next number.
    EXPECT_EQ(out_store_append(g.s, 2000, second.data()), 2);
    EXPECT_EQ(store_record(g.s, 2), second);
    EXPECT_EQ(store_record(g.s, 1), first);
}

}  // namespace
