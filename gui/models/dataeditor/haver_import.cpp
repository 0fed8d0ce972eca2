// The Haver import dialog's state and actions, free of any toolkit.
#include "gui/models/dataeditor/haver_import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "foreign/haver/haver.h"
#include "gui/models/dataeditor/haver_table.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/textfile.h"
#include "platform/fs.h"
#include "platform/os.h"

const hvi_column hvi_columns[HVI_COLUMNS] = {
    {"Checked", 18, true},           {"Haver File", 80, true},          {"Series", 70, true},
    {"Description", 380, true},      {"Frequency", 70, true},           {"Start Date", 80, true},
    {"End Date", 80, true},          {"Magnitude", 80, false},          {"Decimal Precision", 100, false},
    {"Difference Type", 100, false}, {"AggType", 80, false},            {"Data Type", 80, false},
    {"Group", 80, false},            {"Primary Geo. Code", 130, false}, {"Secondary Geo. Code", 130, false},
    {"Source", 80, false},           {"Source Description", 220, false},
};

const char* const hvi_column_menu[HVI_COLUMNS - 3] = {
    "Description", "Frequency", "Start Date", "End Date", "Magnitude", "Decimal Precision",
    "Difference Type", "AggType", "Data Type", "Group", "Primary Geography Code",
    "Secondary Geography Code", "Source", "Source Description"};

namespace {

constexpr size_t k_folder_max = 497;     // a folder this long or longer is not read
constexpr size_t k_filter_max = 79;      // characters of the filter box
constexpr size_t k_spec_max = 327501;    // bytes of the series part of the line
constexpr int k_series_max = 32767;      // series one line may name
constexpr int64_t k_filter_status_rows = 10000;  // tables above this show "(Filtering ...)"
constexpr size_t k_db_name_max = 32;     // characters of a database name in the line
constexpr size_t k_series_name_max = 10; // characters of a series name in the line

const char k_status[] = "Series information:";
const char k_no_memory_text[] = "Unable to allocate memory for series preview.";
const char k_no_memory_caption[] = "Unable to allocate memory";
const char k_refused_db_text[] = "A Haver file name holds the characters \"' and cannot be used in a command.";
const char k_control_db_text[] =
    "A Haver file name holds a line break or another control character and cannot be used in a command.";

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

void error_box(const char* l1, const char* l2 = nullptr, const char* l3 = nullptr, const char* l4 = nullptr)
{
    kern_message_box(nullptr, 0, l1, l2, l3, l4, 0);
}

// The name as one word of the line: as it is when it holds only letters,
// digits, underscores, full stops and minus signs; otherwise quoted so that
// macro expansion leaves it as it is.
std::string line_word(const std::string& s)
{
    for (unsigned char c : s)
        if (!isalnum(c) && c != '_' && c != '.' && c != '-') return gui_quote_file_name(s);
    return s;
}

// Why a database or series name cannot go into the line: null when it can.
const char* db_refusal(const std::string& s)
{
    switch (gui_quote_check(s)) {
    case GUI_QUOTE_CLOSING: return k_refused_db_text;
    case GUI_QUOTE_CONTROL: return k_control_db_text;
    default: return nullptr;
    }
}

// The database name as the File variable keeps it.
std::string stored_name(const std::string& name) { return name.substr(0, 33); }

void set_all_touse(dataset* t, double v)
{
    for (int64_t i = 1; i <= haver_table_rows(t); i++) haver_table_set(t, i, HT_TOUSE, v);
}

}  // namespace

std::string hvi_size_text(long long bytes)
{
    char buf[64];
    if (bytes < 1024) {
        snprintf(buf, sizeof buf, "%-20.0f", (double)bytes);
        return trim(buf);
    }
    if (bytes < 1024 * 1024) return gui_format_grouped("%.2f", (double)(bytes / 1024)) + "K";
    return gui_format_grouped("%.2f", (double)(bytes / (1024 * 1024))) + "M";
}

std::string hvi_dlxpar_description(const char* path, const std::string& name)
{
    const int fd = plat_open(path, PLAT_O_READ, 0);
    if (fd < 0) return "";
    text_file f;
    file_text_init(&f, fd, TEXT_MODE_READ);
    const std::string key = lower("\\" + name.substr(0, 80) + "\n");
    char line[300];
    std::string desc;
    while (file_read_line_max(&f, (int)sizeof line, line) > 0) {
        if (lower(line).find(key) == std::string::npos) continue;
        if (file_read_line_max(&f, (int)sizeof line, line) > 0) {
            const char* d = strstr(line, "DESC");
            if (d) {
                std::string t = d + 4;
                t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
                t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
                desc = trim(t.substr(0, 99));
            }
        }
        break;
    }
    file_text_close(&f);
    return desc;
}

bool hvi_open(hvi_state* st)
{
    for (int c = 0; c < HVI_COLUMNS; c++) st->shown[c] = hvi_columns[c].shown;
    st->status = k_status;
    st->table = haver_table_new();
    if (!st->table) {
        gui_message_box_ask(k_no_memory_text, k_no_memory_caption, GUI_BTN_OK, GUI_ICON_ERROR);
    } else if (!haver_table_create(st->table)) {
        haver_table_free(st->table);
        st->table = nullptr;
        gui_message_box_ask(k_no_memory_text, "Unable to allocate memory for variables", GUI_BTN_OK,
                            GUI_ICON_ERROR);
    }
    // Without a table the series list stays disabled; the rest works.
    st->series_enabled = st->table != nullptr;

    const int rc = haver_load_dll();
    const std::string library = haver_library_file();
    if (rc == -1) {
        const std::string l1 = "The " + library + " could not be found on this system.";
        error_box(l1.c_str(), "Contact Haver Analytics for instructions on how ",
                  "to install the latest version of this library.");
        return false;
    }
    if (rc != 0) {
        const std::string l2 = "in " + library + ".  Contact Haver Analytics for ";
        error_box("A function needed for the dialog could not be found", l2.c_str(),
                  "instructions on how to install the latest ", "version of this library.");
        return false;
    }
    if (g_set.haverdir[0] && plat_is_dir(g_set.haverdir)) hvi_list_folder(st, g_set.haverdir);
    st->load_enabled = false;
    st->apply_enabled = false;
    return true;
}

void hvi_close(hvi_state* st)
{
    // Each load closes its database; this leaves none open whatever happened.
    if (st->table && g_haver_api.CloseDatabase) g_haver_api.CloseDatabase();
    haver_table_free(st->table);
    st->table = nullptr;
    st->view.clear();
}

void hvi_list_folder(hvi_state* st, const std::string& folder)
{
    st->folder = trim(folder);
    const char* par = plat_getenv("DLXPAR");
    plat_dir* d = plat_dir_open(st->folder.c_str());
    if (!d) return;
    std::vector<std::string> files;
    std::string entry;
    int kind;
    while (plat_dir_next(d, &entry, &kind))
        if (kind == PLAT_ENTRY_FILE && !entry.empty() && entry[0] != '.') files.push_back(entry);
    plat_dir_close(d);
    std::sort(files.begin(), files.end());
    bool added = false;
    for (const std::string& file : files) {
        const size_t dot = file.rfind('.');
        if (dot == std::string::npos || lower(file.substr(dot + 1)) != "dat") continue;
        poll_step();
        hvi_database db;
        db.file = file;
        db.name = file.substr(0, dot);
        db.size = plat_file_size((st->folder + "/" + file).c_str());
        db.size_text = hvi_size_text(db.size < 0 ? 0 : db.size);
        if (par && *par) db.description = hvi_dlxpar_description(par, db.name);
        st->dbs.push_back(db);
        added = true;
    }
    if (added) st->load_enabled = true;
}

void hvi_choose_folder(hvi_state* st, const std::string& folder)
{
    if (st->table) ds_truncate_obs(st->table, 0);
    st->dbs.clear();
    hvi_refresh(st);
    hvi_list_folder(st, folder);
}

void hvi_check_database(hvi_state* st, size_t i, bool on)
{
    if (i < st->dbs.size()) st->dbs[i].checked = on;
    st->load_enabled = true;
}

void hvi_load(hvi_state* st)
{
    const bool apply = st->apply_enabled;
    st->load_enabled = st->apply_enabled = st->series_enabled = false;
    st->status = std::string(k_status) + " (Loading ...)";
    dataset* t = st->table;
    if (t && st->folder.size() < k_folder_max) {
        set_all_touse(t, 1);
        const std::string prefix = st->folder + "/";
        bool failed = false;
        for (const hvi_database& db : st->dbs) {
            if (!db.checked || db.name.empty() || prefix.size() + db.file.size() >= k_folder_max) continue;
            const std::string stored = stored_name(db.name);
            bool present = false;
            for (int64_t i = 1; i <= haver_table_rows(t); i++)
                if (haver_table_cell(t, i, HT_FILE) == stored) {
                    haver_table_set(t, i, HT_TOUSE, 0);
                    present = true;
                }
            if (present) continue;
            if (!haver_table_load_database(prefix.c_str(), t, db.file.c_str(), stored.c_str())) {
                gui_message_box_ask(k_no_memory_text, k_no_memory_caption, GUI_BTN_OK, GUI_ICON_ERROR);
                failed = true;
                break;
            }
        }
        if (!failed) {
            haver_table_drop_marked(t);
            haver_table_sort(t, 1, haver_table_rows(t), HT_FILE, 1);
            hvi_refresh(st);
        }
    }
    st->status = k_status;
    st->series_enabled = t != nullptr;
    st->apply_enabled = apply;
}

void hvi_filter_edited(hvi_state* st, const std::string& text)
{
    st->apply_enabled = text.substr(0, k_filter_max) != st->filter;
}

void hvi_apply(hvi_state* st, const std::string& text)
{
    const bool load = st->load_enabled;
    st->load_enabled = st->series_enabled = false;
    if (haver_table_rows(st->table) > k_filter_status_rows) st->status = std::string(k_status) + " (Filtering ...)";
    const std::string t = text.substr(0, k_filter_max);
    if (t != st->filter) {
        st->filter = t;
        hvi_refresh(st);
    }
    st->status = std::string(k_status) + " ";
    st->load_enabled = load;
    st->series_enabled = st->table != nullptr;
    st->apply_enabled = false;
}

void hvi_refresh(hvi_state* st)
{
    st->view.clear();
    if (!st->table) return;
    haver_filter_request req;
    req.text = st->filter;
    for (int c = 1; c < HVI_COLUMNS; c++)
        if (st->shown[c]) req.vars.push_back(c + 1);
    haver_table_filter(st->table, &st->view, &req);
}

void hvi_toggle_column(hvi_state* st, int c)
{
    if (c < 3 || c >= HVI_COLUMNS) return;
    st->shown[c] = !st->shown[c];
    hvi_refresh(st);
}

void hvi_sort(hvi_state* st, int c, bool ascending)
{
    if (!st->table || c < 0 || c >= HVI_COLUMNS) return;
    const bool load = st->load_enabled, apply = st->apply_enabled;
    st->load_enabled = st->apply_enabled = false;
    st->status = std::string(k_status) + " (Sorting ...)";
    haver_table_sort(st->table, 1, haver_table_rows(st->table), c + 1, ascending ? 1 : 0);
    hvi_refresh(st);
    st->status = k_status;
    st->load_enabled = load;
    st->apply_enabled = apply;
}

int64_t hvi_rows(const hvi_state* st) { return st->table ? (int64_t)st->view.size() : 0; }

std::string hvi_cell(const hvi_state* st, int64_t row, int c)
{
    if (row < 0 || row >= hvi_rows(st) || c < 0 || c >= HVI_COLUMNS) return "";
    return haver_table_cell(st->table, st->view[(size_t)row], c + 1);
}

bool hvi_checked(const hvi_state* st, int64_t row)
{
    if (row < 0 || row >= hvi_rows(st)) return false;
    return haver_table_get(st->table, st->view[(size_t)row], HT_CHECKED) == 1;
}

void hvi_button_down(hvi_state* st, int row, const std::vector<int>& selected)
{
    st->remembered.clear();
    if (!st->table || std::find(selected.begin(), selected.end(), row) == selected.end()) return;
    st->remembered = selected;
    // The scratch list of the table keeps the rows as the dialog did.
    for (size_t i = 0; i < selected.size() && (int64_t)i < haver_table_rows(st->table); i++)
        haver_table_set(st->table, (int64_t)i + 1, HT_SELECTED, selected[i]);
}

bool hvi_click_check(hvi_state* st, int row)
{
    if (row < 0 || row >= hvi_rows(st)) return false;
    const double on = hvi_checked(st, row) ? 0 : 1;
    const bool group = std::find(st->remembered.begin(), st->remembered.end(), row) != st->remembered.end();
    if (!group) {
        haver_table_set(st->table, st->view[(size_t)row], HT_CHECKED, on);
        return false;
    }
    for (int r : st->remembered)
        if (r >= 0 && r < hvi_rows(st)) haver_table_set(st->table, st->view[(size_t)r], HT_CHECKED, on);
    return true;
}

void hvi_check_all(hvi_state* st, bool on)
{
    if (!st->table) return;
    for (int64_t obs : st->view) haver_table_set(st->table, obs, HT_CHECKED, on ? 1 : 0);
}

void hvi_options_done(hvi_state* st) { st->options_text = hvo_options_text(st->options); }

std::string hvi_series_spec(hvi_state* st, std::string* message)
{
    message->clear();
    dataset* t = st->table;
    std::string spec;
    int checked = 0;
    const int64_t n = haver_table_rows(t);
    if (t) haver_table_sort(t, 1, n, HT_FILE, 1);
    for (int64_t i = 1; i <= n;) {
        const std::string db = haver_table_cell(t, i, HT_FILE);
        int64_t end = i;
        while (end <= n && haver_table_cell(t, end, HT_FILE) == db) end++;
        std::vector<std::string> names;
        for (int64_t k = i; k < end; k++)
            if (haver_table_get(t, k, HT_CHECKED) == 1)
                names.push_back(haver_table_cell(t, k, HT_VARNAME).substr(0, k_series_name_max));
        const bool all = (int64_t)names.size() == end - i;
        i = end;
        if (names.empty()) continue;
        checked += (int)names.size();
        if (checked > k_series_max) {
            *message = "Too many series specified!";
            return "";
        }
        const std::string dbname = db.substr(0, k_db_name_max);
        if (const char* why = db_refusal(dbname)) {
            *message = why;
            return "";
        }
        std::string group;
        if (all) {
            group = " " + line_word(dbname);
        } else {
            group = " (";
            for (size_t k = 0; k < names.size(); k++) {
                if (const char* why = db_refusal(names[k])) {
                    *message = why;
                    return "";
                }
                const std::string w = (k ? " " : "") + line_word(names[k]);
                if (group.size() + w.size() >= k_spec_max) {
                    *message = "import haver command too long.";
                    return "";
                }
                group += w;
            }
            group += ")@" + line_word(dbname);
        }
        if (spec.size() + group.size() >= k_spec_max) {
            *message = "import haver command too long.";
            return "";
        }
        spec += group;
    }
    if (!checked) *message = "A Haver series has not been selected.";
    return checked ? spec : "";
}

bool hvi_ok(hvi_state* st)
{
    bool clear = false;
    if (ds_change_counter != 0) {
        if (!gui_confirm_lose_data()) return false;
        clear = true;
    } else if (ds_nvars() > 0 || ds_nobs() > 0) {
        if (!gui_confirm_overwrite_data()) return false;
        clear = true;
    }
    std::string options = clear ? " clear" : "";
    options += st->options_text.substr(0, 170);

    std::string message;
    const std::string spec = hvi_series_spec(st, &message);
    if (!message.empty()) {
        error_box(message.c_str());
        hvi_refresh(st);
        return false;
    }
    const std::string folder = trim(st->folder.substr(0, k_folder_max));
    const bool new_dir = st->folder.substr(0, k_folder_max) != g_set.haverdir;
    if (new_dir && gui_quote_check(folder) != GUI_QUOTE_OK) {
        error_box(gui_quote_refusal_text(folder, "folder name").c_str());
        hvi_refresh(st);
        return false;
    }
    if (new_dir) kern_type_command(("set haverdir " + gui_quote_file_name(folder)).c_str(), 1);
    std::string line = "import haver" + spec;
    if (!options.empty()) line += "," + options.substr(0, 140);
    kern_type_command(line.c_str(), 1);
    return true;
}

CImportHaverPrefManager::CImportHaverPrefManager() : CPrefManager("ImportHaverDlg") {}

void CImportHaverPrefManager::GetDefaultPlacement(gui_window_placement* out)
{
    const int w = 670, h = 450;
    *out = gui_window_placement{};
    out->length = (int32_t)sizeof *out;
    out->show_cmd = 1;
    out->left = owner_.left + (owner_.right - owner_.left - w) / 2;
    out->top = owner_.top + (owner_.bottom - owner_.top - h) / 2;
    out->right = out->left + w;
    out->bottom = out->top + h;
}

void CImportHaverPrefManager::ResetPrefs()
{
    DeleteSection();
    gui_reg_delete_tree("DockingPaneLayouts", GetLayoutName().c_str());
    LoadPrefs();
}

gui_window_placement CImportHaverPrefManager::LoadPlacement(const gui_rect& screen)
{
    gui_window_placement def, out;
    GetDefaultPlacement(&def);
    LoadWindowPlacement(def, &out, screen);
    return out;
}

void CImportHaverPrefManager::SavePlacement(const gui_window_placement& p)
{
    WriteBinary("WinPlacement", (const uint8_t*)&p, sizeof p);
}

CImportHaverPrefManager* gui_import_haver_pref_manager()
{
    static CImportHaverPrefManager* m = new CImportHaverPrefManager;
    return m;
}
