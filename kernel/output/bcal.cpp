// Business calendar record: building it from what the loader read, storing it
// as a named object, finding calendars by name, and the conversions between
// calendar dates and business dates.
#include "kernel/output/bcal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"

namespace {

const char BCAL_EXT[] = "qvbcal";
const char NULL_NAME[] = "null";

bool dow_omitted(const business_calendar* cal, int dow)
{
    for (int i = 0; i < cal->n_dow; i++)
        if (cal->dow[i] == dow) return true;
    return false;
}

// Index of the first omitted date not below day.
int omit_lower_bound(const business_calendar* cal, int32_t day)
{
    return (int)(std::lower_bound(cal->omit, cal->omit + cal->n_omit, day) - cal->omit);
}

// Days with weekday w in lo..hi.
int64_t weekdays_between(int32_t lo, int32_t hi, int w)
{
    // The first day with weekday w is found, then whole weeks are counted. If lo = 98 falls on
    // weekday 5 and w = 1, start is 98 + 3 = 101, and hi = 118 gives 17 / 7 + 1 = 3 days: 101, 108
    // and 115.
    int first = date_dow_int(lo);
    int64_t start = (int64_t)lo + (w - first + 7) % 7;
    return start > hi ? 0 : (hi - start) / 7 + 1;
}

// Error-class QMRK pieces of the build messages (dates as %td).
void msg(const char* qmrk) { out_print_qmrk(qmrk); }
void msg_date(int32_t day)
{
    char buf[32];
    out_print_text(bcal_date_text(buf, day));
}
void msg_begin()
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
}

// "minimum"/"maximum" date out of range: the day is a business holiday;
// `suggest` is the nearest business day inside the range, or DATE_NO_DAY.
void range_end_message(const char* which, int32_t day, int32_t suggest)
{
    msg_begin();
    msg(which);
    msg(" date out of range\n");
    msg("{p 4 4 2}\n");
    msg("The date specified,\n");
    msg_date(day);
    msg(", is a business holiday.\n");
    if (suggest != DATE_NO_DAY) {
        msg("Specify ");
        msg_date(suggest);
        msg(".\n");
    }
    msg("{p_end}\n");
}

void centre_message()
{
    msg_begin();
    msg("calendar invalid\n");
    msg("{p 4 4 2}\n");
    msg("The specified centering date\n");
    msg("falls on a business holiday.\n");
    msg("Move the date forwards or\n");
    msg("backwards to a non-holiday.\n");
    msg("{p_end}\n");
}

// A quiet caller gets the bare code; only a noisy one gets the message as well.
int no_memory(int noisy) { return noisy ? rc_message(RC_NO_MEMORY) : RC_NO_MEMORY; }

// Sorts ascending and removes repeats; the new count.
int sort_unique(int32_t* a, int n)
{
    std::sort(a, a + n);
    return (int)(std::unique(a, a + n) - a);
}

}  // namespace

// ---- conversions ----

bool bcal_is_holiday(const business_calendar* cal, int32_t day)
{
    if (dow_omitted(cal, date_dow_int(day))) return true;
    int i = omit_lower_bound(cal, day);
    return i < cal->n_omit && cal->omit[i] == day;
}

// The range is tested only when the day moves, so a business day passed in comes back unchanged
// even if it lies outside the range.
int32_t bcal_next_business_day(int32_t day, const business_calendar* cal)
{
    for (;;) {
        while (dow_omitted(cal, date_dow_int(day)))
            if (++day > cal->last_day) return DATE_NO_DAY;
        int i = omit_lower_bound(cal, day);
        if (i < cal->n_omit && cal->omit[i] == day) {
            if (++day > cal->last_day) return DATE_NO_DAY;
            // The day after an omitted date may fall on an omitted weekday, so both tests start
            // over.
            continue;
        }
        return day;
    }
}

int32_t bcal_prev_business_day(const business_calendar* cal, int32_t day)
{
    for (;;) {
        while (dow_omitted(cal, date_dow_int(day)))
            if (--day < cal->first_day) return DATE_NO_DAY;
        int i = omit_lower_bound(cal, day);
        if (i < cal->n_omit && cal->omit[i] == day) {
            if (--day < cal->first_day) return DATE_NO_DAY;
            continue;
        }
        return day;
    }
}

int32_t bcal_cdate_to_bdate(int32_t a, const business_calendar* cal)
{
    if (!cal || !cal->valid || a < cal->first_day || a > cal->last_day) return DATE_NO_DAY;
    if (bcal_is_holiday(cal, a)) return DATE_NO_DAY;
    int32_t r = cal->ref_day;
    int32_t lo = std::min(a, r), hi = std::max(a, r);
    // Counts the omitted dates in lo..hi with both ends included. The omitted weekdays are added
    // next without overlap, because bcal_build keeps no date inside the range that falls on one.
    int64_t k = omit_lower_bound(cal, hi + 1) - omit_lower_bound(cal, lo);
    for (int i = 0; i < cal->n_dow; i++) k += weekdays_between(lo, hi, cal->dow[i]);
    // Omitted days pull the result towards 0 from either side. With ref_day 0 and days 1, 2, 8 and
    // 9 omitted, day 10 gives 10 - 4 = 6; with only day -2 omitted, day -4 gives -4 + 1 = -3.
    int64_t b = a >= r ? (int64_t)(a - r) - k : (int64_t)(a - r) + k;
    return (int32_t)(b - cal->centre_offset);
}

int32_t bcal_bdate_to_cdate(const business_calendar* cal, int32_t x)
{
    if (!cal || !cal->valid) return DATE_NO_DAY;
    // Anchors and range limits are stored uncentred, so the offset goes back on before any
    // comparison; 64 bits keep the sum from overflowing.
    int64_t y = (int64_t)x + cal->centre_offset;
    if (y < cal->first_bdate || y > cal->last_bdate || cal->n_anchor == 0) return DATE_NO_DAY;
    // The anchor with the largest business date not above y.
    int i = (int)(std::upper_bound(cal->anchor_bdate, cal->anchor_bdate + cal->n_anchor, y) -
                  cal->anchor_bdate) - 1;
    if (i < 0) return DATE_NO_DAY;
    int64_t c = cal->anchor_cdate[i];
    int64_t n = y - cal->anchor_bdate[i];
    // No omitted date lies between two anchors: only weekdays need checking.
    int per_week = 7 - cal->n_dow;
    // Whole weeks are jumped at once, which keeps the weekday. With two weekdays omitted and n =
    // 12, c moves 14 days and 2 business days remain to be stepped. per_week cannot be 0 here,
    // since bcal_build rejects a calendar that omits all seven weekdays.
    c += 7 * (n / per_week);
    n %= per_week;
    while (n > 0) {
        ++c;
        if (!dow_omitted(cal, date_dow_int((int32_t)c))) --n;
    }
    while (dow_omitted(cal, date_dow_int((int32_t)c))) ++c;
    return (int32_t)c;
}

// buf needs room for 32 bytes: up to 31 characters of text and the terminator.
char* bcal_date_text(char* buf, int32_t day)
{
    char text[DATEFMT_DEST_BYTES];
    date_format_t(day, "%td", text);
    size_t n = strnlen(text, 31);
    memcpy(buf, text, n);
    buf[n] = '\0';
    return buf;
}

double bcal_value_to_day(double x, const business_calendar* cal)
{
    // Written as a negated range test so that NaN is rejected too, and so that the value fits an
    // int32_t when cast below.
    if (!cal || !(x > DATE_FIRST_DAY && x < DATE_LAST_DAY)) return MISSING_DOT;
    // Rounds down, not towards zero: 3.7 becomes 3 and -0.5 becomes -1.
    int32_t d = bcal_bdate_to_cdate(cal, (int32_t)std::floor(x));
    return d == DATE_NO_DAY ? MISSING_DOT : d;
}

// ---- building ----

void bcal_release(business_calendar* cal)
{
    // Only for arrays that came from malloc. In a stored calendar they lie inside the object
    // itself and must not be passed to free.
    free(cal->omit);
    free(cal->anchor_cdate);
    free(cal->anchor_bdate);
    cal->omit = cal->anchor_cdate = cal->anchor_bdate = nullptr;
    cal->cap_omit = cal->cap_anchor = 0;
}

int bcal_build(int32_t first, int32_t last, int noisy, int32_t centre, const int32_t* omitted,
               int n_omitted, const int32_t* dows, int n_dows, business_calendar* cal)
{
    // Stays 0 on the error returns up to the range checks. The caller must pass cal with its array
    // pointers null or from malloc, because bcal_release frees them below.
    cal->valid = 0;
    cal->centre_offset = 0;
    cal->centre_day = 0;
    // Without a limit the range starts one day after the lower marker and ends one day before the
    // upper one, so neither marker is inside it.
    cal->first_day = first == DATE_NO_DAY ? DATE_FIRST_DAY + 1 : first;
    cal->last_day = last == DATE_NO_DAY ? DATE_LAST_DAY - 1 : last;
    cal->n_omit = cal->n_anchor = 0;

    cal->n_dow = 0;
    for (int i = 0; i < n_dows && cal->n_dow < 7; i++)
        if (dows[i] >= 0 && dows[i] <= 6) cal->dow[cal->n_dow++] = dows[i];
    cal->n_dow = sort_unique(cal->dow, cal->n_dow);

    // Omitted dates between the two markers, without those of omitted weekdays.
    bcal_release(cal);
    int cap = n_omitted + 2;
    cal->omit = (int32_t*)malloc(sizeof(int32_t) * (size_t)cap);
    if (!cal->omit) return no_memory(noisy);
    cal->cap_omit = cap;
    int n = 0;
    cal->omit[n++] = DATE_FIRST_DAY;
    for (int i = 0; i < n_omitted; i++) cal->omit[n++] = omitted[i];
    cal->omit[n++] = DATE_LAST_DAY;
    n = sort_unique(cal->omit, n);
    int kept = 0;
    for (int i = 0; i < n; i++) {
        int32_t d = cal->omit[i];
        bool marker = d == DATE_FIRST_DAY || d == DATE_LAST_DAY;
        // A date on an omitted weekday would be subtracted twice in bcal_cdate_to_bdate, once as a
        // date and once as a weekday. The markers stay whatever their weekday.
        if (marker || !dow_omitted(cal, date_dow_int(d))) cal->omit[kept++] = d;
    }
    cal->n_omit = kept;

    // Both ends of the range must be business days.
    if (bcal_is_holiday(cal, cal->first_day)) {
        if (noisy) {
            int32_t s = bcal_next_business_day(cal->first_day, cal);
            range_end_message("minimum", cal->first_day, s);
        }
        return RC_INVALID_SYNTAX;
    }
    if (bcal_is_holiday(cal, cal->last_day)) {
        if (noisy) {
            int32_t s = bcal_prev_business_day(cal, cal->last_day);
            range_end_message("maximum", cal->last_day, s);
        }
        return RC_INVALID_SYNTAX;
    }

    // The reference is the first business day from day 0 on, or the nearest one before it when the
    // search runs past last_day.
    cal->ref_day = bcal_next_business_day(0, cal);
    if (cal->ref_day == DATE_NO_DAY) cal->ref_day = bcal_prev_business_day(cal, 0);

    // Set early because bcal_cdate_to_bdate refuses an invalid calendar; centre_offset is still 0,
    // so the values computed from here on are uncentred.
    cal->valid = 1;
    cal->first_bdate = bcal_cdate_to_bdate(cal->first_day, cal);
    cal->last_bdate = bcal_cdate_to_bdate(cal->last_day, cal);

    // Anchors: the business day after each omitted date (the first day of the
    // range stands for the one after the lower marker), merged when equal.
    cal->anchor_cdate = (int32_t*)malloc(sizeof(int32_t) * (size_t)cal->n_omit);
    cal->anchor_bdate = (int32_t*)malloc(sizeof(int32_t) * (size_t)cal->n_omit);
    if (!cal->anchor_cdate || !cal->anchor_bdate) {
        cal->valid = 0;
        return no_memory(noisy);
    }
    cal->cap_anchor = cal->n_omit;
    int na = 0;
    // Stops short of the upper marker, which has no business day after it.
    for (int i = 0; i + 1 < cal->n_omit; i++) {
        int32_t c = i == 0 ? cal->first_day : cal->omit[i];
        if (c < cal->first_day) c = cal->first_day;
        c = c > cal->last_day ? DATE_NO_DAY : bcal_next_business_day(c, cal);
        // Neighbouring omitted dates lead to the same business day: if 24 and 25 are omitted and
        // 26 is a business day, both give 26 and one anchor is kept.
        if (na > 0 && cal->anchor_cdate[na - 1] == c) continue;
        cal->anchor_cdate[na] = c;
        cal->anchor_bdate[na] = c == DATE_NO_DAY ? DATE_NO_DAY : bcal_cdate_to_bdate(c, cal);
        ++na;
    }
    cal->n_anchor = na;

    // A centre of 0 means none was given. The offset is stored last, after the anchors; from then
    // on the centre day itself converts to b - b = 0.
    if (centre != 0) {
        int32_t b = bcal_cdate_to_bdate(centre, cal);
        if (b == DATE_NO_DAY) {
            cal->valid = 0;
            if (noisy) centre_message();
            return RC_INVALID_SYNTAX;
        }
        cal->centre_offset = b;
        cal->centre_day = centre;
    }
    cal->valid = 1;
    return 0;
}

// ---- storing and finding ----

void bcal_rebind(void* obj)
{
    business_calendar* cal = (business_calendar*)obj;
    // The arrays follow the record in the order omit, anchor_cdate, anchor_bdate, as bcal_store
    // sizes them. With cap_omit 5 and cap_anchor 3 they start at elements 0, 5 and 8.
    int32_t* arrays = (int32_t*)(cal + 1);
    cal->omit = cal->cap_omit ? arrays : nullptr;
    cal->anchor_cdate = cal->cap_anchor ? arrays + cal->cap_omit : nullptr;
    cal->anchor_bdate = cal->cap_anchor ? arrays + cal->cap_omit + cal->cap_anchor : nullptr;
}

int bcal_store(const business_calendar* cal)
{
    void* old = nobj_find_quiet(cal->name, NK_BCAL);
    // The old object goes before the new one is created, so cal must not be the stored calendar
    // itself, and a failed create leaves the name without one.
    if (old) nobj_free(old);
    size_t size = sizeof(business_calendar) +
                  sizeof(int32_t) * ((size_t)cal->n_omit + 2 * (size_t)cal->n_anchor);
    business_calendar* copy = (business_calendar*)nobj_create(cal->name, NK_BCAL, 0, (int)size);
    if (!copy) return RC_NO_MEMORY;
    *copy = *cal;
    // The capacities shrink to the counts before bcal_rebind, which derives the array positions
    // from them; until then the copied pointers still refer to the arrays of cal.
    copy->cap_omit = cal->n_omit;
    copy->cap_anchor = cal->n_anchor;
    bcal_rebind(copy);
    if (cal->n_omit) memcpy(copy->omit, cal->omit, sizeof(int32_t) * (size_t)cal->n_omit);
    if (cal->n_anchor) {
        memcpy(copy->anchor_cdate, cal->anchor_cdate, sizeof(int32_t) * (size_t)cal->n_anchor);
        memcpy(copy->anchor_bdate, cal->anchor_bdate, sizeof(int32_t) * (size_t)cal->n_anchor);
    }
    return 0;
}

int bcal_store_invalid(const char* name)
{
    // The record has valid = 0 and no arrays, so conversions through it give DATE_NO_DAY.
    // bcal_find returns it like any held calendar and does not go to the file again.
    business_calendar cal{};
    size_t n = strnlen(name, BCAL_NAME_BYTES - 1);
    memcpy(cal.name, name, n);
    cal.name[n] = '\0';
    return bcal_store(&cal);
}

// Takes a plain name or a %tb format, optionally with - or ~ after the percent sign and details
// after a colon. out needs BCAL_FORMAT_NAME_MAX + 1 bytes and is written only on success.
char* bcal_name_from_format(const char* text, char* out)
{
    if (!text) return nullptr;
    const char* p = text;
    if (*p == '%') {
        ++p;
        if (*p == '-' || *p == '~') ++p;
        if (p[0] != 't' || p[1] != 'b') return nullptr;
        p += 2;
    }
    const char* s = p;
    while (isalnum((unsigned char)*p) || *p == '_') ++p;
    size_t n = (size_t)(p - s);
    if (n < 1 || n > BCAL_FORMAT_NAME_MAX) return nullptr;
    if (!isalpha((unsigned char)*s) && *s != '_') return nullptr;
    if (*p != '\0' && *p != ':') return nullptr;
    memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

int bcal_details_offset(const char* text)
{
    if (!text || text[0] != '%') return 0;
    char name[BCAL_FORMAT_NAME_MAX + 1];
    if (!bcal_name_from_format(text, name) || strcmp(name, NULL_NAME) == 0) return 0;
    const char* colon = strchr(text, ':');
    // For "%tbsimple:CCYY" the colon is at 9 and the result is 10; for "%tbsimple" it is the
    // length, 9. 0 means the text is not a usable calendar format.
    return colon ? (int)(colon - text) + 1 : (int)strlen(text);
}

business_calendar* bcal_find(const char* format_or_name)
{
    char name[BCAL_FORMAT_NAME_MAX + 1];
    if (!bcal_name_from_format(format_or_name, name) || strcmp(name, NULL_NAME) == 0)
        return nullptr;
    void* held = nobj_find_quiet(name, NK_BCAL);
    // Returned without a look at valid, so callers must be ready for an invalid calendar. The
    // pointer lasts only until bcal_store replaces the object of that name.
    if (held) return (business_calendar*)held;
    // Calendars are looked for along the whole ado-path, as they are listed,
    // so that a user's own calendar in PERSONAL or the working directory loads.
    char path[PATH_MAX_LEN];
    if (!path_find_on_adopath(path, name, BCAL_EXT, 1)) return nullptr;
    if (bcal_load_file(name, 0, path, 0)) return nullptr;
    return (business_calendar*)nobj_find_quiet(name, NK_BCAL);
}
