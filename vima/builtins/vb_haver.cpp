// Vima built-ins over the Haver client binding: checking the library,
// opening and closing a database, reading series records and walking a
// database, setting the library's aggregation and loading a series onto the
// dataset's time variable. Library failures are results, not errors.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foreign/haver/haver.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_xl_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {
enum { E_NONREAL = 3253 };  // a real value was required
}

// The loader's code is handed back as an ordinary value, so the calling program has to test it.
void vb_check_for_haver_dll(int nargs)
{
    vb_enter("_check_for_haver_dll()");
    vb_return_real(nargs, haver_load_dll());
}

void vb_haver_open_db(int nargs)
{
    vb_enter("_haver_open_db()");
    // A null pointer means the argument was refused, and the built-in then leaves without a return
    // value.
    const char* path = qv_string_arg(vb_arg(nargs, 0));
    if (!path) return;
    vb_return_real(nargs, haver_open_db(path));
}

void vb_haver_close_db(int nargs)
{
    vb_enter("_haver_close_db()");
    // The library's entry points are held as pointers that can be null, so each is tested before
    // use. A null one gives -1 where the library's own code would have been.
    vb_return_real(nargs, g_haver_api.CloseDatabase ? g_haver_api.CloseDatabase() : -1);
}

void vb_haver_set_aggregation(int nargs)
{
    vb_enter("_haver_set_aggregation()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    double x = vb_real_first(v);
    // The cast drops any fraction, so 2.9 reaches the library as 2.
    vb_return_real(nargs, g_haver_api.SetAggregation ? g_haver_api.SetAggregation((int)x) : -1);
}

// ---- series records and the walk over a database

namespace {

// Lengths are in bytes. The two name limits refuse a longer name, while the label limit cuts the
// text.
enum { SERIES_NAME_MAX = 10, NEWVAR_NAME_MAX = 33, LABEL_MAX = 80 };
// Results of _haver_load_data() beside the library's own codes.
enum { LOAD_FREQ_LOWER = 4, LOAD_NO_DATA = 5, LOAD_NO_OBS = 6, LOAD_NO_VAR = 3 };

// A name of 10 bytes passes and one of 11 sets the error. Callers just return on false, before the
// library has been asked anything.
bool series_name_ok(const std::string& name)
{
    if (name.size() <= SERIES_NAME_MAX) return true;
    vm_error_msg(VM_E_NOMEM, "series name too long");
    return false;
}

// A text output receives a 1 x 1 string.
bool put_text(value_object* v, const std::string& s)
{
    // The target is turned into a 1 x 1 string first, so whatever type and shape the caller's
    // variable had is lost. False tells the caller to stop without returning a result.
    if (vm_reshape(v, VM_STRING, VM_REP_ARRAY, 1, 1)) return false;
    return vm_string_set(v, 0, s.data(), (int)s.size()) == 0;
}

// Text outputs must be values that can take a string: not a view.
bool text_outs_ok(const xa_args& a, std::initializer_list<int> outs)
{
    // Run before the library call, so a view among the outputs is refused while the other outputs
    // are still untouched.
    for (int i : outs)
        if (vm_is_view(a.v[i])) return vm_set_error(VM_E_VIEW), false;
    return true;
}

std::string date_text(double t, const char* fmt)
{
    if (is_missing(t)) return "";
    char buf[DATEFMT_DEST_BYTES];
    date_format_t(t, fmt, buf);
    std::string s = buf;
    size_t b = s.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep; without this test substr() would
    // throw on npos.
    return b == std::string::npos ? "" : s.substr(b);
}

// The converted modification stamp as a %tc text; empty when it is no
// valid time.
std::string stamp_text(const haver_time& tm)
{
    // Seconds up to 61 are accepted, which leaves room for leap seconds as in the C library's
    // struct tm.
    if (tm.hour < 0 || tm.hour >= 24 || tm.min < 0 || tm.min >= 60 || tm.sec < 0 || tm.sec >= 62) return "";
    // Months count from 0 and years from 1900: mon 0 with year 124 becomes month 1 of 2024.
    double day = date_mdy(tm.mon + 1, tm.mday, tm.year + 1900);
    if (is_missing(day)) return "";
    // %tc values count milliseconds, 86400000 to a day. Day 1 at 00:01:05 gives 86400000 + 65000 =
    // 86465000.
    double ms = day * 86400000.0 + ((tm.hour * 60.0 + tm.min) * 60.0 + tm.sec) * 1000.0;
    return date_text(ms, "%tc");
}

// The record walked or looked up, with the call's result.
struct info_call {
    // Callers write outputs from the record when rc is 0; on another code the caller's variables
    // stay as they were.
    haver_info r;
    haver_time tm;
    int rc;
};

// Writes the outputs of the 20-argument forms (argument 3 on).
void put_full(const xa_args& a, const info_call& c)
{
    const haver_info& r = c.r;
    const int freq = haver_info_int(r, HI_FREQ);
    const char* fmt = haver_freq_format(freq);
    // The order here is the argument order: texts[i] goes to argument 12 + i and reals[i] to
    // argument 8 + i, counted from 0. Moving an entry sends a field to the wrong output.
    const int texts[] = {HI_DATATYPE, HI_GROUP, HI_SRCCODE, HI_GEO1, HI_GEO2, HI_DESC, HI_SOURCE, HI_SRCDESC};
    const int reals[] = {HI_MAGNITUDE, HI_PRECISION, HI_DIFTYPE, HI_AGGTYPE};
    // A failed text output ends the function at once and leaves the earlier outputs written. As
    // nothing is returned, callers look at g_vm.error afterwards.
    if (!put_text(a.v[2], haver_info_text(r, HI_NAME))) return;
    if (!put_text(a.v[3], date_text(haver_info_int(r, HI_FIRST), fmt))) return;
    if (!put_text(a.v[4], date_text(haver_info_int(r, HI_LAST), fmt))) return;
    xa_put_real(a.v[5], haver_info_int(r, HI_NOBS));
    if (!put_text(a.v[6], haver_freq_name(freq))) return;
    if (!put_text(a.v[7], stamp_text(c.tm))) return;
    for (int i = 0; i < 4; i++) xa_put_real(a.v[8 + i], haver_info_int(r, reals[i]));
    for (int i = 0; i < 8; i++)
        if (!put_text(a.v[12 + i], haver_info_text(r, texts[i]))) return;
}

// The outputs of the quick forms, from argument first on.
void put_fast(const xa_args& a, int first, const haver_info& r)
{
    // Dates and frequency go out as plain numbers here, not as text. The start is argument 2 for a
    // lookup and 3 for the walk, whose argument 2 receives the series name.
    xa_put_real(a.v[first], haver_info_int(r, HI_FIRST));
    xa_put_real(a.v[first + 1], haver_info_int(r, HI_LAST));
    xa_put_real(a.v[first + 2], haver_info_int(r, HI_FREQ));
    xa_put_real(a.v[first + 3], haver_info_int(r, HI_AGGTYPE));
}

// One letter per argument: s marks the two input strings, a the text outputs and r the real
// outputs. The letters must agree with the positions put_full() writes and with the lists given to
// text_outs_ok().
const char kFullPattern[] = "ssaaaraarrrraaaaaaaa";

// The walk's next series after name: Break closes the database and gives -1.
info_call next_var(const std::string& db, const std::string& previous, std::string* name)
{
    info_call c{};
    char buf[HAVER_INFO_BYTES];
    // The previous name goes in through a local copy, so the caller's string stays intact whatever
    // the call does with its buffer.
    snprintf(buf, sizeof buf, "%s", previous.c_str());
    c.rc = haver_get_next_var(db.c_str(), buf, &c.r, &c.tm);
    // Tested after the call, so a Break replaces even a result of 0 and the callers write no
    // outputs. The pending flag is not cleared here.
    if (g_break.pending) {
        if (g_haver_api.CloseDatabase) g_haver_api.CloseDatabase();
        c.rc = -1;
    }
    *name = haver_info_text(c.r, HI_NAME);
    return c;
}

info_call get_info(const std::string& db, const std::string& name)
{
    info_call c{};
    c.rc = haver_get_info(db.c_str(), name.c_str(), &c.r, &c.tm);
    return c;
}

}  // namespace

void vb_haver_get_info(int nargs)
{
    vb_enter("_haver_get_info()");
    xa_args a;
    if (xa_take(nargs, kFullPattern, &a) || !text_outs_ok(a, {2, 3, 4, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19}) ||
        !series_name_ok(a.s[1]))
        return;
    info_call c = get_info(a.s[0], a.s[1]);
    if (c.rc == 0) put_full(a, c);
    // put_full() may have stopped halfway on an output it could not write; the error then stands
    // in place of a result.
    if (g_vm.error) return;
    vb_return_real(nargs, c.rc);
}

// One step of a walk. The position is the series name itself: the caller passes the name received
// in argument 2 back as argument 1 to get the following series.
void vb_haver_get_next_var(int nargs)
{
    vb_enter("_haver_get_next_var()");
    xa_args a;
    if (xa_take(nargs, kFullPattern, &a) || !text_outs_ok(a, {2, 3, 4, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19}) ||
        !series_name_ok(a.s[1]))
        return;
    std::string name;
    info_call c = next_var(a.s[0], a.s[1], &name);
    if (c.rc == 0) put_full(a, c);
    if (g_vm.error) return;
    vb_return_real(nargs, c.rc);
}

void vb_haver_get_info_fast(int nargs)
{
    vb_enter("_haver_get_info_fast()");
    xa_args a;
    if (xa_take(nargs, "ssrrrr", &a) || !series_name_ok(a.s[1])) return;
    info_call c = get_info(a.s[0], a.s[1]);
    if (c.rc == 0) put_fast(a, 2, c.r);
    vb_return_real(nargs, c.rc);
}

void vb_haver_get_next_var_fast(int nargs)
{
    vb_enter("_haver_get_next_var_fast()");
    xa_args a;
    if (xa_take(nargs, "ssarrrr", &a) || !text_outs_ok(a, {2}) || !series_name_ok(a.s[1])) return;
    std::string name;
    info_call c = next_var(a.s[0], a.s[1], &name);
    // On any other code the name output keeps its old value, so callers must test the result
    // before using it for the next step.
    if (c.rc == 0) {
        if (!put_text(a.v[2], name)) return;
        put_fast(a, 3, c.r);
    }
    vb_return_real(nargs, c.rc);
}

// ---- loading a series onto the dataset's time variable

namespace {

const char* const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The new variable with its label and characteristics: 0, or -1 when it
// cannot be added (an invalid or taken name is refused before var_add, so
// nothing is printed).
int add_series_variable(const std::string& name, const haver_info& r, const std::string& db)
{
    if (!name_valid(name.c_str()) || var_find_exact(name.c_str())) return -1;
    if (var_add(name.c_str(), ST_DOUBLE)) return -1;
    // The added variable is the last one, so its number is the new variable count.
    const int v = ds_current->k;
    var_label_set(v, haver_info_text(r, HI_DESC).substr(0, LABEL_MAX).c_str());
    const int freq = haver_info_int(r, HI_FREQ);
    const char* fmt = haver_freq_format(freq);
    std::string source = haver_info_text(r, HI_SOURCE);
    if (source.empty()) source = haver_info_text(r, HI_SRCCODE);
    // The raw stamp in decimal is the fallback. It stays when the converter is absent, when it
    // fails, or when the converted time is out of range.
    std::string modified = std::to_string(haver_info_int(r, HI_STAMP));
    haver_time tm{};
    if (g_haver_api.ConvertModifiedDate && g_haver_api.ConvertModifiedDate(haver_info_int(r, HI_STAMP), &tm) == 0) {
        std::string t = stamp_text(tm);
        if (!t.empty()) modified = t;
    }
    // A path /data/abc is split into /data and abc. Without a slash the directory is empty and the
    // whole text is the file.
    const size_t slash = db.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : db.substr(0, slash);
    const std::string file = slash == std::string::npos ? db : db.substr(slash + 1);
    const char* n = name.c_str();
    auto num = [&](int off) { return std::to_string(haver_info_int(r, off)); };
    const std::pair<const char*, std::string> chars[] = {
        {"SourceDescription", haver_info_text(r, HI_SRCDESC)},
        {"Source", source},
        {"EndDate", date_text(haver_date_to_t(freq, haver_info_int(r, HI_LAST)), fmt)},
        {"StartDate", date_text(haver_date_to_t(freq, haver_info_int(r, HI_FIRST)), fmt)},
        {"Geography2", haver_info_text(r, HI_GEO2)},
        {"Geography1", haver_info_text(r, HI_GEO1)},
        {"Group", haver_info_text(r, HI_GROUP)},
        {"DataType", haver_info_text(r, HI_DATATYPE)},
        {"AggType", num(HI_AGGTYPE)},
        {"DifType", num(HI_DIFTYPE)},
        {"DecPrecision", num(HI_PRECISION)},
        {"Magnitude", num(HI_MAGNITUDE)},
        {"Frequency", haver_freq_name(freq)},
        {"DateTimeMod", modified},
        {"Series", haver_info_text(r, HI_NAME)},
        {"Path", dir},
        {"HaverDB", file},
    };
    for (const auto& c : chars) char_set(n, c.first, c.second.c_str());
    // Weekly codes 51 to 57 carry the day of the week, so 53 picks index 2, Wednesday. The range
    // test keeps 50, 58 and 59 from indexing outside the table.
    if (freq / 10 == 5 && freq >= 51 && freq <= 57) char_set(n, "cdow", kWeekdays[freq - 51]);
    return 0;
}

// The observation whose time variable equals t (the last one when several
// do), or 0.
int64_t obs_of_time(int timevar, double t)
{
    dataset* ds = ds_current;
    // The match is exact equality, and a time that is absent costs a pass over all observations.
    for (int64_t i = ds->n; i >= 1; i--)
        if (ds_get_num(i, ds, timevar) == t) return i;
    return 0;
}

// Everything that can be checked or fetched comes before the variable is added, so most failures
// leave the dataset unchanged. The result is 0, -1, a LOAD_ code or the library's own code.
int load_series(const xa_args& a)
{
    const std::string &db = a.s[0], &name = a.s[1], &newvar = a.s[2];
    const double navalue = a.x[6];
    const int target = a.n[5], timevar = a.n[7], flagvar = a.n[8];
    if (!g_haver_api.GetInfo || !g_haver_api.GetData || target == 0) return -1;
    dataset* ds = ds_current;
    if (!ds || ds->n == 0) return LOAD_NO_OBS;
    haver_info r{};
    int rc = g_haver_api.GetInfo(db.c_str(), name.c_str(), &r);
    if (rc) return rc;
    const int freq = haver_info_int(r, HI_FREQ);
    // The weekly codes are reduced to one before the comparison, so the series' day of the week
    // has no say in whether its frequency is high enough for the target.
    const int rank = freq / 10 == 5 ? HAVER_WEEKLY : freq;
    if (rank < target) return LOAD_FREQ_LOWER;
    const int own_first = haver_info_int(r, HI_FIRST), own_last = haver_info_int(r, HI_LAST);
    const double sfirst = haver_date_convert(own_first, freq, target);
    const double slast = haver_date_convert(own_last, freq, target);
    if (slast < sfirst) return LOAD_NO_DATA;
    // A missing bound is the series' own.
    const double first = is_missing(a.x[3]) ? sfirst : std::max(a.x[3], sfirst);
    // Requested bounds can narrow the series' span but not widen it. With a series over 100 to
    // 200, bounds of 150 and missing give 150 to 200.
    const double last = is_missing(a.x[4]) ? slast : std::min(a.x[4], slast);
    if (last < first) return LOAD_NO_DATA;
    const bool weekly = target / 10 == 5;
    // The span's codes at the target frequency; weekly days moved onto the
    // series' day of the week.
    int fc = 0, lc = 0;
    if (weekly) {
        fc = haver_align_week_first((int32_t)first, (int32_t)sfirst);
        lc = haver_align_week_last((int32_t)last, (int32_t)slast);
    } else if (target / 10 == 6) {
        haver_t_to_date(target, haver_business_first((int32_t)first), &fc);
        haver_t_to_date(target, haver_business_last((int32_t)last), &lc);
    } else if (haver_t_to_date(target, first, &fc) || haver_t_to_date(target, last, &lc)) {
        return LOAD_FREQ_LOWER;
    }
    // GetData is given no buffer length, so the size must come from the same frequency and codes
    // that are passed to it below.
    std::vector<double> buf = haver_buffer(haver_span_periods(target, fc, lc));
    rc = g_haver_api.GetData(db.c_str(), &r, fc, lc, target, buf.data());
    if (rc) return rc;
    if (buf[0] == HAVER_END) return LOAD_NO_DATA;
    // Variable numbers start at 1 and the types array at 0; types up to ST_STR_MAX are strings.
    // Run before the new variable exists, the test also refuses that variable's future number.
    auto numeric = [&](int var) { return var >= 1 && var <= ds->k && ds->types[var - 1] > ST_STR_MAX; };
    if (!numeric(timevar) || !numeric(flagvar)) return LOAD_NO_VAR;
    if (add_series_variable(newvar, r, db)) return LOAD_NO_VAR;
    const int v = ds->k;
    // Observations the series does not reach keep this missing value. If the starting time is not
    // found below, the variable stays in the dataset, wholly missing.
    for (int64_t i = 1; i <= ds->n; i++) ds_put_num(MISSING_DOT, i, ds, v);
    const int64_t at = obs_of_time(timevar, haver_date_to_t(target, fc));
    if (at == 0) return LOAD_NO_DATA;
    // Weekly values go onto a daily time variable, seven observations apart. With at = 10, value i
    // = 3 lands on observation 31, or on 13 at other frequencies.
    const int64_t step = weekly ? 7 : 1;
    for (size_t i = 0; i < buf.size() && buf[i] != HAVER_END; i++) {
        // The time variable is consulted for the first value alone; later ones are placed by
        // counting. The observations must therefore be sorted and free of gaps from there on.
        const int64_t obs = at + (int64_t)i * step;
        if (obs > ds->n) break;
        // A period the library marks as not available receives the caller's substitute and is
        // flagged too, so the flag means covered by the series, not known. Observations outside
        // the span keep their earlier flag.
        ds_put_num(buf[i] == HAVER_NA ? navalue : buf[i], obs, ds, v);
        ds_put_num(1, obs, ds, flagvar);
    }
    ds_note_var_changed(v);
    ds_note_var_changed(flagvar);
    return 0;
}

}  // namespace

void vb_haver_load_data(int nargs)
{
    vb_enter("_haver_load_data()");
    xa_args a;
    if (xa_take(nargs, "sssrrrrrr", &a) || !series_name_ok(a.s[1])) return;
    // Checked before the library or the dataset is touched; 33 bytes pass here, and name_valid()
    // still judges the name later.
    if (a.s[2].size() > NEWVAR_NAME_MAX) return vm_error_msg(VM_E_NOMEM, "new varname too long");
    vb_return_real(nargs, load_series(a));
}
