// Saved anova and manova designs through the Vima buffers: a get and a put
// under another name rebuild the same object; a buffer written big-endian is
// swapped back; crafted buffers are refused before any object exists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/system/settings.h"
#include "stats/anova/anova.h"
#include "stats/anova/design_usb.h"

namespace {

// Builds small anova and manova designs as named result objects, reads them out as a vector of
// numbers R and a vector of byte strings T, and stores those again under the name "copy". The make
// functions fill a design's term tables through add and save it; get finds the saved object and
// unpacks it; design_usb_put goes the other way. Tests change R or T between the two steps and
// check the return code and whether "copy" exists. Saved objects outlive a test body, so teardown
// frees the three names, also after a failed assertion.
struct DesignUsb : testing::Test {
    void TearDown() override
    {
        for (const char* name : {"yanova", "zmanova", "copy"})
            if (void* p = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(p);
    }
};

// Appends one term with its cells and returns the term's offset in the chain, or -1 if
// design_add_term set none. vars must not be empty, and kinds needs an entry for each variable,
// since only raw pointers are passed on.
int add(design_tables& t, std::vector<int16_t> vars, std::vector<uint8_t> kinds, uint8_t op,
        std::vector<std::vector<float>> cells, int slash = 0)
{
    const int n = (int)vars.size();
    std::vector<uint8_t> ops((size_t)n, op);
    // The operators join neighbouring variables, so n variables use n - 1 of them and the last
    // byte is 0. Variables {2, 1} with TERM_OP_NEST give {TERM_OP_NEST, 0}; a single variable
    // gives {0} whatever op is.
    ops[(size_t)n - 1] = 0;
    int off = -1;
    EXPECT_EQ(design_add_term(t, n, vars.data(), kinds.data(), ops.data(), slash, &off), 0);
    for (auto& c : cells) EXPECT_GT(design_add_cell(t, off, c.data()), 0);
    return off;
}

// A current manova design: a (2 levels), b|a (nested, error term of a), x.
void make_zmanova()
{
    manova_design* d = zmanova_design_new(nullptr);
    ASSERT_NE(d, nullptr);
    d->ndep = 2;
    d->depvars[0] = 7;
    d->depvars[1] = 8;
    d->ymeans[0] = 1.25;
    d->ymeans[1] = -3.5;
    d->constant = 1;
    d->sstype = 1;
    d->nobs = 40;
    design_tables t = design_tables_of(d);
    add(t, {1}, {0}, 0, {{1}, {2}});
    add(t, {2, 1}, {0, 0}, TERM_OP_NEST, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 1);
    add(t, {3}, {1}, 0, {{-1}});
    // Must follow the last add, because ncells grows with each cell: 2 + 4 + 1 cells and the
    // constant give 8 coefficients.
    d->ncoef = (int16_t)(d->ncells + 1);
    ASSERT_NE(zmanova_design_save(d, d->ncells + 1), nullptr);
    zmanova_design_free(d);
}

// A current anova design with a three-level factor and its product with a variable of kind 1. That
// kind has no levels, so its place in a cell holds -1.
void make_yanova()
{
    anova_design* d = yanova_design_new(nullptr);
    ASSERT_NE(d, nullptr);
    d->depvar = 4;
    std::strcpy(d->depname, "yield");
    d->ymean = 2.5;
    d->constant = 1;
    d->sstype = 2;
    design_tables t = design_tables_of(d);
    add(t, {1}, {0}, 0, {{1}, {2}, {3}});
    add(t, {1, 2}, {0, 1}, TERM_OP_CROSS, {{1, -1}, {2, -1}, {3, -1}});
    ASSERT_NE(yanova_design_save(d, d->ncells + 1), nullptr);
    yanova_design_free(d);
}

// The object's own header supplies the form (from tag1), the size and the value word, so the
// caller needs nothing but the name. An unknown name gives RC_NOT_FOUND and leaves R and T
// untouched.
int get(const char* name, std::vector<double>* R, std::vector<std::string>* T)
{
    int value = 0;
    void* p = nobj_find(name, NK_EST_RESULT, &value);
    if (!p) return RC_NOT_FOUND;
    return design_usb_get(design_usb_form(nobj_head(p)->tag1), p, nobj_head(p)->size, value, R, T);
}

// Gives an empty string for a missing object. The length comes from the header, so zero bytes
// inside the object do not cut the copy short.
std::string saved_bytes(const char* name)
{
    void* p = nobj_find_quiet(name, NK_EST_RESULT);
    return p ? std::string((const char*)p, (size_t)nobj_head(p)->size) : std::string();
}

// Reverses n bytes in place, without a bounds check: at + n must lie within the string.
void swap_at(std::string& s, size_t at, int n)
{
    for (int i = 0; i < n / 2; i++) std::swap(s[at + (size_t)i], s[at + (size_t)n - 1 - (size_t)i]);
}

// The chain as a big-endian writer would have stored it.
std::string big_endian_chain(std::string c, bool current)
{
    size_t off = 0;
    for (;;) {
        int32_t len;
        // Lengths and counts are read before they are swapped, because the walk needs them in this
        // machine's byte order.
        std::memcpy(&len, c.data() + off, 4);
        swap_at(c, off, 4);
        if (len == 0) break;
        // The variable count is a single byte and has no byte order to change.
        const int n = (uint8_t)c[off + 10];
        int16_t nc;
        std::memcpy(&nc, c.data() + off + 11, 2);
        swap_at(c, off + 4, 4);
        swap_at(c, off + 8, 2);
        swap_at(c, off + 11, 2);
        for (int i = 0; i < n; i++) swap_at(c, off + 14 + 2 * (size_t)i, 2);
        // Cells follow a 14-byte head and, for each variable, a 2-byte position and two single
        // bytes, or one in the older layout. Two variables in the current layout put the cells at
        // 14 + 4 * 2 = 22.
        const size_t cells = off + 14 + (size_t)(current ? 4 : 3) * (size_t)n;
        for (int k = 0; k < nc; k++) {
            // A cell is a 2-byte column followed by 6 bytes for each variable, a 2-byte and a
            // 4-byte field, so a cell of two variables takes 14 bytes.
            const size_t cell = cells + (size_t)k * (2 + 6 * (size_t)n);
            swap_at(c, cell, 2);
            for (int i = 0; i < n; i++) {
                swap_at(c, cell + 2 + 6 * (size_t)i, 2);
                swap_at(c, cell + 4 + 6 * (size_t)i, 4);
            }
        }
        off += (size_t)len;
    }
    return c;
}

// Swaps the bytes of consecutive 16-bit values; an odd last byte stays as it is.
std::string swap16s(std::string s)
{
    for (size_t i = 0; i + 1 < s.size(); i += 2) swap_at(s, i, 2);
    return s;
}

TEST_F(DesignUsb, GetAndPutRebuildTheSameObjectInBothCurrentForms)
{
    make_zmanova();
    make_yanova();
    for (const char* name : {"zmanova", "yanova"}) {
        std::vector<double> R, R2;
        std::vector<std::string> T, T2;
        ASSERT_EQ(get(name, &R, &T), 0) << name;
        const int form = design_usb_form((int)R[2]);
        ASSERT_EQ(design_usb_put(form, "copy", R, T), 0) << name;
        EXPECT_EQ(saved_bytes("copy").size(), saved_bytes(name).size()) << name;
        void* a = nobj_find_quiet(name, NK_EST_RESULT);
        void* b = nobj_find_quiet("copy", NK_EST_RESULT);
        EXPECT_EQ(nobj_head(a)->value, nobj_head(b)->value);
        EXPECT_EQ(nobj_head(a)->tag1, nobj_head(b)->tag1);
        ASSERT_EQ(get("copy", &R2, &T2), 0);
        EXPECT_EQ(R, R2) << name;
        EXPECT_EQ(T, T2) << name;
        // Frees the copy so that the second form also starts with the name unused.
        if (void* p = nobj_find_quiet("copy", NK_EST_RESULT)) nobj_free(p);
    }
}

TEST_F(DesignUsb, BigEndianBufferIsSwappedBack)
{
    make_zmanova();
    std::vector<double> R, R2;
    std::vector<std::string> T, T2;
    ASSERT_EQ(get("zmanova", &R, &T), 0);
    std::vector<double> Rb = R;
    std::vector<std::string> Tb = {swap16s(T[0]), T[1], big_endian_chain(T[2], true), swap16s(T[3])};
    // Guards the test itself: if the swap changed nothing, the put would succeed without having
    // swapped anything back.
    ASSERT_NE(Tb[2], T[2]);
    // R[4] tells the byte order, and 1 announces the big-endian buffers built above.
    Rb[4] = 1;
    ASSERT_EQ(design_usb_put(FORM_ZMANOVA, "copy", Rb, Tb), 0);
    ASSERT_EQ(get("copy", &R2, &T2), 0);
    EXPECT_EQ(R, R2);
    EXPECT_EQ(T, T2);
}

TEST_F(DesignUsb, BadVectorsAndFormatsAreRefused)
{
    make_zmanova();
    make_yanova();
    std::vector<double> R, A;
    std::vector<std::string> T, TA;
    ASSERT_EQ(get("zmanova", &R, &T), 0);
    ASSERT_EQ(get("yanova", &A, &TA), 0);
    struct { std::function<void(std::vector<double>&, std::vector<std::string>&)> edit; int rc; } cases[] = {
        {[](auto& r, auto&) { r[0] = 1; }, 9287},                // a version-10 buffer
        {[](auto& r, auto&) { r[0] = 3; }, RC_FILE_FORMAT},      // a newer format
        {[](auto& r, auto&) { r[4] = 7; }, RC_DATA_NOT_TRUE},    // unknown byte order
        {[](auto& r, auto&) { r.pop_back(); }, RC_DATA_NOT_TRUE},  // 24 columns with ndep 2
        {[](auto& r, auto&) { r[1] += 1; }, RC_DATA_NOT_TRUE},   // value word not cells + constant
        {[](auto&, auto& t) { t[2].resize(t[2].size() - 1); }, RC_DATA_NOT_TRUE},
        {[](auto&, auto& t) { t[3].push_back('x'); }, RC_DATA_NOT_TRUE},
    };
    // Holds back what the refusals print until the matching GetCapturedStdout call.
    testing::internal::CaptureStdout();
    for (auto& c : cases) {
        // Fresh copies keep one case's damage out of the next, so a refusal can be traced to a
        // single edit.
        auto r = R;
        auto t = T;
        c.edit(r, t);
        EXPECT_EQ(design_usb_put(FORM_ZMANOVA, "copy", r, t), c.rc);
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr);
    }
    auto a = A;
    a[0] = 1;
    EXPECT_EQ(design_usb_put(FORM_YANOVA, "copy", a, TA), 9887);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr);
}

// Crafted chains: every record must fit the chain and its form's layout.
TEST_F(DesignUsb, CraftedChainsAreRefusedBeforeAnyObjectExists)
{
    make_zmanova();
    std::vector<double> R;
    std::vector<std::string> T;
    ASSERT_EQ(get("zmanova", &R, &T), 0);
    const std::string chain = T[2];
    int32_t len0;
    std::memcpy(&len0, chain.data(), 4);
    // The first record starts at 0, so its length is also the offset of the second.
    const size_t rec2 = (size_t)len0;  // the nested term b|a: 2 variables
    auto put_i32 = [](std::string& s, size_t at, int32_t v) { std::memcpy(&s[at], &v, 4); };
    auto put_i16 = [](std::string& s, size_t at, int16_t v) { std::memcpy(&s[at], &v, 2); };
    // Offsets follow the record layout: length at 0, error link at 4, ordinal at 8, variable count
    // at 10, cell count at 11, positions from 14. With two variables the operators start at 14 + 3
    // * 2 = 20, after 4 bytes of positions and 2 of kinds.
    struct { const char* what; std::function<void(std::string&)> edit; } cases[] = {
        {"record longer than the chain", [&](std::string& c) { put_i32(c, 0, 100000); }},
        {"zero length before nterms records", [&](std::string& c) { put_i32(c, rec2, 0); }},
        {"more than 8 variables", [&](std::string& c) { c[rec2 + 10] = 9; }},
        {"variable position beyond nvars", [&](std::string& c) { put_i16(c, rec2 + 14, 3); }},
        {"cell count not matching the length", [&](std::string& c) { put_i16(c, rec2 + 11, 5); }},
        {"error link beyond the chain", [&](std::string& c) { put_i32(c, 4, 3); }},
        {"ordinal beyond the chain", [&](std::string& c) { put_i16(c, 8, 7); }},
        {"operator byte 3", [&](std::string& c) { c[rec2 + 14 + 3 * 2] = 3; }},
        {"cell column beyond the design", [&](std::string& c) { put_i16(c, 14 + 4, 99); }},
        {"no terminator", [&](std::string& c) { put_i32(c, c.size() - 4, 5); }},
    };
    for (auto& c : cases) {
        // R stays as get returned it, so the edited chain is the sole reason for a refusal.
        auto t = T;
        c.edit(t[2]);
        EXPECT_EQ(design_usb_put(FORM_ZMANOVA, "copy", R, t), RC_DATA_NOT_TRUE) << c.what;
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr) << c.what;
    }
}

}  // namespace
