// Pie charts of the old-style graphs: layout, slice angles, the pie and its key.
#include "graphics/render/oldgraph/g7_pie.h"

#include <cstdio>

#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/poll.h"
#include "kernel/output/numfmt.h"

void g7_pie_default_shadings(int32_t* shadings, int n)
{
    // v runs 2, 0, then -2 is turned into 3, then 1, then -1 is turned into 2, which starts the
    // cycle again.
    int32_t v = 2;
    for (int i = 0; i < n; i++) {
        shadings[i] = v;
        v -= 2;
        if (v == -2) v = 3;
        else if (v == -1) v = 2;
    }
}

void g7_pie_layout(g7_layout* layout, g7_pie_state* s, const g7_region* region, int textsize)
{
    // The strips have to be marked as used between the init and the compute call, which works out
    // the regions read below.
    g7_layout_init(layout);
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (s->titles.text[g7_title_index(side, j)][0]) layout->used[side][j] = 1;
    g7_layout_compute(region, layout, textsize);

    // The rows come from the plot area, but the columns span the whole inner area.
    g7_region plot = layout->plot;
    plot.c0 = layout->inner.c0;
    plot.c1 = layout->inner.c1;
    const int64_t w = (int64_t)layout->inner.c1 - layout->inner.c0;
    // The key takes 33 percent of the width on the right: 330 of 1000 columns.
    const int32_t k = (int32_t)((w * 66 / 100 + 1) / 2);

    s->key_area = plot;
    s->key_area.c0 = plot.c1 - k;
    // Key text is 70 percent of the plot's text size, so 100 becomes 70.
    s->key_area.th = (int32_t)(((int64_t)plot.th * 140 / 100 + 1) / 2);
    s->key_area.tw = (int32_t)(((int64_t)plot.tw * 140 / 100 + 1) / 2);

    s->pie_area = plot;
    s->pie_area.c1 = plot.c1 - k;
    // A 25th of the pie's columns is left as a gap before the key: 670 columns shrink by 26 to
    // 644.
    s->pie_area.c1 -= (s->pie_area.c1 - s->pie_area.c0) / 25;
}

void g7_pie_finish_shares(g7_pie_state* s, int n)
{
    double total = 0;
    for (int i = 0; i < n; i++) total += s->share[i];
    // Without a positive total the sums stay undivided, which avoids a division by zero, and
    // g7_pie_slices draws nothing.
    s->has_data = total > 0;
    if (!s->has_data) return;
    for (int i = 0; i < n; i++) s->share[i] /= total;
}

int32_t g7_pie_slice_end(int i, int n, int32_t start, double share)
{
    // The last slice closes the circle whatever the truncation lost: three equal shares end at
    // 10922, 21844 and 32767, where adding up would stop at 32766.
    if (i == n - 1) return G7_PIE_TURN;
    return start + (int32_t)(share * (double)G7_PIE_TURN);
}

// The radius is 3/8 of the width, rounded: 800 columns give 300. The height of the area plays no
// part.
void g7_pie_geometry(const g7_region* area, int32_t* row, int32_t* column, int32_t* radius)
{
    *row = area->r0 / 2 + area->r1 / 2;
    *column = area->c0 / 2 + area->c1 / 2;
    *radius = (int32_t)((6 * ((int64_t)area->c1 - area->c0) / 8 + 1) / 2);
}

int g7_pie_slices(const g7_region* area, const g7_pie_state* s, int n)
{
    int32_t row, column, radius;
    g7_pie_geometry(area, &row, &column, &radius);
    if (!s->has_data) return 0;
    int32_t start = 0;
    for (int i = 0; i < n; i++) {
        if (const int rc = poll_step()) return rc;
        const int32_t end = g7_pie_slice_end(i, n, start, s->share[i]);
        gr_graph7_pen(s->pen[i]);
        gr_graph7_arc(s->shading[i], row, column, radius, start, end);
        // Slices join because each starts at the previous end, so they must be drawn in index
        // order.
        start = end;
    }
    return 0;
}

void g7_pie_key_text(double share, const char* label, char* out, int size)
{
    // Room for three characters and the terminator; anything longer is cut. A share of 0.25 gives
    // " 25", and the finished text is "  25% " followed by the label.
    char pct[4];
    std::snprintf(pct, sizeof pct, "%s", fmt_format_number("%3.0f", 100 * share));
    std::snprintf(out, size, " %s%% %s", pct, label);
}

// The entry height is 4/3 of the text height: T 300 gives half 150 and step 400.
void g7_pie_key_steps(int32_t T, int32_t* half, int32_t* step)
{
    *half = T / 2;
    *step = (int32_t)((8 * (int64_t)T / 3 + 1) / 2);
}

void g7_pie_draw_key(const g7_pie_state* s, int n, const char (*labels)[G7_PIE_LABEL_CHARS + 1])
{
    const g7_region& key = s->key_area;
    const int32_t T = key.th, U = key.tw;
    int32_t half, step;
    g7_pie_key_steps(T, &half, &step);
    // Lifts the text from the entry's lower edge by about 21.5 percent of its height, 65 for T
    // 300.
    const int32_t d = (int32_t)(((int64_t)T * 430 / 1000 + 1) / 2);
    int32_t top = key.r0;
    for (int i = 0; i < n; i++) {
        // Entries advance by half + step, so a gap of half a text height stands above each box.
        top += half;
        gr_graph7_pen(s->pen[i]);
        gr_graph7_box(s->shading[i], top, key.c0, top + step, key.c0 + G7_PIE_KEY_BOX);
        char text[G7_PIE_LABEL_CHARS + 16];
        g7_pie_key_text(s->share[i], labels[i], text, sizeof text);
        // The box uses the variable's pen and the text pen 1, so the pen is set twice per entry.
        gr_graph7_pen(1);
        // Turned text swaps height and width and is placed back from the right edge c1 instead of
        // beside the box.
        if (key.vertical == 1) {
            g_graph7.text_height = U;
            g_graph7.text_width = T;
            gr_graph7_text(-1, text, top + step, key.c1 - d, 1);
        } else {
            // Other values of vertical leave the current text size as it is.
            if (key.vertical == 0) {
                g_graph7.text_height = T;
                g_graph7.text_width = U;
            }
            gr_graph7_text(-1, text, top + step - d, key.c0 + G7_PIE_KEY_BOX, key.vertical);
        }
        top += step;
    }
}
