// Saved anova and manova designs through the Vima buffers: a get and a put
// under another name rebuild the same object; a buffer written big-endian is
// swapped back; crafted buffers are refused before any object exists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"
#include "stats/anova/design_usb.h"

namespace {

// Saved results stay findable by name after a test body ends. Freeing every name used here keeps
// one test's objects from the next, also when a failed ASSERT leaves a test before its own
// clean-up.
struct DesignUsb : testing::Test {
    void TearDown() override
    {
        for (const char* name : {"yanova", "zmanova", "anova", "manova", "copy"})
            if (void* p = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(p);
    }
};

// Adds one term and then its cells, and returns the offset of the term's record in the chain. Each
// cell holds one key per variable, in the order of vars; kind 1 marks a continuous variable, whose
// key is -1 in the designs below.
int add(design_tables& t, std::vector<int16_t> vars, std::vector<uint8_t> kinds, uint8_t op,
        std::vector<std::vector<float>> cells, int slash = 0)
{
    const int n = (int)vars.size();
    std::vector<uint8_t> ops((size_t)n, op);
    // An operator joins a variable to the one after it, so the last has none: {2, 1} with
    // TERM_OP_NEST gives {TERM_OP_NEST, 0}, and a single variable gives {0}.
    ops[(size_t)n - 1] = 0;
    int off = -1;
    EXPECT_EQ(design_add_term(t, n, vars.data(), kinds.data(), ops.data(), slash, &off), 0);
    for (auto& c : cells) EXPECT_GT(design_add_cell(t, off, c.data()), 0);
    return off;
}

// A current manova design: a (2 levels), b|a (nested, error term of a), x.
void make_zmanova()
{
    // A failed ASSERT returns from this helper alone, not from the test. The test notices through
    // its own ASSERT on get, which then finds no object.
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
    // ncells is read after the terms have been added through t: 2 + 4 + 1 cells, and one more
    // coefficient for the constant, make 8.
    d->ncoef = (int16_t)(d->ncells + 1);
    ASSERT_NE(zmanova_design_save(d, d->ncells + 1), nullptr);
    zmanova_design_free(d);
}

// A current anova design: a with 3 levels, and a crossed with a continuous variable. The 3 + 3
// cells and the constant give the 7 passed to the save.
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

// A version-10 term record: header, variable positions, operators, then
// the cells (design column, then a level and a float key per variable).
void v10_record(std::string& c, int link, int ordinal, std::vector<int16_t> pos, std::vector<uint8_t> ops,
                bool continuous, std::vector<std::pair<int16_t, std::vector<float>>> cells)
{
    const int n = (int)pos.size();
    // The 14 header bytes are length 4, link 4, ordinal 2, variable count 1, cell count 2 and
    // continuous flag 1. Each variable adds a 2-byte position and an operator byte. For b|a with 3
    // cells the length is 14 + 6 + 3 * 14 = 62.
    const int32_t len = 14 + 3 * n + (int32_t)cells.size() * (6 * n + 2);
    auto i16 = [&](int16_t v) { c.append((const char*)&v, 2); };
    c.append((const char*)&len, 4);
    const int32_t l = link;
    c.append((const char*)&l, 4);
    i16((int16_t)ordinal);
    c.push_back((char)n);
    i16((int16_t)cells.size());
    c.push_back(continuous ? 1 : 0);
    for (int16_t p : pos) i16(p);
    for (uint8_t o : ops) c.push_back((char)o);
    for (auto& [col, keys] : cells) {
        i16(col);
        for (float k : keys) {
            // A missing key marks the continuous variable of a cell. It has no level, so 0 is
            // stored rather than converting the missing value to an integer; the float itself is
            // kept as it is.
            i16(k == MISSING_FLOAT ? (int16_t)0 : (int16_t)k);
            c.append((const char*)&k, 4);
        }
    }
}

// The version-10 forms: anova a / b|a / x*a (x continuous), manova a b.
void make_anova10()
{
    anova_design* d = anova_design_new(nullptr);
    ASSERT_NE(d, nullptr);
    d->depvar = 1;
    std::strcpy(d->depname, "y");
    d->constant = d->dev = d->sstype = d->wscale = 1;
    d->ymean = 4.75;
    // The records name variables by 0-based position in vars, not by variable number: {1, 0} below
    // means variables 3 and 2.
    d->nvars = 3;
    const int16_t vars[] = {2, 3, 4};
    const uint8_t kinds[] = {0, 0, 1};
    std::memcpy(d->vars, vars, sizeof vars);
    std::memcpy(d->kinds, kinds, sizeof kinds);
    const float m = MISSING_FLOAT;
    std::string c;
    v10_record(c, 1, 0, {0}, {0}, false, {{2, {1}}, {3, {2}}});
    v10_record(c, TERM_LINK_ERROR, 1, {1, 0}, {TERM_OP_NEST, 0}, false, {{4, {1, 1}}, {5, {2, 1}}, {6, {1, 2}}});
    v10_record(c, TERM_LINK_RESIDUAL, 2, {2, 0}, {TERM_OP_CROSS, 0}, true, {{7, {m, 1}}, {8, {m, 2}}});
    // A record length of 0 ends the chain. Here the records take 33 + 62 + 48 bytes and the
    // terminator 4, so 147 bytes are copied.
    c.append(4, '\0');
    std::memcpy(d->chain, c.data(), c.size());
    d->nterms = 3;
    // The chain is written by hand, so the counts must be kept in step with it: 2 + 3 + 2 cells,
    // in design columns 2 to 8.
    d->ncells = 7;
    ASSERT_NE(anova_design_save(d, d->ncells + 1), nullptr);
    anova_design_free(d);
}

void make_manova10()
{
    manova_design* d = manova10_design_new(nullptr);
    ASSERT_NE(d, nullptr);
    d->ndep = 2;
    d->depvars[0] = 5;
    d->depvars[1] = 6;
    d->ymeans[0] = 0.5;
    d->ymeans[1] = 9;
    d->constant = d->sstype = d->wscale = 1;
    d->nobs = 30;
    d->nvars = 2;
    const int16_t vars[] = {1, 2};
    std::memcpy(d->vars, vars, sizeof vars);
    d->kinds[0] = d->kinds[1] = 0;
    // Design columns count from the dependent variables: the constant is
    // column 2, the cells follow.
    std::string c;
    v10_record(c, TERM_LINK_RESIDUAL, 0, {0}, {0}, false, {{3, {1}}, {4, {2}}, {5, {3}}});
    v10_record(c, TERM_LINK_RESIDUAL, 1, {1}, {0}, false, {{6, {1}}, {7, {2}}});
    c.append(4, '\0');
    std::memcpy(d->chain, c.data(), c.size());
    d->nterms = 2;
    // The 3 + 2 cells occupy columns 3 to 7, and the constant brings ncoef to 6.
    d->ncells = 5;
    d->ncoef = (int16_t)(d->ncells + 1);
    ASSERT_NE(manova10_design_save(d, d->ncells + 1), nullptr);
    manova10_design_free(d);
}

// Reads a saved result into the numeric vector R and the byte strings T. The tag in the object's
// header selects the form, and the header's size and value word go along with it.
int get(const char* name, std::vector<double>* R, std::vector<std::string>* T)
{
    int value = 0;
    void* p = nobj_find(name, NK_EST_RESULT, &value);
    if (!p) return RC_NOT_FOUND;
    return design_usb_get(design_usb_form(nobj_head(p)->tag1), p, nobj_head(p)->size, value, R, T);
}

// The whole object as bytes, or an empty string when there is none. The tests compare only its
// length; contents are compared through a second get.
std::string saved_bytes(const char* name)
{
    void* p = nobj_find_quiet(name, NK_EST_RESULT);
    return p ? std::string((const char*)p, (size_t)nobj_head(p)->size) : std::string();
}

// Reverses n bytes in place. Doing it twice restores them, which is why swapped input can be
// compared with the unswapped original.
void swap_at(std::string& s, size_t at, int n)
{
    for (int i = 0; i < n / 2; i++) std::swap(s[at + (size_t)i], s[at + (size_t)n - 1 - (size_t)i]);
}

// The chain as a big-endian writer would have stored it.
std::string big_endian_chain(std::string c, bool current)
{
    size_t off = 0;
    for (;;) {
        // The length, and below it the cell count, are read in host order before being swapped,
        // because the walk still needs them. The variable count is a single byte and has no order.
        int32_t len;
        std::memcpy(&len, c.data() + off, 4);
        swap_at(c, off, 4);
        if (len == 0) break;
        const int n = (uint8_t)c[off + 10];
        int16_t nc;
        std::memcpy(&nc, c.data() + off + 11, 2);
        swap_at(c, off + 4, 4);
        swap_at(c, off + 8, 2);
        swap_at(c, off + 11, 2);
        for (int i = 0; i < n; i++) swap_at(c, off + 14 + 2 * (size_t)i, 2);
        // Version 10 has 3 bytes per variable ahead of the cells and the current form 4, with one
        // more byte before the operators. The wrong choice would swap bytes across field
        // boundaries. Single bytes are left alone.
        const size_t cells = off + 14 + (size_t)(current ? 4 : 3) * (size_t)n;
        for (int k = 0; k < nc; k++) {
            // A cell is a 2-byte column followed by a 2-byte level and a 4-byte float per
            // variable. With n = 2 a cell takes 14 bytes, with levels at 2 and 8 and floats at 4
            // and 10.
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
        // R[2] carries the object's tag, so the form can be chosen from the buffer alone, as a
        // reader without the original object must do.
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
        // The next pass puts its own design under the same name, so the copy is removed first.
        if (void* p = nobj_find_quiet("copy", NK_EST_RESULT)) nobj_free(p);
    }
}

TEST_F(DesignUsb, VersionTenFormsRoundTripAndSwapBack)
{
    make_anova10();
    make_manova10();
    for (const char* name : {"anova", "manova"}) {
        const bool anova = name[0] == 'a';
        std::vector<double> R, R2;
        std::vector<std::string> T, T2;
        ASSERT_EQ(get(name, &R, &T), 0) << name;
        // R[0] is the format number, 1 for the version-10 forms, and R[2] is the tag, 14 for anova
        // and 16 for manova.
        EXPECT_EQ(R[0], 1) << name;
        EXPECT_EQ(R[2], anova ? 14 : 16) << name;
        const int form = design_usb_form((int)R[2]);
        ASSERT_EQ(design_usb_put(form, "copy", R, T), 0) << name;
        EXPECT_EQ(saved_bytes("copy").size(), saved_bytes(name).size()) << name;
        ASSERT_EQ(get("copy", &R2, &T2), 0);
        EXPECT_EQ(R, R2) << name;
        EXPECT_EQ(T, T2) << name;
        nobj_free(nobj_find_quiet("copy", NK_EST_RESULT));
        // As a big-endian machine writes it: cells 3n bytes after the header.
        std::vector<double> Rb = R;
        // R[4] states the byte order, with 1 for big-endian. Only the strings are swapped; the
        // numbers in R stay as they are.
        Rb[4] = 1;
        std::vector<std::string> Tb = anova ? std::vector<std::string>{T[0], swap16s(T[1]), T[2], big_endian_chain(T[3], false)}
                                            : std::vector<std::string>{swap16s(T[0]), T[1], big_endian_chain(T[2], false), swap16s(T[3])};
        ASSERT_EQ(design_usb_put(form, "copy", Rb, Tb), 0) << name;
        ASSERT_EQ(get("copy", &R2, &T2), 0);
        // The comparison is with R and not Rb: the rebuilt object is in host order, so a get must
        // report the original byte order again.
        EXPECT_EQ(R, R2) << name;
        EXPECT_EQ(T, T2) << name;
        nobj_free(nobj_find_quiet("copy", NK_EST_RESULT));
        // A format newer than version 10, and format 0.
        auto r = R;
        r[0] = 2;
        EXPECT_EQ(design_usb_put(form, "copy", r, T), RC_FILE_FORMAT) << name;
        r[0] = 0;
        EXPECT_EQ(design_usb_put(form, "copy", r, T), RC_DATA_NOT_TRUE) << name;
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr);
    }
}

// Crafted version-10 chains: the operators sit 2n bytes into the record and
// the cells follow them.
TEST_F(DesignUsb, CraftedVersionTenChainsAreRefused)
{
    make_anova10();
    std::vector<double> R;
    std::vector<std::string> T;
    ASSERT_EQ(get("anova", &R, &T), 0);
    int32_t len0;
    std::memcpy(&len0, T[3].data(), 4);
    // The first record has one variable and two cells, 14 + 3 + 2 * 8 = 33 bytes, so b|a starts at
    // 33 and its operators at 33 + 14 + 4 = 51.
    const size_t rec2 = (size_t)len0;  // b|a
    auto put_i16 = [](std::string& s, size_t at, int16_t v) { std::memcpy(&s[at], &v, 2); };
    struct { const char* what; std::function<void(std::string&)> edit; } cases[] = {
        {"operator byte 3", [&](std::string& c) { c[rec2 + 14 + 2 * 2] = 3; }},
        {"variable position beyond nvars", [&](std::string& c) { put_i16(c, rec2 + 16, 3); }},
        {"cell column beyond the design", [&](std::string& c) { put_i16(c, rec2 + 14 + 3 * 2, 40); }},
        {"cell count not matching the length", [&](std::string& c) { put_i16(c, rec2 + 11, 2); }},
        {"error link beyond the chain", [&](std::string& c) { std::memcpy(&c[4], "\x07\0\0\0", 4); }},
    };
    for (auto& c : cases) {
        // Each case edits a fresh copy, so a refusal can come only from that one change.
        auto t = T;
        c.edit(t[3]);
        EXPECT_EQ(design_usb_put(FORM_ANOVA10, "copy", R, t), RC_DATA_NOT_TRUE) << c.what;
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr) << c.what;
    }
    // The unchanged buffer is taken.
    EXPECT_EQ(design_usb_put(FORM_ANOVA10, "copy", R, T), 0);
}

TEST_F(DesignUsb, BigEndianBufferIsSwappedBack)
{
    make_zmanova();
    std::vector<double> R, R2;
    std::vector<std::string> T, T2;
    ASSERT_EQ(get("zmanova", &R, &T), 0);
    std::vector<double> Rb = R;
    std::vector<std::string> Tb = {swap16s(T[0]), T[1], big_endian_chain(T[2], true), swap16s(T[3])};
    // Guards the test itself: if the helper changed nothing, the round trip below would pass
    // without any swapping back.
    ASSERT_NE(Tb[2], T[2]);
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
    // Each edit breaks one thing in a valid buffer and is paired with the code expected for it. An
    // older format has its own code, apart from that for a newer one and for inconsistent
    // contents.
    struct { std::function<void(std::vector<double>&, std::vector<std::string>&)> edit; int rc; } cases[] = {
        {[](auto& r, auto&) { r[0] = 1; }, 9287},                // a version-10 buffer
        {[](auto& r, auto&) { r[0] = 3; }, RC_FILE_FORMAT},      // a newer format
        {[](auto& r, auto&) { r[4] = 7; }, RC_DATA_NOT_TRUE},    // unknown byte order
        {[](auto& r, auto&) { r.pop_back(); }, RC_DATA_NOT_TRUE},  // 24 columns with ndep 2
        {[](auto& r, auto&) { r[1] += 1; }, RC_DATA_NOT_TRUE},   // value word not cells + constant
        {[](auto&, auto& t) { t[2].resize(t[2].size() - 1); }, RC_DATA_NOT_TRUE},
        {[](auto&, auto& t) { t[3].push_back('x'); }, RC_DATA_NOT_TRUE},
    };
    // Output of the refusals is held back until the last one. The checks in between are EXPECTs,
    // because an ASSERT would leave the test with stdout still captured.
    testing::internal::CaptureStdout();
    for (auto& c : cases) {
        auto r = R;
        auto t = T;
        c.edit(r, t);
        EXPECT_EQ(design_usb_put(FORM_ZMANOVA, "copy", r, t), c.rc);
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr);
    }
    auto a = A;
    // The anova form answers an older format with a code of its own, 9887 where manova gives 9287.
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
    // By the layout that big_endian_chain walks, the first record takes 14 + 4 + 2 * 8 = 34 bytes.
    // The second declares 4 cells, so a count of 5 no longer agrees with its length.
    const size_t rec2 = (size_t)len0;  // the nested term b|a: 2 variables
    auto put_i32 = [](std::string& s, size_t at, int32_t v) { std::memcpy(&s[at], &v, 4); };
    auto put_i16 = [](std::string& s, size_t at, int16_t v) { std::memcpy(&s[at], &v, 2); };
    // Three terms have ordinals 0 to 2 and three variables have positions 0 to 2, so the value 3
    // used below for a link and a position is the first one out of range.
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
        auto t = T;
        c.edit(t[2]);
        EXPECT_EQ(design_usb_put(FORM_ZMANOVA, "copy", R, t), RC_DATA_NOT_TRUE) << c.what;
        EXPECT_EQ(nobj_find_quiet("copy", NK_EST_RESULT), nullptr) << c.what;
    }
}

}  // namespace
