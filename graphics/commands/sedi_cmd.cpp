// The _sedi command: the SEM Builder's matrix-language code tells a diagram
// window which toolbar to offer, the sizes of new variables, undo and redo,
// the estimates shown, the selection and the property sheet, and opens
// dialogs and message boxes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/commands/commands.h"
#include "graphics/commands/gedi_args_cmd.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/changes.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    kSediWordKept = 32,          // characters of a subcommand, dialog or new name kept
    kSediArgTextMax = 5400,      // characters of a dialog's argument text
    kSediStopboxLineMax = 501,   // characters of one message-box line
    kSediStopboxLines = 4        // lines of a message box
};

int sem_sub_level(int max, int* field)
{
    ge_tok n = ge_next(GE_SEP_WORD);
    int level = 0;
    if (!ge_read_level(n.text, max, &level)) return ge_not_allowed(n.text);
    if (const int rc = ge_check_rest()) return rc;
    *field = level;
    return 0;
}

// A number word or the not-allowed error, then nothing may follow.
int sem_number_then_rest(double* x)
{
    std::string as_read;
    if (!ge_read_number(GE_SEP_NUMBER, x, &as_read)) return ge_not_allowed(as_read);
    return ge_check_rest();
}

int sem_sub_flag(uint8_t* flag)
{
    double x = 0;
    if (const int rc = sem_number_then_rest(&x)) return rc;
    *flag = (uint8_t)(ge_trunc(x) != 0);
    return 0;
}

int sem_sub_undo_redo(uint8_t* ok, char* text, size_t cap)
{
    std::string as_read;
    double x = 0;
    if (!ge_read_number(GE_SEP_NUMBER, &x, &as_read)) return ge_not_allowed(as_read);
    ge_tok t = ge_next(GE_SEP_WORD);
    if (const int rc = ge_check_rest()) return rc;
    if (!ge_copy_field(text, cap, t.text)) return RC_SYNTAX;
    *ok = (uint8_t)(ge_trunc(x) != 0);
    return 0;
}

// latentsize and observedsize: word-set tokens as numbers without missing
// values, 0 when absent or not numeric; the rest of the line is not checked.
int sem_sub_size(double* width, double* height)
{
    double* const fields[] = {width, height};
    for (double* f : fields) {
        ge_tok t = ge_next(GE_SEP_WORD);
        double v = 0;
        if (!t.present || str_to_double(t.text.c_str(), &v, 0)) v = 0;
        *f = v;
    }
    return 0;
}

int sem_sub_toolbar(graph_device_context* r)
{
    ge_tok t = ge_next(GE_SEP_WORD);
    const int code = sedi_toolbar_code(t.text.c_str());
    if (code < 0) {
        r->sem_toolbar_code = 0;
        out_msg_class = OUT_ERROR;
        out_print_text("_sedi toolbar type invalid");
        return 0;
    }
    if (t.text != "none")
        if (const int rc = ge_check_rest()) return rc;
    ge_copy_field(r->sem_toolbar_type, sizeof r->sem_toolbar_type, t.text);
    r->sem_toolbar_code = code;
    ge_sem_rebuild_toolbar(r);
    return 0;
}

// Object numbers between any of the number separators, which the tokenizer
// hands back as tokens of their own (alone or in pairs such as ">="; a
// double quote in front of a number is dropped). A word that is no number,
// or a number outside the diagram, empties the selection with 125 and its
// message.
int sem_sub_selected(graph_device_context* r)
{
    std::vector<int> objects;
    bool refused = false;
    for (ge_tok t = ge_next(GE_SEP_NUMBER); t.present; t = ge_next(GE_SEP_NUMBER)) {
        if (std::strspn(t.text.c_str(), GE_SEP_NUMBER) == t.text.size()) continue;
        double v = 0;
        if (str_to_double(t.text.c_str(), &v, 0)) {
            refused = true;
            break;
        }
        objects.push_back(ge_trunc(v));
    }
    // A refused word empties the selection as a number out of range does.
    if (refused) objects.assign(1, -1);
    const int rc = ge_sem_select(r, objects);
    return rc ? rc_message(rc) : 0;
}

int sem_sub_estimates(graph_device_context* r)
{
    const std::string w = ge_next(GE_SEP_WORD).text;
    if (const int rc = ge_check_rest()) return rc;
    if (w == "none") r->sem_estimates = 0;
    else if (w == "hide") r->sem_estimates = 1;
    else if (w == "show") r->sem_estimates = 2;
    return 0;
}

int sem_sub_group(graph_device_context* r)
{
    double x = 0;
    if (const int rc = sem_number_then_rest(&x)) return rc;
    r->sem_group = ge_trunc(x);
    ge_sem_show_group(r);
    return 0;
}

int sem_sub_propsheet(graph_device_context* r, void (*action)(graph_device_context*))
{
    if (const int rc = ge_check_rest()) return rc;
    if (action) action(r);
    return 0;
}

int sem_sub_propsheet_add(graph_device_context* r)
{
    std::string t[4];
    for (std::string& s : t) s = ge_next(GE_SEP_WORD).text;
    if (const int rc = ge_check_rest()) return rc;
    ge_sem_propsheet_add(r, t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str());
    return 0;
}

// The message box of `window stopbox`: a kind and up to four lines, in
// batch mode refused with 8002.
int sem_sub_stopbox(graph_device_context*)
{
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return RC_BATCH_IGNORED;
    }
    struct box_kind {
        const char* word;
        size_t min;   // shortest abbreviation
        int kind;     // message-box kind of the bridge
    };
    static const box_kind k_kinds[] = {{"cont", 1, 2}, {"note", 1, 1}, {"rusure", 1, 3},
                                       {"abort", 2, 4}, {"stop", 2, 0}, {"again", 2, 5}};
    ge_tok k = ge_next(GE_SEP_WORD);
    if (!k.present) return rc_message(RC_SYNTAX);
    int kind = -1;
    for (const box_kind& b : k_kinds) {
        if (k.text.size() >= b.min && k.text.size() <= std::strlen(b.word) &&
            std::strncmp(k.text.c_str(), b.word, k.text.size()) == 0) {
            kind = b.kind;
            break;
        }
    }
    if (kind < 0) return ge_not_allowed(k.text);
    std::string lines[kSediStopboxLines];
    for (std::string& l : lines) {
        l = ge_next(GE_SEP_WORD).text;
        if (l.size() > kSediStopboxLineMax) {
            l.resize(kSediStopboxLineMax);
            out_msg_class = OUT_ERROR;
            out_print_text("Warning: Message text exceeded maximum length\n");
        }
    }
    std::string text = lines[0];
    for (int i = 1; i < kSediStopboxLines && !lines[i].empty(); i++) text += "\n" + lines[i];
    gui_frame_set_modal(nullptr, 1);
    const int answer = gui_message_box(kind, text.c_str(), 0);
    gui_frame_set_modal(nullptr, 0);
    return kind == 0 || kind == 4 ? 1 : answer;
}

int sem_sub_rename(graph_device_context* r)
{
    std::string name = ge_next(GE_SEP_WORD).text;
    if (name.size() > kSediWordKept) name.resize(kSediWordKept);
    std::snprintf(r->name, sizeof r->name, "%s", name.c_str());
    ge_frame_set_title(r);
    chg_mark_name(CHG_GRAPH_RENAMED, r->name);
    return 0;
}

int sem_sub_showdialog(graph_device_context* r)
{
    std::string dialog = ge_next(GE_SEP_WORD).text;
    if (dialog.size() > kSediWordKept) dialog.resize(kSediWordKept);
    if (dialog == "sg__textedit") {
        g_tok.pos += std::strlen(g_tok.pos);
        ge_sem_text_dialog(r);
        return 0;
    }
    std::string args = r->name;
    for (;;) {
        ge_tok t = ge_next(GE_SEP_WORD);
        if (!t.present || args.size() + 1 + t.text.size() > kSediArgTextMax) break;
        args += " " + t.text;
    }
    g_tok.pos += std::strlen(g_tok.pos);
    // The dialog belongs to the SEM Builder frame that shows the diagram;
    // without one it gets the dialog engine's default parent.
    void* owner = g_gr_hooks.gui_sem_frame_window ? (void*)(uintptr_t)g_gr_hooks.gui_sem_frame_window(r) : nullptr;
    return ge_launch_dialog(dialog.c_str(), args.c_str(), owner);
}

struct sedi_sub {
    const char* word;
    int (*run)(graph_device_context* r);
};

const sedi_sub sem_k_subs[] = {
    {"showdialog", sem_sub_showdialog},
    {"toolbar", sem_sub_toolbar},
    {"selected", sem_sub_selected},
    {"latentsize", [](graph_device_context* r) { return sem_sub_size(&r->sem_latent_width, &r->sem_latent_height); }},
    {"observedsize", [](graph_device_context* r) { return sem_sub_size(&r->sem_observed_width, &r->sem_observed_height); }},
    {"undo", [](graph_device_context* r) { return sem_sub_undo_redo(&r->sem_undo_ok, r->sem_undo_text, sizeof r->sem_undo_text); }},
    {"redo", [](graph_device_context* r) { return sem_sub_undo_redo(&r->sem_redo_ok, r->sem_redo_text, sizeof r->sem_redo_text); }},
    {"propsheet_clear", [](graph_device_context* r) { return sem_sub_propsheet(r, ge_sem_propsheet_clear); }},
    {"propsheet_reset", [](graph_device_context* r) { return sem_sub_propsheet(r, ge_sem_propsheet_reset); }},
    {"propsheet_add", sem_sub_propsheet_add},
    {"propsheet_refresh", [](graph_device_context* r) { return sem_sub_propsheet(r, nullptr); }},
    {"stopbox", sem_sub_stopbox},
    {"dirty", [](graph_device_context* r) { return sem_sub_flag(&r->sem_dirty); }},
    {"estimates", sem_sub_estimates},
    {"estimates_stale", [](graph_device_context* r) { return sem_sub_flag(&r->sem_estimates_stale); }},
    {"group", sem_sub_group},
    {"stdized", [](graph_device_context* r) { return sem_sub_flag(&r->sem_stdized); }},
    {"rename", sem_sub_rename},
    {"resize", [](graph_device_context* r) { return sem_sub_flag(&r->sem_resize); }},
};

}  // namespace

int sedi_cmd(int arg)
{
    (void)arg;
    ge_echo_line(g_ge.sem_debug);
    std::string sub = ge_next(GE_SEP_WORD).text;
    if (sub == "cert") return sem_sub_level(1, &g_ge.sem_cert);
    if (sub == "debug") return sem_sub_level(4, &g_ge.sem_debug);
    if (sub == "pref") return ge_pref("sedi_");
    if (sub == "prefclear") return ge_prefclear("sedi_");
    if (sub.size() > kSediWordKept) sub.resize(kSediWordKept);
    const std::string diagram = ge_next(GE_SEP_WORD).text;
    graph_device_context* r = gr_find_named(diagram.c_str(), 3);
    if (!r || r->kind != 3 || !r->has_window) return 0;
    for (const sedi_sub& s : sem_k_subs)
        if (sub == s.word) return s.run(r);
    return 0;
}
