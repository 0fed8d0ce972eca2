// The graph document of a graph window, free of any toolkit: its title (the
// graph's name, the file it was opened from or saved to, and "*" while the
// graph object is dirty), the file a plain Save writes (resolved from the
// graph object's `filename`), the questions asked before a window closes,
// and the command that opens a graph file.
#pragma once

#include <functional>
#include <string>

// "file (name)*" with a file, "name*" without; the "*" only while dirty.
std::string gph_title(const std::string& name, const std::string& path, bool dirty);
// The name a graph goes by in its window: its object's name, or "Graph" for
// a graph without an object.
std::string gph_shown_name(const std::string& name);

// True when the name has an extension: a dot after the first character, and
// the text after the last dot, trimmed, is not empty and holds no "\" or "/".
bool gph_has_extension(const std::string& name);

// The file a Save writes when the window remembers none: the `filename`
// member trimmed, its surrounding double quotes taken off, ".gph" added
// without an extension, joined to the graph's directory unless rooted; kept
// only when exists() says the file is there (else empty: Save asks).
std::string gph_resolve_file(const std::string& filename, const std::string& dir,
                             const std::function<bool(const std::string&)>& exists);

// The line that opens a graph file: graph use "path", replace (the path
// quoted by the quote routine given, the front end's file-name quoting).
std::string gph_use_line(const std::string& path,
                         const std::function<std::string(const std::string&)>& quote);

// Save As PNG or TIFF: the picture written through the windows' replace
// routine (the old file stays whole when it fails). Null when written, else
// the error box's heading ("Insufficient disk space:", "Could not save PNG
// file:" ...), which the box puts above the path.
struct gr_raster;
const char* gph_export_picture(const gr_raster* picture, const std::string& path, bool tiff);

// The questions asked before a graph window closes.
enum { GPH_ASK_RECORDING = 1, GPH_ASK_CHANGES = 2 };
// Answers, as the standard dialog ids (GUI_ID_YES 6, GUI_ID_NO 7, GUI_ID_CANCEL 2).
enum { GPH_YES = 6, GPH_NO = 7, GPH_CANCEL = 2 };

struct gph_close_ops {
    bool unsaved_recording;   // the graph has a recording nobody saved
    bool modified;            // the graph object is dirty
    std::function<int(int what, const std::string& text, const std::string& caption)> ask;
    std::function<bool()> save_recording;  // true when the recording was saved
    std::function<void()> drop_recording;  // forget the recording flag
    std::function<bool()> save;            // Save (falls back to Save As): true when saved
    std::function<void()> mark_clean;      // dirty 0, title refreshed
};

// The texts of the two questions for a graph (text, then caption).
std::string gph_changes_text();
std::string gph_changes_caption(const std::string& name);
std::string gph_recording_text();
std::string gph_recording_caption(const std::string& name);

// Asks what has to be asked before the window closes: true when it may close.
bool gph_save_modified(const std::string& name, const gph_close_ops& ops);
