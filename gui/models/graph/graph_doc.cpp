// Titles, save paths and close questions of graph documents.
#include "gui/models/graph/graph_doc.h"

#include "graphics/render/gdi/gr_png.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_tiff.h"
#include "gui/models/graph/graph_save.h"
#include "gui/models/shell/file_save.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

// Strips spaces only, so tabs and line ends stay; a text of nothing but spaces comes back empty.
std::string trim_blanks(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The file-name part of a path.
std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string gph_shown_name(const std::string& name)
{
    return name.empty() ? "Graph" : name;
}

// With the path "plots/fig.gph", the name "Graph" and a dirty graph this gives "fig.gph (Graph)*";
// with no path it gives "Graph*".
std::string gph_title(const std::string& name, const std::string& path, bool dirty)
{
    const std::string shown = gph_shown_name(name);
    std::string t = path.empty() ? shown : base_name(path) + " (" + shown + ")";
    if (dirty) t += "*";
    return t;
}

bool gph_has_extension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return false;
    // A dot inside a folder name must not count: for "run.1/fig" the text after the last dot is
    // "1/fig", and the slash in it makes the answer false.
    const std::string ext = trim_blanks(name.substr(dot + 1));
    return !ext.empty() && ext.find_first_of("\\/") == std::string::npos;
}

std::string gph_resolve_file(const std::string& filename, const std::string& dir,
                             const std::function<bool(const std::string&)>& exists)
{
    std::string n = trim_blanks(filename);
    // The size test keeps a lone quote from being taken as both ends of a pair. Blanks inside the
    // quotes survive, since trimming came first.
    if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
    if (n.empty()) return "";
    // Runs after the quotes are gone, otherwise the suffix would land behind the closing quote.
    // With the directory "plots", "fig 1" in quotes becomes fig 1.gph and then plots/fig 1.gph.
    if (!gph_has_extension(n)) n += ".gph";
    const bool rooted = n[0] == '/' || n[0] == '\\' || n.find("://") != std::string::npos;
    if (!rooted && !dir.empty()) n = (dir.back() == '/' ? dir : dir + "/") + n;
    return exists(n) ? n : "";
}

std::string gph_use_line(const std::string& path,
                         const std::function<std::string(const std::string&)>& quote)
{
    return "graph use " + quote(path) + ", replace";
}

const char* gph_export_picture(const gr_raster* picture, const std::string& path, bool tiff)
{
    const int format = tiff ? GSAVE_TIFF : GSAVE_PNG;
    if (!picture || picture->w <= 0 || picture->h <= 0) return gsave_failure_text(format);
    const gui_save_result r = gui_save_file(path, [&](int fd) {
        // Both writers return 0 on success, which is turned here into the true that the save
        // routine's callback reports.
        return (tiff ? gr_tiff_write(fd, picture) : gr_png_write(fd, picture)) == 0;
    });
    if (r.stage == GUI_SAVE_OK) return nullptr;
    // Tested ahead of the stage so that a full disk gets its own heading wherever the save
    // stopped. An open failure without a specific text falls through to the general one for the
    // format.
    if (r.why == PLAT_ERR_NOSPACE) return kGsaveDiskFull;
    if (r.stage == GUI_SAVE_OPEN) {
        if (const char* why = gsave_open_error(path)) return why;
    }
    return gsave_failure_text(format);
}

std::string gph_changes_text()
{
    return "You have not saved changes you have made to the graph.\n"
           "Do you want to save changes before closing?";
}
std::string gph_changes_caption(const std::string& name) { return "Save changes to (" + name + ")?"; }
std::string gph_recording_text()
{
    return "You have not saved the graph recording.\n"
           "Do you want to save the recording before closing?";
}
std::string gph_recording_caption(const std::string& name)
{
    return "Save recording for (" + name + ")?";
}

// The recording is settled before the graph's own changes, and a false return at either step keeps
// the window open. ask must be set whenever one of the two flags is; the other callbacks may be
// empty.
bool gph_save_modified(const std::string& name, const gph_close_ops& ops)
{
    if (ops.unsaved_recording) {
        const int a = ops.ask(GPH_ASK_RECORDING, gph_recording_text(), gph_recording_caption(name));
        if (a == GPH_CANCEL) return false;
        if (a == GPH_YES) {
            // A save that fails, or has no callback, stops the close here, before the question
            // about changes is asked.
            if (!ops.save_recording || !ops.save_recording()) return false;
        } else if (ops.drop_recording) {
            ops.drop_recording();
        }
    }
    if (ops.modified) {
        const int a = ops.ask(GPH_ASK_CHANGES, gph_changes_text(), gph_changes_caption(name));
        if (a == GPH_CANCEL) return false;
        if (a == GPH_NO) {
            // Declining the save still clears the dirty state, so the window closes with the
            // changes given up.
            if (ops.mark_clean) ops.mark_clean();
            return true;
        }
        return ops.save && ops.save();
    }
    return true;
}
