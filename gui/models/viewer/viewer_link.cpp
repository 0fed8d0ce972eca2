// Link words, marker parts, titles, address texts and the small rules of the
// Viewer's link handler that need no window.
#include "gui/models/viewer/viewer_link.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What becomes of the text behind a link word: dropped, passed on even when empty, or passed on
// with a bare word turned into a help topic.
enum arg_class { ARG_NONE, ARG_REST, ARG_REST_ELSE_HELP };

struct link_word {
    const char* word;  // the link word, compared exactly
    int kind;          // its kind
};

// In the order they are compared; the first match wins.
const link_word kLinkWords[] = {
    {"adorm", VLK_ADORM},        {"back", VLK_BACK},          {"clearmore", VLK_CLEARMORE},
    {"netfrom_d", VLK_NETFROM_D}, {"nfdialog", VLK_NETFROM_D}, {"rnethelp", VLK_RNETHELP},
    {"orvex", VLK_ORVEX},        {"vimacmd", VLK_VIMACMD},    {"manpage", VLK_MANPAGE},
    {"mansection", VLK_MANSECTION}, {"file", VLK_VIEW},       {"view", VLK_VIEW},
    {"help", VLK_HELP},          {"search", VLK_SEARCH},      {"news", VLK_NEWS},
    {"browse", VLK_BROWSE},      {"browser", VLK_BROWSE},     {"web", VLK_BROWSE},
    {"net", VLK_NET},            {"ado", VLK_ADO},            {"update", VLK_UPDATE},
    {"view_d", VLK_VIEW_D},      {"vdialog", VLK_VIEW_D},     {"help_d", VLK_HELP_D},
    {"cdialog", VLK_HELP_D},     {"search_d", VLK_SEARCH_D},  {"sdialog", VLK_SEARCH_D},
    {"net_d", VLK_NET_D},        {"nsdialog", VLK_NET_D},     {"ado_d", VLK_ADO_D},
    {"asdialog", VLK_ADO_D},     {"update_d", VLK_UPDATE_D},  {"ufdialog", VLK_UPDATE_D},
    {"netpref_d", VLK_NETPREF_D}, {"dialog", VLK_DIALOG},
};

// A kind not listed here, such as VLK_NEWS or VLK_NET_D, loses whatever follows its word.
arg_class class_of(int kind)
{
    switch (kind) {
    case VLK_BROWSE: case VLK_HELP: case VLK_NET: case VLK_ADO: case VLK_UPDATE:
    case VLK_RNETHELP: case VLK_ORVEX: case VLK_VIMACMD:
        return ARG_REST;
    case VLK_ADORM: case VLK_SEARCH: case VLK_VIEW: case VLK_DIALOG: case VLK_MANPAGE:
    case VLK_MANSECTION:
        return ARG_REST_ELSE_HELP;
    default:
        return ARG_NONE;
    }
}

// The PDF manuals of the documentation folder, one file "<name>.pdf" each.
const char* const kManuals[] = {"u",  "d",  "g",   "r",  "m",   "p",  "i",  "x",  "mv",
                                "st", "svy", "ts", "sem", "mi", "fn", "vm", "gs"};

// Compares from the tail's first character on.
bool ends_with_nocase(const std::string& s, const char* tail)
{
    const size_t n = strlen(tail);
    // Without this test the unsigned index below would wrap round for a text shorter than the
    // tail.
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)s[s.size() - n + i]) != tolower((unsigned char)tail[i])) return false;
    return true;
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

}  // namespace

// Only blanks are cut; tabs and line ends stay.
std::string vlink_trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The text goes in as a whole link and comes out as the argument alone: "view a.log" returns
// VLK_VIEW and leaves "a.log".
int gui_link_kind(std::string* text, bool unknown_as_file)
{
    std::string t = vlink_trim(*text);
    // Cutting before the split bounds both the word and the rest.
    if (t.size() > VLINK_TEXT_MAX) t.resize(VLINK_TEXT_MAX);
    const size_t blank = t.find(' ');
    // Without a blank, find gives npos and substr takes the whole text as the word.
    const std::string word = t.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : vlink_trim(t.substr(blank + 1));
    int kind = 0;
    for (const link_word& w : kLinkWords)
        if (word == w.word) {
            kind = w.kind;
            break;
        }
    // An unknown first word belongs to the argument, so the whole text is kept: "two words"
    // becomes help on "two words", not on "words".
    if (!kind) {
        *text = t;
        return unknown_as_file ? VLK_VIEW : VLK_HELP;
    }
    switch (class_of(kind)) {
    case ARG_NONE: *text = ""; break;
    case ARG_REST: *text = rest; break;
    case ARG_REST_ELSE_HELP:
        if (rest.empty()) {
            // A bare "search" asks for help on the topic "search", as there is nothing to search
            // for.
            kind = VLK_HELP;
            *text = word;
        } else {
            *text = rest;
        }
        break;
    }
    return kind;
}

// For "help regress##opts|win" the text becomes "help regress", the marker "opts" and the window
// "win". Both outputs are emptied first, so they are valid when there is no marker.
void vlink_cut_marker(std::string* text, std::string* marker, std::string* window)
{
    marker->clear();
    window->clear();
    // The last "##" counts; an earlier one stays in the text.
    const size_t at = text->rfind("##");
    if (at == std::string::npos) return;
    // The part must be copied out before the text is shortened at the "##".
    std::string part = text->substr(at + 2, VLINK_MARKER_PART);
    text->resize(at);
    // From the end: a blank or comma ends the text there; the first "|"
    // met splits off the window name.
    for (size_t i = part.size(); i-- > 0;) {
        // Each cut is made at i and the scan goes on to its left, so i stays inside the shortened
        // part. "a b|w x" is cut to "a b|w" at the last blank, then splits into window "w" and
        // marker "a b"; the blank before the bar is not reached.
        const char c = part[i];
        if (c == ' ' || c == ',') {
            part.resize(i);
        } else if (c == '|') {
            *window = part.substr(i + 1, VLINK_WINDOW_MAX);
            part.resize(i);
            break;
        }
    }
    *marker = part.substr(0, VLINK_MARKER_MAX);
}

// Callers must handle null, the result for a kind without a word of its own here.
const char* vlink_word(int kind)
{
    switch (kind) {
    case VLK_ADORM: return "adorm";
    case VLK_HELP: return "help";
    case VLK_SEARCH: return "search";
    case VLK_NET: return "net";
    case VLK_ADO: return "ado";
    case VLK_UPDATE: return "update";
    case VLK_RNETHELP: return "rnethelp";
    case VLK_VIEW: return "view";
    default: return nullptr;
    }
}

// A kind without a word shows its argument alone; with a viewer named "v" a help page reads "(v)
// help regress".
std::string vlink_title(int kind, const std::string& arg, const std::string& viewer_name)
{
    const char* word = vlink_word(kind);
    std::string title = word ? std::string(word) + " " + arg : arg;
    if (!viewer_name.empty()) title = "(" + viewer_name + ") " + title;
    return title;
}

std::string vlink_request_text(int kind, const std::string& arg, const std::string& marker)
{
    const char* word = vlink_word(kind);
    // News is tested first because vlink_word has no word for it; its argument is left out.
    std::string s = kind == VLK_NEWS ? std::string("news") : word ? std::string(word) + " " + arg : arg;
    if (!marker.empty()) s += "##" + marker;
    // The bound covers the marker as well, so the cut takes from the end of the joined text.
    if (s.size() > VLINK_TEXT_MAX) s.resize(VLINK_TEXT_MAX);
    return s;
}

bool vlink_refused_while_busy(int kind, bool busy, bool vima_interactive)
{
    if (!busy || vima_interactive) return false;
    // The range test depends on the order of the VLK_ values: a kind placed between VLK_NET and
    // VLK_VIMACMD_ASK is refused too.
    return kind == VLK_ADORM || (kind >= VLK_NET && kind <= VLK_VIMACMD_ASK);
}

// The busy state swaps which kinds get a prefix. Each prefix ends in a blank, so the command can
// be joined directly.
std::string vlink_command_prefix(int kind, bool busy)
{
    const bool vima = kind == VLK_VIMACMD || kind == VLK_VIMACMD_ASK;
    if (busy) return vima ? "" : "vima orvex ";
    return vima ? "vima " : "";
}

bool vlink_command_asks(int kind, bool page_from_url)
{
    if (kind == VLK_ORVEX_ASK || kind == VLK_VIMACMD_ASK) return true;
    // The plain command kinds ask only when their page came from a URL; the two _ASK kinds do so
    // for every page.
    return page_from_url && (kind == VLK_ORVEX || kind == VLK_VIMACMD);
}

bool vlink_page_from_url(int kind, const std::string& arg)
{
    // These two kinds count as remote whatever their argument is.
    if (kind == VLK_NET || kind == VLK_RNETHELP) return true;
    if (kind != VLK_VIEW) return false;
    std::string a = lower(vlink_trim(arg));
    // A quoted address starts with its quote, which would defeat the prefix tests below.
    if (!a.empty() && a[0] == '"') a.erase(0, 1);
    return a.compare(0, 7, "http://") == 0 || a.compare(0, 8, "https://") == 0;
}

// Returns 0 when the manual is known and 1 otherwise. On 1 the file is left alone, but dest may
// already be set.
int vlink_manual(int kind, const std::string& arg, std::string* file, std::string* dest)
{
    const std::string a = vlink_trim(arg);
    const size_t blank = a.find(' ');
    std::string name = lower(a.substr(0, blank));
    std::string second = blank == std::string::npos ? "" : vlink_trim(a.substr(blank + 1));
    const size_t b2 = second.find(' ');
    // Only the second word counts; further words are dropped.
    if (b2 != std::string::npos) second.resize(b2);
    dest->clear();
    // This must precede the shortening of the name, as a section keeps its full prefix: "G-2
    // graph" under VLK_MANSECTION gives dest "g-2graph" and then file "g.pdf". Only the name is
    // put in lower case.
    if (!second.empty()) *dest = kind == VLK_MANSECTION ? name + second : second;
    if (name.size() > 1 && name[1] == '-') name.resize(1);
    for (const char* m : kManuals)
        if (name == m) {
            *file = name + ".pdf";
            return 0;
        }
    return 1;
}

// "regress, message(hi) name(x)" gives dialog "regress", message "hi" and instance "x". False
// means an option word without a complete pair of parentheses; the dialog name is set even then.
bool vlink_dialog_args(const std::string& arg, std::string* dialog, std::string* message,
                       std::string* instance)
{
    message->clear();
    instance->clear();
    const size_t comma = arg.find(',');
    *dialog = vlink_trim(arg.substr(0, comma));
    if (comma == std::string::npos) return true;
    // An option's text is what its parentheses hold.
    auto option = [&arg, comma](const char* word, size_t max, std::string* out) {
        const size_t at = arg.find(word, comma);
        // An absent option is no error and leaves its output empty.
        if (at == std::string::npos) return true;
        const size_t open = at + strlen(word);
        if (open >= arg.size() || arg[open] != '(') return false;
        // The first closing parenthesis ends the text, so an option's text cannot hold one.
        const size_t close = arg.find(')', open + 1);
        if (close == std::string::npos) return false;
        *out = arg.substr(open + 1, std::min(close - open - 1, max));
        return true;
    };
    // Longer texts are cut to these sizes. A malformed message stops the check before the name is
    // read.
    return option("message", 253, message) && option("name", 31, instance);
}

std::string vlink_dialog_answer(const std::string& typed)
{
    std::string t = vlink_trim(typed);
    // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
    // Blanks inside the quotes stay.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
}

bool vlink_drop_accepts(const std::string& path)
{
    static const char* const kShown[] = {".qmrk", ".qvhlp", ".ihlp", ".txt", ".log", ".do",
                                         ".ado", ".dlg", ".idlg", ".vima", ".qvbcal"};
    for (const char* ext : kShown) {
        if (ends_with_nocase(path, ext)) return true;
        // A path in double quotes ends in the quote, not the extension, so each extension is also
        // tried with one behind it.
        if (ends_with_nocase(path, (std::string(ext) + "\"").c_str())) return true;
    }
    return false;
}
