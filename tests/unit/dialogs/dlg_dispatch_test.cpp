// The dialog run-time core: ctrlinfo resolution from objects, type codes,
// the action verbs, the shared depth counter, the event guard and what a
// dispatch saves and restores.
#include <cstring>
#include <string>

#include "kernel/base/frontend/break_state.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_submit.h"
#include "dlg_fixture.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/busy.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"

namespace {

#define ONE(line) "  " line "\n"
#define TEN(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line) ONE(line)

const char BOX[] =
    "VERSION 12.1\nPOSITION . . 300 200\nOK ok1\n"
    "DIALOG main, label(\"Box\") tabtitle(\"Main\")\nBEGIN\n"
    "  CHECKBOX ck 10 10 100 20, label(Check)\n"
    "  EDIT     ed 10 40 200 20, label(Edit) error(\"Edit field\")\n"
    "  TEXT     tx 10 70 200 20\n"
    "END\n"
    "SCRIPT loop\nBEGIN\n  gaction d.increment\n  script loop\nEND\n"
    "SCRIPT two\nBEGIN\n  gaction d.increment\n  .\n  gaction d.increment\nEND\n"
    // Scripts and programs that call themselves twice per level: without
    // an end at the limit they run 2^21 levels.
    "SCRIPT fan\nBEGIN\n  gaction d.increment\n  script fan\n  script fan\n  gaction d.increment\nEND\n"
    "PROGRAM pfan\nBEGIN\n  call gaction d.increment\n  call program pfan\n  call program pfan\n"
    "  call gaction d.increment\nEND\n"
    "PROGRAM putfan\nBEGIN\n  call gaction d.increment\n  put /program putfan\n  put /program putfan\nEND\n"
    "PROGRAM first\nBEGIN\n  call program pfan\n  call gaction d.increment\nEND\n"
    // A long chain of distinct programs (10^5 calls at depth 5) that
    // never meets the limit; the probe raises Break at a chosen call.
    "PROGRAM l1\nBEGIN\n" TEN("call program l2") "END\n"
    "PROGRAM l2\nBEGIN\n" TEN("call program l3") "END\n"
    "PROGRAM l3\nBEGIN\n" TEN("call program l4") "END\n"
    "PROGRAM l4\nBEGIN\n" TEN("call program l5") "END\n"
    "PROGRAM l5\nBEGIN\n" TEN("call gaction probe.tick") "END\n"
    "SCRIPT s1\nBEGIN\n" TEN("program l2") "END\n"
    // Programs an event runs: one builds a command, one fails after
    // building part of one.
    "PROGRAM q5\nBEGIN\n  put \"display 999\"\nEND\n"
    "PROGRAM qfail\nBEGIN\n  put \"display 1\"\n  exit 7\nEND\n"
    "SCRIPT sq\nBEGIN\n  program q5\nEND\n";

// A test class whose native programs change the busy flag and re-enter the
// event guard from inside an event's own action.
ctrlinfo g_event_ci;
int g_event_runs = 0;
double g_seen_count[4];

int flip_busy()
{
    g_busy.busy = (uint8_t)!g_busy.busy;
    return 0;
}

// Counts its calls and raises Break as Ctrl+C does at the chosen one.
long g_ticks = 0, g_break_at = 0;
int tick()
{
    if (++g_ticks == g_break_at) gui_signal_break();
    return 0;
}

int reenter()
{
    if (g_event_runs < 4) g_seen_count[g_event_runs] = dlg_member_double("msgcount", g_event_ci.control);
    ++g_event_runs;
    dlg_handle_event(&g_event_ci, "gaction main.ck.reenter.reenter", "onclickon");
    return 0;
}

int no_members(cls_node*) { return 0; }

cls_member_fn probe_methods(const char* program)
{
    if (!strcmp(program, "flip")) return flip_busy;
    if (!strcmp(program, "tick")) return tick;
    if (!strcmp(program, "new") || !strcmp(program, "destructor")) return [] { return 0; };
    return nullptr;
}

cls_member_fn reenter_methods(const char* program)
{
    if (!strcmp(program, "reenter")) return reenter;
    if (!strcmp(program, "new") || !strcmp(program, "destructor")) return [] { return 0; };
    return nullptr;
}

std::string g_view_text;
int accept_view(const char* text)
{
    g_view_text = text;
    return 1;
}

class DlgDispatchTest : public DlgTest {
protected:
    cls_node* box = nullptr;
    void SetUp() override
    {
        DlgTest::SetUp();
        write("t1.dlg", BOX);
        ASSERT_EQ(load("t1", "t1_dlg"), 0);
        box = obj("t1_dlg");
        ASSERT_EQ(cls_call_member("create", box, "DOUBLE d"), 0);
        g_dlg_depth = 0;
    }
    void TearDown() override
    {
        g_dlg_hooks.view_request = nullptr;
        DlgTest::TearDown();
    }
    ctrlinfo for_resource()
    {
        ctrlinfo ci;
        dlg_ctrlinfo_init(&ci);
        ci.resource = box;
        return ci;
    }
};

}  // namespace

TEST_F(DlgDispatchTest, VerbsRunWhatTheyNameAndNothingElse)
{
    struct {
        const char* action;
        bool with_control;
        bool result;
        double d_after;  // the property's value afterwards
    } cases[] = {
        {"", false, false, 0},
        {"   ", false, false, 0},
        {".", false, false, 0},
        {"gaction d.increment", false, true, 1},
        {"  d.increment", false, true, 2},  // no verb: run whole as a gaction
        {"gaction .d.increment", false, true, 3},
        {"script", false, false, 3},
        {"script nosuch", false, false, 3},
        {"script two extra", false, false, 3},
        {"script two", false, true, 5},
        {"program nosuch", false, false, 5},
        {"action hide", false, false, 5},  // no control in the ctrlinfo
        {"gaction nosuch.increment", false, false, 5},
        {"view help", false, false, 5},  // no Viewer: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ctrlinfo ci = for_resource();
        EXPECT_EQ(dlg_handle_message(&ci, c.action), c.result);
        EXPECT_EQ(dbl("t1_dlg.d.value"), c.d_after);
        EXPECT_EQ(g_dlg_depth, 0);
    }
    EXPECT_FALSE(dlg_handle_message(nullptr, nullptr));
}

// An event's program sends the command it assembled to the interpreter as a
// typed line (echoed, into the type-ahead ring); a failed program sends none.
TEST_F(DlgDispatchTest, AnEventProgramSendsItsCommandAsTyped)
{
    const struct {
        const char* action;
        const char* queued;  // the ring's bytes, CR shown as "|"
    } cases[] = {
        {"program q5", "display 999|"},
        {"script sq", "display 999|"},
        {"program qfail", ""},
        {"program q5 extra", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        gui_queue_clear();
        ctrlinfo ci = for_resource();
        dlg_handle_message(&ci, c.action);
        std::string out;
        for (int b = gui_queue_take(); b >= 0; b = gui_queue_take())
            out += b == RING_HIDDEN ? '#' : b == RING_CR ? '|' : (char)b;
        EXPECT_EQ(out, c.queued);
        EXPECT_EQ(g_dlg_depth, 0);
    }
    gui_queue_clear();
}

TEST_F(DlgDispatchTest, ActionRunsOnTheControlAndViewGoesToTheViewer)
{
    ctrlinfo ci = for_resource();
    ci.control = obj("t1_dlg.main.ed");
    EXPECT_TRUE(dlg_handle_message(&ci, "action hide"));
    EXPECT_EQ(dbl("t1_dlg.main.ed.hidden"), 1);
    EXPECT_TRUE(dlg_handle_message(&ci, "action .show"));
    EXPECT_EQ(dbl("t1_dlg.main.ed.hidden"), 0);
    EXPECT_FALSE(dlg_handle_message(&ci, "action nosuchprogram"));

    g_dlg_hooks.view_request = accept_view;
    EXPECT_TRUE(dlg_handle_message(&ci, "view   help summarize"));
    EXPECT_EQ(g_view_text, "help summarize");
    EXPECT_TRUE(dlg_handle_message(&ci, "view"));
    EXPECT_EQ(g_view_text, "");
}

// A level refused at the depth limit ends the whole chain at once: nothing
// after the refused call runs at any level, and the outermost dispatch fails.
TEST_F(DlgDispatchTest, ScriptsAndProgramsCallingThemselvesEndAtTheDepthLimit)
{
    const struct {
        const char* action;
        double levels;  // increments made: one per level reached
    } cases[] = {
        {"script loop", DLG_DEPTH_MAX},
        {"script fan", DLG_DEPTH_MAX},
        {"program pfan", DLG_DEPTH_MAX},
        {"program putfan", DLG_DEPTH_MAX},
        {"program first", DLG_DEPTH_MAX - 1},  // its own increment never runs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_EQ(cls_call_member("setvalue", obj("t1_dlg.d"), "0"), 0);
        ctrlinfo ci = for_resource();
        EXPECT_FALSE(dlg_handle_message(&ci, c.action));
        EXPECT_EQ(dbl("t1_dlg.d.value"), c.levels);
        EXPECT_EQ(g_dlg_depth, 0);
        EXPECT_EQ(g_dlg_chain.entries, 0);
        EXPECT_EQ(g_dlg_chain.end_rc, 0);
        // The next dispatch starts afresh.
        EXPECT_TRUE(dlg_handle_message(&ci, "gaction d.increment"));
    }
    // A submission of such a program returns the limit's code, and its
    // command is not delivered.
    char cmd[DLG_CMD_CAP], err[DLG_OBJNAME_CAP];
    EXPECT_EQ(dlg_submit_command(cmd, DLG_CMD_CAP, cls_member_node(box, "pfan"), box, 1, err, 0),
              DLG_RC_NESTED);
    EXPECT_EQ(dlg_call_program("putfan", box, cmd, err), DLG_RC_NESTED);
    EXPECT_EQ(g_dlg_chain.end_rc, 0);
}

// Break, raised as Ctrl+C raises it, stops a long chain of programs at the
// next line: no later call runs at any level.
TEST_F(DlgDispatchTest, BreakStopsALongChainOfPrograms)
{
    static const cls_builtin_class k[] = {{"dlgtest_probe", no_members, probe_methods}};
    cls_register_builtins(k, 1);
    cls_node* probe = nullptr;
    ASSERT_EQ(cls_add_instance_member("probe", box, "dlgtest_probe", &probe), 0);
    for (const char* action : {"program l1", "script s1"}) {
        SCOPED_TRACE(action);
        g_ticks = 0;
        g_break_at = 1234;
        ctrlinfo ci = for_resource();
        EXPECT_FALSE(dlg_handle_message(&ci, action));
        EXPECT_EQ(g_ticks, 1234);
        EXPECT_EQ(g_break.pending, 1);
        EXPECT_EQ(g_dlg_depth, 0);
        kern_clear_break();
    }
    char cmd[DLG_CMD_CAP], err[DLG_OBJNAME_CAP];
    g_ticks = 0;
    g_break_at = 77;
    EXPECT_EQ(dlg_submit_command(cmd, DLG_CMD_CAP, cls_member_node(box, "l1"), box, 1, err, 0), 1);
    EXPECT_EQ(g_ticks, 77);
    kern_clear_break();
    // Without Break the chain runs whole.
    g_ticks = 0;
    g_break_at = 0;
    EXPECT_EQ(dlg_submit_command(cmd, DLG_CMD_CAP, cls_member_node(box, "l1"), box, 1, err, 0), 0);
    EXPECT_EQ(g_ticks, 100000);
}

TEST_F(DlgDispatchTest, ProgramCallsCountTowardsTheSameDepth)
{
    char cmd[DLG_CMD_CAP], aux[DLG_OBJNAME_CAP] = "stale";
    EXPECT_EQ(dlg_call_program("nosuch", box, cmd, aux), DLG_RC_NO_PROGRAM);
    EXPECT_STREQ(aux, "");
    g_dlg_depth = DLG_DEPTH_MAX;
    EXPECT_EQ(dlg_call_program("nosuch", box, cmd, aux), DLG_RC_NESTED);
    // A script is refused at the limit too.
    ctrlinfo ci = for_resource();
    EXPECT_FALSE(dlg_handle_message(&ci, "script two"));
    EXPECT_FALSE(dlg_handle_message(&ci, "program first"));
    EXPECT_EQ(dbl("t1_dlg.d.value"), 0);
    g_dlg_depth = 0;
}

TEST_F(DlgDispatchTest, AnEventReentersItselfOnceAndMsgcountReturnsToZero)
{
    static const cls_builtin_class k[] = {{"dlgtest_reenter", no_members, reenter_methods}};
    cls_register_builtins(k, 1);
    cls_node* ck = obj("t1_dlg.main.ck");
    ASSERT_EQ(dbl("t1_dlg.main.ck.msgcount"), 0);
    // The check box's click action reaches a program that clicks it again.
    cls_node* probe = nullptr;
    ASSERT_EQ(cls_add_instance_member("reenter", ck, "dlgtest_reenter", &probe), 0);
    dlg_ctrlinfo_init(&g_event_ci);
    g_event_ci.resource = box;
    g_event_ci.control = ck;
    g_event_runs = 0;
    EXPECT_TRUE(dlg_handle_event(&g_event_ci, "gaction main.ck.reenter.reenter", "onclickon"));
    EXPECT_EQ(g_event_runs, 2);
    EXPECT_EQ(g_seen_count[0], 1);
    EXPECT_EQ(g_seen_count[1], 2);
    EXPECT_EQ(dbl("t1_dlg.main.ck.msgcount"), 0);

    // A control without msgcount is dispatched without the guard.
    ctrlinfo ci = for_resource();
    ci.control = obj("t1_dlg.main.ed");
    EXPECT_TRUE(dlg_handle_event(&ci, "gaction d.increment", "onchange"));
    EXPECT_EQ(dbl("t1_dlg.d.value"), 1);
}

TEST_F(DlgDispatchTest, DispatchRestoresTheTokenizerAndTheBusyFlag)
{
    static const cls_builtin_class k[] = {{"dlgtest_probe", no_members, probe_methods}};
    cls_register_builtins(k, 1);
    cls_node* probe = nullptr;
    ASSERT_EQ(cls_add_instance_member("probe", box, "dlgtest_probe", &probe), 0);
    const char line[] = "first second third";
    tok_begin(&g_tok, line);
    ASSERT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), "first");
    const uint8_t busy = g_busy.busy;
    for (const char* action : {"gaction probe.flip", "probe.flip"}) {
        SCOPED_TRACE(action);
        ctrlinfo ci = for_resource();
        EXPECT_TRUE(dlg_handle_message(&ci, action));
        EXPECT_EQ(g_busy.busy, busy);
    }
    ctrlinfo ci = for_resource();
    ci.control = probe;
    EXPECT_TRUE(dlg_handle_message(&ci, "action flip"));
    EXPECT_EQ(g_busy.busy, busy);
    EXPECT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), "second");
}

TEST_F(DlgDispatchTest, CtrlinfoResolvesFromObjectsAndTypeCodesFollowExactClasses)
{
    // A resource alone gives its window and nothing else, silently.
    uint64_t hwnd = 0x1234567890ull;
    ASSERT_EQ(cls_add_blob_member(box, "_dlg_hwnd", &hwnd, (int)sizeof hwnd), 0);
    ctrlinfo ci = for_resource();
    dlg_control_info(&ci, 1);
    EXPECT_EQ(ci.resource_hwnd, hwnd);
    EXPECT_EQ(ci.control, nullptr);
    EXPECT_EQ(ci.dialog, nullptr);
    EXPECT_EQ(ci.dialog_hwnd, 0u);

    // A page finds its resource through _dlg_resource and its window in _dlg_dwnd.
    uint64_t page = 77;
    ASSERT_EQ(cls_add_blob_member(obj("t1_dlg.main"), "_dlg_dwnd", &page, (int)sizeof page), 0);
    dlg_ctrlinfo_init(&ci);
    ci.dialog = obj("t1_dlg.main");
    dlg_control_info(&ci, 1);
    EXPECT_EQ(ci.resource, box);
    EXPECT_EQ(ci.resource_hwnd, 0u);  // the resource's window is read before the resource is found
    EXPECT_EQ(ci.dialog_hwnd, page);

    dlg_ctrlinfo_init(&ci);
    ci.control = obj("t1_dlg.main.ed");
    dlg_control_info(&ci, 1);
    EXPECT_EQ(ci.type, 7);

    ASSERT_EQ(cls_call_member("create", box, "PSTRING ps"), 0);
    ASSERT_EQ(cls_call_member("create", box, "PBOOLEAN pb"), 0);
    EXPECT_EQ(dlg_control_type(obj("t1_dlg.ps")), 17);
    EXPECT_EQ(dlg_control_type(obj("t1_dlg.pb")), 16);
    EXPECT_EQ(dlg_control_type(obj("t1_dlg.d")), 18);
    EXPECT_EQ(dlg_control_type(obj("t1_dlg.main.ck")), 1);
    EXPECT_EQ(dlg_control_type(obj("t1_dlg.main")), 0);
    write("myedit.class", "class myedit {\n    double extra = 1\n}, inherit(d_edit)\n");
    cls_node* derived = nullptr;
    ASSERT_EQ(cls_create_global(&derived, "mine", "myedit"), 0);
    EXPECT_TRUE(cls_is_of_class(derived, "d_edit"));
    EXPECT_EQ(dlg_control_type(derived), 0);

    EXPECT_TRUE(dlg_is_dialog(obj("t1_dlg.main")));
    EXPECT_FALSE(dlg_is_dialog(box));
    EXPECT_TRUE(dlg_is_rsrcbtn(obj("t1_dlg.ok1")));
}

TEST_F(DlgDispatchTest, BoxTitleAndErrorLabels)
{
    EXPECT_STREQ(dlg_box_title(box), "Box");
    ASSERT_EQ(dlg_set_box_title(box, "Renamed"), 0);
    EXPECT_EQ(str("t1_dlg.main.label"), "Renamed");
    char tab[DLG_OBJNAME_CAP];
    EXPECT_STREQ(dlg_control_error_label("main.ed", box, tab), "Edit field");
    EXPECT_STREQ(tab, "Main");
    EXPECT_STREQ(dlg_control_error_label("main.ck", box, tab), "Check");
    EXPECT_STREQ(dlg_control_error_label("main.tx", box, tab), "");
    EXPECT_STREQ(dlg_control_error_label("main.nosuch", box, tab), "");
    EXPECT_STREQ(tab, "Main");
}

TEST_F(DlgDispatchTest, ActionsAreCutAtTheWorkingBufferLength)
{
    // The word after the blanks lies beyond the 4,095 characters kept, so the
    // script sees no second name and runs.
    std::string action = "script two" + std::string(DLG_ACTION_MAX - 10, ' ') + " extra";
    ctrlinfo ci = for_resource();
    EXPECT_TRUE(dlg_handle_message(&ci, action.c_str()));
    EXPECT_EQ(dbl("t1_dlg.d.value"), 2);
    action = "script two" + std::string(DLG_ACTION_MAX - 20, ' ') + " extra";
    EXPECT_FALSE(dlg_handle_message(&ci, action.c_str()));
    EXPECT_EQ(dbl("t1_dlg.d.value"), 2);
}

TEST_F(DlgDispatchTest, AHandleMemberThatIsNotABlobIsNoWindow)
{
    EXPECT_EQ(dlg_member_hwnd("label", obj("t1_dlg.main.ed")), 0u);
}
