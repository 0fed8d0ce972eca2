// The streaming XML reader and the escaping of texts written as XML.
//
// The file is read in pieces into one buffer; the consumed part is dropped at
// every refill, so the buffer only grows to hold the longest stretch from a
// consumed point to the next ">". One level of the element loop runs per
// open element; a level ends at the end tag of its element (or the end of
// the file), after which the element is complete and offered to its handler.
#include "foreign/xml/xml_reader.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/alloc.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"
#include "platform/fs.h"

namespace {

// The byte of a character reference: its number modulo 256 (mod256, kept
// while the digits are read, so a number of any length gives it), except for
// the code points of the Windows-1252 characters of bytes 0x80-0x9F (the euro
// sign, the dashes ...), which give those bytes: the writer refers to those
// bytes by these code points (xml_escape), and the number modulo 256 would
// turn them into other characters on the way back. cp is the number while it
// is at most 0x10FFFF, else above it.
unsigned char byte_of_reference(unsigned long long cp, unsigned mod256)
{
    if (cp > 255 && cp <= 0x10FFFF) {
        const int b = cp1252_from_unicode((uint32_t)cp);
        if (b >= 0) return (unsigned char)b;
    }
    return (unsigned char)mod256;
}

unsigned code_point_of_byte(unsigned char b)
{
    return cp1252_to_unicode(b);
}

// Frees a block of the kernel allocator; nothing for none.
void release(void* p)
{
    if (p) mem_free(p);
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_name_start(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) ||
           (c >= 216 && c <= 246) || c >= 248;
}

bool is_name_char(unsigned char c)
{
    return is_name_start(c) || c == '.' || c == '-' || c == '_' || c == ':' ||
           (c >= '0' && c <= '9') || c == 183;
}

char* dup_bytes(const char* p, size_t n)
{
    char* s = (char*)mem_alloc(n + 1);
    if (!s) return nullptr;
    memcpy(s, p, n);
    s[n] = '\0';
    return s;
}

// Input state of one parse.
struct reader {
    int fd;            // the file
    int status;        // 1 data ready, -1 end of file, 0 error
    long pos;          // first byte not yet consumed
    long len;          // bytes held
    long cap;          // bytes allocated
    char* buf;         // the text, NUL-terminated
    bool seen_tag;     // a tag has been read (text before the first one is dropped)
    xml_doc* doc;
};

int error_line(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text("\n");
    return code;
}

long take_input(reader* r, char* dst, long want) { return plat_read(r->fd, dst, (unsigned long)want); }

// Moves the unconsumed bytes to the front and reads more until they hold a
// ">": 1, -1 at the end of the file, 0 on a read error or exhausted memory.
int refill(reader* r)
{
    if (r->buf && r->pos > 0) {
        memmove(r->buf, r->buf + r->pos, (size_t)(r->len - r->pos));
        r->len -= r->pos;
        r->pos = 0;
        r->buf[r->len] = '\0';
    }
    for (;;) {
        if (!r->buf || r->cap - r->len < XML_READ_PIECE / 2) {
            long ncap = r->buf ? r->cap * 2 : (long)XML_READ_PIECE;
            char* nb = (char*)mem_alloc((size_t)ncap);
            if (!nb) {
                r->status = 0;
                return 0;
            }
            if (r->buf) {
                memcpy(nb, r->buf, (size_t)r->len);
                release(r->buf);
            }
            r->buf = nb;
            r->cap = ncap;
            r->buf[r->len] = '\0';
        }
        long before = r->len;
        long n = take_input(r, r->buf + r->len, r->cap - r->len - 1);
        if (n < 0) {
            r->status = 0;
            return 0;
        }
        if (n == 0) {
            r->status = -1;
            return -1;
        }
        r->status = 1;
        r->len += n;
        r->buf[r->len] = '\0';
        if (memchr(r->buf + before, '>', (size_t)n)) return 1;
    }
}

void append_child(xml_doc* doc, xml_node* parent, xml_node* n)
{
    n->parent = parent;
    xml_node** first = parent ? &parent->child : &doc->first;
    xml_node** last = parent ? &parent->last : &doc->last;
    n->prev = *last;
    if (*last) (*last)->next = n;
    else *first = n;
    *last = n;
}

void detach(xml_doc* doc, xml_node* n)
{
    xml_node** first = n->parent ? &n->parent->child : &doc->first;
    xml_node** last = n->parent ? &n->parent->last : &doc->last;
    if (n->prev) n->prev->next = n->next;
    else *first = n->next;
    if (n->next) n->next->prev = n->prev;
    else *last = n->prev;
    n->next = n->prev = nullptr;
}

void free_attrs(xml_attr* a)
{
    while (a) {
        xml_attr* next = a->next;
        release(a->name);
        release(a->value);
        release(a);
        a = next;
    }
}

xml_node* new_node(int kind)
{
    xml_node* n = (xml_node*)mem_alloc(sizeof(xml_node));
    if (n) {
        memset(n, 0, sizeof *n);
        n->kind = kind;
    }
    return n;
}

void attr_message(const char* element, const char* attr, const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text("element: ");
    out_print_text(element);
    out_print_text("\nattribute ");
    out_print_text(attr);
    out_print_text(text);
    out_print_text("\n");
}

// Reads the attributes of a tag from p up to end (the ">"); problems are
// reported and drop the attribute at fault, never failing the parse.
int read_attributes(xml_node* n, const char* p, const char* end)
{
    xml_attr** tail = &n->attrs;
    for (;;) {
        while (p < end && is_blank((unsigned char)*p)) p++;
        if (p >= end || !is_name_start((unsigned char)*p)) return 0;
        const char* ns = p;
        while (p < end && is_name_char((unsigned char)*p)) p++;
        std::string aname(ns, (size_t)(p - ns));
        const char* eq = (const char*)memchr(p, '=', (size_t)(end - p));
        if (!eq) {
            attr_message(n->name, aname.c_str(), " name must be followed with equal sign");
            return 0;
        }
        const char* q = eq + 1;
        while (q < end && *q != '\'' && *q != '"') q++;
        if (q >= end) {
            attr_message(n->name, aname.c_str(), "'s value was not delimited with quotes");
            return 0;
        }
        for (const char* b = eq + 1; b < q; b++)
            if (!is_blank((unsigned char)*b)) {
                attr_message(n->name, aname.c_str(), "'s value not delimited with quotes");
                return 0;
            }
        const char* close = (const char*)memchr(q + 1, *q, (size_t)(end - q - 1));
        if (!close) return 0;
        xml_attr* a = (xml_attr*)mem_alloc(sizeof(xml_attr));
        if (!a) return rc_message(909);
        a->next = nullptr;
        a->name = dup_bytes(aname.data(), aname.size());
        a->value = dup_bytes(q + 1, (size_t)(close - q - 1));
        if (!a->name || !a->value) {
            release(a->name);
            release(a->value);
            release(a);
            return rc_message(909);
        }
        xml_unescape(a->value);
        *tail = a;
        tail = &a->next;
        p = close + 1;
    }
}

// Reads the tag from lt ("<") to gt (">") into node n.
int read_tag(xml_node* n, const char* lt, const char* gt)
{
    if (g_set.debug) {
        out_msg_class = OUT_TEXT;
        std::string copy(lt, (size_t)(gt - lt + 1));
        out_print_text(copy.c_str());
        out_print_text("\n");
    }
    int kind = 0;
    if (gt - lt >= 1) {
        if (gt[-1] == '/') kind = XML_EMPTY;
        else if (gt[-1] == '-') kind = XML_COMMENT;
    }
    const char* p = lt + 1;
    if (p < gt && *p == '/') p++;
    if (p < gt && is_name_start((unsigned char)*p)) {
        const char* ns = p;
        while (p < gt && is_name_char((unsigned char)*p)) p++;
        n->name = dup_bytes(ns, (size_t)(p - ns));
        if (!n->name) return rc_message(909);
        int rc = read_attributes(n, p, gt);
        if (rc) return rc;
    }
    const char c = lt + 1 < gt ? lt[1] : '>';
    if (c == '!' || c == '?') n->decl = 1;
    else if (c == '/') kind = XML_END;
    else if (kind != XML_EMPTY) kind = XML_START;
    n->kind = kind;
    return 0;
}

// Offers a complete element to its handler.
int dispatch(reader* r, xml_node* e)
{
    if (!e->name) return 0;
    for (xml_handler* h = r->doc->handlers; h; h = h->next) {
        if (strcmp(h->name, e->name) != 0) continue;
        int rc = h->cb(r->doc, e);
        if (rc > 0) return rc;
        if (rc == 0) {
            detach(r->doc, e);
            xml_free_nodes(e);
        }
        return 0;
    }
    return 0;
}

int read_failed(reader* r)
{
    return r->status == 0 ? rc_message(692) : 0;
}

bool all_blank(const char* p, const char* end)
{
    for (; p < end; p++)
        if (!is_blank((unsigned char)*p)) return false;
    return true;
}

// One level of the element loop: the content of parent (the top level when
// null) up to its end tag or the end of the file.
int element_level(reader* r, xml_node* parent, int depth)
{
    if (depth > XML_DEPTH_MAX) return error_line("bad XML syntax", 610);
    if (poll_step()) return 1;
    while (r->status == 1) {
        char* lt = (char*)memchr(r->buf + r->pos, '<', (size_t)(r->len - r->pos));
        if (!lt) {
            if (refill(r) != 1) return read_failed(r);
            continue;
        }
        const char* gt = (const char*)memchr(lt, '>', (size_t)(r->buf + r->len - lt));
        if (!gt) {
            // The tag is not complete in the buffer: read on, keeping any
            // text before it unconsumed.
            if (refill(r) != 1) return read_failed(r);
            continue;
        }
        const char* ts = r->buf + r->pos;
        if (r->seen_tag && lt > ts && !all_blank(ts, lt)) {
            xml_node* t = new_node(XML_TEXT);
            if (!t) return rc_message(909);
            t->text = dup_bytes(ts, (size_t)(lt - ts));
            if (!t->text) {
                release(t);
                return rc_message(909);
            }
            xml_unescape(t->text);
            append_child(r->doc, parent, t);
        }
        r->seen_tag = true;
        r->pos = lt + 1 - r->buf;
        xml_node* n = new_node(XML_NONE);
        if (!n) return rc_message(909);
        append_child(r->doc, parent, n);
        const char* inner = (const char*)memchr(lt + 1, '<', (size_t)(gt - lt - 1));
        if (inner) {
            // A tag cut short by another "<" stays a nameless node; the scan
            // resumes at that "<".
            r->pos = inner - r->buf;
            continue;
        }
        int rc = read_tag(n, lt, gt);
        if (rc) return rc;
        r->pos = gt + 1 - r->buf;
        switch (n->kind) {
        case XML_START:
            rc = element_level(r, n, depth + 1);
            if (rc) return rc;
            rc = dispatch(r, n);
            if (rc) return rc;
            break;
        case XML_EMPTY:
            rc = dispatch(r, n);
            if (rc) return rc;
            break;
        case XML_COMMENT:
            detach(r->doc, n);
            xml_free_nodes(n);
            break;
        case XML_END: {
            bool match = parent && parent->name && n->name && strcmp(parent->name, n->name) == 0;
            detach(r->doc, n);
            xml_free_nodes(n);
            if (!match) return error_line("bad XML syntax", 610);
            return g_break.pending ? 1 : 0;
        }
        default:
            break;
        }
    }
    return 0;
}

int parse_reader(reader* r, xml_doc* doc)
{
    xml_free_nodes(doc->first);
    doc->first = doc->last = nullptr;
    r->doc = doc;
    r->status = 1;
    int rc = 0;
    int first = refill(r);
    if (first == 1) rc = element_level(r, nullptr, 0);
    else if (first == 0) rc = rc_message(692);
    release(r->buf);
    r->buf = nullptr;
    return rc;
}

}  // namespace

int xml_register_handler(xml_doc* doc, const char* name, xml_callback cb)
{
    xml_handler** tail = &doc->handlers;
    for (; *tail; tail = &(*tail)->next)
        if (strcmp((*tail)->name, name) == 0) return 9999;
    xml_handler* h = (xml_handler*)mem_alloc(sizeof(xml_handler));
    if (!h) return 909;
    h->name = dup_bytes(name, strlen(name));
    if (!h->name) {
        release(h);
        return 909;
    }
    h->cb = cb;
    h->next = nullptr;
    *tail = h;
    return 0;
}

int xml_parse_file(const char* path, xml_doc* doc)
{
    int fd = file_open(path, fo_quiet);
    if (fd < 0) {
        out_msg_class = OUT_ERROR;
        file_msg_standard(path, "could not be opened");
        return 603;
    }
    reader r{};
    r.fd = fd;
    int rc = parse_reader(&r, doc);
    file_close(fd);
    return rc;
}

void xml_free_nodes(xml_node* node)
{
    while (node) {
        xml_node* next = node->next;
        xml_free_nodes(node->child);
        release(node->name);
        release(node->text);
        free_attrs(node->attrs);
        release(node);
        node = next;
    }
}

void xml_free_handlers(xml_handler* list)
{
    while (list) {
        xml_handler* next = list->next;
        release(list->name);
        release(list);
        list = next;
    }
}

int xml_free_doc(xml_doc* doc)
{
    xml_free_nodes(doc->first);
    xml_free_handlers(doc->handlers);
    doc->first = doc->last = nullptr;
    doc->handlers = nullptr;
    return g_break.pending ? 1 : 0;
}

xml_node* xml_find_node(xml_node* start, const char* name, int kind)
{
    for (xml_node* n = start; n; n = n->next) {
        if (n->kind == kind && n->name && strcmp(n->name, name) == 0) return n;
        if (n->child) {
            if (xml_node* f = xml_find_node(n->child, name, kind)) return f;
        }
    }
    return nullptr;
}

xml_attr* xml_find_attr(const xml_node* node, const char* name)
{
    if (!node) return nullptr;
    for (xml_attr* a = node->attrs; a; a = a->next)
        if (strcmp(a->name, name) == 0) return a;
    return nullptr;
}

namespace {

long node_text_into(const xml_node* node, char* buf, long room)
{
    long w = 0;
    for (const xml_node* c = node->child; c && w < room; c = c->next) {
        if (c->kind == XML_TEXT && c->text) {
            long n = (long)strlen(c->text);
            if (n > room - w) n = room - w;
            memcpy(buf + w, c->text, (size_t)n);
            w += n;
        } else if (c->kind == XML_START) {
            w += node_text_into(c, buf + w, room - w);
        }
    }
    return w;
}

}  // namespace

long xml_node_text(const xml_node* node, char* buf, long size)
{
    if (!node || !buf || size <= 0) return 0;
    long w = node_text_into(node, buf, size - 1);
    buf[w] = '\0';
    return w;
}

int xml_unescape(char* text)
{
    if (!text) return 950;
    static const struct {
        const char* entity;
        char c;
    } named[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    char* out = text;
    const char* p = text;
    while (*p) {
        if (*p != '&') {
            *out++ = *p++;
            continue;
        }
        bool done = false;
        for (const auto& e : named) {
            size_t n = strlen(e.entity);
            if (strncmp(p, e.entity, n) == 0) {
                *out++ = e.c;
                p += n;
                done = true;
                break;
            }
        }
        if (done) continue;
        if (p[1] == '#') {
            bool hex = p[2] == 'x';
            const char* d = p + (hex ? 3 : 2);
            const char* q = d;
            const unsigned base = hex ? 16 : 10;
            unsigned long long v = 0;
            unsigned mod256 = 0;
            while (hex ? isxdigit((unsigned char)*q) : isdigit((unsigned char)*q)) {
                int dv = isdigit((unsigned char)*q) ? *q - '0' : (tolower((unsigned char)*q) - 'a' + 10);
                if (v <= 0x10FFFFull) v = v * base + (unsigned)dv;
                mod256 = (mod256 * base + (unsigned)dv) % 256;
                q++;
            }
            long nd = q - d;
            if (nd >= 1 && nd <= XML_REF_DIGITS && *q == ';') {
                *out++ = (char)byte_of_reference(v, mod256);
                p = q + 1;
                continue;
            }
        }
        *out++ = *p++;
    }
    *out = '\0';
    return 0;
}

int xml_escape(char* text, long capacity)
{
    if (!text) return 950;
    std::string out;
    out.reserve(strlen(text) + 16);
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (*p >= 0x80) {
                char ref[16];
                snprintf(ref, sizeof ref, "&#%u;", code_point_of_byte(*p));
                out += ref;
            } else {
                out += (char)*p;
            }
        }
    }
    if ((long)out.size() + 1 > capacity) return 950;
    memcpy(text, out.c_str(), out.size() + 1);
    return 0;
}
