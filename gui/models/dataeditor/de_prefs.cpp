// The Data Editor's preference manager.
#include "gui/models/dataeditor/de_prefs.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "platform/prefs.h"

// Holds the Data Editor's settings as plain fields and moves them to and from its preference
// section. The manager is built with defaults, and LoadPrefs then replaces them with what is
// stored. SavePrefs writes the same entries back, and ResetPrefs deletes the section and loads
// again. Load and save both end by exchanging layout and section with a preference set. The
// questions at the end bypass the manager's fields and keep their no-warn keys directly in the
// same section.
const char DE_KEY_EDIT_MODE[] = "EditModeNoWarn";
const char DE_KEY_PASTE_FILTER[] = "PasteFilterNoWarn";
const char DE_KEY_MOUSE_NAV[] = "MouseNavNoWarn";

namespace {

const char kSection[] = "DataEditor";

// A colour stored as 4 bytes, used only when exactly that long.
uint32_t de_load_colour(CPrefManager* m, const char* name, uint32_t def)
{
    std::vector<uint8_t> b;
    if (!m->GetBinary(name, &b) || b.size() != 4) return def;
    // Low byte first, matching de_save_colour: 0xA00000 is stored as 00 00 A0 00. Each byte is
    // widened before the shift, because a promoted signed int could overflow at 24 bits.
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

void de_save_colour(CPrefManager* m, const char* name, uint32_t c)
{
    const uint8_t b[4] = {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), (uint8_t)(c >> 24)};
    m->WriteBinary(name, b, 4);
}

void de_put_i32(uint8_t* p, int32_t v) { memcpy(p, &v, 4); }

}  // namespace

int de_font_pixel_height(const uint8_t f[DE_FONT_BYTES])
{
    int32_t stored;
    memcpy(&stored, f, 4);
    // Widened before negation, since the smallest int32_t has no positive counterpart. It becomes
    // 2147483648, fails the range check and yields the default.
    const long long h = stored < 0 ? -(long long)stored : stored;
    return h > 0 && h <= DE_FONT_PIXELS_MAX ? (int)h : DE_FONT_PIXELS_DEFAULT;
}

std::string de_font_face(const uint8_t f[DE_FONT_BYTES])
{
    const char* face = (const char*)f + DE_FONT_FACE_AT;
    // The bounded scan keeps a name that fills the field without a NUL from being read past the
    // record.
    return std::string(face, strnlen(face, DE_FONT_BYTES - DE_FONT_FACE_AT));
}

CDePrefManager::CDePrefManager() : CPrefManager(kSection)
{
    default_font(96, font);
    string_colour = DE_STRING_COLOUR;
    vlabel_colour = DE_VLABEL_COLOUR;
    copy_names = copy_vlabels = 1;
}

void CDePrefManager::default_font(int dpi, uint8_t f[DE_FONT_BYTES])
{
    memset(f, 0, DE_FONT_BYTES);
    // At 96 dpi this is 10.67, rounded and stored as -11; at 144 dpi it is -16.
    de_put_i32(f, -(int32_t)std::lround(8.0 * dpi / 72.0));  // height: 8 points
    de_put_i32(f + 16, 400);                                  // weight
    f[23] = 1;                                                // default character set
    f[27] = 49;                                               // fixed pitch, modern family
    // Copies the 14 letters without their NUL; the memset above supplies the terminator.
    memcpy(f + 28, "Lucida Console", 14);                     // face name
}

void CDePrefManager::set_screen(int width, int height)
{
    screen_w_ = width;
    screen_h_ = height;
}

void CDePrefManager::GetDefaultPlacement(gui_window_placement* out)
{
    *out = gui_window_placement{};
    out->length = (int32_t)sizeof(gui_window_placement);
    // Both dimensions must qualify for the large or small placement, so 1280 by 800 gets the
    // middle one.
    if (screen_w_ >= 1280 && screen_h_ >= 1024) {
        out->left = 50, out->top = 50, out->right = 1200, out->bottom = 800;
    } else if (screen_w_ < 1024 && screen_h_ < 720) {
        out->left = 0, out->top = 0, out->right = 577, out->bottom = 500;
    } else {
        out->left = 50, out->top = 50, out->right = 800, out->bottom = 650;
    }
}

void CDePrefManager::LoadPrefs()
{
    gui_window_placement def, got;
    GetDefaultPlacement(&def);
    LoadWindowPlacement(def, &got, gui_rect{0, 0, screen_w_, screen_h_});
    uint8_t def_font[DE_FONT_BYTES];
    // The font currently held is the fallback, so it is copied before LoadFont writes to the same
    // field.
    memcpy(def_font, font, DE_FONT_BYTES);
    LoadFont("EditLogFont", def_font, font);
    string_colour = de_load_colour(this, "StringColor", DE_STRING_COLOUR);
    vlabel_colour = de_load_colour(this, "ValueLabelColor", DE_VLABEL_COLOUR);
    copy_vlabels = GetInt("CopyVLabel", 1);
    copy_names = GetInt("CopyVariableNames", 1);
    CopyLayoutFromSet();
    CopySectionFromSet();
}

void CDePrefManager::SavePrefs()
{
    // Lives until the function returns, so every write below happens within its scope.
    pref_batch batch;
    const gui_window_placement& p = placement();
    WriteBinary("WinPlacement", (const uint8_t*)&p, sizeof p);
    SaveFont("EditLogFont", font);
    de_save_colour(this, "StringColor", string_colour);
    de_save_colour(this, "ValueLabelColor", vlabel_colour);
    WriteInt("CopyVLabel", copy_vlabels);
    WriteInt("CopyVariableNames", copy_names);
    CopyLayoutToSet();
    CopySectionToSet();
}

void CDePrefManager::ResetPrefs()
{
    DeleteSection();
    // Must precede LoadPrefs, which falls back on the current font; otherwise the old font would
    // survive the reset.
    default_font(96, font);
    LoadPrefs();
}

CDePrefManager* gui_de_pref_manager()
{
    // Initialised once, even with concurrent first calls, and never deleted, so the pointer stays
    // valid. This first load uses the initial 1280 by 1024 screen, as set_screen cannot have run
    // yet.
    static CDePrefManager* manager = [] {
        auto* m = new CDePrefManager();
        m->LoadPrefs();
        return m;
    }();
    return manager;
}

int gui_de_ask_leave_browse(void* owner)
{
    return gui_task_verify(kSection, DE_KEY_EDIT_MODE, "Warning",
                           "You are about to leave browse mode. Are you sure that you wish to continue?",
                           GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING, owner);
}

int gui_de_ask_paste_filtered(void* owner)
{
    return gui_task_verify(kSection, DE_KEY_PASTE_FILTER, "Warning",
                           "You are attempting to paste while observations are filtered. Are you sure "
                           "that you wish to continue?",
                           GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING, owner);
}

int gui_de_ask_apply_cell(void* owner)
{
    // With the key set, the pending change is applied without asking.
    if (gui_task_verify_stored(kSection, DE_KEY_MOUSE_NAV)) return GUI_ID_YES;
    gui_task t{};
    t.owner = owner;
    t.title = "Warning (Cell Change)";
    t.instruction = "Apply change to previous cell?";
    t.content = "Changes to the previous cell have not been applied. Do you want to apply them now?";
    t.buttons = GUI_BTN_YES | GUI_BTN_NO;
    t.icon = GUI_ICON_WARNING;
    t.verify = 1;
    const int answer = gui_task_dialog(&t);
    // Stored after No as well, so later calls return Yes through the early exit.
    if (t.verified) gui_pref_set("1", kSection, DE_KEY_MOUSE_NAV);
    return answer;
}
