// The per-window preference managers over the preference store.
#include "gui/models/shell/pref_manager.h"

#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "platform/prefs.h"

// Reads and writes one window's preferences through a manager bound to a section name. The path is
// worked out again on each call from the active preference set, so a change of set takes effect at
// the next read or write. The Base variants use the bare section name, and the copy methods carry
// whole section trees between the two places. The main window's manager delegates to routines
// registered by its panes, so a pane must register before LoadPrefs or SavePrefs can reach it.
enum { PLACEMENT_BYTES = 44, FONT_BYTES = 60 };

// The section must not be null, as strings are built from it here. "OrvexWindow" gives the layout
// name "__OrvexWindow".
CPrefManager::CPrefManager(const char* section)
    : section_(section), layout_name_(std::string("__") + section),
      layouts_section_("DockingPaneLayouts")
{
}

std::string CPrefManager::set_section() const
{
    return gui_pref_section_path(section_.c_str());
}

// With a set named "Work" active, section "OrvexWindow" gives
// "DockingPaneLayouts/Work/__OrvexWindow"; with a null or empty set name it gives
// "DockingPaneLayouts/__OrvexWindow".
std::string CPrefManager::set_layout() const
{
    const char* set = gui_pref_active();
    std::string name = set && *set ? std::string(set) + "/" + layout_name_ : layout_name_;
    return layouts_section_ + "/" + name;
}

int CPrefManager::GetInt(const char* name, int def) { return gui_profile_get_int(set_section().c_str(), name, def); }
int CPrefManager::WriteInt(const char* name, int value) { return gui_profile_set_int(set_section().c_str(), name, value); }

// A null default is turned into an empty string, since building a std::string from null is
// undefined.
std::string CPrefManager::GetString(const char* name, const char* def)
{
    std::string v;
    return pref_get(set_section().c_str(), name, &v) ? v : std::string(def ? def : "");
}

int CPrefManager::WriteString(const char* name, const char* value)
{
    return pref_set(set_section().c_str(), name, value) ? 0 : GUI_PREF_WRITE_FAILED;
}

bool CPrefManager::GetBinary(const char* name, std::vector<uint8_t>* out)
{
    return gui_profile_get_binary(set_section().c_str(), name, out);
}

int CPrefManager::WriteBinary(const char* name, const uint8_t* data, size_t size)
{
    return gui_profile_set_binary(set_section().c_str(), name, data, size);
}

int CPrefManager::GetIntBase(const char* name, int def) { return gui_profile_get_int(section_.c_str(), name, def); }
int CPrefManager::WriteIntBase(const char* name, int value) { return gui_profile_set_int(section_.c_str(), name, value); }

std::string CPrefManager::GetStringBase(const char* name, const char* def)
{
    std::string v;
    return pref_get(section_.c_str(), name, &v) ? v : std::string(def ? def : "");
}

int CPrefManager::WriteStringBase(const char* name, const char* value)
{
    return pref_set(section_.c_str(), name, value) ? 0 : GUI_PREF_WRITE_FAILED;
}

bool CPrefManager::GetBinaryBase(const char* name, std::vector<uint8_t>* out)
{
    return gui_profile_get_binary(section_.c_str(), name, out);
}

int CPrefManager::WriteBinaryBase(const char* name, const uint8_t* data, size_t size)
{
    return gui_profile_set_binary(section_.c_str(), name, data, size);
}

void CPrefManager::LoadWindowPlacement(const gui_window_placement& def, gui_window_placement* out,
                                       const gui_rect& screen)
{
    *out = def;
    // The default is already in place, so a missing value or one of another size leaves it
    // standing. The exact size test also keeps memcpy inside both buffers.
    std::vector<uint8_t> bytes;
    if (GetBinary("WinPlacement", &bytes) && bytes.size() == PLACEMENT_BYTES)
        memcpy(out, bytes.data(), PLACEMENT_BYTES);
    // Clamping comes after the choice, so a default is clamped as well as a stored placement.
    gui_clamp_to_work_area(out, screen);
    placement_ = *out;
}

int CPrefManager::SaveFont(const char* name, const uint8_t font[60]) { return WriteBinary(name, font, FONT_BYTES); }

// On false the buffer holds the default, or is left untouched when def is null; the caller must
// then have filled it.
bool CPrefManager::LoadFont(const char* name, const uint8_t* def, uint8_t font[60])
{
    if (def) memcpy(font, def, FONT_BYTES);
    std::vector<uint8_t> bytes;
    if (!GetBinary(name, &bytes) || bytes.size() != FONT_BYTES) return false;
    memcpy(font, bytes.data(), FONT_BYTES);
    return true;
}

int CPrefManager::SaveLayout(const std::vector<uint8_t>& state)
{
    return gui_profile_set_binary(set_layout().c_str(), "State", state.data(), state.size());
}

// An empty stored value counts as no layout, so a true result means there are bytes to restore.
bool CPrefManager::LoadLayout(std::vector<uint8_t>* state)
{
    return gui_profile_get_binary(set_layout().c_str(), "State", state) && !state->empty();
}

int CPrefManager::SaveDefaultLayout(const std::vector<uint8_t>& state)
{
    // The set's name is left out of this path, so all sets share one default layout per section.
    std::string sec = layouts_section_ + "/" + layout_name_ + "_dflt";
    return gui_profile_set_binary(sec.c_str(), "State", state.data(), state.size());
}

bool CPrefManager::LoadDefaultLayout(std::vector<uint8_t>* state)
{
    std::string sec = layouts_section_ + "/" + layout_name_ + "_dflt";
    return gui_profile_get_binary(sec.c_str(), "State", state) && !state->empty();
}

int CPrefManager::SaveDefaultReportState(const char* name, const uint8_t* data, size_t size)
{
    // Section and name are joined without a separator: "OrvexWindow" and "List" give the value
    // "OrvexWindowList". The active set plays no part.
    return gui_profile_set_binary("SavedDefaults", (section_ + name).c_str(), data, size);
}

bool CPrefManager::LoadDefaultReportState(const char* name, std::vector<uint8_t>* out)
{
    return gui_profile_get_binary("SavedDefaults", (section_ + name).c_str(), out) && !out->empty();
}

void CPrefManager::DeleteSection()
{
    std::string path = set_section();
    // The delete call takes parent and leaf apart, so the path is split at its last slash: "a/b/c"
    // becomes "a/b" and "c".
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) gui_reg_delete_tree("", path.c_str());
    else gui_reg_delete_tree(path.substr(0, slash).c_str(), path.substr(slash + 1).c_str());
}

// Replaces the section tree to by a copy of the section tree from.
static void copy_tree(const std::string& from, const std::string& to)
{
    // The destination is emptied first, so keys absent from the source do not survive, and an
    // empty source leaves no destination. The two trees must not be the same or overlap, or the
    // source would be deleted before it is copied.
    pref_batch_begin();
    // The slash in the prefix keeps siblings apart: "OrvexWindow2" does not belong to the tree
    // "OrvexWindow".
    const std::string to_prefix = to + "/";
    for (const std::string& s : pref_sections())
        if (s == to || s.compare(0, to_prefix.size(), to_prefix) == 0) pref_delete_section(s.c_str());
    const std::string from_prefix = from + "/";
    for (const std::string& s : pref_sections()) {
        if (s != from && s.compare(0, from_prefix.size(), from_prefix) != 0) continue;
        // Keeps the part below the root: copying "A/Win" to "Win" sends "A/Win/Fonts" to
        // "Win/Fonts", and "A/Win" itself to "Win".
        std::string dest = to + s.substr(from.size());
        for (const std::string& k : pref_section_keys(s.c_str())) {
            std::string v;
            if (pref_get(s.c_str(), k.c_str(), &v)) pref_set(dest.c_str(), k.c_str(), v.c_str());
        }
    }
    pref_batch_end();
}

void CPrefManager::CopySectionFromSet()
{
    // Equal paths must be skipped, because copy_tree would delete the section it is about to read.
    if (set_section() != section_) copy_tree(set_section(), section_);
}

void CPrefManager::CopySectionToSet()
{
    if (set_section() != section_) copy_tree(section_, set_section());
}

void CPrefManager::CopyLayoutFromSet()
{
    std::string base = layouts_section_ + "/" + layout_name_;
    if (set_layout() != base) copy_tree(set_layout(), base);
}

void CPrefManager::CopyLayoutToSet()
{
    std::string base = layouts_section_ + "/" + layout_name_;
    if (set_layout() != base) copy_tree(base, set_layout());
}

// ---- the main window's manager ----

struct main_pane_prefs {
    void (*load)(CPrefManager*);
    void (*save)(CPrefManager*);
};
// Indexed by the GUI_MAIN_PANE_ constants; an entry stays null until its pane registers, and null
// routines are skipped.
static main_pane_prefs g_main_panes[3] = {};

void gui_main_prefs_register(int pane, void (*load)(CPrefManager*), void (*save)(CPrefManager*))
{
    // An index outside 0 to 2 is ignored, and registering a pane again replaces both its routines.
    if (pane >= 0 && pane < 3) g_main_panes[pane] = {load, save};
}

CMainPrefManager::CMainPrefManager() : CPrefManager("OrvexWindow") {}

// Leaves the caller's placement as it was.
void CMainPrefManager::GetDefaultPlacement(gui_window_placement*) {}

void CMainPrefManager::LoadPrefs()
{
    for (const main_pane_prefs& p : g_main_panes)
        if (p.load) p.load(this);
}

void CMainPrefManager::SavePrefs()
{
    // Declared ahead of the loop so that it is in scope while all the panes save.
    pref_batch batch;
    for (const main_pane_prefs& p : g_main_panes)
        if (p.save) p.save(this);
}

void CMainPrefManager::ResetPrefs()
{
    // Deleting must come first, so that the panes load from an emptied section and fall back on
    // their defaults. Docking layouts live under another section and are not deleted here.
    DeleteSection();
    LoadPrefs();
}

CMainPrefManager* gui_main_pref_manager()
{
    // Created on the first call and never deleted, so the pointer stays valid until the program
    // ends.
    static CMainPrefManager* manager = new CMainPrefManager();
    return manager;
}
