// Start-up message slots.
#include "gui/shell/startup_msgs.h"

#include "kernel/base/frontend/utilities.h"

// Gathers texts in a fixed array filled from the front, where an empty string marks a free slot; a
// null text or a full array triggers the display.
enum { STARTUP_SLOTS = 4 };

static std::string g_startup_slots[STARTUP_SLOTS];

static void startup_show(void (*show)(const std::string&))
{
    std::string message = gui_copy_first_line(g_startup_slots[0].c_str());
    for (int i = 1; i < STARTUP_SLOTS && !g_startup_slots[i].empty(); i++)
        message += "\n" + gui_copy_first_line(g_startup_slots[i].c_str());
    if (show && !message.empty()) show(message);
}

void gui_startup_collect(const char* text, void (*show)(const std::string& message))
{
    if (!text) {
        startup_show(show);
        return;
    }
    for (auto& slot : g_startup_slots) {
        if (slot.empty()) {
            slot = text;
            return;
        }
    }
    // A fifth text shows the first four, then takes slot 0; clearing slots 1 to 3 lets the next
    // one land in slot 1.
    startup_show(show);
    g_startup_slots[0] = text;
    for (int i = 1; i < STARTUP_SLOTS; i++) g_startup_slots[i].clear();
}

void gui_startup_reset()
{
    for (auto& slot : g_startup_slots) slot.clear();
}
