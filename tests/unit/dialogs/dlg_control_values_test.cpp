// Control values: value specifications, the edits of a text control's value,
// list items and values, and list joining.
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_manager.h"
#include "dlg_fixture.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"

namespace {

// Runs the value routines of dialog controls against one small dialog that is loaded anew for each
// test. Some routines take their target from g_cls.ctx_object and their arguments from the token
// stream g_tok, so call_on sets both before such a call; the list routines get a ctrlinfo from
// control instead. Results are read back from the object tree by path. List box lb pairs displayed
// items with values by position, while lc has displayed items alone. The last pair, Delta and
// Delta2, differs so that a displayed item can be told from a value.
const char BOX[] =
    "VERSION 12.1\nPOSITION . . 300 200\n"
    "DIALOG main, label(\"Box\")\nBEGIN\n"
    "  EDIT    ed 10 10 200 20\n"
    "  LISTBOX lb 10 40 200 80, contents(shown) values(stands)\n"
    "  LISTBOX lc 10 40 200 80, contents(shown)\n"
    "END\n"
    "LIST shown\nBEGIN\n  Alpha\n  Beta\n  Gamma longest\n  Delta\nEND\n"
    "LIST stands\nBEGIN\n  a\n  b\n  g\n  Delta2\nEND\n";

// Loads the dialog as t1_dlg and keeps the current object of the class system, which tests
// redirect to controls of that dialog.
class DlgValuesTest : public DlgTest {
protected:
    cls_node* box = nullptr;
    cls_node* saved_ctx = nullptr;
    void SetUp() override
    {
        DlgTest::SetUp();
        write("t1.dlg", BOX);
        ASSERT_EQ(load("t1", "t1_dlg"), 0);
        box = obj("t1_dlg");
        saved_ctx = g_cls.ctx_object;
    }
    void TearDown() override
    {
        // Restored before the base teardown, so that this does not run with a test's control as
        // the current object.
        g_cls.ctx_object = saved_ctx;
        DlgTest::TearDown();
    }
    // Makes obj the current object and args the member program's arguments.
    void call_on(cls_node* o, const char* args)
    {
        g_cls.ctx_object = o;
        // The copy in the fixture keeps the text alive after call_on returns, since tok_begin is
        // handed a pointer to it and the tokens are read later.
        args_ = args;
        tok_begin(&g_tok, args_.c_str());
    }
    // Describes a control of t1_dlg; the resource is fixed to that dialog, so paths into another
    // one would not match it.
    ctrlinfo control(const char* path)
    {
        ctrlinfo ci;
        dlg_ctrlinfo_init(&ci);
        ci.control = obj(path);
        ci.resource = box;
        return ci;
    }
    std::string args_;
};

// Builds a named array. A null entry becomes an element that is not a string, which lets a test
// mix both sorts.
cls_node* make_array(const char* name, const std::vector<const char*>& items)
{
    cls_node* a = nullptr;
    EXPECT_EQ(cls_new_array(&a, name), 0);
    for (const char* s : items) {
        if (s) EXPECT_EQ(cls_array_push_string(s, a), 0);
        else EXPECT_EQ(cls_array_push(a, nullptr), 0);
    }
    return a;
}

}  // namespace

TEST_F(DlgValuesTest, NumericValueSpecifications)
{
    macro_set("m_abc", "abc");
    macro_set("m_num", "3.5");
    macro_set("m_b", ".b");
    ASSERT_EQ(cls_call_member("create", box, "DOUBLE d"), 0);
    ASSERT_EQ(cls_call_member("create", box, "STRING s"), 0);
    ASSERT_EQ(cls_set_double(obj("t1_dlg.d.value"), 2.5), 0);
    ASSERT_EQ(cls_set_string(obj("t1_dlg.s.value"), "7"), 0);
    struct {
        const char* spec;
        double value;
        // The text keeps the spelling of the number, so "+4" gives the value 4 and the text "+4".
        // It is empty where no number was found, but an extended missing value such as .b keeps
        // its text.
        const char* text;
    } cases[] = {
        {"literal -2", -2, "-2"},
        {"-2", -2, "-2"},
        {"+4", 4, "+4"},
        {"3.5", 3.5, "3.5"},
        {"abc", MISSING_DOT, ""},
        {"", MISSING_DOT, ""},
        {"global m_abc", MISSING_DOT, ""},
        {"global m_num", 3.5, "3.5"},
        {"global m_b", missing_ext('b'), ".b"},
        {"global m_none", MISSING_DOT, ""},
        {"class t1_dlg.d.value", 2.5, "2.5"},
        {"class t1_dlg.s.value", 7, "7"},
        {"class t1_dlg.nosuch", MISSING_DOT, ""},
        {"r(nosuch)", MISSING_DOT, ""},
        {"e(cmd)", MISSING_DOT, ""},
        {"x(anything)", MISSING_DOT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        // The old content shows whether the routine really empties the buffer when it finds no
        // number.
        char text[DLG_TEXT_CAP] = "stale";
        tok_begin(&g_tok, c.spec);
        // This comparison needs missing values to be ordinary doubles that equal themselves; a NaN
        // would fail it.
        EXPECT_EQ(dlg_value_of_spec(text), c.value);
        EXPECT_STREQ(text, c.text);
    }
    // Macros are global and would otherwise remain for later tests.
    macro_drop("m_abc");
    macro_drop("m_num");
    macro_drop("m_b");
}

TEST_F(DlgValuesTest, ResultReferencesReadNoTokens)
{
    char text[DLG_TEXT_CAP];
    tok_begin(&g_tok, "c(maxvar) next");
    double v = dlg_value_of_spec(text);
    EXPECT_FALSE(is_missing(v));
    EXPECT_GT(v, 0);
    EXPECT_STREQ(text, "");
    // The value of c(maxvar) was found, yet the stream still stands at its first token. A caller
    // that goes on parsing has to step over the reference itself.
    EXPECT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), "c");  // not advanced
}

TEST_F(DlgValuesTest, EditsOfTheValue)
{
    cls_node* ed = obj("t1_dlg.main.ed");
    cls_node* value = obj("t1_dlg.main.ed.value");
    struct {
        int op;  // 0 set, 1 append, 2 prepend, 3 insert, 4 smartinsert
        const char* before;
        // A missing start also means that the control has no window: handle 0 is passed, and
        // iStart and iEnd are neither set nor compared.
        double start, end;  // selection; missing: none (no window)
        const char* args;
        // Limits the resulting value, not the argument: appending "cd ef" to "ab" with a limit of
        // 4 gives "abcd".
        int max_len;
        const char* after;
        // Smartinsert adds a blank only where a neighbouring character is not one, and the caret
        // ends after what was added. In "xy" at 1, " age " is 5 characters, so the caret goes to
        // 6; in "x y" at 1 the right blank is already there, so it goes to 5. Empty text gets no
        // blanks, which gives 3.
        double new_start, new_end;
    } cases[] = {
        {0, "old", MISSING_DOT, MISSING_DOT, "\"new text\"", 100, "new text", MISSING_DOT, MISSING_DOT},
        {0, "old", MISSING_DOT, MISSING_DOT, "\"new text\"", 3, "new", MISSING_DOT, MISSING_DOT},
        {0, "old", MISSING_DOT, MISSING_DOT, "plain", 100, "plain", MISSING_DOT, MISSING_DOT},
        {1, "ab", MISSING_DOT, MISSING_DOT, "cd", 100, "abcd", MISSING_DOT, MISSING_DOT},
        {1, "ab", MISSING_DOT, MISSING_DOT, "\"cd ef\"", 4, "abcd", MISSING_DOT, MISSING_DOT},
        {2, "ab", MISSING_DOT, MISSING_DOT, "cd", 100, "cdab", MISSING_DOT, MISSING_DOT},
        {3, "abcd", 1, 3, "x", 100, "axd", 2, 4},
        {3, "abcd", 9, 9, "x", 100, "abcxd", 4, 4},
        {3, "", 0, 0, "x", 100, "x", 1, 1},
        {4, "x", MISSING_DOT, MISSING_DOT, "age", 100, "x age", 4, 4},
        {4, "x y", 1, 1, "age", 100, "x age y", 5, 5},
        {4, "xy", 1, 1, "age", 100, "x age y", 6, 6},
        {4, "", 0, 0, "age", 100, "age", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.args);
        ASSERT_EQ(cls_set_string(value, c.before), 0);
        const bool window = !is_missing(c.start);
        if (window) {
            ASSERT_EQ(dlg_set_double_member(c.start, "iStart", ed), 0);
            ASSERT_EQ(dlg_set_double_member(c.end, "iEnd", ed), 0);
        }
        call_on(ed, c.args);
        // Cleared for each case so that the check below sees the change of this edit alone: 1 with
        // a window, 0 without.
        g_dlg_change_echo = 0;
        uint64_t w = window ? 0x5150 : 0;
        // dlg_value_set takes the limit first and the window second, the others the reverse. Both
        // are integers, so swapped arguments would compile.
        int rc = c.op == 0   ? dlg_value_set(c.max_len, w)
                 : c.op == 1 ? dlg_value_append(w, c.max_len)
                 : c.op == 2 ? dlg_value_prepend(w, c.max_len)
                 : c.op == 3 ? dlg_value_insert(w, c.max_len)
                             : dlg_value_smartinsert(w, c.max_len);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(str("t1_dlg.main.ed.value"), c.after);
        EXPECT_EQ(g_dlg_change_echo, window ? 1 : 0);
        if (c.op >= 3 && window) {
            EXPECT_EQ(dbl("t1_dlg.main.ed.iStart"), c.new_start);
            EXPECT_EQ(dbl("t1_dlg.main.ed.iEnd"), c.new_end);
        }
    }
    // Objects without a string value are refused and left alone.
    call_on(obj("t1_dlg.main"), "x");
    EXPECT_EQ(dlg_value_set(100, 0), RC_NOT_FOUND);
    // Set up again before each call, because the previous one may have used up the tokens.
    call_on(obj("t1_dlg.main"), "x");
    EXPECT_EQ(dlg_value_append(0, 100), RC_CLS_KEY_NOT_FOUND);
    call_on(obj("t1_dlg.main"), "x");
    EXPECT_EQ(dlg_value_insert(0, 100), RC_NOT_FOUND);
    g_dlg_change_echo = 0;
}

TEST_F(DlgValuesTest, ItemsAndValuesOfLists)
{
    ctrlinfo lb = control("t1_dlg.main.lb");
    ctrlinfo lc = control("t1_dlg.main.lc");
    struct {
        ctrlinfo* ci;
        const char* text;
        // A displayed item is replaced by the value at the same position, so "Beta" at 1 becomes
        // "b". Text that is not displayed, or a list without values, leaves it unchanged.
        const char* to_value;    // dlg_contents_to_value
        // Zero-based position, or -1 if the text is neither a value nor a displayed item.
        int index;               // dlg_value_to_contents
        const char* to_content;  // its text afterwards
    } cases[] = {
        {&lb, "Beta", "b", 1, "Beta"},
        {&lb, "b", "b", 1, "Beta"},
        {&lb, "Delta", "Delta2", 3, "Delta"},  // not a value, but a displayed item
        {&lb, "nothing", "nothing", -1, "nothing"},
        {&lc, "Beta", "Beta", 1, "Beta"},
        {&lc, "b", "b", -1, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[DLG_TEXT_CAP];
        snprintf(text, sizeof text, "%s", c.text);
        dlg_contents_to_value(c.ci, text);
        EXPECT_STREQ(text, c.to_value);
        // Written again because the call above may have replaced the text in place.
        snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(dlg_value_to_contents(c.ci, text), c.index);
        EXPECT_STREQ(text, c.to_content);
    }
    // Starts as a non-null pointer so that a failed lookup must be seen to clear it.
    const char* out = "stale";
    EXPECT_EQ(index2value(&lb, 2, &out), 0);
    EXPECT_STREQ(out, "g");
    // Without a values list the displayed item serves as the value.
    EXPECT_EQ(index2value(&lc, 2, &out), 0);
    EXPECT_STREQ(out, "Gamma longest");
    EXPECT_EQ(index2value(&lb, -1, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(index2value(&lb, 9, &out), 1);
    ctrlinfo ed = control("t1_dlg.main.ed");
    EXPECT_EQ(index2value(&ed, 0, &out), 1);
}

TEST_F(DlgValuesTest, JoiningLists)
{
    // Two such items need 4000 characters, 4 quotes and a blank, 4005 in all, and must fit in
    // DLG_LIST_MAX; three need 6008 and must not.
    std::string big(2000, 'x');
    struct {
        std::vector<const char*> items;  // null: a non-string element
        int rc;
        // A single item stays bare unless it holds a quote; several items are quoted one by one.
        // An item with a quote or, among several, a parenthesis gets compound quotes. One that
        // contains the closing pair "' cannot be enclosed and gives 9003. Null here means that the
        // text is not compared.
        const char* joined;
    } cases[] = {
        {{}, 0, ""},
        {{"a"}, 0, "a"},
        {{"two words"}, 0, "two words"},
        {{"a\"b"}, 0, "`\"a\"b\"'"},
        {{"a", "b"}, 0, "\"a\" \"b\""},
        {{"a", "f(x)"}, 0, "\"a\" `\"f(x)\"'"},
        {{"a", nullptr, "b"}, 0, "\"a\" \"b\""},
        {{"a\"'b"}, 9003, ""},
        {{"ok", "x\"' y"}, 9003, ""},
        {{big.c_str(), big.c_str()}, 0, nullptr},
        {{big.c_str(), big.c_str(), big.c_str()}, RC_VALUE_TOO_LARGE, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The counter gives each array a name of its own, l0, l1 and so on.
        cls_node* a = make_array(("l" + std::to_string(n++)).c_str(), c.items);
        char out[DLG_LIST_MAX + 1];
        EXPECT_EQ(dlg_quote_list(a, out), c.rc);
        if (c.joined && !c.rc) EXPECT_STREQ(out, c.joined);
        // Also checked after a failure, so the routine has to leave a terminated string on its
        // error paths too.
        EXPECT_LE(strlen(out), (size_t)DLG_LIST_MAX);
    }
}

TEST_F(DlgValuesTest, ObjectsAndListsFoundRelativeToTheDialog)
{
    ASSERT_EQ(cls_call_member("create", box, "STRING s"), 0);
    // With a control as the current object, paths resolve from its dialog as well as from the full
    // name.
    g_cls.ctx_object = obj("t1_dlg.main.ed");
    EXPECT_EQ(dlg_find_object("main.lb"), obj("t1_dlg.main.lb"));
    EXPECT_EQ(dlg_find_object("t1_dlg.main.lb"), obj("t1_dlg.main.lb"));
    EXPECT_EQ(dlg_find_object(""), nullptr);
    EXPECT_EQ(dlg_find_object("nosuch"), nullptr);
    // A member created in the dialog, not just a control, can be the starting point.
    g_cls.ctx_object = obj("t1_dlg.s");
    EXPECT_EQ(dlg_find_object("main.ed"), obj("t1_dlg.main.ed"));
    EXPECT_EQ(dlg_find_list("shown", box), obj("t1_dlg.shown"));
    EXPECT_EQ(dlg_find_list("main", box), nullptr);  // not an array
    EXPECT_EQ(dlg_longest_content(0), nullptr);
}
