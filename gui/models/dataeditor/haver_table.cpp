// The Haver series table: its variables, the rows read from one database,
// its sort and its filtered view.
#include "gui/models/dataeditor/haver_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "foreign/haver/haver.h"
#include "foreign/haver/haver_cmd.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/files/paths.h"

namespace {

// The variables in table order: name, storage type (string width for strings).
const struct {
    // Entry i of the array becomes variable i + 1, since haver_table_create adds them in this
    // order. The HT_* numbers used for reading and writing cells depend on that order.
    const char* name;
    // A value up to ST_STR_MAX is a string width, so 33 means a string of 33; the numeric ST_*
    // codes used here are treated as lying above that limit.
    int type;
} k_table_vars[HT_VARS] = {
    {"Checked", ST_BYTE},    {"File", 33},        {"VarName", 10},     {"Descriptor", 82},
    {"Frequency", 32},       {"StartDate", 32},   {"EndDate", 32},     {"Magnitude", ST_INT},
    {"DecPrecision", ST_INT}, {"DifType", ST_INT}, {"AggType", ST_INT}, {"DataType", 8},
    {"Group", 4},            {"Geography1", 8},   {"Geography2", 8},   {"ShortSource", 10},
    {"LongSource", 70},      {"_touse", ST_BYTE}, {"_selected", ST_LONG},
};

constexpr uint32_t k_table_segment = 1u << 20;  // the table's storage segment size
constexpr size_t k_filter_text_max = 255;        // longest filter text used

std::string trim_blanks(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    // An all-blank text is answered here, because substr with a start of npos would throw.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

void lower_az(std::string* s)
{
    // Changes only the bytes A to Z, whatever the locale; other bytes, accented letters included,
    // are left alone, so such letters match only in the same case.
    for (char& c : *s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}

// A period value as the list shows it: in the format of its frequency.
std::string period_text(int freq, int32_t t)
{
    char buf[DATEFMT_DEST_BYTES];
    date_format_t(t, haver_freq_format(freq), buf);
    return trim_blanks(buf);
}

// The first byte of observation obs's record.
uint8_t* record_of(dataset* ds, int64_t obs) { return ds_cell_addr(ds, obs, 1) - ds->offsets[0]; }

// The text a cell contributes to a row's search text (untrimmed numbers, as
// the display format writes them).
void cell_search_text(dataset* ds, int64_t obs, int var, std::string* out)
{
    const int type = ds->types[var - 1];
    if (type >= 1 && type <= ST_STR_MAX) {
        char buf[ST_STR_MAX + 1];
        *out += ds_get_str(obs, ds, buf, var);
    } else {
        // Going through the variable's display format lets the filter match a number as the list
        // shows it, since haver_table_cell uses this function as well.
        char buf[FMT_RESULT_BYTES];
        *out += fmt_number_for_gui(ds_get_num(obs, ds, var), ds->formats[var - 1], nullptr, buf);
    }
}

}  // namespace

dataset* haver_table_new()
{
    dataset* ds = ds_create(0);
    if (!ds) return nullptr;
    ds->seg_size_suggested = k_table_segment;
    if (ds_init(ds)) {
        // A nonzero result means failure; the half-made dataset is freed here, so the caller gets
        // either a usable table or null.
        ds_free(ds);
        return nullptr;
    }
    ds_set_noisy(ds, 0);
    return ds;
}

void haver_table_free(dataset* table)
{
    if (table) ds_free(table);
}

// Returns 1 on success and 0 on failure. Variables added before a failure stay in the table, which
// is still the caller's to free.
int haver_table_create(dataset* table)
{
    for (const auto& v : k_table_vars) {
        char fmt[16];
        // The format follows the type: width 33 gives "%33s", while numeric variables get "%9.0g".
        if (v.type <= ST_STR_MAX) snprintf(fmt, sizeof fmt, "%%%ds", v.type);
        else snprintf(fmt, sizeof fmt, "%%9.0g");
        if (ds_add_var(table, v.name, v.type, fmt)) return 0;
    }
    return 1;
}

int haver_table_load_database(const char* folder_prefix, dataset* table, const char* file,
                              const char* name)
{
    char path[4096];
    path_join(path, folder_prefix, file);
    // A database that cannot be opened returns 0 before any row has been added.
    if (haver_open_db(path) != 0) return 0;
    char series[HAVER_INFO_BYTES] = "";
    haver_info r;
    haver_time tm;
    int time_rc = 0;
    int ok = 1;
    while (haver_walk_next(series, &r, &tm, &time_rc)) {
        // When no row can be added, the walk stops and the result is 0, but rows already read stay
        // in the table. Leaving by break still reaches the CloseDatabase call below.
        if (ds_add_obs(table, 1, 1)) {
            ok = 0;
            break;
        }
        // The row just added is the last one, and rows count from 1, so its number is the new
        // table->n.
        const int64_t obs = table->n;
        const int freq = haver_info_int(r, HI_FREQ);
        ds_put_num(0, obs, table, HT_CHECKED);
        // The File column takes name; file serves only to build the path.
        ds_put_str(table, obs, HT_FILE, name);
        ds_put_str(table, obs, HT_VARNAME, haver_info_text(r, HI_NAME).c_str());
        ds_put_str(table, obs, HT_DESCRIPTOR, haver_info_text(r, HI_DESC).c_str());
        ds_put_str(table, obs, HT_FREQUENCY, haver_freq_name(freq));
        // The first and last periods are plain numbers that need the series' own frequency to
        // become dates, which is why freq is read before them.
        ds_put_str(table, obs, HT_STARTDATE, period_text(freq, haver_info_int(r, HI_FIRST)).c_str());
        ds_put_str(table, obs, HT_ENDDATE, period_text(freq, haver_info_int(r, HI_LAST)).c_str());
        ds_put_num(haver_info_int(r, HI_MAGNITUDE), obs, table, HT_MAGNITUDE);
        ds_put_num(haver_info_int(r, HI_PRECISION), obs, table, HT_DECPRECISION);
        ds_put_num(haver_info_int(r, HI_DIFTYPE), obs, table, HT_DIFTYPE);
        ds_put_num(haver_info_int(r, HI_AGGTYPE), obs, table, HT_AGGTYPE);
        ds_put_str(table, obs, HT_DATATYPE, haver_info_text(r, HI_DATATYPE).c_str());
        ds_put_str(table, obs, HT_GROUP, haver_info_text(r, HI_GROUP).c_str());
        ds_put_str(table, obs, HT_GEO1, haver_info_text(r, HI_GEO1).c_str());
        ds_put_str(table, obs, HT_GEO2, haver_info_text(r, HI_GEO2).c_str());
        std::string shortsrc = haver_info_text(r, HI_SOURCE);
        // The source code stands in when the series has no source text.
        if (shortsrc.empty()) shortsrc = haver_info_text(r, HI_SRCCODE);
        ds_put_str(table, obs, HT_SHORTSOURCE, shortsrc.c_str());
        ds_put_str(table, obs, HT_LONGSOURCE, haver_info_text(r, HI_SRCDESC).c_str());
        ds_put_num(0, obs, table, HT_TOUSE);
        ds_put_num(0, obs, table, HT_SELECTED);
    }
    if (g_haver_api.CloseDatabase) g_haver_api.CloseDatabase();
    return ok;
}

// Sorts rows first to last, 1-based and inclusive. Whole records move, so check marks travel with
// their rows, but a view made earlier holds row numbers and must be rebuilt afterwards.
int haver_table_sort(dataset* table, int64_t first, int64_t last, int var, int ascending)
{
    if (first < 1 || last > table->n || var < 1 || var > table->k) return 0;
    // An empty range or a single row counts as sorted; an empty table with first 1 and last 0 ends
    // here with 1.
    if (last <= first) return 1;
    const int64_t count = last - first + 1;
    // The keys, and each row's own position as the tie-break that makes the
    // order unique: any correct sort gives the same result.
    std::vector<int64_t> order((size_t)count);
    std::iota(order.begin(), order.end(), first);
    const int type = table->types[var - 1];
    const bool str = type >= 1 && type <= ST_STR_MAX;
    // Only the key vector that fits the variable's type gets a size; the other stays empty.
    std::vector<std::string> skeys(str ? (size_t)count : 0);
    std::vector<double> nkeys(str ? 0 : (size_t)count);
    for (int64_t i = 0; i < count; i++) {
        if (str) {
            char buf[ST_STR_MAX + 1];
            skeys[(size_t)i] = ds_get_str(first + i, table, buf, var);
        } else {
            nkeys[(size_t)i] = ds_get_num(first + i, table, var);
        }
        poll_step();
    }
    auto less = [&](int64_t a, int64_t b) {
        // The values sorted are row numbers, while the keys count from 0: with first 5, row 7 has
        // key 2.
        const size_t ia = (size_t)(a - first), ib = (size_t)(b - first);
        // Strings compare byte by byte, so "Zinc" sorts ahead of "apple".
        int c = str ? skeys[ia].compare(skeys[ib]) : nkeys[ia] < nkeys[ib] ? -1 : nkeys[ia] > nkeys[ib] ? 1 : 0;
        if (c == 0) c = a < b ? -1 : a > b ? 1 : 0;
        // Descending order reverses the tie-break too: rows 1 and 2 with equal keys come out as 2,
        // 1.
        return ascending ? c < 0 : c > 0;
    };
    std::sort(order.begin(), order.end(), less);
    // The records in their new order, written back over the range.
    const size_t lrec = table->lrec;
    // The records pass through a buffer because writing in place would overwrite rows still to be
    // read: with the order 3, 1, 2, row 1 receives record 3 while row 2 still needs the old row 1.
    std::vector<uint8_t> copy;
    copy.resize((size_t)count * lrec);
    for (int64_t i = 0; i < count; i++) memcpy(&copy[(size_t)i * lrec], record_of(table, order[(size_t)i]), lrec);
    for (int64_t i = 0; i < count; i++) memcpy(record_of(table, first + i), &copy[(size_t)i * lrec], lrec);
    return 1;
}

int haver_table_filter(dataset* table, std::vector<int64_t>* view, haver_filter_request* req)
{
    std::string filter = req->text.substr(0, k_filter_text_max);
    lower_az(&filter);
    std::vector<std::string> words;
    // Splits at runs of blanks, so "  gdp us " gives "gdp" and "us".
    for (size_t p = 0; p < filter.size();) {
        size_t b = filter.find_first_not_of(' ', p);
        if (b == std::string::npos) break;
        size_t e = filter.find(' ', b);
        if (e == std::string::npos) e = filter.size();
        words.push_back(filter.substr(b, e - b));
        p = e;
    }
    view->clear();
    std::string row;
    for (int64_t k = 1; k <= table->n; k++) {
        // A filter without words keeps every row.
        bool keep = words.empty();
        if (!keep) {
            row.clear();
            for (int v : req->vars) {
                cell_search_text(table, k, v, &row);
                // The blank keeps a word from matching across two cells: "AB" and "CD" become "ab
                // cd ", where "bc" is not found.
                row += ' ';
            }
            lower_az(&row);
            // One matching word is enough: "gdp cpi" keeps rows that contain either. Words match
            // anywhere in the text, not only at word starts.
            for (const std::string& w : words)
                if (row.find(w) != std::string::npos) {
                    keep = true;
                    break;
                }
        }
        if (keep) view->push_back(k);
    }
    req->matched = (int64_t)view->size();
    return 1;
}

std::string haver_table_cell(dataset* table, int64_t obs, int var)
{
    std::string s;
    cell_search_text(table, obs, var, &s);
    // Padding from the display format is removed only here; the filter's search text keeps it.
    return trim_blanks(s);
}

// Row numbers held in a view do not follow the rows that are dropped, so the view has to be
// rebuilt after this.
void haver_table_drop_marked(dataset* table) { ds_drop_marked_obs(table, HT_TOUSE); }

void haver_table_set(dataset* table, int64_t obs, int var, double value) { ds_put_num(value, obs, table, var); }

double haver_table_get(dataset* table, int64_t obs, int var) { return ds_get_num(obs, table, var); }

// A null table counts as having no rows.
int64_t haver_table_rows(const dataset* table) { return table ? table->n : 0; }
