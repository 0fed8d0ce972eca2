// Timing notes of the windowed program for its benchmarks: with the
// environment variable ORVEX_NOTE_TIMES set (to anything but "" or "0"),
// qt_time_note writes one line "orvex-time: WHAT MS ms" to standard error,
// so that a driver running the real program reads how long a window took
// for something a user did. Without it nothing is written and nothing timed.
#pragma once

#include <chrono>

class QWidget;

bool qt_time_notes_on();
// Writes the note (nothing when notes are off); what must not hold a line end.
void qt_time_note(const char* what, double ms);

// The clock the notes use.
using qt_note_clock = std::chrono::steady_clock;
inline double qt_ms_since(qt_note_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(qt_note_clock::now() - t0).count();
}

// Notes what with the time from t0 to the end of the widget's next paint,
// and asks for that paint. While one such note waits on the widget, a later
// request for the same widget is folded into it (the earlier t0 counts).
// Nothing happens when notes are off.
void qt_time_note_after_paint(QWidget* w, const char* what, qt_note_clock::time_point t0);
