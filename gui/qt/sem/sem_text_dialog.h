// The SEM Builder's text dialog: adds a text block where the Text tool was
// released, or changes the selected one, and sends the model its text.
#pragma once

#include "graphics/render/device/gr_context.h"

class QWidget;

// Runs the dialog modally (modify: change the selected text block; x, y: the
// new block's position in device units). Nothing without a record.
void gui_sem_text_dialog(graph_device_context* rec, bool modify, int x, int y,
                         QWidget* parent = nullptr);
