// Sorting observations: the sort command and its methods, the ordering of
// numbers, missing values and strings, stability, Break in the middle of a
// sort, the index routines and the integer-table sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/commands.h"
#include "kernel/data/sort.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/syntax_fixture.h"
#include "kernel/data/ds_hooks.h"

namespace {

const char* const kMethods[] = {"", ", _ivec", ", _ivar", ", _swap"};

class SortTest : public SyntaxTest {
protected:
    void TearDown() override
    {
        g_ds_hooks.sort_poll = nullptr;
        SyntaxTest::TearDown();
    }
    int sort(const std::string& args) { return run(ds_cmd_sort, args); }

    double num(int64_t i, int v) { return ds_get_num(i, ds_current, v); }
    std::string str(int64_t i, int v)
    {
        char buf[ST_STR_MAX + 1];
        return ds_get_str(i, ds_current, buf, v);
    }
    std::vector<double> column(int v)
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_nobs(); i++) out.push_back(num(i, v));
        return out;
    }
    std::vector<std::string> strings(int v)
    {
        std::vector<std::string> out;
        for (int64_t i = 1; i <= ds_nobs(); i++) out.push_back(str(i, v));
        return out;
    }
    // Every record as bytes, for comparing datasets as multisets of records.
    std::vector<std::string> records()
    {
        std::vector<std::string> out;
        std::string rec(ds_current->lrec, '\0');
        for (int64_t i = 1; i <= ds_nobs(); i++) {
            obs_read(i, rec.data(), -1);
            out.push_back(rec);
        }
        return out;
    }
    std::vector<int> sortlist()
    {
        std::vector<int> out;
        for (int i = 0; ds_current->sortlist[i]; i++) out.push_back(ds_current->sortlist[i]);
        return out;
    }
    void put_strings(int v, const std::vector<std::string>& values)
    {
        for (size_t i = 0; i < values.size(); i++) ds_put_str(ds_current, (int64_t)i + 1, v, values[i].c_str());
    }
};

double miss(char letter)
{
    return missing_ext(letter);
}

// Numbers come first, then ".", ".a" ... ".z", in every numeric storage type
// and by every method; -0 and 0 tie.
TEST_F(SortTest, NumbersThenMissingValuesInEveryTypeAndMethod)
{
    const std::vector<double> in = {miss('z'), 3, MISSING_DOT, -2, miss('a'), 0, 100, -100, 1, miss('b')};
    const std::vector<double> want = {-100, -2, 0, 1, 3, 100, MISSING_DOT, miss('a'), miss('b'), miss('z')};
    for (int type : {ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE}) {
        for (const char* method : kMethods) {
            ds_clear(1);
            add_var("x", type);
            add_obs((int64_t)in.size());
            put(1, in);
            ASSERT_EQ(sort(std::string("x") + method), 0) << type << method;
            EXPECT_EQ(column(1), want) << "type " << type << method;
            EXPECT_EQ(sortlist(), std::vector<int>({1})) << type << method;
        }
    }
}

TEST_F(SortTest, StringsByUnsignedBytesPrefixFirst)
{
    const std::vector<std::string> in = {"abc", "a", "B", "", "ab", "\xe9t\xe9", "Z", "b"};
    const std::vector<std::string> want = {"", "B", "Z", "a", "ab", "abc", "b", "\xe9t\xe9"};
    for (const char* method : kMethods) {
        ds_clear(1);
        add_var("s", 5);
        add_obs((int64_t)in.size());
        put_strings(1, in);
        // Bytes after a shorter text's end must not count.
        ds_put_str_raw(2, 1, ds_current, "a\0zzz");
        ASSERT_EQ(sort(std::string("s") + method), 0);
        EXPECT_EQ(strings(1), want) << method;
    }
}

// Data already in order move nothing and draw nothing from the shuffle
// generator; data in exactly descending order are reversed in place, which
// turns ties around unless stable is asked for.
TEST_F(SortTest, OrderedAndReversedDataAreNotSorted)
{
    add_var("g", ST_INT);
    add_var("id", ST_LONG);
    add_obs(6);
    put(1, {1, 1, 2, 2, 3, 3});
    put(2, {1, 2, 3, 4, 5, 6});
    const int seed = g_set.sortseed;
    ASSERT_EQ(sort("g"), 0);
    EXPECT_EQ(column(2), std::vector<double>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sortlist(), std::vector<int>({1}));

    put(1, {3, 3, 2, 2, 1, 1});
    ASSERT_EQ(sort("g"), 0);
    EXPECT_EQ(column(1), std::vector<double>({1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(column(2), std::vector<double>({6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(g_set.sortseed, seed);

    put(1, {3, 3, 2, 2, 1, 1});
    put(2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(sort("g, stable"), 0);
    EXPECT_EQ(column(2), std::vector<double>({5, 6, 3, 4, 1, 2}));
    EXPECT_EQ(ds_nvars(), 2) << "the stable key is dropped again";
    EXPECT_EQ(sortlist(), std::vector<int>({1}));
}

// A larger mixed dataset against an independent reference: std::stable_sort
// with the ordering written out here (doubles with missing values above all
// numbers, strings by unsigned bytes up to their end). Every method with
// stable must give exactly the reference; without stable the keys must still
// be in order and the records a permutation of the old ones.
TEST_F(SortTest, AllMethodsAgreeWithReferenceOrdering)
{
    add_var("g", ST_BYTE);
    add_var("x", ST_DOUBLE);
    add_var("s", 20);
    add_var("id", ST_LONG);
    const int n = 3000;
    add_obs(n);
    std::mt19937 rng(7);
    struct row {
        double g, x;
        std::string s;
        int id;
    };
    std::vector<row> rows;
    const char* words[] = {"", "a", "ab", "abc", "B", "b", "zzzzzzzzzzzzzzzzzzz1", "zzzzzzzzzzzzzzzzzzz2"};
    for (int i = 0; i < n; i++) {
        row r;
        r.g = rng() % 7 == 0 ? MISSING_DOT : (double)(rng() % 5) - 2;
        int k = (int)(rng() % 10);
        r.x = k == 0 ? miss('c') : k == 1 ? -0.0 : k == 2 ? 0.0 : (double)(rng() % 4) / 4 - 0.5;
        r.s = words[rng() % 8];
        r.id = i + 1;
        rows.push_back(r);
        ds_put_num(r.g, i + 1, ds_current, 1);
        ds_put_num(r.x, i + 1, ds_current, 2);
        ds_put_str(ds_current, i + 1, 3, r.s.c_str());
        ds_put_num(r.id, i + 1, ds_current, 4);
    }
    const std::vector<std::string> before = records();
    auto by_keys = [](const row& a, const row& b) {
        if (a.g != b.g) return a.g < b.g;
        if (a.s != b.s) return std::strcmp(a.s.c_str(), b.s.c_str()) < 0;
        if (a.x != b.x) return a.x < b.x;
        return false;
    };
    std::vector<row> ref = rows;
    std::stable_sort(ref.begin(), ref.end(), by_keys);
    std::vector<double> want_ids;
    for (const row& r : ref) want_ids.push_back(r.id);

    for (const char* method : kMethods) {
        for (int i = 0; i < n; i++) obs_write(i + 1, before[(size_t)i].data(), -1);
        std::string opts = method[0] ? std::string(method) + " stable" : ", stable";
        ASSERT_EQ(sort("g s x" + opts), 0) << opts;
        EXPECT_EQ(column(4), want_ids) << opts;
        EXPECT_EQ(sortlist(), std::vector<int>({1, 3, 2})) << opts;

        for (int i = 0; i < n; i++) obs_write(i + 1, before[(size_t)i].data(), -1);
        ASSERT_EQ(sort(std::string("g s x") + method), 0) << method;
        for (int64_t i = 1; i < n; i++) {
            row a{num(i, 1), num(i, 2), str(i, 3), 0}, b{num(i + 1, 1), num(i + 1, 2), str(i + 1, 3), 0};
            ASSERT_FALSE(by_keys(b, a)) << method << " at " << i;
        }
        std::vector<std::string> after = records(), old = before;
        std::sort(after.begin(), after.end());
        std::sort(old.begin(), old.end());
        EXPECT_EQ(after, old) << method;
    }
}

// Enough observations for the work to be shared between threads: the result
// must still be exactly the stable order.
TEST_F(SortTest, LargeSortIsExactAndStable)
{
    add_var("g", ST_INT);
    add_var("x", ST_FLOAT);
    add_var("id", ST_LONG);
    const int n = 300000;
    add_obs(n);
    std::mt19937 rng(11);
    struct row {
        double g, x;
        int id;
    };
    std::vector<row> rows((size_t)n);
    for (int i = 0; i < n; i++) {
        row& r = rows[(size_t)i];
        r.g = rng() % 50 == 0 ? miss('a') : (double)(int)(rng() % 300) - 150;
        r.x = (float)((int)(rng() % 2000) - 1000) / 8.0f;
        r.id = i + 1;
        ds_put_num(r.g, i + 1, ds_current, 1);
        ds_put_num(r.x, i + 1, ds_current, 2);
        ds_put_num(r.id, i + 1, ds_current, 3);
    }
    // The sort must leave the ids (variable 3) in the stable order of less.
    auto expect_stable = [&](auto rows, auto less, const char* args) {
        std::stable_sort(rows.begin(), rows.end(), less);
        std::vector<double> want;
        for (const auto& r : rows) want.push_back(r.id);
        ASSERT_EQ(sort(args), 0) << args;
        EXPECT_EQ(column(3), want) << args;
    };
    expect_stable(rows, [](const row& a, const row& b) { return a.g != b.g ? a.g < b.g : a.x < b.x; },
                  "g x, stable");

    // Most values share their leading bits, so some buckets are split again.
    add_var("y", ST_DOUBLE);
    std::vector<double> ys;
    for (int64_t i = 1; i <= n; i++) {
        double y = rng() % 10 ? 1.0 + (double)rng() / 4294967296.0 : -(double)(rng() % 1000);
        ys.push_back(y);
        ds_put_num(y, i, ds_current, 4);
    }
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(sort("y"), 0);
    EXPECT_EQ(column(4), ys);

    // A string key and a number: each thread keeps a value per string byte
    // (more than a cache line of them, and more than the packed words), and
    // the keys need words beyond the first.
    add_var("s", 10);
    struct srow {
        std::string s;
        double x;
        int id;
    };
    std::vector<srow> srows;
    for (int64_t i = 1; i <= n; i++) {
        std::string v((size_t)(rng() % 11), 'a');
        for (char& ch : v) ch = (char)('a' + rng() % 3);
        ds_put_str(ds_current, i, 5, v.c_str());
        srows.push_back({v, num(i, 2), (int)num(i, 3)});
    }
    expect_stable(srows, [](const srow& a, const srow& b) { return a.s != b.s ? a.s < b.s : a.x < b.x; },
                  "s x, stable");
}

// One integer key whose values span at most 2^13 codes is sorted by a
// single counting pass that moves the records straight to their places; it
// must give the stable order with every record whole: byte keys with
// missing values, int and long keys at the width limit and one past it (the
// general radix path), records whose width takes each way of copying, a sort
// in a range, enough observations for several parts.
TEST_F(SortTest, SmallIntegerKeyMovesWholeRecordsInStableOrder)
{
    const struct {
        int type;     // the key's storage type
        int lo, span; // key values lo .. lo + span - 1
        int pad;      // string width beside the key (0: none)
        int64_t n;    // observations (above 2^18 the work is split into parts)
        int64_t first, last;  // the range sorted (0: all)
    } cases[] = {
        {ST_BYTE, -100, 200, 0, 270000, 0, 0},      // with missing values: 8-bit codes
        {ST_INT, 0, 1000, 3, 20000, 0, 0},          // records of 4 to 8 bytes copied
        {ST_INT, -30, 1000, 9, 20000, 0, 0},        // 8 to 16
        {ST_LONG, -4096, 8192, 20, 270000, 0, 0},   // 16 to 32, exactly 13 bits
        {ST_LONG, -4096, 8193, 20, 20000, 0, 0},    // 14 bits: the general path
        {ST_INT, 5, 40, 40, 20000, 0, 0},           // wider than 32 bytes
        {ST_BYTE, 0, 3, 0, 270000, 11, 269000},     // in a range
    };
    for (const auto& c : cases) {
        const int64_t n = c.n;
        const std::string what = "type " + std::to_string(c.type) + " span " + std::to_string(c.span) +
                                 " pad " + std::to_string(c.pad);
        ds_clear(1);
        add_var("g", c.type);
        add_var("id", ST_LONG);
        if (c.pad) add_var("s", c.pad);
        add_obs(n);
        std::mt19937 rng(17);
        std::vector<double> key((size_t)n + 1);
        for (int64_t i = 1; i <= n; i++) {
            const int k = (int)(rng() % 400);
            const double g = c.type == ST_BYTE && k == 0 ? MISSING_DOT
                           : c.type == ST_BYTE && k == 1 ? miss('z')
                                                        : c.lo + (double)(rng() % (unsigned)c.span);
            key[(size_t)i] = g;
            ds_put_num(g, i, ds_current, 1);
            ds_put_num((double)i, i, ds_current, 2);
            if (c.pad) {
                std::string v((size_t)(rng() % (unsigned)(c.pad + 1)), 'a');
                for (char& ch : v) ch = (char)('a' + rng() % 26);
                ds_put_str(ds_current, i, 3, v.c_str());
            }
        }
        const std::vector<std::string> before = records();
        const int64_t first = c.first ? c.first : 1, last = c.last ? c.last : n;
        std::vector<int64_t> want;
        for (int64_t i = first; i <= last; i++) want.push_back(i);
        std::stable_sort(want.begin(), want.end(),
                         [&](int64_t a, int64_t b) { return key[(size_t)a] < key[(size_t)b]; });
        std::string args = "g";
        if (c.first) args += " in " + std::to_string(c.first) + "/" + std::to_string(c.last);
        ASSERT_EQ(sort(args), 0) << what;
        const std::vector<std::string> after = records();
        for (int64_t i = 1; i <= n; i++) {
            const int64_t from = i < first || i > last ? i : want[(size_t)(i - first)];
            ASSERT_EQ(after[(size_t)(i - 1)], before[(size_t)(from - 1)]) << what << " at " << i;
        }
    }
}

// The index sorts order their cells by the same counting pass for one small
// integer key: the index names the observations in stable key order.
TEST_F(SortTest, SmallIntegerKeyOrdersAnIndexStably)
{
    add_var("g", ST_INT);
    add_var("ix", ST_LONG);
    const int n = 270000;
    add_obs(n);
    std::mt19937 rng(23);
    std::vector<int64_t> want;
    std::vector<double> key((size_t)n + 1);
    for (int64_t i = 1; i <= n; i++) {
        key[(size_t)i] = (double)(rng() % 700) - 350;
        ds_put_num(key[(size_t)i], i, ds_current, 1);
        // The index starts in a scrambled order: ties keep that order.
        want.push_back(i);
    }
    std::shuffle(want.begin(), want.end(), rng);
    for (int64_t p = 1; p <= n; p++) ds_put_long(ds_current, p, 2, (int32_t)want[(size_t)(p - 1)]);
    std::stable_sort(want.begin(), want.end(),
                     [&](int64_t a, int64_t b) { return key[(size_t)a] < key[(size_t)b]; });
    const int keys[] = {1, 0};
    ASSERT_EQ(sort_obs_by(2, keys, n, 0), 0);
    for (int64_t p = 1; p <= n; p++) ASSERT_EQ(num(p, 2), (double)want[(size_t)(p - 1)]) << p;
}

TEST_F(SortTest, InRangeSortsOnlyTheRange)
{
    add_var("x", ST_DOUBLE);
    add_obs(6);
    put(1, {9, 5, 4, 3, 1, 0});
    ASSERT_EQ(sort("x"), 0);
    put(1, {0, 5, 4, 7, 9, 10});
    ASSERT_EQ(sort("x in 2/4"), 0);
    EXPECT_EQ(column(1), std::vector<double>({0, 4, 5, 7, 9, 10}));
    EXPECT_TRUE(sortlist().empty()) << "a partial sort that moves data forgets the order";

    ASSERT_EQ(sort("x"), 0);
    put(1, {0, 4, 4, 4, 9, 10});
    ASSERT_EQ(sort("x in 2/4"), 0);
    EXPECT_EQ(sortlist(), std::vector<int>({1})) << "all keys equal in the range: left as it was";
}

TEST_F(SortTest, CommandErrors)
{
    add_var("x", ST_DOUBLE);
    add_var("v", ST_LONG);
    add_obs(3);
    const struct {
        const char* args;
        int rc;
    } cases[] = {
        {"x, index(v) stable", 198},
        {"x in 1/2, index(v)", 198},
        {"x, bogus", 198},
        {"x if x > 1", 101},
        {"", 100},
        {"nosuch", 111},
        {"x, index(nosuch)", 111},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sort(c.args), c.rc) << c.args;
        take();
    }
}

// Break raised from the poll step in the middle of a sort: the code comes
// back, the observations are a permutation of the old ones and the work
// variables are gone.
TEST_F(SortTest, BreakLeavesAPermutation)
{
    add_var("x", ST_DOUBLE);
    add_var("s", 3);
    add_obs(2000);
    std::mt19937 rng(3);
    for (int64_t i = 1; i <= 2000; i++) {
        ds_put_num((double)(rng() % 500), i, ds_current, 1);
        char s[4] = {(char)('a' + rng() % 26), (char)('a' + rng() % 26), 0, 0};
        ds_put_str(ds_current, i, 2, s);
    }
    std::vector<std::string> old = records();
    std::sort(old.begin(), old.end());
    static int countdown;
    g_ds_hooks.sort_poll = [] {
        if (--countdown == 0) g_break.pending = 1;
    };
    for (const char* method : kMethods) {
        int broke = 0;
        for (int at : {3, 50, 400}) {
            countdown = at;
            std::string args = std::string("x s") + (method[0] ? std::string(method) + " stable" : ", stable");
            int rc = sort(args);
            g_break.pending = 0;
            if (countdown > 0) continue;  // finished before the Break came
            broke++;
            EXPECT_EQ(rc, 1) << args << " at " << at;
            EXPECT_EQ(ds_nvars(), 2) << args;
            std::vector<std::string> now = records();
            std::sort(now.begin(), now.end());
            EXPECT_EQ(now, old) << args << " at " << at;
        }
        EXPECT_GT(broke, 0) << method;
    }
}

TEST_F(SortTest, ZeroSeedStillSorts)
{
    add_var("x", ST_DOUBLE);
    add_obs(5);
    put(1, {2, 5, 1, 4, 3});
    g_set.sortseed = 0;
    ASSERT_EQ(sort("x, _swap"), 0);
    EXPECT_EQ(column(1), std::vector<double>({1, 2, 3, 4, 5}));
    EXPECT_EQ(g_set.sortseed, 0);
}

// The radix path moves the shuffle generator on exactly as the comparison
// sort's shuffle does, so the seed sequence does not depend on the method.
TEST_F(SortTest, EveryMethodAdvancesTheSeedAlike)
{
    add_var("x", ST_DOUBLE);
    add_obs(40);
    std::vector<double> seeds;
    for (const char* method : kMethods) {
        std::vector<double> v;
        for (int i = 0; i < 40; i++) v.push_back((i * 17) % 40);
        put(1, v);
        g_set.sortseed = 1001;
        ASSERT_EQ(sort(std::string("x") + method), 0);
        seeds.push_back(g_set.sortseed);
    }
    // 80 draws from 1001: the state times 68969^80 modulo 2^31.
    uint64_t x = 1001;
    for (int i = 0; i < 80; i++) x = x * 68969 % 2147483648ull;
    EXPECT_EQ(seeds, std::vector<double>(4, (double)x));
}

TEST_F(SortTest, UniqueInts)
{
    const struct {
        std::vector<int32_t> in, out;
    } cases[] = {
        {{3, 1, 3, 2}, {1, 2, 3}},
        {{1, 1, 2, 5, 5}, {1, 2, 5}},
        {{9, 7, 7, -3}, {-3, 7, 9}},
        {{4, 4, 4}, {4}},
        {{6}, {6}},
        {{-2147483647, 2147483647, 0, 0}, {-2147483647, 0, 2147483647}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> t = c.in;
        int k = sort_unique_ints(t.data(), (int)t.size());
        t.resize((size_t)k);
        EXPECT_EQ(t, c.out);
    }
}

// sortpreserve: the index made before a program changes the order puts the
// observations back, ties and all.
TEST_F(SortTest, IndexRestoresTheRecordedOrder)
{
    add_var("g", ST_DOUBLE);
    add_var("id", ST_LONG);
    add_obs(8);
    put(1, {2, 1, 2, 1, 3, 3, 1, 2});
    put(2, {1, 2, 3, 4, 5, 6, 7, 8});
    char name[40];
    ASSERT_EQ(sort_index_create(name), 0);
    const int iv = ds_nvars();
    EXPECT_EQ(ds_current->types[iv - 1], ST_LONG);
    ASSERT_EQ(sort("g"), 0);
    ASSERT_EQ(column(2), std::vector<double>({2, 4, 7, 1, 3, 8, 5, 6}));
    ASSERT_EQ(sort_restore_index(name, nullptr, 0, 0), 0);
    EXPECT_EQ(column(2), std::vector<double>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(sortlist().empty());

    // The sort command's index() restores with the command's keys leading:
    // order of g, ties in the recorded order.
    add_var("r", ST_DOUBLE);
    put(4, {5, 3, 8, 1, 7, 2, 6, 4});
    ASSERT_EQ(sort("r"), 0);
    ASSERT_EQ(sort(std::string("g, index(") + name + ")"), 0);
    EXPECT_EQ(column(2), std::vector<double>({2, 4, 7, 1, 3, 8, 5, 6}));
    EXPECT_EQ(sortlist(), std::vector<int>({1}));

    EXPECT_EQ(sort_restore_index("nosuch", nullptr, 0, 1), 111);
    EXPECT_EQ(take_joined(), "variable nosuch not found");
}

TEST_F(SortTest, IndirectSortsOrderTheIndexOnly)
{
    add_var("x", ST_DOUBLE);
    add_var("s", 4);
    add_var("ix", ST_LONG);
    add_var("m", ST_BYTE);
    add_obs(7);
    put(1, {5, MISSING_DOT, 1, 4, 1, 0, 9});
    put_strings(2, {"d", "b", "b", "a", "c", "a", "e"});
    put(4, {0, 0, 1, 0, 0, 0, MISSING_DOT});
    const std::vector<double> x_before = column(1);

    int64_t last = 0;
    ASSERT_EQ(sort_sample_index(&g_parse, 1, 3, 1, 7, 4, &last), 0);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(column(1), x_before) << "observations stay where they are";
    std::vector<double> keys;
    for (int64_t p = 1; p <= last; p++) keys.push_back(num((int64_t)num(p, 3), 1));
    EXPECT_EQ(keys, std::vector<double>({0, 1, 1, 4, 5, MISSING_DOT}));
    EXPECT_EQ(num(7, 3), 7) << "the excluded observation ends the index";

    for (int64_t p = 1; p <= 7; p++) ds_put_long(ds_current, p, 3, (int32_t)p);
    const int keys2[] = {2, 1, 0};
    ASSERT_EQ(sort_obs_by(3, keys2, 7, 0), 0);
    EXPECT_EQ(column(3), std::vector<double>({6, 4, 3, 2, 5, 1, 7}));
}

}  // namespace
