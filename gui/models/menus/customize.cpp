// The Customize dialog's commands and the stored tool bar.
#include "gui/models/menus/customize.h"

#include <cstdlib>

#include "kernel/base/frontend/prefs_sets.h"

namespace {

// Collects the commands the dialog can offer and keeps one tool bar as a comma-separated list of
// ids under a single fixed preference key. Saving formats the ids and stores them; loading reads
// the text back and parses it, and a reset deletes the key.
const char kSection[] = "OrvexWindow";
const char kKey[] = "ToolbarButtons";

}  // namespace

std::string cust_plain_caption(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); i++) {
        const char c = caption[i];
        if (c == '\t') break;
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', i++;
            continue;
        }
        out += c;
    }
    return out;
}

// The first entry with an id wins, so the order of calls decides which category and caption a
// command shown in several places gets.
void cust_add_command(std::vector<cust_command>* list, int id, const std::string& category,
                      const std::string& caption)
{
    if (id == 0) return;
    for (const cust_command& c : *list)
        if (c.id == id) return;
    list->push_back({id, cust_plain_caption(category), cust_plain_caption(caption)});
}

std::string cust_toolbar_text(const std::vector<int>& ids)
{
    std::string s;
    for (size_t i = 0; i < ids.size(); i++) s += (i ? "," : "") + std::to_string(ids[i]);
    return s;
}

// An empty text gives an empty list and true. On failure *ids is unchanged.
bool cust_toolbar_parse(const std::string& text, std::vector<int>* ids)
{
    std::vector<int> out;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const long v = strtol(p, &end, 10);
        // Since end equals p when no number was read, "160,,46" fails at the second comma. An
        // overflowing number comes back as LONG_MAX and fails the range test.
        if (end == p || v < 0 || v > 65535) return false;
        out.push_back((int)v);
        p = end;
        if (*p == ',') p++;
        else if (*p) return false;
    }
    *ids = out;
    return true;
}

bool cust_toolbar_load(std::vector<int>* ids)
{
    char buf[1024];
    // An empty value counts as nothing kept, so the caller's list stays as it was.
    if (!gui_pref_get(sizeof buf, kSection, kKey, "", buf) || !buf[0]) return false;
    return cust_toolbar_parse(buf, ids);
}

int cust_toolbar_save(const std::vector<int>& ids)
{
    return gui_pref_set(cust_toolbar_text(ids).c_str(), kSection, kKey);
}

int cust_toolbar_reset()
{
    return gui_pref_delete(kKey, kSection);
}
