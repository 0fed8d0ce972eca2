// File layer: opening by name (URLs through temporary copies), the standard
// file messages, erasing, copying, directories, the byte reader and date texts.
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "kernel/system/files/file_hooks.h"


file_layer_settings g_file_set = {0, 1, 100, 0};

http_request_rec http_request = {-1, "", "", HTTP_DEFAULT_PORT, "/", 0, 0};
int http_connect_failure = 0;

file_state g_files = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 1};


static const char* const k_month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Copies a name into a 500-byte buffer; false when it does not fit (a cut
// name would open a different file).
static bool copy_name(char* dst, const char* src)
{
    size_t n = strlen(src);
    if (n >= FILE_NAME_BYTES) return false;
    memcpy(dst, src, n + 1);
    return true;
}

// "~/" at the start of a name stands for the home directory.
static bool expand_home(char* name)
{
    if (name[0] != '~' || name[1] != '/') return true;
    std::string full = plat_home_dir();
    if (!full.empty() && full.back() == '/') full.pop_back();
    full += name + 1;
    return copy_name(name, full.c_str());
}

// A temporary file of the program (a name the temporary-name layer makes:
// "QV" and the rest, directly in the temporary directory) is created for the
// user alone; any other new file, in the temporary directory or not, takes
// the mode the umask leaves.
static int create_mode(const char* name)
{
    const char* dir = file_temp_dir_if_chosen();
    size_t n = dir ? strlen(dir) : 0;
    if (!n || strncmp(name, dir, n) != 0 || name[n] != '/') return PLAT_MODE_SHARED;
    const char* base = name + n + 1;
    return strncmp(base, "QV", 2) == 0 && !strchr(base, '/') ? PLAT_MODE_PRIVATE : PLAT_MODE_SHARED;
}

// True when anything (a file, a directory, a link) has the name.
static bool name_taken(const char* name)
{
    return plat_file_size(name) >= 0 || plat_is_dir(name) || plat_is_link(name);
}

// Waits, ending early when Break is pressed.
static void wait_ms(int ms)
{
    long long end = plat_ticks_ms() + ms;
    while (!g_break.pending) {
        long long left = end - plat_ticks_ms();
        if (left <= 0) break;
        plat_sleep_ms(left > 10 ? 10 : (int)left);
        gui_poll_if_input();
    }
}

// ---- messages ----

// The standard paragraph, with words before "file " (661 puts "host or " there).
static void msg_paragraph(const char* lead, const char* name, const char* text)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p 0 4 2}");
    if (lead) out_print_qmrk(lead);
    out_print_qmrk("file ");
    if (name) {
        out_print_text(name);
        out_print_qmrk("\n");
    }
    out_print_qmrk(text);
    out_print_qmrk("{p_end}\n");
}

void file_msg_standard(const char* name, const char* text)
{
    msg_paragraph(nullptr, name, text);
}

void file_msg_not_found_note(const char* name)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("(note: file ");
    out_print_text(name ? name : "");
    out_print_text(" not found)\n");
    out_msg_class = saved;
}

int file_msg_rc(const char* name, int code)
{
    uint8_t saved = out_msg_class;
    char buf[32];
    const char* text = nullptr;
    switch (code) {
    case 601: text = "not found"; break;
    case 602: text = "already exists"; break;
    case 603: text = "could not be opened"; break;
    case 608: text = "is read-only; cannot be modified or erased"; break;
    case 609: text = "xp format"; break;
    case 610: text = "not Orvex format"; break;
    case 688: text = "is corrupt"; break;
    case 692: text = "I/O error on read"; break;
    case 693: text = "I/O error on write"; break;
    case 661:
        msg_paragraph("host or ", name, "not found");
        out_msg_class = saved;
        return code;
    case 697:
        out_msg_class = OUT_TEXT;
        out_print_text("file ");
        out_print_text(name ? name : "");
        out_print_text(" saved\n");
        out_msg_class = saved;
        return code;
    case 698:
        file_msg_not_found_note(name);
        out_msg_class = saved;
        return code;
    case 699:
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient disk space\n");
        out_msg_class = saved;
        return code;
    default:
        snprintf(buf, sizeof buf, "error %d", code);
        text = buf;
        break;
    }
    file_msg_standard(name, text);
    out_msg_class = saved;
    return code;
}

// ---- opening ----

bool file_is_url(const char* name)
{
    if (!name || strlen(name) < 4) return false;
    const char* p = name + 1;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) p++;
    return strncmp(p, "://", 3) == 0;
}

int file_open(const char* name, int flags)
{
    http_connect_failure = 0;
    if (name[0] == '"') name++;
    if (file_is_url(name)) return file_open_url(flags, name);
    return file_open_local(name, flags);
}

// Appending: the file is opened at its end, or created when it cannot be.
static int open_append(const char* name_in, int flags)
{
    bool loud = !(flags & fo_quiet);
    char name[FILE_NAME_BYTES];
    if (!copy_name(name, name_in) || !expand_home(name)) {
        if (loud) file_msg_standard(name_in, "could not be opened");
        return -603;
    }
    size_t len = strlen(name);
    int fd = -1;
    bool create = len > 0 && name[len - 1] == ':';
    if (create) name[len - 1] = '\0';
    else fd = plat_open(name, PLAT_O_RDWR | PLAT_O_APPEND, 0);
    if (fd < 0) {
        if (!create && loud) file_msg_not_found_note(name);
        fd = plat_open(name, PLAT_O_RDWR | PLAT_O_APPEND | PLAT_O_CREATE | PLAT_O_TRUNC,
                       create_mode(name));
    }
    if (fd < 0) {
        if (loud) file_msg_standard(name, "could not be opened");
        return -603;
    }
    return fd;
}

// A relative name that fo_search may look for elsewhere.
static bool searchable(const char* name)
{
    return name[0] != '.' && name[0] != '/' && name[0] != '\\' && name[0] && name[1] != ':';
}

int file_open_local(const char* name_in, int flags)
{
    bool loud = !(flags & fo_quiet);
    if (flags & fo_append) return open_append(name_in, flags);
    char name[FILE_NAME_BYTES];
    int fail = flags & fo_write ? 603 : 601;
    if (!copy_name(name, name_in) || !expand_home(name)) {
        if (loud) file_msg_rc(name_in, fail);
        return -fail;
    }
    size_t len = strlen(name);
    bool device = (flags & fo_device) && len > 0 && name[len - 1] == ':';
    if (device) name[len - 1] = '\0';
    int fd;
    if ((flags & fo_write) && !device && plat_is_special(name)) {
        // A device, FIFO or socket (or a link to one) is written into, never
        // erased and made anew; a FIFO without a reader is not waited for.
        if (!(flags & fo_replace)) {
            if (loud) file_msg_rc(name, 602);
            return -602;
        }
        fd = plat_open_special(name);
        if (fd < 0) {
            if (loud) file_msg_rc(name, 603);
            return -603;
        }
        return fd;
    }
    if (flags & fo_write) {
        // A replaced file keeps its mode and group; a new one takes the umask's.
        plat_file_owner old_owner{-1, -1};
        if (!device) {
            if (flags & fo_replace) {
                if (name_taken(name)) {
                    if (!plat_is_link(name) && plat_file_owner_of(name, &old_owner) != 0) old_owner.mode = -1;
                    int rc = file_erase_checked(name, loud);
                    if (rc) return -rc;
                } else if (loud) {
                    file_msg_not_found_note(name);
                }
            } else if (name_taken(name)) {
                if (loud) file_msg_rc(name, 602);
                return -602;
            }
        }
        // The name was checked to be free: an exclusive create never writes
        // through a link or over a file that appeared meanwhile.
        int how = PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_TRUNC | (device ? 0 : PLAT_O_EXCL);
        fd = plat_open(name, how, create_mode(name));
        if (fd >= 0 && old_owner.mode >= 0) plat_fd_set_owner(fd, old_owner.mode, old_owner.gid);
    } else {
        fd = plat_open(name, PLAT_O_READ, 0);
        if (fd < 0 && (flags & fo_search) && searchable(name)) {
            char found[FILE_NAME_BYTES];
            memcpy(found, name, strlen(name) + 1);
            if (file_search(found, 0)) fd = plat_open(found, PLAT_O_READ, 0);
        }
    }
    if (fd < 0) {
        if (loud) file_msg_rc(name, fail);
        return -fail;
    }
    return fd;
}

bool file_local_name(const char* name, char* out)
{
    if (name[0] == '"') name++;
    return copy_name(out, name) && expand_home(out);
}

int file_open_raw(const char* name, int flags)
{
    size_t len = strlen(name);
    if (len > 0 && name[len - 1] == ':') return -1;
    int fd = plat_open(name, flags & fo_write ? PLAT_O_RDWR : PLAT_O_READ, 0);
    return fd < 0 ? -1 : fd;
}

// Frees a URL slot and erases its copy.
static void url_slot_release(int slot)
{
    char copy[FILE_NAME_BYTES];
    file_temp_name(copy, sizeof copy, 'W', slot, 0);
    file_erase(copy);
    g_files.url_slot[slot] = -1;
}

// Verifies a copy against its checksum file; 0 when no verifier is set.
static int verify_copy(const char* copy, const char* url, int flags)
{
    return g_file_hooks.verify_checksum ? g_file_hooks.verify_checksum(copy, url, flags) : 0;
}

int file_open_url(int flags, const char* url)
{
    bool quiet = flags & fo_quiet;
    if (!g_file_set.checksum) flags |= fo_nochecksum;
    if (flags & (fo_write | fo_append)) return -(quiet ? 633 : rc_message(633));
    if (flags & fo_nourl) return -(quiet ? 632 : rc_message(632));
    int slot = 0;
    while (slot < FILE_URL_SLOTS && g_files.url_slot[slot] != -1) slot++;
    if (slot == FILE_URL_SLOTS) return -rc_message(681);

    char copy[FILE_NAME_BYTES];
    file_temp_name(copy, sizeof copy, 'W', slot, 0);
    file_erase(copy);
    g_files.url_slot[slot] = -2;
    int rc = file_copy_url(url, copy, flags & ~fo_replace);
    if (rc) {
        url_slot_release(slot);
        return -rc;
    }
    if (!(flags & fo_nochecksum)) {
        rc = verify_copy(copy, url, flags);
        if (rc) {
            out_msg_class = OUT_ERROR;
            out_print_text(url);
            out_print_text(" not downloaded\n");
            url_slot_release(slot);
            return -rc;
        }
    }
    int fd = file_open_local(copy, flags & ~(fo_quiet | fo_write | fo_replace));
    if (fd < 0) {
        url_slot_release(slot);
        return fd;
    }
    g_files.url_slot[slot] = fd;
    return fd;
}

int file_close(int fd)
{
    for (int i = 0; i < FILE_URL_SLOTS; i++) {
        if (g_files.url_slot[i] != fd || fd < 0) continue;
        int r = plat_close(fd);
        url_slot_release(i);
        return r;
    }
    return plat_close(fd);
}

bool file_exists(const char* name)
{
    int fd = plat_open(name, PLAT_O_READ, 0);
    if (fd < 0) return false;
    plat_close(fd);
    // A directory opens for reading here, but it is not a file.
    return !plat_is_dir(name);
}

// ---- erasing ----

// Removes a file, retrying twice when the system refuses for access.
static int remove_with_retries(const char* name)
{
    int r = plat_unlink(name);
    for (int tries = 1; r != 0 && tries < 3; tries++) {
        if (g_file_set.unlinktimeout <= 0 || !plat_last_error_is_access()) break;
        wait_ms(g_file_set.unlinktimeout);
        r = plat_unlink(name);
    }
    return r;
}

int file_erase(const char* name)
{
    if (!name || !*name) return 1;
    std::string target = name;
    bool renamed = false;
    if (g_file_set.moveunlink) {
        char tmp[FILE_NAME_BYTES], dir[FILE_NAME_BYTES], moved[FILE_NAME_BYTES];
        int n = g_files.erase_number;
        g_files.erase_number = n >= FILE_ERASE_RENAMES ? 1 : n + 1;
        file_temp_name(tmp, sizeof tmp, 'U', n, 1);
        path_split(nullptr, dir, name);
        path_join(moved, dir, tmp);
        // Never rename over something else that has the name.
        if (!name_taken(moved) && plat_rename(name, moved) == 0) {
            target = moved;
            renamed = true;
        }
    }
    int r = remove_with_retries(target.c_str());
    // A file that could not be removed keeps its own name.
    if (r != 0 && renamed) plat_rename(target.c_str(), name);
    if (g_file_set.postunlinktimeout > 0) wait_ms(g_file_set.postunlinktimeout);
    return r;
}

int file_erase_checked(const char* name, int loud)
{
    int fd = plat_open(name, PLAT_O_WRITE, 0);
    if (fd < 0) {
        if (loud) file_msg_standard(name, "is read-only; cannot be modified or erased");
        return 608;
    }
    plat_close(fd);
    if (file_erase(name) == 0) return 0;
    if (loud) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_set_class_color();
        out_print_qmrk("{p 0 4 2}");
        out_print_qmrk("file ");
        out_print_text(name);
        out_print_qmrk(" cannot be modified or erased;\n");
        out_print_qmrk("likely cause is read-only\n");
        out_print_qmrk("directory or file\n");
        out_print_qmrk("{p_end}\n");
    }
    return 608;
}

// ---- moving blocks ----

// ---- copying ----

// How a copy of one descriptor's bytes into another ended.
enum { COPY_DONE, COPY_WRITE_FAILED, COPY_BROKEN, COPY_READ_FAILED };

// Copies in's bytes to out piece by piece, polling for Break between pieces.
static int copy_bytes(int in, int out)
{
    char buf[FILE_COPY_PIECE];
    bool read_error = false;
    while (true) {
        long n = plat_read(in, buf, sizeof buf);
        if (n < 0) read_error = true;
        if (n <= 0) break;
        if (plat_write(out, buf, (unsigned long)n) != n) return COPY_WRITE_FAILED;
        poll_step();
        if (g_break.pending) return COPY_BROKEN;
    }
    return read_error ? COPY_READ_FAILED : COPY_DONE;
}

// A copy written beside its target under a temporary name and put in place
// only when whole (replacing any file there with fo_replace).
static int copy_replacing(const char* src, const char* dst, int flags)
{
    int in = file_open(src, flags & ~(fo_write | fo_append | fo_replace));
    if (in < 0) return -in;
    replace_file rf;
    const int replace = !(flags & fo_replace) ? 0 : flags & fo_quiet ? FILE_REPLACE_QUIET : 1;
    int rc = file_replace_open(&rf, dst, replace);
    if (rc) {
        file_close(in);
        return rc;
    }
    const int how = copy_bytes(in, rf.fd);
    file_close(in);
    if (how == COPY_WRITE_FAILED) return file_replace_fail(&rf);
    if (how == COPY_BROKEN) {
        file_replace_abort(&rf);
        return 1;
    }
    if (how == COPY_READ_FAILED) {
        file_replace_abort(&rf);
        file_msg_standard(src, "could not be opened");
        return 603;
    }
    return file_replace_commit(&rf);
}

int file_copy_local(const char* src, const char* dst, int flags)
{
    // A quiet copy to a new name keeps the quiet checks of file_open below.
    if (!(flags & fo_append) && ((flags & fo_replace) || !(flags & fo_quiet)))
        return copy_replacing(src, dst, flags);
    int in = file_open(src, flags & ~(fo_write | fo_append | fo_replace));
    if (in < 0) return -in;
    int out = file_open(dst, fo_write | (flags & (fo_append | fo_quiet)));
    if (out < 0) {
        file_close(in);
        return -out;
    }
    const int how = copy_bytes(in, out);
    file_close(in);
    file_close(out);
    if (how == COPY_WRITE_FAILED || how == COPY_BROKEN) {
        // A new file is removed; an appended one keeps what it had and what came.
        if (!(flags & fo_append)) file_erase(dst);
        if (how == COPY_BROKEN) return 1;
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient disk space\n");
        return 699;
    }
    if (how == COPY_READ_FAILED) {
        file_msg_standard(src, "could not be opened");
        return 603;
    }
    return 0;
}

// Empties the request record: no output file, port 80, empty host and path.
static void url_request_init(http_request_rec* req)
{
    req->fd = -1;
    req->scheme[0] = '\0';
    req->host[0] = '\0';
    req->port = HTTP_DEFAULT_PORT;
    req->path[0] = '\0';
    req->content_length = 0;
    req->via_proxy = 0;
}

// Turns an internal result of a request into a return code, printing its
// message unless quiet.
static int url_error(const char* name, int code, int quiet)
{
    if (code == 0) return 0;
    if (code < 0) return -code;
    if (code == 1) return 1;
    if (code == HTTP_ERR_NOT_BUILT) {
        if (!quiet) {
            out_msg_class = OUT_ERROR;
            out_print_text("files over the Internet (http://) are not available in this build\n");
        }
        return RC_UNRECOGNIZED;
    }
    if (g_file_hooks.http_error) return g_file_hooks.http_error(name, code, quiet);
    int rc = code == HTTP_ERR_PROTOCOL ? 671 : code == HTTP_ERR_PORT ? 670 : code == HTTP_ERR_URL ? 669 : 691;
    return quiet ? rc : rc_message(rc);
}

// Fetches one URL into dst: 0 or the HTTP client's internal result (negative: minus a code).
static int url_request(const char* url, const char* dst, int flags)
{
    url_request_init(&http_request);
    int rc = file_parse_url(url);
    if (rc) return rc;
    int fd = file_open_local(dst, flags);
    if (fd < 0) return fd;
    http_request.fd = fd;
    rc = g_file_hooks.http_get ? g_file_hooks.http_get(&http_request, !(flags & fo_quiet)) : HTTP_ERR_NOT_BUILT;
    file_close(fd);
    http_request.fd = -1;
    if (rc) file_erase(dst);
    return rc;
}

int file_copy_url(const char* src, const char* dst, int flags)
{
    flags |= fo_write;
    if (!file_is_url(src)) return file_copy_local(src, dst, flags);
    http_connect_failure = 0;
    // Downloads from the default download site (when one is set) are retried.
    std::string archive;
    bool from_archive = path_site_address("download", &archive) && strncmp(src, archive.c_str(), archive.size()) == 0;
    int tries = from_archive ? FILE_ARCHIVE_TRIES : 1;
    int rc = url_request(src, dst, flags);
    while (rc == HTTP_ERR_TRANSFER && --tries > 0) {
        http_connect_failure = 0;
        rc = url_request(src, dst, flags);
    }
    return url_error(src, rc, flags & fo_quiet);
}

int file_copy_url_checked(const char* src, const char* dst, int flags)
{
    int rc = file_copy_url(src, dst, flags);
    if (rc || !g_file_set.checksum || (flags & fo_nochecksum) || !file_is_url(src)) return rc;
    rc = verify_copy(dst, src, flags);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_print_text(src);
        out_print_text(" not copied\n");
        file_erase(dst);
    }
    return rc;
}

int file_url_info(const char* url, long long* length, int quiet)
{
    http_connect_failure = 0;
    if (!file_is_url(url)) return 0;
    url_request_init(&http_request);
    int rc = file_parse_url(url);
    if (!rc) {
        rc = g_file_hooks.http_head ? g_file_hooks.http_head(&http_request) : HTTP_ERR_NOT_BUILT;
        if (!rc && length) *length = http_request.content_length;
    }
    return url_error(url, rc, quiet);
}

int file_parse_url(const char* url)
{
    char buf[FILE_NAME_BYTES];
    if (strlen(url) < 4 || !copy_name(buf, url)) return HTTP_ERR_PROTOCOL;
    // Scheme: letters directly followed by "://" within the first nine characters.
    int colon = -1;
    for (int i = 0; i < 9 && buf[i]; i++) {
        char c = buf[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
        if (c == ':') colon = i;
        break;
    }
    if (colon <= 0 || strncmp(buf + colon, "://", 3) != 0) return HTTP_ERR_PROTOCOL;
    char scheme[HTTP_SCHEME_BYTES];
    for (int i = 0; i < colon; i++) scheme[i] = (char)(buf[i] | 0x20);
    scheme[colon] = '\0';
    if (strcmp(scheme, "http") != 0) return HTTP_ERR_PROTOCOL;
    memcpy(http_request.scheme, scheme, (size_t)colon + 1);
    const char* rest = buf + colon + 3;

    size_t hl = strcspn(rest, ":/");
    memcpy(http_request.host, rest, hl);
    http_request.host[hl] = '\0';
    rest += hl;

    if (*rest == ':') {
        rest++;
        if (*rest >= '0' && *rest <= '9') {
            long port = 0;
            while (*rest >= '0' && *rest <= '9') {
                port = port * 10 + (*rest++ - '0');
                if (port > 99999) return HTTP_ERR_PORT;
            }
            http_request.port = (int)port;
        }
    }
    if (!*rest) {
        strcpy(http_request.path, "/");
    } else if (*rest == '/') {
        strcpy(http_request.path, rest);
    } else {
        return HTTP_ERR_URL;
    }
    return 0;
}

// ---- directories ----

// Copies a directory path without one trailing separator; false when nothing is left.
static bool dir_arg(char* out, const char* path)
{
    if (!path || !*path || !copy_name(out, path)) return false;
    size_t n = strlen(out);
    if (out[n - 1] == '/' || out[n - 1] == '\\') {
        if (n == 1) return false;
        out[n - 1] = '\0';
    }
    return expand_home(out);
}

int file_mkdir(const char* path, int is_public)
{
    char d[FILE_NAME_BYTES];
    if (!dir_arg(d, path)) return 1;
    if (plat_mkdir(d) != 0) return 1;
    // A public directory lets its owner read, write and enter it whatever the umask.
    if (is_public && plat_chmod(d, 0755) != 0) return 1;
    return 0;
}

int file_mkdir_all(const char* path, int is_public)
{
    if (!path || !*path) return 1;
    if (file_mkdir(path, is_public) == 0) return 0;
    char parent[FILE_NAME_BYTES];
    if (!copy_name(parent, path)) return 1;
    size_t n = strlen(parent);
    if (n > 1 && (parent[n - 1] == '/' || parent[n - 1] == '\\')) parent[--n] = '\0';
    char* cut = nullptr;
    for (char* p = parent; *p; p++)
        if (*p == '/' || *p == '\\') cut = p;
    if (!cut || cut == parent) return 1;
    *cut = '\0';
    if (!plat_is_dir(parent) && file_mkdir_all(parent, is_public) != 0) return 1;
    return file_mkdir(path, is_public);
}

int file_rmdir(const char* path)
{
    char d[FILE_NAME_BYTES];
    if (!dir_arg(d, path)) return 1;
    return plat_rmdir(d) == 0 ? 0 : 1;
}

// ---- byte reader ----

// ---- date texts ----

int date_format_stamp(int day, int month, int year, char* out)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -999 || year > 9999) {
        strcpy(out, " invld date");
        return 1;
    }
    snprintf(out, 16, "%2d %s%5d", day, k_month_names[month - 1], year);
    return 0;
}

char* dta_time_stamp(char* out)
{
    int hour, minute, second, month, day, year;
    plat_local_time(&hour, &minute, &second, &month, &day, &year);
    char buf[48];
    date_format_stamp(day, month, year, buf);
    size_t n = strlen(buf);
    snprintf(buf + n, sizeof buf - n, " %02d:%02d", hour, minute);
    buf[FILE_STAMP_BYTES - 1] = '\0';
    memcpy(out, buf, FILE_STAMP_BYTES);
    return out;
}

// ---- temporary files opened at once ----

int file_create_temp(char* path_out, size_t size, const char* suffix)
{
    path_out[0] = '\0';
    for (int attempt = 0; attempt < 100; attempt++) {
        char name[FILE_NAME_BYTES];
        file_new_tempfile(name, sizeof name);
        std::string full = std::string(name) + (suffix ? suffix : "");
        if (full.size() >= size) return -1;
        int fd = plat_open(full.c_str(), PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                           PLAT_MODE_PRIVATE);
        if (fd >= 0) {
            memcpy(path_out, full.c_str(), full.size() + 1);
            return fd;
        }
    }
    return -1;
}

