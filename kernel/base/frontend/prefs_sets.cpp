// String preferences, preference sets and profile values over the preference file.
#include "kernel/base/frontend/prefs_sets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/prefs.h"

// The active preference set; empty for the base set.
static std::string g_pref_active;

static const char kSetsRoot[] = "MultipleWinPrefs";

// The limit counts bytes, so a multibyte character may be cut at byte 32. The name goes into
// section paths exactly as given.
void gui_pref_set_active(const char* name)
{
    g_pref_active = name ? std::string(name).substr(0, GUI_PREF_SET_NAME_MAX) : std::string();
}

// The pointer refers to the stored string itself and may go stale at the next gui_pref_set_active;
// copy the text to keep it.
const char* gui_pref_active()
{
    return g_pref_active.c_str();
}

std::string gui_pref_section_path(const char* section)
{
    if (g_pref_active.empty()) return section;
    // With the set "Work" active, section "Viewer" becomes "MultipleWinPrefs/Work/Viewer"; with
    // the base set it stays "Viewer".
    return std::string(kSetsRoot) + "/" + g_pref_active + "/" + section;
}

char* gui_pref_get(int size, const char* section, const char* name, const char* def, char* buf)
{
    std::string v;
    // The strict comparison leaves room for the terminating zero: a 10-byte value needs size 11. A
    // longer value is not cut but gives way to def, since part of a setting could mean something
    // else.
    if (size > 0 && pref_get(gui_pref_section_path(section).c_str(), name, &v) &&
        v.size() < (size_t)size) {
        memcpy(buf, v.c_str(), v.size() + 1);
        return buf;
    }
    // Testing size here also keeps the size - 1 below from going negative; buf is untouched when
    // null is returned.
    if (!def || size <= 0) return nullptr;
    size_t n = strlen(def);
    if (n > (size_t)size - 1) n = (size_t)size - 1;
    memcpy(buf, def, n);
    buf[n] = '\0';
    return buf;
}

int gui_pref_set(const char* value, const char* section, const char* name)
{
    return pref_set(gui_pref_section_path(section).c_str(), name, value) ? 0
                                                                          : GUI_PREF_WRITE_FAILED;
}

// True when some section lies below path (path + "/...").
static bool has_sections_below(const std::string& path)
{
    // The closing slash keeps a neighbour such as "Viewer2" from counting as a child of "Viewer".
    std::string prefix = path + "/";
    for (const auto& s : pref_sections())
        if (s.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

int gui_pref_delete(const char* name, const char* section)
{
    std::string path = gui_pref_section_path(section);
    // The full path is split at its last slash because gui_reg_delete_tree takes parent and leaf
    // apart; a path without a slash gets an empty parent.
    if (!name || !*name) {
        size_t slash = path.rfind('/');
        std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        int rc = gui_reg_delete_tree(parent.c_str(), leaf.c_str());
        // A section that does not exist counts as deleted, so GUI_PREF_NOT_FOUND turns into 0.
        return rc == GUI_PREF_WRITE_FAILED ? rc : 0;
    }
    // A preference that has sections of its own below it is not deleted.
    if (has_sections_below(path + "/" + name)) return 0;
    return pref_set(path.c_str(), name, nullptr) ? 0 : GUI_PREF_WRITE_FAILED;
}

int gui_reg_delete_tree(const char* parent, const char* name)
{
    if (!name || !*name) return GUI_PREF_EMPTY_NAME;
    std::string path = parent && *parent ? std::string(parent) + "/" + name : std::string(name);
    std::string prefix = path + "/";
    // The names are gathered first, so the walk over the sections is over before the first delete
    // changes the store.
    std::vector<std::string> doomed;
    for (const auto& s : pref_sections())
        if (s == path || s.compare(0, prefix.size(), prefix) == 0) doomed.push_back(s);
    if (doomed.empty()) return GUI_PREF_NOT_FOUND;
    pref_batch_begin();
    for (const auto& s : doomed) pref_delete_section(s.c_str());
    // Single deletes are not checked; the end of the batch gives the one result for the whole
    // tree.
    return pref_batch_end() ? 0 : GUI_PREF_WRITE_FAILED;
}

int gui_profile_get_int(const char* section, const char* entry, int def)
{
    std::string v;
    // Empty text has to be caught here, as strtol would stop at its end and yield 0 instead of
    // def.
    if (!pref_get(section, entry, &v) || v.empty()) return def;
    char* end = nullptr;
    long n = strtol(v.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, "12x" gives def.
    return *end == '\0' ? (int)n : def;
}

int gui_profile_set_int(const char* section, const char* entry, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return pref_set(section, entry, text) ? 0 : GUI_PREF_WRITE_FAILED;
}

bool gui_profile_get_binary(const char* section, const char* entry, std::vector<uint8_t>* out)
{
    std::string v;
    // Two digits make one byte, so an odd length is refused. On false, *out keeps its old
    // contents; an empty value succeeds with no bytes.
    if (!pref_get(section, entry, &v) || v.size() % 2) return false;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < v.size(); i += 2) {
        int hi = 0, lo = 0;
        auto hex = [](char c, int* d) {
            if (c >= '0' && c <= '9') *d = c - '0';
            else if (c >= 'a' && c <= 'f') *d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') *d = c - 'A' + 10;
            else return false;
            return true;
        };
        if (!hex(v[i], &hi) || !hex(v[i + 1], &lo)) return false;
        bytes.push_back((uint8_t)(hi * 16 + lo));
    }
    *out = std::move(bytes);
    return true;
}

int gui_profile_set_binary(const char* section, const char* entry, const uint8_t* data,
                           size_t len)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < len; i++) {
        // The high half goes first, as the reader expects: 0x3F is written "3f" and read back as 3
        // * 16 + 15 = 63.
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return pref_set(section, entry, text.c_str()) ? 0 : GUI_PREF_WRITE_FAILED;
}
