// The options of the Haver import dialog's `import haver` line: the values the
// import dialog owns, the options text built from them, and the options
// dialog's fields with its checks, Reset and OK.
#pragma once

#include <string>
#include <vector>

// The values, owned by the import dialog; all empty and within 0 at first.
struct haver_option_values {
    std::string start;      // start date text
    std::string end;        // end date text
    std::string tvar;       // time variable name
    std::string missing;    // missing-value code
    std::string case_text;  // "", " case(lower)" or " case(upper)"
    std::string agg_text;   // "", " aggmethod(force)" or " aggmethod(relaxed)"
    int within = 0;         // the date range applies within the series
};

// The options dialog's fields.
struct haver_options_form {
    std::string start, end;  // the date boxes (19 characters at most)
    std::string tvar;        // time variable name (31)
    std::string missing;     // missing values (2)
    bool within = false;     // "Within date range" checked
    bool within_enabled = false;  // and enabled
    int case_index = 0;      // HVO_CASE_*
    int agg_index = 2;       // HVO_AGG_*
};

enum { HVO_CASE_LOWER = 0, HVO_CASE_UPPER = 1 };
enum { HVO_AGG_FORCE = 0, HVO_AGG_RELAXED = 1, HVO_AGG_STRICT = 2 };
// The date frequencies a date text is read in.
enum { HVO_YEARLY = 1, HVO_QUARTERLY = 2, HVO_MONTHLY = 3, HVO_WEEKLY = 4, HVO_DAILY = 5 };

// The typing limits of the boxes.
enum { HVO_DATE_CHARS = 19, HVO_TVAR_CHARS = 31, HVO_MISSING_CHARS = 2 };

// The options text appended to the command (empty, or starting with a blank).
std::string hvo_options_text(const haver_option_values& v);
// The Options button's text for an options text: "Options... " or "Options *  ".
const char* hvo_button_text(const std::string& options_text);

// A date text (trimmed) read by its length and fifth character: true with
// its frequency and value, false when it is invalid.
bool hvo_read_date(const std::string& text, int* freq, double* value);

// The fields shown when the dialog opens over the values.
void hvo_form_open(const haver_option_values& v, haver_options_form* f);
// Whether "Within date range" is enabled for the date boxes as they are.
bool hvo_within_allowed(const haver_options_form& f);
// Reset: the four boxes and their stored values emptied at once, the check
// box off, the case list at the command's default.
void hvo_reset(haver_options_form* f, haver_option_values* v);
// OK: the checks in order, each passed step storing its value. Empty when
// the dialog may close; else the lines of the first failing check's message.
std::vector<std::string> hvo_accept(const haver_options_form& f, haver_option_values* v);
