// The start-up "Check for Updates" dialog: the question with the interval,
// four choices (check now, next time, in the interval, never), the "Always
// prompt before checking for updates" box and OK, the only way out.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;

class qt_update_prompt_dialog : public QDialog {
public:
    // days: the interval the texts name; always_prompt: the box's start.
    qt_update_prompt_dialog(int days, bool always_prompt, QWidget* parent);
    // The GUI_UPDATE_* answer of the chosen button.
    int answer() const;
    bool always_prompt() const;

protected:
    // Escape and the window's close button do not end the question.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QButtonGroup* choices_;
    QCheckBox* always_;
};

// The front end's update_prompt entry: the dialog over the window the user
// is in, in the modal state. An end of the session that dismisses it counts
// as "check next time", so nothing is recorded.
int qt_update_prompt(int interval_days, int* always_prompt);
