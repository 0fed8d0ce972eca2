// The text the Do-file Editor shows for bytes that are not UTF-8.
#include "gui/models/doeditor/doedit_text.h"

#include "platform/cp1252.h"

std::string doedit_stray_byte_text(unsigned char b)
{
    if (b < 0x80 || !cp1252_defined(b)) return "";
    char buf[4];
    return std::string(buf, (size_t)cp1252_utf8_put(cp1252_to_unicode(b), buf));
}
