// Instantiation: turns a parsed dialog resource into the global d_resource
// object with its buttons, tabs, controls, scripts, lists and programs.
#include "dialogs/dlg_instantiate.h"

#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_lists.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_table.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// Indexed by the same button number as res->buttons and res->btn_declared, so the order must match
// the DLG_BTN constants. Each entry is the resource member that records the name of that button's
// object.
const char* const k_button_members[DLG_NBUTTONS] = {"_dlg_btnok",    "_dlg_btncancel",
                                                    "_dlg_btnsubmit", "_dlg_btnreset",
                                                    "_dlg_btnhelp",  "_dlg_btncopy"};

// Sets the members of an object in order, adding those it lacks (a dialog
// loaded again keeps its objects and takes the file's values); the first
// failure stops.
struct adder {
    cls_node* obj;
    // Once nonzero, the remaining calls of a chain do nothing, so one test at its end is enough.
    // It can also be started with an earlier code, as in adder a{tab, rc}, and then sets nothing
    // at all.
    int rc = 0;
    adder& s(const char* name, const std::string& text)
    {
        if (!rc) rc = dlg_set_string_member(text.c_str(), name, obj);
        return *this;
    }
    adder& d(const char* name, double v)
    {
        if (!rc) rc = dlg_set_double_member(v, name, obj);
        return *this;
    }
};

int set_blob(cls_node* obj, const char* name, const void* bytes, int size)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    // An existing blob is overwritten, which is what loading a dialog again needs. A member of
    // another type is refused and left as it was, and a missing one is added.
    if (m && cls_type(m) == CLS_T_BLOB) return cls_set_blob(m, bytes, size);
    if (m) return RC_CLS_TYPE_USAGE;
    return cls_add_blob_member(obj, name, bytes, size);
}

int pos_blob(cls_node* obj, const dlg_position& p)
{
    // Stored as 16 bytes in the order x, y, width, height; code that reads the member must use the
    // same layout.
    int32_t v[4] = {p.x, p.y, p.w, p.h};
    return set_blob(obj, "pos", v, (int)sizeof v);
}

// Builds one control in three stages: the object with its position and resource name, the members
// its type calls for, then its postnew call. The type must already have a class, which make_dialog
// checks first. The first failing step's code is returned.
int make_control(dlg_control& c, cls_node* tab, cls_node* resource, const std::string& rsrcname)
{
    cls_node* obj = nullptr;
    int rc = dlg_member_instance(c.name.c_str(), tab, dlg_control_class(c.type), &obj);
    if (rc) return rc;
    rc = pos_blob(obj, c.pos);
    if (!rc) rc = dlg_set_string_member(rsrcname.c_str(), "_dlg_rsrcname", obj);
    if (rc) return rc;
    adder a{obj};
    // Links, static text and the two kinds of frame get 0; all other types get 1.
    int tabstop = (c.type == DLG_HLINK || c.type == DLG_TEXT || c.type == DLG_TEXTBOX ||
                   c.type == DLG_GROUPBOX || c.type == DLG_FRAME)
                      ? 0
                      : 1;
    // Both values were put into the record by make_dialog just before this call.
    if (c.type == DLG_VARLIST) a.s("_dlg_name", c.dlg_name).d("_dlg_control_index", c.ctl_index);
    a.d("_dlg_tabstop", tabstop);
    // Exactly one of the two members is set. onselchange wins if both are given, and if both are
    // empty the object gets an empty onselchangelist.
    auto selchange = [&] {
        if (!c.onselchange.empty()) a.s("onselchange", c.onselchange);
        else a.s("onselchangelist", c.onselchangelist);
    };
    // The texts from the file are kept as contents_spec and values_spec, while working copies are
    // filled from the resource and stored as contents and values.
    auto lists = [&] {
        a.s("contents_spec", c.contents).s("values_spec", c.values);
        // The next assignment to a.rc would wipe out an earlier failure, so the lambda must leave
        // here when there is one.
        if (a.rc) return;
        std::string contents = c.contents, values = c.values;
        a.rc = dlg_list_fill(&contents, resource, &values);
        // Skipped by the adder when filling failed, so no half-filled list is stored.
        a.s("contents", contents).s("values", values);
    };
    switch (c.type) {
    case DLG_CHECKBOX:
        // The msgcount of 0 that ends this chain switches on the loop guard in dlg_handle_event,
        // which counts only controls that have the member. The option field is stored under the
        // name altvalue, here and in the other types that have one.
        a.s("label", c.label).s("error", c.error).d("groupbox", c.groupbox).s("default", c.dflt)
            .d("nomemory", c.nomemory).s("altvalue", c.option).s("tooltip", c.tooltip)
            .s("onclickon", c.onclickon).s("onclickoff", c.onclickoff).d("msgcount", 0);
        break;
    case DLG_BUTTON:
        a.s("label", c.label).s("error", c.error).s("tooltip", c.tooltip).s("onpush", c.onpush);
        break;
    case DLG_HLINK: a.s("label", c.label).d("align", c.align).s("onpush", c.onpush); break;
    case DLG_TEXT: a.s("label", c.label).s("error", c.error).d("align", c.align); break;
    case DLG_TEXTBOX: a.s("label", c.label).d("align", c.align); break;
    case DLG_RADIO:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .d("panebutton", c.panebutton).s("altvalue", c.option).s("tooltip", c.tooltip)
            .d("loc", c.loc).s("onclickon", c.onclickon).s("onclickoff", c.onclickoff)
            .d("msgcount", 0);
        break;
    case DLG_GROUPBOX: case DLG_FRAME: a.s("label", c.label).s("error", c.error); break;
    case DLG_EDIT:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .s("altvalue", c.option).s("tooltip", c.tooltip).s("onclick", c.onclick)
            .s("onchange", c.onchange).s("onreturnkey", c.onreturnkey);
        // -1 stands for no limit given, and the member is then left out instead of being set to
        // -1.
        if (c.max != -1) a.d("max", c.max);
        a.d("numonly", c.numonly).d("password", c.password).d("iStart", 0).d("iEnd", 0);
        break;
    case DLG_LISTBOX:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .d("multiselect", c.multiselect);
        // A failure in here stays in the adder, so the calls that follow set nothing and the code
        // is returned below.
        lists();
        a.s("altvalue", c.option).s("tooltip", c.tooltip).s("ondblclick", c.ondblclick);
        selchange();
        break;
    case DLG_COMBOBOX:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .s("altvalue", c.option).s("tooltip", c.tooltip);
        lists();
        // The append field is stored under the name appendtxt.
        a.d("dropdown", c.dropdown).d("dropdownlist", c.dropdownlist).d("appendtxt", c.append);
        selchange();
        a.d("iStart", 0).d("iEnd", 0);
        break;
    case DLG_COLOR:
        a.s("default", c.dflt).d("nomemory", c.nomemory).s("altvalue", c.option)
            .s("tooltip", c.tooltip).s("label", c.label).s("error", c.error)
            .s("onchange", c.onchange);
        break;
    case DLG_VARLIST:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .s("altvalue", c.option).s("tooltip", c.tooltip).d("allowcat", c.allowcat)
            .d("allowts", c.allowts).d("fv", c.fv).d("ts", c.ts).d("fvanova", c.fvanova)
            .d("vtype", c.vtype).d("varname", c.varname).d("iStart", 0).d("iEnd", 0);
        break;
    case DLG_SPINNER:
        // The bounds come from smax and smin and are set without exception; the -1 rule of the
        // edit control does not apply.
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .s("altvalue", c.option).s("tooltip", c.tooltip).s("onchange", c.onchange)
            .d("max", c.smax).d("min", c.smin);
        break;
    case DLG_BROWSE:
    case DLG_EXP:
        a.s("label", c.label).s("error", c.error).s("default", c.dflt).d("nomemory", c.nomemory)
            .s("altvalue", c.option).s("tooltip", c.tooltip).s("onchange", c.onchange)
            .d("buttonwidth", c.buttonwidth).s("dialogtitle", c.dialogtitle).d("iStart", 0)
            .d("iEnd", 0);
        // The members above are common to both types; only the file options or the parameter
        // differ.
        if (c.type == DLG_BROWSE)
            a.d("save", c.save).s("filter", c.filter).s("defext", c.defext)
                .d("multiselect", c.multiselect).d("directory", c.directory);
        else
            a.d("parameter", c.parameter);
        break;
    }
    // Tested before postnew, so that program runs only on an object whose members are all in
    // place.
    if (a.rc) return a.rc;
    cls_call_member("postnew", obj, "");  // its result is ignored
    return 0;
}

// Makes the tab object, then its controls in file order, stopping at the first failure. Controls
// made before the failure stay in the tab. The record d is changed too, because variable lists get
// their tab name and index here.
int make_dialog(dlg_dialog& d, cls_node* resource, const std::string& rsrcname)
{
    cls_node* tab = nullptr;
    int rc = dlg_member_instance(d.name.c_str(), resource, "d_dialog", &tab);
    if (rc) return rc;
    // The tab finds its dialog through this reference.
    rc = set_blob(tab, "_dlg_resource", &resource, (int)sizeof resource);
    // Starts with the result of storing the reference, so if that failed the chain sets nothing
    // and the code is returned after it.
    adder a{tab, rc};
    a.s("_dlg_rsrcname", rsrcname).s("label", d.title).s("tabtitle", d.tabtitle)
        .d("_dlg_numcontrols", (double)d.controls.size());
    if (a.rc) return a.rc;
    for (size_t i = 0; i < d.controls.size(); ++i) {
        dlg_control& c = d.controls[i];
        // Checked here because make_control hands the class name straight on without testing it.
        if (!dlg_control_class(c.type)) return 9999;
        if (c.type == DLG_VARLIST) {
            // A variable list object carries its tab's name and its zero-based place among the
            // controls, values that only this loop knows.
            c.dlg_name = d.name;
            c.ctl_index = (int)i;
        }
        rc = make_control(c, tab, resource, rsrcname);
        if (rc) return rc;
    }
    return 0;
}

// The array of a SCRIPT, LIST or PROGRAM block. A name another block of the
// file took, or a member that is no array, is already used (110); the array
// of a dialog loaded before is emptied and filled again.
int make_script_array(const dlg_block& b, cls_node* resource, std::vector<std::string>* used)
{
    // The list of names is shared by scripts, lists and programs, so a list cannot take the name
    // of a script in the same file.
    for (const std::string& u : *used)
        if (u == b.name) return RC_ALREADY_DEFINED;
    used->push_back(b.name);
    cls_node* arr = cls_follow(cls_member_node(resource, b.name.c_str()));
    if (arr && cls_type(arr) != CLS_T_ARRAY) return RC_ALREADY_DEFINED;
    // Without this, a block that went from 5 lines to 3 would keep the last 2 old lines, since the
    // loop below only writes indexes 0 to 2.
    if (arr) {
        while (cls_array_maxdex(arr) >= 0) cls_array_pop(arr);
    } else {
        int rc = cls_add_array_member(resource, b.name.c_str());
        if (rc) return rc;
        // Adding the member returns just a code, so the new array has to be looked up.
        arr = cls_follow(cls_member_node(resource, b.name.c_str()));
    }
    int rc;
    // Line i goes to index i, the order in which run_script later runs it. An empty block leaves
    // an empty array and still succeeds.
    for (size_t i = 0; i < b.lines.size(); ++i) {
        rc = cls_array_set_string(arr, (int)i, b.lines[i].c_str());
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

// Checks the limit, finds or makes the global object, then sets its flags, message, buttons,
// position, dialogs and blocks in that order. A failure returns its code at once and leaves what
// was already set in place. The parsed resource is adjusted on the way, so it should not be taken
// as unchanged afterwards.
int dlg_instantiate(dlg_resource* res, int refuse_when_busy, const char* message)
{
    const std::string& inst = res->instname;
    // The limit applies only to names not yet in the table. With maxdb at 50 and 50 dialogs open,
    // a new name is refused while loading one of the 50 again goes on.
    if (!dlg_table_contains(inst.c_str()) && dlg_count_open() >= g_set.maxdb) {
        // The same argument decides how the refusal is shown, in a message box or as printed text,
        // and further down it sets _dlg_dialog_cmd_call to 0 or 1.
        if (refuse_when_busy) {
            gui_message_box(0,
                            "Too many dialogs are already up.\nClose one or more before opening "
                            "new ones.\nSee help maxdb for more information.",
                            0);
        } else {
            out_msg_class = OUT_ERROR;
            out_print_qmrk("{err}too many dialogs; see help {help maxdb}.\n");
        }
        return RC_LIMIT;
    }
    cls_node* obj = nullptr;
    int rc = cls_find_or_create(&obj, inst.c_str(), "d_resource");
    if (rc) return rc;
    obj = cls_follow(obj);
    // Tested before any member is set, so a dialog now on the screen keeps its current state. The
    // caller gets 0, as after a full load.
    if (dlg_has_window(inst.c_str())) {
        if (g_set.debug) out_printf("Dialog %s is already on the screen; no action taken\n", inst.c_str());
        return 0;
    }
    rc = dlg_set_double_member(refuse_when_busy ? 0 : 1, "_dlg_dialog_cmd_call", obj);
    if (!rc) rc = dlg_set_double_member(res->synchronous_only ? 0 : 1, "_dlg_asynchronous", obj);
    if (!rc) rc = dlg_set_double_member(res->modal ? 1 : 0, "_dlg_modal", obj);
    if (rc) return rc;
    if (res->child) {
        rc = dlg_set_double_member(1, "_dlg_isChild", obj);
        const char* target = res->vl_child ? "varlist" : "_parent";
        // The targets are changed in the parsed record, so this must run before the button loop
        // copies them to the button objects.
        res->buttons[DLG_BTN_OK].target = target;
        res->buttons[DLG_BTN_SUBMIT].target = target;
        if (!rc && res->vl_child) rc = dlg_set_double_member(1, "_dlg_isVLChild", obj);
        // Clearing the declared flag is enough to drop the button, because the loop below passes
        // over undeclared ones.
        if (!res->allow_submit) res->btn_declared[DLG_BTN_SUBMIT] = 0;
        if (!res->allow_copy) res->btn_declared[DLG_BTN_COPY] = 0;
    } else {
        // Written even though it is 0, so an object that was loaded as a child before does not
        // keep the old flag.
        rc = dlg_set_double_member(0, "_dlg_isChild", obj);
    }
    adder a{obj, rc};
    a.s("_dlg_rsrcname", inst).s("_dlg_rsrcfname", res->fname).d("_dlg_version", res->version);
    if (a.rc) return a.rc;
    // Made on the first load and used again on later ones.
    cls_node* msg = cls_follow(cls_member_node(obj, "__MESSAGE"));
    if (!msg) {
        rc = cls_add_instance_member("__MESSAGE", obj, "d_pstring", &msg);
        if (rc) return rc;
    }
    rc = dlg_set_string_member(inst.c_str(), "_parent", msg);
    // A null or empty message leaves the value member as it was.
    if (!rc && message && *message) rc = dlg_set_string_member(message, "value", msg);
    if (rc) return rc;
    for (int b = 0; b < DLG_NBUTTONS; ++b) {
        // Undeclared buttons get neither an object nor an entry under their fixed member name.
        if (!res->btn_declared[b]) continue;
        const dlg_std_button& rec = res->buttons[b];
        cls_node* btn = nullptr;
        rc = dlg_member_instance(rec.name.c_str(), obj, "d_rsrcbtn", &btn);
        if (rc) return rc;
        // A separate adder, because these members belong to the button and not to the resource.
        adder ba{btn};
        ba.s("label", rec.label).s("uaction", rec.uaction).s("target", rec.target);
        if (ba.rc) return ba.rc;
        // The button's object may have any name, so that name is recorded under a fixed member by
        // which it can be found.
        rc = dlg_set_string_member(rec.name.c_str(), k_button_members[b], obj);
        if (rc) return rc;
    }
    rc = pos_blob(obj, res->pos);
    if (rc) return rc;
    // Dialogs come before the blocks, so a block named like a dialog finds an object that is no
    // array and is refused as already defined.
    for (dlg_dialog& d : res->dialogs) {
        rc = make_dialog(d, obj, inst);
        if (rc) return rc;
    }
    // One list for all three tables: scripts claim their names first, then lists, then programs,
    // and a later block with a taken name fails the load.
    std::vector<std::string> used;
    for (const auto* table : {&res->scripts, &res->lists, &res->programs})
        for (const dlg_block& b : *table) {
            rc = make_script_array(b, obj, &used);
            if (rc) return rc;
        }
    return 0;
}
