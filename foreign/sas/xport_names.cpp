// Converting variable and value-label names to the transport file's limits.

#include "foreign/sas/xport_names.h"

#include <algorithm>
#include <cctype>

#include "foreign/sas/xport.h"

namespace {

std::string lowered_cut(const std::string& name)
{
    std::string s = name.substr(0, XPT_NAME);
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

bool taken(const std::vector<std::string>& done, const std::string& s)
{
    return std::find(done.begin(), done.end(), s) != done.end();
}

// base with suffix appended, or written over its end so that the whole is at
// most 8 characters.
std::string with_suffix(const std::string& base, const std::string& suffix)
{
    if (base.size() + suffix.size() <= XPT_NAME) return base + suffix;
    return base.substr(0, XPT_NAME - suffix.size()) + suffix;
}

// The number n with each decimal digit turned into a letter (0 is a, 9 is j).
std::string letters_of(int n)
{
    std::string s = std::to_string(n);
    for (char& c : s) c = (char)('a' + (c - '0'));
    return s;
}

}  // namespace

bool xpt_is_format_name(const char* name)
{
    char none[33] = "";
    // Every SAS format gives a numeric variable a kind; any other name is
    // taken as a value label's and leaves the kind as it was, so ask with a
    // kind no format gives.
    return xpt_format_class(name, -1, none) != -1;
}

std::vector<std::string> xpt_variable_names(const std::vector<std::string>& names)
{
    static const char* const automatic[][2] = {{"_all_", "uallu"},   {"_cmd_", "ucmdu"},
                                               {"_error_", "uerroru"}, {"_iroc_", "uirocu"},
                                               {"_msg_", "umsgu"},   {"_n_", "unu"}};
    std::vector<std::string> out;
    for (const std::string& name : names) {
        std::string s = lowered_cut(name);
        for (const auto& a : automatic)
            if (s == a[0]) s = a[1];
        if (taken(out, s)) {
            std::string base = s;
            for (int k = 2; taken(out, s); k++) s = with_suffix(base, std::to_string(k));
        }
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> xpt_label_names(const std::vector<std::string>& names,
                                         std::vector<int>* marks)
{
    std::vector<std::string> out;
    marks->clear();
    for (const std::string& name : names) {
        int mark = name.size() > XPT_NAME ? XPT_CUT : XPT_KEPT;
        std::string s = lowered_cut(name);
        while (!s.empty() && isdigit((unsigned char)s.back())) s.pop_back();
        if (xpt_is_format_name(s.c_str())) {
            s = "user";
            mark = XPT_FORMAT_NAME;
        }
        if (taken(out, s)) {
            std::string base = s;
            for (int k = 0; taken(out, s); k++) s = with_suffix(base, letters_of(k));
            if (mark != XPT_FORMAT_NAME) mark = XPT_SUFFIXED;
        }
        out.push_back(s);
        marks->push_back(mark);
    }
    return out;
}
