/*
 * Supplies the editor's document titles, file filters and line-number width, and carries text from
 * the editor to the command engine. For a run, doedit_exec_lines settles which lines are meant,
 * doedit_write_temp puts text in a new private file, and gui_doedit_queue_run turns that file's
 * path into a do or run command. Apart from the untitled counter and the files written, the
 * helpers keep no state of their own.
 */
#include "gui/models/doeditor/doedit_exec.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

namespace {

int g_untitled_counter;  // numbers new documents across all editor windows, never reset

enum { TEMP_TRIES = 100 };  // names tried before giving up on a crowded directory

struct save_filter {
    const char* text;
    const char* pattern;
    // Null means that no extension is appended, as for the all-files entry.
    const char* ext;
};
const save_filter kSaveFilters[DOEDIT_SAVE_FILTERS] = {
    {"Do files (*.do)", "*.do", ".do"},
    {"Ado files (*.ado)", "*.ado", ".ado"},
    {"Dictionary (*.dct)", "*.dct", ".dct"},
    {"Help files (*.qvhlp)", "*.qvhlp", ".qvhlp"},
    {"Help files (V9) (*.hlp)", "*.hlp", ".hlp"},
    {"Vima files (*.vima)", "*.vima", ".vima"},
    {"Business calendar files (*.qvbcal)", "*.qvbcal", ".qvbcal"},
    {"All Files (*.*)", "*.*", nullptr},
};

const save_filter* filter_at(int index)
{
    // Filter numbers start at 1, so 1 is the first table row; 0 and numbers past the table give
    // null, which both accessors pass on.
    return index >= 1 && index <= DOEDIT_SAVE_FILTERS ? &kSaveFilters[index - 1] : nullptr;
}

}  // namespace

std::string doedit_untitled_title(int n)
{
    if (n == 0) return "Untitled.do";
    char buf[48];
    std::snprintf(buf, sizeof buf, "Untitled%i.do", n);
    return buf;
}

// The counter is raised after use: the first document is "Untitled.do", the second "Untitled1.do".
std::string doedit_next_untitled() { return doedit_untitled_title(g_untitled_counter++); }

std::string doedit_title_mark(const std::string& title, bool modified)
{
    // The mark is the trailing "*" itself, so marking twice adds only one. A title consisting of
    // "*" alone is left as it is rather than emptied.
    bool marked = !title.empty() && title.back() == '*';
    if (modified) return marked ? title : title + "*";
    if (marked && title.size() > 1) return title.substr(0, title.size() - 1);
    return title;
}

const char* doedit_save_filter_text(int index)
{
    const save_filter* f = filter_at(index);
    return f ? f->text : nullptr;
}

const char* doedit_save_filter_ext(int index)
{
    const save_filter* f = filter_at(index);
    return f ? f->ext : nullptr;
}

std::string doedit_save_name(const std::string& name, int filter)
{
    const char* ext = doedit_save_filter_ext(filter);
    if (!ext) return name;
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    // Only a dot after the last slash counts as an extension. With filter 1, "/my.dir/run" becomes
    // "/my.dir/run.do", while "run.txt" stays unchanged.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + ext;
}

const char* doedit_open_filter()
{
    // Pairs of shown text and pattern separated by "|", with "||" closing the list.
    return "Do Files (*.do;*.ado)|*.do; *.ado|Dictionary (*.dct)|*.dct|Help Files "
           "(*.qvhlp;*.hlp)|*.qvhlp; *.hlp|QMRK Files (*.qmrk)|*.qmrk|VIMA Files "
           "(*.vima)|*.vima|Business calendar files (*.qvbcal)|*.qvbcal|All Files (*.*)|*.*||";
}

int doedit_line_digits(int64_t lines)
{
    if (lines >= 1000000) return 8;
    int d = 1;
    // top runs through 9, 99, 999 and so on: 1,000 lines pass three of them and give 4. Counts
    // below a million give 1 to 6, and from a million on the width is 8.
    for (int64_t top = 9; lines > top && d < 6; top = top * 10 + 9) d++;
    return d;
}

bool doedit_exec_lines(int64_t sel_start_line, int64_t sel_end_line, int64_t sel_end,
                       int64_t end_line_start, int64_t line_count, bool to_bottom,
                       int64_t* first, int64_t* last)
{
    int64_t f = sel_start_line, e = sel_end_line;
    if (to_bottom) {
        e = line_count - 1;
        // No line starts at -1, so the rule below cannot take away the last line when running to
        // the bottom.
        sel_end = -1;
    }
    if (e < f) return false;
    // A selection that ends at the start of a line does not take that line.
    if (e > 0 && sel_end == end_line_start) e--;
    if (e < f) return false;
    *first = f;
    *last = e;
    return true;
}

bool doedit_needs_line_end(const char* text, int64_t len)
{
    // Empty text needs no line end, so its file stays empty.
    if (len <= 0) return false;
    char c = text[len - 1];
    return c != '\n' && c != '\r';
}

int doedit_write_temp(const char* text, int64_t len, std::string* path)
{
    char name[FILE_NAME_BYTES];
    int fd = -1;
    for (int k = 0; k < TEMP_TRIES && fd < 0; k++) {
        // Each run takes the next number of the temporary-file counter, so no
        // two runs share a file; the kind letter keeps a do-file's end from
        // erasing one still queued, and the program's exit erases them all.
        file_new_kind_tempfile(name, sizeof name, TEMPFILE_EDITOR_KIND);
        // Exclusive creation makes the open fail when the name already exists, and the loop then
        // tries the next name instead of overwriting that file.
        fd = plat_open(name, PLAT_O_WRITE | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                       PLAT_MODE_PRIVATE);
    }
    if (fd < 0) return file_msg_rc(name, 603);
    bool ok = plat_write_full(fd, text, (unsigned long)len) == (unsigned long)len;
    if (ok && doedit_needs_line_end(text, len)) ok = plat_write_full(fd, "\r\n", 2) == 2;
    // A close can report a write error that came late, so it counts as a failed write.
    if (plat_close(fd) != 0) ok = false;
    if (!ok) {
        // A partly written file is removed, so that it cannot be run by mistake; path is left
        // untouched.
        plat_unlink(name);
        return file_msg_rc(name, 693);
    }
    *path = name;
    return 0;
}

std::string doedit_run_line(const std::string& path, bool run)
{
    const std::string quoted = gui_quote_file_name(path);
    // An empty line tells the caller that the path could not be quoted; no command is built from
    // it.
    return quoted.empty() ? std::string() : std::string(run ? "run " : "do ") + quoted;
}

bool gui_doedit_queue_run(const std::string& path, bool run)
{
    const std::string line = doedit_run_line(path, run);
    if (line.empty()) {
        gui_message_box(0, gui_quote_refusal_text(path, "file name").c_str(), 0);
        return false;
    }
    // A pending wait for a key is marked interrupted before the command is handed over.
    if (g_key_wait.key_wait) g_key_wait.wait_interrupted = 1;
    kern_type_command(line.c_str(), 1);
    return true;
}
