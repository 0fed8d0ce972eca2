// Loading and saving of the Do-file Editor's settings record.
#include "gui/models/doeditor/doedit_settings.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

gui_recent_list g_doedit_recent{60006, "Recent_DoEditor", 16, {}};

namespace {

// The record's home section. doedit_set_section ends a set's path with the same word, so the
// styles of a set lie in a "/Style" subsection below it just as they do here.
const char kSection[] = "DoEditor";
const char kStyleSub[] = "/Style";
const char kDefaultFace[] = "Courier New";

// The default style table in list order: style number, name, text colour.
struct style_default {
    int style;
    const char* name;
    uint32_t fore;
};
// This order is the order of the records in doedit_settings::styles. Names repeat, so the style
// number, not the name, makes up the preference entry ("Style9"). Colours are 0x00BBGGRR: 0x800000
// is dark blue and 0x000080 dark red.
const style_default kStyleDefaults[] = {
    {9, "Keywords", 0x800000},          {10, "Strings", 0x000080},
    {18, "Compound Strings", 0x000080}, {8, "Numbers", 0},
    {12, "Operators", 0},               {1, "Comments", 0x008000},
    {2, "Comments", 0x008000},          {3, "Comments", 0x008000},
    {4, "Comments", 0x008000},          {5, "Comments", 0x008000},
    {6, "Comments", 0x008000},          {7, "Comments", 0x008000},
    {17, "Macros", 0x808000},           {16, "Macros", 0x808000},
    {19, "Built-in Functions", 0xFF0000}, {20, "Built-in Functions", 0xFF0000},
    {21, "Built-in Functions", 0xFF0000}, {22, "Built-in Functions", 0xFF0000},
    {15, "Built-in Functions", 0xFF0000},
};
const int kStyleDefaultCount = (int)(sizeof kStyleDefaults / sizeof kStyleDefaults[0]);

// An empty rectangle means that none has been set; doedit_work_area then falls back.
gui_rect g_doedit_work_area{0, 0, 0, 0};

// The rectangle set by gui_doedit_set_work_area wins, then the window state's screens, then 1,024
// by 768, so callers get a usable area before any front end has reported one.
gui_rect doedit_work_area()
{
    if (g_doedit_work_area.right > g_doedit_work_area.left) return g_doedit_work_area;
    const gui_rect& v = g_gui_win.screens;
    if (v.right > v.left && v.bottom > v.top) return v;
    return gui_rect{0, 0, 1024, 768};
}

std::string style_section(const doedit_settings* s) { return s->section + kStyleSub; }

// On false, out is untouched. Callers fill it with a default first, so a missing or wrongly sized
// record leaves that default standing.
bool read_record(const char* section, const char* entry, doedit_style* out)
{
    std::vector<uint8_t> bytes;
    if (!gui_profile_get_binary(section, entry, &bytes) || bytes.size() != DOEDIT_STYLE_BYTES)
        return false;
    // A raw copy works because the struct is packed to exactly this size and the stored length was
    // just checked against it.
    std::memcpy(out, bytes.data(), DOEDIT_STYLE_BYTES);
    // The record comes from the preference file: its text fields are ended
    // within their width whatever the file holds.
    out->name[DOEDIT_STYLE_NAME - 1] = 0;
    out->face[DOEDIT_FACE_NAME - 1] = 0;
    return true;
}

}  // namespace

// Zeroing before the fields are set also clears the bytes behind the face name's terminator, which
// are stored too because the record is written whole.
doedit_style doedit_default_font()
{
    doedit_style f;
    std::memset(&f, 0, sizeof f);
    f.style = DOEDIT_DEFAULT_STYLE;
    f.fore = 0;
    f.back = 0xFFFFFF;
    f.height = 10;
    std::snprintf(f.face, sizeof f.face, "%s", kDefaultFace);
    return f;
}

doedit_style doedit_default_style(int k)
{
    doedit_style r;
    std::memset(&r, 0, sizeof r);
    // An index outside the table yields the all-zero record, with style number 0 and an empty
    // name.
    if (k < 0 || k >= kStyleDefaultCount) return r;
    r.style = kStyleDefaults[k].style;
    std::snprintf(r.name, sizeof r.name, "%s", kStyleDefaults[k].name);
    r.fore = kStyleDefaults[k].fore;
    r.back = 0xFFFFFF;
    r.weight = DOEDIT_WEIGHT_NORMAL;
    return r;
}

gui_rect doedit_default_rect()
{
    gui_placement p = g_gui_win.table[GUI_PLACE_DOE];
    // A table entry without a size is replaced by 750 by 600 at (15, 15), which gives the
    // rectangle 15, 15, 765, 615 unless the clamp changes it.
    if (p.width <= 0 || p.height <= 0) p = gui_placement{1, 15, 15, 750, 600};
    gui_placement_clamp(&p, doedit_work_area());
    return gui_rect{p.x, p.y, p.x + p.width, p.y + p.height};
}

void gui_doedit_set_work_area(const gui_rect& r) { g_doedit_work_area = r; }

doedit_settings* gui_doedit_settings()
{
    static doedit_settings* s = nullptr;
    if (!s) {
        s = new doedit_settings();
        // The section has to be set before loading, which takes every entry from s->section.
        s->section = kSection;
        gui_doedit_load_settings(s);
    }
    return s;
}

void gui_doedit_set_section(doedit_settings* s, const char* section) { s->section = section; }

void gui_doedit_load_styles(doedit_settings* s, int delete_first)
{
    // This removes the Style subsection of the record's current section, so for a set it is the
    // set's styles that go.
    if (delete_first) gui_pref_delete(nullptr, style_section(s).c_str());
    // The old records are freed here; a pointer to one kept from before the call dangles.
    s->styles.clear();
    const std::string sec = style_section(s);
    for (int k = 0; k < kStyleDefaultCount; k++) {
        auto r = std::make_unique<doedit_style>(doedit_default_style(k));
        char entry[32];
        std::snprintf(entry, sizeof entry, "Style%d", kStyleDefaults[k].style);
        // The result can be ignored: a failed read leaves the default that r was made with.
        read_record(sec.c_str(), entry, r.get());
        s->styles.push_back(std::move(r));
    }
}

void gui_doedit_load_settings(doedit_settings* s)
{
    // sec points into s->section, so the section must not change until loading is done.
    const char* sec = s->section.c_str();
    s->tab_width = gui_profile_get_int(sec, "TabWidth", 4);
    s->auto_indent = gui_profile_get_int(sec, "AutoIndent", 1);
    s->syntax_colour = gui_profile_get_int(sec, "SyntaxColour", 1);
    s->line_numbers = gui_profile_get_int(sec, "ShowLineNo", 1);
    s->margin = gui_profile_get_int(sec, "Margin", 1);
    s->fold = gui_profile_get_int(sec, "FoldCode", 1);
    s->auto_save = gui_profile_get_int(sec, "AutoSave", 0);
    s->caret_style = gui_profile_get_int(sec, "CaretStyle", 0);
    gui_doedit_load_styles(s, 0);
    s->default_font = std::make_unique<doedit_style>(doedit_default_font());
    read_record(sec, "DEFAULTFONT", s->default_font.get());

    gui_window_placement& p = s->placement;
    std::memset(&p, 0, sizeof p);
    p.length = (int32_t)sizeof p;
    int state = gui_profile_get_int(sec, "OldState", -1);
    // A missing state (-1) and a stored 2 both become 1; any other value, such as 3, is kept.
    p.show_cmd = state == -1 || state == 2 ? 1 : state;
    std::vector<uint8_t> bytes;
    // A record of another size is ignored. From a good one the length and show state are not
    // taken: the length was set above and the state comes from "OldState".
    if (gui_profile_get_binary(sec, "OldSize", &bytes) && bytes.size() == sizeof p) {
        gui_window_placement stored;
        std::memcpy(&stored, bytes.data(), sizeof stored);
        p.flags = stored.flags;
        p.min_x = stored.min_x, p.min_y = stored.min_y;
        p.max_x = stored.max_x, p.max_y = stored.max_y;
        p.left = stored.left, p.top = stored.top, p.right = stored.right, p.bottom = stored.bottom;
    } else {
        gui_rect r = doedit_default_rect();
        p.left = r.left, p.top = r.top, p.right = r.right, p.bottom = r.bottom;
    }
    gui_doedit_clamp_placement(s);
}

void gui_doedit_clamp_placement(doedit_settings* s)
{
    gui_window_placement& p = s->placement;
    const gui_rect w = doedit_work_area();
    // The right and bottom edges must lie strictly inside. In a 1,024 by 768 area a right edge of
    // 1,023 stays, while 1,024 resets the whole rectangle. The show state and the min and max
    // points are left alone.
    if (p.right < w.right && p.left >= w.left && p.bottom < w.bottom && p.top >= w.top) return;
    gui_rect r = doedit_default_rect();
    p.left = r.left, p.top = r.top, p.right = r.right, p.bottom = r.bottom;
}

void gui_doedit_save_settings(doedit_settings* s)
{
    pref_batch batch;  // dozens of values, one write
    const char* sec = s->section.c_str();
    gui_profile_set_int(sec, "TabWidth", s->tab_width);
    gui_profile_set_int(sec, "AutoIndent", s->auto_indent);
    gui_profile_set_int(sec, "SyntaxColour", s->syntax_colour);
    gui_profile_set_int(sec, "ShowLineNo", s->line_numbers);
    gui_profile_set_int(sec, "Margin", s->margin);
    gui_profile_set_int(sec, "FoldCode", s->fold);
    gui_profile_set_int(sec, "AutoSave", s->auto_save);
    gui_profile_set_int(sec, "CaretStyle", s->caret_style);
    if (s->default_font)
        gui_profile_set_binary(sec, "DEFAULTFONT", (const uint8_t*)s->default_font.get(),
                               DOEDIT_STYLE_BYTES);
    const std::string ssec = style_section(s);
    for (auto it = s->styles.rbegin(); it != s->styles.rend(); ++it) {
        char entry[32];
        // The entry is named by the number inside the record, the same name that loading builds
        // from the default table.
        std::snprintf(entry, sizeof entry, "Style%d", (*it)->style);
        gui_profile_set_binary(ssec.c_str(), entry, (const uint8_t*)it->get(), DOEDIT_STYLE_BYTES);
    }
    s->placement.length = (int32_t)sizeof s->placement;
    gui_profile_set_binary(sec, "OldSize", (const uint8_t*)&s->placement, sizeof s->placement);
    gui_profile_set_int(sec, "OldState", s->placement.show_cmd);
}

// Only the stored values go; the record in memory keeps its settings, and a later save writes them
// back.
void gui_doedit_delete_settings() { gui_pref_delete(nullptr, kSection); }

// The name "A" gives "MultipleWinPrefs/A/DoEditor"; null counts as an empty name.
std::string doedit_set_section(const char* name)
{
    std::string sec = "MultipleWinPrefs/";
    sec += name ? name : "";
    sec += "/";
    sec += kSection;
    return sec;
}

void gui_doedit_save_set(const char* name)
{
    doedit_settings* s = gui_doedit_settings();
    gui_doedit_set_section(s, doedit_set_section(name).c_str());
    gui_doedit_save_settings(s);
    // Without this step later ordinary saves would go into the set.
    gui_doedit_set_section(s, kSection);
}

void gui_doedit_load_set(const char* name)
{
    doedit_settings* s = gui_doedit_settings();
    gui_doedit_set_section(s, doedit_set_section(name).c_str());
    // This overwrites the live record and frees its old font and style records, so views must
    // fetch them again. "DoEditor" itself is not written until the next save.
    gui_doedit_load_settings(s);
    gui_doedit_set_section(s, kSection);
}
