// The value-label dialogs' model: labels read from the store, value texts,
// checks and the `label` lines.
#include "gui/models/varmanager/vlabel_cmds.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "kernel/base/frontend/utilities.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/convert.h"
#include "kernel/data/vlab.h"
#include "kernel/base/scratch.h"
#include "kernel/output/numfmt.h"

namespace {

// Line ends count as white space too, so a text made only of blanks and line breaks trims to
// nothing.
const char kWhite[] = " \t\r\n";

std::string vmv_trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(kWhite);
    if (b == std::string::npos) return "";
    // The count is last minus first plus one: in " 12 " the first kept character is at 1 and the
    // last at 2, which gives two characters.
    return s.substr(b, s.find_last_not_of(kWhite) - b + 1);
}

// Shared by vmv_read_all and vmv_read. The old entries are dropped first, so a label that is read
// again does not grow.
void vmv_fill(const char* name, vlab_block* b, vmv_label* out)
{
    out->name = name;
    out->entries.clear();
    for (int i = 0; i < b->n; i++) {
        int32_t code = 0;
        const char* text = "";
        vlab_entry(b, &code, &text, i);
        // A null text becomes "", because a std::string cannot be built from a null pointer.
        out->entries.push_back({vmv_value_text(code), text ? text : ""});
    }
}

// An optionally signed integer's value, or LLONG_MAX for any other text.
long long vmv_int_key(const std::string& t)
{
    // The whole text must pass before strtoll runs, as strtoll stops at the first odd character
    // and would give "1.5" the key 1.
    if (parse_is_integer(t.c_str()) != NUM_SHAPE_OK) return LLONG_MAX;
    return strtoll(t.c_str(), nullptr, 10);
}

}  // namespace

std::string vmv_value_text(int32_t code)
{
    // Codes from VLAB_CODE_DOT up are the missing values: offset 0 is ".", offset 3 is 'a' + 2,
    // thus ".c", and an offset above 26 also shows as ".".
    if (code >= VLAB_CODE_DOT) {
        const int k = code - VLAB_CODE_DOT;
        if (k >= 1 && k <= 26) return std::string(".") + (char)('a' + k - 1);
        return ".";
    }
    char buf[64];
    fmt_number_to_buffer_n("%10.0g", (double)code, buf, sizeof buf);
    return vmv_trim(buf);
}

void vmv_read_all(std::vector<vmv_label>* out)
{
    out->clear();
    char name[NOBJ_NAME_MAX + 1];
    // A null start begins the walk, and each step writes the next label's name into the same
    // buffer, so vmv_fill has to copy it before the next step.
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr)) {
        vmv_label l;
        vmv_fill(name, (vlab_block*)o, &l);
        out->push_back(std::move(l));
    }
}

// When the label is not found, out keeps what it held before.
bool vmv_read(const std::string& name, vmv_label* out)
{
    vlab_block* b = vlab_find(name.c_str());
    if (!b) return false;
    vmv_fill(name.c_str(), b, out);
    return true;
}

std::string vmv_row_text(const vmv_entry& e) { return e.value + " -- " + e.text; }

// Relies on value texts holding no blank: "3 -- three" gives "3". A row without a blank comes back
// whole.
std::string vmv_row_value(const std::string& row_text) { return row_text.substr(0, row_text.find(' ')); }

bool vmv_value_valid(const std::string& typed)
{
    const std::string t = vmv_trim(typed);
    // The length is tested after trimming, so surrounding blanks do not count towards the bound.
    if (t.empty() || t.size() > VMV_VALUE_MAX) return false;
    const int form = str_number_form(t.c_str(), nullptr);
    if (form == NUM_SHAPE_OK || form == NUM_SHAPE_TRAILING) return true;
    // ".a" passes here, while ".A" and ".ab" do not.
    return t.size() == 2 && t[0] == '.' && t[1] >= 'a' && t[1] <= 'z';
}

bool vmv_value_exists(const std::string& name, const std::string& value)
{
    vlab_block* b = vlab_find(name.c_str());
    double x = 0;
    if (!b || str_to_double(vmv_trim(value).c_str(), &x, 1)) return false;  // true: not a number
    char buf[8];
    return vlab_has_value(b, buf, sizeof buf, x);
}

int vmv_compare_values(const std::string& a, const std::string& b)
{
    // The keys are compared, not subtracted, since a difference with LLONG_MAX could overflow.
    // "10" sorts after "9", and ".a" and ".b" share the key LLONG_MAX and compare as 0.
    const long long x = vmv_int_key(a), y = vmv_int_key(b);
    return x < y ? -1 : x > y;
}

bool vmv_name_valid(const std::string& name)
{
    // Nothing is trimmed here, so a name with a blank at either end is refused.
    return name.find_first_of(" \t") == std::string::npos && name_valid(name.c_str());
}

bool vmv_label_exists(const std::string& name) { return vlab_find(name.c_str()) != nullptr; }

bool vmv_text_ok(const std::string& text) { return gui_text_quotable(text); }

std::string vmv_quote(const std::string& text)
{
    // Flattening works in place and comes before quoting, so it is done on a copy. Whether the
    // text can be carried is not checked here; vmv_text_ok answers that.
    std::string flat = text;
    gui_flatten_text(&flat);
    return gui_quote_file_name(flat);
}

std::string vmv_cmd_add(const std::string& name, const std::string& value, const std::string& text)
{
    return "label define " + name + " " + vmv_trim(value) + " " + vmv_quote(text) + ", add";
}

std::string vmv_cmd_modify(const std::string& name, const std::string& value, const std::string& text)
{
    return "label define " + name + " " + vmv_trim(value) + " " + vmv_quote(text) + ", modify";
}

std::string vmv_cmd_remove_value(const std::string& name, const std::string& value)
{
    // An empty text under modify removes the entry. The value goes in as given, without the
    // trimming that the add and modify lines do.
    return "label define " + name + " " + value + " \"\", modify";
}

std::string vmv_cmd_drop(const std::string& name) { return "label drop " + name; }

std::string vmv_cmd_define(const std::string& name, const std::vector<vmv_entry>& pairs, bool replace)
{
    // With no pairs the result is empty even when replace is set, so a caller must test for an
    // empty line.
    if (pairs.empty()) return "";
    std::string s = "label define " + name;
    for (const vmv_entry& e : pairs) s += " " + e.value + " " + vmv_quote(e.text);
    if (replace) s += ", replace";
    return s;
}

int vmv_line_max() { return kern_line_len; }
