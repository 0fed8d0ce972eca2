// The start-up message collector: problems found before any window can show
// them are collected and shown together in one message.
#pragma once

#include <string>

// With a text: keeps it in the first of four empty slots; when all four are
// full, the collected messages are shown first and the text starts a new
// collection. With null: shows the collected messages (each cut at its first
// line end and to 255 characters, one per line) through show; the slots keep
// their texts.
void gui_startup_collect(const char* text, void (*show)(const std::string& message));
// Empties the slots (tests).
void gui_startup_reset();
