// The main window's title and the recent-files list, kept on the interpreter's
// side: the title follows the dataset name that the data commands record, at
// most every five seconds unless forced; dataset files used or saved join the
// recent-files list.
#include "kernel/interp/wintitle.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"
#include "platform/prefs.h"
#include "kernel/interp/interp_hooks.h"

gui_title_state g_title = {};
char gui_props_dataset_name[TITLE_PROPS_MAX + 1] = "";
gui_recent_state g_recent = {};

namespace {

const char RECENT_SECTION[] = "Recent_Files";
enum { RLEVEL_DEFAULT = -1 };  // rlevel() absent: the file is always offered

int64_t now_ms()
{
    return g_interp_hooks.gui_title_clock ? g_interp_hooks.gui_title_clock() : (int64_t)plat_ticks_ms();
}

void copy_name(char* dest, size_t size, const char* src)
{
    std::snprintf(dest, size, "%s", src);
}

// Temporary copies (downloaded files among them) end in .tmp: they never
// join the list.
bool temporary_copy(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    return dot && (!slash || dot > slash) && strcasecmp(dot, ".tmp") == 0;
}

void recent_push(const char* name)
{
    if (temporary_copy(name)) return;
    int at = g_recent.count;
    for (int i = 0; i < g_recent.count; i++)
        if (std::strcmp(g_recent.names[i], name) == 0) at = i;
    if (at == g_recent.count && at == RECENT_FILES_MAX) at = RECENT_FILES_MAX - 1;
    else if (at == g_recent.count) g_recent.count++;
    for (int i = at; i > 0; i--) std::memcpy(g_recent.names[i], g_recent.names[i - 1], RECENT_NAME_BYTES);
    copy_name(g_recent.names[0], RECENT_NAME_BYTES, name);
}

}  // namespace

void gui_sync_title(int force)
{
    // A wait that showed its text in the title bar put the base title back:
    // the dataset's name goes back up now.
    if (g_key_wait.title_reset) {
        g_key_wait.title_reset = 0;
        if (g_title.shown[0]) {
            g_title.shown[0] = '\0';
            ds_title_changed = 1;
        }
    }
    if (!ds_title_changed) return;
    if (std::strcmp(ds_title_name, g_title.shown) == 0) {
        ds_title_changed = 0;
        return;
    }
    const int64_t now = now_ms();
    if (!force && now - g_title.last_update_ms < TITLE_UPDATE_MS) return;
    if (!ds_title_name[0]) {
        if (!gui_batch_mode) {
            gui_props_dataset_name[0] = '\0';
            gui_set_main_title(nullptr);
        }
        g_title.shown[0] = '\0';
    } else {
        gui_show_dataset_name(ds_title_name);
        copy_name(g_title.shown, sizeof g_title.shown, ds_title_name);
    }
    ds_title_changed = 0;
    g_title.last_update_ms = now;
}

void gui_show_dataset_name(const char* name)
{
    if (gui_batch_mode) return;
    if (!name) {
        gui_props_dataset_name[0] = '\0';
        gui_set_main_title(nullptr);
        return;
    }
    char norm[RECENT_NAME_BYTES];
    gui_recent_file_name(name, norm);
    // Properties reads the name when the title changes.
    std::snprintf(gui_props_dataset_name, sizeof gui_props_dataset_name, "%.*s", TITLE_PROPS_MAX, norm);
    gui_set_main_title(norm);
}

void gui_recent_file_name(const char* name, char* dest)
{
    std::string s = name;
    if (!s.empty() && s.back() == '"') s.pop_back();
    size_t q = s.find('"');
    if (q != std::string::npos) s.erase(0, q + 1);
    copy_name(dest, RECENT_NAME_BYTES, s.c_str());
    if (!path_is_url(dest)) path_absolute(dest);
}

int gui_recent_file_add(int level, const char* name)
{
    if (level == -2) return level;
    if (level >= 0 && (frame_dofile_open() || level < frame_depth())) return level;
    char norm[RECENT_NAME_BYTES];
    gui_recent_file_name(name, norm);
    if (norm[0]) recent_push(norm);
    return level;
}

int wmenu_add_recentfiles()
{
    char file[TOK_ARG_BYTES];
    int rc = tok_next_arg(&g_tok, file);
    if (rc) return rc_message(rc);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    if ((rc = parse_command_line(&g_parse, &g_tok)) != 0) return rc;
    const int level = parse_opt_int(&g_tok, &g_parse, "rlevel", 6, RLEVEL_DEFAULT);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if (!gui_batch_mode) gui_recent_file_add(level, file);
    return 0;
}

void gui_save_recent_files()
{
    // The keys are cleared and written again as one change of the
    // preference file, not one rewrite of it per key.
    pref_batch_begin();
    char key[12];
    for (int i = 0; i < RECENT_FILES_MAX; i++) {
        std::snprintf(key, sizeof key, "%d", i);
        pref_set(RECENT_SECTION, key, nullptr);
    }
    int k = 0;
    for (int i = 0; i < g_recent.count && i < RECENT_FILES_MAX; i++) {
        if (!g_recent.names[i][0]) continue;
        std::snprintf(key, sizeof key, "%d", k++);
        std::string quoted = std::string("\"") + g_recent.names[i] + "\"";
        pref_set(RECENT_SECTION, key, quoted.c_str());
    }
    pref_batch_end();
}

void gui_load_recent_files()
{
    g_recent.count = 0;
    char key[12];
    for (int i = 0; i < RECENT_FILES_MAX; i++) {
        std::snprintf(key, sizeof key, "%d", i);
        std::string v;
        if (!pref_get(RECENT_SECTION, key, &v)) continue;
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.empty()) continue;
        copy_name(g_recent.names[g_recent.count++], RECENT_NAME_BYTES, v.c_str());
    }
}
