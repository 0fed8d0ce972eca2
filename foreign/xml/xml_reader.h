// The streaming XML reader of xmluse and the text escaping of the XML writers.
//
// The reader turns a file into a tree of nodes and calls a handler each time
// an element whose name has one is complete. A handler that returns 0 has its
// element taken out of the tree and freed at once, so a file of any length is
// read holding only the elements nobody handled. It works on single-byte
// text, does not validate, reads no external entities and passes over
// document type declarations.
#pragma once

#include <cstdint>

// Node kinds.
enum {
    XML_NONE = 0,     // declaration, CDATA section or a tag cut short by another "<"
    XML_START = 3,    // start tag; its content becomes its children
    XML_END = 4,      // end tag (removed as soon as it is matched)
    XML_EMPTY = 5,    // empty-element tag ending in "/>"
    XML_TEXT = 6,     // character data
    XML_COMMENT = 7   // comment (removed at once)
};

enum {
    XML_DEPTH_MAX = 1000,     // elements open at once before the file is refused
    XML_READ_PIECE = 65536,   // bytes asked of the file per refill at least
    XML_REF_DIGITS = 32       // most digits of a character reference that is decoded
};

struct xml_attr {
    char* name;       // attribute name
    char* value;      // value, entities decoded
    xml_attr* next;   // next attribute in document order
};

struct xml_node {
    char* name;        // element name; null for text nodes and nameless tags
    char* text;        // character data of a text node (decoded); null otherwise
    xml_attr* attrs;   // first attribute
    xml_node* child;   // first child
    xml_node* last;    // last child (appends in constant time)
    xml_node* next;    // next sibling
    xml_node* prev;    // previous sibling (detaching in constant time)
    xml_node* parent;  // enclosing element; null at the top level
    uint8_t decl;      // tag began with "<!" or "<?"
    int kind;          // XML_* kind
};

struct xml_doc;
// A handler: 0 consumed the element (it is freed), > 0 stops the parse with
// that code, < 0 leaves the element in the tree.
typedef int (*xml_callback)(xml_doc* doc, xml_node* element);

struct xml_handler {
    char* name;          // element name handled
    xml_callback cb;     // the callback
    xml_handler* next;   // next handler, in registration order
};

struct xml_doc {
    xml_node* first;         // first top-level node
    xml_node* last;          // last top-level node
    xml_handler* handlers;   // handler list
    void* user;              // the caller's state, for its handlers
};

// Appends a handler: 0, 909 when memory is short, 9999 when that name already has one.
int xml_register_handler(xml_doc* doc, const char* name, xml_callback cb);
// Parses the file into the document, calling the handlers: 0 or a return
// code after its message (603 not opened, 692 read error, 610 bad syntax or
// nesting deeper than XML_DEPTH_MAX, 950, 909, 1 Break, or a handler's code).
int xml_parse_file(const char* path, xml_doc* doc);

// Frees a node with its subtree and all its following siblings.
void xml_free_nodes(xml_node* node);
void xml_free_handlers(xml_handler* list);
// Frees tree and handlers; 1 when Break is pending, else 0.
int xml_free_doc(xml_doc* doc);

// The first node with this name and kind: start itself, then its children
// depth first, then its following siblings and their children.
xml_node* xml_find_node(xml_node* start, const char* name, int kind);
xml_attr* xml_find_attr(const xml_node* node, const char* name);
// The texts of the text children and, recursively, of the start-tag children,
// at most size - 1 bytes; the bytes written.
long xml_node_text(const xml_node* node, char* buf, long size);

// Decodes the five named entities and character references in place. A
// reference of 1 to 32 digits gives the byte of its number modulo 256, except
// that the code point of a Windows-1252 character of bytes 0x80-0x9F gives
// that byte (as xml_escape writes those bytes). 950 for a missing text, else 0.
int xml_unescape(char* text);
// Escapes the five special characters and writes bytes 128-255 as references
// of their Windows-1252 code points, in place in a buffer of capacity bytes:
// 0, or 950 for a missing text or when the result does not fit (the text is
// then unchanged).
int xml_escape(char* text, long capacity);
