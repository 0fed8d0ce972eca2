// The Data Editor's toolbar boxes, dropped files, keep and drop, and the
// arguments of its dialogs.
#include "gui/models/dataeditor/de_commands.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dialogs/dlg_launch.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/exec.h"

// Turns toolbar text, dropped paths and the grid's selection into command lines, questions and
// dialog arguments. The box and mask functions share g_de_toolbar; those that draw store the new
// state first and then pass it to ops, which may be null while no window is attached. The keep,
// drop, replace and sort functions read a de_selection and build text or a yes-or-no answer
// without submitting anything. Dropped files go further, as their lines are queued here.
de_toolbar_state g_de_toolbar;

namespace {

const char* de_noun(int64_t count, const char* one, const char* many) { return count == 1 ? one : many; }

// The observations' command of keep or drop, with an active filter's if-text.
std::string de_obs_line(const de_selection& s, const char* verb)
{
    std::string line = std::string(verb) + " in " + s.obs_range;
    if (!s.filter_if.empty()) line += " " + s.filter_if;
    return line;
}

std::string de_ask(const char* q, int64_t count, const char* noun)
{
    return "Are you sure you want to " + std::string(q) + " " + std::to_string((long long)count) + " " +
           noun + "?";
}

bool de_ends_with_dta(const std::string& path)
{
    auto ends = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, tail) == 0;
    };
    return ends(".dta") || ends(".dta\"");
}

}  // namespace

// ---- location box ----

void de_parse_location(const char* text, std::string* var_part, int64_t* obs)
{
    const std::string t = text ? text : "";
    *var_part = t;
    *obs = 1;
    // A bracket takes precedence over a blank. In x[12] the brackets are at 1 and 4, so two
    // characters from position 2 give 12; without a closing bracket the observation stays 1.
    const size_t open = t.find('[');
    if (open != std::string::npos) {
        *var_part = t.substr(0, open);
        const size_t close = t.find(']', open + 1);
        if (close != std::string::npos) *obs = std::atoll(t.substr(open + 1, close - open - 1).c_str());
    } else {
        const size_t blank = t.find(' ');
        if (blank != std::string::npos) {
            *var_part = t.substr(0, blank);
            *obs = std::atoll(t.c_str() + blank + 1);
        }
    }
    // Text without digits reads as 0, so x[abc] ends at 1 just like x[0]. No upper limit is
    // applied here.
    if (*obs < 1) *obs = 1;
}

int de_location_var(const std::string& var_part)
{
    // An empty part must leave early, since a comparison of zero characters would match the first
    // variable.
    if (var_part.empty() || !ds_current) return 0;
    const std::string part = var_part.substr(0, 32);
    const int k = ds_nvars();
    // The exact pass covers all variables before prefixes count: with price2 first and price
    // second, the text price gives 2, while pri gives 1.
    for (int v = 1; v <= k; v++)
        if (part == ds_current->names[v - 1]) return v;
    for (int v = 1; v <= k; v++)
        if (std::strncmp(ds_current->names[v - 1], part.c_str(), part.size()) == 0) return v;
    return 0;
}

// ---- value box and input masks ----

int de_mask_list_for_kind(int kind) { return kind >= 5 && kind <= 11 ? kind - 4 : 0; }

const std::vector<std::string>& de_mask_entries(int list)
{
    // Static, so the returned reference stays valid between calls. Slot 0 is the empty list that
    // out-of-range numbers fall back to, which lets callers take size() without a check of their
    // own.
    static const std::vector<std::string> lists[DE_MASK_LISTS + 1] = {
        {},
        {"DMYhms", "DMYhm", "DMYh", "DMY", "MDYhms", "MDYhm", "MDYh", "MDY", "YMDhms", "YMDhm",
         "YMDh", "YMD", "hms", "hm", "h"},
        {"DMY", "MDY", "YMD"},
        {"YW", "WY"},
        {"YM", "MY"},
        {"YQ", "QY"},
        {"YH", "HY"},
        {"Y"},
    };
    return lists[list >= 1 && list <= DE_MASK_LISTS ? list : 0];
}

// Value initialization also nulls ops and window, so setters called afterwards only store their
// text until a window is attached again.
void de_toolbar_reset() { g_de_toolbar = de_toolbar_state{}; }

void gui_data_editor_set_value_box(const char* text, int kind)
{
    g_de_toolbar.value = text ? text : "";
    if (g_de_toolbar.value.size() > DE_VALUE_BOX_LIMIT) g_de_toolbar.value.resize(DE_VALUE_BOX_LIMIT);
    // The list is chosen anew with each value, so a kind without masks stores 0 and hides them;
    // de_toolbar_mirror_value leaves it alone.
    g_de_toolbar.mask_list = de_mask_list_for_kind(kind);
    const de_toolbar_ops* ops = g_de_toolbar.ops;
    if (ops && ops->set_value) ops->set_value(g_de_toolbar.window, g_de_toolbar.value.c_str());
    if (ops && ops->show_mask_list) ops->show_mask_list(g_de_toolbar.window, g_de_toolbar.mask_list);
}

void gui_de_set_location_box(const char* text)
{
    g_de_toolbar.location = text ? text : "";
    if (g_de_toolbar.location.size() > DE_LOCATION_BOX_LIMIT) g_de_toolbar.location.resize(DE_LOCATION_BOX_LIMIT);
    const de_toolbar_ops* ops = g_de_toolbar.ops;
    if (ops && ops->set_location) ops->set_location(g_de_toolbar.window, g_de_toolbar.location.c_str());
}

void gui_data_editor_input_mask(char* buffer)
{
    buffer[0] = '\0';
    const int list = g_de_toolbar.mask_list;
    if (list < 1 || list > DE_MASK_LISTS) return;
    const std::vector<std::string>& entries = de_mask_entries(list);
    const int i = g_de_toolbar.mask_choice[list];
    if (i < 0 || i >= (int)entries.size()) return;
    std::strncpy(buffer, entries[(size_t)i].c_str(), DE_MASK_TEXT_MAX);
    // strncpy writes no terminator when the entry fills the whole length.
    buffer[DE_MASK_TEXT_MAX] = '\0';
}

void de_toolbar_mirror_value(const char* text)
{
    g_de_toolbar.value = text ? text : "";
    if (g_de_toolbar.value.size() > DE_VALUE_BOX_LIMIT) g_de_toolbar.value.resize(DE_VALUE_BOX_LIMIT);
    const de_toolbar_ops* ops = g_de_toolbar.ops;
    if (ops && ops->set_value) ops->set_value(g_de_toolbar.window, g_de_toolbar.value.c_str());
}

void de_toolbar_choose_mask(int list, int index)
{
    if (list < 1 || list > DE_MASK_LISTS) return;
    if (index < 0 || index >= (int)de_mask_entries(list).size()) return;
    g_de_toolbar.mask_choice[list] = index;
}

std::string de_value_box_typed(const char* text, bool* cut)
{
    std::string t = text ? text : "";
    *cut = t.size() > DE_VALUE_BOX_LIMIT;
    if (*cut) t.resize(DE_VALUE_BOX_LIMIT);
    g_de_toolbar.value = t;
    return t;
}

// ---- dropped files ----

std::vector<std::string> de_dropped_file_lines(const std::vector<std::string>& paths,
                                               std::vector<std::string>* refused)
{
    std::vector<std::string> lines;
    for (const std::string& p : paths) {
        if (!de_ends_with_dta(p)) continue;
        std::string path = p;
        if (path.back() == '"') path.pop_back();
        // A name is never changed to fit a line: one that no quoting carries
        // is left out, and named in *refused.
        const std::string quoted = gui_quote_file_name(path);
        if (quoted.empty()) {
            if (refused) refused->push_back(path);
            continue;
        }
        lines.push_back("use " + quoted);
    }
    return lines;
}

void de_drop_files(const std::vector<std::string>& paths)
{
    std::vector<std::string> refused;
    // refused is filled while the loop's range is built, before the first line is queued. The box
    // comes after the loop and names the first refused path only, however many there are.
    for (const std::string& line : de_dropped_file_lines(paths, &refused)) kern_type_command(line.c_str(), 1);
    if (!refused.empty()) gui_message_box(0, gui_quote_refusal_text(refused[0], "file name").c_str(), 0);
}

// ---- keep and drop ----

bool de_keep_drop_plan(const de_selection& s, int keep, de_plan* plan)
{
    const char* verb = keep ? "keep" : "drop";
    const char* q = keep ? "keep only" : "drop";
    plan->question.clear();
    plan->lines.clear();
    if (s.mode == 2) {
        if (s.var_count < 1) return false;
        plan->question = de_ask(q, s.var_count, de_noun(s.var_count, "variable", "variables"));
        plan->lines.push_back(std::string(verb) + " " + s.var_names);
        return true;
    }
    if (s.mode == 3) {
        if (s.obs_count < 1) return false;
        plan->question = de_ask(q, s.obs_count, de_noun(s.obs_count, "observation", "observations"));
        plan->lines.push_back(de_obs_line(s, verb));
        return true;
    }
    if (s.mode != 1) return false;
    if (keep) {
        if (s.var_count < 1 || s.obs_count < 1) return false;
        plan->question = "Are you sure you want to keep only " + std::to_string(s.var_count) + " " +
                         de_noun(s.var_count, "variable", "variables") + " and " +
                         std::to_string((long long)s.obs_count) + " " +
                         de_noun(s.obs_count, "observation", "observations") + "?";
        // Observations go first because the filter may test a variable outside the selection. With
        // x and y selected and a filter on z, keeping the variables first would remove z before
        // the if-text needs it.
        plan->lines.push_back(de_obs_line(s, verb));
        plan->lines.push_back(std::string(verb) + " " + s.var_names);
        return true;
    }
    // A partial block has no drop plan: drop takes out whole variables or whole observations, so
    // only a block covering the sheet qualifies.
    if (!s.whole_sheet) return false;
    plan->question = "This will drop the entire dataset. Are you sure you wish to proceed?";
    plan->lines.push_back("drop _all");
    return true;
}

// The counts are not tested here, so an enabled command can still get false from
// de_keep_drop_plan, for instance when a block leaves the shown rows and obs_count is 0.
bool de_keep_enabled(const de_selection& s)
{
    return s.editable && s.nvars > 0 && (s.mode == 1 || s.mode == 2 || s.mode == 3);
}

bool de_drop_enabled(const de_selection& s)
{
    return s.editable && s.nvars > 0 && (s.mode == 2 || s.mode == 3 || (s.mode == 1 && s.whole_sheet));
}

// ---- dialogs ----

std::string de_replace_args(const de_selection& s)
{
    std::string args = "\"" + s.current_var + "\"";
    if (s.mode == 1 && s.first_obs > 0) {
        // The dialog gets the bare condition: variable price, filter "if x > 1" and observations 2
        // to 9 give "price" "x > 1" 2 9. Without a filter the pair of quotes stays, so the numbers
        // keep their position.
        std::string c = s.filter_if;
        if (c.compare(0, 3, "if ") == 0) c.erase(0, 3);
        args += " \"" + c + "\" " + std::to_string((long long)s.first_obs) + " " +
                std::to_string((long long)s.last_obs);
    }
    return args;
}

bool de_replace_enabled(const de_selection& s)
{
    if (!s.editable || s.nvars < 1 || !s.within_cols || s.mode == 3) return false;
    // With no selection the current column decides and var_count is not looked at; a selection
    // over two variables turns the dialog off.
    return s.mode == 0 || s.var_count <= 1;
}

bool de_sort_args(const de_selection& s, std::string* args)
{
    if (s.mode == 3) return false;
    // A block over x and y in observations 2 to 9 gives "x y" 2 9; whole variables give the names
    // alone, and no selection gives the current variable.
    const std::string& names = s.mode == 1 || s.mode == 2 ? s.var_names : s.current_var;
    *args = "\"" + names + "\"";
    if (s.mode == 1)
        *args += " " + std::to_string((long long)s.first_obs) + " " + std::to_string((long long)s.last_obs);
    return true;
}

bool de_sort_enabled(const de_selection& s)
{
    if (s.nvars < 1 || s.rows_shown < 1 || !s.within_cols || !s.within_rows || s.mode == 3) return false;
    // A filter blocks sorting only while it hides rows: 40 of 100 shown turns it off, 100 of 100
    // leaves it on.
    return s.filter_if.empty() || s.rows_shown == s.nobs;
}

int de_launch_generate(void* parent) { return dlg_launch_reported("generate", "generate_dta", "", parent, 1); }
