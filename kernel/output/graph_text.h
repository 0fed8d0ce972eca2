// Graph text: QMRK character entities ({c name}) turned into single characters for
// the graph devices, and the width of a graph text in hundredths of the character
// height.
//
// The name table differs from the one of the Results: line-drawing names become the
// plain ASCII characters '-', '|' and '+', and accented letters take their code in
// the character set chosen by the `charset` setting (Windows-1252 or Mac OS Roman).
#pragma once

enum {
    GT_TEXT_MAX = 504,   // characters a converted graph text keeps
    GT_BUF_BYTES = 505,  // buffer of out_qmrk_to_graph_text
    GT_NAME_MAX = 11,    // characters of an entity name (12 or more is no entity)
    GT_NO_GLYPH = 66,    // table width of a code without a glyph
    GT_MEASURE_WIDTH = 254  // line width of the context that renders a text to measure it
};

// Copies text into buf (GT_BUF_BYTES bytes), replacing every recognised entity by its
// character; stops after GT_TEXT_MAX characters and ends buf with NUL.
void out_qmrk_to_graph_text(const char* text, char* buf);
// Recognises one entity at text (which stands at '{'): the position of its closing
// brace and the character in *out, or null when there is none.
const char* out_graph_char_entity(const char* text, unsigned char* out);
// The code of an entity name (exact, case-sensitive), 0 when it is unknown.
int out_graph_char_code(const char* name);
// Table width of one character code (0-255) under the current `charset`.
int out_graph_char_width(unsigned char code);
// Width of a graph text in hundredths of the character height: rendered and
// measured run by run when `graphexttext` is on, else from the width tables.
double out_graph_text_width(const char* text);
// The width tables' sum over the converted text.
double out_graph_text_width_tables(const char* text);
// The rendered measurement: the text is rendered as graph QMRK ({&symbols}, fonts,
// super- and subscripts apply) and each style run is measured; 1.0 when no context
// can be had.
double out_graph_text_width_gdi(const char* text);
