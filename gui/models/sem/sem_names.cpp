// Context Bar setters and the text dialog's texts of the SEM Builder.
#include "gui/models/sem/sem_names.h"

#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_launch.h"
#include "gui/models/sem/sem_signal.h"
#include "kernel/interp/kernel.h"

namespace {

// Turns edits to names, constraints, labels and text blocks into diagram signals. Name setters
// check the text first, setting setters pick a signal from a table and ask for a redraw, and the
// text dialog's OK converts line breaks before sending. Each sender finds its target through
// sem_diagram_id, and nothing is sent without a record. The two dialog launchers at the end work
// from a name alone.
const char k_sem_forbidden[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

const char k_sem_invalid_name[] = "An invalid name was specified.";

// The string value of a class-system path; false when it does not resolve
// to a string.
bool sem_class_string(const char* path, std::string* out)
{
    cls_node* n = cls_find_path(path);
    if (!n) return false;
    const char* s = cls_get_string(n);
    if (!s) return false;
    *out = s;
    return true;
}

// Empty text skips the name check and is still sent, so a name box can be cleared. A return of 0
// means only that the name was not refused, since the signal's own result is not passed on.
int sem_send_name(graph_device_context* rec, const char* text, const char* signal,
                  const char* undo)
{
    if (!rec) return 0;
    if (text[0] && !sem_name_valid(text)) {
        kern_message_box(nullptr, 0, k_sem_invalid_name, nullptr, nullptr, nullptr, 0);
        return 198;
    }
    gui_sem_signal(sem_diagram_id(rec), signal, text, undo);
    return 0;
}

}  // namespace

bool sem_name_valid(const char* text)
{
    const size_t n = std::strlen(text);
    if (n == 0 || n > 32) return false;
    const char c = text[0];
    // Only ASCII letters or an underscore may come first: "x1" passes, "1x" does not.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
    // The loop stops before the terminating null, which strchr would otherwise find in any string.
    for (const char* p = text; *p; p++)
        if (*p == ' ' || std::strchr(k_sem_forbidden, *p)) return false;
    return true;
}

int gui_sem_set_variable(graph_device_context* rec, const char* text)
{
    return sem_send_name(rec, text ? text : "", "SetVariable", "set observed variable");
}

int gui_sem_set_name(graph_device_context* rec, const char* text)
{
    return sem_send_name(rec, text ? text : "", "SetName", "set latent variable name");
}

void gui_sem_set_setting(int kind, const char* text, graph_device_context* rec)
{
    struct setting {
        const char* word;    // the setting's word in the argument
        const char* signal;  // the signal
        const char* undo;    // its undo text
    };
    // Indexed by kind, so the rows must stay in the order of the SEM_SET_ enum, with
    // SEM_SET_TEXT_SIZE last because the range check uses it as the upper bound.
    static const setting k_settings[] = {
        {"cns_cons", "SetSelected", "set constraint"},
        {"cns", "SetSelected", "set constraint"},
        {"cns_mean", "SetSelected", "set constraint"},
        {"cns_var", "SetSelected", "set constraint"},
        {"errlabel", "SetSelected", "set error variable label"},
        {"textstyle.size", "SetStyleSelected", "set font size"}};
    if (!rec || !text || kind < 0 || kind > SEM_SET_TEXT_SIZE) return;
    if (std::strlen(text) > SEM_SETTING_MAX) return;
    const setting& s = k_settings[kind];
    // Kind 5 with text 12 gives textstyle.size "12", sent as SetStyleSelected. Draw follows only
    // when that signal returns 0.
    const std::string arg = std::string(s.word) + " \"" + text + "\"";
    if (gui_sem_signal(sem_diagram_id(rec), s.signal, arg.c_str(), s.undo) == 0)
        gui_sem_signal(sem_diagram_id(rec), "Draw", "", "");
}

void gui_sem_set_cns_cons(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_CNS_CONS, t, r); }
void gui_sem_set_cns(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_CNS, t, r); }
void gui_sem_set_cns_mean(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_CNS_MEAN, t, r); }
void gui_sem_set_cns_var(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_CNS_VAR, t, r); }
void gui_sem_set_errlabel(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_ERRLABEL, t, r); }
void gui_sem_set_text_size(const char* t, graph_device_context* r) { gui_sem_set_setting(SEM_SET_TEXT_SIZE, t, r); }

std::string sem_text_to_model(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // CR LF becomes one character and the extra step skips the LF; a CR without an LF after it
        // is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back((char)SEM_LINE_BREAK);
            i++;
        } else if (text[i] == '\n') {
            out.push_back((char)SEM_LINE_BREAK);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Breaks come back as LF alone, so text entered with CR LF does not regain its CR.
std::string sem_text_from_model(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == (char)SEM_LINE_BREAK) out += "\n";
        else out.push_back(c);
    }
    return out;
}

std::string sem_selected_text()
{
    std::string s;
    // A failed lookup leaves s untouched, hence the empty result.
    sem_class_string(".__SEMG.dbsettings.text", &s);
    return s;
}

bool gui_sem_text_ok(graph_device_context* rec, bool modify, int x, int y, const std::string& text)
{
    if (!rec) return false;
    // The cut comes before the conversion, which can only shorten the text, so the result stays
    // within SEM_TEXT_MAX.
    const std::string t = sem_text_to_model(text.substr(0, SEM_TEXT_MAX));
    const char* id = sem_diagram_id(rec);
    int rc;
    if (modify) {
        rc = gui_sem_signal(id, "SetTextSelected", t.c_str(), "modify text");
    } else {
        // A new block carries its position: x 10, y 20 and text Hi give 10 20 "Hi". Modifying
        // ignores x and y.
        const std::string a = std::to_string(x) + " " + std::to_string(y) + " \"" + t + "\"";
        rc = gui_sem_signal(id, "AddText", a.c_str(), "add text");
    }
    if (rc) return false;
    gui_sem_signal(id, "UpdateDlg", "text", "");
    return true;
}

namespace {

// For sem_estat and the name Graph, the instance is sem_estat_Graph and the argument -Graph-. A
// null or overlong name returns 0 without launching.
int sem_launch(void* parent, const char* name, size_t limit, const char* file)
{
    if (!name || std::strlen(name) > limit) return 0;
    const std::string inst = std::string(file) + "_" + name;
    const std::string arg = std::string("-") + name + "-";
    return dlg_launch_reported(inst.c_str(), file, arg.c_str(), parent, 0);
}

}  // namespace

// Both limits cap the instance name at 28 characters: 10 for "sem_estat_" plus 18 here, 6 for
// "sem_p_" plus 22 below.
int gui_sem_estat_dialog(void* parent, const char* name) { return sem_launch(parent, name, 18, "sem_estat"); }
int gui_sem_predict_dialog(void* parent, const char* name) { return sem_launch(parent, name, 22, "sem_p"); }
