// Resetting the desktop's file associations of the program's own file types.
#pragma once

// Installs the program's file types for the user (system/orvex-mime.xml, with
// xdg-mime) and makes orvex.desktop their default application: 1 when xdg-mime
// ran, 0 when it could not be started.
int gui_reset_file_assoc();
