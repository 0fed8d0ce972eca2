// Dialog programs: statements and conditions (program lines in, command and
// return code out), the orvex statement, the required-field message, the
// standard buttons with their targets and saved state, and the member
// programs of boxes and pages.
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/capture.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "kernel/lang/cmdline.h"
#include "dialogs/dlg_buttons.h"
#include "dialogs/dlg_condition.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_program.h"
#include "dialogs/dlg_snapshot.h"
#include "dialogs/dlg_submit.h"
#include "dlg_fixture.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/interp/exec.h"

namespace {

// The box that the fixture loads for each test. Its details are chosen for the checks: ck has
// option text and ck0 has none, ed2 has both a label and an error text, sp has a default of 95,
// and each page has its own tab title. The command program gives "summarize price, detail" for vl
// = "price" with ck on; the check program fails while opts.req is empty. Changing a name or text
// here changes expectations in many tests.
const char BOX[] =
    "VERSION 12.1\n"
    "POSITION . . 410 250\n"
    "OK ok1, label(\"OK\")\n"
    "CANCEL can1\n"
    "SUBMIT sub1\n"
    "DIALOG main, label(\"Test box\") tabtitle(\"Model\")\n"
    "BEGIN\n"
    "  VARLIST vl 10 10 200 20, label(\"Variable\")\n"
    "  VARLIST vl2 10 30 200 20, label(\"Other\")\n"
    "  CHECKBOX ck 10 50 100 20, label(Detail) option(detail)\n"
    "  CHECKBOX ck0 10 70 100 20, label(Plain)\n"
    "  EDIT ed 10 90 200 20, label(Edit) option(title)\n"
    "  EDIT ed2 10 110 200 20, label(Second) error(The second field)\n"
    "  SPINNER sp 10 130 60 20, min(1) max(99) default(95) option(level)\n"
    "  SPINNER lo 10 150 60 20, min(0) max(100)\n"
    "  SPINNER hi 10 170 60 20, min(0) max(100)\n"
    "  FILE fn 10 190 300 20, label(File) option(using)\n"
    "  RADIO r1 10 210 100 20, first option(fweight)\n"
    "  RADIO r2 10 230 100 20, last option(aweight)\n"
    "  BUTTON bt 10 250 80 20, label(Push)\n"
    "END\n"
    "DIALOG opts, tabtitle(\"Options\")\n"
    "BEGIN\n"
    "  EDIT req 10 10 200 20, label(\"Variable\")\n"
    "END\n"
    "PROGRAM command\n"
    "BEGIN\n"
    "  put \"summarize \"\n"
    "  varlist main.vl\n"
    "  beginoptions\n"
    "  option main.ck\n"
    "  endoptions\n"
    "END\n"
    "PROGRAM check\n"
    "BEGIN\n"
    "  put \"list \"\n"
    "  require opts.req\n"
    "END\n";

// Whether text is null selects the kind of write, so {"main.ed.value", ""} stores an empty string
// while {"main.ck.value", nullptr, 1} stores the number 1.
struct setting {
    const char* path;  // member path below t1_dlg
    const char* text;  // a string value, or null for the number
    double number = 0;
};

// Gives each test a freshly loaded box named t1_dlg and helpers to fill it, run program lines
// against it and read what was queued. The type-ahead ring, g_set and g_busy are global, so the
// fixture puts them in a known state around each test.
class DlgProgTest : public DlgTest {
protected:
    // The node of t1_dlg, looked up once after the load and passed to the dialog functions as the
    // box. This class does not free it.
    cls_node* res_ = nullptr;

    // The base set-up has to run before the file is written and loaded. The asserts keep a test
    // body from starting with a null res_. The ring is cleared after the load so that nothing
    // queued earlier reaches drain_ring, and guixeqcmd is set to 1 because with 0 the orvex target
    // stores the command in S_GUICMD.
    void SetUp() override
    {
        DlgTest::SetUp();
        write("t1.dlg", BOX);
        ASSERT_EQ(load("t1", "t1_dlg"), 0);
        res_ = obj("t1_dlg");
        ASSERT_NE(res_, nullptr);
        gui_queue_clear();
        g_set.guixeqcmd = 1;
    }
    // Clears the busy flag and the ring even when a test stopped early, since a flag left at 1
    // would make later tests see a running command. This happens before the base class takes down
    // its own part.
    void TearDown() override
    {
        gui_queue_clear();
        g_busy.busy = 0;
        DlgTest::TearDown();
    }

    // Writes one member of the box. A failed assert in here leaves this helper but not the calling
    // test, which goes on with the old value.
    void set(const setting& s)
    {
        cls_node* n = obj(std::string("t1_dlg.") + s.path);
        // A member the box lacks so far is added (a string).
        if (!n && s.text && !strchr(s.path, '.')) {
            // Just a top-level name given with text is created, such as _dlg_CLSTODO. A dotted
            // path or a number needs a member that exists, so a mistyped control name fails
            // instead of adding something new.
            ASSERT_EQ(dlg_set_string_member(s.text, s.path, res_), 0);
            return;
        }
        ASSERT_NE(n, nullptr) << s.path;
        if (s.text) ASSERT_EQ(cls_set_string(n, s.text), 0) << s.path;
        else ASSERT_EQ(cls_set_double(n, s.number), 0) << s.path;
    }
    // The lines as the program "__p" of the box.
    cls_node* program(const std::vector<std::string>& lines)
    {
        // The same array member serves every run in a test: it is added at the first call and
        // found again afterwards. It is emptied before filling, or a short program would keep the
        // last lines of a longer one before it.
        cls_node* arr = cls_follow(cls_member_node(res_, "__p"));
        if (!arr) {
            EXPECT_EQ(cls_add_array_member(res_, "__p"), 0);
            arr = cls_follow(cls_member_node(res_, "__p"));
        }
        while (cls_array_maxdex(arr) >= 0) cls_array_pop(arr);
        for (size_t i = 0; i < lines.size(); ++i) cls_array_set_string(arr, (int)i, lines[i].c_str());
        return arr;
    }
    // Stores the lines, interprets them against the box and returns the code. The command is
    // copied out on failure too, which lets a test check what had been built up to the error. cap
    // may be lowered to test the capacity but must not exceed DLG_PROG_BUF, the real size of the
    // array.
    int run(const std::vector<std::string>& lines, std::string* cmd, std::string* err = nullptr,
            int cap = DLG_PROG_BUF)
    {
        char buf[DLG_PROG_BUF], e[DLG_PROG_NAME];
        int rc = dlg_prog_interpret(buf, cap, program(lines), res_, 1, e);
        *cmd = buf;
        if (err) *err = e;
        return rc;
    }
    // The lines queued in the type-ahead ring, each with 0xFF shown as "#".
    static std::string drain_ring()
    {
        // Takes characters until the ring reports a negative value, so a second call gives an
        // empty string. A carriage return is shown as a bar: a hidden "display 2" followed by a
        // visible "display 3" reads "#display 2|display 3|".
        std::string out;
        for (int c = gui_queue_take(); c >= 0; c = gui_queue_take())
            out += c == RING_HIDDEN ? '#' : c == RING_CR ? '|' : (char)c;
        return out;
    }
};

// One run of a program with the member values it needs. A null cmd or errname leaves that output
// unchecked, which suits errors whose partial command does not matter.
struct prog_case {
    const char* what;
    std::vector<setting> settings;
    std::vector<std::string> lines;
    int rc;
    const char* cmd;      // expected command (checked when rc is 0 or cmd is not null)
    const char* errname;  // expected error name, or null
};

TEST_F(DlgProgTest, StatementsBuildTheCommand)
{
    // The rows show how the pieces meet. Option text comes after the main part, and the comma
    // appears just when there is some: with ck off the result is "summarize price". A by statement
    // yields a prefix ending in a colon, and xi: is added when allowxi is given and the varlist
    // holds an i. term. A name in brackets is optional, so an empty value passes; the same name
    // without them gives DLG_RC_REQUIRED and is reported as the error name.
    const prog_case cases[] = {
        {"summarize with an option",
         {{"main.vl.value", "price mpg"}, {"main.ck.value", nullptr, 1}},
         {"put \"summarize \"", "varlist main.vl", "beginoptions", "option main.ck", "endoptions"},
         0, "summarize price mpg, detail", nullptr},
        {"no option: no comma",
         {{"main.vl.value", "price"}, {"main.ck.value", nullptr, 0}},
         {"put \"summarize \"", "varlist main.vl", "beginoptions", "option main.ck", "endoptions"},
         0, "summarize price", nullptr},
        {"an i. term asks for xi",
         {{"main.vl.value", "i.rep78 price"}},
         {"allowxi", "put \"regress \"", "varlist main.vl"}, 0, "xi: regress i.rep78 price", nullptr},
        {"i. terms without allowxi", {{"main.vl.value", "i.rep78"}},
         {"put \"regress \"", "varlist main.vl"}, 0, "regress i.rep78", nullptr},
        {"an empty optional varlist", {{"main.vl2.value", ""}},
         {"put \"list\"", "varlist [main.vl2]"}, 0, "list", nullptr},
        {"an empty required varlist", {{"main.vl2.value", ""}},
         {"put \"list\"", "varlist main.vl2"}, DLG_RC_REQUIRED, nullptr, "main.vl2"},
        {"a missing ]", {}, {"varlist [main.vl2"}, DLG_RC_BRACKET, nullptr, nullptr},
        {"a hidden control silences its put line",
         {{"main.ed.value", "xyz"}, {"main.ed.hidden", nullptr, 1}},
         {"put \"a \" main.ed \" b\""}, 0, "", nullptr},
        {"/hidden lets it through",
         {{"main.ed.value", "xyz"}, {"main.ed.hidden", nullptr, 1}},
         {"put \"a \" /hidden main.ed \" b\""}, 0, "a xyz b", nullptr},
        {"put formats a number", {{"main.sp.value", nullptr, 2.5}},
         {"put \"x=\" %5.2f main.sp \" y=\" main.sp"}, 0, "x=2.50 y=2.5", nullptr},
        {"/on puts the option text", {{"main.ck.value", nullptr, 1}},
         {"put \"a \" /on main.ck"}, 0, "a detail", nullptr},
        {"an unknown put modifier", {}, {"put /what main.ed"}, DLG_RC_PUT_CMD, nullptr, nullptr},
        {"optionarg at its default", {{"main.sp.value", nullptr, 95}},
         {"optionarg /hidedefault main.sp"}, 0, "", nullptr},
        {"optionarg off its default", {{"main.sp.value", nullptr, 90}},
         {"optionarg /hidedefault main.sp"}, 0, "level(90)", nullptr},
        {"optionarg /oquoted with a blank", {{"main.ed.value", " my title "}},
         {"optionarg /oquoted main.ed"}, 0, "title(\"my title\")", nullptr},
        {"optionarg /oquoted without one", {{"main.ed.value", "plain"}},
         {"optionarg /oquoted main.ed"}, 0, "title(plain)", nullptr},
        {"optionarg /quoted with a double quote", {{"main.ed.value", "say \"hi\""}},
         {"optionarg /quoted main.ed"}, 0, "title(`\"say \"hi\"\"')", nullptr},
        {"a value holding the closing compound quote cannot be quoted",
         {{"main.fn.value", "a\"'b.txt"}}, {"put \"type \"", "optionarg /quoted main.fn"},
         DLG_RC_TYPE, nullptr, nullptr},
        {"a file name keeps its $ and `", {{"main.fn.value", "x$y`z.txt"}},
         {"optionarg /quoted main.fn"}, 0, "using(\"x\\$y\\`z.txt\")", nullptr},
        {"a typed field keeps macro expansion", {{"main.ed.value", "$x"}},
         {"optionarg /quoted main.ed"}, 0, "title(\"$x\")", nullptr},
        {"two prefixes", {}, {"optionarg /asis /quoted main.ed"}, DLG_RC_TWO_PREFIXES, nullptr,
         nullptr},
        {"a format after a prefix", {}, {"optionarg /asis %9.2f main.ed"}, DLG_RC_FMT_AFTER,
         nullptr, nullptr},
        {"a bad format", {}, {"optionarg %zz main.sp"}, DLG_RC_FORMAT, nullptr, nullptr},
        {"a format on a string", {}, {"optionarg %9.2f main.ed"}, DLG_RC_TYPE, nullptr, nullptr},
        {"option on a string", {}, {"option main.ed"}, DLG_RC_TYPE, nullptr, nullptr},
        {"option without option text", {{"main.ck0.value", nullptr, 1}}, {"option main.ck0"},
         DLG_RC_NO_ALT, nullptr, nullptr},
        {"ifexp and by", {{"main.ed.value", " price > 5 "}, {"main.vl.value", "foreign"}},
         {"by main.vl", "put \"list \"", "ifexp main.ed"}, 0, "by foreign: list if price > 5",
         nullptr},
        {"bysort", {{"main.vl.value", "foreign"}}, {"bysort main.vl", "put \"list\""}, 0,
         "by foreign, sort : list", nullptr},
        {"weight from a radio group", {{"main.r1.value", nullptr, 0}, {"main.r2.value", nullptr, 1},
                                       {"main.ed.value", "pop"}},
         {"put \"summarize x\"", "weight radio(main r1 r2) main.ed"}, 0,
         "summarize x [aweight=pop]", nullptr},
        {"require an empty field", {{"opts.req.value", ""}}, {"require opts.req"},
         DLG_RC_REQUIRED, nullptr, "opts.req"},
        {"require a hidden one", {{"opts.req.value", ""}, {"opts.req.hidden", nullptr, 1}},
         {"require opts.req"}, 0, "", nullptr},
        {"or() picks the first with a value",
         {{"main.vl.value", ""}, {"main.vl2.value", "weight"}},
         {"put \"d \"", "varlist or(main.vl main.vl2)"}, 0, "d weight", nullptr},
        {"clear empties the buffers", {}, {"put \"abc\"", "clear", "put \"def\""}, 0, "def",
         nullptr},
        {"clear with another word", {}, {"clear everything"}, DLG_RC_SYNTAX, nullptr, nullptr},
        {"exit with a code", {}, {"put \"a\"", "exit 7", "put \"b\""}, 7, nullptr, nullptr},
        {"exit alone", {}, {"exit", "put \"b\""}, 0, "", nullptr},
        {"exit with a word", {}, {"exit x"}, DLG_RC_SYNTAX, nullptr, nullptr},
        {"comments and empty lines", {}, {"* a comment", "", "put \"a\""}, 0, "a", nullptr},
        {"an unknown statement", {}, {"frobnicate"}, DLG_RC_INVALID_CMD, nullptr, nullptr},
        {"words after xi", {}, {"xi now"}, DLG_RC_SYNTAX, nullptr, nullptr},
        {"nested beginoptions", {}, {"beginoptions", "beginoptions"}, DLG_RC_NAME_EMPTY, nullptr,
         nullptr},
        {"endoptions outside options", {}, {"endoptions"}, DLG_RC_ENDOPTIONS, nullptr, nullptr},
        {"an object not found", {}, {"varlist main.nosuch"}, DLG_RC_NOT_FOUND, nullptr, nullptr},
        {"a button where a value is wanted", {}, {"optionarg main.bt"}, DLG_RC_KIND, nullptr,
         nullptr},
        {"an empty name", {}, {"option ."}, DLG_RC_NAME_EMPTY, nullptr, nullptr},
        {"a name too long", {}, {"option main." + std::string(170, 'x')}, DLG_RC_NAME_LONG,
         nullptr, nullptr},
        {"an if block without its brace", {{"main.ck.value", nullptr, 1}},
         {"if main.ck {", "put \"a\""}, DLG_RC_END, nullptr, nullptr},
    };
    for (const prog_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one box, so a row has to list each value its result depends on.
        for (const setting& s : c.settings) set(s);
        std::string cmd, err;
        EXPECT_EQ(run(c.lines, &cmd, &err), c.rc);
        if (c.cmd) EXPECT_EQ(cmd, c.cmd);
        if (c.errname) EXPECT_EQ(err, c.errname);
        // Values back to empty for the next case.
        for (const setting& s : c.settings) {
            // Clean-up is by kind: strings become empty, hidden flags 0 and other numbers missing.
            // The values from the file do not come back, so after its first use main.sp is missing
            // and no longer 95.
            if (s.text) set({s.path, "", 0});
            else set({s.path, nullptr, strstr(s.path, "hidden") ? 0 : MISSING_DOT});
        }
    }
}

TEST_F(DlgProgTest, InrangeGivesTheObservationRange)
{
    int rc = 0;
    // The range is judged against the data in memory, so 12 observations are created first. The
    // return value says that the command was run, and rc holds the command's own code; both have
    // to be right.
    ASSERT_TRUE(kern_run_command_now("quietly set obs 12", &rc, 0));
    ASSERT_EQ(rc, 0);
    const double M = MISSING_DOT;
    // M marks a bound left empty. 1 to 12 covers all 12 observations, so no "in" is written. With
    // one bound given, or two equal ones, a single number follows, and just two different bounds
    // give the "5/9" form.
    const struct {
        double lo, hi;
        const char* cmd;
    } cases[] = {{M, M, "list"},        {1, 12, "list"},         {5, M, "list in 5"},
                 {M, 7, "list in 7"},   {5, 5, "list in 5"},     {5, 9, "list in 5/9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        set({"main.lo.value", nullptr, c.lo});
        set({"main.hi.value", nullptr, c.hi});
        std::string cmd;
        EXPECT_EQ(run({"put \"list\"", "inrange main.lo main.hi"}, &cmd), 0);
        EXPECT_EQ(cmd, c.cmd);
    }
    set({"main.lo.value", nullptr, 3e10});
    std::string cmd;
    // The lower bound of 3e10 is refused as a number out of range. The next line gives a text
    // field as a bound, which has a code of its own.
    EXPECT_EQ(run({"inrange main.lo main.hi"}, &cmd), DLG_RC_RANGE);
    EXPECT_EQ(run({"inrange main.ed main.hi"}, &cmd), DLG_RC_INRANGE);
    // The observations belong to the process and not to the box, so they are dropped here to leave
    // later tests with empty data.
    ASSERT_TRUE(kern_run_command_now("clear", &rc, 0));
}

TEST_F(DlgProgTest, TheCapacityRefusesAWholePiece)
{
    std::string cmd;
    std::string big(4990, 'a');
    // The first 400 characters fit into 600, but the next 400 would bring the total to 800. None
    // of them is added, not even the 200 that would still fit.
    EXPECT_EQ(run({"put \"" + std::string(400, 'a') + "\"", "put \"" + std::string(400, 'b') + "\""},
                  &cmd, nullptr, 600),
              DLG_RC_TYPE);
    EXPECT_EQ(cmd, std::string(400, 'a'));  // the buffer as it was
    // A single piece of 200 characters is longer than the whole capacity of 150, and this is told
    // apart by DLG_RC_PIECE.
    EXPECT_EQ(run({"put \"" + std::string(200, 'a') + "\""}, &cmd, nullptr, 150), DLG_RC_PIECE);
}

// A condition with the member values it needs. The first letter of result decides how it is read:
// T or F names the branch taken, and other text is converted to the expected return code.
struct cond_case {
    const char* condition;
    std::vector<setting> settings;
    const char* result;  // "T", "F", or the expected code as text
};

TEST_F(DlgProgTest, ConditionsChooseTheBranch)
{
    // Some rules are easy to miss in the rows. iseq heeds case, while startswith and endsWith do
    // not: BA matches "banana". An argument may be a quoted text, a bare word or the path of
    // another control, whose value is then compared. A numeric control takes a bare number, and a
    // quoted one is an error. A missing value is not less than 5. isvalidname ignores outer blanks
    // but refuses "in" and "a.b".
    const cond_case cases[] = {
        {"main.ck", {{"main.ck.value", nullptr, 1}}, "T"},
        {"main.ck", {{"main.ck.value", nullptr, 0}}, "F"},
        {"!main.ck", {{"main.ck.value", nullptr, 0}}, "T"},
        {"main.ed", {{"main.ed.value", "x"}}, "T"},
        {"main.ed", {{"main.ed.value", ""}}, "F"},
        {"H(main.ed)", {{"main.ed.disabled", nullptr, 1}}, "T"},
        {"D(main.ed)", {{"main.ed.hidden", nullptr, 1}}, "F"},
        {"main.ed.isvisible()", {{"main.ed.disabled", nullptr, 1}}, "T"},
        {"main.ed.isenabled()", {{"main.ed.disabled", nullptr, 1}}, "F"},
        {"main.ed.iseq(\"abc\")", {{"main.ed.value", "Abc"}}, "F"},
        {"main.ed.iseq(\"Abc\")", {{"main.ed.value", "Abc"}}, "T"},
        {"main.ed.isneq(\"Abc\")", {{"main.ed.value", "Abc"}}, "F"},
        {"main.ed.iseqignorecase(\"abc\")", {{"main.ed.value", "Abc"}}, "T"},
        {"main.ed.iseq(word)", {{"main.ed.value", "word"}}, "T"},
        {"main.ed.iseq(main.ed2)", {{"main.ed.value", "same"}, {"main.ed2.value", "same"}}, "T"},
        {"main.ed.startswith(BA)", {{"main.ed.value", "banana"}}, "T"},
        {"main.ed.endsWith(NA)", {{"main.ed.value", "banana"}}, "T"},
        {"main.ed.contains(na)", {{"main.ed.value", "banana"}}, "T"},
        {"main.ed.contains(an)", {{"main.ed.value", "Banana"}}, "T"},
        {"main.ed.contains(nb)", {{"main.ed.value", "banana"}}, "F"},
        {"main.ed.contains(ana)", {{"main.ed.value", "bandana"}}, "F"},
        {"main.ed.islt(b)", {{"main.ed.value", "a"}}, "T"},
        {"main.sp.isgt(5)", {{"main.sp.value", nullptr, 7}}, "T"},
        {"main.sp.isgt(5)", {{"main.sp.value", nullptr, 5}}, "F"},
        {"main.sp.isge(5)", {{"main.sp.value", nullptr, 5}}, "T"},
        {"main.sp.islt(5)", {{"main.sp.value", nullptr, MISSING_DOT}}, "F"},
        {"main.sp.iseq(main.lo)", {{"main.sp.value", nullptr, 3}, {"main.lo.value", nullptr, 3}},
         "T"},
        {"main.sp.contains(5)", {{"main.sp.value", nullptr, 5}}, "F"},
        {"main.sp.isdefault()", {{"main.sp.value", nullptr, 95}}, "T"},
        {"default(main.sp)", {{"main.sp.value", nullptr, 95}}, "T"},
        {"main.ed.isvalidname()", {{"main.ed.value", " price "}}, "T"},
        {"main.ed.isvalidname()", {{"main.ed.value", "in"}}, "F"},
        {"main.ed.isvalidname()", {{"main.ed.value", "a.b"}}, "F"},
        {"main.ed.isnumlist()", {{"main.ed.value", "1/3 7"}}, "T"},
        {"main.ed.isnumlist()", {{"main.ed.value", "x"}}, "F"},
        {"Hcc(main.ed)", {{"main.ed.value", "custom"}}, "T"},
        {"main.ck & main.ed", {{"main.ck.value", nullptr, 1}, {"main.ed.value", ""}}, "F"},
        {"main.ck | main.ed", {{"main.ck.value", nullptr, 1}, {"main.ed.value", ""}}, "T"},
        {"!main.ck0 & (main.ck | main.ed)", {{"main.ck.value", nullptr, 1}}, "T"},
        // Both sides are evaluated: an error on the right fails the condition.
        {"main.ck | main.nosuch", {{"main.ck.value", nullptr, 1}}, "9008"},
        {"main.nosuch", {}, "9008"},
        {"main.ed.bogus(1)", {}, "9008"},
        {"main.ed.iseq(\"abc)", {}, "9008"},
        {"main.sp.iseq(\"5\")", {}, "9008"},
        {"main.ed.iseq(abc", {}, "9008"},
        {"Q(main.ed)", {}, "9008"},
        {"_qvbusy", {}, "F"},
    };
    for (const cond_case& c : cases) {
        SCOPED_TRACE(c.condition);
        for (const setting& s : c.settings) set(s);
        std::string cmd;
        // Each branch puts its own letter, so the command shows which one ran; an empty command
        // cannot pass for a false condition.
        int rc = run({std::string("if ") + c.condition + " {", "put \"T\"", "}", "else {",
                      "put \"F\"", "}"},
                     &cmd);
        if (c.result[0] == 'T' || c.result[0] == 'F') {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(cmd, c.result);
        } else {
            // The code is written as a number in the table. The quoting test further down runs the
            // same unclosed quote and names the result DLG_RC_EXPR.
            EXPECT_EQ(rc, atoi(c.result));
        }
        for (const setting& s : c.settings) {
            // Flags go back to 0, so that the next case meets a visible, enabled field. Other
            // numbers become missing, as in the statement test.
            if (s.text) set({s.path, "", 0});
            else if (strstr(s.path, "hidden") || strstr(s.path, "disabled")) set({s.path, nullptr, 0});
            else set({s.path, nullptr, MISSING_DOT});
        }
    }
}

TEST_F(DlgProgTest, IfBlocksNestAndSkip)
{
    set({"main.ck0.value", nullptr, 0});
    set({"main.ck.value", nullptr, 1});
    std::string cmd;
    // A missing object inside a false branch is skipped without error.
    EXPECT_EQ(run({"if main.ck0 {", "if main.nosuch {", "put \"x\"", "}", "}", "put \"ok\""}, &cmd), 0);
    // Skipping has to count braces: the inner block's } must not end the outer one, or the last }
    // would stand alone and the put would be read at the wrong depth.
    EXPECT_EQ(cmd, "ok");
    // } else { on one line starts no else branch: what follows runs anyway.
    EXPECT_EQ(run({"if main.ck {", "put \"a \"", "} else {", "put \"b\""}, &cmd), 0);
    EXPECT_EQ(cmd, "a b");
    // ck is on and ck0 off, so the outer block is entered and the inner one skipped. The first
    // else belongs to the inner if and gives "y"; the second belongs to the outer if, which was
    // true, and is skipped.
    EXPECT_EQ(run({"if main.ck {", "if main.ck0 {", "put \"x\"", "}", "else {", "put \"y\"", "}",
                   "}", "else {", "put \"z\"", "}"},
                  &cmd),
              0);
    EXPECT_EQ(cmd, "y");
    // exit inside a block stops the program.
    EXPECT_EQ(run({"if main.ck {", "exit 3", "}", "put \"after\""}, &cmd), 3);
    // Words after a closing brace are ignored, and the else on the next line still belongs to the
    // if. After an opening brace they are a syntax error, and a condition with no brace at all
    // fails as an expression.
    EXPECT_EQ(run({"if main.ck {", "put \"a\"", "} x", "else {", "put \"b\"", "}"}, &cmd), 0);
    EXPECT_EQ(cmd, "a");
    EXPECT_EQ(run({"if (main.ck) { x", "}"}, &cmd), DLG_RC_SYNTAX);
    EXPECT_EQ(run({"if (main.ck)", "}"}, &cmd), DLG_RC_EXPR);
}

TEST_F(DlgProgTest, QuotingMessagesPrintWithoutDebug)
{
    // With debug off, many errors would leave just a code; the three messages below have to appear
    // all the same.
    g_set.debug = 0;
    capture_output cap;
    std::string cmd;
    EXPECT_EQ(run({"if main.ed.iseq(\"abc) {", "}"}, &cmd), DLG_RC_EXPR);
    EXPECT_EQ(run({"if main.sp.iseq(\"5\") {", "}"}, &cmd), DLG_RC_EXPR);
    set({"main.fn.value", "a\"'b.txt"});
    EXPECT_EQ(run({"optionarg /quoted main.fn"}, &cmd), DLG_RC_TYPE);
    // The full text is compared, so this also shows that each failing run printed exactly one
    // line, in the order of the runs.
    EXPECT_EQ(cap.text(), "Quotes do not match\nNumeric literal illegally quoted\n"
                          "main.fn: value holds \"' and cannot be quoted\n");
}

TEST_F(DlgProgTest, OrvexStatementRunsTheCommand)
{
    std::string cmd;
    // hidden immediate: the command's code is _rc.
    for (const char* line : {"confirm number abc", "display 1"}) {
        SCOPED_TRACE(line);
        // A new capture for each command keeps the output of display, or the error of confirm, out
        // of the test's own output.
        capture_output cap;
        EXPECT_EQ(run({std::string("put \"") + line + "\"", "orvex hidden", "if _rc {",
                       "put \"failed\"", "}"},
                      &cmd),
                  0);
        // confirm fails because abc is no number, so _rc is not zero and the block runs; display
        // succeeds and the block is skipped. That the result is just "failed", or empty, shows
        // that orvex takes the command out of the buffer.
        EXPECT_EQ(cmd, line[0] == 'c' ? "failed" : "");
    }
    // queue: behind the no-echo marker; visible: as typed.
    EXPECT_EQ(run({"put \"display 2\"", "orvex hidden queue", "put \"display 3\"", "orvex"}, &cmd), 0);
    EXPECT_EQ(drain_ring(), "#display 2|display 3|");
    capture_output cap;
    // A bad modifier is a syntax error whether it comes first or after valid ones. The message
    // gives the words accepted so far, then the one refused: "orvex hidden; foo invalid modifier".
    EXPECT_EQ(run({"put \"x\"", "orvex hidden foo"}, &cmd), DLG_RC_SYNTAX);
    EXPECT_EQ(run({"put \"x\"", "orvex loud"}, &cmd), DLG_RC_SYNTAX);
    EXPECT_EQ(run({"orvex hidden queue more"}, &cmd), DLG_RC_SYNTAX);
    EXPECT_EQ(cap.text(), "orvex hidden; foo invalid modifier\norvex; loud invalid modifier\n"
                          "orvex hidden; more invalid modifier\n");
    // While a command runs, immediate is refused and queue accepted.
    g_busy.busy = 1;
    EXPECT_EQ(run({"put \"display 4\"", "orvex hidden immediate"}, &cmd), DLG_RC_PROG_BUSY);
    EXPECT_EQ(run({"put \"display 5\"", "orvex hidden queue"}, &cmd), 0);
    // The refused "display 4" left nothing behind; just the queued line is in the ring.
    EXPECT_EQ(drain_ring(), "#display 5|");
    g_busy.busy = 0;
    // A dialog of VERSION 9.2 runs hidden commands at once through the dispatcher.
    set({"_dlg_version", nullptr, 920});
    EXPECT_EQ(run({"put \"confirm number abc\"", "orvex hidden", "if _rc {", "put \"old\"", "}"}, &cmd), 0);
    EXPECT_EQ(cmd, "old");
    // The empty ring shows that the command did not wait there. Its code was in _rc by the next
    // line of the program.
    EXPECT_EQ(drain_ring(), "");
}

TEST_F(DlgProgTest, RequiredFieldMessageNamesTheTab)
{
    char text[1000];
    // The false asks for the plain message about this box. The page supplies the tab title and the
    // control supplies the field name.
    dlg_required_text(res_, "opts.req", false, text, sizeof text);
    EXPECT_STREQ(text, "On the \"Options\" tab,\n\"Variable\" must be filled in.");
    // ed2 is labelled "Second", yet its error() text is the one used: it goes before the label
    // when both are there.
    dlg_required_text(res_, "main.ed2", false, text, sizeof text);
    EXPECT_STREQ(text, "On the \"Model\" tab,\n\"The second field\" must be filled in.");
    // With true the same message is worded for someone working in another box: it opens with this
    // box's title and moves the field sentence behind "Details:", on one line.
    dlg_required_text(res_, "main.ed2", true, text, sizeof text);
    EXPECT_STREQ(text, "An error exists on the \"Test box\" dialog.\nReturn to that dialog and "
                       "resolve the issue before proceeding.\n\nDetails:  On the \"Model\" tab, "
                       "\"The second field\" must be filled in.");
    // For a path that leads to no control there is neither tab nor field to name, so a general
    // sentence is given.
    dlg_required_text(res_, "nosuch", false, text, sizeof text);
    EXPECT_STREQ(text, "A required field is not filled in");
    set({"main.ed.label", ""});
    dlg_required_text(res_, "main.ed", false, text, sizeof text);
    EXPECT_STREQ(text, "On the \"Model\" tab,\na required field is not filled in");
    // A box with exactly one tab names no tab.
    ASSERT_EQ(cls_add_array_member(res_, "_dlg_tablist"), 0);
    // The list holds one page, so the tab part is left out; the line break that would follow it
    // stays, which is why the text starts with a newline.
    cls_array_set_string(obj("t1_dlg._dlg_tablist"), 0, "main");
    dlg_required_text(res_, "main.ed2", false, text, sizeof text);
    EXPECT_STREQ(text, "\n\"The second field\" must be filled in.");
    // The submission wrapper reports code 101 and keeps the tokenizer.
    tok_begin(&g_tok, "rest of a line");
    // This takes "rest", so "of" is next. The submission runs its program through code that may
    // use the shared tokenizer, and the last check finds "of" just if that position was put back.
    tok_next(&g_tok, TOK_SEP_CMD);
    char cmd[DLG_PROG_BUF], err[DLG_PROG_NAME];
    EXPECT_EQ(dlg_submit_command(cmd, DLG_PROG_BUF, obj("t1_dlg.check"), res_, 1, err, 1),
              DLG_RC_REQUIRED);
    EXPECT_STREQ(err, "opts.req");
    EXPECT_STREQ(tok_next(&g_tok, TOK_SEP_CMD), "of");
}

TEST_F(DlgProgTest, ButtonsDeliverToTheirTargets)
{
    set({"main.vl.value", "price"});
    set({"main.ck.value", nullptr, 1});
    // The target decides how the command leaves the box. Just the two valid orvex forms reach the
    // ring, the hidden one behind its marker. The other targets, the unknown "orvex loudly" among
    // them, queue nothing, and the call still returns 0.
    struct {
        const char* target;
        const char* ring;
    } cases[] = {{"orvex", "summarize price, detail|"}, {"orvex hidden", "#summarize price, detail|"},
                 {"cmdwin", ""},                         {"dialog", ""},
                 {"orvex loudly", ""},                   {"clipboard", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        set({"ok1.target", c.target});
        set({"ok1.uaction", "command"});
        EXPECT_EQ(dlg_process_button(res_, DLG_KIND_OK), 0);
        EXPECT_EQ(drain_ring(), c.ring);
    }
    // With guixeqcmd off the command goes into S_GUICMD instead.
    set({"ok1.target", "orvex"});
    g_set.guixeqcmd = 0;
    EXPECT_EQ(dlg_process_button(res_, DLG_KIND_OK), 0);
    // What is queued here is a command that assigns the text to the global, in compound quotes, so
    // quotes inside the command would survive.
    EXPECT_EQ(drain_ring(), "global S_GUICMD `\"summarize price, detail\"'|");
    g_set.guixeqcmd = 1;
    // A failing check delivers nothing and empties _dlg_CLSTODO.
    set({"main.vl.value", ""});
    set({"_dlg_CLSTODO", "_dlg_btnok"});
    // The varlist statement is not optional, so the empty vl fails the command program before
    // anything can be delivered.
    EXPECT_EQ(dlg_ok_pressed(res_), DLG_RC_REQUIRED);
    EXPECT_EQ(str("t1_dlg._dlg_CLSTODO"), "");
    EXPECT_EQ(drain_ring(), "");
    // A click while an OK is under way is not handled.
    set({"main.vl.value", "price"});
    set({"_dlg_CLSTODO", "_dlg_btnok"});
    // _dlg_CLSTODO works as the guard: while it holds a value the click is turned away and the
    // ring stays empty. Once it is empty a click is handled, and the handler sets it to
    // "_dlg_btnok" itself.
    EXPECT_FALSE(dlg_resource_button_clicked(res_, obj("t1_dlg.ok1")));
    EXPECT_EQ(drain_ring(), "");
    set({"_dlg_CLSTODO", ""});
    EXPECT_TRUE(dlg_resource_button_clicked(res_, obj("t1_dlg.ok1")));
    EXPECT_EQ(str("t1_dlg._dlg_CLSTODO"), "_dlg_btnok");
    EXPECT_EQ(drain_ring(), "summarize price, detail|");
}

TEST_F(DlgProgTest, ParentTargetFillsTheParentsProperty)
{
    // A child box with the least it needs: an OK button, one page and a command program with a
    // fixed text, so what arrives in the parent can be recognised.
    write("kid.dlg", "VERSION 12.1\nPOSITION . . 100 100\nOK ok2\nDIALOG m\nBEGIN\n  EDIT e 1 1 10 10\nEND\n"
                     "PROGRAM command\nBEGIN\n  put \"from child\"\nEND\n");
    ASSERT_EQ(load("kid", "kid_dlg"), 0);
    cls_node* kid = obj("kid_dlg");
    // Two names steer the delivery: _parent holds the name of the parent box, and
    // _dlg_cmdExitString the property there that is to receive the command. The OK button's target
    // "_parent" then selects this way out.
    ASSERT_EQ(dlg_set_string_member("t1_dlg", "_parent", kid), 0);
    ASSERT_EQ(dlg_set_string_member("x", "_dlg_cmdExitString", kid), 0);
    cls_node* ok2 = obj("kid_dlg.ok2");
    ASSERT_EQ(dlg_set_string_member("command", "uaction", ok2), 0);
    ASSERT_EQ(dlg_set_string_member("_parent", "target", ok2), 0);
    {
        capture_output cap;
        // The message is printed and the processing fails, so the child
        // stays open with no closing state; the command went nowhere and no
        // follow-up action ran.
        ASSERT_EQ(dlg_set_string_member("_dlg_btnok", "_dlg_CLSTODO", kid), 0);
        // t1_dlg has no property x yet, so the delivery has nowhere to go. The same call succeeds
        // below, once x has been added.
        EXPECT_NE(dlg_process_button(kid, DLG_KIND_OK), 0);
        EXPECT_EQ(cap.text(), "x does not exist in parent\n");
        EXPECT_EQ(str("kid_dlg._dlg_CLSTODO"), "");
    }
    cls_node* x = nullptr;
    ASSERT_EQ(cls_add_instance_member("x", res_, "d_string", &x), 0);
    EXPECT_EQ(dlg_process_button(kid, DLG_KIND_OK), 0);
    // The text lands in the value member of the d_string instance, not in x itself.
    EXPECT_EQ(str("t1_dlg.x.value"), "from child");
}

TEST_F(DlgProgTest, SubmitRenewsTheStateThatCancelBringsBack)
{
    set({"main.vl.value", "first"});
    set({"sub1.target", "orvex"});
    set({"sub1.uaction", "command"});
    cls_node* p = nullptr;
    // d_pstring is the persistent kind of property; the last part of the test relies on it to tell
    // kept values from restored ones.
    ASSERT_EQ(cls_add_instance_member("keep", res_, "d_pstring", &p), 0);
    // The closing code finds both boxes by name: _dlg_CLSRNAME names the box and _dlg_CLSBCK its
    // backup. The clone below must therefore carry the name "_dlg__7". At this point it holds
    // "first".
    ASSERT_EQ(dlg_set_string_member("t1_dlg", "_dlg_CLSRNAME", res_), 0);
    ASSERT_EQ(dlg_set_string_member("_dlg__7", "_dlg_CLSBCK", res_), 0);
    ASSERT_NE(dlg_clone_object(res_, nullptr, "_dlg__7"), nullptr);
    set({"main.vl.value", "second"});
    EXPECT_EQ(dlg_submit_pressed(res_), 0);
    EXPECT_EQ(drain_ring(), "summarize second|");
    // Submit has replaced the backup, so a later Cancel returns to what was last submitted and not
    // to the state from before it.
    EXPECT_EQ(str("_dlg__7.main.vl.value"), "second");
    // Changes after the Submit go; the persistent property keeps its latest value.
    set({"main.vl.value", "third"});
    set({"keep.value", "latest"});
    set({"_dlg_CLSTODO", "_dlg_btncancel"});
    // For a Cancel the backup's values are written back, which turns "third" into "second", and
    // the backup object is then removed.
    dlg_closing_state(res_);
    EXPECT_EQ(str("t1_dlg.main.vl.value"), "second");
    EXPECT_EQ(str("t1_dlg.keep.value"), "latest");
    EXPECT_EQ(obj("_dlg__7"), nullptr);
}

TEST_F(DlgProgTest, OkClosingStateKeepsTheFinalState)
{
    ASSERT_EQ(dlg_set_string_member("t1_dlg", "_dlg_CLSRNAME", res_), 0);
    ASSERT_EQ(dlg_set_string_member("_dlg__3", "_dlg_CLSBCK", res_), 0);
    ASSERT_NE(dlg_clone_object(res_, nullptr, "_dlg__3"), nullptr);
    set({"main.vl.value", "final"});
    set({"_dlg_CLSTODO", "_dlg_btnok"});
    // The opposite of the Cancel path: the backup still has the old vl, but it is removed without
    // being copied back, so "final" stays.
    dlg_closing_state(res_);
    EXPECT_EQ(str("t1_dlg.main.vl.value"), "final");
    EXPECT_EQ(obj("_dlg__3"), nullptr);
}

TEST_F(DlgProgTest, OkWaitsForAnOpenChild)
{
    write("kid.dlg", "VERSION 12.1\nPOSITION . . 100 100\nOK ok2, label(Done)\nDIALOG m, label(Kid box)\nBEGIN\nEND\n");
    ASSERT_EQ(load("kid", "kid_dlg"), 0);
    cls_node* link = nullptr;
    // The parent knows a child through a d_child instance whose _dlg_rsrcname holds the name of
    // the child's box.
    ASSERT_EQ(cls_add_instance_member("child", res_, "d_child", &link), 0);
    ASSERT_EQ(dlg_set_string_member("kid_dlg", "_dlg_rsrcname", link), 0);
    uint64_t h = 77;
    // A child counts as open when it has a window handle. No window is made: a stored number is
    // enough for the search to find the child.
    ASSERT_EQ(cls_add_blob_member(obj("kid_dlg"), "_dlg_hwnd", &h, (int)sizeof h), 0);
    cls_node* child = nullptr;
    EXPECT_TRUE(dlg_find_open_child(res_, &child));
    EXPECT_EQ(child, obj("kid_dlg"));
    set({"main.vl.value", "price"});
    // The code is 0 although nothing was delivered, so the caller cannot tell a waiting OK from a
    // finished one by the code. The empty ring and the closing state, which is not "_dlg_btnok",
    // show that it never started.
    EXPECT_EQ(dlg_ok_pressed(res_), 0);
    EXPECT_EQ(drain_ring(), "");  // nothing processed
    EXPECT_EQ(str("t1_dlg._dlg_CLSTODO"), "<none>");
}

TEST_F(DlgProgTest, ResetWaitsWhileBusyUnlessAsynchronous)
{
    cls_node* p = nullptr;
    // Reset reads the box again, which would lose this property and its value if it were not
    // carried over; the last check looks for it.
    ASSERT_EQ(cls_add_instance_member("keep", res_, "d_pstring", &p), 0);
    set({"keep.value", "kept"});
    set({"main.vl.value", "changed"});
    set({"_dlg_asynchronous", nullptr, 0});
    g_busy.busy = 1;
    dlg_reset_pressed(res_);
    EXPECT_EQ(str("t1_dlg.main.vl.value"), "changed");  // refused
    set({"_dlg_asynchronous", nullptr, 1});
    // The busy flag is still 1 here, so the asynchronous setting alone makes the difference from
    // the refused call above.
    dlg_reset_pressed(res_);
    g_busy.busy = 0;
    EXPECT_EQ(str("t1_dlg.main.vl.value"), "");  // read again from its file
    EXPECT_EQ(str("t1_dlg.keep.value"), "kept");
}

TEST_F(DlgProgTest, BoxMemberPrograms)
{
    // Without a window the button programs answer 111.
    for (const char* name : {"GetSubmit", "Submit", "SaveState", "Ok", "Cancel", "Reset", "Execute"})
        EXPECT_EQ(cls_call_member(name, res_, ""), RC_NOT_FOUND) << name;
    // The stored handle makes the box count as one with a window, so the same programs now get
    // past the first check.
    uint64_t h = 5;
    ASSERT_EQ(cls_add_blob_member(res_, "_dlg_hwnd", &h, (int)sizeof h), 0);
    set({"main.vl.value", "price mpg"});
    set({"main.ck.value", nullptr, 1});
    set({"sub1.uaction", "command"});
    {
        capture_output cap;
        // Without an argument GetSubmit prints the command; with the name of a string property it
        // stores the command there instead. A name that is no such property, like the page "main",
        // gives RC_NOT_FOUND.
        EXPECT_EQ(cls_call_member("GetSubmit", res_, ""), 0);
        set({"main.vl.value", ""});
        EXPECT_EQ(cls_call_member("GetSubmit", res_, ""), 0);  // a failing check: an empty line
        // The second newline is the line of the failing call, which still returns 0. A caller has
        // to look at the text to see that there is no command.
        EXPECT_EQ(cap.text(), "summarize price mpg, detail\n\n");
    }
    set({"main.vl.value", "weight"});
    cls_node* s = nullptr;
    ASSERT_EQ(cls_add_instance_member("s", res_, "d_string", &s), 0);
    EXPECT_EQ(cls_call_member("GetSubmit", res_, "s"), 0);
    EXPECT_EQ(str("t1_dlg.s.value"), "summarize weight, detail");
    EXPECT_EQ(cls_call_member("GetSubmit", res_, "main"), RC_NOT_FOUND);
    EXPECT_EQ(drain_ring(), "");  // GetSubmit runs nothing
    // The OK button has no window: Ok refuses and the box stays.
    EXPECT_EQ(cls_call_member("Ok", res_, ""), RC_NOT_FOUND);
    // Titles: a page's label and tab text, the box title.
    EXPECT_EQ(cls_call_member("settitle", obj("t1_dlg.opts"), "\"Page two\""), 0);
    EXPECT_EQ(str("t1_dlg.opts.label"), "Page two");
    EXPECT_EQ(cls_call_member("settitle", res_, "\"New title\""), 0);
    // A box has no title of its own: settitle on the box writes the label of its first page, main.
    // Tab titles belong to pages, so settabtitle on the box is refused.
    EXPECT_EQ(str("t1_dlg.main.label"), "New title");
    EXPECT_EQ(cls_call_member("settabtitle", obj("t1_dlg.main"), "First"), 0);
    EXPECT_EQ(str("t1_dlg.main.tabtitle"), "First");
    EXPECT_EQ(cls_call_member("settabtitle", res_, "x"), RC_NOT_FOUND);
    EXPECT_EQ(cls_call_member("setactive", obj("t1_dlg.main"), ""), 0);
}

}  // namespace

namespace {

// A front end whose user answers No to every question and records the boxes.
std::string g_boxes;
// Records each message box as its kind, a colon and the text, one per line, so a test can compare
// the questions and their order in one string.
int answer_no_box(int kind, const char* text, int)
{
    g_boxes += std::to_string(kind) + ":" + text + "\n";
    (void)kind;
    return 1;  // No (and OK of an error box)
}
int answer_no_task(gui_task* t)
{
    // A task may come without title or content; a null pointer must not be turned into a
    // std::string, so an empty text takes its place.
    g_boxes += std::string(t->title ? t->title : "") + ":" + (t->content ? t->content : "") + "\n";
    return GUI_ID_NO;
}

TEST_F(DlgProgTest, DeclinedQuestionsStopTheProgram)
{
    const gui_frontend* saved = gui_frontend_current();
    // A copy of the present front end, so that just the two question functions change and the
    // others go on working. The saved one is installed again before this local copy goes out of
    // scope.
    gui_frontend fe = *saved;
    fe.message_box = answer_no_box;
    fe.task_dialog = answer_no_task;
    gui_frontend_install(&fe);
    g_boxes.clear();
    std::string cmd;
    int rc = 0;
    ASSERT_TRUE(kern_run_command_now("clear", &rc, 0));
    ASSERT_EQ(rc, 0);
    // No data and no file: nothing to ask.
    EXPECT_EQ(run({"repdata", "repmdata", "put \"ok\""}, &cmd), 0);
    EXPECT_EQ(cmd, "ok");
    EXPECT_EQ(g_boxes, "");
    // Three observations are enough to give repdata something to lose, and so a reason to ask.
    ASSERT_TRUE(kern_run_command_now("quietly set obs 3", &rc, 0));
    EXPECT_EQ(run({"repdata"}, &cmd), DLG_RC_DECLINED);
    // The content does not matter, since repfile asks because the file exists. The name is set
    // below without an extension and defext supplies it: "/out" becomes "/out.dta", as the
    // recorded question shows. There is no other.dta, so the second name passes without a
    // question.
    write("out.dta", "x");
    set({"main.fn.value", (dir_ + "/out").c_str()});
    set({"main.fn.defext", "dta"});
    EXPECT_EQ(run({"repfile main.fn"}, &cmd), DLG_RC_DECLINED);
    set({"main.fn.value", (dir_ + "/other").c_str()});
    EXPECT_EQ(run({"repfile main.fn"}, &cmd), 0);
    // The No to "Really?" ends the program with its own code, DLG_RC_STOPBOX. An unknown kind of
    // box is a syntax error, and no box is shown for it.
    EXPECT_EQ(run({"stopbox rusure \"Really?\""}, &cmd), DLG_RC_STOPBOX);
    EXPECT_EQ(run({"stopbox bogus"}, &cmd), DLG_RC_SYNTAX);
    // Exactly three questions, in order. The first two came through the task dialog, with a title
    // before the colon, and the last through the message box, with its kind there.
    EXPECT_EQ(g_boxes, "Warning:Data in memory. Do you want to continue and overwrite it?\n"
                       "Orvex:" + dir_ + "/out.dta already exists.\nDo you want to replace it?\n"
                       "3:Really?\n");
    gui_frontend_install(saved);
    ASSERT_TRUE(kern_run_command_now("clear", &rc, 0));
}

}  // namespace
