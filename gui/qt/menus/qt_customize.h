// The main window's Customize (command 35001: the tool bar's context menu):
// the command-bar sheet on the main window's bar.
#pragma once

void qt_customize_open();
