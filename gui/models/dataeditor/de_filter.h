// The Filter Observations dialog's model, free of any window: the five
// fields of the dialog, the if- and in-qualifiers they stand for, the From and
// To clamping, the checks of Apply and which buttons the dialog's timer
// enables against the grid's filter.
#pragma once

#include <cstdint>
#include <string>

// The label above the expression box; its text names the field in the
// "is invalid" message.
extern const char DE_FILTER_EXPRESSION_LABEL[];  // "Filter by expression:"
extern const char DE_FILTER_IN_RANGE_LABEL[];    // "Use in-range qualifier"
extern const char DE_FILTER_ERROR_TITLE[];       // "Expression Error"

enum { DE_FILTER_TIMER_MS = 50 };  // the dialog's refresh timer

// The dialog's values as the controls hold them.
struct de_filter_fields {
    std::string expression;    // "Filter by expression:", with or without a leading "if"
    std::string in_range;      // the in-range box, with or without a leading "in"
    std::string from, to;      // "By observation #": From and To as typed
    bool use_in_range = true;  // "Use in-range qualifier" checked (else "By observation #")
};

// The grid's filter as the dialog reads it.
struct de_filter_grid {
    std::string if_text;  // the applied if-qualifier ("if x>4"), empty for none
    std::string in_text;  // the applied in-qualifier ("in 1/25"), empty for none
    bool building;        // a filter is being computed
    bool stale;           // the data changed since the filter was computed
    bool live;            // live filtering is on
};

// N, the observations of the dataset in memory.
int64_t de_filter_observations();

// The fields loaded from the grid: the expression and the in-range text
// without their leading "if" and "in", trimmed; "Use in-range qualifier"
// chosen. From and To are left as they are.
void de_filter_load(de_filter_fields* f, const de_filter_grid& g);
// The fields of a new dialog over n observations: From "1", To n.
void de_filter_init(de_filter_fields* f, int64_t n);

// The if-qualifier of the fields: the expression trimmed, with "if " put in
// front unless it already starts with the word if; empty for none.
std::string de_filter_if_qualifier(const de_filter_fields& f);
// The in-qualifier: the in-range box likewise with "in ", or with "By
// observation #" chosen "in From/To".
std::string de_filter_in_qualifier(const de_filter_fields& f);

// From and To after a change of either box with n observations: a value
// above n becomes n. to_changed: the change was to To, which is looked at
// only when both boxes hold something. True when a box was changed.
bool de_filter_clamp(de_filter_fields* f, int64_t n, bool to_changed);

// Apply's outcome.
enum { DE_FILTER_OK = 0, DE_FILTER_BAD_IF = 1, DE_FILTER_BAD_IN = 2 };
// The checker of a qualifier text: 1 when it parses as [if exp] [in range]
// with the parts allowed by the flags (gui_syntax_check in the program).
typedef int (*de_filter_check)(const char* text, int allow_if, int allow_in);
// Apply: checks the if-qualifier; with "By observation #" clamps From and To
// to 1..n (To below From becomes From, changing the fields); checks the
// in-qualifier. DE_FILTER_OK with both qualifiers to hand to the grid, or
// the part that failed (the qualifiers then untouched).
int de_filter_apply(de_filter_fields* f, int64_t n, de_filter_check check, std::string* if_q,
                    std::string* in_q);
// The message of a failed check: "\"<label>\" is invalid" with the label of
// the field that failed.
std::string de_filter_invalid_message(int outcome);

// What the timer sets on the dialog's controls.
struct de_filter_buttons {
    bool apply;   // "Apply Filter" enabled
    bool remove;  // "Remove Filter" enabled
    bool live;    // "Use live filtering" checked
};
// Apply is enabled when the fields stand for another filter than the
// grid's, or the grid's filter is stale, never while one is being built;
// Remove when a filter is set.
de_filter_buttons de_filter_timer_states(const de_filter_fields& f, const de_filter_grid& g);
