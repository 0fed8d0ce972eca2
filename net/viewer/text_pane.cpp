// The headless text pane and its sink.
#include "net/viewer/text_pane.h"

#include <cstring>

int32_t text_pane_sink(void* data, const line_record* rec, int event)
{
    text_pane* pane = static_cast<text_pane*>(data);
    if (!pane) return 0;
    switch (event) {
    case OUT_EV_LINE:
    case OUT_EV_PARTIAL: {
        if (!rec) return 0;
        std::string text(out_rec_text(rec), (size_t)out_rec_length(rec));
        if (pane->last_complete || pane->lines.empty()) pane->lines.push_back(text);
        else pane->lines.back() = text;
        pane->last_complete = event == OUT_EV_LINE;
        if (pane->follow) {
            int top = (int)pane->lines.size() - pane->visible;
            pane->top_line = top > 0 ? top : 0;
        }
        return 0;
    }
    case OUT_EV_MORE:
        // Output into a pane never waits for a key.
        return ' ';
    case OUT_EV_VIEWER_DIALOG:
    case OUT_EV_VIEWER_JUMPTO:
    case OUT_EV_VIEWER_ALSOSEE: {
        if (pane->kind != PANE_VIEWER || !rec) return 0;
        const char* label = reinterpret_cast<const char*>(rec);
        const char* target = label + strlen(label) + 1;
        std::vector<pane_link>& list = pane->links[event - OUT_EV_VIEWER_DIALOG];
        if ((int)list.size() < PANE_LINKS_MAX)
            list.push_back({std::string(label).substr(0, PANE_LABEL_MAX), std::string(target).substr(0, PANE_TARGET_MAX)});
        return 0;
    }
    case PANE_EV_FOLLOW:
        pane->follow = true;
        return 0;
    default:
        return 0;
    }
}
