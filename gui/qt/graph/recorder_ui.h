// The graph recorder's windows: the "Save Recording" dialog that asks for a
// recording's name (or a file through Browse...), and the Play pop-up built
// afresh from the recordings folder each time it opens.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

struct graph_device_context;
class QLineEdit;
class QMenu;
class QPushButton;

class qt_ge_save_recording : public QDialog {
    Q_OBJECT
public:
    explicit qt_ge_save_recording(const QString& title, QWidget* parent = nullptr);
    QString name() const;
    QLineEdit* edit() const;
    QPushButton* save_button() const;

private:
    QLineEdit* edit_;
    QPushButton* save_;
    QPushButton* browse_;
};

// Fills a Play pop-up with "Browse...", the last recording and one entry per
// recording; the entries play on the graph the function gives when one is
// chosen (the active graph of the frame whose menu or bar holds the pop-up).
void qt_ge_fill_play_menu(QMenu* menu, const std::function<graph_device_context*()>& active);
// The recorder's dialogs through Qt (the Save Recording dialog, the Yes/No
// questions and the error box), owned by the window given.
void qt_ge_recorder_ui_install(QWidget* owner);
