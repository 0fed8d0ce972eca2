// Haver databases through the vendor's client library, loaded by name the
// first time a Haver feature is used (the file named by `set haverdll`, else
// libdlxapi32.so) and kept loaded until exit. This module holds the binding,
// the 244-byte information record, Haver date codes by frequency and the
// value buffers of the data calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int HAVER_INFO_BYTES = 244;   // the information record the library fills
constexpr int HAVER_PATH_MAX = 498;     // longest haverdll / haverdir / database path
constexpr double HAVER_END = 4294967295.0;  // end marker of a value buffer
constexpr double HAVER_NA = 1.0e9;          // a value that is not available
constexpr int HAVER_RC_NO_LIBRARY = 684;    // the command's code for a missing library or entry

// Frequency codes.
enum { HAVER_ANNUAL = 10, HAVER_QUARTERLY = 30, HAVER_MONTHLY = 40, HAVER_WEEKLY = 55, HAVER_DAILY = 60 };

// Offsets and widths of the record's fields.
enum {
    HI_NAME = 0, HI_FIRST = 12, HI_LAST = 16, HI_NOBS = 20, HI_FREQ = 24, HI_STAMP = 28,
    HI_MAGNITUDE = 32, HI_PRECISION = 36, HI_DIFTYPE = 40, HI_AGGTYPE = 44,
    HI_DATATYPE = 48, HI_GROUP = 56, HI_SRCCODE = 60, HI_GEO1 = 66, HI_GEO2 = 74,
    HI_DESC = 82, HI_SOURCE = 164, HI_SRCDESC = 174,
};

// The record as bytes; integers are 32-bit little-endian.
struct haver_info {
    unsigned char b[HAVER_INFO_BYTES];
};
int32_t haver_info_int(const haver_info& r, int off);
void haver_info_set_int(haver_info& r, int off, int32_t v);
// A text field read only within its width (up to the first NUL inside it).
std::string haver_info_text(const haver_info& r, int off);

// The converted modification stamp: seconds, minutes, hours, day of month,
// month 0-11, years since 1900.
struct haver_time {
    int32_t sec, min, hour, mday, mon, year;
};

// The library's entries as the system calls them.
struct haver_api {
    int (*OpenDatabase)(const char* path);
    int (*CloseDatabase)();
    void* GetDesc;
    int (*GetInfo)(const char* db, const char* name, haver_info* out);
    int (*GetAllData)(const char* db, haver_info* rec, int* first, int* last, double* buf);
    int (*GetData)(const char* db, haver_info* rec, int first, int last, int freq, double* buf);
    int (*GetNextVar)(const char* db, char* name, haver_info* out);
    void* GetObsNum;
    void* GetDate;
    int (*ConvertModifiedDate)(int stamp, haver_time* out);
    int (*SetMergeData)(int on);
    int (*SetAggregation)(int setting);
};
extern haver_api g_haver_api;

// The command's loading: 0, or 684 after the messages (once per missing
// library; a handle without every entry fails at once without printing).
int haver_bind_command();
// The dialog's and the built-ins' loading: 0, -1 library not found, -2 an
// entry missing or the aggregation could not be set. Prints nothing.
int haver_load_dll();
// The file the client library is loaded from: `set haverdll`, else
// libdlxapi32.so (looked for on the library path).
const char* haver_library_file();
// Forgets the binding (tests): unloads the library and clears the entries.
void haver_bind_reset();

// -1 when the library is not loaded or path is null or empty; else
// DLXOpenDatabase's result.
int haver_open_db(const char* path);
// DLXGetInfo / DLXGetNextVar with the record's dates turned into system
// values of the series' frequency; on 0 the result of ConvertModifiedDate.
int haver_get_info(const char* db, const char* name, haver_info* out, haver_time* tm);
int haver_get_next_var(const char* db, char* name, haver_info* out, haver_time* tm);

// Date codes and system date values by frequency.
double haver_date_to_t(int freq, int code);
int haver_t_to_date(int freq, double t, int* code);
double haver_date_convert(int code, int freq, int target);
const char* haver_freq_format(int freq);
const char* haver_freq_name(int freq);
bool haver_same_freq(int a, int b);
// A weekly requested first (or last) day moved forward (back) onto the
// series' day of the week; the Haver day code of the result.
int haver_align_week_first(int32_t requested, int32_t series_first);
int haver_align_week_last(int32_t requested, int32_t series_last);
// Daily series hold business days: a first day on a weekend moves forward
// to Monday, a last day back to Friday.
int32_t haver_business_first(int32_t day);
int32_t haver_business_last(int32_t day);

// The value buffer of a data call: sized for every value the call can
// return (periods of the span at the requested frequency, or the series'
// count) plus one end marker, filled with the marker.
std::vector<double> haver_buffer(int periods);
// Periods from code first to code last at frequency freq, both included.
int haver_span_periods(int freq, int first, int last);
// Values before the first end marker.
int haver_buffer_count(const std::vector<double>& buf);

// set haverdll / set haverdir checks: 0, or the messages, cleared path and 601.
int haver_check_dll_path(char* path);
int haver_check_dir(char* path);
