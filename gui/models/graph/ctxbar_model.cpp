// The "Object properties" bar's controls and lines; see ctxbar_model.h.
#include "gui/models/graph/ctxbar_model.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/stypop.h"
#include "gui/models/graph/editor_calls.h"
#include "kernel/base/convert.h"

namespace {

// ---- class-system reading ----

// The node at path when the path resolves completely to a node; else null.
cls_node* resolve(const std::string& path)
{
    cls_ref ref{};
    cls_lookup_path(path.c_str(), &ref);
    // A rest that is not empty means the lookup stopped early and the node belongs to an ancestor;
    // reading it would give the value of the wrong object.
    if (!ref.node || (ref.rest && *ref.rest)) return nullptr;
    return cls_follow(ref.node);
}

int type_of(cls_node* n)
{
    // A null node leaves the type at 0.
    int t = 0;
    if (n) cls_node_type(n, &t);
    return t;
}

// The number at path; false when missing or not a number.
bool number_at(const std::string& path, double* out)
{
    cls_node* n = resolve(path);
    // On failure out is left as it was, so a caller may preset its fallback.
    if (!n || type_of(n) != CLS_T_DOUBLE) return false;
    *out = cls_get_double(n);
    return true;
}

// The string at path; false when missing or not a string.
bool string_at(const std::string& path, std::string* out)
{
    cls_node* n = resolve(path);
    const char* s = n ? cls_get_string(n) : nullptr;
    if (!s) return false;
    *out = s;
    return true;
}

// The style index at path ("...styledex"): found, and its row (index - 1,
// -1 for a value that is not a number).
bool styledex_row(const std::string& path, int* row)
{
    cls_node* n = resolve(path);
    if (!n) return false;
    *row = type_of(n) == CLS_T_DOUBLE ? (int)std::trunc(cls_get_double(n)) - 1 : -1;
    // Stored indexes count from 1 and rows from 0: index 3 is row 2 and index 0 is row -1. An
    // index of -4 would give -5, so it is raised to -1 to keep a single value for "no row".
    if (*row < -1) *row = -1;
    return true;
}

std::string fmt_g(double x)
{
    char b[64];
    // The test is "at or above", so every value from this bound up is shown as one dot. Other
    // numbers are cut to the six significant digits of %g: 0.123456789 reads 0.123457.
    if (x >= 8.988e307) return ".";  // the system missing value
    std::snprintf(b, sizeof b, "%g", x);
    return b;
}

// A string array joined as an edit shows it: one string as is, several each
// quoted (compound quotes for a text holding a quote or a parenthesis) and
// blank-separated; only strings that fit whole within 5,400 characters.
std::string strarray_text(const std::string& path)
{
    cls_node* a = resolve(path);
    if (!a) return "";
    if (type_of(a) == CLS_T_STRING) return cls_get_string(a);
    if (type_of(a) != CLS_T_ARRAY) return "";
    // cls_array_maxdex gives the highest index, not a count, and elements are counted from 0 here.
    const int n = cls_array_maxdex(a) + 1;
    std::string out;
    for (int i = 0; i < n; i++) {
        cls_node* e = cls_follow(cls_array_element(a, i));
        const char* s = e ? cls_get_string(e) : nullptr;
        std::string t = s ? s : "";
        std::string quoted = t;
        // Quotes are needed only to keep several strings apart. The two texts Hello and f(x)
        // become "Hello" `"f(x)"', the second in compound quotes because of its parentheses.
        if (n > 1) {
            const bool compound = t.find_first_of("\"()") != std::string::npos;
            quoted = compound ? "`\"" + t + "\"'" : "\"" + t + "\"";
        }
        std::string next = out.empty() ? quoted : out + " " + quoted;
        // The first string that does not fit ends the loop, so later ones are dropped even if they
        // are short enough; the text never ends in the middle of a quoted string.
        if (next.size() > 5400) break;
        out = next;
    }
    return out;
}

bool starts(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// ---- the controls ----

struct kind_row {
    // Matches the toolbar code that ctx_build_bar takes from the editor record.
    int kind;
    std::vector<int> ids;
};

// The ids stand in the order in which the bar shows them. Several kinds share an id (32972 is in 5
// and 6), and a control is built from its id and the record alone, so a shared id has to mean the
// same in each kind that lists it.
const std::vector<kind_row>& kind_table()
{
    static const std::vector<kind_row> t = {
        {1, {32956, 32921, 32961, 32962, 32976}},
        {2, {32956, 32940, 32938, 32939, 32941}},
        {3, {32956, 32968, 32969, 32970, 32971}},
        {4, {32956, 32965, 32966, 32967, 33026}},
        {5, {32956, 32972, 32974, 32973, 32975}},
        {6, {32956, 32972, 32974, 32989, 32975}},
        {7, {32931, 32922, 32930, 32932}},
        {8, {32926, 32925, 32927, 32915, 32929}},
        {9, {32920, 32991, 32992, 32993, 33000}},
        {10, {32950, 32951, 32952, 32953, 32954}},
        {11, {33053, 33054, 33055, 33056}},
        {12, {33008, 33009, 33010, 33007, 33011}},
        {13, {33008, 33009, 33027, 33025, 33007, 33011}},
        {14, {33001, 33002, 33004, 33005, 33006}},
        {15, {33013, 33014, 33012}},
        {16, {32956, 32977, 32980, 32978, 32981, 32979}},
        {17, {32994, 32995, 32996, 32999, 32998}},
        {18, {32956, 33020, 33021, 33022, 33023, 33019}},
        {19, {32956, 33015, 33016, 33017, 33018, 33019}},
        {20, {33029, 33030, 33031}},
        {21, {33034, 33032, 33033, 33035}},
        {22, {33038, 33037, 33036}},
        {23, {33039, 33040, 33041, 33042}},
        {24, {33043, 33044, 33046, 33047, 33122, 33045}},
        {25, {33043, 33044, 33046, 33047, 33045}},
        {26, {33049, 33050, 33051, 33048, 33052}},
        {27, {33060, 33070}},
        {28, {32956, 32983, 32984, 32985, 32986}},
        {29, {33057, 33058, 33059}},
        {30, {61900, 33057, 33058, 33059}},
    };
    return t;
}

// A combo filled from a style list.
struct style_combo {
    int id;
    const char* label;
    // Names the list in both __STYLES_LABEL (the texts shown) and __STYLES (the keywords sent).
    const char* list;
    // The path of the style relative to the style object, without the leading "style." and the
    // trailing ".styledex" that fill_style_combo adds.
    const char* member;
    // Paths that one pick sets together. Unlike member they start at the object, so they carry
    // their own "style.". The combo shows a row only while they all hold the same index.
    std::vector<std::string> linked;
    // The object's string member that says which sub-style to read. With "dlg_major" holding
    // "major", the combo reads below "style.majorstyle.".
    const char* alternate;  // "" none
    // Set when member starts at the object itself and gets no "style." in front.
    bool as_is;
};

// For ids that also have a clause in style_template or ctx_pick_row, the list must be the same in
// both places: the row the user picks among these labels is used there as the index of the
// keyword. A different list would send the keyword of another style.
const std::vector<style_combo>& style_combos()
{
    const char* n = "";
    static const std::vector<style_combo> t = {
        {32921, "  Color:", "color", "line.color", {}, n, false},
        {32961, "  Width:", "linewidth", "line.width", {}, n, false},
        {32962, "  Pattern:", "linepattern", "line.pattern", {}, n, false},
        {32968, "  Color:", "color", "area.shadestyle.color",
         {"style.area.shadestyle.color", "style.area.linestyle.color"}, n, false},
        {32969, "  Intensity:", "intensity", "area.shadestyle.intensity", {}, n, false},
        {32970, "  Outline width:", "linewidth", "area.linestyle.width", {}, n, false},
        {32965, "  Color:", "color", "area.linestyle.color", {}, n, false},
        {32966, "  Width:", "linewidth", "area.linestyle.width", {}, n, false},
        {32967, "  Pattern:", "linepattern", "area.linestyle.pattern", {}, n, false},
        {32972, "  Color:", "color", "area.shadestyle.color",
         {"style.area.shadestyle.color", "style.area.linestyle.color"}, n, false},
        {32974, "  Outline Width:", "linewidth", "area.linestyle.width", {}, n, false},
        {32989, "  Width:", "symbolsize", "marker.size", {}, n, false},
        {32931, "  Color:", "color", "label.textstyle.color", {}, n, false},
        {32922, "  Size:", "gsize", "label.textstyle.size", {}, n, false},
        {32930, "  Position:", "clockdir", "label.position", {}, n, false},
        {32926, "  Color:", "color", "color", {}, n, false},
        {32925, "  Size:", "gsize", "size", {}, n, false},
        {32927, "  Margin:", "margin", "margin", {}, n, false},
        {32991, "  Label size:", "gsize", "tickstyle.textstyle.size", {}, "dlg_major", false},
        {32992, "  Label angle:", "anglestyle", "tickangle", {}, "dlg_major", false},
        {32950, "  Color:", "color", "linestyle.color",
         {"style.linestyle.color", "style.headstyle.fillcolor", "style.headstyle.linestyle.color"}, n, false},
        {32951, "  Width:", "linewidth", "linestyle.width", {}, n, false},
        {32952, "  Arrowhead:", "arrowdir", "headpos", {}, n, false},
        {32953, "  Arrow size:", "symbolsize", "headstyle.size", {}, n, false},
        {33053, "  Color:", "color", "shadestyle.color", {"style.shadestyle.color", "style.linestyle.color"}, n,
         false},
        {33054, "  Intensity:", "intensity", "shadestyle.intensity", {}, n, false},
        {33055, "  Explode:", "gsize", "explode", {}, n, true},
        {33008, "  Color:", "color", "boxstyle.shadestyle.color", {}, n, false},
        {33002, "  Label size:", "gsize", "labelstyle.size", {}, n, false},
        {33004, "  Color:", "color", "boxstyle.shadestyle.color", {}, n, false},
        {33005, "  Outline color:", "color", "boxstyle.linestyle.color", {}, n, false},
        {33013, "  Color:", "color", "boxstyle.shadestyle.color",
         {"style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color"}, n, false},
        {33014, "  Margin:", "margin", "margin", {}, n, false},
        {32940, "  Color:", "color", "marker.fillcolor", {"style.marker.fillcolor", "style.marker.linestyle.color"},
         n, false},
        {32938, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {32939, "  Symbol:", "symbol", "marker.symbol", {}, n, false},
        {32977, "  Color:", "color", "area.linestyle.color",
         {"style.area.linestyle.color", "style.marker.fillcolor", "style.marker.linestyle.color"}, n, false},
        {32980, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {32978, "  Width:", "linewidth", "area.linestyle.width", {}, n, false},
        {32981, "  Pattern:", "linepattern", "area.linestyle.pattern", {}, n, false},
        {32983, "  Color:", "color", "marker.fillcolor", {"style.marker.fillcolor", "style.marker.linestyle.color"},
         n, false},
        {32984, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {32985, "  Symbol:", "symbol", "marker.symbol", {}, n, false},
        {32994, "  Color:", "color", "linestyle.color", {}, n, false},
        {32995, "  Width:", "linewidth", "linestyle.width", {}, n, false},
        {32996, "  Pattern:", "linepattern", "linestyle.pattern", {}, n, false},
        {33015, "  Color:", "color", "marker.fillcolor",
         {"style.marker.fillcolor", "style.marker.linestyle.color", "style.line.color"}, n, false},
        {33016, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {33017, "  Symbol:", "symbol", "marker.symbol", {}, n, false},
        {33018, "  Width:", "linewidth", "line.width", {}, n, false},
        {33020, "  Color:", "color", "marker.fillcolor",
         {"style.marker.fillcolor", "style.marker.linestyle.color", "style.area.linestyle.color"}, n, false},
        {33021, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {33022, "  Symbol:", "symbol", "marker.symbol", {}, n, false},
        {33023, "  Width:", "linewidth", "area.linestyle.width", {}, n, false},
        {33029, "  Color:", "color", "shadestyle.color", {"style.shadestyle.color", "style.linestyle.color"}, n,
         false},
        {33030, "  Intensity:", "intensity", "shadestyle.intensity", {}, n, false},
        {33034, "  Color:", "color", "marker.linestyle.color",
         {"style.marker.linestyle.color", "style.marker.fillcolor"}, n, false},
        {33032, "  Size:", "symbolsize", "marker.size", {}, n, false},
        {33033, "  Symbol:", "symbol", "marker.symbol", {}, n, false},
        {33038, "  Type:", "dottypestyle", "grstyle.dottype", {}, n, true},
        {33039, "  Color:", "color", "pstyle.area.shadestyle.color",
         {"style.pstyle.area.shadestyle.color", "style.pstyle.area.linestyle.color"}, n, false},
        {33040, "  Intensity:", "intensity", "pstyle.area.shadestyle.intensity", {}, n, false},
        {33041, "  Width:", "linewidth", "pstyle.area.linestyle.width", {}, n, false},
        {33043, "  Color:", "color", "boxstyle.shadestyle.color",
         {"style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color"}, n, false},
        {33044, "  Margin:", "margin", "margin", {}, n, false},
        {33049, "  Color:", "color", "boxstyle.shadestyle.color",
         {"style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color"}, n, false},
        {33050, "  Margin:", "margin", "margin", {}, n, false},
        {33057, "Color rule:", "zyx2rule", "rule", {}, n, false},
        {33058, "Start color:", "color", "bshade.color", {}, n, false},
        {33059, "End color:", "color", "eshade.color", {}, n, false},
    };
    return t;
}

// Null tells ctx_build_control that the id is no style-list combo and has to be handled by its own
// switch.
const style_combo* find_style_combo(int id)
{
    for (const style_combo& c : style_combos())
        if (c.id == id) return &c;
    return nullptr;
}

// The members that depend on the record: key_2_ objects read their area
// members, rconnected its area width, a contour its user colours.
style_combo adjust(style_combo c, const graph_device_context* w)
{
    // c is a copy, so the shared static table stays as it is whatever the record asks for. The
    // tests here mirror those in style_template, which keeps the member that is read the same as
    // the member that an edit writes.
    const bool k2 = w->ge_key2 != 0;
    const std::string obj = w->ge_toolbar_path;
    switch (c.id) {
    case 33018:
        // An rconnected plot takes its line width from the area's outline, and style_template
        // writes it there too.
        if (std::strcmp(w->ge_toolbar_type, "rconnected") == 0) c.member = "area.linestyle.width";
        break;
    case 33029:
        if (k2) {
            c.member = "area.shadestyle.color";
            c.linked = {"style.area.shadestyle.color", "style.area.linestyle.color"};
        }
        break;
    case 33030:
        if (k2) c.member = "area.shadestyle.intensity";
        break;
    case 33039:
        if (k2) {
            c.member = "area.shadestyle.color";
            c.linked = {"style.area.shadestyle.color", "style.area.linestyle.color"};
        }
        break;
    case 33040:
        if (k2) c.member = "area.shadestyle.intensity";
        break;
    case 33041:
        if (k2) c.member = "area.linestyle.width";
        break;
    case 33058: {
        std::string t;
        // Picking a start color in ctx_pick_row sets bcolor and userbcolor "yes" together. Once
        // userbcolor holds a text, the user's color is shown in place of the one in bshade.
        if (string_at(obj + ".style.userbcolor", &t) && !t.empty()) c.member = "bcolor";
        break;
    }
    case 33059: {
        std::string t;
        // The end color works the same way, with ecolor and userecolor.
        if (string_at(obj + ".style.userecolor", &t) && !t.empty()) c.member = "ecolor";
        break;
    }
    default:
        break;
    }
    return c;
}

bool fill_style_combo(ctx_control& c, const style_combo& s, const graph_device_context* w, ctx_rows& rows)
{
    stypop_styles(s.list);
    // False here or below makes the builder throw the half-filled control away and return one that
    // has only its id.
    if (!ctx_style_labels(s.list, &c.rows)) return false;
    const std::string obj = w->ge_toolbar_path;
    std::string member;
    // The sources are tried in a fixed order: the named sub-style, the path as it is, the single
    // observation, the object's own style. The first two therefore ignore the toolbar index.
    if (*s.alternate) {
        std::string t;
        if (!string_at(obj + "." + s.alternate, &t)) return false;
        // The string is kept in the control because ctx_pick_row needs it again, as its extra
        // argument, to name the same sub-style in the line it sends.
        c.extra = t;
        member = "style." + t + "style." + s.member;
    } else if (s.as_is) {
        member = s.member;
    } else if (w->ge_toolbar_index >= 0) {
        // With index 3 and member "line.color" this is "obs_styles[3].line.color", the style of
        // one observation and not of the whole plot.
        member = "obs_styles[" + std::to_string(w->ge_toolbar_index) + "]." + s.member;
    } else {
        member = std::string("style.") + s.member;
    }
    int row = -1;
    // When linked styles differ, or one of them is missing, the row stays -1 and the combo shows
    // no choice; that is not a failure. When they agree, the main member stands for all of them.
    if (s.linked.empty() || ctx_linked_styles_agree(w, s.linked)) {
        if (!styledex_row(obj + "." + member + ".styledex", &row)) return false;
    }
    c.row = row;
    // Remembering the row shown lets take_row ignore a pick that changes nothing.
    rows.set(c.id, row);
    return true;
}

bool fill_plot_type(ctx_control& c, const graph_device_context* w, ctx_rows& rows)
{
    const std::string obj = w->ge_toolbar_path;
    cls_node* type = resolve(obj + ".type");
    if (!type) return false;
    char cls[80] = {0};
    // The class of the type object doubles as the name of its style list, here for the labels and
    // in ctx_pick_row for the keywords.
    cls_instance_classname(type, cls);
    if (!cls[0]) return false;
    if (!ctx_style_labels(cls, &c.rows)) return false;
    int row = -1;
    if (!styledex_row(obj + ".type.styledex", &row)) return false;
    c.row = row;
    rows.set(c.id, row);
    return true;
}

bool fill_dot_color(ctx_control& c, const graph_device_context* w, ctx_rows& rows)
{
    stypop_styles("color");
    if (!ctx_style_labels("color", &c.rows)) return false;
    const std::string obj = w->ge_toolbar_path;
    int dot = 0;
    if (!styledex_row(obj + ".grstyle.dottype.styledex", &dot)) return false;
    // styledex_row gives a row from 0, while the tests below use the index from 1 as it is stored.
    dot += 1;
    std::vector<std::string> paths;
    // Which members hold the color depends on the dot type. Types 1 and 3 keep two colors that
    // must agree; type 2 has just one. ctx_pick_row makes the same split when it writes, so a
    // change here needs the same change there.
    if (dot == 1) paths = {"grstyle.dots_ptstyle.linestyle.color", "grstyle.dots_ptstyle.fillcolor"};
    else if (dot == 2) paths = {"grstyle.dot_linestyle.color"};
    else if (dot == 3) paths = {"grstyle.dot_areastyle.shadestyle.color", "grstyle.dot_areastyle.linestyle.color"};
    else return false;
    int row = -1;
    // If the colors agree, the first path speaks for all; if they differ, the && skips the read
    // and the row stays -1.
    if (ctx_linked_styles_agree(w, paths) && !styledex_row(obj + "." + paths[0] + ".styledex", &row)) return false;
    c.row = row;
    // The remembered row is -1 and not the one shown, so a pick of the row already on display
    // still queues a line.
    rows.set(c.id, -1);
    return true;
}

ctx_control edit(int id, const char* caption, int k, int d, std::string text)
{
    ctx_control c;
    c.id = id;
    c.kind = CTX_EDIT;
    c.caption = caption;
    c.edit_k = k;
    c.edit_d = d;
    c.text = std::move(text);
    return c;
}

std::string number_text(const std::string& path)
{
    double x = 0;
    // The fallback lies above the bound in fmt_g, so a missing number and a stored missing value
    // both read as one dot.
    return fmt_g(number_at(path, &x) ? x : 8.98846567431158e307);
}

// The same test gives the button its caption in ctx_build_control and its action in ctx_press. The
// id of a new "More..." button has to be added here, or it is built as a bare control and pressing
// it does nothing.
bool is_more(int id)
{
    static const int more[] = {32929, 32932, 32941, 32954, 32971, 32975, 32976, 32979, 32986, 32998, 33000, 33006,
                               33011, 33012, 33019, 33026, 33031, 33035, 33036, 33042, 33045, 33052, 33056};
    for (int m : more)
        if (m == id) return true;
    return false;
}

// ---- the lines ----

std::string object_line(const std::string& obj, const std::string& clauses)
{
    return "_gm_dlg_edits, object(" + obj + ") " + clauses;
}

// Every %s gets the keyword, as one pick often sets several members. The template is not used as a
// printf format: other percent signs are copied, and text from the keyword is not scanned again.
std::string replace_all(std::string t, const std::string& keyword)
{
    std::string out;
    for (size_t i = 0; i < t.size(); i++) {
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 's') {
            out += keyword;
            i++;
        } else {
            out += t[i];
        }
    }
    return out;
}

// The keyword of row in __STYLES.<list>: found the list, and the keyword
// ("" for a missing or non-string element).
bool style_keyword(const std::string& list, int row, std::string* keyword)
{
    cls_node* a = cls_find_path(("__STYLES." + list).c_str());
    if (!a) return false;
    // The row counts from 0, just as the labels do, so label and keyword of one style share a
    // position.
    cls_node* e = cls_follow(cls_array_element(cls_follow(a), row));
    const char* s = e ? cls_get_string(e) : nullptr;
    *keyword = s ? s : "";
    return true;
}

// The blank in front lets callers append the result directly: index 3 gives " jindex(3)" and an
// index below 0 adds nothing, which leaves the edit on the whole object.
std::string jindex(const graph_device_context* w)
{
    return w->ge_toolbar_index >= 0 ? " jindex(" + std::to_string(w->ge_toolbar_index) + ")" : "";
}

// The clause template of a combo that follows the style-list rule, "" for
// other combos.
std::string style_template(int id, const graph_device_context* w, std::string* list)
{
    // Fixed clauses only. Ids whose clause depends on the record, or needs the object's path, are
    // built in the switch after the table.
    struct t_row {
        int id;
        const char* list;
        const char* tmpl;
    };
    static const t_row rows[] = {
        {32921, "color", "style(line(color(%s)))"},
        {32922, "gsize", "style(label(textstyle(size(%s))))"},
        {32925, "gsize", "style(size(%s))"},
        {32926, "color", "style(color(%s))"},
        {32927, "margin", "style(margin(%s))"},
        {32930, "clockdir", "style(label(position(%s)))"},
        {32931, "color", "style(label(textstyle(color(%s))))"},
        {32938, "symbolsize", "style(marker(size(%s)))"},
        {32939, "symbol", "style(marker(symbol(%s)))"},
        {32940, "color", "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))"},
        {32950, "color",
         "style(linestyle(color(%s))) style(headstyle(fillcolor(%s))) style(headstyle(linestyle(color(%s))))"},
        {32951, "linewidth", "style(linestyle(width(%s)))"},
        {32952, "arrowdir", "style(headpos(%s))"},
        {32953, "symbolsize", "style(headstyle(size(%s)))"},
        {32961, "linewidth", "style(line(width(%s)))"},
        {32962, "linepattern", "style(line(pattern(%s)))"},
        {32965, "color", "style(area(linestyle(color(%s))))"},
        {32966, "linewidth", "style(area(linestyle(width(%s))))"},
        {32967, "linepattern", "style(area(linestyle(pattern(%s))))"},
        {32968, "color", "style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))"},
        {32969, "intensity", "style(area(shadestyle(intensity(%s))))"},
        {32970, "linewidth", "style(area(linestyle(width(%s))))"},
        {32972, "color", "style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))"},
        {32974, "linewidth", "style(area(linestyle(width(%s))))"},
        {32977, "color",
         "style(area(linestyle(color(%s)))) style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))"},
        {32978, "linewidth", "style(area(linestyle(width(%s))))"},
        {32980, "symbolsize", "style(marker(size(%s)))"},
        {32981, "linepattern", "style(area(linestyle(pattern(%s))))"},
        {32983, "color", "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))"},
        {32984, "symbolsize", "style(marker(size(%s)))"},
        {32985, "symbol", "style(marker(symbol(%s)))"},
        {32989, "symbolsize", "style(marker(size(%s)))"},
        {32994, "color", "style(linestyle(color(%s)))"},
        {32995, "linewidth", "style(linestyle(width(%s)))"},
        {32996, "linepattern", "style(linestyle(pattern(%s)))"},
        {33008, "color", "style(boxstyle(shadestyle(color(%s))))"},
        {33013, "color", "style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))"},
        {33014, "margin", "style(margin(%s))"},
        {33015, "color",
         "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(line(color(%s)))"},
        {33016, "symbolsize", "style(marker(size(%s)))"},
        {33017, "symbol", "style(marker(symbol(%s)))"},
        {33020, "color",
         "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))"},
        {33021, "symbolsize", "style(marker(size(%s)))"},
        {33022, "symbol", "style(marker(symbol(%s)))"},
        {33023, "linewidth", "style(area(linestyle(width(%s))))"},
        {33032, "symbolsize", "style(marker(size(%s)))"},
        {33033, "symbol", "style(marker(symbol(%s)))"},
        {33034, "color", "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))"},
        {33043, "color", "style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))"},
        {33044, "margin", "style(margin(%s))"},
        {33049, "color", "style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))"},
        {33050, "margin", "style(margin(%s))"},
        {33053, "color", "style(shadestyle(color(%s))) style(linestyle(color(%s)))"},
        {33054, "intensity", "style(shadestyle(intensity(%s)))"},
        {33055, "gsize", "set(explode %s)"},
    };
    for (const t_row& r : rows)
        if (r.id == id) {
            *list = r.list;
            return r.tmpl;
        }
    // From here the clause follows the same conditions as adjust: a key object keeps its fill in
    // area members, other objects in members of their own.
    const bool k2 = w->ge_key2 != 0;
    const std::string obj = w->ge_toolbar_path;
    switch (id) {
    case 33018:
        *list = "linewidth";
        return std::strcmp(w->ge_toolbar_type, "rconnected") == 0 ? "style(area(linestyle(width(%s))))"
                                                                  : "style(line(width(%s)))";
    case 33029:
        *list = "color";
        return k2 ? "style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))"
                  : "style(shadestyle(color(%s))) style(linestyle(color(%s)))";
    case 33030:
        *list = "intensity";
        return k2 ? "style(area(shadestyle(intensity(%s))))" : "style(shadestyle(intensity(%s)))";
    case 33039:
        *list = "color";
        return k2 ? "style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))"
                  : "style(pstyle(area(shadestyle(color(%s))))) style(pstyle(area(linestyle(color(%s)))))";
    case 33040:
        *list = "intensity";
        return k2 ? "style(area(shadestyle(intensity(%s))))" : "style(pstyle(area(shadestyle(intensity(%s)))))";
    case 33041:
        *list = "linewidth";
        return k2 ? "style(area(linestyle(width(%s))))" : "style(pstyle(area(linestyle(width(%s)))))";
    case 33002:
        *list = "gsize";
        return "cmd(_gm_edit ." + obj + ".Edit, style(labelstyle(size(%s))))";
    // An empty template sends ctx_pick_row on to its own cases; list is left untouched.
    default:
        return "";
    }
}

// Steps 1-3 of every combo: a row below 0 or the row already applied stops.
bool take_row(ctx_rows& rows, int id, int row)
{
    // A row below 0 is no choice, and the remembered row is what the object already has, so
    // neither should put a command in the queue.
    if (row < 0 || row == rows.get(id)) return false;
    rows.set(id, row);
    return true;
}

std::string lower(std::string s)
{
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

}  // namespace

const char* const kCtxScaleRange[2] = {"\"Scale:\" out of range.",
                                       "Value must be greater than 0 and less than 100."};

std::vector<int> ctx_kind_commands(int kind)
{
    for (const kind_row& r : kind_table())
        if (r.kind == kind) return r.ids;
    // Kind 0 and every kind without a table entry lead to the single "Nothing selected" label.
    return {CTX_NOTHING};
}

bool ctx_style_labels(const char* list, std::vector<std::string>* out)
{
    // Emptied before the lookup, so a failed call does not leave labels of another list behind.
    out->clear();
    cls_node* a = cls_follow(cls_find_path((std::string("__STYLES_LABEL.") + list).c_str()));
    if (!a || type_of(a) != CLS_T_ARRAY) return false;
    // The highest index is itself a valid element, hence the <= in the loop.
    const int n = cls_array_maxdex(a);
    for (int i = 0; i <= n; i++) {
        cls_node* e = cls_follow(cls_array_element(a, i));
        const char* s = e ? cls_get_string(e) : nullptr;
        // A missing label still takes up a row. Skipping it would shift all later labels against
        // the keywords in __STYLES, and picks would send the wrong style.
        out->push_back(s ? s : "");
    }
    return true;
}

bool ctx_linked_styles_agree(const graph_device_context* w, const std::vector<std::string>& paths)
{
    // Without a record nothing agrees. With one, an empty list of paths counts as agreement, since
    // the loop finds nothing that differs.
    if (!w) return false;
    bool first = true;
    int want = 0;
    for (const std::string& p : paths) {
        double x = 0;
        cls_node* n = resolve(std::string(w->ge_toolbar_path) + "." + p + ".styledex");
        // A path that does not resolve counts as disagreement.
        if (!n) return false;
        // An index that is not a number is taken as 0, so two such members agree with each other.
        // Indexes 4 and 4 agree, 4 and 7 do not.
        x = type_of(n) == CLS_T_DOUBLE ? cls_get_double(n) : 0;
        const int v = (int)std::trunc(x);
        if (first) want = v;
        else if (v != want) return false;
        first = false;
    }
    return true;
}

std::string ctx_toolbar_object(const graph_device_context* w) { return w ? w->ge_toolbar_path : ""; }

// Tries the general forms first (label, "More..." button, style-list combo) and only then the ids
// with rules of their own. Combos record the row they show in rows, which ctx_pick_row later
// compares with a pick. Whenever a needed member cannot be read, the result is a fresh control
// holding nothing but the id, so no caption or half-filled list is left over.
ctx_control ctx_build_control(int id, const graph_device_context* w, ctx_rows& rows)
{
    ctx_control c;
    c.id = id;
    if (!w) return c;
    const std::string obj = w->ge_toolbar_path;
    if (id == CTX_NOTHING) {
        c.kind = CTX_LABEL;
        c.caption = " Nothing selected ";
        return c;
    }
    if (is_more(id)) {
        c.kind = CTX_BUTTON;
        c.caption = " More... ";
        c.tooltip = "Extended Properties";
        return c;
    }
    // This has to come before the style-combo lookup, because 33055 is in that table as well and
    // would be built as a combo.
    if (id == 33055 && w->ge_key2) {
        // a plain button without caption, disabled and hidden
        c.kind = CTX_BUTTON;
        c.hidden = true;
        return c;
    }
    if (const style_combo* sc = find_style_combo(id)) {
        const style_combo s = adjust(*sc, w);
        c.kind = CTX_COMBO;
        c.caption = s.label;
        c.group = id == 32991;
        if (id == 33013) c.tooltip = "Sets fill and outline colors";
        // A new control is returned instead of c, which already has its kind and caption.
        if (!fill_style_combo(c, s, w, rows)) return ctx_control{id};
        return c;
    }
    switch (id) {
    case CTX_PLOTTYPE:
        c.kind = CTX_COMBO;
        c.caption = "  Plottype:";
        if (!fill_plot_type(c, w, rows)) return ctx_control{id};
        return c;
    case 33037:
        c.kind = CTX_COMBO;
        c.caption = "  Color:";
        if (!fill_dot_color(c, w, rows)) return ctx_control{id};
        return c;
    case 33046: {
        c.kind = CTX_COMBO;
        c.caption = "  Orientation:";
        c.rows = {"Vertical", "Horizontal"};
        std::string owner;
        if (!resolve(obj + ".bargraph.bargraph")) return ctx_control{id};
        // The member holds a name, not a number: the path of the object that owns the orientation.
        string_at(obj + ".bargraph.bargraph", &owner);
        double x = 0;
        // The value is the row: 0 is Vertical and 1 is Horizontal. A value that cannot be read
        // counts as Vertical.
        c.row = number_at(owner + ".horizontal.istrue", &x) ? (int)std::trunc(x) : 0;
        rows.set(id, c.row);
        return c;
    }
    case 61900: {
        c.kind = CTX_COMBO;
        c.caption = "Color lines:";
        c.rows = {"Yes", "No"};
        // "Yes" comes first in the list, so the value is turned round: 1 gives row 0. Everything
        // else, including the dot of a missing number, gives row 1.
        c.row = number_text(obj + ".style.colorlines.istrue") == "1" ? 0 : 1;
        rows.set(id, c.row);
        return c;
    }
    case 32915:
        c = edit(id, "  Text:", 120, 0, strarray_text(obj + ".text"));
        c.stretched = true;
        // The edit is still built and filled for these objects, just not shown.
        c.hidden = starts(obj.c_str(), "_Gr_Global");
        return c;
    case 33007:
        c = edit(id, "  Title:", 120, 0, strarray_text(obj + ".title.text"));
        c.stretched = true;
        return c;
    case CTX_SCALE: return edit(id, "  Scale:", 60, 20, number_text(obj + ".gmetric_mult"));
    case 33010:
        c = edit(id, "  Aspect ratio:", 40, 0, number_text(obj + ".style.aspect_ratio.val"));
        // The class is asked of the graph called w->name, not of the selected object.
        c.hidden = cls_is_of_class(resolve(std::string(w->name)), "piegraph_g") != 0;
        return c;
    case 33027: {
        double x = 0;
        // The first graph stands for all of them here. When it has no number the edit is left
        // empty rather than showing a dot, and ctx_edit_text refuses an empty text for this id.
        const bool have = number_at(obj + ".graphs[1].style.aspect_ratio.val", &x);
        c = edit(id, "  Aspect ratio:", 40, 0, have ? fmt_g(x) : "");
        c.hidden = cls_is_of_class(resolve(std::string(w->name) + ".graphs[1]"), "piegraph_g") != 0;
        return c;
    }
    case 33025: return edit(id, "  Columns:", 40, 20, number_text(obj + ".cols"));
    case 33001: return edit(id, "  Columns:", 40, 0, number_text(obj + ".style.cols.val"));
    case 32973: return edit(id, "  Width:", 40, 0, number_text(obj + ".bar_size"));
    case 32999: return edit(id, "  Value:", 80, 0, number_text(obj + ".z"));
    case 32920:
        c.kind = CTX_BUTTON;
        c.caption = "  Axis rule... ";
        c.tooltip = "Determines the number of ticks and their relative positions";
        return c;
    case 32993: {
        c.kind = CTX_CHECK;
        c.caption = " Show grid ";
        c.tooltip = c.caption;
        c.group = true;
        double x = 0;
        // With "major" the next step reads style.draw_major_grid.istrue. The word stays in extra
        // so that ctx_press can name the same grid when the box is clicked.
        if (!string_at(obj + ".dlg_major", &c.extra)) return ctx_control{id};
        if (!number_at(obj + ".style.draw_" + c.extra + "_grid.istrue", &x)) return ctx_control{id};
        c.checked = (int)std::trunc(x) != 0;
        return c;
    }
    case 33047:
    case 33051:
        c.kind = CTX_BUTTON;
        c.caption = " Rotate ";
        c.tooltip = "Cycle through over categories including having one category in the legend";
        return c;
    case 33122:
    case 33048:
        c.kind = CTX_BUTTON;
        c.caption = " Sort ";
        c.tooltip = id == 33122 ? "Sort descending " : "Sort descending";
        return c;
    case 33060:
    case 33070: {
        c.kind = CTX_POPUP;
        c.caption = id == 33060 ? "  Expand Cell" : "  Contract Cell";
        static const char* const caps[] = {"Left 1 cell", "Right 1 cell", "Above 1 cell", "Below 1 cell",
                                           "Span full horizontal", "Span full vertical"};
        const int n = id == 33060 ? 6 : 4;
        // The item ids follow the popup's own id: 33061 to 33066 for expanding and 33071 to 33074
        // for contracting. ctx_press turns these numbers back into words, so the order of the
        // captions and its word table must be changed together. Contracting has only the first
        // four items.
        for (int i = 0; i < n; i++) c.items.push_back({caps[i], id + 1 + i});
        return c;
    }
    default:
        return c;
    }
}

std::vector<ctx_control> ctx_build_bar(const graph_device_context* w, ctx_rows& rows)
{
    std::vector<ctx_control> out;
    // Building also fills rows, so the same rows object has to be handed to ctx_pick_row
    // afterwards. A null record counts as kind 0.
    for (int id : ctx_kind_commands(w ? w->ge_toolbar_code : 0)) out.push_back(ctx_build_control(id, w, rows));
    return out;
}

// Turns a picked row into one queued editor line and returns whether it was queued. A row that is
// negative or already applied queues nothing. item_text is read only for the combos whose keyword
// is the text shown, and extra only for the two axis-label combos.
bool ctx_pick_row(graph_device_context* w, ctx_rows& rows, int id, int row, const std::string& item_text,
                  const std::string& extra)
{
    if (!w) return false;
    const std::string obj = w->ge_toolbar_path;
    const int echo = gedi_echo();
    std::string list, keyword;
    if (id == CTX_PLOTTYPE) {
        cls_node* type = resolve(obj + ".type");
        if (!type) return false;
        char cls[80] = {0};
        cls_instance_classname(type, cls);
        // The row is checked only after the object has been found, so a pick on a missing type
        // does not change the remembered row.
        if (!take_row(rows, id, row)) return false;
        if (!style_keyword(cls, row, &keyword)) return false;
        const bool sent = gedi_queue_line(object_line(obj, "set(type " + keyword + ")"), echo);
        // The object is selected again in the browser only if the line was accepted.
        if (sent) gedi_browser_select(w, obj.c_str(), echo);
        return sent;
    }
    std::string tmpl = style_template(id, w, &list);
    // These two dot-plot combos build their templates here because they edit grstyle through an
    // editstyle command; after that they share the style-list rule below.
    if (id == 33037 || id == 33038) {
        list = id == 33037 ? "color" : "dottypestyle";
        if (id == 33038) {
            // The epilog names the object and index to the toolbar command again. The members
            // behind the color combo 33037 depend on the dot type that this line changes.
            tmpl = "cmd(_gm_edit ." + obj + ".grstyle.editstyle dottype(%s) editcopy) epilog(_gedi toolbar dotplotline " +
                   obj + " " + std::to_string(w->ge_toolbar_index) + ")";
        } else {
            int dot = 0;
            // The dot type is read again at the time of the pick instead of being kept from when
            // the bar was built.
            if (!styledex_row(obj + ".grstyle.dottype.styledex", &dot)) return false;
            dot += 1;
            std::string a, b;
            if (dot == 1) a = "dots_ptstyle(linestyle(color(%s)))", b = "dots_ptstyle(fillcolor(%s))";
            else if (dot == 2) a = "dot_linestyle(color(%s))";
            else if (dot == 3) a = "dot_areastyle(shadestyle(color(%s)))", b = "dot_areastyle(linestyle(color(%s)))";
            tmpl = "cmd(_gm_edit ." + obj + ".grstyle.editstyle " + a + " editcopy)";
            // Types 1 and 3 have a second color that must be set along with the first, or the two
            // would disagree and the combo would show no row. Type 2 leaves b empty.
            if (!b.empty()) tmpl += " cmd(_gm_edit ." + obj + ".grstyle.editstyle " + b + " editcopy)";
        }
    }
    if (!tmpl.empty()) {
        // the style-list rule
        if (!take_row(rows, id, row)) return false;
        if (!style_keyword(list, row, &keyword)) return false;
        // For id 32940, keyword red and object p the line is "_gm_dlg_edits, object(p)
        // style(marker(fillcolor(red))) style(marker(linestyle(color(red))))". With an observation
        // index of 2, " jindex(2)" follows.
        return gedi_queue_line(object_line(obj, replace_all(tmpl, keyword)) + jindex(w), echo);
    }
    switch (id) {
    case 32991:
    case 32992:
        if (!take_row(rows, id, row) || !style_keyword(id == 32991 ? "gsize" : "anglestyle", row, &keyword))
            return false;
        // With extra "major" and keyword "small" the first clause is
        // style(majorstyle(tickstyle(textstyle(size(small))))), which writes the member that
        // fill_style_combo reads.
        return gedi_queue_line(object_line(obj, id == 32991 ? "style(" + extra + "style(tickstyle(textstyle(size(" +
                                                                  keyword + ")))))"
                                                            : "style(" + extra + "style(tickangle(" + keyword + ")))"),
                               echo);
    case 33004:
    case 33005:
        if (!take_row(rows, id, row) || !style_keyword("color", row, &keyword)) return false;
        return gedi_queue_line(object_line(obj, "cmd(_gm_edit ." + obj + ".Edit, keepstyles) style(boxstyle(" +
                                                    (id == 33004 ? "shadestyle" : "linestyle") + "(color(" +
                                                    keyword + "))))"),
                               echo);
    case 33046: {
        if (!take_row(rows, id, row)) return false;
        // Checked first because string_at would leave the owner empty if the member were missing.
        if (!resolve(obj + ".bargraph.bargraph")) return false;
        std::string owner;
        string_at(obj + ".bargraph.bargraph", &owner);
        // Two objects take part: the line is addressed to the owner, while the command inside it
        // runs GraphEdit of the selected object. Row 0 is Vertical, hence "no".
        return gedi_queue_line(object_line(owner, "cmd(_gm_edit ." + obj + ".GraphEdit, cmd(_set_horizontal " +
                                                      (row == 0 ? "no" : "yes") + "))"),
                               echo);
    }
    case 33057:
    case 33058:
    case 33059:
    case 61900: {
        if (!take_row(rows, id, row)) return false;
        // These keywords are the displayed texts in lower case ("Yes" becomes yes), not entries
        // looked up in __STYLES.
        const std::string t = lower(item_text);
        // The user... flags set with the two colors are what adjust checks to decide which color
        // the combo shows.
        const char* clause = id == 33057   ? "set(rule %s)"
                             : id == 33058 ? "set(bcolor %s) set(userbcolor \"yes\")"
                             : id == 33059 ? "set(ecolor %s) set(userecolor \"yes\")"
                                           : "set(colorlines %s)";
        // The edit is addressed to the object's style, not to the object, so the clauses name its
        // members directly.
        return gedi_queue_line(object_line(obj + ".style", replace_all(clause, t)), echo);
    }
    default:
        return false;
    }
}

// Queues the line for a finished edit field and returns whether it was queued. restore is written
// only when a scale is refused, so the caller should put it back into the field only then.
bool ctx_edit_text(graph_device_context* w, int id, const std::string& text, std::string* restore)
{
    if (!w) return false;
    const std::string obj = w->ge_toolbar_path;
    const int echo = gedi_echo();
    switch (id) {
    case 32915: return gedi_queue_line(object_line(obj, "setstrarray(text " + text + ")"), echo);
    case 33007: return gedi_queue_line(object_line(obj + ".title", "setstrarray(text " + text + ")"), echo);
    // A bar size can belong to one observation, so the index is added here; the other edits leave
    // it out.
    case 32973: return gedi_queue_line(object_line(obj, "set(bar_size " + text + ")") + jindex(w), echo);
    case 32999: return gedi_queue_line(object_line(obj, "set(z " + text + ")"), echo);
    case 33001:
        return gedi_queue_line(
            object_line(obj, "cmd(_gm_edit ." + obj + ".Edit, style(cols(" + text + ")) style(rows(0)) keepstyles)"),
            echo);
    case 33025:
        return gedi_queue_line(object_line(obj, "style(aspect_pos(north)) cmd(_gm_edit ." + obj +
                                                    ".Edit , cmd(.set_cols = " + text + ") cmd(.set_rows = 0))"),
                               echo);
    case 33027:
        // The field is empty when the first graph has no aspect ratio; leaving it that way must
        // not send a command without a value. Any other text falls through to the line used for
        // 33010.
        if (text.empty()) return false;
        [[fallthrough]];
    case 33010: return gedi_queue_line(object_line(obj, "cmd(_gm_edit ." + obj + ".SetAspectRatio " + text + ")"), echo);
    case CTX_SCALE: {
        // a number strictly between 0 and 100; missing values are not numbers
        double x = 0;
        // str_to_double returns nonzero on failure, hence the negation. So 50 and 99.5 pass, while
        // 0, 100 and a text that is no number are refused.
        const bool ok = !str_to_double(text.c_str(), &x, 0) && x > 0 && x < 100;
        if (ok) return gedi_queue_line(object_line(obj, "set(gmetric_mult " + text + ")"), echo);
        // The message box is a hook that may be unset; the value is then refused without a
        // message.
        if (g_gedi_io.message_box) g_gedi_io.message_box(0, kCtxScaleRange[0], kCtxScaleRange[1], "", "");
        // The text is read from the object again, so the field goes back to the scale actually in
        // force.
        if (restore) *restore = number_text(obj + ".gmetric_mult");
        return false;
    }
    default:
        return false;
    }
}

// Handles buttons, the grid check box and the items of the two cell popups; returns whether a line
// was queued. checked and extra matter only for the check box, where extra is the word that
// ctx_build_control stored.
bool ctx_press(graph_device_context* w, int id, bool checked, const std::string& extra)
{
    if (!w) return false;
    const std::string obj = w->ge_toolbar_path;
    const int echo = gedi_echo();
    if (is_more(id)) return ctx_open_object_dialog(w);
    switch (id) {
    case 32993:
        return gedi_queue_line(object_line(obj, "style(draw_" + extra + "_grid(" + (checked ? "yes" : "no") + "))"),
                               echo);
    case 33047:
    case 33051:
    case 33122:
    case 33048: {
        // As with the orientation combo, the line goes to the owner named by this member, and
        // without the member there is nothing to edit.
        if (!resolve(obj + ".bargraph.bargraph")) return false;
        std::string owner;
        string_at(obj + ".bargraph.bargraph", &owner);
        // The ids come in pairs that do the same on different bars: 33047 and 33051 rotate, 33122
        // and 33048 sort.
        const char* what = id == 33047 || id == 33051 ? "_set_rotate" : "_set_sort_height 0";
        return gedi_queue_line(object_line(owner, "cmd(_gm_edit ." + obj + ".GraphEdit, cmd(" + what + "))"), echo);
    }
    default:
        break;
    }
    // The lower bounds are exclusive because 33060 and 33070 are the popup buttons themselves,
    // which only open their menus.
    if ((id > 33060 && id <= 33066) || (id > 33070 && id <= 33074)) {
        static const char* const words[] = {"Expand left 1",     "Expand right 1",  "Expand above 1",
                                            "Expand below 1",    "Expand horizontal", "Expand vertical",
                                            "Contract left 1",   "Contract right 1", "Contract above 1",
                                            "Contract below 1"};
        // The six expand words come first, then the four contract words: 33061 gives 0, 33066
        // gives 5, 33071 gives 6 and 33074 gives 9.
        const int i = id > 33070 ? 6 + id - 33071 : id - 33061;
        return gedi_queue_line(std::string("_gm_dlg_edits , gridedit(") + words[i] + ")", echo);
    }
    return false;
}

bool ctx_open_object_dialog(graph_device_context* w)
{
    if (!w) return false;
    std::string text;
    // A key is opened through its own path and without an index. Otherwise the toolbar object is
    // used, with the observation index after a blank when there is one, as in "p 3".
    if (w->ge_key) text = w->ge_key_path;
    else {
        text = w->ge_toolbar_path;
        if (w->ge_toolbar_index >= 0) text += " " + std::to_string(w->ge_toolbar_index);
    }
    // This line is queued with echo 0, whatever gedi_echo gives for the edits above.
    return gedi_queue_line(gedi_line_object_dialog(text.c_str()), 0);
}
