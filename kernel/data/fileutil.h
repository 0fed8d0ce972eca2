// File utilities: the dir/ls, erase/rm, checksum and filefilter commands, and
// the checksums through which the file layer verifies downloaded files.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    CKSUM_BLOCK = 16384,      // bytes read per block when a checksum is computed
    CKSUM_SUMFILE_MAX = 99,   // longest checksum file that is read
    FFILTER_TEXT_MAX = 1023,  // bytes of from() and to() after their escapes
    FFILTER_BLOCK = 3072      // bytes of the old file read at a time
};

// Checksum information of one file.
struct checksum_info {
    uint32_t version;   // format of the information, 1 when computed here
    uint32_t checksum;  // the checksum (CRC-32, polynomial 0x04C11DB7, length appended)
    uint32_t size;      // bytes of the file, modulo 2^32
};

// Running state of a checksum over bytes given in pieces.
struct checksum_state {
    uint32_t crc;    // CRC of the bytes so far
    uint32_t count;  // bytes so far, modulo 2^32
};

void checksum_begin(checksum_state* s);
void checksum_add(checksum_state* s, const void* data, size_t n);
// Feeds in the length and fills info (version 1).
void checksum_end(checksum_state* s, checksum_info* info);

// A local file's checksum: 0 computed; 1 the file cannot be opened; 2 read error.
int checksum_compute_file(const char* name, checksum_info* info);
// A checksum file (local or URL): 0 read; 1 cannot be opened; 2 read error or
// longer than 99 bytes; 3 not three numbers.
int checksum_read_sumfile(const char* name, checksum_info* info);
// Verifies a downloaded copy against the checksum file beside its URL: 0 or a
// return code after its message. The file layer calls it through
// g_file_hooks.verify_checksum.
int checksum_verify_file(const char* copy, const char* url, int flags);
// The same verification for code that is about to be installed, where a copy
// without a checksum file is refused: CKSUM_NO_SUMFILE (nothing printed)
// when neither checksum file exists, else as checksum_verify_file, except
// that a checksum file of a version other than 1 fails (639) instead of
// counting as verified.
enum { CKSUM_NO_SUMFILE = -1 };
int checksum_verify_file_strict(const char* copy, const char* url);

// Lists the entries a file pattern names (a directory: all its entries), as
// dir does; nothing found: the message of 601 and 0. 0, or 1 after Break.
int futil_dir_list(const char* pattern, int wide);
// Erases exactly the one file named (relative names from the working
// directory): 0, 601 when absent, 608 for a URL, or the file layer's code.
int futil_erase(const char* name);
// The size of a named file in bytes (64-bit), -3602 for an empty name or one
// of 500 characters or more, -603 when it cannot be opened.
int64_t futil_file_size(const char* name);
// The size column of a listing: "%6.1f" with k, M or G, or "  <dir>"; out holds 16 bytes.
char* futil_size_text(long long size, int is_dir, char* out);
// True when a name matches a pattern of * and ? ("*.*" and a final ".*" also
// match names without a dot after the part before them).
bool futil_wild_match(const char* pattern, const char* name);

// Resolves the backslash escapes of a from() or to() text in place: 0 and the
// byte count in *len, or 198 after its message.
int ffilter_resolve_escapes(char* text, int* len);
// What filefilter does: replace from() by to(), or translate every byte.
enum { FFILTER_REPLACE = 0, FFILTER_A2E = 1, FFILTER_A2ALT = 2, FFILTER_E2A = 3 };
enum { FFILTER_RAW_MAX = 5 * 1024 };  // option text as typed, before its escapes

// The options of a filefilter run.
struct ffilter_opts {
    int mode;                        // FFILTER_*
    int replace;                     // the new file may exist
    bool from_given, to_given;       // from() and to() were typed
    char from[FFILTER_RAW_MAX];      // from() text, escapes resolved
    char to[FFILTER_RAW_MAX];        // to() text, escapes resolved
    int from_len, to_len;            // their byte counts
};

// Copies oldname to newname as the options say, through a temporary file
// beside newname; posts r(occurrences), r(bytes_from) and r(bytes_to).
// 0 or a return code after its message.
int ffilter_run(const char* oldname, const char* newname, const ffilter_opts& o);
// Prints the pieces as one error line; 198.
int ffilter_error(const char* a, const char* b = nullptr, const char* c = nullptr);

// The translation tables of filefilter.
extern const unsigned char ffilter_ascii2ebcdic[256];
extern const unsigned char ffilter_ascii2altebcdic[256];
// EBCDIC to ASCII: the inverse of ffilter_ascii2ebcdic (also the table of
// dictionaries read with `ebcdic`).
const unsigned char* ffilter_ebcdic2ascii();
