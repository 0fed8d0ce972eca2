// The spinner control (d_spinner): a whole number between min and max shown
// in an edit field with up-down arrows at its right edge. The number the
// field holds is checked, clamped and stored in value after every change,
// and onchange runs with it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_values.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"

namespace {

const char k_blank[] = " ";  // words are separated by blanks only; signs stay with numbers

enum {
    SPIN_W = 60, SPIN_H = 20,  // size when the statement leaves it out
    SPIN_TEXT_MAX = 499,       // characters of the field the change logic reads
    ARROWS_W = 17,             // width of the up-down arrows before scaling
};

bool has_member(cls_node* c, const char* name) { return cls_follow(cls_member_node(c, name)) != nullptr; }

std::string whole(double v)
{
    if (is_missing(v)) return "";
    char buf[64];
    snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Shows text in the field without the change notice that would follow.
void show_quietly(dlgw_handle field, const char* text)
{
    g_dlg_change_echo = 1;
    dlgw_set_text(field, text);
    g_dlg_change_echo = 0;
}

// The range of the arrows, truncated toward zero.
void set_arrow_range(dlgw_handle arrows, double lo, double hi)
{
    if (!arrows) return;
    dlgw_set_prop(arrows, "lo", is_missing(lo) ? 0 : (int64_t)std::trunc(lo));
    dlgw_set_prop(arrows, "hi", is_missing(hi) ? 0 : (int64_t)std::trunc(hi));
}

// The field's text changed: a text of digits and minus signs becomes the
// number (clamped to the range, the text left as typed); any other text is
// replaced by the last value, which stays. onchange runs either way.
void spinner_changed(cls_node* c, dlgw_handle field)
{
    if (!has_member(c, "onchange") || !has_member(c, "min") || !has_member(c, "max") || !has_member(c, "value"))
        return;
    std::string text = dlgw_text(field);
    if (text.size() > SPIN_TEXT_MAX) text.resize(SPIN_TEXT_MAX);
    double v = dlg_member_double("value", c);
    if (text.find_first_not_of("0123456789-") != std::string::npos) {
        show_quietly(field, whole(v).c_str());
    } else {
        v = text.empty() ? 0 : strtod(text.c_str(), nullptr);
        double lo = dlg_member_double("min", c), hi = dlg_member_double("max", c);
        if (v < lo) v = lo;
        if (v > hi) v = hi;
    }
    dlg_set_double_member(v, "value", c);
    dlg_ctl_run_member(c, "onchange");
}

// One step of the arrows: the field's number moves by delta within their
// range, and the new text comes back as a change notice.
void step(dlgw_handle arrows, dlgw_handle field, int delta)
{
    if (!arrows || !field) return;
    long long lo = dlgw_prop(arrows, "lo"), hi = dlgw_prop(arrows, "hi");
    long long n = atoll(dlgw_text(field)) + delta;
    if (n < lo) n = lo;
    if (n > hi) n = hi;
    dlgw_set_text(field, std::to_string(n).c_str());
}

intptr_t arrows_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_VSCROLL && (a == DLGW_SB_LINEUP || a == DLGW_SB_LINEDOWN)) {
        step(h, (dlgw_handle)dlgw_prop(h, "buddy"), a == DLGW_SB_LINEUP ? 1 : -1);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t field_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    switch (msg) {
    case DLGW_M_LBUTTONDOWN:
        if (dlg_control_hooks(h, msg, a, b)) return 1;
        dlgw_enable(h, true);
        dlgw_set_focus(h);
        return dlg_control_pass(h, msg, a, b);
    case DLGW_M_KEYDOWN:
        // The arrow keys belong to the field and its arrows; only Tab and
        // the page keys navigate.
        if (a == DLGW_VK_UP || a == DLGW_VK_DOWN) {
            step(dlg_blob_handle("cwnd2", c), h, a == DLGW_VK_UP ? 1 : -1);
            return 1;
        }
        break;
    case DLGW_M_CHAR:
        if (a == DLGW_VK_TAB) return 1;
        break;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// Puts the arrows at the right edge of the field, which gives up their width.
void attach_arrows(dlgw_handle field, dlgw_handle arrows, dlgw_rect r)
{
    int w = (int)(ARROWS_W * g_dlg_scale_x);
    if (w > r.w) w = r.w;
    dlgw_move(field, {r.x, r.y, r.w - w, r.h});
    dlgw_move(arrows, {r.x + r.w - w, r.y, w, r.h});
    dlgw_set_prop(arrows, "buddy", (int64_t)field);
}

dlgw_rect field_rect(cls_node* c)
{
    int32_t p[4] = {0, 0, SPIN_W, SPIN_H};
    dlg_ctl_pos(c, SPIN_W, SPIN_H, p);
    return dlg_scale_rect({p[0], p[1], p[2], p[3]});
}

// ---- member programs ----

// The number of setvalue's and setdefault's argument: 0 with *out and *shown
// set, 111 for a missing bound, 109 for no number, 198 outside the range.
int read_number(const char* who, bool quoted_ok, double* out, std::string* shown)
{
    cls_node* c = dlg_ctl_current();
    std::string base = std::string("spinner_") + who;
    if (!has_member(c, "min")) return dlg_ctl_missing((base + " min not found").c_str());
    if (!has_member(c, "max")) return dlg_ctl_missing((base + " max not found").c_str());
    tok_state t;
    tok_begin(&t, cls_native_args());
    std::string w = tok_next(&t, k_blank);
    std::string text;
    if (w[0] == '"') {
        if (!quoted_ok) {
            out_msg_class = OUT_ERROR;
            out_print_text("Quoted string not allowed");
            out_newline();
            return RC_TYPE_MISMATCH;
        }
        text = w.substr(1);
        if (!text.empty() && text.back() == '"') text.pop_back();
    } else {
        double x = dlg_numeric_text(w.c_str(), nullptr);
        if (!is_missing(x)) {
            char buf[64];
            snprintf(buf, sizeof buf, "%g", x);
            text = buf;
        } else {
            text = w;
        }
    }
    double x;
    if (text.empty() || str_to_double(text.c_str(), &x, 0)) return RC_TYPE_MISMATCH;
    if (x < dlg_member_double("min", c) || x > dlg_member_double("max", c)) return RC_SYNTAX;
    *out = x;
    *shown = w[0] == '"' ? text : w;
    return 0;
}

int spinner_setvalue()
{
    double x;
    std::string shown;
    int rc = read_number("setvalue", true, &x, &shown);
    if (rc) return rc;
    cls_node* c = dlg_ctl_current();
    if (!has_member(c, "value")) return dlg_ctl_missing("spinner_setvalue value not found");
    dlg_set_double_member(x, "value", c);
    dlgw_handle field = dlg_blob_handle("cwnd", c);
    if (field) {
        show_quietly(field, shown.c_str());
        spinner_changed(c, field);
    }
    return 0;
}

int spinner_setdefault()
{
    double x;
    std::string shown;
    int rc = read_number("setdefault", false, &x, &shown);
    if (rc) return rc;
    cls_node* c = dlg_ctl_current();
    if (!has_member(c, "value")) return dlg_ctl_missing("spinner_setdefault value not found");
    return dlg_set_double_member(x, "defaultval", c);
}

int spinner_setrange()
{
    cls_node* c = dlg_ctl_current();
    if (!has_member(c, "min")) return dlg_ctl_missing("spinner_setrange min not found");
    if (!has_member(c, "max")) return dlg_ctl_missing("spinner_setrange max not found");
    if (!has_member(c, "value")) return dlg_ctl_missing("spinner_setrange value not found");
    double bound[2] = {dlg_member_double("min", c), dlg_member_double("max", c)};
    tok_state t;
    tok_begin(&t, cls_native_args());
    for (double& b : bound) {
        std::string w = tok_next(&t, k_blank);
        if (w.empty() || w == ".") continue;
        if (w[0] == '"') w.erase(0, 1);
        double x = dlg_numeric_text(w.c_str(), nullptr);
        if (is_missing(x)) return RC_TYPE_MISMATCH;
        b = x;
    }
    if (tok_next(&t, k_blank)[0]) return RC_NOT_ALLOWED;
    if (bound[0] > bound[1]) bound[1] = bound[0];
    dlg_set_double_member(bound[0], "min", c);
    dlg_set_double_member(bound[1], "max", c);
    set_arrow_range(dlg_blob_handle("cwnd2", c), bound[0], bound[1]);
    double v = dlg_member_double("value", c);
    if (!(v < bound[0] || v > bound[1])) return 0;
    dlg_set_double_member(bound[0], "value", c);
    dlgw_handle field = dlg_blob_handle("cwnd", c);
    if (field) {
        show_quietly(field, whole(bound[0]).c_str());
        spinner_changed(c, field);
    }
    return 0;
}

int spinner_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("spinner_setposition pos key not found", "spinner_setposition pos not found", p);
    if (rc) return rc;
    cls_node* c = dlg_ctl_current();
    dlgw_handle field = dlg_blob_handle("cwnd", c), arrows = dlg_blob_handle("cwnd2", c);
    if (field && arrows) {
        attach_arrows(field, arrows, field_rect(c));
        if (dlg_member_double("hidden", c) == 1) dlgw_show(arrows, false);
    }
    return 0;
}

}  // namespace

bool dlg_spinner_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, SPIN_W, SPIN_H, pos)) return false;
    double v = dlg_member_double("value", c), lo = dlg_member_double("min", c), hi = dlg_member_double("max", c);
    std::string text = !is_missing(v) ? whole(v) : whole(lo);
    dlgw_rect r = field_rect(c);
    g_dlg_change_echo = 1;
    dlgw_handle field = dlg_control_make_window(DLGW_EDIT, "Edit", text.c_str(), r, page, id, dlgw_edit_proc, c);
    g_dlg_change_echo = 0;
    if (!field) return false;
    if (dlg_set_handle_member(c, "cwnd", field) || dlg_control_subclass(field, c, "wndproc", field_wndproc)) {
        dlgw_destroy(field);
        return false;
    }
    dlgw_handle arrows = dlg_control_make_window(DLGW_CONTROL, "msctls_updown32", "", r, page, id, arrows_proc, c);
    if (!arrows || dlg_set_handle_member(c, "cwnd2", arrows)) {
        if (arrows) dlgw_destroy(arrows);
        dlgw_destroy(field);
        return false;
    }
    attach_arrows(field, arrows, r);
    set_arrow_range(arrows, lo, hi);
    dlg_control_finish(c, field);
    return true;
}

void dlg_spinner_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code == DLGW_N_CHANGE && sender == dlg_blob_handle("cwnd", c)) spinner_changed(c, sender);
}

cls_member_fn dlg_spinner_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"setvalue", spinner_setvalue}, {"setdefault", spinner_setdefault},
        {"setrange", spinner_setrange}, {"setposition", spinner_setposition},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
