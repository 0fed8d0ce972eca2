// The main window's Customize dialog (command 35001: the tool bar's context
// menu): the commands of the menus and the tool bar, dragged onto the tool
// bar's list and put in order there; OK shows the bar and keeps it.
#pragma once

void qt_customize_open();
