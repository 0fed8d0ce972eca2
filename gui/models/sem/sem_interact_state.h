// The interaction state of a SEM Builder view from a press to its release.
#pragma once

struct sem_interaction {
    bool button_down;     // the left button was pressed in the view
    bool pointer_left;    // the auto-scroll timer saw the pointer outside the view
    int press_x, press_y; // press point (client pixels, moved into the canvas)
    int cur_x, cur_y;     // current point
    bool dragging;        // a move or scaling of the selection is under way
    int handle;           // grabbed handle 1-8, 0 scale about the centre, -1 none
    int conn_point;       // grabbed point of the selected connection, -1 none
    int start_node, end_node, hover_node;  // object numbers, -1 none
    bool shift, control;  // modifiers seen by the last move
    bool feedback;        // the feedback rectangle is set
    int fb_x0, fb_y0, fb_x1, fb_y1;  // feedback rectangle: press point and current point
    bool autoscroll;      // the auto-scroll timer runs
    int cursor;           // SEM_CURSOR_* the view shows
};
