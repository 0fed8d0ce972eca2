// Binary formats of the buffer built-ins bufput(), bufget(), bufbfmtlen()
// and bufbfmtisnum(): the format parser and the coding of one element.
#pragma once

#include <cstdint>

enum {
    BF_Z8 = 1,     // %8z: IEEE binary64
    BF_Z4 = 2,     // %4z: IEEE binary32 with missing values
    BF_B = 3,      // %4b %2b %1b: signed integers with missing values
    BF_BS = 4,     // %4bs %2bs %1bs: signed integers, saturating
    BF_BU = 5,     // %4bu %2bu %1bu: unsigned integers, saturating
    BF_STR = 6,    // %#s: bytes up to the first NUL
    BF_STRALL = 7, // %#S: all the bytes
    BF_TEXT_MAX = 19,   // longest format text
    BF_ORDER_HILO = 1,  // most significant byte first
    BF_ORDER_LOHI = 2   // least significant byte first
};

struct vb_bfmt {
    int kind;    // BF_Z8 ... BF_STRALL
    int width;   // bytes per element
};

// 0 with *out, or 3302 when text is no binary format.
int vb_bfmt_parse(const char* text, vb_bfmt* out);
inline bool vb_bfmt_numeric(const vb_bfmt* f) { return f->kind < BF_STR; }

// Writes x at p in the numeric format f and the byte order.
void vb_buf_encode(uint8_t* p, const vb_bfmt* f, int order, double x);
// The number stored at p in the numeric format f and the byte order.
double vb_buf_decode(const uint8_t* p, const vb_bfmt* f, int order);
