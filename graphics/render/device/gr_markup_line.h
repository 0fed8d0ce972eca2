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
