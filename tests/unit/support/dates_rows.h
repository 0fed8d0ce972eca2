// The independent figures of the date, clock and date-format tests
// (dates_table.inc, written by dates_table.py) and the shared test set-up that
// points the BASE system directory at the repository's system files.
#pragma once

#include "test_paths.h"
#include <string>

#include "kernel/base/missing.h"
#include "kernel/output/clock.h"
#include "kernel/system/files/paths.h"

namespace dates_rows {

constexpr double M = MISSING_DOT;

// Calendar parts of one day.
struct day_row {
    int day, month, mday, year, dow, doy, week, quarter, half;
    int wofd, mofd, qofd, hofd;
};
// First days of period p as a week, month, quarter and half-year.
struct period_row {
    int p;
    double dofw, dofm, dofq, dofh;
};
// A value, a display format and the text it must print.
struct fmt_row {
    double x;
    const char* fmt;
    const char* text;
};
// A clock() or Clock() call and its value.
struct clock_row {
    char unit;
    const char* text;
    const char* mask;
    double top;
    double value;
};

#include "tests/unit/kernel/output/dates_table.inc"

// The repository's system/base directory, from this file's place in the tree.
inline std::string repo_system_base()
{
    return std::string(ORVEX_TEST_SOURCE_DIR) + "system/base/";
}

// Points BASE at a directory for one test and puts it back afterwards; the
// leap-second tables are forgotten before and after.
class BaseDir {
public:
    explicit BaseDir(const std::string& dir)
    {
        const char* old = path_sysdir_get("BASE");
        saved_ = old ? old : "";
        path_sysdir_set("BASE", dir.c_str());
        date_leap_reset();
    }
    ~BaseDir()
    {
        path_sysdir_set("BASE", saved_.c_str());
        date_leap_reset();
    }

private:
    std::string saved_;
};

}  // namespace dates_rows
