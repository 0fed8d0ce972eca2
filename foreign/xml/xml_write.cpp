// The line writer shared by the XML writers, the value texts they write, and
// the messages shared by the XML readers.
#include <cstdio>
#include <cstring>

#include "foreign/xml/xml_data.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// Copies the bytes into the buffer piece by piece and flushes only when the buffer is full and
// more bytes wait. The end of the text therefore stays in memory until xml_out_flush is called, so
// a writer must flush once more after its last line.
int write_bytes(xml_out* out, const char* p, long n)
{
    if (out->failed) return 693;
    while (n > 0) {
        if (out->used == XML_OUT_BUF) {
            int rc = xml_out_flush(out);
            if (rc) return rc;
        }
        long take = XML_OUT_BUF - out->used;
        if (take > n) take = n;
        memcpy(out->buf + out->used, p, (size_t)take);
        out->used += take;
        p += take;
        n -= take;
    }
    return 0;
}

}  // namespace

// A failed write sets out->failed for good: the message appears once, and every later flush or
// line returns 693 without touching the file.
int xml_out_flush(xml_out* out)
{
    if (out->failed) return 693;
    if (out->used > 0 && plat_write_full(out->fd, out->buf, (unsigned long)out->used) !=
                             (unsigned long)out->used) {
        out->failed = 1;
        out->used = 0;
        out_msg_class = OUT_ERROR;
        out_print_text("I/O error on write\n");
        return 693;
    }
    out->used = 0;
    return 0;
}

int xml_write_line(int depth, xml_out* out, const char* text)
{
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // Indents in runs of at most 16 tabs, the length of the constant: depth 35 writes 16, 16 and
    // 3. A depth of 0 or less writes none.
    for (int d = depth; d >= 1;) {
        int n = d < 16 ? d : 16;
        if (int rc = write_bytes(out, tabs, n)) return rc;
        d -= n;
    }
    return write_bytes(out, text, (long)strlen(text));
}

void xml_value_text(int64_t obs, int var, char* buf, int trim_strings)
{
    dataset* ds = ds_current;
    // Variable numbers count from 1, the types array from 0.
    const int type = ds->types[var - 1];
    if (type <= ST_STR_MAX) {
        ds_get_str(obs, ds, buf, var);
        if (trim_strings) {
            const char* t = fmt_trim_spaces(buf);
            // The trimmed text may lie inside buf itself, so the move has to allow overlap; the 1
            // carries the terminator along.
            memmove(buf, t, strlen(t) + 1);
        }
    } else {
        const double x = ds_get_num(obs, ds, var);
        // Missing values are tested before the number formats, since they are stored as ordinary
        // numbers and would otherwise come out as digits.
        if (is_missing(x)) {
            vlab_format_value(x, buf);
        } else if (type == ST_DOUBLE) {
            // Seventeen significant digits give back the same double, and
            // nine the same float: no value is lost to a fixed decimal count.
            snprintf(buf, XML_VALUE_CAP, "%.17g", x);
        } else if (type == ST_FLOAT) {
            snprintf(buf, XML_VALUE_CAP, "%.9g", x);
        } else {
            snprintf(buf, XML_VALUE_CAP, "%lld", (long long)x);
        }
    }
    // Cuts the text at XML_VALUE_MAX bytes, so buf must have room for at least one byte more.
    buf[XML_VALUE_MAX] = '\0';
}

int xml_not_format()
{
    out_msg_class = OUT_ERROR;
    file_msg_standard(nullptr, "not Orvex format");
    return 610;
}

// Prints the detail and then the general message, whose 610 the caller can return as it is.
int xml_malformed(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text("malformed XML document\n");
    out_print_text(text);
    out_print_text("\n");
    return xml_not_format();
}

int xml_missing_attr(const char* attr, const char* element)
{
    out_msg_class = OUT_ERROR;
    out_printf("could not find %s attribute in tag %s\n", attr, element);
    return xml_not_format();
}

void xml_note(std::initializer_list<const char*> pieces)
{
    // Pieces alternate between the two classes, starting with text: the first and third print as
    // text, the second and fourth as results.
    bool text = true;
    for (const char* p : pieces) {
        out_msg_class = text ? OUT_TEXT : OUT_RESULT;
        out_print_text(p);
        text = !text;
    }
    // Needed when the last piece was a result, so that later output is plain text again.
    out_msg_class = OUT_TEXT;
}

void xml_became_file(const char* path)
{
    ds_origin_set(DS_ORIGIN_FN, path);
    snprintf(ds_title_name, sizeof ds_title_name, "%.*s", DS_TITLE_BYTES - 1, path);
    ds_title_changed = 1;
    ds_kept_vars = ds_nvars();
}
