// The Data Editor toolbar's boxes: the location box ("name[obs]", Enter
// goes there), the value box (the current cell's value; typing mirrors into
// the grid's editor, Enter applies it) and the seven input-mask lists, of
// which the one for the current variable's date/time kind shows. The boxes
// draw the toolkit-free toolbar state of de_commands.h.
#pragma once

#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
struct grid_state;

class qt_de_toolbar_boxes : public QWidget {
    Q_OBJECT
public:
    explicit qt_de_toolbar_boxes(QWidget* parent = nullptr);
    ~qt_de_toolbar_boxes() override;

    // The grid the boxes act on (null: none; the boxes then do nothing).
    void set_grid(grid_state* g) { g_ = g; }

    QLineEdit* location_box() const;
    QLineEdit* value_box() const;
    // Input-mask list 1..7.
    QComboBox* mask_list(int list) const;

private:
    static void draw_location(void* window, const char* text);
    static void draw_value(void* window, const char* text);
    static void draw_mask_list(void* window, int list);

    grid_state* g_ = nullptr;
    QLineEdit* location_ = nullptr;
    QLineEdit* value_ = nullptr;
    std::vector<QComboBox*> masks_;
};
