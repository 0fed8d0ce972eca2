// Questions, formatting and process helpers of the shell.
#include "kernel/base/frontend/utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "kernel/base/frontend/gui_hooks.h"

// Supplies the shell's small helpers: colour and rectangle arithmetic, digit grouping, questions
// to the user, and the quoting of names for command lines. The question functions fill a gui_task
// and hand it to gui_task_dialog; gui_task_verify first looks for a stored preference that makes
// the question unnecessary, and stores one when the user ticks the box. The close-all calls go
// through g_gui_hooks. All quoting decisions rest on gui_quote_check, so the refusal text, the
// quotable test and the quoted result agree on which names a command can carry.
static int clamp_channel(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int)v;
}

// Mixes the colour with white, f being the share of white: 0 keeps c and 1 gives white. A channel
// of 100 with f = 0.25 becomes 63.75 + 75 = 138.75, cut to 138.
uint32_t gui_blend_colour(double f, uint32_t c)
{
    auto mix = [f](int ch) { return clamp_channel(255.0 * f + (1.0 - f) * ch); };
    return gui_rgb(mix(gui_red(c)), mix(gui_green(c)), mix(gui_blue(c)));
}

void gui_center_rect(gui_rect* r, int left, int top, int right, int bottom)
{
    int w = r->right - r->left;
    int h = r->bottom - r->top;
    // Only the position changes. A rectangle wider than the area overhangs on both sides: width
    // 140 in 0 to 100 starts at 50 - 70 = -20.
    r->left = left + (right - left) / 2 - w / 2;
    r->top = top + (bottom - top) / 2 - h / 2;
    r->right = r->left + w;
    r->bottom = r->top + h;
}

// Inserts sep between groups of three digits in the run text[from, to).
static void group_digits(std::string* text, size_t from, size_t to, char sep)
{
    // Working from the right keeps the positions still to be visited valid: "1234567" becomes
    // "1234,567" and then "1,234,567". Exactly three digits get no separator.
    for (size_t k = to; k > from + 3; k -= 3) text->insert(k - 3, 1, sep);
}

std::string gui_format_thousands(long long n)
{
    std::string text = std::to_string(n);
    // The sign is left out of the run, or -123 would come out as "-,123".
    size_t from = text[0] == '-' ? 1 : 0;
    group_digits(&text, from, text.size(), g_set.dp ? '.' : ',');
    return text;
}

// The format must take exactly one double, and its output is cut at 511 bytes. Text without
// digits, such as "inf" or a missing value's name, comes back ungrouped.
std::string gui_format_grouped(const char* format, double x)
{
    char buf[512];
    snprintf(buf, sizeof buf, format, x);
    std::string text = buf;
    size_t from = text.find_first_of("0123456789");
    if (from == std::string::npos) return text;
    size_t to = from;
    while (to < text.size() && text[to] >= '0' && text[to] <= '9') to++;
    // The decimal point has to be changed before grouping, while `to` still points at it; the
    // inserted separators shift it. With g_set.dp set, "1234.5" becomes "1234,5" and then
    // "1.234,5".
    if (to < text.size() && text[to] == '.' && g_set.dp) text[to] = ',';
    group_digits(&text, from, to, g_set.dp ? '.' : ',');
    return text;
}

std::string gui_copy_first_line(const char* text)
{
    // At most 255 bytes are looked at, so a longer first line is cut there.
    std::string s(text, strnlen(text, 255));
    size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos) s.resize(end);
    return s;
}

int gui_message_box_ask(const char* text, const char* caption, int buttons, int icon)
{
    gui_task t{};
    t.title = caption ? caption : "Orvex";
    t.content = text;
    t.buttons = buttons;
    t.icon = icon;
    return gui_task_dialog(&t);
}

// Only an explicit Yes returns true; any other answer counts as a refusal.
bool gui_confirm_lose_data()
{
    return gui_message_box_ask("Data in memory have changed since last save. Do you want to "
                               "continue and lose unsaved data?",
                               "Warning", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING) == GUI_ID_YES;
}

bool gui_confirm_overwrite_data()
{
    return gui_message_box_ask("Data in memory. Do you want to continue and overwrite it?",
                               "Warning", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING) == GUI_ID_YES;
}

int gui_task_message(const char* content, const char* instruction, int buttons)
{
    gui_task t{};
    t.title = "Orvex";
    t.instruction = instruction;
    t.content = content;
    t.buttons = buttons;
    return gui_task_dialog(&t);
}

int gui_task_verify_stored(const char* section, const char* key)
{
    char buf[499];
    // A missing value, or one too long for the buffer, means the question is still to be asked.
    if (!gui_pref_get((int)sizeof buf, section, key, nullptr, buf)) return 0;
    char* end = nullptr;
    long n = strtol(buf, &end, 10);
    return end != buf && *end == '\0' ? (int)n : 0;
}

int gui_task_verify(const char* section, const char* key, const char* instruction,
                    const char* content, int buttons, int icon, void* owner)
{
    // A nonzero stored value answers Yes without a dialog, even where the dialog would offer only
    // OK, so callers must not take the result for a button that was pressed.
    if (gui_task_verify_stored(section, key)) return GUI_ID_YES;
    gui_task t{};
    t.owner = owner;
    t.title = "Orvex";
    t.instruction = instruction;
    t.content = content;
    t.buttons = buttons;
    t.icon = icon;
    t.verify = 1;
    int answer = gui_task_dialog(&t);
    // The tick is saved in the active preference set, so another set asks again. A failed write is
    // ignored and merely brings the question back.
    if (t.verified) gui_pref_set("1", section, key);
    return answer;
}

int gui_clipboard_locked_notice(const char* section, const char* key, void* owner)
{
    return gui_task_verify(section, key, "Clipboard locked.",
                           "The clipboard will remained locked and inaccessible to other "
                           "applications while this dialog box is open.",
                           GUI_BTN_OK, GUI_ICON_INFO, owner);
}


bool gui_sem_close_all()
{
    // Without a hook there is no builder to object, so closing may go on.
    return g_gui_hooks.sem_close_all ? g_gui_hooks.sem_close_all() : true;
}

bool gui_doedit_close_all()
{
    return g_gui_hooks.doedit_close_all ? g_gui_hooks.doedit_close_all() : true;
}

int gui_count_session_instances()
{
    std::string p;
    if (!plat_program_path(&p)) return 0;
    const char* d = plat_getenv("DISPLAY");
    const char* w = plat_getenv("WAYLAND_DISPLAY");
    return plat_count_session_processes_of(p, d ? d : "", w ? w : "");
}

// A byte that a name cannot hold in a command line: CR and LF would end the
// line, and the other C0 control bytes and DEL reach the line reader as keys
// (or, a tab, come back as blanks), so the name would not come back as it is.
static bool quote_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Marks that the compound quotes of gui_quote_file_name cannot carry: `"
// would open a quote inside them, as a ` at the end would with the closing
// "', and the backslash before a $ or ` would take the escaping backslash
// with it, leaving the macro to be expanded.
static bool quote_unbalanced_marks(const std::string& text)
{
    if (text.find("`\"") != std::string::npos || (!text.empty() && text.back() == '`')) return true;
    // Writing i + 1 < size() instead of size() - 1 avoids unsigned wraparound on empty text.
    for (size_t i = 0; i + 1 < text.size(); i++)
        if (text[i] == '\\' && (text[i + 1] == '$' || text[i + 1] == '`')) return true;
    return false;
}

int gui_quote_check(const std::string& text)
{
    // Control bytes are looked for first, so a name with both problems reports GUI_QUOTE_CONTROL.
    for (char c : text)
        if (quote_control_byte((unsigned char)c)) return GUI_QUOTE_CONTROL;
    if (text.find("\"'") != std::string::npos || quote_unbalanced_marks(text)) return GUI_QUOTE_CLOSING;
    return GUI_QUOTE_OK;
}

std::string gui_quote_refusal_text(const std::string& text, const char* what)
{
    switch (gui_quote_check(text)) {
    case GUI_QUOTE_CLOSING:
        // GUI_QUOTE_CLOSING covers two cases; the search is repeated to name the marks actually
        // found.
        if (text.find("\"'") == std::string::npos)
            return std::string("The ") + what +
                   " holds the characters `\" or a backslash before $ or ` (or ends in `) and cannot be used "
                   "in a command.";
        return std::string("The ") + what + " holds the characters \"' and cannot be used in a command.";
    case GUI_QUOTE_CONTROL:
        return std::string("The ") + what +
               " holds a line break or another control character and cannot be used in a command.";
    default: return std::string();
    }
}

void gui_flatten_text(std::string* text)
{
    for (char& c : *text)
        if (quote_control_byte((unsigned char)c)) c = ' ';
}

// Judges the text as it would be after flattening: "a", a line break and "b" passes here but fails
// gui_quote_check, so flatten the text before quoting it.
bool gui_text_quotable(const std::string& text)
{
    std::string flat = text;
    gui_flatten_text(&flat);
    return gui_quote_check(flat) == GUI_QUOTE_OK;
}

std::string gui_quote_file_name(const std::string& name)
{
    // An empty result means refusal; an accepted empty name still yields a pair of quotes.
    if (gui_quote_check(name) != GUI_QUOTE_OK) return std::string();
    if (name.find_first_of("\"$`") == std::string::npos) return "\"" + name + "\"";
    std::string q = "`\"";
    for (char c : name) {
        // The backslash keeps macros from being expanded: a$b becomes `"a\$b"'. A plain double
        // quote needs none inside compound quotes.
        if (c == '$' || c == '`') q += '\\';
        q += c;
    }
    return q + "\"'";
}
