// haver use: series of one frequency from a Haver database into a new
// time-series dataset. Each series becomes a double variable; a time
// variable covers the union of their spans (one observation per day for
// weekly and daily data); periods in which no series has a value are
// dropped unless `fill` is given.

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foreign/haver/haver_cmd.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/data/drop_keep.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

constexpr int kMaxSeries = 32767;     // loaded series in one run
constexpr int kMaxGeneratedName = 32766;  // last var# tried for an invalid name
constexpr int kLabelMax = 80;         // the description kept as label

// One loaded series.
struct loaded {
    haver_info rec;               // its record, dates as system values
    int first_code, last_code;    // its own first and last Haver codes
    int var;                      // its variable
    std::vector<double> buf;      // the values the data call returned
    int count = 0;                // values before the end marker
    double start = 0;             // system date of the first value
};

struct use_opts {
    bool fill = false;
    std::string tvar;             // empty: "time", then "t"
    double na = MISSING_DOT;      // stands for Haver's not-available values
    std::string span;             // tin() or twithin() text
    bool has_span = false, within = false;
};

// Everything a run holds, so that every failure can close and clear once.
struct use_run {
    haver_target t;
    use_opts o;
    std::vector<loaded> series;
    int freq = 0;                 // frequency code of the first series
    bool has_lo = false, has_hi = false;
    double lo = 0, hi = 0;        // span bounds as system values
    int timevar = 0;
};

// A failure after the walk began: the database is closed and whatever
// dataset was started is cleared.
int abandon(int rc)
{
    haver_cmd_close();
    ds_clear(1);
    return rc;
}

std::string trimmed_date(double t, const char* fmt)
{
    char buf[DATEFMT_DEST_BYTES];
    date_format_t(t, fmt, buf);
    std::string s = buf;
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

int parse_options(use_opts* o)
{
    int rc = parse_options_rest();
    if (rc) return rc;
    parse_opt_flag(&g_tok, &g_parse, "clear", 5, 0);
    o->fill = parse_opt_flag(&g_tok, &g_parse, "fill", 2, 0);
    // parse_opt_last tells whether the option was typed.
    char buf[600];
    parse_opt_text(2, "tvar", &g_tok, &g_parse, buf, 34, 1);
    if (parse_opt_last && !buf[0]) return rc_message(198);
    o->tvar = buf;
    parse_opt_text(2, "hmissing", &g_tok, &g_parse, buf, sizeof buf, 1);
    if (parse_opt_last && (!buf[0] || str_to_double(buf, &o->na, 1))) {
        out_msg_class = OUT_ERROR;
        out_print_text("incorrectly specified missing value\n");
        return 198;
    }
    char within[600];
    parse_opt_text_short(2, "tin", &g_tok, &g_parse, buf, sizeof buf);
    const bool tin = parse_opt_last != 0;
    parse_opt_text_short(2, "twithin", &g_tok, &g_parse, within, sizeof within);
    const bool twithin = parse_opt_last != 0;
    if (tin && twithin) {
        out_msg_class = OUT_ERROR;
        out_print_text("tin and twithin are mutually exclusive options\n");
        return 198;
    }
    o->has_span = tin || twithin;
    o->within = twithin;
    o->span = twithin ? within : buf;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The variable name of a series: its own when valid, else the first var#
// the new-name check accepts (it reports each one already defined).
int series_var_name(const std::string& series, std::string* out)
{
    if (name_valid(series.c_str())) {
        *out = series;
        return 0;
    }
    rc_invalid_name(series.c_str());
    for (int i = 0; i <= kMaxGeneratedName; i++) {
        std::string n = "var" + std::to_string(i);
        if (var_lookup_cur(1, n.c_str(), 0) > 0) {
            out_msg_class = OUT_TEXT;
            out_printf("\"%s\" has been renamed to \"%s\"\n", series.c_str(), n.c_str());
            *out = n;
            return 0;
        }
    }
    return rc_message(RC_NO_ROOM_VARS);
}

// The variable of a series with its label and characteristics.
int add_series_var(const haver_info& r, const haver_time& tm, int time_rc, int* var)
{
    std::string name;
    int rc = series_var_name(haver_info_text(r, HI_NAME), &name);
    if (rc) return rc;
    if ((rc = var_add(name.c_str(), ST_DOUBLE)) != 0) return rc;
    *var = ds_current->k;
    var_label_set(*var, haver_info_text(r, HI_DESC).substr(0, kLabelMax).c_str());
    std::string modified = time_rc == 0
                               ? trimmed_date(date_mdy(tm.mon + 1, tm.mday, tm.year + 1900), "%td")
                               : std::to_string(haver_info_int(r, HI_STAMP));
    const char* n = name.c_str();
    char_set(n, "DateTimeMod", modified.c_str());
    char_set(n, "Magnitude", std::to_string(haver_info_int(r, HI_MAGNITUDE)).c_str());
    char_set(n, "DecPrecision", std::to_string(haver_info_int(r, HI_PRECISION)).c_str());
    char_set(n, "DifType", std::to_string(haver_info_int(r, HI_DIFTYPE)).c_str());
    char_set(n, "AggType", std::to_string(haver_info_int(r, HI_AGGTYPE)).c_str());
    char_set(n, "DataType", haver_info_text(r, HI_DATATYPE).c_str());
    char_set(n, "Group", haver_info_text(r, HI_GROUP).c_str());
    char_set(n, "Source", haver_info_text(r, HI_SRCCODE).c_str());
    return 0;
}

// Walks the database and adds a variable per requested series.
int load_series(use_run* u)
{
    char name[HAVER_INFO_BYTES] = "";
    haver_info r;
    haver_time tm;
    int time_rc = 0, steps = 0;
    std::vector<bool> found(u->t.names.size(), false);
    bool any = false;
    while (haver_walk_next(name, &r, &tm, &time_rc)) {
        any = true;
        if (++steps % 100 == 0 && poll_step()) return abandon(rc_message(RC_BREAK));
        if (!haver_wanted(u->t, name)) continue;
        for (size_t i = 0; i < u->t.names.size(); i++)
            if (u->t.names[i] == name) found[i] = true;
        loaded s{};
        s.rec = r;
        const int freq = haver_info_int(r, HI_FREQ);
        int rc = add_series_var(r, tm, time_rc, &s.var);
        if (rc) return abandon(rc);
        if (u->series.empty()) {
            u->freq = freq;
        } else if (!haver_same_freq(freq, u->freq)) {
            out_msg_class = OUT_ERROR;
            out_print_text("Frequencies of variables(Weekly, Annual, Daily, etc.) must be consistent.\n");
            return abandon(RC_BAD_TIME_VALUES);
        }
        if ((int)u->series.size() >= kMaxSeries) return abandon(rc_message(RC_TOO_MANY_VARS));
        haver_t_to_date(freq, haver_info_int(r, HI_FIRST), &s.first_code);
        haver_t_to_date(freq, haver_info_int(r, HI_LAST), &s.last_code);
        try {
            u->series.push_back(std::move(s));
        } catch (const std::bad_alloc&) {
            return abandon(rc_message(RC_OS_MEMORY));
        }
    }
    if (!any || u->series.empty()) return abandon(rc_message(RC_NOTHING_TO_INPUT));
    const int missing = (int)std::count(found.begin(), found.end(), false);
    if (missing > 0) {
        out_msg_class = OUT_TEXT;
        if (missing == 1)
            out_print_text("A variable specified could not be loaded, because it did not exist in database.\n");
        else
            out_print_text("Some variables specified could not be loaded, because they \n"
                           "did not exist in database.\n");
    }
    return 0;
}

// The time variable: tvar()'s name, else "time", else "t".
int add_time_var(use_run* u)
{
    std::string name = u->o.tvar;
    if (name.empty()) {
        name = "time";
        if (var_find_exact("time")) {
            out_msg_class = OUT_TEXT;
            out_print_text("Time variable \"time\" is already defined, trying \"t\".\n");
            name = "t";
            if (var_find_exact("t")) {
                out_msg_class = OUT_ERROR;
                out_print_text("Time variable \"t\" is also defined.\n");
                out_print_text("You will have to specify time variable name with the \"tvar\" option.\n");
                return abandon(RC_ALREADY_DEFINED);
            }
        }
    }
    int rc = var_add(name.c_str(), ST_DOUBLE);
    if (rc) return abandon(rc);
    u->timevar = ds_current->k;
    var_label_set(u->timevar, "Timeseries Variable");
    snprintf(ds_current->formats[u->timevar - 1], DS_FMT_BYTES, "%s", haver_freq_format(u->freq));
    char_set("_dta", "_TStvar", name.c_str());
    char_set("_dta", "_TSitrvl", "1");
    char_set("_dta", "tis", name.c_str());
    return 0;
}

int bad_range(const char* why)
{
    out_msg_class = OUT_ERROR;
    out_printf("Invalid date range specification\n%s\n", why);
    return abandon(198);
}

// tin()/twithin(): the bounds as dates of the time variable's unit.
int read_span(use_run* u)
{
    if (!u->o.has_span) return 0;
    std::string text = u->o.span;
    size_t comma = text.find(',');
    if (comma == std::string::npos) return abandon(rc_message(198));
    const char* fmt = haver_freq_format(u->freq);
    const char unit = fmt[1] == 't' ? fmt[2] : fmt[1] == 'd' ? 'd' : 'g';
    auto bound = [&](std::string s, bool* given, double* out) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        *given = !s.empty();
        if (!*given) return true;
        *out = expr_parse_date(s.c_str(), unit, 1);
        return !is_missing(*out);
    };
    if (!bound(text.substr(0, comma), &u->has_lo, &u->lo) || !bound(text.substr(comma + 1), &u->has_hi, &u->hi))
        return abandon(rc_message(198));
    if (u->o.within) {
        u->lo += 1;
        u->hi -= 1;
    }
    if (u->has_lo && u->has_hi && u->lo >= u->hi) return bad_range("Upper bound must be greater than lower bound");
    return 0;
}

// The span of the data: the observations and the time variable.
int make_observations(use_run* u, double* first_out)
{
    double first = 0, last = 0;
    for (size_t i = 0; i < u->series.size(); i++) {
        double f = haver_info_int(u->series[i].rec, HI_FIRST), l = haver_info_int(u->series[i].rec, HI_LAST);
        if (u->has_lo && f < u->lo) f = u->lo;
        if (u->has_hi && l > u->hi) l = u->hi;
        if (i == 0 || f < first) first = f;
        if (i == 0 || l > last) last = l;
    }
    // An empty span is refused as well as a reversed one: it would make a
    // dataset without observations.
    if (last - first + 1 < 1) return bad_range("No data for selected time span");
    const int64_t n = (int64_t)(last - first + 1);
    dataset* ds = ds_current;
    int rc = ds_add_obs(ds, n, 1);
    if (rc) return abandon(rc);
    for (int64_t i = 1; i <= n; i++) ds_put_num(first + (double)(i - 1), i, ds, u->timevar);
    *first_out = first;
    return 0;
}

int data_call_failed(int rc, const use_run& u, const std::string& name)
{
    out_msg_class = OUT_ERROR;
    switch (rc) {
    case 1:
        out_printf("file %s not found\n", u.t.path.c_str());
        return abandon(RC_FILE_NOT_FOUND);
    case 2:
        out_printf("Unable to find variable \"%s\", therefore aborting.\n", name.c_str());
        return abandon(rc_message(RC_NOTHING_TO_INPUT));
    case 3:
        out_printf("Unable to load variable data for \"%s\", therefore aborting.\n", name.c_str());
        return abandon(rc_message(RC_NOTHING_TO_INPUT));
    default:
        out_print_text("Unknown error from Haver DLL.\n");
        return abandon(RC_IO);
    }
}

// The values of one series within the span.
int fetch(const use_run& u, loaded* s)
{
    const int freq = haver_info_int(s->rec, HI_FREQ);
    const bool weekly = freq / 10 == 5;
    const double sf = haver_info_int(s->rec, HI_FIRST), sl = haver_info_int(s->rec, HI_LAST);
    const int nobs = std::max(0, haver_info_int(s->rec, HI_NOBS));
    haver_info rec = s->rec;
    int rc;
    if (u.o.has_span) {
        const double lo = u.has_lo ? u.lo : sf, hi = u.has_hi ? u.hi : sl;
        // A series wholly outside the span gets no values.
        if (lo > sl || hi < sf) return 0;
        int fc = s->first_code, lc = s->last_code;
        if (weekly) {
            fc = haver_align_week_first((int32_t)lo, (int32_t)sf);
            lc = haver_align_week_last((int32_t)hi, (int32_t)sl);
        } else if (freq / 10 == 6) {
            if (lo > sf) haver_t_to_date(freq, haver_business_first((int32_t)lo), &fc);
            if (hi < sl) haver_t_to_date(freq, haver_business_last((int32_t)hi), &lc);
        } else {
            if (lo > sf) haver_t_to_date(freq, lo, &fc);
            if (hi < sl) haver_t_to_date(freq, hi, &lc);
        }
        if (haver_date_to_t(freq, fc) > haver_date_to_t(freq, lc)) return 0;
        haver_info_set_int(rec, HI_FIRST, fc);
        haver_info_set_int(rec, HI_LAST, lc);
        s->buf = haver_buffer(std::max(haver_span_periods(freq, fc, lc), nobs));
        rc = g_haver_api.GetData(nullptr, &rec, fc, lc, freq, s->buf.data());
        s->start = haver_date_to_t(freq, fc);
        if (rc) return data_call_failed(rc, u, haver_info_text(s->rec, HI_NAME));
        s->count = haver_buffer_count(s->buf);
    } else {
        haver_info_set_int(rec, HI_FIRST, s->first_code);
        haver_info_set_int(rec, HI_LAST, s->last_code);
        s->buf = haver_buffer(std::max(haver_span_periods(freq, s->first_code, s->last_code), nobs));
        int fc = s->first_code, lc = s->last_code;
        rc = g_haver_api.GetAllData(nullptr, &rec, &fc, &lc, s->buf.data());
        if (rc) return data_call_failed(rc, u, haver_info_text(s->rec, HI_NAME));
        s->start = haver_date_to_t(freq, fc);
        s->count = std::min(nobs, haver_buffer_count(s->buf));
    }
    return 0;
}

// Puts the values of a series at the observations of their dates.
void store(const loaded& s, int freq, double first, int64_t n)
{
    dataset* ds = ds_current;
    double date = s.start;
    for (int i = 0; i < s.count; i++) {
        const int64_t obs = (int64_t)(date - first) + 1;
        if (date < first || obs > n) break;
        const double x = s.buf[(size_t)i];
        ds_put_num(x == HAVER_NA ? MISSING_Z : x, obs, ds, s.var);
        if (freq / 10 == 5) date += 7;
        else if (freq / 10 == 6) date += date_dow_int((int32_t)date) == 5 ? 3 : 1;
        else date += 1;
    }
}

// Not-available markers become hmissing()'s value; without fill the
// periods in which no series has a value go.
int finish(const use_run& u)
{
    dataset* ds = ds_current;
    const int64_t n = ds->n;
    int marker = 0;
    if (!u.o.fill) {
        const uint8_t unchecked = var_unchecked;
        var_unchecked = 1;
        int rc = var_add("_delete", ST_BYTE);
        var_unchecked = unchecked;
        if (rc) return abandon(rc);
        marker = ds->k;
    }
    for (int64_t i = 1; i <= n; i++) {
        if (i % 100 == 0 && poll_step()) return abandon(rc_message(RC_BREAK));
        bool empty = true;
        for (const loaded& s : u.series) {
            double x = ds_get_num(i, ds, s.var);
            if (x == MISSING_Z) {
                ds_put_num(u.o.na, i, ds, s.var);
                empty = false;
            } else if (x != MISSING_DOT) {
                empty = false;
            }
        }
        if (marker) ds_put_num(empty ? 1 : 0, i, ds, marker);
    }
    if (marker) {
        int rc = ds_drop_by_marker(marker);
        ds_drop_vars_from(ds, marker - 1, 1);
        if (rc) return abandon(rc);
    }
    return 0;
}

}  // namespace

namespace {

// The load itself, into an empty dataset.
int load_into_empty(dataset* ds)
{
    use_run u;
    int rc = haver_read_target(&u.t);
    if (!rc) rc = parse_options(&u.o);
    if (rc) return rc;
    if ((rc = haver_cmd_open(u.t.path)) != 0) return rc;
    if ((rc = load_series(&u)) != 0) return rc;
    if ((rc = add_time_var(&u)) != 0) return rc;
    if ((rc = read_span(&u)) != 0) return rc;
    double first = 0;
    if ((rc = make_observations(&u, &first)) != 0) return rc;
    for (loaded& s : u.series) {
        if ((rc = fetch(u, &s)) != 0) return rc;
        store(s, u.freq, first, ds->n);
        s.buf = std::vector<double>();
    }
    if ((rc = finish(u)) != 0) return rc;
    ds_note_data_changed();
    ds_kept_vars = ds->k;
    haver_cmd_close();
    const std::string& p = u.t.path;
    out_msg_class = OUT_TEXT;
    out_printf("(data from %s loaded)\n", p.find(' ') == std::string::npos ? p.c_str() : ("\"" + p + "\"").c_str());
    return 0;
}

}  // namespace

int haver_use()
{
    dataset* ds = ds_current;
    if (!ds) return rc_message(RC_NO_DATASET);
    // With clear the data in memory are held aside and come back when the
    // load fails anywhere.
    ds_reload held{};
    const int rc = ds_reload_require_empty(&held, parse_has_clear_opt(&g_tok));
    if (rc) return rc;
    return ds_reload_end(&held, load_into_empty(ds));
}
