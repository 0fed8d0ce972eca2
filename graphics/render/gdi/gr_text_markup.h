// Marked-up graph text: the text rendered as graph text by the output engine
// into one styled line, cut into runs of one style and face.
#pragma once

#include <string>
#include <vector>

struct gr_text_run {
    std::string chars;   // the run's characters (the system's text: UTF-8 and Windows-1252 bytes)
    bool bold, italic;   // font style
    bool super, sub;     // superscript, subscript
    std::string face;    // "default" or the face named by the markup
};

// The runs of a marked-up text (entities turned into characters, directives
// into styles): false when the output engine gives no line.
bool gr_text_markup_runs(const char* text, std::vector<gr_text_run>* out);
// The font file of a face in a style: the face's bold, italic or bold
// italic file when one is installed, else its regular file (null: none).
const char* gr_font_file_styled(const char* face, bool bold, bool italic);
