// Vima library files (.vlib libraries and .vo object files): the header and
// directory, the member records, creating a library, adding members and
// reading them back. Every member is stored twice, in the writer's byte order
// and byte-reversed, so that a machine of either order loads its own copy.
//
// Layout (s slots, n members): magic 0x81 0x92 0xA7 0xB9; the byte-order
// code of the header integers (2 least significant byte first); a zero
// byte; version (i16); n (i32); s (i32); the first offset table (s i32,
// the reversed copies); the second offset table (s i32, the writer's own
// copies); s member names of 33 bytes; s class names of 33 bytes (version 5
// and later); then the member records, each copy an 18-byte header followed
// by the code words.
#pragma once

#include <cstddef>
#include <cstdint>

struct value_object;

enum {
    VLIB_VERSION = 6,            // version written
    VLIB_ORDER_LSB = 2,          // byte-order code of least significant byte first
    VLIB_MIN_SLOTS = 2,          // fewest slots of a library
    VLIB_MAX_SLOTS = 2048,       // most slots a directory holds
    VLIB_VO_SLOTS = 20,          // slots of a .vo file
    VLIB_DEFAULT_SLOTS = 1024,   // slots of `vima vlib create` without size()
    VLIB_NAME_BYTES = 33,        // a stored name with its NUL
    VLIB_HEAD_BYTES = 16,        // fixed header before the offset tables
    VLIB_MEMBER_HEAD = 18,       // header of one member copy
    VLIB_STAMP_OLDEST = 890,     // oldest compile stamp this release runs
    VLIB_STAMP_NEWEST = 1210,    // newest compile stamp this release runs
    VLIB_MAX_CODE_BYTES = 1 << 30  // largest member code accepted
};

// Open flags of vlib_open.
enum { VLIB_UPDATE = 1, VLIB_QUIET = 8 };

// The header and directory of an open library, tables in this machine's order.
struct vlib_directory {
    uint8_t order;                                  // byte-order code of the file's header integers
    uint8_t zero;                                   // the byte after it
    int16_t version;                                // file version
    int32_t n;                                      // members
    int32_t s;                                      // slots
    int32_t first[VLIB_MAX_SLOTS];                  // offsets of the copies in the order other than the header's
    int32_t second[VLIB_MAX_SLOTS];                 // offsets of the copies in the header's order
    char names[VLIB_MAX_SLOTS][VLIB_NAME_BYTES];    // member names
    char classes[VLIB_MAX_SLOTS][VLIB_NAME_BYTES];  // class names ("" for other members)
    int64_t file_bytes;                             // length of the file when the directory was read
};

// One member's header, in this machine's order.
struct vlib_member_header {
    int32_t code_bytes;                  // bytes of code (4 x words)
    int32_t words;                       // code words
    int32_t eltype;                      // -2 class definition, -1 struct definition, 0-7 result element type
    int16_t org;                         // result organisation 0-5
    int16_t kind;                        // named-object kind: 43, 44, or -1
    int16_t stamp;                       // compile stamp (low 16 bits of code word 0)
    char class_name[VLIB_NAME_BYTES];    // class of a member function, "" otherwise
    char name[VLIB_NAME_BYTES];          // member name
};

// The file of a library: name as given, or with search the first name.vlib
// along the ado-path, into path (size bytes). False after "name.vlib not
// found" (none with VLIB_QUIET).
bool vlib_find(const char* name, int search, int flags, char* path, size_t size);
// Opens a library: path as given, or with search set name.vlib along the
// ado-path. Reads and checks the header and directory. The descriptor, or
// minus a return code (601 not found, 610 not a library or corrupt, 612 short
// read) after the message (none with VLIB_QUIET).
int vlib_open(const char* name, vlib_directory* d, int flags, int search);
// Closes a descriptor of vlib_open.
void vlib_close(int fd);
// Writes path as a new library of the given slots holding the count members,
// under a temporary name put in place only when whole; replace as file_replace_open takes it. 0 or a return code after
// its message; on failure any earlier file under the name is as it was.
int vlib_write_new(const char* path, int slots, int replace, value_object* const* members, int count);
// Adds the functions in order to the library at path, open on fd with
// directory d (vlib_open): the new library, the old one's bytes followed by
// the members, is written whole under a temporary name and put in place of
// the old one (its mode kept, a link written through) only when it is whole.
// 0, or a return code after its message: a member refused for what it is
// (the library full, a name already there, an old format) stops the adding
// with the members before it kept; a failed write keeps the old library as
// it was with none added. d describes the library under the name after.
int vlib_add_members(const char* path, int fd, vlib_directory* d, value_object* const* members, int count);
// Slot of the member (class name, name), or -1. An empty name takes the class
// name as the name.
int vlib_find_slot(const vlib_directory* d, const char* class_name, const char* name);
// Offset of this machine's copy of slot i.
int32_t vlib_native_offset(const vlib_directory* d, int i);
// Reads and checks the header of slot i's copy in this machine's order: 0, or
// 610 after "unable to read; library is corrupt" (none with quiet).
int vlib_read_member_header(int fd, const vlib_directory* d, int i, vlib_member_header* h, int quiet);
// Reads slot i into a new function object after checking its header and
// code; null with *rc set (610 corrupt, 909 no memory, 1 Break during the
// check) after the message (none with quiet).
value_object* vlib_load_member(int fd, const vlib_directory* d, int i, int quiet, int* rc);
