// The _gedi() and _sedi() macro functions. Their arguments are read with a
// tokenizer of their own, so the line being expanded is left as it was.
#include "graphics/editor/ge_macro.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/tokenizer.h"

namespace {

// Answers `_gedi(...)` and `_sedi(...)` by writing text into the caller's buffer. Both entry
// points empty the buffer first, so an early return or an unknown word gives an empty result. The
// trimmed argument is split into words, the first of which picks the source: the current graph
// window's record, the object browser or the preferences. Both functions share the preference
// lookup and differ there in the section prefix.
const char k_gm_sep_word[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
const char k_gm_sep_name[] = " \\\"'`:;,={}";
// The default that `ispref` passes to the lookup; getting it back means the preference has no
// value.
const char k_gm_no_pref[] = "_THISORVEXREGKEYDOESNOTEXIST_";

enum { kGmPrefValueBytes = 500 };  // a preference value and its terminator

std::string gm_trimmed(const char* text)
{
    std::string s = text ? text : "";
    const size_t b = s.find_first_not_of(' ');
    // Text of blanks alone must leave here, since substr would throw on npos.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string gm_next(tok_state* ts, const char* seps)
{
    const char* t = tok_next(ts, seps);
    return t[0] == '"' ? t + 1 : t;
}

void gm_put(char* out, size_t cap, const std::string& text)
{
    // Longer text is cut to cap - 1 characters; with cap 0 nothing is written, not even the
    // terminator.
    if (cap) std::snprintf(out, cap, "%s", text.c_str());
}

// A value printed with "%18.0g" and stripped of blanks.
std::string gm_number_text(double v)
{
    char buf[32];
    // A precision of 0 counts as 1 for %g, so one significant digit is kept: 6 prints as 6, but 12
    // would print as 1e+01.
    std::snprintf(buf, sizeof buf, "%18.0g", v);
    return gm_trimmed(buf);
}

// The preference under prefix+group and key, def when there is none.
std::string gm_pref_value(tok_state* ts, const char* prefix, const char* def)
{
    // The group is read before the key: `pref view size` in `_gedi` looks up key size in section
    // gedi_view.
    const std::string section = prefix + gm_next(ts, k_gm_sep_name);
    const std::string key = gm_next(ts, k_gm_sep_name);
    char buf[kGmPrefValueBytes];
    const char* v = gui_pref_get((int)sizeof buf, section.c_str(), key.c_str(), def, buf);
    return v ? v : "";
}

}  // namespace

void gedi_macro_value(const char* argument, char* out, size_t cap)
{
    gm_put(out, cap, "");
    // A record without a window will do for the state values; `browser nameof` tests has_window
    // itself.
    graph_device_context* w = gedi_current_window(true);
    if (!w) return;
    const std::string arg = gm_trimmed(argument);
    if (arg == "mode") return gm_put(out, cap, gm_number_text(w->ge_mode));
    if (arg == "dragable") return gm_put(out, cap, gm_number_text(w->ge_dragable));
    if (arg == "dragging") return gm_put(out, cap, gm_number_text(w->ge_dragging));
    // A paused recording reads as 0, the same as none.
    if (arg == "recording")
        return gm_put(out, cap, gm_number_text(w->ge_recording && !w->ge_recording_paused ? 1 : 0));
    tok_state ts;
    tok_begin(&ts, arg.c_str());
    const std::string word = gm_next(&ts, k_gm_sep_word);
    if (word == "browser") {
        if (gm_next(&ts, k_gm_sep_word) != "nameof" || !w->has_window) return;
        const std::string path = gm_next(&ts, k_gm_sep_name);
        if (path.empty() || path == "." || !cls_find_path(path.c_str())) return;
        gm_put(out, cap, ge_browser_name(w, path.c_str()));
    } else if (word == "pref") {
        gm_put(out, cap, gm_pref_value(&ts, "gedi_", ""));
    }
}

void sedi_macro_value(const char* argument, char* out, size_t cap)
{
    gm_put(out, cap, "");
    const std::string arg = gm_trimmed(argument);
    tok_state ts;
    tok_begin(&ts, arg.c_str());
    const std::string word = gm_next(&ts, k_gm_sep_word);
    if (word == "pref") gm_put(out, cap, gm_pref_value(&ts, "sedi_", ""));
    else if (word == "ispref") gm_put(out, cap, gm_pref_value(&ts, "sedi_", k_gm_no_pref) == k_gm_no_pref ? "0" : "1");
}
