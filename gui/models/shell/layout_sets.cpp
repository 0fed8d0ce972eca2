// Layouts and window preference sets in the preference store.
#include "gui/models/shell/layout_sets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

// Saves, loads, lists, checks and deletes named layouts in the preference store. One layout is
// spread over several sections: the state bytes, pane count and auto-hidden ids lie under
// GUI_LAYOUTS_SECTION, while each toolbar and the toolbar count have sections of their own. Save,
// load and delete must therefore agree on how the section names are built. The menu builders take
// command ids from a set's position, so an id means something only together with the list it was
// built from.
const char* const GUI_LAYOUT_NORMAL = "NormalLayout";
const char* const GUI_LAYOUT_DEFAULT = "DefaultLayout";
const char* const GUI_LAYOUT_COMPACT = "CompactLayout";
const char* const GUI_LAYOUTS_SECTION = "DockingPaneLayouts";
const char* const GUI_SETS_SECTION = "MultipleWinPrefs";

// NUMBERED_KEYS_MAX bounds the loops that clear, read and delete numbered toolbar sections, so a
// huge stored count cannot make them run on.
enum { NUMBERED_KEYS_MAX = 1000, NEW_SET_TYPED_MAX = 80 };

static std::string layout_section(const char* name)
{
    return std::string(GUI_LAYOUTS_SECTION) + "/" + name;
}

// A negative n leaves the number off: "Work", "-Bar", 2 gives "Work-Bar2", and "Work", "-Summary",
// -1 gives "Work-Summary".
static std::string bar_section(const char* name, const char* part, int n)
{
    char num[16] = "";
    if (n >= 0) snprintf(num, sizeof num, "%d", n);
    return std::string(name) + part + num;
}

int gui_layout_save(const char* name, const gui_layout& l)
{
    pref_batch_begin();
    std::string sec = layout_section(name);
    gui_profile_set_binary(sec.c_str(), "State", l.state.data(), l.state.size());
    gui_profile_set_int(sec.c_str(), "Panes", l.panes);
    std::string ids;
    for (int id : l.auto_hidden) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    pref_set(sec.c_str(), "AutoHide", ids.empty() ? nullptr : ids.c_str());
    // Toolbars beyond the ones saved now must not linger from an older save.
    for (int n = (int)l.bars.size(); n < NUMBERED_KEYS_MAX; n++) {
        std::string b = bar_section(name, "-Bar", n);
        // Toolbars are numbered without gaps, so the first section without keys ends the search:
        // with 3 toolbars now and 5 before, -Bar3 and -Bar4 are deleted and -Bar5 stops the loop.
        if (pref_section_keys(b.c_str()).empty()) break;
        pref_delete_section(b.c_str());
    }
    for (size_t i = 0; i < l.bars.size(); i++)
        gui_profile_set_int(bar_section(name, "-Bar", (int)i).c_str(), "Visible", l.bars[i]);
    // gui_layout_load reads this count to know how many numbered sections to ask for.
    gui_profile_set_int(bar_section(name, "-Summary", -1).c_str(), "Bars", (int)l.bars.size());
    return pref_batch_end() ? 0 : GUI_PREF_WRITE_FAILED;
}

bool gui_layout_load(const char* name, gui_layout* l)
{
    std::string sec = layout_section(name);
    // An empty state counts as not found; the other fields of l are then left as the caller had
    // them.
    if (!gui_profile_get_binary(sec.c_str(), "State", &l->state) || l->state.empty()) return false;
    l->panes = gui_profile_get_int(sec.c_str(), "Panes", 0);
    l->auto_hidden.clear();
    std::string ids;
    if (pref_get(sec.c_str(), "AutoHide", &ids)) {
        const char* p = ids.c_str();
        while (*p) {
            char* end = nullptr;
            long v = strtol(p, &end, 10);
            // Text that is no number ends the list but keeps the ids before it: "3,x" gives just
            // 3.
            if (end == p) break;
            l->auto_hidden.push_back((int)v);
            p = *end == ',' ? end + 1 : end;
        }
    }
    l->bars.clear();
    int bars = gui_profile_get_int(bar_section(name, "-Summary", -1).c_str(), "Bars", 0);
    // A toolbar whose own value is missing is taken as shown.
    for (int i = 0; i < bars && i < NUMBERED_KEYS_MAX; i++)
        l->bars.push_back(gui_profile_get_int(bar_section(name, "-Bar", i).c_str(), "Visible", 1));
    return true;
}

bool gui_pref_set_name_hidden(const std::string& name)
{
    // The built-in names are matched whole, so "CompactLayout2" is still listed; only the two
    // underscores are matched as a prefix.
    return name == GUI_LAYOUT_DEFAULT || name == GUI_LAYOUT_NORMAL || name == GUI_LAYOUT_COMPACT ||
           name == "_GraphEditorLayouts" || name.compare(0, 2, "__") == 0;
}

std::vector<std::string> gui_pref_set_names()
{
    std::vector<std::string> names;
    const std::string prefix = std::string(GUI_LAYOUTS_SECTION) + "/";
    for (const std::string& s : pref_sections()) {
        if (s.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = s.substr(prefix.size());
        // Deeper sections count for the set above them: "Work" and "Work/Sub" both give "Work",
        // which the search below then lists once.
        size_t slash = name.find('/');
        if (slash != std::string::npos) name.resize(slash);
        if (name.empty() || gui_pref_set_name_hidden(name)) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == name;
        if (!seen) names.push_back(name);
    }
    return names;
}

bool gui_pref_set_name_valid(const std::string& name, std::string* msg1, std::string* msg2)
{
    if (name.find('/') == std::string::npos) return true;
    if (msg1) *msg1 = "Name is not valid.";
    if (msg2) *msg2 = "Choose a name without a slash (/).";
    return false;
}

// The first check that fails decides: "DefaultLayout" is answered as reserved even when it is also
// in existing. The cut text is put in name whatever the answer is.
int gui_new_set_check(const std::string& typed, const std::vector<std::string>& existing,
                      std::string* name, std::string* msg1, std::string* msg2)
{
    *name = typed.substr(0, NEW_SET_TYPED_MAX);
    // Cleared first, so that the answers OK and EMPTY leave no message from an earlier try.
    msg1->clear();
    msg2->clear();
    if (name->empty()) return GUI_NEWSET_EMPTY;
    static const char* const reserved[] = {"DefaultLayout", "NormalLayout", "CompactLayout",
                                           "_GraphEditorLayout", "_GraphEditorLayout2"};
    for (const char* r : reserved)
        if (*name == r) {
            *msg1 = "Name is reserved.";
            *msg2 = "Choose another name.";
            return GUI_NEWSET_RESERVED;
        }
    // A longer name would not fit the active set's name: refused, not cut.
    if (name->size() > GUI_PREF_SET_NAME_MAX) {
        *msg1 = "Name is too long.";
        *msg2 = "Choose a name of at most 32 characters.";
        return GUI_NEWSET_TOO_LONG;
    }
    if (!gui_pref_set_name_valid(*name, msg1, msg2)) return GUI_NEWSET_BAD_NAME;
    // An existing set is never overwritten from here: the Save menu replaces sets.
    for (const std::string& e : existing)
        if (e == *name) {
            *msg1 = "Name already in use";
            *msg2 = "Delete existing name or choose another name.";
            return GUI_NEWSET_IN_USE;
        }
    return GUI_NEWSET_OK;
}

// Failures go to note and are not returned, so gui_pref_set_delete carries on with the remaining
// parts.
static void delete_tree(const char* parent, const char* name, void (*note)(const char*))
{
    int rc = gui_reg_delete_tree(parent, name);
    if (rc == GUI_PREF_NOT_FOUND && note) note("Key not found.\n");
    else if (rc && rc != GUI_PREF_NOT_FOUND && note) note("Error opening key.\n");
}

void gui_pref_set_delete(const char* name, void (*note)(const char* text))
{
    pref_batch_begin();
    delete_tree(GUI_SETS_SECTION, name, note);
    delete_tree(GUI_LAYOUTS_SECTION, name, note);
    for (const char* part : {"-Bar", "-DockBar"})
        for (int n = 0; n < NUMBERED_KEYS_MAX; n++) {
            std::string s = bar_section(name, part, n);
            // Only a missing section ends the run of numbers; after another error the next number
            // is still tried.
            if (gui_reg_delete_tree("", s.c_str()) == GUI_PREF_NOT_FOUND) break;
        }
    for (const char* part : {"-Controls", "-Options", "-Summary"})
        gui_reg_delete_tree("", bar_section(name, part, -1).c_str());
    pref_batch_end();
}

std::vector<gui_menu_item> gui_load_set_menu(const std::vector<std::string>& sets)
{
    std::vector<gui_menu_item> items = {
        {299, "&Widescreen Layout (default)", false, true},
        {300, "&Combined Layout", true, true},
        {302, "&Compact Layout", false, true},
        {304, "Presentation (1024x768)", true, true},
        {305, "Presentation (1024x768) Large Font", false, true},
        {303, "Presentation (800x600)", false, true},
    };
    // The limit of 50 keeps the id ranges apart: Load uses 7000 to 7049, Save 7050 to 7099 and
    // Delete 7100 to 7149.
    for (size_t i = 0; i < sets.size() && i < GUI_LAYOUT_SETS_SHOWN; i++)
        items.push_back({7000 + (int)i, sets[i], i == 0, true});
    return items;
}

std::vector<gui_menu_item> gui_save_set_menu(const std::vector<std::string>& sets)
{
    std::vector<gui_menu_item> items = {{6999, "&New Preference Set...", false, true}};
    for (size_t i = 0; i < sets.size() && i < GUI_LAYOUT_SETS_SHOWN; i++)
        items.push_back({7050 + (int)i, sets[i], i == 0, true});
    return items;
}

std::vector<gui_menu_item> gui_delete_set_menu(const std::vector<std::string>& sets)
{
    std::vector<gui_menu_item> items;
    for (size_t i = 0; i < sets.size() && i < GUI_LAYOUT_SETS_SHOWN; i++)
        items.push_back({7100 + (int)i, sets[i], false, true});
    // The placeholder shares its id with the first set, but it appears only when there are no
    // sets, and it cannot be chosen.
    if (items.empty()) items.push_back({7100, "None", false, false});
    return items;
}

// Panes are created only for "NormalLayout" with fewer than 3 panes: "NormalLayout" with 2 gives
// GUI_APPLY_ENSURE_PANES, while "Work" with 0 gives GUI_APPLY_LAYOUT.
int gui_layout_choice(const char* name, int panes)
{
    return panes >= 3 || strcmp(name, GUI_LAYOUT_NORMAL) != 0 ? GUI_APPLY_LAYOUT : GUI_APPLY_ENSURE_PANES;
}
