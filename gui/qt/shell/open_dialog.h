// File > Open (command 160): asks about changed data, shows Qt's own Open
// dialog in the modal state and queues the command that opens the chosen
// file by its kind.
#pragma once

class QWidget;

// ask chooses the file (null: the Open dialog over owner); it returns an
// empty name on Cancel. True when a command was queued.
bool qt_file_open(QWidget* owner, const char* (*ask)(QWidget* owner) = nullptr);
