// Marked-up graph text rendered by the output engine into one styled line,
// for the devices that draw text themselves (PDF runs, stroke-font text).
#pragma once

#include <string>
#include <vector>

// The bytes of the first line record the output engine renders from text
// (a new line appended); false when nothing was rendered.
bool gr_markup_line(const char* text, std::vector<unsigned char>* bytes);
// The characters of that line without their styles (line-drawing glyphs as
// plain ASCII); empty when nothing was rendered.
std::string gr_markup_plain(const char* text);

// One styled run of marked-up graph text.
struct gr_markup_run {
    std::string text;  // characters of the run (line-drawing glyphs as plain ASCII)
    std::string face;  // the face the run is drawn in (see gr_markup_runs)
    int style;         // the output engine's style word: 8 italic, 16 bold, 256 superscript, 512 subscript
};
// The runs of text as the output engine renders it. faces holds fontface,
// fontfacesans, fontfaceserif, fontfacemono and fontfacesymbol: runs start in
// fontface, and each flip of the face bit takes the next name of the line's
// face list, "default" and the four family names (qvSans ...) standing for
// those faces, cleaned to printable ASCII with single blanks between words.
// False when nothing was rendered.
bool gr_markup_runs(const char* text, const char* const faces[5], std::vector<gr_markup_run>* runs);
