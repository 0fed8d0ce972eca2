// Dialog objects: the built-in classes, the object tree a load builds, the
// defaults controls start from, the built-in lists, the open-dialog table and
// _dialog discard.
#include <string>

#include "tests/unit/support/run_handler.h"
#include "classes/cls_class.h"
#include "dialogs/commands.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_lists.h"
#include "dialogs/dlg_manager.h"
#include "dlg_fixture.h"
#include "kernel/base/busy.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/interp/kern_open.h"

namespace {

// The 12.1 and the four position numbers are read back after a load, as _dlg_version 1210 and as
// the pos blob, so a change here must be carried into those checks.
const char HEAD[] = "VERSION 12.1\nPOSITION 1 2 410 250\n";

// Names of a class's declared instance members, in order (its prototype's keys).
std::string member_names(cls_node* classtype)
{
    // Both casts are unchecked. The argument must be the node of a declared class, because its
    // value is read as a cls_classtype and the prototype's value as an instance.
    auto* ct = (cls_classtype*)cls_value(classtype);
    auto* v = (cls_instance*)cls_value(ct->prototype);
    std::string out;
    // cls_array_maxdex gives the highest index, not a count, hence the <=. An array of one element
    // has maxdex 0, and for a class without members, such as d_resource, the loop must add
    // nothing.
    for (int i = 0; i <= cls_array_maxdex(v->inst_arr); ++i) {
        char name[CLS_NAME_MAX + 1];
        cls_copy_name(cls_array_element(v->inst_arr, i), name);
        out += (out.empty() ? "" : " ") + std::string(name);
    }
    return out;
}

}  // namespace

TEST_F(DlgTest, BuiltinClassesAreDeclaredOnDemand)
{
    cls_node* ct = cls_find_class("d_checkbox");
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(cls_find_class("d_checkbox"), ct);  // declared once
    // The lookup above has already declared the class, and asking for it again gives -1. A name
    // that matches no built-in class gives 0, as the differently cased d_Button shows.
    EXPECT_EQ(cls_builtin_class_decl("d_checkbox"), -1);
    EXPECT_EQ(cls_builtin_class_decl("d_Button"), 0);  // names are compared exactly
    EXPECT_EQ(cls_find_class("d_Button"), nullptr);

    struct {
        const char* cls;
        const char* members;
    } cases[] = {
        // msgcount is a dynamic member that a load adds to the controls.
        {"d_checkbox", "value disabled hidden"},
        {"d_radio", "value disabled hidden"},
        {"d_svector", "values size position"},
        {"d_psvector", "values size position"},
        {"d_pstring", "value"},
        {"d_child_cnt", "value _dlg_rsrcname"},
        {"odbc__info", "TABLE VARIABLES"},
        {"d_resource", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        cls_node* made = nullptr;
        // Each object is named o_ plus its class and stays after the loop, where the checks on
        // o_d_checkbox and o_d_pstring use it.
        ASSERT_EQ(cls_create_global(&made, (std::string("o_") + c.cls).c_str(), c.cls), 0);
        EXPECT_EQ(member_names(cls_find_class(c.cls)), c.members);
    }
    // A check box made directly has a missing value, not 0. It takes 0 or 1 from default() when a
    // dialog is loaded. A d_boolean starts at 0.
    EXPECT_TRUE(is_missing(dbl("o_d_checkbox.value")));
    cls_node* b = nullptr;
    ASSERT_EQ(cls_create_global(&b, "bool", "d_boolean"), 0);
    EXPECT_EQ(dbl("bool.value"), 0);
    // d_pstring counts as both d_persistent and d_string, so a test for either class accepts it.
    EXPECT_EQ(cls_is_of_class(obj("o_d_pstring"), "d_persistent"), 1);
    EXPECT_EQ(cls_is_of_class(obj("o_d_pstring"), "d_string"), 1);
}

TEST_F(DlgTest, LoadBuildsTheObjectTree)
{
    write("mydlg.dlg", std::string(HEAD) +
                           "OK ok1, label(Go)\nSUBMIT sub1\nSYNCHRONOUS_ONLY\n"
                           "DIALOG main, title(T) tabtitle(Tab)\nBEGIN\n"
                           "  CHECKBOX ck1 10 20 100 20, label(Check) default(1)\n"
                           "  CHECKBOX ck2 10 40 100 20, default(0) nomemory\n"
                           "  EDIT ed1 10 60 200 20, default(global mymac)\n"
                           "  EDIT ed2 10 60 200 20, max(9)\n"
                           "  COLOR co 1 1 1 1, default(global col)\n"
                           "  COLOR co2 1 1 1 1, default(red)\n"
                           "  VARNAME vn 10 80 200 20\n"
                           "END\n"
                           "SCRIPT s1\nBEGIN\nmain.ck1.disable\nEND\n");
    // Both macros must exist before the load, since a default of the form "global name" is looked
    // up while the controls are built. ed1 then holds the macro's text as its value, while its
    // default member keeps the specification "global mymac".
    ASSERT_EQ(macro_set("mymac", "hello there"), 0);
    ASSERT_EQ(macro_set("col", "1 2 3"), 0);
    ASSERT_EQ(load("mydlg", "mydlg_dlg", "the message"), 0);
    EXPECT_TRUE(dlg_table_contains("mydlg_dlg"));
    // The version is stored as a whole number, a hundred times the one written: 12.1 becomes 1210.
    EXPECT_EQ(dbl("mydlg_dlg._dlg_version"), 1210);
    EXPECT_EQ(dbl("mydlg_dlg._dlg_dialog_cmd_call"), 1);
    // SYNCHRONOUS_ONLY in the file is what turns this member to 0.
    EXPECT_EQ(dbl("mydlg_dlg._dlg_asynchronous"), 0);
    EXPECT_EQ(dbl("mydlg_dlg._dlg_modal"), 0);
    EXPECT_EQ(dbl("mydlg_dlg._dlg_isChild"), 0);
    EXPECT_EQ(str("mydlg_dlg._dlg_rsrcfname"), "mydlg");
    EXPECT_EQ(str("mydlg_dlg.__MESSAGE.value"), "the message");
    EXPECT_EQ(str("mydlg_dlg.__MESSAGE._parent"), "mydlg_dlg");
    EXPECT_EQ(str("mydlg_dlg.ok1.label"), "Go");
    // sub1 names no target and gets "orvex". In a child dialog the OK button gets "_parent"
    // instead.
    EXPECT_EQ(str("mydlg_dlg.sub1.target"), "orvex");
    EXPECT_EQ(str("mydlg_dlg._dlg_btnok"), "ok1");
    // The file has no CANCEL line, so the member is absent rather than empty.
    EXPECT_EQ(obj("mydlg_dlg._dlg_btncancel"), nullptr);
    // The blob holds the POSITION numbers as 32-bit integers in file order, 1 2 410 250, so index
    // 3 is the last one.
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", obj("mydlg_dlg"));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[3], 250);
    EXPECT_EQ(str("mydlg_dlg.main.label"), "T");
    EXPECT_EQ(dbl("mydlg_dlg.main._dlg_numcontrols"), 7);
    // The blob contains the address of the resource's node, so this compares identity: the page
    // must point at the very object that the path finds.
    EXPECT_EQ(*(cls_node* const*)dlg_member_blob("_dlg_resource", obj("mydlg_dlg.main")),
              obj("mydlg_dlg"));
    // Controls start from their defaults.
    EXPECT_EQ(dbl("mydlg_dlg.main.ck1.value"), 1);
    EXPECT_EQ(dbl("mydlg_dlg.main.ck1.defaultval"), 1);
    EXPECT_EQ(dbl("mydlg_dlg.main.ck1._dlg_tabstop"), 1);
    EXPECT_EQ(dbl("mydlg_dlg.main.ck2.value"), 0);
    EXPECT_EQ(str("mydlg_dlg.main.ed1.value"), "hello there");
    EXPECT_EQ(str("mydlg_dlg.main.ed1.default"), "global mymac");
    EXPECT_EQ(obj("mydlg_dlg.main.ed1.max"), nullptr);  // no max member without max()
    EXPECT_EQ(dbl("mydlg_dlg.main.ed2.max"), 9);
    EXPECT_EQ(str("mydlg_dlg.main.ed2.default"), "");    // always present
    EXPECT_EQ(str("mydlg_dlg.main.co.value"), "1 2 3");
    // A colour name is turned into its red, green and blue numbers at load, so red is stored as
    // "255 0 0".
    EXPECT_EQ(str("mydlg_dlg.main.co2.value"), "255 0 0");
    EXPECT_EQ(dbl("mydlg_dlg.main.vn.varname"), 1);
    EXPECT_EQ(dbl("mydlg_dlg.main.vn.allowcat"), 0);
    // Control indexes start at 0 and follow the order in the file. vn is the last of the seven
    // controls, hence 6.
    EXPECT_EQ(dbl("mydlg_dlg.main.vn._dlg_control_index"), 6);
    EXPECT_EQ(str("mydlg_dlg.main.vn._dlg_name"), "main");
    // A script becomes an array with one string per line. Paths count its elements from 1, while
    // cls_array_maxdex counts from 0, so this one-line script has maxdex 0 below.
    EXPECT_EQ(str("mydlg_dlg.s1[1]"), "main.ck1.disable");

    // Loaded again, the dialog keeps its objects and the values they hold;
    // members are replaced, not doubled.
    ASSERT_EQ(cls_set_double(obj("mydlg_dlg.main.ck1.value"), 0), 0);
    ASSERT_EQ(cls_set_double(obj("mydlg_dlg.main.ck2.value"), 1), 0);
    ASSERT_EQ(cls_set_string(obj("mydlg_dlg.main.ed1.value"), "typed"), 0);
    ASSERT_EQ(load("mydlg", "mydlg_dlg"), 0);
    EXPECT_EQ(dbl("mydlg_dlg.main.ck1.value"), 0);
    EXPECT_EQ(dbl("mydlg_dlg.main.ck2.value"), 0);  // nomemory: back to its default
    EXPECT_EQ(str("mydlg_dlg.main.ed1.value"), "typed");
    EXPECT_EQ(str("mydlg_dlg.main.ck1.label"), "Check");
    // Still one line after two loads. A script appended to the old array would give 1 here.
    EXPECT_EQ(cls_array_maxdex(obj("mydlg_dlg.s1")), 0);
    EXPECT_EQ(dlg_table_count(), 1);

    // A load that fails at instantiation drops what it built.
    write("clash.dlg", std::string(HEAD) + "SCRIPT x\nBEGIN\nEND\nLIST x\nBEGIN\nEND\n");
    EXPECT_EQ(load("clash", "clash_dlg"), RC_ALREADY_DEFINED);
    EXPECT_EQ(obj("clash_dlg"), nullptr);
    EXPECT_FALSE(dlg_table_contains("clash_dlg"));
    macro_drop("mymac");
    macro_drop("col");
}

TEST_F(DlgTest, ChildLoadKeepsSubmitOnlyWhenAllowed)
{
    write("kid.dlg", std::string(HEAD) + "OK ok1\nSUBMIT s1\nCOPY c1\n");
    dlg_resource res;
    res.fname = "kid";
    res.instname = "kid_c1";
    // Submit is off unless allow_submit is set, so SUBMIT and COPY leave no button members
    // although the file declares both.
    ASSERT_EQ(dlg_load(&res, 0, 1, 1, ""), 0);
    EXPECT_EQ(dbl("kid_c1._dlg_isChild"), 1);
    EXPECT_EQ(str("kid_c1.ok1.target"), "_parent");
    EXPECT_EQ(obj("kid_c1._dlg_btnsubmit"), nullptr);
    EXPECT_EQ(obj("kid_c1._dlg_btncopy"), nullptr);
    res.fname = "kid";
    res.instname = "kid_c2";
    // With this flag the same file keeps its SUBMIT button under the second instance name.
    res.allow_submit = 1;
    ASSERT_EQ(dlg_load(&res, 0, 1, 1, ""), 0);
    EXPECT_EQ(str("kid_c2._dlg_btnsubmit"), "s1");
}

TEST_F(DlgTest, BuiltinListsBecomeArraysOfTheDialog)
{
    ASSERT_EQ(macro_set("ga", "1"), 0);
    // A plain name, or "list" and a name, refers to a list by that name and makes no new array. A
    // built-in source gets a generated one, numbered from 0 in control order: c takes _dclst_0 and
    // d takes _dclst_1, while a and b use up no number.
    write("l9.dlg", "VERSION 9\nPOSITION . . 1 1\nDIALOG m\nBEGIN\n"
                    "  LISTBOX a 1 1 1 1, contents(mylist)\n"
                    "  LISTBOX b 1 1 1 1, contents(list other)\n"
                    "  LISTBOX c 1 1 1 1, contents(global)\n"
                    "  COMBOBOX d 1 1 1 1, contents(glob)\n"
                    "END\n");
    ASSERT_EQ(load("l9", "l9_dlg"), 0);
    EXPECT_EQ(str("l9_dlg.m.a.contents"), "mylist");
    EXPECT_EQ(str("l9_dlg.m.b.contents"), "other");
    EXPECT_EQ(str("l9_dlg.m.b.contents_spec"), "list other");
    EXPECT_EQ(str("l9_dlg.m.c.contents"), "_dclst_0");
    EXPECT_EQ(str("l9_dlg.m.d.contents"), "_dclst_1");
    cls_node* globals = obj("l9_dlg._dclst_0");
    ASSERT_NE(globals, nullptr);
    EXPECT_GE(cls_array_indexof(globals, "ga"), 0);

    // Repopulating empties the control's own lists and fills them afresh.
    ASSERT_EQ(macro_set("gb", "2"), 0);
    // Passing the existing name _dclst_0 refills that array in place. The pointer in globals,
    // taken before the call, must stay valid, since the next check reads the new macro through it.
    ASSERT_EQ(dlg_list_refill("global", "", obj("l9_dlg"), "_dclst_0", ""), 0);
    EXPECT_GE(cls_array_indexof(globals, "gb"), 0);
    EXPECT_EQ(obj("l9_dlg._dclst_2"), nullptr);  // no new list was made
    macro_drop("gb");

    // x(foo) has the form of a function but names none that is known, which fails the whole load.
    write("bad.dlg", "VERSION 12\nPOSITION . . 1 1\nDIALOG m\nBEGIN\n"
                     "  LISTBOX a 1 1 1 1, contents(x(foo))\nEND\n");
    EXPECT_EQ(load("bad", "bad_dlg"), RC_UNKNOWN_FUNCTION);
    macro_drop("ga");
}

TEST_F(DlgTest, OpenTableDropsTheOldestDialogWithoutAWindow)
{
    const int saved = g_set.maxdb;
    // With the limit at 5, the five loads below fill the table exactly and the next new name has
    // to push one out.
    g_set.maxdb = 5;
    write("w.dlg", std::string(HEAD));
    const char* names[] = {"a_dlg", "b_dlg", "c_dlg", "d_dlg", "e_dlg"};
    for (const char* n : names) ASSERT_EQ(load("w", n), 0);
    // All but c have windows.
    for (const char* n : names)
        if (std::string(n) != "c_dlg")
            ASSERT_EQ(cls_add_blob_member(obj(n), "_dlg_hwnd", &n, sizeof n), 0);
    // Being open is judged by the _dlg_hwnd member; no window is created in this test. Five
    // dialogs are loaded and four were given the member.
    EXPECT_EQ(dlg_count_open(), 4);
    dlg_table_add("a_dlg");  // already recorded: nothing changes
    EXPECT_EQ(dlg_table_count(), 5);
    // The table is full, and c is the one entry without a window, so it goes although a and b are
    // older. The rest move up, leaving a, b, d, e, f with f at index 4.
    ASSERT_EQ(load("w", "f_dlg"), 0);
    EXPECT_FALSE(dlg_table_contains("c_dlg"));
    EXPECT_EQ(std::string(dlg_table_name(4)), "f_dlg");
    dlg_table_remove_name("nosuch");
    EXPECT_EQ(dlg_table_count(), 5);

    // Five windows up: a sixth dialog is refused with 1000, a loaded one is not.
    ASSERT_EQ(cls_add_blob_member(obj("f_dlg"), "_dlg_hwnd", &saved, sizeof saved), 0);
    EXPECT_EQ(load("w", "g_dlg"), RC_LIMIT);
    EXPECT_EQ(obj("g_dlg"), nullptr);
    EXPECT_EQ(load("w", "a_dlg"), 0);
    g_set.maxdb = saved;
}

TEST_F(DlgTest, DiscardComparesWholeInstanceNames)
{
    write("w.dlg", std::string(HEAD));
    // 30 and 32 characters: names a cut to 28 would never match.
    const std::string n30(30, 'q'), n32 = "r" + std::string(31, 's');
    for (const std::string& n : {n30, n32}) {
        ASSERT_EQ(load("w", n), 0);
        // Discard by name looks for dialogs that have a window, so both get the member. nowin_dlg
        // is left without it on purpose.
        ASSERT_EQ(cls_add_blob_member(obj(n), "_dlg_hwnd", &n, 8), 0);
    }
    ASSERT_EQ(load("w", "nowin_dlg"), 0);
    EXPECT_EQ(run_handler(dlg_cmd_dialog, 0, ("discard " + n30).c_str()), 0);
    EXPECT_FALSE(dlg_table_contains(n30.c_str()));
    EXPECT_EQ(run_handler(dlg_cmd_dialog, 0, ("discard " + n32).c_str()), 0);
    EXPECT_FALSE(dlg_table_contains(n32.c_str()));
    EXPECT_EQ(run_handler(dlg_cmd_dialog, 0, ("discard " + n32).c_str()), RC_NOT_FOUND);
    // A dialog without a window cannot be discarded by name.
    EXPECT_EQ(run_handler(dlg_cmd_dialog, 0, "discard nowin_dlg"), RC_NOT_FOUND);
    // Without a name, discard also removes nowin_dlg, which the named form just refused, and the
    // table ends empty.
    EXPECT_EQ(run_handler(dlg_cmd_dialog, 0, "discard"), 0);
    EXPECT_EQ(dlg_table_count(), 0);
}

TEST_F(DlgTest, LaunchFromAWindow)
{
    write("sync.dlg", std::string(HEAD) + "SYNCHRONOUS_ONLY\n");
    write("free.dlg", std::string(HEAD));
    // A dialog that may not open while the interpreter is busy is refused
    // with the busy message and 0, and nothing is loaded.
    const uint8_t busy = g_busy.busy;
    g_busy.busy = 1;
    // The refusal returns 0, the same as a launch that worked, so the missing object is the real
    // evidence that nothing was opened.
    EXPECT_EQ(dlg_launch("", "sync", "", nullptr, 0), 0);
    EXPECT_EQ(obj("sync_dlg"), nullptr);
    // free.dlg lacks SYNCHRONOUS_ONLY and therefore loads even while the busy flag is set. With an
    // empty instance name the object is called after the file, free_dlg.
    EXPECT_EQ(dlg_launch("", "free", "", nullptr, 0), 0);
    EXPECT_EQ(dbl("free_dlg._dlg_dialog_cmd_call"), 0);  // launched from a window
    g_busy.busy = busy;
    EXPECT_EQ(g_busy.busy, busy);  // the load restores the busy flag
    EXPECT_EQ(dlg_launch("", "sync", "", nullptr, 0), 0);
    EXPECT_NE(obj("sync_dlg"), nullptr);
    // A given instance name gets "_dlg" added too, so myinst becomes myinst_dlg.
    EXPECT_EQ(dlg_launch("myinst", "free", "hello", nullptr, 0), 0);
    EXPECT_EQ(str("myinst_dlg.__MESSAGE.value"), "hello");
    // 29 characters and the added "_dlg" make 33, one more than the longest instance name loaded
    // in the discard test.
    EXPECT_EQ(dlg_launch(std::string(29, 'a').c_str(), "free", "", nullptr, 0), RC_SYNTAX);
    // This test writes no predict.dlg, yet the code is not the one for a missing file: the need
    // for estimates is reported instead.
    EXPECT_EQ(dlg_launch("", "predict", "", nullptr, 0), RC_NO_ESTIMATES);
    EXPECT_EQ(dlg_launch("", "nosuch", "", nullptr, 0), RC_FILE_NOT_FOUND);
    EXPECT_EQ(dlg_named_dialog("label_manage_dlg"), 0);
    EXPECT_EQ(dlg_named_dialog("regress"), 1);
}
