// The command lines that the Graph Editor sends to a graph's object: clicks,
// releases, double clicks, right clicks, browser actions, window sizes and
// object dialogs. Each line is built whole (no fixed buffer); a line longer
// than the command-line limit is not sent at all, so a long graph name or
// object path can never be cut short or overflow into a wrong command.
#pragma once

#include <string>

#include "graphics/render/device/gr_context.h"

// How the lines reach the interpreter; tests replace the entries.
struct gedi_io {
    // Queues a line (visible: echoed like a typed line; else hidden).
    void (*type_command)(const char* line, int visible);
    // Runs a line at once; false when the interpreter is busy.
    bool (*run_now)(const char* line, int* rc, int echo);
    // A message box of the kernel's kinds (0 error/OK, 3 Yes/No: 0 Yes).
    int (*message_box)(int kind, const char* l1, const char* l2, const char* l3, const char* l4);
    // The application's wait cursor on (1) or back to the arrow (0); may be null.
    void (*wait_cursor)(int on);
};
extern gedi_io g_gedi_io;
// The interpreter's own services back in g_gedi_io.
void gedi_io_reset();

// The longest command line accepted (33 maxvar + 216).
int gedi_line_limit();
// Whether the Graph Editor echoes the lines it sends (debug level 3 or more).
int gedi_echo();

// Queues or runs a built line; false (nothing sent) when the line is empty,
// longer than the limit, or refused by a busy interpreter. rc may be null.
bool gedi_queue_line(const std::string& line, int echo);
bool gedi_run_line(const std::string& line, int echo, int* rc);

// The lines themselves (the graph name is the record's name).
std::string gedi_line_left_click(const char* graph, int x, int y, int w, int h);
std::string gedi_line_button_up(const char* graph, int x, int y, int w, int h);
std::string gedi_line_right_click(const char* graph, int x, int y, int w, int h);
std::string gedi_line_browser_right_click(const char* graph, const char* path);
std::string gedi_line_browser_select(const char* graph, const char* path);
std::string gedi_line_dimensions(const char* graph, int w, int h);
std::string gedi_line_object_dialog(const char* path);
// ".<graph>.<member>" for the member programs without arguments.
std::string gedi_line_member(const char* graph, const char* member);

// The class-system calls. A record without a graph name sends nothing.
// Starts the editor: true unless the interpreter refused a line run at once
// (then the busy message has been shown).
bool gedi_open_editor(graph_device_context* w, int echo);
// A graph made active while the editor edits: the editor moves to it
// (gedi_open_editor) unless `._Gr_Global.edit_graph` already names it; true
// when it was asked to move.
bool gedi_follow_graph(graph_device_context* w, int echo);
void gedi_left_click(graph_device_context* w, int width, int height, int x, int y, int echo,
                     int at_once);
void gedi_button_up(graph_device_context* w, int width, int height, int x, int y, int echo,
                    int at_once);
void gedi_right_click(graph_device_context* w, int width, int height, int x, int y, int echo);
void gedi_browser_right_click(graph_device_context* w, const char* path, int echo);
void gedi_browser_select(graph_device_context* w, const char* path, int echo);
void gedi_dimensions(graph_device_context* w, int width, int height, int echo);
void gedi_object_dialog(const char* path, int echo);

// The reporting functions of the editor frame: sizes from the record's
// client rectangle, echo from the debug level. A null record does nothing.
void gedi_send_left_click(graph_device_context* w, int x, int y);
void gedi_send_left_click_at(int x, int y, graph_device_context* w);
void gedi_send_button_up(graph_device_context* w, int x, int y, int run_now);
void gedi_send_right_click(graph_device_context* w, int x, int y);
void gedi_send_double_click(graph_device_context* w);
void gedi_send_browser_open(graph_device_context* w);

// The busy watchdog's tick: counts ticks while the graph object is busy and
// the interpreter idle; at the fourth it ends the busy state and shows the
// internal-error message. True when it released the object.
bool gedi_watchdog_tick(graph_device_context* w, int interp_busy);
// The lines of that message.
extern const char* const kGediInternalError[3];
