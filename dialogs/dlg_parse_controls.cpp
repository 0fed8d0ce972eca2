// Control statements of DIALOG blocks: TYPE name x y w h [, options], with
// each statement's options, capacities and defaults.
#include <cmath>
#include <cstring>

#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_values.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"

namespace {

// Fills a dlg_control from the rest of one control statement. dlg_parse_control reads the name,
// the position and then the options into a parse_ctx, and read_options takes from it what the
// control type accepts. Taking an option is also what marks it as allowed: dlg_options_done
// reports whatever is left over. So an option must be read even when its value ends up unused, and
// must stay unread where it is not permitted.
enum {
    CAP_LABEL = 128, CAP_DEFAULT = 80, CAP_OPTION = 32, CAP_TOOLTIP = 511, CAP_ACTION = 178,
    CAP_CONTENTS = 503, CAP_VALUES = 32, CAP_TEXTBOX = 2048, CAP_FILTER = 5400, CAP_DEFEXT = 498
};

// Bundles the tokenizer and the options of one statement so that the helpers below need one
// argument. Both pointers are borrowed: the parse_ctx is a local of dlg_parse_control, so a reader
// must not outlive that call.
struct reader {
    tok_state* tok;
    parse_ctx* ctx;
    std::string text(const char* name, int min, int cap, int words = 1 << 30)
    {
        return dlg_opt_text(tok, ctx, name, min, cap, words);
    }
    // dflt comes back when the option is absent, which lets a caller choose what silence means;
    // read_nomemory passes 1 for that reason.
    int flag(const char* name, int min, int dflt = 0) { return parse_opt_flag(tok, ctx, name, min, dflt); }
    // A flag given only in its positive form counts.
    int given(const char* name, int min) { return parse_opt_find(tok, ctx, name, min, 0) ? 1 : 0; }
};

// Goes by c->type, whereas read_options switches on its own type argument, so the caller has to
// set c->type to the same value before parsing.
void read_common(reader& r, dlg_control* c)
{
    c->label = r.text("label", 1, c->type == DLG_TEXTBOX ? CAP_TEXTBOX : CAP_LABEL);
    // For these two types the option stays untaken, so dlg_options_done reports an error() given
    // on them.
    if (c->type != DLG_TEXTBOX && c->type != DLG_HLINK) c->error = r.text("error", 1, CAP_LABEL);
}

// memory / nomemory: nomemory gives 1, memory or neither 0.
int read_nomemory(reader& r)
{
    // The default of 1 makes an absent option look like memory, so 0 can come only from nomemory.
    int v = r.flag("memory", 3, 1);
    return v == 0 ? 1 : 0;
}

int read_align(reader& r)
{
    // The three are read before the choice so that they count as taken even when several are
    // given. Left wins over center and center over right: "right center" gives 1.
    int left = r.given("left", 4), center = r.given("center", 6), right = r.given("right", 5);
    if (left) return 0;
    if (center) return 1;
    if (right) return 2;
    return 0;
}

// clickon and clickoff are second spellings of onclickon and onclickoff. Both spellings are read
// in either case, and the second fills the field only when the first is empty.
void read_clicks(reader& r, dlg_control* c)
{
    c->onclickon = r.text("onclickon", 9, CAP_ACTION);
    std::string clickon = r.text("clickon", 7, CAP_ACTION);
    if (c->onclickon.empty()) c->onclickon = clickon;
    c->onclickoff = r.text("onclickoff", 10, CAP_ACTION);
    std::string clickoff = r.text("clickoff", 8, CAP_ACTION);
    if (c->onclickoff.empty()) c->onclickoff = clickoff;
}

void read_list_opts(reader& r, dlg_control* c)
{
    c->contents = r.text("contents", 4, CAP_CONTENTS);
    // The last argument limits values() to a single word, unlike contents() above, which may hold
    // several.
    c->values = r.text("values", 3, CAP_VALUES, 1);
}

void read_selchange(reader& r, dlg_control* c)
{
    c->onselchange = r.text("onselchange", 11, CAP_ACTION);
    // Read before the test so that the option is taken either way; a nonempty onselchange wins and
    // the list is then dropped.
    std::string list = r.text("onselchangelist", 15, CAP_VALUES, 1);
    if (c->onselchange.empty()) c->onselchangelist = list;
}

// A spinner bound: the text as a numeric argument, else the default.
int spinner_bound(const std::string& text, int dflt)
{
    if (text.empty()) return dflt;
    std::string shown;
    double v = dlg_numeric_text(text.c_str(), &shown);
    if (is_missing(v)) return dflt;
    return (int)std::trunc(v);
}

// Each case lists what its type accepts, so adding a read here also makes the option legal for
// that control. Returns 0 unless a combination of options is refused.
int read_options(int type, reader& r, dlg_control* c)
{
    switch (type) {
    case DLG_CHECKBOX:
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        c->groupbox = r.flag("groupbox", 8);
        read_clicks(r, c);
        break;
    case DLG_BUTTON: {
        read_common(r, c);
        c->onpush = r.text("onpush", 6, CAP_ACTION);
        // The text is discarded; the call is there so that the option counts as taken.
        r.text("onpush98", 8, CAP_ACTION);  // legacy platform family only
        std::string push = r.text("push", 4, CAP_ACTION);
        // push() is the fallback spelling and matters only when onpush() is empty.
        if (c->onpush.empty()) c->onpush = push;
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        break;
    }
    case DLG_HLINK:
        read_common(r, c);
        c->align = read_align(r);
        c->onpush = r.text("onpush", 6, CAP_ACTION);
        break;
    case DLG_TEXT:
    case DLG_TEXTBOX:
        read_common(r, c);
        c->align = read_align(r);
        break;
    case DLG_RADIO: {
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        c->panebutton = r.flag("panebutton", 4);
        int first = r.given("first", 1), last = r.given("last", 2);
        // Read only to mark it as taken: middle is also what the next line yields when neither
        // first nor last is given.
        r.given("middle", 1);
        c->loc = first ? 1 : last ? 3 : 2;
        read_clicks(r, c);
        break;
    }
    case DLG_GROUPBOX:
    case DLG_FRAME:
        read_common(r, c);
        break;
    case DLG_EDIT:
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        // -1 stands for an absent max(), so it can be told apart from a given length.
        c->max = parse_opt_int(r.tok, r.ctx, "max", 3, -1);
        c->numonly = r.flag("numonly", 7);
        c->password = r.flag("password", 8);
        c->onclick = r.text("onclick", 7, CAP_ACTION);
        c->onchange = r.text("onchange", 8, CAP_ACTION);
        c->onreturnkey = r.text("onreturnkey", 11, CAP_ACTION);
        break;
    case DLG_LISTBOX:
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->multiselect = r.flag("multiselect", 5, 11);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        read_list_opts(r, c);
        c->ondblclick = r.text("ondblclick", 10, CAP_ACTION);
        read_selchange(r, c);
        break;
    case DLG_COMBOBOX:
        read_common(r, c);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        read_list_opts(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        // With dropdownlist, dropdown, regular and append are left untaken
        // and reported as not allowed; with dropdown, regular is.
        c->dropdownlist = r.flag("dropdownlist", 9);
        if (!c->dropdownlist) {
            c->dropdown = r.flag("dropdown", 8);
            if (!c->dropdown) r.flag("regular", 7);
            c->append = r.flag("append", 6);
        }
        c->nomemory = read_nomemory(r);
        read_selchange(r, c);
        break;
    case DLG_COLOR:
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        c->onchange = r.text("onchange", 8, CAP_ACTION);
        break;
    case DLG_VARLIST: {
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        // c->varname is not set in this function, so the caller must have set it beforehand. When
        // it is nonzero, allowcat stays untaken and is reported.
        if (!c->varname) c->allowcat = r.given("allowcat", 8);
        c->allowts = r.given("allowts", 7);
        c->fv = r.given("fv", 2);
        c->ts = r.given("ts", 2);
        c->fvanova = r.given("fvanova", 7);
        int numeric = r.given("numeric", 7), string = r.given("string", 6);
        // Checked here because each option is legal alone, so dlg_options_done would accept the
        // pair.
        if (numeric && string) {
            out_msg_class = OUT_ERROR;
            out_print_text("-string- and -numeric- may not be specified together\n");
            return RC_SYNTAX;
        }
        c->vtype = numeric ? 1 : string ? 2 : 0;
        break;
    }
    case DLG_SPINNER: {
        read_common(r, c);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        c->onchange = r.text("onchange", 8, CAP_ACTION);
        std::string mn = r.text("min", 3, CAP_DEFAULT), mx = r.text("max", 3, CAP_DEFAULT);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->smin = spinner_bound(mn, 0);
        c->smax = spinner_bound(mx, 100);
        // Keeps smin <= smax. With min(150) and no max(), smax starts at its default of 100 and is
        // raised to 150.
        if (c->smax < c->smin) c->smax = c->smin;
        // Comes after the bounds are settled, since it is built from the final smin: with no min()
        // and no default() it gives "literal 0".
        if (c->dflt.empty()) c->dflt = "literal " + std::to_string(c->smin);
        break;
    }
    case DLG_BROWSE:
    case DLG_EXP:
        read_common(r, c);
        c->dflt = r.text("default", 7, CAP_DEFAULT);
        c->nomemory = read_nomemory(r);
        c->option = r.text("option", 2, CAP_OPTION);
        c->tooltip = r.text("tooltip", 1, CAP_TOOLTIP);
        c->buttonwidth = parse_opt_int(r.tok, r.ctx, "buttonwidth", 7, 75);
        c->dialogtitle = r.text("dialogtitle", 8, CAP_LABEL);
        c->onchange = r.text("onchange", 8, CAP_ACTION);
        // The file options are read for DLG_BROWSE only, so save or filter() on a DLG_EXP is left
        // over and reported, as parameter is on a DLG_BROWSE.
        if (type == DLG_BROWSE) {
            c->save = r.given("save", 4);
            c->filter = r.text("filter", 6, CAP_FILTER);
            c->defext = r.text("defext", 6, CAP_DEFEXT);
            c->multiselect = r.given("multiselect", 5);
            c->directory = r.given("directory", 3);
        } else {
            c->parameter = r.given("parameter", 5);
        }
        break;
    }
    return 0;
}

}  // namespace

// The order follows the statement text, since each step continues where tok was left. On a nonzero
// return *c may be partly filled and should not be used.
int dlg_parse_control(int type, tok_state* tok, dlg_control* c,
                      const char* (*lookup)(const char* name))
{
    int rc = dlg_read_name(tok, &c->name);
    if (rc) return rc;
    rc = dlg_read_position(tok, &c->pos, lookup);
    if (rc) return rc;
    // Zeroed for each statement so that no option of an earlier one is carried over.
    parse_ctx ctx = {};
    rc = dlg_read_options(tok, &ctx);
    if (rc) return rc;
    reader r{tok, &ctx};
    rc = read_options(type, r, c);
    if (rc) return rc;
    // Must come last: an option not yet read by then is treated as an error.
    return dlg_options_done(tok, &ctx);
}
