// The Properties pane's values.
#include "gui/models/panes/props_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/models/panes/varlist_model.h"
#include "gui/models/varmanager/varprop_cmds.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/nobj.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/wintitle.h"

// Turns the selected variables or the dataset in memory into texts, choices and read-only flags,
// and turns an edit of those values back into command lines. Filling reads through the
// varlist_model's ops, the notes found by char_find, and ds_current. An edit goes the other way
// through props_edit_commands, which only builds the lines and leaves running them to its caller.
// Note item numbers join the two directions: props_notes assigns them and props_edit_commands
// takes them apart.
const char PROPS_DIFFERENT[] = "<different values>";
const char PROPS_ADD_NOTE[] = "<Add note>";

static std::string trimmed(const char* s)
{
    while (*s == ' ') s++;
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string props_size_text(uint64_t bytes)
{
    // Grouped, and with the decimal comma under `set dp comma`.
    const double b = (double)bytes;
    // The wide formats pad on the left, which trimmed removes. 1023 is still written in bytes,
    // 1024 is the first K value and 1048576 the first M value.
    if (bytes < 1024) return trimmed(gui_format_grouped("%20.0f", b).c_str());
    if (bytes < 1048576) return trimmed(gui_format_grouped("%15.2fK", b / 1024.0).c_str());
    return trimmed(gui_format_grouped("%15.2fM", b / 1048576.0).c_str());
}

void props_notes(const char* owner, bool editable, bool read_only, bool of_data, std::vector<props_note>* out)
{
    out->clear();
    int len = 0;
    const char* count = char_find(owner, "note0", &len);
    if (count && *count) {
        // note0 holds the highest number to look for, not the number of rows: with a count of 3
        // and an empty note2, the rows are notes 1 and 3 under their own numbers.
        const int n = atoi(count);
        for (int i = 1; i <= n; i++) {
            char name[16];
            snprintf(name, sizeof name, "note%d", i);
            int tl = 0;
            const char* text = char_find(owner, name, &tl);
            if (!text || !*text) continue;
            // Note 3 of a variable gets item 1003 and note 3 of the dataset 11003. Numbers must
            // stay below 9999, where the item would equal that of the "<Add note>" row.
            out->push_back({std::to_string(i), text, i, i + (of_data ? PROPS_NOTE_ITEM_DATA : PROPS_NOTE_ITEM_VAR)});
        }
    }
    (void)read_only;
    if (editable)
        out->push_back({"", PROPS_ADD_NOTE, 0, of_data ? PROPS_ADD_ITEM_DATA : PROPS_ADD_ITEM_VAR});
}

// The value of the first row, or "<different values>" when another differs.
template <class F>
static std::string common_value(const int* rows, int count, F field)
{
    // Reads rows[0] unconditionally, so count must be at least 1.
    const std::string first = field(rows[0]);
    for (int i = 1; i < count; i++)
        if (first != field(rows[i])) return PROPS_DIFFERENT;
    return first;
}

static std::vector<std::string> value_label_names()
{
    // "<None>" is no label's name; props_edit_commands maps it back to an empty name.
    std::vector<std::string> names{"<None>"};
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr))
        names.emplace_back(name);
    return names;
}

void props_fill_vars(const varlist_model* m, const int* rows, int count, bool read_only, bool busy,
                     props_vars* out)
{
    *out = props_vars{};
    const bool ro = read_only;
    // The caller's read_only is the starting point; the steps below only ever turn a flag on, so
    // none of them can make a read-only dataset editable.
    out->name.read_only = out->label.read_only = out->type.read_only = out->format.read_only =
        out->vlabel.read_only = ro;
    out->notes_read_only = ro;
    if (!m || count <= 0) {
        out->name.read_only = out->label.read_only = out->type.read_only = out->format.read_only =
            out->vlabel.read_only = out->notes_read_only = true;
        return;
    }
    // The cap comes before the caption is built, so "<n selected>" and the common values speak of
    // the same rows.
    if (count > PROPS_SELECTION_MAX) count = PROPS_SELECTION_MAX;
    if (count == 1) {
        out->name.text = m->ops.vl_name(m, rows[0]);
    } else {
        out->name.text = "<" + std::to_string(count) + " selected>";
        // A rename takes a single old name, so several variables cannot be renamed at once.
        out->name.read_only = true;
    }
    out->label.text = common_value(rows, count, [m](int r) { return std::string(m->ops.vl_label(m, r)); });
    for (int i = 0; i < count; i++) {
        // The prefix test catches every string type, such as str5 and strL alike.
        if (!strncmp(m->ops.vl_type(m, rows[i]), "str", 3)) out->strings = true;
        else out->numerics = true;
    }
    out->type.text = common_value(rows, count, [m](int r) { return std::string(m->ops.vl_type(m, r)); });
    out->format.text = common_value(rows, count, [m](int r) { return std::string(m->ops.vl_format(m, r)); });
    out->vlabel.text = common_value(rows, count, [m](int r) { return std::string(m->ops.vl_value_label(m, r)); });
    if (out->strings && out->numerics) {
        // No one type or format suits strings and numbers together; type_choices stays empty.
        out->type.read_only = out->format.read_only = true;
    } else if (out->numerics) {
        out->type_choices = {"float", "double", "long", "int", "byte"};
    } else {
        // Strings are offered just the type shown, which is "<different values>" for a mix of str5
        // and str10.
        out->type_choices = {out->type.text};
    }
    // Value labels belong to numeric variables, so one string in the selection is enough to lock
    // the field.
    if (out->strings) out->vlabel.read_only = true;
    out->vlabel_choices = value_label_names();
    if (busy || count > 1) {
        out->notes_read_only = true;
        return;
    }
    props_notes(m->ops.vl_name(m, rows[0]), !ro, ro, false, &out->notes);
}

void props_fill_data(bool read_only, bool busy, props_data* out)
{
    *out = props_data{};
    out->label.read_only = read_only;
    out->notes_read_only = read_only || busy;
    const char* fn = ds_origin(DS_ORIGIN_FN);
    if (fn) {
        const size_t n = strlen(fn);
        // A name outside this length range leaves both filename and full_path empty.
        if (n >= 1 && n <= 498) {
            const char* slash = strrchr(fn, '/');
            out->filename = slash ? slash + 1 : fn;
            out->full_path = gui_props_dataset_name[0] ? gui_props_dataset_name : fn;
        }
    }
    dataset* ds = ds_current;
    // The file name is already filled at this point; without a dataset the remaining texts stay
    // empty.
    if (!ds) return;
    const int marker = var_esample_index();
    // The marker variable is left out of the figures: with it present, k 13 and lrec 44 are shown
    // as 12 variables and a width of 43.
    int k = ds->k - (marker ? 1 : 0);
    uint64_t width = ds->lrec;
    if (marker && width) width -= 1;
    // The product is taken in 64 bits, so a large dataset does not overflow an int.
    if (ds->k) out->size = props_size_text(width * (uint64_t)ds->n);
    out->memory =
        trimmed(gui_format_grouped("%15.0fM", (double)((uint64_t)ds->S * ds->segment_size) / 1048576.0).c_str());
    out->label.text = ds->label;
    out->variables = gui_format_thousands(k);
    out->observations = gui_format_thousands((long long)ds->n);
    if (!busy) props_notes("_dta", !read_only, read_only, true, &out->notes);
}

std::string props_note_text(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each line-break character becomes its own blank, so a CR LF pair leaves two.
        if (c == '\n' || c == '\r') c = ' ';
        if (c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

int props_edit_commands(const props_edit& e, std::vector<std::string>* lines)
{
    lines->clear();
    std::string varlist;
    // Type, format and value label edits cover the whole selection with one command; each name is
    // followed by a blank, as in "price mpg ".
    for (const std::string& n : e.names) varlist += n + " ";
    const std::string first = e.names.empty() ? "" : e.names[0];
    std::string cmd;
    switch (e.field) {
    case PROPS_EDIT_NAME:
        // An untouched field yields no command. The same test in the cases below also stops
        // "<different values>" from being sent as a new value.
        if (e.text == e.shown) return 0;
        if (gui_varprop_cmd_rename(e.shown.c_str(), e.text.c_str(), &cmd)) return 1;
        lines->push_back(cmd);
        return 0;
    case PROPS_EDIT_LABEL:
        if (e.text == e.shown) return 0;
        for (const std::string& n : e.names) {
            if (gui_varprop_cmd_label_variable(n.c_str(), e.text.c_str(), &cmd)) {
                // One refusal discards the lines already built, so the label is changed for all
                // the selected variables or for none.
                lines->clear();
                return 1;
            }
            lines->push_back(cmd);
        }
        return 0;
    case PROPS_EDIT_TYPE:
        if (e.text == e.shown) return 0;
        if (gui_varprop_cmd_recast(varlist.c_str(), e.text.c_str(), e.strings, &cmd)) return 1;
        lines->push_back(cmd);
        return 0;
    case PROPS_EDIT_FORMAT:
        if (e.text == e.shown) return 0;
        if (gui_varprop_cmd_format(varlist.c_str(), e.text.c_str(), &cmd)) return 1;
        lines->push_back(cmd);
        return 0;
    case PROPS_EDIT_VLABEL: {
        // Mapped before the comparison, so choosing "<None>" where no label was shown counts as no
        // change.
        const std::string name = e.text == "<None>" ? "" : e.text;
        if (name == e.shown) return 0;
        if (gui_varprop_cmd_label_values(varlist.c_str(), name.c_str(), &cmd)) return 1;
        lines->push_back(cmd);
        return 0;
    }
    case PROPS_EDIT_DATA_LABEL:
        if (e.text == e.shown) return 0;
        if (gui_varprop_cmd_label_data(e.text.c_str(), &cmd)) return 1;
        lines->push_back(cmd);
        return 0;
    case PROPS_EDIT_NOTE: {
        // Variable items end at 10999 and dataset items start above it, so the item alone tells
        // the owner: 1002 is note 2 of the first selected variable, 11002 note 2 of _dta.
        const bool data = e.item > PROPS_ADD_ITEM_VAR;
        const std::string owner = data ? "_dta" : first;
        const int add = data ? PROPS_ADD_ITEM_DATA : PROPS_ADD_ITEM_VAR;
        const int n = e.item - (data ? PROPS_NOTE_ITEM_DATA : PROPS_NOTE_ITEM_VAR);
        const std::string text = props_note_text(e.text);
        // Empty text means nothing on the "<Add note>" row, but on an existing note it drops that
        // note.
        if (e.item == add && e.text.empty()) return 0;
        if (e.item == add) cmd = "notes " + owner + " : " + text;
        else if (e.text.empty()) cmd = "notes drop " + owner + " in " + std::to_string(n);
        else cmd = "notes replace " + owner + " in " + std::to_string(n) + ": " + text;
        lines->push_back(cmd);
        return 0;
    }
    }
    return 0;
}
