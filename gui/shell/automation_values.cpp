// Automation wire format: tagged values, payloads and frames.
#include "gui/shell/automation_values.h"

#include <cstring>

#include "platform/cp1252.h"

namespace {

// The put_ writers are templates so that the same code fills a std::string, used for events, and
// an av_buffer, used for replies. They write the low byte first by shifting: 0x1234 goes out as 34
// 12.
template <class S>
void put_u16(S* out, uint16_t v)
{
    char b[2] = {(char)(v & 0xFF), (char)(v >> 8)};
    out->append(b, 2);
}

template <class S>
void put_u32(S* out, uint32_t v)
{
    char b[4] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF),
                 (char)(v >> 24)};
    out->append(b, 4);
}

template <class S>
void put_f64(S* out, double v)
{
    // The bit pattern is copied, not converted, and its low half goes first: 1.0, or
    // 0x3FF0000000000000, ends in the bytes F0 3F.
    uint64_t bits;
    memcpy(&bits, &v, 8);
    put_u32(out, (uint32_t)bits);
    put_u32(out, (uint32_t)(bits >> 32));
}

uint32_t get_u32_at(const char* p)
{
    // Plain char may be signed; without the unsigned view a byte such as 0xFF would spread ones
    // over the higher bits. The caller guarantees four readable bytes.
    const unsigned char* u = (const unsigned char*)p;
    return (uint32_t)u[0] | (uint32_t)u[1] << 8 | (uint32_t)u[2] << 16 | (uint32_t)u[3] << 24;
}

// A reader over a payload; every read fails once the data runs out.
struct reader {
    const char* buf;
    size_t len;
    size_t pos;

    bool take(size_t n, const char** p)
    {
        // pos never passes len, so the subtraction cannot wrap, whereas pos + n could for a huge
        // n. A failed take leaves pos where it was.
        if (len - pos < n) return false;
        *p = buf + pos;
        pos += n;
        return true;
    }
    bool u8(uint8_t* v)
    {
        const char* p;
        if (!take(1, &p)) return false;
        *v = (uint8_t)p[0];
        return true;
    }
    bool u16(uint16_t* v)
    {
        const char* p;
        if (!take(2, &p)) return false;
        *v = (uint16_t)((unsigned char)p[0] | (unsigned char)p[1] << 8);
        return true;
    }
    bool u32(uint32_t* v)
    {
        const char* p;
        if (!take(4, &p)) return false;
        *v = get_u32_at(p);
        return true;
    }
    bool f64(double* v)
    {
        const char* p;
        if (!take(8, &p)) return false;
        uint64_t bits = (uint64_t)get_u32_at(p) | (uint64_t)get_u32_at(p + 4) << 32;
        memcpy(v, &bits, 8);
        return true;
    }
};

bool is_scalar_type(uint16_t t)
{
    switch (t) {
    case AV_I4: case AV_R8: case AV_BSTR: case AV_BOOL: case AV_UI1: case AV_UI2: case AV_UI4:
        return true;
    default:
        return false;
    }
}

// The data of one scalar of type t (no tag).
template <class S>
void put_scalar(S* out, uint16_t t, const av_value& v)
{
    switch (t) {
    case AV_I4: case AV_UI4: put_u32(out, (uint32_t)v.n); break;
    case AV_R8: put_f64(out, v.r); break;
    case AV_BOOL: put_u16(out, v.n ? 0xFFFF : 0); break;
    case AV_UI1: out->push_back((char)(uint8_t)v.n); break;
    case AV_UI2: put_u16(out, (uint16_t)v.n); break;
    case AV_BSTR: {
        // The length sent counts UTF-8 bytes, not characters, so the text is converted first: the
        // single byte 0xE9 becomes C3 A9 and is sent with length 2.
        std::string u = av_cp1252_to_utf8(v.s.data(), v.s.size());
        put_u32(out, (uint32_t)u.size());
        out->append(u.data(), u.size());
        break;
    }
    default: break;
    }
}

bool get_scalar(reader* r, uint16_t t, av_value* v)
{
    v->type = t;
    uint8_t b;
    uint16_t h;
    uint32_t w;
    switch (t) {
    // The cast to int32_t carries the sign into the wider n: FFFFFFFF reads as -1 here but as
    // 4294967295 under AV_UI4.
    case AV_I4: if (!r->u32(&w)) return false; v->n = (int32_t)w; return true;
    case AV_UI4: if (!r->u32(&w)) return false; v->n = w; return true;
    case AV_R8: return r->f64(&v->r);
    case AV_BOOL: if (!r->u16(&h)) return false; v->n = h ? -1 : 0; return true;
    case AV_UI1: if (!r->u8(&b)) return false; v->n = b; return true;
    case AV_UI2: if (!r->u16(&h)) return false; v->n = h; return true;
    case AV_BSTR: {
        const char* p;
        if (!r->u32(&w) || !r->take(w, &p)) return false;
        v->s = av_utf8_to_cp1252(p, w);
        return true;
    }
    default: return false;
    }
}

// Reads one tagged value, calling itself for the elements of a variant array. On false, *v may be
// partly filled and must not be used.
bool get_value(reader* r, av_value* v, int depth)
{
    uint16_t t;
    if (!r->u16(&t)) return false;
    *v = av_value{};
    v->type = t;
    if (t == AV_EMPTY || t == AV_NULL) return true;
    if (!(t & AV_ARRAY)) return is_scalar_type(t) && get_scalar(r, t, v);
    uint16_t elem = (uint16_t)(t & ~AV_ARRAY);
    uint32_t count;
    if (!r->u32(&count)) return false;
    if (elem == AV_R8) {
        // Dividing the bytes left avoids overflow in count * 8 and bounds the resize by what
        // really arrived: with 20 bytes left, a count of 3 is refused. It also means the reads
        // below cannot fail.
        if ((r->len - r->pos) / 8 < count) return false;
        v->r8.resize(count);
        for (uint32_t i = 0; i < count; i++) r->f64(&v->r8[i]);
        return true;
    }
    if (elem != AV_VARIANT && !is_scalar_type(elem)) return false;
    // Only variant arrays can nest, so this check alone bounds the recursion, however deeply a
    // request is built.
    if (elem == AV_VARIANT && depth >= AV_NEST_MAX) return false;
    // Every element takes at least one byte, so a count beyond the bytes left is malformed.
    if (r->len - r->pos < count) return false;
    v->items.resize(count);
    for (uint32_t i = 0; i < count; i++) {
        // Variant elements carry their own tags; elements of a typed array do not, so get_scalar
        // gives each one the array's element type.
        bool ok = elem == AV_VARIANT ? get_value(r, &v->items[i], depth + 1)
                                     : get_scalar(r, elem, &v->items[i]);
        if (!ok) return false;
    }
    return true;
}

// Writes the layout get_value reads. Arrays of doubles live in r8 and are copied as one block;
// other arrays live in items.
template <class S>
void put_value(S* out, const av_value& v)
{
    put_u16(out, v.type);
    if (!(v.type & AV_ARRAY)) {
        put_scalar(out, v.type, v);
        return;
    }
    uint16_t elem = (uint16_t)(v.type & ~AV_ARRAY);
    if (elem == AV_R8) {
        put_u32(out, (uint32_t)v.r8.size());
        size_t at = out->size();
        out->resize(at + v.r8.size() * 8);
        // The wire order is little-endian, as the machine's.
        if (!v.r8.empty()) memcpy(&(*out)[at], v.r8.data(), v.r8.size() * 8);
        return;
    }
    put_u32(out, (uint32_t)v.items.size());
    for (const av_value& item : v.items) {
        if (elem == AV_VARIANT) put_value(out, item);
        else put_scalar(out, elem, item);
    }
}

}  // namespace

av_value av_i4(int32_t v)
{
    av_value x;
    x.type = AV_I4;
    x.n = v;
    return x;
}

av_value av_r8(double v)
{
    av_value x;
    x.type = AV_R8;
    x.r = v;
    return x;
}

av_value av_bool(bool v)
{
    av_value x;
    x.type = AV_BOOL;
    // True is -1, the same value get_scalar stores for any nonzero boolean.
    x.n = v ? -1 : 0;
    return x;
}

av_value av_ui1(uint8_t v)
{
    av_value x;
    x.type = AV_UI1;
    x.n = v;
    return x;
}

av_value av_bstr(const std::string& text)
{
    av_value x;
    x.type = AV_BSTR;
    x.s = text;
    return x;
}

av_value av_null()
{
    av_value x;
    x.type = AV_NULL;
    return x;
}

// Gives an empty array; the caller fills r8 when elem_type is AV_R8 and items otherwise, since
// put_value looks only there.
av_value av_array(uint16_t elem_type)
{
    av_value x;
    x.type = (uint16_t)(AV_ARRAY | elem_type);
    return x;
}

std::string av_utf8_to_cp1252(const char* s, size_t len)
{
    std::string out;
    out.reserve(len);
    size_t i = 0;
    while (i < len) {
        uint32_t cp;
        int n = cp1252_utf8_get(s + i, len - i, &cp);
        if (n == 0) {
            // A malformed sequence gives '?' and the reading goes on at its next byte.
            out.push_back('?');
            i++;
            continue;
        }
        int b = cp1252_from_unicode(cp);
        // A character that code page 1252 lacks becomes '?', so the conversion can lose text but
        // does not fail.
        out.push_back(b < 0 ? '?' : (char)b);
        i += (size_t)n;
    }
    return out;
}

std::string av_cp1252_to_utf8(const char* s, size_t len)
{
    std::string out;
    out.reserve(len);
    for (size_t i = 0; i < len; i++) {
        // One byte can need three in UTF-8 (0x80, the euro sign, becomes E2 82 AC), so the result
        // may outgrow the reserved length.
        char b[4];
        out.append(b, (size_t)cp1252_utf8_put(cp1252_to_unicode((unsigned char)s[i]), b));
    }
    return out;
}

void av_put_value(std::string* out, const av_value& v)
{
    put_value(out, v);
}

void av_put_value(av_buffer* out, const av_value& v)
{
    put_value(out, v);
}

void av_reply_frame(av_buffer* out, uint32_t result, const av_value& v)
{
    out->clear();
    // The length is not known yet, so four bytes are held for it and filled in at the end. For an
    // AV_I4 value it is 1 + 4 + 2 + 4 = 11, not counting these four.
    put_u32(out, 0);
    out->push_back((char)AV_REPLY);
    put_u32(out, result);
    av_put_value(out, v);
    uint32_t n = (uint32_t)(out->size() - 4);
    for (int i = 0; i < 4; i++) (*out)[(size_t)i] = (char)((n >> (8 * i)) & 0xFF);
}

// Gives a bare payload without a length; av_frame has to add that before it is sent.
std::string av_event(uint16_t event, const av_value& v)
{
    std::string out(1, (char)AV_EVENT);
    put_u16(&out, event);
    av_put_value(&out, v);
    return out;
}

bool av_parse_request(const std::string& payload, uint16_t* method, std::vector<av_value>* args)
{
    reader r{payload.data(), payload.size(), 0};
    uint8_t kind, count;
    if (!r.u8(&kind) || kind != AV_REQUEST || !r.u16(method) || !r.u8(&count)) return false;
    args->assign(count, av_value{});
    for (int i = 0; i < count; i++)
        if (!get_value(&r, &(*args)[i], 0)) return false;
    // Bytes left over after the last argument make the request malformed. Whether the argument
    // count suits the method is for auto_dispatch to check.
    return r.pos == r.len;
}

void av_frame(std::string* out, const std::string& payload)
{
    put_u32(out, (uint32_t)payload.size());
    out->append(payload);
}

int av_take_frame(std::string* buf, std::string* payload)
{
    if (buf->size() < 4) return 0;
    uint32_t n = get_u32_at(buf->data());
    // Checked before waiting for the rest, so an oversized length is refused as soon as its four
    // bytes are in.
    if (n > AV_FRAME_MAX) return -1;
    if (buf->size() - 4 < n) return 0;
    payload->assign(*buf, 4, n);
    // Only this frame is removed; the start of the next one stays. With 10 bytes held and n = 3, 7
    // go and 3 remain.
    buf->erase(0, 4 + (size_t)n);
    return 1;
}
