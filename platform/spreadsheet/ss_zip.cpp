// Zip archives held in memory, over minizip with memory streams: the
// container of .xlsx workbooks.
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/spreadsheet/ss_files.h"

namespace {

// An entry larger than this is refused (no worksheet part comes near it).
constexpr uint64_t SS_ZIP_ENTRY_MAX = (uint64_t)1 << 31;
// A deflated stream gives at most 1032 bytes for each of its own (258 from
// one bit of a length code and one of a distance code), and a short one a
// little more: an entry claiming more than that of what it takes in the
// archive is damaged.
constexpr uint64_t SS_ZIP_MAX_RATIO = 1032;
constexpr uint64_t SS_ZIP_RATIO_SLACK = 1024;
// Inflated bytes are taken in steps of this size, and the buffer reserved
// at the start is at most SS_ZIP_RESERVE_MAX: the memory an entry takes
// follows what it really holds, not what its header claims.
constexpr unsigned SS_ZIP_STEP = 1u << 16;
// A part read whole (into one text, then one document) larger than this is
// refused: no workbook, relationship or styles part comes near it, and the
// parts that grow with the data are read piece by piece.
constexpr uint64_t SS_ZIP_WHOLE_MAX = (uint64_t)1 << 28;
constexpr uint64_t SS_ZIP_RESERVE_MAX = (uint64_t)1 << 22;

struct mem_stream {
    const char* data;     // reading: the archive
    std::string* out;     // writing: the archive being made
    uint64_t size;        // reading: bytes of the archive
    uint64_t pos;         // current position
};

voidpf ZCALLBACK mem_open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK mem_read(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* m = (mem_stream*)stream;
    uint64_t total = m->out ? m->out->size() : m->size;
    const char* base = m->out ? m->out->data() : m->data;
    if (m->pos >= total) return 0;
    uint64_t n = std::min<uint64_t>(size, total - m->pos);
    memcpy(buf, base + m->pos, n);
    m->pos += n;
    return (uLong)n;
}

uLong ZCALLBACK mem_write(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* m = (mem_stream*)stream;
    if (!m->out) return 0;
    if (m->pos + size > m->out->size()) m->out->resize(m->pos + size);
    memcpy(m->out->data() + m->pos, buf, size);
    m->pos += size;
    return size;
}

ZPOS64_T ZCALLBACK mem_tell(voidpf, voidpf stream) { return ((mem_stream*)stream)->pos; }

long ZCALLBACK mem_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* m = (mem_stream*)stream;
    uint64_t total = m->out ? m->out->size() : m->size;
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : total;
    if (base + offset > total) return -1;
    m->pos = base + offset;
    return 0;
}

int ZCALLBACK mem_close(voidpf, voidpf) { return 0; }
int ZCALLBACK mem_error(voidpf, voidpf) { return 0; }

voidpf ZCALLBACK mem_open64(voidpf opaque, const void* name, int mode) { return mem_open(opaque, name, mode); }

void fill_funcs(zlib_filefunc64_def* f, mem_stream* m)
{
    f->zopen64_file = mem_open64;
    f->zread_file = mem_read;
    f->zwrite_file = mem_write;
    f->ztell64_file = mem_tell;
    f->zseek64_file = mem_seek;
    f->zclose_file = mem_close;
    f->zerror_file = mem_error;
    f->opaque = m;
}

}  // namespace

struct ss_zip_reader {
    mem_stream stream;   // the archive bytes
    unzFile uz;          // minizip's handle
};

ss_zip_reader* ss_zip_open(const void* data, size_t n)
{
    auto* z = new ss_zip_reader{{(const char*)data, nullptr, n, 0}, nullptr};
    zlib_filefunc64_def f;
    fill_funcs(&f, &z->stream);
    z->uz = unzOpen2_64("", &f);
    if (!z->uz) {
        delete z;
        return nullptr;
    }
    return z;
}

void ss_zip_close(ss_zip_reader* z)
{
    if (!z) return;
    unzClose(z->uz);
    delete z;
}

bool ss_zip_has(ss_zip_reader* z, const char* name)
{
    return unzLocateFile(z->uz, name, 1) == UNZ_OK;
}

struct ss_zip_part {
    ss_zip_reader* z;      // the archive, its current entry open
    std::string name;      // the entry's name, for messages
    uint64_t size;         // the inflated size its header gives
    uint64_t taken;        // bytes inflated so far
    bool open;             // the entry is still open in minizip
};

ss_zip_part* ss_zip_part_open(ss_zip_reader* z, const char* name, std::string* err)
{
    if (unzLocateFile(z->uz, name, 1) != UNZ_OK) {
        *err = std::string("missing part ") + name;
        return nullptr;
    }
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z->uz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > SS_ZIP_ENTRY_MAX) {
        *err = std::string("unreadable part ") + name;
        return nullptr;
    }
    if (info.compressed_size > z->stream.size ||
        info.uncompressed_size > info.compressed_size * SS_ZIP_MAX_RATIO + SS_ZIP_RATIO_SLACK) {
        *err = std::string("corrupt part ") + name;
        return nullptr;
    }
    if (unzOpenCurrentFile(z->uz) != UNZ_OK) {
        *err = std::string("unreadable part ") + name;
        return nullptr;
    }
    return new ss_zip_part{z, name, info.uncompressed_size, 0, true};
}

long ss_zip_part_read(ss_zip_part* p, char* buf, size_t cap, std::string* err)
{
    if (!p->open) return 0;
    // Inflate no more than the header promises; one byte more is a fault.
    const int n = unzReadCurrentFile(p->z->uz, buf, (unsigned)std::min<size_t>(cap, SS_ZIP_STEP));
    bool ok = n >= 0 && p->taken + (uint64_t)n <= p->size;
    if (ok && n > 0) {
        p->taken += (uint64_t)n;
        return n;
    }
    // The end (or a fault): the checksum is tested as the entry closes.
    p->open = false;
    const int close_rc = unzCloseCurrentFile(p->z->uz);
    if (!ok || close_rc != UNZ_OK || p->taken != p->size) {
        *err = "corrupt part " + p->name;
        return -1;
    }
    return 0;
}

void ss_zip_part_close(ss_zip_part* p)
{
    if (!p) return;
    if (p->open) unzCloseCurrentFile(p->z->uz);
    delete p;
}

bool ss_zip_entry(ss_zip_reader* z, const char* name, std::string* out, std::string* err)
{
    out->clear();
    std::unique_ptr<ss_zip_part, void (*)(ss_zip_part*)> p(ss_zip_part_open(z, name, err),
                                                          ss_zip_part_close);
    if (!p) return false;
    if (p->size > SS_ZIP_WHOLE_MAX) {
        *err = std::string("part too large ") + name;
        return false;
    }
    out->reserve((size_t)std::min<uint64_t>(p->size, SS_ZIP_RESERVE_MAX));
    char step[SS_ZIP_STEP];
    for (;;) {
        const long n = ss_zip_part_read(p.get(), step, sizeof step, err);
        if (n == 0) return true;
        if (n < 0) break;
        out->append(step, (size_t)n);
    }
    out->clear();
    out->shrink_to_fit();
    return false;
}

bool ss_zip_write(const std::pair<std::string, std::string>* entries, size_t n, std::string* out)
{
    out->clear();
    mem_stream m{nullptr, out, 0, 0};
    zlib_filefunc64_def f;
    fill_funcs(&f, &m);
    zipFile zf = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &f);
    if (!zf) return false;
    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
        zip_fileinfo fi;
        memset(&fi, 0, sizeof fi);
        // A fixed stamp keeps the bytes of a saved book reproducible.
        fi.tmz_date.tm_year = 2000;
        fi.tmz_date.tm_mon = 0;
        fi.tmz_date.tm_mday = 1;
        ok = zipOpenNewFileInZip64(zf, entries[i].first.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        if (ok)
            ok = zipWriteInFileInZip(zf, entries[i].second.data(), (unsigned)entries[i].second.size()) ==
                 ZIP_OK;
        if (ok) ok = zipCloseFileInZip(zf) == ZIP_OK;
    }
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok;
}
