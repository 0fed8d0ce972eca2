// Lists of graph styles and schemes: the style files <class>-<name>.style and
// scheme files scheme-<name>.scheme found along the ado-path, kept as the
// arrays __STYLES.<class> (names) and __STYLES_LABEL.<class> (labels).
#pragma once

// Fills __STYLES.<style_class> and its labels from the .style files, once.
void stypop_styles(const char* style_class);
// Fills __STYLES.scheme and its labels from the .scheme files, once.
void stypop_schemes();
