// Automation wire format: frames, tagged values and the text conversion.
//
// A frame is a little-endian u32 payload length and the payload. The payload's
// first byte is its kind: a request (u16 method number, u8 argument count, the
// arguments as tagged values), a reply (i32 result code, one tagged value) or
// an event (u16 event number, one tagged value). A tagged value is a u16 type
// and its data; texts travel as UTF-8 and are held here in the interpreter's
// Windows-1252 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"

// Value types (the automation type codes).
enum {
    AV_EMPTY = 0,       // no value
    AV_NULL = 1,        // a null text
    AV_I4 = 3,          // i32
    AV_R8 = 5,          // f64
    AV_BSTR = 8,        // u32 byte length and UTF-8 bytes
    AV_BOOL = 11,       // i16, -1 true or 0 false
    AV_VARIANT = 12,    // array elements that carry their own tags
    AV_UI1 = 17,        // u8
    AV_UI2 = 18,        // u16
    AV_UI4 = 19,        // u32
    AV_ARRAY = 0x2000   // ORed with the element type: u32 count, then the elements
};

// Payload kinds.
enum { AV_REQUEST = 1, AV_REPLY = 2, AV_EVENT = 3 };

// Result codes of the replies.
enum : uint32_t {
    AV_S_OK = 0,
    AV_E_FAIL = 0x80004005u,
    AV_E_INVALIDARG = 0x80070057u,
    AV_E_OUTOFMEMORY = 0x8007000Eu,
    AV_RETRYLATER = 0x8001010Au,         // the server is busy: call again later
    AV_DISP_MEMBERNOTFOUND = 0x80020003u,  // no method of that number
    AV_DISP_TYPEMISMATCH = 0x80020005u,    // an argument of the wrong type
    AV_DISP_BADVARTYPE = 0x80020008u,      // a malformed or unknown tagged value
    AV_DISP_BADPARAMCOUNT = 0x8002000Eu    // the wrong number of arguments
};

enum { AV_FRAME_MAX = 64 << 20 };  // the largest payload a request may have
enum { AV_NEST_MAX = 8 };          // arrays of tagged values nested at most this deep

// Storage of large values and frames from the kernel allocator, whose large
// blocks lie on huge pages: a reply of many megabytes then costs little more
// to fill the first time than the next.
template <class T>
struct av_alloc {
    using value_type = T;
    av_alloc() = default;
    template <class U>
    av_alloc(const av_alloc<U>&) {}
    T* allocate(size_t n)
    {
        void* p = n <= SIZE_MAX / sizeof(T) ? mem_alloc(n * sizeof(T)) : nullptr;
        if (!p) throw std::bad_alloc();
        return (T*)p;
    }
    void deallocate(T* p, size_t) { mem_free(p); }
    template <class U>
    bool operator==(const av_alloc<U>&) const { return true; }
};
using av_doubles = std::vector<double, av_alloc<double>>;
using av_buffer = std::basic_string<char, std::char_traits<char>, av_alloc<char>>;

// One value. Scalars use n (the integer types and BOOL), r (R8) or s (BSTR);
// an array of R8 keeps its elements in r8, any other array in items (each
// item with its own type).
struct av_value {
    uint16_t type = AV_EMPTY;    // AV_* type, with AV_ARRAY for an array
    int64_t n = 0;               // integer value
    double r = 0;                // R8 value
    std::string s;               // text in Windows-1252
    av_doubles r8;               // elements of an R8 array
    std::vector<av_value> items; // elements of any other array
};

av_value av_i4(int32_t v);
av_value av_r8(double v);
av_value av_bool(bool v);
av_value av_ui1(uint8_t v);
av_value av_bstr(const std::string& text);
av_value av_null();
// An empty array of the element type.
av_value av_array(uint16_t elem_type);

// Text conversion: UTF-8 to Windows-1252 (a character that the byte set lacks,
// or a malformed sequence, becomes "?"), and back.
std::string av_utf8_to_cp1252(const char* s, size_t len);
std::string av_cp1252_to_utf8(const char* s, size_t len);

// Appends a tagged value to out.
void av_put_value(std::string* out, const av_value& v);
void av_put_value(av_buffer* out, const av_value& v);

// Payloads.
std::string av_event(uint16_t event, const av_value& v);
// Reads a request payload: true with the method number and arguments.
bool av_parse_request(const std::string& payload, uint16_t* method, std::vector<av_value>* args);

// A whole reply frame (length prefix and payload) into out, which is emptied
// first; its capacity is kept, so a large reply does not need new memory each time.
void av_reply_frame(av_buffer* out, uint32_t result, const av_value& v);

// Framing: appends the length prefix and the payload to out.
void av_frame(std::string* out, const std::string& payload);
// Takes the first complete frame's payload off the front of buf: 1 when one
// was taken, 0 when more bytes are needed, -1 when its length passes the limit.
int av_take_frame(std::string* buf, std::string* payload);
