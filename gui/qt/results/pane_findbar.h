// The find bar under a text pane (the Results window, a Viewer tab): the
// close button, the search field, Next and Previous, Highlight All and Match
// Case. Its owner names the pane it searches, repaints the text after a
// search and shows or hides the bar.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct text_pane;

struct qt_findbar_owner {
    std::function<text_pane*()> pane;     // the pane searched now (null: none)
    std::function<void()> refresh;        // repaints the text area
    std::function<void(bool)> show;       // shows (true) or hides the bar
    std::function<QWidget*()> painted;    // the widget whose paint ends a search (timing notes)
    const char* note;                     // the timing note's text
};

// A find text as the pane keeps it: the field's characters in UTF-8, as the
// pane's lines hold them, cut to the pane's room on a whole character.
QByteArray qt_find_text_bytes(const QString& text);
// The field's text back from the pane's bytes.
QString qt_find_text_string(const char* bytes);

class qt_pane_findbar : public QWidget {
    Q_OBJECT
public:
    qt_pane_findbar(QWidget* parent, qt_findbar_owner owner);
    QLineEdit* field() const { return field_; }
    QPushButton* next_button() const;
    QPushButton* previous_button() const;
    QCheckBox* case_box() const;
    // Runs a search of the pane's find text (VIEWER_FIND_*): red text and a
    // beep when nothing is found.
    void search(int direction);
    // The field's text, the buttons and the options from the pane.
    void sync_from_pane();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void text_changed();
    void show_failed(bool failed);
    qt_findbar_owner owner_;
    QLineEdit* field_;
    QPushButton* next_;
    QPushButton* previous_;
    QCheckBox* highlight_;
    QCheckBox* case_;
};
