// Layouts of the struct and class definition records: the code words of a
// struct or class definition object are not instructions but a
// self-describing record that the compiler writes, the machine reads when it
// builds instances, and the library files store. Word indexes below are
// indexes into the definition's code array (32-bit words).
//
// The checks here take an untrusted array (a record read from a file) and
// say whether every index it holds stays inside it; the machine and the
// compiler walk only records that pass.
#pragma once

#include <cstdint>

struct value_object;

// ---- struct definitions ----
enum {
    VM_SD_MARKER = 139,        // word 2 of a struct definition
    VM_SD_WORD_MARKER = 2,     // where the marker is
    VM_SD_WORD_COUNT = 3,      // the number of members
    VM_SD_FIRST_MEMBER = 4,    // member k: words 4+3k (0), 5+3k (type chain), 6+3k (name text)
    VM_SD_MEMBER_WORDS = 3,    // words per member entry
    VM_SD_TYPE_WORDS = 5,      // a type description {1, eltype, orgtype, flag, struct-name text or -1}
    VM_SD_TEXT_TAG = 2         // a name text: 2, words + 1, then the text words
};

// ---- class definitions ----
enum {
    VM_CD_MARKER = 155,        // word 2 of a class definition
    CD_NAME = 3,               // name word of the class's own name
    CD_STAMP = 4,              // the class stamp (hash of words 7 to the end marker)
    CD_PARENT_NAME = 5,        // name word of the parent, 0 none
    CD_PARENT_STAMP = 6,       // the parent's stamp when this class was compiled
    CD_HASH_FROM = 7,          // first word the stamp covers
    CD_NINHERITED = 8,         // inherited member variables
    CD_NVARS = 9,              // member variables: inherited, own and the hidden one
    CD_NSTATICS = 10,          // static variables
    CD_NFUNCS = 11,            // member functions
    CD_NVIRTUALS = 12,         // virtual functions
    CD_NEW = 13,               // item of `new`, 0 none
    CD_DESTROY = 14,           // item of `destroy`, 0 none
    CD_FIRST_VAR = 15,         // first member-variable item
    CD_FIRST_STATIC = 16,      // first static-variable item
    CD_FIRST_FUNC = 17,        // first member-function item
    CD_FIRST_VIRTUAL = 18,     // first virtual-function item
    CD_FIRST_TYPE = 19,        // first type item
    CD_RT_SERIAL = 20,         // run time: statement serial of the preparation
    CD_RT_PARENT = 21,         // run time: the parent's loaded definition, words 21-22 (8 bytes)
    CD_HEADER_WORDS = 23,      // header words 0-22

    CD_TAG_VAR = 0,            // tag, access, final, type, name
    CD_TAG_STATIC = 1,         // tag, access, final, type, name, value (8 bytes)
    CD_TAG_FUNC = 2,           // tag, final, static, access, type, name, resolved, function (8 bytes)
    CD_TAG_VIRTUAL = 3,        // tag, level, final, access, type, name, resolved, function (8 bytes)
    CD_TAG_TYPE = 4,           // tag, eltype, orgtype, function flag, pointee type word, struct-name word
    CD_TAG_NAME = 5,           // tag, n, then n text words
    CD_END = 30,               // the end marker, last word

    CD_VAR_WORDS = 5,
    CD_STATIC_WORDS = 7,
    CD_FUNC_WORDS = 9,
    CD_TYPE_WORDS = 6,
    CD_ITEM_NAME = 4,          // name word within a variable item (tag 0 and 1)
    CD_ITEM_TYPE = 3,          // type word within a variable item
    CD_STATIC_SLOT = 5,        // the static's value within its item (words 5-6)
    CD_FN_LEVEL = 1,           // virtual item: its level (member item: final)
    CD_FN_TYPE = 4,            // type word within a function item
    CD_FN_NAME = 5,            // name word within a function item
    CD_FN_RESOLVED = 6,        // run time: 1 once the function was looked up
    CD_FN_SLOT = 7,            // run time: the function (words 7-8)

    CD_ACCESS_PUBLIC = 1,
    CD_ACCESS_PROTECTED = 2,
    CD_ACCESS_PRIVATE = 3,

    CD_MAX_FUNCTIONS = 500     // member and virtual functions of one class
};

// Bob Jenkins' one-at-a-time hash of the bytes of words [CD_HASH_FROM, n).
uint32_t vm_classdef_hash(const uint32_t* w, int n);

// True when the words form a sound struct definition record: marker, member
// count and every type chain and name text inside the array, texts
// NUL-terminated, the last word `ret` (3).
bool vm_structdef_valid(const uint32_t* w, int n);
// True when the words form a sound class definition record: marker, header
// counts and item indexes inside the array, every item's tag as expected,
// type and name words on items of the right tag, texts NUL-terminated, the
// end marker last.
bool vm_classdef_valid(const uint32_t* w, int n);

// The text of a name word of a class record (the index of the first text
// word of a tag-5 item), or "" when the index is 0 or outside the record.
const char* vm_classdef_text(const uint32_t* w, int n, int32_t at);
// The text of a struct record's member name or structure name (position of
// the first text word), or "" when outside the record.
const char* vm_structdef_text(const uint32_t* w, int n, int32_t at);

// Rewrites a class record of n words in the other byte order: words 0-22 one
// by one, then each item by its tag (read before it is reversed), 8-byte
// slots as one value, texts unchanged. True on failure ("classdefrevbytes:
// error 1" when words follow the end marker, "error 2" for an unknown tag,
// printed in the error class; a record without an end marker fails quietly).
bool classdefrevbytes(uint32_t* w, int n);

// ---- the definition objects at run time (instances.cpp) ----

// Whether a function object is a class definition (code word 2 is 155).
bool vm_is_classdef(const value_object* f);
// Releases what a class definition holds at run time (parent link, static
// values, resolved functions) and clears those words; the definition stays
// usable. Used when a definition is freed and before it is written out.
void vm_class_reset_cache(value_object* def);
