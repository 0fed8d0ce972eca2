// The silent syntax check with which a window tests a condition or a range
// before handing it to a command (the Data Editor's filter).
#pragma once

// 1 when text parses as [if exp] [in range] (each part allowed only when its
// flag is set), 0 otherwise. Nothing is printed; the interpreter's command
// line and output level are left as they were. A nested call answers 1.
int gui_syntax_check(const char* text, int allow_if, int allow_in);
