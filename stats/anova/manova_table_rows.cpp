// Rows, rules and header of the MANOVA table.
#include "stats/anova/manova_table_rows.h"

#include <cstdio>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "stats/anova/mv_stats.h"

namespace {

void mvt_text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(s);
}

// Leaves out_msg_class at OUT_RESULT; manova_table_row counts on that for the blanks it prints
// between numbers.
void mvt_result(const char* fmt, double x)
{
    char buf[FMT_RESULT_BYTES];
    out_msg_class = OUT_RESULT;
    out_print_text(fmt_number_to_buffer(fmt, x, buf));
}

void mvt_text_color()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

// The blanks and the first line together fill 25 columns, so the tee falls under the bar: d = 11
// gives 14 blanks and 11 of line. d must not exceed 25, because a negative width in printf pads on
// the right instead of shrinking.
void mvt_rule(int d, const char* tee)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%*s{hline %d}{c %s}{hline 50}\n", 25 - d, "", d, tee);
    mvt_text(buf);
    mvt_text_color();
    gui_poll_if_input();
}

}  // namespace

void manova_table_rule(int d) { mvt_rule(d, "+"); }
void manova_table_bottom(int d) { mvt_rule(d, "BT"); }

// Takes no width, as it starts at the bar and leaves the label column open between a term and its
// error row.
void manova_table_subrule()
{
    mvt_text("                         {c LT}{hline 50}\n");
    mvt_text_color();
    gui_poll_if_input();
}

int manova_table_header(int d)
{
    mvt_text("\n");
    mvt_text("                           W = Wilks' lambda      L = Lawley-Hotelling trace\n");
    mvt_text("                           P = Pillai's trace     R = Roy's largest root\n");
    mvt_text("\n");
    mvt_text("                  Source ");
    mvt_text_color();
    mvt_text("{c |}  Statistic     df   F(df1,    df2) =   F   Prob>F\n");
    manova_table_rule(d);
    return g_break.pending;
}

// The label form never touches stat_name, so callers pass nullptr there. The statistics form
// prints four rows whatever the label length, with blank labels where the lines run out.
int manova_table_row(const char* stat_name, int ns, const char* const lines[MV_LABEL_LINES], int df,
                     bool with_stats)
{
    char buf[96];
    if (!with_stats) {
        // Stops at the first empty line. The newline goes before each later line and once after
        // the loop, so a one-line label takes exactly one row.
        for (int i = 0; i < MV_LABEL_LINES && lines[i][0]; i++) {
            if (i) mvt_text("\n");
            std::snprintf(buf, sizeof buf, "%24s {c |} %10s", lines[i], "");
            mvt_text(buf);
            if (i == 0) {
                std::snprintf(buf, sizeof buf, " %6d", df);
                out_msg_class = OUT_RESULT;
                out_print_text(buf);
                mvt_text_color();
            }
        }
        mvt_text("\n");
        return g_break.pending;
    }
    // Copy the statistics; an absent matrix shows as missing values.
    double st[MV_STAT_ROWS][MV_STAT_COLS];
    // The lookup depends on this global, so it is switched for the copy and put back before
    // anything is printed.
    const int saved = mat_cur_kind;
    mat_cur_kind = ns;
    matrix_handle h;
    const bool have = mat_lookup(stat_name, &h) != nullptr;
    for (int i = 0; i < MV_STAT_ROWS; i++)
        for (int j = 0; j < MV_STAT_COLS; j++)
            st[i][j] = (have && i < h.rows && j < h.cols) ? mat_get(&h, i, j) : MISSING_DOT;
    mat_cur_kind = saved;
    for (int i = 0; i < MV_STAT_ROWS; i++) {
        // Only an exactness flag of 1 gives e. A missing flag falls through to a, or to u in Roy's
        // row, so an absent matrix still gets letters.
        const char letter = st[i][MV_EXACT] == 1.0 ? 'e' : (i < MV_ROY ? 'a' : 'u');
        if (i) mvt_text("\n");
        // The letters follow the row order of the statistics matrix; a change to one needs the
        // same change to the other.
        std::snprintf(buf, sizeof buf, "%24s {c |} %c ", lines[i], "WPLR"[i]);
        mvt_text(buf);
        mvt_result("%8.4f", st[i][MV_STATISTIC]);
        out_msg_class = OUT_RESULT;
        if (i == 0) {
            std::snprintf(buf, sizeof buf, " %6d ", df);
            out_print_text(buf);
        } else {
            // Eight blanks match the width of " %6d ", keeping the later columns aligned under the
            // first row.
            out_print_text("        ");
        }
        mvt_result("%7.1f", st[i][MV_DF1]);
        out_print_text(" ");
        mvt_result("%7.1f", st[i][MV_DF2]);
        out_print_text(" ");
        mvt_result("%8.2f", st[i][MV_F]);
        // No separator is printed before this one: a p-value such as 0.0123 takes six of the seven
        // columns, which leaves the blank.
        mvt_result("%7.4f", st[i][MV_PVALUE]);
        std::snprintf(buf, sizeof buf, " %c", letter);
        out_print_text(buf);
        mvt_text_color();
    }
    mvt_text("\n");
    return g_break.pending;
}
