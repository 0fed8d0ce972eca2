// The pieces of the menus module that qt_menus_build installs.
#pragma once

class QMainWindow;

// The scripted dialog window and the file dialogs of window fopen/fsave.
void qt_script_dialog_install(QMainWindow* frame);
// The File and Log menus' dialogs and the handling of dropped files.
void qt_file_menu_install(QMainWindow* frame);
