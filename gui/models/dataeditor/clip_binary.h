// The Data Editor's own clipboard form: a block that carries the copied
// variables' storage types, names, labels, display formats, value-label
// names and raw cells, so that a paste keeps types and attributes exactly.
// Every integer is little-endian:
//
//   0   4  process id of the copying program
//   4   4  variables in the block, v
//   8   4  observations in the block, n
//   12  197 x v variable headers, in column order
//   then the cells, column-major: for each variable its n cells, each as
//        the dataset store keeps it (strN N bytes, byte 1, int 2, long and
//        float 4, double 8)
//
// A variable header: storage type code (1 byte), name (33), label (81),
// display format (49), value-label name (33), each text zero-terminated and
// zero-padded to its field. The block is outside input when pasted: the
// decoder checks it whole before anything reads a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum {
    CLIPB_HEADER_BYTES = 12,     // process id, v and n
    CLIPB_VAR_BYTES = 197,       // one variable header
    CLIPB_NAME_OFF = 1,          // offsets of a header's fields
    CLIPB_LABEL_OFF = 34,
    CLIPB_FORMAT_OFF = 115,
    CLIPB_VLNAME_OFF = 164,
    CLIPB_NAME_BYTES = 33,       // widths of the text fields
    CLIPB_LABEL_BYTES = 81,
    CLIPB_FORMAT_BYTES = 49,
    CLIPB_VLNAME_BYTES = 33
};

// The MIME type the block travels under (for the registered name
// "_Orvex_DataBinaryClip_v1").
extern const char CLIPB_MIME_TYPE[];

// The cells a copy takes: the observation of each row and the variable of
// each column. An observation outside 1..N copies as missing (empty text).
struct clip_block {
    std::vector<int64_t> obs;  // observation numbers, in row order
    std::vector<int> vars;     // 1-based variable numbers, in column order
};

// The block of a grid selection: rows row1..row2 and columns col1..col2
// (0-based, inclusive; a selection of the current cell alone when it has no
// other) clamped to the shown rows and columns. rowmap gives the observation
// of each shown row (null: row r shows observation r + 1); vars the
// variable of each shown column. A selection starting beyond the shown rows
// or columns gives an empty block.
void clip_block_from_selection(int64_t row1, int64_t row2, int col1, int col2, const int* vars,
                               int nvars, const int64_t* rowmap, int64_t nrows, clip_block* out);

// Builds the block of the current dataset's cells (build_binary_clip):
// false when it cannot be allocated. pid is the copying process's id.
bool build_binary_clip(const clip_block& b, int pid, std::vector<uint8_t>* out);

// One variable of a checked block.
struct clip_bin_var {
    int type;                          // storage type code as in the block (old codes 246-250 kept)
    int width;                         // bytes of one cell
    const char* name;                  // the header's texts, each zero-terminated within its field
    const char* label;
    const char* format;
    const char* vlname;
    const uint8_t* cells;              // the first of its n cells
};

// A checked block.
struct clip_bin_view {
    int pid;                           // the copying program's process id
    int v;                             // variables
    int n;                             // observations
    std::vector<clip_bin_var> vars;    // v headers
};

// Checks a block of len bytes and describes it: true when the header, every
// storage type code, every text field, the counts and the total size agree
// with the block's length; false for a malformed block.
bool clip_binary_decode(const uint8_t* data, size_t len, clip_bin_view* out);
// Bytes of one cell of a storage type code (old codes too), 0 for a code
// that is no storage type.
int clip_binary_type_width(int type);
