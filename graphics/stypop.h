// Lists of graph style and scheme names found along the ado-path, kept in
// the class system for dialogs and graph windows: the global object
// __STYLES holds one array of names per style class, and __STYLES_LABEL the
// matching display labels.
#pragma once

// Populates list (a global object of class null, made when missing) for
// style class cls from the files cls-<name><suffix> along the ado-path; a
// list already holding cls is kept. Problems print their message and leave
// the lists as they were.
void stypop_populate(const char* list, const char* cls, const char* suffix);
// __STYLES for a style class from its .style files.
void stypop_styles(const char* cls);
// __STYLES for the class scheme from the .scheme files.
void stypop_schemes();
