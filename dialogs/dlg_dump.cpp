// Readable dump of a dialog resource: the dialog's position and version,
// then every dialog with its controls, every script, list and program.
#include "dialogs/dlg_dump.h"

#include <cstdio>
#include <string>

#include "kernel/output/output.h"

namespace {

// Prints text, its line ends as line ends.
void emit(const std::string& text)
{
    size_t from = 0;
    // The test includes the end position, so "x\n" makes a second pass with an empty piece and
    // stops there. An empty text also passes once and prints nothing.
    while (from <= text.size()) {
        size_t nl = text.find('\n', from);
        std::string piece = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        // Empty pieces are not printed, but their line ends are: "\n\n" gives two line ends and no
        // text.
        if (!piece.empty()) out_print_text(piece.c_str());
        if (nl == std::string::npos) break;
        out_newline();
        from = nl + 1;
    }
}

// The format must hold exactly one %d. The buffer takes 64 bytes with the terminator, enough for
// the short fixed labels used here but not for names, which are joined as strings instead.
std::string fmt(const char* f, int a)
{
    char buf[64];
    snprintf(buf, sizeof buf, f, a);
    return buf;
}

// The value goes through emit, so line breaks inside it become real line ends and what follows
// them starts without indentation.
void field(const char* label, const std::string& value) { emit(std::string(label) + value + "\n"); }
void field(const char* label, int value) { field(label, std::to_string(value)); }

// Any value other than 1 and 2 reads as left, including one that was never set.
const char* align_word(int a) { return a == 1 ? "center" : a == 2 ? "right" : "left"; }

// The labels are padded to 17 characters, so values line up with those of the position line. A new
// label should keep that width.
const char L_LABEL[] = "    label:       ";
const char L_ERROR[] = "    error:       ";
const char L_DEFAULT[] = "    default:     ";
const char L_NOMEMORY[] = "    nomemory:    ";
const char L_OPTION[] = "    option:      ";
const char L_TOOLTIP[] = "    tooltip:     ";
const char L_ONCLICKON[] = "    onclickon:   ";
const char L_ONCLICKOFF[] = "    onclickoff:  ";
const char L_ONPUSH[] = "    onpush:      ";
const char L_ALIGN[] = "    alignment:   ";
const char L_ONCHANGE[] = "    onchange:    ";
const char L_MAX[] = "    max:         ";
const char L_CONTENTS[] = "    contents:    ";
const char L_VALUES[] = "    values:      ";
const char L_ONSELCHANGE[] = "    onselchange: ";
// At 21 characters this label is longer than the others, so its value starts four columns further
// right.
const char L_ONSELCHANGELIST[] = "    onselchangelist: ";
const char L_DIALOGTITLE[] = "    dialogtitle: ";
const char L_BUTTONWIDTH[] = "    buttonwidth: ";

// Works in two passes over the type: the first picks the heading and turns unknown types away, the
// second prints the fields that type has. A new control type needs a case in both.
void dump_control(const dlg_control& c)
{
    const char* header = nullptr;
    switch (c.type) {
    case DLG_CHECKBOX: header = "checkbox %s\n"; break;
    case DLG_BUTTON: header = "button %s\n"; break;
    // Three types share one heading, so the dump tells them apart only by which fields follow.
    case DLG_HLINK: case DLG_TEXT: case DLG_TEXTBOX: header = "text %s\n"; break;
    case DLG_RADIO: header = "radio %s\n"; break;
    case DLG_GROUPBOX: header = "groupbox %s\n"; break;
    case DLG_FRAME: header = "frame %s\n"; break;
    case DLG_EDIT: header = "edit %s\n"; break;
    case DLG_LISTBOX: header = "listbox    %s\n"; break;
    case DLG_COMBOBOX: header = "combobox    %s\n"; break;
    case DLG_COLOR: header = "color %s\n"; break;
    case DLG_VARLIST: header = "varlist     %s\n"; break;
    case DLG_SPINNER: header = "spinner %s\n"; break;
    case DLG_BROWSE: header = "browse %s\n"; break;
    case DLG_EXP: header = "exp %s\n"; break;
    // Returns before the position and fields are printed. The dialog loop goes on with its next
    // control, and this one still counts in numcontrols.
    default: emit(fmt("unknown type %d!", c.type)); return;
    }
    char buf[160];
    // The heading is one of the fixed formats above and the name is its argument, so a percent
    // sign in a name prints as it stands.
    snprintf(buf, sizeof buf, header, c.name.c_str());
    emit(buf);
    snprintf(buf, sizeof buf, "    position:    %d %d %d %d\n", c.pos.x, c.pos.y, c.pos.w, c.pos.h);
    emit(buf);
    // The four fields that most value-carrying types print together in this order. The listbox and
    // the color control print them by hand because a label or the order differs.
    auto common_values = [&] {
        field(L_DEFAULT, c.dflt);
        field(L_NOMEMORY, c.nomemory);
        field(L_OPTION, c.option);
        field(L_TOOLTIP, c.tooltip);
    };
    switch (c.type) {
    case DLG_CHECKBOX:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        field("    groupbox:    ", c.groupbox);
        common_values();
        field(L_ONCLICKON, c.onclickon);
        field(L_ONCLICKOFF, c.onclickoff);
        break;
    case DLG_BUTTON:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        field(L_ONPUSH, c.onpush);
        break;
    // These two have no error line here, and make_control gives them no error member either.
    case DLG_HLINK:
    case DLG_TEXTBOX:
        field(L_LABEL, c.label);
        field(L_ALIGN, align_word(c.align));
        break;
    case DLG_TEXT:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        field(L_ALIGN, align_word(c.align));
        break;
    case DLG_RADIO:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        common_values();
        field("    loc:         ", c.loc);
        field(L_ONCLICKON, c.onclickon);
        field(L_ONCLICKOFF, c.onclickoff);
        break;
    case DLG_GROUPBOX:
    case DLG_FRAME:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        break;
    case DLG_EDIT:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        common_values();
        field("    onclick:     ", c.onclick);
        field(L_ONCHANGE, c.onchange);
        field("    onreturnkey: ", c.onreturnkey);
        // A max of -1 is printed as it is, although make_control then leaves the member off the
        // object.
        field(L_MAX, c.max);
        field("    numonly:     ", c.numonly);
        field("    password:    ", c.password);
        break;
    case DLG_LISTBOX:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        // The listbox shows the same dflt field under another label, which is why common_values is
        // not used.
        field("    vdefault:    ", c.dflt);
        field(L_NOMEMORY, c.nomemory);
        field(L_OPTION, c.option);
        field(L_TOOLTIP, c.tooltip);
        field(L_CONTENTS, c.contents);
        field(L_VALUES, c.values);
        field("    ondblclick:  ", c.ondblclick);
        // Both selection actions are listed, though make_control puts just one of them on the
        // object, preferring onselchange.
        field(L_ONSELCHANGE, c.onselchange);
        field(L_ONSELCHANGELIST, c.onselchangelist);
        break;
    case DLG_COMBOBOX:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        common_values();
        field(L_CONTENTS, c.contents);
        field(L_VALUES, c.values);
        field("    dropdown:    ", c.dropdown);
        // This label fills all 17 columns, so its value follows the colon without a blank.
        field("    dropdownlist:", c.dropdownlist);
        field("    append:      ", c.append);
        field(L_ONSELCHANGE, c.onselchange);
        field(L_ONSELCHANGELIST, c.onselchangelist);
        break;
    case DLG_COLOR:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        field(L_DEFAULT, c.dflt);
        field(L_OPTION, c.option);
        field(L_TOOLTIP, c.tooltip);
        // Comes after the tooltip here, unlike in common_values.
        field(L_NOMEMORY, c.nomemory);
        field(L_ONCHANGE, c.onchange);
        break;
    case DLG_VARLIST:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        common_values();
        field("    allowcat:    ", c.allowcat);
        field("    allowts:     ", c.allowts);
        field("    varname:     ", c.varname);
        field("    vtype:       ", c.vtype);
        break;
    case DLG_SPINNER:
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        common_values();
        field(L_ONCHANGE, c.onchange);
        field("    min:         ", c.smin);
        // Shares its label with the edit control's limit but reads smax, the spinner's own upper
        // bound.
        field(L_MAX, c.smax);
        break;
    case DLG_BROWSE:
    case DLG_EXP: {
        field(L_LABEL, c.label);
        field(L_ERROR, c.error);
        field(L_DIALOGTITLE, c.dialogtitle);
        // The width is a floating-point value and field has no overload for that, so it is printed
        // as a whole number first: 79.6 shows as 80.
        snprintf(buf, sizeof buf, "%.0f", c.buttonwidth);
        field(L_BUTTONWIDTH, buf);
        common_values();
        field(L_ONCHANGE, c.onchange);
        // The two types differ only in these last lines, a file choice on one side and the
        // parameter on the other.
        if (c.type == DLG_BROWSE) {
            field("    save:        ", c.save);
            field("    filter:      ", c.filter);
            field("    defext:      ", c.defext);
        } else {
            field("    parameter:    ", c.parameter);
        }
        break;
    }
    }
}

// Both kind and count_label are formats with one %d, for the block's index and its number of
// lines. The index text has no line end, so the name completes that line; an empty block prints
// BEGIN directly followed by END.
void dump_block(const char* kind, int i, const dlg_block& b, const char* count_label)
{
    emit(fmt(kind, i));
    emit(b.name + "\n");
    emit(fmt(count_label, (int)b.lines.size()));
    emit("    BEGIN\n");
    for (const std::string& line : b.lines) emit("    " + line + "\n");
    emit("    END\n");
    emit("\n");
}

}  // namespace

// Walks the resource in a fixed order: heading, dialogs with their controls, scripts, lists,
// programs. res must not be null. Nothing in it is changed.
void dlg_dump_resource(const dlg_resource* res)
{
    // Set once for the whole dump, since none of the helpers here touch the class.
    out_msg_class = OUT_RESULT;
    // Joined as strings, because the file name may be of any length.
    emit("resource " + res->instname + ", from " + res->fname + "\n");
    char buf[128];
    // Four 32-bit numbers of at most 11 characters each, with label, blanks, line end and
    // terminator, need 63 bytes at most.
    snprintf(buf, sizeof buf, "    position: %d %d %d %d\n", res->pos.x, res->pos.y, res->pos.w,
             res->pos.h);
    emit(buf);
    // The DEFINE store is released once a parse completes.
    emit("    defck: 0\n");
    emit(fmt("    version: %d\n", res->version));
    emit(fmt("numdialogs: %d\n", (int)res->dialogs.size()));
    for (size_t i = 0; i < res->dialogs.size(); ++i) {
        const dlg_dialog& d = res->dialogs[i];
        // Indexes start at 0, so "numdialogs: 2" is followed by dialog 0 and dialog 1.
        emit(fmt("dialog %d: ", (int)i));
        emit(d.name + "\n");
        emit("    label:       " + d.title + "\n");
        emit("    tabtitle: " + d.tabtitle + "\n");
        emit(fmt("    numcontrols: %d\n", (int)d.controls.size()));
        for (const dlg_control& c : d.controls) dump_control(c);
        emit("\n");
    }
    emit(fmt("numscripts: %d\n", (int)res->scripts.size()));
    for (size_t i = 0; i < res->scripts.size(); ++i)
        dump_block("script %d: ", (int)i, res->scripts[i], "    numactions: %d\n");
    emit(fmt("numlists: %d\n", (int)res->lists.size()));
    for (size_t i = 0; i < res->lists.size(); ++i)
        dump_block("list %d: ", (int)i, res->lists[i], "    numitems: %d\n");
    emit(fmt("numpgms: %d\n", (int)res->programs.size()));
    for (size_t i = 0; i < res->programs.size(); ++i)
        dump_block("pgm %d: ", (int)i, res->programs[i], "    numplines: %d\n");
}
