// The notes dialog's model: reading the note characteristics and writing
// the `notes` lines.
#include "gui/models/varmanager/notes_cmds.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/base/frontend/utilities.h"
#include "kernel/data/chars.h"

namespace {

const char kBlanks[] = " \t";

std::string vmn_trim(const std::string& s, const char* white)
{
    const size_t b = s.find_first_not_of(white);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(white) - b + 1);
}

}  // namespace

std::string vmn_owner(const char* name)
{
    const std::string n = vmn_trim(name ? name : "", kBlanks);
    return n.empty() ? "_dta" : n;
}

std::string vmn_title(const std::string& owner)
{
    return owner == "_dta" ? "Notes for Data" : "Notes for " + owner;
}

void vmn_read(const std::string& owner, vmn_notes* out)
{
    out->rows.clear();
    out->gaps = false;
    int len = 0;
    const char* n0 = char_find(owner.c_str(), "note0", &len);
    if (!n0 || !*n0) return;
    const int n = atoi(n0);
    for (int j = 1; j <= n; j++) {
        char name[16];
        snprintf(name, sizeof name, "note%d", j);
        const char* t = char_find(owner.c_str(), name, &len);
        if (t && *t) out->rows.push_back({j, t});
        else out->gaps = true;
    }
}

bool vmn_text_ok(const std::string& text) { return gui_text_quotable(text); }

std::string vmn_text_arg(const std::string& text)
{
    std::string flat = text;
    gui_flatten_text(&flat);
    if (flat.find_first_of("\"$`") == std::string::npos) return flat;
    return gui_quote_file_name(flat);
}

std::string vmn_cmd_add(const std::string& owner, const std::string& text)
{
    return "notes " + owner + ": " + vmn_text_arg(text);
}

std::string vmn_cmd_replace(const std::string& owner, int number, const std::string& text)
{
    return "notes replace " + owner + " in " + std::to_string(number) + ": " + vmn_text_arg(text);
}

std::string vmn_cmd_drop(const std::string& owner, int first, int last)
{
    std::string s = "notes drop " + owner + " in " + std::to_string(first);
    if (last != first) s += "/" + std::to_string(last);
    return s;
}

std::string vmn_cmd_renumber(const std::string& owner) { return "notes renumber " + owner; }

std::string vmn_drop_question(int first, int last)
{
    char buf[120];
    if (first == last)
        snprintf(buf, sizeof buf, "You are about to remove note %d. Do you wish to proceed?", first);
    else
        snprintf(buf, sizeof buf, "You are about to remove %d notes. Do you wish to proceed?", last - first + 1);
    return buf;
}

bool vmn_delete_enabled(int count, int first, int last) { return count >= 1 && count >= last - first + 1; }

bool vmn_submit_enabled(const std::string& box, const std::string& shown)
{
    const std::string t = vmn_trim(box, " ");
    return !t.empty() && t != shown;
}
