// Excel 2003 XML spreadsheets: the workbook xmlsave writes (one worksheet,
// a header row of variable names, then one row per observation) and the
// reading of one worksheet of any such workbook into variables and
// observations, one Row element at a time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/xml/xml_data.h"
#include "foreign/xml/xml_reader.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/regex.h"
#include "kernel/output/dates.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// kCellText does double duty: besides marking a cell as text, it is the byte limit store_row
// passes to element_text. kCellUnknown stands for a type name store_row does not recognise; a
// numeric column treats it as inconsistent, a string column stores its text.
enum { kCellText = 244, kCellNumber = 255, kCellUnknown = 0, kHeaderNameMax = 31 };

// read_range depends on the group numbers: 2 and 5 are the column letters, 3 and 6 the row digits.
// Adding a parenthesis here shifts them.
const char kRangePattern[] = "(([A-Za-z]+)([0-9]+)):(([A-Za-z]+)([0-9]+))";
// Groups 1 to 3 are year, month and day, read by number_of. The T and at least one character after
// it must follow, so a bare date does not match.
const char kDatePattern[] = "^([12][0-9][0-9][0-9])-([01][0-9])-([0-3][0-9])T.+$";

// ---- writing ----

int put(xml_out* out, int depth, const char* text) { return xml_write_line(depth, out, text); }

// Writes everything ahead of the Table element. Workbook and Worksheet are left open here and
// closed by xml_write_excel. The style s1 defined here is the one write_rows gives the header
// cells, so the two must keep the same ID.
int write_prologue(xml_out* out, int base, int d)
{
    static const struct {
        int rel;  // depth: 0 base, 1 d, 2 d+1, 3 d+2, -1 a continuing piece
        const char* text;
    } lines[] = {
        {0, "<?xml version=\"1.0\" encoding=\"US-ASCII\" "},
        {-1, "standalone=\"yes\"?>\n"},
        {0, "<?mso-application progid=\"Excel.Sheet\"?>\n"},
        {0, "<Workbook "},
        {-1, "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"},
        {0, " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"},
        {0, " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"},
        {0, " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"},
        {1, " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"},
        {1, "<DocumentProperties "},
        {-1, "xmlns=\"urn:schemas-microsoft-com:office:office\">\n"},
        {2, "<Author></Author>\n"},
        {2, "<LastAuthor></LastAuthor>\n"},
        {2, "<Created></Created>\n"},
        {2, "<LastSaved></LastSaved>\n"},
        {2, "<Company></Company>\n"},
        {2, "<Version></Version>\n"},
        {1, "</DocumentProperties>\n"},
        {1, "<ExcelWorkbook "},
        {-1, " xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"},
        {2, "<ProtectStructure>False</ProtectStructure>\n"},
        {2, "<ProtectWindows>False</ProtectWindows>\n"},
        {1, "</ExcelWorkbook>\n"},
        {1, "<Styles>\n"},
        {2, "<Style ss:ID=\"s1\">\n"},
        {3, "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>\n"},
        {3, "<Font ss:Bold=\"1\"/>\n"},
        {3, "<NumberFormat/>\n"},
        {2, "</Style>\n"},
        {1, "</Styles>\n"},
        {1, "<Names>\n"},
        {1, "</Names>\n"},
        {1, "<Worksheet ss:Name=\"Sheet1\">\n"},
    };
    for (const auto& l : lines) {
        // With base 0 and d 1, rel 0 gives depth 0, rel 1 gives 1 and rel 3 gives 3. A rel of -1
        // is passed through as depth -1, because that piece carries on a line already begun.
        int depth = l.rel < 0 ? -1 : l.rel == 0 ? base : d + l.rel - 1;
        if (int rc = put(out, depth, l.text)) return rc;
    }
    return 0;
}

// Writes the header row and then the selected observations in the order of sel->obs. An error or a
// break sets rc, which ends both loops, so the buffer is still freed on the way out.
int write_rows(xml_out* out, const xml_selection* sel, int d)
{
    dataset* ds = ds_current;
    char line[256];
    int rc = put(out, d + 2, "<Row>\n");
    for (int i = 0; i < sel->nvars && !rc; i++) {
        snprintf(line, sizeof line, "<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">%s</Data></Cell>\n",
                 ds->names[sel->vars[i] - 1]);
        rc = put(out, d + 3, line);
    }
    if (!rc) rc = put(out, d + 2, "</Row>\n");
    char* val = (char*)mem_alloc(XML_VALUE_CAP);
    if (!val) return rc_message(909);
    for (int64_t j = 0; j < sel->nobs && !rc; j++) {
        if (poll_step()) {
            rc = 1;
            break;
        }
        rc = put(out, d + 2, "<Row>\n");
        for (int i = 0; i < sel->nvars && !rc; i++) {
            if (poll_step()) {
                rc = 1;
                break;
            }
            const int v = sel->vars[i];
            // Storage types up to ST_STR_MAX are strings and those above are numeric; the reading
            // side makes the same test.
            const bool is_str = ds->types[v - 1] <= ST_STR_MAX;
            rc = put(out, d + 3, "<Cell>");
            // The string test comes first so that ds_get_num is called only for numeric variables.
            // A numeric missing value gets a Cell without a Data element: the cell still holds its
            // column's place, and on reading store_row turns it back into missing. An empty string
            // does get a Data element.
            if (!rc && (is_str || !is_missing(ds_get_num(sel->obs[j], ds, v)))) {
                xml_value_text(sel->obs[j], v, val, 1);
                // Escaping lengthens the text in place (one quote becomes six bytes), so a value
                // that fit before may exceed the capacity. xml_escape then fails without changing
                // the buffer, and the message shows the unescaped value.
                if (xml_escape(val, XML_VALUE_CAP - 1)) {
                    out_msg_class = OUT_ERROR;
                    out_print_text("could not convert plain text to XML-compatible text\n");
                    out_print_text(val);
                    out_print_text("\n");
                    rc = 950;
                    break;
                }
                rc = put(out, d + 3, "<Data ss:Type=\"");
                if (!rc) rc = put(out, -1, is_str ? "String\">" : "Number\">");
                if (!rc) rc = put(out, -1, val);
                if (!rc) rc = put(out, -1, "</Data>");
            }
            if (!rc) rc = put(out, d + 2, "</Cell>\n");
        }
        if (!rc) rc = put(out, d + 2, "</Row>\n");
    }
    mem_free(val);
    return rc;
}

}  // namespace

int xml_write_excel(xml_out* out, const xml_selection* sel)
{
    // The starting depth carries the layout choice: each depth below is computed from base, except
    // the -1 of a continuing piece, so the same calls serve both the legible and the flat form.
    const int base = sel->legible ? 0 : XML_DEPTH_FLAT;
    const int d = base + 1;
    int rc = write_prologue(out, base, d);
    char line[160];
    if (!rc) {
        // The row count is that of the rows written: the header and the
        // observations that passed the selection.
        snprintf(line, sizeof line, "<Table ss:ExpandedColumnCount=\"%d\" ", sel->nvars);
        rc = put(out, d + 1, line);
    }
    if (!rc) {
        // Three selected observations give a count of 4. When the file is read with firstrow,
        // make_vars takes the header off again and allocates 3.
        snprintf(line, sizeof line, "ss:ExpandedRowCount=\"%lld\"\n", (long long)sel->nobs + 1);
        rc = put(out, -1, line);
    }
    if (!rc) rc = put(out, d + 1, " x:FullColumns=\"1\" x:FullRows=\"1\">\n");
    // The header row stands whenever there are data, also when no
    // observation passed the selection.
    if (!rc && sel->nvars > 0 && ds_current->n > 0) rc = write_rows(out, sel, d);
    if (!rc) rc = put(out, d + 1, "</Table>\n");
    if (!rc) rc = put(out, d + 1, "<WorksheetOptions ");
    if (!rc) rc = put(out, -1, "xmlns=\"urn:schemas-microsoft-com:office:excel\">\n");
    if (!rc) rc = put(out, d + 2, "<ProtectedObjects>False</ProtectedObjects>\n");
    if (!rc) rc = put(out, d + 2, "<ProtectedScenarios>False</ProtectedScenarios>\n");
    if (!rc) rc = put(out, d + 1, "</WorksheetOptions>\n");
    if (!rc) rc = put(out, d, "</Worksheet>\n");
    if (!rc) rc = put(out, base, "</Workbook>\n");
    return rc;
}

// Reads column letters as a number in base 26 whose digits run from 1 to 26, in either case: "Z"
// is 26, "AA" is 1*26+1 = 27 and "AZ" is 52. A character that is not a letter returns 1 and leaves
// *out unset. An empty string gives 0, which read_range rejects.
int xml_column_number(const char* letters, int* out)
{
    if (!letters || !out) return 950;
    long long n = 0;
    for (const char* p = letters; *p; p++) {
        int c = *p;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 'A' || c > 'Z') return 1;
        n = n * 26 + (c - 'A' + 1);
        // The cap keeps the next multiplication by 26 within long long and the final cast within
        // int, however many letters are given.
        if (n > 1000000000) n = 1000000000;
    }
    *out = (int)n;
    return 0;
}

// Searches the file's bytes for telltale strings without parsing the XML, stopping at the first
// piece that holds one. The caller's kind buffer needs room for 6 bytes, "excel" and its
// terminator, and is set only when 0 is returned.
int xml_detect_doctype(const char* path, char* kind)
{
    int fd = file_open(path, fo_quiet);
    if (fd < 0) {
        file_msg_standard(path, "could not be opened");
        return 603;
    }
    static const char* const excel[] = {"progid=\"Excel.Sheet\"",
                                        "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""};
    static const char* const dta[] = {"<byteorder>", "<ds_format>"};
    const size_t keep = 64;  // longer than any pattern: a match across two pieces is found
    std::string held;
    std::string piece(XML_READ_PIECE, '\0');
    int rc = -1;
    while (rc < 0) {
        long n = plat_read(fd, piece.data(), piece.size());
        // The end of the file and a read error both end the search, and are then reported as an
        // unrecognizable doctype.
        if (n <= 0) break;
        held.append(piece.data(), (size_t)n);
        // The workbook patterns are tried first, so they win when one piece holds patterns of both
        // kinds.
        for (const char* p : excel)
            if (held.find(p) != std::string::npos) rc = 0, snprintf(kind, 6, "excel");
        if (rc < 0)
            for (const char* p : dta)
                if (held.find(p) != std::string::npos) rc = 0, snprintf(kind, 6, "dta");
        // Only the tail is carried into the next round, so memory use stays bounded for a file of
        // any size.
        if (held.size() > keep) held.erase(0, held.size() - keep);
    }
    file_close(fd);
    if (rc < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("unrecognizable XML doctype\n");
        return 198;
    }
    return 0;
}

// ---- reading ----

namespace {

// A cell of the header row under firstrow, copied out of the tree: the row
// itself is freed with whatever element encloses it, which a damaged file
// may close before the first data row.
struct header_cell {
    bool has_data;     // the cell holds a Data element
    std::string text;  // its text, at most kHeaderNameMax bytes
};

// State of one worksheet read.
struct excel_reader {
    const xml_excel_opts* opts;
    char sheet[33];         // the sheet read (the first met when none was named)
    bool sheet_found;       // a row of that sheet was seen
    long counter;           // row counter (see on_row)
    std::vector<header_cell> header;  // the header row's cells under firstrow
    bool ranged;            // a cells range was given
    int fr, lr, fc, lc;     // its first and last row and column
    int64_t data_rows;      // data rows stored
    regex_program* date_re; // the DateTime pattern
};

// Valid only for a document whose user pointer was set by xml_read_excel, which keeps the state on
// its stack for the length of the parse.
excel_reader* state(xml_doc* doc) { return (excel_reader*)doc->user; }

// Takes a worksheet column counted from 1, not a variable number; the two differ when the range
// starts to the right of column A.
bool in_range(const excel_reader* st, int col)
{
    return !st->ranged || (col >= st->fc && col <= st->lc);
}

// The first element of that name in the cell's content, of either element kind.
xml_node* find_element(xml_node* cell, const char* name)
{
    // The search goes through the content at any depth. An element with a start tag is preferred,
    // even if an empty one such as <Data/> comes before it.
    if (!cell->child) return nullptr;
    xml_node* a = xml_find_node(cell->child, name, XML_START);
    return a ? a : xml_find_node(cell->child, name, XML_EMPTY);
}

// Text, comments and other elements can stand between the cells of a row; this test keeps them
// from being counted as columns.
bool is_cell(const xml_node* n)
{
    return (n->kind == XML_START || n->kind == XML_EMPTY) && n->name && strcmp(n->name, "Cell") == 0;
}

xml_node* next_cell(xml_node* n)
{
    while (n && !is_cell(n)) n = n->next;
    return n;
}

// The column a cell claims for itself, counted from 1. Without the attribute the result is 0,
// which is never greater than the current column, so callers simply take the next one.
int cell_index(const xml_node* cell)
{
    xml_attr* a = xml_find_attr(cell, "ss:Index");
    return a ? atoi(a->value) : 0;
}

std::string element_text(const xml_node* n, long max)
{
    // The extra byte is for the terminator that xml_node_text writes; the resize then drops it
    // along with the unused room. Text inside nested elements is included.
    std::string s((size_t)max + 1, '\0');
    s.resize((size_t)xml_node_text(n, s.data(), max + 1));
    return s;
}

// The storage type of a column from its first cell; 0 or 610.
int column_type(const excel_reader* st, xml_node* cell, int* type, bool* date)
{
    *type = ST_STR_MAX;
    *date = false;
    // A first cell that is absent or has no Data element says nothing about the type, so the
    // column stays a string.
    xml_node* data = cell ? find_element(cell, "Data") : nullptr;
    if (!data) return 0;
    xml_attr* t = xml_find_attr(data, "ss:Type");
    if (!t) return xml_missing_attr("ss:Type", "Data");
    // Placed after the attribute check, so a Data element without ss:Type is an error under
    // allstring too.
    if (st->opts->allstring) return 0;
    const char* v = t->value;
    if (strcmp(v, "Number") == 0 || strcmp(v, "Boolean") == 0) *type = ST_DOUBLE;
    else if (strcmp(v, "DateTime") == 0) {
        // With datestring the type set at the top stands, and the column keeps the date as text.
        if (!st->opts->datestring) *type = ST_DOUBLE, *date = true;
    } else if (strcmp(v, "String") != 0 && strcmp(v, "Error") != 0) {
        out_msg_class = OUT_TEXT;
        out_printf("(unknown Excel type: %s; defaulting to String type)\n", v);
    }
    return 0;
}

int add_column(const char* name, int type, bool date)
{
    int rc = var_add(name, type);
    if (rc) return rc;
    // The variable just added is the last one, hence k - 1. The %td format is more than display:
    // number_of looks at it to decide whether a cell's text is parsed as a date.
    if (date) snprintf(ds_current->formats[ds_current->k - 1], DS_FMT_BYTES, "%%td");
    return 0;
}

// The header row's cells, in order.
void keep_header(excel_reader* st, xml_node* row)
{
    st->header.clear();
    for (xml_node* c = next_cell(row->child); c; c = next_cell(c->next)) {
        xml_node* data = find_element(c, "Data");
        st->header.push_back({data != nullptr, data ? element_text(data, kHeaderNameMax) : std::string()});
    }
}

// The variable name of a header cell, or var# of its column; 0 or 198.
int header_name(const header_cell& hcell, int col, char* name)
{
    // The fallback name is written first, so the early returns of 0 below leave a usable name
    // behind.
    snprintf(name, 40, "var%d", col);
    if (!hcell.has_data) return 0;
    std::string text = hcell.text;
    if (text.empty()) return 0;
    if (text.find(' ') != std::string::npos) {
        // "unit price" becomes "unit_price" before the checks, so a name whose only flaw is its
        // spaces is kept.
        for (char& c : text)
            if (c == ' ') c = '_';
        xml_note({"(spaces converted to underscores for variable name: ", text.c_str(), ")\n"});
    }
    // A reserved name stops the import, whereas an invalid one only falls back to var#.
    if (int rc = name_is_reserved(text.c_str())) return rc;
    if (!name_valid(text.c_str())) {
        xml_note({"(", text.c_str(), " is invalid variable name; renaming to ", name, ")\n"});
        return 0;
    }
    snprintf(name, 40, "%s", text.c_str());
    return 0;
}

// The variables from the first data row, named by the header row when
// with_header.
int make_vars(excel_reader* st, xml_node* row, bool with_header)
{
    xml_node* table = row->parent;
    if (!table) return xml_malformed("couldn't find Table element");
    long long nobs;
    if (st->ranged) {
        // Rows 1 to 10 give 10 observations, or 9 when the first of them is the header. The range
        // decides here, and the table's declared counts are not consulted.
        nobs = (long long)st->lr - st->fr + 1 - (with_header ? 1 : 0);
    } else {
        xml_attr* rows = xml_find_attr(table, "ss:ExpandedRowCount");
        if (!rows) return xml_missing_attr("ss:ExpandedRowCount", "Table");
        nobs = strtoll(rows->value, nullptr, 10) - (with_header ? 1 : 0);
        // The declared count is tested before the header is taken off: a count of 0 with a header
        // gives nobs -1, which is set to 0 below and is not reported as a bad value.
        if (strtoll(rows->value, nullptr, 10) < 0) {
            out_msg_class = OUT_ERROR;
            out_print_text("bad ss:ExpandedRowCount value; must be positive integer\n");
            return 2000;
        }
        if (!xml_find_attr(table, "ss:ExpandedColumnCount"))
            return xml_missing_attr("ss:ExpandedColumnCount", "Table");
    }
    if (nobs < 0) nobs = 0;
    char name[40];
    int col = 1, rc = 0, type;
    bool date;
    if (!with_header) {
        for (xml_node* c = next_cell(row->child); c && !rc; c = next_cell(c->next)) {
            const int k = cell_index(c);
            // Columns skipped through ss:Index become string variables. If the first cell has
            // index 3, var1 and var2 are added here and the cell itself then types var3.
            for (; k > col; col++) {
                if (!in_range(st, col)) continue;
                snprintf(name, sizeof name, "var%d", col);
                if ((rc = add_column(name, ST_STR_MAX, false))) return rc;
            }
            if (in_range(st, col)) {
                snprintf(name, sizeof name, "var%d", col);
                rc = column_type(st, c, &type, &date);
                if (!rc) rc = add_column(name, type, date);
            }
            col++;
        }
    } else {
        size_t h = 0;
        xml_node* c = next_cell(row->child);
        // The loop ends with the shorter of the two rows, so a header cell beyond the last data
        // cell makes no variable, nor does a data cell beyond the last header.
        while (h < st->header.size() && c && !rc) {
            // A data cell that skips columns waits for its own column; the
            // columns before it are strings.
            const bool waits = cell_index(c) > col;
            if (in_range(st, col)) {
                rc = header_name(st->header[h], col, name);
                // If the first data cell has index 3, the header cells for columns 1 and 2 become
                // strings while c stays put; at column 3 the cell no longer waits and sets the
                // type.
                if (!rc && waits) rc = add_column(name, ST_STR_MAX, false);
                else if (!rc) {
                    rc = column_type(st, c, &type, &date);
                    if (!rc) rc = add_column(name, type, date);
                }
            }
            h++;
            if (!waits) c = next_cell(c->next);
            col++;
        }
    }
    if (rc) return rc;
    if (st->ranged && ds_current->k < st->lc - st->fc + 1) {
        out_msg_class = OUT_TEXT;
        out_print_text("(more variables in requested cell range than in data)\n");
    }
    // The observations are allocated in one go, once the variables exist, and store_row fills them
    // row by row.
    return ds_add_obs(ds_current, nobs, 1);
}

int column_failure()
{
    out_msg_class = OUT_ERROR;
    out_print_text("data type of Excel column not consistent\n");
    out_msg_class = OUT_TEXT;
    out_print_text("specifying the missing option will import inconsistent values as missing data\n");
    out_print_text("while the allstring option will import all as strings\n");
    return xml_not_format();
}

// Turns a cell's text into the number for var. The variable's format picks the parser; %td, %-td
// and %d count as dates. *bad is set only when a date column's text does not match the pattern, or
// when there is no pattern.
double number_of(excel_reader* st, int var, const char* text, bool* bad)
{
    const char* f = ds_current->formats[var - 1];
    const char* p = f[0] == '%' ? f + 1 : "";
    if (*p == '-') p++;
    if (*p == 'd' || (p[0] == 't' && p[1] == 'd')) {
        if (st->date_re && regex_execute(st->date_re, text)) {
            // For "2024-03-15T00:00:00.000", atof stops at the first hyphen and gives 2024; month
            // and day are cut to two characters, 03 and 15. The time of day is dropped.
            const double y = atof(st->date_re->startp[1]);
            const double m = atof(std::string(st->date_re->startp[2], 2).c_str());
            const double d = atof(std::string(st->date_re->startp[3], 2).c_str());
            return date_mdy(m, d, y);
        }
        *bad = true;
        return 0;
    }
    const double x = strtod(text, nullptr);
    // Text such as "1e999" overflows to infinity in strtod; it is stored as missing, like a NaN.
    return std::isfinite(x) ? x : MISSING_DOT;
}

// Holds a cell against the type its column got from the first data row. On a mismatch the missing
// option decides: with it the cell becomes an empty string or a missing value, without it the
// import ends with column_failure.
int store_cell(excel_reader* st, const char* text, int kind, int64_t obs, int var)
{
    dataset* ds = ds_current;
    const bool missing_ok = st->opts->missing != 0;
    if (ds->types[var - 1] <= ST_STR_MAX) {
        if (kind == kCellNumber) {
            if (!missing_ok) return column_failure();
            ds_put_str(ds, obs, var, "");
        } else {
            ds_put_str(ds, obs, var, text);
        }
        return 0;
    }
    if (kind != kCellNumber) {
        if (!missing_ok) return column_failure();
        ds_put_num(MISSING_DOT, obs, ds, var);
        return 0;
    }
    bool bad = false;
    double x = number_of(st, var, text, &bad);
    if (bad) x = missing_ok ? MISSING_DOT : 0;
    ds_put_num(x, obs, ds, var);
    return 0;
}

void store_missing(int64_t obs, int var)
{
    dataset* ds = ds_current;
    if (ds->types[var - 1] <= ST_STR_MAX) ds_put_str(ds, obs, var, "");
    else ds_put_num(MISSING_DOT, obs, ds, var);
}

int store_row(excel_reader* st, xml_node* row, int64_t obs)
{
    dataset* ds = ds_current;
    // Rows beyond the observation count the table declared have no place.
    if (obs > ds->n) return xml_malformed("more rows than ss:ExpandedRowCount");
    // Maps worksheet columns to variable numbers: a range starting at column C (3) gives an offset
    // of 2, so column 3 is variable 1. This relies on the dataset having had no variables before
    // make_vars ran.
    const int off = st->ranged ? st->fc - 1 : 0;
    int col = 1;
    for (xml_node* c = next_cell(row->child); c; c = next_cell(c->next)) {
        const int k = cell_index(c);
        // Fills the gap before a cell that names its column. After a first plain cell col is 2; if
        // the next has index 4, columns 2 and 3 are set to missing and the cell goes to column 4.
        for (; k > col; col++)
            if (in_range(st, col) && col - off <= ds->k) store_missing(obs, col - off);
        if (k > col) col = k;
        const int var = col - off;
        col++;
        // The column has already been counted, so a cell outside the range, or beyond the
        // variables made, is passed over without shifting the ones after it.
        if (!in_range(st, var + off) || var > ds->k || var < 1) continue;
        xml_node* data = find_element(c, "Data");
        // The Data element may also carry the ss: prefix; names are compared as written, so the
        // two spellings need separate searches.
        if (!data) data = find_element(c, "ss:Data");
        if (!data) {
            store_missing(obs, var);
            continue;
        }
        xml_attr* t = xml_find_attr(data, "ss:Type");
        if (!t) return xml_missing_attr("ss:Type", data->name);
        const std::string text = element_text(data, kCellText);
        int kind = kCellUnknown;
        const char* v = t->value;
        if (st->opts->allstring || strcmp(v, "String") == 0 || strcmp(v, "Error") == 0) kind = kCellText;
        else if (strcmp(v, "Number") == 0 || strcmp(v, "Boolean") == 0) kind = kCellNumber;
        else if (strcmp(v, "DateTime") == 0) kind = st->opts->datestring ? kCellText : kCellNumber;
        if (int rc = store_cell(st, text.c_str(), kind, obs, var)) return rc;
    }
    st->data_rows++;
    return 0;
}

// Returning 0 tells the parser to detach and free the element; nothing is kept from it.
int on_last_saved(xml_doc*, xml_node*) { return 0; }

// Called by the parser as each Row is completed. A return of 0 lets the parser free the row, so
// rows do not pile up in memory; a positive code ends the parse.
int on_row(xml_doc* doc, xml_node* row)
{
    excel_reader* st = state(doc);
    if (poll_step()) return 1;
    xml_node* ws = row->parent;
    while (ws && !(ws->name && strcmp(ws->name, "Worksheet") == 0)) ws = ws->parent;
    if (!ws) return xml_malformed("could not find Worksheet element");
    xml_attr* name = xml_find_attr(ws, "ss:Name");
    if (!name) return xml_missing_attr("ss:Name", "Worksheet");
    // When no sheet was named, the first one with a row is adopted, and rows of later sheets then
    // fail the comparison below. Names count as equal when their first 32 bytes agree.
    if (!st->sheet[0]) snprintf(st->sheet, sizeof st->sheet, "%.32s", name->value);
    if (strncmp(st->sheet, name->value, 32) != 0) return 0;
    st->sheet_found = true;
    if (st->ranged) {
        if (st->counter <= 0) {
            // Until the range begins the counter runs downward. With first row 3 it goes 0, -1,
            // -2: two rows are skipped, and the third finds -2, resets it to 0 and is read.
            if (st->counter != -(long)(st->fr - 1)) {
                st->counter--;
                return 0;
            }
            // From here the counter is the number of rows taken from the range, header included.
            // For rows 3 to 5 it reaches 3 after row 5, and later rows are ignored.
            st->counter = 0;
        } else if (st->counter == st->lr - st->fr + 1) {
            return 0;
        }
    }
    if (st->opts->firstrow) {
        if (st->counter == 0) {
            keep_header(st, row);
            st->counter = 1;
            return 0;
        }
        // Variables wait for the first data row because their types come from its cells; a sheet
        // with only a header row therefore makes none.
        if (st->counter == 1)
            if (int rc = make_vars(st, row, true)) return rc;
        // The header took count 0, so the counter is already the observation number; without a
        // header, below, it is one behind.
        int rc = store_row(st, row, st->counter);
        st->counter++;
        return rc;
    }
    if (st->counter == 0)
        if (int rc = make_vars(st, row, false)) return rc;
    int rc = store_row(st, row, st->counter + 1);
    st->counter++;
    return rc;
}

// Reads the cells option: 0 or 198 after "invalid cell range".
int read_range(excel_reader* st, const char* cells)
{
    regex_program* re = regex_compile(kRangePattern);
    if (!re) return 198;
    bool ok = regex_execute(re, cells) != 0;
    if (ok) {
        // Example: "B2:D10" gives rows 2 to 10 and columns 2 to 4.
        auto group = [&](int g) { return std::string(re->startp[g], (size_t)(re->endp[g] - re->startp[g])); };
        std::string r1 = group(3), r2 = group(6);
        // More than nine digits could overflow atoi, so such a row becomes 0 and fails the test
        // for at least 1 below.
        st->fr = r1.size() > 9 ? 0 : atoi(r1.c_str());
        st->lr = r2.size() > 9 ? 0 : atoi(r2.c_str());
        ok = xml_column_number(group(2).c_str(), &st->fc) == 0 &&
             xml_column_number(group(5).c_str(), &st->lc) == 0;
        ok = ok && st->fr >= 1 && st->lr >= 1 && st->fc >= 1 && st->lc >= 1 && st->fr <= st->lr &&
             st->fc <= st->lc;
    }
    regex_free(re);
    if (!ok) {
        out_msg_class = OUT_ERROR;
        out_print_text("invalid cell range\n");
        return 198;
    }
    st->ranged = true;
    return 0;
}

}  // namespace

// Sets up the reader state, lets the parser drive on_row for the rows, then tidies up the dataset.
// A missing sheet is only a note: the result is still 0.
int xml_read_excel(const char* path, const xml_excel_opts* opts)
{
    excel_reader st{};
    st.opts = opts;
    snprintf(st.sheet, sizeof st.sheet, "%s", opts->sheet);
    if (opts->cells[0])
        if (int rc = read_range(&st, opts->cells)) return rc;
    st.date_re = regex_compile(kDatePattern);
    xml_doc doc{};
    doc.user = &st;
    int rc = xml_register_handler(&doc, "LastSaved", on_last_saved);
    if (!rc) rc = xml_register_handler(&doc, "Row", on_row);
    // Registration returns a bare code, which is reported here; xml_parse_file reports its own
    // errors.
    if (rc) rc = rc_message(rc);
    if (!rc) rc = xml_parse_file(path, &doc);
    // The document and the pattern are released before rc is looked at, so a failed parse frees
    // them too.
    xml_free_doc(&doc);
    regex_free(st.date_re);
    if (rc) return rc;
    // make_vars allocated observations for the whole range. If it asked for 10 rows and the sheet
    // supplied 7, the last 3 are cut off.
    if (st.ranged && st.data_rows < ds_current->n) {
        out_msg_class = OUT_TEXT;
        out_print_text("(more observations in requested cell range than in data)\n");
        ds_truncate_obs_cur(st.data_rows);
    }
    xml_became_file(path);
    if (!st.sheet_found) {
        out_msg_class = OUT_TEXT;
        if (opts->sheet[0]) out_printf("(excel sheet %s not found; no data loaded)\n", opts->sheet);
        else out_print_text("(excel sheet not found; no data loaded)\n");
    }
    return 0;
}
