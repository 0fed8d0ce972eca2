// Text services of the table commands shared with the data commands.
#pragma once

// Breaks text at blanks into lines of at most width characters (a word
// longer than width is cut) and copies the n-th line (1-based) into dest,
// which holds width + 1 bytes. Returns the length of that line, or -1 when
// text has fewer than n lines (dest is then empty).
int tab_label_piece(char* dest, const char* text, int n, int width);
