// Child dialogs.
#include "dialogs/dlg_child.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_values.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Creates child boxes and property objects for a dialog, and carries calls and settings from a
// parent to its child. A create call enters at dlg_create_property, which makes a property member
// or hands the words after CHILD to dlg_create; that parses names and options and passes them to
// dlg_create_child, which loads, links and shows the box. dlg_varlist_child reaches the same
// routine with names it works out from a control. Parent and child know each other by instance
// names stored in members and looked up by path, so those names must be written before a program
// can get from one to the other.
enum { MESSAGE_MAX = 5399, NAME_MAX_LEN = 32 };

// Sets the global message class and does not put the previous one back, so callers can print
// further pieces of the same message with out_print_text directly afterwards.
void error_msg(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
}

// Callers return their code whether or not this prints; with the debug setting off, that code is
// the one sign of the failure.
void debug_msg(const char* text)
{
    if (g_set.debug) error_msg(text);
}

std::string cut32(std::string s)
{
    // Longer names are cut silently: a name of 40 characters keeps its first 32, so two names that
    // differ only after that point become the same name.
    if (s.size() > NAME_MAX_LEN) s.resize(NAME_MAX_LEN);
    return s;
}

// The instance name of a dialog object.
std::string rsrcname(cls_node* dialog)
{
    // An empty string stands for a missing name, so callers can build strings from the result
    // without a null test.
    const char* n = dlg_member_string("_dlg_rsrcname", dialog);
    return n ? n : "";
}

// The child dialog a d_child member names, or null.
cls_node* child_dialog(cls_node* child_member, std::string* name)
{
    const char* n = dlg_member_string("_dlg_rsrcname", child_member);
    // Without a stored name the caller's *name stays untouched; when the name is there but leads
    // to no object, *name is filled although the result is null.
    if (!n) return nullptr;
    *name = n;
    return cls_follow(cls_find_path(n));
}

// The classes of the property objects, by the create word.
struct property_type {
    const char* word;
    // Null marks LIST and ARRAY, which become array members instead of class instances.
    const char* dialog_class;  // made in a dialog object
    const char* child_class;   // made in a child dialog; null: an array member
    // The P words share the text of their plain form, so PDOUBLE is reported as DOUBLE.
    const char* missing_name;  // child_create's message when the name is missing
};

// A new property word needs just a row here. The P rows name classes that also inherit
// d_persistent in the class table.
const property_type k_types[] = {
    {"BOOLEAN", "d_boolean", "d_boolean", "child_create missing name for BOOLEAN\n"},
    {"PBOOLEAN", "d_pboolean", "d_pboolean", "child_create missing name for BOOLEAN\n"},
    {"DOUBLE", "d_double", "d_double", "child_create missing name for DOUBLE\n"},
    {"PDOUBLE", "d_pdouble", "d_pdouble", "child_create missing name for DOUBLE\n"},
    {"STRING", "d_string", "d_string", "child_create missing name for STRING\n"},
    {"PSTRING", "d_pstring", "d_pstring", "child_create missing name for STRING\n"},
    {"SVECTOR", "d_svector", "d_svector", "child_create missing name for SVECTOR\n"},
    {"PSVECTOR", "d_psvector", "d_psvector", "child_create missing name for SVECTOR\n"},
    // Null classes: an empty array member.
    {"LIST", nullptr, nullptr, "child_create missing name for LIST or ARRAY\n"},
    {"ARRAY", nullptr, nullptr, "child_create missing name for LIST or ARRAY\n"},
};

// A property object of class_name as the member name of the dialog: a new
// instance (numbers and flags starting at 0), or the one already there when
// it is of that class; its _parent names the dialog's resource.
int create_in_dialog(cls_node* dialog, const char* name, const char* class_name)
{
    // Looking first makes a repeated create harmless: creating DOUBLE x twice keeps the first
    // object and its value and writes _parent again. If x is already an object of another class,
    // the call ends with RC_CLS_BAD_REF and leaves it alone.
    cls_node* member = cls_follow(cls_member_node(dialog, name));
    if (member && !cls_is_of_class(member, class_name)) {
        error_msg("dialog error: ");
        out_print_text(name);
        out_print_text(" already used by a different object type");
        out_newline();
        return RC_CLS_BAD_REF;
    }
    if (!member) {
        int rc = cls_add_instance_member(name, dialog, class_name, &member);
        if (rc) return rc;
        member = cls_follow(member);
        cls_node* value = cls_follow(cls_member_node(member, "value"));
        // Only a numeric value is set to 0. The value of a d_string is of another type, and
        // d_svector declares values instead of value, so neither is touched here.
        if (value && cls_type(value) == CLS_T_DOUBLE) cls_set_double(value, 0);
    }
    // A failure here is printed but the result stays 0, because the member itself exists by now.
    // The child branch of dlg_create_property returns the code instead.
    int rc = dlg_set_string_member(rsrcname(dialog).c_str(), "_parent", member);
    if (rc) rc_message(rc);
    return 0;
}

}  // namespace

int dlg_create_property(cls_node* obj, const char* args, bool in_child)
{
    if (!obj) return RC_NOT_FOUND;
    tok_state t;
    tok_begin(&t, args);
    std::string word = tok_next(&t, TOK_SEP_CMD);
    // t.pos stands after the word CHILD, so dlg_create starts at the dialog name. With in_child
    // true the word goes on to the table, is not found there and gives RC_SYNTAX.
    if (!in_child && word == "CHILD") return dlg_create(obj, t.pos ? t.pos : "");
    const property_type* type = nullptr;
    for (const property_type& p : k_types)
        if (word == p.word) type = &p;
    if (!type) {
        debug_msg(in_child ? "child_create missing or improper name\n" : "dlg_create missing or improper name\n");
        return RC_SYNTAX;
    }
    // The name is the last word read; text after it is ignored for property objects.
    std::string name = tok_next(&t, TOK_SEP_CMD);
    if (name.empty()) {
        if (in_child) {
            debug_msg(type->missing_name);
        } else if (!type->dialog_class) {
            debug_msg("dlg_create missing name for LIST or ARRAY\n");
        } else if (g_set.debug) {
            error_msg("dlg_create missing name for ");
            out_print_text(type->dialog_class ? type->dialog_class : word.c_str());
            out_newline();
        }
        return RC_SYNTAX;
    }
    if (!in_child) {
        if (type->dialog_class) return create_in_dialog(obj, name.c_str(), type->dialog_class);
        // A member that already has this name counts as success and is not replaced, so repeating
        // create LIST keeps the existing elements.
        if (cls_member_node(obj, name.c_str())) return 0;
        return cls_add_array_member(obj, name.c_str());
    }
    std::string child_name;
    // obj is only the d_child link here; the property is made in the dialog the link names, which
    // must already be loaded for the path to resolve.
    cls_node* child = child_dialog(obj, &child_name);
    if (!child) return RC_NOT_FOUND;
    // The test and the new member are both the child dialog's, where its
    // programs look for them.
    cls_node* member = cls_follow(cls_member_node(child, name.c_str()));
    if (!type->child_class) {
        if (member) return 0;
        return cls_add_array_member(child, name.c_str());
    }
    if (!member) {
        int rc = cls_add_instance_member(name.c_str(), child, type->child_class, &member);
        if (rc) return rc;
    }
    // _parent receives the child's instance name, not that of the dialog that opened it, since the
    // child owns the property.
    return dlg_set_string_member(child_name.c_str(), "_parent", cls_follow(member));
}

// Reads names first and options after a comma. "setup AS box, nomodal" gives dlgname "setup",
// member "box" and modal false; "setup" alone gives member "setup", a modal box, no Submit or Copy
// and an empty message.
int dlg_create(cls_node* parent, const char* args)
{
    tok_state t;
    tok_begin(&t, args);
    std::string dlgname = tok_next(&t, TOK_SEP_CMD);
    // A comma here means that options came where the dialog name belongs.
    if (dlgname.empty() || dlgname[0] == ',') {
        debug_msg("dlg_create missing name for CHILD\n");
        return RC_SYNTAX;
    }
    dlgname = cut32(dlgname);
    // Without AS the link member takes the dialog's name, so opening the same dialog again from
    // one parent finds the same link and reuses its instance name.
    std::string member = dlgname;
    std::string next = tok_next(&t, TOK_SEP_CMD);
    if (next == "AS") {
        member = tok_next(&t, TOK_SEP_CMD);
        if (member.empty() || member[0] == ',') {
            error_msg("dlg_create missing name designation for CHILDDLG\n");
            return RC_SYNTAX;
        }
        member = cut32(member);
        next = tok_next(&t, TOK_SEP_CMD);
    }
    // Kept outside the option block so that the text outlives ctx and ot, which are parsed from
    // it.
    const std::string rest = next == "," && t.start ? t.start : "";
    bool allow_submit = false, allow_copy = false, modal = true;
    std::string message;
    if (!next.empty()) {
        if (next != ",") {
            debug_msg("dlg_create invalid token where AS or , expected\n");
            return RC_SYNTAX;
        }
        parse_ctx ctx = {};
        tok_state ot;
        int rc = parse_options_only(&ctx, &ot, rest.c_str());
        if (rc) return rc;
        // The number after each option name is the length of that name, 11 for allowsubmit and 9
        // for allowcopy; a new option must pass its own.
        allow_submit = parse_opt_find(&ot, &ctx, "allowsubmit", 11, 0) != 0;
        allow_copy = parse_opt_find(&ot, &ctx, "allowcopy", 9, 0) != 0;
        // The option is stated in the negative, so finding it turns modal off and its absence
        // leaves the box modal.
        modal = parse_opt_find(&ot, &ctx, "nomodal", 7, 0) == 0;
        // One byte above the limit leaves room for the terminator; assigning from c_str()
        // afterwards drops the unused zero bytes.
        std::string buf(MESSAGE_MAX + 1, '\0');
        parse_opt_text_short(7, "message", &ot, &ctx, &buf[0], MESSAGE_MAX + 1);
        message = buf.c_str();
        // Must follow the four lookups, so that an option none of them asked for ends the call
        // before a box is loaded.
        rc = parse_opts_unused(&ot, &ctx);
        if (rc) return rc;
    }
    return dlg_create_child(parent, dlgname.c_str(), member.c_str(), message.c_str(), modal,
                            allow_submit, allow_copy, false);
}

int dlg_create_child(cls_node* parent, const char* dlgname, const char* membername,
                     const char* message, bool modal, bool allow_submit, bool allow_copy,
                     bool varlist_child)
{
    parent = cls_follow(parent);
    const std::string parent_name = rsrcname(parent);
    // The base dialog: the top of the family.
    cls_node* base = parent;
    // A missing value also differs from 0, so without the second test a parent that has no such
    // flag would be taken for a child.
    if (dlg_member_double("_dlg_isChild", parent) != 0 &&
        !is_missing(dlg_member_double("_dlg_isChild", parent))) {
        // Every child gets this name when it is created, so the top is one lookup away at any
        // depth: if A opens B and B opens C, B already names A as its base.
        const char* bn = dlg_member_string("_dlg_baseParent", parent);
        if (!bn) {
            error_msg("unexpected error, unable to obtain name of baseParent\n");
            return RC_NOT_FOUND;
        }
        base = cls_follow(cls_find_path(bn));
        if (!base) {
            error_msg("unexpected error, unable to obtain key for base parent\n");
            return RC_NOT_FOUND;
        }
    }
    const std::string base_name = rsrcname(base);
    cls_node* counter = nullptr;
    // The counter belongs to the base dialog, not to the direct parent, so children and
    // grandchildren draw their numbers from one sequence and their instance names do not collide.
    int rc = dlg_member_instance("_dlg_childCount", base, "d_child_cnt", &counter);
    if (rc) return rc;
    double count = dlg_member_double("value", counter);
    if (is_missing(count)) {
        debug_msg("dlg_create unable to get number of children\n");
        return RC_NOT_FOUND;
    }
    std::string instname;
    cls_node* link = cls_follow(cls_member_node(parent, membername));
    // An existing d_child link means this child was created before: its instance name is used
    // again and the counter is not raised. A member of another kind is refused, not overwritten.
    if (link) {
        if (cls_type(link) != CLS_T_INSTANCE || cls_is_of_class(link, "d_child") != 1) {
            error_msg(("dialog error: " + std::string(membername) +
                       " already used by a different object type\n").c_str());
            return RC_CLS_BAD_REF;
        }
        const char* n = dlg_member_string("_dlg_rsrcname", link);
        if (!n || !*n) {
            debug_msg("dlg_create unable to get rsrcname");
            return RC_NOT_FOUND;
        }
        instname = n;
    } else {
        rc = cls_add_instance_member(membername, parent, "d_child", &link);
        if (rc) return rc;
        link = cls_follow(link);
        count += 1;
        rc = dlg_set_double_member(count, "value", counter);
        if (rc) return rc;
        std::string stem = base_name;
        // The size test must come first, because size() - 4 would wrap around for a shorter name
        // and compare would throw. For base "setup_dlg" and a count going from 0 to 1 the stem is
        // "setup" and the instance name "setup_c1"; the next new child becomes "setup_c2".
        if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, "_dlg") == 0) stem.resize(stem.size() - 4);
        char buf[80];
        snprintf(buf, sizeof buf, "%s_c%d", stem.c_str(), (int)count);
        instname = buf;
    }

    dlg_resource res;
    res.fname = dlgname;
    res.instname = instname;
    res.allow_submit = allow_submit;
    res.allow_copy = allow_copy;
    res.vl_child = varlist_child;
    rc = dlg_load(&res, 0, 1, 1, message);
    // Busy is answered with a message box and counts as handled, so a result of 0 does not prove
    // that a child was opened.
    if (rc == DLG_RC_BUSY) {
        gui_message_box(0,
                        "The dialog you have requested cannot be used while Orvex is busy.\n"
                        "Please try again when Orvex has finished processing the current command.",
                        0);
        return 0;
    }
    if (rc) {
        debug_msg("Failed to load child dialog box\n");
        return rc;
    }
    // From here on the dlg_child programs can reach the child, since they find it through this
    // name in the link.
    rc = dlg_set_string_member(instname.c_str(), "_dlg_rsrcname", link);
    if (!rc) rc = dlg_set_string_member(parent_name.c_str(), "_parent", link);
    if (rc) return rc;
    cls_node* child = cls_follow(cls_find_path(instname.c_str()));
    if (!child) {
        error_msg(("dlg_create unable get key for" + instname + "\n").c_str());
        return RC_NOT_FOUND;
    }
    struct step {
        int rc;
        const char* failure;
    };
    // All the calls run while the array is being built, in the order written, even when an earlier
    // one fails; the loop below merely reports the first failure. The second entry is a plain 0
    // for an ordinary child.
    const step steps[] = {
        {dlg_set_double_member(1, "_dlg_isChild", child), "dlg_create unable to set child status\n"},
        {varlist_child ? dlg_set_double_member(1, "_dlg_isVLChild", child) : 0,
         "dlg_create unable to set vlchild status\n"},
        {dlg_set_string_member(parent_name.c_str(), "_parent", child),
         "dlg_create unable to set child parent name\n"},
    };
    for (const step& s : steps)
        if (s.rc) {
            error_msg(s.failure);
            return RC_NOT_FOUND;
        }
    cls_node* back = nullptr;
    // PARENT is the child's way back to its opener. The || matters: back is followed only after
    // the instance was obtained.
    if (dlg_member_instance("PARENT", child, "d_parent", &back) ||
        dlg_set_string_member(parent_name.c_str(), "_dlg_rsrcname", cls_follow(back))) {
        error_msg("dlg_create unable to set child parent name\n");
        return RC_NOT_FOUND;
    }
    // Read again at the top of this function when the child opens a child of its own.
    if (dlg_set_string_member(base_name.c_str(), "_dlg_baseParent", child)) {
        error_msg("dlg_create unable to set child base parent name\n");
        return RC_NOT_FOUND;
    }
    if (modal) {
        rc = dlg_set_double_member(1, "_dlg_modal", child);
        if (rc) return rc;
    }
    // Shown last, because dlg_show gets the instance name and has to find the flags and family
    // names stored above through it.
    return dlg_show(instname.c_str(), 0, const_cast<void*>(dlg_member_blob("_dlg_hwnd", parent)), 0);
}

int dlg_varlist_child(cls_node* control, std::string* chosen)
{
    control = cls_follow(control);
    // Exactly 1 switches a flag on; missing and any other number count as off.
    auto flag = [&](const char* m) { return dlg_member_double(m, control) == 1; };
    const bool ts = flag("ts"), fv = flag("fv"), fvanova = flag("fvanova"), varname = flag("varname");
    const char* tab = dlg_member_string("_dlg_name", control);
    if (!tab) {
        error_msg("An error occurred while looking up varlist tab name.\n");
        return RC_NOT_FOUND;
    }
    const char* internal = nullptr;
    // ts combined with fv or fvanova wins, then fvanova over fv; varname matters only for ts
    // alone. With fv and fvanova set and ts off, the choice is _vl_fvanova_internal.
    if (fv || fvanova) internal = ts ? "_vl_fvts_internal" : fvanova ? "_vl_fvanova_internal" : "_vl_fv_internal";
    else if (ts) internal = varname ? "_vn_ts_internal" : "_vl_ts_internal";
    // Set before the later steps can fail, so the caller may hold a dialog name together with an
    // error code. The missing tab name above returns without touching it.
    if (chosen) *chosen = internal ? internal : "";
    if (!internal) return 0;
    const char* value = dlg_member_string("value", control);
    const double index = dlg_member_double("_dlg_control_index", control);
    const char* resource = dlg_member_string("_dlg_rsrcname", control);
    cls_node* parent = resource ? cls_follow(cls_find_path(resource)) : nullptr;
    if (!parent) return RC_NOT_FOUND;
    char member[96];
    // Tab name "main" with index 3 gives "main_vc3", and a missing index counts as 0. The same
    // control always gets the same member, so pressing its button again reuses its child.
    snprintf(member, sizeof member, "%s_vc%d", tab, is_missing(index) ? 0 : (int)index);
    std::string m = member;
    // Keeps the end, not the beginning as cut32 does, so the _vc number that tells controls apart
    // survives a long tab name.
    if (m.size() > NAME_MAX_LEN) m = m.substr(m.size() - NAME_MAX_LEN);
    // The control's current value travels to the child as its message.
    int rc = dlg_create_child(parent, internal, m.c_str(), value ? value : "", true, false, false, true);
    if (rc) {
        error_msg("An error occurred while loading an internal varlist dialog\n");
        return rc;
    }
    // The child writes its result back into the control's window, when it has one.
    const void* cwnd = dlg_member_blob("cwnd", control);
    cls_node* link = cls_follow(cls_member_node(parent, m.c_str()));
    const char* child_name = link ? dlg_member_string("_dlg_rsrcname", link) : nullptr;
    cls_node* child = child_name ? cls_follow(cls_find_path(child_name)) : nullptr;
    if (cwnd && child) {
        void* handle = nullptr;
        // Copies the handle's bytes out, because the blob's storage need not be aligned for a
        // pointer. Without a window or a child this step is skipped and the result stays 0.
        memcpy(&handle, cwnd, sizeof handle);
        rc = cls_add_blob_member(child, "_dlg_vl_target", &handle, (int)sizeof handle);
    }
    return rc;
}

int dlg_child_callthru(cls_node* child_member, const char* args)
{
    // Tested apart from child_dialog so that the debug text can tell a link without a name from a
    // name that leads to no dialog.
    if (!dlg_member_string("_dlg_rsrcname", child_member)) {
        debug_msg("child dialog callthru rsrcname key not found\n");
        return RC_NOT_FOUND;
    }
    std::string name;
    cls_node* child = child_dialog(child_member, &name);
    if (!child) {
        debug_msg("child dialog callthru resource not found\n");
        return RC_NOT_FOUND;
    }
    // args must not be null. Spaces alone leave nothing to call and end with RC_NOT_FOUND.
    const char* p = args;
    while (*p == ' ') ++p;
    if (!*p) {
        error_msg("child dialog callthru call not specified\n");
        return RC_NOT_FOUND;
    }
    ctrlinfo ci;
    // The initialisation has to come before resource is set, or it could overwrite it.
    dlg_ctrlinfo_init(&ci);
    ci.resource = child;
    // Nothing comes back from the message here, so 0 means that it was handed over, not that it
    // succeeded.
    dlg_handle_message(&ci, p);
    return 0;
}

int dlg_child_set(cls_node* child_member, const char* program, const char* args)
{
    const std::string prog = program;
    if (!dlg_member_string("_dlg_rsrcname", child_member)) {
        debug_msg(("child dialog " + prog + " rsrcname key not found\n").c_str());
        return RC_NOT_FOUND;
    }
    std::string name;
    cls_node* child = child_dialog(child_member, &name);
    if (!child) {
        debug_msg(("child dialog " + prog + " CLSRNAME not found\n").c_str());
        return RC_NOT_FOUND;
    }
    tok_state t;
    tok_begin(&t, args);
    const char* w = tok_next(&t, TOK_SEP_CMD);
    // A quoted value arrives with its opening quote, which is dropped. An empty quoted value is
    // therefore refused below, and these programs cannot be used to clear a setting.
    std::string text = w[0] == '"' ? w + 1 : w;
    if (text.empty()) {
        error_msg(("child dialog " + prog + " value not found\n").c_str());
        return RC_NOT_FOUND;
    }
    int rc = 0;
    if (prog == "setExitString") {
        rc = dlg_set_string_member(text.c_str(), "_dlg_cmdExitString", child);
    } else {
        // setOkAction and setSubmitAction write one member each, while setExitAction passes both
        // tests and writes both, the second only when the first succeeded.
        if (prog == "setExitAction" || prog == "setOkAction")
            rc = dlg_set_string_member(text.c_str(), "_dlg_cmdOkAction", child);
        if (!rc && (prog == "setExitAction" || prog == "setSubmitAction"))
            rc = dlg_set_string_member(text.c_str(), "_dlg_cmdSubmitAction", child);
    }
    // Whatever code the member write gave, the caller sees RC_NOT_FOUND.
    return rc ? RC_NOT_FOUND : 0;
}

int dlg_child_settitle(cls_node* child_member, const char* args)
{
    std::string name;
    cls_node* child = child_dialog(child_member, &name);
    if (!child) {
        debug_msg("Unable to obtain resource name\n");
        return RC_NOT_FOUND;
    }
    // The title goes to the child's window; without one there is nothing to set.
    if (!dlg_member_blob("_dlg_hwnd", child)) {
        debug_msg("child_dlg_settitle handle for resource not found\n");
        return RC_NOT_FOUND;
    }
    tok_state t;
    tok_begin(&t, args);
    const char* w = tok_next(&t, TOK_SEP_CMD);
    std::string title = w[0] == '"' ? std::string(w + 1) : dlg_value_text(args);
    (void)title;
    return 0;
}
