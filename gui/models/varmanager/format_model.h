// The display-format builder's model, free of any window: the choices of the
// "Create Format" dialogs (type of data, numeric type, justification,
// widths, the check boxes, the sample of a date unit, the business
// calendar), how they compose a format text, and how an existing format
// presets them.
#pragma once

#include <string>
#include <vector>

// Types of data, in the order of the type list.
enum {
    FMTB_NUMERIC = 0, FMTB_CLOCK, FMTB_DAILY, FMTB_WEEKLY, FMTB_MONTHLY, FMTB_QUARTERLY,
    FMTB_HALFYEARLY, FMTB_YEARLY, FMTB_BUSINESS, FMTB_TYPES
};
// Numeric types (the three radio buttons).
enum { FMTB_GENERAL = 0, FMTB_FIXED = 1, FMTB_EXPONENTIAL = 2 };

enum {
    FMTB_DIGITS_MAX = 100,     // Total digits at most
    FMTB_DECIMALS_MAX = 99,    // Digits right of decimal at most
    FMTB_STR_WIDTH_MAX = 244,  // Total characters at most
    FMTB_NUMBER_CHARS = 7,     // characters of a width or decimals text that are read
    FMTB_CALENDAR_CHARS = 32   // characters of a calendar name that are read
};

// A sample of a date unit: the text shown and the mask that follows the
// unit letters in the format (empty: the unit's default display).
struct fmtb_sample {
    const char* shown;
    const char* mask;
};

// The texts of the type list.
extern const char* const fmtb_type_names[FMTB_TYPES];
// The samples of a type of data (business dates use the daily ones); none
// for Numeric.
std::vector<fmtb_sample> fmtb_samples(int type);

// The numeric and date dialog's controls.
struct fmtb_numeric {
    int type;              // FMTB_NUMERIC ... FMTB_BUSINESS
    int numeric_type;      // FMTB_GENERAL, FMTB_FIXED, FMTB_EXPONENTIAL
    bool left;             // "Left-justified" selected
    std::string width;     // Total digits text
    std::string decimals;  // Digits right of decimal text
    bool european;         // "Use European commas/decimals" checked
    bool commas;           // "Use commas in numeric output" checked
    bool zeros;            // "Pad with leading zeros" checked
    bool leap;             // "Account for leap seconds" checked
    bool commas_enabled;   // that box enabled (and shown): not for Exponential
    bool zeros_enabled;    // that box enabled (and shown): Fixed only
    int sample;            // the selected sample of the unit
    std::string calendar;  // the Calendar text (business dates)
    bool customize;        // "Customize format" checked: the field takes typing
    std::string field;     // the "Customize format" field
};

// The start state (Numeric, General 9 and 0, right-justified), composed.
void fmtb_numeric_start(fmtb_numeric* d);
// The dialog opened on a format of the kind fmt_kind gives it.
void fmtb_numeric_preset(fmtb_numeric* d, int kind, const char* format);
// A new type of data: its first sample, then composes.
void fmtb_numeric_set_type(fmtb_numeric* d, int type);
// A radio button: arranges the comma and zero boxes, then composes.
void fmtb_numeric_set_numeric_type(fmtb_numeric* d, int numeric_type);
// Total digits or Digits right of decimal edited: keeps the two consistent
// (decimals below width), then composes.
void fmtb_numeric_set_width(fmtb_numeric* d, const std::string& text);
void fmtb_numeric_set_decimals(fmtb_numeric* d, const std::string& text);
// The format the controls make; fmtb_numeric_compose stores it in the field.
std::string fmtb_numeric_text(const fmtb_numeric& d);
void fmtb_numeric_compose(fmtb_numeric* d);
// The sample of the type whose mask equals the format's mask (the text from
// the fourth character, the fifth after "%-"): its index, or -1.
int fmtb_find_sample(int type, const char* format);

// The string dialog's controls.
struct fmtb_string {
    bool left;          // "Left-justified" selected
    std::string width;  // Total characters text
    bool customize;     // "Customize format" checked
    std::string field;  // the "Customize format" field
};
// Opened on a format: left-justified and 12 unless the format is a string
// format, whose justification (centred reads as left) and width it takes.
void fmtb_string_preset(fmtb_string* d, const char* format);
std::string fmtb_string_text(const fmtb_string& d);
void fmtb_string_compose(fmtb_string* d);
