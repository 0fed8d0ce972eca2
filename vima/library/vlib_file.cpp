// Reading and writing Vima library files. Everything read from a file is
// checked before use: the header, every directory entry, each member's
// header and its code, so that a damaged or crafted file is refused as
// corrupt and never read past or run.
#include "vima/library/vlib_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "vima/library/vlib_code.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"

namespace {

enum {
    VRC_NOT_FOUND = 601,
    VRC_CORRUPT = 610,
    VRC_FULL = 611,
    VRC_SHORT = 612,
    VRC_MEMBER_THERE = 602,
    VRC_WRITE = 693,
    VRC_NOMEM = 909,
    VRC_REVERSE_MEM = 9710,
    VRC_EMPTY = 9777,
    OLD_FORMAT = 1,             // a version that is refused as too old
    NO_CLASS_TABLE_BEFORE = 5   // versions below this have no class-name table
};

const unsigned char k_magic[4] = {0x81, 0x92, 0xA7, 0xB9};

bool machine_lsb()
{
    const uint16_t one = 1;
    return *(const unsigned char*)&one == 1;
}

uint32_t swap32(uint32_t x)
{
    return (x >> 24) | ((x >> 8) & 0xff00u) | ((x << 8) & 0xff0000u) | (x << 24);
}
uint16_t swap16(uint16_t x) { return (uint16_t)((x >> 8) | (x << 8)); }

// Whether the file's header integers are in the other order than this machine's.
bool foreign_header(const vlib_directory* d)
{
    return (d->order == VLIB_ORDER_LSB) != machine_lsb();
}

bool read_all(int fd, void* buf, size_t n)
{
    return plat_read_full(fd, buf, n) == n;
}

bool write_all(int fd, const void* buf, size_t n)
{
    return plat_write_full(fd, buf, n) == n;
}

void say(int quiet, const char* text)
{
    if (!quiet) out_print_error(text);
}

// Bytes before the first member: the fixed header, both tables and the name tables.
int64_t directory_bytes(int version, int s)
{
    int64_t per_slot = 8 + VLIB_NAME_BYTES + (version >= NO_CLASS_TABLE_BEFORE ? VLIB_NAME_BYTES : 0);
    return VLIB_HEAD_BYTES + per_slot * s;
}

// The header and directory, checked; 0 or a return code with msg set.
int read_directory(int fd, const char* path, vlib_directory* d, char* msg, size_t msgsize)
{
    auto short_read = [&] {
        snprintf(msg, msgsize, "could not read %s\n", path);
        return VRC_SHORT;
    };
    auto corrupt = [&] {
        snprintf(msg, msgsize, "unable to read; library is corrupt\n");
        return VRC_CORRUPT;
    };
    long long size = plat_seek(fd, 0, 2);
    if (size < 0 || plat_seek(fd, 0, 0) != 0) return short_read();
    d->file_bytes = size;
    unsigned char head[VLIB_HEAD_BYTES];
    if (!read_all(fd, head, 4)) return short_read();
    if (memcmp(head, k_magic, 4) != 0) {
        snprintf(msg, msgsize, "%s not vima library\n", path);
        return VRC_CORRUPT;
    }
    if (!read_all(fd, head + 4, VLIB_HEAD_BYTES - 4)) return short_read();
    d->order = head[4];
    d->zero = head[5];
    uint16_t version;
    uint32_t n, s;
    memcpy(&version, head + 6, 2);
    memcpy(&n, head + 8, 4);
    memcpy(&s, head + 12, 4);
    const bool swap = foreign_header(d);
    if (swap) {
        version = swap16(version);
        n = swap32(n);
        s = swap32(s);
    }
    d->version = (int16_t)version;
    if (d->version > VLIB_VERSION) {
        snprintf(msg, msgsize, "%s from a more recent version of Orvex\n", path);
        return VRC_CORRUPT;
    }
    if (d->version <= OLD_FORMAT) {
        snprintf(msg, msgsize, "%s from a older version of Orvex\n", path);
        return VRC_CORRUPT;
    }
    // Slot and member counts are checked before any table is read.
    if (s < VLIB_MIN_SLOTS || s > VLIB_MAX_SLOTS || n > s) return corrupt();
    d->n = (int32_t)n;
    d->s = (int32_t)s;
    const int64_t dir_bytes = directory_bytes(d->version, d->s);
    if (size < dir_bytes) return short_read();
    if (!read_all(fd, d->first, 4 * s) || !read_all(fd, d->second, 4 * s)) return short_read();
    if (swap)
        for (uint32_t i = 0; i < s; ++i) {
            d->first[i] = (int32_t)swap32((uint32_t)d->first[i]);
            d->second[i] = (int32_t)swap32((uint32_t)d->second[i]);
        }
    if (!read_all(fd, d->names, (size_t)VLIB_NAME_BYTES * s)) return short_read();
    if (d->version >= NO_CLASS_TABLE_BEFORE) {
        if (!read_all(fd, d->classes, (size_t)VLIB_NAME_BYTES * s)) return short_read();
    } else {
        for (uint32_t i = 0; i < s; ++i) d->classes[i][0] = '\0';
    }
    for (int32_t i = 0; i < d->n; ++i) {
        if (!memchr(d->names[i], 0, VLIB_NAME_BYTES) || !memchr(d->classes[i], 0, VLIB_NAME_BYTES))
            return corrupt();
        for (int64_t off : {(int64_t)d->first[i], (int64_t)d->second[i]})
            if (off < dir_bytes || off + VLIB_MEMBER_HEAD > size) return corrupt();
    }
    return 0;
}

// Writes the header and directory in the file's byte order; 0 or 693.
int write_directory(int fd, vlib_directory* d, int quiet)
{
    const bool swap = foreign_header(d);
    unsigned char head[VLIB_HEAD_BYTES];
    memcpy(head, k_magic, 4);
    head[4] = d->order;
    head[5] = 0;
    uint16_t version = (uint16_t)d->version;
    uint32_t n = (uint32_t)d->n, s = (uint32_t)d->s;
    if (swap) {
        version = swap16(version);
        n = swap32(n);
        s = swap32(s);
    }
    memcpy(head + 6, &version, 2);
    memcpy(head + 8, &n, 4);
    memcpy(head + 12, &s, 4);
    std::vector<int32_t> tables((size_t)d->s * 2);
    for (int32_t i = 0; i < d->s; ++i) {
        tables[(size_t)i] = swap ? (int32_t)swap32((uint32_t)d->first[i]) : d->first[i];
        tables[(size_t)(d->s + i)] = swap ? (int32_t)swap32((uint32_t)d->second[i]) : d->second[i];
    }
    bool ok = plat_seek(fd, 0, 0) == 0 && write_all(fd, head, sizeof head) &&
              write_all(fd, tables.data(), tables.size() * 4) &&
              write_all(fd, d->names, (size_t)VLIB_NAME_BYTES * d->s);
    if (ok && d->version >= NO_CLASS_TABLE_BEFORE)
        ok = write_all(fd, d->classes, (size_t)VLIB_NAME_BYTES * d->s);
    if (ok) return 0;
    if (!quiet && out_threshold <= 3) out_print_error("error writing file; library corrupt\n");
    return VRC_WRITE;
}

// The 18-byte header of one copy; swapped for the reversed copy.
void encode_member_header(const vlib_member_header* h, bool swap, unsigned char* out)
{
    uint32_t a = (uint32_t)h->code_bytes, b = (uint32_t)h->words, c = (uint32_t)h->eltype;
    uint16_t o = (uint16_t)h->org, k = (uint16_t)h->kind, st = (uint16_t)h->stamp;
    if (swap) {
        a = swap32(a), b = swap32(b), c = swap32(c);
        o = swap16(o), k = swap16(k), st = swap16(st);
    }
    memcpy(out, &a, 4);
    memcpy(out + 4, &b, 4);
    memcpy(out + 8, &c, 4);
    memcpy(out + 12, &o, 2);
    memcpy(out + 14, &k, 2);
    memcpy(out + 16, &st, 2);
}

int write_copy(int fd, const vlib_member_header* h, const uint32_t* code, bool reversed)
{
    unsigned char head[VLIB_MEMBER_HEAD];
    encode_member_header(h, reversed, head);
    if (!write_all(fd, head, sizeof head)) return VRC_WRITE;
    if (!reversed) return write_all(fd, code, (size_t)h->code_bytes) ? 0 : VRC_WRITE;
    auto* rev = (uint32_t*)mem_alloc((size_t)h->code_bytes);
    if (!rev) return VRC_REVERSE_MEM;
    int rc = vlib_reverse_code(code, rev, h->words, h->eltype, 0);
    if (!rc && !write_all(fd, rev, (size_t)h->code_bytes)) rc = VRC_WRITE;
    mem_free(rev);
    return rc;
}

void copy_name(char* dst, const char* src)
{
    memset(dst, 0, VLIB_NAME_BYTES);
    if (src) strncpy(dst, src, VLIB_NAME_BYTES - 1);
}

}  // namespace

bool vlib_find(const char* name, int search, int flags, char* path, size_t size)
{
    if (!search) {
        snprintf(path, size, "%s", name);
        return true;
    }
    char found[PATH_BYTES];
    if (path_find_on_adopath(found, name, ".vlib", 1) && strlen(found) < size) {
        snprintf(path, size, "%s", found);
        return true;
    }
    if (!(flags & VLIB_QUIET)) {
        char msg[PATH_BYTES + 32];
        snprintf(msg, sizeof msg, "%s.vlib not found\n", name);
        out_print_error(msg);
    }
    return false;
}

int vlib_open(const char* name, vlib_directory* d, int flags, int search)
{
    const int quiet = flags & VLIB_QUIET;
    char path[PATH_BYTES];
    if (!vlib_find(name, search, flags, path, sizeof path)) return -VRC_NOT_FOUND;
    int fd = plat_open(path, (flags & VLIB_UPDATE) ? PLAT_O_RDWR : PLAT_O_READ, 0);
    if (fd < 0) {
        // A library that is there but cannot be opened is reported as unreadable.
        if (!quiet) file_msg_rc(path, plat_is_file(path) ? 603 : VRC_NOT_FOUND);
        return plat_is_file(path) ? -603 : -VRC_NOT_FOUND;
    }
    char msg[PATH_BYTES + 64];
    int rc = read_directory(fd, path, d, msg, sizeof msg);
    if (rc) {
        plat_close(fd);
        say(quiet, msg);
        return -rc;
    }
    return fd;
}

void vlib_close(int fd)
{
    if (fd >= 0) plat_close(fd);
}

namespace {
int add_member(value_object* f, int fd, vlib_directory* d);

// Copies the first bytes of the library open on from to the file open on
// to: 0, 612 after its message when the library could not be read, or 693
// (no message) when the copy could not be written.
int copy_library(int from, int to, const char* path, long long bytes)
{
    if (plat_seek(from, 0, 0) != 0) bytes = -1;
    std::vector<char> piece(1 << 16);
    while (bytes > 0) {
        const unsigned long want = (unsigned long)(bytes < (long long)piece.size() ? bytes : (long long)piece.size());
        if (plat_read_full(from, piece.data(), want) != want) break;
        if (!write_all(to, piece.data(), want)) return VRC_WRITE;
        bytes -= (long long)want;
    }
    if (bytes == 0) return 0;
    char msg[PATH_BYTES + 32];
    snprintf(msg, sizeof msg, "could not read %s\n", path);
    out_print_error(msg);
    return VRC_SHORT;
}
}  // namespace

int vlib_write_new(const char* path, int slots, int replace, value_object* const* members, int count)
{
    if (slots < VLIB_MIN_SLOTS || slots > VLIB_MAX_SLOTS) return 198;
    auto* d = (vlib_directory*)mem_alloc(sizeof(vlib_directory));
    if (!d) return rc_message(VRC_NOMEM);
    memset(d, 0, sizeof *d);
    d->order = VLIB_ORDER_LSB;
    d->version = VLIB_VERSION;
    d->s = slots;
    replace_file rf;
    int rc = file_replace_open(&rf, path, replace);
    if (rc) {
        mem_free(d);
        return rc;
    }
    // The library is built whole under the temporary name: a failure leaves
    // any earlier file under the name as it was, never a corrupt library.
    rc = write_directory(rf.fd, d, 1);
    for (int i = 0; i < count && !rc; ++i) rc = add_member(members[i], rf.fd, d);
    mem_free(d);
    if (rc) {
        file_replace_abort(&rf);
        return rc == VRC_WRITE ? file_msg_rc(path, VRC_WRITE) : rc;
    }
    return file_replace_commit(&rf);
}

int vlib_add_members(const char* path, int fd, vlib_directory* d, value_object* const* members, int count)
{
    const int32_t n = d->n;
    const int64_t bytes = d->file_bytes;
    replace_file rf;
    int rc = file_replace_open(&rf, path, FILE_REPLACE_QUIET);
    if (rc) return rc;
    // The new library is the old one's bytes with the members appended, built
    // under the temporary name: a failed write leaves the old library whole,
    // never half updated, and adds none of the members.
    rc = copy_library(fd, rf.fd, path, bytes);
    const bool copied = rc == 0;
    for (int i = 0; i < count && !rc; ++i) rc = add_member(members[i], rf.fd, d);
    // A member refused for what it is (the library full, a name already
    // there) stops the adding; the members before it stay.
    const bool refused = copied && rc != 0 && rc != VRC_WRITE && d->n > n;
    int put = 0;
    if (!rc || refused) {
        put = file_replace_commit(&rf);
    } else {
        file_replace_abort(&rf);
        if (rc == VRC_WRITE && out_threshold <= 3) out_print_error("could not write into library\n");
    }
    if (put) rc = put;
    // d describes the file under the name.
    if (put || (rc && !refused)) {
        d->n = n;
        d->file_bytes = bytes;
    }
    return rc;
}

int vlib_find_slot(const vlib_directory* d, const char* class_name, const char* name)
{
    const char* cls = class_name ? class_name : "";
    const char* nm = name ? name : "";
    if (!nm[0]) {
        nm = cls;
        cls = "";
    }
    for (int32_t i = 0; i < d->n; ++i)
        if (strcmp(d->names[i], nm) == 0 && strcmp(d->classes[i], cls) == 0) return i;
    return -1;
}

int32_t vlib_native_offset(const vlib_directory* d, int i)
{
    return foreign_header(d) ? d->first[i] : d->second[i];
}

namespace {

// Appends one member and rewrites the directory. A member of a library being
// built under a temporary name is written quietly: the caller reports the
// failure and drops the file, so no message calls a library corrupt that was
// never in place.
int add_member(value_object* f, int fd, vlib_directory* d)
{
    if (d->version != VLIB_VERSION) {
        out_print_error("cannot add members to old-format library\n");
        return VRC_CORRUPT;
    }
    if (d->n >= d->s) {
        out_print_error("library is full\n");
        return VRC_FULL;
    }
    const value_name_block* nb = f->name_block;
    const char* first = nb ? nb->name : "";
    const char* second = nb ? nb->qualifier : "";
    const char* cls = second[0] ? first : "";
    const char* name = second[0] ? second : first;
    if (vlib_find_slot(d, cls, name) >= 0) {
        char msg[2 * VLIB_NAME_BYTES + 40];
        snprintf(msg, sizeof msg, "%s%s%s() already member of library\n", cls, cls[0] ? "::" : "", name);
        out_print_error(msg);
        return VRC_MEMBER_THERE;
    }
    const int words = vm_func_nwords(f);
    if (words <= 0) {
        out_print_error("unexpected 0-length function\n");
        return VRC_EMPTY;
    }
    // The code is written from a copy whose run-time words are cleared.
    auto* code = (uint32_t*)mem_alloc((size_t)words * 4);
    if (!code) return rc_message(VRC_NOMEM);
    memcpy(code, vm_func_words(f), (size_t)words * 4);
    vlib_clear_runtime_words(code, words, f->cols);

    vlib_member_header h{};
    h.code_bytes = words * 4;
    h.words = words;
    h.eltype = f->cols;
    h.org = f->eltype;
    h.kind = 2;  // a function object
    h.stamp = (int16_t)(code[0] & 0xffff);

    long long e = plat_seek(fd, 0, 2);
    int rc = e < 0 ? VRC_WRITE : write_copy(fd, &h, code, false);
    long long g = rc ? -1 : plat_seek(fd, 0, 1);
    if (!rc) rc = g < 0 ? VRC_WRITE : write_copy(fd, &h, code, true);
    mem_free(code);
    if (!rc && g > INT32_MAX) rc = VRC_WRITE;
    if (rc) {
        if (e >= 0) plat_truncate(fd, e);
        return rc;
    }
    // The copy in the header's order goes into the second table.
    const bool foreign = foreign_header(d);
    d->second[d->n] = (int32_t)(foreign ? g : e);
    d->first[d->n] = (int32_t)(foreign ? e : g);
    copy_name(d->names[d->n], name);
    copy_name(d->classes[d->n], cls);
    d->n += 1;
    d->file_bytes = plat_seek(fd, 0, 2);
    return write_directory(fd, d, 1);
}

}  // namespace

int vlib_read_member_header(int fd, const vlib_directory* d, int i, vlib_member_header* h, int quiet)
{
    auto corrupt = [&] {
        say(quiet, "unable to read; library is corrupt\n");
        return VRC_CORRUPT;
    };
    if (i < 0 || i >= d->n) return corrupt();
    const int64_t off = vlib_native_offset(d, i);
    if (plat_seek(fd, off, 0) != off) {
        say(quiet, "unable to seek; library is corrupt\n");
        return VRC_CORRUPT;
    }
    unsigned char head[VLIB_MEMBER_HEAD];
    if (!read_all(fd, head, sizeof head)) return corrupt();
    int32_t a, b, c;
    int16_t o, k, st;
    memcpy(&a, head, 4);
    memcpy(&b, head + 4, 4);
    memcpy(&c, head + 8, 4);
    memcpy(&o, head + 12, 2);
    memcpy(&k, head + 14, 2);
    memcpy(&st, head + 16, 2);
    h->code_bytes = a;
    h->words = b;
    h->eltype = c;
    h->org = o;
    // Only the first byte of the kind code is looked at.
    unsigned char kind_byte = head[machine_lsb() ? 14 : 15];
    h->kind = kind_byte == 1 ? 43 : kind_byte == 2 ? 44 : -1;
    h->stamp = st;
    snprintf(h->class_name, sizeof h->class_name, "%s", d->classes[i]);
    snprintf(h->name, sizeof h->name, "%s", d->names[i]);
    if (b <= 0 || a != 4 * (int64_t)b || a > VLIB_MAX_CODE_BYTES) return corrupt();
    if (off + VLIB_MEMBER_HEAD + (int64_t)a > d->file_bytes) return corrupt();
    if (c < VM_DEF_CLASS || c > VT_CLASS || o < VO_MATRIX || o > VO_VOID) return corrupt();
    return 0;
}

value_object* vlib_load_member(int fd, const vlib_directory* d, int i, int quiet, int* rc)
{
    vlib_member_header h;
    *rc = vlib_read_member_header(fd, d, i, &h, quiet);
    if (*rc) return nullptr;
    auto* code = (uint32_t*)mem_alloc((size_t)h.code_bytes);
    if (!code) {
        *rc = VRC_NOMEM;
        return nullptr;
    }
    int check = 610;
    if (read_all(fd, code, (size_t)h.code_bytes) && (code[0] & 0xffff) == (uint16_t)h.stamp)
        check = vlib_check_code(code, h.words, h.eltype);
    value_object* f = nullptr;
    if (check == 1) {
        // Break stopped the check: the member is not loaded, and not called corrupt.
        *rc = 1;
    } else if (check == 0) {
        // Cache words are never taken from a file.
        vlib_clear_runtime_words(code, h.words, h.eltype);
        const bool member = h.class_name[0] != '\0';
        f = vm_func_new("", member ? h.name : "", member ? h.class_name : h.name, code, h.words,
                        h.eltype, h.org);
        if (!f) *rc = VRC_NOMEM;
    } else {
        say(quiet, "unable to read; library is corrupt\n");
        *rc = VRC_CORRUPT;
    }
    mem_free(code);
    return f;
}

