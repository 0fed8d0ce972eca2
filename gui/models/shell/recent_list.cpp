// Recent-file lists and their popups.
#include "gui/models/shell/recent_list.h"

#include <cstdio>
#include <strings.h>

#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/interp/wintitle.h"
#include "platform/fs.h"
#include "platform/prefs.h"

// Keeps lists of recently used files, newest first, and builds the numbered menu items for them. A
// list is filled from the store by gui_recent_read, changed in memory by gui_recent_add, and
// stored again when gui_recent_write is called; adding alone saves nothing.
enum { RECENT_SIZE = 16, URL_MAX = 259 };

gui_recent_list* gui_recent_dofiles()
{
    // One list shared by all callers, empty until it is read or added to.
    static gui_recent_list l = {60006, "Recent_DoFiles", RECENT_SIZE, {}};
    return &l;
}

gui_recent_list gui_recent_datasets()
{
    // A fresh copy of the names in g_recent; changing it does not change g_recent.
    gui_recent_list l = {8100, "Recent_Files", RECENT_SIZE, {}};
    for (int i = 0; i < g_recent.count && i < RECENT_SIZE; i++) l.files.push_back(g_recent.names[i]);
    return l;
}

static bool is_http(const std::string& s)
{
    return s.size() >= 5 && strncasecmp(s.c_str(), "http:", 5) == 0;
}

void gui_recent_add(gui_recent_list* l, const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // The dot must follow the last slash to start an extension: "/a.tmp/b" is kept, "/a/b.TMP" is
    // not.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        strcasecmp(path.c_str() + dot, ".tmp") == 0)
        return;
    std::string entry;
    if (is_http(path)) {
        entry = path.substr(0, URL_MAX);
    } else {
        // Relative paths are made absolute so that the comparison below finds the same file again.
        entry = path.empty() || path[0] == '/' ? path : plat_getcwd() + "/" + path;
    }
    // Removing the old entry first moves a repeated file to the front: adding c to a, b, c gives
    // c, a, b.
    for (size_t i = 0; i < l->files.size(); i++)
        if (l->files[i] == entry) {
            l->files.erase(l->files.begin() + (long)i);
            break;
        }
    l->files.insert(l->files.begin(), entry);
    if ((int)l->files.size() > l->size) l->files.resize((size_t)l->size);
}

void gui_recent_read(gui_recent_list* l)
{
    l->files.clear();
    for (int i = 1; i <= l->size; i++) {
        char key[16];
        snprintf(key, sizeof key, "File%d", i);
        std::string v;
        // The first gap ends the list: with File1, File2 and File4 stored, File4 is not read.
        if (!pref_get(l->section.c_str(), key, &v) || v.empty()) break;
        l->files.push_back(v);
    }
}

int gui_recent_write(const gui_recent_list& l)
{
    pref_batch_begin();
    for (int i = 1; i <= l.size; i++) {
        char key[16];
        snprintf(key, sizeof key, "File%d", i);
        // Slots past the end are passed null, not skipped: with 3 files, File4 to File16 get null.
        // Skipping them would leave entries of a longer list for the next read.
        pref_set(l.section.c_str(), key, i <= (int)l.files.size() ? l.files[(size_t)i - 1].c_str() : nullptr);
    }
    return pref_batch_end() ? 0 : GUI_PREF_WRITE_FAILED;
}

std::vector<gui_recent_item> gui_recent_menu(const gui_recent_list& l, const std::string& cwd)
{
    std::vector<gui_recent_item> items;
    if (l.files.empty() || l.files[0].empty()) {
        items.push_back({0, "None", false});
        return items;
    }
    const std::string dir = cwd + "/";
    for (size_t i = 0; i < l.files.size() && (int)i < l.size; i++) {
        const std::string& f = l.files[i];
        if (f.empty()) break;
        std::string shown = f;
        if (!is_http(f)) {
            if (f.compare(0, dir.size(), dir) == 0) shown = f.substr(dir.size());
            std::string doubled;
            for (char c : shown) {
                doubled.push_back(c);
                // A single ampersand marks a menu's access key, so "a&b.do" must become "a&&b.do"
                // to show as written.
                if (c == '&') doubled.push_back('&');
            }
            shown = doubled;
        }
        char prefix[16];
        int n = (int)i + 1;
        // Items 1 to 9 use their digit as access key, item 10 uses 0, and later ones have none.
        if (n <= 9) snprintf(prefix, sizeof prefix, "&%d ", n);
        else if (n == 10) snprintf(prefix, sizeof prefix, "1&0 ");
        else snprintf(prefix, sizeof prefix, "%d ", n);
        // The id gives back the index: the third do-file has 60006 + 2 = 60008.
        items.push_back({l.first_id + (int)i, prefix + shown, true});
    }
    return items;
}
