// The Data Editor's column model: the shown list, the hidden table and the
// column map, rebuilt from the variable tables of the dataset in memory.
// Name lookups go through sorted work tables and binary search, so a rebuild
// of 32,767 variables stays O(K log K).
#include "gui/models/dataeditor/de_columns.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "gui/models/panes/varlist_model.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

namespace {

// Keeps the grid's column list in step with the current dataset and with the pane's rows. Names
// enter through take_names, which fills shown and map together and then derives the hidden table
// and the order flag from them. The pane is written after that, from map and hidden, and on a
// merge its checked rows are read back as the new shown list. Names carry the columns across
// dataset changes, while variable numbers carry them across a rename.
const char k_esample[] = "(e)";

bool name_less(const std::string& a, const std::string& b)
{
    // Byte-wise on unsigned characters, as std::string::compare does.
    return a.compare(b) < 0;
}

// The variables of the dataset, (name, number) sorted by name.
std::vector<std::pair<std::string, int>> all_vars_by_name()
{
    std::vector<std::pair<std::string, int>> t;
    const dataset* ds = ds_current;
    if (!ds) return t;
    t.reserve((size_t)ds->k);
    for (int v = 1; v <= ds->k; v++) t.emplace_back(ds->names[v - 1], v);
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return name_less(a.first, b.first); });
    return t;
}

// t must be sorted with name_less, as all_vars_by_name leaves it. A missing name lands on its
// neighbour or on the end, and the equality test turns that into 0, which no variable has because
// numbers start at 1.
int find_var(const std::vector<std::pair<std::string, int>>& t, const std::string& name)
{
    auto it = std::lower_bound(t.begin(), t.end(), name,
                               [](const auto& e, const std::string& n) { return name_less(e.first, n); });
    return it != t.end() && it->first == name ? it->second : 0;
}

bool sorted_has(const std::vector<std::string>& sorted, const std::string& name)
{
    return std::binary_search(sorted.begin(), sorted.end(), name, name_less);
}

// Compares neighbours only: {1, 3, 7} gives 1, {3, 1, 7} gives 0 at the second entry, and an empty
// or one-entry map counts as dataset order.
void recompute_order(de_column_model* m)
{
    m->dataset_order = 1;
    for (size_t i = 1; i < m->map.size(); i++)
        if (m->map[i] <= m->map[i - 1]) { m->dataset_order = 0; break; }
}

void rebuild_hidden(de_column_model* m)
{
    std::vector<std::string> shown_sorted = m->shown;
    std::sort(shown_sorted.begin(), shown_sorted.end(), name_less);
    m->hidden.clear();
    const dataset* ds = ds_current;
    if (ds)
        for (int v = 1; v <= ds->k; v++) {
            const std::string name = ds->names[v - 1];
            if (name == k_esample || sorted_has(shown_sorted, name)) continue;
            m->hidden.push_back(name);
        }
    std::sort(m->hidden.begin(), m->hidden.end(), name_less);
}

// Shown = the names that are variables, in order, duplicates dropped.
void take_names(de_column_model* m, const std::vector<std::string>& names)
{
    // names must not be m->shown itself, since that list is cleared before the loop reads names.
    // With a = 1 and b = 2, the input b, a, b, zz gives shown {b, a} and map {2, 1}: the second b
    // fails the insert and zz has no number.
    const auto vars = all_vars_by_name();
    std::unordered_set<std::string> seen;
    m->shown.clear();
    m->map.clear();
    for (const std::string& n : names) {
        if (n == k_esample || !seen.insert(n).second) continue;
        const int v = find_var(vars, n);
        if (!v) continue;
        // Variables past the limit are not lost: rebuild_hidden finds them absent from shown and
        // lists them as hidden.
        if (m->shown.size() >= DCM_CAPACITY) break;
        m->shown.push_back(n);
        m->map.push_back(v);
    }
    rebuild_hidden(m);
    recompute_order(m);
}

void fill_row(varlist_model* l, int row, int v, bool visible)
{
    const dataset* ds = ds_current;
    l->ops.vl_set_name(l, ds->names[v - 1], row);
    char label[VAR_LABEL_MAX + 1];
    l->ops.vl_set_label(l, var_label_get(v, label), row);
    l->ops.vl_set_type(l, type_name_text(ds->types[v - 1]), row);
    l->ops.vl_set_format(l, ds->formats[v - 1], row);
    l->ops.vl_set_value_label(l, ds->vlnames[v - 1], row);
    l->ops.vl_set_var_number(l, v, row);
    l->ops.vl_set_checked(l, visible ? 1 : 0, row);
}

// The pane's rows: first the given names (in order), then the shown
// variables not among them, then every other variable in dataset order.
void rebuild_list(de_column_model* m, const std::vector<std::string>& start)
{
    varlist_model* l = m->list;
    const dataset* ds = ds_current;
    if (!l) return;
    const auto vars = all_vars_by_name();
    std::vector<int> rows;
    std::unordered_set<int> taken;
    auto add = [&](int v) {
        // The test v > 0 drops names that find_var did not know, and the set keeps a variable to
        // one row although several passes may offer it. With four variables, no start names and
        // map {3, 1}, the rows become 3, 1, 2, 4.
        if (v > 0 && (int)rows.size() < VL_CAPACITY && taken.insert(v).second) rows.push_back(v);
    };
    for (const std::string& n : start)
        if (n != k_esample) add(find_var(vars, n));
    for (int v : m->map) add(v);
    const int marker = var_esample_index();
    if (ds)
        for (int v = 1; v <= ds->k; v++)
            if (v != marker) add(v);
    // The check mark comes from hidden, so take_names must have run before. Without a dataset it
    // has left map empty, so rows is empty too and ds is not touched here.
    for (size_t r = 0; r < rows.size(); r++)
        fill_row(l, (int)r, rows[r], !sorted_has(m->hidden, ds->names[rows[r] - 1]));
    l->ops.vl_set_row_count(l, (int)rows.size());
}

void straight_rebuild(de_column_model* m)
{
    if (!m->list) return;
    m->list->ops.vl_clear_sort(m->list);
    rebuild_list(m, {});
}

// Rows start from the pane's current ones (unless replaced or in dataset
// order), then the grid takes the pane's checked rows.
void merging_rebuild(de_column_model* m, int replaced)
{
    varlist_model* l = m->list;
    if (!l) return;
    std::vector<std::string> start;
    // The names are copied out first because rebuild_list overwrites these same rows. With start
    // empty, the shown variables lead the rows, so reading the checks back keeps their order.
    if (!replaced && !l->ops.vl_in_dataset_order(l))
        for (int r = 0; r < l->ops.vl_row_count(l); r++) start.emplace_back(l->ops.vl_name(l, r));
    if (replaced) l->ops.vl_clear_sort(l);
    rebuild_list(m, start);
    dcm_set_from_pane(m);
}

}  // namespace

int dcm_listable_count()
{
    const dataset* ds = ds_current;
    if (!ds) return 0;
    return ds->k - (var_esample_index() ? 1 : 0);
}

de_column_model* dcm_create(int with_list)
{
    de_column_model* m = new (std::nothrow) de_column_model();
    if (!m) return nullptr;
    m->list = nullptr;
    if (with_list) {
        m->list = vl_create();
        if (!m->list) {
            delete m;
            return nullptr;
        }
    }
    dcm_reset(m);
    return m;
}

void dcm_destroy(de_column_model** holder)
{
    de_column_model* m = *holder;
    if (!m) return;
    if (m->list) m->list->ops.vl_destroy(&m->list);
    delete m;
    *holder = nullptr;
}

void dcm_build_from_varlist(de_column_model* m, const std::vector<std::string>& names)
{
    take_names(m, names);
    straight_rebuild(m);
}

void dcm_reset(de_column_model* m)
{
    // Clearing hidden is what brings every variable back, because dcm_refresh leaves out the names
    // it finds there.
    m->hidden.clear();
    m->shown.clear();
    m->map.clear();
    m->dataset_order = 1;
    dcm_refresh(m, 1);
}

void dcm_refresh(de_column_model* m, int replaced)
{
    const bool user_order = !m->dataset_order;
    const std::vector<std::string> remembered = m->shown;
    std::vector<std::string> hidden_sorted = m->hidden;
    std::sort(hidden_sorted.begin(), hidden_sorted.end(), name_less);
    std::vector<std::string> in_order;
    const dataset* ds = ds_current;
    if (ds)
        for (int v = 1; v <= ds->k; v++) {
            const std::string name = ds->names[v - 1];
            if (name != k_esample && !sorted_has(hidden_sorted, name)) in_order.push_back(name);
        }
    if (user_order && !replaced) {
        // The remembered names first, then the variables created since.
        std::vector<std::string> names = remembered;
        // Repeats do no harm because take_names keeps the first occurrence. With a, b, c, d in the
        // dataset, shown {c, a}, hidden {b} and d new, the joined list c, a, a, c, d becomes {c,
        // a, d}.
        names.insert(names.end(), in_order.begin(), in_order.end());
        take_names(m, names);
    } else {
        take_names(m, in_order);
    }
    if (replaced)
        straight_rebuild(m);
    else
        merging_rebuild(m, 0);  // the pane keeps its rows; its checks follow the model
}

// Needs a map whose numbers still fit the dataset, so it suits a rename but not a deletion or
// reordering: stale names are replaced by number before they are looked up again.
void dcm_reread_names(de_column_model* m)
{
    const dataset* ds = ds_current;
    if (ds)
        for (size_t p = 0; p < m->map.size() && p < m->shown.size(); p++) {
            const int v = m->map[p];
            if (v >= 1 && v <= ds->k && strcmp(ds->names[v - 1], k_esample) != 0) m->shown[p] = ds->names[v - 1];
        }
    if (m->list) {
        // The pane's rows follow the renamed variables by number.
        varlist_model* l = m->list;
        for (int r = 0; r < l->ops.vl_row_count(l); r++) {
            const int v = l->ops.vl_var_number(l, r);
            if (ds && v >= 1 && v <= ds->k) l->ops.vl_set_name(l, ds->names[v - 1], r);
        }
    }
    // Must precede the refresh: if hidden x is now y, the old table holds only x, and dcm_refresh
    // would take y for a new variable and show it.
    rebuild_hidden(m);
    dcm_refresh(m, 0);
}

void dcm_set_from_names(de_column_model* m, const std::vector<std::string>& names)
{
    take_names(m, names);
    merging_rebuild(m, 0);
}

void dcm_set_from_pane(de_column_model* m)
{
    varlist_model* l = m->list;
    if (!l) return;
    std::vector<std::string> names;
    for (int r = 0; r < l->ops.vl_row_count(l); r++)
        if (l->ops.vl_checked(l, r)) names.emplace_back(l->ops.vl_name(l, r));
    take_names(m, names);
}

int dcm_get_map(const de_column_model* m, int pos)
{
    if (!m || pos < 0 || (size_t)pos >= m->map.size()) return -1;
    return m->map[(size_t)pos];
}

int dcm_shown_count(const de_column_model* m) { return m ? (int)m->shown.size() : 0; }

bool dcm_dataset_order(const de_column_model* m) { return m->dataset_order != 0; }
