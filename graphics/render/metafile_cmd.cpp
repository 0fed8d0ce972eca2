// translate @Graph to a Windows metafile or an enhanced metafile.
#include <cstring>

#include "graphics/render/export_cmd.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/translate_cmd.h"
#include "kernel/output/translator.h"
#include "kernel/system/files.h"

int gr_export_metafile(const tr_run* run, bool enhanced)
{
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
    // the current Graph window, whatever name() says
    graph_device_context* c = gr_find_context(1);
    if (!c || !c->graph_complete) {
        out_msg_class = OUT_ERROR;
        return tr_error(1);
    }
    if (!run->output[0]) {
        out_msg_class = OUT_ERROR;
        out_print_text("must specify output file");
        out_newline();
        return RC_SYNTAX;
    }
    const int fd = file_open(run->output, fo_write | (run->replace ? fo_replace : 0));
    if (fd < 0) return -fd;
    int rc = enhanced ? gr_emf_write(c, fd) : gr_wmf_write(c, fd);
    if (file_close(fd) != 0 && !rc) rc = RC_WRITE;
    if (rc) {
        file_erase(run->output);
        out_msg_class = OUT_ERROR;
        out_print_text("error creating metafile");
        out_newline();
        return RC_WRITE;
    }
    return tr_note_written(run->output, enhanced ? "Enhanced Metafile" : "Windows Metafile");
}
