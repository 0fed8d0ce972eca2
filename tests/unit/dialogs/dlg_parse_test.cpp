// The .dlg parser: statements, blocks, positions, DEFINE and INCLUDE, option
// values and defaults, limits and the codes of malformed files.
#include <string>

#include "dlg_fixture.h"
#include "kernel/base/rc.h"

namespace {

// The shortest opening the cases build on: VERSION first, then one POSITION. Because POSITION is
// already there, a second one fails with RC_ALREADY_DEFINED, and the final newline lets appended
// text start a statement of its own.
const char HEAD[] = "VERSION 12.1\nPOSITION . . 410 250\n";

// Joins the copies with nothing between them, so s has to bring its own newline; an n of 0 or less
// gives an empty string.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A DIALOG block holding the given control lines.
std::string dialog(const std::string& body)
{
    // The body must end in a newline, or END would become part of the last control line.
    return std::string(HEAD) + "DIALOG main\nBEGIN\n" + body + "END\n";
}

}  // namespace

TEST_F(DlgTest, MalformedFilesFailWithTheirCodes)
{
    // A label of 128 characters is accepted and one of 129 refused, so the pair pins the limit
    // from both sides.
    const std::string long_label(129, 'a'), ok_label(128, 'a');
    std::string dialogs26;
    for (int i = 0; i < 26; ++i) dialogs26 += "DIALOG d" + std::to_string(i) + "\nBEGIN\nEND\n";
    // Rows with code 0 stand near failing neighbours to show where a rule stops: a script line of
    // 178 characters passes and 179 fails, "dropdown append" passes and "dropdownlist append"
    // fails. "VERSION 11 WINDOWS UNIX" passes because one listed system matches, so the table
    // counts on UNIX being the system in use.
    struct {
        std::string text;
        int rc;
    } cases[] = {
        {"", RC_REQUIRED},                              // empty: position required, not VERSION
        {"POSITION . . 1 1\n", RC_SYNTAX},              // VERSION must come first
        {"VERSION\nPOSITION . . 1 1\n", RC_SYNTAX},     // no number
        {"VERSION 12.15\nPOSITION . . 1 1\n", 9},       // out of range
        {"VERSION 13\nPOSITION . . 1 1\n", 9},
        {"VERSION 0.5\nPOSITION . . 1 1\n", 9},
        {"VERSION 9.2 WINDOWS\nPOSITION . . 1 1\n", RC_SYNTAX},  // not for this system
        {"VERSION 11 BEOS\nPOSITION . . 1 1\n", RC_SYNTAX},      // unknown system word
        {"VERSION 11 WINDOWS UNIX\nPOSITION . . 1 1\n", 0},
        {"VERSION 12.1\n", RC_REQUIRED},                // no POSITION
        {std::string(HEAD) + "POSITION 1 1 1 1\n", RC_ALREADY_DEFINED},
        {std::string(HEAD) + "OK ok1\nOK ok2\n", RC_ALREADY_DEFINED},
        {std::string(HEAD) + "BOGUS x\n", RC_SYNTAX},
        {std::string(HEAD) + "SCRIPT s extra\n", RC_NOT_ALLOWED},
        {std::string(HEAD) + "SCRIPT 1s\n", RC_SYNTAX},
        {std::string(HEAD) + "SCRIPT s\nBEGIN now\n", RC_NOT_ALLOWED},
        {std::string(HEAD) + "SCRIPT s\nSTART\n", RC_SYNTAX},
        {std::string(HEAD) + "DEFINE a 1 2\n", RC_NOT_ALLOWED},
        {std::string(HEAD) + dialogs26, RC_LIMIT_VALUES},
        {dialog("  checkbox ck1 10 10 100 20\n"), RC_SYNTAX},        // keywords are upper case
        {dialog("  TEXT t 10 10 x 20\n"), RC_SYNTAX},                // bad position word
        {dialog("  TEXT t 10 10 100\n"), RC_SYNTAX},                 // a value missing
        {dialog("  TEXT t 10 10 100 20, label(" + long_label + ")\n"), RC_SYNTAX},
        {dialog("  TEXT t 10 10 100 20, label(" + ok_label + ")\n"), 0},
        {dialog("  TEXT t 10 10 100 20, bogus\n"), RC_SYNTAX},
        {dialog("  TEXT t 10 10 100 20 if 1\n"), RC_NOT_ALLOWED},
        {dialog("  EDIT e 10 10 100 20, max(1.5)\n"), RC_SYNTAX},
        {dialog("  VARLIST v 10 10 100 20, string numeric\n"), RC_SYNTAX},
        {dialog("  VARNAME v 10 10 100 20, allowcat\n"), RC_SYNTAX},  // VARLIST only
        {dialog("  COMBOBOX c 10 10 100 20, dropdownlist append\n"), RC_SYNTAX},
        {dialog("  COMBOBOX c 10 10 100 20, dropdown regular\n"), RC_SYNTAX},
        {dialog("  COMBOBOX c 10 10 100 20, dropdown append\n"), 0},
        {dialog("  LISTBOX l 10 10 100 20, values(two words)\n"), RC_SYNTAX},
        {dialog(repeat("  TEXT t 1 1 1 1\n", 501)), RC_LIMIT_VALUES},
        {std::string(HEAD) + "SCRIPT s\nBEGIN\n" + std::string(179, 'x') + "\nEND\n",
         RC_COMMAND_TOO_LONG},
        {std::string(HEAD) + "SCRIPT s\nBEGIN\n" + std::string(178, 'x') + "\nEND\n", 0},
        {std::string(HEAD) + "SCRIPT s\nBEGIN\n" + repeat("x\n", 201) + "END\n", RC_LIMIT_VALUES},
        {std::string(HEAD) + "LIST l\nBEGIN\n" + std::string(128, 'x') + "\nEND\n",
         RC_COMMAND_TOO_LONG},
        {std::string(HEAD) + "LIST l\nBEGIN\n" + repeat("x\n", 151) + "END\n", RC_LIMIT_VALUES},
        {std::string(HEAD) + "INCLUDE nosuch\n", RC_FILE_NOT_FOUND},
        {std::string(HEAD) + "INCLUDE 9lives\n", RC_SYNTAX},
        {std::string(HEAD) + "INCLUDE inc extra\n", RC_NOT_ALLOWED},
    };
    for (const auto& c : cases) {
        // Cut to 120 characters because some texts are long: 501 control lines of 17 characters
        // make 8517. The two label cases share those 120 characters, so the expected code tells
        // them apart in a failure report.
        SCOPED_TRACE(c.text.substr(0, 120));
        dlg_resource res;
        EXPECT_EQ(parse_text(c.text, &res), c.rc);
        // A failed parse must hand over nothing, even when whole blocks were read before the
        // error, as with the 26 dialogs.
        if (c.rc) EXPECT_TRUE(res.dialogs.empty() && res.scripts.empty() && res.lists.empty());
    }
    dlg_resource res;
    EXPECT_EQ(parse("absent", &res), RC_FILE_NOT_FOUND);
}

TEST_F(DlgTest, VersionCodingAndDialogWithoutTabs)
{
    // The version is kept as a whole number of hundredths: "9.2" counts as 9.20 and gives 920,
    // "10.25" gives 1025 and a bare "9" gives 900.
    struct {
        const char* text;
        int version;
    } cases[] = {{"9", 900}, {"9.2", 920}, {"11", 1100}, {"12.1", 1210}, {"1", 100}, {"10.25", 1025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dlg_resource res;
        ASSERT_EQ(parse_text(std::string("VERSION ") + c.text + " UNIX\nPOSITION . . 410 250\n", &res), 0);
        EXPECT_EQ(res.version, c.version);
        // VERSION and POSITION alone make a valid file; a DIALOG block is optional.
        EXPECT_TRUE(res.dialogs.empty());
        EXPECT_EQ(res.pos.x, DLG_NOT_GIVEN);
        EXPECT_EQ(res.pos.w, 410);
    }
}

TEST_F(DlgTest, PositionsFollowThePreviousOneAndDefines)
{
    dlg_resource res;
    // A value can lean on the control before it: "@" repeats that control's value and a sign adds
    // to it or subtracts from it, so -100 means 100 less than 300, not a negative width. DEFINE
    // takes @x or @xsi at the moment it is read, and defining col2 again affects just the lines
    // after it.
    ASSERT_EQ(parse_text(dialog("  TEXT a 10 20 300 20\n"
                                "  TEXT t1 10 +5 @ .\n"
                                "  TEXT t2 @ @ -100 @\n"
                                "  DEFINE col2 @x\n"
                                "  DEFINE wide @xsi\n"
                                "  TEXT t3 200 +10 50 20\n"
                                "  TEXT t4 col2 @ wide 20\n"
                                "  DEFINE col2 77\n"
                                "  TEXT t5 col2 . . .\n"),
                         &res),
              0);
    const auto& c = res.dialogs.at(0).controls;
    // Index 0 is control a, so pos(1) to pos(5) are t1 to t5. The first result follows from a: y
    // is 20 + 5 = 25 and the width 300 is repeated.
    auto pos = [&](int i) {
        const dlg_position& p = c.at(i).pos;
        return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
               std::to_string(p.h);
    };
    EXPECT_EQ(pos(1), "10 25 300 40000");
    EXPECT_EQ(pos(2), "10 25 200 40000");  // "@" after "." gives 40000
    EXPECT_EQ(pos(3), "200 35 50 20");
    EXPECT_EQ(pos(4), "10 35 200 20");     // col2 and wide kept what they saw
    EXPECT_EQ(pos(5), "77 40000 40000 40000");
}

TEST_F(DlgTest, OptionTextsDefaultsAndFlags)
{
    dlg_resource res;
    ASSERT_EQ(parse_text(std::string(HEAD) +
                             "OK ok1\nCANCEL can1, label(Stop)\nRESET r1\nCOPY c1\n"
                             "HELP h1, view(\"help  regress  \")\nSUBMIT s1, uaction(go) target(me)\n"
                             "DIALOG main, label(Lab) tabtitle(\"Tab  one\")\nBEGIN\n"
                             "  TEXT t1 1 1 1 1, label(two   words) right\n"
                             "  TEXT t2 1 1 1 1, label(\"two   words\") center left\n"
                             "  HLINK h 1 1 1 1, l(`\"x y\"') onpush(go)\n"
                             "  LISTBOX lb 1 1 1 1, contents(mylist)\n"
                             "  LISTBOX lb2 1 1 1 1, nomultiselect contents(list mylist) values(v)\n"
                             "  SPINNER sp 1 1 1 1, min(5)\n"
                             "  SPINNER sp2 1 1 1 1, min(9) max(3) default(4)\n"
                             "  RADIO r1 1 1 1 1, first\n  RADIO r2 1 1 1 1, middle\n"
                             "  RADIO r3 1 1 1 1, last\n"
                             "  CHECKBOX ck 1 1 1 1, clickon(a) onclickoff(b) clickoff(c) nomem\n"
                             "  BUTTON b 1 1 1 1, push(p)\n"
                             "  EDIT e 1 1 1 1, max(12) numonly\n"
                             "  BROWSE f 1 1 1 1, save directory\n"
                             "  EXP x 1 1 1 1, buttonwidth(40) parameter\n"
                             "  VARNAME vn 1 1 1 1, ts fv numeric\n"
                             "END\n",
                         &res),
              0);
    // The buttons are found by their DLG_BTN_ constants, not by their order in the text. OK is
    // given no options, so it shows the defaults for label, action and target.
    const dlg_std_button* b = res.buttons;
    EXPECT_EQ(b[DLG_BTN_OK].label, "OK");
    EXPECT_EQ(b[DLG_BTN_OK].uaction, "command");
    EXPECT_EQ(b[DLG_BTN_OK].target, "orvex");
    EXPECT_EQ(b[DLG_BTN_CANCEL].label, "Stop");
    EXPECT_EQ(b[DLG_BTN_CANCEL].uaction, "");
    EXPECT_EQ(b[DLG_BTN_RESET].uaction, "_dlg_reset");
    EXPECT_EQ(b[DLG_BTN_COPY].target, "clipboard");
    // view() builds the action: the trailing blanks go, the double blank inside stays, and
    // "##|_new" is added.
    EXPECT_EQ(b[DLG_BTN_HELP].uaction, "help  regress##|_new");
    EXPECT_EQ(b[DLG_BTN_SUBMIT].uaction, "go");
    EXPECT_EQ(b[DLG_BTN_SUBMIT].target, "me");
    const dlg_dialog& d = res.dialogs.at(0);
    EXPECT_EQ(d.title, "Lab");
    // Quotes keep inner blanks as typed. Without them a run shrinks to one blank, which is why the
    // two TEXT labels below differ.
    EXPECT_EQ(d.tabtitle, "Tab  one");
    const auto& c = d.controls;
    // The controls are indexed by their order in the text, from TEXT t1 at 0 to VARNAME vn at 15,
    // so a line inserted in the middle shifts the checks below. ASSERT stops the test here because
    // [] does not check its index.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].label, "two words");
    EXPECT_EQ(c[0].align, 2);
    EXPECT_EQ(c[1].label, "two   words");
    EXPECT_EQ(c[1].align, 0);  // left wins over center
    EXPECT_EQ(c[2].label, "x y");
    EXPECT_EQ(c[2].type, DLG_HLINK);
    EXPECT_EQ(c[3].multiselect, 11);
    EXPECT_EQ(c[3].contents, "mylist");
    EXPECT_EQ(c[4].multiselect, 0);
    EXPECT_EQ(c[4].contents, "list mylist");
    EXPECT_EQ(c[5].smin, 5);
    EXPECT_EQ(c[5].smax, 100);
    // With no default() the minimum supplies it, as "literal 5", and the absent max becomes 100.
    // An explicit default(4) is kept as written, though it lies below min(9).
    EXPECT_EQ(c[5].dflt, "literal 5");
    EXPECT_EQ(c[6].smax, 9);  // a max below min becomes min
    EXPECT_EQ(c[6].dflt, "4");
    EXPECT_EQ(c[7].loc, 1);
    EXPECT_EQ(c[8].loc, 2);
    EXPECT_EQ(c[9].loc, 3);
    EXPECT_EQ(c[10].onclickon, "a");
    // onclickoff(b) and clickoff(c) fill the same field, and the one given first stays.
    EXPECT_EQ(c[10].onclickoff, "b");
    EXPECT_EQ(c[10].nomemory, 1);
    EXPECT_EQ(c[11].onpush, "p");
    EXPECT_EQ(c[12].max, 12);
    EXPECT_EQ(c[12].numonly, 1);
    EXPECT_EQ(c[13].save, 1);
    EXPECT_EQ(c[13].directory, 1);
    EXPECT_EQ(c[13].buttonwidth, 75);
    EXPECT_EQ(c[14].buttonwidth, 40);
    EXPECT_EQ(c[14].parameter, 1);
    EXPECT_EQ(c[15].varname, 1);
    EXPECT_EQ(c[15].ts, 1);
    EXPECT_EQ(c[15].fv, 1);
    EXPECT_EQ(c[15].vtype, 1);
}

TEST_F(DlgTest, BlocksKeepTheirLinesAndOpenBlocksAreDropped)
{
    dlg_resource res;
    ASSERT_EQ(parse_text(std::string(HEAD) +
                             "SCRIPT s\nBEGIN\n   a line   \n* a comment\n\nINCLUDE other\n"
                             "DEFINE x 1\nEND trailing words\n"
                             "LIST l\nBEGIN\n\"quoted item\"\n`\"compound\"'\n  plain  \nEND\n"
                             "PROGRAM p\nBEGIN\nif 1 {\nEND\n"
                             "SCRIPT open\nBEGIN\nnever closed\n",
                         &res),
              0);
    ASSERT_EQ(res.scripts.size(), 1u);  // the open block is not part of the resource
    // Inside a block INCLUDE and DEFINE are plain text; otherwise the parse would fail for want of
    // the file "other". Outer blanks are trimmed, and comment and empty lines are dropped.
    EXPECT_EQ(res.scripts[0].lines,
              (std::vector<std::string>{"a line", "INCLUDE other", "DEFINE x 1"}));
    ASSERT_EQ(res.lists.size(), 1u);
    EXPECT_EQ(res.lists[0].lines, (std::vector<std::string>{"quoted item", "compound", "plain"}));
    ASSERT_EQ(res.programs.size(), 1u);
    // The open brace is no error to the parser. The interpreter reports it when the program runs,
    // with DLG_RC_END.
    EXPECT_EQ(res.programs[0].lines, (std::vector<std::string>{"if 1 {"}));
}

TEST_F(DlgTest, IncludesNestTenFilesDeep)
{
    // t.dlg includes i1, which includes i2 ... up to depth files open.
    auto chain = [&](int depth) {
        // t.dlg is itself the first open file, so the chain runs from i1 to i(depth - 1): chain(3)
        // writes i1, which includes i2, and i2, which holds the DEFINE.
        write("t.dlg", std::string(HEAD) + "INCLUDE i1\n");
        for (int i = 1; i < depth; ++i)
            write("i" + std::to_string(i) + ".idlg",
                  i + 1 < depth ? "INCLUDE i" + std::to_string(i + 1) + "\n" : "DEFINE last 1\n");
    };
    chain(10);
    dlg_resource res;
    EXPECT_EQ(parse("t", &res), 0);
    chain(11);
    // i10 would be the eleventh open file, one more than the limit allows.
    EXPECT_EQ(parse("t", &res), RC_LIMIT);

    // An included file read in the parser's state: one that ends inside a
    // DIALOG block leaves the including file's lines as controls; an empty
    // one changes nothing.
    write("open.idlg", "DIALOG main\nBEGIN\n  TEXT a 1 2 3 4\n");
    write("empty.idlg", "");
    // The END here closes the block that open.idlg opened, so b becomes the second control of
    // main, after a.
    write("t.dlg", std::string(HEAD) + "INCLUDE empty\nINCLUDE open\n  TEXT b 5 6 7 8\nEND\n");
    ASSERT_EQ(parse("t", &res), 0);
    ASSERT_EQ(res.dialogs.size(), 1u);
    ASSERT_EQ(res.dialogs[0].controls.size(), 2u);
    EXPECT_EQ(res.dialogs[0].controls[1].name, "b");
}
