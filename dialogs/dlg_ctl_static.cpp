// The static controls: frames (d_frame), group boxes (d_groupbox), one-line
// texts (d_text), read-only text boxes (d_textbox) and hyperlinks
// (d_hyperlink), whose click runs the button's push handler.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/missing.h"

namespace {

enum { STATIC_W = 100, STATIC_H = 20, TEXT_H = 15, TEXT_DROP = 3, TEXTBOX_H = 30, LINK_H = 15 };
enum { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

int align_of(cls_node* c)
{
    double a = dlg_member_double("align", c);
    return a == ALIGN_CENTRE || a == ALIGN_RIGHT ? (int)a : ALIGN_LEFT;
}

// A hyperlink is as wide as its label, placed by its alignment in the width
// its statement gives (pixels).
dlgw_rect link_rect(cls_node* c, dlgw_handle any, dlgw_rect r)
{
    const char* label = dlg_member_string("label", c);
    int tw = 0, th = 0;
    dlgw_text_extent(any, label ? label : "", &tw, &th);
    int a = align_of(c);
    int x = a == ALIGN_RIGHT ? r.x + r.w - tw : a == ALIGN_CENTRE ? r.x + r.w / 2 - tw / 2 : r.x;
    return {x, r.y, tw, r.h};
}

enum { UNDERLINED_FONT = 2, HAND_CURSOR = 1 };

// A hyperlink underlines itself while the mouse is over it: the first move
// keeps the font it had and makes the underlined one; the link holds the
// capture until the pointer leaves its rectangle.
intptr_t link_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_MOUSEMOVE) {
        bool found = false;
        dlgw_prop(h, "ORIGINALFONT", &found);
        if (!found) {
            dlgw_set_prop(h, "ORIGINALFONT", dlgw_prop(h, "font"));
            dlgw_set_prop(h, "UNDERLINEFONT", UNDERLINED_FONT);
        }
        dlgw_rect r = dlgw_rect_of(h);
        bool inside = a >= 0 && b >= 0 && a < r.w && b < r.h;
        if (dlgw_capture() != h) {
            dlgw_set_prop(h, "font", dlgw_prop(h, "UNDERLINEFONT"));
            dlgw_set_capture(h);
        } else if (!inside) {
            dlgw_set_prop(h, "font", dlgw_prop(h, "ORIGINALFONT"));
            dlgw_release_capture();
        }
        return 0;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

enum { CAPTION_DX = 7, CAPTION_PAD = 4 };

// The caption window of a group box under visual styles: as wide as its text
// and 4 pixels, as high as the font.
void place_caption(dlgw_handle caption, int x, int y)
{
    const char* text = dlgw_text(caption);
    int tw = 0, th = 0;
    dlgw_text_extent(caption, text, &tw, &th);
    dlg_move_window(caption, x, y, tw + (text[0] ? CAPTION_PAD : 0), dlgw_font_height());
}

// The caption keeps its own properties, which go with it.
intptr_t caption_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_proc old = (dlgw_proc)(intptr_t)dlgw_prop(h, "wndproc");
    intptr_t r = old ? old(h, msg, a, b) : dlgw_default_proc(h, msg, a, b);
    if (msg == DLGW_M_DESTROY) dlgw_remove_props(h);
    return r;
}

// A group box passes its enabling and showing on to its caption window.
intptr_t groupbox_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    intptr_t r = dlg_control_pass(h, msg, a, b);
    dlgw_handle caption = (dlgw_handle)dlgw_prop(h, "cwnd2");
    if (caption && msg == DLGW_M_ENABLE) dlgw_enable(caption, a != 0);
    if (caption && msg == DLGW_M_SHOW) dlgw_show(caption, a != 0);
    return r;
}

// Under visual styles the group box's caption is a window of its own.
bool make_caption(cls_node* c, dlgw_handle box, dlgw_rect r, const char* label)
{
    dlgw_handle page = dlgw_parent(box);
    dlgw_handle cap = dlgw_create(DLGW_CONTROL, "Static", label, DLGW_S_CHILD, {0, 0, 0, 0}, page, 0, nullptr, c);
    if (!cap) return false;
    dlgw_set_user(cap, c);
    dlg_set_gui_font(cap);
    dlgw_set_prop(cap, "wndproc", (int64_t)(intptr_t)dlgw_subclass(cap, caption_proc));
    dlgw_set_prop(cap, "xptheme", 0);  // no theme data of its own
    dlgw_set_prop(cap, "groupbox", 1);
    dlgw_set_prop(cap, "align", ALIGN_CENTRE);
    place_caption(cap, r.x + CAPTION_DX, r.y);
    dlgw_show(cap, true);
    dlgw_bring_to_top(cap);
    dlgw_set_prop(box, "cwnd2", (int64_t)cap);
    return true;
}

const char* class_prefix(int type)
{
    switch (type) {
    case DLG_FRAME: return "frame";
    case DLG_GROUPBOX: return "groupbox";
    case DLG_TEXT: return "text";
    case DLG_TEXTBOX: return "textbox";
    default: return "hyperlink";
    }
}

// The label shown again and the dialog under it repainted.
int show_label(const std::string& text, const char* not_found)
{
    cls_node* c = dlg_ctl_current();
    int rc = dlg_ctl_set_string("label", text.c_str(), not_found);
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (rc || !h) return rc;
    dlgw_set_text(h, text.c_str());
    if (dlgw_parent(h)) dlgw_set_prop(dlgw_parent(h), "invalid", 1);
    return 0;
}

int groupbox_setlabel()
{
    std::string text = dlg_ctl_plain_arg();
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    dlgw_handle caption = (dlgw_handle)dlgw_prop(h, "cwnd2");
    if (!caption) return show_label(text, "groupbox_setlabel label not found");
    int rc = dlg_ctl_set_string("label", text.c_str(), "groupbox_setlabel label not found");
    if (rc) return rc;
    dlgw_rect r = dlgw_rect_of(caption);
    dlgw_set_text(caption, text.c_str());
    place_caption(caption, r.x, r.y);
    return 0;
}
int text_setlabel() { return show_label(dlg_ctl_reader_arg(), "txt_setlabel label not found"); }
int textbox_setlabel() { return show_label(dlg_ctl_quoted_or_value_arg(), "textbox_setlabel label not found"); }
int hyperlink_setlabel() { return show_label(dlg_ctl_reader_arg(), "hyperlink_setlabel label not found"); }

int static_setposition()
{
    cls_node* c = dlg_ctl_current();
    int type = dlg_control_type(c);
    std::string pre = class_prefix(type);
    int32_t p[4];
    int rc = dlg_ctl_read_position((pre + "_setposition pos key not found").c_str(),
                                   (pre + "_setposition pos not found").c_str(), p);
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (rc || !h) return rc;
    if (type == DLG_TEXT) {
        dlg_move_window_scaled(h, p[0], p[1] + TEXT_DROP, p[2], p[3]);
        int32_t rec[4] = {p[0], p[1], p[2], TEXT_H};
        return cls_set_blob(cls_follow(cls_member_node(c, "pos")), rec, (int)sizeof rec);
    }
    if (type == DLG_HLINK) {
        dlgw_rect r = link_rect(c, h, dlg_scale_rect({p[0], p[1], p[2], p[3]}));
        dlg_move_window(h, r.x, r.y, r.w, r.h);
        return 0;
    }
    dlg_control_place(c);
    dlgw_handle caption = (dlgw_handle)dlgw_prop(h, "cwnd2");
    if (caption) {
        dlgw_rect cr = dlgw_rect_of(caption);
        dlg_move_window(caption, (int)((p[0] + CAPTION_DX) * g_dlg_scale_x), (int)(p[1] * g_dlg_scale_y), cr.w, cr.h);
    }
    return 0;
}

}  // namespace

bool dlg_static_create(cls_node* c, int id, dlgw_handle page)
{
    int type = dlg_control_type(c);
    int dh = type == DLG_TEXTBOX ? TEXTBOX_H : type == DLG_HLINK ? LINK_H : STATIC_H;
    int32_t pos[4];
    if (!dlg_ctl_pos(c, STATIC_W, dh, pos)) return false;
    if (type == DLG_TEXT) {
        // A text is 15 units high, three below its y, whatever its statement says.
        pos[3] = TEXT_H;
        int32_t rec[4] = {pos[0], pos[1], ((const int32_t*)dlg_member_blob("pos", c))[2], TEXT_H};
        cls_set_blob(cls_follow(cls_member_node(c, "pos")), rec, (int)sizeof rec);
        pos[1] += TEXT_DROP;
    } else if (type == DLG_HLINK) {
        pos[1] += TEXT_DROP;
    }
    dlgw_rect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
    const char* label = dlg_member_string("label", c);
    if (!label || type == DLG_FRAME) label = "";
    dlgw_handle h = 0;
    switch (type) {
    case DLG_TEXTBOX:
        h = dlg_control_make_window(DLGW_EDIT, "Edit", label, r, page, id, dlgw_edit_proc, c);
        if (h) dlgw_set_flags(h, DLGW_F_READONLY | DLGW_F_MULTILINE);
        break;
    case DLG_HLINK:
        h = dlg_control_make_window(DLGW_CONTROL, "Static", label, link_rect(c, page, r), page, id,
                                    dlgw_button_proc, c);
        if (h) {
            dlgw_set_prop(h, "HYPERLINK", 1);
            dlgw_set_prop(h, "cursor", HAND_CURSOR);
        }
        break;
    case DLG_GROUPBOX:
        h = dlg_control_make_window(DLGW_CONTROL, "Button", dlgw_visual_styles() ? "" : label, r, page, id,
                                    nullptr, c);
        if (h) dlgw_set_prop(h, "groupbox", 1);
        break;
    default:
        h = dlg_control_make_window(DLGW_CONTROL, "Static", label, r, page, id, nullptr, c);
        if (h && type == DLG_FRAME) dlgw_set_prop(h, "etched", 1);
        break;
    }
    if (!h) return false;
    if (type == DLG_TEXT || type == DLG_TEXTBOX || type == DLG_HLINK) dlgw_set_prop(h, "align", align_of(c));
    if (dlg_set_handle_member(c, "cwnd", h) ||
        dlg_control_subclass(h, c, "wndproc",
                             type == DLG_HLINK ? link_proc : type == DLG_GROUPBOX ? groupbox_proc : nullptr) ||
        (type == DLG_GROUPBOX && dlgw_visual_styles() && !make_caption(c, h, r, label))) {
        dlgw_destroy((dlgw_handle)dlgw_prop(h, "cwnd2"));
        dlgw_destroy(h);
        return false;
    }
    dlg_control_finish(c, h);
    return true;
}

void dlg_static_notify(cls_node* c, dlgw_handle, int code)
{
    if (code == DLGW_N_CLICKED && dlg_control_type(c) == DLG_HLINK) dlg_button_push(c);
}

cls_member_fn dlg_frame_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setposition", static_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_groupbox_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setlabel", groupbox_setlabel}, {"setposition", static_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_text_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setlabel", text_setlabel}, {"setposition", static_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_textbox_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setlabel", textbox_setlabel}, {"setposition", static_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}

cls_member_fn dlg_hyperlink_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setlabel", hyperlink_setlabel}, {"setposition", static_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
