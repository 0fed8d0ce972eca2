// Randomized test of the dataset store: long random sequences of storage
// operations applied to the store and to a plain model side by side; after
// every step every cell, the layout invariants and every map entry are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/data/ds_internal.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/data_fixture.h"

namespace {

// One cell of the model: the text of a string cell, or the bits of the number
// a numeric cell must read back as.
struct cell {
    uint64_t bits;   // numeric value read back
    std::string s;   // string value read back
};

// Variables and observations are numbered from 1 in the store but from 0 here, so cell (i, v) of
// the store is rows[i - 1][v - 1]. Each row holds one cell per entry of types, and an operation
// must change both sides in the same way.
struct model {
    std::vector<int> types;                 // storage type of each variable
    std::vector<std::vector<cell>> rows;    // observations 1..N
};

// Comparing bits instead of doubles keeps the missing codes apart and makes 0.0 differ from -0.0.
uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    return b;
}

// A string type's code is its width in bytes, so 5 means a string of up to five characters.
bool is_str(int type)
{
    return type >= 1 && type <= ST_STR_MAX;
}

// What a filled new cell must read as: "." for numbers, an empty text for strings.
cell empty_cell(int type)
{
    return is_str(type) ? cell{0, ""} : cell{bits_of(MISSING_DOT), ""};
}

class StoreRandomTest : public DataTest {
protected:
    std::mt19937_64 rng_;
    model m_;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // 60 percent numeric types, about 6 percent the widest string (15 percent of the remaining
    // 40), and the rest strings of 1 to 40 bytes.
    int random_type()
    {
        static const int numeric[] = {ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE};
        if (chance(60)) return numeric[pick(0, 4)];
        return chance(15) ? ST_STR_MAX : pick(1, 40);
    }

    // Writes a random value valid for the type into (i, v) of both.
    void write_random(int64_t i, int v)
    {
        int type = m_.types[v - 1];
        cell& c = m_.rows[i - 1][v - 1];
        if (is_str(type)) {
            // The length may equal the width, which leaves no room for a NUL in the cell.
            std::string t((size_t)pick(0, type), 'a');
            for (char& ch : t) ch = (char)('a' + pick(0, 25));
            ds_put_str(ds_, i, v, t.c_str());
            c.s = t;
            return;
        }
        double x;
        if (chance(10)) {
            x = ds_missing_code((uint32_t)pick(0, 26));
        } else {
            // Values stay inside each type's range, and the float is rounded to single precision
            // first, so the model can hold x itself as the value to be read back.
            switch (type) {
            case ST_BYTE: x = pick(-127, 100); break;
            case ST_INT: x = pick(-32767, 32740); break;
            case ST_LONG: x = pick(-2147483647, 2147483620); break;
            case ST_FLOAT: x = (double)(float)(pick(-1000000, 1000000) / 7.0); break;
            default: x = pick(-1000000000, 1000000000) / 3.0; break;
            }
        }
        ds_put_num(x, i, ds_, v);
        c.bits = bits_of(x);
    }

    void add_var()
    {
        int type = random_type();
        ASSERT_EQ(ds_add_var(ds_, "v", type, nullptr), 0);
        m_.types.push_back(type);
        // The rows must grow before write_random runs, because it writes into the model cell of
        // the new variable, which is the last one, number ds_->k.
        for (auto& row : m_.rows) row.push_back(empty_cell(type));
        for (int64_t i = 1; i <= (int64_t)m_.rows.size(); i++) write_random(i, ds_->k);
    }

    void add_obs(int n)
    {
        // Without fill the test assumes nothing about the new cells and writes each of them before
        // the next check.
        bool fill = chance(70);
        ASSERT_EQ(ds_add_obs(ds_, n, fill), 0);
        size_t first = m_.rows.size();
        for (int j = 0; j < n; j++) {
            std::vector<cell> row;
            for (int t : m_.types) row.push_back(empty_cell(t));
            m_.rows.push_back(row);
        }
        if (!fill)
            for (size_t i = first; i < m_.rows.size(); i++)
                for (int v = 1; v <= ds_->k; v++) write_random((int64_t)i + 1, v);
    }

    void drop_marked_vars()
    {
        // Bytes rather than bool, because the store reads the marks through a plain byte pointer.
        std::vector<uint8_t> marks(m_.types.size());
        for (auto& b : marks) b = chance(15);
        ASSERT_EQ(ds_drop_marked_vars(ds_, marks.data(), 1), 0);
        // Going from the last variable to the first keeps the positions still to be visited valid
        // after each erase.
        for (size_t v = marks.size(); v-- > 0;) {
            if (!marks[v]) continue;
            m_.types.erase(m_.types.begin() + (long)v);
            for (auto& row : m_.rows) row.erase(row.begin() + (long)v);
        }
    }

    void drop_marked_obs()
    {
        int v = 0;
        // The first byte variable serves as the marker; with none, the step does nothing.
        for (int j = 1; j <= ds_->k && !v; j++)
            if (m_.types[j - 1] == ST_BYTE) v = j;
        if (!v) return;
        for (int64_t i = 1; i <= (int64_t)m_.rows.size(); i++) {
            int mark = chance(40);
            ds_put_num(mark, i, ds_, v);
            // The int mark is converted to double here as in ds_put_num, so 1 is compared as the
            // bits of 1.0.
            m_.rows[i - 1][v - 1].bits = bits_of(mark);
        }
        ASSERT_EQ(ds_drop_marked_obs(ds_, v), 0);
        std::vector<std::vector<cell>> kept;
        for (auto& row : m_.rows)
            if (row[v - 1].bits == bits_of(0.0)) kept.push_back(std::move(row));
        m_.rows.swap(kept);
    }

    void move_var()
    {
        if (ds_->k < 2) return;
        int from = pick(1, ds_->k), to = pick(1, ds_->k);
        var_move(from, to, nullptr, 0);
        // Moving one element shifts those between the two places by one. With a b c d, from 4 to 2
        // gives a d b c, and from 2 to 4 gives a c d b.
        auto rotate = [&](auto& vec) {
            auto it = vec.begin();
            if (from > to) std::rotate(it + to - 1, it + from - 1, it + from);
            else if (from < to) std::rotate(it + from - 1, it + from, it + to);
        };
        rotate(m_.types);
        for (auto& row : m_.rows) rotate(row);
    }

    void truncate(int n)
    {
        ds_truncate_obs(ds_, n);
        m_.rows.resize((size_t)n);
    }

    // Picks a stride between the record length and the widest one that the present segments can
    // hold, moves the records to it, and then rebuilds the map, whose entries depend on the number
    // of records per segment.
    void change_stride()
    {
        uint32_t lo = std::max<uint32_t>(ds_->lrec, 1);
        uint32_t hi = std::min<uint32_t>(ds_->width_max, ds_->segment_size);
        // This bound counts bytes only, but a record is not split between segments, so the loop
        // below lowers the stride further. With two segments of 10 bytes and 5 slots it gives 4,
        // which holds only 4 records; 3 holds 6.
        if (ds_->slots) hi = std::min<uint64_t>(hi, (uint64_t)ds_->S * ds_->segment_size / ds_->slots);
        if (hi < lo) return;
        uint32_t a = (uint32_t)pick((int)lo, (int)std::min<uint32_t>(hi, lo + 3000));
        while (a > lo && (uint64_t)(ds_->segment_size / a) * ds_->S < ds_->slots) a--;
        ASSERT_EQ(ds_move_stride(ds_, a), 0);
        ASSERT_EQ(ds_sync_segmap(ds_), 0);
        EXPECT_EQ(ds_->width, a);
    }

    void check()
    {
        ASSERT_EQ(ds_->k, (int)m_.types.size());
        ASSERT_EQ(ds_->n, (int64_t)m_.rows.size());
        // Slot 0 is the template, so N observations take N + 1 slots, and an empty store has none
        // after the operations used here.
        ASSERT_EQ(ds_->slots, m_.rows.empty() ? 0u : (uint32_t)m_.rows.size() + 1);
        uint32_t off = 0;
        for (int v = 0; v < ds_->k; v++) {
            ASSERT_EQ(ds_->types[v], m_.types[v]);
            // Cells lie one after the other in variable order with no padding.
            ASSERT_EQ(ds_->offsets[v], off);
            off += (uint32_t)var_type_width(ds_->types[v]);
        }
        ASSERT_EQ(ds_->lrec, off);
        ASSERT_LE(ds_->lrec, ds_->width);
        ASSERT_LE(ds_->width, ds_->width_max);
        ASSERT_EQ(ds_->n_per_S, ds_->segment_size / ds_->width);
        ASSERT_LE((uint64_t)ds_->slots, (uint64_t)ds_->S * ds_->n_per_S);
        ASSERT_EQ(ds_->map_slots, ds_->slots);
        ASSERT_EQ(ds_->map_n_per_S, ds_->n_per_S);
        // Plain comparisons in the loops; a mismatch is reported once.
        for (uint32_t i = 0; i < ds_->slots; i++)
            if (ds_->map[i >> DS_MAP_SHIFT][i & DS_MAP_MASK] != i / ds_->n_per_S)
                FAIL() << "map entry of slot " << i;
        char buf[ST_STR_MAX + 1];
        for (int64_t i = 1; i <= ds_->n; i++)
            for (int v = 1; v <= ds_->k; v++) {
                const cell& c = m_.rows[i - 1][v - 1];
                bool same = is_str(m_.types[v - 1]) ? c.s == ds_get_str(i, ds_, buf, v)
                                                    : c.bits == bits_of(ds_get_num(i, ds_, v));
                if (!same) FAIL() << "cell " << i << "," << v;
            }
    }

    // The model starts empty, so the store must be empty too; the caller retunes it before each
    // run.
    void run(uint64_t seed, int steps)
    {
        rng_.seed(seed);
        m_ = model{};
        for (int step = 0; step < steps; step++) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            const int n = (int)m_.rows.size();
            // A branch whose guard fails passes the step to the next one that fits: with 40
            // variables, op 10 adds observations, and with 6000 observations as well it drops
            // marked variables.
            int op = pick(1, 100);
            if (op <= 22 && ds_->k < 40) add_var();
            else if (op <= 44 && n < 6000) add_obs(chance(10) ? pick(500, 3000) : pick(1, 60));
            else if (op <= 50) drop_marked_vars();
            else if (op <= 56) drop_marked_obs();
            else if (op <= 62 && n > 0) truncate(chance(20) ? pick(0, n - 1) : pick(n - n / 4 - 1, n - 1));
            else if (op <= 68) ASSERT_EQ(ds_shrink(ds_), 0);
            else if (op <= 80) change_stride();
            else if (op <= 88) move_var();
            else
                for (int j = 0; j < 30 && n > 0 && ds_->k > 0; j++) write_random(pick(1, n), pick(1, ds_->k));
            // A failed ASSERT in a helper leaves only that helper, so the run has to stop here
            // before the store and the model drift further apart.
            if (HasFatalFailure()) return;
            check();
            if (HasFatalFailure()) return;
        }
        // The sequence must have moved records both ways and changed the segment count.
        EXPECT_GT(ds_->counters[DSC_WIDER_OK], 0u);
        EXPECT_GT(ds_->counters[DSC_LONGER_OK], 0u);
        EXPECT_GT(ds_->counters[DSC_SEG_UP_OK], 0u);
    }
};

TEST_F(StoreRandomTest, RandomOperationSequencesMatchThePlainModel)
{
    // Small segments and tables so that segments, strides and table sizes change often.
    auto tune = [](dataset* d) {
        d->seg_size_suggested = 1u << 20;
        d->niceness = 10;
        d->vartab = {2, 4, 32767, 3, 5};
        d->segtab = {2, 3, 400, 2, 3};
        d->K_max = 2048;
    };
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        ASSERT_NE(retune(tune), nullptr);
        run(seed, 250);
        if (HasFatalFailure()) return;
    }
    // The same with a kept niceness delay: memory is returned only by shrink.
    ASSERT_NE(retune([&](dataset* d) { tune(d); d->niceness = 5; d->prelloacate = 0; }), nullptr);
    run(99, 250);
}

}  // namespace
