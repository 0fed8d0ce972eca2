// Control member programs, the internal variable-list children of varlist
// controls, and the snapshot routines.
#include <cstring>
#include <string>

#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_child.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_snapshot.h"
#include "dlg_fixture.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "test_paths.h"

namespace {

// Writes small dialog files, loads them, and checks what the controls' member programs and the
// snapshot routines do to the object tree. Member programs are called by name through
// cls_call_member, and their effect is read back by path. The varlist dialog here pairs different
// options with one control each, so that the internal child dialog chosen for each combination can
// be compared. The snapshot test clones a dialog, changes the original and then copies part of the
// state back.
const char VARLISTS[] =
    "VERSION 12\nPOSITION . . 400 300\n"
    "DIALOG main\nBEGIN\n"
    "  TEXT     t1 10 10 100 20\n"
    "  VARLIST  fvts 10 30 200 20, fv ts default(price)\n"
    "  VARLIST  fva  10 50 200 20, fvanova\n"
    "  VARLIST  fv   10 70 200 20, fv\n"
    "  VARLIST  ts   10 90 200 20, ts\n"
    "  VARNAME  vts  10 110 200 20, ts\n"
    "  VARLIST  none 10 130 200 20\n"
    "END\n";

std::string pos_text(cls_node* control)
{
    const int32_t* p = (const int32_t*)dlg_member_blob("pos", control);
    if (!p) return "<none>";
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " +
           std::to_string(p[3]);
}

}  // namespace

TEST_F(DlgTest, SetpositionKeepsDotsAndRefusesBadWords)
{
    write("p.dlg", "VERSION 12\nPOSITION . . 1 1\nDIALOG m\nBEGIN\n  EDIT e 10 20 300 20\nEND\n");
    ASSERT_EQ(load("p", "p_dlg"), 0);
    cls_node* e = obj("p_dlg.m.e");
    struct {
        const char* args;
        int rc;
        // Positions carry over from row to row, so the order of the rows matters. A "." keeps a
        // coordinate: ". . 200 ." changes 10 20 300 20 to 10 20 200 20, and the refused rows after
        // "-5 +7" must still show -5 7 200 20.
        const char* pos;
    } cases[] = {
        // x and y, or all four; three numbers, or one, are refused and pos stays.
        {". . 200", RC_SYNTAX, "10 20 300 20"},
        {". . 200 .", 0, "10 20 200 20"},
        {"-5 +7", 0, "-5 7 200 20"},
        {"", RC_SYNTAX, "-5 7 200 20"},
        {"8", RC_SYNTAX, "-5 7 200 20"},
        {"10 20 x", RC_SYNTAX, "-5 7 200 20"},
        {"1 2 3 4 5", RC_NOT_ALLOWED, "-5 7 200 20"},
        {"1.5", RC_SYNTAX, "-5 7 200 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(cls_call_member("setposition", e, c.args), c.rc);
        EXPECT_EQ(pos_text(e), c.pos);
    }
}

TEST_F(DlgTest, WithvalueNeedsItsSubstitutionSign)
{
    write("w.dlg", "VERSION 12\nPOSITION . . 1 1\nDIALOG m\nBEGIN\n"
                   "  CHECKBOX c 1 1 1 1, default(1)\n  SPINNER s 1 1 1 1\nEND\n");
    ASSERT_EQ(load("w", "w_dlg"), 0);
    // The dialog has no main.ed, yet the call returns 0; what the next line shows as refused is a
    // command without the @.
    EXPECT_EQ(cls_call_member("withvalue", obj("w_dlg.m.c"), "main.ed.setvalue @"), 0);
    EXPECT_EQ(cls_call_member("withvalue", obj("w_dlg.m.c"), "main.ed.setvalue"), RC_NOT_FOUND);
    // setdefault never changes value
    EXPECT_EQ(cls_call_member("setdefault", obj("w_dlg.m.s"), "42"), 0);
    EXPECT_EQ(dbl("w_dlg.m.s.defaultval"), 42);
    EXPECT_EQ(dbl("w_dlg.m.s.value"), 0);  // from its default "literal 0"
}

TEST_F(DlgTest, VarlistButtonChoosesItsInternalDialog)
{
    // Puts the test's own directory ahead of the source tree's dialog directory, so that the
    // dialogs named below can be found.
    ASSERT_EQ(macro_set("S_ADO", (dir_ + ";" ORVEX_TEST_SOURCE_DIR "tests/dialogs").c_str()), 0);
    write("vl.dlg", VARLISTS);
    ASSERT_EQ(load("vl", "vl_dlg"), 0);
    struct {
        const char* control;
        // The prefix follows the control type, _vl_ for VARLIST and _vn_ for VARNAME, and the
        // middle follows the options: fv and ts together give fvts. Without options the name is
        // empty.
        const char* internal;
        const char* member;
    } cases[] = {
        {"fvts", "_vl_fvts_internal", "main_vc1"},
        {"fva", "_vl_fvanova_internal", "main_vc2"},
        {"fv", "_vl_fv_internal", "main_vc3"},
        {"ts", "_vl_ts_internal", "main_vc4"},
        {"vts", "_vn_ts_internal", "main_vc5"},
        {"none", "", nullptr},
    };
    int children = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        std::string chosen;
        ASSERT_EQ(dlg_varlist_child(obj(std::string("vl_dlg.main.") + c.control), &chosen), 0);
        EXPECT_EQ(chosen, c.internal);
        if (!c.member) continue;
        // Counted after the skip because child names number the children created, vl_c1 to vl_c5,
        // and a control without an internal dialog uses up no number.
        ++children;
        const std::string child = "vl_c" + std::to_string(children);
        EXPECT_EQ(str(std::string("vl_dlg.") + c.member + "._dlg_rsrcname"), child);
        EXPECT_EQ(dbl(child + "._dlg_isVLChild"), 1);
        EXPECT_EQ(dbl(child + "._dlg_modal"), 1);
        EXPECT_EQ(str(child + ".ok1.target"), "varlist");
        EXPECT_EQ(str(child + "._dlg_rsrcfname"), c.internal);
    }
    // The control's value is the child's message.
    EXPECT_EQ(str("vl_c1.__MESSAGE.value"), "price");
    // Six controls were asked, but the one without options made no child.
    EXPECT_EQ(dbl("vl_dlg._dlg_childCount.value"), 5);
}

TEST_F(DlgTest, SnapshotsCopyDeclaredMembersAndPersistentState)
{
    write("s.dlg", "VERSION 12\nPOSITION . . 1 1\nDIALOG m\nBEGIN\n"
                   "  CHECKBOX c 1 1 1 1, default(1)\n  EDIT e 1 1 1 1\nEND\n");
    ASSERT_EQ(load("s", "s_dlg"), 0);
    cls_node* d = obj("s_dlg");
    ASSERT_EQ(cls_set_string(obj("s_dlg.m.e.value"), "typed"), 0);
    // keep and lose differ in class alone, PSTRING against STRING, so the partial restore below
    // can show which of the two is treated as persistent.
    ASSERT_EQ(cls_call_member("create", d, "PSTRING keep"), 0);
    ASSERT_EQ(cls_call_member("create", d, "STRING lose"), 0);
    ASSERT_EQ(cls_call_member("create", d, "SVECTOR items"), 0);
    ASSERT_EQ(cls_array_set_string(obj("s_dlg.items.values"), 0, "one"), 0);
    // Becomes the second element. The path used later, items.values[2], counts from 1, while
    // cls_array_set_string above counts from 0.
    ASSERT_EQ(cls_array_push_string("two", obj("s_dlg.items.values")), 0);
    ASSERT_EQ(cls_set_string(obj("s_dlg.keep.value"), "kept"), 0);
    ASSERT_EQ(cls_set_string(obj("s_dlg.lose.value"), "lost"), 0);

    std::string name;
    // Finding a name does not reserve it: _dlg__0 counts as taken once the clone below exists, and
    // then the next search gives _dlg__1.
    ASSERT_TRUE(dlg_free_snapshot_name(&name));
    EXPECT_EQ(name, "_dlg__0");
    // With a null parent the clone is a global object, reachable directly by its name.
    cls_node* snap = dlg_clone_object(d, nullptr, name.c_str());
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(obj("_dlg__0"), snap);
    EXPECT_EQ(str("_dlg__0.m.e.value"), "typed");
    EXPECT_EQ(dbl("_dlg__0.m.c.value"), 1);
    EXPECT_EQ(str("_dlg__0.items.values[2]"), "two");
    ASSERT_TRUE(dlg_free_snapshot_name(&name));
    EXPECT_EQ(name, "_dlg__1");
    EXPECT_EQ(dlg_clone_object(d, nullptr, "_dlg__0"), nullptr);  // the name is taken

    // Restoring the persistent members only: d_pstring comes back, d_string does not.
    ASSERT_EQ(cls_set_string(obj("s_dlg.keep.value"), "changed"), 0);
    ASSERT_EQ(cls_set_string(obj("s_dlg.lose.value"), "changed"), 0);
    // Source first, destination second: the snapshot's persistent members are written back over
    // the dialog.
    ASSERT_EQ(dlg_copy_member_state(snap, d, "d_persistent"), 0);
    EXPECT_EQ(str("s_dlg.keep.value"), "kept");
    EXPECT_EQ(str("s_dlg.lose.value"), "changed");
    // A missing member is added.
    cls_node* other = nullptr;
    // This object starts without either string, which tests that the copy creates a persistent
    // member and still leaves the other one out.
    ASSERT_EQ(cls_create_global(&other, "other", "d_resource"), 0);
    ASSERT_EQ(dlg_copy_member_state(snap, other, "d_persistent"), 0);
    EXPECT_EQ(str("other.keep.value"), "kept");
    EXPECT_EQ(obj("other.lose"), nullptr);
}
