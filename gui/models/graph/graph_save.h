// The Save As table of the graph windows, free of any toolkit: the formats a
// graph can be saved in and the filter list that offers them (a live graph,
// a graph that is not live), the extension a name typed
// without one gets, the command lines of the formats the interpreter writes,
// and the messages of the formats the window writes itself.
#pragma once

#include <string>
#include <vector>

enum {
    GSAVE_LIVE = 0,       // the live graph: `graph save`
    GSAVE_ASIS,           // an as-is graph written from the display list
    GSAVE_WMF,            // Windows Metafile, written at once
    GSAVE_EMF,            // Enhanced Metafile, written at once
    GSAVE_PNG,            // PNG, written at once
    GSAVE_TIFF,           // TIFF, written at once
    GSAVE_PS,             // PostScript, through the graph export
    GSAVE_EPS_PREVIEW,    // EPS with a TIFF preview, through the graph export
    GSAVE_EPS,            // EPS, through the graph export
    GSAVE_PDF,            // PDF, through the graph export
};

// Which filter list a window offers.
enum { GSAVE_LIST_LIVE = 0, GSAVE_LIST_PLAIN = 1 };

struct gsave_entry {
    const char* filter;  // the entry's text, "Portable Network Graphics (*.png)"
    int format;          // GSAVE_*
};

// The entries of a list, in the order the dialog offers them.
std::vector<gsave_entry> gsave_filters(int list);
// The dialog's title, "Save Orvex Graph File".
extern const char kGsaveTitle[];
// The chosen name with a point and the format's extension appended when it
// was typed without an extension (".png", ".gph" ...).
std::string gsave_with_extension(const std::string& path, int format);
// The line the interpreter runs for a format it writes (the live graph's
// `graph save`, the exports of PostScript, EPS and PDF), with the graph's
// name and the quoted path; `replace` when the file exists. Empty for the
// formats the window writes.
std::string gsave_command(int format, const std::string& graph_name, const std::string& quoted_path,
                          bool exists);
// Why the path cannot be written (the first line of the error box, the path
// is its second): "Path or file not found:" when its folder is missing,
// "File is read only or is a directory:", "File error, could not save graph:"
// for anything else; null when it can be written. Nothing is left behind.
const char* gsave_open_error(const std::string& path);
// The message of a format the window writes when writing failed.
const char* gsave_failure_text(int format);

// The texts of the table.
extern const char kGsaveNoGraph[];     // "There is no current graph to save."
extern const char kGsaveNoList[];      // "Could not save graph:"
extern const char kGsaveDiskFull[];    // "Insufficient disk space:"
