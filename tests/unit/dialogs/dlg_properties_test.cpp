// The member programs of the dialog property classes and of d_parent, run
// as a session runs them: one program after another on the same properties.
#include <string>

#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_manager.h"
#include "dlg_fixture.h"
#include "kernel/base/rc.h"

namespace {

// Smallest dialog that gives the programs something to resolve: the dialog `main` and its edit
// `ed`, reached below as `main.ed` and as `t1_dlg.main.ed`.
const char BOX[] =
    "VERSION 12.1\nPOSITION . . 300 200\n"
    "DIALOG main, label(\"Box\")\nBEGIN\n"
    "  EDIT ed 10 10 200 20\n"
    "END\n";

// Loads BOX as the global t1_dlg and hangs one or two members of each tested class on it. The
// tests reach these by path, so the names in SetUp and the paths in the step tables must change
// together.
class DlgPropertiesTest : public DlgTest {
protected:
    cls_node* box = nullptr;
    void SetUp() override
    {
        DlgTest::SetUp();
        write("t1.dlg", BOX);
        // The members below are created on this loaded object. A fatal failure in SetUp makes
        // gtest skip the test body, so no test runs against a null `box`.
        ASSERT_EQ(load("t1", "t1_dlg"), 0);
        box = obj("t1_dlg");
        // Each string is the argument of `create`: a class word, then the member name. The second
        // DOUBLE, STRING and LIST serve as targets, so a program's result can be told from its
        // source.
        for (const char* c : {"DOUBLE d", "DOUBLE d2", "BOOLEAN b", "STRING s", "STRING s2",
                              "SVECTOR v", "LIST arr", "LIST arr2"})
            ASSERT_EQ(cls_call_member("create", box, c), 0);
    }
    // Element texts of an array, joined by '|' ("<absent>" for an empty slot).
    static std::string elements(const std::string& path)
    {
        cls_node* a = obj(path);
        // The marker keeps a missing or non-array member apart from an empty array, which gives
        // "".
        if (!a || cls_type(a) != CLS_T_ARRAY) return "<no array>";
        std::string out;
        // The C calls count elements from 0 and maxdex is the highest index, hence `<=`. For an
        // empty array the loop must not run at all, or the result would be "<absent>".
        for (int i = 0; i <= cls_array_maxdex(a); ++i) {
            cls_node* e = cls_follow(cls_array_element(a, i));
            if (i) out += "|";
            out += e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : "<absent>";
        }
        return out;
    }
};

// One step of a session: program on member object with args, its code, and
// the text of a member path afterwards ("" path: not checked).
struct step {
    const char* object;
    const char* program;
    const char* args;
    int rc;
    const char* path;
    const char* expect;
};

// Turns a member into text so that one `expect` column can serve strings and numbers. Missing
// members and other types give markers, which makes a wrong path fail visibly instead of crashing.
std::string text_of(const std::string& path)
{
    cls_node* n = cls_follow(cls_find_path(path.c_str()));
    if (!n) return "<none>";
    if (cls_type(n) == CLS_T_STRING) return cls_get_string(n);
    if (cls_type(n) == CLS_T_DOUBLE) {
        char buf[64];
        // %g drops trailing zeros, so 1 compares as "1" and 3.5 as "3.5".
        snprintf(buf, sizeof buf, "%g", cls_get_double(n));
        return buf;
    }
    return "<other>";
}

// Runs the steps in order on the same objects with no reset between them, so a step's expected
// text may depend on the steps above it. Inserting or moving a row can change what later rows
// should expect.
void run_steps(const step* steps, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const step& s = steps[i];
        // The steps share the same check lines, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(s.object) + "." + s.program + " " + s.args);
        cls_node* o = cls_follow(cls_find_path((std::string("t1_dlg.") + s.object).c_str()));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(cls_call_member(s.program, o, s.args), s.rc);
        // Checked after failing steps too: a row with an error code and an unchanged text shows
        // that the refused call left the value alone.
        if (s.path[0]) EXPECT_EQ(text_of(std::string("t1_dlg.") + s.path), s.expect);
    }
}

}  // namespace

TEST_F(DlgPropertiesTest, BooleanAndDoublePrograms)
{
    // The order carries the values: 2.5 increments to 3.5 and decrements back to 2.5, and `class
    // d2.value` reads 0 because d2 has not been set yet. An edit control passed to
    // storeClsArraySize counts as size 0, while an unknown name is an error. In withvalue the @
    // stands for the value, so d at 2.5 runs `d2.setvalue 2.5`; a command without @ is refused.
    static const step steps[] = {
        {"b", "settrue", "", 0, "b.value", "1"},
        {"b", "setfalse", "", 0, "b.value", "0"},
        {"b", "storeClsObjectExists", "main.ed", 0, "b.value", "1"},
        {"b", "storeClsObjectExists", "t1_dlg.main.ed", 0, "b.value", "1"},
        {"b", "storeClsObjectExists", "nosuch", 0, "b.value", "0"},
        {"b", "storeClsObjectExists", "", RC_SYNTAX, "b.value", "0"},
        {"d", "setvalue", "2.5", 0, "d.value", "2.5"},
        {"d", "setvalue", "\"2\"", RC_SYNTAX, "d.value", "2.5"},
        {"d", "increment", "", 0, "d.value", "3.5"},
        {"d", "decrement", "", 0, "d.value", "2.5"},
        {"d", "setvalue", "-2", 0, "d.value", "-2"},
        {"d", "setvalue", "literal 7", 0, "d.value", "7"},
        {"d", "setvalue", "class d2.value", 0, "d.value", "0"},
        {"d", "storeClsArraySize", "arr", 0, "d.value", "0"},
        {"d", "storeClsArraySize", "main.ed", 0, "d.value", "0"},
        {"d", "storeClsArraySize", "nosuch", RC_NOT_FOUND, "d.value", "0"},
        {"d", "storeClsArraySize", "", RC_SYNTAX, "d.value", "0"},
        {"d", "setvalue", "2.5", 0, "d.value", "2.5"},
        {"d", "withvalue", " d2.setvalue @", 0, "d2.value", "2.5"},
        {"d", "withvalue", " d2.setvalue", RC_NOT_FOUND, "d2.value", "2.5"},
        {"d", "withvalue", " nosuch.setvalue @", RC_SYNTAX, "d2.value", "2.5"},
    };
    run_steps(steps, sizeof steps / sizeof steps[0]);
    ASSERT_EQ(cls_array_push_string("x", obj("t1_dlg.arr")), 0);
    // Index 4 is the fifth slot. After one push at index 0 this leaves slots 1 to 3 unfilled, and
    // the size expected below is 5, so gaps count.
    ASSERT_EQ(cls_array_set_string(obj("t1_dlg.arr"), 4, "y"), 0);
    EXPECT_EQ(cls_call_member("storeClsArraySize", obj("t1_dlg.d"), "arr"), 0);
    EXPECT_EQ(dbl("t1_dlg.d.value"), 5);
}

TEST_F(DlgPropertiesTest, StringPrograms)
{
    // expandNumlist leaves a space after every number, the last included: 2(1.5)5 gives 2, 3.5 and
    // 5, as "2 3.5 5 ". Text that is no number list empties the value yet still returns 0. append
    // takes off the outer quotes but keeps the blank inside them, so "plain" becomes "plain more".
    static const step steps[] = {
        {"s", "setvalue", "\"1/3\"", 0, "s.value", "1/3"},
        {"s", "expandNumlist", "", 0, "s.value", "1 2 3 "},
        {"s", "setstring", "\"2(1.5)5\"", 0, "s.value", "2(1.5)5"},
        {"s", "expandNumlist", "", 0, "s.value", "2 3.5 5 "},
        {"s", "setvalue", "\"a b\"", 0, "s.value", "a b"},
        {"s", "expandNumlist", "", 0, "s.value", ""},
        {"s", "setvalue", "plain", 0, "s.value", "plain"},
        {"s", "append", "\" more\"", 0, "s.value", "plain more"},
        {"s", "append", "x", 0, "s.value", "plain morex"},
        {"s", "storeDialogClassName", "", 0, "s.value", "t1_dlg"},
        {"s2", "setvalue", "global nosuch", 0, "s2.value", ""},
        {"s2", "storeClsArrayToQuotedStr", "", RC_SYNTAX, "s2.value", ""},
        {"s2", "storeClsArrayToQuotedStr", "nosuch", RC_NOT_FOUND, "s2.value", ""},
        {"s2", "tokenize", "", RC_SYNTAX, "s2.value", ""},
        {"s2", "tokenize", "nosuch", RC_NOT_FOUND, "s2.value", ""},
    };
    run_steps(steps, sizeof steps / sizeof steps[0]);

    // tokenize and the quoted join, each over a table of values.
    struct {
        const char* value;
        // Code expected from tokenize; the join must return 0 whenever it runs.
        int rc;
        const char* words;   // the array afterwards
        const char* joined;  // storeClsArrayToQuotedStr of it (null: not run)
    } cases[] = {
        {"a \"b c\" d", 0, "a|b c|d", "\"a\" \"b c\" \"d\""},
        {"  two  words  ", 0, "two|words", "\"two\" \"words\""},
        {"`\"x \"y\" z\"' w", 0, "x \"y\" z|w", "`\"x \"y\" z\"' \"w\""},
        {"\"just one\"", 0, "just one", "just one"},
        {"f(x)", 0, "f(x)", "`\"f(x)\"'"},
        {"a \"b", RC_SYNTAX, "a", nullptr},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Set directly instead of through setvalue, so the quotes in the table reach tokenize
        // exactly as written.
        ASSERT_EQ(cls_set_string(obj("t1_dlg.s.value"), c.value), 0);
        // The same array is used for every case, so the expected words also show that tokenize
        // replaces the old contents. On the unclosed quote in `a "b` it reports a syntax error but
        // keeps the word already read, "a".
        EXPECT_EQ(cls_call_member("tokenize", obj("t1_dlg.s"), "arr"), c.rc);
        EXPECT_EQ(elements("t1_dlg.arr"), c.words);
        if (!c.joined) continue;
        // A lone element comes back bare, as with "just one", but f(x) is quoted even when alone.
        // Elements containing a double quote get compound quotes, the others plain ones.
        EXPECT_EQ(cls_call_member("storeClsArrayToQuotedStr", obj("t1_dlg.s2"), "arr"), 0);
        EXPECT_EQ(str("t1_dlg.s2.value"), c.joined);
    }
    // An element holding the closing compound quote cannot be quoted.
    ASSERT_EQ(cls_set_string(obj("t1_dlg.s.value"), "`\"a\"'b\"' c"), 0);
    ASSERT_EQ(cls_call_member("tokenize", obj("t1_dlg.s"), "arr"), 0);
    // A known text is put in first, since the last case left s2 empty and an untouched target
    // could not be told from a cleared one.
    ASSERT_EQ(cls_set_string(obj("t1_dlg.s2.value"), "kept"), 0);
    EXPECT_EQ(cls_call_member("storeClsArrayToQuotedStr", obj("t1_dlg.s2"), "arr"), 9003);
    EXPECT_EQ(str("t1_dlg.s2.value"), "kept");

    // withvalue puts the text in unchanged.
    ASSERT_EQ(cls_set_string(obj("t1_dlg.s.value"), "abc"), 0);
    EXPECT_EQ(cls_call_member("withvalue", obj("t1_dlg.s"), " s2.setvalue @"), 0);
    EXPECT_EQ(str("t1_dlg.s2.value"), "abc");
    // A number goes in as its text: d is still 0 in this test, so s2 receives "0".
    EXPECT_EQ(cls_call_member("withvalue", obj("t1_dlg.d"), " s2.setvalue @"), 0);
    EXPECT_EQ(str("t1_dlg.s2.value"), "0");

    // append stops at 5,399 characters without an error.
    std::string long_text(5398, 'x');
    ASSERT_EQ(cls_set_string(obj("t1_dlg.s.value"), long_text.c_str()), 0);
    // 5398 characters plus "yz" would make 5400, one over the limit, so the y fits and the z is
    // dropped while the code stays 0.
    EXPECT_EQ(cls_call_member("append", obj("t1_dlg.s"), "\"yz\""), 0);
    EXPECT_EQ(str("t1_dlg.s.value"), long_text + "y");
}

TEST_F(DlgPropertiesTest, VectorPrograms)
{
    // Indexes run from 1 to 1000 and size follows the highest one stored: storing at 3 gives 3,
    // then storing at 1000 gives 1000. findstr is case-sensitive and reports a miss as position 0
    // with code 0. After the swap x sits at 3 and c at 1000, and copyToString skips the empty
    // places between them, giving "x c". arr2 must be filled before dropall, because copyFromArray
    // restores the vector from it.
    static const step steps[] = {
        {"v", "store", "3 \"c\"", 0, "v.size", "3"},
        {"v", "store", "1000 \"x\"", 0, "v.size", "1000"},
        {"v", "store", "1001 \"x\"", RC_SYNTAX, "v.size", "1000"},
        {"v", "store", "0 \"x\"", RC_SYNTAX, "v.size", "1000"},
        {"v", "store", "", RC_SYNTAX, "v.size", "1000"},
        {"v", "store", "\"3\" \"x\"", RC_SYNTAX, "v.values[3]", "c"},
        {"v", "findstr", "\"C\"", 0, "v.position", "0"},
        {"v", "findstr", "c", 0, "v.position", "3"},
        {"v", "swap", "3 1000", 0, "v.values[3]", "x"},
        {"v", "swap", "3 1001", RC_SYNTAX, "v.values[1000]", "c"},
        {"v", "swap", "3", RC_SYNTAX, "v.values[3]", "x"},
        {"v", "swap", "", RC_SYNTAX, "v.values[3]", "x"},
        {"v", "copyToString", "s", 0, "s.value", "x c"},
        {"v", "copyToString", "d", RC_TYPE_MISMATCH, "s.value", "x c"},
        {"v", "copyToArray", "arr2", 0, "", ""},
        {"v", "copyToArray", "s", RC_TYPE_MISMATCH, "", ""},
        {"v", "dropall", "", 0, "v.size", "0"},
        {"v", "copyFromArray", "arr2", 0, "v.size", "1000"},
        {"v", "copyFromArray", "main.ed", RC_TYPE_MISMATCH, "v.size", "1000"},
        {"v", "findstr", "c", 0, "v.position", "1000"},
    };
    run_steps(steps, sizeof steps / sizeof steps[0]);
    // Vector place 3 is the third array element, so two empty texts come before x. Places never
    // stored arrive as empty strings, not as absent slots, which would read "<absent>".
    EXPECT_EQ(elements("t1_dlg.arr2").substr(0, 20), "||x|||||||||||||||||");
    // The last findstr left position at 1000; refilling the vector must put it back to 0, even
    // though the contents are the same.
    EXPECT_EQ(cls_call_member("copyFromArray", obj("t1_dlg.v"), "arr2"), 0);
    EXPECT_EQ(dbl("t1_dlg.v.position"), 0);
}

TEST_F(DlgPropertiesTest, CreateKeepsSameClassAndRefusesAnother)
{
    // A value other than the initial 0 is needed here, otherwise a member that was created anew
    // would look the same as one that was kept.
    ASSERT_EQ(cls_set_double(obj("t1_dlg.d.value"), 4), 0);
    EXPECT_EQ(cls_call_member("create", box, "DOUBLE d"), 0);
    EXPECT_EQ(dbl("t1_dlg.d.value"), 4);
    EXPECT_EQ(cls_call_member("create", box, "STRING d"), RC_CLS_BAD_REF);
    EXPECT_EQ(dbl("t1_dlg.d.value"), 4);
    EXPECT_EQ(cls_call_member("create", box, "PSVECTOR pv"), 0);
    EXPECT_TRUE(cls_is_of_class(obj("t1_dlg.pv"), "d_svector"));
    EXPECT_EQ(str("t1_dlg.pv._parent"), "t1_dlg");
    EXPECT_EQ(cls_call_member("create", box, "PBOOLEAN pb"), 0);
    EXPECT_EQ(dbl("t1_dlg.pb.value"), 0);
    EXPECT_EQ(cls_call_member("create", box, "DOUBLE"), RC_SYNTAX);

    // LIST and ARRAY make an empty array member, and leave any member alone.
    EXPECT_EQ(cls_call_member("create", box, "ARRAY a1"), 0);
    cls_node* a1 = obj("t1_dlg.a1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(cls_type(a1), CLS_T_ARRAY);
    ASSERT_EQ(cls_array_push_string("kept", a1), 0);
    EXPECT_EQ(cls_call_member("create", box, "LIST a1"), 0);
    // Paths count array elements from 1, unlike the C calls, so [1] is the element pushed first.
    EXPECT_EQ(str("t1_dlg.a1[1]"), "kept");
    // Unlike `STRING d` above, which is refused, LIST on an existing DOUBLE returns 0 and changes
    // nothing.
    EXPECT_EQ(cls_call_member("create", box, "LIST d"), 0);
    EXPECT_EQ(dbl("t1_dlg.d.value"), 4);
}

// callthru finds its target by the name stored in _dlg_rsrcname, not through a link between the
// objects. The child is therefore a separate global, and the effect is looked for on t1_dlg.
TEST_F(DlgPropertiesTest, ParentCallthru)
{
    cls_node* child = nullptr;
    ASSERT_EQ(cls_create_global(&child, "c1_dlg", "d_resource"), 0);
    cls_node* parent = nullptr;
    ASSERT_EQ(cls_add_instance_member("PARENT", child, "d_parent", &parent), 0);
    parent = cls_follow(parent);
    EXPECT_EQ(cls_call_member("callthru", parent, "\"gaction d.increment\""), RC_NOT_FOUND);  // no name yet
    ASSERT_EQ(cls_set_string(cls_follow(cls_member_node(parent, "_dlg_rsrcname")), "t1_dlg"), 0);
    // The name is valid by now, so this code comes from the empty command.
    EXPECT_EQ(cls_call_member("callthru", parent, ""), RC_NOT_FOUND);
    EXPECT_EQ(cls_call_member("callthru", parent, "\"gaction d.increment\""), 0);
    EXPECT_EQ(dbl("t1_dlg.d.value"), 1);
    EXPECT_EQ(cls_call_member("callthru", parent, "\"gaction nosuch.increment\""), 0);  // whatever it returns
    // Renaming between calls shows that the name is looked up anew on each call.
    ASSERT_EQ(cls_set_string(cls_follow(cls_member_node(parent, "_dlg_rsrcname")), "nosuch"), 0);
    EXPECT_EQ(cls_call_member("callthru", parent, "\"gaction d.increment\""), RC_NOT_FOUND);
    // Still 1: of the callthru calls above, a single one reached d.
    EXPECT_EQ(dbl("t1_dlg.d.value"), 1);
}
