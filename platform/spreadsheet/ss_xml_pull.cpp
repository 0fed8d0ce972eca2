// The pull reader of XML documents fed in pieces: see ss_xml_pull.h. Its
// steps follow the whole-document parser's reading of the same bytes, which
// that parser ends with a NUL of its own: the first NUL ends the text.
#include "platform/spreadsheet/ss_xml_pull.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

enum : uint8_t {
    XC_SPACE = 1,   // blank, tab, CR, LF
    XC_SYMBOL = 2,  // a character of a name: letters, digits, _ : - . and every byte from 128
    XC_START = 4    // a name's first character: letters, _ : and every byte from 128
};

struct char_classes {
    uint8_t of[256];
    constexpr char_classes() : of()
    {
        for (int c = 0; c < 256; c++) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 128 ||
                                c == '_' || c == ':';
            const bool digit = (c >= '0' && c <= '9') || c == '-' || c == '.';
            of[c] = (uint8_t)((c == ' ' || c == '\t' || c == '\r' || c == '\n' ? XC_SPACE : 0) |
                              (letter || digit ? XC_SYMBOL : 0) | (letter ? XC_START : 0));
        }
    }
};
constexpr char_classes k_classes;

inline bool is_space(unsigned char c) { return k_classes.of[c] & XC_SPACE; }
inline bool is_symbol(unsigned char c) { return k_classes.of[c] & XC_SYMBOL; }
inline bool is_start(unsigned char c) { return k_classes.of[c] & XC_START; }

constexpr size_t PIECE = 1 << 16;  // bytes asked of the source at a time

// A code point written as the whole-document parser writes it (values
// beyond U+10FFFF in four bytes, their high bits cut).
void put_utf8(std::string* out, uint32_t ch)
{
    if (ch < 0x80) {
        *out += (char)ch;
    } else if (ch < 0x800) {
        *out += (char)(uint8_t)(0xC0 | (ch >> 6));
        *out += (char)(uint8_t)(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        *out += (char)(uint8_t)(0xE0 | (ch >> 12));
        *out += (char)(uint8_t)(0x80 | ((ch >> 6) & 0x3F));
        *out += (char)(uint8_t)(0x80 | (ch & 0x3F));
    } else {
        *out += (char)(uint8_t)(0xF0 | (ch >> 18));
        *out += (char)(uint8_t)(0x80 | ((ch >> 12) & 0x3F));
        *out += (char)(uint8_t)(0x80 | ((ch >> 6) & 0x3F));
        *out += (char)(uint8_t)(0x80 | (ch & 0x3F));
    }
}

// The source's bytes as UTF-8: the encoding is taken from the first bytes
// (a byte-order mark, a "<" or "<?" in a wider encoding, or the declaration's
// encoding among the first piece's bytes), and a UTF-8 byte-order mark at
// the start is left out.
struct decoder {
    enum kind { UTF8, LATIN1, UTF16LE, UTF16BE, UTF32LE, UTF32BE };
    ss_xml_source source;    // where the bytes come from
    void* arg;               // its argument
    kind enc = UTF8;         // the document's encoding
    bool started = false;    // the encoding is known
    bool ended = false;      // the source gave its end
    bool failed = false;     // the source failed
    bool bom_checked = false;// the first bytes decoded were looked at for a byte-order mark
    std::string raw;         // bytes read and not yet decoded (a unit cut by a piece's end)
    std::vector<char> piece; // the buffer the source reads into

    decoder(ss_xml_source s, void* a) : source(s), arg(a), piece(PIECE) {}

    // Reads more of the source into raw: false at its end or failure.
    bool read_more()
    {
        if (ended || failed) return false;
        const long n = source(arg, piece.data(), piece.size());
        if (n < 0) {
            failed = true;
            return false;
        }
        if (n == 0) {
            ended = true;
            return false;
        }
        raw.append(piece.data(), (size_t)n);
        return true;
    }

    static bool latin1_name(const unsigned char* e, size_t n)
    {
        if (n == 10)
            return (e[0] | ' ') == 'i' && (e[1] | ' ') == 's' && (e[2] | ' ') == 'o' && e[3] == '-' &&
                   e[4] == '8' && e[5] == '8' && e[6] == '5' && e[7] == '9' && e[8] == '-' && e[9] == '1';
        return n == 6 && (e[0] | ' ') == 'l' && (e[1] | ' ') == 'a' && (e[2] | ' ') == 't' &&
               (e[3] | ' ') == 'i' && (e[4] | ' ') == 'n' && e[5] == '1';
    }

    // The declaration's encoding names ISO-8859-1 or latin1.
    static bool declares_latin1(const unsigned char* d, size_t size)
    {
        if (size < 6 || d[0] != '<' || d[1] != '?' || d[2] != 'x' || d[3] != 'm' || d[4] != 'l' ||
            !is_space(d[5]))
            return false;
        for (size_t i = 6; i + 1 < size; ++i) {
            if (d[i] == '?') return false;
            if (d[i] != 'e' || d[i + 1] != 'n') continue;
            size_t at = i;
            for (const char* w = "encoding"; *w; w++, at++)
                if (at >= size || d[at] != (unsigned char)*w) return false;
            while (at < size && is_space(d[at])) at++;
            if (at >= size || d[at] != '=') return false;
            at++;
            while (at < size && is_space(d[at])) at++;
            const unsigned char quote = at < size && d[at] == '"' ? '"' : '\'';
            if (at >= size || d[at] != quote) return false;
            const size_t from = ++at;
            while (at < size && is_symbol(d[at])) at++;
            if (at >= size || d[at] != quote) return false;
            return latin1_name(d + from, at - from);
        }
        return false;
    }

    void choose()
    {
        started = true;
        while (raw.size() < PIECE && read_more()) {
        }
        const unsigned char* d = (const unsigned char*)raw.data();
        const size_t n = raw.size();
        if (n < 4) return;
        const unsigned d0 = d[0], d1 = d[1], d2 = d[2], d3 = d[3];
        if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF) enc = UTF32BE;
        else if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0) enc = UTF32LE;
        else if (d0 == 0xFE && d1 == 0xFF) enc = UTF16BE;
        else if (d0 == 0xFF && d1 == 0xFE) enc = UTF16LE;
        else if (d0 == 0xEF && d1 == 0xBB && d2 == 0xBF) enc = UTF8;
        else if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == '<') enc = UTF32BE;
        else if (d0 == '<' && d1 == 0 && d2 == 0 && d3 == 0) enc = UTF32LE;
        else if (d0 == 0 && d1 == '<') enc = UTF16BE;
        else if (d0 == '<' && d1 == 0) enc = UTF16LE;
        else if (declares_latin1(d, n)) enc = LATIN1;
    }

    // Decodes what raw holds whole into out; the bytes used.
    size_t decode_raw(std::string* out)
    {
        const unsigned char* d = (const unsigned char*)raw.data();
        const size_t n = raw.size();
        size_t used = 0;
        switch (enc) {
        case UTF8:
            out->append(raw);
            used = n;
            break;
        case LATIN1:
            for (; used < n; used++) put_utf8(out, d[used]);
            break;
        case UTF16LE:
        case UTF16BE: {
            auto unit = [&](size_t at) {
                return enc == UTF16LE ? (uint32_t)(d[at] | d[at + 1] << 8) : (uint32_t)(d[at] << 8 | d[at + 1]);
            };
            // Units of two bytes; a surrogate without its other half is left out.
            while (used + 2 <= n) {
                const uint32_t lead = unit(used);
                if (lead < 0xD800 || lead >= 0xE000) {
                    put_utf8(out, lead);
                    used += 2;
                } else if (lead < 0xDC00) {
                    if (used + 4 > n) break;  // its other half may follow
                    const uint32_t next = unit(used + 2);
                    if (next >= 0xDC00 && next < 0xE000) {
                        put_utf8(out, 0x10000 + ((lead & 0x3FF) << 10) + (next & 0x3FF));
                        used += 4;
                    } else {
                        used += 2;
                    }
                } else {
                    used += 2;
                }
            }
            break;
        }
        case UTF32LE:
        case UTF32BE:
            for (; used + 4 <= n; used += 4)
                put_utf8(out, enc == UTF32LE ? (uint32_t)d[used] | (uint32_t)d[used + 1] << 8 |
                                                   (uint32_t)d[used + 2] << 16 | (uint32_t)d[used + 3] << 24
                                             : (uint32_t)d[used] << 24 | (uint32_t)d[used + 1] << 16 |
                                                   (uint32_t)d[used + 2] << 8 | (uint32_t)d[used + 3]);
            break;
        }
        return used;
    }

    // Appends decoded bytes to out (perhaps none): false when nothing more comes.
    bool decode_into(std::string* out)
    {
        if (!started) choose();
        if (enc == UTF8 && raw.empty() && bom_checked) {
            // UTF-8 goes from the source into out as it comes.
            if (ended || failed) return false;
            const size_t at = out->size();
            out->resize(at + PIECE);
            const long n = source(arg, &(*out)[at], PIECE);
            out->resize(at + (n > 0 ? (size_t)n : 0));
            if (n < 0) failed = true;
            if (n == 0) ended = true;
            return n > 0;
        }
        while (true) {
            if (raw.empty() && !read_more()) return false;
            const size_t before = out->size();
            const size_t used = decode_raw(out);
            raw.erase(0, used);
            if (!bom_checked) {
                bom_checked = true;
                if (out->size() - before >= 3 && out->compare(before, 3, "\xEF\xBB\xBF") == 0)
                    out->erase(before, 3);
            }
            if (used) return true;
            // What raw holds is a unit cut short: more bytes, or at the end no character.
            if (!read_more()) {
                raw.clear();
                return false;
            }
        }
    }
};

}  // namespace

namespace {

enum {
    NAME_KEPT = 256  // bytes of a name kept (its end, where the local part is); a longer one is known by its length and hash
};

// A name as the reader keeps it: whole up to NAME_KEPT bytes, else its last
// NAME_KEPT bytes with its length and a hash of all of it.
struct xml_name {
    std::string tail;   // the name, or its last NAME_KEPT bytes
    size_t length = 0;  // its length
    uint64_t hash = 0;  // FNV-1a of all its bytes

    void clear()
    {
        tail.clear();
        length = 0;
        hash = 14695981039346656037ull;
    }
    void add(const char* p, size_t n)
    {
        for (size_t i = 0; i < n; i++) hash = (hash ^ (unsigned char)p[i]) * 1099511628211ull;
        length += n;
        tail.append(p, n);
        if (tail.size() > 2 * NAME_KEPT) tail.erase(0, tail.size() - NAME_KEPT);
    }
    void done()
    {
        if (tail.size() > NAME_KEPT) tail.erase(0, tail.size() - NAME_KEPT);
    }
    bool same(const xml_name& o) const
    {
        return length == o.length && hash == o.hash && tail == o.tail;
    }
    bool local_is(const char* word) const
    {
        const size_t colon = tail.rfind(':');
        const size_t from = colon == std::string::npos ? 0 : colon + 1;
        // A name longer than what is kept, without ':' in it, has a longer local part.
        if (colon == std::string::npos && length > tail.size()) return false;
        return tail.compare(from, std::string::npos, word) == 0;
    }
};

}  // namespace

struct ss_xml_reader {
    decoder in;
    std::string buf;           // decoded bytes; the reader stands at pos
    size_t pos = 0;
    bool eof = false;          // the decoder has nothing more
    int state = 0;             // 0 while reading, else the DONE, BAD or FAILED it ended with
    int keep = SS_XML_KEEP_NONE;  // how texts are kept
    const char* const* keep_names = nullptr;  // the attributes whose values are kept
    int keep_count = 0;
    bool pending_end = false;  // an empty element's end comes next
    bool element_seen = false; // an element stood at the document's level
    std::vector<xml_name> open;  // the open elements' names
    size_t nopen = 0;          // elements open (open holds names beyond, for reuse)
    xml_name name;             // the element of the last START or END
    int depth = 0;             // the last step's depth
    std::vector<std::pair<const char*, std::string>> attrs;  // START: the kept attributes
    size_t nattrs = 0;         // attributes in use
    std::string text;          // the last TEXT

    ss_xml_reader(ss_xml_source s, void* a) : in(s, a) {}

    // ---- input ----
    // Decodes more: false when the decoder has nothing more.
    bool more()
    {
        if (eof) return false;
        if (pos > PIECE) {
            buf.erase(0, pos);
            pos = 0;
        }
        const size_t before = buf.size();
        while (buf.size() == before) {
            if (!in.decode_into(&buf)) {
                eof = true;
                return false;
            }
        }
        return true;
    }
    // The byte k ahead, 0 at the end.
    unsigned char at(size_t k)
    {
        while (pos + k >= buf.size())
            if (!more()) return 0;
        return (unsigned char)buf[pos + k];
    }
    unsigned char cur() { return at(0); }
    void step(size_t n = 1) { pos += n; }
    // The bytes that may be read now without decoding more: pos..end.
    size_t readable_end() { return buf.size(); }
    // Steps over blanks, tabs and line ends, which go to *ws too when given:
    // whether there were any.
    bool skip_space(std::string* ws = nullptr)
    {
        bool any = false;
        while (true) {
            const size_t end = readable_end();
            const size_t from = pos;
            // Runs of blanks eight at a time.
            while (pos + 8 <= end && memcmp(buf.data() + pos, "        ", 8) == 0) pos += 8;
            while (pos < end && is_space((unsigned char)buf[pos])) pos++;
            if (pos != from) any = true;
            if (ws) ws->append(buf, from, pos - from);
            if (pos < end || !more()) return any;
        }
    }
    // Steps on to the next byte c, or to the end or a NUL (false).
    bool find_byte(unsigned char c)
    {
        while (true) {
            const size_t end = readable_end();
            if (pos < end) {
                const char* from = buf.data() + pos;
                const void* hit = memchr(from, c, end - pos);
                const size_t span = hit ? (size_t)((const char*)hit - from) : end - pos;
                const void* nul = memchr(from, 0, span);
                if (nul) {
                    pos += (size_t)((const char*)nul - from);
                    return false;
                }
                pos += span;
                if (hit) return true;
            }
            if (!more()) return false;
        }
    }
    // Steps on to where found() holds, each candidate starting with c: false at the end.
    template <typename F>
    bool scan_to(unsigned char c, F found)
    {
        while (true) {
            if (!find_byte(c)) return false;
            if (found()) return true;
            step();
        }
    }

    // ---- ending ----
    int finish(int how)
    {
        // The rest of the source is read for its faults.
        while (!eof) {
            buf.clear();
            pos = 0;
            more();
        }
        if (in.failed) how = SS_XML_FAILED;
        state = how;
        return how;
    }
    int bad() { return finish(SS_XML_BAD); }

    // ---- texts ----
    // An entity or character reference at '&': replaced when whole, else the
    // '&' stands as it is (and what follows is read as it comes).
    void escape(std::string* out)
    {
        if (at(1) == '#') {
            const bool hex = at(2) == 'x';
            size_t k = hex ? 3 : 2;
            uint32_t code = 0;
            bool digits = false;
            for (;; k++) {
                const unsigned char ch = at(k);
                if (ch >= '0' && ch <= '9') code = code * (hex ? 16 : 10) + (ch - '0');
                else if (hex && (unsigned)((ch | ' ') - 'a') < 6) code = code * 16 + ((ch | ' ') - 'a' + 10);
                else break;
                digits = true;
            }
            if (digits && at(k) == ';') {
                put_utf8(out, code);
                step(k + 1);
                return;
            }
        } else {
            struct named {
                const char* word;
                char ch;
            };
            static const named names[] = {{"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"quot;", '"'}};
            for (const named& n : names) {
                size_t k = 0;
                while (n.word[k] && at(1 + k) == (unsigned char)n.word[k]) k++;
                if (!n.word[k]) {
                    *out += n.ch;
                    step(1 + k);
                    return;
                }
            }
        }
        *out += '&';
        step();
    }
    static void cut_at_nul(std::string* s)
    {
        const size_t z = s->find('\0');
        if (z != std::string::npos) s->resize(z);
    }
    // Character data up to '<' or the end, added to text when kept.
    void pcdata()
    {
        while (true) {
            const unsigned char c = cur();
            if (c == '<' || c == 0) break;
            if (c == '\r') {
                if (keep) text += '\n';
                step();
                if (cur() == '\n') step();
            } else if (c == '&') {
                if (keep) escape(&text);
                else step();
            } else {
                // A run of plain bytes at once.
                const size_t end = readable_end();
                size_t e = pos;
                while (e < end) {
                    const unsigned char b = (unsigned char)buf[e];
                    if (b == '<' || b == 0 || b == '\r' || b == '&') break;
                    e++;
                }
                if (keep) text.append(buf, pos, e - pos);
                pos = e;
            }
        }
        cut_at_nul(&text);
    }
    // Line ends made LF: CR LF and a lone CR.
    static void lf_line_ends(std::string* s)
    {
        size_t w = 0;
        for (size_t i = 0; i < s->size(); i++) {
            if ((*s)[i] == '\r') {
                (*s)[w++] = '\n';
                if (i + 1 < s->size() && (*s)[i + 1] == '\n') i++;
            } else {
                (*s)[w++] = (*s)[i];
            }
        }
        s->resize(w);
    }

    // ---- markup ----
    // A name from the current byte (which starts one).
    void read_name(xml_name* out)
    {
        out->clear();
        while (true) {
            const size_t end = readable_end();
            size_t e = pos;
            while (e < end && is_symbol((unsigned char)buf[e])) e++;
            out->add(buf.data() + pos, e - pos);
            pos = e;
            if (pos < end || !more()) break;
        }
        out->done();
    }
    // An attribute value after its opening quote, into *out when kept;
    // false when it never closes.
    bool attr_value(unsigned char quote, std::string* out)
    {
        if (out) out->clear();
        // A run of white space at the start is kept as one blank.
        if (is_space(cur())) {
            skip_space();
            if (out) *out += ' ';
        }
        while (true) {
            const unsigned char c = cur();
            if (c == quote) {
                step();
                if (out) cut_at_nul(out);
                return true;
            }
            if (c == 0) return false;
            if (c == '&') {
                if (out) escape(out);
                else step();
                continue;
            }
            if (out) *out += is_space(c) ? ' ' : (char)c;
            step();
            if (c == '\r' && cur() == '\n') step();
        }
    }
    const char* kept_name(const xml_name& n) const
    {
        if (n.length > n.tail.size()) return nullptr;
        for (int i = 0; i < keep_count; i++)
            if (n.tail == keep_names[i]) return keep_names[i];
        return nullptr;
    }
    // The attributes and the end of a start tag, after the blank that ended
    // its name; false when malformed. *empty: the tag ends "/>".
    bool attributes(bool* empty)
    {
        xml_name an;
        while (true) {
            skip_space();
            const unsigned char c = cur();
            if (is_start(c)) {
                read_name(&an);
                unsigned char ch = cur();
                if (ch) step();
                if (is_space(ch)) {
                    skip_space();
                    ch = cur();
                    if (ch) step();
                }
                if (ch != '=') return false;
                skip_space();
                const unsigned char q = cur();
                if (q != '"' && q != '\'') return false;
                step();
                const char* kept = kept_name(an);
                std::string* value = nullptr;
                if (kept) {
                    if (nattrs == attrs.size()) attrs.emplace_back();
                    attrs[nattrs].first = kept;
                    value = &attrs[nattrs++].second;
                }
                if (!attr_value(q, value)) return false;
                if (is_start(cur())) return false;
            } else if (c == '/') {
                step();
                if (cur() == '>') step();
                else return false;
                *empty = true;
                return true;
            } else if (c == '>') {
                step();
                return true;
            } else {
                return false;
            }
        }
    }
    // The document type declaration from its 'D': false when malformed.
    bool doctype()
    {
        size_t depth_in = 0;
        while (cur()) {
            if (at(0) == '<' && at(1) == '!' && at(2) != '-') {
                if (at(2) == '[') {
                    step(3);
                    size_t inner = 0;
                    bool closed = false;
                    while (cur() && !closed) {
                        if (at(0) == '<' && at(1) == '!' && at(2) == '[') {
                            step(3);
                            inner++;
                        } else if (at(0) == ']' && at(1) == ']' && at(2) == '>') {
                            step(3);
                            if (inner == 0) closed = true;
                            else inner--;
                        } else {
                            step();
                        }
                    }
                    if (!closed) return false;
                } else {
                    step(2);
                    depth_in++;
                }
            } else if (at(0) == '"' || at(0) == '\'') {
                const unsigned char q = at(0);
                step();
                if (!find_byte(q)) return false;
                step();
            } else if (at(0) == '<' && at(1) == '?') {
                step(2);
                if (!scan_to('?', [&] { return at(1) == '>'; })) return false;
                step(2);
            } else if (at(0) == '<' && at(1) == '!' && at(2) == '-' && at(3) == '-') {
                step(4);
                if (!scan_to('-', [&] { return at(1) == '-' && at(2) == '>'; })) return false;
                step(3);
            } else if (at(0) == '<') {
                return false;
            } else if (at(0) == '>') {
                if (depth_in == 0) {
                    step();
                    return true;
                }
                depth_in--;
                step();
            } else {
                step();
            }
        }
        return false;
    }

    // ---- steps ----
    int start_tag()
    {
        if (nopen == open.size()) open.emplace_back();
        xml_name& n = open[nopen];
        read_name(&n);
        nattrs = 0;
        const unsigned char ch = cur();
        bool empty = false;
        if (ch == '>') {
            step();
        } else if (is_space(ch)) {
            step();
            if (!attributes(&empty)) return bad();
        } else if (ch == '/') {
            step();
            if (cur() == '>') step();
            else return bad();
            empty = true;
        } else {
            // Another byte, or a tag that runs to the end (never closed).
            return bad();
        }
        if (nopen == 0) element_seen = true;
        nopen++;
        name = n;
        depth = (int)nopen;
        pending_end = empty;
        return SS_XML_START;
    }
    int end_tag()
    {
        if (nopen == 0) return bad();
        xml_name closing;
        read_name(&closing);
        if (!closing.same(open[nopen - 1])) return bad();
        skip_space();
        if (cur() != '>') return bad();
        step();
        name = open[nopen - 1];
        depth = (int)nopen;
        nopen--;
        return SS_XML_END;
    }
    int cdata()
    {
        for (const char* w = "[CDATA["; *w; w++) {
            if (cur() != (unsigned char)*w) return bad();
            step();
        }
        text.clear();
        if (keep == SS_XML_KEEP_LEAD_BLANK && is_space(cur())) {
            skip_space();
            text = " ";
        }
        while (true) {
            const unsigned char b = cur();
            if (b == 0) return bad();
            if (b == ']' && at(1) == ']' && at(2) == '>') break;
            if (b == '\r') {
                if (keep) text += '\n';
                step();
                if (cur() == '\n') step();
            } else {
                if (keep) text += (char)b;
                step();
            }
        }
        step(3);
        cut_at_nul(&text);
        depth = (int)nopen;
        return SS_XML_TEXT;
    }

    int next()
    {
        if (state) return state;
        if (pending_end) {
            pending_end = false;
            name = open[nopen - 1];
            depth = (int)nopen;
            nopen--;
            return SS_XML_END;
        }
        while (true) {
            const unsigned char c = cur();
            if (c == 0) {
                if (nopen || !element_seen) return bad();
                return finish(SS_XML_DONE);
            }
            if (c != '<') {
                // Text outside the root is passed over.
                if (!nopen) {
                    find_byte('<');
                    continue;
                }
                std::string ws;
                const bool had_ws = skip_space(keep == SS_XML_KEEP_ALL ? &ws : nullptr);
                const unsigned char after = cur();
                if (after == 0) continue;
                if (after != '<') {
                    // A text; white space before its first other byte is part of it.
                    text.clear();
                    if (keep == SS_XML_KEEP_ALL) {
                        lf_line_ends(&ws);
                        text = ws;
                    } else if (keep == SS_XML_KEEP_LEAD_BLANK && had_ws) {
                        text = " ";
                    }
                    pcdata();
                    depth = (int)nopen;
                    return SS_XML_TEXT;
                }
            }
            step();  // over '<'
            const unsigned char t = cur();
            if (is_start(t)) return start_tag();
            if (t == '/') {
                step();
                return end_tag();
            }
            if (t == '?') {
                step();
                if (!is_start(cur())) return bad();
                while (is_symbol(cur())) step();
                if (!cur()) return bad();
                if (!scan_to('?', [&] { return at(1) == '>'; })) return bad();
                step(2);
                continue;
            }
            if (t == '!') {
                step();
                if (cur() == '-') {
                    step();
                    if (cur() != '-') return bad();
                    step();
                    if (!scan_to('-', [&] { return at(1) == '-' && at(2) == '>'; })) return bad();
                    step(3);
                    continue;
                }
                if (cur() == '[') return cdata();
                if (at(0) == 'D' && at(1) == 'O' && at(2) == 'C' && at(3) == 'T' && at(4) == 'Y' &&
                    at(5) == 'P' && at(6) == 'E') {
                    if (nopen || !doctype()) return bad();
                    continue;
                }
            }
            return bad();
        }
    }
};

ss_xml_reader* ss_xml_open(ss_xml_source source, void* arg)
{
    return new ss_xml_reader(source, arg);
}

void ss_xml_close(ss_xml_reader* r)
{
    delete r;
}

int ss_xml_next(ss_xml_reader* r)
{
    return r->next();
}

void ss_xml_keep_text(ss_xml_reader* r, int keep)
{
    r->keep = keep;
}

void ss_xml_keep_attrs(ss_xml_reader* r, const char* const* names, int n)
{
    r->keep_names = names;
    r->keep_count = n;
}

int ss_xml_depth(const ss_xml_reader* r)
{
    return r->depth;
}

bool ss_xml_local_is(const ss_xml_reader* r, const char* word)
{
    return r->name.local_is(word);
}

const char* ss_xml_attr(const ss_xml_reader* r, const char* name)
{
    for (size_t i = 0; i < r->nattrs; i++)
        if (strcmp(r->attrs[i].first, name) == 0) return r->attrs[i].second.c_str();
    return nullptr;
}

const std::string& ss_xml_text(const ss_xml_reader* r)
{
    return r->text;
}
