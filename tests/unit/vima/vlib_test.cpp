// Tests of the Vima library files: the code check and byte-order reversal of
// functions, struct definitions and class definitions; writing, reading and
// refusing members; and the run-time caches that freeing a function clears.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/command/commands.h"
#include "vima/command/vima_sub.h"
#include "vima/library/vlib_code.h"
#include "vima/library/vlib_file.h"
#include "vima/library/vlib_search.h"

namespace {

using Words = std::vector<uint32_t>;

uint32_t bswap(uint32_t x) { return __builtin_bswap32(x); }

// A packed name text of a class record: tag 5, word count, the text.
void class_name_item(Words* w, const char* text)
{
    size_t words = strlen(text) / 4 + 1;
    w->push_back(5);
    w->push_back((uint32_t)words);
    size_t at = w->size();
    w->resize(at + words, 0);
    memcpy(w->data() + at, text, strlen(text));
}

// Class C with one member variable x and one static s; its record in this
// machine's order.
Words class_record()
{
    Words w(23, 0);
    w[0] = 1210;
    w[1] = 1200;
    w[2] = OP_CLASSDEF;
    w[9] = 1;
    w[10] = 1;
    w[15] = 23;
    w[16] = 28;
    w.insert(w.end(), {0, 1, 0, 35, 0});                 // member x (real scalar): name word patched below
    w.insert(w.end(), {1, 1, 0, 35, 0, 0x11223344, 5});  // static s with a run-time value
    w[19] = 35;
    w.insert(w.end(), {4, VT_REAL, VO_SCALAR, 0, 0, 0});  // the type item
    // Name words hold the index of a name's first text word.
    const uint32_t cname = (uint32_t)w.size() + 2;
    class_name_item(&w, "C");
    const uint32_t xname = (uint32_t)w.size() + 2;
    class_name_item(&w, "x");
    const uint32_t sname = (uint32_t)w.size() + 2;
    class_name_item(&w, "s");
    w.push_back(30);
    w[3] = cname;
    w[23 + 4] = xname;
    w[28 + 4] = sname;
    return w;
}

// struct S { real scalar x }: header, member table, type chain, name, ret.
Words struct_record()
{
    Words w = {1210, 1200, 139, 1, 0, 7, 15, 1, 1, 1, 0, 0xffffffffu, 0xffffffffu, 2, 2};
    w.push_back(0);
    w.push_back(3);
    memcpy(&w[15], "x", 1);
    return w;
}

// A function of two instructions around a call of abs() with nargs arguments.
Words function_calling_abs(uint32_t index, uint32_t nargs)
{
    vm_code_builder b;
    vm_code_begin(&b, 1200);
    vm_code_push_real(&b, 2.5);
    vm_code_op2(&b, OP_CALL_BUILTIN, index, nargs);
    vm_code_op(&b, OP_RET);
    vm_code_finish(&b);
    return b.words;
}

TEST(VlibCode, SoundRecordsPassTheCheckAndReverse)
{
    struct Case {
        const char* what;
        Words words;
        int eltype;
    };
    const Case cases[] = {
        {"function", function_calling_abs(1, 1), VT_REAL},
        {"struct", struct_record(), VM_DEF_STRUCT},
        {"class", class_record(), VM_DEF_CLASS},
    };
    for (const Case& c : cases) {
        Words words = c.words;
        vlib_clear_runtime_words(words.data(), (int)words.size(), c.eltype);
        EXPECT_EQ(vlib_check_code(words.data(), (int)words.size(), c.eltype), 0) << c.what;
        Words rev(words.size());
        ASSERT_EQ(vlib_reverse_code(words.data(), rev.data(), (int)words.size(), c.eltype, 1), 0) << c.what;
        // The compatibility words are reversed whole, and no word is lost.
        EXPECT_EQ(rev[0], bswap(words[0])) << c.what;
        EXPECT_EQ(rev[1], bswap(words[1])) << c.what;
        EXPECT_EQ(rev[2], bswap(words[2])) << c.what;
    }
}

TEST(VlibCode, ReversalRulesOfFunctionWords)
{
    Words w = function_calling_abs(1, 1);
    Words rev(w.size());
    ASSERT_EQ(vlib_reverse_code(w.data(), rev.data(), (int)w.size(), VT_REAL, 1), 0);
    // push_real's operand and call_builtin's two operands are reversed words.
    EXPECT_EQ(rev[2], bswap(OP_PUSH_REAL));
    EXPECT_EQ(rev[3], bswap(w[3]));
    EXPECT_EQ(rev[5], bswap(1u));
    // The literal 2.5 is reversed as one 8-byte value.
    size_t pool = 0;
    for (size_t i = 2; i < w.size(); ++i)
        if (w[i] == OP_LIT_REALS && w[i + 1] == 1) pool = i;
    ASSERT_GT(pool, 0u);
    unsigned char own[8], back[8];
    memcpy(own, &w[pool + 2], 8);
    memcpy(back, &rev[pool + 2], 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(back[k], own[7 - k]);
}

TEST(VlibCode, ClassRuntimeWordsAreClearedBeforeWriting)
{
    Words w = class_record();
    w[21] = 0xdeadbeef;
    w[22] = 0x12345678;
    vlib_clear_runtime_words(w.data(), (int)w.size(), VM_DEF_CLASS);
    EXPECT_EQ(w[21], 0u);
    EXPECT_EQ(w[22], 0u);
    EXPECT_EQ(w[28 + 5], 0u);  // the static's value slot
    EXPECT_EQ(w[28 + 6], 0u);
}

TEST(VlibCode, DamagedCodeIsRefused)
{
    struct Case {
        const char* what;
        Words words;
        int eltype;
    };
    std::vector<Case> cases = {
        {"unknown built-in index", function_calling_abs(100000, 1), VT_REAL},
        {"argument count abs() refuses", function_calling_abs(1, 3), VT_REAL},
        {"index 0", function_calling_abs(0, 1), VT_REAL},
        {"function holding a class record", class_record(), VT_REAL},
        {"struct record as a function", struct_record(), VT_REAL},
        {"element type out of range", function_calling_abs(1, 1), 9},
    };
    Words s = struct_record();
    s.back() = 30;
    cases.push_back({"struct without its end", s, VM_DEF_STRUCT});
    s = struct_record();
    s[6] = 99;
    cases.push_back({"struct name outside the record", s, VM_DEF_STRUCT});
    s = struct_record();
    s[6] = 8;
    cases.push_back({"struct name on a type word", s, VM_DEF_STRUCT});
    s = struct_record();
    s[14] = 0x78787878;
    cases.push_back({"struct name not terminated", s, VM_DEF_STRUCT});
    s = struct_record();
    s[3] = 0x40000000;
    cases.push_back({"struct member count too large", s, VM_DEF_STRUCT});
    Words c = class_record();
    c.push_back(0);
    cases.push_back({"class words after the end marker", c, VM_DEF_CLASS});
    c = class_record();
    c.pop_back();
    cases.push_back({"class without end marker", c, VM_DEF_CLASS});
    c = class_record();
    c[23 + 4] = 5000;
    cases.push_back({"class name word outside", c, VM_DEF_CLASS});
    c = class_record();
    c[23 + 4] = 24;
    cases.push_back({"class name word inside an item", c, VM_DEF_CLASS});
    c = class_record();
    c[23 + 4] -= 2;
    cases.push_back({"class name word on a name's tag", c, VM_DEF_CLASS});
    c = class_record();
    c[23] = 7;
    cases.push_back({"class unknown tag", c, VM_DEF_CLASS});
    c = class_record();
    c[3] = 23;
    cases.push_back({"class own name not a name", c, VM_DEF_CLASS});
    for (const Case& k : cases)
        EXPECT_EQ(vlib_check_code(k.words.data(), (int)k.words.size(), k.eltype), 610) << k.what;
    // A reversal that cannot walk the record fails instead of writing it.
    c = class_record();
    c.push_back(0);
    Words out(c.size());
    EXPECT_EQ(vlib_reverse_code(c.data(), out.data(), (int)c.size(), VM_DEF_CLASS, 1), 9711);
}

// Length words of a struct's name text and a class's name item that point
// before the item or past the record: the walk must stop at them instead of
// stepping backwards (out of the array, or round in a loop for ever).
TEST(VlibCode, LengthWordsOutsideTheRecordAreRefused)
{
    struct Case {
        const char* what;
        bool is_class;
        uint32_t length;
    };
    const Case cases[] = {
        {"struct text of length -9 (walks back onto itself)", false, 0xfffffff6u},
        {"struct text of a large negative length", false, 0xffdb0000u},
        {"struct text of the largest length", false, 0x7fffffffu},
        {"struct text one word past the record", false, 4},
        {"struct text of no words", false, 0},
        {"class name of a negative length", true, 0xfffffff6u},
        {"class name one word past the record", true, 5},
    };
    for (const Case& c : cases) {
        Words w = c.is_class ? class_record() : struct_record();
        const int eltype = c.is_class ? VM_DEF_CLASS : VM_DEF_STRUCT;
        // struct: the text item at word 13 ({2, 2, "x"}, then the 3 at 16);
        // class: the last name item ({5, 1, "s"}, then the end marker).
        const size_t length_word = c.is_class ? w.size() - 3 : 14;
        w[length_word] = c.length;
        EXPECT_EQ(vlib_check_code(w.data(), (int)w.size(), eltype), 610) << c.what;
        Words out(w.size());
        EXPECT_EQ(vlib_reverse_code(w.data(), out.data(), (int)w.size(), eltype, 1), 9711) << c.what;
        Words copy = w;
        vlib_clear_runtime_words(copy.data(), (int)copy.size(), eltype);
    }
}

// The check of a member read from a file stops at Break with code 1.
TEST(VlibCode, BreakStopsTheCheck)
{
    const Words records[] = {struct_record(), class_record(), function_calling_abs(1, 1)};
    const int eltypes[] = {VM_DEF_STRUCT, VM_DEF_CLASS, VT_REAL};
    for (int k = 0; k < 3; ++k) {
        Words w = records[k];
        gui_signal_break();
        EXPECT_EQ(vlib_check_code(w.data(), (int)w.size(), eltypes[k]), 1) << k;
        kern_clear_break();
        EXPECT_EQ(vlib_check_code(w.data(), (int)w.size(), eltypes[k]), 0) << k;
    }
}

TEST(VlibCode, LibraryListSeparators)
{
    const char* p = ";lone:ltwo  lthree";
    char name[40];
    std::vector<std::string> got;
    while ((p = vlib_library_list_next(p, name, sizeof name)) != nullptr) got.push_back(name);
    EXPECT_EQ(got, (std::vector<std::string>{"lone", "ltwo", "lthree"}));
    EXPECT_TRUE(vima_is_reserved_library("lvimax"));
    EXPECT_TRUE(vima_is_reserved_library("lvima"));
    EXPECT_FALSE(vima_is_reserved_library("lvim"));
}

class VlibFileTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string cmd = "mkdir -p '" + root + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::string tmpl = root + "/vlibXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        VimaMachineFixture::TearDown();
    }
    value_object* function(const char* name, int value)
    {
        vm_code_builder b;
        vm_code_begin(&b, 1200);
        vm_code_push_real(&b, value);
        vm_code_op(&b, OP_RET);
        return vm_func_from_builder(&b, name, VT_REAL, VO_SCALAR);
    }
    std::string path(const char* file) const { return dir_ + "/" + file; }
    std::string dir_;
};

TEST_F(VlibFileTest, MembersRoundTripAndTheFileGrowsByTwoCopies)
{
    const std::string lib = path("lt.vlib");
    ASSERT_EQ(vlib_write_new(lib.c_str(), 3, FILE_REPLACE_QUIET, nullptr, 0), 0);
    FILE* f = fopen(lib.c_str(), "rb");
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), 16 + 74 * 3);
    fclose(f);

    vlib_directory* d = new vlib_directory;
    int fd = vlib_open(lib.c_str(), d, VLIB_UPDATE, 0);
    ASSERT_GE(fd, 0);
    // Each add writes the library anew; the next one reads the new file.
    auto add = [&](value_object* fn) {
        const int rc = vlib_add_members(lib.c_str(), fd, d, &fn, 1);
        vlib_close(fd);
        fd = vlib_open(lib.c_str(), d, VLIB_UPDATE, 0);
        return rc;
    };
    value_object* one = function("one", 1);
    ASSERT_EQ(add(one), 0);
    EXPECT_EQ(d->file_bytes, 16 + 74 * 3 + 2 * (18 + 4 * vm_func_nwords(one)));
    EXPECT_EQ(d->second[0], 16 + 74 * 3);
    EXPECT_EQ(d->first[0], d->second[0] + 18 + 4 * vm_func_nwords(one));
    EXPECT_EQ(add(one), 602);
    value_object* two = function("two", 2);
    value_object* three = function("three", 3);
    ASSERT_EQ(add(two), 0);
    ASSERT_EQ(add(three), 0);
    value_object* four = function("four", 4);
    EXPECT_EQ(add(four), 611);
    vlib_close(fd);

    fd = vlib_open(lib.c_str(), d, VLIB_QUIET, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(d->n, 3);
    int slot = vlib_find_slot(d, "", "two");
    ASSERT_EQ(slot, 1);
    int rc = -1;
    value_object* loaded = vlib_load_member(fd, d, slot, 1, &rc);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(vm_func_nwords(loaded), vm_func_nwords(two));
    EXPECT_EQ(memcmp(vm_func_words(loaded), vm_func_words(two), 4 * (size_t)vm_func_nwords(two)), 0);
    EXPECT_EQ(loaded->cols, VT_REAL);
    EXPECT_EQ(loaded->eltype, VO_SCALAR);
    vlib_close(fd);
    delete d;
    for (value_object* o : {one, two, three, four, loaded}) vm_free_function(o);
}

// Adding builds the new library whole beside the old one: members stop at
// the first that does not fit, those before it kept, and a failed write adds
// none and leaves the file byte for byte what it was.
TEST_F(VlibFileTest, AddingKeepsTheMembersBeforeARefusalAndNoneOnAFailedWrite)
{
    const std::string lib = path("lfull.vlib");
    ASSERT_EQ(vlib_write_new(lib.c_str(), 2, FILE_REPLACE_QUIET, nullptr, 0), 0);
    auto bytes = [&] {
        std::ifstream in(lib, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string empty = bytes();
    value_object* fns[] = {function("one", 1), function("two", 2), function("three", 3)};
    vlib_directory* d = new vlib_directory;
    int fd = vlib_open(lib.c_str(), d, VLIB_QUIET, 0);
    ASSERT_GE(fd, 0);
    plat_fault_arm(PLAT_FAULT_WRITE, 3, 0);
    EXPECT_EQ(vlib_add_members(lib.c_str(), fd, d, fns, 3), 693);
    plat_fault_clear();
    EXPECT_EQ(d->n, 0);
    EXPECT_EQ(bytes(), empty);
    EXPECT_EQ(vlib_add_members(lib.c_str(), fd, d, fns, 3), 611);
    vlib_close(fd);
    EXPECT_EQ(d->n, 2);
    EXPECT_EQ(bytes().size(), (size_t)d->file_bytes);
    fd = vlib_open(lib.c_str(), d, VLIB_QUIET, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(d->n, 2);
    EXPECT_EQ(vlib_find_slot(d, "", "two"), 1);
    int rc = 0;
    value_object* two = vlib_load_member(fd, d, 1, 1, &rc);
    EXPECT_NE(two, nullptr);
    EXPECT_EQ(rc, 0);
    if (two) vm_free_function(two);
    vlib_close(fd);
    delete d;
    for (value_object* o : fns) vm_free_function(o);
}

TEST_F(VlibFileTest, VersionFourIsReadWithoutClassNamesAndNotAddedTo)
{
    // A version-6 library rewritten as version 4: no class-name table.
    const std::string lib = path("lfour.vlib");
    ASSERT_EQ(vlib_write_new(lib.c_str(), 2, FILE_REPLACE_QUIET, nullptr, 0), 0);
    vlib_directory* d = new vlib_directory;
    int fd = vlib_open(lib.c_str(), d, VLIB_UPDATE, 0);
    value_object* one = function("one", 1);
    ASSERT_EQ(vlib_add_members(lib.c_str(), fd, d, &one, 1), 0);
    vlib_close(fd);
    FILE* f = fopen(lib.c_str(), "rb");
    std::vector<unsigned char> bytes(4096);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    const int s = 2, cut = 16 + 41 * s;
    std::vector<unsigned char> four(bytes.begin(), bytes.begin() + cut);
    four.insert(four.end(), bytes.begin() + cut + 33 * s, bytes.end());
    four[6] = 4;
    int32_t off[2 * s];
    memcpy(off, &four[16], sizeof off);
    for (int32_t& o : off)
        if (o) o -= 33 * s;
    memcpy(&four[16], off, sizeof off);
    f = fopen(lib.c_str(), "wb");
    fwrite(four.data(), 1, four.size(), f);
    fclose(f);

    fd = vlib_open(lib.c_str(), d, VLIB_UPDATE | VLIB_QUIET, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(d->version, 4);
    EXPECT_STREQ(d->classes[0], "");
    int rc = -1;
    value_object* loaded = vlib_load_member(fd, d, 0, 1, &rc);
    ASSERT_NE(loaded, nullptr) << rc;
    value_object* two = function("two", 2);
    EXPECT_EQ(vlib_add_members(lib.c_str(), fd, d, &two, 1), 610);
    vlib_close(fd);
    delete d;
    for (value_object* o : {one, two, loaded}) vm_free_function(o);
}

// A unit that looks sq up by name (find_fn, caching the reference) and
// returns what it found.
value_object* caller_unit()
{
    vm_code_builder b;
    vm_code_begin(&b, 1200);
    const uint32_t links[VM_CACHE_WORDS] = {0, 0, 0};
    vm_code_named(&b, OP_FIND_FN, links, VM_CACHE_WORDS, "sq", nullptr, 0);
    vm_code_op(&b, OP_RET);
    return vm_func_from_builder(&b, "caller", VT_TRANSMORPHIC, VO_MATRIX);
}

bool cache_filled(const value_object* caller)
{
    const uint32_t* w = vm_func_words(caller);
    return w[3] != 0 || w[4] != 0 || w[5] != 0;
}

TEST_F(VlibFileTest, FreeingAFunctionForgetsCachedReferencesToIt)
{
    // Each way of freeing sq: vima drop, vima clear (with the caller held
    // elsewhere) and the trimming of autoloaded functions.
    for (int way = 0; way < 3; ++way) {
        value_object* sq = function("sq", 7);
        value_object* caller = caller_unit();
        ASSERT_EQ(vm_execute(caller), 0) << way;
        vm_pop_to(g_vm.stack_base);
        ASSERT_TRUE(cache_filled(caller)) << way;
        if (way == 0) {
            tok_begin(&g_tok, "sq()");
            EXPECT_EQ(vima_cmd_drop(0), 0);
        } else if (way == 1) {
            caller->links += 1;
            vima_clear_all();
            caller->links -= 1;
        } else {
            sq->rep = 1;
            g_vmstore.autoload_bytes += sq->size;
            int saved = g_set.vimacache;
            g_set.vimacache = 0;
            vima_trim_cache();
            g_set.vimacache = saved;
        }
        EXPECT_EQ(vm_find_function("", "sq", ""), nullptr) << way;
        EXPECT_FALSE(cache_filled(caller)) << way;
        // Under the same statement serial the lookup is made afresh: not found.
        EXPECT_EQ(vm_execute(caller), 3499) << way;
        vm_pop_to(g_vm.stack_base);
        vm_free_function(caller);
        take();
    }
}

TEST_F(VlibFileTest, AFunctionHeldElsewhereIsNotDropped)
{
    value_object* sq = function("sq", 7);
    sq->links += 1;  // held by a running frame
    tok_begin(&g_tok, "sq()");
    EXPECT_EQ(vima_cmd_drop(0), 310);
    EXPECT_EQ(take(), "sq() in use|(nothing dropped)");
    EXPECT_EQ(vm_find_function("", "sq", ""), sq);
    sq->links -= 1;
}

}  // namespace
