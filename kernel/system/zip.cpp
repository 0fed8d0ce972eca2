// Zip archives: the packing and unpacking routines of the `_zipfile` and
// `_unzipfile` commands (zip_cmd.cpp) and the package commands.
//
// Unpacking writes only below the current directory: an entry whose name is
// rooted, starts with "~" (the home directory to the file layer), carries a
// drive or has a ".." component is refused, as is one whose existing folders
// lead outside through a link; a link in an entry's own place is removed,
// never written through. Names are taken whole: one too long for a file name
// is refused, never cut. Control bytes of names are shown escaped. Archives
// and entries are written under temporary names and replace the old files
// only when whole.
#include "kernel/system/zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/zip_internal.h"
#include "platform/fs.h"

// ---- the job ----

static char* zip_strdup(const char* text)
{
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    if (copy) memcpy(copy, text, n);
    return copy;
}

// Overwrites a secret before its memory is given back.
static void zip_wipe_free(char* text)
{
    if (!text) return;
    volatile char* p = text;
    while (*p) *p++ = '\0';
    free(text);
}

int zip_job_init(zip_job* job)
{
    if (!job) return RC_LIMIT;
    job->name = nullptr;
    job->password = nullptr;
    job->mode = ZIP_MODE_OVERWRITE;
    job->level = ZIP_LEVEL_DEFAULT;
    job->files = nullptr;
    job->archive = nullptr;
    return 0;
}

void zip_job_free(zip_job* job)
{
    if (!job) return;
    free(job->name);
    zip_wipe_free(job->password);
    job->name = job->password = nullptr;
    while (job->files) {
        zip_name* next = job->files->next;
        free(job->files->name);
        free(job->files);
        job->files = next;
    }
}

static int zip_set_text(char** slot, const char* text)
{
    char* copy = zip_strdup(text);
    if (!copy) return 909;
    *slot = copy;
    return 0;
}

int zip_set_name(zip_job* job, const char* name)
{
    if (!job || !name) return RC_LIMIT;
    free(job->name);
    job->name = nullptr;
    return zip_set_text(&job->name, name);
}

int zip_set_password(zip_job* job, const char* password)
{
    if (!job || !password) return RC_LIMIT;
    zip_wipe_free(job->password);
    job->password = nullptr;
    return zip_set_text(&job->password, password);
}

int zip_set_level(zip_job* job, int level)
{
    if (job) job->level = level < 0 || level > 9 ? ZIP_LEVEL_DEFAULT : level;
    return 0;
}

int zip_add_file(const char* name, zip_job* job)
{
    if (!job || !name) return RC_LIMIT;
    zip_name* node = static_cast<zip_name*>(malloc(sizeof(zip_name)));
    char* copy = zip_strdup(name);
    if (!node || !copy) {
        free(node);
        free(copy);
        return 909;
    }
    node->name = copy;
    node->next = job->files;
    job->files = node;
    return 0;
}

int zip_add_folder(zip_job* job, const char* folder)
{
    if (!job || !folder) return RC_LIMIT;
    if (!plat_is_dir(folder)) return plat_is_file(folder) ? RC_LIMIT : 601;
    dir_listing listing{};
    if (path_dir_open(folder, &listing, 1) != 0) return 601;
    // The listing is sorted so that an archive's order does not depend on the file system.
    std::vector<std::string> names;
    dir_entry e;
    while (!path_dir_next_match(-1, &e, &listing)) names.push_back(e.name);  // false: an entry
    path_dir_close(&listing);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string path = folder;
        if (path.empty() || path.back() != '/') path += '/';
        path += n;
        // A linked directory is not walked (a link may lead back up the tree).
        int rc = plat_is_dir(path.c_str()) && !plat_is_link(path.c_str())
                     ? zip_add_folder(job, path.c_str())
                     : zip_add_file(path.c_str(), job);
        if (rc) return rc;
    }
    return 0;
}

// ---- writing ----

int zip_file_crc(const char* name, unsigned char* buf, unsigned long* crc)
{
    *crc = 0;
    int fd = plat_open(name, PLAT_O_READ, 0);
    if (fd < 0) return -1;
    uLong sum = crc32(0L, Z_NULL, 0);
    long got;
    while ((got = plat_read(fd, buf, ZIP_PIECE)) > 0) sum = crc32(sum, buf, (uInt)got);
    plat_close(fd);
    if (got < 0) return -1;
    *crc = sum;
    return 0;
}

// The entry name of a file: rooted and leading "." and ".." components are
// dropped (so that the archive unpacks below any directory), as is a drive.
static std::string zip_entry_name_of(const char* file)
{
    const char* p = file;
    if (isalpha((unsigned char)p[0]) && p[1] == ':' && (p[2] == '/' || p[2] == '\\')) p += 3;
    for (;;) {
        if (*p == '/') p++;
        else if (p[0] == '.' && p[1] == '/') p += 2;
        else if (p[0] == '.' && p[1] == '.' && p[2] == '/') p += 3;
        else break;
    }
    return p;
}

static void zip_error_line(const char* a, const char* b, const char* c)
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_newline();
}

// Packs one file into the open archive: 0, or 691 when the entry could not
// be opened, or 693 once a write to the archive failed (`*failed` set).
static int zip_pack_one(zip_job* job, const char* file, unsigned char* buf, const int* failed)
{
    const std::string entry = zip_entry_name_of(file);
    zip_fileinfo info{};
    const long long mtime = plat_file_mtime(file);
    if (mtime >= 0) {
        plat_tm local{};
        plat_local_time_of(mtime, &local);
        info.tmz_date.tm_sec = (uInt)local.second;
        info.tmz_date.tm_min = (uInt)local.minute;
        info.tmz_date.tm_hour = (uInt)local.hour;
        info.tmz_date.tm_mday = (uInt)local.day;
        info.tmz_date.tm_mon = (uInt)(local.month - 1);
        info.tmz_date.tm_year = (uInt)local.year;
    } else {
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
    }
    out_msg_class = OUT_TEXT;
    out_print_text("    adding: ");
    out_print_text(entry.c_str());
    out_newline();

    // A file that cannot be read is skipped before its entry is made, so the
    // archive never holds an empty stand-in for it.
    int fd = plat_is_dir(file) ? -1 : plat_open(file, PLAT_O_READ, 0);
    if (fd < 0) {
        zip_error_line("error reading ", file, " file; skipping");
        return 0;
    }
    unsigned long crc = 0;
    if (job->password && zip_file_crc(file, buf, &crc) != 0) crc = 0;
    const int zip64 = plat_file_size(file) >= 0xffffffffLL ? 1 : 0;
    // With a password the entry's bytes are compressed and encrypted here and
    // handed to the archive raw, flagged as encrypted.
    const bool sealed = job->password != nullptr;
    int zr = sealed ? zipOpenNewFileInZip4_64(job->archive, entry.c_str(), &info, nullptr, 0, nullptr, 0,
                                              nullptr, Z_DEFLATED, job->level, 1, -MAX_WBITS,
                                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                              ZIP_FLAG_ENCRYPTED, zip64)
                    : zipOpenNewFileInZip3_64(job->archive, entry.c_str(), &info, nullptr, 0, nullptr, 0,
                                              nullptr, Z_DEFLATED, job->level, 0, -MAX_WBITS,
                                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, zip64);
    if (zr != ZIP_OK) {
        plat_close(fd);
        zip_error_line("error writing ", file, " to zip file; skipping");
        return rc_message(691);
    }
    zip_sealer sealer{};
    std::string out;
    bool write_failed = sealed && !zip_sealer_begin(&sealer, job->password, (uint32_t)crc, job->level, &out);
    if (!write_failed && !out.empty())
        write_failed = zipWriteInFileInZip(job->archive, out.data(), (unsigned)out.size()) < 0;
    uLong sum = crc32(0L, Z_NULL, 0);
    ZPOS64_T total = 0;
    long got = 0;
    while (!write_failed && !*failed && (got = plat_read(fd, buf, ZIP_PIECE)) > 0) {
        sum = crc32(sum, buf, (uInt)got);
        total += (ZPOS64_T)got;
        if (sealed) {
            out.clear();
            write_failed = !zip_sealer_feed(&sealer, buf, (unsigned)got, false, &out) ||
                           (!out.empty() &&
                            zipWriteInFileInZip(job->archive, out.data(), (unsigned)out.size()) < 0);
        } else {
            write_failed = zipWriteInFileInZip(job->archive, buf, (unsigned)got) < 0;
        }
    }
    if (sealed && !write_failed) {
        out.clear();
        write_failed = !zip_sealer_feed(&sealer, nullptr, 0, true, &out) ||
                       (!out.empty() && zipWriteInFileInZip(job->archive, out.data(), (unsigned)out.size()) < 0);
    }
    zip_sealer_end(&sealer);
    plat_close(fd);
    if (write_failed || *failed) {
        out_msg_class = OUT_ERROR;
        out_print_text("error in ");
        out_print_text("writing ");
        out_print_text(file);
        out_print_text(" in zip file\n");
        return 693;
    }
    if (got < 0) zip_error_line("error reading ", file, " file; skipping");
    const int closed = sealed ? zipCloseFileInZipRaw64(job->archive, total, sum)
                              : zipCloseFileInZip(job->archive);
    if (closed != ZIP_OK) {
        zip_error_line("error while closing ", file, " in zip file");
        return 693;
    }
    return *failed ? 693 : 0;
}

// The archive library's file functions over one open descriptor of the
// platform layer (the temporary file of a replacing write): the library
// neither opens nor closes it, and a short write is remembered.
struct zip_stream {
    int fd;        // the descriptor written
    int failed;    // 1 after a read, write or seek failed
};

static voidpf ZCALLBACK zs_open(voidpf opaque, const void*, int)
{
    return opaque;
}

static uLong ZCALLBACK zs_read(voidpf, voidpf stream, void* buf, uLong size)
{
    zip_stream* z = static_cast<zip_stream*>(stream);
    const unsigned long got = plat_read_full(z->fd, buf, size);
    return (uLong)got;
}

// A failed write is remembered and every later write dropped, but the
// library is told the bytes went out: its own paths for a failed write leave
// blocks it allocated behind (an entry whose header could not be written is
// never closed), while on the normal paths it frees all it holds. The writer
// checks the remembered failure after each entry and at the close, and then
// discards the temporary file.
static uLong ZCALLBACK zs_write(voidpf, voidpf stream, const void* buf, uLong size)
{
    zip_stream* z = static_cast<zip_stream*>(stream);
    if (!z->failed && plat_write_full(z->fd, buf, size) != size) z->failed = 1;
    return size;
}

static ZPOS64_T ZCALLBACK zs_tell(voidpf, voidpf stream)
{
    zip_stream* z = static_cast<zip_stream*>(stream);
    const long long at = plat_seek(z->fd, 0, 1);
    return at < 0 ? (ZPOS64_T)-1 : (ZPOS64_T)at;
}

static long ZCALLBACK zs_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    zip_stream* z = static_cast<zip_stream*>(stream);
    const int whence = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? 1 : 2;
    if (plat_seek(z->fd, (long long)offset, whence) < 0) {
        z->failed = 1;
        return -1;
    }
    return 0;
}

static int ZCALLBACK zs_close(voidpf, voidpf)
{
    return 0;
}

static int ZCALLBACK zs_error(voidpf, voidpf stream)
{
    return static_cast<zip_stream*>(stream)->failed;
}

// Copies the archive being added to into the new file: 0, or 699 after its message.
static int zip_copy_old(const char* from, replace_file* rf, unsigned char* buf)
{
    int in = plat_open(from, PLAT_O_READ, 0);
    if (in < 0) return rc_message(691);
    long got;
    while ((got = plat_read(in, buf, ZIP_PIECE)) > 0) {
        if (plat_write_full(rf->fd, buf, (unsigned long)got) != (unsigned long)got) {
            plat_close(in);
            out_msg_class = OUT_ERROR;
            out_print_text("insufficient disk space\n");
            return RC_DISK;
        }
    }
    plat_close(in);
    if (got < 0) return rc_message(691);
    return 0;
}

int zip_write_archive(zip_job* job)
{
    if (!job || !job->name) return RC_LIMIT;
    std::vector<unsigned char> buf(ZIP_PIECE);
    // The archive is written under a temporary name beside it and replaces
    // the old one only when whole: a failure leaves the old archive as it was.
    replace_file rf;
    int rc = file_replace_open(&rf, job->name, FILE_REPLACE_QUIET);
    if (rc) return rc;
    const bool add = job->mode == ZIP_MODE_ADD && plat_is_file(rf.path);
    if (add && (rc = zip_copy_old(rf.path, &rf, buf.data()))) {
        file_replace_abort(&rf);
        return rc;
    }
    zip_stream stream{rf.fd, 0};
    zlib_filefunc64_def io{zs_open, zs_read, zs_write, zs_tell, zs_seek, zs_close, zs_error, &stream};
    job->archive = zipOpen2_64(rf.path, add ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr, &io);
    if (!job->archive) {
        file_replace_abort(&rf);
        return rc_message(691);
    }
    for (zip_name* n = job->files; n && !rc; n = n->next)
        rc = zip_pack_one(job, n->name, buf.data(), &stream.failed);
    if (zipClose(job->archive, nullptr) != ZIP_OK || stream.failed) {
        zip_error_line("error while closing ", job->name, "");
        if (!rc) rc = 693;
    }
    job->archive = nullptr;
    if (rc) {
        file_replace_abort(&rf);
        return rc;
    }
    return file_replace_commit(&rf);
}

// ---- extracting ----

bool zip_entry_name_safe(const char* name)
{
    if (!name || !name[0]) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    // The file layer reads a leading "~" as the home directory and drops a
    // leading double quote.
    if (name[0] == '~' || name[0] == '"') return false;
    if (isalpha((unsigned char)name[0]) && name[1] == ':') return false;
    const char* p = name;
    while (*p) {
        const char* e = p;
        while (*e && *e != '/' && *e != '\\') e++;
        if (e - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *e ? e + 1 : e;
    }
    return true;
}

// Makes each directory of a relative path up to its last separator, one level after the other.
static void zip_make_parents(const std::string& path)
{
    for (size_t i = path.find('/'); i != std::string::npos; i = path.find('/', i + 1))
        if (i > 0) plat_mkdir(path.substr(0, i).c_str());
}

// True when every folder of a relative path that exists already lies below
// the current directory once its links are followed: an entry never lands
// outside through a linked folder.
static bool zip_folders_inside(const std::string& path)
{
    std::string here = plat_resolved_path(".");
    if (here.empty() || here.back() != '/') here += '/';
    for (size_t i = path.find('/'); i != std::string::npos; i = path.find('/', i + 1)) {
        const std::string folder = path.substr(0, i);
        if (folder.empty()) continue;
        if (!plat_is_link(folder.c_str()) && !plat_is_dir(folder.c_str())) return true;
        std::string real = plat_resolved_path(folder.c_str());
        if (real.empty() || real.back() != '/') real += '/';
        if (real.compare(0, here.size(), here) != 0) return false;
    }
    return true;
}

// Opens the new file of an entry under a temporary name beside out, making
// its folders first: 0, or a code after its message.
static int zip_create_output(const std::string& out, replace_file* rf)
{
    if (out.find('/') != std::string::npos) zip_make_parents(out);
    // A link in the entry's place is replaced by the entry, never written
    // through, and only once the entry is whole.
    return file_replace_open(rf, out.c_str(), FILE_REPLACE_QUIET | FILE_REPLACE_LINK);
}

// The entry's MS-DOS date and time, read as local time.
static time_t zip_entry_time(const unz_file_info64& info)
{
    struct tm t {};
    t.tm_sec = (int)info.tmu_date.tm_sec;
    t.tm_min = (int)info.tmu_date.tm_min;
    t.tm_hour = (int)info.tmu_date.tm_hour;
    t.tm_mday = (int)info.tmu_date.tm_mday;
    t.tm_mon = (int)info.tmu_date.tm_mon;
    t.tm_year = (int)info.tmu_date.tm_year - 1900;
    t.tm_isdst = -1;
    return mktime(&t);
}

// An entry name as it is shown: control bytes (an archive's names may hold
// terminal commands) are written as \xHH.
static std::string zip_shown(const std::string& name)
{
    std::string shown;
    for (unsigned char c : name) {
        if (c >= 0x20 && c != 0x7f) {
            shown += (char)c;
            continue;
        }
        char esc[5];
        snprintf(esc, sizeof esc, "\\x%02x", c);
        shown += esc;
    }
    return shown;
}

// The refusal of an entry by its name: "unsafe entry name" or "entry name too long".
static int zip_refuse_name(const std::string& name, bool too_long, int quiet)
{
    if (!quiet) {
        out_msg_class = OUT_ERROR;
        if (too_long)
            out_printf("    entry name \"%s\" refused: entry name too long\n", zip_shown(name).c_str());
        else
            out_printf("    unsafe entry name \"%s\" refused: it would be written outside the "
                       "current directory\n", zip_shown(name).c_str());
    }
    return 691;
}

// True when a part of the name (between separators) is longer than a file
// system takes as one name.
static bool zip_part_too_long(const std::string& name)
{
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find_first_of("/\\", at);
        if (end == std::string::npos) end = name.size();
        if (end - at > ZIP_ENTRY_PART_MAX) return true;
        at = end + 1;
    }
    return false;
}

int zip_extract_entry(void* archive, int without_paths, int overwrite, const char* password,
                      int quiet)
{
    unz_file_info64 info;
    auto no_info = [quiet]() {
        if (!quiet) {
            out_msg_class = OUT_ERROR;
            out_print_text("error getting file information\n");
            file_msg_rc("", 601);
        }
        return 601;
    };
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return no_info();
    // The name is read whole (the format allows 65535 bytes): a cut name
    // would be another file's.
    std::vector<char> raw(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, raw.data(), (uLong)raw.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return no_info();
    // A name holding a zero byte ends there in every later use: it is
    // refused rather than taken for its first part.
    const std::string whole(raw.data(), info.size_filename);
    if (whole.find('\0') != std::string::npos) return zip_refuse_name(whole, false, quiet);
    if (whole.size() >= FILE_NAME_BYTES || zip_part_too_long(whole)) return zip_refuse_name(whole, true, quiet);
    // Separators written as backslashes become slashes.
    std::string name = whole;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!zip_entry_name_safe(whole.c_str()) || (!without_paths && !zip_folders_inside(name)))
        return zip_refuse_name(whole, false, quiet);
    if (name.back() == '/') {
        if (!without_paths) {
            zip_make_parents(name);
        }
        return 0;
    }
    const std::string out = without_paths ? name.substr(name.rfind('/') + 1) : name;
    // The name checked is the name opened: the file layer must take it as it
    // is (no home directory, no quote dropped), so that the existence check
    // and the new file are of the same file below the current directory.
    char opened[FILE_NAME_BYTES];
    if (!zip_entry_name_safe(out.c_str()) || !file_local_name(out.c_str(), opened) || out != opened)
        return zip_refuse_name(whole, false, quiet);
    const std::string shown = zip_shown(out);

    // Entries are read raw: decryption, inflation and the CRC check are done here.
    auto reader = std::make_unique<zip_opener>();
    if (zip_opener_begin(reader.get(), archive, info.flag, info.crc, info.dosDate,
                         (int)info.compression_method, password) != 0) {
        if (!quiet) {
            out_msg_class = OUT_ERROR;
            out_print_text("    error unzipping file: ");
            out_print_text(zip_shown(name).c_str());
            out_newline();
            if (password) out_print_text("    password may be incorrect\n");
            rc_message(603);
        }
        return 603;
    }
    if (!overwrite && (plat_is_file(out.c_str()) || plat_is_link(out.c_str()))) {
        if (!quiet) {
            out_msg_class = OUT_TEXT;
            out_print_text("    can't overwrite \"");
            out_print_text(shown.c_str());
            out_print_text("\"; skipping\n");
        }
        zip_opener_end(reader.get());
        return 0;
    }
    // The entry is written beside a file of its name and replaces it only when whole.
    replace_file rf;
    if (zip_create_output(out, &rf) != 0) {
        zip_opener_end(reader.get());
        return 603;
    }
    const int fd = rf.fd;
    if (!quiet) {
        out_msg_class = OUT_TEXT;
        out_print_text("    inflating: ");
        out_print_text(shown.c_str());
        out_newline();
    }
    std::vector<unsigned char> buf(ZIP_PIECE);
    int rc = 0;
    for (;;) {
        const int got = zip_opener_read(reader.get(), buf.data(), ZIP_PIECE);
        if (got == 0) break;
        if (got < 0) {
            if (!quiet) {
                file_msg_standard(shown.c_str(), "I/O error on read");
                out_msg_class = OUT_ERROR;
                out_print_text("error may be caused by incorrect password\n");
            }
            rc = 692;
            break;
        }
        if (plat_write(fd, buf.data(), (unsigned long)got) != got) {
            if (!quiet) file_msg_standard(shown.c_str(), "I/O error on write");
            rc = 693;
            break;
        }
    }
    const int closed = zip_opener_end(reader.get());
    if (rc || closed) {
        file_replace_abort(&rf);
        return rc ? rc : closed;
    }
    // The last-write time becomes the entry's; the last-access time stays.
    plat_set_file_mtime(fd, (long long)zip_entry_time(info));
    return file_replace_commit(&rf);
}

int zip_open_archive(zip_job* job, int quiet, const char* entry)
{
    if (!job || !job->name) return RC_LIMIT;
    unzFile uf = unzOpen64(job->name);
    if (!uf) {
        const std::string with_ext = std::string(job->name) + ".zip";
        uf = unzOpen64(with_ext.c_str());
    }
    if (!uf) {
        if (quiet) return 601;
        out_msg_class = OUT_ERROR;
        out_printf("cannot open %s or %s.zip\n", job->name, job->name);
        return rc_message(601);
    }
    const int overwrite = job->mode != ZIP_MODE_KEEP;
    int rc = 0;
    if (entry) {
        if (unzLocateFile(uf, entry, 0) != UNZ_OK) {
            if (!quiet) {
                out_msg_class = OUT_ERROR;
                out_printf("file %s was not found in the zip file\n", entry);
            }
            rc = 691;
        } else {
            rc = zip_extract_entry(uf, 0, overwrite, job->password, quiet) ? 691 : 0;
        }
    } else {
        int step = unzGoToFirstFile(uf);
        while (step == UNZ_OK && rc == 0) {
            rc = zip_extract_entry(uf, 0, overwrite, job->password, quiet);
            if (rc == 0) step = unzGoToNextFile(uf);
        }
        if (rc == 0 && step != UNZ_END_OF_LIST_OF_FILE && step != UNZ_OK) rc = step;
    }
    if (rc < 0) {
        rc = 691;
        if (!quiet) rc_message(rc);
    }
    unzClose(uf);
    return rc;
}
