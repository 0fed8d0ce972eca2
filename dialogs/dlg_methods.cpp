// Native member programs of the dialog classes. Each works on the current
// context object and reads its arguments from the call's argument text. The
// controls have no windows yet: every program takes its path without one.
#include "dialogs/dlg_methods.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_child.h"
#include "dialogs/dlg_control.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_values.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// Gives "new" and "destructor" an entry in the tables, so that find returns a function for them
// and not null.
int do_nothing() { return 0; }

// Reads the global context object at each call, so the result belongs to the running program and
// is not kept between programs.
cls_node* current() { return cls_follow(g_cls.ctx_object); }

// A diagnostic in the error colour, only while debug is on.
void debug_msg(const char* text)
{
    if (!g_set.debug) return;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

// The text is only a debugging aid; the caller gets RC_NOT_FOUND whether debug is on or off.
int missing_member(const char* text)
{
    debug_msg(text);
    return RC_NOT_FOUND;
}

// The argument word with an opening double quote skipped; *quoted tells
// whether it was a quoted string.
std::string argument(bool* quoted = nullptr)
{
    tok_state t;
    tok_begin(&t, cls_native_args());
    const char* w = tok_next(&t, TOK_SEP_CMD);
    if (quoted) *quoted = w[0] == '"';
    // The word is copied into the returned string before the local tokenizer state goes out of
    // scope, so callers hold no pointer into it.
    return w[0] == '"' ? w + 1 : w;
}

// ---- d_control ----

int control_postnew()
{
    cls_node* c = current();
    return c ? dlg_postnew(c) : RC_NOT_FOUND;
}

// The type of the value member decides how the argument is read and which type defaultval is
// given: a number for a double, text for a string, RC_SYNTAX for anything else. The value member
// itself is not changed.
int control_setdefault()
{
    cls_node* c = current();
    cls_node* value = cls_follow(cls_member_node(c, "value"));
    if (!value) return missing_member("control_setdefault value not found");
    bool quoted = false;
    std::string arg = argument(&quoted);
    if (cls_type(value) == CLS_T_DOUBLE) {
        // A quoted "5" is refused for a numeric control although its text would convert. The flag
        // is needed because argument has already dropped the opening quote.
        if (quoted) {
            debug_msg("control_setdefault quoted string found where numeric literal expected");
            return RC_SYNTAX;
        }
        double x = MISSING_DOT;
        // An argument that does not convert is no error: x is put back to missing, in case the
        // conversion changed it, and missing becomes the default.
        if (str_to_double(arg.c_str(), &x, 1)) x = MISSING_DOT;
        return dlg_set_double_member(x, "defaultval", c);
    }
    if (cls_type(value) == CLS_T_STRING) {
        // A quoted argument gives its one token. An unquoted one is passed on as the whole
        // argument text, so that words after the first still reach dlg_value_text.
        std::string text = quoted ? arg : dlg_value_text(cls_native_args());
        // Text over the limit is cut, not refused, so the call still succeeds.
        if (text.size() > DLG_VALUE_TEXT_MAX) text.resize(DLG_VALUE_TEXT_MAX);
        return dlg_set_string_member(text.c_str(), "defaultval", c);
    }
    debug_msg("control_setdefault invalid class type");
    return RC_SYNTAX;
}

// Sets an existing string member to the argument.
int set_existing_string(const char* member, const char* not_found)
{
    cls_node* m = cls_follow(cls_member_node(current(), member));
    if (!m || cls_type(m) != CLS_T_STRING) return missing_member(not_found);
    // The temporary string lives until cls_set_string returns, which is as long as its pointer is
    // needed.
    return cls_set_string(m, argument().c_str());
}

int control_setoption() { return set_existing_string("altvalue", "control_setoption option not found"); }

// The member is the master copy of the tooltip. The window is told only after the member was set
// and only when there is a handle, and it gets the text read back from the member.
int control_settooltip()
{
    int rc = set_existing_string("tooltip", "control_settooltip tooltip not found");
    dlgw_handle h = dlg_blob_handle("cwnd", current());
    if (!rc && h) dlg_tooltip_set(dlg_member_string("tooltip", current()), h, current());
    return rc;
}

// Puts the control's value in place of the first "@" of the argument and sends the result as a
// gaction command. With a value of 12, the argument "zoom @ now" becomes "gaction zoom 12 now".
// Later "@" characters stay as they are, and a missing number or a value member of another type
// puts in nothing.
int control_withvalue()
{
    cls_node* c = current();
    cls_node* value = cls_follow(cls_member_node(c, "value"));
    std::string text;
    if (value && cls_type(value) == CLS_T_STRING) {
        text = cls_get_string(value);
    } else if (value && cls_type(value) == CLS_T_DOUBLE) {
        double v = cls_get_double(value);
        if (v != MISSING_DOT) text = std::to_string((long long)v);
    }
    std::string rest = cls_native_args();
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    size_t at = rest.find('@');
    if (at == std::string::npos) return missing_member("control_withvalue subtitution character not found");
    std::string action = "gaction " + rest.substr(0, at) + text + rest.substr(at + 1);
    if (g_set.debug) {
        out_msg_class = OUT_RESULT;
        out_print_text(("control_withvalue calling |" + action + "|").c_str());
        out_newline();
    }
    // Without a window the action is built and shown under debug but not sent, and the program
    // still reports success.
    if (!dlg_member_blob("cwnd", c)) {
        debug_msg("control_withvalue control handle not found");
        return 0;
    }
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control = c;
    dlg_control_info(&ci, 1);
    // dlg_handle_message answers nonzero for success, the reverse of a return code, hence the
    // inversion.
    return dlg_handle_message(&ci, action.c_str()) ? 0 : RC_SYNTAX;
}

// ---- dialogs and children ----

int dialog_create() { return dlg_create_property(current(), cls_native_args(), false); }
int child_create() { return dlg_create_property(current(), cls_native_args(), true); }
int child_callthru() { return dlg_child_callthru(current(), cls_native_args()); }
// This and the next three programs share dlg_child_set, which tells them apart by the name passed,
// so that name must stay in step with the program's entry in the table.
int child_set_exit_string() { return dlg_child_set(current(), "setExitString", cls_native_args()); }
int child_set_exit_action() { return dlg_child_set(current(), "setExitAction", cls_native_args()); }
int child_set_ok_action() { return dlg_child_set(current(), "setOkAction", cls_native_args()); }
int child_set_submit_action() { return dlg_child_set(current(), "setSubmitAction", cls_native_args()); }
int child_settitle() { return dlg_child_settitle(current(), cls_native_args()); }

struct method {
    const char* name;
    cls_member_fn fn;
};

// The comparison is exact, case included, and the first match wins. Null tells the caller that the
// class has no such native program.
cls_member_fn find(const method* table, size_t n, const char* program)
{
    for (size_t i = 0; i < n; ++i)
        if (!strcmp(table[i].name, program)) return table[i].fn;
    return nullptr;
}

}  // namespace

cls_member_fn dlg_control_methods(const char* program)
{
    // Both spellings of a program are listed, such as setdefault and setDefault, because find
    // distinguishes case. A new program needs an entry for each spelling it should answer to.
    static const method k[] = {
        {"new", do_nothing},           {"destructor", do_nothing},
        {"postnew", control_postnew},  {"setdefault", control_setdefault},
        {"setDefault", control_setdefault}, {"setoption", control_setoption},
        {"setOption", control_setoption},   {"settooltip", control_settooltip},
        {"setTooltip", control_settooltip}, {"withvalue", control_withvalue},
    };
    return find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_child_methods(const char* program)
{
    static const method k[] = {
        {"new", do_nothing},
        {"destructor", do_nothing},
        {"create", child_create},
        {"callthru", child_callthru},
        {"setExitString", child_set_exit_string},
        {"setExitAction", child_set_exit_action},
        {"setOkAction", child_set_ok_action},
        {"setSubmitAction", child_set_submit_action},
        {"settitle", child_settitle},
    };
    return find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_dialog_methods(const char* program)
{
    static const method k[] = {
        {"new", do_nothing}, {"destructor", do_nothing}, {"create", dialog_create}};
    return find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_plain_methods(const char* program)
{
    static const method k[] = {{"new", do_nothing}, {"destructor", do_nothing}};
    return find(k, sizeof k / sizeof k[0], program);
}
