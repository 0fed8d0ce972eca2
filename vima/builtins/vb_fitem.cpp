// Writer and reader of the fputmatrix()/fgetmatrix() item: magic "MOTOP",
// version, byte order, one object record (recursively for the targets of
// pointers and structs), trailer "POTOM". The writer writes byte order 2
// (least significant byte first); the reader also accepts byte order 1 and
// converts every integer and double of such an item, sequence and KEY
// numbers included, so that shared references of a big-endian item resolve.
#include "vima/builtins/vb_fitem.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "kernel/base/nobj.h"
#include "vima/builtins/vb_fhandle.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum {
    // A name field is 32 name bytes at most plus a terminating NUL, and its width is fixed so the
    // reader can take it in one piece.
    NAME_BYTES = 33,
    BIG_BLOCK = 32 * 1024,   // blocks this large move in pieces
    PIECE = 16 * 1024,
    KIND_VALUE = 1,
    KIND_FUNCTION = 2,
    // Marks an object that is neither a value nor a function; write_object() gives up after such a
    // header and read_object() rejects the kind byte.
    KIND_OTHER = 255
};

// Set while an item is being written or read. Writer and reader share it, so a call made inside
// either one answers VB_ITEM_BUSY instead of mixing two items.
bool g_busy = false;

// ---- writing ----

struct writer {
    int h;
    // The last sequence number given out; the first object gets 1.
    int counter = 0;
    std::unordered_map<const value_object*, int32_t> seq;  // object -> sequence number
};

// True only when every piece was written whole; a short count and a negative code both end as
// false. With n = 40000 the pieces are 16384, 16384 and 7232 bytes, while 32767 bytes go in one
// call. With n = 0 nothing is written and the result is true, which empty strings rely on.
bool put(writer& w, const void* data, int64_t n)
{
    const char* p = (const char*)data;
    int64_t step = n >= BIG_BLOCK ? PIECE : n;
    for (int64_t done = 0; done < n; done += step) {
        int64_t part = n - done < step ? n - done : step;
        if (vb_fh_write(w.h, part, p + done) != part) return false;
    }
    return true;
}

// Shifting fixes the byte order whatever the machine's own: 258 goes out as the bytes 2, 1, 0, 0.
bool put_i32(writer& w, int32_t x)
{
    unsigned char b[4];
    for (int k = 0; k < 4; ++k) b[k] = (unsigned char)((uint32_t)x >> (8 * k));
    return put(w, b, 4);
}

bool put_doubles(writer& w, const double* d, int64_t n)
{
    // Byte order 2 is the machine's own order on every supported platform.
    return put(w, d, n * 8);
}

// The type letter of the record; 0 means the element type has no stored form, which write_object()
// turns into VB_ITEM_TYPE.
int letter_of(const value_object* v)
{
    switch (v->eltype) {
    case VM_REAL: return 'R';
    case VM_COMPLEX: return 'C';
    case VM_STRING: return 'S';
    case VM_POINTER: return 'P';
    case VM_STRUCT: return 'T';
    default: return 0;
    }
}

int write_object(writer& w, value_object* v);

// Writes the slots of a pointer or struct matrix, each behind a four-byte tag: NUL for no target,
// KEY and a number for an object already met, NEW and a full record for one met for the first
// time.
int write_refs(writer& w, value_object* v)
{
    value_object** slots = vm_slots(v);
    // Widened before multiplying, since 70000 x 70000 elements would overflow an int.
    int64_t n = (int64_t)v->rows * v->cols;
    for (int64_t k = 0; k < n; ++k) {
        value_object* t = slots[k];
        // A pointer to a function is stored like a null pointer, so only a function passed as the
        // item itself reaches the VB_ITEM_FUNCTION result.
        if (!t || vm_is_function(t)) {
            if (!put(w, "NUL", 4)) return VB_ITEM_SHORT_WRITE;
            continue;
        }
        auto it = w.seq.find(t);
        if (it != w.seq.end()) {
            if (!put(w, "KEY", 4) || !put_i32(w, it->second)) return VB_ITEM_SHORT_WRITE;
            continue;
        }
        if (!put(w, "NEW", 4)) return VB_ITEM_SHORT_WRITE;
        int rc = write_object(w, t);
        if (rc) return rc;
    }
    return VB_ITEM_OK;
}

int write_data(writer& w, value_object* v)
{
    int64_t n = (int64_t)v->rows * v->cols;
    if (n == 0) return VB_ITEM_OK;
    switch (v->eltype) {
    case VM_REAL:
        if (!vm_is_view(v)) return put_doubles(w, vm_reals(v), n) ? 0 : VB_ITEM_SHORT_WRITE;
        // A view is brought up to date before its cells are read; its elements do not lie in one
        // block of doubles, so they are gathered below.
        if (vm_view_refresh(v) != 0) return VB_ITEM_VIEW;
        {
            std::vector<double> row;
            try {
                row.resize((size_t)v->cols);
            } catch (...) {
                return VB_ITEM_MEMORY;
            }
            // One row is collected and written at a time, which keeps the buffer to cols doubles
            // and gives the same row-by-row order as a plain matrix.
            for (int i = 0; i < v->rows; ++i) {
                for (int j = 0; j < v->cols; ++j) row[(size_t)j] = vm_view_get(v, i, j);
                if (!put_doubles(w, row.data(), v->cols)) return VB_ITEM_SHORT_WRITE;
            }
        }
        return VB_ITEM_OK;
    // Each complex element is two doubles, hence 2 * n.
    case VM_COMPLEX: return put_doubles(w, vm_reals(v), 2 * n) ? 0 : VB_ITEM_SHORT_WRITE;
    case VM_STRING:
        if (!vm_is_view(v)) {
            vm_string_block** s = vm_strings(v);
            for (int64_t k = 0; k < n; ++k) {
                int len = vm_str_len(s[k]);
                if (!put_i32(w, len) || !put(w, vm_str_text(s[k]), len))
                    return VB_ITEM_SHORT_WRITE;
            }
            return VB_ITEM_OK;
        }
        // String cells of a view are fetched singly, and each goes out as its length and then its
        // bytes, without a terminator.
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j) {
                char buf[VM_CELL_BUF];
                const char* text = vm_view_sget(v, i, j, buf);
                int len = (int)std::strlen(text);
                if (!put_i32(w, len) || !put(w, text, len)) return VB_ITEM_SHORT_WRITE;
            }
        return VB_ITEM_OK;
    case VM_POINTER:
    case VM_STRUCT: return write_refs(w, v);
    default: return VB_ITEM_TYPE;
    }
}

int write_object(writer& w, value_object* v)
{
    bool is_function = vm_is_function(v);
    bool is_value = nobj_head(v)->kind == VM_KIND_VALUE;
    unsigned char kind = is_function ? KIND_FUNCTION : is_value ? KIND_VALUE : KIND_OTHER;
    // Zeroed first and filled with at most 32 bytes, so the field always ends in NUL and a longer
    // name is cut.
    char name[NAME_BYTES] = {};
    if (is_value) std::strncpy(name, vm_name(v), NAME_BYTES - 1);
    if (!put(w, "OBJ", 4) || !put(w, &kind, 1) || !put(w, name, NAME_BYTES))
        return VB_ITEM_SHORT_WRITE;
    int32_t number = ++w.counter;
    try {
        // The number is recorded before the data is written, because the data may lead back here.
        // A pointer holding its own address is object 1 and its slot becomes KEY 1; recorded
        // later, it would recurse without end.
        w.seq[v] = number;
    } catch (...) {
        return VB_ITEM_MEMORY;
    }
    if (!put_i32(w, number)) return VB_ITEM_SHORT_WRITE;
    // Refused only after the header and number have gone out, the same point at which
    // read_object() recognises a function.
    if (is_function) return VB_ITEM_FUNCTION;
    if (!is_value) return VB_ITEM_TYPE;
    unsigned char letter = (unsigned char)letter_of(v);
    if (!put(w, "MAT", 4) || !put(w, &letter, 1) || !put_i32(w, v->rows) || !put_i32(w, v->cols))
        return VB_ITEM_SHORT_WRITE;
    if (letter == 0) return VB_ITEM_TYPE;
    int rc = write_data(w, v);
    if (rc) return rc;
    if (!put(w, "TAM", 4) || !put(w, "JBO", 4)) return VB_ITEM_SHORT_WRITE;
    return VB_ITEM_OK;
}

// ---- reading ----

struct reader {
    int h;
    bool big_endian = false;   // byte order 1
    std::unordered_map<int32_t, value_object*> seq;  // sequence number -> value created
    std::vector<value_object*> made;                  // every value created, for cleanup
};

// Reads exactly n bytes: the count read (fewer at the end of the file or
// after an error).
int64_t get(reader& r, void* out, int64_t n)
{
    char* p = (char*)out;
    int64_t done = 0;
    // Large blocks are read in the same pieces as put() writes them; a piece that comes back short
    // is followed by another read for the rest.
    int64_t step = n >= BIG_BLOCK ? PIECE : n;
    while (done < n) {
        int64_t want = n - done < step ? n - done : step;
        int64_t got = vb_fh_read(r.h, want, p + done);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

bool get_marker(reader& r, const char* marker)
{
    char b[4];
    // Four bytes are compared, so the NUL after the three letters is part of the marker.
    return get(r, b, 4) == 4 && std::memcmp(b, marker, 4) == 0;
}

bool get_i32(reader& r, int32_t* x)
{
    unsigned char b[4];
    if (get(r, b, 4) != 4) return false;
    // For the bytes 0, 0, 1, 2 byte order 1 gives 258, and byte order 2 gives 33619968.
    uint32_t u = r.big_endian
                     ? ((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3])
                     : ((uint32_t)b[3] << 24 | (uint32_t)b[2] << 16 | (uint32_t)b[1] << 8 | b[0]);
    *x = (int32_t)u;
    return true;
}

bool get_doubles(reader& r, double* d, int64_t n)
{
    if (get(r, d, n * 8) != n * 8) return false;
    if (r.big_endian) {
        unsigned char* b = (unsigned char*)d;
        // Each double is reversed in place by swapping byte 0 with 7, 1 with 6, 2 with 5 and 3
        // with 4.
        for (int64_t k = 0; k < n; ++k)
            for (int i = 0; i < 4; ++i) std::swap(b[8 * k + i], b[8 * k + 7 - i]);
    }
    return true;
}

// The inverse of letter_of(); read_object() tests for the answer 1 before it creates a matrix.
int eltype_of(int letter)
{
    switch (letter) {
    case 'R': return VM_REAL;
    case 'C': return VM_COMPLEX;
    case 'S': return VM_STRING;
    case 'P': return VM_POINTER;
    case 'T': return VM_STRUCT;
    default: return 1;  // no element type
    }
}

int read_object(reader& r, value_object** out, int depth);

// Fills the slots of v from the tags write_refs() produces. On failure it returns at once and
// leaves the values made so far to free_made().
int read_refs(reader& r, value_object* v, int depth)
{
    int64_t n = (int64_t)v->rows * v->cols;
    for (int64_t k = 0; k < n; ++k) {
        char m[4];
        if (get(r, m, 4) != 4) return VB_ITEM_FORMAT;
        if (std::memcmp(m, "NUL", 4) == 0) {
            vm_set_pointer_slot(v, k, nullptr);
        } else if (std::memcmp(m, "KEY", 4) == 0) {
            int32_t key;
            if (!get_i32(r, &key) || key < 0) return VB_ITEM_FORMAT;
            // The target may be v itself or an object still being read, since read_object()
            // registers a value before its data. A number not seen earlier in the item is an
            // error.
            auto it = r.seq.find(key);
            if (it == r.seq.end()) return VB_ITEM_BAD_KEY;
            vm_set_pointer_slot(v, k, it->second);
        } else if (std::memcmp(m, "NEW", 4) == 0) {
            // Bounds the recursion on nested records: the outermost object has depth 0 and the
            // deepest accepted one VB_ITEM_MAX_DEPTH.
            if (depth >= VB_ITEM_MAX_DEPTH) return VB_ITEM_FORMAT;
            value_object* t = nullptr;
            int rc = read_object(r, &t, depth + 1);
            if (rc) return rc;
            if (!t) return VB_ITEM_BAD_KEY;
            vm_set_pointer_slot(v, k, t);
        } else {
            return VB_ITEM_FORMAT;
        }
    }
    return VB_ITEM_OK;
}

int read_data(reader& r, value_object* v, int depth)
{
    int64_t n = (int64_t)v->rows * v->cols;
    if (n == 0) return VB_ITEM_OK;
    switch (v->eltype) {
    case VM_REAL: return get_doubles(r, vm_reals(v), n) ? 0 : VB_ITEM_FORMAT;
    case VM_COMPLEX: return get_doubles(r, vm_reals(v), 2 * n) ? 0 : VB_ITEM_FORMAT;
    case VM_STRING:
        for (int64_t k = 0; k < n; ++k) {
            int32_t len;
            if (!get_i32(r, &len) || len < 0) return VB_ITEM_FORMAT;
            // No bytes follow a zero length, so the element stays as vm_new_matrix() made it.
            if (len == 0) continue;
            if (vm_string_alloc(v, k, len) != 0) return VB_ITEM_MEMORY;
            vm_string_block* b = vm_strings(v)[k];
            if (get(r, b->text, len) != len) return VB_ITEM_FORMAT;
            b->text[len] = '\0';
        }
        return VB_ITEM_OK;
    // Only the letters P and T are left here, because read_object() has already refused unknown
    // ones.
    default: return read_refs(r, v, depth);
    }
}

int read_object(reader& r, value_object** out, int depth)
{
    unsigned char kind;
    char name[NAME_BYTES];
    int32_t number;
    if (!get_marker(r, "OBJ") || get(r, &kind, 1) != 1) return VB_ITEM_FORMAT;
    if (kind != KIND_VALUE && kind != KIND_FUNCTION) return VB_ITEM_FORMAT;
    // Read to move past the field; the name is not given to the new value.
    if (get(r, name, NAME_BYTES) != NAME_BYTES) return VB_ITEM_FORMAT;
    // Numbers start at 1 in the writer, so zero or less cannot be a valid record.
    if (!get_i32(r, &number) || number <= 0) return VB_ITEM_FORMAT;
    if (kind == KIND_FUNCTION) return VB_ITEM_FUNCTION;
    unsigned char letter;
    int32_t rows, cols;
    if (!get_marker(r, "MAT") || get(r, &letter, 1) != 1) return VB_ITEM_FORMAT;
    int eltype = eltype_of(letter);
    if (eltype == 1) return VB_ITEM_FORMAT;
    if (!get_i32(r, &rows) || !get_i32(r, &cols) || rows < 0 || cols < 0) return VB_ITEM_FORMAT;
    // The size is tested before allocating so that an oversized numeric matrix is told apart from
    // a lack of memory.
    if (vm_array_bytes(eltype, rows, cols) < 0)
        return eltype == VM_REAL || eltype == VM_COMPLEX ? VB_ITEM_TOO_LARGE : VB_ITEM_MEMORY;
    value_object* v = vm_new_matrix(eltype, rows, cols);
    if (!v) return VB_ITEM_MEMORY;
    try {
        // From here on the list owns v: a later failure must not free it locally, or free_made()
        // would free it again. Only when this insertion itself fails is v freed on the spot.
        r.made.push_back(v);
    } catch (...) {
        vm_free_value(v);
        return VB_ITEM_MEMORY;
    }
    try {
        // Registered before the data is read, so that KEY references inside it can resolve to v.
        r.seq[number] = v;
    } catch (...) {
        return VB_ITEM_MEMORY;
    }
    int rc = read_data(r, v, depth);
    if (rc) return rc;
    if (!get_marker(r, "TAM") || !get_marker(r, "JBO")) return VB_ITEM_FORMAT;
    *out = v;
    return VB_ITEM_OK;
}

// Frees every value a failed read created: their references to one another
// are cut first, so that each is freed exactly once whatever the cycles.
void free_made(reader& r)
{
    // All slots are cleared in a first pass, before any value is freed, so that no freeing follows
    // a reference to a value already gone.
    for (value_object* v : r.made)
        if (v->eltype == VM_POINTER || v->eltype == VM_STRUCT) {
            value_object** s = vm_slots(v);
            for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k) s[k] = nullptr;
        }
    for (value_object* v : r.made) vm_free_value(v);
}

int read_item(reader& r, value_object** out)
{
    char magic[6];
    int64_t got = get(r, magic, 6);
    // Nothing at all before the magic is the normal end of a file of items; a partial magic is a
    // format error.
    if (got == 0) return VB_ITEM_EOF;
    if (got != 6 || std::memcmp(magic, "MOTOP", 6) != 0) return VB_ITEM_FORMAT;
    unsigned char vo[2];
    if (get(r, vo, 2) != 2 || (vo[1] != 1 && vo[1] != 2)) return VB_ITEM_FORMAT;
    // Must be set before read_object(), since all later integers and doubles are decoded by it.
    r.big_endian = vo[1] == 1;
    int rc = read_object(r, out, 0);
    if (rc) return rc;
    char trailer[6];
    if (get(r, trailer, 6) != 6 || std::memcmp(trailer, "POTOM", 6) != 0) return VB_ITEM_FORMAT;
    return VB_ITEM_OK;
}

}  // namespace

// Failures are collected in rc rather than returned, so that every path reaches the line clearing
// g_busy. Bytes written before a failure stay in the file.
int vb_item_write(int h, value_object* v)
{
    if (g_busy) return VB_ITEM_BUSY;
    g_busy = true;
    writer w;
    w.h = h;
    int rc = VB_ITEM_OK;
    if (!put(w, "MOTOP", 6) || !put(w, "\0\2", 2)) rc = VB_ITEM_SHORT_WRITE;
    if (!rc) rc = write_object(w, v);
    if (!rc && !put(w, "POTOM", 6)) rc = VB_ITEM_SHORT_WRITE;
    g_busy = false;
    return rc;
}

// On success the caller receives the outermost value, through which the others are reached; on
// failure everything created is freed and *out stays null.
int vb_item_read(value_object** out, int h)
{
    *out = nullptr;
    if (g_busy) return VB_ITEM_BUSY;
    g_busy = true;
    reader r;
    r.h = h;
    value_object* v = nullptr;
    int rc = read_item(r, &v);
    if (rc)
        free_made(r);
    else
        *out = v;
    g_busy = false;
    return rc;
}
