// Inside the spreadsheet kit: a pull reader of one XML document fed in
// pieces (a part inflated from the workbook's archive), for the parts whose
// size follows the data (worksheets, shared strings). It holds the names of
// the open elements, the attributes of the element it stands on and the text
// asked for, never the document: a part of any size is read in the memory of
// what its reader keeps.
//
// It reads a document as the kit's whole-document parser does (pugixml with
// its default options), so that both read any part alike: what that parser
// refuses is refused (the document ends at its first NUL byte, as there); a
// document in UTF-16 or UTF-32 (by its byte-order mark or its first
// characters) or declared ISO-8859-1 or latin1 is read as UTF-8; entities
// and character references are replaced, line ends become LF, attribute
// values have their white space made blanks; text of white space only is
// no text; comments, processing instructions and the document type are
// skipped; each CDATA section is a text of its own.
#pragma once

#include <cstddef>
#include <string>

// Where the document's bytes come from: up to cap bytes into buf, their
// count; 0 at the end; -1 when the source fails.
typedef long (*ss_xml_source)(void* arg, char* buf, size_t cap);

// What a step of the reader met.
enum {
    SS_XML_START = 1,  // an element's start tag (an empty element's end follows at once)
    SS_XML_END,        // an element's end
    SS_XML_TEXT,       // a text of the open element (or a CDATA section outside the root)
    SS_XML_DONE,       // the end of a well-formed document, its source read to the end
    SS_XML_BAD,        // the document is not well formed (its source then read to the end)
    SS_XML_FAILED      // the source failed
};

struct ss_xml_reader;

ss_xml_reader* ss_xml_open(ss_xml_source source, void* arg);
void ss_xml_close(ss_xml_reader* r);
// The next step: one of SS_XML_*. After DONE, BAD or FAILED it gives the same again.
int ss_xml_next(ss_xml_reader* r);
// How the texts met from now on are kept: not at all (they are passed over
// and TEXT carries an empty text; so at the start), whole, or whole but for a
// run of white space at their start, kept as one blank (for texts read as
// numbers or words, where any such run reads as one blank does).
enum { SS_XML_KEEP_NONE = 0, SS_XML_KEEP_ALL = 1, SS_XML_KEEP_LEAD_BLANK = 2 };
void ss_xml_keep_text(ss_xml_reader* r, int keep);
// The attributes whose values START keeps, by exact name (n names, kept by
// the caller); the others are read past. None at the start.
void ss_xml_keep_attrs(ss_xml_reader* r, const char* const* names, int n);
// Elements open: at START and END counting the element, at TEXT the
// elements around the text (0 outside the root).
int ss_xml_depth(const ss_xml_reader* r);
// START and END: whether the element's name after its last ':' is word.
bool ss_xml_local_is(const ss_xml_reader* r, const char* word);
// START: the value of the element's first attribute of that name among the
// kept ones, a run of white space at its start kept as one blank (the kit's
// readers read these values as numbers, cell references and type words); or
// null when it has none.
const char* ss_xml_attr(const ss_xml_reader* r, const char* name);
// TEXT: the text (cut at a NUL byte a character reference made).
const std::string& ss_xml_text(const ss_xml_reader* r);
