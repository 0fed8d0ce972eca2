// Line records: building the record of a context's current line, and the readers
// that panes, printing and translation use on stored records.
#include "kernel/output/line_record.h"

#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "platform/cp1252.h"

// Packs a context's current line into one self-contained block and reads such blocks back. After a
// fixed header come links, markers, faces, text and the style run table, each found through a
// 16-bit offset stored low byte first, except the links, which directly follow the header. Run and
// link positions are columns while text is stored in bytes, so readers convert through
// out_text_col_offset before touching characters. The readers keep no state and work on pointers
// into the record.
static inline void put_u16(uint8_t* p, int v)
{
    p[0] = (uint8_t)(v & 0xFF);
    p[1] = (uint8_t)((v >> 8) & 0xFF);
}

void out_build_line_record(const output_context* ctx, line_record* out)
{
    uint8_t* b = reinterpret_cast<uint8_t*>(out);
    int links_size = ctx->link_end + 2;    // count, entries, two zero bytes
    int markers_size = ctx->marker_end + 1;
    int faces_size = ctx->face_end + 1;
    int t = ctx->column;       // columns
    int tb = ctx->text_len;    // their bytes
    int s = ctx->run_count;
    int marker_off = OUT_REC_HEADER + links_size;
    int face_off = marker_off + markers_size;
    int text_off = face_off + faces_size;
    // Rounds to the next multiple of 8 strictly above the text's end, which leaves room for the
    // terminator: an end at 47 or 40 both give 48.
    int runs_off = (text_off + tb) / 8 * 8 + 8;
    put_u16(b + 0, runs_off + 4 * (s - 1) + 9);
    put_u16(b + 2, marker_off);
    put_u16(b + 4, face_off);
    put_u16(b + 6, text_off);
    put_u16(b + 8, runs_off);
    b[10] = ctx->mode == OUT_MODE_PARAGRAPH && ctx->par_lines > 1 ? 1 : 0;
    b[11] = (uint8_t)((t + 1) & 0xFF);
    memcpy(b + OUT_REC_HEADER, ctx->links, (size_t)links_size);
    memcpy(b + marker_off, ctx->markers, (size_t)markers_size);
    memcpy(b + face_off, ctx->faces, (size_t)faces_size);
    memcpy(b + text_off, ctx->text, (size_t)tb);
    b[text_off + tb] = '\0';
    uint8_t* r = b + runs_off;
    // The count is stored less one, so the context needs at least one run; readers add the one
    // back.
    put_u16(r, s - 1);
    for (int i = 0; i < s; i++) {
        put_u16(r + 2 + 4 * i, ctx->run_col[i]);
        put_u16(r + 4 + 4 * i, ctx->run_style[i]);
    }
    // This closing column serves as the next start for the last run, so readers need no special
    // case for it.
    put_u16(r + 2 + 4 * s, t);
}

// Returns the column where the run ends, letting callers step from run to run. With runs starting
// at 0 and 5 and a line end of 12, column 7 gives 12, and column 12 gives 0 with style 0.
int out_line_style_at(uint16_t* out_style, const uint8_t* runs, int column)
{
    int s = out_u16_at(runs) + 1;
    for (int i = 0; i < s; i++) {
        int start = out_u16_at(runs + 2 + 4 * i);
        int end = out_u16_at(runs + 2 + 4 * (i + 1));  // next start, or the end column
        if (start <= column && column < end) {
            *out_style = (uint16_t)out_u16_at(runs + 4 + 4 * i);
            return end;
        }
    }
    *out_style = 0;
    return 0;
}

bool out_line_has_drawing(const uint8_t* runs)
{
    int s = out_u16_at(runs) + 1;
    for (int i = 0; i < s; i++)
        if (out_u16_at(runs + 4 + 4 * i) & OUT_STY_DRAW) return true;
    return false;
}

int out_text_col_offset(const char* text, int bytes, int col)
{
    if (col <= 0) return 0;
    return (int)cp1252_text_offset(text, (size_t)bytes, (size_t)col);
}

out_byte_span out_rec_span(const line_record* r, int from, int to)
{
    const char* text = out_rec_text(r);
    const int bytes = out_rec_bytes(r);
    const int at = out_text_col_offset(text, bytes, from);
    return {at, out_text_col_offset(text, bytes, to) - at};
}

void out_line_ascii_glyphs(const uint8_t* runs, char* text, int bytes)
{
    int s = out_u16_at(runs) + 1;
    for (int i = 0; i < s; i++) {
        if (!(out_u16_at(runs + 4 + 4 * i) & OUT_STY_DRAW)) continue;
        int start = out_text_col_offset(text, bytes, out_u16_at(runs + 2 + 4 * i));
        int end = out_text_col_offset(text, bytes, out_u16_at(runs + 2 + 4 * (i + 1)));
        // Each code is replaced by one ASCII byte in place, so text length and run columns still
        // hold.
        for (int c = start; c < end; c++) {
            unsigned char ch = (unsigned char)text[c];
            if (ch == 1 || ch == 2) text[c] = '-';
            else if (ch == 3 || ch == 4) text[c] = '|';
            else if (ch >= 5 && ch <= 8) text[c] = '+';
        }
    }
}

const uint8_t* out_line_link_at(const uint8_t* links, int* index_out, int column)
{
    int count = links[0];
    const uint8_t* e = links + 1;
    for (int i = 0; i < count; i++) {
        if (e[0] <= column && column < e[1]) {
            *index_out = i;
            return e;
        }
        // Entries vary in size: four fixed bytes plus the count in the fourth, so a count of 10
        // moves on 14 bytes.
        e += 4 + e[3];
    }
    *index_out = -1;
    return nullptr;
}

bool out_str_in_list(const char* list, const char* name)
{
    // An empty string ends the list, so it can't be a member.
    if (!*name) return false;
    for (const char* p = list; *p; p += strlen(p) + 1)
        if (strcmp(p, name) == 0) return true;
    return false;
}

bool out_markers_has_newpage(const char* markers)
{
    return out_str_in_list(markers, "\f");
}

// At the end of the list, out becomes empty and the same position is returned, so a loop must stop
// on an empty out.
const char* out_list_next(const char* list, char* out)
{
    size_t n = strlen(list);
    memcpy(out, list, n + 1);
    return n ? list + n + 1 : list;
}
