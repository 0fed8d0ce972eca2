// Argument readers shared by _gedi and _sedi.
#include "graphics/commands/gedi_args_cmd.h"

#include <cstring>

#include "classes/cls_access.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

// Takes the arguments of the two editor commands from the shared tokenizer g_tok, so the order of
// calls is the order of words on the line. The readers build on ge_next, and the caller picks the
// delimiter set that suits the next argument. Readers report a bad token by returning false,
// leaving message and code to the caller, while ge_not_allowed and ge_check_rest give a return
// code directly.
extern constexpr char GE_SEP_WORD[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
extern constexpr char GE_SEP_NUMBER[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
// Brackets are no delimiters here: a path such as a.b[2] is one token, where the word set would
// split it at the brackets.
extern constexpr char GE_SEP_NAME[] = " \\\"'`:;,={}";

namespace {

enum {
    kGePrefSectionMax = 96,  // characters of "gedi_<group>" or "sedi_<group>"
    kGePrefKeyMax = 96,      // characters of a key
    kGePrefValueMax = 498,   // characters of a value
    kGePrefTooLong = 1       // the code of a section, key or value beyond its limit
};

}  // namespace

// A quoted empty text gives an empty string with present true; the end of the line gives an empty
// string with present false. Callers with optional arguments depend on the difference.
ge_tok ge_next(const char* seps)
{
    const char* t = tok_next(&g_tok, seps);
    if (!t[0]) return {"", false};
    return {t[0] == '"' ? t + 1 : t, true};
}

int ge_not_allowed(const std::string& token)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s not allowed\n", token.c_str());
    return RC_NOT_ALLOWED;
}

int ge_check_rest()
{
    // g_parse is shared, so flags from an earlier parse are reset before each element is refused.
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_REFUSED;
    return parse_command_line(&g_parse, &g_tok);
}

int ge_trunc(double x)
{
    int v = 0;
    double_to_int_clamped(&v, x);
    return v;
}

bool ge_read_int(const char* seps, int* out, std::string* as_read)
{
    ge_tok t = ge_next(seps);
    std::string text = t.text;
    if (t.present && (text == "-" || text == "+")) {
        // With the word set a sign is a token of its own.
        ge_tok digits = ge_next(seps);
        text += digits.text;
    }
    // Stored before the check, so a caller can name the refused text, sign included.
    if (as_read) *as_read = text;
    return ge_int_text(text, out);
}

bool ge_int_text(const std::string& text, int* out)
{
    double v = 0;
    if (text.empty() || num_check_integer(text.c_str()) != NUM_INT_OK || str_to_double(text.c_str(), &v, 0))
        return false;
    *out = ge_trunc(v);
    return true;
}

// Unlike ge_read_int it does not join a separate sign, so signed numbers need the number set.
bool ge_read_number(const char* seps, double* out, std::string* as_read)
{
    ge_tok t = ge_next(seps);
    if (as_read) *as_read = t.text;
    return !t.text.empty() && !str_to_double(t.text.c_str(), out, 1);
}

bool ge_read_level(const std::string& text, int max, int* level)
{
    // Nine digits at most keep v inside int: 999999999 is below 2147483647.
    if (text.size() > 9) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *level = v;
    return true;
}

void ge_echo_line(int debug)
{
    if ((debug != 2 && debug != 4) || !kern_line_buf) return;
    const uint8_t saved = out_threshold;
    out_threshold = OUT_COMMAND;
    out_msg_class = OUT_COMMAND;
    out_print_plain_raw(kern_line_buf);
    out_newline();
    out_flush_if_visible();
    // The threshold is global, so it goes back to its saved value after the line is out.
    out_threshold = saved;
}

namespace {

// group and key (and the value for pref) as name-set tokens; false beyond the limits.
bool ge_pref_words(const char* prefix, bool with_value, std::string* section, std::string* key,
                std::string* value)
{
    *section = std::string(prefix) + ge_next(GE_SEP_NAME).text;
    *key = ge_next(GE_SEP_NAME).text;
    if (with_value) *value = ge_next(GE_SEP_NAME).text;
    // The section limit counts the prefix: "gedi_" takes 5 of the 96 characters and leaves 91 for
    // the group.
    if (section->size() > kGePrefSectionMax || key->size() > kGePrefKeyMax) return false;
    return !with_value || value->size() <= kGePrefValueMax;
}

}  // namespace

int ge_pref(const char* prefix)
{
    std::string section, key, value;
    if (!ge_pref_words(prefix, true, &section, &key, &value)) return kGePrefTooLong;
    const int rc = gui_pref_set(value.c_str(), section.c_str(), key.c_str());
    return rc ? rc_message(rc) : 0;
}

int ge_prefclear(const char* prefix)
{
    std::string section, key;
    if (!ge_pref_words(prefix, false, &section, &key, nullptr)) return kGePrefTooLong;
    // Here the key comes before the section, the reverse of their order in gui_pref_set. Only a
    // failed write is reported; other codes count as success.
    const int rc = gui_pref_delete(key.c_str(), section.c_str());
    return rc == GUI_PREF_WRITE_FAILED ? rc_message(rc) : 0;
}

bool ge_path_names_nothing(const std::string& path)
{
    // An empty path is not refused here, which lets the extent subcommand clear the selection.
    if (path.empty()) return false;
    return path.find_first_not_of(". ") == std::string::npos;
}

bool ge_browser_path_ok(const std::string& path)
{
    // Tested first, because ge_path_names_nothing would refuse a lone dot.
    if (path == ".") return true;
    return !path.empty() && !ge_path_names_nothing(path) && cls_find_path(path.c_str()) != nullptr;
}

bool ge_copy_field(char* field, size_t cap, const std::string& text)
{
    // One byte is needed for the terminator: a field of 8 bytes takes 7 characters.
    if (text.size() >= cap) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}
