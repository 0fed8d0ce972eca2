// Viewer request texts without a toolkit: the link words and their kinds,
// the marker part ("##marker|window") of a request, the titles and address
// texts of pages, the busy rule, the texts a command link queues, the manual
// links, the dialog links' options, the dialogs' answers and the files a
// Viewer accepts when they are dropped on it.
#pragma once

#include <string>

// Link kinds; the numbers are fixed (links in rendered lines carry them).
enum {
    VLK_ADO_D = 1, VLK_HELP_D = 2, VLK_NET_D = 3, VLK_NETFROM_D = 4, VLK_SEARCH_D = 5,
    VLK_UPDATE_D = 6, VLK_VIEW_D = 7, VLK_CLEARMORE = 8, VLK_BROWSE = 9, VLK_ADORM = 10,
    VLK_BACK = 11, VLK_HELP = 12, VLK_UNKNOWN = 13, VLK_SEARCH = 14, VLK_NET = 15,
    VLK_ADO = 16, VLK_UPDATE = 17, VLK_RNETHELP = 18, VLK_VIEW = 19, VLK_NEWS = 20,
    VLK_ORVEX = 21, VLK_ORVEX_ASK = 22, VLK_VIMACMD = 23, VLK_VIMACMD_ASK = 24,
    VLK_DIALOG = 25, VLK_NETPREF_D = 26, VLK_SEARCH_ALL = 27, VLK_MANPAGE = 28,
    VLK_MANSECTION = 29,
    VLK_PARSE_HELP = -1,  // parse the first word; an unknown one is a help topic
    VLK_PARSE_FILE = -2   // parse the first word; an unknown one is a file to view
};

enum {
    VLINK_TEXT_MAX = 254,    // characters of a request text after trimming
    VLINK_MARKER_PART = 70,  // characters of the marker part taken
    VLINK_MARKER_MAX = 32,   // characters of a marker
    VLINK_WINDOW_MAX = 32    // characters of a window name
};

// Blanks trimmed at both ends.
std::string vlink_trim(const std::string& s);
// The kind of the text's first word; the text becomes the link's argument.
// An unknown word gives 19 with unknown_as_file, else 12, and keeps the text.
int gui_link_kind(std::string* text, bool unknown_as_file);
// Cuts the marker part off a request text (after the last "##") and splits
// it into the marker and the window name; both empty without one.
void vlink_cut_marker(std::string* text, std::string* marker, std::string* window);
// The link word of a kind for titles and address texts, or null.
const char* vlink_word(int kind);
// A page's title: "help regress", "view my.log" ...; a named pane's is
// "(name) title".
std::string vlink_title(int kind, const std::string& arg, const std::string& viewer_name);
// The address text of a page (at most 254 characters), "##marker" added.
std::string vlink_request_text(int kind, const std::string& arg, const std::string& marker);
// Whether a kind is refused while the interpreter is busy (outside an
// interactive Vima block): 10 and 15 to 24.
bool vlink_refused_while_busy(int kind, bool busy, bool vima_interactive);
// The lines a command link queues (kinds 21 to 24): the prefix pushed first
// ("vima orvex ", "vima " or nothing) given whether the interpreter waits in
// an interactive Vima block (busy) or is idle.
std::string vlink_command_prefix(int kind, bool busy);
// Whether a kind asks before it queues its command: 22 and 24 always, 21
// and 23 on a page that came from a network site.
bool vlink_command_asks(int kind, bool page_from_url);
// Whether the page of a request came from a network address: net and
// rnethelp pages and views of an http:// or https:// address.
bool vlink_page_from_url(int kind, const std::string& arg);
// A manpage (28) or mansection (29) argument: 0 with the PDF file name and
// the destination (empty: none), or 1 for a manual not in the list.
int vlink_manual(int kind, const std::string& arg, std::string* file, std::string* dest);
// A dialog link's argument "name, message(text) name(instance)": true with
// its parts; false when message or name lacks its parentheses.
bool vlink_dialog_args(const std::string& arg, std::string* dialog, std::string* message,
                       std::string* instance);
// The text one of the prompt dialogs hands back: trimmed, one pair of
// enclosing double quotes removed; empty means cancelled.
std::string vlink_dialog_answer(const std::string& typed);
// Whether a dropped file is one the Viewer shows (by its extension).
bool vlink_drop_accepts(const std::string& path);
