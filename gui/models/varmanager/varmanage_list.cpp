// The Variables Manager's list: positions over the variable tables, the
// filter and the sort; cells are read from the tables each time.
#include "gui/models/varmanager/varmanage_list.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "kernel/base/convert.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

namespace {

const char* const kTitles[VML_COLUMNS] = {"#",      "Order",       "Variable", "Label",
                                          "Type",   "Format",      "Value Label", "Notes"};

char vml_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

std::string vml_lowered(std::string s)
{
    for (char& c : s) c = vml_lower(c);
    return s;
}

// The width after "str", or INT_MAX when the rest is not all digits.
int vml_str_width(const char* t)
{
    const char* p = t + 3;
    if (!*p) return INT_MAX;
    long n = 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9') return INT_MAX;
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) return INT_MAX;
    }
    return (int)n;
}

// The pieces of a filter text, lowered.
std::vector<std::string> vml_filter_words(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
        size_t s = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') i++;
        if (i > s) words.push_back(vml_lowered(text.substr(s, i - s)));
    }
    return words;
}

// How two cells of a column compare: "Order" by position, storage types by
// their rule, other texts byte by byte.
int vml_compare_cells(int col, int a, int b, const std::string& ta, const std::string& tb)
{
    if (col == VML_COL_ORDER) return a < b ? -1 : a > b;
    if (col == VML_COL_TYPE) return vml_compare_types(ta.c_str(), tb.c_str());
    return strcmp(ta.c_str(), tb.c_str());
}

// The text the variables of a group share: a storage type groups all
// strings under "str".
std::string vml_group_key(int col, const std::string& text)
{
    return col == VML_COL_TYPE && text.compare(0, 3, "str") == 0 ? "str" : text;
}

// With a group column the rows are put into their groups, in the column's
// order, each behind its group row; within a group they keep their order.
void vml_group(vml_list* l)
{
    l->groups.clear();
    const int col = l->group_col;
    if (col <= VML_COL_MARK || l->rows.empty()) return;
    std::unordered_map<std::string, size_t> index;  // a group's key to its number
    std::vector<std::string> keys;                   // by group number
    std::vector<int> firsts;                         // the position of its first variable
    std::vector<std::vector<int32_t>> members;       // its rows, in their order
    for (int32_t i : l->rows) {
        std::string k = vml_group_key(col, vml_var_text(l->vars[i], i + 1, col));
        auto found = index.emplace(k, keys.size());
        if (found.second) {
            keys.push_back(std::move(k));
            firsts.push_back(i);
            members.emplace_back();
        }
        members[found.first->second].push_back(i);
    }
    std::vector<size_t> order(keys.size());
    for (size_t g = 0; g < order.size(); g++) order[g] = g;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return vml_compare_cells(col, firsts[a], firsts[b], keys[a], keys[b]) < 0;
    });
    std::vector<int32_t> grouped;
    grouped.reserve(l->rows.size() + keys.size());
    for (size_t g : order) {
        grouped.push_back(-1 - (int32_t)l->groups.size());
        l->groups.push_back(std::string(kTitles[col]) + ": " + keys[g]);
        grouped.insert(grouped.end(), members[g].begin(), members[g].end());
    }
    l->rows = std::move(grouped);
}

void vml_apply(vml_list* l)
{
    l->rows.clear();
    const std::vector<std::string> words = vml_filter_words(l->filter);
    const int n = (int)l->vars.size();
    l->rows.reserve(n);
    std::vector<std::string> cells;
    for (int i = 0; i < n; i++) {
        bool pass = true;
        if (!words.empty()) {
            cells.clear();
            for (int c = VML_COL_ORDER; c < VML_COLUMNS; c++)
                if (l->visible[c]) cells.push_back(vml_lowered(vml_var_text(l->vars[i], i + 1, c)));
            for (const std::string& w : words) {
                bool found = false;
                for (const std::string& cell : cells)
                    if (cell.find(w) != std::string::npos) {
                        found = true;
                        break;
                    }
                if (!found) {
                    pass = false;
                    break;
                }
            }
        }
        if (pass) l->rows.push_back(i);
    }
    if (l->sort_col > VML_COL_MARK) {
        // The keys are read once for the sort and not kept.
        const int col = l->sort_col;
        std::vector<std::string> keys(n);
        for (int i : l->rows) keys[i] = vml_var_text(l->vars[i], i + 1, col);
        auto less = [&](int a, int b) {
            int c = vml_compare_cells(col, a, b, keys[a], keys[b]);
            if (!l->ascending) c = -c;
            return c < 0 || (c == 0 && a < b);
        };
        std::sort(l->rows.begin(), l->rows.end(), less);
    }
    vml_group(l);
}

}  // namespace

const char* vml_column_title(int col)
{
    return col >= 0 && col < VML_COLUMNS ? kTitles[col] : "";
}

void vml_refresh(vml_list* l)
{
    l->vars.clear();
    dataset* ds = ds_current;
    if (ds) {
        const int marker = var_esample_index();
        l->vars.reserve(ds->k);
        for (int v = 1; v <= ds->k; v++)
            if (v != marker) l->vars.push_back(v);
    }
    vml_apply(l);
}

int vml_row_count(const vml_list* l) { return (int)l->rows.size(); }

bool vml_is_group_row(const vml_list* l, int row)
{
    return row >= 0 && row < (int)l->rows.size() && l->rows[row] < 0;
}

std::string vml_cell(const vml_list* l, int row, int col)
{
    if (row < 0 || row >= (int)l->rows.size()) return "";
    const int i = l->rows[row];
    if (i < 0) return col == VML_COL_MARK ? l->groups[(size_t)(-1 - i)] : "";
    return vml_var_text(l->vars[i], i + 1, col);
}

int vml_notes_count(const char* owner)
{
    int len = 0;
    const char* n0 = char_find(owner, "note0", &len);
    if (!n0 || !*n0) return 0;
    const int n = atoi(n0);
    int count = 0;
    for (int j = 1; j <= n; j++) {
        char name[16];
        snprintf(name, sizeof name, "note%d", j);
        const char* t = char_find(owner, name, &len);
        if (t && *t) count++;
    }
    return count;
}

std::string vml_var_text(int var, int position, int col)
{
    dataset* ds = ds_current;
    if (!ds || var < 1 || var > ds->k) return "";
    switch (col) {
    case VML_COL_ORDER:
        return std::to_string(position);
    case VML_COL_NAME:
        return ds->names[var - 1];
    case VML_COL_LABEL: {
        char buf[VAR_LABEL_MAX + 1];
        return var_label_get(var, buf);
    }
    case VML_COL_TYPE:
        return type_name_text(ds->types[var - 1]);
    case VML_COL_FORMAT:
        return ds->formats[var - 1];
    case VML_COL_VLABEL:
        return ds->vlnames[var - 1];
    case VML_COL_NOTES:
        return vml_notes_count(ds->names[var - 1]) > 0 ? "Yes" : "";
    default:
        return "";
    }
}

void vml_set_filter(vml_list* l, const char* text)
{
    l->filter = text ? text : "";
    vml_apply(l);
}

void vml_sort(vml_list* l, int col, bool ascending)
{
    l->sort_col = col < VML_COL_ORDER || col >= VML_COLUMNS ? -1 : col;
    l->ascending = ascending;
    vml_apply(l);
}

void vml_clear_sort(vml_list* l) { vml_sort(l, -1, true); }

void vml_group_by(vml_list* l, int col)
{
    l->group_col = col <= VML_COL_MARK || col >= VML_COLUMNS ? -1 : col;
    vml_apply(l);
}

bool vml_column_removable(int col) { return col > VML_COL_NAME && col < VML_COLUMNS; }

int vml_compare_types(const char* a, const char* b)
{
    if (!strncmp(a, "str", 3) && !strncmp(b, "str", 3)) {
        const int x = vml_str_width(a), y = vml_str_width(b);
        if (x != y) return x < y ? -1 : 1;
    }
    const int c = strcmp(a, b);
    return c < 0 ? -1 : c > 0;
}

int vml_vars_in_memory()
{
    int k = ds_current ? ds_current->k : 0;
    if (k && var_esample_index()) k--;
    return k;
}

std::string vml_vars_text(int n) { return "Vars: " + gui_format_thousands(n); }

int vml_filter_delay_ms() { return vml_vars_in_memory() / 100; }

std::string vml_names_trailing(const std::vector<std::string>& names)
{
    std::string s;
    for (const std::string& n : names) s += n + " ";
    return s;
}

std::string vml_keep_drop_command(const std::vector<std::string>& names, int keep)
{
    std::string list = vml_names_trailing(names);
    if (names.size() == 1) list = names[0];
    return std::string(keep ? "keep " : "drop ") + list;
}

std::string vml_keep_drop_question(const std::vector<std::string>& names, int keep)
{
    char buf[200];
    if (names.size() == 1) {
        const std::string q = keep ? "Are you sure you want to keep only variable '" + names[0] +
                                         "'?\n\nAll other variables will be dropped."
                                   : "Are you sure you want to drop variable '" + names[0] + "'?";
        return q;
    }
    if (keep)
        snprintf(buf, sizeof buf,
                 "Are you sure you want to keep only these %d variables?\n\nAll other variables will be dropped.",
                 (int)names.size());
    else
        snprintf(buf, sizeof buf, "Are you sure you want to drop these %d variables?", (int)names.size());
    return buf;
}

const char* vml_keep_drop_caption(int keep) { return keep ? "Keep Variables" : "Drop Variables"; }

std::string vml_copy_varlist(const std::vector<std::string>& names)
{
    std::string s = vml_names_trailing(names);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string vml_send_varlist(const std::vector<std::string>& names)
{
    std::string s;
    for (const std::string& n : names) s += " " + n;
    return s;
}
