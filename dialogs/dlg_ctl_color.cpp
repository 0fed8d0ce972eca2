// The colour control (d_color): an owner-drawn button showing a swatch of
// its value, three integers 0-255 (red, green, blue) separated by blanks.
// A click opens the colour chooser of the window layer's back end; the 16
// custom colours of the chooser are kept for the whole process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/tokenizer.h"

uint32_t g_dlg_custom_colors[DLG_CUSTOM_COLORS];

namespace {

const char k_blank[] = " ";  // words are separated by blanks only; signs stay with numbers

enum {
    COLOR_W = 40, COLOR_H = 20,  // size when the statement leaves it out
    COLOR_TEXT_EXAMINED = 11,    // characters of a value read as a colour
};

bool is_digits(const std::string& w)
{
    return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
}

bool is_integer(const std::string& w)
{
    size_t k = !w.empty() && (w[0] == '-' || w[0] == '+') ? 1 : 0;
    return is_digits(w.substr(k));
}

// Paints the swatch: the frame always, the colour only when value is valid.
// The headless record keeps what was painted: the colour as 0xRRGGBB, or -1
// for the frame alone, and whether it was drawn pressed.
void draw(cls_node* c, bool pressed)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (!h) return;
    int rgb[3];
    const char* v = dlg_member_string("value", c);
    int64_t swatch = dlg_color_parse(v, rgb) ? (rgb[0] << 16 | rgb[1] << 8 | rgb[2]) : -1;
    dlgw_set_prop(h, "swatch", swatch);
    dlgw_set_prop(h, "pressed", pressed ? 1 : 0);
    if (g_dlgw_hooks.changed) g_dlgw_hooks.changed(h, DLGW_C_REDRAW);
}

int color_setvalue()
{
    cls_node* c = dlg_ctl_current();
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return dlg_ctl_missing("cpic_setrgb value not found");
    tok_state t;
    tok_begin(&t, cls_native_args());
    std::string w = tok_next(&t, k_blank);
    std::string text;
    if (w[0] == '"') {
        text = dlg_ctl_plain_arg();
    } else if (!is_integer(w)) {
        text = dlg_ctl_quoted_or_value_arg();
    } else {
        // Up to three integer words make one colour text.
        text = w;
        for (int i = 0; i < 2; ++i) {
            const char* at = t.pos;
            std::string next = tok_next(&t, k_blank);
            if (!is_integer(next)) {
                t.pos = at;
                break;
            }
            text += " " + next;
        }
    }
    static const char* const k_names[3] = {"red", "green", "blue"};
    int part[3] = {0, 0, 0};
    tok_state words;
    tok_begin(&words, text.c_str());
    for (int i = 0; i < 3; ++i) {
        std::string word = tok_next(&words, k_blank);
        bool ok = is_integer(word);
        if (ok) part[i] = atoi(word.c_str());
        if (!ok || part[i] < 0 || part[i] > 255)
            dlg_debug_line((std::string("cpic_setrgb ") + k_names[i] + " value invalid").c_str());
    }
    char buf[64];
    snprintf(buf, sizeof buf, "%d %d %d", part[0], part[1], part[2]);
    int rc = cls_set_string(v, buf);
    if (!rc) draw(c, false);
    return rc;
}

intptr_t color_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

}  // namespace

bool dlg_color_parse(const char* text, int rgb[3])
{
    if (!text) return false;
    std::string s(text, strnlen(text, COLOR_TEXT_EXAMINED));
    size_t b1 = s.find(' ');
    if (b1 == std::string::npos) return false;
    size_t b2 = s.find(' ', b1 + 1);
    if (b2 == std::string::npos) return false;
    std::string w[3] = {s.substr(0, b1), s.substr(b1 + 1, b2 - b1 - 1), s.substr(b2 + 1)};
    for (int i = 0; i < 3; ++i) {
        if (!is_digits(w[i]) || w[i].size() > 3) return false;
        rgb[i] = atoi(w[i].c_str());
        if (rgb[i] > 255) return false;
    }
    return true;
}

bool dlg_color_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, COLOR_W, COLOR_H, pos)) return false;
    dlgw_handle h = dlg_control_make_window(DLGW_BUTTON, "Button", "", dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]}),
                                            page, id, dlgw_button_proc, c);
    if (!h) return false;
    dlgw_set_flags(h, DLGW_F_OWNERDRAW);
    if (dlg_set_handle_member(c, "cwnd", h) || dlg_control_subclass(h, c, "wndproc", color_wndproc)) {
        dlgw_destroy(h);
        return false;
    }
    dlg_control_finish(c, h);
    draw(c, false);
    return true;
}

// A click opens the chooser when the control has onchange and a valid
// colour; a confirmed choice becomes the value and onchange runs.
void dlg_color_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code != DLGW_N_CLICKED) return;
    const char* action = dlg_member_string("onchange", c);
    int rgb[3];
    if (!action || !dlg_color_parse(dlg_member_string("value", c), rgb)) return;
    if (!g_dlgw_hooks.choose_color || !g_dlgw_hooks.choose_color(sender, rgb, g_dlg_custom_colors)) return;
    char buf[64];
    snprintf(buf, sizeof buf, "%d %d %d", rgb[0], rgb[1], rgb[2]);
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING || cls_set_string(v, buf)) return;
    draw(c, false);
    dlg_ctl_run_member(c, "onchange");
}

cls_member_fn dlg_color_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setvalue", color_setvalue}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
