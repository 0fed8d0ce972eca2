// Windows-1252 table and UTF-8 forms.
#include "platform/cp1252.h"

namespace {

// Code points of the bytes 0x80-0x9F; the five undefined bytes hold their
// own numbers and are told apart by kUndefined.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bit i set: byte 0x80 + i is undefined.
constexpr uint32_t kUndefined = 1u << 0x01 | 1u << 0x0D | 1u << 0x0F | 1u << 0x10 | 1u << 0x1D;

}  // namespace

uint32_t cp1252_to_unicode(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

bool cp1252_defined(unsigned char b)
{
    return !(b >= 0x80 && b < 0xA0 && (kUndefined >> (b - 0x80) & 1));
}

int cp1252_from_unicode(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return (int)cp;
    for (int i = 0; i < 32; i++)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

int cp1252_utf8_put(uint32_t cp, char out[4])
{
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | cp >> 6);
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (char)(0xE0 | cp >> 12);
        out[1] = (char)(0x80 | (cp >> 6 & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | cp >> 18);
    out[1] = (char)(0x80 | (cp >> 12 & 0x3F));
    out[2] = (char)(0x80 | (cp >> 6 & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

int cp1252_utf8_get(const char* s, size_t n, uint32_t* cp)
{
    const unsigned char* p = (const unsigned char*)s;
    unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || (size_t)more >= n) return 0;
    uint32_t v = more == 1 ? (c & 0x1Fu) : more == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= more; k++) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        v = v << 6 | (p[k] & 0x3Fu);
    }
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (v < kLeast[more] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 0;
    *cp = v;
    return more + 1;
}

bool cp1252_from_utf8_text(const char* s, size_t n, std::string* out, uint32_t* bad)
{
    out->clear();
    size_t i = 0;
    while (i < n) {
        uint32_t cp;
        int len = (unsigned char)s[i] < 0x80 ? 0 : cp1252_utf8_get(s + i, n - i, &cp);
        if (len == 0) {
            out->push_back(s[i]);
            i++;
            continue;
        }
        int b = cp1252_from_unicode(cp);
        if (b < 0) {
            *bad = cp;
            return false;
        }
        out->push_back((char)b);
        i += (size_t)len;
    }
    return true;
}

// ---- the system's text ----

int cp1252_text_char(const char* s, size_t n, uint32_t* cp)
{
    const unsigned char c = (unsigned char)s[0];
    if (c >= 0x80) {
        const int len = cp1252_utf8_get(s, n, cp);
        if (len > 1) return len;
    }
    *cp = cp1252_to_unicode(c);
    return 1;
}

size_t cp1252_text_length(const char* s, size_t n)
{
    size_t chars = 0, i = 0;
    while (i < n) {
        // Runs of ASCII, the common case, are counted byte by byte.
        if ((unsigned char)s[i] < 0x80) {
            i++;
        } else {
            uint32_t cp;
            i += (size_t)cp1252_text_char(s + i, n - i, &cp);
        }
        chars++;
    }
    return chars;
}

size_t cp1252_text_offset(const char* s, size_t n, size_t chars)
{
    size_t i = 0;
    while (i < n && chars > 0) {
        if ((unsigned char)s[i] < 0x80) {
            i++;
        } else {
            uint32_t cp;
            i += (size_t)cp1252_text_char(s + i, n - i, &cp);
        }
        chars--;
    }
    return i;
}

std::string cp1252_text_to_utf8(const char* s, size_t n)
{
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        const unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            out += (char)c;
            i++;
            continue;
        }
        uint32_t cp;
        const int len = cp1252_text_char(s + i, n - i, &cp);
        if (len > 1) {
            out.append(s + i, (size_t)len);
        } else {
            char buf[4];
            out.append(buf, (size_t)cp1252_utf8_put(cp, buf));
        }
        i += (size_t)len;
    }
    return out;
}

// The text's characters, each turned into one byte by byte_of (given the
// character's bytes, their count and its code point).
static std::string text_to_bytes(const char* s, size_t n, char missing,
                                 char (*byte_of)(const char* at, int len, uint32_t cp, char missing))
{
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        uint32_t cp;
        const int len = cp1252_text_char(s + i, n - i, &cp);
        out += byte_of(s + i, len, cp, missing);
        i += (size_t)len;
    }
    return out;
}

std::string cp1252_text_to_latin1(const char* s, size_t n, char missing)
{
    return text_to_bytes(s, n, missing, [](const char*, int, uint32_t cp, char miss) {
        return cp < 0x100 ? (char)cp : miss;
    });
}

std::string cp1252_text_to_8bit(const char* s, size_t n, char missing)
{
    return text_to_bytes(s, n, missing, [](const char* at, int len, uint32_t cp, char miss) {
        if (len == 1) return *at;
        const int b = cp1252_from_unicode(cp);
        return b < 0 ? miss : (char)b;
    });
}
