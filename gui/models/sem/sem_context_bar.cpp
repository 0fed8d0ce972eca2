// The Context Bar's layouts, their initial values and the commands of its
// controls.
#include "gui/models/sem/sem_context_bar.h"

#include <cctype>
#include <cstring>

#include "classes/cls_access.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/sem/sem_names.h"
#include "kernel/data/dataset.h"

namespace {

// Goes through cls_follow so that a path naming a reference gives the node it refers to; the type
// tests in the callers then see the target. Null when the path finds nothing.
cls_node* sembar_node(const char* path)
{
    cls_node* n = cls_find_path(path);
    return n ? cls_follow(n) : nullptr;
}

// Shared start of the box controls. A null path leaves the text empty, for callers such as layouts
// 2 and 8 that check or choose the initial value themselves.
sembar_control sembar_box(int id, int kind, const char* caption, const char* tip, int width,
                          const char* path)
{
    sembar_control c{id, kind, caption, tip, width, 0, "", {}};
    if (path) c.text = sembar_string_at(path);
    return c;
}

// The caption doubles as the tooltip, since an icon edit shows its icon in the caption's place.
// The width of 120 here is the whole box.
sembar_control sembar_cns(int id, const char* caption, int icon, const char* path)
{
    sembar_control c = sembar_box(id, SEMBAR_K_ICON_EDIT, caption, caption, 120, path);
    c.icon = icon;
    return c;
}

// The icon number decides the kind: 0 gives a button showing its caption, anything else one
// showing just its icon. The rotate buttons therefore pass an empty caption and put their wording
// in the tip.
sembar_control sembar_button(int id, const char* caption, const char* tip, int icon)
{
    return sembar_control{id, icon ? SEMBAR_K_ICON_BUTTON : SEMBAR_K_BUTTON, caption, tip, 0, icon, "", {}};
}

sembar_control sembar_label(int id, const char* caption)
{
    return sembar_control{id, SEMBAR_K_LABEL, caption, "", 0, 0, "", {}};
}

sembar_control sembar_properties() { return sembar_button(SEMBAR_PROPERTIES, "  Properties...", "Properties", 0); }

// The constraint boxes of a variable layout.
void sembar_add_exog(std::vector<sembar_control>* out)
{
    // Kind -1 matches neither branch, so a layout then gets no constraint box at all.
    const int kind = sembar_exog_kind();
    if (kind == 1) {
        out->push_back(sembar_cns(SEMBAR_CNS_MEAN, "Constrain mean", 330, ".__SEMG.dbsettings.cns_mean"));
        out->push_back(sembar_cns(SEMBAR_CNS_VAR, "Constrain variance", 331, ".__SEMG.dbsettings.cns_var"));
    } else if (kind == 0) {
        out->push_back(sembar_cns(SEMBAR_CNS_CONS, "Constrain intercept", 328, ".__SEMG.dbsettings.cns_cons"));
    }
}

void sembar_add_error_tools(std::vector<sembar_control>* out)
{
    out->push_back(sembar_label(SEMBAR_ERROR_LABEL, "  Error:"));
    out->push_back(sembar_button(SEMBAR_ROTATE_LEFT, "", "Rotate error left", 324));
    out->push_back(sembar_button(SEMBAR_ROTATE_RIGHT, "", "Rotate error right", 325));
}

// A plain integer: an optional sign and digits only.
bool sembar_plain_integer(const char* s, long long* value)
{
    // A lone sign or an empty string is refused, as are blanks and decimal points: "+1" gives 1,
    // while "1.0" and " 1" fail.
    const char* p = s;
    if (*p == '+' || *p == '-') p++;
    if (!*p) return false;
    long long v = 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        // Digits past this bound are still checked but no longer added, so a very long number
        // can't overflow v. The result is then not the true value, which is enough for a caller
        // that compares it with 0 and 1.
        if (v < 1000000000) v = v * 10 + (*p - '0');
    }
    *value = s[0] == '-' ? -v : v;
    return true;
}

}  // namespace

// A missing node, a node of another type and a null string all come back as "", so a caller can't
// tell them from a string that is really empty.
std::string sembar_string_at(const char* path)
{
    cls_node* n = sembar_node(path);
    if (!n || cls_type(n) != CLS_T_STRING) return "";
    const char* s = cls_get_string(n);
    return s ? s : "";
}

// The output is cleared before the path is looked up, so a false return leaves it empty rather
// than holding old entries.
bool sembar_array_strings(const char* path, std::vector<std::string>* out)
{
    out->clear();
    cls_node* a = sembar_node(path);
    if (!a || cls_type(a) != CLS_T_ARRAY) return false;
    const int top = cls_array_maxdex(a);
    // The bound is inclusive because cls_array_maxdex gives the highest index, not a count. An
    // element that is absent or not a string still adds an empty entry, which keeps list positions
    // equal to array indexes.
    for (int i = 0; i <= top; i++) {
        cls_node* e = cls_array_element(a, i);
        if (e) e = cls_follow(e);
        const char* s = e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : nullptr;
        out->push_back(s ? s : "");
    }
    return true;
}

// An absent or empty setting counts as 0 and gives the intercept box. Text that is present but is
// neither 0 nor 1 as a plain integer gives -1: "01" yields 1, "2" and "yes" yield -1.
int sembar_exog_kind()
{
    cls_node* n = sembar_node(".__SEMG.dbsettings.isexog");
    if (!n || cls_type(n) != CLS_T_STRING) return 0;
    const char* s = cls_get_string(n);
    if (!s || !*s) return 0;  // missing
    long long v = 0;
    if (!sembar_plain_integer(s, &v)) return -1;
    if (v == 1) return 1;
    if (v == 0) return 0;
    return -1;
}

bool sembar_valid_name(const std::string& name)
{
    // strchr also matches the terminating zero, so a name with an embedded zero byte is refused
    // too.
    static const char k_refused[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
    if (name.empty() || name.size() > 32) return false;
    // The cast to unsigned char is needed because isalpha is undefined for negative char values.
    const unsigned char first = (unsigned char)name[0];
    if (!(std::isalpha(first) || first == '_')) return false;
    for (char c : name)
        if (std::strchr(k_refused, c)) return false;
    return true;
}

// Cases that break share the Properties button added after the switch; those that return early
// decide about it themselves. Layout 9 is thus the Properties button alone, and an unknown layout
// gets one empty label.
std::vector<sembar_control> sembar_layout(int layout)
{
    std::vector<sembar_control> out;
    switch (layout) {
    case 1:
        out.push_back(sembar_box(SEMBAR_NAME, SEMBAR_K_EDIT, "  Name:", "Latent variable name", 120,
                                 ".__SEMG.dbsettings.lname"));
        sembar_add_exog(&out);
        sembar_add_error_tools(&out);
        break;
    case 2: {
        sembar_control v = sembar_box(SEMBAR_VARIABLE, SEMBAR_K_COMBO, "Variable:", "Observed variable",
                                      120, nullptr);
        // Without a current dataset the combo list stays empty, but the box is still made and can
        // take a name.
        if (ds_current)
            for (int i = 0; i < ds_nvars(); i++) v.list.push_back(ds_current->names[i]);
        const std::string name = sembar_string_at(".__SEMG.dbsettings.varname");
        // A stored name that fails the check is dropped and the box starts empty, instead of
        // showing text the model's names would refuse.
        if (sembar_valid_name(name)) v.text = name;
        out.push_back(v);
        sembar_add_exog(&out);
        sembar_add_error_tools(&out);
        break;
    }
    case 3:
    case 4:
        sembar_add_exog(&out);
        break;
    case 5:
        out.push_back(sembar_cns(SEMBAR_CNS, "Constrain parameter", 329, ".__SEMG.dbsettings.cns"));
        break;
    // Same constraint box as layout 5, with the Mirror button added.
    case 6:
        out.push_back(sembar_cns(SEMBAR_CNS, "Constrain parameter", 329, ".__SEMG.dbsettings.cns"));
        out.push_back(sembar_button(SEMBAR_MIRROR, "  Mirror", "Mirror covariance", 0));
        break;
    case 7:
        out.push_back(sembar_box(SEMBAR_LABEL, SEMBAR_K_EDIT, "  Label:", "Error variable label", 120,
                                 ".__SEMG.dbsettings.errlabel"));
        out.push_back(sembar_cns(SEMBAR_CNS_VAR, "Constrain variance", 331, ".__SEMG.dbsettings.cns_var"));
        break;
    case 8: {
        sembar_control size = sembar_box(SEMBAR_SIZE, SEMBAR_K_COMBO, "Size:", "Set font point size", 60,
                                         nullptr);
        // Without the style object the Size box stands alone, empty.
        const bool styles = sembar_node("__SEM_STYLES_LABEL.pointsize") != nullptr;
        if (styles) {
            sembar_array_strings("__SEM_STYLES_LABEL.pointsize", &size.list);
            size.text = sembar_string_at(".__SEMG.dbsettings.textstyle_size");
        }
        out.push_back(size);
        if (styles) out.push_back(sembar_properties());
        return out;
    }
    case 9:
        break;
    default:
        out.push_back(sembar_label(SEMBAR_EMPTY_LABEL, ""));
        return out;
    }
    out.push_back(sembar_properties());
    return out;
}

// The boxes go through setters whose outcome is not passed on, so they return 0 once there is a
// record. The buttons return what semdoc_signal returns, which can be nonzero as well. The text is
// used by the boxes alone.
int sembar_command(int id, graph_device_context* r, const std::string& text)
{
    if (!r) return 1;
    const char* t = text.c_str();
    switch (id) {
    // Argument order differs between the setters: variable and name take the record first, the
    // others take the text first.
    case SEMBAR_VARIABLE: gui_sem_set_variable(r, t); return 0;
    case SEMBAR_NAME: gui_sem_set_name(r, t); return 0;
    case SEMBAR_CNS_CONS: gui_sem_set_cns_cons(t, r); return 0;
    case SEMBAR_CNS: gui_sem_set_cns(t, r); return 0;
    case SEMBAR_CNS_MEAN: gui_sem_set_cns_mean(t, r); return 0;
    case SEMBAR_CNS_VAR: gui_sem_set_cns_var(t, r); return 0;
    case SEMBAR_LABEL: gui_sem_set_errlabel(t, r); return 0;
    case SEMBAR_SIZE: gui_sem_set_text_size(t, r); return 0;
    case SEMBAR_PROPERTIES: return semdoc_signal(r->name, "SelectionsDlg", "", "");
    case SEMBAR_ROTATE_LEFT: return semdoc_signal(r->name, "RotateError", "left", "rotate error");
    case SEMBAR_ROTATE_RIGHT: return semdoc_signal(r->name, "RotateError", "right", "rotate error");
    case SEMBAR_MIRROR: return semdoc_signal(r->name, "MirrorCov", "", "mirror covariance");
    case SEMBAR_ROT_MEAS_LEFT:
        return semdoc_signal(r->name, "RotateMeasurements", "left", "rotate measurements");
    case SEMBAR_ROT_MEAS_RIGHT:
        return semdoc_signal(r->name, "RotateMeasurements", "right", "rotate measurements");
    default: return 1;
    }
}
