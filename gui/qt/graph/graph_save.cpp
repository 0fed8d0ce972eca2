// The graph window's Save As table: the dialog with the formats the graph
// can take, then each format written. The files the window writes itself go
// through the replace routine, so a failed write leaves no partial file and
// an earlier file as it was; every failure is an error box naming the file.
#include "gui/qt/graph/graph_save.h"

#include <QApplication>
#include <QStringList>

#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "gui/models/graph/graph_doc.h"
#include "gui/models/graph/graph_save.h"
#include "gui/models/menus/file_commands.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_windows.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"

namespace {

bool file_there(const std::string& p)
{
    return !p.empty() && plat_is_file(p.c_str());
}

void error_box(QWidget* owner, const char* why, const std::string& path)
{
    kern_message_box(owner, 0, why, path.empty() ? nullptr : path.c_str(), nullptr, nullptr, 0);
}

// Writes the file through the replace routine with write(fd): true when it
// is in place. write gives 0, GPH_ASIS_SHORT for a short write or another
// code for a failure of the format's writer.
template <typename W>
bool write_file(QWidget* owner, const std::string& path, int format, W write)
{
    if (const char* why = gsave_open_error(path)) {
        error_box(owner, why, path);
        return false;
    }
    replace_file rf;
    if (file_replace_open(&rf, path.c_str(), FILE_REPLACE_QUIET)) {
        error_box(owner, gsave_failure_text(-1), path);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = write(rf.fd);
    QApplication::restoreOverrideCursor();
    if (rc) {
        file_replace_abort(&rf);
        error_box(owner, rc == GPH_ASIS_SHORT ? kGsaveDiskFull : gsave_failure_text(format), path);
        return false;
    }
    if (file_replace_commit(&rf)) {
        error_box(owner, kGsaveDiskFull, path);
        return false;
    }
    return true;
}

// The dialog's entries as Qt name filters.
QStringList filter_texts(const std::vector<gsave_entry>& entries)
{
    QStringList out;
    for (const gsave_entry& e : entries) out << QString::fromUtf8(e.filter);
    return out;
}

}  // namespace

bool qt_graph_save_as(qt_graph_frame* frame, qt_graph_view* v, bool as, qt_picture_writer picture)
{
    graph_device_context* c = v ? v->graph() : nullptr;
    if (!c || !qt_graph_alive(c) || !c->has_window || !c->graph_complete) {
        error_box(frame, kGsaveNoGraph, "");
        return false;
    }
    // A graph with a name is live: its graph object saves it.
    const bool live = c->name[0] != 0;
    std::string path = v->file_path();
    int format = live ? GSAVE_LIVE : GSAVE_ASIS;
    if (!as) {
        if (path.empty()) path = gph_resolve_file(gedi_graph_filename(c), c->cwd, file_there);
        if (!file_there(path)) as = true;  // nothing remembered, or the file is gone: Save As
    }
    if (as) {
        const std::vector<gsave_entry> entries =
            gsave_filters(live ? GSAVE_LIST_LIVE : GSAVE_LIST_PLAIN);
        // The name chosen last, else the graph's file, else the graph's name.
        const std::string& last = v->save_dialog_path();
        const QString start =
            QString::fromStdString(!last.empty() ? last : !path.empty() ? path : gph_shown_name(c->name));
        int filter = 0;
        const QString chosen = qt_graph_ask_save_path(frame, QString::fromUtf8(kGsaveTitle),
                                                      filter_texts(entries), start, &filter);
        if (chosen.isEmpty()) return false;
        if (filter < 0 || filter >= (int)entries.size()) filter = 0;
        format = entries[(size_t)filter].format;
        path = gsave_with_extension(chosen.toStdString(), format);
        // Only a graph file becomes the window's file (its title, and the
        // target of Save); every chosen name is proposed by the next dialog.
        v->set_save_dialog_path(path);
    }
    // A name goes into a command line only for the formats the interpreter writes.
    const bool by_command = !gsave_command(format, c->name, "", false).empty();
    if (by_command && fcmd_name_refused(path)) {
        error_box(frame, fcmd_refused_text(), path);
        return false;
    }
    const bool exists = file_there(path);
    switch (format) {
    case GSAVE_LIVE: {
        const std::string line = gsave_command(format, c->name, fcmd_quote(path), exists);
        if (frame->editing()) {
            // While the Graph Editor edits, the save runs now or not at all.
            int rc = 0;
            if (!kern_run_command_now(line.c_str(), &rc, 0) || rc) return false;
        } else {
            kern_type_command(line.c_str(), 1);
        }
        break;
    }
    case GSAVE_ASIS:
        if (!write_file(frame, path, format, [c](int fd) { return gph_asis_write(c, fd); })) return false;
        break;
    case GSAVE_WMF: case GSAVE_EMF:
        write_file(frame, path, format, [c, format](int fd) {
            return format == GSAVE_WMF ? gr_wmf_write(c, fd) : gr_emf_write(c, fd);
        });
        return false;
    case GSAVE_PNG: case GSAVE_TIFF: {
        if (const char* why = gsave_open_error(path)) {
            error_box(frame, why, path);
            return false;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const char* why = picture(c, path, format == GSAVE_TIFF);
        QApplication::restoreOverrideCursor();
        if (why) {
            // A file the save made and could not finish does not stay.
            if (!exists) plat_unlink(path.c_str());
            error_box(frame, why, path);
        }
        return false;
    }
    case GSAVE_PS: case GSAVE_EPS_PREVIEW: case GSAVE_EPS: case GSAVE_PDF: {
        // The translators export the named graph, or the current one.
        if (!c->name[0]) gr_window_activate(c);
        kern_type_command(gsave_command(format, c->name, fcmd_quote(path), exists).c_str(), 1);
        return false;
    }
    default: return false;
    }
    v->set_file_path(path);
    frame->refresh_titles();
    return true;
}
