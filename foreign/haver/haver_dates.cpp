// The information record's fields, Haver date codes by frequency, weekly
// alignment and the value buffers of the data calls.

#include <cmath>
#include <cstring>

#include "foreign/haver/haver.h"
#include "kernel/base/missing.h"
#include "kernel/output/dates.h"

int32_t haver_info_int(const haver_info& r, int off)
{
    const unsigned char* p = r.b + off;
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

void haver_info_set_int(haver_info& r, int off, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) r.b[off + i] = (unsigned char)(u >> (8 * i));
}

// Each text field ends where the next field the system reads begins.
static int field_width(int off)
{
    switch (off) {
    case HI_NAME: return 12;
    case HI_DATATYPE: return 8;
    case HI_GROUP: return 4;
    case HI_SRCCODE: return 6;
    case HI_GEO1: return 8;
    case HI_GEO2: return 8;
    case HI_DESC: return 82;
    case HI_SOURCE: return 10;
    case HI_SRCDESC: return 70;
    default: return 0;
    }
}

std::string haver_info_text(const haver_info& r, int off)
{
    const char* p = (const char*)r.b + off;
    return std::string(p, strnlen(p, (size_t)field_width(off)));
}

bool haver_same_freq(int a, int b) { return a / 10 == b / 10; }

double haver_date_to_t(int freq, int code)
{
    switch (freq / 10) {
    case 1: return code + 1900;
    case 3: return date_qofd(date_mdy(3 * (code % 10), 1, code / 10 + 1900));
    case 4: return date_mofd(date_mdy(code % 100, 1, code / 100 + 1900));
    case 5:
    case 6: return date_mdy(code / 100 % 100, code % 100, code / 10000 + 1900);
    default: return 0;
    }
}

static int day_code(double day)
{
    int m, d, y;
    date_to_mdy(day, &m, &d, &y);
    return (y - 1900) * 10000 + m * 100 + d;
}

int haver_t_to_date(int freq, double t, int* code)
{
    switch (freq / 10) {
    case 1: *code = (int)t - 1900; return 0;
    case 3: {
        double d = date_dofq(t);
        int m, dd, y;
        date_to_mdy(d, &m, &dd, &y);
        *code = (y - 1900) * 10 + (m + 2) / 3;
        return 0;
    }
    case 4: {
        int m, dd, y;
        date_to_mdy(date_dofm(t), &m, &dd, &y);
        *code = (y - 1900) * 100 + m;
        return 0;
    }
    case 5:
    case 6: *code = day_code(t); return 0;
    default: return 4;
    }
}

double haver_date_convert(int code, int freq, int target)
{
    if (haver_same_freq(freq, target)) return haver_date_to_t(freq, code);
    double day = freq / 10 == 1 ? date_mdy(1, 1, code + 1900) : haver_date_to_t(freq, code);
    if (freq / 10 == 3) day = date_dofq(day);
    if (freq / 10 == 4) day = date_dofm(day);
    int m, d, y;
    date_to_mdy(day, &m, &d, &y);
    switch (target / 10) {
    case 1: return y;
    case 3: return date_qofd(day);
    case 4: return date_mofd(day);
    default: return day;
    }
}

const char* haver_freq_format(int freq)
{
    switch (freq / 10) {
    case 1: return "%ty";
    case 3: return "%tq";
    case 4: return "%tm";
    default: return "%td";
    }
}

const char* haver_freq_name(int freq)
{
    switch (freq / 10) {
    case 1: return "Annual";
    case 3: return "Quarterly";
    case 4: return "Monthly";
    case 5: return "Weekly";
    case 6: return "Daily";
    default: return "UNKNOWN";
    }
}

int haver_align_week_first(int32_t requested, int32_t series_first)
{
    if (requested <= series_first) return day_code(series_first);
    int diff = date_dow_int(series_first) - date_dow_int(requested);
    if (diff < 0) diff += 7;
    return day_code(requested + diff);
}

int haver_align_week_last(int32_t requested, int32_t series_last)
{
    if (requested >= series_last) return day_code(series_last);
    int diff = date_dow_int(requested) - date_dow_int(series_last);
    if (diff < 0) diff += 7;
    return day_code(requested - diff);
}

int32_t haver_business_first(int32_t day)
{
    const int dow = date_dow_int(day);
    return day + (dow == 6 ? 2 : dow == 0 ? 1 : 0);
}

int32_t haver_business_last(int32_t day)
{
    const int dow = date_dow_int(day);
    return day - (dow == 6 ? 1 : dow == 0 ? 2 : 0);
}

int haver_span_periods(int freq, int first, int last)
{
    double a = haver_date_to_t(freq, first), b = haver_date_to_t(freq, last);
    if (is_missing(a) || is_missing(b) || b < a) return 0;
    double n = b - a;
    if (freq / 10 == 5) n = std::floor(n / 7);
    return (int)n + 1;
}

std::vector<double> haver_buffer(int periods)
{
    if (periods < 0) periods = 0;
    return std::vector<double>((size_t)periods + 1, HAVER_END);
}

int haver_buffer_count(const std::vector<double>& buf)
{
    int n = 0;
    while ((size_t)n < buf.size() && buf[(size_t)n] != HAVER_END) n++;
    return n;
}
