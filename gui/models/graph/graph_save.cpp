// The Save As table of the graph windows.
#include "gui/models/graph/graph_save.h"

#include "gui/models/graph/graph_doc.h"
#include "platform/fs.h"
#include "platform/os.h"

const char kGsaveTitle[] = "Save Orvex Graph File";
const char kGsaveNoGraph[] = "There is no current graph to save.";
const char kGsaveNoList[] = "Could not save graph:";
const char kGsaveDiskFull[] = "Insufficient disk space:";

namespace {

struct format_row {
    int format;
    const char* filter;
    const char* ext;      // appended to a name without one
    const char* failure;  // the message when the window's own writing failed
};

const format_row kFormats[] = {
    {GSAVE_LIVE, "Orvex Graph (*.gph)", "gph", nullptr},
    {GSAVE_ASIS, "As-is graph (*.gph)", "gph", kGsaveNoList},
    {GSAVE_WMF, "Windows Metafile (*.wmf)", "wmf", "Could not save metafile:"},
    {GSAVE_EMF, "Enhanced Metafile (*.emf)", "emf", "Could not save enhanced metafile:"},
    {GSAVE_PNG, "Portable Network Graphics (*.png)", "png", "Could not save PNG file:"},
    {GSAVE_TIFF, "TIFF (*.tif)", "tif", "Could not save TIFF file:"},
    {GSAVE_PS, "PostScript (*.ps)", "ps", nullptr},
    {GSAVE_EPS_PREVIEW, "EPS with TIFF preview (*.eps)", "eps", nullptr},
    {GSAVE_EPS, "EPS (*.eps)", "eps", nullptr},
    {GSAVE_PDF, "Portable Document Format (*.pdf)", "pdf", nullptr},
};

const format_row* row_of(int format)
{
    for (const format_row& r : kFormats)
        if (r.format == format) return &r;
    return nullptr;
}

const char kNotFound[] = "Path or file not found:";
const char kReadOnly[] = "File is read only or is a directory:";
const char kFileError[] = "File error, could not save graph:";
const char kTooMany[] = "Too many open files:";

const char* error_of_last_failure()
{
    switch (plat_last_error()) {
    case PLAT_ERR_ACCESS: return kReadOnly;
    case PLAT_ERR_NOHANDLES: return kTooMany;
    default: return kFileError;
    }
}

}  // namespace

std::vector<gsave_entry> gsave_filters(int list)
{
    std::vector<gsave_entry> out;
    // Only a live graph offers its own format, first.
    for (const format_row& r : kFormats)
        if (r.format != GSAVE_LIVE || list == GSAVE_LIST_LIVE) out.push_back({r.filter, r.format});
    return out;
}

std::string gsave_with_extension(const std::string& path, int format)
{
    const format_row* r = row_of(format);
    if (!r || path.empty()) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (gph_has_extension(name)) return path;
    return path + "." + r->ext;
}

std::string gsave_command(int format, const std::string& graph_name, const std::string& quoted_path,
                          bool exists)
{
    const std::string replace = exists ? " replace" : "";
    switch (format) {
    case GSAVE_LIVE:
        return "graph save " + graph_name + " " + quoted_path + (exists ? ", replace" : "");
    default: break;
    }
    // The exports go through the built-in graph translators; a named graph
    // is named, so that the window saved is the one exported.
    const char* translator = nullptr;
    std::string more;
    switch (format) {
    case GSAVE_PS: translator = "Graph2ps"; break;
    case GSAVE_EPS_PREVIEW: translator = "Graph2eps"; more = " preview(on)"; break;
    case GSAVE_EPS: translator = "Graph2eps"; more = " preview(off)"; break;
    case GSAVE_PDF: translator = "Graph2pdf"; break;
    default: return "";
    }
    std::string line = "translate @Graph " + quoted_path + ",";
    if (!graph_name.empty()) line += " name(" + graph_name + ")";
    return line + " translator(" + translator + ")" + more + replace;
}

const char* gsave_open_error(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!plat_is_dir(folder.c_str())) return kNotFound;
    if (plat_is_dir(path.c_str())) return kReadOnly;
    if (plat_is_file(path.c_str())) {
        const int fd = plat_open(path.c_str(), PLAT_O_WRITE, 0);
        if (fd < 0) return error_of_last_failure();
        plat_close(fd);
    }
    // A file can be made in the folder (the new contents go there first).
    std::string tmp;
    const int fd = plat_create_temp_beside(path.c_str(), &tmp);
    if (fd < 0) return error_of_last_failure();
    plat_unlink(tmp.c_str());
    plat_close(fd);
    return nullptr;
}

const char* gsave_failure_text(int format)
{
    const format_row* r = row_of(format);
    return r && r->failure ? r->failure : kFileError;
}
