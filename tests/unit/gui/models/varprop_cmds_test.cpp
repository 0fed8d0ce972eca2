// The variable-property command builders: the command texts, the refusals
// with their messages, the quoting of labels and the silent list check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/varmanager/varprop_cmds.h"
#include "kernel/base/busy.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/output/output.h"
#include "kernel/system/files/paths.h"
#include "test_paths.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Keeps what a message box was asked to show. The texts are copied into strings, so a test can
// look at them after the command builder has returned.
struct shown_box {
    std::string title, instruction, content;
    int buttons, icon;
};
std::vector<shown_box> g_boxes;
// The button the fake dialog reports as pressed; a test sets it before the call that may ask.
int g_box_answer = GUI_ID_OK;

// Takes the place of the real dialog: it records the request and answers at once, so no test waits
// for a user. Absent texts are stored as empty, since a std::string cannot be made from a null
// pointer.
int varprop_fake_task(gui_task* t)
{
    g_boxes.push_back({t->title ? t->title : "", t->instruction ? t->instruction : "",
                       t->content ? t->content : "", t->buttons, t->icon});
    return g_box_answer;
}

// Installs a front end whose message boxes land in g_boxes, and offers two numeric variables,
// price and weight, and two string ones, make and model. The tests call a command builder and then
// compare either the built command or the text from box().
class VarpropCmds : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // Starts from an empty front end, so the dialog is the only callback set. It is a member
        // because it has to stay alive while it is installed.
        fe_ = gui_frontend{};
        fe_.task_dialog = varprop_fake_task;
        gui_frontend_install(&fe_);
        g_boxes.clear();
        g_box_answer = GUI_ID_OK;
        add_var("price", ST_FLOAT);
        add_var("weight", ST_INT);
        add_var("make", 12);
        add_var("model", 20);
        add_obs(2);
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        // The busy state is global, so a test that sets it would otherwise make the next ones busy
        // as well.
        g_busy = busy_state{};
        SyntaxTest::TearDown();
    }
    // The one message box shown since the last call ("" when none), then
    // forgets it.
    std::string box()
    {
        EXPECT_LE(g_boxes.size(), 1u);
        // Gives "title: content"; the instruction line is not part of it, so tests that care about
        // it read g_boxes directly.
        std::string s = g_boxes.empty() ? "" : g_boxes.back().title + ": " + g_boxes.back().content;
        g_boxes.clear();
        return s;
    }
    gui_frontend fe_{};
};

TEST_F(VarpropCmds, RenameChecksTheNameRulesInOrder)
{
    struct row {
        const char* typed;
        int result;
        const char* command_or_message;
    };
    // One character more than the longest name allowed; the 32 characters at the end of the test
    // still pass.
    const std::string long33(33, 'a');
    // Blanks after the name are dropped, but one before it is refused. A name of bad form gets the
    // plain message, while a reserved word and a name already in use each add their own sentence
    // to it.
    const row rows[] = {
        {"cost", VARPROP_BUILT, "rename price cost"},
        {"cost  ", VARPROP_BUILT, "rename price cost"},
        {"a b", VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {" cost", VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {long33.c_str(), VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {"co.st", VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {"9cost", VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {"", VARPROP_REFUSED, "Name Error: Invalid variable name specified."},
        {"in", VARPROP_REFUSED, "Name Error: Invalid variable name specified. 'in' is a reserved word."},
        {"weight", VARPROP_REFUSED,
         "Name Error: Invalid variable name specified. Variable name already exists."},
        {"_x32", VARPROP_BUILT, "rename price _x32"},
    };
    for (const row& r : rows) {
        std::string cmd;
        EXPECT_EQ(gui_varprop_cmd_rename("price", r.typed, &cmd), r.result) << r.typed;
        // The last field of a row is the command when one is built and the message when it is
        // refused.
        EXPECT_EQ(r.result == VARPROP_BUILT ? cmd : box(), r.command_or_message) << r.typed;
        if (r.result == VARPROP_BUILT) {
            EXPECT_EQ(box(), "");
        }
    }
    std::string cmd;
    EXPECT_EQ(gui_varprop_cmd_rename("price", std::string(32, 'b').c_str(), &cmd), VARPROP_BUILT);
}

TEST_F(VarpropCmds, LabelsAreQuotedSoTheInterpreterKeepsThemAsTyped)
{
    struct row {
        const char* label;
        const char* command;
    };
    // Plain quotes are the normal case. A double quote, dollar sign or left quote calls for
    // compound quotes, and the last two also get a backslash so that no macro is expanded. A line
    // break becomes a blank, and an empty label is still written as "".
    const row rows[] = {
        {"Unit cost", "label variable price \"Unit cost\""},
        {"", "label variable price \"\""},
        {"He said \"no\"", "label variable price `\"He said \"no\"\"'"},
        {"$5 off", "label variable price `\"\\$5 off\"'"},
        {"a `b' c", "label variable price `\"a \\`b' c\"'"},
        {"two\nlines", "label variable price \"two lines\""},
    };
    for (const row& r : rows) {
        std::string cmd;
        ASSERT_EQ(gui_varprop_cmd_label_variable("price", r.label, &cmd), VARPROP_BUILT);
        EXPECT_EQ(cmd, r.command);
        std::string data;
        ASSERT_EQ(gui_varprop_cmd_label_data(r.label, &data), VARPROP_BUILT);
        // "label variable price" is 20 characters long, so the rest is the blank and the quoted
        // text, which must be the same for the data label.
        EXPECT_EQ(data, "label data" + std::string(r.command).substr(20));
    }
    EXPECT_EQ(box(), "");

    // A double quote followed by an apostrophe would end the compound quote.
    std::string cmd = "untouched";
    EXPECT_EQ(gui_varprop_cmd_label_variable("price", "say \"hi\"' now", &cmd), VARPROP_REFUSED);
    EXPECT_EQ(box(), "Label Error: A text cannot hold a double quote directly followed by an apostrophe.");
    EXPECT_EQ(gui_varprop_cmd_label_data("x\"'", &cmd), VARPROP_REFUSED);
    // Calling box() also forgets the message, so it does not run into a later check.
    EXPECT_NE(box(), "");
    EXPECT_EQ(cmd, "untouched");
}

TEST_F(VarpropCmds, QuotedLabelsRunAndStoreTheTypedText)
{
    const char* labels[] = {"$5 off", "He said \"no\"", "a `b' c", "plain"};
    for (const char* label : labels) {
        std::string cmd;
        ASSERT_EQ(gui_varprop_cmd_label_variable("price", label, &cmd), VARPROP_BUILT);
        // Run as a window runs a line, macros expanded first; the unit tests
        // have no ado-path, so the built-in under `label` runs it.
        int rc = -1;
        ASSERT_TRUE(kern_run_command_now(("_" + cmd).c_str(), &rc, 0));
        ASSERT_EQ(rc, 0) << cmd;
        char buf[VAR_LABEL_MAX + 1];
        // The stored label is compared with the typed one: the backslashes and compound quotes of
        // the command must be gone again after the run.
        EXPECT_STREQ(var_label_get(var_find_exact("price"), buf), label) << cmd;
    }
}

TEST_F(VarpropCmds, RecastChecksTheTypeBeforeItsDryRun)
{
    struct row {
        const char* type;
        int strings;
        const char* message;  // null: the type passes
    };
    // The flag says which family of types is expected: "float" fails when strings are wanted and
    // "str20" when numbers are. Names are case-sensitive, widths go from 1 to 244, and "str"
    // without a width passes too.
    const row rows[] = {
        {"double", 0, nullptr},   {" byte ", 0, nullptr},
        {"str20", 0, "Type Error: Invalid numeric type."},
        {"Double", 0, "Type Error: Invalid numeric type."},
        {"str", 1, nullptr},      {"str244", 1, nullptr},   {"str1", 1, nullptr},
        {"str0", 1, "Type Error: Invalid string type."},
        {"str245", 1, "Type Error: Invalid string type."},
        {"str2x", 1, "Type Error: Invalid string type."},
        {"STR5", 1, "Type Error: Invalid string type."},
        {"float", 1, "Type Error: Invalid string type."},
    };
    for (const row& r : rows) {
        std::string cmd;
        // make and model are string variables, yet numeric types pass here: this check looks at
        // the type and the flag, not at the variables.
        const int rc = gui_varprop_cmd_recast("make model ", r.type, r.strings, &cmd);
        EXPECT_EQ(rc, r.message ? VARPROP_REFUSED : VARPROP_BUILT) << r.type;
        // The dry run of the unit tests finds no recast program: its code is
        // not 4, so the command stands as built and nothing is asked.
        EXPECT_EQ(box(), r.message ? r.message : "") << r.type;
        if (!r.message) {
            // The command carries the type without outer blanks, so " byte " is expected as
            // "byte"; the list loses its last blank as well.
            std::string t = r.type;
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            EXPECT_EQ(cmd, "recast " + t + " make model");
        }
    }
}

TEST_F(VarpropCmds, ARecastThatLosesDataAsksFirst)
{
    // The dry run runs the system's recast program.
    const char* base = path_sysdir_get("BASE");
    const std::string old_base = base ? base : "";
    // Points BASE at the source tree so that the dry run finds the recast program; without it no
    // loss would be noticed and no question asked.
    ASSERT_EQ(run_line(std::string("sysdir set BASE \"") + ORVEX_TEST_SOURCE_DIR + "system/base\""), 0);
    // 1.5 fits neither byte nor long, so price loses data in both, while the 7 in weight fits a
    // byte.
    ds_put_num(1.5, 1, ds_current, var_find_exact("price"));
    ds_put_num(2, 2, ds_current, var_find_exact("price"));
    ds_put_num(7, 1, ds_current, var_find_exact("weight"));

    struct row {
        const char* list;
        const char* type;
        int answer;
        int result;
        const char* command;  // after a built result
        bool asked;
    };
    // Yes adds the force option and No refuses the command. double holds every float, so nothing
    // is asked. In the last row price alone is enough to raise the question for the whole list.
    const row rows[] = {
        {"price ", "byte", GUI_ID_YES, VARPROP_BUILT, "recast byte price, force", true},
        {"price ", "byte", GUI_ID_NO, VARPROP_REFUSED, nullptr, true},
        {"price ", "double", GUI_ID_YES, VARPROP_BUILT, "recast double price", false},
        {"weight ", "byte", GUI_ID_YES, VARPROP_BUILT, "recast byte weight", false},
        {"weight price ", "long", GUI_ID_YES, VARPROP_BUILT, "recast long weight price, force", true},
    };
    for (const row& r : rows) {
        g_box_answer = r.answer;
        std::string cmd;
        EXPECT_EQ(gui_varprop_cmd_recast(r.list, r.type, 0, &cmd), r.result) << r.list << r.type;
        if (r.command) EXPECT_EQ(cmd, r.command);
        ASSERT_EQ(g_boxes.size(), r.asked ? 1u : 0u) << r.list << r.type;
        if (r.asked) {
            EXPECT_EQ(g_boxes[0].title, "Orvex");
            EXPECT_EQ(g_boxes[0].instruction, "Possible loss of data");
            EXPECT_EQ(g_boxes[0].content, "If you continue data precision will be lost.  Continue anyway?");
            EXPECT_EQ(g_boxes[0].buttons, GUI_BTN_YES | GUI_BTN_NO);
        }
        g_boxes.clear();
    }
    // The dry runs changed nothing.
    EXPECT_EQ(ds_current->types[var_find_exact("price") - 1], ST_FLOAT);
    EXPECT_EQ(ds_current->types[var_find_exact("weight") - 1], ST_INT);
    // The loaded program and the changed path would outlast this test, and the recast test above
    // counts on finding no such program.
    run_line("capture program drop recast");
    run_line("sysdir set BASE \"" + old_base + "\"");
}

TEST_F(VarpropCmds, RecastWhileBusyIsRefusedWithTheBusyMessage)
{
    // A busy program cannot do the dry run, so the recast is refused with a message instead of
    // being built unchecked. TearDown resets the state.
    g_busy.busy = 1;
    std::string cmd;
    EXPECT_EQ(gui_varprop_cmd_recast("price ", "byte", 0, &cmd), VARPROP_REFUSED);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].content.find("cannot be used while Orvex is busy."), std::string::npos);
}

TEST_F(VarpropCmds, FormatChecksTheListKindAndTheFormatClass)
{
    struct row {
        const char* list;
        const char* format;
        int rc;
        const char* command_or_message;
    };
    const std::string long60 = "%9.2f" + std::string(55, ' ');
    // The number tells the reason: 109 for a list mixing numeric and string variables, 120 for a
    // format that is invalid or of the wrong class, 111 for an unknown variable, which shows no
    // box. In a built command the format comes first and the list loses its outer blanks.
    const row rows[] = {
        {"price weight ", "%9.2f", 0, "format %9.2f price weight"},
        {" make model ", "%-20s", 0, "format %-20s make model"},
        {"price", "%tdCCYY/NN/DD", 0, "format %tdCCYY/NN/DD price"},
        {"price make ", "%9.2f", 109, "Format Error: Variables must be all numeric or all string."},
        {"price", "%10s", 120, "Format Error: A numeric format is required for numeric variables."},
        {"make", "%9.0g", 120, "Format Error: A string format is required for string variables."},
        {"price", "%q", 120, "Format Error: Invalid format specification."},
        {"nosuch", "%9.0g", 111, ""},
    };
    // The list check must stay silent and also leave the output threshold as it found it, so this
    // is compared after failing rows too.
    const uint8_t threshold = out_threshold;
    for (const row& r : rows) {
        std::string cmd;
        EXPECT_EQ(gui_varprop_cmd_format(r.list, r.format, &cmd), r.rc) << r.format;
        EXPECT_EQ(r.rc == 0 ? cmd : box(), r.command_or_message) << r.format;
        EXPECT_TRUE(take().empty()) << "the list check prints nothing";
        EXPECT_EQ(out_threshold, threshold);
    }
}

TEST_F(VarpropCmds, FormatClassifiesOnlyTheFirst48Characters)
{
    // 48 characters of a valid format, then more: only the head is classified
    // and the command carries the whole text.
    const std::string head = "%tdCCYY-NN-DD" + std::string(35, '_');
    ASSERT_EQ(head.size(), 48u);
    ASSERT_EQ(gui_varprop_format_class(VARPROP_CLASS_ANY, head.c_str()), 1);
    const std::string full = head + "!!!!!!!!!!!!";
    // The classifier itself reads the whole text and rejects it. The command builder still accepts
    // it, so the cut to 48 characters happens there.
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_ANY, full.c_str()), -1);
    std::string cmd;
    EXPECT_EQ(gui_varprop_cmd_format("price", full.c_str(), &cmd), 0);
    EXPECT_EQ(cmd, "format " + full + " price");
}

TEST_F(VarpropCmds, FormatClassAndListKindAnswers)
{
    // The answer is 1 for a numeric format, 2 for a string format and -1 when the text is no
    // format or not of the class asked for.
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_ANY, "%9.0g"), 1);
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_ANY, "%~10s"), 2);
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_NUMERIC, "%10s"), -1);
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_STRING, "%tc"), -1);
    EXPECT_EQ(gui_varprop_format_class(VARPROP_CLASS_ANY, ""), -1);

    // The kind comes back through the pointer, 1 for all string and 0 for all numeric, while the
    // return value is 0 or, for a mixed list, 109.
    int all_string = -1;
    EXPECT_EQ(gui_varprop_varlist_kind("make model ", &all_string), 0);
    EXPECT_EQ(all_string, 1);
    EXPECT_EQ(gui_varprop_varlist_kind("price weight", &all_string), 0);
    EXPECT_EQ(all_string, 0);
    EXPECT_EQ(gui_varprop_varlist_kind("model price", &all_string), 109);
}

TEST_F(VarpropCmds, ValueLabelNames)
{
    struct row {
        const char* name;
        int result;
        const char* command_or_message;
    };
    // Blanks on both sides of a label name are dropped, unlike in a rename, where a leading one is
    // refused. A name that is empty after that becomes a dot, which detaches the value label from
    // the variables. Reserved words are refused with their own sentence.
    const row rows[] = {
        {"origin", VARPROP_BUILT, "label values price weight origin"},
        {"  origin ", VARPROP_BUILT, "label values price weight origin"},
        {"", VARPROP_BUILT, "label values price weight ."},
        {" \t", VARPROP_BUILT, "label values price weight ."},
        {"or-igin", VARPROP_REFUSED, "Value Label Error: Invalid label name specified."},
        {"1abc", VARPROP_REFUSED, "Value Label Error: Invalid label name specified."},
        {"a b", VARPROP_REFUSED, "Value Label Error: Invalid label name specified."},
        {"int", VARPROP_REFUSED,
         "Value Label Error: Invalid label name specified. 'int' is a reserved word."},
    };
    for (const row& r : rows) {
        std::string cmd;
        // The list has a blank at each end, which must not show in the command.
        EXPECT_EQ(gui_varprop_cmd_label_values(" price weight ", r.name, &cmd), r.result) << r.name;
        EXPECT_EQ(r.result == VARPROP_BUILT ? cmd : box(), r.command_or_message) << r.name;
    }
}

}  // namespace
