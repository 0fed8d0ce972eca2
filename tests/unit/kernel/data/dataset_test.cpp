// Dataset store: typed cells, slot counts, strides, limits, memory refusals,
// giving memory back, and refusal after the map is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/data/ds_internal.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/data_fixture.h"
#include "kernel/data/ds_hooks.h"

namespace {

uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    return b;
}

// Lets the table below state its inputs as exact bits, NaN patterns included.
double from_bits(uint64_t b)
{
    double x;
    memcpy(&x, &b, 8);
    return x;
}

// The cell's bytes as a little-endian unsigned number.
uint64_t raw_cell(dataset* ds, int64_t obs, int v)
{
    // Starts from zero because a narrow cell fills only the low bytes; a byte cell of -127 gives
    // 0x81, without sign extension.
    uint64_t raw = 0;
    memcpy(&raw, ds_cell_addr(ds, obs, v), (size_t)var_type_width(ds->types[v - 1]));
    return raw;
}

class DatasetTest : public DataTest {};

// Narrowing and missing-value mapping of every numeric type. The table is
// produced by tests/unit/kernel/data/dataset_cells_table.py, an independent model of the
// rules: type, the double stored, the cell's bytes, the double read back.
TEST_F(DatasetTest, CellNarrowingAndMissingMappingMatchTheIndependentModel)
{
    // in and out are the bits of doubles, so that NaN inputs and outputs can be compared for
    // equality; raw is the cell as raw_cell returns it.
    struct row { int type; uint64_t in, raw, out; };
    static const row rows[] = {
        {ST_BYTE, 0x405939999999999AULL, 0x64ULL, 0x4059000000000000ULL},
        {ST_BYTE, 0x4059400000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0xC05FF9999999999AULL, 0x81ULL, 0xC05FC00000000000ULL},
        {ST_BYTE, 0xC060000000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0x0000000000000000ULL, 0x0ULL, 0x0000000000000000ULL},
        {ST_BYTE, 0xBFE0000000000000ULL, 0x0ULL, 0x0000000000000000ULL},
        {ST_BYTE, 0x4059000000000000ULL, 0x64ULL, 0x4059000000000000ULL},
        {ST_BYTE, 0x7FE0010000000000ULL, 0x66ULL, 0x7FE0010000000000ULL},
        {ST_BYTE, 0x7FE01A0000000000ULL, 0x7FULL, 0x7FE01A0000000000ULL},
        {ST_BYTE, 0x7FF8000000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0x7FF0000000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0xFFF0000000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0x7E37E43C8800759CULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0x7FE01B0000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_BYTE, 0xFFE0000000000000ULL, 0x65ULL, 0x7FE0000000000000ULL},
        {ST_INT, 0x40DFF92000000000ULL, 0x7FE4ULL, 0x40DFF90000000000ULL},
        {ST_INT, 0xC0DFFFE000000000ULL, 0x8001ULL, 0xC0DFFFC000000000ULL},
        {ST_INT, 0xC0E0000000000000ULL, 0x7FE5ULL, 0x7FE0000000000000ULL},
        {ST_INT, 0x40DFF94000000000ULL, 0x7FE5ULL, 0x7FE0000000000000ULL},
        {ST_INT, 0x40DFF90000000000ULL, 0x7FE4ULL, 0x40DFF90000000000ULL},
        {ST_INT, 0x7FE0030000000000ULL, 0x7FE8ULL, 0x7FE0030000000000ULL},
        {ST_INT, 0x7FF8000000000000ULL, 0x7FE5ULL, 0x7FE0000000000000ULL},
        {ST_INT, 0x40F86A0000000000ULL, 0x7FE5ULL, 0x7FE0000000000000ULL},
        {ST_INT, 0x81A56E1FC2F8F359ULL, 0x0ULL, 0x0000000000000000ULL},
        {ST_LONG, 0x7FE0030000000000ULL, 0x7FFFFFE8ULL, 0x7FE0030000000000ULL},
        {ST_LONG, 0x41DFFFFFF9000000ULL, 0x7FFFFFE4ULL, 0x41DFFFFFF9000000ULL},
        {ST_LONG, 0x41DFFFFFF939999AULL, 0x7FFFFFE4ULL, 0x41DFFFFFF9000000ULL},
        {ST_LONG, 0x41DFFFFFF9400000ULL, 0x7FFFFFE5ULL, 0x7FE0000000000000ULL},
        {ST_LONG, 0xC1DFFFFFFFC00000ULL, 0x80000001ULL, 0xC1DFFFFFFFC00000ULL},
        {ST_LONG, 0xC1E0000000000000ULL, 0x7FFFFFE5ULL, 0x7FE0000000000000ULL},
        {ST_LONG, 0x4202A05F20000000ULL, 0x7FFFFFE5ULL, 0x7FE0000000000000ULL},
        {ST_LONG, 0x7FF8000000000000ULL, 0x7FFFFFE5ULL, 0x7FE0000000000000ULL},
        {ST_LONG, 0xC00D99999999999AULL, 0xFFFFFFFDULL, 0xC008000000000000ULL},
        {ST_FLOAT, 0x37A16C262777579CULL, 0x0ULL, 0x0000000000000000ULL},
        {ST_FLOAT, 0x48078287F49C4A1DULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x7FE01A0000000000ULL, 0x7F00D000ULL, 0x7FE01A0000000000ULL},
        {ST_FLOAT, 0x7FF8000000000000ULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x400921F9F01B866EULL, 0x40490FD0ULL, 0x400921FA00000000ULL},
        {ST_FLOAT, 0xB7D5C72FB1552D83ULL, 0x0ULL, 0x0000000000000000ULL},
        {ST_FLOAT, 0x47DFFFFFFC000000ULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x3808000000000000ULL, 0x600000ULL, 0x3808000000000000ULL},
        {ST_FLOAT, 0x47EFF933C78CDFADULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x7FE0000000000000ULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x7FE0010000000000ULL, 0x7F000800ULL, 0x7FE0010000000000ULL},
        {ST_FLOAT, 0xC7E78287F49C4A1DULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x7FF0000000000000ULL, 0x7F000000ULL, 0x7FE0000000000000ULL},
        {ST_FLOAT, 0x7FEFFFFFFFFFFFFFULL, 0x7F800000ULL, 0x7FE0000000000000ULL},
        {ST_DOUBLE, 0x7FF8000000000000ULL, 0x7FF8000000000000ULL, 0x7FF8000000000000ULL},
        {ST_DOUBLE, 0x7FE01A0000000000ULL, 0x7FE01A0000000000ULL, 0x7FE01A0000000000ULL},
        {ST_DOUBLE, 0x8000000000000000ULL, 0x8000000000000000ULL, 0x8000000000000000ULL},
        {ST_DOUBLE, 0x000012688B70E62BULL, 0x12688B70E62BULL, 0x000012688B70E62BULL},
        {ST_DOUBLE, 0x405EDD2F1A9FBE77ULL, 0x405EDD2F1A9FBE77ULL, 0x405EDD2F1A9FBE77ULL},
    };
    // Adding the variables in the order of the type codes lets the loop below compute the variable
    // from the type: ST_BYTE is variable 1, ST_DOUBLE variable 5. That needs the five codes to be
    // consecutive.
    for (int t : {ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE})
        ASSERT_EQ(ds_add_var(ds_, "v", t, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 1, 1), 0);
    for (const row& r : rows) {
        int v = r.type - ST_BYTE + 1;
        SCOPED_TRACE(testing::Message() << "type " << r.type << " in " << std::hex << r.in);
        // Every row of the table reuses observation 1, so each store must replace the whole cell
        // left by the row before.
        ds_put_num(from_bits(r.in), 1, ds_, v);
        EXPECT_EQ(raw_cell(ds_, 1, v), r.raw);
        EXPECT_EQ(bits_of(ds_get_num(1, ds_, v)), r.out);
    }
}

TEST_F(DatasetTest, StringCellsCutToWidthAndReadWithTerminator)
{
    ASSERT_EQ(ds_add_var(ds_, "s", 5, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 1, 1), 0);
    // One byte more than the widest string, for the NUL that a full cell does not hold itself.
    char buf[ST_STR_MAX + 1];

    // Seven characters go into a five-byte cell: the first five stay and fill it, and the read
    // adds the NUL in buf.
    ds_put_str(ds_, 1, 1, "abcdefg");
    EXPECT_EQ(memcmp(ds_cell_addr(ds_, 1, 1), "abcde", 5), 0);
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 1), "abcde");

    // A shorter text ends with its NUL; the bytes after it stay as they were.
    ds_put_str(ds_, 1, 1, "xy");
    EXPECT_EQ(memcmp(ds_cell_addr(ds_, 1, 1), "xy\0de", 5), 0);
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 1), "xy");

    // Eight characters again lose those past the width; the second variable's cell begins right
    // after these five bytes.
    ds_put_str_raw(1, 1, ds_, "12345678");
    EXPECT_EQ(memcmp(ds_cell_addr(ds_, 1, 1), "12345", 5), 0);

    // Cross-type access is refused quietly.
    ds_put_num(7, 1, ds_, 1);
    EXPECT_EQ(memcmp(ds_cell_addr(ds_, 1, 1), "12345", 5), 0);
    // Reading a string cell as a number gives the missing value ".", not an error.
    EXPECT_EQ(bits_of(ds_get_num(1, ds_, 1)), bits_of(MISSING_DOT));
    ds_put_num(2.5, 1, ds_, 2);
    // The store of a text into the double is dropped, so 2.5 must still be there, and reading the
    // double as text gives an empty string.
    ds_put_str(ds_, 1, 2, "zzzzzzzz");
    EXPECT_EQ(ds_get_num(1, ds_, 2), 2.5);
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 2), "");
}

TEST_F(DatasetTest, OldTypesReadTheirSingleMissingValueAndConvert)
{
    // Old int 32767 is ".", new int 32767 is ".z".
    ASSERT_EQ(ds_add_var(ds_, "oi", ST_OLD_INT, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "ni", ST_INT, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "ob_wide", ST_OLD_BYTE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "ob_miss", ST_OLD_BYTE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "of", ST_OLD_FLOAT, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    // The bytes are copied straight into the cells because ds_put_num would map the number to a
    // missing code for the type. The same 32767 then goes under the old and the new int type.
    int16_t s = 32767;
    memcpy(ds_cell_addr(ds_, 1, 1), &s, 2);
    memcpy(ds_cell_addr(ds_, 1, 2), &s, 2);
    EXPECT_EQ(bits_of(ds_get_num(1, ds_, 1)), bits_of(MISSING_DOT));
    EXPECT_EQ(bits_of(ds_get_num(1, ds_, 2)), bits_of(missing_ext('z')));

    // Old byte with 120: recast to int. Old byte with at most 100 and old
    // missing values: stays byte, the missing cells become the new ".".
    const int8_t wide[] = {5, 120, 127}, miss[] = {100, 127, -128};
    // Observations 1 to 3 take the three values in turn: variable 3 gets 5, 120 and 127, variable
    // 4 gets 100, 127 and -128.
    for (int i = 0; i < 3; i++) {
        *ds_cell_addr(ds_, i + 1, 3) = (uint8_t)wide[i];
        *ds_cell_addr(ds_, i + 1, 4) = (uint8_t)miss[i];
    }
    // 1.5 times 2^127 is a finite float above 2^127, whose pattern 0x7F000000 is the "." of the
    // new float type. 2.5 is an ordinary value that must pass unchanged.
    float big = 0x1.8p127f, small = 2.5f;
    memcpy(ds_cell_addr(ds_, 1, 5), &big, 4);
    memcpy(ds_cell_addr(ds_, 2, 5), &small, 4);
    memcpy(ds_cell_addr(ds_, 3, 5), &small, 4);

    // Conversion looks at the values, not only at the type: the 120 in variable 3 does not fit the
    // new byte, so that variable becomes an int, while variable 4 fits and stays a byte.
    ASSERT_EQ(ds_convert_old_types(), 0);
    EXPECT_EQ(ds_->types[0], ST_INT);
    EXPECT_EQ(bits_of(ds_get_num(1, ds_, 1)), bits_of(MISSING_DOT));
    // The recast variable must keep both its place and its name.
    EXPECT_EQ(std::string(ds_->names[2]), "ob_wide");
    EXPECT_EQ(ds_->types[2], ST_INT);
    EXPECT_EQ(ds_get_num(2, ds_, 3), 120);
    EXPECT_EQ(bits_of(ds_get_num(3, ds_, 3)), bits_of(MISSING_DOT));
    EXPECT_EQ(ds_->types[3], ST_BYTE);
    // The old missing value 127 is rewritten as 101, the "." of the new byte type.
    EXPECT_EQ(raw_cell(ds_, 2, 4), 101u);
    EXPECT_EQ(ds_get_num(1, ds_, 4), 100);
    // Only the 127 cell was rewritten; -128 keeps its bits and reads back as a number.
    EXPECT_EQ(ds_get_num(3, ds_, 4), -128);
    EXPECT_EQ(ds_->types[4], ST_FLOAT);
    EXPECT_EQ(raw_cell(ds_, 1, 5), 0x7F000000u);
    EXPECT_EQ(ds_get_num(2, ds_, 5), 2.5);
}

TEST_F(DatasetTest, SlotCountsKeepTheTemplateSlotOnlyWithObservations)
{
    ASSERT_EQ(ds_add_var(ds_, "x", ST_BYTE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "s", 3, nullptr), 0);
    // Variables alone take no slots; the template slot comes with the first observation.
    EXPECT_EQ(ds_->slots, 0u);
    ASSERT_EQ(ds_add_obs(ds_, 1, 1), 0);
    EXPECT_EQ(ds_->slots, 2u);
    EXPECT_EQ(ds_->n, 1);
    char buf[8];
    EXPECT_EQ(bits_of(ds_get_num(1, ds_, 1)), bits_of(MISSING_DOT));
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 2), "");

    // Five observations and slot 0 make six slots.
    ASSERT_EQ(ds_add_obs(ds_, 4, 1), 0);
    EXPECT_EQ(ds_->slots, 6u);
    // Unlike a drop by marker, this keeps the template slot, so the three observations added next
    // bring the count to 4, not 5.
    ds_drop_all_obs();
    EXPECT_EQ(ds_->slots, 1u);
    EXPECT_EQ(ds_->n, 0);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    EXPECT_EQ(ds_->slots, 4u);

    // Dropping every observation by marker leaves no slot at all.
    for (int i = 1; i <= 3; i++) ds_put_num(1, i, ds_, 1);
    ASSERT_EQ(ds_drop_marked_obs(ds_, 1), 0);
    EXPECT_EQ(ds_->slots, 0u);
    EXPECT_EQ(ds_->n, 0);
    // Adding zero observations succeeds and must not create the template slot.
    EXPECT_EQ(ds_add_obs(ds_, 0, 1), 0);
    EXPECT_EQ(ds_->slots, 0u);
}

// Moving many records to a wider stride, in 1 MB segments so that records
// move within segments onto their own bytes, within segments clear of them
// and across segments: every record keeps its bytes whatever the gap
// between the strides (one byte, a few, or wide).
TEST_F(DatasetTest, WideningManyRecordsKeepsEveryRecord)
{
    ASSERT_NE(retune([](dataset* d) { d->seg_size_suggested = 1u << 20; }), nullptr);
    ASSERT_EQ(ds_add_var(ds_, "i", ST_LONG, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "s", 9, nullptr), 0);
    // A record is 4 + 8 + 9 = 21 bytes, and the count is large enough to spread the records over
    // many 1 MiB segments.
    const int64_t n = 3000000;  // 63 MB of 21-byte records
    ASSERT_EQ(ds_add_obs(ds_, n, 0), 0);
    // Builds the nine letters from the observation number alone, so the check can rebuild them
    // without a copy in memory. Letter j comes from i shifted right by 2j bits: i = 5 gives
    // "fbaaaaaaa".
    auto text = [](int64_t i) {
        char t[10];
        for (int j = 0; j < 9; j++) t[j] = (char)('a' + (i >> (2 * j)) % 26);
        return std::string(t, 9);
    };
    for (int64_t i = 1; i <= n; i++) {
        ds_put_long(ds_, i, 1, (int32_t)i);
        ds_put_num(0.5 * (double)i, i, ds_, 2);
        // The text is exactly as wide as the cell, so no NUL is stored between this record and the
        // next, and a byte lost or overwritten in the move shows up.
        ds_put_str_raw(i, 3, ds_, text(i).c_str());
    }
    // Both strides based on ds_->width are computed once, before the first move, so they are
    // relative to the starting stride and not to that of the previous round.
    for (uint32_t a : {ds_->width + 1, ds_->width + 6, 29u, 37u, 64u}) {
        SCOPED_TRACE(testing::Message() << "stride " << a);
        // Rounded-up division of slots by records per segment. With 1 MiB segments and a stride of
        // 64, a segment holds 16384 records, so 3,000,001 slots need 184 segments.
        const uint32_t need = (uint32_t)((ds_->slots + (ds_->segment_size / a) - 1) / (ds_->segment_size / a));
        // The segments must be there before the move, since a wider stride puts fewer records into
        // each of them.
        ASSERT_EQ(ds_add_segments(ds_, need), 0);
        ASSERT_EQ(ds_move_stride(ds_, a), 0);
        // The move changes which segment a slot lies in; the map has to follow before any cell is
        // read by observation number.
        ASSERT_EQ(ds_sync_segmap(ds_), 0);
        // Mismatches are counted and reported once, as a failure for each of three million records
        // would bury the result.
        int64_t bad = 0;
        char buf[10];
        for (int64_t i = 1; i <= n; i++) {
            if (ds_get_long_cur(i, 1) != (int32_t)i || ds_get_num(i, ds_, 2) != 0.5 * (double)i ||
                text(i) != ds_get_str(i, ds_, buf, 3))
                bad++;
        }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(DatasetTest, AddingAVariableMovesRecordsOnlyWhenTheStrideIsFull)
{
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    // A known value in the last observation, to show later that a real move carried the record
    // along.
    ds_put_num(42, 3, ds_, 1);
    const uint32_t width = ds_->width;
    // The rest of the test relies on a stride far wider than one double, so that a second one fits
    // without a move.
    ASSERT_GE(width, 4000u);
    // Keeping the address, not only the value, is the proof that the record stayed where it was.
    uint8_t* before = ds_cell_addr(ds_, 3, 1);
    ASSERT_EQ(ds_add_var(ds_, "y", ST_DOUBLE, nullptr), 0);
    EXPECT_EQ(ds_->width, width);
    EXPECT_EQ(ds_cell_addr(ds_, 3, 1), before);
    EXPECT_EQ(ds_->counters[DSC_WIDER_OK], 0u);

    // Fill the stride, then go past it: one move, half of free_big spare.
    while (ds_->lrec + 244 <= ds_->width) ASSERT_EQ(ds_add_var(ds_, "s", 244, nullptr), 0);
    // Fewer than 244 bytes are free now, so the next string forces a move. The sum is taken before
    // the call because the call itself raises lrec.
    const uint32_t need = ds_->lrec + 244;
    ASSERT_EQ(ds_add_var(ds_, "t", 244, nullptr), 0);
    EXPECT_EQ(ds_->counters[DSC_WIDER_OK], 1u);
    // The new stride is the length needed plus half of free_big, so that the next few variables
    // fit without another move.
    EXPECT_EQ(ds_->width, need + ds_->free_big / 2);
    EXPECT_EQ(ds_get_num(3, ds_, 1), 42);
}

TEST_F(DatasetTest, VariableLimitGives900WithItsExplanation)
{
    ASSERT_NE(retune([](dataset* d) { d->K_max = 2048; }), nullptr);
    for (int i = 0; i < 2048; i++) ASSERT_EQ(ds_add_var(ds_, "b", ST_BYTE, nullptr), 0);
    // Messages gathered so far are taken off first, so that the text compared below belongs to the
    // refused call alone.
    take();
    EXPECT_EQ(ds_add_var(ds_, "b", ST_BYTE, nullptr), 900);
    // The refused variable must not be counted.
    EXPECT_EQ(ds_->k, 2048);
    EXPECT_EQ(take_joined(),
              "no room to add more variables Up to 2,048 variables are currently allowed, "
              "although you could reset the maximum using set maxvar; see help memory.");

    ASSERT_NE(retune([](dataset* d) {
                  d->K_max = 32767;
                  d->vartab.incr_amt = 8000;  // fewer table copies on the way up
              }),
              nullptr);
    // 32767 is the highest K_max that ds_init accepts, so the explanation no longer offers to
    // raise the limit and ends differently.
    for (int i = 0; i < 32767; i++) ASSERT_EQ(ds_add_var(ds_, "b", ST_BYTE, nullptr), 0);
    take();
    EXPECT_EQ(ds_add_var(ds_, "b", ST_BYTE, nullptr), 900);
    EXPECT_NE(take_joined().find("allowed, which is the maximum you can set; see help memory."),
              std::string::npos);
}

TEST_F(DatasetTest, RecordWiderThanTheMaximumGives902EvenWhenQuiet)
{
    // The width limit has to be met before the variable limit: 4297 strings of 244 bytes fit into
    // 1,048,576 bytes, which is more than 2048 variables but fewer than 5000.
    ASSERT_NE(retune([](dataset* d) { d->K_max = 5000; }), nullptr);
    // With noisy off the explanation must still be given.
    ds_->noisy = 0;
    int added = 0;
    while (ds_->lrec + 244 <= 1048576u) {
        ASSERT_EQ(ds_add_var(ds_, "s", 244, nullptr), 0);
        added++;
    }
    // After 4297 strings the record is 1,048,468 bytes long; the 108 bytes left cannot take
    // another 244. The refusal must leave both the length and the count as they are.
    const uint32_t lrec = ds_->lrec;
    EXPECT_EQ(ds_add_var(ds_, "s", 244, nullptr), 902);
    EXPECT_EQ(ds_->lrec, lrec);
    EXPECT_EQ(ds_->k, added);
    std::string msg = take_joined();
    EXPECT_NE(msg.find("no room to add more variables because of width"), std::string::npos);
    EXPECT_NE(msg.find("The maximum width allowed is 1,048,576 bytes."), std::string::npos);
}

TEST_F(DatasetTest, MoreSegmentsThanTheTableAllowsGives909)
{
    ASSERT_NE(retune([](dataset* d) {
                  d->seg_size_suggested = 1u << 20;
                  d->segtab = {2, 4, 8, 2, 2};
              }),
              nullptr);
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    // Observations present before the refusal, so that the test can see they survive it.
    ASSERT_EQ(ds_add_obs(ds_, 1000, 1), 0);
    take();
    // Eight 1 MiB segments hold 8 * 131072 eight-byte records, slot 0 included.
    EXPECT_EQ(ds_add_obs(ds_, 8 * 131072, 1), 909);
    // The request is refused as a whole: no part of the new observations is added, and the segment
    // count stays within the table's limit.
    EXPECT_EQ(ds_->n, 1000);
    EXPECT_LE(ds_->S, 8u);
    std::string msg = take_joined();
    EXPECT_NE(msg.find("attempt to use too much memory"), std::string::npos);
    EXPECT_NE(msg.find("The maximum is 8m bytes."), std::string::npos);
    // 1000 old and 1,047,575 new observations plus slot 0 make 1,048,576 slots, which is exactly
    // eight full segments. They fit only when the stride comes down to the eight bytes of the
    // record.
    EXPECT_EQ(ds_add_obs(ds_, 8 * 131072 - 1001, 1), 0);
    EXPECT_EQ(ds_->S, 8u);
}

// The allocator of the refusal tests: records the size of every block of a
// megabyte or more and refuses those above the limit.
std::vector<size_t> g_big_requests;
// The hook receives nothing but a size, so the limit and the list of requests live in globals. The
// tests share them and must set both before installing refusing_alloc.
size_t g_limit = 0;
void* refusing_alloc(size_t size)
{
    // Smaller blocks go to mem_alloc without being recorded, so the list shows only segments and
    // other large blocks.
    if (size >= (1u << 20)) {
        // Recorded before the decision, so that refused sizes appear in the list too.
        g_big_requests.push_back(size);
        if (size > g_limit) return nullptr;
    }
    return mem_alloc(size);
}

TEST_F(DatasetTest, StartTriesHalvedSegmentSizesDownToOneMegabyte)
{
    g_big_requests.clear();
    // A limit of zero refuses every block of a megabyte or more, so no segment size can succeed.
    g_limit = 0;
    g_ds_hooks.alloc = refusing_alloc;
    // A separate dataset, not ds_, because the test needs one that has not been started.
    dataset* ds = ds_create(0);
    ASSERT_NE(ds, nullptr);
    ds->noisy = 1;
    EXPECT_EQ(ds_init(ds), 909);
    // The sizes in the order they must be requested: each half of the one before, ending at 1 MiB,
    // below which no further try is made.
    const std::vector<size_t> tried = {16u << 20, 8u << 20, 4u << 20, 2u << 20, 1u << 20};
    EXPECT_EQ(g_big_requests, tried);
    // A failed start puts the dataset back to its configured state with no segment table, which is
    // what allows ds_init to be called again on the same object below.
    EXPECT_EQ(ds->state, (uint32_t)DS_CONFIGURED);
    EXPECT_EQ(ds->seg, nullptr);
    std::string msg = take_joined();
    EXPECT_NE(msg.find("op. sys. refuses to provide memory"), std::string::npos);
    EXPECT_NE(msg.find("In the process of initializing itself"), std::string::npos);

    // With 2 MiB allowed the start succeeds at that size.
    g_big_requests.clear();
    g_limit = 2u << 20;
    EXPECT_EQ(ds_init(ds), 0);
    EXPECT_EQ(ds->segment_size, 2u << 20);
    // 16, 8 and 4 MiB are refused and 2 MiB is granted. Only the first four requests are compared,
    // as later large blocks are not the subject here.
    EXPECT_EQ(std::vector<size_t>(g_big_requests.begin(), g_big_requests.begin() + 4),
              std::vector<size_t>(tried.begin(), tried.begin() + 4));
    ds_free(ds);
}

TEST_F(DatasetTest, RefusedSegmentWhileRunningLeavesTheDataAsTheyWere)
{
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 100, 1), 0);
    // Each observation holds its own number, so a lost or shifted record is noticed.
    for (int i = 1; i <= 100; i++) ds_put_num(i, i, ds_, 1);
    // Taken before the refused call, since neither the number of segments nor the stride may
    // change because of it.
    const uint32_t S = ds_->S, width = ds_->width;
    take();
    g_big_requests.clear();
    g_limit = 1u << 20;  // map chunks pass, segments are refused
    g_ds_hooks.alloc = refusing_alloc;
    EXPECT_EQ(ds_add_obs(ds_, 3000000, 1), 909);
    // The hook is removed before the state is examined, so that the refusal applies to the one
    // call under test.
    g_ds_hooks.alloc = nullptr;
    EXPECT_EQ(ds_->n, 100);
    EXPECT_EQ(ds_->S, S);
    EXPECT_EQ(ds_->width, width);
    for (int i = 1; i <= 100; i++) ASSERT_EQ(ds_get_num(i, ds_, 1), i);
    std::string msg = take_joined();
    EXPECT_NE(msg.find("data-storage memory manager has already allocated 32m bytes"),
              std::string::npos);
    EXPECT_NE(msg.find("to allocate another 16m bytes."), std::string::npos);
}

TEST_F(DatasetTest, UnavailableMinMemoryIsIgnoredAndResetAtStart)
{
    g_big_requests.clear();
    g_limit = 16u << 20;
    // A minimum of 64 MiB takes four segments of 16 MiB; three are granted and the fourth is
    // refused.
    int allowed = 3;
    // The hook is a lambda without captures, so it reaches the counter through a static pointer.
    static int* left;
    left = &allowed;
    g_ds_hooks.alloc = [](size_t size) -> void* {
        // Only requests of exactly 16 MiB use up the counter. It goes 3, 2, 1 with a grant each
        // time, and the request that finds 0 gets null.
        if (size == (16u << 20) && (*left)-- <= 0) return nullptr;
        return mem_alloc(size);
    };
    ASSERT_NE(retune([](dataset* d) { d->memory_min = 64u << 20; }), nullptr);
    // The start itself succeeds: the minimum is set back to zero and a single segment is kept, not
    // the three that could be had.
    EXPECT_EQ(ds_->memory_min, 0u);
    EXPECT_EQ(ds_->S, 1u);
    std::string msg = take_joined();
    EXPECT_NE(msg.find("(set min_memory was ignored) min_memory was set to 64m and that amount"),
              std::string::npos);
}

TEST_F(DatasetTest, MemoryReturnsAtOnceOrAfterTheNicenessDelay)
{
    // Static so that the capture-free clock hook can read it. The clock counts milliseconds and
    // stands still unless the test moves it.
    static int64_t now;
    now = 0;
    g_ds_hooks.clock = [] { return now; };
    ASSERT_NE(retune([](dataset* d) {
                  d->seg_size_suggested = 1u << 20;
                  d->niceness = 0;
              }),
              nullptr);
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 1000000, 1), 0);
    // The segment count before the cut, to compare with while the return of memory is waiting.
    const uint32_t big = ds_->S;
    ASSERT_GT(big, 8u);
    // With niceness 0 the cut only notes that memory can be returned; the segments stay until the
    // delay is over.
    ds_truncate_obs(ds_, 10);
    EXPECT_EQ(ds_->S, big);
    EXPECT_TRUE(ds_->dn_pending);
    // One second short of the 1800-second delay: the check must change nothing.
    now = 1799 * 1000;
    ds_maybe_downsize(ds_);
    EXPECT_EQ(ds_->S, big);
    // At exactly 1800 seconds the delay counts as over; ten observations need one segment.
    now = 1800 * 1000;
    ds_maybe_downsize(ds_);
    EXPECT_EQ(ds_->S, 1u);
    EXPECT_FALSE(ds_->dn_pending);

    // The interactive prompt shrinks at once whatever the niceness.
    ASSERT_EQ(ds_add_obs(ds_, 1000000, 1), 0);
    // The clock has not moved since the observations were added, so the segments kept here are
    // still inside a new delay, which ds_shrink does not wait for.
    ds_truncate_obs(ds_, 10);
    EXPECT_GT(ds_->S, 1u);
    EXPECT_EQ(ds_shrink(ds_), 0);
    EXPECT_EQ(ds_->S, 1u);
    // The ten observations kept must still hold the fill value after their neighbours' segments
    // are gone.
    for (int i = 1; i <= 10; i++) ASSERT_EQ(bits_of(ds_get_num(i, ds_, 1)), bits_of(MISSING_DOT));

    // niceness 10 waits 0 seconds.
    ASSERT_NE(retune([](dataset* d) {
                  d->seg_size_suggested = 1u << 20;
                  d->niceness = 10;
              }),
              nullptr);
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 1000000, 1), 0);
    // No call to ds_maybe_downsize follows: with a delay of zero the cut itself returns the
    // memory.
    ds_truncate_obs(ds_, 10);
    EXPECT_EQ(ds_->S, 1u);
}

TEST_F(DatasetTest, MapCoversSlotsAcrossChunkBoundaries)
{
    ASSERT_EQ(ds_add_var(ds_, "x", ST_LONG, nullptr), 0);
    // With slot 0 included this needs 1001 slots more than one chunk holds, hence two chunks.
    const int64_t n = DS_MAP_CHUNK + 1000;
    ASSERT_EQ(ds_add_obs(ds_, n, 0), 0);
    EXPECT_EQ(ds_->map_chunks, 2u);
    for (int64_t i = 1; i <= n; i++) ds_put_num((double)i, i, ds_, 1);
    // The high bits of a slot number choose the chunk and the low bits the place in it; the entry
    // is the number of the segment that holds the slot.
    for (int64_t i = 0; i < (int64_t)ds_->slots; i++)
        ASSERT_EQ(ds_->map[i >> DS_MAP_SHIFT][i & DS_MAP_MASK], i / ds_->n_per_S) << i;
    // Observation i sits in slot i, because slot 0 is the template, so these eleven reads run from
    // the end of the first chunk into the second.
    for (int64_t i = DS_MAP_CHUNK - 5; i <= DS_MAP_CHUNK + 5; i++)
        EXPECT_EQ(ds_get_num(i, ds_, 1), (double)i);
    // 101 slots fit in one chunk, so the second must be released along with the data.
    ds_truncate_obs(ds_, 100);
    EXPECT_EQ(ds_->map_chunks, 1u);
}

TEST_F(DatasetTest, TuningBlockIsValidatedBeforeStarting)
{
    // Each case starts from the defaults of ds_create and breaks one rule. The message is compared
    // whole, so a second complaint in the same text would fail the case.
    struct { void (*tune)(dataset*); const char* text; } cases[] = {
        {[](dataset* d) { d->K_max = 16; }, "2048 <= K_max <= 32767 required"},
        {[](dataset* d) { d->up_trigger = 80; }, "pfull_up_trigger >= pfull_up_target required"},
        {[](dataset* d) { d->niceness = 11; }, "0 <= niceness <= 10 required"},
        {[](dataset* d) { d->seg_size_suggested = 1000; }, "segmentsize >= 1m required"},
        {[](dataset* d) { d->memory_min = 64u << 20; d->memory_max = 32u << 20; },
         "min_memory <= max_memory required"},
        {[](dataset* d) { d->vartab.init = 10; }, "vartab_min <= vartab_init <= vartab_max required"},
        {[](dataset* d) { d->width_max = 500; d->free_big = 100; }, "width_max >= 800 required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dataset for each case, so that a bad setting cannot carry over to the next.
        dataset* ds = ds_create(0);
        ds->noisy = 1;
        c.tune(ds);
        EXPECT_EQ(ds_init(ds), 198);
        // Validation comes before any start work, so the dataset is still only configured after
        // the refusal.
        EXPECT_EQ(ds->state, (uint32_t)DS_CONFIGURED);
        EXPECT_EQ(take_joined(), c.text);
        ds_free(ds);
    }
    dataset* ds = ds_create(0);
    // A null dataset and a second start of a running one each have their own internal return code;
    // the defaults themselves must pass validation.
    EXPECT_EQ(ds_init(nullptr), RC_INTERNAL_NO_OBJECT);
    ASSERT_EQ(ds_init(ds), 0);
    EXPECT_EQ(ds_init(ds), RC_INTERNAL_STATE);
    ds_free(ds);
}

TEST_F(DatasetTest, AfterTheMapIsLostEveryDataOperationRefusesUntilClear)
{
    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 10, 1), 0);
    // Declares the map lost without any real damage. The subcode passed here, 3, must reappear in
    // the message.
    EXPECT_EQ(ds_report_lost(ds_, 3), RC_INTERNAL_LOST);
    EXPECT_NE(take_joined().find("Report return code 9666 and subcode 3"), std::string::npos);
    // The counts read as zero although a variable and ten observations were added, so a loop over
    // them does nothing.
    EXPECT_EQ(ds_nvars(), 0);
    EXPECT_EQ(ds_nobs(), 0);
    EXPECT_EQ(ds_add_var(ds_, "y", ST_DOUBLE, nullptr), RC_INTERNAL_LOST);
    EXPECT_EQ(ds_add_obs(ds_, 5, 1), RC_INTERNAL_LOST);
    // Reserving room is refused as well, not only the calls that add data.
    EXPECT_EQ(ds_reserve(ds_, 8, 1, 0), RC_INTERNAL_LOST);
    EXPECT_EQ(ds_usable(ds_), RC_INTERNAL_LOST);
    EXPECT_EQ(ds_nvars(), 0);

    // Clearing is the way out of the lost state. The dataset is empty afterwards, so the next
    // variable added is number 1 again.
    EXPECT_EQ(ds_clear(1), 0);
    EXPECT_EQ(ds_usable(ds_), 0);
    ASSERT_EQ(ds_add_var(ds_, "y", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 5, 1), 0);
    ds_put_num(3, 5, ds_, 1);
    EXPECT_EQ(ds_get_num(5, ds_, 1), 3);
}

TEST_F(DatasetTest, DroppingMarkedVariablesCompactsRecordsAndRenumbersTheSortList)
{
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (const char* n : names) ASSERT_EQ(ds_add_var(ds_, n, ST_INT, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 4, 1), 0);
    // Every cell tells its own variable and observation: variable 4 of observation 3 holds 43. A
    // cell moved to a wrong place is therefore recognised.
    for (int i = 1; i <= 4; i++)
        for (int v = 1; v <= 5; v++) ds_put_num(10 * v + i, i, ds_, v);
    // The sort list holds variable numbers counted from 1, in key order, and ends with 0.
    const uint16_t sort[] = {4, 5, 1, 0};
    memcpy(ds_->sortlist, sort, sizeof sort);
    uint8_t* marks = ds_marks_open(ds_);
    // Marks are counted from 0, so these two are b and c, variables 2 and 3.
    marks[1] = marks[2] = 1;
    ASSERT_EQ(ds_drop_marked_vars(ds_, marks, 1), 0);
    // Each ds_marks_open is paired with a ds_marks_close on the same pointer.
    ds_marks_close(ds_, marks);
    ASSERT_EQ(ds_->k, 3);
    EXPECT_STREQ(ds_->names[1], "d");
    // Three ints of two bytes each: the gap left by b and c is closed.
    EXPECT_EQ(ds_->lrec, 6u);
    for (int i = 1; i <= 4; i++) {
        EXPECT_EQ(ds_get_num(i, ds_, 1), 10 + i);
        EXPECT_EQ(ds_get_num(i, ds_, 2), 40 + i);
        EXPECT_EQ(ds_get_num(i, ds_, 3), 50 + i);
    }
    // With variables 2 and 3 gone, 4 becomes 2, 5 becomes 3 and 1 stays, so the keys 4, 5, 1 turn
    // into 2, 3, 1 in the same order.
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 3);
    EXPECT_EQ(ds_->sortlist[2], 1);
    EXPECT_EQ(ds_->sortlist[3], 0);

    // A sort key that is dropped ends the sort list there.
    ds_->sortlist[0] = 3;
    ds_->sortlist[1] = 2;
    ds_->sortlist[2] = 0;
    // Variable 2 goes, so the first key, 3, becomes 2, and the list ends where the dropped key
    // stood.
    ASSERT_EQ(ds_drop_var_at(ds_, 2, 1), 0);
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 0);
    // One of the two remaining variables goes, and it is the one the list starts with, so the list
    // becomes empty.
    ds_drop_vars_from(ds_, 1, 0);
    EXPECT_EQ(ds_->sortlist[0], 0);
    EXPECT_EQ(ds_->lrec, 2u);
}

TEST_F(DatasetTest, AmountsAreWrittenInTheLargestExactUnit)
{
    // A unit is used only when it divides the amount exactly: 3072 is 3 times 1024 and becomes 3k,
    // while 1536 would be one and a half and stays in bytes.
    struct { uint64_t bytes; const char* text; } cases[] = {
        {16777216, "16m"}, {1073741824, "1g"}, {1536, "1536"}, {0, "0"},
        {3072, "3k"}, {1000, "1000"}, {3ull << 30, "3g"},
    };
    char buf[24];
    for (const auto& c : cases) EXPECT_STREQ(ds_amount_text(c.bytes, buf), c.text);
}

// S_FN and S_FNDATE are the global macros the readers and the writer keep:
// a value is stored whole, read back cut to the buffer, replaced by its own
// text safely, dropped by an empty text and by clear.
TEST_F(DatasetTest, FileOriginIsKeptInTheGlobalMacros)
{
    ASSERT_EQ(ds_origin_set(DS_ORIGIN_FN, "/d/auto.dta"), 0);
    ASSERT_EQ(ds_origin_set(DS_ORIGIN_DATE, "17 Dec 2026 10:00"), 0);
    EXPECT_STREQ((const char*)nobj_find_quiet("S_FN", NK_GLOBAL), "/d/auto.dta");
    EXPECT_STREQ(ds_origin(DS_ORIGIN_DATE), "17 Dec 2026 10:00");
    // Room for four characters and the NUL, so the eleven-character path is read back as "/d/a".
    char cut[5];
    EXPECT_STREQ(ds_origin_get(DS_ORIGIN_FN, cut, sizeof cut), "/d/a");

    // The new value points into the stored one, so the text has to be copied before the old value
    // is released or overwritten. Skipping three characters of "/d/auto.dta" leaves "auto.dta".
    ASSERT_EQ(ds_origin_set(DS_ORIGIN_FN, ds_origin(DS_ORIGIN_FN) + 3), 0);
    EXPECT_STREQ(ds_origin(DS_ORIGIN_FN), "auto.dta");

    ASSERT_EQ(ds_origin_set(DS_ORIGIN_DATE, ""), 0);
    // The two readers differ for a dropped value: ds_origin returns null, while ds_origin_get
    // gives an empty text.
    EXPECT_EQ(ds_origin(DS_ORIGIN_DATE), nullptr);
    EXPECT_STREQ(ds_origin_get(DS_ORIGIN_DATE, cut, sizeof cut), "");
    ds_clear(0);
    EXPECT_EQ(ds_origin(DS_ORIGIN_FN), nullptr);
}

// A block read gives, bit for bit, what single cell reads give: every storage
// type, the missing codes of every letter, and ranges that start, end and
// cross segment boundaries. Wide string variables keep the segments small.
TEST_F(DatasetTest, BlockReadMatchesCellReadsAcrossSegments)
{
    ASSERT_NE(retune([](dataset* d) { d->seg_size_suggested = 1u << 20; }), nullptr);
    // The four strings come first, so the numeric variables under test are numbers 5 to 10.
    for (int i = 0; i < 4; i++) ASSERT_EQ(ds_add_var(ds_, "s", ST_STR_MAX, nullptr), 0);
    const int types[] = {ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE, ST_OLD_INT};
    for (int t : types) ASSERT_EQ(ds_add_var(ds_, "v", t, nullptr), 0);
    const int64_t n = 5000;
    ASSERT_EQ(ds_add_obs(ds_, n, 1), 0);
    // The stride is chosen with the observations: segment sizes are known now.
    const int64_t per = ds_->n_per_S;
    // The ranges below reach past two segment boundaries, which exist only if the observations
    // fill more than three segments.
    ASSERT_GT(n, 3 * per);

    // Ordinary values of both signs, then ".", ".a".."z" in turn.
    for (int64_t i = 1; i <= n; i++) {
        // Observation 1 gives 37 - 100 + 0.25 = -62.75. Integer types cut the fraction, and what
        // does not fit becomes missing; both ways of reading see the same stored cell, so that
        // does not disturb the comparison.
        double x = i % 3 ? (double)((i * 37) % 201 - 100) + 0.25 * (double)(i % 4)
                         : ds_missing_code((uint32_t)(i / 3 % 27));
        for (int v = 5; v <= 10; v++) ds_put_num(x, i, ds_, v);
    }
    struct range { int64_t first, count; };
    // Slot i lies in segment i / per, so observation per is the first of segment 1 and observation
    // 2 * per - 1 is its last.
    const range ranges[] = {
        {1, n},             // everything: crosses every boundary
        {per - 3, 6},       // crosses the first boundary (slot 0 is in segment 0)
        {per, per},         // one whole segment, start to end
        {2 * per - 1, 1},   // the last cell of a segment
        {2 * per, 1},       // the first cell of the next
        {n, 1},             // the last observation
        {5, 0},             // nothing
    };
    // One place more than the longest range, so that the guard after the block exists even when
    // all n observations are read.
    std::vector<double> got((size_t)n + 1);
    for (int v = 5; v <= 10; v++) {
        for (const range& r : ranges) {
            SCOPED_TRACE(testing::Message() << "type " << (int)ds_->types[v - 1] << " first "
                                            << r.first << " count " << r.count);
            const double guard = 12345.5;
            // Refilled for each range, since otherwise right values left by an earlier read could
            // hide cells the block read skipped.
            std::fill(got.begin(), got.end(), guard);
            ds_get_num_block(r.first, r.count, ds_, v, got.data());
            for (int64_t i = 0; i < r.count; i++)
                ASSERT_EQ(bits_of(got[(size_t)i]), bits_of(ds_get_num(r.first + i, ds_, v))) << i;
            EXPECT_EQ(got[(size_t)r.count], guard);  // nothing written past the block
        }
    }
}

// A block store leaves every cell as single cell stores do: every storage
// type, out-of-range and missing values, runs across segment boundaries, and
// the cells outside the block untouched.
TEST_F(DatasetTest, BlockStoreMatchesCellStoresAcrossSegments)
{
    ASSERT_NE(retune([](dataset* d) { d->seg_size_suggested = 1u << 20; }), nullptr);
    for (int i = 0; i < 4; i++) ASSERT_EQ(ds_add_var(ds_, "s", ST_STR_MAX, nullptr), 0);
    const int types[] = {ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE, ST_OLD_INT};
    for (int t : types) ASSERT_EQ(ds_add_var(ds_, "v", t, nullptr), 0);
    // A second set of the same types, variables 11 to 16, so that variable v and its reference v +
    // 6 narrow values alike.
    for (int t : types) ASSERT_EQ(ds_add_var(ds_, "w", t, nullptr), 0);
    const int64_t n = 5000;
    ASSERT_EQ(ds_add_obs(ds_, n, 1), 0);
    const int64_t per = ds_->n_per_S;
    ASSERT_GT(n, 3 * per);
    std::vector<double> in((size_t)n + 1);
    // Every fifth value is a missing code, and the other multiples of 7 are 1e300 or -1e300, which
    // only a double can hold. The rest run from about -35000 to 35000, past the range of byte and
    // int on both sides; index 1 gives -34962.875.
    for (int64_t i = 0; i <= n; i++)
        in[(size_t)i] = i % 5 == 0 ? ds_missing_code((uint32_t)(i / 5 % 27))
                        : i % 7 == 0 ? 1e300 * (i % 2 ? 1 : -1)
                                     : (double)((i * 37) % 70001 - 35000) + 0.125 * (double)(i % 8);
    // Begins three slots before the end of segment 0, covers segments 1 and 2 whole and ends seven
    // slots into segment 3.
    const int64_t first = per - 3, count = 2 * per + 10;
    for (int v = 5; v <= 10; v++) {
        for (int64_t i = 1; i <= n; i++) {
            // Both variables start with the same value everywhere, so a cell changed outside the
            // block shows as a difference in the last loop, which runs over all observations.
            ds_put_num(7.0, i, ds_, v);
            ds_put_num(7.0, i, ds_, v + 6);
        }
        ds_put_num_block(first, count, ds_, v, in.data());
        // The reference: the same values stored one cell at a time.
        for (int64_t i = 0; i < count; i++) ds_put_num(in[(size_t)i], first + i, ds_, v + 6);
        SCOPED_TRACE(testing::Message() << "type " << (int)ds_->types[v - 1]);
        for (int64_t i = 1; i <= n; i++)
            ASSERT_EQ(bits_of(ds_get_num(i, ds_, v)), bits_of(ds_get_num(i, ds_, v + 6))) << i;
    }
}

// Rows read from picked observations hold, bit for bit, the cells of those
// observations, across segment boundaries, in the places the stride gives.
TEST_F(DatasetTest, DoubleRowsOfPickedObservationsMatchCellReads)
{
    ASSERT_NE(retune([](dataset* d) { d->seg_size_suggested = 1u << 20; }), nullptr);
    for (int i = 0; i < 4; i++) ASSERT_EQ(ds_add_var(ds_, "s", ST_STR_MAX, nullptr), 0);
    for (int i = 0; i < 3; i++) ASSERT_EQ(ds_add_var(ds_, "d", ST_DOUBLE, nullptr), 0);
    const int64_t n = 5000;
    ASSERT_EQ(ds_add_obs(ds_, n, 1), 0);
    const int64_t per = ds_->n_per_S;
    ASSERT_GT(n, 3 * per);
    // Each ninth observation is missing, with codes 0, 9 and 18 in turn; the others hold a value
    // made from both i and v.
    for (int64_t i = 1; i <= n; i++)
        for (int v = 5; v <= 7; v++)
            ds_put_num(i % 9 ? (double)(i * v) + 0.5 : ds_missing_code((uint32_t)(i % 27)), i, ds_, v);
    const int64_t first = per - 2;
    // The entries are offsets from first, not observation numbers: 0, 1, 3, 4, 6, 7 and so on,
    // which gives neighbours as well as gaps and runs across two segment boundaries.
    std::vector<int> pick;
    for (int p = 0; p < 2 * per; p += 1 + p % 3) pick.push_back(p);
    // Deliberately not in record order: column c of a row must be vars[c].
    const int vars[] = {7, 5, 6};
    // Rows are five doubles apart and begin at index 1, so row j fills 5j + 1 to 5j + 3, and the
    // places 5j and 5j + 4 must keep the fill value.
    const size_t st = 5;
    std::vector<double> out(pick.size() * st, 12345.5);
    ds_get_double_rows(first, pick.data(), (int)pick.size(), ds_, vars, 3, out.data() + 1, st);
    for (size_t j = 0; j < pick.size(); j++) {
        EXPECT_EQ(out[j * st], 12345.5);  // the places between rows are left alone
        for (int c = 0; c < 3; c++)
            ASSERT_EQ(bits_of(out[j * st + 1 + (size_t)c]),
                      bits_of(ds_get_num(first + pick[j], ds_, vars[c]))) << j << " " << c;
        EXPECT_EQ(out[j * st + 4], 12345.5);
    }
}

// The rows of the observations a byte marker keeps, read in one walk: the
// positions, marker values and cells are those of the cell reads, across
// segment boundaries, with variables adjacent in the record or not, and
// missing markers kept only when asked for.
TEST_F(DatasetTest, MarkedDoubleRowsMatchCellReads)
{
    ASSERT_NE(retune([](dataset* d) { d->seg_size_suggested = 1u << 20; }), nullptr);
    for (int i = 0; i < 2; i++) ASSERT_EQ(ds_add_var(ds_, "s", ST_STR_MAX, nullptr), 0);
    for (int i = 0; i < 4; i++) ASSERT_EQ(ds_add_var(ds_, "d", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds_, "m", ST_BYTE, nullptr), 0);
    // The marker follows two strings and four doubles, which makes it variable 7.
    const int marker = 7;
    // With only two wide strings the records are shorter than in the tests above, so more
    // observations are needed to fill over three segments.
    const int64_t n = 20000;
    ASSERT_EQ(ds_add_obs(ds_, n, 1), 0);
    const int64_t per = ds_->n_per_S;
    ASSERT_GT(n, 3 * per);
    // Used in turn by i % 10. Of ten observations, three have a zero marker and are dropped, two
    // have a missing marker, and five are always kept, negative markers among them.
    const double marks[] = {0, 1, -5, 100, 0, ds_missing_code(0), 2, ds_missing_code(3), 0, -127};
    for (int64_t i = 1; i <= n; i++) {
        for (int v = 3; v <= 6; v++) ds_put_num((double)(i * v) + 0.25 * v, i, ds_, v);
        ds_put_num(marks[i % 10], i, ds_, marker);
    }
    // The first list names variables that are adjacent in the record and in its order, the second
    // the same variables out of order; both must give the cells asked for.
    const int in_order[] = {3, 4, 5, 6}, scattered[] = {6, 3, 5, 4};
    const int64_t first = per - 3;
    const int count = (int)(2 * per + 7);
    for (const int* vars : {in_order, scattered})
        for (bool missing_too : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scattered " << (vars == scattered) << " missing " << missing_too);
            const size_t st = 6;
            // Sized for the case that every observation of the range is kept, because the number
            // of rows is known only after the call.
            std::vector<double> out((size_t)count * st, 12345.5), mark((size_t)count);
            std::vector<int> pick((size_t)count);
            const int got = ds_get_marked_double_rows(first, count, ds_, marker, missing_too, vars, 4,
                                                      out.data() + 1, st, pick.data(), mark.data());
            // The expected rows are found again with single cell reads: j counts the observations
            // that should be kept and is the row where each must stand.
            int j = 0;
            for (int p = 0; p < count; p++) {
                const double m = ds_get_num(first + p, ds_, marker);
                if (m == 0 || (is_missing(m) && !missing_too)) continue;
                // Stops before a row is compared that the call did not report as written.
                ASSERT_LT(j, got);
                // As in the test above, positions are offsets from first.
                ASSERT_EQ(pick[(size_t)j], p);
                ASSERT_EQ(bits_of(mark[(size_t)j]), bits_of(m));
                EXPECT_EQ(out[(size_t)j * st], 12345.5);  // the places between rows are left alone
                for (int c = 0; c < 4; c++)
                    ASSERT_EQ(bits_of(out[(size_t)j * st + 1 + (size_t)c]),
                              bits_of(ds_get_num(first + p, ds_, vars[c]))) << j << " " << c;
                EXPECT_EQ(out[(size_t)j * st + 5], 12345.5);
                j++;
            }
            // The loop would not notice surplus rows after the last expected one; this does.
            EXPECT_EQ(got, j);
        }
}

}  // namespace
