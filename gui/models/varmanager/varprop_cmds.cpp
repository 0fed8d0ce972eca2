// The variable-property command builders: checks, message boxes and the
// command texts; the recast dry run and the silent variable-list parse.
#include "gui/models/varmanager/varprop_cmds.h"

#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/names.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"

namespace {

// The characters no variable or value-label name may hold.
const char kForbidden[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
// White space around a list or a name.
const char kWhite[] = " \t\n\v\f\r";

const char kNameError[] = "Name Error";
const char kTypeError[] = "Type Error";
const char kFormatError[] = "Format Error";
const char kLabelError[] = "Value Label Error";

std::string varprop_trim(const char* text)
{
    std::string s = text ? text : "";
    const size_t b = s.find_first_not_of(kWhite);
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(kWhite);
    return s.substr(b, e - b + 1);
}

void varprop_error(const char* text, const char* caption)
{
    gui_message_box_ask(text, caption, GUI_BTN_OK, GUI_ICON_ERROR);
}

// Length, the forbidden characters and the first character: true when the
// name breaks one of these rules.
bool varprop_name_breaks_rules(const std::string& name)
{
    if (name.size() > NAME_MAX_LEN) return true;
    if (name.find_first_of(kForbidden) != std::string::npos) return true;
    const unsigned char c = name.empty() ? 0 : (unsigned char)name[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return !letter;
}

bool varprop_is_str_type(int type) { return type >= 1 && type <= ST_STR_MAX; }

}  // namespace

bool gui_varprop_text_quotable(const std::string& text) { return gui_text_quotable(text); }

std::string gui_varprop_quote_text(const std::string& text)
{
    std::string flat = text;
    gui_flatten_text(&flat);
    return gui_quote_file_name(flat);
}

void gui_varprop_refuse_text()
{
    varprop_error("A text cannot hold a double quote directly followed by an apostrophe.",
                  "Label Error");
}

void gui_varprop_refuse_busy()
{
    gui_message_box_ask("The dialog you have requested cannot be used while Orvex is busy.\n"
                        "Please try again when Orvex has finished processing the current command.",
                        "Orvex", GUI_BTN_OK, GUI_ICON_INFO);
}

int gui_varprop_cmd_rename(const char* old_name, const char* new_name, std::string* out)
{
    const std::string typed = new_name ? new_name : "";
    const std::string name = varprop_trim(new_name);
    // A name with white space inside it is two words to the interpreter.
    if (name.find_first_of(kWhite) != std::string::npos || varprop_name_breaks_rules(typed)) {
        varprop_error("Invalid variable name specified.", kNameError);
        return VARPROP_REFUSED;
    }
    if (name_reserved_rc(name.c_str()) != 0) {
        const std::string msg = "Invalid variable name specified. '" + name + "' is a reserved word.";
        varprop_error(msg.c_str(), kNameError);
        return VARPROP_REFUSED;
    }
    if (var_find_exact(name.c_str()) != 0) {
        varprop_error("Invalid variable name specified. Variable name already exists.", kNameError);
        return VARPROP_REFUSED;
    }
    *out = std::string("rename ") + (old_name ? old_name : "") + " " + name;
    return VARPROP_BUILT;
}

int gui_varprop_cmd_label_variable(const char* name, const char* label, std::string* out)
{
    const std::string text = label ? label : "";
    if (!gui_varprop_text_quotable(text)) {
        gui_varprop_refuse_text();
        return VARPROP_REFUSED;
    }
    *out = std::string("label variable ") + (name ? name : "") + " " + gui_varprop_quote_text(text);
    return VARPROP_BUILT;
}

int gui_varprop_cmd_label_data(const char* label, std::string* out)
{
    const std::string text = label ? label : "";
    if (!gui_varprop_text_quotable(text)) {
        gui_varprop_refuse_text();
        return VARPROP_REFUSED;
    }
    *out = "label data " + gui_varprop_quote_text(text);
    return VARPROP_BUILT;
}

int gui_varprop_cmd_recast(const char* varlist, const char* type, int strings, std::string* out)
{
    const std::string t = varprop_trim(type);
    if (strings) {
        bool ok = t.compare(0, 3, "str") == 0;
        if (ok && t.size() > 3) {
            const std::string width = t.substr(3);
            ok = parse_is_integer(width.c_str()) == NUM_SHAPE_OK;
            if (ok) {
                const long w = strtol(width.c_str(), nullptr, 10);
                ok = w >= 1 && w <= VARPROP_STR_WIDTH_MAX;
            }
        }
        if (!ok) {
            varprop_error("Invalid string type.", kTypeError);
            return VARPROP_REFUSED;
        }
    } else if (t != "byte" && t != "int" && t != "long" && t != "float" && t != "double") {
        varprop_error("Invalid numeric type.", kTypeError);
        return VARPROP_REFUSED;
    }

    *out = "recast " + t + " " + varprop_trim(varlist);
    int rc = 0;
    const std::string dry = *out + ", dryrun";
    if (!kern_run_command_now(dry.c_str(), &rc, 0)) {
        // Without its dry run the recast could lose data unasked.
        gui_varprop_refuse_busy();
        return VARPROP_REFUSED;
    }
    if (rc == 4) {
        const int answer =
            gui_task_message("If you continue data precision will be lost.  Continue anyway?",
                             "Possible loss of data", GUI_BTN_YES | GUI_BTN_NO);
        if (answer != GUI_ID_YES) return VARPROP_REFUSED;
        *out += ", force";
    }
    return VARPROP_BUILT;
}

int gui_varprop_varlist_kind(const char* varlist, int* all_string)
{
    *all_string = 0;
    parse_ctx ctx;
    if (parse_ctx_init(&ctx) != 0) return 950;
    tok_state saved;
    tok_save(&g_tok, &saved);
    const uint8_t threshold = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;

    ctx.varlist_elem = ELEM_REQUIRED;
    ctx.existing_vars = 1;
    ctx.if_elem = ELEM_REFUSED;
    ctx.in_elem = ELEM_REFUSED;
    ctx.weight_elem = ELEM_REFUSED;
    ctx.using_elem = ELEM_REFUSED;
    ctx.exp_elem = ELEM_REFUSED;
    ctx.options_elem = ELEM_REFUSED;
    std::string buf = varprop_trim(varlist);
    tok_state ts;
    tok_begin(&ts, buf.c_str());
    int rc = parse_command_line(&ctx, &ts);
    if (rc == 0 && ds_current) {
        for (int i = 0; i < ctx.nvars; i++) {
            const int s = varprop_is_str_type(ds_current->types[ctx.vars[i] - 1]) ? 1 : 0;
            if (i == 0) {
                *all_string = s;
            } else if (s != *all_string) {
                rc = 109;
                break;
            }
        }
    }
    tok_restore(&g_tok, &saved);
    out_threshold = threshold;
    parse_ctx_free(&ctx);
    return rc;
}

int gui_varprop_format_class(int mode, const char* text)
{
    display_format f{};
    if (fmt_parse(text ? text : "", mode, &f) != 0) return -1;
    return f.type == 's' ? 2 : 1;
}

int gui_varprop_cmd_format(const char* varlist, const char* format, std::string* out)
{
    int all_string = 0;
    const int rc = gui_varprop_varlist_kind(varlist, &all_string);
    if (rc == 109) varprop_error("Variables must be all numeric or all string.", kFormatError);
    if (rc) return rc;

    const std::string full = format ? format : "";
    const std::string head = full.substr(0, VARPROP_FORMAT_MAX);
    if (gui_varprop_format_class(VARPROP_CLASS_ANY, head.c_str()) < 0) {
        varprop_error("Invalid format specification.", kFormatError);
        return 120;
    }
    if (all_string && gui_varprop_format_class(VARPROP_CLASS_STRING, head.c_str()) < 0) {
        varprop_error("A string format is required for string variables.", kFormatError);
        return 120;
    }
    if (!all_string && gui_varprop_format_class(VARPROP_CLASS_NUMERIC, head.c_str()) < 0) {
        varprop_error("A numeric format is required for numeric variables.", kFormatError);
        return 120;
    }
    *out = "format " + full + " " + varprop_trim(varlist);
    return VARPROP_BUILT;
}

int gui_varprop_cmd_label_values(const char* varlist, const char* name, std::string* out)
{
    std::string n = varprop_trim(name);
    if (n.empty()) {
        n = ".";
    } else if (varprop_name_breaks_rules(n) || n.find_first_of(kWhite) != std::string::npos) {
        varprop_error("Invalid label name specified.", kLabelError);
        return VARPROP_REFUSED;
    } else if (name_reserved_rc(n.c_str()) != 0) {
        const std::string msg = "Invalid label name specified. '" + n + "' is a reserved word.";
        varprop_error(msg.c_str(), kLabelError);
        return VARPROP_REFUSED;
    }
    *out = "label values " + varprop_trim(varlist) + " " + n;
    return VARPROP_BUILT;
}
