// The variable properties panel's fill and apply.
#include "gui/models/varmanager/varprop_panel_model.h"

#include <algorithm>

#include "gui/models/varmanager/varprop_cmds.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/exec.h"

namespace {

bool varprop_is_str(const std::string& type) { return type.compare(0, 3, "str") == 0; }

}  // namespace

std::vector<std::string> varprop_value_label_names()
{
    std::vector<std::string> names;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr))
        names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void varprop_fill(const std::vector<varprop_row>& rows, bool enabled, varprop_fill_result* out)
{
    *out = varprop_fill_result{};
    varprop_texts& t = out->texts;
    bool* on = out->enabled;

    if (rows.size() == 1 && !rows[0].group) {
        const varprop_row& r = rows[0];
        t = {r.name, r.label, r.type, r.format, r.vlabel};
        (varprop_is_str(r.type) ? out->strings : out->numerics) = true;
        out->notes = r.notes == 0   ? "No notes"
                     : r.notes == 1 ? "1 note"
                                    : std::to_string(r.notes) + " notes";
        on[VARPROP_C_NAME] = on[VARPROP_C_LABEL] = enabled;
        on[VARPROP_C_NOTES] = on[VARPROP_C_NOTES_MANAGE] = enabled;
        out->count = 1;
    } else {
        for (const varprop_row& r : rows) {
            if (r.group) continue;
            if (out->count++ == 0) {
                t.type = r.type;
                t.format = r.format;
                t.vlabel = r.vlabel;
            }
            if (r.type != t.type) t.type.clear();
            (varprop_is_str(r.type) ? out->strings : out->numerics) = true;
            if (r.format != t.format) t.format.clear();
            if (r.vlabel != t.vlabel) t.vlabel.clear();
        }
        out->notes.clear();
    }

    if (out->count == 0) {
        out->texts = varprop_texts{};
        out->notes.clear();
        std::fill(on, on + VARPROP_C_COUNT, false);
        return;
    }
    if (out->count > 1) t.name = "<" + std::to_string(out->count) + " variables selected>";

    const bool mixed = out->strings && out->numerics;
    on[VARPROP_C_TYPE] = on[VARPROP_C_FORMAT] = on[VARPROP_C_CREATE] = !mixed && enabled;
    if (out->strings) {
        out->type_choices = {t.type};
        on[VARPROP_C_VLABEL] = on[VARPROP_C_VLABEL_MANAGE] = false;
    } else {
        out->type_choices = {"byte", "double", "float", "int", "long"};
        on[VARPROP_C_VLABEL] = on[VARPROP_C_VLABEL_MANAGE] = enabled;
        out->vlabel_choices = varprop_value_label_names();
    }
    on[VARPROP_C_PREV] = on[VARPROP_C_NEXT] = enabled;
}

bool varprop_has_changes(const varprop_texts& shown, const varprop_texts& saved)
{
    return shown.name != saved.name || shown.label != saved.label || shown.type != saved.type ||
           shown.format != saved.format || shown.vlabel != saved.vlabel;
}

bool varprop_apply(const std::vector<varprop_row>& rows, const varprop_texts& edited,
                   const varprop_texts& saved, std::vector<std::string>* lines)
{
    lines->clear();
    const varprop_row* single = nullptr;
    int data_rows = 0;
    for (const varprop_row& r : rows)
        if (!r.group) {
            single = &r;
            data_rows++;
        }
    if (rows.size() != 1 || data_rows != 1) single = nullptr;

    std::string new_name, recast_list, format_list, vlabel_list;
    bool string_recast = false;
    if (single) {
        const std::string name = edited.name.substr(0, VARPROP_NAME_CHARS);
        if (name != single->name) new_name = name;
    }
    const std::string type = edited.type.substr(0, 32);
    const std::string format = edited.format.substr(0, VARPROP_FORMAT_MAX);
    const std::string vlabel = edited.vlabel.substr(0, 32);
    for (const varprop_row& r : rows) {
        if (r.group) continue;
        if (type != r.type) {
            recast_list += r.name + " ";
            if (varprop_is_str(r.type)) string_recast = true;
        }
        if (format != r.format) format_list += r.name + " ";
        if (vlabel != r.vlabel) vlabel_list += r.name + " ";
    }

    std::string rename_cmd, label_cmd, recast_cmd, format_cmd, vlabel_cmd;
    if (!new_name.empty() && gui_varprop_cmd_rename(single->name.c_str(), new_name.c_str(), &rename_cmd))
        return false;
    if (single) {
        const std::string label = edited.label.substr(0, VARPROP_LABEL_CHARS);
        if (label != saved.label &&
            gui_varprop_cmd_label_variable(single->name.c_str(), label.c_str(), &label_cmd))
            return false;
    }
    if (!recast_list.empty() && edited.type != saved.type &&
        gui_varprop_cmd_recast(recast_list.c_str(), edited.type.c_str(), string_recast, &recast_cmd))
        return false;
    if (!format_list.empty() && edited.format != saved.format &&
        gui_varprop_cmd_format(format_list.c_str(), edited.format.c_str(), &format_cmd))
        return false;
    if (!vlabel_list.empty() && edited.vlabel != saved.vlabel &&
        gui_varprop_cmd_label_values(vlabel_list.c_str(), edited.vlabel.c_str(), &vlabel_cmd))
        return false;

    // Rename last, so that the commands before it find the variable under its old name.
    for (const std::string* c : {&label_cmd, &recast_cmd, &format_cmd, &vlabel_cmd, &rename_cmd})
        if (!c->empty()) lines->push_back(*c);
    return true;
}

void varprop_queue(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) kern_type_command(l.c_str(), 1);
}
