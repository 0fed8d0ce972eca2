// The class-system node store: names and the hash, size limits and the
// allocation tag, release and destruction, rekeying, handles, the reset and
// the temporaries drop.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/cls_nodes.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/cls_fixture.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "classes/cls_hooks.h"
#include "tests/unit/support/r_results.h"

namespace {

// The type argument goes in as the type wanted and comes back as the type found. With the default
// 0 a hit of either kind used here, key or classtype, reports its own type, and a miss returns 0
// with *out set to null.
int find_type(const char* name, cls_node** out, int type = 0)
{
    cls_hash_find(&type, name, nullptr, out);
    return type;
}

// Names that fall into one hash bucket (h = h*31 + byte, mod 7919).
std::vector<std::string> same_bucket_names(int count)
{
    // This must stay in step with the store's own hash, or the names would land in different
    // buckets and the chain test would pass without testing a chain. For "aa0": 97, then 97*31+97
    // = 3104, then 3104*31+48 = 96272, and 96272 mod 7919 = 1244.
    auto bucket = [](const std::string& s) {
        uint32_t h = 0;
        // Reading bytes as unsigned keeps those above 127 from being sign-extended, and the 32-bit
        // sum may wrap before the modulo is taken.
        for (unsigned char c : s) h = h * 31u + c;
        return h % CLS_HASH_BUCKETS;
    };
    std::vector<std::string> out;
    uint32_t want = bucket("aa0");
    // The loop ends on the number of matches, not on i. "aa0" is the first match, and the names
    // are distinct because each i is used once.
    for (int i = 0; (int)out.size() < count; i++) {
        std::string s = "aa" + std::to_string(i);
        if (bucket(s) == want) out.push_back(s);
    }
    return out;
}

}  // namespace

TEST_F(ClsTest, NameOf32CharactersIsStoredWithoutTerminatorAndFound)
{
    std::string n32(32, 'q');
    n32[0] = 'a';
    cls_node* k = global(n32.c_str(), dbl(7));
    char buf[CLS_NAME_MAX + 1];
    cls_copy_name(k, buf);
    EXPECT_EQ(std::string(buf), n32);
    // The stored bytes are exactly the 32 characters: no room for a terminator.
    EXPECT_EQ(memcmp(cls_name_bytes(k), n32.data(), 32), 0);
    cls_node* found = nullptr;
    EXPECT_EQ(find_type(n32.c_str(), &found), CLS_T_KEY);
    EXPECT_EQ(found, k);
    // A 33rd character is never compared (nor hashed).
    EXPECT_EQ(find_type((n32 + "Z").c_str(), &found), CLS_T_KEY);
    EXPECT_EQ(found, k);
    // The same name also works as a path: the leading dot is skipped and the key is followed to
    // its double.
    EXPECT_EQ(cls_get_double(cls_find_path(("." + n32).c_str())), 7.0);
}

TEST_F(ClsTest, ValueSizeLimitAndAllocationTag)
{
    cls_node* big = nullptr;
    EXPECT_EQ(cls_node_alloc(CLS_T_BLOB, nullptr, CLS_SIZE_MAX, nullptr, &big), 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(cls_size(big), CLS_SIZE_MAX);
    EXPECT_EQ(mem_block_tag(big), MEM_TAG_PAGES);  // 32 MiB comes from page memory
    cls_release(big);

    cls_node* small = dbl(1);
    EXPECT_EQ(mem_block_tag(small), MEM_TAG_HEAP);
    cls_release(small);

    capture_output cap;
    // A non-null start value shows that a refused allocation itself clears the out pointer.
    cls_node* too = (cls_node*)1;
    EXPECT_EQ(cls_node_alloc(CLS_T_BLOB, nullptr, CLS_SIZE_MAX + 1, nullptr, &too), 4052);
    EXPECT_EQ(too, nullptr);
    EXPECT_NE(cap.text().find("class element too large to store"), std::string::npos);
    // The two released nodes are gone and the refused one was not counted.
    EXPECT_EQ(cls_live_nodes(), 0);
}

TEST_F(ClsTest, ReleaseIgnoresNullAndHeldNodes)
{
    EXPECT_EQ(cls_release(nullptr), 0);
    EXPECT_EQ(cls_release_all(nullptr), 0);
    cls_node* d = dbl(3);
    // The count is set by hand to stand for two holders. The first release takes it from 2 to 1
    // and keeps the node; the last one, from 1 to 0, frees it.
    d->refs = 2;
    EXPECT_EQ(cls_release(d), 0);
    EXPECT_EQ(d->refs, 1);
    EXPECT_EQ(cls_unlink(d), 0);  // a held node is left alone
    EXPECT_EQ(cls_get_double(d), 3.0);
    EXPECT_EQ(cls_live_nodes(), 1);
    EXPECT_EQ(cls_release(d), 0);
    EXPECT_EQ(cls_live_nodes(), 0);
}

TEST_F(ClsTest, ReleasingAnArrayReleasesItsElementsAndSlotNodes)
{
    cls_node* a = arr();
    cls_node* shared = dbl(5);
    shared->refs++;  // held from outside too
    // Storing adds a count, so shared now has 2. Index 250 needs a span of 1000, hence three
    // levels of slot nodes; index 0 then shares only the root, which makes five slot nodes for the
    // release to free.
    ASSERT_EQ(cls_array_store(a, shared, 250), 0);
    ASSERT_EQ(cls_array_store(a, str("x"), 0), 0);
    a->refs++;
    EXPECT_EQ(cls_release(a), 0);
    EXPECT_EQ(shared->refs, 1);
    EXPECT_EQ(cls_live_nodes(), 1);  // only the shared double is left
    cls_release(shared);
}

TEST_F(ClsTest, RefusedDestructionsPrintAndReturn4051)
{
    cls_node* c = nullptr;
    ASSERT_EQ(cls_node_alloc(CLS_T_CONTEXT, nullptr, 8, nullptr, &c), 0);
    capture_output cap;
    EXPECT_EQ(cls_unlink(c), 4051);
    std::string t = cap.text();
    EXPECT_NE(t.find("attempt to cls_unlink() a context"), std::string::npos);
    EXPECT_NE(t.find("class context out of range"), std::string::npos);
    // A refused destruction leaves the node in place, still counted as live.
    EXPECT_EQ(cls_live_nodes(), 1);
}

TEST_F(ClsTest, RekeyCopiesIntoALargeEnoughTarget)
{
    cls_node* target = dbl(1);
    cls_node* holder = global("h", target);
    cls_node* src = str("abcdefg");  // 8 bytes with the terminator
    // The key is passed here, not the double: the rekey follows it to the target. The 8 source
    // bytes just fit the double's 8, so the target changes type in place and its holder needs no
    // update.
    ASSERT_EQ(cls_rekey(src, holder), 0);
    EXPECT_EQ(cls_type(target), CLS_T_STRING);
    EXPECT_STREQ(cls_get_string(holder), "abcdefg");
    EXPECT_EQ(cls_live_nodes(), 2);  // the unheld source was freed
}

TEST_F(ClsTest, RekeyTurnsASmallerTargetIntoAKeyOrFails)
{
    cls_node* target = str("ab");  // capacity 8
    cls_node* holder = global("h", target);
    cls_node* src = str("a text of twenty chr");
    // The source needs 21 bytes and the target has 8, which is still enough for a pointer. The
    // target therefore becomes a key to the source and takes a count on it.
    ASSERT_EQ(cls_rekey(src, target), 0);
    EXPECT_EQ(cls_type(target), CLS_T_KEY);
    EXPECT_EQ(src->refs, 1);
    // The read now goes through two keys, from holder to target to the long string.
    EXPECT_STREQ(cls_get_string(holder), "a text of twenty chr");

    char two[2] = {1, 2};
    cls_node* tiny = nullptr;
    // Two bytes hold neither the 4 bytes of "xyz" nor a pointer, so both ways of rekeying are
    // closed.
    ASSERT_EQ(cls_node_alloc(CLS_T_BLOB, nullptr, 2, two, &tiny), 0);
    cls_node* src2 = str("xyz");
    capture_output cap;
    EXPECT_EQ(cls_rekey(src2, tiny), 4050);
    EXPECT_NE(cap.text().find("cls_rekey, target ("), std::string::npos);
    EXPECT_NE(cap.text().find(") too small for source ("), std::string::npos);
    EXPECT_EQ(cls_type(tiny), CLS_T_BLOB);
    // The unheld source was freed: holder, target (key), src and tiny remain.
    EXPECT_EQ(cls_live_nodes(), 4);
}

TEST_F(ClsTest, HandlesAreNamedObjectsThatLiveAsLongAsTheirNode)
{
    cls_node* d = dbl(42);
    char hn[40];
    cls_handle_name(d, hn, sizeof hn);
    ASSERT_EQ(cls_register_handle(d), 0);
    ASSERT_EQ(cls_register_handle(d), 0);
    void* obj = nobj_find_quiet(hn, NK_CLASS_HANDLE);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(nobj_find_next_same_name(obj, NK_CLASS_HANDLE), nullptr);  // made once

    char text[64];
    cls_key_text(d, text, sizeof text);
    cls_node* r = nullptr;
    EXPECT_EQ(cls_resolve_key(text, &r), 0);
    EXPECT_EQ(r, d);
    EXPECT_EQ(cls_get_double(cls_find_path(text)), 42.0);

    // One release frees the node although it was registered twice, so a handle holds no count on
    // it. The named object must go with the node, or its text would resolve to freed memory.
    cls_release(d);
    EXPECT_EQ(nobj_find_quiet(hn, NK_CLASS_HANDLE), nullptr);
    EXPECT_EQ(cls_resolve_key(text, &r), 4009);
    // r still held d from the earlier call; a failed resolve overwrites it with null.
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(cls_find_path(text), nullptr);
}

TEST_F(ClsTest, BucketChainsSurviveFreeingHeadMiddleAndTail)
{
    std::vector<std::string> names = same_bucket_names(4);
    std::vector<cls_node*> keys;
    for (const std::string& n : names) keys.push_back(global(n.c_str(), dbl((double)keys.size())));
    // keys[3] is the bucket head, keys[0] the tail.
    cls_release(keys[1]);  // middle
    // The chain began as 3, 2, 1, 0 and is 3, 2, 0 by now. This leaves 2, 0, and the next release
    // leaves 2 alone, so each unlinking has to repair different neighbours.
    cls_release(keys[3]);  // head
    cls_release(keys[0]);  // tail
    cls_node* found = nullptr;
    EXPECT_EQ(find_type(names[2].c_str(), &found), CLS_T_KEY);
    EXPECT_EQ(found, keys[2]);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(find_type(names[i].c_str(), &found), 0);
        EXPECT_EQ(found, nullptr);
    }
    // Releasing a key also freed the double it held, so one key and its double remain.
    EXPECT_EQ(cls_live_nodes(), 2);
}

TEST_F(ClsTest, ResetRunsEachDestructorOnceAndFreesEverything)
{
    // The hook lambda captures nothing, so the list it fills must be static; it is cleared because
    // a static outlives a single run of the test.
    static std::vector<cls_node*> destroyed;
    destroyed.clear();
    g_cls_hooks.run_member = [](const char* name, cls_node* obj) {
        if (!strcmp(name, "destructor")) destroyed.push_back(obj);
        return 0;
    };
    cls_node* c = make_class("myc", {"a", "b"});
    std::vector<cls_node*> insts;
    for (const char* n : {"o1", "o2", "o3"}) {
        insts.push_back(instance_of(c));
        global(n, insts.back());
    }
    // o3 holds o1 as a member too, so o1 survives the first sweeps.
    ASSERT_EQ(cls_add_member(insts[2], insts[0], "peer", 0), 0);
    // A registered handle gives the reset a named object to remove along with its instance.
    cls_register_handle(insts[1]);
    char hn[40];
    cls_handle_name(insts[1], hn, sizeof hn);
    // A classtype heads its own bucket and is left to the raw stage.
    cls_clear_all();
    EXPECT_EQ(cls_live_nodes(), 0);
    EXPECT_EQ(nobj_find_quiet(hn, NK_CLASS_HANDLE), nullptr);
    // Sorting takes the order of destruction out of the comparison. A destructor run twice would
    // still show, as an extra entry.
    std::sort(destroyed.begin(), destroyed.end());
    std::vector<cls_node*> want = insts;
    std::sort(want.begin(), want.end());
    // The three instances ran their destructors once each; the prototype,
    // freed only by the raw stage behind its classtype, ran none.
    EXPECT_EQ(destroyed, want);
}

TEST_F(ClsTest, DroppingTemporariesReleasesTheirObjectsButKeepsClasses)
{
    // The mark is taken before the two names are made, so both fall in the range from mark to the
    // current counter that the drop works on.
    int32_t mark = g_tempname.name_counter;
    char t1[TEMPNAME_LEN + 1], t2[TEMPNAME_LEN + 1];
    file_new_tempname(t1);
    file_new_tempname(t2);
    g_cls.temp_objects = 0;
    global(t1, dbl(1));
    EXPECT_EQ(g_cls.temp_objects, 1);
    // A class under a temporary name checks that the drop goes by node type as well as by name.
    make_class(t2, {"m"});
    global("kept", dbl(2));
    int32_t end = g_tempname.name_counter;
    cls_drop_temporaries(mark);
    EXPECT_EQ(g_tempname.name_counter, end);
    cls_node* found = nullptr;
    EXPECT_EQ(find_type(t1, &found), 0);
    EXPECT_EQ(find_type(t2, &found), CLS_T_CLASSTYPE);
    EXPECT_EQ(find_type("kept", &found), CLS_T_KEY);
    // The drop leaves the counter where it was, so the test winds it back itself.
    g_tempname.name_counter = mark;
}

TEST_F(ClsTest, DropGlobalReportsMissingNamesAndKeepsClasses)
{
    global("a", dbl(1));
    make_class("kc", {});
    // Extra leading dots are skipped, so "..a" names the global a.
    EXPECT_EQ(cls_drop_global("..a", 0), 0);
    cls_node* f = nullptr;
    EXPECT_EQ(find_type("a", &f), 0);
    // Dropping a class returns 0 although the class stays; the return code alone does not tell a
    // caller that something was removed.
    EXPECT_EQ(cls_drop_global("kc", 0), 0);
    EXPECT_EQ(find_type("kc", &f), CLS_T_CLASSTYPE);
    capture_output cap;
    EXPECT_EQ(cls_drop_global("nosuch", 1), 4012);
    EXPECT_NE(cap.text().find("nosuch: name not found"), std::string::npos);
}

TEST_F(ClsTest, ListingCountsEveryNodeAndStoresTotals)
{
    global("g1", str("hello"));
    cls_node* a = arr();
    global("g2", a);
    // Index 3 fits the smallest span, 10, so the tree is a single slot node of ten pointers.
    cls_array_store(a, dbl(2.5), 3);
    // Six nodes: two keys, the string, the array, its slot node and the double.
    int64_t nodes = cls_live_nodes();
    capture_output cap;
    EXPECT_EQ(cls_memory_summary(0, 0, 0), 0);
    std::string t = cap.text();
    EXPECT_NE(t.find("cls system summary:"), std::string::npos);
    EXPECT_NE(t.find("maxdex=3"), std::string::npos);
    EXPECT_NE(t.find("hello"), std::string::npos);
    double n = 0, mem = 0;
    ASSERT_TRUE(r_scalar_value("N", &n));
    EXPECT_EQ((int64_t)n, nodes);
    ASSERT_TRUE(r_scalar_value("memory", &mem));
    // g1, g2 named; data: 8 (pointer) * 2 keys + 8 string + 24 array + 80 slot node + 8 double.
    int64_t data = 8 + 8 + 8 + (int64_t)sizeof(cls_array) + 10 * 8 + 8;
    // "hello" takes 6 bytes with its terminator but counts as 8. Each node adds its header, and
    // the two named keys add 32 bytes each for their names.
    EXPECT_EQ((int64_t)mem, data + nodes * (int64_t)sizeof(cls_node) + 2 * 32);
    // The type filter lists doubles only.
    EXPECT_EQ(cls_memory_summary(0, CLS_T_DOUBLE, 1), 0);
    ASSERT_TRUE(r_scalar_value("N", &n));
    // The filtered listing overwrites N with the number of nodes it listed, here just the 2.5.
    EXPECT_EQ(n, 1);
}
