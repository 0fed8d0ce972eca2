// Podazazos: a handle bound to a new .dta file that receives rows one at a
// time, gathered in a buffer of `every` rows and written block by block; the
// file on disk always holds a valid dataset of the rows written so far: it
// is written whole by the replace routine when it is declared, its rows are
// then appended block by block with the header's count brought up to date
// after them, and a failed block is cut off again. The podazazo, post,
// postclose and postutil commands are declared in commands.h.
#pragma once

#include <cstdint>

struct compiled_expr;
struct post_head;  // a podazazo: a named object of kind NK_PODAZAZO

enum {
    POST_NAME_BYTES = 33,    // a column name and its NUL
    POST_EVERY_ABSENT = -1   // every() not given: the default from maxvar
};

// Declares the podazazo handle with k columns of the names and storage types
// given and creates its file at once, an empty dataset of those columns (an
// absolute name with its extension; replace: an existing file may be
// replaced). every: rows gathered before a write, or
// POST_EVERY_ABSENT. 0 or a return code after its message (110 for a
// repeated column name or an existing handle, 902 when too wide).
int post_declare(const char* handle, const char (*names)[POST_NAME_BYTES], const uint8_t* types,
                 int k, int every, int replace, const char* file);
// The podazazo named w, or null with the return code in *rc after its message.
post_head* post_find(const char* w, int* rc);
// Columns of a podazazo, and the storage type and name of column col (0-based).
int post_columns(const post_head* p);
int post_column_type(post_head* p, int col);
const char* post_column_name(post_head* p, int col);
// Evaluates e (of the column's kind, string or numeric) into column col of the
// row being built.
void post_store(post_head* p, int col, compiled_expr* e);
// Ends the row being built; when the buffer is full the rows are written, and
// a failed write drops the podazazo. 0 or a return code after its message.
int post_row_done(post_head* p);
// Appends the waiting rows to the file and raises the header's N. A failed
// write is reported with the file's name and cuts the file back to the rows
// it held before. 0, the pending Break code, or a return code after its
// message.
int post_flush(post_head* p);
// Frees the podazazo; rows still waiting are lost (post_flush first).
void post_drop(post_head* p);
// Ends a podazazo after a failure: writes its waiting rows, drops it; gives rc.
int post_abandon(post_head* p, int rc);
// Lists the open handles one a line: 0, or the output's or Break's code.
int post_list();
// Describes the podazazo named handle: its file, columns and buffer.
int post_describe(const char* handle, const post_head* p);

// Writes the waiting rows of every open podazazo and drops them all, the most
// recently declared first (postutil clear and the orderly exit).
void post_close_all();
