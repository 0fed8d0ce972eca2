// The SEM Builder frame's commands: menu, toolbars, keys, update rules and
// what each command sends to the diagram model.
#include "gui/models/sem/sem_commands.h"

#include <cstdio>
#include <cstring>

#include "dialogs/dlg_launch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/sem/sem_context_bar.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/sem/sem_names.h"
#include "kernel/base/scratch.h"

// Maps command ids to menu entries, bar buttons, keys, tips, states and actions for the diagram
// frame. The window passes a semcmd_ctx with the active record, document and selection;
// semcmd_update answers how a command looks and semcmd_run carries it out. The diagram model is
// reached by named signals through semdoc_signal, while the returned code tells the window what
// remains for it, such as clearing the selection, repainting or handling the command itself. The
// menu, bars, keys and zoom list are built once on first call and then shared by reference.
const char kSemcmdOpenFilter[] = "SEM Path Diagram (*.qvsem)|*.qvsem|All Files (*.*)|*.*||";

namespace {

// A row joins a command id with its tip, the mode kept in doc->tool and the name sent with
// "ModeChange": 40103 sets mode 105 and sends "Path". 40109 and 40110 are in neither the tools bar
// nor the key list, yet semcmd_run takes them like the others.
const semcmd_tool k_semcmd_tools[] = {
    {40100, "Select (S)", 100, "Pointer"},
    {40101, "Add Observed Variable (O)", 103, "ObservedVariable"},
    {40102, "Add Latent Variable (L)", 104, "LatentVariable"},
    {40103, "Add Path (P)", 105, "Path"},
    {40104, "Add Covariance (C)", 106, "Covariance"},
    {40105, "Add Measurement Component (M)", 107, "MeasurementModel"},
    {40106, "Add Observed Variables Set (Shift+O)", 108, "ObservedVariablesSet"},
    {40107, "Add Latent Variables Set (Shift+L)", 109, "LatentVariablesSet"},
    {40108, "Add Regression Component (R)", 110, "RegressionModel"},
    {40109, "Add Multivariate Regression", 111, "MultivariateRegression"},
    {40110, "Add Simultaneous System", 112, "SimultaneousSystem"},
    {40111, "Add Text (T)", 113, "mSemAddText"},
};

// Commands that send one signal with fixed arguments and undo text.
struct semcmd_signal_row {
    int id;
    const char* name;
    const char* args;
    // Label passed on with the signal; only the Align rows fill it in.
    const char* undo;
};
// Searched by id and the first match wins, so an id must appear once. semcmd_run reaches this
// table only after the post-estimation, window and tool commands, so an id used there never gets
// here.
const semcmd_signal_row k_semcmd_signals[] = {
    {57643, "Undo", "", ""},
    {57644, "Redo", "", ""},
    {33132, "Clone", "", ""},
    {33250, "SelectionsDlg", "", ""},
    {33268, "Estimate", "", ""},
    {33340, "ClearEst", "", ""},
    {33351, "ClearPrefs", "", ""},
    {33342, "Align", "htop", "align top"},
    {33343, "Align", "hcenter", "align center"},
    {33344, "Align", "hbottom", "align bottom"},
    {33345, "Align", "vleft", "align left"},
    {33346, "Align", "vcenter", "align center"},
    {33347, "Align", "vright", "align right"},
    // The settings dialogs: the model opens its own dialog.
    {33270, "LaunchDlg", "automation", ""},
    {33273, "LaunchDlg", "variables_prop allnodes", ""},
    {33280, "LaunchDlg", "variables_prop latent", ""},
    {33281, "LaunchDlg", "variables_prop observed", ""},
    {33282, "LaunchDlg", "variables_prop lexog", ""},
    {33283, "LaunchDlg", "variables_prop lendog", ""},
    {33284, "LaunchDlg", "variables_prop oexog", ""},
    {33285, "LaunchDlg", "variables_prop oendog", ""},
    {33287, "LaunchDlg", "variables_prop error", ""},
    {33288, "LaunchDlg", "variables_prop lerror", ""},
    {33289, "LaunchDlg", "variables_prop oerror", ""},
    {33298, "LaunchDlg", "connections_prop alledges", ""},
    {33300, "LaunchDlg", "connections_prop path", ""},
    {33301, "LaunchDlg", "connections_prop cov", ""},
    {33302, "LaunchDlg", "connections_prop errpath", ""},
    {33303, "LaunchDlg", "text_prop text", ""},
    {33354, "LaunchDlg", "level", ""},
};

// Dialogs launched by file name, with the diagram identifier as argument.
struct semcmd_dialog_row {
    int id;
    const char* file;
};
const semcmd_dialog_row k_semcmd_dialogs[] = {
    {33128, "sg__rename"}, {33293, "sg__workspace"}, {33320, "lrtest"}, {33321, "test"},
    {33322, "lincom"},     {33323, "testnl"},        {33324, "nlcom"},
};

// Post-estimation dialogs: estat (1) or predict (0) and the name.
struct semcmd_postest_row {
    int id;
    int estat;
    const char* name;
    const char* text;
};
const semcmd_postest_row k_semcmd_postest[] = {
    {33269, 1, "mindices", "Modification indices"},
    {33316, 1, "scoretests", "Score tests of linear constraints"},
    {33317, 1, "eqtest", "Equation-level Wald tests"},
    {33318, 1, "teffects", "Direct and indirect effects"},
    {33319, 1, "stdize", "Testing standardized parameters"},
    {33326, 1, "gof", "Overall goodness of fit"},
    {33327, 1, "eqgof", "Equation-level goodness of fit"},
    {33328, 1, "residuals", "Matrices of residuals"},
    {33329, 1, "ic", "Information criterion"},
    {33330, 1, "ggof", "Group-level goodness of fit"},
    {33331, 1, "ginvariant", "Test invariance of parameters across groups"},
    {33336, 1, "framework", "Report model framework"},
    {33337, 1, "stable", "Assess stability of nonrecursive systems"},
    {33338, 1, "summarize", "Estimation-sample summary statistics"},
    {33339, 1, "vce", "Variance-covariance matrix of estimates"},
    {33332, 0, "xb", "Observed endogenous variables"},
    {33333, 0, "xblatent", "Latent endogenous variables"},
    {33334, 0, "latent", "Factor scores"},
    {33335, 0, "scores", "Score variables"},
};

const semcmd_postest_row* semcmd_postest_of(int id)
{
    for (const semcmd_postest_row& r : k_semcmd_postest)
        if (r.id == id) return &r;
    return nullptr;
}

const char* postest_text(int id)
{
    const semcmd_postest_row* r = semcmd_postest_of(id);
    return r ? r->text : "";
}

const std::string& diagram_of(const semcmd_ctx& ctx, std::string* keep)
{
    *keep = ctx.record ? ctx.record->name : "";
    // The caller's string owns the name, so the reference and its c_str() last as long as keep
    // does; without a record the name is empty.
    return *keep;
}

// Sends a signal for the active diagram.
void semcmd_send(const semcmd_ctx& ctx, const char* name, const char* args, const char* undo)
{
    std::string d;
    semdoc_signal(diagram_of(ctx, &d).c_str(), name, args, undo);
}

// The deselection the model is told of: "Selected" with nothing, when
// something was selected.
int semcmd_deselect_told(const semcmd_ctx& ctx)
{
    // Sends nothing when the selection is already empty, but the window is told to clear its own
    // in either case.
    if (ctx.selected > 0) semcmd_send(ctx, "Selected", "", "select objects");
    return SEMCMD_CLEAR_SELECTION;
}

int semcmd_launch_postest(const semcmd_ctx& ctx, const semcmd_postest_row& r)
{
    // The parent window is handed over only when there is a diagram; without one the dialog is
    // still launched, with a null parent.
    void* parent = ctx.record ? ctx.parent : nullptr;
    if (r.estat) gui_sem_estat_dialog(parent, r.name);
    else gui_sem_predict_dialog(parent, r.name);
    return SEMCMD_DONE;
}

}  // namespace

const std::vector<semcmd_menu_entry>& semcmd_menu()
{
    // The entries form a flat list that encodes nesting: id 0 with a text opens a submenu, id 0
    // without one is a separator, and -1 closes the innermost open submenu. Each opener therefore
    // needs its own -1, or everything after it lands one level too deep. Built once, so callers
    // may keep references to the entries.
    static const std::vector<semcmd_menu_entry> menu = [] {
        std::vector<semcmd_menu_entry> m = {
            {0, "&File"}, {57600, "&New"}, {57601, "&Open...\tCtrl+O"}, {57603, "&Save\tCtrl+S"},
            {57604, "Save &As...\tShft+Ctrl+S"}, {0, ""}, {149, "&Print...\tCtrl+P"}, {0, ""},
            {32872, "E&xit\tAlt-F4"}, {-1, ""},
            {0, "&Edit"}, {57643, "&Undo"}, {57644, "&Redo"}, {0, ""}, {57642, "Select &All"},
            {0, ""}, {33131, "&Copy Diagram"}, {33128, "R&ename Diagram"}, {0, ""},
            {33132, "Clone Model"}, {-1, ""},
            {0, "&Object"}, {33250, "Properties..."}, {0, "Align"}, {33342, "Horizontal &Top"},
            {33343, "Horizontal &Center"}, {33344, "Horizontal &Bottom"}, {0, ""},
            {33345, "Vertical &Left"}, {33346, "Vertical &Center"}, {33347, "Vertical &Right"},
            {-1, ""}, {33086, "&Deselect\tCtrl+D"}, {0, ""}, {33088, "&Delete"}, {-1, ""},
            {0, "&Estimation"}, {33268, "&Estimate"}, {33340, "&Clear Estimates"}, {0, ""},
            {0, "Testing and CIs"}};
        auto post = [&m](std::initializer_list<int> ids) {
            for (int id : ids) m.push_back(id ? semcmd_menu_entry{id, postest_text(id)} : semcmd_menu_entry{0, ""});
        };
        post({33269, 33316, 33317, 33318, 33319, 0});
        m.push_back({33320, "Likelihood-ratio tests"});
        m.push_back({0, ""});
        m.push_back({33321, "Wald tests of linear hypotheses"});
        m.push_back({33322, "Linear combinations of parameters"});
        m.push_back({0, ""});
        m.push_back({33323, "Wald tests of nonlinear hypotheses"});
        m.push_back({33324, "Nonlinear combinations of parameters"});
        m.push_back({-1, ""});
        m.push_back({0, "Goodness of fit"});
        post({33326, 33327, 33328, 33329});
        m.push_back({-1, ""});
        m.push_back({0, "Group statistics"});
        post({33330, 33331});
        m.push_back({-1, ""});
        m.push_back({0, "Predictions"});
        post({33332, 33333, 33334, 33335});
        m.push_back({-1, ""});
        m.push_back({0, "Other"});
        post({33336, 33337, 33338, 33339});
        // The first -1 closes "Other", the second closes "&Estimation", which was opened in the
        // first block.
        m.push_back({-1, ""});
        m.push_back({-1, ""});
        const std::vector<semcmd_menu_entry> rest = {
            {0, "Sett&ings"}, {33270, "&Automation..."}, {0, ""}, {0, "&Variables"},
            {33273, "&All..."}, {33280, "&Latent..."}, {33281, "&Observed..."},
            {33282, "Latent Exogenous..."}, {33283, "Latent Endogenous..."},
            {33284, "Observed Exogenous..."}, {33285, "Observed Endogenous..."},
            {33287, "&Error..."}, {33288, "Latent Error..."}, {33289, "Observed Error..."},
            {-1, ""}, {0, "&Connections"}, {33298, "&All..."}, {33300, "Pa&ths..."},
            {33301, "&Covariances..."}, {33302, "&Error Paths..."}, {-1, ""},
            {33303, "&Text..."}, {0, ""}, {33351, "Settings Defaults"}, {-1, ""},
            {0, "&View"}, {33290, "Zoom &In\tCtrl++"}, {33291, "Zoom &Out\tCtrl+-"},
            {33292, "&Fit in Window\tCtrl+0"}, {0, ""}, {33293, "&Adjust Canvas Size..."},
            {33294, "Show &Grid"}, {0, ""}, {33295, "Show &Property Sheet"}, {0, ""},
            {33341, "Show &Estimates"}, {33297, "&Standardized Estimates"},
            {33354, "Confidence Level..."}, {-1, ""},
            {0, "&Help"}, {33348, "&SEM"}, {33352, "SEM &Builder (pdf)"},
            {33353, "Example Diagrams"}, {-1, ""}};
        m.insert(m.end(), rest.begin(), rest.end());
        return m;
    }();
    return menu;
}

const std::vector<int>& semcmd_standard_bar()
{
    static const std::vector<int> bar = {57600, 57601, 57603, 149,   0,     33131, 33132,
                                         0,     57643, 57644, 0,     33086, 0,     33129,
                                         33292, 33293, 0,     33268, 33256};
    return bar;
}

const std::vector<int>& semcmd_tools_bar()
{
    static const std::vector<int> bar = {40100, 40101, 40102, 40103, 40104,
                                         40105, 40106, 40107, 40108, 40111};
    return bar;
}

const std::vector<semcmd_key>& semcmd_keys()
{
    // Zoom In is bound twice, as "Ctrl+=" and "Ctrl++", so it works with or without Shift on
    // keyboards where both signs share a key. The key names after the tab in menu entries are
    // separate from this list, so a changed key has to be changed in both.
    static const std::vector<semcmd_key> keys = {
        {"S", 40100},      {"O", 40101},        {"L", 40102},       {"P", 40103},
        {"C", 40104},      {"M", 40105},        {"Shift+O", 40106}, {"Shift+L", 40107},
        {"R", 40108},      {"T", 40111},        {"Ctrl+N", 57600},  {"Ctrl+O", 57601},
        {"Ctrl+S", 57603}, {"Ctrl+Shift+S", 57604}, {"Ctrl+P", 149}, {"Alt+F4", 32872},
        {"Ctrl+Z", 57643}, {"Ctrl+Y", 57644},   {"Ctrl+A", 57642},  {"Ctrl+C", 33131},
        {"Delete", 33088}, {"Ctrl+D", 33086},   {"Ctrl+0", 33292},  {"Ctrl+=", 33290},
        {"Ctrl++", 33290}, {"Ctrl+-", 33291},
    };
    return keys;
}

const semcmd_tool* semcmd_tool_of(int id)
{
    for (const semcmd_tool& t : k_semcmd_tools)
        if (t.id == id) return &t;
    return nullptr;
}

std::string semcmd_tip(int id)
{
    if (const semcmd_tool* t = semcmd_tool_of(id)) return t->text;
    if (id == SEMCMD_ZOOM_BOX) return "Zoom";
    if (id == SEMCMD_GROUP_BOX) return "Estimation Group";
    // Tools and the two boxes are answered above; other commands borrow the menu label without its
    // ampersands and key, so "&Open...\tCtrl+O" becomes "Open...".
    for (const semcmd_menu_entry& e : semcmd_menu()) {
        if (e.id != id) continue;
        std::string tip;
        for (const char* p = e.text; *p && *p != '\t'; p++)
            if (*p != '&') tip += *p;
        return tip;
    }
    return "";
}

semcmd_state semcmd_update(int id, const semcmd_ctx& ctx)
{
    // Commands that no branch below handles return these starting values unchanged.
    semcmd_state s{true, false, false, "", ""};
    const graph_device_context* r = ctx.record;
    if (const semcmd_tool* t = semcmd_tool_of(id)) {
        s.enabled = r != nullptr;
        s.checked = r && ctx.doc && ctx.doc->tool == t->mode;
        return s;
    }
    switch (id) {
    case SEMCMD_UNDO:
    case SEMCMD_REDO: {
        const bool undo = id == SEMCMD_UNDO;
        s.enabled = r && (undo ? r->sem_undo_ok : r->sem_redo_ok);
        // Without a record the text is empty, so the plain word is used; with "align top" the undo
        // item reads "&Undo - align top" plus the key, and the tip is the same without ampersand
        // or key.
        const char* what = r ? (undo ? r->sem_undo_text : r->sem_redo_text) : "";
        const char* word = undo ? "Undo" : "Redo";
        const char* key = undo ? "Ctrl-Z" : "Ctrl-Y";
        if (what[0]) {
            s.text = std::string("&") + word + " - " + what + "\t" + key;
            s.tip = std::string(word) + " - " + what;
        } else {
            s.text = std::string("&") + word + "\t" + key;
            s.tip = word;
        }
        return s;
    }
    case SEMCMD_SAVE:
        s.enabled = semdoc_save_enabled(ctx.doc);
        return s;
    case SEMCMD_SELECT_ALL:
        // These conditions mirror those semcmd_select_all tests before it acts, so change them
        // together.
        s.enabled = r && ctx.doc && ctx.doc->tool == SEM_TOOL_SELECT && ctx.objects > 0;
        return s;
    case SEMCMD_PROPERTIES:
    case SEMCMD_DELETE:
    case SEMCMD_DESELECT:
        s.enabled = r && ctx.selected > 0;
        return s;
    case SEMCMD_GROUP_BOX:
        // Zero is a valid group index here; only a negative value disables the box.
        s.enabled = r && r->sem_group >= 0;
        return s;
    case SEMCMD_SHOW_GRID:
        // With no diagram there is no grid flag to show, so the item is marked to be left as it is
        // instead of being unchecked.
        if (!r || !ctx.doc) s.leave = true;
        else s.checked = ctx.doc->show_grid != 0;
        return s;
    case SEMCMD_SHOW_EST:
        // sem_estimates at 0 disables the item, 1 offers it unchecked and 2 checks it; semcmd_run
        // uses the same three values to choose what to send.
        s.enabled = r && r->sem_estimates != 0;
        s.checked = r && r->sem_estimates == 2;
        return s;
    case SEMCMD_STDIZED:
        s.enabled = r != nullptr;
        s.checked = r && r->sem_stdized;
        return s;
    default: break;
    }
    // Tested after the switch because it is a range, which relies on the align ids being
    // consecutive.
    if (id >= SEMCMD_ALIGN_FIRST && id <= SEMCMD_ALIGN_LAST) {
        if (!r) s.leave = true;
        else s.enabled = ctx.many_nodes != 0;
    }
    return s;
}

int semcmd_run(int id, const semcmd_ctx& ctx)
{
    // Handled before the check for a diagram, since a new one can be asked for with none open. The
    // signal goes out directly because semcmd_send would name the current diagram.
    if (id == SEMCMD_NEW) {
        semdoc_signal("", "New", "", "");
        return SEMCMD_DONE;
    }
    if (id == SEMCMD_HELP_SEM || id == SEMCMD_HELP_EXAMPLES) {
        if (g_gui_tools.viewer_new)
            g_gui_tools.viewer_new(id == SEMCMD_HELP_SEM ? "help sem" : "help sempath_examples");
        return SEMCMD_DONE;
    }
    // The estat and predict items launch their dialog even without a diagram.
    if (const semcmd_postest_row* p = semcmd_postest_of(id)) return semcmd_launch_postest(ctx, *p);
    switch (id) {
    // These go back to the window before the diagram check, so they are passed on even without a
    // diagram.
    case SEMCMD_OPEN: case SEMCMD_EXIT: case SEMCMD_SHOW_PROPS: case SEMCMD_HELP_PDF:
    case SEMCMD_CUSTOMIZE:
        return SEMCMD_WINDOW;
    default: break;
    }
    // From here on r and ctx.doc are used without further checks, so commands that need no diagram
    // have to be handled above this line.
    if (!ctx.record || !ctx.doc) return SEMCMD_DONE;
    graph_device_context* r = ctx.record;
    if (const semcmd_tool* t = semcmd_tool_of(id)) {
        ctx.doc->tool = t->mode;
        semcmd_send(ctx, "ModeChange", t->name, "");
        // Switching to Select keeps the selection; another tool drops it, and if something was
        // selected the model hears "Selected" after "ModeChange".
        if (t->mode == SEM_TOOL_SELECT) return SEMCMD_REPAINT;
        return semcmd_deselect_told(ctx);
    }
    for (const semcmd_signal_row& s : k_semcmd_signals) {
        if (s.id != id) continue;
        semcmd_send(ctx, s.name, s.args, s.undo);
        return SEMCMD_DONE;
    }
    for (const semcmd_dialog_row& d : k_semcmd_dialogs) {
        if (d.id != id) continue;
        dlg_launch_reported("", d.file, r->name, ctx.parent, 0);
        return SEMCMD_DONE;
    }
    switch (id) {
    case SEMCMD_DESELECT:
        return semcmd_deselect_told(ctx);
    case SEMCMD_DELETE:
        if (ctx.selected <= 0) return SEMCMD_DONE;
        semcmd_send(ctx, "Delete", "", "");
        return SEMCMD_CLEAR_SELECTION;
    case SEMCMD_SHOW_GRID:
        ctx.doc->show_grid = !ctx.doc->show_grid;
        return SEMCMD_REPAINT;
    case SEMCMD_SHOW_EST:
        // Asks for the opposite of the present state: 2, shown as checked, sends "1" to hide, and
        // 1 sends "0" to show. sem_estimates itself isn't changed here, so the check mark follows
        // only when the record does.
        if (r->sem_estimates == 1) semcmd_send(ctx, "HideEst", "0", "");
        else if (r->sem_estimates == 2) semcmd_send(ctx, "HideEst", "1", "");
        return SEMCMD_DONE;
    case SEMCMD_STDIZED:
        if (r->sem_estimates != 0) semcmd_send(ctx, "Stdized", r->sem_stdized ? "0" : "1", "");
        return SEMCMD_DONE;
    default: break;
    }
    // Print, Copy, Select All, the zoom commands and Save belong to the window.
    return SEMCMD_WINDOW;
}

const std::vector<std::string>& semcmd_zoom_list()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l;
        for (int p : {50, 75, 100, 125, 150, 200, 300, 400, 800}) l.push_back(semcmd_zoom_text(p));
        return l;
    }();
    return list;
}

std::string semcmd_zoom_text(int percent) { return std::to_string(percent) + "%"; }

int semcmd_zoom_percent(const std::string& text, int current)
{
    std::string t = text.substr(0, 511);
    const size_t pct = t.find('%');
    if (pct != std::string::npos) t.resize(pct);
    // A plain integer: an optional sign and digits only.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) i++;
    // Catches an empty text and a lone sign, and so makes t[0] below valid.
    if (i == t.size()) return current;
    long long v = 0;
    for (size_t j = i; j < t.size(); j++) {
        if (t[j] < '0' || t[j] > '9') return current;
        // Digits past the cap are still checked but no longer added: v is below 100000000 before
        // the last step, so it ends at 999999999 at most and fits an int.
        if (v < 100000000) v = v * 10 + (t[j] - '0');
    }
    if (t[0] == '-') v = -v;
    // Zero and negative values keep the current zoom, as do "12.5" and " 50", refused above for
    // the dot and the space.
    return v > 0 ? (int)v : current;
}

std::string semcmd_select_all_text(const std::vector<int>& objects, size_t limit,
                                   std::vector<int>* set)
{
    std::string text;
    set->clear();
    for (int n : objects) {
        set->push_back(n);
        const std::string item = " " + std::to_string(n);
        // The text stays shorter than limit, which leaves room for a terminating null: with limit
        // 8, objects 1 to 4 give " 1 2 3", since a fourth item would reach 8.
        if (text.size() + item.size() >= limit) break;
        text += item;
    }
    return text;
}

bool semcmd_select_all(const semcmd_ctx& ctx, const std::vector<int>& objects,
                       std::vector<int>* set)
{
    // On false neither the set nor the model is touched, so the window can keep its selection.
    if (!ctx.record || !ctx.doc || ctx.doc->tool != SEM_TOOL_SELECT || objects.empty()) return false;
    const std::string text = semcmd_select_all_text(objects, (size_t)g_scratch.line_limit, set);
    // Same signal as the deselection, told apart by the argument: the ids, each after a space,
    // instead of an empty text.
    semcmd_send(ctx, "Selected", text.c_str(), "select objects");
    return true;
}

void semcmd_open_files(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        semdoc_signal("", "Open", p.c_str(), "");
        semdoc_note_opened(p);
    }
}

void semcmd_group_chosen(const semcmd_ctx& ctx, int index)
{
    if (!ctx.record) return;
    // The index goes out as decimal text, since signal arguments are strings.
    semcmd_send(ctx, "GroupID", std::to_string(index).c_str(), "group selected");
}

bool semcmd_group_entries(std::vector<std::string>* out)
{
    return sembar_array_strings("__SEMG.dbsettings.groups", out);
}
