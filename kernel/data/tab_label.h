// Text services of the table commands shared with the data commands:
// breaking a label at blanks into pieces of at most a given width.
#pragma once

// Where the previous piece of a text lies: the next one starts after it,
// past any blanks. Start with {text, 0, 0}.
struct tab_label_cursor {
    const char* text;  // the whole text
    int start;         // offset of the previous piece
    int len;           // its length; 0 once the text is used up
};

// Moves the cursor to the next piece of at most w characters (a UTF-8
// character is one) and returns its length in bytes (0 at the end of the text). A piece ends at the last nonblank
// before a blank; a word longer than w is cut after w characters when hard
// is set, and otherwise runs whole to the next blank.
int tab_label_next(int w, tab_label_cursor* cur, int hard);
// The number of pieces of text at width w with hard cuts; 1 for an empty text.
int tab_label_count(const char* text, int w);
// Copies the n-th piece (1-based, hard cuts, trailing blanks dropped) of
// text at width into dest, which holds size bytes (a piece longer than that is
// cut after its last whole character). Returns the bytes of that piece, or -1
// when text has fewer than n pieces or n is below 1 (dest is then empty).
int tab_label_piece(char* dest, int size, const char* text, int n, int width);
