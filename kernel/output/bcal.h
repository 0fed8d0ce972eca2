// Business calendars: the .qvbcal file loader, the calendar record kept as a
// named object (kind 61), and the conversions between calendar dates (%td day
// numbers) and business dates (%tb values: business days counted from the
// calendar's centre date).
#pragma once

#include <cstdint>

enum {
    BCAL_NAME_BYTES = 33,      // calendar name and terminator
    BCAL_PURPOSE_BYTES = 64,   // purpose text and terminator
    BCAL_FORMAT_NAME_MAX = 10, // longest calendar name in a %tb format
    BCAL_LINE_MAX = 998,       // characters of one physical line of a calendar file
    BCAL_JOINED_MAX = 1000,    // characters of a line joined from continued lines
};

// A loaded calendar. Stored as one named-object block: this record followed by
// the omitted dates and the two anchor arrays, which the pointers address.
struct business_calendar {
    char name[BCAL_NAME_BYTES];        // the calendar's name
    char purpose[BCAL_PURPOSE_BYTES];  // text of the purpose command
    uint8_t valid;                     // 1 when the calendar was built successfully
    int32_t first_day;                 // first calendar date of the range
    int32_t last_day;                  // last calendar date of the range
    int32_t centre_day;                // the centre date
    int32_t centre_offset;             // business date of the centre before centring
    int32_t first_bdate;               // business date (before centring) of the first day
    int32_t last_bdate;                // business date (before centring) of the last day
    int32_t ref_day;                   // first business day on or after 01jan1960 (or last before)
    int32_t n_dow;                     // omitted days of week
    int32_t dow[7];                    // their numbers, 0 Sunday .. 6 Saturday, ascending
    int32_t n_omit;                    // omitted dates, markers included
    int32_t cap_omit;                  // slots of the omitted-date array
    int32_t* omit;                     // ascending: -679350, the dates, 2936549
    int32_t n_anchor;                  // anchors
    int32_t cap_anchor;                // slots of each anchor array
    int32_t* anchor_cdate;             // next business day after each omitted date
    int32_t* anchor_bdate;             // its business date before centring
};

// ---- loading (the .qvbcal file) ----

// Loads a calendar file and stores the calendar under name: 0, or 197 (syntax
// or content), 601 (cannot open), 691 (read error), 950 (memory). With noisy
// the file is listed and messages printed; debug adds a dump of what was read.
int bcal_load_file(const char* name, int noisy, const char* path, int debug);
// The calendar of a %tb format or a bare name, loading name.qvbcal found along
// the ado-path when it is not held; null when the name is invalid, the file is
// not found or does not load.
business_calendar* bcal_find(const char* format_or_name);
// The calendar name of a %tbname[:details] format or a bare name into out
// (BCAL_FORMAT_NAME_MAX + 1 bytes); out, or null when there is no valid name.
char* bcal_name_from_format(const char* text, char* out);
// Where the details of a %tb format begin (after the ':' that follows the
// name, or the text's length); 0 when it is not a valid %tb format.
int bcal_details_offset(const char* text);
// The calendar date of business date x; missing when x is not strictly
// between -679350 and 2936549 or the calendar has no such day.
double bcal_value_to_day(double x, const business_calendar* cal);

// ---- the record ----

// Fills cal (name already set) from a range, a centre day, omitted dates and
// omitted weekdays: 0, 197 (messages when noisy) or 950. The arrays are
// allocated for cal; bcal_release frees them once cal has been stored.
int bcal_build(int32_t first, int32_t last, int noisy, int32_t centre, const int32_t* omitted,
               int n_omitted, const int32_t* dows, int n_dows, business_calendar* cal);
void bcal_release(business_calendar* cal);
// Stores a built calendar as the named object of kind 61 under its name,
// replacing one of that name: 0 or 950.
int bcal_store(const business_calendar* cal);
// Stores a record with only the name and the valid flag cleared: 0 or 950.
int bcal_store_invalid(const char* name);
// Points a stored calendar's arrays into its block (after the block was read back).
void bcal_rebind(void* obj);

// ---- conversions ----

bool bcal_is_holiday(const business_calendar* cal, int32_t day);
// The day itself or the next (previous) business day; 2936550 past the range.
int32_t bcal_next_business_day(int32_t day, const business_calendar* cal);
int32_t bcal_prev_business_day(const business_calendar* cal, int32_t day);
// Business date of a calendar date, and back; 2936550 when there is none.
int32_t bcal_cdate_to_bdate(int32_t day, const business_calendar* cal);
int32_t bcal_bdate_to_cdate(const business_calendar* cal, int32_t bdate);
// The day as %td into buf (at least 32 bytes); returns buf.
char* bcal_date_text(char* buf, int32_t day);
