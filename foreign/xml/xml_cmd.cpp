// xmluse and xmlsave: datasets from and to the dataset XML form and Excel
// 2003 XML spreadsheets.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foreign/xml/commands.h"
#include "foreign/xml/xml_data.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"

namespace {

// Size of the doctype buffers. read_doctype passes it on as the size of out, so its callers must
// declare their arrays with it.
enum { kDoctypeBytes = 33 };

// Reads doctype(): 0 with "dta" or "excel" in out (empty when not given), or
// 198 after "invalid DTD specification".
int read_doctype(char* out)
{
    // The option is read into out before the check, so out holds the rejected word when the
    // message prints it. The comparison is exact: "Excel" is refused.
    parse_opt_text(3, "doctype", &g_tok, &g_parse, out, kDoctypeBytes, 1);
    if (!out[0] || strcmp(out, "dta") == 0 || strcmp(out, "excel") == 0) return 0;
    out_msg_class = OUT_ERROR;
    out_printf("invalid DTD specification %s\n", out);
    return 198;
}

// The using file made absolute, ".xml" added when it has no extension;
// path holds FILE_NAME_BYTES.
void xml_file_name(char* path)
{
    snprintf(path, FILE_NAME_BYTES, "%s", g_parse.using_name);
    path_add_ext(path, FILE_NAME_BYTES, "xml");
}

// True when the rest of the line holds the word "using".
bool line_has_using()
{
    tok_state start;
    // The scan runs to the end of the line and consumes it, so the tokenizer state is saved here
    // and put back afterwards. Callers then parse the line from where it stood.
    tok_save(&g_tok, &start);
    bool found = false;
    for (const char* t = tok_next(&g_tok, PARSE_SEP_WILD); t[0]; t = tok_next(&g_tok, PARSE_SEP_WILD))
        if (strcmp(t, "using") == 0) found = true;
    tok_restore(&g_tok, &start);
    return found;
}

// Without "using", the first word is the file name, as if "using" preceded it.
void push_using_unless_given()
{
    if (line_has_using()) return;
    tok_state start;
    tok_save(&g_tok, &start);
    const char* t = tok_next(&g_tok, PARSE_SEP_WILD);
    // A reserved word in first place is not taken for a file name; the line is left as it is for
    // parse_command_line to judge.
    const bool reserved = path_is_reserved_word(t);
    tok_restore(&g_tok, &start);
    // Pushed back only after the rewind, so the parser meets "using" first and then the word
    // peeked at above. A line "auto, clear" is thus parsed as "using auto, clear".
    if (!reserved) tok_set_pushback("using", &g_tok);
}

// Demotes the storage types as compress does, its notes suppressed.
int compress_quietly()
{
    const uint8_t saved = out_threshold;
    // A capture level already in force is left alone; any other level becomes quiet for the
    // duration of the call.
    if (out_threshold != OUT_LEVEL_CAPTURE) out_threshold = OUT_LEVEL_QUIET;
    // ds_cmd_compress reads its arguments through g_tok and g_parse like any command, so both are
    // reset first. This discards the xmluse line, which is why its options must all have been read
    // before use_file runs.
    tok_begin(&g_tok, "");
    parse_ctx_reset_flags(&g_parse);
    int rc = ds_nvars() > 0 && ds_nobs() > 0 ? ds_cmd_compress(0) : 0;
    // Restored only if the level is still the quiet one, so a level changed during the call is not
    // overwritten.
    if (out_threshold == OUT_LEVEL_QUIET) out_threshold = saved;
    return rc;
}

int use_file(const char* path, const char* given, const xml_excel_opts* xo, int nocompress)
{
    // Opened and closed again only to report a file that cannot be opened, with 601 as the code
    // handed to file_msg_rc, before any detection starts.
    int fd = plat_open(path, PLAT_O_READ, 0);
    if (fd < 0) return file_msg_rc(path, 601);
    plat_close(fd);
    char kind[8] = "";
    // The kind found in the file decides which reader runs. A doctype() given by the user only has
    // to agree with it: doctype(excel) on a file detected as "dta" ends with 198.
    int rc = xml_detect_doctype(path, kind);
    if (rc) return rc;
    if (!given[0]) {
        out_msg_class = OUT_TEXT;
        out_printf("(using doctype(%s) for %s)\n", kind, path);
        out_flush_if_visible();
    } else if (strcmp(given, kind) != 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("incompatible XML doctype\n");
        return 198;
    }
    if (strcmp(kind, "dta") == 0) {
        // These options apply to spreadsheets only. With the dataset form each one given produces
        // a note and the read goes on.
        const struct {
            const char* name;
            int given;
        } ignored[] = {{"firstrow", xo->firstrow}, {"missing", xo->missing},
                       {"datestring", xo->datestring}, {"nocompress", nocompress},
                       {"allstring", xo->allstring}, {"sheet", xo->sheet[0] != 0},
                       {"cells", xo->cells[0] != 0}};
        for (const auto& o : ignored) {
            if (o.given) xml_note({"(", o.name, " option ignored when using ", "dta", " doctype)\n"});
        }
        return xml_read_dta(path);
    }
    rc = xml_read_excel(path, xo);
    if (!rc && !nocompress) rc = compress_quietly();
    // Reset after compressing, so that changes counted during the load or the demotion do not mark
    // freshly read data as modified.
    if (!rc) ds_change_counter = 0;
    return rc;
}

// held: the data in memory are held aside (and their value labels kept).
int xmluse_read(bool held)
{
    push_using_unless_given();
    // Only a file name and options are accepted: a varlist, if or in is refused by the parser.
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    // Variables without observations are data in memory too: reading on top
    // of them would mix two datasets.
    if (ds_nobs() > 0 || ds_nvars() > 0) return rc_message(18);
    // The result is dropped on purpose: xmluse_run has already acted on clear. The option still
    // has to be consumed here, or parse_opts_unused would find it left over.
    parse_opt_flag(&g_tok, &g_parse, "clear", 5, 0);
    char doctype[kDoctypeBytes];
    rc = read_doctype(doctype);
    if (rc) return rc;
    xml_excel_opts xo{};
    parse_opt_text(5, "sheet", &g_tok, &g_parse, xo.sheet, sizeof xo.sheet, 100);
    parse_opt_text(4, "cells", &g_tok, &g_parse, xo.cells, sizeof xo.cells, 1);
    xo.firstrow = parse_opt_flag(&g_tok, &g_parse, "firstrow", 5, 0);
    xo.allstring = parse_opt_flag(&g_tok, &g_parse, "allstring", 3, 0);
    xo.datestring = parse_opt_flag(&g_tok, &g_parse, "datestring", 4, 0);
    xo.missing = parse_opt_flag(&g_tok, &g_parse, "missing", 4, 0);
    const int nocompress = parse_opt_flag(&g_tok, &g_parse, "nocompress", 6, 0);
    // Must follow the reading of every option, since it reports whatever has not been claimed by
    // then.
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    char path[FILE_NAME_BYTES];
    xml_file_name(path);
    rc = use_file(path, doctype, &xo, nocompress);
    if (rc) {
        // A failed read may leave a partial dataset, so it is emptied and its file name, date and
        // title are blanked. This happens before ds_reload_end deals with the data held aside.
        ds_clear(held ? 0 : 1);
        ds_origin_set(DS_ORIGIN_FN, "");
        ds_origin_set(DS_ORIGIN_DATE, "");
        ds_title_name[0] = '\0';
        ds_title_changed = 1;
    }
    return rc;
}

// With clear the data in memory are held aside until the file is read, so
// that a missing file or one of another format leaves them as they were.
int xmluse_run()
{
    ds_reload held;
    // Set by hand because held.active is read below even when ds_reload_begin was never called.
    held.active = false;
    if ((ds_nvars() > 0 || ds_nobs() > 0) && parse_has_clear_opt(&g_tok)) {
        const int rc = ds_reload_begin(&held, true);
        if (rc) return rc;
    }
    // The read is an argument, so it finishes first and its return code tells ds_reload_end how
    // the import went.
    return ds_reload_end(&held, xmluse_read(held.active));
}

int save_file(const char* path, int replace, int excel, const xml_selection* sel)
{
    replace_file rf;
    int rc = file_replace_open(&rf, path, replace);
    if (rc) return rc;
    // The output block lives on the heap and is released by holder on every return path.
    auto holder = std::make_unique<xml_out>();
    xml_out* out = holder.get();
    out->fd = rf.fd;
    out->failed = 0;
    out->used = 0;
    rc = excel ? xml_write_excel(out, sel) : xml_write_dta(out, sel);
    // Output still buffered has to reach the descriptor before the commit; a failed flush is
    // handled like a failed write and aborts the replacement.
    if (!rc) rc = xml_out_flush(out);
    if (rc) {
        // The file being replaced stays as it was.
        file_replace_abort(&rf);
        return rc;
    }
    rc = file_replace_commit(&rf);
    if (rc) return rc;
    out_msg_class = OUT_TEXT;
    out_printf("file %s saved\n", path);
    // The dataset takes the new file name, title and date only once the commit has succeeded, so a
    // failed save leaves them unchanged.
    ds_origin_set(DS_ORIGIN_FN, path);
    snprintf(ds_title_name, sizeof ds_title_name, "%.*s", DS_TITLE_BYTES - 1, path);
    ds_title_changed = 1;
    char stamp[FILE_STAMP_BYTES + 8];
    ds_origin_set(DS_ORIGIN_DATE, dta_time_stamp(stamp));
    return 0;
}

int xmlsave_run()
{
    // Tested before anything is pushed back, because the answer also selects the grammar. "xmlsave
    // a b using f" may carry a varlist; in "xmlsave f" the first word is the file, so a varlist is
    // refused.
    const bool varlist_form = line_has_using();
    if (!varlist_form) push_using_unless_given();
    g_parse.varlist_elem = varlist_form ? ELEM_OPTIONAL : ELEM_REFUSED;
    g_parse.existing_vars = 1;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    std::vector<int32_t> vars;
    // Without a varlist all variables are taken in dataset order, numbered from 1. The list is
    // therefore empty only when the dataset has no variables.
    if (g_parse.nvars > 0) vars.assign(g_parse.vars, g_parse.vars + g_parse.nvars);
    else
        for (int v = 1; v <= ds_nvars(); v++) vars.push_back(v);
    if (vars.empty()) return rc_message(111);
    if (ds_nobs() == 0) {
        rc_message(2000);
        return 2000;
    }
    char doctype[kDoctypeBytes];
    rc = read_doctype(doctype);
    if (rc) return rc;
    xml_selection sel{};
    sel.dtd = parse_opt_flag(&g_tok, &g_parse, "dtd", 3, 0);
    sel.legible = parse_opt_flag(&g_tok, &g_parse, "legible", 3, 0);
    const int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    char path[FILE_NAME_BYTES];
    xml_file_name(path);

    int64_t first = 1, last = ds_nobs();
    // When no sample range comes back, both bounds are set again to cover the whole dataset,
    // whatever the call left in them.
    if (!parse_ctx_sample(&g_parse, &first, &last)) first = 1, last = ds_nobs();
    std::vector<int64_t> obs;
    // Observations are collected by number, so the writers get a ready list and need not evaluate
    // the condition. With 5 observations and a condition true for 2 and 4, obs is {2, 4} and nobs
    // is 2.
    for (int64_t i = first; i <= last; i++)
        if (parse_obs_if_ok(i)) obs.push_back(i);
    // sel only borrows the storage of vars and obs; both vectors must stay alive and unchanged
    // until save_file returns.
    sel.vars = vars.data();
    sel.nvars = (int)vars.size();
    sel.obs = obs.data();
    sel.nobs = (int64_t)obs.size();
    // With no doctype() the comparison fails and the dataset form is written, the same as for
    // "dta".
    return save_file(path, replace, strcmp(doctype, "excel") == 0, &sel);
}

}  // namespace

int xml_cmd_xmluse(int arg)
{
    (void)arg;
    int rc = xmluse_run();
    // Updated whether or not the read succeeded, after xmluse_run has finished with any data held
    // aside, so it matches the variables now in memory.
    ds_kept_vars = ds_nvars();
    return rc;
}

int xml_cmd_xmlsave(int arg)
{
    (void)arg;
    return xmlsave_run();
}
