// The SEM Builder's text dialog logic and the Context Bar setters without a
// toolkit: names checked by the interpreter's rules, constraint and label
// texts, text-block texts with line breaks as character 26, and the tests of
// whether the selected variable is exogenous.
#pragma once

#include <string>

#include "graphics/render/device/gr_context.h"

enum {
    SEM_SETTING_MAX = 492,    // longest constraint, label or size text sent
    SEM_TEXT_MAX = 31999,     // longest text of the text dialog
    SEM_LINE_BREAK = 26       // how a text block's line break travels
};

// True when a non-empty name follows the rules (at most 32 characters, a
// letter or underscore first, no blank and none of the forbidden characters).
bool sem_name_valid(const char* text);
// The setters: 0 sent (or nothing to do), 198 refused ("An invalid name was
// specified." shown) for the name boxes.
int gui_sem_set_variable(graph_device_context* rec, const char* text);
int gui_sem_set_name(graph_device_context* rec, const char* text);
// The setting setters (kinds below): nothing for a text of more than 492 characters.
enum { SEM_SET_CNS_CONS = 0, SEM_SET_CNS, SEM_SET_CNS_MEAN, SEM_SET_CNS_VAR, SEM_SET_ERRLABEL,
       SEM_SET_TEXT_SIZE };
void gui_sem_set_setting(int kind, const char* text, graph_device_context* rec);
void gui_sem_set_cns_cons(const char* text, graph_device_context* rec);
void gui_sem_set_cns(const char* text, graph_device_context* rec);
void gui_sem_set_cns_mean(const char* text, graph_device_context* rec);
void gui_sem_set_cns_var(const char* text, graph_device_context* rec);
void gui_sem_set_errlabel(const char* text, graph_device_context* rec);
void gui_sem_set_text_size(const char* text, graph_device_context* rec);

// Text of the dialog: line breaks (CR LF, or LF alone) to 26 and back.
std::string sem_text_to_model(const std::string& text);
std::string sem_text_from_model(const std::string& text);
// The text of the selected text block (.__SEMG.dbsettings.text), "" when missing.
std::string sem_selected_text();
// OK of the text dialog: sends "SetTextSelected" (modify) or "AddText", then
// "UpdateDlg"; false when the text was refused (nothing sent).
bool gui_sem_text_ok(graph_device_context* rec, bool modify, int x, int y,
                     const std::string& text);

// The postestimation dialogs of the frame: sem_estat under the instance
// "sem_estat_NAME" (names of at most 18 characters) and sem_p under
// "sem_p_NAME" (at most 22), each with the argument "-NAME-", owned by the
// window (parent, null for none); 0, or the launch's code (nothing for a
// longer name).
int gui_sem_estat_dialog(void* parent, const char* name);
int gui_sem_predict_dialog(void* parent, const char* name);
