// The .dta dataset file: the writer, the header check, the section readers,
// the conversions of older releases and the two loading procedures.
//
// Layout: header, type list, names, sort list, formats, value-label names,
// variable labels, characteristics (from release 105), N fixed-width records,
// value labels up to the end of the file. Release 115 is written (113 for the
// old format); releases 102-108 and 110-115 are read in either byte order.
#pragma once

#include <cstdint>

struct parse_ctx;

enum {
    DTA_RELEASE = 115,         // release written
    DTA_RELEASE_OLD = 113,     // release written with oldformat
    DTA_HEADER_BYTES = 109,    // header of releases 107 on
    DTA_LABEL_BYTES = 81,      // data label field: 80 characters and a NUL
    DTA_STAMP_BYTES = 18,      // time-stamp field: 17 characters and a NUL
    DTA_NAME_BYTES = 33,       // name fields from release 110
    DTA_OLD_NAME_BYTES = 9,    // name fields before release 110
    DTA_FMT_BYTES = 49,        // format fields of releases 114 and 115
    DTA_OLD_FMT_BYTES = 12,    // format fields of releases 105 to 113
    DTA_VARLAB_BYTES = 81,     // variable-label fields from release 107
    DTA_WORK_BYTES = 67856,    // work area: the largest characteristic record and its head
    DTA_LABEL_MAX_TEXT = 32000,// longest value-label text loaded
};

// A header as read or written (K and N in this machine's byte order).
struct dta_header {
    uint8_t release;                 // file release (103 is recorded as 104)
    uint8_t byteorder;               // 2: least significant byte first; else most
    uint8_t filetype;                // must be 1
    uint8_t unused;                  // written as 0
    int16_t k;                       // number of variables
    int32_t n;                       // number of observations
    char label[DTA_LABEL_BYTES];     // data label, NUL-terminated
    char stamp[DTA_STAMP_BYTES];     // time stamp, NUL-terminated (empty before 105)
};

// An open dataset file being read.
struct dta_file {
    int fd;               // descriptor from the file layer
    const char* name;     // file name for messages
    int64_t size;         // bytes in the file
    int64_t pos;          // offset of the next byte read
    uint8_t swap;         // integers are in the other byte order
    dta_header h;         // the checked header
};

// Shared write-error flag of the binary writers: writes are skipped while set.
extern uint8_t dta_write_error;

// ---- writing ----

// Writes the current dataset to path (absolute, extension added) through a
// temporary file in the same directory that replaces the target only when
// complete. 0 or a return code after its message (602, 603, 608, 699, 909).
int write_dta(const char* path, int replace, int label, int orphans, int oldformat, int all);
// write_dta with the work area taken from the scratch stack (9710 without it).
int dta_save_guarded(const char* path, int replace, int label, int orphans, int oldformat, int all);
// One guarded write: nothing while the flag is set; a short write sets it.
// Returns whether the flag is set afterwards.
int dta_write_sticky(int fd, const void* buf, int64_t count);
// The header at the file's position: byte order 2, file type 1, the data
// label of the current dataset when copy_label, a new time stamp; release, K
// and N as h holds them. Returns whether the write-error flag is set.
int dta_write_header(dta_header* h, int fd, int copy_label);
// dta_write_header again (as when a file being posted is finished), only for
// releases 110, 111, 113, 114 and 115; 1 for any other release.
int dta_rewrite_header(int copy_label, dta_header* h, int fd);
// The 12-byte format field of the old format for a display format
// (fmt_for_old_release, cut to the field).
void dta_old_format(const char* fmt, char* out12);

// ---- reading sections ----

// A dataset file name into out (FILE_NAME_BYTES): made absolute (URLs as they
// are), ".dta" added when the last component has no extension; false when it
// does not fit.
bool dta_file_name(const char* given, char* out);

// Opens name for reading (URLs through a copy) into f; 0 or minus a code.
int dta_open(dta_file* f, const char* name);
void dta_close(dta_file* f);
// Reads exactly n bytes: 0, or 610 after the file message on a short read.
int dta_get(dta_file* f, void* buf, int64_t n);
// Moves to an offset of the file: 0 or 610.
int dta_seek(dta_file* f, int64_t pos);
// Reads and checks the header into f->h: 0, 609 or 610 after the message
// (the file is left open; the caller closes it).
int file_check_dta(dta_file* f);
// Reads the K type bytes, validates and converts them to codes (to the old
// codes 246-250 for releases up to 111 when convert_old is set); the record
// width goes to *width. 0 or 610.
int dta_read_types(dta_file* f, int convert_old, uint8_t* types, int64_t* width);
// Reads K names into 33-byte slots.
int dta_read_names(dta_file* f, char (*names)[33]);
// Reads K + 1 sort entries; entries outside 1..K end the list.
int dta_read_sortlist(dta_file* f, uint16_t* sort);
// Reads K formats into 49-byte slots.
int dta_read_formats(dta_file* f, char (*formats)[49]);
// Reads K value-label names into 33-byte slots.
int dta_read_vlnames(dta_file* f, char (*vlnames)[33]);
// Reads K variable labels into 81-byte slots.
int dta_read_varlabels(dta_file* f, char (*labels)[81]);
// Width of one field of the release: which 0 names, 1 formats, 2 value-label
// names, 3 variable labels.
int dta_field_width(int release, int which);
// Reads the characteristics section (either form) into the store: subset
// keeps only those of loaded variables (and _dta) not yet defined; load hands
// each to the staging loader instead. 0 or a return code.
int dta_read_chars(dta_file* f, char* work, int subset, int load);
// Reads the value labels up to the end of the file; only_used loads only
// labels some variable uses. 0 or 610 for a corrupt table.
int vlab_read_dta(dta_file* f, int only_used);

// ---- conversions after reading (on the current dataset) ----

// Releases before 107: names with "." are renamed with a warning.
void dta_rename_warn();
// Releases before 108: the old double missing value becomes the current one;
// a sort key that changed clears the sort list with a warning.
void dta_old_sort_warn();
// The conversions the release of the file asks for; 0 or the code of a
// failed type conversion (the dataset is then cleared).
int dta_convert_after_read(int release);

// ---- loading ----

// A work area of DTA_WORK_BYTES (kernel allocator; mem_free it), or null after
// "unexpectedly out of memory".
char* dta_work_take();
// What the reader of a file keeps, as the use command selects it: the
// function parses its line again into a parse context and points *sel at it.
// Pass 0 selects among the file's variables, which stand as the dataset,
// with the condition checked for form only and any range accepted; pass 1
// runs with the variables loaded and N at the file's N, so the range is
// checked and the condition compiled. 0 or a return code after its message.
typedef int (*dta_select_fn)(int final_pass, parse_ctx** sel);

// Loads the whole file path into memory (clear: changed data may be lost;
// label: read value labels; select: the observations kept are the range and
// condition it selects in pass 1, null: all). 0 or a return code after its
// message.
int dta_restore_guarded(const char* path, int clear, int label, dta_select_fn select);
// The whole-file reader with a caller's work area.
int dta_restore_read(const char* path, int clear, int label, dta_select_fn select, char* work);
// The subset form of use: select picks the variables (pass 0) and the
// observations (pass 1) of the file path that are loaded. 0 or a return code.
int dta_use_file(const char* path, int label, dta_select_fn select);
