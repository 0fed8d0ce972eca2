// The dataset XML form: a complete image of the data in memory (variables,
// storage types, formats, labels, sort order, characteristics, observations
// and value labels), its writer and the element handlers that read it back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/xml/xml_data.h"
#include "foreign/xml/xml_reader.h"
#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"

namespace {

// The two capacities bound the escaped form and the three maxima bound plain text. kNameMax is
// used both to cut a value-label name short and to refuse a characteristic whose name or owner is
// longer.
enum {
    kCharCap = 474977,    // escaped characteristic name, owner or text
    kVlabCap = 224006,    // escaped value-label text
    kFmtMax = 48,         // longest display format read
    kVlabTextMax = 31999, // longest value-label text read
    kNameMax = 32         // longest name read
};

// ---- writing ----

const char* const kDtd[][2] = {
    {"0", "<!DOCTYPE dta ["},
    {"1", "<!ELEMENT dta (header, descriptors,"},
    {"2", "variable_labels, expansion,"},
    {"2", "data, value_labels)>"},
    {"1", "<!ELEMENT header (ds_format, byteorder,"},
    {"2", "filetype, nvar, nobs, data_label,"},
    {"2", "time_stamp)>"},
    {"1", "<!ELEMENT ds_format (#PCDATA)>"},
    {"1", "<!ELEMENT byteorder (#PCDATA)>"},
    {"1", "<!ELEMENT filetype (#PCDATA)>"},
    {"1", "<!ELEMENT nvar (#PCDATA)>"},
    {"1", "<!ELEMENT nobs (#PCDATA)>"},
    {"1", "<!ELEMENT data_label (#PCDATA)>"},
    {"1", "<!ELEMENT time_stamp (#PCDATA)>"},
    {"1", "<!ELEMENT descriptors (typelist, varlist,"},
    {"2", "srtlist, fmtlist, lbllist)>"},
    {"1", "<!ELEMENT typelist (type)+>"},
    {"1", "<!ELEMENT type (#PCDATA)>"},
    {"1", "<!ATTLIST type varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT varlist (variable)+>"},
    {"1", "<!ELEMENT variable EMPTY>"},
    {"1", "<!ATTLIST variable varname ID #REQUIRED>"},
    {"1", "<!ELEMENT srtlist (sort)*>"},
    {"1", "<!ELEMENT sort EMPTY>"},
    {"1", "<!ATTLIST sort varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT fmtlist (fmt)+>"},
    {"1", "<!ELEMENT fmt (#PCDATA)>"},
    {"1", "<!ATTLIST fmt varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT lbllist (lblname)*>"},
    {"1", "<!ELEMENT lblname (#PCDATA)>"},
    {"1", "<!ATTLIST lblname varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT variable_labels (vlabel)*>"},
    {"1", "<!ELEMENT vlabel (#PCDATA)>"},
    {"1", "<!ATTLIST vlabel varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT expansion (char)*>"},
    {"1", "<!ELEMENT char (#PCDATA)>"},
    {"1", "<!ATTLIST char name  NMTOKEN #REQUIRED>"},
    {"1", "<!ATTLIST char vname NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT data (o)*>"},
    {"1", "<!ELEMENT o (v)*>"},
    {"1", "<!ATTLIST o num NMTOKEN #IMPLIED>"},
    {"1", "<!ELEMENT v (#PCDATA)*>"},
    {"1", "<!ATTLIST v varname IDREF #IMPLIED>"},
    {"1", "<!ELEMENT value_labels (vallab)*>"},
    {"1", "<!ELEMENT vallab (label)+>"},
    {"1", "<!ATTLIST vallab name  NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT label (#PCDATA)>"},
    {"1", "<!ATTLIST label value NMTOKEN #REQUIRED>"},
    {"0", "]>"},
};

// Writer of one document: the output, the depth base and the escaping buffer.
struct dta_writer {
    // Not owned: the writer never flushes or closes it, so whoever called xml_write_dta must still
    // write out what is held.
    xml_out* out;
    // 0 for a legible file, XML_DEPTH_FLAT otherwise. It is added to each depth that is not
    // negative.
    int base;
    std::vector<char> esc;  // escaping buffer, grown to the largest capacity asked
};

// A negative depth marks a piece that continues the current line and bypasses the base. Otherwise
// the base decides: depth 2 gives 0 + 2 = 2 tabs in a legible file, but -100 + 2 = -98 in a flat
// one, which xml_write_line treats as no indentation.
int put(dta_writer* w, int depth, const char* text)
{
    return xml_write_line(depth < 0 ? depth : w->base + depth, w->out, text);
}

// Fills in up to four strings and writes the result as one piece. The arguments go in without
// escaping and the piece is built in a fixed buffer, so this serves names, type words, formats and
// counts, while labels, characteristics and values go through put_escaped.
int putf(dta_writer* w, int depth, const char* fmt, const char* a, const char* b = "",
         const char* c = "", const char* d = "")
{
    std::string line;
    char piece[1024];
    snprintf(piece, sizeof piece, fmt, a, b, c, d);
    line = piece;
    return put(w, depth, line.c_str());
}

// Writes text escaped (at most max bytes of it) as a continuing piece.
int put_escaped(dta_writer* w, const char* text, size_t max, long cap)
{
    // The buffer only grows and is kept between calls, so a file with many values does not
    // allocate for each one. cap must exceed max, since the plain text and its terminator are
    // copied in before escaping.
    if ((long)w->esc.size() < cap) w->esc.resize((size_t)cap);
    size_t n = strnlen(text, max);
    memcpy(w->esc.data(), text, n);
    w->esc[n] = '\0';
    // Escaping happens in place and may lengthen the text up to cap. For a data value the worst
    // case is 511 * 7 = 3577 bytes plus the terminator, which fits the 3583 that write_data
    // passes.
    if (int rc = xml_escape(w->esc.data(), cap)) {
        out_msg_class = OUT_ERROR;
        out_print_text("could not convert plain text to XML-compatible text\n");
        // Printed from the caller's text rather than from the buffer, because the failed escape
        // worked on the buffer itself.
        out_print_text(std::string(text, n).c_str());
        out_print_text("\n");
        return rc;
    }
    return put(w, -1, w->esc.data());
}

// A type that is not one of the five numeric codes is taken as a string width, so 12 becomes
// "str12". The result is either a literal or buf, so buf needs 16 bytes and must outlive the use
// of the result.
const char* type_word(int type, char* buf)
{
    switch (type) {
    case ST_BYTE: return "byte";
    case ST_INT: return "int";
    case ST_LONG: return "long";
    case ST_FLOAT: return "float";
    case ST_DOUBLE: return "double";
    default: snprintf(buf, 16, "str%d", type); return buf;
    }
}

// Writes the counts of the selection, not of the dataset in memory. The reader depends on nobs: it
// adds that many observations and refuses a file with more observation elements than that.
int write_header(dta_writer* w, const xml_selection* sel)
{
    dataset* ds = ds_current;
    char nv[24], no[24], stamp[FILE_STAMP_BYTES + 8];
    snprintf(nv, sizeof nv, "%d", sel->nvars);
    snprintf(no, sizeof no, "%lld", (long long)sel->nobs);
    dta_time_stamp(stamp);
    int rc = put(w, 1, "<header>\n");
    if (!rc) rc = put(w, 2, "<ds_format>113</ds_format>\n");
    if (!rc) rc = put(w, 2, "<byteorder>LOHI</byteorder>\n");
    if (!rc) rc = put(w, 2, "<filetype>1</filetype>\n");
    if (!rc) rc = putf(w, 2, "<nvar>%s</nvar>\n", nv);
    if (!rc) rc = putf(w, 2, "<nobs>%s</nobs>\n", no);
    // The label is written in three pieces because only the middle one may be escaped. The
    // surrounding tags have to reach the file as markup.
    if (!rc) rc = put(w, 2, "<data_label>");
    if (!rc) rc = put_escaped(w, ds->label, DS_LABEL_BYTES - 1, XML_LABEL_CAP);
    if (!rc) rc = put(w, -1, "</data_label>\n");
    if (!rc) rc = putf(w, 2, "<time_stamp>%s</time_stamp>\n", fmt_trim_spaces(stamp));
    if (!rc) rc = put(w, 1, "</header>\n");
    return rc;
}

// Writes the type, variable, sort, format and label-name lists, then the variable labels. The type
// list has to precede the variable list, because on_varlist looks up the type of a variable while
// it handles the latter.
int write_descriptors(dta_writer* w, const xml_selection* sel)
{
    dataset* ds = ds_current;
    int rc = put(w, 1, "<descriptors>\n");
    if (!rc) rc = put(w, 2, "<typelist>\n");
    for (int i = 0; i < sel->nvars && !rc; i++) {
        char tb[16];
        const int v = sel->vars[i];
        rc = putf(w, 3, "<type varname='%s'>%s</type>\n", ds->names[v - 1],
                  type_word(ds->types[v - 1], tb));
        // A nonzero poll_step means Break. The code 1 ends the loop and makes each later guarded
        // step fall through, so it comes back to the caller like any other failure.
        if (!rc && poll_step()) rc = 1;
    }
    if (!rc) rc = put(w, 2, "</typelist>\n");
    if (!rc) rc = put(w, 2, "<varlist>\n");
    for (int i = 0; i < sel->nvars && !rc; i++)
        rc = putf(w, 3, "<variable varname='%s'/>\n", ds->names[sel->vars[i] - 1]);
    if (!rc) rc = put(w, 2, "</varlist>\n");
    if (!rc) rc = put(w, 2, "<srtlist>\n");
    // The sort list ends at a zero entry. Writing stops at the first sort variable that is not
    // selected, since data sorted by a, b, c and written without b is still sorted by a, but not
    // necessarily by a and c.
    for (int s = 0; !rc && ds->sortlist && ds->sortlist[s]; s++) {
        bool selected = false;
        for (int i = 0; i < sel->nvars; i++) selected |= sel->vars[i] == ds->sortlist[s];
        if (!selected) break;
        rc = putf(w, 3, "<sort varname='%s'/>\n", ds->names[ds->sortlist[s] - 1]);
    }
    if (!rc) rc = put(w, 2, "</srtlist>\n");
    if (!rc) rc = put(w, 2, "<fmtlist>\n");
    for (int i = 0; i < sel->nvars && !rc; i++) {
        const int v = sel->vars[i];
        rc = putf(w, 3, "<fmt varname='%s'>%s</fmt>\n", ds->names[v - 1], ds->formats[v - 1]);
    }
    if (!rc) rc = put(w, 2, "</fmtlist>\n");
    if (!rc) rc = put(w, 2, "<lbllist>\n");
    // An entry is written for each selected variable, even one with no value label attached. Its
    // content is then empty, and on_lbllist stores the empty name.
    for (int i = 0; i < sel->nvars && !rc; i++) {
        const int v = sel->vars[i];
        rc = putf(w, 3, "<lblname varname='%s'>%s</lblname>\n", ds->names[v - 1], ds->vlnames[v - 1]);
    }
    if (!rc) rc = put(w, 2, "</lbllist>\n");
    if (!rc) rc = put(w, 1, "</descriptors>\n");
    if (!rc) rc = put(w, 1, "<variable_labels>\n");
    for (int i = 0; i < sel->nvars && !rc; i++) {
        const int v = sel->vars[i];
        char lab[VAR_LABEL_MAX + 1];
        rc = putf(w, 2, "<vlabel varname='%s'>", ds->names[v - 1]);
        if (!rc) rc = put_escaped(w, var_label_get(v, lab), VAR_LABEL_MAX, XML_LABEL_CAP);
        if (!rc) rc = put(w, -1, "</vlabel>\n");
    }
    if (!rc) rc = put(w, 1, "</variable_labels>\n");
    return rc;
}

// Walks the characteristics with nobj_next, which also fills in the owner's name. The block it
// returns starts with the name in a field of CHAR_NAME_BYTES, and the text follows directly after
// that field.
int write_chars(dta_writer* w)
{
    int rc = put(w, 1, "<expansion>\n");
    char owner[NOBJ_NAME_MAX + 1];
    for (void* c = nobj_next(nullptr, owner, NK_CHAR, nullptr); c && !rc;
         c = nobj_next(c, owner, NK_CHAR, nullptr)) {
        const char* name = (const char*)c;
        const char* text = name + CHAR_NAME_BYTES;
        rc = put(w, 2, "<char name='");
        // The length limit lets strnlen stop at the end of the name field, so the read cannot run
        // on into the text behind it.
        if (!rc) rc = put_escaped(w, name, CHAR_NAME_BYTES, kCharCap);
        if (!rc) rc = put(w, -1, "' vname='");
        if (!rc) rc = put_escaped(w, owner, NOBJ_NAME_MAX, kCharCap);
        if (!rc) rc = put(w, -1, "'>");
        if (!rc) rc = put_escaped(w, text, CHAR_TEXT_MAX, kCharCap);
        if (!rc) rc = put(w, -1, "</char>\n");
        if (!rc && poll_step()) rc = 1;
    }
    if (!rc) rc = put(w, 1, "</expansion>\n");
    return rc;
}

// Writes one o element per selected observation with one v element per selected variable, in
// selection order. A flat file carries no names here, so on reading a value is matched to its
// variable by position alone.
int write_data(dta_writer* w, const xml_selection* sel)
{
    dataset* ds = ds_current;
    int rc = put(w, 1, "<data>\n");
    char* val = (char*)mem_alloc(XML_VALUE_CAP);
    if (!val) return rc_message(909);
    // With no variables selected no observation elements are written at all, although the header
    // still declares nobs.
    for (int64_t j = 0; !rc && sel->nvars > 0 && j < sel->nobs; j++) {
        const int64_t obs = sel->obs[j];
        if (sel->legible) {
            char num[48];
            // The number is the position in the output, not the observation's number in memory: if
            // observations 5 and 9 are selected they are written as 1 and 2.
            snprintf(num, sizeof num, "<o num='%lld'>\n", (long long)(j + 1));
            rc = put(w, 2, num);
        } else {
            rc = put(w, 2, "<o>\n");
        }
        for (int i = 0; i < sel->nvars && !rc; i++) {
            const int v = sel->vars[i];
            if (poll_step()) {
                rc = 1;
                break;
            }
            rc = sel->legible ? putf(w, 3, "<v varname='%s'>", ds->names[v - 1]) : put(w, 3, "<v>");
            xml_value_text(obs, v, val, 0);
            if (!rc) rc = put_escaped(w, val, XML_VALUE_MAX, XML_VALUE_CAP - 1);
            if (!rc) rc = put(w, -1, "</v>\n");
        }
        if (!rc) rc = put(w, 2, "</o>\n");
    }
    // Reached after a failure or Break as well, since the loops above leave by setting rc instead
    // of returning. Keep it that way, or val leaks.
    mem_free(val);
    if (!rc) rc = put(w, 1, "</data>\n");
    return rc;
}

// Takes no selection: it writes the labels nobj_next yields, whether or not a written variable
// uses them. Entries go out in the order they have in the block.
int write_value_labels(dta_writer* w)
{
    int rc = put(w, 1, "<value_labels>\n");
    char name[NOBJ_NAME_MAX + 1];
    for (void* b = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); b && !rc;
         b = nobj_next(b, name, NK_VALUE_LABEL, nullptr)) {
        vlab_block* vb = (vlab_block*)b;
        rc = putf(w, 2, "<vallab name='%s'>\n", name);
        for (int i = 0; i < vb->n && !rc; i++) {
            int32_t code;
            const char* text;
            vlab_entry(vb, &code, &text, i);
            char head[48];
            snprintf(head, sizeof head, "%d'>", code);
            rc = put(w, 3, "<label value='");
            if (!rc) rc = put(w, -1, head);
            // An entry may come back with a null text. It is written as an empty label, because
            // put_escaped measures and copies whatever pointer it gets.
            if (!rc) rc = put_escaped(w, text ? text : "", VLAB_WHOLE_TEXT, kVlabCap);
            if (!rc) rc = put(w, -1, "</label>\n");
            if (!rc && poll_step()) rc = 1;
        }
        if (!rc) rc = put(w, 2, "</vallab>\n");
    }
    if (!rc) rc = put(w, 1, "</value_labels>\n");
    return rc;
}

}  // namespace

int xml_write_dta(xml_out* out, const xml_selection* sel)
{
    // Starts with an empty escaping buffer, which put_escaped enlarges on first use. From here on
    // each section runs only while rc is still 0, so the first failure's code is the one returned.
    dta_writer w{out, sel->legible ? 0 : XML_DEPTH_FLAT, {}};
    int rc = put(&w, 0, "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>\n");
    if (!rc && sel->dtd) {
        for (const auto& line : kDtd) {
            // The first string of a table row is a single digit giving the depth, so "2" becomes
            // 2. The line break is added separately because the rows do not contain one.
            rc = put(&w, line[0][0] - '0', line[1]);
            if (!rc) rc = put(&w, -1, "\n");
            if (rc) break;
        }
    }
    if (!rc) rc = put(&w, 0, "<dta>\n");
    if (!rc) rc = write_header(&w, sel);
    if (!rc) rc = write_descriptors(&w, sel);
    if (!rc) rc = write_chars(&w);
    if (!rc) rc = write_data(&w, sel);
    if (!rc) rc = write_value_labels(&w);
    if (!rc) rc = put(&w, 0, "</dta>\n");
    return rc;
}

// ---- reading ----

namespace {

// State of one read.
struct dta_reader {
    // Doubles as the number of the observation last stored. Observation numbers start at 1, so it
    // is raised before it is used.
    int64_t obs;       // observation elements handled so far
    int64_t nobs;      // observations the header declares
    bool have_nobs;    // the header was read
    bool obs_made;     // the observations were added to the dataset
};

// The text of an element, at most max bytes.
std::string node_text(const xml_node* n, long max)
{
    // One byte more than max is allocated for the terminator, and the string is then cut to the
    // length xml_node_text reports. A caller that must notice overlong text therefore has to ask
    // for more than its limit, as on_fmtlist does.
    std::string s((size_t)max + 1, '\0');
    long len = xml_node_text(n, s.data(), max + 1);
    s.resize((size_t)len);
    return s;
}

// Separates elements, with or without content, from other nodes such as the text between tags. The
// handlers use it to step over the line breaks and indentation of a legible file.
bool is_element(const xml_node* n) { return n->kind == XML_START || n->kind == XML_EMPTY; }

// The required attribute's value, or null after the message (610 in *rc).
const char* required(const xml_node* n, const char* attr, int* rc)
{
    xml_attr* a = xml_find_attr(n, attr);
    if (a) return a->value;
    *rc = xml_missing_attr(attr, n->name);
    return nullptr;
}

// A document without an observation count is refused: without one no
// observation element could be placed.
int no_nobs()
{
    // Two messages are printed, but the code returned is the one from xml_malformed, not 2000.
    int rc = xml_malformed("nobs element was not found");
    rc_message(2000);
    return rc;
}

// The user pointer is set to the dta_reader by xml_read_dta before parsing starts, and the
// handlers rely on that.
dta_reader* state(xml_doc* doc) { return (dta_reader*)doc->user; }

// Adds the declared observations once, before the first one is stored.
int make_observations(dta_reader* st)
{
    // Called for each observation element and once more after parsing, so the flag makes repeated
    // calls harmless. It also locks the layout: once set, on_varlist and on_header refuse to go
    // on.
    if (st->obs_made) return 0;
    st->obs_made = true;
    dataset* ds = ds_current;
    // Only the shortfall is added: with 10 declared and none present, 10 are added. All of them
    // are created at once, so a file with fewer observation elements than declared still ends with
    // nobs observations.
    if (st->nobs > ds->n) return ds_add_obs(ds, st->nobs - ds->n, 1);
    return 0;
}

// Records the declared count but does not add the observations yet, because the variables come
// later in the file. It also stores the data label, echoes it in parentheses if it is not empty,
// and keeps the time stamp as the dataset's origin date.
int on_header(xml_doc* doc, xml_node* e)
{
    dta_reader* st = state(doc);
    st->obs = 0;
    xml_node* nobs = xml_find_node(doc->first, "nobs", XML_START);
    if (!nobs) return no_nobs();
    std::string t = node_text(nobs, 64);
    long long n = strtoll(t.c_str(), nullptr, 10);
    // Zero passes this test, so a dataset without observations can be read.
    if (n < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("bad nobs data; must be positive integer\n");
        return 2000;
    }
    if (st->obs_made) return xml_malformed("more than one header element");
    st->nobs = n;
    st->have_nobs = true;
    xml_node* lab = xml_find_node(e, "data_label", XML_START);
    if (!lab) return xml_malformed("no data_label element found");
    std::string label = node_text(lab, DS_LABEL_BYTES - 1);
    snprintf(ds_current->label, sizeof ds_current->label, "%s", label.c_str());
    if (!label.empty()) {
        out_msg_class = OUT_TEXT;
        out_printf("(%s)\n", label.c_str());
    }
    xml_node* ts = xml_find_node(e, "time_stamp", XML_START);
    if (!ts) return xml_malformed("no time_stamp element found");
    ds_origin_set(DS_ORIGIN_DATE, node_text(ts, 98).c_str());
    return 0;
}

// Matches the five numeric words exactly, then accepts "str" followed by digits alone. The code
// for a string type is its width, so "str20" gives 20.
int type_from_text(const char* name, const std::string& t, int* type)
{
    static const struct {
        const char* word;
        int code;
    } words[] = {{"byte", ST_BYTE}, {"int", ST_INT}, {"long", ST_LONG}, {"float", ST_FLOAT}, {"double", ST_DOUBLE}};
    (void)name;
    for (const auto& w : words)
        if (t == w.word) {
            *type = w.code;
            return 0;
        }
    out_msg_class = OUT_ERROR;
    // Fewer than 12 characters leaves at most 8 digits after "str", so the conversion below cannot
    // overflow a long.
    if (t.size() > 3 && t.compare(0, 3, "str") == 0 && t.find_first_not_of("0123456789", 3) == std::string::npos &&
        t.size() < 12) {
        long width = strtol(t.c_str() + 3, nullptr, 10);
        if (width > ST_STR_MAX) {
            out_printf("%s is an invalid string type\n", t.c_str());
            return xml_not_format();
        }
        // A width of zero, as in "str0", drops through to the unknown-type message.
        if (width >= 1) {
            *type = (int)width;
            return 0;
        }
    }
    out_printf("%s is an unknown type\n", t.c_str());
    return xml_not_format();
}

// Creates the variables in file order, which later fixes the position of values that carry no
// name. For each one it searches the type list by name rather than by position, so the two lists
// need not be in the same order.
int on_varlist(xml_doc* doc, xml_node* e)
{
    dta_reader* st = state(doc);
    xml_node* typelist = xml_find_node(doc->first, "typelist", XML_START);
    if (!typelist) return xml_malformed("no typelist element found");
    // Variables have to exist before the observations are added, so a variable list met after that
    // point is refused.
    if (st->obs_made) return xml_malformed("variables follow the observations");
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        if (poll_step()) return 1;
        int rc = 0;
        const char* name = required(c, "varname", &rc);
        if (!name) return rc;
        if (!name_valid(name)) {
            out_msg_class = OUT_ERROR;
            out_printf("%s invalid name\n%s invalid varname\n", name, name);
            return 198;
        }
        xml_node* t = nullptr;
        for (xml_node* k = typelist->child; k; k = k->next) {
            if (!is_element(k)) continue;
            const char* kn = required(k, "varname", &rc);
            if (!kn) return rc;
            if (strcmp(kn, name) == 0) {
                t = k;
                break;
            }
        }
        // A variable without an entry in the type list is passed over and not created. That
        // differs from an entry with no text, which is refused below.
        if (!t) continue;
        if (!t->child || t->child->kind != XML_TEXT) {
            out_msg_class = OUT_ERROR;
            out_printf("variable %s has no type\n", name);
            return xml_not_format();
        }
        int type = 0;
        rc = type_from_text(name, t->child->text, &type);
        if (rc) return rc;
        rc = var_add(name, type);
        if (rc) return rc;
    }
    return 0;
}

// Stores variable numbers in sort order and closes the list with a zero. The variables must
// already exist, so the variable list has to come first in the file.
int on_srtlist(xml_doc* doc, xml_node* e)
{
    (void)doc;
    dataset* ds = ds_current;
    int s = 0;
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        int rc = 0;
        const char* name = required(c, "varname", &rc);
        if (!name) return rc;
        int v = var_find_exact(name);
        // The first unknown name ends the list instead of failing the file: the variables before
        // it are still a valid sort order, while those after it would not be. The bound keeps the
        // entries to the number of variables.
        if (v <= 0 || s >= ds->k) break;
        ds->sortlist[s++] = (uint16_t)v;
    }
    if (ds->sortlist) ds->sortlist[s] = 0;
    return 0;
}

// Walks the children of a list element that name a variable with varname
// (fmt, lblname, vlabel), calling set(child, variable) for each; a name
// that is no variable prints "could not set WHAT for NAME" and refuses the
// file. Children without content are passed over when skip_empty is set.
template <typename F>
int for_each_listed(xml_node* e, const char* what, bool skip_empty, F set)
{
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        if (poll_step()) return 1;
        int rc = 0;
        const char* name = required(c, "varname", &rc);
        if (!name) return rc;
        if (skip_empty && !c->child) continue;
        int v = var_find_exact(name);
        if (v <= 0) {
            out_msg_class = OUT_ERROR;
            out_printf("could not set %s for %s\n", what, name);
            return xml_not_format();
        }
        // The code returned by set ends the walk, so one refused child refuses the whole list.
        if ((rc = set(c, v))) return rc;
    }
    return 0;
}

// An empty fmt element is skipped, so the variable keeps the format it was given when it was
// created.
int on_fmtlist(xml_doc*, xml_node* e)
{
    return for_each_listed(e, "display format", true, [](xml_node* c, int v) {
        // Reads one byte more than the limit so that an overlong format shows up: 49 bytes come
        // back for any longer text, and 49 > 48 refuses the file rather than storing a shortened
        // format.
        std::string f = node_text(c, kFmtMax + 1);
        if (f.size() > kFmtMax) {
            out_msg_class = OUT_ERROR;
            out_print_text("display format is too long\n");
            return xml_not_format();
        }
        snprintf(ds_current->formats[v - 1], DS_FMT_BYTES, "%s", f.c_str());
        return 0;
    });
}

// Empty elements are not skipped here: they set an empty name, meaning no value label. The label
// itself need not exist yet, as the definitions stand at the end of the file.
int on_lbllist(xml_doc*, xml_node* e)
{
    return for_each_listed(e, "value label", false, [](xml_node* c, int v) {
        snprintf(ds_current->vlnames[v - 1], DS_NAME_BYTES, "%s", node_text(c, kNameMax).c_str());
        return 0;
    });
}

int on_variable_labels(xml_doc*, xml_node* e)
{
    return for_each_listed(e, "variable label", false, [](xml_node* c, int v) {
        var_label_set(v, node_text(c, VAR_LABEL_MAX).c_str());
        return 0;
    });
}

// Each child needs a name and an owner, neither empty nor longer than 32 bytes. These are checked
// before char_set is called, and a code from char_set is reported here and ends the read.
int on_expansion(xml_doc*, xml_node* e)
{
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        if (poll_step()) return 1;
        int rc = 0;
        const char* name = required(c, "name", &rc);
        if (!name) return rc;
        const char* owner = required(c, "vname", &rc);
        if (!owner) return rc;
        if (strlen(name) > kNameMax || strlen(owner) > kNameMax || !name[0] || !owner[0])
            return xml_malformed("invalid characteristic name");
        rc = char_set(owner, name, node_text(c, CHAR_TEXT_MAX - 1).c_str());
        if (rc) return rc_message(rc);
    }
    return 0;
}

// Stores one observation. The first call adds all declared observations, so the header and the
// variable list must have been handled by then.
int on_observation(xml_doc* doc, xml_node* e)
{
    dta_reader* st = state(doc);
    dataset* ds = ds_current;
    // An observation beyond the declared count, or a value past the last
    // variable, has no place in the dataset: the file is refused.
    if (!st->have_nobs || st->obs >= st->nobs) return xml_malformed("more observations than nobs");
    int rc = make_observations(st);
    if (rc) return rc;
    const int64_t obs = ++st->obs;
    int v = 0;
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        if (poll_step()) return 1;
        // A name sets the position and a value without one takes the next position. If a value
        // names variable 3, an unnamed value after it goes to variable 4.
        if (xml_attr* a = xml_find_attr(c, "varname")) {
            v = var_find_exact(a->value);
            if (v <= 0) return xml_malformed("value of a variable not in the varlist");
        } else {
            v++;
        }
        // Has to come before the type lookup, which would otherwise index past the last variable.
        if (v > ds->k) return xml_malformed("more values than variables");
        std::string t = node_text(c, ST_STR_MAX);
        // Type codes up to ST_STR_MAX are string widths, and the numeric types lie above it.
        if (ds->types[v - 1] <= ST_STR_MAX) {
            ds_put_str(ds, obs, v, t.c_str());
        } else {
            double x;
            // Text that does not convert to a number is stored as the missing value "." and does
            // not stop the read.
            if (str_to_double(t.c_str(), &x, 1)) x = MISSING_DOT;
            ds_put_num(x, obs, ds, v);
        }
    }
    return 0;
}

// Defines each label and inserts its entries in order of value. A label that already exists is
// kept as it is: a note is printed and the file's entries for that name are ignored.
int on_value_labels(xml_doc*, xml_node* e)
{
    for (xml_node* c = e->child; c; c = c->next) {
        if (!is_element(c)) continue;
        int rc = 0;
        const char* name = required(c, "name", &rc);
        if (!name) return rc;
        if (!name_valid(name)) return xml_malformed("invalid value-label name");
        if (vlab_find(name)) {
            out_msg_class = OUT_TEXT;
            out_printf("(label %s already defined)\n", name);
            continue;
        }
        // The block starts out empty and is filled one entry at a time by the loop below.
        if (!vlab_new_block(name, 0, 0)) return rc_message(950);
        for (xml_node* l = c->child; l; l = l->next) {
            if (!is_element(l)) continue;
            const char* value = required(l, "value", &rc);
            if (!value) return rc;
            long long code = strtoll(value, nullptr, 10);
            if (code < -2147483647LL || code > 2147483647LL) code = 0;
            const double x = vlab_value_of_code((int32_t)code);
            // Looked up again for each entry, so no block pointer is carried over from one
            // insertion to the next.
            vlab_block* b = vlab_find(name);
            int r = vlab_find_value(b, nullptr, 0, x);
            // A result of 0 or more means the value is already labelled, so the first of two
            // entries with the same value wins. A negative result encodes where to insert: -1
            // means index 0, and -3 means index 2.
            if (r >= 0) continue;
            if (!vlab_insert(b, -r - 1, node_text(l, kVlabTextMax).c_str(), x))
                return rc_message(vlab_last_error());
        }
    }
    return 0;
}

}  // namespace

// Handlers are registered by element name and do the loading while the file is parsed. Each
// depends on what earlier elements left behind, so the order of the sections in the file matters:
// header, variables, the lists about them, then observations.
int xml_read_dta(const char* path)
{
    dta_reader st{};
    xml_doc doc{};
    doc.user = &st;
    static const struct {
        const char* name;
        xml_callback cb;
    } handlers[] = {{"header", on_header},   {"varlist", on_varlist},
                    {"srtlist", on_srtlist}, {"fmtlist", on_fmtlist},
                    {"lbllist", on_lbllist}, {"variable_labels", on_variable_labels},
                    {"expansion", on_expansion}, {"o", on_observation},
                    {"value_labels", on_value_labels}};
    int rc = 0;
    for (const auto& h : handlers)
        if (!rc) rc = xml_register_handler(&doc, h.name, h.cb);
    if (rc) rc = rc_message(rc);
    if (!rc) rc = xml_parse_file(path, &doc);
    // Runs whether or not parsing succeeded. The reader state is a local variable outside the
    // document, so it can still be used below.
    xml_free_doc(&doc);
    // Covers a file that declares observations but holds no observation elements. If
    // on_observation has already added them, this does nothing.
    if (!rc && st.have_nobs) rc = make_observations(&st);
    if (!rc && !st.have_nobs) rc = no_nobs();
    if (rc) return rc;
    // Reached only once everything has succeeded, so a failed read never makes path the dataset's
    // file. The change counter is cleared last, after the handlers have finished altering the
    // dataset.
    xml_became_file(path);
    ds_change_counter = 0;
    return 0;
}
