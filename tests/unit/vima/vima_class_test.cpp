// Tests of the struct and class definition records the compiler writes
// (word by word), their soundness check and byte-order reversal, and the
// stamps that tell code and children compiled against an older class from
// the definition now loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/command/vima_state.h"
#include "vima/compiler/vc.h"
#include "vima/vm/classdef.h"
#include "vima/vm/instances.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// Feeds source lines to the real compiler and then reads the records it leaves in memory. The
// hooks for reading input and for ending Vima are replaced for each test, and the continuation and
// block state is cleared so that a line is taken as the start of a new statement.
class VimaClassTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        saved_input_ = g_vc_hooks.input_line;
        saved_exit_ = g_vc_hooks.exit_vima;
        g_vc_hooks.input_line = vima_input_line;
        g_vc_hooks.exit_vima = vima_eol_error;
        g_vcmd.continuation = 0;
        g_vcmd.in_block = 0;
    }
    void TearDown() override
    {
        g_vc_hooks.input_line = saved_input_;
        g_vc_hooks.exit_vima = saved_exit_;
        // The input objects left by the lines that were run are freed before the machine is taken
        // down.
        nobj_free_kind(NK_VIMA_INPUT);
        VimaMachineFixture::TearDown();
    }

    // Runs one line of Vima; its return code.
    int run(const char* line) { return vima_run_line(line, 0, 0); }

    // Returns a copy, so the words remain readable after the definition is freed or compiled
    // again. A name that is not loaded gives an empty vector.
    static std::vector<uint32_t> words_of(const char* name)
    {
        value_object* f = vm_find_function(nullptr, name, "");
        if (!f) return {};
        return std::vector<uint32_t>(vm_func_words(f), vm_func_words(f) + vm_func_nwords(f));
    }
    static std::string text_at(const std::vector<uint32_t>& w, uint32_t at)
    {
        return vm_classdef_text(w.data(), (int)w.size(), (int32_t)at);
    }
    // The name of member variable k of a class record.
    static std::string var_name(const std::vector<uint32_t>& w, uint32_t k)
    {
        // Two steps: the items of the variables lie one after another from CD_FIRST_VAR,
        // CD_VAR_WORDS apart, and the name word in an item holds the position of the text in the
        // record.
        return text_at(w, w[w[CD_FIRST_VAR] + k * CD_VAR_WORDS + CD_ITEM_NAME]);
    }

    int (*saved_input_)(int, int) = nullptr;
    void (*saved_exit_)(int) = nullptr;
};

TEST_F(VimaClassTest, ClassRecordHeaderItemsAndStamp)
{
    ASSERT_EQ(run("class P { real scalar x, y; }"), 0) << take();
    std::vector<uint32_t> p = words_of("P");
    ASSERT_TRUE(vm_classdef_valid(p.data(), (int)p.size()));
    EXPECT_EQ(p[0], 1210u);
    EXPECT_EQ(p[2], (uint32_t)VM_CD_MARKER);
    EXPECT_EQ(text_at(p, p[CD_NAME]), "P");
    EXPECT_EQ(p[CD_PARENT_NAME], 0u);
    EXPECT_EQ(p[CD_NINHERITED], 0u);
    // Two declared variables and one hidden member, &0, which closes the members of this class
    // level.
    EXPECT_EQ(p[CD_NVARS], 3u);
    EXPECT_EQ(var_name(p, 0), "x");
    EXPECT_EQ(var_name(p, 1), "y");
    EXPECT_EQ(var_name(p, 2), "&0");
    EXPECT_EQ(p.back(), (uint32_t)CD_END);
    // Hashing the finished record must give the stamp stored in it. Two records can then be
    // compared by stamp instead of word by word.
    EXPECT_EQ(p[CD_STAMP], vm_classdef_hash(p.data(), (int)p.size()));
    // The header words from CD_RT_SERIAL on belong to the run time and are zero in a newly
    // compiled record.
    for (int k = CD_RT_SERIAL; k < CD_HEADER_WORDS; ++k) EXPECT_EQ(p[k], 0u) << k;

    // A child: the parent's two members and hidden member come first.
    ASSERT_EQ(run("class Q extends P { real scalar z; }"), 0) << take();
    std::vector<uint32_t> q = words_of("Q");
    ASSERT_TRUE(vm_classdef_valid(q.data(), (int)q.size()));
    // Three members come from P: x, y and its &0. With z and the hidden member of Q itself that
    // makes five.
    EXPECT_EQ(q[CD_NINHERITED], 3u);
    EXPECT_EQ(q[CD_NVARS], 5u);
    EXPECT_EQ(text_at(q, q[CD_PARENT_NAME]), "P");
    // The child keeps the stamp its parent had when the child was compiled, which is how a parent
    // changed later is detected.
    EXPECT_EQ(q[CD_PARENT_STAMP], p[CD_STAMP]);
    const char* names[] = {"x", "y", "&0", "z", "&0"};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(var_name(q, k), names[k]) << k;
    // each distinct text is stored once: both hidden members share "&0"
    EXPECT_EQ(q[q[CD_FIRST_VAR] + 2 * CD_VAR_WORDS + CD_ITEM_NAME],
              q[q[CD_FIRST_VAR] + 4 * CD_VAR_WORDS + CD_ITEM_NAME]);
}

TEST_F(VimaClassTest, EqualTypesShareOneTypeItem)
{
    ASSERT_EQ(run("class T { real scalar a; real matrix b; real scalar c; }"), 0) << take();
    std::vector<uint32_t> t = words_of("T");
    uint32_t first = t[CD_FIRST_VAR];
    // The type word of a variable is the position of a type item in the same record, so equal
    // positions mean a shared item.
    uint32_t ta = t[first + CD_ITEM_TYPE], tb = t[first + CD_VAR_WORDS + CD_ITEM_TYPE],
             tc = t[first + 2 * CD_VAR_WORDS + CD_ITEM_TYPE];
    EXPECT_EQ(ta, tc);
    EXPECT_NE(ta, tb);
    // A type item starts with its tag, followed by the element type and then the organisation.
    EXPECT_EQ(t[ta], (uint32_t)CD_TAG_TYPE);
    EXPECT_EQ(t[ta + 1], (uint32_t)VT_REAL);
    EXPECT_EQ(t[ta + 2], (uint32_t)VO_SCALAR);
    EXPECT_EQ(t[tb + 2], (uint32_t)VO_MATRIX);
}

TEST_F(VimaClassTest, OverridesAndInheritedVirtualsCarryTheirLevel)
{
    ASSERT_EQ(run("class V { virtual real scalar f(); virtual real scalar g(); void new(); }"), 0) << take();
    // f overridden without saying virtual; g inherited unchanged
    ASSERT_EQ(run("class W extends V { real scalar f(); real scalar h(); }"), 0) << take();
    std::vector<uint32_t> v = words_of("V"), w = words_of("W");
    // CD_NEW is the position of the function item for new. It equals the first function item
    // because new is the only function outside the virtual list; f and g are kept there.
    EXPECT_EQ(v[CD_NEW], v[CD_FIRST_FUNC]);
    EXPECT_EQ(v[CD_NFUNCS], 1u);
    EXPECT_EQ(w[CD_NEW], 0u);
    // Only h is counted. The f of W joins the virtual list because it overrides a virtual of the
    // parent, though its declaration does not say so.
    EXPECT_EQ(w[CD_NFUNCS], 1u);
    ASSERT_EQ(w[CD_NVIRTUALS], 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t at = w[CD_FIRST_VIRTUAL] + k * CD_FUNC_WORDS;
        std::string name = text_at(w, w[at + CD_FN_NAME]);
        // The level counts from the class itself: 0 for f, which W implements, and -1 for g, which
        // is still that of its parent V. The word is stored unsigned, so it must be cast before it
        // is compared with -1.
        EXPECT_EQ((int32_t)w[at + CD_FN_LEVEL], name == "f" ? 0 : -1) << name;
    }
}

TEST_F(VimaClassTest, InstanceHoldsEveryLevelsDefinitionAtTheEndOfItsRange)
{
    ASSERT_EQ(run("class P3 { real scalar a; }"), 0) << take();
    ASSERT_EQ(run("class C3 extends P3 { string scalar b; static real colvector s; }"), 0) << take();
    value_object* p = vm_find_function(nullptr, "P3", "");
    value_object* c = vm_find_function(nullptr, "C3", "");
    ASSERT_TRUE(p && c);
    // Preparation links the class to its parent and creates its statics, and comes before the
    // first instance.
    ASSERT_EQ(vm_class_prepare(c), 0);
    EXPECT_EQ(vm_class_parent(c), p);
    value_object* inst = vm_new_class_instance(c, 0);
    ASSERT_NE(inst, nullptr);
    // Slot by slot: a, the definition P3, b, the definition C3. The static s takes no slot in the
    // instance.
    ASSERT_EQ((int64_t)inst->rows * inst->cols, 4);
    value_object** slot = vm_slots(inst);
    EXPECT_EQ(slot[0]->eltype, VM_REAL);
    // The bound is 2 to the power 1023, where missing values begin, so a new real scalar holds a
    // missing value and not zero.
    EXPECT_TRUE(slot[0]->rows == 1 && slot[0]->cols == 1 && vm_reals(slot[0])[0] >= 8.98846567431158e307);
    EXPECT_EQ(slot[1], p);
    EXPECT_EQ(slot[2]->eltype, VM_STRING);
    EXPECT_EQ(slot[3], c);
    // the static lives in the definition, made by the preparation: 0 x 1
    const uint32_t* w = vm_func_words(c);
    // The slot for a static holds a pointer spread over 32-bit words, which is why it is copied
    // out instead of being read in place.
    value_object* st;
    memcpy(&st, w + w[CD_FIRST_STATIC] + CD_STATIC_SLOT, sizeof st);
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->rows == 0 && st->cols == 1);
    vm_free_value(inst);
    // the end of the statement drops the parent link; the static stays
    vm_unprepare_all();
    EXPECT_EQ(vm_class_parent(c), nullptr);
    // The serial is cleared along with the parent link, so the record no longer passes for a
    // prepared one.
    EXPECT_EQ(vm_func_words(c)[CD_RT_SERIAL], 0u);
    memcpy(&st, vm_func_words(c) + w[CD_FIRST_STATIC] + CD_STATIC_SLOT, sizeof st);
    EXPECT_NE(st, nullptr);
}

TEST_F(VimaClassTest, StructRecordChains)
{
    ASSERT_EQ(run("struct pt { real scalar x, y }"), 0) << take();
    std::vector<uint32_t> s = words_of("pt");
    ASSERT_TRUE(vm_structdef_valid(s.data(), (int)s.size()));
    EXPECT_EQ(s[VM_SD_WORD_MARKER], (uint32_t)VM_SD_MARKER);
    ASSERT_EQ(s[VM_SD_WORD_COUNT], 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        // A member takes three words; the second is the position of its type description and the
        // third that of its name. The description is six words for each level of the type. The
        // last two hold the struct name and the next level, and both are -1 for a plain real
        // scalar.
        uint32_t at = s[VM_SD_FIRST_MEMBER + 3 * k + 1];
        const std::vector<uint32_t> desc(s.begin() + at, s.begin() + at + 6);
        EXPECT_EQ(desc, (std::vector<uint32_t>{1, VT_REAL, VO_SCALAR, 0, (uint32_t)-1, (uint32_t)-1})) << k;
    }
    EXPECT_EQ(std::string(vm_structdef_text(s.data(), (int)s.size(), (int32_t)s[VM_SD_FIRST_MEMBER + 2])), "x");
    EXPECT_EQ(s.back(), 3u);

    // pointer(struct pt) scalar: two levels joined by a link word; the
    // second level's name word points at the text "pt"
    ASSERT_EQ(run("struct node { pointer(struct pt) scalar next }"), 0) << take();
    std::vector<uint32_t> n = words_of("node");
    ASSERT_TRUE(vm_structdef_valid(n.data(), (int)n.size()));
    uint32_t at = n[VM_SD_FIRST_MEMBER + 1];
    EXPECT_EQ(n[at + 1], (uint32_t)VT_POINTER);
    EXPECT_EQ((int32_t)n[at + 4], -1);
    uint32_t inner = n[at + 5];
    // The second level follows directly after the six words of the first.
    EXPECT_EQ(inner, at + 6);
    EXPECT_EQ(n[inner + 1], (uint32_t)VT_STRUCT);
    EXPECT_EQ(std::string(vm_structdef_text(n.data(), (int)n.size(), (int32_t)n[inner + 4])), "pt");
    EXPECT_EQ((int32_t)n[inner + 5], -1);
}

TEST_F(VimaClassTest, ReversedRecordReadsBackAndRefusesTrailingWords)
{
    ASSERT_EQ(run("class R { real scalar a; static string scalar s; virtual real scalar f(); }"), 0) << take();
    std::vector<uint32_t> w = words_of("R");
    // The reversal works in place, so w keeps the original words for the comparison and for
    // finding the items.
    std::vector<uint32_t> r = w;
    // False means success here, the opposite of vm_classdef_valid.
    ASSERT_FALSE(classdefrevbytes(r.data(), (int)r.size()));
    EXPECT_EQ(r[0], __builtin_bswap32(1210u));
    EXPECT_EQ(r[CD_NVARS], __builtin_bswap32(w[CD_NVARS]));
    // every word reads byte-reversed except the text words of name items
    std::vector<bool> text(w.size(), false);
    // Walks the unreversed copy, where tags and lengths can still be read. The last word is the
    // end marker and not an item, so the walk stops before it.
    for (size_t at = CD_HEADER_WORDS; at < w.size() - 1;) {
        uint32_t tag = w[at];
        // An item has a fixed length given by its tag, except a name, which has a tag, a count and
        // that many words of text: a text of one word takes 3. Text is a run of bytes and reads
        // the same in either byte order, so it must stay unswapped.
        size_t len = tag == CD_TAG_VAR      ? (size_t)CD_VAR_WORDS
                     : tag == CD_TAG_STATIC ? (size_t)CD_STATIC_WORDS
                     : tag == CD_TAG_TYPE   ? (size_t)CD_TYPE_WORDS
                     : tag == CD_TAG_NAME   ? (size_t)(2 + w[at + 1])
                                            : (size_t)CD_FUNC_WORDS;
        if (tag == CD_TAG_NAME)
            for (size_t k = at + 2; k < at + len; ++k) text[k] = true;
        at += len;
    }
    for (size_t k = 0; k < w.size(); ++k)
        EXPECT_EQ(r[k], text[k] ? w[k] : __builtin_bswap32(w[k])) << k;

    std::vector<uint32_t> longer = w;
    // One word after the end marker is enough for the record to be refused.
    longer.push_back(0);
    EXPECT_TRUE(classdefrevbytes(longer.data(), (int)longer.size()));
    EXPECT_NE(take().find("classdefrevbytes: error 1"), std::string::npos);
}

TEST_F(VimaClassTest, CorruptRecordsAreRefused)
{
    ASSERT_EQ(run("class Kp { real scalar p; }"), 0) << take();
    ASSERT_EQ(run("class K extends Kp { real scalar a; virtual real scalar f(); }"), 0) << take();
    const std::vector<uint32_t> good = words_of("K");
    ASSERT_TRUE(vm_classdef_valid(good.data(), (int)good.size()));
    // Each row spoils one word of a fresh copy of a valid record, so a refusal can be put down to
    // that word. The index -1 stands for the last word.
    const struct {
        const char* what;
        int word;           // index, negative from the end
        uint32_t value;
    } cases[] = {
        {"name word outside", CD_NAME, 100000},
        {"name word on a type item", CD_NAME, 0},
        {"too many variables", CD_NVARS, 1000},
        {"first variable off its item", CD_FIRST_VAR, 24},
        {"new names no function item", CD_NEW, 25},
        {"first type item outside", CD_FIRST_TYPE, 99999},
        {"unknown tag", CD_HEADER_WORDS, 9},
        {"no end marker", -1, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> w = good;
        size_t at = c.word < 0 ? w.size() - 1 : (size_t)c.word;
        // The 0 in the second row is a mark, not the value to write. The position just inside the
        // first type item is known only once the record exists, so it is worked out here; it lies
        // within the record but is no text.
        w[at] = c.word == CD_NAME && c.value == 0 ? w[CD_FIRST_TYPE] + 1 : c.value;
        EXPECT_FALSE(vm_classdef_valid(w.data(), (int)w.size())) << c.what;
    }
    // Removing the last three words takes the end marker away and leaves the final item
    // incomplete.
    std::vector<uint32_t> cut(good.begin(), good.end() - 3);
    EXPECT_FALSE(vm_classdef_valid(cut.data(), (int)cut.size()));
}

TEST_F(VimaClassTest, RecompiledParentAndRecompiledClassAreTold)
{
    ASSERT_EQ(run("class P1 { real scalar p; }"), 0) << take();
    ASSERT_EQ(run("class C1 extends P1 { real scalar c; }"), 0) << take();
    ASSERT_EQ(run("real scalar make1() { class C1 scalar x; return(1); }"), 0) << take();
    // The same call works before the parent is changed, so the later error comes from the change.
    ASSERT_EQ(run("make1()"), 0) << take();
    take();
    // P1 compiled again with another body: the child still names the old stamp
    vm_free_function(vm_find_function(nullptr, "P1", ""));
    // The extra member changes the record and with it the stamp, while C1 still names the old one.
    // The mismatch shows when make1 creates an instance of C1.
    ASSERT_EQ(run("class P1 { real scalar p, q; }"), 0) << take();
    EXPECT_EQ(run("make1()"), 3020);
    EXPECT_NE(take().find("class child/parent compiled at different times"), std::string::npos);

    // code compiled against a class, run after the class was compiled again
    ASSERT_EQ(run("class K2 { real scalar a; real scalar get(); }"), 0) << take();
    ASSERT_EQ(run("real scalar K2::get() { return(a); }"), 0) << take();
    ASSERT_EQ(run("real scalar use2() { class K2 scalar x; return(x.get()); }"), 0) << take();
    ASSERT_EQ(run("use2()"), 0) << take();
    // The member a was never assigned, so get returns the missing value a new real scalar starts
    // with.
    EXPECT_EQ(take(), "  .");
    // same layout, another member type: the slot holds a definition of another stamp
    vm_free_function(vm_find_function(nullptr, "K2", ""));
    // An instance still has a in slot 0 and the definition in slot 1. The code of use2 therefore
    // finds a definition where it looks, and the different stamp gives 3021.
    ASSERT_EQ(run("class K2 { string scalar a; real scalar get(); }"), 0) << take();
    EXPECT_EQ(run("use2()"), 3021);
    EXPECT_NE(take().find("class compiled at different times"), std::string::npos);
    // another layout: the slot the code names holds a member, no definition
    vm_free_function(vm_find_function(nullptr, "K2", ""));
    // With a and b the definition moves from slot 1 to slot 2. The code still looks in slot 1,
    // finds the real b there and stops with 3250 before any stamp is compared.
    ASSERT_EQ(run("class K2 { real scalar a, b; real scalar get(); }"), 0) << take();
    EXPECT_EQ(run("use2()"), 3250);
    take();
}

}  // namespace
