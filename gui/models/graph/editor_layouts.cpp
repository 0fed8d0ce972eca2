// The Graph Editor's docking layouts in the preference store.
#include "gui/models/graph/editor_layouts.h"

#include <cstdio>

#include "kernel/base/frontend/prefs_sets.h"

// Turns the browser pane's layout and the frame's command bars into single lines of text for the
// preference store, and reads them back. Each load fetches the text and hands it to a parser that
// rejects what does not fit, so damaged entries fall back to defaults or are skipped. Formatter
// and parser share the field order and must change together.
const char kGelSection[] = "_GraphEditorLayouts";
const char kGelNormal[] = "NormalLayout";
const char kGelEdit[] = "NormalLayoutEdit";

namespace {

const char kGelBarsSection[] = "GraphEditor";
const char kGelBarsKey[] = "CommandBars";

}  // namespace

std::string gel_format(const gel_layout& l)
{
    // Seven int fields of at most 11 characters plus six spaces stay well below 128. The default
    // layout reads "0 1 0 0 0 130 120".
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d", l.shown ? 1 : 0, l.side,
                  l.floating ? 1 : 0, l.x, l.y, l.width, l.height);
    return buf;
}

gel_layout gel_parse(const std::string& text)
{
    gel_layout l;
    int shown = 0, side = 0, floating = 0, x = 0, y = 0, w = 0, h = 0;
    char extra = 0;
    // The trailing %c catches leftover text: an eighth conversion makes the count 8, so only
    // exactly seven numbers pass.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %d %c", &shown, &side, &floating, &x, &y, &w,
                    &h, &extra) != 7)
        return l;
    if (side != GEL_RIGHT && side != GEL_LEFT && side != GEL_TOP && side != GEL_BOTTOM) return l;
    if (w <= 0 || h <= 0) return l;
    l.stored = true;
    l.shown = shown != 0;
    l.side = side;
    l.floating = floating != 0;
    l.x = x, l.y = y, l.width = w, l.height = h;
    return l;
}

gel_layout gel_load(bool edit)
{
    char buf[128];
    gui_pref_get((int)sizeof buf, kGelSection, edit ? kGelEdit : kGelNormal, "", buf);
    gel_layout l = gel_parse(buf);
    if (l.stored) return l;
    l = gel_layout{};
    if (edit) {
        l.shown = true;
        gel_save(true, l);
        // Set after saving because the stored flag is not part of the text.
        l.stored = true;
    }
    return l;
}

void gel_save(bool edit, const gel_layout& l)
{
    gui_pref_set(gel_format(l).c_str(), kGelSection, edit ? kGelEdit : kGelNormal);
}

std::string gel_bars_format(const std::vector<gel_bar>& bars)
{
    std::string out;
    for (const gel_bar& b : bars) {
        // A semicolon in a name would split the entry when read back, so such a bar is left out.
        if (b.name.empty() || b.name.find(';') != std::string::npos) continue;
        if (!out.empty()) out += ";";
        out += std::to_string(b.area) + " " + (b.hidden ? "1" : "0") + " " + b.name;
    }
    return out;
}

std::vector<gel_bar> gel_bars_parse(const std::string& text)
{
    std::vector<gel_bar> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(at, end - at);
        at = end + 1;
        int area = 0, hidden = 0, used = 0;
        // %n is not counted in the result; it gives the offset where the name starts. For "4 1
        // Main bar" used is 4, and the name keeps its inner space.
        if (std::sscanf(piece.c_str(), "%d %d %n", &area, &hidden, &used) != 2 || used <= 0) continue;
        gel_bar b;
        b.name = piece.substr((size_t)used);
        if (b.name.empty() || (hidden != 0 && hidden != 1)) continue;
        b.area = area;
        b.hidden = hidden == 1;
        out.push_back(b);
    }
    return out;
}

std::vector<gel_bar> gel_bars_load()
{
    char buf[512];
    gui_pref_get((int)sizeof buf, kGelBarsSection, kGelBarsKey, "", buf);
    return gel_bars_parse(buf);
}

void gel_bars_save(const std::vector<gel_bar>& bars)
{
    gui_pref_set(gel_bars_format(bars).c_str(), kGelBarsSection, kGelBarsKey);
}
