// File layer: chunked reads and writes, file messages and temporary files.
#include "kernel/system/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "kernel/output/output.h"

// Moves blocks through read and write system calls, words file errors and makes temporary files.
// The two transfer loops share chunk_piece and report bytes moved, so a caller detects a short
// transfer by comparing the count with len. file_create_temp gets its directory from file_temp_dir
// and hands the open descriptor to its caller.
enum { FILE_CHUNK = 16 * 1024, FILE_CHUNK_ABOVE = 32 * 1024 };

// Blocks above 32 KiB move in 16 KiB pieces; smaller ones in one call.
static long chunk_piece(long len, long done)
{
    long left = len - done;
    // With len 40000 the pieces are 16384, 16384 and 7232; a len of exactly 32768 still goes in
    // one call.
    return len > FILE_CHUNK_ABOVE && left > FILE_CHUNK ? (long)FILE_CHUNK : left;
}

long file_read_chunked(int fd, void* buf, long len)
{
    char* p = (char*)buf;
    long done = 0;
    while (done < len) {
        long piece = chunk_piece(len, done);
        ssize_t n = read(fd, p + done, (size_t)piece);
        if (n < 0 && errno == EINTR) continue;
        // An error after some progress gives the partial count; -1 means nothing was read.
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

long file_write_chunked(int fd, const void* data, long len)
{
    const char* p = (const char*)data;
    long done = 0;
    while (done < len) {
        long piece = chunk_piece(len, done);
        ssize_t n = write(fd, p + done, (size_t)piece);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes counts as a failure, since retrying it could loop forever.
        if (n <= 0) return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

int file_msg_rc(const char* name, int code)
{
    const char* msg = nullptr;
    switch (code) {
    case 601: msg = "not found"; break;
    case 602: msg = "already exists"; break;
    case 603: msg = "could not be opened"; break;
    case 608: msg = "is read-only; cannot be modified or erased"; break;
    case 609: msg = "could not be written to"; break;
    case 610: msg = "not in the expected format"; break;
    case 688: msg = "is corrupt"; break;
    case 692: msg = "could not be read"; break;
    case 693: msg = "could not be closed"; break;
    case 699: msg = "could not be accessed"; break;
    // Unlisted codes come back without a message.
    default: return code;
    }
    out_msg_class = OUT_ERROR;
    if (name && *name) out_printf("file %s %s\n", name, msg);
    else out_printf("file %s\n", msg);
    return code;
}

const char* file_temp_dir()
{
    const char* d = getenv("ORVEXTMP");
    if (d && *d) return d;
    d = getenv("TMPDIR");
    if (d && *d) return d;
    return "/tmp";
}

int file_create_temp(char* path_out, size_t size, const char* suffix)
{
    std::string tmpl = std::string(file_temp_dir()) + "/QV" + std::to_string(getpid()) + "_XXXXXX" +
                       (suffix ? suffix : "");
    std::string buf = tmpl;
    // mkstemps fills in the X's in place and needs the suffix length to find them before the
    // suffix.
    int fd = mkstemps(buf.data(), suffix ? (int)strlen(suffix) : 0);
    if (fd < 0) return -1;
    fchmod(fd, 0600);
    snprintf(path_out, size, "%s", buf.c_str());
    return fd;
}
